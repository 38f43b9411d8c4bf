// The NVR page's refresh passes: merging the window's devices, reading recorders on the pool, and
// rebuilding both trees on the GUI thread.

#include "nvr/nvr_mainWgt.h"

#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_jobRunner.h"
#include "widgets/treeitem.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"

#include <QLabel>
#include <QLineEdit>
#include <QtConcurrent>

#include <vector>

namespace {

// The camera tree has a single top-level row, and expandRows() recognises it after a rebuild by
// this value, so the value must stay the same from pass to pass.
const QString kFolderValue = QStringLiteral("IPC");

// The values of the model's top-level rows; with expandedOnly, only those the view shows expanded.
QSet<QString> topValues(const TreeModel *model, bool expandedOnly)
{
    // Rows are remembered by value, not by pointer, because a rebuild makes every TreeItem anew.
    QSet<QString> values;
    const TreeItem *root = model->rootItem();
    for (int row = 0; row < root->childCount(); ++row) {
        const TreeItem *item = root->child(row);
        if (!expandedOnly || item->isExpanded())
            values.insert(item->data().valueText());
    }
    return values;
}

// Expands the top-level rows that were expanded before the rebuild or were not there at all, so that a
// recorder seen for the first time shows its channels.
void expandRows(TreeModel *model, TreeViewEx *view, const QSet<QString> &expanded, const QSet<QString> &seen)
{
    // With A expanded and B collapsed before the rebuild, and A, B and C present after it, A and C
    // are expanded and B stays collapsed.
    TreeItem *root = model->rootItem();
    for (int row = 0; row < root->childCount(); ++row) {
        TreeItem *item = root->child(row);
        const QString value = item->data().valueText();
        if (expanded.contains(value) || !seen.contains(value))
            view->expand(model->indexFromItem(item));
    }
}

} // namespace

void CNvrMainWgt::refreshDevList(const CNvrStore::DeviceMap &devices)
{
    if (isBusy()) {
        // The latest map replaces any that waits; it is merged when the running pass ends.
        m_pending.bDevices = true;
        m_pending.devices = devices;
        return;
    }
    showWaitDlg();
    m_pIPCSearchEdit->clear();
    m_pNVRSearchEdit->clear();
    startMergePass(devices, {}, false);
}

void CNvrMainWgt::on_oNVRRefreshBtn_clicked()
{
    // Read before the search boxes are cleared below, because only checked rows that the view
    // shows count.
    QStringList checked = shownCheckedNvrValues(m_pNVRModel);
    // Clicks during a pass add up: A checked, then nothing checked, then B leaves bForceAll set
    // with A and B listed, and runPendingRefresh() then reads every recorder.
    if (isBusy()) {
        m_pending.bForce = true;
        if (checked.isEmpty())
            m_pending.bForceAll = true;
        for (const QString &ip : qAsConst(checked)) {
            if (!m_pending.forcedIps.contains(ip))
                m_pending.forcedIps.append(ip);
        }
        return;
    }
    m_pIPCSearchEdit->clear();
    m_pNVRSearchEdit->clear();
    showWaitDlg();
    CSharedBeanList toRead;
    if (checked.isEmpty()) {
        toRead = m_store.devices();
    } else {
        // An address that has left the device list is skipped; where several devices share one,
        // only the first is read.
        for (const QString &ip : qAsConst(checked)) {
            CUIDeviceBean bean;
            if (m_store.firstByIp(ip, &bean))
                toRead.append(bean);
        }
    }
    startRefreshPass(toRead, true);
}

// The pass does not end when the worker returns: m_ePass stays at Refresh until endPass() runs,
// after the trees are rebuilt. The lambda holds its own copy of the list, since the caller's may
// be gone by the time the worker starts.
void CNvrMainWgt::startRefreshPass(const CSharedBeanList &devices, bool force)
{
    m_ePass = Pass::Refresh;
    m_future = QtConcurrent::run(CDevJobRunner::pool(), [this, devices, force] { UpdateDevInfo(devices, force); });
}

void CNvrMainWgt::startMergePass(const CNvrStore::DeviceMap &devices, const QStringList &markedNew, bool force)
{
    m_ePass = Pass::Refresh;
    // The merge sorts and indexes every device (tens of milliseconds at 10,000): the worker does it, and
    // the window thread reads the store only once the pass has ended.
    m_future = QtConcurrent::run(CDevJobRunner::pool(), [this, devices, markedNew, force] {
        // merge() clears all new marks, so the addresses are marked after it. An address missing
        // from the merged list marks nothing.
        m_store.merge(devices);
        for (const QString &ip : markedNew)
            m_store.markNew(ip);
        UpdateDevInfo(m_store.devices(), force);
    });
}

