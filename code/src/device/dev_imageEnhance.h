#pragma once

// A channel's picture enhancement as configuration commands 237 (read) and 236 (write) carry it: a
// 280-byte record of 32-bit fields, brightness at byte 0, contrast 4, saturation 8, sharpness 12, the
// mirror and rotation mode 16, 2D noise reduction 20 and 3D noise reduction 24 (the levels 0 to 255).
// A record built for a write keeps every other byte as the device answered it.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevImageEnhance
{
public:
    static constexpr int kRecordSize = 280;
    static constexpr unsigned kReadCommand = 237;
    static constexpr int kBrightnessOffset = 0;
    static constexpr int kContrastOffset = 4;
    static constexpr int kSaturationOffset = 8;
    static constexpr int kSharpnessOffset = 12;
    static constexpr int kMirrorOffset = 16;
    static constexpr int kDenoise2DOffset = 20;
    static constexpr int kDenoise3DOffset = 24;

    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    int sharpness = 0;
    int mirror = 0;
    int denoise2D = 0;
    int denoise3D = 0;
    // The record as the device answered it (empty before a read).
    QByteArray record;

    static CDevImageEnhance fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields that toRecord() writes, marked over the record (every other byte is the base record's):
    // what a copy or batch takes from the page's record onto another channel's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged with the address and the SDK's error. Blocks:
    // call it from a job.
    static CDevRead<CDevImageEnhance> read(void *handle, int channel, const QString &address);
};
