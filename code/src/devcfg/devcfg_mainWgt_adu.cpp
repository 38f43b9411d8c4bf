// Display controllers and decoders: the page has the engine read their display-control state, turns
// the answers into the rows of the display-and-control dialog and runs that dialog, whose applies go to
// the same engine and come back as results of code 48.

#include "devcfg/devcfg_mainWgt.h"

#include "config/cfg_serverImport.h"
#include "config/thread_configuration.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_loginEvent.h"
#include "nvr/nvr_kvmCfgDlg.h"
#include "widgets/msgdlg.h"

void CDevCfgMainWgt::slotAduBtnClicked()
{
    CSharedBeanList all;
    if (m_pDevList) {
        QReadLocker locker(&m_oDevListLock);
        all = *m_pDevList;
    }
    m_oBatchCfgList.clear();
    for (const CUIDeviceBean &bean : qAsConst(all)) {
        // Every display device of the list, on every table page, checked or not.
        if (!isDisplayControlType(bean.m_lDevType))
            continue;
        if (isDevUpgrading(bean)) {
            m_oBatchCfgList.clear();
            return;
        }
        CUIDeviceBean copy = bean;
        copy.m_nEventType = loginEventCode(ELoginEvent::DisplayControl);
        copy.m_nKvm1 = 0;
        copy.m_nKvm3 = 0;
        m_oBatchCfgList.append(copy);
    }
    if (m_oBatchCfgList.isEmpty()) {
        showMessage(CMsgDlg::MsgWarning, tr("Please add a display control device."));
        return;
    }
    m_nQZTotal = m_oBatchCfgList.size();
    m_oQZResultList.clear();
    for (const CUIDeviceBean &bean : qAsConst(m_oBatchCfgList))
        m_oLoginQueue.acquire(bean.m_lDevId);
    emit sigGetAduCfgInfo(m_oBatchCfgList);
    showWaitDlg(false, false);
}

void CDevCfgMainWgt::onQZCfgResult(CUIDeviceBean &bean)
{
    int index = -1;
    for (int i = 0; i < m_oBatchCfgList.size(); ++i) {
        if (m_oBatchCfgList.at(i).m_strIP == bean.m_strIP) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    m_oQZResultList.append(bean);
    m_oBatchCfgList.removeAt(index);
    // Given back before the dialog may run modally below.
    releaseDevice(bean);
    if (m_pKvmCfgDlg) {
        m_pKvmCfgDlg->updateDevRow(bean);
    } else if (m_oBatchCfgList.isEmpty()) {
        hideWaitDlg();
        m_nBatchState = BatchIdle;
        QList<CUIDeviceBean> read = m_oQZResultList;
        m_oQZResultList.clear();
        // Runs the dialog and returns when it has closed.
        emit sigGetAduCfgInfoFinish(read);
        emit sigQZUpProgress(100);
        emit sigCfgFinish();
        return;
    }
    if (m_oBatchCfgList.isEmpty())
        emit sigQZUpProgress(100);
}

void CDevCfgMainWgt::slotAduMdfCfg(QList<CUIDeviceBean> &devices)
{
    if (m_pKvmCfgDlg)
        return;
    auto *dlg = new CKVMCfgDlg(this);
    m_pKvmCfgDlg = dlg;
    connect(dlg, &CKVMCfgDlg::sigSetAduCfgInfo, m_pCfgCenter, &CCfgCenterThread::slotReadyModifyQZCfg);
    connect(dlg, &CKVMCfgDlg::sigSetAduCfgInfo, this, &CDevCfgMainWgt::slotGetQZCheckList);
    connect(this, &CDevCfgMainWgt::sigQZUpProgress, dlg, &CKVMCfgDlg::sigQZUpProgress);
    dlg->setWindowTitle(tr("Display and Control Config"));
    QList<CBatchEditQZCfgBean> rows;
    for (const CUIDeviceBean &device : qAsConst(devices)) {
        // The engine logs each device in for every apply; the reading's handles are logged out.
        CBatchEditQZCfgBean row = CKVMCfgDlg::makeRow(device);
        row.m_lpUserID = nullptr;
        rows.append(row);
    }
    dlg->setDevRows(rows);
    emit sigUpProgress(100);
    hideWaitDlg();
    dlg->exec();
    delete dlg;
}

void CDevCfgMainWgt::slotGetQZCheckList(QList<CUIDeviceBean> &devices)
{
    m_oBatchCfgList = devices;
    m_nQZTotal = devices.size();
}
