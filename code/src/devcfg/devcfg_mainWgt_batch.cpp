// The page's login pipeline and its basic and advanced batches: results queued by the observer, the
// timer that hands them to their handlers, the dialogs' wiring, and the results that end a batch.

#include "devcfg/devcfg_mainWgt.h"

#include "adv/adv_cfgDlg.h"
#include "basic/basic_basicCfgDlg.h"
#include "common/vx_logThread.h"
#include "config/thread_configuration.h"
#include "db/devmanager.h"
#include "devcfg/devcfg_importBackground.h"
#include "devcfg/devcfg_importRun.h"
#include "devcfg/devcfg_relationRun.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_loginEvent.h"
#include "widgets/dialogtitle.h"
#include "widgets/msgdlg.h"
#include "widgets/waitingdlg.h"

namespace {

bool isBasicBatchType(qint64 type)
{
    return (type >= 1 && type <= 5) || isRecorderType(type);
}

// Codes of the operations whose first login the page waits for under a stoppable overlay.
bool isWaitCode(qint32 code)
{
    return code == loginEventCode(ELoginEvent::AdvancedConfig) || code == loginEventCode(ELoginEvent::BasicConfig) ||
           code == loginEventCode(ELoginEvent::CloudService) || code == loginEventCode(ELoginEvent::Details);
}

// Codes whose login results this page dispatches: its batches and runs, details and cloud service.
bool isDispatchedCode(qint32 code)
{
    return isOtherPageLoginEvent(code) || code == loginEventCode(ELoginEvent::CloudService) ||
           code == loginEventCode(ELoginEvent::Details);
}

} // namespace

// ---- receiving and dispatching login results ---------------------------------------------------------

void CDevCfgMainWgt::Update(CUIDeviceBean &bean)
{
    // The device list page's logins share the manager; their results are not ours.
    if (isDeviceListLoginEvent(bean.m_nEventType))
        return;
    m_oLoginQueue.push(bean);
}

void CDevCfgMainWgt::slotDealWithLoginedEvent()
{
    // A handler that runs a modal dialog runs the event loop, and this timer with it.
    if (m_bDispatching || m_oLoginQueue.queued() == 0)
        return;
    LOG_INFO(QStringLiteral("slotDealWithLoginedEvent, m_nCurrentBatchCfgNum:%1").arg(m_oLoginQueue.inFlight()));
    if (m_oLoginQueue.inFlight() >= CDevCfgLoginQueue::kMaxInFlight)
        return;
    m_bDispatching = true;
    QList<CUIDeviceBean> events = m_oLoginQueue.takeForFreePlaces();
    for (CUIDeviceBean &event : events) {
        if (event.m_nEventType == loginEventCode(ELoginEvent::AddressReturn)) {
            onAddressReturnLogined(event);
            continue;
        }
        if (isWaitCode(event.m_nEventType) && m_oAbandonedIds.remove(event.m_lDevId)) {
            // The user stopped waiting for this login: the session it opened is closed, nothing shows.
            if (event.m_lpUserID)
                emit sigLogout(event);
            continue;
        }
        // Results of other pages' operations, or of devices no longer pending, are dropped: a 22, 23
        // or 48 of the device list page never names a device of this page's pending list.
        const bool runLogin = isRunDevice(event);
        if (!runLogin && (!isDispatchedCode(event.m_nEventType) || !isInBatch(event.m_lDevId)))
            continue;
        m_oLoginQueue.acquire(event.m_lDevId);
        if (runLogin)
            onImportRunEvent(event, true, false);
        else
            dealLoginEvent(event);
    }
    m_bDispatching = false;
}

void CDevCfgMainWgt::dealLoginEvent(CUIDeviceBean &bean)
{
    switch (bean.m_nEventType) {
    case 1:
        onAdvCfgLogined(bean);
        break;
    case 2:
        onBasicCfgLogined(bean);
        break;
    case 22:
        onCloudLogined(bean);
        break;
    case 23:
        onDetailsLogined(bean);
        break;
    default:
        // A run's code for a device no run waits for: written back and given up.
        updateDevice(bean);
        finishDevice(bean);
        break;
    }
}

bool CDevCfgMainWgt::isRunDevice(const CUIDeviceBean &bean) const
{
    const qint32 code = bean.m_nEventType;
    if (code == ImportBackground::kRelationEvent)
        return m_pRelationRun->isPending(bean.m_lDevId);
    return CDevCfgImportRun::isRunEvent(code) && m_pImportRun->isPending(bean.m_lDevId);
}

