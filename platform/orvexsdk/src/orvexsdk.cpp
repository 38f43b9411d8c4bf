// The stand-in device SDK: the C interface of orvexsdk.h over the simulated fleet of sim_fleet.h.
// Calls block for the device's latency, keep their error code per thread and never touch the network
// (the optional capability server aside, which listens on loopback only).

#include "orvexsdk.h"
#include "orvexsim.h"
#include "sim_advcaps.h"
#include "sim_advcfg.h"
#include "sim_basicdefaults.h"
#include "sim_capserver.h"
#include "sim_encoding.h"
#include "sim_image.h"
#include "sim_osd.h"
#include "sim_state.h"
#include "sim_stream.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

using namespace orvexsim;

namespace {

// The error code belongs to the calling thread, so ORVEX_GetLastError must run on the same thread
// as the call it asks about, before that thread makes another call. Success resets it to
// ORVEX_ERR_NONE. Most calls meet the simulated fleet through onSession or login, which act under
// the state lock, wait out the latency without it and set this code last.
thread_local ULONG t_lastError = ORVEX_ERR_NONE;

// Fleet documents larger than this are refused.
constexpr qint64 kMaxFleetFileSize = 64 * 1024 * 1024;
// HTTP API bodies larger than this are refused.
constexpr size_t kMaxHttpBody = 4 * 1024 * 1024;

ORVEX_RESULT succeed()
{
    t_lastError = ORVEX_ERR_NONE;
    return 1;
}

// Returns 0 so that a caller can record the code and leave in one statement. Functions that answer
// a handle cannot pass that 0 on and return nullptr themselves after calling this.
ORVEX_RESULT failWith(ULONG code)
{
    t_lastError = code;
    return 0;
}

// Calls held by ORVEX_Sim_HoldCalls wait here, before their latency, until this time.
std::mutex g_holdMutex;
// Shares g_holdMutex with the hold time, the watched thread id and the call count, so these are
// read and changed only under that mutex.
std::condition_variable g_holdChanged;
// Starts at the clock's epoch, which counts as already past, so nothing is held until holdCallsFor
// sets a later time.
std::chrono::steady_clock::time_point g_holdUntil;
// The thread ORVEX_Sim_WatchThread watches (none by default), and the calls that answered on it.
std::thread::id g_watchedThread;
int g_watchedCalls = 0;

// Each call replaces the earlier hold instead of adding to it. Zero or a negative value puts the
// end at the present moment, which releases the waiting calls as soon as they are notified.
void holdCallsFor(int ms)
{
    {
        std::lock_guard<std::mutex> lock(g_holdMutex);
        g_holdUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms));
    }
    g_holdChanged.notify_all();
}

// Every call that answers waits here for its latency, once no hold keeps it back.
void sleepMs(int ms)
{
    {
        std::unique_lock<std::mutex> lock(g_holdMutex);
        // The call is counted before it waits for a hold, so a held call already shows in the
        // count. A default thread id stands for no thread and means that watching is off.
        if (g_watchedThread != std::thread::id() && g_watchedThread == std::this_thread::get_id())
            ++g_watchedCalls;
        // The end time is read again after every wake-up, because holdCallsFor may have moved it
        // either way. With a 5000 ms hold running, a new hold of 0 lets the call go at once, while
        // a new hold of 8000 keeps it waiting for the longer time.
        while (std::chrono::steady_clock::now() < g_holdUntil)
            g_holdChanged.wait_until(lock, g_holdUntil);
    }
    // The hold mutex is released by now, so one slow call does not delay the latency of calls on
    // other threads.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Follows the Linux link /proc/self/exe and answers the folder without a trailing slash, or a null
// string when the link cannot be read.
QString executableDir()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return QString();
    // readlink writes no terminator. Reading at most one byte less than the buffer keeps room for
    // this one.
    buf[n] = 0;
    return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

// Where the default fleet lives: the program's resources folder (VANTIX_RESOURCES_DIR, or the
// "Resources" sibling of the executable's folder), file res/simfleet.json.
QString defaultFleetPath()
{
    QString resources = qEnvironmentVariable("VANTIX_RESOURCES_DIR");
    if (resources.isEmpty()) {
        const QString exeDir = executableDir();
        if (exeDir.isEmpty())
            return QString();
        // Taking absolutePath of the folder itself steps up one level: for an executable
        // /opt/app/bin/tool the folder is /opt/app/bin, and the resources are looked for in
        // /opt/app/Resources.
        resources = QFileInfo(exeDir).absolutePath() + QStringLiteral("/Resources");
    }
    if (!resources.endsWith(QLatin1Char('/')))
        resources += QLatin1Char('/');
    return resources + QStringLiteral("res/simfleet.json");
}

// Reports failure through the error text and leaves out untouched. It does not set the thread's
// error code, so a caller that answers the SDK's user must do that.
bool readFleetFile(const QString &path, QByteArray *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    // The size is checked before reading, so an oversized file is never loaded into memory.
    // Exactly 64 MiB is still accepted.
    if (file.size() > kMaxFleetFileSize) {
        *error = QStringLiteral("%1 is too large").arg(path);
        return false;
    }
    *out = file.readAll();
    return true;
}

// Runs f(state, device index, error) on the device of an open handle, under the state lock, then
// waits for the device's latency.
template<typename F> ORVEX_RESULT onSession(ORVEX_HANDLE handle, F f)
{
    // The function f runs with the state mutex held. It must not call anything that takes this
    // mutex again, such as another SDK call with a handle, or the thread would block on itself.
    SimState &s = state();
    ULONG error = ORVEX_ERR_NONE;
    ORVEX_RESULT result = 0;
    int latency = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ensureLoaded();
        const auto it = s.sessions.constFind(quintptr(handle));
        // An unknown handle leaves the latency at 0, but the call still goes through sleepMs, so
        // it can be held and counted like the others.
        if (!handle || it == s.sessions.constEnd()) {
            error = ORVEX_ERR_INVALID_HANDLE;
        } else {
            const int index = it.value();
            const SimDevice &dev = s.fleet.devices.at(index);
            // The waiting time is the fleet's latency plus the device's own: 20 ms for the fleet
            // and 300 ms for a slow device give 320 ms. It is copied here because the fleet may be
            // replaced once the lock is gone.
            latency = s.fleet.settings.latencyMs + dev.faults.latencyMs;
            // A device cut off the network never answers: the call runs into the time-out.
            if (dev.cutOff())
                error = ORVEX_ERR_TIMEOUT;
            else
                result = f(s, index, error) ? 1 : 0;
        }
    }
    // The wait comes after the state lock is released, so other threads can use the fleet
    // meanwhile. It also means that a write has already taken effect while its caller is still
    // waiting for the answer.
    sleepMs(latency);
    // When f answers false without naming an error, the call reports ORVEX_ERR_COMMAND_FAILED, so
    // a failure never leaves ORVEX_ERR_NONE behind. An error that f sets while answering true is
    // dropped.
    return result ? succeed() : failWith(error == ORVEX_ERR_NONE ? ORVEX_ERR_COMMAND_FAILED : error);
}

// Runs f(device, error) on the device of an open handle (see onSession).
template<typename F> ORVEX_RESULT onDevice(ORVEX_HANDLE handle, F f)
{
    return onSession(handle, [&](SimState &s, int index, ULONG &error) { return f(s.fleet.devices[index], error); });
}

ORVEX_RESULT notSupported()
{
    return failWith(ORVEX_ERR_NOT_SUPPORTED);
}

} // namespace

ORVEX_RESULT orvexsim::failNotSupported()
{
    return notSupported();
}

