// The NVR page's channel changes: adding checked or typed cameras to recorders and deleting channels,
// each in a session of its own per recorder, with the page's data and trees edited in place.

#include "nvr/nvr_mainWgt.h"

#include "common/vx_logThread.h"
#include "device/dev_jobRunner.h"
#include "device/dev_plainBeans.h"
#include "widgets/basic_loginDlg.h"
#include "widgets/msgdlg.h"
#include "widgets/treeitem.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"

#include <QMutexLocker>
#include <QtConcurrent>

#include <algorithm>

namespace {
// Value of the top row that holds the cameras in the left tree. The lookups below compare against
// it, so it has to stay equal to the value that row is built with and must not be translated.
const QString kFolderValue = QStringLiteral("IPC");
} // namespace

// An operation that runs on the GUI thread from start to end still counts as a pass: a refresh that
// arrives meanwhile (its message boxes run event loops) waits for it.
class CNvrMainWgt::EditPass
{
public:
    // Claims the page only when it is idle. If another pass runs, started() is false, m_ePass
    // stays untouched and the destructor does nothing, so the caller just returns. m_ePass is a
    // plain member, so create this on the GUI thread.
    explicit EditPass(CNvrMainWgt *page)
        : m_page(page)
        , m_bStarted(page->m_ePass == Pass::Idle)
    {
        if (m_bStarted)
            page->m_ePass = Pass::Edit;
    }
    ~EditPass()
    {
        // Ends the pass on every early return of a click handler, for instance when the user
        // cancels a dialog.
        if (m_bStarted)
            m_page->endPass();
    }
    EditPass(const EditPass &) = delete;
    EditPass &operator=(const EditPass &) = delete;

    bool started() const { return m_bStarted; }
    // Hands the page over to a pass that goes on after this operation (the batch delete's worker).
    void handOver(Pass next)
    {
        // With m_bStarted false the destructor leaves the new pass running. From here on, the slot
        // that handles the worker's finish signal has to call endPass.
        m_page->m_ePass = next;
        m_bStarted = false;
    }

private:
    CNvrMainWgt *m_page;
    // True while this object still has to end the pass: false when the claim was refused and again
    // after handOver.
    bool m_bStarted;
};

// Turns the checked camera rows the view shows into device beans, looked up by address in the
// store. An empty selection is told to the user; a selection of which the store knows nothing is
// only logged.
bool CNvrMainWgt::GetSelectedIPC(QList<CUIDeviceBean> &cameras)
{
    cameras.clear();
    const QStringList values = shownCheckedChildValues(m_pIPCModel);
    if (values.isEmpty()) {
        showMessage(tr("Please select at least one IPC."), CMsgDlg::MsgWarning);
        return false;
    }
    for (const QString &ip : values) {
        CUIDeviceBean bean;
        // An address the store does not find is left out without a message: of three checked rows
        // with one unknown, two cameras go on.
        if (m_store.firstByIp(ip, &bean))
            cameras.append(bean);
    }
    if (cameras.isEmpty()) {
        LOG_ERROR(QStringLiteral("GetSelectedIPC(), selected list is empty."));
        return false;
    }
    return true;
}

// cameraCount also chooses the mode. Zero, used for deleting, takes the checked recorders without
// asking for free channels; a positive count, used for adding, takes only online ones that have
// room for that many cameras.
bool CNvrMainWgt::GetSelectedNVR(QStringList &nvrs, int cameraCount)
{
    nvrs.clear();
    const QStringList collected =
        cameraCount == 0 ? shownCheckedParentValues(m_pNVRModel) : shownCheckedOnlineValues(m_pNVRModel);
    if (collected.isEmpty()) {
        showMessage(tr("Please select an online NVR."), CMsgDlg::MsgWarning);
        return false;
    }
    if (cameraCount == 0) {
        nvrs = collected;
        return true;
    }
    for (const QString &ip : collected) {
        stNvrInfo info;
        // Each recorder must have room for all the cameras. With four cameras, a recorder with
        // three free channels is reported and dropped, while one with exactly four is kept.
        if (!m_store.nvrInfo(ip, &info) || quint64(info.lFreeChannels) < quint64(cameraCount)) {
            showMessage(QStringLiteral("%1 NVR: %2")
                            .arg(tr("The number of IP cameras managed by the selected NVR has reached the upper "
                                    "limit. "),
                                 ip),
                        CMsgDlg::MsgNote);
            continue;
        }
        nvrs.append(ip);
    }
    if (nvrs.isEmpty()) {
        LOG_ERROR(QStringLiteral("GetSelectedNVR(), selected list is empty."));
        return false;
    }
    return true;
}

