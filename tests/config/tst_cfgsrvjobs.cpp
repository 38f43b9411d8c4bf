// The configuration engine's server-access export and import, display-control and video-intercom jobs
// against the stand-in fleet: what each job reads and writes on the device, the statuses it reports,
// and the mended faults (an import whose record is not the device's writes nothing, device result counts are
// clamped, relation addresses are validated).

#include "config/cfg_serverImport.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// loadFleet() puts this address and serial into the fleet, and deviceBean() and the import records
// repeat them. The serial matters most for imports: a record that carries another one is refused
// even when its address is right.
const QString kDev = QStringLiteral("127.4.0.1");
const QString kSerial = QStringLiteral("SRV0001");

// One report of the engine, whichever signal carried it.
struct Report
{
    // A copy made inside the signal handler, because the engine passes its bean by reference and
    // may change or drop it after the signal.
    CUIDeviceBean bean;
    // The flag as the signal carried it, which is not always success: display control sends true
    // for a query and false for a change, and a relation job that went well also sends false. Such
    // tests judge by bean.m_lOperateStatus.
    bool result = false;
    QByteArray record; // export: the record handed over
    bool hasRecord = false;
    // Stays -2 for a report that came through sigFinishedResult, which has no state. An export
    // without a known state reports -1, so the two cases can be told apart.
    int state = -2;
};

// Gathers the engine's signals in order of arrival. The connections are direct, so the lambdas run
// in the thread that emits and have finished before the emit returns. That is why the lists need
// the mutex, and why a report is already stored when the engine's destructor has returned.
class CCollector : public QObject
{
    Q_OBJECT
public:
    QMutex mutex;
    QList<Report> reports;
    QList<qint64> updates;

    // Both result signals append to the same list, so count() covers all jobs and a job that
    // reported through both signals would show up as two. Call it before a job is started, or its
    // first reports are missed.
    void watch(CCfgCenterThread *engine)
    {
        connect(
            engine, &CCfgCenterThread::sigFinishedResult, this,
            [this](CUIDeviceBean &b, bool r) {
                QMutexLocker lock(&mutex);
                reports.append(Report{b, r, {}, false, -2});
            },
            Qt::DirectConnection);
        connect(
            engine, &CCfgCenterThread::sigServerExportResult, this,
            [this](bool r, CUIDeviceBean &b, const QByteArray &record, int state) {
                QMutexLocker lock(&mutex);
                reports.append(Report{b, r, record, !record.isEmpty(), state});
            },
            Qt::DirectConnection);
        // Progress updates go into a list of their own, so they do not disturb the number of
        // reports that run() waits for.
        connect(
            engine, &CCfgCenterThread::sigUpdateCfgStatus, this,
            [this](CUIDeviceBean &b) {
                QMutexLocker lock(&mutex);
                updates.append(b.m_lOperateStatus);
            },
            Qt::DirectConnection);
    }
    // Takes the lock because run() polls it from the test thread while engine threads may still be
    // appending.
    int count()
    {
        QMutexLocker lock(&mutex);
        return reports.size();
    }
    // Returns a copy, and a default Report when nothing has arrived: a test then fails on its
    // comparisons instead of reading past the end of the list.
    Report first()
    {
        QMutexLocker lock(&mutex);
        return reports.value(0);
    }
};

// Stands in for the device configuration page: connected to the engine by signature as the page does.
class CPageStub : public QObject
{
    Q_OBJECT
public:
    // Needs no lock: the stub lives in the test thread, and the connection made there queues the
    // slot to that thread although the engine emits from another one.
    int exports = 0;
    QByteArray lastRecord;
signals:
    void sigServerCfgExport(CUIDeviceBean &oBean);
    // Qt reduces the const reference to plain tagServerCfgImport when it normalizes the signature,
    // while the non-const CUIDeviceBean & stays part of the type name. Strings passed to connect()
    // have to match that form.
    void sigServerCfgImport(CUIDeviceBean &oBean, const tagServerCfgImport &oRecord);
    void sigQZCfg(QList<CUIDeviceBean> &oList);
    void sigMtnRelation(CUIDeviceBean &oBean);
public slots:
    void slotExportServerCfgResult(bool, CUIDeviceBean &, const QByteArray &abyRecord, int)
    {
        lastRecord = abyRecord;
        ++exports;
    }
};

// Loads a fleet of one device. Address and serial are overwritten whatever the caller passed, but
// a type given by the caller is kept: {} becomes a device of type 1, {"type": 5} stays type 5.
bool loadFleet(const QJsonObject &device)
{
    QJsonObject dev = device;
    dev.insert(QStringLiteral("ip"), kDev);
    dev.insert(QStringLiteral("serial"), kSerial);
    if (!dev.contains(QLatin1String("type")))
        dev.insert(QStringLiteral("type"), 1);
    return loadSimFleet(QJsonArray{dev});
}

// A bean without a session. The display-control jobs take it like this because they log in
// themselves; the server-access and relation tests use loggedIn().
CUIDeviceBean deviceBean(qint64 devType = 1)
{
    CUIDeviceBean bean = simDevice(kDev, devType);
    bean.m_strSerialNum = kSerial;
    bean.m_lChannelId = 0;
    return bean;
}

// Sets login state 1 without looking at what devLogin() returned, so a test that depends on the
// session checks m_lpUserID itself. The caller ends the session with devLogout(), except after a
// relation job, which logs the device out on its own.
CUIDeviceBean loggedIn(qint64 devType = 1)
{
    CUIDeviceBean bean = deviceBean(devType);
    bean.m_lpUserID = devLogin(bean);
    bean.m_nLoginState = 1;
    return bean;
}

// Reads over a session of its own, so the result shows what the device holds and not what a job's
// bean remembers. A refused read gives an empty array, which differs from a record of zeros by its
// size.
QByteArray readRecord(UINT32 command, int size)
{
    CUIDeviceBean bean = loggedIn();
    QByteArray rec(size, '\0');
    UINT32 n = 0;
    if (ORVEX_GetDevConfig(bean.m_lpUserID, 0, command, rec.data(), UINT32(size), &n) != 1)
        rec.clear();
    devLogout(bean);
    return rec;
}

// Puts a known record on the device before the job under test runs, again over a separate session
// that is closed before the job starts.
void writeRecord(UINT32 command, const QByteArray &rec)
{
    CUIDeviceBean bean = loggedIn();
    QVERIFY(ORVEX_SetDevConfig(bean.m_lpUserID, 0, command, rec.constData(), UINT32(rec.size())) == 1);
    devLogout(bean);
}

QByteArray textRecord(int size, int offset, const char *text)
{
    QByteArray rec(size, '\0');
    std::memcpy(rec.data() + offset, text, std::strlen(text));
    return rec;
}

// Fetches a document from the device and unwraps Response.Data. A refused request and a missing
// document both give an empty object, so isEmpty() is how tests ask whether something was sent.
// The reply is read up to its terminating zero, and starts as null so that the free call gets a
// defined pointer after a failure too.
QJsonObject httpDoc(const QString &path)
{
    CUIDeviceBean bean = loggedIn();
    char *reply = nullptr;
    INT32 len = 0;
    const QByteArray route = path.toUtf8();
    QJsonObject data;
    if (ORVEX_HttpSendWithWait(bean.m_lpUserID, route.constData(), ORVEX_HTTP_GET, "{}", &reply, &len) == 1)
        data = QJsonDocument::fromJson(QByteArray(reply))
                   .object()
                   .value(QLatin1String("Response"))
                   .toObject()
                   .value(QLatin1String("Data"))
                   .toObject();
    ORVEX_HttpSendDataFree(reply);
    devLogout(bean);
    return data;
}

