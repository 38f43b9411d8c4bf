/*
 * Lays out a band with the solution's name, version and details button over a table of device
 * models, and reports which models the user ticked. The table model works straight on m_lstRows,
 * so setCaseTable replaces that list's content and getCheckedCaseList filters the same list by the
 * model's ticked ids. Pressing Check for Updates with a tick present emits sigCheckforUpdates and
 * leaves the dialog open; finishCheck closes it as accepted, while Cancel rejects it directly.
 */
#include "solution/ugd_updateCase.h"

#include "common/ugd_protocol.h"
#include "common/vx_logThread.h"
#include "solution/ugd_upgradeCaseTableModel.h"
#include "solution/ugd_upgradeCaseTableView.h"
#include "upgrade/ugd_style.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
// Key of the dynamic property in which setCaseDetail leaves the notes address on the details
// button; slotCaseDesBtnClicked reads it back at click time, so both must use the same key.
const char kInnerUrl[] = "InnerUrl";
} // namespace

CUgdUpdateCase::CUgdUpdateCase(QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("CUgdUpdateCase"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMaxBtnVisible(false);
    setWindowTitle(tr("Solution Upgrade"));
    setMinimumSize(880, 580);
    setStyleSheet(vxFormStyleSheet() + upgradeDialogStyleSheet() + QStringLiteral("QTableView{border:none;}"));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(24, 40, 24, 24);
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("oCaseDetailFrm"));
    band->setFrameShape(QFrame::NoFrame);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 13, 0, 13);
    m_pCaseDetailsLbl = new QLabel(band);
    m_pCaseDetailsLbl->setObjectName(QStringLiteral("oCaseDetailsLbl"));
    m_pCaseDetailsLbl->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QLabel{color:@inkStrong@;font-size:16px;font-weight:500;}")));
    m_pCaseDetailVerLbl = new QLabel(band);
    m_pCaseDetailVerLbl->setObjectName(QStringLiteral("oCaseDetailVerLbl"));
    m_pCaseDetailVerLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QLabel{color:@versionBlue@;}")));
    m_pCaseDetailTipBtn = new QPushButton(tr("View Version Details"), band);
    m_pCaseDetailTipBtn->setObjectName(QStringLiteral("BasicBtn"));
    m_pCaseDetailTipBtn->setMinimumHeight(32);
    bandLayout->addWidget(m_pCaseDetailsLbl);
    bandLayout->addWidget(m_pCaseDetailVerLbl);
    bandLayout->addStretch();
    bandLayout->addWidget(m_pCaseDetailTipBtn);
    layout->addWidget(band);

    m_pTableView = new CUpgradeCaseTableView(this);
    m_pTableView->setObjectName(QStringLiteral("tableView"));
    m_pTableView->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_pTableView, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_pCancelBtn = new QPushButton(tr("Cancel"), this);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pCancelBtn->setMinimumSize(88, 32);
    m_pCheckUpdateBtn = new QPushButton(tr("Check for Updates"), this);
    m_pCheckUpdateBtn->setObjectName(QStringLiteral("oSaveBtn"));
    m_pCheckUpdateBtn->setMinimumSize(88, 32);
    buttons->addWidget(m_pCancelBtn);
    buttons->addWidget(m_pCheckUpdateBtn);
    layout->addLayout(buttons);
    // setStyleSheet replaces the whole sheet, so the rules set at the top are read back with
    // styleSheet() and the button rules appended; setting the new rules alone would drop the form
    // and table styling. The selectors match the object names given to the two buttons above.
    setStyleSheet(styleSheetWithNamedColours(
        styleSheet() + QStringLiteral("QPushButton#oCancelBtn{background-color:@white@;color:@textSoft@;"
                                      "border:1px solid @line@;border-radius:2px;padding:0 12px;}"
                                      "QPushButton#oCancelBtn:hover{color:@brand@;border-color:@brand@;}"
                                      "QPushButton#oSaveBtn{padding:0 12px;}")));

    // The factory has to know the type before createTableModel asks for it.
    CUpgradeCaseTableModel::registerModelTypes();
    // The cast holds because registerModelTypes binds TYPE_UPGRADE_CASE to a creator that returns
    // a CUpgradeCaseTableModel. The model gets the address of m_lstRows, not a copy.
    m_pModel = static_cast<CUpgradeCaseTableModel *>(CTableModelFactory::instance()->createTableModel(
        CTableModelFactory::TYPE_UPGRADE_CASE, m_pTableView, &m_lstRows));
    // The registered creator passes a null parent and QTableView::setModel takes no ownership, so
    // the dialog is made the owner here.
    m_pModel->setParent(this);
    m_pTableView->setModel(m_pModel);
    m_pDelegate = new CVXNoFocusDelegate(m_pTableView, CVXNoFocusDelegate::KIND_SOLUTION_CASE, this);
    m_pDelegate->setCustomDraw(true);
    m_pTableView->setItemDelegate(m_pDelegate);
    QHeaderView *header = m_pTableView->horizontalHeader();
    header->setMinimumSectionSize(30);
    const int widths[] = {30, 140, 200, 220};
    // Covers columns 0 to 3, from the tick box to the lowest version; COL_HIGHEST gets no width
    // here.
    for (int column = 0; column < 4; ++column)
        header->resizeSection(column, widths[column]);
    m_pTableView->setSortingEnabled(true);
    m_pTableView->setSortColumn(CUpgradeCaseTableModel::COL_MODEL);
    m_pTableView->verticalHeader()->setDefaultSectionSize(48);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CUgdUpdateCase::mouseEnterEncView);
    connect(header, &QHeaderView::sectionPressed, this, &CUgdUpdateCase::onEncTableViewHeaderClicked);

    connect(m_pCaseDetailTipBtn, &QPushButton::clicked, this, &CUgdUpdateCase::slotCaseDesBtnClicked);
    connect(m_pCheckUpdateBtn, &QPushButton::clicked, this, &CUgdUpdateCase::slotCheckUpdateBtnClicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CUgdUpdateCase::slotCancelBtnClicked);
}

