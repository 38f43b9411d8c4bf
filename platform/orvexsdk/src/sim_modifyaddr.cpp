// ORVEX_ModifyDeviceAddr of the stand-in SDK: the address change that needs no login. Like the
// multicast change of real devices it finds its device by MAC and serial number, not by address, checks
// the credentials carried in the record and moves the simulated device to its new address.

#include "orvexsdk.h"
#include "sim_state.h"

#include <arpa/inet.h>

using namespace orvexsim;

namespace {

QString recordText(const uint8_t *record, size_t offset)
{
    return getText(record + offset, ORVEX_MODIFY_ADDR_TEXT_LEN);
}

// MACs compare as their hex digits, whatever separators and letter case the caller used.
QString macDigits(const QString &mac)
{
    QString digits;
    for (const QChar c : mac) {
        if (c.isLetterOrNumber())
            digits.append(c.toLower());
    }
    return digits;
}

// The caller's serial number was cut to the field; a device matches on the same cut.
QString cutToField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > int(ORVEX_MODIFY_ADDR_TEXT_LEN))
        bytes.truncate(int(ORVEX_MODIFY_ADDR_TEXT_LEN));
    return QString::fromUtf8(bytes);
}

bool isIpv4(const QString &text)
{
    in_addr addr{};
    return !text.isEmpty() && inet_pton(AF_INET, text.toLatin1().constData(), &addr) == 1;
}

// A mask is a dotted address whose one bits run contiguously from the top.
bool isMask(const QString &text)
{
    in_addr addr{};
    if (text.isEmpty() || inet_pton(AF_INET, text.toLatin1().constData(), &addr) != 1)
        return false;
    const uint32_t hostBits = ~ntohl(addr.s_addr);
    return (hostBits & (hostBits + 1)) == 0;
}

} // namespace

ORVEX_RESULT ORVEX_ModifyDeviceAddr(const void *modifyInfo)
{
    if (!modifyInfo)
        return failCall(ORVEX_ERR_INVALID_PARAM);
    const auto *p = static_cast<const uint8_t *>(modifyInfo);
    const QString user = recordText(p, ORVEX_MODIFY_ADDR_OFF_USER);
    const QString password = recordText(p, ORVEX_MODIFY_ADDR_OFF_PASSWORD);
    const QString ip = recordText(p, ORVEX_MODIFY_ADDR_OFF_IP);
    const QString gateway = recordText(p, ORVEX_MODIFY_ADDR_OFF_GATEWAY);
    const QString mask = recordText(p, ORVEX_MODIFY_ADDR_OFF_MASK);
    const QString serial = recordText(p, ORVEX_MODIFY_ADDR_OFF_SERIAL);
    const QString mac = macDigits(recordText(p, ORVEX_MODIFY_ADDR_OFF_MAC));

    SimState &s = state();
    ULONG error = ORVEX_ERR_NONE;
    int latency = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ensureLoaded();
        latency = s.fleet.settings.latencyMs;
        int index = -1;
        for (int i = 0; i < s.fleet.devices.size() && !serial.isEmpty() && !mac.isEmpty(); ++i) {
            const SimDevice &dev = s.fleet.devices.at(i);
            if (cutToField(dev.serial) == serial && macDigits(dev.mac) == mac) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            // Nobody answers the multicast: the caller waits for its time-out.
            error = ORVEX_ERR_TIMEOUT;
        } else {
            SimDevice &dev = s.fleet.devices[index];
            latency += dev.faults.latencyMs;
            if (dev.unreachable() || dev.faults.timeout) {
                error = ORVEX_ERR_TIMEOUT;
            } else if (dev.faults.failCalls.contains(QStringLiteral("ORVEX_ModifyDeviceAddr"))) {
                error = ORVEX_ERR_COMMAND_FAILED;
            } else if (dev.faults.wrongPassword || user != cutToField(dev.user) ||
                       password != cutToField(dev.password)) {
                error = ORVEX_ERR_USER_PASSWORD;
            } else if (!isIpv4(ip) || !isMask(mask) || (!gateway.isEmpty() && !isIpv4(gateway))) {
                error = ORVEX_ERR_INVALID_PARAM;
            } else {
                bool taken = false;
                for (int i = 0; i < s.fleet.devices.size() && !taken; ++i)
                    taken = i != index && s.fleet.devices.at(i).ip == ip;
                if (taken) {
                    error = ORVEX_ERR_IP_CONFLICT;
                } else {
                    const bool moved = dev.ip != ip;
                    dev.ip = ip;
                    dev.mask = mask;
                    if (!gateway.isEmpty())
                        dev.gateway = gateway;
                    dev.dhcp = false;
                    if (moved)
                        s.fleet.reindex();
                }
            }
        }
    }
    simulateLatency(latency);
    return error == ORVEX_ERR_NONE ? succeedCall() : failCall(error);
}
