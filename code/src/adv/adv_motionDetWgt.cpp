/*
 * Moves the channel's motion records between the caller and the tab widgets of a page built in
 * four steps. initMotionCfg copies the records in, sets up the header for the channel type and
 * opens the area tab. Each tab slot hands its tab the matching record on the first showing after
 * that, tracked by the three filled flags. Area edits come back through slotGetUIAreaPara as they
 * happen, while getMotionCfg collects the header, plan and link values when asked. The build steps
 * have to be complete before initMotionCfg, which uses the area widget straight away.
 */
#include "adv/adv_motionDetWgt.h"

#include "adv/adv_motionAreaWgt.h"
#include "adv/adv_motionLinkWgt.h"
#include "adv/adv_motionPlanWgt.h"
#include "adv/adv_pageRegistry.h"
#include "device/dev_deviceTypes.h"
#include "widgets/vxgroupbox.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Limits in seconds for the header's two time fields; initMotionCfg applies them when the channel
// is not a recorder's.
constexpr int kSuppressMin = 5;
constexpr int kSuppressMax = 3600;
constexpr int kClearMin = 1;
constexpr int kClearMax = 600;

} // namespace

// Working copies that outlive a tab switch: tabs are filled from here, and getMotionCfg answers
// from here even for a tab that was not opened.
struct CAdvMotionDetWgt::Records
{
    CDevMotionType type;
    CDevMotionAreas areas;
    // The header's On/Off buttons set the enabled field for recorder channels; the rest comes from
    // the area tab.
    CDevMotionGrid grid;
    CDevMotionInterval interval;
    CDevArmingPlan plan;
    CDevMotionLink link;
};

void CAdvMotionDetWgt::registerPage()
{
    CAdvPageRegistry::instance()->registerPage<CAdvMotionDetWgt>();
}

// Records exist before the first step runs. The tab pointers stay null until their own steps have
// made them.
CAdvMotionDetWgt::CAdvMotionDetWgt(QWidget *parent, AdvPageBuild build)
    : CAdvMotionPage(parent)
    , m_pRecords(std::make_unique<Records>())
{
    makeFirstSteps(build);
}

// Must agree with makeStep: its default branch makes the link tab, so a fifth step without a case
// of its own would make that tab a second time.
int CAdvMotionDetWgt::stepCount() const
{
    // The header and the tab bar, then a tab each.
    return 4;
}

// Steps have to run in ascending order: step 0 makes the stack that the others insert into, and
// the insert positions 0, 1 and 2 are the indexes the tab slots later switch to.
void CAdvMotionDetWgt::makeStep(int step)
{
    switch (step) {
    case 0:
        setupUi();
        // The tooltips copy the translated texts, so this can run only after setupUi has made the
        // labels and buttons.
        for (QLabel *label : {m_pSupTimeLbl, m_pClearTimeLbl, m_pMotionLbl})
            label->setToolTip(label->text());
        for (QRadioButton *button : {m_pOpenMotionBtn, m_pCloseMotionBtn})
            button->setToolTip(button->text());
        break;
    case 1:
        // Each tab is made in the stack that shows it: moved there once made, the area tab's live view
        // took its native window along, and the move cost as much as making the tab.
        m_pAreaWgt = new CMotionAreaWgt(m_pModulesWgt);
        m_pModulesWgt->insertWidget(0, m_pAreaWgt);
        break;
    case 2:
        m_pPlanWgt = new CMotionPlanWgt(m_pModulesWgt);
        m_pModulesWgt->insertWidget(1, m_pPlanWgt);
        break;
    default:
        m_pLinkWgt = new CMotionLinkWgt(m_pModulesWgt);
        m_pModulesWgt->insertWidget(2, m_pLinkWgt);
        completeTabs();
        break;
    }
}

// The exclusive group unchecks the other two buttons when one is checked, which is why the tab
// slots change images and pages but leave the checked state alone.
void CAdvMotionDetWgt::completeTabs()
{
    m_pModulesWgt->setCurrentIndex(0);
    m_pTabGroup = new QButtonGroup(this);
    m_pTabGroup->setExclusive(true);
    for (QPushButton *button : {m_pAreaBtn, m_pLinkActBtn, m_pPlanBtn}) {
        button->setCheckable(true);
        m_pTabGroup->addButton(button);
    }
    m_pAreaBtn->setChecked(true);
    m_pAreaBtn->setText(tr("Detection Area"));
    m_pAreaBtn->setToolTip(tr("Detection Area"));
    m_pPlanBtn->setText(tr("Arming Schedule"));
    m_pPlanBtn->setToolTip(tr("Arming Schedule"));
    m_pLinkActBtn->setText(tr("Trigger Actions"));
    m_pLinkActBtn->setToolTip(tr("Trigger Actions"));
}

