/*
 * Builds the main window's title bar and turns clicks, menu choices and mouse moves on it into
 * signals, dialogs and window moves. Form holds the widgets; the constructor fills it, sets the
 * language, builds the menus from the product settings and connects the buttons. Maximizing and
 * minimizing are only requested by signal, and isMaxWindowSlot is told the resulting state, on
 * which dragging depends. Upgrade news arrives through slotUgdParamChanged, which shows or hides
 * two hint boxes and keeps a flag about them in the configuration file. Closing asks for
 * confirmation first, or offers to save devices when needSavePrompt says so.
 */
#include "shell/vx_titleFrame.h"

#include "common/common_func.h"
#include "shell/thread_upgrade.h"
#include "shell/vx_aboutDlg.h"
#include "shell/vx_buildInfo.h"
#include "shell/vx_customerServiceDlg.h"
#include "shell/vx_exitDlg.h"
#include "shell/vx_sysConfigDlg.h"
#include "widgets/msgdlg.h"
#include "widgets/vxstylesheet.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>

namespace {
// Lies outside the codes 0 to 4 that slotUgdParamChanged acts on, so it stands for no hint
// received yet.
constexpr int kNoHint = 5;
// The window buttons at the right end do not take part in the double click.
constexpr int kButtonsWidth = 140;
// Extra pixels by which the window is placed to the left when a drag takes it out of the maximized
// state.
constexpr int kRestoreDragShift = 70;

// The parts of one hint box: an icon, a text button, a dividing line and a cancel button in a
// common frame. The frame alone is shown or hidden, and the rest follows as its children.
struct HintBox
{
    QFrame *frame = nullptr;
    QPushButton *icon = nullptr;
    QPushButton *text = nullptr;
    QLabel *line = nullptr;
    QPushButton *cancel = nullptr;
};
} // namespace

// Plain pointers to the widgets of the bar. The widgets belong to their Qt parents, so deleting a
// Form destroys none of them.
struct CTitleFrame::Form
{
    QFrame *oTitleFrame = nullptr;
    QFrame *oCntFrame = nullptr;
    QLabel *oNumLbl = nullptr;
    QLabel *oCntLbl = nullptr;
    QLabel *oPcsLbl = nullptr;
    HintBox download;
    HintBox upgrade;
    QLabel *oTipLbl = nullptr;
    QLabel *oVerLbl = nullptr;
    QLabel *oLanLbl = nullptr;
    QPushButton *oLanBtn = nullptr;
    QPushButton *oSystemCfg = nullptr;
    QPushButton *oHelpBtn = nullptr;
    QPushButton *oServiceBtn = nullptr;
    QLabel *oTitleline = nullptr;
    QPushButton *oMinBtn = nullptr;
    QPushButton *oMaxBtn = nullptr;
    QPushButton *oCloseBtn = nullptr;

    static QPushButton *flatButton(QWidget *parent, const char *name, int edge)
    {
        auto *button = new QPushButton(parent);
        button->setObjectName(QLatin1String(name));
        button->setFlat(true);
        button->setFixedSize(edge, edge);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    }

    // The object names given here are provisional: the constructor replaces them with one common
    // set for both boxes, because the style sheet selects by name.
    static HintBox hintBox(QWidget *parent, const char *prefix)
    {
        HintBox box;
        box.frame = new QFrame(parent);
        box.frame->setObjectName(QLatin1String(prefix) + QStringLiteral("Frame"));
        box.frame->setFixedHeight(30);
        auto *row = new QHBoxLayout(box.frame);
        row->setSpacing(6);
        row->setContentsMargins(6, 0, 6, 0);
        box.icon = flatButton(box.frame, "icon", 24);
        box.text = new QPushButton(box.frame);
        box.text->setObjectName(QStringLiteral("text"));
        box.text->setFlat(true);
        box.text->setMinimumWidth(60);
        box.text->setFocusPolicy(Qt::NoFocus);
        box.line = new QLabel(box.frame);
        box.line->setFixedSize(1, 17);
        box.cancel = new QPushButton(box.frame);
        box.cancel->setMinimumWidth(50);
        box.cancel->setFlat(true);
        box.cancel->setCursor(Qt::PointingHandCursor);
        box.cancel->setFocusPolicy(Qt::NoFocus);
        box.cancel->setText(CTitleFrame::tr("Cancel"));
        row->addWidget(box.icon);
        row->addWidget(box.text);
        row->addWidget(box.line);
        row->addWidget(box.cancel);
        return box;
    }

