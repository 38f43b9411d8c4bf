// The device list page's login steps: the dispatcher's table of handlers, one per login event type, and
// the steps of search, refresh and edit results.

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

void CBasicMainWgt::setupLoginHandlers()
{
    using Kind = CLoginEventDispatcher::EHandlerKind;
    CLoginEventDispatcher *d = m_pDispatcher;
    d->setListedCheck([this](qint64 id) { return m_oStore.contains(id); });
    // Batch steps write their devices through the store, which notes them: the filter goes over the
    // dispatched devices and those, never the whole list.
    d->setOnDispatched([this](const QList<qint64> &changed, bool) {
        emit sigUpdateDevCount(m_oStore.size());
        filterChangedRows(changed);
    });
    d->setHandler(ELoginEvent::Search, Kind::OwnRow, [this](CUIDeviceBean &bean) { onSearchLogin(bean); });
    d->setHandler(ELoginEvent::Refresh, Kind::OwnRow, [this](CUIDeviceBean &bean) {
        LOG_INFO(QStringLiteral("dealLoginEvent devid:%1, devip:%2").arg(bean.m_lDevId).arg(bean.m_strIP));
        // The child-device list, not the channels: the refresh step records a recorder's channels.
        bean.m_vecChildDevs.clear();
        onRefreshLogin(bean);
    });
    d->setHandler(ELoginEvent::Edit, Kind::BatchMember, [this](CUIDeviceBean &bean) { onEditLogin(bean); });
    for (ELoginEvent type :
         {ELoginEvent::UpgradeCheck, ELoginEvent::UpgradeCheckBatch, ELoginEvent::UpgradeCheckCustom}) {
        d->setHandler(type, Kind::BatchMember, [this](CUIDeviceBean &bean) {
            emit sigCheckUpgrade(bean);
            finishLoginEvent(bean);
        });
    }
    d->setHandler(ELoginEvent::UpgradeCheckInfo, Kind::BatchMember, [this](CUIDeviceBean &bean) {
        emit sigGetUgdCheckInfoFinish(bean);
        finishLoginEvent(bean);
    });
}

void CBasicMainWgt::onSearchLogin(CUIDeviceBean &bean)
{
    keepLoggedInDevice(bean, m_oSearchUpdateList);
}

void CBasicMainWgt::onRefreshLogin(CUIDeviceBean &bean)
{
    keepLoggedInDevice(bean, m_oRefreshUpdateList);
}

void CBasicMainWgt::keepLoggedInDevice(CUIDeviceBean &bean, CSharedBeanList &updates)
{
    replaceSpaceCode(bean.m_strModel, bean.m_strDevName);
    m_pAddCommands->getNvrChannelList(bean);
    m_pDispatcher->release();
    if (bean.m_lpUserID) {
        CUIDeviceBean copy = bean;
        emit sigLogout(copy);
        // Logged out once: no stored copy keeps the handle.
        bean.m_lpUserID = nullptr;
    }
    // One bean for the update row and the map entry.
    const CSharedBean kept(bean);
    updates.append(kept);
    m_oStore.put(kept);
    m_pDispatcher->markBusy();
}

void CBasicMainWgt::onEditLogin(CUIDeviceBean &bean)
{
    stepBatchProgress();
    m_pAddCommands->getNvrChannelList(bean);
    CUIDeviceBean stored = bean;
    stored.m_lpUserID = nullptr;
    m_oBatchUpdateList.append(stored);
    finishLoginEvent(bean);
    if (!m_pDispatcher->isBatchEmpty())
        return;
    QList<CUIDeviceBean> loggedIn;
    const bool defaultProject = m_oStore.isDefaultProject();
    for (const CUIDeviceBean &edited : qAsConst(m_oBatchUpdateList)) {
        m_oStore.put(edited);
        if (!defaultProject && edited.m_lOperateStatus == 0)
            loggedIn.append(edited);
    }
    startSavePjtDevList();
    if (!defaultProject && !loggedIn.isEmpty())
        addSqlTask(SQL_MODIFY, loggedIn);
    m_oBatchUpdateList.clear();
    filterChangedRows({});
}
