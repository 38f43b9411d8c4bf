/*
 * Exercises the ORVEX SDK's C interface against a simulated fleet of devices on loopback
 * addresses. init() loads the same small fleet before each test, and a test may then load another
 * one. From there a test usually logs in, passes byte buffers to the SDK, picks fields out of them
 * by offset, and logs out. Search answers arrive on a thread of the SDK and are gathered in a
 * mutex-guarded collector that the test polls. The fleet and the search callback are shared by the
 * whole process, while the last error belongs to a thread, so a failure must be read on the thread
 * that made the call.
 */
#include "support/simfleet.h"
#include "support/testwaits.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A port free on that loopback address just now, for a fleet that serves documents there.
quint16 freePortOn(const QString &address)
{
    // Port 0 lets the system choose. The probe closes when the function returns, which frees the
    // port for the fleet, and a result of 0 tells the caller that listening failed.
    QTcpServer probe;
    return probe.listen(QHostAddress(address), 0) ? probe.serverPort() : 0;
}

// Fills a zeroed record field by field at the SDK's offsets. Each strncpy copies at most one byte
// less than its field holds, so the last byte stays zero and an overlong text is cut but still
// terminated.
QByteArray loginRecord(const char *ip, int port, const char *user, const char *password)
{
    QByteArray rec(ORVEX_LOGIN_INFO_SIZE, '\0');
    std::strncpy(rec.data() + ORVEX_LOGIN_OFF_IP, ip, ORVEX_LOGIN_IP_LEN - 1);
    // The field is four bytes wide, so the port goes through an int32_t and memcpy, which asks no
    // alignment of the buffer.
    const int32_t p = port;
    std::memcpy(rec.data() + ORVEX_LOGIN_OFF_PORT, &p, 4);
    std::strncpy(rec.data() + ORVEX_LOGIN_OFF_USER, user, ORVEX_LOGIN_USER_LEN - 1);
    std::strncpy(rec.data() + ORVEX_LOGIN_OFF_PASSWORD, password, ORVEX_LOGIN_PASSWORD_LEN - 1);
    return rec;
}

// Returns null when the login is refused, with the reason left in ORVEX_GetLastError() for the
// calling thread. A handle that is returned belongs to the caller, who logs it out. The device
// record written by the SDK is dropped here; a test that needs it calls ORVEX_Login_V30 itself.
ORVEX_HANDLE loginV30(const char *ip, const char *password = "123456", int port = 80)
{
    const QByteArray rec = loginRecord(ip, port, "admin", password);
    QByteArray out(ORVEX_LOGIN_DEVICE_INFO_SIZE, '\0');
    return ORVEX_Login_V30(rec.constData(), out.data());
}

// Reads four bytes in the host's byte order. There is no bounds check, so offset + 4 must lie
// within the record.
int32_t int32At(const QByteArray &rec, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, rec.constData() + offset, 4);
    return v;
}

// Stops at the first zero byte or after room bytes, so a field filled to its end without a
// terminator is still read correctly. The caller keeps offset + room within the record.
QString textAt(const QByteArray &rec, int offset, int room)
{
    const char *p = rec.constData() + offset;
    return QString::fromUtf8(p, int(strnlen(p, size_t(room))));
}

// Collects discovery answers on the SDK's thread.
struct DiscoveryCollector
{
    // Guards records and threads, which callback() fills on the SDK's thread while the test's
    // thread polls count().
    QMutex mutex;
    QVector<QByteArray> records;
    // Holds the ids of the threads that delivered answers, so that a test can show its own thread
    // was not among them.
    QSet<Qt::HANDLE> threads;

    // Static because the SDK takes a plain function pointer. The collector comes back through
    // user, the second argument given to ORVEX_SetDiscoveryCallBack, so it must outlive its
    // registration.
    static void callback(void *record, void *user)
    {
        auto *self = static_cast<DiscoveryCollector *>(user);
        QMutexLocker lock(&self->mutex);
        // Copies the whole record by its fixed size, zero bytes included, so that nothing kept
        // here depends on the SDK's memory after the callback returns.
        self->records.append(QByteArray(static_cast<const char *>(record), ORVEX_DISCOVERY_RECORD_SIZE));
        self->threads.insert(QThread::currentThreadId());
    }

    int count()
    {
        QMutexLocker lock(&mutex);
        return records.size();
    }

    QStringList ips()
    {
        QMutexLocker lock(&mutex);
        QStringList out;
        for (const QByteArray &r : records)
            out.append(textAt(r, ORVEX_DISC_OFF_IP, ORVEX_DISC_TEXT_LEN));
        // Sorted so that a test can compare addresses without depending on the order in which
        // devices answer.
        out.sort();
        return out;
    }
};

// Replaces the current fleet when the document is accepted and leaves it in place when it is
// refused. A successful load also closes the handles that were open.
bool loadFleet(const QByteArray &json)
{
    return ORVEX_Sim_LoadFleetJson(json.constData(), json.size()) == 1;
}

// Each device serves particular tests: .10 is a camera with cloud and HTTP data, .11 never
// completes a login, .12 fails two logins and command 123, .20 has an online, an analog, an
// offline and an unbound channel, .21 reports more channels than asked for, and .99 is offline.
// Other tests depend on the total of six and on exactly three devices lying between .11 and .20,
// so adding one here means changing their numbers.
const char kSmallFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "model": "IPC-A@B", "serial": "S10", "mac": "02:00:00:00:00:10",
     "name": "Cam 10", "version": "V1", "mask": "255.255.0.0", "gateway": "127.0.0.1",
     "cloud": {"enabled": true, "status": 1, "server": "srv", "user": "acct", "registerCode": "RC1",
               "addWithoutSignup": false},
     "http": {"/QOAP/V1.0/System/Info": {"Name": "cam"}}},
    {"ip": "127.0.1.11", "type": 1, "faults": {"timeout": true}},
    {"ip": "127.0.1.12", "type": 1, "faults": {"failTimes": 2, "failCommands": [123]}, "httpApi": false},
    {"ip": "127.0.1.20", "type": 101, "channels": [{"id": 1, "name": "One", "address": "127.0.1.10", "port": 8080,
                                                     "accessType": 3},
                                                    {"id": 2, "type": 1}, {"id": 3, "online": false},
                                                    {"id": 4, "bound": false}]},
    {"ip": "127.0.1.21", "type": 101, "channelCount": 2, "faults": {"overreportChannels": true},
     "channels": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}]},
    {"ip": "127.0.1.99", "type": 1, "faults": {"offline": true}}
  ]
})";

} // namespace

