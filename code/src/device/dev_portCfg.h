#pragma once

// A device's web ports as configuration commands 179 (read) and 178 (write) carry them: a 76-byte
// record with the HTTP port at byte 0 and the HTTPS port at byte 4 (32-bit each). A record built for a
// write keeps every other byte as the device answered it.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevPortCfg
{
public:
    static constexpr int kRecordSize = 76;
    static constexpr int kHttpOffset = 0;
    static constexpr int kHttpsOffset = 4;

    int http = 0;
    int https = 0;
    QByteArray record;

    static CDevPortCfg fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields that toRecord() writes, marked over the record (every other byte is the base record's):
    // what a batch takes from the page's record onto each further device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the device's record on the channel; a failure is logged as "%1 ORVEX_GetDevPort
    // failed,ErrorCode:%2" and answered with the zeroed record. Blocks: call it from a job.
    static CDevRead<CDevPortCfg> read(void *handle, int channel, const QString &address);
};
