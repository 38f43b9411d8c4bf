/*
 * Checks a waiting overlay laid over an owner widget: its progress text, stop button, dimming, key
 * handling and animation. Tests that need an owner on screen build a page and an overlay, join
 * them through a shared helper, then show the overlay and compare what the owner and the overlay
 * report. The owner page stores the keys that reach it, so a test can tell a key passed on from
 * one the overlay kept. The overlay's inner widgets are looked up by object name, so renaming them
 * breaks these tests.
 */
#include "widgets/waitingdlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// An owner page that records the keys reaching it.
class OwnerPage : public QWidget
{
public:
    QList<int> keys;

protected:
    // The base handler is not called, so the event stays accepted and goes no further up the
    // parent chain.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// The animation an overlay shows.
QMovie *movieOf(const WaitWidget &overlay)
{
    for (QLabel *label : overlay.findChildren<QLabel *>()) {
        // An overlay holds text labels too, such as the progress label; only a label with a movie
        // set counts.
        if (label->movie())
            return label->movie();
    }
    return nullptr;
}
} // namespace

class TestWaitWidget : public QObject
{
    Q_OBJECT
private slots:
    void newOverlayReadsOnePercentEvenWhenHidden();
    void progressAcceptsOnlyOneToHundred_data();
    void progressAcceptsOnlyOneToHundred();
    void ownerCannotCloseWhileOverlayShown();
    void ownerResizeIsFollowedOnlyWhileShown();
    void stopEmitsOncePerClickAndKeepsOverlay();
    void backgroundIsDimmedUnlessClear_data();
    void backgroundIsDimmedUnlessClear();
    void keysPassToOwner();
    void escapeStopsAWaitTheUserMayEnd();
    void animatesOnlyWhileShown();
    void overlaysShareOneAnimation();

private:
    void attach(OwnerPage &owner, WaitWidget &overlay);
};

// Gives the owner a known size and an opaque white background, which the position and colour
// checks rely on. The overlay is still hidden here; each test shows it when needed.
void TestWaitWidget::attach(OwnerPage &owner, WaitWidget &overlay)
{
    owner.resize(400, 300);
    owner.setAutoFillBackground(true);
    owner.setPalette(QPalette(Qt::white));
    overlay.setParentWgt(&owner);
    // Sized by hand because a hidden overlay does not follow its owner's size.
    overlay.setGeometry(0, 0, owner.width(), owner.height());
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
}

void TestWaitWidget::newOverlayReadsOnePercentEvenWhenHidden()
{
    WaitWidget overlay(false, false, false, false);
    QCOMPARE(overlay.progressText(), QString("1%"));
    QVERIFY(overlay.isHidden());
    QVERIFY(overlay.findChild<QLabel *>("btnProgressLab")->isHidden());
    QVERIFY(overlay.findChild<QPushButton *>("btnStopWaitWidget")->isHidden());
    WaitWidget withButtons(true, true, false, false);
    // isHidden() reads the widget's own hidden state, so it works although the overlay itself was
    // never shown; isVisible() would be false for both.
    QVERIFY(!withButtons.findChild<QLabel *>("btnProgressLab")->isHidden());
    QVERIFY(!withButtons.findChild<QPushButton *>("btnStopWaitWidget")->isHidden());
    QCOMPARE(withButtons.findChild<QPushButton *>("btnStopWaitWidget")->text(), QString("Stop Refreshing"));
}

// Qt Test runs the test of the same name once for each row. A value outside 1 to 100 must leave
// the earlier 37% standing.
void TestWaitWidget::progressAcceptsOnlyOneToHundred_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "37%";
    QTest::newRow("above") << 101 << "37%";
    QTest::newRow("negative") << -5 << "37%";
    QTest::newRow("hundred") << 100 << "100%";
    QTest::newRow("one") << 1 << "1%";
    QTest::newRow("middle") << 42 << "42%";
}

void TestWaitWidget::progressAcceptsOnlyOneToHundred()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    WaitWidget overlay(false, true, false, false);
    // Starting from 37 rather than the initial 1% tells a refused value apart from a reset.
    overlay.slotProgress(37);
    overlay.slotProgress(value);
    QCOMPARE(overlay.progressText(), text);
}

