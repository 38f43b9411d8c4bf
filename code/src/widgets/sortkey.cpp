/*
 * Builds the sort key in one pass over the folded text, copying text and rewriting each digit run.
 */
#include "widgets/sortkey.h"

namespace {
// Narrower than QChar::isDigit, which also accepts other scripts' digits.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
} // namespace

CTableSortKey::CTableSortKey(const QString &text)
{
    const QString folded = text.trimmed().toCaseFolded();
    const int n = folded.size();
    m_key.reserve(n + 8);
    int i = 0;
    while (i < n) {
        if (!isAsciiDigit(folded.at(i))) {
            m_key.append(folded.at(i));
            ++i;
            continue;
        }
        int start = i;
        while (i < n && isAsciiDigit(folded.at(i)))
            ++i;
        // Stops before the last digit, so "000" keeps one "0".
        while (start < i - 1 && folded.at(start) == QLatin1Char('0'))
            ++start;
        // "0443" gives length 3 and "80" gives 2, so 80 sorts first.
        const int length = i - start;
        m_key.append(QLatin1Char('0'));
        m_key.append(QChar(ushort(qMin(length, 0xFFFF))));
        m_key.append(folded.midRef(start, length));
    }
}
