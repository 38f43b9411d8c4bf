/*
 * Translates between the device's ZIV record and typed fields. read() has the SDK fill a raw
 * buffer and passes it to fromRecord(), which decodes the fields and also keeps the whole record.
 * toRecord() starts from those kept bytes and overwrites just the fields it knows. fieldsWritten()
 * marks the byte ranges that toRecord() changes, so the two have to be altered together.
 */
#include "device/dev_zivCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

// A difference between the class's own layout constants and the SDK's stops the build here instead
// of silently shifting fields.
static_assert(CDevZivCfg::kRecordSize == ORVEX_ZIV_CFG_SIZE, "ZIV record size");
static_assert(CDevZivCfg::kEnableOffset == ORVEX_ZIV_OFF_ENABLE &&
                  CDevZivCfg::kReservedOffset == ORVEX_ZIV_OFF_RESERVED &&
                  CDevZivCfg::kAuthOffset == ORVEX_ZIV_OFF_AUTH && CDevZivCfg::kUserOffset == ORVEX_ZIV_OFF_USER &&
                  CDevZivCfg::kPasswordOffset == ORVEX_ZIV_OFF_PASSWORD &&
                  CDevZivCfg::kServerOffset == ORVEX_ZIV_OFF_SERVER && CDevZivCfg::kPortOffset == ORVEX_ZIV_OFF_PORT,
              "ZIV offsets");
static_assert(CDevZivCfg::kUserRoom == ORVEX_ZIV_USER_LEN && CDevZivCfg::kPasswordRoom == ORVEX_ZIV_PASSWORD_LEN &&
                  CDevZivCfg::kServerRoom == ORVEX_ZIV_SERVER_LEN,
              "ZIV text rooms");

CDevZivCfg CDevZivCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevZivCfg cfg;
    cfg.enabled = bytes.int32At(kEnableOffset) != 0;
    cfg.auth = bytes.int32At(kAuthOffset) != 0;
    cfg.user = bytes.textAt(kUserOffset, kUserRoom);
    cfg.password = bytes.textAt(kPasswordOffset, kPasswordRoom);
    cfg.server = bytes.textAt(kServerOffset, kServerRoom);
    cfg.port = bytes.int32At(kPortOffset);
    // Kept so that toRecord() can send back the bytes that have no member here, such as the
    // reserved word.
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevZivCfg::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setInt32(kEnableOffset, enabled ? 1 : 0);
    bytes.setText(kServerOffset, kServerRoom, server);
    bytes.setInt32(kPortOffset, port);
    bytes.setInt32(kAuthOffset, auth ? 1 : 0);
    if (auth) {
        bytes.setText(kUserOffset, kUserRoom, user);
        bytes.setText(kPasswordOffset, kPasswordRoom, password);
    } else {
        // One call clears both texts because the password starts where the user name's room ends
        // (20 + 64 = 84): 320 bytes from byte 20 cover bytes 20 to 339.
        bytes.zero(kUserOffset, kUserRoom + kPasswordRoom);
    }
    return bytes.bytes();
}

CDevShownFields CDevZivCfg::fieldsWritten(const QByteArray &record)
{
    // The account fields are written also when the account is off: zeroed.
    return CDevShownFields(record)
        .add(kEnableOffset, 4)
        .add(kAuthOffset, 4)
        .add(kUserOffset, kUserRoom)
        .add(kPasswordOffset, kPasswordRoom)
        .add(kServerOffset, kServerRoom)
        .add(kPortOffset, 4);
}

CDevRead<CDevZivCfg> CDevZivCfg::read(void *handle, int channel, const QString &address)
{
    CDevRead<CDevZivCfg> result;
    CDevRecord bytes(kRecordSize);
    UINT32 returned = 0;
    // Has to be set before the call, which works on this same buffer.
    bytes.setInt32(kReservedOffset, kReservedBeforeRead);
    result.ok = ORVEX_GetDevConfig(handle, INT32(channel), ORVEX_GET_ZIV_CFG, bytes.data(), UINT32(bytes.size()),
                                   &returned) != 0;
    if (!result.ok)
        CDevRecord::logFailure("%1 ORVEX_GetDevConfig failed,ErrorCode:%2", address, &result.error);
    // Decoded after a failure too, so result.ok decides whether the value is the device's answer.
    result.value = fromRecord(bytes.bytes());
    return result;
}
