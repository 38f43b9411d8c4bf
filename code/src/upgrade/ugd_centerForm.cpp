/*
 * Runs device upgrades between two pages and an engine that lives on its own thread. A page's
 * request either starts at once or, ahead of the configured time window, waits as a scheduled task
 * that is also saved to a file. Version checks keep a list of devices and a set of answered keys
 * behind one lock; the answer that completes the set ends the check and may start downloads.
 * Results gather in a pending list, and a refresh timer folds them to one per device before they
 * reach the store, the pages and the device map.
 */
#include "upgrade/ugd_centerForm.h"

#include "common/common_csv.h"
#include "common/common_fileName.h"
#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "device/thread_devLogin.h"
#include "upgrade/thread_maintain.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_checkOutcome.h"
#include "upgrade/ugd_customForm.h"
#include "upgrade/ugd_metaTypes.h"
#include "upgrade/ugd_solutionPage.h"
#include "upgrade/ugd_upgradeDeviceFile.h"
#include "upgrade/ugd_upgradeTaskFile.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// Title hints.
constexpr int kHintScheduled = 0;
constexpr int kHintUpgrading = 1;
// Travels with a "done/total" text such as 3/10; the scheduled hint carries the start time of the
// window, and the two ended hints and the upgrading one carry an empty text.
constexpr int kHintDownloading = 2;
constexpr int kHintUpgradeEnded = 3;
constexpr int kHintDownloadEnded = 4;

// Guards g_timings, which is copied whole in and out under it, so no caller holds a reference into
// it.
QMutex g_timingsMutex;
CUpgradeCenterForm::stTimings g_timings;

// One entry per device, its latest report, in the order the devices first reported.
QList<CUIDeviceBean> latestPerDevice(const QList<CUIDeviceBean> &results)
{
    // Maps a device's key to its index in the output, so a later report overwrites the earlier one
    // in place. Reports A1, B1, A2 give A2, B1.
    QHash<QString, int> at;
    QList<CUIDeviceBean> out;
    for (const CUIDeviceBean &bean : results) {
        // The two strings go in with a single arg call, so a percent sign followed by a digit
        // inside the device key is not taken for the place of the address.
        const QString key = QStringLiteral("%1|%2|%3").arg(bean.m_lDevId).arg(bean.m_strDevKey, bean.m_strIP);
        const auto it = at.constFind(key);
        if (it == at.constEnd()) {
            at.insert(key, out.size());
            out.append(bean);
        } else {
            out[it.value()] = bean;
        }
    }
    return out;
}

// A device that left its queue or its schedule without its work: shown as "--".
void markDropped(CUIDeviceBean &device)
{
    // Sets both the status and its copy, because queueResult, through which dropped devices are
    // reported, passes a bean on as it is and does not copy one to the other.
    device.m_lUpgradeStatus = CMaintainThread::kStatusDropped;
    device.m_nUpgradeResult = int(CMaintainThread::kStatusDropped);
    device.m_lProgress = 0;
}

} // namespace

// The refresh and progress intervals are read once, in the constructor, so a change reaches only
// centers created later. The schedule cap and the delay of the download hint are read at each use
// and change at once.
void CUpgradeCenterForm::setTimings(const stTimings &timings)
{
    QMutexLocker locker(&g_timingsMutex);
    g_timings = timings;
}

CUpgradeCenterForm::stTimings CUpgradeCenterForm::timings()
{
    QMutexLocker locker(&g_timingsMutex);
    return g_timings;
}

CUpgradeCenterForm::CUpgradeCenterForm(QWidget *parent)
    : QWidget(parent)
{
    // A queued signal can carry only types known to Qt's meta-type system, so registration comes
    // before the first signal that crosses to the engine's thread.
    registerUpgradeMetaTypes();
    setObjectName(QStringLiteral("CUpgradeCenterForm"));
    const stTimings t = timings();

    // Thread and worker have no parent: moveToThread refuses an object that has one, and the
    // destructor deletes both by hand once the thread has ended.
    m_pLogoutThread = new QThread;
    m_pLogoutWorker = new CDevThread;
    m_pLogoutWorker->moveToThread(m_pLogoutThread);
    m_pLogoutThread->start(QThread::InheritPriority);

    // The solution page is created only for a product whose customized value is 0. Otherwise there
    // is no such page, which is why its pointer is tested before each use and getUpgradeWgt(1) can
    // return null.
    if (CCustomizedProduct::instance()->product().customized == 0)
        m_pSolutionForm = CUgdSolutionPage::create(this);
    m_pCustomForm = new CCustomUgdForm(this);

    m_pScheduleTimer = new QTimer(this);
    m_pScheduleTimer->setObjectName(QStringLiteral("oScheduleTimer"));

    m_pEngineThread = new QThread;
    m_pEngineThread->start();
    m_pEngine = new CMaintainThread(this);
    m_pEngine->moveToWorkerThread(m_pEngineThread);

    m_pRefreshTimer = new QTimer(this);
    m_pRefreshTimer->setObjectName(QStringLiteral("oRefreshTimer"));
    m_pRefreshTimer->setInterval(t.refreshMs);
    m_pProgressTimer = new QTimer(this);
    m_pProgressTimer->setObjectName(QStringLiteral("oProgressTimer"));
    m_pProgressTimer->setInterval(t.progressMs);

    connect(this, &CUpgradeCenterForm::sigLogout, m_pLogoutWorker, &CDevThread::devLogoutSlot);
    connect(this, &CUpgradeCenterForm::sigQueryUpgradeSvc, m_pEngine, &CMaintainThread::queryUpgradeSvc);
    connect(this, &CUpgradeCenterForm::sigLocalUpgrade, m_pEngine, &CMaintainThread::slotLocalUpgrade);
    connect(this, &CUpgradeCenterForm::sigDownLoad, m_pEngine, &CMaintainThread::slotDownload);
    connect(this, &CUpgradeCenterForm::sigDelUgdWaitDev, m_pEngine, &CMaintainThread::slotDelUpgradeDev);
    connect(this, &CUpgradeCenterForm::sigCheckUpgrade, m_pEngine, &CMaintainThread::checkUpdate);
    connect(m_pEngine, &CMaintainThread::sigResult, this, &CUpgradeCenterForm::slotUpdateUpgradeResult);
    connect(m_pEngine, &CMaintainThread::sigCheckResult, this, &CUpgradeCenterForm::slotGetCheckRltSlot);
    connect(m_pEngine, &CMaintainThread::sigUpgradeFinish, this, &CUpgradeCenterForm::slotUpgradeFinish);
    connect(m_pEngine, &CMaintainThread::sigCheckDwdFinish, this, &CUpgradeCenterForm::slotCheckDwdFinish);
    connect(m_pEngine, &CMaintainThread::sigCheckDwdProg, this, &CUpgradeCenterForm::slotCheckDwdProg);
    connect(m_pEngine, &CMaintainThread::sigCheckDwdLeftOut, this, &CUpgradeCenterForm::slotCheckDwdLeftOut);
    // Emitted after the engine's signals are connected, so whatever it reports in response already
    // finds its slots.
    emit sigQueryUpgradeSvc();

    connect(m_pCustomForm, &CCustomUgdForm::sigDeviceUpgrade, this, &CUpgradeCenterForm::slotDeviveUpgrade);
    connect(m_pCustomForm, &CCustomUgdForm::sigBatchLoginDev, this, &CUpgradeCenterForm::slotBatchLoginDev);
    connect(m_pCustomForm, &CCustomUgdForm::sigUpParamChanged, this, &CUpgradeCenterForm::slotUpParamChanged);
    // The slot fills the parameters through the reference it is given, so it has to run inside the
    // emit; with a queued call the page would go on reading values not yet filled in.
    connect(m_pCustomForm, &CCustomUgdForm::sigGetUpParam, this, &CUpgradeCenterForm::slotGetUpParam,
            Qt::DirectConnection);
    connect(m_pCustomForm, &CCustomUgdForm::sigUpdateDevChnList, this, &CUpgradeCenterForm::sigUpdateDevChnList);
    connect(this, &CUpgradeCenterForm::sigCheckFinished, m_pCustomForm, &CCustomUgdForm::slotCheckFinished);
    connect(this, &CUpgradeCenterForm::sigWaitingProgress, m_pCustomForm, &CCustomUgdForm::sigWaitingProgress);
    connect(this, &CUpgradeCenterForm::sigGetUgdCheckInfoFinish, m_pCustomForm,
            &CCustomUgdForm::sigGetUgdCheckInfoFinish);
    if (m_pSolutionForm) {
        connect(m_pSolutionForm, &CUgdSolutionPage::sigBatchUpgradeDev, this, &CUpgradeCenterForm::slotBatchUpgradeDev);
        connect(m_pSolutionForm, &CUgdSolutionPage::sigSyncDevStatusToSql, this,
                &CUpgradeCenterForm::sigSyncDevStatusToSql);
        connect(m_pSolutionForm, &CUgdSolutionPage::sigUpdateDevChnList, this,
                &CUpgradeCenterForm::sigUpdateDevChnList);
    }
    connect(m_pScheduleTimer, &QTimer::timeout, this, &CUpgradeCenterForm::slotOrderUpgradeTimer);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &CUpgradeCenterForm::slotRefreshUpgradeStatus);
    connect(m_pProgressTimer, &QTimer::timeout, this, &CUpgradeCenterForm::slotRefreshWaitProcess);
    connect(this, &CUpgradeCenterForm::sigDevChnUpdate, this, &CUpgradeCenterForm::slotDevChnUpdate);
}