ORVEX_RESULT orvexsim::succeedCall()
{
    return succeed();
}

ORVEX_RESULT orvexsim::failCall(ULONG code)
{
    return failWith(code);
}

// Waits on the calling thread and obeys holds and thread counting as well. Call it without the
// state mutex, or every other call would wait too.
void orvexsim::simulateLatency(int ms)
{
    sleepMs(ms);
}

void orvexsim::setLastError(unsigned long code)
{
    t_lastError = ULONG(code);
}

ORVEX_RESULT orvexsim::setCallResult(ULONG code)
{
    return code == ORVEX_ERR_NONE ? succeed() : failWith(code);
}

// Gives code outside this file the same handle check, locking, latency and error reporting as the
// calls here. The function passed in runs under the state mutex, as described for onSession.
ORVEX_RESULT orvexsim::runOnSession(ORVEX_HANDLE handle, const std::function<bool(SimState &, int, ULONG &)> &f)
{
    return onSession(handle, f);
}

namespace {

// ---- Records built from the device's own data --------------------------------------------------

QByteArray deviceInfoRecord(const SimDevice &dev)
{
    QByteArray rec(ORVEX_DEV_INFO_CFG_SIZE, '\0');
    // The record is five text slots of 64 bytes each, at 0, 64, 128, 192 and 256. Bytes that no
    // text fills stay zero from the construction above.
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    putText(p + 0, 64, dev.model, false);
    putText(p + 64, 64, dev.serial, false);
    putText(p + 128, 64, dev.version, false);
    putText(p + 192, 64, dev.mac, false);
    putText(p + 256, 64, dev.name, true);
    return rec;
}

QByteArray netAddrRecord(const SimDevice &dev)
{
    QByteArray rec(ORVEX_NET_ADDR_CFG_SIZE, '\0');
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    putText(p + ORVEX_NET_ADDR_OFF_IP, ORVEX_NET_ADDR_TEXT_LEN, dev.ip, false);
    putText(p + ORVEX_NET_ADDR_OFF_GATEWAY, ORVEX_NET_ADDR_TEXT_LEN, dev.gateway, false);
    putText(p + ORVEX_NET_ADDR_OFF_MASK, ORVEX_NET_ADDR_TEXT_LEN, dev.mask, false);
    return rec;
}

QByteArray netCardsRecord(const SimDevice &dev)
{
    QByteArray rec(ORVEX_NET_CARDS_SIZE, '\0');
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    // Recorders carry a second card on a network of their own cameras.
    const bool twoCards = dev.type >= 101 && dev.type <= 103;
    // The count has to agree with the cards filled in below: a type from 101 to 103 reports 2
    // cards, any other type 1.
    putInt32(p + ORVEX_NET_CARDS_OFF_COUNT, twoCards ? 2 : 1);
    putInt32(p + ORVEX_NET_CARDS_OFF_LIST_KEY, 1);
    uint8_t *card = p + ORVEX_NET_CARDS_OFF_FIRST;
    putInt32(card + ORVEX_NET_CARD_OFF_ID, 1);
    putInt32(card + ORVEX_NET_CARD_OFF_LIST_KEY, 1);
    putInt32(card + ORVEX_NET_CARD_OFF_WORK_MODE, dev.workMode); // operating mode (0 automatic)
    putInt32(card + ORVEX_NET_CARD_OFF_ADDR_MODE, dev.dhcp ? ORVEX_ADDR_MODE_DHCP : ORVEX_ADDR_MODE_STATIC);
    putText(card + ORVEX_NET_CARD_OFF_IP, ORVEX_NET_CARD_TEXT_LEN, dev.ip, false);
    putText(card + ORVEX_NET_CARD_OFF_MASK, ORVEX_NET_CARD_TEXT_LEN, dev.mask, false);
    putText(card + ORVEX_NET_CARD_OFF_GATEWAY, ORVEX_NET_CARD_TEXT_LEN, dev.gateway, false);
    if (twoCards) {
        card += ORVEX_NET_CARD_SIZE;
        const QString host = dev.ip.section(QLatin1Char('.'), 3, 3);
        putInt32(card + ORVEX_NET_CARD_OFF_ID, 2);
        putInt32(card + ORVEX_NET_CARD_OFF_LIST_KEY, 1);
        putInt32(card + ORVEX_NET_CARD_OFF_ADDR_MODE, ORVEX_ADDR_MODE_STATIC);
        putText(card + ORVEX_NET_CARD_OFF_IP, ORVEX_NET_CARD_TEXT_LEN, QStringLiteral("192.168.254.") + host, false);
        putText(card + ORVEX_NET_CARD_OFF_MASK, ORVEX_NET_CARD_TEXT_LEN, QStringLiteral("255.255.255.0"), false);
        putText(card + ORVEX_NET_CARD_OFF_GATEWAY, ORVEX_NET_CARD_TEXT_LEN, QStringLiteral("192.168.254.1"), false);
    }
    return rec;
}

// A configuration write that a device turns into a change of what the matching read answers.
uint32_t readCommandFor(uint32_t setCommand)
{
    // The result is the key under which ORVEX_SetDevConfig stores a record, so a pair missing here
    // would make a write succeed while the matching read still answers the old value. For the
    // commands grouped below the read is one lower, so a write of 241 is kept under 240. The pair
    // 236 and 237 runs the other way and needs its own case. A command not listed is kept under
    // its own number.
    switch (setCommand) {
    case ORVEX_SET_NETWORK_CARDS:
        return ORVEX_GET_NETWORK_CARDS;
    case ORVEX_SET_DNS_CFG:
        return ORVEX_GET_DNS_CFG;
    case ORVEX_SET_DEV_PORT:
        return ORVEX_GET_DEV_PORT;
    case 236: // image enhancement
        return 237;
    case ORVEX_SET_NTP_CFG:
    case ORVEX_SET_STREAM_CFG:
    case ORVEX_SET_CAPTURE_MODE:
    case ORVEX_SET_OSD_CONTENT:
    case ORVEX_SET_OSD_STYLE:
    case ORVEX_SET_ZIV_CFG:
    case ORVEX_SET_DST_CFG:
    case ORVEX_SET_ARMING_PLAN:
    case ORVEX_SET_ADD_WITHOUT_SIGNUP:
    case ORVEX_SET_INTELLIGENT_SERVER:
    case ORVEX_SET_MANAGE_SERVER:
    case ORVEX_SET_EMAIL_CFG:
    case ORVEX_SET_CHL_STORAGE_STRATEGY:
    case ORVEX_SET_NTP_MODE:
    case 241: // audio
    case 163: // exposure
    case 165: // smart illumination
    case 167: // white balance
    case 441: // motion mode
    case 443: // motion grid
    case 445: // motion areas
    case 451: // motion linkage
    case 491: // alarm interval
    case 515: // scene switching
    case 517: // current scene
    case 519: // default scene
    case 521: // all scene templates
    case 523: // specific scene template
        return setCommand - 1;
    default:
        return setCommand;
    }
}

// Device-level commands answer the same whatever channel a caller names for the device itself.
int32_t normalizeChannel(int32_t channel)
{
    // Records are keyed by channel, so a write on channel -1 and a read on channel 0 have to meet
    // under the same key. Both become 0 here, as does ORVEX_DEVICE_CHANNEL.
    return (channel < 0 || channel == ORVEX_DEVICE_CHANNEL) ? 0 : channel;
}

bool validIpv4(const QString &text)
{
    in_addr addr{};
    // inet_pton takes only the full dotted form with four parts, so an empty text, a host name or
    // a short form such as 10.1 is refused.
    return inet_pton(AF_INET, text.toLatin1().constData(), &addr) == 1;
}

// Checks everything before changing anything, so a refused write leaves the device as it was. Only
// the first card is applied to the device's own fields. The caller holds the state mutex and has
// made sure that the record reaches to the end of that card.
bool applyNetworkCards(SimState &s, SimDevice &dev, const QByteArray &rec, ULONG &error)
{
    const auto *card = reinterpret_cast<const uint8_t *>(rec.constData()) + ORVEX_NET_CARDS_OFF_FIRST;
    const QString ip = getText(card + ORVEX_NET_CARD_OFF_IP, ORVEX_NET_CARD_TEXT_LEN, false);
    const QString mask = getText(card + ORVEX_NET_CARD_OFF_MASK, ORVEX_NET_CARD_TEXT_LEN, false);
    const QString gateway = getText(card + ORVEX_NET_CARD_OFF_GATEWAY, ORVEX_NET_CARD_TEXT_LEN, false);
    const bool dhcp = getInt32(card + ORVEX_NET_CARD_OFF_ADDR_MODE) == ORVEX_ADDR_MODE_DHCP;
    if (!dhcp && (!validIpv4(ip) || !validIpv4(mask))) {
        error = ORVEX_ERR_INVALID_PARAM;
        return false;
    }
    // Devices are told apart by address and port together. Another device at the same address is a
    // conflict only if it also uses this device's port, and keeping the present address is never
    // one.
    if (!dhcp && ip != dev.ip && s.fleet.find(ip, dev.port) >= 0) {
        error = ORVEX_ERR_IP_CONFLICT;
        return false;
    }
    dev.dhcp = dhcp;
    // With DHCP the device keeps its present address, mask and gateway, and the ones in the record
    // are ignored.
    if (!dhcp) {
        const bool moved = ip != dev.ip;
        dev.ip = ip;
        dev.mask = mask;
        // A gateway that is empty or not an address does not fail the write. The device just keeps
        // the one it had.
        if (validIpv4(gateway))
            dev.gateway = gateway;
        // Logins look devices up through fleet.find, so the lookup is rebuilt when the address has
        // changed. Open sessions refer to the device by its position in the list and stay valid.
        if (moved)
            s.fleet.reindex();
    }
    return true;
}

QByteArray cloudRecord(const SimDevice &dev)
{
    QByteArray rec(ORVEX_CLOUD_INFO_SIZE, '\0');
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    // The fields follow one another without gaps from byte 12 on: the server takes 12 to 139, the
    // user 140 to 367, the status 368 to 371 and the register code 372 to 591. Bytes 4 to 11 stay
    // zero.
    putInt32(p + 0, dev.cloud.enabled ? 1 : 0);
    putText(p + 12, 128, dev.cloud.server);
    putText(p + 140, 228, dev.cloud.user);
    putInt32(p + 368, dev.cloud.status);
    putText(p + 372, 220, dev.cloud.registerCode);
    return rec;
}

QByteArray discoveryRecord(const SimDevice &dev)
{
    QByteArray rec(ORVEX_DISCOVERY_RECORD_SIZE, '\0');
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    putText(p + ORVEX_DISC_OFF_IP, ORVEX_DISC_TEXT_LEN, dev.ip);
    putText(p + ORVEX_DISC_OFF_MODEL, ORVEX_DISC_TEXT_LEN, dev.model);
    putText(p + ORVEX_DISC_OFF_SERIAL, ORVEX_DISC_TEXT_LEN, dev.serial);
    putText(p + ORVEX_DISC_OFF_MAC, ORVEX_DISC_TEXT_LEN, dev.mac);
    putText(p + ORVEX_DISC_OFF_NAME, ORVEX_DISC_TEXT_LEN, dev.name);
    putText(p + ORVEX_DISC_OFF_VERSION, ORVEX_DISC_TEXT_LEN, dev.version);
    putInt32(p + ORVEX_DISC_OFF_TYPE, dev.type);
    putInt32(p + ORVEX_DISC_OFF_PORT, dev.port);
    putText(p + ORVEX_DISC_OFF_EXTRA, ORVEX_DISC_TEXT_LEN, dev.extra);
    return rec;
}

void fillLoginDeviceInfo(const SimDevice &dev, void *deviceInfo)
{
    // The caller may pass null when it only wants the handle. Otherwise it must provide
    // ORVEX_LOGIN_DEVICE_INFO_SIZE bytes.
    if (!deviceInfo)
        return;
    auto *p = static_cast<uint8_t *>(deviceInfo);
    putInt32(p + 0, dev.type);
    putInt32(p + 8, dev.channelCount);
    putText(p + 12, ORVEX_LOGIN_DEVICE_INFO_SIZE - 12, dev.serial, false);
}

// Both login calls end here. The faults are tried in a fixed order: an unreachable device first,
// then a forced time-out, then the counted failures, and the user and password last. A failed
// login answers nullptr with the reason in the thread's error code and leaves deviceInfo
// untouched.
ORVEX_HANDLE login(const QString &ip, int port, const QString &user, const QString &password, void *deviceInfo)
{
    SimState &s = state();
    ULONG error = ORVEX_ERR_NONE;
    ORVEX_HANDLE handle = nullptr;
    int latency = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ensureLoaded();
        latency = s.fleet.settings.latencyMs;
        const int index = s.fleet.find(ip, port);
        if (index < 0) {
            // Nobody answers at that address: the request runs into the time-out.
            error = ORVEX_ERR_TIMEOUT;
        } else {
            SimDevice &dev = s.fleet.devices[index];
            latency += dev.faults.latencyMs;
            if (dev.unreachable()) {
                error = ORVEX_ERR_TIMEOUT;
            } else if (dev.faults.timeout) {
                // The forced time-out adds its own waiting time to the normal latency: 20 ms for
                // the fleet, 0 for the device and a time-out of 3000 ms make the caller wait 3020
                // ms.
                latency += dev.faults.timeoutMs;
                error = ORVEX_ERR_TIMEOUT;
            } else if (dev.faults.failTimes > 0) {
                // Each failed attempt uses up one of the planned failures, whatever the password.
                // With failTimes at 2, two logins fail with failCode and the third is judged by
                // its user and password.
                --dev.faults.failTimes;
                error = dev.faults.failCode;
            } else if (dev.faults.wrongPassword || user != dev.user || password != dev.password) {
                error = ORVEX_ERR_USER_PASSWORD;
            } else {
                // Handle values only count upwards and are not restarted when a fleet is loaded or
                // reset, so a handle kept from an earlier fleet does not match a new session. The
                // value is a key into the session table, not a pointer to be followed.
                const quintptr value = s.nextHandle;
                s.nextHandle += 0x10;
                s.sessions.insert(value, index);
                handle = reinterpret_cast<ORVEX_HANDLE>(value);
                fillLoginDeviceInfo(dev, deviceInfo);
            }
        }
    }
    sleepMs(latency);
    if (!handle)
        failWith(error);
    else
        succeed();
    return handle;
}

