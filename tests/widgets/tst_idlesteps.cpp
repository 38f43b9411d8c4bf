// Steps made ahead run only when the window's loop is quiet: never right after other work held the loop,
// and they stop once the work says nothing is left.

#include "widgets/idlesteps.h"

#include <QtTest>

#include <QElapsedTimer>

namespace {

constexpr int kWaitMs = 5000;

// Runs the window's loop for ms, or until quit: a real loop, which QTest::qWait is not (it sleeps between
// its turns, and a sleeping loop is a busy one to the steps).
void runLoop(QEventLoop &loop, int ms)
{
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Holds the loop as a long piece of other work would.
void holdLoop(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
    }
}

} // namespace

class TestIdleSteps : public QObject
{
    Q_OBJECT
private slots:
    void runsEveryStepAndStopsWhenNoneIsLeft();
    void waitsOutATickThatOtherWorkDelayed();
    void waitsWhileOtherWorkComesATurnAtATime();
    void stepsComeThroughWorkThatNeverEnds();
    void startWaitsTheDelayAndStopHolds();
};

void TestIdleSteps::runsEveryStepAndStopsWhenNoneIsLeft()
{
    QObject owner;
    QEventLoop loop;
    int left = 4;
    int calls = 0;
    CIdleSteps steps(
        [&] {
            ++calls;
            if (--left > 0)
                return true;
            loop.quit();
            return false;
        },
        &owner);
    steps.start();
    runLoop(loop, kWaitMs);
    QCOMPARE(calls, 4);
    QVERIFY(!steps.isActive());
    QEventLoop after;
    runLoop(after, 5 * CIdleSteps::kIntervalMs);
    QCOMPARE(calls, 4);
}

void TestIdleSteps::waitsOutATickThatOtherWorkDelayed()
{
    // The first tick falls due while other work holds the loop: the step comes a full interval after
    // that work, not in the turn right behind it.
    QObject owner;
    QEventLoop loop;
    QElapsedTimer sinceHeld;
    qint64 firstStepAfterMs = -1;
    CIdleSteps steps(
        [&] {
            firstStepAfterMs = sinceHeld.elapsed();
            loop.quit();
            return false;
        },
        &owner);
    steps.start(20);
    QTimer::singleShot(5, &owner, [&] {
        holdLoop(60);
        sinceHeld.start();
    });
    runLoop(loop, kWaitMs);
    QVERIFY(sinceHeld.isValid());
    QVERIFY(firstStepAfterMs >= 0);
    QVERIFY2(firstStepAfterMs >= CIdleSteps::kIntervalMs - 1, qPrintable(QString::number(firstStepAfterMs)));
}

void TestIdleSteps::waitsWhileOtherWorkComesATurnAtATime()
{
    // Other work a few milliseconds a turn, a turn every millisecond, as a window built in pieces, for
    // less than the steps' patience: no step runs until that work is over.
    QObject owner;
    QEventLoop loop;
    QElapsedTimer clock;
    int piecesLeft = 15;
    qint64 piecesEndedAtMs = -1;
    qint64 stepAtMs = -1;
    QTimer pieces;
    pieces.setInterval(1);
    QObject::connect(&pieces, &QTimer::timeout, &owner, [&] {
        holdLoop(3);
        if (--piecesLeft == 0) {
            pieces.stop();
            piecesEndedAtMs = clock.elapsed();
        }
    });
    CIdleSteps steps(
        [&] {
            stepAtMs = clock.elapsed();
            loop.quit();
            return false;
        },
        &owner);
    clock.start();
    pieces.start();
    steps.start();
    runLoop(loop, kWaitMs);
    QVERIFY(piecesEndedAtMs >= 0);
    QVERIFY2(stepAtMs >= piecesEndedAtMs, qPrintable(QStringLiteral("%1 %2").arg(stepAtMs).arg(piecesEndedAtMs)));
}

void TestIdleSteps::stepsComeThroughWorkThatNeverEnds()
{
    // A loop never quiet (a live view drawing all the while) still gets the work done, a step after each
    // run of busy ticks.
    QObject owner;
    QEventLoop loop;
    QTimer pieces;
    pieces.setInterval(1);
    QObject::connect(&pieces, &QTimer::timeout, &owner, [] { holdLoop(3); });
    int left = 2;
    CIdleSteps steps(
        [&] {
            if (--left > 0)
                return true;
            loop.quit();
            return false;
        },
        &owner);
    pieces.start();
    steps.start();
    runLoop(loop, kWaitMs);
    QCOMPARE(left, 0);
}

void TestIdleSteps::startWaitsTheDelayAndStopHolds()
{
    QObject owner;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 stepAtMs = -1;
    int calls = 0;
    CIdleSteps steps(
        [&] {
            if (++calls == 1) {
                stepAtMs = clock.elapsed();
                loop.quit();
            }
            return true;
        },
        &owner);
    clock.start();
    steps.start(100);
    runLoop(loop, kWaitMs);
    QVERIFY2(stepAtMs >= 99, qPrintable(QString::number(stepAtMs)));
    steps.stop();
    const int stoppedAt = calls;
    QEventLoop after;
    runLoop(after, 5 * CIdleSteps::kIntervalMs);
    QCOMPARE(calls, stoppedAt);
    QVERIFY(!steps.isActive());
}

QTEST_MAIN(TestIdleSteps)
#include "tst_idlesteps.moc"
