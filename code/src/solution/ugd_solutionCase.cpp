#include "solution/ugd_solutionCase.h"

#include "common/ugd_protocol.h"
#include "common/vx_logThread.h"
#include "solution/ugd_solutionSettings.h"
#include "solution/ugd_upgradeCaseTableModel.h"
#include "solution/ugd_upgradeCaseTableView.h"
#include "upgrade/ugd_style.h"
#include "widgets/custombasecombobox.h"
#include "widgets/msgdlg.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int kLowestColumn = CUpgradeCaseTableModel::COL_LOWEST;
const char kInnerUrl[] = "InnerUrl";

QLabel *hintBar(QWidget *parent)
{
    auto *bar = new QLabel(parent);
    bar->setObjectName(QStringLiteral("labHint"));
    bar->setFixedSize(4, 18);
    return bar;
}

QLabel *star(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("*"), parent);
    label->setObjectName(QStringLiteral("StarLabel"));
    return label;
}

QLabel *helpTip(QWidget *parent, const QString &tip)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("oHelpTipLbl"));
    label->setFixedSize(24, 24);
    label->setPixmap(QPixmap(QStringLiteral(":/images/title_help.png")));
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(tip);
    return label;
}

// Finds a text among a box's entries exactly and case-sensitively.
int findExact(QComboBox *box, const QString &text)
{
    return box->findData(text, Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Opens a version-notes address; only an http or https address is followed.
void openNotes(const QString &address)
{
    const QUrl url = CUgdProtocol::packageUrl(address);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}
} // namespace

CUpgradeCase::CUpgradeCase(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    CUpgradeCaseTableModel::registerModelTypes();
    m_pModel = static_cast<CUpgradeCaseTableModel *>(CTableModelFactory::instance()->createTableModel(
        CTableModelFactory::TYPE_UPGRADE_CASE, m_pTableView, &m_lstCaseRows));
    m_pModel->setParent(this);
    m_pTableView->setModel(m_pModel);
    m_pDelegate = new CVXNoFocusDelegate(m_pTableView, CVXNoFocusDelegate::KIND_SOLUTION_CASE, this);
    m_pDelegate->setCustomDraw(true);
    m_pTableView->setItemDelegate(m_pDelegate);
    m_pTableView->setSortingEnabled(true);
    m_pTableView->setSortColumn(CUpgradeCaseTableModel::COL_MODEL);
    m_pTableView->setColumnHidden(CUpgradeCaseTableModel::COL_CHECK, true);
    m_pTableView->verticalHeader()->setDefaultSectionSize(48);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CUpgradeCase::mouseEnterEncView);
    connect(m_pTableView->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &CUpgradeCase::onEncTableViewHeaderClicked);

    // The project is not known yet: the group read is that of an empty project name.
    if (!setting(SolutionSettings::kCaseVersion).toString().isEmpty()) {
        const bool smart = setting(SolutionSettings::kSmartMode, false).toBool();
        (smart ? m_pSmartRad : m_pFullRad)->setChecked(true);
        setLowestColumnShown(smart);
    } else {
        setSetting(SolutionSettings::kSmartMode, true);
        m_pSmartRad->setChecked(true);
    }
    connect(m_pCaseCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CUpgradeCase::slotCaseChanged);
    connect(m_pVersionCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CUpgradeCase::slotCaseVerChanged);
    connect(m_pSmartRad, &QRadioButton::toggled, this, &CUpgradeCase::slotSmartModeToggled);
    connect(m_pFullRad, &QRadioButton::toggled, this, &CUpgradeCase::slotFullModeTooggled);
    connect(m_pCaseDetailTipBtn, &QPushButton::clicked, this, &CUpgradeCase::slotCaseDesBtnClicked);
    m_pCaseDetailFrm->hide();
}

CUpgradeCase::~CUpgradeCase() = default;