bool CDevCfgMainWgt::isInBatch(qint64 devId) const
{
    for (const CUIDeviceBean &bean : m_oBatchCfgList) {
        if (bean.m_lDevId == devId)
            return true;
    }
    return false;
}

void CDevCfgMainWgt::handToLogin(const CUIDeviceBean &bean)
{
    QList<CUIDeviceBean> one{bean};
    handToLogin(one);
}

void CDevCfgMainWgt::handToLogin(QList<CUIDeviceBean> &devices)
{
    if (m_loginHandOff && !devices.isEmpty())
        m_loginHandOff(devices);
}

void CDevCfgMainWgt::loginFirstOfBatch()
{
    if (m_oBatchCfgList.isEmpty())
        return;
    if (m_bDeviceWait)
        m_pWaitWidget->setCaption(WaitWidget::loginCaption({m_oBatchCfgList.first().m_strIP}));
    handToLogin(m_oBatchCfgList.first());
}

// ---- the end of a device's operation -------------------------------------------------------------------

void CDevCfgMainWgt::releaseDevice(const CUIDeviceBean &bean)
{
    m_oLoginQueue.release(bean.m_lDevId);
    if (bean.m_lpUserID) {
        CUIDeviceBean copy = bean;
        emit sigLogout(copy);
    }
}

void CDevCfgMainWgt::finishDevice(const CUIDeviceBean &bean)
{
    int index = -1;
    for (int i = 0; i < m_oBatchCfgList.size(); ++i) {
        if (m_oBatchCfgList.at(i).m_lDevId == bean.m_lDevId) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        // Already finished: its handle went with it; only a place still held is given back.
        m_oLoginQueue.release(bean.m_lDevId);
        return;
    }
    m_oBatchCfgList.removeAt(index);
    m_oDoneIds.remove(bean.m_lDevId);
    m_oSucceededIds.remove(bean.m_lDevId);
    if (m_oBatchCfgList.isEmpty()) {
        hideWaitDlg();
        m_nBatchState = BatchIdle;
        m_bRoundOpen = false;
        emit sigCfgFinish();
    }
    releaseDevice(bean);
    requestRefresh();
}

void CDevCfgMainWgt::updateDevice(const CUIDeviceBean &bean)
{
    if (!m_pDevList)
        return;
    // The list's copy outlives the login: the page logs the device out, so the copy must not keep a
    // handle that the SDK may hand to another login.
    CUIDeviceBean written = bean;
    written.m_lpUserID = nullptr;
    bool found = false;
    {
        QWriteLocker locker(&m_oDevListLock);
        for (CSharedBean &held : *m_pDevList) {
            if (held->m_lDevId != written.m_lDevId)
                continue;
            keepListIdentity(*held, written);
            held = written;
            found = true;
            break;
        }
    }
    emit sigUpdateDevState(written);
    if (!found)
        return;
    const qint64 status = written.m_lOperateStatus;
    if (status != OPERATE_SUCCEED && status != OPERATE_IMPORT_SUCCEED && status != OPERATE_MODIFY_SUCCEED)
        return;
    if (CDevManager::instance()->ModifyElement(written) != 0)
        LOG_ERROR(QStringLiteral("%1 device store update failed").arg(written.m_strIP));
}

void CDevCfgMainWgt::keepListIdentity(const CUIDeviceBean &held, CUIDeviceBean &result)
{
    // A result carries what its job addressed (a channel page sets the channel it configured); the
    // list keeps the device's own channel and identity, so that device-wide settings go on reaching
    // the device itself. It keeps where the device is too: a job carries the address it was handed,
    // which an address change since (moveDevice, or the device list's, which reaches the list through
    // its filter) has made stale.
    result.m_strIP = held.m_strIP;
    result.m_nPort = held.m_nPort;
    result.m_strMask = held.m_strMask;
    result.m_strGateway = held.m_strGateway;
    result.m_lChannelId = held.m_lChannelId;
    result.m_strDevKey = held.m_strDevKey;
    result.m_strSerialNum = held.m_strSerialNum;
    result.m_strMac = held.m_strMac;
    result.m_lParentId = held.m_lParentId;
    result.m_setProjectIds = held.m_setProjectIds;
}

// ---- the two buttons ------------------------------------------------------------------------------------

