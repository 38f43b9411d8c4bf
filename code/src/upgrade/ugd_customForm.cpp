/*
 * Runs the custom-upgrade page: a searchable, sortable device table with buttons to check,
 * download, upgrade and export a report. m_lstPageDevices holds the page's rows and m_mapPageIndex
 * their positions; m_lstShownDevices is the filtered copy that the model and delegate read through
 * a pointer. setDevList and updateDevStatus change the page list, and filterDevList then rebuilds
 * the shown one. Requests take copies of the ticked devices and leave as signals, with an event
 * type or upgrade scope set on the copies; results come back through updateDevStatus.
 */
#include "upgrade/ugd_customForm.h"

#include "device/dev_deviceTypes.h"
#include "device/dev_loginEvent.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_customUgdTableModel.h"
#include "upgrade/ugd_deviceUpgrade.h"
#include "upgrade/ugd_exportReport.h"
#include "upgrade/ugd_onlineDlg.h"
#include "upgrade/ugd_style.h"
#include "upgrade/ugd_ugdTableView.h"
#include "widgets/elidedlabel.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/searcheditbox.h"
#include "widgets/tablecolumns.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/waitingdlg.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QSet>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {
// The check column's width.
constexpr int kCheckColumnWidth = 30;

constexpr int kRowHeight = 48;

// setDevList leaves devices of these types out of the page, and checkSelectedDevList refuses a
// selection that holds one.
bool isUnsupportedType(qint64 type)
{
    return type == 501 || type == 861;
}

// A row stays the same device's whatever its address: rows are found by device id (by the identity key
// only for a bean without one).
QString pageRowKey(const CUIDeviceBean &bean)
{
    // Id 0 counts as an id: a device with id 17 gets the key "#17", one with id 0 gets "#0", and
    // only a negative id falls back to the identity key.
    return bean.m_lDevId >= 0 ? QStringLiteral("#%1").arg(bean.m_lDevId) : upgradeIdentityKey(bean);
}

// Serves the count label only. It is narrower than m_lstBusyStatus, which also holds downloading
// and the two waiting states and decides whether a device may be operated.
bool isUpgradingStatus(qint64 status)
{
    return status == OPERATE_UPGRADE_PREPARING || status == OPERATE_UPLOADING || status == OPERATE_UPGRADING ||
           status == OPERATE_CHN_UPGRADING;
}

CHoverImgBtn *makeTextBtn(QWidget *parent, const char *name, int minWidth)
{
    auto *btn = new CHoverImgBtn(parent);
    btn->setObjectName(QLatin1String(name));
    btn->setMinimumSize(minWidth, 30);
    btn->setFixedHeight(30);
    // Never narrower than its text: the count label and the gap give way first.
    btn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A click leaves the keyboard focus where it was, for example in the search box.
    btn->setFocusPolicy(Qt::NoFocus);
    btn->setCursor(Qt::PointingHandCursor);
    return btn;
}

} // namespace

