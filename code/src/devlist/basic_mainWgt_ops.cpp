// The device list page's operation share: password management, restart and restore, maintenance, the
// live preview and capacity hand-offs, and the results other pages report back.

#include "devlist/basic_mainWgt.h"

#include "basic/basic_mtnmaintainDlg.h"
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "config/thread_configuration.h"
#include "devlist/basic_mdfPswdWgt.h"
#include "devlist/basic_pswdDlg.h"
#include "devlist/basic_tableModel.h"
#include "nvr/nvr_livePreviewDlg.h"
#include "widgets/basic_tableView.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/waitingdlg.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

namespace {

// Device types the operation commands accept besides the page's base types.
const QSet<qint64> kOperationExtraTypes{201, 202, 301};
// Final upgrade and download outcomes: stored in the database when they change.
const QSet<qint64> kStoredUpgradeStatuses{7, 8, 16, 19, 40, 41, 42, 66, 67, 68};

// The maintenance group of a device type; every type outside the named groups is group 0.
int mtnGroupOf(qint64 type)
{
    // The groups decide which devices may be maintained together: types 1 and 3 both give 1, while
    // 3 and 4 give 1 and 2. Types 201, 202 and 301 all fall to the default, so they count as one
    // group.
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

// Password management, restart and restore refuse type 6 through this test on top of
// isSupportDevType; slotMaintain leaves it out. An empty list gives false.
bool hasDevType(const QList<CUIDeviceBean> &devices, qint64 type)
{
    for (const CUIDeviceBean &bean : devices) {
        if (bean.m_lDevType == type)
            return true;
    }
    return false;
}

} // namespace

void CBasicMainWgt::setupOperationCommands()
{
    // Call this once per page: a second call would connect the same slots again and run each
    // command twice per click.
    connect(m_pPswdManageBtn, &QPushButton::clicked, this, &CBasicMainWgt::on_oPswdManageBtn_clicked);
    const QList<QAction *> actions = m_pSysCfgMenu->actions();
    // The menu entries are matched by position, so their order must stay restart, easy restore,
    // full restore, maintenance; moving one would put a command behind another's label. With fewer
    // than four entries none of them is connected.
    if (actions.size() >= 4) {
        connect(actions.at(0), &QAction::triggered, this, &CBasicMainWgt::slotRestart);
        connect(actions.at(1), &QAction::triggered, this, &CBasicMainWgt::slotEasyRestore);
        connect(actions.at(2), &QAction::triggered, this, &CBasicMainWgt::slotAllRestore);
        connect(actions.at(3), &QAction::triggered, this, &CBasicMainWgt::slotMaintain);
    }
    connect(m_pTableView, &CBasicTableView::sigPreview, this, &CBasicMainWgt::slotPreviewBtnClicked);
    connect(m_pCfgCenterThread, &CCfgCenterThread::sigMdfPswdFinished, this, &CBasicMainWgt::slotMdfPswdFinished);
}

QWidget *CBasicMainWgt::pswdManageButton() const
{
    return m_pPswdManageBtn;
}

// ---- password management ---------------------------------------------------------------------

void CBasicMainWgt::on_oPswdManageBtn_clicked()
{
    QList<CUIDeviceBean> devices;
    // Works on copies that carry code 3, so the rows of the page keep their own event code.
    if (!collectOperationDevs(3, devices))
        return;
    if (!isSupportDevType(devices, kOperationExtraTypes) || hasDevType(devices, 6)) {
        showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
        return;
    }
    // Neither stop button nor progress yet: so far the devices only log in, and nothing is changed
    // until the dialog is accepted. onPswdLogin hides this overlay before it opens the dialog and
    // shows it again, with progress, afterwards.
    if (m_pWaitWidget) {
        m_pWaitWidget->setStopBtnVisible(false);
        m_pWaitWidget->setProgressVisible(false);
        m_pWaitWidget->show();
        m_pWaitWidget->raise();
    }
    // A new batch: its first logged-in device opens the dialog.
    m_nConfirmState = -1;
    // Clears the credentials entered for the previous batch, against which onPswdLogin would
    // otherwise compare.
    m_oPswdManageInfo = stPswdManageInfo();
    // The batch is set and the dispatcher accepts before any device goes to login, so that no
    // login result can come in ahead of them.
    setBatchCfgList(devices);
    m_pDispatcher->setAccepting(true);
    LOG_INFO(QStringLiteral("Manage password: %1 device(s) handed to login").arg(devices.size()));
    handToLogin(devices);
}

// Runs once per login result, steered by m_nConfirmState: -1 opens the dialog, 1 applies what was
// entered there, 0 means the dialog was declined. In m_oPswdManageInfo, strText1 is the user name,
// strText2 the old password, strText3 the new one and strText4 the mail address, empty if it was
// not changed.
void CBasicMainWgt::onPswdLogin(CUIDeviceBean &bean)
{
    // No handle means the login failed: the row is updated and the device ends here, so only a
    // device that is really logged in can open the dialog.
    if (!bean.m_lpUserID) {
        updateDevInfo(bean);
        finishLoginEvent(bean);
        return;
    }
    // The dialog was declined for the whole batch; the devices that log in later are just
    // finished, unchanged.
    if (m_nConfirmState == 0) {
        finishLoginEvent(bean);
        return;
    }
    if (m_nConfirmState == 1) {
        // One dialog serves the whole batch, so only devices logged in with exactly the entered
        // user and old password get the new one. If the same user holds a different password on
        // one device, that device is reported as failed and the others go on.
        if (bean.m_strUser == m_oPswdManageInfo.strText1 && bean.m_strPassword == m_oPswdManageInfo.strText2) {
            if (!m_oPswdManageInfo.strText4.isEmpty())
                emit sigModifyPasswd(m_oPswdManageInfo.strText3, m_oPswdManageInfo.strText4, bean);
            else
                emit sigModifyPasswd(m_oPswdManageInfo.strText3, bean);
        } else {
            LOG_INFO(QStringLiteral("Manage password: %1 holds other credentials, not changed").arg(bean.m_strIP));
            bean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
            bean.m_nLoginState = 2;
            // Ends the device as a failed change, with the two states set just above, since no
            // change request goes out for it that could report back.
            slotDevCfgFinished(bean, false);
        }
        return;
    }

    hideWaitDlg();
    CBasicPswdDlg dialog(this);
    if (m_nBatchTotalCount == 1)
        dialog.setWindowTitle(tr("Manage Device Password (%1)").arg(bean.m_strIP));
    else
        dialog.setWindowTitle(
            tr("Manage Device Password (%1 device(s) selected )").arg(m_pModel->selectedIds().size()));
    // The dialog is given this one device, although its answer goes on to serve the later ones.
    dialog.setDevList({bean});
    // On acceptance this device is sent on directly; the comparison with the entered credentials
    // above applies to those that follow. The state and the texts are set before the signal, so
    // later login results find them complete.
    if (dialog.exec() == QDialog::Accepted) {
        m_nConfirmState = 1;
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
        if (m_pWaitWidget) {
            m_pWaitWidget->setStopBtnVisible(false);
            m_pWaitWidget->setProgressVisible(true);
            m_pWaitWidget->show();
            m_pWaitWidget->raise();
        }
    } else {
        // Remembers the refusal, so the devices still logging in end in the branch for state 0 and
        // do not ask again.
        m_nConfirmState = 0;
        finishLoginEvent(bean);
    }
}

void CBasicMainWgt::slotMdfPswdFinished(bool changed, QString password, ULONG devType)
{
    // Only a password the device has taken becomes the stored default for its kind of device.
    if (changed)
        saveDefaultPassword(password, qint64(devType));
}

void CBasicMainWgt::saveDefaultPassword(const QString &password, qint64 typeCode)
{
    const QString path = cfgFilePath();
    {
        // The inner block ends the QSettings object before the access rights are set, so no later
        // write by it can follow restrictToOwner.
        QSettings ini(path, QSettings::IniFormat);
        // Two defaults are kept, chosen by type: 101 to 103 go to the NVR group, everything else
        // to the IPC group. Type 102 thus overwrites the NVR password and type 201 the IPC one.
        ini.beginGroup(typeCode >= 101 && typeCode <= 103 ? QStringLiteral("NVRUserInfo")
                                                          : QStringLiteral("IPCUserInfo"));
        // Stored as encoded text, not as typed; whoever reads it back must decode with the same
        // kCredentialAlphabet. Going through UTF-8 keeps characters outside ASCII intact.
        ini.setValue(QStringLiteral("Password"),
                     QString::fromStdString(customBase64Encode(password.toUtf8().toStdString(), kCredentialAlphabet)));
        ini.endGroup();
        ini.sync();
    }
    // The file holds credentials.
    restrictToOwner(path);
}

// ---- restart, restore and maintenance ------------------------------------------------------------

bool CBasicMainWgt::collectOperationDevs(int code, QList<CUIDeviceBean> &devices)
{
    // Fills the list with copies of the selected devices, each stamped with the command code.
    // False always comes with an empty list, so callers just return.
    devices.clear();
    if (m_pModel->selectedIds().isEmpty()) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return false;
    }
    const QList<qint64> &ids = m_pModel->selectedIds();
    // Walks the page's list and not the selected ids: the result follows the page order, and a
    // selected id without a row on the page drops out.
    for (const CUIDeviceBean &row : qAsConst(m_devList)) {
        if (!ids.contains(row.m_lDevId))
            continue;
        // One device in the middle of an upgrade stops the whole command; the copies gathered so
        // far are dropped so that no partial batch can start.
        if (isDevUpgrading(row)) {
            devices.clear();
            return false;
        }
        // The row itself keeps its code: only the devices handed over carry the command.
        CUIDeviceBean copy = row;
        copy.m_nEventType = code;
        devices.append(copy);
    }
    // Reached when devices are selected but none of them is in the page's list.
    if (devices.isEmpty()) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return false;
    }
    return true;
}

