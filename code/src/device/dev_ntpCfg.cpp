/*
 * Converts a device's NTP settings between the raw record and a value, and marks which bytes a
 * page shows. The server kind decides which of two text fields is read, written or marked, so
 * fromRecord(), toRecord() and fieldsShown() must agree on that choice. For a camera, read()
 * merges the switch from a second record before decoding.
 */
#include "device/dev_ntpCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

static_assert(CDevNtpCfg::kRecordSize == ORVEX_NTP_CFG_SIZE, "NTP record size");
static_assert(CDevNtpCfg::kGivenOffset == ORVEX_NTP_OFF_GIVEN && CDevNtpCfg::kEnableOffset == ORVEX_NTP_OFF_ENABLE &&
                  CDevNtpCfg::kAddrTypeOffset == ORVEX_NTP_OFF_ADDR_TYPE &&
                  CDevNtpCfg::kIpv4Offset == ORVEX_NTP_OFF_IPV4 && CDevNtpCfg::kDomainOffset == ORVEX_NTP_OFF_DOMAIN &&
                  CDevNtpCfg::kPortOffset == ORVEX_NTP_OFF_PORT &&
                  CDevNtpCfg::kIntervalOffset == ORVEX_NTP_OFF_INTERVAL,
              "NTP offsets");
static_assert(CDevNtpCfg::kAddrRoom == ORVEX_NTP_ADDR_LEN && CDevNtpCfg::kAddrIpv4 == ORVEX_NTP_ADDR_IPV4 &&
                  CDevNtpCfg::kAddrDomain == ORVEX_NTP_ADDR_DOMAIN,
              "NTP server fields");
static_assert(CDevNtpCfg::kModeRecordSize == ORVEX_NTP_MODE_SIZE && CDevNtpCfg::kModeNtp == ORVEX_NTP_MODE_NTP,
              "NTP mode record");

CDevNtpCfg CDevNtpCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevNtpCfg cfg;
    // Any nonzero marker or switch reads as true, and toRecord() writes it back as 1.
    cfg.given = bytes.int64At(kGivenOffset) != 0;
    cfg.enabled = bytes.int32At(kEnableOffset) != 0;
    cfg.addrType = bytes.int64At(kAddrTypeOffset);
    if (cfg.addrType == kAddrDomain)
        cfg.server = bytes.textAt(kDomainOffset, kAddrRoom);
    else if (cfg.addrType == kAddrIpv4)
        cfg.server = bytes.textAt(kIpv4Offset, kAddrRoom);
    cfg.port = bytes.int64At(kPortOffset);
    cfg.interval = bytes.int64At(kIntervalOffset);
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevNtpCfg::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setInt64(kGivenOffset, given ? 1 : 0);
    bytes.setInt32(kEnableOffset, enabled ? 1 : 0);
    bytes.setInt64(kAddrTypeOffset, addrType);
    // Just the field of the current kind is written: after a change from IPv4 to domain, the old
    // address text stays in its own field. Another kind leaves both texts alone.
    if (addrType == kAddrDomain)
        bytes.setText(kDomainOffset, kAddrRoom, server);
    else if (addrType == kAddrIpv4)
        bytes.setText(kIpv4Offset, kAddrRoom, server);
    bytes.setInt64(kPortOffset, port);
    bytes.setInt64(kIntervalOffset, interval);
    return bytes.bytes();
}

CDevShownFields CDevNtpCfg::fieldsShown(const QByteArray &record)
{
    const CDevNtpCfg cfg = fromRecord(record);
    // Built on the bytes kept by fromRecord(), the same ones the kind and the switch were decoded
    // from.
    CDevShownFields fields(cfg.record);
    fields.add(kGivenOffset, 8).add(kEnableOffset, 4);
    if (!cfg.enabled)
        return fields;
    fields.add(kAddrTypeOffset, 8).add(kPortOffset, 8).add(kIntervalOffset, 8);
    if (cfg.addrType == kAddrDomain)
        fields.add(kDomainOffset, kAddrRoom);
    else if (cfg.addrType == kAddrIpv4)
        fields.add(kIpv4Offset, kAddrRoom);
    return fields;
}

CDevRead<CDevNtpCfg> CDevNtpCfg::read(void *handle, int channel, bool camera)
{
    CDevRead<CDevNtpCfg> result;
    CDevRecord bytes(kRecordSize);
    result.ok = bytes.readConfig(handle, channel, ORVEX_GET_NTP_CFG);
    // The second read is skipped when the first fails, so the error fetched below belongs to the
    // read that failed.
    if (result.ok && camera) {
        CDevRecord mode(kModeRecordSize);
        result.ok = mode.readConfig(handle, channel, ORVEX_GET_NTP_MODE);
        // Overwrites the switch in the buffer, so fromRecord() needs no camera case: mode 3 gives
        // 1, any other mode 0.
        bytes.setInt32(kEnableOffset, mode.int32At(0) == kModeNtp ? 1 : 0);
    }
    if (!result.ok)
        result.error = quint32(ORVEX_GetLastError());
    result.value = fromRecord(bytes.bytes());
    return result;
}
