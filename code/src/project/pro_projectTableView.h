#pragma once

// The project list's table view: three operation icons per row (Edit, Delete, Switch Project), their
// hover states and tool tips, and clicks on them turned into signals. The no-focus delegate of the
// project-table kind draws the icons the view names.

#include "widgets/vxtableview.h"

class CProjectTableView : public CVXTableView
{
    Q_OBJECT
public:
    // Button ids the delegate asks about, and the hover states stored per row.
    enum Button
    {
        BTN_EDIT = 10,
        BTN_DELETE = 13,
        BTN_SWITCH = 14
    };
    enum HoverState
    {
        HOVER_EDIT = 11,
        HOVER_DELETE = 14,
        HOVER_SWITCH = 15
    };
    static constexpr int kOperationColumn = 6;

    explicit CProjectTableView(QWidget *parent = nullptr);
    ~CProjectTableView() override;

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;

signals:
    void sigEdit(const QModelIndex &index);
    void sigDelete();
    void sigChange(int row);
};
