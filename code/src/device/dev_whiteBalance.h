#pragma once

// A channel's white balance as configuration commands 166 (read) and 167 (write) carry it: a 268-byte
// record with the mode at byte 0 and the signed red and blue offsets (-127 to 127) at 4 and 8, all
// 32-bit. A record built for a write keeps every other byte as the device answered it.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevWhiteBalance
{
public:
    static constexpr int kRecordSize = 268;
    static constexpr unsigned kReadCommand = 166;
    static constexpr int kModeOffset = 0;
    static constexpr int kRedOffset = 4;
    static constexpr int kBlueOffset = 8;

    int mode = 0;
    int red = 0;
    int blue = 0;
    // The record as the device answered it (empty before a read).
    QByteArray record;

    static CDevWhiteBalance fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields that toRecord() writes, marked over the record (every other byte is the base record's):
    // what a copy or batch takes from the page's record onto another channel's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged with the address and the SDK's error. Blocks:
    // call it from a job.
    static CDevRead<CDevWhiteBalance> read(void *handle, int channel, const QString &address);
};