// Defaulted here rather than in the header because unique_ptr can delete Records only where the
// struct is fully defined.
CAdvMotionDetWgt::~CAdvMotionDetWgt() = default;

// Lays out the header, the tab bar and an empty stack. Tab buttons get their texts later in
// completeTabs, and values arrive with initMotionCfg.
void CAdvMotionDetWgt::setupUi()
{
    resize(785, 493);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(10);

    m_pHeadGbx = new CVXGroupBox(this);
    m_pHeadGbx->setObjectName(QStringLiteral("oHeadGbx"));
    m_pHeadGbx->setMinimumHeight(50);
    auto *head = new QHBoxLayout(m_pHeadGbx);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(20);

    // This group and the On/Off group share the header row; initMotionCfg shows one and hides the
    // other according to the device type.
    m_pAlarmTimeGbx = new CVXGroupBox(m_pHeadGbx);
    m_pAlarmTimeGbx->setObjectName(QStringLiteral("oAlarmTimeGbx"));
    auto *alarm = new QHBoxLayout(m_pAlarmTimeGbx);
    alarm->setContentsMargins(0, 0, 0, 0);
    alarm->setSpacing(10);
    m_pSupTimeLbl = new QLabel(tr("Suppress Alarm(s)"), m_pAlarmTimeGbx);
    m_pSupTimeLbl->setObjectName(QStringLiteral("label_2"));
    m_pSupTimeEdt = new CVXLineEdit(m_pAlarmTimeGbx);
    m_pSupTimeEdt->setObjectName(QStringLiteral("oSupTimeEdt"));
    m_pSupTimeEdt->setFixedSize(160, 30);
    m_pClearTimeLbl = new QLabel(tr("Clear Alarm(s)"), m_pAlarmTimeGbx);
    m_pClearTimeLbl->setObjectName(QStringLiteral("label_3"));
    m_pClearTimeEdt = new CVXLineEdit(m_pAlarmTimeGbx);
    m_pClearTimeEdt->setObjectName(QStringLiteral("oClearTimeEdt"));
    m_pClearTimeEdt->setFixedSize(160, 30);
    alarm->addWidget(m_pSupTimeLbl);
    alarm->addWidget(m_pSupTimeEdt);
    alarm->addSpacing(20);
    alarm->addWidget(m_pClearTimeLbl);
    alarm->addWidget(m_pClearTimeEdt);
    head->addWidget(m_pAlarmTimeGbx);

    m_pMotionEnableGbx = new CVXGroupBox(m_pHeadGbx);
    m_pMotionEnableGbx->setObjectName(QStringLiteral("oMotionEnableGbx"));
    auto *enable = new QHBoxLayout(m_pMotionEnableGbx);
    enable->setContentsMargins(0, 0, 0, 0);
    enable->setSpacing(20);
    m_pMotionLbl = new QLabel(tr("Motion Detection"), m_pMotionEnableGbx);
    m_pMotionLbl->setObjectName(QStringLiteral("label_4"));
    m_pOpenMotionBtn = new QRadioButton(tr("On"), m_pMotionEnableGbx);
    m_pOpenMotionBtn->setObjectName(QStringLiteral("oOpenMotionBtn"));
    m_pCloseMotionBtn = new QRadioButton(tr("Off"), m_pMotionEnableGbx);
    m_pCloseMotionBtn->setObjectName(QStringLiteral("oCloseMotionBtn"));
    enable->addWidget(m_pMotionLbl);
    enable->addWidget(m_pOpenMotionBtn);
    enable->addWidget(m_pCloseMotionBtn);
    head->addWidget(m_pMotionEnableGbx);
    head->addStretch(1);
    outer->addWidget(m_pHeadGbx);

    m_pMotionFrame = new QFrame(this);
    m_pMotionFrame->setObjectName(QStringLiteral("oMotionFrame"));
    auto *tabs = new QHBoxLayout(m_pMotionFrame);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    m_pAreaBtn = new QPushButton(m_pMotionFrame);
    m_pAreaBtn->setObjectName(QStringLiteral("oAreaBtn"));
    m_pAreaBtn->setFixedSize(135, 36);
    m_pPlanBtn = new QPushButton(m_pMotionFrame);
    m_pPlanBtn->setObjectName(QStringLiteral("oPlanBtn"));
    m_pPlanBtn->setMinimumSize(151, 36);
    m_pLinkActBtn = new QPushButton(m_pMotionFrame);
    m_pLinkActBtn->setObjectName(QStringLiteral("oLinkActBtn"));
    m_pLinkActBtn->setMinimumSize(135, 36);
    // The order here is the order on screen and matches the stack: area 0, plan 1, link 2.
    for (QPushButton *button : {m_pAreaBtn, m_pPlanBtn, m_pLinkActBtn}) {
        button->setCursor(Qt::PointingHandCursor);
        tabs->addWidget(button);
    }
    tabs->addStretch(1);
    outer->addWidget(m_pMotionFrame);

    m_pModulesWgt = new QStackedWidget(this);
    m_pModulesWgt->setObjectName(QStringLiteral("oModulesWgt"));
    m_pModulesWgt->setMinimumSize(766, 350);
    m_pModulesWgt->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_pModulesWgt, 1);
    setStyleSheet(namedStyleSheet(QStringLiteral("motionDetWgtSheet")));
}

