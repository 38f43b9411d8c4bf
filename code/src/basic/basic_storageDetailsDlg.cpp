/*
 * Filters and pages a list of devices through three lists: m_lstAll holds what was handed over,
 * m_lstMatch what the keyword leaves of it, and m_lstPage the slice on screen. The table model
 * reads m_lstPage in place, so each change to that list is followed by resetModel. Keyword changes
 * pass through onKeywordChanged and refreshPage, while page changes go to slotPageChanged, which
 * only cuts a new slice from m_lstMatch.
 */
#include "basic/basic_storageDetailsDlg.h"

#include "basic/basic_storageTableModel.h"
#include "basic/basic_storageTableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/dialogtitle.h"
#include "widgets/embedbtn.h"
#include "widgets/formstyle.h"
#include "widgets/waitingdlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The last column stretches; together the columns fit beside the vertical scroll bar.
const int kColumnWidths[] = {230, 110, 160, 110};
constexpr int kFirstPageSize = 100;
// Index of 100 in the page sizes below.
constexpr int kFirstPageSizeIndex = 1;

} // namespace

CStorageDetailsDlg::CStorageDetailsDlg(QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("CStorageDetailsDlg"));
    resize(672, 431);
    setMaxBtnVisible(false);
    setWindowTitle(tr("Storage Resource Status"));
    titleBar()->setTitle(windowTitle());
    buildForm();
    applyVxFormLook(this);
    CBasicStorageTableModel::registerModelTypes();

    m_pWait = new WaitWidget(false, false);
    m_pWait->setParentWgt(this);
    m_pWait->hide();

    connect(m_pSearchEdit, &QLineEdit::textChanged, this, &CStorageDetailsDlg::EditChanged);
    connect(m_pSearchBtn, &QPushButton::clicked, this, &CStorageDetailsDlg::ClearEdit);
    connect(m_pPageWgt, &CommonPageWdt::sigPageChange, this, &CStorageDetailsDlg::slotPageChanged);
}

// Members are destroyed before the QObject base deletes the child widgets, so the table would
// outlive m_pModel while still pointing at it.
CStorageDetailsDlg::~CStorageDetailsDlg()
{
    // The table lets go of the model before the model goes.
    m_pTable->setModel(nullptr);
}

void CStorageDetailsDlg::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 32, 10, 10);
    outer->setSpacing(10);
    auto *searchRow = new QHBoxLayout;
    searchRow->addStretch();
    m_pSearchEdit = new QLineEdit(this);
    m_pSearchEdit->setObjectName(QStringLiteral("oSearchEdit"));
    m_pSearchEdit->setFixedSize(234, 30);
    QFont font = m_pSearchEdit->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    m_pSearchEdit->setFont(font);
    m_pSearchEdit->setPlaceholderText(tr("Please enter keywords"));
    m_pSearchBtn = new CEmbedBtn(m_pSearchEdit);
    m_pSearchBtn->setIcon(QIcon(QStringLiteral(":/images/vx_search_inactive.png")));
    m_pSearchBtn->setIconSize(QSize(24, 24));
    m_pSearchBtn->setEnabled(false);
    // As a child of the line edit the button would otherwise show the text cursor.
    m_pSearchBtn->setCursor(Qt::ArrowCursor);
    searchRow->addWidget(m_pSearchEdit);
    outer->addLayout(searchRow);

    m_pTable = new CBasicStorageTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableView"));
    outer->addWidget(m_pTable, 1);

    m_pPageWgt = new CommonPageWdt(this);
    m_pPageWgt->setObjectName(QStringLiteral("oPageWgt"));
    m_pPageWgt->setMinimumWidth(652);
    m_pPageWgt->setPerPageList({50, 100, 500, 1000, 2000, 5000, 10000});
    m_pPageWgt->setPerPageIndex(kFirstPageSizeIndex);
    m_pPageWgt->show();
    outer->addWidget(m_pPageWgt);
}

// The dialog's model is created once, on the first call, over the address of m_lstPage. Later
// calls put that same model back, so the one passed in does not stay on the table.
void CStorageDetailsDlg::setTableModel(QAbstractItemModel *model)
{
    m_pTable->setModel(model);
    if (m_pModel)
        m_pTable->setModel(m_pModel.get());
    else
        m_pModel = m_pTable->bindStorageRows(&m_lstPage);
    m_pTable->setEditTriggers(QAbstractItemView::DoubleClicked);
    // Widths can be set only now, because the header has no sections before a model is bound. They
    // add up to 610 of the 652 pixels between the margins at the initial size.
    for (int column = 0; column < 4; ++column)
        m_pTable->setColumnWidth(column, kColumnWidths[column]);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
}

