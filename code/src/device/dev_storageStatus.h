#pragma once

// A device's storage state as configuration command 472 answers it: a 40,064-byte record with the free
// and the total capacity in MB at bytes 7052 and 7056 and the disk state at byte 7124 (0 none, 1
// unformatted, 2 formatting, 3 normal, 4 sleeping, 5 abnormal, 6 switching, 7 uninstalled, 8
// initialising), 32-bit each.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

class CDevStorageStatus
{
public:
    static constexpr int kRecordSize = 40064;
    static constexpr int kFreeMbOffset = 7052;
    static constexpr int kTotalMbOffset = 7056;
    static constexpr int kDiskStateOffset = 7124;

    qint32 freeMb = 0;
    qint32 totalMb = 0;
    qint32 diskState = 0;

    static CDevStorageStatus fromRecord(const QByteArray &record);
    // Reads the record of the channel; a failure is logged as
    // "%1 ORVEX_GetDevConfig-ORVEX_GET_STORAGE_STATUS failed,ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevStorageStatus> read(void *handle, int channel, const QString &address);
};
