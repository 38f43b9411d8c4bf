// The upgrade engine's frame: construction and destruction, the parameters, and the admission of
// devices to the engine's job queue (at most ThreadCount upgrades at a time, the others waiting by
// package path).

#include "upgrade/thread_maintain.h"

#include "common/common_func.h"
#include "common/ugd_protocol.h"
#include "common/vx_logThread.h"
#include "upgrade/ugd_metaTypes.h"
#include "upgrade/ugd_upFileDownload.h"

#include "orvexsdk.h"

#include <QHash>
#include <QMetaMethod>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QPair>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

// The settings' value of UpgradeTimeOut when start-up has not repaired it (seconds).
constexpr int kDefaultUpgradeTimeOutS = 1800;
// Upload-progress polls run at most once per running upgrade.
constexpr int kProgressPollThreads = CUpgParamCfg::kMaxThreadCount;
// The engine's queue holds device upgrades only.
constexpr int kUpgradeJob = 1;

// Each value is a separate atomic, so engines on several threads can read them without a lock. A
// reader running alongside setTimings may see some new values beside some old ones.
std::atomic<int> g_loginRetryMs{30000};
std::atomic<int> g_pollMs{1000};
std::atomic<int> g_slowPollMs{2000};
std::atomic<int> g_checkTimeoutMs{5000};
std::atomic<int> g_downloadSettleMs{400};
std::atomic<int> g_backPollMs{5000};

// Guards g_clock, since a std::function can't be replaced by one thread while another calls it.
QMutex g_clockMutex;
std::function<QDateTime()> g_clock;

// Unpacks the bean that upgradeJob stored in each job's value. The order of the jobs is kept,
// while their package paths (strKey) are not carried over.
QList<CUIDeviceBean> beansOf(const QList<CBoundedJobQueue::Job> &jobs)
{
    QList<CUIDeviceBean> beans;
    for (const CBoundedJobQueue::Job &job : jobs)
        beans.append(job.value.value<CUIDeviceBean>());
    return beans;
}

} // namespace

const QString CMaintainThread::kPackageFolder = QStringLiteral("DevicePackages");

// Negative pauses become 0. An engine's check timer takes its interval once, in the constructor,
// so a new checkTimeoutMs reaches only engines built afterwards.
void CMaintainThread::setTimings(const stTimings &timings)
{
    g_loginRetryMs = qMax(0, timings.loginRetryMs);
    g_pollMs = qMax(0, timings.pollMs);
    g_slowPollMs = qMax(0, timings.slowPollMs);
    g_checkTimeoutMs = qMax(0, timings.checkTimeoutMs);
    g_downloadSettleMs = qMax(0, timings.downloadSettleMs);
    g_backPollMs = qMax(0, timings.backPollMs);
}

CMaintainThread::stTimings CMaintainThread::timings()
{
    stTimings t;
    t.loginRetryMs = g_loginRetryMs;
    t.pollMs = g_pollMs;
    t.slowPollMs = g_slowPollMs;
    t.checkTimeoutMs = g_checkTimeoutMs;
    t.downloadSettleMs = g_downloadSettleMs;
    t.backPollMs = g_backPollMs;
    return t;
}

void CMaintainThread::setClock(std::function<QDateTime()> now)
{
    QMutexLocker locker(&g_clockMutex);
    g_clock = std::move(now);
}

