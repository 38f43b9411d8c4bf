#include "devlist/basic_projectCommands.h"

#include "common/common_dropInWorker.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "device/dev_loginMgr.h"
#include "device/dev_pwzDevLogin.h"
#include "devlist/basic_addCommands.h"
#include "devlist/basic_devListCache.h"
#include "devlist/basic_devListCommandHost.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_searchCommands.h"
#include "devlist/basic_sqlQueue.h"
#include "widgets/tipinfo.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <QtConcurrent>

CDevListProjectCommands::CDevListProjectCommands(IDevListCommandHost &host, CDevListStore &store,
                                                 CLoginEventDispatcher &dispatcher, CDevListSearchCommands &search,
                                                 CDevListAddCommands &channels, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_store(store)
    , m_dispatcher(dispatcher)
    , m_search(search)
    , m_channels(channels)
{
    m_pSqlQueue = new CDevListSqlQueue(this);
    connect(m_pSqlQueue, &CDevListSqlQueue::sigTaskFinished, this, &CDevListProjectCommands::onSqlTaskFinished);
    connect(&m_search, &CDevListSearchCommands::sigDevListSettled, this, &CDevListProjectCommands::startSavePjtDevList);
}

namespace {

// Reads with read() and lists what it read with list(serial, ...): at once when there is little to
// read, else read on a worker thread and listed on a later turn of the window's event loop (unless the
// commands went meanwhile).
template<class Result, class Read>
void readAndList(CDevListProjectCommands *commands, bool atOnce, int serial, Read read,
                 void (CDevListProjectCommands::*list)(int, const Result &))
{
    if (atOnce) {
        (commands->*list)(serial, read());
        return;
    }
    const QPointer<CDevListProjectCommands> self(commands);
    QtConcurrent::run([self, serial, read, list] {
        const Result result = read();
        QMetaObject::invokeMethod(
            qApp,
            [self, serial, result, list] {
                if (self)
                    (self.data()->*list)(serial, result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

// ---- database queue ---------------------------------------------------------------------------

void CDevListProjectCommands::addSqlTask(int kind, QList<CUIDeviceBean> &devices)
{
    stSqlTask task;
    task.nType = kind;
    switch (kind) {
    case SQL_DELETE:
        task.devices = devices;
        task.lProjectId = m_store.currentProjectId();
        break;
    case SQL_SAVE_PROJECT:
        task.candidates = m_saveCandidates;
        task.lProjectId = m_saveProjectId;
        break;
    case SQL_DEL_PROJECTS:
    case SQL_CLEAR_DEVICE:
        task.projects = m_delProjectList;
        break;
    default:
        task.devices = devices;
        break;
    }
    m_pSqlQueue->addSqlTask(task);
}

void CDevListProjectCommands::onSqlTaskFinished(int kind, int status, QList<CProjectBean> projects)
{
    const bool projectDeletion = kind == SQL_DEL_PROJECTS || kind == SQL_CLEAR_DEVICE;
    const QString limitText =
        tr("The number of devices to be added cannot exceed %1").arg(CDevListStore::kProjectDevLimit);
    if (kind == SQL_SAVE_PROJECT && status == CDevListSqlQueue::kProjectFull) {
        TipInfo::instance()->showTip(TipInfo::TIP_ERROR, limitText);
        return;
    }
    if (status != 0 && !(kind == SQL_SAVE_PROJECT && status == CDevListSqlQueue::kSavedUpToLimit)) {
        // A write that did not reach the store is never shown as done. The projects of a failed
        // deletion stay, since their devices still name them.
        TipInfo::instance()->showTip(TipInfo::TIP_ERROR, projectDeletion ? tr("Failed to delete the project.")
                                                                         : tr("Failed to save devices."));
        return;
    }
    if (kind == SQL_SAVE_PROJECT) {
        emit sigDevChange(false);
        if (status == CDevListSqlQueue::kSavedUpToLimit)
            TipInfo::instance()->showTip(TipInfo::TIP_ERROR, limitText);
        else
            TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Saved successfully."));
    }
    if (projectDeletion)
        emit sigDeleteProFinished(projects);
}

// ---- projects ---------------------------------------------------------------------------------

void CDevListProjectCommands::switchProject(int projectId)
{
    m_search.setDiscoveryAttached(false);
    CDevLoginMgr::instance()->stop();
    emit sigLeavingProject();
    m_search.resetPageActivity();
    m_dispatcher.markBusy();
    CDevListStore::DevMap left = m_store.takeAll();
    m_host.refilterAll();
    // The devices left are freed off the window thread: thousands of them take milliseconds.
    dropInWorker(std::move(left));
    m_store.setCurrentProjectId(projectId);
    // A project still being read when another is shown is never listed.
    const int serial = ++m_nOpenSerial;

    if (projectId == CDevListStore::kDefaultProjectId) {
        emit sigProjectShown(true);
        if (m_store.isDefaultProjectEmpty()) {
            m_search.startSearch();
            emit sigProjectListed();
            return;
        }
        // The default project's devices are held; the store gives their stored names, logins and
        // projects.
        readAndList(this, m_store.defaultProjectMap().size() <= kOpenOnTheSpot, serial,
                    &CDevListProjectCommands::readStoredLogins, &CDevListProjectCommands::listDefaultProject);
        return;
    }
    emit sigProjectShown(false);
    // Read, and made the page's shared records, off the window thread when there are many: the window
    // lists them all at once.
    readAndList(
        this, CDevManager::instance()->GetProDevCount(projectId) <= kOpenOnTheSpot, serial,
        [projectId] { return readProject(projectId); }, &CDevListProjectCommands::listProject);
}

CDevListStore::DevMap CDevListProjectCommands::readProject(qint64 projectId)
{
    CDevListStore::DevMap devices;
    for (CUIDeviceBean &bean : CDevManager::instance()->GetProDevList(projectId)) {
        bean.m_lOperateStatus = 2;
        bean.m_nLoginState = 3;
        const qint64 id = bean.m_lDevId;
        devices.insert(id, CSharedBean(std::move(bean)));
    }
    return devices;
}

void CDevListProjectCommands::listProject(int serial, const CDevListStore::DevMap &devices)
{
    if (serial != m_nOpenSerial)
        return;
    m_store.edit([&devices](CDevListStore::DevMap &shown, CDevListStore::DevMap &) { shown = devices; });
    m_host.refilterAll();
    emit sigUpdateDevCount(m_store.size());
    // The rows are what the project saved, not what the devices say now: the user is told how to
    // bring them up to date.
    if (!devices.isEmpty())
        TipInfo::instance()->showTip(TipInfo::TIP_INFO, tr("The devices are shown as the project saved them. "
                                                           "Click Refresh to see their current state."));
    emit sigProjectListed();
}

QVector<CDevListProjectCommands::StoredLogin> CDevListProjectCommands::readStoredLogins()
{
    const QList<CUIDeviceBean> stored = CDevManager::instance()->GetAllDevList();
    QVector<StoredLogin> logins;
    logins.reserve(stored.size());
    for (const CUIDeviceBean &bean : stored)
        logins.append({bean.m_lDevId, bean.m_strDevName, bean.m_strIP, bean.m_strUser, bean.m_strPassword,
                       bean.m_setProjectIds, bean.m_lUpgradeStatus});
    return logins;
}

void CDevListProjectCommands::listDefaultProject(int serial, const QVector<StoredLogin> &stored)
{
    if (serial != m_nOpenSerial)
        return;
    const int count = m_store.edit([&stored](CDevListStore::DevMap &shown, CDevListStore::DevMap &defaults) {
        for (CSharedBean &bean : defaults)
            bean.edit().m_setProjectIds.clear();
        for (const StoredLogin &bean : stored) {
            auto it = defaults.find(bean.id);
            if (it == defaults.end())
                continue;
            CUIDeviceBean &held = it->edit();
            held.m_strDevName = bean.name;
            held.m_strIP = bean.ip;
            held.m_strUser = bean.user;
            held.m_strPassword = bean.password;
            held.m_setProjectIds = bean.projects;
            held.m_lUpgradeStatus = bean.upgradeStatus;
        }
        shown = defaults;
        return shown.size();
    });
    m_host.refilterAll();
    emit sigUpdateDevCount(count);
    emit sigProjectListed();
}

int CDevListProjectCommands::prepareSaveDevList()
{
    return m_host.selectedCount() == 0 ? m_store.size() : m_store.heldCopies(m_host.selectedDevsOfPage()).size();
}

void CDevListProjectCommands::slotSaveToPro(qlonglong projectId)
{
    // The queue's run reads what the project holds and picks the devices to add: the window thread
    // only hands over the held devices.
    m_saveProjectId = projectId;
    if (!m_store.isDefaultProject())
        m_saveCandidates = m_store.defaultProjectMap().values();
    else if (m_host.selectedCount() == 0)
        m_saveCandidates = m_store.devices();
    else
        m_saveCandidates = m_store.heldCopies(m_host.selectedDevsOfPage());
    // The outcome is shown when the store has answered (onSqlTaskFinished).
    QList<CUIDeviceBean> none;
    addSqlTask(SQL_SAVE_PROJECT, none);
    m_saveCandidates.clear();
}

void CDevListProjectCommands::deleteProjects(QList<CProjectBean> &projects)
{
    QList<CProjectBean> all;
    CProManager::instance()->GetProElements(all);
    m_delProjectList = projects;
    QList<CUIDeviceBean> none;
    if (projects.size() + 1 == all.size())
        addSqlTask(SQL_CLEAR_DEVICE, none);
    else
        addSqlTask(SQL_DEL_PROJECTS, none);
}

void CDevListProjectCommands::slotDefaultProjectDevIsNull(bool &isNull)
{
    isNull = m_store.isDefaultProjectEmpty();
}

// ---- device-list cache ------------------------------------------------------------------------

void CDevListProjectCommands::startSavePjtDevList()
{
    // The held devices themselves: the worker reads them while the page's writes take copies of their own.
    const CSharedBeanList devices = m_store.devices();
    const QMap<qint64, QList<CUIDeviceBean>> channels = m_channels.nvrChannelMap();
    const QMap<QString, QList<CUIDeviceBean>> members =
        m_channels.pwzLogin() ? m_channels.pwzLogin()->getDevMap() : QMap<QString, QList<CUIDeviceBean>>();
    QPointer<CDevListAddCommands> commands(&m_channels);
    QtConcurrent::run([commands, devices, channels, members] {
        CDevListCache::savePjtDevList(devices, channels, members);
        // The next reader loads the new file. The page is checked on the GUI thread, where it can go.
        QMetaObject::invokeMethod(
            qApp,
            [commands] {
                if (commands)
                    commands->forgetCachedList();
            },
            Qt::QueuedConnection);
    });
}
