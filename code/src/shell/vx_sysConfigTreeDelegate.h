#pragma once

// Paints the entries of the client configuration dialog's page tree: a flat row, light blue when
// selected, an arrow at the right and the title in grey or in the accent colour; every row 40 px high.

#include <QStyledItemDelegate>

class SysConfigTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SysConfigTreeDelegate(QObject *parent = nullptr);
    ~SysConfigTreeDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
