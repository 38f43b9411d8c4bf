#pragma once

// A device's SNMP agent as ORVEX_GetSNMPInfo and ORVEX_SetSNMPInfo carry it: a 912-byte record with the
// switch at byte 0, the version at byte 4 (0 SNMPv2, 1 SNMPv3), the read community at byte 8 (328
// bytes), and for SNMPv3 the user name at byte 336 (32 bytes), the authentication algorithm at byte 368
// (16 bytes) and password at byte 384 (64 bytes), the encryption algorithm at byte 448 (16 bytes) and
// password at byte 464 (64 bytes), texts ended by NUL. A record built for a write starts from the record
// the value holds; the texts of its version are written only when the agent is switched on, so an agent
// switched off keeps every other byte, its passwords included, exactly as the device gave them.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevSnmpCfg
{
public:
    static constexpr int kRecordSize = 912;
    static constexpr int kEnableOffset = 0;
    static constexpr int kVersionOffset = 4;
    static constexpr int kCommunityOffset = 8;
    static constexpr int kCommunityRoom = 328;
    static constexpr int kUserOffset = 336;
    static constexpr int kUserRoom = 32;
    static constexpr int kAuthModeOffset = 368;
    static constexpr int kModeRoom = 16;
    static constexpr int kAuthPasswordOffset = 384;
    static constexpr int kPasswordRoom = 64;
    static constexpr int kEncModeOffset = 448;
    static constexpr int kEncPasswordOffset = 464;
    static constexpr int kVersion2 = 0;
    static constexpr int kVersion3 = 1;

    bool enabled = false;
    int version = kVersion2;
    QString community;
    QString user;
    QString authMode;
    QString authPassword;
    QString encMode;
    QString encPassword;
    QByteArray record;

    static CDevSnmpCfg fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields that toRecord() writes, marked over the record (every other byte is the base record's):
    // what a batch takes from the page's record onto each further device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the device's record; a failure is logged as "%1 ORVEX_GetSNMPInfo failed,ErrorCode:%2" and
    // answered with the zeroed record, whatever the failed call left behind. Blocks: call it from a job.
    static CDevRead<CDevSnmpCfg> read(void *handle, const QString &address);
};
