/*
 * Builds the frameless main window, with the menu on the left and the title and filter bars above
 * a stack of function pages, and carries signals between them. The constructor opens the database
 * first, then creates the bars and pages, then connects them, and only then fits the window to the
 * screen. The device list, configuration and NVR pages and the upgrade center are handed in later
 * through setters, so code that calls into them tests for null first. The device list page is the
 * source of the device data that the other pages receive from here.
 */
#include "shell/vx_mainWind.h"

#include "apps/app_mainWgt.h"
#include "apps/app_player.h"
#include "capacity/cap_mainWgt.h"
#include "devcfg/devcfg_mainWgt.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_projectCommands.h"
#include "nvr/nvr_mainWgt.h"

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "project/pro_addProject.h"
#include "project/pro_projectDialog.h"
#include "shell/thread_upgrade.h"
#include "shell/vx_aboutDlg.h"
#include "shell/vx_appFAQ.h"
#include "shell/vx_buildInfo.h"
#include "shell/vx_docViewerDlg.h"
#include "shell/vx_menuFrame.h"
#include "shell/vx_titleFrame.h"
#include "upgrade/ugd_centerForm.h"
#include "upgrade/ugd_mainWgt.h"
#include "widgets/docopener.h"
#include "widgets/filterframe.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/vxstylesheet.h"
#include "widgets/windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// The normal size is also the minimum size; fitToAvailableArea() lowers only the height below it.
constexpr int kNormalWidth = 1270;
constexpr int kNormalHeight = 765;
constexpr int kClearDelayMs = 1000;
// Fires once, and slotCheckUpgradeTask() gives up when no upgrade center has been set by then.
constexpr int kUpgradeTaskDelayMs = 3000;
constexpr int kGlobalPoolThreads = 64;
} // namespace

// The fixed skeleton of the window. The menu and title layouts are left empty here, and the
// constructor inserts the menu, title and filter frames into them.
struct CVXKMainWind::Form
{
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *oMenuLout = nullptr;
    QFrame *oRightFrm = nullptr;
    QVBoxLayout *oTitleLout = nullptr;
    QVBoxLayout *oFunLout = nullptr;
    QFrame *oBasicFrame = nullptr;
    QStackedWidget *oFunctionWgt = nullptr;

    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CVantixMainWind"));
        // Only a starting size: onDesktopResize() replaces it at the end of the constructor once a
        // screen is known.
        w->resize(kNormalWidth, 789);
        w->setMinimumSize(kNormalWidth, kNormalHeight);
        QFont font = w->font();
        font.setFamily(QStringLiteral("微软雅黑"));
        w->setFont(font);
        w->setWindowIcon(QIcon(QStringLiteral("resource/logo.ico")));
        w->setWindowTitle(QString());
        horizontalLayout = new QHBoxLayout(w);
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        oMenuLout = new QVBoxLayout();
        oMenuLout->setSpacing(0);
        horizontalLayout->addLayout(oMenuLout);
        oRightFrm = new QFrame(w);
        oRightFrm->setObjectName(QStringLiteral("oRightFrm"));
        auto *verticalLayout_2 = new QVBoxLayout(oRightFrm);
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        oTitleLout = new QVBoxLayout();
        oTitleLout->setSpacing(0);
        verticalLayout_2->addLayout(oTitleLout);
        oFunLout = new QVBoxLayout();
        oFunLout->setSpacing(0);
        oBasicFrame = new QFrame(oRightFrm);
        oBasicFrame->setObjectName(QStringLiteral("oBasicFrame"));
        oBasicFrame->setFrameShape(QFrame::NoFrame);
        oBasicFrame->setLineWidth(0);
        oBasicFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto *horizontalLayout_2 = new QHBoxLayout(oBasicFrame);
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
        oFunctionWgt = new QStackedWidget(oBasicFrame);
        oFunctionWgt->setObjectName(QStringLiteral("oFunctionWgt"));
        oFunctionWgt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        horizontalLayout_2->addWidget(oFunctionWgt);
        oFunLout->addWidget(oBasicFrame);
        verticalLayout_2->addLayout(oFunLout);
        horizontalLayout->addWidget(oRightFrm);
        oRightFrm->raise();
    }
};

