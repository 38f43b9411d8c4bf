// The batch network-address change and the modify-IP CSV file: statuses of the SDK change and of the
// login fallback, devices that really end at their new addresses, batches that never strand waiting
// entries, and the file's export, format and import matching.

#include "common/common_csv.h"
#include "config/cfg_mdfIpCsv.h"
#include "config/cfg_mdfIpRowMatch.h"
#include "config/cfg_metaTypes.h"
#include "config/thread_configuration.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"
#include "support/netaddresscases.h"
#include "support/testwaits.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Eight devices, each with a part to play. Device 10 has its own mask and gateway for the export
// to read back. Devices 12 and 13 both refuse ORVEX_ModifyDeviceAddr and differ in type, 301
// against 2. Device 14 has non-ASCII credentials. The 30 ms latency of 14 to 16 keeps a batch
// unfinished while a second one arrives, and the 400 ms of 17 keeps its jobs running while another
// device is changed. The tests name devices by the last address part, so a change here touches
// several of them.
const char *const kFleet = R"({
  "settings": {"latencyMs": 0, "rebootMs": 50, "simulatedSite": true},
  "devices": [
    {"ip": "127.0.5.10", "type": 2, "serial": "SN10", "mac": "02:5A:00:05:00:10", "user": "admin", "password": "pw",
     "mask": "255.255.0.0", "gateway": "127.0.0.1"},
    {"ip": "127.0.5.11", "type": 2, "serial": "SN11", "mac": "02:5A:00:05:00:11", "user": "admin", "password": "pw"},
    {"ip": "127.0.5.12", "type": 301, "serial": "SN12", "mac": "02:5A:00:05:00:12", "user": "admin", "password": "pw",
     "faults": {"failCalls": ["ORVEX_ModifyDeviceAddr"]}},
    {"ip": "127.0.5.13", "type": 2, "serial": "SN13", "mac": "02:5A:00:05:00:13", "user": "admin", "password": "pw",
     "faults": {"failCalls": ["ORVEX_ModifyDeviceAddr"]}},
    {"ip": "127.0.5.14", "type": 2, "serial": "SN14", "mac": "02:5A:00:05:00:14", "user": "usér", "password": "pässwort",
     "faults": {"latencyMs": 30}},
    {"ip": "127.0.5.15", "type": 2, "serial": "SN15", "mac": "02:5A:00:05:00:15", "user": "admin", "password": "pw",
     "faults": {"latencyMs": 30}},
    {"ip": "127.0.5.16", "type": 2, "serial": "SN16", "mac": "02:5A:00:05:00:16", "user": "admin", "password": "pw",
     "faults": {"latencyMs": 30}},
    {"ip": "127.0.5.17", "type": 2, "serial": "SN17", "mac": "02:5A:00:05:00:17", "user": "admin", "password": "pw",
     "faults": {"latencyMs": 400}}
  ]
})";

CBatchEditNetAddrBean entryFor(int host, const QString &newIp, qint64 type = 2, const QString &user = "admin",
                               const QString &password = "pw")
{
    CBatchEditNetAddrBean e;
    e.m_lIndex = host;
    e.m_lValue2 = type;
    e.m_strText2 = QStringLiteral("127.0.5.%1").arg(host);
    e.m_strText3 = newIp;
    e.m_strText4 = QStringLiteral("255.255.255.0");
    e.m_strText5 = QStringLiteral("127.0.6.1");
    e.m_strText6 = user;
    e.m_strText7 = password;
    // The password stands in two fields; passwordRoundTrips checks that a row read from a file
    // fills both alike.
    e.m_strText8 = password;
    e.m_strText9 = QStringLiteral("025A000500%1").arg(host);
    e.m_strText10 = QStringLiteral("SN%1").arg(host);
    e.m_nValue = 80;
    e.m_lValue3 = 0;
    return e;
}

// The device side of entryFor: same address, serial and MAC for the same host, so that a file row
// and a device can be matched. The type is 2 and the port 80 for every host, even 12, which the
// fleet holds as type 301.
CUIDeviceBean deviceAt(int host, const QString &password = "pw")
{
    CUIDeviceBean d;
    d.m_lDevId = host;
    d.m_strIP = QStringLiteral("127.0.5.%1").arg(host);
    d.m_nPort = 80;
    d.m_strUser = QStringLiteral("admin");
    d.m_strPassword = password;
    d.m_strSerialNum = QStringLiteral("SN%1").arg(host);
    d.m_strMac = QStringLiteral("025A000500%1").arg(host);
    d.m_lDevType = 2;
    return d;
}

// Proves where a device really is by logging in there, rather than trusting a reported status. The
// handle is released at once because cleanup() demands that no handle stays open.
bool answersAt(const char *ip, const char *user = "admin", const char *password = "pw")
{
    ORVEX_HANDLE h = ORVEX_Login(ip, 80, user, password, nullptr);
    if (h)
        ORVEX_Logout(h);
    return h != nullptr;
}

// Plays the user interface towards the engine. The lists and the device travel as non-const
// references, and the signatures must agree with the SIGNAL and SLOT texts in startEngine(), which
// Qt compares at run time.
class CPageStub : public QObject
{
    Q_OBJECT
signals:
    void sigMdfIp(QList<CBatchEditNetAddrBean> &oList, bool bDHCP);
    void sigExportMdfIPCfg(QString strPath, QList<CUIDeviceBean> &oList);
    void sigModifyDHCP(CUIDeviceBean &oBean);
};

} // namespace