bool addressInRange(const QString &ip, uint32_t first, uint32_t last)
{
    in_addr addr{};
    if (inet_pton(AF_INET, ip.toLatin1().constData(), &addr) != 1)
        return false;
    const uint32_t value = ntohl(addr.s_addr);
    return value >= first && value <= last;
}

// The code and the word each appear twice, under the Response and the Status names. Data is
// present only on success, even if it is an empty object, so its absence marks a failed answer.
QByteArray httpEnvelope(const QString &path, bool ok, int statusCode, const QJsonObject &data)
{
    QJsonObject response;
    const QString word = ok ? QStringLiteral("Succeed") : QStringLiteral("Failed");
    response.insert(QStringLiteral("ResponseURL"), path);
    response.insert(QStringLiteral("ResponseCode"), statusCode);
    response.insert(QStringLiteral("ResponseString"), word);
    response.insert(QStringLiteral("StatusCode"), statusCode);
    response.insert(QStringLiteral("StatusString"), word);
    if (ok)
        response.insert(QStringLiteral("Data"), data);
    QJsonObject root;
    root.insert(QStringLiteral("Response"), response);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

// ---- Global state --------------------------------------------------------------------------------

namespace orvexsim {

SimState &state()
{
    // Never destroyed: search threads and late callers may still reach it during exit.
    static SimState *s = new SimState;
    return *s;
}

// Call it with the state mutex held, as it reads logPath. The file is opened and closed for each
// line, and a line is dropped silently when the file cannot be opened.
void SimState::log(const QString &line)
{
    if (logPath.empty())
        return;
    // The path is used as a plain prefix, so it needs its trailing slash: /tmp/logs/ gives
    // /tmp/logs/orvexsdk.log.
    QFile file(QString::fromLocal8Bit(logPath.c_str()) + QStringLiteral("orvexsdk.log"));
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")).toUtf8());
        file.write(line.toUtf8());
        file.write("\n");
    }
}

// The caller holds the state mutex. The source is ORVEX_SIM_FLEET if set, else the built-in fleet
// if ORVEX_SIM_TEST is set, else the default file. A source that fails does not lead to the next
// one: the fleet is then empty and stays so until one is loaded explicitly or the state is reset.
void SimState::ensureLoaded()
{
    if (loaded)
        return;
    loaded = true;
    SimFleet parsed;
    QString error;
    const QString envFleet = qEnvironmentVariable("ORVEX_SIM_FLEET");
    QByteArray json;
    QString source;
    if (!envFleet.isEmpty()) {
        source = envFleet;
        if (!readFleetFile(envFleet, &json, &error))
            json.clear();
    } else if (!qEnvironmentVariableIsEmpty("ORVEX_SIM_TEST")) {
        source = QStringLiteral("built-in test fleet");
        json = builtinTestFleet();
    } else {
        source = defaultFleetPath();
        if (!readFleetFile(source, &json, &error))
            json.clear();
    }
    // A failed parse may have filled part of the fleet, so an empty one takes its place instead of
    // a half-read one.
    if (!json.isEmpty() && !parsed.loadJson(json, &error))
        parsed = SimFleet();
    if (!error.isEmpty()) {
        qWarning("orvexsdk: fleet not loaded: %s", qPrintable(error));
        log(QStringLiteral("fleet not loaded: %1").arg(error));
    }
    install(std::move(parsed), source);
}

// Needs the state mutex. It does not stop searches or live streams, so a caller that replaces a
// fleet in use ends them beforehand, as loadFleet does.
void SimState::install(SimFleet &&parsed, const QString &source)
{
    capServer.reset();
    fleet = std::move(parsed);
    fleetSource = source;
    // Sessions hold positions in the old device list, which would point at other devices or past
    // the end of the new one.
    sessions.clear();
    loaded = true;
    log(QStringLiteral("fleet %1: %2 devices").arg(source).arg(fleet.devices.size()));
    startCapServer();
}

void SimState::startCapServer()
{
    capServer.reset();
    if (!fleet.settings.serveHttp)
        return;
    QVector<CapServer::Endpoint> endpoints;
    for (const SimDevice &dev : fleet.devices) {
        // Documents are served only for loopback addresses, because the server has to bind each
        // address on this machine. An offline device and one set to "refused" get no endpoint at
        // all, while one set to "silent" gets an endpoint with that flag.
        if (dev.faults.offline || !dev.ip.startsWith(QLatin1String("127.")) ||
            dev.faults.capDocument == QLatin1String("refused"))
            continue;
        endpoints.append({dev.ip, dev.webPort, CapServer::documentFor(dev.capabilities),
                          dev.faults.capDocument == QLatin1String("silent")});
    }
    capServer = std::make_unique<CapServer>(endpoints);
    log(QStringLiteral("capability documents served on %1 addresses").arg(capServer->boundCount()));
}

// Must be called without the state mutex: a search that is just starting takes that mutex to
// collect its answers, and joining it would then never end.
void SimState::stopAllSearches()
{
    // Set before joining, so that a running search stops after its present delay or callback
    // instead of delivering its remaining answers.
    stopSearches = true;
    std::vector<DiscoveryJob> running;
    {
        std::lock_guard<std::mutex> lock(jobsMutex);
        // The list is emptied under its lock but joined outside it, so a callback that starts
        // another search in the meantime does not block on jobsMutex.
        running.swap(jobs);
    }
    for (DiscoveryJob &job : running) {
        if (!job.thread.joinable())
            continue;
        // A callback that ends the searches from inside a search cannot wait for itself.
        if (job.thread.get_id() == std::this_thread::get_id())
            job.thread.detach();
        else
            job.thread.join();
    }
    stopSearches = false;
}

} // namespace orvexsim