CCustomUgdForm::CCustomUgdForm(QWidget *parent)
    : QWidget(parent)
{
    CCustomUgdTableModel::registerModelTypes();
    buildForm();
    m_pGripLayout->addWidget(m_pSizeGrip, 0, Qt::AlignRight | Qt::AlignBottom);
    // These names replace the ones makeTextBtn gave, so the earlier names no longer find the
    // buttons. The other three now share one name and can't be told apart by it.
    m_pCheckBtn->setObjectName(QStringLiteral("CheckDwdBtn"));
    for (CHoverImgBtn *btn : {m_pUpgradeBtn, m_pChannelBtn, m_pReportBtn})
        btn->setObjectName(QStringLiteral("BasicBtn"));

    // The states in which isDevUpgrading refuses a new request for a device. Waiting work counts
    // as busy too, so a queued device can't be queued again from this page.
    m_lstBusyStatus = {OPERATE_UPGRADE_PREPARING, OPERATE_UPLOADING,   OPERATE_UPGRADING,
                       OPERATE_CHN_UPGRADING,     OPERATE_DOWNLOADING, OPERATE_UPGRADE_WAITING,
                       OPERATE_DOWNLOAD_WAITING};

    m_pChannelDlg = new CUgdOnlineDlg(this);
    m_pWaitWidget = new WaitWidget(false, true, false, false);
    m_pWaitWidget->setParentWgt(this);
    m_pWaitWidget->hide();

    m_pCheckAction = new QAction(tr("Check for Updates"), this);
    m_pDownloadAction = new QAction(tr("Check and Download"), this);
    m_pCheckMenu = new QMenu(this);
    m_pCheckMenu->setToolTipsVisible(true);
    m_pCheckMenu->setWindowFlags(m_pCheckMenu->windowFlags() | Qt::NoDropShadowWindowHint);
    m_pCheckMenu->addAction(m_pCheckAction);
    m_pCheckMenu->addAction(m_pDownloadAction);
    m_pCheckBtn->setMenu(m_pCheckMenu);
    // No layout has sized the button yet, so it is fitted to its text here; otherwise the menu's
    // minimum width on the next line would come from a default size.
    m_pCheckBtn->adjustSize();
    m_pCheckMenu->setMinimumWidth(m_pCheckBtn->width());

    for (CHoverImgBtn *btn : {m_pCheckBtn, m_pUpgradeBtn, m_pChannelBtn, m_pReportBtn})
        btn->setToolTip(btn->text());

    connect(m_pCheckAction, &QAction::triggered, this, &CCustomUgdForm::slotUpgradeDetection);
    connect(m_pDownloadAction, &QAction::triggered, this, &CCustomUgdForm::slotCheckDownload);
    connect(m_pUpgradeBtn, &QPushButton::clicked, this, &CCustomUgdForm::slotDeviceUpgrade);
    connect(m_pChannelBtn, &QPushButton::clicked, this, &CCustomUgdForm::slotDevChannelUpgrade);
    connect(m_pReportBtn, &QPushButton::clicked, this, &CCustomUgdForm::slotExportUgdReport);
    connect(m_pSearchEdt, &QLineEdit::textChanged, this, &CCustomUgdForm::slotEditChange);
    connect(this, &CCustomUgdForm::sigWaitingProgress, m_pWaitWidget, &WaitWidget::slotProgress);

    // The model keeps the address of m_lstShownDevices, so that list is refilled in place and
    // never swapped for another object. The cast relies on the factory returning a
    // CCustomUgdTableModel for this type.
    m_pModel = static_cast<CCustomUgdTableModel *>(CTableModelFactory::instance()->createTableModel(
        CTableModelFactory::TYPE_CUSTOM_UPGRADE, m_pTableView, &m_lstShownDevices));
    m_pModel->setParent(this);
    m_pTableView->setModel(m_pModel);
    m_pDelegate =
        new CVXNoFocusDelegate(m_pTableView, &m_lstShownDevices, CVXNoFocusDelegate::KIND_CUSTOM_UPGRADE, this);
    m_pTableView->setItemDelegate(m_pDelegate);
    m_pTableView->setSortingEnabled(true);
    m_pTableView->setSortIndicator(m_nSortColumn, m_eSortOrder);
    m_pTableView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The check column is narrower than the style's least section.
    m_pTableView->horizontalHeader()->setMinimumSectionSize(30);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CCustomUgdForm::mouseEnterEncView);
    connect(m_pTableView->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &CCustomUgdForm::onEncTableViewHeaderClicked);
    // Connected after sorting was switched on and the first indicator set, so that set-up can't
    // overwrite the remembered column and order through this slot.
    connect(m_pModel, &CVXTableModel::sigSortColumnChanged, this, &CCustomUgdForm::slotSortColumnChanged);
    // New rows may carry longer models and versions than the columns' shares of the page hold.
    connect(m_pModel, &QAbstractItemModel::modelReset, this, &CCustomUgdForm::fitColumns);
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, &CCustomUgdForm::fitColumns);
    updateDevCount();
}

