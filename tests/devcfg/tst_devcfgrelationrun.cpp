// The building-relationship run of the device configuration page, driven as the page drives it: a
// stand-in page plays the login pipeline over the stand-in fleet, the worker reads the template on its
// own thread and the real engine configures the relations and, when the rows were matched by serial
// number, moves the stations to the template's addresses.

#include "config/thread_configuration.h"
#include "devcfg/devcfg_importBackground.h"
#include "devcfg/devcfg_relationRun.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"

#include "orvexsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Drives the relation run through a move by serial number, a match by address, a serial match
// without a move, and failed imports. Each test gets a fresh simulated fleet, page stub and engine
// thread. After startImport the run asks for logins by sigLogin; the stub logs the devices in and
// hands them back through dealLoginEvent, and the engine's results return through
// onRelationResult. The stub's counters and lists record what the run signals, and the tests wait
// on them with the event loop running. The stub is wired before the engine's thread starts and
// outlives it.
class CPageStub : public QObject
{
    Q_OBJECT
public:
    CDevCfgRelationRun run;
    // Devices handed over by dealLoginEvent less those given back by sigDeviceFinished. Zero at
    // the end means as many came back as went in.
    int inHand = 0;
    QStringList summaries;
    QList<int> progress;
    QList<int> failures;
    QStringList moved;
    int idle = 0;
    // The overlay's state when each summary came: it must be gone by then.
    QList<int> idleAtSummary;

    // Call this once per stub: a second call would connect every lambda again and double the
    // counters and lists.
    void wire(CCfgCenterThread *engine)
    {
        run.attachEngine(engine);
        connect(&run, &CDevCfgRelationRun::sigLogin, this, [this](QList<CUIDeviceBean> list) {
            // The loop takes a copy because the login writes the handle and the states into the
            // bean.
            for (CUIDeviceBean bean : list) {
                bean.m_lpUserID = devLogin(bean);
                // A zero handle counts as a failed login and gives state 2. The bean is passed on
                // all the same, so the run hears of failures as well as successes.
                bean.m_nLoginState = bean.m_lpUserID ? 1 : 2;
                bean.m_lOperateStatus = bean.m_lpUserID ? OPERATE_LOGIN_SUCCEED : OPERATE_LOGIN_FAILED;
                // The answer comes from a later turn of the event loop, after this handler has
                // returned. The bean is captured by value because the loop variable is gone by
                // then.
                QTimer::singleShot(0, this, [this, bean]() {
                    // The run is asked when the timer fires, not when it is set, so a device it
                    // has stopped waiting for by then is neither counted nor passed on.
                    if (bean.m_nEventType == ImportBackground::kRelationEvent && run.isPending(bean.m_lDevId)) {
                        ++inHand;
                        run.dealLoginEvent(bean);
                    }
                });
            }
        });
        // With the stub as context object the lambda runs on the stub's thread, whichever thread
        // the engine emits from, and the connection ends with the stub.
        connect(engine, &CCfgCenterThread::sigFinishedResult, this, [this](CUIDeviceBean &bean, bool) {
            if (bean.m_nEventType == ImportBackground::kRelationEvent)
                run.onRelationResult(bean);
        });
        connect(&run, &CDevCfgRelationRun::sigDeviceFinished, this, [this](CUIDeviceBean bean) {
            --inHand;
            // A failed login left no session to close. The others are closed here, which cleanup()
            // relies on when it expects no open handle.
            if (bean.m_lpUserID)
                devLogout(bean);
        });
        connect(&run, &CDevCfgRelationRun::sigSummary, this, [this](QString text) {
            summaries << text;
            idleAtSummary << idle;
        });
        connect(&run, &CDevCfgRelationRun::sigUpProgress, this, [this](int v) { progress << v; });
        connect(&run, &CDevCfgRelationRun::sigImportFaild, this, [this](int code) { failures << code; });
        connect(&run, &CDevCfgRelationRun::sigRunIdle, this, [this]() { ++idle; });
        connect(&run, &CDevCfgRelationRun::sigRelationMdfIpSuccess, this, [this](CBatchEditNetAddrBean &entry) {
            moved << entry.m_strText2 + QStringLiteral("->") + entry.m_strText3;
        });
    }
};

// Stations of a building, now at 127.6.1.x; the template moves them to 127.6.0.x. The indoor station
// of line 8 has a mask with a gap.
const char kTemplate[] =
    "\xEF\xBB\xBFSerial No.,IP(*),Subnet Mask(*),Gateway(*),Device Type,Compound,Phase,Building,Unit,Room,Ext,Button\n"
    "DS1,127.6.0.10,255.255.255.0,127.6.0.1,Door Station,Sunny Garden,1,1,1,,1,2\n"
    "IS1,127.6.0.11,255.255.255.0,127.6.0.1,Indoor Station,Sunny Garden,1,1,1,101,0,1\n"
    "IS2,127.6.0.12,255.255.255.0,127.6.0.1,Indoor Station,Sunny Garden,1,1,1,102,0,1\n"
    "ZS1,127.6.0.20,255.255.255.0,127.6.0.1,Zone Station,Sunny Garden,1,,,,\n"
    "MS1,127.6.0.30,255.255.255.0,127.6.0.1,Management Station,Sunny Garden,1,,,\n"
    "IS4,127.6.0.14,255.0.255.0,127.6.0.1,Indoor Station,Sunny Garden,1,1,1,103,0,1\n"
    "IS3,127.6.0.13,255.255.255.0,127.6.0.1,Indoor Station,Sunny Garden,1,2,1,201,0,1\n";

