/*
 * Decodes a device's cloud record into fields and carries the record to and from the device
 * through the SDK. To change a device, read it, set enabled on the result, build new bytes with
 * toRecord and pass those to write. The raw bytes travel along in record, and toRecord puts the
 * enabled switch alone into them, so edits to the other fields do not reach the device.
 */
#include "device/dev_cloudCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

static_assert(CDevCloudCfg::kRecordSize == ORVEX_CLOUD_INFO_SIZE, "cloud record size");

namespace {

// A text up to its NUL or its room; the register code runs to the record's end.
QString boundedText(const QByteArray &record, int offset, int room)
{
    // The room bounds the scan, so a text that fills its field without a NUL stops at the field's
    // end: the register code has 592 - 372 = 220 bytes.
    const char *start = record.constData() + offset;
    return QString::fromUtf8(start, int(qstrnlen(start, uint(room))));
}

} // namespace

CDevCloudCfg CDevCloudCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevCloudCfg cfg;
    cfg.enabled = bytes.int32At(kEnabledOffset) != 0;
    cfg.server = boundedText(bytes.bytes(), kServerOffset, kServerRoom);
    cfg.user = boundedText(bytes.bytes(), kUserOffset, kUserRoom);
    cfg.online = bytes.int32At(kStatusOffset) == 1;
    cfg.registerCode = boundedText(bytes.bytes(), kRegisterCodeOffset, kRegisterCodeRoom);
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevCloudCfg::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setInt32(kEnabledOffset, enabled ? 1 : 0);
    return bytes.bytes();
}

CDevRead<CDevCloudCfg> CDevCloudCfg::read(void *handle)
{
    CDevRead<CDevCloudCfg> result;
    CDevRecord bytes(kRecordSize);
    result.ok = ORVEX_GetNetWorkCloudInfo(handle, bytes.data()) != 0;
    if (result.ok)
        result.value = fromRecord(bytes.bytes());
    else
        result.error = quint32(ORVEX_GetLastError());
    return result;
}

CDevWrite CDevCloudCfg::write(void *handle, const QByteArray &record)
{
    CDevWrite result;
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    result.ok = ORVEX_SetNetWorkCloudInfo(handle, bytes.constData()) != 0;
    if (!result.ok)
        result.error = quint32(ORVEX_GetLastError());
    return result;
}