CVXKMainWind::CVXKMainWind(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
    , m_ptNormal(0, 0)
    , m_pBasicMainWgt(nullptr)
    , m_pDevCfgMainWgt(nullptr)
    , m_pNvrMainWgt(nullptr)
    , m_pCapMainWgt(nullptr)
    , m_pAppMainWgt(nullptr)
    , m_pSolutionUgdWgt(nullptr)
    , m_pCustomUgdWgt(nullptr)
    , m_pMenuFrame(nullptr)
    , m_pTitleFrame(nullptr)
    , m_pFilterFrame(nullptr)
    , m_pProjectDlg(nullptr)
    , m_pAddProjectDlg(nullptr)
    , m_nHeight(kNormalHeight)
    , m_nWidth(kNormalWidth)
    , m_bMax(false)
    , m_pClearTimer(nullptr)
    , m_pThreadPool(nullptr)
    , m_nSaveDevCount(0)
    , m_bCustomized(CCustomizedProduct::instance()->product().customized != 0)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // The dialogs over the window are centred by where the window system says it is.
    keepPlacementKnown(this);

    // Here this is a plain call, not a timer's: it opens the database and creates the device
    // manager before the project manager and the pages are built.
    slotTimeOut();

    m_pClearTimer = new QTimer(this);
    m_pClearTimer->setSingleShot(true);
    connect(m_pClearTimer, &QTimer::timeout, this, &CVXKMainWind::onClearTimerOut);

    // Supplies the size that showMaxSlot() restores; the position comes from m_ptNormal instead.
    m_rcNormal = QRect(0, 0, kNormalWidth, kNormalHeight);
    // Pages and the configuration engine run their per-device tasks on the global pool.
    m_pThreadPool = QThreadPool::globalInstance();
    // The limit holds for the whole process, so QtConcurrent work that names no pool of its own
    // shares these 64 threads too.
    m_pThreadPool->setMaxThreadCount(kGlobalPoolThreads);

    CProManager::instance();

    m_pMenuFrame = new CMenuFrame(this);
    m_pTitleFrame = new CTitleFrame(this);
    m_pFilterFrame = new CFilterFrame(this);
    connect(m_pFilterFrame, &CFilterFrame::sigFilter, this, &CVXKMainWind::slotFrameFilter);

    TipInfo::instance()->anchorWidget = this;

    ui->oMenuLout->insertWidget(0, m_pMenuFrame);
    ui->oTitleLout->insertWidget(0, m_pTitleFrame);
    ui->oTitleLout->insertWidget(1, m_pFilterFrame);

    // The pages of the device list, configuration, NVR, capacity, upgrade and apps functions take
    // their places in the stack; until a function is built its place says that it is not available.
    m_pBasicMainWgt = makePlaceholderPage("oDeviceListPage", tr("Device Management"));
    m_pDevCfgMainWgt = makePlaceholderPage("oDevConfigPage", tr("Device Configuration"));
    m_pNvrMainWgt = makePlaceholderPage("oNvrPage", tr("NVR Channel Manager"));
    m_pCapMainWgt = new CCapMainWgt(this);
    m_pCapMainWgt->setObjectName(QStringLiteral("oCapacityPage"));
    // In a customized product the solution and apps pages are not created and their pointers stay
    // null, which the code below and the show slots test for.
    if (!m_bCustomized)
        m_pSolutionUgdWgt = makePlaceholderPage("oSolutionUpgradePage", tr("Solution Upgrade"));
    m_pCustomUgdWgt = makePlaceholderPage("oCustomUpgradePage", tr("Custom Upgrade"));
    if (!m_bCustomized) {
        // The apps page's usage report tells what the tool's own update service knows of this machine.
        CAppPlayer::setMachineInfoSource([]() {
            // The lambda captures nothing, so it does not depend on this window's lifetime. The
            // values are matched to the struct by position, so their order here must follow it.
            return stAppMachineInfo{CUgdThread::getMacAddress(),   CUgdThread::getModelName(),
                                    CUgdThread::getModelVersion(), CUgdThread::getCpuInfo(),
                                    CUgdThread::getHwInfo(),       CUgdThread::getGpuInfo(),
                                    CUgdThread::getAppLanguage()};
        });
        // The connect below needs the real type, while the member holds the page as a plain
        // QWidget so that it fits the list of pages further down.
        auto *apps = new CAppMainWgt(this);
        apps->setObjectName(QStringLiteral("oAppPage"));
        connect(this, &CVXKMainWind::sigAppCheckUpdate, apps, &CAppMainWgt::sigAppCheckUpdate);
        m_pAppMainWgt = apps;
    }
    // The order of this list gives the stack's indices, so it has to agree with PageDeviceList and
    // PageNvr. Null pages are skipped: a customized product has five pages and Custom Upgrade sits
    // at index 4 instead of 5, which is why the show slots select pages by pointer.
    for (QWidget *page : {m_pBasicMainWgt, m_pDevCfgMainWgt, m_pNvrMainWgt, static_cast<QWidget *>(m_pCapMainWgt),
                          m_pSolutionUgdWgt, m_pCustomUgdWgt, m_pAppMainWgt}) {
        if (page)
            ui->oFunctionWgt->addWidget(page);
    }
    ui->oFunctionWgt->setCurrentIndex(PageDeviceList);
    // The older upgrade widget is built, and kept hidden outside the stack.
    m_pUgdMainWgt = new CUgdMainWgt(ui->oFunctionWgt);
    m_pUgdMainWgt->hide();

    connect(m_pTitleFrame, &CTitleFrame::sigShowMax, this, &CVXKMainWind::showMaxSlot);
    connect(m_pMenuFrame, &CMenuFrame::sigShowMax, this, &CVXKMainWind::showMaxSlot);
    connect(m_pTitleFrame, &CTitleFrame::sigShowMin, this, &CVXKMainWind::showMinSlot);
    connect(m_pTitleFrame, &CTitleFrame::sigShowAbout, this, &CVXKMainWind::showAboutSlot);
    connect(m_pTitleFrame, &CTitleFrame::sigShowFAQ, this, &CVXKMainWind::slotShowFAQ);
    connect(m_pTitleFrame, &CTitleFrame::sigShowHelp, this, &CVXKMainWind::showHelpSlot);
    connect(m_pTitleFrame, &CTitleFrame::sigShowLicense, this, &CVXKMainWind::slotShowLicense);
    // Both bars can send the maximise toggle, and both are told the outcome, so their buttons
    // agree with m_bMax whichever one was clicked.
    connect(this, &CVXKMainWind::sigIsMaxWindow, m_pTitleFrame, &CTitleFrame::isMaxWindowSlot);
    connect(this, &CVXKMainWind::sigIsMaxWindow, m_pMenuFrame, &CMenuFrame::isMaxWindow);
    connect(m_pMenuFrame, &CMenuFrame::sigShowBasicMainWgt, this, &CVXKMainWind::onShowBasicMainWgt);
    connect(m_pMenuFrame, &CMenuFrame::sigShowDevCfgMainWgt, this, &CVXKMainWind::slotShowDevCfgMainWgt);
    connect(m_pMenuFrame, &CMenuFrame::sigShowUgdWgt, this, &CVXKMainWind::onShowUgdMainWgt);
    connect(m_pMenuFrame, &CMenuFrame::sigShowNvrMainWgt, this, &CVXKMainWind::onShowNvrMainWgt);
    connect(m_pMenuFrame, &CMenuFrame::sigShowCapMainWgt, this, &CVXKMainWind::onShowCapMainWgt);
    connect(m_pMenuFrame, &CMenuFrame::sigShowAppMainWgt, this, &CVXKMainWind::onShowAppMainWgt);
    connect(m_pMenuFrame, &CMenuFrame::sigAddProjectDlg, this, &CVXKMainWind::slotAddProjectDlg);
    connect(m_pMenuFrame, &CMenuFrame::sigShowProjectDlg, this, &CVXKMainWind::slotShowProjectDlg);
    connect(m_pMenuFrame, &CMenuFrame::sigSelectProject, this, &CVXKMainWind::slotSelectProject);
    connect(m_pTitleFrame, &CTitleFrame::sigSaveDev, this, &CVXKMainWind::slotSaveProject);
    // The capacity page works by question and answer: sigGetDevList makes slotGetDevList() send it
    // the current devices, and sendResult brings a device bean back, which onBasicCfgRet() passes
    // to the device list page.
    connect(m_pCapMainWgt, &CCapMainWgt::sendResult, this, &CVXKMainWind::onBasicCfgRet);
    connect(m_pCapMainWgt, &CCapMainWgt::sigGetDevList, this, &CVXKMainWind::slotGetDevList);
    // The desktop's size changes reach the window through each screen's available geometry.
    for (QScreen *screen : QGuiApplication::screens())
        connect(screen, &QScreen::availableGeometryChanged, this, &CVXKMainWind::onDesktopResize);
    // The signals above report later changes only, so the first fit is made by hand. It has to
    // follow the sigIsMaxWindow connections, because on a small screen it maximises the window and
    // the bars must hear of it.
    onDesktopResize();

    LOG_INFO(QStringLiteral("Product Info:%1(%2  Date:%3)")
                 .arg(CCustomizedProduct::instance()->product().software, VxBuild::internalVersion(),
                      VxBuild::buildDate().toString(QStringLiteral("yyyyMMdd"))));

    CProManager::instance()->GetProElements(m_listProjects);
    m_pMenuFrame->setProjectList(m_listProjects);

    m_pFilterFrame->getFilterCondition();

    QTimer::singleShot(kUpgradeTaskDelayMs, this, &CVXKMainWind::slotCheckUpgradeTask);
    // Counted from the finished window: building its pages may run queued events, and a package must
    // not be cleared before the window exists.
    m_pClearTimer->start(kClearDelayMs);
}

