#pragma once

// What the encoding page knows without a widget: its option tables (codecs, bit-rate types, GOP
// structures, frame rates, Z-Comp modes), the names of resolutions and capture modes, and the
// encoding capability and stream list read out of their device records with every count held to the
// room the record has. The page fills its combo boxes from these and writes back through
// writeStreamEntry; the tests check the tables here without building the page.

#include "orvexsdk.h"

#include <QString>
#include <QVector>

#include <cstdint>

namespace advcoding {

// Stream types of both records; entry s of the page's per-stream arrays serves type s.
enum StreamType : int
{
    StreamMain = 0,
    StreamSub = 1,
    StreamThird = 2,
    StreamCount = 3,
};

// Compression codes (item data of the compression combos).
enum Codec : int
{
    CodecMjpeg = 0,
    CodecH264 = 1,
    CodecH265 = 2,
};

// One combo item: the text shown and the SDK value it stands for.
struct Option
{
    QString text;
    int value = 0;
};

// A resolution as the resolution combos list it: the text shown and the "%1*%2" key carried as item
// data, from which a save takes the width and height.
struct ResolutionName
{
    QString text;
    QString key;
};

// The name of a resolution. Common sizes carry their short name ("1280*720(720P)") only when width and
// height are exactly that size; any other size, also one with the same pixel count (960*960, 576*704),
// is named "%1*%2" by itself, so that saving it keeps its own width and height.
ResolutionName resolutionName(uint32_t width, uint32_t height);

// Item of a codec (0 MJPEG, 1 H.264, 2 H.265); false for any other code.
bool codecOption(int codec, Option *option);
// Item of a GOP structure (0 IP, 1 IBP, 2 IBBP, 3 I), translated; false for any other code.
bool gopOption(int gop, Option *option);
// Item of a Z-Comp mode (0 Off, 1 Basic Mode, 2 Advanced Mode), translated; false for any other code.
bool zcompOption(int mode, Option *option);
// The two bit-rate types in list order, so that an item's index is its value: CBR (0), VBR (1).
QVector<Option> bitTypeOptions();
// The frame rates a stream may offer, lowest first.
const QVector<int> &frameRates();
// The frame rates up to the limit (none for a limit below 1).
QVector<int> frameRatesUpTo(int limit);
// "%1*%2@%3": a capture mode's width, height and frame rate.
QString captureModeText(uint32_t width, uint32_t height, uint32_t fps);

// ---- The encoding capability (capability 4) ------------------------------------------------------

struct CaptureMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
};

struct Resolution
{
    uint32_t width = 0;
    uint32_t height = 0;
};

// What one stream can do.
struct StreamCap
{
    int type = -1;
    int maxFps = 0;      // H.264 and H.265; 0 not given
    int maxMjpegFps = 0; // 0 not given
    // The bit-rate range of the stream: that of its first resolution entry, in Kbps.
    uint32_t minBitRate = 0;
    uint32_t maxBitRate = 0;
    QVector<Resolution> resolutions;
    QVector<int> zcompH264;
    QVector<int> zcompH265;
};

struct EncodeCap
{
    QVector<int> codecs;
    uint32_t minIInterval = 0;
    uint32_t maxIInterval = 0;
    QVector<int> gops;
    QVector<CaptureMode> captureModes;
    QVector<StreamCap> streams;

    // The capability of the stream type, or null when the device lists none.
    const StreamCap *streamOfType(int type) const;
};

EncodeCap readEncodeCap(const ORVEX_VIDEO_ENCODE_CAP_S &record);

// ---- The stream list (command 122) ---------------------------------------------------------------

// One entry of the stream list, with its place in the record.
struct StreamEntry
{
    int position = 0;
    uint32_t enabled = 0;
    int type = -1;
    uint32_t mainKind = 0;
    int codec = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitRate = 0;
    int bitType = 0;
    int frameRate = 0;
    int gop = 0;
    uint32_t iInterval = 0;
    int quality = 0;
    int smoothing = 0;
    int zcomp = 0;

    // The page's stream this entry shows (StreamMain for a main entry of kind 0, StreamSub, StreamThird),
    // or -1 for an entry the page leaves alone.
    int pageStream() const;
};

// The first count entries of the list, in record order (at most the record's sixteen).
QVector<StreamEntry> readStreamEntries(const ORVEX_VIDEO_STREAM_CFG_LIST_S &record);

// The entries the page shows: those of a stream type the capability lists, without a main entry of
// kind 1; none when the capability lists no stream. Order is kept.
QVector<StreamEntry> shownStreams(const EncodeCap &cap, const QVector<StreamEntry> &entries);

// The page's values of one stream, written into an entry of the dialog's list. Fields the page does not
// own (type, main-stream kind and the word after it) keep what the device sent.
struct StreamValues
{
    bool writeEnabled = false; // the switch is the user's (device type 1)
    uint32_t enabled = 0;
    int codec = 0;
    bool writeSize = false; // a resolution is chosen
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitRate = 0;
    int bitType = 0;
    int frameRate = 0;
    int gop = 0;
    uint32_t iInterval = 0;
    int quality = 0;
    int smoothing = 0;
    int zcomp = 0;
};
void writeStreamEntry(ORVEX_VIDEO_STREAM_CFG_LIST_S &record, int position, const StreamValues &values);

// The "%1*%2" key split into width and height; false when it is not two decimal numbers.
bool splitResolutionKey(const QString &key, uint32_t *width, uint32_t *height);

} // namespace advcoding
