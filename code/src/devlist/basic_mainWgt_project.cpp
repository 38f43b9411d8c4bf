// The device list page's projects: the database task queue, switching, saving into and deleting
// projects, and the device-list cache snapshot.

#include "devlist/basic_mainWgt.h"

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "config/thread_configuration.h"
#include "config/thread_remoteCfg.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_discovery.h"
#include "device/dev_loginMgr.h"
#include "device/dev_metaTypes.h"
#include "device/dev_pwzDevLogin.h"
#include "device/thread_devLogin.h"
#include "devlist/basic_addCommands.h"
#include "devlist/basic_devListCache.h"
#include "devlist/basic_editDevInfo.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_tableHeaderView.h"
#include "devlist/basic_tableModel.h"
#include "mdfip/basic_modifyIPWgt.h"
#include "search/dev_searchCfg.h"
#include "search/dev_searchDevWgt.h"
#include "widgets/basic_tableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/filtercolumn.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/moviebtn.h"
#include "widgets/msgdlg.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/tipinfo.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/waitingdlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPair>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QSizeGrip>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

// ---- database queue and projects -------------------------------------------------------------

void CBasicMainWgt::addSqlTask(int kind, QList<CUIDeviceBean> &devices)
{
    // Builds a task from the list given or, for saving and deleting projects, from members of the
    // page. Those members must be filled before the call, and the devices argument is then
    // ignored.
    stSqlTask task;
    task.nType = kind;
    switch (kind) {
    case SQL_DELETE:
        task.devices = devices;
        // The project is fixed when the task is queued, so switching projects before it runs does
        // not redirect the deletion.
        task.lProjectId = m_oStore.currentProjectId();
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

void CBasicMainWgt::onSqlTaskFinished(int kind, int status, QList<CProjectBean> projects)
{
    const bool projectDeletion = kind == SQL_DEL_PROJECTS || kind == SQL_CLEAR_DEVICE;
    if (status != 0) {
        // A write that did not reach the store is never shown as done. The projects of a failed
        // deletion stay, since their devices still name them.
        TipInfo::instance()->showTip(TipInfo::TIP_ERROR, projectDeletion ? tr("Failed to delete the project.")
                                                                         : tr("Failed to save devices."));
        return;
    }
    // The success signal and tip wait for the store's answer. If slotSaveToPro had to cut the
    // list, the devices that fitted are saved, but the tip names the limit.
    if (kind == SQL_SAVE_PROJECT) {
        emit sigDevChange(false);
        if (m_bSaveLimitHit)
            TipInfo::instance()->showTip(
                TipInfo::TIP_ERROR, tr("The number of devices to be added cannot exceed %1").arg(kProjectDevLimit));
        else
            TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Saved successfully."));
    }
    if (projectDeletion)
        emit sigDeleteProFinished(projects);
}

void CBasicMainWgt::switchProject(int projectId)
{
    // Discovery and login are stopped before the lists are emptied, so that devices of the old
    // project do not flow into the new one.
    CDevDiscovery::instance()->m_oSubject.detach(this);
    CDevLoginMgr::instance()->stop();
    resetPageActivity();
    m_refreshDevList.clear();
    m_oRefreshUpdateList.clear();
    m_searchDevList.clear();
    m_oSearchUpdateList.clear();
    m_pDispatcher->markBusy();
    m_oStore.takeAll();
    slotFilter(m_oFilterCondition);
    // Set once the old devices are gone; the loading below then works under the new project.
    m_oStore.setCurrentProjectId(projectId);

    if (projectId == kDefaultProjectId) {
        m_pClearBtn->hide();
        m_pSaveProjectBtn->show();
        // With nothing held for the default project, the stored devices are loaded and a search
        // starts. Otherwise the devices found earlier are shown again without a new search.
        if (m_oStore.isDefaultProjectEmpty()) {
            m_oStore.setManualAddMode(false);
            loadStoredDevices();
            m_pDispatcher->setAccepting(true);
            m_bSearching = true;
            startDiscovery();
            emit sigDevChange(true);
        } else {
            // The held devices may be out of date, as work in other projects changes the database;
            // they are brought in line with it before they are shown.
            const QList<CUIDeviceBean> stored = CDevManager::instance()->GetAllDevList();
            const int count = m_oStore.edit([&stored](CDevListStore::DevMap &shown, CDevListStore::DevMap &defaults) {
                // Cleared for all first, so a device that is no longer in the database does not
                // keep its old project ids.
                for (CUIDeviceBean &bean : defaults)
                    bean.m_setProjectIds.clear();
                for (const CUIDeviceBean &bean : stored) {
                    auto it = defaults.find(bean.m_lDevId);
                    // Stored devices that the default project does not hold are not added here.
                    if (it == defaults.end())
                        continue;
                    // Only these stored fields are replaced; what else the page knows about the
                    // device, such as its login state, stays.
                    it->m_strDevName = bean.m_strDevName;
                    it->m_strIP = bean.m_strIP;
                    it->m_strUser = bean.m_strUser;
                    it->m_strPassword = bean.m_strPassword;
                    it->m_setProjectIds = bean.m_setProjectIds;
                    it->m_lUpgradeStatus = bean.m_lUpgradeStatus;
                }
                shown = defaults;
                return shown.size();
            });
            slotFilter(m_oFilterCondition);
            emit sigUpdateDevCount(count);
        }
    } else {
        m_pClearBtn->show();
        m_pSaveProjectBtn->hide();
        QList<CUIDeviceBean> devices = CDevManager::instance()->GetProDevList(projectId);
        for (CUIDeviceBean &bean : devices) {
            // Both states start from fixed values and not from whatever the database returned for
            // them.
            bean.m_lOperateStatus = 2;
            bean.m_nLoginState = 3;
            m_oStore.put(bean);
        }
        slotFilter(m_oFilterCondition);
        emit sigUpdateDevCount(m_oStore.size());
    }
}

int CBasicMainWgt::prepareSaveDevList()
{
    // Without a selection all devices shown are meant. For a selection, the store's own copies are
    // taken in place of the page's rows.
    m_saveDevList = m_pModel->selectedIds().isEmpty() ? m_oStore.devices() : m_oStore.heldCopies(selectedDevsOfPage());
    return m_saveDevList.size();
}

void CBasicMainWgt::slotSaveToPro(qlonglong projectId)
{
    // Emptied before the limit check, so leaving early does not keep the list of an earlier save.
    m_saveDevList.clear();
    m_saveProjectId = projectId;
    const QList<CUIDeviceBean> held = CDevManager::instance()->GetProDevList(projectId);
    const int existing = held.size();
    const QString limitText = tr("The number of devices to be added cannot exceed %1").arg(kProjectDevLimit);
    // The project is already full: no task is queued, so the tip must be shown here, as no answer
    // will come.
    if (existing >= kProjectDevLimit) {
        TipInfo::instance()->showTip(2, limitText);
        return;
    }
    QSet<qint64> heldIds;
    for (const CUIDeviceBean &bean : held)
        heldIds.insert(bean.m_lDevId);

    QList<CUIDeviceBean> candidates;
    // Outside the default project the devices come from the whole default project, whatever is
    // selected; inside it, from the selection or, without one, from all devices shown.
    if (!m_oStore.isDefaultProject())
        candidates = m_oStore.defaultProjectMap().values();
    else if (m_pModel->selectedIds().isEmpty())
        candidates = m_oStore.devices();
    else
        candidates = m_oStore.heldCopies(selectedDevsOfPage());
    bool limitHit = false;
    for (const CUIDeviceBean &bean : qAsConst(candidates)) {
        // Counts the devices already in the project together with those picked. With room for 2
        // and three new devices, two are taken and the third ends the loop with limitHit set.
        if (m_saveDevList.size() + existing >= kProjectDevLimit) {
            limitHit = true;
            break;
        }
        // Devices the project already holds are left out, so they neither are saved twice nor use
        // up room.
        if (!heldIds.contains(bean.m_lDevId))
            m_saveDevList.append(bean);
    }
    // The outcome is shown when the store has answered (onSqlTaskFinished).
    m_bSaveLimitHit = limitHit;
    QList<CUIDeviceBean> none;
    addSqlTask(SQL_SAVE_PROJECT, none);
}

void CBasicMainWgt::deleteProjects(QList<CProjectBean> &projects)
{
    QList<CProjectBean> all;
    CProManager::instance()->GetProElements(all);
    // Must be set before addSqlTask, which takes the projects of both deletion kinds from this
    // member.
    m_delProjectList = projects;
    QList<CUIDeviceBean> none;
    // True when just one project would remain. Of 4 projects, deleting 3 gives 3 + 1 = 4 and the
    // clearing task; deleting 2 gives the plain one.
    if (projects.size() + 1 == all.size())
        addSqlTask(SQL_CLEAR_DEVICE, none);
    else
        addSqlTask(SQL_DEL_PROJECTS, none);
}

void CBasicMainWgt::slotDefaultProjectDevIsNull(bool &isNull)
{
    // The answer goes back through the reference, so this works only as a direct call or over a
    // direct connection.
    isNull = m_oStore.isDefaultProjectEmpty();
}

// ---- device-list cache -----------------------------------------------------------------------

void CBasicMainWgt::startSavePjtDevList()
{
    // All three lists are copied here, before the worker starts; it writes from these copies and
    // never touches the page's live data.
    const QList<CUIDeviceBean> devices = m_oStore.devices();
    const QMap<qint64, QList<CUIDeviceBean>> channels = m_pAddCommands->nvrChannelMap();
    const QMap<QString, QList<CUIDeviceBean>> members = m_pPwzLogin->getDevMap();
    QPointer<CDevListAddCommands> commands(m_pAddCommands);
    QtConcurrent::run([commands, devices, channels, members] {
        CDevListCache::savePjtDevList(devices, channels, members);
        // The next reader loads the new file. The page is checked on the GUI thread, where it can go.
        QMetaObject::invokeMethod(
            qApp,
            [commands] {
                // The pointer turns null once the commands object is destroyed, so a write that
                // ends after the page has closed does nothing here.
                if (commands)
                    commands->forgetCachedList();
            },
            Qt::QueuedConnection);
    });
}