// Returns what the simulated device noted about relation calls: deletions, batch sizes, location
// and entries. The returned length includes a closing byte, hence n - 1, and a length beyond the 1
// MiB buffer is treated like no answer. It asks by address and needs no session.
QJsonObject relationInfo()
{
    QByteArray buf(1 << 20, '\0');
    const INT32 n = ORVEX_Sim_RelationInfo(kDev.toLatin1().constData(), buf.data(), buf.size());
    if (n <= 0 || n > buf.size())
        return {};
    return QJsonDocument::fromJson(buf.left(n - 1)).object();
}

// Fills all location fields whatever the type, each number different, so that a test can see which
// ones the job passes on. A unit of 4, a room of 501 or a button of 6 in an entry can only have
// come from here.
CUIDeviceBean related(int type, const QString &address)
{
    CUIDeviceBean r;
    relfields::type(r) = type;
    relfields::address(r) = address;
    relfields::compound(r) = QStringLiteral("Garden");
    relfields::phase(r) = 2;
    relfields::building(r) = 3;
    relfields::unit(r) = 4;
    relfields::room(r) = 501;
    relfields::extension(r) = 9;
    relfields::button(r) = 6;
    return r;
}

QString relAddress(int i)
{
    return QStringLiteral("10.1.%1.%2").arg(i / 200).arg(i % 200 + 1);
}

// These paths are used as keys of the fleet's http documents, as entries of failHttpPaths and as
// routes for httpDoc(). One constant for all three keeps a fault from being set on a path that no
// job asks for.
const QString kCapPath = QStringLiteral("/QOAP/V1.0/System/Displayer/WEBCapabilities");
const QString kMgmtPath = QStringLiteral("/QOAP/V1.0/System/ManageServiceStatus");
const QString kKvmPath = QStringLiteral("/QOAP/V1.0/Channels/System/Displayer/KVMStatus");
const QString kVicPath = QStringLiteral("/QOAP/V1.0/VideoIntercom/DeviceInfo/VICProtocolInfo");
// The 0 in the path is the channel, in line with the channel id that deviceBean() sets.
const QString kStatusPath = QStringLiteral("/QOAP/V1.0/Channel/0/System/DeviceStatus/ManagerServer");

} // namespace

// Qt Test runs each private slot as a test, apart from the four set-up and clean-up slots and the
// _data functions that supply rows. A test loads its own fleet first, because logins and jobs need
// the device to exist, and init() gives each row a fresh engine and collector.
class TestCfgSrvJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pageConnectsBySignature();
    void exportIntelligentRecordHasNoState();
    void exportManagementState_data();
    void exportManagementState();
    void exportReadFailureKeepsTheLoginState();
    void jobsOnADeviceThatIsGoneMarkItNotLoggedIn_data();
    void jobsOnADeviceThatIsGoneMarkItNotLoggedIn();
    void exportOfAnotherCodeStillReportsOnce();
    void importWritesTheRecordOfItsKind_data();
    void importWritesTheRecordOfItsKind();
    void importWithoutItsRecordWritesNothing_data();
    void importWithoutItsRecordWritesNothing();
    void importRefusedWriteFails();
    void waitingExportReportsWhenTheEngineCloses();
    void queuedImportsTakeTheirOwnRecord();

    void relationsGoInBatchesOfSixtyFour();
    void protocolDocumentOnlyForDoorAndAccessDevices_data();
    void protocolDocumentOnlyForDoorAndAccessDevices();
    void relationEntriesFollowTheRelationTypes();
    void refusedSecondBatchKeepsTheFirst();
    void entryResultsAndOverreportedCounts_data();
    void entryResultsAndOverreportedCounts();
    void invalidRelationAddressIsNotSent();
    void refusedLocationSendsNoBatch();

    void displayControlQueryReadsEverything();
    void displayControlActions_data();
    void displayControlActions();
    void displayControlLoginFailure();

private:
    // Starts work on m_engine and returns once the expected number of reports has arrived and no
    // further one followed. It counts reports of all kinds, so a test starting several jobs passes
    // their sum.
    void run(const std::function<void()> &start, int expected = 1);

    CEngineTestEnv m_env;
    // Built anew for each row. A test may destroy it early to see how the engine closes; the reset
    // in cleanup() then finds nothing left to do.
    std::unique_ptr<CCfgCenterThread> m_engine;
    std::unique_ptr<CCollector> m_collector;
};

void TestCfgSrvJobs::initTestCase()
{
    m_env.setUp();
}

void TestCfgSrvJobs::cleanupTestCase()
{
    m_env.tearDown();
}

// The collector is attached before the test body runs, so no job can report unseen. Reading the
// log text here drops earlier output, which the tests that count log lines depend on.
void TestCfgSrvJobs::init()
{
    m_engine = std::make_unique<CCfgCenterThread>();
    m_collector = std::make_unique<CCollector>();
    m_collector->watch(m_engine.get());
    m_env.newLogText();
}

// The engine has to go before the collector: jobs still waiting are reported while it closes, and
// those signals write into the collector.
void TestCfgSrvJobs::cleanup()
{
    m_engine.reset();
    m_collector.reset();
}

// The job's slot is called in the test thread and the work goes on elsewhere, so the count is
// polled for up to 10 seconds. The short wait after that catches a job that reports twice: with
// one report expected, a second one within 30 ms makes the last comparison fail.
void TestCfgSrvJobs::run(const std::function<void()> &start, int expected)
{
    start();
    QTRY_COMPARE_WITH_TIMEOUT(m_collector->count(), expected, 10000);
    // No second report arrives for the same device.
    QTest::qWait(30);
    QCOMPARE(m_collector->count(), expected);
}

// ---- Server access ------------------------------------------------------------------------------

