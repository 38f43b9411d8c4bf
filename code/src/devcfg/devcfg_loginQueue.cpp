/*
 * Login results wait in arrival order under a read-write lock, and are handed out only as far as
 * the set of device ids in hand leaves places free.
 */
#include "devcfg/devcfg_loginQueue.h"

void CDevCfgLoginQueue::push(const CUIDeviceBean &bean)
{
    QWriteLocker locker(&m_oLock);
    m_oEvents.append(bean);
}

int CDevCfgLoginQueue::queued() const
{
    QReadLocker locker(&m_oLock);
    return m_oEvents.size();
}

QList<CUIDeviceBean> CDevCfgLoginQueue::takeForFreePlaces()
{
    QWriteLocker locker(&m_oLock);
    // With 38 ids in hand and 5 results queued, n is 2.
    const int n = qMin(kMaxInFlight - m_oInHand.size(), m_oEvents.size());
    if (n <= 0)
        return {};
    QList<CUIDeviceBean> taken = m_oEvents.mid(0, n);
    m_oEvents.erase(m_oEvents.begin(), m_oEvents.begin() + n);
    return taken;
}

void CDevCfgLoginQueue::acquire(qint64 devId)
{
    m_oInHand.insert(devId);
    m_nHighWater = qMax(m_nHighWater, m_oInHand.size());
}

void CDevCfgLoginQueue::release(qint64 devId)
{
    m_oInHand.remove(devId);
}
