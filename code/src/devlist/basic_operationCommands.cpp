// The device list page's operation commands: password management, restart and restore, maintenance, the
// live preview and the capacity page's logins.

#include "devlist/basic_operationCommands.h"

#include "basic/basic_mtnmaintainDlg.h"
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_devListCommandHost.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_mdfPswdWgt.h"
#include "devlist/basic_pswdDlg.h"
#include "nvr/nvr_livePreviewDlg.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/waitingdlg.h"

#include <QSettings>

namespace {

// Device types the operation commands accept besides the page's base types.
const QSet<qint64> kOperationExtraTypes{201, 202, 301};

// The maintenance group of a device type; every type outside the named groups is group 0.
int mtnGroupOf(qint64 type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
        return 1;
    case 4:
    case 5:
        return 2;
    case 6:
        return 3;
    case 101:
    case 102:
        return 4;
    default:
        return 0;
    }
}

bool hasDevType(const QList<CUIDeviceBean> &devices, qint64 type)
{
    for (const CUIDeviceBean &bean : devices) {
        if (bean.m_lDevType == type)
            return true;
    }
    return false;
}

} // namespace

CDevListOperationCommands::CDevListOperationCommands(IDevListCommandHost &host, CDevListStore &store,
                                                     CLoginEventDispatcher &dispatcher, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_store(store)
    , m_dispatcher(dispatcher)
{
    setupLoginHandlers();
}

void CDevListOperationCommands::setupLoginHandlers()
{
    using Kind = CLoginEventDispatcher::EHandlerKind;
    for (ELoginEvent type : {ELoginEvent::Restart, ELoginEvent::RestoreDefaults, ELoginEvent::RestoreFactoryDefaults}) {
        m_dispatcher.setHandler(type, Kind::BatchMember, [this, type](CUIDeviceBean &bean) {
            if (endFailedLogin(m_host, bean))
                return;
            if (m_eConfirm != EConfirm::Confirmed) {
                // Not confirmed: nothing goes to the device; the unit and the handle are given back.
                m_host.finishLoginEvent(bean);
            } else if (type == ELoginEvent::Restart) {
                emit sigMtnRestart(bean);
            } else {
                emit sigMtnDevReset(type == ELoginEvent::RestoreDefaults ? 0 : 1, bean);
            }
        });
    }
    m_dispatcher.setHandler(ELoginEvent::Maintenance, Kind::BatchMember, [this](CUIDeviceBean &bean) {
        if (!bean.m_lpUserID)
            noteMtnResult(bean.m_lDevId, bean.m_lOperateStatus);
        if (endFailedLogin(m_host, bean))
            return;
        emit sigMaintenance(bean);
        dispatchMtnRequest(bean);
    });
    m_dispatcher.setHandler(ELoginEvent::PasswordChange, Kind::BatchMember,
                            [this](CUIDeviceBean &bean) { onPswdLogin(bean); });
    m_dispatcher.setHandler(ELoginEvent::CapacityImport, Kind::BatchMember,
                            [this](CUIDeviceBean &bean) { onCapacityLogin(bean); });
    m_dispatcher.setHandler(ELoginEvent::LivePreview, Kind::BatchMember,
                            [this](CUIDeviceBean &bean) { onPreviewLogin(bean); });
}

// ---- password management ---------------------------------------------------------------------

void CDevListOperationCommands::slotPswdManage()
{
    QList<CUIDeviceBean> devices;
    if (!collectOperationDevs(3, devices))
        return;
    if (!isSupportDevType(devices, kOperationExtraTypes) || hasDevType(devices, 6)) {
        m_host.showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
        return;
    }
    QStringList addresses;
    for (const CUIDeviceBean &bean : qAsConst(devices))
        addresses.append(bean.m_strIP);
    m_host.showDeviceWait(WaitWidget::loginCaption(addresses), false);
    // A new batch: its first logged-in device opens the dialog.
    m_eConfirm = EConfirm::Unasked;
    m_oPswdManageInfo = stPswdManageInfo();
    m_nPswdBatchSize = devices.size();
    LOG_INFO(QStringLiteral("Manage password: %1 device(s) handed to login").arg(devices.size()));
    startBatch(devices);
}

void CDevListOperationCommands::onPswdLogin(CUIDeviceBean &bean)
{
    if (!bean.m_lpUserID) {
        m_host.updateDevInfo(bean);
        m_host.finishLoginEvent(bean);
        return;
    }
    if (m_eConfirm == EConfirm::Declined) {
        m_host.finishLoginEvent(bean);
        return;
    }
    if (m_eConfirm == EConfirm::Confirmed) {
        if (bean.m_strUser == m_oPswdManageInfo.strText1 && bean.m_strPassword == m_oPswdManageInfo.strText2) {
            if (!m_oPswdManageInfo.strText4.isEmpty())
                emit sigModifyPasswd(m_oPswdManageInfo.strText3, m_oPswdManageInfo.strText4, bean);
            else
                emit sigModifyPasswd(m_oPswdManageInfo.strText3, bean);
        } else {
            LOG_INFO(QStringLiteral("Manage password: %1 holds other credentials, not changed").arg(bean.m_strIP));
            // Refused here, not by the device: the row says so and keeps its login state.
            bean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
            emit sigDevCfgFinished(bean, false);
        }
        return;
    }

    m_host.hideWaitDlg();
    CBasicPswdDlg dialog(m_host.dialogParent());
    if (m_nPswdBatchSize == 1)
        dialog.setWindowTitle(tr("Manage Device Password (%1)").arg(bean.m_strIP));
    else
        dialog.setWindowTitle(tr("Manage Device Password (%1 device(s) selected )").arg(m_host.selectedCount()));
    dialog.setDevList({bean});
    if (dialog.exec() == QDialog::Accepted) {
        m_eConfirm = EConfirm::Confirmed;
        m_oPswdManageInfo.strText1 = dialog.getUserName();
        m_oPswdManageInfo.strText2 = dialog.getOldPassword();
        m_oPswdManageInfo.strText3 = dialog.getNewPassword();
        // Only an address the user entered goes to the devices; the first device's stored address must
        // not replace the addresses of the others.
        const bool emailChanged = dialog.getEmailState() == CMdfPswdWgt::EmailChanged;
        m_oPswdManageInfo.strText4 = emailChanged ? dialog.getEmail() : QString();
        if (emailChanged)
            emit sigModifyPasswd(m_oPswdManageInfo.strText3, m_oPswdManageInfo.strText4, bean);
        else
            emit sigModifyPasswd(m_oPswdManageInfo.strText3, bean);
        m_host.showWaitDlg(false, true);
    } else {
        m_eConfirm = EConfirm::Declined;
        m_host.finishLoginEvent(bean);
    }
}

void CDevListOperationCommands::slotMdfPswdFinished(bool changed, QString password, quint32 devType)
{
    if (changed)
        saveDefaultPassword(password, qint64(devType));
}

void CDevListOperationCommands::saveDefaultPassword(const QString &password, qint64 typeCode)
{
    const QString path = cfgFilePath();
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(typeCode >= 101 && typeCode <= 103 ? QStringLiteral("NVRUserInfo")
                                                          : QStringLiteral("IPCUserInfo"));
        ini.setValue(QStringLiteral("Password"),
                     QString::fromStdString(customBase64Encode(password.toUtf8().toStdString(), kCredentialAlphabet)));
        ini.endGroup();
        ini.sync();
    }
    // The file holds credentials.
    restrictToOwner(path);
}