CVXKMainWind::~CVXKMainWind()
{
    // Deleting a child takes it out of its parent, so nothing named here is destroyed a second
    // time by the base class. The upgrade pages are not named because the stack took them over in
    // addWidget() and they go with it. The struct behind ui holds only pointers, so freeing it
    // touches no widget.
    delete m_pClearTimer;
    delete m_pMenuFrame;
    delete m_pTitleFrame;
    delete m_pFilterFrame;
    delete m_pDevCfgMainWgt;
    delete m_pBasicMainWgt;
    delete m_pUgdMainWgt;
    delete m_pNvrMainWgt;
    delete m_pCapMainWgt;
    if (!m_bCustomized)
        delete m_pAppMainWgt;
    delete ui;
    m_listProjects.clear();
}

QStackedWidget *CVXKMainWind::pageStack() const
{
    return ui->oFunctionWgt;
}

// The page starts as a child of the window and changes its parent to the stack when the
// constructor adds it there. The object name is read as Latin-1, and the function's name fills the
// %1 of the translated sentence.
QWidget *CVXKMainWind::makePlaceholderPage(const char *objectName, const QString &function)
{
    auto *page = new QWidget(this);
    page->setObjectName(QLatin1String(objectName));
    // Lets a style sheet rule paint the page's background.
    page->setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(page);
    auto *note = new QLabel(tr("%1 is not available in this version.").arg(function), page);
    note->setObjectName(QStringLiteral("oNotAvailableLbl"));
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @textSoft@;")));
    layout->addWidget(note);
    return page;
}

// Blocks in a nested event loop until the box is answered. That is why slotDeleteProFinished() and
// slotUpdateProject() refresh the project list before calling it: the menu behind the box already
// shows what the store holds.
void CVXKMainWind::showFailure(const QString &text)
{
    LOG_ERROR(text);
    CMsgDlg box(tr("Error"), text, CMsgDlg::MsgError, this);
    box.exec();
}

void CVXKMainWind::slotTimeOut()
{
    // A failure is logged and the start goes on, so the window comes up even without a usable
    // database.
    if (CDbManager::InitDatabase() != 0)
        LOG_INFO(QStringLiteral("db init failed"));
    CDevManager::instance();
    const CDbManager::RestoreNotice restore = CDbManager::LastRestore();
    // The notice is captured by value, because the lambda runs from the event loop after this
    // method has returned.
    if (restore.bRestored) {
        // Told once the window is up, so the box stands in front of it.
        QTimer::singleShot(0, this, [this, restore]() { showRestoreNotice(restore); });
    }
}

// The arg() call with two values fills both places in one pass, so a "%2" that happens to be in
// the backup's file name is left as it is.
void CVXKMainWind::showRestoreNotice(const CDbManager::RestoreNotice &restore)
{
    // The box is small: the backup's name and time here, the full paths in the log.
    QString text = tr("The device list was damaged and has been restored from the backup %1 of %2.")
                       .arg(QFileInfo(restore.strBackupPath).fileName(),
                            restore.backupTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!restore.strDamagedPath.isEmpty())
        text += QLatin1Char(' ') + tr("The damaged file was kept.");
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgWarning, this);
    box.exec();
}

void CVXKMainWind::onClearTimerOut()
{
    // Changes the working directory of the whole process, so relative paths are resolved from the
    // program's folder from now on.
    QDir::setCurrent(getAppDirPath());
    // The folder name is appended without a separator, so getAppDirPath() has to end with one.
    QDir bag(getAppDirPath() + QStringLiteral("UpgradeBag"));
    if (!bag.exists())
        return;
    // Sorting by name without regard to case decides which package goes first. With Vantix_1.exe
    // and Vantix_2.exe in the folder, this start removes the first and the next start the second.
    // The match on the name itself is case-sensitive.
    const QFileInfoList files = bag.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        // One stale package of the program itself per start.
        if (file.fileName().contains(QLatin1String("Vantix"))) {
            QFile::remove(file.absoluteFilePath());
            break;
        }
    }
}

