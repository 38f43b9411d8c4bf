/*
 * Reads a device's clock and keeps just its 64-bit UTC value from the record.
 */
#include "device/dev_clock.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

static_assert(CDevClock::kRecordSize == ORVEX_DEVICE_CLOCK_SIZE && CDevClock::kUtcOffset == ORVEX_DEVICE_CLOCK_OFF_UTC,
              "clock record");

CDevClock CDevClock::fromRecord(const QByteArray &record)
{
    CDevClock clock;
    clock.utc = CDevRecord::fromBytes(record, kRecordSize).int64At(kUtcOffset);
    return clock;
}

CDevRead<CDevClock> CDevClock::read(void *handle, const QString &address)
{
    // The clock belongs to the whole device, so the request uses the SDK's device-level channel
    // number and read() takes no channel.
    return readDevConfig<CDevClock>(handle, ORVEX_DEVICE_CHANNEL, ORVEX_GET_DEVICE_CLOCK,
                                    "%1 ORVEX_GetDevConfig Get Dev_UTC  failed,ErrorCode:%2", address);
}
