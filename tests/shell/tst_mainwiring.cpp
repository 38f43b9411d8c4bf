// The main window holds together: the real window with the device list page installed, and every row of
// its wiring table (and the project dialog's rows) checked by its effect: a click or a signal goes in,
// the visible result comes out. The pages' own tests call their slots directly; this one proves the
// connections. Every row has its check (wiringRow_data and m_checks); a row without one fails.

#include "apps/app_allAppTab.h"
#include "apps/app_allAppWgt.h"
#include "apps/app_mainWgt.h"
#include "capacity/cap_mainWgt.h"
#include "capacity/cap_searchAddDlg.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_searchCommands.h"
#include "project/pro_addProject.h"
#include "project/pro_projectDialog.h"
#include "project/pro_projectTableModel.h"
#include "shell/shelltestutil.h"
#include "shell/vx_exitDlg.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_menuFrame.h"
#include "shell/vx_pageInstall.h"
#include "shell/vx_titleFrame.h"
#include "solution/ugd_solutionSettings.h"
#include "solution/ugd_soultionForm.h"
#include "solution/ugd_upgradeWizard.h"
#include "support/testenv.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_centerForm.h"
#include "upgrade/ugd_customForm.h"
#include "widgets/basic_tableView.h"
#include "widgets/dialogex.h"
#include "widgets/filtercombobox.h"
#include "widgets/filterframe.h"
#include "widgets/msgdlg.h"
#include "widgets/vxtablemodel.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

stDiscoveryBean answer(int i)
{
    stDiscoveryBean a;
    a.strIP = QStringLiteral("127.0.1.%1").arg(11 + i);
    a.nPort = 80;
    // Width 6, base 10, filled with zeros: i = 2 becomes VXW000002.
    a.strSerialNum = QStringLiteral("VXW%1").arg(i, 6, 10, QLatin1Char('0'));
    a.strMac = QStringLiteral("0c:1a:2b:3c:4d:%1").arg(10 + i);
    a.strModel = QStringLiteral("VX-IPC-2%1").arg(i);
    a.strVersion = QStringLiteral("V2.4.%1").arg(i);
    a.lDevType = 1;
    a.strDevName = QStringLiteral("Camera %1").arg(i);
    a.strKey = a.strSerialNum + a.strIP + a.strMac + QString::number(a.nPort);
    return a;
}

// A request for a recorder's channel list, as the upgrade pages make it.
QList<CUIDeviceBean> channelRequest()
{
    CUIDeviceBean recorder;
    recorder.m_lDevId = 5;
    // The address and port tell the recorder apart from the found devices, which sit in 127.0.1.x.
    // The upgrade center checks look for this same address in what is handed over for login.
    recorder.m_strIP = QStringLiteral("127.0.2.5");
    recorder.m_nPort = 80;
    recorder.m_lDevType = 101;
    recorder.m_nEventType = 40;
    return {recorder};
}

} // namespace

// The fixture runs one test function over a table of names. The application directory and
// resources last for the whole run, while the database, the window and its pages are made anew for
// each row, so a row cannot lean on what an earlier one stored or selected. Dialogs do not block:
// static hooks record them and answer in the user's place.
class TestMainWiring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void wiringRow_data();
    void wiringRow();

private:
    // The table's visible rows: the device list page's table.
    int shownRows() const;
    QStringList shownNames() const;
    // Devices found by a search in the default project, as discovery hands them over.
    void findDevices(int count);
    qlonglong storeProject(const QString &name);
    // The upgrade center with the solution page, installed as the program does.
    CSoultionUgdForm *installSolutionPage();
    CUpgradeCenterForm *installCenter();
    QList<qint64> storedIds(qlonglong project) const;
    void registerChecks();
    void registerUpgradeCenterChecks();
    void registerCapacityAndAppsChecks();

    // Must outlive the window and the database connection, because the database file lies in this
    // directory. It is made first and released last.
    std::unique_ptr<CTestAppDir> m_appDir;
    QString m_buildCatalogue; // the build's English catalogue (the test resources hold a placeholder)
    std::unique_ptr<CShellTestResources> m_resources;
    // The pages are reached through this window and are rebuilt with it for each row. The checks
    // therefore read this member when they run and do not keep a pointer from the time they were
    // registered.
    std::unique_ptr<CVXKMainWind> m_window;
    // Borrowed, not deleted here: valid from init() until cleanup() clears it just before the
    // window is destroyed. The same holds for m_config.
    CBasicMainWgt *m_page = nullptr;
    CDevCfgMainWgt *m_config = nullptr;
    // The text of each CMsgDlg the hook intercepted, in the order they were opened. The boxes are
    // answered with Rejected, so a question counts as declined.
    QStringList m_messages;
    // One "class:title" entry for each DialogEx run, such as "CAddProject:Add Project". An entry
    // is added before the dialog is answered, so a dialog opened from within another one comes
    // after it in the list.
    QStringList m_dialogs;
    int m_exitPrompts = 0;
    // What the exit dialog's hook returns. A check that wants another answer than 0 must set it
    // before it triggers the close.
    int m_exitAnswer = 0;
    int m_capacityDialogs = 0;
    // Plays the user for DialogEx dialogs. It runs inside the hook, in place of the dialog's own
    // event loop, so the dialog is alive and connected and its signals can be emitted. When empty,
    // dialogs are rejected. It is also called for nested dialogs, so it has to look at which class
    // it was given.
    std::function<int(DialogEx *)> m_answerDialog;
    // Keyed by the row's full name, exactly as spelled in wiringRow_data(). Filled once for the
    // run; the checks capture this and look up the current window when called.
    QHash<QString, std::function<void()>> m_checks;
};

// Sets up what is shared by all rows. The catalogue path is taken from the environment before the
// test resources are created, so it names the directory given to the test from outside. The checks
// are registered here although no window exists yet, which works because they touch the window
// only when a row runs.
void TestMainWiring::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_buildCatalogue = QString::fromLocal8Bit(qgetenv("VANTIX_RESOURCES_DIR")) + QStringLiteral("/lang/lang_Eng.qm");
    m_resources = std::make_unique<CShellTestResources>();
    registerChecks();
}

// Releases in the reverse order of creation, the resources before the application directory.
void TestMainWiring::cleanupTestCase()
{
    m_resources.reset();
    m_appDir.reset();
}

// Gives every row an empty database, reloaded caches, cleared records, hooks and a new window with
// the device list and configuration pages. If a QVERIFY or QCOMPARE here fails, Qt Test does not
// run the row. The upgrade center is not installed here; checks that need it do so themselves.
void TestMainWiring::init()
{
    // The connection has to go before the file does: some platforms refuse to delete an open file,
    // and an open connection would keep working on the old data. Removing a file that does not
    // exist simply fails, so the result is ignored.
    CDbManager::CloseConnection();
    QFile::remove(m_appDir->filePath(QStringLiteral("vxdb3.db")));
    QCOMPARE(CDbManager::InitDatabase(), 0);
    // Both managers are singletons that outlive the row. Without the reload they would still hold
    // the projects and devices of the previous row while the database is empty.
    CProManager::instance()->ReloadCache();
    CDevManager::instance()->ReloadCache();
    m_messages.clear();
    m_dialogs.clear();
    m_exitPrompts = 0;
    m_exitAnswer = 0;
    m_answerDialog = nullptr;
    m_capacityDialogs = 0;
    // Counts the runs and cancels at once. Without a hook, a modal dialog would wait for a user
    // and stall the test.
    CCapMainWgt::setExecHook([this](QDialog *) {
        ++m_capacityDialogs;
        return int(QDialog::Rejected);
    });
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return int(QDialog::Rejected);
    });
    CExitDlg::setExecHook([this](CExitDlg *) {
        ++m_exitPrompts;
        return m_exitAnswer;
    });
    // Records first and answers afterwards. If the answer opens a second dialog, this hook is
    // entered again before the first call returns, which gives the order outer dialog, then inner
    // dialog.
    DialogEx::setExecHook([this](DialogEx *dialog) {
        m_dialogs << QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char(':') + dialog->windowTitle();
        return m_answerDialog ? m_answerDialog(dialog) : int(QDialog::Rejected);
    });
    // Created after the hooks are in place, so that a dialog opened during construction would
    // already be recorded and answered.
    m_window = std::make_unique<CVXKMainWind>();
    m_page = installDeviceListPage(m_window.get());
    QVERIFY(m_page);
    // Logins are the login pipeline's own business; here they go nowhere.
    m_page->setLoginHandOff([](QList<CUIDeviceBean> &) {});
    // Starting a search sends nothing to the network; findDevices() supplies the answers instead.
    m_page->search().setDiscoverFn([](const QString &, const QString &) { return 1; });
    // Installed after the device list page, so that both ends of the rows between the two pages
    // exist.
    m_config = installDevConfigPage(m_window.get());
    QVERIFY(m_config);
    m_config->setLoginHandOff([](QList<CUIDeviceBean> &) {});
}

