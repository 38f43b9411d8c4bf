/*
 * Turns a JSON fleet description into the list of simulated devices and finds a device by address
 * and port. loadJson() merges the defaults into each listed device and each generator, and fills a
 * local fleet that replaces the current one only when all of it has parsed. parseDevice() and
 * generate() share addRecords() for the binary records and finish each device with
 * keepFactoryState(). find() relies on the index that reindex() builds, so that must run again
 * after devices are added or change address. The text and integer helpers at the end read and
 * write fields inside binary records.
 */
#include "sim_fleet.h"

#include "sim_advcfg.h"
#include "sim_alarmout.h"
#include "sim_capability.h"
#include "sim_encoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace orvexsim {

namespace {

// Generated fleets stop here; the program itself keeps at most 10,000 devices per project.
constexpr int kMaxGenerated = 100000;

bool parseIpv4(const QString &text, uint32_t *hostOrder)
{
    in_addr addr{};
    if (inet_pton(AF_INET, text.toLatin1().constData(), &addr) != 1)
        return false;
    *hostOrder = ntohl(addr.s_addr);
    return true;
}

// Generated fleets format these for every device, so they avoid QString::arg.
QString ipv4Text(uint32_t hostOrder)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%u.%u.%u.%u", hostOrder >> 24, (hostOrder >> 16) & 0xFF, (hostOrder >> 8) & 0xFF,
                  hostOrder & 0xFF);
    return QString::fromLatin1(buf);
}

QString macFromNumber(uint32_t n)
{
    char buf[18];
    std::snprintf(buf, sizeof(buf), "02:5A:%02X:%02X:%02X:%02X", (n >> 24) & 0xFF, (n >> 16) & 0xFF, (n >> 8) & 0xFF,
                  n & 0xFF);
    return QString::fromLatin1(buf);
}

