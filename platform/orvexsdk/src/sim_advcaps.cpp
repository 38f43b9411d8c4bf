// Default capability records of the advanced settings. A channel's camera is described by the "media"
// key of the device (and, on a recorder, of the channel): sensor size and frame rate, audio inputs,
// lighting types, overlay areas, motion detection and scenes. What the key leaves out comes from the
// device's class: cameras, door and indoor stations, recorder channels and decoders. Display-control
// devices without video inputs declare nothing.

#include "sim_advcaps.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

#include <algorithm>
#include <utility>

namespace orvexsim {

namespace {

enum class MediaClass
{
    None,
    Camera,
    Intercom,
    RecorderChannel,
    Decoder,
};

// What the channel's camera (or a decoder's video input) can do.
struct Media
{
    MediaClass kind = MediaClass::None;
    int width = 1920;
    int height = 1080;
    int fps = 25;
    int audioInputs = 0;
    QVector<int> lighting;
    int osdAreas = 0;
    bool motion = false;
    bool scenes = false;
    bool ptz = false;
    bool fisheye = false;
    // Corridor mode: the picture is turned upright, so every stream is taller than wide.
    bool corridor = false;
};

Media classDefaults(int32_t type)
{
    Media m;
    switch (type) {
    case 1:
    case 2:
    case 3:
        m.kind = MediaClass::Camera;
        m.audioInputs = 1;
        m.lighting = {2};
        m.osdAreas = 8;
        m.motion = true;
        m.scenes = true;
        m.ptz = type == 2;
        if (type == 3) {
            // Fisheye lenses keep a square picture.
            m.width = 2560;
            m.height = 2560;
            m.lighting = {2, 1};
            m.fisheye = true;
        }
        break;
    case 4:
    case 5:
    case 6:
        m.kind = MediaClass::Intercom;
        m.width = 1280;
        m.height = 720;
        m.audioInputs = 1;
        m.lighting = {1};
        m.osdAreas = 4;
        m.motion = type != 6;
        break;
    case 101:
    case 102:
    case 103:
        m.kind = MediaClass::RecorderChannel;
        m.lighting = {2};
        m.osdAreas = 2;
        m.motion = true;
        break;
    case 301:
        m.kind = MediaClass::Decoder;
        m.fps = 30;
        m.audioInputs = 1;
        break;
    default:
        break;
    }
    return m;
}

void applyMedia(Media &m, const QJsonObject &o)
{
    auto number = [&o](const char *key, int fallback) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isDouble() ? v.toInt() : fallback;
    };
    auto flag = [&o](const char *key, bool fallback) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isBool() ? v.toBool() : fallback;
    };
    m.width = qBound(160, number("width", m.width), 16384);
    m.height = qBound(120, number("height", m.height), 16384);
    m.fps = qBound(1, number("fps", m.fps), 120);
    m.audioInputs = qBound(0, number("audioInputs", m.audioInputs), 16);
    m.osdAreas = qBound(0, number("osdAreas", m.osdAreas), ORVEX_OSD_AREA_MAX);
    m.motion = flag("motion", m.motion);
    m.scenes = flag("scenes", m.scenes);
    m.corridor = flag("corridor", m.corridor);
    if (o.value(QLatin1String("lighting")).isArray()) {
        m.lighting.clear();
        for (const QJsonValue &v : o.value(QLatin1String("lighting")).toArray())
            m.lighting.append(v.toInt());
    }
}

// The camera behind the channel: the device's for cameras and stations, the recorder channel's own
// for recorders, the video input's for decoders (numbered by position). No video: kind None.
Media mediaOf(const SimDevice &dev, int32_t channel)
{
    Media m = classDefaults(dev.type);
    if (m.kind == MediaClass::None)
        return m;
    applyMedia(m, dev.media);
    if (m.kind == MediaClass::RecorderChannel) {
        const auto it = std::find_if(dev.channels.begin(), dev.channels.end(),
                                     [channel](const SimChannel &ch) { return ch.id == channel; });
        if (it == dev.channels.end())
            return Media();
        applyMedia(m, it->media);
    } else if (m.kind == MediaClass::Decoder) {
        if (channel < 0 || channel >= dev.channels.size())
            return Media();
        applyMedia(m, dev.channels.at(channel).media);
    }
    return m;
}

