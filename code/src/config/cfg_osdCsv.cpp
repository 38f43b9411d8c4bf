#include "config/cfg_osdCsv.h"

#include "common/common_csvRowCheck.h"
#include "common/common_csvWriter.h"
#include "common/vx_logThread.h"
#include "config/cfg_osdRecord.h"
#include "config/cfg_taskUtil.h"
#include "device/dev_operateStatus.h"

#include <QCoreApplication>
#include <QVector>

#include <climits>

using cfgtask::int32At;
using cfgtask::putInt32;
using OsdRecord::areaAt;
using OsdRecord::clampCount;
using OsdRecord::itemAt;

CDevOsdContent stOSDImportInfo::content() const
{
    return CDevOsdContent::fromRecord(
        QByteArray(reinterpret_cast<const char *>(oContent.abyData), sizeof(oContent.abyData)));
}

CDevOsdStyle stOSDImportInfo::style() const
{
    return CDevOsdStyle::fromRecord(QByteArray(reinterpret_cast<const char *>(oStyle.abyData), sizeof(oStyle.abyData)));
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

QStringList osdRowFields(const CUIDeviceBean &oBean, qint64 lChannel, const ORVEX_OSD_CONTENT_S &oContent,
                         const ORVEX_OSD_CONTENT_STYLE_S &oStyle)
{
    const uint8_t *style = oStyle.abyData;
    const QString model = oBean.m_strModel.isEmpty() ? oBean.m_strModelFull : oBean.m_strModel;
    QStringList fields;
    fields << CCsvField::fixedFormat(oBean.m_strIP) << CCsvField::fixedFormat(oBean.m_strSerialNum)
           << QString::number(lChannel) << CCsvField::fixedFormat(model)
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
            const QString content = type == 1 ? CCsvField::fixedFormat(OsdRecord::itemText(item)) : QStringLiteral(" ");
            fields << QString::number(a + 1) << QString::number(enabled) << QString::number(type) << content
                   << QString::number(int32At(style + ORVEX_OSD_STYLE_OFF_ALIGN + 4 * a))
                   << QString::number(int32At(area + 12) / 100) << QString::number(int32At(area + 16) / 100);
        }
    }
    return fields;
}

