#include "common/common_fieldCheck.h"

#include <QStringList>

#include <algorithm>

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

bool CFieldCheck::isControlChar(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

bool CFieldCheck::hasControlChar(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isControlChar);
}

bool CFieldCheck::isHostNameOrAddress(const QString &text)
{
    if (text.isEmpty() || text.size() > 253)
        return false;
    bool digitsAndDots = true;
    for (const QChar c : text) {
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            digitsAndDots = false;
    }
    if (digitsAndDots)
        return isDottedIPv4(text);
    for (const QString &label : text.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label) {
            const bool letter =
                (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (!letter && !digit && c != QLatin1Char('-'))
                return false;
        }
    }
    return true;
}