// ---- restart, restore and maintenance ------------------------------------------------------------

bool CDevListOperationCommands::collectOperationDevs(int code, QList<CUIDeviceBean> &devices)
{
    if (!m_host.collectSelectedDevs(devices))
        return false;
    if (devices.isEmpty()) {
        m_host.showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return false;
    }
    // The rows themselves keep their code: only the devices handed over carry the command.
    for (CUIDeviceBean &bean : devices)
        bean.m_nEventType = code;
    return true;
}

void CDevListOperationCommands::startBatch(const QList<CUIDeviceBean> &devices)
{
    m_dispatcher.setBatch(devices);
    m_host.resetBatchProgress(devices.size());
    m_dispatcher.setAccepting(true);
    QList<CUIDeviceBean> handOff = devices;
    m_host.handToLogin(handOff);
}

void CDevListOperationCommands::startDeviceOperation(int code, const QString &question)
{
    QList<CUIDeviceBean> devices;
    if (!collectOperationDevs(code, devices))
        return;
    if (!isSupportDevType(devices, kOperationExtraTypes) || hasDevType(devices, 6)) {
        m_host.showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
        return;
    }
    CMsgDlg box(tr("Message"), question, CMsgDlg::MsgQuery, m_host.dialogParent());
    box.setBtnText(tr("Yes"), tr("No"));
    if (box.exec() != QDialog::Accepted) {
        // Declined: nothing is handed over and no later login event of these devices acts.
        m_eConfirm = EConfirm::Ended;
        return;
    }
    m_eConfirm = EConfirm::Confirmed;
    LOG_INFO(QStringLiteral("Device operation %1 confirmed for %2 device(s)").arg(code).arg(devices.size()));
    m_host.showWaitDlg(false, true);
    startBatch(devices);
}