// Goes by the type kept from the last initMotionCfg, so the methods that branch on it depend on
// that call having come first.
bool CAdvMotionDetWgt::isRecorder() const
{
    return isRecorderType(m_lDevType);
}

// Drops the earlier connections first; otherwise a page filled twice would run each slot twice for
// one click. The area tab must exist, as it is both a sender and a receiver here.
void CAdvMotionDetWgt::connectAll()
{
    disconnectAll();
    m_connections << connect(m_pAreaBtn, &QPushButton::clicked, this, &CAdvMotionDetWgt::slotAreaBtnClicked)
                  << connect(m_pPlanBtn, &QPushButton::clicked, this, &CAdvMotionDetWgt::slotPlanBtnClicked)
                  << connect(m_pLinkActBtn, &QPushButton::clicked, this, &CAdvMotionDetWgt::slotLinkBtnClicked)
                  << connect(this, &CAdvMotionPage::sigEventTypeChange, m_pAreaWgt,
                             &CMotionAreaWgt::slotEventTypeChange)
                  << connect(m_pAreaWgt, &CMotionAreaWgt::sigMotionCfgChanged, this,
                             &CAdvMotionDetWgt::slotGetUIAreaPara);
}

void CAdvMotionDetWgt::disconnectAll()
{
    for (const QMetaObject::Connection &c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
}

// Keeps the device as well as starting the view, because slotLinkBtnClicked passes it to the link
// tab. Both overloads must therefore run before that tab is first opened for a channel.
bool CAdvMotionDetWgt::startRealPlay(const CUIDeviceBean &device)
{
    m_device = device;
    return m_pAreaWgt->startRealPlay(device);
}

void CAdvMotionDetWgt::startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done)
{
    m_device = device;
    m_pAreaWgt->startRealPlay(device, std::move(done));
}

bool CAdvMotionDetWgt::initMotionCfg(qint64 devType, const CDevMotionType &type, const CDevMotionAreas &areas,
                                     const CDevMotionGrid &grid, const CDevMotionInterval &interval,
                                     const CDevArmingPlan &plan, const CDevMotionLink &link)
{
    // Cuts the signals while the records and widgets change over to the new channel, so an area
    // change cannot be written into a half-replaced set.
    disconnectAll();
    m_lDevType = devType;
    Records &r = *m_pRecords;
    r.type = type;
    r.areas = areas;
    r.grid = grid;
    r.interval = interval;
    r.plan = plan;
    r.link = link;
    for (QGroupBox *box : {m_pAlarmTimeGbx, m_pHeadGbx, m_pMotionEnableGbx})
        box->setStyleSheet(QStringLiteral("QGroupBox{border:none}"));
    m_pAreaBtn->setChecked(true);
    if (isRecorder()) {
        m_pAlarmTimeGbx->hide();
        m_pMotionEnableGbx->show();
        m_pLinkActBtn->show();
        // Any nonzero value counts as on, and getMotionCfg writes back 1: a loaded 2 selects On
        // and is saved as 1.
        const bool on = r.grid.enabled != 0;
        m_pOpenMotionBtn->setChecked(on);
        m_pCloseMotionBtn->setChecked(!on);
    } else {
        m_pLinkActBtn->hide();
        m_pMotionEnableGbx->hide();
        m_pAlarmTimeGbx->show();
        // setRange takes the upper limit first, here 3600 and then 5.
        m_pSupTimeEdt->setRange(kSuppressMax, kSuppressMin, CVXLineEdit::InputRangeNumber, nullptr);
        m_pClearTimeEdt->setRange(kClearMax, kClearMin, CVXLineEdit::InputRangeNumber, nullptr);
        m_pSupTimeEdt->setText(QString::number(r.interval.suppressSeconds));
        m_pClearTimeEdt->setText(QString::number(r.interval.clearSeconds));
    }
    connectAll();
    // Clearing the flags makes each tab reload from the new records when next shown. It must come
    // before the direct slot call below, or the area tab would keep the previous channel's data.
    m_bAreaFilled = false;
    m_bPlanFilled = false;
    m_bLinkFilled = false;
    slotAreaBtnClicked();
    return true;
}

