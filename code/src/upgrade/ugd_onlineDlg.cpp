/*
 * Lets the user tick devices and channels for an upgrade and has each row checked for a newer
 * version. setDevList takes the devices and puts up the wait overlay; addChannelList then adds the
 * channels, sends every row to the engine and takes the overlay off. Answers arrive in
 * getCheckRltSlot, which updates both m_lstFull, the complete list, and m_lstDisplay, the rows the
 * table shows. Ticks live in the model as row keys, and OK turns them into m_lstResult. The engine
 * and the download buffer have a thread each, started in the constructor and ended in the
 * destructor.
 */
#include "upgrade/ugd_onlineDlg.h"

#include "common/vx_cryptopp.h"
#include "common/vx_logThread.h"
#include "device/dev_operateStatus.h"
#include "upgrade/thread_maintain.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_bufferThread.h"
#include "upgrade/ugd_devStatusViewDelegate.h"
#include "upgrade/ugd_onlineUgdDlgTableModel.h"
#include "upgrade/ugd_onlineUgdDlgTableView.h"
#include "upgrade/ugd_statusText.h"
#include "upgrade/ugd_style.h"
#include "widgets/msgdlg.h"
#include "widgets/tablecolumns.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/waitingdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The columns that widen to their texts: name, model, version and new version.
const QList<int> kTextColumns{2, 3, 4, 5};

constexpr int kRowHeight = 48;

bool isRecorderType(qint64 type)
{
    return type >= 101 && type <= 103;
}

bool isCameraType(qint64 type)
{
    return type >= 1 && type <= 3;
}

// The device type plays no part here: any row with parent id -1 that is not a channel passes.
bool isRecorderRow(const CUIDeviceBean &row)
{
    return row.m_lParentId == -1 && !isChannelRow(row);
}

} // namespace

// Returns the number of characters written, without the closing zero. The size of out is not
// checked, so the caller must provide room for the whole text and the zero: as unbroken Base64, 5
// input bytes become 8 characters and need 9 bytes. A result of 0 means either a null pointer or
// empty input, and out is then left untouched, without even a closing zero.
int Base64Encode(const unsigned char *in, unsigned int length, char *out)
{
    if (!in || !out) {
        LOG_ERROR(QStringLiteral("Online Upgrade, Base64Encode failed"));
        return 0;
    }
    if (length == 0)
        return 0;
    const std::string text = CVXCryptopp::base64Encode(std::string(reinterpret_cast<const char *>(in), length));
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return int(text.size());
}

