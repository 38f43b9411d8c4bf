/*
 * Asks the SDK for a channel's alarm capability and reduces the raw answer to one flag. read()
 * fills a record buffer and hands it to fromRecord(), which itself calls no device.
 */
#include "device/dev_alarmCap.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

static_assert(CDevAlarmCap::kRecordSize == ORVEX_CAPABILITY_ALARM_SIZE &&
                  CDevAlarmCap::kRecordSize == sizeof(ORVEX_ALARM_CAP_S) &&
                  CDevAlarmCap::kMotionOffset == ORVEX_ALARMCAP_OFF_MOTION,
              "alarm capability layout");

CDevAlarmCap CDevAlarmCap::fromRecord(const QByteArray &record)
{
    CDevAlarmCap cap;
    // Any non-zero word counts as supported, so 1 and 2 both give true.
    cap.motionSupported = CDevRecord::fromBytes(record, kRecordSize).int32At(kMotionOffset) != 0;
    return cap;
}

CDevRead<CDevAlarmCap> CDevAlarmCap::read(void *handle, int channel, const QString &address, const char *failureLog)
{
    CDevRead<CDevAlarmCap> result;
    CDevRecord bytes(kRecordSize);
    UINT32 returned = 0;
    result.ok = ORVEX_GetDeviceCapability(handle, INT32(channel), ORVEX_CAPABILITY_ALARM, bytes.data(),
                                          UINT32(bytes.size()), &returned) != 0;
    if (!result.ok)
        CDevRecord::logFailure(failureLog, address, &result.error);
    // Runs after a failed call too, so callers must check ok before using the value.
    result.value = fromRecord(bytes.bytes());
    return result;
}
