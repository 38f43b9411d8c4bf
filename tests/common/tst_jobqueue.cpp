#include "common/common_jobQueue.h"

#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <new>
#include <thread>

namespace {

// Permits a test hands its gate when it leaves, so that a failed check never leaves jobs waiting at
// the gate while the queue closes.
constexpr int kOpenGate = 1000;

// What the jobs of one test did: which ran (in order), which were reported as not run, how many ran
// at once at most, and what each job was told when it ended.
struct Ledger
{
    QMutex mutex;
    QList<int> ran;
    QList<int> notRun;
    QList<bool> endedIdle;
    std::atomic<int> idle{0};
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
    job.value = number;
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
    job.idle = [&ledger] { ++ledger.idle; };
    return job;
}

CBoundedJobQueue::Job keyedJob(Ledger &ledger, int number, const QString &key, int tag, QSemaphore *gate, int bound = 1)
{
    CBoundedJobQueue::Job keyed = job(ledger, number, bound, gate);
    keyed.strKey = key;
    keyed.nTag = tag;
    return keyed;
}

QList<int> numbersOf(const QList<CBoundedJobQueue::Job> &jobs)
{
    QList<int> numbers;
    for (const CBoundedJobQueue::Job &taken : jobs)
        numbers.append(taken.value.toInt());
    return numbers;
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
    void waitingJobsStandInKeyOrder_data();
    void waitingJobsStandInKeyOrder();
    void changedBoundHoldsForWaitingJobs_data();
    void changedBoundHoldsForWaitingJobs();
    void takenWaitingJobsLeaveInOrderUnreported_data();
    void takenWaitingJobsLeaveInOrderUnreported();
    void idleIsToldOnceWhenTheLastJobEnds();
    void aBatchHandedInWholeIsIdleOnceAfterItsLastJob();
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

void TestJobQueue::waitingJobsStandInKeyOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("order");
    // One job at a time: the first runs at once, the others wait for it.
    QTest::newRow("no keys, first in first out") << QStringList{"", "", "", ""} << QList<int>{0, 1, 2, 3};
    QTest::newRow("smallest key first, arrival order within a key")
        << QStringList{"b", "b", "a", "c", "a", "b"} << QList<int>{0, 2, 4, 1, 5, 3};
    QTest::newRow("the running job's key does not count") << QStringList{"z", "y", "x"} << QList<int>{0, 2, 1};
    QTest::newRow("an empty key goes before every other") << QStringList{"a", "b", "", "a"} << QList<int>{0, 2, 3, 1};
}

void TestJobQueue::waitingJobsStandInKeyOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, order);
    Ledger ledger;
    QSemaphore gate;
    CBoundedJobQueue queue(8);
    const auto openGate = qScopeGuard([&gate] { gate.release(kOpenGate); });
    for (int i = 0; i < keys.size(); ++i)
        queue.submit(keyedJob(ledger, i, keys.at(i), 0, &gate));
    QTRY_COMPARE(ledger.running.load(), 1);
    gate.release(keys.size());
    QTRY_COMPARE(ledger.ranCount(), keys.size());
    QMutexLocker lock(&ledger.mutex);
    QCOMPARE(ledger.ran, order);
}

void TestJobQueue::changedBoundHoldsForWaitingJobs_data()
{
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("newBound");
    QTest::addColumn<int>("runningAfterChange");
    QTest::addColumn<int>("runningAfterOneEnds");
    QTest::newRow("raised: waiting jobs start at once") << 1 << 5 << 3 << 3 << 3;
    QTest::newRow("raised above the jobs") << 1 << 4 << 10 << 4 << 3;
    QTest::newRow("lowered: running jobs go on, a freed place stays free") << 3 << 6 << 1 << 3 << 2;
}

void TestJobQueue::changedBoundHoldsForWaitingJobs()
{
    QFETCH(int, bound);
    QFETCH(int, jobs);
    QFETCH(int, newBound);
    QFETCH(int, runningAfterChange);
    QFETCH(int, runningAfterOneEnds);
    Ledger ledger;
    QSemaphore gate;
    CBoundedJobQueue queue(16);
    const auto openGate = qScopeGuard([&gate] { gate.release(kOpenGate); });
    for (int i = 0; i < jobs; ++i)
        queue.submit(keyedJob(ledger, i, QString(), 1, &gate, bound));
    // A waiting job of another kind keeps its own bound and stays behind.
    CBoundedJobQueue::Job other = job(ledger, jobs, 1, &gate);
    other.nTag = 2;
    queue.submit(other);
    QTRY_COMPARE(ledger.running.load(), bound);
    queue.setBound(1, newBound);
    QTRY_COMPARE(ledger.running.load(), runningAfterChange);
    QCOMPARE(queue.runningCount(), runningAfterChange);
    QCOMPARE(queue.waitingCount(), jobs + 1 - runningAfterChange);
    gate.release();
    QTRY_COMPARE(ledger.ranCount(), 1);
    QTRY_COMPARE(queue.runningCount(), runningAfterOneEnds);
    QCOMPARE(ledger.maxRunning.load(), qMax(bound, runningAfterChange));
    gate.release(jobs);
    QTRY_COMPARE(ledger.ranCount(), jobs + 1);
    QMutexLocker lock(&ledger.mutex);
    QCOMPARE(ledger.ran.last(), jobs);
    QVERIFY(ledger.notRun.isEmpty());
}

