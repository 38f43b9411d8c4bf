// The device list page's slots for the results of the window's other pages: configuration and upgrade
// states written back into the list, and the logins the capacity, upgrade, NVR and configuration pages
// run through the page.

#include "devlist/basic_mainWgt.h"

#include "common/vx_logThread.h"
#include "devlist/basic_addCommands.h"
#include "devlist/basic_mdfIpCommands.h"
#include "devlist/basic_operationCommands.h"

#include <QSet>

namespace {

// Final upgrade and download outcomes: stored in the database when they change.
const QSet<qint64> kStoredUpgradeStatuses{7, 8, 16, 19, 40, 41, 42, 66, 67, 68, OPERATE_LOGIN_TIMEOUT};

} // namespace

void CBasicMainWgt::slotCapLogin(QList<CUIDeviceBean> &devices, quint32 kind)
{
    m_pOperations->slotCapLogin(devices, kind);
}

void CBasicMainWgt::slotCapResult(CUIDeviceBean &bean)
{
    if (bean.m_lpUserID) {
        CUIDeviceBean copy = bean;
        emit sigLogout(copy);
        // The capacity login wrote the handle into the map; once logged out, no copy may hand it out.
        bean.m_lpUserID = nullptr;
        m_oStore.forgetHandle(bean.m_lDevId, copy.m_lpUserID);
    }
    filterChangedRows({bean.m_lDevId});
}

void CBasicMainWgt::slotUpdateDevChannelInfo(QList<CUIDeviceBean> &devices)
{
    m_pAddCommands->slotUpdateDevChannelInfo(devices);
}

void CBasicMainWgt::slotRelationModifyIPSuccess(CBatchEditNetAddrBean &result)
{
    m_pMdfIpCommands->applyAddressChange(result, true);
}

void CBasicMainWgt::slotUpdateDevState(const CUIDeviceBean &bean)
{
    const bool defaultProject = m_oStore.isDefaultProject();
    m_oStore.edit([&](CDevListStore::DevMap &shown, CDevListStore::DevMap &defaults) {
        const auto it = shown.find(bean.m_lDevId);
        if (it == shown.end())
            return;
        CUIDeviceBean &held = it->edit();
        held.m_lOperateStatus = bean.m_lOperateStatus;
        held.m_nLoginState = bean.m_nLoginState;
        // The configuration page renames devices (name import, basic configuration); without the name
        // here the next filter shows the old one again and a save writes it to the project.
        if (!bean.m_strDevName.isEmpty())
            held.m_strDevName = bean.m_strDevName;
        if (defaultProject)
            defaults.insert(held.m_lDevId, it.value());
    });
    // Shown with the next rows the page filters, as the configuration page reports these in passing.
    m_oStore.markChanged({bean.m_lDevId});
}

void CBasicMainWgt::slotCfgFinishRefresh()
{
    refreshPage();
}

void CBasicMainWgt::slotSyncDevUpgradeStatus(QList<CUIDeviceBean> &devices)
{
    QList<qint64> changed;
    QList<CUIDeviceBean> finished;
    m_oStore.edit([&](CDevListStore::DevMap &shown, CDevListStore::DevMap &) {
        for (const CUIDeviceBean &reported : qAsConst(devices)) {
            auto it = shown.find(reported.m_lDevId);
            if (it == shown.end())
                continue;
            // After a successful upgrade the version is the one the device reported once it was back.
            const bool newVersion = reported.m_lUpgradeStatus == OPERATE_UPGRADE_SUCCEED &&
                                    !reported.m_strVersion.isEmpty() &&
                                    reported.m_strVersion != it.value()->m_strVersion;
            if (it.value()->m_lUpgradeStatus == reported.m_lUpgradeStatus && !newVersion)
                continue;
            it->edit().m_lUpgradeStatus = reported.m_lUpgradeStatus;
            if (newVersion)
                it->edit().m_strVersion = reported.m_strVersion;
            changed.append(reported.m_lDevId);
            if (kStoredUpgradeStatuses.contains(reported.m_lUpgradeStatus))
                finished.append(it.value());
        }
    });
    if (!m_oStore.isDefaultProject() && !finished.isEmpty())
        addSqlTask(SQL_MODIFY, finished);
    if (!changed.isEmpty())
        filterChangedRows(changed);
}

void CBasicMainWgt::slotCusUgdBatchLoginDev(QList<CUIDeviceBean> &devices)
{
    if (devices.isEmpty()) {
        LOG_ERROR(QStringLiteral("slotCusUgdBatchLoginDev DevList is Empty."));
        return;
    }
    setBatchCfgList(devices);
    m_pDispatcher->setAccepting(true);
    QList<CUIDeviceBean> handOff = devices;
    handToLogin(handOff);
}
