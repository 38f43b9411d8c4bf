/*
 * Turns a bean's status code into the words of three different tables. Each status function picks
 * out the codes its table words differently and leaves others to getOperateStatusText. The upgrade
 * tabs' function differs in one step: before that fallback it diverts codes outside the known
 * range to the progress.
 */
#include "upgrade/ugd_statusText.h"

#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_checkOutcome.h"

#include <QCoreApplication>

namespace {

QString dashes()
{
    // Asks for the text of no status instead of spelling it out, so it follows the device list's
    // wording.
    return getOperateStatusText(OPERATE_NO_STATUS);
}

QString withPercent(const QString &text, const CUIDeviceBean &bean, bool percent)
{
    // "Uploading:" at progress 45 becomes "Uploading: 45%"; without percent the text stays as it
    // is.
    return percent ? text + QStringLiteral(" %1%").arg(bean.m_lProgress) : text;
}

} // namespace

QString customUgdStatusText(const CUIDeviceBean &bean)
{
    switch (bean.m_lUpgradeStatus) {
    // These login and relation codes read as no status here instead of getting the device list's
    // sentences.
    case OPERATE_LOGIN_SUCCEED:
    case OPERATE_RELATED_CONFIGURING:
    case OPERATE_RELATED_SUCCEED:
    case OPERATE_RELATED_FAILED:
        return dashes();
    case OPERATE_UPGRADE_FAILED:
        // The source texts are lookup keys in the translation catalogue together with their
        // context, so changing even one letter loses the translation until the catalogue follows.
        return QCoreApplication::translate("CCustomUgdTableModel", "Update Error");
    case OPERATE_UPGRADE_WAITING:
        return QCoreApplication::translate("CCustomUgdTableModel", "Waitting for upgrade");
    case OPERATE_DOWNLOAD_WAITING:
        return QCoreApplication::translate("CCustomUgdTableModel", "Waitting for download");
    case OPERATE_UPLOADING:
        return withPercent(QCoreApplication::translate("CCustomUgdTableModel", "Uploading:"), bean, true);
    case OPERATE_UPGRADING:
        return withPercent(QCoreApplication::translate("CCustomUgdTableModel", "Upgrading:"), bean, true);
    case OPERATE_CHN_UPGRADING:
        // The channel is filled in before the percentage is appended: channel 3 at progress 40
        // reads "Upgrading channel3: 40%".
        return withPercent(
            QCoreApplication::translate("CCustomUgdTableModel", "Upgrading channel%1:").arg(bean.m_lUpgradeChannel),
            bean, true);
    // This login code has its own sentence here, while OPERATE_LOGIN_FAILED goes to the default
    // below, unlike in solutionUgdStatusText.
    case OPERATE_UPGRADE_LOGIN_FAILED:
        return QCoreApplication::translate("CCustomUgdTableModel",
                                           "Login failed (device restarting or incorrect username or password)");
    case OPERATE_UPDATE_SERVER_UNKNOWN:
        // No upgrade service is set up: the check sent nothing, and the row says why instead of "--".
        return CUgdCheckOutcome::serviceNotConfigured();
    default:
        return getOperateStatusText(bean.m_lUpgradeStatus, bean.m_lUpgradeChannel);
    }
}