void CVXKMainWind::onDesktopResize()
{
    // windowHandle() is null until the native window exists, as it can be during construction; the
    // primary screen stands in then.
    QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    fitToAvailableArea(screen->availableGeometry());
}

void CVXKMainWind::fitToAvailableArea(const QRect &area)
{
    // A laptop screen less a panel is lower than the normal size: the window must be allowed to shrink
    // to the height it is maximised to, or its bottom row (the page bar) lies under the panel. The width
    // stays: the pages' button rows need it.
    setMinimumSize(kNormalWidth, qMin(kNormalHeight, area.height()));
    // On a free area of 1920x1040 at 0,0 a window that is not maximised stays 1270x765 and is
    // centred: x is 1919 / 2 - 635 = 324 and y is 1039 / 2 - 382 = 137. QRect's right() and
    // bottom() are one less than the size, hence 1919 and 1039.
    m_nHeight = kNormalHeight;
    if (area.height() <= kNormalHeight) {
        // Used here as a mark that the window must end up maximised. On 1366x728 the height sets
        // it, so the branch that centres the window is passed over although the width would fit,
        // and the window is sized 1270x728 before it is maximised.
        m_bMax = true;
        m_nHeight = area.height();
    }
    if (area.width() > kNormalWidth) {
        m_nWidth = kNormalWidth;
        if (!m_bMax) {
            resize(kNormalWidth, static_cast<int>(m_nHeight));
            move((area.left() + area.right()) / 2 - kNormalWidth / 2,
                 (area.top() + area.bottom()) / 2 - static_cast<int>(m_nHeight) / 2);
            return;
        }
    } else {
        m_bMax = true;
        m_nWidth = area.width();
    }
    resize(static_cast<int>(m_nWidth), static_cast<int>(m_nHeight));
    // showMaxSlot() is a toggle: with the flag still set it would restore the window instead of
    // maximising it. Clearing it also makes a window that was already maximised take the new area.
    m_bMax = false;
    showMaxSlot();
}

// Switches between the normal and the maximised window by m_bMax, not by Qt's window state, so
// code that maximises or restores in another way would leave the flag and the bars' buttons
// behind.
void CVXKMainWind::showMaxSlot()
{
    if (m_bMax) {
        showNormal();
        // The rectangle gives back the size; the move that follows then puts the window where it
        // stood before it was maximised.
        setGeometry(m_rcNormal);
        move(m_ptNormal);
        m_bMax = false;
        emit sigIsMaxWindow(false);
        return;
    }
    // Has to be read before showMaximized(), which changes the position.
    m_ptNormal = pos();
    showMaximized();
    QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    // Sets the area without panels explicitly, so the result does not depend on how the window
    // system maximises a frameless window.
    if (screen)
        setGeometry(screen->availableGeometry());
    m_bMax = true;
    emit sigIsMaxWindow(true);
}

void CVXKMainWind::showMinSlot()
{
    // A frameless window minimizes only while it briefly carries a title.
    setWindowFlags(windowFlags() & Qt::WindowTitleHint);
    showMinimized();
    // The type bits are cleared before Qt::Window is set again: Qt::Dialog contains the Window
    // bit, so adding flags alone could leave a mixture of types. The title hint goes and the
    // frameless look comes back.
    setWindowFlags((windowFlags() & ~Qt::Window & ~Qt::Dialog & ~Qt::FramelessWindowHint & ~Qt::WindowTitleHint) |
                   Qt::Window | Qt::FramelessWindowHint);
    // Changing the window flags hides a window, so it has to be shown again.
    show();
}

// Window systems may refuse activateWindow() to a program in the background, so the window is sent
// through the minimised state and back, which counts as a restore. Only the maximised bit of the
// old state is carried over: a minimised window therefore comes back open, and a maximised one
// stays maximised.
void CVXKMainWind::bringToFront()
{
    const Qt::WindowStates state = windowState();
    setWindowState(Qt::WindowMinimized);
    setWindowState((state & Qt::WindowMaximized) | Qt::WindowActive);
    activateWindow();
    raise();
}

void CVXKMainWind::showAboutSlot()
{
    auto *dlg = new CAboutDlg(this);
    dlg->exec();
    delete dlg;
}

void CVXKMainWind::slotShowFAQ()
{
    auto *dlg = new CAppFAQ(this);
    dlg->exec();
    delete dlg;
}

// Looks for a PDF and an HTML form of the document separately, so the two may differ in language.
// The PDF goes to the desktop's viewer first, with showOwn as the fallback; showOwn then tries the
// HTML window, after that an error naming the PDF's place, and last the text for a missing
// document.
void CVXKMainWind::openDocument(const QString &name, const QString &missingText, const QString &failedText,
                                const QString &lang)
{
    // The first of the language's file and the English one that exists, in the folder given.
    const auto firstExisting = [name, lang](const QString &folder, const QString &extension) {
        // With "User_Manual_%1" and no file for the language asked for, the second round looks for
        // User_Manual_Eng. An empty result means that neither exists.
        for (const QString &code : {lang, QStringLiteral("Eng")}) {
            const QString path = folder + name.arg(code) + extension;
            if (QFileInfo::exists(path))
                return path;
        }
        return QString();
    };
    const QString pdf = firstExisting(getResourcesDirPath() + QStringLiteral("res/"), QStringLiteral(".pdf"));
    const QString html = firstExisting(getResourcesDirPath() + QStringLiteral("doc/"), QStringLiteral(".html"));
    // The program shows the document itself when no viewer took the PDF (none installed, or no desktop
    // opener at all), and failing that says where the PDF is.
    const auto showOwn = [this, pdf, html, missingText, failedText] {
        // The paths and texts are captured by value, so the fallback can still run after
        // openDocument() has returned.
        if (!html.isEmpty() && showDocumentWindow(html))
            return;
        // Reached with a PDF only when no viewer took it and the HTML form is absent or could not
        // be shown.
        if (!pdf.isEmpty()) {
            LOG_ERROR(QStringLiteral("no viewer opened %1").arg(pdf));
            const QString text =
                failedText + QLatin1Char('\n') + tr("The file is at: %1").arg(QDir::toNativeSeparators(pdf));
            auto *dlg = new CMsgDlg(tr("Error"), text, CMsgDlg::MsgError, this);
            dlg->exec();
            delete dlg;
            return;
        }
        auto *dlg = new CMsgDlg(tr("Message"), missingText, CMsgDlg::MsgWarning, this);
        dlg->exec();
        delete dlg;
    };
    // Without a PDF there is nothing for the desktop to open, so the fallback runs at once and
    // ends in the HTML window or the missing-document message.
    if (pdf.isEmpty()) {
        showOwn();
        return;
    }
    if (!m_pDocOpener)
        m_pDocOpener = new CDocOpener(this);
    m_pDocOpener->open(pdf, showOwn);
}

