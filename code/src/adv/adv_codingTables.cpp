#include "adv/adv_codingTables.h"

#include "adv/adv_records.h"

#include "orvexsdk_advcfg.h"

#include <QCoreApplication>
#include <QStringList>

namespace advcoding {

namespace {

struct NamedSize
{
    uint32_t width;
    uint32_t height;
    const char *name;
};

// Short names of common sizes; a size gets one only when both its width and height match.
const NamedSize kNamedSizes[] = {
    {176, 144, "QCIF"},  {352, 288, "CIF"},   {704, 288, "2CIF"},   {720, 288, "HalfD1"},
    {704, 576, "4CIF"},  {720, 576, "D1"},    {960, 576, "960H"},   {1024, 768, "XGA"},
    {1280, 720, "720P"}, {1280, 960, "960P"}, {1280, 1024, "SXGA"}, {1920, 1080, "1080P"},
};

// A count read from a record (unsigned on the wire), held to the room the record has for it.
int heldCount(int32_t count, int room)
{
    return int(qMin<uint32_t>(uint32_t(count), uint32_t(room)));
}

template<class TRecord> QVector<int> readList(const TRecord &record, size_t countAt, size_t listAt, int room)
{
    QVector<int> values;
    const int n = heldCount(recordInt32(record, countAt), room);
    for (int i = 0; i < n; ++i)
        values.append(recordInt32(record, listAt + 4 * size_t(i)));
    return values;
}

uint32_t u32(int32_t value)
{
    return uint32_t(value);
}

} // namespace

ResolutionName resolutionName(uint32_t width, uint32_t height)
{
    const QString key = QStringLiteral("%1*%2").arg(width).arg(height);
    for (const NamedSize &size : kNamedSizes) {
        if (size.width == width && size.height == height)
            return {QStringLiteral("%1(%2)").arg(key, QLatin1String(size.name)), key};
    }
    return {key, key};
}

bool codecOption(int codec, Option *option)
{
    static const char *const kTexts[] = {"MJPEG", "H.264", "H.265"};
    if (codec < CodecMjpeg || codec > CodecH265)
        return false;
    *option = {QLatin1String(kTexts[codec]), codec};
    return true;
}

bool gopOption(int gop, Option *option)
{
    static const char *const kTexts[] = {
        QT_TRANSLATE_NOOP("CAdvCodingWgt", "IP"), QT_TRANSLATE_NOOP("CAdvCodingWgt", "IBP"),
        QT_TRANSLATE_NOOP("CAdvCodingWgt", "IBBP"), QT_TRANSLATE_NOOP("CAdvCodingWgt", "I")};
    if (gop < 0 || gop > 3)
        return false;
    *option = {QCoreApplication::translate("CAdvCodingWgt", kTexts[gop]), gop};
    return true;
}

bool zcompOption(int mode, Option *option)
{
    static const char *const kTexts[] = {QT_TRANSLATE_NOOP("CAdvCodingWgt", "Off"),
                                         QT_TRANSLATE_NOOP("CAdvCodingWgt", "Basic Mode"),
                                         QT_TRANSLATE_NOOP("CAdvCodingWgt", "Advanced Mode")};
    if (mode < 0 || mode > 2)
        return false;
    *option = {QCoreApplication::translate("CAdvCodingWgt", kTexts[mode]), mode};
    return true;
}

QVector<Option> bitTypeOptions()
{
    return {{QCoreApplication::translate("CAdvCodingWgt", "CBR"), 0},
            {QCoreApplication::translate("CAdvCodingWgt", "VBR"), 1}};
}

const QVector<int> &frameRates()
{
    static const QVector<int> rates{1, 3, 5, 6, 8, 10, 12, 15, 20, 25, 30, 50, 60};
    return rates;
}

QVector<int> frameRatesUpTo(int limit)
{
    QVector<int> rates;
    for (int rate : frameRates()) {
        if (rate <= limit)
            rates.append(rate);
    }
    return rates;
}

QString captureModeText(uint32_t width, uint32_t height, uint32_t fps)
{
    return QStringLiteral("%1*%2@%3").arg(width).arg(height).arg(fps);
}

const StreamCap *EncodeCap::streamOfType(int type) const
{
    for (const StreamCap &stream : streams) {
        if (stream.type == type)
            return &stream;
    }
    return nullptr;
}

EncodeCap readEncodeCap(const ORVEX_VIDEO_ENCODE_CAP_S &record)
{
    EncodeCap cap;
    cap.codecs = readList(record, ORVEX_ENCCAP_OFF_CODEC_COUNT, ORVEX_ENCCAP_OFF_CODECS, ORVEX_ENCCAP_CODEC_MAX);
    cap.minIInterval = u32(recordInt32(record, ORVEX_ENCCAP_OFF_MIN_I_INTERVAL));
    cap.maxIInterval = u32(recordInt32(record, ORVEX_ENCCAP_OFF_MAX_I_INTERVAL));
    cap.gops = readList(record, ORVEX_ENCCAP_OFF_GOP_COUNT, ORVEX_ENCCAP_OFF_GOPS, ORVEX_ENCCAP_GOP_MAX);

    const int modes = heldCount(recordInt32(record, ORVEX_ENCCAP_OFF_CAPTURE_COUNT), ORVEX_ENCCAP_CAPTURE_MAX);
    for (int i = 0; i < modes; ++i) {
        const size_t at = ORVEX_ENCCAP_OFF_CAPTURES + size_t(i) * ORVEX_CAPTURE_MODE_SIZE;
        cap.captureModes.append(
            {u32(recordInt32(record, at)), u32(recordInt32(record, at + 4)), u32(recordInt32(record, at + 8))});
    }

    const int streams = heldCount(recordInt32(record, ORVEX_ENCCAP_OFF_STREAM_COUNT), ORVEX_ENCCAP_STREAM_MAX);
    for (int i = 0; i < streams; ++i) {
        const size_t at = ORVEX_ENCCAP_OFF_STREAMS + size_t(i) * ORVEX_STREAMCAP_SIZE;
        StreamCap stream;
        stream.type = recordInt32(record, at + ORVEX_STREAMCAP_OFF_TYPE);
        stream.maxFps = recordInt32(record, at + ORVEX_STREAMCAP_OFF_MAX_FPS);
        stream.maxMjpegFps = recordInt32(record, at + ORVEX_STREAMCAP_OFF_MAX_MJPEG_FPS);
        stream.minBitRate = u32(recordInt32(record, at + ORVEX_STREAMCAP_OFF_RESOLUTIONS + 8));
        stream.maxBitRate = u32(recordInt32(record, at + ORVEX_STREAMCAP_OFF_RESOLUTIONS + 12));
        const int sizes = heldCount(recordInt32(record, at + ORVEX_STREAMCAP_OFF_RES_COUNT), ORVEX_STREAMCAP_RES_MAX);
        for (int r = 0; r < sizes; ++r) {
            const size_t res = at + ORVEX_STREAMCAP_OFF_RESOLUTIONS + size_t(r) * ORVEX_RESCAP_SIZE;
            stream.resolutions.append({u32(recordInt32(record, res)), u32(recordInt32(record, res + 4))});
        }
        stream.zcompH264 = readList(record, at + ORVEX_STREAMCAP_OFF_ZCOMP264_COUNT, at + ORVEX_STREAMCAP_OFF_ZCOMP264,
                                    ORVEX_STREAMCAP_ZCOMP_MAX);
        stream.zcompH265 = readList(record, at + ORVEX_STREAMCAP_OFF_ZCOMP265_COUNT, at + ORVEX_STREAMCAP_OFF_ZCOMP265,
                                    ORVEX_STREAMCAP_ZCOMP_MAX);
        cap.streams.append(stream);
    }
    return cap;
}

int StreamEntry::pageStream() const
{
    if (type == StreamMain)
        return mainKind == 0 ? StreamMain : -1;
    return (type == StreamSub || type == StreamThird) ? type : -1;
}

QVector<StreamEntry> readStreamEntries(const ORVEX_VIDEO_STREAM_CFG_LIST_S &record)
{
    QVector<StreamEntry> entries;
    const int count = heldCount(recordInt32(record, 0), ORVEX_STREAM_CFG_MAX);
    for (int i = 0; i < count; ++i) {
        const size_t at = ORVEX_STREAM_CFG_OFF_FIRST + size_t(i) * ORVEX_STREAM_CFG_SIZE;
        const auto field = [&record, at](size_t offset) { return recordInt32(record, at + offset); };
        StreamEntry e;
        e.position = i;
        e.enabled = u32(field(ORVEX_STREAM_OFF_ENABLE));
        e.type = field(ORVEX_STREAM_OFF_TYPE);
        e.mainKind = u32(field(ORVEX_STREAM_OFF_MAIN_KIND));
        e.codec = field(ORVEX_STREAM_OFF_CODEC);
        e.width = u32(field(ORVEX_STREAM_OFF_WIDTH));
        e.height = u32(field(ORVEX_STREAM_OFF_HEIGHT));
        e.bitRate = u32(field(ORVEX_STREAM_OFF_BIT_RATE));
        e.bitType = field(ORVEX_STREAM_OFF_BIT_TYPE);
        e.frameRate = field(ORVEX_STREAM_OFF_FRAME_RATE);
        e.gop = field(ORVEX_STREAM_OFF_GOP);
        e.iInterval = u32(field(ORVEX_STREAM_OFF_I_INTERVAL));
        e.quality = field(ORVEX_STREAM_OFF_QUALITY);
        e.smoothing = field(ORVEX_STREAM_OFF_SMOOTHING);
        e.zcomp = field(ORVEX_STREAM_OFF_ZCOMP);
        entries.append(e);
    }
    return entries;
}

QVector<StreamEntry> shownStreams(const EncodeCap &cap, const QVector<StreamEntry> &entries)
{
    QVector<StreamEntry> shown;
    for (const StreamEntry &e : entries) {
        if (e.type == StreamMain && e.mainKind == 1)
            continue;
        if (cap.streamOfType(e.type))
            shown.append(e);
    }
    return shown;
}

void writeStreamEntry(ORVEX_VIDEO_STREAM_CFG_LIST_S &record, int position, const StreamValues &v)
{
    if (position < 0 || position >= ORVEX_STREAM_CFG_MAX)
        return;
    const size_t at = ORVEX_STREAM_CFG_OFF_FIRST + size_t(position) * ORVEX_STREAM_CFG_SIZE;
    const auto put = [&record, at](size_t offset, uint32_t value) {
        setRecordInt32(record, at + offset, int32_t(value));
    };
    if (v.writeEnabled)
        put(ORVEX_STREAM_OFF_ENABLE, v.enabled);
    put(ORVEX_STREAM_OFF_CODEC, uint32_t(v.codec));
    if (v.writeSize) {
        put(ORVEX_STREAM_OFF_WIDTH, v.width);
        put(ORVEX_STREAM_OFF_HEIGHT, v.height);
    }
    put(ORVEX_STREAM_OFF_BIT_RATE, v.bitRate);
    put(ORVEX_STREAM_OFF_BIT_TYPE, uint32_t(v.bitType));
    put(ORVEX_STREAM_OFF_FRAME_RATE, uint32_t(v.frameRate));
    put(ORVEX_STREAM_OFF_GOP, uint32_t(v.gop));
    put(ORVEX_STREAM_OFF_I_INTERVAL, v.iInterval);
    put(ORVEX_STREAM_OFF_QUALITY, uint32_t(v.quality));
    put(ORVEX_STREAM_OFF_SMOOTHING, uint32_t(v.smoothing));
    put(ORVEX_STREAM_OFF_ZCOMP, uint32_t(v.zcomp));
}

bool splitResolutionKey(const QString &key, uint32_t *width, uint32_t *height)
{
    const QStringList parts = key.split(QLatin1Char('*'));
    if (parts.size() != 2)
        return false;
    bool okWidth = false;
    bool okHeight = false;
    *width = parts.at(0).toUInt(&okWidth);
    *height = parts.at(1).toUInt(&okHeight);
    return okWidth && okHeight;
}

} // namespace advcoding
