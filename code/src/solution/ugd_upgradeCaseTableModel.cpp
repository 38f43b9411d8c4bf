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

void CUpgradeCaseTableModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_UPGRADE_CASE,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CUpgradeCaseTableModel(view, rows, nullptr); });
}

int CUpgradeCaseTableModel::rowCount(const QModelIndex &) const
{
    return m_pRowList ? m_pRowList->size() : 0;
}

int CUpgradeCaseTableModel::columnCount(const QModelIndex &) const
{
    return COLUMN_COUNT;
}

QVariant CUpgradeCaseTableModel::cellText(const CUIDeviceBean &bean, int column)
{
    switch (column) {
    case COL_MODEL:
        return bean.m_strModel;
    case COL_COUNT_UPGRADABLE: {
        const int count = bean.m_oSolutionCase.m_nMatchState;
        return count == 0 ? QVariant(QString()) : QVariant(count);
    }
    case COL_LOWEST:
        return bean.m_oSolutionCase.m_strSolution1;
    case COL_HIGHEST:
        return bean.m_oSolutionCase.m_strSolution2;
    default:
        return QString();
    }
}

QVariant CUpgradeCaseTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_pRowList || index.row() >= m_pRowList->size())
        return CVXTableModel::data(index, role);
    const CUIDeviceBean &bean = m_pRowList->at(index.row());
    if (role == Qt::CheckStateRole) {
        if (index.column() != COL_CHECK)
            return QVariant();
        return m_lstSelectIds.contains(bean.m_lDevId) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == VX_ROLE_TEXT)
        return cellText(bean, index.column());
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
    m_lstHeader.clear();
    m_lstHeader << QStringLiteral("√") << tr("Model") << tr("Upgradeable Device Count") << tr("Lowest Solution Version")
                << tr("Highest Solution Version");
}

void CUpgradeCaseTableModel::OnChangePos(int first, int second)
{
    swapSolutionRows(m_pRowList, first, second);
}