// ---- Life cycle ----------------------------------------------------------------------------------

ORVEX_RESULT ORVEX_SetLogPath(const char *path)
{
    if (!path)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    SimState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.logPath = path;
    return succeed();
}

ORVEX_RESULT ORVEX_Init(void)
{
    SimState &s = state();
    s.stopSearches = false;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ensureLoaded();
    // After ORVEX_Cleanup the fleet is still loaded, so ensureLoaded does nothing and the server
    // has to be started here. On a first call the load has already started it, if the fleet serves
    // documents.
    if (!s.capServer)
        s.startCapServer();
    return succeed();
}

ORVEX_RESULT ORVEX_SetDiscoveryCallBack(ORVEX_DISCOVERY_CALLBACK callback, void *userData)
{
    SimState &s = state();
    // A search holds this mutex while its callback runs, so a change made from another thread
    // returns only after that callback has ended. The mutex is recursive so that a callback can
    // replace or clear itself.
    std::lock_guard<std::recursive_mutex> lock(s.callbackMutex);
    s.callback = callback;
    s.callbackUser = userData;
    return succeed();
}

ORVEX_RESULT ORVEX_Cleanup(void)
{
    SimState &s = state();
    // Searches and streams end before the state mutex is taken, because a search needs that mutex
    // itself.
    s.stopAllSearches();
    stopAllPlays();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sessions.clear();
    // Devices keep their state; a later ORVEX_Init serves their documents again.
    s.capServer.reset();
    return succeed();
}

// ---- Search --------------------------------------------------------------------------------------

