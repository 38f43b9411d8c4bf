// The advanced configuration dialog: form, construction, initialisation and menu layouts, the saves
// for the dialog's own device, their re-emission for the batch's further devices, and the results.
// Loading the settings is in adv_cfgDlg_load.cpp, the copy to channels in adv_cfgDlg_copy.cpp.

#include "adv/adv_cfgDlg.h"

#include "adv/adv_audioPage.h"
#include "adv/adv_channelListDlg.h"
#include "adv/adv_codingPage.h"
#include "adv/adv_imagePage.h"
#include "adv/adv_motionPage.h"
#include "adv/adv_osdPage.h"
#include "adv/adv_pageRegistry.h"
#include "adv/adv_readSteps.h"
#include "adv/adv_serverPage.h"
#include "adv/adv_stagedPage.h"
#include "common/common_def.h"
#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_metaTypes.h"
#include "device/dev_operateStatus.h"
#include "widgets/custombasecombobox.h"
#include "widgets/dialogtitle.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/nextactionwatch.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"
#include "widgets/windowplacement.h"
#include "widgets/windowturns.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const char *const kSucceedIcon = "QLabel{background-image:url(:/images/dev_cfg_succeed.png);}";
const char *const kFailedIcon = "QLabel{background-image:url(:/images/dev_cfg_failed.png);}";

// Compares one by one; an empty list gives false.
bool isType(qint64 type, std::initializer_list<qint64> types)
{
    for (qint64 t : types) {
        if (type == t)
            return true;
    }
    return false;
}