CUgdUpdateCase::~CUgdUpdateCase() = default;

void CUgdUpdateCase::setCaseDetail(const CUgdCaseDetailInfo &info)
{
    m_pCaseDetailsLbl->setText(solutionCaseName(info.type, info.name));
    m_pCaseDetailVerLbl->setText(info.version);
    m_pCaseDetailTipBtn->setProperty(kInnerUrl, info.diffDescriptionFileUrl);
}

void CUgdUpdateCase::setCaseTable(const QList<CUIDeviceBean> &rows)
{
    m_lstRows = rows;
    // Ticks are kept as device ids, so without this an id ticked in the previous table would still
    // count if the new rows hold it too.
    m_pModel->clearSelectRows();
}

// Returns rows in table order, not in the order of ticking: with rows 11, 12, 13 and ticks made as
// 13, 11 the result is 11, 13. A ticked id that has no row is left out, and no ticks give an empty
// list.
QList<CUIDeviceBean> CUgdUpdateCase::getCheckedCaseList() const
{
    const QList<qint64> &ticked = m_pModel->selectedIds();
    const QSet<qint64> ids(ticked.cbegin(), ticked.cend());
    QList<CUIDeviceBean> rows;
    for (const CUIDeviceBean &row : m_lstRows) {
        if (ids.contains(row.m_lDevId))
            rows.append(row);
    }
    return rows;
}

void CUgdUpdateCase::setFullMode(bool full)
{
    m_pTableView->setColumnHidden(CUpgradeCaseTableModel::COL_LOWEST, full);
}

void CUgdUpdateCase::finishCheck()
{
    accept();
}

void CUgdUpdateCase::slotCheckUpdateBtnClicked()
{
    // There is no accept() here, so a receiver of the signal can read getCheckedCaseList while the
    // dialog is still up.
    if (!m_pModel->selectedIds().isEmpty()) {
        emit sigCheckforUpdates();
        return;
    }
    CMsgDlg box(tr("Message"), tr("Please select devices."), CMsgDlg::MsgWarning, this);
    box.exec();
}

void CUgdUpdateCase::slotCaseDesBtnClicked()
{
    const QString address = m_pCaseDetailTipBtn->property(kInnerUrl).toString();
    // Only an http or https address is followed.
    const QUrl url = CUgdProtocol::packageUrl(address);
    // An address that gives no valid URL opens nothing, yet the text is still logged below as it
    // was set.
    if (url.isValid())
        QDesktopServices::openUrl(url);
    LOG_INFO(QStringLiteral("slotCaseDesBtnClicked get case description url: %1").arg(address));
}

void CUgdUpdateCase::slotCancelBtnClicked()
{
    reject();
}

void CUgdUpdateCase::mouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

void CUgdUpdateCase::onEncTableViewHeaderClicked(int column)
{
    if (column == 0)
        m_pModel->selectAllRows();
}