QString joinRow(const QStringList &fields)
{
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    writer.textRow(fields);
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

// The data records of a file: the header line dropped, empty lines skipped. The routine's own
// refusals (unterminated quotes, lines past the cap) go to errors.
QList<CsvRecord> dataRows(const QString &text, QList<CsvRowError> *errors)
{
    const CsvTable table = CCsvReader::parse(text, kMaxLines);
    errors->append(table.errors);
    QList<CsvRecord> rows;
    for (int i = 1; i < table.records.size(); ++i) {
        if (table.records.at(i).isBlank())
            continue;
        CsvRecord record = table.records.at(i);
        for (QString &field : record.fields)
            field = CCsvField::readFixed(field);
        rows.append(record);
    }
    return rows;
}

void report(const char *file, const QList<CsvRowError> &refused, QList<CsvRowError> *errors)
{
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

// One item group of a row, as read and checked.
struct Group
{
    int32_t area = 0;
    int32_t enabled = 0;
    int32_t type = 0;
    QString text;
    int32_t align = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The X or Y field of a group, checked before it is scaled: the file's bound is 0 to 9999.
int32_t positionOf(CCsvRowCheck &check, int column)
{
    const qint64 value = check.number(
        column, 0, kMaxPosition,
        QCoreApplication::translate("CCfgCenterThread", "The OSD position is out of range (0-%1)").arg(kMaxPosition));
    return int32_t(value) * 100;
}

} // namespace

QList<stOSDImportInfo> parseOSDRows(const QString &strText, QList<CsvRowError> *errors)
{
    QList<stOSDImportInfo> result;
    QList<CsvRowError> refused;
    for (const CsvRecord &record : dataRows(strText, &refused)) {
        const QStringList &row = record.fields;
        if (row.size() < kDeviceFields)
            continue;
        // The whole row is checked before anything is built from it.
        CCsvRowCheck check(record);
        check.address(0);
        check.text(1, kMaxSerialBytes);
        check.optionalNumber(2, 0, INT32_MAX, 0);
        const int32_t effect = int32_t(check.number(4, 0, 3));
        const int32_t fontSize = int32_t(check.number(5, 0, 3));
        const int32_t fontColor = int32_t(check.number(6, 0, kMaxFontColor));
        const int32_t minMargin = int32_t(check.number(7, 0, 2));
        const int32_t dateFormat = row.at(8).trimmed().isEmpty() ? 100 : int32_t(check.choice(8, kDateFormats));
        const int32_t timeFormat = int32_t(check.choice(9, kTimeFormats));
        QVector<Group> groups;
        for (int j = 0; j < kMaxGroups; ++j) {
            const int at = kDeviceFields + kGroupFields * j;
            if (at + kGroupFields > row.size())
                break;
            Group g;
            g.area = int32_t(check.number(at, INT32_MIN, INT32_MAX));
            g.enabled = int32_t(check.choice(at + 1, kOffOn));
            g.type = int32_t(check.choice(at + 2, kContentTypes));
            if (g.type == 1)
                g.text = check.text(at + 3, kMaxTextBytes);
            g.align = int32_t(check.choice(at + 4, kOffOn));
            g.x = positionOf(check, at + 5);
            g.y = positionOf(check, at + 6);
            groups << g;
        }
        if (!check.ok()) {
            refused.append(check.error());
            continue;
        }

        stOSDImportInfo info;
        uint8_t *style = info.oStyle.abyData;
        putInt32(info.oContent.abyData, ORVEX_OSD_AREA_MAX);
        for (int a = 0; a < ORVEX_OSD_AREA_MAX; ++a) {
            uint8_t *area = areaAt(info.oContent, a);
            putInt32(area + 4, a);
            putInt32(area + 8, ORVEX_OSD_ITEM_MAX);
        }
        putInt32(style + ORVEX_OSD_STYLE_OFF_EFFECT, effect);
        putInt32(style + ORVEX_OSD_STYLE_OFF_FONT_SIZE, fontSize);
        putInt32(style + ORVEX_OSD_STYLE_OFF_FONT_COLOR, fontColor);
        putInt32(style + ORVEX_OSD_STYLE_OFF_MIN_MARGIN, minMargin);
        putInt32(style + ORVEX_OSD_STYLE_OFF_DATE_FORMAT, dateFormat);
        putInt32(style + ORVEX_OSD_STYLE_OFF_TIME_FORMAT, timeFormat);

        for (const Group &g : groups) {
            // A group naming no area of the record is skipped.
            if (g.area < 1 || g.area > ORVEX_OSD_AREA_MAX)
                continue;
            const int a = g.area - 1;
            uint8_t *area = areaAt(info.oContent, a);
            putInt32(area + 0, g.enabled);
            putInt32(style + ORVEX_OSD_STYLE_OFF_ALIGN + 4 * a, g.align);
            putInt32(area + 12, g.x);
            putInt32(area + 16, g.y);
            for (int i = 0; i < ORVEX_OSD_ITEM_MAX; ++i) {
                uint8_t *item = itemAt(area, i);
                if (int32At(item) != 0)
                    continue;
                putInt32(item, g.type);
                if (g.type == 1)
                    OsdRecord::setItemText(item, g.text);
                break;
            }
        }
        info.strChannelId = row.at(2);
        info.strSerial = row.at(1);
        info.strIP = row.at(0);
        result.append(info);
    }
    report("OSD", refused, errors);
    return result;
}

QMap<QString, stDevNameImportInfo> parseDevNameRows(const QString &strText, QList<CsvRowError> *errors)
{
    QMap<QString, stDevNameImportInfo> result;
    QList<CsvRowError> refused;
    for (const CsvRecord &record : dataRows(strText, &refused)) {
        const QStringList &row = record.fields;
        if (row.size() < 4)
            continue;
        CCsvRowCheck check(record);
        check.address(0);
        check.text(1, kMaxSerialBytes);
        // A name longer than a device takes is reported per device (matchDevName); a control
        // character would break every table and file that shows the name.
        check.text(3, INT_MAX);
        if (!check.ok()) {
            refused.append(check.error());
            continue;
        }
        result.insert(row.at(1), stDevNameImportInfo{row.at(3), row.at(0)});
    }
    report("device-name", refused, errors);
    return result;
}

QList<stOSDImportInfo> matchOSDRows(const CUIDeviceBean &oBean, const QList<stOSDImportInfo> &rows)
{
    QList<stOSDImportInfo> matched;
    for (const stOSDImportInfo &row : rows) {
        if (row.strSerial != oBean.m_strSerialNum || row.strIP != oBean.m_strIP || row.strChannelId.isEmpty())
            continue;
        stOSDImportInfo applied = row;
        applied.oBean = oBean;
        applied.oBean.m_lChannelId = row.strChannelId.toLongLong();
        matched.append(applied);
    }
    return matched;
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
