// The configuration engine against the stand-in fleet: the bound of 40 and the waiting order, queued
// devices that keep their own job and settings, one result per device whatever happens, the restart,
// restore and DHCP jobs, the configuration fetch and the device HTTP API exchange.

#include "config/cfg_metaTypes.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace {

// The values travel through the data table of jobOutcomes as plain int, so that the columns need
// no metatype of their own, and are compared with the enum again in the test.
enum Kind
{
    Restart,
    Restore,
    Dhcp,
};

// Stands in for a page: the engine's slots are reached through these signals, connected by
// signature as the pages connect them.
class CPageStub : public QObject
{
    Q_OBJECT
signals:
    // The engine's slots are found by the text of the signature, so the parameter types must stay
    // spelled as in the SIGNAL strings of startEngine; a reference to non-const keeps its & in
    // that text.
    void sigMtnRestart(CUIDeviceBean &oBean);
    void sigMtnDevReset(ULONG ulType, CUIDeviceBean &oBean);
    void sigModifyDHCP(CUIDeviceBean &oBean);
    void sigGetCfgInfo(QList<CUIDeviceBean> &oList);
};

// Also takes the configuration lists the engine hands back, on the test's thread through a queued
// connection.
class CRecorder : public CEngineRecorder
{
    Q_OBJECT
public:
    // Filled and read on the test's thread, hence read without the recorder's mutex that the tests
    // take for results, updates and flags.
    QList<QList<CUIDeviceBean>> cfgInfoLists;

public slots:
    void slotGetCfgInfoFinish(QList<CUIDeviceBean> &oList) { cfgInfoLists.append(oList); }
};

QString ipOf(int i)
{
    return QStringLiteral("127.3.0.%1").arg(i + 1);
}

// Login state 3 is neither the 1 nor the 2 that loginAll gives for a login that worked or failed.
// A result that still carries 3 therefore shows that the job left the state alone.
CUIDeviceBean beanFor(const QString &ip)
{
    CUIDeviceBean bean = simDevice(ip);
    bean.m_nLoginState = 3;
    return bean;
}

// The beans are changed in place, one bean per call, so the parallel logins need no lock. The call
// returns once the whole list is done. A failed login leaves a null handle and is not reported
// here, so callers that depend on it check for themselves.
void loginAll(QList<CUIDeviceBean> &beans)
{
    QtConcurrent::blockingMap(beans, [](CUIDeviceBean &bean) {
        bean.m_lpUserID = devLogin(bean);
        bean.m_nLoginState = bean.m_lpUserID ? 1 : 2;
    });
}

// Loads count devices from 127.3.0.1 with the fleet latency given; extra device keys per index.
bool loadGeneratedFleet(int count, int latencyMs, const std::function<QJsonObject(int)> &extra = {})
{
    QJsonArray devices;
    for (int i = 0; i < count; ++i) {
        // The extra keys go in first; ip and type are inserted afterwards and replace keys of the
        // same name, so a caller cannot shift a device away from ipOf(i).
        QJsonObject dev = extra ? extra(i) : QJsonObject();
        dev.insert(QStringLiteral("ip"), ipOf(i));
        dev.insert(QStringLiteral("type"), 1);
        devices.append(dev);
    }
    // The reboot time of 150 ms is given for the fleet as a whole; a test that needs another one
    // passes rebootMs per device through extra.
    return loadSimFleet(devices,
                        QJsonObject{{QStringLiteral("latencyMs"), latencyMs}, {QStringLiteral("rebootMs"), 150}});
}

// Reads the whole network-card record and picks the address mode of the first card out of it by
// offset. A refused read gives -1.
int32_t addressMode(ORVEX_HANDLE h)
{
    QByteArray cards(ORVEX_NET_CARDS_SIZE, '\0');
    UINT32 n = 0;
    if (ORVEX_GetDevConfig(h, 0, ORVEX_GET_NETWORK_CARDS, cards.data(), UINT32(cards.size()), &n) != 1)
        return -1;
    int32_t mode = -1;
    // Copied as bytes because the field lies at an offset in a char buffer, where a cast pointer
    // could be misaligned.
    std::memcpy(&mode, cards.constData() + ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_OFF_ADDR_MODE, 4);
    return mode;
}

// The record can only be written as a whole, so it is read first and just the four bytes of the
// address mode are replaced; the rest goes back as the device gave it.
bool setDhcp(ORVEX_HANDLE h)
{
    QByteArray cards(ORVEX_NET_CARDS_SIZE, '\0');
    UINT32 n = 0;
    if (ORVEX_GetDevConfig(h, 0, ORVEX_GET_NETWORK_CARDS, cards.data(), UINT32(cards.size()), &n) != 1)
        return false;
    const int32_t dhcp = ORVEX_ADDR_MODE_DHCP;
    std::memcpy(cards.data() + ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_OFF_ADDR_MODE, &dhcp, 4);
    return ORVEX_SetDevConfig(h, 0, ORVEX_SET_NETWORK_CARDS, cards.constData(), UINT32(cards.size())) == 1;
}

