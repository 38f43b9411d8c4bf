// The upgrade engine's queue on the stand-in fleet: which device starts when, the bound of ThreadCount,
// groups by package path, the end of the time window, cancelled waiting devices and the one
// "finished" signal at the end.

#include "common/common_func.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"
#include "support/upgradefixture.h"
#include "upgrade/ugd_beanFields.h"

#include "orvexsim.h"

#include <QJsonArray>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Upper bound for the QTRY waits. They poll and go on as soon as the condition holds, so a passing
// run never sits out the full 20 seconds.
constexpr int kWaitMs = 20000;

// One arrival: "<last octet>|<package letter>|<upgrade ms>".
struct stArrival
{
    QString ip;
    QString path;
    int upgradeMs = 0;
};

stArrival parseArrival(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    return {QStringLiteral("127.0.3.") + parts.value(0), parts.value(1), parts.value(2).toInt()};
}

// Must build the same prefix as parseArrival, because expected addresses made here are compared
// with the ones the beans carry.
QString ipOf(const QString &octet)
{
    return QStringLiteral("127.0.3.") + octet;
}

// Holds every upgrade at its successful end until the test lets that device go: a slot frees only when
// the test says so, however late the machine runs each thread. It also counts the slots in use, from a
// device's start to the moment it passes the gate: the recorder's count ends at the end report, which a
// held device has already given while it still holds its slot.
class CEndGate : public QObject
{
    Q_OBJECT
public:
    // A failed QCOMPARE returns from the test at once. Opening here lets held upgrades run on, so
    // none is left waiting for a release that no longer comes.
    ~CEndGate() override { open(); }
    void hold(CMaintainThread *engine)
    {
        // The direct connection runs the lambda in the thread that emits the result, so waiting
        // inside it holds up that upgrade itself and not the test thread. The lambda owns a share
        // of the state, and naming this gate as context ends the connection when the gate is
        // destroyed.
        connect(
            engine, &CMaintainThread::sigResult, this,
            [state = m_state](CUIDeviceBean &bean) {
                QMutexLocker lock(&state->mutex);
                // The waiting status is taken as the device's start. Addresses are kept in a set,
                // so a repeated report does not count the same device twice.
                if (bean.m_lUpgradeStatus == OPERATE_UPGRADE_WAITING) {
                    state->inSlot.insert(bean.m_strIP);
                    state->mostInSlot = qMax(state->mostInSlot, int(state->inSlot.size()));
                    return;
                }
                // Other statuses, such as progress, pass without being held.
                if (bean.m_lUpgradeStatus != OPERATE_UPGRADE_SUCCEED)
                    return;
                // The wait gives up the mutex while it sleeps, so other devices can report
                // meanwhile. The loop is needed because a wake-up may be meant for another device.
                // A device released before it succeeds finds its address in the set and does not
                // wait at all.
                while (state->bShut && !state->released.contains(bean.m_strIP))
                    state->changed.wait(&state->mutex);
                // Taken out before the handler returns, so the emitting thread goes on only once
                // this slot is no longer counted, and the next device's start does not overlap
                // with it.
                state->inSlot.remove(bean.m_strIP);
            },
            Qt::DirectConnection);
    }
    int mostInSlotAtOnce()
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->mostInSlot;
    }
    // The address is remembered, so the call may come before or after the device reaches the gate.
    // All held devices share one condition, so all are woken and each checks for its own address;
    // waking just one could pick the wrong device.
    void release(const QString &ip)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->released.insert(ip);
        m_state->changed.wakeAll();
    }
    // Lets every held device go, and later ones too, since nothing shuts the gate again.
    void open()
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->bShut = false;
        m_state->changed.wakeAll();
    }

private:
    // Shared with the tasks waiting on it, which may still be waking when the gate goes.
    struct stState
    {
        QMutex mutex;
        QWaitCondition changed;
        QSet<QString> released;
        QSet<QString> inSlot;
        int mostInSlot = 0;
        bool bShut = true;
    };
    std::shared_ptr<stState> m_state = std::make_shared<stState>();
};