    // Must run before anything else uses the form, since the pointers are null until then. The
    // rows are added from left to right: device count, stretch, hint boxes, new-version notice,
    // language, tools and window buttons.
    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CTitleFrame"));
        w->resize(989, 50);
        w->setFixedHeight(50);
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont font = w->font();
        font.setFamily(QStringLiteral("微软雅黑"));
        w->setFont(font);
        auto *outer = new QHBoxLayout(w);
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        oTitleFrame = new QFrame(w);
        oTitleFrame->setObjectName(QStringLiteral("oTitleFrame"));
        oTitleFrame->setFixedHeight(50);
        oTitleFrame->setFrameShape(QFrame::NoFrame);
        outer->addWidget(oTitleFrame);
        auto *row = new QHBoxLayout(oTitleFrame);
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 0, 0);

        oCntFrame = new QFrame(oTitleFrame);
        oCntFrame->setObjectName(QStringLiteral("oCntFrame"));
        oCntFrame->setMinimumWidth(200);
        oCntFrame->setFixedHeight(40);
        auto *cntRow = new QHBoxLayout(oCntFrame);
        cntRow->setSpacing(10);
        cntRow->setContentsMargins(10, 0, 15, 0);
        oNumLbl = new QLabel(oCntFrame);
        oNumLbl->setObjectName(QStringLiteral("oNumLbl"));
        oCntLbl = new QLabel(oCntFrame);
        oCntLbl->setObjectName(QStringLiteral("oCntLbl"));
        oPcsLbl = new QLabel(oCntFrame);
        oPcsLbl->setObjectName(QStringLiteral("oPcsLbl"));
        QFont small = font;
        small.setPointSize(9);
        QFont big = font;
        big.setPointSize(18);
        big.setBold(true);
        oNumLbl->setFont(small);
        oPcsLbl->setFont(small);
        oCntLbl->setFont(big);
        oNumLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @textSoft@;")));
        oPcsLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @textSoft@;")));
        oCntLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @titleCount@;")));
        oNumLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        oCntLbl->setAlignment(Qt::AlignCenter);
        oPcsLbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        cntRow->addWidget(oNumLbl);
        cntRow->addWidget(oCntLbl);
        cntRow->addWidget(oPcsLbl);
        cntRow->addStretch(1);
        row->addWidget(oCntFrame);
        // The expanding spacer keeps the count at the left and pushes everything added later to
        // the right end.
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

        auto *hintRow = new QHBoxLayout();
        hintRow->setSpacing(10);
        hintRow->setContentsMargins(0, 0, 6, 0);
        download = hintBox(oTitleFrame, "oDwnHint");
        upgrade = hintBox(oTitleFrame, "oUgdHint");
        hintRow->addWidget(download.frame);
        hintRow->addWidget(upgrade.frame);
        row->addLayout(hintRow);

        auto *verRow = new QHBoxLayout();
        verRow->setContentsMargins(4, 5, 4, 5);
        // Icon and text of the new-version notice. The constructor hides both, and they appear
        // once onCheckUpdateRet accepts an answer.
        oTipLbl = new QLabel(oTitleFrame);
        oTipLbl->setObjectName(QStringLiteral("oTipLbl"));
        oTipLbl->setFixedSize(16, 16);
        oTipLbl->setScaledContents(true);
        oVerLbl = new QLabel(oTitleFrame);
        oVerLbl->setObjectName(QStringLiteral("oVerLbl"));
        QFont linkFont = font;
        linkFont.setPointSize(9);
        linkFont.setUnderline(true);
        oVerLbl->setFont(linkFont);
        QPalette palette = oVerLbl->palette();
        palette.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 255));
        palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 255));
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
        oVerLbl->setPalette(palette);
        oVerLbl->setCursor(Qt::PointingHandCursor);
        oVerLbl->setAlignment(Qt::AlignCenter);
        verRow->addWidget(oTipLbl);
        verRow->addWidget(oVerLbl);
        row->addLayout(verRow);

        auto *lanRow = new QHBoxLayout();
        lanRow->setSpacing(10);
        lanRow->setContentsMargins(5, 5, 5, 5);
        oLanLbl = new QLabel(oTitleFrame);
        oLanLbl->setObjectName(QStringLiteral("oLanLbl"));
        oLanLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @textSoft@;")));
        oLanBtn = flatButton(oTitleFrame, "oLanBtn", 20);
        lanRow->addWidget(oLanLbl);
        lanRow->addWidget(oLanBtn);
        row->addLayout(lanRow);

        auto *toolRow = new QHBoxLayout();
        toolRow->setSpacing(8);
        toolRow->setContentsMargins(8, 5, 0, 0);
        oSystemCfg = flatButton(oTitleFrame, "oSystemCfg", 24);
        oHelpBtn = flatButton(oTitleFrame, "oHelpBtn", 24);
        oServiceBtn = flatButton(oTitleFrame, "oServiceBtn", 24);
        oTitleline = new QLabel(oTitleFrame);
        oTitleline->setObjectName(QStringLiteral("oTitleline"));
        oTitleline->setFixedSize(1, 20);
        oTitleline->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("background-color: @textFaint@;")));
        toolRow->addWidget(oSystemCfg);
        toolRow->addWidget(oHelpBtn);
        toolRow->addWidget(oServiceBtn);
        toolRow->addWidget(oTitleline);
        row->addLayout(toolRow);

        auto *winRow = new QHBoxLayout();
        winRow->setSpacing(8);
        winRow->setContentsMargins(8, 5, 10, 0);
        oMinBtn = flatButton(oTitleFrame, "oMinBtn", 24);
        oMaxBtn = flatButton(oTitleFrame, "oMaxBtn", 24);
        oCloseBtn = flatButton(oTitleFrame, "oCloseBtn", 24);
        winRow->addWidget(oMinBtn);
        winRow->addWidget(oMaxBtn);
        winRow->addWidget(oCloseBtn);
        row->addLayout(winRow);

        oNumLbl->setText(CTitleFrame::tr("Total"));
        oCntLbl->setText(QStringLiteral("0"));
        oPcsLbl->setText(CTitleFrame::tr("device(s)"));
        oVerLbl->setText(
            QStringLiteral("<span style=\"font-size:8pt;\">%1</span>").arg(CTitleFrame::tr("New Version")));
        oLanLbl->setText(CTitleFrame::tr("English"));
        oSystemCfg->setToolTip(CTitleFrame::tr("Client Configuration"));
        oHelpBtn->setToolTip(CTitleFrame::tr("Help"));
        oMinBtn->setToolTip(CTitleFrame::tr("Minimize"));
        oMaxBtn->setToolTip(CTitleFrame::tr("Maximize"));
        oCloseBtn->setToolTip(CTitleFrame::tr("Close"));
    }
};

