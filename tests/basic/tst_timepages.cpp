// The time and daylight-saving pages of the basic configuration dialog and the time rules behind them:
// the zone table and the computer's zone, the interval list, the daylight-saving switch moments and
// the correction of a time that falls in daylight saving, the NTP input checks and the NTP and time
// records, the daylight-saving page's lists and record, and what failed reads show.

#include "basic/basic_dstCfgWgt.h"
#include "basic/basic_dstTime.h"
#include "basic/basic_timeCfgWgt.h"
#include "support/basicfixture.h"
#include "support/enginefixture.h"
#include "support/recordbytes.h"
#include "widgets/custombasecombobox.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cstring>

namespace {

const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "basic": {"timeZone": 22,
     "ntp": {"enabled": true, "server": "ntp.example.org", "port": 1123, "intervalS": 1801}}},
    {"ip": "127.0.1.11", "type": 101, "basic": {"ntp": {"enabled": false, "server": "10.0.0.1", "intervalS": 29},
     "dst": {"enabled": true, "start": {"month": 3, "week": 5, "weekday": 0, "hour": 2},
             "end": {"month": 10, "week": 5, "weekday": 0, "hour": 3}, "offsetMin": 60}}},
    {"ip": "127.0.1.12", "type": 2, "faults": {"failCalls": ["ORVEX_GetSystemTimeCfg"], "failCommands": [260]}},
    {"ip": "127.0.1.13", "type": 2, "faults": {"failCommands": [512]}},
    {"ip": "127.0.1.14", "type": 1, "basic": {"timeZone": 15}}
  ]
})";

// A 168-byte daylight-saving record with the rules given as {month, week, weekday, hour}.
QByteArray dstRecord(int enabled, std::initializer_list<int> start, std::initializer_list<int> end, int offset)
{
    // The weekday is given in the record's own form, where Sunday is 0. lastSunday() below uses
    // Qt's numbering, where Sunday is 7, so the two must not be mixed.
    return dstRules(CDSTCfgWgt::kDstRecordSize, enabled, start, end, offset);
}

// The last Sunday of the month in the year.
QDate lastSunday(int year, int month)
{
    // Starts on the last day of the month and steps back at most six days. March 2029 ends on a
    // Saturday, for example, so six steps lead to the 25th.
    QDate day(year, month, QDate(year, month, 1).daysInMonth());
    while (day.dayOfWeek() != 7)
        day = day.addDays(-1);
    return day;
}

// The European rules with a 60-minute offset.
DSTTimeCfg europeanRules()
{
    // Week 5 stands for the last such weekday of the month. The end hour 3 is read on the summer
    // clock, so with the offset of 60 minutes the rules end at 02:00 standard time.
    return DSTTimeCfg::fromDstRecord(dstRecord(1, {3, 5, 0, 2}, {10, 5, 0, 3}, 60));
}

} // namespace

// Runs the time rules directly, as functions of the basictime namespace, and then through the two
// pages that use them. The page tests share one course: take a device from the rig, call
// initDevList(), wait for pageLoaded(), and only then look at controls or build a record. Messages
// and log lines are checked through the rig, and the page clock can be replaced by a hook that
// cleanup() removes again.
class TestTimePages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_rig.setUp(); }
    void cleanupTestCase() { m_rig.tearDown(); }
    void init();
    void cleanup();

    // Qt Test pairs a slot with its table by name, so a test and its _data slot must be renamed
    // together. Without the matching name the test runs once with no row, and QFETCH fails.
    void computerZonePicksItsRow_data();
    void computerZonePicksItsRow();
    void deviceIntervalPicksItsEntry_data();
    void deviceIntervalPicksItsEntry();
    void dstRulesFromTheRecord();
    void switchMomentsFallOnTheRuleDays();
    void daylightTimeInAndOut_data();
    void daylightTimeInAndOut();
    void repeatedHourAsksTheDeviceClock_data();
    void repeatedHourAsksTheDeviceClock();
    void timePageLoadsTheDevice();
    void timePageFailuresShowWhenOpened();
    void ntpAddressChecks_data();
    void ntpAddressChecks();
    void ntpSaveKeepsWhatTheUserLeft();
    void timeRecordTakesDaylightSavingOut();
    void dateLeftAloneRunsOnUntilEdited();
    void syncFollowsTheComputerClock();
    void dstPageShowsAndBuildsItsRecord_data();
    void dstPageShowsAndBuildsItsRecord();
    void dstPageReadsForTheTimeSave();
    void dstRulesLookDisabledWhileOff();

private:
    // Stores the record on a logged-in device and loads the page from it.
    bool dstPageLoaded(CDSTCfgWgt &page, const QByteArray &record);

    // Holds what the tests have in common: the devices, the message boxes shown and the log text.
    // setUp() and tearDown() frame the whole run, begin() and end() each single test or data row.
    CBasicTestRig m_rig;
};

void TestTimePages::init()
{
    // Runs before each test and again before each data row, so every row starts from the fleet as
    // written above. If this check fails, Qt Test skips the test body.
    QVERIFY(m_rig.begin(QByteArray(kFleet)));
}

void TestTimePages::cleanup()
{
    // The hook is static and would outlive the test that set it. One of the hooks captures a local
    // variable by reference, so a page in a later test must not call it. Qt Test runs cleanup()
    // after a failed check too, which a reset at the end of the test body would not survive.
    CTimeCfgWgt::setClockHook(nullptr);
    m_rig.end();
}

