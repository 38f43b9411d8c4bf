/*
 * Asks the login manager's producer to cancel the waiting devices before a fixed mark, and is then
 * deleted by the pool that ran it.
 */
#include "device/dev_stopTask.h"

#include "common/vx_logThread.h"
#include "device/dev_devProducer.h"
#include "device/dev_loginMgr.h"

CStopTask::CStopTask(CDevLoginMgr *pMgr, qint64 nHandedInBefore)
    : m_pMgr(pMgr)
    , m_nHandedInBefore(nHandedInBefore)
{
    setAutoDelete(true);
}

CStopTask::~CStopTask() = default;

void CStopTask::run()
{
    m_pMgr->producer()->cancelWaiting(m_nHandedInBefore);
    LOG_INFO(QStringLiteral("CStopTask::requestcalcelTask finished"));
}