CTitleFrame::CTitleFrame(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
    , m_pAboutAction(nullptr)
    , m_pManualAction(nullptr)
    , m_pLicenseAction(nullptr)
    , m_pLangMenu(nullptr)
    , m_pHelpMenu(nullptr)
    , m_pLangGroup(nullptr)
    , m_bDragging(false)
    , m_bMaximized(false)
    , m_bDevChanged(false)
    , m_nHintState(kNoHint)
    , m_pSettings(nullptr)
    , m_pWindow(nullptr)
{
    m_pForm->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
    // The three init calls below read m_oProduct, so it has to be fetched before them.
    m_oProduct = CCustomizedProduct::instance()->product();

    // The style sheet styles both hint boxes alike by these names.
    for (HintBox *box : {&m_pForm->download, &m_pForm->upgrade}) {
        box->frame->setObjectName(QStringLiteral("oUgdHintFrame"));
        box->icon->setObjectName(QStringLiteral("oUgdHintIco"));
        box->text->setObjectName(QStringLiteral("oUgdHintText"));
        box->line->setObjectName(QStringLiteral("lineUgdTask"));
        box->cancel->setObjectName(QStringLiteral("oCannelUgdBtn"));
        // An explicit hide keeps the box from appearing together with its parent;
        // slotUgdParamChanged shows it when there is something to tell.
        box->frame->hide();
    }
    m_pForm->oCloseBtn->setObjectName(QStringLiteral("CustomCloseBtn"));
    m_pForm->oServiceBtn->setObjectName(QStringLiteral("CustomerService"));
    m_nHintState = kNoHint;

    // initLanguage comes first because initLanguageMenu ticks the entry that matches m_strCurLang.
    initLanguage();
    initLanguageMenu();
    initHelpMenu();

    m_pForm->oServiceBtn->hide();

    // Without automatic update nothing is connected to the upgrade service and no query is sent,
    // so the new-version notice stays hidden.
    if (m_oProduct.autoupdate != 0) {
        CUgdThread *service = CUgdThread::instance();
        connect(this, &CTitleFrame::sigQueryUgdSvc, service, &CUgdThread::onQueryUgdSvc);
        connect(this, &CTitleFrame::sigCheckUpdate, service, &CUgdThread::onCheckUpdate);
        connect(service, &CUgdThread::sigQueryUgdSvcEnd, this, &CTitleFrame::onQueryUgdSvcEnd);
        connect(service, &CUgdThread::sigCheckUpdateRet, this, &CTitleFrame::onCheckUpdateRet);
        // Emitted after the connections, so the answer cannot arrive before its slot is attached.
        // The chain goes on in onQueryUgdSvcEnd, sigCheckUpdate and onCheckUpdateRet.
        emit sigQueryUgdSvc();
    }

    connect(m_pForm->oCloseBtn, &QPushButton::clicked, this, &CTitleFrame::closeWndSlot);
    connect(m_pForm->oMaxBtn, &QPushButton::clicked, this, &CTitleFrame::sigShowMax);
    connect(m_pForm->oMinBtn, &QPushButton::clicked, this, &CTitleFrame::sigShowMin);
    connect(m_pForm->oSystemCfg, &QPushButton::clicked, this, &CTitleFrame::slotConfigClicked);
    connect(m_pForm->upgrade.cancel, &QPushButton::clicked, this, &CTitleFrame::slotBtnCancelClicked);
    connect(m_pForm->download.cancel, &QPushButton::clicked, this, &CTitleFrame::slotBtnDwnCancelClicked);
    connect(m_pForm->upgrade.text, &QPushButton::clicked, this, &CTitleFrame::slotBtnTextClicked);
    connect(m_pForm->oServiceBtn, &QPushButton::clicked, this, &CTitleFrame::slotServiceBtnClicked);

    m_bDragging = false;
    m_bMaximized = false;
    // A QLabel has no clicked signal, so eventFilter watches for the press on the notice.
    m_pForm->oVerLbl->installEventFilter(this);
    m_pForm->oVerLbl->hide();
    m_pForm->oTipLbl->hide();

    // saveHintStatus uses this object, so it must exist before the call below and before any
    // upgrade state arrives.
    m_pSettings = new QSettings(QString::fromStdString(getAppDirPathStd()) + QStringLiteral("res/config.ini"),
                                QSettings::IniFormat, this);
    // No hint is shown yet: a value left by a run that ended during an upgrade must not make every
    // project switch of this run ask about an interrupted task.
    saveHintStatus();
    // Sets the button's picture and tooltip, which the form leaves without a state-dependent
    // image.
    isMaxWindowSlot(false);
}

// The actions are children of this widget, but deleting them here is sound because a deleted child
// leaves its parent. The help menu and the form's widgets are left to the base class destructor.
CTitleFrame::~CTitleFrame()
{
    if (m_pLicenseAction) {
        m_pLicenseAction->disconnect();
        delete m_pLicenseAction;
    }
    // This menu was made without a parent, and setMenu does not take ownership, so it must be
    // deleted here.
    delete m_pLangMenu;
    qDeleteAll(m_listLangActions);
    delete m_pManualAction;
    delete m_pAboutAction;
    delete m_pForm;
}

QFrame *CTitleFrame::upgradeHint() const
{
    return m_pForm->upgrade.frame;
}

QFrame *CTitleFrame::downloadHint() const
{
    return m_pForm->download.frame;
}

QPushButton *CTitleFrame::upgradeHintText() const
{
    return m_pForm->upgrade.text;
}

QPushButton *CTitleFrame::downloadHintText() const
{
    return m_pForm->download.text;
}

QLabel *CTitleFrame::languageLabel() const
{
    return m_pForm->oLanLbl;
}

QLabel *CTitleFrame::countLabel() const
{
    return m_pForm->oCntLbl;
}

QLabel *CTitleFrame::versionLabel() const
{
    return m_pForm->oVerLbl;
}

QPushButton *CTitleFrame::maxButton() const
{
    return m_pForm->oMaxBtn;
}

void CTitleFrame::setDevCount(int count)
{
    m_pForm->oCntLbl->setText(QString::number(count));
}

void CTitleFrame::showDevCount()
{
    m_pForm->oCntFrame->show();
    m_pForm->oNumLbl->show();
}

void CTitleFrame::hideDevCount()
{
    m_pForm->oCntFrame->hide();
    m_pForm->oNumLbl->hide();
}

// Picks the language for this run: the stored key if the product offers it, else the product's
// default, else an empty string. The result is written back, so the file holds the key in use
// after each start, even if it was missing or held an unknown key.
void CTitleFrame::initLanguage()
{
    QDir::setCurrent(getAppDirPath());
    const QString iniPath = cfgFilePath();
    m_strCurLang.clear();
    if (QFileInfo::exists(iniPath)) {
        QSettings settings(iniPath, QSettings::IniFormat);
        const QString stored = settings.value(QStringLiteral("CurrentLang/CurrentLang")).toString();
        if (!stored.isEmpty() && m_oProduct.languages.contains(stored))
            m_strCurLang = stored;
        else if (!m_oProduct.deflang.isEmpty())
            m_strCurLang = m_oProduct.deflang;
    } else if (!m_oProduct.deflang.isEmpty()) {
        m_strCurLang = m_oProduct.deflang;
    }
    // Tested after the choice, so it covers a stored key and a default alike. initLanguageMenu
    // leaves the same key out.
    if (m_strCurLang == QLatin1String("Chs"))
        m_strCurLang = QStringLiteral("Eng");
    saveCurrentLang(m_strCurLang);
    const QString display = m_oProduct.languages.value(m_strCurLang);
    // value() gives an empty string for a key the product does not list, and the label then falls
    // back to "English".
    m_pForm->oLanLbl->setText(display.isEmpty() ? tr("English") : display);
}

// Changes the file only. m_strCurLang keeps the language of this run, and initLanguage reads the
// new key at the next start.
void CTitleFrame::saveCurrentLang(const QString &lang)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("CurrentLang/CurrentLang"), lang);
}