void CUpgradeCase::buildForm()
{
    setObjectName(QStringLiteral("CUpgradeCase"));
    setStyleSheet(upgradeDialogStyleSheet() + namedStyleSheet(QStringLiteral("solutionCaseDialog")));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 0, 10, 10);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(hintBar(this));
    auto *oTitle1 = new QLabel(tr("Select Mode & Solution"), this);
    oTitle1->setObjectName(QStringLiteral("oTitle1"));
    oTitle1->setFixedHeight(32);
    oTitle1->setStyleSheet(namedStyleSheet(QStringLiteral("solutionCaseTitleStyle")));
    title->addWidget(oTitle1);
    auto *note = new QLabel(tr("Note: Please choose an upgrade mode and solution to upgrade your devices."), this);
    note->setObjectName(QStringLiteral("InstructionLbl"));
    title->addWidget(note);
    title->addStretch();
    layout->addLayout(title);

    auto *mode = new QHBoxLayout;
    mode->setSpacing(6);
    mode->addWidget(star(this));
    auto *modeLbl = new QLabel(tr("Select Upgrade Mode"), this);
    modeLbl->setMinimumSize(150, 32);
    mode->addWidget(modeLbl);
    m_pSmartRad = new QRadioButton(tr("Smart Upgrade"), this);
    m_pSmartRad->setObjectName(QStringLiteral("oSmartModeRad"));
    m_pSmartRad->setChecked(true);
    mode->addWidget(m_pSmartRad);
    mode->addWidget(helpTip(this, tr("Upgrades the device to the highest solution version if the current device "
                                     "version is lower than the lowest solution version.")));
    mode->addSpacing(150);
    m_pFullRad = new QRadioButton(tr("Full Upgrade"), this);
    m_pFullRad->setObjectName(QStringLiteral("oFullModeRad"));
    mode->addWidget(m_pFullRad);
    mode->addWidget(helpTip(this, tr("Upgrades the device to the highest solution version if the current device "
                                     "version is lower than the highest solution version.")));
    mode->addStretch();
    layout->addLayout(mode);

    auto *choice = new QHBoxLayout;
    choice->setSpacing(6);
    choice->addWidget(star(this));
    auto *caseLbl = new QLabel(tr("Select Solution"), this);
    caseLbl->setMinimumSize(150, 32);
    choice->addWidget(caseLbl);
    m_pCaseCbx = new CustomBaseComboBox(this);
    m_pCaseCbx->setObjectName(QStringLiteral("oChoseCaseCbx"));
    m_pCaseCbx->setMinimumWidth(200);
    m_pCaseCbx->setFixedHeight(32);
    choice->addWidget(m_pCaseCbx);
    choice->addSpacing(60);
    choice->addWidget(star(this));
    choice->addWidget(new QLabel(tr("Select Solution Version"), this));
    m_pVersionCbx = new CustomBaseComboBox(this);
    m_pVersionCbx->setObjectName(QStringLiteral("oChoseVersionCbx"));
    m_pVersionCbx->setMinimumWidth(200);
    m_pVersionCbx->setFixedHeight(32);
    choice->addWidget(m_pVersionCbx);
    choice->addStretch();
    layout->addLayout(choice);

    auto *info = new QFrame(this);
    info->setObjectName(QStringLiteral("oCaseInfoFrm"));
    info->setFixedHeight(80);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(8, 4, 8, 4);
    m_pCaseInfoTipLbl = new QTextEdit(info);
    m_pCaseInfoTipLbl->setObjectName(QStringLiteral("oCaseInfoTipLbl"));
    m_pCaseInfoTipLbl->setFrameShape(QFrame::NoFrame);
    m_pCaseInfoTipLbl->setReadOnly(true);
    m_pCaseInfoTipLbl->setTextInteractionFlags(Qt::NoTextInteraction);
    m_pCaseInfoTipLbl->setStyleSheet(namedStyleSheet(QStringLiteral("solutionCaseDescStyle")));
    infoLayout->addWidget(m_pCaseInfoTipLbl);
    layout->addWidget(info);

    auto *tableTitle = new QHBoxLayout;
    tableTitle->setSpacing(8);
    tableTitle->addWidget(hintBar(this));
    auto *oTitle2 = new QLabel(tr("Solution Matching Table"), this);
    oTitle2->setObjectName(QStringLiteral("oTitle1_2"));
    oTitle2->setFixedHeight(32);
    oTitle2->setStyleSheet(namedStyleSheet(QStringLiteral("solutionCaseTitleStyle")));
    tableTitle->addWidget(oTitle2);
    auto *tableNote = new QLabel(tr("Note: Only manageable device types are displayed in this table."), this);
    tableNote->setObjectName(QStringLiteral("InstructionLbl"));
    tableTitle->addWidget(tableNote);
    tableTitle->addStretch();
    layout->addLayout(tableTitle);

    m_pCaseDetailFrm = new QFrame(this);
    m_pCaseDetailFrm->setObjectName(QStringLiteral("oCaseDetailFrm"));
    auto *detail = new QVBoxLayout(m_pCaseDetailFrm);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    auto *caseTitle = new QFrame(m_pCaseDetailFrm);
    caseTitle->setObjectName(QStringLiteral("oCaseTitleFrm"));
    caseTitle->setMinimumHeight(48);
    auto *caseTitleLayout = new QHBoxLayout(caseTitle);
    caseTitleLayout->setContentsMargins(0, 0, 0, 0);
    m_pCaseDetailsLbl = new QLabel(caseTitle);
    m_pCaseDetailsLbl->setObjectName(QStringLiteral("oCaseDetailsLbl"));
    m_pCaseDetailsLbl->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QLabel{color:@inkStrong@;font-size:16px;font-weight:500;}")));
    caseTitleLayout->addWidget(m_pCaseDetailsLbl);
    m_pCaseDetailVerLbl = new QLabel(caseTitle);
    m_pCaseDetailVerLbl->setObjectName(QStringLiteral("oCaseDetailVerLbl"));
    m_pCaseDetailVerLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QLabel{color:@versionBlue@;}")));
    caseTitleLayout->addWidget(m_pCaseDetailVerLbl);
    caseTitleLayout->addStretch();
    m_pCaseDetailTipBtn = new QPushButton(tr("View Version Details"), caseTitle);
    m_pCaseDetailTipBtn->setObjectName(QStringLiteral("BasicBtn"));
    m_pCaseDetailTipBtn->setCursor(Qt::PointingHandCursor);
    caseTitleLayout->addWidget(m_pCaseDetailTipBtn);
    detail->addWidget(caseTitle);
    m_pTableView = new CUpgradeCaseTableView(m_pCaseDetailFrm);
    m_pTableView->setObjectName(QStringLiteral("tableView"));
    m_pTableView->setFrameShape(QFrame::NoFrame);
    detail->addWidget(m_pTableView);
    layout->addWidget(m_pCaseDetailFrm, 1);

    m_pBlankFrm = new QFrame(this);
    m_pBlankFrm->setObjectName(QStringLiteral("oBlankFrm"));
    auto *blank = new QVBoxLayout(m_pBlankFrm);
    blank->addStretch();
    m_pBlankLbl = new QLabel(m_pBlankFrm);
    m_pBlankLbl->setObjectName(QStringLiteral("oBlankLbl"));
    m_pBlankLbl->setMaximumSize(132, 88);
    m_pBlankLbl->setScaledContents(true);
    m_pBlankLbl->setPixmap(QPixmap(QStringLiteral(":/images/ugd_empty_solution.png")));
    blank->addWidget(m_pBlankLbl, 0, Qt::AlignHCenter);
    auto *blankText = new QLabel(tr("Select a solution to view the corresponding table."), m_pBlankFrm);
    blankText->setObjectName(QStringLiteral("oBlankTextLbl"));
    blankText->setAlignment(Qt::AlignCenter);
    blank->addWidget(blankText);
    blank->addStretch();
    layout->addWidget(m_pBlankFrm, 1);
}

