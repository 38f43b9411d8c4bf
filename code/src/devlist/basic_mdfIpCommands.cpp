// The device list page's address-change commands: the network-address dialog, the switch to DHCP, the
// modify-IP import and export, and the address results.

#include "devlist/basic_mdfIpCommands.h"

#include "basicimport/basic_importDlg.h"
#include "common/vx_logThread.h"
#include "config/thread_configuration.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_loginEvent.h"
#include "devlist/basic_devListCommandHost.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_sqlQueue.h"
#include "mdfip/basic_mdfIpDlg.h"
#include "mdfip/mdfip_fileImport.h"
#include "mdfip/mdfip_pageRecords.h"
#include "widgets/msgdlg.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <utility>

CDevListMdfIpCommands::CDevListMdfIpCommands(IDevListCommandHost &host, CDevListStore &store,
                                             CLoginEventDispatcher &dispatcher, CCfgCenterThread *engine,
                                             QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_store(store)
    , m_dispatcher(dispatcher)
    , m_pEngine(engine)
{
    if (m_pEngine) {
        connect(m_pEngine, &CCfgCenterThread::sigDevCfgMdfIPResult, this, &CDevListMdfIpCommands::slotModifyIPResult);
        connect(m_pEngine, &CCfgCenterThread::sigGetCfgInfoFinish, this, &CDevListMdfIpCommands::slotGetCfgInfoFinish);
    }
    m_pAppliedTick = new QTimer(this);
    m_pAppliedTick->setSingleShot(true);
    m_pAppliedTick->setInterval(0);
    connect(m_pAppliedTick, &QTimer::timeout, this, &CDevListMdfIpCommands::flushAppliedResults);
    m_pMdfIpFileImport = new CMdfIpFileImport(this);
    connect(m_pMdfIpFileImport, &CMdfIpFileImport::sigImportResult, this, &CDevListMdfIpCommands::sigImportResult);
    connect(m_pMdfIpFileImport, &CMdfIpFileImport::sigMdfIp, this, &CDevListMdfIpCommands::sigMdfIp);

    // The dialog's switch to DHCP: a logged-in device goes to the engine, one that did not log in ends
    // with its failure reported to the dialog.
    m_dispatcher.setHandler(ELoginEvent::SwitchToDhcp, CLoginEventDispatcher::EHandlerKind::BatchMember,
                            [this](CUIDeviceBean &bean) {
                                if (!endFailedLogin(m_host, bean)) {
                                    emit sigModifyDHCP(bean);
                                    return;
                                }
                                emit sigModfiyDHCPResult(bean, OPERATE_MODIFY_FAILED);
                                if (m_dispatcher.isBatchEmpty())
                                    emit sigModifyResult();
                            });
}

bool CDevListMdfIpCommands::isModifyIpSupported(const QList<CUIDeviceBean> &devices) const
{
    QHash<qint64, qint64> typeById;
    for (const CUIDeviceBean &row : m_host.pageDevices())
        typeById.insert(row.m_lDevId, row.m_lDevType);
    for (const CUIDeviceBean &bean : devices) {
        const auto it = typeById.constFind(bean.m_lDevId);
        if (it != typeById.constEnd() && (it.value() == DEV_TYPE_OTHER_501 || it.value() == DEV_TYPE_MANAGEMENT_SERVER))
            return false;
    }
    return true;
}

void CDevListMdfIpCommands::dhcpResult(CUIDeviceBean &bean)
{
    emit sigModfiyDHCPResult(bean, static_cast<OPERATE_STATUS_E>(bean.m_lOperateStatus));
    m_host.finishLoginEvent(bean);
    if (m_dispatcher.isBatchEmpty())
        emit sigModifyResult();
    m_host.refilter({bean.m_lDevId});
}

// ---- the network-address dialog ---------------------------------------------------------------

bool CDevListMdfIpCommands::collectModifyIpDevs(QList<CUIDeviceBean> &devices)
{
    if (!m_host.collectSelectedDevs(devices))
        return false;
    if (devices.isEmpty()) {
        m_host.showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return false;
    }
    if (!isModifyIpSupported(devices)) {
        m_host.showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
        return false;
    }
    return true;
}

// The command reads the first device's network settings through the engine; the dialog opens when
// that read has ended (slotGetCfgInfoFinish). No login is started here.
void CDevListMdfIpCommands::slotMdfIPBtnClicked()
{
    QList<CUIDeviceBean> devices;
    if (!collectModifyIpDevs(devices))
        return;
    devices.first().m_nEventType = loginEventCode(ELoginEvent::AddressChange);
    emit sigGetCfgInfo(devices);
    m_host.showWaitDlg(false, false);
}

void CDevListMdfIpCommands::slotGetCfgInfoFinish(QList<CUIDeviceBean> &devices)
{
    m_bCfgInfoReady = true;
    slotMdfIP(devices);
}

void CDevListMdfIpCommands::slotMdfIP(QList<CUIDeviceBean> &devices)
{
    if (m_pMdfIpDlg)
        return;
    if (devices.isEmpty()) {
        // Nothing to change: the read ended without devices, so only the overlay is taken down.
        m_bCfgInfoReady = false;
        m_host.hideWaitDlg();
        return;
    }
    QPointer<CMdfIpDlg> dialog = new CMdfIpDlg(m_host.dialogParent());
    m_pMdfIpDlg = dialog;
    dialog->showOkBtn();

    connect(this, &CDevListMdfIpCommands::sigModifyIPResult, dialog, &CMdfIpDlg::onGetModifyRltSlot);
    connect(dialog, &CMdfIpDlg::sigModifyIP, this, &CDevListMdfIpCommands::sigMdfIp);
    connect(dialog, &CMdfIpDlg::sigModifyDHCP, this, &CDevListMdfIpCommands::slotModifyDHCP);
    connect(dialog, &CMdfIpDlg::sigSaveMdifList, this, &CDevListMdfIpCommands::slotSaveMdifList);
    connect(this, &CDevListMdfIpCommands::sigModfiyDHCPResult, dialog, &CMdfIpDlg::slotModfiyDHCPResult);
    connect(this, &CDevListMdfIpCommands::sigModifyResult, dialog, &CMdfIpDlg::slotModifyResult);

    dialog->setWindowTitle(mdfippage::dialogTitle(devices));
    if (devices.size() == 1) {
        dialog->hideRangeEnd();
        dialog->setNewIpLabel();
    } else {
        dialog->showRangeEnd();
        dialog->setRangeLabel();
    }

    QList<CBatchEditNetAddrBean> rows = mdfippage::recordsFor(devices);
    const CUIDeviceBean &first = devices.first();
    if (first.m_lpUserID || m_bCfgInfoReady)
        syncMdfIpAddress(first);
    dialog->setDevList(rows, m_oMdfIpSuccessList);
    // The allocation skips what any device of the page holds, not only the selected ones.
    QStringList listed;
    for (const CSharedBean &held : m_store.devMap())
        listed << held->m_strIP;
    dialog->setListedAddresses(listed);
    dialog->setFirstIp(first.m_strIP);
    m_host.hideWaitDlg();

    dialog->exec();

    m_bCfgInfoReady = false;
    delete dialog;
    m_pMdfIpDlg = nullptr;
}

void CDevListMdfIpCommands::syncMdfIpAddress(const CUIDeviceBean &d)
{
    m_store.edit([&d](CDevListStore::DevMap &shown, CDevListStore::DevMap &) {
        for (CSharedBean &entry : shown) {
            if (entry->m_strIP == d.m_strIP && entry->m_nPort == d.m_nPort &&
                entry->m_strSerialNum == d.m_strSerialNum) {
                CUIDeviceBean &stored = entry.edit();
                stored.m_strMask = d.m_strMask;
                stored.m_strGateway = d.m_strGateway;
                stored.m_lpUserID = d.m_lpUserID;
                break;
            }
        }
    });
    mdfippage::seedHistory(m_oMdfIpSuccessList, d);
}

void CDevListMdfIpCommands::slotSaveMdifList(QList<CBatchEditNetAddrBean> &list)
{
    mdfippage::mergeHistory(m_oMdfIpSuccessList, list);
}

// The dialog's switch to DHCP: each row becomes a device of a login batch with code 32; the
// dispatcher sends the logged-in ones to the engine and reports each result back to the dialog.
void CDevListMdfIpCommands::slotModifyDHCP(QList<CBatchEditNetAddrBean> &rows, bool)
{
    QList<CUIDeviceBean> batch;
    const CDevListStore::DevMap held = m_store.devMap();
    {
        for (const CBatchEditNetAddrBean &row : rows) {
            qint64 id = row.m_lIndex;
            for (const CUIDeviceBean &shown : m_host.pageDevices()) {
                if (shown.m_strIP == row.m_strText2 && shown.m_strSerialNum == row.m_strText10) {
                    id = shown.m_lDevId;
                    break;
                }
            }
            // The result is written back into the map whole: start from the stored device so that
            // what the row does not carry (name, channels, projects, key) survives the change.
            CUIDeviceBean bean = held.value(id);
            bean.m_lDevId = id;
            bean.m_lDevType = row.m_lValue2;
            bean.m_strIP = row.m_strText2;
            bean.m_strUser = row.m_strText6;
            bean.m_strPassword = row.m_strText8;
            bean.m_strMac = row.m_strText9;
            bean.m_strSerialNum = row.m_strText10;
            bean.m_strModel = row.m_strText11;
            bean.m_strVersion = row.m_strText12;
            bean.m_nPort = row.m_nValue;
            bean.m_lChannelId = row.m_lValue3;
            bean.m_lpUserID = reinterpret_cast<void *>(quintptr(row.m_lValue4));
            bean.m_nEventType = loginEventCode(ELoginEvent::SwitchToDhcp);
            batch.append(bean);
        }
    }
    m_dispatcher.setBatch(batch);
    m_dispatcher.setAccepting(true);
    QList<CUIDeviceBean> copy = batch;
    m_host.handToLogin(copy);
}

// ---- modify-IP import and export ----------------------------------------------------------------

void CDevListMdfIpCommands::slotImportMdfIP()
{
    m_importDevList.clear();
    // The import never joins the login batch: a running operation keeps its own device list.
    QList<CUIDeviceBean> devices;
    if (!collectModifyIpDevs(devices))
        return;
    if (!m_pImportDlg) {
        m_pImportDlg = new CBasicImportDlg();
        connect(this, &CDevListMdfIpCommands::sigImportResult, m_pImportDlg, &CBasicImportDlg::slotImportResult);
        connect(this, &CDevListMdfIpCommands::sigSetDevList, m_pImportDlg, &CBasicImportDlg::slotSetDevList);
        if (m_pEngine)
            connect(m_pEngine, &CCfgCenterThread::sigExportEnd, m_pImportDlg, &CBasicImportDlg::slotExportEndDlg);
        connect(m_pImportDlg, &CBasicImportDlg::sigUpdateDevList, this, &CDevListMdfIpCommands::slotGetDevList);
        connect(m_pMdfIpFileImport, &CMdfIpFileImport::sigRowsRefused, m_pImportDlg, &CBasicImportDlg::slotRowsRefused);
    }
    QPointer<CBasicImportDlg> dialog = m_pImportDlg;
    dialog->setType(5);
    dialog->exec();
    // A file still being read, or its reports still going out, belongs to the dialog the user left.
    m_pMdfIpFileImport->cancelRead();
    delete dialog;
    m_pImportDlg = nullptr;
}

void CDevListMdfIpCommands::slotGetDevList(QString strPath, bool bExport)
{
    m_importDevList.clear();
    QList<CUIDeviceBean> devices = m_host.selectedDevsOfPage();
    if (bExport) {
        emit sigExportMdfIPCfg(strPath, devices);
        return;
    }
    m_importDevList = devices;
    emit sigSetDevList(m_importDevList);
    // A row may not move a device onto the address of any device the page lists and the file leaves
    // in place, selected or not. The map is a shared copy, read in the job with the file.
    const CDevListStore::DevMap shown = m_store.devMap();
    m_pMdfIpFileImport->startRead(strPath, m_importDevList, [shown]() {
        QHash<qint64, QString> listed;
        listed.reserve(shown.size());
        for (const CSharedBean &held : shown)
            listed.insert(held->m_lDevId, held->m_strIP);
        return listed;
    });
}

// ---- address results --------------------------------------------------------------------------

void CDevListMdfIpCommands::applyAddressChange(const CBatchEditNetAddrBean &result, bool anyStatus)
{
    const bool defaultProject = m_store.isDefaultProject();
    m_store.edit([&](CDevListStore::DevMap &shown, CDevListStore::DevMap &defaults) {
        auto it = shown.find(result.m_lIndex);
        if (it == shown.end() || !(anyStatus || result.m_lStatus == OPERATE_MODIFY_SUCCEED))
            return;
        CUIDeviceBean &moved = it->edit();
        moved.m_strIP = result.m_strText3;
        moved.m_strMask = result.m_strText4;
        moved.m_strGateway = result.m_strText5;
        // The row says what happened to the device, and so does the dialog when it opens again.
        if (result.m_lStatus == OPERATE_MODIFY_SUCCEED)
            moved.m_lOperateStatus = OPERATE_MODIFY_SUCCEED;
        // The next search recognises the device under its new address.
        moved.m_strDevKey = makeDevKey(moved.m_strSerialNum, moved.m_strIP, moved.m_strMac, int(moved.m_nPort));
        if (defaultProject)
            defaults.insert(moved.m_lDevId, it.value());
    });
    m_lstAppliedIds.append(result.m_lIndex);
    // Every result, whatever its status, has the page's devices written to the store.
    m_bStoreWriteDue = true;
    // The first result shows at once; those that come while its tick runs go together at the tick.
    if (!m_pAppliedTick->isActive())
        flushAppliedResults();
}

void CDevListMdfIpCommands::flushAppliedResults()
{
    if (m_lstAppliedIds.isEmpty() && !m_bStoreWriteDue)
        return;
    m_host.refilter(std::exchange(m_lstAppliedIds, QList<qint64>()));
    if (std::exchange(m_bStoreWriteDue, false)) {
        QList<CUIDeviceBean> all = toBeanList(m_store.devices());
        m_host.addSqlTask(SQL_MODIFY, all);
    }
    m_pAppliedTick->start();
}

void CDevListMdfIpCommands::slotModifyIPResult(CBatchEditNetAddrBean &result)
{
    applyAddressChange(result, false);
    emit sigModifyIPResult(result);
    emit sigImportResult(static_cast<OPERATE_STATUS_E>(result.m_lStatus), 1);
}
