/*
 * Hosts the solution form and the device check page in a stack, with a step bar or a back bar
 * above and one row of buttons below. setWizardPage chooses the bar and the buttons, while
 * showStep moves the step bar and the stack together, so entering the check page takes both.
 * Pressing Next just emits OPER_NEXT; the page changes when showUpgradeStep is called with the
 * devices. If some of those have channels, it emits sigUpdateDevChnList and the wait overlay stays
 * up until setDevChnMap delivers the tree.
 */
#include "solution/ugd_upgradeWizard.h"

#include "solution/ugd_solutionCase.h"
#include "solution/ugd_solutionTracking.h"
#include "solution/ugd_upgradeCheck.h"
#include "upgrade/ugd_style.h"
#include "widgets/customstep.h"
#include "widgets/customstepbtn.h"
#include "widgets/dialogtitle.h"
#include "widgets/formstyle.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/vxstylesheet.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// One row of the bottom button table; its position in the table becomes the button's id.
struct stButtonSpec
{
    const char *objectName;
    // Source text marked with QT_TR_NOOP, so translation tools find it here and tr() looks it up
    // when the button is made.
    const char *text;
    int minWidth;
    const char *styleName;
};

const char kBackIcon[] = ":/images/pre_page_btn.png";
} // namespace

CUpgradeWizard::CUpgradeWizard(QWidget *parent)
    : QWidget(parent)
{
    // Has to come first, since the rest of the constructor uses the widgets it creates.
    buildForm();
    m_pStep->setStepCount(2);
    m_pStep->setCurrentStep(0);
    const QList<CustomStepBtn *> steps = m_pStep->getStepBtns();
    // Guards the at(0) and at(1) calls below, which need both entries to exist.
    if (steps.size() == 2) {
        steps.at(0)->setStepText(tr("Select Mode & Solution"));
        steps.at(0)->setStepImages(QStringLiteral(":/images/wizard_step_1_active.png"),
                                   QStringLiteral(":/images/wizard_step_1_active.png"),
                                   QStringLiteral(":/images/wizard_step_complete.png"));
        steps.at(1)->setStepText(tr("Device Upgrade"));
        steps.at(1)->setStepImages(QStringLiteral(":/images/wizard_step_2_normal.png"),
                                   QStringLiteral(":/images/wizard_step_2_active.png"),
                                   QStringLiteral(":/images/wizard_step_complete.png"));
        m_pStep->setCurrentStep(0);
    }
    connect(m_pStep, &CustomStep::sigBtnClicked, this, &CUpgradeWizard::slotStepClicked);
    setWizardPage(MODE_CASE);

    m_pBackToMainBtn->setIcon(QIcon(QLatin1String(kBackIcon)));
    m_pBackToMainBtn->setIconSize(QSize(24, 24));
    m_pBackToMainBtn->setImages(QLatin1String(kBackIcon), QLatin1String(kBackIcon));
    m_pBackToMainBtn->setToolTip(m_pBackToMainBtn->text());

    connect(m_pButtons, &QButtonGroup::idClicked, this, &CUpgradeWizard::slotBtnClicked);
    connect(m_pCasePage, &CUpgradeCase::sigGetCaseDetails, this, &CUpgradeWizard::sigGetCaseDetails);
    connect(m_pCasePage, &CUpgradeCase::sigUgdModeChanged, this, &CUpgradeWizard::sigUgdModeChanged);
    // The check page is a dialog by type; inside the stack it must not show a title bar of its
    // own.
    m_pCheckPage->titleBar()->hide();
    // Embedded, the page follows the wizard's size; its dialog form keeps its own minimum.
    m_pCheckPage->setMinimumSize(0, 0);
}

CUpgradeWizard::~CUpgradeWizard() = default;

