// The device list page's adding commands: devices added by hand with the import-failure report, and
// the channel lists of recorders and management servers.

#include "devlist/basic_addCommands.h"

#include "common/common_csvWriter.h"

#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "device/dev_pwzDevLogin.h"
#include "devlist/basic_devInfoExport.h"
#include "devlist/basic_devListCache.h"
#include "devlist/basic_devListCommandHost.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_searchCommands.h"
#include "devlist/basic_sqlQueue.h"
#include "search/dev_manualAdd.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QtConcurrent>

#include <memory>

namespace {

// Answers of one pass arrive on the SDK's thread within this time after the pass was started.
constexpr int kAddProbeGraceMs = 2000;
constexpr qint64 kPwzServerType = DEV_TYPE_MANAGEMENT_SERVER;

// Device types 101 to 103 are handled as recorders, whose channels become children in the tree.
bool isNvrType(qint64 type)
{
    return type >= 101 && type <= 103;
}

// Forms one step of a channel-tree path, address and port joined by an underscore.
// getNvrChannelList() writes its paths with it and completeChannelTree() looks them up with it, so
// both depend on the same form.
QString addressKey(const CUIDeviceBean &bean)
{
    return QStringLiteral("%1_%2").arg(bean.m_strIP).arg(bean.m_nPort);
}

// The identity used by the duplicate check: the same address with another port counts as another
// device.
QPair<QString, qint32> addressPair(const CUIDeviceBean &bean)
{
    return qMakePair(bean.m_strIP, bean.m_nPort);
}

// Takes the password over as it is; exportFailureReport() scrambles it when the row is written.
stAddFailInfo addFailure(const CUIDeviceBean &bean, const QString &reason)
{
    stAddFailInfo fail;
    fail.strIP = bean.m_strIP;
    fail.nPort = bean.m_nPort;
    fail.strUser = bean.m_strUser;
    fail.strPassword = bean.m_strPassword;
    fail.strFailInfo = reason;
    return fail;
}

} // namespace

