// The stand-in SDK's maintenance files: the diagnosis package (address, packing state, download into
// a real file) and the configuration file, exported and imported plain or protected by a file
// password. A device's "maintenance" object in the fleet shapes the behaviour (see README.md).

#include "orvexsdk.h"
#include "orvexsim.h"
#include "sim_state.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <zlib.h>

#include <cstring>

using namespace orvexsim;

namespace {

// Both headers are seven bytes and differ only in the sixth, so startsWith() tells the two kinds
// apart. A plain file is this header and then the JSON body; a protected one puts the password's
// digest and a newline in between.
const QByteArray kPlainMagic("VXCFG1\n");
const QByteArray kProtectedMagic("VXCFGK\n");
// Configuration files larger than this are refused on import.
constexpr qint64 kMaxConfigFile = 4 * 1024 * 1024;

// File passwords accepted for the next protected transfer, by handle (guarded by the state lock).
QHash<quintptr, QByteArray> &pendingKeys()
{
    // Callers get a reference to the one shared table, so they may use it only inside a
    // runOnSession() body. An entry stays until a V30 transfer on the same handle takes it or a
    // new password replaces it.
    static QHash<quintptr, QByteArray> keys;
    return keys;
}

// True means the fleet's fault list names this call and error has been set; otherwise error stays
// untouched. The name must match the list entry exactly.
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
    // Both values go in with one arg() call, so a percent sign in the first is not taken for a
    // place marker.
    return QStringLiteral("http://%1/cgi-bin/diagnosis?packid=%2").arg(dev.ip, dev.serial);
}

// The id is whatever follows the last equals sign: an address ending in "?packid=AB12" gives
// "AB12". An address without one serves as its own id.
QString packIdOf(const QString &url)
{
    const int at = url.lastIndexOf(QLatin1Char('='));
    return at < 0 ? url : url.mid(at + 1);
}

// A missing or non-integer value counts as 1, so the first query still reports packing and the
// second the final state. With 0 the first query already reports the final state.
int packPolls(const SimDevice &dev)
{
    return dev.maintenance.value(QLatin1String("packPolls")).toInt(1);
}

int packFinalState(const SimDevice &dev)
{
    return dev.maintenance.value(QLatin1String("packState")).toInt(ORVEX_PACK_READY);
}

// Only a JSON false switches protection off; a missing value or one of another type leaves it on.
bool fileProtection(const SimDevice &dev)
{
    return dev.maintenance.value(QLatin1String("fileProtection")).toBool(true);
}

// The result is always 64 hex characters without a newline, which gives the head of a protected
// file a fixed length of 7 + 64 + 1 = 72 bytes.
QByteArray keyDigest(const QByteArray &key)
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
}

// A configuration file carries the model of the device that wrote it; a device takes only its own
// model's files. A file without a readable model is not refused for it.
bool fileOfOtherModel(const SimDevice &dev, const QByteArray &body)
{
    // Text that does not parse yields an empty object and so an empty model, which is how an
    // unreadable body passes this check.
    const QString model = QJsonDocument::fromJson(body.trimmed()).object().value(QLatin1String("model")).toString();
    return !model.isEmpty() && model != dev.model;
}

QByteArray configBody(const SimDevice &dev)
{
    // The "records" value is just the number of stored records, not their contents. The model is
    // the one value an import reads back.
    const QJsonObject body{{QStringLiteral("ip"), dev.ip},
                           {QStringLiteral("model"), dev.model},
                           {QStringLiteral("name"), dev.name},
                           {QStringLiteral("records"), dev.records.size()}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact) + '\n';
}

