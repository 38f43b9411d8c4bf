/*
 * Drives the device login manager against a simulated fleet and checks how it queues, bounds,
 * cancels and reports logins. A test hands beans to the manager, whose producer calls a login
 * function for them; results come back through an observer on the manager's subject, and the end
 * of a batch through a signal. Where timing matters, a probe takes the place of the login function
 * and holds logins at a semaphore, so the test decides when a place becomes free. The manager is
 * one shared instance, so cleanup opens the gate and waits for the pipeline to empty before it
 * removes the probe and the observer.
 */
#include "device/dev_currentRecord.h"
#include "device/dev_devProducer.h"
#include "device/dev_loginMgr.h"
#include "device/dev_metaTypes.h"
#include "device/dev_operateStatus.h"

#include "common/vx_logThread.h"
#include "device/common_devfunc.h"
#include "support/testenv.h"

#include <orvexsdk.h>
#include <orvexsim.h>

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const char kFleet[] = R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456", "mask": "255.255.255.0"},
  "devices": [
    {"ip": "127.0.5.10", "type": 2, "model": "IPC-D@S1@X", "serial": "CAM0000010", "mac": "02:5A:00:05:00:10",
     "version": "V2.2", "name": "Gate", "mask": "255.255.254.0", "gateway": "127.0.5.254"},
    {"ip": "127.0.5.20", "type": 101, "model": "NVR-R8@R4", "serial": "REC0000020", "mac": "02:5A:00:05:00:20",
     "version": "V3.1", "name": "Recorder", "mask": "255.255.0.0", "gateway": "127.0.5.1",
     "channels": [{"id": 1, "name": "Door"}, {"id": 2}, {"id": 3, "online": false}, {"id": 4}]},
    {"ip": "127.0.5.30", "faults": {"failTimes": 1000, "failCode": 114}},
    {"ip": "127.0.5.31", "faults": {"failTimes": 1000, "failCode": 6}},
    {"ip": "127.0.5.32", "faults": {"wrongPassword": true}}
  ],
  "generate": [{"count": 100, "firstIp": "127.2.0.1", "serialPrefix": "GEN"}]
})";

// User and password match the fleet's defaults, so a login fails only through the address or a
// listed fault unless the test changes the bean. The event type is the reason for the login and
// decides whether details are read afterwards; the default 0 reads none.
CUIDeviceBean deviceBean(const QString &ip, int eventType = 0)
{
    CUIDeviceBean bean;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("123456");
    bean.m_nEventType = eventType;
    return bean;
}

QStringList generatedIps(int count)
{
    QStringList ips;
    for (int i = 1; i <= count; ++i)
        ips.append(QStringLiteral("127.2.0.%1").arg(i));
    return ips;
}

// Keeps the order of generatedIps(), so index i means the same device in both lists; the
// queue-order test relies on that.
QList<CUIDeviceBean> generatedBeans(int count)
{
    QList<CUIDeviceBean> beans;
    for (const QString &ip : generatedIps(count))
        beans.append(deviceBean(ip));
    return beans;
}

// Stands in front of the real login call: records which devices start and how many are inside the
// call at once, and can hold every login until the test lets it go.
class CLoginProbe
{
public:
    explicit CLoginProbe(bool gated)
        : m_bGated(gated)
    {}

    // Runs on several threads at once, one for each login in progress.
    void *login(const CUIDeviceBean &bean)
    {
        {
            // The lock covers the list alone and is given up before the gate. Held any longer, the
            // first login to wait would keep the others from recording their start, and started()
            // would block the test.
            QMutexLocker locker(&m_mutex);
            m_lstStarted.append(bean.m_strIP);
        }
        // Raises the peak without a lock. A failed exchange reloads the stored value, and the loop
        // ends once that is at least this thread's count: if threads with 6 and 7 race from a peak
        // of 5 and 7 is stored first, the one with 6 sees 7 and leaves.
        const int now = ++m_nInFlight;
        int peak = m_nPeak.load();
        while (now > peak && !m_nPeak.compare_exchange_weak(peak, now)) {
        }
        // The flag is looked at once, on arrival. A login already waiting here is not freed by
        // setGated(false); it needs a permit from release().
        if (m_bGated.load())
            m_gate.acquire();
        // The count drops before the real call, so the peak measures logins up to and including
        // the wait at the gate, not the time spent in the SDK.
        --m_nInFlight;
        // Last before returning, so the caller's error code belongs to this login.
        return devLogin(bean);
    }