// A QList announces no changes, so the model is given the same address again whenever the rows
// differ. Before setTableModel there is no model to tell and the call does nothing.
void CStorageDetailsDlg::resetModel()
{
    if (auto *model = qobject_cast<CVXTableModel *>(m_pTable->model()))
        model->setRowList(&m_lstPage);
}

void CStorageDetailsDlg::setDevList(QList<CUIDeviceBean> &list)
{
    // Lists that already share their data are equal, so the assignment is skipped.
    if (!m_lstAll.isSharedWith(list))
        m_lstAll = list;
    resetModel();
    onKeywordChanged(QString());
    // A new collection starts on the first page of 100 rows, whatever the pager showed before.
    m_pPageWgt->setPerPageIndex(kFirstPageSizeIndex);
    if (m_pPageWgt->getCurrentPage() != 1)
        m_pPageWgt->slotBtn0Clicked();
    // Called directly so that rows 0 to 99 are loaded even if the pager already stood on this page
    // and size.
    slotPageChanged(0, kFirstPageSize);
}

// The match is case-sensitive and keeps the order of m_lstAll: "cam" finds "cam-01" but not
// "Cam-01". An empty keyword matches everything.
void CStorageDetailsDlg::onKeywordChanged(QString keyword)
{
    if (keyword.isEmpty()) {
        m_lstMatch = m_lstAll;
    } else {
        m_lstMatch.clear();
        for (const CUIDeviceBean &bean : qAsConst(m_lstAll)) {
            if (bean.m_strDevName.contains(keyword, Qt::CaseSensitive))
                m_lstMatch.append(bean);
        }
    }
    refreshPage();
}

void CStorageDetailsDlg::refreshPage()
{
    if (m_lstMatch.isEmpty()) {
        m_lstPage.clear();
        m_pPageWgt->setTotalCount(0);
        resetModel();
        return;
    }
    const int perPage = m_pPageWgt->getPerNumber();
    // Pages count from 1. On page 3 with 100 rows each, start is 200; if a new keyword leaves 150
    // matches, that page is gone and the first 100 are shown instead.
    int start = perPage * (m_pPageWgt->getCurrentPage() - 1);
    const bool pageGone = start >= m_lstMatch.size();
    if (pageGone)
        start = 0;
    m_lstPage = m_lstMatch.mid(start, perPage);
    m_pPageWgt->setTotalCount(m_lstMatch.size());
    resetModel();
    // The pager goes back to the first page too, so that it names the rows shown.
    if (pageGone && m_pPageWgt->getCurrentPage() != 1)
        m_pPageWgt->slotBtn0Clicked();
}

void CStorageDetailsDlg::slotPageChanged(int lStartItem, int lPerNumber)
{
    m_pWait->setGeometry(rect());
    m_pWait->show();
    m_pWait->raise();
    // Lets the wait overlay paint before the work starts. Queued input can run here as well and
    // change the filter, so m_lstMatch is read only afterwards.
    QApplication::processEvents();
    m_pPageWgt->setTotalCount(m_lstMatch.size());
    // mid() shortens the last page: with 250 matches, start 200 and 100 per page, 50 rows remain.
    // A start past the end gives an empty page.
    m_lstPage = m_lstMatch.mid(qMax(0, lStartItem), lPerNumber);
    resetModel();
    QApplication::processEvents();
    m_pWait->hide();
}

void CStorageDetailsDlg::EditChanged()
{
    const QString text = m_pSearchEdit->text();
    const bool hasText = !text.isEmpty();
    m_pSearchBtn->setIcon(QIcon(hasText ? QStringLiteral(":/images/search_clear.png")
                                        : QStringLiteral(":/images/vx_search_inactive.png")));
    m_pSearchBtn->setEnabled(hasText);
    onKeywordChanged(text);
}

// Clearing emits textChanged, so EditChanged restores the icon, disables the button and brings all
// rows back.
void CStorageDetailsDlg::ClearEdit()
{
    m_pSearchEdit->clear();
}
