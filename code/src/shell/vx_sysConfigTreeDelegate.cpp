/*
 * Draws each row of the page tree entirely by itself, without calling the base class, so style
 * features that are not painted here do not appear.
 */
#include "shell/vx_sysConfigTreeDelegate.h"

#include <QPainter>
#include <QPixmap>

SysConfigTreeDelegate::SysConfigTreeDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

SysConfigTreeDelegate::~SysConfigTreeDelegate() = default;

void SysConfigTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Shared anchor for arrow and text. With a row from 0 to 39 it is (39 - 11) / 2 = 14, so the
    // arrow starts at y 9 and the text box at y -2.
    const int middle = rect.top() + (rect.bottom() - rect.top() - 11) / 2;
    if (!index.model()->hasChildren(index)) {
        // The fill starts 20 px left of the item's rectangle to cover the strip before it.
        painter->fillRect(rect.adjusted(-20, 0, 0, 0),
                          selected ? QColor(0x4B, 0x90, 0xDE, 0x0D) : QColor(0xFB, 0xFB, 0xFB));
    }
    painter->drawPixmap(rect.right() - 31, middle - 5, QPixmap(QStringLiteral(":/images/tree_fold_normal.png")));
    const QString text = index.data(Qt::DisplayRole).toString();
    // The painter is shared with the rows drawn next, so its pen is put back at the end.
    const QPen oldPen = painter->pen();
    painter->setPen(selected || hovered ? QColor(0x4B, 0x90, 0xDE) : QColor(0x66, 0x66, 0x66));
    QRect textRect = rect;
    textRect.setLeft(rect.left() + 16);
    textRect.setTop(middle - 16);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->setPen(oldPen);
}

QSize SysConfigTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), 40);
}