// Registers the steps that run when a manual-add or channel-list login ends. The handlers capture
// this object, so such events must not be dispatched after it is destroyed.
CDevListAddCommands::CDevListAddCommands(IDevListCommandHost &host, CDevListStore &store,
                                         CLoginEventDispatcher &dispatcher, CDevListSearchCommands &search,
                                         CPWZDevLogin *pwzLogin, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_store(store)
    , m_dispatcher(dispatcher)
    , m_search(search)
    , m_pPwzLogin(pwzLogin)
{
    using Kind = CLoginEventDispatcher::EHandlerKind;
    m_dispatcher.setHandler(ELoginEvent::ManualAdd, Kind::BatchMember,
                            [this](CUIDeviceBean &bean) { onAddLogin(bean); });
    m_dispatcher.setHandler(ELoginEvent::ChannelList, Kind::BatchMember,
                            [this](CUIDeviceBean &bean) { onChannelListLogin(bean); });
    // Management-server logins end on the client's thread; their results join the page's login events.
    if (m_pPwzLogin)
        connect(m_pPwzLogin, &CPWZDevLogin::sigPwzLoginResult, this, &CDevListAddCommands::slotUMSDevLoginResult,
                Qt::QueuedConnection);
    // Started by discoverAddedRanges() once its last range was passed on; a further start begins
    // the wait anew, so overlapping passes share one end.
    m_pAddProbeTimer = new QTimer(this);
    m_pAddProbeTimer->setSingleShot(true);
    m_pAddProbeTimer->setInterval(kAddProbeGraceMs);
    connect(m_pAddProbeTimer, &QTimer::timeout, this, &CDevListAddCommands::endAddProbe);
}

// On a timer that is already running, this starts the wait over with the new interval.
void CDevListAddCommands::setAddProbeGraceMs(int ms)
{
    m_pAddProbeTimer->setInterval(ms);
}

// True during the wait after the passes, not yet while the passes themselves are still running on
// the pool.
bool CDevListAddCommands::isAddProbeRunning() const
{
    return m_pAddProbeTimer->isActive();
}

// ---- adding by hand ----------------------------------------------------------------------------

QList<QPair<QString, QString>> CDevListAddCommands::collectAddRanges(const QList<CUIDeviceBean> &devices)
{
    // Every distinct prefix gets its range, in the order the prefixes first appear.
    QStringList prefixes;
    // The hash has no order of its own, which is why the prefixes are also kept in a list.
    QHash<QString, QPair<int, int>> bounds;
    for (const CUIDeviceBean &bean : devices) {
        const QString prefix = bean.m_strIP.section(QLatin1Char('.'), 0, 2);
        // A missing or non-numeric fourth part converts to 0 and so pulls the lower end of its
        // range down to 0.
        const int last = bean.m_strIP.section(QLatin1Char('.'), 3, 3).toInt();
        auto it = bounds.find(prefix);
        if (it == bounds.end()) {
            prefixes.append(prefix);
            // Starting from the inverted range 255 to 0 lets the first address set both ends: last
            // octets 20, 5 and 9 give 20 to 20, then 5 to 20, and 9 changes nothing.
            it = bounds.insert(prefix, qMakePair(255, 0));
        }
        it->first = qMin(it->first, last);
        it->second = qMax(it->second, last);
    }
    QList<QPair<QString, QString>> ranges;
    for (const QString &prefix : qAsConst(prefixes)) {
        const QPair<int, int> b = bounds.value(prefix);
        ranges.append(qMakePair(QStringLiteral("%1.%2").arg(prefix).arg(b.first),
                                QStringLiteral("%1.%2").arg(prefix).arg(b.second)));
    }
    return ranges;
}

// Takes an add from the click to its hand-off. An offline add lists its devices before this
// returns; an online one just starts the logins here, and onAddLogin() stores the devices when the
// last login has ended. m_bAddRunning therefore covers the dialog and the preparation, not the
// logins.
void CDevListAddCommands::slotManualBtnClicked()
{
    if (m_bAddRunning)
        return;
    m_bAddRunning = true;

    // The stored list, its indexes and the next id are read by the discovery thread: they change only
    // while discovery cannot see the page. A running search gets the page back below.
    m_search.setDiscoveryAttached(false);
    // A wait left over from an earlier offline add would otherwise end in the middle of this one
    // and detach discovery from it.
    m_pAddProbeTimer->stop();

    m_search.loadStoredDevices();
    m_oAddFailList.clear();
    m_nAddCount = 0;

    std::unique_ptr<CManualAdd> dialog(new CManualAdd(m_host.dialogParent()));
    if (dialog->exec() != QDialog::Accepted) {
        // A cancelled dialog changes nothing, so a search that is still running gets its
        // attachment back here.
        if (m_search.isSearching())
            m_search.setDiscoveryAttached(true);
        m_bAddRunning = false;
        return;
    }

    m_dispatcher.setAccepting(true);
    m_oAddRangeList.clear();
    QList<CUIDeviceBean> devices = dialog->getDevList();
    const int mode = dialog->getAddMode();
    int devCount = 0;
    int rejectedCount = 0;
    dialog->getImportCount(devCount, rejectedCount);

    // Rows the dialog refused are reported even when the file held no good row.
    if (mode == CManualAdd::ModeFile)
        m_oAddFailList.append(dialog->getFailList());
    if (!devices.isEmpty()) {
        if (mode == CManualAdd::ModeFile || mode == CManualAdd::ModeIpRange) {
            m_host.showWaitDlg(false, false);
            if (mode == CManualAdd::ModeFile)
                m_oAddRangeList = collectAddRanges(devices);
            else
                m_oAddRangeList.append(qMakePair(devices.first().m_strIP, devices.last().m_strIP));
            // The ranges above were taken from the full input; from here on, devices holds just
            // those that are not listed yet.
            devices = checkDuplicatesAndIds(devices, true);
            m_host.hideWaitDlg();
        } else {
            // In the single-address mode the range starts and ends at the same address, and mid(0,
            // 1) keeps the first device alone.
            m_oAddRangeList.append(qMakePair(devices.first().m_strIP, devices.first().m_strIP));
            devices = checkDuplicatesAndIds(devices.mid(0, 1), false);
        }
    }

    if (dialog->isAddOffline()) {
        // Discovery stays detached on this path until addOffline() has put the devices into the
        // store and attaches it itself.
        addOffline(devices, devCount + rejectedCount);
    } else {
        if (m_search.isSearching())
            m_search.setDiscoveryAttached(true);
        // A file's total includes the refused rows because they also stand in the failure list
        // that is subtracted from it: 8 accepted and 2 refused rows give 10, and with no further
        // failure the summary says 8 succeeded. The other modes count the devices left after the
        // duplicate check.
        addOnline(devices, mode == CManualAdd::ModeFile ? devCount + rejectedCount : devices.size());
    }
    m_bAddRunning = false;
}

// Sorts the input into three cases by address and port: a device already shown is dropped, one
// known from the stored list keeps its stored id and projects, and an unknown one gets a new id.
// The input order is kept.
QList<CUIDeviceBean> CDevListAddCommands::checkDuplicatesAndIds(const QList<CUIDeviceBean> &devices,
                                                                bool keepResponsive)
{
    QSet<QPair<QString, qint32>> listed;
    m_store.read([&listed](const CDevListStore::DevMap &shown, const CDevListStore::DevMap &) {
        for (const CUIDeviceBean &bean : shown)
            listed.insert(addressPair(bean));
    });
    const QList<CUIDeviceBean> stored = m_store.storedList();
    const qint64 projectId = m_store.currentProjectId();
    QHash<QPair<QString, qint32>, int> storedAt;
    for (int i = 0; i < stored.size(); ++i) {
        const QPair<QString, qint32> key = addressPair(stored.at(i));
        // If the stored list holds an address and port twice, the first entry wins.
        if (!storedAt.contains(key))
            storedAt.insert(key, i);
    }

    QList<CUIDeviceBean> kept;
    for (CUIDeviceBean bean : devices) {
        const QPair<QString, qint32> key = addressPair(bean);
        if (!listed.contains(key)) {
            const auto hit = storedAt.constFind(key);
            if (hit != storedAt.constEnd()) {
                const CUIDeviceBean &storedDev = stored.at(hit.value());
                // Reusing the stored id and project set makes this another membership of the same
                // device instead of a second device under a new id.
                bean.m_lDevId = storedDev.m_lDevId;
                bean.m_setProjectIds = storedDev.m_setProjectIds;
            } else {
                bean.m_lDevId = m_store.allocateId();
            }
            // Membership in the default project is not recorded in the set; for other projects,
            // inserting an id that is already there has no effect.
            if (projectId != CDevListStore::kDefaultProjectId)
                bean.m_setProjectIds.insert(projectId);
            kept.append(bean);
        }
        // Lets the wait dialog repaint during a long import. Other slots can run here too, which
        // is why slotManualBtnClicked() guards against a second start.
        if (keepResponsive)
            QCoreApplication::processEvents();
    }
    return kept;
}

// Lists the devices first, then saves or announces them, and attaches discovery last, so that its
// answers find the rows they are meant to complete. The failure summary comes at the very end
// because its dialog blocks until it is closed.
void CDevListAddCommands::addOffline(const QList<CUIDeviceBean> &devices, int importTotal)
{
    // Set before discovery is attached again further down, so that the first answers already meet
    // this mode.
    m_store.setManualAddMode(true);
    m_host.resetBatchProgress(devices.size());
    m_host.showWaitDlg(false, false);

    const QString limitText =
        tr("The number of devices to be added cannot exceed %1").arg(CDevListStore::kProjectDevLimit);
    // Listed without a login: each row says its device is offline until the device is found.
    QList<CUIDeviceBean> offline = devices;
    for (CUIDeviceBean &bean : offline)
        bean.m_lOperateStatus = OPERATE_OFFLINE;
    QList<CUIDeviceBean> rejected;
    // The return value holds the devices that fitted under the project limit; the others come back
    // in rejected and become rows of the failure report.
    QList<CUIDeviceBean> added = m_store.putWithinLimit(offline, rejected);
    for (const CUIDeviceBean &bean : rejected)
        m_oAddFailList.append(addFailure(bean, limitText));
    const int count = m_store.size();
    m_host.hideWaitDlg();
    QList<qint64> addedIds;
    for (const CUIDeviceBean &bean : qAsConst(added))
        addedIds.append(bean.m_lDevId);
    m_host.refilter(addedIds);
    emit sigUpdateDevCount(count);
    // Listed but hidden by the filter: the count grows while the table does not, so say why.
    int hidden = 0;
    for (const CUIDeviceBean &bean : qAsConst(added))
        hidden += m_host.isDevMatchFilter(bean) ? 0 : 1;
    if (hidden > 0)
        TipInfo::instance()->showTip(TipInfo::TIP_INFO,
                                     tr("%1 added device(s) are hidden by the device type filter.").arg(hidden));
    // The default project has its change announced by signal, while any other project has the
    // added devices queued for the database.
    if (!added.isEmpty()) {
        if (m_store.isDefaultProject())
            emit sigDevChange(true);
        else
            m_host.addSqlTask(SQL_ADD, added);
    }

    // The pass completes the added devices through the discovery intake, which in this mode only
    // fills in devices already listed.
    m_search.setDiscoveryAttached(true);
    // Returns at once while the passes run on the pool, so the failure dialog below may be open
    // while answers come in.
    discoverAddedRanges(m_oAddRangeList);

    if (!m_oAddFailList.isEmpty())
        reportAddFailures(importTotal);
}

void CDevListAddCommands::discoverAddedRanges(const QList<QPair<QString, QString>> &ranges)
{
    // Fetched on the calling thread and copied into the job, so the worker never touches m_search
    // or this object.
    const CDevListSearchCommands::DiscoverFn discover = m_search.discoverFn();
    QPointer<CDevListAddCommands> commands(this);
    QtConcurrent::run([commands, ranges, discover] {
        for (const auto &range : ranges) {
            if (discover)
                discover(range.first, range.second);
        }
        // The page and its commands may be gone by now; they are looked at on the GUI thread only.
        QMetaObject::invokeMethod(
            qApp,
            [commands] {
                // A QTimer can be started only from the thread it lives in. Starting it here also
                // lets the grace period begin after the last range instead of at the click.
                if (commands)
                    commands->m_pAddProbeTimer->start();
            },
            Qt::QueuedConnection);
    });
}

void CDevListAddCommands::endAddProbe()
{
    // A search started meanwhile owns the attachment and ends it itself.
    if (!m_search.isSearching())
        m_search.setDiscoveryAttached(false);
}

// Starts the logins of an online add and returns; onAddLogin() then receives each result. addCount
// is the total for the progress and the summary, and for a file it can be larger than the number
// of devices that log in.
void CDevListAddCommands::addOnline(const QList<CUIDeviceBean> &devices, int addCount)
{
    m_store.setManualAddMode(false);
    // The batch has to be known before the logins start, because onAddLogin() takes an empty batch
    // as the end of the add.
    m_dispatcher.setBatch(devices);
    m_nAddCount = addCount;
    m_host.resetBatchProgress(addCount);
    if (devices.isEmpty()) {
        // Nothing to log in, but refused rows still get their report and summary.
        if (!m_oAddFailList.isEmpty()) {
            reportAddFailures(m_nAddCount);
            m_nAddCount = 0;
        }
        m_host.resetBatchProgress(0);
        return;
    }
    // Starts the gathering afresh, so that this add does not store devices left from an earlier
    // one.
    m_oAddedList.clear();
    m_host.showWaitDlg(false, true);
    m_dispatcher.setAccepting(true);
    QList<CUIDeviceBean> copy = devices;
    m_host.handToLogin(copy);
    if (m_store.isDefaultProject())
        emit sigDevChange(true);
}

// Handles one ended login of an online add. A device with a handle goes to m_oAddedList, one
// without goes to the failure list with its reason, and the last result of the batch stores and
// reports them all together.
void CDevListAddCommands::onAddLogin(CUIDeviceBean &bean)
{
    m_host.stepBatchProgress();
    if (bean.m_lpUserID) {
        const int held = m_store.size();
        // Gathered devices reach the store only at the end of the batch, so they are counted in
        // addition to it: with a limit of 10, 8 stored and 2 gathered devices make the next one
        // fail.
        if (held + m_oAddedList.size() >= CDevListStore::kProjectDevLimit) {
            m_oAddFailList.append(addFailure(
                bean, tr("The number of devices to be added cannot exceed %1").arg(CDevListStore::kProjectDevLimit)));
        } else {
            // finishLoginEvent logs the handle out: the kept copy must not hand it out again.
            CUIDeviceBean kept = bean;
            kept.m_lpUserID = nullptr;
            for (CUIDeviceBean &channel : kept.m_lstChannels)
                channel.m_lpUserID = nullptr;
            m_oAddedList.append(kept);
        }
    } else {
        // The device's own reason: a time-out or an unreachable address is no wrong password.
        m_oAddFailList.append(addFailure(bean, bean.m_lOperateStatus == OPERATE_LOGIN_FAILED
                                                   ? tr("Incorrect username or password")
                                                   : getOperateStatusText(bean)));
    }
    m_host.finishLoginEvent(bean);
    // Earlier results stop here; just the one that leaves the batch empty goes on to store and
    // report.
    if (!m_dispatcher.isBatchEmpty())
        return;

    for (const CUIDeviceBean &added : qAsConst(m_oAddedList))
        m_store.put(added);
    emit sigUpdateDevCount(m_store.size());
    if (!m_store.isDefaultProject() && !m_oAddedList.isEmpty())
        m_host.addSqlTask(SQL_ADD, m_oAddedList);
    m_oAddedList.clear();
    if (!m_oAddFailList.isEmpty()) {
        reportAddFailures(m_nAddCount);
        m_nAddCount = 0;
    }
}

// Writes the report, shows the summary and then empties the failure list. total has to include the
// failed rows, since the succeeded number is the difference: a total of 10 with 2 failures reads 8
// succeeded and 2 failed.
void CDevListAddCommands::reportAddFailures(int total)
{
    const bool written = exportFailureReport();
    const int failed = m_oAddFailList.size();
    CMsgDlg box(tr("Message"), tr("{%1} succeeded and {%2} failed.").arg(total - failed).arg(failed),
                CMsgDlg::MsgWarning, m_host.dialogParent());
    // The reveal button leads only to a report that exists.
    if (written) {
        box.showOpenFolderBtn();
        box.setFolderPath(m_strFailReportPath);
    }
    box.exec();
    // Cleared last, because both the report and the counts are taken from this list.
    m_oAddFailList.clear();
}

bool CDevListAddCommands::exportFailureReport()
{
    QSettings ini(cfgFilePath(), QSettings::IniFormat);
    // The configured folder comes first and the program's own folder second; with neither, no
    // report is written and the summary appears without its folder button.
    QString folder = ini.value(QStringLiteral("AbnormalFilePath/AbnormalFilePath")).toString();
    if (folder.isEmpty())
        folder = getAppDirPath();
    if (folder.isEmpty()) {
        LOG_ERROR(QStringLiteral("exportFailureReport:invalid file path"));
        return false;
    }
    // Set before the file is written, so the return value, not this path, tells whether the report
    // exists.
    m_strFailReportPath = folder + QStringLiteral("/importFailure_") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
                          QStringLiteral(".csv");

    CCsvWriter writer(CCsvWriter::Form::ForPeople);
    // The header's column order has to match the order in which the rows below are written.
    writer.ownRow({QStringLiteral("IP"), tr("Port"), tr("Username"), tr("Password"), tr("Failure information")});
    for (const stAddFailInfo &fail : qAsConst(m_oAddFailList)) {
        std::string scrambled;
        if (encryptPswd(fail.strPassword.toStdString(), scrambled) != PSWD_OK) {
            // A password the scrambler refuses is left out rather than written in the clear.
            LOG_WARN(QStringLiteral("exportFailureReport: password of %1 not written").arg(fail.strIP));
            scrambled.clear();
        }
        writer.text(fail.strIP)
            .number(fail.nPort)
            .text(fail.strUser)
            .text(QString::fromStdString(scrambled))
            .text(fail.strFailInfo)
            .endRow();
    }
    // The report holds (scrambled) passwords: owner-only.
    QString error;
    if (!writer.save(m_strFailReportPath, true, &error)) {
        LOG_ERROR(QStringLiteral("exportFailureReport: cannot write %1: %2").arg(m_strFailReportPath, error));
        return false;
    }
    return true;
}

// ---- channel lists -----------------------------------------------------------------------------

qint64 CDevListAddCommands::pwzDevId(const CUIDeviceBean &bean, const CSharedBeanList &filtered)
{
    // A device that the page already shows keeps its row's id, so the tree and the table speak of
    // the same device.
    for (const CUIDeviceBean &row : filtered) {
        if (row.m_strIP == bean.m_strIP && row.m_nPort == bean.m_nPort)
            return row.m_lDevId;
    }
    // The port fills the upper 32 bits and the address the lower 32, so two different pairs cannot
    // collide: port 8000 with an address value of 5 gives 8000 * 4294967296 + 5 = 34359738368005.
    // Going through quint32 keeps a sign from spreading into the upper half.
    return (qint64(quint32(bean.m_nPort)) << 32) + qint64(ipStrToULong(bean.m_strIP));
}

void CDevListAddCommands::loadCachedDevList()
{
    // Read on first use and kept until forgetCachedList(). An empty result is not remembered as
    // loaded, so the next call reads the file again.
    if (m_oCachedDevList.isEmpty())
        m_oCachedDevList = CDevListCache::readPjtDevList();
}

// Records a recorder's channels from one of two sources: with a handle, the channels that came
// with the login; without one, the rows of the cache file that name the recorder as their parent.
void CDevListAddCommands::getNvrChannelList(CUIDeviceBean &bean)
{
    if (bean.m_lpUserID) {
        if (!isNvrType(bean.m_lDevType))
            return;
        QStringList path = bean.m_lstParentKeys;
        path.append(addressKey(bean));
        // The channels were read with the recorder's handle, which is logged out after this step.
        QList<CUIDeviceBean> channels = bean.m_lstChannels;
        for (CUIDeviceBean &channel : channels)
            channel.m_lpUserID = nullptr;
        // Kept twice: by device id for nvrChannelMap() and by path for the tree.
        m_oNvrChannelMap[bean.m_lDevId] = channels;
        m_oChannelTreeMap[path] = channels;
        // The channels now have their own node in the tree, so the bean that onChannelListLogin()
        // copies into the top level no longer carries them.
        bean.m_lstChannels.clear();
        return;
    }
    // The cache stands in for a failed login only when channel lists were asked for; any other
    // event is just logged.
    if (bean.m_nEventType != loginEventCode(ELoginEvent::ChannelList)) {
        LOG_INFO(QStringLiteral("getNvrChannelList dev handle is invaild:devid:%1, devip:%2")
                     .arg(bean.m_lDevId)
                     .arg(bean.m_strIP));
        return;
    }
    loadCachedDevList();
    QStringList path = bean.m_lstParentKeys;
    path.append(addressKey(bean));
    QList<CUIDeviceBean> &channels = m_oNvrChannelMap[bean.m_lDevId];
    // The entry may still hold the channels of an earlier request, which would otherwise be listed
    // twice.
    channels.clear();
    const QString marker = QStringLiteral("Channel");
    for (CUIDeviceBean cached : qAsConst(m_oCachedDevList)) {
        if (cached.m_strParentIP != bean.m_strIP)
            continue;
        cached.m_lstParentKeys = path;
        // The channel number follows the marker in the cached address text: a text ending in
        // Channel12 gives 12. A row without the marker keeps the id it was cached with, and a tail
        // that is not a number gives 0.
        const int at = cached.m_strIP.indexOf(marker);
        if (at >= 0)
            cached.m_lChannelId = cached.m_strIP.mid(at + marker.size()).toLongLong();
        channels.append(cached);
    }
    for (auto it = m_oNvrChannelMap.constBegin(); it != m_oNvrChannelMap.constEnd(); ++it) {
        if (!it.value().isEmpty())
            m_oChannelTreeMap[it.value().first().m_lstParentKeys] = it.value();
    }
}

// Starts a new tree and logs in all the devices it needs. The results arrive one by one in
// onChannelListLogin(), and completeChannelTree() sends the tree once the batch is empty.
void CDevListAddCommands::slotUpdateDevChannelInfo(QList<CUIDeviceBean> &devices)
{
    m_oChannelTreeMap.clear();
    // The empty path is the root of the tree and holds the top-level devices; every other key is
    // the path of the parent whose children it lists.
    m_oChannelTreeMap.insert(QStringList(), devices);
    // Servers and other devices form one batch although they log in by different ways, so the tree
    // waits for both.
    m_dispatcher.setBatch(devices);
    m_dispatcher.setAccepting(true);
    if (devices.isEmpty()) {
        // Nothing will log in: the NVR page gets its (empty) tree at once.
        emit sigUpdateDevChannelFinished(m_oChannelTreeMap);
        return;
    }
    QList<CUIDeviceBean> servers;
    QList<CUIDeviceBean> others;
    for (const CUIDeviceBean &bean : devices)
        (bean.m_lDevType == kPwzServerType ? servers : others).append(bean);
    if (!servers.isEmpty())
        emit sigPwzLogin(servers);
    m_host.handToLogin(others);
}

// Results that belong to another page's event are dropped here; the others go through the
// dispatcher like any device login.
void CDevListAddCommands::slotUMSDevLoginResult(CUIDeviceBean &bean)
{
    if (!isOtherPageLoginEvent(bean.m_nEventType))
        m_dispatcher.post(bean);
}

// Handles one ended login of a channel-list request: gathers the device's children, from the login
// or from the cache, and refreshes its top-level entry. The last result of the batch completes the
// tree.
void CDevListAddCommands::onChannelListLogin(CUIDeviceBean &bean)
{
    const bool server = bean.m_lDevType == kPwzServerType;
    if (!bean.m_lpUserID) {
        m_host.updateDevInfo(bean);
        m_host.finishLoginEvent(bean);
        if (server) {
            loadCachedDevList();
            QMap<QString, QList<CUIDeviceBean>> members;
            // Creates the server's entry even when the cache lists nothing for it, so the client
            // is handed an empty list for this server rather than no entry.
            QList<CUIDeviceBean> &listedOn = members[bean.m_strIP];
            for (CUIDeviceBean cached : qAsConst(m_oCachedDevList)) {
                if (cached.m_strParentIP != bean.m_strIP)
                    continue;
                // Gives the cached member the same id as its row in the table, if it has one.
                cached.m_lDevId = pwzDevId(cached, m_host.filteredDevices());
                listedOn.append(cached);
            }
            // completeChannelTree() reads members from the client alone, so cached ones have to be
            // placed there to appear in the tree.
            m_pPwzLogin->insertDevMap(members);
        }
    }
    // Comes before the finishLoginEvent() at the end, because getNvrChannelList() takes a set
    // handle as the sign that the bean holds freshly read channels.
    if (isNvrType(bean.m_lDevType)) {
        getNvrChannelList(bean);
    } else if (server) {
        QMap<QString, QList<CUIDeviceBean>> members = m_pPwzLogin->getDevMap();
        // Goes over the lists of all servers in the client's map, not just the one that logged in
        // now.
        for (QList<CUIDeviceBean> &list : members) {
            for (CUIDeviceBean &member : list)
                member.m_lDevId = pwzDevId(member, m_host.filteredDevices());
        }
        m_pPwzLogin->insertDevMap(members);
    }

    // The root was filled with the beans as they were before the login; the entry with the same id
    // is replaced by what the login brought back.
    QList<CUIDeviceBean> &top = m_oChannelTreeMap[QStringList()];
    for (CUIDeviceBean &entry : top) {
        if (entry.m_lDevId == bean.m_lDevId) {
            entry = bean;
            // Logged out by finishLoginEvent below: the tree keeps no handle.
            entry.m_lpUserID = nullptr;
            break;
        }
    }
    m_host.finishLoginEvent(bean);
    if (!m_dispatcher.isBatchEmpty())
        return;
    completeChannelTree();
}

// Joins the servers' member lists into the tree and sends it. Recorders that a server lists move
// from the top level to below that server, together with their channels, and at the end each
// bean's parent path is set from the key it is stored under.
void CDevListAddCommands::completeChannelTree()
{
    const QMap<QString, QList<CUIDeviceBean>> members = m_pPwzLogin->getDevMap();
    // Worked on as a copy: the map changes below, and it may share its data with a queued receiver.
    QList<CUIDeviceBean> top = m_oChannelTreeMap.value(QStringList());
    for (auto server = members.constBegin(); server != members.constEnd(); ++server) {
        int ownerIndex = -1;
        for (int i = 0; i < top.size(); ++i) {
            // The client's map is keyed by address alone, so the type is checked too: another
            // device on the same address must not become the owner.
            if (top.at(i).m_lDevType == kPwzServerType && top.at(i).m_strIP == server.key()) {
                ownerIndex = i;
                break;
            }
        }
        // The client may know servers that are not part of this request; their members are left
        // out.
        if (ownerIndex < 0)
            continue;
        // Built before the member loop, because taking recorders out of top shifts the positions
        // and ownerIndex may then point at another device.
        const QStringList serverPath{addressKey(top.at(ownerIndex))};
        QList<CUIDeviceBean> below;
        for (const CUIDeviceBean &member : server.value()) {
            const qint64 type = member.m_lDevType;
            // Devices of types 1 to 6 go directly below the server and recorders are treated
            // further down; a member of any other type does not appear in the tree.
            if (type >= 1 && type <= 6) {
                below.append(member);
                continue;
            }
            if (!isNvrType(type))
                continue;
            const QStringList nvrPath{addressKey(member)};
            int topIndex = -1;
            for (int i = 0; i < top.size(); ++i) {
                if (top.at(i).m_strIP == member.m_strIP && top.at(i).m_nPort == member.m_nPort) {
                    topIndex = i;
                    break;
                }
            }
            if (m_oChannelTreeMap.contains(nvrPath)) {
                // Sent as a top-level device with its channels recorded: it moves below the server.
                if (topIndex < 0)
                    continue;
                below.append(top.takeAt(topIndex));
                // The channel list moves from the path of the recorder alone to the path of server
                // and recorder. It is copied before the old key is removed, since afterwards it
                // could no longer be looked up.
                m_oChannelTreeMap.insert(serverPath + nvrPath, m_oChannelTreeMap.value(nvrPath));
                m_oChannelTreeMap.remove(nvrPath);
            } else {
                // With no channels recorded under the recorder's own path, the server's entry for
                // it takes the place of a top-level row, so that the device does not show up at
                // both levels.
                if (topIndex >= 0)
                    top.removeAt(topIndex);
                below.append(member);
            }
        }
        m_oChannelTreeMap.insert(serverPath, below);
    }
    // The loop worked on a copy; without writing it back, the recorders that were moved would
    // still stand at the top level as well.
    m_oChannelTreeMap.insert(QStringList(), top);
    // Done last because the moves above changed keys, and the beans still carry the parent paths
    // from before.
    for (auto it = m_oChannelTreeMap.begin(); it != m_oChannelTreeMap.end(); ++it) {
        for (CUIDeviceBean &bean : it.value())
            bean.m_lstParentKeys = it.key();
    }
    emit sigUpdateDevChannelFinished(m_oChannelTreeMap);
}

// The swap leaves the member list empty, so the devices handed out here are not stored a second
// time if a later result still ends the batch.
QList<CUIDeviceBean> CDevListAddCommands::takeLoggedInAdds()
{
    QList<CUIDeviceBean> added;
    added.swap(m_oAddedList);
    return added;
}
