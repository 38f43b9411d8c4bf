/*
 * Draws a table header whose last section carries an icon beside its title, and turns left presses
 * on that icon into a signal. Painting and hit testing use the same constants, so a change to them
 * moves the icon and its press zone together.
 */
#include "devlist/basic_tableHeaderView.h"

#include "common/common_def.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {
// The button sits 36 px left of the right edge; presses count from 36 to 12 px left of it.
constexpr int kBtnRight = 36;
constexpr int kBtnEnd = 12;
constexpr int kBtnSize = 24;
} // namespace

CBasicTableHeaderView::CBasicTableHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
    setStretchLastSection(true);
}

void CBasicTableHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Last means the highest logical index, wherever the section is shown; without a model the
    // base paints everything.
    if (!model() || logicalIndex != model()->columnCount() - 1) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    const QRect frame = rect.adjusted(0, 0, -1, -1);
    painter->setPen(QPen(QColor(QStringLiteral("#E7E7E7")), 1));
    painter->setBrush(QColor(QStringLiteral("#FAFAFA")));
    painter->drawRect(frame);
    const QPixmap icon(QStringLiteral(":/images/project_list_normal.png"));
    // QRect::right() is left + width - 1, hence the + 1. A section from x 0, 200 wide and 40 high,
    // gets its icon at x 164, y 8.
    const QRect iconRect(rect.right() + 1 - kBtnRight, rect.top() + (rect.height() - kBtnSize) / 2, kBtnSize, kBtnSize);
    painter->drawPixmap(iconRect, icon);
    painter->setPen(palette().color(QPalette::Text));
    const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    painter->drawText(rect.adjusted(0, 0, -kBtnRight, 0), Qt::AlignCenter, text);
    painter->restore();
}

void CBasicTableHeaderView::mousePressEvent(QMouseEvent *event)
{
    QHeaderView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->pos().x();
    // Measured in header coordinates, both ends included: at width 800 the zone is x 764 to 788.
    if (x >= width() - kBtnRight && x <= width() - kBtnEnd)
        emit sigFilterBtnClicked();
}
