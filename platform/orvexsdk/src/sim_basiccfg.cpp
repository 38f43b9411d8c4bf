// The stand-in SDK's named calls of the basic settings: system time, SNMP, ONVIF authentication mode,
// password change and storage format. Each device keeps what it was given, so that a later read
// answers it (the time as its clock runs on from it); before that it answers its defaults. The fault
// switch "failCalls" makes any of them fail with 7.

#include "orvexsdk.h"
#include "orvexsim.h"
#include "sim_basicdefaults.h"
#include "sim_state.h"

#include <cstring>

using namespace orvexsim;

namespace {

// Records of the named calls live beside the command records, under numbers no command uses.
constexpr uint32_t kTimeRecord = ORVEX_SIM_RECORD_TIME;
constexpr uint32_t kSnmpRecord = ORVEX_SIM_RECORD_SNMP;
constexpr uint32_t kAuthModeRecord = ORVEX_SIM_RECORD_AUTH_MODE;
constexpr uint32_t kFormatCountRecord = ORVEX_SIM_RECORD_FORMATS;

bool callRefused(const SimDevice &dev, const char *name, ULONG &error)
{
    if (!dev.faults.failCalls.contains(QLatin1String(name)))
        return false;
    error = ORVEX_ERR_COMMAND_FAILED;
    return true;
}

ORVEX_RESULT storeRecord(ORVEX_HANDLE handle, const char *name, uint32_t key, const void *record, int size)
{
    if (!record)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const QByteArray rec(static_cast<const char *>(record), size);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, name, error))
            return false;
        if (key == kTimeRecord)
            takeSystemTime(dev, rec);
        else
            dev.records.insert(SimDevice::recordKey(0, key), rec);
        return true;
    });
}

ORVEX_RESULT readRecord(ORVEX_HANDLE handle, const char *name, uint32_t key, void *record, int size)
{
    if (!record)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        const SimDevice &dev = s.fleet.devices.at(index);
        if (callRefused(dev, name, error))
            return false;
        QByteArray rec = key == kTimeRecord ? currentTimeRecord(dev) : dev.records.value(SimDevice::recordKey(0, key));
        if (rec.isNull())
            rec = basicDefaultRecord(dev, key);
        std::memset(record, 0, size_t(size));
        std::memcpy(record, rec.constData(), size_t(qMin(size, rec.size())));
        return true;
    });
}

} // namespace

ORVEX_RESULT ORVEX_GetSystemTimeCfg(ORVEX_HANDLE handle, void *timeCfg)
{
    return readRecord(handle, "ORVEX_GetSystemTimeCfg", kTimeRecord, timeCfg, ORVEX_TIME_CFG_SIZE);
}

ORVEX_RESULT ORVEX_SetSystemTimeCfg(ORVEX_HANDLE handle, const void *timeCfg)
{
    return storeRecord(handle, "ORVEX_SetSystemTimeCfg", kTimeRecord, timeCfg, ORVEX_TIME_CFG_SIZE);
}

ORVEX_RESULT ORVEX_GetSNMPInfo(ORVEX_HANDLE handle, void *snmpInfo)
{
    return readRecord(handle, "ORVEX_GetSNMPInfo", kSnmpRecord, snmpInfo, ORVEX_SNMP_CFG_SIZE);
}

ORVEX_RESULT ORVEX_SetSNMPInfo(ORVEX_HANDLE handle, const void *snmpInfo)
{
    return storeRecord(handle, "ORVEX_SetSNMPInfo", kSnmpRecord, snmpInfo, ORVEX_SNMP_CFG_SIZE);
}

ORVEX_RESULT ORVEX_GetAuthModeInfo(ORVEX_HANDLE handle, INT32 channel, INT32 *mode)
{
    if (!mode || channel < 0)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    return readRecord(handle, "ORVEX_GetAuthModeInfo", kAuthModeRecord, mode, int(sizeof(INT32)));
}

ORVEX_RESULT ORVEX_SetAuthModeInfo(ORVEX_HANDLE handle, INT32 channel, INT32 mode)
{
    if (channel < 0)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    return storeRecord(handle, "ORVEX_SetAuthModeInfo", kAuthModeRecord, &mode, int(sizeof(mode)));
}

// The device takes a new password only for its own user and only with the current password.
ORVEX_RESULT ORVEX_ModifyPassword(ORVEX_HANDLE handle, const void *passwordInfo)
{
    if (!passwordInfo)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    const auto *p = static_cast<const uint8_t *>(passwordInfo);
    const QString user = getText(p + ORVEX_PSWD_OFF_USER, ORVEX_PSWD_USER_LEN);
    const QString newPassword = getText(p + ORVEX_PSWD_OFF_NEW, ORVEX_PSWD_LEN);
    const QString oldPassword = getText(p + ORVEX_PSWD_OFF_OLD, ORVEX_PSWD_LEN);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, "ORVEX_ModifyPassword", error))
            return false;
        if (user != dev.user || oldPassword != dev.password) {
            error = ORVEX_ERR_USER_PASSWORD;
            return false;
        }
        if (newPassword.isEmpty()) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        dev.password = newPassword;
        s.log(QStringLiteral("device %1 password changed").arg(dev.ip));
        return true;
    });
}

// Formats the containers named; the device counts its formats so that tests can see one happened.
ORVEX_RESULT ORVEX_FormatContainers(ORVEX_HANDLE handle, LPORVEX_FORMAT_CONTAINER_INFO_S request)
{
    if (!request || request->ulNum == 0 || !request->pstContainerInfo)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        if (callRefused(dev, "ORVEX_FormatContainers", error))
            return false;
        const uint64_t key = SimDevice::recordKey(0, kFormatCountRecord);
        QByteArray count = dev.records.value(key, QByteArray(4, '\0'));
        putInt32(reinterpret_cast<uint8_t *>(count.data()),
                 getInt32(reinterpret_cast<const uint8_t *>(count.constData())) + int32_t(request->ulNum));
        dev.records.insert(key, count);
        return true;
    });
}