// Qt Test runs the private slots as tests in the order of their declaration. It calls init()
// before each test and each data row, and a slot whose name ends in _data supplies the rows for
// its namesake.
class TestOrvexSdk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void testModeStartsWithBuiltinFleet();
    void automaticSearchAnswersEveryOnlineDeviceOnSdkThread();
    void rangeSearchAnswersOnlyTheRange();
    void searchRefusesBadRange_data();
    void searchRefusesBadRange();
    void clearedCallbackIsNeverCalled();

    void loginOutcomes_data();
    void loginOutcomes();
    void lastErrorBelongsToCallingThread();
    void failTimesThenSucceeds();
    void fortyLoginsFromFortyThreads();
    void logoutOfUnknownOrClosedHandleFails();
    void callsOnUnknownHandleFail();

    void deviceInformationRecords();
    void channelQueriesStayWithinRoom();
    void setRecordIsReturnedByNextGet();
    void networkCardsChangeTheAddress();
    void failingCommandFails();
    void cloudStateRoundTrip();

    void httpSetThenGetReturnsStoredData();
    void httpRefusesOtherPathsAndDevicesWithoutApi();

    void capabilityDocumentIsServedOnLoopback();
    void capabilityDocumentCanBeRefusedOrLeftUnanswered();
    void undeclaredBehaviourIsNotSupported();
    void malformedFleetKeepsOldOne();
    void environmentNamesTheFleet();
    void shippedFleetIsTheSimulatedSite();
    void searchRunsWhileCallsRun();
    void logNamesNoCredentials();
    void generatedFleetOfTenThousand();
};

void TestOrvexSdk::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip the test functions, so without this
    // variable in the environment nothing runs against the SDK.
    QVERIFY(qEnvironmentVariableIsSet("ORVEX_SIM_TEST"));
    QCOMPARE(ORVEX_Init(), 1);
}

// Reloading puts back what the previous test changed: moved addresses, written records and the
// count of failed logins. Three tests need two failing logins on .12 first, which works because
// the count starts again here.
void TestOrvexSdk::init()
{
    QVERIFY(loadFleet(kSmallFleet));
}

void TestOrvexSdk::cleanupTestCase()
{
    // The callback goes before the shutdown, so that no answer is delivered to a test's collector
    // while the SDK is ending.
    ORVEX_SetDiscoveryCallBack(nullptr, nullptr);
    ORVEX_Cleanup();
}

void TestOrvexSdk::testModeStartsWithBuiltinFleet()
{
    // Drops the fleet that init() has just loaded and goes back to the built-in one, which has
    // three devices rather than six.
    ORVEX_Sim_Reset();
    QCOMPARE(ORVEX_Sim_DeviceCount(), 3);
    ORVEX_HANDLE h = loginV30("127.0.1.20");
    QVERIFY(h);
    QByteArray info(ORVEX_DEVICE_INFO_SIZE, '\0');
    QCOMPARE(ORVEX_GetDeviceInfo(h, info.data()), 1);
    // In this record the device type is at offset 0 and the number of channels at offset 8.
    QCOMPARE(int32At(info, 0), 101);
    QCOMPARE(int32At(info, 8), 4);
    QVERIFY(!loginV30("127.0.1.30"));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_TIMEOUT));
    // The failed login to another address in between must not have disturbed this handle.
    QCOMPARE(ORVEX_Logout(h), 1);
}

void TestOrvexSdk::automaticSearchAnswersEveryOnlineDeviceOnSdkThread()
{
    const QByteArray fleet = shippedFleetForTest();
    QVERIFY(!fleet.isEmpty());
    QVERIFY(loadFleet(fleet));
    const QJsonArray devices = QJsonDocument::fromJson(fleet).object().value(QStringLiteral("devices")).toArray();
    // The expected number of answers is counted from the fleet document itself, so adding an
    // ordinary camera there does not break the comparison. The set of types and the six recorders
    // below are fixed and do have to follow the document.
    int online = 0;
    QSet<int> types;
    for (const QJsonValue &d : devices) {
        const QJsonObject o = d.toObject();
        QVERIFY(o.value(QStringLiteral("ip")).toString().startsWith(QStringLiteral("127.0.1.")));
        types.insert(o.value(QStringLiteral("type")).toInt());
        // A device without a faults object yields an empty object here and then false, so it
        // counts as online.
        if (!o.value(QStringLiteral("faults")).toObject().value(QStringLiteral("offline")).toBool())
            ++online;
    }
    // The sets must be equal, so the test fails both when the last device of a type is removed and
    // when a new type is added.
    QCOMPARE(types, (QSet<int>{1, 2, 3, 4, 5, 6, 101, 102, 103, 201, 202, 301}));

    DiscoveryCollector collector;
    QCOMPARE(ORVEX_SetDiscoveryCallBack(&DiscoveryCollector::callback, &collector), 1);
    QCOMPARE(ORVEX_Discovery("0.0.0.0", "0.0.0.0"), 1);
    // The answers come from another thread, so the count is polled until it matches or the macro's
    // time runs out.
    QTRY_COMPARE(collector.count(), online);
    QVERIFY(!collector.threads.contains(QThread::currentThreadId()));

    bool sawSpaceCode = false;
    bool sawAt = false;
    for (const QByteArray &r : collector.records) {
        // Only some devices carry these characters, so the flags gather over the whole list. The
        // name must still contain the literal %20, which shows that the SDK hands it over
        // undecoded.
        sawSpaceCode |= textAt(r, ORVEX_DISC_OFF_NAME, 64).contains(QStringLiteral("%20"));
        sawAt |= textAt(r, ORVEX_DISC_OFF_MODEL, 64).contains(QLatin1Char('@'));
        QCOMPARE(int32At(r, ORVEX_DISC_OFF_PORT), 80);
        QVERIFY(!textAt(r, ORVEX_DISC_OFF_MAC, 64).isEmpty());
        QVERIFY(!textAt(r, ORVEX_DISC_OFF_SERIAL, 64).isEmpty());
    }
    QVERIFY(sawSpaceCode);
    QVERIFY(sawAt);

    // A second collector keeps this count apart from the first search. Registering it replaces the
    // first one, so the SDK no longer holds that address.
    DiscoveryCollector recorders;
    ORVEX_SetDiscoveryCallBack(&DiscoveryCollector::callback, &recorders);
    QCOMPARE(ORVEX_Discovery("127.0.1.30", "127.0.1.39"), 1);
    // The default fleet's six recorders: four NVRs, a DVR and one whose password was changed.
    QTRY_COMPARE(recorders.count(), 6);
    for (const QByteArray &r : recorders.records) {
        const int type = int32At(r, ORVEX_DISC_OFF_TYPE);
        QVERIFY(type >= 101 && type <= 103);
    }
    // recorders is a local variable, so its address must be withdrawn before the function ends.
    ORVEX_SetDiscoveryCallBack(nullptr, nullptr);

    // The default fleet's refusing and silent devices behave as documented.
    QVERIFY(!loginV30("127.0.1.16"));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_USER_PASSWORD));
    QVERIFY(!loginV30("127.0.1.17"));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_TIMEOUT));
}