bool CDevCfgMainWgt::collectBatch(int code)
{
    m_oBatchCfgList.clear();
    const QList<CUIDeviceBean> selected = selectedDevices();
    if (selected.isEmpty()) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return false;
    }
    for (const CUIDeviceBean &bean : selected) {
        if (isDevUpgrading(bean)) {
            m_oBatchCfgList.clear();
            return false;
        }
        CUIDeviceBean copy = bean;
        copy.m_nEventType = code;
        m_oBatchCfgList.append(copy);
    }
    return true;
}

void CDevCfgMainWgt::startBatch()
{
    m_nBatchState = BatchWaitFirst;
    m_nDoneNum = 0;
    m_nSucceedNum = 0;
    m_bRoundOpen = false;
    m_oDoneIds.clear();
    m_oSucceededIds.clear();
    showDeviceWait(WaitWidget::loginCaption({m_oBatchCfgList.first().m_strIP}));
    loginFirstOfBatch();
}

void CDevCfgMainWgt::slotBasicCfgBtnClicked()
{
    if (!collectBatch(loginEventCode(ELoginEvent::BasicConfig)))
        return;
    for (const CUIDeviceBean &bean : qAsConst(m_oBatchCfgList)) {
        if (!isBasicBatchType(bean.m_lDevType)) {
            m_oBatchCfgList.clear();
            showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
            return;
        }
    }
    startBatch();
}

void CDevCfgMainWgt::slotAdvanceCfgBtnClicked()
{
    if (!collectBatch(loginEventCode(ELoginEvent::AdvancedConfig)))
        return;
    const QString model = m_oBatchCfgList.first().m_strModel;
    for (const CUIDeviceBean &bean : qAsConst(m_oBatchCfgList)) {
        if (bean.m_strModel != model) {
            m_oBatchCfgList.clear();
            showMessage(CMsgDlg::MsgWarning, tr("Please select devices of the same model."));
            return;
        }
    }
    for (const CUIDeviceBean &bean : qAsConst(m_oBatchCfgList)) {
        if (!isBasicBatchType(bean.m_lDevType) && bean.m_lDevType != DEV_TYPE_DECODER) {
            m_oBatchCfgList.clear();
            showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
            return;
        }
    }
    if (isRecorderType(m_oBatchCfgList.first().m_lDevType) && m_oBatchCfgList.size() >= 2) {
        m_oBatchCfgList.clear();
        showMessage(CMsgDlg::MsgWarning, tr("Please select one NVR."));
        return;
    }
    startBatch();
}

// ---- login results of the two batches -------------------------------------------------------------------

void CDevCfgMainWgt::onBatchLoginFailed(CUIDeviceBean &bean)
{
    updateDevice(bean);
    if (m_nBatchState == BatchWaitFirst) {
        // The next device becomes the one the dialog will show.
        finishDevice(bean);
        loginFirstOfBatch();
        return;
    }
    if (m_nBatchState == BatchRunning || m_bRoundOpen) {
        // A device of a running round (also one whose dialog has closed meanwhile) counts as failed.
        if (m_pAdvCfgDlg && m_pAdvCfgDlg->isCopyMode())
            m_pAdvCfgDlg->slotCopyDeviceFailed(bean);
        countBatchResult(bean, false);
        return;
    }
    finishDevice(bean);
}

// A device that logs in while no dialog waits for it: its round lost its dialog, so it is written back
// as it logged in, counted and logged out.
bool CDevCfgMainWgt::takeOrphanLogin(CUIDeviceBean &bean, bool dialogOpen)
{
    if (dialogOpen || !m_bRoundOpen)
        return false;
    updateDevice(bean);
    countBatchResult(bean, false);
    return true;
}

void CDevCfgMainWgt::onBasicCfgLogined(CUIDeviceBean &bean)
{
    if (!bean.m_lpUserID) {
        onBatchLoginFailed(bean);
        return;
    }
    if (takeOrphanLogin(bean, !m_pBasicCfgDlg.isNull()))
        return;
    if (m_nBatchState == BatchRunning && m_pBasicCfgDlg) {
        // The dialog sends nothing for a type it never offers a batch (none saved, the network): such a
        // device is answered here, so that the round still ends.
        const int type = int(qint32(m_lCfgType & 0xFFFFFFFF));
        if (type < CBasicCfgDlg::CfgName || type >= CBasicCfgDlg::CfgTypeCount || type == CBasicCfgDlg::CfgNetwork) {
            bean.m_lOperateStatus = OPERATE_FAILED;
            slotDevCfgFinished(bean, false);
            return;
        }
        m_pBasicCfgDlg->startDevCfg(m_lCfgType, bean);
        return;
    }
    openBasicDlg(bean);
}