// Tests that need the engine emit a CPageStub signal, wait until the recording slots have stored
// the answers, then compare these with the expected status and with a login to the simulator. The
// CSV tests call the mdfipcsv functions directly, though init() starts an engine for them too.
// Every test begins with a freshly loaded fleet and empty records.
class TestCfgMdfIp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void changeStatuses_data();
    void changeStatuses();
    void secondBatchAnswersEveryWaitingEntry();
    void changeStartsWhileOtherJobsRun();
    void exportWritesOwnerOnlyFileThatReadsBack();
    void exportToUnwritablePathReportsOnlyFailure();
    void formulaLikeSerialsExportAsTextAndReadBack_data();
    void formulaLikeSerialsExportAsTextAndReadBack();

    void derivedMaskAndGateway_data();
    void derivedMaskAndGateway();
    void macGetsColonsOnlyWhenItHasNone_data();
    void macGetsColonsOnlyWhenItHasNone();
    void importMatchesExactRows();
    void readingMatchesRowsAsTheyAreRead();
    void importMatchesMacInEitherNotation_data();
    void importMatchesMacInEitherNotation();
    void headerOnlyFileFailsEveryDevice();
    void unreadableFileIsReported();
    void separatorsAreDroppedFromFields();
    void faultyRowsAreRefusedWithTheirLine_data();
    void faultyRowsAreRefusedWithTheirLine();
    void passwordRoundTrips_data();
    void passwordRoundTrips();
    void oldStrippedFormAndEncodingsRead_data();
    void oldStrippedFormAndEncodingsRead();

private:
    void startEngine();
    void waitResults(int n);

    CEngineTestEnv m_env;
    CEngineOnThread m_onThread;
    // Created by startEngine() and deleted by cleanup(), once for each test.
    CPageStub *m_page = nullptr;
    // Guards the records below: the recording slots run on whatever thread emits the engine's
    // signal, while the test function reads from its own.
    QMutex m_mutex;
    QList<CBatchEditNetAddrBean> m_results;
    // Text and kind of each export end. The tests expect kind 0 when every device was exported and
    // 2 when a device or the file itself failed.
    QList<QPair<QString, ULONG>> m_exportEnds;
    QList<CUIDeviceBean> m_finished;
    // How many devices had finished when the first address result came in; -1 until then. It turns
    // the order of two kinds of signal into a number a test can compare.
    int m_finishedAtFirstResult = -1;
};

void TestCfgMdfIp::initTestCase()
{
    m_env.setUp();
    // Qt can queue signal arguments to another thread only for registered types, so this has to
    // come before the first engine is connected and used.
    registerConfigMetaTypes();
}

void TestCfgMdfIp::cleanupTestCase()
{
    m_env.tearDown();
}

void TestCfgMdfIp::init()
{
    // Loading the fleet again puts every device back at its 127.0.5.x address. Without it a device
    // moved by one test would be missing from its place in the next.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(std::strlen(kFleet))));
    m_results.clear();
    m_exportEnds.clear();
    m_finished.clear();
    m_finishedAtFirstResult = -1;
    startEngine();
}

void TestCfgMdfIp::cleanup()
{
    // The engine stops first, so that nothing records results or uses the page any longer. The
    // handle count is taken last, after the engine's work has ended; a login left open then fails
    // the test that caused it and not a later one.
    m_onThread.stop();
    delete m_page;
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

// Wires a new engine in a fixed order: create, connect requests and records, then start. All
// connections exist before the engine runs, so no answer can be emitted before someone records it.
void TestCfgMdfIp::startEngine()
{
    m_page = new CPageStub;
    CCfgCenterThread *engine = m_onThread.create();
    // A text-based connect with a wrong signature still compiles and just returns false at run
    // time. The QVERIFY shows the mismatch here instead of as a timeout in some test.
    QVERIFY(connect(m_page, SIGNAL(sigMdfIp(QList<CBatchEditNetAddrBean> &, bool)), engine,
                    SLOT(onReadyBasicModifyIP(QList<CBatchEditNetAddrBean> &, bool))));
    QVERIFY(connect(m_page, SIGNAL(sigExportMdfIPCfg(QString, QList<CUIDeviceBean> &)), engine,
                    SLOT(slotExportMdfIpConfig(QString, QList<CUIDeviceBean> &))));
    QVERIFY(connect(m_page, SIGNAL(sigModifyDHCP(CUIDeviceBean &)), engine, SLOT(slotModifyDHCP(CUIDeviceBean &))));
    // The direct connection runs the lambda inside the emit, on the emitting thread. A queued one
    // would wait for the test's event loop, and the count of finished devices taken below would no
    // longer belong to the moment of the result.
    connect(
        engine, &CCfgCenterThread::sigDevCfgMdfIPResult, this,
        [this](CBatchEditNetAddrBean &e) {
            QMutexLocker lock(&m_mutex);
            // Checked before the append, so it holds for the first result only and later results
            // leave the number alone.
            if (m_results.isEmpty())
                m_finishedAtFirstResult = m_finished.size();
            m_results.append(e);
        },
        Qt::DirectConnection);
    connect(
        engine, &CCfgCenterThread::sigExportEnd, this,
        [this](QString text, ULONG kind) {
            QMutexLocker lock(&m_mutex);
            m_exportEnds.append({text, kind});
        },
        Qt::DirectConnection);
    connect(
        engine, &CCfgCenterThread::sigFinishedResult, this,
        [this](CUIDeviceBean &d, bool) {
            QMutexLocker lock(&m_mutex);
            m_finished.append(d);
        },
        Qt::DirectConnection);
    m_onThread.start();
}

// Waits for n results and then makes sure that there are exactly n. A test that expects one answer
// thus also fails when an entry is answered twice.
void TestCfgMdfIp::waitResults(int n)
{
    // The lambda is called on every poll, and its lock ends with the call, so the recording slots
    // can get in between two polls. The extra parentheses keep the comma in the capture list from
    // splitting the macro's arguments.
    QTRY_VERIFY_WITH_TIMEOUT(([this, n] {
                                 QMutexLocker lock(&m_mutex);
                                 return m_results.size() >= n;
                             }()),
                             10000);
    // Time for a surplus answer to arrive before the exact count is compared.
    QTest::qWait(50);
    QMutexLocker lock(&m_mutex);
    QCOMPARE(m_results.size(), n);
}

// The expected statuses are 34 for a changed address, 35 for a failure and 36 for an address
// conflict. The target column is where the device must answer afterwards: the new address for 34,
// the old one for the other two.
void TestCfgMdfIp::changeStatuses_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("newIp");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("target");

    QTest::newRow("camera moves") << 10 << qint64(2) << "127.0.6.10"
                                  << "admin"
                                  << "pw" << qint64(34) << "127.0.6.10";
    QTest::newRow("address taken gives conflict") << 10 << qint64(2) << "127.0.5.11"
                                                  << "admin"
                                                  << "pw" << qint64(36) << "127.0.5.10";
    QTest::newRow("wrong password fails") << 11 << qint64(2) << "127.0.6.11"
                                          << "admin"
                                          << "bad" << qint64(35) << "127.0.5.11";
    QTest::newRow("decoder falls back to 177/176") << 12 << qint64(301) << "127.0.6.12"
                                                   << "admin"
                                                   << "pw" << qint64(34) << "127.0.6.12";
    // The same failing call as for device 12, but type 2: the failure is final and the device
    // stays where it was.
    QTest::newRow("camera gets no fallback") << 13 << qint64(2) << "127.0.6.13"
                                             << "admin"
                                             << "pw" << qint64(35) << "127.0.5.13";
    // A password the address-change record cannot hold is refused whole, never sent cut.
    QTest::newRow("password over 24 bytes refused")
        << 10 << qint64(2) << "127.0.6.10"
        << "admin" << QString(25, QLatin1Char('p')) << qint64(35) << "127.0.5.10";
    // "usér" is 4 characters but 5 bytes in UTF-8, and "pässwort" is 8 characters but 9 bytes. The
    // change succeeds only if the device gets exactly these bytes.
    QTest::newRow("UTF-8 credentials") << 14 << qint64(2) << "127.0.6.14" << QString::fromUtf8("usér")
                                       << QString::fromUtf8("pässwort") << qint64(34) << "127.0.6.14";
}

