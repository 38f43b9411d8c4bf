/*
 * Runs the solution upgrade page, which shows either a wizard or a device table. A chosen
 * solution's matching table is fetched and loaded, the matcher keeps the devices it applies to in
 * m_mapDevices, and m_mapTable holds the rows on show. Download and upgrade requests pass through
 * m_oAddressQueue, which collects package addresses before batches leave by signal. Statuses come
 * back through updateDevStatus, and a timer passes changed ones on for storage. Code that edits
 * m_mapTable calls refreshRows afterwards, and setProjectName has to come before settings are
 * read.
 */
#include "solution/ugd_soultionForm.h"

#include "common/common_csv.h"
#include "common/common_csvWriter.h"
#include "common/common_export.h"
#include "common/vx_logThread.h"
#include "device/dev_operateStatus.h"
#include "solution/ugd_solutionDevTableModel.h"
#include "solution/ugd_solutionDevTableView.h"
#include "solution/ugd_solutionService.h"
#include "solution/ugd_solutionSettings.h"
#include "solution/ugd_updateCase.h"
#include "solution/ugd_upgradeCheck.h"
#include "solution/ugd_upgradeWizard.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_download.h"
#include "upgrade/ugd_style.h"
#include "upgrade/ugd_tooltipHeaderView.h"
#include "upgrade/ugd_upgradeColumns.h"
#include "widgets/custombasecombobox.h"
#include "widgets/filedialog.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/searcheditbox.h"
#include "widgets/tablecolumns.h"
#include "widgets/tipinfo.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Guards g_timings, which both static accessors reach without a form object. Hold it only for the
// copy in or out.
QMutex g_timingsMutex;
CSoultionUgdForm::stTimings g_timings;

// Column index of the row's action icons. It gets a fixed 60 pixels in bindTable and fitColumns
// instead of a share of the page width.
constexpr int kOperationColumn = 8;

// Picks the devices that reapplyCaseToActiveDevs brings back into the table. The list holds raw
// m_lUpgradeStatus values, so a status that should bring its device back after a project change
// has to be entered here as well.
bool isActiveStatus(qint64 status)
{
    static const QList<qint64> active{7, 8, 14, 15, 16, 17, 19, 20, 21, 38, 39, 40, 41, 42, 66, 67, 68};
    return active.contains(status);
}

CHoverImgBtn *actionButton(QWidget *parent, const char *name, const QString &text, const char *icon,
                           const char *hoverIcon, int minWidth)
{
    auto *btn = new CHoverImgBtn(parent);
    btn->setObjectName(QLatin1String(name));
    btn->setText(text);
    btn->setMinimumSize(minWidth, 32);
    btn->setFixedHeight(32);
    btn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    btn->setIcon(QIcon(QLatin1String(icon)));
    btn->setIconSize(QSize(24, 24));
    btn->setImages(QLatin1String(hoverIcon), QLatin1String(icon));
    btn->setCursor(Qt::PointingHandCursor);
    btn->setFocusPolicy(Qt::NoFocus);
    return btn;
}

// Returns a filtered copy in the same order, leaving the caller's list alone. slotDownloadDev and
// slotUpgradeDev run it first, so a request made up only of the managed type ends before a wait
// overlay is shown.
QList<CUIDeviceBean> withoutManaged(const QList<CUIDeviceBean> &devices)
{
    QList<CUIDeviceBean> kept;
    for (const CUIDeviceBean &device : devices) {
        if (device.m_lDevType != CSolutionMatcher::kManagedDevType)
            kept.append(device);
    }
    return kept;
}

} // namespace

// The constructor reads the service wait, table wait and sync interval once, so new values for
// those reach only forms created afterwards. The unlock delay is read again at each
// scheduleCaseButtons call and therefore also changes for a form that is already open.
void CSoultionUgdForm::setTimings(const stTimings &timings)
{
    QMutexLocker locker(&g_timingsMutex);
    g_timings = timings;
}

// Returns a copy, so the caller can go on using the values after the lock is released.
CSoultionUgdForm::stTimings CSoultionUgdForm::timings()
{
    QMutexLocker locker(&g_timingsMutex);
    return g_timings;
}

// Hands the base class a factory, so a holder of CUgdSolutionPage can create this page without
// knowing the concrete type. Nothing is built until the factory runs, and the new form then
// belongs to the parent passed in.
void CSoultionUgdForm::registerPage()
{
    CUgdSolutionPage::registerMaker([](QWidget *parent) { return new CSoultionUgdForm(parent); });
}

// The order of the steps matters. Widgets come first, then the table binding, then the dialogs and
// the wizard, because setProjectName reaches into all of them. The combo boxes are filled before
// the stored mode is applied, and signals are connected only once the starting view is chosen.
CSoultionUgdForm::CSoultionUgdForm(QWidget *parent)
    : CUgdSolutionPage(parent)
{
    buildForm();
    m_pSizeGrip = new QSizeGrip(this);
    // The row is found by the object name buildForm gives it and used straight away, so the name
    // must stay the same in both places.
    findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout_10"))
        ->addWidget(m_pSizeGrip, 0, Qt::AlignRight | Qt::AlignBottom);
    // Zero means the last request succeeded, so -1 keeps the time before the first reply from
    // looking like a success.
    m_nReplyError = -1;
    m_bWizard = false;

    const stTimings t = timings();
    m_pClient = new CSolutionServiceClient(this);
    m_pClient->setWaitMs(t.serviceWaitMs);
    m_oCaseFile.setWaitMs(t.tableWaitMs);
    // The answer is passed on as the form's own signal, which connectSlots ties to
    // slotQueryDownloadUrl. An address answer therefore takes two hops before it is handled.
    connect(m_pClient, &CSolutionServiceClient::sigQueryDownloadUrl, this, &CSoultionUgdForm::sigQueryDownloadUrl);
    m_pWaitWidget = new WaitWidget(false, false, false, false);
    m_pWaitWidget->setParentWgt(this);
    m_pWaitWidget->setGeometry(rect());
    m_pWaitWidget->hide();

    bindTable();

    m_pDownloadDlg = new CUgdDownload(this);
    m_pDownloadDlg->hide();
    m_pCheckDlg = new CUpgradeCheck(this);
    m_pCheckDlg->hide();
    m_pUpdateCaseDlg = new CUgdUpdateCase(this);
    m_pUpdateCaseDlg->hide();
    m_pWizard = new CUpgradeWizard(this);
    auto *wizardLayout = new QVBoxLayout(m_pUgdCaseFrm);
    wizardLayout->setSpacing(6);
    wizardLayout->setContentsMargins(11, 11, 11, 11);
    wizardLayout->addWidget(m_pWizard);

    // Needs the wizard, the table view and the counter label to exist already. It also sets the
    // page state to the device view, so the state is decided again below, after the settings of
    // this project have been read.
    setProjectName(QStringLiteral("Default Project"));
    applyLook();
    // Comes after applyLook because setModeBox can only select an entry that exists; on an empty
    // combo box the index would stay at -1.
    checkCaseCsvFile();
    if (m_bWizard) {
        m_nPageState = STATE_WIZARD_CASE;
        m_pWizard->setWizardPage(CUpgradeWizard::MODE_CASE);
        showWizardView();
    } else {
        m_nPageState = STATE_DEVICE_VIEW;
        showDeviceView();
        m_pSolutionVerLbl->setText(QStringLiteral("%1 (%2)").arg(setting(SolutionSettings::kCaseName).toString(),
                                                                 setting(SolutionSettings::kCaseVersion).toString()));
    }
    connectSlots();

    // True means that no batch is running. Both flags must be true before refreshCaseButtons
    // unlocks the solution controls. The timer is only prepared here and is started when a batch
    // goes out or a status comes in.
    m_bUpgradeIdle = true;
    m_bDownloadIdle = true;
    m_pSyncTimer = new QTimer(this);
    m_pSyncTimer->setObjectName(QStringLiteral("oSyncTimer"));
    m_pSyncTimer->setInterval(t.syncMs);
    connect(m_pSyncTimer, &QTimer::timeout, this, &CSoultionUgdForm::slotSyncTimerOut);
}

CSoultionUgdForm::~CSoultionUgdForm() = default;

// ---- Form ---------------------------------------------------------------------------------------------