void TestWaitWidget::ownerCannotCloseWhileOverlayShown()
{
    // The owner is declared before the overlay, so the overlay is destroyed first and leaves the
    // owner's child list. In the reverse order the owner would delete an overlay living on the
    // stack.
    OwnerPage owner;
    WaitWidget overlay(true, true, false, false);
    attach(owner, overlay);
    overlay.show();
    // close() returns false when the close event is refused, and the owner then stays on screen.
    QVERIFY(!owner.close());
    QVERIFY(owner.isVisible());
    overlay.hide();
    QVERIFY(owner.close());
    QVERIFY(!owner.isVisible());
}

void TestWaitWidget::ownerResizeIsFollowedOnlyWhileShown()
{
    OwnerPage owner;
    WaitWidget overlay(true, true, false, false);
    attach(owner, overlay);
    overlay.show();
    auto *stop = overlay.findChild<QPushButton *>("btnStopWaitWidget");
    auto *progress = overlay.findChild<QLabel *>("btnProgressLab");
    // The offsets count from the centre of the 400 x 300 owner, (200, 150), which puts the button
    // at (140, 190).
    QCOMPARE(stop->pos(), QPoint(200 - 60, 150 + 40));

    // Odd sizes pin the rounding: 601 / 2 gives 300 and 401 / 2 gives 200, so the button lands at
    // (240, 240) and the label at (268, 170).
    owner.resize(601, 401);
    QTRY_COMPARE(overlay.geometry(), QRect(0, 0, 601, 401));
    QCOMPARE(stop->pos(), QPoint(300 - 60, 200 + 40));
    QCOMPARE(progress->pos(), QPoint(300 - 32, 200 - 30));

    overlay.hide();
    owner.resize(500, 500);
    QTRY_COMPARE(owner.size(), QSize(500, 500));
    // Lets pending events run, so that an overlay still following its owner would have moved
    // before the check.
    QCoreApplication::processEvents();
    QCOMPARE(overlay.geometry(), QRect(0, 0, 601, 401));
}

void TestWaitWidget::stopEmitsOncePerClickAndKeepsOverlay()
{
    OwnerPage owner;
    WaitWidget overlay(true, false, false, false);
    attach(owner, overlay);
    overlay.show();
    QSignalSpy stopped(&overlay, &WaitWidget::sigStop);
    auto *stop = overlay.findChild<QPushButton *>("btnStopWaitWidget");
    QTest::mouseClick(stop, Qt::LeftButton);
    QTest::mouseClick(stop, Qt::LeftButton);
    // The second click counts only if the first left the button shown and enabled; hiding the
    // overlay is left to the receiver of the signal.
    QCOMPARE(stopped.count(), 2);
    QVERIFY(overlay.isVisible());
    QVERIFY(stop->isVisible());
}

void TestWaitWidget::backgroundIsDimmedUnlessClear_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("grey");
    // White under black at alpha 120: 255 * (255 - 120) / 255 = 135.
    QTest::newRow("dimmed") << false << 135;
    QTest::newRow("clear") << true << 255;
}

void TestWaitWidget::backgroundIsDimmedUnlessClear()
{
    QFETCH(bool, clear);
    QFETCH(int, grey);
    OwnerPage owner;
    WaitWidget overlay(false, false, clear, false);
    attach(owner, overlay);
    overlay.show();
    // Grabbing the owner renders its children too, so the overlay is blended over the white page.
    const QImage image = owner.grab().toImage();
    const QColor corner = image.pixelColor(5, 5);
    // Two levels of tolerance absorb rounding in the blending.
    QVERIFY2(qAbs(corner.red() - grey) <= 2, qPrintable(corner.name()));
    QCOMPARE(corner.red(), corner.blue());
}

void TestWaitWidget::keysPassToOwner()
{
    OwnerPage owner;
    WaitWidget overlay(false, false, false, false);
    attach(owner, overlay);
    overlay.show();
    QTest::keyClick(&overlay, Qt::Key_Escape);
    QCOMPARE(owner.keys, QList<int>{Qt::Key_Escape});
    QVERIFY(overlay.isVisible());
}

