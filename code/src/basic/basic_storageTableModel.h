#pragma once

// The table model of the storage status: one row per device of the caller's list (which it does not
// copy) with its name, disk state, remaining and total capacity in GB. Cells cannot be selected,
// ticked or edited. Registered with the table-model factory as its storage type.

#include "widgets/vxtablemodel.h"

class CBasicStorageTableModel : public CVXTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_DEV_NAME = 0,
        COL_DISK_STATE,
        COL_FREE_GB,
        COL_TOTAL_GB,
        COL_STORAGE_COUNT
    };
    // The disk state that shows the capacities.
    static constexpr qint32 kDiskNormal = 3;

    CBasicStorageTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);

    // Lets the factory build this model for its storage type; called before the first storage table.
    static void registerModelTypes();
    // The text of a disk state code ("-" for codes without one).
    static QString diskStateText(qint32 state);
    // The text of a cell of the device's row.
    static QString cellText(const CUIDeviceBean &bean, int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void selectAllRows() override;
    void retranslateHeader() override;
};
