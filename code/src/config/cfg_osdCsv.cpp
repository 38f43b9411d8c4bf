#include "config/cfg_osdCsv.h"

#include "common/common_csvRowCheck.h"
#include "common/common_csvWriter.h"
#include "common/vx_logThread.h"
#include "config/cfg_osdRecord.h"
#include "config/cfg_taskUtil.h"
#include "device/dev_operateStatus.h"

#include <QCoreApplication>
#include <QVector>

#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <utility>

using cfgtask::int32At;
using cfgtask::putInt32;
using OsdRecord::areaAt;
using OsdRecord::clampCount;
using OsdRecord::itemAt;

namespace {

// An item as the file lists it: its type and, for a custom text, the text.
using ListedItem = QPair<int32_t, QString>;

// The items an area shows, as the export lists them: the slots below its item count whose type is set.
QVector<ListedItem> listedItems(const uint8_t *area)
{
    QVector<ListedItem> items;
    const int count = OsdRecord::itemCount(area);
    for (int k = 0; k < count; ++k) {
        const uint8_t *item = itemAt(area, k);
        const int32_t type = int32At(item);
        if (type != 0)
            items.append({type, type == 1 ? OsdRecord::itemText(item) : QString()});
    }
    return items;
}

// Puts the listed items into an area's first slots, in order; the slots after them that the area
// used are freed. The item count grows to hold them.
void setListedItems(uint8_t *area, const QVector<ListedItem> &items)
{
    const int used = qMax(OsdRecord::itemCount(area), int(items.size()));
    for (int k = 0; k < used; ++k) {
        uint8_t *item = itemAt(area, k);
        const ListedItem listed = k < items.size() ? items.at(k) : ListedItem{0, QString()};
        putInt32(item, listed.first);
        OsdRecord::setItemText(item, listed.second);
    }
    if (quint32(int32At(area + ORVEX_OSD_AREA_OFF_ITEM_COUNT)) < quint32(items.size()))
        putInt32(area + ORVEX_OSD_AREA_OFF_ITEM_COUNT, int32_t(items.size()));
}

// A position the file holds at a hundredth of the record's: the device's value stays when the file
// gives it back unchanged.
void setPosition(uint8_t *at, qint16 filed)
{
    if (int32At(at) / 100 != filed)
        putInt32(at, int32_t(filed) * 100);
}

} // namespace

void stOSDImportInfo::applyTo(ORVEX_OSD_CONTENT_S &content, ORVEX_OSD_CONTENT_STYLE_S &style) const
{
    uint8_t *s = style.abyData;
    putInt32(s + ORVEX_OSD_STYLE_OFF_EFFECT, nEffect);
    putInt32(s + ORVEX_OSD_STYLE_OFF_FONT_SIZE, nFontSize);
    putInt32(s + ORVEX_OSD_STYLE_OFF_FONT_COLOR, nFontColor);
    putInt32(s + ORVEX_OSD_STYLE_OFF_MIN_MARGIN, nMinMargin);
    putInt32(s + ORVEX_OSD_STYLE_OFF_DATE_FORMAT, nDateFormat);
    putInt32(s + ORVEX_OSD_STYLE_OFF_TIME_FORMAT, nTimeFormat);

    std::array<bool, ORVEX_OSD_AREA_MAX> named{};
    std::array<QVector<ListedItem>, ORVEX_OSD_AREA_MAX> items;
    for (const stOSDImportGroup &g : groups) {
        const int a = g.nArea - 1;
        // An area past the ones the device lists joins them, numbered as a device numbers its areas.
        const quint32 count = quint32(int32At(content.abyData));
        if (count < quint32(a + 1)) {
            for (int n = int(count); n <= a; ++n)
                putInt32(areaAt(content, n) + ORVEX_OSD_AREA_OFF_INDEX, n);
            putInt32(content.abyData, a + 1);
        }
        uint8_t *area = areaAt(content, a);
        named[size_t(a)] = true;
        // A later group of the same area overrides its flag, alignment and position.
        if ((int32At(area + ORVEX_OSD_AREA_OFF_ENABLE) != 0) != (g.nEnable != 0))
            putInt32(area + ORVEX_OSD_AREA_OFF_ENABLE, g.nEnable);
        putInt32(s + ORVEX_OSD_STYLE_OFF_ALIGN + 4 * a, g.nAlign);
        setPosition(area + ORVEX_OSD_AREA_OFF_X, g.nX);
        setPosition(area + ORVEX_OSD_AREA_OFF_Y, g.nY);
        if (g.nType != 0)
            items[size_t(a)].append({g.nType, g.strText});
    }
    // Every area the device lists that no group names is switched off, as the file shows it: the
    // export lists only enabled areas, so deleting an area's groups from the file closes it. Its
    // position and items stay as the device holds them, ready for the area to be enabled again.
    const int listed = OsdRecord::areaCount(content);
    for (int a = 0; a < ORVEX_OSD_AREA_MAX; ++a) {
        uint8_t *area = areaAt(content, a);
        if (!named[size_t(a)]) {
            if (a < listed && int32At(area + ORVEX_OSD_AREA_OFF_ENABLE) != 0)
                putInt32(area + ORVEX_OSD_AREA_OFF_ENABLE, 0);
            continue;
        }
        // The device's items stay byte for byte when the row lists them as they are.
        if (listedItems(area) != items[size_t(a)])
            setListedItems(area, items[size_t(a)]);
    }
}

