// The NVR page's refresh passes: merging the window's devices, reading recorders on the pool, and
// rebuilding both trees on the GUI thread.

#include "nvr/nvr_mainWgt.h"

#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "orvexsdk.h"
#include "widgets/treeitem.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"

#include <QLabel>
#include <QLineEdit>
#include <QtConcurrent>

#include <vector>

namespace {

const QString kFolderValue = QStringLiteral("IPC");

// The values of the model's top-level rows; with expandedOnly, only those the view shows expanded.
QSet<QString> topValues(const TreeModel *model, bool expandedOnly)
{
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
    TreeItem *root = model->rootItem();
    for (int row = 0; row < root->childCount(); ++row) {
        TreeItem *item = root->child(row);
        const QString value = item->data().valueText();
        if (expanded.contains(value) || !seen.contains(value))
            view->expand(model->indexFromItem(item));
    }
}

} // namespace

void CNvrMainWgt::refreshDevList(const QMap<qlonglong, CUIDeviceBean> &devices)
{
    if (isBusy()) {
        // The latest map replaces any that waits; it is merged when the running pass ends.
        m_pending.bDevices = true;
        m_pending.devices = devices;
        return;
    }
    m_store.merge(devices);
    showWaitDlg();
    m_pIPCSearchEdit->clear();
    m_pNVRSearchEdit->clear();
    startRefreshPass(m_store.devices(), false);
}

void CNvrMainWgt::on_oNVRRefreshBtn_clicked()
{
    QStringList checked = shownCheckedNvrValues(m_pNVRModel);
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
    QList<CUIDeviceBean> toRead;
    if (checked.isEmpty()) {
        toRead = m_store.devices();
    } else {
        for (const QString &ip : qAsConst(checked)) {
            CUIDeviceBean bean;
            if (m_store.firstByIp(ip, &bean))
                toRead.append(bean);
        }
    }
    startRefreshPass(toRead, true);
}

void CNvrMainWgt::startRefreshPass(const QList<CUIDeviceBean> &devices, bool force)
{
    m_ePass = Pass::Refresh;
    m_future = QtConcurrent::run([this, devices, force] { UpdateDevInfo(devices, force); });
}

void CNvrMainWgt::UpdateDevInfo(QList<CUIDeviceBean> devices, bool force)
{
    int total = 0;
    for (const CUIDeviceBean &bean : qAsConst(devices))
        total += isRecorderType(bean.m_lDevType) ? 1 : 0;
    int met = 0;
    for (const CUIDeviceBean &bean : qAsConst(devices)) {
        if (!isRecorderType(bean.m_lDevType))
            continue;
        ++met;
        // Recorders known with unchanged credentials keep what an earlier pass read.
        if (force || m_store.isNew(bean)) {
            UpdateNVRList(bean);
            emit sigUpProgress(met * 100 / total);
        }
    }
    // The lists, the trees and the filters are the GUI thread's.
    emit sigNvrsRead();
}

bool CNvrMainWgt::readChannels(void *session, const QString &ip, QList<stNvrChanInfo> *channels, qint64 *free)
{
    uint8_t info[ORVEX_DEVICE_INFO_SIZE] = {};
    if (!ORVEX_GetDeviceInfo(session, info)) {
        LOG_ERROR(QStringLiteral("Dev:%1 ORVEX_GetDeviceInfo failed,ErrorCode:%2").arg(ip).arg(ORVEX_GetLastError()));
        return false;
    }
    const qint32 room = nvrrecords::channelCountOf(info);
    std::vector<ORVEX_VIDEO_CHL_DETAIL_S> records(size_t(room), ORVEX_VIDEO_CHL_DETAIL_S{});
    INT32 count = room;
    if (!ORVEX_QueryVideoChlDetailListEx(session, &count, records.data())) {
        LOG_ERROR(QStringLiteral("Dev:%1, UpdateNVRList(), ORVEX_QueryVideoChlDetailListEx return %2.")
                      .arg(ip)
                      .arg(ORVEX_GetLastError()));
        return false;
    }
    // A recorder may report more channels than the room it was given; only the room was written.
    count = qBound(0, count, room);
    *channels =
        nvrrecords::channelsOf(reinterpret_cast<const uint8_t *>(records.data()), count, tr("Analog Channel"), free);
    return true;
}

