#pragma once

// Creates the table models of the pages by numeric type id. The page that asks passes its view and the
// address of its row list, and owns the model it gets. Types whose own models do not exist yet get the
// base device-table model over the same list, so their pages already show and sort their rows.

#include "device/dev_deviceBean.h"

#include <QList>

class CBatchEditNetAddrBean;
class CVXTableModel;
class QTableView;

class CTableModelFactory
{
public:
    // Type ids of createTableModel.
    enum ModelType
    {
        TYPE_BASIC = 0,
        TYPE_CAPACITY = 2,
        TYPE_ADVANCED = 5,
        TYPE_UPGRADE = 6,
        TYPE_ONLINE_UPGRADE = 7,
        TYPE_OFFLINE_UPGRADE = 8,
        TYPE_UPGRADE_CASE = 9,
        TYPE_UPGRADE_DEV = 10,
        TYPE_SOLUTION_DEV = 11,
        TYPE_CUSTOM_UPGRADE = 12,
        TYPE_DEVICE_CONFIG = 14,
        TYPE_STORAGE = 15
    };

    static CTableModelFactory *instance();

    // A new model without parent, or null for a type the program does not use (1, 3, 4, 13, 16 and
    // above, negative).
    CVXTableModel *createTableModel(int type, QTableView *view, QList<CUIDeviceBean> *rows) const;

    // The address-change table's model over the dialog's rows for type 0; null for other types.
    CVXTableModel *createMdfIpTableModel(int type, QTableView *view, QList<CBatchEditNetAddrBean> *rows) const;

    // Whether createTableModel knows the type.
    static bool isKnownType(int type);

private:
    CTableModelFactory() = default;
};
