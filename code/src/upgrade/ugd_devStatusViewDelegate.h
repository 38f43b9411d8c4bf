#pragma once

// Paints the online upgrade dialog's list: a light line under every cell, the text of the cell in the
// row's colour, and in the address column the expand box of a recorder (a minus when its channels are
// shown, a plus when not) with its channels indented below it.

#include <QStyledItemDelegate>

class DevStatusViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DevStatusViewDelegate(QObject *parent = nullptr);
    ~DevStatusViewDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