INT32 ORVEX_Discovery(const char *firstIP, const char *lastIP)
{
    if (!firstIP || !lastIP)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    const QString first = QString::fromLatin1(firstIP);
    const QString last = QString::fromLatin1(lastIP);
    const bool automatic = first == QLatin1String("0.0.0.0") && last == QLatin1String("0.0.0.0");
    in_addr a{}, b{};
    if (!automatic && (inet_pton(AF_INET, firstIP, &a) != 1 || inet_pton(AF_INET, lastIP, &b) != 1))
        return failWith(ORVEX_ERR_INVALID_PARAM);
    // For an automatic search both ends stay 0 and are not consulted. For any other search the
    // first address must not lie above the last, and equal ends search a single address.
    const uint32_t from = ntohl(a.s_addr);
    const uint32_t to = ntohl(b.s_addr);
    if (!automatic && from > to)
        return failWith(ORVEX_ERR_INVALID_PARAM);

    SimState &s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ensureLoaded();
    }

    // Shared between the worker and the job list, so the flag stays valid for whichever of the two
    // lives longer.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The answers are made on the search's own thread, as a network's would come: the caller (a
    // window, often) gets control back at once however large the fleet.
    std::thread worker([automatic, from, to, done]() {
        SimState &st = state();
        std::vector<QByteArray> answers;
        int delay = 0;
        {
            // The matching devices are copied into finished records in one step under the lock.
            // The answers then go out without the state mutex, so a callback may log in to the
            // device it was just told about, and a fleet change cannot disturb the loop.
            std::lock_guard<std::mutex> lock(st.mutex);
            delay = st.fleet.settings.discoveryDelayMs;
            for (const SimDevice &dev : st.fleet.devices) {
                if (dev.unreachable())
                    continue;
                if (automatic || addressInRange(dev.ip, from, to))
                    answers.push_back(discoveryRecord(dev));
            }
        }
        for (const QByteArray &answer : answers) {
            // The delay is spent before every answer, the first included: with 50 ms and three
            // devices the answers come at about 50, 100 and 150 ms. A hold set by
            // ORVEX_Sim_HoldCalls keeps the answers back too.
            sleepMs(delay);
            if (st.stopSearches)
                break;
            // The callback and its user data are read together under the lock for each answer, so
            // a change between two answers applies to the next one, and a cleared callback just
            // lets the rest pass unheard.
            std::lock_guard<std::recursive_mutex> lock(st.callbackMutex);
            if (st.callback) {
                QByteArray copy = answer; // the callee may write into its record
                st.callback(copy.data(), st.callbackUser);
            }
        }
        done->store(true);
    });
    {
        std::lock_guard<std::mutex> lock(s.jobsMutex);
        // Finished searches are joined here so that the list does not grow.
        for (auto it = s.jobs.begin(); it != s.jobs.end();) {
            // Only searches that have reported their end are joined, so the caller waits for no
            // running one. This also lets a callback start a search, as its own thread is not yet
            // marked as done.
            if (it->done->load()) {
                it->thread.join();
                it = s.jobs.erase(it);
            } else {
                ++it;
            }
        }
        s.jobs.push_back({std::move(worker), done});
    }
    return succeed();
}

// ---- Login ---------------------------------------------------------------------------------------

ORVEX_HANDLE ORVEX_Login_V30(const void *loginInfo, void *deviceInfo)
{
    if (!loginInfo) {
        failWith(ORVEX_ERR_INVALID_PARAM);
        return nullptr;
    }
    const auto *p = static_cast<const uint8_t *>(loginInfo);
    return login(getText(p + ORVEX_LOGIN_OFF_IP, ORVEX_LOGIN_IP_LEN), getInt32(p + ORVEX_LOGIN_OFF_PORT),
                 getText(p + ORVEX_LOGIN_OFF_USER, ORVEX_LOGIN_USER_LEN),
                 getText(p + ORVEX_LOGIN_OFF_PASSWORD, ORVEX_LOGIN_PASSWORD_LEN), deviceInfo);
}

ORVEX_HANDLE ORVEX_Login(const char *ip, INT32 port, const char *user, const char *password, void *deviceInfo)
{
    if (!ip || !user || !password) {
        failWith(ORVEX_ERR_INVALID_PARAM);
        return nullptr;
    }
    return login(QString::fromUtf8(ip), port, QString::fromUtf8(user), QString::fromUtf8(password), deviceInfo);
}

ORVEX_RESULT ORVEX_Logout(ORVEX_HANDLE handle)
{
    SimState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Closing a handle neither waits for the latency nor needs the device to be reachable. Null,
    // unknown and already closed handles all count as unknown logouts.
    if (!handle || s.sessions.remove(quintptr(handle)) == 0) {
        ++s.unknownLogouts;
        return failWith(ORVEX_ERR_INVALID_HANDLE);
    }
    return succeed();
}

ULONG ORVEX_GetLastError(void)
{
    return t_lastError;
}

ORVEX_RESULT ORVEX_SetRevTimeOut(const void *timeoutInfo)
{
    if (!timeoutInfo)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    const auto *p = static_cast<const uint8_t *>(timeoutInfo);
    SimState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.revTimeoutMs = getInt32(p);
    s.upgradeTimeoutS = getInt32(p + 4);
    return succeed();
}

// ---- Information ---------------------------------------------------------------------------------

ORVEX_RESULT ORVEX_GetDeviceInfo(ORVEX_HANDLE handle, void *deviceInfo)
{
    if (!deviceInfo)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return onDevice(handle, [&](SimDevice &dev, ULONG &) {
        auto *p = static_cast<uint8_t *>(deviceInfo);
        // The whole record is cleared first, so the caller must provide ORVEX_DEVICE_INFO_SIZE
        // bytes, and fields not set below read as zero. On failure the buffer is left as it was.
        std::memset(p, 0, ORVEX_DEVICE_INFO_SIZE);
        putInt32(p + 0, dev.type);
        putInt32(p + 8, dev.channelCount);
        return true;
    });
}

ORVEX_RESULT ORVEX_GetDeviceBaseInfo(ORVEX_HANDLE handle, void *baseInfo)
{
    if (!baseInfo)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return onDevice(handle, [&](SimDevice &dev, ULONG &) {
        auto *p = static_cast<uint8_t *>(baseInfo);
        std::memset(p, 0, ORVEX_DEVICE_BASE_INFO_SIZE);
        putText(p + 0, 64, dev.model);
        putText(p + 64, 64, dev.serial, false);
        putText(p + ORVEX_BASE_OFF_PROTO_NAME, ORVEX_BASE_PROTO_NAME_LEN, dev.protoName);
        return true;
    });
}

ORVEX_RESULT ORVEX_GetDevChlBasicInfo(ORVEX_HANDLE handle, INT32 channel, void *basicInfo)
{
    if (!basicInfo)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return onDevice(handle, [&](SimDevice &dev, ULONG &error) {
        for (const SimChannel &ch : dev.channels) {
            if (ch.id != channel)
                continue;
            // A channel without a camera has nothing to describe, like one whose camera is offline.
            if (!ch.online || !ch.bound) {
                error = ORVEX_ERR_CONNECT_FAILED;
                return false;
            }
            auto *p = static_cast<uint8_t *>(basicInfo);
            std::memset(p, 0, ORVEX_CHL_BASIC_INFO_SIZE);
            putInt32(p + 0, ch.id);
            putText(p + 4, 64, ch.model);
            putText(p + 68, 64, ch.serial);
            putText(p + 132, 64, ch.version);
            return true;
        }
        // Reached only when no channel has this number. A channel that exists but has no camera
        // online was answered above with ORVEX_ERR_CONNECT_FAILED, so the two cases can be told
        // apart.
        error = ORVEX_ERR_INVALID_PARAM;
        return false;
    });
}

