// The device list page's address-change share: the batch network-address dialog, the modify-IP list
// import and export, and the address results written back into the page.

#include "devlist/basic_mainWgt.h"

#include "basicimport/basic_importDlg.h"
#include "common/vx_logThread.h"
#include "config/thread_configuration.h"
#include "devlist/basic_tableModel.h"
#include "mdfip/basic_mdfIpDlg.h"
#include "mdfip/basic_modifyIPWgt.h"
#include "mdfip/mdfip_fileImport.h"
#include "mdfip/mdfip_pageRecords.h"
#include "widgets/msgdlg.h"
#include "widgets/waitingdlg.h"

#include <QPointer>

// Changes the network addresses of selected devices, by dialog or by an imported list, and writes
// the outcome back. The dialog path goes from the button through a settings read in the engine to
// slotMdfIP, which opens the modal dialog; the import path runs through slotGetDevList and the
// file reader. Both send their requests out as sigMdfIp, and engine results return through
// slotModifyIPResult into the store. The setup needs the address widget and the engine thread to
// exist already. m_bCfgInfoReady and m_pMdfIpDlg carry the dialog's state between the slots.
void CBasicMainWgt::setupMdfIpCommands()
{
    using Page = CBasicMainWgt;
    connect(m_pMdfIPWgt, &CModifyIPWgt::sigMdfIPBtnClick, this, &Page::slotMdfIPBtnClicked);
    connect(m_pMdfIPWgt, &CModifyIPWgt::sigImportClick, this, &Page::slotImportMdfIP);
    connect(this, &Page::sigMdfIP, this, &Page::slotMdfIP);

    connect(m_pCfgCenterThread, &CCfgCenterThread::sigDevCfgMdfIPResult, this, &Page::slotModifyIPResult);
    connect(m_pCfgCenterThread, &CCfgCenterThread::sigGetCfgInfoFinish, this, &Page::slotGetCfgInfoFinish);

    m_pMdfIpFileImport = new CMdfIpFileImport(this);
    connect(m_pMdfIpFileImport, &CMdfIpFileImport::sigImportResult, this, &Page::sigImportResult);
    connect(m_pMdfIpFileImport, &CMdfIpFileImport::sigMdfIp, this, &Page::sigMdfIp);
}

// ---- the network-address dialog ---------------------------------------------------------------

bool CBasicMainWgt::collectModifyIpDevs(QList<CUIDeviceBean> &devices)
{
    // A false return here ends the command without a message from this method; an empty or
    // unsupported selection is reported below.
    if (!collectSelectedDevs(devices))
        return false;
    if (devices.isEmpty()) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return false;
    }
    // The check gives one answer for the whole selection, so a refusal stops the command for all
    // selected devices.
    if (!isModifyIpSupported(devices)) {
        showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
        return false;
    }
    return true;
}

// The command reads the first device's network settings through the engine; the dialog opens when
// that read has ended (slotGetCfgInfoFinish). No login is started here.
void CBasicMainWgt::slotMdfIPBtnClicked()
{
    QList<CUIDeviceBean> devices;
    if (!collectModifyIpDevs(devices))
        return;
    // first() needs a non-empty list, which collectModifyIpDevs has ensured. Only this device
    // carries the event code, though the whole selection goes along.
    devices.first().m_nEventType = loginEventCode(ELoginEvent::AddressChange);
    emit sigGetCfgInfo(devices);
    if (m_pWaitWidget) {
        // The read offers no stop and no progress, so both are hidden; the overlay stays up until
        // slotMdfIP takes it down.
        m_pWaitWidget->setStopBtnVisible(false);
        m_pWaitWidget->setProgressVisible(false);
        m_pWaitWidget->show();
        m_pWaitWidget->raise();
    }
}

void CBasicMainWgt::slotGetCfgInfoFinish(QList<CUIDeviceBean> &devices)
{
    // Set before the emit, because slotMdfIP reads the flag while handling the signal and clears
    // it when its dialog has closed.
    m_bCfgInfoReady = true;
    emit sigMdfIP(devices);
}

