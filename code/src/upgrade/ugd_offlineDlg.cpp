/*
 * Lets the user pick a package file and tick devices and recorder channels, then emits
 * sigOfflineUpgrade with the path and the chosen entries; the upgrade itself is left to the
 * receiver. The caller runs loadUpgradePath and setDevList before exec. setDevList shows the
 * devices at once and reads the channels of logged-in recorders in the background, adding them as
 * rows below their recorder. The rows live in m_lstRows, which the table model and the delegate
 * point to, and a row key ties a ticked id back to its row.
 */
#include "upgrade/ugd_offlineDlg.h"

#include "common/common_func.h"
#include "device/common_devfunc.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_offlineUgdDlgTableModel.h"
#include "upgrade/ugd_style.h"
#include "upgrade/ugd_ugdTableView.h"
#include "widgets/embedbtn.h"
#include "widgets/filedialog.h"
#include "widgets/msgdlg.h"
#include "widgets/tablecolumns.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 48;

// Looks for the extension anywhere in the text. This tells a chosen package from a plain folder
// path, which the path field can also hold.
bool isPackageName(const QString &text)
{
    return text.contains(QLatin1String(".zip")) || text.contains(QLatin1String(".bin")) ||
           text.contains(QLatin1String(".tgz"));
}

// Keeps the closing slash: "D:/fw/a.zip" gives "D:/fw/", and a path that ends in a slash comes
// back unchanged. Without a slash lastIndexOf gives -1, so the result is empty.
QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

CUgdOfflineDlg::CUgdOfflineDlg(QWidget *parent)
    : DialogEx(parent)
{
    COfflineUgdDlgTableModel::registerModelTypes();
    setMaxBtnVisible(false);
    // Creates the path field and the table that the rest of the constructor works on, so it must
    // run first.
    buildForm();
    m_pFileBtn = new CEmbedBtn(m_pPathEdt);
    m_pFileBtn->setIcon(QIcon(QStringLiteral(":/images/mtn_filedialog.png")));
    m_pFileBtn->setIconSize(QSize(24, 24));
    connect(m_pFileBtn, &QPushButton::clicked, this, &CUgdOfflineDlg::on_m_pFileBtn1_clicked);

    // The cast is unchecked, so the type asked for must be the one that yields a
    // COfflineUgdDlgTableModel. The model gets the address of m_lstRows, as the delegate does
    // below, so later code refills that list and does not swap in another.
    m_pModel = static_cast<COfflineUgdDlgTableModel *>(CTableModelFactory::instance()->createTableModel(
        CTableModelFactory::TYPE_OFFLINE_UPGRADE, m_pTableView, &m_lstRows));
    m_pModel->setParent(this);
    m_pTableView->setModel(m_pModel);
    m_pDelegate = new CVXNoFocusDelegate(m_pTableView, &m_lstRows, CVXNoFocusDelegate::KIND_LOCAL_UPGRADE, this);
    m_pTableView->setItemDelegate(m_pDelegate);
    m_pModel->setIpColumn(1);
    // Starting widths of the first five columns; showRows widens columns 1 to 3 when their texts
    // need more.
    const int widths[] = {30, 100, 110, 120, 170};
    for (int column = 0; column < 5; ++column)
        m_pTableView->horizontalHeader()->resizeSection(column, widths[column]);
    m_pTableView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CUgdOfflineDlg::onMouseEnterEncView);
    m_pWaitWidget = new WaitWidget();
    m_pWaitWidget->setParentWgt(m_pTableView);
    m_pWaitWidget->hide();
    connect(m_pTableView->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &CUgdOfflineDlg::onEncTableViewHeaderClicked);
}

CUgdOfflineDlg::~CUgdOfflineDlg()
{
    // The dialog's own destructor hides the table after the rows it shows are gone; the header then
    // counts the rows once more.
    m_pModel->setRowList(nullptr);
}