void COsdImportRows::append(const stOSDImportInfo &row)
{
    m_byDevice[qMakePair(row.strSerial, row.strIP)].append(m_rows.size());
    m_rows.append(row);
}

void COsdImportRows::clear()
{
    m_rows.clear();
    m_byDevice.clear();
}

QVector<stOSDImportInfo> COsdImportRows::rowsOf(const QString &strSerial, const QString &strIP) const
{
    QVector<stOSDImportInfo> rows;
    for (int i : m_byDevice.value(qMakePair(strSerial, strIP)))
        rows.append(m_rows.at(i));
    return rows;
}

namespace OsdCsv {

QStringList osdHeader()
{
    QStringList labels;
    const QString required = QStringLiteral("(*)");
    labels << QCoreApplication::translate("CCfgCenterThread", "IP") + required
           << QCoreApplication::translate("CCfgCenterThread", "Serial No.") + required
           << QCoreApplication::translate("CCfgCenterThread", "Channel ID") + required
           << QCoreApplication::translate("CCfgCenterThread", "Device Type")
           << QCoreApplication::translate("CCfgCenterThread", "Effect(0-Background  1-Stroke  2-Hollow  3-Normal)")
           << QCoreApplication::translate("CCfgCenterThread", "Font Size(0-X-large  1-Large  2-Medium  3-Small)")
           << QCoreApplication::translate("CCfgCenterThread", "Font Color")
           << QCoreApplication::translate("CCfgCenterThread", "Min. Margin(0-None  1-Single  2-Double)")
           << QCoreApplication::translate("CCfgCenterThread", "Date Format") +
                  QStringLiteral("(0:yyyy-MM-dd 1:MM-dd-yyyy  100:dd/MM/yyyy  101:MM/dd/yyyy  102:dd MMMM yyyy  "
                                 "103:MMMM dd yyyy  104:dddd dd MMMM yyyy  105:dddd MMMM dd yyyy  106:yyyy/MM/dd  "
                                 "107:yyyy MMMM dd  108:dddd yy MM dd)")
           << QCoreApplication::translate("CCfgCenterThread", "Time Format") +
                  QStringLiteral("(0-HH:mm:ss  1-hh:mm:ss t.t.  2-hh:mm:ss tt  3-tt hh:mm:ss  5-HH:mm:ss.xxx  "
                                 "6-hh:mm:ss.xxx tt)");
    for (int n = 1; n <= kMaxGroups; ++n) {
        labels << QCoreApplication::translate("CCfgCenterThread", "OSD%1 Area(1 to 8)").arg(n)
               << QCoreApplication::translate("CCfgCenterThread", "OSD%1 Enable(0-Close  1-On)").arg(n)
               << QCoreApplication::translate(
                      "CCfgCenterThread",
                      "OSD%1 Type(0-Nonuse  1-Custom  2-Date&Time  3-PTZ Controller  4-PTZ Coordinates  5-Patrol  "
                      "6-Zoom  7-Preset  8-Alarm  9-Encode  10-Serial Port  11-Direction  12-Name  13-Debug  14-People "
                      "Counting  15-Network Port  16-Time  17-Date  18-Smart Content  19-Battery  20-Scroll OSD  "
                      "21-Picture Overlay  22-Vehicle Flow  23-Non-Vehicle Flow  24-Pedestrian Flow  26-Ambient Sound "
                      "Volume  27-Device Latitude and Longitude Coordinates  28-Motor Vehicle&Non-Motor "
                      "Vehicle&Pedestrian Count)")
                      .arg(n)
               << QCoreApplication::translate("CCfgCenterThread", "OSD%1 Content").arg(n)
               << QCoreApplication::translate("CCfgCenterThread", "OSD%1 Align(0-Left  1-Right)").arg(n)
               << QCoreApplication::translate("CCfgCenterThread", "OSD%1 X Axis(0 to 9999)").arg(n)
               << QCoreApplication::translate("CCfgCenterThread", "OSD%1 Y Axis(0 to 9999)").arg(n);
    }
    return labels;
}

QStringList devNameHeader()
{
    const QString required = QStringLiteral("(*)");
    return {QCoreApplication::translate("CCfgCenterThread", "IP") + required,
            QCoreApplication::translate("CCfgCenterThread", "Serial No.") + required,
            QCoreApplication::translate("CCfgCenterThread", "Device Type"),
            QCoreApplication::translate("CCfgCenterThread", "Device Name")};
}

namespace {

// A cell with one text, as a reader checks it: the reason the import refuses the text, or empty.
QString textRefusal(const QString &text, int maxBytes)
{
    CsvRecord record;
    record.fields << text;
    CCsvRowCheck check(record);
    check.text(0, maxBytes);
    return check.ok() ? QString() : check.error().strReason;
}

// A custom text or a device name kept whole: in the fixed form's way for a formula (behind the tab),
// and quoted per RFC 4180 when it holds a separator or a quote, so that the reader gives it back as it
// was written.
QString customTextCell(const QString &text)
{
    return CCsvWriter::wholeCell(CCsvWriter::Form::FixedFormat, text);
}

// The model text a file shows for the device.
QString modelText(const CUIDeviceBean &oBean)
{
    return oBean.m_strModel.isEmpty() ? oBean.m_strModelFull : oBean.m_strModel;
}

} // namespace

QStringList osdRowFields(const CUIDeviceBean &oBean, qint64 lChannel, const ORVEX_OSD_CONTENT_S &oContent,
                         const ORVEX_OSD_CONTENT_STYLE_S &oStyle, QString *refusal)
{
    const uint8_t *style = oStyle.abyData;
    QStringList fields;
    fields << CCsvField::fixedFormat(oBean.m_strIP) << CCsvField::fixedFormat(oBean.m_strSerialNum)
           << QString::number(lChannel) << CCsvField::fixedFormat(modelText(oBean))
           << QString::number(uint32_t(int32At(style + ORVEX_OSD_STYLE_OFF_EFFECT)))
           << QString::number(uint32_t(int32At(style + ORVEX_OSD_STYLE_OFF_FONT_SIZE)))
           << QString::number(uint32_t(int32At(style + ORVEX_OSD_STYLE_OFF_FONT_COLOR)))
           << QString::number(uint32_t(int32At(style + ORVEX_OSD_STYLE_OFF_MIN_MARGIN)))
           << QString::number(uint32_t(int32At(style + ORVEX_OSD_STYLE_OFF_DATE_FORMAT)))
           << QString::number(uint32_t(int32At(style + ORVEX_OSD_STYLE_OFF_TIME_FORMAT)));

    // A device may report more areas or items than the record has room for.
    const int areas = clampCount(int32At(oContent.abyData), ORVEX_OSD_AREA_MAX);
    for (int a = 0; a < areas; ++a) {
        const uint8_t *area = areaAt(oContent, a);
        const int32_t enabled = int32At(area + 0);
        if (enabled == 0)
            continue;
        const int items = clampCount(int32At(area + 8), ORVEX_OSD_ITEM_MAX);
        for (int i = 0; i < items; ++i) {
            const uint8_t *item = itemAt(area, i);
            const int32_t type = int32At(item);
            if (type == 0)
                continue;
            QString content = QStringLiteral(" ");
            if (type == 1) {
                const QString text = OsdRecord::itemText(item);
                const QString reason = textRefusal(text, kMaxTextBytes);
                if (!reason.isEmpty()) {
                    if (refusal)
                        *refusal = reason;
                    return {};
                }
                content = customTextCell(text);
            }
            fields << QString::number(a + 1) << QString::number(enabled) << QString::number(type) << content
                   << QString::number(int32At(style + ORVEX_OSD_STYLE_OFF_ALIGN + 4 * a))
                   << QString::number(int32At(area + 12) / 100) << QString::number(int32At(area + 16) / 100);
        }
    }
    return fields;
}

QStringList devNameRowFields(const CUIDeviceBean &oBean, QString *refusal)
{
    const QString reason = textRefusal(oBean.m_strDevName, kMaxNameBytes);
    if (!reason.isEmpty()) {
        if (refusal)
            *refusal = reason;
        return {};
    }
    return {CCsvField::fixedFormat(oBean.m_strIP), CCsvField::fixedFormat(oBean.m_strSerialNum),
            CCsvField::fixedFormat(modelText(oBean)), customTextCell(oBean.m_strDevName)};
}

QString joinRow(const QStringList &fields)
{
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    writer.textRow(fields);
    return writer.content();
}

QString joinCells(const QStringList &cells)
{
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    writer.rawRow(cells);
    return writer.content();
}

bool readFileText(const QString &strPath, QString *pText)
{
    QByteArray bytes;
    if (!CCsvReader::readFile(strPath, kMaxFileSize, &bytes))
        return false;
    *pText = CCsvReader::decode(bytes);
    return true;
}

namespace {

// Hands each data record of a file to sink as it is read: the header line dropped, empty lines skipped,
// a leading tab removed from each field. The routine's own refusals (unterminated quotes, lines past
// the cap) go to errors.
void forEachDataRow(const QString &text, QList<CsvRowError> *errors, std::atomic<int> *rowsRead,
                    const std::function<void(const CsvRecord &)> &sink)
{
    bool header = true;
    const CsvTable table = CCsvReader::parse(text, kMaxLines, rowsRead, [&](const CsvRecord &read) {
        if (std::exchange(header, false) || read.isBlank())
            return;
        CsvRecord record = read;
        for (QString &field : record.fields)
            field = CCsvField::readFixed(field);
        sink(record);
    });
    errors->append(table.errors);
}

// The routine's refusals first, then the reader's own, as the user reads them.
void report(const char *file, const QList<CsvRowError> &routine, const QList<CsvRowError> &rows,
            QList<CsvRowError> *errors)
{
    const QList<CsvRowError> refused = routine + rows;
    for (const CsvRowError &error : refused)
        LOG_WARN(QStringLiteral("%1 file: %2").arg(QLatin1String(file), CCsvReader::lineMessage(error)));
    if (errors)
        *errors = refused;
}

// The values the file's header offers for the enumerated fields.
const QVector<qint64> kDateFormats{0, 1, 100, 101, 102, 103, 104, 105, 106, 107, 108};
const QVector<qint64> kTimeFormats{0, 1, 2, 3, 5, 6};
const QVector<qint64> kContentTypes{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28};
const QVector<qint64> kOffOn{0, 1};
// A font colour is 0xRRGGBB.
constexpr qint64 kMaxFontColor = 0xFFFFFF;
// A serial number only finds its device; it is bounded like any text of a device.
constexpr int kMaxSerialBytes = 64;
// The Channel ID of a row that is never applied.
constexpr qint64 kNoChannel = -1;

// A copy of a field that holds only its own characters: a field read grows its buffer as it goes, and
// the rows of a large file keep their texts.
QString tight(const QString &field)
{
    return field.isEmpty() ? QString() : QString(field.unicode(), field.size());
}

// The X or Y field of a group, checked: the file's bound is 0 to 9999.
qint16 positionOf(CCsvRowCheck &check, int column)
{
    return qint16(check.number(
        column, 0, kMaxPosition,
        QCoreApplication::translate("CCfgCenterThread", "The OSD position is out of range (0-%1)").arg(kMaxPosition)));
}

} // namespace

COsdImportRows parseOSDRows(const QString &strText, QList<CsvRowError> *errors, std::atomic<int> *rowsRead)
{
    COsdImportRows result;
    QList<CsvRowError> routine;
    QList<CsvRowError> refused;
    forEachDataRow(strText, &routine, rowsRead, [&](const CsvRecord &record) {
        const QStringList &row = record.fields;
        if (row.size() < kDeviceFields)
            return;
        // The whole row is checked before anything is kept of it.
        CCsvRowCheck check(record);
        check.address(0);
        check.text(1, kMaxSerialBytes);
        const qint64 channel = check.optionalNumber(2, 0, INT32_MAX, kNoChannel);
        stOSDImportInfo info;
        info.nEffect = int32_t(check.number(4, 0, 3));
        info.nFontSize = int32_t(check.number(5, 0, 3));
        info.nFontColor = int32_t(check.number(6, 0, kMaxFontColor));
        info.nMinMargin = int32_t(check.number(7, 0, 2));
        info.nDateFormat = row.at(8).trimmed().isEmpty() ? 100 : int32_t(check.choice(8, kDateFormats));
        info.nTimeFormat = int32_t(check.choice(9, kTimeFormats));
        for (int j = 0; j < kMaxGroups; ++j) {
            const int at = kDeviceFields + kGroupFields * j;
            if (at + kGroupFields > row.size())
                break;
            const qint64 area = check.number(at, INT32_MIN, INT32_MAX);
            stOSDImportGroup g;
            g.nEnable = qint8(check.choice(at + 1, kOffOn));
            g.nType = qint8(check.choice(at + 2, kContentTypes));
            if (g.nType == 1)
                g.strText = tight(check.text(at + 3, kMaxTextBytes));
            g.nAlign = qint8(check.choice(at + 4, kOffOn));
            g.nX = positionOf(check, at + 5);
            g.nY = positionOf(check, at + 6);
            // A group naming no area of the record is skipped.
            if (area < 1 || area > ORVEX_OSD_AREA_MAX)
                continue;
            g.nArea = qint8(area);
            info.groups.append(g);
        }
        if (!check.ok()) {
            refused.append(check.error());
            return;
        }
        // A row without a Channel ID is never applied.
        if (channel == kNoChannel)
            return;
        info.nChannelId = qint32(channel);
        info.strSerial = tight(row.at(1));
        info.strIP = tight(row.at(0));
        info.groups.squeeze();
        result.append(info);
    });
    report("OSD", routine, refused, errors);
    return result;
}

QMap<QString, stDevNameImportInfo> parseDevNameRows(const QString &strText, QList<CsvRowError> *errors,
                                                    std::atomic<int> *rowsRead)
{
    QMap<QString, stDevNameImportInfo> result;
    QList<CsvRowError> routine;
    QList<CsvRowError> refused;
    forEachDataRow(strText, &routine, rowsRead, [&](const CsvRecord &record) {
        const QStringList &row = record.fields;
        if (row.size() < 4)
            return;
        CCsvRowCheck check(record);
        check.address(0);
        check.text(1, kMaxSerialBytes);
        // A name longer than a device takes is reported per device (matchDevName); a control
        // character would break every table and file that shows the name.
        check.text(3, INT_MAX);
        if (!check.ok()) {
            refused.append(check.error());
            return;
        }
        result.insert(row.at(1), stDevNameImportInfo{row.at(3), row.at(0)});
    });
    report("device-name", routine, refused, errors);
    return result;
}

QVector<stOSDImportInfo> matchOSDRows(const CUIDeviceBean &oBean, const COsdImportRows &rows)
{
    return rows.rowsOf(oBean.m_strSerialNum, oBean.m_strIP);
}

qint64 matchDevName(CUIDeviceBean &oBean, const QMap<QString, stDevNameImportInfo> &rows)
{
    const auto it = rows.constFind(oBean.m_strSerialNum);
    if (it == rows.constEnd() || it->strIP != oBean.m_strIP)
        return OPERATE_IMPORT_FAILED;
    if (it->strName.toUtf8().size() > kMaxNameBytes)
        return OPERATE_IMPORT_NAME_TOO_LONG;
    oBean.m_strDevName = it->strName;
    return 0;
}

} // namespace OsdCsv
