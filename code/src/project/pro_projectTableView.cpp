/*
 * Maps mouse positions in the operation column to one of three icons and turns clicks into
 * signals. The kIcons table drives it all: iconAt() finds an icon by position for clicks and
 * hovering, and iconByButton() finds it by id when the icon path or text colour is asked for.
 * Hovering stores a state for the row, and the repaint that follows picks the active or normal
 * image from it.
 */
#include "project/pro_projectTableView.h"

#include <QCursor>
#include <QToolTip>

namespace {

struct OperateIcon
{
    // Button ids and hover states are separate number series that overlap: 14 is both BTN_SWITCH
    // and HOVER_DELETE. Compare each only with its own kind.
    int button;
    int hover;
    int left; // hit zone, exclusive bounds, from the left edge of the operation area
    int right;
    // Marked for translation in the table but translated by tr() when shown, so the tip follows
    // the current language.
    const char *tip;
    const char *activeIcon;
    const char *normalIcon;
};

const OperateIcon kIcons[] = {
    {CProjectTableView::BTN_EDIT, CProjectTableView::HOVER_EDIT, 0, 24, QT_TRANSLATE_NOOP("CProjectTableView", "Edit"),
     ":/images/edit_new_active.png", ":/images/edit_new_inactive.png"},
    {CProjectTableView::BTN_DELETE, CProjectTableView::HOVER_DELETE, 32, 56,
     QT_TRANSLATE_NOOP("CProjectTableView", "Delete"), ":/images/delete_active.png", ":/images/delete_inactive.png"},
    {CProjectTableView::BTN_SWITCH, CProjectTableView::HOVER_SWITCH, 56, 88,
     QT_TRANSLATE_NOOP("CProjectTableView", "Switch Project"), ":/images/switch_project_active.png",
     ":/images/switch_project_normal.png"},
};

const OperateIcon *iconByButton(int button)
{
    for (const OperateIcon &icon : kIcons) {
        if (icon.button == button)
            return &icon;
    }
    return nullptr;
}

// An offset of 40 finds Delete; 28 lies in the gap after Edit, and 56 is the excluded bound of
// both Delete and Switch, so these two give null.
const OperateIcon *iconAt(int dx)
{
    for (const OperateIcon &icon : kIcons) {
        if (dx > icon.left && dx < icon.right)
            return &icon;
    }
    return nullptr;
}

} // namespace

CProjectTableView::CProjectTableView(QWidget *parent)
    : CVXTableView(parent)
{
    // Without tracking, Qt reports moves and the entered signal only while a mouse button is held.
    setMouseTracking(true);
    setSortingEnabled(true);
    connect(this, &QAbstractItemView::entered, this, &CVXTableView::showToolTip);
}

CProjectTableView::~CProjectTableView() = default;

QString CProjectTableView::getBtnIconPath(int row, int type)
{
    const OperateIcon *icon = iconByButton(type);
    if (!icon)
        return QString();
    return QString::fromLatin1(hoverState(row) == icon->hover ? icon->activeIcon : icon->normalIcon);
}

QString CProjectTableView::getBtnTextColor(int row, int type)
{
    const OperateIcon *icon = iconByButton(type);
    if (icon && hoverState(row) == icon->hover)
        return QStringLiteral("#58A1F4");
    return QString();
}

void CProjectTableView::onCellBtnClicked(int x, int, const QModelIndex &index)
{
    if (!index.isValid() || index.column() != kOperationColumn)
        return;
    // The zones count from the area's left edge: with the edge at 600, a click at 640 gives 40,
    // which is Delete.
    const OperateIcon *icon = iconAt(x - operateRect(index.row()).left());
    if (!icon)
        return;
    switch (icon->button) {
    case BTN_EDIT:
        emit sigEdit(index);
        break;
    case BTN_DELETE:
        // Unlike the other two signals this one names no row, so the receiver must work out what
        // to delete.
        emit sigDelete();
        break;
    case BTN_SWITCH:
        emit sigChange(index.row());
        break;
    default:
        break;
    }
}

void CProjectTableView::onCellBtnHover(int x, int y, const QModelIndex &index)
{
    if (!index.isValid() || index.column() != kOperationColumn) {
        resetHoverState();
        return;
    }
    const QRect area = operateRect(index.row());
    const bool inside =
        x > area.left() && x < area.left() + area.width() && y > area.top() && y < area.top() + area.height();
    if (inside) {
        if (const OperateIcon *icon = iconAt(x - area.left())) {
            setHoverState(index.row(), icon->hover);
            QToolTip::showText(QCursor::pos(), tr(icon->tip), this);
        }
        setCursor(Qt::PointingHandCursor);
        m_bCursorReset = false;
    }
    // Repaints the cell so that its icons are chosen again from the new hover state.
    update(index);
}
