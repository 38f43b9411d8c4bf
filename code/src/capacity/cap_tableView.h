#pragma once

// The view of the capacity page's channel table: mouse tracking, the full text of the cell under the
// mouse as tool tip, no operation buttons. Sorting starts off; the page switches it on.

#include "widgets/vxtableview.h"

class CCapTableView : public CVXTableView
{
    Q_OBJECT
public:
    explicit CCapTableView(QWidget *parent = nullptr);
    ~CCapTableView() override;

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;
};
