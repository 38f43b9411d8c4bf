/*
 * Exercises a frameless dialog that does its own moving, resizing and maximising, together with
 * its title bar. Mouse events go to the bar or to the dialog, and the tests then read the
 * geometry, the edge region, the button state and the emitted signals. Where the window system has
 * a say, a test first waits for exposure and then compares with retries, because geometry changes
 * may arrive late. Resizing needs a fixed order of events: a hover picks the edge, a press starts
 * the drag and moves follow.
 */
#include "widgets/dialogex.h"
#include "widgets/dialogtitle.h"

#include <QBackingStore>
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Sends a mouse event with an explicit global position, as the window system would.
static void sendMouse(QWidget *w, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    // The global position is worked out from where the widget is now. Once a drag has moved the
    // window, the same local point means another place on the screen.
    QMouseEvent ev(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Each slot creates its own dialog, and the two slots ending in _data supply rows for the tests of
// the same name.
class TestDialogEx : public QObject
{
    Q_OBJECT
private slots:
    void titleBarHasFormNamesAndSizes();
    void maximiseThenRestoreGivesBackGeometry();
    void fixedDialogHidesMaxButtonAfterShow_data();
    void fixedDialogHidesMaxButtonAfterShow();
    void maxButtonOffIgnoresDoubleClick();
    void pressInButtonZoneNeitherDragsNorToggles();
    void dragByTitleMovesWindowUnlessMaximised();
    void closeButtonRejectsThenSignals();
    void edgeRegionsClassifyCorners_data();
    void edgeRegionsClassifyCorners();
    void leftEdgeStopsAtMinimumWidth();
    void render();
    void surfaceIsReadyBeforeTheFirstDrawing();
};

// Checks what the constructor alone sets up, so the dialog is never shown. Style sheets select
// widgets by object name, so renaming one of these would silently drop its styling.
void TestDialogEx::titleBarHasFormNamesAndSizes()
{
    DialogEx dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("DialogBK"));
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    // Without the bypass flag the window manager still handles the dialog, although it has no
    // frame.
    QVERIFY(!(dlg.windowFlags() & Qt::X11BypassWindowManagerHint));
    QCOMPARE(dlg.contentsMargins(), QMargins(1, 1, 1, 1));
    DialogTitle *bar = dlg.titleBar();
    // The bar starts inside the one-pixel margin, hence (1, 1) and not (0, 0).
    QCOMPARE(bar->pos(), QPoint(1, 1));
    QCOMPARE(bar->minimumHeight(), 30);
    QCOMPARE(bar->maximumHeight(), 30);
    QVERIFY(bar->findChild<QFrame *>(QStringLiteral("DialogTitleFrame")));
    QCOMPARE(bar->closeButton()->objectName(), QStringLiteral("CustomCloseBtn"));
    QCOMPARE(bar->maxButton()->objectName(), QStringLiteral("oTitleMaxBtn"));
    QCOMPARE(bar->maxButton()->size(), QSize(24, 24));
    QVERIFY(bar->maxButton()->isCheckable());
    QCOMPARE(bar->maxButton()->styleSheet(), DialogTitle::maxButtonStyle());
    // The style text must contain a run of at least 33 spaces, so tidying up its whitespace breaks
    // this check.
    QVERIFY(DialogTitle::maxButtonStyle().contains(QString(33, QLatin1Char(' '))));
}

void TestDialogEx::maximiseThenRestoreGivesBackGeometry()
{
    DialogEx dlg;
    dlg.setWindowTitle(QStringLiteral("Settings"));
    dlg.setGeometry(60, 70, 400, 300);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.titleBar()->title(), QStringLiteral("Settings"));
    // Read after exposure, since the window manager may have changed the requested position. This
    // is the geometry the restore has to reach.
    const QRect before = dlg.geometry();
    QSignalSpy spy(&dlg, &DialogEx::sigisMax);

    // OnMaxWindow is a toggle: this call maximises and the next one restores.
    dlg.OnMaxWindow();
    QVERIFY(dlg.isMaxWindow());
    QVERIFY(dlg.titleBar()->m_bMax);
    QVERIFY(dlg.titleBar()->isMaxBtnChecked());
    QCOMPARE(dlg.contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(dlg.titleBar()->maxButton()->styleSheet(), DialogTitle::restoreButtonStyle());
    // Without margins the bar starts at (0, 0) and takes the full width. The retry allows for a
    // resize that arrives later.
    QTRY_COMPARE(dlg.titleBar()->geometry(), QRect(0, 0, dlg.width(), 30));

    dlg.OnMaxWindow();
    QVERIFY(!dlg.isMaxWindow());
    QVERIFY(!dlg.titleBar()->isMaxBtnChecked());
    QCOMPARE(dlg.contentsMargins(), QMargins(1, 1, 1, 1));
    QTRY_COMPARE(dlg.geometry(), before);
    // Back with margins of 1 the bar loses a pixel on each side, so a dialog 400 wide has a bar of
    // 398.
    QCOMPARE(dlg.titleBar()->geometry(), QRect(1, 1, dlg.width() - 2, 30));
    QCOMPARE(dlg.titleBar()->maxButton()->styleSheet(), DialogTitle::maxButtonStyle());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

// Two ways to make a dialog fixed: by its size policy, or by equal minimum and maximum sizes. Both
// must lead to the same result.
void TestDialogEx::fixedDialogHidesMaxButtonAfterShow_data()
{
    QTest::addColumn<bool>("fixedPolicy");
    QTest::newRow("fixed policy") << true;
    QTest::newRow("min equals max") << false;
}

void TestDialogEx::fixedDialogHidesMaxButtonAfterShow()
{
    QFETCH(bool, fixedPolicy);
    DialogEx dlg;
    if (fixedPolicy)
        dlg.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    else
        dlg.setFixedSize(320, 200);
    dlg.resize(320, 200);
    // The button is still there before the show. Whether the dialog can be maximised is settled
    // only when it is shown, so size limits may be set after construction.
    QVERIFY(dlg.titleBar()->isMaxBtnVisible());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.canMaximize());
    QVERIFY(!dlg.titleBar()->isMaxBtnVisible());
    QSignalSpy spy(&dlg, &DialogEx::sigisMax);
    QTest::mouseDClick(dlg.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    QCOMPARE(spy.count(), 0);
    // On a resizable dialog this corner is the top-left region; a fixed one must report none.
    dlg.updateEdgeRegion(dlg.mapToGlobal(QPoint(0, 0)));
    QCOMPARE(dlg.edgeRegion(), int(DialogEx::RegionNone));
}

void TestDialogEx::maxButtonOffIgnoresDoubleClick()
{
    DialogEx dlg;
    dlg.resize(400, 300);
    // The dialog itself is not fixed here, so it is the hidden button alone that disables the
    // double-click.
    dlg.setMaxBtnVisible(false);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.titleBar()->isMaxBtnVisible());
    QSignalSpy spy(&dlg, &DialogEx::sigisMax);
    QTest::mouseDClick(dlg.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    QCOMPARE(spy.count(), 0);
    QVERIFY(!dlg.isMaxWindow());
}

void TestDialogEx::pressInButtonZoneNeitherDragsNorToggles()
{
    DialogEx dlg;
    dlg.setGeometry(50, 50, 400, 300);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    DialogTitle *bar = dlg.titleBar();
    // Watches the bar's own request signal, so the test shows where the double-click is stopped.
    QSignalSpy spy(bar, &DialogTitle::maxWdtSig);
    // 60 pixels from the right end lies in the zone kept for the buttons. The last check uses 71
    // pixels, which lies outside it.
    const int x = bar->width() - 60;
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QCOMPARE(spy.count(), 0);
    const QPoint before = dlg.pos();
    // A full press, move and release. The press falls in the button zone, so no drag begins and
    // the later move has no effect.
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(x, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, QPoint(x - 30, 30), Qt::NoButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(x - 30, 30), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dlg.pos(), before);
    // Just outside the zone the double-click toggles.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 71, 10));
    QCOMPARE(spy.count(), 1);
}

void TestDialogEx::dragByTitleMovesWindowUnlessMaximised()
{
    DialogEx dlg;
    dlg.setGeometry(50, 50, 400, 300);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    DialogTitle *bar = dlg.titleBar();
    const QPoint before = dlg.pos();
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
    // The global point is the press point plus (25, 7), and the window has to move by exactly that
    // amount.
    QMouseEvent move(QEvent::MouseMove, QPoint(45, 17), bar->mapToGlobal(QPoint(20, 10)) + QPoint(25, 7), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(45, 17), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dlg.pos(), before + QPoint(25, 7));

    // Only the bar's flag is set and the dialog keeps its normal size, so it is this flag that
    // blocks the drag.
    bar->m_bMax = true;
    const QPoint still = dlg.pos();
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
    QMouseEvent move2(QEvent::MouseMove, QPoint(45, 17), bar->mapToGlobal(QPoint(20, 10)) + QPoint(25, 7), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move2);
    QCOMPARE(dlg.pos(), still);
}

void TestDialogEx::closeButtonRejectsThenSignals()
{
    DialogEx dlg;
    QStringList order;
    connect(&dlg, &QDialog::rejected, [&order] { order << QStringLiteral("rejected"); });
    connect(&dlg, &DialogEx::sigCloseWindow, [&order] { order << QStringLiteral("close"); });
    // exec() blocks, so the click is queued beforehand and runs as soon as the dialog's event loop
    // starts.
    QTimer::singleShot(0, dlg.titleBar()->closeButton(), &QPushButton::click);
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    // The order matters to receivers: the dialog has already been rejected when sigCloseWindow
    // arrives.
    QCOMPARE(order, QStringList({QStringLiteral("rejected"), QStringLiteral("close")}));
}

// Points are local to a dialog of 400 by 300, whose last pixel is (399, 299). The rows sample a
// band on both sides of each border: x = 4 still counts as left and 5 does not, y = 301 still
// counts as bottom and 302 does not. Opposite corners share a diagonal cursor.
void TestDialogEx::edgeRegionsClassifyCorners_data()
{
    QTest::addColumn<QPoint>("local");
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("cursor");
    QTest::newRow("top-left") << QPoint(0, 0) << int(DialogEx::RegionTopLeft) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom-right") << QPoint(399, 299) << int(DialogEx::RegionBottomRight) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom-left") << QPoint(-2, 301) << int(DialogEx::RegionBottomLeft) << int(Qt::SizeBDiagCursor);
    QTest::newRow("top-right") << QPoint(395, 4) << int(DialogEx::RegionTopRight) << int(Qt::SizeBDiagCursor);
    QTest::newRow("left") << QPoint(4, 150) << int(DialogEx::RegionLeft) << int(Qt::SizeHorCursor);
    QTest::newRow("right") << QPoint(401, 150) << int(DialogEx::RegionRight) << int(Qt::SizeHorCursor);
    QTest::newRow("top") << QPoint(200, -2) << int(DialogEx::RegionTop) << int(Qt::SizeVerCursor);
    QTest::newRow("bottom") << QPoint(200, 295) << int(DialogEx::RegionBottom) << int(Qt::SizeVerCursor);
    QTest::newRow("inside") << QPoint(5, 150) << int(DialogEx::RegionNone) << int(Qt::ArrowCursor);
    QTest::newRow("outside") << QPoint(200, 302) << int(DialogEx::RegionNone) << int(Qt::ArrowCursor);
}

void TestDialogEx::edgeRegionsClassifyCorners()
{
    QFETCH(QPoint, local);
    QFETCH(int, region);
    QFETCH(int, cursor);
    DialogEx dlg;
    dlg.setGeometry(100, 100, 400, 300);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The classification takes a screen position. Mapping from the dialog keeps the rows valid
    // wherever the window was placed.
    dlg.updateEdgeRegion(dlg.mapToGlobal(local));
    QCOMPARE(dlg.edgeRegion(), region);
    QCOMPARE(int(dlg.cursor().shape()), cursor);
}

void TestDialogEx::leftEdgeStopsAtMinimumWidth()
{
    DialogEx dlg;
    dlg.setMinimumSize(200, 150);
    // Only 10 pixels above the minimum width of 200, so a short drag is enough to reach the limit.
    dlg.setGeometry(100, 100, 210, 300);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Hover finds the left band, then a left drag resizes by it.
    sendMouse(&dlg, QEvent::MouseMove, QPoint(1, 150), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dlg.edgeRegion(), int(DialogEx::RegionLeft));
    sendMouse(&dlg, QEvent::MouseButtonPress, QPoint(1, 150), Qt::LeftButton, Qt::LeftButton);
    // The right edge on screen before the drag. Resizing by the left edge must move the left side
    // and leave this one in place.
    const int right = dlg.mapToGlobal(QPoint(dlg.width() - 1, 0)).x();
    sendMouse(&dlg, QEvent::MouseMove, QPoint(6, 150), Qt::NoButton, Qt::LeftButton);
    // The pointer went from x = 1 to x = 6, so the width shrinks by 5, from 210 to 205.
    QTRY_COMPARE(dlg.width(), 205);
    QCOMPARE(dlg.mapToGlobal(QPoint(dlg.width() - 1, 0)).x(), right);
    // The next step would reach the minimum width: the left edge stays, the width too.
    const QPoint left = dlg.pos();
    // The left edge now lies 5 pixels further right, so local x = 7 is 6 pixels past the previous
    // pointer position. Following it would give 205 - 6 = 199, below the minimum of 200.
    sendMouse(&dlg, QEvent::MouseMove, QPoint(7, 150), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(dlg.width(), 205);
    QCOMPARE(dlg.pos(), left);
    sendMouse(&dlg, QEvent::MouseButtonRelease, QPoint(7, 150), Qt::LeftButton, Qt::NoButton);
}

void TestDialogEx::render()
{
    DialogEx dlg;
    dlg.setWindowTitle(QStringLiteral("Search Settings"));
    dlg.resize(420, 240);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.grab().save(QStringLiteral("/tmp/vx_dialogex.png")));
}

void TestDialogEx::surfaceIsReadyBeforeTheFirstDrawing()
{
    // The show makes the surface at the dialog's size at once, before the display's answer brings the
    // first drawing; that drawing still fills it whole with what the dialog shows.
    DialogEx dlg;
    dlg.resize(320, 240);
    auto *swatch = new QFrame(&dlg);
    swatch->setGeometry(20, 150, 100, 40);
    // A child widget paints no background of its own by default. With this set it is filled with
    // the window colour, which the palette below derives from the given red.
    swatch->setAutoFillBackground(true);
    swatch->setPalette(QPalette(QColor(200, 30, 30)));
    dlg.show();
    // Checked straight after show(), before any events are processed, which is the point of this
    // test.
    QVERIFY(dlg.backingStore());
    QCOMPARE(dlg.backingStore()->size(), QSize(320, 240));
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The cast works only where the platform draws widgets into a QImage; elsewhere it gives null
    // and the next check fails.
    auto *surface = dynamic_cast<QImage *>(dlg.backingStore()->paintDevice());
    QVERIFY(surface);
    // (30, 160) lies inside the swatch, which covers x 20 to 119 and y 150 to 189. The surface is
    // read in device pixels, so these coordinates fit a scale factor of 1.
    QTRY_COMPARE(QColor(surface->pixel(30, 160)), QColor(200, 30, 30));
    // A point outside the swatch and below the title bar, where the dialog's own background must
    // have been drawn.
    QCOMPARE(QColor(surface->pixel(300, 100)), QColor(Qt::white));
}

QTEST_MAIN(TestDialogEx)
#include "tst_dialogex.moc"
