#pragma once

// The channel table of the capacity page: one row per channel group of the page's list, which the
// model reads and reorders in place through a pointer. Check marks are the groups' ids (m_lIndex), so
// they follow the groups through sorting; every change of them is announced by checkListChanged().

#include "capacity/cap_chanBean.h"
#include "widgets/vxlisttablemodel.h"

#include <QList>

class CCapTableModel : public CVXListTableModel<CUIChanBean>
{
    Q_OBJECT
public:
    enum Column
    {
        COL_CHECK = 0,
        COL_COMPRESSION,
        COL_CHANNELS,
        COL_RESOLUTION,
        COL_FRAME_RATE,
        COL_BIT_RATE,
        COL_TOTAL_BANDWIDTH,
        COL_CAP_COUNT
    };

    CCapTableModel(QTableView *view, QList<CUIChanBean> *rows, QObject *parent = nullptr);
    ~CCapTableModel() override;

    // Makes this the factory's model of the channel table and the capacity device model the one of
    // the capacity device tables (both type 2). Safe to call more than once.
    static void registerModelTypes();

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void selectAllRows() override;
    void selectRowsByData(qint64 id) override;
    void retranslateHeader() override;

    // Empties the check marks and leaves the select-all flag as it is (after deleting the groups).
    void clearSelectedIds();
signals:
    void checkListChanged();
};
