#include "devlist/basic_projectCommands.h"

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
        task.devices = m_saveDevList;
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
    if (status != 0) {
        // A write that did not reach the store is never shown as done. The projects of a failed
        // deletion stay, since their devices still name them.
        TipInfo::instance()->showTip(TipInfo::TIP_ERROR, projectDeletion ? tr("Failed to delete the project.")
                                                                         : tr("Failed to save devices."));
        return;
    }
    if (kind == SQL_SAVE_PROJECT) {
        emit sigDevChange(false);
        if (m_bSaveLimitHit)
            TipInfo::instance()->showTip(
                TipInfo::TIP_ERROR,
                tr("The number of devices to be added cannot exceed %1").arg(CDevListStore::kProjectDevLimit));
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
    m_store.takeAll();
    m_host.refilterAll();
    m_store.setCurrentProjectId(projectId);

    if (projectId == CDevListStore::kDefaultProjectId) {
        emit sigProjectShown(true);
        if (m_store.isDefaultProjectEmpty()) {
            m_search.startSearch();
        } else {
            const QList<CUIDeviceBean> stored = CDevManager::instance()->GetAllDevList();
            const int count = m_store.edit([&stored](CDevListStore::DevMap &shown, CDevListStore::DevMap &defaults) {
                for (CSharedBean &bean : defaults)
                    bean.edit().m_setProjectIds.clear();
                for (const CUIDeviceBean &bean : stored) {
                    auto it = defaults.find(bean.m_lDevId);
                    if (it == defaults.end())
                        continue;
                    CUIDeviceBean &held = it->edit();
                    held.m_strDevName = bean.m_strDevName;
                    held.m_strIP = bean.m_strIP;
                    held.m_strUser = bean.m_strUser;
                    held.m_strPassword = bean.m_strPassword;
                    held.m_setProjectIds = bean.m_setProjectIds;
                    held.m_lUpgradeStatus = bean.m_lUpgradeStatus;
                }
                shown = defaults;
                return shown.size();
            });
            m_host.refilterAll();
            emit sigUpdateDevCount(count);
        }
    } else {
        emit sigProjectShown(false);
        QList<CUIDeviceBean> devices = CDevManager::instance()->GetProDevList(projectId);
        for (CUIDeviceBean &bean : devices) {
            bean.m_lOperateStatus = 2;
            bean.m_nLoginState = 3;
            m_store.put(bean);
        }
        m_host.refilterAll();
        emit sigUpdateDevCount(m_store.size());
        // The rows are what the project saved, not what the devices say now: the user is told how to
        // bring them up to date.
        if (!devices.isEmpty())
            TipInfo::instance()->showTip(TipInfo::TIP_INFO, tr("The devices are shown as the project saved them. "
                                                               "Click Refresh to see their current state."));
    }
}

int CDevListProjectCommands::prepareSaveDevList()
{
    m_saveDevList =
        toBeanList(m_host.selectedCount() == 0 ? m_store.devices() : m_store.heldCopies(m_host.selectedDevsOfPage()));
    return m_saveDevList.size();
}

void CDevListProjectCommands::slotSaveToPro(qlonglong projectId)
{
    m_saveDevList.clear();
    m_saveProjectId = projectId;
    const QList<CUIDeviceBean> held = CDevManager::instance()->GetProDevList(projectId);
    const int existing = held.size();
    const int limit = CDevListStore::kProjectDevLimit;
    const QString limitText = tr("The number of devices to be added cannot exceed %1").arg(limit);
    if (existing >= limit) {
        TipInfo::instance()->showTip(2, limitText);
        return;
    }
    // A device is in the project under its id, or under another id when the default project listed it
    // before the project's own search stored it: then its serial number, address, MAC and port tell.
    const auto identity = [](const CUIDeviceBean &bean) {
        return bean.m_strSerialNum.isEmpty()
                   ? QString()
                   : makeDevKey(bean.m_strSerialNum, bean.m_strIP, bean.m_strMac, int(bean.m_nPort));
    };
    QSet<qint64> heldIds;
    QSet<QString> heldKeys;
    for (const CUIDeviceBean &bean : held) {
        heldIds.insert(bean.m_lDevId);
        const QString key = identity(bean);
        if (!key.isEmpty())
            heldKeys.insert(key);
    }

    CSharedBeanList candidates;
    if (!m_store.isDefaultProject())
        candidates = m_store.defaultProjectMap().values();
    else if (m_host.selectedCount() == 0)
        candidates = m_store.devices();
    else
        candidates = m_store.heldCopies(m_host.selectedDevsOfPage());
    bool limitHit = false;
    for (const CUIDeviceBean &bean : qAsConst(candidates)) {
        if (m_saveDevList.size() + existing >= limit) {
            limitHit = true;
            break;
        }
        if (heldIds.contains(bean.m_lDevId))
            continue;
        const QString key = identity(bean);
        if (key.isEmpty() || !heldKeys.contains(key))
            m_saveDevList.append(bean);
    }
    // The outcome is shown when the store has answered (onSqlTaskFinished).
    m_bSaveLimitHit = limitHit;
    QList<CUIDeviceBean> none;
    addSqlTask(SQL_SAVE_PROJECT, none);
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