CCustomUgdForm::~CCustomUgdForm()
{
    // The widget's own destructor hides the table after the rows it shows are gone; the header then
    // counts the rows once more.
    m_pModel->setRowList(nullptr);
}

// Creates the widgets and layouts only. The constructor calls it before anything else that touches
// a button, the table or the size grip, since those pointers are set here; it then adds the grip
// to its layout and makes the connections.
void CCustomUgdForm::buildForm()
{
    setObjectName(QStringLiteral("CCustomUgdForm"));
    resize(906, 488);
    setWindowTitle(tr("CCustomUgdForm"));
    setStyleSheet(upgradePageStyleSheet());
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setSpacing(6);
    horizontalLayout_2->setContentsMargins(10, 10, 10, 10);
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setSpacing(6);
    m_pCheckBtn = makeTextBtn(this, "oUgdCheckBtn", 130);
    m_pUpgradeBtn = makeTextBtn(this, "oUgdBtn", 100);
    m_pChannelBtn = makeTextBtn(this, "oChnUgdBtn", 100);
    m_pReportBtn = makeTextBtn(this, "oExpUgdReportBtn", 140);
    m_pReportBtn->setMaximumHeight(30);
    m_pCheckBtn->setText(tr("Check for Updates"));
    m_pUpgradeBtn->setText(tr("Device Upgrade"));
    m_pChannelBtn->setText(tr("Channel Upgrade"));
    m_pReportBtn->setText(tr("Export Upgrade Report"));
    for (CHoverImgBtn *btn : {m_pCheckBtn, m_pUpgradeBtn, m_pChannelBtn, m_pReportBtn})
        horizontalLayout->addWidget(btn);
    horizontalLayout_2->addLayout(horizontalLayout);
    horizontalLayout_2->addStretch(1);
    m_pSearchEdt = new SearchEditBox(this);
    m_pSearchEdt->setObjectName(QStringLiteral("oSearchEdt"));
    m_pSearchEdt->setFixedSize(200, 32);
    horizontalLayout_2->addWidget(m_pSearchEdt);
    // The counts have a line of their own under the buttons: beside them the row of the window's default
    // size has no room for them. One line still: a page narrower yet cuts them, read whole in the
    // label's tool tip.
    horizontalLayout_2->setContentsMargins(10, 10, 10, 4);
    verticalLayout->addLayout(horizontalLayout_2);
    m_pDevNumLbl = new CElidedLabel(this);
    m_pDevNumLbl->setObjectName(QStringLiteral("labDevNum"));
    m_pDevNumLbl->setMinimumWidth(50);
    auto *countRow = new QHBoxLayout;
    countRow->setContentsMargins(10, 0, 10, 0);
    countRow->addWidget(m_pDevNumLbl, 1);
    verticalLayout->addLayout(countRow);

    auto *verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setSpacing(6);
    // The table lines up with the button row above it.
    verticalLayout_3->setContentsMargins(10, 0, 10, 0);
    m_pTableView = new CCustomUgdTableView(this);
    m_pTableView->setObjectName(QStringLiteral("tableView"));
    verticalLayout_3->addWidget(m_pTableView);
    m_pGripLayout = new QVBoxLayout;
    m_pGripLayout->setSpacing(6);
    verticalLayout_3->addLayout(m_pGripLayout);
    verticalLayout->addLayout(verticalLayout_3);
    m_pSizeGrip = new QSizeGrip(this);
}

void CCustomUgdForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void CCustomUgdForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rows and statuses that came while the page was hidden were measured, not shared over the width.
    fitColumns();
}