struct Station
{
    const char *ip;
    const char *serial;
    int type;
};

// Four of the template's seven rows have a station here; IS2, MS1 and IS3 have none. The type
// numbers pair with the template's names: 5 door, 6 indoor, 4 zone station.
const Station kStations[] = {
    {"127.6.1.10", "DS1", 5}, {"127.6.1.11", "IS1", 6}, {"127.6.1.20", "ZS1", 4}, {"127.6.1.14", "IS4", 6}};

// Index 0 gives an address ending in 10, index 3 one ending in 13. The fleet and the selection
// both build theirs here, so a station has the same one in both.
QString mac(int i)
{
    return QStringLiteral("02:6A:00:00:00:%1").arg(i + 10);
}

bool loadBuilding()
{
    QJsonArray devices;
    // The bound is the length of kStations. A station added there needs it raised here and in
    // selected().
    for (int i = 0; i < 4; ++i)
        devices.append(QJsonObject{
            {"ip", kStations[i].ip}, {"serial", kStations[i].serial}, {"type", kStations[i].type}, {"mac", mac(i)}});
    return loadSimFleet(devices, QJsonObject{{"simulatedSite", true}});
}

// Lists the fleet's stations at their present addresses. The ids run from 1 to 4 and must differ,
// since the stub asks isPending by id alone.
QList<CUIDeviceBean> selected()
{
    QList<CUIDeviceBean> out;
    for (int i = 0; i < 4; ++i) {
        CUIDeviceBean b = simDevice(kStations[i].ip, kStations[i].type);
        b.m_lDevId = i + 1;
        b.m_strSerialNum = kStations[i].serial;
        b.m_strMac = mac(i);
        out << b;
    }
    return out;
}

// Returns an empty path if the file cannot be opened. The QFile closes on return, so the bytes are
// written out before the caller uses the path. The file lasts only as long as dir, which must
// outlive the worker's reading. A second call on the same dir overwrites the first file.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("building.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

} // namespace

class TestDevCfgRelationRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void bySerialConfiguresThenMovesTheStations();
    void byAddressReportsTwoNumbers();
    void bySerialWithoutMovesReportsNoAddressChange();
    void failedImportIsReported();

private:
    // Imports the template for the selected stations and answers the run's one summary.
    QString importedSummary(const QByteArray &bytes);

    CEngineTestEnv m_env;
    CEngineOnThread m_onThread;
    std::unique_ptr<CPageStub> m_page;
};

void TestDevCfgRelationRun::initTestCase()
{
    m_env.setUp();
}

void TestDevCfgRelationRun::cleanupTestCase()
{
    m_env.tearDown();
}

void TestDevCfgRelationRun::init()
{
    QVERIFY(loadBuilding());
    m_page = std::make_unique<CPageStub>();
    // Wiring comes before start() so that no signal of the running engine can be missed.
    m_page->wire(m_onThread.create());
    m_onThread.start();
}

void TestDevCfgRelationRun::cleanup()
{
    // The engine stops first, since its signals lead into the stub that the next line destroys.
    m_onThread.stop();
    m_page.reset();
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    ORVEX_Sim_Reset();
}

// Waits up to 15 seconds with the event loop running, which the posted login answers need. On a
// time-out the result is empty, so the callers' startsWith checks fail. The directory lives until
// the wait is over.
QString TestDevCfgRelationRun::importedSummary(const QByteArray &bytes)
{
    QTemporaryDir dir;
    m_page->run.startImport(selected(), writeFile(dir, bytes));
    if (!QTest::qWaitFor([this] { return !m_page->summaries.isEmpty(); }, 15000))
        return QString();
    return m_page->summaries.first();
}

