/*
 * One mutex guards a flag that, once raised, stays up.
 */
#include "upgrade/ugd_stopFlag.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

void CUgdStopFlag::raise()
{
    QMutexLocker locker(&m_oMutex);
    m_bRaised = true;
    m_oRaised.wakeAll();
}

bool CUgdStopFlag::isRaised() const
{
    QMutexLocker locker(&m_oMutex);
    return m_bRaised;
}

bool CUgdStopFlag::waitFor(int ms)
{
    QMutexLocker locker(&m_oMutex);
    // The deadline is set once, so a spurious wake-up does not restart the waiting time; a
    // negative ms counts as 0.
    QDeadlineTimer deadline(qMax(0, ms));
    while (!m_bRaised && !deadline.hasExpired())
        m_oRaised.wait(&m_oMutex, deadline);
    return m_bRaised;
}
