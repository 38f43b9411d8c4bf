// The basic settings of the stand-in's devices: what a device answers before anything was written
// (by its type, or as the fleet key "basic" gives it), the running clock and the system time that moves
// it, the NIC capability, the recorder's second card, and the storage records with their size checks.

#include "support/basicfixture.h"
#include "support/recordbytes.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QtTest>

#include <cstring>

namespace {

const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "serial": "CAM10", "webPort": 8081},
    {"ip": "127.0.1.11", "type": 2, "serial": "CAM11", "basic": {
      "timeZone": 15, "clockOffsetS": -3600,
      "ntp": {"enabled": true, "server": "192.168.1.2", "port": 1123, "intervalS": 600},
      "dst": {"enabled": true, "start": {"month": 4, "week": 1, "weekday": 0, "hour": 1}, "offsetMin": 30},
      "dns": ["10.1.1.1", "10.1.1.2"], "httpPort": 8080, "httpsPort": 8443,
      "ziv": {"enabled": true, "server": "10.2.2.2", "port": 9000, "auth": true, "user": "u1", "password": "p1"},
      "snmp": {"enabled": true, "version": 0, "community": "vxread", "authMode": "SHA"},
      "onvifAuth": 1, "nicModes": [0, 5, 99],
      "storage": {"diskState": 5, "totalMB": 2048, "freeMB": 1536, "strategy": 2, "stream": 1}}},
    {"ip": "127.0.1.12", "type": 101, "serial": "NVR12", "workMode": 7},
    {"ip": "127.0.1.13", "type": 6, "serial": "VIS13", "faults": {"failCommands": [472]}}
  ]
})";

// Addresses the same plan that readSimPlanData reads back in writtenRecordsWinOverDefaults.
const char kPlanPath[] = "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage";

// Uses the fleet's default credentials. The handle is returned unchecked, and the caller has to
// log it out.
ORVEX_HANDLE login(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

// Builds the record a system time set takes. The date and time are written just as the QDateTime
// shows them, with no conversion by zone, so the caller passes the device's local time and its
// zone index apart. timeRecord(27, 2021-06-01 12:00) starts with 27, 2021, 6, 1, 12, 0, 0.
QByteArray timeRecord(int zone, const QDateTime &local)
{
    QByteArray rec(ORVEX_TIME_CFG_SIZE, '\0');
    // The order is the record's layout: the array is copied to offset 0 in one piece, while
    // recordTime reads the same fields by their named offsets. A field moved here lands under
    // another name there. Bytes after these seven integers stay zero.
    const int32_t fields[] = {zone,
                              local.date().year(),
                              local.date().month(),
                              local.date().day(),
                              local.time().hour(),
                              local.time().minute(),
                              local.time().second()};
    std::memcpy(rec.data(), fields, sizeof(fields));
    return rec;
}

// The counterpart of timeRecord, without the zone field. The device's local time is labelled UTC
// so that the host's own zone and daylight saving cannot shift it. Its seconds since the epoch are
// therefore ahead of real UTC by the device's zone offset, which the tests add or subtract
// themselves.
QDateTime recordTime(const QByteArray &rec)
{
    return QDateTime(QDate(recordInt32(rec, ORVEX_TIME_OFF_YEAR), recordInt32(rec, ORVEX_TIME_OFF_MONTH),
                           recordInt32(rec, ORVEX_TIME_OFF_DAY)),
                     QTime(recordInt32(rec, ORVEX_TIME_OFF_HOUR), recordInt32(rec, ORVEX_TIME_OFF_MINUTE),
                           recordInt32(rec, ORVEX_TIME_OFF_SECOND)),
                     Qt::UTC);
}

// The 288-byte block command 261 takes.
QByteArray dstBlock(int enabled, std::initializer_list<int> start, std::initializer_list<int> end, int offset)
{
    // Both lists hold month, week, weekday and hour, with 0 for Sunday and week 5 for the last
    // such weekday of the month: {10, 5, 0, 3} is the last Sunday of October at 3:00. The offset
    // is in minutes.
    return dstRules(ORVEX_DST_SET_SIZE, enabled, start, end, offset);
}

} // namespace

