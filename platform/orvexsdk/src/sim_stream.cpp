// Live view of the simulated devices: each channel with video answers a stream address, and a play
// opened on it delivers a synthetic YUV 4:2:0 picture 25 times a second on a thread of its own, to the
// decode callback once one is set. The picture is a moving test pattern with the source's name and a
// running clock (sim_pattern.h).

#include "sim_stream.h"
#include "orvexsdk.h"
#include "orvexsim.h"
#include "sim_advcfg.h"
#include "sim_basicdefaults.h"
#include "sim_pattern.h"
#include "sim_state.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <memory>
#include <unordered_map>

using namespace orvexsim;

static_assert(sizeof(ORVEX_PICTURE_DATA_S) == ORVEX_PICTURE_DATA_SIZE, "picture record layout");
static_assert(offsetof(ORVEX_PICTURE_DATA_S, alLineSize) == ORVEX_PICTURE_OFF_LINE_SIZE, "picture record layout");
static_assert(offsetof(ORVEX_PICTURE_DATA_S, ulPicHeight) == ORVEX_PICTURE_OFF_HEIGHT, "picture record layout");
static_assert(offsetof(ORVEX_PICTURE_DATA_S, ulPicWidth) == ORVEX_PICTURE_OFF_WIDTH, "picture record layout");

namespace {

constexpr int kRtspPort = 554;
constexpr auto kFrameInterval = std::chrono::milliseconds(40); // 25 pictures a second
// A stream that fell this far behind (a busy machine) starts again from now instead of catching up.
constexpr auto kMaxLag = std::chrono::milliseconds(200);
// Picture sizes of the main and the sub stream.
constexpr int kMainWidth = 640;
constexpr int kMainHeight = 360;
constexpr int kSubWidth = 320;
constexpr int kSubHeight = 180;

struct SimPlay
{
    quintptr session = 0; // the login handle the stream was opened on
    QString ip;
    int port = 0;
    int width = 0;
    int height = 0;
    QByteArray label;

    // Held while the callback runs, so that once the stop returns no callback is running any more.
    // Recursive: a callback may set another callback on its own play.
    std::recursive_mutex callbackMutex;
    ORVEX_DECODE_VIDEO_CALLBACK callback = nullptr;
    void *user = nullptr;

