/*
 * Check states live in two layers: a stored set of checked nodes, ordered by sequence number,
 * which the checked-node queries read, and per-node counts of visible children, from which the
 * painted state of a parent is computed. setData() brings the counts up to date, then applyCheck()
 * stores the state and walks down, while storeCheck() corrects the counts and updateAncestors()
 * the stored parents on the way up. Adding, adopting and removing nodes sends no row signals, so
 * refreshModel() has to follow. Counts and name lookups are caches tied to the root's revision
 * number, refreshed through ensureCounts() and ensureLookup().
 */
#include "widgets/treemodel.h"

#include "common/common_def.h"
#include "widgets/treeitem.h"
#include "widgets/treeitemdelegate.h"

#include <QColor>
#include <QSignalBlocker>
#include <QTreeView>

namespace {
// getCheckedOnlineNames() compares a childless node's icon with exactly this path.
const QString kOnlineIcon = QStringLiteral(":/images/nvr_online.png");
}

TreeModel::TreeModel(QTreeView *view, bool checkable, QObject *parent)
    : QAbstractItemModel(parent)
    , m_view(view)
    , m_root(new TreeItem)
    , m_bCheckable(checkable)
{
    // The view owns the delegate so it outlives every paint the view asks of it.
    m_delegate = new TreeItemDelegate(checkable, view ? static_cast<QObject *>(view) : this);
    if (view) {
        view->setItemDelegate(m_delegate);
        // The delegate gives every row the same height: the view need not ask each row for its size,
        // which at 10,000 rows cost a layout tens of milliseconds.
        view->setUniformRowHeights(true);
    }
}

TreeModel::~TreeModel()
{
    delete m_root;
}

TreeItem *TreeModel::itemFromIndex(const QModelIndex &index) const
{
    // An index of another model, such as a proxy, carries a foreign internal pointer that must not
    // be cast. An invalid index gives null, not the root, so index() and rowCount() handle the top
    // level themselves.
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    return static_cast<TreeItem *>(index.internalPointer());
}

QModelIndex TreeModel::indexFromItem(TreeItem *item) const
{
    // The root has no index of its own: Qt names the top level by the invalid index.
    if (!item || item == m_root || !item->parentItem()) {
        return QModelIndex();
    }
    const int row = item->row();
    if (row < 0) {
        return QModelIndex();
    }
    return createIndex(row, 0, item);
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex() checks the range through rowCount() and columnCount(), so child() is asked only
    // for an existing row.
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    TreeItem *parentItem = parent.isValid() ? itemFromIndex(parent) : m_root;
    TreeItem *child = parentItem ? parentItem->child(row) : nullptr;
    if (!child) {
        return QModelIndex();
    }
    child->m_nRowHint = row;
    return createIndex(row, column, child);
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    TreeItem *item = itemFromIndex(index);
    if (!item || item->data().isPlaceholder()) {
        return QModelIndex();
    }
    TreeItem *parentItem = item->parentItem();
    if (!parentItem || parentItem == m_root || parentItem->data().isPlaceholder()) {
        return QModelIndex();
    }
    // The parent index is in column 0, matching rowCount(), which gives children to no other
    // column.
    return createIndex(parentItem->row(), 0, parentItem);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    // An invalid parent has column -1 and passes this test, so the top level is still answered
    // below.
    if (parent.column() >= 1) {
        return 0;
    }
    if (!parent.isValid()) {
        return m_root->childCount();
    }
    TreeItem *item = itemFromIndex(parent);
    if (!item || item->data().isPlaceholder()) {
        return 0;
    }
    return item->childCount();
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_bCheckable && index.column() == 0) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    TreeItem *item = itemFromIndex(index);
    if (!item) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return item->data().text();
    case Qt::ForegroundRole:
        // The order sets the precedence when several colour flags are on: orange, then black, then
        // blue, with gray as the fallback.
        if (item->isOrange()) {
            return COLOR_ORANGE;
        }
        if (item->isBlack()) {
            return COLOR_TEXT_BLACK;
        }
        if (item->isBlue()) {
            return COLOR_BLUE;
        }
        return COLOR_TEXT_GRAY;
    case Qt::CheckStateRole:
        if (index.column() != 0) {
            return QVariant();
        }
        // computedChecked() only reads the counts, so they must be current before it is called.
        ensureCounts();
        return computedChecked(item) ? Qt::Checked : Qt::Unchecked;
    default:
        return QVariant();
    }
}