void CNvrMainWgt::UpdateNVRList(CUIDeviceBean bean)
{
    const QString ip = bean.m_strIP;
    if (!LoginDev(bean)) {
        stNvrInfo offline;
        offline.strModel = bean.m_strModel;
        offline.nState = 2;
        m_store.setNvrInfo(ip, offline);
        return;
    }
    qint64 free = 0;
    QList<stNvrChanInfo> channels;
    if (!readChannels(bean.m_lpUserID, ip, &channels, &free)) {
        logoutSession(bean);
        return;
    }
    stNvrInfo online;
    online.lFreeChannels = free;
    online.strModel = bean.m_strModel;
    online.nState = 1;
    m_store.setNvrInfo(ip, online);
    m_store.setChannels(ip, channels);
    logoutSession(bean);
}

void CNvrMainWgt::slotNvrsRead()
{
    const QSet<QString> nvrSeen = topValues(m_pNVRModel, false);
    const QSet<QString> nvrExpanded = topValues(m_pNVRModel, true);
    const QSet<QString> ipcSeen = topValues(m_pIPCModel, false);
    const QSet<QString> ipcExpanded = topValues(m_pIPCModel, true);

    UpdateChanIPList();
    UpdateNVRTree();
    UpdateIPCTree();
    refreshModels();
    expandRows(m_pNVRModel, m_pNVRTree, nvrExpanded, nvrSeen);
    expandRows(m_pIPCModel, m_pIPCTree, ipcExpanded, ipcSeen);
    applyFilters();
    emit sigInitFinish();
    endPass();
}

void CNvrMainWgt::UpdateChanIPList()
{
    m_store.rebuildLists();
}

void CNvrMainWgt::fillChannelRow(TreeItem &row, const stNvrChanInfo &channel) const
{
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
    const QStringList cameras = m_store.ipcList();
    m_pIPCNumberLbl->setText(tr("IPC: %1").arg(cameras.size()));
    if (cameras.isEmpty()) {
        LOG_ERROR(QStringLiteral("UpdateIPCTree(), IPC list is empty."));
        return;
    }
    TreeItem folder;
    folder.setData(CTreeItemBean(kFolderValue, tr("IPC")));
    folder.setIcon(QStringLiteral(":/images/folder_inactive.png"));
    TreeItem *folderItem = m_pIPCModel->addItem(folder);
    const QStringList addressList = m_store.channelAddresses();
    const QSet<QString> recorded(addressList.cbegin(), addressList.cend());
    for (const QString &ip : cameras) {
        // A camera is shown by its name where it has one, so that the user knows which one to attach.
        CUIDeviceBean bean;
        const QString name = m_store.firstByIp(ip, &bean) ? bean.m_strDevName.trimmed() : QString();
        const QString text =
            name.isEmpty() ? QStringLiteral("IPC %1").arg(ip) : QStringLiteral("%1 (%2)").arg(name, ip);
        TreeItem camera;
        camera.setData(CTreeItemBean(ip, text, 1));
        camera.setIcon(QStringLiteral(":/images/camera_online.png"));
        camera.setOrange(recorded.contains(ip));
        m_pIPCModel->addItem(camera, folderItem);
    }
}

void CNvrMainWgt::endPass()
{
    m_ePass = Pass::Idle;
    runPendingRefresh();
}

void CNvrMainWgt::runPendingRefresh()
{
    if (!m_pending.bDevices && !m_pending.bForce)
        return;
    stPendingRefresh pending;
    std::swap(pending, m_pending);
    if (pending.bDevices)
        m_store.merge(pending.devices);
    showWaitDlg();
    m_pIPCSearchEdit->clear();
    m_pNVRSearchEdit->clear();
    if (!pending.bForce) {
        startRefreshPass(m_store.devices(), false);
        return;
    }
    if (pending.bForceAll) {
        startRefreshPass(m_store.devices(), true);
        return;
    }
    // The recorders a Refresh asked for are read together with the ones the merge found new.
    for (const QString &ip : qAsConst(pending.forcedIps))
        m_store.markNew(ip);
    startRefreshPass(m_store.devices(), false);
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
    return shownChecked(model, [model](TreeItem *item, QString *value) {
        *value = item->data().valueText();
        return item->parentItem() != model->rootItem();
    });
}

QStringList CNvrMainWgt::shownCheckedParentValues(TreeModel *model) const
{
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
        return item->childCount() > 0 || item->icon() == QLatin1String(":/images/nvr_online.png");
    });
}