    // Returns a copy, so the caller can go through it while further logins are being recorded.
    QStringList started()
    {
        QMutexLocker locker(&m_mutex);
        return m_lstStarted;
    }
    int startedCount() { return started().size(); }
    int peak() const { return m_nPeak.load(); }
    void setGated(bool gated) { m_bGated = gated; }
    // Permits that nobody takes stay in the semaphore and would let later gated logins straight
    // through, so a test that still needs the gate releases exact numbers.
    void release(int n) { m_gate.release(n); }
    // The in-flight count is left alone: logins still inside would count towards the new peak.
    void clearStarted()
    {
        QMutexLocker locker(&m_mutex);
        m_lstStarted.clear();
        m_nPeak = 0;
    }

private:
    // Atomic because the test thread switches it while login threads read it.
    std::atomic<bool> m_bGated;
    QSemaphore m_gate;
    QMutex m_mutex;
    QStringList m_lstStarted;
    std::atomic<int> m_nInFlight{0};
    std::atomic<int> m_nPeak{0};
};

// A page's side of the login subject: copies each result into its own queue.
class CResultObserver final : public IObserver<CUIDeviceBean>
{
public:
    // The lock lets results arrive on one thread while the test polls the count from another.
    void Update(CUIDeviceBean &bean) override
    {
        QMutexLocker locker(&m_mutex);
        m_lstBeans.append(bean);
    }
    QList<CUIDeviceBean> beans()
    {
        QMutexLocker locker(&m_mutex);
        return m_lstBeans;
    }
    int count() { return beans().size(); }
    // Logins may finish in a different order from the one they were handed in, so results are
    // compared as sorted lists.
    QStringList sortedIps()
    {
        QStringList ips;
        for (const CUIDeviceBean &bean : beans())
            ips.append(bean.m_strIP);
        ips.sort();
        return ips;
    }

private:
    QMutex m_mutex;
    QList<CUIDeviceBean> m_lstBeans;
};

// Hands one more device to the manager from inside Update, as a careless page might.
class CReenteringObserver : public IObserver<CUIDeviceBean>
{
public:
    void Update(CUIDeviceBean &) override
    {
        // The exchange returns the old value, so only the first call goes on, even if two arrive
        // together. Without it the extra device's own result would hand in another device, and so
        // on without end.
        if (m_bDone.exchange(true))
            return;
        CUIDeviceBean extra = deviceBean(QStringLiteral("127.0.5.10"));
        CDevLoginMgr::instance()->login(extra);
    }

private:
    std::atomic<bool> m_bDone{false};
};

// Works on its own copy, so a list whose hand-in order is still needed keeps it.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every row gets
// a new observer and starts without a probe.
class TestDevLoginMgr : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void hundredDevicesRunFortyAtATimeInOrder();
    void stopCancelsWaitingAndBatchStillEnds();
    void stopSparesDevicesHandedInAfterIt();
    void batchStartedFromEndSignalKeepsBound();
    void observerMayHandDevicesOverFromUpdate();
    void emptyListStartsNothing();
    void loginResultGivesStateAndStatus_data();
    void loginResultGivesStateAndStatus();
    void detailsAreReadOnlyForSomeReasons_data();
    void detailsAreReadOnlyForSomeReasons();
    void heldLoginIsReplaced();
    void aWaitingLoginGoesWhereTheDeviceIsNow_data();
    void aWaitingLoginGoesWhereTheDeviceIsNow();

private:
    bool waitIdle();

    // Created before the log thread starts and deleted after it has shut down.
    CTestAppDir *m_dir = nullptr;
    // Puts a fresh probe in place of the login manager's SDK login (gated: logins wait to be released).
    CLoginProbe *installProbe(bool gated);

    // The login function given to the producer keeps a bare pointer to this probe, so that
    // function has to be replaced before the probe is destroyed.
    std::unique_ptr<CLoginProbe> m_probe;
    // Owned here; the subject is only given the pointer, so it is detached before it is deleted.
    CResultObserver *m_observer = nullptr;
};

void TestDevLoginMgr::initTestCase()
{
    m_dir = new CTestAppDir;
    registerDeviceMetaTypes();
    CVXLogThread::instance()->init();
    // The length leaves out the terminating NUL that sizeof counts.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)));
}