void CUpgradeCase::resizeEvent(QResizeEvent *event)
{
    adjustColumnWidth();
    QWidget::resizeEvent(event);
}

QVariant CUpgradeCase::setting(const QString &key, const QVariant &fallback) const
{
    return SolutionSettings::value(m_strProjectName, key, fallback);
}

void CUpgradeCase::setSetting(const QString &key, const QVariant &value)
{
    SolutionSettings::setValue(m_strProjectName, key, value);
}

bool CUpgradeCase::hasSolution() const
{
    return !m_pCaseCbx->currentText().isEmpty() && !m_pVersionCbx->currentText().isEmpty();
}

void CUpgradeCase::setProjectName(const QString &name)
{
    m_strProjectName = name;
}

void CUpgradeCase::setLowestColumnShown(bool shown)
{
    m_pTableView->setColumnHidden(kLowestColumn, !shown);
}

void CUpgradeCase::updateSolutionList(const QList<stSolutionProfile> &profiles)
{
    m_lstProfiles = profiles;
    {
        const QSignalBlocker caseBlock(m_pCaseCbx);
        const QSignalBlocker versionBlock(m_pVersionCbx);
        m_pCaseCbx->clear();
        m_pVersionCbx->clear();
        for (const stSolutionProfile &profile : profiles)
            m_pCaseCbx->addItem(solutionCaseName(profile.type, profile.name), profile.type);
        const QString stored = setting(SolutionSettings::kCaseName).toString();
        if (stored.isEmpty()) {
            m_pCaseCbx->setCurrentIndex(-1);
            return;
        }
        const int index = findExact(m_pCaseCbx, stored);
        if (index < 0) {
            LOG_ERROR(QStringLiteral("updateSolutionList:cannot find case name[%1]").arg(stored));
            return;
        }
        m_pCaseCbx->setCurrentIndex(index);
    }
    slotCaseChanged();
}

