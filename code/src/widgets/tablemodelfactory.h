#pragma once

// Creates the table models of the pages by numeric type id. The factory sits below the pages, so it
// knows no page model itself: each page area registers a maker for its types (once, before its first
// table is built), keyed by type id and by the kind of row the model shows. The page that asks passes
// its view and the address of its row list, and owns the model it gets. A known device-table type
// with no registered maker gets the base device-table model over the same list, so its page already
// shows and sorts its rows.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QMutex>

#include <functional>
#include <map>
#include <typeindex>
#include <utility>

class CBatchEditNetAddrBean;
class CBatchEditQZCfgBean;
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
        TYPE_STORAGE = 15,
        TYPE_KVM = 16
    };

    // Builds a model over the view and the row list; the model has no parent.
    template<typename Row> using Maker = std::function<CVXTableModel *(QTableView *, QList<Row> *)>;

    static CTableModelFactory *instance();

    // Registers (or replaces) the maker of a type for lists of Row. Safe to call again and from any
    // thread; a page area calls it from its own registration function.
    template<typename Row> void registerModel(int type, Maker<Row> maker)
    {
        registerErased(std::type_index(typeid(Row)), type,
                       [maker](QTableView *view, void *rows) { return maker(view, static_cast<QList<Row> *>(rows)); });
    }

    // A new model without parent from the maker registered for the type and Row; null when none is.
    template<typename Row> CVXTableModel *createModel(int type, QTableView *view, QList<Row> *rows) const
    {
        return createErased(std::type_index(typeid(Row)), type, view, rows);
    }

    // A device-table model: the registered one, the base model for a known type without a maker, or
    // null for a type that shows no device list (1, 3, 4, 13, 16 and above, negative).
    CVXTableModel *createTableModel(int type, QTableView *view, QList<CUIDeviceBean> *rows) const;

    // The address-change table's model over the dialog's rows; null when none is registered.
    CVXTableModel *createMdfIpTableModel(int type, QTableView *view, QList<CBatchEditNetAddrBean> *rows) const;

    // The display-control table's model (type 16) over the dialog's rows; null when none is registered.
    CVXTableModel *createKVMTableModel(int type, QTableView *view, QList<CBatchEditQZCfgBean> *rows) const;

    // Whether createTableModel knows the type.
    static bool isKnownType(int type);

private:
    using ErasedMaker = std::function<CVXTableModel *(QTableView *, void *)>;

    CTableModelFactory() = default;
    void registerErased(std::type_index row, int type, ErasedMaker maker);
    CVXTableModel *createErased(std::type_index row, int type, QTableView *view, void *rows) const;

    mutable QMutex m_mutex;
    std::map<std::pair<std::type_index, int>, ErasedMaker> m_makers;
};