// Records one added channel in the store, then shows it in both trees. False means that a row was
// not found, not that nothing changed: a camera typed by hand may have no row on the left, yet its
// channel is stored and shown.
bool CNvrMainWgt::AddNVRChanInfo(const QString &nvrIp, const CUIDeviceBean &camera, bool online)
{
    stNvrChanInfo channel;
    channel.strAddress = camera.m_strIP;
    channel.strKey = QStringLiteral("%1_%2").arg(camera.m_strIP).arg(camera.m_nPort);
    channel.lPort = camera.m_nPort;
    channel.lChannel = camera.m_lChannelId;
    channel.bOnline = online;
    // The store comes first, so the channel is kept even when the recorder's row is missing and
    // the function returns early.
    m_store.appendChannel(nvrIp, channel);

    TreeItem *nvrRow = m_pNVRModel->findTopItem(nvrIp);
    if (!nvrRow) {
        LOG_ERROR(QStringLiteral("AddNVRChanInfo(), NVR ParentItem is null. NVR: %1").arg(nvrIp));
        return false;
    }
    // Blue until the next read of the recorder; its icon shows already whether the camera answers it.
    TreeItem row;
    fillChannelRow(row, channel);
    row.setBlue(true);
    m_pNVRModel->addItem(row, nvrRow);

    TreeItem *folder = m_pIPCModel->findTopItem(kFolderValue);
    if (!folder) {
        LOG_ERROR(QStringLiteral("AddNVRChanInfo(), Online ParentItem is null. IPC: %1").arg(camera.m_strIP));
        return false;
    }
    TreeItem *cameraRow = m_pIPCModel->findChildItem(camera.m_strIP, folder);
    if (!cameraRow) {
        LOG_ERROR(QStringLiteral("AddNVRChanInfo(), Online LeafItem is null. IPC: %1").arg(camera.m_strIP));
        return false;
    }
    // Orange marks a camera that is a channel of some recorder; RemoveNVRChanInfo works the mark
    // out again after a delete.
    cameraRow->setOrange(true);
    return true;
}

// Reports the counters as they stand, so it belongs after the worker's end. With 5 and 1 in them
// the text reads "Completed. 5 channel(s) succeeded, 1 channel(s) failed."
void CNvrMainWgt::ShowResultMsg()
{
    showMessage(QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(tr("Completed."))
                    .arg(m_lSucceeded.load())
                    .arg(tr("channel(s) succeeded,"))
                    .arg(m_lFailed.load())
                    .arg(tr("channel(s) failed.")),
                CMsgDlg::MsgNote);
}

void CNvrMainWgt::on_oImportBtn_clicked()
{
    EditPass pass(this);
    if (!pass.started())
        return;
    // Cleared only after the pass is claimed, so the counts of an add that is still running are
    // kept.
    m_lSucceeded = 0;
    m_lFailed = 0;
    QList<CUIDeviceBean> cameras;
    if (!GetSelectedIPC(cameras))
        return;
    QStringList nvrs;
    // The cameras are chosen first because their number decides which recorders have enough room.
    if (!GetSelectedNVR(nvrs, cameras.size()))
        return;
    startAddPass(pass, nvrs, cameras);
}

// Shared by the checked and the typed add. The handover comes before the caller returns, since the
// caller's EditPass would otherwise end the pass while the worker runs.
void CNvrMainWgt::startAddPass(EditPass &pass, const QStringList &nvrs, const QList<CUIDeviceBean> &cameras)
{
    // Log in, add the channels, log out: per recorder, off the window thread under the overlay.
    showWaitDlg();
    pass.handOver(Pass::Add);
    // The lambda holds its own copies of both lists, so the worker does not depend on the caller's
    // variables. The future is kept for the destructor to wait on.
    m_future = QtConcurrent::run(CDevJobRunner::pool(), [this, nvrs, cameras] { AddChannels(nvrs, cameras); });
}