void CBasicMainWgt::startConfirmedBatch(const QList<CUIDeviceBean> &devices)
{
    // Callers set m_nConfirmState to 1 first, since the login results act on it. The batch and the
    // dispatcher are made ready before the hand-off, as in password management.
    showProgress(devices.size());
    setBatchCfgList(devices);
    m_pDispatcher->setAccepting(true);
    // handToLogin takes a list it may change, hence a copy of the caller's constant one.
    QList<CUIDeviceBean> handOff = devices;
    handToLogin(handOff);
}

void CBasicMainWgt::startDeviceOperation(int code, const QString &question)
{
    QList<CUIDeviceBean> devices;
    if (!collectOperationDevs(code, devices))
        return;
    // Checked before the question is asked, and for the selection as a whole: types 1 and 6
    // together are refused, type 1 is not carried out alone.
    if (!isSupportDevType(devices, kOperationExtraTypes) || hasDevType(devices, 6)) {
        showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
        return;
    }
    CMsgDlg box(tr("Message"), question, CMsgDlg::MsgQuery, this);
    box.setBtnText(tr("Yes"), tr("No"));
    if (box.exec() != QDialog::Accepted) {
        // Declined: nothing is handed over and no later login event of these devices acts.
        m_nConfirmState = 2;
        return;
    }
    // Set before the hand-off, so that even the first login result finds the batch confirmed.
    m_nConfirmState = 1;
    LOG_INFO(QStringLiteral("Device operation %1 confirmed for %2 device(s)").arg(code).arg(devices.size()));
    startConfirmedBatch(devices);
}

