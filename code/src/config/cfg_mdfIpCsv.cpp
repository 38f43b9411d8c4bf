/*
 * Converts between device records and the rows of the modify-IP CSV file. On the way out,
 * deriveMaskGateway can fill in missing network settings and addRow writes the cells. On the way
 * in, readFile decodes the bytes and parseRows checks each record, passing accepted ones to a
 * sink; matchDevices then ties rows to devices. headerLabels, addRow and parseRows share one
 * column order by position alone, so a column moved in one must move in all three.
 */
#include "config/cfg_mdfIpCsv.h"

#include "common/common_csv.h"
#include "common/common_csvRowCheck.h"
#include "common/common_csvWriter.h"
#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "config/cfg_mdfIpRowMatch.h"
#include "device/dev_deviceBean.h"

#include <QCoreApplication>
#include <QHash>

#include <utility>

namespace mdfipcsv {

QStringList headerLabels()
{
    // The macro only marks the titles for translation; the lookup happens below on every call, so
    // the result follows the language installed at that moment.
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
        // The bound keeps a short text from ending in a colon: "0011" becomes "00:11", five
        // characters long, and position 5 is then skipped.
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
    // With any part count other than four okD stays false, so the test below returns an empty
    // mask.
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

// The address is written twice: the first cell identifies the device on import and must stay as
// exported, while the sixth is the one to edit.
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
    // Drops the line break that endRow() added.
    return writer.content().chopped(1);
}

void parseRows(const QString &text, const RowSink &sink, QList<CsvRowError> *errors)
{
    QList<CsvRowError> refused;
    bool header = true;
    // Each record is checked as it is read and only what it yields is kept: the file's table is never
    // held whole.
    const CsvTable table = CCsvReader::parse(text, kMaxLines, nullptr, [&](const CsvRecord &read) {
        // The first record is the header line.
        if (std::exchange(header, false) || read.fields.size() < kColumns)
            return;
        CsvRecord record = read;
        // The password is checked as the device gets it: without the tab the file puts before a
        // formula-like start.
        record.fields[9] = CCsvField::readSecret(record.fields.at(9));
        CCsvRowCheck check(record);
        CBatchEditNetAddrBean entry;
        entry.m_strText2 = check.address(0);
        // Texts the export wrote behind a tab (a serial number "=1+2") read back as they were.
        entry.m_strText10 = CCsvField::readFormulaCell(check.cell(1));
        // Undoes macWithColons, so the entry carries the MAC without colons.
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
        // Tested once all cells are read, so a row yields at most one error and a refused row
        // never reaches the sink.
        if (!check.ok()) {
            refused.append(check.error());
            return;
        }
        // Called while parsing is still under way, so rows may already have been handed on when a
        // later record is refused; an error does not take them back.
        sink(entry, record.nLine);
    });
    // The routine's own refusals (an open quote, the line cap) come first, then the rows'.
    refused = table.errors + refused;
    for (const CsvRowError &error : refused)
        LOG_WARN(QStringLiteral("modify-IP file: %1").arg(CCsvReader::lineMessage(error)));
    // Replaces the caller's list, even with an empty one, instead of adding to it.
    if (errors)
        *errors = refused;
}

// Rows and lines grow together, so lines->at(i) is the file line of the row at index i.
QList<CBatchEditNetAddrBean> parseRows(const QString &text, QList<CsvRowError> *errors, QList<int> *lines)
{
    QList<CBatchEditNetAddrBean> rows;
    if (lines)
        lines->clear();
    parseRows(
        text,
        [&](const CBatchEditNetAddrBean &row, int line) {
            rows.append(row);
            if (lines)
                lines->append(line);
        },
        errors);
    return rows;
}

// On false the sink has not been called and *errors is untouched; on true there may still be
// refused rows, so callers need to look at both.
bool readFile(const QString &path, const RowSink &sink, QList<CsvRowError> *errors)
{
    QString text;
    {
        // The bytes go as soon as they are text: the file is held once, not twice, while it is read.
        QByteArray bytes;
        if (!CCsvReader::readFile(path, kMaxFileSize, &bytes))
            return false;
        text = CCsvReader::decode(bytes);
    }
    parseRows(text, sink, errors);
    return true;
}

bool readFile(const QString &path, QList<CBatchEditNetAddrBean> *rows, QList<CsvRowError> *errors, QList<int> *lines)
{
    if (lines)
        lines->clear();
    // Cleared before reading, so a file that cannot be read leaves no rows from an earlier call.
    rows->clear();
    return readFile(
        path,
        [&](const CBatchEditNetAddrBean &row, int line) {
            rows->append(row);
            if (lines)
                lines->append(line);
        },
        errors);
}

QList<CBatchEditNetAddrBean> matchDevices(const QList<CBatchEditNetAddrBean> &rows, const QList<CUIDeviceBean> &devices,
                                          int *unmatched, QList<int> *rowIndexes)
{
    CMdfIpRowMatch match(devices);
    // Rows are offered in file order because the first of several matching rows wins. The index
    // passed along is what *rowIndexes reports, and it also fits the line list filled by readFile.
    for (int i = 0; i < rows.size(); ++i)
        match.offer(rows.at(i), i);
    return match.matched(unmatched, rowIndexes);
}

} // namespace mdfipcsv