void CSoultionUgdForm::buildForm()
{
    // The page layout has two entries, the wizard frame at index 0 and the row with the main frame
    // at index 1. Both are built at once and the show methods hide one of them. setViewStretch
    // addresses the entries by these indexes, so adding or reordering entries means changing it
    // too.
    setObjectName(QStringLiteral("CSoultionUgdForm"));
    setStyleSheet(upgradePageStyleSheet() + namedStyleSheet(QStringLiteral("solutionPage")));
    auto *page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);

    m_pUgdCaseFrm = new QFrame(this);
    m_pUgdCaseFrm->setObjectName(QStringLiteral("oUgdCaseFrm"));
    page->addWidget(m_pUgdCaseFrm, 1);

    auto *horizontalLayout_10 = new QHBoxLayout;
    horizontalLayout_10->setObjectName(QStringLiteral("horizontalLayout_10"));
    horizontalLayout_10->setContentsMargins(0, 0, 0, 0);
    m_pMainFrm = new QFrame(this);
    m_pMainFrm->setObjectName(QStringLiteral("oMainFrm"));
    horizontalLayout_10->addWidget(m_pMainFrm, 1);
    page->addLayout(horizontalLayout_10, 1);

    auto *main = new QVBoxLayout(m_pMainFrm);
    main->setContentsMargins(10, 16, 10, 0);
    main->setSpacing(10);

    m_pSolutionCaseFrm = new QFrame(m_pMainFrm);
    m_pSolutionCaseFrm->setObjectName(QStringLiteral("oSolutionCaseFrm"));
    auto *caseLayout = new QVBoxLayout(m_pSolutionCaseFrm);
    caseLayout->setSpacing(10);
    caseLayout->setContentsMargins(0, 0, 0, 0);
    auto *summary = new QHBoxLayout;
    summary->setSpacing(8);
    auto *tipIcon = new QLabel(m_pSolutionCaseFrm);
    tipIcon->setObjectName(QStringLiteral("label"));
    tipIcon->setFixedSize(15, 20);
    tipIcon->setScaledContents(false);
    tipIcon->setAlignment(Qt::AlignCenter);
    tipIcon->setPixmap(QPixmap(QStringLiteral(":/images/ugd_solution_tips.png")));
    summary->addWidget(tipIcon);
    summary->addWidget(new QLabel(tr("Select Mode & Solution:"), m_pSolutionCaseFrm));
    m_pUpgradeModeCbx = new CustomBaseComboBox(m_pSolutionCaseFrm);
    m_pUpgradeModeCbx->setObjectName(QStringLiteral("oUpgradeModeCbx"));
    m_pUpgradeModeCbx->setMinimumSize(140, 32);
    summary->addWidget(m_pUpgradeModeCbx);
    m_pSolutionVerFrm = new QFrame(m_pSolutionCaseFrm);
    m_pSolutionVerFrm->setObjectName(QStringLiteral("oSolutionVerFrm"));
    m_pSolutionVerFrm->setMaximumHeight(32);
    auto *verLayout = new QHBoxLayout(m_pSolutionVerFrm);
    verLayout->setContentsMargins(20, 0, 20, 0);
    verLayout->setSpacing(16);
    m_pSolutionVerLbl = new QLabel(m_pSolutionVerFrm);
    m_pSolutionVerLbl->setObjectName(QStringLiteral("oSolutionVerLbl"));
    verLayout->addWidget(m_pSolutionVerLbl);
    m_pCheckLatestBtn = new QPushButton(tr("Get Latest Version"), m_pSolutionVerFrm);
    m_pCheckLatestBtn->setObjectName(QStringLiteral("oCheckLatestBtn"));
    m_pCheckLatestBtn->setFixedHeight(32);
    m_pCheckLatestBtn->setCursor(Qt::PointingHandCursor);
    verLayout->addWidget(m_pCheckLatestBtn);
    summary->addWidget(m_pSolutionVerFrm);
    m_pModifyCaseBtn = new QPushButton(tr("Change Solution"), m_pSolutionCaseFrm);
    m_pModifyCaseBtn->setObjectName(QStringLiteral("oModifyCaseBtn"));
    m_pModifyCaseBtn->setMinimumSize(116, 32);
    m_pModifyCaseBtn->setCursor(Qt::PointingHandCursor);
    summary->addWidget(m_pModifyCaseBtn);
    summary->addStretch();
    caseLayout->addLayout(summary);
    auto *detailFrm = new QFrame(m_pSolutionCaseFrm);
    detailFrm->setObjectName(QStringLiteral("oCaseDetailFrm"));
    detailFrm->setFixedHeight(50);
    auto *detailLayout = new QHBoxLayout(detailFrm);
    detailLayout->setContentsMargins(8, 0, 8, 0);
    // A text edit serves as the label here, so a long description can wrap and scroll inside the
    // fixed 50 pixels. Read-only mode and the missing text interaction keep it from behaving like
    // an input field.
    m_pCaseDetailLbl = new QTextEdit(detailFrm);
    m_pCaseDetailLbl->setObjectName(QStringLiteral("oCaseDetailLbl"));
    m_pCaseDetailLbl->setFixedHeight(50);
    m_pCaseDetailLbl->setFrameShape(QFrame::NoFrame);
    m_pCaseDetailLbl->setReadOnly(true);
    m_pCaseDetailLbl->setTextInteractionFlags(Qt::NoTextInteraction);
    m_pCaseDetailLbl->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QTextEdit{color:@inkSoft@; background-color:transparent;}")));
    detailLayout->addWidget(m_pCaseDetailLbl);
    caseLayout->addWidget(detailFrm);
    main->addWidget(m_pSolutionCaseFrm);

    auto *noteRow = new QHBoxLayout;
    noteRow->setSpacing(4);
    auto *note =
        new QLabel(tr("Note: PWZ devices cannot be upgraded, while NVRs managed by PWZ need to be added to the "
                      "project for NVR channel upgrades."),
                   m_pMainFrm);
    note->setObjectName(QStringLiteral("oNoteLbl"));
    // In a narrow window the note is cut rather than widening the page.
    note->setMinimumWidth(1);
    noteRow->addWidget(note);
    auto *help = new QLabel(m_pMainFrm);
    help->setObjectName(QStringLiteral("oHelpTipLbl"));
    help->setFixedSize(24, 24);
    help->setAlignment(Qt::AlignCenter);
    help->setPixmap(QPixmap(QStringLiteral(":/images/title_help.png")));
    help->setToolTip(
        tr("Only IPCs, NVRs, and encoding devices added to PWZ via the private protocol can be upgraded."));
    noteRow->addWidget(help);
    noteRow->addStretch();
    main->addLayout(noteRow);

    auto *filter = new QHBoxLayout;
    filter->setSpacing(8);
    filter->addWidget(new QLabel(tr("Status"), m_pMainFrm));
    m_pStatusComb = new CustomBaseComboBox(m_pMainFrm);
    m_pStatusComb->setObjectName(QStringLiteral("oStatusComb"));
    m_pStatusComb->setMinimumSize(240, 32);
    filter->addWidget(m_pStatusComb);
    filter->addSpacing(16);
    filter->addWidget(new QLabel(tr("Keyword"), m_pMainFrm));
    m_pSearchEdt = new SearchEditBox(m_pMainFrm);
    m_pSearchEdt->setObjectName(QStringLiteral("oSearchEdt"));
    m_pSearchEdt->setFixedSize(200, 32);
    filter->addWidget(m_pSearchEdt);
    filter->addStretch();
    main->addLayout(filter);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_pCheckUgdBtn = actionButton(m_pMainFrm, "oCheckUgdBtn", tr("Check for Updates"),
                                  ":/images/upgradecheck_inactive.png", ":/images/upgradecheck_active.png", 112);
    m_pExpReportBtn = actionButton(m_pMainFrm, "oExpReportBtn", tr("Export Upgrade Report"),
                                   ":/images/export_new_inactive.png", ":/images/export_new_active.png", 140);
    m_pReDownloadBtn = actionButton(m_pMainFrm, "oReDownloadBtn", tr("Retry Download"), ":/images/retry_download.png",
                                    ":/images/retry_download_active.png", 112);
    m_pReUpgradeBtn = actionButton(m_pMainFrm, "oReUpgradeBtn", tr("Retry Upgrade"), ":/images/retry_upgrade.png",
                                   ":/images/retry_upgrade_active.png", 112);
    for (CHoverImgBtn *btn : {m_pCheckUgdBtn, m_pExpReportBtn, m_pReDownloadBtn, m_pReUpgradeBtn})
        actions->addWidget(btn);
    m_pDevNumLbl = new QLabel(m_pMainFrm);
    m_pDevNumLbl->setObjectName(QStringLiteral("labDevNum"));
    // The ignored width policy lets the counter shrink below its text instead of forcing the page
    // wider. updateCounters puts the same text in the tooltip, so it can still be read when cut.
    m_pDevNumLbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pDevNumLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    actions->addWidget(m_pDevNumLbl, 1);
    main->addLayout(actions);

    m_pTableView = new CSolutionDevTableView(m_pMainFrm);
    m_pTableView->setObjectName(QStringLiteral("tableView"));
    main->addWidget(m_pTableView, 1);

    auto *horizontalLayout_9 = new QHBoxLayout;
    horizontalLayout_9->setObjectName(QStringLiteral("horizontalLayout_9"));
    horizontalLayout_10->addLayout(horizontalLayout_9);
}

void CSoultionUgdForm::bindTable()
{
    // The view is given the address of m_mapTable, not a copy. Changes to the map become visible
    // with the next refreshRows, and the map has to live as long as the view uses it.
    m_pTableView->initModel(&m_mapTable, CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE);
    m_pModel = m_pTableView->solutionModel();
    m_pDelegate = new CVXNoFocusDelegate(m_pTableView, CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE, this);
    m_pDelegate->setCustomDraw(true);
    m_pTableView->setItemDelegate(m_pDelegate);
    connect(m_pModel, &CVXTableModel::sigSortColumnChanged, this, &CSoultionUgdForm::slotSortColumnChanged);

    m_pTableView->setSortingEnabled(false);
    m_pTableView->setOperateIconCount(1);
    auto *header = new CTooltipHeaderView(Qt::Horizontal, this);
    // The table's own header carries the flat look and the title font the column widths are measured in.
    header->setStyleSheet(m_pTableView->horizontalHeader()->styleSheet());
    // The new header gets its sections from the view's model at this point, so resizing a section
    // has to come after it. Installing the header also discards the table's former one, which is
    // why its style sheet is read beforehand.
    m_pTableView->setHorizontalHeader(header);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    // A header that is not clickable does not emit sectionPressed, and the tick-all press on
    // column 0 depends on that signal.
    header->setSectionsClickable(true);
    header->setMinimumSectionSize(30);
    header->resizeSection(kOperationColumn, 60);
    m_pTableView->verticalHeader()->setDefaultSectionSize(48);
    // Widths depend partly on the texts in the rows, so they are worked out again whenever the
    // model is reset and not only when the page is resized.
    connect(m_pModel, &QAbstractItemModel::modelReset, this, &CSoultionUgdForm::fitColumns);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CSoultionUgdForm::mouseEnterEncView);
    connect(header, &QHeaderView::sectionPressed, this, &CSoultionUgdForm::onEncTableViewHeaderClicked);
    connect(m_pTableView, &CSolutionDevTableView::sigReDownload, this, &CSoultionUgdForm::slotReDownload);
    connect(m_pTableView, &CSolutionDevTableView::sigReUpgrade, this, &CSoultionUgdForm::slotReUpgrade);
    // The view narrows its rows right after the signal returns.
    connect(m_pTableView, &CSolutionDevTableView::sigGetFilterDevList, this, &CSoultionUgdForm::slotGetFilterDevList,
            Qt::DirectConnection);
}