void CUpgradeWizard::buildForm()
{
    setObjectName(QStringLiteral("CUpgradeWizard"));
    setStyleSheet(vxFormStyleSheet() + namedStyleSheet(QStringLiteral("upgradeWizard")));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_pStepFrm = new QFrame(this);
    m_pStepFrm->setObjectName(QStringLiteral("oStepFrm"));
    m_pStepFrm->setFrameShape(QFrame::NoFrame);
    auto *stepLayout = new QHBoxLayout(m_pStepFrm);
    stepLayout->setContentsMargins(0, 8, 0, 8);
    m_pStep = new CustomStep(m_pStepFrm);
    m_pStep->setObjectName(QStringLiteral("stepwidget"));
    stepLayout->addWidget(m_pStep);
    layout->addWidget(m_pStepFrm);

    m_pBackFrm = new QFrame(this);
    m_pBackFrm->setObjectName(QStringLiteral("oBackFrm"));
    m_pBackFrm->setFrameShape(QFrame::NoFrame);
    auto *backLayout = new QHBoxLayout(m_pBackFrm);
    backLayout->setSpacing(0);
    backLayout->setContentsMargins(5, 4, 0, 4);
    m_pBackToMainBtn = new CHoverImgBtn(m_pBackFrm);
    m_pBackToMainBtn->setObjectName(QStringLiteral("oBackToMainBtn"));
    m_pBackToMainBtn->setText(tr("Back"));
    m_pBackToMainBtn->setFixedHeight(30);
    m_pBackToMainBtn->setCursor(Qt::PointingHandCursor);
    backLayout->addWidget(m_pBackToMainBtn);
    backLayout->addStretch();
    layout->addWidget(m_pBackFrm);

    m_pStack = new QStackedWidget(this);
    m_pStack->setObjectName(QStringLiteral("stackedWidget"));
    m_pCasePage = new CUpgradeCase;
    m_pCasePage->setObjectName(QStringLiteral("oSolutionCaseWgt"));
    m_pCheckPage = new CUpgradeCheck;
    m_pCheckPage->setObjectName(QStringLiteral("oUgdCheckWgt"));
    // The order matters: the form becomes index 0 and the check page index 1, the same numbers as
    // the steps, which lets showStep use one index for both. Adding the pages also gives them
    // their parent, as they were created without one.
    m_pStack->addWidget(m_pCasePage);
    m_pStack->addWidget(m_pCheckPage);
    layout->addWidget(m_pStack, 1);

    m_pBottomFrm = new QFrame(this);
    m_pBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
    m_pBottomFrm->setFrameShape(QFrame::NoFrame);
    auto *bottom = new QHBoxLayout(m_pBottomFrm);
    bottom->setSpacing(10);
    bottom->setContentsMargins(10, 10, 10, 10);
    bottom->addStretch();
    m_pButtons = new QButtonGroup(this);
    // Row order fixes the ids 0 to 6 that slotBtnClicked and setWizardPage use, so a row inserted
    // in the middle would shift the meaning of those after it. The double ampersand draws as one;
    // a single one would mark a shortcut key.
    const stButtonSpec specs[] = {
        {"oCancelBtn", QT_TR_NOOP("Cancel"), 100, "oCancelBtn"},
        {"oCaseSaveBtn", QT_TR_NOOP("Save"), 100, "oCaseSaveBtn"},
        {"oSaveAndUgdBtn", QT_TR_NOOP("Save && Check for Upgrades"), 155, "oSaveBtn"},
        {"oBackToCaseBtn", QT_TR_NOOP("Back"), 100, "oCancelBtn"},
        {"oDownloadBtn", QT_TR_NOOP("Download Upgrade"), 110, "oCaseSaveBtn"},
        {"oUpgradeBtn", QT_TR_NOOP("Download and Upgrade"), 130, "oSaveBtn"},
        {"oNextBtn", QT_TR_NOOP("Next"), 100, "oSaveBtn"},
    };
    int id = 0;
    for (const stButtonSpec &spec : specs) {
        auto *btn = new QPushButton(tr(spec.text), m_pBottomFrm);
        // The style name replaces the form's name so that the sheet draws the button as its kind.
        btn->setObjectName(QLatin1String(spec.styleName));
        btn->setProperty("formName", QLatin1String(spec.objectName));
        btn->setMinimumWidth(spec.minWidth);
        btn->setFixedHeight(30);
        btn->setCursor(Qt::PointingHandCursor);
        m_pButtons->addButton(btn, id++);
        bottom->addWidget(btn);
    }
    // After the loop id is 7, so the back arrow shares slotBtnClicked with the bottom buttons. It
    // is outside the range showButtons handles, and its visibility follows m_pBackFrm.
    m_pButtons->addButton(m_pBackToMainBtn, id);
    bottom->addStretch();
    layout->addWidget(m_pBottomFrm);
}

