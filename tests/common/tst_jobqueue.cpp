#include "common/common_jobQueue.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <new>
#include <thread>

namespace {

// What the jobs of one test did: which ran (in order), which were reported as not run, how many ran
// at once at most, and what each job was told when it ended.
struct Ledger
{
    QMutex mutex;
    QList<int> ran;
    QList<int> notRun;
    QList<bool> endedIdle;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};

    int ranCount()
    {
        QMutexLocker lock(&mutex);
        return ran.size();
    }
    int endedCount()
    {
        QMutexLocker lock(&mutex);
        return endedIdle.size();
    }
    int reported()
    {
        QMutexLocker lock(&mutex);
        return ran.size() + notRun.size();
    }
};

// A job that counts itself running, waits at the gate (when one is given), and records its number.
CBoundedJobQueue::Job job(Ledger &ledger, int number, int bound, QSemaphore *gate = nullptr)
{
    CBoundedJobQueue::Job job;
    job.nBound = bound;
    job.run = [&ledger, number, gate] {
        const int now = ++ledger.running;
        int seen = ledger.maxRunning.load();
        while (now > seen && !ledger.maxRunning.compare_exchange_weak(seen, now)) {
        }
        if (gate)
            gate->acquire();
        --ledger.running;
        QMutexLocker lock(&ledger.mutex);
        ledger.ran.append(number);
    };
    job.notRun = [&ledger, number] {
        QMutexLocker lock(&ledger.mutex);
        ledger.notRun.append(number);
    };
    job.ended = [&ledger](bool bIdle) {
        QMutexLocker lock(&ledger.mutex);
        ledger.endedIdle.append(bIdle);
    };
    return job;
}

QList<int> sorted(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QList<int> range(int from, int to)
{
    QList<int> numbers;
    for (int i = from; i < to; ++i)
        numbers.append(i);
    return numbers;
}

} // namespace

class TestJobQueue : public QObject
{
    Q_OBJECT
private slots:
    void boundHoldsUnderManyJobs_data();
    void boundHoldsUnderManyJobs();
    void waitingJobsStartFirstInFirstOut();
    void endedTellsWhetherJobsWaited();
    void jobRunningOutOfMemoryIsReportedOnceAndFreesItsPlace();
    void closeReportsEveryWaitingJobOnce();
    void jobOfSmallerBoundWaitsForRoom();
    void unboundedWorkStopsWithTheQueue();
};

void TestJobQueue::boundHoldsUnderManyJobs_data()
{
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("jobs");
    QTest::newRow("one at a time") << 1 << 12;
    QTest::newRow("forty of two hundred") << 40 << 200;
    QTest::newRow("fewer jobs than the bound") << 40 << 7;
}

void TestJobQueue::boundHoldsUnderManyJobs()
{
    QFETCH(int, bound);
    QFETCH(int, jobs);
    Ledger ledger;
    QSemaphore gate;
    CBoundedJobQueue queue(64);
    for (int i = 0; i < jobs; ++i)
        queue.submit(job(ledger, i, bound, &gate));
    const int first = qMin(bound, jobs);
    QTRY_COMPARE(ledger.running.load(), first);
    QCOMPARE(queue.runningCount(), first);
    QCOMPARE(queue.waitingCount(), jobs - first);
    gate.release(jobs);
    QTRY_COMPARE(ledger.ranCount(), jobs);
    QTRY_COMPARE(queue.runningCount(), 0);
    QCOMPARE(ledger.maxRunning.load(), first);
    QMutexLocker lock(&ledger.mutex);
    QCOMPARE(sorted(ledger.ran), range(0, jobs));
    QVERIFY(ledger.notRun.isEmpty());
}

void TestJobQueue::waitingJobsStartFirstInFirstOut()
{
    Ledger ledger;
    QSemaphore gate;
    CBoundedJobQueue queue(8);
    for (int i = 0; i < 20; ++i)
        queue.submit(job(ledger, i, 1, &gate));
    QTRY_COMPARE(ledger.running.load(), 1);
    gate.release(20);
    QTRY_COMPARE(ledger.ranCount(), 20);
    QMutexLocker lock(&ledger.mutex);
    QCOMPARE(ledger.ran, range(0, 20));
}

