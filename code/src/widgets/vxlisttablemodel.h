#pragma once

// A table over a list of rows of a type other than the device bean (channel groups, display-control
// devices, ...), which the page owns and the model reads and reorders in place. The columns come from
// a column set; check marks are the rows' keys, so they follow the rows through sorting, and the check
// column's cells are centred. The page resets the model (refresh) after changing its list.

#include "widgets/vxcolumnset.h"
#include "widgets/vxtablemodel.h"

#include <QList>

template<typename Row> class CVXListTableModel : public CVXTableModel
{
public:
    // The key a row is ticked by.
    using RowKey = qint64 (*)(const Row &);

    // rows must outlive the model.
    CVXListTableModel(QTableView *view, QList<Row> *rows, RowKey key, QObject *parent = nullptr)
        : CVXTableModel(view, parent)
        , m_pRows(rows)
        , m_fnKey(key)
    {
        connect(this, &CVXTableModel::changePos, this, [this](int first, int second) { swapRows(first, second); });
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_pRows ? 0 : m_pRows->size();
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_oColumns.size();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !m_pRows || index.row() >= m_pRows->size())
            return CVXTableModel::data(index, role);
        const Row &row = m_pRows->at(index.row());
        if (role == VX_ROLE_TEXT)
            return index.column() < m_oColumns.size() ? m_oColumns.text(row, index.column()) : QVariant();
        if (index.column() == 0 && role == Qt::CheckStateRole)
            return m_lstSelectIds.contains(m_fnKey(row)) ? Qt::Checked : Qt::Unchecked;
        if (index.column() == 0 && role == Qt::DisplayPropertyRole)
            return int(Qt::AlignCenter);
        return CVXTableModel::data(index, role);
    }

    // Ticks or unticks a row through its check-column cell.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        return role == Qt::CheckStateRole && applyCheck(index, value);
    }

    // Resets the model after its owner changed the rows.
    void refresh() { resetWithFilter(); }

    // Exchanges two rows of the list; positions out of range do nothing.
    void swapRows(int first, int second)
    {
        if (!m_pRows || first < 0 || second < 0 || first >= m_pRows->size() || second >= m_pRows->size())
            return;
        m_pRows->swapItemsAt(first, second);
    }

protected:
    void setColumns(const CVXColumnSet<Row> &columns)
    {
        m_oColumns = columns;
        m_lstHeader = columns.titles();
    }

    // Ticks or unticks the row of a check-column index by its key and repaints the cell; answers whether
    // the index was such a tick of a row of the list (any other value or cell changes nothing).
    bool applyCheck(const QModelIndex &index, const QVariant &value)
    {
        if (!index.isValid() || index.column() != 0 || !m_pRows || index.row() >= m_pRows->size())
            return false;
        const qint64 key = m_fnKey(m_pRows->at(index.row()));
        if (value.toInt() == Qt::Unchecked)
            m_lstSelectIds.removeAll(key);
        else if (value.toInt() != Qt::Checked)
            return false;
        else if (!m_lstSelectIds.contains(key))
            m_lstSelectIds.append(key);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    qint64 rowKey(int row) const
    {
        return m_pRows && row >= 0 && row < m_pRows->size() ? m_fnKey(m_pRows->at(row)) : -1;
    }

    qint64 rowDevId(int row) const override { return rowKey(row); }

    void applyRowOrder(const QVector<int> &order) override
    {
        if (!m_pRows || order.size() != m_pRows->size())
            return;
        QList<Row> sorted;
        sorted.reserve(order.size());
        for (int from : order)
            sorted.append(m_pRows->at(from));
        *m_pRows = sorted;
    }

    QList<Row> *m_pRows;

private:
    CVXColumnSet<Row> m_oColumns;
    RowKey m_fnKey;
};
