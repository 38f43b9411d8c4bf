/*
 * Reads a device's HTTP and HTTPS ports from its port record and writes them back over the same
 * bytes, leaving the rest as it was.
 */
#include "device/dev_portCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

static_assert(CDevPortCfg::kRecordSize == ORVEX_PORT_CFG_SIZE, "port record size");
static_assert(CDevPortCfg::kHttpOffset == ORVEX_PORT_OFF_HTTP, "HTTP port offset");
static_assert(CDevPortCfg::kHttpsOffset == ORVEX_PORT_OFF_HTTPS, "HTTPS port offset");

CDevPortCfg CDevPortCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevPortCfg cfg;
    cfg.http = bytes.int32At(kHttpOffset);
    cfg.https = bytes.int32At(kHttpsOffset);
    // The kept record is the base toRecord() writes onto; without it, bytes 8 to 75 of the
    // device's answer would be lost on a write.
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevPortCfg::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setInt32(kHttpOffset, http);
    bytes.setInt32(kHttpsOffset, https);
    return bytes.bytes();
}

CDevShownFields CDevPortCfg::fieldsWritten(const QByteArray &record)
{
    // Marks bytes 0 to 7 and nothing else, so it must grow together with toRecord() when another
    // field is written.
    return CDevShownFields(record).add(kHttpOffset, 4).add(kHttpsOffset, 4);
}

CDevRead<CDevPortCfg> CDevPortCfg::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevPortCfg>(handle, channel, ORVEX_GET_DEV_PORT, "%1 ORVEX_GetDevPort failed,ErrorCode:%2",
                                      address);
}