void CSoultionUgdForm::applyLook()
{
    // The frame is looked up by its build name and then renamed, so this lookup works once per
    // form. Running applyLook again would find no frame to rename and would also add the combo
    // entries twice.
    m_pSolutionCaseFrm->findChild<QFrame *>(QStringLiteral("oCaseDetailFrm"))
        ->setObjectName(QStringLiteral("oCaseInfoFrm"));
    m_pModifyCaseBtn->setObjectName(QStringLiteral("BasicBtn"));
    m_pModifyCaseBtn->setToolTip(m_pModifyCaseBtn->text());
    // These buttons give up their own object names for a shared one, which lets one style rule
    // match them all. After this, reach them through their members, since a search by the earlier
    // names finds nothing.
    for (CHoverImgBtn *btn : {m_pCheckUgdBtn, m_pExpReportBtn, m_pReDownloadBtn, m_pReUpgradeBtn}) {
        btn->setObjectName(QStringLiteral("BasicBtn"));
        btn->setToolTip(btn->text());
    }
    {
        // The first entry added to an empty combo box moves its index from -1 to 0 and would
        // signal a change. The order is fixed: index 0 is smart mode and index 1 full mode,
        // matching kSmartMode true and false.
        const QSignalBlocker block(m_pUpgradeModeCbx);
        m_pUpgradeModeCbx->addItem(tr("Smart Upgrade"), 0);
        m_pUpgradeModeCbx->addItem(tr("Full Upgrade"), 1);
    }
    {
        // The positions matter here as well. slotGetFilterDevList and slotUpgradeStatusChanged
        // test the current index against 1 and 2 and do not read the item data.
        const QSignalBlocker block(m_pStatusComb);
        m_pStatusComb->addItem(tr("All"), 0);
        m_pStatusComb->addItem(tr("Download Failed"), 1);
        m_pStatusComb->addItem(tr("Upgrade Failed"), 2);
    }
    updateCounters();
}

// Call it once per form, since a second call would connect each pair again and run the slots
// twice. It comes at the end of the setup so that filling the controls does not trigger the
// handlers of user actions.
void CSoultionUgdForm::connectSlots()
{
    connect(m_pWizard, &CUpgradeWizard::sigWizardOperType, this, &CSoultionUgdForm::slotWizardOperType);
    connect(m_pUpdateCaseDlg, &CUgdUpdateCase::sigCheckforUpdates, this,
            &CSoultionUgdForm::slotCheckUpdatesFromGetLatestVer);
    connect(m_pSearchEdt, &QLineEdit::textChanged, this, &CSoultionUgdForm::slotEditChange);
    connect(m_pModifyCaseBtn, &QPushButton::clicked, this, &CSoultionUgdForm::slotModifyCaseClicked);
    connect(m_pCheckUgdBtn, &QPushButton::clicked, this, &CSoultionUgdForm::slotCheckUgdClicked);
    connect(m_pExpReportBtn, &QPushButton::clicked, this, &CSoultionUgdForm::slotExportBtnClicked);
    // The cast picks the integer form of the signal, which is overloaded in Qt 5, because the slot
    // works with the index.
    connect(m_pUpgradeModeCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSoultionUgdForm::slotUgdModeChanged);
    connect(m_pStatusComb, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSoultionUgdForm::slotUpgradeStatusChanged);
    connect(m_pCheckLatestBtn, &QPushButton::clicked, this, &CSoultionUgdForm::slotCheckLatestCase);
    connect(m_pReDownloadBtn, &QPushButton::clicked, this, &CSoultionUgdForm::slotBatchReDownload);
    connect(m_pReUpgradeBtn, &QPushButton::clicked, this, &CSoultionUgdForm::slotBatchReUpgrade);
    connect(m_pWizard, &CUpgradeWizard::sigGetCaseDetails, this, &CSoultionUgdForm::slotGetCaseDetails);
    connect(m_pWizard, &CUpgradeWizard::sigUgdModeChanged, this, &CSoultionUgdForm::slotUgdModeChangedFromCase);
    connect(m_pCheckDlg, &CUpgradeCheck::sigDownloadDev, this, &CSoultionUgdForm::slotDownloadDev);
    connect(m_pCheckDlg, &CUpgradeCheck::sigUpgradeDev, this, &CSoultionUgdForm::slotUpgradeDev);
    // The wizard's own check page acts through the wizard's buttons (codes 0 and 2).
    connect(m_pDownloadDlg, &CUgdDownload::sigUpgrade, this, &CSoultionUgdForm::slotUpgradeDevFromDownload);
    connect(this, &CSoultionUgdForm::sigQueryDownloadUrl, this, &CSoultionUgdForm::slotQueryDownloadUrl);
    connect(m_pWizard, &CUpgradeWizard::sigUpdateDevChnList, this, &CUgdSolutionPage::sigUpdateDevChnList);
}

// The wait overlay belongs to no layout, so its size has to follow the page by hand. The column
// shares are computed from the page width and are refreshed here too.
void CSoultionUgdForm::resizeEvent(QResizeEvent *event)
{
    m_pWaitWidget->setGeometry(rect());
    fitColumns();
    QWidget::resizeEvent(event);
}

// Columns 1 to 7 take a share of the page width, while 0 and 8 ask for fixed widths. At a width of
// 1000 the shares are 120, 100, 90 and four times 120 pixels; with 30 and 60 added that makes 880,
// before any column grows to its texts.
void CSoultionUgdForm::fitColumns()
{
    const int w = width();
    QHeaderView *header = m_pTableView->horizontalHeader();
    header->resizeSection(0, 30);
    header->resizeSection(1, int(w * 0.12));
    header->resizeSection(2, int(w * 0.10));
    header->resizeSection(3, int(w * 0.09));
    for (int column = 4; column <= 7; ++column)
        header->resizeSection(column, int(w * 0.12));
    header->resizeSection(kOperationColumn, 60);
    // A share too narrow for a column's texts (the site's models and versions where the page is
    // narrow) grows to them; the status column keeps the rest or scrolls.
    widenColumnsToTexts(m_pTableView, {1, 2, 3, 4, 5, 6, 7});
}

// The service client and the matching-table download make their requests separately, so each has
// to be given the certificates. Setting only one would leave the other without them.
void CSoultionUgdForm::setExtraCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_pClient->setExtraCaCertificates(certificates);
    m_oCaseFile.setExtraCaCertificates(certificates);
}

// ---- Helpers ------------------------------------------------------------------------------------------

QVariant CSoultionUgdForm::setting(const QString &key, const QVariant &fallback) const
{
    // Keys are looked up under the current project, so the same key can give another value after
    // setProjectName. The fallback is what a caller gets for a key the project has not stored.
    return SolutionSettings::value(m_strProjectName, key, fallback);
}

void CSoultionUgdForm::setSetting(const QString &key, const QVariant &value)
{
    SolutionSettings::setValue(m_strProjectName, key, value);
}

// Blocks until the user closes the box, but its event loop keeps running, so replies, timers and
// other slots can run meanwhile. Callers should leave the form's state consistent before calling
// it.
void CSoultionUgdForm::message(int kind, const QString &text)
{
    CMsgDlg box(tr("Message"), text, kind, this);
    box.exec();
}

// Sizing comes first, since the page may have changed, and raising comes last so the overlay lies
// above its siblings. Calls are not counted: one hideWaitWidget ends the wait however often it was
// shown.
void CSoultionUgdForm::showWaitWidget()
{
    m_pWaitWidget->setGeometry(rect());
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
}

void CSoultionUgdForm::hideWaitWidget()
{
    m_pWaitWidget->hide();
}

// Tests the frame's own hidden state and not its visibility on screen. The answer therefore also
// holds while the whole page is hidden, for example behind another page.
bool CSoultionUgdForm::isWizardShown() const
{
    return !m_pUgdCaseFrm->isHidden();
}

void CSoultionUgdForm::showDeviceView()
{
    m_pUgdCaseFrm->hide();
    m_pMainFrm->show();
    setViewStretch(false);
}

void CSoultionUgdForm::showWizardView()
{
    m_pMainFrm->hide();
    m_pUgdCaseFrm->show();
    setViewStretch(true);
}

void CSoultionUgdForm::setViewStretch(bool wizard)
{
    // The device view's row keeps the size grip while the wizard shows: without this the empty row
    // would take half the page and squeeze the wizard's matching table.
    if (auto *page = qobject_cast<QBoxLayout *>(layout())) {
        // The shown view gets stretch 1 and the other 0. For the wizard that is 1 and 0, for the
        // device view 0 and 1, where index 0 is the wizard frame.
        page->setStretch(0, wizard ? 1 : 0);
        page->setStretch(1, wizard ? 0 : 1);
    }
}

// Locks the choice of solution and the update check when there is no solution to work with.
// Enabling the frame does not free controls that setUpgrading or setDownloading disabled one by
// one: Qt keeps an explicitly disabled child disabled, so a running batch stays protected.
void CSoultionUgdForm::setSolutionControlsEnabled(bool enabled)
{
    m_pSolutionCaseFrm->setEnabled(enabled);
    m_pWizard->setWizardEnabled(enabled);
    m_pCheckUgdBtn->setEnabled(enabled);
}

// For changes made by code. With signals blocked, slotUgdModeChanged does not run, so the user is
// not asked to confirm a mode that was merely read from the settings or put back.
void CSoultionUgdForm::setModeBox(int index)
{
    const QSignalBlocker block(m_pUpgradeModeCbx);
    m_pUpgradeModeCbx->setCurrentIndex(index);
}

