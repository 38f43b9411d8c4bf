// The navigation menu: entries by product flags, collapse and expand, the upgrade sub-choices, the
// window grip and the project selector with its switch prompt.

#include "project/pro_projectCardWgt.h"
#include "shell/vx_customUpgradeMenu.h"
#include "shell/vx_menuFrame.h"
#include "shell/vx_upgradeCardWgt.h"
#include "shelltestutil.h"
#include "support/testenv.h"
#include "widgets/custommenu.h"
#include "widgets/elidedlineedit.h"
#include "widgets/filtercombobox.h"
#include "widgets/msgdlg.h"

#include <QFrame>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Row order is kept, so a row's position here is the combo index the tests select later. Only the
// id and the name are filled in; other bean fields keep what the constructor gave them.
QList<CProjectBean> projects(const QList<QPair<qlonglong, QString>> &rows)
{
    QList<CProjectBean> list;
    for (const auto &row : rows) {
        CProjectBean bean;
        bean.llProId = row.first;
        bean.strProName = row.second;
        list << bean;
    }
    return list;
}

// Toggles the menu, so the same call collapses an expanded menu and expands a collapsed one.
// QTRY_COMPARE runs the event loop while it waits, which the animation needs to advance. On a
// timeout it returns from this helper only: the test is marked failed, but the caller carries on
// with its next line.
void runAnimation(CMenuFrame &menu)
{
    menu.slotSliderBtnClicked();
    QTRY_COMPARE(menu.animationGroup()->state(), QAbstractAnimation::Stopped);
}

// Sends a press without a release, straight to the given widget and with no hit testing, so
// callers must pass the exact widget that handles it, such as an entry's menuFrame(). Delivery is
// synchronous: the handler has run when this returns, and the event can live on the stack.
void leftPress(QWidget *widget)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}
} // namespace

// Qt Test runs init() and cleanup() around every test function, and around every data row of the
// driven ones, so each case starts with a new application directory and new resources. The tests
// drive a real CMenuFrame through events, slots and signals, and read the result from its child
// widgets and from signal spies.
class TestMenuFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void entriesFollowProductFlags_data();
    void entriesFollowProductFlags();
    void collapseAndExpand();
    void upgradeChoiceOnCollapsedCard();
    void expandedHeaderFoldsAndUnfoldsWithoutPageChange();
    void pageEntryClearsUpgradeChoice();
    void gripStartsDragOnlyInTopRows_data();
    void gripStartsDragOnlyInTopRows();
    void emptyListStillAnnouncesDefaultProject();
    void projectSwitchPrompt_data();
    void projectSwitchPrompt();
    void removingShownProjectAnnouncesNewOne();
    void addedProjectsKeepTheirOwnToolTips();
    void selectByIdIsSilent();
    void longProjectNameShowsItsStart();
    void projectCardFollowsAndDrivesTheSelector();

private:
    // Declared before m_resources, so that even plain member destruction drops the resources
    // first, the same order cleanup() uses.
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
};

void TestMenuFrame::init()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_resources = std::make_unique<CShellTestResources>();
}

void TestMenuFrame::cleanup()
{
    // The hook is static and outlives the test, while several tests install lambdas that capture
    // locals by reference. Left in place, a later dialog would call into a dead stack frame.
    // cleanup() also runs after a failed check has returned early from a test.
    CMsgDlg::setExecHook(nullptr);
    m_resources.reset();
    m_appDir.reset();
}

void TestMenuFrame::entriesFollowProductFlags_data()
{
    // The product column is an XML fragment handed to the test resources; the standard row adds
    // nothing and expects all three parts. The other rows show that the flags act apart: switching
    // off the two modules leaves the solution choice, and the customized flag removes only that
    // choice.
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<bool>("nvr");
    QTest::addColumn<bool>("capacity");
    QTest::addColumn<bool>("solution");
    QTest::newRow("standard") << QByteArray() << true << true << true;
    QTest::newRow("no NVR and no capacity")
        << QByteArray("<nvrmodule>0</nvrmodule><calculationmodule>0</calculationmodule>") << false << false << true;
    QTest::newRow("customized") << QByteArray("<customized>1</customized>") << true << true << false;
}

