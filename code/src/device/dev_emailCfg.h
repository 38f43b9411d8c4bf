#pragma once

// A device's verification address as configuration command 496 answers it: a 768-byte record whose
// first field, at byte 0, is the address as UTF-8 text of at most 256 bytes, ended by NUL or by its room.
// (The configuration engine writes the address with command 497 when a password change carries one.)

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

class CDevEmailCfg
{
public:
    static constexpr int kRecordSize = 768;
    static constexpr int kAddressOffset = 0;
    static constexpr int kAddressRoom = 256;

    QString address;

    static CDevEmailCfg fromRecord(const QByteArray &record);
    // Reads the record on the channel; a failure takes the SDK's error and logs nothing. Blocks: call it
    // from a job.
    static CDevRead<CDevEmailCfg> read(void *handle, int channel);
};
