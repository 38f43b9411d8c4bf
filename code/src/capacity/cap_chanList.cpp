/*
 * Keeps the channel groups and applies commands to them by id, never by row, because sorting may
 * reorder the list. The editing methods silently skip ids that no group holds. append does not
 * check the limit itself, so callers ask hasRoomFor first.
 */
#include "capacity/cap_chanList.h"

#include <QSet>

namespace {
QSet<qint64> idSet(const QList<qint64> &ids)
{
    return QSet<qint64>(ids.cbegin(), ids.cend());
}
} // namespace

bool CCapChanList::hasRoomFor(int count) const
{
    return qint64(m_records.size()) + qint64(count) <= kMaxRecords;
}

qint64 CCapChanList::nextId() const
{
    // With ids 0, 5 and 2 the next is 6; gaps are not refilled.
    qint64 next = 0;
    for (const CUIChanBean &group : m_records)
        next = qMax(next, group.m_lIndex + 1);
    return next;
}

qint64 CCapChanList::append(CUIChanBean group)
{
    group.m_lIndex = nextId();
    m_records.append(group);
    return group.m_lIndex;
}

const CUIChanBean *CCapChanList::firstOf(const QList<qint64> &ids) const
{
    const QSet<qint64> wanted = idSet(ids);
    for (const CUIChanBean &group : m_records) {
        // The pointer leads into the list itself, so use it before groups are added, removed or
        // sorted.
        if (wanted.contains(group.m_lIndex))
            return &group;
    }
    return nullptr;
}

void CCapChanList::removeIds(const QList<qint64> &ids)
{
    for (qint64 id : ids) {
        for (int i = 0; i < m_records.size(); ++i) {
            if (m_records.at(i).m_lIndex == id) {
                m_records.removeAt(i);
                // Stops at the first holder; an id given twice removes two groups if two hold it.
                break;
            }
        }
    }
}

void CCapChanList::applyEdit(const QList<qint64> &ids, const CUIChanBean &edited)
{
    const QSet<qint64> wanted = idSet(ids);
    for (CUIChanBean &group : m_records) {
        if (!wanted.contains(group.m_lIndex))
            continue;
        group.m_lChanNum = edited.m_lChanNum;
        group.m_strResolution = edited.m_strResolution;
        group.m_strFrameRate = edited.m_strFrameRate;
        group.m_strDevType = edited.m_strDevType;
        group.m_lBitRate = edited.m_lBitRate;
        group.m_lBestBitRate = edited.m_lBestBitRate;
        group.m_lEncodeFormat = edited.m_lEncodeFormat;
        group.m_lSmartMode = edited.m_lSmartMode;
        group.m_lEnvironment = edited.m_lEnvironment;
        // Recomputed from the new values, so the edited bean's own total is ignored: 4 channels at
        // 4096 give 16384.
        group.m_lTotalBitRate = group.m_lChanNum * group.m_lBitRate;
    }
}

void CCapChanList::setRecordDays(const QList<qint64> &ids, qint32 days)
{
    const QSet<qint64> wanted = idSet(ids);
    for (CUIChanBean &group : m_records) {
        if (wanted.contains(group.m_lIndex))
            group.m_iRecordDays = days;
    }
}
