/*
 * Converts the alarm timing record to two times in seconds and back, keeping the raw record so
 * that toRecord() changes only those eight bytes.
 */
#include "device/dev_motionInterval.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

static_assert(CDevMotionInterval::kRecordSize == ORVEX_MOTION_INTERVAL_SIZE &&
                  CDevMotionInterval::kRecordSize == sizeof(ORVEX_MOTION_INTERVAL_S),
              "motion interval size");

CDevMotionInterval CDevMotionInterval::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevMotionInterval interval;
    interval.m_record = bytes.bytes();
    // CDevRecord reads signed words; the casts here and in toRecord() keep the bits, so a time
    // above 2147483647 comes back unchanged.
    interval.suppressSeconds = quint32(bytes.int32At(kSuppressOffset));
    interval.clearSeconds = quint32(bytes.int32At(kClearOffset));
    return interval;
}

QByteArray CDevMotionInterval::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    bytes.setInt32(kSuppressOffset, qint32(suppressSeconds));
    bytes.setInt32(kClearOffset, qint32(clearSeconds));
    return bytes.bytes();
}

CDevShownFields CDevMotionInterval::fieldsWritten(const QByteArray &record)
{
    // Both are 32-bit words, so bytes 0 to 7 are marked.
    return CDevShownFields(record).addInt32s({kSuppressOffset, kClearOffset});
}

CDevRead<CDevMotionInterval> CDevMotionInterval::read(void *handle, int channel, const QString &address,
                                                      const char *failureLog)
{
    // The read command is one below the write command: 491 - 1 = 490.
    return readDevConfig<CDevMotionInterval>(handle, channel, ORVEX_SET_MOTION_INTERVAL - 1, failureLog, address);
}
