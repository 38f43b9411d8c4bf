/*
 * Maps numeric operation status codes to a display text and an outcome group, and tells which
 * codes mean an upgrade is under way. Text and group come from one constant table indexed by the
 * code itself, so a row's position is its meaning. Lookups check the range first and then read the
 * row; codes without a text end up as "--" on screen. Translation happens at each call, since the
 * table holds source texts. The upgrade test does not use the table but a list of codes of its
 * own.
 */
#include "device/dev_operateStatus.h"

#include "device/dev_deviceBean.h"

#include <QCoreApplication>

namespace {

// One row of the table. Gap codes, such as 2 and 14, have a null text and the group None; their
// rows must stay, because removing or inserting a row shifts the codes of the rows after it. A new
// status goes into its own numbered slot, and a code above the present end also needs
// kOperateStatusMax raised, as that constant sizes the array.
struct StatusEntry
{
    // An untranslated literal, or null for a gap. QT_TRANSLATE_NOOP leaves the string as it is and
    // merely marks it for lupdate, so the table needs no translator to be installed when it is set
    // up.
    const char *text;
    // Set by hand for each row and not derived from the text: "Already the latest" (62) counts as
    // a success, "Function not supported" (43) as a failure.
    OperateStatusGroup group;
};

using G = OperateStatusGroup;

// Indexed by code. The texts are the translation sources of context "CBasicTableModel".
const StatusEntry kStatusTable[kOperateStatusMax + 1] = {
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Login succeeded"), G::Success},                               // 0
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Login failed (incorrect username or password)"), G::Failure}, // 1
    {nullptr, G::None},                                                                                   // 2
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Logging in..."), G::InProgress},                              // 3
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Operation succeeded"), G::Success},                           // 4
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Operation failed"), G::Failure},                              // 5
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Configuring..."), G::InProgress},                             // 6
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgrade succeeded"), G::Success},                             // 7
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgrade failed"), G::Failure},                                // 8
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgrade timeout"), G::Failure},                               // 9
    {QT_TRANSLATE_NOOP("CBasicTableModel", "The version does not match"), G::Failure},                    // 10
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Channel upgrade succeeded"), G::Success},                     // 11
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Channel upgrade fail."), G::Failure},                         // 12
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Channel upgrade timeout"), G::Failure},                       // 13
    {nullptr, G::None},                                                                                   // 14
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Preparing for upgrade"), G::InProgress},                      // 15
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgrade preparation failed"), G::Failure},                    // 16
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Uploading..."), G::InProgress},                               // 17
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upload succeeded"), G::Success},                              // 18
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upload failed"), G::Failure},                                 // 19
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgrading..."), G::InProgress},                               // 20
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgrading channel%1:"), G::InProgress},                       // 21
    {nullptr, G::None},                                                                                   // 22
    {nullptr, G::None},                                                                                   // 23
    {nullptr, G::None},                                                                                   // 24
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Exported"), G::Success},                                      // 25
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Unable to export"), G::Failure},                              // 26
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Exporting..."), G::InProgress},                               // 27
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Import succeeded"), G::Success},                              // 28
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Import failed"), G::Failure},                                 // 29
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Importing..."), G::InProgress},                               // 30
    {nullptr, G::None},                                                                                   // 31
    {nullptr, G::None},                                                                                   // 32
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Modifying..."), G::InProgress},                               // 33
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Modification succeeded"), G::Success},                        // 34
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Modification failed"), G::Failure},                           // 35
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Modification failed(conflicting IP)"), G::Failure},           // 36
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Modification failed(invalid IP) "), G::Failure},              // 37
    {nullptr, G::None},                                                                                   // 38
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Downloading..."), G::InProgress},                             // 39
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Download completed"), G::Success},                            // 40
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Download failed"), G::Failure},                               // 41
    {nullptr, G::None},                                                                                   // 42
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Function not supported"), G::Failure},                        // 43
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Login failed (weak password)"), G::Failure},                  // 44
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Login failed (request timed out)"), G::Failure},              // 45
    {nullptr, G::None},                                                                                   // 46
    {nullptr, G::None},                                                                                   // 47
    {nullptr, G::None},                                                                                   // 48
    {nullptr, G::None},                                                                                   // 49
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Restarting..."), G::InProgress},                              // 50
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Restart succeeded"), G::Success},                             // 51
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Restart failed"), G::Failure},                                // 52
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Restoring defaults..."), G::InProgress},                      // 53
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Defaults restored successfully"), G::Success},                // 54
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Failed to restore defaults"), G::Failure},                    // 55
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Restoring factory defaults..."), G::InProgress},              // 56
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Factory defaults restored successfully"), G::Success},        // 57
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Failed to restore factory defaults"), G::Failure},            // 58
    {nullptr, G::None},                                                                                   // 59
    {nullptr, G::None},                                                                                   // 60
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgradeable."), G::Success},                                  // 61
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Already the latest"), G::Success},                            // 62
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Exception occurred while connecting to the cloud server."),
     G::Failure},                                                                                             // 63
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgrade path is empty."), G::Failure},                            // 64
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Import failed (the device name is too long)"), G::Failure},       // 65
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgrade failed"), G::Failure},                                    // 66
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Download failed"), G::Failure},                                   // 67
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Upgrade failed"), G::Failure},                                    // 68
    {nullptr, G::None},                                                                                       // 69
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Failed to get configurations"), G::Failure},                      // 70
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Configuring related devices."), G::InProgress},                   // 71
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Related devices configured successfully."), G::Success},          // 72
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Failed to configure related devices."), G::Failure},              // 73
    {QT_TRANSLATE_NOOP("CBasicTableModel", "No answer after the restart"), G::Failure},                       // 74
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Offline"), G::Failure},                                           // 75
    {nullptr, G::None},                                                                                       // 76
    {nullptr, G::None},                                                                                       // 77
    {nullptr, G::None},                                                                                       // 78
    {nullptr, G::None},                                                                                       // 79
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Import failed (wrong file password)"), G::Failure},               // 80
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Import failed (the file is for another model)"), G::Failure},     // 81
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Import failed (the device did not answer)"), G::Failure},         // 82
    {QT_TRANSLATE_NOOP("CBasicTableModel", "Import failed (the device takes no file password)"), G::Failure}, // 83
};

