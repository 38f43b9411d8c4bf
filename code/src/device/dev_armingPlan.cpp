/*
 * Converts an arming schedule between the device's fixed-size record and a value with days and
 * periods. fromRecord() keeps the source bytes beside the decoded fields, and toRecord() writes
 * the fields back over them, so both must use the same offsets. The device type does not affect
 * decoding; it only narrows what fieldsWritten() marks.
 */
#include "device/dev_armingPlan.h"

#include "device/dev_deviceTypes.h"
#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

// The day entries may end before the record does: 8 + 8 * 552 = 4424 of 4936 bytes, hence <= here
// and equality for the sizes.
static_assert(CDevArmingPlan::kRecordSize == ORVEX_ARMING_PLAN_SIZE &&
                  CDevArmingPlan::kRecordSize == sizeof(ORVEX_ARMING_PLAN_S) &&
                  CDevArmingPlan::kDaySize == sizeof(ORVEX_ARMING_DAY_S) &&
                  CDevArmingPlan::kPeriodSize == sizeof(ORVEX_ARMING_PERIOD_S) &&
                  CDevArmingPlan::kFirstDayOffset + CDevArmingPlan::kDays * CDevArmingPlan::kDaySize <=
                      CDevArmingPlan::kRecordSize,
              "arming plan layout");

namespace {

constexpr int dayAt(int i)
{
    return CDevArmingPlan::kFirstDayOffset + i * CDevArmingPlan::kDaySize;
}

// Both indexes count from 0: day 1, period 2 starts at 8 + 552 + 8 + 2 * 68 = 704.
constexpr int periodAt(int i, int j)
{
    return dayAt(i) + CDevArmingPlan::kFirstPeriodOffset + j * CDevArmingPlan::kPeriodSize;
}

} // namespace

CDevArmingPlan CDevArmingPlan::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevArmingPlan plan;
    // Kept so that toRecord() can return the bytes no field covers, such as the last word of each
    // period.
    plan.m_record = bytes.bytes();
    plan.flag = bytes.int32At(kFlagOffset);
    plan.dayCount = bytes.int32At(kDayCountOffset);
    // All eight days are decoded whatever dayCount says, so a wrong count from the device cannot
    // lead outside the arrays.
    for (int i = 0; i < kDays; ++i) {
        Day &day = plan.days[size_t(i)];
        day.number = bytes.int32At(dayAt(i) + kDayNumberOffset);
        day.periodCount = bytes.int32At(dayAt(i) + kDayPeriodCountOffset);
        for (int j = 0; j < kPeriods; ++j) {
            day.periods[size_t(j)].start = bytes.textAt(periodAt(i, j) + kStartOffset, kTimeRoom);
            day.periods[size_t(j)].end = bytes.textAt(periodAt(i, j) + kEndOffset, kTimeRoom);
        }
    }
    return plan;
}

QByteArray CDevArmingPlan::toRecord() const
{
    // A plan that was never read has an empty m_record, which becomes a full-size record here.
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    bytes.setInt32(kFlagOffset, flag);
    bytes.setInt32(kDayCountOffset, dayCount);
    for (int i = 0; i < kDays; ++i) {
        const Day &day = days[size_t(i)];
        bytes.setInt32(dayAt(i) + kDayNumberOffset, day.number);
        bytes.setInt32(dayAt(i) + kDayPeriodCountOffset, day.periodCount);
        for (int j = 0; j < kPeriods; ++j) {
            bytes.setText(periodAt(i, j) + kStartOffset, kTimeRoom, day.periods[size_t(j)].start);
            bytes.setText(periodAt(i, j) + kEndOffset, kTimeRoom, day.periods[size_t(j)].end);
        }
    }
    return bytes.bytes();
}

int CDevArmingPlan::daysFor(qint64 devType)
{
    return isRecorderType(devType) ? kDays : 7;
}

int CDevArmingPlan::periodsFor(qint64 devType)
{
    return isRecorderType(devType) ? kPeriods : 4;
}

// Must stay in step with toRecord(), which also writes the flag and the days and periods left out
// here. For a type that is not a recorder, the eighth day (from byte 3872) and periods five to
// eight of each day stay unmarked.
CDevShownFields CDevArmingPlan::fieldsWritten(const QByteArray &record, qint64 devType)
{
    const int shownDays = daysFor(devType);
    const int shownPeriods = periodsFor(devType);
    CDevShownFields shown(record);
    shown.add(kDayCountOffset, 4);
    for (int i = 0; i < shownDays; ++i) {
        shown.add(dayAt(i) + kDayNumberOffset, 4).add(dayAt(i) + kDayPeriodCountOffset, 4);
        for (int j = 0; j < shownPeriods; ++j)
            shown.add(periodAt(i, j) + kStartOffset, kTimeRoom).add(periodAt(i, j) + kEndOffset, kTimeRoom);
    }
    return shown;
}

CDevRead<CDevArmingPlan> CDevArmingPlan::read(void *handle, int channel, const QString &address, const char *failureLog)
{
    return readDevConfig<CDevArmingPlan>(handle, channel, ORVEX_GET_ARMING_PLAN, failureLog, address);
}