CUgdOnlineDlg::CUgdOnlineDlg(QWidget *parent)
    : DialogEx(parent)
{
    COnlineUgdDlgTableModel::registerModelTypes();
    setMaxBtnVisible(false);
    buildForm();
    setWindowTitle(tr("Select Device"));
    m_pSelectLbl->setText(tr("Selected channel(s): %1").arg(0));

    m_pWaitWidget = new WaitWidget(true, true, false, false);
    m_pWaitWidget->setParentWgt(this);
    m_pWaitWidget->hide();

    m_pModel = static_cast<COnlineUgdDlgTableModel *>(CTableModelFactory::instance()->createTableModel(
        CTableModelFactory::TYPE_ONLINE_UPGRADE, m_pTableView, &m_lstDisplay));
    m_pModel->setParent(this);
    m_pTableView->setModel(m_pModel);
    // A view does not take ownership of its delegate, so the destructor deletes it.
    m_pDelegate = new DevStatusViewDelegate;
    m_pTableView->setItemDelegate(m_pDelegate);
    m_pModel->setIpColumn(1);
    const int widths[] = {30, 200, 110, 120, 170, 170, 100};
    for (int column = 0; column < 7; ++column)
        m_pTableView->horizontalHeader()->resizeSection(column, widths[column]);
    // Names, models and versions longer than these widths widen their columns; the release column,
    // which stretches, gives the room.
    const auto fitColumns = [this] { widenColumnsToTexts(m_pTableView, kTextColumns); };
    connect(m_pModel, &QAbstractItemModel::modelReset, this, fitColumns);
    connect(m_pModel, &QAbstractItemModel::layoutChanged, this, fitColumns);
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, fitColumns);
    m_pTableView->verticalHeader()->setDefaultSectionSize(kRowHeight);

    connect(this, &CUgdOnlineDlg::sigHideWaitDlg, this, &CUgdOnlineDlg::slotHideWaitDlg);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CUgdOnlineDlg::mouseEnterEncView);
    connect(m_pTableView->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &CUgdOnlineDlg::onEncTableViewHeaderClicked);
    // The overload that carries a row key is needed here, because slotChangeSelectCnt has to know
    // which row was ticked.
    connect(m_pModel, qOverload<qlonglong>(&CVXTableModel::sigChangeSelect), this, &CUgdOnlineDlg::slotChangeSelectCnt);
    connect(m_pTableView, &COnlineUgdDlgTableView::expand_row, this, &CUgdOnlineDlg::soltExpandRow);

    m_pEngineThread = new QThread;
    m_pEngine = new CMaintainThread(this);
    m_pEngine->moveToWorkerThread(m_pEngineThread);
    connect(this, &CUgdOnlineDlg::sigCheck, m_pEngine, &CMaintainThread::checkUpdate);
    connect(this, &CUgdOnlineDlg::sigQueryUpgradeSvc, m_pEngine, &CMaintainThread::queryUpgradeSvc);
    connect(m_pEngine, &CMaintainThread::sigCheckResult, this, &CUgdOnlineDlg::getCheckRltSlot);
    connect(m_pEngine, &CMaintainThread::sigUpgrade, this, &CUgdOnlineDlg::upgradeSlot);
    connect(m_pEngine, &CMaintainThread::sigResult, this, &CUgdOnlineDlg::sigDlgResult);
    m_pEngineThread->start(QThread::InheritPriority);
    // Emitted before any sigCheck, so that the engine is asked about the upgrade service ahead of
    // the first row.
    emit sigQueryUpgradeSvc();

    m_pBufferThread = new QThread;
    // Created without a parent, since Qt refuses to move an object that has one to another thread.
    m_pBuffer = new CBufferThread;
    m_pBuffer->moveToThread(m_pBufferThread);
    // Downloads make a round trip: the engine signals the buffer object, which answers with
    // sigDownLoad, and that leads back into the engine's downloadSlot.
    connect(m_pEngine, &CMaintainThread::sigWaitForDownLoad, m_pBuffer, &CBufferThread::waitForDownloadSlot);
    connect(m_pEngine, &CMaintainThread::sigStartDownLoad, m_pBuffer, &CBufferThread::ReDownloadSlot);
    connect(m_pBuffer, &CBufferThread::sigDownLoad, m_pEngine, &CMaintainThread::downloadSlot);
    m_pBufferThread->start(QThread::InheritPriority);
}

CUgdOnlineDlg::~CUgdOnlineDlg()
{
    // Both threads end before their objects go, so nothing queued reaches a dialog being destroyed.
    m_pBufferThread->quit();
    // quit only ends the event loop, and a slot that is already running is finished first; wait
    // therefore blocks the closing of the dialog for as long as that slot takes.
    m_pBufferThread->wait();
    m_pEngineThread->quit();
    m_pEngineThread->wait();
    delete m_pBuffer;
    delete m_pBufferThread;
    delete m_pEngine;
    delete m_pEngineThread;
    // Deleted by hand while m_lstDisplay, whose address the model was given, still exists; the
    // members are destroyed only after this body.
    delete m_pModel;
    delete m_pDelegate;
}