void CTitleFrame::initLanguageMenu()
{
    m_pLangMenu = new QMenu();
    m_pLangMenu->setObjectName(QStringLiteral("CommMenuObj"));
    m_pLangMenu->setWindowFlag(Qt::NoDropShadowWindowHint);
    m_pLangGroup = new QActionGroup(this);
    // In an exclusive group, ticking one action clears the tick of the others; onClickLang relies
    // on this.
    m_pLangGroup->setExclusive(true);
    // The group's triggered signal follows user activation and not setChecked, so ticking entries
    // in code does not call onClickLang.
    connect(m_pLangGroup, &QActionGroup::triggered, this, &CTitleFrame::onClickLang);
    for (auto it = m_oProduct.languages.constBegin(); it != m_oProduct.languages.constEnd(); ++it) {
        if (it.key() == QLatin1String("Chs"))
            continue;
        const QFileInfo qm(getResourcesDirPath() + QStringLiteral("lang/lang_%1.qm").arg(it.key()));
        // A language is offered only when its translation file exists and is not empty.
        if (!qm.exists() || qm.size() <= 0)
            continue;
        auto *action = new QAction(it.value(), this);
        action->setCheckable(true);
        m_pLangGroup->addAction(action);
        m_pLangMenu->addAction(action);
        // The map leads from the clicked action back to the language key, since the action itself
        // carries only the display name.
        m_mapActionLang.insert(action, it.key());
        action->setChecked(it.key() == m_strCurLang);
        m_listLangActions.append(action);
    }
    m_pForm->oLanBtn->setMenu(m_pLangMenu);
}

