/*
 * Maps a bean's upgrade status to two texts through two independent switches: a sentence for the
 * state and, for some codes, a reason. Several codes share one sentence and differ only in their
 * reason, so a new code usually has to be considered in both switches. Nothing is cached: each
 * call translates afresh, so a text fetched after a language change comes in the new language.
 */
#include "widgets/solutionstatustext.h"

#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"

#include <QCoreApplication>

// Context and source text together are the key of a translation. Changing either, even by a full
// stop, makes the lookup miss and shows the English source text until the catalogue is updated.
// They are written out as literals in each call because Qt's lupdate collects them from the
// source.
QString solutionStatusDescText(const CUIDeviceBean &bean)
{
    switch (bean.m_lUpgradeStatus) {
    case 1:
        return QCoreApplication::translate("CSolutionDevTableModel", "Login failed (incorrect username or password)");
    case 7:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgrade succeeded");
    // These three read the same here; solutionFailReasonText tells them apart as an update error
    // (8), no matching version (66) and a failed login (68).
    case 8:
    case 66:
    case 68:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgrade failed");
    case 9:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgrade timeout");
    case 10:
        return QCoreApplication::translate("CSolutionDevTableModel", "The version does not match");
    case 11:
        return QCoreApplication::translate("CSolutionDevTableModel", "Channel upgrade succeeded");
    case 12:
        return QCoreApplication::translate("CSolutionDevTableModel", "Channel upgrade fail.");
    case 13:
        return QCoreApplication::translate("CSolutionDevTableModel", "Channel upgrade timeout");
    case 15:
        return QCoreApplication::translate("CSolutionDevTableModel", "Preparing for upgrade");
    case 16:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgrade preparation failed");
    case 17:
        return QCoreApplication::translate("CSolutionDevTableModel", "Uploading...");
    case 18:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upload succeeded");
    case 19:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upload failed");
    case 20:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgrading...");
    case 21:
        // The number is filled in after translation, so the translated text must keep %1 but may
        // place it anywhere. Channel 3 gives "Upgrading channel3:" when no translation is loaded.
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgrading channel%1:")
            .arg(bean.m_lUpgradeChannel);
    case 39:
        return QCoreApplication::translate("CSolutionDevTableModel", "Downloading...");
    case 40:
        return QCoreApplication::translate("CSolutionDevTableModel", "Download completed");
    // Both are failed downloads; the reason is a network error for 41 and a missing matching
    // version for 67.
    case 41:
    case 67:
        return QCoreApplication::translate("CSolutionDevTableModel", "Download failed");
    case 43:
        return QCoreApplication::translate("CSolutionDevTableModel", "Function not supported");
    case 45:
        return QCoreApplication::translate("CSolutionDevTableModel", "Login failed (request timed out)");
    case 61:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgradeable.");
    case 62:
        return QCoreApplication::translate("CSolutionDevTableModel", "Already the latest");
    case 63:
        return QCoreApplication::translate("CSolutionDevTableModel",
                                           "Exception occurred while connecting to the cloud server.");
    case 64:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgrade path is empty.");
    case 65:
        return QCoreApplication::translate("CSolutionDevTableModel", "Import failed (the device name is too long)");
    case 71:
        return QCoreApplication::translate("CSolutionDevTableModel", "Configuring related devices.");
    case 72:
        return QCoreApplication::translate("CSolutionDevTableModel", "Related devices configured successfully.");
    case 73:
        return QCoreApplication::translate("CSolutionDevTableModel", "Failed to configure related devices.");
    default:
        // Codes without a case, such as 0 or 14, end here. The dashes are not translated.
        return QStringLiteral("--");
    }
}

// Codes such as 1, 9 and 12 have no case here because their status sentence already says what
// happened; they return an empty string.
QString solutionFailReasonText(const CUIDeviceBean &bean)
{
    switch (bean.m_lUpgradeStatus) {
    case 8:
        return QCoreApplication::translate("CSolutionDevTableModel", "Update Error");
    // 16 and 19 have no finer reason, so they repeat their status sentence.
    case 16:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upgrade preparation failed");
    case 19:
        return QCoreApplication::translate("CSolutionDevTableModel", "Upload failed");
    case 40:
        return QCoreApplication::translate("CSolutionDevTableModel", "Download completed");
    case 41:
        return QCoreApplication::translate("CSolutionDevTableModel", "Network error");
    // One reason serves two status sentences: 66 reads "Upgrade failed" and 67 "Download failed".
    case 66:
    case 67:
        return QCoreApplication::translate("CSolutionDevTableModel",
                                           "The version server does not have matching version.");
    case 68:
        return QCoreApplication::translate("CSolutionDevTableModel",
                                           "Login failed (device restarting or incorrect username or password)");
    // The constant must stay different from the numbers above, since duplicate case labels do not
    // compile.
    case OPERATE_LOGIN_TIMEOUT:
        // Nothing answered the upgrade's login at the device's address.
        return QCoreApplication::translate("CSolutionDevTableModel", "Login failed (request timed out)");
    default:
        return QString();
    }
}