void CUgdOnlineDlg::buildForm()
{
    setObjectName(QStringLiteral("CUgdOnlineDlg"));
    setFixedSize(950, 500);
    // The added rule finds the table by its object name, so it has to match the name set on
    // m_pTableView below.
    setStyleSheet(upgradeDialogStyleSheet() + QStringLiteral("QTableView#oOnlineTbv{border:none;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 30, 0, 0);
    outer->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(20, 8, 20, 8);
    top->setSpacing(10);
    m_pTitleLbl = new QLabel(tr("Select the channels under the NVR to upgrade"), this);
    m_pTitleLbl->setFixedHeight(30);
    m_pSplitLbl = new QLabel(this);
    m_pSplitLbl->setObjectName(QStringLiteral("labSplitLine"));
    m_pSplitLbl->setFixedSize(1, 14);
    m_pSelectLbl = new QLabel(this);
    m_pSelectLbl->setObjectName(QStringLiteral("labSelectNum"));
    top->addWidget(m_pTitleLbl);
    top->addWidget(m_pSplitLbl);
    top->addWidget(m_pSelectLbl);
    top->addStretch(1);
    outer->addLayout(top);
    m_pTableView = new COnlineUgdDlgTableView(this);
    m_pTableView->setObjectName(QStringLiteral("oOnlineTbv"));
    outer->addWidget(m_pTableView, 1);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("oUgdOnlineStatus"));
    bottom->setMinimumHeight(30);
    bottom->setMaximumHeight(50);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(10, 8, 10, 8);
    buttons->addStretch(1);
    m_pOkBtn = new QPushButton(tr("OK"), bottom);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pCancelBtn = new QPushButton(tr("Cancel"), bottom);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    QFont font = m_pOkBtn->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    for (QPushButton *btn : {m_pOkBtn, m_pCancelBtn}) {
        btn->setFixedSize(80, 30);
        btn->setFont(font);
        buttons->addWidget(btn);
    }
    outer->addWidget(bottom);
    // The slot names also fit Qt's automatic on_<object name>_<signal> pattern. With these
    // connections in place, a call of connectSlotsByName would make each click run its slot twice.
    connect(m_pOkBtn, &QPushButton::clicked, this, &CUgdOnlineDlg::on_oOkBtn_clicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CUgdOnlineDlg::on_oCancelBtn_clicked);
}

// Needed after rows were added to or taken out of m_lstDisplay. Where only the contents of rows
// changed, the slots repaint the viewport instead.
void CUgdOnlineDlg::resetModel()
{
    m_pModel->setRowList(&m_lstDisplay);
}

// ---- Lists --------------------------------------------------------------------------------------------

void CUgdOnlineDlg::clearSelection()
{
    if (!m_pModel->selectedIds().isEmpty())
        m_pModel->setSelectedIds({});
    m_pSelectLbl->setText(tr("Selected channel(s): %1").arg(0));
    m_pModel->setAllSelected(false);
}

void CUgdOnlineDlg::setDevList(QList<CUIDeviceBean> &devices)
{
    m_nSelectedCount = 0;
    clearSelection();
    // The collapsed state is written into the caller's list as well, as the devices come in by
    // reference.
    for (CUIDeviceBean &device : devices)
        setRowExpanded(device, false);
    m_nDeviceCount = devices.size();
    m_lstFull = devices;
    m_lstDisplay = m_lstFull;
    m_lstResult.clear();
    resetModel();
    // addChannelList is expected to follow, since it ends with the signal that hides the overlay.
    // An empty list has nothing to wait for and gets no overlay.
    if (m_nDeviceCount != 0)
        showWaitWidget();
}

void CUgdOnlineDlg::showWaitWidget()
{
    // For the fixed dialog size of 950 by 500 this gives 982 by 550, so the overlay reaches past
    // the right and bottom edges.
    m_pWaitWidget->setGeometry(0, 0, width() + 32, height() + 50);
    m_pWaitWidget->setStopBtnVisible(true);
    m_pWaitWidget->setProgressVisible(true);
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
}

// The map is keyed by a list holding just the recorder's row key, the same form as m_lstParentKeys
// of its channels. Devices A and B with channels a1 and a2 under A give the order A, a1, a2, B; a
// device without an entry simply gets no channels. m_lstDisplay is not touched, so the channels
// become visible only when their recorder is expanded.
void CUgdOnlineDlg::addChannelList(QMap<QStringList, QList<CUIDeviceBean>> channels)
{
    {
        QMutexLocker locker(&m_oMutex);
        // Rebuilt from the device rows, so that a second delivery replaces the channels, never adds them
        // twice.
        QList<CUIDeviceBean> rebuilt;
        for (const CUIDeviceBean &row : qAsConst(m_lstFull)) {
            if (isChannelRow(row))
                continue;
            rebuilt.append(row);
            rebuilt += channels.value(QStringList{deviceRowKey(row)});
        }
        m_lstFull = rebuilt;
    }
    // The lock has been released by now, so a slot called directly by the signals below can take
    // m_oMutex without blocking itself.
    resetModel();
    for (CUIDeviceBean row : qAsConst(m_lstFull))
        emit sigCheck(row);
    // The overlay goes once the checks have been requested, not when they are answered; the
    // results fill in row by row later.
    emit sigHideWaitDlg();
}

void CUgdOnlineDlg::slotHideWaitDlg()
{
    m_pWaitWidget->hide();
}

void CUgdOnlineDlg::getCheckRltSlot(CUIDeviceBean &oBean)
{
    CUIDeviceBean *row = nullptr;
    for (CUIDeviceBean &candidate : m_lstFull) {
        if (candidate.m_lDevId == oBean.m_lDevId && candidate.m_lChannelId == oBean.m_lChannelId &&
            candidate.m_lstParentKeys == oBean.m_lstParentKeys) {
            row = &candidate;
            break;
        }
    }
    // An answer can arrive after setDevList has replaced the list; with no matching row it is
    // dropped.
    if (!row)
        return;
    // The outcome is kept as a status, which the table words; the version fields hold versions only
    // (the new version also names a recorder's download folder).
    row->m_bHasNewVersion = oBean.m_bHasNewVersion;
    row->m_strNewVersion.clear();
    // These two outcomes are tested first, so they win even if the answer also claims a new
    // version.
    if (oBean.m_lUpgradeStatus == OPERATE_CLOUD_EXCEPTION ||
        oBean.m_lUpgradeStatus == CMaintainThread::kStatusServiceNotConfigured) {
        row->m_bHasNewVersion = false;
        row->m_lUpgradeStatus = oBean.m_lUpgradeStatus;
    } else if (oBean.m_bHasNewVersion) {
        row->m_lUpgradeStatus = OPERATE_UPGRADEABLE;
        row->m_strNewVersion = oBean.m_strNewVersion;
        row->m_strReleaseDate = oBean.m_strReleaseDate;
        row->m_strPackageUrl = oBean.m_strPackageUrl;
        row->m_strVersionDesc = oBean.m_strVersionDesc;
        row->m_strPackageSize = oBean.m_strPackageSize;
    } else {
        row->m_lUpgradeStatus = OPERATE_ALREADY_LATEST;
    }
    // Shown rows are separate copies, so the updated row has to be copied over; they are matched
    // by address, port and channel.
    for (CUIDeviceBean &shown : m_lstDisplay) {
        if (shown.m_strIP == oBean.m_strIP && shown.m_lChannelId == oBean.m_lChannelId &&
            shown.m_nPort == oBean.m_nPort) {
            // The shown row keeps whether the user expanded it.
            const bool expanded = isRowExpanded(shown);
            shown = *row;
            setRowExpanded(shown, expanded);
        }
    }
    // The new version (or why there is none) may be longer than its column.
    widenColumnsToTexts(m_pTableView, kTextColumns);
    m_pTableView->viewport()->update();
}

void CUgdOnlineDlg::getResultSlot(CUIDeviceBean &oBean)
{
    // Only the address is compared, so every row that shares it takes the status and is announced
    // by a signal of its own.
    for (CUIDeviceBean &row : m_lstFull) {
        if (row.m_strIP != oBean.m_strIP)
            continue;
        row.m_lUpgradeStatus = oBean.m_lUpgradeStatus;
        emit sigDlgResult(row);
    }
    m_pTableView->viewport()->update();
}

void CUgdOnlineDlg::upgradeSlot(QString strPath, CUIDeviceBean &oBean)
{
    // This list lives only until the method returns, so a directly connected receiver must copy
    // what it wants to keep.
    QList<CUIDeviceBean> devices{oBean};
    emit sigRemoteUpgrade(strPath, 0, devices);
}

// ---- Ticking and expanding ----------------------------------------------------------------------------

void CUgdOnlineDlg::slotChangeSelectCnt(qlonglong id)
{
    // Called after the model has already changed the tick of this row; it brings the related rows
    // into line. A recorder passes its new state on to its channels, a channel that loses its tick
    // takes the recorder's away, and the last missing channel to be ticked ticks the recorder too.
    CUIDeviceBean ticked;
    bool found = false;
    for (const CUIDeviceBean &row : qAsConst(m_lstDisplay)) {
        if (row.m_lDevId == id) {
            ticked = row;
            found = true;
            break;
        }
    }
    if (!found)
        return;
    const bool recorder = isRecorderRow(ticked);
    qint64 parentId = recorder ? id : 0;
    // These are the parent keys that the related rows carry: for a recorder its own key, which
    // finds its channels, and for a channel its own parent keys, which find its siblings and
    // itself.
    const QStringList match = recorder ? QStringList{deviceRowKey(ticked)} : ticked.m_lstParentKeys;
    const QString parentKey = recorder ? QString() : ticked.m_lstParentKeys.value(0);
    QList<qint64> children;
    // The complete list is searched, not the shown one, so channels of a collapsed recorder follow
    // as well.
    for (const CUIDeviceBean &row : qAsConst(m_lstFull)) {
        if (row.m_lstParentKeys == match)
            children.append(row.m_lDevId);
        else if (!parentKey.isEmpty() && deviceRowKey(row) == parentKey)
            parentId = row.m_lDevId;
    }
    QList<qint64> selected = m_pModel->selectedIds();
    if (!selected.contains(id)) {
        if (recorder) {
            for (qint64 child : qAsConst(children))
                selected.removeAll(child);
        } else {
            selected.removeAll(parentId);
        }
    } else if (recorder) {
        for (qint64 child : qAsConst(children)) {
            // Channels ticked one by one before are already in the list, and a key must not be
            // entered twice.
            if (!selected.contains(child))
                selected.append(child);
        }
    } else {
        // Example: recorder R has channels 11, 12 and 13, with 11 and 12 ticked. Ticking 13 leaves
        // none missing, so R is added; unticking 12 later goes through the first branch and
        // removes R, while 11 and 13 stay.
        bool all = true;
        for (qint64 child : qAsConst(children))
            all = all && selected.contains(child);
        if (all && !selected.contains(parentId))
            selected.append(parentId);
    }
    m_pModel->setSelectedIds(selected);
    resetModel();
    // Has to follow setSelectedIds, because the count is taken from the ticks held by the model.
    updateSelectedCount();
}

void CUgdOnlineDlg::onEncTableViewHeaderClicked(int column)
{
    if (column == 0)
        m_pModel->selectAllRows();
    updateSelectedCount();
}

void CUgdOnlineDlg::updateSelectedCount()
{
    // Counted are the rows that name something to upgrade: channels, and devices other than recorders.
    QHash<qint64, bool> counts;
    for (const CUIDeviceBean &row : qAsConst(m_lstFull))
        counts.insert(row.m_lDevId, isChannelRow(row) || !isRecorderType(row.m_lDevType));
    const QList<qint64> &ids = m_pModel->selectedIds();
    m_nSelectedCount = 0;
    // A ticked recorder with three ticked channels has four keys here but counts 3. Keys without a
    // row in m_lstFull count nothing.
    for (qint64 id : ids)
        m_nSelectedCount += counts.value(id, false) ? 1 : 0;
    m_pSelectLbl->setText(tr("Selected channel(s): %1").arg(m_nSelectedCount));
}

void CUgdOnlineDlg::soltExpandRow(int row)
{
    if (row < 0 || row >= m_lstDisplay.size())
        return;
    CUIDeviceBean &shown = m_lstDisplay[row];
    setRowExpanded(shown, !isRowExpanded(shown));
    if (isRecorderRow(shown)) {
        const QStringList key{deviceRowKey(shown)};
        // Read before the list changes: shown refers to an element of m_lstDisplay, and removing
        // or inserting rows may move that element, so it must not be used after this.
        const bool expanded = isRowExpanded(shown);
        // Its channels are taken out first, so that they are never listed twice.
        for (int i = m_lstDisplay.size() - 1; i > row; --i) {
            // Counting down keeps the positions still to be visited valid after a removal.
            if (m_lstDisplay.at(i).m_lstParentKeys == key)
                m_lstDisplay.removeAt(i);
        }
        if (expanded) {
            // The channels keep their order from m_lstFull: for a recorder at row 2, two channels
            // land at rows 3 and 4. Being fresh copies, they also carry check results that came in
            // while the recorder was collapsed.
            int at = row + 1;
            for (const CUIDeviceBean &child : qAsConst(m_lstFull)) {
                if (child.m_lstParentKeys == key)
                    m_lstDisplay.insert(at++, child);
            }
        }
    }
    resetModel();
}

// ---- OK -----------------------------------------------------------------------------------------------

void CUgdOnlineDlg::on_oOkBtn_clicked()
{
    if (m_nSelectedCount == 0) {
        CMsgDlg box(tr("Message"), tr("Please select devices."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    m_lstResult.clear();
    m_lstResultModels.clear();
    // The entries of m_lstResult are copies of these rows, so choices left from an earlier OK have
    // to be cleared here or they would be carried along.
    for (CUIDeviceBean &row : m_lstFull) {
        setUpgradeScope(row, 0);
        setUpgradeChannels(row, {});
        row.m_lstDownloads.clear();
        row.m_lstUpgradeFiles.clear();
    }
    // The first row decides how the whole list is treated, so cameras and recorders must not be
    // mixed in one list. A type in neither range adds nothing to m_lstResult.
    const qint64 firstType = m_lstFull.isEmpty() ? 0 : m_lstFull.first().m_lDevType;
    const QList<qint64> ids = m_pModel->selectedIds();
    if (isCameraType(firstType)) {
        // With the keys in the outer loop, the result follows the order of the ticks, not that of
        // the list.
        for (qint64 id : ids) {
            for (const CUIDeviceBean &row : qAsConst(m_lstFull)) {
                if (row.m_lDevId == id)
                    m_lstResult.append(row);
            }
        }
    } else if (isRecorderType(firstType)) {
        // Channels join the entry of their recorder, found by the recorder's key: recorders that share
        // a login handle (or have none any more) never merge.
        QHash<QString, int> entryOf;
        for (qint64 id : ids) {
            const CUIDeviceBean *channel = nullptr;
            for (const CUIDeviceBean &row : qAsConst(m_lstFull)) {
                if (row.m_lDevId == id) {
                    channel = &row;
                    break;
                }
            }
            // The recorder's own key is passed over: its tick only stands for its channels, which
            // have keys of their own among the ids.
            if (!channel || !isChannelRow(*channel) || channel->m_lstParentKeys.isEmpty())
                continue;
            if (!channel->m_strModel.isEmpty() && !m_lstResultModels.contains(channel->m_strModel))
                m_lstResultModels.append(channel->m_strModel);
            const QString recorderKey = channel->m_lstParentKeys.first();
            const auto it = entryOf.constFind(recorderKey);
            if (it != entryOf.constEnd()) {
                // The map holds positions instead of pointers, as appending to m_lstResult may
                // move its entries.
                CUIDeviceBean &entry = m_lstResult[it.value()];
                QVector<qint32> channels = getUpgradeChannelIds(entry);
                channels.append(qint32(channel->m_lChannelId));
                setUpgradeChannels(entry, channels);
                // Channel numbers and package addresses are appended in pairs, even when the
                // address is empty, so equal positions belong together: channels 3 and 5 have
                // their packages at positions 0 and 1.
                entry.m_lstDownloads.append(channel->m_strPackageUrl);
                setUpgradeScope(entry, kUpgradeScopeChannels);
                continue;
            }
            for (const CUIDeviceBean &row : qAsConst(m_lstFull)) {
                // A row without a user name is not accepted as the recorder; if no other row fits,
                // the channel yields no entry.
                if (row.m_strUser.isEmpty() || deviceRowKey(row) != recorderKey)
                    continue;
                CUIDeviceBean entry = row;
                setUpgradeChannels(entry, {qint32(channel->m_lChannelId)});
                entry.m_lstDownloads = QStringList{channel->m_strPackageUrl};
                setUpgradeScope(entry, kUpgradeScopeChannels);
                // The size before the append is the position the new entry is about to get, so
                // this line must stay ahead of it.
                entryOf.insert(recorderKey, m_lstResult.size());
                m_lstResult.append(entry);
                break;
            }
        }
    }
    accept();
}

// m_lstResult is not touched on cancelling, so a filled list alone does not tell that the user
// confirmed.
void CUgdOnlineDlg::on_oCancelBtn_clicked()
{
    close();
}

void CUgdOnlineDlg::onCloseDialog()
{
    close();
}

// Qt sends the entered signal for plain mouse movement only if the view has mouse tracking
// switched on.
void CUgdOnlineDlg::mouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}
