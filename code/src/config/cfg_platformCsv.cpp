#include "config/cfg_platformCsv.h"

#include "common/common_csvRowCheck.h"
#include "common/common_csvWriter.h"
#include "common/common_def.h"
#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceBean.h"

#include <cstring>

namespace {

// A serial number only finds its device; it is bounded like any text of a device.
constexpr int kMaxSerialBytes = 64;

// The server address a device holds while no server is set. Its exported row imports back as it was;
// the check for a server a device is to report to (CCsvRowCheck::host) stays as it is for every other
// value.
bool isUnsetServerAddress(const QString &cell)
{
    return cell == QLatin1String("0.0.0.0");
}

int32_t intAt(const uint8_t *record, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, record + offset, sizeof(v));
    return v;
}

void putIntAt(uint8_t *record, int offset, int32_t v)
{
    std::memcpy(record + offset, &v, sizeof(v));
}

// A text field of the record: UTF-8, read up to its terminator and never past the field.
QString textAt(const uint8_t *record, int offset, int room)
{
    const char *field = reinterpret_cast<const char *>(record + offset);
    return QString::fromUtf8(field, int(strnlen(field, size_t(room))));
}

// A cell back into its field: cut to the field's room at a character boundary and always terminated.
void putTextAt(uint8_t *record, int offset, int room, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    int n = qMin(bytes.size(), room - 1);
    while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes.at(n)) & 0xC0) == 0x80)
        --n;
    std::memset(record + offset, 0, size_t(room));
    std::memcpy(record + offset, bytes.constData(), size_t(n));
}

QString tabbed(const QString &value)
{
    return QStringLiteral("\t%1").arg(value);
}

// What a cell holds, and so how the reader checks it.
enum class FieldKind
{
    Text,
    Secret,
    Host,
    Port,
    Number,
};

struct Field
{
    int offset;
    // The room of a text field, its terminator included; 0 for a number.
    int room;
    FieldKind kind = FieldKind::Text;
    // The range of a number field.
    qint64 min = 0;
    qint64 max = 0;
};

// The record fields behind the cells after IP and serial number, in column order ("Status" has none).
// The modes and the report mask are unsigned words of the record: a file carries any value a device
// holds, not only those the server page offers (a device may hold connection mode 2). An expiration is
// seconds.
QVector<Field> fieldsOf(CPlatformCsv::Layout layout)
{
    const Field intelligentServer{ORVEX_ISRV_OFF_SERVER_IP, ORVEX_ISRV_LEN_SERVER_IP, FieldKind::Host};
    const Field intelligentPort{ORVEX_ISRV_OFF_SERVER_PORT, 0, FieldKind::Port};
    const Field manageServer{ORVEX_MSRV_OFF_SERVER_IP, ORVEX_MSRV_LEN_SERVER_IP, FieldKind::Host};
    const Field managePort{ORVEX_MSRV_OFF_SERVER_PORT, 0, FieldKind::Port};
    switch (layout) {
    case CPlatformCsv::LayoutA:
        return {intelligentServer,
                intelligentPort,
                {ORVEX_ISRV_OFF_CAMERA_NO, ORVEX_ISRV_LEN_CAMERA_NO},
                {ORVEX_ISRV_OFF_DEVICE_NO, ORVEX_ISRV_LEN_DEVICE_NO}};
    case CPlatformCsv::LayoutB:
        return {intelligentServer,
                intelligentPort,
                {ORVEX_ISRV_OFF_DEVICE_ID, ORVEX_ISRV_LEN_DEVICE_ID},
                {ORVEX_ISRV_OFF_USER, ORVEX_ISRV_LEN_USER},
                {ORVEX_ISRV_OFF_ACCESS_CODE, ORVEX_ISRV_LEN_ACCESS_CODE},
                {ORVEX_ISRV_OFF_COORD_MODE, 0, FieldKind::Number, 0, UINT32_MAX},
                {ORVEX_ISRV_OFF_CONN_MODE, 0, FieldKind::Number, 0, UINT32_MAX},
                {ORVEX_ISRV_OFF_REPORT_TYPE, 0, FieldKind::Number, 0, UINT32_MAX}};
    case CPlatformCsv::LayoutC:
        return {{ORVEX_MSRV_OFF_DEVICE_ID, ORVEX_MSRV_LEN_DEVICE_ID},
                {ORVEX_MSRV_OFF_PASSWORD, ORVEX_MSRV_LEN_PASSWORD, FieldKind::Secret},
                {ORVEX_MSRV_OFF_VIDEO_CHL_ID, ORVEX_MSRV_LEN_VIDEO_CHL_ID},
                {ORVEX_MSRV_OFF_AUDIO_CHL_ID, ORVEX_MSRV_LEN_AUDIO_CHL_ID},
                {ORVEX_MSRV_OFF_DEVICE_NAME, ORVEX_MSRV_LEN_DEVICE_NAME},
                {ORVEX_MSRV_OFF_SERVER_ID, ORVEX_MSRV_LEN_SERVER_ID},
                manageServer,
                managePort,
                {ORVEX_MSRV_OFF_EXPIRATION, 0, FieldKind::Number, 0, INT32_MAX}};
    case CPlatformCsv::LayoutD:
        return {{ORVEX_MSRV_OFF_DEVICE_ID, ORVEX_MSRV_LEN_DEVICE_ID}, manageServer, managePort};
    default:
        return {};
    }
}