void TestCfgSrvJobs::pageConnectsBySignature()
{
    // String-based connections are checked at run time only, and connect() returns false when a
    // name or type does not fit. Hence the QVERIFY around each connection: a renamed slot would
    // still compile.
    QVERIFY(loadFleet({}));
    CPageStub page;
    CEngineOnThread onThread;
    CCfgCenterThread *engine = onThread.create();
    QVERIFY(connect(&page, SIGNAL(sigServerCfgExport(CUIDeviceBean &)), engine,
                    SLOT(onReadyExportServerCfg(CUIDeviceBean &))));
    // Written without const and reference, since the declared const tagServerCfgImport &
    // normalizes to the plain type name.
    QVERIFY(connect(&page, SIGNAL(sigServerCfgImport(CUIDeviceBean &, tagServerCfgImport)), engine,
                    SLOT(onReadyImportServerCfg(CUIDeviceBean &, tagServerCfgImport))));
    QVERIFY(connect(&page, SIGNAL(sigQZCfg(QList<CUIDeviceBean> &)), engine,
                    SLOT(slotReadyModifyQZCfg(QList<CUIDeviceBean> &))));
    QVERIFY(connect(&page, SIGNAL(sigMtnRelation(CUIDeviceBean &)), engine, SLOT(slotConfigRelation(CUIDeviceBean &))));
    // The spelled-out form of what SIGNAL() produces, with its leading 2. It has to name the types
    // as the signal's declaration does; the slot calls the last argument int, and the check fails
    // if Qt does not accept the pair.
    QVERIFY(connect(engine, "2sigServerExportResult(bool, CUIDeviceBean&, QByteArray, qint32)", &page,
                    SLOT(slotExportServerCfgResult(bool, CUIDeviceBean &, QByteArray, int))));
    // This test uses the engine created on the other thread, so the collector has to watch that
    // one too. m_engine from init() stays idle, and run() is not used because two jobs follow each
    // other.
    m_collector->watch(engine);
    onThread.start();
    writeRecord(ORVEX_SET_INTELLIGENT_SERVER,
                textRecord(ORVEX_INTELLIGENT_SERVER_SIZE, ORVEX_ISRV_OFF_SERVER_IP, "10.9.8.7"));
    CUIDeviceBean bean = loggedIn();
    // The event type selects the job: 33 exports the intelligent-server record and 34 the
    // management record, 35 and 36 import them in the same order.
    bean.m_nEventType = 33;
    emit page.sigServerCfgExport(bean);
    // The page's slot runs on its own thread after the task has ended, with the record in the signal.
    QTRY_COMPARE(page.exports, 1);
    // Checked before the text is read at an offset, because an empty record would make that read
    // go past its end.
    QCOMPARE(page.lastRecord.size(), ORVEX_INTELLIGENT_SERVER_SIZE);
    QCOMPARE(QByteArray(page.lastRecord.constData() + ORVEX_ISRV_OFF_SERVER_IP), QByteArray("10.9.8.7"));

    // The import record crosses to the engine's thread as a copy: the page's own goes at once.
    auto record = std::make_unique<tagServerCfgImport>();
    // Only the 8 characters are copied; the record starts out as zeros, which ends the string.
    std::memcpy(record->abyIntelligentServer + ORVEX_ISRV_OFF_SERVER_IP, "10.2.2.2", 8);
    record->strIP = kDev;
    record->strSerialNum = kSerial;
    bean.m_nEventType = 35;
    emit page.sigServerCfgImport(bean, *record);
    record.reset();
    // The export's report, then the import's.
    QTRY_COMPARE(m_collector->count(), 2);
    {
        QMutexLocker lock(&m_collector->mutex);
        QVERIFY(m_collector->reports.last().result);
        QCOMPARE(m_collector->reports.last().bean.m_lOperateStatus, qint64(OPERATE_SUCCEED));
    }
    // Read back over a new session, so a success status alone is not enough: the address must have
    // reached the device.
    const QByteArray stored = readRecord(ORVEX_GET_INTELLIGENT_SERVER, ORVEX_INTELLIGENT_SERVER_SIZE);
    QCOMPARE(QByteArray(stored.constData() + ORVEX_ISRV_OFF_SERVER_IP), QByteArray("10.2.2.2"));
    onThread.stop();
    devLogout(bean);
}

// Only the management export asks the device for a connection state. For the intelligent record
// the report therefore carries -1, with a success status and the record itself.
void TestCfgSrvJobs::exportIntelligentRecordHasNoState()
{
    QVERIFY(loadFleet({}));
    writeRecord(ORVEX_SET_INTELLIGENT_SERVER,
                textRecord(ORVEX_INTELLIGENT_SERVER_SIZE, ORVEX_ISRV_OFF_SERVER_IP, "10.9.8.7"));
    CUIDeviceBean bean = loggedIn();
    bean.m_nEventType = 33;
    run([&] { m_engine->onReadyExportServerCfg(bean); });
    const Report r = m_collector->first();
    QVERIFY(r.result);
    QVERIFY(r.hasRecord);
    QCOMPARE(r.state, -1);
    QCOMPARE(r.bean.m_lOperateStatus, qint64(OPERATE_EXPORT_SUCCEED));
    QCOMPARE(QByteArray(r.record.constData() + ORVEX_ISRV_OFF_SERVER_IP), QByteArray("10.9.8.7"));
    devLogout(bean);
}

// Each row gives the device's status document, the state the export should report and whether a
// failed status read should leave a log line.
void TestCfgSrvJobs::exportManagementState_data()
{
    QTest::addColumn<QJsonObject>("device");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("logged");

    // Takes Num and the list separately so that they can disagree: with Num 0 and two entries the
    // state stays unknown, which shows that Num and not the list's length bounds the search.
    auto status = [](int num, const QJsonArray &list) {
        const QJsonObject data{
            {QStringLiteral("StatusParam"),
             QJsonObject{{QStringLiteral("ManagerServer"),
                          QJsonObject{{QStringLiteral("Num"), num}, {QStringLiteral("ServerStatusList"), list}}}}}};
        return QJsonObject{{QStringLiteral("http"), QJsonObject{{kStatusPath, data}}}};
    };
    // The entry with index 0 comes second on purpose. Taking the first entry would give its Online
    // value 0, while looking for the index gives 1.
    const QJsonArray twoEntries{QJsonObject{{QStringLiteral("Index"), 1}, {QStringLiteral("Online"), 0}},
                                QJsonObject{{QStringLiteral("Index"), 0}, {QStringLiteral("Online"), 1}}};
    QTest::newRow("second entry has index 0") << status(2, twoEntries) << 1 << false;
    QTest::newRow("Num 0 searches nothing") << status(0, twoEntries) << -1 << false;
    QTest::newRow("no entry with index 0")
        << status(1, QJsonArray{QJsonObject{{QStringLiteral("Index"), 2}, {QStringLiteral("Online"), 1}}}) << -1
        << false;
    // Here the document exists but its path is refused, which is logged. The next row has no
    // document at all, which also gives -1 but without a log line.
    QJsonObject failing = status(2, twoEntries);
    failing.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("failHttpPaths"), QJsonArray{kStatusPath}}});
    QTest::newRow("status read fails") << failing << -1 << true;
    QTest::newRow("no status document") << QJsonObject() << -1 << false;
}

// The state is an extra: in each row, even when it cannot be read, the record is still handed over
// and the export counts as succeeded.
void TestCfgSrvJobs::exportManagementState()
{
    QFETCH(QJsonObject, device);
    QFETCH(int, state);
    QFETCH(bool, logged);
    QVERIFY(loadFleet(device));
    writeRecord(ORVEX_SET_MANAGE_SERVER, textRecord(ORVEX_MANAGE_SERVER_SIZE, ORVEX_MSRV_OFF_SERVER_IP, "10.1.1.1"));
    CUIDeviceBean bean = loggedIn();
    bean.m_nEventType = 34;
    run([&] { m_engine->onReadyExportServerCfg(bean); });
    const Report r = m_collector->first();
    QVERIFY(r.result);
    QCOMPARE(r.state, state);
    QCOMPARE(r.bean.m_lOperateStatus, qint64(OPERATE_EXPORT_SUCCEED));
    QCOMPARE(QByteArray(r.record.constData() + ORVEX_MSRV_OFF_SERVER_IP), QByteArray("10.1.1.1"));
    QCOMPARE(m_env.newLogText().count(QStringLiteral("GetManagerServerStatus failed, errorcode:")), logged ? 1 : 0);
    devLogout(bean);
}

void TestCfgSrvJobs::exportReadFailureKeepsTheLoginState()
{
    // The fault hits a single command, so the login still works and just the read of the
    // management record is refused. The device answers with error 7, in contrast to the 114 of a
    // device that is gone.
    QVERIFY(loadFleet({{QStringLiteral("faults"), QJsonObject{{QStringLiteral("failCommands"), QJsonArray{492}}}}}));
    CUIDeviceBean bean = loggedIn();
    bean.m_nEventType = 34;
    run([&] { m_engine->onReadyExportServerCfg(bean); });
    const Report r = m_collector->first();
    QVERIFY(!r.result);
    QVERIFY(!r.hasRecord);
    QCOMPARE(r.state, -1);
    QCOMPARE(r.bean.m_lOperateStatus, qint64(OPERATE_GET_CFG_FAILED));
    // The device answered, with a refusal: the status says what failed, its row does not turn grey.
    QCOMPARE(r.bean.m_nLoginState, 1);
    QVERIFY(m_env.newLogText().contains(
        QStringLiteral("%1 ORVEX_GetDevConfig:get manager server info failed,ErrorCode:7").arg(kDev)));
    devLogout(bean);
}

