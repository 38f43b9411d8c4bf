#pragma once

// A device's daylight saving as configuration command 260 answers it (command 261 takes the same
// record): a 168-byte record with the switch at byte 0, the start rule at byte 4 and the end rule at
// byte 20 (each month, week of the month, weekday 0 Sunday to 6, and hour, 32-bit in that order) and the
// offset in minutes at byte 36. A record built for a write keeps every other byte as the device
// answered it (zeros for a record built from nothing).

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevDstCfg
{
public:
    static constexpr int kRecordSize = 168;
    static constexpr int kEnableOffset = 0;
    static constexpr int kStartOffset = 4;
    static constexpr int kEndOffset = 20;
    static constexpr int kBiasOffset = 36;

    struct Rule
    {
        qint32 month = 0;
        qint32 week = 0;
        qint32 weekday = 0;
        qint32 hour = 0;
    };

    qint32 enabled = 0;
    Rule start;
    Rule end;
    qint32 bias = 0;
    QByteArray record;

    static CDevDstCfg fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields that toRecord() writes (the switch, both rules and the offset), marked over the record:
    // what a batch takes from the page's record onto each further device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the device's record on the channel; a failure is logged as "%1 ORVEX_GetDevConfig
    // failed,ErrorCode:%2" and answered with daylight saving off (all zeros), whatever the failed call
    // left behind. Blocks: call it from a job.
    static CDevRead<CDevDstCfg> read(void *handle, int channel, const QString &address);
};
