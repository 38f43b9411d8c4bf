/*
 * Turns sorting back on after the base constructor switched it off.
 */
#include "capacity/cap_wgtTableView.h"

CCapWgtTableView::CCapWgtTableView(QWidget *parent)
    : CCapTableView(parent)
{
    setSortingEnabled(true);
}

CCapWgtTableView::~CCapWgtTableView() = default;
