#include "widgets/tablemodelfactory.h"

#include "devlist/basic_tableModel.h"
#include "mdfip/basic_mdfIpTableModel.h"
#include "widgets/vxtablemodel.h"

CTableModelFactory *CTableModelFactory::instance()
{
    static CTableModelFactory factory;
    return &factory;
}

bool CTableModelFactory::isKnownType(int type)
{
    switch (type) {
    case TYPE_BASIC:
    case TYPE_CAPACITY:
    case TYPE_ADVANCED:
    case TYPE_UPGRADE:
    case TYPE_ONLINE_UPGRADE:
    case TYPE_OFFLINE_UPGRADE:
    case TYPE_UPGRADE_CASE:
    case TYPE_UPGRADE_DEV:
    case TYPE_SOLUTION_DEV:
    case TYPE_CUSTOM_UPGRADE:
    case TYPE_DEVICE_CONFIG:
    case TYPE_STORAGE:
        return true;
    default:
        return false;
    }
}

CVXTableModel *CTableModelFactory::createTableModel(int type, QTableView *view, QList<CUIDeviceBean> *rows) const
{
    if (!isKnownType(type))
        return nullptr;
    if (type == TYPE_BASIC || type == TYPE_DEVICE_CONFIG)
        return new CBasicTableModel(view, rows, nullptr);
    // Every known type is served by the base device-table model until its own model is written.
    return new CVXTableModel(view, rows, nullptr);
}

CVXTableModel *CTableModelFactory::createMdfIpTableModel(int type, QTableView *view,
                                                         QList<CBatchEditNetAddrBean> *rows) const
{
    return type == TYPE_BASIC ? new CBasicMdfIpTableModel(view, rows, nullptr) : nullptr;
}