void CCustomUgdForm::fitColumns()
{
    // The shares are taken from the page's width, not the table's. At 1000 pixels the check column
    // gets 30, column 1 gets 160, columns 2 to 4 get 120 each and columns 5 and 6 get 130 each:
    // 810 together, before the texts are measured.
    const int w = width();
    QHeaderView *header = m_pTableView->horizontalHeader();
    header->resizeSection(0, kCheckColumnWidth);
    header->resizeSection(1, int(w * 0.16));
    for (int column : {2, 3, 4})
        header->resizeSection(column, int(w * 0.12));
    for (int column : {5, 6})
        header->resizeSection(column, int(w * 0.13));
    // A share too narrow for a column's texts grows to them, the status too (a check's outcome is a
    // sentence), taken from the shares wider than their texts; the status column keeps the rest.
    widenColumnsToTexts(m_pTableView, {1, 2, 3, 4, 5, 6, 7});
    // Where that would scroll, the columns are shared by what they need instead: the status stays in
    // sight, and a text the page cannot give room is read whole in its tool tip.
    int shown = 0;
    for (int column = 0; column < header->count(); ++column)
        shown += m_pTableView->isColumnHidden(column) ? 0 : m_pTableView->columnWidth(column);
    // Compared with the viewport rather than the page, because margins and a vertical scroll bar
    // take room that the shares above did not allow for.
    if (shown > m_pTableView->viewport()->width())
        spreadSpareColumnWidth(m_pTableView, {0}, [](int) { return kCheckColumnWidth; });
}

// ---- The page's lists ---------------------------------------------------------------------------------

void CCustomUgdForm::rebuildIndex()
{
    // The map holds positions in m_lstPageDevices, so it has to be rebuilt whenever that list is
    // replaced. For a repeated key the first row wins: if rows 0 and 3 both have the key "#17",
    // the map gives 0 and updateDevStatus changes row 0 alone.
    m_mapPageIndex.clear();
    for (int i = 0; i < m_lstPageDevices.size(); ++i) {
        const QString key = pageRowKey(m_lstPageDevices.at(i));
        if (!m_mapPageIndex.contains(key))
            m_mapPageIndex.insert(key, i);
    }
}

// Makes the page hold the given devices, in their order. A device already on the page keeps its
// row with the new record merged in, a new one is added as it comes, and a row whose device is no
// longer in the list goes.
void CCustomUgdForm::setDevList(QList<CUIDeviceBean> &devices)
{
    // Collected before the list is replaced, since this is what tells newly added devices from
    // earlier ones for the automatic check below.
    QSet<QString> known;
    for (const CUIDeviceBean &device : qAsConst(m_lstPageDevices))
        known.insert(device.m_strDevKey);
    // The list says what the devices are now; what the page did with them (upgrade scope, results,
    // channel versions) stays with their rows, so that a new list never wipes a result the table shows.
    QList<CUIDeviceBean> rows;
    rows.reserve(devices.size());
    for (const CUIDeviceBean &device : qAsConst(devices)) {
        if (isUnsupportedType(device.m_lDevType))
            continue;
        // The index still describes the old list here, which is why the new rows are gathered
        // apart and the old list stays untouched until the loop is done.
        const auto before = m_mapPageIndex.constFind(pageRowKey(device));
        if (before == m_mapPageIndex.constEnd()) {
            rows.append(device);
            continue;
        }
        CUIDeviceBean row = m_lstPageDevices.at(before.value());
        takeDeviceRecord(row, device);
        rows.append(row);
    }
    m_lstPageDevices = rows;
    // Done before the signals below, so that a result delivered while they are being emitted finds
    // its row at the right position.
    rebuildIndex();

    CUpgParamCfg param;
    // The answer is written into param while the signal is emitted, so the connection has to be
    // direct. With no receiver, bAutoCheck keeps its default.
    emit sigGetUpParam(param);
    if (param.bAutoCheck) {
        QList<CUIDeviceBean> added;
        for (const CUIDeviceBean &device : qAsConst(m_lstPageDevices)) {
            if (known.contains(device.m_strDevKey))
                continue;
            CUIDeviceBean copy = device;
            // Set on the copy, so the page's own row does not carry the event type of this
            // request.
            copy.m_nEventType = loginEventCode(ELoginEvent::UpgradeCheckBatch);
            added.append(copy);
        }
        if (!added.isEmpty())
            emit sigBatchLoginDev(added);
    }
    filterDevList();
    updateDevCount();
}

