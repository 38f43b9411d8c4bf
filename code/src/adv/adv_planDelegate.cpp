/*
 * Paints the cells of a week plan table, one day per row: column 0 shows the row's text, column 1
 * the day's periods as bars. Bars and hour lines share one scale across the cell's width, so they
 * line up.
 */
#include "adv/adv_planDelegate.h"

#include "adv/adv_planTableView.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

RecPlanDelegate::RecPlanDelegate(QObject *parent)
    : QItemDelegate(parent)
{}

int32_t RecPlanDelegate::timeToSec(const QString &text)
{
    return planTimeSeconds(text);
}

void RecPlanDelegate::drawPeriod(QPainter *painter, const QRect &rect, const stPlanPeriod &period) const
{
    const int32_t s = timeToSec(period.start);
    const int32_t e = timeToSec(period.end);
    // Both ends at zero mark an unused slot; a period that starts at 0 and ends later is still
    // drawn.
    if (s == 0 && e == 0)
        return;
    const int w = rect.right() - rect.left() + 1;
    // With w = 240, a start a quarter into the day lies 60 pixels from the left edge.
    const int x1 = rect.left() + int(double(s) / kSecondsPerDay * w);
    const int x2 = rect.left() + int(double(e) / kSecondsPerDay * w);
    // Both corners belong to the bar.
    painter->fillRect(QRect(QPoint(x1, rect.top() + 3), QPoint(x2, rect.top() + 18)), QColor(plancolors::kPeriodBar));
}

void RecPlanDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    if (row < 0 || row >= stWeekPlan::kDaySlots)
        return;
    const QRect rect = option.rect;
    painter->save();
    if (index.column() == 1) {
        if (m_pPlan) {
            // The clamp keeps the loop inside the periods array whatever count the plan carries.
            const int periods = qBound(0, int(m_pPlan->periodsPerDay), int(stDayPlan::kPeriodSlots));
            for (int j = 0; j < periods; ++j)
                drawPeriod(painter, rect, m_pPlan->days[row].periods[j]);
        }
        // The grid comes after the bars so its lines stay visible over them, and is drawn even
        // without a plan.
        const int left = rect.left();
        const int top = rect.top();
        const int w = rect.right() - left + 1;
        painter->setPen(QColor(plancolors::kGridLine));
        painter->drawLine(left, top + 2, rect.right(), top + 2);
        painter->drawLine(left, top + 19, rect.right(), top + 19);
        for (int hour = 0; hour < 24; ++hour) {
            const int x = int(double(hour) / 24 * w + left);
            painter->drawLine(x, top + 19, x, top + 2);
        }
        // Hour 24 would fall at left + w, one pixel outside the cell, so the closing line takes
        // the last column.
        const int end = int(w + left - 1);
        painter->drawLine(end, top + 19, end, top + 2);
    } else if (index.column() == 0) {
        painter->setPen(QColor(plancolors::kText));
        QRect textRect = rect;
        textRect.setLeft(rect.left() + 20);
        textRect.setBottom(rect.top() + CPlanTableView::kRowHeight);
        QApplication::style()->drawItemText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter,
                                            QApplication::palette(), true, index.data(VX_ROLE_TEXT).toString(),
                                            QPalette::NoRole);
    }
    // Undoes the pen set above, so it does not carry over to whatever is painted next.
    painter->restore();
}
