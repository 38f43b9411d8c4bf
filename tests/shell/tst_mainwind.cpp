// The main window: screen fit, the start-up clean-up of stale program packages, the close question,
// page switching and the project commands it routes.

#include "apps/app_mainWgt.h"
#include "db/dbmanager.h"
#include "db/promanager.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_menuFrame.h"
#include "shell/vx_titleFrame.h"
#include "shelltestutil.h"
#include "support/testenv.h"
#include "widgets/custommenu.h"
#include "widgets/filtercombobox.h"
#include "widgets/filterframe.h"
#include "widgets/msgdlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// Each test builds its own CVXKMainWind and drives it through its signals and slots, while the
// application folder, resources and database are set up once for the whole run. Nothing empties
// the database between tests, so projects added by one test can still be there for the next. A new
// test therefore needs project names no other test uses, because a name that exists is refused.
class TestMainWind : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void screenFit_data();
    void screenFit();
    void restoreAfterMaximizeGivesNormalSizeAtOldPlace();
    void clearTimerRemovesOneStalePackagePerStart();
    void clearTimerWithoutFolderDoesNothing();
    void closeQuestion_data();
    void closeQuestion();
    void pagesFollowTheMenu();
    void customizedBuildHasNoAppsOrSolutionPage();
    void newProjectInSaveModeAnnouncesItsOwnId();
    void refusedProjectIsNotAnnounced();
    void deletingProjectsRemovesOnlyTheirSolutionSettings();
    void renamedProjectReachesTheMenu();
    void bringToFrontRestoresMinimizedWindow();

private:
    // Declared before m_resources, so if cleanupTestCase does not reset them the resources still
    // go first.
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
};

// The folder and resources are in place before the database opens. CloseConnection comes first so
// that InitDatabase does not run on a connection left open, and the project cache is reloaded
// last, once there is a database to read.
void TestMainWind::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_resources = std::make_unique<CShellTestResources>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CProManager::instance()->ReloadCache();
}

// Undoes the set-up in reverse: the connection is closed before the application folder object is
// released.
void TestMainWind::cleanupTestCase()
{
    CDbManager::CloseConnection();
    m_resources.reset();
    m_appDir.reset();
}

void TestMainWind::cleanup()
{
    // closeQuestion installs a hook that refers to its own local variables. It has to go after
    // each test, also after a failed one, or a later message box would call into variables that no
    // longer exist.
    CMsgDlg::setExecHook(nullptr);
}

// The geometry column counts only for rows that are not maximized; the others leave it as an empty
// QRect.
void TestMainWind::screenFit_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QRect>("geometry");
    // The expected corner follows QRect's integer centre, whose right edge is x + width - 1. Here
    // 1919 / 2 = 959 and 959 - 635 = 324; 1079 / 2 = 539 and 539 - 382 = 157, so the window sits
    // at (324, 157).
    QTest::newRow("large screen: 1270 x 765 centred")
        << QRect(0, 0, 1920, 1080) << false << QRect(1919 / 2 - 635, 1079 / 2 - 765 / 2, 1270, 765);
    // The area's own offset has to enter the centre: (100 + 1699) / 2 - 635 = 264 and (40 + 939) /
    // 2 - 382 = 107.
    QTest::newRow("offset large screen") << QRect(100, 40, 1600, 900) << false
                                         << QRect((100 + 1699) / 2 - 635, (40 + 939) / 2 - 765 / 2, 1270, 765);
    // The boundary case: an area of exactly the normal size counts as too small for a normal
    // window.
    QTest::newRow("exactly 1270 x 765: maximized") << QRect(0, 0, 1270, 765) << true << QRect();
    // One short side is enough: the width of 1600 would do, but 700 is below 765.
    QTest::newRow("too low: maximized") << QRect(0, 0, 1600, 700) << true << QRect();
    QTest::newRow("laptop less a panel: maximized") << QRect(0, 0, 1366, 728) << true << QRect();
    QTest::newRow("too narrow: maximized") << QRect(0, 0, 1200, 1000) << true << QRect();
}

