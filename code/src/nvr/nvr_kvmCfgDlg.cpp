/*
 * Shows display-control devices in a table, sends batches of requests for the checked ones and
 * keeps a busy overlay up until the answers are in. setDevRows fills m_rows; the model and the
 * delegate get a pointer to that list, so each change to it is followed by a model refresh. A
 * button slot calls runOperation, which turns the checked rows into m_requests, notes their
 * identities in m_awaited and emits sigSetAduCfgInfo. Results come back through updateDevRow,
 * which ticks identities off. Overlay, timer and m_awaited are reset together in onHideWaitDlg,
 * whether the batch ends by its last answer, a progress of 100 or the time-out.
 */
#include "nvr/nvr_kvmCfgDlg.h"

#include "common/vx_logThread.h"
#include "config/cfg_serverImport.h"
#include "nvr/nvr_kvmCfgTableModel.h"
#include "widgets/basic_tableView.h"
#include "widgets/formstyle.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The view type of the display-control table: no operation column.
constexpr int kViewType = 16;
// One width per model column, in the order of CKVMCfgTabelModel::Column, so a new column needs an
// entry here. These are starting values: a long title widens its column, and fitToTexts later sets
// the name and status columns from their texts.
constexpr int kColumnWidths[] = {30, 110, 100, 120, 100, 120, 100, 75};
constexpr int kTitlePadding = 16;
// Room around a cell's text, and the widest the name column grows for a long name.
constexpr int kCellPadding = 24;
constexpr int kMaxNameWidth = 240;
// What the dialog leaves free of its screen's width.
constexpr int kScreenMargin = 40;

} // namespace

// Holds plain pointers only. The widgets have the dialog as their Qt parent, so deleting this
// struct frees none of them.
struct CKVMCfgDlg::Form
{
    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    CHoverImgBtn *oEnableManageBtn = nullptr;
    CHoverImgBtn *oDisableManageBtn = nullptr;
    CHoverImgBtn *oSplicBtn = nullptr;
    CHoverImgBtn *oKVMBtn = nullptr;
    CHoverImgBtn *oRefreshBtn = nullptr;
    CBasicTableView *tableView = nullptr;

