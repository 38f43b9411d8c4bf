#pragma once

// The key by which table cells sort: the trimmed text, case-insensitive, with runs of digits compared
// by value, so ports sort 80, 443, 8000 and "--" (no value) comes before any number or name. The key
// is one string that compares ordinally, so extracting it costs one allocation per cell and the order
// is a strict weak order, as std::stable_sort needs.

#include <QString>

class CTableSortKey
{
public:
    CTableSortKey() = default;
    explicit CTableSortKey(const QString &text);

    // Negative, zero or positive as this key sorts before, with or after the other.
    int compare(const CTableSortKey &other) const { return m_key.compare(other.m_key); }
    bool operator<(const CTableSortKey &other) const { return m_key < other.m_key; }

private:
    // Text runs stay as case-folded text (they never hold ASCII digits). A digit run becomes '0', one
    // code unit holding the run's length without leading zeros, then those digits: it starts inside
    // the digit band, so it meets text as a digit would, and a longer number sorts after a shorter one.
    QString m_key;
};
