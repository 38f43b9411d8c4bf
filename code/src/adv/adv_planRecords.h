#pragma once

// The arming schedule of a channel as the motion page edits it: a week of days, each with a short list
// of time periods ("hh:mm:ss" texts), and its conversions to and from the device's 4936-byte schedule
// record. The quarter-hour edits of the schedule grid live here too, so that they can be checked
// without a widget: the grid calls them and shows their refusals.

#include "device/dev_armingPlan.h"

#include <QList>
#include <QString>

#include <cstdint>

// One arming period; it covers start <= t < end. A period whose start and end both read as 0 seconds
// ("00:00:00", empty or no digits) is free.
struct stPlanPeriod
{
    QString start = QStringLiteral("00:00:00");
    QString end = QStringLiteral("00:00:00");
    int32_t reserved1 = 0;
    int32_t reserved2 = -1;
};

// One day: 0 Monday ... 6 Sunday, 7 Holiday. Only the first periodsPerDay slots are in use.
struct stDayPlan
{
    static constexpr int kPeriodSlots = 8;
    int32_t dayIndex = 0;
    stPlanPeriod periods[kPeriodSlots];
};

struct stWeekPlan
{
    static constexpr int kDaySlots = 8;

    stWeekPlan();
    stWeekPlan(const stWeekPlan &other);
    // Copies the shape, the name and every day's index and period texts; the periods' two integers and
    // the extra days stay as they are.
    stWeekPlan &operator=(const stWeekPlan &other);

    int32_t periodsPerDay = 0;
    int32_t dayCount = 0;
    QString name;
    stDayPlan days[kDaySlots];
    QList<stDayPlan> extraDays;
};

// Seconds of a day and of a quarter hour.
constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerQuarter = 900;
constexpr int kQuartersPerDay = 96;

// Recorders (types 101 to 103) have eight days (with Holiday) of eight periods; every other type
// seven days of four periods.
int planDayCountFor(qint64 devType);
int planPeriodsFor(qint64 devType);
bool isPlanRecorderType(qint64 devType);

// "hh:mm:ss" to seconds, fields that do not parse counting 0; "24:00:00" gives 86400.
int32_t planTimeSeconds(const QString &text);
// The same, and a sum of exactly -1 (negative fields) is logged with the text, naming the caller's
// source file and line. Only where a plan is loaded: the grid converts on every repaint and must not log.
int32_t planTimeToSec(const QString &text, const char *file, int line);
// Seconds to "hh:mm:ss" (86400 gives "24:00:00").
QString planSecToTime(int32_t seconds);

// Fills the plan from the schedule: a fresh plan with the shape of the device type, then each period
// whose start and end texts differ byte-wise (periods equal in both, such as "24:00:00" pairs, stay free).
void armingRecordToPlan(qint64 devType, const CDevArmingPlan &record, stWeekPlan &plan);
// Writes the plan into a schedule built afresh (zeros wherever it holds nothing) with the device's midnight rules:
// cameras (types 1 to 3) write every day with four periods, free ones as "24:00:00" pairs and an end of "24:00:00" as
// "23:59:59"; other types count the periods that have an end and write free ones as empty texts.
void planToArmingRecord(qint64 devType, const stWeekPlan &plan, CDevArmingPlan &record);

// The quarter-hour edits of the schedule grid, on one day of the plan.
namespace planedit {
// Whether the second t of the day lies in none of the day's periods.
bool isFreeAt(const stWeekPlan &plan, int day, int32_t t);
// Adds [S, E) to the day: grows or fills a period that touches it, else takes every free period; false
// (nothing changed) when no period touches it and none is free.
bool addQuarter(stWeekPlan &plan, int day, int32_t S, int32_t E);
// Takes [S, E) out of the day; false when a period had to be split and no free period was left for
// its second part (that period stays as it was, the others are still cut).
bool eraseQuarter(stWeekPlan &plan, int day, int32_t S, int32_t E);
// Sorts the day's periods by start, merges those that overlap or touch and moves free ones to the end.
void normalizePeriods(stWeekPlan &plan, int day);
} // namespace planedit