// Refills the shown list from the page list, then sorts it and hands it to the model. Call it
// after any change to the rows or the search text, since the table never reads m_lstPageDevices.
void CCustomUgdForm::filterDevList()
{
    m_lstShownDevices.clear();
    for (const CUIDeviceBean &device : qAsConst(m_lstPageDevices)) {
        // An empty search shows every row. Otherwise one matching text is enough, whatever its
        // case: "ipc" keeps a model "IPC-20". The status text is searched too, so a new result can
        // make a row appear or vanish.
        const bool shown = m_strSearchText.isEmpty() || [this, &device] {
            for (const QString &text : {device.m_strDevName, device.m_strIP, device.m_strModel, device.m_strSerialNum,
                                        device.m_strVersion, CCustomUgdTableModel::getOperateStatusText(device)}) {
                if (text.contains(m_strSearchText, Qt::CaseInsensitive))
                    return true;
            }
            return false;
        }();
        if (shown)
            m_lstShownDevices.append(device);
    }
    // The shown list was just refilled in page order, so the user's last sort has to be applied
    // again.
    m_pModel->sort(m_nSortColumn, m_eSortOrder);
    // A sort that changes nothing does not reset the model; the list may have changed all the same.
    m_pModel->setRowList(&m_lstShownDevices);
}

void CCustomUgdForm::slotEditChange(const QString &text)
{
    // Clearing the box still gets through, because the remembered text is not empty then; only a
    // change from empty to empty is skipped.
    if (text.isEmpty() && m_strSearchText.isEmpty())
        return;
    m_strSearchText = text;
    filterDevList();
}

// Merges results into the rows of their devices; a result for a device that is not on the page is
// ignored. Only what a check or an upgrade produces is taken over, while name, address and type
// stay as setDevList last gave them.
void CCustomUgdForm::updateDevStatus(QList<CUIDeviceBean> &devices)
{
    bool changed = false;
    for (const CUIDeviceBean &result : qAsConst(devices)) {
        const auto it = m_mapPageIndex.constFind(pageRowKey(result));
        if (it == m_mapPageIndex.constEnd())
            continue;
        // A reference into the page list, so the assignments below change the row itself. The list
        // must not be resized or replaced while it is in use.
        CUIDeviceBean &device = m_lstPageDevices[it.value()];
        device.m_lUpgradeStatus = result.m_lUpgradeStatus;
        device.m_lProgress = result.m_lProgress;
        device.m_nLoginState = result.m_nLoginState;
        device.m_nUpgradeResult = result.m_nUpgradeResult;
        device.m_lstUpgradeChannels = result.m_lstUpgradeChannels;
        device.m_lUpgradeChannel = result.m_lUpgradeChannel;
        // After a successful upgrade the engine read the device's version again.
        takeVersionAfterUpgrade(device, result);
        setPackageRefusal(device, getPackageRefusal(result));
        setUpgradeScope(device, getUpgradeScope(result));
        // The channels go with their statuses: the upgrade report writes one row per channel upgraded.
        setUpgradeChannels(device, getUpgradeChannelIds(result));
        // With the versions each upgraded channel reported before and after.
        if (!result.m_lstChannels.isEmpty())
            device.m_lstChannels = result.m_lstChannels;
        // Unlike the channel list above, these are taken over even when empty. A later progress
        // result therefore has to carry the version found earlier, or the row loses it.
        device.m_bHasNewVersion = result.m_bHasNewVersion;
        device.m_strNewVersion = result.m_strNewVersion;
        device.m_strReleaseDate = result.m_strReleaseDate;
        device.m_strPackageUrl = result.m_strPackageUrl;
        device.m_strVersionDesc = result.m_strVersionDesc;
        device.m_strPackageSize = result.m_strPackageSize;
        changed = true;
    }
    // Without a matching row the table is left alone, which spares a model reset and a new column
    // layout.
    if (!changed)
        return;
    // The filter runs again as well as the sort, because the status text is among the texts
    // searched.
    filterDevList();
    updateDevCount();
}

