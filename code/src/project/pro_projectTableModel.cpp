/*
 * Presents a project list that it does not own, reading and changing it through a pointer, so
 * edits in cells and sorting alter the owner's list itself. Check marks live apart from the rows,
 * as project ids in m_lstSelectIds, which is why they stay with their projects when sort()
 * reorders the list. A cell change is announced for that cell alone, while sorting, checking all
 * rows and refresh() go through resetWithFilter().
 */
#include "project/pro_projectTableModel.h"

#include <QMultiMap>
#include <QTableView>

// The cast yields null when view is not a QTableView, so sort() tests m_pView before using it.
CProjectTableModel::CProjectTableModel(QObject *view, QList<CProjectBean> *rows, QObject *parent)
    : CVXTableModel(qobject_cast<QTableView *>(view), parent)
    , m_pProjects(rows)
{
    retranslateHeader();
}

CProjectTableModel::~CProjectTableModel() = default;

int CProjectTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children. A null list counts
    // as empty.
    if (parent.isValid() || !m_pProjects)
        return 0;
    return m_pProjects->size();
}

int CProjectTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(COL_PRO_COUNT);
}

QVariant CProjectTableModel::data(const QModelIndex &index, int role) const
{
    // An index can outlive a shortening of the owner's list, so the row is checked against the
    // present size before at() is called.
    if (!index.isValid() || !m_pProjects || index.row() >= m_pProjects->size())
        return CVXTableModel::data(index, role);
    const CProjectBean &project = m_pProjects->at(index.row());
    if (role == VX_ROLE_TEXT) {
        switch (index.column()) {
        case COL_PRO_NAME:
            return project.strProName;
        case COL_PRO_DEV_COUNT:
            return QString::number(project.llDevCount);
        case COL_PRO_CREATE_TIME:
            return project.strCreateTime;
        case COL_PRO_MODIFY_TIME:
            return project.strModifyTime;
        case COL_PRO_REMARKS:
            return project.strProRemarks;
        // The check and operation columns have no text and get an empty string here instead of the
        // base class's answer.
        default:
            return QString();
        }
    }
    if (role == Qt::CheckStateRole && index.column() == COL_PRO_CHECK)
        return m_lstSelectIds.contains(project.llProId) ? Qt::Checked : Qt::Unchecked;
    return CVXTableModel::data(index, role);
}

bool CProjectTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_pProjects || index.row() >= m_pProjects->size())
        return false;
    // This is a reference into the owner's list, so the assignments below need no copying back.
    CProjectBean &project = (*m_pProjects)[index.row()];
    if (role == Qt::CheckStateRole && index.column() == COL_PRO_CHECK) {
        if (value.toInt() == Qt::Unchecked)
            m_lstSelectIds.removeOne(project.llProId);
        else if (value.toInt() == Qt::Checked)
            m_lstSelectIds.append(project.llProId);
        emit dataChanged(index, index);
    } else if (role == Qt::EditRole && (index.column() == COL_PRO_NAME || index.column() == COL_PRO_REMARKS)) {
        const QString text = value.toString();
        // Empty text leaves the old name or remark in place and emits nothing.
        if (!text.isEmpty()) {
            if (index.column() == COL_PRO_NAME)
                project.strProName = text;
            else
                project.strProRemarks = text;
            emit dataChanged(index, index);
        }
    }
    return true;
}

Qt::ItemFlags CProjectTableModel::flags(const QModelIndex &index) const
{
    if (index.isValid() && (index.column() == COL_PRO_NAME || index.column() == COL_PRO_REMARKS))
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return CVXTableModel::flags(index);
}

void CProjectTableModel::sort(int column, Qt::SortOrder order)
{
    // Other columns return before the remembered sort column and order are touched.
    if (column != COL_PRO_CREATE_TIME && column != COL_PRO_MODIFY_TIME)
        return;
    if (m_pProjects) {
        // "yyyy-MM-dd HH:mm:ss" sorts as text in time order. For equal keys the multimap yields the
        // later row first, which is the order ascending sorting shows.
        QMultiMap<QString, CProjectBean> timed;
        QList<CProjectBean> untimed;
        for (const CProjectBean &project : qAsConst(*m_pProjects)) {
            const QString &key = column == COL_PRO_CREATE_TIME ? project.strCreateTime : project.strModifyTime;
            if (key.isEmpty())
                untimed.append(project);
            else
                timed.insert(key, project);
        }
        // Untimed projects count as oldest: with A at 10:00, B without a time and C at 09:00,
        // ascending gives B, C, A and descending A, C, B. If no project has a time, the list keeps
        // its order.
        if (!timed.isEmpty()) {
            const QList<CProjectBean> ascending = timed.values();
            QList<CProjectBean> sorted;
            sorted.reserve(m_pProjects->size());
            if (order == Qt::DescendingOrder) {
                for (auto it = ascending.crbegin(); it != ascending.crend(); ++it)
                    sorted.append(*it);
                sorted.append(untimed);
            } else {
                sorted = untimed;
                sorted.append(ascending);
            }
            *m_pProjects = sorted;
        }
    }
    if (m_pView)
        m_pView->update();
    resetWithFilter();
    // Sorting again by the same column and order still rearranges the rows but emits no signal.
    if (column != m_nLastSortColumn || order != m_eLastSortOrder) {
        m_nLastSortColumn = column;
        m_eLastSortOrder = order;
        emit sigSortColumnChanged(column, order);
    }
}

void CProjectTableModel::selectAllRows()
{
    m_lstSelectIds.clear();
    // The flag decides, not the marks: if each row was checked by hand, the first call checks them
    // all again and only the next one clears them.
    if (!m_bAllSelected) {
        if (m_pProjects) {
            for (const CProjectBean &project : qAsConst(*m_pProjects))
                m_lstSelectIds.append(project.llProId);
        }
        m_bAllSelected = true;
    } else {
        m_bAllSelected = false;
    }
    resetWithFilter();
}

void CProjectTableModel::retranslateHeader()
{
    // The titles follow the order of the Column enum, one for each column up to COL_PRO_COUNT.
    m_lstHeader = QStringList{QStringLiteral("√"),      tr("Project Name"), tr("Device Count"), tr("Creation Time"),
                              tr("Last Modified Time"), tr("Remarks"),      tr("Operation")};
}

void CProjectTableModel::clearChecks()
{
    // Nothing is emitted here, so call refresh() afterwards to bring the view up to date.
    m_lstSelectIds.clear();
    m_bAllSelected = false;
}

void CProjectTableModel::refresh()
{
    resetWithFilter();
}
