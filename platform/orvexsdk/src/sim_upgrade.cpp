// The stand-in SDK's firmware calls: a device prepares for an upgrade, takes a package by upload (the
// call blocks for a time proportional to the file), upgrades itself and reports each step through the
// upgrade-status record; a recorder takes a package for itself or for its channels in one call. The
// device's "upgrade" object in the fleet scripts how each upgrade goes (see README.md); a successful
// upgrade changes the version the device (or channel) reports from then on. A device takes the bytes of
// the package it is given (read when the call is made); the journal keeps their count and SHA-256.

#include "orvexsdk.h"
#include "sim_advcfg.h"
#include "sim_state.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include <chrono>
#include <cstring>

using namespace orvexsim;

namespace {

constexpr double kBytesPerMiB = 1024.0 * 1024.0;

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point since)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

QString resultOf(const QJsonObject &script)
{
    return script.value(QLatin1String("result")).toString(QStringLiteral("done"));
}

int intOf(const QJsonObject &script, const char *key, int fallback)
{
    return qMax(0, script.value(QLatin1String(key)).toInt(fallback));
}

bool callRefused(const SimDevice &dev, const char *name, ULONG &error)
{
    if (!dev.faults.failCalls.contains(QLatin1String(name)))
        return false;
    error = ORVEX_ERR_COMMAND_FAILED;
    return true;
}

// The bytes of a package as the device receives them: how many and their SHA-256.
struct SimPackage
{
    bool read = false;
    qint64 bytes = 0;
    QByteArray sha256;
};

// Reads the whole package at path, as the SDK streams it to the device (outside the state lock).
SimPackage takePackage(const QString &path)
{
    SimPackage package;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return package;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // One buffer for the whole file: a package of a kilobyte costs no more than its own bytes.
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (qint64 n = file.read(chunk.data(), chunk.size()); n > 0; n = file.read(chunk.data(), chunk.size())) {
        hash.addData(chunk.constData(), int(n));
        package.bytes += n;
    }
    package.read = true;
    package.sha256 = hash.result();
    return package;
}

// A call that takes a package fails when the fleet refuses the call (7) or the file cannot be read (1).
bool refusesPackage(const SimDevice &dev, const char *name, const SimPackage &package, ULONG &error)
{
    if (callRefused(dev, name, error))
        return true;
    if (package.read)
        return false;
    error = ORVEX_ERR_INVALID_PARAM;
    return true;
}

// The journal's entry of a package a device took: its byte count as size, its SHA-256 as hex.
void journalPackage(const SimDevice &dev, const char *name, int32_t channel, const QString &path,
                    const SimPackage &package)
{
    journalCall(dev.ip, name, channel, 0, uint32_t(package.bytes), QByteArray(), path, package.sha256);
}

// The version a device reports after a successful upgrade: the script's, or the old one with its last
// number counted up ("V1.2.3" -> "V1.2.4"; a text without a number gains ".1").
QString upgradedVersion(const QString &current, const QJsonObject &script)
{
    const QString given = script.value(QLatin1String("version")).toString();
    if (!given.isEmpty())
        return given;
    static const QRegularExpression lastNumber(QStringLiteral("(\\d+)(\\D*)$"));
    const QRegularExpressionMatch m = lastNumber.match(current);
    if (!m.hasMatch())
        return current + QStringLiteral(".1");
    const qlonglong next = m.captured(1).toLongLong() + 1;
    return current.left(m.capturedStart(1)) + QString::number(next) + m.captured(2);
}