// One member of a ustar archive: a 512-byte header, then the data padded to 512 bytes.
void appendTarMember(QByteArray &tar, const QByteArray &name, const QByteArray &data, qint64 mtime)
{
    // The zero fill also terminates the text fields and leaves the unused ones empty.
    QByteArray header(512, '\0');
    // Copies without a length check or terminator, so each value must be shorter than its field or
    // fill it exactly.
    const auto field = [&header](int at, const QByteArray &value) {
        std::memcpy(header.data() + at, value.constData(), size_t(value.size()));
    };
    // The name field has 100 bytes; cutting at 99 keeps its closing zero.
    field(0, name.left(99));
    field(100, "0000644");
    field(108, "0000000");
    field(116, "0000000");
    // Sizes and times are octal text: 600 bytes become "00000001130". Eleven digits reach just
    // under 8 GiB.
    field(124, QByteArray::number(data.size(), 8).rightJustified(11, '0'));
    field(136, QByteArray::number(mtime, 8).rightJustified(11, '0'));
    // The checksum is defined over a header whose own checksum field holds eight spaces, so they
    // must be in place before the sum is taken.
    field(148, "        ");
    header[156] = '0';
    field(257, QByteArray("ustar\0", 6));
    field(263, "00");
    field(265, "root");
    field(297, "root");
    // Bytes are added as unsigned values; where char is signed, a name with bytes above 127 would
    // otherwise give a different sum. The largest possible sum, 512 * 255, still fits six octal
    // digits.
    unsigned sum = 0;
    for (char c : qAsConst(header))
        sum += uchar(c);
    // The explicit length keeps the zero byte and the space after it; a plain literal would end at
    // the zero and leave a space in its place.
    field(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    tar += header;
    tar += data;
    // The outer remainder avoids a needless block: 600 bytes get 424 of padding, while 1024 get
    // none.
    tar += QByteArray((512 - data.size() % 512) % 512, '\0');
}

QByteArray gzipped(const QByteArray &data)
{
    // Zeroed allocator fields make zlib use its default allocation functions.
    z_stream stream{};
    // 15 + 16: a gzip wrapper rather than zlib's own.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // Asked after deflateInit2(), so the bound covers the gzip wrapper too. With that much room a
    // single deflate() call with Z_FINISH can complete the stream.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    // Even empty input compresses to a non-empty stream, so an empty array can only mean failure;
    // the download reports it as a failed command.
    return result == Z_STREAM_END ? out : QByteArray();
}

// What a device packs for its maker's support: its identity, the last lines of its log and its
// settings, as a gzip-compressed tar the installer can open anywhere.
QByteArray diagnosisPackage(const SimDevice &dev)
{
    // A single reading of the clock keeps the info text, the log lines and the archive's file
    // times consistent.
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray info = QStringLiteral("Model: %1\nSerial number: %2\nFirmware version: %3\nMAC address: %4\n"
                                           "IP address: %5\nSubnet mask: %6\nGateway: %7\nDevice name: %8\n"
                                           "Channels: %9\nPacked at: %10\n")
                                .arg(dev.model, dev.serial, dev.version, dev.mac, dev.ip, dev.mask, dev.gateway,
                                     dev.name, QString::number(dev.channelCount), now.toString(Qt::ISODate))
                                .toUtf8();
    const QString stamp = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // The log is made up backwards from the present: start a day ago, network ten seconds later,
    // login a minute ago, request now.
    const QByteArray log =
        QStringLiteral("%1 [INFO] system started, firmware %2\n"
                       "%3 [INFO] network up on %4/%5, gateway %6\n"
                       "%7 [INFO] user %8 logged in from the management tool\n"
                       "%9 [INFO] diagnosis package requested\n")
            .arg(now.addSecs(-86400).toString(stamp), dev.version, now.addSecs(-86390).toString(stamp), dev.ip,
                 dev.mask, dev.gateway, now.addSecs(-60).toString(stamp), dev.user, now.toString(stamp))
            .toUtf8();
    QByteArray tar;
    const qint64 mtime = now.toSecsSinceEpoch();
    appendTarMember(tar, "diagnosis/device_info.txt", info, mtime);
    appendTarMember(tar, "diagnosis/system.log", log, mtime);
    appendTarMember(tar, "diagnosis/config.json", configBody(dev), mtime);
    // Two empty blocks end the archive.
    tar += QByteArray(1024, '\0');
    return gzipped(tar);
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
    // The size is checked before anything is read, so an oversized file is never loaded; exactly 4
    // MiB still passes. An empty file passes too and fails at the caller's header check.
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
    // A missing record counts as four zero bytes, so the first import stores 1. It also adds an
    // entry to the device's records, raising the number that configBody() exports.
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
        // Asking for the address starts packing over: the download is refused until enough new
        // queries have been made.
        dev.packQueries = 0;
        // The caller's buffer must have room for ORVEX_DIAG_URL_LEN bytes.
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
        // A wrong id is turned away before the counter moves, so it does not advance the packing.
        if (id != packIdOf(diagnosisUrl(dev))) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        // With "packPolls" at 2, queries one and two report state 1 and the third reports the
        // final state.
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
        // The address must equal the current one in full, and the caller must have polled past the
        // packing state: with the default of one poll, at least two queries. The counter is left
        // alone, so the package can be fetched again.
        if (url != diagnosisUrl(dev) || dev.packQueries <= packPolls(dev) || packFinalState(dev) != ORVEX_PACK_READY) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        // A device that claims success without sending anything.
        if (dev.maintenance.value(QLatin1String("downloadWritesNothing")).toBool())
            return true;
        const QByteArray data = diagnosisPackage(dev);
        if (data.isEmpty()) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        // The caller passes the path without a suffix: "/tmp/a" is written as "/tmp/a.tgz".
        return writeFile(path + QStringLiteral(".tgz"), data, error);
    });
}

ORVEX_RESULT ORVEX_SetConfigFileKey(ORVEX_HANDLE handle, const char *key)
{
    // An empty password is refused because the V30 transfers read an empty key as none having been
    // set.
    if (!key || !*key)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    // Passwords are cut to 256 bytes here, for export and import alike, so both sides digest the
    // same bytes.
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
        // Taking the key removes it, so each password serves one transfer, even if the write then
        // fails. A call refused by the fault list above leaves it in place.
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
        if (fileOfOtherModel(dev, data.mid(kPlainMagic.size()))) {
            error = ORVEX_ERR_FILE_MISMATCH;
            return false;
        }
        // Reached only after every check, so a refused file leaves the device unchanged. The
        // file's settings are not applied; an import shows in the count and, if the fleet asks for
        // it, in a restart.
        countImport(dev);
        if (s.fleet.settings.configImportRestarts)
            restartDevice(s, index);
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
        // The key is spent before the file is looked at, so another try after a wrong password
        // needs ORVEX_SetConfigFileKey again.
        const QByteArray key = pendingKeys().take(quintptr(handle));
        QByteArray data;
        if (key.isEmpty() || !readFile(file, &data, error)) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        // The expected head is rebuilt from the given password and compared whole. A plain file
        // therefore gets the same password error as a mistyped password.
        const QByteArray head = kProtectedMagic + keyDigest(key) + '\n';
        if (!data.startsWith(head)) {
            error = ORVEX_ERR_USER_PASSWORD;
            return false;
        }
        if (fileOfOtherModel(dev, data.mid(head.size()))) {
            error = ORVEX_ERR_FILE_MISMATCH;
            return false;
        }
        countImport(dev);
        if (s.fleet.settings.configImportRestarts)
            restartDevice(s, index);
        return true;
    });
}