// Both ends belong to the range: .11 and .20 answer, together with .12 between them, while .10 and
// .21 just outside stay silent. Device .11 times out on login but still answers a search.
void TestOrvexSdk::rangeSearchAnswersOnlyTheRange()
{
    DiscoveryCollector collector;
    ORVEX_SetDiscoveryCallBack(&DiscoveryCollector::callback, &collector);
    QCOMPARE(ORVEX_Discovery("127.0.1.11", "127.0.1.20"), 1);
    QTRY_COMPARE(collector.count(), 3);
    QCOMPARE(collector.ips(), (QStringList{"127.0.1.11", "127.0.1.12", "127.0.1.20"}));
    for (const QByteArray &r : collector.records) {
        if (textAt(r, 0, 64) == QLatin1String("127.0.1.20"))
            QCOMPARE(int32At(r, ORVEX_DISC_OFF_TYPE), 101);
    }
    ORVEX_SetDiscoveryCallBack(nullptr, nullptr);
}

void TestOrvexSdk::searchRefusesBadRange_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("last");
    QTest::newRow("reversed") << QByteArray("127.0.1.20") << QByteArray("127.0.1.10");
    QTest::newRow("not an address") << QByteArray("127.0.1") << QByteArray("127.0.1.10");
    QTest::newRow("one automatic") << QByteArray("0.0.0.0") << QByteArray("hello");
}

void TestOrvexSdk::searchRefusesBadRange()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    QCOMPARE(ORVEX_Discovery(first.constData(), last.constData()), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    // A null end is refused with a return value like any other bad address.
    QCOMPARE(ORVEX_Discovery(nullptr, last.constData()), 0);
}

void TestOrvexSdk::clearedCallbackIsNeverCalled()
{
    // Fifty devices with a 30 ms delay make the search long enough to be interrupted after its
    // first answers.
    const QByteArray slow =
        R"({"settings": {"discoveryDelayMs": 30}, "generate": [{"count": 50, "firstIp": "127.3.0.1"}]})";
    QVERIFY(loadFleet(slow));
    DiscoveryCollector collector;
    ORVEX_SetDiscoveryCallBack(&DiscoveryCollector::callback, &collector);
    QCOMPARE(ORVEX_Discovery("0.0.0.0", "0.0.0.0"), 1);
    QTRY_VERIFY(collector.count() >= 1);
    ORVEX_SetDiscoveryCallBack(nullptr, nullptr);
    // Read after the callback was cleared, so an answer still being delivered when
    // ORVEX_SetDiscoveryCallBack returned would raise the count above this value and fail the
    // test.
    const int seen = collector.count();
    // Longer than three of the 30 ms delays, so a search that still used the old callback would
    // have time to show it.
    QTest::qWait(100);
    QCOMPARE(collector.count(), seen);
    // Proves that the search was cut short. Had all fifty answered already, an unchanged count
    // would say nothing about the clearing.
    QVERIFY(seen < 50);
    QCOMPARE(ORVEX_Cleanup(), 1); // ends the search thread
    // initTestCase() runs once, so the SDK has to be started again here for the tests that follow.
    QCOMPARE(ORVEX_Init(), 1);
}

// The error codes are written as numbers to pin the values themselves: 2 for a wrong password and
// 114 for a time-out. A silent device, an offline one, an unused address and a wrong port all give
// 114, so a caller cannot tell them apart by the code.
void TestOrvexSdk::loginOutcomes_data()
{
    QTest::addColumn<QByteArray>("ip");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("error");
    QTest::newRow("success") << QByteArray("127.0.1.10") << QByteArray("123456") << 80 << true << 0u;
    QTest::newRow("wrong password") << QByteArray("127.0.1.10") << QByteArray("654321") << 80 << false << 2u;
    QTest::newRow("time-out") << QByteArray("127.0.1.11") << QByteArray("123456") << 80 << false << 114u;
    QTest::newRow("offline") << QByteArray("127.0.1.99") << QByteArray("123456") << 80 << false << 114u;
    QTest::newRow("nobody there") << QByteArray("127.0.1.200") << QByteArray("123456") << 80 << false << 114u;
    QTest::newRow("wrong port") << QByteArray("127.0.1.10") << QByteArray("123456") << 8000 << false << 114u;
}

void TestOrvexSdk::loginOutcomes()
{
    QFETCH(QByteArray, ip);
    QFETCH(QByteArray, password);
    QFETCH(int, port);
    QFETCH(bool, ok);
    QFETCH(uint, error);
    const QByteArray rec = loginRecord(ip.constData(), port, "admin", password.constData());
    QByteArray out(ORVEX_LOGIN_DEVICE_INFO_SIZE, '\0');
    ORVEX_HANDLE h = ORVEX_Login_V30(rec.constData(), out.data());
    QCOMPARE(h != nullptr, ok);
    if (!ok) {
        QCOMPARE(ORVEX_GetLastError(), ULONG(error));
        // A refused row has no handle to use or close.
        return;
    }
    QCOMPARE(int32At(out, 0), 1);
    QCOMPARE(ORVEX_Logout(h), 1);

    // The older login takes separate arguments instead of a record and accepts null for the device
    // information.
    ORVEX_HANDLE plain = ORVEX_Login(ip.constData(), port, "admin", password.constData(), nullptr);
    QVERIFY(plain);
    // The first handle is already closed, yet its value must not come back at once, so a handle
    // kept too long does not name the next login.
    QVERIFY(plain != h);
    QCOMPARE(ORVEX_Logout(plain), 1);
}

void TestOrvexSdk::lastErrorBelongsToCallingThread()
{
    QVERIFY(!loginV30("127.0.1.11"));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_TIMEOUT));
    // 99 is neither of the expected results, so a value that the thread never wrote would be
    // noticed.
    ULONG otherBefore = 99;
    ULONG otherAfter = 99;
    std::thread other([&]() {
        otherBefore = ORVEX_GetLastError();
        loginV30("127.0.1.10", "bad");
        otherAfter = ORVEX_GetLastError();
    });
    // Joining before the comparisons makes the thread's writes visible here, so plain variables
    // are enough.
    other.join();
    // A thread that has made no failing call starts at 0, although this thread already holds a
    // time-out.
    QCOMPARE(otherBefore, ULONG(0));
    QCOMPARE(otherAfter, ULONG(ORVEX_ERR_USER_PASSWORD));
    // The other thread's password error has not replaced the time-out recorded for this one.
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_TIMEOUT));
}