// The script of one channel: the device's "channels" entry for it over "channelDefault", over the
// device's own pace ("upgradePolls", "upgradeMs"); the result is "done" unless one of them says else.
QJsonObject channelScript(const SimDevice &dev, int32_t channel)
{
    QJsonObject script;
    for (const char *key : {"upgradePolls", "upgradeMs"}) {
        if (dev.upgrade.contains(QLatin1String(key)))
            script.insert(QLatin1String(key), dev.upgrade.value(QLatin1String(key)));
    }
    const QJsonObject layers[] = {
        dev.upgrade.value(QLatin1String("channelDefault")).toObject(),
        dev.upgrade.value(QLatin1String("channels")).toObject().value(QString::number(channel)).toObject()};
    for (const QJsonObject &layer : layers) {
        for (auto it = layer.begin(); it != layer.end(); ++it)
            script.insert(it.key(), it.value());
    }
    return script;
}

SimChannel *findChannel(SimDevice &dev, int32_t id)
{
    for (SimChannel &ch : dev.channels) {
        if (ch.id == id)
            return &ch;
    }
    return nullptr;
}

// Upload time of a package of the given size by the script's rate.
int uploadMsFor(const QJsonObject &script, qint64 bytes)
{
    const double perMiB = intOf(script, "uploadMsPerMB", 100);
    return intOf(script, "uploadMs", 0) + int(double(bytes) / kBytesPerMiB * perMiB);
}

// The final code a script ends with; 0 for scripts that never end by themselves.
int32_t finalCodeOf(const QString &result, bool deviceOnChannelPath, const QJsonObject &script)
{
    if (result == QLatin1String("done"))
        return deviceOnChannelPath ? int32_t(script.value(QLatin1String("doneCode")).toInt(ORVEX_UPGRADE_CODE_DONE))
                                   : ORVEX_UPGRADE_CODE_DONE;
    if (result == QLatin1String("failed"))
        return ORVEX_UPGRADE_CODE_FAILED;
    if (result == QLatin1String("mismatch"))
        return ORVEX_UPGRADE_CODE_MISMATCH;
    if (result == QLatin1String("timeout"))
        return ORVEX_UPGRADE_CODE_TIMEOUT;
    return 0;
}

// Ends a run: the code it reports from now on, and the new version after a success.
void endRun(SimDevice &dev, int32_t channel, SimUpgradeRun &run, bool deviceOnChannelPath)
{
    run.phase = SimUpgradeRun::Ended;
    run.code = finalCodeOf(resultOf(run.script), deviceOnChannelPath, run.script);
    const bool success = resultOf(run.script) == QLatin1String("done");
    run.percent = success ? 100 : run.percent;
    if (!success)
        return;
    if (channel == 0) {
        dev.version = upgradedVersion(dev.version, run.script);
        // The device restarts into its new firmware: no login answers until it is back.
        const int restartMs = intOf(run.script, "restartMs", 0);
        if (restartMs > 0)
            dev.downUntil = Clock::now() + std::chrono::milliseconds(restartMs);
    } else if (SimChannel *ch = findChannel(dev, channel)) {
        ch->version = upgradedVersion(ch->version, run.script);
    }
}

// Moves an upgrading run one status query along; false when the query fails.
bool stepUpgrading(SimDevice &dev, int32_t channel, SimUpgradeRun &run, bool deviceOnChannelPath, ULONG &error)
{
    const QString result = resultOf(run.script);
    if (result == QLatin1String("statusFails")) {
        error = ORVEX_ERR_TIMEOUT;
        return false;
    }
    ++run.polls;
    const int upgradeMs = intOf(run.script, "upgradeMs", 0);
    const int upgradePolls = intOf(run.script, "upgradePolls", 3);
    const bool over = upgradeMs > 0 ? msSince(run.since) >= upgradeMs : run.polls > upgradePolls;
    if (over && result != QLatin1String("stuck")) {
        endRun(dev, channel, run, deviceOnChannelPath);
        return true;
    }
    run.code = ORVEX_UPGRADE_CODE_PROGRESS;
    const int share =
        upgradeMs > 0 ? msSince(run.since) * 100 / qMax(1, upgradeMs) : run.polls * 100 / qMax(1, upgradePolls + 1);
    run.percent = qBound(1, share, 99);
    return true;
}