// Logs in, waiting while the device restarts; null when it stays away.
ORVEX_HANDLE loginWhenBack(const QString &ip, int withinMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    const CUIDeviceBean bean = beanFor(ip);
    // The time is looked at before each attempt, so the wait can exceed withinMs by the length of
    // one login and one pause.
    while (timer.elapsed() < withinMs) {
        // The session belongs to the caller, who has to log it out, or it stays in the simulator's
        // count of open handles.
        if (void *h = devLogin(bean))
            return h;
        // Unlike a plain sleep, qWait keeps the event loop of this thread running, so queued
        // signals are still delivered meanwhile.
        QTest::qWait(20);
    }
    return nullptr;
}

} // namespace

// Qt Test runs init and cleanup around every row of a data table, so each row gets a freshly
// loaded fleet and its own engine. Tests that need no engine never call startEngine, yet cleanup
// stops the rig after them too, so stopping must work on a rig that was not created.
class TestCfgCenterThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void hundredDevicesRunAtMostFortyInArrivalOrder();
    void queuedDevicesKeepTheirOwnJobAndSettings();
    void jobOutcomes_data();
    void jobOutcomes();
    void outOfMemoryStillReportsEachDevice();
    void destroyedWhileTasksRunReportsEveryDevice();

    void configInfoLogsInOnlyTheFirstDevice_data();
    void configInfoLogsInOnlyTheFirstDevice();

    void signatureNamesResolve_data();
    void signatureNamesResolve();

    void httpReplyEnvelopes_data();
    void httpReplyEnvelopes();
    void httpFailedSendIsFailure();
    void httpRequestReachesTheDevice();

private:
    // Starts an engine on a thread of its own, wired to the page stub by signature.
    void startEngine(Qt::ConnectionType type = Qt::AutoConnection);

    // Set up once and shared by all tests; the log it reads runs on from test to test.
    CEngineTestEnv m_env;
    // Holds the page stub, the engine and the recorder of the current test. Usable after
    // startEngine, until cleanup.
    CEngineRig<CPageStub, CRecorder> m_rig;
};

void TestCfgCenterThread::initTestCase()
{
    m_env.setUp();
    // Logins of the tests themselves run side by side.
    QThreadPool::globalInstance()->setMaxThreadCount(64);
}

void TestCfgCenterThread::cleanupTestCase()
{
    m_env.tearDown();
}

void TestCfgCenterThread::init()
{
    // The fleet of the single-device cases, with the raw HTTP replies of the envelope table.
    QVERIFY(loadSimFleet(testDataFile(QStringLiteral("jobfleet.json"))));
    // The returned text is dropped: reading it here moves past what came before, so that the log
    // checks of a test see just its own entries.
    m_env.newLogText();
}

// Also runs when a check has made the test return early, so an engine thread is not carried over
// into the next test.
void TestCfgCenterThread::cleanup()
{
    m_rig.stop();
}

// Connections are made between create and start, so no signal can be missed. With the default type
// the page's signals are queued, because the engine lives on another thread: it works on copies
// and the test's beans stay as they were. A blocking type makes each emit wait for the slot and
// passes the caller's own bean.
void TestCfgCenterThread::startEngine(Qt::ConnectionType type)
{
    m_rig.create();
    // Connecting by name is resolved at run time, so a renamed slot or parameter type still
    // compiles and is caught by the QVERIFY.
    QVERIFY(connect(m_rig.page(), SIGNAL(sigMtnRestart(CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyRebootDevice(CUIDeviceBean &)), type));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigMtnDevReset(ULONG, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyResetDevice(ULONG, CUIDeviceBean &)), type));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigModifyDHCP(CUIDeviceBean &)), m_rig.engine(),
                    SLOT(slotModifyDHCP(CUIDeviceBean &)), type));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigGetCfgInfo(QList<CUIDeviceBean> &)), m_rig.engine(),
                    SLOT(slotGetCfgInfo(QList<CUIDeviceBean> &)), type));
    // Takes no type argument: even when the page side is blocking, the engine must not wait for
    // the test's thread, which may itself be waiting for the engine.
    QVERIFY(connect(m_rig.engine(), SIGNAL(sigGetCfgInfoFinish(QList<CUIDeviceBean> &)), m_rig.recorder(),
                    SLOT(slotGetCfgInfoFinish(QList<CUIDeviceBean> &))));
    m_rig.start();
}

