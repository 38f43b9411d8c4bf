#pragma once

// Checks that what a page shows fits the smallest screen the program is used on (1366x768): a table's
// column reached by scrolling sideways, cell texts and combo boxes shown whole.

#include "widgets/vxtablemodel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QList>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

// Scrolls the table to its right end and tells whether the column then shows whole inside the view.
inline bool scrolledToEndShows(QTableView *view, int column)
{
    QScrollBar *bar = view->horizontalScrollBar();
    bar->setValue(bar->maximum());
    const int left = view->columnViewportPosition(column);
    return view->columnWidth(column) > 0 && left >= 0 && left + view->columnWidth(column) <= view->viewport()->width();
}

// The items of the combo boxes shown under root that their fields cannot show whole, as
// "objectName: item", and the combos that a parent cuts, as "objectName outside parent".
inline QStringList cutComboItems(const QWidget *root)
{
    QStringList cut;
    for (QComboBox *combo : root->findChildren<QComboBox *>()) {
        if (!combo->isVisibleTo(root))
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // A combo that outgrew a parent of fixed width is cut by it (rows scrolled out of sight are
        // reached by scrolling: only the sides count).
        for (const QWidget *parent = combo->parentWidget(); parent; parent = parent->parentWidget()) {
            const int left = combo->mapTo(parent, QPoint(0, 0)).x();
            if (left < 0 || left + combo->width() > parent->width())
                cut << combo->objectName() + QStringLiteral(" outside ") + parent->objectName();
            if (parent == root)
                break;
        }
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > field.width())
                cut << combo->objectName() + QStringLiteral(": ") + combo->itemText(i);
        }
    }
    return cut;
}

// The cell texts of the columns that their cells cannot show whole. The delegates draw a cell's text
// 20 px in, in 12 px of the table's font, and cut it 20 px before the cell's end.
inline QStringList cutCellTexts(const QTableView *view, const QList<int> &columns)
{
    constexpr int kCellInset = 20;
    QFont cellFont = view->font();
    cellFont.setPixelSize(12);
    const QFontMetrics cells(cellFont);
    QStringList cut;
    for (int column : columns) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QString text = view->model()->index(row, column).data(VX_ROLE_TEXT).toString();
            if (cells.horizontalAdvance(text) > view->columnWidth(column) - kCellInset)
                cut << text;
        }
    }
    return cut;
}
