#include "config/cfg_mdfIpCsv.h"

#include "common/common_csv.h"
#include "common/common_csvRowCheck.h"
#include "common/common_csvWriter.h"
#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceBean.h"

#include <QCoreApplication>
#include <QHash>

namespace mdfipcsv {

QStringList headerLabels()
{
    static const char *const kLabels[kColumns] = {
        QT_TRANSLATE_NOOP("CCfgCenterThread", "IP(old)"),     QT_TRANSLATE_NOOP("CCfgCenterThread", "Serial No."),
        QT_TRANSLATE_NOOP("CCfgCenterThread", "MAC"),         QT_TRANSLATE_NOOP("CCfgCenterThread", "Device Type"),
        QT_TRANSLATE_NOOP("CCfgCenterThread", "Port"),        QT_TRANSLATE_NOOP("CCfgCenterThread", "IP(new)"),
        QT_TRANSLATE_NOOP("CCfgCenterThread", "Subnet Mask"), QT_TRANSLATE_NOOP("CCfgCenterThread", "Gateway"),
        QT_TRANSLATE_NOOP("CCfgCenterThread", "Username"),    QT_TRANSLATE_NOOP("CCfgCenterThread", "Password"),
    };
    QStringList labels;
    for (const char *label : kLabels)
        labels << QCoreApplication::translate("CCfgCenterThread", label);
    return labels;
}

QString macWithColons(const QString &mac)
{
    if (mac.contains(QLatin1Char(':')))
        return mac;
    QString out = mac;
    for (int pos : {2, 5, 8, 11, 14}) {
        if (pos < out.size())
            out.insert(pos, QLatin1Char(':'));
    }
    return out;
}

bool isPresentAddress(const QString &text)
{
    return !text.isEmpty() && text != QLatin1String("0.0.0.0");
}

QString classMask(const QString &ip)
{
    const QStringList parts = ip.split(QLatin1Char('.'));
    bool okA = false;
    bool okD = false;
    const int a = parts.value(0).toInt(&okA);
    const int d = parts.size() == 4 ? parts.at(3).toInt(&okD) : 0;
    if (!okA || !okD || a <= 0 || d <= 0)
        return QString();
    if (a <= 126)
        return QStringLiteral("255.0.0.0");
    if (a >= 128 && a <= 191)
        return QStringLiteral("255.255.0.0");
    return QStringLiteral("255.255.255.0");
}

QString proposedGateway(const QString &ip, const QString &mask)
{
    const uint32_t network = ipStrToULong(mask) & ipStrToULong(ip);
    const QString text = QString::fromStdString(ulongToIp(network));
    return text.left(text.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".1");
}

bool deriveMaskGateway(const QString &ip, QString *mask, QString *gateway)
{
    if (ip.split(QLatin1Char('.')).size() != 4)
        return false;
    *mask = classMask(ip);
    *gateway = proposedGateway(ip, *mask);
    return true;
}

void addRow(CCsvWriter &writer, const CUIDeviceBean &device, const QString &mask, const QString &gateway)
{
    writer.text(device.m_strIP)
        .text(device.m_strSerialNum)
        .text(macWithColons(device.m_strMac))
        .number(device.m_lDevType)
        .number(device.m_nPort)
        .text(device.m_strIP)
        .text(mask)
        .text(gateway)
        .text(device.m_strUser)
        .secret(device.m_strPassword)
        .endRow();
}

QString rowFor(const CUIDeviceBean &device, const QString &mask, const QString &gateway)
{
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    addRow(writer, device, mask, gateway);
    return writer.content().chopped(1);
}

QList<CBatchEditNetAddrBean> parseRows(const QString &text, QList<CsvRowError> *errors, QList<int> *lines)
{
    const CsvTable table = CCsvReader::parse(text, kMaxLines);
    QList<CsvRowError> refused = table.errors;
    QList<CBatchEditNetAddrBean> rows;
    if (lines)
        lines->clear();
    // The first record is the header line.
    for (int r = 1; r < table.records.size(); ++r) {
        CsvRecord record = table.records.at(r);
        if (record.fields.size() < kColumns)
            continue;
        // The password is checked as the device gets it: without the tab the file puts before a
        // formula-like start.
        record.fields[9] = CCsvField::readSecret(record.fields.at(9));
        CCsvRowCheck check(record);
        CBatchEditNetAddrBean entry;
        entry.m_strText2 = check.address(0);
        // Texts the export wrote behind a tab (a serial number "=1+2") read back as they were.
        entry.m_strText10 = CCsvField::readFormulaCell(check.cell(1));
        entry.m_strText9 = CCsvField::readFormulaCell(check.cell(2)).remove(QLatin1Char(':'));
        entry.m_lValue2 = check.deviceType(3);
        entry.m_nValue = check.port(4);
        const CCsvRowCheck::NetAddress target = check.netAddress(5, 6, 7);
        entry.m_strText3 = target.ip;
        entry.m_strText4 = target.mask;
        entry.m_strText5 = target.gateway;
        // The device's address-change record holds the credentials in fields of this many bytes.
        entry.m_strText6 = check.text(8, kMaxCredentialBytes);
        entry.m_strText8 = check.secret(9, kMaxCredentialBytes);
        entry.m_strText7 = entry.m_strText8;
        if (!check.ok()) {
            refused.append(check.error());
            continue;
        }
        rows.append(entry);
        if (lines)
            lines->append(record.nLine);
    }
    for (const CsvRowError &error : refused)
        LOG_WARN(QStringLiteral("modify-IP file: %1").arg(CCsvReader::lineMessage(error)));
    if (errors)
        *errors = refused;
    return rows;
}

bool readFile(const QString &path, QList<CBatchEditNetAddrBean> *rows, QList<CsvRowError> *errors, QList<int> *lines)
{
    QByteArray bytes;
    if (!CCsvReader::readFile(path, kMaxFileSize, &bytes))
        return false;
    *rows = parseRows(CCsvReader::decode(bytes), errors, lines);
    return true;
}

QList<CBatchEditNetAddrBean> matchDevices(const QList<CBatchEditNetAddrBean> &rows, const QList<CUIDeviceBean> &devices,
                                          int *unmatched, QList<int> *rowIndexes)
{
    // First row per (old address, serial number, MAC); a hash keeps thousands of devices linear.
    QHash<QString, int> firstRow;
    firstRow.reserve(rows.size());
    const QChar sep(0x1f);
    for (int i = 0; i < rows.size(); ++i) {
        const CBatchEditNetAddrBean &row = rows.at(i);
        const QString key = row.m_strText2 + sep + row.m_strText10 + sep + macDigits(row.m_strText9);
        if (!firstRow.contains(key))
            firstRow.insert(key, i);
    }
    QList<CBatchEditNetAddrBean> matched;
    if (rowIndexes)
        rowIndexes->clear();
    int missing = 0;
    for (const CUIDeviceBean &device : devices) {
        const auto it =
            firstRow.constFind(device.m_strIP + sep + device.m_strSerialNum + sep + macDigits(device.m_strMac));
        if (it == firstRow.constEnd()) {
            ++missing;
            continue;
        }
        CBatchEditNetAddrBean entry = rows.at(it.value());
        entry.m_lIndex = device.m_lDevId;
        matched.append(entry);
        if (rowIndexes)
            rowIndexes->append(it.value());
    }
    if (unmatched)
        *unmatched = missing;
    return matched;
}

} // namespace mdfipcsv
