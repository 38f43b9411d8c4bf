#pragma once

// The device table of the device list page and the device configuration page: twelve columns over the
// page's list of device beans for the current table page. The model does not own the rows; it reads
// and reorders the page's list in place. Check marks are the base model's list of device ids.

#include "widgets/vxtablemodel.h"

class CBasicTableModel : public CVXTableModel
{
    Q_OBJECT
public:
    CBasicTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);

    // Makes this the factory's model of the device list (0) and device configuration (14) tables.
    static void registerModelTypes();

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Addresses sort numerically (unparsable ones last when ascending); other columns by their text,
    // empty texts (and the "--" status) first when ascending. Equal keys keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void retranslateHeader() override;

    // The translated text of the bean's operation status; "--" for codes without a text.
    static QString getOperateStatusText(const CUIDeviceBean &bean);
    // Twelve hex digits without separators become six colon-separated pairs; other texts stay.
    static QString macDisplayText(const QString &mac);
    // The display text of a column of the bean (role Qt::UserRole + 1).
    static QString cellText(const CUIDeviceBean &bean, int column);

    // Changes of a few rows without a reset, for a page whose list changed in a few places: each
    // writes the page's row list and tells the view just those rows.
    void replaceRow(int row, const CUIDeviceBean &bean);
    void removeRowAt(int row);
    void appendRows(const QList<CUIDeviceBean> &beans);
    // Puts the rows back in the order of the column with a layout change (no reset) when a change moved one.
    void keepSorted(int column, Qt::SortOrder order);

    // The row order a sort would give (position i takes the old row order[i]); empty when the column
    // is not sortable or nothing would move.
    QVector<int> basicSortOrder(int column, Qt::SortOrder order) const;
};