// Qt Test runs init() before each test function and each data row, so the tests may write to the
// devices freely without undoing it. What a test writes has to be read back within the same test.
class TestOrvexSimBasicSettings : public QObject
{
    Q_OBJECT
private slots:
    // The length leaves out the literal's terminating zero. When this check fails, Qt Test does
    // not run the test function that follows.
    void init() { QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)) == 1); }

    void settingsStartAsTypeOrFleetGives();
    void clockRunsAndSystemTimeMovesIt();
    void siteClockMovesEveryDeviceClock();
    // Qt Test finds the rows for a test function by the _data suffix, so the two names have to
    // change together.
    void systemTimeShowsTheDeviceDaylightSaving_data();
    void systemTimeShowsTheDeviceDaylightSaving();
    void writtenRecordsWinOverDefaults();
    void nicCapabilityFollowsTypeAndWorkMode();
    void recorderListsTwoCards();
    void storageStateAndStrategy();
    void storageRecordsCheckTheirSize();
};

// Reads the same settings from two cameras, first .10 with its type's values and then .11 with the
// fleet's. The fleet values differ from the type's in the fields compared on both, so a device
// that ignored its "basic" key would fail the second half.
void TestOrvexSimBasicSettings::settingsStartAsTypeOrFleetGives()
{
    // A camera without a fleet key: its type's settings.
    QByteArray ntp = readSimRecord("127.0.1.10", ORVEX_GET_NTP_CFG, ORVEX_NTP_CFG_SIZE);
    QCOMPARE(recordInt32(ntp, ORVEX_NTP_OFF_ENABLE), 0);
    // The address type says which text field holds the server: a host name is read from the domain
    // field here, while the dotted address of .11 is read from the IPv4 field further down.
    QCOMPARE(recordInt64(ntp, ORVEX_NTP_OFF_ADDR_TYPE), int64_t(ORVEX_NTP_ADDR_DOMAIN));
    QCOMPARE(recordText(ntp, ORVEX_NTP_OFF_DOMAIN), QStringLiteral("pool.ntp.org"));
    QCOMPARE(recordInt64(ntp, ORVEX_NTP_OFF_PORT), int64_t(123));
    QCOMPARE(recordInt64(ntp, ORVEX_NTP_OFF_INTERVAL), int64_t(3600));
    // With NTP off, the whole mode record is zero. The second camera has NTP on and answers
    // ORVEX_NTP_MODE_NTP.
    QCOMPARE(readSimRecord("127.0.1.10", ORVEX_GET_NTP_MODE, ORVEX_NTP_MODE_SIZE),
             QByteArray(ORVEX_NTP_MODE_SIZE, '\0'));
    const QByteArray ports = readSimRecord("127.0.1.10", ORVEX_GET_DEV_PORT, ORVEX_PORT_CFG_SIZE);
    // The HTTP port comes from the device's "webPort" in the fleet and is no type setting; 443 is
    // given nowhere in the fleet.
    QCOMPARE(recordInt32(ports, ORVEX_PORT_OFF_HTTP), 8081);
    QCOMPARE(recordInt32(ports, ORVEX_PORT_OFF_HTTPS), 443);
    const QByteArray dns = readSimRecord("127.0.1.10", ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE);
    QCOMPARE(recordText(dns, ORVEX_DNS_OFF_PREFERRED), QStringLiteral("8.8.8.8"));
    QCOMPARE(recordText(dns, ORVEX_DNS_OFF_ALTERNATE), QStringLiteral("8.8.4.4"));
    // Reading takes a record of 168 bytes, while the set command takes the larger block that
    // dstBlock builds. The two sizes are not interchangeable.
    const QByteArray dst = readSimRecord("127.0.1.10", ORVEX_GET_DST_CFG, 168);
    QCOMPARE(recordInt32(dst, ORVEX_DST_OFF_ENABLE), 0);
    QCOMPARE(recordInt32(dst, ORVEX_DST_OFF_START), 3);
    QCOMPARE(recordInt32(dst, ORVEX_DST_OFF_END), 10);
    QCOMPARE(recordInt32(dst, ORVEX_DST_OFF_BIAS), 60);

    ORVEX_HANDLE cam = login("127.0.1.10");
    // The buffer starts with a non-zero pattern, so the zero expected in the enable field shows
    // that the call wrote it. In a zeroed buffer that check would pass without any answer. The -1
    // in mode below serves the same purpose.
    QByteArray snmp(ORVEX_SNMP_CFG_SIZE, '\x5A');
    QVERIFY(ORVEX_GetSNMPInfo(cam, snmp.data()));
    QCOMPARE(recordInt32(snmp, ORVEX_SNMP_OFF_ENABLE), 0);
    QCOMPARE(recordInt32(snmp, ORVEX_SNMP_OFF_VERSION), 1);
    QCOMPARE(recordText(snmp, ORVEX_SNMP_OFF_USER), QStringLiteral("admin"));
    QCOMPARE(recordText(snmp, ORVEX_SNMP_OFF_AUTH_MODE), QStringLiteral("MD5"));
    QCOMPARE(recordText(snmp, ORVEX_SNMP_OFF_ENC_MODE), QStringLiteral("DES"));
    INT32 mode = -1;
    QVERIFY(ORVEX_GetAuthModeInfo(cam, 0, &mode));
    QCOMPARE(mode, 0);
    ORVEX_Logout(cam);

    // The fleet key gives every one of them.
    ntp = readSimRecord("127.0.1.11", ORVEX_GET_NTP_CFG, ORVEX_NTP_CFG_SIZE);
    QCOMPARE(recordInt32(ntp, ORVEX_NTP_OFF_ENABLE), 1);
    QCOMPARE(recordInt64(ntp, ORVEX_NTP_OFF_ADDR_TYPE), int64_t(ORVEX_NTP_ADDR_IPV4));
    QCOMPARE(recordText(ntp, ORVEX_NTP_OFF_IPV4), QStringLiteral("192.168.1.2"));
    QCOMPARE(recordInt64(ntp, ORVEX_NTP_OFF_PORT), int64_t(1123));
    QCOMPARE(recordInt64(ntp, ORVEX_NTP_OFF_INTERVAL), int64_t(600));
    QCOMPARE(recordInt32(readSimRecord("127.0.1.11", ORVEX_GET_NTP_MODE, ORVEX_NTP_MODE_SIZE), 0), ORVEX_NTP_MODE_NTP);
    const QByteArray givenDst = readSimRecord("127.0.1.11", ORVEX_GET_DST_CFG, 168);
    QCOMPARE(recordInt32(givenDst, ORVEX_DST_OFF_ENABLE), 1);
    QCOMPARE(recordInt32(givenDst, ORVEX_DST_OFF_START), 4);
    // The fields of a rule lie four bytes apart from its month: week at +4, weekday at +8, hour at
    // +12. The fleet's start, month 4, week 1, weekday 0, hour 1, is read here as 4, 1 and 1, with
    // the weekday left out.
    QCOMPARE(recordInt32(givenDst, ORVEX_DST_OFF_START + 4), 1);
    QCOMPARE(recordInt32(givenDst, ORVEX_DST_OFF_START + 12), 1);
    QCOMPARE(recordInt32(givenDst, ORVEX_DST_OFF_BIAS), 30);
    QCOMPARE(recordText(readSimRecord("127.0.1.11", ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE), ORVEX_DNS_OFF_ALTERNATE),
             QStringLiteral("10.1.1.2"));
    QCOMPARE(recordInt32(readSimRecord("127.0.1.11", ORVEX_GET_DEV_PORT, ORVEX_PORT_CFG_SIZE), ORVEX_PORT_OFF_HTTPS),
             8443);
    const QByteArray ziv = readSimRecord("127.0.1.11", ORVEX_GET_ZIV_CFG, ORVEX_ZIV_CFG_SIZE);
    QCOMPARE(recordInt32(ziv, ORVEX_ZIV_OFF_ENABLE), 1);
    QCOMPARE(recordInt32(ziv, ORVEX_ZIV_OFF_AUTH), 1);
    QCOMPARE(recordText(ziv, ORVEX_ZIV_OFF_USER), QStringLiteral("u1"));
    QCOMPARE(recordText(ziv, ORVEX_ZIV_OFF_SERVER), QStringLiteral("10.2.2.2"));
    QCOMPARE(recordInt32(ziv, ORVEX_ZIV_OFF_PORT), 9000);
    ORVEX_HANDLE given = login("127.0.1.11");
    // The buffer still holds the first camera's answer. Version 0 and "SHA" differ from the 1 and
    // "MD5" left in it, so stale content cannot pass; the same goes for mode, which goes from 0 to
    // 1.
    QVERIFY(ORVEX_GetSNMPInfo(given, snmp.data()));
    QCOMPARE(recordInt32(snmp, ORVEX_SNMP_OFF_VERSION), 0);
    QCOMPARE(recordText(snmp, ORVEX_SNMP_OFF_COMMUNITY), QStringLiteral("vxread"));
    QCOMPARE(recordText(snmp, ORVEX_SNMP_OFF_AUTH_MODE), QStringLiteral("SHA"));
    QVERIFY(ORVEX_GetAuthModeInfo(given, 0, &mode));
    QCOMPARE(mode, 1);
    ORVEX_Logout(given);
}

