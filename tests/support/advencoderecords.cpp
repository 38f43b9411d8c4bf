/*
 * Writes and reads 32-bit words at fixed byte offsets of raw device records. The builder's methods
 * return the builder for chaining, and those that append a capture mode or a stream use the count
 * already in the record as the next free slot. The typedOf overloads end the path: they pass a
 * record's bytes to the fromRecord of the matching typed setting.
 */
#include "support/advencoderecords.h"

#include "orvexsdk_advcfg.h"

#include <cstring>

namespace {

// Copies the value in the host's byte order; memcpy is used because a byte offset promises no
// alignment for an int32_t. The caller keeps offset + 4 within the record.
template<class TRecord> void put(TRecord &record, int offset, int32_t value)
{
    std::memcpy(record.abyData + offset, &value, sizeof(value));
}

// The values lie four bytes apart: three of them with listAt 100 go to 100, 104 and 108. An empty
// list writes only the count 0 and leaves earlier values in place.
template<class TRecord> void putList(TRecord &record, int countAt, int listAt, const QVector<int> &values)
{
    put(record, countAt, values.size());
    for (int i = 0; i < values.size(); ++i)
        put(record, listAt + 4 * i, values.at(i));
}

} // namespace

CEncodeCapBuilder &CEncodeCapBuilder::codecs(const QVector<int> &values)
{
    putList(record, ORVEX_ENCCAP_OFF_CODEC_COUNT, ORVEX_ENCCAP_OFF_CODECS, values);
    return *this;
}

CEncodeCapBuilder &CEncodeCapBuilder::gops(const QVector<int> &values)
{
    putList(record, ORVEX_ENCCAP_OFF_GOP_COUNT, ORVEX_ENCCAP_OFF_GOPS, values);
    return *this;
}

CEncodeCapBuilder &CEncodeCapBuilder::iInterval(int smallest, int largest)
{
    put(record, ORVEX_ENCCAP_OFF_MIN_I_INTERVAL, smallest);
    put(record, ORVEX_ENCCAP_OFF_MAX_I_INTERVAL, largest);
    return *this;
}

// Appends: on a fresh record the count is 0 and the mode fills the first slot, the next call the
// second. The count is raised last, after it has served to find the slot.
CEncodeCapBuilder &CEncodeCapBuilder::captureMode(int width, int height, int fps)
{
    int32_t count = 0;
    std::memcpy(&count, record.abyData + ORVEX_ENCCAP_OFF_CAPTURE_COUNT, 4);
    const int at = ORVEX_ENCCAP_OFF_CAPTURES + count * ORVEX_CAPTURE_MODE_SIZE;
    put(record, at, width);
    put(record, at + 4, height);
    put(record, at + 8, fps);
    put(record, ORVEX_ENCCAP_OFF_CAPTURE_COUNT, count + 1);
    return *this;
}

CEncodeCapBuilder &CEncodeCapBuilder::stream(int type, int maxFps, int maxMjpegFps, QPair<int, int> bitRates,
                                             const QVector<QPair<int, int>> &sizes, const QVector<int> &zcompH264,
                                             const QVector<int> &zcompH265)
{
    int32_t count = 0;
    std::memcpy(&count, record.abyData + ORVEX_ENCCAP_OFF_STREAM_COUNT, 4);
    const int at = ORVEX_ENCCAP_OFF_STREAMS + count * ORVEX_STREAMCAP_SIZE;
    put(record, at + ORVEX_STREAMCAP_OFF_TYPE, type);
    put(record, at + ORVEX_STREAMCAP_OFF_RES_COUNT, sizes.size());
    put(record, at + ORVEX_STREAMCAP_OFF_MAX_FPS, maxFps);
    put(record, at + ORVEX_STREAMCAP_OFF_MAX_MJPEG_FPS, maxMjpegFps);
    for (int i = 0; i < sizes.size(); ++i) {
        // A resolution is four words: width, height and the two ends of the bit-rate range. The
        // same range is written for each size.
        const int res = at + ORVEX_STREAMCAP_OFF_RESOLUTIONS + i * ORVEX_RESCAP_SIZE;
        put(record, res, sizes.at(i).first);
        put(record, res + 4, sizes.at(i).second);
        put(record, res + 8, bitRates.first);
        put(record, res + 12, bitRates.second);
    }
    putList(record, at + ORVEX_STREAMCAP_OFF_ZCOMP264_COUNT, at + ORVEX_STREAMCAP_OFF_ZCOMP264, zcompH264);
    putList(record, at + ORVEX_STREAMCAP_OFF_ZCOMP265_COUNT, at + ORVEX_STREAMCAP_OFF_ZCOMP265, zcompH265);
    put(record, ORVEX_ENCCAP_OFF_STREAM_COUNT, count + 1);
    return *this;
}

