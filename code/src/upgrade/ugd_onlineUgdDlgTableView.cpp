/*
 * Keeps left and right clicks on the expand box or on empty space away from normal selection. Both
 * mouse handlers ask handleExpandBox first and pass on only what it leaves unconsumed.
 */
#include "upgrade/ugd_onlineUgdDlgTableView.h"

#include <QItemSelectionModel>
#include <QMouseEvent>

COnlineUgdDlgTableView::COnlineUgdDlgTableView(QWidget *parent)
    : CUgdTableView(parent, false)
{}

bool COnlineUgdDlgTableView::handleExpandBox(QMouseEvent *event, bool press)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return false;
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        // A click outside the rows drops the current index and goes no further.
        if (selectionModel())
            selectionModel()->clearCurrentIndex();
        return true;
    }
    viewport()->update();
    // Measured from the column's own left edge, so a scrolled table hits the box where it is drawn.
    const int dx = event->pos().x() - columnViewportPosition(1);
    // With the column's left edge at 40, a click at x = 50 gives 10 and hits; x = 56 gives 16 and
    // misses.
    if (index.column() == 1 && dx >= kBoxLeft && dx <= kBoxRight) {
        // The release is consumed without a signal, so one click toggles the row once.
        if (press)
            emit expand_row(index.row());
        return true;
    }
    return false;
}

void COnlineUgdDlgTableView::mousePressEvent(QMouseEvent *event)
{
    if (!handleExpandBox(event, true))
        QAbstractItemView::mousePressEvent(event);
}

void COnlineUgdDlgTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!handleExpandBox(event, false))
        QAbstractItemView::mouseReleaseEvent(event);
}