void CDevCfgMainWgt::openBasicDlg(CUIDeviceBean &bean)
{
    // The overlay goes first: resetting its count lets pending events run once, and a dialog made before
    // would have its first page made in that same turn.
    hideWaitDlg();
    if (!m_pBasicCfgDlg) {
        m_pBasicCfgDlg = new CBasicCfgDlg(this);
        connectBasicDlg();
    }
    if (m_oBatchCfgList.size() == 1)
        m_pBasicCfgDlg->setWindowTitle(tr("Basic Config (%1)").arg(bean.m_strIP));
    else
        m_pBasicCfgDlg->setWindowTitle(tr("Basic Config (%1 devices selected)").arg(m_oBatchCfgList.size()));
    QList<CUIDeviceBean> one{bean};
    m_pBasicCfgDlg->initDevList(one);
    m_pBasicCfgDlg->setSelectedDevList(m_oBatchCfgList);
    m_pBasicCfgDlg->setBatchMode(m_oBatchCfgList.size() >= 2);
    m_oCurDev = bean;
    m_pBasicCfgDlg->setModal(true);
    m_pBasicCfgDlg->show();
}

void CDevCfgMainWgt::onAdvCfgLogined(CUIDeviceBean &bean)
{
    LOG_INFO(QStringLiteral("login finish, ip:%1, handle:%2").arg(bean.m_strIP).arg(quintptr(bean.m_lpUserID)));
    if (!bean.m_lpUserID) {
        onBatchLoginFailed(bean);
        return;
    }
    if (takeOrphanLogin(bean, !m_pAdvCfgDlg.isNull()))
        return;
    if (m_nBatchState == BatchRunning && m_pAdvCfgDlg) {
        // A copy answers the dialog, not the page: the place is free as soon as the job is handed on.
        if (m_pAdvCfgDlg->isCopyMode())
            m_oLoginQueue.release(bean.m_lDevId);
        m_pAdvCfgDlg->saveBeanCfgByInfo(&m_stAdvCfgType, bean);
        return;
    }
    openAdvDlg(bean);
}

void CDevCfgMainWgt::openAdvDlg(CUIDeviceBean &bean)
{
    if (!m_pAdvCfgDlg) {
        m_pAdvCfgDlg = new CAdvCfgDlg();
        LOG_INFO(QStringLiteral("batchAdvCfg SetCfgDevTotalNum:%1").arg(m_oBatchCfgList.size()));
        m_pAdvCfgDlg->SetCfgDevTotalNum(m_oBatchCfgList);
        connectAdvDlg();
    }
    if (m_oBatchCfgList.size() == 1)
        m_pAdvCfgDlg->setTitle(tr("Advanced Config (%1)").arg(bean.m_strIP));
    else
        m_pAdvCfgDlg->setTitle(tr("Advanced Config (%1 devices selected)").arg(m_oBatchCfgList.size()));
    // The dialog reads the device off the window thread while the page's overlay stays up and says what
    // is being read; it shows once it is prepared. Until then the user may stop (slotStopWait).
    m_oPreparingDev = bean;
    connect(m_pAdvCfgDlg, &CAdvCfgDlg::sigOpenProgress, m_pWaitWidget, &WaitWidget::setCaption, Qt::UniqueConnection);
    m_pAdvCfgDlg->initAdvCfg(QList<CUIDeviceBean>{bean}, [this, bean](bool prepared) mutable {
        m_oPreparingDev = CUIDeviceBean();
        if (prepared) {
            m_oCurDev = bean;
            hideWaitDlg();
            m_pAdvCfgDlg->setModal(true);
            m_pAdvCfgDlg->show();
            return;
        }
        hideWaitDlg();
        m_nBatchState = BatchIdle;
        finishDevice(bean);
        closeAdvDlg();
        showMessage(CMsgDlg::MsgWarning, tr("No online channels of the NVR."));
    });
}

// ---- the dialogs start and close batches ----------------------------------------------------------------

void CDevCfgMainWgt::slotBasicStartBatch()
{
    if (!m_pBasicCfgDlg)
        return;
    QList<CUIDeviceBean> others = m_oBatchCfgList.mid(1);
    if (others.isEmpty()) {
        m_nBatchState = BatchIdle;
        return;
    }
    // The round's kind is fixed now; the dialog refuses another save until the round has ended, so
    // that no device of this round receives another round's record.
    m_nBatchState = BatchRunning;
    m_bRoundOpen = true;
    m_lCfgType = m_pBasicCfgDlg->getCfgType();
    m_pBasicCfgDlg->setSaveInProgress(true);
    handToLogin(others);
}