bool TreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0) {
        return true;
    }
    TreeItem *item = itemFromIndex(index);
    if (!item) {
        return true;
    }
    // Everything below adjusts the counts by differences, which gives right results only from a
    // correct start.
    ensureCounts();
    const int state = value.toInt();
    // Qt::PartiallyChecked changes no node, yet the repaint and check_changed() still follow.
    if (state == Qt::Checked || state == Qt::Unchecked) {
        applyCheck(item, index, state == Qt::Checked);
    }
    // Ancestors further up may have changed their painted state without a signal of their own.
    if (m_view) {
        m_view->viewport()->update();
    }
    emit check_changed();
    return true;
}

// Without a view, or while the view shows another model, no row counts as hidden, so the check
// logic then works on the whole tree.
bool TreeModel::rowHidden(int row, const QModelIndex &parent) const
{
    return m_view && m_view->model() == this && m_view->isRowHidden(row, parent);
}

// Tells whether the node takes part in its parent's counts. The conditions must stay the same as
// in recount(), otherwise propagateCountChange() would shift a count that never included the node.
bool TreeModel::isCounted(TreeItem *item) const
{
    TreeItem *parentItem = item->parentItem();
    if (!parentItem || item->data().isPlaceholder()) {
        return false;
    }
    if (parentItem != m_root && parentItem->data().isPlaceholder()) {
        return false;
    }
    return !rowHidden(item->row(), indexFromItem(parentItem));
}

// A node with visible children is checked when all of them are: 2 of 3 gives unchecked, 3 of 3
// checked. A leaf, or a node whose children are all hidden, falls back to its stored state.
bool TreeModel::computedChecked(TreeItem *item) const
{
    if (item->m_nVisibleChildren > 0) {
        return item->m_nCheckedVisibleChildren == item->m_nVisibleChildren;
    }
    return isStored(item);
}

void TreeModel::ensureCounts() const
{
    // Two tests are needed: filtering changes which rows are hidden without changing the tree,
    // which the flag covers, while the revision covers changes to the tree itself.
    if (m_bCountsValid && m_nCountsRevision == m_root->m_nRevision) {
        return;
    }
    recount(m_root, QModelIndex());
    m_bCountsValid = true;
    m_nCountsRevision = m_root->m_nRevision;
}

void TreeModel::recount(TreeItem *item, const QModelIndex &index) const
{
    item->m_nVisibleChildren = 0;
    item->m_nCheckedVisibleChildren = 0;
    if (item != m_root && item->data().isPlaceholder()) {
        return;
    }
    const int count = item->childCount();
    for (int row = 0; row < count; ++row) {
        TreeItem *child = item->child(row);
        if (!child || child->data().isPlaceholder()) {
            continue;
        }
        child->m_nRowHint = row;
        // The child is counted first because computedChecked() below reads its counts. This also
        // comes before the hidden test, so a hidden child has valid counts of its own. With one
        // child checked, one unchecked and one hidden, the parent ends at 1 of 2.
        recount(child, createIndex(row, 0, child));
        if (rowHidden(row, index)) {
            continue;
        }
        ++item->m_nVisibleChildren;
        if (computedChecked(child)) {
            ++item->m_nCheckedVisibleChildren;
        }
    }
}

