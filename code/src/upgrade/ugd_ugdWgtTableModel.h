#pragma once

// The device table of the local and online upgrade tabs: the device list's columns with the login
// state, the upgrade progress and the operation status in the tabs' own words. Sorted by the base
// sort; the address column sorts by number.

#include "upgrade/ugd_ugdTableModel.h"

class CUgdWgtTableModel : public CUgdTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_CHECK = 0,
        COL_NAME,
        COL_IP,
        COL_MODEL,
        COL_VERSION,
        COL_MAC,
        COL_MASK,
        COL_GATEWAY,
        COL_SERIAL,
        COL_LOGIN,
        COL_PROGRESS,
        COL_STATUS,
        COL_COUNT
    };

    CUgdWgtTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);
    ~CUgdWgtTableModel() override;

    // Makes the table-model factory build this model for type 6.
    static void registerModelTypes();

    void retranslateHeader() override;

protected:
    QVariant textColor(const CUIDeviceBean &bean) const override;
};
