#pragma once

// What the upgrade tables' views share over the base view: they follow the mouse and show the full
// text of the hovered cell as a tool tip, and have no operation buttons. A view built without sorting
// hides the sort indicator again after every header press.

#include "widgets/vxtableview.h"

class CUgdTableView : public CVXTableView
{
    Q_OBJECT
public:
    explicit CUgdTableView(QWidget *parent = nullptr, bool sortable = true);
    ~CUgdTableView() override;

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;

public slots:
    // Hides the header's sort indicator (views without sorting).
    void hideSortIndicator(int section);
};

// The list of the local-file upgrade dialog (no sorting).
class COfflineUgdDlgTableView : public CUgdTableView
{
    Q_OBJECT
public:
    explicit COfflineUgdDlgTableView(QWidget *parent = nullptr);
};

// The table of the custom upgrade page (sorted by its model).
class CCustomUgdTableView : public CUgdTableView
{
    Q_OBJECT
public:
    explicit CCustomUgdTableView(QWidget *parent = nullptr);
};

// The table of the local and online upgrade tabs (sorted by the base sort).
class CUgdWgtTableView : public CUgdTableView
{
    Q_OBJECT
public:
    explicit CUgdWgtTableView(QWidget *parent = nullptr);
};
