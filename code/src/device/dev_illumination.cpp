/*
 * Decodes a channel's illumination record into typed members and lays them back over the bytes
 * they came from, so a write starts from a value that was read. The six fields fill the first 24
 * bytes; the other 264 pass from fromRecord() to toRecord() through the record member.
 */
#include "device/dev_illumination.h"

#include "device/dev_record.h"

#include "orvexsdk_advcfg.h"

static_assert(CDevIllumination::kRecordSize == ORVEX_ILLUMINATION_SIZE, "illumination record size");
static_assert(CDevIllumination::kReadCommand == ORVEX_SET_ILLUMINATION - 1, "illumination read command");

CDevIllumination CDevIllumination::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevIllumination v;
    v.on = bytes.int32At(kOnOffset) != 0;
    v.type = bytes.int32At(kTypeOffset);
    v.mode = bytes.int32At(kModeOffset);
    v.nearLevel = bytes.int32At(kNearOffset);
    v.middleLevel = bytes.int32At(kMiddleOffset);
    v.farLevel = bytes.int32At(kFarOffset);
    v.record = bytes.bytes();
    return v;
}

QByteArray CDevIllumination::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    // Written whether or not the switch changed, so a record that held 2 for on goes back as 1.
    bytes.setInt32(kOnOffset, on ? 1 : 0);
    bytes.setInt32(kTypeOffset, type);
    bytes.setInt32(kModeOffset, mode);
    bytes.setInt32(kNearOffset, nearLevel);
    bytes.setInt32(kMiddleOffset, middleLevel);
    bytes.setInt32(kFarOffset, farLevel);
    return bytes.bytes();
}

CDevShownFields CDevIllumination::fieldsWritten(const QByteArray &record)
{
    // Must name the same offsets as toRecord(): a field missing here would not be marked for a
    // copy to another channel.
    return CDevShownFields(record).addInt32s(
        {kOnOffset, kTypeOffset, kModeOffset, kNearOffset, kMiddleOffset, kFarOffset});
}

CDevRead<CDevIllumination> CDevIllumination::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevIllumination>(handle, channel, kReadCommand,
                                           "Dev(addr:%1) ORVEX_GetDevConfig failed, ErrorCode:%2", address);
}
