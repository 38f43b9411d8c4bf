#pragma once

// The solution device table: the devices of the project and their channels or child devices, as the
// view flattens them from the page's tree, with their versions, the solution's versions, an operation
// button cell and a status cell. In the solution page (kind 11) the status cell of a running step
// carries the status and percent as one number for the delegate's progress bar, and the channel in a
// role of its own; the update check page (kind 10) shows seven of the ten columns and status texts
// only. Factory type 11. The model shows the view's row list and keeps only the ticked device ids.

#include "widgets/vxtablemodel.h"

#include <QList>

class CSolutionDevTableModel : public CVXTableModel
{
    Q_OBJECT
public:
    // Logical columns.
    enum Column
    {
        COL_CHECK = 0,
        COL_NAME,
        COL_IP,
        COL_MODEL,
        COL_VERSION,
        COL_LOWEST,
        COL_HIGHEST,
        COL_TARGET,
        COL_OPERATION,
        COL_STATUS,
        COLUMN_COUNT
    };

    // Data roles besides the family's.
    enum Role
    {
        ROLE_BUSY = 258,         // view column 0: the row is upgrading, its tick is locked
        ROLE_COLUMN_TITLE = 260, // the column's full title, for the header tool tip
    };

    CSolutionDevTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);
    ~CSolutionDevTableModel() override;

    // Makes this the factory's model of type 11.
    static void registerModelTypes();

    // An index for any row and column, so the header can ask row 0 of an empty table for a title.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Ticks every shown row that is not upgrading, or unticks all when all were ticked.
    void selectAllRows() override;
    void retranslateHeader() override;

    // The view's rows were rebuilt: resets the model.
    void rowsRebuilt() { resetWithFilter(); }

    // The logical columns the view columns show, in order (0 to 9 by default).
    void setShowColumns(const QList<int> &columns);
    QList<int> showColumns() const { return m_lstShowColumns; }
    static QString getColumnTitle(int logicalColumn);

    // Status texts of the bean's upgrade status (context "CSolutionDevTableModel").
    static QString getOperateStatusText(const CUIDeviceBean &bean);
    static QString getFailReasonText(const CUIDeviceBean &bean);
    static QString getStatusDescText(const CUIDeviceBean &bean);

    // The role-257 value of a logical column; kind is the table kind of the view (11 or 10).
    static QVariant cellValue(const CUIDeviceBean &bean, int logicalColumn, int kind);

public slots:
    void OnChangePos(int first, int second);

private:
    int viewKind() const;
    bool rowUpgrading(int row) const;

    QList<int> m_lstShowColumns;
};