// The given clock runs while the mutex is held, and the mutex is not recursive, so the clock
// function must not call now() or setClock() itself.
QDateTime CMaintainThread::now()
{
    QMutexLocker locker(&g_clockMutex);
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

CMaintainThread::CMaintainThread(QObject *owner)
    : QObject(nullptr)
    , m_pOwner(owner)
{
    // Must come before the connections: a signal queued to another thread can only be delivered
    // when its argument types are registered with Qt.
    registerUpgradeMetaTypes();
    // Only an owner with this slot hears the results through the engine itself; the upgrade center
    // connects its own slots. The owners live in several areas, so the slot is found by its signature.
    const int resultSlot = owner ? owner->metaObject()->indexOfSlot("getResultSlot(CUIDeviceBean&)") : -1;
    if (resultSlot >= 0)
        connect(this, QMetaMethod::fromSignal(&CMaintainThread::sigResult), owner,
                owner->metaObject()->method(resultSlot));

    // Both network managers and the check timer are children of the engine, so moveToThread takes
    // them along to the worker thread.
    m_pQueryMgr = new QNetworkAccessManager(this);
    connect(m_pQueryMgr, &QNetworkAccessManager::finished, this, &CMaintainThread::SvcQueryFinished);

    m_nThreadCount = m_oParam.nThreadCount;
    m_nSdkTimeOut = getCfgValue(QStringLiteral("SDKTimeOut")).toInt();
    m_nUpgradeTimeOut = getCfgValue(QStringLiteral("UpgradeTimeOut")).toInt();
    // The SDK takes both time-outs as one raw record: the SDK time-out as a 32-bit integer in
    // bytes 0 to 3, the upgrade time-out in bytes 4 to 7, both in the machine's byte order. Bytes
    // beyond these stay zero.
    char record[ORVEX_REV_TIMEOUT_SIZE] = {};
    const qint32 sdkTimeOut = m_nSdkTimeOut;
    const qint32 upgradeTimeOut = m_nUpgradeTimeOut;
    std::memcpy(record, &sdkTimeOut, sizeof(sdkTimeOut));
    std::memcpy(record + sizeof(sdkTimeOut), &upgradeTimeOut, sizeof(upgradeTimeOut));
    const QString timeOuts = QStringLiteral("FileReportTimeOut:%1 RevTimeOut:%2 ThreadCount:%3")
                                 .arg(m_nUpgradeTimeOut)
                                 .arg(m_nSdkTimeOut)
                                 .arg(m_oParam.nThreadCount);
    if (ORVEX_SetRevTimeOut(record))
        LOG_INFO(QStringLiteral("ORVEX_SetRevTimeOut: ") + timeOuts);
    else
        LOG_ERROR(QStringLiteral("ORVEX_SetRevTimeOut failed. ") + timeOuts);
    // toInt() gives 0 for a missing or non-numeric setting, so those cases take the default of
    // 1800 s as well as a zero or negative value.
    if (m_nUpgradeTimeOut <= 0)
        m_nUpgradeTimeOut = kDefaultUpgradeTimeOutS;

    m_pCheckMgr = new QNetworkAccessManager(this);
    connect(m_pCheckMgr, &QNetworkAccessManager::finished, this, &CMaintainThread::replyFinished);

    m_pCheckTimer = new QTimer(this);
    m_pCheckTimer->setInterval(timings().checkTimeoutMs);
    connect(m_pCheckTimer, &QTimer::timeout, this, &CMaintainThread::slotCheckUgdTimeout);

    m_oProgressPool.setMaxThreadCount(kProgressPollThreads);

    m_strClientSerial = CUgdProtocol::clientSerial();
    initUpgradeSvcUrl();
}

// The order matters. The flag goes up first, so that jobs the closing queue discards find it
// raised and report nothing. The progress pool is waited for after the queue is closed, because
// its polls belong to upgrade jobs. The downloaders go last, over a copy of the keys, so the loop
// does not depend on the map while they are being stopped.
CMaintainThread::~CMaintainThread()
{
    // Waiting devices never upgrade and get no status any more; running upgrades end at their next pause.
    m_oStopping.raise();
    m_oUpgradeQueue.close();
    m_oProgressPool.waitForDone();
    const QStringList urls = m_mapDownloader.keys();
    for (const QString &url : urls)
        stopDownloader(url);
}

// QThread emits finished from the ending thread itself, after its event loop has returned. The
// direct connection therefore runs the cleanup on that thread; a queued call would find no loop
// left to deliver it.
void CMaintainThread::moveToWorkerThread(QThread *thread)
{
    moveToThread(thread);
    connect(thread, &QThread::finished, this, &CMaintainThread::slotThreadFinished, Qt::DirectConnection);
}

void CMaintainThread::slotThreadFinished()
{
    // A QTimer may only be stopped from the thread it lives in, which is why this happens here and
    // not in the destructor.
    m_pCheckTimer->stop();
    for (QNetworkAccessManager *manager : {m_pQueryMgr, m_pCheckMgr}) {
        if (!manager)
            continue;
        // Disconnected before the replies are aborted: abort() emits finished at once, and the
        // engine's reply slots would otherwise run in the middle of the cleanup.
        disconnect(manager, nullptr, this, nullptr);
        const QList<QNetworkReply *> replies = manager->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies) {
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
        }
    }
    // Deleting a manager also deletes the replies that are its children, so m_pReply is cleared
    // with the managers and is not left pointing at a freed reply.
    delete m_pQueryMgr;
    delete m_pCheckMgr;
    m_pQueryMgr = nullptr;
    m_pCheckMgr = nullptr;
    m_pReply = nullptr;
    m_oPackage.discard();
}