// The entries depend on the product: the manual needs usermanual to be non-zero, the notices need
// customized to be 0, and the About entry is added in every case. The pointers of entries left out
// stay null, so other code has to test them, as the destructor does for the notices.
void CTitleFrame::initHelpMenu()
{
    m_pHelpMenu = new QMenu(this);
    m_pHelpMenu->setObjectName(QStringLiteral("CommMenuObj"));
    m_pHelpMenu->setWindowFlag(Qt::NoDropShadowWindowHint);
    if (m_oProduct.usermanual != 0) {
        m_pManualAction = new QAction(tr("User Manual"), this);
        m_pManualAction->setShortcut(QKeySequence(QStringLiteral("F1")));
        connect(m_pManualAction, &QAction::triggered, this, &CTitleFrame::showHelpSlot);
        m_pHelpMenu->addAction(m_pManualAction);
    }
    if (m_oProduct.customized == 0) {
        m_pLicenseAction = new QAction(tr("Open Source Notices"), this);
        connect(m_pLicenseAction, &QAction::triggered, this, &CTitleFrame::showLicenseSlot);
        m_pHelpMenu->addAction(m_pLicenseAction);
    }
    m_pAboutAction = new QAction(tr("About %1").arg(m_oProduct.software), this);
    connect(m_pAboutAction, &QAction::triggered, this, &CTitleFrame::sigShowAbout);
    m_pHelpMenu->addAction(m_pAboutAction);
    m_pForm->oHelpBtn->setMenu(m_pHelpMenu);
}