// Undoes init() in an order that matters: the page pointers are cleared, then the window goes
// while the hooks still answer for it, then the hooks, and the database connection last, so that
// the window can still reach its data while it is being destroyed.
void TestMainWiring::cleanup()
{
    // The maker is static and would survive the window. It is cleared so that a row that
    // registered the solution page does not pass it on to the next one.
    CUgdSolutionPage::registerMaker(nullptr);
    m_page = nullptr;
    m_config = nullptr;
    m_window.reset();
    // The hooks are static too and capture this fixture, so they must not stay behind after the
    // last row.
    DialogEx::setExecHook(nullptr);
    CCapMainWgt::setExecHook(nullptr);
    CExitDlg::setExecHook(nullptr);
    CMsgDlg::setExecHook(nullptr);
    CDbManager::CloseConnection();
}

// Returns -1 when the table is not found, which matches no expected count, so a missing table
// fails the comparison and is not taken for an empty list.
int TestMainWiring::shownRows() const
{
    auto *table = m_page->findChild<QTableView *>(QStringLiteral("oTableView"));
    return table ? table->model()->rowCount() : -1;
}

QStringList TestMainWiring::shownNames() const
{
    auto *table = m_page->findChild<QTableView *>(QStringLiteral("oTableView"));
    QStringList names;
    // Column 1 holds the device name. The table pointer is tested in the loop condition, so a
    // missing table yields an empty list.
    for (int row = 0; table && row < table->model()->rowCount(); ++row)
        names << table->model()->index(row, 1).data(VX_ROLE_TEXT).toString();
    // Sorted so that comparisons do not depend on the table's row order: devices 0 and 1 always
    // read as "Camera 0", "Camera 1".
    names.sort();
    return names;
}

// Hands in the answers for 0 to count - 1 one at a time and then calls the timeout slot directly,
// so the devices are in the table when this returns and no timer has to run. The devices land in
// the project that is current, so checks that have just stored a project go back to project 1
// first.
void TestMainWiring::findDevices(int count)
{
    for (int i = 0; i < count; ++i) {
        stDiscoveryBean found = answer(i);
        m_page->search().Update(found);
    }
    m_page->search().slotUptDcvDevTOut();
}

qlonglong TestMainWiring::storeProject(const QString &name)
{
    // Through the window, as the new-project dialog does: the store and the menu learn it.
    CProjectBean project;
    project.strProName = name;
    // Returns the id the window reports for the new project. The window also switches to the new
    // project, which matters to a check that calls findDevices() afterwards.
    return m_window->addProject(project, false);
}

// The page has to be registered before the center is installed, because the center gets its
// solution page through that registration. Index 1 is the solution page, the same number the menu
// sends in sigShowUgdWgt. The result is null if the center or a page of that type is missing, so
// callers verify it.
CSoultionUgdForm *TestMainWiring::installSolutionPage()
{
    CSoultionUgdForm::registerPage();
    CUpgradeCenterForm *center = installCenter();
    return center ? qobject_cast<CSoultionUgdForm *>(center->getUpgradeWgt(1)) : nullptr;
}

// Needs the window and the device list page from init(), since the center's rows run between
// these. Call it before emitting on either side; until then nothing at the center's end is
// connected.
CUpgradeCenterForm *TestMainWiring::installCenter()
{
    return installUpgradeCenter(m_window.get(), m_page);
}

// Asks the device manager and not the page's table, so it shows what was stored for the project
// whichever project is on screen.
QList<qint64> TestMainWiring::storedIds(qlonglong project) const
{
    QList<qint64> ids;
    for (const CUIDeviceBean &bean : CDevManager::instance()->GetProDevList(project))
        ids << bean.m_lDevId;
    return ids;
}

// Lists the rows to prove. Each string serves both as the row's tag and as the key into m_checks,
// so it must match the registered text letter for letter. A new connection needs a line here and a
// check: a line without a check fails, but a check without a line does not run.
void TestMainWiring::wiringRow_data()
{
    QTest::addColumn<QString>("name");
    const auto row = [](const char *name) { QTest::newRow(name) << QString::fromLatin1(name); };
    // The main window's wiring table, in its order.
    row("filter bar sigFilter > window slotFrameFilter");
    row("title bar sigShowMax > window showMaxSlot");
    row("menu frame sigShowMax > window showMaxSlot");
    row("title bar sigShowMin > window showMinSlot");
    row("title bar sigShowAbout > window showAboutSlot");
    row("title bar sigShowFAQ > window slotShowFAQ");
    row("title bar sigShowHelp > window showHelpSlot");
    row("title bar sigShowLicense > window slotShowLicense");
    row("window sigIsMaxWindow > title bar isMaxWindowSlot");
    row("window sigIsMaxWindow > menu frame isMaxWindow");
    row("upgrade center sigUgdParamChanged > title bar slotUgdParamChanged");
    row("upgrade center sigSyncDevStatusToSql > device list slotSyncDevUpgradeStatus");
    row("upgrade center sigUpdateDevChnList > device list slotUpdateDevChannelInfo");
    row("upgrade center sigBatchLoginDev > device list slotCusUgdBatchLoginDev");
    row("device list sigCheckUpgrade > upgrade center sigCheckUpgrade");
    row("device list sigGetUgdCheckInfoFinish > upgrade center sigGetUgdCheckInfoFinish");
    row("device list sigUpdateDevChannelFinished > upgrade center slotUpdateDevChannelFinished");
    row("title bar sigCancelUpgrade > upgrade center slotCancelUgdTask");
    row("title bar sigCancelDownload > upgrade center slotCancelDwnTask");
    row("title bar sigUpParamChanged > upgrade center slotUpParamChanged");
    row("title bar sigDefaultProjectDevIsNull > device list slotDefaultProjectDevIsNull");
    row("menu frame sigShowBasicMainWgt > window onShowBasicMainWgt");
    row("menu frame sigShowDevCfgMainWgt > window slotShowDevCfgMainWgt");
    row("menu frame sigShowUgdWgt > window onShowUgdMainWgt");
    // The same connection as the row above it, checked with the other argument: 1 leads to the
    // solution page, 2 to the custom upgrade page. The suffix after the colon keeps the two names
    // apart in the map.
    row("menu frame sigShowUgdWgt > window onShowUgdMainWgt: solution page");
    row("menu frame sigSelectProject > solution page setProjectName");
    row("solution page sigUpdateDevChnList > device list slotUpdateDevChannelInfo");
    row("solution page sigSyncDevStatusToSql > device list slotSyncDevUpgradeStatus");
    row("menu frame sigShowNvrMainWgt > window onShowNvrMainWgt");
    row("menu frame sigShowCapMainWgt > window onShowCapMainWgt");
    row("menu frame sigShowAppMainWgt > window onShowAppMainWgt");
    row("menu frame sigAddProjectDlg > window slotAddProjectDlg");
    row("menu frame sigShowProjectDlg > window slotShowProjectDlg");
    row("menu frame sigSelectProject > window slotSelectProject");
    row("device list sigUpdateDevCount > window slotUpdateDevCount");
    row("window sigRefreshList > device list slotRefreList");
    row("capacity page sigloginCap > device list slotCapLogin");
    row("capacity page sendResult > window onBasicCfgRet");
    row("capacity page sendResult > device list slotCapResult");
    row("capacity page sigGetDevList > window slotGetDevList");
    row("device list sigloginResultCap > capacity page onsigloginResultCapslot");
    row("device list sigLoginAllResultCap > capacity page slotUpdateDev");
    row("window sigAppCheckUpdate > apps page sigAppCheckUpdate");
    row("desktop resized > window onDesktopResize");
    row("device list sigFilteredListChanged > window slotFilteredListChanged");
    row("configuration page sigToDevManager > window slotToDevManager");
    row("configuration page sigCfgFinish > device list slotCfgFinishRefresh");
    row("device list sigDeleteDev > configuration page slotClearCheckList");
    row("configuration page sigRelationMdfIpSuccess > device list slotRelationModifyIPSuccess");
    row("configuration page sigUpdateDevState > device list slotUpdateDevState");
    row("device list sigDeleteProFinished > window slotDeleteProFinished");
    row("device list sigSaveDefaultProject > window slotSaveProject");
    row("device list sigDevChange > title bar slotDevChange");
    row("title bar sigSaveDev > window slotSaveProject");
    row("device list sigUpdateColumn > window slotUpdateDevCfgColumn");
    row("configuration page sigUpdateColumn > window slotUpdateBasicColumn");
    // The project list dialog's rows, made while it is open.
    row("project dialog sigAddProject > window slotAddProjectDlg");
    row("project dialog sigDeleteProject > window slotDeleteProject");
    row("window sigSaveToProList > project dialog slotSaveToProject");
    row("project dialog sigSaveToProList > device list slotSaveToPro");
    row("project dialog sigUpdateProject > window slotUpdateProject");
    row("project dialog sigSelectProject > window slotSwitchProject");
}

