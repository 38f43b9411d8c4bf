/*
 * Tests the tip, one shared frameless window that shows short messages on top of the program.
 * showTip shows a message and starts the hide timer, whose slotTimeout hides the window and
 * restores its height; showResult shows one without the timer and holds it until the user's next
 * action. Since instance() hands out the same object each time, size, timer and anchor carry over
 * from test to test. Hence init() resets the tip before each test, and a test that changes the
 * anchor or the timer's interval sets it back at its end.
 */
#include "support/testwaits.h"
#include "widgets/tipinfo.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QtTest>

class TestTipInfo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void singleInstanceWithFormNames();
    void kindsPickStateAndIcon_data();
    void kindsPickStateAndIcon();
    void placedOverAnchor();
    void shortTextKeepsBaseSize();
    void longTextGrowsByLines();
    void timeoutHidesAndRestoresHeight();
    void secondTipRestartsTimer();
    void resultWaitsForTheNextAction();
    void render();
};

void TestTipInfo::init()
{
    TipInfo *tip = TipInfo::instance();
    // Hides the tip and stops its timer, so nothing left running by the previous test can fire in
    // the next one. It restores the height, but the width needs the resize that follows.
    tip->slotTimeout();
    tip->resize(300, 50);
}

void TestTipInfo::singleInstanceWithFormNames()
{
    TipInfo *tip = TipInfo::instance();
    QCOMPARE(TipInfo::instance(), tip);
    // Without a parent the tip does not go away with some window, so the pointer from instance()
    // stays good between tests.
    QVERIFY(!tip->parentWidget());
    QCOMPARE(tip->objectName(), QStringLiteral("TipInfo"));
    QCOMPARE(tip->frame()->objectName(), QStringLiteral("TipInfoFrame"));
    QCOMPARE(tip->messageLabel()->objectName(), QStringLiteral("TipInfoLabel"));
    QVERIFY(tip->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(tip->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(tip->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(tip->hideTimer()->interval(), 3000);
    // A repeating timer would fire again every 3 seconds, so slotTimeout has to stop it.
    QVERIFY(!tip->hideTimer()->isSingleShot());
}

void TestTipInfo::kindsPickStateAndIcon_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("icon");
    QTest::newRow("success") << 0 << "success"
                             << ":/images/tip_succeed.png";
    QTest::newRow("info") << 1 << "tip"
                          << ":/images/tip_info.png";
    QTest::newRow("error") << 2 << "error"
                           << ":/images/tip_error.png";
    // 3 has no look of its own and falls back to that of 1, as the unknown 9 does.
    QTest::newRow("three is info") << 3 << "tip"
                                   << ":/images/tip_info.png";
    QTest::newRow("warning") << 4 << "warning"
                             << ":/images/tip_warning.png";
    QTest::newRow("unknown") << 9 << "tip"
                             << ":/images/tip_info.png";
}

void TestTipInfo::kindsPickStateAndIcon()
{
    QFETCH(int, type);
    QFETCH(QString, state);
    QFETCH(QString, icon);
    TipInfo *tip = TipInfo::instance();
    tip->showTip(type, QStringLiteral("Exported!"));
    QVERIFY(tip->isVisible());
    // Frame and label carry the state separately, so both have to be set for each tip.
    QCOMPARE(tip->frame()->property("state").toString(), state);
    QCOMPARE(tip->messageLabel()->property("state").toString(), state);
    // QPixmap offers no comparison by content, so both sides are turned into images.
    QCOMPARE(tip->imageLabel()->pixmap(Qt::ReturnByValue).toImage(), QPixmap(icon).toImage());
    QCOMPARE(tip->messageLabel()->text(), QStringLiteral("Exported!"));
}

void TestTipInfo::placedOverAnchor()
{
    QWidget anchor;
    anchor.setGeometry(100, 100, 1200, 800);
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    TipInfo *tip = TipInfo::instance();
    tip->anchorWidget = &anchor;
    // Read after exposure, when the window system has placed the window, and with its frame
    // included.
    const QRect a = anchor.frameGeometry();
    tip->showTip(0, QStringLiteral("Saved successfully."));
    // Centred across, and centred on the line a quarter of the way down; 150 and 25 are half of
    // the tip's 300 by 50. For a frame at (100, 100) of 1200 by 800 this gives x = 100 + 600 - 150
    // = 550 and y = 100 + 200 - 25 = 275.
    QCOMPARE(tip->pos(), QPoint(a.left() + a.width() / 2 - 150, a.top() + a.height() / 4 - 25));
    // The shared tip outlives this local window, so the anchor is dropped before the window goes.
    tip->anchorWidget = nullptr;
}

void TestTipInfo::shortTextKeepsBaseSize()
{
    TipInfo *tip = TipInfo::instance();
    tip->showTip(0, QStringLiteral("OK"));
    QCOMPARE(tip->size(), QSize(300, 50));
}

void TestTipInfo::longTextGrowsByLines()
{
    TipInfo *tip = TipInfo::instance();
    const QFontMetrics fm(tip->messageLabel()->font());
    // A text whose one-line width lies between 480 and 719 px is two whole widths long.
    QString text;
    while (fm.horizontalAdvance(text) < 500)
        text += QStringLiteral("word ");
    QVERIFY(fm.horizontalAdvance(text) < 720);
    // Integer division counts whole widths of 240 px: 500 / 240 is 2, while 720 would already give
    // 3.
    const int lines = fm.horizontalAdvance(text) / 240;
    QCOMPARE(lines, 2);
    // The label's height decides whether the tip grows, so it is fixed at 32 px here.
    tip->messageLabel()->resize(tip->messageLabel()->width(), 32);
    const int before = tip->height();
    tip->showTip(1, text);
    // One line more than the whole widths is compared with the label's 32 px. A font 16 px high
    // needs 3 * 16 = 48, so the tip grows by 40; one of 10 px needs 30 and leaves it as it was.
    if (fm.height() * (lines + 1) >= 32)
        QCOMPARE(tip->height(), before + 40);
    else
        QCOMPARE(tip->height(), before);
}

void TestTipInfo::timeoutHidesAndRestoresHeight()
{
    TipInfo *tip = TipInfo::instance();
    // 90 is the height of a tip that has grown once, 50 + 40, so the return to 50 can be seen.
    tip->resize(300, 90);
    tip->showTip(2, QStringLiteral("Import failed."));
    tip->slotTimeout();
    QVERIFY(!tip->isVisible());
    QVERIFY(!tip->hideTimer()->isActive());
    QCOMPARE(tip->height(), 50);
}

void TestTipInfo::secondTipRestartsTimer()
{
    TipInfo *tip = TipInfo::instance();
    QTimer *hide = tip->hideTimer();
    // A shorter time keeps the test quick; it stays longer than the 500 ms mark used below.
    hide->setInterval(1000);
    tip->showTip(0, QStringLiteral("first"));
    // Past half of the first tip's time, the second tip gets its whole time again and stays shown.
    QTRY_VERIFY_WITH_TIMEOUT(hide->remainingTime() < 500, kTestWaitMs);
    const int before = hide->remainingTime();
    tip->showTip(0, QStringLiteral("second"));
    QVERIFY(tip->isVisible());
    // Less than 500 ms were left before, so a larger remainder means the second tip started the
    // time anew.
    QVERIFY2(hide->remainingTime() > before,
             qPrintable(
                 QStringLiteral("%1 ms left after the second tip, %2 before").arg(hide->remainingTime()).arg(before)));
    QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), kTestWaitMs);
    // The timer belongs to the shared tip, so later tests get their 3 seconds back.
    hide->setInterval(3000);
}