// Carries a changed state up through the counts; oldChecked is the node's computed state before
// the change. It stops at the first node whose computed state stayed the same or that its parent
// does not count. If a parent goes from 2 of 3 to 3 of 3, it turns checked itself and its own
// parent's count rises by one.
void TreeModel::propagateCountChange(TreeItem *item, bool oldChecked)
{
    while (item && item != m_root) {
        const bool nowChecked = computedChecked(item);
        if (nowChecked == oldChecked || !isCounted(item)) {
            return;
        }
        TreeItem *parentItem = item->parentItem();
        // The parent's old state has to be read before its count changes, as the next round
        // compares against it.
        const bool parentOld = computedChecked(parentItem);
        parentItem->m_nCheckedVisibleChildren += nowChecked ? 1 : -1;
        item = parentItem;
        oldChecked = parentOld;
    }
}

void TreeModel::storeCheck(TreeItem *item, bool checked)
{
    if (isStored(item) == checked) {
        return;
    }
    // Taken before the stored set changes, since a leaf's computed state is its stored state.
    const bool oldChecked = computedChecked(item);
    if (checked) {
        // Numbers are not reused, so a node checked again moves to the end: checking A and B, then
        // unchecking and checking A, lists B before A.
        const quint64 seq = m_nNextSeq++;
        m_checkedSeq.insert(item, seq);
        m_checkedOrder.emplace(seq, item);
    } else {
        // take() removes the node from the hash and yields its key in the ordered map, which keeps
        // the two containers in step.
        m_checkedOrder.erase(m_checkedSeq.take(item));
    }
    m_bCheckedPairsValid = false;
    propagateCountChange(item, oldChecked);
}

void TreeModel::applyCheck(TreeItem *item, const QModelIndex &index, bool checked)
{
    if (isStored(item) != checked) {
        storeCheck(item, checked);
        emit dataChanged(index, index);
        // When a node with three unchecked visible leaves is checked, the first leaf makes it 1 of
        // 3 and this call clears its stored state; the third makes it 3 of 3 and stores it anew.
        // The node therefore ends up after its children in check order.
        updateAncestors(item);
    }
    if (item->data().isPlaceholder()) {
        return;
    }
    // The children are visited even if the node's own stored state already matched, because theirs
    // may still differ.
    const int count = item->childCount();
    for (int row = 0; row < count; ++row) {
        TreeItem *child = item->child(row);
        if (!child || child->data().isPlaceholder() || rowHidden(row, index)) {
            continue;
        }
        if (computedChecked(child) == checked) {
            continue;
        }
        child->m_nRowHint = row;
        applyCheck(child, createIndex(row, 0, child), checked);
    }
}

// Brings the stored state of the ancestors in line with their counts, since the checked-node
// queries read the stored set and not the counts. The climb ends at the first ancestor that
// already agrees.
void TreeModel::updateAncestors(TreeItem *item)
{
    TreeItem *parentItem = item->parentItem();
    while (parentItem && parentItem != m_root) {
        // A parent whose children are all hidden counts as all checked (0 of 0).
        const bool allChecked = parentItem->m_nCheckedVisibleChildren == parentItem->m_nVisibleChildren;
        if (allChecked == isStored(parentItem)) {
            return;
        }
        storeCheck(parentItem, allChecked);
        const QModelIndex parentIndex = indexFromItem(parentItem);
        emit dataChanged(parentIndex, parentIndex);
        parentItem = parentItem->parentItem();
    }
}

// The template's children, expanded flag and check state are not carried over. The returned node
// belongs to the tree and can serve as the parent of further calls.
TreeItem *TreeModel::addItem(const TreeItem &itemTemplate, TreeItem *parent)
{
    TreeItem *parentItem = parent ? parent : m_root;
    auto *item = new TreeItem(parentItem);
    item->m_data = itemTemplate.data();
    item->setHoverButtons(itemTemplate.hoverButtons());
    item->setHoverButtonIcons(itemTemplate.hoverButtonIcons());
    item->setIcon(itemTemplate.icon());
    item->setOverlayIcons(itemTemplate.overlayIcons());
    item->setOrange(itemTemplate.isOrange());
    item->setBlack(itemTemplate.isBlack());
    item->setBlue(itemTemplate.isBlue());
    parentItem->appendChild(item);
    return item;
}