void CBasicMainWgt::slotRestart()
{
    // The number is the event code each handed-over copy carries in m_nEventType; it tells the
    // login results of restart (9), easy restore (19) and full restore (20) apart.
    startDeviceOperation(9, tr("Restart the devices?"));
}

void CBasicMainWgt::slotEasyRestore()
{
    startDeviceOperation(19, tr("Restoring defaults may cause network disconnection. Continue?"));
}

void CBasicMainWgt::slotAllRestore()
{
    startDeviceOperation(20, tr("Restoring factory defaults may cause network disconnection. Continue?"));
}

void CBasicMainWgt::slotMaintain()
{
    QList<CUIDeviceBean> devices;
    if (!collectOperationDevs(21, devices))
        return;
    // Intercom stations may be maintained, but never together with other groups.
    if (!isSupportDevType(devices, kOperationExtraTypes)) {
        showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
        return;
    }
    // One dialog and one request serve all the devices, so they must share a maintenance group.
    if (!isSameDevGroup(devices)) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select devices of the same type."));
        return;
    }
    runMaintenanceDialog(devices);
}

void CBasicMainWgt::runMaintenanceDialog(const QList<CUIDeviceBean> &devices)
{
    // Built anew for each run with the paths last used, which dispatchMtnRequest keeps up to date.
    if (!m_pMtnDlg)
        m_pMtnDlg = new CMtnmaintainDlg(this, m_strCfgExportPath, m_strCfgImportPath, m_strDiagnosisPath);
    if (devices.size() == 1)
        m_pMtnDlg->setWindowTitle(tr("Maintenance (%1)").arg(devices.constFirst().m_strIP));
    else
        m_pMtnDlg->setWindowTitle(tr("Maintenance (%1 devices selected)").arg(m_pModel->selectedIds().size()));
    // The dialog sees only the first device; the group check in slotMaintain is what lets it stand
    // for the rest.
    CUIDeviceBean first = devices.constFirst();
    m_pMtnDlg->setDevInfo(first);
    const bool accepted = m_pMtnDlg->exec() == QDialog::Accepted;
    const stMtnInfo request = accepted ? m_pMtnDlg->getMtnInfo() : stMtnInfo();
    // Without one of the three requests no logged-in device would ever end: nothing is started.
    if (request.m_nOperateType >= 1 && request.m_nOperateType <= 3) {
        m_nConfirmState = 1;
        // Kept in the page because the dialog is deleted below, while dispatchMtnRequest reads the
        // request later, as each device logs in.
        m_mtnInfo = request;
        m_pMtnDlg->hide();
        LOG_INFO(QStringLiteral("Maintenance %1 confirmed for %2 device(s)")
                     .arg(m_mtnInfo.m_nOperateType)
                     .arg(devices.size()));
        startConfirmedBatch(devices);
    } else {
        m_nConfirmState = 2;
    }
    delete m_pMtnDlg;
    m_pMtnDlg = nullptr;
}

