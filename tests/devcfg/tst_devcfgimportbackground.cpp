// The building-relationship import worker: the template it writes and reads, the rows it refuses, the
// matching by serial number or address, the related devices it works out, and the relation job that
// the engine then runs with them on the stand-in devices of a small building.

#include "common/common_csv.h"
#include "config/cfg_serverImport.h"
#include "config/thread_configuration.h"
#include "devcfg/devcfg_importBackground.h"
#include "device/common_devfunc.h"
#include "device/dev_metaTypes.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"
#include "support/netaddresscases.h"

#include "orvexsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

const QString kHeader = QStringLiteral("Serial No.,IP(*),Subnet Mask(*),Gateway(*),Device Type,Residential "
                                       "Compound,Phase,Building,Unit,Room,Extension Station,Linked Button\n");

// A small building: a door station and two indoor stations at building 1 unit 1, an indoor station
// in building 2, a zone station and a management station of the same phase, and an indoor station
// whose mask has a gap (line 8).
const char kBuilding[] = "DS1,127.6.0.10,255.255.255.0,127.6.0.1,Door Station,Sunny Garden,1,1,1,,1,2\n"
                         "IS1,127.6.0.11,255.255.255.0,127.6.0.1,Indoor Station,Sunny Garden,1,1,1,101,0,1\n"
                         "IS2,127.6.0.12,255.255.255.0,127.6.0.1,Indoor Station,Sunny Garden,1,1,1,102,0,1\n"
                         "IS3,127.6.0.13,255.255.255.0,127.6.0.1,Indoor Station,Sunny Garden,1,2,1,201,0,1\n"
                         "ZS1,127.6.0.20,255.255.255.0,127.6.0.1,Zone Station,Sunny Garden,1,,,,\n"
                         "MS1,127.6.0.30,255.255.255.0,127.6.0.1,Management Station,Sunny Garden,1,,,\n"
                         "IS4,127.6.0.14,255.0.255.0,127.6.0.1,Indoor Station,Sunny Garden,1,1,1,103,0,1\n";

// Returns an empty path if the file can't be opened. The file name is fixed, so a second call with
// the same directory overwrites the first file. With header set to false and an empty body the
// file still holds the three bytes of the UTF-8 mark.
QString writeTemplate(const QTemporaryDir &dir, const QByteArray &body, bool header = true)
{
    const QString path = dir.filePath(QStringLiteral("building.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QByteArray("\xEF\xBB\xBF") + (header ? kHeader.toUtf8() : QByteArray()) + body);
    // The local QFile is closed, and so flushed, as the function returns; the caller can hand the
    // path straight to the worker.
    return path;
}

// A selected device as the user's list would hold it. The type given here (5, 6 or 4) is the
// device's own type number, not the role that the import reads from the file, where a door station
// is 0, an indoor station 1 and a zone station 2.
CUIDeviceBean device(qint64 id, const QString &ip, const QString &serial, qint64 type)
{
    CUIDeviceBean b = simDevice(ip, type);
    b.m_lDevId = id;
    b.m_strSerialNum = serial;
    return b;
}

// Keeps the order of the rows, so comparing the result checks the order of matched or related
// devices as well as which ones are there.
QStringList serials(const QVector<CUIDeviceBean> &rows)
{
    QStringList out;
    for (const CUIDeviceBean &r : rows)
        out << r.m_strSerialNum;
    return out;
}

} // namespace

// The tests share one simulated fleet, loaded once before the first of them. A test that reloads
// it with other settings has to put it back, because the relation job later logs in to the same
// devices. Most tests call the worker's slot directly on the test thread, where its signals have
// been recorded by the time the slot returns.
class TestDevCfgImportBackground : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void templateHeaderRoundTrips();
    void rowRules_data();
    void rowRules();
    void hostileRowsAreRefusedAndTheirNeighboursRead_data();
    void hostileRowsAreRefusedAndTheirNeighboursRead();
    void addressRulesOfEveryAddressChange_data();
    void addressRulesOfEveryAddressChange();
    void buildingMatchesBySerialOnItsThread();
    void relationJobConfiguresTheBuilding();
    void withoutSerialNumbersRowsMatchByAddress();
    void failures_data();
    void failures();

private:
    static bool loadBuildingFleet(bool simulatedSite);

    CEngineTestEnv m_env;
};

