#pragma once

// The item model behind the program's check-box trees (recorders with their channels, cameras). It
// holds a tree of TreeItem nodes and adds to a plain tree model: check states that propagate down to
// the visible children and up to the parents, a keyword filter that hides rows in its view, and
// queries listing the checked nodes. It works with the one QTreeView it is given: rows hidden there
// count for the check logic, and the model hides and expands that view's rows itself.
//
// Check states are kept as counts per node (visible children, checked visible children), so reading a
// state is O(1) and a change walks only the changed node's ancestors; lookups by value text use hash
// indexes rebuilt lazily after the tree changes. Trees with thousands of channels stay fast.

#include "widgets/treeitembean.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>

class QTreeView;
class TreeItem;
class TreeItemDelegate;

class TreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Installs a TreeItemDelegate (owned by the view) on the view; the owner sets the model on the view.
    TreeModel(QTreeView *view, bool checkable, QObject *parent = nullptr);
    ~TreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Adds a copy of the template (bean, hover buttons and icons, icon, overlays, colours) under the
    // parent (the root when none). Emits no row signals: call refreshModel() afterwards.
    TreeItem *addItem(const TreeItem &itemTemplate, TreeItem *parent = nullptr);
    // Takes a node built elsewhere (with its subtree, for instance by a worker, so that thousands of
    // rows cost the GUI thread one append) under the parent (the root when none). No row signals.
    TreeItem *adoptItem(TreeItem *item, TreeItem *parent = nullptr);
    // Removes the node with its subtree from the parent (the root when none). No row signals.
    void removeItem(TreeItem *item, TreeItem *parent = nullptr);
    // Removes every node and forgets the checks and the remembered expanded nodes.
    void clear();
    // Resets the view on the current tree: drops every check and expands again the top-level nodes
    // that were expanded at this or an earlier refresh.
    void refreshModel();
    // Hides the rows that neither contain the keyword (case-insensitive) nor have a descendant that
    // does; a non-empty keyword expands the whole tree.
    void setFilterText(const QString &keyword);
    QString filterText() const { return m_strFilter; }

    TreeItem *findTopItem(const QString &name) const;
    TreeItem *findChildItem(const QString &name, TreeItem *parent) const;
    bool isChildChecked(const QString &parentName, const QString &childName) const;

    // The queries append to the list they are given (never clearing it) and skip names it holds.
    void getCheckedNvrNames(QStringList &names) const;
    void getCheckedChannelNames(QStringList &names) const;
    void getCheckedOnlineNames(QStringList &names) const;
    void getCheckedParentNames(QStringList &names) const;
    // The checked nodes in the order they were checked, and whether a node is shown: neither it nor an
    // ancestor is hidden in the view. Owners that act only on what the user sees combine the two.
    QList<TreeItem *> checkedItems() const { return checkedInOrder(); }
    bool isShown(TreeItem *item) const;

    TreeItem *rootItem() const { return m_root; }
    TreeItem *itemFromIndex(const QModelIndex &index) const;
    QModelIndex indexFromItem(TreeItem *item) const;
    QTreeView *view() const { return m_view; }

signals:
    // Once at the end of every check change made from outside the model.
    void check_changed();

private:
    bool isStored(TreeItem *item) const { return m_checkedSeq.contains(item); }
    void storeCheck(TreeItem *item, bool checked);
    bool computedChecked(TreeItem *item) const;
    bool rowHidden(int row, const QModelIndex &parent) const;
    bool isCounted(TreeItem *item) const;
    void applyCheck(TreeItem *item, const QModelIndex &index, bool checked);
    void updateAncestors(TreeItem *item);
    void propagateCountChange(TreeItem *item, bool oldChecked);
    void ensureCounts() const;
    void recount(TreeItem *item, const QModelIndex &index) const;
    bool applyFilter(TreeItem *item, const QModelIndex &index, const QString &keyword);
    // Expands the collapsed nodes under the item (what QTreeView::expandAll does, without laying out
    // every row again when the nodes are already expanded), emitting no expanded() as expandAll does.
    void expandCollapsed(TreeItem *item, const QModelIndex &index);
    void forgetChecks(TreeItem *item);
    void ensureLookup() const;
    void buildLookup(TreeItem *item) const;
    TreeItem *searchByData(const CTreeItemBean &data) const;
    QList<TreeItem *> checkedInOrder() const;

    QPointer<QTreeView> m_view;
    TreeItem *m_root = nullptr;
    QPointer<TreeItemDelegate> m_delegate;
    bool m_bCheckable = false;
    QString m_strFilter;
    // The nodes whose own state is stored as checked, in the order they were checked.
    QHash<TreeItem *, quint64> m_checkedSeq;
    std::map<quint64, TreeItem *> m_checkedOrder;
    quint64 m_nNextSeq = 0;
    QList<CTreeItemBean> m_rememberedExpanded;

    mutable bool m_bCountsValid = false;
    mutable quint64 m_nCountsRevision = ~quint64(0);
    mutable quint64 m_nLookupRevision = ~quint64(0);
    mutable QHash<QString, TreeItem *> m_topByName;
    mutable QHash<QString, QVector<TreeItem *>> m_preorderByName;
    mutable QHash<QPair<TreeItem *, QString>, TreeItem *> m_childByName;
    mutable bool m_bCheckedPairsValid = false;
    mutable QSet<QPair<QString, QString>> m_checkedPairs;
};