    std::mutex wakeMutex;
    std::condition_variable wake;
    bool stop = false; // guarded by wakeMutex
    std::thread thread;
};

struct PlayRegistry
{
    std::mutex mutex;
    std::unordered_map<quintptr, std::shared_ptr<SimPlay>> plays;
    quintptr nextHandle = 0x7A0000;
};

PlayRegistry &registry()
{
    // Never destroyed: a stream thread may still reach it while the process exits.
    static auto *r = new PlayRegistry;
    return *r;
}

std::shared_ptr<SimPlay> findPlay(ORVEX_PLAY_HANDLE handle)
{
    PlayRegistry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.plays.find(quintptr(handle));
    return it == r.plays.end() ? nullptr : it->second;
}

// Device types without a camera of their own: indoor stations and display or decoder devices.
bool hasVideo(const SimDevice &dev)
{
    return dev.type != 6 && dev.type != 201 && dev.type != 202 && dev.type != 301;
}

// The video channel a caller names: a recorder's channel by its id; a camera has one channel, which
// the numbers 1, 0, any negative number and the device channel all name. Answers the channel (1 for a
// camera) or -1 with the error.
int videoChannel(const SimDevice &dev, int32_t channel, ULONG &error)
{
    if (!hasVideo(dev)) {
        error = ORVEX_ERR_NOT_SUPPORTED;
        return -1;
    }
    if (dev.channels.isEmpty()) {
        if (channel <= 1 || channel == ORVEX_DEVICE_CHANNEL)
            return 1;
        error = ORVEX_ERR_INVALID_PARAM;
        return -1;
    }
    for (const SimChannel &ch : dev.channels) {
        if (ch.id == channel)
            return channel;
    }
    error = ORVEX_ERR_INVALID_PARAM;
    return -1;
}

QString streamUrl(const SimDevice &dev, int channel, int stream)
{
    return QStringLiteral("rtsp://%1:%2/unicast/c%3/s%4/live").arg(dev.ip).arg(kRtspPort).arg(channel).arg(stream);
}

// The name shown in the picture: the device's, and for a recorder the channel's as well.
QByteArray sourceLabel(const SimDevice &dev, int channel)
{
    // Some devices keep the blanks of their name as "%20"; the picture shows the name as it reads.
    QString text = QString(dev.name).replace(QLatin1String("%20"), QLatin1String(" "));
    for (const SimChannel &ch : dev.channels) {
        if (ch.id == channel) {
            text += ch.name.isEmpty() ? QStringLiteral(" CH%1").arg(channel) : QStringLiteral(" - ") + ch.name;
            break;
        }
    }
    QByteArray ascii = text.toLatin1();
    // The overlay font has ASCII only.
    for (char &c : ascii) {
        if (static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    }
    return ascii;
}

// The clock the picture shows, the device's own in its zone, while the session the stream was opened
// on is open and its device answers; null when the connection is broken: it delivers no pictures.
QByteArray sessionClock(const SimPlay &play)
{
    SimState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto it = s.sessions.constFind(play.session);
    if (it == s.sessions.constEnd() || s.fleet.devices.at(it.value()).unreachable())
        return QByteArray();
    return deviceLocalNow(s.fleet.devices.at(it.value())).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

void runStream(const std::shared_ptr<SimPlay> &play, ORVEX_PLAY_HANDLE handle)
{
    TestPattern pattern(play->width, play->height);
    auto next = std::chrono::steady_clock::now();
    for (uint64_t frame = 0;; ++frame) {
        {
            std::unique_lock<std::mutex> lock(play->wakeMutex);
            if (play->wake.wait_until(lock, next, [&] { return play->stop; }))
                return;
        }
        next += kFrameInterval;
        const auto now = std::chrono::steady_clock::now();
        if (next < now - kMaxLag)
            next = now;
        {
            std::lock_guard<std::recursive_mutex> lock(play->callbackMutex);
            if (!play->callback)
                continue;
        }
        const QByteArray clock = sessionClock(*play);
        if (clock.isNull())
            continue;
        pattern.render(frame, clock, play->label);
        ORVEX_PICTURE_DATA_S picture{};
        for (int i = 0; i < 3; ++i) {
            picture.pucData[i] = pattern.plane(i);
            picture.alLineSize[i] = pattern.lineSize(i);
        }
        picture.ulPicHeight = UINT32(pattern.height());
        picture.ulPicWidth = UINT32(pattern.width());
        std::lock_guard<std::recursive_mutex> lock(play->callbackMutex);
        {
            std::lock_guard<std::mutex> wakeLock(play->wakeMutex);
            if (play->stop)
                return;
        }
        if (play->callback)
            play->callback(handle, &picture, play->user);
    }
}

// Ends one stream that is out of the registry already.
void endPlay(const std::shared_ptr<SimPlay> &play)
{
    {
        std::lock_guard<std::mutex> lock(play->wakeMutex);
        play->stop = true;
    }
    play->wake.notify_all();
    if (!play->thread.joinable())
        return;
    // A callback that stops its own stream cannot wait for itself; the thread ends after it returns.
    if (play->thread.get_id() == std::this_thread::get_id())
        play->thread.detach();
    else
        play->thread.join();
}

} // namespace

void orvexsim::stopAllPlays()
{
    std::unordered_map<quintptr, std::shared_ptr<SimPlay>> plays;
    {
        PlayRegistry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        plays.swap(r.plays);
    }
    for (auto &entry : plays)
        endPlay(entry.second);
}

ORVEX_RESULT ORVEX_GetStreamUrl(ORVEX_HANDLE handle, INT32 channel, INT32 stream, char *url)
{
    if (!url || (stream != ORVEX_STREAM_MAIN && stream != ORVEX_STREAM_SUB)) {
        setLastError(ORVEX_ERR_INVALID_PARAM);
        return 0;
    }
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        const SimDevice &dev = s.fleet.devices.at(index);
        const int chn = videoChannel(dev, channel, error);
        if (chn < 0)
            return false;
        putText(reinterpret_cast<uint8_t *>(url), ORVEX_STREAM_URL_LEN, streamUrl(dev, chn, stream), false);
        return true;
    });
}

