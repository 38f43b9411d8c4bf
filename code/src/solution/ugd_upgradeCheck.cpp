/*
 * Shows a device tree as a searchable table with ticks and hands the ticked rows on. m_mapDevChn
 * is the store behind the table: setDevList and setDevChnMap fill it, the view reads it through
 * the pointer given to initModel, and both end in refilterFromScratch. Typing goes through
 * slotEditChange, which asks the view for the matching rows. Both action buttons pass through
 * confirmTicked before their signal is emitted and the dialog accepted.
 */
#include "solution/ugd_upgradeCheck.h"

#include "solution/ugd_solutionDevTableModel.h"
#include "solution/ugd_solutionDevTableView.h"
#include "solution/ugd_solutionTracking.h"
#include "upgrade/ugd_style.h"
#include "widgets/dialogtitle.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/searcheditbox.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

CUpgradeCheck::CUpgradeCheck(QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("CUpgradeCheck"));
    setMaxBtnVisible(false);
    setWindowTitle(tr("Check for Updates"));
    setMinimumSize(900, 560);
    setStyleSheet(vxFormStyleSheet() + upgradeDialogStyleSheet() +
                  namedStyleSheet(QStringLiteral("upgradeCheckDialog")));

    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setSpacing(10);
    m_pLayout->setContentsMargins(10, 15, 10, 10);
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(new QLabel(tr("Total"), this));
    m_pTipLbl = new QLabel(QStringLiteral("0"), this);
    m_pTipLbl->setObjectName(QStringLiteral("oTipLbl"));
    m_pTipLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QLabel{color:@countBlue@;}")));
    top->addWidget(m_pTipLbl);
    top->addWidget(new QLabel(tr("device(s)"), this));
    top->addStretch();
    m_pSearchEdt = new SearchEditBox(this);
    m_pSearchEdt->setObjectName(QStringLiteral("lineEdit"));
    m_pSearchEdt->setMinimumSize(100, 30);
    m_pSearchEdt->setMaximumWidth(200);
    top->addWidget(m_pSearchEdt);
    m_pLayout->addLayout(top);

    m_pTableView = new CSolutionDevTableView(this);
    m_pTableView->setObjectName(QStringLiteral("tableView"));
    m_pLayout->addWidget(m_pTableView, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(-1, 10, 20, 10);
    buttons->addStretch();
    m_pDownloadBtn = new QPushButton(tr("Download Upgrade"), this);
    m_pDownloadBtn->setObjectName(QStringLiteral("BasicBtn"));
    m_pDownloadBtn->setMinimumSize(110, 32);
    m_pUpgradeBtn = new QPushButton(tr("Download and Upgrade"), this);
    m_pUpgradeBtn->setObjectName(QStringLiteral("oSaveBtn"));
    m_pUpgradeBtn->setMinimumSize(130, 32);
    buttons->addWidget(m_pDownloadBtn);
    buttons->addWidget(m_pUpgradeBtn);
    m_pLayout->addLayout(buttons);

    // The wait overlay sits in no layout, so showWait and resizeEvent have to size it by hand.
    m_pWaitWidget = new WaitWidget(false, true, false, false);
    m_pWaitWidget->setParentWgt(this);
    m_pWaitWidget->setProgressVisible(false);
    m_pWaitWidget->hide();
    // Both buttons stay hidden unless setShowMode(3) is called; inside the wizard its own bottom
    // buttons do this work.
    m_pDownloadBtn->hide();
    m_pUpgradeBtn->hide();

    connect(m_pSearchEdt, &QLineEdit::textChanged, this, &CUpgradeCheck::slotEditChange);
    connect(m_pDownloadBtn, &QPushButton::clicked, this, &CUpgradeCheck::slotDownloadBtnClicked);
    connect(m_pUpgradeBtn, &QPushButton::clicked, this, &CUpgradeCheck::slotUpgradeBtnClicked);

    // The view gets the address of m_mapDevChn, so the map must be changed in place and
    // refreshRows called after a change. The model is fetched after this call, which sets it up.
    m_pTableView->initModel(&m_mapDevChn, CVXNoFocusDelegate::KIND_SOLUTION_CHECK);
    m_pModel = m_pTableView->solutionModel();
    m_pDelegate = new CVXNoFocusDelegate(m_pTableView, CVXNoFocusDelegate::KIND_SOLUTION_CHECK, this);
    m_pDelegate->setCustomDraw(true);
    m_pTableView->setItemDelegate(m_pDelegate);
    m_pTableView->setSortingEnabled(false);
    m_pTableView->verticalHeader()->setDefaultSectionSize(48);
    m_pTableView->horizontalHeader()->setMinimumSectionSize(30);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CUpgradeCheck::mouseEnterEncView);
    connect(m_pTableView->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &CUpgradeCheck::onEncTableViewHeaderClicked);
}

CUpgradeCheck::~CUpgradeCheck() = default;

