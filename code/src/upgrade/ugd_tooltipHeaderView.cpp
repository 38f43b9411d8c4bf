/*
 * Each mouse move over the header is turned into a section, the section into its title in
 * kTitleRole, and the title into a tool tip that goes when the title is empty or the mouse leaves.
 */
#include "upgrade/ugd_tooltipHeaderView.h"

#include <QMouseEvent>
#include <QToolTip>

CTooltipHeaderView::CTooltipHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    setMouseTracking(true);
}

void CTooltipHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    const int position = orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y();
    const int section = logicalIndexAt(position);
    // logicalIndexAt gives -1 where no section lies, and the tool tip then stays as it is.
    if (section >= 0 && section < count() && model()) {
        const QModelIndex index =
            orientation() == Qt::Horizontal ? model()->index(0, section) : model()->index(section, 0);
        QString title;
        if (index.isValid())
            title = index.data(kTitleRole).toString();
        else
            title = model()->headerData(section, orientation(), kTitleRole).toString();
        if (title.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), title, this);
    }
    // The base needs the move too, for resizing and dragging sections.
    QHeaderView::mouseMoveEvent(event);
}

void CTooltipHeaderView::leaveEvent(QEvent *event)
{
    QHeaderView::leaveEvent(event);
    QToolTip::hideText();
}
