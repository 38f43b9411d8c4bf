/*
 * Builds, merges and parses the binary stream records of the simulated devices. parseStreams()
 * turns a device's JSON entries into SimStream values, which streamCfgRecord() lays out as a count
 * followed by fixed-size entries, falling back on a built-in profile when the device has none.
 * mergeStreamWrite() applies a written record to a held one in that same layout, matching entries
 * by streamKey(). The API functions at the end pass their arguments on to the general
 * configuration and capability calls.
 */
#include "sim_encoding.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

#include <QJsonArray>

#include <cstring>

namespace orvexsim {

namespace {

// Main streams of common cameras: format (0 MJPEG, 1 H.264, 2 H.265), size, Kbps, fps, smart mode.
const SimStream kProfiles[] = {
    {2, 2560, 1440, 4096, 25, 1}, {1, 1920, 1080, 4096, 25, 0}, {2, 3840, 2160, 8192, 20, 1},
    {1, 2592, 1944, 6144, 20, 0}, {2, 1920, 1080, 2048, 30, 2}, {1, 1280, 720, 2048, 25, 0},
};
const SimStream kSubStream{1, 704, 576, 512, 15, 0};

bool hasVideo(const SimDevice &dev)
{
    return (dev.type >= 1 && dev.type <= 5) || (dev.type >= 101 && dev.type <= 103);
}

// Answers -1 for an unknown name, which parseStreams() rejects; the numbers are the format codes
// of kProfiles.
int formatFromText(const QString &text)
{
    if (text.compare(QLatin1String("MJPEG"), Qt::CaseInsensitive) == 0)
        return 0;
    if (text.compare(QLatin1String("H.265"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("H265"), Qt::CaseInsensitive) == 0)
        return 2;
    if (text.compare(QLatin1String("H.264"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("H264"), Qt::CaseInsensitive) == 0)
        return 1;
    return -1;
}

// An entry as a camera keeps it: VBR, IP frames with an I-frame every two seconds, image quality 7 and
// smoothing 5 of 9.
void putStream(uint8_t *entry, const SimStream &stream, int position)
{
    putInt32(entry + ORVEX_STREAM_OFF_ENABLE, stream.enabled ? 1 : 0);
    // A stream without a type of its own (-1) takes its place in the list as type: the first entry
    // becomes 0, the main stream, the second 1.
    putInt32(entry + ORVEX_STREAM_OFF_TYPE, stream.type >= 0 ? stream.type : position);
    putInt32(entry + ORVEX_STREAM_OFF_CODEC, stream.format);
    putInt32(entry + ORVEX_STREAM_OFF_WIDTH, stream.width);
    putInt32(entry + ORVEX_STREAM_OFF_HEIGHT, stream.height);
    putInt32(entry + ORVEX_STREAM_OFF_BIT_RATE, stream.kbps);
    putInt32(entry + ORVEX_STREAM_OFF_BIT_TYPE, 1);
    putInt32(entry + ORVEX_STREAM_OFF_FRAME_RATE, stream.fps);
    putInt32(entry + ORVEX_STREAM_OFF_GOP, 0);
    // Counted in frames, so two seconds at 25 fps give 50.
    putInt32(entry + ORVEX_STREAM_OFF_I_INTERVAL, 2 * stream.fps);
    putInt32(entry + ORVEX_STREAM_OFF_QUALITY, 7);
    putInt32(entry + ORVEX_STREAM_OFF_SMOOTHING, 5);
    putInt32(entry + ORVEX_STREAM_OFF_ZCOMP, stream.smart);
}

} // namespace

QByteArray streamCfgRecord(const SimDevice &dev, int32_t channel)
{
    QByteArray record(ORVEX_STREAM_CFG_LIST_SIZE, '\0');
    if (!hasVideo(dev))
        return record;
    // Streams given in the fleet apply to every channel alike; the channel matters only for the
    // built-in profiles below.
    QVector<SimStream> streams = dev.streams;
    if (streams.isEmpty()) {
        // A recorder's channels each show another camera; a camera keeps one profile on every channel
        // number it answers to.
        const bool recorder = dev.type >= 101;
        // The serial's hash keeps a device's profile the same on each read, and adding the channel
        // moves neighbouring recorder channels to different profiles. With six profiles, a key of
        // 13 picks entry 1, H.264 at 1920x1080.
        const uint key = qHash(dev.serial) + (recorder ? uint(channel) : 0u);
        streams << kProfiles[key % (sizeof(kProfiles) / sizeof(kProfiles[0]))] << kSubStream;
    }
    // Streams beyond the record's room are dropped, so the count never promises more entries than
    // are written.
    const int count = qMin(streams.size(), ORVEX_STREAM_CFG_MAX);
    auto *bytes = reinterpret_cast<uint8_t *>(record.data());
    std::memcpy(bytes, &count, sizeof(count));
    for (int i = 0; i < count; ++i)
        putStream(bytes + ORVEX_STREAM_CFG_OFF_FIRST + i * ORVEX_STREAM_CFG_SIZE, streams.at(i), i);
    return record;
}

namespace {

// Which stream an entry configures: its type, and for a main stream its main-stream kind.
QPair<int32_t, int32_t> streamKey(const uint8_t *entry)
{
    // The main-stream kind is read only for type 0; for other types it is fixed at 0, so that a
    // differing value there does not make two entries of one type look like different streams.
    const int32_t type = getInt32(entry + ORVEX_STREAM_OFF_TYPE);
    return {type, type == 0 ? getInt32(entry + ORVEX_STREAM_OFF_MAIN_KIND) : 0};
}

int heldCount(const QByteArray &record)
{
    if (record.size() < ORVEX_STREAM_CFG_LIST_SIZE)
        return 0;
    // Taken as unsigned before the clamp, so a negative count such as -1 turns into a huge one and
    // ends at the maximum instead of passing as a small number.
    const uint32_t count = uint32_t(getInt32(reinterpret_cast<const uint8_t *>(record.constData())));
    return int(qMin<uint32_t>(count, ORVEX_STREAM_CFG_MAX));
}

} // namespace

QByteArray mergeStreamWrite(const QByteArray &held, const QByteArray &written)
{
    QByteArray merged = held;
    merged.resize(ORVEX_STREAM_CFG_LIST_SIZE);
    if (held.size() < ORVEX_STREAM_CFG_LIST_SIZE)
        std::memset(merged.data() + held.size(), 0, size_t(ORVEX_STREAM_CFG_LIST_SIZE - held.size()));
    auto *out = reinterpret_cast<uint8_t *>(merged.data());
    const auto *in = reinterpret_cast<const uint8_t *>(written.constData());
    int count = heldCount(held);
    const int writes = heldCount(written);
    // Also taken when nothing is held yet, since the held count is 0 then. From here on the write
    // has fewer entries than the device holds.
    if (writes >= count)
        return written;
    for (int w = 0; w < writes; ++w) {
        // With main and sub stream held and one sub-stream entry written, the search stops at
        // index 1, that entry is overwritten and the count stays 2.
        const uint8_t *entry = in + ORVEX_STREAM_CFG_OFF_FIRST + w * ORVEX_STREAM_CFG_SIZE;
        int at = 0;
        while (at < count &&
               streamKey(out + ORVEX_STREAM_CFG_OFF_FIRST + at * ORVEX_STREAM_CFG_SIZE) != streamKey(entry))
            ++at;
        if (at == count) {
            // A stream the device did not hold is added while there is room.
            if (count == ORVEX_STREAM_CFG_MAX)
                continue;
            // Raised before the copy, so a later entry of the same write with the same key finds
            // this one and replaces it.
            ++count;
        }
        std::memcpy(out + ORVEX_STREAM_CFG_OFF_FIRST + at * ORVEX_STREAM_CFG_SIZE, entry, ORVEX_STREAM_CFG_SIZE);
    }
    putInt32(out, count);
    return merged;
}

bool parseStreams(const QJsonObject &device, QVector<SimStream> &streams, QString *error)
{
    // A missing field takes its default, but a codec text that is not known fails the stream. On
    // failure the streams read so far stay in the list, and the error names the zero-based
    // position of the bad one when the list started empty.
    for (const QJsonValue &v : device.value(QLatin1String("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        SimStream stream;
        stream.format = formatFromText(s.value(QLatin1String("codec")).toString(QStringLiteral("H.264")));
        stream.width = s.value(QLatin1String("width")).toInt(1920);
        stream.height = s.value(QLatin1String("height")).toInt(1080);
        stream.kbps = s.value(QLatin1String("kbps")).toInt(4096);
        stream.fps = s.value(QLatin1String("fps")).toInt(25);
        stream.smart = s.value(QLatin1String("smart")).toInt(0);
        stream.type = s.value(QLatin1String("type")).toInt(-1);
        stream.enabled = s.value(QLatin1String("enabled")).toBool(true);
        if (stream.format < 0 || stream.width <= 0 || stream.height <= 0 || stream.kbps < 0 || stream.fps <= 0 ||
            stream.smart < 0 || stream.smart > 2 || stream.type < -1 || stream.type > 2) {
            *error = QStringLiteral("invalid stream %1").arg(streams.size());
            return false;
        }
        streams.append(stream);
    }
    return true;
}

} // namespace orvexsim

// The encoding and audio calls of their own are the configuration and capability commands under
// another name: the same checks, journal entries and stored records.

ORVEX_RESULT ORVEX_SetEncodeParam(ORVEX_HANDLE handle, INT32 channel, const ORVEX_VIDEO_STREAM_CFG_LIST_S *cfg)
{
    // A null pointer goes along with size 0, so the size never claims bytes that are not there.
    return ORVEX_SetDevConfig(handle, channel, ORVEX_SET_STREAM_CFG, cfg, cfg ? ORVEX_STREAM_CFG_LIST_SIZE : 0);
}

ORVEX_RESULT ORVEX_SetDeviceCapture(ORVEX_HANDLE handle, INT32 channel, const ORVEX_VIDEO_CAPTURE_MODE_S *mode)
{
    return ORVEX_SetDevConfig(handle, channel, ORVEX_SET_CAPTURE_MODE, mode, mode ? ORVEX_CAPTURE_MODE_SIZE : 0);
}

ORVEX_RESULT ORVEX_GetChnAudioCap(ORVEX_HANDLE handle, INT32 channel, LPORVEX_AUDIO_CAP_S capabilities)
{
    return ORVEX_GetDeviceCapability(handle, channel, ORVEX_CAPABILITY_AUDIO, capabilities,
                                     capabilities ? ORVEX_CAPABILITY_AUDIO_SIZE : 0, nullptr);
}
