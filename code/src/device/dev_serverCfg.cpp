#include "device/dev_serverCfg.h"

#include "common/vx_logThread.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

#include <cstring>

static_assert(CDevServerCfg::kRecordSize == ORVEX_SERVER_CFG_SIZE, "command 486 record size");
static_assert(CDevServerCfg::kTypeOffset == ORVEX_ISRV_OFF_TYPE, "platform type offset");
static_assert(CDevServerCfg::kServerPortOffset == ORVEX_ISRV_OFF_SERVER_PORT, "server port offset");
static_assert(CDevServerCfg::kReportTypesOffset == ORVEX_ISRV_OFF_REPORT_TYPE, "report types offset");

namespace {

qint32 int32At(const QByteArray &record, int offset)
{
    qint32 value = 0;
    std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

void setInt32At(QByteArray &record, int offset, qint32 value)
{
    std::memcpy(record.data() + offset, &value, sizeof(value));
}

// The UTF-8 text of a field up to its first NUL, never past its room.
QString textAt(const QByteArray &record, int offset, int room)
{
    const char *start = record.constData() + offset;
    const void *end = std::memchr(start, '\0', size_t(room));
    return QString::fromUtf8(start, end ? int(static_cast<const char *>(end) - start) : room);
}

// Writes the text as UTF-8 into its field, zero-filled behind it, cut to room - 1 bytes at a character
// boundary so that the field always ends in a NUL.
void setTextAt(QByteArray &record, int offset, int room, const QString &text)
{
    QByteArray bytes = text.toUtf8();
    int cut = qMin(bytes.size(), room - 1);
    while (cut > 0 && cut < bytes.size() && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    std::memset(record.data() + offset, 0, size_t(room));
    std::memcpy(record.data() + offset, bytes.constData(), size_t(cut));
}

} // namespace

CDevServerCfg CDevServerCfg::fromRecord(const QByteArray &record)
{
    CDevServerCfg cfg;
    cfg.m_record = record.left(kRecordSize);
    cfg.m_record.append(QByteArray(kRecordSize - cfg.m_record.size(), '\0'));
    const QByteArray &r = cfg.m_record;
    cfg.platformType = int32At(r, kTypeOffset);
    cfg.cameraNo = textAt(r, kCameraNoOffset, kCameraNoRoom);
    cfg.deviceNo = textAt(r, kDeviceNoOffset, kDeviceNoRoom);
    cfg.serverIp = textAt(r, kServerIpOffset, kServerIpRoom);
    cfg.serverPort = int32At(r, kServerPortOffset);
    cfg.deviceId = textAt(r, kDeviceIdOffset, kDeviceIdRoom);
    cfg.user = textAt(r, kUserOffset, kUserRoom);
    cfg.accessCodeSet = int32At(r, kAccessCodeSetOffset) != 0;
    cfg.accessCode = textAt(r, kAccessCodeOffset, kAccessCodeRoom);
    cfg.coordMode = int32At(r, kCoordModeOffset);
    cfg.connMode = int32At(r, kConnModeOffset);
    cfg.reportTypes = int32At(r, kReportTypesOffset);
    return cfg;
}

QByteArray CDevServerCfg::toRecord() const
{
    QByteArray r = m_record.size() == kRecordSize ? m_record : QByteArray(kRecordSize, '\0');
    setInt32At(r, kTypeOffset, platformType);
    setTextAt(r, kCameraNoOffset, kCameraNoRoom, cameraNo);
    setTextAt(r, kDeviceNoOffset, kDeviceNoRoom, deviceNo);
    setTextAt(r, kServerIpOffset, kServerIpRoom, serverIp);
    setInt32At(r, kServerPortOffset, serverPort);
    setTextAt(r, kDeviceIdOffset, kDeviceIdRoom, deviceId);
    setTextAt(r, kUserOffset, kUserRoom, user);
    setInt32At(r, kAccessCodeSetOffset, accessCodeSet ? 1 : 0);
    setTextAt(r, kAccessCodeOffset, kAccessCodeRoom, accessCode);
    setInt32At(r, kCoordModeOffset, coordMode);
    setInt32At(r, kConnModeOffset, connMode);
    setInt32At(r, kReportTypesOffset, reportTypes);
    return r;
}

CDevRead<CDevServerCfg> CDevServerCfg::read(void *handle, qint32 channel, const QString &address)
{
    CDevRead<CDevServerCfg> result;
    QByteArray record(kRecordSize, '\0');
    UINT32 returned = 0;
    if (ORVEX_GetDevConfig(handle, channel, ORVEX_GET_INTELLIGENT_SERVER, record.data(), UINT32(record.size()),
                           &returned) == 1) {
        result.ok = true;
        result.value = fromRecord(record);
        return result;
    }
    result.error = quint32(ORVEX_GetLastError());
    LOG_ERROR(
        QStringLiteral("Dev(addr:%1) ORVEX_GetDevConfig-Server failed, ErrorCode:%2").arg(address).arg(result.error));
    return result;
}