// Keeps a single viewer window: a second document replaces the first in the window that is already
// open. Returns false when the page could not be shown, so that openDocument() goes on to its
// message.
bool CVXKMainWind::showDocumentWindow(const QString &htmlPath)
{
    if (!m_pDocViewer) {
        m_pDocViewer = new CDocViewerDlg(this);
        // The window deletes itself when closed, and the null test above relies on m_pDocViewer
        // being cleared by that.
        m_pDocViewer->setAttribute(Qt::WA_DeleteOnClose);
        m_pDocViewer->setModal(false);
    }
    if (!m_pDocViewer->openFile(htmlPath)) {
        LOG_ERROR(QStringLiteral("unable to show %1").arg(htmlPath));
        // A file that is unreadable or gives an empty page takes the window down with it,
        // including one that was still showing an earlier document.
        delete m_pDocViewer;
        return false;
    }
    m_pDocViewer->show();
    m_pDocViewer->raise();
    m_pDocViewer->activateWindow();
    return true;
}

void CVXKMainWind::showHelpSlot(const QString &lang)
{
    // The %1 is left in place for openDocument(), which fills in the language code or Eng.
    openDocument(QStringLiteral("User_Manual_%1"), tr("No user manual is found."),
                 tr("Failed to open user manual. Please check PDF tools."), lang);
}

void CVXKMainWind::slotShowLicense(const QString &lang)
{
    openDocument(QStringLiteral("Open_Source_Software_Licenses_%1"), tr("No file is found."),
                 tr("Failed to open the file."), lang);
}

void CVXKMainWind::onShowBasicMainWgt()
{
    // Takes one override cursor off, such as a busy cursor still set when the page is changed, and
    // does nothing when there is none.
    QGuiApplication::restoreOverrideCursor();
    ui->oFunctionWgt->setCurrentWidget(m_pBasicMainWgt);
    m_pTitleFrame->showDevCount();
    // The filter bar belongs to the device list and configuration pages; the slots for the other
    // functions hide it.
    m_pFilterFrame->show();
}

void CVXKMainWind::slotShowDevCfgMainWgt()
{
    QGuiApplication::restoreOverrideCursor();
    ui->oFunctionWgt->setCurrentWidget(m_pDevCfgMainWgt);
    // Hands over the address of the device list page's own filtered list, so that page has to
    // outlive its use. slotFilteredListChanged() passes the address again when the list changes.
    if (m_pDevCfgPage && basicPage())
        m_pDevCfgPage->setFilteredList(&basicPage()->getFilterDevList());
    m_pTitleFrame->showDevCount();
    m_pFilterFrame->show();
}

void CVXKMainWind::onShowUgdMainWgt(int code)
{
    QGuiApplication::restoreOverrideCursor();
    m_pTitleFrame->showDevCount();
    m_pFilterFrame->hide();
    // Whatever page was shown before, the upgrade pages list the devices as they are now: a device
    // moved or renamed on another page is upgraded at its address and shown with its name, and the
    // pages keep what they did with each device.
    CUpgradeCenterForm *center = upgradeCenter();
    // Without the device list page heldDeviceMap() is empty, and passing that on would present the
    // center with no devices at all, so it keeps what it has.
    if (center && basicPage())
        center->setDevMap(heldDeviceMap());
    // Code 1 asks for the solution page and 2 for the custom one. With another code, or with 1 in
    // a customized product, the bars and the center are updated but the page on screen stays.
    if (code == 1 && m_pSolutionUgdWgt) {
        ui->oFunctionWgt->setCurrentWidget(m_pSolutionUgdWgt);
        if (center)
            center->updateSolutionInfo(1);
    } else if (code == 2) {
        ui->oFunctionWgt->setCurrentWidget(m_pCustomUgdWgt);
    }
}

void CVXKMainWind::onShowNvrMainWgt()
{
    QGuiApplication::restoreOverrideCursor();
    // Refreshed before the page is shown, so it does not appear with an earlier device list.
    if (m_pNvrPage)
        m_pNvrPage->refreshDevList(heldDeviceMap());
    ui->oFunctionWgt->setCurrentWidget(m_pNvrMainWgt);
    m_pTitleFrame->showDevCount();
    m_pFilterFrame->hide();
}

void CVXKMainWind::onShowCapMainWgt()
{
    QGuiApplication::restoreOverrideCursor();
    ui->oFunctionWgt->setCurrentWidget(m_pCapMainWgt);
    m_pTitleFrame->showDevCount();
    m_pFilterFrame->hide();
}

void CVXKMainWind::onShowAppMainWgt()
{
    QGuiApplication::restoreOverrideCursor();
    // Null in a customized product, where the page on screen then stays.
    if (m_pAppMainWgt)
        ui->oFunctionWgt->setCurrentWidget(m_pAppMainWgt);
    emit sigAppCheckUpdate();
    m_pTitleFrame->hideDevCount();
    m_pFilterFrame->hide();
}

