/*
 * Reads a device's verification address out of its e-mail record; there is no way back to a
 * record, as this type only reads.
 */
#include "device/dev_emailCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

static_assert(CDevEmailCfg::kRecordSize == ORVEX_EMAIL_CFG_SIZE && CDevEmailCfg::kAddressRoom == ORVEX_EMAIL_LEN,
              "e-mail record");

CDevEmailCfg CDevEmailCfg::fromRecord(const QByteArray &record)
{
    CDevEmailCfg cfg;
    cfg.address = CDevRecord::fromBytes(record, kRecordSize).textAt(kAddressOffset, kAddressRoom);
    return cfg;
}

CDevRead<CDevEmailCfg> CDevEmailCfg::read(void *handle, int channel)
{
    CDevRead<CDevEmailCfg> result;
    CDevRecord bytes(kRecordSize);
    result.ok = bytes.readConfig(handle, channel, ORVEX_GET_EMAIL_CFG);
    // On failure the address stays empty, and the error is taken at once, before another SDK call
    // on this thread can replace it.
    if (result.ok)
        result.value = fromRecord(bytes.bytes());
    else
        result.error = quint32(ORVEX_GetLastError());
    return result;
}