void TestCfgMdfIp::changeStatuses()
{
    QFETCH(int, host);
    QFETCH(qint64, type);
    QFETCH(QString, newIp);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(qint64, status);
    QFETCH(QString, target);
    QList<CBatchEditNetAddrBean> list{entryFor(host, newIp, type, user, password)};
    list.first().m_lValue4 = 0x1234; // a stale handle must never be used
    emit m_page->sigMdfIp(list, false);
    waitResults(1);
    QCOMPARE(m_results.first().m_lStatus, status);
    // The index is what ties an answer to its entry, so it must come back unchanged.
    QCOMPARE(m_results.first().m_lIndex, qint64(host));
    // For type 301 the handle field comes back as 0, so the stale number is gone from the result.
    // For the other rows it comes back as the 0x1234 that was put in.
    QCOMPARE(m_results.first().m_lValue4, type == 301 ? qint64(0) : qint64(0x1234));
    const QByteArray u = user.toUtf8();
    // This is the password the device really has, not the one from the row. In the rows with a
    // wrong or overlong password the device must still answer to its own.
    const QByteArray p = QByteArray(host == 14 ? "pässwort" : "pw");
    QVERIFY(answersAt(target.toLatin1().constData(), u.constData(), p.constData()));
}

// A new batch arrives while an older one still has waiting entries. No entry may vanish without an
// answer, because whoever sent it would wait for it forever.
void TestCfgMdfIp::secondBatchAnswersEveryWaitingEntry()
{
    // The 30 ms latency of these three devices keeps the batch from being finished when the second
    // signal is emitted right behind the first.
    QList<CBatchEditNetAddrBean> first{
        entryFor(14, "127.0.7.14", 2, QString::fromUtf8("usér"), QString::fromUtf8("pässwort")),
        entryFor(15, "127.0.7.15"), entryFor(16, "127.0.7.16")};
    QList<CBatchEditNetAddrBean> second{entryFor(10, "127.0.7.10")};
    emit m_page->sigMdfIp(first, false);
    emit m_page->sigMdfIp(second, false);
    // Three entries of the first batch and one of the second.
    waitResults(4);
    QHash<qint64, qint64> byId;
    for (const CBatchEditNetAddrBean &e : m_results)
        byId.insert(e.m_lIndex, e.m_lStatus);
    // Four results with four different ids mean that each entry was answered exactly once.
    QCOMPARE(byId.size(), 4);
    QCOMPARE(byId.value(10), qint64(34));
    // The first entry was already running; the two that waited are answered as failed.
    QCOMPARE(byId.value(14), qint64(34));
    QCOMPARE(byId.value(15), qint64(35));
    QCOMPARE(byId.value(16), qint64(35));
    QVERIFY(answersAt("127.0.7.10"));
    // Device 15 still answers at its old address: its entry was failed without the change being
    // carried out behind the reported status.
    QVERIFY(answersAt("127.0.5.15"));
}