// By the time this runs, the click has already moved the tick to the new entry. The loop moves it
// back to the language in use, because the new one applies only after a restart. With "Eng" in
// use, a click on another entry leaves "Eng" ticked, stores the other key and shows the message.
void CTitleFrame::onClickLang(QAction *action)
{
    for (auto it = m_mapActionLang.constBegin(); it != m_mapActionLang.constEnd(); ++it) {
        if (it.value() == m_strCurLang)
            it.key()->setChecked(true);
    }
    // An unknown action or the language already in use needs neither saving nor a message.
    if (!m_mapActionLang.contains(action) || m_mapActionLang.value(action) == m_strCurLang)
        return;
    saveCurrentLang(m_mapActionLang.value(action));
    auto *dlg = new CMsgDlg(tr("Message"),
                            tr("You have changed the system language. The change will take effect at your next login."),
                            1, this);
    dlg->exec();
    delete dlg;
}

// Passes the language of this run, not one that was just chosen for the next start.
void CTitleFrame::showHelpSlot()
{
    emit sigShowHelp(m_strCurLang);
}

void CTitleFrame::showLicenseSlot()
{
    emit sigShowLicense(m_strCurLang);
}

void CTitleFrame::slotFAQ()
{
    emit sigShowFAQ();
}

// Second step of the update check. A negative answer ends it without a message to the user.
void CTitleFrame::onQueryUgdSvcEnd(bool bRet)
{
    if (!bRet)
        return;
    // The device bean is reused to describe this program: the software type goes into the serial
    // number, the product id into the model. onCheckUpdateRet recognises its answer by that serial
    // number.
    CUIDeviceBean bean;
    bean.m_strSerialNum = VxBuild::softwareType();
    bean.m_strModel = VxBuild::productId();
    bean.m_strVersion = VxBuild::dottedVersion(VxBuild::internalVersion());
    emit sigCheckUpdate(bean);
}

void CTitleFrame::onCheckUpdateRet(CUIDeviceBean bean)
{
    // Answers for something other than this program, or without a package address, leave the bar
    // unchanged.
    if (bean.m_strSerialNum != VxBuild::softwareType() || bean.m_strPackageUrl.isEmpty())
        return;
    if (m_pAboutAction)
        m_pAboutAction->setIcon(QIcon(QStringLiteral(":/images/prompt_active.png")));
    m_pForm->oTipLbl->setPixmap(QPixmap(QStringLiteral(":/images/upgrade_tips.png")));
    m_pForm->oTipLbl->show();
    m_pForm->oVerLbl->show();
}

// A press of any mouse button on the notice opens the About dialog. The notice disappears when the
// dialog closes, while the icon on the About menu entry stays. The event is not consumed, so the
// label still receives it.
bool CTitleFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pForm->oVerLbl && event->type() == QEvent::MouseButtonPress) {
        auto *dlg = new CAboutDlg(this);
        dlg->exec();
        delete dlg;
        m_pForm->oTipLbl->hide();
        m_pForm->oVerLbl->hide();
    }
    return QWidget::eventFilter(watched, event);
}

