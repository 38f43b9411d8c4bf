/*
 * Turns a channel's exposure record into typed values and back. fromRecord() decodes the fields
 * and keeps the bytes it read them from, toRecord() lays the current members over those bytes, and
 * fieldsWritten() marks the same offsets for a copy to another channel. The three lists of offsets
 * have to agree, so a field added to one belongs in the others. A value meant for writing should
 * come from a read, since the bytes outside these fields are taken from its record.
 */
#include "device/dev_exposure.h"

#include "device/dev_record.h"

#include "orvexsdk_advcfg.h"

static_assert(CDevExposure::kRecordSize == ORVEX_EXPOSURE_SIZE, "exposure record size");
static_assert(CDevExposure::kReadCommand == ORVEX_SET_EXPOSURE - 1, "exposure read command");
// A different offset in the SDK header stops the build here instead of sending a value to the
// wrong field. Offsets not listed, such as kMinShutterOffset and kWdrLevelOffset, rest on the
// class header alone.
static_assert(CDevExposure::kModeOffset == ORVEX_EXPO_OFF_MODE &&
                  CDevExposure::kCompensationOffset == ORVEX_EXPO_OFF_COMPENSATION &&
                  CDevExposure::kShutterOffset == ORVEX_EXPO_OFF_SHUTTER &&
                  CDevExposure::kSlowShutterOffset == ORVEX_EXPO_OFF_SLOW_SHUTTER &&
                  CDevExposure::kSlowestShutterOffset == ORVEX_EXPO_OFF_SLOWEST_SHUTTER &&
                  CDevExposure::kGainOffset == ORVEX_EXPO_OFF_GAIN && CDevExposure::kWdrOffset == ORVEX_EXPO_OFF_WDR &&
                  CDevExposure::kDayNightOffset == ORVEX_EXPO_OFF_DAYNIGHT,
              "exposure offsets");

CDevExposure CDevExposure::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevExposure v;
    v.mode = bytes.int32At(kModeOffset);
    v.compensation = bytes.int32At(kCompensationOffset);
    v.shutter = bytes.int32At(kShutterOffset);
    v.minShutter = bytes.int32At(kMinShutterOffset);
    v.maxShutter = bytes.int32At(kMaxShutterOffset);
    v.slowShutter = bytes.int32At(kSlowShutterOffset) != 0;
    v.slowestShutter = bytes.int32At(kSlowestShutterOffset);
    // The 32 bits are kept and only the sign is reinterpreted: a stored -1 shows as 4294967295,
    // and the int32_t cast in toRecord() turns it back into -1.
    v.gain = quint32(bytes.int32At(kGainOffset));
    v.minGain = quint32(bytes.int32At(kMinGainOffset));
    v.maxGain = quint32(bytes.int32At(kMaxGainOffset));
    v.wdr = bytes.int32At(kWdrOffset);
    v.wdrLevel = bytes.int32At(kWdrLevelOffset);
    v.dayNight = bytes.int32At(kDayNightOffset);
    v.sensitivity = quint32(bytes.int32At(kSensitivityOffset));
    v.switchTime = quint32(bytes.int32At(kSwitchTimeOffset));
    v.record = bytes.bytes();
    return v;
}

QByteArray CDevExposure::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setInt32(kModeOffset, mode);
    bytes.setInt32(kCompensationOffset, compensation);
    bytes.setInt32(kShutterOffset, shutter);
    bytes.setInt32(kMinShutterOffset, minShutter);
    bytes.setInt32(kMaxShutterOffset, maxShutter);
    // Compares on/off states, not raw values. If the record holds 2 and slowShutter is true, the 2
    // stays, where a plain write would make it 1; if slowShutter is false, the 2 becomes 0.
    if ((bytes.int32At(kSlowShutterOffset) != 0) != slowShutter)
        bytes.setInt32(kSlowShutterOffset, slowShutter ? 1 : 0);
    bytes.setInt32(kSlowestShutterOffset, slowestShutter);
    bytes.setInt32(kGainOffset, int32_t(gain));
    bytes.setInt32(kMinGainOffset, int32_t(minGain));
    bytes.setInt32(kMaxGainOffset, int32_t(maxGain));
    bytes.setInt32(kWdrOffset, wdr);
    bytes.setInt32(kWdrLevelOffset, wdrLevel);
    bytes.setInt32(kDayNightOffset, dayNight);
    bytes.setInt32(kSensitivityOffset, int32_t(sensitivity));
    bytes.setInt32(kSwitchTimeOffset, int32_t(switchTime));
    return bytes.bytes();
}

CDevShownFields CDevExposure::fieldsWritten(const QByteArray &record)
{
    return CDevShownFields(record).addInt32s({kModeOffset, kCompensationOffset, kShutterOffset, kMinShutterOffset,
                                              kMaxShutterOffset, kSlowShutterOffset, kSlowestShutterOffset, kGainOffset,
                                              kMinGainOffset, kMaxGainOffset, kWdrOffset, kWdrLevelOffset,
                                              kDayNightOffset, kSensitivityOffset, kSwitchTimeOffset});
}

CDevRead<CDevExposure> CDevExposure::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevExposure>(handle, channel, kReadCommand,
                                       "Dev(addr:%1) ORVEX_GetDevConfig failed, ErrorCode:%2", address);
}