void TestCfgMdfIp::changeStartsWhileOtherJobsRun()
{
    // Slow DHCP switches hold slots of the engine; an address change takes a free slot at once instead
    // of waiting until nothing else runs.
    CUIDeviceBean slow = deviceAt(17);
    // The switch job gets a handle that is already logged in, and all three jobs carry the same
    // one. The test never logs out itself; the wait for zero open handles at the end expects the
    // engine's side to have done it.
    slow.m_lpUserID = ORVEX_Login("127.0.5.17", 80, "admin", "pw", nullptr);
    QVERIFY(slow.m_lpUserID);
    for (int i = 0; i < 3; ++i)
        emit m_page->sigModifyDHCP(slow);
    QList<CBatchEditNetAddrBean> list{entryFor(10, "127.0.7.40")};
    emit m_page->sigMdfIp(list, false);
    waitResults(1);
    QCOMPARE(m_results.first().m_lStatus, qint64(34));
    // No DHCP switch had finished when the address result arrived, so the change ran beside them.
    // Had it waited for an idle engine, the number would be 3.
    QCOMPARE(m_finishedAtFirstResult, 0);
    // The slow jobs must end inside this test. Otherwise cleanup() could count a handle that one
    // of them still uses.
    QTRY_COMPARE_WITH_TIMEOUT(m_finished.size(), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
}

// Exports three devices that take three different ways: one answers and gives its own mask and
// gateway, one cannot be reached and gets derived values, one has an address nothing can be
// derived from. The file is then read back and matched against the same devices.
void TestCfgMdfIp::exportWritesOwnerOnlyFileThatReadsBack()
{
    const QString path = m_env.appDir().filePath("ModifyIP_info_test.csv");
    // An older file of 5000 bytes, much longer than the new content. If the export did not replace
    // it whole, its rest would follow the last row and the line checks below would fail.
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(5000, 'x'));
    stale.close();

    CUIDeviceBean noLogin = deviceAt(11, "wrong");
    noLogin.m_strIP = QStringLiteral("127.0.5.99"); // nobody answers: mask and gateway are derived
    // An address of three parts gives no mask or gateway, so this device gets no row and is
    // counted as failed.
    CUIDeviceBean threeParts = deviceAt(13, "wrong");
    threeParts.m_strIP = QStringLiteral("127.0.5");
    QList<CUIDeviceBean> devices{deviceAt(10), noLogin, threeParts};
    emit m_page->sigExportMdfIPCfg(path, devices);
    QTRY_VERIFY_WITH_TIMEOUT(!m_exportEnds.isEmpty(), 10000);
    // One device failed: the error kind, never the success tick.
    QCOMPARE(m_exportEnds.first().second, ULONG(2));
    QCOMPARE(m_exportEnds.first().first, QStringLiteral("Completed. 2 device(s) succeeded, 1 device(s) failed."));
    QCOMPARE(m_finished.size(), 3);
    // The failed device is reported with status 25 as well; the failure shows in the counts and
    // the kind of the export end.
    for (const CUIDeviceBean &d : m_finished)
        QCOMPARE(d.m_lOperateStatus, qint64(25));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file holds passwords in plain text, so group and others must not be able to read it,
    // even though a file with default permissions stood there before.
    QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // The UTF-8 byte order mark comes first; its three bytes are skipped before the lines are
    // compared.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = bytes.mid(3).split('\n');
    QCOMPARE(lines.size(), 4); // header, two rows, empty after the last "\n"
    QCOMPARE(lines.at(0), QByteArray("IP(old),Serial No.,MAC,Device Type,Port,IP(new),Subnet Mask,Gateway,"
                                     "Username,Password"));
    QCOMPARE(lines.at(1),
             QByteArray("127.0.5.10,SN10,02:5A:00:05:00:10,2,80,127.0.5.10,255.255.0.0,127.0.0.1,admin,\"pw\""));
    QCOMPARE(lines.at(2),
             QByteArray("127.0.5.99,SN11,02:5A:00:05:00:11,2,80,127.0.5.99,255.255.255.0,127.0.5.1,admin,\"wrong\""));
    QVERIFY(lines.at(3).isEmpty());

    QList<CBatchEditNetAddrBean> rows;
    QVERIFY(mdfipcsv::readFile(path, &rows));
    // Starts at -1, a number no count can give, so a call that leaves it unset cannot pass. The
    // other tests do the same.
    int unmatched = -1;
    const QList<CBatchEditNetAddrBean> matched = mdfipcsv::matchDevices(rows, devices, &unmatched);
    QCOMPARE(unmatched, 1);
    QCOMPARE(matched.size(), 2);
    QCOMPARE(matched.at(0).m_lIndex, qint64(10));
    QCOMPARE(matched.at(0).m_strText4, QStringLiteral("255.255.0.0"));
    QCOMPARE(matched.at(1).m_strText5, QStringLiteral("127.0.5.1"));
    QCOMPARE(matched.at(1).m_strText8, QStringLiteral("wrong"));
}

// The folder does not exist, so the file cannot be created. The user gets a single failure text,
// and no device is reported as finished.
void TestCfgMdfIp::exportToUnwritablePathReportsOnlyFailure()
{
    QList<CUIDeviceBean> devices{deviceAt(10)};
    emit m_page->sigExportMdfIPCfg(m_env.appDir().filePath("no/such/folder/x.csv"), devices);
    QTRY_VERIFY_WITH_TIMEOUT(!m_exportEnds.isEmpty(), 10000);
    QCOMPARE(m_exportEnds.first().first, QStringLiteral("Unable to export."));
    QCOMPARE(m_exportEnds.first().second, ULONG(2));
    QVERIFY(m_finished.isEmpty());
}

// The first four serials begin with the characters that make a spreadsheet treat a cell as a
// formula; the last is the control that must be written unchanged.
void TestCfgMdfIp::formulaLikeSerialsExportAsTextAndReadBack_data()
{
    QTest::addColumn<QString>("serial");
    QTest::newRow("equals") << "=1+2";
    QTest::newRow("at") << "@SUM(1)";
    QTest::newRow("minus") << "-2+3";
    QTest::newRow("plus") << "+1";
    QTest::newRow("plain") << "SN10";
}

void TestCfgMdfIp::formulaLikeSerialsExportAsTextAndReadBack()
{
    QFETCH(QString, serial);
    const QString path = m_env.appDir().filePath("ModifyIP_formula.csv");
    CUIDeviceBean device = deviceAt(10);
    device.m_strSerialNum = serial;
    QList<CUIDeviceBean> devices{device};
    emit m_page->sigExportMdfIPCfg(path, devices);
    QTRY_VERIFY_WITH_TIMEOUT(!m_exportEnds.isEmpty(), 10000);
    QCOMPARE(m_exportEnds.first().second, ULONG(0));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const CsvTable table = CCsvReader::parseBytes(file.readAll());
    // The header and one device; field 1 of the second record is the serial.
    QCOMPARE(table.records.size(), 2);
    // No cell a spreadsheet opens starts like a formula: such a serial stands behind a tab, as text.
    const QString cell = table.records.at(1).fields.at(1);
    QVERIFY2(!CCsvField::startsLikeFormula(cell), qPrintable(cell));
    // "=1+2" is expected as a tab followed by "=1+2", while "SN10" stays "SN10".
    QCOMPARE(cell, CCsvField::startsLikeFormula(serial) ? QLatin1Char('\t') + serial : serial);

    // The program reads the serial back as it was, so the row still finds its device.
    QList<CBatchEditNetAddrBean> rows;
    QVERIFY(mdfipcsv::readFile(path, &rows));
    QCOMPARE(rows.size(), 1);
    // The tab must be gone again after reading. Serials are compared exactly, so a tab left in
    // place would keep the row from matching its device.
    QCOMPARE(rows.first().m_strText10, serial);
    int unmatched = -1;
    QCOMPARE(mdfipcsv::matchDevices(rows, devices, &unmatched).size(), 1);
    QCOMPARE(unmatched, 0);
}