void CNvrMainWgt::slotNvrsRead()
{
    // The expansion state has to be taken before the trees are cleared below.
    const QSet<QString> nvrSeen = topValues(m_pNVRModel, false);
    const QSet<QString> nvrExpanded = topValues(m_pNVRModel, true);
    const QSet<QString> ipcSeen = topValues(m_pIPCModel, false);
    const QSet<QString> ipcExpanded = topValues(m_pIPCModel, true);

    UpdateNVRTree();
    UpdateIPCTree();
    refreshModels();
    expandRows(m_pNVRModel, m_pNVRTree, nvrExpanded, nvrSeen);
    expandRows(m_pIPCModel, m_pIPCTree, ipcExpanded, ipcSeen);
    applyFilters();
    emit sigInitFinish();
    // Last, because a waiting refresh starts its worker from here, and that worker replaces
    // m_pBuiltCameras, which UpdateIPCTree() must have taken by then.
    endPass();
}

// Runs on the worker after the recorders are read, so that their new channels are counted, and
// before buildCameraFolder(), which uses both lists.
void CNvrMainWgt::UpdateChanIPList()
{
    m_store.rebuildLists();
}

void CNvrMainWgt::fillChannelRow(TreeItem &row, const stNvrChanInfo &channel) const
{
    // The 1 sets channel rows apart from recorder rows, which are built with 0 and picked out by
    // shownCheckedNvrValues().
    CTreeItemBean data(channel.strAddress, channel.strKey, 1);
    data.setExtraId(int(channel.lChannel));
    row.setData(data);
    row.setHoverButtons({qMakePair(1, QStringLiteral(":/images/delete_inactive.png"))});
    row.setHoverButtonIcons({QStringLiteral(":/images/delete_active.png")});
    row.setIcon(channel.bOnline ? QStringLiteral(":/images/channel_online.png")
                                : QStringLiteral(":/images/channel_offline.png"));
    row.setBlack(channel.bOnline);
}

void CNvrMainWgt::UpdateNVRTree()
{
    m_pNVRModel->clear();
    // Working on copies keeps the store's lock free while the rows are built.
    const QMap<QString, stNvrInfo> nvrs = m_store.nvrMap();
    const QMap<QString, QList<stNvrChanInfo>> channels = m_store.channelMap();
    m_pNVRNumberLbl->setText(tr("NVR: %1").arg(nvrs.size()));
    if (nvrs.isEmpty()) {
        LOG_INFO(QStringLiteral("UpdateNVRTree(), NVR Map is empty."));
        return;
    }
    for (auto it = nvrs.constBegin(); it != nvrs.constEnd(); ++it) {
        TreeItem row;
        row.setData(CTreeItemBean(it.key(), QStringLiteral("%1_%2").arg(it->strModel, it.key()), 0));
        row.setIcon(it->nState == 1 ? QStringLiteral(":/images/nvr_online.png")
                                    : QStringLiteral(":/images/nvr_offline.png"));
        TreeItem *nvrItem = m_pNVRModel->addItem(row);
        // A recorder whose login failed still shows the channels of an earlier pass, since
        // UpdateNVRList() then replaces only its record; one never read gets no child rows.
        for (const stNvrChanInfo &channel : channels.value(it.key())) {
            TreeItem channelRow;
            fillChannelRow(channelRow, channel);
            m_pNVRModel->addItem(channelRow, nvrItem);
        }
    }
}

void CNvrMainWgt::UpdateIPCTree()
{
    m_pIPCModel->clear();
    // Taking the folder empties the member, so each built folder is shown once; the count is read
    // before release() hands the folder to the model.
    std::unique_ptr<TreeItem> folder = std::move(m_pBuiltCameras);
    m_pIPCNumberLbl->setText(tr("IPC: %1").arg(folder ? folder->childCount() : 0));
    if (!folder) {
        LOG_ERROR(QStringLiteral("UpdateIPCTree(), IPC list is empty."));
        return;
    }
    m_pIPCModel->adoptItem(folder.release());
}

