#pragma once

// The capacity page's channel groups: at most 1024, each with an id that stays unique while the group
// lives, whatever order sorting leaves the list in. Ids of ticked groups come from the channel table;
// this class applies what the page's commands do to the groups holding them.

#include "capacity/cap_chanBean.h"

#include <QList>

class CCapChanList
{
public:
    static constexpr int kMaxRecords = 1024;

    // The list itself: the channel table shows and reorders it in place.
    QList<CUIChanBean> &records() { return m_records; }
    const QList<CUIChanBean> &records() const { return m_records; }
    int size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }

    // Whether count more groups fit under the limit.
    bool hasRoomFor(int count) const;
    // 0 for an empty list, else one above the greatest id held (sorting may have moved it anywhere).
    qint64 nextId() const;
    // Appends the group under the next id and answers that id.
    qint64 append(CUIChanBean group);

    // The first group, in list order, whose id is among the ids; null when none is.
    const CUIChanBean *firstOf(const QList<qint64> &ids) const;
    // For each id in order, removes the first group holding it.
    void removeIds(const QList<qint64> &ids);
    // Writes the edited settings into every group holding one of the ids; ids and retention days stay.
    void applyEdit(const QList<qint64> &ids, const CUIChanBean &edited);
    // Sets the retention days of every group holding one of the ids.
    void setRecordDays(const QList<qint64> &ids, qint32 days);

private:
    QList<CUIChanBean> m_records;
};
