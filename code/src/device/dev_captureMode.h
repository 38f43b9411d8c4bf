#pragma once

// A channel's capture mode, the picture size and frame rate its sensor delivers, as configuration
// commands 124 (read) and 125 (write) carry it: a 12-byte record of three 32-bit words, the width at
// byte 0, the height at 4 and the frame rate at 8. The encoding capability lists the modes a sensor
// supports in the same form. The value owns every byte of the record.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

class CDevCaptureMode
{
public:
    static constexpr int kRecordSize = 12;
    static constexpr int kWidthOffset = 0;
    static constexpr int kHeightOffset = 4;
    static constexpr int kFpsOffset = 8;

    quint32 width = 0;
    quint32 height = 0;
    quint32 fps = 0;

    // The mode of a record (a short record is read as if zero-filled to its size).
    static CDevCaptureMode fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // Reads the channel's current mode; a failure is logged as
    // "Dev(addr:%1) ORVEX_GetDevConfig-Encode failed, ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevCaptureMode> read(void *handle, int channel, const QString &address);

    bool operator==(const CDevCaptureMode &other) const
    {
        return width == other.width && height == other.height && fps == other.fps;
    }
    bool operator!=(const CDevCaptureMode &other) const { return !(*this == other); }
};
