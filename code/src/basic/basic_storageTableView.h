#pragma once

// The view of the storage status table: no sorting (a header click only hides the sort indicator), no
// selection and no operation cells; the tool tip shows a cell's full text.

#include "widgets/vxtableview.h"

class CBasicStorageTableView : public CVXTableView
{
    Q_OBJECT
public:
    explicit CBasicStorageTableView(QWidget *parent = nullptr);

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;

public slots:
    void onHeaderClicked(int section);
};