void writeStatus(void *status, const SimUpgradeRun &run, int32_t channel)
{
    auto *p = static_cast<uint8_t *>(status);
    std::memset(p, 0, ORVEX_UPGRADE_STATUS_SIZE);
    putInt32(p + ORVEX_UPGRADE_STATUS_OFF_CODE, run.code);
    putInt32(p + ORVEX_UPGRADE_STATUS_OFF_PERCENT, run.percent);
    putInt32(p + ORVEX_UPGRADE_STATUS_OFF_CHANNEL, channel);
}

// Waits out an upload outside the state lock; with the SDK's upgrade time-out set (ORVEX_SetRevTimeOut)
// an upload longer than it gives up after that time. False when it gave up.
bool waitUpload(int uploadMs)
{
    int limitMs = 0;
    {
        SimState &s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        limitMs = s.upgradeTimeoutS > 0 ? s.upgradeTimeoutS * 1000 : 0;
    }
    if (limitMs > 0 && uploadMs > limitMs) {
        simulateLatency(limitMs);
        return false;
    }
    simulateLatency(uploadMs);
    return true;
}

} // namespace

ORVEX_RESULT ORVEX_UpgradeDevice(ORVEX_HANDLE handle, INT32 kind, void *work)
{
    if (!work || kind != ORVEX_UPGRADE_KIND_FIRMWARE)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    std::memset(work, 0, ORVEX_UPGRADE_WORK_SIZE);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, "ORVEX_UpgradeDevice", error))
            return false;
        SimUpgradeRun run;
        run.phase = SimUpgradeRun::Preparing;
        run.code = ORVEX_UPGRADE_CODE_PREPARING;
        run.since = Clock::now();
        run.script = dev.upgrade;
        dev.upgradeRuns.insert(0, run);
        return true;
    });
}

ORVEX_RESULT ORVEX_GetUpgradeStatus(ORVEX_HANDLE handle, INT32 channel, void *status)
{
    if (!status)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, "ORVEX_GetUpgradeStatus", error))
            return false;
        if (channel != 0 && !findChannel(dev, channel)) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        SimUpgradeRun &run = dev.upgradeRuns[channel];
        switch (run.phase) {
        case SimUpgradeRun::Idle:
            run.code = ORVEX_UPGRADE_CODE_IDLE;
            break;
        case SimUpgradeRun::Preparing:
            ++run.polls;
            if (resultOf(run.script) != QLatin1String("neverReady") &&
                run.polls >= intOf(run.script, "readyPolls", 1)) {
                run.phase = SimUpgradeRun::Ready;
                run.code = ORVEX_UPGRADE_CODE_READY;
            }
            break;
        case SimUpgradeRun::Ready:
            run.code = ORVEX_UPGRADE_CODE_READY;
            break;
        case SimUpgradeRun::Uploading:
            run.code = ORVEX_UPGRADE_CODE_READY;
            run.percent = qBound(0, msSince(run.since) * 100 / qMax(1, run.phaseMs), 99);
            break;
        case SimUpgradeRun::Upgrading:
            if (!stepUpgrading(dev, channel, run, run.script.value(QLatin1String("viaChannelCall")).toBool(), error))
                return false;
            break;
        case SimUpgradeRun::Ended:
            break;
        }
        writeStatus(status, run, channel);
        return true;
    });
}

