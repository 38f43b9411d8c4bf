/*
 * Converts a sensor's capture mode between its 12-byte record and width, height and frame rate,
 * and reads the current mode from a channel.
 */
#include "device/dev_captureMode.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

static_assert(CDevCaptureMode::kRecordSize == ORVEX_CAPTURE_MODE_SIZE, "capture mode record size");

CDevCaptureMode CDevCaptureMode::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevCaptureMode mode;
    mode.width = quint32(bytes.int32At(kWidthOffset));
    mode.height = quint32(bytes.int32At(kHeightOffset));
    mode.fps = quint32(bytes.int32At(kFpsOffset));
    return mode;
}

QByteArray CDevCaptureMode::toRecord() const
{
    // Starts from a new record, with no copy of the one read: three 4-byte words at 0, 4 and 8
    // cover all 12 bytes, so nothing from the device is lost.
    CDevRecord bytes(kRecordSize);
    bytes.setInt32(kWidthOffset, int32_t(width));
    bytes.setInt32(kHeightOffset, int32_t(height));
    bytes.setInt32(kFpsOffset, int32_t(fps));
    return bytes.bytes();
}

CDevRead<CDevCaptureMode> CDevCaptureMode::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevCaptureMode>(handle, channel, ORVEX_GET_CAPTURE_MODE,
                                          "Dev(addr:%1) ORVEX_GetDevConfig-Encode failed, ErrorCode:%2", address);
}