int CMaintainThread::threadCount() const
{
    return CUpgParamCfg::clampThreadCount(m_nThreadCount.load());
}

CUpgParamCfg CMaintainThread::params() const
{
    QMutexLocker locker(&m_oParamMutex);
    return m_oParam;
}

// The count is clamped before it is stored, so m_oParam, the atomic copy and the queue's bound all
// get the same number. The mutex is released before the queue is called, so the two locks are not
// nested here.
void CMaintainThread::slotMaxUpThreadChanged(CUpgParamCfg oParam)
{
    oParam.nThreadCount = CUpgParamCfg::clampThreadCount(oParam.nThreadCount);
    {
        QMutexLocker locker(&m_oParamMutex);
        m_oParam = oParam;
    }
    m_nThreadCount = oParam.nThreadCount;
    // Devices already waiting are held to the new count too; a raised count starts them at once.
    m_oUpgradeQueue.setBound(kUpgradeJob, oParam.nThreadCount);
}

// Builds the job without starting anything. The bound is the thread count at this moment;
// slotMaxUpThreadChanged adjusts it later through setBound. The tag lets takeWaiting find these
// jobs, and the key groups them by package path.
CBoundedJobQueue::Job CMaintainThread::upgradeJob(const QString &strPath, const CUIDeviceBean &bean)
{
    CBoundedJobQueue::Job job;
    job.nBound = threadCount();
    job.nTag = kUpgradeJob;
    job.strKey = strPath;
    job.value = QVariant::fromValue(bean);
    // The job owns its copy of the bean, and the lambda is mutable because devUpgrade takes a
    // non-const reference. Changes made during the upgrade therefore don't reach the caller's
    // bean, only the signals' receivers.
    job.run = [this, strPath, copy = bean]() mutable { devUpgrade(strPath, copy); };
    // A job that never ran still ends its device; an engine being destroyed reports nothing more.
    job.notRun = [this, bean] {
        if (!m_oStopping.isRaised())
            reportDropped({bean}, "its upgrade task could not be started");
    };
    job.idle = [this] { emit sigUpgradeFinish(); };
    return job;
}

void CMaintainThread::submitUpgrade(const QString &strPath, const CUIDeviceBean &bean)
{
    m_oUpgradeQueue.submit(upgradeJob(strPath, bean));
}

void CMaintainThread::startOrQueueUpgrade(const CUIDeviceBean &bean)
{
    submitUpgrade(bean.m_strUpgradePath, bean);
}

void CMaintainThread::slotLocalUpgrade(QList<CUIDeviceBean> &oDevList)
{
    QList<CBoundedJobQueue::Job> jobs;
    for (const CUIDeviceBean &bean : qAsConst(oDevList))
        jobs.append(upgradeJob(bean.m_strUpgradePath, bean));
    m_oUpgradeQueue.submitAll(jobs);
}

void CMaintainThread::on_devUpgradeThread(QString strPath, QList<CUIDeviceBean> &oUpgradeDevList)
{
    QList<CBoundedJobQueue::Job> jobs;
    for (const CUIDeviceBean &bean : qAsConst(oUpgradeDevList))
        jobs.append(upgradeJob(strPath, bean));
    m_oUpgradeQueue.submitAll(jobs);
}

// Does nothing unless the window is enabled and has a valid end. The comparison is strict: with an
// end of 06:00:00, devices still wait at exactly 06:00:00 and are dropped from the first later
// instant.
void CMaintainThread::dropWaitingAfterWindow()
{
    const CUpgParamCfg param = params();
    if (!param.bTimeEnable || !param.oEndTime.isValid() || !(param.oEndTime < now()))
        return;
    reportDropped(beansOf(m_oUpgradeQueue.takeWaiting(kUpgradeJob)), "the upgrade time window has ended");
}

// Unlike the other ways out of the queue, this one emits no status: the caller receives the beans
// and answers for them from here on.
void CMaintainThread::takeWaitingDevices(QList<CUIDeviceBean> &devices)
{
    devices += beansOf(m_oUpgradeQueue.takeWaiting(kUpgradeJob));
}