ORVEX_PLAY_HANDLE ORVEX_RealPlayByUrl(ORVEX_HANDLE handle, const char *url, const void *previewInfo, void *, void *)
{
    if (!url || !previewInfo) {
        setLastError(ORVEX_ERR_INVALID_PARAM);
        return nullptr;
    }
    const QByteArray record(static_cast<const char *>(previewInfo), ORVEX_PREVIEW_INFO_SIZE);
    const QString text = QString::fromUtf8(url, int(strnlen(url, ORVEX_STREAM_URL_LEN)));
    const QUrl address(text, QUrl::StrictMode);
    static const QRegularExpression pathForm(QStringLiteral("^/unicast/c(\\d{1,9})/s([01])/live$"));
    const QRegularExpressionMatch match = pathForm.match(address.path());

    auto play = std::make_shared<SimPlay>();
    const ORVEX_RESULT opened = runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        const SimDevice &dev = s.fleet.devices.at(index);
        journalCall(dev.ip, "ORVEX_RealPlayByUrl", getInt32(reinterpret_cast<const uint8_t *>(record.constData())), 0,
                    ORVEX_PREVIEW_INFO_SIZE, QByteArray(), text, record);
        // Only the device's own address of a stream is served on its session.
        if (address.scheme() != QLatin1String("rtsp") || address.host() != dev.ip || !match.hasMatch()) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        if (dev.faults.failCalls.contains(QStringLiteral("ORVEX_RealPlayByUrl"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        const int channel = videoChannel(dev, match.captured(1).toInt(), error);
        if (channel < 0)
            return false;
        for (const SimChannel &ch : dev.channels) {
            if (ch.id == channel && !ch.online) {
                error = ORVEX_ERR_CONNECT_FAILED;
                return false;
            }
        }
        const bool main = match.captured(2).toInt() == ORVEX_STREAM_MAIN;
        play->session = quintptr(handle);
        play->ip = dev.ip;
        play->port = dev.port;
        play->width = main ? kMainWidth : kSubWidth;
        play->height = main ? kMainHeight : kSubHeight;
        play->label = sourceLabel(dev, channel);
        return true;
    });
    if (!opened)
        return nullptr;

    ORVEX_PLAY_HANDLE playHandle = nullptr;
    {
        PlayRegistry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        playHandle = reinterpret_cast<ORVEX_PLAY_HANDLE>(r.nextHandle);
        r.nextHandle += 0x10;
        r.plays.emplace(quintptr(playHandle), play);
        // Started under the lock, so that a stop of this handle always finds a thread to end.
        play->thread = std::thread([play, playHandle] { runStream(play, playHandle); });
    }
    return playHandle;
}

ORVEX_RESULT ORVEX_StopRealPlay(ORVEX_PLAY_HANDLE handle)
{
    const std::shared_ptr<SimPlay> known = findPlay(handle);
    if (!known) {
        setLastError(ORVEX_ERR_INVALID_HANDLE);
        return 0;
    }
    {
        SimState &s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        const int index = s.fleet.find(known->ip, known->port);
        if (index >= 0 && s.fleet.devices.at(index).faults.failCalls.contains(QStringLiteral("ORVEX_StopRealPlay"))) {
            setLastError(ORVEX_ERR_COMMAND_FAILED);
            return 0;
        }
    }
    std::shared_ptr<SimPlay> play;
    {
        PlayRegistry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        const auto it = r.plays.find(quintptr(handle));
        if (it != r.plays.end()) {
            play = it->second;
            r.plays.erase(it);
        }
    }
    // Another thread stopped the same stream meanwhile.
    if (!play) {
        setLastError(ORVEX_ERR_INVALID_HANDLE);
        return 0;
    }
    endPlay(play);
    setLastError(ORVEX_ERR_NONE);
    return 1;
}

ORVEX_RESULT ORVEX_SetPlayDecodeVideoCB(ORVEX_PLAY_HANDLE handle, ORVEX_DECODE_VIDEO_CALLBACK callback, INT32,
                                        void *userData)
{
    const std::shared_ptr<SimPlay> play = findPlay(handle);
    if (!play) {
        setLastError(ORVEX_ERR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(play->callbackMutex);
    play->callback = callback;
    play->user = userData;
    setLastError(ORVEX_ERR_NONE);
    return 1;
}

INT32 ORVEX_Sim_OpenPlayCount(void)
{
    PlayRegistry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return INT32(r.plays.size());
}