TreeItem *TreeModel::adoptItem(TreeItem *item, TreeItem *parent)
{
    // From the append on, the tree owns the node and deletes it in removeItem() or clear().
    if (!item) {
        return nullptr;
    }
    (parent ? parent : m_root)->appendChild(item);
    m_bCountsValid = false;
    return item;
}

// Drops the node and its whole subtree from the checked set without correcting any counts, so the
// caller has to invalidate them.
void TreeModel::forgetChecks(TreeItem *item)
{
    if (m_checkedSeq.contains(item)) {
        m_checkedOrder.erase(m_checkedSeq.take(item));
        m_bCheckedPairsValid = false;
    }
    const int count = item->childCount();
    for (int row = 0; row < count; ++row) {
        forgetChecks(item->child(row));
    }
}

void TreeModel::removeItem(TreeItem *item, TreeItem *parent)
{
    TreeItem *parentItem = parent ? parent : m_root;
    // The node must be a direct child of the given parent; otherwise the tree stays unchanged.
    if (!item || item == m_root || !parentItem->m_children.contains(item)) {
        return;
    }
    // A deleted node must not stay in the checked set: the queries would read freed memory.
    forgetChecks(item);
    // Taking the last child each time leaves the rows of its remaining siblings as they are.
    while (item->childCount() > 0) {
        removeItem(item->child(item->childCount() - 1), item);
    }
    parentItem->removeChild(item);
    m_bCountsValid = false;
}

void TreeModel::clear()
{
    const int count = m_root->childCount();
    if (count == 0) {
        return;
    }
    beginRemoveRows(QModelIndex(), 0, count - 1);
    qDeleteAll(m_root->m_children);
    m_root->m_children.clear();
    // The child list was emptied directly, so the change must be recorded here: the lookup maps
    // hold bare node pointers and are rebuilt only when the revision differs.
    m_root->touchTree();
    endRemoveRows();
    m_checkedSeq.clear();
    m_checkedOrder.clear();
    m_bCheckedPairsValid = false;
    m_rememberedExpanded.clear();
    m_bCountsValid = false;
}

// The expanded nodes are collected first, because their flags are cleared before the reset. They
// are remembered by data and not by pointer, so a node that was removed and built again with equal
// data is still found.
void TreeModel::refreshModel()
{
    const int count = m_root->childCount();
    for (int row = 0; row < count; ++row) {
        TreeItem *item = m_root->child(row);
        if (!item || item->data().isPlaceholder() || !item->isExpanded()) {
            continue;
        }
        // An equal entry already remembered expands the same node; keeping one copy stops the list
        // from growing with every refresh of an owner that refreshes often.
        if (!m_rememberedExpanded.contains(item->data())) {
            m_rememberedExpanded.append(item->data());
        }
    }
    m_checkedSeq.clear();
    m_checkedOrder.clear();
    m_bCheckedPairsValid = false;

    // The reset collapses every row of the view without telling the nodes; the re-expansion below
    // sets the flags again for the rows that come back expanded.
    QList<TreeItem *> pending{m_root};
    while (!pending.isEmpty()) {
        TreeItem *item = pending.takeLast();
        item->setExpanded(false);
        pending.append(item->m_children);
    }

    // Nothing changes between the two calls: the tree was already altered without signals, and the
    // reset makes the view read it afresh.
    beginResetModel();
    endResetModel();
    // QTreeView also forgets its hidden rows on a reset, so the counts are stale even if the tree
    // is the same.
    m_bCountsValid = false;

    if (!m_view) {
        return;
    }
    for (const CTreeItemBean &data : qAsConst(m_rememberedExpanded)) {
        TreeItem *item = searchByData(data);
        // An entry without a matching node stays in the list, so the node is expanded if a later
        // refresh finds it again.
        if (item) {
            m_view->expand(indexFromItem(item));
        }
    }
}