// Codes 0 and 1 show the upgrade box, 2 shows the download box, 3 hides the former and 4 the
// latter. The boxes are independent: after 0, 2 and 3 the download box is still visible, and the
// saved flag stays true until 4 arrives. Code 0 with "22:00" gives "The upgrade task will begin at
// 22:00."
void CTitleFrame::slotUgdParamChanged(int lType, const QString &strText)
{
    m_nHintState = lType;
    m_strHintArg = strText;
    switch (lType) {
    case 0:
        m_pForm->upgrade.text->setText(tr("The upgrade task will begin at %1.").arg(strText));
        m_pForm->upgrade.frame->show();
        break;
    case 1:
        m_pForm->upgrade.text->setText(tr("Device upgrading..."));
        m_pForm->upgrade.frame->show();
        break;
    case 2:
        m_pForm->download.text->setText(tr("Downloading the upgrade package, %1.").arg(strText));
        m_pForm->download.frame->show();
        break;
    case 3:
        m_pForm->upgrade.frame->hide();
        break;
    case 4:
        m_pForm->download.frame->hide();
        break;
    default:
        // Other codes change no box, but they are still remembered in m_nHintState.
        break;
    }
    m_pForm->upgrade.text->setToolTip(m_pForm->upgrade.text->text());
    m_pForm->download.text->setToolTip(m_pForm->download.text->text());
    // Has to follow the switch, because it derives the flag from the boxes' new state.
    saveHintStatus();
}

void CTitleFrame::saveHintStatus()
{
    // isHidden, not isVisible: the bar may not be on screen yet, the boxes' own state is what counts.
    const bool shown = !m_pForm->upgrade.frame->isHidden() || !m_pForm->download.frame->isHidden();
    const QString key = QStringLiteral("TitleStatus/IsShow");
    // A hint that ends while none was shown (a project switch with no upgrade running) changes
    // nothing: the file is written only when the state does change.
    if (m_pSettings->contains(key) && m_pSettings->value(key).toBool() == shown)
        return;
    m_pSettings->setValue(key, shown);
    // Written at once, so the file matches the bar without waiting for a later flush.
    m_pSettings->sync();
}

// Only passes the request on. The box stays visible until slotUgdParamChanged receives code 3.
void CTitleFrame::slotBtnCancelClicked()
{
    emit sigCancelUpgrade();
}

// Likewise only a request; code 4 hides the download box.
void CTitleFrame::slotBtnDwnCancelClicked()
{
    emit sigCancelDownload();
}

void CTitleFrame::slotBtnTextClicked()
{
    // While packages download, the text reveals the folder they are saved in; the folder comes from the
    // settings, never from the hint text, and is opened without building a command line.
    if (m_nHintState != 2 || m_strHintArg.isEmpty())
        return;
    const QString folder = getCfgValue(QStringLiteral("UpgradeOnlinePath")).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        CMsgDlg::openFolder(this, folder);
}

void CTitleFrame::slotServiceBtnClicked()
{
    CustomerServiceDlg dlg;
    dlg.exec();
}

// The dialog lives only for this call, so the relay of its sigUpParamChanged is set up before exec
// and removed after it. The signal has to pass on while exec is still running.
void CTitleFrame::slotConfigClicked()
{
    SysConfigDlg dlg;
    connect(&dlg, &SysConfigDlg::sigUpParamChanged, this, &CTitleFrame::sigUpParamChanged);
    dlg.exec();
    disconnect(&dlg, &SysConfigDlg::sigUpParamChanged, this, &CTitleFrame::sigUpParamChanged);
}

// To be called whenever the window's maximized state changes: besides the look of the button it
// sets m_bMaximized, which decides how mouseMoveEvent treats a drag.
void CTitleFrame::isMaxWindowSlot(bool bMax)
{
    m_bMaximized = bMax;
    const QString base = bMax ? QStringLiteral("restore") : QStringLiteral("max");
    // A single arg() call fills all three places marked %1, so "restore" yields
    // frame_restore_inactive.png and frame_restore_active.png.
    m_pForm->oMaxBtn->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background-image:url(:/images/frame_%1_inactive.png);}"
                       "QPushButton:hover{background-image:url(:/images/frame_%1_active.png);}"
                       "QPushButton:pressed{background-image:url(:/images/frame_%1_active.png);}")
            .arg(base));
    m_pForm->oMaxBtn->setToolTip(bMax ? tr("Restore") : tr("Maximize"));
}

// True only if all three conditions hold: the option is on, the default project is not reported
// empty and m_bDevChanged is set.
bool CTitleFrame::needSavePrompt()
{
    // Read afresh on each call, so a change made in the configuration dialog counts without a
    // restart.
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    const bool ask = settings.value(QStringLiteral("IsAsk/IsAsk"), false).toBool();
    // The signal is used as a question: a connected slot writes its answer into the variable,
    // which works only if it runs before emit returns. Without an answer the project counts as not
    // empty.
    bool empty = false;
    emit sigDefaultProjectDevIsNull(empty);
    return ask && !empty && m_bDevChanged;
}