void TestMenuFrame::entriesFollowProductFlags()
{
    QFETCH(QByteArray, product);
    QFETCH(bool, nvr);
    QFETCH(bool, capacity);
    QFETCH(bool, solution);
    // Built before the menu so that the row's flags are in place when the menu creates its
    // entries. Being declared first, it is also destroyed after the menu.
    CShellTestResources resources(product);
    CMenuFrame menu;
    // The menu is never shown here, so isVisible() would be false for every child. isHidden()
    // reports whether the widget itself was hidden, which is what the flags decide.
    QCOMPARE(!menu.entry(QStringLiteral("oNVRAct"))->isHidden(), nvr);
    QCOMPARE(!menu.entry(QStringLiteral("oCapAct"))->isHidden(), capacity);
    QCOMPARE(menu.entry(QStringLiteral("oNVRAct"))->textLabel()->text().isEmpty(), !nvr);
    QVERIFY(menu.entry(QStringLiteral("oAppAct"))->isHidden());
    QVERIFY(!menu.entry(QStringLiteral("oDevAct"))->isHidden());
    QCOMPARE(!menu.upgradeMenu()->solutionFrame()->isHidden(), solution);
    QCOMPARE(!menu.upgradeCard()->solutionButton()->isHidden(), solution);
    // The fixed height is checked only for the card that has lost its solution button.
    if (!solution)
        QCOMPARE(menu.upgradeCard()->height(), 66);
    QCOMPARE(menu.entry(QStringLiteral("oDevAct"))->menuState(), QStringLiteral("checked"));
}

void TestMenuFrame::collapseAndExpand()
{
    CMenuFrame menu;
    menu.show();
    QVERIFY(menu.isExpanded());
    runAnimation(menu);
    QVERIFY(!menu.isExpanded());
    // The expected widths are 50 collapsed and 210 expanded, and an ordinary entry follows the
    // menu in both states.
    QCOMPARE(menu.width(), 50);
    QVERIFY(menu.projectCombo()->isHidden());
    QVERIFY(!menu.launchButton()->isHidden());
    QVERIFY(menu.entry(QStringLiteral("oDevAct"))->textLabel()->isHidden());
    QCOMPARE(menu.entry(QStringLiteral("oDevAct"))->width(), 50);
    runAnimation(menu);
    QVERIFY(menu.isExpanded());
    QCOMPARE(menu.width(), 210);
    QVERIFY(!menu.projectCombo()->isHidden());
    QVERIFY(menu.launchButton()->isHidden());
    QVERIFY(!menu.entry(QStringLiteral("oDevAct"))->textLabel()->isHidden());
    QCOMPARE(menu.entry(QStringLiteral("oDevAct"))->width(), 210);
    // The project entry is the exception: it takes 154 of the 210 pixels, leaving 56 of the row
    // free.
    QCOMPARE(menu.entry(QStringLiteral("oProAct"))->width(), 154);
}

void TestMenuFrame::upgradeChoiceOnCollapsedCard()
{
    CMenuFrame menu;
    menu.show();
    runAnimation(menu);
    QSignalSpy pageSpy(&menu, &CMenuFrame::sigShowUgdWgt);
    CustomMenu *header = menu.upgradeMenu()->getHeaderMenu();
    // A synthetic enter event stands in for hovering, so the result does not depend on where the
    // real pointer is. The same object is sent again further down to reopen the card.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(header, &enter);
    QVERIFY(menu.upgradeCard()->isVisible());
    QVERIFY(!menu.upgradeCard()->customButton()->isChecked());
    menu.upgradeCard()->customButton()->click();
    QCOMPARE(pageSpy.count(), 1);
    // The signal carries the choice as a number: 2 for the custom button here, and 1 for the
    // solution item in the next test.
    QCOMPARE(pageSpy.first().first().toInt(), 2);
    QVERIFY(!menu.upgradeCard()->isVisible());
    QCOMPARE(header->menuState(), QStringLiteral("checked"));
    // The card remembers the choice when it shows again.
    QCoreApplication::sendEvent(header, &enter);
    QVERIFY(menu.upgradeCard()->customButton()->isChecked());
    // Expanding again: the card goes, panel folded, header still checked; unfolding checks the
    // remembered sub-item.
    QVERIFY(menu.upgradeCard()->isVisible());
    // The menu is collapsed at this point, so this toggle expands it.
    runAnimation(menu);
    QVERIFY(!menu.upgradeCard()->isVisible());
    QVERIFY(menu.upgradeMenu()->panel()->isHidden());
    menu.slotUpgradeBtnClicked();
    QVERIFY(!menu.upgradeMenu()->panel()->isHidden());
    QCOMPARE(menu.upgradeMenu()->customFrame()->property("state").toString(), QStringLiteral("checked"));
}