void TestTimePages::computerZonePicksItsRow_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("row");
    // 5 h 45 min is 5 * 3600 + 45 * 60 = 20700 seconds. The offsets are standard time, without
    // daylight saving.
    QTest::newRow("UTC+05:45") << 20700 << 23;
    QTest::newRow("UTC-03:30") << -12600 << 10;
    QTest::newRow("UTC+08:00") << 28800 << 27;
    // 8 h 45 min has no row of its own and is expected to end on row 27, the row of UTC+08:00.
    QTest::newRow("UTC+08:45, not listed") << 31500 << 27;
    QTest::newRow("UTC") << 0 << 14;
    QTest::newRow("UTC-12:00") << -43200 << 0;
    QTest::newRow("UTC+13:00") << 46800 << 33;
}

void TestTimePages::computerZonePicksItsRow()
{
    QFETCH(int, seconds);
    QFETCH(int, row);
    QCOMPARE(basictime::zoneIndexForStandardOffset(seconds), row);
    // The way back from row to offset must agree with the way in, compared in minutes: 20700 / 60
    // = 345 and -12600 / 60 = -210. Row 27 is reached from two offsets, 28800 and 31500, and gives
    // 480 minutes for both, hence the special case.
    QCOMPARE(basictime::zoneOffsetSeconds(row) / 60, row == 27 ? 480 : seconds / 60);
}

void TestTimePages::deviceIntervalPicksItsEntry_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("entry");
    // The expected 2 is the fallback that the test passes as the second argument, not an entry
    // chosen for 29 seconds.
    QTest::newRow("29 s keeps the selection") << qint64(29) << 2;
    QTest::newRow("30 s") << qint64(30) << 0;
    QTest::newRow("300 s") << qint64(300) << 0;
    // A value between two entries goes up to the next one: 301 is past the first entry's 300 and
    // gets entry 1, which stands for 600 seconds. Values beyond the last entry stay on it, as
    // 86400 does.
    QTest::newRow("301 s") << qint64(301) << 1;
    QTest::newRow("1800 s") << qint64(1800) << 3;
    QTest::newRow("1801 s") << qint64(1801) << 4;
    QTest::newRow("86400 s") << qint64(86400) << 4;
}

void TestTimePages::deviceIntervalPicksItsEntry()
{
    QFETCH(qint64, seconds);
    QFETCH(int, entry);
    QCOMPARE(basictime::intervalIndexFor(seconds, 2), entry);
    // The list has entries 0 to 4, so 5 is the first index past its end and yields 0 seconds
    // instead of reading beyond the table.
    QCOMPARE(basictime::intervalSeconds(5), 0);
}

void TestTimePages::dstRulesFromTheRecord()
{
    // Sunday is 0 in the record, 7 in the rules; the rest as the record gives it.
    const DSTTimeCfg cfg = europeanRules();
    QCOMPARE(cfg.enabled, 1);
    QCOMPARE(cfg.StartTime.weekday, 7);
    QCOMPARE(cfg.EndTime.month, 10);
    QCOMPARE(cfg.offset, 60);
    QVERIFY(cfg.isValid());
    // A bad offset makes the rules invalid only while they are switched on. With enabled at 0 the
    // same broken offset passes, so a device that does not use daylight saving is not reported as
    // faulty.
    DSTTimeCfg broken = cfg;
    broken.offset = DSTTimeCfg::kInvalidOffset;
    QVERIFY(!broken.isValid());
    broken.enabled = 0;
    QVERIFY(broken.isValid());
    // A default-constructed moment is not a valid one, so rules that were never filled in cannot
    // be taken for a real date.
    QVERIFY(!DSTTimeCfg().StartTime.isValid());
}

void TestTimePages::switchMomentsFallOnTheRuleDays()
{
    // Only the year and the UTC offset of this moment matter to the expected results. The fixed
    // offset of 3600 seconds keeps the test independent of the zone of the computer it runs on.
    const QDateTime now(QDate(2023, 7, 1), QTime(12, 0), Qt::OffsetFromUTC, 3600);
    const DSTTimeCfg cfg = europeanRules();
    // Start: 02:00 on the last Sunday of March; end: 03:00 summer time less the offset, 02:00 standard.
    QCOMPARE(basictime::dstTimeStamp(now, cfg.StartTime, 60, false),
             QDateTime(QDate(2023, 3, 26), QTime(2, 0), Qt::OffsetFromUTC, 3600).toSecsSinceEpoch());
    QCOMPARE(basictime::dstTimeStamp(now, cfg.EndTime, 60, true),
             QDateTime(QDate(2023, 10, 29), QTime(2, 0), Qt::OffsetFromUTC, 3600).toSecsSinceEpoch());
    // A fourth Monday always exists; a fifth Tuesday of February 2023 falls back to the last one.
    QCOMPARE(basictime::dstTimeStamp(now, DayLightTime{2, 5, 2, 0}, 60, false),
             QDateTime(QDate(2023, 2, 28), QTime(0, 0), Qt::OffsetFromUTC, 3600).toSecsSinceEpoch());
    // An end at midnight moves back into the day before.
    QCOMPARE(basictime::dstTimeStamp(now, DayLightTime{11, 1, 7, 0}, 60, true),
             QDateTime(QDate(2023, 11, 4), QTime(23, 0), Qt::OffsetFromUTC, 3600).toSecsSinceEpoch());
    // A month that gives no date gives no moment.
    QCOMPARE(basictime::dstTimeStamp(now, DayLightTime{13, 1, 1, 0}, 60, false), qint64(0));
    QVERIFY(m_rig.newLogText().contains(QLatin1String("getDSTTimeStamp Failed, Invalid oDstTime.")));
}

