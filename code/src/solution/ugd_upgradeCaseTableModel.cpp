/*
 * Supplies the columns, the tick state and the factory creator for the table of device models, and
 * leaves other roles to CVXTableModel. Ticks live in m_lstSelectIds as device ids, not row
 * numbers, so they stay with their device when OnChangePos swaps two rows of the list.
 */
#include "solution/ugd_upgradeCaseTableModel.h"

#include "solution/ugd_solutionTableCheck.h"
#include "widgets/tablemodelfactory.h"

CUpgradeCaseTableModel::CUpgradeCaseTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CVXTableModel(view, rows, parent)
{
    m_bAllSelected = false;
    retranslateHeader();
    connect(this, &CVXTableModel::changePos, this, &CUpgradeCaseTableModel::OnChangePos);
}

CUpgradeCaseTableModel::~CUpgradeCaseTableModel() = default;

// The creator passes a null parent, so whoever asks the factory for the model has to give it an
// owner.
void CUpgradeCaseTableModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_UPGRADE_CASE,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CUpgradeCaseTableModel(view, rows, nullptr); });
}

QVariant CUpgradeCaseTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_pRowList || index.row() >= m_pRowList->size())
        return CVXTableModel::data(index, role);
    const CUIDeviceBean &bean = m_pRowList->at(index.row());
    if (role == Qt::CheckStateRole) {
        // An invalid variant makes the view draw no tick box in the other columns.
        if (index.column() != COL_CHECK)
            return QVariant();
        return m_lstSelectIds.contains(bean.m_lDevId) ? Qt::Checked : Qt::Unchecked;
    }
    return CVXTableModel::data(index, role);
}

bool CUpgradeCaseTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != COL_CHECK || !m_pRowList ||
        index.row() >= m_pRowList->size())
        return false;
    applySolutionRowCheck(m_lstSelectIds, m_pRowList->at(index.row()).m_lDevId, value);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void CUpgradeCaseTableModel::retranslateHeader()
{
    CVXColumnSet<CUIDeviceBean> columns;
    // The order has to follow the Column enum from COL_MODEL on, because callers address columns
    // by those numbers, such as COL_LOWEST when it is hidden.
    columns.add(tr("Model"), &CUIDeviceBean::m_strModel)
        .add(tr("Upgradeable Device Count"),
             [](const CUIDeviceBean &bean) {
                 // A count of 0 is shown as an empty cell, while 3 is shown as 3.
                 const int count = bean.m_oSolutionCase.m_nMatchState;
                 return count == 0 ? QVariant(QString()) : QVariant(count);
             })
        .add(tr("Lowest Solution Version"),
             [](const CUIDeviceBean &bean) { return bean.m_oSolutionCase.m_strSolution1; })
        .add(tr("Highest Solution Version"),
             [](const CUIDeviceBean &bean) { return bean.m_oSolutionCase.m_strSolution2; });
    setColumns(columns);
}

void CUpgradeCaseTableModel::OnChangePos(int first, int second)
{
    swapSolutionRows(m_pRowList, first, second);
}