bool CBasicMainWgt::isSameDevGroup(QList<CUIDeviceBean> &devices)
{
    if (devices.isEmpty())
        return true;
    // Comparing each device with the first is enough, as equal groups are equal among themselves.
    // An empty list counts as one group.
    const int group = mtnGroupOf(devices.constFirst().m_lDevType);
    for (const CUIDeviceBean &bean : qAsConst(devices)) {
        if (mtnGroupOf(bean.m_lDevType) != group)
            return false;
    }
    return true;
}

// Sends the confirmed request for one logged-in device. Every device of the batch uses the same
// m_mtnInfo, so the remembered path is rewritten with the same value each time.
void CBasicMainWgt::dispatchMtnRequest(CUIDeviceBean &bean)
{
    const QString path = m_mtnInfo.m_strFilePath;
    switch (m_mtnInfo.m_nOperateType) {
    case 3:
        // The password goes along only if the user set one; the choice of signal overload tells
        // the receiver which case it is.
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
            emit sigDevMtn(ULONG(1), path, bean);
        // Import remembers the folder, not the file, and accepts both separators. In C:\cfg\a.bin
        // the last one is at index 6, which leaves C:\cfg; a bare file name has none and gives an
        // empty path.
        const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        m_strCfgImportPath = cut >= 0 ? path.left(cut) : QString();
        break;
    }
    case 1:
        m_strDiagnosisPath = path;
        emit sigDevMtn(ULONG(0), path, bean);
        break;
    default:
        // A maintenance batch starts only with a request (see runMaintenanceDialog).
        break;
    }
}

// ---- preview and capacity --------------------------------------------------------------------

void CBasicMainWgt::slotPreviewBtnClicked()
{
    // The view's row indexes m_devList directly, so both must keep the same order. Without a
    // current row Qt reports -1, which the range check catches.
    const int row = m_pTableView->currentIndex().row();
    if (row < 0 || row >= m_devList.size()) {
        LOG_ERROR(QStringLiteral("currentRow is :%1, m_devList.size() is :%2").arg(row).arg(m_devList.size()));
        return;
    }
    // A copy takes the preview code; the row in the list keeps its own. The preview then runs as a
    // batch of one through the normal login.
    CUIDeviceBean device = m_devList.at(row);
    device.m_nEventType = loginEventCode(ELoginEvent::LivePreview);
    setBatchCfgList({device});
    m_pDispatcher->setAccepting(true);
    QList<CUIDeviceBean> handOff{device};
    handToLogin(handOff);
}

void CBasicMainWgt::onPreviewLogin(CUIDeviceBean &bean)
{
    // The dialog runs only when the stream plays; deleting it stops the stream. Then the device ends
    // through the normal finish, which hides the overlay, gives back the unit in flight and logs the
    // device out, so no handle outlives the preview.
    {
        CLivePreviewDlg dialog(this);
        CUIDeviceBean device = bean;
        // If the stream does not start, the dialog is skipped, but the device is still finished
        // below.
        if (dialog.startRealPlay(device))
            dialog.exec();
    }
    finishLoginEvent(bean);
}

void CBasicMainWgt::slotCapLogin(QList<CUIDeviceBean> &devices, ULONG)
{
    m_oCapLoginList.clear();
    // The event code is written into a copy, so the caller's devices stay as they were.
    QList<CUIDeviceBean> batch = devices;
    for (CUIDeviceBean &bean : batch)
        bean.m_nEventType = loginEventCode(ELoginEvent::CapacityImport);
    setBatchCfgList(batch);
    m_pDispatcher->setAccepting(true);
    handToLogin(batch);
}