// Returns once the engine's thread has handled everything sent to it before.
void drainEngineThread(CMaintainThread *engine)
{
    // The empty call queues behind the events already posted to the engine's thread, and the
    // caller blocks until it has run. It must come from a different thread than the engine's, or
    // it would deadlock.
    QMetaObject::invokeMethod(
        engine, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace

// The cases share one pattern: load cameras and write settings, start the rig, attach a gate where
// the timing of slots matters, hand the beans to the owner, then read the recorder. The gate has
// to be attached before the beans are sent, or it could miss the first starts.
class TestMaintainQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void startOrderFollowsPathsWithinTheBound_data();
    void startOrderFollowsPathsWithinTheBound();
    void threadCountIsClampedWhereverItArrives_data();
    void threadCountIsClampedWhereverItArrives();
    void changedThreadCountHoldsForWaitingDevices_data();
    void changedThreadCountHoldsForWaitingDevices();
    void endedWindowDropsWaitingDevicesWithOneFinalStatus();
    void cancelledDevicesEndOnceAndAnEmptiedGroupNeverStopsTheQueue();
    void takenWaitingDevicesLeaveInPathOrderWithoutAStatus();
    void downloadOnlyDevicesReleaseTheirSlotAtOnce();
    void emptyListStartsNothing();

private:
    // One letter stands for one file, so devices with the same letter share a path and form a
    // group. The paths differ in the letter alone, so path order is letter order.
    static QString packagePath(const QString &letter)
    {
        return getAppDirPath() + QStringLiteral("pkg/") + letter + QStringLiteral(".bin");
    }
    // Loads cameras for the arrivals (each with its upgrade time) and answers their beans.
    QList<CUIDeviceBean> fleetFor(const QList<stArrival> &arrivals);
    // Goes through the configuration, so the tests call it before the rig starts. A change for a
    // running engine is passed through slotMaxUpThreadChanged instead.
    void setThreadCount(int count) { setCfgValue(QStringLiteral("ThreadCount"), count); }

    CUpgradeTestEnv m_env;
};

void TestMaintainQueue::initTestCase()
{
    m_env.setUp();
}

void TestMaintainQueue::cleanupTestCase()
{
    m_env.tearDown();
}

// QtTest runs init and cleanup around each data row as well, so every row gets its own started and
// ended case.
void TestMaintainQueue::init()
{
    m_env.startCase(1);
}

void TestMaintainQueue::cleanup()
{
    m_env.endCase();
}

// The beans come back in the order of the arrivals, which the tests rely on when they slice the
// list or pick a device by index.
QList<CUIDeviceBean> TestMaintainQueue::fleetFor(const QList<stArrival> &arrivals)
{
    QJsonArray devices;
    QList<CUIDeviceBean> beans;
    for (const stArrival &a : arrivals) {
        devices.append(simUpgradeCamera(
            a.ip, QJsonObject{{QStringLiteral("uploadMs"), 0}, {QStringLiteral("upgradeMs"), qMax(1, a.upgradeMs)}}));
        CUIDeviceBean bean = simDevice(a.ip);
        // The default for these tests; downloadOnlyDevicesReleaseTheirSlotAtOnce overwrites it in
        // its beans.
        bean.m_nEventType = 12;
        setUpgradeScope(bean, kUpgradeScopeDevice);
        bean.m_strUpgradePath = writePackage(packagePath(a.path));
        beans.append(bean);
    }
    if (!loadSimFleet(devices))
        qWarning("fleet not loaded");
    return beans;
}

void TestMaintainQueue::startOrderFollowsPathsWithinTheBound_data()
{
    QTest::addColumn<int>("threadCount");
    // Each inner list is sent as one localUpgrade call.
    QTest::addColumn<QList<QStringList>>("batches");
    // In the first row device 1 takes the slot on arrival although its path is b. Then group a (2
    // and 4) goes ahead of device 3, which gives 1, 2, 4, 3.
    QTest::addColumn<QStringList>("order");
    // With more than one slot, the first ThreadCount devices start together (in any order); the test then
    // lets running devices end one at a time, the earliest started first, so the order in which waiting
    // devices start is exact.
    QTest::newRow("one slot, smallest path first")
        << 1 << QList<QStringList>{{"1|b|20", "2|a|20", "3|b|20", "4|a|20"}} << QStringList{"1", "2", "4", "3"};
    // Device 1 has the largest path but arrives alone and starts. Of the later batch, 3 (path a)
    // goes before 2 (path b).
    QTest::newRow("one slot, later batch by path")
        << 1 << QList<QStringList>{{"1|c|150"}, {"2|b|20", "3|a|20"}} << QStringList{"1", "3", "2"};
    // Within one path the order of arrival decides.
    QTest::newRow("two slots, five devices of one path")
        << 2 << QList<QStringList>{{"1|a|30", "2|a|90", "3|a|120", "4|a|120", "5|a|120"}}
        << QStringList{"1", "2", "3", "4", "5"};
    // Devices 1 to 3 fill the slots. Of the waiting ones, path x comes first (5), then path y in
    // order of arrival (4, 6).
    QTest::newRow("three slots, groups by path")
        << 3 << QList<QStringList>{{"1|z|30", "2|z|90", "3|z|150", "4|y|180", "5|x|180", "6|y|180"}}
        << QStringList{"1", "2", "3", "5", "4", "6"};
}

void TestMaintainQueue::startOrderFollowsPathsWithinTheBound()
{
    QFETCH(int, threadCount);
    QFETCH(QList<QStringList>, batches);
    QFETCH(QStringList, order);
    QList<stArrival> arrivals;
    for (const QStringList &batch : batches) {
        for (const QString &text : batch)
            arrivals.append(parseArrival(text));
    }
    // The fleet is loaded once for all batches; the batches are cut from this list below.
    const QList<CUIDeviceBean> beans = fleetFor(arrivals);
    setThreadCount(threadCount);
    m_env.rig().start();
    CEndGate gate;
    gate.hold(m_env.rig().engine());
    // Offset of the next batch: in the row with batches of one and two devices, the slices are
    // mid(0, 1) and mid(1, 2).
    int at = 0;
    for (const QStringList &batch : batches) {
        m_env.rig().owner.localUpgrade(beans.mid(at, batch.size()));
        at += batch.size();
    }
    // Every batch must be in the queue before the first slot frees. Otherwise the next device
    // could be chosen while a smaller path is still on its way.
    drainEngineThread(m_env.rig().engine());

    QStringList expected;
    for (const QString &octet : order)
        expected.append(ipOf(octet));
    const int total = int(expected.size());
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.starts().size(), qMin(threadCount, total), kWaitMs);
    // Each freed slot's next device has started before another slot frees.
    for (int k = 0; k < total; ++k) {
        // Index k is valid because at least k + 1 starts have been waited for by now. With two
        // slots and five devices, the passes wait for 3, 4, 5, 5 and 5 starts.
        gate.release(m_env.rig().recorder.starts().at(k));
        QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.starts().size(), qMin(threadCount + k + 1, total), kWaitMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    const QStringList started = m_env.rig().recorder.starts();
    QCOMPARE(started.size(), expected.size());
    // The first devices run on parallel threads and may report in any order, so they are compared
    // as sets. The size check before it keeps the iterators in range.
    QCOMPARE(QSet<QString>(started.begin(), started.begin() + threadCount),
             QSet<QString>(expected.begin(), expected.begin() + threadCount));
    QCOMPARE(started.mid(threadCount), expected.mid(threadCount));
    // Equality checks both sides: the bound is never exceeded, and the slots are really used in
    // full.
    QCOMPARE(gate.mostInSlotAtOnce(), qMin(threadCount, int(expected.size())));
    for (const QString &ip : expected)
        QCOMPARE(m_env.rig().recorder.last(ip).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    // A second finished signal could only come later, so the count is read again after a short
    // while.
    QTest::qWait(50);
    QCOMPARE(m_env.rig().recorder.finished(), 1);
}

// The rows pin the accepted range to 1 through 60: 0 and -3 become 1, 75 becomes 60, and 25 stays.
void TestMaintainQueue::threadCountIsClampedWhereverItArrives_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("used");
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -3 << 1;
    QTest::newRow("in range") << 25 << 25;
    QTest::newRow("above sixty") << 75 << 60;
}

// Covers both ways a count reaches the engine: the configuration read at start, and the parameters
// handed to a running engine.
void TestMaintainQueue::threadCountIsClampedWhereverItArrives()
{
    QFETCH(int, given);
    QFETCH(int, used);
    setThreadCount(given);
    m_env.rig().start();
    QCOMPARE(m_env.rig().engine()->params().nThreadCount, used);
    CUpgParamCfg param;
    param.nThreadCount = given;
    // Called directly, so it runs in the test's thread and the result can be read on the next
    // line.
    m_env.rig().engine()->slotMaxUpThreadChanged(param);
    QCOMPARE(m_env.rig().engine()->params().nThreadCount, used);
}

void TestMaintainQueue::changedThreadCountHoldsForWaitingDevices_data()
{
    QTest::addColumn<int>("threadCount");
    QTest::addColumn<int>("changedTo");
    QTest::addColumn<int>("runningAfterChange");
    QTest::addColumn<int>("startedAfterOneEnds");
    // Five devices of one path; the change comes while the first ThreadCount hold their slots.
    QTest::newRow("raised: waiting devices start at once") << 1 << 3 << 3 << 4;
    // The three running devices keep their slots. When one ends, two still run, which is above the
    // new count of 1, so the number of starts stays at 3. In the raised row two more start at once
    // (3), and the first end lets in a fourth.
    QTest::newRow("lowered: the freed slot stays free") << 3 << 1 << 3 << 3;
}

void TestMaintainQueue::changedThreadCountHoldsForWaitingDevices()
{
    QFETCH(int, threadCount);
    QFETCH(int, changedTo);
    QFETCH(int, runningAfterChange);
    QFETCH(int, startedAfterOneEnds);
    const QList<CUIDeviceBean> beans = fleetFor({parseArrival("1|a|20"), parseArrival("2|a|20"), parseArrival("3|a|20"),
                                                 parseArrival("4|a|20"), parseArrival("5|a|20")});
    setThreadCount(threadCount);
    m_env.rig().start();
    CEndGate gate;
    gate.hold(m_env.rig().engine());
    m_env.rig().owner.localUpgrade(beans);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.starts().size(), threadCount, kWaitMs);
    // Starts from the engine's current parameters, so the count is the only one that changes.
    CUpgParamCfg param = m_env.rig().engine()->params();
    param.nThreadCount = changedTo;
    m_env.rig().engine()->slotMaxUpThreadChanged(param);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.starts().size(), runningAfterChange, kWaitMs);
    // The earliest device ends; its slot goes to a waiting device only while the count allows.
    const QString first = m_env.rig().recorder.starts().first();
    gate.release(first);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.last(first).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED),
                              kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.starts().size(), startedAfterOneEnds, kWaitMs);
    // When the count was lowered, the expected number of starts is there from the beginning, so
    // polling alone proves nothing. The pause gives a wrongly started device time to show up.
    QTest::qWait(100);
    QCOMPARE(m_env.rig().recorder.starts().size(), startedAfterOneEnds);
    gate.open();
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    // Sorted because devices sharing several slots may start in any order; what matters here is
    // that each of the five started exactly once. Single-digit octets sort as text in number
    // order.
    QStringList started = m_env.rig().recorder.starts();
    std::sort(started.begin(), started.end());
    QCOMPARE(started, (QStringList{ipOf("1"), ipOf("2"), ipOf("3"), ipOf("4"), ipOf("5")}));
    // The peak is 3 in both rows: reached after the change from 1 to 3, and before the change from
    // 3 to 1.
    QCOMPARE(gate.mostInSlotAtOnce(), qMax(threadCount, changedTo));
}

