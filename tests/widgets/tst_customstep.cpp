// The navigation menu item (CustomMenu) and the step bar (CustomStep with CustomStepBtn).
#include "widgets/custommenu.h"
#include "widgets/customstep.h"
#include "widgets/customstepbtn.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Delivers a hover straight to the widget without moving the real pointer. The three points are
// the local, window and screen positions, and here they carry no meaning.
void sendEnter(QWidget *w)
{
    QEnterEvent ev(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &ev);
}
// Counterpart of sendEnter. A leave event has no position, so a plain QEvent is enough.
void sendLeave(QWidget *w)
{
    QEvent ev(QEvent::Leave);
    QApplication::sendEvent(w, &ev);
}
} // namespace

// Both widgets are driven through the child widgets they expose, such as button() and menuFrame(),
// and judged by their style sheets, state names and signals. Except in render() nothing is shown,
// so the checks must not depend on visibility on screen.
class TestCustomStep : public QObject
{
    Q_OBJECT
private slots:
    void twoStepBarAtFirstStep();
    void movingBackClearsDoneFlag();
    void indexBeyondCountLeavesNormal();
    void clickReportsIndex();
    void menuHoverAndPress();
    void checkedMenuTypeDecidesRepeatClicks_data();
    void checkedMenuTypeDecidesRepeatClicks();
    void lockedMenuKeepsStateAndNarrowerWidth();
    void menuFoldAndTexts();
    void render();
};

void TestCustomStep::twoStepBarAtFirstStep()
{
    CustomStep bar;
    bar.setStepCount(2);
    const auto btns = bar.getStepBtns();
    QCOMPARE(btns.size(), 2);
    // The order is normal, current, done, as the checks on the style sheets show. Only the path
    // text is compared, so these images need not exist.
    btns[0]->setStepImages(QStringLiteral(":/n0"), QStringLiteral(":/a0"), QStringLiteral(":/c0"));
    btns[1]->setStepImages(QStringLiteral(":/n1"), QStringLiteral(":/a1"), QStringLiteral(":/c1"));
    bar.setCurrentStep(0);
    QVERIFY(btns[0]->button()->styleSheet().contains(QStringLiteral("url(:/a0)")));
    QVERIFY(btns[0]->label()->styleSheet().contains(QStringLiteral("font-size:16px;font-weight:500")));
    QVERIFY(btns[1]->button()->styleSheet().contains(QStringLiteral("url(:/n1)")));
    QVERIFY(btns[1]->label()->styleSheet().contains(QStringLiteral("font-size:16px;font-weight:400")));
    // The last step has no line after it. isHidden() is used because the bar is never shown:
    // isVisible() would be false for both lines.
    QVERIFY(btns[1]->line()->isHidden());
    QVERIFY(!btns[0]->line()->isHidden());
    // The default caption counts from 1, while the step index counts from 0.
    QCOMPARE(btns[0]->label()->text(), QStringLiteral("Step 1"));
}

// Goes to step 1 and back to step 0, then uses hover to find out which look each button falls back
// to.
void TestCustomStep::movingBackClearsDoneFlag()
{
    CustomStep bar;
    bar.setStepCount(2);
    const auto btns = bar.getStepBtns();
    btns[1]->setStepImages(QStringLiteral(":/n1"), QStringLiteral(":/a1"), QStringLiteral(":/c1"));
    btns[0]->setStepImages(QStringLiteral(":/n0"), QStringLiteral(":/a0"), QStringLiteral(":/c0"));
    bar.setCurrentStep(1);
    // Step 0 now lies before the current step, so it is done: it shows its third image and its
    // line is coloured.
    QVERIFY(btns[0]->isDone());
    QVERIFY(btns[0]->button()->styleSheet().contains(QStringLiteral("url(:/c0)")));
    QVERIFY(btns[0]->line()->styleSheet().contains(QStringLiteral("#588DE8")));
    bar.setCurrentStep(0);
    QVERIFY(!btns[1]->isDone());
    QVERIFY(!btns[1]->isCurrent());
    sendEnter(btns[1]->button());
    // Hover borrows the image of the current step without making the step current.
    QVERIFY(btns[1]->button()->styleSheet().contains(QStringLiteral("url(:/a1)")));
    sendLeave(btns[1]->button());
    // Leaving gives back the normal image and not :/c1, so nothing of a done state is left on step
    // 1.
    QVERIFY(btns[1]->button()->styleSheet().contains(QStringLiteral("url(:/n1)")));
    // The current step keeps its look when the mouse leaves it.
    sendEnter(btns[0]->button());
    sendLeave(btns[0]->button());
    QVERIFY(btns[0]->button()->styleSheet().contains(QStringLiteral("url(:/a0)")));
}

