/*
 * Reads which operating modes a device's network card supports and answers them as a list, in the
 * order the record holds them.
 */
#include "device/dev_nicCap.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

// The list fills the record exactly: 44 + 152 * 4 = 652.
static_assert(CDevNicCap::kRecordSize == ORVEX_CAPABILITY_NIC_SIZE &&
                  CDevNicCap::kCountOffset == ORVEX_NIC_CAP_OFF_COUNT &&
                  CDevNicCap::kModesOffset == ORVEX_NIC_CAP_OFF_MODES &&
                  CDevNicCap::kMaxModes == ORVEX_NIC_CAP_MODE_MAX,
              "NIC capability record");

CDevNicCap CDevNicCap::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevNicCap cap;
    // A count of 200 becomes 152 and a negative one becomes 0, which keeps the loop within the
    // record and gives an empty list for nonsense.
    const int count = qBound(0, bytes.int32At(kCountOffset), kMaxModes);
    for (int i = 0; i < count; ++i)
        cap.modes.append(bytes.int32At(kModesOffset + 4 * i));
    return cap;
}

CDevRead<CDevNicCap> CDevNicCap::read(void *handle, const QString &address)
{
    CDevRead<CDevNicCap> result;
    CDevRecord bytes(kRecordSize);
    UINT32 returned = 0;
    result.ok =
        ORVEX_GetDeviceCapability(handle, 0, ORVEX_CAPABILITY_NIC, bytes.data(), UINT32(bytes.size()), &returned) != 0;
    // Fills in the error as well as logging it. The value below is decoded on failure too, so
    // callers must test ok first.
    if (!result.ok)
        CDevRecord::logFailure("Dev(addr:%1) ORVEX_GetDeviceCapability-NICCapinfo ErrorCode:%2", address,
                               &result.error);
    result.value = fromRecord(bytes.bytes());
    return result;
}