void TestMaintainQueue::endedWindowDropsWaitingDevicesWithOneFinalStatus()
{
    const QList<CUIDeviceBean> beans =
        fleetFor({parseArrival("1|a|40"), parseArrival("2|a|20"), parseArrival("3|b|20")});
    setThreadCount(1);
    setCfgValue(QStringLiteral("UpgradeTimeEnable"), true);
    setCfgValue(QStringLiteral("UpgradeStartTime"), QStringLiteral("2030-01-01 08:00"));
    setCfgValue(QStringLiteral("UpgradeEndTime"), QStringLiteral("2030-01-01 10:00"));
    // One minute past the end of the window, and fixed before the engine starts. The time is
    // outside the window throughout, so no gate is needed to time the end of device 1.
    CMaintainThread::setClock([] { return QDateTime(QDate(2030, 1, 1), QTime(10, 1)); });
    m_env.rig().start();
    m_env.rig().owner.localUpgrade(beans);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    QCOMPARE(m_env.rig().recorder.last(ipOf("1")).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    for (const QString &octet : {QStringLiteral("2"), QStringLiteral("3")}) {
        // The single report is the drop itself; a device that had started would have reported more
        // than once.
        QCOMPARE(m_env.rig().recorder.reportCount(ipOf(octet)), 1);
        QCOMPARE(m_env.rig().recorder.last(ipOf(octet)).m_lUpgradeStatus, CMaintainThread::kStatusDropped);
    }
    QCOMPARE(m_env.rig().recorder.starts(), QStringList{ipOf("1")});
}

void TestMaintainQueue::cancelledDevicesEndOnceAndAnEmptiedGroupNeverStopsTheQueue()
{
    const QList<CUIDeviceBean> beans =
        fleetFor({parseArrival("1|c|200"), parseArrival("2|a|20"), parseArrival("3|b|20"), parseArrival("4|b|20")});
    setThreadCount(1);
    m_env.rig().start();
    // Device 1 holds the only slot until the cancel has been handled.
    CEndGate gate;
    gate.hold(m_env.rig().engine());
    m_env.rig().owner.localUpgrade(beans);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.starts().size(), 1, kWaitMs);
    // Device 2 is the whole of group "a".
    m_env.rig().owner.cancelWaiting({beans.at(1)});
    // Group a is next in path order, so device 2 would start as soon as the slot frees. The cancel
    // has to be handled before the gate opens.
    drainEngineThread(m_env.rig().engine());
    gate.open();
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    QCOMPARE(m_env.rig().recorder.reportCount(ipOf("2")), 1);
    QCOMPARE(m_env.rig().recorder.last(ipOf("2")).m_lUpgradeStatus, CMaintainThread::kStatusDropped);
    // With group a empty, the queue moves on to group b and starts 3 and 4.
    QCOMPARE(m_env.rig().recorder.starts(), (QStringList{ipOf("1"), ipOf("3"), ipOf("4")}));
    for (const QString &octet : {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")})
        QCOMPARE(m_env.rig().recorder.last(ipOf(octet)).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
}

void TestMaintainQueue::takenWaitingDevicesLeaveInPathOrderWithoutAStatus()
{
    const QList<CUIDeviceBean> beans =
        fleetFor({parseArrival("1|c|200"), parseArrival("2|b|20"), parseArrival("3|a|20"), parseArrival("4|b|20")});
    setThreadCount(1);
    m_env.rig().start();
    // Device 1 holds the only slot until the waiting devices have been taken.
    CEndGate gate;
    gate.hold(m_env.rig().engine());
    m_env.rig().owner.localUpgrade(beans);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.starts().size(), 1, kWaitMs);
    QList<CUIDeviceBean> taken;
    // Fills the list before it returns, so the gate can be opened right after.
    m_env.rig().engine()->takeWaitingDevices(taken);
    gate.open();
    QStringList takenIps;
    for (const CUIDeviceBean &bean : qAsConst(taken))
        takenIps.append(bean.m_strIP);
    // Path a comes first (3), then path b in order of arrival (2, 4).
    QCOMPARE(takenIps, (QStringList{ipOf("3"), ipOf("2"), ipOf("4")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    // Taken devices leave without any report, unlike cancelled ones, which get one dropped status.
    // The finished signal still comes once, after device 1.
    for (const QString &octet : {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")})
        QCOMPARE(m_env.rig().recorder.reportCount(ipOf(octet)), 0);
}

// With a single slot, the finished signal depends on the first device giving it up for the second.
// Neither device may report a status on the way.
void TestMaintainQueue::downloadOnlyDevicesReleaseTheirSlotAtOnce()
{
    QList<CUIDeviceBean> beans = fleetFor({parseArrival("1|a|20"), parseArrival("2|a|20")});
    beans[0].m_nEventType = 39;
    beans[1].m_nEventType = 42;
    setThreadCount(1);
    m_env.rig().start();
    m_env.rig().owner.localUpgrade(beans);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    QCOMPARE(m_env.rig().recorder.reportCount(ipOf("1")), 0);
    QCOMPARE(m_env.rig().recorder.reportCount(ipOf("2")), 0);
}

// A camera is loaded but no bean is sent, so an empty list must cause neither a start nor a
// finished signal.
void TestMaintainQueue::emptyListStartsNothing()
{
    fleetFor({parseArrival("1|a|20")});
    m_env.rig().start();
    m_env.rig().owner.localUpgrade({});
    // There is no event to wait for when nothing should happen, so the test allows a fixed time
    // before it looks.
    QTest::qWait(100);
    QCOMPARE(m_env.rig().recorder.finished(), 0);
    QVERIFY(m_env.rig().recorder.starts().isEmpty());
}

// Runs the tests with an event loop but without a GUI. The moc include below is needed because
// classes with Q_OBJECT are defined in this source file.
QTEST_GUILESS_MAIN(TestMaintainQueue)
#include "tst_maintainqueue.moc"