void TestDevLoginMgr::cleanupTestCase()
{
    CVXLogThread::instance()->shutdown();
    delete m_dir;
}

void TestDevLoginMgr::init()
{
    m_observer = new CResultObserver;
    QCOMPARE(CDevLoginMgr::instance()->m_oSubject.attach(m_observer), 0);
}

void TestDevLoginMgr::cleanup()
{
    // A test that stopped at a failed check may have left logins at the gate. The flag lets
    // newcomers pass, the permits free those already waiting; with only one of the two, the wait
    // below could run into its time limit.
    if (m_probe) {
        m_probe->setGated(false);
        m_probe->release(1000);
    }
    // Nothing may be running or waiting from here on, since a login in progress would still call
    // into the probe.
    QVERIFY(waitIdle());
    // Any end notice still on its way belongs to this test.
    QTest::qWait(50);
    // Has to come before the reset: the installed function points into the probe.
    CDevLoginMgr::instance()->producer()->setLoginFunction(nullptr);
    m_probe.reset();
    CDevLoginMgr::instance()->m_oSubject.detach(m_observer);
    delete m_observer;
    m_observer = nullptr;
}

// Call it only while the manager is idle, because an earlier probe is destroyed by the assignment.
// The returned pointer is valid until cleanup().
CLoginProbe *TestDevLoginMgr::installProbe(bool gated)
{
    m_probe = std::make_unique<CLoginProbe>(gated);
    CLoginProbe *probe = m_probe.get();
    CDevLoginMgr::instance()->producer()->setLoginFunction(
        [probe](const CUIDeviceBean &bean) { return probe->login(bean); });
    return probe;
}

// Both counts have to be zero, as devices may be waiting while none is running. The wait keeps the
// event loop going, so queued calls are still delivered, and it gives false after ten seconds.
bool TestDevLoginMgr::waitIdle()
{
    CDevProducer *producer = CDevLoginMgr::instance()->producer();
    return QTest::qWaitFor([producer]() { return producer->runningCount() == 0 && producer->pendingCount() == 0; },
                           10000);
}

void TestDevLoginMgr::hundredDevicesRunFortyAtATimeInOrder()
{
    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    QSignalSpy finished(mgr, &CDevLoginMgr::sigTaskFinished);
    CLoginProbe *probe = installProbe(true);

    const QStringList ips = generatedIps(100);
    QList<CUIDeviceBean> beans = generatedBeans(100);
    mgr->login(beans);
    QTRY_COMPARE(probe->startedCount(), 40);
    // Reaching 40 does not prove the bound; a forty-first login would show up during this pause.
    QTest::qWait(50);
    QCOMPARE(probe->startedCount(), 40);
    // The forty threads reach the probe in no fixed order, so only the set can be checked: it must
    // be the first forty devices handed in.
    QCOMPARE(sorted(probe->started()), sorted(ips.mid(0, 40)));
    QCOMPARE(mgr->producer()->runningCount(), 40);
    QCOMPARE(mgr->producer()->pendingCount(), 60);
    // Nothing of the batch sits on Qt's global pool, which the configuration jobs share.
    QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);

    // Each login that ends lets exactly the oldest waiting device in.
    for (int i = 40; i < 100; ++i) {
        // One permit frees one of the forty held logins, whichever it is. In the first round the
        // count goes from 40 to 41 and the newcomer must be ips[40], 127.2.0.41. Waiting for the
        // count before the next permit keeps the starts in a checkable order.
        probe->release(1);
        QTRY_COMPARE(probe->startedCount(), i + 1);
        QCOMPARE(probe->started().last(), ips.at(i));
    }
    // Sixty logins have been released and the last forty are still held, so the batch must not
    // have been reported as over.
    QCOMPARE(finished.count(), 0);
    probe->release(40);
    QTRY_COMPARE(finished.count(), 1);
    // Leaves time for a second, wrong end signal to arrive before the count is checked again.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(probe->peak(), 40);
    QCOMPARE(m_observer->count(), 100);
    QCOMPARE(m_observer->sortedIps(), sorted(ips));
    QCOMPARE(mgr->producer()->runningCount(), 0);
}