void TestTimePages::daylightTimeInAndOut_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<bool>("southern");
    QTest::addColumn<bool>("inDst");
    // All times are on the standard clock, one hour ahead of UTC, also in summer. "Just before the
    // end" at 01:59 is therefore what a summer clock shows as 02:59.
    const auto at = [](int month, int day, int hour, int minute = 0) {
        return QDateTime(QDate(2023, month, day), QTime(hour, minute), Qt::OffsetFromUTC, 3600);
    };
    QTest::newRow("winter") << at(1, 15, 12) << false << false;
    QTest::newRow("just before the start") << at(3, 26, 1, 59) << false << false;
    // The start belongs to daylight saving: 01:59 is still outside, 02:00 is inside.
    QTest::newRow("the start") << at(3, 26, 2) << false << true;
    QTest::newRow("summer") << at(7, 1, 12) << false << true;
    QTest::newRow("just before the end") << at(10, 29, 1, 59) << false << true;
    // The end is 02:00 standard time and the repeated hour lasts the 60 minutes after it. 03:30
    // lies beyond that hour, so the answer is plain without the device clock.
    QTest::newRow("after the repeated hour") << at(10, 29, 3, 30) << false << false;
    // With the rules swapped, the start in October comes after the end in March of the same year.
    // Daylight saving is then the time outside the span from end to start, which puts January in
    // and July out.
    QTest::newRow("southern summer") << at(1, 15, 12) << true << true;
    QTest::newRow("southern winter") << at(7, 1, 12) << true << false;
}

void TestTimePages::daylightTimeInAndOut()
{
    QFETCH(QDateTime, when);
    QFETCH(bool, southern);
    QFETCH(bool, inDst);
    DSTTimeCfg cfg = europeanRules();
    if (southern)
        std::swap(cfg.StartTime, cfg.EndTime);
    bool asked = false;
    // The callback stands for reading the device clock. It only notes that it was called, because
    // outside the repeated hour the answer must come from the rules alone, without a request to
    // the device.
    QCOMPARE(basictime::isDaylightTime(when.toSecsSinceEpoch(), 3600, cfg,
                                       [&asked](qint64 *) {
                                           asked = true;
                                           return false;
                                       }),
             inDst);
    QVERIFY(!asked);
}

void TestTimePages::repeatedHourAsksTheDeviceClock_data()
{
    QTest::addColumn<int>("clock"); // 0 before the end, 1 after it, 2 unreadable
    QTest::addColumn<bool>("inDst");
    QTest::newRow("device still in summer time") << 0 << true;
    QTest::newRow("device past the end") << 1 << false;
    QTest::newRow("device clock unreadable") << 2 << false;
}

void TestTimePages::repeatedHourAsksTheDeviceClock()
{
    QFETCH(int, clock);
    QFETCH(bool, inDst);
    const DSTTimeCfg cfg = europeanRules();
    const qint64 end = QDateTime(QDate(2023, 10, 29), QTime(2, 0), Qt::OffsetFromUTC, 3600).toSecsSinceEpoch();
    // Half an hour after the end lies in the middle of the repeated hour, where the same wall
    // clock time occurs twice. The time alone cannot decide here, so the device clock must.
    const qint64 t = end + 30 * 60;
    // A device clock one minute before the end means daylight saving still runs, one minute after
    // it means it is over. In the third case the value is written but the callback returns false,
    // and the result is false.
    QCOMPARE(basictime::isDaylightTime(t, 3600, cfg,
                                       [&](qint64 *utc) {
                                           *utc = clock == 0 ? end - 60 : end + 60;
                                           return clock != 2;
                                       }),
             inDst);
    // Rules that are switched on but broken, or that start where they end, correct nothing.
    DSTTimeCfg broken = cfg;
    // Week 6 is outside the valid range. The time tested is an hour before the end, which sound
    // rules would place in daylight saving, so false can only come from the rules being rejected.
    // No callback is given, as none may be needed.
    broken.EndTime.week = 6;
    QVERIFY(!basictime::isDaylightTime(end - 3600, 3600, broken, nullptr));
    DSTTimeCfg equal = cfg;
    equal.EndTime = equal.StartTime;
    // The start is 02:00 standard time and the end 03:00 summer time, less 60 minutes also 02:00.
    // The hours differ, but the moments are equal, so a comparison of the fields would miss this
    // case.
    equal.EndTime.hour = 3;
    QVERIFY(!basictime::isDaylightTime(end - 3600, 3600, equal, nullptr));
    const QString log = m_rig.newLogText();
    QVERIFY(log.contains(QLatin1String("IsDayLightTime Failed, Invalid CDevTimeCfg!")));
    QVERIFY(log.contains(QLatin1String("Invalid DSTTimeCfg:DayLightTime StartTime =  DayLightTime EndTime!")));
}