// Device .12 has failTimes 2, so the first two logins report a time-out although the password is
// right, and the third succeeds.
void TestOrvexSdk::failTimesThenSucceeds()
{
    QVERIFY(!loginV30("127.0.1.12"));
    QCOMPARE(ORVEX_GetLastError(), ULONG(114));
    QVERIFY(!loginV30("127.0.1.12"));
    ORVEX_HANDLE h = loginV30("127.0.1.12");
    QVERIFY(h);
    ORVEX_Logout(h);
}

void TestOrvexSdk::fortyLoginsFromFortyThreads()
{
    const QByteArray fleet = R"({"settings": {"latencyMs": 20}, "defaults": {"password": "123456"},
                                 "generate": [{"count": 40, "firstIp": "127.4.0.1"}]})";
    QVERIFY(loadFleet(fleet));
    // Sized before the threads start, so the storage never moves and each thread writes its own
    // element without a lock.
    std::vector<ORVEX_HANDLE> handles(40, nullptr);
    std::vector<ULONG> errors(40, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 40; ++i) {
        threads.emplace_back([&, i]() {
            // Each thread counts itself and waits until all forty have done so, which makes the
            // logins overlap. Without this the first threads could finish before the last ones had
            // started.
            ++ready;
            while (ready.load() < 40)
                std::this_thread::yield();
            const QByteArray ip = QStringLiteral("127.4.0.%1").arg(i + 1).toLatin1();
            handles[size_t(i)] = loginV30(ip.constData());
            // Has to be read inside the thread, because the main thread would see its own last
            // error instead.
            errors[size_t(i)] = ORVEX_GetLastError();
        });
    }
    for (std::thread &t : threads)
        t.join();
    QSet<ORVEX_HANDLE> distinct;
    for (int i = 0; i < 40; ++i) {
        QVERIFY2(handles[size_t(i)], qPrintable(QString::number(errors[size_t(i)])));
        distinct.insert(handles[size_t(i)]);
    }
    QCOMPARE(distinct.size(), 40);
    // Exactly forty, because loading the fleet closed whatever earlier tests had left open.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 40);
    for (ORVEX_HANDLE h : handles)
        QCOMPARE(ORVEX_Logout(h), 1);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

void TestOrvexSdk::logoutOfUnknownOrClosedHandleFails()
{
    // A made-up value that no login returned. The SDK has to recognise it as unknown and report it
    // rather than use it as a pointer to something.
    QCOMPARE(ORVEX_Logout(reinterpret_cast<ORVEX_HANDLE>(quintptr(0xDEAD0))), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
    QCOMPARE(ORVEX_Logout(nullptr), 0);
    ORVEX_HANDLE h = loginV30("127.0.1.10");
    QVERIFY(h);
    QCOMPARE(ORVEX_Logout(h), 1);
    QCOMPARE(ORVEX_Logout(h), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
}

void TestOrvexSdk::callsOnUnknownHandleFail()
{
    ORVEX_HANDLE h = loginV30("127.0.1.10");
    QVERIFY(h);
    QVERIFY(loadFleet(kSmallFleet)); // a new fleet closes every handle
    QByteArray info(ORVEX_DEVICE_INFO_SIZE, '\0');
    QCOMPARE(ORVEX_GetDeviceInfo(h, info.data()), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
    UINT32 n = 0;
    // The buffer and its size are in order, so the null handle is what gets refused.
    QCOMPARE(ORVEX_GetDevConfig(nullptr, 0, 100, info.data(), UINT32(info.size()), &n), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
}

void TestOrvexSdk::deviceInformationRecords()
{
    ORVEX_HANDLE h = loginV30("127.0.1.10");
    QVERIFY(h);
    QByteArray cfg(ORVEX_DEV_INFO_CFG_SIZE, '\0');
    UINT32 n = 0;
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_DEVICE_INFO_CFG, cfg.data(), UINT32(cfg.size()), &n), 1);
    // The call reports how many bytes it wrote, here the full record.
    QCOMPARE(n, UINT32(ORVEX_DEV_INFO_CFG_SIZE));
    // The texts stand in fields of 64 bytes each: model at 0, serial number at 64, version at 128,
    // MAC address at 192 and name at 256.
    QCOMPARE(textAt(cfg, 0, 64), QStringLiteral("IPC-A@B"));
    QCOMPARE(textAt(cfg, 64, 64), QStringLiteral("S10"));
    QCOMPARE(textAt(cfg, 128, 64), QStringLiteral("V1"));
    QCOMPARE(textAt(cfg, 192, 64), QStringLiteral("02:00:00:00:00:10"));
    QCOMPARE(textAt(cfg, 256, 64), QStringLiteral("Cam 10"));

    QByteArray net(ORVEX_NET_ADDR_CFG_SIZE, '\0');
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_NET_ADDR_CFG, net.data(), UINT32(net.size()), &n), 1);
    // This record has the address at 0, the gateway at 40 and the mask at 72, each with 32 bytes
    // of room.
    QCOMPARE(textAt(net, 40, 32), QStringLiteral("127.0.0.1"));
    QCOMPARE(textAt(net, 72, 32), QStringLiteral("255.255.0.0"));

    QByteArray base(ORVEX_DEVICE_BASE_INFO_SIZE, '\0');
    QCOMPARE(ORVEX_GetDeviceBaseInfo(h, base.data()), 1);
    // The field holds the model and not the configured name, which is "Cam 10" for this device.
    QCOMPARE(textAt(base, ORVEX_BASE_OFF_PROTO_NAME, 256), QStringLiteral("IPC-A@B"));
    ORVEX_Logout(h);
}

