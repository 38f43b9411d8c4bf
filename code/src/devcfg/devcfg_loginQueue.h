#pragma once

// The device configuration page's login results between the login manager's threads and the page's
// timer: results are only appended where they arrive; the GUI thread takes them first in, first out,
// never more than the places left of the 40 a page may have in hand at once. A place belongs to a
// device id from acquire until release, on the GUI thread, so a device whose result comes back by
// several paths gives its place back once; the high-water mark tells how many were ever in hand.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QReadWriteLock>
#include <QSet>

class CDevCfgLoginQueue
{
public:
    // Login results in hand at the same time; the rest wait for a later tick.
    static constexpr int kMaxInFlight = 40;

    // Any thread: appends a copy of the result.
    void push(const CUIDeviceBean &bean);
    int queued() const;

    // GUI thread: takes as many results from the front as places are free (none when all are taken).
    QList<CUIDeviceBean> takeForFreePlaces();
    // A taken result is in hand from acquire until its device's terminal path calls release; a second
    // acquire or release of the same device changes nothing.
    void acquire(qint64 devId);
    void release(qint64 devId);
    bool isInHand(qint64 devId) const { return m_oInHand.contains(devId); }
    void releaseAll() { m_oInHand.clear(); }
    int inFlight() const { return m_oInHand.size(); }
    int highWater() const { return m_nHighWater; }
    void resetHighWater() { m_nHighWater = inFlight(); }

private:
    mutable QReadWriteLock m_oLock;
    QList<CUIDeviceBean> m_oEvents;
    QSet<qint64> m_oInHand;
    int m_nHighWater = 0;
};
