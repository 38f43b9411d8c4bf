#pragma once

// The device table of the custom upgrade page: name, address, model, serial number, current and
// target version and the upgrade status in the page's own words. It sorts by the text of a column in
// one pass and one reset; rows without a text stay together before (ascending) or after (descending)
// the others.

#include "upgrade/ugd_ugdTableModel.h"

class CCustomUgdTableModel : public CUgdTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_CHECK = 0,
        COL_NAME,
        COL_IP,
        COL_MODEL,
        COL_SERIAL,
        COL_VERSION,
        COL_NEW_VERSION,
        COL_STATUS,
        COL_COUNT
    };

    CCustomUgdTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);
    ~CCustomUgdTableModel() override;

    // Makes the table-model factory build this model for type 12.
    static void registerModelTypes();

    // The page's text of the bean's upgrade status.
    static QString getOperateStatusText(const CUIDeviceBean &bean);
    // The text a column sorts by: the status column without "--", the name for unknown columns.
    static QString getSortKeyText(const CUIDeviceBean &bean, int column);

    void retranslateHeader() override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};