void TestOrvexSdk::channelQueriesStayWithinRoom()
{
    ORVEX_HANDLE h = loginV30("127.0.1.20");
    QVERIFY(h);
    // Room for two entries, with a guard entry behind it that must stay untouched.
    QByteArray entries(3 * ORVEX_CHL_DETAIL_SIZE, '\x5A');
    // The count works both ways: it goes in as the number of entries the buffer has room for and
    // comes back as the number the device reports.
    INT32 count = 2;
    QCOMPARE(ORVEX_QueryVideoChlDetailList(h, &count, entries.data()), 1);
    QCOMPARE(count, 2);
    QCOMPARE(int32At(entries, 0), 1);
    // In the short entry the channel number is at offset 0 and the status at offset 8.
    QCOMPARE(int32At(entries, 8), 1);
    QCOMPARE(textAt(entries, 16, ORVEX_CHL_DETAIL_NAME_LEN), QStringLiteral("One"));
    QCOMPARE(entries.mid(2 * ORVEX_CHL_DETAIL_SIZE), QByteArray(ORVEX_CHL_DETAIL_SIZE, '\x5A'));

    QByteArray ex(4 * ORVEX_CHL_DETAIL_EX_SIZE, '\0');
    count = 4;
    QCOMPARE(ORVEX_QueryVideoChlDetailListEx(h, &count, reinterpret_cast<LPORVEX_VIDEO_CHL_DETAIL_S>(ex.data())), 1);
    QCOMPARE(count, 4);
    // Finds a field of entry n at n times the entry size plus the field's offset, with entries
    // counted from 0, so entry 2 is channel 3.
    const auto exField = [&ex](int entry, int offset) {
        return int32At(ex, entry * ORVEX_CHL_DETAIL_EX_SIZE + offset);
    };
    QCOMPARE(exField(0, ORVEX_CHL_EX_OFF_STATUS), ORVEX_CHL_STATUS_ONLINE);
    QCOMPARE(textAt(ex, ORVEX_CHL_EX_OFF_ADDR, ORVEX_CHL_EX_ADDR_LEN), QStringLiteral("127.0.1.10"));
    QCOMPARE(exField(0, ORVEX_CHL_EX_OFF_PORT), 8080);
    QCOMPARE(textAt(ex, ORVEX_CHL_EX_OFF_NAME, ORVEX_CHL_EX_NAME_LEN), QStringLiteral("One"));
    QCOMPARE(exField(0, ORVEX_CHL_EX_OFF_ACCESS), 3);
    QCOMPARE(exField(0, ORVEX_CHL_EX_OFF_TYPE), 0);
    QCOMPARE(exField(1, ORVEX_CHL_EX_OFF_TYPE), 1);   // analog
    QCOMPARE(exField(2, ORVEX_CHL_EX_OFF_STATUS), 0); // channel 3 offline
    QCOMPARE(exField(3, ORVEX_CHL_EX_OFF_STATUS), ORVEX_CHL_STATUS_UNBOUND);
    // An unbound channel has no camera behind it, so its address is empty.
    QCOMPARE(textAt(ex, 3 * ORVEX_CHL_DETAIL_EX_SIZE + ORVEX_CHL_EX_OFF_ADDR, ORVEX_CHL_EX_ADDR_LEN), QString());

    QByteArray basic(ORVEX_CHL_BASIC_INFO_SIZE, '\0');
    // The second argument is the channel number, not an index. Channel 2 is online and answers,
    // while 3 is offline, 4 is unbound and 9 does not exist, and those three fail.
    QCOMPARE(ORVEX_GetDevChlBasicInfo(h, 2, basic.data()), 1);
    QVERIFY(!textAt(basic, 4, 64).isEmpty());
    QCOMPARE(ORVEX_GetDevChlBasicInfo(h, 3, basic.data()), 0);
    // The free channel is no camera: neither list calls it online and it has no basic information.
    QCOMPARE(ORVEX_GetDevChlBasicInfo(h, 4, basic.data()), 0);
    QByteArray all(4 * ORVEX_CHL_DETAIL_SIZE, '\0');
    count = 4;
    QCOMPARE(ORVEX_QueryVideoChlDetailList(h, &count, all.data()), 1);
    QCOMPARE(int32At(all, 2 * ORVEX_CHL_DETAIL_SIZE + 8), 0);
    QCOMPARE(int32At(all, 3 * ORVEX_CHL_DETAIL_SIZE + 8), ORVEX_CHL_STATUS_UNBOUND);
    QCOMPARE(ORVEX_GetDevChlBasicInfo(h, 9, basic.data()), 0);
    ORVEX_Logout(h);

    // A device that reports more channels than the room it was given still writes only that room.
    h = loginV30("127.0.1.21");
    QVERIFY(h);
    QByteArray small(3 * ORVEX_CHL_DETAIL_SIZE, '\x5A');
    count = 2;
    QCOMPARE(ORVEX_QueryVideoChlDetailList(h, &count, small.data()), 1);
    // The returned count can exceed the room that was offered: two entries were asked for, four
    // are reported and two are written. A caller that walks the list must stop at its own room.
    QCOMPARE(count, 4);
    QCOMPARE(small.mid(2 * ORVEX_CHL_DETAIL_SIZE), QByteArray(ORVEX_CHL_DETAIL_SIZE, '\x5A'));
    ORVEX_Logout(h);
}

void TestOrvexSdk::setRecordIsReturnedByNextGet()
{
    ORVEX_HANDLE h = loginV30("127.0.1.10");
    QVERIFY(h);
    QByteArray rec(964, '\0');
    // Multiplying by 7 runs through every byte value before repeating: 0, 7, 14 and so on, with i
    // = 37 giving 259, which wraps to 3. Zero returns at i = 256, so a copy that stopped at a zero
    // byte would be caught.
    for (int i = 0; i < rec.size(); ++i)
        rec[i] = char(i * 7);
    // 777 has no named constant here, and the same number both writes and reads. What is stored is
    // kept by command and channel.
    QCOMPARE(ORVEX_SetDevConfig(h, 1, 777, rec.constData(), UINT32(rec.size())), 1);
    QByteArray back(964, '\0');
    UINT32 n = 0;
    QCOMPARE(ORVEX_GetDevConfig(h, 1, 777, back.data(), UINT32(back.size()), &n), 1);
    QCOMPARE(back, rec);
    QCOMPARE(n, UINT32(964));
    // Another channel keeps its own (empty) record.
    QCOMPARE(ORVEX_GetDevConfig(h, 2, 777, back.data(), UINT32(back.size()), &n), 1);
    QCOMPARE(back, QByteArray(964, '\0'));

    // A write of a known setting is what the matching read answers, also on a later login.
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_STREAM_CFG, rec.constData(), UINT32(rec.size())), 1);
    // Logging out and in again shows that the written record belongs to the device and not to the
    // handle.
    ORVEX_Logout(h);
    h = loginV30("127.0.1.10");
    QCOMPARE(ORVEX_GetDevConfig(h, 1, ORVEX_GET_STREAM_CFG, back.data(), UINT32(back.size()), &n), 1);
    QCOMPARE(back, rec);
    // A null buffer with a length of 4 is refused before anything is stored.
    QCOMPARE(ORVEX_SetDevConfig(h, 1, 777, nullptr, 4), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    ORVEX_Logout(h);
}