// Counts over the page list, so a search does not change the numbers. Of five devices, one
// uploading, one waiting to upgrade and one downloading, the label reads "Total: 5; Upgrading: 1;
// Downloading: 1."; the waiting one is in the total only.
void CCustomUgdForm::updateDevCount()
{
    int upgrading = 0;
    int downloading = 0;
    for (const CUIDeviceBean &device : qAsConst(m_lstPageDevices)) {
        if (isUpgradingStatus(device.m_lUpgradeStatus))
            ++upgrading;
        else if (device.m_lUpgradeStatus == OPERATE_DOWNLOADING)
            ++downloading;
    }
    const QString text =
        tr("Total: %1; Upgrading: %2; Downloading: %3.").arg(m_lstPageDevices.size()).arg(upgrading).arg(downloading);
    m_pDevNumLbl->setText(text);
    m_pDevNumLbl->setToolTip(text);
}

// ---- Selection ----------------------------------------------------------------------------------------

void CCustomUgdForm::message(int kind, const QString &text)
{
    CMsgDlg box(tr("Message"), text, kind, this);
    // Blocks the caller until the box is closed, but events still run meanwhile, so the page's
    // rows may change before this returns.
    box.exec();
}

// Returns copies of the ticked devices in page order, not in the order they were ticked. When
// there are none it has already told the user, so callers just return on an empty list.
QList<CUIDeviceBean> CCustomUgdForm::getSelectedDevList()
{
    const QList<qint64> &ticked = m_pModel->selectedIds();
    QList<CUIDeviceBean> selected;
    if (!ticked.isEmpty()) {
        // Ids that are ticked but no longer on the page match no row below. If only such ids
        // remain, the result is empty and the warning appears as if nothing were ticked.
        const QSet<qint64> ids(ticked.cbegin(), ticked.cend());
        // Ticked rows hidden by the search still count.
        for (const CUIDeviceBean &device : qAsConst(m_lstPageDevices)) {
            if (ids.contains(device.m_lDevId))
                selected.append(device);
        }
    }
    if (selected.isEmpty())
        message(CMsgDlg::MsgWarning, tr("Please select devices."));
    return selected;
}

// Fills selected and answers whether the request may go on; on false the user has already been
// told why. One unsupported device refuses the whole selection, and selected is still filled then,
// so use it only on true.
bool CCustomUgdForm::checkSelectedDevList(QList<CUIDeviceBean> &selected)
{
    selected = getSelectedDevList();
    if (selected.isEmpty())
        return false;
    for (const CUIDeviceBean &device : qAsConst(selected)) {
        if (isUnsupportedType(device.m_lDevType)) {
            message(CMsgDlg::MsgError, tr("Unsupported device type."));
            return false;
        }
    }
    return true;
}

// More than a question: for a busy device it also takes down the wait overlay and shows a note.
// Callers stop at the first true, so the user sees one message however many devices are busy.
bool CCustomUgdForm::isDevUpgrading(const CUIDeviceBean &device)
{
    if (!m_lstBusyStatus.contains(OPERATE_STATUS_E(device.m_lUpgradeStatus)))
        return false;
    // Hidden before the modal box opens, because requestCheck has already put the overlay up and
    // returns without sending anything that would end it.
    m_pWaitWidget->hide();
    message(CMsgDlg::MsgNote, tr("Please do not operate the device that is upgrading."));
    return true;
}

// ---- Requests -----------------------------------------------------------------------------------------

void CCustomUgdForm::requestCheck(int code)
{
    // The devices are copies, so a request given up halfway leaves no event type behind in the
    // page's rows. One busy device stops the request for all of them.
    QList<CUIDeviceBean> selected;
    if (!checkSelectedDevList(selected))
        return;
    showWaitWidget(false, true);
    for (CUIDeviceBean &device : selected) {
        if (isDevUpgrading(device))
            return;
        device.m_nEventType = code;
    }
    // The overlay stays up after this returns; slotCheckFinished takes it down.
    emit sigBatchLoginDev(selected);
}

void CCustomUgdForm::slotUpgradeDetection()
{
    // The same event type as the automatic check in setDevList, which runs without the overlay.
    requestCheck(loginEventCode(ELoginEvent::UpgradeCheckBatch));
}