// Gives null for an id the group does not know.
QPushButton *CUpgradeWizard::button(int id) const
{
    return qobject_cast<QPushButton *>(m_pButtons->button(id));
}

void CUpgradeWizard::setWizardPage(int mode)
{
    // Runs through all seven bottom buttons, so those not listed are hidden: {3, 4, 5} leaves
    // Back, Download Upgrade and Download and Upgrade.
    const auto showButtons = [this](std::initializer_list<int> shown) {
        for (int id = 0; id < 7; ++id)
            button(id)->setVisible(std::find(shown.begin(), shown.end(), id) != shown.end());
    };
    switch (mode) {
    case MODE_CASE:
        m_pStepFrm->show();
        m_pBackFrm->hide();
        m_pStack->setCurrentIndex(0);
        showButtons({6});
        m_pStep->setCurrentStep(0);
        break;
    // Leaves the stack alone, so the caller has to bring up page 1 with showStep, as
    // showUpgradeStep does.
    case MODE_CHECK:
        m_pStepFrm->show();
        m_pBackFrm->hide();
        showButtons({3, 4, 5});
        m_pStep->setCurrentStep(1);
        break;
    case MODE_CHANGE:
        m_pStepFrm->hide();
        m_pBackFrm->show();
        m_pStack->setCurrentIndex(0);
        showButtons({0, 1, 2});
        // Taken on entry, so that Cancel or the back arrow can undo the edits through
        // restoreCaseInfo.
        m_pCasePage->backupCaseInfo();
        break;
    default:
        break;
    }
}

void CUpgradeWizard::showStep(int index)
{
    m_pStep->setCurrentStep(index);
    m_pStack->setCurrentIndex(index);
}

