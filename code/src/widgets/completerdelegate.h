#pragma once

// Item delegate of the project selectors' completer pop-up: every row is exactly 30 px high.

#include <QStyledItemDelegate>

class CompleterDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CompleterDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