// Follows one clock through three states: running at the fleet's offset, moved by a time set, and
// after a record that holds no date. The device clock is read as UTC seconds and the system time
// as local fields, so each step can check one against the other.
void TestOrvexSimBasicSettings::clockRunsAndSystemTimeMovesIt()
{
    // The clock of a device with an offset runs that far from the host's UTC.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QByteArray clock =
        readSimRecord("127.0.1.11", ORVEX_GET_DEVICE_CLOCK, ORVEX_DEVICE_CLOCK_SIZE, ORVEX_DEVICE_CHANNEL);
    QVERIFY(qAbs(recordInt64(clock, ORVEX_DEVICE_CLOCK_OFF_UTC) - (before - 3600)) <= 2);

    // The system time is that clock in the device's zone (UTC+01:00 here), with daylight saving off.
    ORVEX_HANDLE h = login("127.0.1.11");
    // The fleet switches daylight saving on for this camera, with 30 minutes. Left on, the system
    // time would be half an hour further on in part of the year, and the check below would depend
    // on the day the test runs.
    QVERIFY(ORVEX_SetDevConfig(h, 0, ORVEX_SET_DST_CFG, dstBlock(0, {4, 1, 0, 1}, {10, 5, 0, 3}, 30).constData(),
                               ORVEX_DST_SET_SIZE));
    QByteArray time(ORVEX_TIME_CFG_SIZE, '\0');
    QVERIFY(ORVEX_GetSystemTimeCfg(h, time.data()));
    QCOMPARE(recordInt32(time, ORVEX_TIME_OFF_ZONE), 15);
    const QDateTime shown = recordTime(time);
    // The first 3600 is the camera's clock offset, the second its zone, UTC+01:00. They cancel
    // out, so the local time shown is the host's UTC reading.
    QVERIFY(qAbs(shown.toSecsSinceEpoch() - (before - 3600 + 3600)) <= 2);

    // A time set moves the clock: 2021-06-01 12:00 at UTC+08:00 is 04:00 UTC, and it runs on.
    const QDateTime set(QDate(2021, 6, 1), QTime(12, 0, 0), Qt::UTC);
    QVERIFY(ORVEX_SetSystemTimeCfg(h, timeRecord(27, set).constData()));
    // The set goes in through the system time call and is checked through the clock command, which
    // shows that both read one clock and not two stored values.
    clock = readSimRecord("127.0.1.11", ORVEX_GET_DEVICE_CLOCK, ORVEX_DEVICE_CLOCK_SIZE, ORVEX_DEVICE_CHANNEL);
    const qint64 expectedUtc = set.toSecsSinceEpoch() - 8 * 3600;
    QVERIFY(qAbs(recordInt64(clock, ORVEX_DEVICE_CLOCK_OFF_UTC) - expectedUtc) <= 2);
    QVERIFY(ORVEX_GetSystemTimeCfg(h, time.data()));
    QCOMPARE(recordInt32(time, ORVEX_TIME_OFF_ZONE), 27);
    QVERIFY(qAbs(recordTime(time).toSecsSinceEpoch() - set.toSecsSinceEpoch()) <= 2);

    // A record without a date is kept as it came, and the clock goes back to the host's.
    const QByteArray odd(ORVEX_TIME_CFG_SIZE, 'T');
    QVERIFY(ORVEX_SetSystemTimeCfg(h, odd.constData()));
    QVERIFY(ORVEX_GetSystemTimeCfg(h, time.data()));
    QCOMPARE(time, odd);
    ORVEX_Logout(h);
}

