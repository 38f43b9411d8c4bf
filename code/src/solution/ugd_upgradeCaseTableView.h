#pragma once

// The view of the solution matching table (CUpgradeCaseTableModel): the base table with sorting and
// cell tool tips; its rows have no operation buttons. Building one registers the matching-table model
// with the factory (type 9).

#include "widgets/vxtableview.h"

class CUpgradeCaseTableView : public CVXTableView
{
    Q_OBJECT
public:
    explicit CUpgradeCaseTableView(QWidget *parent = nullptr);
    ~CUpgradeCaseTableView() override;

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;
};