CUpgradeCenterForm::~CUpgradeCenterForm()
{
    m_pScheduleTimer->stop();
    m_pRefreshTimer->stop();
    m_pProgressTimer->stop();
    // The engine's thread ends first, so that no queued result reaches a center being destroyed; the
    // engine then stops its own workers.
    m_pEngineThread->quit();
    m_pEngineThread->wait();
    // Deleted only after wait has returned, when no slot of the engine can still be running on
    // that thread. The logout worker below follows the same order: quit, wait, delete the worker,
    // delete the thread.
    delete m_pEngine;
    delete m_pEngineThread;
    m_pLogoutThread->quit();
    m_pLogoutThread->wait();
    delete m_pLogoutWorker;
    delete m_pLogoutThread;
}

QWidget *CUpgradeCenterForm::getUpgradeWgt(int type) const
{
    if (type == 1)
        return m_pSolutionForm;
    if (type == 2)
        return m_pCustomForm;
    return nullptr;
}

// Wraps each bean and passes the map to the overload for shared beans, which does the work.
void CUpgradeCenterForm::setDevMap(const QMap<qint64, CUIDeviceBean> &devices)
{
    QMap<qint64, CSharedBean> held;
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        held.insert(it.key(), it.value());
    setDevMap(held);
}

void CUpgradeCenterForm::setDevMap(const QMap<qint64, CSharedBean> &devices)
{
    m_mapDevices = devices;
    // The flag is cleared before the check, so the check runs once per project switch. An empty
    // map leaves it set, and the check then waits for the first map that has devices. It runs
    // before the lists are built below, so the pages get the settled statuses.
    if (m_bSettleStatuses && !m_mapDevices.isEmpty()) {
        m_bSettleStatuses = false;
        settleStaleStatuses();
    }
    QList<CUIDeviceBean> list = toBeanList(m_mapDevices.values());
    if (m_pSolutionForm)
        m_pSolutionForm->setDevList(list);
    m_pCustomForm->setDevList(list);
}

int CUpgradeCenterForm::updateSolutionInfo(int type)
{
    if (type == 1 && m_pSolutionForm)
        return m_pSolutionForm->updateSolutionInfo();
    return 0;
}

void CUpgradeCenterForm::switchProject(qint64 id, const QString &name)
{
    // On the first call no project is being left, so there is no work of one to cancel.
    if (!m_strProjectName.isEmpty()) {
        // Only a schedule that exists is cancelled: the user's time-window setting otherwise stays.
        if (m_pScheduleTimer->isActive() || !m_lstScheduled.isEmpty())
            cancelScheduledTask();
        cancelWaitingUpgrades();
        cancelWaitingDownloads();
    }
    // Makes the next setDevMap with devices, the one of the project now opened, look for statuses
    // that no work stands behind.
    m_bSettleStatuses = true;
    // The name keys the project's solution settings, so the default project's is never translated.
    m_strProjectName = id == 1 ? QStringLiteral("Default Project") : name;
    if (m_pSolutionForm)
        m_pSolutionForm->setProjectName(m_strProjectName);
}

// ---- Requests ---------------------------------------------------------------------------------------

QList<CUIDeviceBean> CUpgradeCenterForm::dropWithoutPackage(QList<CUIDeviceBean> &devices, int keepCode)
{
    // A device is refused when three things meet: its event code is not keepCode, its local
    // package path is empty, and its scope includes the device itself. A device upgraded only for
    // its channels passes with an empty path, as channel packages have paths of their own. The
    // refused beans are changed in the caller's list too, since it comes by reference.
    QList<CUIDeviceBean> kept;
    for (CUIDeviceBean &device : devices) {
        if (device.m_nEventType != keepCode && device.m_strUpgradePath.isEmpty() && scopeHasDevice(device)) {
            device.m_lUpgradeStatus = OPERATE_UPGRADE_PATH_EMPTY;
            device.m_nUpgradeResult = OPERATE_UPGRADE_PATH_EMPTY;
            // Shown like any result, so the device's row tells why it did not start.
            m_lstPendingResults.append(device);
            if (!m_pRefreshTimer->isActive())
                m_pRefreshTimer->start();
            continue;
        }
        kept.append(device);
    }
    return kept;
}