// Menu buttons take no focus. The others do: a click on Save must take the focus from the edit being
// typed in, so that the edit's range is applied before the page is read.
QPushButton *makeButton(QWidget *parent, const char *name, QSize size, Qt::FocusPolicy focus = Qt::StrongFocus)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(size);
    button->setFocusPolicy(focus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// A tool window without frame; the window-manager bypass of other platforms is left out so that the
// dialog takes keyboard focus. The flags come with the dialog: set after its widgets, they would have
// every widget styled over again.
CAdvCfgDlg::CAdvCfgDlg(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_pRecords(std::make_unique<stAdvRecords>())
{
    // Signals that cross threads can carry the program's own types only once these are registered,
    // so this precedes the connections.
    registerDeviceMetaTypes();
    registerConfigMetaTypes();
    setupUi();
    setObjectName(QStringLiteral("DialogBK"));

    m_pTitleWgt->setMaxBtnVisible(false);
    connect(m_pTitleWgt, &DialogTitle::closeWdtSig, this, &CAdvCfgDlg::onCloseDialog);
    keepPlacementKnown(this);

    // Covers the whole dialog during a save. The second overlay below is a separate one, laid over
    // the page stack alone while a page's records are still being read.
    m_pWaitWgt = new WaitWidget(false, false, true, false);
    m_pWaitWgt->setObjectName(QStringLiteral("oAdvWaitWgt"));
    m_pWaitWgt->setParentWgt(this);
    m_pWaitWgt->setGeometry(0, 0, width() + 32, height() + 50);
    m_pWaitWgt->hide();
    // The overload without arguments: stopping the wait only takes the overlay away. It reports no
    // result and does not end the save.
    connect(m_pWaitWgt, &WaitWidget::sigStop, this, qOverload<>(&CAdvCfgDlg::hideWaitDlg));

    m_pPageWaitWgt = new WaitWidget(false, false, false, true);
    m_pPageWaitWgt->setObjectName(QStringLiteral("oAdvPageWaitWgt"));
    m_pPageWaitWgt->setParentWgt(m_pFunctionWgt);
    m_pPageWaitWgt->hide();

    // What is registered is noted before any page exists, so the menu can show its buttons while
    // the pages are still to be made.
    for (int kind = 0; kind < AdvPageCount; ++kind)
        m_offered[kind] = CAdvPageRegistry::instance()->isRegistered(AdvPage(kind));
    // The pages are made piece by piece in later turns. The showPage() at the end of the
    // constructor can therefore meet a page that is not there yet; attachPage() brings it forward
    // once it is.
    runInQuietTurn(this, [this] { makeNextPage(); });

    m_pMenuGroup = new QButtonGroup(this);
    m_pMenuGroup->setExclusive(true);
    for (QPushButton *button : {m_pImageBtn, m_pEncodeBtn, m_pOSDBtn, m_pAudioBtn, m_pMotionBtn, m_pServerBtn}) {
        button->setCheckable(true);
        m_pMenuGroup->addButton(button);
    }
    m_pImageBtn->setChecked(true);

    connect(m_pImageBtn, &QPushButton::clicked, this, &CAdvCfgDlg::on_oImageBtn_clicked);
    connect(m_pEncodeBtn, &QPushButton::clicked, this, &CAdvCfgDlg::on_oEncodeBtn_clicked);
    connect(m_pOSDBtn, &QPushButton::clicked, this, &CAdvCfgDlg::on_oOSDBtn_clicked);
    connect(m_pAudioBtn, &QPushButton::clicked, this, &CAdvCfgDlg::on_oAudioBtn_clicked);
    connect(m_pMotionBtn, &QPushButton::clicked, this, &CAdvCfgDlg::slotMotionBtnClicked);
    connect(m_pServerBtn, &QPushButton::clicked, this, &CAdvCfgDlg::slotServerBtnClicked);
    connect(m_pSaveBtn, &QPushButton::clicked, this, &CAdvCfgDlg::on_oSaveBtn_clicked);
    connect(m_pRedefaultBtn, &QPushButton::clicked, this, &CAdvCfgDlg::on_oRedefaultBtn_clicked);
    connect(m_pGetParBtn, &QPushButton::clicked, this, &CAdvCfgDlg::on_oGetParBtn_clicked);
    connect(m_pCopyBtn, &QPushButton::clicked, this, &CAdvCfgDlg::on_oCopyBtn_clicked);

    m_pSaveBtn->hide();
    m_pCopyBtn->hide();
    for (QPushButton *button : {m_pImageBtn, m_pEncodeBtn, m_pOSDBtn, m_pAudioBtn, m_pMotionBtn, m_pRedefaultBtn,
                                m_pSaveBtn, m_pGetParBtn, m_pCopyBtn})
        button->setToolTip(button->text());

    // Armed by onCfgResult() for results that may go away; the user's next action in the dialog
    // then hides the message and its icon.
    m_pResultHold = new CNextActionWatch(this);
    connect(m_pResultHold, &CNextActionWatch::sigNextAction, this, &CAdvCfgDlg::onResetCfgResultTimer);

    m_pNameFrame->hide();
    applyMenuButtons();
    showPage(AdvPageImage);
}

// Spontaneous events come from the window system, for example when a minimised window is restored,
// and leave the dialog where the user put it. A show made by the program, the one in
// slotNormalScreen() included, centres it over the parent again.
void CAdvCfgDlg::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        centreOverParent(this, parentWidget());
    QDialog::showEvent(event);
}

CAdvCfgDlg::~CAdvCfgDlg() = default;

// Ends the dialog's work ahead of its deletion. The flag goes first, because turns already queued
// test it before they go on; then the opening, the page loads and the result watch are stopped.
// The page still being built is handed over with the others, as the stack does not hold it yet.
void CAdvCfgDlg::discard()
{
    m_bDiscarded = true;
    m_openJob.cancel();
    // The opening's reads still to come are not made.
    if (m_pOpenSteps)
        m_pOpenSteps->cancel();
    forgetPageLoads();
    m_pResultHold->disarm();
    deleteInTurns(this,
                  {m_pPageInSteps, m_pImageWgt, m_pCodingWgt, m_pOSDWgt, m_pAudioWgt, m_pMotionWgt, m_pServerWgt});
}

// The form has a fixed height of 705. Its width adds up from the parts: 141 for the menu, 900 for
// the work frame and a margin of 1 on either side give 1043, so a change of one part needs the
// resize() changed too.
void CAdvCfgDlg::setupUi()
{
    resize(1043, 705);
    setMinimumSize(0, 705);
    setMaximumSize(1050, 705);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    m_pTitleWgt = new DialogTitle(this);
    m_pTitleWgt->setObjectName(QStringLiteral("oTitleWgt"));
    outer->addWidget(m_pTitleWgt);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    outer->addLayout(body, 1);

    // The menu on the left.
    m_pAdvFun = new QFrame(this);
    m_pAdvFun->setObjectName(QStringLiteral("oAdvFun"));
    m_pAdvFun->setFixedWidth(141);
    m_pAdvFun->setMinimumHeight(625);
    auto *menu = new QVBoxLayout(m_pAdvFun);
    menu->setContentsMargins(0, 10, 0, 0);
    menu->setSpacing(0);
    const QSize menuSize(140, 35);
    m_pImageBtn = makeButton(m_pAdvFun, "oImageBtn", menuSize, Qt::NoFocus);
    m_pEncodeBtn = makeButton(m_pAdvFun, "oEncodeBtn", menuSize, Qt::NoFocus);
    m_pOSDBtn = makeButton(m_pAdvFun, "oOSDBtn", menuSize, Qt::NoFocus);
    m_pAudioBtn = makeButton(m_pAdvFun, "oAudioBtn", menuSize, Qt::NoFocus);
    m_pMotionBtn = makeButton(m_pAdvFun, "oMotionBtn", menuSize, Qt::NoFocus);
    m_pServerBtn = makeButton(m_pAdvFun, "oServerBtn", menuSize, Qt::NoFocus);
    // The order of this list is the order of the buttons from top to bottom.
    for (QPushButton *button : {m_pImageBtn, m_pEncodeBtn, m_pOSDBtn, m_pAudioBtn, m_pMotionBtn, m_pServerBtn}) {
        QFont font = button->font();
        font.setWeight(50);
        button->setFont(font);
        menu->addWidget(button);
    }
    menu->addStretch(1);
    body->addWidget(m_pAdvFun);

    // The work frame: channel selector, pages, Copy To and the bottom bar.
    m_pAdvFrame = new QFrame(this);
    m_pAdvFrame->setObjectName(QStringLiteral("oAdvFrame"));
    m_pAdvFrame->setFixedWidth(900);
    m_pAdvFrame->setMinimumHeight(625);
    auto *work = new QVBoxLayout(m_pAdvFrame);
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    body->addWidget(m_pAdvFrame);

    m_pChannelFrame = new QFrame(m_pAdvFrame);
    m_pChannelFrame->setObjectName(QStringLiteral("oChannelFrame"));
    m_pChannelFrame->setMinimumSize(820, 50);
    m_pChannelFrame->setMaximumSize(896, 70);
    auto *channelRow = new QHBoxLayout(m_pChannelFrame);
    channelRow->setSpacing(22);
    channelRow->setContentsMargins(27, 5, 10, 5);
    m_pIDFrame = new QFrame(m_pChannelFrame);
    m_pIDFrame->setObjectName(QStringLiteral("oIDFrame"));
    m_pIDFrame->setFixedWidth(290);
    auto *idRow = new QHBoxLayout(m_pIDFrame);
    idRow->setContentsMargins(0, 0, 0, 0);
    m_pIDLbl = new QLabel(m_pIDFrame);
    m_pIDLbl->setObjectName(QStringLiteral("oIDLbl"));
    m_pIDLbl->setFixedSize(120, 25);
    m_pIDCmb = new CustomBaseComboBox(m_pIDFrame);
    m_pIDCmb->setObjectName(QStringLiteral("oIDCmb"));
    m_pIDCmb->setFixedSize(160, 30);
    m_pIDCmb->setFocusPolicy(Qt::NoFocus);
    idRow->addWidget(m_pIDLbl);
    idRow->addWidget(m_pIDCmb);
    channelRow->addWidget(m_pIDFrame);
    auto *gap = new QLabel(m_pChannelFrame);
    gap->setFixedWidth(96);
    channelRow->addWidget(gap);
    // The constructor hides this frame, but its edit stays in use: the OSD saves take the channel
    // name from it, and OSDResult() writes it.
    m_pNameFrame = new QFrame(m_pChannelFrame);
    m_pNameFrame->setObjectName(QStringLiteral("oNameFrame"));
    auto *nameRow = new QHBoxLayout(m_pNameFrame);
    nameRow->setContentsMargins(0, 0, 0, 0);
    m_pNameLbl = new QLabel(m_pNameFrame);
    m_pNameLbl->setObjectName(QStringLiteral("oNameLbl"));
    m_pNameLbl->setFixedSize(120, 25);
    m_pNameEdt = new QLineEdit(m_pNameFrame);
    m_pNameEdt->setObjectName(QStringLiteral("oNameEdt"));
    m_pNameEdt->setFixedSize(160, 30);
    m_pNameEdt->setFocusPolicy(Qt::NoFocus);
    nameRow->addWidget(m_pNameLbl);
    nameRow->addWidget(m_pNameEdt);
    channelRow->addWidget(m_pNameFrame);
    channelRow->addStretch(1);
    work->addWidget(m_pChannelFrame);

    m_pFunctionWgt = new QStackedWidget(m_pAdvFrame);
    m_pFunctionWgt->setObjectName(QStringLiteral("oFunctionWgt"));
    m_pFunctionWgt->setMinimumHeight(525);
    work->addWidget(m_pFunctionWgt, 1);

    auto *copyRow = new QHBoxLayout;
    copyRow->setContentsMargins(30, 0, 0, 10);
    m_pCopyBtn = makeButton(m_pAdvFrame, "oCopyBtn", QSize(120, 30));
    copyRow->addWidget(m_pCopyBtn);
    copyRow->addStretch(1);
    work->addLayout(copyRow);

    auto *save = new QFrame(m_pAdvFrame);
    save->setObjectName(QStringLiteral("oAdvSave"));
    save->setFixedHeight(50);
    auto *saveRow = new QHBoxLayout(save);
    saveRow->setContentsMargins(30, 0, 20, 0);
    // The report takes all spare width of the bar, which pushes the buttons to the right and
    // leaves long result texts their room.
    m_pReportFrame = new QFrame(save);
    m_pReportFrame->setObjectName(QStringLiteral("oReportFrame"));
    m_pReportFrame->setFixedHeight(35);
    auto *reportRow = new QHBoxLayout(m_pReportFrame);
    reportRow->setContentsMargins(0, 0, 0, 0);
    reportRow->setSpacing(6);
    m_pIconLbl = new QLabel(m_pReportFrame);
    m_pIconLbl->setObjectName(QStringLiteral("oIconLbl"));
    m_pIconLbl->setFixedSize(16, 16);
    m_pMsgLbl = new QLabel(m_pReportFrame);
    m_pMsgLbl->setObjectName(QStringLiteral("oMsgLbl"));
    m_pMsgLbl->setMinimumSize(120, 20);
    reportRow->addWidget(m_pIconLbl);
    reportRow->addWidget(m_pMsgLbl, 1);
    saveRow->addWidget(m_pReportFrame, 1);
    auto *buttons = new QFrame(save);
    buttons->setObjectName(QStringLiteral("oBtnFrame"));
    buttons->setFixedHeight(35);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(10);
    m_pGetParBtn = makeButton(buttons, "oGetParBtn", QSize(120, 30));
    m_pRedefaultBtn = makeButton(buttons, "oRedefaultBtn", QSize(120, 30));
    m_pSaveBtn = makeButton(buttons, "oSaveBtn", QSize(120, 30));
    buttonRow->addWidget(m_pGetParBtn);
    buttonRow->addWidget(m_pRedefaultBtn);
    buttonRow->addWidget(m_pSaveBtn);
    saveRow->addWidget(buttons);
    work->addWidget(save);

    setTabOrder(m_pImageBtn, m_pEncodeBtn);
    setTabOrder(m_pEncodeBtn, m_pOSDBtn);
    setTabOrder(m_pOSDBtn, m_pAudioBtn);
    setTabOrder(m_pAudioBtn, m_pIDCmb);
    setTabOrder(m_pIDCmb, m_pNameEdt);
    retranslateUi();
    // Comes after the widgets have their object names, by which the rules of a style sheet can
    // address them.
    applyVxFormLook(this, m_pTitleWgt, namedStyleSheet(QStringLiteral("cfgDlgDialogSheet")));
}

// Must have run before the constructor copies the button texts into the tooltips; setupUi() sees
// to that.
void CAdvCfgDlg::retranslateUi()
{
    m_pImageBtn->setText(tr("Image"));
    m_pEncodeBtn->setText(tr("Encoding"));
    m_pOSDBtn->setText(tr("OSD"));
    m_pAudioBtn->setText(tr("Audio"));
    m_pMotionBtn->setText(tr("Motion Detection"));
    m_pServerBtn->setText(tr("Intelligent Server"));
    m_pIDLbl->setText(tr("Current Channel"));
    m_pNameLbl->setText(tr("Channel Name"));
    m_pCopyBtn->setText(tr("Copy To"));
    m_pGetParBtn->setText(tr("Get Configuration"));
    m_pRedefaultBtn->setText(tr("Restore Default"));
    m_pSaveBtn->setText(tr("Save"));
}

namespace {
// The image page first: the opening fills it.
constexpr AdvPage kPageOrder[] = {AdvPageImage, AdvPageOSD, AdvPageAudio, AdvPageEncode, AdvPageMotion, AdvPageServer};
} // namespace

// Does one piece of page building, a whole page or one step of a staged page, then asks for
// another turn while something is left. The window stays responsive between the pieces. A
// discarded dialog ends the chain.
void CAdvCfgDlg::makeNextPage()
{
    if (m_bDiscarded)
        return;
    if (QWidget *page = makePage())
        polishInSlices(page);
    if (pagesLeftToMake())
        runInQuietTurn(this, [this] { makeNextPage(); });
}

// Does the rest of the building at once, for callers that need the pages now. A turn that
// makeNextPage() has already queued then finds nothing left, gets null from makePage() and ends
// the chain.
void CAdvCfgDlg::ensurePages()
{
    while (pagesLeftToMake())
        makePage();
}

// The counter moves when a kind is started, not when its page is whole. With all six kinds started
// and the last one still in steps, the counter alone would say that everything is made, hence the
// first test.
bool CAdvCfgDlg::pagesLeftToMake() const
{
    return m_pPageInSteps || m_nPagesMade < int(std::size(kPageOrder));
}

// Returns a page only in the call that completes it. Null means that a step was made and more
// follow, that a staged page was just begun, that the kind gave no page, or that nothing is left;
// callers ask pagesLeftToMake() to tell whether to go on.
QWidget *CAdvCfgDlg::makePage()
{
    if (m_pPageInSteps) {
        // The cast needs no null test: a page gets into m_pPageInSteps only after the same cast
        // succeeded below. True from makeNextStep() means that further steps remain.
        if (dynamic_cast<CAdvStagedPage *>(m_pPageInSteps)->makeNextStep())
            return nullptr;
        // Cleared before the page is attached, so that from here on the page counts as made and no
        // later call steps it again.
        QWidget *page = std::exchange(m_pPageInSteps, nullptr);
        CAdvPageRegistry::completePage(page);
        attachPage(m_pageInSteps, page);
        return page;
    }
    if (m_nPagesMade >= int(std::size(kPageOrder)))
        return nullptr;
    // The counter advances even when the registry gives no page. Otherwise ensurePages() would ask
    // for the same kind for ever.
    const AdvPage kind = kPageOrder[m_nPagesMade++];
    QWidget *page = CAdvPageRegistry::instance()->createPage(kind, m_pFunctionWgt);
    const auto *staged = dynamic_cast<const CAdvStagedPage *>(page);
    if (staged && !staged->isWhole()) {
        // A child of the stack that the stack does not hold yet: hidden, or the stack would show it.
        page->hide();
        m_pPageInSteps = page;
        m_pageInSteps = kind;
        return nullptr;
    }
    if (page)
        attachPage(kind, page);
    return page;
}

// Puts a finished page into the stack, keeps its typed pointer and connects its signals. Called
// once for each page; a second call would connect everything twice.
void CAdvCfgDlg::attachPage(AdvPage kind, QWidget *page)
{
    // The stack holds the pages in menu order, whatever order they were made in.
    int at = 0;
    // Counts the pages already held that come earlier in the menu. Encoding is made after image,
    // OSD and audio, but only image precedes it in the menu, so it goes in at 1 and the other two
    // move up. The kind is kept as a property of the page because such insertions change the
    // index.
    for (int i = 0; i < m_pFunctionWgt->count(); ++i)
        at += m_pFunctionWgt->widget(i)->property("advPage").toInt() < int(kind) ? 1 : 0;
    page->setProperty("advPage", int(kind));
    m_pFunctionWgt->insertWidget(at, page);
    switch (kind) {
    case AdvPageImage:
        // A page of another class gives null here. The dialog then goes on as if it had no such
        // page, which is why the pointers are tested before use throughout.
        m_pImageWgt = qobject_cast<CAdvImagePage *>(page);
        if (m_pImageWgt) {
            connect(m_pImageWgt, &CAdvImagePage::sigSceneChanged, this, &CAdvCfgDlg::onSceneCfgChanged);
            connect(m_pImageWgt, &CAdvImagePage::sigCfgChanged, this, &CAdvCfgDlg::onImageCfgChanged);
            connect(m_pImageWgt, &CAdvImagePage::sigExposCfgChanged, this, &CAdvCfgDlg::onExposCfgChanged);
            connect(m_pImageWgt, &CAdvImagePage::sigSmartLightCfgChanged, this, &CAdvCfgDlg::onLampCtrlCfgChanged);
            connect(m_pImageWgt, &CAdvImagePage::sigWhiteCfgChanged, this, &CAdvCfgDlg::onWhiteBalancedCfgChanged);
            connect(m_pImageWgt, &CAdvImagePage::sigFullScreen, this, &CAdvCfgDlg::slotFullScreen);
            connect(m_pImageWgt, &CAdvImagePage::sigNormalScreen, this, &CAdvCfgDlg::slotNormalScreen);
        }
        break;
    case AdvPageEncode:
        m_pCodingWgt = qobject_cast<CAdvCodingPage *>(page);
        if (m_pCodingWgt)
            connect(m_pCodingWgt, &CAdvCodingPage::sigCaptureModeChanged, this, &CAdvCfgDlg::slotSavedCaptureMode);
        break;
    case AdvPageOSD:
        m_pOSDWgt = qobject_cast<CAdvOSDPage *>(page);
        if (m_pOSDWgt) {
            connect(m_pOSDWgt, &CAdvOSDPage::sigStyleChanged, this, &CAdvCfgDlg::onOSDStyleChanged);
            connect(m_pOSDWgt, &CAdvOSDPage::sigContentChanged, this, &CAdvCfgDlg::onOSDInfoChanged);
            connect(m_pOSDWgt, &CAdvOSDPage::sigPicFileUpload, this, &CAdvCfgDlg::onUploadPicFile);
        }
        break;
    case AdvPageAudio:
        m_pAudioWgt = qobject_cast<CAdvAudioPage *>(page);
        break;
    case AdvPageMotion:
        m_pMotionWgt = qobject_cast<CAdvMotionPage *>(page);
        // A change of the detection areas is saved at once.
        if (m_pMotionWgt)
            connect(m_pMotionWgt, &CAdvMotionPage::sigAreaUIChanged, this, &CAdvCfgDlg::on_oSaveBtn_clicked);
        break;
    case AdvPageServer:
        m_pServerWgt = qobject_cast<CAdvServerPage *>(page);
        break;
    default:
        break;
    }
    // The menu may already stand on this kind, chosen before its page existed. showPage() could
    // not bring the page forward then, so it is done now.
    if (kind == m_nCurPage)
        m_pFunctionWgt->setCurrentWidget(page);
}

// This and the five accessors below finish the building of all pages first, so a caller never sees
// a page that is merely late. Null is still possible, for a kind that gave no page.
CAdvImagePage *CAdvCfgDlg::imagePage()
{
    ensurePages();
    return m_pImageWgt;
}

CAdvCodingPage *CAdvCfgDlg::codingPage()
{
    ensurePages();
    return m_pCodingWgt;
}

CAdvOSDPage *CAdvCfgDlg::osdPage()
{
    ensurePages();
    return m_pOSDWgt;
}

CAdvAudioPage *CAdvCfgDlg::audioPage()
{
    ensurePages();
    return m_pAudioWgt;
}

CAdvMotionPage *CAdvCfgDlg::motionPage()
{
    ensurePages();
    return m_pMotionWgt;
}

CAdvServerPage *CAdvCfgDlg::serverPage()
{
    ensurePages();
    return m_pServerWgt;
}

// Wires the dialog to the engine in both directions; call it once per engine, since a repeated
// call would deliver each save and each result twice. Signals with Shown in their names carry the
// fields to write over a device's own records, while the others carry whole records, a command or
// a number.
void CAdvCfgDlg::connectEngine(CCfgCenterThread *engine)
{
    using Engine = CCfgCenterThread;
    connect(this, &CAdvCfgDlg::sigSetImageCfg, engine, &Engine::onReadyModifyImage);
    connect(this, &CAdvCfgDlg::sigSetSceneCfg, engine, &Engine::onReadyModifyScene);
    connect(this, &CAdvCfgDlg::sigSetEncodeCfg, engine, &Engine::onReadyModifyEncode);
    connect(this, &CAdvCfgDlg::sigSetEncodeAndMode, engine, &Engine::onSetEncodeAndMode);
    connect(this, &CAdvCfgDlg::sigSetCaptureMode, engine, &Engine::onReadyModifyCaptureMode);
    connect(this, &CAdvCfgDlg::sigSetOSDCfg, engine,
            qOverload<quint32, const QByteArray &, CUIDeviceBean &>(&Engine::onReadyModifyOSD));
    connect(this, &CAdvCfgDlg::sigSetOSDCopyCfg, engine,
            qOverload<const QByteArray &, const QByteArray &, CUIDeviceBean &>(&Engine::onReadyModifyOSD));
    connect(this, &CAdvCfgDlg::sigSetOSDPicCfg, engine, &Engine::onReadyModifyOSDPic);
    connect(this, &CAdvCfgDlg::sigSetAudioCfg, engine, &Engine::onReadyModifyAudio);
    connect(this, &CAdvCfgDlg::sigSetServerCfg, engine, &Engine::onReadyModifyServer);
    connect(this, &CAdvCfgDlg::sigSetServerCfgShown, engine, &Engine::onReadyModifyServerShown);
    connect(this, &CAdvCfgDlg::sigSetImageCfgShown, engine, &Engine::onReadyModifyImageShown);
    connect(this, &CAdvCfgDlg::sigSetEncodeCfgShown, engine, &Engine::onReadyModifyEncodeShown);
    connect(this, &CAdvCfgDlg::sigSetEncodeAndModeShown, engine, &Engine::onSetEncodeAndModeShown);
    connect(this, &CAdvCfgDlg::sigSetAudioCfgShown, engine, &Engine::onReadyModifyAudioShown);
    connect(this, &CAdvCfgDlg::sigSetOSDCfgShown, engine, &Engine::onReadyModifyOSDShown);
    connect(this, &CAdvCfgDlg::sigSetOSDCopyShown, engine, &Engine::onReadyModifyOSDCopyShown);
    connect(this, &CAdvCfgDlg::sigSetNVRMotionCfgShown, engine, &Engine::onReadyModifyNVRMotionShown);
    connect(this, &CAdvCfgDlg::sigSetIPCMotionCfgShown, engine, &Engine::onReadyModifyIPCMotionShown);
    connect(this, &CAdvCfgDlg::sigSetSceneCfgShown, engine, &Engine::onReadyModifySceneShown);
    connect(this, &CAdvCfgDlg::sigSetNVRMotionCfg, engine,
            qOverload<const QByteArray &, const QByteArray &, const QByteArray &, CUIDeviceBean &>(
                &Engine::onReadyModifyMotion));
    connect(this, &CAdvCfgDlg::sigSetIPCMotionCfg, engine,
            qOverload<const QByteArray &, const QByteArray &, const QByteArray &, const QByteArray &,
                      const QByteArray &, CUIDeviceBean &>(&Engine::onReadyModifyMotion));
    connect(this, &CAdvCfgDlg::sigMotionMode, engine, &Engine::slotMotionMode);
    connect(this, &CAdvCfgDlg::sigCfgChnTotalNum, engine, &Engine::slotCfgChnTotalNum);
    connect(this, &CAdvCfgDlg::sigChnCopyCfg, engine, &Engine::onReadyCopyCfg);

    // Slots run in the order of connection, so the overlay is gone and the result is on show
    // before the encoding page gets its new saved bit types.
    connect(engine, &Engine::sigBasicAdvResult, this, qOverload<bool>(&CAdvCfgDlg::hideWaitDlg));
    connect(engine, &Engine::sigBasicAdvResult, this, &CAdvCfgDlg::slotCodingTypeChange);
    connect(engine, &Engine::sigOSDResult, this, &CAdvCfgDlg::OSDResult);
    connect(engine, &Engine::sigCopyParametersResult, this, &CAdvCfgDlg::slotCopyParametersResult);
    connect(engine, &Engine::sigCaptureModeResult, this, &CAdvCfgDlg::slotCaptureChangedResult);
    connect(engine, &Engine::sigExportEnd, this, &CAdvCfgDlg::slotExportEndDlg);
    // The engine declares these three but never sends them; batches end by counting results.
    connect(engine, &Engine::sigshowWaitDlg, this, &CAdvCfgDlg::slotshowWaitDlg);
    connect(engine, qOverload<QString, quint32>(&Engine::sigImportEnd), this,
            qOverload<QString, quint32>(&CAdvCfgDlg::slotImportEndDlg));
    connect(engine, qOverload<QString, quint32, const CDevOsdStyle &, const CDevOsdContent &>(&Engine::sigImportEnd),
            this,
            qOverload<QString, quint32, const CDevOsdStyle &, const CDevOsdContent &>(&CAdvCfgDlg::slotImportEndDlg));
}

// ---- Layouts -----------------------------------------------------------------------------------------

bool CAdvCfgDlg::layoutOffers(AdvPage page) const
{
    switch (page) {
    case AdvPageImage:
    case AdvPageEncode:
        return true;
    case AdvPageAudio:
        return m_iMenuLayout != LayoutRecorder;
    case AdvPageServer:
        return m_iMenuLayout == LayoutSingleChannel || m_iMenuLayout == LayoutMultiChannel;
    default:
        // The OSD and motion pages are reached through no menu path.
        return false;
    }
}

// The array is indexed by AdvPage, so its order has to follow that enum. A button needs both
// conditions: a page registered for it and a menu layout that has it.
void CAdvCfgDlg::applyMenuButtons()
{
    QPushButton *const buttons[] = {m_pImageBtn, m_pEncodeBtn, m_pOSDBtn, m_pAudioBtn, m_pMotionBtn, m_pServerBtn};
    for (int page = 0; page < AdvPageCount; ++page)
        buttons[page]->setVisible(m_offered[page] && layoutOffers(AdvPage(page)));
}

void CAdvCfgDlg::updateChannelFrame(int page)
{
    if (page < 0 || page > AdvPageServer)
        return;
    // The audio and server pages are shown without the channel selector and without Copy To,
    // whatever the layout.
    const bool withChannel = page != AdvPageAudio && page != AdvPageServer;
    switch (m_iMenuLayout) {
    case LayoutRecorder:
    case LayoutMultiChannel:
        m_pChannelFrame->setVisible(withChannel);
        m_pCopyBtn->setVisible(withChannel);
        break;
    case LayoutDisplayMulti:
        m_pChannelFrame->setVisible(withChannel);
        m_pCopyBtn->hide();
        break;
    default:
        m_pChannelFrame->hide();
        m_pCopyBtn->hide();
        break;
    }
}

void CAdvCfgDlg::showPage(AdvPage page)
{
    // Set before anything else: showPageWait() reads it below, and attachPage() compares with it
    // when the page is made later.
    m_nCurPage = page;
    const std::pair<QPushButton *, QWidget *> pages[] = {{m_pImageBtn, m_pImageWgt},   {m_pEncodeBtn, m_pCodingWgt},
                                                         {m_pOSDBtn, m_pOSDWgt},       {m_pAudioBtn, m_pAudioWgt},
                                                         {m_pMotionBtn, m_pMotionWgt}, {m_pServerBtn, m_pServerWgt}};
    pages[page].first->setChecked(true);
    // Without a page yet the stack stays as it is, and only the menu shows the choice.
    if (pages[page].second)
        m_pFunctionWgt->setCurrentWidget(pages[page].second);
    showPageWait();
}

void CAdvCfgDlg::showPageWait()
{
    // Save waits for the page's records as well: until they are read, the form holds none of the
    // device's settings, and a save would send the empty form to the device.
    const bool loading = m_pageLoads.contains(AdvPage(m_nCurPage));
    m_pSaveBtn->setEnabled(!loading);
    if (!loading) {
        m_pPageWaitWgt->hide();
        return;
    }
    // The size is taken anew at each show, as the stack may have been laid out since. Raising puts
    // the overlay above the page that has just been made current.
    m_pPageWaitWgt->setGeometry(m_pFunctionWgt->rect());
    m_pPageWaitWgt->show();
    m_pPageWaitWgt->raise();
}

void CAdvCfgDlg::SetCfgDevTotalNum(QList<CUIDeviceBean> &devices)
{
    CfgDevTotalNum = devices.size();
}

void CAdvCfgDlg::setTitle(const QString &title)
{
    m_pTitleWgt->setTitle(title);
    // The window's own title too: the task bar and the window list show it rather than the program's name.
    setWindowTitle(title);
}

// applyOpenRead() sets the access type to 2 when the first channel of a recorder has 2 as its
// m_lChnValue; other recorders do not count as configurable here.
bool CAdvCfgDlg::isConfigurableRecorderChannel() const
{
    return !m_lstDevList.isEmpty() && isRecorderType(m_lstDevList.first().m_lDevType) && m_lChnAccessType == 2;
}

// Opens the dialog in stages: the device is read off the window thread, applyOpenRead() sets up
// the menu and the pages, the image page is filled, and two more turns lay out and finish. An
// empty list gets done(false) at once, a failed setup after the read. A dialog discarded on the
// way returns from those last turns without calling done().
void CAdvCfgDlg::initAdvCfg(QList<CUIDeviceBean> devices, std::function<void(bool)> done)
{
    if (!beginOpen(devices)) {
        done(false);
        return;
    }
    const CUIDeviceBean device = firstDevice();
    // The read works on copies of the device and of the records. The dialog's own stay untouched
    // in the meantime, and applyOpenRead() takes the results over in one go on the window thread.
    auto records = std::make_shared<stAdvRecords>(*m_pRecords);
    // Each read as it starts is shown to the opener; the count comes from the reading thread through the
    // application object, to a dialog that may be gone by then.
    QPointer<CAdvCfgDlg> guard(this);
    // The callback captures only the guarded pointer and tests it inside the queued call. Testing
    // it on the reading thread would not help, as the dialog could go between the test and the
    // use.
    m_pOpenSteps = std::make_shared<CAdvReadSteps>([guard](int read, int total) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, read, total] {
                if (guard && !guard->m_bDiscarded && guard->m_bOpening)
                    emit guard->sigOpenProgress(tr("Reading settings: %1 of %2").arg(read).arg(total));
            },
            Qt::QueuedConnection);
    });
    m_bOpening = true;
    // The first function runs on the reading thread and captures no dialog, only its own data; the
    // shared pointer to the steps keeps these alive until the read ends. The second one runs with
    // the result and may touch the widgets.
    m_openJob = CDevJobRunner::run(
        this, [device, records, steps = m_pOpenSteps] { return readForOpen(device, records, *steps); },
        [this, done](const OpenRead &read) {
            // Pages the turns since have not made yet are made now; what the slices below have not reached
            // yet is polished now, before the pages are laid out and filled: some take their sizes from the
            // polished font.
            ensurePages();
            polishWhole(this);
            if (!applyOpenRead(read)) {
                m_bOpening = false;
                done(false);
                return;
            }
            // The live view opens off the window thread too; the dialog is ready once it answered. Its first
            // show lays out every page, so it comes after the image page's fill, in a turn of its own.
            if (m_pImageWgt)
                emit sigOpenProgress(tr("Opening the live view"));
            showImageCfg([this, done] {
                // The pages are laid out in a turn before the show's: the show then has only itself and
                // the first drawing to do, which come in the same turn.
                runInQuietTurn(this, [this, done] {
                    if (m_bDiscarded)
                        return;
                    if (QLayout *form = layout())
                        form->activate();
                    runInQuietTurn(this, [this, done] {
                        if (m_bDiscarded)
                            return;
                        finishOpen();
                        m_bOpening = false;
                        done(true);
                    });
                });
            });
        });
    // A new dialog is polished whole, all six pages, at the loop's first turn; the device read leaves the
    // time to do it a few milliseconds a turn instead, and to make the surface the dialog will draw into.
    polishInSlices(this);
    prepareSurfaceInSlices(this);
}