void CUgdOfflineDlg::buildForm()
{
    setObjectName(QStringLiteral("CUgdOfflineDlg"));
    setFixedSize(918, 488);
    setStyleSheet(upgradeDialogStyleSheet());
    QFont font = this->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(30);
    auto *tableArea = new QVBoxLayout;
    tableArea->setContentsMargins(14, 24, 14, 10);
    m_pTableView = new COfflineUgdDlgTableView(this);
    m_pTableView->setObjectName(QStringLiteral("oOfflineTbv"));
    tableArea->addWidget(m_pTableView);
    outer->addLayout(tableArea, 1);

    auto *pathRow = new QHBoxLayout;
    pathRow->setContentsMargins(20, 0, 0, 10);
    pathRow->setSpacing(10);
    m_pFileLbl = new QLabel(tr("Upgrade File"), this);
    m_pFileLbl->setObjectName(QStringLiteral("oUpdFileLbl"));
    m_pFileLbl->setFixedHeight(25);
    m_pPathEdt = new QLineEdit(this);
    m_pPathEdt->setObjectName(QStringLiteral("oUpdFileEdt"));
    m_pPathEdt->setReadOnly(true);
    m_pPathEdt->setMinimumSize(412, 25);
    m_pAttenLbl = new QLabel(tr("Please choose the correct upgrade file."), this);
    m_pAttenLbl->setObjectName(QStringLiteral("oAttenLbl"));
    m_pAttenLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color:@textFaint@;")));
    for (QLabel *label : {m_pFileLbl, m_pAttenLbl})
        label->setFont(font);
    pathRow->addWidget(m_pFileLbl);
    pathRow->addWidget(m_pPathEdt);
    pathRow->addWidget(m_pAttenLbl);
    pathRow->addStretch(1);
    outer->addLayout(pathRow);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("oUgdOfflineStatue"));
    bottom->setMinimumSize(120, 30);
    bottom->setMaximumHeight(50);
    // The selector names the frame, which keeps the background and the top border off the buttons
    // inside it.
    bottom->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QFrame#oUgdOfflineStatue{background-color:@panel@;"
                                                                    "border-top:1px solid @line@;}")));
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 10, 14, 10);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_pOkBtn = new QPushButton(tr("OK"), bottom);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pCancelBtn = new QPushButton(tr("Cancel"), bottom);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    for (QPushButton *btn : {m_pOkBtn, m_pCancelBtn}) {
        btn->setFixedSize(120, 30);
        btn->setFont(font);
        btn->setToolTip(btn->text());
        buttons->addWidget(btn);
    }
    outer->addWidget(bottom);
    setTabOrder(m_pPathEdt, m_pOkBtn);
    setTabOrder(m_pOkBtn, m_pCancelBtn);
    setTabOrder(m_pCancelBtn, m_pTableView);
    connect(m_pOkBtn, &QPushButton::clicked, this, &CUgdOfflineDlg::on_oOkBtn_clicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CUgdOfflineDlg::on_oCancelBtn_clicked);
}

// Restores the path kept by on_m_pFileBtn1_clicked. With nothing kept, the file picker starts in
// the program's folder and the path field is left as it is.
void CUgdOfflineDlg::loadUpgradePath()
{
    QString value = getCfgValue(QStringLiteral("UpgradeFilePath")).toString();
    if (value.isEmpty()) {
        m_strPackagePath = getAppDirPath();
        return;
    }
    // A package that is no longer there is cut back to its folder: "D:/fw/a.zip" becomes "D:/fw/".
    // The field then shows a folder, which on_oOkBtn_clicked does not accept as a package, so the
    // user has to choose again.
    if (!QFileInfo(value).isFile())
        value = folderOf(value);
    m_pPathEdt->setText(value);
    m_strPackagePath = value;
}

void CUgdOfflineDlg::on_m_pFileBtn1_clicked()
{
    // loadUpgradePath may have left a full file path here; the picker is to start in the folder.
    if (isPackageName(m_strPackagePath))
        m_strPackagePath = folderOf(m_strPackagePath);
    const QString chosen =
        CVXFileDialog::ask(this, CVXFileDialog::OpenFile, tr("Select Upgrade File"), m_strPackagePath,
                           QStringLiteral("zip Files (*.zip);;bin Files (*.bin);;tgz Files (*.tgz)"));
    // A cancelled picker leaves the path field and the kept setting as they were.
    if (chosen.isEmpty())
        return;
    // The full path is kept, not the folder, so that loadUpgradePath can offer the same package
    // next time.
    setCfgValue(QStringLiteral("UpgradeFilePath"), chosen);
    m_strPackagePath = folderOf(chosen);
    m_pPathEdt->setText(chosen);
}

// Rebuilds the rows for a new list and writes a row key and the login state into the caller's
// devices as well. Row keys count up from 0 across devices and channels: two devices get 0 and 1,
// and the channels read later continue from 2.
void CUgdOfflineDlg::setDevList(QList<CUIDeviceBean> &devices)
{
    // A read for an earlier list is dropped, with its overlay.
    m_channelRead.cancel();
    m_pWaitWidget->hide();
    // The cancelled read may have left the button off, and its completion is no longer there to
    // turn it on.
    m_pOkBtn->setEnabled(true);
    m_lstRows.clear();
    qint64 key = 0;
    QList<CUIDeviceBean> recorders;
    for (CUIDeviceBean &device : devices) {
        setLocalRowKey(device, key++);
        device.m_nLoginState = 1;
        m_lstRows.append(device);
        // Channels are read for types 101 and 102 that have a login handle; other devices keep
        // their single row.
        if ((device.m_lDevType == 101 || device.m_lDevType == 102) && device.m_lpUserID)
            recorders.append(device);
    }
    showRows();
    if (recorders.isEmpty())
        return;
    // The recorders' channels are read off the window thread; meanwhile the table waits under the overlay
    // and Upgrade is off, so nothing is upgraded without them, while Cancel and the title bar still close.
    m_pWaitWidget->setGeometry(m_pTableView->rect());
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
    m_pOkBtn->setEnabled(false);
    // The first function does the reading and works on its own copy of the recorders, away from
    // the rows the table shows. The second takes the result and changes the rows and widgets.
    m_channelRead = CDevJobRunner::run(
        this,
        [recorders] {
            QHash<qint64, QList<CUIDeviceBean>> channels;
            // Filed under the recorder's row key, by which the second function finds the row the
            // channels belong to.
            for (const CUIDeviceBean &recorder : recorders)
                channels.insert(getLocalRowKey(recorder), readOnlineChannels(recorder, int(recorder.m_lChannelNum)));
            return channels;
        },
        [this, key](const QHash<qint64, QList<CUIDeviceBean>> &channels) mutable {
            // Built in a separate list, since m_lstRows is being walked. A recorder with key 0 and
            // two channels, followed by a device with key 1, becomes the keys 0, 2, 3, 1.
            QList<CUIDeviceBean> rows;
            for (const CUIDeviceBean &device : qAsConst(m_lstRows)) {
                rows.append(device);
                // A device that was not read has no entry, so value gives an empty list and no
                // channel rows are added.
                for (CUIDeviceBean channel : channels.value(getLocalRowKey(device))) {
                    setLocalRowKey(channel, key++);
                    rows.append(channel);
                }
            }
            m_lstRows = rows;
            m_pWaitWidget->hide();
            m_pOkBtn->setEnabled(true);
            // Runs again for the longer list, so the new channel rows start out ticked as well.
            showRows();
        });
}

