// The stand-in SDK's maintenance files: the diagnosis package (address, packing state, download into
// a real file) and the configuration file, exported and imported plain or protected by a file
// password. A device's "maintenance" object in the fleet shapes the behaviour (see README.md).

#include "orvexsdk.h"
#include "orvexsim.h"
#include "sim_state.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

using namespace orvexsim;

namespace {

const QByteArray kPlainMagic("VXCFG1\n");
const QByteArray kProtectedMagic("VXCFGK\n");
// Configuration files larger than this are refused on import.
constexpr qint64 kMaxConfigFile = 4 * 1024 * 1024;

// File passwords accepted for the next protected transfer, by handle (guarded by the state lock).
QHash<quintptr, QByteArray> &pendingKeys()
{
    static QHash<quintptr, QByteArray> keys;
    return keys;
}

bool callRefused(const SimDevice &dev, const char *name, ULONG &error)
{
    if (!dev.faults.failCalls.contains(QLatin1String(name)))
        return false;
    error = ORVEX_ERR_COMMAND_FAILED;
    return true;
}

QString diagnosisUrl(const SimDevice &dev)
{
    const QString given = dev.maintenance.value(QLatin1String("diagUrl")).toString();
    if (!given.isEmpty())
        return given;
    return QStringLiteral("http://%1/cgi-bin/diagnosis?packid=%2").arg(dev.ip, dev.serial);
}

QString packIdOf(const QString &url)
{
    const int at = url.lastIndexOf(QLatin1Char('='));
    return at < 0 ? url : url.mid(at + 1);
}

int packPolls(const SimDevice &dev)
{
    return dev.maintenance.value(QLatin1String("packPolls")).toInt(1);
}

int packFinalState(const SimDevice &dev)
{
    return dev.maintenance.value(QLatin1String("packState")).toInt(ORVEX_PACK_READY);
}

bool fileProtection(const SimDevice &dev)
{
    return dev.maintenance.value(QLatin1String("fileProtection")).toBool(true);
}

QByteArray keyDigest(const QByteArray &key)
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
}

QByteArray configBody(const SimDevice &dev)
{
    const QJsonObject body{{QStringLiteral("ip"), dev.ip},
                           {QStringLiteral("model"), dev.model},
                           {QStringLiteral("name"), dev.name},
                           {QStringLiteral("records"), dev.records.size()}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact) + '\n';
}

bool writeFile(const QString &path, const QByteArray &data, ULONG &error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        error = ORVEX_ERR_INVALID_PARAM;
        return false;
    }
    return true;
}

bool readFile(const QString &path, QByteArray *data, ULONG &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxConfigFile) {
        error = ORVEX_ERR_INVALID_PARAM;
        return false;
    }
    *data = file.readAll();
    return true;
}

// Counts the configuration imports a device took, readable as a record (ORVEX_SIM_RECORD_IMPORTS).
void countImport(SimDevice &dev)
{
    const uint64_t key = SimDevice::recordKey(0, ORVEX_SIM_RECORD_IMPORTS);
    QByteArray count = dev.records.value(key, QByteArray(4, '\0'));
    putInt32(reinterpret_cast<uint8_t *>(count.data()),
             getInt32(reinterpret_cast<const uint8_t *>(count.constData())) + 1);
    dev.records.insert(key, count);
}

} // namespace

ORVEX_RESULT ORVEX_GetSysDiagnosisFileUrl(ORVEX_HANDLE handle, INT32, char *url)
{
    if (!url)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, "ORVEX_GetSysDiagnosisFileUrl", error))
            return false;
        dev.packQueries = 0;
        putText(reinterpret_cast<uint8_t *>(url), ORVEX_DIAG_URL_LEN, diagnosisUrl(dev));
        return true;
    });
}

// Packing takes "packPolls" queries (state 1 meanwhile), then ends in "packState" (2 ready, 0 failed).
ORVEX_RESULT ORVEX_QueryPackStatus(ORVEX_HANDLE handle, const char *packId, INT32 *state)
{
    if (!packId || !state)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const QString id = QString::fromUtf8(packId, int(strnlen(packId, ORVEX_DIAG_URL_LEN)));
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, "ORVEX_QueryPackStatus", error))
            return false;
        if (id != packIdOf(diagnosisUrl(dev))) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        ++dev.packQueries;
        *state = dev.packQueries > packPolls(dev) ? packFinalState(dev) : 1;
        return true;
    });
}

