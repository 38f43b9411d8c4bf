#pragma once

// A recorder channel's motion trigger actions as configuration commands 450 (read) and 451 (write) carry
// them: a 657656-byte record with the buzzer switch at byte 73052, the e-mail switch at 146096, the
// channels to record (a count at 219980 and up to 512 32-bit channel ids from 219984) and the alarm
// outputs to switch (a count at 365296 and up to 64 entries of 12 bytes from 365300, each the output
// number at +0 and its device at +4). Counts beyond their room read only the room.
//
// A value read writes back over the record it came from, except the two lists: each is written afresh
// (its count and its whole room, zeros behind the last entry).

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QList>
#include <QString>

class CDevMotionLink
{
public:
    static constexpr int kRecordSize = 657656;
    static constexpr int kBuzzerOffset = 73052;
    static constexpr int kEmailOffset = 146096;
    static constexpr int kRecordCountOffset = 219980;
    static constexpr int kRecordIdsOffset = 219984;
    static constexpr int kRecordRoom = 512;
    static constexpr int kOutputCountOffset = 365296;
    static constexpr int kOutputsOffset = 365300;
    static constexpr int kOutputRoom = 64;
    static constexpr int kOutputSize = 12;
    static constexpr int kOutputNumberOffset = 0;
    static constexpr int kOutputDeviceOffset = 4;

    struct Output
    {
        qint32 number = 0;
        qint32 device = 0;
        bool operator==(const Output &other) const { return number == other.number && device == other.device; }
    };

    // Switched on when not 0.
    qint32 buzzer = 0;
    qint32 email = 0;
    QList<qint32> recordChannels;
    QList<Output> outputs;

    static CDevMotionLink fromRecord(const QByteArray &record);
    // Lists longer than their room go as their first entries.
    QByteArray toRecord() const;
    // The buzzer and e-mail switches and the two lists with their counts and whole rooms, which the
    // trigger-actions tab shows and writes afresh, marked over the record: what a batch takes from the
    // page's record onto another device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged with the text (%1 the address, %2 the SDK's
    // error). Blocks: call it from a job.
    static CDevRead<CDevMotionLink> read(void *handle, int channel, const QString &address, const char *failureLog);

private:
    QByteArray m_record;
};
