#pragma once

// The outcome of the last operation on a device, as every device table shows it in its status
// column and the exports print it. Codes run from 0 to 83; a code without a text shows "--".

#include <QMetaType>
#include <QString>

enum OPERATE_STATUS_E : qint64
{
    OPERATE_LOGIN_SUCCEED = 0,
    OPERATE_LOGIN_FAILED = 1,
    OPERATE_NONE = 2,
    OPERATE_LOGGING_IN = 3,
    OPERATE_SUCCEED = 4,
    OPERATE_FAILED = 5,
    OPERATE_CONFIGURING = 6,
    OPERATE_UPGRADE_SUCCEED = 7,
    OPERATE_UPGRADE_FAILED = 8,
    OPERATE_UPGRADE_TIMEOUT = 9,
    OPERATE_VERSION_MISMATCH = 10,
    OPERATE_CHN_UPGRADE_SUCCEED = 11,
    OPERATE_CHN_UPGRADE_FAILED = 12,
    OPERATE_CHN_UPGRADE_TIMEOUT = 13,
    OPERATE_UPGRADE_WAITING = 14,
    OPERATE_UPGRADE_PREPARING = 15,
    OPERATE_UPGRADE_PREPARE_FAILED = 16,
    OPERATE_UPLOADING = 17,
    OPERATE_UPLOAD_SUCCEED = 18,
    OPERATE_UPLOAD_FAILED = 19,
    OPERATE_UPGRADING = 20,
    OPERATE_CHN_UPGRADING = 21,
    OPERATE_UPDATE_SERVER_UNKNOWN = 22,
    OPERATE_UPDATE_ANSWER_ACCEPTED = 23,
    OPERATE_UPDATE_EXCHANGE_FAILED = 24,
    OPERATE_EXPORT_SUCCEED = 25,
    OPERATE_EXPORT_FAILED = 26,
    OPERATE_EXPORTING = 27,
    OPERATE_IMPORT_SUCCEED = 28,
    OPERATE_IMPORT_FAILED = 29,
    OPERATE_IMPORTING = 30,
    OPERATE_RESERVED_31 = 31,
    OPERATE_RESERVED_32 = 32,
    OPERATE_MODIFYING = 33,
    OPERATE_MODIFY_SUCCEED = 34,
    OPERATE_MODIFY_FAILED = 35,
    OPERATE_MODIFY_IP_CONFLICT = 36,
    OPERATE_MODIFY_IP_INVALID = 37,
    OPERATE_DOWNLOAD_WAITING = 38,
    OPERATE_DOWNLOADING = 39,
    OPERATE_DOWNLOAD_SUCCEED = 40,
    OPERATE_DOWNLOAD_FAILED = 41,
    OPERATE_DOWNLOAD_STATE = 42,
    OPERATE_NOT_SUPPORTED = 43,
    OPERATE_LOGIN_WEAK_PASSWORD = 44,
    OPERATE_LOGIN_TIMEOUT = 45,
    OPERATE_RESERVED_46 = 46,
    OPERATE_RESERVED_47 = 47,
    OPERATE_RESERVED_48 = 48,
    OPERATE_RESERVED_49 = 49,
    OPERATE_RESTARTING = 50,
    OPERATE_RESTART_SUCCEED = 51,
    OPERATE_RESTART_FAILED = 52,
    OPERATE_RESTORING = 53,
    OPERATE_RESTORE_SUCCEED = 54,
    OPERATE_RESTORE_FAILED = 55,
    OPERATE_FACTORY_RESTORING = 56,
    OPERATE_FACTORY_RESTORE_SUCCEED = 57,
    OPERATE_FACTORY_RESTORE_FAILED = 58,
    OPERATE_RESERVED_59 = 59,
    OPERATE_RESERVED_60 = 60,
    OPERATE_UPGRADEABLE = 61,
    OPERATE_ALREADY_LATEST = 62,
    OPERATE_CLOUD_EXCEPTION = 63,
    OPERATE_UPGRADE_PATH_EMPTY = 64,
    OPERATE_IMPORT_NAME_TOO_LONG = 65,
    OPERATE_UPGRADE_NO_MATCH_VERSION = 66,
    OPERATE_DOWNLOAD_NO_MATCH_VERSION = 67,
    OPERATE_UPGRADE_LOGIN_FAILED = 68,
    OPERATE_NO_STATUS = 69,
    OPERATE_GET_CFG_FAILED = 70,
    OPERATE_RELATED_CONFIGURING = 71,
    OPERATE_RELATED_SUCCEED = 72,
    OPERATE_RELATED_FAILED = 73,
    // A restarted device that did not answer again within its restart time.
    OPERATE_RESTART_NO_ANSWER = 74,
    // Listed without a login (added by hand as an offline device) and not found since.
    OPERATE_OFFLINE = 75,
    // A configuration import the device refused, with the device's reason.
    OPERATE_IMPORT_WRONG_PASSWORD = 80,
    OPERATE_IMPORT_OTHER_MODEL = 81,
    OPERATE_IMPORT_NO_ANSWER = 82,
    OPERATE_IMPORT_NO_FILE_PASSWORD = 83,
};

constexpr qint64 kOperateStatusMax = OPERATE_IMPORT_NO_FILE_PASSWORD;

// What a code reports; codes without a text of their own have no group.
enum class OperateStatusGroup
{
    None,
    InProgress,
    Success,
    Failure
};

class CUIDeviceBean;

// The translated display text of a status code (translation context "CBasicTableModel", shared by
// every table). Code 21 gets the channel number put in after translation; codes without a text,
// negative codes and codes above 83 give the translation of "--".
QString getOperateStatusText(qint64 status, qint64 upgradeChannel = 0);

// The text of the bean's operation status (never its upgrade status), with its upgrade channel.
QString getOperateStatusText(const CUIDeviceBean &bean);

// The untranslated source text of a code; empty for codes without a text of their own.
const char *operateStatusSourceText(qint64 status);

OperateStatusGroup getOperateStatusGroup(qint64 status);

// True for the upgrade states during which no other operation may touch the device:
// 14, 15, 17, 20, 21, 38 and 39.
bool isUpgradeBusyStatus(qint64 status);

Q_DECLARE_METATYPE(OPERATE_STATUS_E)