void CDevListOperationCommands::slotRestart()
{
    startDeviceOperation(9, tr("Restart the devices?"));
}

void CDevListOperationCommands::slotEasyRestore()
{
    startDeviceOperation(19, tr("Restoring defaults may cause network disconnection. Continue?"));
}

void CDevListOperationCommands::slotAllRestore()
{
    startDeviceOperation(20, tr("Restoring factory defaults may cause network disconnection. Continue?"));
}

void CDevListOperationCommands::slotMaintain()
{
    QList<CUIDeviceBean> devices;
    if (!collectOperationDevs(21, devices))
        return;
    // Intercom stations may be maintained, but never together with other groups.
    if (!isSupportDevType(devices, kOperationExtraTypes)) {
        m_host.showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
        return;
    }
    if (!isSameDevGroup(devices)) {
        m_host.showMessage(CMsgDlg::MsgWarning, tr("Please select devices of the same type."));
        return;
    }
    runMaintenanceDialog(devices);
}

void CDevListOperationCommands::runMaintenanceDialog(const QList<CUIDeviceBean> &devices)
{
    if (!m_pMtnDlg)
        m_pMtnDlg =
            new CMtnmaintainDlg(m_host.dialogParent(), m_strCfgExportPath, m_strCfgImportPath, m_strDiagnosisPath);
    if (devices.size() == 1)
        m_pMtnDlg->setWindowTitle(tr("Maintenance (%1)").arg(devices.constFirst().m_strIP));
    else
        m_pMtnDlg->setWindowTitle(tr("Maintenance (%1 devices selected)").arg(m_host.selectedCount()));
    CUIDeviceBean first = devices.constFirst();
    m_pMtnDlg->setDevInfo(first);
    // The dialog stays open for the next request: an import after an export, or a retry with another
    // password after a device refused one.
    m_pMtnDlg->setStaysOpen(true);
    bool started = false;
    connect(m_pMtnDlg, &CMtnmaintainDlg::sigMtnRequest, this, [this, devices, &started](const stMtnInfo &request) {
        if (startMaintenance(devices, request))
            started = true;
    });
    m_pMtnDlg->exec();
    if (!started)
        m_eConfirm = EConfirm::Ended;
    delete m_pMtnDlg;
    m_pMtnDlg = nullptr;
}

