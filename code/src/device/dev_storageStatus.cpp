/*
 * Decodes the free space, total space and disk state from a channel's storage record. read()
 * passes the command and the failure text to the shared readDevConfig(), and fromRecord() picks
 * the three numbers out of the bytes. The value is for reading only: it keeps no copy of the
 * record and has no way to build one.
 */
#include "device/dev_storageStatus.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

static_assert(CDevStorageStatus::kRecordSize == ORVEX_STORAGE_STATUS_SIZE, "storage status size");
static_assert(CDevStorageStatus::kFreeMbOffset == ORVEX_STORAGE_OFF_FREE_MB &&
                  CDevStorageStatus::kTotalMbOffset == ORVEX_STORAGE_OFF_TOTAL_MB &&
                  CDevStorageStatus::kDiskStateOffset == ORVEX_STORAGE_OFF_DISK_STATE,
              "storage status offsets");

CDevStorageStatus CDevStorageStatus::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevStorageStatus status;
    status.freeMb = bytes.int32At(kFreeMbOffset);
    status.totalMb = bytes.int32At(kTotalMbOffset);
    status.diskState = bytes.int32At(kDiskStateOffset);
    return status;
}

CDevRead<CDevStorageStatus> CDevStorageStatus::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevStorageStatus>(handle, channel, ORVEX_GET_STORAGE_STATUS,
                                            "%1 ORVEX_GetDevConfig-ORVEX_GET_STORAGE_STATUS failed,ErrorCode:%2",
                                            address);
}
