/*
 * Holds the fixed tables of zones and update intervals, and works out which moment a device with
 * daylight-saving rules must be given for a time shown on screen. Rules come in from a device
 * record through DSTTimeCfg, and dstTimeStamp turns each one into a moment of a given year.
 * isDaylightTime compares a time with the two moments, standardTimeFor takes the offset off when
 * the time lies between them, and timeRecordAt writes a moment into the time record as calendar
 * fields. Moments are whole seconds since 1970, while rule offsets are in minutes, hence the
 * factors of 60. The functions keep no state between calls; a device's clock is reached only
 * through the callback passed in.
 */
#include "basic/basic_dstTime.h"

#include "common/vx_logThread.h"
#include "device/dev_dstCfg.h"
#include "device/dev_timeCfg.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QTime>

namespace {

// One row of the zone table. The offset is in seconds east of UTC; tenths is the same offset in
// tenths of an hour with the fraction cut off, so 20700 s (5.75 h) is stored as 57.
struct Zone
{
    const char *label;
    int offset;
    int tenths;
};

// Callers know a zone by its row number, so the order matters: kFallbackZone (27) has to stay on
// the UTC+08:00 row, and a row inserted above it would shift that.
const Zone kZones[basictime::kZoneCount] = {
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-12:00)International Date Line West"), -43200, -120},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-11:00)Samoa Islands"), -39600, -110},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-10:00)Hawaii, Papeete"), -36000, -100},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-09:00)Alaska"), -32400, -90},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-08:00)Pacific Standard Time(Los Angeles, Vancouver, Tijuana)"), -28800,
     -80},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-07:00)Mountain Standard Time(Phoenix, Denver, Calgary, Juarez)"), -25200,
     -70},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-06:00)Central Standard Time(Chicago, Guatemala, Mexico, San Jose)"), -21600,
     -60},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-05:00)Eastern Standard Time(New York, Toronto, Bogota)"), -18000, -50},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-04:30)Caracas"), -16200, -45},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-04:00)Atlantic Standard Time(Santiago, Santo Domingo)"), -14400, -40},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-03:30)Newfoundland"), -12600, -35},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-03:00)San Paulo, Buenos Aires"), -10800, -30},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-02:00)Atlantic Ocean"), -7200, -20},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC-01:00)Praia, Azores Islands"), -3600, -10},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+00:00)London, Dublin, Lisbon"), 0, 0},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+01:00)Berlin, Rome, Paris, Madrid, Warsaw"), 3600, 10},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+02:00)Cairo, Jerusalem, Athens"), 7200, 20},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+03:00)Moscow, Istanbul, Baghdad, Doha"), 10800, 30},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+03:30)Tehran"), 12600, 35},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+04:00)Abu Dhabi, Baku"), 14400, 40},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+04:30)Kabul"), 16200, 45},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+05:00)Islamabad, Karachi, Tashkent, Yekaterinburg"), 18000, 50},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+05:30)Mumbai, New Delhi, Colombo"), 19800, 55},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+05:45)Kathmandu"), 20700, 57},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+06:00)Dhaka, Almaty, Omsk"), 21600, 60},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+06:30)Yangon"), 23400, 65},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+07:00)Jakarta, Bangkok, Ho Chi Minh City, Hanoi"), 25200, 70},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+08:00)Beijing, Hong Kong,Urumqi,Singapore, Taipei, Perth"), 28800, 80},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+09:00)Tokyo, Osaka, Seoul, Yakutsk"), 32400, 90},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+09:30)Adelaide, Darwin"), 34200, 95},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+10:00)Melbourne, Sydney, Vladivostok"), 36000, 100},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+11:00)Solomon Islands, Magadan"), 39600, 110},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+12:00)Wellington, Auckland, Suva"), 43200, 120},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "(UTC+13:00)Phoenix Islands, Tokelau"), 46800, 130},
};

struct Interval
{
    const char *label;
    int seconds;
};

// The order is tied to intervalIndexFor, which returns these row numbers as literals.
const Interval kIntervals[basictime::kIntervalCount] = {
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "5m"), 300},  {QT_TRANSLATE_NOOP("CTimeCfgWgt", "10m"), 600},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "15m"), 900}, {QT_TRANSLATE_NOOP("CTimeCfgWgt", "30m"), 1800},
    {QT_TRANSLATE_NOOP("CTimeCfgWgt", "1h"), 3600},
};

