#pragma once

// Checks that what a page shows fits the smallest screen the program is used on (1366x768): a table's
// column reached by scrolling sideways, combo boxes that show every item whole.

#include <QComboBox>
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
