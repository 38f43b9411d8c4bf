/*
 * Converts a device's time record to separate zone, date and time numbers and back. read() fetches
 * the record, fromRecord() decodes it and keeps the bytes, and toRecord() writes all seven numbers
 * over those bytes. fieldsSet() then tells a batch which of them to carry over to another device's
 * record.
 */
#include "device/dev_timeCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

static_assert(CDevTimeCfg::kRecordSize == ORVEX_TIME_CFG_SIZE, "time record size");
static_assert(CDevTimeCfg::kZoneOffset == ORVEX_TIME_OFF_ZONE && CDevTimeCfg::kYearOffset == ORVEX_TIME_OFF_YEAR &&
                  CDevTimeCfg::kMonthOffset == ORVEX_TIME_OFF_MONTH && CDevTimeCfg::kDayOffset == ORVEX_TIME_OFF_DAY &&
                  CDevTimeCfg::kHourOffset == ORVEX_TIME_OFF_HOUR &&
                  CDevTimeCfg::kMinuteOffset == ORVEX_TIME_OFF_MINUTE &&
                  CDevTimeCfg::kSecondOffset == ORVEX_TIME_OFF_SECOND,
              "time offsets");

CDevTimeCfg CDevTimeCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevTimeCfg cfg;
    cfg.zone = bytes.int32At(kZoneOffset);
    cfg.year = bytes.int32At(kYearOffset);
    cfg.month = bytes.int32At(kMonthOffset);
    cfg.day = bytes.int32At(kDayOffset);
    cfg.hour = bytes.int32At(kHourOffset);
    cfg.minute = bytes.int32At(kMinuteOffset);
    cfg.second = bytes.int32At(kSecondOffset);
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevTimeCfg::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    // The numbers go out just as the value holds them, with no calendar check here, so a month of
    // 13 would be written as it is.
    bytes.setInt32(kZoneOffset, zone);
    bytes.setInt32(kYearOffset, year);
    bytes.setInt32(kMonthOffset, month);
    bytes.setInt32(kDayOffset, day);
    bytes.setInt32(kHourOffset, hour);
    bytes.setInt32(kMinuteOffset, minute);
    bytes.setInt32(kSecondOffset, second);
    return bytes.bytes();
}

CDevShownFields CDevTimeCfg::fieldsSet(const QByteArray &record, bool withZone)
{
    CDevShownFields fields(CDevRecord::fromBytes(record, kRecordSize).bytes());
    // The six words from year to second are adjacent, so one range marks them: 24 + 4 - 4 = 24
    // bytes, from byte 4 to byte 27. The added 4 takes in the second itself.
    fields.add(kYearOffset, kSecondOffset + 4 - kYearOffset);
    // Without this mark a further device keeps its own zone, even though toRecord() put one into
    // the record.
    if (withZone)
        fields.add(kZoneOffset, 4);
    return fields;
}

CDevRead<CDevTimeCfg> CDevTimeCfg::read(void *handle, const QString &address)
{
    CDevRead<CDevTimeCfg> result;
    CDevRecord bytes(kRecordSize);
    result.ok = ORVEX_GetSystemTimeCfg(handle, bytes.data()) != 0;
    if (!result.ok)
        CDevRecord::logFailure("%1 getDevTimeConfigParam failed,ErrorCode:%2", address, &result.error);
    result.value = fromRecord(bytes.bytes());
    return result;
}