// Switches the stack and the menu entry together, so the entry marked in the menu matches the page
// shown.
void CVXKMainWind::slotToDevManager()
{
    ui->oFunctionWgt->setCurrentWidget(m_pBasicMainWgt);
    m_pMenuFrame->selectDevListEntry();
}

void CVXKMainWind::slotFrameFilter(const stFilterCondition &condition)
{
    if (CBasicMainWgt *page = basicPage())
        page->setFrameFilter(condition);
}

void CVXKMainWind::slotUpdateDevCount(int count)
{
    m_pTitleFrame->setDevCount(count);
    // Only the page on screen is refreshed here; a hidden one gets the devices from
    // onShowNvrMainWgt() when it is opened.
    if (m_pNvrPage && ui->oFunctionWgt->currentIndex() == PageNvr)
        m_pNvrPage->refreshDevList(heldDeviceMap());
    // A large project is listed after the switch that showed it, and a search lists or moves devices:
    // the upgrade center on the screen takes the devices then.
    CUpgradeCenterForm *center = upgradeCenter();
    QWidget *shown = ui->oFunctionWgt->currentWidget();
    if (center && basicPage() && shown && (shown == m_pSolutionUgdWgt || shown == m_pCustomUgdWgt))
        center->setDevMap(heldDeviceMap());
}

void CVXKMainWind::slotGetDevList()
{
    // Without the device list page the capacity page still gets its answer, an empty list.
    QList<CUIDeviceBean> devices = deviceMap().values();
    m_pCapMainWgt->sendDevinfoList(devices);
}

void CVXKMainWind::onBasicCfgRet(CUIDeviceBean &bean)
{
    // The device list page takes the bean only when the device is in its map.
    if (CBasicMainWgt *page = basicPage())
        page->updateDevInfo(bean);
    // Sent after the bean has been handed over, so that slotRefreList() on the device list page
    // works with the new values.
    emit sigRefreshList();
}

void CVXKMainWind::slotFilteredListChanged()
{
    if (m_pDevCfgPage && basicPage())
        m_pDevCfgPage->setFilteredList(&basicPage()->getFilterDevList());
}

void CVXKMainWind::slotUpdateDevCfgColumn(CUICustomMadeBean &bean)
{
    // Both tables show the same optional columns.
    m_oDevCfgColumns = bean;
    if (m_pDevCfgPage)
        m_pDevCfgPage->setColumnFilter(bean);
}

// The way back of slotUpdateDevCfgColumn(): a column choice made on the configuration page is
// passed to the device list.
void CVXKMainWind::slotUpdateBasicColumn(CUICustomMadeBean &bean)
{
    if (CBasicMainWgt *page = basicPage())
        page->setColumnFilter(bean);
}

void CVXKMainWind::slotCheckUpgradeTask()
{
    CUpgradeCenterForm *center = upgradeCenter();
    if (!center)
        return;
    // The devices go in first, so that they are in place when the stored tasks are loaded.
    center->setDevMap(heldDeviceMap());
    center->loadUpgradeTask();
}

// Reads the projects afresh and translates the names of the built-in ones in m_listProjects only;
// the store keeps its own names. Project 1 is renamed in every case, project 2 only while it still
// has its original English name, so one renamed to "Site A" keeps that name.
void CVXKMainWind::refreshProjectList(bool save)
{
    CProManager::instance()->GetProElements(m_listProjects);
    for (CProjectBean &project : m_listProjects) {
        if (project.llProId == 1)
            project.strProName = tr("Default Project");
        else if (project.llProId == 2 && project.strProName == QLatin1String("Historical Project"))
            project.strProName = tr("Historical Project");
    }
    m_pMenuFrame->updateProjectList(m_listProjects, save);
}

// Returns the new project's id, or -1 when storing it failed or it cannot be found afterwards.
// AddProElement() reports only a status, which is why the id has to be looked up.
qlonglong CVXKMainWind::addProject(const CProjectBean &project, bool save)
{
    const int result = CProManager::instance()->AddProElement(project);
    if (result != 0) {
        LOG_ERROR(QStringLiteral("add project failed: %1").arg(result));
        showFailure(tr("Failed to save the project."));
        return -1;
    }
    refreshProjectList(save);
    // The project just stored, found by its stored name (names are unique), not by its place in the list.
    QList<CProjectBean> stored;
    // Read into a list of its own, because refreshProjectList() has just put translated names into
    // m_listProjects and the comparison needs the stored ones.
    CProManager::instance()->GetProElements(stored);
    qlonglong newId = -1;
    for (const CProjectBean &candidate : stored) {
        if (candidate.strProName == project.strProName && candidate.llProId != 1)
            newId = candidate.llProId;
    }
    if (newId < 0) {
        LOG_ERROR(QStringLiteral("added project not found in the store"));
        return -1;
    }
    // While the project dialog is open, its slotSaveToProject() receives this id.
    if (save)
        emit sigSaveToProList(newId);
    return newId;
}

QList<CProjectBean> CVXKMainWind::projectsWithDeviceCounts()
{
    CProManager::instance()->GetProElements(m_listProjects);
    QList<CProjectBean> counted;
    for (const CProjectBean &project : m_listProjects) {
        // The count goes into a copy, so the entries of m_listProjects stay as the store delivered
        // them.
        CProjectBean copy = project;
        // Counted in the store's memory: copying a project's beans only to count them cost a
        // 10,000-device project tens of milliseconds of the window thread.
        copy.llDevCount = CDevManager::instance()->GetProDevCount(project.llProId);
        counted << copy;
    }
    return counted;
}