// A number field as written: unsigned words as unsigned, so that every value a device holds reads back.
QString numberText(const Field &field, int32_t value)
{
    return field.max > INT32_MAX ? QString::number(uint32_t(value)) : QString::number(value);
}

// Columns written as a tab and the value, so that spreadsheets keep long digit strings as text.
bool isTabbed(CPlatformCsv::Layout layout, int offset)
{
    switch (layout) {
    case CPlatformCsv::LayoutA:
        return offset == ORVEX_ISRV_OFF_CAMERA_NO || offset == ORVEX_ISRV_OFF_DEVICE_NO;
    case CPlatformCsv::LayoutB:
        return offset == ORVEX_ISRV_OFF_DEVICE_ID;
    case CPlatformCsv::LayoutC:
        return offset == ORVEX_MSRV_OFF_DEVICE_ID || offset == ORVEX_MSRV_OFF_VIDEO_CHL_ID ||
               offset == ORVEX_MSRV_OFF_AUDIO_CHL_ID || offset == ORVEX_MSRV_OFF_SERVER_ID;
    case CPlatformCsv::LayoutD:
        return offset == ORVEX_MSRV_OFF_DEVICE_ID;
    default:
        return false;
    }
}

} // namespace

CPlatformCsv::Layout CPlatformCsv::layoutFor(int kind, int protocol)
{
    if (kind == 3 && (protocol == 0 || protocol == 1))
        return Layout(protocol);
    if (kind == 4 && (protocol == 2 || protocol == 3))
        return Layout(protocol);
    return LayoutNone;
}

CPlatformCsv::Layout CPlatformCsv::layoutOfTitle(int kind, const QString &line1)
{
    if (kind == 3) {
        if (line1.contains(QLatin1String("ZEQ")) || line1.contains(QLatin1String("ZQ-V2")))
            return LayoutA;
        if (line1.contains(QLatin1String("GA/T1400")))
            return LayoutB;
    } else if (kind == 4) {
        if (line1.contains(QLatin1String("GB/T28181")))
            return LayoutC;
        if (line1.contains(QLatin1String("VORN")))
            return LayoutD;
    }
    return LayoutNone;
}

int CPlatformCsv::threshold(Layout layout)
{
    switch (layout) {
    case LayoutA:
        return 5;
    case LayoutB:
        return 9;
    case LayoutC:
        return 10;
    case LayoutD:
        return 4;
    default:
        return INT_MAX;
    }
}

QString CPlatformCsv::protocolWord(Layout layout)
{
    switch (layout) {
    case LayoutA:
        return CCustomizedProduct::instance()->product().customized ? QStringLiteral("ZQ-V2") : QStringLiteral("ZEQ");
    case LayoutB:
        return QStringLiteral("GA/T1400");
    case LayoutC:
        return QStringLiteral("GB/T28181");
    case LayoutD:
        return QStringLiteral("VORN");
    default:
        return QString();
    }
}

QString CPlatformCsv::titleLine(Layout layout)
{
    if (layout == LayoutNone)
        return QString();
    return (kindOf(layout) == 3 ? tr("Intelligent Server:Platform Communication Type %1")
                                : tr("Management Server:Protocol %1"))
        .arg(protocolWord(layout));
}

