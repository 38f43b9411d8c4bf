/*
 * Keeps the width the base delegate works out and replaces only the height.
 */
#include "widgets/completerdelegate.h"

CompleterDelegate::CompleterDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

QSize CompleterDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 30);
}
