/*
 * Judges single pieces of text without keeping any state: the checks parse or scan their argument
 * and answer at once. They build on each other: isServerAddress asks isHostNameOrAddress for the
 * form, then isDottedIPv4 whether it is an address, and only then checkIPRange for its range.
 * textFault refuses what hasControlChar or firstDisguisingChar finds, while shownText writes the
 * same disguising characters out instead of refusing them.
 */
#include "common/common_fieldCheck.h"

#include "common/common_func.h"

#include <QStringList>

#include <algorithm>

CFieldCheck::PortCheck CFieldCheck::checkPort(const QString &text, int *port)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return PortEmpty;
    bool ok = false;
    // Parsed as 64 bits so that "70000" is reported as out of range; only a number too long even
    // for that comes back as PortNotNumber.
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok)
        return PortNotNumber;
    if (value < 1 || value > 65535)
        return PortOutOfRange;
    // Written on success only, and port may be null when just the verdict is wanted.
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
        // At most three characters, so the toInt() below sees 999 at most and cannot overflow.
        if (part.isEmpty() || part.size() > 3)
            return false;
        // The digits are compared one by one because toInt() alone would also take a sign, as in
        // "+12".
        for (const QChar ch : part) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
        }
        // A single "0" is a valid part; "00" and "010" are not.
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

namespace {

// A label a resolver may read as part of an address: decimal digits, or "0x" and hexadecimal digits.
bool isNumericLabel(const QString &label)
{
    // A bare "0x" counts as numeric. An empty label does not, and isHostNameOrAddress refuses it
    // later in its own loop.
    QString digits = label;
    int base = 10;
    if (label.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = label.mid(2);
        base = 16;
    }
    if (digits.isEmpty())
        return base == 16;
    for (const QChar c : digits) {
        const bool decimal = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex =
            (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!decimal && !(base == 16 && hex))
            return false;
    }
    return true;
}

} // namespace

bool CFieldCheck::isDisguisingChar(uint ucs4)
{
    return (ucs4 >= 0x202A && ucs4 <= 0x202E) || (ucs4 >= 0x2066 && ucs4 <= 0x2069) || ucs4 == 0x200B ||
           ucs4 == 0x2060 || ucs4 == 0xFEFF;
}

uint CFieldCheck::firstDisguisingChar(const QString &text)
{
    // Every character named above lies in the BMP: no pair of surrogates can make one.
    for (const QChar c : text) {
        if (isDisguisingChar(c.unicode()))
            return c.unicode();
    }
    return 0;
}

QString CFieldCheck::textFault(const QString &text)
{
    if (hasControlChar(text))
        return tr("The text cannot contain control characters.");
    if (const uint disguising = firstDisguisingChar(text))
        return tr("The text cannot contain invisible format characters (%1).").arg(codePointText(disguising));
    return QString();
}

QString CFieldCheck::codePointText(uint ucs4)
{
    return QStringLiteral("U+%1").arg(ucs4, 4, 16, QLatin1Char('0')).toUpper();
}

QString CFieldCheck::shownText(const QString &text)
{
    if (!firstDisguisingChar(text))
        return text;
    QString out;
    // Room for two marks: "<U+202E>" has eight characters and replaces one.
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (isDisguisingChar(c.unicode()))
            out += QLatin1Char('<') + codePointText(c.unicode()) + QLatin1Char('>');
        else
            out += c;
    }
    return out;
}

bool CFieldCheck::isServerAddress(const QString &text)
{
    if (!isHostNameOrAddress(text))
        return false;
    if (!isDottedIPv4(text))
        return true;
    return checkIPRange(text, false);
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
    const QStringList labels = text.split(QLatin1Char('.'));
    // Only the last label is tested: "1.example" passes, "example.1" does not. After a trailing
    // dot the last label is empty and fails in the loop below.
    if (isNumericLabel(labels.last()))
        return false;
    for (const QString &label : labels) {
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
