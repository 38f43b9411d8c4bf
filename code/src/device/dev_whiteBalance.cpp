/*
 * Converts a channel's white balance record to a mode and two colour offsets and back. The value
 * keeps the bytes it was decoded from, and toRecord() overlays the three numbers on them;
 * fieldsWritten() marks the same three, so a new field has to be added to both.
 */
#include "device/dev_whiteBalance.h"

#include "device/dev_record.h"

#include "orvexsdk_advcfg.h"

static_assert(CDevWhiteBalance::kRecordSize == ORVEX_WHITE_BALANCE_SIZE, "white balance record size");
// The read command is checked through the SDK's write command, which is one higher: 167 - 1 = 166.
static_assert(CDevWhiteBalance::kReadCommand == ORVEX_SET_WHITE_BALANCE - 1, "white balance read command");

CDevWhiteBalance CDevWhiteBalance::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevWhiteBalance v;
    v.mode = bytes.int32At(kModeOffset);
    v.red = bytes.int32At(kRedOffset);
    v.blue = bytes.int32At(kBlueOffset);
    v.record = bytes.bytes();
    return v;
}

QByteArray CDevWhiteBalance::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setInt32(kModeOffset, mode);
    // The offsets are written without a range check, so the caller has to keep them within -127 to
    // 127.
    bytes.setInt32(kRedOffset, red);
    bytes.setInt32(kBlueOffset, blue);
    return bytes.bytes();
}

CDevShownFields CDevWhiteBalance::fieldsWritten(const QByteArray &record)
{
    return CDevShownFields(record).addInt32s({kModeOffset, kRedOffset, kBlueOffset});
}

CDevRead<CDevWhiteBalance> CDevWhiteBalance::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevWhiteBalance>(handle, channel, kReadCommand,
                                           "Dev(addr:%1) ORVEX_GetDevConfig failed, ErrorCode:%2", address);
}
