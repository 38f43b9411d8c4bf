// Advanced settings of the simulated devices: record sizes by command, the call journal, device
// names, OSD pictures and the channel list of display-control devices.

#include "sim_advcfg.h"
#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"
#include "sim_state.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>

#include <cstdlib>
#include <cstring>
#include <mutex>

using namespace orvexsim;

namespace {

// Pictures larger than this are refused, as a device refuses them.
constexpr qint64 kMaxPictureSize = 4 * 1024 * 1024;
// The journal keeps at most this many entries; older ones are dropped.
constexpr int kMaxJournal = 100000;
// Device names take at most this many bytes of UTF-8 (the name field holds 64 with its NUL).
constexpr int kMaxNameBytes = 63;
// Record key under which a device keeps the last OSD picture of a channel.
constexpr uint32_t kPictureRecord = 0x4F534450; // "OSDP"

// Records up to this size are kept in the journal as hex.
constexpr int kMaxJournalRecord = 4096;

struct Journal
{
    std::mutex mutex;
    bool on = false;
    QJsonArray entries;
    // Injected failures: (address, command) -> the call numbers, counted from the injection, that fail.
    QHash<QPair<QString, uint32_t>, QList<int>> failures;
    QHash<QPair<QString, uint32_t>, int> calls;
};

Journal &journal()
{
    static Journal *j = new Journal;
    return *j;
}

// Runs f(device, error) on the device of an open handle under the state lock, then waits for the
// device's latency, and sets the calling thread's last error.
template<typename F> ORVEX_RESULT onAdvDevice(ORVEX_HANDLE handle, F f)
{
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) { return f(s.fleet.devices[index], error); });
}

int32_t deviceChannel(int32_t channel)
{
    return (channel < 0 || channel == ORVEX_DEVICE_CHANNEL) ? 0 : channel;
}

} // namespace