bool CDevListOperationCommands::startMaintenance(const QList<CUIDeviceBean> &devices, const stMtnInfo &request)
{
    // Without one of the three requests no logged-in device would ever end: nothing is started.
    if (request.m_nOperateType < 1 || request.m_nOperateType > 3)
        return false;
    m_eConfirm = EConfirm::Confirmed;
    m_mtnInfo = request;
    LOG_INFO(
        QStringLiteral("Maintenance %1 confirmed for %2 device(s)").arg(m_mtnInfo.m_nOperateType).arg(devices.size()));
    if (m_pMtnDlg)
        m_pMtnDlg->setBusy(true);
    m_host.showWaitDlg(false, true);
    m_mtnBatchIds.clear();
    for (const CUIDeviceBean &bean : devices)
        m_mtnBatchIds.append(bean.m_lDevId);
    startBatch(devices);
    return true;
}

void CDevListOperationCommands::batchEnded()
{
    m_eConfirm = EConfirm::Ended;
    m_bPreviewOpening = false;
    if (m_pMtnDlg)
        m_pMtnDlg->setBusy(false);
    if (m_mtnBatchIds.isEmpty())
        return;
    bool allSucceeded = false;
    const QString summary = mtnSummary(allSucceeded);
    m_mtnBatchIds.clear();
    m_mtnResults.clear();
    LOG_INFO(QStringLiteral("Maintenance ended: %1").arg(summary));
    if (m_pMtnDlg)
        m_pMtnDlg->showSummary(summary);
    else
        TipInfo::instance()->showResult(allSucceeded ? TipInfo::TIP_SUCCESS : TipInfo::TIP_ERROR, summary);
}

void CDevListOperationCommands::batchCancelled()
{
    m_eConfirm = EConfirm::Unasked;
    m_bPreviewOpening = false;
    m_mtnBatchIds.clear();
    m_mtnResults.clear();
    if (m_pMtnDlg)
        m_pMtnDlg->setBusy(false);
}

void CDevListOperationCommands::noteMtnResult(qint64 devId, qint64 status)
{
    if (m_mtnBatchIds.contains(devId))
        m_mtnResults.insert(devId, status);
}

QString CDevListOperationCommands::mtnSummary(bool &allSucceeded) const
{
    int succeeded = 0;
    for (qint64 id : m_mtnBatchIds) {
        if (getOperateStatusGroup(m_mtnResults.value(id, OPERATE_FAILED)) == OperateStatusGroup::Success)
            ++succeeded;
    }
    const int failed = m_mtnBatchIds.size() - succeeded;
    allSucceeded = failed == 0;
    return tr("Completed. %1 device(s) succeeded, %2 device(s) failed.").arg(succeeded).arg(failed);
}

bool CDevListOperationCommands::isSameDevGroup(const QList<CUIDeviceBean> &devices)
{
    if (devices.isEmpty())
        return true;
    const int group = mtnGroupOf(devices.constFirst().m_lDevType);
    for (const CUIDeviceBean &bean : devices) {
        if (mtnGroupOf(bean.m_lDevType) != group)
            return false;
    }
    return true;
}

void CDevListOperationCommands::dispatchMtnRequest(CUIDeviceBean &bean)
{
    const QString path = m_mtnInfo.m_strFilePath;
    switch (m_mtnInfo.m_nOperateType) {
    case 3:
        if (m_mtnInfo.m_bPswdFlag)
            emit sigDevMtnExport(path, m_mtnInfo.m_strPassword, bean);
        else
            emit sigDevMtnExport(path, bean);
        m_strCfgExportPath = path;
        break;
    case 2: {
        if (m_mtnInfo.m_bPswdFlag)
            emit sigDevMtn(path, m_mtnInfo.m_strPassword, bean);
        else
            emit sigDevMtn(quint32(1), path, bean);
        const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        m_strCfgImportPath = cut >= 0 ? path.left(cut) : QString();
        break;
    }
    case 1:
        m_strDiagnosisPath = path;
        emit sigDevMtn(quint32(0), path, bean);
        break;
    default:
        // A maintenance batch starts only with a request (see runMaintenanceDialog).
        break;
    }
}

// ---- preview and capacity --------------------------------------------------------------------