// The offset is in bytes from the record's start. A capture or stream count set here also moves
// the slot that the next captureMode or stream call fills.
CEncodeCapBuilder &CEncodeCapBuilder::set(int offset, int32_t value)
{
    put(record, offset, value);
    return *this;
}

ORVEX_VIDEO_STREAM_CFG_LIST_S streamList(const QVector<stStreamEntry> &entries)
{
    ORVEX_VIDEO_STREAM_CFG_LIST_S record{};
    put(record, 0, entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const stStreamEntry &e = entries.at(i);
        const int at = ORVEX_STREAM_CFG_OFF_FIRST + i * ORVEX_STREAM_CFG_SIZE;
        // The order is that of the record, not of stStreamEntry: reserved is declared last there
        // but is the fourth word here, at byte 12. The 15 words take 60 bytes, so inserting or
        // moving one shifts all that follow.
        const int32_t fields[] = {e.enabled, e.type,      e.mainKind, e.reserved,  e.codec,
                                  e.width,   e.height,    e.bitRate,  e.bitType,   e.frameRate,
                                  e.gop,     e.iInterval, e.quality,  e.smoothing, e.zcomp};
        std::memcpy(record.abyData + at, fields, sizeof(fields));
    }
    return record;
}

ORVEX_VIDEO_CAPTURE_MODE_S captureModeRecord(int width, int height, int fps)
{
    ORVEX_VIDEO_CAPTURE_MODE_S record{};
    put(record, 0, width);
    put(record, 4, height);
    put(record, 8, fps);
    return record;
}

// The position counts from 0 and the offset is in bytes within the entry: position 1 with offset
// 12 reads the reserved word of the second entry.
int32_t streamField(const ORVEX_VIDEO_STREAM_CFG_LIST_S &record, int position, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, record.abyData + ORVEX_STREAM_CFG_OFF_FIRST + position * ORVEX_STREAM_CFG_SIZE + offset, 4);
    return value;
}

ORVEX_AUDIO_CAP_S audioCap(const QVector<QPair<int, QVector<int>>> &formats)
{
    ORVEX_AUDIO_CAP_S record{};
    put(record, ORVEX_AUDIOCAP_OFF_INPUTS, 1);
    put(record, ORVEX_AUDIOCAP_OFF_FORMAT_COUNT, formats.size());
    for (int i = 0; i < formats.size(); ++i) {
        // A format holds its code at byte 0, the number of its sampling rates at 4 and the rates
        // from 8 on, so two rates lie at 8 and 12.
        const int at = ORVEX_AUDIOCAP_OFF_FORMATS + i * ORVEX_AUDIOCAP_FORMAT_SIZE;
        put(record, at, formats.at(i).first);
        putList(record, at + 4, at + 8, formats.at(i).second);
    }
    return record;
}

CDevEncodeCap typedOf(const ORVEX_VIDEO_ENCODE_CAP_S &record)
{
    return CDevEncodeCap::fromRecord(bytesOf(record));
}

CDevStreamCfgList typedOf(const ORVEX_VIDEO_STREAM_CFG_LIST_S &record)
{
    return CDevStreamCfgList::fromRecord(bytesOf(record));
}

CDevCaptureMode typedOf(const ORVEX_VIDEO_CAPTURE_MODE_S &record)
{
    return CDevCaptureMode::fromRecord(bytesOf(record));
}

CDevAudioCap typedOf(const ORVEX_AUDIO_CAP_S &record)
{
    return CDevAudioCap::fromRecord(bytesOf(record));
}

CDevAudioCfg typedOf(const ORVEX_AUDIO_CFG_S &record)
{
    return CDevAudioCfg::fromRecord(bytesOf(record));
}