// Looks the check up by name and runs it. The lookup is verified first because value() would
// otherwise return an empty function, and calling that throws.
void TestMainWiring::wiringRow()
{
    QFETCH(QString, name);
    QVERIFY2(m_checks.contains(name), qPrintable(QStringLiteral("no check for: ") + name));
    // A failing QVERIFY or QCOMPARE inside the check returns from the check alone, not from this
    // function. Nothing may follow this call that relies on the check having passed.
    m_checks.value(name)();
}

// Fills m_checks without running anything. Locals of this function are gone by the time a check
// runs, so the lambdas capture this and hold other values as copies.
void TestMainWiring::registerChecks()
{
    registerUpgradeCenterChecks();
    registerCapacityAndAppsChecks();
    m_checks.insert(QStringLiteral("filter bar sigFilter > window slotFrameFilter"), [this] {
        findDevices(3);
        QCOMPARE(shownRows(), 3);
        // Starts from the bar's present condition and changes the keyword alone, so the other
        // filter fields stay as the user would have them. Of "Camera 0" to "Camera 2", one name
        // contains "Camera 1".
        stFilterCondition condition = m_window->filterFrame()->getFilterCondition();
        condition.keyword = QStringLiteral("Camera 1");
        emit m_window->filterFrame()->sigFilter(condition);
        QCOMPARE(shownNames(), QStringList{QStringLiteral("Camera 1")});
    });
    m_checks.insert(QStringLiteral("title bar sigShowMax > window showMaxSlot"), [this] {
        // Compares with the state before instead of assuming one. As the slot toggles, a missing
        // connection leaves the state as it was, and a doubled one would flip it back; both fail.
        const bool before = m_window->isMaxState();
        emit m_window->titleFrame()->sigShowMax();
        QCOMPARE(m_window->isMaxState(), !before);
    });
    m_checks.insert(QStringLiteral("menu frame sigShowMax > window showMaxSlot"), [this] {
        const bool before = m_window->isMaxState();
        emit m_window->menuFrame()->sigShowMax();
        QCOMPARE(m_window->isMaxState(), !before);
    });
    m_checks.insert(QStringLiteral("title bar sigShowMin > window showMinSlot"), [this] {
        // Minimizing is up to the window system, so the window has to be on screen first, and the
        // resulting state is polled for because it may arrive later.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        emit m_window->titleFrame()->sigShowMin();
        QTRY_VERIFY(m_window->windowState() & Qt::WindowMinimized);
    });
    m_checks.insert(QStringLiteral("title bar sigShowAbout > window showAboutSlot"), [this] {
        emit m_window->titleFrame()->sigShowAbout();
        QCOMPARE(m_dialogs.size(), 1);
        // The entry's class part is compared and the title left open, so a change of the title
        // does not break this row.
        QVERIFY2(m_dialogs.first().startsWith(QLatin1String("CAboutDlg:")), qPrintable(m_dialogs.first()));
    });
    m_checks.insert(QStringLiteral("title bar sigShowFAQ > window slotShowFAQ"), [this] {
        emit m_window->titleFrame()->sigShowFAQ();
        QCOMPARE(m_dialogs.size(), 1);
        QVERIFY2(m_dialogs.first().startsWith(QLatin1String("CAppFAQ:")), qPrintable(m_dialogs.first()));
    });
    m_checks.insert(QStringLiteral("title bar sigShowHelp > window showHelpSlot"), [this] {
        emit m_window->titleFrame()->sigShowHelp(QStringLiteral("Eng"));
        // No manual exists where the test runs, so the slot's visible result is its message. The
        // license row below works in the same way.
        QCOMPARE(m_messages, QStringList{QStringLiteral("No user manual is found.")});
    });
    m_checks.insert(QStringLiteral("title bar sigShowLicense > window slotShowLicense"), [this] {
        emit m_window->titleFrame()->sigShowLicense(QStringLiteral("Eng"));
        QCOMPARE(m_messages, QStringList{QStringLiteral("No file is found.")});
    });
    m_checks.insert(QStringLiteral("window sigIsMaxWindow > title bar isMaxWindowSlot"), [this] {
        // The signal is emitted by hand and the window itself keeps its size. Both values are
        // sent, so the starting tooltip cannot make the check pass by chance.
        emit m_window->sigIsMaxWindow(true);
        QCOMPARE(m_window->titleFrame()->maxButton()->toolTip(), QStringLiteral("Restore"));
        emit m_window->sigIsMaxWindow(false);
        QCOMPARE(m_window->titleFrame()->maxButton()->toolTip(), QStringLiteral("Maximize"));
    });
    m_checks.insert(QStringLiteral("window sigIsMaxWindow > menu frame isMaxWindow"), [this] {
        // A maximized window is not moved by dragging the menu's grip; a normal one is.
        const auto drag = [this] {
            // Plays a left-button drag of 40 pixels to the right and 30 down, sent straight to the
            // menu frame. Local and global positions are both given, as in real mouse events.
            CMenuFrame *menu = m_window->menuFrame();
            const QPoint from(20, 20);
            QMouseEvent press(QEvent::MouseButtonPress, from, menu->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
            const QPoint to(60, 50);
            // In a move event no button has changed, hence NoButton, while the left button is
            // still held, hence LeftButton in the buttons argument. That pair is what makes the
            // move a drag.
            QMouseEvent move(QEvent::MouseMove, to, menu->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(menu, &move);
            // Ends the drag, so the second call begins with a fresh press and not in the middle of
            // the first one.
            QMouseEvent release(QEvent::MouseButtonRelease, to, menu->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(menu, &release);
        };
        emit m_window->sigIsMaxWindow(true);
        // Taken after the menu was told that the window is maximized, so the comparison covers the
        // drag alone.
        const QPoint before = m_window->pos();
        drag();
        QCOMPARE(m_window->pos(), before);
        emit m_window->sigIsMaxWindow(false);
        drag();
        QVERIFY(m_window->pos() != before);
    });
    m_checks.insert(QStringLiteral("title bar sigDefaultProjectDevIsNull > device list slotDefaultProjectDevIsNull"),
                    [this] {
                        // The signal carries its answer back through this reference, so the slot
                        // has to run during the emit. It starts as false and must become true for
                        // the empty list: without the connection it would stay false. After two
                        // devices are found the same call has to turn it back.
                        bool empty = false;
                        emit m_window->titleFrame()->sigDefaultProjectDevIsNull(empty);
                        QVERIFY(empty);
                        findDevices(2);
                        emit m_window->titleFrame()->sigDefaultProjectDevIsNull(empty);
                        QVERIFY(!empty);
                    });
    // Registers a check that a menu signal leads to a given page. It first moves to a different
    // page, the NVR page for the device list and the device list for the others, so that staying
    // put cannot pass. The click and the index are captured by value because this helper's
    // arguments no longer exist when the check runs.
    const auto pageSwitch = [this](const char *row, std::function<void()> click, int index) {
        m_checks.insert(QString::fromLatin1(row), [this, click, index] {
            if (index != CVXKMainWind::PageDeviceList)
                m_window->pageStack()->setCurrentIndex(CVXKMainWind::PageDeviceList);
            else
                m_window->pageStack()->setCurrentIndex(CVXKMainWind::PageNvr);
            click();
            QCOMPARE(m_window->pageStack()->currentIndex(), index);
        });
    };
    pageSwitch(
        "menu frame sigShowBasicMainWgt > window onShowBasicMainWgt",
        [this] { emit m_window->menuFrame()->sigShowBasicMainWgt(); }, CVXKMainWind::PageDeviceList);
    pageSwitch(
        "menu frame sigShowDevCfgMainWgt > window slotShowDevCfgMainWgt",
        [this] { emit m_window->menuFrame()->sigShowDevCfgMainWgt(); }, CVXKMainWind::PageDevConfig);
    pageSwitch(
        "menu frame sigShowUgdWgt > window onShowUgdMainWgt", [this] { emit m_window->menuFrame()->sigShowUgdWgt(2); },
        CVXKMainWind::PageCustomUpgrade);
    pageSwitch(
        "menu frame sigShowNvrMainWgt > window onShowNvrMainWgt",
        [this] { emit m_window->menuFrame()->sigShowNvrMainWgt(); }, CVXKMainWind::PageNvr);
    pageSwitch(
        "menu frame sigShowCapMainWgt > window onShowCapMainWgt",
        [this] { emit m_window->menuFrame()->sigShowCapMainWgt(); }, CVXKMainWind::PageCapacity);
    pageSwitch(
        "menu frame sigShowAppMainWgt > window onShowAppMainWgt",
        [this] { emit m_window->menuFrame()->sigShowAppMainWgt(); }, CVXKMainWind::PageApps);
    m_checks.insert(QStringLiteral("menu frame sigShowUgdWgt > window onShowUgdMainWgt: solution page"), [this] {
        CSoultionUgdForm *solution = installSolutionPage();
        QVERIFY(solution);
        QCOMPARE(solution->parentWidget(), m_window->solutionUpgradePlace());
        // Leaves the solution page first, so the index compared below is the work of the menu
        // signal.
        m_window->pageStack()->setCurrentIndex(CVXKMainWind::PageDeviceList);
        emit m_window->menuFrame()->sigShowUgdWgt(1);
        QCOMPARE(m_window->pageStack()->currentIndex(), int(CVXKMainWind::PageSolutionUpgrade));
        // No solution stored and no service configured: the wizard, its controls locked.
        QVERIFY(solution->isWizardShown());
        QCOMPARE(solution->pageState(), 0);
        QVERIFY(!solution->wizard()->bottomFrame()->isEnabled());
    });
    m_checks.insert(QStringLiteral("menu frame sigSelectProject > solution page setProjectName"), [this] {
        CSoultionUgdForm *solution = installSolutionPage();
        QVERIFY(solution);
        const qlonglong site = storeProject(QStringLiteral("Solar site"));
        // Solution settings are filed under the project's name, not its id. They have to be
        // written before the project is selected below, since that selection is what makes the
        // page show them. The default project has none, so going back to it brings the wizard
        // again.
        SolutionSettings::setValue(QStringLiteral("Solar site"), SolutionSettings::kCaseName,
                                   QStringLiteral("IPC-Standard"));
        SolutionSettings::setValue(QStringLiteral("Solar site"), SolutionSettings::kCaseVersion,
                                   QStringLiteral("V1.0"));
        emit m_window->menuFrame()->sigSelectProject(site);
        QCOMPARE(solution->projectName(), QStringLiteral("Solar site"));
        // The project's stored solution: the device view, the stored solution standing in for the list.
        QVERIFY(!solution->isWizardShown());
        QCOMPARE(solution->caseDetail().version, QStringLiteral("V1.0"));
        emit m_window->menuFrame()->sigSelectProject(1);
        QCOMPARE(solution->projectName(), QStringLiteral("Default Project"));
        QVERIFY(solution->isWizardShown());
    });
    m_checks.insert(QStringLiteral("solution page sigUpdateDevChnList > device list slotUpdateDevChannelInfo"), [this] {
        CSoultionUgdForm *solution = installSolutionPage();
        QVERIFY(solution);
        int handed = 0;
        // The device list's login hand-off is where the channel requests end up.
        m_page->setLoginHandOff([&handed](QList<CUIDeviceBean> &devices) { handed += devices.size(); });
        QList<CUIDeviceBean> request = channelRequest();
        emit solution->sigUpdateDevChnList(request);
        // Waits, because the request reaches the hand-off only after the event loop has run. The
        // counter adds up list sizes, so 1 means one recorder in total.
        QTRY_COMPARE(handed, 1);
    });
    m_checks.insert(QStringLiteral("solution page sigSyncDevStatusToSql > device list slotSyncDevUpgradeStatus"),
                    [this] {
                        CSoultionUgdForm *solution = installSolutionPage();
                        QVERIFY(solution);
                        findDevices(1);
                        // A copy that keeps the device's id, which is how the device list finds
                        // the entry to update. Changing the copy does not touch the list, so the
                        // new status can only get there through the signal.
                        CUIDeviceBean upgraded = m_page->getDevMap().first();
                        upgraded.m_lUpgradeStatus = 7;
                        QList<CUIDeviceBean> statuses{upgraded};
                        emit solution->sigSyncDevStatusToSql(statuses);
                        QCOMPARE(m_page->getDevMap().first().m_lUpgradeStatus, qint64(7));
                    });
    m_checks.insert(QStringLiteral("menu frame sigAddProjectDlg > window slotAddProjectDlg"), [this] {
        emit m_window->menuFrame()->sigAddProjectDlg(false);
        // The argument false gives the plain title; true adds the number of devices, as the
        // project dialog's row shows. Comparing the whole list also proves that one dialog opened
        // and no more.
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("CAddProject:Add Project")});
    });
    m_checks.insert(QStringLiteral("menu frame sigShowProjectDlg > window slotShowProjectDlg"), [this] {
        emit m_window->menuFrame()->sigShowProjectDlg();
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("CProjectDialog:Project List")});
    });
    m_checks.insert(QStringLiteral("menu frame sigSelectProject > window slotSelectProject"), [this] {
        const qlonglong site = storeProject(QStringLiteral("Site"));
        CUIDeviceBean stored;
        stored.m_lDevId = 77;
        stored.m_strIP = QStringLiteral("127.0.2.7");
        stored.m_nPort = 80;
        stored.m_lDevType = 1;
        stored.m_strDevName = QStringLiteral("Stored gate");
        stored.m_setProjectIds = {site};
        QList<CUIDeviceBean> one{stored};
        // Written straight to the store, so the page gets to know this device by loading the
        // project and not by a search.
        QCOMPARE(CDevManager::instance()->AddElements(one), 0);
        // A new project is shown at once; back to the default project, where a search finds devices.
        emit m_window->menuFrame()->sigSelectProject(1);
        QCOMPARE(m_page->store().currentProjectId(), qint64(1));
        findDevices(2);
        // Devices checked on the configuration page stay behind with their project.
        m_config->tableModel()->selectAllRows();
        QCOMPARE(m_config->selectCountLabel()->text(), QStringLiteral("2"));
        emit m_window->menuFrame()->sigSelectProject(site);
        QCOMPARE(m_page->store().currentProjectId(), site);
        QCOMPARE(shownNames(), QStringList{QStringLiteral("Stored gate")});
        QVERIFY(m_config->tableModel()->selectedIds().isEmpty());
        QCOMPARE(m_config->selectCountLabel()->text(), QStringLiteral("0"));
    });
    m_checks.insert(QStringLiteral("device list sigUpdateDevCount > window slotUpdateDevCount"), [this] {
        findDevices(4);
        QCOMPARE(m_window->titleFrame()->countLabel()->text(), QStringLiteral("4"));
    });
    m_checks.insert(QStringLiteral("window sigRefreshList > device list slotRefreList"), [this] {
        findDevices(1);
        CUIDeviceBean renamed = m_page->getDevMap().first();
        renamed.m_strDevName = QStringLiteral("Renamed");
        // The page records it without showing it yet; the window's refresh shows it.
        m_page->updateDevInfo(renamed);
        QCOMPARE(shownNames(), QStringList{QStringLiteral("Camera 0")});
        emit m_window->sigRefreshList();
        QCOMPARE(shownNames(), QStringList{QStringLiteral("Renamed")});
    });
    m_checks.insert(QStringLiteral("desktop resized > window onDesktopResize"), [this] {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        // The test screen is smaller than 1270 x 765, so a fit always maximizes.
        QVERIFY(area.width() <= 1270 || area.height() <= 765);
        // Brings the window back to normal size first; otherwise the last check would hold without
        // the signal doing anything.
        if (m_window->isMaxState())
            m_window->showMaxSlot();
        QVERIFY(!m_window->isMaxState());
        // Emitted by hand on the real screen object with its unchanged area. No actual change of
        // resolution is needed.
        emit screen->availableGeometryChanged(area);
        QVERIFY(m_window->isMaxState());
    });
    m_checks.insert(QStringLiteral("device list sigDeleteProFinished > window slotDeleteProFinished"), [this] {
        const qlonglong gone = storeProject(QStringLiteral("Old site"));
        // The key is built from "SolutionCase_" and the project's name. It is set here so that the
        // last line can prove that the window removes the project's settings along with the
        // project.
        setIniValue(QStringLiteral("SolutionCase_Old site/Choice"), 3);
        CProjectBean project;
        project.llProId = gone;
        project.strProName = QStringLiteral("Old site");
        QList<CProjectBean> projects{project};
        emit m_page->sigDeleteProFinished(projects);
        QList<CProjectBean> left;
        CProManager::instance()->GetProElements(left);
        for (const CProjectBean &p : left)
            QVERIFY(p.llProId != gone);
        QVERIFY(!iniValue(QStringLiteral("SolutionCase_Old site/Choice")).isValid());
    });
    m_checks.insert(QStringLiteral("device list sigSaveDefaultProject > window slotSaveProject"), [this] {
        findDevices(3);
        QAbstractButton *save = nullptr;
        // The button is found by its text. This works because no translation is installed in this
        // row, so the source text "Save Device" is what it shows.
        for (QAbstractButton *button : m_page->findChildren<QAbstractButton *>()) {
            if (button->text() == QLatin1String("Save Device"))
                save = button;
        }
        QVERIFY(save);
        save->click();
        // The blank before the closing bracket belongs to the untranslated source text. With the
        // English catalogue loaded, as in the row for sigAddProject, the title reads without it.
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("CProjectDialog:Save Device (3 device(s) selected )")});
    });
    m_checks.insert(QStringLiteral("device list sigDevChange > title bar slotDevChange"), [this] {
        // Turned on before the close so that closing asks. Both questions are declined by the
        // hooks, which keeps the window there for the second close.
        setIniValue(QStringLiteral("IsAsk/IsAsk"), true);
        findDevices(2);
        // As after a save: nothing unsaved, so quitting asks the plain question.
        emit m_page->sigDevChange(false);
        m_window->titleFrame()->closeWndSlot();
        QCOMPARE(m_exitPrompts, 0);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Do you want to quit?")});
        // Found devices not saved yet: quitting offers to save them.
        emit m_page->sigDevChange(true);
        m_window->titleFrame()->closeWndSlot();
        QCOMPARE(m_exitPrompts, 1);
    });
    m_checks.insert(QStringLiteral("title bar sigSaveDev > window slotSaveProject"), [this] {
        setIniValue(QStringLiteral("IsAsk/IsAsk"), true);
        // The search the default project starts with reports its devices as unsaved.
        findDevices(2);
        m_exitAnswer = 1; // "Save"
        // The exit dialog's hook returns 1, the title bar then emits sigSaveDev, and the window
        // answers by opening the save dialog. That dialog is rejected by default, so the row ends
        // without storing the devices.
        m_window->titleFrame()->closeWndSlot();
        QCOMPARE(m_exitPrompts, 1);
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("CProjectDialog:Save Device (2 device(s) selected )")});
    });
    m_checks.insert(QStringLiteral("device list sigUpdateColumn > window slotUpdateDevCfgColumn"), [this] {
        // The device list's column choice is kept for the configuration page (and given to it once it
        // exists); the device list itself does not get its own choice back.
        CUICustomMadeBean choice;
        // One column is switched off and another on, so both directions are seen, first in the
        // window's kept choice and then in the configuration page's table.
        choice.m_bShowVersion = false;
        choice.m_bShowPort = true;
        emit m_page->sigUpdateColumn(choice);
        QCOMPARE(m_window->devCfgColumns().m_bShowVersion, false);
        QCOMPARE(m_window->devCfgColumns().m_bShowPort, true);
        QVERIFY(m_config->tableView()->isColumnHidden(CVXTableModel::COL_VERSION));
        QVERIFY(!m_config->tableView()->isColumnHidden(CVXTableModel::COL_PORT));
    });
    m_checks.insert(QStringLiteral("configuration page sigUpdateColumn > window slotUpdateBasicColumn"), [this] {
        auto *table = m_page->findChild<QTableView *>(QStringLiteral("oTableView"));
        // Makes sure the column is visible to begin with; without this, a column that was hidden
        // from the start would pass the check below.
        QVERIFY(!table->isColumnHidden(CVXTableModel::COL_MAC));
        CUICustomMadeBean choice;
        choice.m_bShowMac = false;
        choice.m_bShowGateway = true;
        emit m_config->sigUpdateColumn(choice);
        QVERIFY(table->isColumnHidden(CVXTableModel::COL_MAC));
        QVERIFY(!table->isColumnHidden(CVXTableModel::COL_GATEWAY));
    });
    m_checks.insert(QStringLiteral("device list sigFilteredListChanged > window slotFilteredListChanged"), [this] {
        // The configuration page shows what the device list page's filter lets through, as it changes.
        QVERIFY(!m_config->deviceList());
        findDevices(3);
        // Compares addresses, not contents: the configuration page points at the device list
        // page's own filtered list. This sharing is why a filter change shows on both pages, and
        // why that list must live as long as the configuration page uses it.
        QCOMPARE(m_config->deviceList(), &m_page->getFilterDevList());
        QCOMPARE(m_config->tableModel()->rowCount(), 3);
        stFilterCondition condition = m_window->filterFrame()->getFilterCondition();
        condition.keyword = QStringLiteral("Camera 2");
        emit m_window->filterFrame()->sigFilter(condition);
        QCOMPARE(m_config->tableModel()->rowCount(), 1);
    });
    m_checks.insert(QStringLiteral("configuration page sigToDevManager > window slotToDevManager"), [this] {
        emit m_window->menuFrame()->sigShowDevCfgMainWgt();
        // Confirms that the configuration page is in front before its link is clicked, so the
        // return to the device list is a real change of page.
        QCOMPARE(m_window->pageStack()->currentIndex(), int(CVXKMainWind::PageDevConfig));
        // The empty page's link.
        auto *link = m_config->findChild<QPushButton *>(QStringLiteral("ToDevManagerBtn"));
        QVERIFY(link);
        link->click();
        QCOMPARE(m_window->pageStack()->currentIndex(), int(CVXKMainWind::PageDeviceList));
    });
    m_checks.insert(QStringLiteral("configuration page sigCfgFinish > device list slotCfgFinishRefresh"), [this] {
        // A result the configuration page writes into the shared filtered list shows on the device list
        // page when the configuration run ends.
        findDevices(2);
        // A copy of the first entry with a new name. The slot below writes it into the shared
        // list, but the device list's table keeps its old text until sigCfgFinish, which the two
        // checks around the signal show.
        CUIDeviceBean result = m_page->getFilterDevList().first();
        result.m_strDevName = QStringLiteral("Renamed");
        m_config->slotDevCfgFinished(result, true);
        QVERIFY(!shownNames().contains(QStringLiteral("Renamed")));
        emit m_config->sigCfgFinish();
        QVERIFY(shownNames().contains(QStringLiteral("Renamed")));
    });
    m_checks.insert(QStringLiteral("device list sigDeleteDev > configuration page slotClearCheckList"), [this] {
        findDevices(3);
        // With three devices ticked, the label has to go from 3 to 0. The signal is emitted alone
        // and the devices stay in the list, so the cleared selection cannot be a side effect of
        // rows disappearing.
        m_config->tableModel()->selectAllRows();
        QCOMPARE(m_config->selectCountLabel()->text(), QStringLiteral("3"));
        emit m_page->sigDeleteDev();
        QVERIFY(m_config->tableModel()->selectedIds().isEmpty());
        QCOMPARE(m_config->selectCountLabel()->text(), QStringLiteral("0"));
    });
    m_checks.insert(
        QStringLiteral("configuration page sigRelationMdfIpSuccess > device list slotRelationModifyIPSuccess"), [this] {
            findDevices(1);
            const CUIDeviceBean found = m_page->getDevMap().first();
            CBatchEditNetAddrBean change;
            // m_lIndex carries the device id, and m_strText3 the new address that ends up in
            // m_strIP. The entry is looked up by the same id afterwards, since the id does not
            // change with the address.
            change.m_lIndex = found.m_lDevId;
            change.m_strText3 = QStringLiteral("127.0.3.33");
            change.m_strText4 = QStringLiteral("255.255.255.0");
            change.m_strText5 = QStringLiteral("127.0.3.1");
            emit m_config->sigRelationMdfIpSuccess(change);
            QCOMPARE(m_page->getDevMap().value(found.m_lDevId).m_strIP, QStringLiteral("127.0.3.33"));
        });
    m_checks.insert(QStringLiteral("configuration page sigUpdateDevState > device list slotUpdateDevState"), [this] {
        findDevices(1);
        CUIDeviceBean result = m_page->getDevMap().first();
        result.m_lOperateStatus = OPERATE_SUCCEED;
        emit m_config->sigUpdateDevState(result);
        QCOMPARE(m_page->getDevMap().value(result.m_lDevId).m_lOperateStatus, qint64(OPERATE_SUCCEED));
    });
    m_checks.insert(QStringLiteral("project dialog sigAddProject > window slotAddProjectDlg"), [this] {
        // Emits from within the list dialog's hook, while the window's connections to that dialog
        // exist. The add dialog this opens comes back to the same function, where the cast fails
        // and it is rejected, so the calls do not go on nesting.
        m_answerDialog = [](DialogEx *dialog) {
            if (auto *list = qobject_cast<CProjectDialog *>(dialog))
                emit list->sigAddProject(false);
            return int(QDialog::Rejected);
        };
        emit m_window->menuFrame()->sigShowProjectDlg();
        QCOMPARE(m_dialogs, (QStringList{QStringLiteral("CProjectDialog:Project List"),
                                         QStringLiteral("CAddProject:Add Project")}));
        // From Save Device the new project takes the devices: the sub-dialog says so, under its own name
        // (the catalogue tells its title from the list's).
        QTranslator english;
        // The build's real catalogue is needed here, since the placeholder in the test resources
        // would leave the source texts. The translator is installed for the second half alone, so
        // the first comparison sees untranslated titles.
        QVERIFY(english.load(m_buildCatalogue));
        QCoreApplication::installTranslator(&english);
        m_dialogs.clear();
        findDevices(3);
        m_answerDialog = [](DialogEx *dialog) {
            if (auto *list = qobject_cast<CProjectDialog *>(dialog))
                emit list->sigAddProject(true);
            return int(QDialog::Rejected);
        };
        emit m_page->sigSaveDefaultProject();
        QCOMPARE(m_dialogs, (QStringList{QStringLiteral("CProjectDialog:Save Device (3 device(s) selected)"),
                                         QStringLiteral("CAddProject:Add Project (3 device(s) selected)")}));
        // Taken out so that later rows see source texts again. If the comparison above fails and
        // returns early, the translator removes itself when it is destroyed.
        QCoreApplication::removeTranslator(&english);
    });
    m_checks.insert(QStringLiteral("project dialog sigDeleteProject > window slotDeleteProject"), [this] {
        // Two projects are stored so that the end of the check can tell deleting the chosen one
        // from deleting too much.
        const qlonglong keep = storeProject(QStringLiteral("Keep"));
        const qlonglong gone = storeProject(QStringLiteral("Gone"));
        m_answerDialog = [gone](DialogEx *dialog) {
            if (auto *list = qobject_cast<CProjectDialog *>(dialog)) {
                CProjectBean project;
                project.llProId = gone;
                project.strProName = QStringLiteral("Gone");
                emit list->sigDeleteProject({project});
            }
            return int(QDialog::Rejected);
        };
        emit m_window->menuFrame()->sigShowProjectDlg();
        // The page's database queue removes the devices first, then the window the project.
        QTRY_VERIFY([gone] {
            // The whole lambda is evaluated again at every try, with a fresh list each time.
            // Reading the projects once before waiting would test the same old answer until the
            // timeout.
            QList<CProjectBean> left;
            CProManager::instance()->GetProElements(left);
            for (const CProjectBean &p : left) {
                if (p.llProId == gone)
                    return false;
            }
            return true;
        }());
        QList<CProjectBean> left;
        CProManager::instance()->GetProElements(left);
        bool kept = false;
        for (const CProjectBean &p : left)
            kept = kept || p.llProId == keep;
        QVERIFY(kept);
    });
    m_checks.insert(QStringLiteral("window sigSaveToProList > project dialog slotSaveToProject"), [this] {
        findDevices(3);
        // Save Device, then a new project from the save dialog: the devices go into the new project.
        m_answerDialog = [](DialogEx *dialog) {
            // One function plays both dialogs. The save dialog emits sigAddProject(true), which
            // opens the add dialog inside that emit; this function is entered again, fills in the
            // name and clicks Save. Control then returns here and the save dialog is accepted.
            if (auto *list = qobject_cast<CProjectDialog *>(dialog)) {
                emit list->sigAddProject(true);
                return int(QDialog::Accepted);
            }
            if (auto *add = qobject_cast<CAddProject *>(dialog)) {
                add->findChild<QLineEdit *>(QStringLiteral("oProName"))->setText(QStringLiteral("New site"));
                add->findChild<QPushButton *>(QStringLiteral("oSaveBtn"))->click();
                // Returns the result the click left on the dialog and not a fixed Accepted, so a
                // name the dialog refuses is not passed off as saved.
                return add->result();
            }
            return int(QDialog::Rejected);
        };
        emit m_page->sigSaveDefaultProject();
        // Takes the last project in the store's list as the new one. An empty list gives -1, and
        // the default project has id 1, so the test for greater than 1 catches both the empty
        // store and the case where no project was added.
        const qlonglong created = [] {
            QList<CProjectBean> all;
            CProManager::instance()->GetProElements(all);
            return all.isEmpty() ? qlonglong(-1) : all.last().llProId;
        }();
        QVERIFY(created > 1);
        // The devices are written after the dialogs have closed, so the count is polled until the
        // three found devices are stored.
        QTRY_COMPARE(storedIds(created).size(), 3);
    });
    m_checks.insert(QStringLiteral("project dialog sigSaveToProList > device list slotSaveToPro"), [this] {
        const qlonglong site = storeProject(QStringLiteral("Existing site"));
        // The new project is shown at once; the devices are found in the default project.
        emit m_window->menuFrame()->sigSelectProject(1);
        findDevices(2);
        // The project must be empty beforehand, so that the two ids counted at the end are the
        // ones saved by this dialog.
        QVERIFY(storedIds(site).isEmpty());
        // The user ticks the existing project in the save dialog and presses OK.
        QVERIFY(site > 1);
        m_answerDialog = [](DialogEx *dialog) {
            auto *list = qobject_cast<CProjectDialog *>(dialog);
            if (!list)
                return int(QDialog::Rejected);
            CProjectTableModel *model = list->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                // Finds the row by the project's name, not by a fixed position, and ticks it
                // through the model as a click on the check box would. The dialog's save button
                // then works on the ticked rows.
                if (model->index(row, CProjectTableModel::COL_PRO_NAME).data(VX_ROLE_TEXT).toString() ==
                    QLatin1String("Existing site"))
                    model->setData(model->index(row, CProjectTableModel::COL_PRO_CHECK), Qt::Checked,
                                   Qt::CheckStateRole);
            }
            // The click runs the dialog's own save code during this call, and sigSaveToProList
            // goes out with it. The result is read afterwards for that reason.
            list->findChild<QPushButton *>(QStringLiteral("oSaveBtn"))->click();
            return list->result();
        };
        emit m_page->sigSaveDefaultProject();
        QTRY_COMPARE(storedIds(site).size(), 2);
    });
    m_checks.insert(QStringLiteral("project dialog sigUpdateProject > window slotUpdateProject"), [this] {
        const qlonglong site = storeProject(QStringLiteral("Before"));
        m_answerDialog = [site](DialogEx *dialog) {
            if (auto *list = qobject_cast<CProjectDialog *>(dialog)) {
                QList<CProjectBean> all;
                CProManager::instance()->GetProElements(all);
                // Loops over copies, because the name is changed before sending. The bean comes
                // from the store with its other fields intact, so the update alters nothing but
                // the name.
                for (CProjectBean project : all) {
                    if (project.llProId == site) {
                        project.strProName = QStringLiteral("After");
                        emit list->sigUpdateProject(project);
                    }
                }
            }
            return int(QDialog::Rejected);
        };
        emit m_window->menuFrame()->sigShowProjectDlg();
        bool renamed = false;
        // Reads the window's own project list, which is what the slot has to bring up to date. Id
        // and name are tested together, so another project called "After" would not count.
        for (const CProjectBean &p : m_window->projects())
            renamed = renamed || (p.llProId == site && p.strProName == QLatin1String("After"));
        QVERIFY(renamed);
    });
    m_checks.insert(QStringLiteral("project dialog sigSelectProject > window slotSwitchProject"), [this] {
        const qlonglong site = storeProject(QStringLiteral("Site B"));
        CUIDeviceBean stored;
        stored.m_lDevId = 90;
        stored.m_strIP = QStringLiteral("127.0.2.9");
        stored.m_nPort = 80;
        stored.m_lDevType = 1;
        stored.m_strDevName = QStringLiteral("Site B camera");
        stored.m_setProjectIds = {site};
        QList<CUIDeviceBean> one{stored};
        QCOMPARE(CDevManager::instance()->AddElements(one), 0);
        // The new project is shown at once; the user goes back to the default project in the menu.
        m_window->menuFrame()->projectCombo()->setCurrentIndex(0);
        QCOMPARE(m_page->store().currentProjectId(), qint64(1));
        QCOMPARE(m_window->menuFrame()->currentProjectName(), QStringLiteral("Default Project"));
        findDevices(2);
        m_answerDialog = [site](DialogEx *dialog) {
            if (auto *list = qobject_cast<CProjectDialog *>(dialog))
                emit list->sigSelectProject(site);
            return int(QDialog::Rejected);
        };
        emit m_window->menuFrame()->sigShowProjectDlg();
        // The table shows the chosen project's devices, the menu its name; Delete then acts on it.
        QCOMPARE(m_page->store().currentProjectId(), site);
        QCOMPARE(shownNames(), QStringList{QStringLiteral("Site B camera")});
        QCOMPARE(m_window->menuFrame()->currentProjectName(), QStringLiteral("Site B"));
        // And back to the default project, whose found devices come back.
        m_answerDialog = [](DialogEx *dialog) {
            if (auto *list = qobject_cast<CProjectDialog *>(dialog))
                emit list->sigSelectProject(1);
            return int(QDialog::Rejected);
        };
        emit m_window->menuFrame()->sigShowProjectDlg();
        QCOMPARE(m_page->store().currentProjectId(), qint64(1));
        // The devices found before the switch are shown again without a new search, so the default
        // project keeps its finds while another project is on screen.
        QCOMPARE(shownNames(), (QStringList{QStringLiteral("Camera 0"), QStringLiteral("Camera 1")}));
    });
}