void TestOrvexSdk::networkCardsChangeTheAddress()
{
    ORVEX_HANDLE h = loginV30("127.0.1.10");
    QVERIFY(h);
    QByteArray cards(ORVEX_NET_CARDS_SIZE, '\0');
    UINT32 n = 0;
    QCOMPARE(ORVEX_GetDevConfig(h, -1, ORVEX_GET_NETWORK_CARDS, cards.data(), UINT32(cards.size()), &n), 1);
    QCOMPARE(int32At(cards, 0), 1);
    // The first card starts after 12 bytes and its address lies 908 bytes into it, at offset 920
    // of the record.
    QCOMPARE(textAt(cards, 12 + 908, 64), QStringLiteral("127.0.1.10"));

    // Taking the address of another device is refused.
    QByteArray conflict = cards;
    // The new text is as long as the old one, so it overwrites it exactly.
    std::strcpy(conflict.data() + 12 + 908, "127.0.1.20");
    QCOMPARE(ORVEX_SetDevConfig(h, -1, ORVEX_SET_NETWORK_CARDS, conflict.constData(), UINT32(conflict.size())), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_IP_CONFLICT));

    // Clears the whole field first, so that nothing of the old address remains behind the new
    // text.
    std::memset(cards.data() + 12 + 908, 0, 64);
    std::strcpy(cards.data() + 12 + 908, "127.0.1.110");
    QCOMPARE(ORVEX_SetDevConfig(h, -1, ORVEX_SET_NETWORK_CARDS, cards.constData(), UINT32(cards.size())), 1);
    QByteArray net(ORVEX_NET_ADDR_CFG_SIZE, '\0');
    // The handle opened under the old address keeps working after the change and already reports
    // the new one.
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_NET_ADDR_CFG, net.data(), UINT32(net.size()), &n), 1);
    QCOMPARE(textAt(net, 0, 32), QStringLiteral("127.0.1.110"));
    ORVEX_Logout(h);
    // The device has moved at once: nobody answers at the old address any more. init() brings it
    // back for the next test.
    QVERIFY(!loginV30("127.0.1.10"));
    h = loginV30("127.0.1.110");
    QVERIFY(h);
    ORVEX_Logout(h);
}

void TestOrvexSdk::failingCommandFails()
{
    // These two logins are meant to fail. They use up failTimes 2, so that the third one gives a
    // handle.
    loginV30("127.0.1.12");
    loginV30("127.0.1.12");
    ORVEX_HANDLE h = loginV30("127.0.1.12");
    QVERIFY(h);
    QByteArray rec(964, '\0');
    UINT32 n = 0;
    QCOMPARE(ORVEX_SetDevConfig(h, 0, 123, rec.constData(), UINT32(rec.size())), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    QCOMPARE(ORVEX_GetDevConfig(h, 0, 123, rec.data(), UINT32(rec.size()), &n), 0);
    // The neighbouring command still works, so the fault is tied to number 123 and not to the
    // device as a whole.
    QCOMPARE(ORVEX_GetDevConfig(h, 0, 122, rec.data(), UINT32(rec.size()), &n), 1);
    ORVEX_Logout(h);
}

void TestOrvexSdk::cloudStateRoundTrip()
{
    ORVEX_HANDLE h = loginV30("127.0.1.10");
    QVERIFY(h);
    QByteArray cloud(ORVEX_CLOUD_INFO_SIZE, '\0');
    QCOMPARE(ORVEX_GetNetWorkCloudInfo(h, cloud.data()), 1);
    // The record has the enabled flag at 0, the server at 12, the account at 140, the status at
    // 368 and the register code at 372. The account's 228 bytes end where the status begins: 140 +
    // 228 = 368.
    QCOMPARE(int32At(cloud, 0), 1);
    QCOMPARE(textAt(cloud, 12, 128), QStringLiteral("srv"));
    QCOMPARE(textAt(cloud, 140, 228), QStringLiteral("acct"));
    QCOMPARE(int32At(cloud, 368), 1);
    QCOMPARE(textAt(cloud, 372, 220), QStringLiteral("RC1"));

    const int32_t off = 0;
    // Changes just the flag in the record that was read and sends the rest back as it was. The
    // account therefore survives, and the unregistering below depends on it.
    std::memcpy(cloud.data(), &off, 4);
    QCOMPARE(ORVEX_SetNetWorkCloudInfo(h, cloud.constData()), 1);
    QByteArray again(ORVEX_CLOUD_INFO_SIZE, '\0');
    QCOMPARE(ORVEX_GetNetWorkCloudInfo(h, again.data()), 1);
    QCOMPARE(int32At(again, 0), 0);
    // Switching the service off also takes the status from 1 to 0, although the record sent back
    // still said 1.
    QCOMPARE(int32At(again, 368), 0);

    // Starts at -1 because the expected answer is 0, so a call that wrote nothing would not pass.
    // It is set back to -1 before the second read for the same reason.
    int32_t value = -1;
    UINT32 n = 0;
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_ADD_WITHOUT_SIGNUP, &value, 4, &n), 1);
    QCOMPARE(value, 0);
    value = 1;
    QCOMPARE(ORVEX_SetDevConfig(h, 0, ORVEX_SET_ADD_WITHOUT_SIGNUP, &value, 4), 1);
    value = -1;
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_ADD_WITHOUT_SIGNUP, &value, 4, &n), 1);
    QCOMPARE(value, 1);

    // The name must match the registered account, otherwise the registration stays.
    QCOMPARE(ORVEX_UnRegCloud(h, "someone-else"), 0);
    QCOMPARE(ORVEX_UnRegCloud(h, "acct"), 1);
    QCOMPARE(ORVEX_GetNetWorkCloudInfo(h, again.data()), 1);
    QCOMPARE(textAt(again, 140, 228), QString());
    ORVEX_Logout(h);

    h = loginV30("127.0.1.20"); // no cloud service
    QCOMPARE(ORVEX_GetNetWorkCloudInfo(h, cloud.data()), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_NOT_SUPPORTED));
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_ADD_WITHOUT_SIGNUP, &value, 4, &n), 0);
    ORVEX_Logout(h);
}

void TestOrvexSdk::httpSetThenGetReturnsStoredData()
{
    ORVEX_HANDLE h = loginV30("127.0.1.10");
    QVERIFY(h);
    const char *path = "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage";
    char *reply = nullptr;
    INT32 length = -1;
    // On success the SDK allocates the reply and the caller gives it back through
    // ORVEX_HttpSendDataFree.
    QCOMPARE(ORVEX_HttpSendWithWait(h, path, ORVEX_HTTP_SET, "{\n  \"Enabled\": 1,\n  \"Mode\": \"Plan\"\n}", &reply,
                                    &length),
             1);
    QVERIFY(reply);
    // The reply is zero-terminated, and the length leaves the terminator out.
    QCOMPARE(length, INT32(std::strlen(reply)));
    ORVEX_HttpSendDataFree(reply);

    reply = nullptr;
    QCOMPARE(ORVEX_HttpSendWithWait(h, path, ORVEX_HTTP_GET, "{}", &reply, &length), 1);
    // QByteArray copies the text, so the parsed document stays valid after the reply is freed.
    const QJsonObject response = QJsonDocument::fromJson(QByteArray(reply)).object().value("Response").toObject();
    ORVEX_HttpSendDataFree(reply);
    QCOMPARE(response.value("ResponseString").toString(), QStringLiteral("Succeed"));
    QCOMPARE(response.value("StatusString").toString(), QStringLiteral("Succeed"));
    // A default of -1 keeps a missing StatusCode from passing as the expected 0.
    QCOMPARE(response.value("StatusCode").toInt(-1), 0);
    const QJsonObject data = response.value("Data").toObject();
    QCOMPARE(data.value("Enabled").toInt(), 1);
    QCOMPARE(data.value("Mode").toString(), QStringLiteral("Plan"));

    // Documents given by the fleet answer too.
    QCOMPARE(ORVEX_HttpSendWithWait(h, "/QOAP/V1.0/System/Info", ORVEX_HTTP_GET, "{}", &reply, &length), 1);
    QVERIFY(QByteArray(reply).contains("\"cam\""));
    ORVEX_HttpSendDataFree(reply);
    // Freeing null is allowed, so a caller need not test the pointer first.
    ORVEX_HttpSendDataFree(nullptr);
    ORVEX_Logout(h);
}