void CUpgradeCase::fillVersions()
{
    m_pVersionCbx->clear();
    const QString current = m_pCaseCbx->currentText();
    for (const stSolutionProfile &profile : qAsConst(m_lstProfiles)) {
        if (solutionCaseName(profile.type, profile.name) != current)
            continue;
        m_oSelectedCase = profile;
        for (const QString &version : profile.versionList)
            m_pVersionCbx->addItem(version, profile.name);
        break;
    }
}

void CUpgradeCase::slotCaseChanged()
{
    if (m_pCaseCbx->currentIndex() < 0)
        return;
    bool request = false;
    {
        const QSignalBlocker block(m_pVersionCbx);
        fillVersions();
        const QString stored = setting(SolutionSettings::kCaseVersion).toString();
        if (!stored.isEmpty()) {
            const int index = findExact(m_pVersionCbx, stored);
            if (index < 0) {
                LOG_ERROR(QStringLiteral("slotCaseChanged::cannot find the case version:[%1] case name[%2]")
                              .arg(stored, m_pCaseCbx->currentText()));
            } else {
                m_pVersionCbx->setCurrentIndex(index);
                request = true;
            }
        } else if (!m_oSelectedCase.versionList.isEmpty()) {
            m_pVersionCbx->setCurrentIndex(m_pVersionCbx->count() - 1);
            request = true;
        }
    }
    if (request)
        slotCaseVerChanged();
}

void CUpgradeCase::slotCaseVerChanged()
{
    m_pBlankFrm->hide();
    m_pCaseDetailFrm->show();
    CUgdCaseDetailInfo info;
    info.name = m_pVersionCbx->currentData().toString();
    info.version = m_pVersionCbx->currentText();
    info.type = m_pCaseCbx->currentData().toString();
    emit sigGetCaseDetails(info);
}

void CUpgradeCase::setCaseDetail(const CUgdCaseDetailInfo &info)
{
    m_pCaseInfoTipLbl->setText(info.description);
    m_pCaseDetailsLbl->setText(solutionCaseName(info.type, info.name));
    m_pCaseDetailVerLbl->setText(info.version);
    m_pCaseDetailTipBtn->setProperty(kInnerUrl, info.diffDescriptionFileUrl);
}

void CUpgradeCase::setCaseTable(const QList<CUIDeviceBean> &rows)
{
    m_lstCaseRows = rows;
    m_pModel->clearSelectRows();
}

void CUpgradeCase::slotCaseDesBtnClicked()
{
    const QString address = m_pCaseDetailTipBtn->property(kInnerUrl).toString();
    if (address.isEmpty()) {
        LOG_INFO(QStringLiteral("slotCaseDesBtnClicked get case description url is empty"));
        return;
    }
    openNotes(address);
    LOG_INFO(QStringLiteral("slotCaseDesBtnClicked get case description url: %1").arg(address));
}

bool CUpgradeCase::confirmMode(bool smart)
{
    const QString text =
        smart ? tr("After switching to smart upgrade mode, devices lower than the lowest solution version will be "
                   "upgraded to the highest solution version. Continue?")
              : tr("After switching to full upgrade mode, devices lower than the highest solution version will be "
                   "upgraded to the highest solution version. Continue?");
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgQuery, this);
    return box.exec() == 1;
}

void CUpgradeCase::slotSmartModeToggled(bool checked)
{
    if (!checked)
        return;
    if (!confirmMode(true)) {
        const QSignalBlocker block(m_pFullRad);
        m_pFullRad->setChecked(true);
        return;
    }
    setLowestColumnShown(true);
    setSetting(SolutionSettings::kSmartMode, true);
    adjustColumnWidth();
    emit sigUgdModeChanged();
}

void CUpgradeCase::slotFullModeTooggled(bool checked)
{
    if (!checked)
        return;
    if (!confirmMode(false)) {
        const QSignalBlocker block(m_pSmartRad);
        m_pSmartRad->setChecked(true);
        return;
    }
    setLowestColumnShown(false);
    setSetting(SolutionSettings::kSmartMode, false);
    adjustColumnWidth();
    emit sigUgdModeChanged();
}

