/*
 * The constructor wires the hover tool tip and, for a view without sorting, the hiding of the sort
 * indicator. The three derived views differ only in the sorting choice they pass on.
 */
#include "upgrade/ugd_ugdTableView.h"

#include <QHeaderView>

CUgdTableView::CUgdTableView(QWidget *parent, bool sortable)
    : CVXTableView(parent)
{
    // The entered signal is sent only while mouse tracking is on, so the tool tips depend on this.
    setMouseTracking(true);
    connect(this, &QAbstractItemView::entered, this, &CVXTableView::showToolTip);
    if (!sortable) {
        setSortingEnabled(false);
        // Runs after the base's handler, which shows the indicator.
        connect(horizontalHeader(), &QHeaderView::sectionPressed, this, &CUgdTableView::hideSortIndicator);
    }
}

CUgdTableView::~CUgdTableView() = default;

QString CUgdTableView::getBtnIconPath(int, int)
{
    return QString();
}

QString CUgdTableView::getBtnTextColor(int, int)
{
    return QString();
}

// These tables have no cell buttons, so clicks and hovering on them have nothing to do.
void CUgdTableView::onCellBtnClicked(int, int, const QModelIndex &) {}

void CUgdTableView::onCellBtnHover(int, int, const QModelIndex &) {}

void CUgdTableView::hideSortIndicator(int)
{
    horizontalHeader()->setSortIndicatorShown(false);
}

COfflineUgdDlgTableView::COfflineUgdDlgTableView(QWidget *parent)
    : CUgdTableView(parent, false)
{}

CCustomUgdTableView::CCustomUgdTableView(QWidget *parent)
    : CUgdTableView(parent, true)
{}

CUgdWgtTableView::CUgdWgtTableView(QWidget *parent)
    : CUgdTableView(parent, true)
{}