void TestMenuFrame::expandedHeaderFoldsAndUnfoldsWithoutPageChange()
{
    CMenuFrame menu;
    menu.show();
    QSignalSpy pageSpy(&menu, &CMenuFrame::sigShowUgdWgt);
    // Guards against a fold or unfold falling back to the device page, which is the entry checked
    // at start.
    QSignalSpy devSpy(&menu, &CMenuFrame::sigShowBasicMainWgt);
    QFrame *header = menu.upgradeMenu()->getHeaderMenu()->menuFrame();
    leftPress(header);
    QVERIFY(!menu.upgradeMenu()->panel()->isHidden());
    leftPress(header);
    QVERIFY(menu.upgradeMenu()->panel()->isHidden());
    QCOMPARE(pageSpy.count(), 0);
    QCOMPARE(devSpy.count(), 0);
    // A sub-item press picks the page.
    leftPress(header);
    leftPress(menu.upgradeMenu()->solutionFrame());
    QCOMPARE(pageSpy.count(), 1);
    QCOMPARE(pageSpy.first().first().toInt(), 1);
    QCOMPARE(menu.upgradeChoice(), 1);
    // Pressing the checked sub-item again emits nothing.
    leftPress(menu.upgradeMenu()->solutionFrame());
    QCOMPARE(pageSpy.count(), 1);
}

void TestMenuFrame::pageEntryClearsUpgradeChoice()
{
    // The choice is made through the card's slot, without showing the menu. Picking another page
    // must then reset three things together: the stored choice, the header entries' checked state
    // and the card's button. After the reset upgradeChoice() reads 255, the value for no choice.
    CMenuFrame menu;
    menu.slotUpgradeCardClicked(2);
    QCOMPARE(menu.upgradeChoice(), 2);
    QSignalSpy capSpy(&menu, &CMenuFrame::sigShowCapMainWgt);
    leftPress(menu.entry(QStringLiteral("oCapAct"))->menuFrame());
    QCOMPARE(capSpy.count(), 1);
    QCOMPARE(menu.upgradeChoice(), 255);
    QCOMPARE(menu.entry(QStringLiteral("oCapAct"))->menuState(), QStringLiteral("checked"));
    QCOMPARE(menu.entry(QStringLiteral("oDevAct"))->menuState(), QStringLiteral("normal"));
    QVERIFY(!menu.upgradeCard()->customButton()->isChecked());
}

void TestMenuFrame::gripStartsDragOnlyInTopRows_data()
{
    // Rows 61 and 62 pin the edge of the grip: the last y that drags and the first that does not.
    // The maximized row uses y 10, well inside the grip, so only the maximized state can stop the
    // drag.
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("moves");
    QTest::newRow("y 61 drags") << 61 << false << true;
    QTest::newRow("y 62 does not") << 62 << false << false;
    QTest::newRow("maximized never drags") << 10 << true << false;
}

void TestMenuFrame::gripStartsDragOnlyInTopRows()
{
    QFETCH(int, y);
    QFETCH(bool, maximized);
    QFETCH(bool, moves);
    QWidget window;
    // The menu is a child of the window and is deleted with it. Dragging the menu is expected to
    // move this parent, so the position is read from the window.
    auto *menu = new CMenuFrame(&window);
    window.move(100, 100);
    menu->isMaxWindow(maximized);
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, QPoint(20, y));
    // A move event has no button of its own, so the first button argument is NoButton and the held
    // left button goes in the second.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, y + 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &move);
    QTest::mouseRelease(menu, Qt::LeftButton, Qt::NoModifier, QPoint(40, y + 10));
    QCOMPARE(window.pos() != QPoint(100, 100), moves);
    // The pointer goes from (20, 61) to (40, 71), a shift of (20, 10), which takes the window from
    // (100, 100) to (120, 110).
    if (moves)
        QCOMPARE(window.pos(), QPoint(120, 110));
}