namespace orvexsim {

uint32_t recordSizeOf(uint32_t command)
{
    switch (command) {
    // Storage state and strategy, and the device clock.
    case ORVEX_GET_STORAGE_STATUS:
        return ORVEX_STORAGE_STATUS_SIZE;
    case ORVEX_GET_CHL_STORAGE_STRATEGY:
    case ORVEX_SET_CHL_STORAGE_STRATEGY:
        return ORVEX_STORAGE_STRATEGY_SIZE;
    case ORVEX_GET_DEVICE_CLOCK:
        return ORVEX_DEVICE_CLOCK_SIZE;
    case ORVEX_GET_STREAM_CFG:
    case ORVEX_SET_STREAM_CFG:
        return ORVEX_STREAM_CFG_LIST_SIZE;
    case ORVEX_GET_CAPTURE_MODE:
    case ORVEX_SET_CAPTURE_MODE:
        return ORVEX_CAPTURE_MODE_SIZE;
    case ORVEX_GET_OSD_CONTENT:
    case ORVEX_SET_OSD_CONTENT:
        return ORVEX_OSD_CONTENT_SIZE;
    case ORVEX_GET_OSD_STYLE:
    case ORVEX_SET_OSD_STYLE:
        return ORVEX_OSD_STYLE_SIZE;
    case ORVEX_SET_EXPOSURE - 1:
    case ORVEX_SET_EXPOSURE:
        return ORVEX_EXPOSURE_SIZE;
    case ORVEX_SET_ILLUMINATION - 1:
    case ORVEX_SET_ILLUMINATION:
        return ORVEX_ILLUMINATION_SIZE;
    case ORVEX_SET_WHITE_BALANCE - 1:
    case ORVEX_SET_WHITE_BALANCE:
        return ORVEX_WHITE_BALANCE_SIZE;
    case ORVEX_RESET_IMAGE_PARAM:
        return 4;
    case ORVEX_SET_IMAGE_ENHANCE:
    case ORVEX_SET_IMAGE_ENHANCE + 1:
        return ORVEX_ENHANCE_SIZE;
    case ORVEX_SET_AUDIO_CFG - 1:
    case ORVEX_SET_AUDIO_CFG:
        return ORVEX_AUDIO_CFG_SIZE;
    case ORVEX_GET_ARMING_PLAN:
    case ORVEX_SET_ARMING_PLAN:
        return ORVEX_ARMING_PLAN_SIZE;
    case ORVEX_GET_INTELLIGENT_SERVER:
    case ORVEX_SET_INTELLIGENT_SERVER:
        return ORVEX_SERVER_CFG_SIZE;
    case ORVEX_SET_MOTION_MODE - 1:
    case ORVEX_SET_MOTION_MODE:
        return ORVEX_MOTION_MODE_SIZE;
    case ORVEX_SET_MOTION_GRID - 1:
    case ORVEX_SET_MOTION_GRID:
        return ORVEX_MOTION_GRID_SIZE;
    case ORVEX_SET_MOTION_AREA - 1:
    case ORVEX_SET_MOTION_AREA:
        return ORVEX_MOTION_AREA_LIST_SIZE;
    case ORVEX_SET_MOTION_LINK - 1:
    case ORVEX_SET_MOTION_LINK:
        return ORVEX_MOTION_LINK_SIZE;
    case ORVEX_SET_MOTION_INTERVAL - 1:
    case ORVEX_SET_MOTION_INTERVAL:
        return ORVEX_MOTION_INTERVAL_SIZE;
    case ORVEX_SET_SCENE_SWITCH - 1:
    case ORVEX_SET_SCENE_SWITCH:
        return ORVEX_SCENE_SWITCH_SIZE;
    case ORVEX_SET_CURRENT_SCENE - 1:
    case ORVEX_SET_CURRENT_SCENE:
        return ORVEX_CURRENT_SCENE_SIZE;
    case ORVEX_SET_DEFAULT_SCENE - 1:
    case ORVEX_SET_DEFAULT_SCENE:
        return ORVEX_DEFAULT_SCENE_SIZE;
    case ORVEX_SET_ALL_SCENES - 1:
    case ORVEX_SET_ALL_SCENES:
        return ORVEX_ALL_SCENES_SIZE;
    case ORVEX_SET_SPECIFIC_SCENE - 1:
    case ORVEX_SET_SPECIFIC_SCENE:
        return ORVEX_SPECIFIC_SCENE_SIZE;
    // A device answers its daylight-saving record to any room that holds it, and takes it back only
    // in the block of the write command.
    case ORVEX_GET_DST_CFG:
        return ORVEX_DST_CFG_SIZE;
    case ORVEX_SET_DST_CFG:
        return ORVEX_DST_SET_SIZE;
    default:
        return 0;
    }
}

void journalCall(const QString &ip, const char *call, int32_t channel, uint32_t command, uint32_t size,
                 const QByteArray &body, const QString &path, const QByteArray &record)
{
    Journal &j = journal();
    std::lock_guard<std::mutex> lock(j.mutex);
    if (!j.on)
        return;
    if (j.entries.size() >= kMaxJournal)
        j.entries.removeFirst();
    QJsonObject entry{{QStringLiteral("ip"), ip},
                      {QStringLiteral("call"), QString::fromLatin1(call)},
                      {QStringLiteral("channel"), channel},
                      {QStringLiteral("command"), qint64(command)},
                      {QStringLiteral("size"), qint64(size)}};
    if (!body.isNull())
        entry.insert(QStringLiteral("body"), QString::fromUtf8(body));
    if (!path.isEmpty())
        entry.insert(QStringLiteral("path"), path);
    if (!record.isNull() && record.size() <= kMaxJournalRecord)
        entry.insert(QStringLiteral("hex"), QString::fromLatin1(record.toHex()));
    j.entries.append(entry);
}

bool injectedFailure(const QString &ip, uint32_t command)
{
    Journal &j = journal();
    std::lock_guard<std::mutex> lock(j.mutex);
    const QPair<QString, uint32_t> key(ip, command);
    const auto it = j.failures.find(key);
    if (it == j.failures.end())
        return false;
    const int call = ++j.calls[key];
    return it->contains(call);
}

} // namespace orvexsim

// ---- Simulation controls -------------------------------------------------------------------------

void ORVEX_Sim_SetJournal(INT32 on)
{
    Journal &j = journal();
    std::lock_guard<std::mutex> lock(j.mutex);
    j.on = on != 0;
    j.entries = QJsonArray();
}

ORVEX_RESULT ORVEX_Sim_FailCommandCall(const char *ip, UINT32 command, INT32 nth)
{
    if (!ip || nth < 1)
        return 0;
    Journal &j = journal();
    std::lock_guard<std::mutex> lock(j.mutex);
    const QPair<QString, uint32_t> key(QString::fromLatin1(ip), command);
    j.failures[key].append(nth);
    return 1;
}

