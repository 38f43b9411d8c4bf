/*
 * Translates a camera's intelligent-server record between raw bytes and named fields. fromRecord()
 * decodes the fields and keeps the bytes, and toRecord() lays the fields back over those kept
 * bytes, so an edit made in between reaches only the mapped places. Compile-time checks tie the
 * offsets, rooms and type codes to the SDK's definitions, because a wrong one would silently read
 * or overwrite a neighbouring field.
 */
#include "device/dev_serverCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

static_assert(CDevServerCfg::kRecordSize == ORVEX_SERVER_CFG_SIZE, "command 486 record size");
static_assert(CDevServerCfg::kReadCommand == ORVEX_GET_INTELLIGENT_SERVER, "intelligent-server read command");
// Several fields touch, so a room that is too large would spill into the next one: the camera
// number's 16 + 128 ends exactly where the device number starts, at 144.
static_assert(CDevServerCfg::kCameraNoOffset == ORVEX_ISRV_OFF_CAMERA_NO &&
                  CDevServerCfg::kCameraNoRoom == ORVEX_ISRV_LEN_CAMERA_NO &&
                  CDevServerCfg::kDeviceNoOffset == ORVEX_ISRV_OFF_DEVICE_NO &&
                  CDevServerCfg::kDeviceNoRoom == ORVEX_ISRV_LEN_DEVICE_NO &&
                  CDevServerCfg::kServerIpOffset == ORVEX_ISRV_OFF_SERVER_IP &&
                  CDevServerCfg::kServerIpRoom == ORVEX_ISRV_LEN_SERVER_IP &&
                  CDevServerCfg::kDeviceIdOffset == ORVEX_ISRV_OFF_DEVICE_ID &&
                  CDevServerCfg::kDeviceIdRoom == ORVEX_ISRV_LEN_DEVICE_ID &&
                  CDevServerCfg::kUserOffset == ORVEX_ISRV_OFF_USER &&
                  CDevServerCfg::kUserRoom == ORVEX_ISRV_LEN_USER &&
                  CDevServerCfg::kAccessCodeSetOffset == ORVEX_ISRV_OFF_ACCESS_SET &&
                  CDevServerCfg::kAccessCodeOffset == ORVEX_ISRV_OFF_ACCESS_CODE &&
                  CDevServerCfg::kAccessCodeRoom == ORVEX_ISRV_LEN_ACCESS_CODE &&
                  CDevServerCfg::kCoordModeOffset == ORVEX_ISRV_OFF_COORD_MODE &&
                  CDevServerCfg::kConnModeOffset == ORVEX_ISRV_OFF_CONN_MODE,
              "intelligent-server fields");
static_assert(CDevServerCfg::kTypePlatform == ORVEX_ISRV_TYPE_PLATFORM &&
                  CDevServerCfg::kTypeImageDatabase == ORVEX_ISRV_TYPE_IMAGE_DATABASE,
              "platform communication types");
static_assert(CDevServerCfg::kTypeOffset == ORVEX_ISRV_OFF_TYPE, "platform type offset");
static_assert(CDevServerCfg::kServerPortOffset == ORVEX_ISRV_OFF_SERVER_PORT, "server port offset");
static_assert(CDevServerCfg::kReportTypesOffset == ORVEX_ISRV_OFF_REPORT_TYPE, "report types offset");

CDevServerCfg CDevServerCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord r = CDevRecord::fromBytes(record, kRecordSize);
    CDevServerCfg cfg;
    cfg.platformType = r.int32At(kTypeOffset);
    cfg.cameraNo = r.textAt(kCameraNoOffset, kCameraNoRoom);
    cfg.deviceNo = r.textAt(kDeviceNoOffset, kDeviceNoRoom);
    cfg.serverIp = r.textAt(kServerIpOffset, kServerIpRoom);
    cfg.serverPort = r.int32At(kServerPortOffset);
    cfg.deviceId = r.textAt(kDeviceIdOffset, kDeviceIdRoom);
    cfg.user = r.textAt(kUserOffset, kUserRoom);
    // Any nonzero flag counts as set, and toRecord() writes it back as 1.
    cfg.accessCodeSet = r.int32At(kAccessCodeSetOffset) != 0;
    cfg.accessCode = r.textAt(kAccessCodeOffset, kAccessCodeRoom);
    cfg.coordMode = r.int32At(kCoordModeOffset);
    cfg.connMode = r.int32At(kConnModeOffset);
    cfg.reportTypes = r.int32At(kReportTypesOffset);
    // Keeps the record at its full 5476 bytes rather than the argument, which may have been
    // shorter.
    cfg.m_record = r.bytes();
    return cfg;
}

// Has to write each field fromRecord() decodes; one left out here would go back with its old
// value.
QByteArray CDevServerCfg::toRecord() const
{
    // A value that was not read from a device has an empty m_record, which is widened with zeros,
    // so unmapped bytes such as 308 to 435 then go out as 0.
    CDevRecord r = CDevRecord::fromBytes(m_record, kRecordSize);
    r.setInt32(kTypeOffset, platformType);
    r.setText(kCameraNoOffset, kCameraNoRoom, cameraNo);
    r.setText(kDeviceNoOffset, kDeviceNoRoom, deviceNo);
    r.setText(kServerIpOffset, kServerIpRoom, serverIp);
    r.setInt32(kServerPortOffset, serverPort);
    r.setText(kDeviceIdOffset, kDeviceIdRoom, deviceId);
    r.setText(kUserOffset, kUserRoom, user);
    r.setInt32(kAccessCodeSetOffset, accessCodeSet ? 1 : 0);
    r.setText(kAccessCodeOffset, kAccessCodeRoom, accessCode);
    r.setInt32(kCoordModeOffset, coordMode);
    r.setInt32(kConnModeOffset, connMode);
    r.setInt32(kReportTypesOffset, reportTypes);
    return r.bytes();
}

CDevRead<CDevServerCfg> CDevServerCfg::read(void *handle, qint32 channel, const QString &address)
{
    // The handle and channel select the record; the address serves only the failure log, whose %1
    // and %2 take the address and the error code.
    return readDevConfig<CDevServerCfg>(handle, channel, kReadCommand,
                                        "Dev(addr:%1) ORVEX_GetDevConfig-Server failed, ErrorCode:%2", address);
}