// Resets the dialog to the image page and an empty channel list. The devices are stored before the
// test, and false for an empty list keeps the caller from asking for a first device that does not
// exist.
bool CAdvCfgDlg::beginOpen(const QList<CUIDeviceBean> &devices)
{
    m_lstDevList = devices;
    m_lstChannels.clear();
    showPage(AdvPageImage);
    return !m_lstDevList.isEmpty();
}

// Runs on the reading thread, so it uses its arguments alone and shows nothing. A false from
// reader.step() ends it early with what has been read so far. The device comes by value: type,
// channel and protocol flag are worked out on the copy and travel back in the result.
CAdvCfgDlg::OpenRead CAdvCfgDlg::readForOpen(CUIDeviceBean device, const std::shared_ptr<stAdvRecords> &records,
                                             CAdvReadSteps &steps)
{
    OpenRead read;
    read.device = device;
    read.records = records;
    CAdvSettingsReader reader(*records);
    reader.setSteps(&steps);
    steps.setTotal(CAdvReadSteps::openingReads(device.m_lDevType));
    if (!reader.step())
        return read;
    getDevTypeInfo(device);
    // Set a second time because the number of reads depends on the device type, which
    // getDevTypeInfo() may have settled only now.
    steps.setTotal(CAdvReadSteps::openingReads(device.m_lDevType));
    if (!reader.step())
        return read;
    bool offersChannels = true;
    if (device.m_lDevType == DEV_TYPE_DECODER) {
        reader.readDisplayChannels(device, read.channels);
        // A decoder without display channels gives an empty list, so its image is not read and
        // applyOpenRead() has no channel to select.
        offersChannels = !read.channels.isEmpty();
        if (offersChannels)
            device.m_lChannelId = read.channels.first().m_lChannelId;
    } else {
        // Every other device starts at channel 1. A recorder then moves to the first channel it
        // listed, and is refused when it listed none; the other types keep channel 1 even with an
        // empty list.
        device.m_lChannelId = 1;
        reader.readVideoChannels(device, read.channels);
        if (isRecorderType(device.m_lDevType)) {
            offersChannels = !read.channels.isEmpty();
            if (offersChannels) {
                const CChannelBean &first = read.channels.first();
                device.m_lChannelId = first.m_lChannelId;
                // Only the low byte counts: 0x0101 gives 1 and turns the flag on, while 0x0100
                // gives 0 and leaves it off.
                device.m_bSupportQoap = (first.m_lChnQoap & 0xFF) == 1;
            }
        }
    }
    // A device without a channel to offer is refused before its image is read.
    if (offersChannels)
        read.imageLoaded = reader.readImage(device, read.sceneSupported);
    // Messages met while reading are handed over with the result, since message boxes belong to
    // the window thread.
    read.notices = reader.takeNotices();
    read.device = device;
    read.records = records;
    return read;
}

