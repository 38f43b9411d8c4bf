// The upgrade engine's frame: construction and destruction, the parameters, and the admission of
// devices (at most ThreadCount upgrades at a time, the others waiting by package path).

#include "upgrade/thread_maintain.h"

#include "common/common_func.h"
#include "common/ugd_protocol.h"
#include "common/vx_logThread.h"
#include "upgrade/ugd_metaTypes.h"
#include "upgrade/ugd_upFileDownload.h"

#include <QMetaMethod>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// The settings' value of UpgradeTimeOut when start-up has not repaired it (seconds).
constexpr int kDefaultUpgradeTimeOutS = 1800;
// Upload-progress polls run at most once per running upgrade.
constexpr int kProgressPollThreads = CUpgParamCfg::kMaxThreadCount;

std::atomic<int> g_loginRetryMs{30000};
std::atomic<int> g_pollMs{1000};
std::atomic<int> g_slowPollMs{2000};
std::atomic<int> g_checkTimeoutMs{5000};
std::atomic<int> g_downloadSettleMs{400};
std::atomic<int> g_backPollMs{5000};

QMutex g_clockMutex;
std::function<QDateTime()> g_clock;

} // namespace

const QString CMaintainThread::kPackageFolder = QStringLiteral("DevicePackages");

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

QDateTime CMaintainThread::now()
{
    QMutexLocker locker(&g_clockMutex);
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

CMaintainThread::CMaintainThread(QObject *owner)
    : QObject(nullptr)
    , m_pOwner(owner)
{
    registerUpgradeMetaTypes();
    // Only an owner with this slot hears the results through the engine itself; the upgrade center
    // connects its own slots. The owners live in several areas, so the slot is found by its signature.
    const int resultSlot = owner ? owner->metaObject()->indexOfSlot("getResultSlot(CUIDeviceBean&)") : -1;
    if (resultSlot >= 0)
        connect(this, QMetaMethod::fromSignal(&CMaintainThread::sigResult), owner,
                owner->metaObject()->method(resultSlot));

    m_pQueryMgr = new QNetworkAccessManager(this);
    connect(m_pQueryMgr, &QNetworkAccessManager::finished, this, &CMaintainThread::SvcQueryFinished);

    m_nThreadCount = m_oParam.nThreadCount;
    m_nSdkTimeOut = getCfgValue(QStringLiteral("SDKTimeOut")).toInt();
    m_nUpgradeTimeOut = getCfgValue(QStringLiteral("UpgradeTimeOut")).toInt();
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
    if (m_nUpgradeTimeOut <= 0)
        m_nUpgradeTimeOut = kDefaultUpgradeTimeOutS;

    m_pCheckMgr = new QNetworkAccessManager(this);
    connect(m_pCheckMgr, &QNetworkAccessManager::finished, this, &CMaintainThread::replyFinished);

    m_pCheckTimer = new QTimer(this);
    m_pCheckTimer->setInterval(timings().checkTimeoutMs);
    connect(m_pCheckTimer, &QTimer::timeout, this, &CMaintainThread::slotCheckUgdTimeout);

    m_oUpgradePool.setMaxThreadCount(threadCount());
    m_oProgressPool.setMaxThreadCount(kProgressPollThreads);

    m_strClientSerial = CUgdProtocol::clientSerial();
    initUpgradeSvcUrl();
}

CMaintainThread::~CMaintainThread()
{
    // Tasks that have not begun never begin; running ones end at their next pause.
    m_oStopping.raise();
    m_oUpgradePool.clear();
    m_oUpgradePool.waitForDone();
    m_oProgressPool.waitForDone();
    const QStringList urls = m_mapDownloader.keys();
    for (const QString &url : urls)
        stopDownloader(url);
}

void CMaintainThread::moveToWorkerThread(QThread *thread)
{
    moveToThread(thread);
    connect(thread, &QThread::finished, this, &CMaintainThread::slotThreadFinished, Qt::DirectConnection);
}

void CMaintainThread::slotThreadFinished()
{
    m_pCheckTimer->stop();
    for (QNetworkAccessManager *manager : {m_pQueryMgr, m_pCheckMgr}) {
        if (!manager)
            continue;
        disconnect(manager, nullptr, this, nullptr);
        const QList<QNetworkReply *> replies = manager->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies) {
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
        }
    }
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

void CMaintainThread::slotMaxUpThreadChanged(CUpgParamCfg oParam)
{
    oParam.nThreadCount = CUpgParamCfg::clampThreadCount(oParam.nThreadCount);
    {
        QMutexLocker locker(&m_oParamMutex);
        m_oParam = oParam;
    }
    m_nThreadCount = oParam.nThreadCount;
    m_oUpgradePool.setMaxThreadCount(oParam.nThreadCount);
}

void CMaintainThread::runUpgradeTask(const QString &strPath, const CUIDeviceBean &bean)
{
    m_oUpgradePool.start([this, strPath, copy = bean]() mutable { devUpgrade(strPath, copy); });
}

void CMaintainThread::startOrQueueUpgrade(const CUIDeviceBean &bean)
{
    const QString path = bean.m_strUpgradePath;
    {
        QMutexLocker locker(&m_oUpgradeMutex);
        if (m_oStopping.isRaised() || m_nRunningUpgrades >= quint64(threadCount())) {
            m_mapWaiting[path].append(bean);
            return;
        }
        // Counted before the task reaches the pool, so the pool never holds more than the bound.
        ++m_nRunningUpgrades;
    }
    runUpgradeTask(path, bean);
}

void CMaintainThread::slotLocalUpgrade(QList<CUIDeviceBean> &oDevList)
{
    if (oDevList.isEmpty())
        return;
    QList<CUIDeviceBean> starts;
    {
        QMutexLocker locker(&m_oUpgradeMutex);
        for (const CUIDeviceBean &bean : qAsConst(oDevList)) {
            if (m_oStopping.isRaised() || m_nRunningUpgrades >= quint64(threadCount())) {
                m_mapWaiting[bean.m_strUpgradePath].append(bean);
            } else {
                ++m_nRunningUpgrades;
                starts.append(bean);
            }
        }
    }
    for (const CUIDeviceBean &bean : qAsConst(starts))
        runUpgradeTask(bean.m_strUpgradePath, bean);
}

void CMaintainThread::on_devUpgradeThread(QString strPath, QList<CUIDeviceBean> &oUpgradeDevList)
{
    for (const CUIDeviceBean &bean : qAsConst(oUpgradeDevList)) {
        bool start = false;
        {
            QMutexLocker locker(&m_oUpgradeMutex);
            if (m_oStopping.isRaised() || m_nRunningUpgrades >= quint64(threadCount())) {
                m_mapWaiting[strPath].append(bean);
            } else {
                ++m_nRunningUpgrades;
                start = true;
            }
        }
        if (start)
            runUpgradeTask(strPath, bean);
    }
}

void CMaintainThread::upgradeTaskEnded()
{
    const CUpgParamCfg param = params();
    const bool windowOver = param.bTimeEnable && param.oEndTime.isValid() && param.oEndTime < now();
    QList<CUIDeviceBean> dropped;
    bool finished = false;
    {
        QMutexLocker locker(&m_oUpgradeMutex);
        if (windowOver) {
            for (const QList<CUIDeviceBean> &group : qAsConst(m_mapWaiting))
                dropped += group;
            m_mapWaiting.clear();
        }
        if (m_nRunningUpgrades > 0)
            --m_nRunningUpgrades;
        // Groups that a cancel has emptied never hold the queue up.
        for (auto it = m_mapWaiting.begin(); it != m_mapWaiting.end();)
            it = it->isEmpty() ? m_mapWaiting.erase(it) : std::next(it);
        // Decided under the lock with this task's own decrement, so exactly one ending task finishes.
        finished = m_nRunningUpgrades == 0 && m_mapWaiting.isEmpty();
    }
    reportDropped(dropped, "the upgrade time window has ended");
    if (finished)
        emit sigUpgradeFinish();
    else
        startNextWaiting();
}

void CMaintainThread::startNextWaiting()
{
    QList<QPair<QString, CUIDeviceBean>> starts;
    {
        QMutexLocker locker(&m_oUpgradeMutex);
        if (m_oStopping.isRaised())
            return;
        // Smallest package path first, first come first served within a path.
        while (!m_mapWaiting.isEmpty() && m_nRunningUpgrades < quint64(threadCount())) {
            auto group = m_mapWaiting.begin();
            if (!group->isEmpty()) {
                starts.append(qMakePair(group.key(), group->takeFirst()));
                ++m_nRunningUpgrades;
            }
            if (group->isEmpty())
                m_mapWaiting.erase(group);
        }
    }
    for (const auto &start : qAsConst(starts))
        runUpgradeTask(start.first, start.second);
}

void CMaintainThread::takeWaitingDevices(QList<CUIDeviceBean> &devices)
{
    QMutexLocker locker(&m_oUpgradeMutex);
    for (const QList<CUIDeviceBean> &group : qAsConst(m_mapWaiting))
        devices += group;
    m_mapWaiting.clear();
}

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

void CMaintainThread::slotDelUpgradeDev(QList<CUIDeviceBean> &oDevList)
{
    QList<CUIDeviceBean> droppedDownloads;
    QSet<CUIDeviceBean *> released;
    {
        QMutexLocker locker(&m_oDownloadMapMutex);
        // A device whose package is on its way goes on: only waiting work is cancelled.
        QSet<CUIDeviceBean *> inProgress;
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
        for (stUgdDownloadInfo &entry : m_mapDownload) {
            for (CUIDeviceBean *p : qAsConst(cancelled))
                entry.lstWaiting.removeAll(p);
        }
        for (CUIDeviceBean *p : qAsConst(cancelled)) {
            released.insert(p);
            droppedDownloads.append(*p);
        }
    }
    {
        QMutexLocker locker(&m_oDownloadingMutex);
        m_lstDownloading.remove_if(
            [&released](const CUIDeviceBean &bean) { return released.contains(const_cast<CUIDeviceBean *>(&bean)); });
    }
    QList<CUIDeviceBean> droppedUpgrades;
    {
        QMutexLocker locker(&m_oUpgradeMutex);
        for (const CUIDeviceBean &given : qAsConst(oDevList)) {
            for (QList<CUIDeviceBean> &group : m_mapWaiting) {
                for (int i = 0; i < group.size(); ++i) {
                    if (group.at(i).m_strIP == given.m_strIP) {
                        droppedUpgrades.append(group.takeAt(i));
                        break;
                    }
                }
            }
        }
    }
    {
        // Cancelled downloads end every check-and-download batch; their folders and files stay.
        QMutexLocker locker(&m_oBatchMutex);
        m_mapCheckDwd.clear();
    }
    reportDropped(droppedDownloads, "its download was cancelled");
    reportDropped(droppedUpgrades, "its upgrade was cancelled");
}

bool CMaintainThread::hasUpgradeWork()
{
    {
        QMutexLocker locker(&m_oUpgradeMutex);
        if (m_nRunningUpgrades > 0 || !m_mapWaiting.isEmpty())
            return true;
    }
    QMutexLocker locker(&m_oDownloadingMutex);
    return !m_lstDownloading.empty();
}