void TestJobQueue::endedTellsWhetherJobsWaited()
{
    Ledger ledger;
    QSemaphore gate;
    CBoundedJobQueue queue(8);
    for (int i = 0; i < 3; ++i)
        queue.submit(job(ledger, i, 1, &gate));
    // One job at a time, so that each has told its end before the next one ends.
    for (int i = 1; i <= 3; ++i) {
        gate.release();
        QTRY_COMPARE(ledger.endedCount(), i);
    }
    QMutexLocker lock(&ledger.mutex);
    // Two jobs waited behind the first, one behind the second, none behind the last.
    QCOMPARE(ledger.endedIdle, (QList<bool>{false, false, true}));
}

void TestJobQueue::jobRunningOutOfMemoryIsReportedOnceAndFreesItsPlace()
{
    Ledger ledger;
    CBoundedJobQueue queue(8);
    CBoundedJobQueue::Job failing = job(ledger, 0, 1);
    failing.run = [] { throw std::bad_alloc(); };
    queue.submit(failing);
    queue.submit(job(ledger, 1, 1));
    QTRY_COMPARE(ledger.reported(), 2);
    // The failed job still ended and gave its place to the next.
    QTRY_COMPARE(ledger.endedCount(), 2);
    QMutexLocker lock(&ledger.mutex);
    QCOMPARE(ledger.notRun, QList<int>{0});
    QCOMPARE(ledger.ran, QList<int>{1});
}

void TestJobQueue::closeReportsEveryWaitingJobOnce()
{
    Ledger ledger;
    QSemaphore gate;
    CBoundedJobQueue queue(8);
    for (int i = 0; i < 10; ++i)
        queue.submit(job(ledger, i, 2, &gate));
    QTRY_COMPARE(ledger.running.load(), 2);
    std::thread closer([&queue] { queue.close(); });
    // The waiting jobs leave the queue at once; the running ones end when the gate opens.
    QTRY_COMPARE(queue.waitingCount(), 0);
    gate.release(10);
    closer.join();
    queue.submit(job(ledger, 10, 2));
    queue.close();
    QMutexLocker lock(&ledger.mutex);
    QCOMPARE(sorted(ledger.ran), (QList<int>{0, 1}));
    QCOMPARE(ledger.notRun, range(2, 11));
    QCOMPARE(queue.runningCount(), 0);
    QVERIFY(!queue.runUnbounded([] {}));
}

void TestJobQueue::jobOfSmallerBoundWaitsForRoom()
{
    Ledger ledger;
    QSemaphore gate;
    QSemaphore lone;
    CBoundedJobQueue queue(8);
    queue.submit(job(ledger, 0, 40, &gate));
    queue.submit(job(ledger, 1, 40, &gate));
    // Runs only while nothing else runs; a later job of a wider bound does not wait behind it.
    queue.submit(job(ledger, 2, 1, &lone));
    queue.submit(job(ledger, 3, 40, &gate));
    QTRY_COMPARE(ledger.running.load(), 3);
    QVERIFY(queue.hasWaiting(0));
    QCOMPARE(queue.waitingCount(), 1);
    gate.release(3);
    QTRY_COMPARE(ledger.running.load(), 1);
    QCOMPARE(ledger.maxRunning.load(), 3);
    lone.release();
    QTRY_COMPARE(ledger.ranCount(), 4);
    QMutexLocker lock(&ledger.mutex);
    QCOMPARE(ledger.ran.last(), 2);
}

void TestJobQueue::unboundedWorkStopsWithTheQueue()
{
    std::atomic<int> ran{0};
    QSemaphore gate;
    CBoundedJobQueue queue(4);
    QVERIFY(queue.runUnbounded([&] {
        gate.acquire();
        ++ran;
    }));
    // Outside the bound: a job of bound 1 still starts beside it.
    Ledger ledger;
    queue.submit(job(ledger, 0, 1));
    QTRY_COMPARE(ledger.ranCount(), 1);
    gate.release();
    queue.close();
    QCOMPARE(ran.load(), 1);
}

QTEST_GUILESS_MAIN(TestJobQueue)
#include "tst_jobqueue.moc"