// A record of fixed size whose fields are written by offset.
class Record
{
public:
    explicit Record(uint32_t size)
        : m_bytes(int(size), '\0')
    {}
    void put(int offset, int32_t value) { putInt32(reinterpret_cast<uint8_t *>(m_bytes.data()) + offset, value); }
    // A count at countAt and at most room values from listAt.
    void list(int countAt, int listAt, const QVector<int> &values, int room)
    {
        const int n = qMin(values.size(), room);
        put(countAt, n);
        for (int i = 0; i < n; ++i)
            put(listAt + 4 * i, values.at(i));
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

QByteArray osdCapability(const Media &m)
{
    Record r(ORVEX_CAPABILITY_OSD_SIZE);
    if (m.kind == MediaClass::None || m.osdAreas == 0)
        return r.bytes();
    const bool recorder = m.kind == MediaClass::RecorderChannel;
    r.put(ORVEX_OSDCAP_OFF_SUPPORT, 1);
    r.put(ORVEX_OSDCAP_OFF_FONT_SIZE, 1);
    r.put(ORVEX_OSDCAP_OFF_FONT_COLOR, recorder ? 0 : 1);
    r.put(ORVEX_OSDCAP_OFF_AREA_COUNT, m.osdAreas);
    r.put(ORVEX_OSDCAP_OFF_ROW_COUNT, m.osdAreas);
    r.put(ORVEX_OSDCAP_OFF_TABLE, m.osdAreas);
    // Custom text, date and time, name, time, date, then what the camera itself can report.
    QVector<int> contents = recorder ? QVector<int>{1, 2, 12} : QVector<int>{1, 2, 12, 16, 17, 9, 21};
    if (m.ptz)
        contents << 3 << 4 << 6 << 7 << 11;
    r.list(ORVEX_OSDCAP_OFF_CONTENT_TYPE_COUNT, ORVEX_OSDCAP_OFF_CONTENT_TYPES, contents,
           ORVEX_OSDCAP_CONTENT_TYPE_MAX);
    r.list(ORVEX_OSDCAP_OFF_TIME_FORMAT_COUNT, ORVEX_OSDCAP_OFF_TIME_FORMATS,
           recorder ? QVector<int>{0, 2} : QVector<int>{0, 1, 2, 3, 5, 6}, ORVEX_OSDCAP_TIME_FORMAT_MAX);
    r.list(ORVEX_OSDCAP_OFF_DATE_FORMAT_COUNT, ORVEX_OSDCAP_OFF_DATE_FORMATS,
           recorder ? QVector<int>{0, 1, 101} : QVector<int>{0, 1, 100, 101, 102, 103, 104, 105, 106, 107, 108},
           ORVEX_OSDCAP_DATE_FORMAT_MAX);
    r.list(ORVEX_OSDCAP_OFF_FONT_STYLE_COUNT, ORVEX_OSDCAP_OFF_FONT_STYLES, {0, 1, 2, 3}, ORVEX_OSDCAP_FONT_STYLE_MAX);
    return r.bytes();
}

// Frame sizes a stream may pick below the sensor's, largest first.
const QVector<QPair<int, int>> kMainLadder = {{3840, 2160}, {3072, 2048}, {2688, 1520}, {2560, 1440},
                                              {2304, 1296}, {1920, 1080}, {1280, 960},  {1280, 720}};
const QVector<QPair<int, int>> kSubLadder = {{720, 576}, {640, 480}, {640, 360}, {352, 288}};
const QVector<QPair<int, int>> kThirdLadder = {{1280, 720}, {720, 576}, {352, 288}};
// A fisheye lens keeps its circle whole in the smaller streams too.
const QVector<QPair<int, int>> kFisheyeSubLadder = {{960, 960}, {720, 720}, {480, 480}};
const QVector<QPair<int, int>> kFisheyeThirdLadder = {{1280, 1280}, {1024, 1024}, {960, 960}};

QVector<QPair<int, int>> upright(QVector<QPair<int, int>> sizes)
{
    for (auto &size : sizes)
        std::swap(size.first, size.second);
    return sizes;
}

// Highest bit rate offered for a frame size, in Kbps: about 2 bits per pixel and second at 25 fps.
int maxBitRate(int width, int height)
{
    const int64_t pixels = int64_t(width) * height;
    if (pixels >= 8000000)
        return 16384;
    if (pixels >= 3500000)
        return 12288;
    if (pixels >= 2000000)
        return 8192;
    if (pixels >= 900000)
        return 4096;
    return 2048;
}

void putStream(Record &r, int index, int type, const QVector<QPair<int, int>> &sizes, int fps, bool zcomp)
{
    const int at = ORVEX_ENCCAP_OFF_STREAMS + index * ORVEX_STREAMCAP_SIZE;
    const int n = qMin(sizes.size(), ORVEX_STREAMCAP_RES_MAX);
    r.put(at + ORVEX_STREAMCAP_OFF_TYPE, type);
    r.put(at + ORVEX_STREAMCAP_OFF_RES_COUNT, n);
    r.put(at + ORVEX_STREAMCAP_OFF_MAX_FPS, fps);
    r.put(at + ORVEX_STREAMCAP_OFF_MAX_MJPEG_FPS, qMin(fps, 15));
    for (int i = 0; i < n; ++i) {
        const int res = at + ORVEX_STREAMCAP_OFF_RESOLUTIONS + i * ORVEX_RESCAP_SIZE;
        r.put(res + 0, sizes.at(i).first);
        r.put(res + 4, sizes.at(i).second);
        r.put(res + 8, type == 0 ? 128 : 64);
        r.put(res + 12, maxBitRate(sizes.at(i).first, sizes.at(i).second));
    }
    if (zcomp) {
        r.list(at + ORVEX_STREAMCAP_OFF_ZCOMP264_COUNT, at + ORVEX_STREAMCAP_OFF_ZCOMP264, {0, 1, 2},
               ORVEX_STREAMCAP_ZCOMP_MAX);
        r.list(at + ORVEX_STREAMCAP_OFF_ZCOMP265_COUNT, at + ORVEX_STREAMCAP_OFF_ZCOMP265, {0, 1, 2},
               ORVEX_STREAMCAP_ZCOMP_MAX);
    }
}

QByteArray encodeCapability(const Media &m)
{
    Record r(ORVEX_CAPABILITY_ENCODE_SIZE);
    if (m.kind == MediaClass::None)
        return r.bytes();
    const bool camera = m.kind == MediaClass::Camera;
    QVector<int> codecs{2, 1, 0};
    if (m.kind == MediaClass::RecorderChannel)
        codecs = {2, 1};
    else if (m.kind == MediaClass::Decoder)
        codecs = {1};
    else if (m.kind == MediaClass::Intercom)
        codecs = {1, 0};
    r.list(ORVEX_ENCCAP_OFF_CODEC_COUNT, ORVEX_ENCCAP_OFF_CODECS, codecs, ORVEX_ENCCAP_CODEC_MAX);
    r.put(ORVEX_ENCCAP_OFF_MIN_I_INTERVAL, 1);
    r.put(ORVEX_ENCCAP_OFF_MAX_I_INTERVAL, camera ? 250 : 100);
    r.list(ORVEX_ENCCAP_OFF_GOP_COUNT, ORVEX_ENCCAP_OFF_GOPS, {0}, ORVEX_ENCCAP_GOP_MAX);

    // The sensor's own mode, the same size at the other mains frequency, and a doubled frame rate
    // at 1080p for sensors larger than that.
    QVector<QVector<int>> captures{{m.width, m.height, m.fps}};
    if (camera) {
        captures.append({m.width, m.height, m.fps == 25 ? 30 : 25});
        if (int64_t(m.width) * m.height > 1920 * 1080)
            captures.append({1920, 1080, 2 * qMin(m.fps, 30)});
    }
    r.put(ORVEX_ENCCAP_OFF_CAPTURE_COUNT, captures.size());
    for (int i = 0; i < captures.size(); ++i) {
        for (int f = 0; f < 3; ++f)
            r.put(ORVEX_ENCCAP_OFF_CAPTURES + i * ORVEX_CAPTURE_MODE_SIZE + 4 * f, captures.at(i).at(f));
    }

    QVector<QPair<int, int>> mainSizes{{m.width, m.height}};
    for (const auto &size : kMainLadder) {
        if (int64_t(size.first) * size.second < int64_t(m.width) * m.height && size.first <= m.width)
            mainSizes.append(size);
    }
    QVector<QPair<int, int>> subSizes = m.fisheye ? kFisheyeSubLadder : kSubLadder;
    QVector<QPair<int, int>> thirdSizes = m.fisheye ? kFisheyeThirdLadder : kThirdLadder;
    if (m.corridor) {
        mainSizes = upright(mainSizes);
        // Turned upright, 4CIF is what a corridor sub stream usually runs at.
        subSizes = upright({{704, 576}, {640, 360}, {352, 288}});
        thirdSizes = upright(thirdSizes);
    }
    int streams = 0;
    putStream(r, streams++, 0, mainSizes, m.fps, m.kind != MediaClass::Decoder);
    putStream(r, streams++, 1, subSizes, m.fps, m.kind != MediaClass::Decoder);
    if (camera)
        putStream(r, streams++, 2, thirdSizes, m.fps, true);
    r.put(ORVEX_ENCCAP_OFF_STREAM_COUNT, streams);
    return r.bytes();
}

QByteArray imageCapability(const Media &m)
{
    Record r(ORVEX_CAPABILITY_IMAGE_SIZE);
    if (m.kind == MediaClass::None)
        return r.bytes();
    const bool camera = m.kind == MediaClass::Camera;
    const bool recorder = m.kind == MediaClass::RecorderChannel;
    if (m.kind == MediaClass::Decoder) {
        // A decoder's video input offers the picture adjustments only.
        r.put(ORVEX_IMGCAP_OFF_SHARPNESS, 1);
        return r.bytes();
    }
    r.list(ORVEX_IMGCAP_OFF_ROTATION_COUNT, ORVEX_IMGCAP_OFF_ROTATION_LIST,
           m.ptz ? QVector<int>{0, 3} : QVector<int>{0, 1, 2, 3}, ORVEX_IMGCAP_LIST_MAX);
    r.put(ORVEX_IMGCAP_OFF_SHARPNESS, 1);
    r.put(ORVEX_IMGCAP_OFF_NR2D, 1);
    r.put(ORVEX_IMGCAP_OFF_NR3D, recorder ? 0 : 1);

    const int lights = qMin(m.lighting.size(), ORVEX_IMGCAP_ILLUM_MAX);
    r.put(ORVEX_IMGCAP_OFF_ILLUM_COUNT, lights);
    for (int i = 0; i < lights; ++i) {
        const int at = ORVEX_IMGCAP_OFF_ILLUM_FIRST + i * ORVEX_IMGCAP_ILLUM_SIZE;
        const int type = m.lighting.at(i);
        r.put(at, type);
        // Infrared and laser lamps run automatically, restrained or by hand; white light also always on.
        QVector<int> modes{0, 1, 3};
        if (type == 1)
            modes = {0, 3, 7};
        else if (type == 3)
            modes = {0, 3};
        r.list(at + ORVEX_IMGCAP_ILLUM_OFF_MODE_COUNT, at + ORVEX_IMGCAP_ILLUM_OFF_MODES, modes, 16);
        r.put(at + ORVEX_IMGCAP_ILLUM_OFF_NEAR, 1);
        r.put(at + ORVEX_IMGCAP_ILLUM_OFF_MIDDLE, type == 2 && camera ? 1 : 0);
        r.put(at + ORVEX_IMGCAP_ILLUM_OFF_FAR, type == 1 ? 0 : 1);
        r.put(at + ORVEX_IMGCAP_ILLUM_OFF_LASER, type == 3 ? 1 : 0);
    }

    r.put(ORVEX_IMGCAP_OFF_COMPENSATION, 1);
    r.list(ORVEX_IMGCAP_OFF_EXPOSURE_COUNT, ORVEX_IMGCAP_OFF_EXPOSURE_LIST,
           camera ? QVector<int>{0, 1, 2, 5, 6, 7, 8} : QVector<int>{0, 1, 7}, 34);
    r.put(ORVEX_IMGCAP_OFF_MIN_GAIN, 0);
    r.put(ORVEX_IMGCAP_OFF_MAX_GAIN, 100);
    r.put(ORVEX_IMGCAP_OFF_IRIS, m.ptz ? 1 : 0);
    r.put(ORVEX_IMGCAP_OFF_HLC, camera ? 1 : 0);
    r.put(ORVEX_IMGCAP_OFF_SHUTTER, 1);
    r.list(ORVEX_IMGCAP_OFF_SHUTTER_COUNT, ORVEX_IMGCAP_OFF_SHUTTER_LIST,
           {0, 1, 3, 6, 12, 25, 30, 50, 60, 100, 150, 200, 250, 500, 1000, 2000, 4000, 8000, 100000}, 28);
    r.put(ORVEX_IMGCAP_OFF_SLOW_SHUTTER, camera ? 1 : 0);
    if (camera)
        r.list(ORVEX_IMGCAP_OFF_SLOWEST_COUNT, ORVEX_IMGCAP_OFF_SLOWEST_LIST, {1, 2, 3, 4, 6, 8, 12, 15, 25}, 28);
    r.put(ORVEX_IMGCAP_OFF_WDR, 1);
    r.list(ORVEX_IMGCAP_OFF_WDR_COUNT, ORVEX_IMGCAP_OFF_WDR_LIST, camera ? QVector<int>{0, 1, 2} : QVector<int>{0, 1},
           ORVEX_IMGCAP_LIST_MAX);
    r.put(ORVEX_IMGCAP_OFF_DAYNIGHT, 1);
    r.list(ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT, ORVEX_IMGCAP_OFF_DAYNIGHT_LIST,
           camera ? QVector<int>{0, 1, 2, 3} : QVector<int>{0, 1, 2}, ORVEX_IMGCAP_LIST_MAX);
    r.put(ORVEX_IMGCAP_OFF_DAYNIGHT_SENS, 1);
    r.put(ORVEX_IMGCAP_OFF_DAYNIGHT_TIME, 1);
    r.list(ORVEX_IMGCAP_OFF_WB_COUNT, ORVEX_IMGCAP_OFF_WB_LIST,
           camera ? QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} : QVector<int>{0, 1, 2, 3}, ORVEX_IMGCAP_LIST_MAX);
    if (m.scenes) {
        r.put(ORVEX_IMGCAP_OFF_SCENE, 1);
        r.list(ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_COUNT, ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_LIST,
               {1, 2, 3, 4, 9, 10, 11, 13, 15, 0}, 17);
        r.list(ORVEX_IMGCAP_OFF_SCENE_CONDITION_COUNT, ORVEX_IMGCAP_OFF_SCENE_CONDITION_LIST,
               m.ptz ? QVector<int>{0, 1} : QVector<int>{0}, 2);
    }
    return r.bytes();
}

QByteArray audioCapability(const Media &m)
{
    Record r(ORVEX_CAPABILITY_AUDIO_SIZE);
    if (m.kind == MediaClass::None || m.audioInputs == 0)
        return r.bytes();
    r.put(ORVEX_AUDIOCAP_OFF_INPUTS, m.audioInputs);
    // G.711A, G.711U and ADPCM at 8 kHz; AAC-LC at 8, 16, 32 and 48 kHz.
    const QVector<QPair<int, QVector<int>>> formats = {{1, {0}}, {2, {0}}, {3, {0}}, {6, {0, 1, 4, 6}}};
    r.put(ORVEX_AUDIOCAP_OFF_FORMAT_COUNT, formats.size());
    for (int i = 0; i < formats.size(); ++i) {
        const int at = ORVEX_AUDIOCAP_OFF_FORMATS + i * ORVEX_AUDIOCAP_FORMAT_SIZE;
        r.put(at, formats.at(i).first);
        r.list(at + 4, at + 8, formats.at(i).second, ORVEX_AUDIOCAP_RATE_MAX);
    }
    return r.bytes();
}

QByteArray alarmCapability(const Media &m)
{
    Record r(ORVEX_CAPABILITY_ALARM_SIZE);
    if (m.kind != MediaClass::None && m.motion)
        r.put(ORVEX_ALARMCAP_OFF_MOTION, 1);
    return r.bytes();
}

// The sensor's own mode (the first the capability lists).
QByteArray captureModeRecord(const Media &m)
{
    if (m.kind == MediaClass::None)
        return QByteArray();
    Record r(ORVEX_CAPTURE_MODE_SIZE);
    r.put(0, m.width);
    r.put(4, m.height);
    r.put(8, m.fps);
    return r.bytes();
}

// Audio input as installers leave it: a format and rate the capability offers and a gain, varying
// from device to device (and from channel to channel) by serial number.
QByteArray audioConfigRecord(const SimDevice &dev, int32_t channel, const Media &m)
{
    if (m.kind == MediaClass::None || m.audioInputs == 0)
        return QByteArray();
    struct Setting
    {
        int format;
        int rate;
    };
    // G.711A and G.711U at 8 kHz, AAC-LC at 16 and 48 kHz.
    const Setting settings[] = {{1, 0}, {2, 0}, {6, 1}, {1, 0}, {6, 6}};
    const int gains[] = {128, 100, 160, 64, 192, 128};
    const uint key = qHash(dev.serial) + uint(channel);
    const Setting &setting = settings[key % (sizeof(settings) / sizeof(settings[0]))];
    Record r(ORVEX_AUDIO_CFG_SIZE);
    // One device in seven has its input switched off.
    r.put(0, key % 7 == 3 ? 1 : 0);
    r.put(8, setting.format);
    r.put(12, setting.rate);
    r.put(16, gains[(key / 7) % (sizeof(gains) / sizeof(gains[0]))]);
    return r.bytes();
}

} // namespace

QByteArray advConfigDefault(const SimDevice &dev, int32_t channel, uint32_t command)
{
    switch (command) {
    case ORVEX_GET_CAPTURE_MODE:
        return captureModeRecord(mediaOf(dev, channel));
    case ORVEX_SET_AUDIO_CFG - 1:
        return audioConfigRecord(dev, channel, mediaOf(dev, channel));
    default:
        return QByteArray();
    }
}

QByteArray advCapabilityRecord(const SimDevice &dev, int32_t channel, uint32_t type)
{
    switch (type) {
    case ORVEX_CAPABILITY_OSD:
        return osdCapability(mediaOf(dev, channel));
    case ORVEX_CAPABILITY_ENCODE:
        return encodeCapability(mediaOf(dev, channel));
    case ORVEX_CAPABILITY_IMAGE:
        return imageCapability(mediaOf(dev, channel));
    case ORVEX_CAPABILITY_AUDIO:
        return audioCapability(mediaOf(dev, channel));
    case ORVEX_CAPABILITY_ALARM:
        return alarmCapability(mediaOf(dev, channel));
    default:
        return QByteArray();
    }
}

} // namespace orvexsim