// Serves both as the click handler and as the last step of initMotionCfg. Returning to a filled
// tab only switches the page, so edits made there survive.
void CAdvMotionDetWgt::slotAreaBtnClicked()
{
    // The plan button has three images: one for when the area tab is open, one for its own tab and
    // one for the link tab.
    m_pPlanBtn->setStyleSheet(QStringLiteral("QPushButton{image:url(:/images/adv_motionplanleft.png)}"));
    m_pLinkActBtn->setStyleSheet(QStringLiteral("QPushButton{image:url(:/images/adv_motionlink.png)}"));
    if (!m_bAreaFilled) {
        const Records &r = *m_pRecords;
        m_pAreaWgt->initAreaCfg(ulong(m_lDevType), r.type, r.areas, r.grid);
        m_bAreaFilled = true;
    }
    m_pModulesWgt->setCurrentIndex(0);
}

void CAdvMotionDetWgt::slotPlanBtnClicked()
{
    m_pPlanBtn->setStyleSheet(QStringLiteral("QPushButton{image:url(:/images/adv_motionplanclicked.png)}"));
    m_pLinkActBtn->setStyleSheet(QStringLiteral("QPushButton{image:url(:/images/adv_motionlink.png)}"));
    if (!m_bPlanFilled) {
        m_pPlanWgt->initPlanCfg(m_lDevType, m_pRecords->plan);
        m_bPlanFilled = true;
    }
    m_pModulesWgt->setCurrentIndex(1);
}

// The link tab begins reading the device's listing at this first showing, so a channel whose link
// tab stays closed costs no such read.
void CAdvMotionDetWgt::slotLinkBtnClicked()
{
    m_pPlanBtn->setStyleSheet(QStringLiteral("QPushButton{image:url(:/images/adv_motionplanright.png)}"));
    m_pLinkActBtn->setStyleSheet(QStringLiteral("QPushButton{image:url(:/images/adv_motionlinkclicked.png)}"));
    if (!m_bLinkFilled) {
        m_pLinkWgt->initLinkCfg(m_device, m_pRecords->link);
        m_bLinkFilled = true;
    }
    m_pModulesWgt->setCurrentIndex(2);
}

// Stores the area tab's edits at once, which is why getMotionCfg does not ask that tab for
// anything. Types and areas are taken over for camera types alone; other devices keep the loaded
// ones.
void CAdvMotionDetWgt::slotGetUIAreaPara(const CDevMotionType &type, const CDevMotionAreas &areas,
                                         const CDevMotionGrid &grid)
{
    Records &r = *m_pRecords;
    if (isCameraType(m_lDevType)) {
        r.type = type;
        r.areas = areas;
    }
    // Replaces the whole grid, including enabled; for a recorder, getMotionCfg sets that field
    // again from the On/Off buttons, so the header decides.
    r.grid = grid;
    emit sigAreaUIChanged();
}

// Updates the kept records first, then copies out those the caller asked for; a null pointer skips
// that record. For a recorder interval is left untouched, and for other devices link is.
void CAdvMotionDetWgt::getMotionCfg(CDevMotionType *type, CDevMotionAreas *areas, CDevMotionGrid *grid,
                                    CDevMotionInterval *interval, CDevArmingPlan *plan, CDevMotionLink *link)
{
    Records &r = *m_pRecords;
    if (isRecorder()) {
        r.grid.enabled = m_pOpenMotionBtn->isChecked() ? 1 : 0;
        if (m_bLinkFilled)
            m_pLinkWgt->getLinkCfg(&r.link);
        if (link)
            *link = r.link;
    } else {
        r.interval.suppressSeconds = m_pSupTimeEdt->text().toUInt();
        r.interval.clearSeconds = m_pClearTimeEdt->text().toUInt();
        if (interval)
            *interval = r.interval;
    }
    // An unfilled plan tab may still hold an earlier channel's schedule, so it is read only when
    // filled; otherwise the loaded plan goes back unchanged. The link tab above follows the same
    // rule.
    if (m_bPlanFilled)
        m_pPlanWgt->getPlanCfg(&r.plan);
    if (type)
        *type = r.type;
    if (areas)
        *areas = r.areas;
    if (grid)
        *grid = r.grid;
    if (plan)
        *plan = r.plan;
}

// Hides the header group that does not suit the device type, since disabling alone would leave it
// visible. Disabling the stack also disables the tabs inside it.
void CAdvMotionDetWgt::setMotionCfgEnabled(bool enabled)
{
    if (isRecorder())
        m_pAlarmTimeGbx->hide();
    else
        m_pMotionEnableGbx->hide();
    // The list type is spelled out because the pointers have different classes, from which the
    // loop could not deduce a common one.
    for (QWidget *widget :
         std::initializer_list<QWidget *>{m_pAlarmTimeGbx, m_pMotionEnableGbx, m_pMotionFrame, m_pModulesWgt})
        widget->setEnabled(enabled);
}