// Moves the clock of the whole site and checks a device without an offset, one with an offset, and
// a time that was set before a further move.
void TestOrvexSimBasicSettings::siteClockMovesEveryDeviceClock()
{
    // Seconds by which a device's UTC clock is ahead of the host's at this moment; negative when
    // it is behind. The host is sampled right after the read, so the difference stays within the
    // two seconds allowed.
    const auto clockAhead = [](const char *ip) {
        const QByteArray clock =
            readSimRecord(ip, ORVEX_GET_DEVICE_CLOCK, ORVEX_DEVICE_CLOCK_SIZE, ORVEX_DEVICE_CHANNEL);
        return recordInt64(clock, ORVEX_DEVICE_CLOCK_OFF_UTC) - QDateTime::currentSecsSinceEpoch();
    };
    // Two minutes more pass on the site than on the host: every clock, offset or not, is that much on.
    ORVEX_Sim_SetSiteClockAhead(120);
    QVERIFY(qAbs(clockAhead("127.0.1.10") - 120) <= 2);
    // The site's lead and the device's own offset add up: 120 - 3600 leaves this clock 3480
    // seconds behind the host.
    QVERIFY(qAbs(clockAhead("127.0.1.11") - (120 - 3600)) <= 2);
    ORVEX_HANDLE h = login("127.0.1.10");
    QByteArray time(ORVEX_TIME_CFG_SIZE, '\0');
    QVERIFY(ORVEX_GetSystemTimeCfg(h, time.data()));
    // With no time set, this camera shows UTC+08:00 without daylight saving, as its type gives it:
    // the host's time plus 120 seconds plus eight hours.
    QVERIFY(qAbs(recordTime(time).toSecsSinceEpoch() - (QDateTime::currentSecsSinceEpoch() + 120 + 8 * 3600)) <= 2);
    // A time set is kept against the site's clock: it runs on with it.
    const QDateTime set(QDate(2021, 6, 1), QTime(12, 0, 0), Qt::UTC);
    QVERIFY(ORVEX_SetSystemTimeCfg(h, timeRecord(27, set).constData()));
    // The value is the total lead over the host and not a step on top of the last one. The time
    // was set at a lead of 120, so going to 180 moves it by 60 seconds, from 12:00:00 to 12:01:00.
    ORVEX_Sim_SetSiteClockAhead(180);
    QVERIFY(ORVEX_GetSystemTimeCfg(h, time.data()));
    QVERIFY(qAbs(recordTime(time).toSecsSinceEpoch() - (set.toSecsSinceEpoch() + 60)) <= 2);
    ORVEX_Logout(h);
    // A reset puts the site back on the host's time.
    ORVEX_Sim_Reset();
    // The fleet is loaded again after the reset, before a device is read.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)) == 1);
    QVERIFY(qAbs(clockAhead("127.0.1.10")) <= 2);
}