// Only the top level is merged: a device that gives its own "faults" object replaces the one in
// the defaults whole, and does not inherit single entries from it.
QJsonObject merged(const QJsonObject &base, const QJsonObject &over)
{
    QJsonObject out = base;
    for (auto it = over.begin(); it != over.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// A value of the wrong type counts as missing and yields the fallback; num() and flag() follow the
// same rule, so the number 1 does not switch a flag on.
QString str(const QJsonObject &o, const char *key, const QString &fallback = QString())
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

int num(const QJsonObject &o, const char *key, int fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // toInt() also answers the fallback for a number that is not whole, such as 1.5, or that does
    // not fit an int.
    return v.isDouble() ? v.toInt(fallback) : fallback;
}

bool flag(const QJsonObject &o, const char *key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

// Adds channels numbered from 1 with no texts yet; completeChannel() must follow to name them. A
// count of 0 or less adds none.
void fillChannels(SimDevice &dev, int count)
{
    for (int i = 1; i <= count; ++i) {
        SimChannel ch;
        ch.id = i;
        dev.channels.append(ch);
    }
}

// Fills in only the texts the fleet left empty. The device's serial must be set before, as the
// channel's is built from it: channel 3 of TST0000020 becomes TST0000020C03.
void completeChannel(const SimDevice &dev, SimChannel &ch)
{
    if (ch.name.isEmpty())
        ch.name = QStringLiteral("Camera %1").arg(ch.id);
    if (ch.model.isEmpty())
        ch.model = QStringLiteral("IPC-C%1").arg(ch.id);
    if (ch.serial.isEmpty())
        ch.serial = QStringLiteral("%1C%2").arg(dev.serial).arg(ch.id, 2, 10, QLatin1Char('0'));
    if (ch.version.isEmpty())
        ch.version = QStringLiteral("V1.0.0");
}

// Writes one field value of a record given by its fields; false when it does not fit the record.
bool putFieldValue(QByteArray &rec, int offset, const QJsonValue &value)
{
    auto *base = reinterpret_cast<uint8_t *>(rec.data());
    // Computed in 64 bits, so a large offset plus length cannot wrap round and pass the check.
    auto fits = [&rec, offset](qint64 bytes) { return offset >= 0 && offset + bytes <= rec.size(); };
    if (value.isDouble()) {
        if (!fits(4))
            return false;
        // Goes through a 64-bit integer so that unsigned values keep their bits: 4294967295 is
        // stored as FF FF FF FF.
        putInt32(base + offset, int32_t(qint64(value.toDouble())));
        return true;
    }
    if (value.isString()) {
        const QByteArray text = value.toString().toUtf8();
        // The extra byte is the terminator, so a text that fills the record to its last byte is
        // refused.
        if (!fits(text.size() + 1))
            return false;
        putText(base + offset, size_t(text.size()) + 1, value.toString());
        return true;
    }
    if (value.isArray()) {
        const QJsonArray list = value.toArray();
        if (!fits(4 * qint64(list.size())))
            return false;
        for (int i = 0; i < list.size(); ++i)
            putInt32(base + offset + 4 * i, int32_t(qint64(list.at(i).toDouble())));
        return true;
    }
    // {"u16": value or list, "count": n}: 16-bit words, one value repeated n times or the list.
    const QJsonObject words = value.toObject();
    const QJsonValue u16 = words.value(QLatin1String("u16"));
    QVector<quint16> list;
    if (u16.isArray()) {
        for (const QJsonValue &v : u16.toArray())
            list.append(quint16(v.toInt()));
    } else if (u16.isDouble()) {
        // {"u16": 5, "count": 3} becomes three words of 5, six bytes in all. A count of 0 writes
        // nothing and still succeeds.
        list.fill(quint16(u16.toInt()), qBound(0, num(words, "count", 1), 65536));
    } else {
        return false;
    }
    // Checked after the list is built, because its length is known only then; nothing has been
    // written to the record if it fails.
    if (!fits(2 * qint64(list.size())))
        return false;
    for (int i = 0; i < list.size(); ++i)
        std::memcpy(base + offset + 2 * i, &list.at(i), 2);
    return true;
}

// The bytes of a record entry: "hex", "base64", or "fields" (byte offset -> value) on a record of
// fieldsSize bytes ("size" where that is 0: commands of any size). Null, with the reason, when the
// entry is malformed.
QByteArray recordBytes(const QJsonObject &r, uint32_t fieldsSize, uint32_t command, QString *error)
{
    // "hex" wins over "fields", and "fields" over "base64". An entry with none of them gives an
    // empty record without an error.
    if (r.contains(QLatin1String("hex")))
        return QByteArray::fromHex(str(r, "hex").toLatin1());
    if (!r.contains(QLatin1String("fields")))
        return QByteArray::fromBase64(str(r, "base64").toLatin1());
    // A known command's size wins over the entry's own "size", which counts only where the size is
    // not fixed.
    const int size = fieldsSize ? int(fieldsSize) : num(r, "size", 0);
    if (size <= 0 || size > 1024 * 1024) {
        *error = QStringLiteral("record %1: give its size").arg(command);
        return QByteArray();
    }
    // Starts as zeros, so bytes that no field names read as 0.
    QByteArray rec(size, '\0');
    const QJsonObject fields = r.value(QLatin1String("fields")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        bool ok = false;
        // JSON keys are texts, so the byte offset arrives as one, "60" for example; a key that is
        // not a whole number is reported as not fitting.
        const int offset = it.key().toInt(&ok);
        if (!ok || !putFieldValue(rec, offset, it.value())) {
            *error = QStringLiteral("record %1: field %2 does not fit").arg(command).arg(it.key());
            return QByteArray();
        }
    }
    return rec;
}

// Adds the records of the named sets ("recordSet": a name or a list of names), then the device's own
// "records", which win.
bool addRecords(SimDevice &dev, const QJsonObject &o, const QJsonObject &recordSets, QString *error)
{
    // Collected in order of precedence: the insert further down replaces an earlier record with
    // the same channel and command, so the last entry wins.
    QJsonArray entries;
    const QJsonValue named = o.value(QLatin1String("recordSet"));
    const QJsonArray names = named.isArray() ? named.toArray() : QJsonArray{named};
    for (const QJsonValue &name : names) {
        // A device without "recordSet" ends up here with a single empty name in the list, which is
        // not an error.
        if (name.isUndefined() || name.isNull())
            continue;
        if (!recordSets.value(name.toString()).isArray()) {
            *error = QStringLiteral("unknown record set \"%1\"").arg(name.toString());
            return false;
        }
        for (const QJsonValue &v : recordSets.value(name.toString()).toArray())
            entries.append(v);
    }
    for (const QJsonValue &v : o.value(QLatin1String("records")).toArray())
        entries.append(v);
    for (const QJsonValue &v : entries) {
        const QJsonObject r = v.toObject();
        const uint32_t command = uint32_t(num(r, "command", 0));
        const bool all = r.value(QLatin1String("channel")).toString() == QLatin1String("all");
        // A missing or negative channel means 0, the device itself; the text "all" selects the key
        // shared by the channels.
        const int32_t channel = all ? SimDevice::kAllChannels : qMax(0, num(r, "channel", 0));
        // Failure is told by the reason and not by the bytes, because an empty record is a valid
        // result.
        QString reason;
        const QByteArray bytes = recordBytes(r, recordSizeOf(command), command, &reason);
        if (!reason.isEmpty()) {
            *error = reason;
            return false;
        }
        dev.records.insert(SimDevice::recordKey(channel, command), bytes);
    }
    return true;
}

// Fills one device from its merged JSON object and stops at the first bad entry with a reason that
// names the device's index. The order matters: address, model and serial are read early because
// later defaults are built from them, and the factory state is taken last. A device that fails may
// be half filled, so the caller must drop it.
bool parseDevice(const QJsonObject &o, int index, const QJsonObject &recordSets, SimDevice &dev, QString *error)
{
    dev.ip = str(o, "ip");
    uint32_t addr = 0;
    if (!parseIpv4(dev.ip, &addr)) {
        *error = QStringLiteral("device %1: invalid address \"%2\"").arg(index).arg(dev.ip);
        return false;
    }
    dev.port = num(o, "port", 80);
    if (dev.port < 1 || dev.port > 65535) {
        *error = QStringLiteral("device %1: invalid port").arg(index);
        return false;
    }
    dev.webPort = num(o, "webPort", 80);
    dev.user = str(o, "user", QStringLiteral("admin"));
    dev.password = str(o, "password");
    dev.type = num(o, "type", 1);
    dev.model = str(o, "model", QStringLiteral("IPC-SIM"));
    dev.serial = str(o, "serial", QStringLiteral("SIM%1").arg(addr, 8, 16, QLatin1Char('0')).toUpper());
    dev.mac = str(o, "mac", macFromNumber(addr));
    dev.version = str(o, "version", QStringLiteral("V1.0.0"));
    dev.name = str(o, "name", dev.model);
    dev.mask = str(o, "mask", QStringLiteral("255.255.255.0"));
    dev.gateway = str(o, "gateway", ipv4Text((addr & 0xFFFFFF00u) | 1u));
    dev.protoName = str(o, "protoName", dev.model);
    dev.extra = str(o, "extra");
    dev.dhcp = flag(o, "dhcp", false);
    dev.workMode = num(o, "workMode", 0);
    dev.httpApi = flag(o, "httpApi", true);
    for (const QJsonValue &v : o.value(QLatin1String("capabilities")).toArray())
        dev.capabilities.append(v.toString());
    // parseStreams() leaves its reason in *error, which is then wrapped with the device's index.
    if (!parseStreams(o, dev.streams, error)) {
        *error = QStringLiteral("device %1: %2").arg(index).arg(*error);
        return false;
    }
    dev.media = o.value(QLatin1String("media")).toObject();

    const QJsonArray channels = o.value(QLatin1String("channels")).toArray();
    for (const QJsonValue &v : channels) {
        const QJsonObject c = v.toObject();
        SimChannel ch;
        // A channel without an id takes its one-based place in the list.
        ch.id = num(c, "id", dev.channels.size() + 1);
        ch.name = str(c, "name");
        ch.online = flag(c, "online", true);
        ch.bound = flag(c, "bound", true);
        ch.type = num(c, "type", 0);
        ch.address = str(c, "address");
        // Port 80 is assumed only for a channel that has an address; without one the port stays 0.
        ch.port = num(c, "port", ch.address.isEmpty() ? 0 : 80);
        ch.accessType = num(c, "accessType", 0);
        ch.model = str(c, "model");
        ch.serial = str(c, "serial");
        ch.version = str(c, "version");
        ch.media = c.value(QLatin1String("media")).toObject();
        dev.channels.append(ch);
    }
    // The reported count may differ from the list: an explicit "channelCount" is kept even next to
    // listed channels, and makes up a list only when none is given.
    dev.channelCount = num(o, "channelCount", dev.channels.size());
    if (channels.isEmpty() && dev.channelCount > 0)
        fillChannels(dev, dev.channelCount);
    // A camera or station that the fleet gives no channels reports its one video channel.
    if (channels.isEmpty() && !o.contains(QLatin1String("channelCount")) && dev.type >= 1 && dev.type <= 6)
        dev.channelCount = 1;
    // Runs after both ways of creating channels, so listed and made-up ones get the same default
    // texts.
    for (SimChannel &ch : dev.channels)
        completeChannel(dev, ch);
    dev.alarmOutputs = o.value(QLatin1String("alarmOutputs"));
    if (QString reason; !checkAlarmOutputs(dev.alarmOutputs, &reason)) {
        *error = QStringLiteral("device %1: %2").arg(index).arg(reason);
        return false;
    }

    // A "cloud" object with at least one entry is what marks the device as supporting it; without
    // one the fields keep their initial values.
    const QJsonObject cloud = o.value(QLatin1String("cloud")).toObject();
    if (!cloud.isEmpty()) {
        dev.cloud.supported = true;
        dev.cloud.enabled = flag(cloud, "enabled", false);
        dev.cloud.status = num(cloud, "status", dev.cloud.enabled ? 1 : 0);
        dev.cloud.server = str(cloud, "server");
        dev.cloud.user = str(cloud, "user");
        dev.cloud.registerCode = str(cloud, "registerCode");
        // Three states are kept: 1 and 0 for a given true or false, -1 when the fleet does not
        // say.
        const QJsonValue aws = cloud.value(QLatin1String("addWithoutSignup"));
        dev.cloud.addWithoutSignup = aws.isBool() ? (aws.toBool() ? 1 : 0) : -1;
    }

    // Without a "faults" object each flag reads as false and each list as empty, so the device
    // behaves normally.
    const QJsonObject faults = o.value(QLatin1String("faults")).toObject();
    dev.faults.offline = flag(faults, "offline", false);
    dev.faults.wrongPassword = flag(faults, "wrongPassword", false);
    dev.faults.timeout = flag(faults, "timeout", false);
    dev.faults.timeoutMs = num(faults, "timeoutMs", 0);
    dev.faults.failTimes = num(faults, "failTimes", 0);
    dev.faults.failCode = uint32_t(num(faults, "failCode", 114));
    for (const QJsonValue &v : faults.value(QLatin1String("failCommands")).toArray())
        dev.faults.failCommands.insert(uint32_t(v.toInt()));
    for (const QJsonValue &v : faults.value(QLatin1String("failHttpPaths")).toArray())
        dev.faults.failHttpPaths.insert(v.toString());
    dev.faults.latencyMs = num(faults, "latencyMs", 0);
    dev.faults.overreportChannels = flag(faults, "overreportChannels", false);
    for (const QJsonValue &v : faults.value(QLatin1String("failCalls")).toArray())
        dev.faults.failCalls.insert(v.toString());
    const QJsonObject raw = faults.value(QLatin1String("rawHttpReplies")).toObject();
    for (auto it = raw.begin(); it != raw.end(); ++it)
        dev.faults.rawHttpReplies.insert(it.key(), it.value().toString().toUtf8());
    const QJsonObject failAfter = faults.value(QLatin1String("failAfterCalls")).toObject();
    for (auto it = failAfter.begin(); it != failAfter.end(); ++it)
        dev.faults.failAfterCalls.insert(it.key(), it.value().toInt());
    for (const QJsonValue &v : faults.value(QLatin1String("refuseRelatedAddresses")).toArray())
        dev.faults.refuseRelatedAddresses.insert(v.toString());
    dev.faults.overreportRelatedResults = flag(faults, "overreportRelatedResults", false);
    dev.faults.capDocument = faults.value(QLatin1String("capDocument")).toString();
    // A misspelt value fails the load instead of quietly leaving the device without the fault.
    if (!dev.faults.capDocument.isEmpty() && dev.faults.capDocument != QLatin1String("refused") &&
        dev.faults.capDocument != QLatin1String("silent")) {
        *error = QStringLiteral("device %1: capDocument must be \"refused\" or \"silent\"").arg(index);
        return false;
    }
    dev.rebootMs = num(o, "rebootMs", -1);

    dev.upgrade = o.value(QLatin1String("upgrade")).toObject();
    dev.maintenance = o.value(QLatin1String("maintenance")).toObject();
    dev.basic = o.value(QLatin1String("basic")).toObject();

    // Uses the same entry forms as "records", but sized by capability type and kept in a map of
    // its own, so a type and a command with the same number do not clash. For a type of unknown
    // size, "fields" needs a "size".
    for (const QJsonValue &v : o.value(QLatin1String("capabilityRecords")).toArray()) {
        const QJsonObject r = v.toObject();
        const uint32_t type = uint32_t(num(r, "type", 0));
        QString reason;
        const QByteArray bytes = recordBytes(r, capabilitySizeOf(type), type, &reason);
        if (!reason.isEmpty()) {
            *error = QStringLiteral("device %1: %2").arg(index).arg(reason);
            return false;
        }
        dev.capabilityRecords.insert(SimDevice::recordKey(num(r, "channel", 0), type), bytes);
    }
    if (!addRecords(dev, o, recordSets, error)) {
        *error = QStringLiteral("device %1: %2").arg(index).arg(*error);
        return false;
    }
    const QJsonObject http = o.value(QLatin1String("http")).toObject();
    for (auto it = http.begin(); it != http.end(); ++it)
        dev.http.insert(it.key(), it.value().toObject());
    // Must stay last: it copies settings and records as they are now, and anything set later would
    // be missing from the factory state.
    dev.keepFactoryState();
    return true;
}

} // namespace

// Returns false with a reason on the first error and then leaves this fleet as it was, because
// parsing works on a local one.
bool SimFleet::loadJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        *error = QStringLiteral("not a fleet document: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    SimFleet fleet;
    const QJsonObject s = root.value(QLatin1String("settings")).toObject();
    fleet.settings.latencyMs = qMax(0, num(s, "latencyMs", 0));
    fleet.settings.discoveryDelayMs = qMax(0, num(s, "discoveryDelayMs", 0));
    fleet.settings.serveHttp = flag(s, "serveHttp", false);
    fleet.settings.simulatedSite = flag(s, "simulatedSite", false);
    fleet.settings.rebootMs = qMax(0, num(s, "rebootMs", SimSettings::kDefaultRebootMs));
    // Follows simulatedSite when not given, so that setting has to be read first.
    fleet.settings.configImportRestarts = flag(s, "configImportRestarts", fleet.settings.simulatedSite);

    const QJsonObject defaults = root.value(QLatin1String("defaults")).toObject();
    const QJsonObject recordSets = root.value(QLatin1String("recordSets")).toObject();
    const QJsonArray list = root.value(QLatin1String("devices")).toArray();
    fleet.devices.reserve(list.size());
    for (int i = 0; i < list.size(); ++i) {
        SimDevice dev;
        if (!parseDevice(merged(defaults, list.at(i).toObject()), i, recordSets, dev, error))
            return false;
        fleet.devices.append(std::move(dev));
    }
    // Generators run after the listed devices, so generated ones are appended behind them and
    // their serial numbers count on from there.
    for (const QJsonValue &g : root.value(QLatin1String("generate")).toArray()) {
        if (!fleet.generate(merged(defaults, g.toObject()), recordSets, error))
            return false;
    }
    // Built once after the last device is added; it holds list positions, which stay right when
    // the fleet is moved.
    fleet.reindex();
    *this = std::move(fleet);
    return true;
}

// Appends "count" devices at consecutive addresses from "firstIp". It does not update the address
// index, which is why loadJson() calls reindex() afterwards.
bool SimFleet::generate(const QJsonObject &generator, const QJsonObject &recordSets, QString *error)
{
    // Every generated device starts with the same records and camera.
    SimDevice shared;
    // Parsed once here and copied to each device below, since decoding the same records for up to
    // 100000 devices would be wasted work.
    if (!addRecords(shared, generator, recordSets, error)) {
        *error = QStringLiteral("generate: %1").arg(*error);
        return false;
    }
    shared.media = generator.value(QLatin1String("media")).toObject();
    const int count = num(generator, "count", 0);
    if (count < 0 || count > kMaxGenerated) {
        *error = QStringLiteral("generate: count must be 0 to %1").arg(kMaxGenerated);
        return false;
    }
    uint32_t addr = 0;
    if (!parseIpv4(str(generator, "firstIp", QStringLiteral("127.2.0.1")), &addr)) {
        *error = QStringLiteral("generate: invalid firstIp");
        return false;
    }
    const QString model = str(generator, "model", QStringLiteral("IPC-GEN"));
    const QString serialPrefix = str(generator, "serialPrefix", QStringLiteral("GEN"));
    const int type = num(generator, "type", 1);
    // A plain number here, unlike the list of channel objects that a listed device takes.
    const int channels = num(generator, "channels", 0);
    const int offlineEvery = num(generator, "offlineEvery", 0);
    const int first = devices.size();
    devices.reserve(first + count);
    for (int i = 0; i < count; ++i) {
        // Host parts 0 and 255 are skipped so that every address is a usable host address.
        while ((addr & 0xFF) == 0 || (addr & 0xFF) == 255)
            ++addr;
        SimDevice dev;
        dev.ip = ipv4Text(addr);
        dev.port = num(generator, "port", 80);
        dev.user = str(generator, "user", QStringLiteral("admin"));
        dev.password = str(generator, "password");
        dev.type = type;
        dev.model = model;
        char number[16];
        // Numbered by position in the whole fleet, so two generators with the same prefix do not
        // repeat a serial: with three devices present the first is GEN00000003. The name below
        // counts from 1 within each generator.
        std::snprintf(number, sizeof(number), "%08d", first + i);
        dev.serial = serialPrefix + QLatin1String(number);
        dev.mac = macFromNumber(addr);
        dev.version = str(generator, "version", QStringLiteral("V1.0.0"));
        dev.name = model + QLatin1Char('-') + QString::number(i + 1);
        dev.mask = str(generator, "mask", QStringLiteral("255.255.0.0"));
        dev.gateway = ipv4Text((addr & 0xFFFF0000u) | 1u);
        dev.protoName = model;
        // The conditions joined by || are evaluated before the ?, so types 1 to 6 without channels
        // report one, while a recorder of type 101 with none reports 0.
        dev.channelCount = channels > 0 || type < 1 || type > 6 ? channels : 1;
        if (channels > 0) {
            fillChannels(dev, channels);
            for (SimChannel &ch : dev.channels)
                completeChannel(dev, ch);
        }
        // With offlineEvery 10, the 10th, 20th and 30th device are offline; 0 turns this off and
        // also avoids a division by zero.
        dev.faults.offline = offlineEvery > 0 && (i + 1) % offlineEvery == 0;
        dev.records = shared.records;
        dev.media = shared.media;
        dev.upgrade = generator.value(QLatin1String("upgrade")).toObject();
        // Comes after the shared records are copied in, so that they belong to the factory state.
        dev.keepFactoryState();
        devices.append(std::move(dev));
        ++addr;
    }
    return true;
}

// Several devices may share an address on different ports, so the index gives a list of candidates
// and the port decides. The first match in fleet order wins, and -1 means none. The address is
// compared as text.
int SimFleet::find(const QString &ip, int port) const
{
    const auto it = m_byIp.constFind(ip);
    if (it == m_byIp.constEnd())
        return -1;
    for (int index : it.value()) {
        if (devices.at(index).port == port)
            return index;
    }
    return -1;
}

// Copies the settings that belong to the factory state into "factory"; address, port and identity
// fields are not among them. A second call overwrites the earlier copy with the current values.
void SimDevice::keepFactoryState()
{
    factory.user = user;
    factory.password = password;
    factory.name = name;
    factory.mask = mask;
    factory.gateway = gateway;
    factory.dhcp = dhcp;
    factory.cloud = cloud;
    factory.records = records;
    factory.http = http;
}

// Rebuilds the index from nothing, so it can be called again at will; positions are added in fleet
// order, which find() relies on for its first match.
void SimFleet::reindex()
{
    m_byIp.clear();
    m_byIp.reserve(devices.size());
    for (int i = 0; i < devices.size(); ++i)
        m_byIp[devices.at(i).ip].append(i);
}

// Writes the text cut to the field's room and always ends it with a zero byte, unless the room is
// 0. Bytes after the terminator keep their old content, so a field that is reused should be
// cleared first.
void putText(uint8_t *field, size_t room, const QString &text, bool utf8)
{
    if (room == 0)
        return;
    const QByteArray bytes = utf8 ? text.toUtf8() : text.toLatin1();
    // One byte is kept for the terminator. With room 4, "abé" has four UTF-8 bytes, so n starts at
    // 3, falls on the second byte of é and steps back to 2, leaving "ab".
    size_t n = qMin(size_t(bytes.size()), room - 1);
    // A cut text never ends inside a UTF-8 sequence.
    while (utf8 && n > 0 && n < size_t(bytes.size()) && (uchar(bytes.at(int(n))) & 0xC0) == 0x80)
        --n;
    std::memcpy(field, bytes.constData(), n);
    field[n] = 0;
}

// Reads at most the field's room, so a text that fills its field without a terminator is still
// read correctly.
QString getText(const uint8_t *field, size_t room, bool utf8)
{
    const char *p = reinterpret_cast<const char *>(field);
    const size_t n = strnlen(p, room);
    return utf8 ? QString::fromUtf8(p, int(n)) : QString::fromLatin1(p, int(n));
}

// Copied bytewise because record fields may lie at unaligned addresses; the value is stored in the
// machine's own byte order, as getInt32() reads it back.
void putInt32(uint8_t *at, int32_t value)
{
    std::memcpy(at, &value, sizeof(value));
}

int32_t getInt32(const uint8_t *at)
{
    int32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Answers a small fleet in the form loadJson() reads: a camera, a recorder with four channels of
// which the third is offline, and a camera that times out. The last one gives no name, so it is
// called by its model.
const char *builtinTestFleet()
{
    return R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false, "rebootMs": 100},
  "defaults": {"user": "admin", "password": "123456", "mask": "255.255.255.0", "gateway": "127.0.1.1"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "model": "IPC-T10", "serial": "TST0000010", "mac": "02:5A:00:01:00:10",
     "version": "V2.0.1", "name": "Test camera"},
    {"ip": "127.0.1.20", "type": 101, "model": "NVR-T20@R4", "serial": "TST0000020", "mac": "02:5A:00:01:00:20",
     "version": "V3.1.0", "name": "Test recorder",
     "channels": [{"id": 1}, {"id": 2}, {"id": 3, "online": false}, {"id": 4}]},
    {"ip": "127.0.1.30", "type": 1, "model": "IPC-T30", "serial": "TST0000030", "mac": "02:5A:00:01:00:30",
     "faults": {"timeout": true}}
  ]
})";
}

} // namespace orvexsim
