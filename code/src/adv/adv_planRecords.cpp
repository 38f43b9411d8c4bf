/*
 * Converts a week plan between the device record and the plan being edited, and changes the
 * periods of a day in place. Periods are held as "hh:mm:ss" texts; the edit functions turn them
 * into seconds since midnight, decide on those, and write texts back. When addQuarter or
 * eraseQuarter changes a day it finishes in normalizePeriods, which sorts and merges the periods.
 * A free slot is one whose start and end both come to 0.
 */
#include "adv/adv_planRecords.h"

#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

stWeekPlan::stWeekPlan()
{
    for (int k = 0; k < kDaySlots; ++k)
        days[k].dayIndex = k;
}

stWeekPlan::stWeekPlan(const stWeekPlan &other)
    : stWeekPlan()
{
    *this = other;
}

// Copies the slots beyond dayCount and periodsPerDay too, so no period of the old plan is left
// behind.
stWeekPlan &stWeekPlan::operator=(const stWeekPlan &other)
{
    if (this == &other)
        return *this;
    periodsPerDay = other.periodsPerDay;
    dayCount = other.dayCount;
    name = other.name;
    for (int k = 0; k < kDaySlots; ++k) {
        days[k].dayIndex = other.days[k].dayIndex;
        for (int j = 0; j < stDayPlan::kPeriodSlots; ++j) {
            days[k].periods[j].start = other.days[k].periods[j].start;
            days[k].periods[j].end = other.days[k].periods[j].end;
        }
    }
    return *this;
}

bool isPlanRecorderType(qint64 devType)
{
    return isRecorderType(devType);
}

int planDayCountFor(qint64 devType)
{
    return CDevArmingPlan::daysFor(devType);
}

int planPeriodsFor(qint64 devType)
{
    return CDevArmingPlan::periodsFor(devType);
}

namespace {

// One "%d" of sscanf: blanks, a sign and digits; false when no digit follows. Values beyond 32 bits
// are held at the bound rather than overflowing.
bool scanInt(const QByteArray &text, int &at, int64_t &value)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text.at(at))))
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == '-' || text.at(at) == '+'))
        negative = text.at(at++) == '-';
    int digits = 0;
    int64_t v = 0;
    while (at < text.size() && text.at(at) >= '0' && text.at(at) <= '9') {
        // Capping at each digit keeps v within the 32-bit maximum, so the next v * 10 + 9 fits 64
        // bits however long the text is.
        v = std::min<int64_t>(v * 10 + (text.at(at) - '0'), std::numeric_limits<int32_t>::max());
        ++at;
        ++digits;
    }
    value = negative ? -v : v;
    return digits > 0;
}

// Hours, minutes and seconds of a time text as "%d:%d:%d" reads them (missing fields stay 0).
void scanTime(const QString &text, int64_t fields[3])
{
    const QByteArray bytes = text.toUtf8();
    int at = 0;
    // Cleared up front because the loop below may return early: "08:30" stops at the missing
    // second colon with 8, 30 and 0.
    for (int i = 0; i < 3; ++i) {
        fields[i] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at >= bytes.size() || bytes.at(at) != ':')
                return;
            ++at;
        }
        if (!scanInt(bytes, at, fields[i]))
            return;
    }
}

const QString kMidnight = QStringLiteral("00:00:00");
const QString kEndOfDay = QStringLiteral("24:00:00");

} // namespace

// "08:30:15" gives 8 * 3600 + 30 * 60 + 15 = 30615. The clamp to half the 32-bit range means the
// difference of two results still fits an int32_t.
int32_t planTimeSeconds(const QString &text)
{
    int64_t f[3];
    scanTime(text, f);
    const int64_t sum = f[0] * 3600 + f[1] * 60 + f[2];
    return int32_t(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min() / 2, std::numeric_limits<int32_t>::max() / 2));
}

int32_t planTimeToSec(const QString &text, const char *file, int line)
{
    const int32_t seconds = planTimeSeconds(text);
    // The caller's file and line go with the line, in the area's category like every other line of it.
    static const QLoggingCategory &category = CVXLogThread::category(VX_LOG_AREA);
    if (seconds == -1 && CVXLogThread::willLog(4, category))
        CVXLogThread::writeLog(4, QStringLiteral("Time string [%1] to Sec failed").arg(text), file, line,
                               category.categoryName());
    return seconds;
}