void TestDevCfgImportBackground::initTestCase()
{
    m_env.setUp();
    // Device beans and lists of them travel through QSignalSpy and queued connections, which can
    // carry only types known to Qt's meta-type system. This therefore comes before any test
    // connects to a signal.
    registerDeviceMetaTypes();
    QVERIFY(loadBuildingFleet(true));
}

// Replaces the simulated fleet with three stations, using the same type numbers as device(). IS2,
// IS3 and MS1 of the building file are left out on purpose of the log-in: they appear in the tests
// only as related addresses. The flag decides whether the address rules treat the site as
// simulated.
bool TestDevCfgImportBackground::loadBuildingFleet(bool simulatedSite)
{
    // The building's stations, on loopback addresses that the simulated site accepts.
    QJsonArray devices;
    const QList<QPair<QString, int>> fleet{{"127.6.0.10", 5}, {"127.6.0.11", 6}, {"127.6.0.20", 4}};
    for (const auto &d : fleet)
        devices.append(QJsonObject{{"ip", d.first}, {"type", d.second}});
    return loadSimFleet(devices, QJsonObject{{"simulatedSite", simulatedSite}});
}

void TestDevCfgImportBackground::cleanupTestCase()
{
    m_env.tearDown();
}

void TestDevCfgImportBackground::templateHeaderRoundTrips()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Template.csv"));
    QVERIFY(ImportBackground::writeTemplate(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The mark at the start lets spreadsheet programs recognise the file as UTF-8.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("Linked Door Station Button No.\n"));
    const QStringList header = ImportBackground::templateHeader();
    QCOMPARE(header.size(), ImportBackground::kColumns);
    QCOMPARE(header.at(1), QStringLiteral("IP(*)"));
    // As a spreadsheet reads the file: the device-type cell holds its text, without quotes around it.
    const CsvTable table = CCsvReader::parseBytes(bytes, 10);
    QCOMPARE(table.records.size(), 1);
    // Comparing the whole record also shows that the byte order mark doesn't stick to the first
    // cell when the file is read back.
    QCOMPARE(table.records.first().fields, header);
    QCOMPARE(header.at(4),
             QStringLiteral("Device Type(Indoor Station Door Station Zone Station Management Station)(*)"));
    // Opening a file for writing doesn't create its parent directory, so this path can't be
    // written and the failure has to come back as false.
    QVERIFY(!ImportBackground::writeTemplate(dir.filePath(QStringLiteral("missing/Template.csv"))));
}

// Expected values cover refused rows too, since parseRow fills in fields of a row it turns down.
// The reason may be empty for a refused row: a row without a known role or without a location is
// dropped with no message.
void TestDevCfgImportBackground::rowRules_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("extension");
    QTest::addColumn<int>("button");
    const QString net = QStringLiteral("SN,192.168.1.20,255.255.255.0,192.168.1.1,");
    // "Indoor Station" ends in "door Station", so a search for the door station's name that
    // ignores case would match it too; the role has to come out as 1, not 0.
    QTest::newRow("indoor is never door") << net + "Indoor Station,C,1,2,3,4,5,6" << true << "" << 1 << 5 << 6;
    QTest::newRow("door") << net + "Door Station,C,1,2,3,,7" << true << "" << 0 << 7 << 0;
    // Seven cells, so column 11 doesn't exist and the extension is -1. The next row has eleven
    // cells with the last one empty, which gives 0 instead. The button is 0 in both, although
    // column 12 is missing.
    QTest::newRow("extension missing") << net + "Zone Station,C,1" << true << "" << 2 << -1 << 0;
    QTest::newRow("extension empty") << net + "Zone Station,C,1,,,," << true << "" << 2 << 0 << 0;
    QTest::newRow("no role") << net + "Camera,C,1,2,3,4" << false << "" << -1 << -1 << 0;
    // Phase, building, unit and room are all empty, which refuses the row even though its compound
    // is filled in. Role, extension and button are still read.
    QTest::newRow("no location") << net + "Indoor Station,C,,,,,1,1" << false << "" << 1 << 1 << 1;
    QTest::newRow("bad address") << "SN,192.168.1.0,255.255.255.0,192.168.1.1,Door Station,C,1" << false
                                 << "The IP address is the network or broadcast address of its subnet" << 0 << -1 << 0;
    QTest::newRow("mask with a gap") << "SN,192.168.1.20,255.0.255.0,192.168.1.1,Door Station,C,1" << false
                                     << "Invalid subnet mask" << 0 << -1 << 0;
    QTest::newRow("zero mask") << "SN,192.168.1.20,0.0.0.0,192.168.1.1,Door Station,C,1" << false
                               << "Invalid subnet mask" << 0 << -1 << 0;
    QTest::newRow("bad gateway") << "SN,192.168.1.20,255.255.255.0,1.2.3,Door Station,C,1" << false << "Invalid gateway"
                                 << 0 << -1 << 0;
}