void TestDevLoginMgr::stopCancelsWaitingAndBatchStillEnds()
{
    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    QSignalSpy finished(mgr, &CDevLoginMgr::sigTaskFinished);
    CLoginProbe *probe = installProbe(true);

    QList<CUIDeviceBean> beans = generatedBeans(100);
    mgr->login(beans);
    QTRY_COMPARE(probe->startedCount(), 40);
    // Forty logins are held and sixty wait; the stop is meant for the sixty.
    mgr->stop();
    // The stop waits for a free pool thread; the login that frees it queues the next device on the
    // pool, which the stop must take back.
    probe->release(1);
    QTRY_COMPARE(mgr->producer()->pendingCount(), 0);
    probe->release(39);
    QTRY_COMPARE(finished.count(), 1);
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
    // No device started in the place that became free, and the sixty cancelled ones give the
    // observer no result, hence 40 in both counts.
    QCOMPARE(probe->startedCount(), 40);
    QCOMPARE(m_observer->count(), 40);
    QCOMPARE(mgr->producer()->runningCount(), 0);
}

void TestDevLoginMgr::stopSparesDevicesHandedInAfterIt()
{
    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    QSignalSpy finished(mgr, &CDevLoginMgr::sigTaskFinished);
    CLoginProbe *probe = installProbe(true);

    QList<CUIDeviceBean> beans = generatedBeans(100);
    mgr->login(beans);
    QTRY_COMPARE(probe->startedCount(), 40);
    // A page that switches projects stops, then hands over the new project's devices at once.
    mgr->stop();
    QList<CUIDeviceBean> next{deviceBean(QStringLiteral("127.0.5.10")), deviceBean(QStringLiteral("127.0.5.20"))};
    mgr->login(next);
    // The sixty stopped devices still count as waiting at this point, because the pool threads are
    // all held: 60 + 2 = 62.
    QCOMPARE(mgr->producer()->pendingCount(), 62);
    probe->release(1);
    // The one free place lets the stop remove the sixty, and one of the two new devices then takes
    // it, which leaves one waiting.
    QTRY_COMPARE(mgr->producer()->pendingCount(), 1);
    probe->setGated(false);
    probe->release(1000);
    QTRY_COMPARE(finished.count(), 1);
    QTest::qWait(100);
    // The pipeline never ran empty between the two hand-ins, so they end with one signal. The 42
    // starts are the forty held logins and the two new devices.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(probe->startedCount(), 42);
    QCOMPARE(m_observer->count(), 42);
    QVERIFY(probe->started().contains(QStringLiteral("127.0.5.10")));
    QVERIFY(probe->started().contains(QStringLiteral("127.0.5.20")));
}

void TestDevLoginMgr::batchStartedFromEndSignalKeepsBound()
{
    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    QSignalSpy finished(mgr, &CDevLoginMgr::sigTaskFinished);
    CLoginProbe *probe = installProbe(false);

    // The page's slot starts the next batch as soon as the first one ends.
    bool restarted = false;
    QMetaObject::Connection connection = connect(mgr, &CDevLoginMgr::sigTaskFinished, this, [&]() {
        // The second batch's end calls this slot too; the flag keeps it from starting a third.
        if (restarted)
            return;
        restarted = true;
        // Resetting and closing the gate come before the hand-over, or logins of the new batch
        // could slip through ungated or be wiped from the record.
        probe->clearStarted();
        probe->setGated(true);
        QList<CUIDeviceBean> again = generatedBeans(100);
        mgr->login(again);
    });

    QList<CUIDeviceBean> beans = generatedBeans(100);
    mgr->login(beans);
    // A plain bool is enough: the connection's context object lives on the test thread, so the
    // slot runs there as well.
    QTRY_VERIFY(restarted);
    QTRY_COMPARE(probe->startedCount(), 40);
    // More devices while the second batch is full: they wait.
    QList<CUIDeviceBean> more = generatedBeans(10);
    mgr->login(more);
    QTest::qWait(100);
    QCOMPARE(probe->startedCount(), 40);
    QCOMPARE(mgr->producer()->runningCount(), 40);
    // 100 + 10 devices less the 40 running. The ten repeat addresses already in the batch, and
    // duplicates are not merged.
    QCOMPARE(mgr->producer()->pendingCount(), 70);
    QCOMPARE(finished.count(), 1);

    probe->setGated(false);
    probe->release(1000);
    QTRY_COMPARE(finished.count(), 2);
    QTest::qWait(100);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(probe->peak(), 40);
    // 100 from the first batch, 100 from the second and the 10 added to it.
    QCOMPARE(m_observer->count(), 210);
    // The slot refers to local variables of this function while its context object lives on, so
    // the connection must end before they do.
    disconnect(connection);
}