void TestMenuFrame::emptyListStillAnnouncesDefaultProject()
{
    CMenuFrame menu;
    QSignalSpy spy(&menu, &CMenuFrame::sigSelectProject);
    // With no rows the combo stays empty, yet project id 1 is announced exactly once, so listeners
    // still get a project to work with.
    menu.setProjectList({});
    QCOMPARE(menu.projectCombo()->count(), 0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toLongLong(), qlonglong(1));
}

void TestMenuFrame::projectSwitchPrompt_data()
{
    QTest::addColumn<bool>("hintShown");
    // The value the dialog hook returns: 1 accepts the switch, 0 declines it. The first row also
    // uses 0, so its switch can succeed only if the dialog is never asked.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("switched");
    QTest::newRow("no hint: no question") << false << 0 << false << true;
    QTest::newRow("hint, declined") << true << 0 << true << false;
    QTest::newRow("hint, accepted") << true << 1 << true << true;
}

void TestMenuFrame::projectSwitchPrompt()
{
    QFETCH(bool, hintShown);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, switched);
    setIniValue(QStringLiteral("TitleStatus/IsShow"), hintShown);
    CMenuFrame menu;
    menu.setProjectList(projects({{1, QStringLiteral("default")}, {5, QStringLiteral("Site")}}));
    QCOMPARE(menu.projectCombo()->itemText(0), QStringLiteral("Default Project"));
    // Created after the list is set, so signals from filling the combo are not counted.
    QSignalSpy spy(&menu, &CMenuFrame::sigSelectProject);
    bool questioned = false;
    CMsgDlg::setExecHook([&](CMsgDlg *dlg) {
        questioned = true;
        return dlg ? answer : 0;
    });
    menu.projectCombo()->setCurrentIndex(1);
    QCOMPARE(questioned, asked);
    if (switched) {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toLongLong(), qlonglong(5));
        QCOMPARE(menu.currentProjectName(), QStringLiteral("Site"));
    } else {
        // Declining must put the combo back on the old row as well as keep the signal quiet;
        // otherwise the box would name a project that is not in use.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(menu.projectCombo()->currentIndex(), 0);
    }
}

void TestMenuFrame::removingShownProjectAnnouncesNewOne()
{
    setIniValue(QStringLiteral("TitleStatus/IsShow"), true);
    CMenuFrame menu;
    menu.setProjectList(projects({{1, QStringLiteral("default")}, {3, QStringLiteral("A")}, {4, QStringLiteral("B")}}));
    // Accepts the prompt so that the setup can really move to row 2, project 4. The hook installed
    // next would decline, so any question during the update would show.
    CMsgDlg::setExecHook([](CMsgDlg *) { return 1; });
    menu.projectCombo()->setCurrentIndex(2);
    bool questioned = false;
    CMsgDlg::setExecHook([&](CMsgDlg *) {
        questioned = true;
        return 0;
    });
    QSignalSpy spy(&menu, &CMenuFrame::sigSelectProject);
    // Project 4 is shown and missing from the new list. The menu must move on without asking,
    // since there is nothing to go back to, and announce project 3, the last remaining row, once.
    menu.updateProjectList(projects({{1, QStringLiteral("Default Project")}, {3, QStringLiteral("A")}}), false);
    QVERIFY(!questioned);
    QCOMPARE(menu.projectCombo()->count(), 2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toLongLong(), qlonglong(3));
}

void TestMenuFrame::addedProjectsKeepTheirOwnToolTips()
{
    CMenuFrame menu;
    menu.setProjectList(projects({{1, QStringLiteral("default")}}));
    menu.updateProjectList(
        projects({{1, QStringLiteral("Default Project")}, {6, QStringLiteral("North")}, {7, QStringLiteral("South")}}),
        true);
    QCOMPARE(menu.projectCombo()->count(), 3);
    // Two projects are added in one update, so a tip written to the wrong row, or the last name
    // written to both, would fail one of these checks.
    QCOMPARE(menu.projectCombo()->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("North"));
    QCOMPARE(menu.projectCombo()->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("South"));
    // keepSelection: the shown project stays.
    QCOMPARE(menu.projectCombo()->currentIndex(), 0);
}