// Type "A", name "B" and version "1" give "A-B (1)". slotCheckLatestCase compares the label with
// text in exactly this form to recognise the current version, so the two formats have to change
// together.
void CSoultionUgdForm::setVersionLabel(const QString &type, const QString &name, const QString &version)
{
    m_pSolutionVerLbl->setText(QStringLiteral("%1-%2 (%3)").arg(type, name, version));
}

// The view narrows the rows twice, by the keyword passed here and by the status through
// slotGetFilterDevList. It belongs after each group of changes to m_mapTable; one call at the end
// of a loop is enough.
void CSoultionUgdForm::refreshRows()
{
    m_pTableView->refreshRows(m_pSearchEdt->text());
}

// Counts come from m_mapTable and not from the rows on show, so a keyword or status filter does
// not change them.
void CSoultionUgdForm::updateCounters()
{
    const CSolutionTracking::stCounters counters = CSolutionTracking::countRows(m_mapTable);
    const QString text = tr("Total: %1; Upgrading: %2; Downloading: %3.")
                             .arg(counters.total)
                             .arg(counters.upgrading)
                             .arg(counters.downloading);
    m_pDevNumLbl->setText(text);
    m_pDevNumLbl->setToolTip(text);
}

// Overwrites a kept device but does not add one. A row that the matcher did not keep, such as one
// known only from a check tree, can pass through here without growing m_mapDevices.
void CSoultionUgdForm::replaceDevice(const CUIDeviceBean &device)
{
    auto entry = m_mapDevices.find(device.m_lDevId);
    if (entry != m_mapDevices.end())
        entry.value() = device;
}

QList<CUIDeviceBean> CSoultionUgdForm::keptInIdOrder() const
{
    // The map is ordered by id.
    return m_mapDevices.values();
}

// Selects the devices that can have a child list and marks copies of them as channel requests. The
// event type of the originals stays as it was, so the same list can still be shown or dispatched
// afterwards.
QList<CUIDeviceBean> CSoultionUgdForm::channelRequest(const QList<CUIDeviceBean> &devices) const
{
    QList<CUIDeviceBean> request;
    for (const CUIDeviceBean &device : devices) {
        if (!CSolutionTracking::hasChildList(device))
            continue;
        CUIDeviceBean copy = device;
        copy.m_nEventType = CSolutionTracking::kChannelList;
        request.append(copy);
    }
    return request;
}

// Fills the check dialog but leaves opening it to the caller. The devices first appear flat, under
// one empty key, while the channels are being fetched. slotDevChnUpdate later replaces this map
// with the full tree and ends the dialog's wait. When no device has a child list, nothing is
// requested and no wait begins.
void CSoultionUgdForm::runCheckDialog(const QList<CUIDeviceBean> &devices)
{
    QList<CUIDeviceBean> request = channelRequest(devices);
    if (!request.isEmpty()) {
        emit sigUpdateDevChnList(request);
        m_pCheckDlg->showWait();
    }
    m_mapCheck.clear();
    m_mapCheck.insert(QStringList(), devices);
    m_pCheckDlg->setDevChnMap(m_mapCheck);
}

// ---- Solution information -----------------------------------------------------------------------------

void CSoultionUgdForm::checkCaseCsvFile()
{
    // One reading of the settings file for the three keys.
    const QVariantHash group = SolutionSettings::values(m_strProjectName);
    // The stored version decides whether the project has a solution. Without one the page starts
    // the wizard, and the path and detail members are left untouched. The method only derives the
    // path of the table; opening it is left to slotGetCaseDetails and slotCheckLatestCase.
    const QString version = group.value(SolutionSettings::kCaseVersion).toString();
    if (version.isEmpty()) {
        m_bWizard = true;
    } else {
        setModeBox(group.value(SolutionSettings::kSmartMode, false).toBool() ? 0 : 1);
        const QString name = group.value(SolutionSettings::kCaseName).toString();
        // The stored name is "<type>-<name>"; the detail keeps the two apart, as the service's requests
        // (latest version, details) name them.
        CUgdCaseDetailInfo stored;
        // "A-B-1" splits into type "A" and name "B-1". A stored name without a dash is kept whole
        // as the name, with an empty type.
        if (!splitSolutionCaseName(name, &stored.type, &stored.name))
            stored.name = name;
        stored.version = version;
        m_strCaseFilePath = CSolutionCaseFile::caseFilePath(CSolutionCaseFile::packageFolder(), stored);
        m_oCaseDetail.type = stored.type;
        m_oCaseDetail.name = stored.name;
        m_oCaseDetail.version = version;
        m_bWizard = false;
    }
    LOG_INFO(
        QStringLiteral("checkCaseCsvFile::check case file finished,isWizard[%1],solution case name[%2],version[%3]")
            .arg(m_bWizard ? 1 : 0)
            .arg(m_oCaseDetail.name, m_oCaseDetail.version));
}

// Asks the service for the solution list, decides between wizard and device view, and returns the
// reply code, where 0 is success. The settings are read again after the wait, so the view follows
// what is stored then. On failure a stored solution still keeps the page usable.
int CSoultionUgdForm::updateSolutionInfo()
{
    // Waiting and message boxes can let other events in, and one of them may ask for the same
    // refresh. Such a call gets the last known reply code and starts no second query.
    if (m_bRefreshing)
        return m_nReplyError;
    // There is no return between this line and the reset at the end. Any exit added in between has
    // to clear the flag and hide the overlay, or later refreshes would be refused.
    m_bRefreshing = true;
    QNetworkReply *reply = m_pClient->querySolutionProfileList();
    showWaitWidget();
    m_nReplyError = m_pClient->waitForReply(reply);

    checkCaseCsvFile();
    if (m_bWizard) {
        // A page that was in the device view enters the wizard at its first step. A wizard that is
        // already on its check step stays there.
        if (m_nPageState == STATE_DEVICE_VIEW)
            m_nPageState = STATE_WIZARD_CASE;
        m_pWizard->setCaseTable(m_oMatcher.perModelList(), m_nPageState);
        m_pWizard->setCaseDetail(m_oCaseDetail);
        m_pWizard->setWizardPage(m_nPageState);
        showWizardView();
    } else {
        showDeviceView();
    }

    if (m_nReplyError != 0) {
        const QString version = setting(SolutionSettings::kCaseVersion).toString();
        const QString failed = tr("Failed to get solution list: %1").arg(m_pClient->failureText(m_nReplyError));
        if (m_bWizard) {
            if (isVisible())
                message(CMsgDlg::MsgWarning, failed);
            setSolutionControlsEnabled(false);
        } else if (!version.isEmpty()) {
            // The stored solution stands in; the user still learns why the list is not current.
            if (isVisible())
                message(CMsgDlg::MsgWarning, failed);
            const QString name = setting(SolutionSettings::kCaseName).toString();
            QString type;
            QString caseName;
            if (!splitSolutionCaseName(name, &type, &caseName)) {
                LOG_ERROR(
                    QStringLiteral("updateSolutionInfo:Get local SolutionCase config failed,CaseName[%1] CaseVersion")
                        .arg(name));
            } else {
                m_oCaseDetail.type = type;
                m_oCaseDetail.name = caseName;
            }
            m_oCaseDetail.version = version;
            // checkCaseCsvFile restores only type, name and version, so the description has to be
            // read separately while the service cannot supply it.
            m_oCaseDetail.description = setting(SolutionSettings::kDescription).toString();
            // A list with this one solution and its one version is built from the settings, so the
            // wizard has something to offer even though the query failed.
            stSolutionProfile stored;
            stored.type = m_oCaseDetail.type;
            stored.name = m_oCaseDetail.name;
            stored.versionList = QStringList{version};
            m_pWizard->updateSolutionList({stored});
            setSolutionControlsEnabled(true);
            LOG_INFO(
                QStringLiteral("updateSolutionInfo:Get local SolutionCase config,solution case name[%1],version[%2],"
                               "type[%3]")
                    .arg(m_oCaseDetail.name, m_oCaseDetail.version, m_oCaseDetail.type));
        } else {
            message(CMsgDlg::MsgWarning, failed);
            setSolutionControlsEnabled(false);
        }
    } else {
        m_pWizard->updateSolutionList(m_pClient->profileList());
        if (m_nPageState != STATE_DEVICE_VIEW)
            m_pWizard->RecoverCaseInfo(m_oCaseDetail);
        setSolutionControlsEnabled(true);
    }
    // After a restart the device view has no rows of its own yet: it shows the stored solution's devices.
    if (!m_bWizard && m_mapTable.isEmpty() && !m_mapDevices.isEmpty()) {
        for (const CUIDeviceBean &device : keptInIdOrder())
            CSolutionMatcher::updateDevRow(m_mapTable, device);
        updateCounters();
        refreshRows();
    }
    hideWaitWidget();
    m_bRefreshing = false;
    return m_nReplyError;
}