// The number selects the branch of the switch in the test, and the status is the failure value of
// that kind of job. All three must still end with the same login state, 2.
void TestCfgSrvJobs::jobsOnADeviceThatIsGoneMarkItNotLoggedIn_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<qint64>("status");
    QTest::newRow("server export") << 0 << qint64(OPERATE_GET_CFG_FAILED);
    QTest::newRow("server import") << 1 << qint64(OPERATE_FAILED);
    QTest::newRow("related devices") << 2 << qint64(OPERATE_RELATED_FAILED);
}

void TestCfgSrvJobs::jobsOnADeviceThatIsGoneMarkItNotLoggedIn()
{
    QFETCH(int, job);
    QFETCH(qint64, status);
    QVERIFY(loadFleet({{QStringLiteral("type"), 5}}));
    CUIDeviceBean bean = loggedIn(5);
    // Without this check a failed login could pass for the lost connection that the test is about.
    QVERIFY(bean.m_lpUserID);
    // Logged in, then the cable is pulled: the job's calls run into the time-out.
    QVERIFY(ORVEX_Sim_CutOff(kDev.toLatin1().constData(), 60000));
    tagServerCfgImport record;
    record.strIP = kDev;
    record.strSerialNum = kSerial;
    switch (job) {
    case 0:
        bean.m_nEventType = 34;
        run([&] { m_engine->onReadyExportServerCfg(bean); });
        break;
    case 1:
        bean.m_nEventType = 36;
        run([&] { m_engine->onReadyImportServerCfg(bean, record); });
        break;
    default:
        // Relation type 0 for the device itself and one child, the least that gives the relation
        // job something to send.
        relfields::type(bean) = 0;
        bean.m_vecChildDevs = {related(1, relAddress(0))};
        run([&] { m_engine->slotConfigRelation(bean); });
        break;
    }
    const Report r = m_collector->first();
    QCOMPARE(r.bean.m_lOperateStatus, status);
    // Offline now: its row turns grey, which is what grey says.
    QCOMPARE(r.bean.m_nLoginState, 2);
    // Error 114 shows that the calls ran into the time-out. A refusal would log 7 and leave the
    // login state at 1, as the read-failure test expects.
    QVERIFY(m_env.newLogText().contains(QStringLiteral("ErrorCode:114")));
    devLogout(bean);
}

// Gives the export slot the import code 35. No record is read and the status keeps the value set
// here, but one report still has to arrive, or whoever waits for the job would wait forever.
void TestCfgSrvJobs::exportOfAnotherCodeStillReportsOnce()
{
    QVERIFY(loadFleet({}));
    CUIDeviceBean bean = loggedIn();
    bean.m_nEventType = 35;
    bean.m_lOperateStatus = 0;
    run([&] { m_engine->onReadyExportServerCfg(bean); });
    const Report r = m_collector->first();
    QVERIFY(!r.result);
    QVERIFY(!r.hasRecord);
    QCOMPARE(r.bean.m_lOperateStatus, qint64(0));
    devLogout(bean);
}

void TestCfgSrvJobs::importWritesTheRecordOfItsKind_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("readCommand");
    QTest::newRow("intelligent") << 35 << uint(ORVEX_GET_INTELLIGENT_SERVER);
    QTest::newRow("management") << 36 << uint(ORVEX_GET_MANAGE_SERVER);
}

void TestCfgSrvJobs::importWritesTheRecordOfItsKind()
{
    QFETCH(int, code);
    QFETCH(uint, readCommand);
    QVERIFY(loadFleet({}));
    tagServerCfgImport record;
    std::memcpy(record.abyIntelligentServer + ORVEX_ISRV_OFF_SERVER_IP, "10.2.2.2", 8);
    std::memcpy(record.abyManageServer + ORVEX_MSRV_OFF_SERVER_IP, "10.3.3.3", 8);
    record.strIP = kDev;
    record.strSerialNum = kSerial;
    CUIDeviceBean bean = loggedIn();
    bean.m_nEventType = code;
    // The caller's record may go away as soon as the slot has run.
    auto owned = std::make_unique<tagServerCfgImport>(record);
    run([&] {
        m_engine->onReadyImportServerCfg(bean, *owned);
        owned.reset();
    });
    const Report r = m_collector->first();
    QVERIFY(r.result);
    QCOMPARE(r.bean.m_lOperateStatus, qint64(OPERATE_SUCCEED));
    const bool intelligent = code == 35;
    const QByteArray stored =
        readRecord(readCommand, intelligent ? ORVEX_INTELLIGENT_SERVER_SIZE : ORVEX_MANAGE_SERVER_SIZE);
    const int at = intelligent ? ORVEX_ISRV_OFF_SERVER_IP : ORVEX_MSRV_OFF_SERVER_IP;
    QCOMPARE(QByteArray(stored.constData() + at), intelligent ? QByteArray("10.2.2.2") : QByteArray("10.3.3.3"));
    devLogout(bean);
}

// In the third row the record does belong to the device, but 33 is an export code. The job then
// leaves the status alone, so the -1 set by the test comes back instead of OPERATE_FAILED.
void TestCfgSrvJobs::importWithoutItsRecordWritesNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("recordSerial"); // empty: an empty record, of no device
    QTest::addColumn<qint64>("status");
    QTest::newRow("empty record") << 36 << QString() << qint64(OPERATE_FAILED);
    QTest::newRow("record of another device") << 36 << QStringLiteral("OTHER") << qint64(OPERATE_FAILED);
    QTest::newRow("export code") << 33 << kSerial << qint64(-1);
}

void TestCfgSrvJobs::importWithoutItsRecordWritesNothing()
{
    QFETCH(int, code);
    QFETCH(QString, recordSerial);
    QFETCH(qint64, status);
    QVERIFY(loadFleet({}));
    // Stored beforehand and compared byte by byte at the end: the import record holds nothing but
    // zeros in its data, so any write would show.
    const QByteArray before = textRecord(ORVEX_MANAGE_SERVER_SIZE, ORVEX_MSRV_OFF_SERVER_IP, "10.4.4.4");
    writeRecord(ORVEX_SET_MANAGE_SERVER, before);
    CUIDeviceBean bean = loggedIn();
    bean.m_nEventType = code;
    bean.m_lOperateStatus = -1;
    tagServerCfgImport record; // all zero: written, it would wipe the device's access
    record.strIP = kDev;
    record.strSerialNum = recordSerial;
    // An empty serial stands for a default record that lacks the address as well. In the "OTHER"
    // row the address is right and the serial alone is wrong, so it is the serial that stops the
    // import.
    run([&] { m_engine->onReadyImportServerCfg(bean, recordSerial.isEmpty() ? tagServerCfgImport() : record); });
    const Report r = m_collector->first();
    QVERIFY(!r.result);
    QCOMPARE(r.bean.m_lOperateStatus, status);
    QCOMPARE(readRecord(ORVEX_GET_MANAGE_SERVER, ORVEX_MANAGE_SERVER_SIZE), before);
    devLogout(bean);
}