// Must equal the context named in the table's QT_TRANSLATE_NOOP marks; with a different one the
// lookup finds no translation and the source text is shown.
const char kContext[] = "CBasicTableModel";

} // namespace

// Answers the untranslated text of a code, or null both for a code outside the table and for a gap
// inside it, so a caller cannot tell these two apart. The pointer refers to a string literal: it
// stays valid for the whole run and must not be freed. Texts are not unique, for instance "Upgrade
// failed" stands at 8, 66 and 68, so a text cannot be turned back into its code.
const char *operateStatusSourceText(qint64 status)
{
    // The maximum is itself a valid code, since the array has kOperateStatusMax + 1 rows; hence >
    // and not >=. The test works on the full 64-bit value, before it is used as an index.
    if (status < 0 || status > kOperateStatusMax)
        return nullptr;
    return kStatusTable[status].text;
}

// Builds the text for display in the language installed at the time of the call, so a text fetched
// before a language change has to be fetched again. The channel matters for the channel upgrade
// status alone and is ignored for the others.
QString getOperateStatusText(qint64 status, qint64 upgradeChannel)
{
    const char *text = operateStatusSourceText(status);
    // Context and text are written out as literals here because "--" is not in the table, and
    // lupdate collects a text from a translate() call only when it can read it there.
    if (!text)
        return QCoreApplication::translate("CBasicTableModel", "--");
    // lupdate cannot see through the variables in this call; the marks in the table are what bring
    // these texts into the translation files.
    const QString translated = QCoreApplication::translate(kContext, text);
    // The channel upgrade text is the one with a %1: channel 3 gives "Upgrading channel3:" when
    // untranslated. Calling arg() on a text without a placeholder would make Qt print a warning,
    // so the others skip it. A translation of this text has to keep the %1.
    if (status == OPERATE_CHN_UPGRADING)
        return translated.arg(upgradeChannel);
    return translated;
}

// Takes the code and the channel from the device entry and passes both on unconditionally; a
// channel left over from an earlier upgrade does no harm, as it is used for that one status.
QString getOperateStatusText(const CUIDeviceBean &bean)
{
    return getOperateStatusText(bean.m_lOperateStatus, bean.m_lUpgradeChannel);
}

// Reads the outcome from the same row as the text, so the two cannot disagree. A code outside the
// table answers None, just as a gap does.
OperateStatusGroup getOperateStatusGroup(qint64 status)
{
    // Repeats the range test of operateStatusSourceText() because that function's null would not
    // tell a bad index from a gap; the two tests must change together.
    if (status < 0 || status > kOperateStatusMax)
        return OperateStatusGroup::None;
    return kStatusTable[status].group;
}

// Tells whether a code belongs to an upgrade or download that has not finished. The InProgress
// group would be too wide a test, as it also holds rows such as "Logging in..." (3),
// "Importing..." (30) and "Restarting..." (50). The codes are therefore listed one by one, and a
// new upgrade step has to be added here as well as to the table.
bool isUpgradeBusyStatus(qint64 status)
{
    switch (status) {
    // The two waiting codes count as busy like the running ones, so a queued device is not taken
    // for an idle one.
    case OPERATE_UPGRADE_WAITING:
    case OPERATE_UPGRADE_PREPARING:
    case OPERATE_UPLOADING:
    case OPERATE_UPGRADING:
    case OPERATE_CHN_UPGRADING:
    case OPERATE_DOWNLOAD_WAITING:
    case OPERATE_DOWNLOADING:
        return true;
    // Finished, failed, unrelated and out-of-range codes end here; no table row is read, so no
    // range test is needed.
    default:
        return false;
    }
}
