#pragma once

// A channel's alarm capability as ORVEX_GetDeviceCapability answers it for capability 13: a 1956-byte
// record whose first 32-bit field says whether motion detection can be configured. The program only
// reads it.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

class CDevAlarmCap
{
public:
    static constexpr int kRecordSize = 1956;
    static constexpr int kMotionOffset = 0;

    bool motionSupported = false;

    static CDevAlarmCap fromRecord(const QByteArray &record);
    // Reads the capability of the channel; a failure is logged with the text (%1 the address, %2 the
    // SDK's error). Blocks: call it from a job.
    static CDevRead<CDevAlarmCap> read(void *handle, int channel, const QString &address, const char *failureLog);
};