void TestCfgMdfIp::derivedMaskAndGateway_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("row");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::newRow("class A") << "10.1.2.3" << true << "255.0.0.0"
                             << "10.0.0.1";
    QTest::newRow("class B") << "172.16.5.9" << true << "255.255.0.0"
                             << "172.16.0.1";
    QTest::newRow("class C") << "192.168.1.20" << true << "255.255.255.0"
                             << "192.168.1.1";
    QTest::newRow("loopback") << "127.0.0.1" << true << "255.255.255.0"
                              << "127.0.0.1";
    // No class fits a first part of 0, so the mask stays empty, but the device still gets a row.
    // The gateway then keeps the first three parts and ends in 1. A last part of 0 is treated the
    // same way.
    QTest::newRow("first part 0") << "0.1.2.3" << true << ""
                                  << "0.1.2.1";
    QTest::newRow("last part 0") << "10.1.2.0" << true << ""
                                 << "10.1.2.1";
    QTest::newRow("three parts") << "10.1.2" << false << ""
                                 << "";
}

void TestCfgMdfIp::derivedMaskAndGateway()
{
    QFETCH(QString, ip);
    QFETCH(bool, row);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QString m;
    QString g;
    QCOMPARE(mdfipcsv::deriveMaskGateway(ip, &m, &g), row);
    // When no row is possible the two outputs mean nothing, so they are left unchecked.
    if (row) {
        QCOMPARE(m, mask);
        QCOMPARE(g, gateway);
    }
}

// Colons go between pairs of digits at whatever length the text has. A MAC that has them already
// must pass unchanged, or it would get a second set.
void TestCfgMdfIp::macGetsColonsOnlyWhenItHasNone_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("written");
    QTest::newRow("bare") << "025A00050010"
                          << "02:5A:00:05:00:10";
    QTest::newRow("with colons") << "02:5A:00:05:00:10"
                                 << "02:5A:00:05:00:10";
    QTest::newRow("short") << "0A1B"
                           << "0A:1B";
}

void TestCfgMdfIp::macGetsColonsOnlyWhenItHasNone()
{
    QFETCH(QString, mac);
    QFETCH(QString, written);
    QCOMPARE(mdfipcsv::macWithColons(mac), written);
}

void TestCfgMdfIp::importMatchesExactRows()
{
    // The row "a,b,c" has too few fields and is dropped. The last row has two fields too many and
    // ends in "\r\n"; it is read all the same, and the surplus is ignored.
    const QString text =
        QStringLiteral("IP(old),Serial No.,MAC,Device Type,Port,IP(new),Subnet Mask,Gateway,Username,Password\n"
                       "127.0.5.10,SN10,02:5A:00:05:00:10,2,80,10.0.0.10,255.0.0.0,10.0.0.1,admin,pw\n"
                       "a,b,c\n"
                       "127.0.5.10,SN10,025A00050010,2,80,10.0.0.99,255.0.0.0,10.0.0.1,admin,pw\n"
                       "127.0.5.11,sn11,025A00050011,2,80,10.0.0.11,255.0.0.0,10.0.0.1,admin,pw\n"
                       "127.0.5.12,SN12,025A00050012,301,8000,10.0.0.12,255.0.0.0,10.0.0.1,admin,pw,x,y\r\n");
    const QList<CBatchEditNetAddrBean> rows = mdfipcsv::parseRows(text);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(3).m_lValue2, qint64(301));
    QCOMPARE(rows.at(3).m_nValue, 8000);
    QCOMPARE(rows.at(3).m_strText8, QStringLiteral("pw"));
    int unmatched = -1;
    // deviceAt(12) has type 2 and port 80 while its row says 301 and 8000, and still they match:
    // address, serial and MAC decide, not type or port. Device 10 fits two rows and gets the
    // earlier one.
    const QList<CBatchEditNetAddrBean> matched =
        mdfipcsv::matchDevices(rows, {deviceAt(10), deviceAt(11), deviceAt(12)}, &unmatched);
    // Serial numbers compare with their letter case: SN11 has no row.
    QCOMPARE(unmatched, 1);
    QCOMPARE(matched.size(), 2);
    QCOMPARE(matched.at(0).m_strText3, QStringLiteral("10.0.0.10")); // the first of two rows
    QCOMPARE(matched.at(1).m_lIndex, qint64(12));
}

