// The basic-settings and password jobs of the configuration engine against the stand-in fleet:
// password batches (and their end signal), time with NTP and daylight saving, DNS, ports, the
// network-passport service, SNMP, ONVIF, storage policy with its SD-card plan, SD-card format and
// network cards; a failed step makes the job fail, and every device gets its one result.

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
#include <QMutexLocker>
#include <QSemaphore>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

const char kPlanPath[] = "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage";

const char kFleet[] = R"({
  "settings": {"rebootMs": 100},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 2},
    {"ip": "127.0.1.11", "type": 101},
    {"ip": "127.0.1.12", "type": 2, "faults": {
      "failCalls": ["ORVEX_SetSystemTimeCfg", "ORVEX_ModifyPassword", "ORVEX_SetSNMPInfo", "ORVEX_SetAuthModeInfo",
                    "ORVEX_FormatContainers"],
      "failCommands": [173, 174, 178, 261, 497, 504]}},
    {"ip": "127.0.1.13", "type": 2, "faults": {"failCommands": [505]}},
    {"ip": "127.0.1.14", "type": 2, "faults": {"failHttpPaths": ["/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage"]}},
    {"ip": "127.0.1.15", "type": 2, "faults": {"failCommands": [113]}},
    {"ip": "127.0.1.16", "type": 2, "password": "other"}
  ]
})";

// Stands in for the pages: the engine's slots are reached through these signals, connected by
// signature as the pages connect them.
class CPageStub : public QObject
{
    Q_OBJECT
signals:
    void sigModifyPasswd(QString strPswd, CUIDeviceBean &oBean);
    // An overload of the signal above, told apart by the extra string alone, so the connections
    // must spell out the full signature.
    void sigModifyPasswd(QString strPswd, QString strEmail, CUIDeviceBean &oBean);
    void sigSetTimeCfg(ULONG ulCmd, const QByteArray &abyCfg, CUIDeviceBean &oBean);
    void sigSetNetCfg(ULONG ulKind, const QByteArray &abyCfg, CUIDeviceBean &oBean);
    void sigSetIPCfg(const QByteArray &abyCfg, CUIDeviceBean &oBean);
    void sigSetSNMPCfg(const QByteArray &abyCfg, CUIDeviceBean &oBean);
    void sigSetOnvifCfg(int nMode, CUIDeviceBean &oBean);
    void sigSDStorageFormat(CUIDeviceBean &oBean);
    void sigSetStorageCfg(const QByteArray &abyCfg, CUIDeviceBean &oBean);
};

// The arguments of one batch-end signal. CRecorder fills it by brace initialization, so the field
// order must stay that of the signal's arguments.
struct stPswdFinished
{
    bool bChanged;
    QString strPswd;
    ULONG ulType;
};

// Also records the ends of the password batches.
class CRecorder : public CEngineRecorder
{
public:
    QList<stPswdFinished> pswdFinished;
    // The number of results in hand when the latest batch-end signal came. It is -1 until the
    // first one, so that "no signal yet" differs from "signal before any result".
    int resultsAtLastFinish = -1;

    // Runs the base recording first, then adds the batch-end signal. The connection is direct, so
    // the lambda runs in the emitting thread at the moment of the signal. A queued one would read
    // resultCount later and could not prove that the results came before the end.
    void watch(CCfgCenterThread *engine)
    {
        CEngineRecorder::watch(engine);
        connect(
            engine, &CCfgCenterThread::sigMdfPswdFinished, this,
            [this](bool bChanged, QString strPswd, ULONG ulType) {
                // The emitting thread writes here while the test thread polls, so the count and
                // the list change under the lock that the getters below also take.
                QMutexLocker lock(&mutex);
                resultsAtLastFinish = resultCount;
                pswdFinished.append({bChanged, strPswd, ulType});
            },
            Qt::DirectConnection);
    }

    // Takes the lock itself, so it must not be called by code that already holds the recorder's
    // mutex.
    int finishedCount()
    {
        QMutexLocker lock(&mutex);
        return pswdFinished.size();
    }

    int resultsBeforeLastFinish()
    {
        QMutexLocker lock(&mutex);
        return resultsAtLastFinish;
    }
};

// Builds a device row on channel 0 with login state 1 and no session. The tests compare against
// that 1 later: it stays 1 after a password change or a refused record, and becomes 2 after a
// network-card change.
CUIDeviceBean beanFor(const QString &ip, const QString &password = QStringLiteral("123456"))
{
    CUIDeviceBean bean = simDevice(ip, 2, password);
    bean.m_lChannelId = 0;
    bean.m_nLoginState = 1;
    return bean;
}

// Builds a recognisable record: byte 0 is 1 and the rest is the fill, so pattern(4, 'T') gives 1,
// 'T', 'T', 'T'. The size must be at least 1, because byte 0 is written without a check.
QByteArray pattern(int size, char fill)
{
    QByteArray rec(size, fill);
    rec[0] = 1;
    return rec;
}

} // namespace

// Qt Test runs a test function once for each row of its _data partner, with init() and cleanup()
// around every row. Each row therefore gets a freshly loaded fleet and a new engine, while the
// environment lasts for the whole run.
class TestBasicJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void passwordBatchChangesPasswordsThenFinishes();
    void passwordFailures_data();
    void passwordFailures();
    void passwordWithEmailStoresTheAddress_data();
    void passwordWithEmailStoresTheAddress();

    void timeJobs_data();
    void timeJobs();
    void networkSettingsReachTheDevice_data();
    void networkSettingsReachTheDevice();
    void snmpAndOnvifReachTheDevice_data();
    void snmpAndOnvifReachTheDevice();
    void storagePolicy_data();
    void storagePolicy();
    void sdFormat_data();
    void sdFormat();
    void networkCardsUseTheRecordOfTheirCall();
    void daylightSavingSendsItsRecordAndZeros();
    void queuedRecordOutlivesTheSendersBuffer();
    void wrongSizedRecordsAreRefused_data();
    void wrongSizedRecordsAreRefused();

