/*
 * Answers capability queries from a record set for the device, or else from a built default.
 * capabilitySizeOf is the gate for both entry points: a type with size 0 is refused before
 * capabilityRecord is reached. ORVEX_Sim_SetCapability files records in dev.capabilityRecords by
 * channel and type, and ORVEX_GetDeviceCapability reads them back through capabilityRecord.
 */
#include "sim_capability.h"

#include "orvexsdk.h"
#include "orvexsim.h"
#include "sim_advcaps.h"
#include "sim_advcfg.h"
#include "sim_niccap.h"
#include "sim_state.h"

#include <cstring>

namespace orvexsim {

uint32_t capabilitySizeOf(uint32_t type)
{
    switch (type) {
    case ORVEX_CAPABILITY_OSD:
        return ORVEX_CAPABILITY_OSD_SIZE;
    case ORVEX_CAPABILITY_ENCODE:
        return ORVEX_CAPABILITY_ENCODE_SIZE;
    case ORVEX_CAPABILITY_IMAGE:
        return ORVEX_CAPABILITY_IMAGE_SIZE;
    case ORVEX_CAPABILITY_AUDIO:
        return ORVEX_CAPABILITY_AUDIO_SIZE;
    case ORVEX_CAPABILITY_NIC:
        return ORVEX_CAPABILITY_NIC_SIZE;
    case ORVEX_CAPABILITY_ALARM:
        return ORVEX_CAPABILITY_ALARM_SIZE;
    default:
        return 0;
    }
}

QByteArray capabilityRecord(const SimDevice &dev, int32_t channel, uint32_t type)
{
    const uint32_t size = capabilitySizeOf(type);
    QByteArray given = dev.capabilityRecords.value(SimDevice::recordKey(channel, type));
    // Channel 0 stands in for channels without a record of their own: one set for channel 0 also
    // answers channel 3.
    if (given.isNull())
        given = dev.capabilityRecords.value(SimDevice::recordKey(0, type));
    if (!given.isNull()) {
        // A record given shorter than its type reads with zeros after it.
        given.resize(int(size));
        return given;
    }
    if (type == ORVEX_CAPABILITY_NIC)
        return nicCapabilityRecord(dev);
    if (QByteArray built = advCapabilityRecord(dev, channel, type); !built.isNull())
        return built;
    // No defaults are modelled for this type: the device declares nothing.
    return QByteArray(int(size), '\0');
}

} // namespace orvexsim

using namespace orvexsim;

ORVEX_RESULT ORVEX_GetDeviceCapability(ORVEX_HANDLE handle, INT32 channel, UINT32 capabilityType, void *buffer,
                                       UINT32 bufferSize, UINT32 *bytesReturned)
{
    if (!buffer || bufferSize == 0)
        return failCall(ORVEX_ERR_INVALID_PARAM);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &dev = s.fleet.devices[index];
        // Journalled before the checks below, so refused calls are recorded too; a call with a
        // null or zero-sized buffer returns earlier and is not.
        journalCall(dev.ip, "ORVEX_GetDeviceCapability", channel, capabilityType, bufferSize);
        const uint32_t size = capabilitySizeOf(capabilityType);
        if (size == 0) {
            error = ORVEX_ERR_NOT_SUPPORTED;
            return false;
        }
        if (dev.faults.failCalls.contains(QStringLiteral("ORVEX_GetDeviceCapability"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        // Neither buffer nor bytesReturned is written on this path.
        if (bufferSize < size) {
            error = ORVEX_ERR_BUFFER_TOO_SMALL;
            return false;
        }
        // Negative numbers and ORVEX_DEVICE_CHANNEL both mean the device itself, kept under
        // channel 0.
        const int32_t chn = (channel < 0 || channel == ORVEX_DEVICE_CHANNEL) ? 0 : channel;
        const QByteArray rec = capabilityRecord(dev, chn, capabilityType);
        std::memcpy(buffer, rec.constData(), size_t(rec.size()));
        if (bytesReturned)
            *bytesReturned = UINT32(rec.size());
        return true;
    });
}

ORVEX_RESULT ORVEX_Sim_SetCapability(const char *ip, INT32 channel, UINT32 capabilityType, const void *data,
                                     UINT32 size)
{
    if (!ip || (!data && size > 0) || capabilitySizeOf(capabilityType) == 0)
        return failCall(ORVEX_ERR_INVALID_PARAM);
    // Null data with size 0 gives a null array, which capabilityRecord treats as not given, so the
    // channel 0 record or the default answers again.
    const QByteArray record(static_cast<const char *>(data), int(size));
    const bool found = forDevicesAt(ip, [&](SimDevice &dev) {
        dev.capabilityRecords.insert(SimDevice::recordKey(channel < 0 ? 0 : channel, capabilityType), record);
    });
    return found ? succeedCall() : failCall(ORVEX_ERR_INVALID_PARAM);
}