ORVEX_RESULT ORVEX_UploadDeviceFirmware(ORVEX_HANDLE handle, const char *packagePath, void *work)
{
    if (!packagePath || !work)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const QString path = QString::fromUtf8(packagePath);
    const SimPackage package = takePackage(path);
    int uploadMs = 0;
    const ORVEX_RESULT started = runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (refusesPackage(dev, "ORVEX_UploadDeviceFirmware", package, error))
            return false;
        SimUpgradeRun &run = dev.upgradeRuns[0];
        if (run.phase != SimUpgradeRun::Ready) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        journalPackage(dev, "ORVEX_UploadDeviceFirmware", 0, path, package);
        uploadMs = uploadMsFor(run.script, package.bytes);
        run.phase = SimUpgradeRun::Uploading;
        run.since = Clock::now();
        run.phaseMs = qMax(1, uploadMs);
        run.percent = 0;
        return true;
    });
    if (!started)
        return 0;
    const bool inTime = waitUpload(uploadMs);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimUpgradeRun &run = s.fleet.devices[index].upgradeRuns[0];
        if (run.phase != SimUpgradeRun::Uploading) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        if (!inTime || resultOf(run.script) == QLatin1String("uploadFails")) {
            run.phase = SimUpgradeRun::Idle;
            error = inTime ? ORVEX_ERR_COMMAND_FAILED : ORVEX_ERR_TIMEOUT;
            return false;
        }
        run.phase = SimUpgradeRun::Upgrading;
        run.since = Clock::now();
        run.polls = 0;
        run.percent = 0;
        return true;
    });
}

ORVEX_RESULT ORVEX_UpgradeDeviceChl(ORVEX_HANDLE handle, const void *request, void *work)
{
    if (!request || !work)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    std::memset(work, 0, ORVEX_UPGRADE_CHL_WORK_SIZE);
    const auto *p = static_cast<const uint8_t *>(request);
    const int32_t type = getInt32(p + ORVEX_UPGRADE_CHL_OFF_TYPE);
    const int32_t count = getInt32(p + ORVEX_UPGRADE_CHL_OFF_COUNT);
    const char *pathField = reinterpret_cast<const char *>(p + ORVEX_UPGRADE_CHL_OFF_PATH);
    // The path must end inside its field; a request without that terminator is malformed.
    const size_t pathLength = strnlen(pathField, ORVEX_UPGRADE_CHL_PATH_LEN);
    if (type != ORVEX_UPGRADE_KIND_FIRMWARE || count < 0 || count > ORVEX_UPGRADE_CHL_MAX_IDS ||
        pathLength == ORVEX_UPGRADE_CHL_PATH_LEN)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    QVector<int32_t> targets;
    for (int32_t i = 0; i < count; ++i)
        targets.append(getInt32(p + ORVEX_UPGRADE_CHL_OFF_IDS + size_t(i) * 4));
    if (targets.isEmpty())
        targets.append(0);
    const QString path = QString::fromUtf8(pathField, int(pathLength));
    const SimPackage package = takePackage(path);

    int uploadMs = 0;
    const ORVEX_RESULT started = runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        for (int32_t id : qAsConst(targets)) {
            if (id != 0 && !findChannel(dev, id)) {
                error = ORVEX_ERR_INVALID_PARAM;
                return false;
            }
        }
        if (refusesPackage(dev, "ORVEX_UpgradeDeviceChl", package, error))
            return false;
        journalPackage(dev, "ORVEX_UpgradeDeviceChl", targets.first(), path, package);
        uploadMs = uploadMsFor(dev.upgrade, package.bytes);
        return true;
    });
    if (!started)
        return 0;
    if (!waitUpload(uploadMs))
        return setCallResult(ORVEX_ERR_TIMEOUT);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (targets.size() == 1 && targets.first() == 0 && resultOf(dev.upgrade) == QLatin1String("uploadFails")) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        for (int32_t id : qAsConst(targets)) {
            SimUpgradeRun run;
            run.phase = SimUpgradeRun::Upgrading;
            run.since = Clock::now();
            run.script = id == 0 ? dev.upgrade : channelScript(dev, id);
            // The device's own upgrade through this call ends with its "doneCode".
            run.script.insert(QStringLiteral("viaChannelCall"), id == 0);
            dev.upgradeRuns.insert(id, run);
        }
        return true;
    });
}