    void setupUi(QDialog *dlg)
    {
        if (dlg->objectName().isEmpty())
            dlg->setObjectName(QStringLiteral("CKVMCfgDlg"));
        dlg->resize(896, 461);
        verticalLayout_2 = new QVBoxLayout(dlg);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(6);
        verticalLayout_2->setContentsMargins(11, 11, 11, 11);
        verticalLayout = new QVBoxLayout;
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(6);
        // Room for the dialog base's title bar above the buttons.
        verticalLayout->addItem(new QSpacerItem(40, 30, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(6);
        // Each call also appends the button to horizontalLayout, so the order of the calls below
        // is the order on screen from left to right.
        auto makeBtn = [dlg, this](const char *name) {
            auto *btn = new CHoverImgBtn(dlg);
            btn->setObjectName(QLatin1String(name));
            btn->setMinimumSize(140, 30);
            btn->setMaximumHeight(30);
            btn->setFocusPolicy(Qt::NoFocus);
            btn->setCursor(Qt::PointingHandCursor);
            horizontalLayout->addWidget(btn);
            return btn;
        };
        oEnableManageBtn = makeBtn("oEnableManageBtn");
        oDisableManageBtn = makeBtn("oDisableManageBtn");
        oSplicBtn = makeBtn("oSplicBtn");
        oKVMBtn = makeBtn("oKVMBtn");
        oRefreshBtn = makeBtn("oRefreshBtn");
        // Takes up the spare width, which keeps the buttons at the left when fitToTexts widens the
        // dialog.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);
        tableView = new CBasicTableView(dlg);
        tableView->setObjectName(QStringLiteral("tableView"));
        verticalLayout->addWidget(tableView);
        verticalLayout_2->addLayout(verticalLayout);
        // Comes last because it writes to all five buttons, which must exist by then.
        retranslateUi(dlg);
    }

    void retranslateUi(QDialog *dlg)
    {
        dlg->setWindowTitle(CKVMCfgDlg::tr("Display and Control Config"));
        oEnableManageBtn->setText(CKVMCfgDlg::tr("Enable Management"));
        oDisableManageBtn->setText(CKVMCfgDlg::tr("Disable Management"));
        oSplicBtn->setText(CKVMCfgDlg::tr("Splicing Mode"));
        oKVMBtn->setText(CKVMCfgDlg::tr("KVM Mode"));
        oRefreshBtn->setText(CKVMCfgDlg::tr("Refresh"));
    }
};

CKVMCfgDlg::CKVMCfgDlg(QWidget *parent)
    : DialogEx(parent)
    , m_pForm(new Form)
{
    setMaxBtnVisible(false);
    // Has to run before the button table below, which copies the widget pointers and takes the
    // tooltips from the texts set here.
    m_pForm->setupUi(this);

    const struct
    {
        CHoverImgBtn *btn;
        const char *normal;
        const char *hover;
        void (CKVMCfgDlg::*slot)();
    } buttons[] = {
        {m_pForm->oEnableManageBtn, ":/image/images/open_manager_inactive.png",
         ":/image/images/open_manager_active.png", &CKVMCfgDlg::slotEnableManageBtnClicked},
        {m_pForm->oDisableManageBtn, ":/image/images/close_manager_inactive.png",
         ":/image/images/close_manager_active.png", &CKVMCfgDlg::slotDisableManageBtnClicked},
        {m_pForm->oSplicBtn, ":/image/images/splice_model_inactive.png", ":/image/images/splice_model_active.png",
         &CKVMCfgDlg::slotSplicBtnClicked},
        {m_pForm->oKVMBtn, ":/image/images/seat_model_inactive.png", ":/image/images/seat_model_active.png",
         &CKVMCfgDlg::slotKVMBtnClicked},
        {m_pForm->oRefreshBtn, ":/images/renovate.png", ":/images/renovate_active.png",
         &CKVMCfgDlg::slotRefreshBtnClicked},
    };
    for (const auto &b : buttons) {
        // Replaces the separate names given in setupUi: from here on the five buttons share one
        // object name, so a lookup by name cannot tell them apart. Use the pointers in Form
        // instead.
        b.btn->setObjectName(QStringLiteral("BasicBtn"));
        b.btn->setIconSize(QSize(24, 24));
        b.btn->setIcon(QIcon(QLatin1String(b.normal)));
        b.btn->setImages(QLatin1String(b.hover), QLatin1String(b.normal));
        b.btn->setToolTip(b.btn->text());
        connect(b.btn, &QPushButton::clicked, this, b.slot);
    }

    m_pWait = new WaitWidget(false, false, false, false);
    m_pWait->setParentWgt(this);
    placeWaitWidget();
    m_pWait->hide();

    // The factory must know the model type before createKVMTableModel asks it for one.
    CKVMCfgTabelModel::registerModelTypes();
    CBasicTableView *view = m_pForm->tableView;
    view->setViewType(kViewType);
    // The cast holds because registerModelTypes registers a creator of CKVMCfgTabelModel for
    // TYPE_KVM. The model works on m_rows itself, not on a copy.
    m_pModel = static_cast<CKVMCfgTabelModel *>(
        CTableModelFactory::instance()->createKVMTableModel(CTableModelFactory::TYPE_KVM, view, &m_rows));
    // The registered creator passes no parent, so the dialog takes ownership here.
    m_pModel->setParent(this);
    m_pModel->setIpColumn(CKVMCfgTabelModel::COL_KVM_IP);
    m_pDelegate = new CVXNoFocusDelegate(view, &m_rows, CVXNoFocusDelegate::KIND_CAPACITY, this);
    view->setModel(m_pModel);
    view->setItemDelegate(m_pDelegate);
    view->verticalHeader()->setDefaultSectionSize(48);
    connect(view->horizontalHeader(), &QHeaderView::sectionPressed, this, &CKVMCfgDlg::onEncTableViewHeaderClicked);
    // setDevRows reads this indicator back to sort new rows: by address, ascending, until the
    // header shows something else.
    view->setSortIndicator(CKVMCfgTabelModel::COL_KVM_IP, Qt::AscendingOrder);

    // Lets the page end a batch by emitting the signal with 100, even when some devices have not
    // answered.
    connect(this, &CKVMCfgDlg::sigQZUpProgress, this, &CKVMCfgDlg::onHideWaitDlg);

    m_pAnswerTimer = new QTimer(this);
    // Fires once per start. runOperation starts it and updateDevRow restarts it, so it measures
    // the silence since the last awaited answer and not the length of the batch.
    m_pAnswerTimer->setSingleShot(true);
    m_pAnswerTimer->setInterval(kDefaultAnswerTimeoutMs);
    connect(m_pAnswerTimer, &QTimer::timeout, this, &CKVMCfgDlg::onAnswerTimeout);

    applyVxFormLook(this, namedStyleSheet(QStringLiteral("kvmCfgDlgDialogRules")));

    // A column is never narrower than its title: "Management Status" and "Network Port Speed" were cut at
    // their form widths. Measured once the look is applied.
    view->setColumnWidthsFittingTitles(QVector<int>(std::begin(kColumnWidths), std::end(kColumnWidths)), kTitlePadding);
}

CKVMCfgDlg::~CKVMCfgDlg()
{
    // The delegate, the model and the overlay are children of the dialog and go with it.
    delete m_pForm;
}

CBasicTableView *CKVMCfgDlg::tableView() const
{
    return m_pForm->tableView;
}

CHoverImgBtn *CKVMCfgDlg::enableManageButton() const
{
    return m_pForm->oEnableManageBtn;
}

CHoverImgBtn *CKVMCfgDlg::disableManageButton() const
{
    return m_pForm->oDisableManageBtn;
}

CHoverImgBtn *CKVMCfgDlg::splicingButton() const
{
    return m_pForm->oSplicBtn;
}

CHoverImgBtn *CKVMCfgDlg::kvmButton() const
{
    return m_pForm->oKVMBtn;
}

CHoverImgBtn *CKVMCfgDlg::refreshButton() const
{
    return m_pForm->oRefreshBtn;
}

// If a batch is being waited for, changing the interval of the running timer also starts its
// countdown afresh.
void CKVMCfgDlg::setAnswerTimeoutMs(int ms)
{
    m_pAnswerTimer->setInterval(ms);
}

// The feature flags become 0 or 1 here and requestOf turns them back into flags. A field added to
// one of the two usually has to be added to the other, or it is lost on the way to the engine.
CBatchEditQZCfgBean CKVMCfgDlg::makeRow(const CUIDeviceBean &device)
{
    using namespace qzfields;
    CBatchEditQZCfgBean row;
    row.m_lDevId = device.m_lDevId;
    row.m_nLoginState = device.m_nLoginState;
    // The "Device Name" column names the device as the user named it; the model is a column of its own.
    row.m_strName = device.m_strDevName.trimmed().isEmpty() ? device.m_strModel + QLatin1Char('_') + device.m_strIP
                                                            : device.m_strDevName;
    row.m_lDevType = device.m_lDevType;
    row.m_strModel = device.m_strModel;
    row.m_strIP = device.m_strIP;
    row.m_nPort = device.m_nPort;
    row.m_strUser = device.m_strUser;
    row.m_strPassword = device.m_strPassword;
    row.m_strLoginPassword = device.m_strPassword;
    row.m_lpUserID = device.m_lpUserID;
    row.m_byKvmCfgSupport = flag(device, KvmCfgSupport) ? 1 : 0;
    row.m_byManageCfgSupport = flag(device, ManageServiceSupport) ? 1 : 0;
    row.m_byManageEnabled = flag(device, ManageServiceEnabled) ? 1 : 0;
    row.m_byKvmMode = flag(device, KvmMode) ? 1 : 0;
    row.m_lNetMode = workMode(device);
    row.m_lStatus = device.m_lOperateStatus;
    return row;
}

// The login state and m_strLoginPassword of the row are not carried over. The name is the one the
// row shows, so a device without a name travels as model, underscore and address. runOperation
// adds the operation code and the request kind.
CUIDeviceBean CKVMCfgDlg::requestOf(const CBatchEditQZCfgBean &row)
{
    using namespace qzfields;
    CUIDeviceBean device;
    device.m_lDevId = row.m_lDevId;
    device.m_strDevName = row.m_strName;
    device.m_strIP = row.m_strIP;
    device.m_nPort = row.m_nPort;
    device.m_strUser = row.m_strUser;
    device.m_strPassword = row.m_strPassword;
    device.m_lpUserID = row.m_lpUserID;
    device.m_strModel = row.m_strModel;
    device.m_lOperateStatus = row.m_lStatus;
    setFlag(device, KvmCfgSupport, row.m_byKvmCfgSupport != 0);
    setFlag(device, ManageServiceSupport, row.m_byManageCfgSupport != 0);
    setFlag(device, ManageServiceEnabled, row.m_byManageEnabled != 0);
    setFlag(device, KvmMode, row.m_byKvmMode != 0);
    // The speed code of the row, which makeRow took from workMode, travels in m_lKvm2.
    device.m_lKvm2 = row.m_lNetMode;
    device.m_lDevType = row.m_lDevType;
    return device;
}

// The order matters: the model must see the new list before it sorts it, and the column widths are
// measured on the new rows.
void CKVMCfgDlg::setDevRows(const QList<CBatchEditQZCfgBean> &rows)
{
    m_rows = rows;
    m_pModel->refresh();
    // The rows stand in the order the header shows.
    const QHeaderView *header = m_pForm->tableView->horizontalHeader();
    m_pModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    fitToTexts();
}

// The name column starts from its present width, so short names do not shrink it, and it ends at
// kMaxNameWidth at most. A name 150 pixels wide asks for 174; one of 230 would ask for 254 and
// gets 240.
void CKVMCfgDlg::fitToTexts()
{
    CBasicTableView *view = m_pForm->tableView;
    const QFontMetrics metrics(view->font());
    int nameWidth = view->columnWidth(CKVMCfgTabelModel::COL_KVM_NAME);
    for (const CBatchEditQZCfgBean &row : qAsConst(m_rows))
        nameWidth = qMax(nameWidth, metrics.horizontalAdvance(row.m_strName) + kCellPadding);
    view->setColumnWidth(CKVMCfgTabelModel::COL_KVM_NAME, qMin(nameWidth, kMaxNameWidth));

    // The status column is the last: it takes the rest of the width, and never less than its longest text
    // ("Configuration modified successfully(device restarting)" was cut at the form's width); the dialog
    // widens for it as far as its screen allows, and the table scrolls sideways beyond that.
    int statusWidth = 0;
    // These are the codes for which statusText has a text of its own. A code added there belongs
    // in this list too, or its text may be cut.
    for (qint64 code : {0, 1, 4, 5})
        statusWidth = qMax(statusWidth, metrics.horizontalAdvance(CKVMCfgTabelModel::statusText(code)) + kCellPadding);
    view->setColumnWidth(CKVMCfgTabelModel::COL_KVM_STATUS, statusWidth);
    int needed = statusWidth;
    for (int column = 0; column < CKVMCfgTabelModel::COL_KVM_STATUS; ++column)
        needed += view->columnWidth(column);
    // Brings the layout up to date first, because the next sum uses the difference between the
    // dialog's width and the table's.
    layout()->activate();
    // The dialog's margins around the table (its layout placed it already) and the table's own frame and
    // scroll bar.
    needed += width() - view->width() + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    // The parent's screen is preferred and the dialog's own serves only without a parent. With no
    // screen at all, room equals needed and sets no limit.
    const QScreen *shownOn = parentWidget() ? parentWidget()->screen() : screen();
    const int room = shownOn ? shownOn->availableGeometry().width() - kScreenMargin : needed;
    // Only ever widens the dialog. At a width of 896 with 1100 needed, a screen with 1280
    // available leaves room for 1240 and the dialog becomes 1100; with 1024 available it stops at
    // 984.
    resize(qMax(width(), qMin(needed, room)), height());
}

// Writes only what an operation can change or read again; name, address and login data of the row
// stay as they were.
void CKVMCfgDlg::updateDevRow(const CUIDeviceBean &result)
{
    using namespace qzfields;
    auto row = std::find_if(m_rows.begin(), m_rows.end(),
                            [&result](const CBatchEditQZCfgBean &r) { return r.m_lDevId == result.m_lDevId; });
    if (row == m_rows.end())
        return;
    row->m_byManageEnabled = flag(result, ManageServiceEnabled) ? 1 : 0;
    row->m_byKvmMode = flag(result, KvmMode) ? 1 : 0;
    // Every operation reads again what the device supports; a device that was offline when the rows
    // were built shows its settings once it answers.
    row->m_byManageCfgSupport = flag(result, ManageServiceSupport) ? 1 : 0;
    row->m_byKvmCfgSupport = flag(result, KvmCfgSupport) ? 1 : 0;
    row->m_lNetMode = workMode(result);
    row->m_lStatus = result.m_lOperateStatus;
    m_pModel->refresh();

    // remove() is true only for a device still awaited, so a repeated or unrequested result
    // updates its row but neither restarts the timer nor closes the overlay.
    if (m_awaited.remove(result.m_lDevId)) {
        if (m_awaited.isEmpty())
            onHideWaitDlg(100);
        else
            m_pAnswerTimer->start();
    }
}

// Requests follow the order of the rows, not the order in which they were checked.
void CKVMCfgDlg::buildRequestList()
{
    m_requests.clear();
    const QList<qint64> &selected = m_pModel->selectedIds();
    for (const CBatchEditQZCfgBean &row : qAsConst(m_rows)) {
        // Stops once every checked identity has its request: with 2 checked among 50 rows, the
        // loop ends right after the second match.
        if (m_requests.size() >= selected.size())
            break;
        if (selected.contains(row.m_lDevId))
            m_requests.append(requestOf(row));
    }
}

// The overlay does not follow the dialog's size by itself, so runOperation calls this again before
// showing it; fitToTexts may have widened the dialog since construction.
void CKVMCfgDlg::placeWaitWidget()
{
    m_pWait->setGeometry(0, 0, width() + 32, height() + 50);
}

// Checks, asks, then sends. Up to the user's consent nothing is shown as busy and nothing is sent,
// though m_requests already holds the new selection.
void CKVMCfgDlg::runOperation(int operation, const QString &question)
{
    // One batch at a time: the overlay covers the buttons while one runs.
    if (m_pWait->isVisible())
        return;
    buildRequestList();
    if (m_requests.isEmpty()) {
        CMsgDlg box(tr("Message"), tr("Please select a display control device."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    CMsgDlg ask(tr("Message"), question, CMsgDlg::MsgQuery, this);
    ask.setBtnText(tr("Yes"), tr("No"));
    // Any result other than 1, the accepted one, cancels the operation.
    if (ask.exec() != 1)
        return;
    placeWaitWidget();
    m_pWait->show();
    m_pWait->raise();
    m_awaited.clear();
    // The elements are changed in place because the signal hands out this very list.
    for (CUIDeviceBean &device : m_requests) {
        device.m_nKvm1 = operation;
        device.m_nEventType = kRequestKind;
        m_awaited.insert(device.m_lDevId);
    }
    m_pAnswerTimer->start();
    // Emitted last: a directly connected receiver may answer before emit returns, and updateDevRow
    // then needs m_awaited filled and the timer running. m_requests is passed by reference and
    // stays valid until the next operation rebuilds it.
    emit sigSetAduCfgInfo(m_requests);
}

void CKVMCfgDlg::slotEnableManageBtnClicked()
{
    runOperation(OpEnableManage, tr("This operation will cause the device to restart. Continue?"));
}

void CKVMCfgDlg::slotDisableManageBtnClicked()
{
    runOperation(OpDisableManage, tr("This operation will cause the device to restart. Continue?"));
}

void CKVMCfgDlg::slotSplicBtnClicked()
{
    runOperation(OpSplicingMode, tr("This operation will cause the device to restart. Continue?"));
}

void CKVMCfgDlg::slotKVMBtnClicked()
{
    runOperation(OpKvmMode, tr("This operation will cause the device to restart. Continue?"));
}

// A refresh runs as a batch like the others, with the same overlay and time-out; only the question
// differs, as no restart is announced.
void CKVMCfgDlg::slotRefreshBtnClicked()
{
    runOperation(OpRefresh, tr("This operation will refresh the device. Continue?"));
}

void CKVMCfgDlg::onEncTableViewHeaderClicked(int section)
{
    // Pressing the title of the check box column acts on all rows; other columns are ignored here.
    if (section == CKVMCfgTabelModel::COL_KVM_CHECK)
        m_pModel->selectAllRows();
}

// Values below 100 are intermediate progress and leave the overlay up. Clearing m_awaited means
// that an answer arriving after the end still updates its row without touching the overlay.
void CKVMCfgDlg::onHideWaitDlg(int pro)
{
    if (pro != 100)
        return;
    m_pWait->hide();
    m_pAnswerTimer->stop();
    m_awaited.clear();
}

void CKVMCfgDlg::onAnswerTimeout()
{
    QStringList silent;
    // The addresses must be collected before onHideWaitDlg, which empties m_awaited. The rows of
    // the silent devices keep their previous status.
    for (const CBatchEditQZCfgBean &row : qAsConst(m_rows)) {
        if (m_awaited.contains(row.m_lDevId))
            silent.append(row.m_strIP);
    }
    LOG_WARN(QStringLiteral("CKVMCfgDlg: no answer from %1 device(s) (%2); the overlay is closed")
                 .arg(silent.size())
                 .arg(silent.join(QLatin1Char(','))));
    onHideWaitDlg(100);
}
