#pragma once

// The OSD and device-name CSV files: their header rows, the data row of one channel's OSD as the
// export writes it, and the readers that turn an imported file into records for the engine. Both
// files are UTF-8 with a byte-order mark, fields joined by "," without quoting, every line ended by a
// line feed; they are read through the program's CSV routine (common_csv). The program reads these files back in
// its own fixed format, so separators and line breaks are stripped from the texts it writes, and a
// text a spreadsheet would run as a formula is written behind a tab that the readers remove.

#include "common/common_csv.h"
#include "device/dev_deviceBean.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"

#include "orvexsdk_advcfg.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One data row of an OSD file: the contents and style to set, the device it is applied to, and the
// row's own Channel ID, Serial No. and IP texts.
struct stOSDImportInfo
{
    ORVEX_OSD_CONTENT_S oContent{};
    ORVEX_OSD_CONTENT_STYLE_S oStyle{};
    CUIDeviceBean oBean;
    QString strChannelId;
    QString strSerial;
    QString strIP;

    // The row's records as the typed values an import hands to the engine.
    CDevOsdContent content() const;
    CDevOsdStyle style() const;
};

// One data row of a device-name file, kept under its Serial No.
struct stDevNameImportInfo
{
    QString strName;
    QString strIP;
};

namespace OsdCsv {

// Fields of the OSD file before the item groups, and of one item group.
constexpr int kDeviceFields = 10;
constexpr int kGroupFields = 7;
constexpr int kMaxGroups = 8;
// Bytes of a custom text in the contents record, without its NUL.
constexpr int kMaxTextBytes = ORVEX_OSD_ITEM_TEXT_LEN - 1;
// Bytes of a device name that a device takes, without its NUL.
constexpr int kMaxNameBytes = 63;
// Imported files larger than this are refused, and lines past kMaxLines are not read.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
constexpr int kMaxLines = 200000;
// Bound of the X and Y fields; the record holds them times 100.
constexpr int kMaxPosition = 9999;

// The 66 labels of the OSD header row and the 4 of the device-name header row, translated.
QStringList osdHeader();
QStringList devNameHeader();

// The fields of one OSD data row: the device and style fields, then one group per listed item.
QStringList osdRowFields(const CUIDeviceBean &oBean, qint64 lChannel, const ORVEX_OSD_CONTENT_S &oContent,
                         const ORVEX_OSD_CONTENT_STYLE_S &oStyle);

// A line of fields as the files write it: each in the fixed form (CCsvField::fixedFormat), joined by
// ",", ended by a line feed.
QString joinRow(const QStringList &fields);

// Reads an imported file's text: a byte-order mark or valid UTF-8 reads as UTF-8, anything else as
// GBK. False when the file cannot be opened or is larger than kMaxFileSize.
bool readFileText(const QString &strPath, QString *pText);

// The data rows of an OSD file (the header line dropped, fields per RFC 4180, a leading tab removed
// from each); rows with too few fields are skipped, and so are groups naming no area of the record. A
// row with an unterminated quote is refused into *errors with its line, one with a field out of its
// range or list (effect 0-3, font size 0-3, colour 0xRRGGBB, margin 0-2, the header's date, time and
// content types, enable and align 0 or 1, X and Y 0 to 9999), not a number, or a custom text over its
// field's room or holding a control character with its line and column; each is logged.
QList<stOSDImportInfo> parseOSDRows(const QString &strText, QList<CsvRowError> *errors = nullptr);

// The data rows of a device-name file by Serial No. (fields read as above); a later row replaces an
// earlier one. A row whose address is not dotted or whose serial number or name holds a control
// character is refused into *errors with its line and column.
QMap<QString, stDevNameImportInfo> parseDevNameRows(const QString &strText, QList<CsvRowError> *errors = nullptr);

// The rows that apply to the logged-in device: same Serial No. and IP, a Channel ID given; each row's
// bean is the device's with that channel id.
QList<stOSDImportInfo> matchOSDRows(const CUIDeviceBean &oBean, const QList<stOSDImportInfo> &rows);

// Applies the device-name row of the device: answers 0 and sets the bean's name when the row matches
// and the name fits, else the operation status to report (65 name too long, 29 no matching row).
qint64 matchDevName(CUIDeviceBean &oBean, const QMap<QString, stDevNameImportInfo> &rows);

} // namespace OsdCsv