void TestTimePages::timePageLoadsTheDevice()
{
    // These checks come before initDevList() and show the page as built: lists filled, NTP off and
    // its group hidden.
    CTimeCfgWgt page;
    QCOMPARE(page.zoneCombo()->count(), 34);
    QCOMPARE(page.intervalCombo()->count(), 5);
    QVERIFY(page.offButton()->isChecked());
    // The page is never shown in the test, so isVisible() would be false for every control.
    // isHidden() tells whether the control itself was hidden.
    QVERIFY(page.ntpGroup()->isHidden());

    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    QVERIFY(page.isNtpCfgLoaded());
    // The device's own zone and clock: UTC+05:30, now.
    QCOMPARE(page.zoneCombo()->currentData().toInt(), 22);
    QCOMPARE(page.zoneCombo()->currentText(), QStringLiteral("(UTC+05:30)Mumbai, New Delhi, Colombo"));
    // Row 22 is UTC+05:30, that is 19800 seconds. The date edit holds the device's wall clock
    // labelled as UTC, so the expected value is built the same way; the three seconds allow for
    // the time that loading takes.
    const QDateTime expected = QDateTime::currentDateTimeUtc().addSecs(19800);
    QVERIFY(qAbs(page.dateEdit()->dateTime().secsTo(QDateTime(expected.date(), expected.time(), Qt::UTC))) <= 3);
    // A camera's NTP state comes from its NTP mode; the server stands in its name field.
    QVERIFY(page.onButton()->isChecked());
    QVERIFY(!page.ntpGroup()->isHidden());
    // Synchronising with the computer is not offered while NTP is on, as both would set the clock.
    QVERIFY(!page.syncButton()->isEnabled());
    QCOMPARE(page.addressEdit()->text(), QStringLiteral("ntp.example.org"));
    QCOMPARE(page.portEdit()->text(), QStringLiteral("1123"));
    // The device holds 1801 seconds, which the list can only show as its last entry.
    QCOMPARE(page.intervalCombo()->currentText(), QStringLiteral("1h"));
    QVERIFY(page.checkCfgLoaded());
    QVERIFY(m_rig.boxes().boxes.isEmpty());

    // A recorder's NTP state comes from its NTP record; an interval below 30 s keeps the selection.
    CTimeCfgWgt recorder;
    QList<CUIDeviceBean> other = m_rig.devices(QStringLiteral("127.0.1.11"), 101);
    recorder.initDevList(other);
    QVERIFY(pageLoaded(recorder));
    QVERIFY(recorder.isNtpCfgLoaded());
    QVERIFY(recorder.offButton()->isChecked());
    QVERIFY(recorder.ntpGroup()->isHidden());
    QCOMPARE(recorder.addressEdit()->text(), QStringLiteral("10.0.0.1"));
    // The device's 29 seconds select nothing, so the list stays on entry 0, where it stood when
    // the page was built.
    QCOMPARE(recorder.intervalCombo()->currentIndex(), 0);
    // The fleet gives this device no zone, and the expected 27 is the row it then reports.
    QCOMPARE(recorder.zoneCombo()->currentData().toInt(), 27);

    // Changing the zone shows that zone's present time.
    CTimeCfgWgt::setClockHook([] { return QDateTime(QDate(2023, 5, 1), QTime(10, 0), Qt::UTC); });
    // The hook fixes the present at 10:00 UTC. Row 14 has no offset and shows 10:00; row 23 adds 5
    // h 45 min and shows 15:45. Without the hook the exact comparison would depend on the moment
    // of the run.
    recorder.zoneCombo()->setCurrentIndex(14);
    QCOMPARE(recorder.dateEdit()->dateTime(), QDateTime(QDate(2023, 5, 1), QTime(10, 0), Qt::UTC));
    recorder.zoneCombo()->setCurrentIndex(23);
    QCOMPARE(recorder.dateEdit()->dateTime(), QDateTime(QDate(2023, 5, 1), QTime(15, 45), Qt::UTC));
}

void TestTimePages::timePageFailuresShowWhenOpened()
{
    CTimeCfgWgt failing;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.12"), 2);
    failing.initDevList(list);
    // Loading counts as finished even though the reads failed. The failures are kept and logged,
    // and the user is told only when checkCfgLoaded() is called.
    QVERIFY(pageLoaded(failing));
    QVERIFY(!failing.isTimeRead());
    QVERIFY(!failing.isNtpCfgLoaded());
    QVERIFY(m_rig.newLogText().contains(QLatin1String("127.0.1.12 getDevTimeConfigParam failed,ErrorCode:7")));
    QVERIFY(!failing.checkCfgLoaded());
    // There is exactly one message although NTP was not read either: a failed time read stands for
    // the whole page, and its controls are locked together.
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get time configurations.")});
    QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("error"));
    for (QWidget *w : std::initializer_list<QWidget *>{failing.zoneCombo(), failing.dateEdit(), failing.syncButton(),
                                                       failing.onButton(), failing.offButton()})
        QVERIFY(!w->isEnabled());

    // The time read, the NTP mode not: the page opens with NTP off and locked, and a save skips NTP.
    m_rig.boxes().clear();
    CTimeCfgWgt noNtp;
    QList<CUIDeviceBean> other = m_rig.devices(QStringLiteral("127.0.1.13"), 2);
    noNtp.initDevList(other);
    QVERIFY(pageLoaded(noNtp));
    QVERIFY(noNtp.isTimeRead());
    QVERIFY(m_rig.newLogText().contains(QLatin1String("127.0.1.13 getDevNTPConfigParam failed,ErrorCode:7")));
    QVERIFY(!noNtp.isNtpCfgLoaded());
    QVERIFY(noNtp.checkCfgLoaded());
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get NTP configurations.")});
    QVERIFY(!noNtp.onButton()->isEnabled());
    QVERIFY(noNtp.offButton()->isChecked());
    // Synchronising needs only the time, which was read, so it stays usable while the NTP switch
    // is locked.
    QVERIFY(noNtp.syncButton()->isEnabled());
    // The batch form of the same check says nothing.
    m_rig.boxes().clear();
    // Locks the same controls as checkCfgLoaded() but without a message.
    noNtp.refreshTimeState();
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QVERIFY(!noNtp.offButton()->isEnabled());
}