void CDevCfgMainWgt::slotAdvStartBatch()
{
    if (!m_pAdvCfgDlg)
        return;
    LOG_INFO(QStringLiteral("slotAdvStartBatch m_oBatchCfgList size:%1").arg(m_oBatchCfgList.size()));
    QList<CUIDeviceBean> devices = m_oBatchCfgList;
    if (m_pAdvCfgDlg->isCopyMode()) {
        // A copy is counted by the dialog, channel by channel; the page's round starts afresh.
        m_oDoneIds.clear();
        m_oSucceededIds.clear();
    } else if (!devices.isEmpty()) {
        devices.removeFirst();
        m_pAdvCfgDlg->setCopyMode(false);
    }
    if (devices.isEmpty()) {
        m_nBatchState = BatchIdle;
        return;
    }
    m_nBatchState = BatchRunning;
    m_bRoundOpen = !m_pAdvCfgDlg->isCopyMode();
    if (m_bRoundOpen)
        m_pAdvCfgDlg->setSaveInProgress(true);
    m_stAdvCfgType = m_pAdvCfgDlg->getCfgType();
    m_lCfgType = qint64((quint64(quint32(m_stAdvCfgType.enAdvMenuType)) << 32) | quint32(m_stAdvCfgType.nIndex));
    LOG_INFO(QStringLiteral("slotAdvStartBatch oTmpList size:%1").arg(devices.size()));
    handToLogin(devices);
}

void CDevCfgMainWgt::slotCancelBaiscBatch()
{
    m_nBatchState = BatchIdle;
    const CUIDeviceBean current = m_oCurDev;
    m_oCurDev = CUIDeviceBean();
    closeBasicDlg();
    finishDevice(current);
    checkRoundEnd(loginEventCode(ELoginEvent::BasicConfig));
}

void CDevCfgMainWgt::slotCancelAdvBatch()
{
    m_nBatchState = BatchIdle;
    const CUIDeviceBean current = m_oCurDev;
    m_oCurDev = CUIDeviceBean();
    closeAdvDlg();
    finishDevice(current);
    checkRoundEnd(loginEventCode(ELoginEvent::AdvancedConfig));
}

void CDevCfgMainWgt::closeBasicDlg()
{
    if (!m_pBasicCfgDlg)
        return;
    disconnectBasicDlg();
    // The dialog may be inside its own signal: it goes a piece a turn once control is back in the loop.
    m_pBasicCfgDlg->discard();
    m_pBasicCfgDlg = nullptr;
}

void CDevCfgMainWgt::closeAdvDlg()
{
    if (!m_pAdvCfgDlg)
        return;
    disconnectAdvDlg();
    m_pAdvCfgDlg->discard();
    m_pAdvCfgDlg = nullptr;
}

// ---- results --------------------------------------------------------------------------------------------

void CDevCfgMainWgt::slotDevCfgFinished(CUIDeviceBean &bean, bool success)
{
    CUIDeviceBean result = bean;
    if (m_pDevList) {
        QReadLocker locker(&m_oDevListLock);
        for (const CUIDeviceBean &held : qAsConst(*m_pDevList)) {
            if (held.m_lDevId != result.m_lDevId)
                continue;
            const qint32 code = result.m_nEventType;
            if (code == loginEventCode(ELoginEvent::DisplayControl)) {
                // A display-control answer carries only what the dialog's row knew of the device (its
                // name there is model and address; no serial, MAC or version): the list keeps its own
                // device and takes the display-control state and the status from the answer.
                CUIDeviceBean merged = held;
                merged.m_nEventType = code;
                merged.m_nKvm1 = result.m_nKvm1;
                merged.m_lKvm2 = result.m_lKvm2;
                merged.m_nKvm3 = result.m_nKvm3;
                merged.m_lOperateStatus = result.m_lOperateStatus;
                result = merged;
                break;
            }
            if (held.m_lOperateStatus == OPERATE_IMPORT_FAILED && result.m_lOperateStatus == OPERATE_IMPORT_SUCCEED &&
                code != 35 && code != 36)
                result.m_lOperateStatus = OPERATE_IMPORT_FAILED;
            else if (result.m_lOperateStatus == OPERATE_IMPORT_FAILED)
                result.m_strDevName = held.m_strDevName;
            break;
        }
    }
    adoptNewAddress(result);
    updateDevice(result);
    switch (bean.m_nEventType) {
    case 1:
    case 2:
        countBatchResult(bean, success);
        break;
    case 29:
    case 35:
    case 36:
    case 44:
        onImportRunEvent(bean, false, success);
        break;
    case 48:
        onQZCfgResult(bean);
        if (m_nQZTotal > 0)
            emit sigUpProgress(int((1.0 - double(m_oBatchCfgList.size()) / m_nQZTotal) * 100));
        break;
    default:
        finishDevice(bean);
        break;
    }
}

