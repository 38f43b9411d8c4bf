#pragma once

// A device channel's recording strategy as configuration command 504 answers it: a 1,320-byte record of
// 32-bit fields with the recording mode at byte 4 and the stream kept for scheduled, manual and alarm
// recording at bytes 12, 16 and 20. The configuration engine builds the record it writes (command 505)
// from the storage page's choice.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

class CDevStorageStrategy
{
public:
    static constexpr int kRecordSize = 1320;
    static constexpr int kModeOffset = 4;
    static constexpr int kStreamScheduledOffset = 12;
    static constexpr int kStreamManualOffset = 16;
    static constexpr int kStreamAlarmOffset = 20;

    qint32 mode = 0;
    qint32 streamScheduled = 0;
    qint32 streamManual = 0;
    qint32 streamAlarm = 0;

    static CDevStorageStrategy fromRecord(const QByteArray &record);
    // Reads the record of the channel; a failure is logged as
    // "%1 ORVEX_GetDevConfig-ORVEX_GET_CHL_STORAGE_STRATEGY failed,ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevStorageStrategy> read(void *handle, int channel, const QString &address);
};
