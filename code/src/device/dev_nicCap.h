#pragma once

// A device's network-card capability as ORVEX_GetDeviceCapability answers it for capability 11 on
// channel 0: a 652-byte record with the number of operating modes at byte 40 and that many 32-bit mode
// values from byte 44 (152 at most, the rest of the record).

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QList>
#include <QString>

class CDevNicCap
{
public:
    static constexpr int kRecordSize = 652;
    static constexpr int kCountOffset = 40;
    static constexpr int kModesOffset = 44;
    static constexpr int kMaxModes = 152;

    // The operating modes, the device's count clamped to the record's room.
    QList<qint32> modes;

    static CDevNicCap fromRecord(const QByteArray &record);
    // Reads the capability; a failure is logged as
    // "Dev(addr:%1) ORVEX_GetDeviceCapability-NICCapinfo ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevNicCap> read(void *handle, const QString &address);
};