QString solutionUgdStatusText(const CUIDeviceBean &bean)
{
    // With either one missing, the three running steps show bare, such as "Uploading:" with no
    // number.
    const bool percent = !bean.m_strUpgradePath.isEmpty() && !bean.m_lstUpgradeFiles.isEmpty();
    switch (bean.m_lUpgradeStatus) {
    case OPERATE_LOGIN_SUCCEED:
    case OPERATE_RELATED_CONFIGURING:
    case OPERATE_RELATED_SUCCEED:
    case OPERATE_RELATED_FAILED:
        return dashes();
    case OPERATE_LOGIN_FAILED:
        return QCoreApplication::translate("CSolutionDevTableModel",
                                           "Login failed (device restarting or incorrect username or password)");
    case OPERATE_LOGIN_TIMEOUT:
        // An upgrade whose login nothing answered at the device's address: neither a restart nor a
        // refused password is known, only the silence.
        return QCoreApplication::translate("CSolutionDevTableModel", "Login failed (request timed out)");
    case OPERATE_UPGRADE_WAITING:
        return QCoreApplication::translate("CSolutionDevTableModel", "Waitting for upgrade");
    case OPERATE_DOWNLOAD_WAITING:
        return QCoreApplication::translate("CSolutionDevTableModel", "Waitting for download");
    // Both failures share one sentence, so this table does not tell which step failed.
    case OPERATE_UPGRADE_PREPARE_FAILED:
    case OPERATE_UPLOAD_FAILED:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgrade failed");
    case OPERATE_UPDATE_SERVER_UNKNOWN:
        return CUgdCheckOutcome::serviceNotConfigured();
    case OPERATE_UPLOADING:
        return withPercent(QCoreApplication::translate("CSolutionDevTableModel", "Uploading:"), bean, percent);
    case OPERATE_UPGRADING:
        return withPercent(QCoreApplication::translate("CSolutionDevTableModel", "Upgrading:"), bean, percent);
    case OPERATE_CHN_UPGRADING:
        return withPercent(
            QCoreApplication::translate("CSolutionDevTableModel", "Upgrading channel%1:").arg(bean.m_lUpgradeChannel),
            bean, percent);
    default:
        return getOperateStatusText(bean.m_lUpgradeStatus, bean.m_lUpgradeChannel);
    }
}

QString ugdProgressText(const CUIDeviceBean &bean)
{
    // A step still at 0 looks the same as no progress: 37 gives "37", 0 gives the dashes.
    return bean.m_lProgress == 0 ? dashes() : QString::number(bean.m_lProgress);
}

QVariant ugdWgtStatusText(const CUIDeviceBean &bean)
{
    const qint64 status = bean.m_lOperateStatus;
    switch (status) {
    // A timeout shares the failure sentence here, whereas solutionUgdStatusText keeps the two
    // apart.
    case OPERATE_LOGIN_FAILED:
    case OPERATE_LOGIN_TIMEOUT:
        return QCoreApplication::translate("CUgdWgtTableModel",
                                           "Login failed (device restarting or incorrect username or password)");
    case OPERATE_CHN_UPGRADE_SUCCEED:
        return QCoreApplication::translate("CUgdWgtTableModel", "Channel%1 upgraded successfully.")
            .arg(bean.m_lUpgradeChannel);
    case OPERATE_CHN_UPGRADE_FAILED:
        return QCoreApplication::translate("CUgdWgtTableModel", "Upgrading channel%1 failed.")
            .arg(bean.m_lUpgradeChannel);
    case OPERATE_CHN_UPGRADE_TIMEOUT:
        return QVariant();
    case OPERATE_CHN_UPGRADING:
        return QCoreApplication::translate("CUgdWgtTableModel", "Upgrading channel%1...").arg(bean.m_lUpgradeChannel);
    case OPERATE_MODIFY_IP_INVALID:
        return QCoreApplication::translate("CUgdWgtTableModel", "Modification failed(invalid IP)");
    case OPERATE_NOT_SUPPORTED:
        return QCoreApplication::translate("CUgdWgtTableModel", "Not supported");
    // Listed one by one because the range test below catches only negative codes and those from
    // OPERATE_RESERVED_59 up.
    case OPERATE_UPGRADE_WAITING:
    case OPERATE_UPDATE_SERVER_UNKNOWN:
    case OPERATE_UPDATE_ANSWER_ACCEPTED:
    case OPERATE_UPDATE_EXCHANGE_FAILED:
    case OPERATE_RESERVED_31:
    case OPERATE_DOWNLOAD_WAITING:
    case OPERATE_DOWNLOAD_STATE:
    case OPERATE_RESERVED_47:
    case OPERATE_RESERVED_48:
    case OPERATE_RESERVED_49:
        return ugdProgressText(bean);
    default:
        break;
    }
    // Every code from 59 up, and any code outside the table, shows the progress.
    if (status < 0 || status >= OPERATE_RESERVED_59)
        return ugdProgressText(bean);
    // Reached only by codes from 0 to just below OPERATE_RESERVED_59 that have no case above.
    return getOperateStatusText(status, bean.m_lUpgradeChannel);
}