// Copies the stored values without checking them; a value out of range is only noticed by
// isValid() later.
DayLightTime ruleOf(const CDevDstCfg::Rule &stored)
{
    DayLightTime rule;
    rule.month = stored.month;
    rule.week = stored.week;
    rule.weekday = stored.weekday;
    rule.hour = stored.hour;
    // The record counts Sunday as 0, the rules as 7.
    if (rule.weekday == 0)
        rule.weekday = 7;
    return rule;
}

} // namespace

// A default-constructed rule fails here because its weekday is 0, so a rule never filled in does
// not pass as a real one.
bool DayLightTime::isValid() const
{
    return month >= 1 && month <= 12 && week >= 1 && week <= 5 && weekday >= 1 && weekday <= 7 && hour >= 0 &&
           hour <= 23;
}

bool DayLightTime::operator==(const DayLightTime &other) const
{
    return month == other.month && week == other.week && weekday == other.weekday && hour == other.hour;
}

// With daylight saving off, the rules and the offset are not looked at, so a switched-off device
// may hold anything there.
bool DSTTimeCfg::isValid() const
{
    return enabled == 0 || (StartTime.isValid() && EndTime.isValid() && offset != kInvalidOffset);
}

DSTTimeCfg DSTTimeCfg::fromDstRecord(const QByteArray &record)
{
    return fromDst(CDevDstCfg::fromRecord(record));
}

DSTTimeCfg DSTTimeCfg::fromDst(const CDevDstCfg &dst)
{
    DSTTimeCfg cfg;
    cfg.enabled = dst.enabled;
    cfg.StartTime = ruleOf(dst.start);
    cfg.EndTime = ruleOf(dst.end);
    cfg.offset = dst.bias;
    return cfg;
}