// Carries out the wizard's buttons. The two dispatch cases show the device view before they queue
// work and clear m_bWizard last, because parentsOf still has to ask the wizard for the parent
// rows. The other closing cases clear the flag as soon as the view has changed.
void CSoultionUgdForm::slotWizardOperType(int code)
{
    switch (code) {
    case CUpgradeWizard::OPER_DOWNLOAD:
        showDeviceView();
        // The parents of the rows come from the wizard's check page, so the flag is cleared after.
        slotDownloadDev(m_pWizard->getDevList());
        m_bWizard = false;
        break;
    case CUpgradeWizard::OPER_NEXT:
        m_nPageState = STATE_WIZARD_CHECK;
        m_pWizard->showUpgradeStep(keptInIdOrder());
        break;
    case CUpgradeWizard::OPER_DOWNLOAD_UPGRADE:
        showDeviceView();
        slotUpgradeDev(m_pWizard->getDevList());
        m_bWizard = false;
        break;
    // The label, description and mode are taken from the settings, not from m_oCaseDetail.
    // updateSolutionInfo then reads the settings once more, so if no version was stored it sets
    // m_bWizard again and returns to the wizard.
    case CUpgradeWizard::OPER_SAVE: {
        const bool smart = setting(SolutionSettings::kSmartMode, false).toBool();
        m_pSolutionVerLbl->setText(QStringLiteral("%1 (%2)").arg(setting(SolutionSettings::kCaseName).toString(),
                                                                 setting(SolutionSettings::kCaseVersion).toString()));
        m_pCaseDetailLbl->setText(setting(SolutionSettings::kDescription).toString());
        setModeBox(smart ? 0 : 1);
        showDeviceView();
        m_bWizard = false;
        updateSolutionInfo();
        break;
    }
    case CUpgradeWizard::OPER_SAVE_CHECK:
        showDeviceView();
        m_bWizard = false;
        slotCheckUgdClicked();
        break;
    // The mode may have been changed in the wizard without being saved, so the box goes back to
    // the stored value.
    case CUpgradeWizard::OPER_CANCEL:
        setModeBox(setting(SolutionSettings::kSmartMode, false).toBool() ? 0 : 1);
        showDeviceView();
        m_bWizard = false;
        break;
    case CUpgradeWizard::OPER_BACK_TO_CASE:
        m_nPageState = STATE_WIZARD_CASE;
        break;
    default:
        break;
    }
}

// The refresh comes first so the wizard opens with the current list. It may itself switch to
// either view, and for that reason the change page and the wizard view are chosen after it.
void CSoultionUgdForm::slotModifyCaseClicked()
{
    updateSolutionInfo();
    m_pWizard->setWizardPage(CUpgradeWizard::MODE_CHANGE);
    m_pWizard->show();
    showWizardView();
}

// The dialog is filled before exec, which returns only when the user closes it. The channel lists
// can arrive in the meantime through slotDevChnUpdate.
void CSoultionUgdForm::slotCheckUgdClicked()
{
    m_pCheckDlg->setShowMode(3);
    runCheckDialog(keptInIdOrder());
    m_pCheckDlg->exec();
}

// Checks only the kept devices whose model was ticked in the update dialog. The result follows the
// order of the models, then device id: with models X and Y ticked and devices 1 of Y, 2 of X and 3
// of Y, the order is 2, 1, 3.
void CSoultionUgdForm::slotCheckUpdatesFromGetLatestVer()
{
    const QList<CUIDeviceBean> models = m_pUpdateCaseDlg->getCheckedCaseList();
    const QList<CUIDeviceBean> kept = keptInIdOrder();
    QList<CUIDeviceBean> collected;
    for (const CUIDeviceBean &model : models) {
        for (const CUIDeviceBean &device : kept) {
            if (device.m_strModel == model.m_strModel)
                collected.append(device);
        }
    }
    m_pCheckDlg->setShowMode(3);
    runCheckDialog(collected);
    // Has to precede exec, since nothing after that call runs until the check dialog is closed.
    m_pUpdateCaseDlg->finishCheck();
    m_pCheckDlg->exec();
}

// The box already shows the new mode when the question is asked. Only a result of 1 stores it and
// tells the wizard and the update dialog; with any other result the box returns to the former
// index, without raising the question again.
void CSoultionUgdForm::slotUgdModeChanged(int index)
{
    QString text;
    if (index == 0)
        text = tr("After switching to smart upgrade mode, devices lower than the lowest solution version will be "
                  "upgraded to the highest solution version. Continue?");
    else if (index == 1)
        text = tr("After switching to full upgrade mode, you will be upgraded directly to the latest version. Do you "
                  "confirm the switch?");
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgQuery, this);
    if (box.exec() == 1) {
        setSetting(SolutionSettings::kSmartMode, index == 0);
        m_pWizard->updateUgdMode(index);
        m_pUpdateCaseDlg->setFullMode(index == 1);
        return;
    }
    setModeBox(index == 0 ? 1 : 0);
}

// Applies the stored mode to both the matcher's result and the rows on show. The recheck comes
// first because the wizard's table is built from perModelList, and the rows are then judged one by
// one against the same case map.
void CSoultionUgdForm::slotUgdModeChangedFromCase()
{
    setModeBox(setting(SolutionSettings::kSmartMode, false).toBool() ? 0 : 1);
    checkUpgradableDev(false);
    m_pCaseDetailLbl->setText(m_oCaseDetail.description);
    m_pWizard->setCaseDetail(m_oCaseDetail);
    m_pWizard->setCaseTable(m_oMatcher.perModelList(), STATE_WIZARD_CASE);
    const SolutionCaseMap &cases = m_oCaseFile.caseMap();
    for (CUIDeviceBean row : CSolutionMatcher::getAllRowDevs(m_mapTable)) {
        // A model that is missing from the table gets a default record, so the comparison still
        // has something to work on.
        const stSolutionCaseInfo record = cases.value(row.m_strModel, stSolutionCaseInfo());
        if (m_oMatcher.checkUpgradableFromCompareVerion(row, record)) {
            row.m_oSolutionCase = record;
            setTargetVersion(row, record.m_strSolution2);
        } else {
            // A row that no longer qualifies loses its solution and its target version, so the
            // values of the former mode do not remain on show. The loop works on copies, and
            // updateDevRow is what writes them back.
            row.m_oSolutionCase = stSolutionCaseInfo();
            setTargetVersion(row, QString());
        }
        CSolutionMatcher::updateDevRow(m_mapTable, row);
    }
    refreshRows();
}

// Leaves enabled only the retry that fits the filter. With failed downloads on show a retry of
// upgrades would find no matching row, and the other way round.
void CSoultionUgdForm::slotUpgradeStatusChanged(int index)
{
    if (index == 0) {
        m_pReDownloadBtn->setEnabled(true);
        m_pReUpgradeBtn->setEnabled(true);
    } else if (index == 1) {
        m_pReDownloadBtn->setEnabled(true);
        m_pReUpgradeBtn->setEnabled(false);
    } else if (index == 2) {
        m_pReDownloadBtn->setEnabled(false);
        m_pReUpgradeBtn->setEnabled(true);
    }
    refreshRows();
}

// Narrows the caller's list in place while the view is refreshing. Index 0, or -1 while the box is
// still empty, leaves the text empty and the list as it came. Otherwise a device stays when it
// matches the text of the chosen failure group.
void CSoultionUgdForm::slotGetFilterDevList(QList<CUIDeviceBean> &devices)
{
    QString text;
    if (m_pStatusComb->currentIndex() == 1)
        text = CSolutionTracking::statusGroupText(OPERATE_DOWNLOAD_FAILED);
    else if (m_pStatusComb->currentIndex() == 2)
        text = CSolutionTracking::statusGroupText(OPERATE_UPGRADE_FAILED);
    if (text.isEmpty())
        return;
    QList<CUIDeviceBean> kept;
    for (const CUIDeviceBean &device : qAsConst(devices)) {
        if (CSolutionTracking::matchStatusFilter(device, text))
            kept.append(device);
    }
    devices = kept;
}

// Returns the ticked rows whose status passes the given test, in their ticked order. An empty
// result has two causes that are treated differently: with nothing ticked the user gets a message,
// while ticked rows outside the group lead only to a log entry.
QList<CUIDeviceBean> CSoultionUgdForm::tickedInGroup(bool (*inGroup)(qint64), const QString &emptyLog)
{
    const QList<CUIDeviceBean> ticked = m_pTableView->getSelectedDevList();
    if (ticked.isEmpty()) {
        message(CMsgDlg::MsgWarning, tr("Please select devices."));
        return ticked;
    }
    QList<CUIDeviceBean> failed;
    for (const CUIDeviceBean &device : ticked) {
        if (inGroup(device.m_lUpgradeStatus))
            failed.append(device);
    }
    if (failed.isEmpty())
        LOG_ERROR(emptyLog);
    return failed;
}

void CSoultionUgdForm::slotBatchReDownload()
{
    const QList<CUIDeviceBean> failed = tickedInGroup(
        &CSolutionTracking::isDownloadFailed, QStringLiteral("slotBatchReDownload::The checked list is empty!"));
    if (!failed.isEmpty())
        slotDownloadDev(failed);
}

void CSoultionUgdForm::slotBatchReUpgrade()
{
    const QList<CUIDeviceBean> failed = tickedInGroup(&CSolutionTracking::isUpgradeFailed,
                                                      QStringLiteral("slotBatchReUpgrade::The checked list is empty!"));
    if (!failed.isEmpty())
        slotUpgradeDev(failed);
}

// A change from empty to empty is skipped. Clearing "ab" still refreshes, because m_strKeyword
// holds the former text and is not empty. The member serves this comparison only, as refreshRows
// reads the edit box itself.
void CSoultionUgdForm::slotEditChange(const QString &text)
{
    if (text.isEmpty() && m_strKeyword.isEmpty())
        return;
    m_strKeyword = text;
    refreshRows();
}

void CSoultionUgdForm::mouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

// Column 0 holds the tick boxes, so pressing its header acts on all rows. Presses on other headers
// do nothing here.
void CSoultionUgdForm::onEncTableViewHeaderClicked(int column)
{
    if (column == 0)
        m_pModel->selectAllRows();
}

void CSoultionUgdForm::slotSortColumnChanged(int, Qt::SortOrder) {}

// ---- Export -------------------------------------------------------------------------------------------