// Works from the leaves up and returns whether a child of the item stays visible. m_view must be
// set and show this model, which setFilterText() checks.
bool TreeModel::applyFilter(TreeItem *item, const QModelIndex &index, const QString &keyword)
{
    bool anyVisible = false;
    const int count = item->childCount();
    for (int row = 0; row < count; ++row) {
        TreeItem *child = item->child(row);
        if (!child || child->data().isPlaceholder()) {
            continue;
        }
        const QModelIndex childIndex = createIndex(row, 0, child);
        const bool descendantVisible = applyFilter(child, childIndex, keyword);
        // A recorder "NVR1" stays visible for the keyword "cam" if it has a channel "Cam 2". An
        // empty keyword is contained in every text, so it shows all these rows again.
        const bool visible = descendantVisible || child->data().text().contains(keyword, Qt::CaseInsensitive);
        // Only rows that change are told: each call costs the view a persistent index, which at
        // 10,000 rows is most of a search.
        if (m_view->isRowHidden(row, index) == visible) {
            // Reached when the view disagrees: the row is hidden but should show, or shows but
            // should be hidden.
            m_view->setRowHidden(row, index, !visible);
        }
        anyVisible = anyVisible || visible;
    }
    return anyVisible;
}

void TreeModel::expandCollapsed(TreeItem *item, const QModelIndex &index)
{
    const int count = item->childCount();
    for (int row = 0; row < count; ++row) {
        TreeItem *child = item->child(row);
        if (!child || child->childCount() == 0) {
            continue;
        }
        const QModelIndex childIndex = createIndex(row, 0, child);
        if (!m_view->isExpanded(childIndex)) {
            // With the signals blocked, TreeViewEx::on_expanded() does not run, so refreshModel()
            // does not remember a node that only a search opened.
            const QSignalBlocker quiet(m_view);
            m_view->expand(childIndex);
        }
        expandCollapsed(child, childIndex);
    }
}

void TreeModel::setFilterText(const QString &keyword)
{
    // Stored even without a usable view, because getCheckedChannelNames() filters by it too.
    // Stored checks are left alone: a checked row that becomes hidden remains in checkedItems().
    m_strFilter = keyword;
    if (!m_view || m_view->model() != this) {
        return;
    }
    applyFilter(m_root, QModelIndex(), keyword);
    if (!keyword.isEmpty()) {
        expandCollapsed(m_root, QModelIndex());
    }
    m_bCountsValid = false;
}

void TreeModel::ensureLookup() const
{
    if (m_nLookupRevision == m_root->m_nRevision) {
        return;
    }
    m_topByName.clear();
    m_preorderByName.clear();
    m_childByName.clear();
    buildLookup(m_root);
    m_nLookupRevision = m_root->m_nRevision;
}

// Fills the maps in preorder, a parent before its descendants, so the first of several equal names
// wins. Two channels "Door" under one recorder both enter m_preorderByName, but only the upper one
// enters m_childByName.
void TreeModel::buildLookup(TreeItem *item) const
{
    const int count = item->childCount();
    for (int row = 0; row < count; ++row) {
        TreeItem *child = item->child(row);
        if (!child || child->data().isPlaceholder()) {
            continue;
        }
        const QString name = child->data().valueText();
        m_preorderByName[name].append(child);
        const auto key = qMakePair(item, name);
        if (!m_childByName.contains(key)) {
            m_childByName.insert(key, child);
        }
        if (item == m_root && !m_topByName.contains(name)) {
            m_topByName.insert(name, child);
        }
        buildLookup(child);
    }
}

// The hash narrows the search to nodes with the same value text, then full equality decides. Of
// several equal nodes the first in preorder is returned.
TreeItem *TreeModel::searchByData(const CTreeItemBean &data) const
{
    ensureLookup();
    const auto it = m_preorderByName.constFind(data.valueText());
    if (it == m_preorderByName.constEnd()) {
        return nullptr;
    }
    for (TreeItem *item : it.value()) {
        if (item->data() == data) {
            return item;
        }
    }
    return nullptr;
}

TreeItem *TreeModel::findTopItem(const QString &name) const
{
    ensureLookup();
    return m_topByName.value(name, nullptr);
}

