#include "config/cfg_mdfIpCsv.h"

#include "common/common_csv.h"
#include "common/common_csvWriter.h"
#include "common/common_fieldCheck.h"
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

QList<CBatchEditNetAddrBean> parseRows(const QString &text, QList<CsvRowError> *errors)
{
    const CsvTable table = CCsvReader::parse(text, kMaxLines);
    QList<CsvRowError> refused = table.errors;
    QList<CBatchEditNetAddrBean> rows;
    // The first record is the header line.
    for (int r = 1; r < table.records.size(); ++r) {
        const CsvRecord &record = table.records.at(r);
        const QStringList &f = record.fields;
        if (f.size() < kColumns)
            continue;
        QString reason;
        int port = 0;
        const CFieldCheck::PortCheck portCheck = CFieldCheck::checkPort(f.at(4), &port);
        const QString password = CCsvField::readSecret(f.at(9));
        if (!CFieldCheck::isDottedIPv4(f.at(0)))
            reason = QCoreApplication::translate("CCfgCenterThread", "Invalid IP address: %1").arg(f.at(0));
        else if (portCheck != CFieldCheck::PortOk)
            reason = CFieldCheck::portMessage(
                portCheck, QCoreApplication::translate("CCfgCenterThread", "The port cannot be empty"));
        else if (!CFieldCheck::isDottedIPv4(f.at(5)))
            reason = QCoreApplication::translate("CCfgCenterThread", "Invalid IP address: %1").arg(f.at(5));
        // The mask is held to the batch dialog's rule: its one bits contiguous from the top.
        else if ((!f.at(6).isEmpty() && !isContiguousMask(f.at(6))) ||
                 (!f.at(7).isEmpty() && !CFieldCheck::isDottedIPv4(f.at(7))))
            reason = QCoreApplication::translate("CCfgCenterThread", "Invalid subnet mask or gateway");
        // A device given its mask must be a host of that subnet, and its gateway another one.
        else if (!f.at(6).isEmpty() && !isHostOfSubnet(f.at(5), f.at(6)))
            reason = QCoreApplication::translate("CCfgCenterThread",
                                                 "The IP address is the network or broadcast address of its subnet");
        else if (!f.at(6).isEmpty() && !f.at(7).isEmpty() && !isGatewayInSubnet(f.at(5), f.at(6), f.at(7)))
            reason = QCoreApplication::translate("CCfgCenterThread", "The gateway is not in the device's subnet");
        else if (password.toUtf8().size() > kMaxCredentialBytes || f.at(8).toUtf8().size() > kMaxCredentialBytes)
            reason = QCoreApplication::translate("CCfgCenterThread",
                                                 "The username or password of %1 is longer than %2 bytes")
                         .arg(f.at(0))
                         .arg(kMaxCredentialBytes);
        if (!reason.isEmpty()) {
            refused.append({record.nLine, reason});
            continue;
        }
        CBatchEditNetAddrBean entry;
        entry.m_strText2 = f.at(0);
        // Texts the export wrote behind a tab (a serial number "=1+2") read back as they were.
        entry.m_strText10 = CCsvField::readFormulaCell(f.at(1));
        entry.m_strText9 = CCsvField::readFormulaCell(f.at(2)).remove(QLatin1Char(':'));
        qint64 type = 0;
        CFieldCheck::toBoundedInt(f.at(3), 0, INT32_MAX, &type);
        entry.m_lValue2 = type;
        entry.m_nValue = port;
        entry.m_strText3 = f.at(5);
        entry.m_strText4 = f.at(6);
        entry.m_strText5 = f.at(7);
        entry.m_strText6 = CCsvField::readFormulaCell(f.at(8));
        entry.m_strText8 = password;
        entry.m_strText7 = password;
        rows.append(entry);
    }
    for (const CsvRowError &error : refused)
        LOG_WARN(QStringLiteral("modify-IP file: %1").arg(CCsvReader::lineMessage(error)));
    if (errors)
        *errors = refused;
    return rows;
}

bool readFile(const QString &path, QList<CBatchEditNetAddrBean> *rows, QList<CsvRowError> *errors)
{
    QByteArray bytes;
    if (!CCsvReader::readFile(path, kMaxFileSize, &bytes))
        return false;
    *rows = parseRows(CCsvReader::decode(bytes), errors);
    return true;
}

QList<CBatchEditNetAddrBean> matchDevices(const QList<CBatchEditNetAddrBean> &rows, const QList<CUIDeviceBean> &devices,
                                          int *unmatched)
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
    }
    if (unmatched)
        *unmatched = missing;
    return matched;
}

} // namespace mdfipcsv