void CDevCfgMainWgt::adoptNewAddress(CUIDeviceBean &result)
{
    QString ip;
    QString mask;
    QString gateway;
    if (result.m_nEventType != loginEventCode(ELoginEvent::BasicConfig) ||
        result.m_lOperateStatus != OPERATE_MODIFY_SUCCEED || !m_pBasicCfgDlg ||
        !m_pBasicCfgDlg->savedAddress(ip, mask, gateway) || ip == result.m_strIP)
        return;
    // The device now answers at its new address: the page's list takes it with the result, and the
    // device list as it does for the building import's address changes.
    CBatchEditNetAddrBean moved;
    moved.m_lIndex = result.m_lDevId;
    moved.m_lStatus = OPERATE_MODIFY_SUCCEED;
    moved.m_strText2 = result.m_strIP;
    moved.m_strText3 = ip;
    moved.m_strText4 = mask;
    moved.m_strText5 = gateway;
    result.m_strIP = ip;
    result.m_strMask = mask;
    result.m_strGateway = gateway;
    moveDevice(moved);
    emit sigRelationMdfIpSuccess(moved);
    // The save's session ended with the old address; a login at the new one shows the device reachable.
    CUIDeviceBean returning = result;
    returning.m_lpUserID = nullptr;
    returning.m_nEventType = loginEventCode(ELoginEvent::AddressReturn);
    m_oReturningIds.insert(returning.m_lDevId);
    handToLogin(returning);
}

void CDevCfgMainWgt::moveDevice(const CBatchEditNetAddrBean &moved)
{
    const qint64 id = moved.m_lIndex;
    const QString &ip = moved.m_strText3;
    if (ip.isEmpty())
        return;
    const auto move = [&](CUIDeviceBean &bean) {
        bean.m_strIP = ip;
        bean.m_strMask = moved.m_strText4;
        bean.m_strGateway = moved.m_strText5;
    };
    if (m_pDevList) {
        QWriteLocker locker(&m_oDevListLock);
        for (CSharedBean &held : *m_pDevList) {
            if (held->m_lDevId != id)
                continue;
            CUIDeviceBean &row = held.edit();
            move(row);
            // The next search recognises the device under its new address.
            row.m_strDevKey = makeDevKey(row.m_strSerialNum, row.m_strIP, row.m_strMac, int(row.m_nPort));
            break;
        }
    }
    for (CUIDeviceBean &member : m_oBatchCfgList) {
        if (member.m_lDevId == id)
            move(member);
    }
    for (CUIDeviceBean &shown : m_oShownList) {
        if (shown.m_lDevId == id)
            move(shown);
    }
    if (m_oCurDev.m_lDevId == id)
        move(m_oCurDev);
    if (m_pBasicCfgDlg) {
        m_pBasicCfgDlg->moveDevice(id, ip, moved.m_strText4, moved.m_strText5);
        if (m_oBatchCfgList.size() == 1 && m_oBatchCfgList.first().m_lDevId == id) {
            // The dialog's bar takes its title when shown: an open dialog's bar is told too.
            m_pBasicCfgDlg->setWindowTitle(tr("Basic Config (%1)").arg(ip));
            m_pBasicCfgDlg->titleBar()->setTitle(m_pBasicCfgDlg->windowTitle());
        }
    }
    requestRefresh();
}