void CDevListOperationCommands::slotPreviewBtnClicked()
{
    // A click while a preview opens (a double click, a click that reached the table before the overlay
    // did) opens no second stream.
    if (m_bPreviewOpening)
        return;
    const int row = m_host.currentRow();
    const QList<CUIDeviceBean> &rows = m_host.pageDevices();
    if (row < 0 || row >= rows.size()) {
        LOG_ERROR(QStringLiteral("currentRow is :%1, m_devList.size() is :%2").arg(row).arg(rows.size()));
        return;
    }
    CUIDeviceBean device = rows.at(row);
    device.m_nEventType = loginEventCode(ELoginEvent::LivePreview);
    // The overlay shows at the click: the login alone may take seconds.
    m_bPreviewOpening = true;
    m_host.showDeviceWait(WaitWidget::loginCaption({device.m_strIP}), false);
    startBatch({device});
}

void CDevListOperationCommands::onPreviewLogin(CUIDeviceBean &bean)
{
    // The stream opens off the window thread under the page's overlay; the dialog runs only when it
    // plays, and deleting it stops the stream. Then the device ends through the normal finish, which
    // gives back the unit in flight and logs the device out, so no handle outlives the preview.
    m_host.showDeviceWait(tr("Opening the live view of %1").arg(bean.m_strIP), false);
    auto *dialog = new CLivePreviewDlg(m_host.dialogParent());
    m_pPreviewDlg = dialog;
    m_oPreviewDev = bean;
    CUIDeviceBean device = bean;
    dialog->startRealPlay(device, [this, dialog, bean](bool played) {
        QMetaObject::invokeMethod(
            this,
            [this, dialog = QPointer<CLivePreviewDlg>(dialog), bean, played]() mutable {
                // Stopped meanwhile: the dialog and the device went with the wait.
                if (!dialog || dialog != m_pPreviewDlg)
                    return;
                m_pPreviewDlg = nullptr;
                m_host.hideWaitDlg();
                if (played)
                    dialog->exec();
                delete dialog.data();
                m_host.finishLoginEvent(bean);
            },
            Qt::QueuedConnection);
    });
}

void CDevListOperationCommands::stopWaiting()
{
    m_bPreviewOpening = false;
    if (!m_pPreviewDlg)
        return;
    // The stream still opening is stopped once it opens (the dialog is deleted before it plays); the
    // device leaves the batch and is logged out as after a preview.
    CLivePreviewDlg *dialog = m_pPreviewDlg;
    m_pPreviewDlg = nullptr;
    delete dialog;
    CUIDeviceBean device = m_oPreviewDev;
    m_oPreviewDev = CUIDeviceBean();
    m_host.finishLoginEvent(device);
}

void CDevListOperationCommands::slotCapLogin(QList<CUIDeviceBean> &devices, quint32)
{
    m_oCapLoginList.clear();
    QList<CUIDeviceBean> batch = devices;
    for (CUIDeviceBean &bean : batch)
        bean.m_nEventType = loginEventCode(ELoginEvent::CapacityImport);
    startBatch(batch);
}

void CDevListOperationCommands::onCapacityLogin(CUIDeviceBean &bean)
{
    emit sigLoginAllResultCap(bean);
    if (bean.m_lpUserID)
        m_oCapLoginList.append(bean);
    m_host.updateDevInfo(bean);
    bool empty = false;
    if (!m_dispatcher.leaveBatch(bean.m_lDevId, empty))
        return;
    m_dispatcher.release();
    if (empty) {
        m_host.refilter({bean.m_lDevId});
        m_eConfirm = EConfirm::Ended;
        emit sigloginResultCap(m_oCapLoginList);
    }
}

bool CDevListOperationCommands::isSupportDevType(const QList<CUIDeviceBean> &devices, const QSet<qint64> &extraTypes)
{
    for (const CUIDeviceBean &bean : devices) {
        const qint64 type = bean.m_lDevType;
        const bool known = (type >= 1 && type <= 6) || (type >= 101 && type <= 103) || extraTypes.contains(type);
        if (!known)
            return false;
    }
    return true;
}
