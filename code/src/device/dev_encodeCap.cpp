/*
 * Decodes a channel's encoding capability from one flat record into lists of codecs, GOP
 * structures, capture modes and streams. read() fetches the record through the shared capability
 * helper, and fromRecord() walks it by fixed offsets. Each list is a count followed by entries,
 * and the count is limited to the record's room before the loop, so a wrong count cannot lead into
 * the next field. Callers then pick a stream with streamOfType().
 */
#include "device/dev_encodeCap.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

// These checks tie the offsets written out in the class to the SDK's own header; a mismatch fails
// the build rather than decoding the wrong words.
static_assert(CDevEncodeCap::kRecordSize == ORVEX_CAPABILITY_ENCODE_SIZE, "encoding capability size");
static_assert(CDevEncodeCap::kCodecCountOffset == ORVEX_ENCCAP_OFF_CODEC_COUNT &&
                  CDevEncodeCap::kCodecsOffset == ORVEX_ENCCAP_OFF_CODECS &&
                  CDevEncodeCap::kMaxCodecs == ORVEX_ENCCAP_CODEC_MAX &&
                  CDevEncodeCap::kMinIIntervalOffset == ORVEX_ENCCAP_OFF_MIN_I_INTERVAL &&
                  CDevEncodeCap::kMaxIIntervalOffset == ORVEX_ENCCAP_OFF_MAX_I_INTERVAL &&
                  CDevEncodeCap::kGopCountOffset == ORVEX_ENCCAP_OFF_GOP_COUNT &&
                  CDevEncodeCap::kGopsOffset == ORVEX_ENCCAP_OFF_GOPS &&
                  CDevEncodeCap::kMaxGops == ORVEX_ENCCAP_GOP_MAX,
              "encoding capability: codecs, I-frame interval and GOP structures");
static_assert(CDevEncodeCap::kCaptureCountOffset == ORVEX_ENCCAP_OFF_CAPTURE_COUNT &&
                  CDevEncodeCap::kCapturesOffset == ORVEX_ENCCAP_OFF_CAPTURES &&
                  CDevEncodeCap::kMaxCaptures == ORVEX_ENCCAP_CAPTURE_MAX &&
                  CDevEncodeCap::kStreamCountOffset == ORVEX_ENCCAP_OFF_STREAM_COUNT &&
                  CDevEncodeCap::kStreamsOffset == ORVEX_ENCCAP_OFF_STREAMS &&
                  CDevEncodeCap::kMaxStreams == ORVEX_ENCCAP_STREAM_MAX,
              "encoding capability: capture modes and streams");
// These offsets count from the start of one stream capability, not from the start of the record.
static_assert(CDevEncodeCap::kStreamSize == ORVEX_STREAMCAP_SIZE &&
                  CDevEncodeCap::kStreamTypeOffset == ORVEX_STREAMCAP_OFF_TYPE &&
                  CDevEncodeCap::kResolutionCountOffset == ORVEX_STREAMCAP_OFF_RES_COUNT &&
                  CDevEncodeCap::kMaxFpsOffset == ORVEX_STREAMCAP_OFF_MAX_FPS &&
                  CDevEncodeCap::kMaxMjpegFpsOffset == ORVEX_STREAMCAP_OFF_MAX_MJPEG_FPS &&
                  CDevEncodeCap::kResolutionsOffset == ORVEX_STREAMCAP_OFF_RESOLUTIONS &&
                  CDevEncodeCap::kResolutionSize == ORVEX_RESCAP_SIZE &&
                  CDevEncodeCap::kMaxResolutions == ORVEX_STREAMCAP_RES_MAX &&
                  CDevEncodeCap::kZcompH264CountOffset == ORVEX_STREAMCAP_OFF_ZCOMP264_COUNT &&
                  CDevEncodeCap::kZcompH264Offset == ORVEX_STREAMCAP_OFF_ZCOMP264 &&
                  CDevEncodeCap::kZcompH265CountOffset == ORVEX_STREAMCAP_OFF_ZCOMP265_COUNT &&
                  CDevEncodeCap::kZcompH265Offset == ORVEX_STREAMCAP_OFF_ZCOMP265 &&
                  CDevEncodeCap::kMaxZcompModes == ORVEX_STREAMCAP_ZCOMP_MAX,
              "stream capability");

