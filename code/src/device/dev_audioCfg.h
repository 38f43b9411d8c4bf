#pragma once

// A channel's audio settings as configuration commands 240 (read) and 241 (write) carry them: a
// 4768-byte record with the audio-input switch at byte 0 (0: the input is on; any other value: off),
// the encoding format code at 8, the sampling-rate code at 12 and the input gain (0 to 255) at 16, all
// 32-bit words. A record built for a write keeps every other byte as the device answered it.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevAudioCfg
{
public:
    static constexpr int kRecordSize = 4768;
    static constexpr int kInputOffOffset = 0;
    static constexpr int kFormatOffset = 8;
    static constexpr int kSampleRateOffset = 12;
    static constexpr int kGainOffset = 16;

    // The device's switch word as it is: 0 when the input is on.
    qint32 inputOff = 0;
    qint32 format = 0;
    qint32 sampleRate = 0;
    quint32 gain = 0;
    // The record as the device answered it (empty before a read).
    QByteArray record;

    bool inputOn() const { return inputOff == 0; }

    // The settings of a record (a short record is read as if zero-filled to its size).
    static CDevAudioCfg fromRecord(const QByteArray &record);
    // The record read, with the four settings written over it.
    QByteArray toRecord() const;
    // The four settings toRecord() writes, marked over the record: what a batch takes from the page's
    // record onto another device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged as
    // "Dev(addr:%1) ORVEX_GetDevConfig-Audio failed, ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevAudioCfg> read(void *handle, int channel, const QString &address);
};
