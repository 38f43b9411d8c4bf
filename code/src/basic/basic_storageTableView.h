#pragma once

// The view of the storage status table: no sorting (a header click only hides the sort indicator), no
// selection and no operation cells; the tool tip shows a cell's full text.

#include "device/dev_deviceBean.h"
#include "widgets/vxtableview.h"

#include <QList>

#include <memory>

class CBasicStorageTableView : public CVXTableView
{
    Q_OBJECT
public:
    explicit CBasicStorageTableView(QWidget *parent = nullptr);

    // Shows the rows through a storage model of the table-model factory and the storage delegate, with
    // 48-pixel rows and no sorting. The caller owns the model and keeps the rows alive with it.
    std::unique_ptr<CVXTableModel> bindStorageRows(QList<CUIDeviceBean> *rows);

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;

public slots:
    void onHeaderClicked(int section);
};
