/*
 * Decodes a channel's picture enhancement record into seven integers and writes them back over the
 * same bytes. The fields fill the first 28 bytes; the remaining 252 travel unchanged in the record
 * member, so a write should start from a value that was read.
 */
#include "device/dev_imageEnhance.h"

#include "device/dev_record.h"

#include "orvexsdk_advcfg.h"

static_assert(CDevImageEnhance::kRecordSize == ORVEX_ENHANCE_SIZE, "enhancement record size");
// Here the read command is one above the write command (236 + 1 = 237), the reverse of exposure
// and illumination, where it is one below.
static_assert(CDevImageEnhance::kReadCommand == ORVEX_SET_IMAGE_ENHANCE + 1, "enhancement read command");

CDevImageEnhance CDevImageEnhance::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevImageEnhance v;
    v.brightness = bytes.int32At(kBrightnessOffset);
    v.contrast = bytes.int32At(kContrastOffset);
    v.saturation = bytes.int32At(kSaturationOffset);
    v.sharpness = bytes.int32At(kSharpnessOffset);
    v.mirror = bytes.int32At(kMirrorOffset);
    v.denoise2D = bytes.int32At(kDenoise2DOffset);
    v.denoise3D = bytes.int32At(kDenoise3DOffset);
    v.record = bytes.bytes();
    return v;
}

QByteArray CDevImageEnhance::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    // The levels go out as they stand, with no range check, so a caller has to keep them within 0
    // to 255.
    bytes.setInt32(kBrightnessOffset, brightness);
    bytes.setInt32(kContrastOffset, contrast);
    bytes.setInt32(kSaturationOffset, saturation);
    bytes.setInt32(kSharpnessOffset, sharpness);
    bytes.setInt32(kMirrorOffset, mirror);
    bytes.setInt32(kDenoise2DOffset, denoise2D);
    bytes.setInt32(kDenoise3DOffset, denoise3D);
    return bytes.bytes();
}

CDevShownFields CDevImageEnhance::fieldsWritten(const QByteArray &record)
{
    // Keep these seven offsets in step with toRecord(); one left out would not be marked for a
    // copy to another channel.
    return CDevShownFields(record).addInt32s({kBrightnessOffset, kContrastOffset, kSaturationOffset, kSharpnessOffset,
                                              kMirrorOffset, kDenoise2DOffset, kDenoise3DOffset});
}

CDevRead<CDevImageEnhance> CDevImageEnhance::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevImageEnhance>(handle, channel, kReadCommand,
                                           "Dev(addr:%1) ORVEX_GetChnImgEnhance failed, ErrorCode:%2", address);
}