// Matches rows while the file is being read, without first collecting them in a list, and checks
// that the outcome equals that of matchDevices() on the whole list.
void TestCfgMdfIp::readingMatchesRowsAsTheyAreRead()
{
    const QString path = m_env.appDir().filePath("ModifyIP_stream.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFIP(old),Serial No.,MAC,Device Type,Port,IP(new),Subnet Mask,Gateway,Username,Password\n"
               "127.0.5.10,SN10,025A00050010,2,99999,10.0.0.10,255.0.0.0,10.0.0.1,admin,pw\n"
               "127.0.5.10,SN10,025A00050010,2,80,10.0.0.20,255.0.0.0,10.0.0.1,admin,pw\n"
               "127.0.9.99,FAR99,025A00090099,2,80,10.0.0.99,255.0.0.0,10.0.0.1,admin,pw\n"
               "127.0.5.11,SN11,02:5a:00:05:00:11,2,80,10.0.0.11,255.0.0.0,10.0.0.1,admin,pw\n"
               "127.0.5.11,SN11,025A00050011,2,80,10.0.0.31,255.0.0.0,10.0.0.1,admin,pw\n");
    file.close();
    // Deliberately not the order of the file, so that a result sorted by file lines would be
    // noticed. Device 12 has no row.
    const QList<CUIDeviceBean> devices{deviceAt(11), deviceAt(10), deviceAt(12)};

    CMdfIpRowMatch match(devices);
    int offered = 0;
    QList<CsvRowError> errors;
    QVERIFY(mdfipcsv::readFile(
        path,
        [&](const CBatchEditNetAddrBean &row, int line) {
            ++offered;
            match.offer(row, line);
        },
        &errors));
    // Every accepted row passes by; the refused one is named with its line.
    QCOMPARE(offered, 4);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().nLine, 2);
    int unmatched = -1;
    QList<int> lines;
    const QList<CBatchEditNetAddrBean> matched = match.matched(&unmatched, &lines);
    // In the devices' order; a device takes the first row the reader accepted, and the row its line.
    QCOMPARE(unmatched, 1);
    QCOMPARE(matched.size(), 2);
    QCOMPARE(matched.at(0).m_lIndex, qint64(11));
    QCOMPARE(matched.at(0).m_strText3, QStringLiteral("10.0.0.11"));
    QCOMPARE(matched.at(1).m_lIndex, qint64(10));
    QCOMPARE(matched.at(1).m_strText3, QStringLiteral("10.0.0.20"));
    QCOMPARE(lines, (QList<int>{5, 3}));

    // The same as matching the whole list read at once.
    QList<CBatchEditNetAddrBean> rows;
    QList<int> rowLines;
    QVERIFY(mdfipcsv::readFile(path, &rows, nullptr, &rowLines));
    QList<int> indexes;
    int unmatchedAtOnce = -1;
    const QList<CBatchEditNetAddrBean> atOnce = mdfipcsv::matchDevices(rows, devices, &unmatchedAtOnce, &indexes);
    QCOMPARE(unmatchedAtOnce, unmatched);
    QCOMPARE(atOnce.size(), matched.size());
    for (int i = 0; i < atOnce.size(); ++i) {
        QCOMPARE(atOnce.at(i).m_lIndex, matched.at(i).m_lIndex);
        QCOMPARE(atOnce.at(i).m_strText3, matched.at(i).m_strText3);
        QCOMPARE(rowLines.at(indexes.at(i)), lines.at(i));
    }
}

void TestCfgMdfIp::faultyRowsAreRefusedWithTheirLine_data()
{
    QTest::addColumn<bool>("simulatedSite");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason");
    // Device 11's row between the rows of devices 10 and 12; an empty reason: the row is read.
    const QString row = QStringLiteral("127.0.5.11,SN11,025A00050011,%1,%2,%3,%4,%5,%6,%7");
    // All seven values go into one arg() call, which replaces the markers together. With chained
    // calls, a value that itself held a marker would be filled in by a later call.
    const auto cells = [&row](const QString &type, const QString &port, const QString &ip, const QString &mask,
                              const QString &gateway, const QString &user, const QString &password) {
        return row.arg(type, port, ip, mask, gateway, user, password);
    };
    for (const NetAddressCase &c : netAddressCases()) {
        // The new address is column 6, the mask 7 and the gateway 8, so the field number serves as
        // an offset from 6. For a case without a fault the column is computed but not used.
        const int column = 6 + int(CNetAddressRules::fieldOf(c.fault));
        QTest::newRow(c.name)
            << c.simulatedSite << cells("2", "80", c.ip, c.mask, c.gateway, "admin", "pw")
            << (c.fault == CNetAddressRules::Fault::None
                    ? QString()
                    : QStringLiteral("Line 3, column %1: %2").arg(column).arg(CNetAddressRules::rowReason(c.fault)));
    }
    // An address, mask and gateway that fit together, so that in the rows below only the tested
    // cell can be the cause of a refusal.
    const QString net[] = {QStringLiteral("10.0.0.11"), QStringLiteral("255.0.0.0"), QStringLiteral("10.0.0.1")};
    const auto withType = [&](const QString &type) { return cells(type, "80", net[0], net[1], net[2], "admin", "pw"); };
    // Device types a device reports are read as they are; anything else refuses its row.
    QTest::newRow("type of a recorder") << false << withType("101") << QString();
    QTest::newRow("type unknown to the program") << false << withType("0") << QString();
    // 2147483647 is the largest signed 32-bit number; the row with 2147483648 below is the first
    // value past it and must be refused, not wrapped to a negative type.
    QTest::newRow("largest type the login record holds") << false << withType("2147483647") << QString();
    QTest::newRow("type abc") << false << withType("abc") << "Line 3, column 4: The value is not a number";
    QTest::newRow("type empty") << false << withType("") << "Line 3, column 4: The value is empty";
    QTest::newRow("type 2.5") << false << withType("2.5") << "Line 3, column 4: The value is not a number";
    QTest::newRow("negative type") << false << withType("-1")
                                   << "Line 3, column 4: The value is out of range (0-2147483647)";
    QTest::newRow("type past 32 bits") << false << withType("2147483648")
                                       << "Line 3, column 4: The value is out of range (0-2147483647)";
    QTest::newRow("port abc") << false << cells("2", "abc", net[0], net[1], net[2], "admin", "pw")
                              << "Line 3, column 5: The port is not a number";
    QTest::newRow("port 99999") << false << cells("2", "99999", net[0], net[1], net[2], "admin", "pw")
                                << "Line 3, column 5: The port is out of range (1-65535)";
    // -80 is a number, so it is refused for its range and not as text, unlike "abc".
    QTest::newRow("port -80") << false << cells("2", "-80", net[0], net[1], net[2], "admin", "pw")
                              << "Line 3, column 5: The port is out of range (1-65535)";
    // The template fixes the old address, so this row is written out in full.
    QTest::newRow("old address with leading zeros")
        << false << QStringLiteral("127.0.05.11,SN11,025A00050011,2,80,10.0.0.11,255.0.0.0,10.0.0.1,admin,pw")
        << "Line 3, column 1: Invalid IP Address";
    // Together with the next row this marks the limit: 24 bytes are read, 25 are refused.
    QTest::newRow("user name of 24 bytes")
        << false << cells("2", "80", net[0], net[1], net[2], QString(24, QLatin1Char('u')), "pw") << QString();
    QTest::newRow("user name over 24 bytes")
        << false << cells("2", "80", net[0], net[1], net[2], QString(25, QLatin1Char('u')), "pw")
        << "Line 3, column 9: The text is longer than 24 bytes";
    QTest::newRow("user name with a line break")
        << false << cells("2", "80", net[0], net[1], net[2], "\"ad\nmin\"", "pw")
        << "Line 3, column 9: The text holds a control character";
    // Inside the quotes stand a tab, "=" and 23 letters, 25 bytes in all. The tab only marks the
    // cell as text and is dropped on reading, which leaves 24 bytes. The limit must therefore be
    // applied after the tab is gone.
    QTest::newRow("password of 24 bytes, formula-like")
        << false << cells("2", "80", net[0], net[1], net[2], "admin", "\"\t=" + QString(23, QLatin1Char('p')) + "\"")
        << QString();
    QTest::newRow("password over 24 bytes")
        << false << cells("2", "80", net[0], net[1], net[2], "admin", QString(25, QLatin1Char('p')))
        << "Line 3, column 10: The text is longer than 24 bytes";
    // The open quote must not swallow the following line as well: device 12's row behind it is
    // still expected to be read. The message names no column, since the row was never split into
    // fields.
    QTest::newRow("unterminated quote") << false << cells("2", "80", net[0], net[1], net[2], "admin", "\"pw")
                                        << "Line 3: A quote is not closed; the row was not read.";
}