void CDevCfgMainWgt::onAddressReturnLogined(CUIDeviceBean &bean)
{
    if (!m_oReturningIds.remove(bean.m_lDevId)) {
        if (bean.m_lpUserID)
            emit sigLogout(bean);
        return;
    }
    CUIDeviceBean held;
    bool found = false;
    if (m_pDevList) {
        QReadLocker locker(&m_oDevListLock);
        for (const CUIDeviceBean &listed : qAsConst(*m_pDevList)) {
            if (listed.m_lDevId == bean.m_lDevId && listed.m_strIP == bean.m_strIP) {
                held = listed;
                found = true;
                break;
            }
        }
    }
    // The row keeps what the save reported; only whether the device answers at its address changes.
    if (found) {
        held.m_nLoginState = bean.m_lpUserID ? 1 : 2;
        updateDevice(held);
        refreshPage();
    }
    if (bean.m_lpUserID)
        emit sigLogout(bean);
}

void CDevCfgMainWgt::countBatchResult(const CUIDeviceBean &bean, bool success)
{
    if (!isInBatch(bean.m_lDevId)) {
        // Finished already (the dialog's device once the dialog closed): its handle went with it.
        m_oLoginQueue.release(bean.m_lDevId);
        return;
    }
    const bool dialogDevice =
        bean.m_lDevId == m_oCurDev.m_lDevId && (!m_pBasicCfgDlg.isNull() || !m_pAdvCfgDlg.isNull());
    m_oDoneIds.insert(bean.m_lDevId);
    if (success)
        m_oSucceededIds.insert(bean.m_lDevId);
    else
        m_oSucceededIds.remove(bean.m_lDevId);
    m_nDoneNum = m_oDoneIds.size();
    m_nSucceedNum = m_oSucceededIds.size();
    checkRoundEnd(bean.m_nEventType);
    if (dialogDevice) {
        // The dialog's device stays logged in, and in hand, while the dialog is open, where it is now.
        const CUIDeviceBean current = m_oCurDev;
        m_oCurDev = bean;
        keepListIdentity(current, m_oCurDev);
        // The dialog's session stays the one to log out when it closes: a job that opened a session of
        // its own (a format, a storage save) reports none once it has closed it.
        if (current.m_lpUserID)
            m_oCurDev.m_lpUserID = current.m_lpUserID;
        return;
    }
    releaseDevice(bean);
}

void CDevCfgMainWgt::checkRoundEnd(int code)
{
    if (m_oBatchCfgList.isEmpty() || m_oDoneIds.isEmpty())
        return;
    for (const CUIDeviceBean &member : qAsConst(m_oBatchCfgList)) {
        if (!m_oDoneIds.contains(member.m_lDevId))
            return;
    }
    endBatchRound(code);
}

void CDevCfgMainWgt::endBatchRound(int code)
{
    const int done = m_oDoneIds.size();
    const int succeeded = m_oSucceededIds.size();
    // The round's result is every device's: one failure makes it a failure.
    const bool allOk = done > 0 && done == succeeded;
    if (code == loginEventCode(ELoginEvent::BasicConfig) && m_pBasicCfgDlg) {
        m_pBasicCfgDlg->setSaveInProgress(false);
        m_pBasicCfgDlg->setCfgResult(succeeded, done - succeeded);
    } else if (code == loginEventCode(ELoginEvent::AdvancedConfig) && m_pAdvCfgDlg) {
        m_pAdvCfgDlg->setSaveInProgress(false);
        if (m_stAdvCfgType.enAdvMenuType == ADV_MENU_SERVER || (!allOk && done > 1))
            m_pAdvCfgDlg->hideWaitDlg(allOk, succeeded, done - succeeded);
        else
            m_pAdvCfgDlg->hideWaitDlg(allOk);
    }
    LOG_INFO(QStringLiteral("batch of code %1 ended: %2 succeeded, %3 failed")
                 .arg(code)
                 .arg(succeeded)
                 .arg(done - succeeded));
    m_oDoneIds.clear();
    m_oSucceededIds.clear();
    m_nDoneNum = 0;
    m_nSucceedNum = 0;
    m_bRoundOpen = false;
    refreshPage();
    emit sigCfgFinish();
}

// ---- the dialogs' wiring ----------------------------------------------------------------------------------