void TestDevLoginMgr::observerMayHandDevicesOverFromUpdate()
{
    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    QSignalSpy finished(mgr, &CDevLoginMgr::sigTaskFinished);
    CReenteringObserver reentering;
    mgr->m_oSubject.attach(&reentering);

    QList<CUIDeviceBean> beans = generatedBeans(3);
    mgr->login(beans);
    QTRY_COMPARE(finished.count(), 1);
    QTest::qWait(50);
    // The observer is a local object, so the subject must let go of it before the function
    // returns.
    mgr->m_oSubject.detach(&reentering);
    // The extra device joins the running batch before its end is reported: 3 + 1 results, one
    // signal.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_observer->count(), 4);
    QVERIFY(m_observer->sortedIps().contains(QStringLiteral("127.0.5.10")));
}

void TestDevLoginMgr::emptyListStartsNothing()
{
    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    QSignalSpy finished(mgr, &CDevLoginMgr::sigTaskFinished);
    QList<CUIDeviceBean> none;
    // With no device there is no batch to end, so neither this call nor the stop after it may
    // raise the end signal.
    mgr->login(none);
    mgr->stop();
    QTest::qWait(100);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(m_observer->count(), 0);
}

void TestDevLoginMgr::loginResultGivesStateAndStatus_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("loginState");
    QTest::addColumn<int>("status");

    QTest::newRow("accepted") << "127.0.5.10"
                              << "123456" << 1 << int(OPERATE_LOGIN_SUCCEED);
    QTest::newRow("wrong password") << "127.0.5.10"
                                    << "654321" << 2 << int(OPERATE_LOGIN_FAILED);
    QTest::newRow("device refuses every password") << "127.0.5.32"
                                                   << "123456" << 2 << int(OPERATE_LOGIN_FAILED);
    QTest::newRow("time-out 114") << "127.0.5.30"
                                  << "123456" << 2 << int(OPERATE_LOGIN_TIMEOUT);
    // No fleet entry has this address; silence has to give the same status as the SDK's code 114.
    QTest::newRow("nobody answers") << "127.0.9.99"
                                    << "123456" << 2 << int(OPERATE_LOGIN_TIMEOUT);
    // Also an error from the SDK, here code 6, but one that counts as a failure and not as a
    // time-out.
    QTest::newRow("connection failed") << "127.0.5.31"
                                       << "123456" << 2 << int(OPERATE_LOGIN_FAILED);
}

void TestDevLoginMgr::loginResultGivesStateAndStatus()
{
    QFETCH(QString, ip);
    QFETCH(QString, password);
    QFETCH(int, loginState);
    QFETCH(int, status);

    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    QSignalSpy finished(mgr, &CDevLoginMgr::sigTaskFinished);
    CUIDeviceBean bean = deviceBean(ip);
    bean.m_strPassword = password;
    mgr->login(bean);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_observer->count(), 1);
    const CUIDeviceBean result = m_observer->beans().first();
    QCOMPARE(result.m_nLoginState, loginState);
    QCOMPARE(result.m_lOperateStatus, qint64(status));
    // A handle is present exactly when the state is 1; a failed login must not leave one behind.
    QCOMPARE(result.m_lpUserID != nullptr, loginState == 1);
    // The caller's bean is not touched: the pipeline works on its own copy.
    QCOMPARE(bean.m_lpUserID, nullptr);
    if (result.m_lpUserID)
        QCOMPARE(ORVEX_Logout(result.m_lpUserID), 1);
}

void TestDevLoginMgr::detailsAreReadOnlyForSomeReasons_data()
{
    QTest::addColumn<int>("eventType");
    QTest::addColumn<bool>("readsDetails");

    for (int eventType : {0, 3, 12, 44})
        QTest::addRow("reason %d", eventType) << eventType << false;
    for (int eventType : {13, 21, 25, 27, 30, 31, 40, 43})
        QTest::addRow("reason %d", eventType) << eventType << true;
}