void TestCfgCenterThread::hundredDevicesRunAtMostFortyInArrivalOrder()
{
    // The latency keeps tasks running long enough to overlap, so that the bound of 40 is really
    // reached.
    QVERIFY(loadGeneratedFleet(100, 400));
    QList<CUIDeviceBean> beans;
    for (int i = 0; i < 100; ++i)
        beans.append(beanFor(ipOf(i)));
    loginAll(beans);
    // loginAll reports nothing itself; a missing session would otherwise show up later as a failed
    // restart.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 100);

    startEngine();
    // Emitted in index order, so the index is the arrival order that the check on resultsAtStart
    // relies on.
    for (CUIDeviceBean &bean : beans)
        emit m_rig.page()->sigMtnRestart(bean);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.recorder()->count(), 100, 30000);

    // The recorder's containers are filled while the engine runs, so the mutex is held while they
    // are read directly.
    QMutexLocker lock(&m_rig.recorder()->mutex);
    QVERIFY2(m_rig.recorder()->maxRunning <= 40, qPrintable(QString::number(m_rig.recorder()->maxRunning)));
    // Thread start-up may stagger the first wave a little; the bound is still reached nearly.
    QVERIFY2(m_rig.recorder()->maxRunning > 30, qPrintable(QString::number(m_rig.recorder()->maxRunning)));
    QCOMPARE(m_rig.recorder()->results.size(), 100);
    for (int i = 0; i < 100; ++i) {
        // value() gives an empty list for a device without a result, so the size check stops the
        // test before first() is reached.
        const QList<CUIDeviceBean> got = m_rig.recorder()->results.value(ipOf(i));
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first().m_lOperateStatus, qint64(OPERATE_RESTART_SUCCEED));
        // A successful restart ends the session, so the bean comes back without its handle; the
        // open handle count of 0 at the end confirms it on the simulator's side.
        QVERIFY(!got.first().m_lpUserID);
        // A waiting device starts only once a place is free, in the order the devices arrived: the
        // device at i waits for at least i - 39 devices to end.
        const int before = m_rig.recorder()->resultsAtStart.value(ipOf(i), -1);
        // Device 39 may start with 0 results, device 40 needs 1 and device 99 needs 60. Up to
        // index 38 the limit is -1 or lower, so a device with no start recorded would pass here;
        // the size of startOrder below covers that case.
        QVERIFY2(before >= i - 39, qPrintable(QStringLiteral("device %1 started after %2 results").arg(i).arg(before)));
    }
    QCOMPARE(m_rig.recorder()->startOrder.size(), 100);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