void TestMainWind::screenFit()
{
    QFETCH(QRect, area);
    QFETCH(bool, maximized);
    QFETCH(QRect, geometry);
    CVXKMainWind window;
    QSignalSpy maxSpy(&window, &CVXKMainWind::sigIsMaxWindow);
    // A new window may already be maximized. showMaxSlot toggles, so it is called only in that
    // state, to start every row from a normal window.
    if (window.isMaxState())
        window.showMaxSlot();
    // Drops the signal the toggle above may have sent, so that the counts below belong to
    // fitToAvailableArea alone.
    maxSpy.clear();
    window.fitToAvailableArea(area);
    QCOMPARE(window.isMaxState(), maximized);
    if (maximized) {
        QCOMPARE(maxSpy.count(), 1);
        QCOMPARE(maxSpy.first().first().toBool(), true);
        // Each side is capped separately: an area of 1600 x 700 gives 1270 x 700, and 1200 x 1000
        // gives 1200 x 765.
        QCOMPARE(window.fittedWidth(), qMin<qint64>(area.width(), 1270));
        QCOMPARE(window.fittedHeight(), qMin<qint64>(area.height(), 765));
        // Nothing holds the window taller than the area: no row of it lies off the screen or under a panel.
        QVERIFY(window.minimumHeight() <= area.height());
    } else {
        // The window was normal and stays normal, so no change of state is announced.
        QCOMPARE(maxSpy.count(), 0);
        QCOMPARE(window.geometry().size(), geometry.size());
        QCOMPARE(window.pos(), geometry.topLeft());
    }
}

void TestMainWind::restoreAfterMaximizeGivesNormalSizeAtOldPlace()
{
    CVXKMainWind window;
    if (window.isMaxState())
        window.showMaxSlot();
    window.fitToAvailableArea(QRect(0, 0, 1920, 1080));
    QVERIFY(!window.isMaxState());
    // Moves the window off the centred place (324, 157), so a restore that centres it again would
    // not pass.
    window.move(40, 30);
    window.showMaxSlot();
    QVERIFY(window.isMaxState());
    window.showMaxSlot();
    QVERIFY(!window.isMaxState());
    QCOMPARE(window.size(), QSize(1270, 765));
    QCOMPARE(window.pos(), QPoint(40, 30));
}

