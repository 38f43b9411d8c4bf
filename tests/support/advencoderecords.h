#pragma once

// Encoding and audio records as a device would send them, built field by field for the tests of the
// encoding and audio pages: a capability with its codecs, GOP structures, capture modes and streams,
// a stream list, and an audio capability with its formats; and the typed settings the pages take, read
// from such records.

#include "device/dev_audioCap.h"
#include "device/dev_audioCfg.h"
#include "device/dev_captureMode.h"
#include "device/dev_encodeCap.h"
#include "device/dev_streamCfgList.h"

#include "orvexsdk.h"

#include <QByteArray>
#include <QPair>
#include <QVector>

#include <cstdint>
#include <cstring>

struct CEncodeCapBuilder
{
    ORVEX_VIDEO_ENCODE_CAP_S record{};

    CEncodeCapBuilder &codecs(const QVector<int> &values);
    CEncodeCapBuilder &gops(const QVector<int> &values);
    CEncodeCapBuilder &iInterval(int smallest, int largest);
    CEncodeCapBuilder &captureMode(int width, int height, int fps);
    // A stream capability: its type, frame-rate limits, bit-rate range (of its first resolution), sizes
    // and Z-Comp modes.
    CEncodeCapBuilder &stream(int type, int maxFps, int maxMjpegFps, QPair<int, int> bitRates,
                              const QVector<QPair<int, int>> &sizes, const QVector<int> &zcompH264 = {0, 1, 2},
                              const QVector<int> &zcompH265 = {0, 1, 2});
    // Overwrites a count or any other field.
    CEncodeCapBuilder &set(int offset, int32_t value);
};

// One entry of a stream list.
struct stStreamEntry
{
    int enabled = 1;
    int type = 0;
    int mainKind = 0;
    int codec = 1;
    int width = 1920;
    int height = 1080;
    int bitRate = 4096;
    int bitType = 1;
    int frameRate = 25;
    int gop = 0;
    int iInterval = 50;
    int quality = 7;
    int smoothing = 5;
    int zcomp = 0;
    // The word the page never touches (+12).
    int reserved = 0;
};

ORVEX_VIDEO_STREAM_CFG_LIST_S streamList(const QVector<stStreamEntry> &entries);
ORVEX_VIDEO_CAPTURE_MODE_S captureModeRecord(int width, int height, int fps);
// Field of an entry of a stream list.
int32_t streamField(const ORVEX_VIDEO_STREAM_CFG_LIST_S &record, int position, int offset);

// An audio capability with one input and the formats given (code, sampling-rate codes).
ORVEX_AUDIO_CAP_S audioCap(const QVector<QPair<int, QVector<int>>> &formats);

template<class TRecord> QByteArray bytesOf(const TRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(record.abyData), int(sizeof(record.abyData)));
}

// The typed settings of a record, as the dialog hands them to its pages.
CDevEncodeCap typedOf(const ORVEX_VIDEO_ENCODE_CAP_S &record);
CDevStreamCfgList typedOf(const ORVEX_VIDEO_STREAM_CFG_LIST_S &record);
CDevCaptureMode typedOf(const ORVEX_VIDEO_CAPTURE_MODE_S &record);
CDevAudioCap typedOf(const ORVEX_AUDIO_CAP_S &record);
CDevAudioCfg typedOf(const ORVEX_AUDIO_CFG_S &record);

// Puts a typed setting's record (toRecord) into the record.
template<class TRecord> void putRecord(TRecord &record, const QByteArray &bytes)
{
    std::memcpy(record.abyData, bytes.constData(), qMin(sizeof(record.abyData), size_t(bytes.size())));
}

// Collects a page into a record as the dialog does: the record read into its typed setting, the page
// writing into that, and the setting's record put back.
template<class TRecord, class TCollect> void collectInto(TRecord *record, TCollect collect)
{
    auto value = typedOf(*record);
    collect(&value);
    putRecord(*record, value.toRecord());
}