TreeItem *TreeModel::findChildItem(const QString &name, TreeItem *parent) const
{
    if (!parent) {
        return nullptr;
    }
    // The parent is matched by its data, so it may be a node that is not in this tree.
    TreeItem *located = searchByData(parent->data());
    if (!located) {
        return nullptr;
    }
    // searchByData() has just refreshed the lookups, so this map fits the located node.
    return m_childByName.value(qMakePair(located, name), nullptr);
}

QList<TreeItem *> TreeModel::checkedInOrder() const
{
    QList<TreeItem *> items;
    items.reserve(int(m_checkedOrder.size()));
    for (const auto &entry : m_checkedOrder) {
        if (!entry.second->data().isPlaceholder()) {
            items.append(entry.second);
        }
    }
    return items;
}

bool TreeModel::isShown(TreeItem *item) const
{
    if (!item || item == m_root || item->data().isPlaceholder()) {
        return false;
    }
    // Only hidden rows matter here: a node under a collapsed parent still counts as shown. A chain
    // that ends before reaching the root gives false.
    for (TreeItem *node = item; node != m_root; node = node->parentItem()) {
        TreeItem *parentItem = node->parentItem();
        if (!parentItem || rowHidden(node->row(), indexFromItem(parentItem))) {
            return false;
        }
    }
    return true;
}

// Answers from a set of name pairs that is rebuilt after the checks change. Parents sharing a name
// are not told apart: a checked channel under one of them answers for both.
bool TreeModel::isChildChecked(const QString &parentName, const QString &childName) const
{
    if (!m_bCheckedPairsValid) {
        m_checkedPairs.clear();
        for (TreeItem *item : checkedInOrder()) {
            if (item->parentItem()) {
                m_checkedPairs.insert(qMakePair(item->parentItem()->data().valueText(), item->data().valueText()));
            }
        }
        m_bCheckedPairsValid = true;
    }
    return m_checkedPairs.contains(qMakePair(parentName, childName));
}

namespace {
// The set makes the duplicate test fast, while the list keeps the order of first appearance.
void appendOnce(QStringList &names, QSet<QString> &seen, const QString &name)
{
    if (!seen.contains(name)) {
        seen.insert(name);
        names.append(name);
    }
}

QSet<QString> namesOf(const QStringList &names)
{
    return QSet<QString>(names.cbegin(), names.cend());
}
} // namespace

void TreeModel::getCheckedNvrNames(QStringList &names) const
{
    QSet<QString> seen = namesOf(names);
    for (TreeItem *item : checkedInOrder()) {
        if (item->data().kind() == 0) {
            appendOnce(names, seen, item->data().valueText());
        }
    }
}

void TreeModel::getCheckedChannelNames(QStringList &names) const
{
    QSet<QString> seen = namesOf(names);
    for (TreeItem *item : checkedInOrder()) {
        if (!item->parentItem() || item->parentItem() == m_root) {
            continue;
        }
        // With the filter "cam", a checked channel "Cam 2" keeps its row but is not listed here.
        const QString name = item->data().valueText();
        // Case-sensitive on purpose, unlike the row filter: owners rely on the exact match.
        if (m_strFilter.isEmpty() || name.contains(m_strFilter)) {
            appendOnce(names, seen, name);
        }
    }
}

void TreeModel::getCheckedOnlineNames(QStringList &names) const
{
    QSet<QString> seen = namesOf(names);
    for (TreeItem *item : checkedInOrder()) {
        // A node with children is listed whatever its icon.
        if (item->childCount() > 0 || item->icon() == kOnlineIcon) {
            appendOnce(names, seen, item->data().valueText());
        }
    }
}

// Lists the parent of each checked node below the top level, even if only one of its channels is
// checked and the parent itself is not.
void TreeModel::getCheckedParentNames(QStringList &names) const
{
    QSet<QString> seen = namesOf(names);
    for (TreeItem *item : checkedInOrder()) {
        if (!item->parentItem() || item->parentItem() == m_root) {
            continue;
        }
        appendOnce(names, seen, item->parentItem()->data().valueText());
    }
}
