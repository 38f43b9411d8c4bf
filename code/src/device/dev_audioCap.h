#pragma once

// A channel's audio capability as capability type 6 answers it: an 11024-byte record of 32-bit words
// with the number of audio inputs at byte 0 and the number of encoding formats at 2692 (signed: 0 or
// less means none), the formats following from 2696 in 168-byte entries: the format code at 0, the
// number of sampling rates at 4 and that many sampling-rate codes from 8 (room for 40). Counts are held
// to the room the record has. A capability is only read, never written.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class CDevAudioCap
{
public:
    static constexpr int kRecordSize = 11024;
    static constexpr int kInputsOffset = 0;
    static constexpr int kFormatCountOffset = 2692;
    static constexpr int kFormatsOffset = 2696;
    static constexpr int kFormatSize = 168;
    static constexpr int kMaxFormats = (kRecordSize - kFormatsOffset) / kFormatSize;
    static constexpr int kFormatRateCountOffset = 4;
    static constexpr int kFormatRatesOffset = 8;
    static constexpr int kMaxRates = 40;

    // One encoding format with the sampling-rate codes it offers.
    struct Format
    {
        int code = 0;
        QVector<int> rates;
    };

    quint32 inputs = 0;
    QVector<Format> formats;
    // The record as the device answered it (empty before a read).
    QByteArray record;

    // The capability of a record (a short record is read as if zero-filled to its size).
    static CDevAudioCap fromRecord(const QByteArray &record);
    // Reads the channel's capability; a failure is logged as
    // "Dev(addr:%1) ORVEX_GetChnAudioCap failed, ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevAudioCap> read(void *handle, int channel, const QString &address);
};