void TestDevCfgImportBackground::rowRules()
{
    QFETCH(QString, line);
    QFETCH(bool, kept);
    QFETCH(QString, reason);
    QFETCH(int, role);
    QFETCH(int, extension);
    QFETCH(int, button);
    CUIDeviceBean row;
    CsvRowError why;
    // The cells go in already split, without the CSV reader. QString::split keeps empty parts,
    // which the difference between a missing and an empty extension depends on.
    QCOMPARE(ImportBackground::parseRow(line.split(QLatin1Char(',')), row, &why), kept);
    QCOMPARE(why.strReason, reason);
    QCOMPARE(relfields::type(row), role);
    QCOMPARE(relfields::extension(row), extension);
    QCOMPARE(relfields::button(row), button);
}

// Each case replaces one cell of an otherwise valid row. Columns count from 1, as in the message
// shown to the user.
void TestDevCfgImportBackground::hostileRowsAreRefusedAndTheirNeighboursRead_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("reason");
    const QString range = QStringLiteral("The value is out of range (0-2147483647)");
    QTest::newRow("address with leading zeros") << 2 << "192.168.001.012"
                                                << "Invalid IP Address";
    QTest::newRow("broadcast address") << 2 << "192.168.1.255"
                                       << "The IP address is the network or broadcast address of its subnet";
    QTest::newRow("network address of a /23") << 2 << "192.168.0.0"
                                              << "The IP address is the network or broadcast address of its subnet";
    QTest::newRow("gateway with leading zero") << 4 << "192.168.01.1"
                                               << "Invalid gateway";
    QTest::newRow("gateway outside the subnet") << 4 << "192.168.7.1"
                                                << "The gateway is not in the device's subnet";
    QTest::newRow("gateway is the broadcast") << 4 << "192.168.1.255"
                                              << "The gateway is not in the device's subnet";
    QTest::newRow("building past 32 bits") << 8 << "99999999999" << range;
    QTest::newRow("negative building") << 8 << "-1" << range;
    QTest::newRow("phase abc") << 7 << "abc"
                               << "The value is not a number";
    QTest::newRow("negative extension") << 11 << "-3" << range;
    QTest::newRow("negative button") << 12 << "-2" << range;
    // This text breaks both length limits, and the one in bytes is reported. The next case has 22
    // characters, which is within 63 bytes but one over the limit of 21 characters.
    QTest::newRow("compound of 5000") << 6 << QString(5000, QLatin1Char('c')) << "The text is longer than 63 bytes";
    QTest::newRow("compound of 22") << 6 << QString(22, QLatin1Char('c')) << "The text is longer than 21 characters";
    QTest::newRow("compound with a line break") << 6 << "\"Sunny\nGarden\""
                                                << "The text holds a control character";
    QTest::newRow("serial with an escape") << 1 << "DS\x1b[2J"
                                           << "The text holds a control character";
}