void TestCustomStep::indexBeyondCountLeavesNormal()
{
    CustomStep bar;
    bar.setStepCount(3);
    for (CustomStepBtn *b : bar.getStepBtns())
        b->setStepImages(QStringLiteral(":/n"), QStringLiteral(":/a"), QStringLiteral(":/c"));
    // Gives step 0 the done look and step 1 the current look, so that the next call has something
    // to clear.
    bar.setCurrentStep(1);
    // With three steps the valid indexes are 0 to 2, so 3 is the first one beyond the end. No step
    // is current after it and all three return to normal.
    bar.setCurrentStep(3);
    for (CustomStepBtn *b : bar.getStepBtns()) {
        QVERIFY(b->button()->styleSheet().contains(QStringLiteral("url(:/n)")));
        QVERIFY(b->label()->styleSheet().contains(QStringLiteral("font-weight:400")));
    }
}

void TestCustomStep::clickReportsIndex()
{
    CustomStep bar;
    bar.setStepCount(3);
    QSignalSpy spy(&bar, &CustomStep::sigBtnClicked);
    // Clicks the real button, so the path from the button through the bar to the signal is
    // covered.
    bar.getStepBtns().at(2)->button()->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
    // Calls the slot with an index equal to the step count. It must emit nothing, so the count
    // stays at 1.
    bar.slotBtnClicked(3);
    QCOMPARE(spy.count(), 1);
}

void TestCustomStep::menuHoverAndPress()
{
    CustomMenu menu;
    QSignalSpy spy(&menu, &CustomMenu::sigMenuBtnClicked);
    // The inner frame is what reacts to the mouse, so events go there and not to the menu itself.
    sendEnter(menu.menuFrame());
    QCOMPARE(menu.menuState(), QStringLiteral("hover"));
    sendLeave(menu.menuFrame());
    QCOMPARE(menu.menuState(), QStringLiteral("normal"));
    QTest::mousePress(menu.menuFrame(), Qt::LeftButton);
    QCOMPARE(menu.menuState(), QStringLiteral("checked"));
    QVERIFY(menu.isChecked());
    QCOMPARE(spy.count(), 1);
    sendLeave(menu.menuFrame());
    // Unlike hover, the checked state survives the mouse leaving.
    QCOMPARE(menu.menuState(), QStringLiteral("checked"));
    menu.setMenuState(0);
    QVERIFY(!menu.isChecked());
    // 7 is not one of the states used here (0 normal, 1 hover, 2 checked), and the menu must end
    // up normal with it.
    menu.setMenuState(7);
    QCOMPARE(menu.menuState(), QStringLiteral("normal"));
}

void TestCustomStep::checkedMenuTypeDecidesRepeatClicks_data()
{
    // The type decides whether an already checked menu reports further clicks: types 1 and 2 do,
    // while type 0 and the unset value -1 stay silent.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("emits");
    QTest::newRow("type 0") << 0 << 0;
    QTest::newRow("type 1") << 1 << 2;
    QTest::newRow("type 2") << 2 << 2;
    QTest::newRow("unset") << -1 << 0;
}

void TestCustomStep::checkedMenuTypeDecidesRepeatClicks()
{
    QFETCH(int, type);
    QFETCH(int, emits);
    CustomMenu menu;
    menu.setMenuType(type);
    // Checked before the spy exists, so the first press below is already a repeated one and
    // nothing from the setup is counted.
    menu.setMenuState(2);
    QSignalSpy spy(&menu, &CustomMenu::sigMenuBtnClicked);
    QTest::mousePress(menu.menuFrame(), Qt::LeftButton);
    QTest::mousePress(menu.menuFrame(), Qt::LeftButton);
    // The right button must not add to the count: types 1 and 2 expect 2 from three presses.
    QTest::mousePress(menu.menuFrame(), Qt::RightButton);
    QCOMPARE(spy.count(), emits);
}