// Takes the finished read into the dialog and chooses the menu layout from the device type and its
// number of channels. False means that a decoder or recorder has no usable channel list; the
// opening then ends with done(false). The pages must exist by now, because the settings below
// reach only pages that are there.
bool CAdvCfgDlg::applyOpenRead(const OpenRead &read)
{
    // A reference to the dialog's own entry, so the assignment also renews what m_lstDevList
    // holds: the later saves and the image page get the type and channel found by the read.
    CUIDeviceBean &device = firstDevice();
    device = read.device;
    m_lstChannels = read.channels;
    takeImageRecords(*m_pRecords, *read.records);
    for (const CAdvSettingsReader::Notice &notice : read.notices)
        showMessage(notice.nKind, notice.strText);

    if (device.m_lDevType == DEV_TYPE_DECODER) {
        // A decoder with four channels gets the layout with the selector, one with a single
        // channel the layout without. The margin of 20 at the top then stands in for the hidden
        // selector row.
        if (device.m_lChannelNum > 1) {
            m_iMenuLayout = LayoutDisplayMulti;
            m_pChannelFrame->show();
            m_pCopyBtn->show();
        } else {
            m_iMenuLayout = LayoutDisplaySingle;
            m_pChannelFrame->hide();
            m_pAdvFrame->setContentsMargins(0, 20, 0, 0);
            m_pCopyBtn->hide();
        }
        if (!iniChannelCmb()) {
            LOG_ERROR(QStringLiteral("iniChannelCmb failed"));
            return false;
        }
    } else if (isRecorderType(device.m_lDevType)) {
        m_iMenuLayout = LayoutRecorder;
        m_pChannelFrame->show();
        if (!iniChannelCmb())
            return false;
        const CChannelBean &first = m_lstChannels.first();
        if (m_pImageWgt) {
            m_pImageWgt->setChannelAccessType(first.m_lChnValue);
            m_pImageWgt->setHttpApiFlag(device.m_bSupportQoap);
            m_pImageWgt->hideDenoise3D();
            m_pImageWgt->setCompactLayout();
        }
        if (m_pOSDWgt)
            m_pOSDWgt->hideAlignment();
        // For a recorder, Copy To is shown only when its first channel has this value; it is also
        // what isConfigurableRecorderChannel() tests later.
        if (first.m_lChnValue == 2) {
            m_lChnAccessType = 2;
            m_pCopyBtn->show();
        }
    } else {
        if (device.m_lChannelNum == 1) {
            m_pChannelFrame->hide();
            m_pAdvFrame->setContentsMargins(0, 20, 0, 0);
            m_iMenuLayout = LayoutSingleChannel;
            m_pCopyBtn->hide();
        } else {
            iniChannelCmb();
            m_pChannelFrame->show();
            m_pNameFrame->hide();
            m_iMenuLayout = LayoutMultiChannel;
            m_pCopyBtn->show();
        }
        if (m_pImageWgt)
            m_pImageWgt->setFullLayout();
    }
    m_pNameFrame->hide();
    applyMenuButtons();
    // Connected after the combo was filled, so on the first opening the fill itself does not count
    // as a change of channel. UniqueConnection keeps a repeated opening from running the slot
    // twice.
    connect(m_pIDCmb, qOverload<int>(&QComboBox::currentIndexChanged), this, &CAdvCfgDlg::onChannelCmbChanged,
            Qt::UniqueConnection);

    m_bImageLoaded = read.imageLoaded;
    m_bSceneSupported = read.sceneSupported;
    // Whether the image was read decides about the buttons. Without it there is nothing to
    // restore, save, copy or fetch again, so all four are hidden.
    m_pRedefaultBtn->setVisible(m_bImageLoaded);
    if (!m_bImageLoaded) {
        m_pCopyBtn->hide();
        m_pSaveBtn->hide();
        m_pGetParBtn->hide();
    }
    if (m_pImageWgt) {
        m_pImageWgt->setImageCfgEnabled(m_bImageLoaded);
        m_pImageWgt->setSceneSupported(m_bSceneSupported);
        // Passed only here, after the first entry has been replaced by the one the read completed.
        m_pImageWgt->setDevList(m_lstDevList);
    }
    return true;
}

