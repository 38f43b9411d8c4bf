#pragma once

// The simulated fleet behind the stand-in device SDK: every device with its identity, credentials,
// channels, cloud state, stored records, HTTP API documents and fault switches. One instance lives
// in the SDK's global state; every access happens under the SDK's lock.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <chrono>
#include <cstdint>

namespace orvexsim {

struct SimChannel
{
    int id = 0;
    QString name;
    bool online = true;
    bool bound = true; // a recorder channel with no camera bound reports status 2
    int type = 0;      // 1: analog channel (also read as the device HTTP API flag)
    QString address;   // address and port of the bound camera
    int port = 0;
    int accessType = 0;
    QString model;
    QString serial;
    QString version;
    QJsonObject media; // the bound camera's video and audio (see the fleet's "media" key)
};

// One encoding stream of a device (command 122): format 0 MJPEG, 1 H.264, 2 H.265; smart mode 0 off,
// 1 basic, 2 advanced; type 0 main, 1 sub, 2 third (-1: by its place in the list).
struct SimStream
{
    int format = 1;
    int width = 1920;
    int height = 1080;
    int kbps = 4096;
    int fps = 25;
    int smart = 0;
    int type = -1;
    bool enabled = true;
};

struct SimCloud
{
    bool supported = false;
    bool enabled = false;
    int status = 0; // 1 online
    QString server;
    QString user;
    QString registerCode;
    int addWithoutSignup = -1; // -1: the device has no Add Without Signup
};

struct SimFaults
{
    bool offline = false;       // never answers: not found by searches, logins time out
    bool wrongPassword = false; // refuses every password
    bool timeout = false;       // logins time out (error 114) after timeoutMs
    int timeoutMs = 0;
    int failTimes = 0; // the next N logins fail with failCode
    uint32_t failCode = 114;
    QSet<uint32_t> failCommands;               // configuration commands that fail
    QSet<QString> failHttpPaths;               // HTTP API paths answered with a failure word
    int latencyMs = 0;                         // added to every call on this device
    bool overreportChannels = false;           // channel queries report more channels than the room given
    QSet<QString> failCalls;                   // named calls ("ORVEX_Reboot", ...) that fail with 7
    QHash<QString, QByteArray> rawHttpReplies; // HTTP API paths answered with exactly this text
    QHash<QString, int> failAfterCalls;        // named calls that succeed this many times, then fail with 7
    QSet<QString> refuseRelatedAddresses;      // related devices answered with result code 1
    bool overreportRelatedResults = false;     // reports more related-device results than the room given
    // The capability document over HTTP: "" served, "refused" nothing listens (connection refused),
    // "silent" the connection is taken and never answered.
    QString capDocument;
};

// One firmware upgrade in progress on a device (channel 0) or on one of its channels, as the firmware
// calls move it along (see sim_upgrade.cpp).
struct SimUpgradeRun
{
    enum Phase
    {
        Idle,
        Preparing,
        Ready,
        Uploading,
        Upgrading,
        Ended
    };
    Phase phase = Idle;
    int polls = 0;                                 // status queries answered in this phase
    std::chrono::steady_clock::time_point since{}; // start of this phase
    int phaseMs = 0;                               // planned length of an upload
    int32_t code = 0;                              // status code once ended
    int32_t percent = 0;
    // The behaviour the fleet gave this run.
    QJsonObject script;
};

// What a factory reset brings back: the device's settings as the fleet gave them.
struct SimFactoryState
{
    QString user;
    QString password;
    QString name;
    QString mask;
    QString gateway;
    bool dhcp = false;
    SimCloud cloud;
    QHash<uint64_t, QByteArray> records;
    QHash<QString, QJsonObject> http;
};

struct SimDevice
{
    QString ip;
    int port = 80;
    int webPort = 80;
    QString user;
    QString password;
    int32_t type = 1;
    QString model;
    QString serial;
    QString mac;
    QString version;
    QString name;
    QString mask;
    QString gateway;
    QString protoName;
    QString extra;
    bool dhcp = false;
    int32_t workMode = 0; // work mode of the first network port (command 177)
    int channelCount = 0; // reported channel count; channels may list fewer or more
    QVector<SimChannel> channels;
    QJsonObject media; // what the device's camera can do, for the default capability records
    SimCloud cloud;
    bool httpApi = true;
    QStringList capabilities;   // element names of the capability document
    QVector<SimStream> streams; // encoding streams given in the fleet, main stream first
    SimFaults faults;
    QJsonObject upgrade;     // upgrade behaviour, read by the firmware calls
    QJsonObject maintenance; // maintenance-file behaviour, read by the diagnosis and configuration-file calls
    QJsonObject basic;       // basic settings the device starts with (sim_basicdefaults.cpp)
    int packQueries = 0;     // status queries of the diagnosis package answered so far
    // Records set or given in the fleet, by (channel, command).
    QHash<uint64_t, QByteArray> records;
    // Capability records given in the fleet or set by a test, by (channel, capability type).
    QHash<uint64_t, QByteArray> capabilityRecords;
    // HTTP API documents by path.
    QHash<QString, QJsonObject> http;
    // Restart time of this device; below 0 the fleet's setting holds.
    int rebootMs = -1;
    // A restarting device answers nothing until then.
    std::chrono::steady_clock::time_point downUntil{};
    // Cut off the network until then (ORVEX_Sim_CutOff): its sessions stay open but get no answer.
    std::chrono::steady_clock::time_point cutOffUntil{};
    SimFactoryState factory;
    // Video-intercom state (location, related devices, call counts), see ORVEX_Sim_RelationInfo.
    QJsonObject relation;
    // The fleet's "alarmOutputs" (null: the outputs of the device's class), see sim_alarmout.h.
    QJsonValue alarmOutputs;
    // Firmware upgrades in progress or ended, by channel (0: the device itself).
    QHash<int32_t, SimUpgradeRun> upgradeRuns;

