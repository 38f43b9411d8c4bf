#include "device/dev_devProducer.h"

#include "common/vx_logThread.h"
#include "device/common_devfunc.h"
#include "device/dev_currentRecord.h"
#include "device/dev_loginEvent.h"
#include "device/dev_loginMgr.h"
#include "device/dev_operateStatus.h"

#include <orvexsdk.h>

#include <QMetaObject>
#include <QMutexLocker>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <memory>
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
        m_pProducer->loginTask(m_oBean);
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

void CDevProducer::prestartThreads()
{
    if (m_bPrestarted.exchange(true))
        return;
    QThreadPool *pool = m_pPool;
    std::atomic<bool> *ready = &m_bThreadsReady;
    QThreadPool::globalInstance()->start([pool, ready]() {
        // The pool makes a thread only when none is idle: every task waits until all have begun.
        auto arrived = std::make_shared<QSemaphore>(0);
        auto go = std::make_shared<QSemaphore>(0);
        const int count = pool->maxThreadCount();
        for (int i = 0; i < count; ++i) {
            pool->start([arrived, go]() {
                arrived->release();
                go->acquire();
            });
        }
        // Logins handed in meanwhile queue behind these on the pool and start as they end.
        arrived->acquire(count);
        go->release(count);
        ready->store(true);
    });
}

CDevProducer::~CDevProducer()
{
    m_pPool->clear();
    m_pPool->waitForDone();
}

bool CDevProducer::readsDetails(int eventType)
{
    switch (loginEventOf(eventType)) {
    case ELoginEvent::UpgradeCheck:
    case ELoginEvent::Maintenance:
    case ELoginEvent::UpgradeCheckBatch:
    case ELoginEvent::Refresh:
    case ELoginEvent::Search:
    case ELoginEvent::ManualAdd:
    case ELoginEvent::ChannelList:
    case ELoginEvent::Edit:
    case ELoginEvent::RestartReturn:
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
    return m_nPending;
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
    const int nCount = lstBeans.size();
    QMutexLocker locker(&m_pMgr->m_oMutex);
    // Behind whatever already waits, so that no device jumps the queue. The list stays shared with
    // the caller's; each device is copied only when its login starts.
    m_lstPending.push_back(CPendingBatch{std::move(lstBeans), 0, m_nHandedIn});
    m_nPending += nCount;
    m_nHandedIn += nCount;
    startWaitingLocked();
}

void CDevProducer::startWaitingLocked()
{
    while (m_nPending > 0 && m_nRunning < kMaxRunning) {
        CPendingBatch &oBatch = m_lstPending.front();
        startLocked(oBatch.lstBeans.at(oBatch.nNext), oBatch.nFirstSerial + oBatch.nNext);
        ++oBatch.nNext;
        --m_nPending;
        if (oBatch.nNext == oBatch.lstBeans.size())
            m_lstPending.pop_front();
    }
}

void CDevProducer::startLocked(const CUIDeviceBean &oBean, qint64 nSerial)
{
    ++m_nRunning;
    auto *pTask = new CLoginRunnable(this, oBean);
    m_mapNotStarted.insert(pTask, nSerial);
    m_pPool->start(pTask);
}

void CDevProducer::markStarted(QRunnable *pTask)
{
    QMutexLocker locker(&m_pMgr->m_oMutex);
    m_mapNotStarted.remove(pTask);
}

bool CDevProducer::readsType(int eventType)
{
    switch (loginEventOf(eventType)) {
    case ELoginEvent::AdvancedConfig:
    case ELoginEvent::NameOsdFirstLogin:
    case ELoginEvent::NameOsdImport:
        return true;
    default:
        return false;
    }
}

void CDevProducer::loginTask(CUIDeviceBean &oBean)
{
    devLogout(oBean);
    // A login that waited reaches the device where it is now (another page may have moved it meanwhile).
    CDevCurrentRecord::takeCurrentAddress(oBean);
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
        } else if (readsType(oBean.m_nEventType)) {
            getDevTypeInfo(oBean);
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
    QMutexLocker locker(&m_pMgr->m_oMutex);
    --m_nRunning;
    nextLocked();
}

void CDevProducer::next()
{
    QMutexLocker locker(&m_pMgr->m_oMutex);
    nextLocked();
}

void CDevProducer::nextLocked()
{
    startWaitingLocked();
    postEndIfIdleLocked();
}

qint64 CDevProducer::handedInCount() const
{
    QMutexLocker locker(&m_pMgr->m_oMutex);
    return m_nHandedIn;
}

void CDevProducer::cancelWaiting(qint64 nHandedInBefore)
{
    // Freed after the lock is released.
    std::deque<CPendingBatch> dropped;
    QMutexLocker locker(&m_pMgr->m_oMutex);
    bool bCancelled = false;
    // Waiting devices are in the order they were handed in, so the ones to drop lead the queue.
    while (!m_lstPending.empty()) {
        CPendingBatch &oBatch = m_lstPending.front();
        const qint64 nFirstWaiting = oBatch.nFirstSerial + oBatch.nNext;
        if (nFirstWaiting >= nHandedInBefore)
            break;
        const int nEnd = int(qMin<qint64>(oBatch.lstBeans.size(), nHandedInBefore - oBatch.nFirstSerial));
        m_nPending -= nEnd - oBatch.nNext;
        bCancelled = true;
        if (nEnd == oBatch.lstBeans.size()) {
            dropped.push_back(std::move(oBatch));
            m_lstPending.pop_front();
        } else {
            oBatch.nNext = nEnd;
        }
    }
    for (auto it = m_mapNotStarted.begin(); it != m_mapNotStarted.end();) {
        // A task the pool gives back never ran and is ours to delete; one it no longer holds has
        // begun and removes itself from the map once it gets the lock.
        if (it.value() < nHandedInBefore && m_pPool->tryTake(it.key())) {
            delete it.key();
            --m_nRunning;
            bCancelled = true;
            it = m_mapNotStarted.erase(it);
        } else {
            ++it;
        }
    }
    // Room freed here goes to devices handed in after the stop.
    if (bCancelled)
        nextLocked();
}

void CDevProducer::postEndIfIdleLocked()
{
    if (m_nRunning > 0 || m_nPending > 0)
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
        if (m_nEndsPosted > 0 || m_nRunning > 0 || m_nPending > 0)
            return;
    }
    LOG_INFO(QStringLiteral("allTaskfinished"));
    emit m_pMgr->sigTaskFinished();
}