void CDevCfgMainWgt::connectBasicDlg()
{
    CBasicCfgDlg *dlg = m_pBasicCfgDlg;
    using Engine = CCfgCenterThread;
    connect(dlg, &CBasicCfgDlg::sigStartBatchCfg, this, &CDevCfgMainWgt::slotBasicStartBatch);
    connect(dlg, &DialogEx::sigCloseWindow, this, &CDevCfgMainWgt::slotCancelBaiscBatch);
    connect(dlg, &CBasicCfgDlg::sigBasicMdf, this, &CDevCfgMainWgt::slotDevCfgFinished);
    connect(dlg, &CBasicCfgDlg::sigSetTimeCfg, m_pCfgCenter, &Engine::onReadyModifyTime);
    connect(dlg, &CBasicCfgDlg::sigSetNetCfg, m_pCfgCenter, &Engine::onReadyModifyNet);
    connect(dlg, &CBasicCfgDlg::sigSetIPCfg, m_pCfgCenter, &Engine::onModifyDevIP);
    connect(dlg, &CBasicCfgDlg::sigSetSNMPCfg, m_pCfgCenter, &Engine::onReadyModifySNMP);
    connect(dlg, &CBasicCfgDlg::sigSetNetCfgShown, m_pCfgCenter, &Engine::onReadyModifyNetShown);
    connect(dlg, &CBasicCfgDlg::sigSetSNMPCfgShown, m_pCfgCenter, &Engine::onReadyModifySNMPShown);
    connect(dlg, &CBasicCfgDlg::sigSetTimeCfgShown, m_pCfgCenter, &Engine::onReadyModifyTimeShown);
    connect(dlg, &CBasicCfgDlg::sigSetDstCfgShown, m_pCfgCenter, &Engine::onReadyModifyDstShown);
    connect(dlg, &CBasicCfgDlg::sigSetOnvifCfg, m_pCfgCenter, &Engine::onReadyModifyOnvif);
    connect(dlg, &CBasicCfgDlg::sigSDStorageFormat, m_pCfgCenter, &Engine::onReadySDStorageFormat);
    connect(dlg, &CBasicCfgDlg::sigSetStorageCfg, m_pCfgCenter, &Engine::onReadyModifyStorage);
    connect(m_pCfgCenter, &Engine::sigDstCfgResult, dlg, &CBasicCfgDlg::slotDstCfgFinished);
}

void CDevCfgMainWgt::disconnectBasicDlg()
{
    CBasicCfgDlg *dlg = m_pBasicCfgDlg;
    disconnect(dlg, nullptr, this, nullptr);
    disconnect(dlg, nullptr, m_pCfgCenter, nullptr);
    disconnect(m_pCfgCenter, nullptr, dlg, nullptr);
}

void CDevCfgMainWgt::connectAdvDlg()
{
    CAdvCfgDlg *dlg = m_pAdvCfgDlg;
    connect(dlg, &CAdvCfgDlg::sigStartBatchCfg, this, &CDevCfgMainWgt::slotAdvStartBatch);
    connect(dlg, &CAdvCfgDlg::sigCloseWindow, this, &CDevCfgMainWgt::slotCancelAdvBatch);
    // A device the save cannot reach is answered by the dialog itself.
    connect(dlg, &CAdvCfgDlg::sigFinishedResult, this, &CDevCfgMainWgt::slotDevCfgFinished);
    dlg->connectEngine(m_pCfgCenter);
}

void CDevCfgMainWgt::disconnectAdvDlg()
{
    CAdvCfgDlg *dlg = m_pAdvCfgDlg;
    disconnect(dlg, nullptr, this, nullptr);
    disconnect(dlg, nullptr, m_pWaitWidget, nullptr);
    disconnect(dlg, nullptr, m_pCfgCenter, nullptr);
    disconnect(m_pCfgCenter, nullptr, dlg, nullptr);
}

// ---- the import runs ------------------------------------------------------------------------------------

void CDevCfgMainWgt::onImportRunEvent(CUIDeviceBean &bean, bool loginResult, bool success)
{
    // The name, OSD and server-settings run takes the logins of 28, 29 and 33 to 36 and the engine's
    // results of 29, 35 and 36; the relationship run the logins and results of 44.
    if (!isRunDevice(bean)) {
        // A late result of a device its run has given up: only a place it still holds is given back.
        m_oLoginQueue.release(bean.m_lDevId);
        return;
    }
    if (bean.m_nEventType == ImportBackground::kRelationEvent) {
        if (loginResult)
            m_pRelationRun->dealLoginEvent(bean);
        else
            m_pRelationRun->onRelationResult(bean);
        return;
    }
    if (loginResult)
        m_pImportRun->dealLoginEvent(bean);
    else
        m_pImportRun->onJobFinished(bean, success);
}

void CDevCfgMainWgt::onRunDeviceFinished(const CUIDeviceBean &bean)
{
    releaseDevice(bean);
    requestRefresh();
}

void CDevCfgMainWgt::onRunIdle()
{
    hideWaitDlg();
    m_nBatchState = BatchIdle;
}