// Each row gives the daylight saving rules, the standard local time to set, and the local time the
// device then has to show. The edges of the period are tested one minute before and exactly at the
// change.
void TestOrvexSimBasicSettings::systemTimeShowsTheDeviceDaylightSaving_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QDateTime>("set");
    QTest::addColumn<QDateTime>("shown");
    // Builds the times as UTC, where each day has 24 hours. In a host zone with daylight saving, a
    // time such as 2021-03-28 2:30 might not exist and Qt could shift it.
    const auto at = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    };
    // From the last Sunday of March 2:00 to the last Sunday of October 3:00, 60 minutes.
    const QByteArray europe = dstBlock(1, {3, 5, 0, 2}, {10, 5, 0, 3}, 60);
    QTest::newRow("summer") << europe << at(2021, 6, 1, 12, 0) << at(2021, 6, 1, 13, 0);
    QTest::newRow("winter") << europe << at(2021, 1, 10, 12, 0) << at(2021, 1, 10, 12, 0);
    QTest::newRow("before the start") << europe << at(2021, 3, 28, 1, 59) << at(2021, 3, 28, 1, 59);
    // The start hour counts in standard time: at 2:00 the hour is added at once, so 2:00 to 2:59
    // is never shown on this day.
    QTest::newRow("at the start") << europe << at(2021, 3, 28, 2, 0) << at(2021, 3, 28, 3, 0);
    QTest::newRow("before the end") << europe << at(2021, 10, 31, 1, 59) << at(2021, 10, 31, 2, 59);
    // The end hour counts in daylight time: 3:00 on the rule is 2:00 standard time. So 1:59 is
    // still shown as 2:59, and one minute later the device shows plain 2:00.
    QTest::newRow("at the end") << europe << at(2021, 10, 31, 2, 0) << at(2021, 10, 31, 2, 0);
    QTest::newRow("another year's days") << europe << at(2027, 3, 28, 2, 30) << at(2027, 3, 28, 3, 30);
    // From the second Saturday of November 23:00 to the last Monday of February 01:00, 120 minutes.
    const QByteArray south = dstBlock(1, {11, 2, 6, 23}, {2, 5, 1, 1}, 120);
    // The start month lies after the end month, so the period runs over the new year. January is
    // inside it although it comes before November in the same year.
    QTest::newRow("southern summer") << south << at(2024, 1, 15, 10, 0) << at(2024, 1, 15, 12, 0);
    // The end, Monday 2024-02-26 1:00 in daylight time, is Sunday 23:00 in standard time. 22:59 is
    // the last minute inside, and its 120 minutes carry the shown time into the next day.
    QTest::newRow("southern, before its end") << south << at(2024, 2, 25, 22, 59) << at(2024, 2, 26, 0, 59);
    // In a leap year the last Monday is still the 26th, so the 29th lies after the end.
    QTest::newRow("southern leap day") << south << at(2024, 2, 29, 23, 59) << at(2024, 2, 29, 23, 59);
    QTest::newRow("southern start") << south << at(2024, 11, 9, 23, 0) << at(2024, 11, 10, 1, 0);
    QTest::newRow("switched off") << dstBlock(0, {3, 5, 0, 2}, {10, 5, 0, 3}, 60) << at(2021, 6, 1, 12, 0)
                                  << at(2021, 6, 1, 12, 0);
    // A rule that names no real month gives no shift, even though daylight saving is switched on.
    QTest::newRow("no such month") << dstBlock(1, {13, 5, 0, 2}, {10, 5, 0, 3}, 60) << at(2021, 6, 1, 12, 0)
                                   << at(2021, 6, 1, 12, 0);
    // Start and end are the same moment once the end is turned into standard time: 3:00 less 60
    // minutes is 2:00. The period is empty, so 2:30 is not shifted, nor is it taken for a period
    // of a whole year.
    QTest::newRow("starts where it ends")
        << dstBlock(1, {3, 5, 0, 2}, {3, 5, 0, 3}, 60) << at(2021, 3, 28, 2, 30) << at(2021, 3, 28, 2, 30);
}