// A lock freezes the look but not the function: hover and press leave the state at normal, while
// the press is still signalled.
void TestCustomStep::lockedMenuKeepsStateAndNarrowerWidth()
{
    CustomMenu menu;
    menu.setMenuState(0);
    menu.setStateLocked(true);
    QSignalSpy spy(&menu, &CustomMenu::sigMenuBtnClicked);
    sendEnter(menu.menuFrame());
    QCOMPARE(menu.menuState(), QStringLiteral("normal"));
    QTest::mousePress(menu.menuFrame(), Qt::LeftButton);
    QCOMPARE(menu.menuState(), QStringLiteral("normal"));
    QCOMPARE(spy.count(), 1);
    menu.unfoldMenu();
    QCOMPARE(menu.width(), 154);
    menu.setStateLocked(false);
    // The width is checked after unfolding again, once with the lock (154) and once without it
    // (210).
    menu.unfoldMenu();
    QCOMPARE(menu.width(), 210);
}

void TestCustomStep::menuFoldAndTexts()
{
    CustomMenu menu;
    menu.setMenuText(QStringLiteral("Device List"));
    menu.setMenuToolTip(QStringLiteral("Device List"));
    menu.setMenuIcon(QIcon(QStringLiteral(":/images/msg_note.png")));
    // Qt::ReturnByValue selects the pixmap() overload that returns an object and not a pointer.
    QCOMPARE(menu.iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(32, 32));
    QCOMPARE(menu.iconLabel()->toolTip(), QStringLiteral("Device List"));
    QCOMPARE(menu.textLabel()->toolTip(), QStringLiteral("Device List"));
    menu.foldMenu();
    QVERIFY(menu.textLabel()->isHidden());
    // Sets a width while the menu is folded; unfolding afterwards must still bring the text back.
    menu.setMenuWidth(50);
    QCOMPARE(menu.width(), 50);
    menu.unfoldMenu();
    QVERIFY(!menu.textLabel()->isHidden());
}

void TestCustomStep::render()
{
    QWidget page;
    page.setObjectName(QStringLiteral("page"));
    page.setStyleSheet(QStringLiteral("QWidget#page{background:#FFFFFF;}"));
    auto *layout = new QVBoxLayout(&page);
    auto *bar = new CustomStep(&page);
    bar->setStepCount(3);
    const QStringList icons = {QStringLiteral(":/images/tip_succeed.png"), QStringLiteral(":/images/tip_info.png"),
                               QStringLiteral(":/images/vx_search_inactive.png")};
    const QStringList captions = {QStringLiteral("Select Devices"), QStringLiteral("Select Package"),
                                  QStringLiteral("Upgrade")};
    for (int i = 0; i < 3; ++i) {
        // Passed in reverse, since setStepImages takes normal, current, done and the list starts
        // with the image for done. With step 1 current, the picture shows all three looks side by
        // side.
        bar->getStepBtns().at(i)->setStepImages(icons[2], icons[1], icons[0]);
        bar->getStepBtns().at(i)->setStepText(captions[i]);
    }
    bar->setCurrentStep(1);
    layout->addWidget(bar);
    auto *menus = new QHBoxLayout;
    const QStringList names = {QStringLiteral("Device List"), QStringLiteral("Upgrade"), QStringLiteral("Capacity")};
    for (int i = 0; i < 3; ++i) {
        auto *m = new CustomMenu(&page);
        m->setMenuText(names[i]);
        m->setMenuIcon(QIcon(QStringLiteral(":/images/msg_note.png")));
        // One menu for each state: the first checked, the second hovered, the third normal.
        m->setMenuState(i == 0 ? 2 : (i == 1 ? 1 : 0));
        menus->addWidget(m);
    }
    layout->addLayout(menus);
    page.resize(900, 200);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.grab().save(QStringLiteral("/tmp/vx_customstep.png")));
}

QTEST_MAIN(TestCustomStep)
#include "tst_customstep.moc"
