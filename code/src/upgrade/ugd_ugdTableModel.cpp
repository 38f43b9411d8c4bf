/*
 * Cell reads go through data, which answers text, check mark and colour itself and leaves the
 * other roles to the subclass and then to the base. Ticks are stored in m_lstSelectIds as row keys
 * instead of row numbers, so they stay with their device when rows change places. setData changes
 * one key and selectAllRows the whole list; the three signal switches decide what is announced.
 */
#include "upgrade/ugd_ugdTableModel.h"

#include "common/common_def.h"
#include "device/dev_operateStatus.h"

#include <QColor>
#include <QSet>

CUgdTableModel::CUgdTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CVXTableModel(view, rows, parent)
{
    m_bAllSelected = false;
    // The base asks for a row swap by this signal, and the swap is done on the page's own list.
    connect(this, &CVXTableModel::changePos, this, &CUgdTableModel::OnChangePos);
}

qint64 CUgdTableModel::rowKey(const CUIDeviceBean &bean) const
{
    return bean.m_lDevId;
}

QVariant CUgdTableModel::textColor(const CUIDeviceBean &) const
{
    return QVariant();
}

QVariant CUgdTableModel::extraRole(const CUIDeviceBean &, int, int) const
{
    return QVariant();
}

QVariant CUgdTableModel::loginColor(const CUIDeviceBean &bean)
{
    const bool failed = bean.m_nLoginState == 2 || bean.m_lOperateStatus == OPERATE_LOGIN_WEAK_PASSWORD ||
                        bean.m_lOperateStatus == OPERATE_LOGIN_TIMEOUT;
    return failed ? QColor(COLOR_TEXT_GRAY) : QColor(COLOR_TEXT_BLACK);
}

QVariant CUgdTableModel::data(const QModelIndex &index, int role) const
{
    // The page can shorten its list while an old index is still around, so the row is checked
    // against the list itself.
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !m_pRowList || index.row() >= m_pRowList->size())
        return QVariant();
    const CUIDeviceBean &bean = m_pRowList->at(index.row());
    switch (role) {
    case VX_ROLE_TEXT:
        return m_oColumns.text(bean, index.column());
    case Qt::CheckStateRole:
        if (index.column() == 0 && m_bCheckColumn)
            return m_lstSelectIds.contains(rowKey(bean)) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::ForegroundRole:
        // An invalid colour is returned as it is; the base is not asked for this role.
        return textColor(bean);
    default: {
        const QVariant extra = extraRole(bean, index.column(), role);
        return extra.isValid() ? extra : CVXTableModel::data(index, role);
    }
    }
}

bool CUgdTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !m_pRowList || index.row() >= m_pRowList->size())
        return false;
    if (role == Qt::CheckStateRole && index.column() == 0) {
        const qint64 key = rowKey(m_pRowList->at(index.row()));
        bool changed = false;
        if (value.toInt() == Qt::Checked) {
            // A key stands once: ticking an already ticked row changes nothing.
            if (!m_lstSelectIds.contains(key)) {
                m_lstSelectIds.append(key);
                changed = true;
            }
        } else if (value.toInt() == Qt::Unchecked) {
            changed = m_lstSelectIds.removeAll(key) > 0;
            // After an untick the next toggle must select again: with 3 rows all selected and one
            // unticked, it ticks all 3 instead of clearing the other 2.
            m_bAllSelected = false;
        }
        if (changed) {
            emit dataChanged(index, index, {Qt::CheckStateRole});
            if (m_bSignalTickedKey)
                emit sigChangeSelect(qlonglong(key));
        }
    }
    if (m_bSignalEveryTick)
        emit sigChangeSelect();
    return true;
}

void CUgdTableModel::selectAllRows()
{
    // Both directions start from an empty list, so earlier ticks on rows that are now hidden are
    // dropped as well.
    m_lstSelectIds.clear();
    if (!m_bAllSelected) {
        const int rows = rowCount();
        QSet<qint64> seen;
        for (int row = 0; row < rows; ++row) {
            if (m_pView && m_pView->isRowHidden(row))
                continue;
            const qint64 key = rowKey(m_pRowList->at(row));
            // Rows may share a key, which is kept once: keys 5, 7, 5 give the selection 5, 7. The
            // set spares a search through the growing list for each row.
            if (!seen.contains(key)) {
                seen.insert(key);
                m_lstSelectIds.append(key);
            }
        }
        m_bAllSelected = true;
    } else {
        m_bAllSelected = false;
    }
    // The signal goes out before the reset, when the selection is already complete; the reset then
    // makes the view read the new check marks.
    if (m_bSignalSelectAll)
        emit sigChangeSelect();
    resetWithFilter();
}

void CUgdTableModel::OnChangePos(int first, int second)
{
    if (!m_pRowList || first < 0 || second < 0 || first >= m_pRowList->size() || second >= m_pRowList->size())
        return;
    m_pRowList->swapItemsAt(first, second);
}

QVariant CUgdTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal && section == 0)
        return int(Qt::AlignCenter);
    return CVXTableModel::headerData(section, orientation, role);
}
