#pragma once

// A device's DNS servers as configuration commands 175 (read) and 174 (write) carry them: a 652-byte
// record with the preferred server at byte 8 and the alternate one at byte 268, each a dotted IPv4
// text in a field of 260 bytes ended by NUL. A record built for a write keeps every other byte as the
// device answered it.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevDnsCfg
{
public:
    static constexpr int kRecordSize = 652;
    static constexpr int kPreferredOffset = 8;
    static constexpr int kAlternateOffset = 268;
    static constexpr int kAddrRoom = 260;

    QString preferred;
    QString alternate;
    // The record as the device answered it (empty before a read).
    QByteArray record;

    static CDevDnsCfg fromRecord(const QByteArray &record);
    // The record to write: the one read with the two servers put in.
    QByteArray toRecord() const;
    // The fields that toRecord() writes, marked over the record (every other byte is the base record's):
    // what a batch takes from the page's record onto each further device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the device's record on the channel; a failure is logged as
    // "%1 ORVEX_GetDevConfig-ORVEX_GET_DNS_CFG failed,ErrorCode:%2" and answered with the zeroed record.
    // Blocks: call it from a job.
    static CDevRead<CDevDnsCfg> read(void *handle, int channel, const QString &address);
};