void TestCfgCenterThread::queuedDevicesKeepTheirOwnJobAndSettings()
{
    // Restarted devices stay away long enough to be seen away; restored ones come back quickly.
    const int count = 50;
    // By i % 4: 0 restarts, 2 gets DHCP, 1 and 3 are restored. Indexes 40 to 49, which arrive when
    // the first 40 may still hold every place, thus contain each kind. If waiting devices shared
    // one job, they would all end like the last request.
    auto kindOf = [](int i) { return i % 4 == 0 ? Restart : i % 2 == 0 ? Dhcp : Restore; };
    // The restore type also varies: device 1 gets 0 (defaults) and device 3 gets 1 (factory), so a
    // type taken from a neighbour shows as well.
    auto typeOf = [](int i) { return ULONG(i % 4 == 3 ? 1 : 0); };
    // The 20 s must outlast the checks below, which expect a restarted device to refuse logins;
    // 100 ms lets restored ones return within the wait of loginWhenBack.
    QVERIFY(loadGeneratedFleet(count, 60, [&](int i) {
        return QJsonObject{{QStringLiteral("rebootMs"), kindOf(i) == Restart ? 20000 : 100}};
    }));
    QList<CUIDeviceBean> beans;
    for (int i = 0; i < count; ++i)
        beans.append(beanFor(ipOf(i)));
    loginAll(beans);
    // Restored devices use DHCP first, so that the kind each one got shows afterwards.
    for (int i = 0; i < count; ++i) {
        // Needs the session from loginAll and has to happen before the engine gets the bean, since
        // the job ends that session.
        if (kindOf(i) == Restore)
            QVERIFY(setDhcp(beans[i].m_lpUserID));
    }

    startEngine();
    for (int i = 0; i < count; ++i) {
        switch (kindOf(i)) {
        case Restart:
            emit m_rig.page()->sigMtnRestart(beans[i]);
            break;
        case Restore:
            emit m_rig.page()->sigMtnDevReset(typeOf(i), beans[i]);
            break;
        case Dhcp:
            emit m_rig.page()->sigModifyDHCP(beans[i]);
            break;
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.recorder()->count(), count, 30000);

    QMutexLocker lock(&m_rig.recorder()->mutex);
    QVERIFY(m_rig.recorder()->maxRunning <= 40);
    for (int i = 0; i < count; ++i) {
        const QString ip = ipOf(i);
        QCOMPARE(m_rig.recorder()->results.value(ip).size(), 1);
        const qint64 status = m_rig.recorder()->results.value(ip).first().m_lOperateStatus;
        // The interim statuses of a device, apart from its result: one is expected, and it names
        // the job that really ran.
        const QList<qint64> updates = m_rig.recorder()->updates.value(ip);
        QCOMPARE(updates.size(), 1);
        switch (kindOf(i)) {
        case Restart:
            QCOMPARE(updates.first(), qint64(OPERATE_RESTARTING));
            QCOMPARE(status, qint64(OPERATE_RESTART_SUCCEED));
            // Still restarting: nobody answers.
            QVERIFY(!devLogin(beanFor(ip)));
            break;
        case Restore: {
            const bool factory = typeOf(i) != 0;
            QCOMPARE(updates.first(), qint64(factory ? OPERATE_FACTORY_RESTORING : OPERATE_RESTORING));
            QCOMPARE(status, qint64(factory ? OPERATE_FACTORY_RESTORE_SUCCEED : OPERATE_RESTORE_SUCCEED));
            // A restore makes the device restart, so a single login attempt could come too early.
            ORVEX_HANDLE h = loginWhenBack(ip);
            QVERIFY(h);
            // The factory restore sets the address back to static, while restoring defaults keeps
            // the DHCP set beforehand. Device 3 must therefore read static and device 1 DHCP,
            // which proves the type arrived with its own device.
            QCOMPARE(addressMode(h), factory ? ORVEX_ADDR_MODE_STATIC : ORVEX_ADDR_MODE_DHCP);
            ORVEX_Logout(h);
            break;
        }
        case Dhcp: {
            QCOMPARE(updates.first(), qint64(OPERATE_MODIFYING));
            QCOMPARE(status, qint64(OPERATE_MODIFY_SUCCEED));
            // Of the three jobs, DHCP alone reports true when it succeeds; restart and restore
            // report false even then, so their outcome has to be read from the status.
            QCOMPARE(m_rig.recorder()->flags.value(ip).first(), true);
            // Changing the address mode does not restart the device, so one login attempt is
            // enough.
            ORVEX_HANDLE h = devLogin(beanFor(ip));
            QVERIFY(h);
            QCOMPARE(addressMode(h), ORVEX_ADDR_MODE_DHCP);
            ORVEX_Logout(h);
            break;
        }
        }
    }
}

void TestCfgCenterThread::jobOutcomes_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("loggedIn");
    // Statuses stand in the rows as numbers, not as OPERATE_ names, so renumbering the enum fails
    // here. They come in threes of running, succeeded and failed: 50 to 52 restart, 53 to 55
    // defaults, 56 to 58 factory, 33 to 35 DHCP.
    QTest::addColumn<qint64>("startStatus");
    QTest::addColumn<qint64>("finalStatus");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("loginState");
    // Whether the result bean still has a handle, which is not the same as an open session;
    // openAfter counts those in the simulator.
    QTest::addColumn<bool>("handleKept");
    QTest::addColumn<int>("openAfter");
    QTest::addColumn<QString>("logLine");

    // In the job fleet .10 accepts everything, .11 refuses restart and restore, .12 refuses the
    // network-card read, .13 the write, and .14 already uses DHCP.
    const QString ip10 = QStringLiteral("127.0.1.10");
    const QString ip11 = QStringLiteral("127.0.1.11");
    QTest::newRow("restart succeeds") << ip10 << int(Restart) << 0 << true << qint64(50) << qint64(51) << false << 2
                                      << false << 0 << QString();
    // A refused restart or restore leaves the device where it was: reachable, its login state as it came.
    QTest::newRow("restart refused") << ip11 << int(Restart) << 0 << true << qint64(50) << qint64(52) << false << 3
                                     << true << 1 << QStringLiteral("127.0.1.11 ORVEX_Reboot failed,ErrorCode:7");
    // Without a login the call fails with code 3, against 7 for a refusal by the device, and there
    // is no session left to count.
    QTest::newRow("restart without handle")
        << ip10 << int(Restart) << 0 << false << qint64(50) << qint64(52) << false << 3 << false << 0
        << QStringLiteral("127.0.1.10 ORVEX_Reboot failed,ErrorCode:3");
    // After a restore that worked the bean keeps its handle although no session is open any more,
    // so a non-null m_lpUserID does not prove a live session. A restart clears it.
    QTest::newRow("restore defaults") << ip10 << int(Restore) << 0 << true << qint64(53) << qint64(54) << false << 2
                                      << true << 0 << QString();
    QTest::newRow("restore factory") << ip10 << int(Restore) << 1 << true << qint64(56) << qint64(57) << false << 2
                                     << true << 0 << QString();
    // Any type other than 0 that is tried here takes the factory path, with statuses 56 and 57.
    QTest::newRow("restore kind 2 is factory")
        << ip10 << int(Restore) << 2 << true << qint64(56) << qint64(57) << false << 2 << true << 0 << QString();
    QTest::newRow("restore defaults refused")
        << ip11 << int(Restore) << 0 << true << qint64(53) << qint64(55) << false << 3 << true << 1
        << QStringLiteral("127.0.1.11 ORVEX_Reset failed,ErrorCode:7");
    QTest::newRow("restore factory refused")
        << ip11 << int(Restore) << 1 << true << qint64(56) << qint64(58) << false << 3 << true << 1
        << QStringLiteral("127.0.1.11 ORVEX_Reset failed,ErrorCode:7");
    // The DHCP job logs out when it is done, whether it worked or not: its rows expect no handle
    // and no open session.
    QTest::newRow("dhcp written") << ip10 << int(Dhcp) << 0 << true << qint64(33) << qint64(34) << true << 3 << false
                                  << 0 << QString();
    QTest::newRow("dhcp read refused logs out")
        << QStringLiteral("127.0.1.12") << int(Dhcp) << 0 << true << qint64(33) << qint64(35) << false << 3 << false
        << 0 << QStringLiteral("127.0.1.12 ORVEX_GetDevConfig-ORVEX_GET_NETWORK_CARDS failed,ErrorCode:7");
    QTest::newRow("dhcp write refused")
        << QStringLiteral("127.0.1.13") << int(Dhcp) << 0 << true << qint64(33) << qint64(35) << false << 3 << false
        << 0 << QStringLiteral("127.0.1.13 ORVEX_SET_NETWORK_CARDS failed,ErrorCode:7 ,the DeviceType is 1");
    // Status and flag equal those of a write that worked; the login state of 1 instead of 3 is
    // what sets this path apart.
    QTest::newRow("dhcp already on is not written") << QStringLiteral("127.0.1.14") << int(Dhcp) << 0 << true
                                                    << qint64(33) << qint64(34) << true << 1 << false << 0 << QString();
}