void TestDevCfgImportBackground::hostileRowsAreRefusedAndTheirNeighboursRead()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, reason);
    // A /23 so that x.x.1.0 and x.x.0.255 are hosts, and the gateway sits in the other half.
    const QStringList good =
        QStringLiteral("DS%1,192.168.1.%1,255.255.254.0,192.168.0.1,Door Station,Sunny Garden,1,2,3,,4,5").split(',');
    // The rows keep their %1 markers until they are written; arg then fills every %1 left in a row
    // with the same number, giving for example DS10 at 192.168.1.10.
    QStringList bad = good;
    bad[column - 1] = cell;
    QTemporaryDir dir;
    ImportBackground worker;
    QSignalSpy refused(&worker, &ImportBackground::sigRowsRefused);
    QSignalSpy started(&worker, &ImportBackground::sigStartConfig);
    // The devices' present addresses differ from those in the file, so only the serial numbers can
    // link them to the rows.
    QList<CUIDeviceBean> selected{device(1, "127.6.0.10", "DS10", 5), device(2, "127.6.0.11", "DS11", 5),
                                  device(3, "127.6.0.12", "DS12", 5)};
    worker.setDevList(selected);
    worker.slotImportFile(writeTemplate(
        dir, (good.join(',').arg(10) + '\n' + bad.join(',').arg(11) + '\n' + good.join(',').arg(12) + '\n').toUtf8()));
    // Refused rows are reported together in one signal that carries a list of lines, not in one
    // signal per row.
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toStringList(),
             QStringList{QStringLiteral("Line 3, column %1: %2").arg(column).arg(reason)});
    // The rows around it are read whole and configure their devices; the refused row's device is left alone.
    QCOMPARE(serials(worker.rowsOfRole(ImportBackground::DoorStation)), (QStringList{"DS10", "DS12"}));
    QCOMPARE(started.count(), 1);
    const QList<CUIDeviceBean> matched = started.at(0).at(0).value<QList<CUIDeviceBean>>();
    QCOMPARE(matched.size(), 2);
    // Device 2 belongs to the refused row, so device 3 moves up to the second place.
    QCOMPARE(matched.at(1).m_lDevId, 3);
    QCOMPARE(relfields::address(matched.at(1)), QStringLiteral("192.168.1.12"));
    QCOMPARE(matched.at(1).m_strGateway, QStringLiteral("192.168.0.1"));
    QCOMPARE(relfields::building(matched.at(1)), 2);
    // An empty room cell gives -1, unlike an empty extension cell, which gives 0.
    QCOMPARE(relfields::room(matched.at(1)), -1);
    QCOMPARE(relfields::extension(matched.at(1)), 4);
    QCOMPARE(relfields::button(matched.at(1)), 5);
}

void TestDevCfgImportBackground::addressRulesOfEveryAddressChange_data()
{
    QTest::addColumn<bool>("simulatedSite");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("reason");
    for (const NetAddressCase &c : netAddressCases()) {
        // IP, mask and gateway are in columns 2, 3 and 4, so the fault's field, counted from 0,
        // plus 2 is the expected column. A case without a fault expects column 0 and an empty
        // reason, from which the test concludes that the row is kept.
        const bool refused = c.fault != CNetAddressRules::Fault::None;
        QTest::newRow(c.name) << c.simulatedSite
                              << QStringLiteral("DS1,%1,%2,%3,Door Station,C,1").arg(c.ip, c.mask, c.gateway)
                              << (refused ? 2 + int(CNetAddressRules::fieldOf(c.fault)) : 0)
                              << CNetAddressRules::rowReason(c.fault);
    }
}

void TestDevCfgImportBackground::addressRulesOfEveryAddressChange()
{
    QFETCH(bool, simulatedSite);
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(QString, reason);
    QVERIFY(loadBuildingFleet(simulatedSite));
    // A failed QCOMPARE returns from the test at once, so the simulated site is restored by a
    // guard and not by a last statement. Later tests need it for their loopback addresses.
    const auto restore = qScopeGuard([] { QVERIFY(loadBuildingFleet(true)); });
    CUIDeviceBean row;
    CsvRowError why;
    QCOMPARE(ImportBackground::parseRow(line.split(QLatin1Char(',')), row, &why), reason.isEmpty());
    QCOMPARE(why.nColumn, column);
    QCOMPARE(why.strReason, reason);
    if (reason.isEmpty())
        QCOMPARE(relfields::address(row), line.section(QLatin1Char(','), 1, 1));
}

