#pragma once

// The columns of a table over rows of one type: each column's title and how a row gives the text of
// its cell. Column 0 is the check column, titled "√" and without text. A table model answers its
// column count, titles and cell texts from its set, so tables that differ only in their columns differ
// only in the set they build (again on every retranslation, since the titles are translated).

#include "common/common_fieldCheck.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

template<typename Row> class CVXColumnSet
{
public:
    using CellText = std::function<QVariant(const Row &)>;

    CVXColumnSet() { m_lstTitles << QStringLiteral("√"); }

    // Appends a column; its cells show what text gives for their row.
    CVXColumnSet &add(const QString &title, CellText text)
    {
        m_lstTitles << title;
        m_vecTexts << std::move(text);
        return *this;
    }

    int size() const { return m_lstTitles.size(); }
    const QStringList &titles() const { return m_lstTitles; }

    // The text of the row's cell in the column: an empty text for the check column and for a column the
    // set does not hold. Texts come from devices: an invisible format character (a right-to-left
    // override) is shown written out, so it cannot make a row read as another.
    QVariant text(const Row &row, int column) const
    {
        if (column < 1 || column > m_vecTexts.size())
            return QString();
        const QVariant value = m_vecTexts.at(column - 1)(row);
        if (value.type() == QVariant::String)
            return CFieldCheck::shownText(value.toString());
        return value;
    }

private:
    QStringList m_lstTitles;
    QVector<CellText> m_vecTexts;
};