void TestCfgCenterThread::jobOutcomes()
{
    QFETCH(QString, ip);
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(bool, loggedIn);
    QFETCH(qint64, startStatus);
    QFETCH(qint64, finalStatus);
    QFETCH(bool, flag);
    QFETCH(int, loginState);
    QFETCH(bool, handleKept);
    QFETCH(int, openAfter);
    QFETCH(QString, logLine);

    CUIDeviceBean bean = beanFor(ip);
    if (loggedIn) {
        bean.m_lpUserID = devLogin(bean);
        QVERIFY(bean.m_lpUserID);
    }
    startEngine();
    if (kind == Restart)
        emit m_rig.page()->sigMtnRestart(bean);
    else if (kind == Restore)
        emit m_rig.page()->sigMtnDevReset(ULONG(type), bean);
    else
        emit m_rig.page()->sigModifyDHCP(bean);
    // One result per job is the end signal; the interim status has been recorded by then, so both
    // can be checked under one lock.
    QTRY_COMPARE(m_rig.recorder()->count(), 1);

    {
        QMutexLocker lock(&m_rig.recorder()->mutex);
        QCOMPARE(m_rig.recorder()->updates.value(ip), QList<qint64>{startStatus});
        const CUIDeviceBean result = m_rig.recorder()->results.value(ip).first();
        QCOMPARE(result.m_lOperateStatus, finalStatus);
        QCOMPARE(m_rig.recorder()->flags.value(ip).first(), flag);
        QCOMPARE(result.m_nLoginState, loginState);
        // Compared as null or not null, because the value of a handle differs from run to run.
        QCOMPARE(result.m_lpUserID != nullptr, handleKept);
    }
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), openAfter);
    // Kept in a variable since a second call would return just what was written after this one.
    const QString log = m_env.newLogText();
    if (logLine.isEmpty()) {
        QVERIFY2(!log.contains(QLatin1String("ERROR")), qPrintable(log));
    } else {
        // One failure must give one entry, not a further one from a caller higher up.
        QCOMPARE(log.count(QStringLiteral("ERROR: ")), 1);
        // The engine's category, and the real file and line that wrote the entry.
        const QRegularExpression entry(
            QRegularExpression::escape(logLine) +
            QStringLiteral(" \\(vantix\\.config \\S*code/src/config/\\w+\\.(cpp|h):\\d+\\)"));
        // The message is escaped so that the dots of the address match literally, and must be
        // followed directly by category, path and line. The match may start anywhere, so whatever
        // precedes the message in the entry does not matter.
        QVERIFY2(entry.match(log).hasMatch(), qPrintable(log));
    }
    // Asks the device itself over a new session, since the job's own has ended. This also covers
    // the row where nothing was written.
    if (kind == Dhcp && finalStatus == OPERATE_MODIFY_SUCCEED) {
        ORVEX_HANDLE h = devLogin(beanFor(ip));
        QCOMPARE(addressMode(h), ORVEX_ADDR_MODE_DHCP);
        ORVEX_Logout(h);
    }
    // Rows with a refused restart or restore leave the session open. The engine worked on a queued
    // copy, so this bean still has the handle to close.
    if (openAfter > 0)
        ORVEX_Logout(bean.m_lpUserID);
}

void TestCfgCenterThread::outOfMemoryStillReportsEachDevice()
{
    startEngine();
    // A job that runs out of memory mid-way reports its device once, with its failure status.
    m_rig.engine()->dispatchJob({beanFor(QStringLiteral("127.0.1.10")),
                                 [](CUIDeviceBean &) -> bool { throw std::bad_alloc(); }, OPERATE_FAILED});
    // Waiting here before the second job fixes the order of the two results, which are told apart
    // by position below.
    QTRY_COMPARE(m_rig.recorder()->count(), 1);

    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.10"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    // A static flag read by the engine's tasks on other threads: it is set before the request goes
    // out and cleared only after the result is in, or the task could miss it.
    CCfgCenterThread::s_bFailAllocations = true;
    emit m_rig.page()->sigModifyDHCP(bean);
    QTRY_COMPARE(m_rig.recorder()->count(), 2);
    CCfgCenterThread::s_bFailAllocations = false;

    QMutexLocker lock(&m_rig.recorder()->mutex);
    const QList<CUIDeviceBean> results = m_rig.recorder()->results.value(QStringLiteral("127.0.1.10"));
    QCOMPARE(results.size(), 2);
    QCOMPARE(results.at(0).m_lOperateStatus, qint64(OPERATE_FAILED));
    // The first job throws and gets the failure status handed to dispatchJob; the second notices
    // the failed allocation itself and ends with the DHCP failure status. Each way has its own log
    // line.
    QCOMPARE(results.at(1).m_lOperateStatus, qint64(OPERATE_MODIFY_FAILED));
    QCOMPARE(m_rig.recorder()->flags.value(QStringLiteral("127.0.1.10")), (QList<bool>{false, false}));
    // The task that could not work still let the device go.
    QVERIFY(!results.at(1).m_lpUserID);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    const QString log = m_env.newLogText();
    QVERIFY(log.contains(QLatin1String("127.0.1.10 configuration task out of memory")));
    QVERIFY(log.contains(QLatin1String("127.0.1.10 modify DHCP: no memory for the network-card record")));
}

