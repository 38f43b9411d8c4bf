#pragma once

// A device's IPv4 address settings as configuration command 170 holds them: a 584-byte record with the
// address at byte 0, the default gateway at byte 40 and the subnet mask at byte 72, each a text of at
// most 32 bytes ended by NUL or by its room. The details dialog and the address change read it through
// read(), which runs on a job thread.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

class CDevNetAddr
{
public:
    static constexpr int kRecordSize = 584;
    static constexpr int kIpOffset = 0;
    static constexpr int kGatewayOffset = 40;
    static constexpr int kMaskOffset = 72;
    static constexpr int kTextRoom = 32;

    QString ip;
    QString gateway;
    QString mask;

    // The fields of a record; bytes past the end of a short record read as empty.
    static CDevNetAddr fromRecord(const QByteArray &record);

    // Reads the record of the device behind the login handle (channel 0). A failure is logged with the
    // address as "%1 ORVEX_GetDevConfig failed,ErrorCode:%2" and answered with ok false. Blocks for the
    // device's answer: call it from a job, never from the window thread.
    static CDevRead<CDevNetAddr> read(void *handle, const QString &address);
};