void TestTimePages::ntpAddressChecks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("refusal");
    // The column serves twice: its sign tells whether getNtpCfg() must succeed, and its value is
    // the address type expected in the record.
    QTest::addColumn<int>("type"); // the address type sent, -1 when refused
    const QString firstField =
        QStringLiteral("The first field of the IP address must be within the range of 1-223 and cannot be 127.");
    const QString validIp = QStringLiteral("The server address must be a valid IP.");
    const QString domain = QStringLiteral("The server address must be a valid domain name.");
    QTest::newRow("address") << "192.168.1.2"
                             << "123" << QString() << ORVEX_NTP_ADDR_IPV4;
    QTest::newRow("domain") << "time.example.com"
                            << "123" << QString() << ORVEX_NTP_ADDR_DOMAIN;
    QTest::newRow("loopback") << "127.0.0.1"
                              << "123" << firstField << -1;
    QTest::newRow("first field zero") << "0.1.2.3"
                                      << "123" << firstField << -1;
    QTest::newRow("multicast") << "224.0.0.1"
                               << "123" << firstField << -1;
    // Four numeric parts are judged as an IP address, so a part above 255 brings the message about
    // a valid IP. With three parts, as in the next row, the text is judged as a domain name and
    // brings the other message.
    QTest::newRow("part above 255") << "192.168.1.256"
                                    << "123" << validIp << -1;
    QTest::newRow("three parts") << "192.168.1"
                                 << "123" << domain << -1;
    QTest::newRow("capital letter") << "Time.example.com"
                                    << "123" << domain << -1;
    QTest::newRow("empty") << ""
                           << "123" << domain << -1;
    // The name field holds 63 bytes and its NUL; a longer name would run into the port.
    QTest::newRow("63 bytes") << QString(59, QLatin1Char('a')) + QStringLiteral(".org") << "123" << QString()
                              << ORVEX_NTP_ADDR_DOMAIN;
    // 60 letters and ".org" make 64 bytes, which fill the field and leave no room for the NUL.
    QTest::newRow("64 bytes") << QString(60, QLatin1Char('a')) + QStringLiteral(".org") << "123" << domain << -1;
    QTest::newRow("empty port goes as 1") << "192.168.1.2"
                                          << "" << QString() << ORVEX_NTP_ADDR_IPV4;
}

void TestTimePages::ntpAddressChecks()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, refusal);
    QFETCH(int, type);
    CTimeCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    page.addressEdit()->setText(address);
    page.portEdit()->setText(port);
    // Entry 1 is 600 seconds. The device's own value is 1801, so the record shows whether the
    // choice made here was used.
    page.intervalCombo()->setCurrentIndex(1);
    QByteArray buffer(ORVEX_NTP_CFG_SIZE, '\0');
    QCOMPARE(page.getNtpCfg(buffer), type >= 0);
    if (type < 0) {
        QCOMPARE(m_rig.boxes().texts(), QStringList{refusal});
        QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("warning"));
        // A refused address must leave the caller's buffer untouched, so that no half-filled
        // record can be sent.
        QCOMPARE(buffer, QByteArray(ORVEX_NTP_CFG_SIZE, '\0'));
        return;
    }
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QCOMPARE(recordInt64(buffer, ORVEX_NTP_OFF_GIVEN), int64_t(1));
    QCOMPARE(recordInt32(buffer, ORVEX_NTP_OFF_ENABLE), 1);
    QCOMPARE(recordInt64(buffer, ORVEX_NTP_OFF_ADDR_TYPE), int64_t(type));
    // The address goes into one of two fields depending on its type, so the type has to be known
    // before the text is looked up.
    QCOMPARE(recordText(buffer, type == ORVEX_NTP_ADDR_IPV4 ? ORVEX_NTP_OFF_IPV4 : ORVEX_NTP_OFF_DOMAIN), address);
    QCOMPARE(recordInt64(buffer, ORVEX_NTP_OFF_PORT), port.isEmpty() ? int64_t(1) : port.toLongLong());
    QCOMPARE(recordInt64(buffer, ORVEX_NTP_OFF_INTERVAL), int64_t(600));
    // The replacement for an empty port is also put into the edit, so the user sees the value that
    // is saved.
    if (port.isEmpty())
        QCOMPARE(page.portEdit()->text(), QStringLiteral("1"));
}

void TestTimePages::ntpSaveKeepsWhatTheUserLeft()
{
    CTimeCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    // Saved as read: the interval of 1,801 s, which the list shows as "1h", stays.
    QByteArray buffer(ORVEX_NTP_CFG_SIZE, '\0');
    QVERIFY(page.getNtpCfg(buffer));
    QByteArray read = readSimRecord(QStringLiteral("127.0.1.10"), ORVEX_GET_NTP_CFG, ORVEX_NTP_CFG_SIZE);
    // The page marks the record as given by writing 1 into its first byte. With that byte set in
    // the record read from the device, the comparison of all the bytes shows that nothing else
    // changed.
    read[0] = 1;
    QCOMPARE(buffer, read);
    // Switched off: the server, port and interval stay for the day NTP is switched on again, whatever
    // the hidden address edit holds.
    page.offButton()->setChecked(true);
    QVERIFY(page.ntpGroup()->isHidden());
    QVERIFY(page.syncButton()->isEnabled());
    // This text would be refused with NTP on. With NTP off the address is not checked, and the
    // record keeps the server that was read.
    page.addressEdit()->setText(QStringLiteral("not an address at all"));
    QVERIFY(page.getNtpCfg(buffer));
    QCOMPARE(recordInt64(buffer, ORVEX_NTP_OFF_GIVEN), int64_t(1));
    QCOMPARE(recordInt32(buffer, ORVEX_NTP_OFF_ENABLE), 0);
    QCOMPARE(recordInt64(buffer, ORVEX_NTP_OFF_ADDR_TYPE), int64_t(ORVEX_NTP_ADDR_DOMAIN));
    QCOMPARE(recordText(buffer, ORVEX_NTP_OFF_DOMAIN), QStringLiteral("ntp.example.org"));
    QCOMPARE(recordInt64(buffer, ORVEX_NTP_OFF_PORT), int64_t(1123));
    QCOMPARE(recordInt64(buffer, ORVEX_NTP_OFF_INTERVAL), int64_t(1801));
    // An interval the user chose is the list's.
    page.onButton()->setChecked(true);
    // Back on, the address is checked again, so the unusable text has to be replaced before the
    // save can succeed.
    page.addressEdit()->setText(QStringLiteral("ntp.example.org"));
    page.intervalCombo()->setCurrentIndex(1);
    QVERIFY(page.getNtpCfg(buffer));
    QCOMPARE(recordInt64(buffer, ORVEX_NTP_OFF_INTERVAL), int64_t(600));
}

