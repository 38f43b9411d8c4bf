#pragma once

// Paints each row of a TreeModel from its node: background by hover and selection, fold mark, check
// box, icon with overlays, coloured text and, while the row is hovered or selected, the hover buttons
// at its right end. It records each row's painted rectangle in the node for the view's hit tests.

#include <QStyledItemDelegate>

class TreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TreeItemDelegate(bool checkable, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    bool isCheckable() const { return m_bCheckable; }

private:
    bool m_bCheckable = false;
};
