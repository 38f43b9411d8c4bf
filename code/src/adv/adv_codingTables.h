#pragma once

// What the encoding page knows without a widget: its option tables (codecs, bit-rate types, GOP
// structures, frame rates, Z-Comp modes), the names of resolutions and capture modes, and which of the
// device's streams it shows. The page fills its combo boxes from these and writes back through
// writeStreamEntry; the tests check the tables here without building the page.

#include "device/dev_encodeCap.h"
#include "device/dev_streamCfgList.h"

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

// ---- The capability and the stream list as the page reads them -----------------------------------

using StreamCap = CDevEncodeCap::Stream;
using StreamEntry = CDevStreamCfgList::Entry;

// The page's stream an entry shows (StreamMain for a main entry of kind 0, StreamSub, StreamThird), or
// -1 for an entry the page leaves alone.
int pageStream(const StreamEntry &entry);

// The entries the page shows: those of a stream type the capability lists, without a main entry of
// kind 1; none when the capability lists no stream. Order is kept.
QVector<StreamEntry> shownStreams(const CDevEncodeCap &cap, const QVector<StreamEntry> &entries);

// Writes the page's values of one stream into the list's entry at its position. The enable flag only
// with withEnable (the switch is the user's on a camera), width and height only with withSize (a
// resolution is chosen); type and main-stream kind stay the device's.
void writeStreamEntry(CDevStreamCfgList &list, const StreamEntry &entry, bool withEnable, bool withSize);

// The "%1*%2" key split into width and height; false when it is not two decimal numbers.
bool splitResolutionKey(const QString &key, uint32_t *width, uint32_t *height);

} // namespace advcoding