// Runs on the worker and touches no model. The caller owns the returned folder; null means there
// are no cameras.
TreeItem *CNvrMainWgt::buildCameraFolder() const
{
    const QStringList cameras = m_store.ipcList();
    if (cameras.isEmpty())
        return nullptr;
    auto *folder = new TreeItem;
    folder->setData(CTreeItemBean(kFolderValue, tr("IPC")));
    folder->setIcon(QStringLiteral(":/images/folder_inactive.png"));
    const QStringList addressList = m_store.channelAddresses();
    // A set keeps the lookup per camera constant: searching the list instead could take 100
    // million comparisons for 10,000 cameras and 10,000 channels.
    const QSet<QString> recorded(addressList.cbegin(), addressList.cend());
    const QString icon = QStringLiteral(":/images/camera_online.png");
    for (const QString &ip : cameras) {
        // A camera is shown by its name where it has one, so that the user knows which one to attach.
        CUIDeviceBean bean;
        const QString name = m_store.firstByIp(ip, &bean) ? bean.m_strDevName.trimmed() : QString();
        const QString text =
            name.isEmpty() ? QStringLiteral("IPC %1").arg(ip) : QStringLiteral("%1 (%2)").arg(name, ip);
        auto *camera = new TreeItem;
        camera->setData(CTreeItemBean(ip, text, 1));
        camera->setIcon(icon);
        camera->setOrange(recorded.contains(ip));
        folder->appendChild(camera);
    }
    return folder;
}

void CNvrMainWgt::endPass()
{
    // Set before the waiting refresh is started, which sets m_ePass to Refresh again; the other
    // way round, the new pass would be marked idle.
    m_ePass = Pass::Idle;
    runPendingRefresh();
}

void CNvrMainWgt::runPendingRefresh()
{
    if (!m_pending.bDevices && !m_pending.bForce)
        return;
    stPendingRefresh pending;
    // The swap leaves m_pending empty, so requests made during the next pass gather afresh.
    std::swap(pending, m_pending);
    showWaitDlg();
    m_pIPCSearchEdit->clear();
    m_pNVRSearchEdit->clear();
    const bool forceAll = pending.bForce && pending.bForceAll;
    // The recorders a Refresh asked for are read together with the ones the merge found new.
    const QStringList markedNew = pending.bForce && !forceAll ? pending.forcedIps : QStringList();
    if (pending.bDevices) {
        startMergePass(pending.devices, markedNew, forceAll);
        return;
    }
    // No merge follows here to clear the marks. Those of the last merge also still stand, so with
    // force off the pass reads these recorders and the ones that merge found new.
    for (const QString &ip : markedNew)
        m_store.markNew(ip);
    startRefreshPass(m_store.devices(), forceAll);
}

namespace {

// The values that pick() gives for the checked rows the view shows, in check order, each once.
template<typename Pick> QStringList shownChecked(const TreeModel *model, Pick pick)
{
    QStringList values;
    QSet<QString> seen;
    for (TreeItem *item : model->checkedItems()) {
        QString value;
        if (!model->isShown(item) || !pick(item, &value) || seen.contains(value))
            continue;
        seen.insert(value);
        values.append(value);
    }
    return values;
}

} // namespace

QStringList CNvrMainWgt::shownCheckedChildValues(TreeModel *model) const
{
    // A camera checked under two recorders gives its address once; DeleteNVRChannel() tells the
    // recorders apart by the pairs in m_deleteChecked.
    return shownChecked(model, [model](TreeItem *item, QString *value) {
        *value = item->data().valueText();
        return item->parentItem() != model->rootItem();
    });
}

QStringList CNvrMainWgt::shownCheckedParentValues(TreeModel *model) const
{
    // Two channels checked under one recorder give that recorder once; a checked top-level row
    // gives nothing by itself.
    return shownChecked(model, [model](TreeItem *item, QString *value) {
        if (item->parentItem() == model->rootItem())
            return false;
        *value = item->parentItem()->data().valueText();
        return true;
    });
}

QStringList CNvrMainWgt::shownCheckedNvrValues(TreeModel *model) const
{
    return shownChecked(model, [](TreeItem *item, QString *value) {
        *value = item->data().valueText();
        return item->data().kind() == 0;
    });
}

QStringList CNvrMainWgt::shownCheckedOnlineValues(TreeModel *model) const
{
    return shownChecked(model, [](TreeItem *item, QString *value) {
        *value = item->data().valueText();
        // The path is compared as text with the one UpdateNVRTree() sets, so both must change
        // together.
        return item->childCount() > 0 || item->icon() == QLatin1String(":/images/nvr_online.png");
    });
}
