#pragma once

// Paints the schedule grid's cells: the day name in the first column, and in the second the day's
// periods as green bars over a 24-hour ruler. It reads the tab's plan, which the tab points it at.

#include "adv/adv_planRecords.h"

#include <QItemDelegate>

class RecPlanDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit RecPlanDelegate(QObject *parent = nullptr);

    void setPlan(stWeekPlan *plan) { m_pPlan = plan; }
    stWeekPlan *plan() const { return m_pPlan; }
    static int32_t timeToSec(const QString &text);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void drawPeriod(QPainter *painter, const QRect &rect, const stPlanPeriod &period) const;

    stWeekPlan *m_pPlan = nullptr;
};
