#pragma once

// A device's cloud registration as ORVEX_GetNetWorkCloudInfo and ORVEX_SetNetWorkCloudInfo carry it: a
// 592-byte record with the service switch at byte 0, the server address at byte 12 (128 bytes), the
// bound account at byte 140 (up to byte 368), the online state at byte 368 (1 online) and the register
// code from byte 372 to the end, texts ended by NUL or by their room. A record built for a write keeps
// every other byte as the device answered it.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

class CDevCloudCfg
{
public:
    static constexpr int kRecordSize = 592;
    static constexpr int kEnabledOffset = 0;
    static constexpr int kServerOffset = 12;
    static constexpr int kServerRoom = 128;
    static constexpr int kUserOffset = 140;
    static constexpr int kUserRoom = 368 - 140;
    static constexpr int kStatusOffset = 368;
    static constexpr int kRegisterCodeOffset = 372;
    static constexpr int kRegisterCodeRoom = kRecordSize - 372;

    bool enabled = false;
    QString server;
    QString user;
    bool online = false;
    QString registerCode;
    QByteArray record;

    static CDevCloudCfg fromRecord(const QByteArray &record);
    // The record read with the service switch put in.
    QByteArray toRecord() const;
    // Reads the record; a failure takes the SDK's error and logs nothing. Blocks: call it from a job.
    static CDevRead<CDevCloudCfg> read(void *handle);
    // Writes the record. Blocks: call it from a job.
    static CDevWrite write(void *handle, const QByteArray &record);
};