    // True while the device answers nothing: switched offline, restarting, or cut off.
    bool unreachable() const { return faults.offline || std::chrono::steady_clock::now() < downUntil || cutOff(); }
    bool cutOff() const { return std::chrono::steady_clock::now() < cutOffUntil; }

    // Remembers the current settings as the ones a factory reset restores.
    void keepFactoryState();

    static uint64_t recordKey(int32_t channel, uint32_t command)
    {
        return (uint64_t(uint32_t(channel)) << 32) | command;
    }

    // Channel under which the fleet keeps a record given for every channel ("channel": "all").
    static constexpr int32_t kAllChannels = -1;

    // The record kept for the channel and command, else the one given for every channel, else null.
    QByteArray record(int32_t channel, uint32_t command) const
    {
        const QByteArray own = records.value(recordKey(channel, command));
        return own.isNull() ? records.value(recordKey(kAllChannels, command)) : own;
    }
};

struct SimSettings
{
    int latencyMs = 0;
    int discoveryDelayMs = 0;
    bool serveHttp = false;
    // The fleet is the simulated site the program runs on (its devices live on loopback addresses).
    bool simulatedSite = false;
    int rebootMs = kDefaultRebootMs; // how long a restart or restore keeps a device away
    // A device restarts to apply an imported configuration file (on the simulated site by default).
    bool configImportRestarts = false;
    static constexpr int kDefaultRebootMs = 20000;
};

class SimFleet
{
public:
    SimSettings settings;
    QVector<SimDevice> devices;

    // Parses a fleet document; answers false with a reason on a malformed document.
    bool loadJson(const QByteArray &json, QString *error);

    // The device answering at the address and port, or -1.
    int find(const QString &ip, int port) const;

    // Rebuilds the address index after an address change.
    void reindex();

    // Appends count generated devices starting at firstIp (see README); recordSets are the fleet's
    // named record sets that the generator may name.
    bool generate(const QJsonObject &generator, const QJsonObject &recordSets, QString *error);

private:
    QHash<QString, QVector<int>> m_byIp;
};

// The fleet used when ORVEX_SIM_TEST is set and no ORVEX_SIM_FLEET is given.
const char *builtinTestFleet();

// Copies text into a fixed field with its terminator; longer text is cut.
void putText(uint8_t *field, size_t room, const QString &text, bool utf8 = true);

// Reads a NUL-terminated text of at most room bytes.
QString getText(const uint8_t *field, size_t room, bool utf8 = true);

void putInt32(uint8_t *at, int32_t value);
int32_t getInt32(const uint8_t *at);

} // namespace orvexsim