void CAdvCfgDlg::finishOpen()
{
    // Until the image page is built, the dialog opens on the first page it can offer.
    if (!m_pImageWgt) {
        for (QPushButton *button : {m_pEncodeBtn, m_pAudioBtn, m_pServerBtn}) {
            // isHidden() looks at the button's own state. isVisible() would also be false for
            // every button while the dialog itself is not on screen. The click goes through the
            // same handler as one by the user.
            if (!button->isHidden()) {
                button->click();
                break;
            }
        }
    }
}

// ---- Saves for the dialog's device --------------------------------------------------------------------

void CAdvCfgDlg::showWaitDlg()
{
    m_pWaitWgt->setGeometry(0, 0, width() + 32, height() + 50);
    m_pWaitWgt->show();
    m_pWaitWgt->raise();
}

// Freezes what the batch's further devices are to get. They are served later, when the user may
// have changed page or values, so saveBeanCfgByInfo() reads this round and not the live members.
// The records are a const copy for the same reason.
void CAdvCfgDlg::fixRound()
{
    m_oRound.imageSave = m_lImageSaveType;
    m_oRound.osdSave = m_lOSDSaveType;
    m_oRound.encodeSave = m_lEncodeType;
    m_oRound.motionSave = m_lMotionSaveType;
    // Without a device there is no channel to pass on, and -1 is kept.
    m_oRound.channel = m_lstDevList.isEmpty() ? -1 : m_lstDevList.first().m_lChannelId;
    m_oRound.records = std::make_shared<const stAdvRecords>(*m_pRecords);
    m_oRound.serverShown = m_oServerShown;
    // Without a motion page both tabs count as shown, so the plan and link fields are sent rather
    // than left out.
    m_oRound.motionPlanShown = !m_pMotionWgt || m_pMotionWgt->planTabShown();
    m_oRound.motionLinkShown = !m_pMotionWgt || m_pMotionWgt->linkTabShown();
    m_oRound.imageShown = m_oImageShown;
    m_oRound.osdContentShown = m_oOsdContentShown;
}

// The save type of the kind, such as m_lImageSaveType, has to be set before this call, because
// fixRound() copies it. The round in turn has to be complete before the signal: a receiver
// connected directly may ask for the next device inside the emit.
void CAdvCfgDlg::startBatch(enAdvMenuType kind)
{
    m_stCfgType.enAdvMenuType = kind;
    fixRound();
    emit sigStartBatchCfg();
}

// Callers test this before they collect anything from a page. Otherwise the refused values would
// already be in the records, and a later round would carry them. True means refused and already
// explained to the user.
bool CAdvCfgDlg::refuseWhileSaving()
{
    if (!isSaveInProgress())
        return false;
    // The controls of the image page have already moved when its change arrives here; filling the
    // page again puts the values of the records back.
    if (m_nCurPage == AdvPageImage)
        showImageCfg([] {});
    showMessage(CMsgDlg::MsgWarning, tr("A save is in progress. Please wait until it has ended on every device."));
    return true;
}

// Answers for a device to which nothing is sent. Batches end by counting results, so a device that
// was merely skipped would leave its batch open.
void CAdvCfgDlg::refuseDevice(CUIDeviceBean &device, qint64 status)
{
    device.m_lOperateStatus = status;
    LOG_ERROR(QStringLiteral("%1 advanced save kind %2 not sent: status %3")
                  .arg(device.m_strIP)
                  .arg(m_stCfgType.enAdvMenuType)
                  .arg(status));
    emit sigFinishedResult(device, false);
}

// Gives an empty array for a part without a record of its own, such as restore or copy.
QByteArray CAdvCfgDlg::imagePartRecord(const stAdvRecords &records, qint64 part)
{
    switch (part) {
    case ImageSaveEnhance:
        return records.enhance.toRecord();
    case ImageSaveExposure:
        return records.exposure.toRecord();
    case ImageSaveLamp:
        return records.lamp.toRecord();
    case ImageSaveWhiteBalance:
        return records.whiteBalance.toRecord();
    default:
        return QByteArray();
    }
}

