#pragma once

// Device-information export of the device list page: the selected devices of the current table page
// written to a CSV file the user names (dev_info_<yyyyMMddhhmmss> proposed in the remembered folder),
// UTF-8 with a byte-order mark, one header row of ten column labels and one row per selected device
// in the order of selection. Fields are quoted per RFC 4180 where they need it, so a name holding a
// comma or quote no longer shifts the columns. A file that cannot be written is reported, not hailed.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class CUIDeviceBean;
class CVXTableModel;
class QWidget;

class CDevInfoExport
{
public:
    // A field of a CSV written for people (CCsvField::forPeople): text a spreadsheet would run as a
    // formula gets a leading apostrophe, then RFC 4180 quoting.
    static QString csvField(const QString &text);

    // The remembered export folder (group and key "DevInfoExportPath" of res/config.ini), ending
    // with "/"; the home folder when none is stored.
    static QString loadExportPath();
    // Remembers the folder of the chosen file (up to and including its last "/") and answers it.
    static QString saveExportPath(const QString &chosenFile);
    // The name proposed to the save dialog.
    static QString proposedFileName(const QString &folder, const QDateTime &when);

    // Writes the header (model columns 1 to 10) and one row per selected id found in devList, in the
    // order of the model's selection. False when the file cannot be opened or written completely.
    static bool writeDevInfoCsv(const QString &filePath, const CVXTableModel *model,
                                const QList<CUIDeviceBean> &devList);

    // The Export button's whole flow with the page as parent: warns when nothing is selected, asks for
    // the file, remembers its folder in exportPath and the settings, writes it and shows "Exported!"
    // or "Unable to export.". Answers whether a file was written.
    static bool exportSelected(QWidget *page, const CVXTableModel *model, const QList<CUIDeviceBean> &devList,
                               QString &exportPath);

    // Test seam: while set, answers in place of the save dialog (an empty answer is a cancel).
    using FileDialogHook =
        std::function<QString(const QString &caption, const QString &proposed, const QString &filter)>;
    static void setFileDialogHook(FileDialogHook hook);
};