void TestCfgMdfIp::faultyRowsAreRefusedWithTheirLine()
{
    QFETCH(bool, simulatedSite);
    QFETCH(QString, row);
    QFETCH(QString, reason);
    const QByteArray fleet = withSimulatedSite(kFleet, simulatedSite);
    // Replaces the fleet that init() loaded, because the address rules depend on whether the site
    // is a simulated one.
    QVERIFY(ORVEX_Sim_LoadFleetJson(fleet.constData(), int(fleet.size())));
    // The rows around it hold addresses of a real site, so that they are read on either site.
    const QString text = QStringLiteral("header\n"
                                        "127.0.5.10,SN10,025A00050010,2,80,10.0.0.10,255.0.0.0,10.0.0.1,admin,pw\n"
                                        "%1\n"
                                        "127.0.5.12,SN12,025A00050012,2,80,10.0.0.12,255.0.0.0,10.0.0.1,admin,pw\n")
                             .arg(row);
    QList<CsvRowError> errors;
    const QList<CBatchEditNetAddrBean> rows = mdfipcsv::parseRows(text, &errors);
    QStringList refused;
    for (const CsvRowError &e : errors)
        refused << CCsvReader::lineMessage(e);
    // Exactly one message for a faulty row and none for a good one, so a single fault is not
    // reported several times.
    QCOMPARE(refused, reason.isEmpty() ? QStringList() : QStringList{reason});
    QStringList read;
    for (const CBatchEditNetAddrBean &r : rows)
        read << r.m_strText2;
    QCOMPARE(read, reason.isEmpty() ? (QStringList{"127.0.5.10", "127.0.5.11", "127.0.5.12"})
                                    : (QStringList{"127.0.5.10", "127.0.5.12"}));
    // A refused row's device matches no row: it is reported as failed and nothing is sent for it.
    int unmatched = -1;
    const QList<CBatchEditNetAddrBean> matched =
        mdfipcsv::matchDevices(rows, {deviceAt(10), deviceAt(11), deviceAt(12)}, &unmatched);
    QCOMPARE(unmatched, reason.isEmpty() ? 0 : 1);
    // Each row that was read finds its device, so a refused row costs its own device and no other.
    QCOMPARE(matched.size(), rows.size());
    if (reason.isEmpty()) {
        const CBatchEditNetAddrBean &middle = rows.at(1);
        // Asks the rules directly, so a row cannot get through the reader with an address set the
        // rules refuse.
        QCOMPARE(CNetAddressRules::check(middle.m_strText3, middle.m_strText4, middle.m_strText5),
                 CNetAddressRules::Fault::None);
        // Measured in UTF-8 bytes, not characters, because bytes are what the address-change
        // record has room for.
        QVERIFY(middle.m_strText6.toUtf8().size() <= mdfipcsv::kMaxCredentialBytes);
        QVERIFY(middle.m_strText8.toUtf8().size() <= mdfipcsv::kMaxCredentialBytes);
    }
}

// Characters that mean something in CSV: commas, quotes and line breaks could end the cell early,
// and a leading "=" makes it look like a formula. The password has to come back exactly, or the
// later login with it fails.
void TestCfgMdfIp::passwordRoundTrips_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("comma") << "ab,cd";
    QTest::newRow("quotes") << "a\"b\"\"";
    QTest::newRow("line break") << "ab\ncd";
    QTest::newRow("all of them") << "\",\n\r\"";
    QTest::newRow("formula") << "=cmd|x";
    QTest::newRow("UTF-8") << QString::fromUtf8("p\xC3\xA4ssw\xC3\xB6rd");
}