void TestDevLoginMgr::detailsAreReadOnlyForSomeReasons()
{
    QFETCH(int, eventType);
    QFETCH(bool, readsDetails);
    // Checks the rule by itself first; the rest of the test shows that the pipeline follows it.
    QCOMPARE(CDevProducer::readsDetails(eventType), readsDetails);

    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    QSignalSpy finished(mgr, &CDevLoginMgr::sigTaskFinished);
    QList<CUIDeviceBean> beans{deviceBean(QStringLiteral("127.0.5.20"), eventType),
                               deviceBean(QStringLiteral("127.0.5.10"), eventType)};
    // The serial-number check of a replaced device needs the serial the page knows.
    beans[0].m_strSerialNum = QStringLiteral("REC0000020");
    beans[1].m_strSerialNum = QStringLiteral("CAM0000010");
    mgr->login(beans);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_observer->count(), 2);

    for (const CUIDeviceBean &result : m_observer->beans()) {
        QCOMPARE(result.m_nLoginState, 1);
        QVERIFY(result.m_lpUserID);
        const bool recorder = result.m_strIP == QLatin1String("127.0.5.20");
        // Without the details the bean keeps its defaults. The mask is compared with that of a new
        // bean, so the test does not depend on what that default is.
        if (!readsDetails) {
            QCOMPARE(result.m_lDevType, qint64(0));
            QCOMPARE(result.m_strModel, QString());
            QCOMPARE(result.m_strMac, QString());
            QCOMPARE(result.m_strMask, CUIDeviceBean().m_strMask);
            QVERIFY(result.m_lstChannels.isEmpty());
        } else if (recorder) {
            QCOMPARE(result.m_lDevType, qint64(101));
            QCOMPARE(result.m_lChannelNum, qint64(4));
            QCOMPARE(result.m_strModel, QStringLiteral("NVR-R8@R4"));
            // The sub-model is the piece after the first @ and before the next one, if there is
            // one: NVR-R8@R4 gives R4, and IPC-D@S1@X further down gives S1.
            QCOMPARE(result.m_strModelSub, QStringLiteral("R4"));
            QCOMPARE(result.m_strVersion, QStringLiteral("V3.1"));
            QCOMPARE(result.m_strDevName, QStringLiteral("Recorder"));
            // The fleet writes this MAC with colons; the bean holds the bare digits.
            QCOMPARE(result.m_strMac, QStringLiteral("025A00050020"));
            QCOMPARE(result.m_strMask, QStringLiteral("255.255.0.0"));
            QCOMPARE(result.m_strGateway, QStringLiteral("127.0.5.1"));
            // The recorder reports four channels, but channel 3 is marked offline in the fleet and
            // gets no entry in the list.
            QCOMPARE(result.m_lstChannels.size(), 3);
            QCOMPARE(result.m_lstChannels.first().m_strIP, QStringLiteral("127.0.5.20_Channel1"));
            // Channels share the recorder's login, so the one logout at the end of the loop serves
            // them too.
            QCOMPARE(result.m_lstChannels.first().m_lpUserID, result.m_lpUserID);
        } else {
            QCOMPARE(result.m_lDevType, qint64(2));
            QCOMPARE(result.m_strModel, QStringLiteral("IPC-D@S1@X"));
            QCOMPARE(result.m_strModelSub, QStringLiteral("S1"));
            QCOMPARE(result.m_strMask, QStringLiteral("255.255.254.0"));
            QCOMPARE(result.m_strGateway, QStringLiteral("127.0.5.254"));
            QVERIFY(result.m_lstChannels.isEmpty());
        }
        ORVEX_Logout(result.m_lpUserID);
    }
}

void TestDevLoginMgr::heldLoginIsReplaced()
{
    // A device handed in while it still holds a login gives that login up first.
    CUIDeviceBean bean = deviceBean(QStringLiteral("127.0.5.10"));
    QByteArray out(ORVEX_LOGIN_DEVICE_INFO_SIZE, '\0');
    bean.m_lpUserID = ORVEX_Login("127.0.5.10", 80, "admin", "123456", out.data());
    QVERIFY(bean.m_lpUserID);
    // Taken while the first login is open. An unchanged count afterwards means that one handle was
    // closed for the one opened.
    const int open = ORVEX_Sim_OpenHandleCount();

    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    QSignalSpy finished(mgr, &CDevLoginMgr::sigTaskFinished);
    mgr->login(bean);
    QTRY_COMPARE(finished.count(), 1);
    const CUIDeviceBean result = m_observer->beans().first();
    QVERIFY(result.m_lpUserID);
    QVERIFY(result.m_lpUserID != bean.m_lpUserID);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), open);
    // The caller's bean still holds the old handle; the simulator refuses to log it out again,
    // which shows that the manager had closed it.
    QCOMPARE(ORVEX_Logout(bean.m_lpUserID), 0);
    QCOMPARE(ORVEX_Logout(result.m_lpUserID), 1);
}

