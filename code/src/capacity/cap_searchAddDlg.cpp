/*
 * Builds the import dialog and passes devices through a chain of lists: the full list is filtered
 * by keyword, the filtered list is cut to the current page, and the ticked rows of that page
 * become the picked list. The table model reads the page list through a pointer, so after
 * refilling that list the code sorts to bring its rows on screen. Adding raises the busy overlay
 * and signals the picked devices out; results come back through slots that update the full list
 * and filter it again, and a separate slot lowers the overlay.
 */
#include "capacity/cap_searchAddDlg.h"

#include "capacity/cap_chanBean.h"
#include "capacity/cap_devTableParts.h"
#include "capacity/cap_wgtTableModel.h"
#include "capacity/cap_wgtTableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/embedbtn.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/waitingdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
constexpr quint32 kCapacityLoginEvent = 18;
const QList<int> kPerPageCounts{50, 100, 200, 500, 1000, 2000};
// A position in the list above, not a count: counted from 0 it picks 500 devices a page.
constexpr int kStartPerPageIndex = 3;
} // namespace

// The widgets made here have the dialog or one of its frames as parent, so Qt deletes them with
// the dialog; deleting the Form frees just the pointers.
struct CCapSearchAddDlg::Form
{
    QFrame *oFilterFrame = nullptr;
    QLineEdit *oFilterEdt = nullptr;
    CCapWgtTableView *oDevTbv = nullptr;
    CommonPageWdt *oPageWgt = nullptr;
    QFrame *oStatusFrame = nullptr;
    QPushButton *oAddSearchBtn = nullptr;
    QPushButton *oCancelBtn = nullptr;

    void setupUi(QDialog *w)
    {
        w->setObjectName(QStringLiteral("CCapSearchAddDlg"));
        w->setMinimumWidth(850);
        w->resize(850, 560);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 46, 0, 0);
        layout->setSpacing(10);

        oFilterFrame = new QFrame(w);
        oFilterFrame->setObjectName(QStringLiteral("oFilterFrame"));
        oFilterFrame->setFixedHeight(30);
        auto *filterRow = new QHBoxLayout(oFilterFrame);
        filterRow->setContentsMargins(30, 0, 30, 0);
        oFilterEdt = new QLineEdit(oFilterFrame);
        oFilterEdt->setObjectName(QStringLiteral("oFilterEdt"));
        oFilterEdt->setFixedSize(260, 30);
        filterRow->addWidget(oFilterEdt);
        filterRow->addStretch(1);
        layout->addWidget(oFilterFrame);

        oDevTbv = new CCapWgtTableView(w);
        oDevTbv->setObjectName(QStringLiteral("oDevTbv"));
        oDevTbv->setFixedHeight(350);
        oDevTbv->setFrameShape(QFrame::NoFrame);
        auto *tableRow = new QHBoxLayout();
        tableRow->setContentsMargins(30, 0, 30, 0);
        tableRow->addWidget(oDevTbv);
        layout->addLayout(tableRow);

        oPageWgt = new CommonPageWdt(w);
        oPageWgt->setObjectName(QStringLiteral("oPageWgt"));
        auto *pageRow = new QHBoxLayout();
        pageRow->setContentsMargins(30, 0, 30, 0);
        pageRow->addStretch(1);
        pageRow->addWidget(oPageWgt);
        layout->addLayout(pageRow);
        layout->addStretch(1);

        oStatusFrame = new QFrame(w);
        oStatusFrame->setObjectName(QStringLiteral("oStatusFrame"));
        oStatusFrame->setFixedHeight(46);
        auto *buttons = new QHBoxLayout(oStatusFrame);
        buttons->setContentsMargins(16, 0, 16, 0);
        buttons->setSpacing(10);
        buttons->addStretch(1);
        oAddSearchBtn = new QPushButton(oStatusFrame);
        oAddSearchBtn->setObjectName(QStringLiteral("oAddSearchBtn"));
        oCancelBtn = new QPushButton(oStatusFrame);
        oCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
        for (QPushButton *button : {oAddSearchBtn, oCancelBtn}) {
            button->setFixedSize(81, 30);
            // A click must not take the keyboard focus away from the keyword field.
            button->setFocusPolicy(Qt::NoFocus);
            buttons->addWidget(button);
        }
        layout->addWidget(oStatusFrame);
    }

    void retranslateUi()
    {
        oAddSearchBtn->setText(CCapSearchAddDlg::tr("Add"));
        oAddSearchBtn->setToolTip(oAddSearchBtn->text());
        oCancelBtn->setText(CCapSearchAddDlg::tr("Cancel"));
        oCancelBtn->setToolTip(oCancelBtn->text());
    }
};