// The record matches the device, so the write is really attempted and the refusal comes from the
// device. Login state 1 is kept because the device did answer.
void TestCfgSrvJobs::importRefusedWriteFails()
{
    QVERIFY(loadFleet({{QStringLiteral("faults"), QJsonObject{{QStringLiteral("failCommands"), QJsonArray{487}}}}}));
    tagServerCfgImport record;
    record.strIP = kDev;
    record.strSerialNum = kSerial;
    CUIDeviceBean bean = loggedIn();
    bean.m_nEventType = 35;
    run([&] { m_engine->onReadyImportServerCfg(bean, record); });
    const Report r = m_collector->first();
    QVERIFY(!r.result);
    QCOMPARE(r.bean.m_lOperateStatus, qint64(OPERATE_FAILED));
    QCOMPARE(r.bean.m_nLoginState, 1);
    QVERIFY(m_env.newLogText().contains(
        QStringLiteral("%1 ORVEX_SetDevConfig:get intelligent server info failed,ErrorCode:7").arg(kDev)));
    devLogout(bean);
}

// Closes the engine while an export is still queued behind 40 held tasks. Without a report for it,
// the page would wait for a device that no job will handle any more.
void TestCfgSrvJobs::waitingExportReportsWhenTheEngineCloses()
{
    QJsonArray devices;
    for (int i = 0; i < 40; ++i)
        devices.append(QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.4.1.%1").arg(i + 1)},
                                   {QStringLiteral("type"), 201},
                                   {QStringLiteral("faults"), QJsonObject{{QStringLiteral("latencyMs"), 100}}}});
    devices.append(QJsonObject{{QStringLiteral("ip"), kDev}, {QStringLiteral("serial"), kSerial}});
    QVERIFY(loadSimFleet(devices));
    CUIDeviceBean bean = loggedIn();
    bean.m_nEventType = 34;
    QList<CUIDeviceBean> busy;
    for (int i = 0; i < 40; ++i) {
        CUIDeviceBean b = deviceBean(201);
        b.m_strIP = QStringLiteral("127.4.1.%1").arg(i + 1);
        busy.append(b);
    }
    // The display-control tasks keep their places until the export has been handed in.
    CResultGate gate;
    // The order is what makes the export wait: hold the tasks, start the 40 busy devices, hand in
    // the export, open the gate and destroy the engine at once.
    gate.hold(m_engine.get());
    m_engine->slotReadyModifyQZCfg(busy);
    m_engine->onReadyExportServerCfg(bean);
    gate.open();
    // The count is compared right after this without polling, so the destructor may return only
    // when all jobs have reported: 40 display-control devices and one export make 41.
    m_engine.reset();
    // Every device was reported once; the waiting export through its own signal, as a failure.
    QCOMPARE(m_collector->count(), 41);
    QMutexLocker lock(&m_collector->mutex);
    // The export was handed in last and is reported last. The reference points into the
    // collector's list, so it is used only while the lock is held.
    const Report &last = m_collector->reports.last();
    QCOMPARE(last.bean.m_strIP, kDev);
    QVERIFY(!last.result);
    QVERIFY(!last.hasRecord);
    QCOMPARE(last.state, -1);
    QCOMPARE(last.bean.m_lOperateStatus, qint64(OPERATE_GET_CFG_FAILED));
    lock.unlock();
    devLogout(bean);
}

// Two imports are queued while the caller reuses one record for both. A job that kept a reference
// instead of its own copy would find the other device's serial and a wiped address when its turn
// came.
void TestCfgSrvJobs::queuedImportsTakeTheirOwnRecord()
{
    // 40 slow display-control tasks hold every place; the two imports wait behind them.
    QJsonArray devices;
    for (int i = 0; i < 40; ++i)
        devices.append(QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.4.1.%1").arg(i + 1)},
                                   {QStringLiteral("type"), 201},
                                   {QStringLiteral("faults"), QJsonObject{{QStringLiteral("latencyMs"), 150}}}});
    devices.append(QJsonObject{{QStringLiteral("ip"), kDev}, {QStringLiteral("serial"), kSerial}});
    devices.append(QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.4.0.2")},
                               {QStringLiteral("serial"), QStringLiteral("SRV0002")}});
    QVERIFY(loadSimFleet(devices));

    CUIDeviceBean first = loggedIn();
    first.m_nEventType = 36;
    // Built by hand because loggedIn() always addresses kDev.
    CUIDeviceBean second = deviceBean();
    second.m_strIP = QStringLiteral("127.4.0.2");
    second.m_strSerialNum = QStringLiteral("SRV0002");
    second.m_lpUserID = devLogin(second);
    second.m_nEventType = 36;
    QVERIFY(first.m_lpUserID && second.m_lpUserID);

    QList<CUIDeviceBean> busy;
    for (int i = 0; i < 40; ++i) {
        CUIDeviceBean b = deviceBean(201);
        b.m_strIP = QStringLiteral("127.4.1.%1").arg(i + 1);
        busy.append(b);
    }
    // The page fills one record and reuses it for the next device at once.
    tagServerCfgImport record;
    std::memcpy(record.abyManageServer + ORVEX_MSRV_OFF_SERVER_IP, "10.5.5.5", 8);
    record.strIP = kDev;
    record.strSerialNum = kSerial;
    // The display-control tasks keep their places until both imports have been handed in.
    CResultGate gate;
    gate.hold(m_engine.get());
    run(
        [&] {
            m_engine->slotReadyModifyQZCfg(busy);
            m_engine->onReadyImportServerCfg(first, record);
            std::memcpy(record.abyManageServer + ORVEX_MSRV_OFF_SERVER_IP, "10.7.7.7", 8);
            record.strIP = second.m_strIP;
            record.strSerialNum = second.m_strSerialNum;
            m_engine->onReadyImportServerCfg(second, record);
            std::memset(&record.abyManageServer, 0, sizeof(record.abyManageServer));
            // Has to happen inside the start function: run() begins waiting for its 42 reports as
            // soon as that returns, and the held tasks have to go on before those can come in.
            gate.open();
        },
        42);
    QMutexLocker lock(&m_collector->mutex);
    // Keyed by address, since nothing fixes which of the two imports finishes first.
    QHash<QString, Report> byIp;
    for (const Report &r : m_collector->reports)
        byIp.insert(r.bean.m_strIP, r);
    // The imports waited: a display-control device finished before either of them.
    QVERIFY(m_collector->reports.first().bean.m_strIP.startsWith(QStringLiteral("127.4.1.")));
    lock.unlock();
    QCOMPARE(byIp.value(kDev).bean.m_lOperateStatus, qint64(OPERATE_SUCCEED));
    QCOMPARE(byIp.value(QStringLiteral("127.4.0.2")).bean.m_lOperateStatus, qint64(OPERATE_SUCCEED));
    // Read over the sessions that are already open, because readRecord() reaches only kDev. The
    // buffer is used again for the second device.
    QByteArray stored(ORVEX_MANAGE_SERVER_SIZE, '\0');
    UINT32 n = 0;
    QVERIFY(ORVEX_GetDevConfig(first.m_lpUserID, 0, ORVEX_GET_MANAGE_SERVER, stored.data(), UINT32(stored.size()), &n));
    QCOMPARE(QByteArray(stored.constData() + ORVEX_MSRV_OFF_SERVER_IP), QByteArray("10.5.5.5"));
    QVERIFY(
        ORVEX_GetDevConfig(second.m_lpUserID, 0, ORVEX_GET_MANAGE_SERVER, stored.data(), UINT32(stored.size()), &n));
    QCOMPARE(QByteArray(stored.constData() + ORVEX_MSRV_OFF_SERVER_IP), QByteArray("10.7.7.7"));
    devLogout(first);
    devLogout(second);
}