// The default branch stands for white balance, so callers pass one of the four setting parts only.
// The same holds for imagePartShownOnPage().
CDevShownFields CAdvCfgDlg::imagePartShown(const stAdvRecords &records, qint64 part)
{
    const QByteArray record = imagePartRecord(records, part);
    switch (part) {
    case ImageSaveEnhance:
        return CDevImageEnhance::fieldsWritten(record);
    case ImageSaveExposure:
        return CDevExposure::fieldsWritten(record);
    case ImageSaveLamp:
        return CDevIllumination::fieldsWritten(record);
    default:
        return CDevWhiteBalance::fieldsWritten(record);
    }
}

// Asks the page which fields it really shows, which can differ from what the record alone tells.
// Without a page the record has to do.
CDevShownFields CAdvCfgDlg::imagePartShownOnPage(qint64 part) const
{
    const QByteArray record = imagePartRecord(*m_pRecords, part);
    if (!m_pImageWgt)
        return imagePartShown(*m_pRecords, part);
    switch (part) {
    case ImageSaveEnhance:
        return m_pImageWgt->enhanceShownFields(record);
    case ImageSaveExposure:
        return m_pImageWgt->exposureShownFields(record);
    case ImageSaveLamp:
        return m_pImageWgt->lampShownFields(record);
    default:
        return m_pImageWgt->whiteBalanceShownFields(record);
    }
}

CDevShownFields CAdvCfgDlg::streamsShown(const stAdvRecords &records, qint64 devType)
{
    return CDevStreamCfgList::fieldsWritten(records.streamCfg.toRecord(), devType);
}

// The capture mode is marked from byte 0 over its full size, so it is written as a whole. The
// streams follow it, and the receiver of sigSetEncodeAndModeShown gets the two in this order.
CDevShownFields CAdvCfgDlg::modeAndStreamsShown(const stAdvRecords &records, qint64 devType)
{
    CDevShownFields mode(records.captureMode.toRecord());
    mode.add(0, CDevCaptureMode::kRecordSize);
    return mode.followedBy(streamsShown(records, devType));
}

CDevShownFields CAdvCfgDlg::osdContentShown(const stAdvRecords &records)
{
    return CDevOsdContent::fieldsWritten(records.osdContent.toRecord());
}

CDevShownFields CAdvCfgDlg::osdStyleShown(const stAdvRecords &records)
{
    return CDevOsdStyle::fieldsWritten(records.osdStyle.toRecord(), records.osdCap.fontSize, records.osdCap.fontColor);
}

// Content first, then style: the same order in which sigSetOSDCopyCfg carries the two records.
CDevShownFields CAdvCfgDlg::osdBothShown(const stAdvRecords &records)
{
    const CDevShownFields content = osdContentShown(records);
    const CDevShownFields style = osdStyleShown(records);
    return content.followedBy(style);
}

// A tab the user has not opened still contributes its record, but with no field marked for
// writing. The three parts keep their places that way, and the device keeps its own plan or link.
// devType is the type of the device whose page made the records.
CDevShownFields CAdvCfgDlg::recorderMotionShown(const stAdvRecords &records, qint64 devType, bool planShown,
                                                bool linkShown)
{
    const QByteArray plan = records.armingPlan.toRecord();
    const QByteArray link = records.motionLink.toRecord();
    return CDevMotionGrid::fieldsWritten(records.motionGrid.toRecord(), devType)
        .followedBy(planShown ? CDevArmingPlan::fieldsWritten(plan, devType) : CDevShownFields(plan))
        .followedBy(linkShown ? CDevMotionLink::fieldsWritten(link) : CDevShownFields(link));
}

CDevShownFields CAdvCfgDlg::cameraMotionShown(const stAdvRecords &records, qint64 devType, bool planShown)
{
    const QByteArray areas = records.motionArea.toRecord();
    const QByteArray grid = records.motionGrid.toRecord();
    const QByteArray plan = records.armingPlan.toRecord();
    // The detection mode selects one of two forms. In area mode the areas carry marked fields and
    // the grid goes along unmarked; in any other mode it is the other way round, so the form not
    // in use does not overwrite the device's own.
    const bool areasShown = records.motionType.mode == CDevMotionType::kModeAreas;
    return (areasShown ? CDevMotionAreas::fieldsWritten(areas) : CDevShownFields(areas))
        .followedBy(areasShown ? CDevShownFields(grid) : CDevMotionGrid::fieldsWritten(grid, devType))
        .followedBy(CDevMotionType::fieldsWritten(records.motionType.toRecord()))
        .followedBy(CDevMotionInterval::fieldsWritten(records.motionInterval.toRecord()))
        .followedBy(planShown ? CDevArmingPlan::fieldsWritten(plan, devType) : CDevShownFields(plan));
}

CDevShownFields CAdvCfgDlg::scenesShown(const stAdvRecords &records)
{
    return CDevSceneBlock::fieldsWritten(records.sceneBlock.toRecord(), records.imageCap.sceneIllumination(),
                                         records.imageCap.sceneElevation());
}

namespace {

// The page's values of one image setting written over the dialog's value of it, which then stands for
// the record the save sends (the record kept is what was sent).
template<class TValue> void collectInto(TValue &kept, CAdvImagePage *page, bool (CAdvImagePage::*collect)(TValue *))
{
    // Collected into a copy, so a page that answers false leaves the kept value as it was.
    TValue value = kept;
    if ((page->*collect)(&value))
        kept = TValue::fromRecord(value.toRecord());
}

} // namespace

// Only the part being saved is read from the page; the other three records keep their values.
void CAdvCfgDlg::collectImagePart(qint64 part)
{
    if (!m_pImageWgt)
        return;
    switch (part) {
    case ImageSaveEnhance:
        collectInto(m_pRecords->enhance, m_pImageWgt, &CAdvImagePage::getImageEnhanceCfg);
        break;
    case ImageSaveExposure:
        collectInto(m_pRecords->exposure, m_pImageWgt, &CAdvImagePage::getExposureCfg);
        break;
    case ImageSaveLamp:
        collectInto(m_pRecords->lamp, m_pImageWgt, &CAdvImagePage::getLampCtrlCfg);
        break;
    case ImageSaveWhiteBalance:
        collectInto(m_pRecords->whiteBalance, m_pImageWgt, &CAdvImagePage::getWhiteBalanceCfg);
        break;
    default:
        break;
    }
}

// The common way of the four image settings. The record is collected first, then the shown fields
// are worked out from it, and only then is it sent; in the reverse order the further devices would
// get fields of the old values.
void CAdvCfgDlg::sendImagePart(ImageSaveType part)
{
    if (!m_pImageWgt || m_lstDevList.isEmpty() || refuseWhileSaving())
        return;
    collectImagePart(part);
    // A batch's further devices take what the page shows now; the rest of their records stays theirs.
    m_oImageShown = imagePartShownOnPage(part);
    showWaitDlg();
    emit sigSetImageCfg(part, imagePartRecord(*m_pRecords, part), firstDevice(), m_pRecords->imageCap.toRecord());
    // Set before startBatch(), which copies it into the round.
    m_lImageSaveType = part;
    m_bCopyMode = false;
    startBatch(ADV_MENU_IMAGE);
}

void CAdvCfgDlg::onImageCfgChanged()
{
    sendImagePart(ImageSaveEnhance);
}

void CAdvCfgDlg::onExposCfgChanged()
{
    sendImagePart(ImageSaveExposure);
}

void CAdvCfgDlg::onLampCtrlCfgChanged()
{
    sendImagePart(ImageSaveLamp);
}

void CAdvCfgDlg::onWhiteBalancedCfgChanged()
{
    sendImagePart(ImageSaveWhiteBalance);
}

// A restore carries no values, so the record is empty and nothing is collected from the page.
// Further devices get the same command with their own connection data.
void CAdvCfgDlg::on_oRedefaultBtn_clicked()
{
    if (m_lstDevList.isEmpty() || refuseWhileSaving())
        return;
    showWaitDlg();
    emit sigSetImageCfg(ImageSaveRestore, QByteArray(), firstDevice(), m_pRecords->imageCap.toRecord());
    m_lImageSaveType = ImageSaveRestore;
    startBatch(ADV_MENU_IMAGE);
}

void CAdvCfgDlg::onSceneCfgChanged()
{
    if (!m_pImageWgt || m_lstDevList.isEmpty() || refuseWhileSaving())
        return;
    // A block whose records were never all read is never written back: it would reset the device's scenes.
    if (!m_bSceneSupported) {
        LOG_ERROR(
            QStringLiteral("%1 scene change ignored: the channel's scenes were not read").arg(firstDevice().m_strIP));
        return;
    }
    // The page writes over a copy of the block as last kept, so whatever it does not set goes back
    // unchanged.
    CDevSceneBlock scenes = m_pRecords->sceneBlock;
    m_pImageWgt->getSceneCfg(&scenes);
    const QByteArray block = scenes.toRecord();
    // The kept block is rebuilt from the bytes that are sent, so both say the same afterwards.
    m_pRecords->sceneBlock = CDevSceneBlock::fromRecord(block);
    showWaitDlg();
    emit sigSetSceneCfg(block, firstDevice());
    startBatch(ADV_MENU_SCENE);
}

