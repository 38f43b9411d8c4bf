#pragma once

// The device and channel list of the local-file upgrade dialog: address (channel rows indented as
// "<address>_Channel<n>"), name, model and version, ticked by the row key the dialog gives each row.
// Rows of devices that could not be logged in are grey.

#include "upgrade/ugd_ugdTableModel.h"

class COfflineUgdDlgTableModel : public CUgdTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_CHECK = 0,
        COL_IP,
        COL_NAME,
        COL_MODEL,
        COL_VERSION,
        COL_COUNT
    };

    COfflineUgdDlgTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);
    ~COfflineUgdDlgTableModel() override;

    // Makes the table-model factory build this model for type 8.
    static void registerModelTypes();

    void retranslateHeader() override;
    qint64 rowKey(const CUIDeviceBean &bean) const override;

protected:
    QVariant textColor(const CUIDeviceBean &bean) const override;
};