// Calls the timer's slot directly instead of waiting for the timer. Each call may remove one
// matching file, so the two packages take two calls, and the third must leave everything else
// alone.
void TestMainWind::clearTimerRemovesOneStalePackagePerStart()
{
    const QString bag = getAppDirPath() + QStringLiteral("UpgradeBag/");
    QDir().mkpath(bag);
    // The A_ package is created second but must be removed first, so creation order cannot pass
    // for name order. The lower-case name checks that the match on "Vantix" is case-sensitive.
    const QStringList files = {QStringLiteral("b_Vantix_2.pkg"), QStringLiteral("A_Vantix_1.pkg"),
                               QStringLiteral("other.bin"), QStringLiteral("vantix_lower.pkg")};
    for (const QString &name : files) {
        QFile file(bag + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder with a matching name must survive, since the clean-up is for files only.
    QDir().mkpath(bag + QStringLiteral("Vantix_folder"));
    CVXKMainWind window;
    QVERIFY(window.clearTimer()->isSingleShot());
    QCOMPARE(window.clearTimer()->interval(), 1000);
    // Building the pages runs no event loop, so the clean-up has not run yet however slow the start.
    QVERIFY(window.clearTimer()->isActive());
    window.onClearTimerOut();
    QVERIFY(!QFile::exists(bag + QStringLiteral("A_Vantix_1.pkg")));
    QVERIFY(QFile::exists(bag + QStringLiteral("b_Vantix_2.pkg")));
    // After the clean-up the process's working directory must be the application folder, not
    // UpgradeBag.
    QCOMPARE(QDir::cleanPath(QDir::currentPath()), QDir::cleanPath(getAppDirPath()));
    window.onClearTimerOut();
    QVERIFY(!QFile::exists(bag + QStringLiteral("b_Vantix_2.pkg")));
    window.onClearTimerOut();
    QVERIFY(QFile::exists(bag + QStringLiteral("other.bin")));
    QVERIFY(QFile::exists(bag + QStringLiteral("vantix_lower.pkg")));
    QVERIFY(QDir(bag + QStringLiteral("Vantix_folder")).exists());
    // Reached only when every check above passed, as a failed QVERIFY returns at once. The next
    // test therefore removes the folder itself.
    QDir(bag).removeRecursively();
}

void TestMainWind::clearTimerWithoutFolderDoesNothing()
{
    QDir(getAppDirPath() + QStringLiteral("UpgradeBag")).removeRecursively();
    CVXKMainWind window;
    window.onClearTimerOut();
    QVERIFY(!QDir(getAppDirPath() + QStringLiteral("UpgradeBag")).exists());
}

void TestMainWind::closeQuestion_data()
{
    // An empty scheduled text means that no start time is supplied. The answer is what the message
    // box returns: 0 for No, 1 for Yes.
    QTest::addColumn<bool>("upgrading");
    QTest::addColumn<QString>("scheduled");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");
    const QString plain = QStringLiteral("Do you want to quit?");
    const QString upgrade =
        QStringLiteral("An upgrade task is currently in progress. The upgrade progress will be lost "
                       "if you close the program now. Continue?");
    QTest::newRow("No keeps the window") << false << QString() << 0 << false << plain;
    QTest::newRow("Yes closes") << false << QString() << 1 << true << plain;
    QTest::newRow("running upgrade changes the question") << true << QString() << 0 << false << upgrade;
    // With both a running upgrade and a start time, the question about the schedule takes
    // precedence.
    QTest::newRow("scheduled task will not run while closed")
        << true << QStringLiteral("2026-03-02 10:10") << 0 << false
        << QStringLiteral("An upgrade task is scheduled for 2026-03-02 10:10. It will not run while the program is "
                          "closed. Quit anyway?");
}

// The window learns the upgrade state by emitting signals with reference parameters, which the
// connected lambdas fill in. Where nothing is connected, the window's own starting values stand.
void TestMainWind::closeQuestion()
{
    QFETCH(bool, upgrading);
    QFETCH(QString, scheduled);
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    CVXKMainWind window;
    // The reference is written during the emit, which works because the connection is direct:
    // sender and context live in the same thread. A queued connection could not hand the value
    // back.
    if (upgrading)
        connect(&window, &CVXKMainWind::sigGetUpgradeStatus, &window, [](bool &running) { running = true; });
    if (!scheduled.isEmpty())
        connect(&window, &CVXKMainWind::sigGetScheduledUpgrade, &window,
                [scheduled](QString &start) { start = scheduled; });
    QString asked;
    QString yes;
    // The texts are copied inside the hook, while the box is sure to exist; the hook's return
    // value stands in for the user's click.
    CMsgDlg::setExecHook([&](CMsgDlg *dlg) {
        asked = dlg->messageLabel()->text();
        yes = dlg->okButton()->text();
        return answer;
    });
    QCloseEvent event;
    // sendEvent delivers at once and leaves the event with the caller, so its accepted flag can be
    // read afterwards.
    QCoreApplication::sendEvent(&window, &event);
    QCOMPARE(asked, text);
    QCOMPARE(yes, QStringLiteral("Yes"));
    QCOMPARE(event.isAccepted(), accepted);
}

void TestMainWind::pagesFollowTheMenu()
{
    CVXKMainWind window;
    QStackedWidget *stack = window.pageStack();
    QCOMPARE(stack->count(), 7);
    QCOMPARE(stack->currentIndex(), 0);
    emit window.menuFrame()->sigShowCapMainWgt();
    QCOMPARE(stack->currentIndex(), 3);
    // The window is never shown in this test, so isVisible would be false for every child.
    // isHidden tells whether the frame itself was hidden.
    QVERIFY(window.filterFrame()->isHidden());
    emit window.menuFrame()->sigShowUgdWgt(2);
    QCOMPARE(stack->currentIndex(), 5);
    emit window.menuFrame()->sigShowUgdWgt(1);
    QCOMPARE(stack->currentIndex(), 4);
    // A number without a page of its own leaves page 4 showing.
    emit window.menuFrame()->sigShowUgdWgt(7);
    QCOMPARE(stack->currentIndex(), 4);
    emit window.menuFrame()->sigShowDevCfgMainWgt();
    QCOMPARE(stack->currentIndex(), 1);
    QVERIFY(!window.filterFrame()->isHidden());
    QSignalSpy appSpy(&window, &CVXKMainWind::sigAppCheckUpdate);
    auto *apps = qobject_cast<CAppMainWgt *>(stack->widget(6));
    QVERIFY(apps);
    QCOMPARE(apps->objectName(), QStringLiteral("oAppPage"));
    // Every visit of the apps page reaches the page, which passes it on to its catalogue.
    QSignalSpy pageSpy(apps, &CAppMainWgt::sigAppCheckUpdate);
    window.onShowAppMainWgt();
    QCOMPARE(stack->currentIndex(), 6);
    QCOMPARE(appSpy.count(), 1);
    QCOMPARE(pageSpy.count(), 1);
    window.slotToDevManager();
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(window.menuFrame()->entry(QStringLiteral("oDevAct"))->menuState(), QStringLiteral("checked"));
}

// The customized resources are created before the window, which decides on its pages while it is
// built, and outlive it as locals are destroyed in reverse order. With only indexes 0 to 4 left,
// both upgrade entries end on page 4.
void TestMainWind::customizedBuildHasNoAppsOrSolutionPage()
{
    CShellTestResources customized("<customized>1</customized>");
    CVXKMainWind window;
    QCOMPARE(window.pageStack()->count(), 5);
    emit window.menuFrame()->sigShowUgdWgt(2);
    QCOMPARE(window.pageStack()->currentIndex(), 4);
    emit window.menuFrame()->sigShowUgdWgt(1);
    QCOMPARE(window.pageStack()->currentIndex(), 4);
}

void TestMainWind::newProjectInSaveModeAnnouncesItsOwnId()
{
    CVXKMainWind window;
    QSignalSpy saveSpy(&window, &CVXKMainWind::sigSaveToProList);
    CProjectBean project;
    project.strProName = QStringLiteral("Harbour");
    const qlonglong id = window.addProject(project, true);
    QVERIFY(id > 1);
    QCOMPARE(saveSpy.count(), 1);
    // The signal must carry the id addProject returned, as that tells the receiver which project
    // to save into.
    QCOMPARE(saveSpy.first().first().toLongLong(), id);
    bool inMenu = false;
    for (int i = 0; i < window.menuFrame()->projectCombo()->count(); ++i)
        inMenu = inMenu || window.menuFrame()->projectCombo()->itemText(i) == QLatin1String("Harbour");
    QVERIFY(inMenu);

    // Without the save flag the new project becomes the shown one and nothing is stored into it.
    project.strProName = QStringLiteral("Depot");
    saveSpy.clear();
    QSignalSpy selectSpy(window.menuFrame(), &CMenuFrame::sigSelectProject);
    const qlonglong depot = window.addProject(project, false);
    QCOMPARE(saveSpy.count(), 0);
    QCOMPARE(window.menuFrame()->currentProjectName(), QStringLiteral("Depot"));
    QVERIFY(!selectSpy.isEmpty());
    // Adding a project may select more than once on the way; the last selection is the one that
    // has to be the new project.
    QCOMPARE(selectSpy.last().first().toLongLong(), depot);
}

void TestMainWind::refusedProjectIsNotAnnounced()
{
    CVXKMainWind window;
    CProjectBean project;
    project.strProName = QStringLiteral("Warehouse");
    QVERIFY(window.addProject(project, false) > 1);
    // Created after the first, successful addProject, so it sees only the refused one.
    QSignalSpy saveSpy(&window, &CVXKMainWind::sigSaveToProList);
    // The name exists: the store refuses it, and the pending devices must not land in another project.
    QCOMPARE(window.addProject(project, true), qlonglong(-1));
    QCOMPARE(saveSpy.count(), 0);
}

void TestMainWind::deletingProjectsRemovesOnlyTheirSolutionSettings()
{
    CVXKMainWind window;
    CProjectBean gone;
    gone.strProName = QStringLiteral("Gone");
    // The returned id is put into the bean because the deleted project is looked for by id further
    // down.
    gone.llProId = window.addProject(gone, false);
    // Solution settings are grouped by project name, not id: SolutionCase_ followed by the name.
    // The Kept group needs no project behind it to show that other groups survive.
    setIniValue(QStringLiteral("SolutionCase_Gone/CaseName"), QStringLiteral("x"));
    setIniValue(QStringLiteral("SolutionCase_Gone/SmartMode"), 1);
    setIniValue(QStringLiteral("SolutionCase_Kept/CaseName"), QStringLiteral("y"));
    QList<CProjectBean> list{gone};
    window.slotDeleteProFinished(list);
    QVERIFY(!iniValue(QStringLiteral("SolutionCase_Gone/CaseName")).isValid());
    QVERIFY(!iniValue(QStringLiteral("SolutionCase_Gone/SmartMode")).isValid());
    QCOMPARE(iniValue(QStringLiteral("SolutionCase_Kept/CaseName")).toString(), QStringLiteral("y"));
    for (const CProjectBean &project : window.projects())
        QVERIFY(project.llProId != gone.llProId);
}

void TestMainWind::renamedProjectReachesTheMenu()
{
    CVXKMainWind window;
    CProjectBean project;
    project.strProName = QStringLiteral("Before");
    project.llProId = window.addProject(project, false);
    // Only the name changes. The id from addProject stays in the bean and ties the update to the
    // existing project, which is the current one because it was added without the save flag.
    project.strProName = QStringLiteral("After");
    window.slotUpdateProject(project);
    QCOMPARE(window.menuFrame()->currentProjectName(), QStringLiteral("After"));
    QCOMPARE(window.menuFrame()->projectCombo()->toolTip(), QStringLiteral("After"));
}

void TestMainWind::bringToFrontRestoresMinimizedWindow()
{
    CVXKMainWind window;
    window.show();
    window.setWindowState(Qt::WindowMaximized);
    // Both flags are set, as for a maximized window that was then minimized. bringToFront may
    // clear only the minimized flag; a plain showNormal would lose the maximized state too.
    window.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    window.bringToFront();
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
}

QTEST_MAIN(TestMainWind)
#include "tst_mainwind.moc"
