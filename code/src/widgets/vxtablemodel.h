#pragma once

// Base of every table model of the program. Holds what all tables share: the page's row list, the
// check column (column 0) with the checked rows recorded as device ids, the hovered row, the column
// titles and a stable O(n log n) sort that reorders the rows with one model reset. Used as it is, it
// is the device table (name, address, model, version, MAC, serial number, mask, gateway, port,
// status); a derived table over the same rows gives its own column set (setColumns), and overrides
// only the roles it answers otherwise. Tables over rows of other types build on CVXListTableModel.

#include "device/dev_deviceBean.h"
#include "widgets/vxcolumnset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QVector>

// Data roles of the table family. Cells give their text under VX_ROLE_TEXT, not Qt::DisplayRole.
enum VXTableRole
{
    VX_ROLE_EXPAND = 256,      // expand state: 1 collapsed, 2 expanded
    VX_ROLE_TEXT = 257,        // the plain text of a cell (sorting, tool tips, drawing)
    VX_ROLE_INDENT = 259,      // indent level
    VX_ROLE_CELL_TYPE = 261,   // cell type of the solution tables
    VX_ROLE_LOGIN_STATE = 262, // the device's login state
    VX_ROLE_DEV_TYPE = 263,    // the device-type code
    // The channel a status cell speaks of ("Upgrading channel%1:"), as a number of its own: a recorder
    // may have more channels than any bit field packed with the status would hold.
    VX_ROLE_CHANNEL = 264
};

class CVXTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Columns of the base device table.
    enum DeviceColumn
    {
        COL_CHECK = 0,
        COL_NAME,
        COL_IP,
        COL_MODEL,
        COL_VERSION,
        COL_MAC,
        COL_SERIAL,
        COL_MASK,
        COL_GATEWAY,
        COL_PORT,
        COL_STATUS,
        COL_OPERATION,
        COL_COUNT
    };

    CVXTableModel(QTableView *view, QObject *parent = nullptr);
    // The base used as a device table over the page's list.
    CVXTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);
    ~CVXTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    virtual void selectAllRows();
    virtual void clearSelectRows();
    virtual void selectRowsByData(qint64 id);
    // Hides the rows none of whose cells contains the keyword (case-insensitive); an empty keyword
    // shows every row. Returns the number of rows left visible. The keyword is kept and applied again
    // after every reset, because a reset clears the view's hidden rows.
    virtual int filterByKeyword(const QString &keyword);
    virtual void retranslateHeader();

    QString getHeaderText(int column) const;
    void setHoverRow(int row);
    int hoverRow() const { return m_nHoverRow; }
    void setIpColumn(int column);
    int ipColumn() const { return m_nIpColumn; }
    void setCheckColumnOn(bool on) { m_bCheckColumn = on; }

    QList<CUIDeviceBean> *rowList() const { return m_pRowList; }
    void setRowList(QList<CUIDeviceBean> *rows);
    const QList<qint64> &selectedIds() const { return m_lstSelectIds; }
    bool isAllSelected() const { return m_bAllSelected; }
    void setAllSelected(bool all) { m_bAllSelected = all; }
    QString keyword() const { return m_strKeyword; }
    QTableView *view() const { return m_pView; }

    // The order in which rows would stand after sorting by column: position i holds the old row
    // order[i]. Stable: rows with equal keys keep their relative order.
    QVector<int> sortedOrder(int column, Qt::SortOrder order) const;

signals:
    // Declared for derived models that swap rows themselves; the base sort reorders through
    // applyRowOrder instead and never emits it.
    void changePos(int first, int second);
    void sigSortColumnChanged(int column, Qt::SortOrder order);
    void sigChangeSelect();
    void sigChangeSelect(qlonglong id);

public slots:
    void OnMouseLeaveView();

protected:
    // Puts the rows in the given order (position i takes the old row order[i]). The base reorders
    // its row list; models with rows of another type override it.
    virtual void applyRowOrder(const QVector<int> &order);
    // Resets the model and applies the kept keyword again.
    void resetWithFilter();
    // Tells the view that the check marks of every row may have changed (one signal for all rows).
    void checksChanged();
    // The text of a base device-table cell as shown (format characters written out, shownText).
    static QString deviceCellText(const CUIDeviceBean &bean, int column);
    // The columns of the base device table.
    static CVXColumnSet<CUIDeviceBean> deviceColumns();
    // Makes the set the table's columns: its titles the header, its texts the cells' VX_ROLE_TEXT.
    void setColumns(const CVXColumnSet<CUIDeviceBean> &columns);
    // The identity of a row, which selections hold; models with rows of another type override it.
    virtual qint64 rowDevId(int row) const;

    int m_nHoverRow;
    bool m_bCheckColumn;
    int m_nIpColumn;
    int m_nLastSortColumn;
    Qt::SortOrder m_eLastSortOrder;
    QPointer<QTableView> m_pView;
    bool m_bAllSelected;
    QList<CUIDeviceBean> *m_pRowList;
    QList<qint64> m_lstSelectIds;
    QStringList m_lstHeader;
    QString m_strKeyword;
    CVXColumnSet<CUIDeviceBean> m_oColumns;

private:
    // Every row's cell texts in one buffer, each cell ended by a NUL (which no typed keyword holds), and
    // where each row's part begins, plus the buffer's end once every row is in. A keyword is searched
    // through it in one pass: asking every cell of 10,000 rows through data() took a frame and more per
    // keystroke. The parts stay in the order they were built in; rowOf tells which row each part is now,
    // so that a sort only renumbers them (copying the text took a frame's half).
    struct SearchText
    {
        QString text;
        QVector<int> rowStart;
        QVector<int> rowOf;
    };

    void connectView();
    // Drops the search text whenever a row's text may have changed: resets, inserted, removed or moved
    // rows, and changes of any role but the check marks and the hover shade.
    void watchRowChanges();
    void dropSearchText();
    // Adds the next rows to the search text, a slice per window turn, once the table has been searched.
    void buildSearchTextStep();
    bool searchTextComplete() const;
    void applyKeywordToView();
    // Which rows hold the kept keyword in any cell but the check column.
    QVector<bool> keywordMatches();
    // The complete search text with its parts renumbered to the given row order, without asking the cells
    // again; empty when the search text is not complete.
    SearchText reorderedSearchText(const QVector<int> &order) const;

    SearchText m_oSearchText;
    QTimer m_oSearchTextTimer;
    bool m_bSearched = false;
};