void TestCfgCenterThread::destroyedWhileTasksRunReportsEveryDevice()
{
    // At 500 ms of latency the first tasks are still busy when the engine is stopped.
    QVERIFY(loadGeneratedFleet(100, 500));
    QList<CUIDeviceBean> beans;
    for (int i = 0; i < 100; ++i)
        beans.append(beanFor(ipOf(i)));
    loginAll(beans);

    // Every request has reached the engine once the emits return.
    startEngine(Qt::BlockingQueuedConnection);
    for (CUIDeviceBean &bean : beans)
        emit m_rig.page()->sigMtnRestart(bean);
    QTRY_VERIFY(m_rig.recorder()->started() >= 40);

    // Takes down the engine alone; the recorder is still needed for the checks below.
    m_rig.stopEngine();

    QMutexLocker lock(&m_rig.recorder()->mutex);
    // Checked without waiting: by the time stopEngine returns, running tasks must have ended and
    // the devices still queued must have been reported.
    QCOMPARE(m_rig.recorder()->resultCount, 100);
    // On a loaded machine the first restarts may end, and let waiting ones start, before the last
    // request is in; every task that started still ends as a restart.
    const int started = m_rig.recorder()->startOrder.size();
    QVERIFY(started >= 40);
    int restarted = 0;
    for (int i = 0; i < 100; ++i) {
        const QList<CUIDeviceBean> got = m_rig.recorder()->results.value(ipOf(i));
        QCOMPARE(got.size(), 1);
        // With 40 tasks started, 40 devices end as restarted and the 60 that were still waiting as
        // failed; with 45 started it is 45 and 55.
        if (got.first().m_lOperateStatus == OPERATE_RESTART_SUCCEED)
            ++restarted;
        else
            QCOMPARE(got.first().m_lOperateStatus, qint64(OPERATE_RESTART_FAILED));
    }
    QCOMPARE(restarted, started);
    lock.unlock();
    // Devices that never got their turn still have their session. For restarted ones it is already
    // gone, so the result of the call is ignored.
    for (CUIDeviceBean &bean : beans)
        ORVEX_Logout(bean.m_lpUserID);
}

void TestCfgCenterThread::configInfoLogsInOnlyTheFirstDevice_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("loginState");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("read") << QStringLiteral("123456") << QStringLiteral("127.0.1.10") << true << 1
                          << QStringLiteral("255.255.0.0") << QStringLiteral("127.0.0.254") << QString();
    QTest::newRow("read refused") << QStringLiteral("123456") << QStringLiteral("127.0.1.12") << false << 1 << QString()
                                  << QString() << QStringLiteral("127.0.1.12 ORVEX_GetDevConfig failed,ErrorCode:7");
    // The mask and gateway expected are empty in both failing rows: old values must not survive a
    // fetch that did not work.
    QTest::newRow("login refused") << QStringLiteral("wrong") << QStringLiteral("127.0.1.10") << false << 2 << QString()
                                   << QString() << QStringLiteral("127.0.1.10 ORVEX_Login failed,ErrorCode:2");
}

void TestCfgCenterThread::configInfoLogsInOnlyTheFirstDevice()
{
    QFETCH(QString, password);
    QFETCH(QString, first);
    QFETCH(bool, result);
    QFETCH(int, loginState);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(QString, logLine);

    QList<CUIDeviceBean> list{beanFor(first), beanFor(QStringLiteral("127.0.1.11")),
                              beanFor(QStringLiteral("127.0.1.13"))};
    // The page holds a session of its own on the first device.
    void *const pageHandle = devLogin(list.at(0));
    QVERIFY(pageHandle);
    // This session was opened with the right password before the row's password goes in, so the
    // wrong one affects only the login made by the task.
    list[0].m_lpUserID = pageHandle;
    list[0].m_strPassword = password;
    // A value the fetch has to replace or clear; left in place it would look like a fresh reading.
    list[0].m_strMask = QStringLiteral("stale");
    list[0].m_lOperateStatus = OPERATE_NONE;
    startEngine();
    emit m_rig.page()->sigGetCfgInfo(list);
    QTRY_COMPARE(m_rig.recorder()->cfgInfoLists.size(), 1);
    // Three devices go in and one result comes out, as only the first is worked on.
    QCOMPARE(m_rig.recorder()->count(), 1);

    const QList<CUIDeviceBean> back = m_rig.recorder()->cfgInfoLists.first();
    QCOMPARE(back.size(), 3);
    QCOMPARE(back.at(0).m_nLoginState, loginState);
    // The list brings back the page's handle and not that of the task's own session, which is
    // closed by then.
    QCOMPARE(back.at(0).m_lpUserID, list.at(0).m_lpUserID);
    QCOMPARE(back.at(0).m_strMask, mask);
    QCOMPARE(back.at(0).m_strGateway, gateway);
    QCOMPARE(back.at(0).m_lOperateStatus, qint64(OPERATE_NONE));
    // Whole beans are compared, so a change to a field of the other devices that equality covers
    // is noticed.
    QCOMPARE(back.at(1), list.at(1));
    QCOMPARE(back.at(2), list.at(2));
    QVERIFY(!back.at(1).m_lpUserID && !back.at(2).m_lpUserID);
    {
        QMutexLocker lock(&m_rig.recorder()->mutex);
        QCOMPARE(m_rig.recorder()->flags.value(first), QList<bool>{result});
    }
    // The task ended its own session; the page's session on the device is still open.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 1);
    // The return value of 1 shows that the session was still valid, which a count of one open
    // handle alone would not tie to the page.
    QCOMPARE(ORVEX_Logout(pageHandle), 1);
    const QString log = m_env.newLogText();
    if (!logLine.isEmpty())
        QVERIFY2(log.contains(logLine), qPrintable(log));
}