namespace {

// Reads a counted list of 32-bit words. For the codecs the count is at 12 and the entries at 16,
// 20 and 24; a count of 5 with room for 3 gives three values, and a count of 0 an empty list.
QVector<int> listAt(const CDevRecord &bytes, int countOffset, int listOffset, int room)
{
    QVector<int> values;
    const int count = bytes.countAt(countOffset, room);
    for (int i = 0; i < count; ++i)
        values.append(bytes.int32At(listOffset + 4 * i));
    return values;
}

} // namespace

// The first match wins. The pointer leads into this object's own list, so use it only while the
// capability lives and its streams are unchanged.
const CDevEncodeCap::Stream *CDevEncodeCap::streamOfType(int type) const
{
    for (const Stream &stream : streams) {
        if (stream.type == type)
            return &stream;
    }
    return nullptr;
}

CDevEncodeCap CDevEncodeCap::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevEncodeCap cap;
    cap.codecs = listAt(bytes, kCodecCountOffset, kCodecsOffset, kMaxCodecs);
    // Both interval limits are unsigned in the record, while int32At() reads signed words, hence
    // the casts.
    cap.minIInterval = quint32(bytes.int32At(kMinIIntervalOffset));
    cap.maxIInterval = quint32(bytes.int32At(kMaxIIntervalOffset));
    cap.gops = listAt(bytes, kGopCountOffset, kGopsOffset, kMaxGops);

    const int modes = bytes.countAt(kCaptureCountOffset, kMaxCaptures);
    for (int i = 0; i < modes; ++i) {
        // Mode 2 starts at 60 + 2 * 12 = 84. A full list of 16 ends at 252, exactly where the
        // stream count begins.
        const int at = kCapturesOffset + i * CDevCaptureMode::kRecordSize;
        cap.captureModes.append(CDevCaptureMode::fromRecord(bytes.bytes().mid(at, CDevCaptureMode::kRecordSize)));
    }

    const int streams = bytes.countAt(kStreamCountOffset, kMaxStreams);
    for (int i = 0; i < streams; ++i) {
        // Stream 1 starts at 256 + 756 = 1012. A full list of 16 ends at 12352, inside the
        // 12612-byte record.
        const int at = kStreamsOffset + i * kStreamSize;
        Stream stream;
        stream.type = bytes.int32At(at + kStreamTypeOffset);
        stream.maxFps = bytes.int32At(at + kMaxFpsOffset);
        stream.maxMjpegFps = bytes.int32At(at + kMaxMjpegFpsOffset);
        // Words 8 and 12 of the first resolution entry, at 92 and 96 within the stream, stand for
        // the whole stream. They are read even when the resolution count is 0.
        stream.minBitRate = quint32(bytes.int32At(at + kResolutionsOffset + 8));
        stream.maxBitRate = quint32(bytes.int32At(at + kResolutionsOffset + 12));
        // 32 entries of 20 bytes fill 84 to 723, right up to the H.264 Z-Comp count at 724, so a
        // larger count would read mode words as sizes.
        const int sizes = bytes.countAt(at + kResolutionCountOffset, kMaxResolutions);
        for (int r = 0; r < sizes; ++r) {
            const int res = at + kResolutionsOffset + r * kResolutionSize;
            // Only width and height are kept for each entry; the bit rates of later entries are
            // dropped.
            stream.resolutions.append({quint32(bytes.int32At(res)), quint32(bytes.int32At(res + 4))});
        }
        // Three modes from 728 end at 740, where the H.265 count starts, so both lists rely on the
        // same limit of 3.
        stream.zcompH264 = listAt(bytes, at + kZcompH264CountOffset, at + kZcompH264Offset, kMaxZcompModes);
        stream.zcompH265 = listAt(bytes, at + kZcompH265CountOffset, at + kZcompH265Offset, kMaxZcompModes);
        cap.streams.append(stream);
    }
    // Keeps the full-size copy that was decoded, not the argument, which may have been shorter.
    cap.record = bytes.bytes();
    return cap;
}

CDevRead<CDevEncodeCap> CDevEncodeCap::read(void *handle, int channel, const QString &address)
{
    // The helper gets the capability type and the log text; the address only names the device in
    // that message.
    return readDevCapability<CDevEncodeCap>(handle, channel, ORVEX_CAPABILITY_ENCODE,
                                            "Dev(addr:%1) ORVEX_GetDeviceCapability-Encode failed, ErrorCode:%2",
                                            address);
}
