/*
 * Lets the user give a batch of devices new network addresses, switch them to DHCP or set the
 * credentials stored with their rows. Everything works on m_lstRows, which model and delegate read
 * through a pointer: the editors' slots write proposals into it and refreshTable() shows them. The
 * start address drives the rest, giving the row addresses, the range end, the mask and, through
 * the mask, the gateway. OK checks the rows and hands copies out by signal; results come back
 * through slots that change only a row's status. Callers supply the devices through setDevList()
 * before an address can be dealt out.
 */
#include "mdfip/basic_mdfIpDlg.h"

#include "device/dev_deviceBean.h"
#include "mdfip/basic_mdfIpTableModel.h"
#include "mdfip/basic_mdfIpTableView.h"
#include "mdfip/mdfIpDelegate.h"
#include "mdfip/mdfip_addressRules.h"
#include "widgets/dialogtitle.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/tablecolumns.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace mdfiprules;

namespace {

constexpr int kCheckColumnWidth = 30;

// The built-in form for "Edit Password" when the page gave no prompt of its own.
bool askUserAndPassword(QWidget *parent, QString *user, QString *password)
{
    DialogEx dlg(parent);
    dlg.setMaxBtnVisible(false);
    dlg.setWindowTitle(CMdfIpDlg::tr("Edit Password"));
    dlg.resize(400, 220);
    auto *layout = new QGridLayout(&dlg);
    layout->setContentsMargins(24, 52, 24, 16);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(16);
    auto *userEdit = new CVXLineEdit(&dlg);
    userEdit->setInputType(CVXLineEdit::InputUserName, 32, 1);
    auto *pswdEdit = new CVXLineEdit(&dlg);
    pswdEdit->setInputType(CVXLineEdit::InputPassword, 32, 0);
    layout->addWidget(new QLabel(CMdfIpDlg::tr("Username:"), &dlg), 0, 0);
    layout->addWidget(userEdit, 0, 1);
    layout->addWidget(new QLabel(CMdfIpDlg::tr("Password:"), &dlg), 1, 0);
    layout->addWidget(pswdEdit, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(CMdfIpDlg::tr("OK"), &dlg);
    ok->setObjectName(QStringLiteral("oOkBtn"));
    auto *cancel = new QPushButton(CMdfIpDlg::tr("Cancel"), &dlg);
    cancel->setObjectName(QStringLiteral("oCancelBtn"));
    for (QPushButton *b : {ok, cancel}) {
        b->setFixedSize(81, 30);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons, 2, 0, 1, 2);
    dlg.setStyleSheet(namedStyleSheet(QStringLiteral("mdfIpDlgStyle")));
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    // On refusal the caller's strings stay untouched; the texts are read only after acceptance,
    // while the local dialog still exists.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *user = userEdit->text();
    *password = pswdEdit->text();
    return true;
}

} // namespace

CMdfIpDlg::CMdfIpDlg(QWidget *parent)
    : DialogEx(parent)
{
    // Comes first, as the wait box and the connections below need the finished widgets.
    buildForm();
    setMaxBtnVisible(false);

    m_pWait = new WaitWidget(false, true);
    m_pWait->setParentWgt(this);
    m_pWait->hide();

    // The title bar's close runs this dialog's own close (Cancel, then reject).
    disconnect(titleBar(), &DialogTitle::closeWdtSig, this, &DialogEx::OnCloseWindow);
    // The base's connection is cut just before this one is made; with both in place one click
    // would run two close handlers.
    connect(titleBar(), &DialogTitle::closeWdtSig, this, &CMdfIpDlg::OnCloseWindow);
    // Qt calls directly connected slots in the order of connection: the first fills the rows and
    // warns about a refused first part, the second then works out range end, mask and gateway and
    // returns quietly for a refused one.
    connect(m_pIpStart, &IpWidget::textChanged, this, &CMdfIpDlg::onInitFirstIp_slot);
    connect(m_pIpStart, &IpWidget::textChanged, this, &CMdfIpDlg::onInitLastIp_slot);
    connect(m_pSubnet, &IpWidget::textChanged, this, &CMdfIpDlg::onInitSubIp_slot);
    connect(m_pGateway, &IpWidget::textChanged, this, &CMdfIpDlg::onGatewayIp_slot);
    connect(m_pIpBtn, &QRadioButton::clicked, this, &CMdfIpDlg::slotIPBtn);
    connect(m_pDhcpBtn, &QRadioButton::clicked, this, &CMdfIpDlg::slotDHCPBtn);
    connect(m_pPswdBtn, &QPushButton::clicked, this, &CMdfIpDlg::slotPswdModifyBtn);
    connect(m_pTable->horizontalHeader(), &QHeaderView::sectionClicked, this, &CMdfIpDlg::onEncTableViewHeaderClicked);

    // The end of the range is computed from the start address and the number of rows, so it is
    // display only.
    m_pIpEnd->setReadOnly(true);
    m_pIpEnd->setNoFocus();
    m_pIpStart->clear();
    m_pIpEnd->clear();
    m_pSubnet->clear();
    m_pGateway->clear();
}

CMdfIpDlg::~CMdfIpDlg()
{
    // The table is a child widget and outlives this destructor body, so it must let go of the
    // model before the model is deleted.
    m_pTable->setModel(nullptr);
    delete m_pModel;
}

void CMdfIpDlg::buildForm()
{
    resize(800, 575);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Room for the title bar, which the base places by hand.
    outer->addSpacing(40);

    auto *body = new QFrame(this);
    body->setObjectName(QStringLiteral("oMdfIp"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(24, 10, 24, 0);
    bodyLayout->setSpacing(12);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(16);
    m_pModeLbl = new QLabel(tr("Mode:"), body);
    m_pModeLbl->setObjectName(QStringLiteral("oIpModeLbl"));
    m_pModeLbl->setMinimumSize(60, 25);
    m_pModeLbl->setMaximumSize(120, 25);
    auto *modeFrame = new QFrame(body);
    modeFrame->setObjectName(QStringLiteral("frameMode"));
    auto *modeLayout = new QHBoxLayout(modeFrame);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(30);
    m_pIpBtn = new QRadioButton(tr("Static"), modeFrame);
    m_pIpBtn->setObjectName(QStringLiteral("oIpBtn"));
    m_pDhcpBtn = new QRadioButton(QStringLiteral("DHCP"), modeFrame);
    m_pDhcpBtn->setObjectName(QStringLiteral("oDHCPBtn"));
    m_pIpBtn->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(m_pIpBtn);
    group->addButton(m_pDhcpBtn);
    modeLayout->addWidget(m_pIpBtn);
    modeLayout->addWidget(m_pDhcpBtn);
    modeLayout->addStretch();
    grid->addWidget(m_pModeLbl, 0, 0);
    grid->addWidget(modeFrame, 0, 1, 1, 4);

    auto makeIp = [body](const char *name) {
        auto *w = new IpWidget(body);
        w->setObjectName(QLatin1String(name));
        w->setFixedSize(160, 25);
        return w;
    };
    m_pRangeLbl = new QLabel(tr("IP Range:"), body);
    m_pRangeLbl->setObjectName(QStringLiteral("oIpRangeLbl"));
    m_pIpStart = makeIp("oIpStartWgt");
    m_pSplitLbl = new QLabel(QStringLiteral("—"), body);
    m_pSplitLbl->setObjectName(QStringLiteral("oSplitLbl"));
    m_pSplitLbl->setAlignment(Qt::AlignCenter);
    m_pIpEnd = makeIp("oIpEndWgt");
    grid->addWidget(m_pRangeLbl, 1, 0);
    grid->addWidget(m_pIpStart, 1, 1);
    grid->addWidget(m_pSplitLbl, 1, 2);
    grid->addWidget(m_pIpEnd, 1, 3);

    m_pSubnetLbl = new QLabel(tr("Subnet Mask:"), body);
    m_pSubnetLbl->setObjectName(QStringLiteral("oSubnetLbl"));
    m_pSubnetLbl->setToolTip(m_pSubnetLbl->text());
    m_pSubnet = makeIp("oSubnetWgt");
    m_pGatewayLbl = new QLabel(tr("Gateway:"), body);
    m_pGatewayLbl->setObjectName(QStringLiteral("oGatewayLbl"));
    m_pGatewayLbl->setToolTip(m_pGatewayLbl->text());
    m_pGatewayLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pGateway = makeIp("oGatewayWgt");
    grid->addWidget(m_pSubnetLbl, 2, 0);
    grid->addWidget(m_pSubnet, 2, 1);
    grid->addWidget(m_pGatewayLbl, 2, 2);
    grid->addWidget(m_pGateway, 2, 3);
    grid->setColumnStretch(4, 1);
    bodyLayout->addLayout(grid);

    auto *midFrame = new QFrame(body);
    midFrame->setObjectName(QStringLiteral("oMidFrame"));
    auto *midLayout = new QHBoxLayout(midFrame);
    midLayout->setContentsMargins(0, 0, 0, 0);
    m_pPswdBtn = new CHoverImgBtn(midFrame);
    m_pPswdBtn->setObjectName(QStringLiteral("oPswdModifyBtn"));
    m_pPswdBtn->setText(tr("Edit Password"));
    m_pPswdBtn->setToolTip(m_pPswdBtn->text());
    m_pPswdBtn->setIcon(QIcon(QStringLiteral(":/images/modifypwd_inactive.png")));
    m_pPswdBtn->setImages(QStringLiteral(":/images/modifypwd_active.png"),
                          QStringLiteral(":/images/modifypwd_inactive.png"));
    m_pPswdBtn->setIconSize(QSize(24, 24));
    m_pPswdBtn->setMinimumSize(100, 30);
    QFont font = m_pPswdBtn->font();
    font.setPointSize(9);
    m_pPswdBtn->setFont(font);
    m_pPswdBtn->setObjectName(QStringLiteral("BasicBtn"));
    midLayout->addWidget(m_pPswdBtn);
    midLayout->addStretch();
    bodyLayout->addWidget(midFrame);

    m_pTable = new CBasicMdfIpTableView(body);
    m_pTable->setObjectName(QStringLiteral("oMdfIpTbv"));
    m_pTable->setFocusPolicy(Qt::NoFocus);
    m_pTable->setFrameShape(QFrame::NoFrame);
    bodyLayout->addWidget(m_pTable, 1);
    outer->addWidget(body, 1);

    auto *status = new QFrame(this);
    status->setObjectName(QStringLiteral("oMdfIpStatus"));
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(24, 12, 24, 12);
    statusLayout->setSpacing(10);
    statusLayout->addStretch();
    m_pCancelBtn = new QPushButton(tr("Cancel"), status);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pOkBtn = new QPushButton(tr("OK"), status);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    for (QPushButton *b : {m_pOkBtn, m_pCancelBtn}) {
        b->setFixedSize(81, 30);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(b->text());
        statusLayout->addWidget(b);
    }
    outer->addWidget(status);

    // The range end is left out of the chain because it takes no input.
    setTabOrder(m_pIpStart, m_pSubnet);
    setTabOrder(m_pSubnet, m_pGateway);
    setStyleSheet(namedStyleSheet(QStringLiteral("mdfIpDlgStyle")));

    // The factory has to know the model type before it can create one, and the cast below relies
    // on this registration giving a CBasicMdfIpTableModel.
    CBasicMdfIpTableModel::registerModelTypes();
    m_pModel = static_cast<CBasicMdfIpTableModel *>(
        CTableModelFactory::instance()->createMdfIpTableModel(CTableModelFactory::TYPE_BASIC, m_pTable, &m_lstRows));
    // Delegate and model both keep the address of m_lstRows, so later code changes the contents of
    // that list and never swaps the object.
    m_pDelegate = new CMdfIpDelegate(m_pTable, &m_lstRows, this);
    m_pTable->setModel(m_pModel);
    m_pTable->setItemDelegate(m_pDelegate);
    // New addresses are dealt out by row index, so the rows have to stay in list order.
    m_pTable->setSortingEnabled(false);
    m_pTable->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_pTable->verticalHeader()->setDefaultSectionSize(48);
    fitColumns();

    // Connects on_oOkBtn_clicked and on_oCancelBtn_clicked by object name. It needs the buttons to
    // exist and bear their names already; renaming a button or its slot breaks the link without a
    // compile error.
    QMetaObject::connectSlotsByName(this);
}

void CMdfIpDlg::showOkBtn()
{
    m_pOkBtn->show();
    m_pCancelBtn->setText(tr("Cancel"));
    m_pCancelBtn->setToolTip(m_pCancelBtn->text());
}

// Hiding the end editor also switches off the warning about a range that ran out, since
// onInitLastIp_slot() gives it only while that editor is visible.
void CMdfIpDlg::hideRangeEnd()
{
    m_pSplitLbl->hide();
    m_pIpEnd->hide();
}

void CMdfIpDlg::showRangeEnd()
{
    m_pSplitLbl->show();
    m_pIpEnd->show();
}

void CMdfIpDlg::setRangeLabel()
{
    m_pRangeLbl->setText(tr("IP Range:"));
    m_pRangeLbl->setToolTip(m_pRangeLbl->text());
}

void CMdfIpDlg::setNewIpLabel()
{
    m_pRangeLbl->setText(tr("New IP:"));
    m_pRangeLbl->setToolTip(m_pRangeLbl->text());
}

// Works on copies, so neither of the caller's lists is changed. Any earlier batch is replaced.
void CMdfIpDlg::setDevList(QList<CBatchEditNetAddrBean> &rows, QList<CBatchEditNetAddrBean> &remembered)
{
    m_lstRows.clear();
    m_lstRemembered.clear();
    // Only the fields named here are carried over; the others, such as m_lIndex and m_strText10,
    // keep their defaults.
    for (const CBatchEditNetAddrBean &r : remembered) {
        CBatchEditNetAddrBean copy;
        copy.m_strText1 = r.m_strText1;
        copy.m_strText2 = r.m_strText2;
        copy.m_strText3 = r.m_strText3;
        copy.m_strText6 = r.m_strText6;
        copy.m_strText7 = r.m_strText7;
        copy.m_strText8 = r.m_strText8;
        copy.m_nValue = r.m_nValue;
        copy.m_lStatus = r.m_lStatus;
        copy.m_strText5 = r.m_strText5;
        copy.m_strText4 = r.m_strText4;
        m_lstRemembered.append(copy);
    }
    for (const CBatchEditNetAddrBean &d : rows) {
        CBatchEditNetAddrBean row = d;
        // The new address, mask and gateway come from the editors.
        row.m_strText3.clear();
        row.m_strText4.clear();
        row.m_strText5.clear();
        m_lstRows.append(row);
    }
    // Depends on the listed addresses and the rows alike. setListedAddresses() rebuilds it too, so
    // the two setters can be called in either order.
    m_oHeld = HeldAddresses::of(m_lstListedAddresses, m_lstRows);
    m_strDefGateway.clear();
    m_strDefMask.clear();
    if (!rows.isEmpty()) {
        // Reads the caller's row, because mask and gateway were just cleared in m_lstRows. The
        // first device alone supplies the defaults for the whole batch.
        const CBatchEditNetAddrBean &first = rows.first();
        const int found = rememberedIndexFor(m_lstRemembered, first.m_strText2);
        // A named empty bean, so that the reference below has something to refer to when no
        // remembered row matches.
        const CBatchEditNetAddrBean none;
        const CBatchEditNetAddrBean &hist = found >= 0 ? m_lstRemembered.at(found) : none;
        m_strDefGateway = defaultFor(first.m_strText5, hist.m_strText5, found >= 0);
        m_strDefMask = defaultFor(first.m_strText4, hist.m_strText4, found >= 0);
    }
    fitColumns();
    refreshTable();
}

void CMdfIpDlg::fitColumns()
{
    using Model = CBasicMdfIpTableModel;
    // The least widths of the columns.
    const int widths[] = {kCheckColumnWidth, 112, 112, 112, 112, 100, 100, 120};
    // Sets each column back to its least width first, since the steps below only widen; columns
    // would otherwise keep the width of an earlier batch. The array needs an entry for each
    // column.
    for (int column = 0; column < Model::COL_MDFIP_COUNT; ++column)
        m_pTable->setColumnWidth(column, widths[column]);
    // Addresses are typed in place and statuses come while the dialog is open: their columns hold
    // the longest of them from the start.
    const int address = cellWidthForText(m_pTable, QStringLiteral("255.255.255.255"));
    for (int column : {Model::COL_OLD_IP, Model::COL_NEW_IP, Model::COL_MASK, Model::COL_GATEWAY})
        m_pTable->setColumnWidth(column, qMax(m_pTable->columnWidth(column), address));
    // User names take what the rows' names need, up to a bound; a longer one shows in part.
    constexpr int kMostUserWidth = 240;
    for (const CBatchEditNetAddrBean &row : qAsConst(m_lstRows)) {
        // A name that needs 300 px is held to 240. One that needs 180 gets 180, unless the column
        // is already wider.
        const int user = qMin(kMostUserWidth, cellWidthForText(m_pTable, row.m_strText6));
        m_pTable->setColumnWidth(Model::COL_USER, qMax(m_pTable->columnWidth(Model::COL_USER), user));
    }
    for (const QString &status : Model::statusTexts()) {
        const int width = cellWidthForText(m_pTable, status);
        m_pTable->setColumnWidth(Model::COL_STATUS, qMax(m_pTable->columnWidth(Model::COL_STATUS), width));
    }
    // The table, and the dialog with it, is as wide as its columns with room for the scroll bar.
    int columns = 0;
    for (int column = 0; column < Model::COL_MDFIP_COUNT; ++column)
        columns += m_pTable->columnWidth(column);
    // The least widths listed above add up to 798 px; the frame counts twice, for the left and
    // right edge.
    m_pTable->setMinimumWidth(columns + 2 * m_pTable->frameWidth() + m_pTable->verticalScrollBar()->sizeHint().width());
}

void CMdfIpDlg::setListedAddresses(const QStringList &addresses)
{
    m_lstListedAddresses = addresses;
    m_oHeld = HeldAddresses::of(m_lstListedAddresses, m_lstRows);
}

void CMdfIpDlg::setFirstIp(const QString &ip)
{
    m_pIpStart->setText(ip);
}

void CMdfIpDlg::warn(const QString &text)
{
    // exec() blocks until the box is closed, so whatever a caller does after a warning waits for
    // the user.
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgWarning, this);
    box.exec();
}

void CMdfIpDlg::refreshTable()
{
    // The rows are changed directly in m_lstRows, which the model cannot notice, so a method that
    // changes them has to call this for the table to follow.
    m_pModel->refresh();
}

void CMdfIpDlg::normaliseEditor(IpWidget *edit)
{
    edit->setText(edit->getText(true));
}

// Deals out new addresses in list order from the typed one, passing the held addresses to the
// allocation. Rows get one whether ticked or not; the ticks matter only on OK.
void CMdfIpDlg::onInitFirstIp_slot(QString strIp)
{
    const IpParts first = IpParts::fromText(strIp);
    if (isRefusedFirstPart(first.ia())) {
        // The first part is reset before the box opens, and the rows keep the addresses they had.
        m_pIpStart->setPartText(QStringLiteral("0"), 0);
        warn(tr("Please enter valid IP addresses."));
        return;
    }
    const Allocation all = allocate(first, m_lstRows.size(), m_oHeld);
    // Bounded by both lists, so a result of a different length cannot write past the rows.
    for (int i = 0; i < all.addresses.size() && i < m_lstRows.size(); ++i)
        m_lstRows[i].m_strText3 = all.addresses.at(i);
    refreshTable();
}

// Fills in what follows from the start address. If a visible range runs out it stops after the
// warning and leaves mask and gateway as they are.
void CMdfIpDlg::onInitLastIp_slot(QString strIp)
{
    const IpParts first = IpParts::fromText(strIp);
    if (isRefusedFirstPart(first.ia()))
        return;
    const RangeEnd end = rangeEnd(first, m_lstRows.size(), m_oHeld);
    if (!end.ok && m_pIpEnd->isVisible()) {
        m_pIpEnd->setPartText(QStringLiteral("0"), 0);
        // Says that the range ran out, and for how many devices.
        const int without = allocate(first, m_lstRows.size(), m_oHeld).runOut;
        warn(tr("Please enter valid IP addresses.") + QLatin1Char('\n') +
             tr("The free addresses run out: %1 of %2 device(s) get no new address.")
                 .arg(without)
                 .arg(m_lstRows.size()));
        return;
    }
    m_pIpEnd->setPartText(end.parts.a, 0);
    m_pIpEnd->setPartText(end.parts.b, 1);
    m_pIpEnd->setPartText(end.parts.c, 2);
    m_pIpEnd->setPartText(end.parts.d, 3);

    // A start address that one of the devices already has suggests that its network stays the
    // same, so the remembered or current mask and gateway fit better than a proposal.
    const QString firstText = normalised(first);
    bool isOwnAddress = false;
    for (const CBatchEditNetAddrBean &row : m_lstRows)
        isOwnAddress = isOwnAddress || (!firstText.isEmpty() && row.m_strText2 == firstText);
    // Both defaults must be known; with one missing, mask and gateway are both proposed from the
    // address.
    if (isOwnAddress && !m_strDefMask.isEmpty() && !m_strDefGateway.isEmpty()) {
        // The mask has to go first: its textChanged signal leads to onInitSubIp_slot(), which
        // writes a proposed gateway. In the other order that proposal would replace the default.
        m_pSubnet->setText(m_strDefMask);
        m_pGateway->setText(m_strDefGateway);
        return;
    }
    const QString mask = classMask(first);
    if (mask.isEmpty())
        m_pSubnet->clear();
    else
        m_pSubnet->setText(mask);
    // Follows the mask because the proposal reads it back from the editor.
    m_pGateway->setText(proposedGateway(first, m_pSubnet->getText(true)));
}

void CMdfIpDlg::onInitSubIp_slot(QString strMask)
{
    const IpParts first = IpParts::fromText(m_pIpStart->getText(false));
    m_pGateway->setText(proposedGateway(first, m_pSubnet->getText(true)));
    // If the editor yields no text in its strict form, the rows get an empty mask instead of the
    // text the signal carried.
    const QString mask = m_pSubnet->getText(true).isEmpty() ? QString() : strMask;
    for (CBatchEditNetAddrBean &row : m_lstRows)
        row.m_strText4 = mask;
    refreshTable();
}

void CMdfIpDlg::onGatewayIp_slot(QString strGateway)
{
    // Same rule as for the mask: the rows take the signal's text only when the editor has a strict
    // form of it.
    const QString gateway = m_pGateway->getText(true).isEmpty() ? QString() : strGateway;
    for (CBatchEditNetAddrBean &row : m_lstRows)
        row.m_strText5 = gateway;
    refreshTable();
}

// Has two paths. DHCP sends the devices at once without address checks; static addressing passes
// its checks first, and a failed one ends the method before any row is marked or sent. The dialog
// stays open on both, so that results can still appear in the table.
void CMdfIpDlg::on_oOkBtn_clicked()
{
    if (m_bDHCP) {
        // Shown before the signal goes out, so that a slotModifyResult() arriving during the emit
        // can hide it; shown later, the box would stay up.
        m_pWait->show();
        m_pWait->raise();
        QList<CBatchEditNetAddrBean> sent = collectDhcp(m_lstRows, m_pModel->selectedIds());
        refreshTable();
        emit sigModifyDHCP(sent, true);
        return;
    }

    // From here on, Cancel hands the rows out through sigSaveMdifList.
    m_bModified = true;
    m_pTable->setFocus();
    const IpParts first = IpParts::fromText(m_pIpStart->getText(false));
    // A start address ending in 255 is replaced by the one rollOver() finds. Writing it into the
    // editor runs the start address slots, so the rows are dealt out anew before they are checked.
    if (first.id() == 255) {
        bool ok = false;
        const QString next = rollOver(first, &ok);
        if (!ok) {
            warn(tr("Please enter valid IP addresses."));
            return;
        }
        m_pIpStart->setText(next);
    }
    int failing = -1;
    // Checks the rows and not just the editors, because the table's cells can be edited in place.
    const CNetAddressRules::Fault fault = checkRows(m_lstRows, &failing);
    if (fault != CNetAddressRules::Fault::None) {
        warn(CNetAddressRules::formMessage(fault));
        return;
    }
    normaliseEditor(m_pIpStart);
    normaliseEditor(m_pIpEnd);
    normaliseEditor(m_pSubnet);
    // The last check; nothing has been marked as being modified up to here.
    if (!m_pSubnet->isValidMask()) {
        warn(tr("Please enter valid subnet mask."));
        return;
    }
    normaliseEditor(m_pGateway);

    QList<CBatchEditNetAddrBean> targets;
    for (int i : targetRows(m_lstRows, m_pModel->selectedIds())) {
        // Set before the copy is taken, so the row in the table and the one sent out carry the
        // same status until a result replaces it.
        m_lstRows[i].m_lStatus = OPERATE_MODIFYING;
        targets.append(m_lstRows.at(i));
    }
    refreshTable();
    emit sigModifyIP(targets, false);
}

void CMdfIpDlg::on_oCancelBtn_clicked()
{
    if (m_bModified) {
        // Cleared before the signal, so a second run of this slot does not hand out the same rows
        // again. The whole list goes out, not just the rows that were sent.
        m_bModified = false;
        emit sigSaveMdifList(m_lstRows);
    }
    close();
}

void CMdfIpDlg::OnCloseWindow()
{
    // Goes through Cancel first so that closing from the title bar also hands out modified rows;
    // reject() then leaves the dialog with the rejected result.
    on_oCancelBtn_clicked();
    reject();
}

void CMdfIpDlg::onGetModifyRltSlot(CBatchEditNetAddrBean &oNetAddrBean)
{
    for (CBatchEditNetAddrBean &row : m_lstRows) {
        // The index identifies one row, so the search stops at the first match. An unknown index
        // changes nothing.
        if (row.m_lIndex == oNetAddrBean.m_lIndex) {
            row.m_lStatus = oNetAddrBean.m_lStatus;
            break;
        }
    }
    refreshTable();
}

void CMdfIpDlg::slotModfiyDHCPResult(CUIDeviceBean &oBean, OPERATE_STATUS_E eStatus)
{
    for (CBatchEditNetAddrBean &row : m_lstRows) {
        // This result carries no row index, so address and serial number must both match. There is
        // no break, as the same device may fill several rows.
        if (row.m_strText2 == oBean.m_strIP && row.m_strText10 == oBean.m_strSerialNum)
            row.m_lStatus = eStatus;
    }
    refreshTable();
}

void CMdfIpDlg::slotModifyResult()
{
    // Ends the wait that the DHCP path of OK began; the static path does not show the box.
    if (m_pWait)
        m_pWait->hide();
}

void CMdfIpDlg::slotIPBtn()
{
    m_bDHCP = false;
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_pGatewayLbl, m_pRangeLbl, m_pSubnetLbl, m_pIpStart, m_pSubnet, m_pGateway})
        w->show();
    // The same columns that slotDHCPBtn() hides; a change to one list needs the same change in the
    // other.
    for (int column : {2, 3, 4})
        m_pTable->showColumn(column);
    // A single device has no range, so only the start address is shown.
    if (m_lstRows.size() == 1)
        hideRangeEnd();
    else
        showRangeEnd();
    refreshTable();
}

