#pragma once

// A device's NTP client as configuration commands 112 (read) and 113 (write) carry it: a 1,576-byte
// record of 64-bit fields (the "given" marker at byte 0, the server's kind at 16, 0 an IPv4 address and 2
// a domain name, the port at 152, the update interval in seconds at 160), a 32-bit switch at byte 8 and
// the server as text in the field its kind names: the IPv4 field at byte 24 or the domain field at byte
// 88 (64 bytes each, ended by NUL). A record built for a write keeps every other byte as the device
// answered it (zeros for a record built from nothing).
// Cameras keep the switch in a record of their own (commands 512/513, 260 bytes): a 32-bit mode at byte
// 0, 3 meaning NTP; see modeRecordSays().

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevNtpCfg
{
public:
    static constexpr int kRecordSize = 1576;
    static constexpr int kGivenOffset = 0;
    static constexpr int kEnableOffset = 8;
    static constexpr int kAddrTypeOffset = 16;
    static constexpr int kIpv4Offset = 24;
    static constexpr int kDomainOffset = 88;
    static constexpr int kAddrRoom = 64;
    static constexpr int kPortOffset = 152;
    static constexpr int kIntervalOffset = 160;
    static constexpr qint64 kAddrIpv4 = 0;
    static constexpr qint64 kAddrDomain = 2;
    static constexpr int kModeRecordSize = 260;
    static constexpr int kModeNtp = 3;

    // The record carries settings to apply.
    bool given = false;
    bool enabled = false;
    qint64 addrType = kAddrIpv4;
    // The server from the field its kind names (empty for another kind).
    QString server;
    qint64 port = 0;
    qint64 interval = 0;
    QByteArray record;

    static CDevNtpCfg fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields a page shows, marked over the record: the marker and the switch, and while the client is
    // on the server's kind, the field its kind names, the port and the interval (switched off, the page
    // shows none of them). What a batch takes from the page's record onto each further device's own.
    static CDevShownFields fieldsShown(const QByteArray &record);
    // Reads the device's NTP record on the channel. For a camera (camera true) the switch comes from
    // the mode record, read after it; either read failing fails the whole. Logs nothing. Blocks: call it
    // from a job.
    static CDevRead<CDevNtpCfg> read(void *handle, int channel, bool camera);
};