namespace {

// Status word of a recorder channel: 1 online, 2 no camera bound, 0 offline.
int32_t channelStatus(const SimChannel &ch)
{
    if (!ch.bound)
        return ORVEX_CHL_STATUS_UNBOUND;
    return ch.online ? ORVEX_CHL_STATUS_ONLINE : 0;
}

// The channels a device lists: a camera or intercom station that the fleet gives no channels lists its
// own video channel 1, which is the device itself.
QVector<SimChannel> listedChannels(const SimDevice &dev)
{
    // Only types 1 to 6 with at least one channel get this made-up entry. A recorder without
    // channels lists none. The entry is built anew for each call and is not added to the device.
    if (!dev.channels.isEmpty() || dev.type < 1 || dev.type > 6 || dev.channelCount < 1)
        return dev.channels;
    SimChannel own;
    own.id = 1;
    own.name = dev.name;
    own.address = dev.ip;
    own.port = dev.port;
    own.model = dev.model;
    own.serial = dev.serial;
    own.version = dev.version;
    return {own};
}

// On entry count is the room in entries, on return the number of channels reported. Asking with a
// room of 0 and null entries is allowed and answers 0, not the number needed. The entry size also
// selects the layout, and on failure count keeps its value.
ORVEX_RESULT queryChannels(ORVEX_HANDLE handle, INT32 *count, void *entries, size_t entrySize)
{
    if (!count || *count < 0 || (*count > 0 && !entries))
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return onDevice(handle, [&](SimDevice &dev, ULONG &) {
        const QVector<SimChannel> channels = listedChannels(dev);
        const int room = *count;
        // With room for 16 and 4 channels, 4 entries are written and reported. With room for 2 and
        // 8 channels, 2 are written, but a device that overreports still says 8, so a caller must
        // not read past its own room.
        const int written = qMin(room, channels.size());
        auto *p = static_cast<uint8_t *>(entries);
        for (int i = 0; i < written; ++i) {
            const SimChannel &ch = channels.at(i);
            uint8_t *e = p + size_t(i) * entrySize;
            std::memset(e, 0, entrySize);
            putInt32(e + 0, ch.id);
            if (entrySize == ORVEX_CHL_DETAIL_EX_SIZE) {
                putInt32(e + ORVEX_CHL_EX_OFF_STATUS, channelStatus(ch));
                putInt32(e + ORVEX_CHL_EX_OFF_TYPE, ch.type);
                if (ch.bound) {
                    putText(e + ORVEX_CHL_EX_OFF_ADDR, ORVEX_CHL_EX_ADDR_LEN, ch.address);
                    putInt32(e + ORVEX_CHL_EX_OFF_PORT, ch.port);
                }
                putText(e + ORVEX_CHL_EX_OFF_NAME, ORVEX_CHL_EX_NAME_LEN, ch.name);
                putInt32(e + ORVEX_CHL_EX_OFF_ACCESS, ch.accessType);
            } else {
                putInt32(e + 8, channelStatus(ch));
                putText(e + 16, ORVEX_CHL_DETAIL_NAME_LEN, ch.name);
            }
        }
        // A misbehaving device reports every channel it has, whatever the room it was given.
        *count = dev.faults.overreportChannels ? channels.size() : written;
        return true;
    });
}

} // namespace

ORVEX_RESULT ORVEX_QueryVideoChlDetailList(ORVEX_HANDLE handle, INT32 *count, void *entries)
{
    return queryChannels(handle, count, entries, ORVEX_CHL_DETAIL_SIZE);
}

ORVEX_RESULT ORVEX_QueryVideoChlDetailListEx(ORVEX_HANDLE handle, INT32 *count, LPORVEX_VIDEO_CHL_DETAIL_S entries)
{
    return queryChannels(handle, count, entries, ORVEX_CHL_DETAIL_EX_SIZE);
}

// ---- Configuration by command --------------------------------------------------------------------

ORVEX_RESULT ORVEX_GetDevConfig(ORVEX_HANDLE handle, INT32 channel, UINT32 command, void *buffer, UINT32 bufferSize,
                                UINT32 *bytesReturned)
{
    if (!buffer || bufferSize == 0)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return onDevice(handle, [&](SimDevice &dev, ULONG &error) {
        // Recorded before the failures are considered, so the journal shows refused calls too.
        journalCall(dev.ip, "ORVEX_GetDevConfig", channel, command, bufferSize);
        if (dev.faults.failCommands.contains(command) || injectedFailure(dev.ip, command)) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        // A command of known size needs at least that much room, and more is fine. For a command
        // without a known size the answer is cut to the buffer instead.
        if (const uint32_t need = recordSizeOf(command); need && bufferSize < need) {
            error = ORVEX_ERR_BUFFER_TOO_SMALL;
            return false;
        }
        const int32_t chn = normalizeChannel(channel);
        // The sources are tried in order: the specific scene, then a record written earlier, and
        // only then a default. A stored record therefore hides the values built from the device's
        // fields.
        QByteArray rec = specificSceneRecord(dev, chn, command);
        if (rec.isNull())
            rec = dev.record(chn, command);
        if (rec.isNull()) {
            switch (command) {
            case ORVEX_GET_DEVICE_INFO_CFG:
                rec = deviceInfoRecord(dev);
                break;
            case ORVEX_GET_NET_ADDR_CFG:
                rec = netAddrRecord(dev);
                break;
            case ORVEX_GET_NETWORK_CARDS:
                rec = netCardsRecord(dev);
                break;
            case ORVEX_GET_STREAM_CFG:
                rec = streamCfgRecord(dev, chn);
                break;
            case ORVEX_GET_OSD_CONTENT:
            case ORVEX_GET_OSD_STYLE:
                rec = osdDefaultRecord(dev, chn, command);
                break;
            case ORVEX_GET_ADD_WITHOUT_SIGNUP: {
                if (!dev.cloud.supported || dev.cloud.addWithoutSignup < 0) {
                    error = ORVEX_ERR_NOT_SUPPORTED;
                    return false;
                }
                // This setting lives in the device's cloud data and not among its records, which
                // is why the matching write changes the same field and stores nothing.
                rec = QByteArray(4, '\0');
                putInt32(reinterpret_cast<uint8_t *>(rec.data()), dev.cloud.addWithoutSignup);
                break;
            }
            default:
                // A record never set reads as the device's default, empty for most commands.
                rec = basicDefaultRecord(dev, command);
                if (rec.isNull())
                    rec = advConfigDefault(dev, chn, command);
                if (rec.isNull())
                    rec = imageDefaultRecord(dev, chn, command);
                // No source knows the command, so the whole buffer reads as zeros and counts as
                // returned.
                if (rec.isNull())
                    rec = QByteArray(int(bufferSize), '\0');
                break;
            }
        }
        // A record shorter than the buffer leaves the rest of the buffer untouched, so callers go
        // by bytesReturned: a 40-byte record in a 64-byte buffer returns 40, in a 16-byte buffer
        // 16.
        const UINT32 n = qMin<UINT32>(bufferSize, UINT32(rec.size()));
        std::memcpy(buffer, rec.constData(), n);
        if (bytesReturned)
            *bytesReturned = n;
        return true;
    });
}