// Runs the import on a worker thread and receives its signals through queued connections. The
// selected list covers a device whose address will change (IS1), one whose row is refused (IS4)
// and one that is never configured itself (MS1). IS3 is in the file but not selected.
void TestDevCfgImportBackground::buildingMatchesBySerialOnItsThread()
{
    QTemporaryDir dir;
    const QString path = writeTemplate(dir, kBuilding);
    QThread thread;
    // Created without a parent, because Qt doesn't move an object that has one to another thread.
    // It is deleted through the thread's finished signal instead.
    auto *worker = new ImportBackground;
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();

    QList<CUIDeviceBean> result;
    int flag = -1;
    QStringList refused;
    QList<int> progress;
    // Lives on the test thread, so the queued lambdas run there and the local results are touched
    // by one thread only.
    QObject receiver;
    connect(
        worker, &ImportBackground::sigStartConfig, &receiver,
        [&](QList<CUIDeviceBean> &list, int byIp) {
            result = list;
            flag = byIp;
        },
        Qt::QueuedConnection);
    connect(
        worker, &ImportBackground::sigRowsRefused, &receiver, [&](QStringList lines) { refused = lines; },
        Qt::QueuedConnection);
    connect(
        worker, &ImportBackground::sigSetProcessValue, &receiver, [&](int v) { progress << v; }, Qt::QueuedConnection);

    QList<CUIDeviceBean> selected{device(1, "127.6.0.10", "DS1", 5), device(2, "127.6.0.99", "IS1", 6),
                                  device(3, "127.6.0.12", "IS2", 6), device(4, "127.6.0.14", "IS4", 6),
                                  device(5, "127.6.0.20", "ZS1", 4), device(6, "127.6.0.30", "MS1", 6)};
    worker->setDevList(selected);
    // Posted to the worker's thread after the device list is set, so the import can't start before
    // it has its devices.
    QMetaObject::invokeMethod(worker, "slotImportFile", Qt::QueuedConnection, Q_ARG(QString, path));
    // Waiting runs the event loop that delivers the queued signals. The flag starts at -1, so 0
    // shows both that the signal came and that rows were matched by serial number; matching by
    // address gives 1. Calls queued to one receiver arrive in the order sent, so earlier reports
    // are in by now.
    QTRY_COMPARE(flag, 0);
    thread.quit();
    thread.wait();

    QCOMPARE(refused, QStringList{QStringLiteral("Line 8, column 3: Invalid subnet mask")});
    QCOMPARE(progress, QList<int>{20});
    // The bad row's device and the management station are not configured; the others keep list order.
    QCOMPARE(result.size(), 4);
    QCOMPARE(result.at(0).m_lDevId, 1);
    QCOMPARE(result.at(1).m_lDevId, 2);
    QCOMPARE(result.at(2).m_lDevId, 3);
    QCOMPARE(result.at(3).m_lDevId, 5);

    const CUIDeviceBean &door = result.at(0);
    QCOMPARE(door.m_nEventType, ImportBackground::kRelationEvent);
    QCOMPARE(relfields::type(door), 0);
    QCOMPARE(relfields::address(door), QStringLiteral("127.6.0.10"));
    QCOMPARE(relfields::compound(door), QStringLiteral("Sunny Garden"));
    QCOMPARE(relfields::room(door), -1);
    QCOMPARE(relfields::extension(door), 1);
    QCOMPARE(relfields::button(door), 2);
    // The door station gets the indoor stations of its building and unit, then the management
    // station. IS3 is in building 2 and IS4 was refused. MS1 is related to others although it
    // isn't configured itself.
    QCOMPARE(serials(door.m_vecChildDevs), (QStringList{"IS1", "IS2", "MS1"}));

    // Matched by serial number: the template's address is the device's new one.
    const CUIDeviceBean &indoor = result.at(1);
    QCOMPARE(indoor.m_strIP, QStringLiteral("127.6.0.99"));
    QCOMPARE(relfields::address(indoor), QStringLiteral("127.6.0.11"));
    QCOMPARE(indoor.m_strMask, QStringLiteral("255.255.255.0"));
    QCOMPARE(indoor.m_strGateway, QStringLiteral("127.6.0.1"));
    QCOMPARE(relfields::room(indoor), 101);
    // Grouped by role, zone station before door station, although DS1 comes first in the file.
    QCOMPARE(serials(indoor.m_vecChildDevs), (QStringList{"ZS1", "DS1", "MS1"}));

    // The zone station has no building, so it gets the indoor stations of both buildings in its
    // phase. IS3 shows that related devices come from the file's rows and not from the selection.
    QCOMPARE(serials(result.at(3).m_vecChildDevs), (QStringList{"IS1", "IS2", "IS3", "MS1"}));
}