// Hands the rows to the model afresh and ticks them. The all-selected state is cleared first, so a
// state left from the list before does not carry over.
void CUgdOfflineDlg::showRows()
{
    m_pModel->setRowList(&m_lstRows);
    m_pModel->setAllSelected(false);
    m_pModel->selectAllRows();
    // Addresses with their channel, names and models longer than the columns' widths widen them.
    widenColumnsToTexts(m_pTableView, {1, 2, 3});
}

// Checks the path, then the ticks, then asks the user; a failed check or a refusal leaves the
// dialog open. The ticked rows are then folded into one entry per recorder, with its channels
// listed in the entry, before the signal goes out.
void CUgdOfflineDlg::on_oOkBtn_clicked()
{
    const QString path = m_pPathEdt->text();
    if (path.isEmpty() || !isPackageName(path)) {
        CMsgDlg box(tr("Message"), tr("Please select the upgrade file."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    if (m_pModel->selectedIds().isEmpty()) {
        CMsgDlg box(tr("Message"), tr("Please select devices."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    auto *confirm = new CMsgDlg(tr("Message"), tr("Do you want to upgrade the software?"), CMsgDlg::MsgQuery, this);
    const bool accepted = confirm->exec() == 1;
    delete confirm;
    if (!accepted)
        return;
    QList<CUIDeviceBean> entries;
    {
        QMutexLocker locker(&m_oMutex);
        // Ticks are held as row keys, not positions, so the keys are mapped to positions once
        // instead of searching the rows for each tick.
        QHash<qint64, int> rowOf;
        for (int i = 0; i < m_lstRows.size(); ++i)
            rowOf.insert(getLocalRowKey(m_lstRows.at(i)), i);
        for (qint64 id : m_pModel->selectedIds()) {
            const auto it = rowOf.constFind(id);
            // A ticked key that no longer has a row is skipped.
            if (it == rowOf.constEnd())
                continue;
            const CUIDeviceBean &row = m_lstRows.at(it.value());
            if (!isChannelRow(row)) {
                entries.append(row);
                continue;
            }
            // A channel joins the entry of its recorder, found by the recorder's id (never by a login
            // handle, which recorders may share once logged out).
            bool joined = false;
            for (CUIDeviceBean &entry : entries) {
                // An entry may stand for the recorder itself or have been started by one of its
                // channels; the recorder's id is in a different field in each case.
                const qint64 recorder = isChannelRow(entry) ? entry.m_lParentId : entry.m_lDevId;
                if (recorder != row.m_lParentId)
                    continue;
                // Adds to the channels already there: an entry holding channel 1 that is joined by
                // channel 3 ends up with 1 and 3.
                QVector<qint32> ids = getUpgradeChannelIds(entry);
                ids.append(qint32(row.m_lChannelId));
                setUpgradeChannels(entry, ids);
                joined = true;
                break;
            }
            // No entry for this recorder yet, as when its own row is not ticked. The channel's row
            // starts one, and later channels of the same recorder find it by m_lParentId.
            if (!joined) {
                CUIDeviceBean entry = row;
                setUpgradeChannels(entry, {qint32(row.m_lChannelId)});
                entries.append(entry);
            }
        }
    }
    // Sent after the lock is released, so receivers do not run under m_oMutex. The list is a local
    // passed by reference and must not be kept by a receiver after this call.
    emit sigOfflineUpgrade(path, 0, entries);
    accept();
}

void CUgdOfflineDlg::on_oCancelBtn_clicked()
{
    close();
}

void CUgdOfflineDlg::onCloseDialog()
{
    close();
}

void CUgdOfflineDlg::onMouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

// Column 0 holds the ticks, so pressing its header acts on the whole table; other columns do
// nothing here.
void CUgdOfflineDlg::onEncTableViewHeaderClicked(int column)
{
    if (column == 0)
        m_pModel->selectAllRows();
}
