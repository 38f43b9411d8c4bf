#pragma once

// The time rules the time page works with: its table of 34 time zones (label, UTC offset, and which row
// a computer's standard offset picks), the NTP update intervals, and the device's daylight-saving rules
// with the switch moments they give in a year. Plain values and functions, usable without a page.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>

class CDevDstCfg;
class QByteArray;

// One switch rule of daylight saving: month 1-12, week 1-5 (5 the last occurrence in the month),
// weekday 1 Monday to 7 Sunday, hour 0-23.
struct DayLightTime
{
    int32_t month = 1;
    int32_t week = 1;
    int32_t weekday = 0;
    int32_t hour = 0;

    bool isValid() const;
    bool operator==(const DayLightTime &other) const;
    bool operator!=(const DayLightTime &other) const { return !(*this == other); }
};

// A device's daylight-saving rules; offset in minutes, 255 marking an invalid one.
struct DSTTimeCfg
{
    static constexpr int32_t kInvalidOffset = 255;

    int32_t enabled = 0;
    DayLightTime StartTime;
    DayLightTime EndTime;
    int32_t offset = kInvalidOffset;

    // Switched off, or both rules valid with a valid offset.
    bool isValid() const;
    // The rules of a daylight-saving record as command 260 answers it (Sunday, 0 there, becomes 7).
    static DSTTimeCfg fromDstRecord(const QByteArray &record);
    static DSTTimeCfg fromDst(const CDevDstCfg &dst);
};

namespace basictime {

constexpr int kZoneCount = 34;
// The row picked for a computer whose standard offset the table does not list: UTC+08:00.
constexpr int kFallbackZone = 27;
constexpr int kIntervalCount = 5;

// The zone's label, translated in the context "CTimeCfgWgt"; empty outside the table.
QString zoneLabel(int index);
// The zone's UTC offset in seconds; -1 outside the table.
int zoneOffsetSeconds(int index);
// The row for a standard UTC offset in seconds: tenths of an hour, truncated toward zero, looked up in
// the table's last column; kFallbackZone for any other value.
int zoneIndexForStandardOffset(int seconds);

// The interval entry's label, translated in the context "CTimeCfgWgt"; empty outside 0-4.
QString intervalLabel(int index);
// The interval entry's seconds; 0 outside 0-4.
int intervalSeconds(int index);
// The entry a device interval selects; below 30 s the given current entry stays.
int intervalIndexFor(qint64 seconds, int current);

// The moment (seconds since 1970) of the rule in now's year, in now's zone. The end rule is given in
// daylight-saving time and comes back offsetMinutes earlier. 0 when the rule's month gives no date.
qint64 dstTimeStamp(const QDateTime &now, const DayLightTime &rule, int offsetMinutes, bool endRule);

// Whether the moment t (seconds since 1970, a wall-clock time of the fixed zone zoneOffset seconds east
// of UTC) lies in daylight saving under the enabled rules, switching in t's own year: a date set in
// another year follows that year's switch days. Within the hour that repeats after the end, the
// device's clock decides: readDeviceClock reads it (seconds since 1970 UTC) and answers false when it
// cannot.
bool isDaylightTime(qint64 t, int zoneOffset, const DSTTimeCfg &cfg,
                    const std::function<bool(qint64 *)> &readDeviceClock);

// The moment to write for the wall-clock moment shown (as isDaylightTime reads it): a device keeps
// standard time, so a moment in its daylight saving goes the rules' offset earlier. Worked out per
// device, with that device's own rules and clock. A shown time that has run on since it was the time
// (a clock the user did not edit) gives ranOn, the seconds since: its daylight saving is judged for the
// moment it was shown (in the repeated hour by the device's clock then, ranOn seconds before its
// present reading) and the seconds are added on the standard clock, so that a switch in between, the
// end of daylight saving in particular, does not move the clock written.
qint64 standardTimeFor(qint64 shown, int zoneOffset, const DSTTimeCfg &cfg,
                       const std::function<bool(qint64 *)> &readDeviceClock, qint64 ranOn = 0);

// The 288-byte time record with the date and time of the moment (seconds since 1970) in the fixed zone
// zoneOffset seconds east of UTC; the zone and every other byte stay as the record holds them.
QByteArray timeRecordAt(const QByteArray &record, qint64 seconds, int zoneOffset);

} // namespace basictime
