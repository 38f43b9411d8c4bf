#pragma once

// A channel's encoding capability as capability type 4 answers it: a 12612-byte record of 32-bit
// words. Byte 12 counts the codecs listed from 16 (room for 3), 28 and 32 hold the smallest and largest
// I-frame interval, 36 counts the GOP structures listed from 40 (room for 4), 56 counts the capture
// modes listed from 60 (12-byte modes, room for 16), and 252 counts the stream capabilities listed from
// 256 (756 bytes each, room for 16). A stream capability holds its stream type at 0, its resolution
// count at 4, its frame-rate limits for H.264/H.265 at 12 and for MJPEG at 16, its resolutions from 84
// (20 bytes each: width, height, lowest and highest bit rate; room for 32) and its Z-Comp modes for
// H.264 (count at 724, modes from 728) and H.265 (count at 740, modes from 744), room for 3 each.
// Every count is held to the room the record has for it. A capability is only read, never written.

#include "device/dev_captureMode.h"
#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class CDevEncodeCap
{
public:
    static constexpr int kRecordSize = 12612;
    static constexpr int kCodecCountOffset = 12;
    static constexpr int kCodecsOffset = 16;
    static constexpr int kMaxCodecs = 3;
    static constexpr int kMinIIntervalOffset = 28;
    static constexpr int kMaxIIntervalOffset = 32;
    static constexpr int kGopCountOffset = 36;
    static constexpr int kGopsOffset = 40;
    static constexpr int kMaxGops = 4;
    static constexpr int kCaptureCountOffset = 56;
    static constexpr int kCapturesOffset = 60;
    static constexpr int kMaxCaptures = 16;
    static constexpr int kStreamCountOffset = 252;
    static constexpr int kStreamsOffset = 256;
    static constexpr int kMaxStreams = 16;
    // Within a stream capability.
    static constexpr int kStreamSize = 756;
    static constexpr int kStreamTypeOffset = 0;
    static constexpr int kResolutionCountOffset = 4;
    static constexpr int kMaxFpsOffset = 12;
    static constexpr int kMaxMjpegFpsOffset = 16;
    static constexpr int kResolutionsOffset = 84;
    static constexpr int kResolutionSize = 20;
    static constexpr int kMaxResolutions = 32;
    static constexpr int kZcompH264CountOffset = 724;
    static constexpr int kZcompH264Offset = 728;
    static constexpr int kZcompH265CountOffset = 740;
    static constexpr int kZcompH265Offset = 744;
    static constexpr int kMaxZcompModes = 3;

    struct Resolution
    {
        quint32 width = 0;
        quint32 height = 0;
    };

    // What one stream can do.
    struct Stream
    {
        int type = -1;       // 0 main, 1 sub, 2 third
        int maxFps = 0;      // H.264 and H.265; 0 not given
        int maxMjpegFps = 0; // 0 not given
        // The bit-rate range of the stream in Kbps: that of its first resolution entry.
        quint32 minBitRate = 0;
        quint32 maxBitRate = 0;
        QVector<Resolution> resolutions;
        QVector<int> zcompH264;
        QVector<int> zcompH265;
    };

    QVector<int> codecs; // 0 MJPEG, 1 H.264, 2 H.265
    quint32 minIInterval = 0;
    quint32 maxIInterval = 0;
    QVector<int> gops; // 0 IP, 1 IBP, 2 IBBP, 3 I
    QVector<CDevCaptureMode> captureModes;
    QVector<Stream> streams;
    // The record as the device answered it (empty before a read).
    QByteArray record;

    // The capability of the stream type, or null when the device lists none.
    const Stream *streamOfType(int type) const;

    // The capability of a record (a short record is read as if zero-filled to its size).
    static CDevEncodeCap fromRecord(const QByteArray &record);
    // Reads the channel's capability; a failure is logged as
    // "Dev(addr:%1) ORVEX_GetDeviceCapability-Encode failed, ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevEncodeCap> read(void *handle, int channel, const QString &address);
};