// The hour isn't wrapped, so 86400 becomes "24:00:00" and the end of the day stays distinct from
// its start.
QString planSecToTime(int32_t seconds)
{
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

// A macro, so that __FILE__ and __LINE__ name the place of use.
#define PLAN_TIME_TO_SEC(text) planTimeToSec((text), __FILE__, __LINE__)

void armingRecordToPlan(qint64 devType, const CDevArmingPlan &record, stWeekPlan &plan)
{
    plan = stWeekPlan();
    plan.periodsPerDay = planPeriodsFor(devType);
    plan.dayCount = planDayCountFor(devType);
    for (int i = 0; i < plan.dayCount; ++i) {
        for (int j = 0; j < plan.periodsPerDay; ++j) {
            const CDevArmingPlan::Period &period = record.days[size_t(i)].periods[size_t(j)];
            const QString &start = period.start;
            const QString &end = period.end;
            // Equal texts mean a free slot, such as the "24:00:00" pair planToArmingRecord writes
            // for cameras; the plan's slot then keeps its initial state.
            if (start.toUtf8() != end.toUtf8()) {
                plan.days[i].periods[j].start = start;
                plan.days[i].periods[j].end = end;
                // A time the device sent that cannot be read is logged here, once per load; the grid
                // converts the same texts quietly on every repaint.
                PLAN_TIME_TO_SEC(start);
                PLAN_TIME_TO_SEC(end);
            }
        }
    }
}

void planToArmingRecord(qint64 devType, const stWeekPlan &plan, CDevArmingPlan &record)
{
    record = CDevArmingPlan();
    const bool camera = isCameraType(devType);
    // The counts are clamped because they index fixed-size arrays below.
    const int dayCount = std::clamp<int>(plan.dayCount, 0, stWeekPlan::kDaySlots);
    const int periods = std::clamp<int>(plan.periodsPerDay, 0, stDayPlan::kPeriodSlots);
    record.flag = 1;
    record.dayCount = dayCount;
    for (int i = 0; i < dayCount; ++i) {
        CDevArmingPlan::Day &day = record.days[size_t(i)];
        int counter = 0;
        for (int j = 0; j < periods; ++j) {
            QString start = plan.days[i].periods[j].start;
            QString end = plan.days[i].periods[j].end;
            // Midnight is cleared in both texts so that an empty end marks a free slot.
            // "00:00:00"-"06:00:00" keeps its end, is counted and gets its start back; a free slot
            // stays empty unless the camera branch fills it.
            if (start == kMidnight)
                start.clear();
            if (end == kMidnight)
                end.clear();
            if (!end.isEmpty()) {
                ++counter;
                if (start.isEmpty())
                    start = kMidnight;
            }
            if (camera) {
                // Cameras take every slot and know no "24:00:00" end: a period up to midnight ends a second
                // before it, and a free slot is the pair "24:00:00"-"24:00:00".
                if (start != kEndOfDay && end == kEndOfDay)
                    end = QStringLiteral("23:59:59");
                else if (start.isEmpty() && end.isEmpty())
                    start = end = kEndOfDay;
                counter = 4;
            }
            day.periods[size_t(j)] = {start, end};
        }
        day.number = i + 1;
        day.periodCount = counter;
    }
}

namespace planedit {

namespace {

struct Span
{
    int32_t s = 0;
    int32_t e = 0;
    bool free() const { return s == 0 && e == 0; }
};

Span spanOf(const stPlanPeriod &period)
{
    return {planTimeSeconds(period.start), planTimeSeconds(period.end)};
}

void setPeriod(stPlanPeriod &period, int32_t s, int32_t e)
{
    period.start = planSecToTime(s);
    period.end = planSecToTime(e);
}

int periodsOf(const stWeekPlan &plan)
{
    return std::clamp<int>(plan.periodsPerDay, 0, stDayPlan::kPeriodSlots);
}

bool validDay(int day)
{
    return day >= 0 && day < stWeekPlan::kDaySlots;
}

} // namespace

// The end is exclusive: with 08:00-10:00 set, 28800 is taken and 36000 is free. An invalid day
// counts as free.
bool isFreeAt(const stWeekPlan &plan, int day, int32_t t)
{
    if (!validDay(day))
        return true;
    for (int j = 0; j < periodsOf(plan); ++j) {
        const Span p = spanOf(plan.days[day].periods[j]);
        if (p.s <= t && t < p.e)
            return false;
    }
    return true;
}

// Tries the slots in order: a period that already covers S to E ends the work, one that can be
// stretched is stretched, and free slots are used only when neither turns up. False means no slot
// was free or the day is invalid.
bool addQuarter(stWeekPlan &plan, int day, int32_t S, int32_t E)
{
    if (!validDay(day))
        return false;
    stDayPlan &d = plan.days[day];
    const int n = periodsOf(plan);
    for (int j = 0; j < n; ++j) {
        const Span p = spanOf(d.periods[j]);
        if (p.s <= S && p.e >= E)
            return true;
        // Touching is enough: 08:00-10:00 with 10:00-10:15 added becomes 08:00-10:15. With S at 0
        // a free slot matches here too and becomes a period from midnight.
        if (p.s <= S && S <= p.e && p.e < E) {
            d.periods[j].end = planSecToTime(E);
            normalizePeriods(plan, day);
            return true;
        }
        if (S < p.s && p.s <= E && p.e > E) {
            d.periods[j].start = planSecToTime(S);
            normalizePeriods(plan, day);
            return true;
        }
        if (p.s > S && p.e < E) {
            setPeriod(d.periods[j], S, E);
            normalizePeriods(plan, day);
            return true;
        }
    }
    bool anyFree = false;
    for (int j = 0; j < n; ++j) {
        // Each free slot gets the same span; normalizePeriods then merges these equal spans into
        // one and frees the rest, so the call below is part of the result.
        if (spanOf(d.periods[j]).free()) {
            setPeriod(d.periods[j], S, E);
            anyFree = true;
        }
    }
    if (anyFree)
        normalizePeriods(plan, day);
    return anyFree;
}

// Cuts S to E out of each period. False means an invalid day, or a period that needed splitting
// when no slot was free; that period stays whole while the others are still cut.
bool eraseQuarter(stWeekPlan &plan, int day, int32_t S, int32_t E)
{
    if (!validDay(day))
        return false;
    stDayPlan &d = plan.days[day];
    const int n = periodsOf(plan);
    bool split = true;
    for (int j = 0; j < n; ++j) {
        const Span p = spanOf(d.periods[j]);
        if (p.s >= S && p.e <= E) {
            setPeriod(d.periods[j], 0, 0);
        } else if (S <= p.s && p.s <= E) {
            d.periods[j].start = planSecToTime(E);
        } else if (S <= p.e && p.e <= E) {
            d.periods[j].end = planSecToTime(S);
        } else if (p.s < S && p.e > E) {
            // A period reaching past both sides needs a second slot: 08:00-12:00 without
            // 10:00-10:15 becomes 08:00-10:00 here and 10:15-12:00 in the first free slot.
            int freeSlot = -1;
            for (int k = 0; k < n && freeSlot < 0; ++k) {
                if (spanOf(d.periods[k]).free())
                    freeSlot = k;
            }
            if (freeSlot < 0) {
                split = false;
                continue;
            }
            setPeriod(d.periods[freeSlot], E, p.e);
            d.periods[j].end = planSecToTime(S);
        }
    }
    normalizePeriods(plan, day);
    return split;
}

// Compares neighbouring slots like a bubble sort and repeats until a pass changes nothing. A
// single slot has no neighbour and is left as it is.
void normalizePeriods(stWeekPlan &plan, int day)
{
    if (!validDay(day))
        return;
    stDayPlan &d = plan.days[day];
    const int n = periodsOf(plan);
    if (n <= 1)
        return;
    bool changed = true;
    // Each pass either merges two periods or swaps a pair towards sorted order, so passes end; the
    // bound only guards against texts that would read differently each time.
    for (int pass = 0; changed && pass < n * n * 4; ++pass) {
        changed = false;
        for (int i = 0; i + 1 < n; ++i) {
            stPlanPeriod &first = d.periods[i];
            stPlanPeriod &second = d.periods[i + 1];
            const Span a = spanOf(first);
            const Span b = spanOf(second);
            // Other spellings of the day's end are rewritten to the exact text planToArmingRecord
            // compares with.
            if (a.e == kSecondsPerDay)
                first.end = kEndOfDay;
            if (b.e == kSecondsPerDay)
                second.end = kEndOfDay;
            if (b.free())
                continue;
            if (!a.free() && a.s <= b.s) {
                // Only a gap keeps two periods apart, so 08:00-10:00 and 10:00-12:00 become
                // 08:00-12:00. The max covers a second period lying inside the first.
                if (b.s > a.e)
                    continue;
                setPeriod(first, a.s, std::max(a.e, b.e));
                setPeriod(second, 0, 0);
                changed = true;
                continue;
            }
            // Reached when the first slot is free or starts later than the second, so free slots
            // drift to the end.
            std::swap(first.start, second.start);
            std::swap(first.end, second.end);
            changed = true;
        }
    }
}

} // namespace planedit