void TestDevLoginMgr::aWaitingLoginGoesWhereTheDeviceIsNow_data()
{
    // The first two columns are what the program's record holds under the id. The waiting device
    // has serial CAM0000010 and MAC 02:5A:00:05:00:10, and the last column is the address its
    // login must go to.
    QTest::addColumn<QString>("heldSerial");
    QTest::addColumn<QString>("heldMac");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("reached");

    const QString moved = QStringLiteral("127.0.5.10");
    const QString old = QStringLiteral("127.0.5.99");
    QTest::newRow("same serial number") << "CAM0000010"
                                        << "" << true << moved;
    // MACs compare by their digits, whatever separators a source wrote.
    QTest::newRow("same MAC") << ""
                              << "025a00050010" << true << moved;
    // Ids are only unique within the record: another device under the id is not where this one is.
    QTest::newRow("another device under the id") << "CAM9999999"
                                                 << "02:5A:00:05:99:99" << true << old;
    QTest::newRow("no record") << "CAM0000010"
                               << "" << false << old;
}

void TestDevLoginMgr::aWaitingLoginGoesWhereTheDeviceIsNow()
{
    QFETCH(QString, heldSerial);
    QFETCH(QString, heldMac);
    QFETCH(bool, registered);
    QFETCH(QString, reached);

    CDevLoginMgr *mgr = CDevLoginMgr::instance();
    CLoginProbe *probe = installProbe(true);
    // Forty logins take every place; the device's login waits behind them.
    QList<CUIDeviceBean> beans = generatedBeans(40);
    CUIDeviceBean gate = deviceBean(QStringLiteral("127.0.5.99"), 2);
    // The record is asked by this id; serial number and MAC then tell whether the entry is the
    // same device.
    gate.m_lDevId = 7;
    gate.m_strSerialNum = QStringLiteral("CAM0000010");
    gate.m_strMac = QStringLiteral("02:5A:00:05:00:10");
    beans.append(gate);
    mgr->login(beans);
    QTRY_COMPARE(probe->startedCount(), 40);
    QCOMPARE(mgr->producer()->pendingCount(), 1);

    // Meanwhile another page moved the device: the program's record has it at its new address.
    int owner = 0;
    if (registered) {
        // The lookup captures locals by reference, so it has to be cleared before this function
        // returns.
        CDevCurrentRecord::setLookup(&owner, [&](qint64 id, CUIDeviceBean *current) {
            if (id != 7)
                return false;
            *current = deviceBean(QStringLiteral("127.0.5.10"));
            current->m_lDevId = 7;
            current->m_strSerialNum = heldSerial;
            current->m_strMac = heldMac;
            return true;
        });
    }
    // Only now can the forty-first login start, so it meets the record as it is after the move,
    // not as it was at hand-in.
    probe->setGated(false);
    probe->release(1000);
    QTRY_COMPARE(m_observer->count(), 41);
    CDevCurrentRecord::clearLookup(&owner);

    CUIDeviceBean result;
    // Results come in no fixed order, so the device is found by its id.
    for (const CUIDeviceBean &bean : m_observer->beans()) {
        if (bean.m_lDevId == 7)
            result = bean;
    }
    QCOMPARE(result.m_strIP, reached);
    QVERIFY(probe->started().contains(reached));
    QCOMPARE(result.m_lpUserID != nullptr, reached == QLatin1String("127.0.5.10"));
    for (CUIDeviceBean bean : m_observer->beans())
        devLogout(bean);
}

// Runs with a core application and no GUI, which still gives the event loop that the queued
// signals and timed waits need.
QTEST_GUILESS_MAIN(TestDevLoginMgr)
#include "tst_devloginmgr.moc"