// Registers the rows that have the upgrade center at one end. Every check here installs the center
// as its first step, because init() leaves it out and the connections do not exist before.
void TestMainWiring::registerUpgradeCenterChecks()
{
    m_checks.insert(QStringLiteral("upgrade center sigUgdParamChanged > title bar slotUgdParamChanged"), [this] {
        CUpgradeCenterForm *center = installCenter();
        CTitleFrame *title = m_window->titleFrame();
        // Asks isHidden() and not isVisible(): the window is not shown in this row, and a child of
        // a window that is not shown counts as not visible whatever its own setting. State 1 has
        // to bring the hint up and state 3 take it away.
        QVERIFY(title->upgradeHint()->isHidden());
        emit center->sigUgdParamChanged(1, QString());
        QVERIFY(!title->upgradeHint()->isHidden());
        QCOMPARE(title->upgradeHintText()->text(), QStringLiteral("Device upgrading..."));
        emit center->sigUgdParamChanged(3, QString());
        QVERIFY(title->upgradeHint()->isHidden());
    });
    m_checks.insert(QStringLiteral("upgrade center sigSyncDevStatusToSql > device list slotSyncDevUpgradeStatus"),
                    [this] {
                        CUpgradeCenterForm *center = installCenter();
                        findDevices(2);
                        CUIDeviceBean upgraded = m_page->getDevMap().first();
                        upgraded.m_lUpgradeStatus = 7;
                        QList<CUIDeviceBean> statuses{upgraded};
                        emit center->sigSyncDevStatusToSql(statuses);
                        QCOMPARE(m_page->getDevMap().value(upgraded.m_lDevId).m_lUpgradeStatus, qint64(7));
                        // Two devices were found and one status was sent, so the other entry must
                        // be untouched. This proves that the update goes by id and not across the
                        // whole list.
                        QVERIFY(m_page->getDevMap().last().m_lUpgradeStatus != 7);
                    });
    m_checks.insert(QStringLiteral("upgrade center sigUpdateDevChnList > device list slotUpdateDevChannelInfo"),
                    [this] {
                        CUpgradeCenterForm *center = installCenter();
                        QList<CUIDeviceBean> handed;
                        // The device list logs the recorder in to read its channels.
                        m_page->setLoginHandOff([&handed](QList<CUIDeviceBean> &devices) { handed << devices; });
                        QList<CUIDeviceBean> request = channelRequest();
                        emit center->sigUpdateDevChnList(request);
                        QTRY_COMPARE(handed.size(), 1);
                        QCOMPARE(handed.first().m_strIP, QStringLiteral("127.0.2.5"));
                    });
    m_checks.insert(QStringLiteral("upgrade center sigBatchLoginDev > device list slotCusUgdBatchLoginDev"), [this] {
        CUpgradeCenterForm *center = installCenter();
        findDevices(3);
        QList<CUIDeviceBean> handed;
        m_page->setLoginHandOff([&handed](QList<CUIDeviceBean> &devices) { handed << devices; });
        // The first two of three devices, so that a slot which logged in the whole list would be
        // noticed. The event type set on them has to come through unchanged, and the dispatcher
        // must hold the same two as its batch.
        QList<CUIDeviceBean> toCheck = m_page->getDevMap().values().mid(0, 2);
        for (CUIDeviceBean &device : toCheck)
            device.m_nEventType = 25;
        emit center->sigBatchLoginDev(toCheck);
        QCOMPARE(handed.size(), 2);
        QCOMPARE(handed.first().m_nEventType, 25);
        QCOMPARE(m_page->dispatcher().batch().size(), 2);
    });
    m_checks.insert(QStringLiteral("device list sigCheckUpgrade > upgrade center sigCheckUpgrade"), [this] {
        CUpgradeCenterForm *center = installCenter();
        findDevices(1);
        // Both ends of this row are signals, so the spy on the center's signal stands in for a
        // visible result. Its first argument is unpacked and compared by id, which shows that the
        // right device was passed on.
        QSignalSpy checks(center, &CUpgradeCenterForm::sigCheckUpgrade);
        CUIDeviceBean checked = m_page->getDevMap().first();
        emit m_page->sigCheckUpgrade(checked);
        QCOMPARE(checks.count(), 1);
        QCOMPARE(checks.at(0).at(0).value<CUIDeviceBean>().m_lDevId, checked.m_lDevId);
    });
    m_checks.insert(QStringLiteral("device list sigGetUgdCheckInfoFinish > upgrade center sigGetUgdCheckInfoFinish"),
                    [this] {
                        CUpgradeCenterForm *center = installCenter();
                        findDevices(1);
                        QSignalSpy infos(center, &CUpgradeCenterForm::sigGetUgdCheckInfoFinish);
                        CUIDeviceBean checked = m_page->getDevMap().first();
                        emit m_page->sigGetUgdCheckInfoFinish(checked);
                        QCOMPARE(infos.count(), 1);
                        QCOMPARE(infos.at(0).at(0).value<CUIDeviceBean>().m_lDevId, checked.m_lDevId);
                    });
    m_checks.insert(
        QStringLiteral("device list sigUpdateDevChannelFinished > upgrade center slotUpdateDevChannelFinished"),
        [this] {
            CUpgradeCenterForm *center = installCenter();
            CUIDeviceBean channel;
            channel.m_lDevId = -1;
            channel.m_strIP = QStringLiteral("127.0.2.41");
            // Channels are grouped under their recorder, with the address and port as text for the
            // key. Both parts must match in content and order for the lookup below to succeed.
            const QStringList recorder{QStringLiteral("127.0.2.5"), QStringLiteral("80")};
            QMap<QStringList, QList<CUIDeviceBean>> channels;
            channels.insert(recorder, {channel});
            emit m_page->sigUpdateDevChannelFinished(channels);
            // The center numbers the channel rows it takes.
            QTRY_VERIFY(center->channelMap().contains(recorder));
            QCOMPARE(center->channelMap().value(recorder).size(), 1);
            // The channel arrives with the id -1 and leaves with a number of its own. As the first
            // channel taken it gets kFirstChannelDevId.
            QCOMPARE(center->channelMap().value(recorder).first().m_lDevId, CUpgradeCenterForm::kFirstChannelDevId);
        });
    // A task for the next hour, waiting for its window.
    const auto scheduleTask = [this](CUpgradeCenterForm *center) {
        findDevices(1);
        CUpgParamCfg param = center->params();
        param.bTimeEnable = true;
        param.bTaskEnable = false;
        // The window opens an hour from now and lasts an hour: at 14:00 it would run from 15:00 to
        // 16:00. The task is therefore still waiting while the check looks at it.
        param.oStartTime = QDateTime::currentDateTime().addSecs(3600);
        param.oEndTime = param.oStartTime.addSecs(3600);
        // The time window has to be set before the request is sent, because it decides whether the
        // center keeps the task for later.
        center->slotUpParamChanged(param);
        QList<CUIDeviceBean> request{m_page->getDevMap().first()};
        request.first().m_nEventType = 12;
        request.first().m_strUpgradePath = QStringLiteral("/fw/ipc.bin");
        setUpgradeScope(request.first(), kUpgradeScopeDevice);
        emit center->customPage()->sigDeviceUpgrade(request);
    };
    // Captures scheduleTask by value, as that local lambda is gone when the check runs. The task
    // is verified as scheduled first; otherwise an empty list after cancelling would prove
    // nothing. Cancelling also has to switch the time window off.
    m_checks.insert(QStringLiteral("title bar sigCancelUpgrade > upgrade center slotCancelUgdTask"),
                    [this, scheduleTask] {
                        CUpgradeCenterForm *center = installCenter();
                        scheduleTask(center);
                        QCOMPARE(center->scheduledDevices().size(), 1);
                        emit m_window->titleFrame()->sigCancelUpgrade();
                        QVERIFY(center->scheduledDevices().isEmpty());
                        QVERIFY(!center->params().bTimeEnable);
                    });
    m_checks.insert(QStringLiteral("title bar sigCancelDownload > upgrade center slotCancelDwnTask"), [this] {
        CUpgradeCenterForm *center = installCenter();
        findDevices(1);
        // With results coming in, cancelling the downloads asks first.
        CUIDeviceBean result = m_page->getDevMap().first();
        result.m_lUpgradeStatus = 7;
        center->slotUpdateUpgradeResult(result);
        // The incoming result must not open a box by itself, so the single message counted below
        // belongs to the cancel signal.
        QVERIFY(m_messages.isEmpty());
        emit m_window->titleFrame()->sigCancelDownload();
        QCOMPARE(m_messages.size(), 1);
    });
    m_checks.insert(QStringLiteral("title bar sigUpParamChanged > upgrade center slotUpParamChanged"), [this] {
        CUpgradeCenterForm *center = installCenter();
        CUpgParamCfg param = center->params();
        // Guards the check: if 17 were already the value, the comparison at the end would pass
        // without the signal.
        QVERIFY(param.nThreadCount != 17);
        param.nThreadCount = 17;
        emit m_window->titleFrame()->sigUpParamChanged(param);
        QCOMPARE(center->params().nThreadCount, 17);
    });
}