void CVXKMainWind::setDeviceListPage(CBasicMainWgt *page)
{
    // Stored before the null test, so passing null detaches the page. Each page should be set
    // once: the connections below are not unique, and a second call with the same page would make
    // its signals arrive twice.
    m_pBasicPage = page;
    if (!page)
        return;
    // The device list page's rows of the wiring table; the rows whose other end is a page not built
    // yet join when that page does.
    connect(m_pTitleFrame, &CTitleFrame::sigDefaultProjectDevIsNull, &page->projects(),
            &CDevListProjectCommands::slotDefaultProjectDevIsNull);
    connect(page, &CBasicMainWgt::sigUpdateDevCount, this, &CVXKMainWind::slotUpdateDevCount);
    connect(this, &CVXKMainWind::sigRefreshList, page, &CBasicMainWgt::slotRefreList);
    connect(page, &CBasicMainWgt::sigFilteredListChanged, this, &CVXKMainWind::slotFilteredListChanged);
    connect(page, &CBasicMainWgt::sigDeleteProFinished, this, &CVXKMainWind::slotDeleteProFinished);
    connect(page, &CBasicMainWgt::sigSaveDefaultProject, this, &CVXKMainWind::slotSaveProject);
    connect(page, &CBasicMainWgt::sigDevChange, m_pTitleFrame, &CTitleFrame::slotDevChange);
    connect(page, &CBasicMainWgt::sigUpdateColumn, this, &CVXKMainWind::slotUpdateDevCfgColumn);
    // Gives the page the filter already chosen in the bar; later changes reach it through
    // slotFrameFilter().
    page->setFilterCondition(m_pFilterFrame->getFilterCondition());
    connectPages();
}

void CVXKMainWind::setDevCfgPage(CDevCfgMainWgt *page)
{
    m_pDevCfgPage = page;
    if (!page)
        return;
    connect(page, &CDevCfgMainWgt::sigToDevManager, this, &CVXKMainWind::slotToDevManager);
    connect(page, &CDevCfgMainWgt::sigUpdateColumn, this, &CVXKMainWind::slotUpdateBasicColumn);
    // The device list and configuration pages may be set in either order; whichever comes second
    // completes the links between them.
    connectPages();
}

CDevCfgMainWgt *CVXKMainWind::devCfgPage() const
{
    return m_pDevCfgPage.data();
}

// Both page setters call this, and it does nothing until both pages are there.
// Qt::UniqueConnection keeps a repeated call from doubling a link; it works only with member
// functions, so these slots cannot be replaced by lambdas.
void CVXKMainWind::connectPages()
{
    CBasicMainWgt *list = basicPage();
    CDevCfgMainWgt *config = m_pDevCfgPage.data();
    if (!list || !config)
        return;
    connect(config, &CDevCfgMainWgt::sigCfgFinish, list, &CBasicMainWgt::slotCfgFinishRefresh, Qt::UniqueConnection);
    connect(config, &CDevCfgMainWgt::sigRelationMdfIpSuccess, list, &CBasicMainWgt::slotRelationModifyIPSuccess,
            Qt::UniqueConnection);
    connect(config, &CDevCfgMainWgt::sigUpdateDevState, list, &CBasicMainWgt::slotUpdateDevState, Qt::UniqueConnection);
    connect(list, &CBasicMainWgt::sigDeleteDev, config, &CDevCfgMainWgt::slotClearCheckList, Qt::UniqueConnection);
}

CBasicMainWgt *CVXKMainWind::deviceListPage() const
{
    return m_pBasicPage.data();
}

void CVXKMainWind::setUpgradeCenter(CUpgradeCenterForm *center)
{
    m_pUpgradeCenterWidget = center;
}

CUpgradeCenterForm *CVXKMainWind::upgradeCenter() const
{
    // The cast gives null both when no center is set and when the widget is of another type, so
    // callers need only one test.
    return qobject_cast<CUpgradeCenterForm *>(m_pUpgradeCenterWidget.data());
}

CBasicMainWgt *CVXKMainWind::basicPage() const
{
    return m_pBasicPage.data();
}

void CVXKMainWind::setNvrPage(CNvrMainWgt *page)
{
    m_pNvrPage = page;
}

// Hands out the beans held by the list page's store, while deviceMap() returns CUIDeviceBean
// values. An empty map can mean no devices or no page, so a caller that must tell them apart tests
// basicPage() as well.
QMap<qint64, CSharedBean> CVXKMainWind::heldDeviceMap() const
{
    if (CBasicMainWgt *page = basicPage())
        return page->store().devMap();
    return {};
}

CNvrMainWgt *CVXKMainWind::nvrPage() const
{
    return m_pNvrPage;
}

QMap<qlonglong, CUIDeviceBean> CVXKMainWind::deviceMap() const
{
    if (CBasicMainWgt *page = basicPage())
        return page->getDevMap();
    return {};
}

// Runs the project dialog in one of two modes: for managing projects, or with save set for
// choosing where the selected devices go. It is kept in a member during exec(), because
// slotAddProjectDlg() can run inside that event loop and refreshes it through the pointer.
void CVXKMainWind::showProjectDialog(bool save)
{
    m_pProjectDlg = new CProjectDialog(this);
    if (save) {
        // The call prepares the devices to be saved and also yields the number for the title;
        // without the device list page that number is 0.
        m_nSaveDevCount = basicPage() ? basicPage()->projects().prepareSaveDevList() : 0;
        m_pProjectDlg->setWindowTitle(tr("Save Device (%1 device(s) selected )").arg(m_nSaveDevCount));
        m_pProjectDlg->setSelectMode();
    } else {
        m_pProjectDlg->setWindowTitle(tr("Project List"));
    }
    m_pProjectDlg->setProjectList(projectsWithDeviceCounts());
    connect(m_pProjectDlg, &CProjectDialog::sigAddProject, this, &CVXKMainWind::slotAddProjectDlg);
    connect(m_pProjectDlg, &CProjectDialog::sigDeleteProject, this, &CVXKMainWind::slotDeleteProject);
    // Brings the id of a project added from this dialog back to it. The connection after it leads
    // from the dialog to the device list page, which holds the devices to be saved.
    connect(this, &CVXKMainWind::sigSaveToProList, m_pProjectDlg, &CProjectDialog::slotSaveToProject);
    if (CBasicMainWgt *page = basicPage())
        connect(m_pProjectDlg, &CProjectDialog::sigSaveToProList, &page->projects(),
                &CDevListProjectCommands::slotSaveToPro);
    connect(m_pProjectDlg, &CProjectDialog::sigUpdateProject, this, &CVXKMainWind::slotUpdateProject);
    connect(m_pProjectDlg, &CProjectDialog::sigSelectProject, this, &CVXKMainWind::slotSwitchProject);
    m_pProjectDlg->exec();
    // Deleting the dialog also drops the connections made above, so opening it again does not pile
    // them up. The pointer is cleared because slotAddProjectDlg() takes a non-null one to mean
    // that the dialog is open.
    delete m_pProjectDlg;
    m_pProjectDlg = nullptr;
}