void ORVEX_Sim_ClearFailures(void)
{
    Journal &j = journal();
    std::lock_guard<std::mutex> lock(j.mutex);
    j.failures.clear();
    j.calls.clear();
}

char *ORVEX_Sim_TakeJournal(void)
{
    Journal &j = journal();
    QByteArray text;
    {
        std::lock_guard<std::mutex> lock(j.mutex);
        text = QJsonDocument(j.entries).toJson(QJsonDocument::Compact);
        j.entries = QJsonArray();
    }
    char *out = static_cast<char *>(std::malloc(size_t(text.size()) + 1));
    if (!out)
        return nullptr;
    std::memcpy(out, text.constData(), size_t(text.size()));
    out[text.size()] = '\0';
    return out;
}

// ---- Device SDK calls ----------------------------------------------------------------------------

ORVEX_RESULT ORVEX_ModifyDeviceName(ORVEX_HANDLE handle, const char *name)
{
    if (!name) {
        setLastError(ORVEX_ERR_INVALID_PARAM);
        return 0;
    }
    const QByteArray bytes(name, int(strnlen(name, kMaxNameBytes + 1)));
    return onAdvDevice(handle, [&](SimDevice &dev, ULONG &error) {
        journalCall(dev.ip, "ORVEX_ModifyDeviceName", 0, 0, uint32_t(bytes.size()), bytes);
        if (dev.faults.failCalls.contains(QStringLiteral("ORVEX_ModifyDeviceName"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        if (bytes.isEmpty() || bytes.size() > kMaxNameBytes) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        dev.name = QString::fromUtf8(bytes);
        return true;
    });
}

ORVEX_RESULT ORVEX_ImportFile(ORVEX_HANDLE handle, INT32 channel, const char *localPath)
{
    if (!localPath) {
        setLastError(ORVEX_ERR_INVALID_PARAM);
        return 0;
    }
    // The file is read before the device is reached, as an upload does.
    QFile file(QString::fromLocal8Bit(localPath));
    QByteArray picture;
    bool readable = false;
    if (file.open(QIODevice::ReadOnly) && file.size() > 0 && file.size() <= kMaxPictureSize) {
        picture = file.readAll();
        readable = picture.size() == file.size();
    }
    return onAdvDevice(handle, [&](SimDevice &dev, ULONG &error) {
        journalCall(dev.ip, "ORVEX_ImportFile", channel, 0, uint32_t(picture.size()));
        if (dev.faults.failCalls.contains(QStringLiteral("ORVEX_ImportFile"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        if (!readable) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        dev.records.insert(SimDevice::recordKey(deviceChannel(channel), kPictureRecord), picture);
        return true;
    });
}

ORVEX_RESULT ORVEX_QZ_GetChannelsInfoList(ORVEX_HANDLE handle, LPORVEX_QZ_CHANNELS_LIST_S list)
{
    if (!list || (list->ulNum > 0 && !list->pstVideoInInfo)) {
        setLastError(ORVEX_ERR_INVALID_PARAM);
        return 0;
    }
    return onAdvDevice(handle, [&](SimDevice &dev, ULONG &error) {
        if (dev.faults.failCalls.contains(QStringLiteral("ORVEX_QZ_GetChannelsInfoList"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        const int written = qMin(int(list->ulNum), dev.channels.size());
        for (int i = 0; i < written; ++i) {
            const SimChannel &ch = dev.channels.at(i);
            uint8_t *e = list->pstVideoInInfo[i].abyData;
            std::memset(e, 0, ORVEX_QZ_VIDEO_IN_SIZE);
            putInt32(e + 0, ch.id);
            putInt32(e + ORVEX_QZ_VIDEO_IN_OFF_STATUS, ch.online ? 1 : 0);
            putText(e + ORVEX_QZ_VIDEO_IN_OFF_NAME, ORVEX_QZ_VIDEO_IN_NAME_LEN, ch.name);
        }
        // A misbehaving device reports every channel it has, whatever the room it was given.
        list->ulNum = UINT32(dev.faults.overreportChannels ? dev.channels.size() : written);
        return true;
    });
}
