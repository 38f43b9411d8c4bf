// The device list page's own login steps: the edit results and the upgrade checks of the upgrade pages.

#include "devlist/basic_mainWgt.h"

#include "devlist/basic_addCommands.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_projectCommands.h"
#include "devlist/basic_sqlQueue.h"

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
    // A login whose result no step takes (the project was left, the devices deleted, the batch
    // cancelled) still opened a session on the device: the logout worker closes it.
    d->setOnDropped([this](const CUIDeviceBean &bean) {
        CUIDeviceBean copy = bean;
        emit sigLogout(copy);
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
    m_pProjects->startSavePjtDevList();
    if (!defaultProject && !loggedIn.isEmpty())
        addSqlTask(SQL_MODIFY, loggedIn);
    m_oBatchUpdateList.clear();
    filterChangedRows({});
}