// Registers the rows of the capacity and apps pages. Both are part of the window from the start,
// so these checks need no installing step.
void TestMainWiring::registerCapacityAndAppsChecks()
{
    m_checks.insert(QStringLiteral("capacity page sigloginCap > device list slotCapLogin"), [this] {
        findDevices(3);
        QList<CUIDeviceBean> handed;
        m_page->setLoginHandOff([&handed](QList<CUIDeviceBean> &devices) { handed << devices; });
        // The last two of three devices. The event type 18 travels as a separate argument, and the
        // device list has to put it on each device before handing them over.
        QList<CUIDeviceBean> picked = m_page->getDevMap().values().mid(1, 2);
        emit m_window->capacityPage()->sigloginCap(picked, 18);
        QCOMPARE(handed.size(), 2);
        for (const CUIDeviceBean &device : qAsConst(handed))
            QCOMPARE(device.m_nEventType, 18);
    });
    m_checks.insert(QStringLiteral("capacity page sendResult > window onBasicCfgRet"), [this] {
        findDevices(2);
        // sendResult is connected to two slots, and each has its own row. This one looks at the
        // window's part: the device is written back into the list and a single refresh makes it
        // visible. The extra field m_lUserData shows that more than the name is taken over.
        QSignalSpy refresh(m_window.get(), &CVXKMainWind::sigRefreshList);
        // The window writes the imported device back into the list and shows it.
        CUIDeviceBean result = m_page->getDevMap().first();
        result.m_strDevName = QStringLiteral("Imported");
        result.m_lUserData = 59;
        emit m_window->capacityPage()->sendResult(result);
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(m_page->getDevMap().value(result.m_lDevId).m_lUserData, qint64(59));
        QVERIFY(shownNames().contains(QStringLiteral("Imported")));
    });
    m_checks.insert(QStringLiteral("capacity page sendResult > device list slotCapResult"), [this] {
        findDevices(2);
        QSignalSpy logout(m_page, &CBasicMainWgt::sigLogout);
        // The device list logs the import's session out.
        CUIDeviceBean result = m_page->getDevMap().first();
        // A made-up handle that is compared and not used as an address. The logout has to carry
        // this very value, and the list's entry must hold no handle afterwards although the result
        // brought one.
        result.m_lpUserID = reinterpret_cast<void *>(0x42);
        emit m_window->capacityPage()->sendResult(result);
        QCOMPARE(logout.count(), 1);
        QCOMPARE(logout.at(0).at(0).value<CUIDeviceBean>().m_lpUserID, reinterpret_cast<void *>(0x42));
        QVERIFY(!m_page->getDevMap().value(result.m_lDevId).m_lpUserID);
    });
    m_checks.insert(QStringLiteral("capacity page sigGetDevList > window slotGetDevList"), [this] {
        findDevices(3);
        CCapMainWgt *capacity = m_window->capacityPage();
        emit capacity->sigGetDevList();
        // The import dialog opens with the device list's cameras.
        QCOMPARE(m_capacityDialogs, 1);
        QStringList names;
        for (const CUIDeviceBean &device : capacity->searchDialog()->allDevices())
            names << device.m_strDevName;
        names.sort();
        // The import dialog was answered with Rejected at once, yet its object stays and can still
        // be asked for the devices it was given. Both lists are sorted, so this compares which
        // names are there and not their order.
        QCOMPARE(names, shownNames());
    });
    m_checks.insert(QStringLiteral("device list sigloginResultCap > capacity page onsigloginResultCapslot"), [this] {
        findDevices(1);
        CCapMainWgt *capacity = m_window->capacityPage();
        // Two spies on the page: one for the result it sends on for the camera, one for the end of
        // the import. Found devices have not been logged in, which supplies the missing handle.
        QSignalSpy results(capacity, &CCapMainWgt::sendResult);
        QSignalSpy ended(capacity, &CCapMainWgt::sigLoginResult);
        // A camera without a login handle goes back as not logged in, and the import ends.
        QList<CUIDeviceBean> loggedIn{m_page->getDevMap().first()};
        emit m_page->sigloginResultCap(loggedIn);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).value<CUIDeviceBean>().m_lOperateStatus, qint64(32));
    });
    m_checks.insert(QStringLiteral("device list sigLoginAllResultCap > capacity page slotUpdateDev"), [this] {
        findDevices(2);
        CCapMainWgt *capacity = m_window->capacityPage();
        // Opens the import dialog first, because it must have its rows before a login result can
        // be shown in one of them.
        emit capacity->sigGetDevList();
        CUIDeviceBean failed = m_page->getDevMap().first();
        failed.m_lOperateStatus = 1;
        failed.m_nLoginState = 2;
        emit m_page->sigLoginAllResultCap(failed);
        // The import dialog's row of that camera shows the login's result.
        bool updated = false;
        // Looks for the one entry that has both the failed camera's id and the new status, so a
        // change to another row would not satisfy it.
        for (const CUIDeviceBean &device : capacity->searchDialog()->allDevices())
            updated = updated || (device.m_lDevId == failed.m_lDevId && device.m_lOperateStatus == 1);
        QVERIFY(updated);
    });
    m_checks.insert(QStringLiteral("window sigAppCheckUpdate > apps page sigAppCheckUpdate"), [this] {
        // Fetches the page from the stack and checks its type. The spy sits on the grid further
        // inside, not on the page, so the signal has to be passed all the way down to count.
        auto *apps = qobject_cast<CAppMainWgt *>(m_window->pageStack()->widget(CVXKMainWind::PageApps));
        QVERIFY(apps);
        // The visit reaches the catalogue, which checks the companion applications' versions.
        QSignalSpy checks(apps->overview()->grid(), &CAllAppTab::sigAppCheckUpdate);
        emit m_window->sigAppCheckUpdate();
        QCOMPARE(checks.count(), 1);
    });
}

// Supplies main() with a QApplication and runs the fixture. The moc file has to be included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainWiring)
#include "tst_mainwiring.moc"
