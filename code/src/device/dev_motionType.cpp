/*
 * Converts a channel's motion mode between the raw record and a value, and keeps the bytes it was
 * read from so that toRecord() changes the mode alone.
 */
#include "device/dev_motionType.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

static_assert(CDevMotionType::kRecordSize == ORVEX_MOTION_MODE_SIZE &&
                  CDevMotionType::kRecordSize == sizeof(ORVEX_MOTION_TYPE_S),
              "motion mode size");

CDevMotionType CDevMotionType::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevMotionType type;
    type.m_record = bytes.bytes();
    type.mode = bytes.int32At(kModeOffset);
    return type;
}

QByteArray CDevMotionType::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    bytes.setInt32(kModeOffset, mode);
    return bytes.bytes();
}

CDevShownFields CDevMotionType::fieldsWritten(const QByteArray &record)
{
    // The length 4 covers the 32-bit mode, bytes 0 to 3.
    return CDevShownFields(record).add(kModeOffset, 4);
}

CDevRead<CDevMotionType> CDevMotionType::read(void *handle, int channel, const QString &address, const char *failureLog)
{
    // The read command is one below the write command: 441 - 1 = 440.
    return readDevConfig<CDevMotionType>(handle, channel, ORVEX_SET_MOTION_MODE - 1, failureLog, address);
}