// Also runs when an open upgrade dialog emits sigCheckDownload. It then works on the rows ticked
// in the table, not on the dialog's own list.
void CCustomUgdForm::slotCheckDownload()
{
    requestCheck(loginEventCode(ELoginEvent::UpgradeCheckCustom));
}

void CCustomUgdForm::slotDeviceUpgrade()
{
    QList<CUIDeviceBean> selected;
    if (!checkSelectedDevList(selected))
        return;
    for (CUIDeviceBean &device : selected) {
        if (isDevUpgrading(device))
            return;
        // Marks the copy for an upgrade of the device itself. The page's row takes its scope from
        // the results, in updateDevStatus.
        setUpgradeScope(device, kUpgradeScopeDevice);
    }
    openDeviceUpgrade(selected, CDeviceUpgrade::TEMPLATE_DEVICE);
}

void CCustomUgdForm::slotDevChannelUpgrade()
{
    QList<CUIDeviceBean> selected;
    if (!checkSelectedDevList(selected))
        return;
    QList<CUIDeviceBean> recorders;
    for (CUIDeviceBean device : qAsConst(selected)) {
        // Other types are passed over without a message as long as one device qualifies: of types
        // 101, 5 and 102, the first and last go on. The type is tested before the busy state, so a
        // busy device of another type does not stop the request.
        if (device.m_lDevType != 101 && device.m_lDevType != 102)
            continue;
        if (isDevUpgrading(device))
            return;
        device.m_nEventType = loginEventCode(ELoginEvent::ChannelList);
        recorders.append(device);
    }
    if (recorders.isEmpty()) {
        message(CMsgDlg::MsgWarning, tr("Please select an NVR."));
        return;
    }
    // The channel lists are asked for before the dialog opens, and setChannelList can add them
    // while the dialog runs its own event loop.
    emit sigUpdateDevChnList(recorders);
    m_pChannelDlg->setDevList(recorders);
    if (m_pChannelDlg->exec() == QDialog::Accepted)
        openDeviceUpgrade(m_pChannelDlg->getUpgradeDevList(), CDeviceUpgrade::TEMPLATE_CHANNEL,
                          m_pChannelDlg->chosenChannelModels());
}

// The last step of both device and channel upgrades: lets the user complete the devices in a modal
// dialog and, once accepted, sends on the list the dialog prepared. The caller sets the scope or
// chooses the channels beforehand.
void CCustomUgdForm::openDeviceUpgrade(QList<CUIDeviceBean> devices, int templateType, const QStringList &channelModels)
{
    CDeviceUpgrade dlg(devices, this);
    dlg.setTemplateType(templateType);
    dlg.setChannelModels(channelModels);
    // The dialog lives only for this call, so it is wired here: its requests go out through the
    // page, and login and download results reach it while it is open.
    const QList<QMetaObject::Connection> connections{
        connect(&dlg, &CDeviceUpgrade::sigMaxUpNumChanged, this, &CCustomUgdForm::sigUpParamChanged),
        connect(&dlg, &CDeviceUpgrade::sigLoginDev, this, &CCustomUgdForm::slotLoginUgdDev),
        connect(this, &CCustomUgdForm::sigGetUgdCheckInfoFinish, &dlg, &CDeviceUpgrade::slotLoginFinish),
        connect(&dlg, &CDeviceUpgrade::sigCheckDownload, this, &CCustomUgdForm::slotCheckDownload),
        connect(this, &CCustomUgdForm::sigCheckDwdFinish, &dlg, &CDeviceUpgrade::slotCheckDwnFinish)};
    const int result = dlg.exec();
    // Cut as soon as the dialog closes, so that a late result can't change its list while it is
    // read below.
    for (const QMetaObject::Connection &connection : connections)
        disconnect(connection);
    if (result != QDialog::Accepted)
        return;
    QList<CUIDeviceBean> prepared = dlg.getUpgradeDevList();
    // An accepted dialog with an empty list sends nothing.
    if (!prepared.isEmpty())
        emit sigDeviceUpgrade(prepared);
}