QStringList CPlatformCsv::columnTitles(Layout layout)
{
    QStringList titles{tr("IP") + QStringLiteral("(*)"), tr("Serial No.") + QStringLiteral("(*)")};
    switch (layout) {
    case LayoutA:
        titles << tr("Server IP") << tr("Server Port") << tr("Camera No.") << tr("Device No.");
        break;
    case LayoutB:
        titles << tr("Server IP") << tr("Server Port") << tr("Device ID") << tr("Username")
               << tr("Platform Access Code") << tr("Coordinate Mode") << tr("Connection Mode")
               << tr("Report Data Type");
        break;
    case LayoutC:
        titles << tr("Device ID") << tr("Password") << tr("Video Channel ID") << tr("Audio Channel ID")
               << tr("Device Name") << tr("Server ID") << tr("Server IP") << tr("Server Port")
               << tr("Expiration Date(s)") << tr("Status");
        break;
    case LayoutD:
        titles << tr("Device ID") << tr("Server IP") << tr("Server Port") << tr("Status");
        break;
    default:
        return {};
    }
    return titles;
}

QString CPlatformCsv::stateText(int state)
{
    if (state == 1)
        return tr("Online");
    if (state == 0)
        return tr("Offline");
    return tr("Failed to get configurations");
}

QString CPlatformCsv::row(Layout layout, const CUIDeviceBean &bean, const uint8_t *record, int state)
{
    // The program reads this file back: texts lose separators and line breaks and a formula-like text
    // gets a leading tab (the reader removes tabs), the password is quoted.
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    writer.text(bean.m_strIP).text(bean.m_strSerialNum);
    for (const Field &f : fieldsOf(layout)) {
        if (f.kind == FieldKind::Secret) {
            writer.secret(textAt(record, f.offset, f.room));
            continue;
        }
        if (!f.room) {
            writer.own(numberText(f, intAt(record, f.offset)));
            continue;
        }
        const QString value = CCsvWriter::textCell(CCsvWriter::Form::FixedFormat, textAt(record, f.offset, f.room));
        // A formula-like text already carries its tab.
        writer.raw(isTabbed(layout, f.offset) && !value.startsWith(QLatin1Char('\t')) ? tabbed(value) : value);
    }
    if (layout == LayoutC || layout == LayoutD)
        writer.own(stateText(state));
    return writer.endRow().content().chopped(1);
}

QList<CPlatformCsv::Row> CPlatformCsv::readRows(const QByteArray &bytes, int kind, Layout *layout,
                                                QList<CsvRowError> *errors)
{
    const CsvTable table = CCsvReader::parseBytes(bytes, kMaxLines);
    QList<CsvRowError> refused = table.errors;
    const Layout found =
        table.records.isEmpty() ? LayoutNone : layoutOfTitle(kind, table.records.first().fields.join(QLatin1Char(',')));
    if (layout)
        *layout = found;
    QList<Row> rows;
    if (found == LayoutNone)
        return rows;
    const QVector<Field> fields = fieldsOf(found);
    // Records 0 and 1 are the title and the column titles.
    for (int r = 2; r < table.records.size(); ++r) {
        const CsvRecord &record = table.records.at(r);
        if (record.isBlank())
            continue;
        if (record.fields.size() <= threshold(found))
            continue;
        CsvRecord cleaned = record;
        QStringList &cells = cleaned.fields;
        for (int c = 0; c < cells.size(); ++c) {
            const int f = c - 2;
            if (f >= 0 && f < fields.size() && fields.at(f).kind == FieldKind::Secret) {
                cells[c] = CCsvField::readSecret(cells.at(c));
                continue;
            }
            cells[c].remove(QLatin1Char('"'));
            cells[c].remove(QLatin1Char('\t'));
        }
        // Every cell that goes into the record is checked against its field: nothing is cut or read
        // as 0 in place of what the file holds.
        CCsvRowCheck check(cleaned);
        check.address(0);
        check.text(1, kMaxSerialBytes);
        for (int f = 0; f < fields.size(); ++f) {
            const Field &field = fields.at(f);
            switch (field.kind) {
            case FieldKind::Text:
                check.text(f + 2, field.room - 1);
                break;
            case FieldKind::Secret:
                check.secret(f + 2, field.room - 1);
                break;
            case FieldKind::Host:
                if (!isUnsetServerAddress(check.cell(f + 2)))
                    check.host(f + 2, field.room - 1);
                break;
            case FieldKind::Port:
                check.port(f + 2);
                break;
            case FieldKind::Number:
                check.number(f + 2, field.min, field.max);
                break;
            }
        }
        if (!check.ok()) {
            refused.append(check.error());
            continue;
        }
        rows.append(Row{cells.at(0), cells.at(1), cells});
    }
    for (const CsvRowError &error : refused)
        LOG_WARN(QStringLiteral("platform-access file: %1").arg(CCsvReader::lineMessage(error)));
    if (errors)
        *errors = refused;
    return rows;
}