void CBasicMainWgt::onCapacityLogin(CUIDeviceBean &bean)
{
    // Reports each result, failed logins included; only devices with a handle join the list sent
    // at the end of the batch.
    emit sigLoginAllResultCap(bean);
    if (bean.m_lpUserID)
        m_oCapLoginList.append(bean);
    updateDevInfo(bean);
    bool empty = false;
    // A device that does not leave the batch here must not release a unit either, or the
    // dispatcher's count would be off.
    if (!m_pDispatcher->leaveBatch(bean.m_lDevId, empty))
        return;
    m_pDispatcher->release();
    // The last device closes the batch. The devices are not logged out here: the collected handles
    // are passed on, and slotCapResult ends each login later.
    if (empty) {
        slotFilter(m_oFilterCondition);
        m_nConfirmState = 2;
        emit sigloginResultCap(m_oCapLoginList);
    }
}

void CBasicMainWgt::slotCapResult(CUIDeviceBean &bean)
{
    if (bean.m_lpUserID) {
        // The copy keeps the handle for the logout and for forgetHandle, as the caller's bean is
        // cleared in between.
        CUIDeviceBean copy = bean;
        emit sigLogout(copy);
        // The capacity login wrote the handle into the map; once logged out, no copy may hand it out.
        bean.m_lpUserID = nullptr;
        m_oStore.forgetHandle(bean.m_lDevId, copy.m_lpUserID);
    }
    slotFilter(m_oFilterCondition);
}

// ---- results reported by other pages -----------------------------------------------------------

void CBasicMainWgt::slotUpdateDevState(const CUIDeviceBean &bean)
{
    const bool defaultProject = m_oStore.isDefaultProject();
    m_oStore.edit([&](CDevListStore::DevMap &shown, CDevListStore::DevMap &defaults) {
        // A device no longer shown, for instance after a project switch, is ignored and not added
        // again.
        const auto it = shown.find(bean.m_lDevId);
        if (it == shown.end())
            return;
        CUIDeviceBean &held = it->edit();
        // Only the two states are taken over; other differences in the reported device do not
        // reach the list.
        held.m_lOperateStatus = bean.m_lOperateStatus;
        held.m_nLoginState = bean.m_nLoginState;
        // In the default project the second map gets the same device, or the old states would come
        // back when switchProject copies that map into the shown one.
        if (defaultProject)
            defaults.insert(held.m_lDevId, it.value());
    });
}

void CBasicMainWgt::slotCfgFinishRefresh()
{
    refreshPage();
}

void CBasicMainWgt::slotSyncDevUpgradeStatus(QList<CUIDeviceBean> &devices)
{
    bool changed = false;
    QList<CUIDeviceBean> finished;
    m_oStore.edit([&](CDevListStore::DevMap &shown, CDevListStore::DevMap &) {
        for (const CUIDeviceBean &reported : qAsConst(devices)) {
            auto it = shown.find(reported.m_lDevId);
            // Unknown devices and repeated reports are skipped, so a report that brings nothing
            // new causes neither a database write nor a new filter run.
            if (it == shown.end() || it.value()->m_lUpgradeStatus == reported.m_lUpgradeStatus)
                continue;
            it->edit().m_lUpgradeStatus = reported.m_lUpgradeStatus;
            changed = true;
            // Appended after the new status is set, so the database gets the new value. Status 7
            // is stored; one outside the set is only shown.
            if (kStoredUpgradeStatuses.contains(reported.m_lUpgradeStatus))
                finished.append(it.value());
        }
    });
    if (!m_oStore.isDefaultProject() && !finished.isEmpty())
        addSqlTask(SQL_MODIFY, finished);
    if (changed)
        slotFilter(m_oFilterCondition);
}

void CBasicMainWgt::slotCusUgdBatchLoginDev(QList<CUIDeviceBean> &devices)
{
    if (devices.isEmpty()) {
        LOG_ERROR(QStringLiteral("slotCusUgdBatchLoginDev DevList is Empty."));
        return;
    }
    // No event code is set here: the devices must arrive with theirs already in place.
    setBatchCfgList(devices);
    m_pDispatcher->setAccepting(true);
    QList<CUIDeviceBean> handOff = devices;
    handToLogin(handOff);
}
