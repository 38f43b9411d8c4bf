// Database task queue of the device list page: refusals, one run per record in queue order on one
// thread, the completion of project deletions, and the store operations the records reach.

#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "devlist/basic_sqlQueue.h"
#include "support/testenv.h"

#include <QMutex>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Devices belong to project 2 unless a test says otherwise; deleteAndSaveReachTheStore relies on
// that when it deletes from project 2. An id such as 1002 gives an address text that is no real
// address, which does not matter there because a Recorder reads only the id.
CUIDeviceBean dev(qint64 id, qint64 project = 2)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = QStringLiteral("10.0.0.%1").arg(id);
    bean.m_nPort = 80;
    bean.m_strDevName = QStringLiteral("dev%1").arg(id);
    bean.m_strUser = QStringLiteral("admin");
    bean.m_setProjectIds = {project};
    return bean;
}

// Takes the place of the store behind a queue and notes what it was asked to run. The executor
// captures this object by pointer, so the tests declare the recorder before the queue: the queue
// is then destroyed first.
struct Recorder
{
    // Guards both containers, since the executor may run on another thread. The tests read them
    // without the lock, but only after waitForDone.
    QMutex mutex;
    QList<QPair<int, qint64>> runs; // kind and first device id
    QSet<Qt::HANDLE> threads;

    CDevListSqlQueue::Executor executor()
    {
        return [this](const stSqlTask &task) {
            QMutexLocker locker(&mutex);
            // Kinds 5 to 7 may come without devices, and first() must not be called on an empty
            // list, so -1 stands for "no device".
            runs << qMakePair(task.nType, task.devices.isEmpty() ? qint64(-1) : task.devices.first().m_lDevId);
            threads.insert(QThread::currentThreadId());
            return 0;
        };
    }
};

} // namespace

class TestSqlQueue : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusesEmptyListsAndUnknownKinds_data();
    void refusesEmptyListsAndUnknownKinds();
    void quickTasksRunOnceInOrder();
    void tasksQueuedFromAnotherThreadRunOnce();
    void finishedRunCarriesStoreStatus();
    void projectDeletionReportsItsOwnProjects();
    void deleteAndSaveReachTheStore();

private:
    std::unique_ptr<CTestAppDir> m_dir;
};

void TestSqlQueue::init()
{
    // The connection of an earlier test is closed before the new database is opened, and the cache
    // is reloaded last, because the manager is a singleton that outlives each test.
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDevManager::instance()->ReloadCache();
}

void TestSqlQueue::cleanup()
{
    // The reverse of init: the database is closed before its directory goes.
    CDbManager::CloseConnection();
    m_dir.reset();
}

void TestSqlQueue::refusesEmptyListsAndUnknownKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("queued");
    // These kinds work on the devices of the task, so an empty list is refused at once and never
    // reaches the executor.
    for (int kind : {0, 1, 2, 3, 4, 8})
        QTest::newRow(qPrintable(QStringLiteral("kind %1 empty").arg(kind))) << kind << false;
    // Kinds 5 to 7 have work to do without devices: 6 and 7 carry projects, and a bare kind 7
    // clears the store in the last test.
    QTest::newRow("kind 5 without devices") << 5 << true;
    QTest::newRow("kind 6 without devices") << 6 << true;
    QTest::newRow("kind 7 without devices") << 7 << true;
    QTest::newRow("kind 9") << 9 << false;
    QTest::newRow("kind -1") << -1 << false;
}

void TestSqlQueue::refusesEmptyListsAndUnknownKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, queued);
    Recorder recorder;
    CDevListSqlQueue queue;
    queue.setExecutor(recorder.executor());
    stSqlTask task;
    task.nType = kind;
    QCOMPARE(queue.addSqlTask(task), queued);
    queue.waitForDone();
    QCOMPARE(recorder.runs.size(), queued ? 1 : 0);
}

void TestSqlQueue::quickTasksRunOnceInOrder()
{
    Recorder recorder;
    CDevListSqlQueue queue;
    queue.setExecutor(recorder.executor());
    QSignalSpy finished(&queue, &CDevListSqlQueue::sigTaskFinished);
    constexpr int kRounds = 300;
    QList<QPair<int, qint64>> expected;
    for (int round = 0; round < kRounds; ++round) {
        // A delete, an edit and an address change queued in one turn of the event loop.
        for (int kind : {2, 3, 8}) {
            stSqlTask task;
            task.nType = kind;
            // The id encodes round and kind, so each run is unique: round 12 gives 122, 123 and
            // 128. A lost, doubled or swapped task shows up in the comparison with the expected
            // list.
            task.devices = {dev(round * 10 + kind)};
            QVERIFY(queue.addSqlTask(task));
            expected << qMakePair(kind, qint64(round * 10 + kind));
        }
    }
    queue.waitForDone();
    QCOMPARE(recorder.runs, expected);
    QCOMPARE(recorder.threads.size(), 1);
    QCOMPARE(queue.pendingCount(), 0);
    // The signals may arrive only through the event loop, so the count is polled until all 900 are
    // in.
    QTRY_COMPARE(finished.count(), kRounds * 3);
}