// Saves the style alone, as soon as it changes; the save type keeps the content out of the further
// devices' share as well.
void CAdvCfgDlg::onOSDStyleChanged()
{
    if (!m_pOSDWgt || m_lstDevList.isEmpty() || refuseWhileSaving())
        return;
    m_pOSDWgt->getOSDStyleCfg(&m_pRecords->osdStyle);
    showWaitDlg();
    emit sigSetOSDCfg(OSDSaveStyle, m_pRecords->osdStyle.toRecord(), firstDevice());
    m_lOSDSaveType = OSDSaveStyle;
    m_bCopyMode = false;
    startBatch(ADV_MENU_OSD);
}

void CAdvCfgDlg::onOSDInfoChanged()
{
    if (!m_pOSDWgt || m_lstDevList.isEmpty() || refuseWhileSaving())
        return;
    m_pOSDWgt->getOSDContentCfg(&m_pRecords->osdContent, m_pNameEdt->text());
    const QByteArray content = m_pRecords->osdContent.toRecord();
    // Worked out from the very bytes that are sent, after the page's values and the channel name
    // have gone in.
    m_oOsdContentShown = m_pOSDWgt->contentShownFields(content);
    showWaitDlg();
    emit sigSetOSDCfg(OSDSaveContent, content, firstDevice());
    m_lOSDSaveType = OSDSaveContent;
    m_bCopyMode = false;
    startBatch(ADV_MENU_OSD);
}

// Concerns the dialog's own device alone: no round is fixed and no batch is started for the
// others.
void CAdvCfgDlg::onUploadPicFile()
{
    if (!m_pOSDWgt || m_lstDevList.isEmpty())
        return;
    m_strPicPath = m_pOSDWgt->getPicFilePath();
    emit sigSetOSDPicCfg(m_strPicPath, firstDevice());
}

// Saves the current page. Each case keeps one order: collect into the records, show the overlay,
// send to the dialog's own device, set the save type and start the batch with the further devices.
// The motion page's area signal ends here too, so this also runs without a click on Save.
void CAdvCfgDlg::on_oSaveBtn_clicked()
{
    if (m_lstDevList.isEmpty() || refuseWhileSaving())
        return;
    m_bCopyMode = false;
    CUIDeviceBean &device = firstDevice();
    stAdvRecords &r = *m_pRecords;
    switch (m_nCurPage) {
    case AdvPageEncode:
        if (!m_pCodingWgt)
            return;
        m_pCodingWgt->getEncodeCfg(&r.streamCfg, device.m_lDevType);
        showWaitDlg();
        emit sigSetEncodeCfg(r.streamCfg.toRecord(), device);
        m_lEncodeType = PageSaveOwn;
        startBatch(ADV_MENU_ENCODE);
        break;
    case AdvPageOSD:
        if (!m_pOSDWgt)
            return;
        // Unlike the two OSD slots above, Save sends style and content together, and the save type
        // tells the further devices to take both.
        m_pOSDWgt->getOSDStyleCfg(&r.osdStyle);
        m_pOSDWgt->getOSDContentCfg(&r.osdContent, m_pNameEdt->text());
        m_oOsdContentShown = m_pOSDWgt->contentShownFields(r.osdContent.toRecord());
        showWaitDlg();
        emit sigSetOSDCopyCfg(r.osdContent.toRecord(), r.osdStyle.toRecord(), device);
        m_lOSDSaveType = OSDSaveBoth;
        startBatch(ADV_MENU_OSD);
        break;
    case AdvPageAudio:
        if (!m_pAudioWgt)
            return;
        m_pAudioWgt->getAudioCfg(&r.audioCfg);
        showWaitDlg();
        emit sigSetAudioCfg(r.audioCfg.toRecord(), device);
        startBatch(ADV_MENU_AUDIO);
        break;
    case AdvPageMotion:
        if (!m_pMotionWgt)
            return;
        m_pMotionWgt->getMotionCfg(&r.motionType, &r.motionArea, &r.motionGrid, &r.motionInterval, &r.armingPlan,
                                   &r.motionLink);
        showWaitDlg();
        // A recorder takes grid, plan and link. Other devices get the detection type, areas and
        // interval as well, but no link.
        if (isRecorderType(device.m_lDevType))
            emit sigSetNVRMotionCfg(r.motionGrid.toRecord(), r.armingPlan.toRecord(), r.motionLink.toRecord(), device);
        else
            emit sigSetIPCMotionCfg(r.motionType.toRecord(), r.motionArea.toRecord(), r.motionGrid.toRecord(),
                                    r.motionInterval.toRecord(), r.armingPlan.toRecord(), device);
        m_lMotionSaveType = PageSaveOwn;
        startBatch(ADV_MENU_MOTION);
        break;
    case AdvPageServer: {
        // Filled as a copy: when the page answers false, the kept settings stay as they were and
        // nothing is sent.
        CDevServerCfg server = r.server;
        if (!m_pServerWgt || !m_pServerWgt->getServerCfg(&server))
            return;
        const QByteArray record = server.toRecord();
        r.server = CDevServerCfg::fromRecord(record);
        m_oServerShown = m_pServerWgt->shownFields(record);
        showWaitDlg();
        // Tests a range of type values, so it depends on their order in the device type
        // definitions. saveBeanCfgByInfo() applies the same range to the further devices.
        const bool takesServer = device.m_lDevType >= DEV_TYPE_IPC && device.m_lDevType <= DEV_TYPE_INDOOR_STATION;
        if (takesServer)
            emit sigSetServerCfg(record, device);
        startBatch(ADV_MENU_SERVER);
        // A device that cannot take the settings is answered at once, so that its batch ends.
        if (!takesServer) {
            // A copy takes the failure status, so that the dialog's own device entry is not marked
            // by it. The answer comes after startBatch(), because it has to count towards the
            // batch just started.
            CUIDeviceBean refused = device;
            refuseDevice(refused, OPERATE_NOT_SUPPORTED);
        }
        break;
    }
    default:
        // The image page applies its changes as they are made.
        break;
    }
}

// ---- Re-emission for the batch's further devices ------------------------------------------------------------

void CAdvCfgDlg::saveBeanCfgByInfo(const stAdvCfgType *saved, CUIDeviceBean &device)
{
    const int32_t kind = saved ? saved->enAdvMenuType : ADV_MENU_NONE;
    LOG_INFO(QStringLiteral("saveBeanCfgByInfo, ip:%1, enAdvMenuType:%2, m_lEncodeType:%3")
                 .arg(device.m_strIP)
                 .arg(kind)
                 .arg(m_lEncodeType));
    if (m_lstDevList.isEmpty()) {
        refuseDevice(device, OPERATE_FAILED);
        return;
    }
    // Before any save the records shown are the ones a round would carry.
    if (!m_oRound.records)
        fixRound();
    const Round &round = m_oRound;
    const qint64 type = device.m_lDevType;
    const qint64 channel = round.channel;
    // Gives the device the channel the dialog was saving. With channel 3 in the round a camera
    // saves to its channel 3, while a device for which this is called with false keeps the channel
    // it came with.
    auto takeOver = [&device, channel](bool yes) {
        if (yes)
            device.m_lChannelId = channel;
    };
    const stAdvRecords &r = *round.records;
    const QByteArray caps = r.imageCap.toRecord();
    switch (kind) {
    case ADV_MENU_IMAGE:
        // A range test that relies on the four setting parts having consecutive values. Restore
        // and copy carry no record and have their own branches.
        if (round.imageSave >= ImageSaveEnhance && round.imageSave <= ImageSaveWhiteBalance) {
            takeOver(!isType(type, {DEV_TYPE_NVR, DEV_TYPE_NVR_2, DEV_TYPE_DECODER}));
            // The fields the page sets go over the record the device holds; the rest stays its own.
            emit sigSetImageCfgShown(quint32(round.imageSave),
                                     round.imageShown.isEmpty() ? imagePartShown(r, round.imageSave) : round.imageShown,
                                     device, caps);
        } else if (round.imageSave == ImageSaveRestore) {
            // A decoder is not in this list, so a restore gives it the round's channel, unlike the
            // setting parts above.
            takeOver(!isType(type, {DEV_TYPE_NVR, DEV_TYPE_NVR_2}));
            emit sigSetImageCfg(ImageSaveRestore, QByteArray(), device, caps);
        } else if (round.imageSave == ImageSaveCopy) {
            emitCopyJob(device, false);
        } else {
            refuseDevice(device, OPERATE_FAILED);
        }
        break;
    case ADV_MENU_ENCODE:
        // Three ways by device type: a recorder keeps its channel and gets the streams, a decoder
        // takes the round's channel and gets the streams, and every other type takes the channel
        // and gets the capture mode in front of them. The fields are worked out with the type of
        // the dialog's device, as its page made the record.
        if (round.encodeSave == PageSaveOwn) {
            // The fields the page sets go over the records the device holds; the rest stays its own.
            if (isType(type, {DEV_TYPE_NVR, DEV_TYPE_NVR_2})) {
                emit sigSetEncodeCfgShown(streamsShown(r, m_lstDevList.first().m_lDevType), device);
            } else if (type == DEV_TYPE_DECODER) {
                takeOver(true);
                emit sigSetEncodeCfgShown(streamsShown(r, m_lstDevList.first().m_lDevType), device);
            } else {
                takeOver(true);
                emit sigSetEncodeAndModeShown(modeAndStreamsShown(r, m_lstDevList.first().m_lDevType), device);
            }
        } else if (round.encodeSave == PageSaveCopy) {
            emitCopyJob(device, false);
        } else {
            refuseDevice(device, OPERATE_FAILED);
        }
        break;
    case ADV_MENU_OSD:
        // Content or style alone goes to the round's channel on every type. Both together leave
        // recorders and decoders on their own channel.
        switch (round.osdSave) {
        case OSDSaveContent:
            takeOver(true);
            // The fields the page sets go over the record the device holds; the rest stays its own.
            emit sigSetOSDCfgShown(
                OSDSaveContent, round.osdContentShown.isEmpty() ? osdContentShown(r) : round.osdContentShown, device);
            break;
        case OSDSaveStyle:
            takeOver(true);
            emit sigSetOSDCfgShown(OSDSaveStyle, osdStyleShown(r), device);
            break;
        case OSDSaveBoth:
            takeOver(!isType(type, {DEV_TYPE_NVR, DEV_TYPE_NVR_2, DEV_TYPE_DECODER}));
            emit sigSetOSDCopyShown(
                round.osdContentShown.isEmpty() ? osdBothShown(r) : round.osdContentShown.followedBy(osdStyleShown(r)),
                device);
            break;
        case OSDSaveCopy:
            emitCopyJob(device, false);
            break;
        default:
            refuseDevice(device, OPERATE_FAILED);
            break;
        }
        break;
    case ADV_MENU_AUDIO:
        // No shown fields were kept from the page for audio, so they are derived from the record
        // of the round.
        takeOver(!isType(type, {DEV_TYPE_NVR, DEV_TYPE_NVR_2, DEV_TYPE_DECODER}));
        emit sigSetAudioCfgShown(CDevAudioCfg::fieldsWritten(r.audioCfg.toRecord()), device);
        break;
    case ADV_MENU_MOTION:
        if (round.motionSave == PageSaveOwn) {
            // The fields the page shows go over the records the device holds; the rest stays its own.
            const qint64 pageType = m_lstDevList.first().m_lDevType;
            // The receiving device decides which set of records it gets, while pageType says how
            // the records are to be read. The two differ when a recorder's batch also holds a
            // camera.
            if (isRecorderType(type)) {
                emit sigSetNVRMotionCfgShown(
                    recorderMotionShown(r, pageType, round.motionPlanShown, round.motionLinkShown), device);
            } else {
                takeOver(true);
                emit sigSetIPCMotionCfgShown(cameraMotionShown(r, pageType, round.motionPlanShown), device);
            }
        } else if (round.motionSave == PageSaveCopy) {
            emitCopyJob(device, true);
        } else {
            refuseDevice(device, OPERATE_FAILED);
        }
        break;
    case ADV_MENU_SERVER:
        // Every type the first save reached takes the settings; the others are answered at once.
        if (type >= DEV_TYPE_IPC && type <= DEV_TYPE_INDOOR_STATION) {
            takeOver(true);
            // The fields the page showed go over the record the device holds; the rest stays its own.
            if (round.serverShown.isEmpty())
                emit sigSetServerCfg(r.server.toRecord(), device);
            else
                emit sigSetServerCfgShown(round.serverShown, device);
        } else {
            refuseDevice(device, OPERATE_NOT_SUPPORTED);
        }
        break;
    // The channel is not taken over here: the device keeps the one it came with.
    case ADV_MENU_SCENE:
        // The fields the page sets go over the block the device holds; the rest stays its own.
        emit sigSetSceneCfgShown(scenesShown(r), device);
        break;
    default:
        refuseDevice(device, OPERATE_FAILED);
        break;
    }
}