void TestWaitWidget::escapeStopsAWaitTheUserMayEnd()
{
    OwnerPage owner;
    auto *edit = new QLineEdit(&owner);
    WaitWidget overlay(false, false, false, false);
    attach(owner, overlay);
    owner.activateWindow();
    // A widget gets the application's focus only in an active window, so the focus check below
    // depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), edit);
    QSignalSpy stop(&overlay, &WaitWidget::sigStop);

    overlay.showStoppable(QStringLiteral("Logging in to 127.0.1.11"), false);
    QCOMPARE(overlay.caption(), QStringLiteral("Logging in to 127.0.1.11"));
    auto *button = overlay.findChild<QPushButton *>("btnStopWaitWidget");
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Stop"));
    // The key the user presses reaches the overlay, not the edit it covers.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(stop.count(), 1);
    QVERIFY(edit->text().isEmpty());
    // Escape is used up by the stop: neither the edit nor the owner sees it.
    QVERIFY(owner.keys.isEmpty());
    // Other keys still go on to the owner.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QCOMPARE(owner.keys, QList<int>{Qt::Key_A});
    QCOMPARE(stop.count(), 1);

    // Shown again for a wait without Stop, Escape only passes on, and the button names a refresh again.
    overlay.hide();
    // An empty stop text brings back the default wording, checked at the end of the test.
    overlay.setCaption(QString());
    overlay.setStopText(QString());
    overlay.setStopBtnVisible(false);
    overlay.show();
    QTest::keyClick(&overlay, Qt::Key_Escape);
    QCOMPARE(stop.count(), 1);
    QCOMPARE(button->text(), QStringLiteral("Stop Refreshing"));
}

void TestWaitWidget::animatesOnlyWhileShown()
{
    OwnerPage owner;
    WaitWidget overlay(false, false, false, false);
    attach(owner, overlay);
    QMovie *movie = movieOf(overlay);
    QVERIFY(movie && movie->isValid());
    // Hidden, it shows the first frame and decodes no other.
    QCOMPARE(movie->state(), QMovie::NotRunning);
    // The first frame is already loaded although the movie has not started.
    QVERIFY(!movie->currentPixmap().isNull());
    overlay.show();
    QCOMPARE(movie->state(), QMovie::Running);
    // Hidden with its owner, and shown again with it.
    owner.hide();
    QCOMPARE(movie->state(), QMovie::NotRunning);
    owner.show();
    QCOMPARE(movie->state(), QMovie::Running);
    overlay.hide();
    QCOMPARE(movie->state(), QMovie::NotRunning);
}

void TestWaitWidget::overlaysShareOneAnimation()
{
    OwnerPage ownerA;
    OwnerPage ownerB;
    WaitWidget first(false, false, false, false);
    // Made on the heap so the test can delete it while it is showing.
    auto *second = new WaitWidget(false, false, false, true);
    attach(ownerA, first);
    attach(ownerB, *second);
    QMovie *movie = movieOf(first);
    QVERIFY(movie);
    QCOMPARE(movieOf(*second), movie);
    // It runs while any overlay shows, and stops with the last one hidden or deleted.
    first.show();
    second->show();
    first.hide();
    QCOMPARE(movie->state(), QMovie::Running);
    // Only the owner is hidden here, yet its overlay must stop counting as shown.
    ownerB.hide();
    QCOMPARE(movie->state(), QMovie::NotRunning);
    ownerB.show();
    QCOMPARE(movie->state(), QMovie::Running);
    // Deleted without a hide() call first; the overlay must still give up its share in the running
    // animation.
    delete second;
    QCOMPARE(movie->state(), QMovie::NotRunning);
    // The shared movie must outlive the deleted overlay and start again for the one left.
    first.show();
    QCOMPARE(movie->state(), QMovie::Running);
}

// Supplies main() with a QApplication, which widgets need.
QTEST_MAIN(TestWaitWidget)
#include "tst_waitwidget.moc"