// A scheduled start takes precedence: if a task is running as well, the text still names the
// scheduled time.
QString CTitleFrame::quitQuestion(bool running, const QString &scheduledStart)
{
    if (!scheduledStart.isEmpty())
        return tr("An upgrade task is scheduled for %1. It will not run while the program is closed. Quit anyway?")
            .arg(scheduledStart);
    if (running)
        return tr("An upgrade task is currently in progress. The upgrade progress will be lost if you close the "
                  "program now. Continue?");
    return tr("Do you want to quit?");
}

// Decides between two dialogs. The save prompt reports through sigDlgRet to slotExitApp and
// through its exec result; the plain question is answered by the exec result alone.
void CTitleFrame::closeWndSlot()
{
    // Both values are filled in by slots during the emit, so the defaults mean no upgrade running
    // and none scheduled.
    bool running = false;
    emit sigGetUpgradeStatus(running);
    QString scheduled;
    emit sigGetScheduledUpgrade(scheduled);
    const QString question = quitQuestion(running, scheduled);
    if (needSavePrompt()) {
        auto *exitDlg = new CExitDlg();
        connect(exitDlg, &CExitDlg::sigDlgRet, this, &CTitleFrame::slotExitApp);
        // Result 1 asks for the devices to be saved. Quitting is not decided here but by the code
        // that slotExitApp receives.
        if (exitDlg->exec() == 1)
            emit sigSaveDev();
        delete exitDlg;
        return;
    }
    auto *dlg = new CMsgDlg(tr("Message"), question, CMsgDlg::MsgQuery, this);
    dlg->setBtnText(tr("Yes"), tr("No"));
    const int answer = dlg->exec();
    delete dlg;
    if (answer == 1)
        QCoreApplication::quit();
}

// Only code 2 quits the program; any other code leaves it running.
void CTitleFrame::slotExitApp(qlonglong code)
{
    if (code == 2)
        QCoreApplication::quit();
}

// Latest report about changed devices, used by needSavePrompt at closing time.
void CTitleFrame::slotDevChange(bool changed)
{
    m_bDevChanged = changed;
}

// Starts a possible drag. Screen coordinates are used because the bar moves along with the window,
// which would distort positions relative to the bar.
void CTitleFrame::mousePressEvent(QMouseEvent *event)
{
    m_ptLastMouse = event->screenPos().toPoint();
    m_bDragging = true;
}

void CTitleFrame::mouseMoveEvent(QMouseEvent *event)
{
    // Needs the left button and a press that began on the bar itself.
    if (!(event->buttons() & Qt::LeftButton) || !m_bDragging)
        return;
    // The top-level window is looked up at the first drag, since the bar may not have its final
    // parent during construction.
    if (!m_pWindow)
        m_pWindow = window();
    const QPoint screen = event->screenPos().toPoint();
    if (m_bMaximized) {
        const int oldWidth = m_pWindow->width();
        // Requests the restored size. The next line reads the new width straight away, so the
        // connected slot has to resize the window before emit returns.
        emit sigShowMax();
        const int newWidth = m_pWindow->width();
        const QPoint local = event->localPos().toPoint();
        // Scales the grip point to the new width. Gripped at x 960 of 1920 and restored to 1000
        // wide, the offset is 960 * 1000 / 1920 = 500; with the pointer at screen x 960 the window
        // goes to 960 - 500 - 70 = 390. A zero width is excluded to avoid dividing by it.
        const int offsetX = oldWidth > 0 ? local.x() * newWidth / oldWidth : 0;
        m_pWindow->move(screen.x() - offsetX - kRestoreDragShift, screen.y() - local.y());
    } else {
        // Moves by the distance since the last event: from (100, 100) to (110, 95) shifts the
        // window by 10 and -5.
        m_pWindow->move(m_pWindow->pos() + (screen - m_ptLastMouse));
    }
    // Updated after either branch, so each step counts once and a restored window continues from
    // the current point.
    m_ptLastMouse = screen;
}

void CTitleFrame::mouseReleaseEvent(QMouseEvent *)
{
    m_bDragging = false;
}

// Qt delivers the second press of a double click here and not to mousePressEvent, so m_bDragging
// stays false and a small movement before release does not drag the window.
void CTitleFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    // With a bar 989 px wide, x 848 still toggles the window and x 849 no longer does.
    if (event->localPos().toPoint().x() + kButtonsWidth < width())
        emit sigShowMax();
}