void CSoultionUgdForm::slotExportBtnClicked()
{
    // The time down to the second goes into the suggested name, so repeated exports do not propose
    // the same file.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString folder = readExportPath();
    const QString path =
        CVXFileDialog::getSaveFileName(this, tr("Export Device Info"), folder + QStringLiteral("dev_upgrade_") + stamp,
                                       QStringLiteral("csv Files(*.csv)"));
    // An empty path means the dialog was cancelled, so nothing is written and no tip is shown.
    if (path.isEmpty())
        return;
    // The path is remembered before the export is tried, so the next dialog starts there even if
    // writing fails.
    writeExportPath(path);
    if (!exportDevInfo(path)) {
        TipInfo::instance()->showTip(TipInfo::TIP_WARNING, tr("Export failed!"));
        return;
    }
    TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Exported!"));
}

// Exports the rows of m_mapTable, including those hidden by the keyword or status filter. One
// column list drives both the header and the rows, which keeps the titles above the right values.
bool CSoultionUgdForm::exportDevInfo(const QString &path)
{
    const QList<int> columns{UPGRADE_COLUMN_IP, UPGRADE_COLUMN_PORT, UPGRADE_COLUMN_MODEL, UPGRADE_COLUMN_VERSION,
                             UPGRADE_COLUMN_RESULT};
    CCsvWriter writer(CCsvWriter::Form::ForPeople);
    for (int column : columns)
        writer.own(CUpgradeColumns::getColumnName(column));
    writer.endRow();
    for (const CUIDeviceBean &row : CSolutionMatcher::getAllRowDevs(m_mapTable))
        writer.textRow(CUpgradeColumns::getRowData(row, columns));
    QString error;
    if (!writer.save(path, false, &error)) {
        LOG_ERROR(QStringLiteral("exportDevInfo cannot write %1: %2").arg(path, error));
        return false;
    }
    return true;
}

// ---- Tracking -----------------------------------------------------------------------------------------

void CSoultionUgdForm::setDevList(QList<CUIDeviceBean> &devices)
{
    // This list is the matcher's input in checkUpgradableDev and the source for
    // reapplyCaseToActiveDevs. Replacing it starts no new matching; that waits for the next table
    // load or mode change.
    m_lstAllDevs = devices;
    // The rows of the last check show the devices as they are now, with their solution and results.
    if (CSolutionTracking::takeDeviceRecords(m_mapTable, m_mapDevices, devices))
        refreshRows();
}

// A device already in m_mapDevices keeps its stored record, while its row takes the new values
// either way. The view is not refreshed here, so the rows appear with the next refreshRows.
void CSoultionUgdForm::addUpgradeDevList(QList<CUIDeviceBean> &devices)
{
    for (const CUIDeviceBean &device : qAsConst(devices)) {
        if (!m_mapDevices.contains(device.m_lDevId))
            m_mapDevices.insert(device.m_lDevId, device);
    }
    for (const CUIDeviceBean &device : qAsConst(devices))
        CSolutionMatcher::updateDevRow(m_mapTable, device);
}

// Merges before counting and drawing, so the counters and the rows show the same results. An empty
// list returns early and does not start the timer.
void CSoultionUgdForm::updateDevStatus(QList<CUIDeviceBean> &devices)
{
    if (devices.isEmpty())
        return;
    CSolutionTracking::mergeResults(m_mapTable, m_mapDevices, devices);
    updateCounters();
    refreshRows();
    // Results can still arrive after the controls unlocked (the center merges them on its own tick):
    // they reach the store on the next tick too.
    if (!m_pSyncTimer->isActive())
        m_pSyncTimer->start();
}

// Resets only devices that are still waiting for their upgrade; a device that has moved past that
// status keeps it. The reset is made on copies and goes through updateDevStatus like an ordinary
// result. The upgrade flag turns idle even when no device was waiting.
void CSoultionUgdForm::cancelWaitingUpgrade(QList<CUIDeviceBean> &devices)
{
    QList<CUIDeviceBean> changed;
    for (CUIDeviceBean device : qAsConst(devices)) {
        if (device.m_lUpgradeStatus != OPERATE_UPGRADE_WAITING)
            continue;
        device.m_lUpgradeStatus = OPERATE_NONE;
        changed.append(device);
    }
    updateDevStatus(changed);
    m_bUpgradeIdle = true;
    scheduleCaseButtons();
}

// The download counterpart changes its own flag only. If an upgrade is still running, the delayed
// refresh finds that flag false and keeps the controls locked.
void CSoultionUgdForm::cancelWaitingDownload(QList<CUIDeviceBean> &devices)
{
    QList<CUIDeviceBean> changed;
    for (CUIDeviceBean device : qAsConst(devices)) {
        if (device.m_lUpgradeStatus != OPERATE_DOWNLOAD_WAITING)
            continue;
        device.m_lUpgradeStatus = OPERATE_NONE;
        changed.append(device);
    }
    updateDevStatus(changed);
    m_bDownloadIdle = true;
    scheduleCaseButtons();
}

// Unlocks after a delay, and refreshCaseButtons reads the flags when the delay ends, not now.
// Several pending calls are therefore harmless, and a batch started in the meantime keeps the
// controls locked. Qt drops the call if the form is destroyed first.
void CSoultionUgdForm::scheduleCaseButtons()
{
    QTimer::singleShot(timings().unlockMs, this, &CSoultionUgdForm::refreshCaseButtons);
}

// The argument says whether upgrading is idle, so false means a batch is starting. Locking takes
// effect at once, while unlocking goes through the delay, which avoids freeing the controls
// between two steps that follow each other closely.
void CSoultionUgdForm::setUpgrading(bool idle)
{
    m_bUpgradeIdle = idle;
    if (idle) {
        scheduleCaseButtons();
        return;
    }
    // The controls have different classes, and the casts give the braced list the single element
    // type it needs.
    for (QWidget *control : {static_cast<QWidget *>(m_pUpgradeModeCbx), static_cast<QWidget *>(m_pSolutionVerFrm),
                             static_cast<QWidget *>(m_pModifyCaseBtn)})
        control->setEnabled(false);
}

void CSoultionUgdForm::setDownloading(bool idle)
{
    m_bDownloadIdle = idle;
    if (idle) {
        scheduleCaseButtons();
        return;
    }
    for (QWidget *control : {static_cast<QWidget *>(m_pUpgradeModeCbx), static_cast<QWidget *>(m_pSolutionVerFrm),
                             static_cast<QWidget *>(m_pModifyCaseBtn)})
        control->setEnabled(false);
}

// Requires both flags, so the end of a download does not free the controls while an upgrade goes
// on, or the reverse.
void CSoultionUgdForm::refreshCaseButtons()
{
    const bool idle = m_bUpgradeIdle && m_bDownloadIdle;
    for (QWidget *control : {static_cast<QWidget *>(m_pUpgradeModeCbx), static_cast<QWidget *>(m_pSolutionVerFrm),
                             static_cast<QWidget *>(m_pModifyCaseBtn)})
        control->setEnabled(idle);
    if (idle) {
        m_pSyncTimer->stop();
        // The last statuses of the batch reach the store before the timer rests.
        slotSyncTimerOut();
    }
}

// Sends only the rows that m_oSyncRecord reports as changed since the last take. The timer stops
// itself only on a tick that finds no change while both flags are idle, so a tick that still sent
// something is followed by another.
void CSoultionUgdForm::slotSyncTimerOut()
{
    QList<CUIDeviceBean> changed = m_oSyncRecord.takeChanged(m_pTableView->getAllDevList());
    if (!changed.isEmpty())
        emit sigSyncDevStatusToSql(changed);
    else if (m_bUpgradeIdle && m_bDownloadIdle)
        m_pSyncTimer->stop();
}

// Drops what belongs to the former project: matcher result, case detail, loaded table, kept
// devices, rows and sync record. The name is set first so that later reads of the settings use the
// new project. The view and counters are refreshed last, from the emptied map.
void CSoultionUgdForm::setProjectName(const QString &name)
{
    m_strProjectName = name;
    m_pWizard->setProjectName(name);
    m_oMatcher.setProjectName(name);
    // An empty device list and an empty table leave the matcher with nothing kept from the former
    // project.
    m_oMatcher.checkUpgradableDev(QList<CUIDeviceBean>(), SolutionCaseMap(), false);
    m_pClient->resetCaseDetail();
    m_oCaseDetail = CUgdCaseDetailInfo();
    m_oCaseFile.clearCaseMap();
    m_mapDevices.clear();
    m_mapTable.clear();
    m_oSyncRecord.clear();
    m_nPageState = STATE_DEVICE_VIEW;
    // Makes the next slotGetCaseDetails bring devices with a status from the active list back into
    // the emptied table.
    m_bReload = true;
    refreshRows();
    updateCounters();
}

// Receives the channel lists asked for by a check, builds the tree of devices and channels, and
// lets it take over the state already in the table. The tree must be complete before it is handed
// on. m_bWizard decides whether the wizard or the check dialog gets it.
void CSoultionUgdForm::slotDevChnUpdate(QMap<QStringList, QList<CUIDeviceBean>> channels)
{
    m_mapCheck = CSolutionTracking::buildCheckTree(channels, m_mapDevices, m_oMatcher, m_oCaseFile.caseMap());
    refreshRows();
    hideWaitWidget();
    CSolutionTracking::takeTableState(m_mapCheck, m_mapTable);
    if (m_bWizard) {
        m_pWizard->setDevChnMap(m_mapCheck);
    } else {
        m_pCheckDlg->setDevChnMap(m_mapCheck);
        m_pCheckDlg->hideWait();
    }
}