private:
    // Creates the engine, connects the page stub to it and starts it. init() calls it after the
    // fleet is loaded.
    void startEngine();

    CEngineTestEnv m_env;
    CEngineRig<CPageStub, CRecorder> m_rig;
};

void TestBasicJobs::initTestCase()
{
    m_env.setUp();
}

void TestBasicJobs::cleanupTestCase()
{
    m_env.tearDown();
}

// Reloading the fleet drops what the row before wrote to the devices, which the read-back checks
// depend on.
void TestBasicJobs::init()
{
    QVERIFY(loadSimFleet(kFleet));
    // Called for its effect alone: the text logged so far is taken and dropped, so that the next
    // call returns what this row logs. The rows that expect no error line need this.
    m_env.newLogText();
    startEngine();
}

void TestBasicJobs::cleanup()
{
    m_rig.stop();
}

// create() must come first, as page() and engine() are used by the connections, and start() last,
// so that the engine runs with its slots already connected.
void TestBasicJobs::startEngine()
{
    m_rig.create();
    // String-based connections are matched at run time and return false on a mismatch, hence the
    // QVERIFY around each. The signature also selects the right overload of the signal and of the
    // slot.
    QVERIFY(connect(m_rig.page(), SIGNAL(sigModifyPasswd(QString, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyModifyPswd(QString, CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigModifyPasswd(QString, QString, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyModifyPswd(QString, QString, CUIDeviceBean &))));
    // The signal declares const QByteArray &, which Qt normalizes to QByteArray in signatures. The
    // bean is a non-const reference, so its & has to stay in the text.
    QVERIFY(connect(m_rig.page(), SIGNAL(sigSetTimeCfg(ULONG, QByteArray, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyModifyTime(ULONG, QByteArray, CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigSetNetCfg(ULONG, QByteArray, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyModifyNet(ULONG, QByteArray, CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigSetIPCfg(QByteArray, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onModifyDevIP(QByteArray, CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigSetSNMPCfg(QByteArray, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyModifySNMP(QByteArray, CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigSetOnvifCfg(int, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyModifyOnvif(int, CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigSDStorageFormat(CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadySDStorageFormat(CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigSetStorageCfg(QByteArray, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyModifyStorage(QByteArray, CUIDeviceBean &))));
    m_rig.start();
}

// Each device must give one result, accept the new password and refuse the old one, and the last
// end signal must come after all 45 results.
void TestBasicJobs::passwordBatchChangesPasswordsThenFinishes()
{
    // 45 devices: 40 run at once, 5 wait; each must still change its own password.
    QJsonArray devices;
    for (int i = 0; i < 45; ++i)
        devices.append(
            QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.3.0.%1").arg(i + 1)}, {QStringLiteral("type"), 2}});
    // Replaces the fleet that init() loaded. The 20 ms latency keeps the tasks busy long enough to
    // overlap, so that some really have to wait.
    QVERIFY(loadSimFleet(devices, QJsonObject{{QStringLiteral("latencyMs"), 20}}));
    QList<CUIDeviceBean> beans;
    for (int i = 0; i < 45; ++i) {
        beans.append(beanFor(QStringLiteral("127.3.0.%1").arg(i + 1)));
        // The page's own session. This test never logs it out: the password job has to close it,
        // which the open-handle count at the end proves.
        beans.last().m_lpUserID = devLogin(beans.last());
        QVERIFY(beans.last().m_lpUserID);
    }
    // Iterates by reference because the signal takes a non-const bean.
    for (CUIDeviceBean &bean : beans)
        emit m_rig.page()->sigModifyPasswd(QStringLiteral("N3w-pass"), bean);
    // The longer limit leaves room for 45 devices that each answer with a delay.
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.recorder()->count(), 45, 20000);
    // The batch ends with the end signal, sent after the last device's result.
    QTRY_COMPARE(m_rig.recorder()->resultsBeforeLastFinish(), 45);

    // Held to the end of the function, so the fields are read directly from here on. A call such
    // as finishedCount() would try to take the same lock again.
    QMutexLocker lock(&m_rig.recorder()->mutex);
    for (const CUIDeviceBean &bean : beans) {
        // value(0) gives a default bean when the device has no result, so a missing one shows up
        // as a failed comparison below instead of an access out of range.
        const CUIDeviceBean got = m_rig.recorder()->results.value(bean.m_strIP).value(0);
        QCOMPARE(m_rig.recorder()->results.value(bean.m_strIP).size(), 1);
        QCOMPARE(got.m_lOperateStatus, qint64(OPERATE_MODIFY_SUCCEED));
        QCOMPARE(got.m_strPassword, QStringLiteral("N3w-pass"));
        // Changed and still answering: the row keeps the login state the device came with.
        QCOMPARE(got.m_nLoginState, 1);
        // The flag is false even though the password was changed, unlike in the settings jobs,
        // where it is true on OPERATE_SUCCEED.
        QCOMPARE(m_rig.recorder()->flags.value(bean.m_strIP), QList<bool>{false});
        // The old password must be refused. A refused login returns null, so there is no handle to
        // close.
        QVERIFY(!devLogin(beanFor(bean.m_strIP)));
        void *h = devLogin(beanFor(bean.m_strIP, QStringLiteral("N3w-pass")));
        QVERIFY(h);
        ORVEX_Logout(h);
    }
    // Only tasks that end while nothing waits send it: never more than one per device.
    QVERIFY(m_rig.recorder()->pswdFinished.size() <= 45);
    // The list cannot be empty here: the wait for resultsBeforeLastFinish() passes only once a
    // signal has been recorded.
    const stPswdFinished last = m_rig.recorder()->pswdFinished.last();
    QVERIFY(last.bChanged);
    QCOMPARE(last.strPswd, QStringLiteral("N3w-pass"));
    QCOMPARE(last.ulType, ULONG(2));
    // The page's sessions and the tasks' own sessions are all closed.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

// "stored" is the password the row holds, which need not be the device's. In the first row the
// login fails with code 2 before any change is tried. In the second the login works and the change
// itself is refused with code 7.
void TestBasicJobs::passwordFailures_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("stored password wrong") << QStringLiteral("127.0.1.10") << QStringLiteral("wrong")
                                           << QStringLiteral("127.0.1.10 ORVEX_Login failed,ErrorCode:2");
    QTest::newRow("device refuses the change") << QStringLiteral("127.0.1.12") << QStringLiteral("123456")
                                               << QStringLiteral("127.0.1.12 ORVEX_ModifyPassword failed,ErrorCode:7");
}

void TestBasicJobs::passwordFailures()
{
    QFETCH(QString, ip);
    QFETCH(QString, stored);
    QFETCH(QString, logLine);
    CUIDeviceBean bean = beanFor(ip, stored);
    emit m_rig.page()->sigModifyPasswd(QStringLiteral("N3w-pass"), bean);
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    // The end signal follows the result, so it has to be waited for as well. first() below needs a
    // non-empty list.
    QTRY_COMPARE(m_rig.recorder()->finishedCount(), 1);
    const CUIDeviceBean got = m_rig.recorder()->only(ip);
    QCOMPARE(got.m_lOperateStatus, qint64(OPERATE_MODIFY_FAILED));
    // After a failure the row must keep the password it had, as the new one would not log in.
    QCOMPARE(got.m_strPassword, stored);
    QVERIFY(!m_rig.recorder()->pswdFinished.first().bChanged);
    // The device keeps its password.
    void *h = devLogin(beanFor(ip));
    // Logs in with the fleet's default password, not with the stored one, which is wrong in the
    // first row.
    QVERIFY(h);
    ORVEX_Logout(h);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    // Taken once and kept, because the three checks below need the same text.
    const QString log = m_env.newLogText();
    QVERIFY2(log.contains(logLine), qPrintable(log));
    // Neither password reaches the log.
    QVERIFY(!log.contains(QLatin1String("N3w-pass")));
    QVERIFY(!log.contains(QLatin1String("123456")));
}

// The end signal's changed flag must agree with the result: true with OPERATE_MODIFY_SUCCEED,
// false with OPERATE_MODIFY_FAILED.
void TestBasicJobs::passwordWithEmailStoresTheAddress_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<bool>("changed");
    QTest::newRow("both taken") << QStringLiteral("127.0.1.10") << qint64(OPERATE_MODIFY_SUCCEED) << true;
    QTest::newRow("address refused") << QStringLiteral("127.0.1.12") << qint64(OPERATE_MODIFY_FAILED) << false;
}

void TestBasicJobs::passwordWithEmailStoresTheAddress()
{
    QFETCH(QString, ip);
    QFETCH(qint64, status);
    QFETCH(bool, changed);
    CUIDeviceBean bean = beanFor(ip);
    emit m_rig.page()->sigModifyPasswd(QStringLiteral("N3w-pass"), QStringLiteral("ops@example.org"), bean);
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    QTRY_COMPARE(m_rig.recorder()->finishedCount(), 1);
    QCOMPARE(m_rig.recorder()->only(ip).m_lOperateStatus, status);
    QCOMPARE(m_rig.recorder()->pswdFinished.first().bChanged, changed);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    if (changed) {
        // By now the device takes only the new password, so the read has to log in with it.
        const QByteArray email =
            readSimRecord(ip, ORVEX_GET_EMAIL_CFG, ORVEX_EMAIL_CFG_SIZE, 0, QStringLiteral("N3w-pass"));
        // The record has a fixed size and the address is shorter. Building the array from
        // constData() stops at the first zero byte, so just the text is compared.
        QCOMPARE(QByteArray(email.constData()), QByteArray("ops@example.org"));
    }
}

// Command 0 carries the time and NTP records together, command 2 the daylight-saving record. The
// expected mode is 3 with NTP on and 0 with NTP off.
void TestBasicJobs::timeJobs_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<bool>("ntpEnabled");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<int>("mode"); // NTP mode record written, -1 none
    QTest::addColumn<QString>("logLine");

    const QString cam = QStringLiteral("127.0.1.10");
    QTest::newRow("camera with NTP") << cam << qint64(2) << 0 << true << qint64(OPERATE_SUCCEED) << 3 << QString();
    QTest::newRow("camera without NTP") << cam << qint64(2) << 0 << false << qint64(OPERATE_SUCCEED) << 0 << QString();
    // The NTP switch is on here as in the first row, but with device type 101 the job must not
    // write a mode.
    QTest::newRow("recorder sends no mode")
        << QStringLiteral("127.0.1.11") << qint64(101) << 0 << true << qint64(OPERATE_SUCCEED) << -1 << QString();
    // The mode is still expected to be 3: a failed first step makes the job fail but does not stop
    // the steps after it.
    QTest::newRow("failed system time fails the job")
        << QStringLiteral("127.0.1.12") << qint64(2) << 0 << true << qint64(OPERATE_FAILED) << 3
        << QStringLiteral("127.0.1.12 ORVEX_SetSystemTimeCfg  failed,ErrorCode:7");
    // The mirror case: the NTP write fails, while the time before it and the mode after it must
    // both have reached the device.
    QTest::newRow("failed NTP fails the job")
        << QStringLiteral("127.0.1.15") << qint64(2) << 0 << true << qint64(OPERATE_FAILED) << 3
        << QStringLiteral("127.0.1.15 ORVEX_SetSystemNTPCfg  failed,ErrorCode:7");
    QTest::newRow("daylight saving") << cam << qint64(2) << 2 << true << qint64(OPERATE_SUCCEED) << -1 << QString();
    // The log line is left empty, so timeJobs() also checks that this refusal writes no ERROR
    // line.
    QTest::newRow("daylight saving refused")
        << QStringLiteral("127.0.1.12") << qint64(2) << 2 << true << qint64(OPERATE_FAILED) << -1 << QString();
}

// Sends one time or daylight-saving job, then reads four records back from the device to see both
// what was written and what was left alone.
void TestBasicJobs::timeJobs()
{
    QFETCH(QString, ip);
    QFETCH(qint64, type);
    QFETCH(int, cmd);
    QFETCH(bool, ntpEnabled);
    QFETCH(qint64, status);
    QFETCH(int, mode);
    QFETCH(QString, logLine);

    // The time job takes one block with the time record first and the NTP record straight after
    // it, so the NTP part starts at offset ORVEX_TIME_CFG_SIZE.
    QByteArray buffer = pattern(ORVEX_TIME_CFG_SIZE, 'T') + QByteArray(ORVEX_NTP_CFG_SIZE, 'N');
    char *ntp = buffer.data() + ORVEX_TIME_CFG_SIZE;
    const uint64_t given = 1;
    // Sets the marker at the start of the NTP part that asks for its write. memcpy is used because
    // the address inside a byte buffer need not be aligned for a 64-bit value.
    std::memcpy(ntp, &given, 8);
    const int32_t enable = ntpEnabled ? 1 : 0;
    std::memcpy(ntp + ORVEX_NTP_OFF_ENABLE, &enable, 4);
    // Daylight saving carries its own record only.
    const QByteArray dstRecord = pattern(ORVEX_DST_CFG_SIZE, 'D');

    // Devices start with daylight-saving rules of their own; a time job leaves them as they are.
    const QByteArray dstBefore = readSimRecord(ip, ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE);
    CUIDeviceBean bean = beanFor(ip);
    // beanFor() builds the row with type 2, so the recorder row has to set its 101 here.
    bean.m_lDevType = type;
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    // The record must match the command, as each command accepts its own size only.
    emit m_rig.page()->sigSetTimeCfg(ULONG(cmd), cmd == 0 ? buffer : dstRecord, bean);
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    QCOMPARE(m_rig.recorder()->only(ip).m_lOperateStatus, status);
    QCOMPARE(m_rig.recorder()->flags.value(ip), QList<bool>{status == OPERATE_SUCCEED});
    // The job works on the test's session, so it is closed only after the result has come.
    ORVEX_Logout(bean.m_lpUserID);

    const QByteArray dst = readSimRecord(ip, ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE);
    const QByteArray time = readSimRecord(ip, ORVEX_SIM_RECORD_TIME, ORVEX_TIME_CFG_SIZE);
    const QByteArray ntpRec = readSimRecord(ip, ORVEX_GET_NTP_CFG, ORVEX_NTP_CFG_SIZE);
    const QByteArray modeRec = readSimRecord(ip, ORVEX_GET_NTP_MODE, ORVEX_NTP_MODE_SIZE);
    const QByteArray sentTime = buffer.left(ORVEX_TIME_CFG_SIZE);
    if (cmd != 0) {
        // One comparison covers both outcomes: on success the record must equal the one sent, and
        // on refusal it must differ, false then matching false.
        QCOMPARE(dst == dstRecord, status == OPERATE_SUCCEED);
        QVERIFY(time != sentTime);
        QVERIFY(ntpRec != buffer.mid(ORVEX_TIME_CFG_SIZE));
    } else {
        QCOMPARE(dst, dstBefore);
        QCOMPARE(time == sentTime, ip != QLatin1String("127.0.1.12"));
        // The device keeps the NTP settings, not the marker that asked for their write.
        QByteArray keptNtp = buffer.mid(ORVEX_TIME_CFG_SIZE);
        // Clears the bytes from the marker up to the enable field in the expected copy, so the
        // comparison covers the settings alone.
        std::memset(keptNtp.data() + ORVEX_NTP_OFF_GIVEN, 0, ORVEX_NTP_OFF_ENABLE - ORVEX_NTP_OFF_GIVEN);
        QCOMPARE(ntpRec == keptNtp, ip != QLatin1String("127.0.1.15"));
    }
    // A mode that was never written reads as 0, so -1 is raised to 0: 3 expects 3, while 0 and -1
    // both expect 0.
    QCOMPARE(recordInt32(modeRec, 0), qMax(mode, 0));
    // With NTP off the whole mode record must be zero, not just its first four bytes.
    if (mode == 0)
        QVERIFY(modeRec.count('\0') == modeRec.size());
    const QString log = m_env.newLogText();
    if (logLine.isEmpty())
        QVERIFY2(!log.contains(QLatin1String("ERROR")), qPrintable(log));
    else
        QVERIFY2(log.contains(logLine), qPrintable(log));
}

// readCommand is the command that fetches the setting back for the comparison. Size 0 marks the
// row that has nothing to read.
void TestBasicJobs::networkSettingsReachTheDevice_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("readCommand");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("logLine");
    const QString cam = QStringLiteral("127.0.1.10");
    const QString bad = QStringLiteral("127.0.1.12");
    QTest::newRow("DNS") << cam << 0 << ORVEX_DNS_CFG_SIZE << ORVEX_GET_DNS_CFG << qint64(OPERATE_SUCCEED) << QString();
    QTest::newRow("ports") << cam << 1 << ORVEX_PORT_CFG_SIZE << ORVEX_GET_DEV_PORT << qint64(OPERATE_SUCCEED)
                           << QString();
    QTest::newRow("network passport") << cam << 2 << ORVEX_ZIV_CFG_SIZE << ORVEX_GET_ZIV_CFG << qint64(OPERATE_SUCCEED)
                                      << QString();
    // A kind the engine does not know must still give one result, here with status -1 and a false
    // flag, so that the page is not left waiting.
    QTest::newRow("unknown kind") << cam << 5 << 0 << 0 << qint64(-1) << QString();
    QTest::newRow("DNS refused") << bad << 0 << ORVEX_DNS_CFG_SIZE << ORVEX_GET_DNS_CFG << qint64(OPERATE_FAILED)
                                 << QStringLiteral("127.0.1.12 ORVEX_SetDeviceDNSInfo failed,ErrorCode:7");
    QTest::newRow("ports refused") << bad << 1 << ORVEX_PORT_CFG_SIZE << ORVEX_GET_DEV_PORT << qint64(OPERATE_FAILED)
                                   << QStringLiteral(
                                          "127.0.1.12 ORVEX_SetDevicePort failed,lRet:7 ,the DeviceType is 2");
    QTest::newRow("passport refused") << bad << 2 << ORVEX_ZIV_CFG_SIZE << ORVEX_GET_ZIV_CFG << qint64(OPERATE_FAILED)
                                      << QStringLiteral("127.0.1.12 ORVEX_SetDeviceZIVInfo failed,lRet:7");
}

void TestBasicJobs::networkSettingsReachTheDevice()
{
    QFETCH(QString, ip);
    QFETCH(int, kind);
    QFETCH(int, size);
    QFETCH(int, readCommand);
    QFETCH(qint64, status);
    QFETCH(QString, logLine);
    // At least 1024 bytes are built so that the unknown kind, whose size is 0, still sends a
    // non-empty record. The known kinds send the first "size" bytes. The fill differs by kind: 'a'
    // for 0, 'b' for 1, 'c' for 2.
    QByteArray record = pattern(qMax(size, 1024), char('a' + kind));
    CUIDeviceBean bean = beanFor(ip);
    bean.m_lpUserID = devLogin(bean);
    emit m_rig.page()->sigSetNetCfg(ULONG(kind), size > 0 ? record.left(size) : record, bean);
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    QCOMPARE(m_rig.recorder()->only(ip).m_lOperateStatus, status);
    QCOMPARE(m_rig.recorder()->flags.value(ip), QList<bool>{status == OPERATE_SUCCEED});
    ORVEX_Logout(bean.m_lpUserID);
    // True must meet success and false must meet failure, so a refused record that reached the
    // device after all fails the row too.
    if (size > 0)
        QCOMPARE(readSimRecord(ip, UINT32(readCommand), size) == record.left(size), status == OPERATE_SUCCEED);
    const QString log = m_env.newLogText();
    if (!logLine.isEmpty())
        QVERIFY2(log.contains(logLine), qPrintable(log));
}

void TestBasicJobs::snmpAndOnvifReachTheDevice_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("status");
    QTest::newRow("taken") << QStringLiteral("127.0.1.10") << qint64(OPERATE_SUCCEED);
    QTest::newRow("refused") << QStringLiteral("127.0.1.12") << qint64(OPERATE_FAILED);
}

// Sends both jobs for one device back to back. The results may come in either order, as both must
// carry the same status.
void TestBasicJobs::snmpAndOnvifReachTheDevice()
{
    QFETCH(QString, ip);
    QFETCH(qint64, status);
    QByteArray snmp = pattern(ORVEX_SNMP_CFG_SIZE, 'S');
    CUIDeviceBean bean = beanFor(ip);
    bean.m_lpUserID = devLogin(bean);
    emit m_rig.page()->sigSetSNMPCfg(snmp, bean);
    emit m_rig.page()->sigSetOnvifCfg(2, bean);
    // Both jobs use the session in the bean, so the logout further down has to wait for two
    // results.
    QTRY_COMPARE(m_rig.recorder()->count(), 2);
    {
        QMutexLocker lock(&m_rig.recorder()->mutex);
        for (const CUIDeviceBean &got : m_rig.recorder()->results.value(ip))
            QCOMPARE(got.m_lOperateStatus, status);
    }
    ORVEX_Logout(bean.m_lpUserID);
    const bool taken = status == OPERATE_SUCCEED;
    QCOMPARE(readSimRecord(ip, ORVEX_SIM_RECORD_SNMP, ORVEX_SNMP_CFG_SIZE) == snmp, taken);
    // Mode 2 was sent. A device that refused it still reads 0.
    QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_SIM_RECORD_AUTH_MODE, 4), 0), taken ? 2 : 0);
    const QString log = m_env.newLogText();
    // Checked in both directions: the line must be there after a refusal and absent after a
    // success.
    QCOMPARE(log.contains(ip + QLatin1String(" ORVEX_SetSNMPInfo failed,ErrorCode:7")), !taken);
    QCOMPARE(log.contains(ip + QLatin1String(" ORVEX_SetAuthModeInfo failed,ErrorCode:7")), !taken);
}

// The plan is switched on for policy 1 only; policies 0 and 2 write it with "Enable" 0.
void TestBasicJobs::storagePolicy_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("policy");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<int>("plan"); // the SD-card plan's "Enable" written, -1 never written
    QTest::addColumn<QString>("logLine");
    const QString cam = QStringLiteral("127.0.1.10");
    QTest::newRow("scheduled recording") << cam << "123456" << 1 << qint64(OPERATE_SUCCEED) << 1 << QString();
    QTest::newRow("alarm only") << cam << "123456" << 2 << qint64(OPERATE_SUCCEED) << 0 << QString();
    QTest::newRow("manual") << cam << "123456" << 0 << qint64(OPERATE_SUCCEED) << 0 << QString();
    // Reading the present strategy comes first. When that fails, the job ends with
    // OPERATE_EXPORT_FAILED and the plan is never sent.
    QTest::newRow("strategy unreadable")
        << QStringLiteral("127.0.1.12") << "123456" << 1 << qint64(OPERATE_EXPORT_FAILED) << -1
        << QStringLiteral("Dev(addr:127.0.1.12) ORVEX_GetDevConfig-ORVEX_GET_CHL_STORAGE_STRATEGY");
    // The plan is written although the strategy was refused, yet the job as a whole must fail.
    QTest::newRow("strategy refused fails despite the plan")
        << QStringLiteral("127.0.1.13") << "123456" << 1 << qint64(OPERATE_FAILED) << 1
        << QStringLiteral("127.0.1.13 ORVEX_SET_CHL_STORAGE_STRATEGY failed,ErrorCode:7");
    // The plan column holds what was sent, not what the device kept, so a refused write still
    // counts as 1.
    QTest::newRow("plan refused") << QStringLiteral("127.0.1.14") << "123456" << 1 << qint64(OPERATE_FAILED) << 1
                                  << QStringLiteral("SetPlanSDStorage failed,ErrorCode:Failed");
    QTest::newRow("login refused") << cam << "wrong" << 1 << qint64(OPERATE_LOGIN_FAILED) << -1
                                   << QStringLiteral("127.0.1.10 ORVEX_Login failed,ErrorCode:2");
}

void TestBasicJobs::storagePolicy()
{
    QFETCH(QString, ip);
    QFETCH(QString, password);
    QFETCH(int, policy);
    QFETCH(qint64, status);
    QFETCH(int, plan);
    QFETCH(QString, logLine);
    // The storage record is two 32-bit values, the policy and then the stream, 8 bytes in all. The
    // stream is 1 in every row.
    const int32_t settings[2] = {policy, 1};
    CUIDeviceBean bean = beanFor(ip, password);
    ORVEX_Sim_SetJournal(1);
    // This QByteArray constructor copies the 8 bytes, so the signal does not depend on the local
    // array.
    emit m_rig.page()->sigSetStorageCfg(QByteArray(reinterpret_cast<const char *>(settings), sizeof(settings)), bean);
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    // Devices answer a plan of their own before any write: what was written shows in the journal.
    int written = -1;
    // When several entries match, the last one counts. A body without a numeric "Enable" gives -2,
    // which no row expects, so it cannot pass for "never written".
    for (const QJsonValue &entry : takeSimJournal()) {
        const QJsonObject e = entry.toObject();
        if (e.value(QStringLiteral("path")).toString() == QLatin1String(kPlanPath) &&
            e.value(QStringLiteral("command")).toInt() == ORVEX_HTTP_SET)
            written = QJsonDocument::fromJson(e.value(QStringLiteral("body")).toString().toUtf8())
                          .object()
                          .value(QStringLiteral("Enable"))
                          .toInt(-2);
    }
    ORVEX_Sim_SetJournal(0);
    QCOMPARE(written, plan);
    const CUIDeviceBean got = m_rig.recorder()->only(ip);
    QCOMPARE(got.m_lOperateStatus, status);
    QCOMPARE(m_rig.recorder()->flags.value(ip), QList<bool>{status == OPERATE_SUCCEED});
    // The bean came without a session, so the job logs in by itself. It must close that session
    // and not hand its handle back in the result.
    QVERIFY(!got.m_lpUserID);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    // A device that refused the plan has none to show.
    const QJsonObject doc = readSimPlanData(ip);
    // The plan itself is read back as well, where the device has one. A missing "Enable" gives -1
    // and fails.
    if (plan >= 0 && !doc.isEmpty())
        QCOMPARE(doc.value(QStringLiteral("Enable")).toInt(-1), plan);
    if (status == OPERATE_SUCCEED) {
        QCOMPARE(got.m_bStorageFlag, policy == 1);
        const QByteArray rec = readSimRecord(ip, ORVEX_GET_CHL_STORAGE_STRATEGY, ORVEX_STORAGE_STRATEGY_SIZE);
        QCOMPARE(recordInt32(rec, ORVEX_STORAGE_OFF_ENABLE), policy == 0 ? 0 : 1);
        // The stream goes to the field of the policy, where the storage page reads it back.
        const int streamField[] = {ORVEX_STORAGE_OFF_STREAM_MANUAL, ORVEX_STORAGE_OFF_STREAM_SCHEDULED,
                                   ORVEX_STORAGE_OFF_STREAM_ALARM};
        // The policy is the index: policy 2 picks the alarm field, which must hold the stream
        // value 1 sent above.
        QCOMPARE(recordInt32(rec, streamField[policy]), 1);
    }
    const QString log = m_env.newLogText();
    if (!logLine.isEmpty())
        QVERIFY2(log.contains(logLine), qPrintable(log));
}

void TestBasicJobs::sdFormat_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("noMemory");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("formatted") << QStringLiteral("127.0.1.10") << "123456" << false << qint64(OPERATE_SUCCEED)
                               << QString();
    // The device's password is "other", so 123456 is refused. The log names ORVEX_FormatContainers
    // even so, with code 2 for the login where a refused format gives 7.
    QTest::newRow("login refused") << QStringLiteral("127.0.1.16") << "123456" << false << qint64(OPERATE_FAILED)
                                   << QStringLiteral("127.0.1.16 ORVEX_FormatContainers failed,ErrorCode:2");
    QTest::newRow("format refused") << QStringLiteral("127.0.1.12") << "123456" << false << qint64(OPERATE_FAILED)
                                    << QStringLiteral("127.0.1.12 ORVEX_FormatContainers failed,ErrorCode:7");
    QTest::newRow("no memory still reports")
        << QStringLiteral("127.0.1.10") << "123456" << true << qint64(OPERATE_FAILED)
        << QStringLiteral("Malloc LPORVEX_FORMAT_CONTAINER_INFO_S failed.");
}

void TestBasicJobs::sdFormat()
{
    QFETCH(QString, ip);
    QFETCH(QString, password);
    QFETCH(bool, noMemory);
    QFETCH(qint64, status);
    QFETCH(QString, logLine);
    CUIDeviceBean bean = beanFor(ip, password);
    // A static switch shared with the engine's threads. It is set before the job is sent and taken
    // back only once the result is in, so that the job surely runs with it.
    CCfgCenterThread::s_bFailAllocations = noMemory;
    emit m_rig.page()->sigSDStorageFormat(bean);
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    CCfgCenterThread::s_bFailAllocations = false;
    QCOMPARE(m_rig.recorder()->only(ip).m_lOperateStatus, status);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    if (ip != QLatin1String("127.0.1.16"))
        QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_SIM_RECORD_FORMATS, 4), 0), status == OPERATE_SUCCEED ? 1 : 0);
    const QString log = m_env.newLogText();
    if (!logLine.isEmpty())
        QVERIFY2(log.contains(logLine), qPrintable(log));
}

// Starts from the device's own card record and changes one field, so that the block sent back is
// otherwise valid.
void TestBasicJobs::networkCardsUseTheRecordOfTheirCall()
{
    const QString ip = QStringLiteral("127.0.1.10");
    CUIDeviceBean bean = beanFor(ip);
    bean.m_lpUserID = devLogin(bean);
    QByteArray cards(ORVEX_NET_CARDS_SIZE, '\0');
    UINT32 n = 0;
    QVERIFY(ORVEX_GetDevConfig(bean.m_lpUserID, 0, ORVEX_GET_NETWORK_CARDS, cards.data(), UINT32(cards.size()), &n));
    const int32_t dhcp = ORVEX_ADDR_MODE_DHCP;
    // The address mode lies at the offset of the first card plus the offset of the field within a
    // card.
    char *mode = cards.data() + ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_OFF_ADDR_MODE;
    std::memcpy(mode, &dhcp, 4);
    // Called on this thread, as a direct connection would: the dialog reuses its buffer as soon as
    // the slot returns, and the device still gets what it was sent.
    m_rig.engine()->onModifyDevIP(cards, bean);
    // If the slot kept a QByteArray that shares this data, fill() detaches first and leaves that
    // copy as it was.
    cards.fill('\0');
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    const CUIDeviceBean got = m_rig.recorder()->only(ip);
    QCOMPARE(got.m_lOperateStatus, qint64(OPERATE_MODIFY_SUCCEED));
    // After a network-card change the row must leave login state 1 for 2.
    QCOMPARE(got.m_nLoginState, 2);
    QByteArray now(ORVEX_NET_CARDS_SIZE, '\0');
    // The test's session is still open and serves for the second read, so it is closed only at the
    // end.
    QVERIFY(ORVEX_GetDevConfig(bean.m_lpUserID, 0, ORVEX_GET_NETWORK_CARDS, now.data(), UINT32(now.size()), &n));
    int32_t got_mode = -1;
    std::memcpy(&got_mode, now.constData() + ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_OFF_ADDR_MODE, 4);
    QCOMPARE(got_mode, ORVEX_ADDR_MODE_DHCP);
    ORVEX_Logout(bean.m_lpUserID);
}

// Checks two things about the daylight-saving job: that it reads no more than the record it was
// given, and that the rest of the larger block it sends is zero.
void TestBasicJobs::daylightSavingSendsItsRecordAndZeros()
{
    const QString ip = QStringLiteral("127.0.1.10");
    CUIDeviceBean bean = beanFor(ip);
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    // Switched on after the login and read before the logout, so that the journal holds just what
    // the job sent.
    ORVEX_Sim_SetJournal(1);
    // The dialog's record on the heap in exactly its own room, handed over without a copy: under the
    // address sanitizer any read past its 168 bytes fails the run.
    std::unique_ptr<char[]> raw(new char[ORVEX_DST_CFG_SIZE]);
    // Gives the bytes the values 1 to 168, all different and none zero, so a shifted record or
    // padding in the wrong place cannot pass unnoticed.
    for (int i = 0; i < ORVEX_DST_CFG_SIZE; ++i)
        raw[i] = char(i + 1);
    // A real copy for the checks below, as raw is freed before they run.
    const QByteArray record(raw.get(), ORVEX_DST_CFG_SIZE);
    // Called on this thread, as a direct connection would; the record's memory goes as soon as the
    // slot returns.
    m_rig.engine()->onReadyModifyTime(2, QByteArray::fromRawData(raw.get(), ORVEX_DST_CFG_SIZE), bean);
    raw.reset();
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    QCOMPARE(m_rig.recorder()->only(ip).m_lOperateStatus, qint64(OPERATE_SUCCEED));
    QCOMPARE(m_rig.recorder()->flags.value(ip), QList<bool>{true});
    const QJsonArray journal = takeSimJournal();
    ORVEX_Sim_SetJournal(0);
    ORVEX_Logout(bean.m_lpUserID);
    // One write, of the record and zeros up to the size the command takes; nothing else was sent.
    const QByteArray block = record + QByteArray(ORVEX_DST_SET_SIZE - ORVEX_DST_CFG_SIZE, '\0');
    QCOMPARE(writtenRecords(journal, ORVEX_SET_DST_CFG), QList<QByteArray>{block});
    // Counts every journal entry, not just the daylight-saving ones, so an extra time or NTP write
    // would fail here.
    QCOMPARE(journal.size(), 1);
    QCOMPARE(readSimRecord(ip, ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE), record);
}

// The queued counterpart of the direct calls above: the record must arrive as it was when the
// signal was emitted, even though the sender's buffer is overwritten and freed before the slot
// runs.
void TestBasicJobs::queuedRecordOutlivesTheSendersBuffer()
{
    const QString ip = QStringLiteral("127.0.1.10");
    CUIDeviceBean bean = beanFor(ip);
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    // The engine's thread is held until the dialog has gone, so that the slot surely runs after it.
    QSemaphore gate;
    QVERIFY(QMetaObject::invokeMethod(
        m_rig.engine(), [&gate] { gate.acquire(); }, Qt::QueuedConnection));
    struct stDialog
    {
        char dst[ORVEX_DST_CFG_SIZE];
    };
    auto dialog = std::make_unique<stDialog>();
    std::memset(dialog->dst, 'D', sizeof(dialog->dst));
    const QByteArray expected(dialog->dst, sizeof(dialog->dst));
    // The QByteArray is built with a copy of the dialog's bytes, and the queued call carries that
    // copy.
    emit m_rig.page()->sigSetTimeCfg(2, QByteArray(dialog->dst, sizeof(dialog->dst)), bean);
    // The dialog reuses its buffer, then closes.
    std::memset(dialog->dst, 'X', sizeof(dialog->dst));
    dialog.reset();
    // The result awaited next can come only after the blocked lambda has returned, so gate is no
    // longer in use when it goes out of scope.
    gate.release();
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    QCOMPARE(m_rig.recorder()->only(ip).m_lOperateStatus, qint64(OPERATE_SUCCEED));
    ORVEX_Logout(bean.m_lpUserID);
    // The device must hold the 'D' bytes; 'X' would mean that the slot had read the reused buffer.
    QCOMPARE(readSimRecord(ip, ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE), expected);
}

// "given" and "expected" are sizes in bytes, and both must appear in the log line. The rows cover
// empty, short and oversized records.
void TestBasicJobs::wrongSizedRecordsAreRefused_data()
{
    QTest::addColumn<int>("job"); // 0 time, 1 daylight saving, 2 DNS, 3 SNMP, 4 storage, 5 network cards
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("expected");
    QTest::addColumn<qint64>("status");
    QTest::newRow("no time settings") << 0 << 0 << ORVEX_TIME_CFG_SIZE + ORVEX_NTP_CFG_SIZE << qint64(OPERATE_FAILED);
    QTest::newRow("time record without NTP")
        << 0 << ORVEX_TIME_CFG_SIZE << ORVEX_TIME_CFG_SIZE + ORVEX_NTP_CFG_SIZE << qint64(OPERATE_FAILED);
    // A record that is too long is refused too: this is the full time block sent under the
    // daylight-saving command.
    QTest::newRow("daylight saving in the time block")
        << 1 << ORVEX_TIME_CFG_SIZE + ORVEX_NTP_CFG_SIZE << ORVEX_DST_CFG_SIZE << qint64(OPERATE_FAILED);
    QTest::newRow("daylight saving cut short")
        << 1 << ORVEX_DST_CFG_SIZE - 1 << ORVEX_DST_CFG_SIZE << qint64(OPERATE_FAILED);
    QTest::newRow("DNS one byte short") << 2 << ORVEX_DNS_CFG_SIZE - 1 << ORVEX_DNS_CFG_SIZE << qint64(OPERATE_FAILED);
    QTest::newRow("no SNMP settings") << 3 << 0 << ORVEX_SNMP_CFG_SIZE << qint64(OPERATE_FAILED);
    QTest::newRow("no storage settings") << 4 << 0 << 8 << qint64(OPERATE_FAILED);
    // Four bytes hold the policy but not the stream, half of the 8 the job needs.
    QTest::newRow("storage policy alone") << 4 << 4 << 8 << qint64(OPERATE_FAILED);
    // The network-card job reports its failure as OPERATE_MODIFY_FAILED, where the other jobs here
    // use OPERATE_FAILED.
    QTest::newRow("network cards cut short")
        << 5 << ORVEX_NET_CARDS_SIZE / 2 << ORVEX_NET_CARDS_SIZE << qint64(OPERATE_MODIFY_FAILED);
}

// Sends one record of the wrong size through the signal of its job and checks that it is refused
// by size alone, before the device hears of it.
void TestBasicJobs::wrongSizedRecordsAreRefused()
{
    QFETCH(int, job);
    QFETCH(int, given);
    QFETCH(int, expected);
    QFETCH(qint64, status);
    const QString ip = QStringLiteral("127.0.1.10");
    const QByteArray snmpBefore = readSimRecord(ip, ORVEX_SIM_RECORD_SNMP, ORVEX_SNMP_CFG_SIZE);
    CUIDeviceBean bean = beanFor(ip);
    bean.m_lpUserID = devLogin(bean);
    // Switched on after the SNMP read and the login, so that neither can appear in a journal that
    // must stay empty.
    ORVEX_Sim_SetJournal(1);
    // pattern() needs at least one byte, so for a given size of 0 one byte is built and then cut
    // to an empty record.
    const QByteArray record = pattern(qMax(given, 1), 'R').left(given);
    switch (job) {
    case 0:
    case 1:
        // Job 1 becomes command 2, daylight saving; job 0 is the time command.
        emit m_rig.page()->sigSetTimeCfg(ULONG(job == 0 ? 0 : 2), record, bean);
        break;
    case 2:
        emit m_rig.page()->sigSetNetCfg(0, record, bean);
        break;
    case 3:
        emit m_rig.page()->sigSetSNMPCfg(record, bean);
        break;
    case 4:
        emit m_rig.page()->sigSetStorageCfg(record, bean);
        break;
    // Job 5, the network cards.
    default:
        emit m_rig.page()->sigSetIPCfg(record, bean);
        break;
    }
    // One result, a failure, and nothing sent to the device.
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    // Leaves time for a second result to turn up, so that the count below proves there was exactly
    // one.
    QTest::qWait(50);
    QCOMPARE(m_rig.recorder()->count(), 1);
    QCOMPARE(m_rig.recorder()->only(ip).m_lOperateStatus, status);
    QCOMPARE(m_rig.recorder()->flags.value(ip), QList<bool>{false});
    // Refused before anything was sent: the device is as reachable as it was.
    QCOMPARE(m_rig.recorder()->only(ip).m_nLoginState, 1);
    // Read before the logout below, so that nothing of the test's own can be in it.
    QVERIFY(takeSimJournal().isEmpty());
    ORVEX_Sim_SetJournal(0);
    ORVEX_Logout(bean.m_lpUserID);
    if (job == 3)
        QCOMPARE(readSimRecord(ip, ORVEX_SIM_RECORD_SNMP, ORVEX_SNMP_CFG_SIZE), snmpBefore);
    const QString log = m_env.newLogText();
    // For the row with the storage policy alone this looks for "4 bytes refused, 8 bytes
    // expected".
    QVERIFY2(log.contains(QStringLiteral("%1 bytes refused, %2 bytes expected").arg(given).arg(expected)),
             qPrintable(log));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBasicJobs)
#include "tst_basicjobs.moc"
