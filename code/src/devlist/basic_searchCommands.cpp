#include "devlist/basic_searchCommands.h"

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "db/devmanager.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_discovery.h"
#include "device/dev_jobRunner.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_sqlQueue.h"
#include "search/dev_searchCfg.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"

#include <QPair>
#include <QSet>
#include <QTimer>

#include <memory>

namespace {

// Address and port as one key: a device is a duplicate only when both are equal.
void insertPair(const CUIDeviceBean &bean, QSet<QPair<QString, qint32>> &set)
{
    set.insert(qMakePair(bean.m_strIP, bean.m_nPort));
}

QTimer *makeTimer(QObject *owner, int ms, bool singleShot)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(ms);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

CDevListSearchCommands::CDevListSearchCommands(IDevListCommandHost &host, CDevListStore &store,
                                               CLoginEventDispatcher &dispatcher, ChannelStep keepChannels,
                                               QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_store(store)
    , m_dispatcher(dispatcher)
    , m_keepChannels(std::move(keepChannels))
{
    m_discoverFn = [](const QString &first, const QString &last) {
        return CDevDiscovery::instance()->discover(first, last);
    };

    // The discovery hand-off, the end of a refresh and the end of a search run on these timers; found
    // devices beyond a slice go on the slice timer, a slice a turn of the event loop.
    m_pDiscoveryTimer = makeTimer(this, 200, false);
    m_pRefreshTimer = makeTimer(this, 2000, false);
    m_pSearchTimer = makeTimer(this, 2000, false);
    // A coarse timer may fire up to 5 % early; a search and a refresh last at least their 2 s.
    m_pSearchTimer->setTimerType(Qt::PreciseTimer);
    m_pRefreshTimer->setTimerType(Qt::PreciseTimer);
    m_pLoginSliceTimer = makeTimer(this, 0, true);
    connect(m_pDiscoveryTimer, &QTimer::timeout, this, &CDevListSearchCommands::slotUptDcvDevTOut);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &CDevListSearchCommands::slotCheckRefreshTOut);
    connect(m_pSearchTimer, &QTimer::timeout, this, &CDevListSearchCommands::slotCheckSearchTOut);
    connect(m_pLoginSliceTimer, &QTimer::timeout, this, &CDevListSearchCommands::handOffLoginSlice);

    using Kind = CLoginEventDispatcher::EHandlerKind;
    m_dispatcher.setHandler(ELoginEvent::Search, Kind::OwnRow,
                            [this](CUIDeviceBean &bean) { keepLoggedInDevice(bean, m_oSearchUpdateList); });
    m_dispatcher.setHandler(ELoginEvent::Refresh, Kind::OwnRow, [this](CUIDeviceBean &bean) {
        LOG_INFO(QStringLiteral("dealLoginEvent devid:%1, devip:%2").arg(bean.m_lDevId).arg(bean.m_strIP));
        // The child-device list, not the channels: the refresh step records a recorder's channels.
        bean.m_vecChildDevs.clear();
        keepLoggedInDevice(bean, m_oRefreshUpdateList);
    });

    m_pSearchCfg = new CSearchCfg(m_host.dialogParent());
    m_pSearchCfg->hide();
    m_pSearchCfg->getSearchModeBean(m_oSearchModeBean);
}

CDevListSearchCommands::~CDevListSearchCommands()
{
    CDevDiscovery::instance()->m_oSubject.detach(this);
    // Without a window the settings dialog has no parent to take it along.
    delete m_pSearchCfg.data();
}

// ---- discovery --------------------------------------------------------------------------------

void CDevListSearchCommands::Update(stDiscoveryBean &answer)
{
    // A stored device that moved keeps its stored row current; the write goes through the queue.
    QList<CUIDeviceBean> moved = m_store.intake(answer);
    for (const CUIDeviceBean &bean : qAsConst(moved)) {
        QList<CUIDeviceBean> one{bean};
        m_host.addSqlTask(SQL_MODIFY_IP, one);
    }
}

void CDevListSearchCommands::setDiscoveryAttached(bool attached)
{
    if (attached)
        CDevDiscovery::instance()->m_oSubject.attach(this);
    else
        CDevDiscovery::instance()->m_oSubject.detach(this);
}

CDevListSearchCommands::StoredDevices CDevListSearchCommands::readStoredDevices()
{
    StoredDevices stored;
    stored.devices = CDevManager::instance()->GetAllDevList();
    stored.maxIdRead = CDevManager::instance()->GetMaxDevId(stored.maxId) == 0;
    return stored;
}

void CDevListSearchCommands::takeStoredDevices(StoredDevices &stored)
{
    m_store.setStoredList(std::move(stored.devices));
    qint64 maxId = stored.maxId;
    if (!stored.maxIdRead) {
        // A failed query is not an id: keep the ids handed out so far, never go back below them.
        maxId = m_store.lastDevId();
        LOG_WARN(QStringLiteral("GetMaxDevId failed; keeping the last device id %1").arg(maxId));
    }
    // The next id lies above every id the page holds, shown or unsaved in the default project, so a
    // new device never takes the id of one that is listed but not stored.
    m_store.resetLastDevId(maxId);
}

void CDevListSearchCommands::loadStoredDevices()
{
    StoredDevices stored = readStoredDevices();
    takeStoredDevices(stored);
}

void CDevListSearchCommands::startDiscovery()
{
    m_store.setDiscoveryLogin(m_oSearchModeBean.m_strUser, m_oSearchModeBean.m_strPassword);
    setDiscoveryAttached(true);
    for (const auto &range : qAsConst(m_oSearchModeBean.m_lstRanges)) {
        if (m_discoverFn)
            m_discoverFn(range.first, range.second);
    }
    m_pDiscoveryTimer->start();
    m_pSearchTimer->start();
    emit sigSearchRunning(true);
}

// ---- search -----------------------------------------------------------------------------------

bool CDevListSearchCommands::isSearchOrRefreshRunning()
{
    if (isRefreshing()) {
        m_host.showMessage(CMsgDlg::MsgWarning, tr("Refreshing... Please try again later."));
        return true;
    }
    if (isSearching()) {
        m_host.showMessage(CMsgDlg::MsgWarning, tr("Searching... Please try again later."));
        return true;
    }
    return false;
}

void CDevListSearchCommands::slotSearchBtnClicked()
{
    if (isSearchOrRefreshRunning())
        return;
    startSearch();
}

void CDevListSearchCommands::startSearch()
{
    m_store.setManualAddMode(false);
    // The stored list and the next id change only while discovery cannot see the page.
    setDiscoveryAttached(false);
    m_ePhase = EPhase::Searching;
    m_dispatcher.markBusy();
    m_oSearchUpdateList.clear();
    const quint64 read = ++m_nStoredRead;
    if (CDevManager::instance()->GetDevCount() <= kStoredOnTheSpot) {
        loadStoredDevices();
        beginDiscoveryOfSearch();
    } else {
        CDevJobRunner::run(
            this, [] { return std::make_shared<StoredDevices>(readStoredDevices()); },
            [this, read](const std::shared_ptr<StoredDevices> &stored) {
                // A search stopped or started again meanwhile has no use for this read.
                if (read != m_nStoredRead || m_ePhase != EPhase::Searching)
                    return;
                takeStoredDevices(*stored);
                beginDiscoveryOfSearch();
            });
    }
    emit sigDevChange(true);
}

void CDevListSearchCommands::beginDiscoveryOfSearch()
{
    m_dispatcher.setAccepting(true);
    startDiscovery();
}

void CDevListSearchCommands::slotSearchSettingClicked()
{
    m_pSearchCfg->loadSearchCfg(m_oSearchModeBean);
    if (m_pSearchCfg->exec() == QDialog::Accepted)
        m_pSearchCfg->getSearchModeBean(m_oSearchModeBean);
}

void CDevListSearchCommands::slotUptDcvDevTOut()
{
    CSharedBeanList taken;
    if (!m_store.takePending(taken))
        return;
    if (!m_store.isDefaultProject()) {
        QList<CUIDeviceBean> added = toBeanList(taken);
        m_host.addSqlTask(SQL_ADD, added);
    }
    // Only the rows the intake listed or moved since the last hand-off are filtered.
    emit sigDevicesChanged(m_store.takeChangedIds());
    m_dispatcher.setAccepting(true);
    m_lstLoginWaiting += taken;
    if (m_lstLoginWaiting.size() <= kLoginsPerTurn && !m_pLoginSliceTimer->isActive())
        handOffLoginSlice();
    else
        m_pLoginSliceTimer->start();
    emit sigUpdateDevCount(m_store.size());
}

void CDevListSearchCommands::handOffLoginSlice()
{
    // The login pipeline takes plain beans, a copy each: thousands found at once go a slice a turn of
    // the event loop, in the order they were found.
    const CSharedBeanList slice = m_lstLoginWaiting.mid(0, kLoginsPerTurn);
    m_lstLoginWaiting.erase(m_lstLoginWaiting.begin(), m_lstLoginWaiting.begin() + slice.size());
    if (!m_lstLoginWaiting.isEmpty())
        m_pLoginSliceTimer->start();
    QList<CUIDeviceBean> servers;
    QList<CUIDeviceBean> others;
    for (const CUIDeviceBean &bean : slice)
        (bean.m_lDevType == DEV_TYPE_MANAGEMENT_SERVER ? servers : others).append(bean);
    m_host.handToLogin(others);
    // The management servers' client wakes and sets its start timer going for any batch, empty or not.
    if (!servers.isEmpty())
        emit sigPwzLogin(servers);
}

void CDevListSearchCommands::slotCheckSearchTOut()
{
    if (!m_dispatcher.isDrained())
        return;
    setDiscoveryAttached(false);
    m_pDiscoveryTimer->stop();
    m_store.clearPending();
    m_lstLoginWaiting.clear();
    m_pLoginSliceTimer->stop();
    m_ePhase = EPhase::Idle;
    m_pSearchTimer->stop();
    storeUpdates(m_oSearchUpdateList);
    emit sigUpdateDevCount(m_store.size());
    emit sigDevListSettled();
    // A search that lists nothing new ends quietly otherwise: the user could not tell it had ended.
    if (m_store.discoveredList().isEmpty())
        TipInfo::instance()->showTip(TipInfo::TIP_INFO, tr("The search found no new device."));
    m_store.clearDiscovered();
    emit sigSearchRunning(false);
}

// ---- refresh ----------------------------------------------------------------------------------

void CDevListSearchCommands::slotRefreshBtnClicked()
{
    if (isSearchOrRefreshRunning())
        return;
    const CSharedBeanList candidates =
        m_host.selectedCount() == 0 ? m_store.devices() : m_store.heldCopies(m_host.selectedDevsOfPage());
    QList<CUIDeviceBean> normal;
    QList<CUIDeviceBean> servers;
    for (const CUIDeviceBean &bean : qAsConst(candidates)) {
        if (isUpgradeBusyStatus(bean.m_lUpgradeStatus))
            continue;
        (bean.m_lDevType == DEV_TYPE_MANAGEMENT_SERVER ? servers : normal).append(bean);
    }
    QSet<QPair<QString, qint32>> pairs;
    for (const CUIDeviceBean &bean : qAsConst(normal))
        insertPair(bean, pairs);
    LOG_INFO(
        QStringLiteral("Normal device list size:%1, normal device set size:%2").arg(normal.size()).arg(pairs.size()));
    if (pairs.size() != normal.size()) {
        m_host.showMessage(CMsgDlg::MsgWarning,
                           tr("There are duplicate IPs and ports among the devices awaiting refresh. "
                              "Please edit the IP and then refresh."));
        return;
    }
    m_ePhase = EPhase::Refreshing;
    m_oRefreshUpdateList.clear();
    emit sigRefreshRunning(true);
    handToLogin(normal, servers, ELoginEvent::Refresh);
    m_pRefreshTimer->start();
}

void CDevListSearchCommands::loginFoundDevices(const QList<CUIDeviceBean> &devices)
{
    if (devices.isEmpty())
        return;
    QList<CUIDeviceBean> normal;
    QList<CUIDeviceBean> servers;
    for (CUIDeviceBean bean : devices) {
        bean.m_lpUserID = nullptr;
        (bean.m_lDevType == DEV_TYPE_MANAGEMENT_SERVER ? servers : normal).append(bean);
    }
    // A running search keeps their results with its own; otherwise they are a refresh of their rows.
    if (isSearching()) {
        handToLogin(normal, servers, ELoginEvent::Search);
        return;
    }
    if (!isRefreshing()) {
        m_ePhase = EPhase::Refreshing;
        m_oRefreshUpdateList.clear();
        emit sigRefreshRunning(true);
        m_pRefreshTimer->start();
    }
    handToLogin(normal, servers, ELoginEvent::Refresh);
}

void CDevListSearchCommands::handToLogin(QList<CUIDeviceBean> &normal, QList<CUIDeviceBean> &servers, ELoginEvent event)
{
    m_dispatcher.markBusy();
    for (QList<CUIDeviceBean> *list : {&normal, &servers}) {
        for (CUIDeviceBean &bean : *list)
            bean.m_nEventType = loginEventCode(event);
    }
    m_dispatcher.setAccepting(true);
    m_host.handToLogin(normal);
    if (!servers.isEmpty())
        emit sigPwzLogin(servers);
}

void CDevListSearchCommands::slotCheckRefreshTOut()
{
    if (!m_dispatcher.isDrained())
        return;
    m_ePhase = EPhase::Idle;
    m_pRefreshTimer->stop();
    storeUpdates(m_oRefreshUpdateList);
    emit sigDevListSettled();
    emit sigRefreshRunning(false);
}

// ---- login steps and the end ------------------------------------------------------------------

void CDevListSearchCommands::keepLoggedInDevice(CUIDeviceBean &bean, CSharedBeanList &updates)
{
    replaceSpaceCode(bean.m_strModel, bean.m_strDevName);
    if (m_keepChannels)
        m_keepChannels(bean);
    m_dispatcher.release();
    if (bean.m_lpUserID) {
        CUIDeviceBean copy = bean;
        emit sigLogout(copy);
        // Logged out once: no stored copy keeps the handle.
        bean.m_lpUserID = nullptr;
    }
    // One bean for the update row and the map entry.
    const CSharedBean kept(bean);
    updates.append(kept);
    m_store.put(kept);
    m_dispatcher.markBusy();
}

void CDevListSearchCommands::storeUpdates(CSharedBeanList &updates)
{
    if (!m_store.isDefaultProject() && !updates.isEmpty()) {
        QList<CUIDeviceBean> devices = toBeanList(updates);
        m_host.addSqlTask(SQL_MODIFY, devices);
    }
    updates.clear();
}

void CDevListSearchCommands::resetPageActivity()
{
    m_host.clearSelection();
    m_dispatcher.stopAccepting();
    m_pDiscoveryTimer->stop();
    m_store.clearPending();
    m_lstLoginWaiting.clear();
    m_pLoginSliceTimer->stop();
    m_pRefreshTimer->stop();
    m_pSearchTimer->stop();
    m_ePhase = EPhase::Idle;
    emit sigRefreshRunning(false);
    emit sigSearchRunning(false);
    // Whatever they logged in so far is not stored: the next search or refresh starts afresh.
    m_oSearchUpdateList.clear();
    m_oRefreshUpdateList.clear();
}