// Looks for a newer version and adopts it only after its matching table has been loaded. Until
// then m_oCaseDetail, the stored settings and m_strCaseFilePath keep the old version, which is
// what the failure paths fall back to.
void CSoultionUgdForm::slotCheckLatestCase()
{
    QNetworkReply *reply = m_pClient->getLatestSolution(m_oCaseDetail);
    showWaitWidget();
    m_nReplyError = m_pClient->waitForReply(reply);
    if (m_nReplyError != 0) {
        message(CMsgDlg::MsgWarning,
                tr("Failed to get latest solution version: %1").arg(m_pClient->failureText(m_nReplyError)));
        hideWaitWidget();
        return;
    }
    const CUgdCaseDetailInfo latest = m_pClient->caseDetail();
    // The new description is shown before the version is accepted, so the failure paths below put
    // the old one back.
    m_pCaseDetailLbl->setText(latest.description);
    if (m_pSolutionVerLbl->text() == QStringLiteral("%1-%2 (%3)").arg(latest.type, latest.name, latest.version)) {
        TipInfo::instance()->showTip(TipInfo::TIP_INFO, tr("Already the latest version."));
        hideWaitWidget();
        return;
    }
    if (latest.fileUrl.isEmpty()) {
        message(CMsgDlg::MsgWarning, tr("Failed to get latest solution version."));
        LOG_ERROR(QStringLiteral("slotCheckLatestCase:The solution case file url is empty."));
        // A version without its table is not taken: the project keeps the solution it can match.
        m_pCaseDetailLbl->setText(m_oCaseDetail.description);
        hideWaitWidget();
        return;
    }
    TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Latest solution version obtained successfully."));
    // The second argument asks the matcher to carry over from its former result. The third keeps
    // the parse warning quiet, because this method shows its own message for the failure.
    if (!fetchCaseCsv(latest, true, false)) {
        // The new table could not be read: the stored version and its table stay in force.
        message(CMsgDlg::MsgWarning, tr("Failed to get latest solution version."));
        LOG_ERROR(QStringLiteral("slotCheckLatestCase:The solution case file of version [%1] cannot be read.")
                      .arg(latest.version));
        m_pCaseDetailLbl->setText(m_oCaseDetail.description);
        // The failed attempt may have disturbed the loaded case map, so the old table is read
        // again from its file and the devices are matched against it.
        if (!m_strCaseFilePath.isEmpty() && m_oCaseFile.loadCaseCsvFile(m_strCaseFilePath))
            checkUpgradableDev(false);
        hideWaitWidget();
        return;
    }
    // From here on the new version is in force. The members, the label and the settings change
    // together, so the next checkCaseCsvFile restores the same solution as the one on show.
    m_oCaseDetail = latest;
    m_strCaseFilePath = m_oCaseFile.lastCaseFilePath();
    m_pCaseDetailLbl->setText(latest.description);
    setVersionLabel(latest.type, latest.name, latest.version);
    setSetting(SolutionSettings::kDescription, latest.description);
    setSetting(SolutionSettings::kCaseName, solutionCaseName(latest.type, latest.name));
    setSetting(SolutionSettings::kCaseVersion, latest.version);
    m_pWizard->setCaseDetail(m_oCaseDetail);
    m_pUpdateCaseDlg->setCaseDetail(m_oCaseDetail);
    // Uses the matcher's result of the recheck made inside fetchCaseCsv, so it reflects the new
    // table.
    m_pUpdateCaseDlg->setCaseTable(m_oMatcher.perModelList());
    hideWaitWidget();
    m_pUpdateCaseDlg->exec();
}

// ---- Matching table -----------------------------------------------------------------------------------

void CSoultionUgdForm::checkUpgradableDev(bool carryOver)
{
    // m_mapDevices is replaced as a whole by what the matcher kept. The rows in m_mapTable are not
    // touched, so callers that need them to follow the new table update them separately.
    m_oMatcher.checkUpgradableDev(m_lstAllDevs, m_oCaseFile.caseMap(), carryOver);
    m_mapDevices = m_oMatcher.keptDevices();
    refreshRows();
}

// Reports failure to the caller in any case. The warning appears only if it was asked for and the
// page is visible, so a load in the background opens no box.
bool CSoultionUgdForm::loadCaseCsvFile(const QString &path, bool report)
{
    if (m_oCaseFile.loadCaseCsvFile(path))
        return true;
    if (report && isVisible())
        message(CMsgDlg::MsgWarning, tr("Failed to parse the solution matching table file."));
    return false;
}

// Starts the download, waits for it, loads the file and matches the devices, in that order.
// Success is judged by whether the file loads. The overlay is left showing on return, and the
// callers hide it once their own work is done.
bool CSoultionUgdForm::fetchCaseCsv(const CUgdCaseDetailInfo &detail, bool recheck, bool report)
{
    if (!m_oCaseFile.downloadCsvFile(detail, CSolutionCaseFile::packageFolder())) {
        message(CMsgDlg::MsgWarning, tr("Failed to download the solution matching table file."));
        return false;
    }
    showWaitWidget();
    m_oCaseFile.waitForDownload();
    if (!loadCaseCsvFile(m_oCaseFile.lastCaseFilePath(), report))
        return false;
    checkUpgradableDev(recheck);
    return true;
}

void CSoultionUgdForm::slotGetCaseDetails(CUgdCaseDetailInfo &info)
{
    // Both parts are needed to name a solution version to the service, so the call ends before any
    // state changes or the overlay appears.
    if (info.name.isEmpty() || info.version.isEmpty()) {
        LOG_ERROR(QStringLiteral("slotGetCaseDetails:Get error return:the solution case name[%1] or version[%2] is "
                                 "empty")
                      .arg(info.name, info.version));
        return;
    }
    // The solution asked for is noted before the query. If the query fails, the path of the cached
    // table can still be derived from these three fields.
    m_oCaseDetail.name = info.name;
    m_oCaseDetail.type = info.type;
    m_oCaseDetail.version = info.version;
    QNetworkReply *reply = m_pClient->getSolutionDetail(info);
    showWaitWidget();
    m_nReplyError = m_pClient->waitForReply(reply);
    if (m_nReplyError == 0) {
        CUgdCaseDetailInfo answered = m_pClient->caseDetail();
        // A reply that names no solution keeps the one asked for.
        if (answered.name.isEmpty() || answered.version.isEmpty()) {
            answered.name = info.name;
            answered.type = info.type;
            answered.version = info.version;
        }
        m_oCaseDetail = answered;
    }
    LOG_INFO(QStringLiteral("slotGetCaseDetails:The current solution case name[%1],type[%2] version[%3]")
                 .arg(m_oCaseDetail.name, m_oCaseDetail.type, m_oCaseDetail.version));
    // The cached table stands in for an answer that could not be read; the user learns why.
    if (m_nReplyError == CSolutionServiceClient::kUnreadableReply)
        TipInfo::instance()->showTip(
            TipInfo::TIP_WARNING,
            tr("Failed to get the solution details: %1").arg(m_pClient->failureText(m_nReplyError)));
    // A successful reply with an address leads to a download, and the path is updated only if that
    // table loads. In the other cases the path points to the local copy, and the devices are
    // matched only if the copy can be read.
    if (!m_oCaseDetail.fileUrl.isEmpty() && m_nReplyError == 0) {
        if (fetchCaseCsv(m_oCaseDetail, false))
            m_strCaseFilePath = m_oCaseFile.lastCaseFilePath();
    } else {
        m_strCaseFilePath = CSolutionCaseFile::caseFilePath(CSolutionCaseFile::packageFolder(), m_oCaseDetail);
        LOG_INFO(QStringLiteral("slotGetCaseDetails:get solution config file from local cache,file path:[%1]")
                     .arg(m_strCaseFilePath));
        if (!m_strCaseFilePath.isEmpty() && loadCaseCsvFile(m_strCaseFilePath))
            checkUpgradableDev(false);
    }
    m_pCaseDetailLbl->setText(m_oCaseDetail.description);
    // Only the description is stored here; this method does not write the name or the version to
    // the settings.
    setSetting(SolutionSettings::kDescription, m_oCaseDetail.description);
    if (m_bWizard)
        m_nPageState = STATE_WIZARD_CASE;
    setVersionLabel(m_oCaseDetail.type, m_oCaseDetail.name, m_oCaseDetail.version);
    m_pWizard->setCaseDetail(m_oCaseDetail);
    m_pWizard->setCaseTable(m_oMatcher.perModelList(), STATE_WIZARD_CASE);
    m_pUpdateCaseDlg->setCaseTable(m_oMatcher.perModelList());
    if (m_bReload)
        reapplyCaseToActiveDevs();
    hideWaitWidget();
}

// Runs once after a project change, clearing its flag first. Devices with a status from the active
// list return to the table as rows. Those the loaded table can upgrade also get their solution and
// target version, while the others return without them.
void CSoultionUgdForm::reapplyCaseToActiveDevs()
{
    m_bReload = false;
    const SolutionCaseMap &cases = m_oCaseFile.caseMap();
    for (CUIDeviceBean device : qAsConst(m_lstAllDevs)) {
        if (!isActiveStatus(device.m_lUpgradeStatus))
            continue;
        const stSolutionCaseInfo record = cases.value(device.m_strModel, stSolutionCaseInfo());
        if (m_oMatcher.checkUpgradableFromCompareVerion(device, record)) {
            device.m_oSolutionCase = record;
            setTargetVersion(device, record.m_strSolution2);
        }
        CSolutionMatcher::updateDevRow(m_mapTable, device);
    }
    updateCounters();
    refreshRows();
}

// ---- Download and upgrade dispatch --------------------------------------------------------------------

QList<CUIDeviceBean> CSoultionUgdForm::parentsOf(const QList<CUIDeviceBean> &rows) const
{
    // Asks whichever page the rows were picked on. The answer depends on m_bWizard, so the call
    // has to happen before slotWizardOperType clears it.
    return m_bWizard ? m_pWizard->getParentDevList(rows) : m_pCheckDlg->getParentDevList(rows);
}

// Entry for downloads picked on a check page. The parents are written to the table first, so the
// chosen channels have their device row. The overlay stays up until slotQueryDownloadUrl has
// handled the last address.
void CSoultionUgdForm::slotDownloadDev(QList<CUIDeviceBean> devices)
{
    const QList<CUIDeviceBean> work = withoutManaged(devices);
    if (work.isEmpty())
        return;
    showWaitWidget();
    for (const CUIDeviceBean &parent : parentsOf(work))
        CSolutionMatcher::updateDevRow(m_mapTable, parent);
    slotReDownloadDev(work);
}