// The list is taken by value because the beans are changed here and sigResult passes them by
// non-const reference; the caller's beans stay as they were.
void CMaintainThread::reportDropped(QList<CUIDeviceBean> devices, const char *why)
{
    for (CUIDeviceBean &bean : devices) {
        bean.m_lUpgradeStatus = kStatusDropped;
        bean.m_lProgress = 0;
        LOG_INFO(QStringLiteral("Dev(addr:%1) left the waiting queue without its upgrade: %2")
                     .arg(bean.m_strIP, QLatin1String(why)));
        emit sigResult(bean);
    }
}

// Cancels in two stages, first the devices waiting for a download, then the jobs waiting in the
// upgrade queue. Devices are matched by address. The results are collected along the way and
// reported at the end, when no mutex is held, so a directly connected receiver can call back into
// the engine.
void CMaintainThread::slotDelUpgradeDev(QList<CUIDeviceBean> &oDevList)
{
    QList<CUIDeviceBean> droppedDownloads;
    QSet<CUIDeviceBean *> released;
    {
        QMutexLocker locker(&m_oDownloadMapMutex);
        // A device whose package is on its way goes on: only waiting work is cancelled.
        QSet<CUIDeviceBean *> inProgress;
        // A separate pass first, because one device can wait for several URLs. If any of them has
        // started, the device is kept in all its entries, including those not yet started.
        for (const stUgdDownloadInfo &entry : qAsConst(m_mapDownload)) {
            if (entry.bStarted)
                inProgress.unite(QSet<CUIDeviceBean *>(entry.lstWaiting.begin(), entry.lstWaiting.end()));
        }
        QList<CUIDeviceBean *> cancelled;
        for (const stUgdDownloadInfo &entry : qAsConst(m_mapDownload)) {
            for (CUIDeviceBean *p : entry.lstWaiting) {
                if (inProgress.contains(p) || cancelled.contains(p))
                    continue;
                const bool named = oDevList.isEmpty() ||
                                   std::any_of(oDevList.cbegin(), oDevList.cend(),
                                               [p](const CUIDeviceBean &given) { return given.m_strIP == p->m_strIP; });
                if (named)
                    cancelled.append(p);
            }
        }
        // The pointers must leave every entry before the list nodes they point at are erased
        // below; otherwise an entry would keep a dangling pointer.
        for (stUgdDownloadInfo &entry : m_mapDownload) {
            for (CUIDeviceBean *p : qAsConst(cancelled))
                entry.lstWaiting.removeAll(p);
        }
        // The beans are copied now, while their nodes still exist; released keeps only the
        // addresses, to find the nodes again.
        for (CUIDeviceBean *p : qAsConst(cancelled)) {
            released.insert(p);
            droppedDownloads.append(*p);
        }
    }
    {
        QMutexLocker locker(&m_oDownloadingMutex);
        // Compares node addresses, not device addresses, so another waiting copy of the same
        // device that was not cancelled stays in the list.
        m_lstDownloading.remove_if(
            [&released](const CUIDeviceBean &bean) { return released.contains(const_cast<CUIDeviceBean *>(&bean)); });
    }
    // A device named once leaves the waiting line of every package path once.
    QHash<QString, int> namedTimes;
    for (const CUIDeviceBean &given : qAsConst(oDevList))
        ++namedTimes[given.m_strIP];
    // Counts what has been taken per device and package path. Example: a device named once,
    // waiting twice under path A and once under path B, loses one job from A and one from B; its
    // second job under A stays.
    QHash<QPair<QString, QString>, int> takenTimes;
    const QList<CUIDeviceBean> droppedUpgrades =
        beansOf(m_oUpgradeQueue.takeWaiting(kUpgradeJob, [&](const CBoundedJobQueue::Job &job) {
            const QString ip = job.value.value<CUIDeviceBean>().m_strIP;
            int &taken = takenTimes[qMakePair(ip, job.strKey)];
            if (taken >= namedTimes.value(ip))
                return false;
            ++taken;
            return true;
        }));
    {
        // Cancelled downloads end every check-and-download batch; their folders and files stay.
        QMutexLocker locker(&m_oBatchMutex);
        m_mapCheckDwd.clear();
    }
    reportDropped(droppedDownloads, "its download was cancelled");
    reportDropped(droppedUpgrades, "its upgrade was cancelled");
}

// The answer is a snapshot: the queue and the download list are looked at one after the other, and
// work may start or end in between.
bool CMaintainThread::hasUpgradeWork()
{
    if (m_oUpgradeQueue.runningCount() > 0 || m_oUpgradeQueue.waitingCount() > 0)
        return true;
    QMutexLocker locker(&m_oDownloadingMutex);
    return !m_lstDownloading.empty();
}