// Queued connections made by name look up each parameter type by its text and cannot copy the
// arguments if it is unknown. A reference to non-const needs its name registered with the &, while
// the size is that of the value.
void TestCfgCenterThread::signatureNamesResolve_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("size");
    QTest::newRow("ULONG") << QByteArray("ULONG") << 4;
    QTest::newRow("INT32") << QByteArray("INT32") << 4;
    QTest::newRow("VOID*") << QByteArray("VOID*") << int(sizeof(void *));
    QTest::newRow("bean") << QByteArray("CUIDeviceBean&") << int(sizeof(CUIDeviceBean));
    QTest::newRow("bean list") << QByteArray("QList<CUIDeviceBean>&") << int(sizeof(QList<CUIDeviceBean>));
    QTest::newRow("address bean") << QByteArray("CBatchEditNetAddrBean&") << int(sizeof(CBatchEditNetAddrBean));
    QTest::newRow("address list") << QByteArray("QList<CBatchEditNetAddrBean>&")
                                  << int(sizeof(QList<CBatchEditNetAddrBean>));
    // The two OSD sizes are numbers instead of sizeof, so a changed structure layout or packing is
    // noticed here.
    QTest::newRow("OSD content") << QByteArray("ORVEX_OSD_CONTENT_S&") << 19144;
    QTest::newRow("OSD style") << QByteArray("ORVEX_OSD_CONTENT_STYLE_S&") << 56;
    // Qt compares names in normalized form, which drops the blank after the comma; the raw text
    // would not be found.
    QTest::newRow("settings map") << QMetaObject::normalizedType("QMap<ULONG, QByteArray>")
                                  << int(sizeof(QMap<ULONG, QByteArray>));
    QTest::newRow("server import") << QByteArray("tagServerCfgImport") << int(sizeof(tagServerCfgImport));
}

void TestCfgCenterThread::signatureNamesResolve()
{
    QFETCH(QByteArray, name);
    QFETCH(int, size);
    // Runs again for every row, so the registration has to bear being repeated.
    registerConfigMetaTypes();
    const int id = QMetaType::type(name.constData());
    QVERIFY2(id != QMetaType::UnknownType, name.constData());
    QCOMPARE(QMetaType::sizeOf(id), size);
}

void TestCfgCenterThread::httpReplyEnvelopes_data()
{
    // The two calls judge one reply differently. Sending gives 0 only for the ResponseString
    // Succeed and otherwise -1. The query goes by StatusString: 0 when it reports success, 1 for a
    // failed exchange or outcome, 2 when there is no Response object.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("sendResult");
    QTest::addColumn<QString>("sendLog");
    QTest::addColumn<int>("queryResult");
    QTest::addColumn<QString>("queryReply"); // compact JSON of the reply object afterwards

    const QString response = QStringLiteral("{\"ResponseString\":\"Succeed\",\"StatusCode\":0}");
    QTest::newRow("ResponseString Succeed") << "/QOAP/V1.0/T/Succeed" << 0 << QString() << 1 << response;
    // The word is compared with its case, so succeed counts as failure when sending; the word
    // received is logged as INFO, not as ERROR.
    QTest::newRow("lower-case word") << "/QOAP/V1.0/T/Lower" << -1
                                     << "INFO:  ORVEX_HttpSendWithWait ResponeString succeed" << 1
                                     << "{\"ResponseString\":\"succeed\"}";
    // With result 2 the caller gets the whole reply, as there is no Response object to take out of
    // it.
    QTest::newRow("Response not an object")
        << "/QOAP/V1.0/T/ResponseString" << -1 << "ERROR:  ORVEX_HttpSendWithWait Response not Object" << 2
        << "{\"Response\":\"Succeed\"}";
    QTest::newRow("no Response") << "/QOAP/V1.0/T/NoResponse" << -1
                                 << "ERROR:  ORVEX_HttpSendWithWait not contains Response" << 2
                                 << "{\"Result\":{\"ResponseString\":\"Succeed\"}}";
    QTest::newRow("no outcome word") << "/QOAP/V1.0/T/NoWord" << -1
                                     << "ERROR:  ORVEX_HttpSendWithWait Response not contains ResponseString" << 1
                                     << "{\"StatusCode\":0}";
    // When Data is present its content alone is handed out; the next row has none and gets the
    // complete Response object.
    QTest::newRow("StatusString with Data")
        << "/QOAP/V1.0/T/Data" << -1 << "ERROR:  ORVEX_HttpSendWithWait Response not contains ResponseString" << 0
        << "{\"Num\":2}";
    QTest::newRow("StatusString without Data")
        << "/QOAP/V1.0/T/NoData" << -1 << "ERROR:  ORVEX_HttpSendWithWait Response not contains ResponseString" << 0
        << "{\"StatusCode\":0,\"StatusString\":\"Succeed\"}";
    // A StatusString that is not text does not count as success, so the query ends with 1 but
    // still hands out the object.
    QTest::newRow("StatusString a number")
        << "/QOAP/V1.0/T/NumberWord" << -1 << "INFO:  ORVEX_HttpSendWithWait ResponeString Failed" << 1
        << "{\"ResponseString\":\"Failed\",\"StatusString\":1}";
    // What cannot be parsed as JSON leaves the caller's reply object as it was, here and for the
    // empty reply.
    QTest::newRow("HTML page") << "/QOAP/V1.0/T/Html" << -1 << "ERROR:  ORVEX_HttpSendWithWait String2Json failed" << 1
                               << "{\"untouched\":true}";
    QTest::newRow("empty reply") << "/QOAP/V1.0/T/Empty" << -1 << "ERROR:  ORVEX_HttpSendWithWait String2Json failed"
                                 << 1 << "{\"untouched\":true}";
}