ORVEX_RESULT ORVEX_SetDevConfig(ORVEX_HANDLE handle, INT32 channel, UINT32 command, const void *buffer,
                                UINT32 bufferSize)
{
    if (!buffer || bufferSize == 0)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return onDevice(handle, [&](SimDevice &dev, ULONG &error) {
        journalCall(dev.ip, "ORVEX_SetDevConfig", channel, command, bufferSize, QByteArray(), QString(),
                    QByteArray::fromRawData(static_cast<const char *>(buffer), int(bufferSize)));
        if (dev.faults.failCommands.contains(command) || injectedFailure(dev.ip, command)) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        // A record of another size than the command's is refused, as a device refuses it.
        if (const uint32_t need = recordSizeOf(command); need && bufferSize != need) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        QByteArray rec(static_cast<const char *>(buffer), int(bufferSize));
        // The record is kept under the number of the read command, so that ORVEX_GetDevConfig
        // finds it without knowing the write command.
        const uint32_t readCommand = readCommandFor(command);
        // The NTP record's first field asks for the write; the device keeps the settings, not the ask.
        if (command == ORVEX_SET_NTP_CFG && rec.size() >= ORVEX_NTP_OFF_ENABLE)
            std::memset(rec.data() + ORVEX_NTP_OFF_GIVEN, 0, ORVEX_NTP_OFF_ENABLE - ORVEX_NTP_OFF_GIVEN);
        if (command == ORVEX_SET_NETWORK_CARDS) {
            // Makes sure that the first card is complete before applyNetworkCards reads it.
            if (rec.size() < ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_SIZE) {
                error = ORVEX_ERR_BUFFER_TOO_SMALL;
                return false;
            }
            // On success the code goes on to store the record as well. The next read of the
            // network cards then answers exactly what was written, second card included, while
            // reads such as ORVEX_GET_NET_ADDR_CFG follow the device's changed fields. The state
            // mutex is already held here by onSession.
            if (!applyNetworkCards(state(), dev, rec, error))
                return false;
        } else if (command == ORVEX_SET_ADD_WITHOUT_SIGNUP) {
            if (!dev.cloud.supported || dev.cloud.addWithoutSignup < 0 || rec.size() < 4) {
                error = ORVEX_ERR_NOT_SUPPORTED;
                return false;
            }
            // Any value but zero is stored as 1. Negative values are kept for devices without this
            // setting, which were refused just above.
            dev.cloud.addWithoutSignup = getInt32(reinterpret_cast<const uint8_t *>(rec.constData())) ? 1 : 0;
            return true;
        } else if (applySpecificSceneWrite(dev, normalizeChannel(channel), command, rec)) {
            return true;
        } else if (command == ORVEX_SET_STREAM_CFG) {
            const int32_t chn = normalizeChannel(channel);
            // A stream write is merged into what the device holds, or into its default if nothing
            // was written before, instead of replacing the record as other writes do.
            QByteArray held = dev.record(chn, readCommand);
            if (held.isNull())
                held = streamCfgRecord(dev, chn);
            dev.records.insert(SimDevice::recordKey(chn, readCommand), mergeStreamWrite(held, rec));
            return true;
        }
        dev.records.insert(SimDevice::recordKey(normalizeChannel(channel), readCommand), rec);
        return true;
    });
}

// ---- Cloud ---------------------------------------------------------------------------------------

ORVEX_RESULT ORVEX_GetNetWorkCloudInfo(ORVEX_HANDLE handle, void *cloudInfo)
{
    if (!cloudInfo)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return onDevice(handle, [&](SimDevice &dev, ULONG &error) {
        if (!dev.cloud.supported) {
            error = ORVEX_ERR_NOT_SUPPORTED;
            return false;
        }
        const QByteArray rec = cloudRecord(dev);
        std::memcpy(cloudInfo, rec.constData(), size_t(rec.size()));
        return true;
    });
}

ORVEX_RESULT ORVEX_SetNetWorkCloudInfo(ORVEX_HANDLE handle, const void *cloudInfo)
{
    if (!cloudInfo)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return onDevice(handle, [&](SimDevice &dev, ULONG &error) {
        if (!dev.cloud.supported) {
            error = ORVEX_ERR_NOT_SUPPORTED;
            return false;
        }
        // Only the first field of the caller's record is taken. Server, user and register code in
        // it are ignored.
        dev.cloud.enabled = getInt32(static_cast<const uint8_t *>(cloudInfo)) != 0;
        // The status follows from the switch and the register code: enabling a device that has a
        // code gives 1, while a device without a code or one switched off gives 0.
        dev.cloud.status = (dev.cloud.enabled && !dev.cloud.registerCode.isEmpty()) ? 1 : 0;
        return true;
    });
}

ORVEX_RESULT ORVEX_UnRegCloud(ORVEX_HANDLE handle, const char *cloudUser)
{
    if (!cloudUser)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    const QString user = QString::fromUtf8(cloudUser);
    return onDevice(handle, [&](SimDevice &dev, ULONG &error) {
        if (!dev.cloud.supported) {
            error = ORVEX_ERR_NOT_SUPPORTED;
            return false;
        }
        // An empty name is refused on its own, since it would otherwise equal the empty user of a
        // device that is not registered. As success clears the user, a second call with the same
        // name fails.
        if (user.isEmpty() || user != dev.cloud.user) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        dev.cloud.user.clear();
        return true;
    });
}

// ---- Maintenance ---------------------------------------------------------------------------------

void orvexsim::restartDevice(SimState &s, int index)
{
    SimDevice &dev = s.fleet.devices[index];
    for (auto it = s.sessions.begin(); it != s.sessions.end();) {
        if (it.value() == index)
            it = s.sessions.erase(it);
        else
            ++it;
    }
    // A device's own restart time wins over the fleet's, and 0 counts as such a time. Only a
    // negative value falls back to the fleet setting.
    const int ms = dev.rebootMs >= 0 ? dev.rebootMs : s.fleet.settings.rebootMs;
    dev.downUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    s.log(QStringLiteral("device %1 restarting for %2 ms").arg(dev.ip).arg(ms));
}

// Several devices can share an address on different ports, so the loop goes through the whole
// list. The function f runs under the state mutex and must not make SDK calls that take it. No
// latency is spent here.
bool orvexsim::forDevicesAt(const char *ip, const std::function<void(SimDevice &)> &f)
{
    if (!ip)
        return false;
    SimState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ensureLoaded();
    const QString address = QString::fromUtf8(ip);
    bool found = false;
    for (SimDevice &dev : s.fleet.devices) {
        if (dev.ip != address)
            continue;
        f(dev);
        found = true;
    }
    return found;
}

ORVEX_RESULT ORVEX_Sim_CutOff(const char *ip, INT32 ms)
{
    if (ms < 0)
        return 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // With 0 the end time is the present moment, which replaces any longer cut still running. This
    // call answers only through its result and leaves the thread's error code alone.
    return forDevicesAt(ip, [until](SimDevice &dev) { dev.cutOffUntil = until; }) ? 1 : 0;
}