// Takes the import's result through the engine and reads the relations back from the simulated
// devices. The connection to the engine is made before its thread starts, so no result can be
// missed.
void TestDevCfgImportBackground::relationJobConfiguresTheBuilding()
{
    QTemporaryDir dir;
    ImportBackground worker;
    QSignalSpy started(&worker, &ImportBackground::sigStartConfig);
    QList<CUIDeviceBean> selected{device(1, "127.6.0.10", "DS1", 5), device(2, "127.6.0.11", "IS1", 6),
                                  device(3, "127.6.0.20", "ZS1", 4)};
    worker.setDevList(selected);
    worker.slotImportFile(writeTemplate(dir, kBuilding));
    QCOMPARE(started.count(), 1);
    const QList<CUIDeviceBean> matched = started.at(0).at(0).value<QList<CUIDeviceBean>>();
    QCOMPARE(matched.size(), 3);

    CEngineOnThread onThread;
    CCfgCenterThread *engine = onThread.create();
    QList<CUIDeviceBean> results;
    QObject receiver;
    connect(
        engine, &CCfgCenterThread::sigFinishedResult, &receiver, [&](CUIDeviceBean &b, bool) { results.append(b); },
        Qt::QueuedConnection);
    onThread.start();
    // Works on a copy, because the login handle has to be stored in the bean before it goes to the
    // engine. The lambda holds its own copy too, which lives until the engine's thread runs it.
    for (CUIDeviceBean bean : matched) {
        bean.m_lpUserID = devLogin(bean);
        QVERIFY(bean.m_lpUserID);
        QMetaObject::invokeMethod(
            engine, [engine, bean]() mutable { engine->slotConfigRelation(bean); }, Qt::QueuedConnection);
    }
    // One result is expected per device; the wait allows ten seconds for the three jobs.
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 3, 10000);
    onThread.stop();
    for (const CUIDeviceBean &r : results)
        QCOMPARE(r.m_lOperateStatus, qint64(OPERATE_RELATED_SUCCEED));

    const QJsonObject door = readSimRelationInfo(QStringLiteral("127.6.0.10"));
    const QJsonArray doorEntries = door.value("entries").toArray();
    QCOMPARE(doorEntries.size(), 3);
    QCOMPARE(doorEntries.at(0).toObject().value("address").toString(), QStringLiteral("127.6.0.11"));
    QCOMPARE(doorEntries.at(0).toObject().value("room").toInt(), 101);
    // No simulated device has this address: an entry only names its station, which doesn't have to
    // be reachable.
    QCOMPARE(doorEntries.at(1).toObject().value("address").toString(), QStringLiteral("127.6.0.12"));
    QCOMPARE(doorEntries.at(2).toObject().value("address").toString(), QStringLiteral("127.6.0.30"));
    QCOMPARE(door.value("location").toObject().value("compound").toString(), QStringLiteral("Sunny Garden"));
    QCOMPARE(door.value("location").toObject().value("building").toInt(), 1);

    const QJsonArray indoorEntries = readSimRelationInfo(QStringLiteral("127.6.0.11")).value("entries").toArray();
    QCOMPARE(indoorEntries.size(), 3);
    // Entries follow the order of the related devices, so the first is the zone station and the
    // second the door station.
    QCOMPARE(indoorEntries.at(0).toObject().value("stationType").toString(),
             QStringLiteral("VIC-ResidentialDoorStation"));
    QCOMPARE(indoorEntries.at(1).toObject().value("stationType").toString(), QStringLiteral("VIC-OutDoorStation"));
    QCOMPARE(readSimRelationInfo(QStringLiteral("127.6.0.11")).value("location").toObject().value("room").toInt(), 101);
    QCOMPARE(readSimRelationInfo(QStringLiteral("127.6.0.20")).value("entries").toArray().size(), 4);
    // The test logs in three times but never logs out, so the handles must have been released by
    // the time the engine has stopped.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