// Writes the row's rules and time to a freshly loaded camera, then reads back both the local time
// shown and the UTC clock behind it.
void TestOrvexSimBasicSettings::systemTimeShowsTheDeviceDaylightSaving()
{
    QFETCH(QByteArray, rules);
    QFETCH(QDateTime, set);
    QFETCH(QDateTime, shown);
    // The device keeps the standard time it is given and shows it with its own daylight saving.
    ORVEX_HANDLE h = login("127.0.1.10");
    QVERIFY(ORVEX_SetDevConfig(h, 0, ORVEX_SET_DST_CFG, rules.constData(), ORVEX_DST_SET_SIZE));
    QVERIFY(ORVEX_SetSystemTimeCfg(h, timeRecord(27, set).constData()));
    QByteArray time(ORVEX_TIME_CFG_SIZE, '\0');
    QVERIFY(ORVEX_GetSystemTimeCfg(h, time.data()));
    // Signed on purpose: the clock runs on after the set, so the time read may be up to two
    // seconds later than expected but not earlier. An absolute difference would also accept a
    // clock that runs behind.
    const qint64 ahead = shown.secsTo(recordTime(time));
    QVERIFY2(ahead >= 0 && ahead <= 2, qPrintable(recordTime(time).toString(Qt::ISODate)));
    // Its clock is the standard time's moment.
    const QByteArray clock =
        readSimRecord("127.0.1.10", ORVEX_GET_DEVICE_CLOCK, ORVEX_DEVICE_CLOCK_SIZE, ORVEX_DEVICE_CHANNEL);
    // The daylight saving minutes must not reach the UTC clock. In the "summer" row 12:00 is set
    // and 13:00 shown, but the clock has to stand at 04:00 UTC, eight hours before 12:00.
    QVERIFY(qAbs(recordInt64(clock, ORVEX_DEVICE_CLOCK_OFF_UTC) - (set.toSecsSinceEpoch() - 8 * 3600)) <= 2);
    ORVEX_Logout(h);
}

// Writes one binary record and one plan over HTTP, then reads both back by address after the
// session is closed, so the values have to be kept by the device and not by the login.
void TestOrvexSimBasicSettings::writtenRecordsWinOverDefaults()
{
    ORVEX_HANDLE h = login("127.0.1.10");
    QByteArray dns(ORVEX_DNS_CFG_SIZE, '\0');
    // The alternate server stays empty in this record. The comparison of the whole record below
    // would fail if the device filled the gap with its default 8.8.4.4.
    std::strcpy(dns.data() + ORVEX_DNS_OFF_PREFERRED, "1.1.1.1");
    QVERIFY(ORVEX_SetDevConfig(h, 0, ORVEX_SET_DNS_CFG, dns.constData(), ORVEX_DNS_CFG_SIZE));
    char *reply = nullptr;
    INT32 length = 0;
    QVERIFY(ORVEX_HttpSendWithWait(h, kPlanPath, ORVEX_HTTP_SET, R"({"Enable": 0})", &reply, &length));
    // The reply buffer is handed out by the SDK and goes back through its own free call.
    ORVEX_HttpSendDataFree(reply);
    ORVEX_Logout(h);
    QCOMPARE(readSimRecord("127.0.1.10", ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE), dns);
    // The fallback -1 tells a missing "Enable" from a real 0, which a plain toInt() would not.
    QCOMPARE(readSimPlanData(QStringLiteral("127.0.1.10")).value(QStringLiteral("Enable")).toInt(-1), 0);
}

