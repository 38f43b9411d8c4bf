#include "sim_encoding.h"

#include "orvexsdk_advcfg.h"

#include <QJsonArray>

#include <cstring>

namespace orvexsim {

namespace {

// Fields of one 60-byte stream entry.
constexpr int kOffEnable = 0;
constexpr int kOffStreamType = 4;
constexpr int kOffFormat = 16;
constexpr int kOffWidth = 20;
constexpr int kOffHeight = 24;
constexpr int kOffBitRate = 28;
constexpr int kOffFrameRate = 36;
constexpr int kOffSmartMode = 56;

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

void putStream(uint8_t *entry, const SimStream &stream, int type)
{
    putInt32(entry + kOffEnable, 1);
    putInt32(entry + kOffStreamType, type);
    putInt32(entry + kOffFormat, stream.format);
    putInt32(entry + kOffWidth, stream.width);
    putInt32(entry + kOffHeight, stream.height);
    putInt32(entry + kOffBitRate, stream.kbps);
    putInt32(entry + kOffFrameRate, stream.fps);
    putInt32(entry + kOffSmartMode, stream.smart);
}

} // namespace

QByteArray streamCfgRecord(const SimDevice &dev, int32_t channel)
{
    QByteArray record(ORVEX_STREAM_CFG_LIST_SIZE, '\0');
    if (!hasVideo(dev))
        return record;
    QVector<SimStream> streams = dev.streams;
    if (streams.isEmpty()) {
        // A recorder's channels each show another camera; a camera keeps one profile on every channel
        // number it answers to.
        const bool recorder = dev.type >= 101;
        const uint key = qHash(dev.serial) + (recorder ? uint(channel) : 0u);
        streams << kProfiles[key % (sizeof(kProfiles) / sizeof(kProfiles[0]))] << kSubStream;
    }
    const int count = qMin(streams.size(), ORVEX_STREAM_CFG_MAX);
    auto *bytes = reinterpret_cast<uint8_t *>(record.data());
    std::memcpy(bytes, &count, sizeof(count));
    for (int i = 0; i < count; ++i)
        putStream(bytes + ORVEX_STREAM_CFG_OFF_FIRST + i * ORVEX_STREAM_CFG_SIZE, streams.at(i), i);
    return record;
}

bool parseStreams(const QJsonObject &device, QVector<SimStream> &streams, QString *error)
{
    for (const QJsonValue &v : device.value(QLatin1String("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        SimStream stream;
        stream.format = formatFromText(s.value(QLatin1String("codec")).toString(QStringLiteral("H.264")));
        stream.width = s.value(QLatin1String("width")).toInt(1920);
        stream.height = s.value(QLatin1String("height")).toInt(1080);
        stream.kbps = s.value(QLatin1String("kbps")).toInt(4096);
        stream.fps = s.value(QLatin1String("fps")).toInt(25);
        stream.smart = s.value(QLatin1String("smart")).toInt(0);
        if (stream.format < 0 || stream.width <= 0 || stream.height <= 0 || stream.kbps < 0 || stream.fps <= 0 ||
            stream.smart < 0 || stream.smart > 2) {
            *error = QStringLiteral("invalid stream %1").arg(streams.size());
            return false;
        }
        streams.append(stream);
    }
    return true;
}

} // namespace orvexsim