// ---- Video intercom -----------------------------------------------------------------------------

void TestCfgSrvJobs::relationsGoInBatchesOfSixtyFour()
{
    // 130 children need three calls of at most 64 entries: 64, 64 and 2. The old relations are
    // deleted once for the whole job and not once per batch, since a later deletion would remove
    // what an earlier batch had added.
    QVERIFY(loadFleet({{QStringLiteral("type"), 4}}));
    CUIDeviceBean bean = loggedIn(4);
    relfields::type(bean) = 0;
    for (int i = 0; i < 130; ++i)
        bean.m_vecChildDevs.append(related(i % 4, relAddress(i)));
    run([&] { m_engine->slotConfigRelation(bean); });
    const Report r = m_collector->first();
    // The flag is false although the job went well; the outcome is in the status.
    QVERIFY(!r.result);
    QCOMPARE(r.bean.m_lOperateStatus, qint64(OPERATE_RELATED_SUCCEED));
    // Configured and logged out: the device still answers, so its row is not grey.
    QCOMPARE(r.bean.m_nLoginState, 1);
    QVERIFY(!r.bean.m_lpUserID);
    QCOMPARE(m_collector->updates, QList<qint64>{OPERATE_RELATED_CONFIGURING});

    const QJsonObject info = relationInfo();
    QCOMPARE(info.value(QLatin1String("deleted")).toInt(), 1);
    QCOMPARE(info.value(QLatin1String("batches")).toArray(), (QJsonArray{64, 64, 2}));
    const QJsonArray entries = info.value(QLatin1String("entries")).toArray();
    QCOMPARE(entries.size(), 130);
    // Numbering runs on across the batches. Entry 128 is the first of the third batch and must
    // carry 128, not 0, or it would collide with the first entry of the first batch.
    QCOMPARE(entries.at(128).toObject().value(QLatin1String("seq")).toInt(), 128);
    QCOMPARE(entries.at(129).toObject().value(QLatin1String("seq")).toInt(), 129);
    QCOMPARE(entries.at(129).toObject().value(QLatin1String("address")).toString(), relAddress(129));
    // The test does not log out itself: the job has ended the session it was given, so no handle
    // may be left.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

// The row says whether the protocol document is sent. Device types 4 and 5 get it, types 6 and 1
// do not.
void TestCfgSrvJobs::protocolDocumentOnlyForDoorAndAccessDevices_data()
{
    QTest::addColumn<int>("devType");
    QTest::addColumn<bool>("sent");
    QTest::newRow("access control") << 4 << true;
    QTest::newRow("door station") << 5 << true;
    QTest::newRow("indoor station") << 6 << false;
    QTest::newRow("camera") << 1 << false;
}

// The device type also decides how an entry is written. For a child of type 3, devices that get
// the document receive "ManagerStation" with PQS-V1, the others "VIC-ManagerStation" with PQS-V3.
void TestCfgSrvJobs::protocolDocumentOnlyForDoorAndAccessDevices()
{
    QFETCH(int, devType);
    QFETCH(bool, sent);
    QVERIFY(loadFleet({{QStringLiteral("type"), devType}}));
    CUIDeviceBean bean = loggedIn(devType);
    relfields::type(bean) = 1;
    bean.m_vecChildDevs.append(related(3, relAddress(0)));
    run([&] { m_engine->slotConfigRelation(bean); });
    QCOMPARE(m_collector->first().bean.m_lOperateStatus, qint64(OPERATE_RELATED_SUCCEED));
    const QJsonObject doc = httpDoc(kVicPath);
    if (sent) {
        QCOMPARE(doc.value(QLatin1String("IndoorStationVICProtocolType")).toString(), QStringLiteral("PQS-V3"));
        QCOMPARE(doc.value(QLatin1String("OutdoorStationVICProtocolType")).toString(), QStringLiteral("PQS-V1"));
        QCOMPARE(doc.value(QLatin1String("ManagerStationVICProtocolType")).toString(), QStringLiteral("PQS-V1"));
    } else {
        QVERIFY(doc.isEmpty());
    }
    const QJsonObject entry = relationInfo().value(QLatin1String("entries")).toArray().at(0).toObject();
    QCOMPARE(entry.value(QLatin1String("deviceType")).toString(),
             sent ? QStringLiteral("ManagerStation") : QStringLiteral("VIC-ManagerStation"));
    QCOMPARE(entry.value(QLatin1String("protocol")).toString(),
             sent ? QStringLiteral("PQS-V1") : QStringLiteral("PQS-V3"));
}

// Shows which location fields go with which relation type. Each child brings all fields, so a 0 or
// an empty value in an entry means that the job left the field out for that type.
void TestCfgSrvJobs::relationEntriesFollowTheRelationTypes()
{
    QVERIFY(loadFleet({{QStringLiteral("type"), 6}}));
    CUIDeviceBean bean = loggedIn(6);
    relfields::type(bean) = 1; // an indoor station
    relfields::compound(bean) = QStringLiteral("Lakeside");
    relfields::phase(bean) = 1;
    relfields::building(bean) = 7;
    relfields::unit(bean) = 2;
    relfields::room(bean) = 1203;
    relfields::extension(bean) = 5;
    // The order 2, 0, 1, 4 fixes the positions checked below: entry 0 is the zone, 1 the door, 2
    // the indoor station and 3 a type the job does not know.
    bean.m_vecChildDevs = {related(2, relAddress(0)), related(0, relAddress(1)), related(1, relAddress(2)),
                           related(4, relAddress(3))};
    run([&] { m_engine->slotConfigRelation(bean); });
    QCOMPARE(m_collector->first().bean.m_lOperateStatus, qint64(OPERATE_RELATED_SUCCEED));
    const QJsonObject info = relationInfo();

    const QJsonObject loc = info.value(QLatin1String("location")).toObject();
    QCOMPARE(loc.value(QLatin1String("compound")).toString(), QStringLiteral("Lakeside"));
    QCOMPARE(loc.value(QLatin1String("units")).toArray(), QJsonArray{2});
    QCOMPARE(loc.value(QLatin1String("room")).toInt(), 1203);
    QCOMPARE(loc.value(QLatin1String("extension")).toInt(), 5);
    QCOMPARE(loc.value(QLatin1String("stationType")).toString(), QStringLiteral("VIC-InDoorStation"));

    const QJsonArray entries = info.value(QLatin1String("entries")).toArray();
    QCOMPARE(entries.size(), 4);
    const QJsonObject zone = entries.at(0).toObject();
    QCOMPARE(zone.value(QLatin1String("deviceType")).toString(), QStringLiteral("VIC-OutDoorStation"));
    QCOMPARE(zone.value(QLatin1String("stationType")).toString(), QStringLiteral("VIC-ResidentialDoorStation"));
    QCOMPARE(zone.value(QLatin1String("extension")).toInt(), 5); // the configured device's own
    // The child was built with building 3 and unit 4; an entry of this type carries neither.
    QCOMPARE(zone.value(QLatin1String("building")).toInt(), 0);
    QVERIFY(zone.value(QLatin1String("units")).toArray().isEmpty());
    const QJsonObject door = entries.at(1).toObject();
    // A door entry keeps its unit and its own extension 9 but loses room 501, while the indoor
    // entry after it keeps the room.
    QCOMPARE(door.value(QLatin1String("units")).toArray(), QJsonArray{4});
    QCOMPARE(door.value(QLatin1String("room")).toInt(), 0);
    QCOMPARE(door.value(QLatin1String("extension")).toInt(), 9);
    const QJsonObject indoor = entries.at(2).toObject();
    QCOMPARE(indoor.value(QLatin1String("room")).toInt(), 501);
    QCOMPARE(indoor.value(QLatin1String("button")).toInt(), 6);
    QCOMPARE(indoor.value(QLatin1String("protocol")).toString(), QStringLiteral("PQS-V3"));
    // An unknown type is still sent, with its sequence number and address only; the describing
    // fields stay empty instead of being filled from some other type.
    const QJsonObject unknown = entries.at(3).toObject();
    QCOMPARE(unknown.value(QLatin1String("seq")).toInt(), 3);
    QCOMPARE(unknown.value(QLatin1String("address")).toString(), relAddress(3));
    QVERIFY(unknown.value(QLatin1String("deviceType")).toString().isEmpty());
    QVERIFY(unknown.value(QLatin1String("compound")).toString().isEmpty());
    QCOMPARE(unknown.value(QLatin1String("phase")).toInt(), 0);
}

// The fault lets one call through and refuses the next. Of 130 children the first 64 stay on the
// device, and the single log line shows that the third batch is not tried after the refusal.
void TestCfgSrvJobs::refusedSecondBatchKeepsTheFirst()
{
    QVERIFY(loadFleet(
        {{QStringLiteral("faults"), QJsonObject{{QStringLiteral("failAfterCalls"),
                                                 QJsonObject{{QStringLiteral("ORVEX_AddRelatedDeviceInfo"), 1}}}}}}));
    CUIDeviceBean bean = loggedIn();
    relfields::type(bean) = 0;
    for (int i = 0; i < 130; ++i)
        bean.m_vecChildDevs.append(related(1, relAddress(i)));
    run([&] { m_engine->slotConfigRelation(bean); });
    QCOMPARE(m_collector->first().bean.m_lOperateStatus, qint64(OPERATE_RELATED_FAILED));
    const QJsonObject info = relationInfo();
    QCOMPARE(info.value(QLatin1String("batches")).toArray(), QJsonArray{64});
    QCOMPARE(info.value(QLatin1String("entries")).toArray().size(), 64);
    QCOMPARE(m_env.newLogText().count(QStringLiteral("ORVEX_AddRelatedDeviceInfo failed,ErrorCode:7")), 1);
}

// Of 80 children, number 70 falls into the second batch, at position 70 - 64 = 6. One refused
// entry there is enough to fail the whole job. In the other row the device claims more results
// than fit, which must neither be read nor turn the job into a failure.
void TestCfgSrvJobs::entryResultsAndOverreportedCounts_data()
{
    QTest::addColumn<QJsonObject>("faults");
    QTest::addColumn<qint64>("status");
    QTest::newRow("one entry refused") << QJsonObject{{QStringLiteral("refuseRelatedAddresses"),
                                                       QJsonArray{relAddress(70)}}}
                                       << qint64(OPERATE_RELATED_FAILED);
    QTest::newRow("count beyond the room")
        << QJsonObject{{QStringLiteral("overreportRelatedResults"), true}} << qint64(OPERATE_RELATED_SUCCEED);
}

void TestCfgSrvJobs::entryResultsAndOverreportedCounts()
{
    QFETCH(QJsonObject, faults);
    QFETCH(qint64, status);
    QVERIFY(loadFleet({{QStringLiteral("faults"), faults}}));
    CUIDeviceBean bean = loggedIn();
    relfields::type(bean) = 0;
    for (int i = 0; i < 80; ++i)
        bean.m_vecChildDevs.append(related(1, relAddress(i)));
    run([&] { m_engine->slotConfigRelation(bean); });
    QCOMPARE(m_collector->first().bean.m_lOperateStatus, status);
    // The same in both rows: a refused entry does not keep its batch from being sent.
    QCOMPARE(relationInfo().value(QLatin1String("batches")).toArray(), (QJsonArray{64, 16}));
}

// An address with foreign characters and one of 300 characters are left out while their neighbours
// are sent. The job still ends as failed, so the user learns that not every child was related.
void TestCfgSrvJobs::invalidRelationAddressIsNotSent()
{
    QVERIFY(loadFleet({}));
    CUIDeviceBean bean = loggedIn();
    relfields::type(bean) = 0;
    bean.m_vecChildDevs = {related(1, relAddress(0)), related(1, QStringLiteral("10.0.0.1;reboot")),
                           related(1, QString(300, QLatin1Char('9'))), related(1, relAddress(3))};
    run([&] { m_engine->slotConfigRelation(bean); });
    QCOMPARE(m_collector->first().bean.m_lOperateStatus, qint64(OPERATE_RELATED_FAILED));
    const QJsonArray entries = relationInfo().value(QLatin1String("entries")).toArray();
    QCOMPARE(entries.size(), 2);
    // The numbers are 0 and 3, not 0 and 1: they follow the position in the child list, so leaving
    // an entry out does not renumber those after it.
    QCOMPARE(entries.at(0).toObject().value(QLatin1String("seq")).toInt(), 0);
    QCOMPARE(entries.at(1).toObject().value(QLatin1String("seq")).toInt(), 3);
}

// When the device refuses its location, the relations are not sent. The old ones are deleted all
// the same, so the device is left without any until a later job succeeds.
void TestCfgSrvJobs::refusedLocationSendsNoBatch()
{
    QVERIFY(loadFleet(
        {{QStringLiteral("type"), 5},
         {QStringLiteral("faults"),
          QJsonObject{{QStringLiteral("failCalls"), QJsonArray{QStringLiteral("ORVEX_SetDeviceLocationInfo")}}}}}));
    CUIDeviceBean bean = loggedIn(5);
    relfields::type(bean) = 0;
    bean.m_vecChildDevs = {related(1, relAddress(0))};
    run([&] { m_engine->slotConfigRelation(bean); });
    QCOMPARE(m_collector->first().bean.m_lOperateStatus, qint64(OPERATE_RELATED_FAILED));
    // A refusal is the status text's business; the row stays dark.
    QCOMPARE(m_collector->first().bean.m_nLoginState, 1);
    const QJsonObject info = relationInfo();
    QCOMPARE(info.value(QLatin1String("deleted")).toInt(), 1);
    QVERIFY(info.value(QLatin1String("batches")).toArray().isEmpty());
    // The protocol document still goes to a door station.
    QVERIFY(!httpDoc(kVicPath).isEmpty());
}

// ---- Display control ----------------------------------------------------------------------------

namespace {

// Describes a display-control device by the values its documents hold before the job runs: the two
// support flags, whether management is enabled and whether KVM mode is on. The documents sit under
// the paths the jobs ask for, so httpDoc() can later read what a job changed.
QJsonObject displayDevice(int mgmtSupport, int kvmSupport, int mgmtEnabled, int kvm, const QJsonObject &faults = {})
{
    QJsonObject http{
        {kCapPath, QJsonObject{{QStringLiteral("SupportManageServiceCfg"), mgmtSupport},
                               {QStringLiteral("SupportKVMCfg"), kvmSupport}}},
        {kMgmtPath, QJsonObject{{QStringLiteral("Enabled"), mgmtEnabled}}},
        {kKvmPath, QJsonObject{{QStringLiteral("Enabled"), kvm}}},
    };
    return QJsonObject{{QStringLiteral("type"), 201},
                       {QStringLiteral("workMode"), 3},
                       {QStringLiteral("http"), http},
                       {QStringLiteral("faults"), faults}};
}

} // namespace

// m_nKvm1 is left at 0, which makes the job a query: it reads capabilities, management status and
// KVM status in that order, writes nothing and reports true.
void TestCfgSrvJobs::displayControlQueryReadsEverything()
{
    QVERIFY(loadFleet(displayDevice(1, 1, 1, 0)));
    QList<CUIDeviceBean> list{deviceBean(201)};
    run([&] { m_engine->slotReadyModifyQZCfg(list); });
    const Report r = m_collector->first();
    QVERIFY(r.result);
    QCOMPARE(r.bean.m_lOperateStatus, qint64(OPERATE_LOGIN_SUCCEED));
    QVERIFY(qzfields::flag(r.bean, qzfields::KvmCfgSupport));
    QVERIFY(qzfields::flag(r.bean, qzfields::ManageServiceSupport));
    QVERIFY(qzfields::flag(r.bean, qzfields::ManageServiceEnabled));
    QVERIFY(!qzfields::flag(r.bean, qzfields::KvmMode));
    QCOMPARE(qzfields::workMode(r.bean), qint64(3));
    const QString log = m_env.newLogText();
    const int cap = log.indexOf(QStringLiteral("GetDisplayWEBCapabilities Begin"));
    const int mgmt = log.indexOf(QStringLiteral("GetManageServiceStatus Begin"));
    const int kvm = log.indexOf(QStringLiteral("GetKVMStatus Begin"));
    // indexOf() gives -1 for a missing line, so the chain proves both the order and that all three
    // lines are there.
    QVERIFY(cap >= 0 && cap < mgmt && mgmt < kvm);
    QVERIFY(!log.contains(QStringLiteral("SetManageServiceStatus")) && !log.contains(QStringLiteral("SetKVMStatus")));
    // The bean came without a session; the job opened one and must have closed it again.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

// The actions are 1 and 2 to enable and disable management, 3 for KVM mode and 4 for splicing
// mode. A change that is not needed or not supported sends no write and ends with
// OPERATE_LOGIN_SUCCEED, so that status tells it apart from a change that was carried out.
void TestCfgSrvJobs::displayControlActions_data()
{
    QTest::addColumn<QJsonObject>("device");
    QTest::addColumn<int>("action");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<bool>("mgmtAfter");
    QTest::addColumn<bool>("kvmAfter");
    QTest::addColumn<QString>("writeLine"); // empty: no write may be sent

    QTest::newRow("enable management") << displayDevice(1, 1, 0, 0) << 1 << qint64(OPERATE_SUCCEED) << true << false
                                       << QStringLiteral("SetManageServiceStatus Begin");
    QTest::newRow("management already enabled")
        << displayDevice(1, 1, 1, 0) << 1 << qint64(OPERATE_LOGIN_SUCCEED) << true << false << QString();
    QTest::newRow("disable management") << displayDevice(1, 1, 1, 0) << 2 << qint64(OPERATE_SUCCEED) << false << false
                                        << QStringLiteral("SetManageServiceStatus Begin");
    QTest::newRow("KVM mode") << displayDevice(1, 1, 0, 0) << 3 << qint64(OPERATE_SUCCEED) << false << true
                              << QStringLiteral("SetKVMStatus Begin");
    QTest::newRow("splicing mode") << displayDevice(1, 1, 0, 1) << 4 << qint64(OPERATE_SUCCEED) << false << false
                                   << QStringLiteral("SetKVMStatus Begin");
    QTest::newRow("already splicing") << displayDevice(1, 1, 0, 0) << 4 << qint64(OPERATE_LOGIN_SUCCEED) << false
                                      << false << QString();
    // KVM itself is supported here, but management is not, and that alone keeps the write from
    // being sent.
    QTest::newRow("KVM without management support")
        << displayDevice(0, 1, 0, 0) << 3 << qint64(OPERATE_LOGIN_SUCCEED) << false << false << QString();
    QTest::newRow("refused KVM write")
        << displayDevice(1, 1, 0, 0, QJsonObject{{QStringLiteral("failHttpPaths"), QJsonArray{kKvmPath}}}) << 3
        << qint64(OPERATE_FAILED) << false << false << QStringLiteral("SetKVMStatus failed,ErrorCode:Failed");
}

void TestCfgSrvJobs::displayControlActions()
{
    QFETCH(QJsonObject, device);
    QFETCH(int, action);
    QFETCH(qint64, status);
    QFETCH(bool, mgmtAfter);
    QFETCH(bool, kvmAfter);
    QFETCH(QString, writeLine);
    QVERIFY(loadFleet(device));
    CUIDeviceBean bean = deviceBean(201);
    bean.m_nKvm1 = action;
    QList<CUIDeviceBean> list{bean};
    run([&] { m_engine->slotReadyModifyQZCfg(list); });
    const Report r = m_collector->first();
    // False marks the report as that of a change. It holds for each row, the successful ones
    // included.
    QVERIFY(!r.result);
    QCOMPARE(r.bean.m_lOperateStatus, status);
    // The flags in the bean must show the device's state after the job: the new value after an
    // accepted write, the old one when nothing was written or the write was refused.
    QCOMPARE(qzfields::flag(r.bean, qzfields::ManageServiceEnabled), mgmtAfter);
    QCOMPARE(qzfields::flag(r.bean, qzfields::KvmMode), kvmAfter);
    const QString log = m_env.newLogText();
    if (writeLine.isEmpty())
        QVERIFY(!log.contains(QStringLiteral("SetManageServiceStatus Begin")) &&
                !log.contains(QStringLiteral("SetKVMStatus Begin")));
    else
        QVERIFY2(log.contains(writeLine), qPrintable(log));
    if (status == OPERATE_SUCCEED) {
        // Actions 1 and 2 change the management document, 3 and 4 the KVM one. The odd actions
        // switch on, so Enabled is expected as 1 after them and as 0 after 2 and 4.
        const QJsonObject doc = httpDoc(action <= 2 ? kMgmtPath : kKvmPath);
        QCOMPARE(doc.value(QLatin1String("Enabled")).toInt(), action == 1 || action == 3 ? 1 : 0);
    }
}

// The same device is listed twice, as a query and as a change, and each bean needs its own report,
// hence 2. With the wrong password neither gets as far as reading capabilities.
void TestCfgSrvJobs::displayControlLoginFailure()
{
    QJsonObject device = displayDevice(1, 1, 0, 0);
    device.insert(QStringLiteral("password"), QStringLiteral("other"));
    QVERIFY(loadFleet(device));
    CUIDeviceBean query = deviceBean(201);
    CUIDeviceBean change = deviceBean(201);
    change.m_nKvm1 = 1;
    QList<CUIDeviceBean> list{query, change};
    run([&] { m_engine->slotReadyModifyQZCfg(list); }, 2);
    QMutexLocker lock(&m_collector->mutex);
    int queries = 0;
    for (const Report &r : m_collector->reports) {
        QCOMPARE(r.bean.m_lOperateStatus, qint64(OPERATE_LOGIN_FAILED));
        // Even for a failed login the flag tells the kind of job: true for the query, false for
        // the change.
        QCOMPARE(r.result, r.bean.m_nKvm1 == 0);
        QVERIFY(!qzfields::flag(r.bean, qzfields::ManageServiceSupport));
        queries += r.bean.m_nKvm1 == 0;
    }
    QCOMPARE(queries, 1);
    lock.unlock();
    QCOMPARE(m_env.newLogText().count(QStringLiteral("ORVEX_Login failed,ErrorCode:2")), 1);
}

// Runs the tests with an event loop but without a display; the polling macros and the queued
// signals to the page need that loop.
QTEST_GUILESS_MAIN(TestCfgSrvJobs)
#include "tst_cfgsrvjobs.moc"
