#pragma once

// The tree view that shows a TreeModel. It turns mouse input into the tree's actions: a press in a
// leaf's check area toggles its check, a click on a leaf makes the checks follow the selection,
// presses and releases over a row's hover buttons report the button, and moving over a row lights the
// button under the pointer and shows the row's text as a tooltip. It keeps each node's expanded flag
// equal to the view's state so the delegate draws the right fold mark.

#include <QModelIndex>
#include <QTreeView>

class TreeItem;

class TreeViewEx : public QTreeView
{
    Q_OBJECT
public:
    explicit TreeViewEx(QWidget *parent = nullptr);

    TreeItem *currentItem() const;

    // Hit rules, in viewport coordinates: the check area of a leaf, and the hover button of the item
    // under x (-1 when none; 0 is the rightmost).
    static bool inCheckArea(int x);
    static int hoverButtonAt(const TreeItem *item, int x);

signals:
    void onClickButton(int id, QModelIndex &index);
    void mouse_double_click(QModelIndex index);
    void mouse_over_button(int id);
    void onClickButtonUp(int id, QModelIndex &index);

public slots:
    void on_collapsed(QModelIndex index);
    void on_expanded(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TreeItem *itemAt(const QModelIndex &index) const;

    int m_nClickedButton = 0;
    QModelIndex m_pressIndex;
};
