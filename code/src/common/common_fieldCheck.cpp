#include "common/common_fieldCheck.h"

#include <QStringList>

CFieldCheck::PortCheck CFieldCheck::checkPort(const QString &text, int *port)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return PortEmpty;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok)
        return PortNotNumber;
    if (value < 1 || value > 65535)
        return PortOutOfRange;
    if (port)
        *port = int(value);
    return PortOk;
}

QString CFieldCheck::portMessage(PortCheck check, const QString &emptyMessage)
{
    switch (check) {
    case PortEmpty:
        return emptyMessage;
    case PortNotNumber:
        return tr("The port is not a number");
    case PortOutOfRange:
        return tr("The port is out of range (1-65535)");
    default:
        return QString();
    }
}

bool CFieldCheck::isDottedIPv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar ch : part) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
        }
        if (part.size() > 1 && part.at(0) == QLatin1Char('0'))
            return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

bool CFieldCheck::toBoundedInt(const QString &text, qint64 min, qint64 max, qint64 *value)
{
    bool ok = false;
    const qlonglong parsed = text.trimmed().toLongLong(&ok);
    if (!ok || parsed < min || parsed > max)
        return false;
    if (value)
        *value = parsed;
    return true;
}
