#pragma once

// A channel's smart illumination as configuration commands 164 (read) and 165 (write) carry it: a
// 288-byte record of 32-bit fields, the switch at byte 0 (any non-zero value is on), the lighting type
// at 4, the control mode at 8 and the near, middle and far levels at 12, 16 and 20. A record built for
// a write keeps every other byte as the device answered it and writes the switch as 1 or 0.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevIllumination
{
public:
    static constexpr int kRecordSize = 288;
    static constexpr unsigned kReadCommand = 164;
    static constexpr int kOnOffset = 0;
    static constexpr int kTypeOffset = 4;
    static constexpr int kModeOffset = 8;
    static constexpr int kNearOffset = 12;
    static constexpr int kMiddleOffset = 16;
    static constexpr int kFarOffset = 20;

    bool on = false;
    int type = 0;
    int mode = 0;
    int nearLevel = 0;
    int middleLevel = 0;
    int farLevel = 0;
    // The record as the device answered it (empty before a read).
    QByteArray record;

    static CDevIllumination fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields that toRecord() writes, marked over the record (every other byte is the base record's):
    // what a copy or batch takes from the page's record onto another channel's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged with the address and the SDK's error. Blocks:
    // call it from a job.
    static CDevRead<CDevIllumination> read(void *handle, int channel, const QString &address);
};