void TestSqlQueue::tasksQueuedFromAnotherThreadRunOnce()
{
    Recorder recorder;
    CDevListSqlQueue queue;
    queue.setExecutor(recorder.executor());
    QSignalSpy finished(&queue, &CDevListSqlQueue::sigTaskFinished);
    // Ids 1000 to 1099 with kind 8 come from this thread, ids 0 to 99 with kind 1 from the test's
    // own, so each run can be traced to its producer.
    std::unique_ptr<QThread> producer(QThread::create([&queue] {
        for (int i = 0; i < 100; ++i) {
            stSqlTask task;
            task.nType = 8;
            task.devices = {dev(1000 + i)};
            queue.addSqlTask(task);
        }
    }));
    producer->start();
    for (int i = 0; i < 100; ++i) {
        stSqlTask task;
        task.nType = 1;
        task.devices = {dev(i)};
        queue.addSqlTask(task);
    }
    // The producer has to end first; otherwise waitForDone could return in a moment when the queue
    // is empty but more tasks are still to come.
    QVERIFY(producer->wait(30000));
    queue.waitForDone();
    QCOMPARE(recorder.runs.size(), 200);
    QSet<qint64> seen;
    // Both marks start one below the first id of their producer, so the first run already passes
    // the "greater than" check.
    qint64 lastOwn = -1;
    qint64 lastForeign = 999;
    for (const auto &run : qAsConst(recorder.runs)) {
        QVERIFY(!seen.contains(run.second));
        seen.insert(run.second);
        // Each producer's tasks keep their own order.
        if (run.first == 1) {
            QVERIFY(run.second > lastOwn);
            lastOwn = run.second;
        } else {
            QVERIFY(run.second > lastForeign);
            lastForeign = run.second;
        }
    }
    QTRY_COMPARE(finished.count(), 200);
}

void TestSqlQueue::finishedRunCarriesStoreStatus()
{
    CDevListSqlQueue queue;
    // Only kind 1 fails, with 1001. The signal's first argument is the kind and its second the
    // executor's return value, so the status must stay with its own task.
    queue.setExecutor([](const stSqlTask &task) { return task.nType == 1 ? 1001 : 0; });
    QSignalSpy finished(&queue, &CDevListSqlQueue::sigTaskFinished);
    for (int kind : {0, 1}) {
        stSqlTask task;
        task.nType = kind;
        task.devices = {dev(kind + 1)};
        QVERIFY(queue.addSqlTask(task));
    }
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished.at(0).at(1).toInt(), 0);
    QCOMPARE(finished.at(1).at(0).toInt(), 1);
    QCOMPARE(finished.at(1).at(1).toInt(), 1001);
}

void TestSqlQueue::projectDeletionReportsItsOwnProjects()
{
    Recorder recorder;
    CDevListSqlQueue queue;
    queue.setExecutor(recorder.executor());
    QSignalSpy finished(&queue, &CDevListSqlQueue::sigTaskFinished);
    CProjectBean first;
    first.llProId = 5;
    CProjectBean second;
    second.llProId = 6;
    stSqlTask deletion;
    deletion.nType = 6;
    deletion.projects = {first};
    // The edit between the two project tasks checks that each completion carries the projects of
    // its own task and not those queued before or after it.
    stSqlTask edit;
    edit.nType = 3;
    edit.devices = {dev(1)};
    stSqlTask clear;
    clear.nType = 7;
    clear.projects = {second};
    QVERIFY(queue.addSqlTask(deletion));
    QVERIFY(queue.addSqlTask(edit));
    QVERIFY(queue.addSqlTask(clear));
    QTRY_COMPARE(finished.count(), 3);
    QCOMPARE(finished.at(0).at(0).toInt(), 6);
    QCOMPARE(finished.at(0).at(2).value<QList<CProjectBean>>().first().llProId, qlonglong(5));
    QCOMPARE(finished.at(1).at(0).toInt(), 3);
    QCOMPARE(finished.at(2).at(0).toInt(), 7);
    QCOMPARE(finished.at(2).at(2).value<QList<CProjectBean>>().first().llProId, qlonglong(6));
}

void TestSqlQueue::deleteAndSaveReachTheStore()
{
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> devices{dev(1), dev(2), dev(3)};
    // No executor is set here, so the queue's own one runs and the tasks change the real store.
    CDevListSqlQueue queue;
    stSqlTask add;
    add.nType = 0;
    add.devices = devices;
    QVERIFY(queue.addSqlTask(add));
    stSqlTask save;
    save.nType = 5;
    save.lProjectId = 3;
    save.devices = {dev(1), dev(2)};
    QVERIFY(queue.addSqlTask(save));
    stSqlTask del;
    del.nType = 2;
    del.lProjectId = 2;
    del.devices = {dev(3)};
    QVERIFY(queue.addSqlTask(del));
    queue.waitForDone();
    // Devices 1 to 3 start in project 2. Saving 1 and 2 to project 3 leaves them in project 2 as
    // well, and deleting 3 takes it out of the store: two in each project, two in all.
    QCOMPARE(store->GetProDevList(3).size(), 2);
    QCOMPARE(store->GetProDevList(2).size(), 2);
    QCOMPARE(store->GetAllDevList().size(), 2);

    // Without projects, kind 7 empties the whole device list.
    stSqlTask clear;
    clear.nType = 7;
    QVERIFY(queue.addSqlTask(clear));
    queue.waitForDone();
    QVERIFY(store->GetAllDevList().isEmpty());
}

QTEST_MAIN(TestSqlQueue)
#include "tst_sqlqueue.moc"
