/*
 * Decodes a channel's recording mode and the streams for its three kinds of recording. Reading
 * goes through the shared readDevConfig(), and the value keeps only the four decoded numbers, so
 * it can't serve as the base for a write.
 */
#include "device/dev_storageStrategy.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

static_assert(CDevStorageStrategy::kRecordSize == ORVEX_STORAGE_STRATEGY_SIZE, "strategy record size");
static_assert(CDevStorageStrategy::kModeOffset == ORVEX_STORAGE_OFF_ENABLE &&
                  CDevStorageStrategy::kStreamScheduledOffset == ORVEX_STORAGE_OFF_STREAM_SCHEDULED &&
                  CDevStorageStrategy::kStreamManualOffset == ORVEX_STORAGE_OFF_STREAM_MANUAL &&
                  CDevStorageStrategy::kStreamAlarmOffset == ORVEX_STORAGE_OFF_STREAM_ALARM,
              "strategy offsets");

CDevStorageStrategy CDevStorageStrategy::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevStorageStrategy strategy;
    // The SDK's name for this offset speaks of an enable flag, but the whole number is kept, so
    // modes above 1 are not lost. The word at bytes 8 to 11, between the mode and the first
    // stream, is not decoded.
    strategy.mode = bytes.int32At(kModeOffset);
    strategy.streamScheduled = bytes.int32At(kStreamScheduledOffset);
    strategy.streamManual = bytes.int32At(kStreamManualOffset);
    strategy.streamAlarm = bytes.int32At(kStreamAlarmOffset);
    return strategy;
}

CDevRead<CDevStorageStrategy> CDevStorageStrategy::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevStorageStrategy>(
        handle, channel, ORVEX_GET_CHL_STORAGE_STRATEGY,
        "%1 ORVEX_GetDevConfig-ORVEX_GET_CHL_STORAGE_STRATEGY failed,ErrorCode:%2", address);
}