void TestTipInfo::resultWaitsForTheNextAction()
{
    TipInfo *tip = TipInfo::instance();
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    tip->showResult(TipInfo::TIP_SUCCESS, QStringLiteral("Completed. 2 device(s) succeeded, 0 device(s) failed."));
    QVERIFY(tip->isVisible());
    QVERIFY(!tip->hideTimer()->isActive());
    QVERIFY(tip->isHeldUntilNextAction());
    // What the program does itself is no action of the user's.
    QKeyEvent programmed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // An event sent this way is not marked as spontaneous, while QTest marks its clicks and keys
    // as if they came from the window system. That mark is what can tell the user's action from
    // the program's.
    QCoreApplication::sendEvent(&window, &programmed);
    QVERIFY(tip->isVisible());
    QTest::mouseClick(&window, Qt::LeftButton);
    QVERIFY(!tip->isVisible());
    QVERIFY(!tip->isHeldUntilNextAction());

    // A later tip replaces the held one and fades as tips do.
    tip->showResult(TipInfo::TIP_ERROR, QStringLiteral("Completed. 0 device(s) succeeded, 2 device(s) failed."));
    tip->showTip(TipInfo::TIP_INFO, QStringLiteral("Exported!"));
    QVERIFY(!tip->isHeldUntilNextAction());
    QVERIFY(tip->hideTimer()->isActive());
    // This is a user action, but the tip is no longer held, so it stays up until its timer runs
    // out.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(tip->isVisible());
}

void TestTipInfo::render()
{
    TipInfo *tip = TipInfo::instance();
    const QList<QPair<int, QString>> tips = {{0, QStringLiteral("Client configurations saved successfully.")},
                                             {1, QStringLiteral("Already the latest version.")},
                                             {2, QStringLiteral("Unable to export.")},
                                             {4, QStringLiteral("Please select a device.")}};
    // The kind goes into the file name, so each look gets a picture of its own. Hiding the tip at
    // the end of a round makes the next wait apply to a newly shown window.
    for (const auto &t : tips) {
        tip->showTip(t.first, t.second);
        QVERIFY(QTest::qWaitForWindowExposed(tip));
        QVERIFY(tip->grab().save(QStringLiteral("/tmp/vx_tip_%1.png").arg(t.first)));
        tip->slotTimeout();
    }
}

QTEST_MAIN(TestTipInfo)
#include "tst_tipinfo.moc"
