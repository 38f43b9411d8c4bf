#pragma once

// A camera's intelligent-server settings as configuration commands 486 (read) and 487 (write) hold
// them: a 5476-byte record with the platform communication type at byte 12, the camera and device
// numbers at 16 and 144 (128-byte texts), the server address at 272 (32 bytes) and port at 304, the
// device ID at 436 (128 bytes), the user name at 564 (132 bytes), the access-code flag at 696 and the
// code at 700 (384 bytes), the coordinate mode at 1084, the connection mode at 1152 and the report
// data types at 1156. Texts are UTF-8 ended by NUL or by their room; integers are 32-bit.
//
// The value keeps the record it was read from, so that writing it back changes only the fields it
// holds and leaves every other byte as the device sent it.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

class CDevServerCfg
{
public:
    static constexpr int kRecordSize = 5476;
    static constexpr unsigned kReadCommand = 486;
    static constexpr int kTypeOffset = 12;
    static constexpr int kCameraNoOffset = 16;
    static constexpr int kCameraNoRoom = 128;
    static constexpr int kDeviceNoOffset = 144;
    static constexpr int kDeviceNoRoom = 128;
    static constexpr int kServerIpOffset = 272;
    static constexpr int kServerIpRoom = 32;
    static constexpr int kServerPortOffset = 304;
    static constexpr int kDeviceIdOffset = 436;
    static constexpr int kDeviceIdRoom = 128;
    static constexpr int kUserOffset = 564;
    static constexpr int kUserRoom = 132;
    static constexpr int kAccessCodeSetOffset = 696;
    static constexpr int kAccessCodeOffset = 700;
    static constexpr int kAccessCodeRoom = 384;
    static constexpr int kCoordModeOffset = 1084;
    static constexpr int kConnModeOffset = 1152;
    static constexpr int kReportTypesOffset = 1156;

    // Platform communication types: the ZEQ family and GA/T1400.
    static constexpr qint32 kTypePlatform = 1;
    static constexpr qint32 kTypeImageDatabase = 51;

    qint32 platformType = 0;
    QString cameraNo;
    QString deviceNo;
    QString serverIp;
    qint32 serverPort = 0;
    QString deviceId;
    QString user;
    bool accessCodeSet = false;
    QString accessCode;
    qint32 coordMode = 0;
    qint32 connMode = 0;
    qint32 reportTypes = 0;

    // The fields of a record (a short record is read as if zero-filled to its size).
    static CDevServerCfg fromRecord(const QByteArray &record);
    // The record read, with the value's fields written over it; a text longer than its room is cut at
    // a character boundary and always ends in a NUL.
    QByteArray toRecord() const;

    // Reads the record of the device's channel behind the login handle. A failure is logged with the
    // address as "Dev(addr:%1) ORVEX_GetDevConfig-Server failed, ErrorCode:%2" and answered with ok
    // false. Blocks for the device's answer: call it from a job, never from the window thread.
    static CDevRead<CDevServerCfg> read(void *handle, qint32 channel, const QString &address);

private:
    QByteArray m_record;
};