void CNvrMainWgt::slotAddFinished()
{
    QList<stAddedChannel> added;
    {
        // Swapping keeps the lock short and leaves m_added empty for the next pass; the tree edits
        // below run without the lock.
        QMutexLocker lock(&m_addedMutex);
        added.swap(m_added);
    }
    for (const stAddedChannel &channel : qAsConst(added))
        AddNVRChanInfo(channel.nvrIp, channel.camera, channel.bOnline);
    refreshModels();
    applyFilters();
    hideWaitDlg();
    ShowResultMsg();
    // Comes after the result box, whose event loop may deliver a refresh: with the pass still
    // open, that refresh waits.
    endPass();
}

// Fills in address, port and login only; the channel number is not known until a recorder has
// taken the camera. If the dialog is not accepted, camera stays unchanged.
bool CNvrMainWgt::GetManualAddInfo(CUIDeviceBean &camera)
{
    CLoginDlg dialog(0, this);
    dialog.setWindowTitle(tr("Add"));
    dialog.showAddrInput(true);
    dialog.setDefaultUserInfo();
    if (dialog.exec() != 1)
        return false;
    stDevLoginInfo info;
    dialog.getLoginInfo(info);
    camera.m_strIP = info.strIP;
    camera.m_nPort = int(info.nPort);
    camera.m_strUser = info.strUser;
    camera.m_strPassword = info.strPassword;
    return true;
}

void CNvrMainWgt::on_oManuaAddBtn_clicked()
{
    EditPass pass(this);
    if (!pass.started())
        return;
    m_lSucceeded = 0;
    m_lFailed = 0;
    CUIDeviceBean camera;
    QStringList nvrs;
    // The recorders are checked first, for one camera, so the user is not asked to type a camera
    // that no selected recorder can take.
    if (!GetSelectedNVR(nvrs, 1) || !GetManualAddInfo(camera))
        return;
    startAddPass(pass, nvrs, {camera});
}

bool CNvrMainWgt::askDeleteChannel()
{
    CMsgDlg box(tr("Message"), tr("Delete the channel?"), CMsgDlg::MsgQuery, this);
    box.setBtnText(tr("Yes"), tr("No"));
    // Any result other than 1 counts as No.
    return box.exec() == 1;
}

// Collects bare addresses from all recorders, so a list entry does not say which recorder it came
// from; m_deleteChecked keeps that link for the worker.
bool CNvrMainWgt::GetSelectedChannel(QStringList &addresses)
{
    addresses = shownCheckedChildValues(m_pNVRModel);
    if (addresses.isEmpty()) {
        showMessage(tr("Please select at least one IPC."), CMsgDlg::MsgWarning);
        return false;
    }
    // One analog row refuses the whole selection: with two network channels and one analog channel
    // checked, nothing is deleted.
    if (addresses.contains(nvrrecords::analogValue())) {
        showMessage(tr("Cannot delete analog channels."), CMsgDlg::MsgWarning);
        return false;
    }
    return askDeleteChannel();
}

bool CNvrMainWgt::RemoveNVRChanInfo(const QString &nvrIp, const QStringList &addresses)
{
    // All addresses leave the store before the trees are touched. The isChannelAddress test at the
    // end relies on this: it would otherwise still find this recorder's own entry and keep the
    // camera orange.
    for (const QString &address : addresses)
        m_store.removeChannel(nvrIp, address);
    TreeItem *nvrRow = m_pNVRModel->findTopItem(nvrIp);
    if (!nvrRow) {
        LOG_ERROR(QStringLiteral("RemoveNVRChanInfo(), NVR ParentItem is null, NVR: %1").arg(nvrIp));
        return false;
    }
    for (const QString &address : addresses) {
        TreeItem *leaf = m_pNVRModel->findChildItem(address, nvrRow);
        if (!leaf) {
            LOG_ERROR(QStringLiteral("RemoveNVRChanInfo(), LeafItem is null, Channel: %1").arg(address));
            continue;
        }
        m_pNVRModel->removeItem(leaf, nvrRow);
        TreeItem *folder = m_pIPCModel->findTopItem(kFolderValue);
        if (!folder) {
            LOG_ERROR(QStringLiteral("RemoveNVRChanInfo(), Online ParentItem is null, IPC: %1").arg(address));
            // The channel row is already gone by now; only the camera's mark is skipped, and the
            // loop goes on with the next address.
            continue;
        }
        TreeItem *cameraRow = m_pIPCModel->findChildItem(address, folder);
        if (!cameraRow) {
            LOG_ERROR(QStringLiteral("RemoveNVRChanInfo(), Online LeafItem is null, IPC: %1").arg(address));
            continue;
        }
        // A camera that is still a channel of another recorder stays marked.
        cameraRow->setOrange(m_store.isChannelAddress(address));
    }
    return true;
}

