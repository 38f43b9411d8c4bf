/*
 * Paints a list cell in layers: the standard item first, then the grid line, the expand box and
 * the text on top. Text, expand state and indent come from the model's own roles, while the column
 * number decides the layout. Columns outside 1 to 6 get just the standard painting and the line.
 */
#include "upgrade/ugd_devStatusViewDelegate.h"

#include "widgets/vxtablemodel.h"

#include <QFontMetrics>
#include <QPainter>

DevStatusViewDelegate::DevStatusViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

DevStatusViewDelegate::~DevStatusViewDelegate() = default;

void DevStatusViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // Without the focus state the base class draws no focus frame around the current cell.
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);

    const QRect &cell = option.rect;
    const int l = cell.left();
    const int t = cell.top();
    const int r = cell.right();
    const int b = cell.bottom();
    painter->save();
    painter->setPen(QColor(0xD8, 0xD8, 0xD8));
    painter->drawLine(l, b, r, b);
    const QVariant colour = index.data(Qt::ForegroundRole);
    painter->setPen(colour.canConvert<QColor>() ? colour.value<QColor>() : QColor());

    // The table's text size, cut short with an ellipsis where a column is too narrow.
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    auto drawCellText = [painter, &metrics, &index](const QRect &rect) {
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(index.data(VX_ROLE_TEXT).toString(), Qt::ElideRight, rect.width()));
    };

    const int column = index.column();
    if (column >= 2 && column <= 6) {
        // QRect's right edge is left + width - 1, so starting at l + 20 this width ends exactly at
        // r.
        drawCellText(QRect(l + 20, t, r - l - 19, b - t + 1));
    } else if (column == 1) {
        // Centres a 10 pixel box: in a cell 30 pixels high b - t is 29 and d is 10, leaving 10
        // pixels above and below.
        const int d = (b - t - 9) / 2;
        const QRect box(QPoint(l + 5, t + d), QPoint(l + 14, t + d + 9));
        const int state = index.data(VX_ROLE_EXPAND).toInt();
        if (state == 1 || state == 2) {
            const QPen previous = painter->pen();
            painter->setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
            painter->drawRect(box);
            const int midY = box.top() + box.height() / 2;
            painter->drawLine(box.left() + 2, midY, box.right() - 1, midY);
            // The minus is drawn for both states; state 1 adds the upright stroke that makes it a
            // plus.
            if (state == 1) {
                const int midX = box.left() + box.width() / 2;
                painter->drawLine(midX, box.top() + 2, midX, box.bottom() - 1);
            }
            painter->setPen(previous);
        }
        const int indent = index.data(VX_ROLE_INDENT).toInt() != 0 ? 30 : 20;
        drawCellText(QRect(l + indent, t, r - (l + indent) + 1, b - t + 1));
    }
    painter->restore();
}
