/*
 * Each mouse event is resolved from its position to an index, from there to the TreeItem behind
 * it, and by x to the check area or a hover button. A press keeps the button id and index in two
 * members that the next release reports. Check changes go through the model's setData(), which
 * leaves the propagation to the model. Nodes are cast straight from the index's internal pointer,
 * so the view must be given a model whose indexes carry TreeItem pointers, with no proxy in
 * between.
 */
#include "widgets/treeviewex.h"

#include "widgets/treeitem.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QToolTip>

namespace {
const int kCheckLeft = 24;
const int kCheckRight = 80;
const int kButtonWidth = 24;
} // namespace

TreeViewEx::TreeViewEx(QWidget *parent)
    : QTreeView(parent)
{
    header()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAttribute(Qt::WA_MouseTracking);
    // Without tracking, move events arrive only while a button is held, and hovering would have no
    // effect.
    setMouseTracking(true);
    connect(this, &QTreeView::collapsed, this, &TreeViewEx::on_collapsed);
    connect(this, &QTreeView::expanded, this, &TreeViewEx::on_expanded);
}

TreeItem *TreeViewEx::itemAt(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return nullptr;
    }
    return static_cast<TreeItem *>(index.internalPointer());
}

void TreeViewEx::on_collapsed(QModelIndex index)
{
    if (TreeItem *item = itemAt(index)) {
        item->setExpanded(false);
    }
}

void TreeViewEx::on_expanded(QModelIndex index)
{
    if (TreeItem *item = itemAt(index)) {
        item->setExpanded(true);
    }
}

TreeItem *TreeViewEx::currentItem() const
{
    return itemAt(currentIndex());
}

bool TreeViewEx::inCheckArea(int x)
{
    return x >= kCheckLeft && x <= kCheckRight;
}

int TreeViewEx::hoverButtonAt(const TreeItem *item, int x)
{
    if (!item) {
        return -1;
    }
    // Buttons count leftwards from the right edge: with the edge at 299, x 299 gives 0 and x 275
    // gives 24 / 24 = 1. Up to 23 pixels past the edge still give 0, as integer division rounds
    // towards zero.
    const int distance = item->rect().right() - x;
    if (distance < -(kButtonWidth - 1)) {
        return -1;
    }
    const int button = distance / kButtonWidth;
    return button < item->hoverButtons().size() ? button : -1;
}

void TreeViewEx::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    const QPoint pos = event->pos();
    QModelIndex index = indexAt(pos);
    TreeItem *item = itemAt(index);
    if (!item || item->data().isPlaceholder()) {
        return;
    }
    if (item->childCount() == 0 && inCheckArea(pos.x())) {
        const bool checked = model()->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
        model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return;
    }
    const int button = hoverButtonAt(item, pos.x());
    // Id 0 stands for a press beside the buttons, which is reported as well.
    const int id = button >= 0 ? item->hoverButtons().at(button).first : 0;
    emit onClickButton(id, index);
    // Kept after the signal, whose slots get the index by reference and may change it.
    m_nClickedButton = id;
    m_pressIndex = index;
}

void TreeViewEx::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        emit onClickButtonUp(m_nClickedButton, m_pressIndex);
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->pos();
    const QModelIndex index = indexAt(pos);
    TreeItem *item = itemAt(index);
    if (!item) {
        if (selectionModel()) {
            selectionModel()->clearCurrentIndex();
        }
        return;
    }
    if (item->childCount() > 0) {
        emit onClickButtonUp(m_nClickedButton, m_pressIndex);
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    // The press has already toggled this leaf; going on would overwrite that with the selection.
    if (inCheckArea(pos.x())) {
        return;
    }
    // The checks follow the selection: clear every visible row, then check the selected ones.
    QAbstractItemModel *itemModel = model();
    const int topCount = itemModel->rowCount();
    for (int row = 0; row < topCount; ++row) {
        // Unchecking a top-level row also reaches its visible children. With a TreeModel each call
        // emits check_changed(), so three rows and one selected index give four signals.
        itemModel->setData(itemModel->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
    }
    if (selectionModel()) {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        for (const QModelIndex &selectedIndex : selected) {
            if (selectedIndex.column() == 0) {
                itemModel->setData(selectedIndex, Qt::Checked, Qt::CheckStateRole);
            }
        }
    }
    // Sent after the checks are updated, so a slot reads the new state.
    emit onClickButtonUp(m_nClickedButton, m_pressIndex);
    QTreeView::mouseReleaseEvent(event);
}

// The base handler is not called, so a double click does not expand or collapse the row.
void TreeViewEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) {
        emit mouse_double_click(index);
    }
}

void TreeViewEx::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->pos());
    TreeItem *item = itemAt(index);
    if (!item) {
        return;
    }
    const int button = hoverButtonAt(item, event->pos().x());
    if (button >= 0) {
        item->setHoveredButton(button);
        setCursor(Qt::PointingHandCursor);
        emit mouse_over_button(item->hoverButtons().at(button).first);
    } else {
        item->setHoveredButton(-1);
        setCursor(Qt::ArrowCursor);
        QToolTip::showText(event->globalPos(), item->data().text());
    }
    // Calls the view's own slot to repaint this row; the model emits nothing.
    dataChanged(index, index);
}
