#include "config/cfg_mdfIpCsv.h"

#include "common/common_func.h"
#include "device/dev_deviceBean.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTextCodec>
#include <QTextStream>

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

QString cleanField(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(','));
    out.remove(QLatin1Char('\n'));
    out.remove(QLatin1Char('\r'));
    return out;
}

QString rowFor(const CUIDeviceBean &device, const QString &mask, const QString &gateway)
{
    const QStringList fields = {
        cleanField(device.m_strIP),
        cleanField(device.m_strSerialNum),
        cleanField(macWithColons(device.m_strMac)),
        QString::number(device.m_lDevType),
        QString::number(device.m_nPort),
        cleanField(device.m_strIP),
        cleanField(mask),
        cleanField(gateway),
        cleanField(device.m_strUser),
        cleanField(device.m_strPassword),
    };
    return fields.join(QLatin1Char(','));
}

QList<CBatchEditNetAddrBean> parseRows(const QString &textAfterHeader)
{
    QList<CBatchEditNetAddrBean> rows;
    const QStringList lines = textAfterHeader.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList f = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (f.size() < kColumns)
            continue;
        CBatchEditNetAddrBean entry;
        entry.m_strText2 = f.at(0);
        entry.m_strText10 = f.at(1);
        entry.m_strText9 = QString(f.at(2)).remove(QLatin1Char(':'));
        entry.m_lValue2 = f.at(3).toLongLong();
        entry.m_nValue = qint32(f.at(4).toUInt());
        entry.m_strText3 = f.at(5);
        entry.m_strText4 = f.at(6);
        entry.m_strText5 = f.at(7);
        entry.m_strText6 = f.at(8);
        entry.m_strText8 = f.at(9);
        entry.m_strText7 = f.at(9);
        rows.append(entry);
    }
    return rows;
}

bool readFile(const QString &path, QList<CBatchEditNetAddrBean> *rows)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return false;
    QTextStream stream(bytes);
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    if (gbk)
        stream.setCodec(gbk);
    // The byte-order mark, when present, overrides the codec set above.
    stream.setAutoDetectUnicode(true);
    stream.readLine();
    *rows = parseRows(stream.readAll());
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
        const QString key = row.m_strText2 + sep + row.m_strText10 + sep + row.m_strText9;
        if (!firstRow.contains(key))
            firstRow.insert(key, i);
    }
    QList<CBatchEditNetAddrBean> matched;
    int missing = 0;
    for (const CUIDeviceBean &device : devices) {
        const auto it = firstRow.constFind(device.m_strIP + sep + device.m_strSerialNum + sep + device.m_strMac);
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