void TestOrvexSdk::httpRefusesOtherPathsAndDevicesWithoutApi()
{
    ORVEX_HANDLE h = loginV30("127.0.1.10");
    // Starts as a pointer that is not null, to show that a refused call resets it and leaves the
    // caller nothing to free.
    char *reply = reinterpret_cast<char *>(quintptr(1));
    INT32 length = 0;
    QCOMPARE(ORVEX_HttpSendWithWait(h, "/etc/passwd", ORVEX_HTTP_GET, "{}", &reply, &length), 0);
    QVERIFY(reply == nullptr);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    // A body that is not JSON still counts as a completed call and returns 1. The failure is in
    // the reply, so a caller has to check both the return value and the response.
    QCOMPARE(ORVEX_HttpSendWithWait(h, "/QOAP/V1.0/X", ORVEX_HTTP_SET, "not json", &reply, &length), 1);
    QVERIFY(QByteArray(reply).contains("\"Failed\""));
    ORVEX_HttpSendDataFree(reply);
    ORVEX_Logout(h);

    // Uses up the two failing logins of this device, which is the one with httpApi set to false.
    loginV30("127.0.1.12");
    loginV30("127.0.1.12");
    h = loginV30("127.0.1.12");
    QVERIFY(h);
    QCOMPARE(ORVEX_HttpSendWithWait(h, "/QOAP/V1.0/X", ORVEX_HTTP_GET, "{}", &reply, &length), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_NOT_SUPPORTED));
    ORVEX_Logout(h);
}

void TestOrvexSdk::capabilityDocumentIsServedOnLoopback()
{
    const quint16 port = freePortOn(QStringLiteral("127.0.1.77"));
    QVERIFY(port != 0);
    const QByteArray fleet = QStringLiteral(R"({"settings": {"serveHttp": true}, "devices": [
        {"ip": "127.0.1.77", "webPort": %1, "capabilities": ["SupportQoap", "Bad<Name"]}]})")
                                 .arg(port)
                                 .toUtf8();
    QVERIFY(loadFleet(fleet));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.1.77")), port);
    QVERIFY(socket.waitForConnected(kTestWaitMs));
    // The empty line ends the request, so the server knows that no more headers follow.
    socket.write("GET /device_cap.xml HTTP/1.1\r\nHost: 127.0.1.77\r\n\r\n");
    QByteArray reply;
    // Ends when the server closes the connection or nothing has arrived for three seconds, so a
    // reply that comes in pieces is still collected whole.
    while (socket.waitForReadyRead(3000))
        reply += socket.readAll();
    QVERIFY(reply.startsWith("HTTP/1.1 200"));
    QVERIFY(reply.contains("<SupportQoap>1</SupportQoap>"));
    // A capability becomes an element name, so the "<" in "Bad<Name" has to be dropped for the
    // document to remain well-formed.
    QVERIFY(reply.contains("<BadName>1</BadName>"));
    QVERIFY(!reply.contains("Bad<Name"));

    QVERIFY(loadFleet(kSmallFleet)); // a fleet without serving frees the port
    QTcpSocket again;
    again.connectToHost(QHostAddress(QStringLiteral("127.0.1.77")), port);
    QVERIFY(!again.waitForConnected(1000));
}

void TestOrvexSdk::capabilityDocumentCanBeRefusedOrLeftUnanswered()
{
    const quint16 port = freePortOn(QStringLiteral("127.0.1.78"));
    QVERIFY(port != 0);
    // The three devices can share one port number because each has its own loopback address. They
    // differ only in the fault: one refuses the connection, one accepts and stays silent, and one
    // answers.
    const QByteArray fleet = QStringLiteral(R"({"settings": {"serveHttp": true}, "devices": [
        {"ip": "127.0.1.78", "webPort": %1, "capabilities": ["Rozaviv"], "faults": {"capDocument": "refused"}},
        {"ip": "127.0.1.79", "webPort": %1, "capabilities": ["Rozaviv"], "faults": {"capDocument": "silent"}},
        {"ip": "127.0.1.80", "webPort": %1, "capabilities": ["Rozaviv"]}]})")
                                 .arg(port)
                                 .toUtf8();
    QVERIFY(loadFleet(fleet));
    // An unknown fault value rejects the whole document. The fleet loaded just before must stay in
    // service, since the connections below go to it.
    QVERIFY(!loadFleet(R"({"devices": [{"ip": "127.0.1.78", "faults": {"capDocument": "slow"}}]})"));

    QTcpSocket refused;
    refused.connectToHost(QHostAddress(QStringLiteral("127.0.1.78")), port);
    QVERIFY(!refused.waitForConnected(1000));
    // An active refusal and not a time-out, which waitForConnected() alone would not tell apart.
    QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);

    // The silent device takes the connection and the request and never answers; the device beside
    // it is served all the same.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress(QStringLiteral("127.0.1.79")), port);
    QVERIFY(silent.waitForConnected(kTestWaitMs));
    silent.write("GET /device_cap.xml HTTP/1.1\r\nHost: 127.0.1.79\r\n\r\n");
    QTcpSocket served;
    served.connectToHost(QHostAddress(QStringLiteral("127.0.1.80")), port);
    QVERIFY(served.waitForConnected(kTestWaitMs));
    served.write("GET /device_cap.xml HTTP/1.1\r\nHost: 127.0.1.80\r\n\r\n");
    QByteArray reply;
    while (served.waitForReadyRead(3000))
        reply += served.readAll();
    QVERIFY(reply.contains("<Rozaviv>1</Rozaviv>"));
    QVERIFY(!silent.waitForReadyRead(500));
    // Silence must not turn into a closed connection, so the socket is still connected after the
    // wait.
    QCOMPARE(silent.state(), QAbstractSocket::ConnectedState);

    QVERIFY(loadFleet(kSmallFleet));
}