void TestMenuFrame::selectByIdIsSilent()
{
    setIniValue(QStringLiteral("TitleStatus/IsShow"), true);
    CMenuFrame menu;
    menu.setProjectList(projects({{1, QStringLiteral("default")}, {8, QStringLiteral("Plant")}}));
    bool questioned = false;
    CMsgDlg::setExecHook([&](CMsgDlg *) {
        questioned = true;
        return 0;
    });
    QSignalSpy spy(&menu, &CMenuFrame::sigSelectProject);
    // Selecting by id changes the shown name and the tool tip, but neither asks nor emits, even
    // with the hint switched on. An unknown id, 99 below, leaves the selection alone.
    menu.selectProjectById(8);
    QCOMPARE(menu.currentProjectName(), QStringLiteral("Plant"));
    QCOMPARE(menu.projectCombo()->toolTip(), QStringLiteral("Plant"));
    menu.selectProjectById(99);
    QCOMPARE(menu.currentProjectName(), QStringLiteral("Plant"));
    QVERIFY(!questioned);
    QCOMPARE(spy.count(), 0);
}

void TestMenuFrame::longProjectNameShowsItsStart()
{
    const QString name = QStringLiteral("Site A Warehouse and Yard");
    CMenuFrame menu;
    menu.show();
    menu.setProjectList(projects({{1, QStringLiteral("default")}}));
    menu.updateProjectList(projects({{1, QStringLiteral("Default Project")}, {9, name}}), false);
    QCOMPARE(menu.currentProjectName(), name);
    auto *edit = qobject_cast<CElidedLineEdit *>(menu.projectCombo()->lineEdit());
    QVERIFY(edit);
    // Narrower than the name: its start shows, cut at the end, and the whole name is the box's tip.
    menu.projectCombo()->setFixedWidth(menu.projectCombo()->fontMetrics().horizontalAdvance(name) / 2 + 30);
    // U+2026 is the ellipsis. Only shownText() is shortened; text() keeps the whole name, and the
    // cursor stays at 0 so that the start remains in view.
    QTRY_VERIFY(edit->shownText().endsWith(QChar(0x2026)));
    QVERIFY(edit->shownText().startsWith(QStringLiteral("Si")));
    QCOMPARE(edit->text(), name);
    QCOMPARE(edit->cursorPosition(), 0);
    QCOMPARE(menu.projectCombo()->toolTip(), name);
    // Typing in it edits the whole name.
    menu.activateWindow();
    // A widget has keyboard focus only while its window is active, so setFocus() has to wait for
    // this. With focus the edit shows the full name again, even though the box is still too
    // narrow.
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->shownText(), name);
}

void TestMenuFrame::projectCardFollowsAndDrivesTheSelector()
{
    CMenuFrame menu;
    menu.setProjectList(
        projects({{1, QStringLiteral("default")}, {5, QStringLiteral("Site")}, {6, QStringLiteral("Yard")}}));
    QVERIFY(menu.projectCard()->isHidden());
    QCOMPARE(menu.projectCard()->comboBox()->count(), 3);
    menu.projectCombo()->setCurrentIndex(1);
    QCOMPARE(menu.projectCard()->currentIndex(), 1);
    QSignalSpy spy(&menu, &CMenuFrame::sigSelectProject);
    // Emitting the card's signal acts as a pick in the card. It carries a row index, not an id:
    // row 2 is project 6, which is the id the menu then announces.
    emit menu.projectCard()->sigSelectProject(2);
    QCOMPARE(menu.projectCombo()->currentIndex(), 2);
    // The check reads the last emission and does not fix the count, so repeated announcements are
    // allowed as long as the final one is project 6.
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().first().toLongLong(), qlonglong(6));
    QSignalSpy addSpy(&menu, &CMenuFrame::sigAddProjectDlg);
    emit menu.projectCard()->sigAddProject(false);
    QCOMPARE(addSpy.count(), 1);
    // Collapsed, hovering the project header shows the card.
    menu.show();
    menu.slotSliderBtnClicked();
    QTRY_COMPARE(menu.animationGroup()->state(), QAbstractAnimation::Stopped);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(menu.entry(QStringLiteral("oProAct")), &enter);
    QVERIFY(menu.projectCard()->isVisible());
    // Expanded, the menu's own selector is back and the card does not cover it.
    runAnimation(menu);
    QVERIFY(!menu.projectCard()->isVisible());
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestMenuFrame)
#include "tst_menuframe.moc"