void TestCfgCenterThread::httpReplyEnvelopes()
{
    QFETCH(QString, path);
    QFETCH(int, sendResult);
    QFETCH(QString, sendLog);
    QFETCH(int, queryResult);
    QFETCH(QString, queryReply);

    void *handle = devLogin(beanFor(QStringLiteral("127.0.1.16")));
    QVERIFY(handle);
    stHttpApiRequest request;
    request.handle = handle;
    request.url = path;
    request.method = ORVEX_HTTP_GET;
    QCOMPARE(CCfgCenterThread::sendHttpApiRequest(request), sendResult);
    // Read before the query runs, so that the entries checked come from the send alone.
    const QString log = m_env.newLogText();
    if (!sendLog.isEmpty())
        QVERIFY2(log.contains(sendLog), qPrintable(log));
    // The reply's text is never logged, only its length.
    QVERIFY(!log.contains(QLatin1String("502 Bad Gateway")));

    // The marker tells three cases apart: it stays if the reply was not written, is gone if it was
    // replaced, and would stand beside the new keys if the two were merged.
    QJsonObject reply{{QStringLiteral("untouched"), true}};
    QCOMPARE(CCfgCenterThread::queryHttpApiData(handle, path, ORVEX_HTTP_GET, QJsonObject(), reply), queryResult);
    // QJsonObject keeps its keys sorted, so the compact text is stable and can be compared as a
    // string.
    QCOMPARE(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)), queryReply);
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestCfgCenterThread::httpFailedSendIsFailure()
{
    void *handle = devLogin(beanFor(QStringLiteral("127.0.1.15")));
    QVERIFY(handle);
    stHttpApiRequest request;
    request.handle = handle;
    request.url = QStringLiteral("/QOAP/V1.0/System/Info");
    request.method = ORVEX_HTTP_GET;
    QCOMPARE(CCfgCenterThread::sendHttpApiRequest(request), -1);
    QJsonObject reply{{QStringLiteral("untouched"), true}};
    // The query reports a failed send as 1, the same value as a reply without success; the
    // untouched reply object below is the difference.
    QCOMPARE(CCfgCenterThread::queryHttpApiData(handle, request.url, ORVEX_HTTP_GET, QJsonObject(), reply), 1);
    QCOMPARE(reply, (QJsonObject{{QStringLiteral("untouched"), true}}));
    const QString log = m_env.newLogText();
    // The wording shows which call wrote the entry: the send logs the bare code, the query logs it
    // after errorcode.
    QVERIFY2(log.contains(QLatin1String("ERROR:  ORVEX_HttpSendWithWait failed 8")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("ERROR:  ORVEX_HttpSendWithWait failed, errorcode:8")), qPrintable(log));
    QCOMPARE(ORVEX_Logout(handle), 1);

    // A closed handle fails the same way.
    QCOMPARE(CCfgCenterThread::sendHttpApiRequest(request), -1);
    // Code 3 is also what a restart without a handle gets; the request still holds the old handle
    // value after the logout.
    QVERIFY(m_env.newLogText().contains(QLatin1String("ORVEX_HttpSendWithWait failed 3")));
}

void TestCfgCenterThread::httpRequestReachesTheDevice()
{
    void *handle = devLogin(beanFor(QStringLiteral("127.0.1.10")));
    QVERIFY(handle);
    stHttpApiRequest request;
    request.handle = handle;
    request.url = QStringLiteral("/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage");
    request.method = ORVEX_HTTP_SET;
    request.body = QJsonObject{{QStringLiteral("Enable"), true}};
    QCOMPARE(CCfgCenterThread::sendHttpApiRequest(request), 0);

    QJsonObject reply;
    // Reads the address just written with SET; getting the same Enable back proves that method,
    // path and body all arrived.
    QCOMPARE(CCfgCenterThread::queryHttpApiData(handle, request.url, ORVEX_HTTP_GET, QJsonObject(), reply), 0);
    QCOMPARE(reply, (QJsonObject{{QStringLiteral("Enable"), true}}));
    QVERIFY(m_env.newLogText().contains(QLatin1String("INFO:  ORVEX_HttpSendWithWait ReturnData ")));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

// The queued signals need an application object and its event loop but no GUI, so the tests run
// without a display.
QTEST_GUILESS_MAIN(TestCfgCenterThread)
#include "tst_cfgcenterthread.moc"