CCapSearchAddDlg::CCapSearchAddDlg(QWidget *parent)
    : DialogEx(parent)
    , ui(new Form)
    , m_pModel(nullptr)
    , m_pClearBtn(nullptr)
    , m_pWaitWgt(nullptr)
    , m_eSortOrder(Qt::AscendingOrder)
{
    ui->setupUi(this);
    ui->retranslateUi();
    setWindowTitle(tr("Search to Add"));
    setMaxBtnVisible(false);
    ui->oStatusFrame->setObjectName(QStringLiteral("oDialogStatus"));

    m_pClearBtn = CapDevTable::setUpKeywordField(ui->oFilterEdt);
    // The model keeps the address of m_pageDevList, so later code refills that same list and then
    // has the model show it.
    m_pModel = CapDevTable::setUpTable(ui->oDevTbv, &m_pageDevList, {30, 210, 320});
    // The pager is set up before its signal is connected below, so nothing it emits here reaches
    // slotPageChanged.
    ui->oPageWgt->setPerPageList(kPerPageCounts);
    ui->oPageWgt->setPerPageIndex(kStartPerPageIndex);
    ui->oPageWgt->setTotalCount(0);

    // resizeEvent uses the overlay without a null check, so it has to exist before the dialog is
    // first shown.
    m_pWaitWgt = new WaitWidget(false, false);
    m_pWaitWgt->setParentWgt(this);
    m_pWaitWgt->setStopBtnVisible(false);
    m_pWaitWgt->setProgressVisible(false);
    m_pWaitWgt->hide();

    connect(ui->oFilterEdt, &QLineEdit::textChanged, this, &CCapSearchAddDlg::onEditChanged);
    connect(m_pClearBtn, &QPushButton::clicked, this, &CCapSearchAddDlg::onClearEdit);
    connect(ui->oPageWgt, &CommonPageWdt::sigPageChange, this, &CCapSearchAddDlg::slotPageChanged);
    connect(m_pModel, &CVXTableModel::sigSortColumnChanged, this, &CCapSearchAddDlg::slotSortColumnChanged);
    connect(ui->oDevTbv, &QAbstractItemView::entered, this, &CCapSearchAddDlg::mouseEnterEncView);
    connect(ui->oDevTbv->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &CCapSearchAddDlg::onEncTableViewHeaderClicked);
    applyVxFormLook(this);
    // Connects the on_..._clicked slots by object name, so it needs the names given in setupUi;
    // renaming a button there silently cuts it off from its slot.
    QMetaObject::connectSlotsByName(this);
}

CCapSearchAddDlg::~CCapSearchAddDlg()
{
    delete ui;
}

QLineEdit *CCapSearchAddDlg::keywordEdit() const
{
    return ui->oFilterEdt;
}

// Asks isHidden() rather than isVisible(), so a raised overlay still counts as waiting while the
// dialog itself is not on screen.
bool CCapSearchAddDlg::isWaiting() const
{
    return !m_pWaitWgt->isHidden();
}

void CCapSearchAddDlg::resizeEvent(QResizeEvent *event)
{
    DialogEx::resizeEvent(event);
    // The overlay is larger than the dialog: at 850 by 560 it measures 882 by 610.
    m_pWaitWgt->setGeometry(0, 0, width() + 32, height() + 50);
}

// Goes through onEditChanged so that a keyword already typed applies to the new devices too, and
// signals the end once the table has been refilled.
void CCapSearchAddDlg::showDevlistsSlot(QList<CUIDeviceBean> &devices)
{
    m_allDevList = devices;
    onEditChanged();
    emit sigUpdateFinished();
}

// Replaces the held device that has the same id; an unknown id is not added. Filtering runs again
// because the new address or model may no longer match the keyword.
void CCapSearchAddDlg::showDevlistSlot(CUIDeviceBean &device)
{
    for (CUIDeviceBean &held : m_allDevList) {
        if (held.m_lDevId == device.m_lDevId)
            held = device;
    }
    filterDevList();
}

