#pragma once

// The view of the batch network-address table. It has no operation-icon column, never sorts and
// never shows a password as a tool tip.

#include "widgets/vxtableview.h"

class CBasicMdfIpTableView : public CVXTableView
{
    Q_OBJECT
public:
    explicit CBasicMdfIpTableView(QWidget *parent = nullptr);
    ~CBasicMdfIpTableView() override;

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;

public slots:
    void onHeaderClicked(int section);
    void showToolTip(const QModelIndex &index);
};