// ---- Results ------------------------------------------------------------------------------------------

void CAdvCfgDlg::onCfgResult(QString strText, quint32 ulKind)
{
    m_pResultHold->disarm();
    m_pMsgLbl->setText(strText);
    if (ulKind == 0 || ulKind == 2)
        m_pIconLbl->setStyleSheet(QString::fromLatin1(kSucceedIcon));
    else if (ulKind == 1)
        m_pIconLbl->setStyleSheet(QString::fromLatin1(kFailedIcon));
    m_pMsgLbl->show();
    m_pIconLbl->show();
    // A batch's result stays until the user acts again in the dialog, so that a summary that arrives
    // while the user looks elsewhere is still there; a failure stays until the next result: the user
    // has to see what the device did not take.
    if (ulKind != 1)
        m_pResultHold->arm(this);
}

void CAdvCfgDlg::onResetCfgResultTimer()
{
    m_pMsgLbl->hide();
    m_pIconLbl->hide();
}

void CAdvCfgDlg::hideWaitDlg()
{
    m_pWaitWgt->hide();
}

// Ends a save with its result. After a failure the image page is read again, as its controls
// already show what was refused.
void CAdvCfgDlg::hideWaitDlg(bool bResult)
{
    m_pWaitWgt->hide();
    onCfgResult(bResult ? tr("Saved!") : tr("Unable to save!"), bResult ? 0 : 1);
    if (!bResult)
        showRefusedImage();
}

// The batch's form of the result. The counts only make the text, while bResult chooses the icon:
// with 3 and 1 the text names both numbers, and the caller says whether that counts as a success.
void CAdvCfgDlg::hideWaitDlg(bool bResult, int nSucceeded, int nFailed)
{
    m_pWaitWgt->hide();
    onCfgResult(tr("%1 device(s) succeeded, %2 device(s) failed.").arg(nSucceeded).arg(nFailed), bResult ? 0 : 1);
    if (!bResult)
        showRefusedImage();
}

void CAdvCfgDlg::showRefusedImage()
{
    // The image page applies a change as it is made, so a refused change would stay on show as if the
    // device had taken it (a slider, a ticked scene schedule with the groups locked): the page shows
    // the device's values again.
    const int32_t kind = m_stCfgType.enAdvMenuType;
    if ((kind != ADV_MENU_IMAGE && kind != ADV_MENU_SCENE) || !m_pImageWgt || m_lstDevList.isEmpty())
        return;
    // The result is kept, since whether the image is loaded can change with this read.
    reloadImage([this](bool loaded) { m_bImageLoaded = loaded; });
}

void CAdvCfgDlg::slotExportEndDlg(QString strText, quint32 ulKind)
{
    m_pWaitWgt->hide();
    // The engine sends the tip's kinds, where 2 is an error; this dialog's 2 would show the success icon.
    onCfgResult(strText, ulKind == TIP_KIND_ERROR ? 1 : ulKind);
}

void CAdvCfgDlg::slotshowWaitDlg()
{
    showWaitDlg();
}

void CAdvCfgDlg::slotImportEndDlg(QString strText, quint32 ulKind)
{
    m_pWaitWgt->hide();
    onCfgResult(strText, ulKind);
}

// The imported values have to be in the records before the page is filled, because showOSDCfg()
// gets none passed to it.
void CAdvCfgDlg::slotImportEndDlg(QString strText, quint32 ulKind, const CDevOsdStyle &oStyle,
                                  const CDevOsdContent &oContent)
{
    m_pRecords->osdStyle = oStyle;
    m_pRecords->osdContent = oContent;
    slotImportEndDlg(strText, ulKind);
    showOSDCfg([] {});
}

// Ends an OSD save. After a content save the name edit is set from the channel list again; the
// checks cover an empty list and a combo without a selection, whose index is -1.
void CAdvCfgDlg::OSDResult(quint32 ulKind, bool bResult)
{
    if (m_pOSDWgt)
        m_pOSDWgt->updateVideoAreas();
    const int index = m_pIDCmb->currentIndex();
    if (ulKind == OSDSaveContent && !m_lstChannels.isEmpty() && index >= 0 && index < m_lstChannels.size())
        m_pNameEdt->setText(m_lstChannels.at(index).m_strChnName);
    hideWaitDlg(bResult);
}

// Tells the encoding page which bit types the device now has. It listens to the general save
// result, so it first checks that the save succeeded and that the encoding page is the current
// one.
void CAdvCfgDlg::slotCodingTypeChange(bool bResult)
{
    if (!bResult || m_nCurPage != AdvPageEncode || !m_pCodingWgt)
        return;
    // A stream without an entry keeps "none recorded".
    qint64 bitTypes[3] = {-1, -1, -1};
    // The type is the position for 1 and 2, while type 0 counts only with mainKind 0. Entries of
    // type 0 with bitType 1 and of type 2 with bitType 0 give 1, -1 and 0; other types are passed
    // over, so the index stays within the array.
    for (const CDevStreamCfgList::Entry &e : qAsConst(m_pRecords->streamCfg.entries)) {
        if (e.type == 0 && e.mainKind == 0)
            bitTypes[0] = e.bitType;
        else if (e.type == 1 || e.type == 2)
            bitTypes[e.type] = e.bitType;
    }
    m_pCodingWgt->setSavedBitTypes(bitTypes[0], bitTypes[1], bitTypes[2]);
}

void CAdvCfgDlg::slotCaptureChangedResult(bool bResult)
{
    // The save's overlay goes first: the reload brings its own while it reads.
    hideWaitDlg(bResult);
    if (bResult)
        reloadCurrentPage();
}

// ---- Other slots ------------------------------------------------------------------------------------------

void CAdvCfgDlg::on_oGetParBtn_clicked()
{
    if (m_lstDevList.isEmpty())
        return;
    reloadImage([](bool) {});
}

// The window is closed first, so whoever receives the signal finds it no longer on screen.
void CAdvCfgDlg::onCloseDialog()
{
    close();
    emit sigCloseWindow();
}

// The dialog makes way for the full-screen picture and comes back through slotNormalScreen(). It
// is only hidden, so its pages and unsaved values stay.
void CAdvCfgDlg::slotFullScreen()
{
    hide();
}

void CAdvCfgDlg::slotNormalScreen()
{
    show();
}

// exec() runs its own event loop and returns once the user has closed the box. Other events,
// results of a save among them, can therefore be handled before the caller's next line runs.
void CAdvCfgDlg::showMessage(int kind, const QString &text)
{
    auto *box = new CMsgDlg(kind == CMsgDlg::MsgError ? tr("Error") : tr("Message"), text, kind, this);
    box->exec();
    delete box;
}