// The start of the window counts as inside and its end as outside. With a window from 02:00 to
// 04:00, a request at 01:30 is scheduled, one at 02:00 starts at once, and one at 04:00 only shows
// the tip.
void CUpgradeCenterForm::slotDeviveUpgrade(QList<CUIDeviceBean> &oDevList)
{
    const QList<CUIDeviceBean> work = dropWithoutPackage(oDevList, loginEventCode(ELoginEvent::UpgradeCheck));
    const QDateTime now = CMaintainThread::now();
    if (windowOn() && now < m_oParam.oStartTime) {
        scheduleTask(work);
        return;
    }
    // Has to come before startUpgradeTasks: it emits the ended hint, which would otherwise replace
    // the upgrading hint just as the work begins.
    setUpgradeTaskEnable(QString(), false);
    if (windowOn() && now >= m_oParam.oEndTime) {
        if (!work.isEmpty())
            TipInfo::instance()->showTip(TipInfo::TIP_WARNING,
                                         tr("The upgrade time window has ended. No upgrade was started."));
        return;
    }
    startUpgradeTasks(work, false);
}

void CUpgradeCenterForm::scheduleTask(const QList<CUIDeviceBean> &devices)
{
    // The task file is read at the next start by rules of its own: what it would refuse or change is
    // refused now, while the user is there to correct it, not dropped after a restart.
    const QStringList unkept = CUpgradeTaskFile::valuesItCannotKeep(devices);
    // Leaving here changes nothing in this method's state: a task scheduled earlier keeps its
    // devices, its timer and its file. One value that cannot be kept refuses the whole new task,
    // not just its device.
    if (!unkept.isEmpty()) {
        LOG_ERROR(QStringLiteral("upgrade task not scheduled, values the task file cannot keep: %1")
                      .arg(unkept.join(QStringLiteral("; "))));
        // Keeps the message box readable while the log above gets the full list: 13 values show as
        // ten lines and "... and 3 more".
        constexpr int kShownValues = 10;
        QStringList shown = unkept.mid(0, kShownValues);
        if (unkept.size() > kShownValues)
            shown << tr("... and %1 more").arg(unkept.size() - kShownValues);
        CMsgDlg box(tr("Message"),
                    tr("The upgrade task was not scheduled: the task file cannot keep these values, and their "
                       "devices would be dropped at the next start. Correct them and try again.\n%1")
                        .arg(shown.join(QLatin1Char('\n'))),
                    CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    // A device scheduled again keeps the status it had before it first waited; the devices of the task
    // replaced that this one leaves out go back to theirs at once.
    QList<CUIDeviceBean> scheduled = devices;
    QList<CUIDeviceBean> left = m_lstScheduled;
    // Takes each device found again out of the old list, so what remains there was left out of the
    // new task. With A and B scheduled before and B and C now, B gets back its stored status, C
    // keeps its own, and A is released.
    for (CUIDeviceBean &device : scheduled) {
        const QString key = upgradeIdentityKey(device);
        const auto before = std::find_if(left.begin(), left.end(),
                                         [&key](const CUIDeviceBean &old) { return upgradeIdentityKey(old) == key; });
        if (before == left.end())
            continue;
        device.m_lUpgradeStatus = before->m_lUpgradeStatus;
        device.m_nUpgradeResult = before->m_nUpgradeResult;
        device.m_lProgress = before->m_lProgress;
        left.erase(before);
    }
    releaseScheduled(left);
    // The list is replaced before setUpgradeTaskEnable runs, because that call saves
    // m_lstScheduled to the task file and would otherwise write the old task.
    m_lstScheduled = scheduled;
    armScheduleTimer();
    setUpgradeTaskEnable(m_oParam.oStartTime.toString(CUpgParamCfg::kTimeFormat), true);
    LOG_INFO(QStringLiteral("order upgrade device and channel count:[%1]").arg(m_lstScheduled.size()));
    // The rows say that they wait for the window, until the engine reports their upgrade.
    reportScheduled(OPERATE_UPGRADE_WAITING);
}

// Gives rows back the status they had before they waited. A status that is negative or busy
// describes no state a resting device can return to, so it becomes dropped instead. The loop works
// on copies and leaves the list alone, even when it is m_lstScheduled itself; callers clear that
// one where needed.
void CUpgradeCenterForm::releaseScheduled(const QList<CUIDeviceBean> &devices)
{
    for (CUIDeviceBean device : devices) {
        if (device.m_lUpgradeStatus < 0 || isUpgradeBusyStatus(device.m_lUpgradeStatus))
            markDropped(device);
        queueResult(device);
    }
}

void CUpgradeCenterForm::settleStaleStatuses()
{
    // After the start or a project switch nothing of the project waits for the engine but the scheduled
    // task: a waiting status the project kept has no work behind it, nor has a running one while the
    // engine has nothing to do.
    QSet<QString> scheduled;
    for (const CUIDeviceBean &device : qAsConst(m_lstScheduled))
        scheduled.insert(upgradeIdentityKey(device));
    const bool engineIdle = !m_pEngine->hasUpgradeWork();
    // A waiting status is dropped even while the engine works, a running one only when the engine
    // is idle, and a device of the scheduled task keeps either. The change is made in the held
    // bean and also queued, so the store and the rows learn of it at the next refresh.
    for (CSharedBean &held : m_mapDevices) {
        const qint64 status = held->m_lUpgradeStatus;
        if (!isUpgradeBusyStatus(status) || scheduled.contains(upgradeIdentityKey(held)))
            continue;
        const bool waiting = status == OPERATE_UPGRADE_WAITING || status == OPERATE_DOWNLOAD_WAITING;
        if (!waiting && !engineIdle)
            continue;
        LOG_INFO(
            QStringLiteral("%1: upgrade status %2 without work behind it, dropped").arg(held->m_strIP).arg(status));
        CUIDeviceBean &device = held.edit();
        markDropped(device);
        queueResult(device);
    }
}

// Sends altered copies, so the entries of m_lstScheduled keep the status from before the wait,
// which releaseScheduled needs to put the rows back.
void CUpgradeCenterForm::reportScheduled(qint64 status)
{
    for (CUIDeviceBean device : qAsConst(m_lstScheduled)) {
        device.m_lUpgradeStatus = status;
        device.m_lProgress = 0;
        slotUpdateUpgradeResult(device);
    }
}

// The event code of the first device decides for the whole list, so a list must hold one kind of
// request. The list comes by value because the signals take their beans by non-const reference,
// and the caller's own list stays as it was.
void CUpgradeCenterForm::startUpgradeTasks(QList<CUIDeviceBean> devices, bool tellSolutionPage)
{
    if (devices.isEmpty())
        return;
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start();
    emit sigUgdParamChanged(kHintUpgrading, QString());
    switch (devices.first().m_nEventType) {
    case loginEventCode(ELoginEvent::SolutionUpgrade):
        // Asked for only by startScheduledTasks.
        if (tellSolutionPage && m_pSolutionForm)
            m_pSolutionForm->addUpgradeDevList(devices);
        for (CUIDeviceBean &device : devices)
            emit sigDownLoad(device);
        break;
    case loginEventCode(ELoginEvent::UpgradeCheck):
        // A device upgraded by itself is checked first; channel upgrades carry their package addresses.
        if (getUpgradeScope(devices.first()) == kUpgradeScopeDevice) {
            // Downloads nothing yet: it fills m_lstCheck and asks for the logins. Once the last
            // answer is in, finishVersionCheck sends the downloads, and only for devices with a
            // new version.
            slotBatchLoginDev(devices);
        } else {
            for (CUIDeviceBean &device : devices)
                emit sigDownLoad(device);
        }
        break;
    case loginEventCode(ELoginEvent::LocalUpgrade):
        emit sigLocalUpgrade(devices);
        break;
    default:
        break;
    }
}

void CUpgradeCenterForm::slotBatchLoginDev(QList<CUIDeviceBean> &oDevList)
{
    if (oDevList.isEmpty()) {
        LOG_ERROR(QStringLiteral("slotBatchLoginDev DevList is Empty."));
        return;
    }
    switch (oDevList.first().m_nEventType) {
    case loginEventCode(ELoginEvent::UpgradeCheck):
    case loginEventCode(ELoginEvent::UpgradeCheckBatch):
    case loginEventCode(ELoginEvent::UpgradeCheckCustom): {
        // The lock covers just the two members and is released before the signal, so that a slot
        // run directly by the signal can take it again. The upgrade check info request below
        // leaves a check in progress untouched.
        QWriteLocker locker(&m_oCheckLock);
        // List and set describe one check and change together. A key left over from the last check
        // would make the device's new answer be ignored and would still count toward the total.
        m_setAnswered.clear();
        m_lstCheck = oDevList;
    }
        emit sigBatchLoginDev(oDevList);
        break;
    case loginEventCode(ELoginEvent::UpgradeCheckInfo):
        emit sigBatchLoginDev(oDevList);
        break;
    default:
        break;
    }
}

// ---- Version checks -----------------------------------------------------------------------------------

void CUpgradeCenterForm::slotGetCheckRltSlot(CUIDeviceBean &oBean)
{
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start();
    if (!m_pProgressTimer->isActive())
        m_pProgressTimer->start();
    const QString key = upgradeIdentityKey(oBean);
    bool matched = false;
    bool complete = false;
    CUIDeviceBean updated;
    {
        QWriteLocker locker(&m_oCheckLock);
        // Each device counts once: a late second answer for it (after its time-out, say) neither
        // changes its row nor brings the end of the check closer.
        for (CUIDeviceBean &device : m_lstCheck) {
            if (upgradeIdentityKey(device) != key || m_setAnswered.contains(key))
                continue;
            device.m_nLoginState = oBean.m_nLoginState;
            setUpgradeScope(device, getUpgradeScope(oBean));
            device.m_bHasNewVersion = oBean.m_bHasNewVersion;
            // An answer ends in one of three ways: the service could not be asked and its status
            // is kept, a newer version exists and its details are copied, or the device is up to
            // date. In the first case m_bHasNewVersion is still taken over, and finishVersionCheck
            // goes by that flag rather than by the status.
            if (oBean.m_lUpgradeStatus == OPERATE_CLOUD_EXCEPTION ||
                oBean.m_lUpgradeStatus == CMaintainThread::kStatusServiceNotConfigured) {
                device.m_lUpgradeStatus = oBean.m_lUpgradeStatus;
            } else if (oBean.m_bHasNewVersion) {
                device.m_lUpgradeStatus = OPERATE_UPGRADEABLE;
                device.m_strNewVersion = oBean.m_strNewVersion;
                device.m_strReleaseDate = oBean.m_strReleaseDate;
                device.m_strPackageUrl = oBean.m_strPackageUrl;
                device.m_strVersionDesc = oBean.m_strVersionDesc;
                device.m_strPackageSize = oBean.m_strPackageSize;
            } else {
                device.m_lUpgradeStatus = OPERATE_ALREADY_LATEST;
            }
            device.m_nUpgradeResult = int(device.m_lUpgradeStatus);
            m_setAnswered.insert(key);
            // Copied out under the lock, so the pending list and the end of the check can use the
            // row after the lock is released.
            updated = device;
            matched = true;
            break;
        }
        // True only for the answer that fills the set, so a repeated answer cannot end the check
        // twice. With five devices the first four answers leave it false and the fifth sets it.
        complete = matched && m_setAnswered.size() == m_lstCheck.size();
    }
    if (!matched)
        return;
    m_lstPendingResults.append(updated);
    if (complete)
        finishVersionCheck(updated);
}

void CUpgradeCenterForm::finishVersionCheck(const CUIDeviceBean &result)
{
    // Sent by hand because the progress timer may not have fired since the last answer and is
    // stopped next, which could leave the bar below 100.
    emit sigWaitingProgress(100);
    m_pProgressTimer->stop();
    emit sigCheckFinished();
    m_pRefreshTimer->stop();
    // Flushes the pending results now instead of at the next tick, so the rows show the outcome
    // before a message box opens or a download starts.
    slotRefreshUpgradeStatus();

    // The code comes from the request's own row, not from the engine's answer. A batch check ends
    // here with its rows updated, a custom check goes on to download packages into a folder, and
    // an online upgrade sends its devices on to the engine.
    const int code = result.m_nEventType;
    if (code != loginEventCode(ELoginEvent::UpgradeCheckCustom) && code != loginEventCode(ELoginEvent::UpgradeCheck))
        return;
    QList<CUIDeviceBean> collected;
    {
        QReadLocker locker(&m_oCheckLock);
        for (const CUIDeviceBean &device : qAsConst(m_lstCheck)) {
            if (device.m_bHasNewVersion)
                collected.append(device);
        }
    }
    if (code == loginEventCode(ELoginEvent::UpgradeCheckCustom)) {
        startCheckDownloads(collected);
        return;
    }
    if (collected.isEmpty()) {
        // Nothing newer anywhere: the online upgrade has ended here.
        emit sigUgdParamChanged(kHintUpgradeEnded, QString());
        tellCheckOutcome();
        return;
    }
    // The timer was stopped above for the flush and is needed again for the reports of the
    // downloads.
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start();
    for (CUIDeviceBean &device : collected) {
        // A scope of 0 would name neither the device nor its channels, so the device itself is
        // taken.
        if (getUpgradeScope(device) == 0)
            setUpgradeScope(device, kUpgradeScopeDevice);
        emit sigDownLoad(device);
    }
}

void CUpgradeCenterForm::startCheckDownloads(const QList<CUIDeviceBean> &collected)
{
    if (!collected.isEmpty()) {
        const QString base = m_oParam.strOnlinePath;
        QDir().mkpath(base);
        // The time down to the second gives each check a folder of its own, unless two start
        // within the same second.
        const QString folder =
            base +
            QStringLiteral("/LocalUgdFile_%1/").arg(CMaintainThread::now().toString(QStringLiteral("yyyyMMddhhmmss")));
        QString file = folder + QStringLiteral("UpgradeFile.csv");
        if (m_pEngine->getCheckDwdPath(file, loginEventCode(ELoginEvent::UpgradeCheckCustom)))
            QDir().mkpath(folder);
    }
    // The batch is handed to the engine before the first download request goes out, so no download
    // can end before its batch is known. An empty list skips the folder above but still comes this
    // way.
    if (!m_pEngine->addCheckDwdDevices(collected, loginEventCode(ELoginEvent::UpgradeCheckCustom))) {
        // Nothing to download: the upgrade dialog's button comes back, and the user reads why.
        m_pCustomForm->endCheckDownload();
        tellCheckOutcome();
        return;
    }
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start();
    for (CUIDeviceBean device : collected) {
        if (getUpgradeScope(device) == 0)
            setUpgradeScope(device, kUpgradeScopeDevice);
        emit sigDownLoad(device);
    }
}

// The list is copied so that the lock is free while the box is open. exec runs an event loop in
// which slotGetCheckRltSlot may be called, and that needs the lock for writing.
void CUpgradeCenterForm::tellCheckOutcome()
{
    QList<CUIDeviceBean> checked;
    {
        QReadLocker locker(&m_oCheckLock);
        checked = m_lstCheck;
    }
    CMsgDlg box(tr("Message"), CUgdCheckOutcome::text(CUgdCheckOutcome::of(checked)), CMsgDlg::MsgWarning);
    box.exec();
}

void CUpgradeCenterForm::slotRefreshWaitProcess()
{
    QReadLocker locker(&m_oCheckLock);
    if (m_lstCheck.isEmpty())
        return;
    // The empty test above keeps this from dividing by zero. The division drops the fraction: 2
    // answers of 3 give 66.
    emit sigWaitingProgress(int(m_setAnswered.size() * 100 / m_lstCheck.size()));
}

// ---- Time window --------------------------------------------------------------------------------------

void CUpgradeCenterForm::armScheduleTimer()
{
    // Waits for the start in steps of at most scheduleMaxMs. The interval is an int of
    // milliseconds, and a start 30 days ahead needs 2,592,000,000, more than a 32-bit int can
    // hold, so the product is formed in 64 bits and capped before the cast. A start already past
    // gives 0, which fires at the next turn of the event loop.
    m_pScheduleTimer->stop();
    const qint64 seconds = qMax<qint64>(0, CMaintainThread::now().secsTo(m_oParam.oStartTime));
    m_pScheduleTimer->setInterval(int(qMin<qint64>(seconds * 1000, timings().scheduleMaxMs)));
    m_pScheduleTimer->start();
}

// A tick does not mean that the start has come, since the interval may have been capped; an early
// one just arms the timer again. If the tick comes only after the end, for example because the
// computer slept through the window, the task is cancelled and not started late.
void CUpgradeCenterForm::slotOrderUpgradeTimer()
{
    m_pScheduleTimer->stop();
    const QDateTime now = CMaintainThread::now();
    if (now < m_oParam.oStartTime)
        armScheduleTimer();
    else if (now < m_oParam.oEndTime)
        startScheduledTasks();
    else
        cancelScheduledTask();
}

void CUpgradeCenterForm::startScheduledTasks()
{
    m_pScheduleTimer->stop();
    setUpgradeTaskEnable(QString(), false);
    // Copied and cleared before the start, because from here on the devices are the engine's.
    // Devices still listed would count as scheduled in slotGetUpgradeStatus and be released again
    // by slotUpgradeFinish.
    const QList<CUIDeviceBean> devices = m_lstScheduled;
    m_lstScheduled.clear();
    startUpgradeTasks(devices, true);
}

// Applies new settings to work already accepted: an open window starts the scheduled devices, a
// past one releases their rows, and one still ahead takes back what waits in the engine. A time
// exactly equal to the start goes to the last of these, where the timer is armed with 0 and fires
// at once.
void CUpgradeCenterForm::slotUpParamChanged(CUpgParamCfg oParam)
{
    m_oParam = oParam;
    const QDateTime now = CMaintainThread::now();
    if (oParam.bTimeEnable) {
        if (oParam.oStartTime < now && now < oParam.oEndTime) {
            if (!m_lstScheduled.isEmpty())
                startScheduledTasks();
        } else if (oParam.oStartTime < now) {
            // The window is over: the task stays listed but nothing starts it by itself any more, so
            // its rows no longer say that they wait.
            m_pScheduleTimer->stop();
            releaseScheduled(m_lstScheduled);
        } else {
            // The window lies ahead: what waits in the engine waits for the window instead.
            m_pEngine->takeWaitingDevices(m_lstScheduled);
            if (!m_lstScheduled.isEmpty()) {
                oParam.bTaskEnable = true;
                armScheduleTimer();
                setUpgradeTaskEnable(oParam.oStartTime.toString(CUpgParamCfg::kTimeFormat), true);
            }
        }
    } else if (oParam.bTaskEnable) {
        // The window was switched off while a task stands. With the schedule timer active this
        // cancels without asking; otherwise the user is asked first, if the refresh timer runs.
        slotCancelUgdTask();
    } else if (!m_lstScheduled.isEmpty()) {
        // No window holds the devices back any longer, so they start now.
        startScheduledTasks();
    }
    // The branches above may have switched the task on or off, or failed to save its file. The
    // engine gets that outcome and not the flag the caller passed in.
    oParam.bTaskEnable = m_oParam.bTaskEnable;
    m_pEngine->slotMaxUpThreadChanged(oParam);
}

// Keeps the stored setting, the flag in m_oParam, the task file and the title hint in step. To
// switch on, m_lstScheduled must already hold the task, as it is what gets saved.
void CUpgradeCenterForm::setUpgradeTaskEnable(const QString &strText, bool bEnable)
{
    setCfgValue(QStringLiteral("UpgradeTaskEnable"), bEnable);
    m_oParam.bTaskEnable = bEnable;
    if (!bEnable) {
        // The file holds the devices' scrambled passwords: it goes once its task started or ended.
        QFile::remove(CUpgradeTaskFile::defaultPath());
        emit sigUgdParamChanged(kHintUpgradeEnded, QString());
        return;
    }
    // Stays up even when saving fails below: the timer and the list are untouched by that, so the
    // task still runs if the program stays open.
    emit sigUgdParamChanged(kHintScheduled, strText);
    if (!saveUpgradeTask(CUpgradeTaskFile::defaultPath())) {
        // Without its file the task cannot come back after a restart, so no restart looks for it.
        setCfgValue(QStringLiteral("UpgradeTaskEnable"), false);
        m_oParam.bTaskEnable = false;
        TipInfo::instance()->showTip(TipInfo::TIP_WARNING,
                                     tr("The upgrade task could not be saved. It will not be kept after a restart."));
    }
}

// ---- Cancel -------------------------------------------------------------------------------------------

bool CUpgradeCenterForm::confirmCancel()
{
    CMsgDlg box(tr("Message"),
                tr("This will only cancel the task(s) waiting in the queue. The ongoing task(s) will not be "
                   "cancelled. Continue?"),
                CMsgDlg::MsgQuery, this);
    box.setBtnText(tr("OK"), tr("Cancel"));
    // Anything but 1 leaves the queue as it is.
    return box.exec() == 1;
}

void CUpgradeCenterForm::slotCancelUgdTask()
{
    if (m_pScheduleTimer->isActive()) {
        cancelScheduledTask();
        return;
    }
    // The refresh timer serves as the sign of work in hand, as requests and results start it.
    // While it rests, the request is ignored without a question.
    if (!m_pRefreshTimer->isActive())
        return;
    if (confirmCancel())
        cancelWaitingUpgrades();
}

void CUpgradeCenterForm::slotCancelDwnTask()
{
    if (!m_pRefreshTimer->isActive())
        return;
    if (confirmCancel())
        cancelWaitingDownloads();
}

// Ends the task together with its time window, in the stored settings as well as in m_oParam. The
// rows are released before the list is cleared, since the list holds the statuses they go back to,
// and m_oParam is fully updated before the engine gets it.
void CUpgradeCenterForm::cancelScheduledTask()
{
    setCfgValue(QStringLiteral("UpgradeTimeEnable"), false);
    releaseScheduled(m_lstScheduled);
    m_lstScheduled.clear();
    m_pScheduleTimer->stop();
    setUpgradeTaskEnable(QString(), false);
    m_oParam.bTimeEnable = false;
    // The engine drops waiting devices at the end of a window it still believes in.
    m_pEngine->slotMaxUpThreadChanged(m_oParam);
    if (m_pSolutionForm)
        m_pSolutionForm->cancelWaitingUpgrade(m_lstSolutionBatch);
    m_lstSolutionBatch.clear();
}

void CUpgradeCenterForm::cancelWaitingUpgrades()
{
    emit sigUgdParamChanged(kHintUpgradeEnded, QString());
    QList<CUIDeviceBean> dropped;
    m_pEngine->takeWaitingDevices(dropped);
    // The engine reports nothing for devices taken from its queue: their end is told here.
    for (CUIDeviceBean &device : dropped) {
        markDropped(device);
        queueResult(device);
    }
    // By now the batch holds the results of the last refresh, as slotRefreshUpgradeStatus
    // overwrites its entries, so the page receives more than the devices as first requested.
    if (m_pSolutionForm)
        m_pSolutionForm->cancelWaitingUpgrade(m_lstSolutionBatch);
    m_lstSolutionBatch.clear();
}

void CUpgradeCenterForm::cancelWaitingDownloads()
{
    emit sigUgdParamChanged(kHintDownloadEnded, QString());
    // Taken before the engine clears its batches (on the queued request below).
    QList<CUIDeviceBean> solutionEntries =
        m_pEngine->takeCheckDwdDevices(loginEventCode(ELoginEvent::SolutionDownload));
    QList<CUIDeviceBean> all;
    emit sigDelUgdWaitDev(all);
    if (m_pSolutionForm)
        m_pSolutionForm->cancelWaitingDownload(solutionEntries);
}

// ---- Results ------------------------------------------------------------------------------------------

void CUpgradeCenterForm::slotUpdateUpgradeResult(CUIDeviceBean &oBean)
{
    // Engine reports and the waiting reports of scheduled devices come this way and get their
    // status copied. Callers that go straight to queueResult have set both fields themselves or
    // pass on an earlier pair unchanged.
    oBean.m_nUpgradeResult = int(oBean.m_lUpgradeStatus);
    queueResult(oBean);
}

void CUpgradeCenterForm::queueResult(const CUIDeviceBean &bean)
{
    // Started only when idle, because start on a running QTimer begins its interval anew, and a
    // steady stream of results would then keep putting off the refresh.
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start();
    m_lstPendingResults.append(bean);
}

void CUpgradeCenterForm::slotRefreshUpgradeStatus()
{
    if (m_lstPendingResults.isEmpty())
        return;
    QList<CUIDeviceBean> results = latestPerDevice(m_lstPendingResults);
    // Emptied before the pages and the store are told, so a result queued by one of them waits for
    // the next tick and is not lost.
    m_lstPendingResults.clear();
    QList<CUIDeviceBean> toStore;
    // Solution results are left out of this store update; the solution page has its own signal for
    // it, which the constructor forwards to the same sigSyncDevStatusToSql.
    for (const CUIDeviceBean &bean : qAsConst(results)) {
        if (loginEventOf(bean.m_nEventType) != ELoginEvent::SolutionUpgrade &&
            loginEventOf(bean.m_nEventType) != ELoginEvent::SolutionDownload)
            toStore.append(bean);
    }
    if (!toStore.isEmpty())
        emit sigSyncDevStatusToSql(toStore);
    m_pCustomForm->updateDevStatus(results);
    if (m_pSolutionForm)
        m_pSolutionForm->updateDevStatus(results);
    // Finds a batch entry by device id without a search for each result. Requests are appended to
    // the batch, so a device can be in it twice; the later index replaces the earlier one, and the
    // newest entry gets the result.
    QHash<qint64, int> batchAt;
    for (int i = 0; i < m_lstSolutionBatch.size(); ++i)
        batchAt.insert(m_lstSolutionBatch.at(i).m_lDevId, i);
    for (const CUIDeviceBean &bean : qAsConst(results)) {
        const auto it = batchAt.constFind(bean.m_lDevId);
        if (it != batchAt.constEnd())
            m_lstSolutionBatch[it.value()] = bean;
        // The result joins the device as the window gave it: an address or a name changed since the
        // upgrade was queued stays the device's current one.
        const auto device = m_mapDevices.find(bean.m_lDevId);
        if (device != m_mapDevices.end()) {
            // Starts from the result and takes the current record over it: a device renamed from A
            // to B during its upgrade ends with the name B and the status of the result.
            CUIDeviceBean merged = bean;
            takeDeviceRecord(merged, device.value());
            device.value() = merged;
        }
    }
}

void CUpgradeCenterForm::slotUpgradeFinish()
{
    // Passed true here at the end and false in slotBatchUpgradeDev at the start of a batch, so
    // true does not mean that an upgrade is running. setDownloading is called in the same way.
    if (m_pSolutionForm)
        m_pSolutionForm->setUpgrading(true);
    // A task scheduled for later stays scheduled, and the title bar says so again.
    if (m_pScheduleTimer->isActive()) {
        emit sigUgdParamChanged(kHintScheduled, m_oParam.oStartTime.toString(CUpgParamCfg::kTimeFormat));
        return;
    }
    // Reached with devices still listed when their window was over before they started:
    // slotUpParamChanged stops the timer then but keeps the list.
    releaseScheduled(m_lstScheduled);
    m_lstScheduled.clear();
    emit sigUgdParamChanged(kHintUpgradeEnded, QString());
}

void CUpgradeCenterForm::slotGetUpParam(CUpgParamCfg &oParam)
{
    oParam = m_oParam;
}

void CUpgradeCenterForm::slotGetUpgradeStatus(bool &bRunning)
{
    // Adds to the value it is given, so a true set earlier by someone else is not lost. Scheduled
    // devices count as running although nothing has started yet.
    bRunning = bRunning || m_pEngine->hasUpgradeWork() || !m_lstScheduled.isEmpty();
}

// Writes the start time only when a task waits and the engine is idle. Otherwise the text stays as
// the caller passed it, so the caller can tell the cases apart by starting with an empty one.
void CUpgradeCenterForm::slotGetScheduledUpgrade(QString &start)
{
    // A task runs only while the program is open at its time: quitting says so.
    if (!m_lstScheduled.isEmpty() && !m_pEngine->hasUpgradeWork())
        start = m_oParam.oStartTime.toString(CUpgParamCfg::kTimeFormat);
}

// ---- Downloads ----------------------------------------------------------------------------------------

void CUpgradeCenterForm::slotBatchUpgradeDev(QList<CUIDeviceBean> &oDevList, int nType)
{
    if (oDevList.isEmpty())
        return;
    // Two codes steer this method: nType sets the page's state and the batch, while the event code
    // of the first device below decides what is done with the list.
    if (nType == loginEventCode(ELoginEvent::SolutionDownload)) {
        if (m_pSolutionForm)
            m_pSolutionForm->setDownloading(false);
        LOG_INFO(QStringLiteral("slotBatchLoginSolution:create download task,list size: %1").arg(oDevList.size()));
    } else if (nType == loginEventCode(ELoginEvent::SolutionUpgrade)) {
        if (m_pSolutionForm)
            m_pSolutionForm->setUpgrading(false);
        m_lstSolutionBatch += oDevList;
        LOG_INFO(
            QStringLiteral("slotBatchLoginSolution:create upgrade task,list size: %1").arg(m_lstSolutionBatch.size()));
    }
    m_pCustomForm->updateDevStatus(oDevList);

    QList<CUIDeviceBean> toFetch = oDevList;
    const int code = oDevList.first().m_nEventType;
    if (code == loginEventCode(ELoginEvent::SolutionUpgrade)) {
        // The batch's own code is the one to keep, so its devices pass without a local package
        // path; only a device with another code could be refused here.
        toFetch = dropWithoutPackage(oDevList, loginEventCode(ELoginEvent::SolutionUpgrade));
        const QDateTime now = CMaintainThread::now();
        if (windowOn() && now < m_oParam.oStartTime) {
            scheduleTask(toFetch);
            return;
        }
        setUpgradeTaskEnable(QString(), false);
        if (toFetch.isEmpty())
            return;
        if (windowOn() && now >= m_oParam.oEndTime) {
            TipInfo::instance()->showTip(TipInfo::TIP_WARNING,
                                         tr("The upgrade time window has ended. No upgrade was started."));
            return;
        }
        if (!m_pRefreshTimer->isActive())
            m_pRefreshTimer->start();
        emit sigUgdParamChanged(kHintUpgrading, QString());
    } else if (code == loginEventCode(ELoginEvent::SolutionDownload)) {
        QSettings settings(cfgFilePath(), QSettings::IniFormat);
        // The project name is part of the settings key, so the name given in switchProject decides
        // which solution is found.
        const QString caseName =
            settings.value(QStringLiteral("SolutionCase_%1/SolutionCaseName").arg(m_strProjectName)).toString();
        // The solution's name is outside text: it names a folder only in its safe form.
        const QString folder =
            m_oParam.strOnlinePath + QLatin1Char('/') + safeFileNamePart(caseName) + QLatin1Char('/');
        QString file = folder + QStringLiteral("UpgradeFile.csv");
        if (m_pEngine->getCheckDwdPath(file, loginEventCode(ELoginEvent::SolutionDownload)))
            QDir().mkpath(folder);
        m_pEngine->addCheckDwdDevices(oDevList, loginEventCode(ELoginEvent::SolutionDownload));
        if (!m_pRefreshTimer->isActive())
            m_pRefreshTimer->start();
    }
    // A download without a scope is set to the device itself, while an upgrade keeps the scope it
    // came with. Devices without a new version stay in the lists above but are not sent to the
    // engine.
    for (CUIDeviceBean &device : toFetch) {
        if (loginEventOf(device.m_nEventType) == ELoginEvent::SolutionDownload && getUpgradeScope(device) == 0)
            setUpgradeScope(device, kUpgradeScopeDevice);
        if (device.m_bHasNewVersion)
            emit sigDownLoad(device);
    }
}

void CUpgradeCenterForm::slotCheckDwdFinish(QString strPath, QList<CUIDeviceBean> &oDevList, int nType)
{
    switch (nType) {
    case loginEventCode(ELoginEvent::UpgradeCheckCustom):
        m_pCustomForm->showDownloadFinished(strPath);
        break;
    case loginEventCode(ELoginEvent::UpgradeBatchesDone):
        // The delay leaves the last "done/total" text on view for a moment. With this object as
        // the context, the call is dropped if the center is destroyed first.
        QTimer::singleShot(timings().downloadHintMs, this,
                           [this] { emit sigUgdParamChanged(kHintDownloadEnded, QString()); });
        break;
    case loginEventCode(ELoginEvent::SolutionDownload):
        if (m_pSolutionForm)
            m_pSolutionForm->setDownloading(true);
        // Kept even when no result is shown: the result appears only for a visible page and a list
        // with entries.
        m_strSolutionDownloadPath = strPath;
        if (!oDevList.isEmpty() && m_pSolutionForm && m_pSolutionForm->isVisible())
            m_pSolutionForm->showDownloadResult(m_strSolutionDownloadPath, oDevList);
        break;
    default:
        break;
    }
}

void CUpgradeCenterForm::slotCheckDwdProg(int nDone, int nTotal)
{
    emit sigUgdParamChanged(kHintDownloading, QStringLiteral("%1/%2").arg(nDone).arg(nTotal));
}

void CUpgradeCenterForm::slotCheckDwdLeftOut(QString strPath, QStringList lstLeftOut)
{
    CMsgDlg box(tr("Message"),
                tr("These devices were left out of the package list %1, which cannot keep their values as they "
                   "are:\n%2")
                    .arg(QDir::toNativeSeparators(strPath), CUpgradeDeviceFile::shownList(lstLeftOut)),
                CMsgDlg::MsgWarning, this);
    box.exec();
}

// ---- Channel lists ------------------------------------------------------------------------------------

void CUpgradeCenterForm::slotUpdateDevChannelFinished(QMap<QStringList, QList<CUIDeviceBean>> &channels)
{
    // Goes through a signal instead of a direct call: if this runs on another thread, the
    // automatic connection queues slotDevChnUpdate to the center's own thread, with a copy of the
    // map.
    emit sigDevChnUpdate(channels);
}

void CUpgradeCenterForm::slotDevChnUpdate(QMap<QStringList, QList<CUIDeviceBean>> channels)
{
    for (QList<CUIDeviceBean> &rows : channels) {
        for (CUIDeviceBean &row : rows) {
            // An id of -1 marks a row without one. The counter is not reset here, so ids given to
            // one list do not come back in the next: from 7, two such rows get 7 and 8, and the
            // next list goes on at 9.
            if (row.m_lDevId == -1)
                row.m_lDevId = m_nNextChannelDevId++;
        }
    }
    m_mapChannels = channels;
    // The list goes to one page only: to the custom page while its channel dialog is open,
    // otherwise to the solution page if there is one.
    if (m_pCustomForm->isChannelDlgVisible())
        m_pCustomForm->setChannelList(channels);
    else if (m_pSolutionForm)
        m_pSolutionForm->slotDevChnUpdate(channels);
}

// ---- Task file ----------------------------------------------------------------------------------------

bool CUpgradeCenterForm::saveUpgradeTask(const QString &path)
{
    // No devices means nothing to write, which counts as success; a false here would make
    // setUpgradeTaskEnable report a failed save.
    if (m_lstScheduled.isEmpty())
        return true;
    return CUpgradeTaskFile::save(path, m_lstScheduled);
}

// Needs the settings in m_oParam and the project's devices from setDevMap first. Without the
// devices no entry finds its match, and each is scheduled just as the file describes it.
void CUpgradeCenterForm::loadUpgradeTask()
{
    if (!m_oParam.bTaskEnable)
        return;
    const CUpgradeTaskFile::Contents task = CUpgradeTaskFile::load(CUpgradeTaskFile::defaultPath());
    if (!task.readable) {
        // Nothing of a task that cannot be read is sent; the user learns why it is gone.
        setUpgradeTaskEnable(QString(), false);
        TipInfo::instance()->showTip(TipInfo::TIP_WARNING,
                                     tr("The scheduled upgrade task could not be read and was dropped.") +
                                         QLatin1Char('\n') + CCsvReader::refusedRowsText(task.refused));
        return;
    }
    // Refused rows cost only their own devices; the rest of the task goes on.
    if (!task.refused.isEmpty())
        TipInfo::instance()->showTip(TipInfo::TIP_WARNING,
                                     tr("Devices of the scheduled upgrade task could not be read and were dropped:") +
                                         QLatin1Char('\n') + CCsvReader::refusedRowsText(task.refused));
    const int code = task.code;
    const QList<CUIDeviceBean> &devices = task.devices;
    // The first device of the project at each address and port, in ascending device id.
    QHash<QString, qint64> byAddress;
    for (auto it = m_mapDevices.cbegin(); it != m_mapDevices.cend(); ++it) {
        const QString key = deviceRowKey(*it.value());
        if (!byAddress.contains(key))
            byAddress.insert(key, it.key());
    }
    for (CUIDeviceBean device : devices) {
        const auto found = byAddress.constFind(deviceRowKey(device));
        if (found == byAddress.constEnd()) {
            device.m_nEventType = code;
            m_lstScheduled.append(device);
            continue;
        }
        // Starts from the project's record, so name and identity are current, and lays over it
        // what the task fixed: channels, packages, scope, and the user and password it was
        // scheduled with.
        CUIDeviceBean known = m_mapDevices.value(found.value()).bean();
        known.m_nEventType = code;
        const QVector<qint32> channels = getUpgradeChannelIds(device);
        setUpgradeChannels(known, channels);
        known.m_lstUpgradeChannels.clear();
        // Adds one empty status per channel id, so both lists have the same length and order:
        // channels 2 and 5 give two entries.
        for (int i = 0; i < channels.size(); ++i)
            known.m_lstUpgradeChannels.append(OPERATE_NO_STATUS);
        known.m_lstUpgradeFiles = device.m_lstUpgradeFiles;
        known.m_lstDownloads = device.m_lstDownloads;
        setUpgradeScope(known, getUpgradeScope(device));
        known.m_strUpgradePath = device.m_strUpgradePath;
        known.m_strUser = device.m_strUser;
        known.m_strPassword = device.m_strPassword;
        known.m_strPackageUrl = device.m_strPackageUrl;
        m_lstScheduled.append(known);
    }
    // Leaves the decision to the time window: a window open now starts the task at once, one ahead
    // arms the timer, and one already over only releases the rows.
    if (!m_lstScheduled.isEmpty())
        slotUpParamChanged(m_oParam);
    // A task armed again: its rows say that they wait for the window.
    if (m_pScheduleTimer->isActive())
        reportScheduled(OPERATE_UPGRADE_WAITING);
}