void CUpgradeWizard::next()
{
    // The check step lists the devices of a solution: without one chosen it has nothing to show.
    if (!m_pCasePage->hasSolution()) {
        CMsgDlg box(tr("Message"), tr("Please select a solution and its version."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    // The wizard stays on the form here; the receiver is expected to come back through
    // showUpgradeStep.
    emit sigWizardOperType(OPER_NEXT);
}

void CUpgradeWizard::slotStepClicked(int index)
{
    // Clicking the second step is treated like Next, so it cannot get past the check for a chosen
    // solution.
    if (index == 1) {
        next();
    } else if (index == 0) {
        showStep(0);
        setWizardPage(MODE_CASE);
    }
}

void CUpgradeWizard::confirmTicked(const QString &question, int code)
{
    // The signal carries just the operation code, so the ticked devices are kept in a member. They
    // are stored before the question and stay there even if the user declines.
    m_lstDevices = m_pCheckPage->getCheckedDevList();
    if (m_lstDevices.isEmpty()) {
        CMsgDlg box(tr("Message"), tr("Please select devices."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    CMsgDlg box(tr("Message"), question, CMsgDlg::MsgQuery, this);
    if (box.exec() != 1)
        return;
    // Saved before the signal goes out, so a receiver acts after the form's choice has been
    // stored; the two save buttons keep the same order.
    m_pCasePage->saveCaseInfo();
    emit sigWizardOperType(code);
}

void CUpgradeWizard::slotBtnClicked(int id)
{
    switch (id) {
    // Cancel and the back arrow do the same: the form is restored first, then the cancel is
    // reported.
    case 0:
    case 7:
        m_pCasePage->restoreCaseInfo();
        emit sigWizardOperType(OPER_CANCEL);
        break;
    case 1:
        m_pCasePage->saveCaseInfo();
        emit sigWizardOperType(OPER_SAVE);
        break;
    case 2:
        m_pCasePage->saveCaseInfo();
        emit sigWizardOperType(OPER_SAVE_CHECK);
        break;
    case 3:
        showStep(0);
        setWizardPage(MODE_CASE);
        emit sigWizardOperType(OPER_BACK_TO_CASE);
        break;
    case 4:
        confirmTicked(tr("The download may take some time. Do not disconnect network."), OPER_DOWNLOAD);
        break;
    case 5:
        confirmTicked(tr("The upgrade may take some time. Do not disconnect network."), OPER_DOWNLOAD_UPGRADE);
        break;
    case 6:
        next();
        break;
    default:
        break;
    }
}

void CUpgradeWizard::showUpgradeStep(const QList<CUIDeviceBean> &devices)
{
    // Empties the page first, which also drops old ticks and the search text, so rows of an
    // earlier run do not linger behind the wait overlay.
    m_pCheckPage->setDevChnMap(SolutionDevTree());
    QList<CUIDeviceBean> channelRequest;
    for (const CUIDeviceBean &device : devices) {
        if (!CSolutionTracking::hasChildList(device))
            continue;
        // The request entry is a copy, so setting the event type leaves the caller's device as it
        // was.
        CUIDeviceBean copy = device;
        copy.m_nEventType = CSolutionTracking::kChannelList;
        channelRequest.append(copy);
    }
    // With no channels to fetch, the devices are shown at once. If one of three has channels, the
    // request holds that one and none of the three is listed yet; since setDevChnMap replaces the
    // whole map, the tree it brings must include the other two.
    if (channelRequest.isEmpty()) {
        m_pCheckPage->setDevList(devices);
    } else {
        // The overlay goes up before the signal: a receiver that answers directly calls
        // setDevChnMap, and with it hideWait, inside the emit, and showing it afterwards would
        // leave it standing.
        m_pCheckPage->showWait();
        emit sigUpdateDevChnList(channelRequest);
    }
    showStep(1);
    setWizardPage(MODE_CHECK);
}

void CUpgradeWizard::setDevChnMap(const SolutionDevTree &map)
{
    // Rows go in before the overlay is lifted, so the user does not see the empty table.
    m_pCheckPage->setDevChnMap(map);
    m_pCheckPage->hideWait();
}

QList<CUIDeviceBean> CUpgradeWizard::getParentDevList(const QList<CUIDeviceBean> &rows) const
{
    return m_pCheckPage->getParentDevList(rows);
}

void CUpgradeWizard::setCaseTable(const QList<CUIDeviceBean> &rows, int pageState)
{
    // Rows for any page state other than 0 are ignored and the form keeps its present table.
    if (pageState == 0)
        m_pCasePage->setCaseTable(rows);
}

void CUpgradeWizard::updateSolutionList(const QList<stSolutionProfile> &profiles)
{
    m_pCasePage->updateSolutionList(profiles);
}

void CUpgradeWizard::setCaseDetail(const CUgdCaseDetailInfo &info)
{
    m_pCasePage->setCaseDetail(info);
}

void CUpgradeWizard::setProjectName(const QString &name)
{
    m_pCasePage->setProjectName(name);
}

void CUpgradeWizard::RecoverCaseInfo(const CUgdCaseDetailInfo &info)
{
    m_pCasePage->RecoverCaseInfo(info);
}

void CUpgradeWizard::updateUgdMode(int mode)
{
    m_pCasePage->updateUgdMode(mode);
}

// Locks the form, the bottom buttons and the step bar together; the back bar and the check page
// keep their own state.
void CUpgradeWizard::setWizardEnabled(bool enabled)
{
    m_pCasePage->setEnabled(enabled);
    m_pBottomFrm->setEnabled(enabled);
    m_pStepFrm->setEnabled(enabled);
}
