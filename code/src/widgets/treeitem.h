#pragma once

// One node of a check-box tree: its bean, its children (owned: deleting a node deletes its subtree),
// the hover buttons drawn at the right end of its row, its icons and text colour, and the painted
// rectangle and hover state that the tree view hit-tests against. Built by TreeModel::addItem from a
// template node that the owner fills in.

#include "widgets/treeitembean.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

class TreeItem
{
public:
    explicit TreeItem(TreeItem *parent = nullptr);
    ~TreeItem();
    TreeItem(const TreeItem &) = delete;
    TreeItem &operator=(const TreeItem &) = delete;

    void appendChild(TreeItem *child);
    // Takes the child out of the list and deletes it with its subtree; false when it is not a child.
    bool removeChild(TreeItem *child);
    TreeItem *child(int row) const;
    int childCount() const { return m_children.size(); }
    // Row among the parent's children: 0 for the root, -1 when not found.
    int row() const;
    TreeItem *parentItem() const { return m_parent; }

    const CTreeItemBean &data() const { return m_data; }
    void setData(const CTreeItemBean &data);

    // Buttons shown at the right end of the row while it is hovered or selected: (id, icon path).
    // Button 0 is the rightmost.
    const QList<QPair<int, QString>> &hoverButtons() const { return m_hoverButtons; }
    void setHoverButtons(const QList<QPair<int, QString>> &buttons) { m_hoverButtons = buttons; }
    void addHoverButton(int id, const QString &icon) { m_hoverButtons.append(qMakePair(id, icon)); }
    // Icon of button i while the pointer is over that button.
    const QStringList &hoverButtonIcons() const { return m_hoverButtonIcons; }
    void setHoverButtonIcons(const QStringList &icons) { m_hoverButtonIcons = icons; }

    bool isExpanded() const { return m_bExpanded; }
    void setExpanded(bool expanded) { m_bExpanded = expanded; }

    const QRect &rect() const { return m_rect; }
    void setRect(const QRect &rect) { m_rect = rect; }

    const QString &icon() const { return m_icon; }
    void setIcon(const QString &icon) { m_icon = icon; }
    const QStringList &overlayIcons() const { return m_overlayIcons; }
    void setOverlayIcons(const QStringList &icons) { m_overlayIcons = icons; }

    bool isOrange() const { return m_bOrange; }
    void setOrange(bool on) { m_bOrange = on; }
    bool isBlack() const { return m_bBlack; }
    void setBlack(bool on) { m_bBlack = on; }
    bool isBlue() const { return m_bBlue; }
    void setBlue(bool on) { m_bBlue = on; }

    int hoveredButton() const { return m_nHoveredButton; }
    void setHoveredButton(int index) { m_nHoveredButton = index; }

private:
    friend class TreeModel;
    TreeItem *rootItem();
    // Tells the root that the tree's shape or a node's identity changed, so the model's lookup
    // indexes are rebuilt before their next use.
    void touchTree();

    TreeItem *m_parent = nullptr;
    QList<TreeItem *> m_children;
    CTreeItemBean m_data;
    QList<QPair<int, QString>> m_hoverButtons;
    QStringList m_hoverButtonIcons;
    bool m_bExpanded = false;
    QRect m_rect;
    QString m_icon;
    QStringList m_overlayIcons;
    bool m_bOrange = false;
    bool m_bBlack = true;
    bool m_bBlue = false;
    int m_nHoveredButton = -1;

    // Bookkeeping of the model: where the node sat last among its siblings (so row() is O(1) in the
    // usual case), the number of its children shown in the view and how many of those are checked,
    // and, on the root only, the revision of the tree.
    mutable int m_nRowHint = 0;
    int m_nVisibleChildren = 0;
    int m_nCheckedVisibleChildren = 0;
    quint64 m_nRevision = 0;
};
