/*
 * Reads a device's address settings into three strings: read() fetches the raw record and
 * fromRecord() cuts the texts out of it through textField().
 */
#include "device/dev_netAddr.h"

#include "common/vx_logThread.h"

#include "orvexsdk.h"

#include <cstring>

static_assert(CDevNetAddr::kRecordSize == ORVEX_NET_ADDR_CFG_SIZE, "command 170 record size");
static_assert(CDevNetAddr::kGatewayOffset == ORVEX_NET_ADDR_OFF_GATEWAY, "gateway offset");
static_assert(CDevNetAddr::kMaskOffset == ORVEX_NET_ADDR_OFF_MASK, "mask offset");

namespace {

// The text of a fixed field: up to its first NUL, never past its room or the record's end.
QString textField(const QByteArray &record, int offset, int room)
{
    if (offset >= record.size())
        return QString();
    // In a 50-byte record the gateway at 40 has min(32, 50 - 40) = 10 bytes to search, while the
    // mask at 72 has already been answered as empty.
    const int bound = qMin(room, record.size() - offset);
    const char *start = record.constData() + offset;
    // A text that fills its room has no NUL, so the search is bounded and the length falls back to
    // bound.
    const void *end = std::memchr(start, '\0', size_t(bound));
    return QString::fromLatin1(start, end ? int(static_cast<const char *>(end) - start) : bound);
}

} // namespace

CDevNetAddr CDevNetAddr::fromRecord(const QByteArray &record)
{
    CDevNetAddr addr;
    addr.ip = textField(record, kIpOffset, kTextRoom);
    addr.gateway = textField(record, kGatewayOffset, kTextRoom);
    addr.mask = textField(record, kMaskOffset, kTextRoom);
    return addr;
}

CDevRead<CDevNetAddr> CDevNetAddr::read(void *handle, const QString &address)
{
    CDevRead<CDevNetAddr> result;
    QByteArray record(kRecordSize, '\0');
    UINT32 returned = 0;
    if (ORVEX_GetDevConfig(handle, 0, ORVEX_GET_NET_ADDR_CFG, record.data(), UINT32(record.size()), &returned)) {
        result.ok = true;
        result.value = fromRecord(record);
        return result;
    }
    // Fetched straight after the failed call, before anything is logged.
    result.error = quint32(ORVEX_GetLastError());
    LOG_ERROR(QStringLiteral("%1 ORVEX_GetDevConfig failed,ErrorCode:%2").arg(address).arg(result.error));
    return result;
}
