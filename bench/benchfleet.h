#pragma once

// What the benchmarks share about the stand-in's generated fleets.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <orvexsim.h>

#include <string>

// The address of the index-th device of a generator whose first address is 127.<second>.0.1: the host
// part counts up from 1, skipping 0 and 255.
inline QString generatedAddress(int second, int index)
{
    return QStringLiteral("127.%1.%2.%3").arg(second).arg(index / 254).arg(index % 254 + 1);
}

// The resident set now ("VmRSS:") or at its peak ("VmHWM:"), in bytes, from /proc/self/status.
inline qint64 statusBytes(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Starts the peak (VmHWM) over from the resident set now, so that the peak read later is what came after.
inline void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// The serial number the benchmarks give the index-th device of their files and fleets.
inline QString serialOf(int index)
{
    return QStringLiteral("GEN%1").arg(index, 8, 10, QLatin1Char('0'));
}

// Loads a fleet of count generated devices (user "admin", password "123456") from firstIp on, every
// call taking latencyMs; true when the stand-in holds exactly them.
inline bool loadGeneratedFleet(int count, const char *firstIp, int latencyMs)
{
    const std::string json = R"({"settings": {"latencyMs": )" + std::to_string(latencyMs) +
                             R"(, "discoveryDelayMs": 0, "serveHttp": false},
              "defaults": {"user": "admin", "password": "123456"},
              "generate": [{"count": )" +
                             std::to_string(count) + R"(, "firstIp": ")" + firstIp + R"("}]})";
    return ORVEX_Sim_LoadFleetJson(json.data(), INT32(json.size())) && ORVEX_Sim_DeviceCount() == count;
}
