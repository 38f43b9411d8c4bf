#include "device/dev_stopTask.h"

#include "common/vx_logThread.h"
#include "device/dev_devProducer.h"
#include "device/dev_loginMgr.h"

CStopTask::CStopTask(CDevLoginMgr *pMgr)
    : m_pMgr(pMgr)
{
    setAutoDelete(true);
}

CStopTask::~CStopTask() = default;

void CStopTask::run()
{
    m_pMgr->producer()->cancelWaiting();
    LOG_INFO(QStringLiteral("CStopTask::requestcalcelTask finished"));
}