ORVEX_RESULT ORVEX_DownloadFileStream(ORVEX_HANDLE handle, void *downloadInfo)
{
    if (!downloadInfo)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const auto *p = static_cast<const uint8_t *>(downloadInfo);
    const QString url = getText(p + ORVEX_DOWNLOAD_OFF_URL, ORVEX_DOWNLOAD_URL_LEN);
    const QString path = getText(p + ORVEX_DOWNLOAD_OFF_PATH, ORVEX_DOWNLOAD_PATH_LEN);
    if (path.isEmpty() || getInt32(p + ORVEX_DOWNLOAD_OFF_KIND) != 1)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, "ORVEX_DownloadFileStream", error))
            return false;
        if (url != diagnosisUrl(dev) || dev.packQueries <= packPolls(dev) || packFinalState(dev) != ORVEX_PACK_READY) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        // A device that claims success without sending anything.
        if (dev.maintenance.value(QLatin1String("downloadWritesNothing")).toBool())
            return true;
        const QByteArray data = QByteArrayLiteral("diagnosis package\n") + configBody(dev);
        return writeFile(path + QStringLiteral(".tgz"), data, error);
    });
}

ORVEX_RESULT ORVEX_SetConfigFileKey(ORVEX_HANDLE handle, const char *key)
{
    if (!key || !*key)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const QByteArray bytes(key, int(strnlen(key, 256)));
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        const SimDevice &dev = s.fleet.devices.at(index);
        if (callRefused(dev, "ORVEX_SetConfigFileKey", error))
            return false;
        if (!fileProtection(dev)) {
            error = ORVEX_ERR_NOT_SUPPORTED;
            return false;
        }
        pendingKeys().insert(quintptr(handle), bytes);
        return true;
    });
}

ORVEX_RESULT ORVEX_GetConfigFile(ORVEX_HANDLE handle, const char *path)
{
    if (!path || !*path)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const QString file = QString::fromUtf8(path);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        const SimDevice &dev = s.fleet.devices.at(index);
        if (callRefused(dev, "ORVEX_GetConfigFile", error))
            return false;
        return writeFile(file, kPlainMagic + configBody(dev), error);
    });
}

ORVEX_RESULT ORVEX_GetConfigFile_V30(ORVEX_HANDLE handle, const char *path)
{
    if (!path || !*path)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const QString file = QString::fromUtf8(path);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        const SimDevice &dev = s.fleet.devices.at(index);
        if (callRefused(dev, "ORVEX_GetConfigFile_V30", error))
            return false;
        const QByteArray key = pendingKeys().take(quintptr(handle));
        if (key.isEmpty()) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        return writeFile(file, kProtectedMagic + keyDigest(key) + '\n' + configBody(dev), error);
    });
}

ORVEX_RESULT ORVEX_SetConfigFile(ORVEX_HANDLE handle, const char *path)
{
    if (!path || !*path)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const QString file = QString::fromUtf8(path);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, "ORVEX_SetConfigFile", error))
            return false;
        QByteArray data;
        if (!readFile(file, &data, error))
            return false;
        // A protected file cannot be read without its password.
        if (!data.startsWith(kPlainMagic)) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        countImport(dev);
        return true;
    });
}

ORVEX_RESULT ORVEX_SetConfigFile_V30(ORVEX_HANDLE handle, const char *path)
{
    if (!path || !*path)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const QString file = QString::fromUtf8(path);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, "ORVEX_SetConfigFile_V30", error))
            return false;
        const QByteArray key = pendingKeys().take(quintptr(handle));
        QByteArray data;
        if (key.isEmpty() || !readFile(file, &data, error)) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        if (!data.startsWith(kProtectedMagic + keyDigest(key) + '\n')) {
            error = ORVEX_ERR_USER_PASSWORD;
            return false;
        }
        countImport(dev);
        return true;
    });
}