// Matches by address, not by id, and takes over just m_lUserData, the import result that the
// status column reads. Other fields of the held device stay as they were.
void CCapSearchAddDlg::getResultSlot(CUIDeviceBean &device)
{
    for (CUIDeviceBean &held : m_allDevList) {
        if (held.m_strIP == device.m_strIP)
            held.m_lUserData = device.m_lUserData;
    }
    filterDevList();
}

void CCapSearchAddDlg::slotLoginResult()
{
    m_pWaitWgt->hide();
}

void CCapSearchAddDlg::onEditChanged()
{
    CapDevTable::showKeywordState(m_pClearBtn, !ui->oFilterEdt->text().isEmpty());
    filterDevList();
}

// Clearing the field emits textChanged, which runs onEditChanged, so no filter call is needed
// here.
void CCapSearchAddDlg::onClearEdit()
{
    ui->oFilterEdt->clear();
}

void CCapSearchAddDlg::filterDevList()
{
    const QString keyword = ui->oFilterEdt->text();
    m_filterDevList.clear();
    for (const CUIDeviceBean &device : qAsConst(m_allDevList)) {
        if (CapDevTable::matchesKeyword(device, keyword))
            m_filterDevList.append(device);
    }
    updatePageList();
}

// Cuts the current page out of the filtered list, falling back to the first page when the start
// lies outside it. With 500 a page and 700 matches, page 2 starts at 500 and holds 200 devices;
// page 3 would start at 1000, so the start becomes 0.
void CCapSearchAddDlg::updatePageList()
{
    const int perPage = ui->oPageWgt->getPerNumber();
    const int page = ui->oPageWgt->getCurrentPage();
    int start = perPage * (page - 1);
    if (start >= m_filterDevList.size() || start < 0)
        start = 0;
    m_pageDevList = m_filterDevList.mid(start, perPage);
    ui->oPageWgt->setTotalCount(m_filterDevList.size());
    showPage();
}

void CCapSearchAddDlg::showPage()
{
    // Sorting resets the model, which shows the new page.
    m_pModel->sort(CCapWgtTableModel::COL_DEV_IP, m_eSortOrder);
}

// Takes the start as an offset into the filtered list, with a negative one read as 0. Unlike a new
// keyword, a page change also calls clearSelectRows.
void CCapSearchAddDlg::slotPageChanged(int ulStartItem, int lPerNumber)
{
    ui->oPageWgt->setTotalCount(m_filterDevList.size());
    m_pModel->clearSelectRows();
    m_pageDevList = m_filterDevList.mid(qMax(0, ulStartItem), lPerNumber);
    showPage();
}

// The column is ignored because showPage sorts by address whatever column was signalled; just the
// direction carries over to the next page.
void CCapSearchAddDlg::slotSortColumnChanged(int, Qt::SortOrder order)
{
    m_eSortOrder = order;
}

void CCapSearchAddDlg::mouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

void CCapSearchAddDlg::onEncTableViewHeaderClicked(int column)
{
    if (column == CCapWgtTableModel::COL_CHECK)
        m_pModel->selectAllRows();
}

void CCapSearchAddDlg::on_oAddSearchBtn_clicked()
{
    m_pickedDevList.clear();
    const QSet<qint64> checked(m_pModel->selectedIds().cbegin(), m_pModel->selectedIds().cend());
    // Picks from the page list, so a ticked id that is not on the current page is not sent.
    for (const CUIDeviceBean &device : qAsConst(m_pageDevList)) {
        if (checked.contains(device.m_lDevId))
            m_pickedDevList.append(device);
    }
    // Returns before the overlay is raised, since without a login request nothing would lower it
    // again.
    if (m_pickedDevList.isEmpty()) {
        CMsgDlg box(tr("Message"), tr("Please select devices."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    m_pWaitWgt->setStopBtnVisible(false);
    m_pWaitWgt->setProgressVisible(false);
    // The overlay goes up before the signal: a directly connected receiver runs inside the emit
    // and may already call slotLoginResult, whose hide() would otherwise come too early.
    m_pWaitWgt->show();
    m_pWaitWgt->raise();
    // The signal takes a non-const reference, so a copy goes out and receivers cannot change
    // m_pickedDevList.
    QList<CUIDeviceBean> picked = m_pickedDevList;
    emit sendLoginSignal(picked, kCapacityLoginEvent);
}

void CCapSearchAddDlg::on_oCancelBtn_clicked()
{
    reject();
}
