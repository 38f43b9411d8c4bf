/*
 * Converts between the DNS record and the two server texts. fromRecord() keeps the whole record
 * beside the texts and toRecord() starts from it, so the other bytes survive a read, an edit and a
 * write. fieldsWritten() must mark the same fields that toRecord() sets.
 */
#include "device/dev_dnsCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

// A layout that differs from the SDK header stops the build instead of shifting fields.
static_assert(CDevDnsCfg::kRecordSize == ORVEX_DNS_CFG_SIZE, "DNS record size");
static_assert(CDevDnsCfg::kPreferredOffset == ORVEX_DNS_OFF_PREFERRED, "preferred DNS offset");
static_assert(CDevDnsCfg::kAlternateOffset == ORVEX_DNS_OFF_ALTERNATE, "alternate DNS offset");
static_assert(CDevDnsCfg::kAddrRoom == ORVEX_DNS_ADDR_LEN, "DNS address room");

CDevDnsCfg CDevDnsCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevDnsCfg cfg;
    cfg.preferred = bytes.textAt(kPreferredOffset, kAddrRoom);
    cfg.alternate = bytes.textAt(kAlternateOffset, kAddrRoom);
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevDnsCfg::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setText(kPreferredOffset, kAddrRoom, preferred);
    bytes.setText(kAlternateOffset, kAddrRoom, alternate);
    return bytes.bytes();
}

CDevShownFields CDevDnsCfg::fieldsWritten(const QByteArray &record)
{
    // Marks bytes 8 to 267 and 268 to 527, two adjoining fields of 260 bytes.
    return CDevShownFields(record).add(kPreferredOffset, kAddrRoom).add(kAlternateOffset, kAddrRoom);
}

CDevRead<CDevDnsCfg> CDevDnsCfg::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevDnsCfg>(handle, channel, ORVEX_GET_DNS_CFG,
                                     "%1 ORVEX_GetDevConfig-ORVEX_GET_DNS_CFG failed,ErrorCode:%2", address);
}
