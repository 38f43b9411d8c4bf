/*
 * Keeps a map from a pair of row type and type id to a function that builds a table model, and
 * answers requests from it. The header's templates pass the row list as a void pointer, and the
 * row type in the key ensures that a maker only gets the kind of list it casts back to. One mutex
 * guards the map for registration and lookup. The device-table method adds a filter before the
 * lookup and a fallback after it.
 */
#include "widgets/tablemodelfactory.h"

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_batchEditQZCfgBean.h"
#include "widgets/vxtablemodel.h"

#include <QMutexLocker>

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

void CTableModelFactory::registerErased(std::type_index row, int type, ErasedMaker maker)
{
    QMutexLocker lock(&m_mutex);
    m_makers[{row, type}] = std::move(maker);
}

CVXTableModel *CTableModelFactory::createErased(std::type_index row, int type, QTableView *view, void *rows) const
{
    ErasedMaker maker;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_makers.find({row, type});
        if (it == m_makers.end())
            return nullptr;
        // Copied, so that a registration replacing this entry meanwhile cannot destroy the
        // function while it runs.
        maker = it->second;
    }
    // Built outside the lock: a model's constructor may itself ask the factory.
    return maker(view, rows);
}

CVXTableModel *CTableModelFactory::createTableModel(int type, QTableView *view, QList<CUIDeviceBean> *rows) const
{
    // Tested before the lookup, so a maker registered for device rows under an unlisted id, such
    // as 16, is not reached from here.
    if (!isKnownType(type))
        return nullptr;
    if (CVXTableModel *model = createModel(type, view, rows))
        return model;
    return new CVXTableModel(view, rows, nullptr);
}

CVXTableModel *CTableModelFactory::createMdfIpTableModel(int type, QTableView *view,
                                                         QList<CBatchEditNetAddrBean> *rows) const
{
    return createModel(type, view, rows);
}

CVXTableModel *CTableModelFactory::createKVMTableModel(int type, QTableView *view,
                                                       QList<CBatchEditQZCfgBean> *rows) const
{
    return createModel(type, view, rows);
}