void TestOrvexSdk::undeclaredBehaviourIsNotSupported()
{
    ORVEX_HANDLE h = loginV30("127.0.1.10");
    QCOMPARE(ORVEX_Reset(h, 0), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_NOT_SUPPORTED));
    // Both arguments are null, yet the answer is that the call is not supported and not that a
    // parameter is invalid.
    QCOMPARE(ORVEX_AddChannel(h, nullptr, nullptr), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_NOT_SUPPORTED));
    ORVEX_Logout(h);
}

void TestOrvexSdk::malformedFleetKeepsOldOne()
{
    // The total includes the offline device. It is checked again after a bad address, text that is
    // not JSON and a file that does not exist.
    QCOMPARE(ORVEX_Sim_DeviceCount(), 6);
    QVERIFY(!loadFleet("{\"devices\": [{\"ip\": \"300.1.1.1\"}]}"));
    QVERIFY(!loadFleet("not json"));
    QCOMPARE(ORVEX_Sim_LoadFleetFile("/nonexistent/fleet.json"), 0);
    QCOMPARE(ORVEX_Sim_DeviceCount(), 6);
}

void TestOrvexSdk::environmentNamesTheFleet()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("fleet.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"generate": [{"count": 7, "firstIp": "127.7.0.1"}]})");
    // Closing writes out the buffered text before the SDK opens the file.
    file.close();
    qputenv("ORVEX_SIM_FLEET", file.fileName().toLocal8Bit());
    ORVEX_Sim_Reset();
    QCOMPARE(ORVEX_Sim_DeviceCount(), 7);
    // The variable holds for the whole process, and ORVEX_Sim_Reset() reads it. Left set, it would
    // give the resets in later tests this fleet instead of the built-in one.
    qunsetenv("ORVEX_SIM_FLEET");
    ORVEX_Sim_Reset();
    QCOMPARE(ORVEX_Sim_DeviceCount(), 3); // back to the built-in test fleet
}

void TestOrvexSdk::shippedFleetIsTheSimulatedSite()
{
    ORVEX_Sim_Reset();
    QCOMPARE(ORVEX_Sim_IsSimulatedSite(), 0); // the built-in test fleet stands for real devices
    QVERIFY(loadFleet(shippedFleetForTest()));
    QCOMPARE(ORVEX_Sim_IsSimulatedSite(), 1);
    // The fleet can state the setting itself, and the answer follows whichever fleet is loaded
    // now.
    QVERIFY(loadFleet(R"({"settings": {"simulatedSite": false}, "devices": [{"ip": "127.0.1.10"}]})"));
    QCOMPARE(ORVEX_Sim_IsSimulatedSite(), 0);
    ORVEX_Sim_Reset();
}

void TestOrvexSdk::searchRunsWhileCallsRun()
{
    QVERIFY(loadFleet(R"({"settings": {"discoveryDelayMs": 1}, "defaults": {"password": "123456"},
                          "generate": [{"count": 200, "firstIp": "127.8.0.1"}]})"));
    DiscoveryCollector collector;
    ORVEX_SetDiscoveryCallBack(&DiscoveryCollector::callback, &collector);
    QCOMPARE(ORVEX_Discovery("0.0.0.0", "0.0.0.0"), 1);
    // The worker threads just count their failures, because a Qt Test check returns from the
    // function it stands in and belongs on the test's own thread.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t]() {
            for (int i = 0; i < 25; ++i) {
                // Eight threads with 25 logins each cover the 200 devices once: thread 0 starts at
                // .1, and thread 7 ends at 7 * 25 + 24 + 1 = 200.
                const QByteArray ip = QStringLiteral("127.8.0.%1").arg(t * 25 + i + 1).toLatin1();
                ORVEX_HANDLE h = loginV30(ip.constData());
                QByteArray info(ORVEX_DEVICE_INFO_SIZE, '\0');
                // A null handle ends the condition at once, so the other two calls are made only
                // after a successful login.
                if (!h || ORVEX_GetDeviceInfo(h, info.data()) != 1 || ORVEX_Logout(h) != 1)
                    ++failures;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(failures.load(), 0);
    // The search must still deliver exactly one answer per device, with none lost or repeated
    // while the logins were running.
    QTRY_COMPARE(collector.count(), 200);
    ORVEX_SetDiscoveryCallBack(nullptr, nullptr);
}

void TestOrvexSdk::logNamesNoCredentials()
{
    QTemporaryDir dir;
    const QByteArray folder = (dir.path() + QLatin1Char('/')).toLocal8Bit();
    // Set before the fleet is loaded, so that the loading is written to this log.
    QCOMPARE(ORVEX_SetLogPath(folder.constData()), 1);
    QVERIFY(loadFleet(kSmallFleet));
    loginV30("127.0.1.10", "secret-try");
    QFile log(dir.filePath(QStringLiteral("orvexsdk.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Shows that the log is really being written. Without it, the two checks for missing passwords
    // would also pass on an empty file.
    QVERIFY(text.contains("6 devices"));
    QVERIFY(!text.contains("123456"));
    QVERIFY(!text.contains("secret-try"));
    ORVEX_SetLogPath("");
}

void TestOrvexSdk::generatedFleetOfTenThousand()
{
    QVERIFY(loadFleet(R"({"defaults": {"password": "123456"},
        "generate": [{"count": 9990, "firstIp": "127.5.0.1", "offlineEvery": 10},
                     {"count": 10, "firstIp": "127.6.0.1", "type": 101, "channels": 16}]})"));
    QCOMPARE(ORVEX_Sim_DeviceCount(), 10000);
    // Host parts 0 and 255 are skipped: device 255 sits at 127.5.1.1.
    ORVEX_HANDLE h = loginV30("127.5.1.1");
    // Addresses .1 to .254 hold the first 254 devices, so the next one moves on to 127.5.1.1. As
    // 255 is not a multiple of 10, that device is online.
    QVERIFY(h);
    ORVEX_Logout(h);
    QVERIFY(!loginV30("127.5.0.10")); // every tenth device is offline
    h = loginV30("127.6.0.5");
    QByteArray info(ORVEX_DEVICE_INFO_SIZE, '\0');
    QCOMPARE(ORVEX_GetDeviceInfo(h, info.data()), 1);
    // In a generated group, channels is a plain number and not a list, and it is what the device
    // then reports.
    QCOMPARE(int32At(info, 8), 16);
    ORVEX_Logout(h);
}

// Starts the tests with an event loop but without a GUI, so they also run where there is no
// display. The moc file is included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestOrvexSdk)
#include "tst_orvexsdk.moc"