void CNvrMainWgt::on_oDeleteBtn_clicked()
{
    EditPass pass(this);
    if (!pass.started())
        return;
    m_lSucceeded = 0;
    m_lFailed = 0;
    QStringList addresses;
    if (!GetSelectedChannel(addresses))
        return;
    showWaitDlg();
    QStringList nvrs;
    if (!GetSelectedNVR(nvrs, 0)) {
        // The overlay is already up at this point, so this way out has to take it down itself.
        hideWaitDlg();
        return;
    }
    // The worker never reads the tree: it gets the checked channel rows as they stand now.
    m_deleteChecked.clear();
    for (TreeItem *item : m_pNVRModel->checkedItems()) {
        // Rows directly under the root are recorders and are skipped, as are rows the keyword
        // hides. The pair keeps recorders apart: a camera checked under A but not under B gives
        // only the entry for A.
        if (item->parentItem() != m_pNVRModel->rootItem() && m_pNVRModel->isShown(item))
            m_deleteChecked.insert(qMakePair(item->parentItem()->data().valueText(), item->data().valueText()));
    }
    m_bQuietDelete = false;
    startDeletePass(pass, addresses, nvrs);
}

// Unlike startAddPass, this does not show the overlay. Callers show it and set m_deleteChecked and
// m_bQuietDelete first, before the worker can start.
void CNvrMainWgt::startDeletePass(EditPass &pass, const QStringList &addresses, const QStringList &nvrs)
{
    pass.handOver(Pass::Delete);
    m_future = QtConcurrent::run(CDevJobRunner::pool(), [this, addresses, nvrs] { DeleteChannels(addresses, nvrs); });
}

void CNvrMainWgt::slotShowResult()
{
    QList<QPair<QString, QStringList>> deleted;
    {
        QMutexLocker lock(&m_deletedMutex);
        deleted.swap(m_deleted);
    }
    // The trees are changed here, on the GUI thread, once the worker's device calls are done.
    bool anyDeleted = false;
    for (const auto &entry : qAsConst(deleted)) {
        RemoveNVRChanInfo(entry.first, entry.second);
        anyDeleted = anyDeleted || !entry.second.isEmpty();
    }
    refreshModels();
    applyFilters();
    hideWaitDlg();
    // Only an icon delete that removed nothing stays silent; a batch delete reports its counts
    // even when no channel was deleted.
    if (anyDeleted || !m_bQuietDelete)
        ShowResultMsg();
    m_deleteChecked.clear();
    endPass();
}

void CNvrMainWgt::on_oDeleteImg_clicked(int type, QModelIndex &)
{
    m_lSucceeded = 0;
    m_lFailed = 0;
    if (type != 1)
        return;
    EditPass pass(this);
    if (!pass.started())
        return;
    // The row comes from the tree's current item; the index passed with the signal is not used.
    TreeItem *current = m_pNVRTree->currentItem();
    if (!current) {
        LOG_ERROR(QStringLiteral("on_oDeleteImg_clicked(), Current Item is empty."));
        return;
    }
    const QString address = current->data().valueText();
    if (address == nvrrecords::analogValue()) {
        showMessage(tr("Cannot delete analog channels."), CMsgDlg::MsgWarning);
        return;
    }
    if (!askDeleteChannel())
        return;
    // The row pointer is still good after the question box, because the open pass makes a refresh
    // wait instead of rebuilding the tree.
    TreeItem *parentRow = current->parentItem();
    const QString nvrIp = parentRow ? parentRow->data().valueText() : QString();
    // Also stops a click on a row that is not below a recorder, since its parent's value is then
    // no recorder the store knows.
    if (!m_store.nvrInfo(nvrIp)) {
        LOG_ERROR(QStringLiteral("on_oDeleteImg_clicked(), Current Item no parent item. NVR: %1, IPC: %2")
                      .arg(nvrIp, address));
        return;
    }
    // The row's channel alone, deleted off the window thread as a batch delete of one.
    m_deleteChecked = {qMakePair(nvrIp, address)};
    m_bQuietDelete = true;
    showWaitDlg();
    startDeletePass(pass, {address}, {nvrIp});
}