void CBasicMainWgt::slotMdfIP(QList<CUIDeviceBean> &devices)
{
    // The dialog runs a nested event loop, so another read can end while it is open; that result
    // must not open a second dialog.
    if (m_pMdfIpDlg)
        return;
    if (devices.isEmpty()) {
        // Nothing to change: the read ended without devices, so only the overlay is taken down.
        m_bCfgInfoReady = false;
        hideWaitDlg();
        return;
    }
    // If the dialog is destroyed while exec is running, the QPointer turns null and the delete
    // below does nothing.
    QPointer<CMdfIpDlg> dialog = new CMdfIpDlg(this);
    m_pMdfIpDlg = dialog;
    dialog->showOkBtn();

    // The connections must stand before exec, which blocks until the dialog closes; results
    // arriving meanwhile reach it through the page's signals.
    connect(this, &CBasicMainWgt::sigModifyIPResult, dialog, &CMdfIpDlg::onGetModifyRltSlot);
    // Two signals differ only in case: sigMdfIP opens this dialog, sigMdfIp carries the change
    // request out.
    connect(dialog, &CMdfIpDlg::sigModifyIP, this, &CBasicMainWgt::sigMdfIp);
    connect(dialog, &CMdfIpDlg::sigModifyDHCP, this, &CBasicMainWgt::slotModifyDHCP);
    connect(dialog, &CMdfIpDlg::sigSaveMdifList, this, &CBasicMainWgt::slotSaveMdifList);
    connect(this, &CBasicMainWgt::sigModfiyDHCPResult, dialog, &CMdfIpDlg::slotModfiyDHCPResult);
    connect(this, &CBasicMainWgt::sigModifyResult, dialog, &CMdfIpDlg::slotModifyResult);

    dialog->setWindowTitle(mdfippage::dialogTitle(devices));
    // One device needs a single new address; with two or more the dialog asks for a range with an
    // end.
    if (devices.size() == 1) {
        dialog->hideRangeEnd();
        dialog->setNewIpLabel();
    } else {
        dialog->showRangeEnd();
        dialog->setRangeLabel();
    }

    QList<CBatchEditNetAddrBean> rows = mdfippage::recordsFor(devices);
    const CUIDeviceBean &first = devices.first();
    // Runs before setDevList, since it also seeds m_oMdfIpSuccessList, which the dialog receives
    // there.
    if (first.m_lpUserID || m_bCfgInfoReady)
        syncMdfIpAddress(first);
    dialog->setDevList(rows, m_oMdfIpSuccessList);
    dialog->setFirstIp(first.m_strIP);
    // Taken down before exec, otherwise the overlay would stay up for as long as the dialog is
    // open.
    hideWaitDlg();

    dialog->exec();

    m_bCfgInfoReady = false;
    delete dialog;
    m_pMdfIpDlg = nullptr;
}