void TestTimePages::timeRecordTakesDaylightSavingOut()
{
    CTimeCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.14"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    QCOMPARE(page.zoneCombo()->currentData().toInt(), 15);
    const int year = QDate::currentDate().year();
    const QDate spring = lastSunday(year, 3);
    // The present moment plays no part: the switch days are those of the year being set.
    CTimeCfgWgt::setClockHook([year] { return QDateTime(QDate(year, 6, 1), QTime(0, 0), Qt::UTC); });

    // Puts a time into the date edit and rebuilds the time that the record carries from its single
    // fields. Both sides are labelled UTC, so their difference is exactly the correction and no
    // zone conversion comes in.
    const auto sent = [&page](const QDateTime &shown) {
        page.dateEdit()->setDateTime(shown);
        QByteArray time;
        page.getTimeCfg(time);
        return QDateTime(QDate(recordInt32(time, ORVEX_TIME_OFF_YEAR), recordInt32(time, ORVEX_TIME_OFF_MONTH),
                               recordInt32(time, ORVEX_TIME_OFF_DAY)),
                         QTime(recordInt32(time, ORVEX_TIME_OFF_HOUR), recordInt32(time, ORVEX_TIME_OFF_MINUTE),
                               recordInt32(time, ORVEX_TIME_OFF_SECOND)),
                         Qt::UTC);
    };
    // Rules switched off (the initial ones): the time goes as shown.
    const QDateTime springStart(spring, QTime(2, 0), Qt::UTC);
    QCOMPARE(sent(springStart), springStart);
    page.setDstCfg(dstRecord(1, {3, 5, 0, 2}, {10, 5, 0, 3}, 60));
    QCOMPARE(page.dstCfg().StartTime.weekday, 7);
    // From 02:00 on the last Sunday of March the time goes 60 minutes earlier; before it, as shown.
    QCOMPARE(sent(springStart), springStart.addSecs(-3600));
    QCOMPARE(sent(springStart.addSecs(-60)), springStart.addSecs(-60));
    QCOMPARE(sent(QDateTime(QDate(year, 1, 10), QTime(9, 0), Qt::UTC)),
             QDateTime(QDate(year, 1, 10), QTime(9, 0), Qt::UTC));
    // Another year switches on its own days: 2024 starts on 31 March, 2029 on 25 March.
    const QDateTime summer2024(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC);
    // 02:30 on the start day of 2024 goes as 01:30, and noon on the day before stays as it is.
    // Using the current year's start for other years would move one of these dates to the wrong
    // side.
    QCOMPARE(sent(summer2024), summer2024.addSecs(-3600));
    QCOMPARE(sent(QDateTime(QDate(2024, 3, 30), QTime(12, 0), Qt::UTC)),
             QDateTime(QDate(2024, 3, 30), QTime(12, 0), Qt::UTC));
    const QDateTime summer2029(QDate(2029, 3, 25), QTime(3, 0), Qt::UTC);
    QCOMPARE(sent(summer2029), summer2029.addSecs(-3600));
    // The zone index travels with the time.
    QByteArray time;
    page.getTimeCfg(time);
    QCOMPARE(time.size(), ORVEX_TIME_CFG_SIZE);
    QCOMPARE(recordInt32(time, ORVEX_TIME_OFF_ZONE), 15);
    // Rules that start where they end (the end read on the summer clock) correct nothing.
    page.setDstCfg(dstRecord(1, {3, 5, 0, 2}, {3, 5, 0, 3}, 60));
    QCOMPARE(sent(springStart.addSecs(3600)), springStart.addSecs(3600));
}