void CCustomUgdForm::slotLoginUgdDev(QList<CUIDeviceBean> &oDevList)
{
    // The devices go on as the dialog gave them; unlike requestCheck, this sets no event type.
    emit sigBatchLoginDev(oDevList);
}

void CCustomUgdForm::slotExportUgdReport()
{
    // Only a selection is needed here: busy devices are not refused, since the report only reads
    // their rows.
    const QList<CUIDeviceBean> selected = getSelectedDevList();
    if (selected.isEmpty())
        return;
    ExportUgdReoprt dlg;
    dlg.setDeviceList(selected);
    dlg.exec();
}

void CCustomUgdForm::slotCheckFinished()
{
    m_pWaitWidget->hide();
}

void CCustomUgdForm::showWaitWidget(bool stopShown, bool progressShown)
{
    if (!m_pWaitWidget)
        return;
    // Sent before the overlay is shown, so that it does not open with the progress of the previous
    // check.
    emit sigWaitingProgress(1);
    // Made larger than the page, by 32 pixels in width and 50 in height, so it reaches past the
    // page's right and bottom edges.
    m_pWaitWidget->setGeometry(0, 0, width() + 32, height() + 50);
    m_pWaitWidget->setStopBtnVisible(stopShown);
    m_pWaitWidget->setProgressVisible(progressShown);
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
}

// ---- Downloads and channels ---------------------------------------------------------------------------

void CCustomUgdForm::showDownloadFinished(const QString &path)
{
    // The path names a file and only its folder is kept: "D:/pkg/list.csv" gives "D:/pkg". It must
    // be set before the box runs, because slotOpenDownPath reads it when the user answers.
    m_strDownloadFolder = QFileInfo(path).absolutePath();
    // An open upgrade dialog takes the package list for a template upgrade.
    emit sigCheckDwdFinish(path);
    auto *box =
        new CMsgDlg(tr("Message"), tr("The upgrade package has been downloaded. Check it now?"), CMsgDlg::MsgQuery);
    box->setBtnText(tr("Check"), tr("Cancel"));
    connect(box, &CMsgDlg::sigDlgRet, this, &CCustomUgdForm::slotOpenDownPath);
    box->exec();
    // The box has no parent to delete it, so it is freed here, after exec has returned and its
    // answer has been handled.
    delete box;
}

void CCustomUgdForm::endCheckDownload()
{
    // The same signal as in showDownloadFinished but without a path, so an open upgrade dialog
    // learns that the batch ended without a package list. No message is shown here.
    emit sigCheckDwdFinish(QString());
}

void CCustomUgdForm::slotOpenDownPath(qlonglong flag)
{
    // Only the answer 0 opens the folder; any other leaves things as they are.
    if (flag != 0 || m_strDownloadFolder.isEmpty())
        return;
    CMsgDlg::openFolder(this, m_strDownloadFolder);
}

bool CCustomUgdForm::isChannelDlgVisible() const
{
    // The dialog is kept for the page's lifetime and reused, so its existence says nothing; it is
    // on screen only while slotDevChannelUpgrade runs it.
    return m_pChannelDlg && m_pChannelDlg->isVisible();
}

void CCustomUgdForm::setChannelList(QMap<QStringList, QList<CUIDeviceBean>> channels)
{
    // Handed on whether or not the dialog is open; a caller that cares asks isChannelDlgVisible
    // first.
    m_pChannelDlg->addChannelList(channels);
}

// ---- Table --------------------------------------------------------------------------------------------

void CCustomUgdForm::mouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

void CCustomUgdForm::onEncTableViewHeaderClicked(int column)
{
    // Only the check column's header acts here; a press on any other header changes no selection.
    if (column == 0)
        m_pModel->selectAllRows();
}

void CCustomUgdForm::slotSortColumnChanged(int column, Qt::SortOrder order)
{
    // Remembered so that filterDevList can sort each refilled list the way the user last chose.
    m_nSortColumn = column;
    m_eSortOrder = order;
}
