#include "widgets/sortkey.h"

CTableSortKey::CTableSortKey(const QString &text)
{
    const QString folded = text.trimmed().toCaseFolded();
    int i = 0;
    const int n = folded.size();
    while (i < n) {
        Token token;
        token.digits = folded.at(i).isDigit() && folded.at(i).unicode() < 128;
        const int start = i;
        while (i < n && (folded.at(i).isDigit() && folded.at(i).unicode() < 128) == token.digits)
            ++i;
        token.text = folded.mid(start, i - start);
        if (token.digits) {
            int zeros = 0;
            while (zeros < token.text.size() - 1 && token.text.at(zeros) == QLatin1Char('0'))
                ++zeros;
            token.text.remove(0, zeros);
        }
        m_tokens.append(token);
    }
}

int CTableSortKey::compare(const CTableSortKey &other) const
{
    const int common = qMin(m_tokens.size(), other.m_tokens.size());
    for (int i = 0; i < common; ++i) {
        const Token &a = m_tokens.at(i);
        const Token &b = other.m_tokens.at(i);
        int result = 0;
        if (a.digits && b.digits) {
            // Without leading zeros, a longer run is a larger number.
            result = a.text.size() - b.text.size();
            if (result == 0)
                result = a.text.compare(b.text);
        } else if (a.digits != b.digits) {
            // A number and a word: by their first characters, which are never equal.
            result = int(a.text.at(0).unicode()) - int(b.text.at(0).unicode());
        } else {
            result = a.text.compare(b.text);
        }
        if (result != 0)
            return result;
    }
    return m_tokens.size() - other.m_tokens.size();
}
