/*
 * Paints a cell in two passes: Qt's standard delegate draws the background and item state, then
 * the text and a bottom line are drawn on top with this class's own indent, font size and colours.
 * The text comes from VX_ROLE_TEXT, not from the display role.
 */
#include "basic/basic_storageDelegate.h"

#include "widgets/vxtablemodel.h"

#include <QColor>
#include <QPainter>

namespace {

constexpr int kTextIndent = 20;
constexpr int kTextPixelSize = 12;

} // namespace

CBasicStroageDelegate::CBasicStroageDelegate(QTableView *view, QList<CUIDeviceBean> *rows, int kind, QObject *parent)
    : CVXNoFocusDelegate(view, rows, kind, parent)
{}

void CBasicStroageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // Cleared on a copy of the option, so that no focus rectangle is drawn.
    opt.state &= ~QStyle::State_HasFocus;
    // Calls QStyledItemDelegate directly and so bypasses any painting of CVXNoFocusDelegate.
    QStyledItemDelegate::paint(painter, opt, index);

    painter->save();
    const QString text = index.data(VX_ROLE_TEXT).toString();
    const QColor colour = index.data(Qt::ForegroundRole).value<QColor>();
    // A model without a foreground colour yields an invalid QColor, which falls back to dark grey.
    painter->setPen(colour.isValid() ? colour : QColor(QStringLiteral("#333333")));
    QFont font = painter->font();
    font.setPixelSize(kTextPixelSize);
    painter->setFont(font);
    const QRect cell = option.rect;
    // A column 110 pixels wide leaves 90 for text; anything longer is elided.
    const int room = cell.width() - kTextIndent;
    const QFontMetrics metrics(font);
    const QString shown =
        metrics.horizontalAdvance(text) > room ? metrics.elidedText(text, Qt::ElideRight, room) : text;
    painter->drawText(QRect(cell.left() + kTextIndent, cell.top(), room, cell.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter->setPen(QColor(QStringLiteral("#D8D8D8")));
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

void CBasicStroageDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &) const
{
    editor->setGeometry(option.rect.adjusted(0, 0, 1, 0));
}
