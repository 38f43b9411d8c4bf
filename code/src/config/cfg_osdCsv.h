#pragma once

// The OSD and device-name CSV files: their header rows, the data rows of one channel's OSD and of one
// device's name as the exports write them, and the readers that turn an imported file into records for
// the engine. Both files are UTF-8 with a byte-order mark, fields joined by ",", every line ended by a
// line feed; they are read through the program's CSV routine (common_csv). A custom text or a device
// name is kept whole: quoted per RFC 4180 when it holds a separator or a quote, and refused on export,
// with its reason, when the import would refuse it. A text a spreadsheet would run as a formula is
// written behind a tab that the readers remove.

#include "common/common_csv.h"
#include "device/dev_deviceBean.h"

#include "orvexsdk_advcfg.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>

// One item group of an OSD row as the file gives it: the area it names (1 to 8), that area's enable
// flag and alignment (0 or 1), the item's content type and, for a custom text (type 1), its text, and
// the area's position as the file holds it (0 to 9999, the record's value divided by 100).
struct stOSDImportGroup
{
    qint8 nArea = 0;
    qint8 nEnable = 0;
    qint8 nType = 0;
    qint8 nAlign = 0;
    qint16 nX = 0;
    qint16 nY = 0;
    QString strText;
};

// One data row of an OSD file: only the values the row sets (the style fields and its item groups),
// the channel it is for and the row's Serial No. and IP. It holds no device record: the record is built
// per device when the row is applied (applyTo), over what that device holds, so a file of many rows
// takes memory in proportion to its text.
struct stOSDImportInfo
{
    qint32 nEffect = 0;
    qint32 nFontSize = 0;
    qint32 nFontColor = 0;
    qint32 nMinMargin = 0;
    qint32 nDateFormat = 0;
    qint32 nTimeFormat = 0;
    QVector<stOSDImportGroup> groups;
    qint32 nChannelId = 0;
    QString strSerial;
    QString strIP;

    // Writes what the row sets over the channel's records as the device holds them, and nothing else:
    // the six style fields; for each area a group names, its enable flag, its alignment, its position
    // (a position the file gives as the device's own, read at the file's precision, keeps the device's
    // exact value) and, when the row lists other items for it than the device shows, its items in the
    // row's order. Every area the device lists that the row does not name is disabled and keeps its
    // position and items.
    void applyTo(ORVEX_OSD_CONTENT_S &content, ORVEX_OSD_CONTENT_STYLE_S &style) const;
};
// Travels by value to the configuration engine, which applies it per device.
Q_DECLARE_METATYPE(stOSDImportInfo)

// The data rows of an OSD file, in file order, and found by the device they are for.
class COsdImportRows
{
public:
    void append(const stOSDImportInfo &row);
    void clear();
    int size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const stOSDImportInfo &at(int i) const { return m_rows.at(i); }
    const stOSDImportInfo &first() const { return m_rows.first(); }
    QVector<stOSDImportInfo>::const_iterator begin() const { return m_rows.cbegin(); }
    QVector<stOSDImportInfo>::const_iterator end() const { return m_rows.cend(); }
    // The rows whose Serial No. and IP are the device's (exact, case-sensitive), in file order.
    QVector<stOSDImportInfo> rowsOf(const QString &strSerial, const QString &strIP) const;

private:
    QVector<stOSDImportInfo> m_rows;
    QHash<QPair<QString, QString>, QVector<int>> m_byDevice;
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

// The fields of one OSD data row, each in its written form: the device and style fields, then one
// group per listed item. A custom text the file cannot carry (one the import refuses) leaves the row
// unwritten: the list is empty and *refusal, when given, gets the reason.
QStringList osdRowFields(const CUIDeviceBean &oBean, qint64 lChannel, const ORVEX_OSD_CONTENT_S &oContent,
                         const ORVEX_OSD_CONTENT_STYLE_S &oStyle, QString *refusal = nullptr);

// The fields of one device-name data row, each in its written form: IP, Serial No., model and the
// device's name kept whole. A name the import refuses (a control character, longer than a device takes)
// leaves the row unwritten: the list is empty and *refusal, when given, gets the reason.
QStringList devNameRowFields(const CUIDeviceBean &oBean, QString *refusal = nullptr);

// A line of fields as the files write it: each in the fixed form (CCsvField::fixedFormat), joined by
// ",", ended by a line feed.
QString joinRow(const QStringList &fields);
// A line of fields that are already in their written form (osdRowFields, devNameRowFields).
QString joinCells(const QStringList &cells);

// Reads an imported file's text: a byte-order mark or valid UTF-8 reads as UTF-8, anything else as
// GBK. False when the file cannot be opened or is larger than kMaxFileSize.
bool readFileText(const QString &strPath, QString *pText);

// The data rows of an OSD file (the header line dropped, fields per RFC 4180, a leading tab removed
// from each), read record by record so that only the rows' own values are kept; rows with too few
// fields or an empty Channel ID (never applied) are skipped, and so are groups naming no area of the
// record. A row with an unterminated quote is refused into *errors with its line, one with a field out
// of its range or list (effect 0-3, font size 0-3, colour 0xRRGGBB, margin 0-2, the header's date, time
// and content types, enable and align 0 or 1, X and Y 0 to 9999), not a number, or a custom text over
// its field's room or holding a control character with its line and column; each is logged. rowsRead,
// when given, counts the records read, for a progress display on another thread.
COsdImportRows parseOSDRows(const QString &strText, QList<CsvRowError> *errors = nullptr,
                            std::atomic<int> *rowsRead = nullptr);

// The data rows of a device-name file by Serial No. (fields read as above); a later row replaces an
// earlier one. A row whose address is not dotted or whose serial number or name holds a control
// character is refused into *errors with its line and column.
QMap<QString, stDevNameImportInfo> parseDevNameRows(const QString &strText, QList<CsvRowError> *errors = nullptr,
                                                    std::atomic<int> *rowsRead = nullptr);

// The rows that apply to the logged-in device: same Serial No. and IP, in file order.
QVector<stOSDImportInfo> matchOSDRows(const CUIDeviceBean &oBean, const COsdImportRows &rows);

// Applies the device-name row of the device: answers 0 and sets the bean's name when the row matches
// and the name fits, else the operation status to report (65 name too long, 29 no matching row).
qint64 matchDevName(CUIDeviceBean &oBean, const QMap<QString, stDevNameImportInfo> &rows);

} // namespace OsdCsv