namespace basictime {

// The context string must equal the one in the table's QT_TRANSLATE_NOOP marks, or the lookup
// finds no translation and gives back the English text.
QString zoneLabel(int index)
{
    return index >= 0 && index < kZoneCount ? QCoreApplication::translate("CTimeCfgWgt", kZones[index].label)
                                            : QString();
}

int zoneOffsetSeconds(int index)
{
    return index >= 0 && index < kZoneCount ? kZones[index].offset : -1;
}

int zoneIndexForStandardOffset(int seconds)
{
    // The cut must match the one in the table: 20700 s gives 57.5, then 57, the UTC+05:45 row;
    // -12600 s gives -35; 45900 s gives 127, which no row has, so the fallback is returned.
    const int tenths = int(seconds / 3600.0 * 10);
    for (int i = 0; i < kZoneCount; ++i) {
        if (kZones[i].tenths == tenths)
            return i;
    }
    return kFallbackZone;
}

QString intervalLabel(int index)
{
    return index >= 0 && index < kIntervalCount ? QCoreApplication::translate("CTimeCfgWgt", kIntervals[index].label)
                                                : QString();
}

int intervalSeconds(int index)
{
    return index >= 0 && index < kIntervalCount ? kIntervals[index].seconds : 0;
}

// Rounds up to the next entry: 300 s selects 5m, 301 s selects 10m, and anything above 1800 s
// selects 1h, even beyond an hour.
int intervalIndexFor(qint64 seconds, int current)
{
    if (seconds < 30)
        return current;
    if (seconds <= 300)
        return 0;
    if (seconds <= 600)
        return 1;
    if (seconds <= 900)
        return 2;
    if (seconds <= 1800)
        return 3;
    return 4;
}

qint64 dstTimeStamp(const QDateTime &now, const DayLightTime &rule, int offsetMinutes, bool endRule)
{
    const QDate first(now.date().year(), rule.month, 1);
    if (!first.isValid()) {
        LOG_ERROR(QStringLiteral("getDSTTimeStamp Failed, Invalid oDstTime."));
        return 0;
    }
    const int firstWeekday = first.dayOfWeek();
    const int days = first.daysInMonth();
    // The first part is the date of the weekday's first occurrence (1 to 7), then whole weeks are
    // added. In March 2024, which began on a Friday (5), Sunday in week 5 gives 7 - 5 + 1 + 28 =
    // 31; in October 2024, which began on a Tuesday, it gives 34, which the loop brings back to
    // 27.
    int day = rule.weekday >= firstWeekday ? rule.weekday - firstWeekday + 1 + 7 * (rule.week - 1)
                                           : rule.weekday - firstWeekday + 8 + 7 * (rule.week - 1);
    // Week 5, and a fourth occurrence the month lacks, fall on the last occurrence.
    while (day > days)
        day -= 7;
    QDateTime moment(QDate(first.year(), first.month(), day), QTime(rule.hour, 0, 0), now.timeSpec(),
                     now.offsetFromUtc());
    // An hour outside 0-23 makes the time invalid and ends here.
    if (!moment.isValid()) {
        LOG_ERROR(QStringLiteral("getDSTTimeStamp Failed, Invalid oDstTime."));
        return 0;
    }
    // The end rule is read on the daylight-saving clock; on the standard clock it comes earlier.
    if (endRule)
        moment = moment.addSecs(-qint64(offsetMinutes) * 60);
    return moment.toSecsSinceEpoch();
}

// The enabled switch only decides whether the rules are checked, not the answer, so the caller has
// to test it first, as standardTimeFor does.
bool isDaylightTime(qint64 t, int zoneOffset, const DSTTimeCfg &cfg,
                    const std::function<bool(qint64 *)> &readDeviceClock)
{
    if (cfg.enabled != 0 && !cfg.isValid()) {
        LOG_ERROR(QStringLiteral("IsDayLightTime Failed, Invalid CDevTimeCfg!"));
        return false;
    }
    // The switch days of the year being set, not of the present one: the last Sunday of March falls
    // on another day every year.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(t, Qt::OffsetFromUTC, zoneOffset);
    const qint64 start = dstTimeStamp(when, cfg.StartTime, cfg.offset, false);
    const qint64 end = dstTimeStamp(when, cfg.EndTime, cfg.offset, true);
    // Two rules that both failed to give a moment come back as 0 and also end here.
    if (start == end) {
        LOG_ERROR(QStringLiteral("Invalid DSTTimeCfg:DayLightTime StartTime =  DayLightTime EndTime!"));
        return false;
    }
    // The hour after the end repeats on the wall clock: the device's own clock says which pass it is.
    if (t > end && t < end + qint64(cfg.offset) * 60) {
        qint64 deviceNow = 0;
        if (!readDeviceClock || !readDeviceClock(&deviceNow))
            return false;
        return deviceNow < end;
    }
    // Start before end is one stretch within the year. Otherwise, as with a start in October and
    // an end in April, daylight saving covers both ends of the year and the gap between is
    // standard time.
    if (start < end)
        return t >= start && t < end;
    return t >= start || t < end;
}

qint64 standardTimeFor(qint64 shown, int zoneOffset, const DSTTimeCfg &cfg,
                       const std::function<bool(qint64 *)> &readDeviceClock, qint64 ranOn)
{
    // Sets the reading back to when the time was shown: a clock now 10 s past the end, with ranOn
    // 15, was 5 s before it, so the shown time still counts as daylight saving.
    const auto clockWhenShown = [&readDeviceClock, ranOn](qint64 *utc) {
        if (!readDeviceClock || !readDeviceClock(utc))
            return false;
        *utc -= ranOn;
        return true;
    };
    // With an offset of 60 and ranOn 5, a shown 14:00:00 in daylight saving gives 13:00:05.
    if (cfg.enabled != 0 && isDaylightTime(shown, zoneOffset, cfg, clockWhenShown))
        return shown - qint64(cfg.offset) * 60 + ranOn;
    return shown + ranOn;
}

// The record takes calendar fields, not seconds, so zoneOffset must be the one the moment was
// worked out with: moment 0 at 28800 is written as 1970-01-01 08:00:00.
QByteArray timeRecordAt(const QByteArray &record, qint64 seconds, int zoneOffset)
{
    CDevTimeCfg time = CDevTimeCfg::fromRecord(record);
    const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, zoneOffset);
    time.year = when.date().year();
    time.month = when.date().month();
    time.day = when.date().day();
    time.hour = when.time().hour();
    time.minute = when.time().minute();
    time.second = when.time().second();
    return time.toRecord();
}

} // namespace basictime
