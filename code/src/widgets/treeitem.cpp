/*
 * Maintains the parent and child links of the tree's nodes. Adding or removing a child and
 * changing a node's data each raise a revision counter on the root, found by walking up the
 * parents.
 */
#include "widgets/treeitem.h"

TreeItem::TreeItem(TreeItem *parent)
    : m_parent(parent)
{}

TreeItem::~TreeItem()
{
    qDeleteAll(m_children);
}

void TreeItem::appendChild(TreeItem *child)
{
    if (!child) {
        return;
    }
    child->m_parent = this;
    child->m_nRowHint = m_children.size();
    m_children.append(child);
    touchTree();
}

bool TreeItem::removeChild(TreeItem *child)
{
    const int index = child ? m_children.indexOf(child) : -1;
    if (index < 0) {
        return false;
    }
    m_children.removeAt(index);
    delete child;
    touchTree();
    return true;
}

TreeItem *TreeItem::child(int row) const
{
    if (row < 0 || row >= m_children.size()) {
        return nullptr;
    }
    return m_children.at(row);
}

int TreeItem::row() const
{
    if (!m_parent) {
        return 0;
    }
    const QList<TreeItem *> &siblings = m_parent->m_children;
    // The hint is trusted only if this node really sits there. After sibling 0 is removed, a node
    // with hint 3 fails the test, and the search finds and stores 2.
    if (m_nRowHint >= 0 && m_nRowHint < siblings.size() && siblings.at(m_nRowHint) == this) {
        return m_nRowHint;
    }
    m_nRowHint = siblings.indexOf(const_cast<TreeItem *>(this));
    return m_nRowHint;
}

void TreeItem::setData(const CTreeItemBean &data)
{
    m_data = data;
    touchTree();
}

TreeItem *TreeItem::rootItem()
{
    TreeItem *item = this;
    while (item->m_parent) {
        item = item->m_parent;
    }
    return item;
}

void TreeItem::touchTree()
{
    ++rootItem()->m_nRevision;
}