void CSoultionUgdForm::slotReDownloadDev(QList<CUIDeviceBean> devices)
{
    for (CUIDeviceBean device : qAsConst(devices)) {
        // Removing the mark keeps slotUpgradeDev from using an earlier package while the new
        // download is pending.
        setSolutionDownloaded(device, false);
        if (device.m_lDevType == CSolutionMatcher::kManagedDevType) {
            device.m_lUpgradeStatus = OPERATE_NO_STATUS;
        } else {
            device.m_lUpgradeStatus = OPERATE_DOWNLOAD_WAITING;
            m_oAddressQueue.append(device);
        }
        CSolutionMatcher::updateDevRow(m_mapTable, device);
        replaceDevice(device);
    }
    // Posts at most one query here. The queued devices after it are asked for from
    // slotQueryDownloadUrl as the answers come in.
    if (m_oAddressQueue.needsQuery())
        postAddressQuery();
    refreshRows();
}

// Splits the devices by whether their package is at hand. Given three devices of which one is
// downloaded, that one leaves at once in a batch, while the other two are marked as waiting and
// queued for an address.
void CSoultionUgdForm::slotUpgradeDev(QList<CUIDeviceBean> devices)
{
    const QList<CUIDeviceBean> work = withoutManaged(devices);
    if (work.isEmpty())
        return;
    showWaitWidget();
    QList<CUIDeviceBean> ready;
    QList<CUIDeviceBean> toQuery;
    for (CUIDeviceBean device : work) {
        // Both conditions are needed: the mark says the package was fetched, and the address says
        // which one it was.
        if (isSolutionDownloaded(device) && !device.m_strPackageUrl.isEmpty()) {
            device.m_nEventType = CSolutionTracking::kSolutionUpgrade;
            setUpgradeScope(device, kUpgradeScopeDevice);
            ready.append(device);
        } else {
            toQuery.append(device);
        }
    }
    if (!ready.isEmpty()) {
        QList<CUIDeviceBean> batch = CSolutionTracking::buildUpgradeBatch(ready, m_mapTable);
        emit sigBatchUpgradeDev(batch, CSolutionTracking::kSolutionUpgrade);
        updateCounters();
    }
    // With nothing queued, no answer will come to end the wait, so the overlay is hidden here.
    // Otherwise slotQueryDownloadUrl hides it.
    if (toQuery.isEmpty()) {
        hideWaitWidget();
    } else {
        for (const CUIDeviceBean &parent : parentsOf(toQuery))
            CSolutionMatcher::updateDevRow(m_mapTable, parent);
        for (CUIDeviceBean device : qAsConst(toQuery)) {
            device.m_lUpgradeStatus = OPERATE_UPGRADE_WAITING;
            m_oAddressQueue.append(device);
            CSolutionMatcher::updateDevRow(m_mapTable, device);
            replaceDevice(device);
        }
        if (m_oAddressQueue.needsQuery())
            postAddressQuery();
    }
    refreshRows();
    m_pSyncTimer->start();
}

// Call it only when the queue reports that a query is needed. The answer carries nothing but an
// address, so the queue is what ties it back to its device.
void CSoultionUgdForm::postAddressQuery()
{
    CUIDeviceBean device = m_oAddressQueue.startQuery();
    const QString target = m_oMatcher.upgradableDevNewVersion(device, m_oCaseFile.caseMap());
    // The queued entry carries the version asked for.
    m_oAddressQueue.append(device);
    m_pClient->queryDevDownloadUrl(target, device.m_strIP, device.m_strVersion);
}

// Handles one address answer and then asks for the next. Devices gather in m_lstBatch until the
// queue is empty: with three queued, the first two answers return early and the third sends all
// three. An answer the queue cannot assign is dropped, and the query is posted again if one is
// still needed.
void CSoultionUgdForm::slotQueryDownloadUrl(QString url)
{
    CUIDeviceBean device;
    if (!m_oAddressQueue.takeAnswer(&device)) {
        if (m_oAddressQueue.needsQuery())
            postAddressQuery();
        return;
    }
    device.m_strPackageUrl = url;
    device.m_bHasNewVersion = true;
    // An empty address can also be a proper answer. Only one caused by an unreadable reply is
    // remembered for the warning at the end.
    if (url.isEmpty() && m_pClient->lastError() == CSolutionServiceClient::kUnreadableReply) {
        m_lstUnreadAddresses.append(device.m_strIP);
        m_strUnreadReason = m_pClient->failureText(CSolutionServiceClient::kUnreadableReply);
    }
    // An empty address does not overwrite the row or the kept device, though the device still goes
    // on to the batch below.
    if (!url.isEmpty()) {
        CSolutionMatcher::updateDevRow(m_mapTable, device);
        replaceDevice(device);
    }
    // The waiting status set when the device was queued decides whether it leaves as a download or
    // an upgrade. A device with another status is left out of the batch.
    if (device.m_lUpgradeStatus == OPERATE_DOWNLOAD_WAITING) {
        device.m_nEventType = CSolutionTracking::kSolutionDownload;
        setUpgradeScope(device, kUpgradeScopeDevice);
        m_lstBatch.append(device);
    } else if (device.m_lUpgradeStatus == OPERATE_UPGRADE_WAITING) {
        device.m_nEventType = CSolutionTracking::kSolutionUpgrade;
        setUpgradeScope(device, kUpgradeScopeDevice);
        m_lstBatch.append(device);
    }
    if (!m_oAddressQueue.isEmpty()) {
        if (m_oAddressQueue.needsQuery())
            postAddressQuery();
        return;
    }
    // The list is copied and emptied before sending, so work queued by a receiver of the batch
    // signal starts with an empty list and no device is sent twice.
    const QList<CUIDeviceBean> collected = m_lstBatch;
    m_lstBatch.clear();
    sendBatch(collected);
    hideWaitWidget();
    updateCounters();
    m_pSyncTimer->start();
    if (!m_lstUnreadAddresses.isEmpty()) {
        // The devices still went on (and fail without a package); the user learns why.
        const QString unread = m_lstUnreadAddresses.join(QStringLiteral(", "));
        // Cleared before the message box opens, because further answers can arrive while it is up.
        m_lstUnreadAddresses.clear();
        message(CMsgDlg::MsgWarning,
                tr("The download address of these devices could not be read: %1\n%2").arg(unread, m_strUnreadReason));
    }
}

void CSoultionUgdForm::sendBatch(const QList<CUIDeviceBean> &rows)
{
    // Downloads and upgrades queued together (a row retried during an upgrade chain) leave as two
    // batches, each with its own code: the center handles a batch by the code it is given.
    QList<CUIDeviceBean> downloads;
    QList<CUIDeviceBean> upgrades;
    // A row that is not marked as a download counts as an upgrade. Downloads are sent first, and a
    // side without rows sends no signal.
    for (const CUIDeviceBean &row : rows)
        (row.m_nEventType == CSolutionTracking::kSolutionDownload ? downloads : upgrades).append(row);
    if (!downloads.isEmpty()) {
        QList<CUIDeviceBean> batch = CSolutionTracking::buildUpgradeBatch(downloads, m_mapTable);
        emit sigBatchUpgradeDev(batch, CSolutionTracking::kSolutionDownload);
    }
    if (!upgrades.isEmpty()) {
        QList<CUIDeviceBean> batch = CSolutionTracking::buildUpgradeBatch(upgrades, m_mapTable);
        emit sigBatchUpgradeDev(batch, CSolutionTracking::kSolutionUpgrade);
    }
}

// Changes the list in place, so the dialog receives the devices with their new marks. Only a
// successful download sets the mark that slotUpgradeDev later looks for.
void CSoultionUgdForm::showDownloadResult(const QString &folder, QList<CUIDeviceBean> &devices)
{
    for (CUIDeviceBean &device : devices) {
        if (device.m_lUpgradeStatus == OPERATE_DOWNLOAD_SUCCEED)
            setSolutionDownloaded(device, true);
        CSolutionMatcher::updateDevRow(m_mapTable, device);
        replaceDevice(device);
    }
    refreshRows();
    m_pDownloadDlg->setDownloadResult(folder, devices);
    // Modal and show, not exec, block input to the page but let this call return at once. The
    // user's choice to upgrade arrives later through sigUpgrade.
    m_pDownloadDlg->setModal(true);
    m_pDownloadDlg->show();
}

// Starts the upgrade from the result dialog. The devices go straight into a batch without an
// address query, so the overlay covers only the time of the dispatch.
void CSoultionUgdForm::slotUpgradeDevFromDownload(QList<CUIDeviceBean> devices)
{
    if (devices.isEmpty())
        return;
    showWaitWidget();
    for (CUIDeviceBean &device : devices) {
        device.m_nEventType = CSolutionTracking::kSolutionUpgrade;
        setUpgradeScope(device, kUpgradeScopeDevice);
    }
    QList<CUIDeviceBean> batch = CSolutionTracking::buildUpgradeBatch(devices, m_mapTable);
    emit sigBatchUpgradeDev(batch, CSolutionTracking::kSolutionUpgrade);
    hideWaitWidget();
    updateCounters();
    m_pSyncTimer->start();
}

// The row is already in the table, so no parents are added and no overlay is shown. A row without
// a device is ignored.
void CSoultionUgdForm::slotReDownload(int row)
{
    CUIDeviceBean device;
    if (!m_pTableView->getRowDev(row, device))
        return;
    slotReDownloadDev({device});
}

void CSoultionUgdForm::slotReUpgrade(int row)
{
    CUIDeviceBean device;
    if (!m_pTableView->getRowDev(row, device))
        return;
    // Takes the full path, so a device without a downloaded package first goes through the address
    // query.
    slotUpgradeDev({device});
}