void TestOrvexSimBasicSettings::nicCapabilityFollowsTypeAndWorkMode()
{
    // Reads a count and then that many 32-bit modes, four bytes apart. A refused call gives an
    // empty list, which fails the comparisons below because each expects at least three modes.
    const auto modes = [](const char *ip) {
        ORVEX_HANDLE h = login(ip);
        QByteArray cap(ORVEX_CAPABILITY_NIC_SIZE, '\0');
        UINT32 n = 0;
        QList<int> list;
        if (ORVEX_GetDeviceCapability(h, 0, ORVEX_CAPABILITY_NIC, cap.data(), UINT32(cap.size()), &n)) {
            for (int i = 0; i < recordInt32(cap, ORVEX_NIC_CAP_OFF_COUNT); ++i)
                list.append(recordInt32(cap, ORVEX_NIC_CAP_OFF_MODES + 4 * i));
        }
        ORVEX_Logout(h);
        return list;
    };
    // The lists are compared in order, so the sequence of the modes counts as well. The extra
    // parentheses keep the commas inside the braces from being taken for macro arguments.
    QCOMPARE(modes("127.0.1.10"), (QList<int>{0, 3, 4, 1, 2}));
    // The fleet's "nicModes" replace the type's list as they stand, 99 included.
    QCOMPARE(modes("127.0.1.11"), (QList<int>{0, 5, 99}));
    // The mode the port runs in is always offered.
    QCOMPARE(modes("127.0.1.12"), (QList<int>{0, 8, 5, 3, 7}));
    QCOMPARE(modes("127.0.1.13"), (QList<int>{0, 3, 4, 20}));
}

void TestOrvexSimBasicSettings::recorderListsTwoCards()
{
    const QByteArray cards = readSimRecord("127.0.1.12", ORVEX_GET_NETWORK_CARDS, ORVEX_NET_CARDS_SIZE);
    QCOMPARE(recordInt32(cards, ORVEX_NET_CARDS_OFF_COUNT), 2);
    // The card entries follow each other without a gap, so the second starts one card size after
    // the first.
    const int second = ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_SIZE;
    QCOMPARE(recordInt32(cards, second + ORVEX_NET_CARD_OFF_ID), 2);
    // Each card repeats the list key from the head of the record; here the second card's copy is
    // compared with it.
    QCOMPARE(recordInt32(cards, second + ORVEX_NET_CARD_OFF_LIST_KEY),
             recordInt32(cards, ORVEX_NET_CARDS_OFF_LIST_KEY));
    QCOMPARE(recordText(cards, second + ORVEX_NET_CARD_OFF_IP), QStringLiteral("192.168.254.12"));
    QCOMPARE(recordText(cards, ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_OFF_IP), QStringLiteral("127.0.1.12"));
    // The count is the first field of the record. A camera has a single card.
    QCOMPARE(recordInt32(readSimRecord("127.0.1.10", ORVEX_GET_NETWORK_CARDS, ORVEX_NET_CARDS_SIZE), 0), 1);
}