void CUpgradeCase::updateUgdMode(int mode)
{
    {
        const QSignalBlocker smartBlock(m_pSmartRad);
        const QSignalBlocker fullBlock(m_pFullRad);
        if (mode == 1) {
            m_pFullRad->setChecked(true);
            setLowestColumnShown(false);
        } else if (mode == 0) {
            m_pSmartRad->setChecked(true);
            setLowestColumnShown(true);
        }
    }
    adjustColumnWidth();
    LOG_INFO(QStringLiteral("updateUgdMode::change upgrade mode is [%1]").arg(mode));
    emit sigUgdModeChanged();
}

void CUpgradeCase::refreshUgdMode()
{
    const QSignalBlocker smartBlock(m_pSmartRad);
    const QSignalBlocker fullBlock(m_pFullRad);
    if (!setting(SolutionSettings::kCaseVersion).toString().isEmpty()) {
        const bool smart = setting(SolutionSettings::kSmartMode, false).toBool();
        (smart ? m_pSmartRad : m_pFullRad)->setChecked(true);
    } else {
        LOG_ERROR(QStringLiteral("refreshUgdMode:cannot find ugd mode current pro name[%1]").arg(m_strProjectName));
    }
}

void CUpgradeCase::saveCaseInfo()
{
    setSetting(SolutionSettings::kSmartMode, m_pSmartRad->isChecked());
    setSetting(SolutionSettings::kCaseName, m_pCaseCbx->currentText());
    setSetting(SolutionSettings::kCaseVersion, m_pVersionCbx->currentText());
}

void CUpgradeCase::backupCaseInfo()
{
    refreshUgdMode();
    m_oBackup.name = m_pCaseCbx->currentText();
    m_oBackup.version = m_pVersionCbx->currentText();
    m_bBackupSmart = m_pSmartRad->isChecked();
}

void CUpgradeCase::restoreCaseInfo()
{
    const bool sameCase = m_pCaseCbx->currentText() == m_oBackup.name;
    const bool sameVersion = m_pVersionCbx->currentText() == m_oBackup.version;
    const bool sameMode = m_pSmartRad->isChecked() == m_bBackupSmart;
    if (sameCase && sameVersion && sameMode)
        return;
    if (!sameMode) {
        {
            const QSignalBlocker smartBlock(m_pSmartRad);
            const QSignalBlocker fullBlock(m_pFullRad);
            (m_bBackupSmart ? m_pSmartRad : m_pFullRad)->setChecked(true);
        }
        setSetting(SolutionSettings::kSmartMode, m_bBackupSmart);
    }
    if (sameCase && sameVersion) {
        slotCaseVerChanged();
        return;
    }
    m_pCaseCbx->setCurrentText(m_oBackup.name);
    m_pVersionCbx->setCurrentText(m_oBackup.version);
}

void CUpgradeCase::RecoverCaseInfo(const CUgdCaseDetailInfo &info)
{
    {
        const QSignalBlocker caseBlock(m_pCaseCbx);
        const QSignalBlocker versionBlock(m_pVersionCbx);
        const QString name = solutionCaseName(info.type, info.name);
        const int index = findExact(m_pCaseCbx, name);
        if (index < 0)
            LOG_ERROR(QStringLiteral("RecoverCaseInfo:cannot find case name[%1]").arg(name));
        else
            m_pCaseCbx->setCurrentIndex(index);
        fillVersions();
        if (!info.version.isEmpty()) {
            const int version = findExact(m_pVersionCbx, info.version);
            if (version < 0)
                LOG_ERROR(QStringLiteral("RecoverCaseInfo::cannot find the case version:[%1] case name[%2]")
                              .arg(info.version, name));
            else
                m_pVersionCbx->setCurrentIndex(version);
        } else {
            LOG_ERROR(QStringLiteral("RecoverCaseInfo::case version is empty. case name[%1]").arg(name));
        }
    }
    if (info.name.isEmpty() && info.type.isEmpty()) {
        const QSignalBlocker block(m_pSmartRad);
        m_pSmartRad->setChecked(true);
        setSetting(SolutionSettings::kSmartMode, true);
    }
}

void CUpgradeCase::adjustColumnWidth()
{
    const int w = width();
    QHeaderView *header = m_pTableView->horizontalHeader();
    if (m_pFullRad->isChecked()) {
        header->resizeSection(CUpgradeCaseTableModel::COL_MODEL, int(w * 0.3));
        header->resizeSection(CUpgradeCaseTableModel::COL_COUNT_UPGRADABLE, int(w * 0.3));
    } else {
        for (int column : {1, 2, 3})
            header->resizeSection(column, int(w * 0.25));
    }
}

void CUpgradeCase::mouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

void CUpgradeCase::onEncTableViewHeaderClicked(int column)
{
    if (column == 0)
        m_pModel->selectAllRows();
}
