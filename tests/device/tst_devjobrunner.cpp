// The device job runner: a result reaches its receiver on the receiver's thread, one of a receiver
// destroyed or of a cancelled job goes to the drop handler instead (so what the job opened is still
// closed), the bound on jobs running at once, and the count of jobs not yet over.

#include "device/dev_jobRunner.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

class TestDevJobRunner : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void resultReachesTheReceiverOnItsThread();
    void droppedResultGoesToTheDropHandler_data();
    void droppedResultGoesToTheDropHandler();
    void atMostFortyJobsRunAtOnce();
    void detachedJobsCountUntilTheyHaveRun();
};

void TestDevJobRunner::cleanup()
{
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 20000);
}

void TestDevJobRunner::resultReachesTheReceiverOnItsThread()
{
    QObject receiver;
    QThread *jobThread = nullptr;
    QThread *resultThread = nullptr;
    int result = 0;
    const CDevJob job = CDevJobRunner::run(
        &receiver,
        [&jobThread] {
            jobThread = QThread::currentThread();
            return 42;
        },
        [&](int value) {
            resultThread = QThread::currentThread();
            result = value;
        });
    QVERIFY(job.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(result, 42, 10000);
    QVERIFY(!job.isRunning());
    QVERIFY(jobThread && jobThread != QThread::currentThread());
    QCOMPARE(resultThread, QThread::currentThread());
}

void TestDevJobRunner::droppedResultGoesToTheDropHandler_data()
{
    QTest::addColumn<bool>("destroyReceiver");
    QTest::newRow("receiver destroyed") << true;
    QTest::newRow("job cancelled") << false;
}

void TestDevJobRunner::droppedResultGoesToTheDropHandler()
{
    QFETCH(bool, destroyReceiver);
    auto receiver = std::make_unique<QObject>();
    QSemaphore release;
    int delivered = 0;
    int dropped = 0;
    CDevJob job = CDevJobRunner::run(
        receiver.get(),
        [&release] {
            release.acquire();
            return 7;
        },
        [&delivered](int) { ++delivered; }, [&dropped](int value) { dropped = value; });
    // The job is still running when its receiver goes or is told to forget it.
    if (destroyReceiver)
        receiver.reset();
    else
        job.cancel();
    release.release();
    QTRY_COMPARE_WITH_TIMEOUT(dropped, 7, 10000);
    QCOMPARE(delivered, 0);
}

void TestDevJobRunner::atMostFortyJobsRunAtOnce()
{
    QObject receiver;
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    QSemaphore entered;
    QSemaphore release;
    int done = 0;
    const int jobs = CDevJobRunner::kMaxJobs + 10;
    for (int i = 0; i < jobs; ++i) {
        CDevJobRunner::run(
            &receiver,
            [&] {
                const int now = ++running;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                entered.release();
                release.acquire();
                --running;
            },
            [&done] { ++done; });
    }
    // The first forty start and hold their threads; the other ten wait in the queue.
    QVERIFY(entered.tryAcquire(CDevJobRunner::kMaxJobs, 20000));
    QCOMPARE(running.load(), CDevJobRunner::kMaxJobs);
    release.release(jobs);
    QTRY_COMPARE_WITH_TIMEOUT(done, jobs, 20000);
    QCOMPARE(most.load(), CDevJobRunner::kMaxJobs);
}

void TestDevJobRunner::detachedJobsCountUntilTheyHaveRun()
{
    QSemaphore release;
    std::atomic<bool> ran{false};
    const int before = CDevJobRunner::pendingJobs();
    CDevJobRunner::runDetached([&] {
        release.acquire();
        ran = true;
    });
    QCOMPARE(CDevJobRunner::pendingJobs(), before + 1);
    release.release();
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), before, 10000);
    QVERIFY(ran.load());
}

QTEST_MAIN(TestDevJobRunner)
#include "tst_devjobrunner.moc"