void CUpgradeCheck::refilterFromScratch()
{
    m_pModel->clearSelectRows();
    {
        // Clearing the box would emit textChanged and, with a keyword set, make slotEditChange
        // refresh the table before the refresh below. Because that slot is kept from running,
        // m_strKeyword has to be cleared by hand.
        const QSignalBlocker block(m_pSearchEdt);
        m_pSearchEdt->clear();
    }
    m_strKeyword.clear();
    m_pTableView->refreshRows(QString());
}

void CUpgradeCheck::setDevList(const QList<CUIDeviceBean> &devices)
{
    m_mapDevChn.clear();
    // A flat list is stored as the map's single entry, under the empty key, so both setters leave
    // the data in the same form.
    m_mapDevChn.insert(QStringList(), devices);
    m_pTipLbl->setText(QString::number(devices.size()));
    refilterFromScratch();
}

void CUpgradeCheck::setDevChnMap(const SolutionDevTree &map)
{
    m_mapDevChn = map;
    int count = 0;
    // Devices and channels both count: lists of 2 and 3 rows give a total of 5. The label is set
    // from the whole map and does not change with the search text.
    for (const QList<CUIDeviceBean> &rows : map)
        count += rows.size();
    m_pTipLbl->setText(QString::number(count));
    refilterFromScratch();
}

QList<CUIDeviceBean> CUpgradeCheck::getCheckedDevList() const
{
    return m_pTableView->getSelectedDevList();
}

// Looks the parents up in the full map, so the result does not depend on the current search.
QList<CUIDeviceBean> CUpgradeCheck::getParentDevList(const QList<CUIDeviceBean> &rows) const
{
    return CSolutionTracking::parentDevList(m_mapDevChn, rows);
}

// Mode 3 turns the page into the stand-alone dialog; other values change nothing. The top margin
// grows from 15 to 45 here, while the wizard, which hides the title bar, keeps 15.
void CUpgradeCheck::setShowMode(int mode)
{
    if (mode != 3)
        return;
    m_pLayout->setContentsMargins(10, 45, 10, 10);
    m_pDownloadBtn->show();
    m_pUpgradeBtn->show();
    if (QWidget *owner = parentWidget()) {
        // Centres the dialog on its parent in screen coordinates: a 900 by 560 dialog over a 1200
        // by 800 parent at (100, 80) goes to (250, 200). Without a parent it is not moved.
        const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
        move(origin.x() + (owner->width() - width()) / 2, origin.y() + (owner->height() - height()) / 2);
    }
}

void CUpgradeCheck::showWait()
{
    m_pWaitWidget->setGeometry(0, 0, width(), height());
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
}

void CUpgradeCheck::hideWait()
{
    m_pWaitWidget->hide();
}

void CUpgradeCheck::slotEditChange(const QString &text)
{
    // Empty text with no keyword in force means the full list is already shown. Deleting the last
    // letter of a search still gets through, because m_strKeyword holds the old text, and brings
    // the full list back.
    if (text.isEmpty() && m_strKeyword.isEmpty())
        return;
    m_strKeyword = text;
    m_pTableView->refreshRows(m_pSearchEdt->text());
}

// Fills rows before asking, so they are set even when it returns false; callers must go by the
// return value. Any result of the box other than 1 counts as a refusal.
bool CUpgradeCheck::confirmTicked(const QString &question, QList<CUIDeviceBean> *rows)
{
    *rows = getCheckedDevList();
    if (rows->isEmpty()) {
        CMsgDlg box(tr("Message"), tr("Please select devices."), CMsgDlg::MsgWarning, this);
        box.exec();
        return false;
    }
    CMsgDlg box(tr("Message"), question, CMsgDlg::MsgQuery, this);
    return box.exec() == 1;
}

void CUpgradeCheck::slotDownloadBtnClicked()
{
    QList<CUIDeviceBean> rows;
    if (!confirmTicked(tr("The download may take some time. Do not disconnect network."), &rows))
        return;
    emit sigDownloadDev(rows);
    accept();
}

void CUpgradeCheck::slotUpgradeBtnClicked()
{
    QList<CUIDeviceBean> rows;
    if (!confirmTicked(tr("The upgrade may take some time. Do not disconnect network."), &rows))
        return;
    emit sigUpgradeDev(rows);
    accept();
}

void CUpgradeCheck::mouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

void CUpgradeCheck::onEncTableViewHeaderClicked(int column)
{
    if (column == 0)
        m_pModel->selectAllRows();
}

void CUpgradeCheck::resizeEvent(QResizeEvent *event)
{
    m_pWaitWidget->setGeometry(0, 0, width(), height());
    // At a width of 1000 the columns get 30, twice 150 and three times 170, together 840, which
    // leaves 160 for whatever follows column 5.
    const int w = event->size().width();
    QHeaderView *header = m_pTableView->horizontalHeader();
    header->resizeSection(0, 30);
    for (int column : {1, 2})
        header->resizeSection(column, int(w * 0.15));
    for (int column : {3, 4, 5})
        header->resizeSection(column, int(w * 0.17));
    // The title bar lies outside the layout; the dialog base places it on resize.
    DialogEx::resizeEvent(event);
}