void CMdfIpDlg::slotDHCPBtn()
{
    m_bDHCP = true;
    // Takes the range end and its dash too, which slotIPBtn() brings back only through
    // showRangeEnd(). The rows keep their proposed values meanwhile, so switching back shows them
    // again.
    for (QWidget *w : std::initializer_list<QWidget *>{m_pGatewayLbl, m_pRangeLbl, m_pSubnetLbl, m_pIpStart, m_pIpEnd,
                                                       m_pSubnet, m_pGateway, m_pSplitLbl})
        w->hide();
    for (int column : {2, 3, 4})
        m_pTable->hideColumn(column);
    refreshTable();
}

// Stores the entered name and password in the rows of the ticked devices; nothing is sent until
// OK.
void CMdfIpDlg::slotPswdModifyBtn()
{
    const QList<qint64> ticked = m_pModel->selectedIds();
    if (ticked.isEmpty()) {
        warn(tr("Please select devices."));
        return;
    }
    QString user;
    QString password;
    // A prompt supplied by the page takes precedence over the built-in form; either one reports a
    // cancel by returning false.
    const bool accepted =
        m_fnPasswordPrompt ? m_fnPasswordPrompt(this, &user, &password) : askUserAndPassword(this, &user, &password);
    if (!accepted)
        return;
    // Walks a copy because the inner loop writes to m_lstRows. Ticks are matched by m_lIndex, and
    // the row found then leads to its twins by address and serial number.
    for (const CBatchEditNetAddrBean &tickedRow : QList<CBatchEditNetAddrBean>(m_lstRows)) {
        if (!ticked.contains(tickedRow.m_lIndex))
            continue;
        // The same device may be listed twice (a recorder and its channels): all its rows follow.
        for (CBatchEditNetAddrBean &row : m_lstRows) {
            if (row.m_strText2 == tickedRow.m_strText2 && row.m_strText10 == tickedRow.m_strText10) {
                row.m_strText6 = user;
                row.m_strText8 = password;
            }
        }
    }
    refreshTable();
}

void CMdfIpDlg::onEncTableViewHeaderClicked(int section)
{
    // Section 0 is the tick column; a click on any other title does nothing.
    if (section == 0)
        m_pModel->selectAllRows();
}
