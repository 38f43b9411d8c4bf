/*
 * Column codes are turned into header texts and device values, and both are handed to a CCsvWriter
 * that forms the lines. A file starts with writeHeader; then each device goes through getRowData
 * and its texts through writeLine. The same column list must serve both, since a value is matched
 * to its title by position alone. A password is scrambled in getRowData and only quoted in
 * writeLine.
 */
#include "upgrade/ugd_upgradeColumns.h"

#include "common/common_csv.h"
#include "common/common_csvWriter.h"
#include "common/common_fieldCheck.h"
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_statusText.h"

#include <string>

namespace {

// Gives the password in the form the file keeps, or an empty text when scrambling fails.
QString scrambled(const QString &password)
{
    std::string out;
    if (encryptPswd(password.toStdString(), out) != PSWD_OK) {
        // The password cannot be kept in the file; the row carries none rather than a clear one.
        LOG_ERROR(QStringLiteral("encryptPswd failed, password length %1").arg(password.size()));
        return QString();
    }
    return QString::fromStdString(out);
}

} // namespace

QString CUpgradeColumns::getColumnName(int column)
{
    switch (column) {
    case UPGRADE_COLUMN_IP:
        return tr("IP/Channel");
    case UPGRADE_COLUMN_PORT:
        return tr("Port");
    case UPGRADE_COLUMN_USER:
        return tr("Username");
    case UPGRADE_COLUMN_PASSWORD:
        return tr("Password");
    case UPGRADE_COLUMN_MODEL:
        return tr("Model");
    case UPGRADE_COLUMN_VERSION:
        return tr("Version");
    case UPGRADE_COLUMN_SERIAL:
        return tr("Serial No.");
    case UPGRADE_COLUMN_PROTO_NAME:
        return tr("Device Prototype Name");
    case UPGRADE_COLUMN_TYPE:
        return tr("Type");
    case UPGRADE_COLUMN_PATH:
        return tr("Path");
    case UPGRADE_COLUMN_RESULT:
        return tr("Result");
    default:
        return QString();
    }
}

void CUpgradeColumns::writeHeader(CCsvWriter &writer, int kind, const QList<int> &columns)
{
    // The kind stands alone on the first line, ahead of the titles.
    writer.ownRow({QString::number(kind)});
    for (int column : columns)
        writer.own(getColumnName(column));
    writer.endRow();
}

QStringList CUpgradeColumns::getRowData(const CUIDeviceBean &bean, const QList<int> &columns)
{
    QStringList row;
    for (int column : columns) {
        switch (column) {
        case UPGRADE_COLUMN_IP:
            row << bean.m_strIP;
            break;
        case UPGRADE_COLUMN_PORT:
            row << QString::number(bean.m_nPort);
            break;
        case UPGRADE_COLUMN_USER:
            row << bean.m_strUser;
            break;
        case UPGRADE_COLUMN_PASSWORD:
            row << scrambled(bean.m_strPassword);
            break;
        case UPGRADE_COLUMN_MODEL:
            row << bean.m_strModel;
            break;
        case UPGRADE_COLUMN_VERSION:
            row << bean.m_strVersion;
            break;
        case UPGRADE_COLUMN_SERIAL:
            row << bean.m_strSerialNum;
            break;
        case UPGRADE_COLUMN_PROTO_NAME:
            row << bean.m_strProtoName;
            break;
        case UPGRADE_COLUMN_TYPE:
            row << QString::number(bean.m_lDevType);
            break;
        case UPGRADE_COLUMN_PATH:
            row << bean.m_strUpgradePath;
            break;
        case UPGRADE_COLUMN_RESULT:
            // A step in progress reads as the device list words it; finished steps in the upgrade
            // tables' words. Both read the upgrade status, which is what this column reports.
            switch (bean.m_lUpgradeStatus) {
            // These four are the steps still running; the channel goes along because the device
            // list's wording takes it as well.
            case OPERATE_UPGRADE_PREPARING:
            case OPERATE_UPLOADING:
            case OPERATE_UPGRADING:
            case OPERATE_CHN_UPGRADING:
                row << getOperateStatusText(bean.m_lUpgradeStatus, bean.m_lUpgradeChannel);
                break;
            default:
                row << solutionUgdStatusText(bean);
                break;
            }
            break;
        default:
            // An unknown code still yields a field, so the later values stay under their titles:
            // the codes 0, 99, 4 give the address, an empty text and the model.
            row << QString();
            break;
        }
    }
    return row;
}

void CUpgradeColumns::writeLine(CCsvWriter &writer, const QStringList &fields, int passwordIndex,
                                const QList<int> &wholeFields)
{
    // passwordIndex and wholeFields are positions in fields, not column codes. For the columns 0,
    // 3, 9 the password is at 1 and the path at 2. The default -1 matches no field, and a position
    // named in both is written as a secret.
    for (int i = 0; i < fields.size(); ++i) {
        if (i == passwordIndex)
            writer.secret(fields.at(i));
        else if (wholeFields.contains(i))
            writer.whole(fields.at(i));
        else
            writer.text(fields.at(i));
    }
    writer.endRow();
}

QString CUpgradeColumns::shownValue(const QString &value)
{
    constexpr int kShownChars = 80;
    // Escaping comes before cutting, so the limit counts the characters as shown, and one control
    // character may take up several of them.
    const QString escaped = CFieldCheck::shownText(escapeControlChars(value));
    // A text of 100 characters becomes its first 80 and an ellipsis; one of exactly 80 is left
    // whole.
    return escaped.size() > kShownChars ? escaped.left(kShownChars) + QChar(0x2026) : escaped;
}
