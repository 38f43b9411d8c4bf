#include "device/dev_devProducer.h"

#include "common/common_devfunc.h"
#include "common/vx_logThread.h"
#include "device/dev_loginMgr.h"
#include "device/dev_operateStatus.h"

#include <orvexsdk.h>

#include <QMetaObject>
#include <QMutexLocker>
#include <QRunnable>
#include <QThreadPool>

#include <utility>

// One device's login on the pool; carries its own copy of the bean.
class CLoginRunnable : public QRunnable
{
public:
    CLoginRunnable(CDevProducer *pProducer, const CUIDeviceBean &oBean)
        : m_pProducer(pProducer)
        , m_oBean(oBean)
    {
        setAutoDelete(true);
    }

    void run() override
    {
        m_pProducer->markStarted(this);
        m_pProducer->loginTask(std::move(m_oBean));
    }

private:
    CDevProducer *m_pProducer;
    CUIDeviceBean m_oBean;
};

CDevProducer::CDevProducer(CDevLoginMgr *pMgr, QObject *parent)
    : QObject(parent)
    , m_pMgr(pMgr)
    , m_pPool(new QThreadPool(this))
    , m_fnLogin(&devLogin)
{
    m_pPool->setMaxThreadCount(kMaxRunning);
    m_pPool->setExpiryTimeout(-1);
}

CDevProducer::~CDevProducer()
{
    m_pPool->clear();
    m_pPool->waitForDone();
}

bool CDevProducer::readsDetails(int eventType)
{
    switch (eventType) {
    case 13:
    case 21:
    case 25:
    case 27:
    case 30:
    case 31:
    case 40:
    case 43:
        return true;
    default:
        return false;
    }
}

int CDevProducer::runningCount() const
{
    QMutexLocker locker(&m_pMgr->m_oMutex);
    return m_nRunning;
}

int CDevProducer::pendingCount() const
{
    QMutexLocker locker(&m_pMgr->m_oMutex);
    return m_lstPending.size();
}

void CDevProducer::setLoginFunction(LoginFunction fnLogin)
{
    QMutexLocker locker(&m_pMgr->m_oMutex);
    m_fnLogin = fnLogin ? std::move(fnLogin) : LoginFunction(&devLogin);
}

void CDevProducer::produce(QList<CUIDeviceBean> lstBeans)
{
    if (lstBeans.isEmpty())
        return;
    QMutexLocker locker(&m_pMgr->m_oMutex);
    // Behind whatever already waits, so that no device jumps the queue.
    m_lstPending.append(lstBeans);
    startWaitingLocked();
}

void CDevProducer::startWaitingLocked()
{
    while (!m_lstPending.isEmpty() && m_nRunning < kMaxRunning)
        startLocked(m_lstPending.takeFirst());
}

void CDevProducer::startLocked(const CUIDeviceBean &oBean)
{
    ++m_nRunning;
    auto *pTask = new CLoginRunnable(this, oBean);
    m_setNotStarted.insert(pTask);
    m_pPool->start(pTask);
}

void CDevProducer::markStarted(QRunnable *pTask)
{
    QMutexLocker locker(&m_pMgr->m_oMutex);
    m_setNotStarted.remove(pTask);
}

void CDevProducer::loginTask(CUIDeviceBean oBean)
{
    devLogout(oBean);
    void *handle = m_fnLogin(oBean);
    if (handle) {
        oBean.m_lpUserID = handle;
        oBean.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;
        oBean.m_nLoginState = 1;
        if (readsDetails(oBean.m_nEventType)) {
            getDevTypeInfo(oBean);
            const int result = loginGetDevInfo(oBean);
            if (result != 1) {
                const ULONG error = ORVEX_GetLastError();
                LOG_ERROR(QStringLiteral("%1 loginGetDevInfo failed,Result:%2,ErrorCode:%3")
                              .arg(oBean.m_strIP)
                              .arg(result)
                              .arg(error));
            }
            getDevMaskGateway(oBean);
            getNvrChnList(oBean);
        }
    } else {
        const ULONG error = ORVEX_GetLastError();
        oBean.m_lpUserID = nullptr;
        oBean.m_nLoginState = 2;
        LOG_ERROR(QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(oBean.m_strIP).arg(error));
        oBean.m_lOperateStatus = error == ORVEX_ERR_TIMEOUT ? OPERATE_LOGIN_TIMEOUT : OPERATE_LOGIN_FAILED;
    }

    // Published before this login leaves the count, so every result is out before the batch ends,
    // and without the manager's lock, so an observer that hands devices over cannot deadlock.
    m_pMgr->m_oSubject.notify(oBean);
    {
        QMutexLocker locker(&m_pMgr->m_oMutex);
        --m_nRunning;
    }
    next();
}

void CDevProducer::next()
{
    QMutexLocker locker(&m_pMgr->m_oMutex);
    startWaitingLocked();
    postEndIfIdleLocked();
}

void CDevProducer::cancelWaiting()
{
    QMutexLocker locker(&m_pMgr->m_oMutex);
    bool bCancelled = !m_lstPending.isEmpty();
    m_lstPending.clear();
    for (auto it = m_setNotStarted.begin(); it != m_setNotStarted.end();) {
        // A task the pool gives back never ran and is ours to delete; one it no longer holds has
        // begun and removes itself from the set once it gets the lock.
        if (m_pPool->tryTake(*it)) {
            delete *it;
            --m_nRunning;
            bCancelled = true;
            it = m_setNotStarted.erase(it);
        } else {
            ++it;
        }
    }
    if (bCancelled)
        postEndIfIdleLocked();
}

void CDevProducer::postEndIfIdleLocked()
{
    if (m_nRunning > 0 || !m_lstPending.isEmpty())
        return;
    ++m_nEndsPosted;
    QMetaObject::invokeMethod(this, &CDevProducer::handleFinished, Qt::QueuedConnection);
}

void CDevProducer::handleFinished()
{
    {
        QMutexLocker locker(&m_pMgr->m_oMutex);
        --m_nEndsPosted;
        // A later notice is on its way, or a new batch began meanwhile: that one ends the series.
        if (m_nEndsPosted > 0 || m_nRunning > 0 || !m_lstPending.isEmpty())
            return;
    }
    LOG_INFO(QStringLiteral("allTaskfinished"));
    emit m_pMgr->sigTaskFinished();
}