void CPlatformCsv::applyRow(Layout layout, const Row &row, tagServerCfgImport &record)
{
    uint8_t *target = (layout == LayoutA || layout == LayoutB) ? record.abyIntelligentServer : record.abyManageServer;
    const QVector<Field> fields = fieldsOf(layout);
    for (int i = 0; i < fields.size() && i + 2 < row.cells.size(); ++i) {
        const QString &cell = row.cells.at(i + 2);
        // A platform access code is written only when the row gives one, and then marked present.
        if (layout == LayoutB && fields.at(i).offset == ORVEX_ISRV_OFF_ACCESS_CODE && cell.isEmpty())
            continue;
        if (fields.at(i).room)
            putTextAt(target, fields.at(i).offset, fields.at(i).room, cell);
        else
            putIntAt(target, fields.at(i).offset, int32_t(uint32_t(cell.trimmed().toLongLong())));
        if (layout == LayoutB && fields.at(i).offset == ORVEX_ISRV_OFF_ACCESS_CODE)
            putIntAt(target, ORVEX_ISRV_OFF_ACCESS_SET, 1);
    }
    if (layout == LayoutA || layout == LayoutB) {
        putIntAt(target, ORVEX_ISRV_OFF_ENABLE, 1);
        putIntAt(target, ORVEX_ISRV_OFF_FLAG, 1);
        putIntAt(target, ORVEX_ISRV_OFF_TYPE,
                 layout == LayoutA ? ORVEX_ISRV_TYPE_PLATFORM : ORVEX_ISRV_TYPE_IMAGE_DATABASE);
    } else {
        putIntAt(target, ORVEX_MSRV_OFF_ENABLE, 1);
        putIntAt(target, ORVEX_MSRV_OFF_PROTOCOL,
                 layout == LayoutC ? ORVEX_MSRV_PROTOCOL_GB28181 : ORVEX_MSRV_PROTOCOL_VORN);
    }
    record.strIP = row.strIP;
    record.strSerialNum = row.strSerialNum;
}

// ---- Export batch -------------------------------------------------------------------------------

CPlatformCsvExport::CPlatformCsvExport(const QString &path, CPlatformCsv::Layout layout, int devices, QObject *parent)
    : QObject(parent)
    , m_strPath(path)
    , m_eLayout(layout)
    , m_nDevices(devices)
{}

CPlatformCsvExport::~CPlatformCsvExport() = default;

std::unique_ptr<QFile> CPlatformCsv::createExportFile(const QString &path, Layout layout)
{
    if (layout == LayoutNone)
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    // Restricted before the first byte: rows can carry a password and a platform access code.
    if (!restrictToOwner(path)) {
        file->close();
        return nullptr;
    }
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    writer.ownRow({titleLine(layout)}).ownRow(columnTitles(layout));
    const QByteArray head = writer.bytes();
    if (file->write(head) != head.size())
        return nullptr;
    return file;
}

bool CPlatformCsvExport::openFile()
{
    m_file = CPlatformCsv::createExportFile(m_strPath, m_eLayout);
    return m_file != nullptr;
}

void CPlatformCsvExport::addReport(bool bResult, const CUIDeviceBean &oBean, const QByteArray &abyRecord, int nState)
{
    const int nSize = CPlatformCsv::kindOf(m_eLayout) == 3 ? ORVEX_INTELLIGENT_SERVER_SIZE : ORVEX_MANAGE_SERVER_SIZE;
    if (bResult && abyRecord.size() == nSize) {
        if (!m_file && !openFile()) {
            // The device counts as failed and the batch still ends; the user is told once.
            LOG_ERROR(QStringLiteral("platform-access export: cannot open the file"));
            if (!m_bOpenFailureShown) {
                m_bOpenFailureShown = true;
                emit sigTip(2, tr("Unable to export."));
            }
        } else {
            const QByteArray line =
                CPlatformCsv::row(m_eLayout, oBean, reinterpret_cast<const uint8_t *>(abyRecord.constData()), nState)
                    .toUtf8() +
                '\n';
            m_file->write(line);
            ++m_nSucceeded;
        }
    }
    ++m_nFinished;
    if (m_nFinished == m_nDevices) {
        emit sigTip(int(summaryTipKind(m_nDevices - m_nSucceeded)),
                    tr("Completed. %1 device(s) succeeded, %2 device(s) failed.")
                        .arg(m_nSucceeded)
                        .arg(m_nDevices - m_nSucceeded));
        if (m_file) {
            m_file->flush();
            m_file->close();
            m_file.reset();
        }
        emit sigFinished();
    }
}