// Every row starts with an empty serial cell, so the import falls back to the address and reports
// 1 as its second signal argument. The devices have serial numbers of their own, which play no
// part here.
void TestDevCfgImportBackground::withoutSerialNumbersRowsMatchByAddress()
{
    QTemporaryDir dir;
    const QByteArray body = ",192.168.5.10,255.255.255.0,192.168.5.1,Door Station,G,2,3,1,,\n"
                            ",192.168.5.11,255.255.255.0,192.168.5.1,Indoor Station,G,2,3,1,301\n"
                            ",192.168.5.12,255.255.255.0,192.168.5.1,Indoor Station,G,2,3,2,302\n";
    ImportBackground worker;
    QSignalSpy started(&worker, &ImportBackground::sigStartConfig);
    QList<CUIDeviceBean> selected{device(1, "192.168.5.11", "X1", 6), device(2, "192.168.5.10", "X2", 5)};
    worker.setDevList(selected);
    worker.slotImportFile(writeTemplate(dir, body));
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.at(0).at(1).toInt(), 1);
    const QList<CUIDeviceBean> matched = started.at(0).at(0).value<QList<CUIDeviceBean>>();
    QCOMPARE(matched.size(), 2);
    // The indoor station is first because the result follows the selection, not the file, where
    // the door station comes first.
    QCOMPARE(relfields::type(matched.at(0)), 1);
    QCOMPARE(matched.at(0).m_vecChildDevs.size(), 1);
    // The door station and only the indoor station of its unit.
    QCOMPARE(matched.at(1).m_vecChildDevs.size(), 1);
    QCOMPARE(relfields::address(matched.at(1).m_vecChildDevs.first()), QStringLiteral("192.168.5.11"));
}

// Code 0 means that no devices were selected, even with a good file; 1 that the file has no data
// rows; 2 that rows were read but none leads to a device to configure.
void TestDevCfgImportBackground::failures_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("devices");
    QTest::addColumn<int>("code");
    QTest::newRow("no devices") << QByteArray(kBuilding) << true << false << 0;
    QTest::newRow("empty file") << QByteArray() << false << true << 1;
    QTest::newRow("header only") << QByteArray() << true << true << 1;
    // The serial number matches the selected device on purpose, so it is the management role alone
    // that leaves nothing to configure.
    QTest::newRow("only a management station")
        << QByteArray("DS1,127.6.0.30,255.255.255.0,127.6.0.1,Management Station,G,1\n") << true << true << 2;
    // Both rows carry the device's address, yet neither is used: a single serial number in the
    // file, here OTHER, is enough to turn off matching by address.
    QTest::newRow("no row has the device's serial")
        << QByteArray("OTHER,127.6.0.10,255.255.255.0,127.6.0.1,Door Station,G,1\n"
                      ",127.6.0.10,255.255.255.0,127.6.0.1,Door Station,G,1\n")
        << true << true << 2;
}

void TestDevCfgImportBackground::failures()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, header);
    QFETCH(bool, devices);
    QFETCH(int, code);
    QTemporaryDir dir;
    ImportBackground worker;
    QSignalSpy failed(&worker, &ImportBackground::sigImportFaild);
    QSignalSpy started(&worker, &ImportBackground::sigStartConfig);
    QList<CUIDeviceBean> selected;
    if (devices)
        selected << device(1, "127.6.0.10", "DS1", 5);
    worker.setDevList(selected);
    worker.slotImportFile(writeTemplate(dir, body, header));
    // A failed import reports itself exactly once and never starts the configuration.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toInt(), code);
    QCOMPARE(started.count(), 0);
}

// Provides the application object whose event loop the queued signals need. The moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestDevCfgImportBackground)
#include "tst_devcfgimportbackground.moc"
