/*
 * Turns on mouse tracking, without which Qt would emit entered(), and so show the tool tip, just
 * while a button is held; the operation-button hooks stay empty.
 */
#include "capacity/cap_tableView.h"

CCapTableView::CCapTableView(QWidget *parent)
    : CVXTableView(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    setSortingEnabled(false);
    connect(this, &QAbstractItemView::entered, this, &CVXTableView::showToolTip);
}

CCapTableView::~CCapTableView() = default;

QString CCapTableView::getBtnIconPath(int, int)
{
    return QString();
}

QString CCapTableView::getBtnTextColor(int, int)
{
    return QString();
}

void CCapTableView::onCellBtnClicked(int, int, const QModelIndex &) {}

void CCapTableView::onCellBtnHover(int, int, const QModelIndex &) {}