void TestTimePages::dateLeftAloneRunsOnUntilEdited()
{
    qint64 ahead = 0;
    // The hook captures the variable by reference, so raising it later moves the page's clock
    // forward without the test having to wait. It is installed before the page is built, so the
    // page uses it from the beginning.
    CTimeCfgWgt::setClockHook([&ahead] { return QDateTime::currentDateTimeUtc().addSecs(ahead); });
    CTimeCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.14"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    // Unlike the helper of the test before, this one must not touch the date edit: setting a date
    // there ends the running clock.
    const auto recordTime = [&page] {
        QByteArray time;
        page.getTimeCfg(time);
        return QDateTime(QDate(recordInt32(time, ORVEX_TIME_OFF_YEAR), recordInt32(time, ORVEX_TIME_OFF_MONTH),
                               recordInt32(time, ORVEX_TIME_OFF_DAY)),
                         QTime(recordInt32(time, ORVEX_TIME_OFF_HOUR), recordInt32(time, ORVEX_TIME_OFF_MINUTE),
                               recordInt32(time, ORVEX_TIME_OFF_SECOND)),
                         Qt::UTC);
    };
    // The device's clock in UTC+01:00, the page clock moved on as far as the test says.
    const auto deviceNow = [&ahead] {
        const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(ahead + 3600);
        return QDateTime(now.date(), now.time(), Qt::UTC);
    };
    QVERIFY(page.isDateRunning());
    ahead = 120;
    // The record is compared right after the jump of 120 seconds, before the display has had a
    // chance to catch up. It must therefore be worked out from the clock and not from the text
    // shown.
    QVERIFY(qAbs(recordTime().secsTo(deviceNow())) <= 2);
    // The date shown runs on as well.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(page.dateEdit()->dateTime().secsTo(deviceNow())) <= 2, 20000);

    // Once the user has set a date, it stays as set.
    const QDateTime typed(QDate(2024, 11, 5), QTime(7, 30), Qt::UTC);
    // A date set from code counts as an edit just like a typed one. From here on neither the
    // display nor the record may follow the clock, which the jump to 600 seconds tests.
    page.dateEdit()->setDateTime(typed);
    QVERIFY(!page.isDateRunning());
    ahead = 600;
    QCOMPARE(recordTime(), typed);
    QCOMPARE(page.dateEdit()->dateTime(), typed);
}

void TestTimePages::syncFollowsTheComputerClock()
{
    CTimeCfgWgt page;
    // This device has NTP off, which the test needs: with NTP on the synchronise button is
    // disabled and a click would do nothing.
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.11"), 101);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    page.syncButton()->click();
    QVERIFY(page.isSyncing());
    // Synchronising takes over the computer's zone as well as its time. The date and the NTP
    // switch are locked meanwhile, and cancelling must release both.
    QCOMPARE(page.zoneCombo()->currentData().toInt(), page.getSysTimeZone());
    QVERIFY(!page.dateEdit()->isEnabled());
    QVERIFY(page.syncButton()->isHidden());
    QVERIFY(!page.cancelSyncButton()->isHidden());
    QVERIFY(!page.onButton()->isEnabled());
    const QDateTime local = QDateTime::currentDateTime();
    // The computer's local date and time are relabelled as UTC, the form the date edit uses.
    // Comparing with the local value directly would add the computer's own offset to the
    // difference.
    QVERIFY(qAbs(page.dateEdit()->dateTime().secsTo(QDateTime(local.date(), local.time(), Qt::UTC))) <= 2);
    page.cancelSyncButton()->click();
    QVERIFY(!page.isSyncing());
    QVERIFY(page.dateEdit()->isEnabled());
    QVERIFY(page.onButton()->isEnabled());
    QVERIFY(!page.syncButton()->isHidden());
}

void TestTimePages::dstPageShowsAndBuildsItsRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    // The texts follow the order of the page's lists: month, week, weekday and hour of the start,
    // the same four for the end, then the offset.
    QTest::addColumn<QStringList>("shown"); // texts of the nine lists, empty for no selection
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("built");
    const QByteArray rules = dstRecord(2, {3, 5, 0, 2}, {10, 4, 6, 23}, 90);
    QTest::newRow("on 2 shows On, saved as 1")
        << rules << QStringList{"Mar", "Last", "Sun", "02", "Oct", "Fourth", "Sat", "23", "90 min"} << true
        << dstRecord(1, {3, 5, 0, 2}, {10, 4, 6, 23}, 90);
    // The offset 45 is not kept: the list shows 30 min, and the save writes what the list shows.
    // Loading and saving without an edit can thus change the record.
    QTest::newRow("offset 45 shows 30 min")
        << dstRecord(0, {4, 1, 1, 0}, {9, 2, 3, 1}, 45)
        << QStringList{"Apr", "First", "Mon", "00", "Sep", "Second", "Wed", "01", "30 min"} << false
        << dstRecord(0, {4, 1, 1, 0}, {9, 2, 3, 1}, 30);
    // A value of 0 leaves its list without a selection, and a list without a selection goes back
    // into the record as 0.
    QTest::newRow("month and offset 0 select nothing")
        << dstRecord(1, {0, 1, 1, 0}, {9, 2, 3, 1}, 0)
        << QStringList{"", "First", "Mon", "00", "Sep", "Second", "Wed", "01", ""} << true
        << dstRecord(1, {0, 1, 1, 0}, {9, 2, 3, 1}, 0);
    // 0x103 has the lowest byte 3 and shows as March; 0x10000 + 60 likewise gives 60 minutes. The
    // record is built from the lists, so the higher bytes are gone after a save.
    QTest::newRow("only the lowest byte counts")
        << dstRecord(1, {0x103, 5, 0, 2}, {10, 5, 0, 3}, 0x10000 + 60)
        << QStringList{"Mar", "Last", "Sun", "02", "Oct", "Last", "Sun", "03", "60 min"} << true
        << dstRecord(1, {3, 5, 0, 2}, {10, 5, 0, 3}, 60);
}

