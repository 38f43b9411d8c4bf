/*
 * Turns the cells of one imported row into checked values and keeps the first refusal. A typed
 * read such as number() or text() first asks reading(), takes its cell through cell() and hands a
 * fault to refuse(), which fills m_error; after that, later typed reads return a fallback without
 * looking at their cells. A fallback can look like a real value, so the caller has to ask ok()
 * after its last read and before using any result. The record is held by reference and has to
 * outlive the checker.
 */
#include "common/common_csvRowCheck.h"

#include "common/common_fieldCheck.h"
#include "common/common_func.h"
#include "common/common_netAddressRules.h"

#include <QStringList>

#include <cstdint>

CCsvRowCheck::CCsvRowCheck(const CsvRecord &record)
    : m_record(record)
{
    // Set before any cell is read, so that a later refusal needs to add only the column and the
    // reason.
    m_error.nLine = record.nLine;
}

QString CCsvRowCheck::cell(int column) const
{
    // value() gives an empty string for an index outside the list, so a row with too few cells
    // reads as if the missing ones were empty.
    return m_record.fields.value(column);
}

void CCsvRowCheck::refuse(int column, const QString &reason)
{
    // ok() tests whether the reason is empty, so a refusal counts only when its reason holds text.
    if (!ok())
        return;
    m_error.nColumn = column + 1;
    m_error.strReason = reason;
}

namespace {

// Digits with an optional sign: a number, however many digits it has.
bool isIntegerText(const QString &text)
{
    // A lone "+" or "-" has size 1 and first 1, so the size test below refuses it.
    const int first = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() <= first)
        return false;
    for (int i = first; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

bool CCsvRowCheck::isInteger(int column, QString *value)
{
    *value = cell(column).trimmed();
    // The digits are checked apart from the range, so that "12a" is reported as no number and an
    // over-long run of digits as out of range.
    if (value->isEmpty())
        refuse(column, tr("The value is empty"));
    else if (!isIntegerText(*value))
        refuse(column, tr("The value is not a number"));
    return ok();
}

qint64 CCsvRowCheck::number(int column, qint64 min, qint64 max, const QString &rangeReason)
{
    QString value;
    qint64 parsed = min;
    // With a range of 1-100, "12a" is refused by isInteger(), while "250" passes it and is refused
    // by the bounds below; both return min.
    if (!reading() || !isInteger(column, &value))
        return min;
    if (!CFieldCheck::toBoundedInt(value, min, max, &parsed))
        refuse(column, rangeReason.isEmpty() ? tr("The value is out of range (%1-%2)").arg(min).arg(max) : rangeReason);
    return ok() ? parsed : min;
}

qint64 CCsvRowCheck::optionalNumber(int column, qint64 min, qint64 max, qint64 emptyValue)
{
    // emptyValue is not held to [min, max], so it may lie outside the range to mark an absent
    // number.
    if (reading() && cell(column).trimmed().isEmpty())
        return emptyValue;
    return number(column, min, max);
}

qint64 CCsvRowCheck::choice(int column, const QVector<qint64> &choices)
{
    QString value;
    if (!reading() || choices.isEmpty() || !isInteger(column, &value))
        return choices.value(0);
    qint64 parsed = 0;
    // The first and last choice serve as bounds, which is why the list has to ascend. With 1, 2, 4
    // the value 3 passes the bounds and is refused by contains().
    if (!CFieldCheck::toBoundedInt(value, choices.first(), choices.last(), &parsed) || !choices.contains(parsed)) {
        QStringList texts;
        for (qint64 c : choices)
            texts << QString::number(c);
        refuse(column, tr("The value is not one of %1").arg(texts.join(QStringLiteral(", "))));
    }
    return ok() ? parsed : choices.first();
}

bool CCsvRowCheck::fitsRoom(int column, const QString &value, int maxBytes)
{
    // The size is taken in UTF-8 bytes, not characters: ten Chinese characters of three bytes each
    // need room for 30.
    if (value.toUtf8().size() <= maxBytes)
        return true;
    refuse(column, tr("The text is longer than %1 bytes").arg(maxBytes));
    return false;
}

QString CCsvRowCheck::text(int column, int maxBytes)
{
    if (!reading())
        return QString();
    // A formula-like text the program wrote behind a tab reads back as written.
    const QString value = CCsvField::readFormulaCell(cell(column));
    if (CFieldCheck::hasControlChar(value))
        refuse(column, tr("The text holds a control character"));
    else if (const uint disguising = CFieldCheck::firstDisguisingChar(value))
        refuse(column,
               tr("The text holds an invisible format character (%1)").arg(CFieldCheck::codePointText(disguising)));
    else
        fitsRoom(column, value, maxBytes);
    // The result of fitsRoom() need not be kept above, since its refusal already shows in ok().
    return ok() ? value : QString();
}

QString CCsvRowCheck::secret(int column, int maxBytes)
{
    if (!reading())
        return QString();
    const QString value = cell(column);
    return fitsRoom(column, value, maxBytes) ? value : QString();
}

QString CCsvRowCheck::address(int column)
{
    if (!reading())
        return QString();
    // Taken without trimming, unlike the number cells.
    const QString value = cell(column);
    if (!CFieldCheck::isDottedIPv4(value))
        refuse(column, tr("Invalid IP Address"));
    return ok() ? value : QString();
}

QString CCsvRowCheck::host(int column, int maxBytes)
{
    if (!reading())
        return QString();
    const QString value = cell(column);
    if (!CFieldCheck::isServerAddress(value))
        refuse(column, tr("The server address is not a host name or IP address"));
    else
        fitsRoom(column, value, maxBytes);
    return ok() ? value : QString();
}

int CCsvRowCheck::port(int column)
{
    if (!reading())
        return 0;
    int value = 0;
    const CFieldCheck::PortCheck check = CFieldCheck::checkPort(cell(column), &value);
    if (check != CFieldCheck::PortOk)
        refuse(column, CFieldCheck::portMessage(check, tr("The port cannot be empty")));
    return ok() ? value : 0;
}

QString CCsvRowCheck::storedAddress(int column, const QString &kindReason)
{
    if (!reading())
        return QString();
    const QString value = cell(column);
    if (!value.isEmpty() && !CFieldCheck::isDottedIPv4(value))
        refuse(column, kindReason);
    return ok() ? value : QString();
}

qint64 CCsvRowCheck::deviceType(int column)
{
    return number(column, 0, INT32_MAX);
}

CCsvRowCheck::NetAddress CCsvRowCheck::netAddress(int ipColumn, int maskColumn, int gatewayColumn)
{
    if (!reading())
        return {};
    const NetAddress value{cell(ipColumn), cell(maskColumn), cell(gatewayColumn)};
    const CNetAddressRules::Fault fault = CNetAddressRules::check(value.ip, value.mask, value.gateway);
    if (fault == CNetAddressRules::Fault::None)
        return value;
    // The fault is put on the address column unless it concerns the mask or the gateway. With
    // columns 3, 4 and 5, a mask fault picks 4, which refuse() reports as 5.
    int column = ipColumn;
    if (CNetAddressRules::fieldOf(fault) == CNetAddressRules::Field::Mask)
        column = maskColumn;
    else if (CNetAddressRules::fieldOf(fault) == CNetAddressRules::Field::Gateway)
        column = gatewayColumn;
    refuse(column, CNetAddressRules::rowReason(fault));
    return {};
}
