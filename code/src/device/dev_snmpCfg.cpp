/*
 * Converts between a device's flat SNMP record and a CDevSnmpCfg value, and fetches that record
 * from the device. read() fills a buffer and passes it to fromRecord(), which decodes the fields
 * and also keeps the whole record in the value. toRecord() starts from those kept bytes and
 * overlays the fields that apply to the version. fieldsWritten() marks the same set of fields, so
 * the conditions in these two must change together.
 */
#include "device/dev_snmpCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

// The class repeats the SDK's layout numbers so that its header needs no SDK include; a mismatch
// stops the build here instead of shifting fields at run time.
static_assert(CDevSnmpCfg::kRecordSize == ORVEX_SNMP_CFG_SIZE, "SNMP record size");
static_assert(CDevSnmpCfg::kEnableOffset == ORVEX_SNMP_OFF_ENABLE &&
                  CDevSnmpCfg::kVersionOffset == ORVEX_SNMP_OFF_VERSION &&
                  CDevSnmpCfg::kCommunityOffset == ORVEX_SNMP_OFF_COMMUNITY &&
                  CDevSnmpCfg::kUserOffset == ORVEX_SNMP_OFF_USER &&
                  CDevSnmpCfg::kAuthModeOffset == ORVEX_SNMP_OFF_AUTH_MODE &&
                  CDevSnmpCfg::kAuthPasswordOffset == ORVEX_SNMP_OFF_AUTH_PASSWORD &&
                  CDevSnmpCfg::kEncModeOffset == ORVEX_SNMP_OFF_ENC_MODE &&
                  CDevSnmpCfg::kEncPasswordOffset == ORVEX_SNMP_OFF_ENC_PASSWORD,
              "SNMP offsets");
static_assert(CDevSnmpCfg::kCommunityRoom == ORVEX_SNMP_COMMUNITY_LEN &&
                  CDevSnmpCfg::kUserRoom == ORVEX_SNMP_USER_LEN && CDevSnmpCfg::kModeRoom == ORVEX_SNMP_MODE_LEN &&
                  CDevSnmpCfg::kPasswordRoom == ORVEX_SNMP_PASSWORD_LEN,
              "SNMP text rooms");

CDevSnmpCfg CDevSnmpCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevSnmpCfg cfg;
    cfg.enabled = bytes.int32At(kEnableOffset) != 0;
    cfg.version = bytes.int32At(kVersionOffset);
    cfg.community = bytes.textAt(kCommunityOffset, kCommunityRoom);
    cfg.user = bytes.textAt(kUserOffset, kUserRoom);
    cfg.authMode = bytes.textAt(kAuthModeOffset, kModeRoom);
    cfg.authPassword = bytes.textAt(kAuthPasswordOffset, kPasswordRoom);
    cfg.encMode = bytes.textAt(kEncModeOffset, kModeRoom);
    cfg.encPassword = bytes.textAt(kEncPasswordOffset, kPasswordRoom);
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevSnmpCfg::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setInt32(kEnableOffset, enabled ? 1 : 0);
    // Only one version's texts are overlaid. With version 0 and the agent on, the community at
    // bytes 8 to 335 is written, while the user, modes and passwords from byte 336 keep what the
    // base record holds. A version other than 0 or 1 writes no text at all.
    if (enabled && version == kVersion3) {
        bytes.setText(kUserOffset, kUserRoom, user);
        bytes.setText(kAuthModeOffset, kModeRoom, authMode);
        bytes.setText(kAuthPasswordOffset, kPasswordRoom, authPassword);
        bytes.setText(kEncModeOffset, kModeRoom, encMode);
        bytes.setText(kEncPasswordOffset, kPasswordRoom, encPassword);
    } else if (enabled && version == kVersion2) {
        bytes.setText(kCommunityOffset, kCommunityRoom, community);
    }
    // Unlike the texts, the version is written even when the agent is off.
    bytes.setInt32(kVersionOffset, version);
    return bytes.bytes();
}

CDevShownFields CDevSnmpCfg::fieldsWritten(const QByteArray &record)
{
    // The switch and version are taken from the record itself, so the marks follow what that
    // record says.
    const CDevSnmpCfg cfg = fromRecord(record);
    CDevShownFields fields(cfg.record);
    fields.add(kEnableOffset, 4).add(kVersionOffset, 4);
    // The texts of the version, only while the agent is on (as toRecord() writes them).
    if (cfg.enabled && cfg.version == kVersion3)
        fields.add(kUserOffset, kUserRoom)
            .add(kAuthModeOffset, kModeRoom)
            .add(kAuthPasswordOffset, kPasswordRoom)
            .add(kEncModeOffset, kModeRoom)
            .add(kEncPasswordOffset, kPasswordRoom);
    else if (cfg.enabled && cfg.version == kVersion2)
        fields.add(kCommunityOffset, kCommunityRoom);
    return fields;
}

CDevRead<CDevSnmpCfg> CDevSnmpCfg::read(void *handle, const QString &address)
{
    CDevRead<CDevSnmpCfg> result;
    CDevRecord bytes(kRecordSize);
    result.ok = ORVEX_GetSNMPInfo(handle, bytes.data()) != 0;
    if (!result.ok) {
        CDevRecord::logFailure("%1 ORVEX_GetSNMPInfo failed,ErrorCode:%2", address, &result.error);
        // Must come before the decoding below, which would otherwise keep the leftovers as the
        // base of a later toRecord().
        bytes.clear();
    }
    result.value = fromRecord(bytes.bytes());
    return result;
}
