#pragma once

// A device's network-passport (ZIV) service as configuration commands 172 (read) and 173 (write) carry
// it: an 864-byte record with the switch at byte 0, a word the device answers at byte 4 (255 before a
// read, sent back unchanged), the account switch at byte 8, the user name at byte 20 (64 bytes), the
// password at byte 84 (256 bytes), the server address at byte 344 (64 bytes) and the server port at byte
// 408, texts ended by NUL. A record built for a write keeps every other byte as the device answered it;
// without the account, its user name and password are zeroed.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevZivCfg
{
public:
    static constexpr int kRecordSize = 864;
    static constexpr int kEnableOffset = 0;
    static constexpr int kReservedOffset = 4;
    static constexpr int kAuthOffset = 8;
    static constexpr int kUserOffset = 20;
    static constexpr int kUserRoom = 64;
    static constexpr int kPasswordOffset = 84;
    static constexpr int kPasswordRoom = 256;
    static constexpr int kServerOffset = 344;
    static constexpr int kServerRoom = 64;
    static constexpr int kPortOffset = 408;
    // What the reserved word holds before the device answers.
    static constexpr int kReservedBeforeRead = 255;

    bool enabled = false;
    bool auth = false;
    QString user;
    QString password;
    QString server;
    int port = 0;
    QByteArray record;

    static CDevZivCfg fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields that toRecord() writes, marked over the record (every other byte is the base record's):
    // what a batch takes from the page's record onto each further device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the device's record on the channel; a failure is logged as "%1 ORVEX_GetDevConfig
    // failed,ErrorCode:%2" and answered with what the record held then. Blocks: call it from a job.
    static CDevRead<CDevZivCfg> read(void *handle, int channel, const QString &address);
};
