#pragma once

// The key by which table cells sort: the trimmed text, case-insensitive, with runs of digits compared
// by value, so ports sort 80, 443, 8000 and "--" (no value) comes before any number or name. The order
// is a strict weak order, as std::stable_sort needs.

#include <QString>
#include <QVector>

class CTableSortKey
{
public:
    CTableSortKey() = default;
    explicit CTableSortKey(const QString &text);

    // Negative, zero or positive as this key sorts before, with or after the other.
    int compare(const CTableSortKey &other) const;

private:
    struct Token
    {
        bool digits = false;
        QString text; // case-folded text, or the digits without leading zeros
    };
    QVector<Token> m_tokens;
};
