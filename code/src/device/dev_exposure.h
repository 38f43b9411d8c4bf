#pragma once

// A channel's exposure as configuration commands 162 (read) and 163 (write) carry it: a 1,524-byte
// record of 32-bit fields, the mode at byte 0, the signed compensation (-100 to 100) at 4, the shutter
// and its minimum and maximum at 152, 156 and 160 (the denominator of 1/x second, 0 automatic), the
// slow shutter switch at 164 and the slowest shutter at 168, the gain and its minimum and maximum at
// 300, 304 and 308, the WDR mode and level at 440 and 444, and the day/night mode, sensitivity and
// switching time in seconds at 1128, 1132 and 1136. A record built for a write keeps every other byte
// as the device answered it; the slow shutter switch is written as 1 or 0 only when it changed, so a
// channel whose switch the page does not own sends it back as read.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevExposure
{
public:
    static constexpr int kRecordSize = 1524;
    static constexpr unsigned kReadCommand = 162;
    static constexpr int kModeOffset = 0;
    static constexpr int kCompensationOffset = 4;
    static constexpr int kShutterOffset = 152;
    static constexpr int kMinShutterOffset = 156;
    static constexpr int kMaxShutterOffset = 160;
    static constexpr int kSlowShutterOffset = 164;
    static constexpr int kSlowestShutterOffset = 168;
    static constexpr int kGainOffset = 300;
    static constexpr int kMinGainOffset = 304;
    static constexpr int kMaxGainOffset = 308;
    static constexpr int kWdrOffset = 440;
    static constexpr int kWdrLevelOffset = 444;
    static constexpr int kDayNightOffset = 1128;
    static constexpr int kSensitivityOffset = 1132;
    static constexpr int kSwitchTimeOffset = 1136;

    int mode = 0;
    int compensation = 0;
    int shutter = 0;
    int minShutter = 0;
    int maxShutter = 0;
    bool slowShutter = false;
    int slowestShutter = 0;
    quint32 gain = 0;
    quint32 minGain = 0;
    quint32 maxGain = 0;
    int wdr = 0;
    int wdrLevel = 0;
    int dayNight = 0;
    // On the device's scale (0 to 9 and above).
    quint32 sensitivity = 0;
    quint32 switchTime = 0;
    // The record as the device answered it (empty before a read).
    QByteArray record;

    static CDevExposure fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields that toRecord() writes, marked over the record (every other byte is the base record's):
    // what a copy or batch takes from the page's record onto another channel's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged with the address and the SDK's error. Blocks:
    // call it from a job.
    static CDevRead<CDevExposure> read(void *handle, int channel, const QString &address);
};