void TestCfgMdfIp::passwordRoundTrips()
{
    QFETCH(QString, password);
    const QString path = m_env.appDir().filePath("roundtrip.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const CUIDeviceBean device = deviceAt(10, password);
    // rowFor() returns the row without a line end, so the test adds it. The first line is passed
    // over whatever it says; the bare word "header" is enough.
    file.write("\xEF\xBB\xBFheader\n" + mdfipcsv::rowFor(device, "255.0.0.0", "127.0.0.1").toUtf8() + "\n");
    file.close();
    QList<CBatchEditNetAddrBean> rows;
    QVERIFY(mdfipcsv::readFile(path, &rows));
    // Still one row, even when the password holds a line break.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().m_strText8, password);
    QCOMPARE(rows.first().m_strText7, password);
}

void TestCfgMdfIp::oldStrippedFormAndEncodingsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("password");
    const QString row =
        QStringLiteral("header\n127.0.5.10,SN10,025A00050010,2,80,10.0.0.10,255.0.0.0,10.0.0.1,admin,%1\n");
    const QString umlauts = QString::fromUtf8("p\xC3\xA4ss");
    const QString chinese = QString::fromUtf8("\xE5\xAF\x86\xE7\xA0\x81");
    // The password stands here without quotes, unlike in the exported form, and must be read as it
    // is.
    QTest::newRow("stripped form of older versions") << row.arg("abcd").toUtf8() << "abcd";
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + row.arg(umlauts).toUtf8() << umlauts;
    // The bytes C3 A4 of "ä" are also a valid GBK pair. Without a mark the text must therefore be
    // tried as UTF-8 first, or this password would come out as a Chinese character.
    QTest::newRow("UTF-8 without BOM") << row.arg(umlauts).toUtf8() << umlauts;
    // These GBK bytes are not valid UTF-8, which is how the reader can tell them apart.
    QTest::newRow("GBK") << QTextCodec::codecForName("GBK")->fromUnicode(row.arg(chinese)) << chinese;
}

void TestCfgMdfIp::oldStrippedFormAndEncodingsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, password);
    const QString path = m_env.appDir().filePath("encoded.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QList<CBatchEditNetAddrBean> rows;
    QVERIFY(mdfipcsv::readFile(path, &rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().m_strText8, password);
}

void TestCfgMdfIp::importMatchesMacInEitherNotation_data()
{
    QTest::addColumn<QString>("deviceMac");
    QTest::addColumn<QString>("fileMac");
    QTest::addColumn<bool>("matches");
    // A device found by a search holds its MAC with colons, one known from a login without; the
    // exported file always has colons.
    QTest::newRow("found by search") << "02:5A:00:05:00:10"
                                     << "02:5A:00:05:00:10" << true;
    QTest::newRow("known from login") << "025A00050010"
                                      << "02:5A:00:05:00:10" << true;
    QTest::newRow("file edited without colons") << "02:5A:00:05:00:10"
                                                << "025A00050010" << true;
    // Letter case does not count in a MAC, whereas serial numbers are compared with it.
    QTest::newRow("lower case") << "02:5a:00:05:00:10"
                                << "02:5A:00:05:00:10" << true;
    QTest::newRow("another device") << "02:5A:00:05:00:11"
                                    << "02:5A:00:05:00:10" << false;
}

void TestCfgMdfIp::importMatchesMacInEitherNotation()
{
    QFETCH(QString, deviceMac);
    QFETCH(QString, fileMac);
    QFETCH(bool, matches);
    const QString text =
        QStringLiteral("IP(old),Serial No.,MAC,Device Type,Port,IP(new),Subnet Mask,Gateway,Username,Password\n"
                       "127.0.5.10,SN10,%1,2,80,127.0.5.70,255.255.255.0,127.0.5.1,admin,\"pw\"\n")
            .arg(fileMac);
    // Address and serial are the same in device and row for every case, so the MAC alone decides
    // the match.
    CUIDeviceBean device = deviceAt(10);
    device.m_strMac = deviceMac;
    int unmatched = -1;
    const QList<CBatchEditNetAddrBean> matched =
        mdfipcsv::matchDevices(mdfipcsv::parseRows(text), {device}, &unmatched);
    QCOMPARE(unmatched, matches ? 0 : 1);
    QCOMPARE(matched.size(), matches ? 1 : 0);
    if (matches) {
        QCOMPARE(matched.first().m_lIndex, qint64(10));
        QCOMPARE(matched.first().m_strText3, QStringLiteral("127.0.5.70"));
    }
}

// A file with just a header is readable, so readFile() returns true with no rows. The devices then
// fail in the matching, each one counted as unmatched.
void TestCfgMdfIp::headerOnlyFileFailsEveryDevice()
{
    const QString path = m_env.appDir().filePath("header.csv");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBFIP(old),Serial No.,MAC,Device Type,Port,IP(new),Subnet Mask,Gateway,Username,Password\n");
    f.close();
    QList<CBatchEditNetAddrBean> rows;
    QVERIFY(mdfipcsv::readFile(path, &rows));
    int unmatched = -1;
    QVERIFY(mdfipcsv::matchDevices(rows, {deviceAt(10), deviceAt(11)}, &unmatched).isEmpty());
    QCOMPARE(unmatched, 2);
}

// A missing file gives false and not an empty list, so that the caller can tell it from a file
// without rows.
void TestCfgMdfIp::unreadableFileIsReported()
{
    QList<CBatchEditNetAddrBean> rows;
    QVERIFY(!mdfipcsv::readFile(m_env.appDir().filePath("missing.csv"), &rows));
}

void TestCfgMdfIp::separatorsAreDroppedFromFields()
{
    // The serial "SN,1\n0" is expected as "SN10" and the user "ad,min" as "admin": separators are
    // taken out and nothing is put in their place. The password must not be altered this way, as a
    // changed one would no longer log in.
    CUIDeviceBean d = deviceAt(10, QStringLiteral("a,b\nc"));
    d.m_strUser = QStringLiteral("ad,min");
    d.m_strSerialNum = QStringLiteral("SN,1\n0");
    const QString row = mdfipcsv::rowFor(d, QStringLiteral("255.0.0.0"), QStringLiteral("10.0.0.1"));
    // Every field but the password loses its separators; the password is quoted whole.
    QVERIFY(row.startsWith(QStringLiteral("127.0.5.10,SN10,")));
    QVERIFY(row.endsWith(QStringLiteral(",admin,\"a,b\nc\"")));
}

// Runs with an event loop but without a display. The moc output is included below because the
// Q_OBJECT classes are declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestCfgMdfIp)
#include "tst_cfg_mdfip.moc"