void CBasicMainWgt::syncMdfIpAddress(const CUIDeviceBean &d)
{
    m_oStore.edit([&d](CDevListStore::DevMap &shown, CDevListStore::DevMap &) {
        for (CSharedBean &entry : shown) {
            // Address, port and serial number must all match, so two entries behind the same
            // address and port but with different serial numbers stay apart. The first match ends
            // the search.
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
    // Done even when no stored entry matched.
    mdfippage::seedHistory(m_oMdfIpSuccessList, d);
}

void CBasicMainWgt::slotSaveMdifList(QList<CBatchEditNetAddrBean> &list)
{
    mdfippage::mergeHistory(m_oMdfIpSuccessList, list);
}

// The dialog's switch to DHCP: each row becomes a device of a login batch with code 32; the
// dispatcher sends the logged-in ones to the engine and reports each result back to the dialog.
void CBasicMainWgt::slotModifyDHCP(QList<CBatchEditNetAddrBean> &rows, bool)
{
    QList<CUIDeviceBean> batch;
    // A copy of the map, so the loop works on one fixed state of the store.
    const CDevListStore::DevMap held = m_oStore.devMap();
    {
        for (const CBatchEditNetAddrBean &row : rows) {
            // The row's own index is the fallback. For example, a row with index 7 whose address
            // and serial number match a shown device with id 12 becomes device 12; without a match
            // it stays 7.
            qint64 id = row.m_lIndex;
            for (const CUIDeviceBean &shown : qAsConst(m_devList)) {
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
            // The row carries the session pointer as an integer; 0 turns back into a null pointer.
            bean.m_lpUserID = reinterpret_cast<void *>(quintptr(row.m_lValue4));
            bean.m_nEventType = loginEventCode(ELoginEvent::SwitchToDhcp);
            batch.append(bean);
        }
    }
    // The batch is set and accepting switched on before the login starts, so that the first result
    // already finds its device in the batch.
    m_pDispatcher->setBatch(batch);
    m_pDispatcher->setAccepting(true);
    QList<CUIDeviceBean> copy = batch;
    handToLogin(copy);
}

// ---- modify-IP import and export ----------------------------------------------------------------

void CBasicMainWgt::slotImportMdfIP()
{
    // Cleared before the selection is checked, so a refused import leaves no old list behind.
    m_importDevList.clear();
    // The import never joins the login batch: a running operation keeps its own device list.
    QList<CUIDeviceBean> devices;
    if (!collectModifyIpDevs(devices))
        return;
    // The dialog has no parent and lives for one import: it is deleted after exec and the pointer
    // reset, so the next call builds and connects a new one.
    if (!m_pImportDlg) {
        m_pImportDlg = new CBasicImportDlg();
        connect(this, &CBasicMainWgt::sigExportEnd, m_pImportDlg, &CBasicImportDlg::slotExportEnd);
        connect(this, &CBasicMainWgt::sigImportResult, m_pImportDlg, &CBasicImportDlg::slotImportResult);
        connect(this, &CBasicMainWgt::sigSetDevList, m_pImportDlg, &CBasicImportDlg::slotSetDevList);
        connect(m_pCfgCenterThread, &CCfgCenterThread::sigExportEnd, m_pImportDlg, &CBasicImportDlg::slotExportEndDlg);
        connect(m_pImportDlg, &CBasicImportDlg::sigUpdateDevList, this, &CBasicMainWgt::slotGetDevList);
    }
    QPointer<CBasicImportDlg> dialog = m_pImportDlg;
    dialog->setType(5);
    dialog->exec();
    delete dialog;
    m_pImportDlg = nullptr;
}

// Called by the open import dialog, for both directions. It takes the page's selection afresh; an
// export passes it on with the path and leaves m_importDevList empty.
void CBasicMainWgt::slotGetDevList(QString strPath, bool bExport)
{
    m_importDevList.clear();
    QList<CUIDeviceBean> devices = selectedDevsOfPage();
    if (bExport) {
        emit sigExportMdfIPCfg(strPath, devices);
        return;
    }
    m_importDevList = devices;
    // The dialog gets its device list before the file is read, so it knows the rows when results
    // come in.
    emit sigSetDevList(m_importDevList);
    // The member is passed, not the local list, because the reader takes it by reference and the
    // local one ends with this slot.
    readMdfIpFile(strPath, m_importDevList);
}

void CBasicMainWgt::readMdfIpFile(QString path, QList<CUIDeviceBean> &devices)
{
    m_pMdfIpFileImport->readMdfIpFile(path, devices);
}

// ---- address results --------------------------------------------------------------------------

void CBasicMainWgt::applyAddressChange(const CBatchEditNetAddrBean &result, bool anyStatus)
{
    const bool defaultProject = m_oStore.isDefaultProject();
    // The lambda's return value comes back from edit, so the change and the list for the database
    // are taken in one step.
    QList<CUIDeviceBean> all = m_oStore.edit([&](CDevListStore::DevMap &shown, CDevListStore::DevMap &defaults) {
        auto it = shown.find(result.m_lIndex);
        // A failed result changes nothing unless anyStatus is set; an unknown index is skipped in
        // both cases. The filter and the database task below still run.
        if (it != shown.end() && (anyStatus || result.m_lStatus == OPERATE_MODIFY_SUCCEED)) {
            CUIDeviceBean moved = it.value();
            moved.m_strIP = result.m_strText3;
            moved.m_strMask = result.m_strText4;
            moved.m_strGateway = result.m_strText5;
            // The next search recognises the device under its new address.
            moved.m_strDevKey = makeDevKey(moved.m_strSerialNum, moved.m_strIP, moved.m_strMac, int(moved.m_nPort));
            it.value() = moved;
            // In the default project the same entry goes into the second map too, so the two do
            // not drift apart.
            if (defaultProject)
                defaults.insert(moved.m_lDevId, it.value());
        }
        // Returns each shown device, not just the changed one, so the database task covers the
        // whole list.
        return toBeanList(shown.values());
    });
    // Follows the store write, so that the filter sees the new address.
    slotFilter(m_oFilterCondition);
    addSqlTask(SQL_MODIFY, all);
}

void CBasicMainWgt::slotModifyIPResult(CBatchEditNetAddrBean &result)
{
    // The store is updated before the signals go out, so the receivers find the new address in
    // place. Both signals are sent for each result, whichever path asked for it; a dialog that is
    // not open is simply not connected.
    applyAddressChange(result, false);
    emit sigModifyIPResult(result);
    emit sigImportResult(static_cast<OPERATE_STATUS_E>(result.m_lStatus), 1);
}

void CBasicMainWgt::slotRelationModifyIPSuccess(CBatchEditNetAddrBean &result)
{
    // Applies the address whatever the status says and emits no result signal.
    applyAddressChange(result, true);
}