void CVXKMainWind::slotShowProjectDlg()
{
    showProjectDialog(false);
}

void CVXKMainWind::slotSaveProject()
{
    showProjectDialog(true);
}

void CVXKMainWind::slotAddProjectDlg(bool save)
{
    if (save)
        m_nSaveDevCount = basicPage() ? basicPage()->projects().prepareSaveDevList() : 0;
    m_pAddProjectDlg = new CAddProject(this);
    m_pAddProjectDlg->setMode(CAddProject::ModeNew);
    // Opened from Save Device it adds the project the devices then go to. The text is the list's, kept
    // apart by its note so that the catalogue names this dialog for what it does.
    m_pAddProjectDlg->setWindowTitle(
        save ? tr("Save Device (%1 device(s) selected )", "add project").arg(m_nSaveDevCount) : tr("Add Project"));
    if (m_pAddProjectDlg->exec() == 1) {
        addProject(m_pAddProjectDlg->getProject(), save);
        // Needed only without save: when saving, addProject() reports the new project to the
        // dialog through sigSaveToProList. There may be no dialog at all, since the menu opens
        // this one directly as well.
        if (!save && m_pProjectDlg)
            m_pProjectDlg->setProjectList(projectsWithDeviceCounts());
    }
    delete m_pAddProjectDlg;
    m_pAddProjectDlg = nullptr;
}

void CVXKMainWind::slotDeleteProject(QList<CProjectBean> projects)
{
    // The page releases the projects' devices on its ordered database queue and answers with
    // sigDeleteProFinished; without the page the store is changed here in the same order.
    if (CBasicMainWgt *page = basicPage()) {
        page->projects().deleteProjects(projects);
        return;
    }
    // Devices are released before their projects are deleted, so a failure here leaves devices and
    // projects consistent.
    if (CDevManager::instance()->DeleteProjects(projects) != 0) {
        // The devices still name the projects: the projects stay too.
        showFailure(tr("Failed to delete the project."));
        return;
    }
    slotDeleteProFinished(projects);
}

// The last step of both ways of deleting: the device list page signals it when its queue is done,
// and slotDeleteProject() calls it directly when there is no page.
void CVXKMainWind::slotDeleteProFinished(QList<CProjectBean> &projects)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    for (const CProjectBean &project : projects) {
        settings.beginGroup(QStringLiteral("SolutionCase_%1").arg(project.strProName));
        // An empty key removes the whole current group, so for a project named "Site A" everything
        // under SolutionCase_Site A goes and other groups stay.
        settings.remove(QString());
        settings.endGroup();
    }
    settings.sync();
    const int result = CProManager::instance()->DelProElements(projects);
    // Done whatever the result, so that projects the store could not delete are still listed.
    refreshProjectList(false);
    if (result != 0)
        showFailure(tr("Failed to delete the project."));
}

void CVXKMainWind::slotUpdateProject(CProjectBean project)
{
    const int result = CProManager::instance()->ModifyProElement(project);
    // Reads the store again after a failure too, which puts the old name back in the menu.
    refreshProjectList(false);
    if (result != 0)
        showFailure(tr("Failed to modify the project."));
}

void CVXKMainWind::slotSelectProject(qlonglong id)
{
    CBasicMainWgt *page = basicPage();
    // Choosing the project that is already current does not load it again, but the upgrade center
    // below is still brought up to date.
    if (page && id != page->store().currentProjectId()) {
        page->projects().switchProject(int(id));
        // The configuration page's check marks name devices of the project left: none stays selected.
        if (CDevCfgMainWgt *config = devCfgPage())
            config->slotClearCheckList();
    }
    // The upgrade center follows with the new project's devices.
    if (CUpgradeCenterForm *center = upgradeCenter()) {
        // The name is taken from the menu, so the menu must have the project selected before this
        // slot runs.
        center->switchProject(id, m_pMenuFrame->currentProjectName());
        center->setDevMap(heldDeviceMap());
        center->updateSolutionInfo(1);
    }
}

void CVXKMainWind::slotSwitchProject(qlonglong id)
{
    // The menu goes first, because slotSelectProject() reads the project's name from it.
    m_pMenuFrame->selectProjectById(id);
    slotSelectProject(id);
}

// Asks before the window closes, with a question that depends on whether upgrades are running or
// scheduled.
void CVXKMainWind::closeEvent(QCloseEvent *event)
{
    bool running = false;
    // The argument is passed by reference for a connected slot to fill in, which needs a direct
    // connection. With no receiver it stays false, and the text below stays empty in the same way.
    emit sigGetUpgradeStatus(running);
    QString scheduled;
    emit sigGetScheduledUpgrade(scheduled);
    const QString text = CTitleFrame::quitQuestion(running, scheduled);
    auto *dlg = new CMsgDlg(tr("Message"), text, CMsgDlg::MsgQuery, this);
    dlg->setBtnText(tr("Yes"), tr("No"));
    const int answer = dlg->exec();
    delete dlg;
    // Anything but Yes, including closing the box, keeps the program running.
    if (answer == 1) {
        // exit() only asks the event loop to end and returns at once, so the event is still
        // accepted after it.
        QCoreApplication::exit(0);
        event->accept();
    } else {
        event->ignore();
    }
}
