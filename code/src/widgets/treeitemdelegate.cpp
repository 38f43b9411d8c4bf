/*
 * Draws a tree row directly from the TreeItem behind the index, while check state, text and text
 * colour come from the model's roles. Painting also writes to the node: its rectangle is stored
 * for later hit tests. The order matters, as the background is filled first and the marks, icons,
 * text and buttons go on top of it.
 */
#include "widgets/treeitemdelegate.h"

#include "common/common_def.h"
#include "widgets/treeitem.h"

#include <QPainter>
#include <QPixmap>

namespace {
const int kRowHeight = 30;
// QRect::bottom() is top + height - 1, so in a 30 px row the margin in paint comes to (29 - 23) /
// 2 = 3.
const int kImageHeight = 23;
const int kButtonWidth = 24;
} // namespace

TreeItemDelegate::TreeItemDelegate(bool checkable, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_bCheckable(checkable)
{}

QSize TreeItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}

void TreeItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid()) {
        return;
    }
    // Valid only for models that store a TreeItem pointer in their indexes.
    auto *item = static_cast<TreeItem *>(index.internalPointer());
    if (!item || item->data().isPlaceholder()) {
        return;
    }
    const QRect rect = option.rect;
    item->setRect(rect);
    if (index.column() != 0) {
        return;
    }
    const int left = rect.left();
    const int top = rect.top();
    // Vertical offset that centres a 23 px image in the row.
    const int margin = (rect.bottom() - rect.top() - kImageHeight) / 2;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool selected = option.state & QStyle::State_Selected;

    painter->save();
    // Widened to the left so the view's own branch area takes the row's colour too.
    QRect background = rect;
    background.setLeft(left - 40);
    painter->fillRect(background, selected ? COLOR_HOVER_BORDER : (hovered ? COLOR_HOVER_BG : COLOR_WHITE));

    // Drawn left of the item's own rectangle, in the strip that the widened background has just
    // filled.
    if (item->childCount() > 0) {
        const QString fold =
            item->isExpanded() ? QStringLiteral(":/images/tree_fold.png") : QStringLiteral(":/images/tree_unfold.png");
        painter->drawPixmap(left - 20, top + margin, QPixmap(fold));
    }

    if (m_bCheckable) {
        // As a boolean, a non-zero integer state counts as checked, so a partial state would get
        // the checked image too.
        const bool checked = index.data(Qt::CheckStateRole).toBool();
        QString box = QStringLiteral(":/images/checkbox_new.png");
        if (checked) {
            box = QStringLiteral(":/images/checked_new.png");
        } else if (hovered) {
            box = QStringLiteral(":/images/checked_new_hover.png");
        }
        painter->drawPixmap(left + 2, top + margin + 4, QPixmap(box));
    }

    const QPoint iconPos(m_bCheckable ? left + 20 : left, top + margin);
    if (!item->icon().isEmpty()) {
        painter->drawPixmap(iconPos, QPixmap(item->icon()));
    }
    // The overlays share the icon's position and are stacked in list order.
    if (item->data().kind() == 1) {
        for (const QString &overlay : item->overlayIcons()) {
            painter->drawPixmap(iconPos, QPixmap(overlay));
        }
    }

    const QVariant colour = index.data(Qt::ForegroundRole);
    QPen pen = painter->pen();
    pen.setColor(colour.canConvert<QColor>() ? colour.value<QColor>() : QColor());
    painter->setPen(pen);
    QRect textRect = rect;
    textRect.setLeft(left + (m_bCheckable ? 44 : 24));
    const int buttonCount = item->hoverButtons().size();
    if (hovered || selected) {
        // Keeps the text clear of the buttons: two of them take 48 px off the right end. Without
        // hover or selection the text has the full width.
        textRect.setRight(rect.right() - kButtonWidth * buttonCount);
    }
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());

    if (hovered || selected) {
        for (int i = 0; i < buttonCount; ++i) {
            QString icon = item->hoverButtons().at(i).second;
            // The list of hover icons may be shorter than the list of buttons; a button without an
            // entry keeps its normal icon.
            if (hovered && item->hoveredButton() == i && i < item->hoverButtonIcons().size()) {
                icon = item->hoverButtonIcons().at(i);
            }
            // Counts from the right: with a right edge of 299, button 0 starts at 275 and button 1
            // at 251. Hit tests on the stored rectangle have to use the same 24 px steps.
            painter->drawPixmap(rect.right() - kButtonWidth * (i + 1), top + margin, QPixmap(icon));
        }
    }
    painter->restore();
}