void TestOrvexSimBasicSettings::storageStateAndStrategy()
{
    // A camera: a normal card, recording on schedule (plan on), main stream in every field.
    QByteArray status = readSimRecord("127.0.1.10", ORVEX_GET_STORAGE_STATUS, ORVEX_STORAGE_STATUS_SIZE);
    QCOMPARE(recordInt32(status, ORVEX_STORAGE_OFF_DISK_STATE), 3);
    const uint32_t total = uint32_t(recordInt32(status, ORVEX_STORAGE_OFF_TOTAL_MB));
    // The fleet gives no size for this camera, so the test accepts any of three card sizes and
    // takes the one found as the base for the check of the free space.
    QVERIFY(total == 30436 || total == 60906 || total == 121812);
    const uint32_t free = uint32_t(recordInt32(status, ORVEX_STORAGE_OFF_FREE_MB));
    // The free space has to lie from 15 up to, but not including, 85 percent of the card. For
    // 30436 MB that is 4565 to 25869 MB. A negative value in the record would turn into a huge
    // unsigned one and fail the upper limit.
    QVERIFY(free >= total * 15 / 100 && free < total * 85 / 100);
    QByteArray strategy = readSimRecord("127.0.1.10", ORVEX_GET_CHL_STORAGE_STRATEGY, ORVEX_STORAGE_STRATEGY_SIZE);
    QCOMPARE(recordInt32(strategy, ORVEX_STORAGE_OFF_ENABLE), 1);
    QCOMPARE(recordInt32(strategy, ORVEX_STORAGE_OFF_STREAM_SCHEDULED), 0);
    QCOMPARE(readSimPlanData(QStringLiteral("127.0.1.10")).value(QStringLiteral("Enable")).toInt(-1), 1);

    // As the fleet gives it: alarm recording of the sub stream, plan off.
    status = readSimRecord("127.0.1.11", ORVEX_GET_STORAGE_STATUS, ORVEX_STORAGE_STATUS_SIZE);
    QCOMPARE(recordInt32(status, ORVEX_STORAGE_OFF_DISK_STATE), 5);
    QCOMPARE(recordInt32(status, ORVEX_STORAGE_OFF_TOTAL_MB), 2048);
    QCOMPARE(recordInt32(status, ORVEX_STORAGE_OFF_FREE_MB), 1536);
    strategy = readSimRecord("127.0.1.11", ORVEX_GET_CHL_STORAGE_STRATEGY, ORVEX_STORAGE_STRATEGY_SIZE);
    // The strategy is enabled on both cameras; what differs is the plan. The fleet's strategy 2
    // leaves the plan off, and its stream 1 shows up in the alarm field.
    QCOMPARE(recordInt32(strategy, ORVEX_STORAGE_OFF_ENABLE), 1);
    QCOMPARE(recordInt32(strategy, ORVEX_STORAGE_OFF_STREAM_ALARM), 1);
    QCOMPARE(readSimPlanData(QStringLiteral("127.0.1.11")).value(QStringLiteral("Enable")).toInt(-1), 0);

    // A recorder's disk; an indoor station has none, and this one cannot even say so.
    status = readSimRecord("127.0.1.12", ORVEX_GET_STORAGE_STATUS, ORVEX_STORAGE_STATUS_SIZE);
    QCOMPARE(recordInt32(status, ORVEX_STORAGE_OFF_TOTAL_MB), 3815447);
    QCOMPARE(recordInt32(readSimRecord("127.0.1.12", ORVEX_GET_CHL_STORAGE_STRATEGY, ORVEX_STORAGE_STRATEGY_SIZE),
                         ORVEX_STORAGE_OFF_ENABLE),
             0);
    ORVEX_HANDLE h = login("127.0.1.13");
    QByteArray none(ORVEX_STORAGE_STATUS_SIZE, '\0');
    UINT32 n = 0;
    // Calls the SDK directly because the refusal is the expected result. The last error is read
    // before the logout, so that it still belongs to this call.
    QVERIFY(!ORVEX_GetDevConfig(h, 0, ORVEX_GET_STORAGE_STATUS, none.data(), UINT32(none.size()), &n));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    ORVEX_Logout(h);
}

// A read into a short buffer and a write of the wrong length are refused with different errors:
// too small for the first, invalid parameter for the second.
void TestOrvexSimBasicSettings::storageRecordsCheckTheirSize()
{
    ORVEX_HANDLE h = login("127.0.1.10");
    // One byte short is enough for a refusal; the record is not cut to fit.
    QByteArray small(ORVEX_STORAGE_STATUS_SIZE - 1, '\0');
    UINT32 n = 0;
    QVERIFY(!ORVEX_GetDevConfig(h, 0, ORVEX_GET_STORAGE_STATUS, small.data(), UINT32(small.size()), &n));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_BUFFER_TOO_SMALL));
    // A write that is too long is refused as well, so the extra four bytes are not silently
    // dropped.
    const QByteArray strategy(ORVEX_STORAGE_STRATEGY_SIZE + 4, '\0');
    QVERIFY(!ORVEX_SetDevConfig(h, 0, ORVEX_SET_CHL_STORAGE_STRATEGY, strategy.constData(), UINT32(strategy.size())));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    QByteArray clock(ORVEX_DEVICE_CLOCK_SIZE - 8, '\0');
    QVERIFY(
        !ORVEX_GetDevConfig(h, ORVEX_DEVICE_CHANNEL, ORVEX_GET_DEVICE_CLOCK, clock.data(), UINT32(clock.size()), &n));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_BUFFER_TOO_SMALL));
    ORVEX_Logout(h);
}

// Supplies main() with a QCoreApplication, so the test runs without a display. The moc file has to
// be included after it because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestOrvexSimBasicSettings)
#include "tst_orvexsim_basicsettings.moc"