void TestDevCfgRelationRun::bySerialConfiguresThenMovesTheStations()
{
    QTemporaryDir dir;
    CPageStub &page = *m_page;
    page.run.startImport(selected(), writeFile(dir, kTemplate));
    QTRY_COMPARE_WITH_TIMEOUT(page.summaries.size(), 1, 15000);
    QCOMPARE(page.summaries.first(),
             QStringLiteral("Configuration result of related devices: {3} succeded, {0} failed; IP change result: {3} "
                            "succeeded, {0} failed.\n\nTemplate rows not imported:\nLine 7, column 3: Invalid subnet mask"));
    QCOMPARE(page.progress.first(), 20);
    QCOMPARE(page.progress.last(), 100);
    // The values fit 20 + 80 * n / 3 in whole numbers for three stations: 20, 46 and 73 for n = 0,
    // 1 and 2. The list starts at index 1 because a 20 was already reported before them.
    QCOMPARE(page.progress.mid(1, 3), (QList<int>{20, 46, 73}));
    QCOMPARE(page.idle, 1);
    QCOMPARE(page.inHand, 0);
    QVERIFY(page.run.batchList().isEmpty());
    // Sorting keeps the comparison independent of the order in which the moves finish.
    page.moved.sort();
    QCOMPARE(page.moved, (QStringList{"127.6.1.10->127.6.0.10", "127.6.1.11->127.6.0.11", "127.6.1.20->127.6.0.20"}));
    // The relations were set before the move, at the stations' old addresses.
    QCOMPARE(readSimRelationInfo(QStringLiteral("127.6.0.10")).value("entries").toArray().size(), 3);
    QCOMPARE(readSimRelationInfo(QStringLiteral("127.6.0.20")).value("entries").toArray().size(), 4);
    QVERIFY(simAnswersAt(QStringLiteral("127.6.0.11")));
    QVERIFY(!simAnswersAt(QStringLiteral("127.6.1.11")));
    // The station of the refused row keeps its address.
    QVERIFY(simAnswersAt(QStringLiteral("127.6.1.14")));
}

void TestDevCfgRelationRun::byAddressReportsTwoNumbers()
{
    QByteArray bytes(kTemplate);
    // No serial numbers: the rows match the stations' present addresses (with a gateway of their
    // subnet) and nothing moves.
    bytes.replace("DS1,127.6.0.10,255.255.255.0,127.6.0.1,", ",127.6.1.10,255.255.255.0,127.6.1.1,");
    bytes.replace("IS1,127.6.0.11,255.255.255.0,127.6.0.1,", ",127.6.1.11,255.255.255.0,127.6.1.1,");
    bytes.replace("ZS1,127.6.0.20,255.255.255.0,127.6.0.1,", ",127.6.1.20,255.255.255.0,127.6.1.1,");
    // These rows lose their serial numbers too but keep their 127.6.0.x addresses, where no
    // station stands, so they match nothing.
    for (const char *serial : {"IS2", "MS1", "IS4", "IS3"})
        bytes.replace(QByteArray(serial) + ",", ",");
    CPageStub &page = *m_page;
    // The expected start has a full stop right after the failed count, so a second pair of numbers
    // for address changes would fail the check. The row notes after the blank line are not
    // compared.
    const QString summary = importedSummary(bytes);
    QVERIFY2(
        summary.startsWith(QStringLiteral("Configuration result of related devices: {3} succeded, {0} failed.\n\n")),
        qPrintable(summary));
    QVERIFY(page.moved.isEmpty());
    QVERIFY(simAnswersAt(QStringLiteral("127.6.1.11")));
    QCOMPARE(page.progress.last(), 100);
    QCOMPARE(page.inHand, 0);
}

void TestDevCfgRelationRun::bySerialWithoutMovesReportsNoAddressChange()
{
    QByteArray bytes(kTemplate);
    // Matched by serial number, every station keeps its present address (with a gateway of its subnet).
    bytes.replace("DS1,127.6.0.10,255.255.255.0,127.6.0.1,", "DS1,127.6.1.10,255.255.255.0,127.6.1.1,");
    bytes.replace("IS1,127.6.0.11,255.255.255.0,127.6.0.1,", "IS1,127.6.1.11,255.255.255.0,127.6.1.1,");
    bytes.replace("ZS1,127.6.0.20,255.255.255.0,127.6.0.1,", "ZS1,127.6.1.20,255.255.255.0,127.6.1.1,");
    CPageStub &page = *m_page;
    const QString summary = importedSummary(bytes);
    // No address changed, so there is no address change to report.
    QVERIFY2(
        summary.startsWith(QStringLiteral("Configuration result of related devices: {3} succeded, {0} failed.\n\n")),
        qPrintable(summary));
    // The summary comes once the overlay has gone.
    QCOMPARE(page.idleAtSummary, QList<int>{1});
    QCOMPARE(page.progress.last(), 100);
    QVERIFY(simAnswersAt(QStringLiteral("127.6.1.11")));
    QCOMPARE(page.inHand, 0);
}

void TestDevCfgRelationRun::failedImportIsReported()
{
    QTemporaryDir dir;
    CPageStub &page = *m_page;
    // The file holds a header of two columns instead of twelve, and no rows.
    page.run.startImport(selected(), writeFile(dir, "\xEF\xBB\xBFSerial No.,IP(*)\n"));
    QTRY_COMPARE(page.failures, QList<int>{ImportBackground::TemplateUnreadable});
    QCOMPARE(CDevCfgRelationRun::failureText(page.failures.first()),
             QStringLiteral("Import failed. Failed to read template."));
    // The same run is started again, this time with a good template and no stations. The first
    // failure has been waited for, so the file can be overwritten.
    page.run.startImport({}, writeFile(dir, kTemplate));
    QTRY_COMPARE(page.failures.size(), 2);
    QCOMPARE(CDevCfgRelationRun::failureText(page.failures.last()),
             QStringLiteral("Import failed. No devices were added."));
    QVERIFY(page.summaries.isEmpty());
}

QTEST_MAIN(TestDevCfgRelationRun)
#include "tst_devcfgrelationrun.moc"