bool TestTimePages::dstPageLoaded(CDSTCfgWgt &page, const QByteArray &record)
{
    CUIDeviceBean device = loggedInDevice(QStringLiteral("127.0.1.10"), 1);
    m_rig.open.append(device);
    // The device takes its record back in the 288-byte block of the write command.
    const QByteArray block = record + QByteArray(ORVEX_TIME_CFG_SIZE - record.size(), '\0');
    // The write has to come before initDevList(), because the page shows what it reads from the
    // device and not what the test holds.
    if (!ORVEX_SetDevConfig(device.m_lpUserID, 0, ORVEX_SET_DST_CFG, block.constData(), UINT32(block.size())))
        return false;
    QList<CUIDeviceBean> list{device};
    page.initDevList(list);
    return pageLoaded(page);
}

void TestTimePages::dstPageShowsAndBuildsItsRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, shown);
    QFETCH(bool, on);
    QFETCH(QByteArray, built);
    CDSTCfgWgt page;
    QVERIFY(dstPageLoaded(page, record));
    QVERIFY(page.isCfgRead());
    QStringList texts;
    for (CustomBaseComboBox *combo : page.lists())
        texts.append(combo->currentText());
    QCOMPARE(texts, shown);
    QCOMPARE(page.onButton()->isChecked(), on);
    QVERIFY(page.checkCfgLoaded());
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QByteArray got;
    // Nothing was edited in between, so the record built shows exactly what the way through the
    // lists keeps and what it changes.
    page.getDstCfg(got);
    QCOMPARE(got, built);
}

void TestTimePages::dstRulesLookDisabledWhileOff()
{
    const QByteArray record = dstRecord(0, {3, 5, 0, 2}, {10, 5, 0, 3}, 60);
    CDSTCfgWgt page;
    QVERIFY(dstPageLoaded(page, record));
    QVERIFY(page.checkCfgLoaded());
    // Collects the state of the nine lists and the five labels beside them. A single entry in the
    // result means that all of them agree.
    const auto rulesEnabled = [&page]() {
        QList<QWidget *> lists;
        for (CustomBaseComboBox *combo : page.lists())
            lists << combo;
        return enabledStates(page, lists,
                             {QStringLiteral("oStartTmLbl"), QStringLiteral("oStartHourLbl"),
                              QStringLiteral("oEndTmLbl"), QStringLiteral("oEndHourLbl"), QStringLiteral("oBiasLbl")});
    };
    // Off: the start, end and bias rows do nothing and look so; the switch itself stays usable.
    QVERIFY(page.offButton()->isChecked());
    QCOMPARE(rulesEnabled(), QStringList{QStringLiteral("off")});
    QVERIFY(page.onButton()->isEnabled());
    page.onButton()->click();
    QCOMPARE(rulesEnabled(), QStringList{QStringLiteral("on")});
    page.offButton()->click();
    QCOMPARE(rulesEnabled(), QStringList{QStringLiteral("off")});
    // What the lists hold still goes into the record.
    QByteArray got;
    page.getDstCfg(got);
    // Disabled lists still take part in the save. Otherwise a save with daylight saving off would
    // wipe the rules, and they would be missing when it is switched on again.
    QCOMPARE(got, record);
}

void TestTimePages::dstPageReadsForTheTimeSave()
{
    // A failed read leaves the controls as they were built, tells it on opening and hands the time
    // page a record with daylight saving off.
    CDSTCfgWgt failing;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.12"), 2);
    failing.initDevList(list);
    QVERIFY(pageLoaded(failing));
    QVERIFY(!failing.isCfgRead());
    QVERIFY(m_rig.newLogText().contains(QLatin1String("127.0.1.12 ORVEX_GetDevConfig failed,ErrorCode:7")));
    // Neither button is checked after a failed read, so the page does not claim a state that it
    // never got from the device.
    QVERIFY(!failing.onButton()->isChecked());
    QVERIFY(!failing.offButton()->isChecked());
    QCOMPARE(failing.lists().first()->currentIndex(), 0);
    QVERIFY(!failing.checkCfgLoaded());
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get DST configurations.")});
    QVERIFY(!failing.lists().last()->isEnabled());
    const CUIDeviceBean &bad = list.first();
    basicjobs::CTimeSaveRead read =
        basicjobs::readForTimeSave(bad.m_lpUserID, int(bad.m_lChannelId), bad.m_strIP, 0, 0);
    // A failed read must not stop the time save. The value is then 168 zero bytes, whose enable
    // field is 0, so the time goes out uncorrected.
    QVERIFY(!read.dst.ok);
    QCOMPARE(read.dst.value.toRecord(), QByteArray(CDSTCfgWgt::kDstRecordSize, '\0'));

    // The device's stored rules, not unsaved edits of the page.
    CDSTCfgWgt page;
    QList<CUIDeviceBean> other = m_rig.devices(QStringLiteral("127.0.1.11"), 101);
    page.initDevList(other);
    QVERIFY(pageLoaded(page));
    QVERIFY(page.isCfgRead());
    // This edit stays on the page and is never saved. The read below goes to the device by its
    // login and must still find the rules switched on, since the device applies what it has
    // stored.
    page.offButton()->setChecked(true);
    const CUIDeviceBean &good = other.first();
    read = basicjobs::readForTimeSave(good.m_lpUserID, int(good.m_lChannelId), good.m_strIP, 0, 0);
    QVERIFY(read.dst.ok);
    const QByteArray buffer = read.dst.value.toRecord();
    QCOMPARE(recordInt32(buffer, ORVEX_DST_OFF_ENABLE), 1);
    QCOMPARE(recordInt32(buffer, ORVEX_DST_OFF_BIAS), 60);
}

// Starts an application object with widget support, which the pages need, and runs the slots. The
// moc file has to be included after it because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(TestTimePages)
#include "tst_timepages.moc"
