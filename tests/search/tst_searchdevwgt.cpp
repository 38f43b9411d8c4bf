/*
 * Exercises CSearchDevWgt from outside, through its two buttons, its menu and its start and stop
 * calls. The search button and the menu entry each lead to a separate signal, and the tests watch
 * both signals so that one action cannot set off the other. The widget is shown and exposed before
 * clicks and position checks.
 */
#include "search/dev_searchDevWgt.h"
#include "widgets/moviebtn.h"

#include <QAction>
#include <QMenu>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The search button of the device list: its two signals, its menu and its animation.
class TestSearchDevWgt : public QObject
{
    Q_OBJECT
private slots:
    void menuOpensUnderSearchButtonWithOneEntry();
    void searchClickDoesNotOpenMenu();
    void animationsAreResourcesAndIdleShowsFirstFrame();
    void render();
};

void TestSearchDevWgt::menuOpensUnderSearchButtonWithOneEntry()
{
    CSearchDevWgt wgt;
    wgt.resize(154, 30);
    wgt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wgt));
    QSignalSpy settings(&wgt, &CSearchDevWgt::sigSearchSettingClick);
    QSignalSpy search(&wgt, &CSearchDevWgt::sigSearchBtnClick);
    QCOMPARE(wgt.menuButton()->objectName(), QStringLiteral("oSearchMenuBtn"));
    QCOMPARE(wgt.searchButton()->objectName(), QStringLiteral("SearchBtn"));

    wgt.menuButton()->click();
    // The click has to return while the menu is still open, since the following lines inspect it.
    // A menu that ran its own event loop would hold the test here.
    QMenu *menu = wgt.menu();
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Search Settings"));
    QVERIFY(menu->width() >= wgt.searchButton()->width() + wgt.menuButton()->width());
    // The menu lines up with the left edge of the search button, not with the small button that
    // opens it, and is at least as wide as both together.
    const QPoint below = wgt.searchButton()->mapToGlobal(QPoint(0, wgt.searchButton()->height()));
    QCOMPARE(menu->pos(), below);

    // Triggering the action directly does not close the menu, so it is hidden by hand at the end.
    menu->actions().at(0)->trigger();
    QCOMPARE(settings.count(), 1);
    QCOMPARE(search.count(), 0);
    menu->hide();
}

void TestSearchDevWgt::searchClickDoesNotOpenMenu()
{
    CSearchDevWgt wgt;
    wgt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wgt));
    QSignalSpy search(&wgt, &CSearchDevWgt::sigSearchBtnClick);
    QSignalSpy settings(&wgt, &CSearchDevWgt::sigSearchSettingClick);
    QTest::mouseClick(wgt.searchButton(), Qt::LeftButton);
    QCOMPARE(search.count(), 1);
    QCOMPARE(settings.count(), 0);
    QVERIFY(!wgt.menu()->isVisible());
}

void TestSearchDevWgt::animationsAreResourcesAndIdleShowsFirstFrame()
{
    for (const char *file : {":/gif/search_normal.gif", ":/gif/search_hover.gif"}) {
        QMovie movie(QString::fromLatin1(file));
        QVERIFY2(movie.isValid(), file);
        // A single frame would load without error but show no movement.
        QVERIFY(movie.frameCount() > 1);
    }
    CSearchDevWgt wgt;
    // Stopping before any start must work too, and must leave frame 0 as a visible icon.
    wgt.stopMovie();
    QVERIFY(!wgt.searchButton()->isRunning());
    QCOMPARE(wgt.searchButton()->movie()->currentFrameNumber(), 0);
    QVERIFY(!wgt.searchButton()->icon().isNull());
    wgt.startMovie();
    QVERIFY(wgt.searchButton()->isRunning());
    wgt.stopMovie();
    QVERIFY(!wgt.searchButton()->isRunning());
}

void TestSearchDevWgt::render()
{
    QWidget host;
    host.setStyleSheet("background-color:#FFFFFF;");
    host.resize(200, 50);
    // Declared after its parent and so destroyed first; the parent then no longer has it as a
    // child to delete.
    CSearchDevWgt wgt(&host);
    wgt.setGeometry(20, 10, 154, 30);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(host.grab().save("/tmp/vx_searchdevwgt.png"));
}

QTEST_MAIN(TestSearchDevWgt)
#include "tst_searchdevwgt.moc"