ORVEX_RESULT ORVEX_Reboot(ORVEX_HANDLE handle)
{
    return onSession(handle, [&](SimState &s, int index, ULONG &error) {
        if (s.fleet.devices.at(index).faults.failCalls.contains(QStringLiteral("ORVEX_Reboot"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        // The reboot itself still reports success, although the handle it was called with is
        // closed by the time it returns.
        restartDevice(s, index);
        return true;
    });
}

ORVEX_RESULT ORVEX_RestoreConfig_V30(ORVEX_HANDLE handle, INT32 kind)
{
    if (kind < 0)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return onSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (dev.faults.failCalls.contains(QStringLiteral("ORVEX_RestoreConfig_V30"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        const SimFactoryState &f = dev.factory;
        // Records, HTTP documents and the name go back to the factory state for every kind.
        // ORVEX_RESTORE_DEFAULTS stops there and keeps the login, network and cloud settings,
        // which any other kind resets too.
        dev.records = f.records;
        dev.http = f.http;
        dev.name = f.name;
        if (kind != ORVEX_RESTORE_DEFAULTS) {
            // The address stays, so that the simulated device can still be reached on loopback.
            dev.user = f.user;
            dev.password = f.password;
            dev.mask = f.mask;
            dev.gateway = f.gateway;
            dev.dhcp = f.dhcp;
            dev.cloud = f.cloud;
        }
        s.log(QStringLiteral("device %1 restored, kind %2").arg(dev.ip).arg(kind));
        restartDevice(s, index);
        return true;
    });
}

// ---- Device HTTP API -----------------------------------------------------------------------------

ORVEX_RESULT ORVEX_HttpSendWithWait(ORVEX_HANDLE handle, const char *path, INT32 method, const char *body, char **reply,
                                    INT32 *replyLength)
{
    // The outputs are cleared before the first check, so after any failure the caller finds a null
    // reply, which ORVEX_HttpSendDataFree accepts.
    if (reply)
        *reply = nullptr;
    if (replyLength)
        *replyLength = 0;
    if (!path || !reply)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    const QString route = QString::fromUtf8(path);
    if (!route.startsWith(QLatin1String("/QOAP/V1.0/")))
        return failWith(ORVEX_ERR_INVALID_PARAM);
    // Looking one byte past the limit is enough to tell a body that is too long from one of
    // exactly 4 MiB, without scanning the rest of the text.
    const size_t bodyLength = body ? strnlen(body, kMaxHttpBody + 1) : 0;
    if (bodyLength > kMaxHttpBody)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    const QByteArray bodyBytes(body ? body : "", int(bodyLength));

    QByteArray text;
    // A result of 1 means that the device answered, not that it accepted the request. Refusals by
    // the device come back as an envelope with the word Failed, while an unreachable device, a
    // missing HTTP API or an unknown method fail the call itself.
    const ORVEX_RESULT result = onDevice(handle, [&](SimDevice &dev, ULONG &error) {
        journalCall(dev.ip, "ORVEX_HttpSendWithWait", 0, uint32_t(method), uint32_t(bodyLength), bodyBytes, route);
        if (!dev.httpApi) {
            error = ORVEX_ERR_NOT_SUPPORTED;
            return false;
        }
        // A prepared raw reply goes out as it is, without an envelope, for every method, and it
        // comes before a planned failure of the same path.
        const auto raw = dev.faults.rawHttpReplies.constFind(route);
        if (raw != dev.faults.rawHttpReplies.constEnd()) {
            text = raw.value();
            return true;
        }
        if (dev.faults.failHttpPaths.contains(route)) {
            text = httpEnvelope(route, false, 1, {});
            return true;
        }
        switch (method) {
        case ORVEX_HTTP_GET:
            text = httpEnvelope(route, true, 0, httpDocument(dev, route));
            return true;
        case ORVEX_HTTP_SET:
        case ORVEX_HTTP_POST: {
            QJsonParseError parseError{};
            const QJsonDocument doc = QJsonDocument::fromJson(bodyBytes, &parseError);
            if (!doc.isObject()) {
                text = httpEnvelope(route, false, 400, {});
                return true;
            }
            // The update replaces whole top-level members. If {"A":1,"B":{"x":1,"y":2}} is held
            // and {"B":{"x":5}} is sent, the result is {"A":1,"B":{"x":5}}, so y is gone. Members
            // that are not sent keep their values.
            QJsonObject stored = httpDocument(dev, route);
            const QJsonObject update = doc.object();
            for (auto it = update.begin(); it != update.end(); ++it)
                stored.insert(it.key(), it.value());
            dev.http.insert(route, stored);
            text = httpEnvelope(route, true, 0, stored);
            return true;
        }
        case ORVEX_HTTP_DELETE:
            dev.http.remove(route);
            text = httpEnvelope(route, true, 0, {});
            return true;
        default:
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
    });
    if (!result)
        return result;
    // Allocated with malloc because ORVEX_HttpSendDataFree releases it with free. The caller owns
    // the reply, and the added terminator is not part of replyLength.
    char *out = static_cast<char *>(std::malloc(size_t(text.size()) + 1));
    if (!out)
        return failWith(ORVEX_ERR_NO_RESOURCE);
    std::memcpy(out, text.constData(), size_t(text.size()));
    out[text.size()] = '\0';
    *reply = out;
    if (replyLength)
        *replyLength = INT32(text.size());
    return succeed();
}

void ORVEX_HttpSendDataFree(char *reply)
{
    std::free(reply);
}

// ---- Simulation controls -------------------------------------------------------------------------

namespace {

ORVEX_RESULT loadFleet(const QByteArray &json, const QString &source)
{
    SimFleet parsed;
    QString error;
    // The new fleet is parsed completely before anything running is touched, so a bad document
    // leaves the old fleet, its sessions and its searches as they were.
    if (!parsed.loadJson(json, &error)) {
        qWarning("orvexsdk: fleet %s refused: %s", qPrintable(source), qPrintable(error));
        return failWith(ORVEX_ERR_INVALID_PARAM);
    }
    SimState &s = state();
    // Both calls come before the state mutex is taken, because a search needs that mutex to
    // finish.
    s.stopAllSearches();
    stopAllPlays();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.install(std::move(parsed), source);
    return succeed();
}

} // namespace

ORVEX_RESULT ORVEX_Sim_LoadFleetFile(const char *path)
{
    if (!path)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    QByteArray json;
    QString error;
    const QString file = QString::fromLocal8Bit(path);
    if (!readFleetFile(file, &json, &error))
        return failWith(ORVEX_ERR_INVALID_PARAM);
    return loadFleet(json, file);
}

ORVEX_RESULT ORVEX_Sim_LoadFleetJson(const char *json, INT32 length)
{
    if (!json || length < 0)
        return failWith(ORVEX_ERR_INVALID_PARAM);
    // The length is given explicitly, so the text needs no terminator.
    return loadFleet(QByteArray(json, length), QStringLiteral("JSON text"));
}

INT32 ORVEX_Sim_DeviceCount(void)
{
    SimState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ensureLoaded();
    return INT32(s.fleet.devices.size());
}

INT32 ORVEX_Sim_IsSimulatedSite(void)
{
    SimState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ensureLoaded();
    return s.fleet.settings.simulatedSite ? 1 : 0;
}

INT32 ORVEX_Sim_OpenHandleCount(void)
{
    SimState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Does not load a fleet, as no handle can be open before one is loaded.
    return INT32(s.sessions.size());
}

INT32 ORVEX_Sim_UnknownLogoutCount(void)
{
    SimState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.unknownLogouts;
}

void ORVEX_Sim_HoldCalls(INT32 ms)
{
    holdCallsFor(ms);
}

void ORVEX_Sim_WatchThread(INT32 on)
{
    std::lock_guard<std::mutex> lock(g_holdMutex);
    g_watchedThread = on ? std::this_thread::get_id() : std::thread::id();
    // Switching off clears the count as well, so read ORVEX_Sim_WatchedThreadCalls first. Only one
    // thread is watched at a time, and a second thread that calls this takes the place of the
    // first.
    g_watchedCalls = 0;
}

INT32 ORVEX_Sim_WatchedThreadCalls(void)
{
    std::lock_guard<std::mutex> lock(g_holdMutex);
    return g_watchedCalls;
}

void ORVEX_Sim_SetSiteClockAhead(INT64 seconds)
{
    setSiteClockAhead(seconds);
}

void ORVEX_Sim_Reset(void)
{
    // Released first, since a search may be waiting in the hold and stopAllSearches below would
    // wait for it until the hold ran out.
    holdCallsFor(0);
    setSiteClockAhead(0);
    SimState &s = state();
    s.stopAllSearches();
    stopAllPlays();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.capServer.reset();
    s.fleet = SimFleet();
    s.sessions.clear();
    s.unknownLogouts = 0;
    // Only marks the fleet as missing. The next call that uses ensureLoaded reads the environment
    // again, so a test can change ORVEX_SIM_FLEET between a reset and that call.
    s.loaded = false;
}