void TestJobQueue::takenWaitingJobsLeaveInOrderUnreported_data()
{
    QTest::addColumn<bool>("onlyAboveThree");
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<QList<int>>("ranAfter");
    // Jobs 1 to 6 of the tags 1, 2, 1, 1, 2, 1 and the keys b, a, a, b, b, a wait behind job 0.
    QTest::newRow("every waiting job of the tag") << false << QList<int>{3, 6, 1, 4} << QList<int>{0, 2, 5};
    QTest::newRow("the accepted ones only") << true << QList<int>{6, 4} << QList<int>{0, 2, 3, 1, 5};
}

void TestJobQueue::takenWaitingJobsLeaveInOrderUnreported()
{
    QFETCH(bool, onlyAboveThree);
    QFETCH(QList<int>, taken);
    QFETCH(QList<int>, ranAfter);
    const QList<int> tags{1, 2, 1, 1, 2, 1};
    const QStringList keys{"b", "a", "a", "b", "b", "a"};
    Ledger ledger;
    QSemaphore gate;
    CBoundedJobQueue queue(8);
    const auto openGate = qScopeGuard([&gate] { gate.release(kOpenGate); });
    queue.submit(keyedJob(ledger, 0, QString(), 1, &gate));
    for (int i = 0; i < tags.size(); ++i)
        queue.submit(keyedJob(ledger, i + 1, keys.at(i), tags.at(i), &gate));
    QTRY_COMPARE(ledger.running.load(), 1);
    std::function<bool(const CBoundedJobQueue::Job &)> accept;
    if (onlyAboveThree)
        accept = [](const CBoundedJobQueue::Job &waiting) { return waiting.value.toInt() > 3; };
    QCOMPARE(numbersOf(queue.takeWaiting(1, accept)), taken);
    QCOMPARE(queue.waitingCount(), tags.size() - taken.size());
    QVERIFY(queue.takeWaiting(3).isEmpty());
    gate.release(tags.size() + 1);
    QTRY_COMPARE(ledger.ranCount(), ranAfter.size());
    queue.close();
    QMutexLocker lock(&ledger.mutex);
    QCOMPARE(ledger.ran, ranAfter);
    QVERIFY(ledger.notRun.isEmpty());
}

void TestJobQueue::idleIsToldOnceWhenTheLastJobEnds()
{
    Ledger ledger;
    QSemaphore gate;
    CBoundedJobQueue queue(64);
    const auto openGate = qScopeGuard([&gate] { gate.release(kOpenGate); });
    constexpr int kJobs = 200;
    for (int i = 0; i < kJobs; ++i)
        queue.submit(job(ledger, i, 40, &gate));
    QTRY_COMPARE(ledger.running.load(), 40);
    QCOMPARE(ledger.idle.load(), 0);
    // Many jobs end at the same moment; only the one that leaves the queue empty tells it.
    gate.release(kJobs);
    QTRY_COMPARE(ledger.endedCount(), kJobs);
    QTRY_COMPARE(ledger.idle.load(), 1);
    queue.close();
    QCOMPARE(ledger.idle.load(), 1);
}

void TestJobQueue::aBatchHandedInWholeIsIdleOnceAfterItsLastJob()
{
    // One place, jobs that end at once: handed in one by one, the first could end, and the queue be told
    // idle, before the second was in. Handed in as one batch, idle comes once, after the last.
    for (int round = 0; round < 50; ++round) {
        Ledger ledger;
        CBoundedJobQueue queue(4);
        QList<CBoundedJobQueue::Job> batch;
        for (int i = 0; i < 3; ++i)
            batch.append(job(ledger, i, 1));
        queue.submitAll(batch);
        QTRY_COMPARE(ledger.ranCount(), 3);
        QTRY_COMPARE(ledger.idle.load(), 1);
        QCOMPARE(ledger.ran, range(0, 3));
    }
    // A closed queue reports every job of the batch once and runs none.
    Ledger ledger;
    CBoundedJobQueue queue(4);
    queue.close();
    queue.submitAll({job(ledger, 0, 1), job(ledger, 1, 1)});
    QCOMPARE(ledger.notRun, range(0, 2));
    QCOMPARE(ledger.ranCount(), 0);
}

QTEST_GUILESS_MAIN(TestJobQueue)
#include "tst_jobqueue.moc"
