/*
 * Serves the table from a row list it does not own: the pointer given to the constructor is read
 * on each call, so whoever changes the list must reset the model afterwards. A view column is
 * first mapped through m_lstShowColumns to a logical column, and data() then picks the answer by
 * role. Ticks are held as device ids, so they do not depend on a row's position. Rows being
 * upgraded are skipped when all rows are ticked.
 */
#include "solution/ugd_solutionDevTableModel.h"

#include "device/common_devfunc.h"
#include "solution/ugd_solutionDevTableView.h"
#include "solution/ugd_solutionTableCheck.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_statusText.h"
#include "widgets/solutionstatustext.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"

namespace {
// Statuses whose cell carries a packed status and percent instead of a text. The view keeps its
// own copy of this list for its tool tips; the two must hold the same values, or a tip would show
// the packed number.
bool isProgressStatus(qint64 status)
{
    return status == 15 || status == 17 || status == 20 || status == 21;
}

// Device types that get an expand box. Other rows report 0 for VX_ROLE_EXPAND, and the view
// ignores a request to expand them.
bool isExpandable(qint64 devType)
{
    return devType == 101 || devType == 102 || devType == 861;
}
} // namespace

CSolutionDevTableModel::CSolutionDevTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CVXTableModel(view, rows, parent)
{
    for (int column = 0; column < COLUMN_COUNT; ++column)
        m_lstShowColumns.append(column);
    m_bAllSelected = false;
    // Has to follow the loop above, because the header texts are built from m_lstShowColumns.
    retranslateHeader();
    connect(this, &CVXTableModel::changePos, this, &CSolutionDevTableModel::OnChangePos);
}

CSolutionDevTableModel::~CSolutionDevTableModel() = default;

void CSolutionDevTableModel::registerModelTypes()
{
    // The model is created without a parent, so the code that asks the factory for it must take
    // ownership, as the view's initModel does with setParent.
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_SOLUTION_DEV,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CSolutionDevTableModel(view, rows, nullptr); });
}

QModelIndex CSolutionDevTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid())
        return QModelIndex();
    // Row and column are not range checked here, so data() has to test both itself.
    return createIndex(row, column);
}

int CSolutionDevTableModel::rowCount(const QModelIndex &) const
{
    return m_pRowList ? m_pRowList->size() : 0;
}

int CSolutionDevTableModel::columnCount(const QModelIndex &) const
{
    return m_lstShowColumns.size();
}

int CSolutionDevTableModel::viewKind() const
{
    if (auto *view = qobject_cast<CSolutionDevTableView *>(m_pView.data()))
        return view->tableKind();
    return CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE;
}

QVariant CSolutionDevTableModel::cellValue(const CUIDeviceBean &bean, int logicalColumn, int kind)
{
    switch (logicalColumn) {
    case COL_NAME:
    case COL_IP:
    case COL_MODEL:
    case COL_VERSION:
        // The same columns, in the same places, as the base device table.
        return deviceCellText(bean, logicalColumn);
    case COL_LOWEST:
        return bean.m_oSolutionCase.m_strSolution1;
    case COL_HIGHEST:
        return bean.m_oSolutionCase.m_strSolution2;
    case COL_TARGET:
        return getTargetVersion(bean);
    case COL_STATUS:
        // Status 15, for example, gives a packed number in the solution page but a plain text in
        // the update check page.
        if (kind == CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE && isProgressStatus(bean.m_lUpgradeStatus))
            return CVXNoFocusDelegate::packProgress(bean.m_lUpgradeStatus, int(bean.m_lProgress));
        return getOperateStatusText(bean);
    default:
        return QString();
    }
}

QVariant CSolutionDevTableModel::data(const QModelIndex &index, int role) const
{
    if (index.column() < 0 || index.column() >= m_lstShowColumns.size())
        return QVariant();
    const int logical = m_lstShowColumns.at(index.column());
    // Answered before the row check below, so the header gets its title even when the table has no
    // rows.
    if (role == ROLE_COLUMN_TITLE)
        return logical == COL_CHECK ? QString() : getColumnTitle(logical);
    if (role == VX_ROLE_CELL_TYPE)
        return logical;
    if (!m_pRowList || index.row() < 0 || index.row() >= m_pRowList->size())
        return QVariant();
    const CUIDeviceBean &bean = m_pRowList->at(index.row());
    switch (role) {
    case Qt::CheckStateRole:
        if (logical != COL_CHECK)
            return QVariant();
        // Looked up by device id, so rows that carry the same id show the same tick.
        return m_lstSelectIds.contains(bean.m_lDevId) ? Qt::Checked : Qt::Unchecked;
    case VX_ROLE_EXPAND:
        if (logical != COL_NAME)
            return QVariant();
        // 0 means no expand box, 1 a collapsed row and 2 an expanded one.
        return isExpandable(bean.m_lDevType) ? (isRowExpanded(bean) ? 2 : 1) : 0;
    case VX_ROLE_TEXT:
        return cellValue(bean, logical, viewKind());
    case VX_ROLE_CHANNEL:
        return bean.m_lUpgradeChannel;
    case ROLE_BUSY:
        if (index.column() != 0)
            return QVariant();
        return isUpgrading(bean);
    case VX_ROLE_INDENT:
        if (logical != COL_NAME)
            return QVariant();
        // The number of parent keys is the row's depth: 0 for a top device, 1 for its child, which
        // the view turns into an indent of 15 pixels.
        return bean.m_lstParentKeys.size();
    default:
        return CVXTableModel::data(index, role);
    }
}

bool CSolutionDevTableModel::rowUpgrading(int row) const
{
    return m_pRowList && row >= 0 && row < m_pRowList->size() && isUpgrading(m_pRowList->at(row));
}

Qt::ItemFlags CSolutionDevTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Tests the view column, as setData() and ROLE_BUSY do, while the check state is found by
    // logical column. A column list given to setShowColumns must therefore keep COL_CHECK first.
    if (index.column() == 0) {
        // A row being upgraded keeps its tick as it is: the user cannot add it to another batch.
        if (rowUpgrading(index.row()))
            return Qt::ItemIsSelectable;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool CSolutionDevTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0 || !m_pRowList ||
        index.row() >= m_pRowList->size())
        return false;
    applySolutionRowCheck(m_lstSelectIds, m_pRowList->at(index.row()).m_lDevId, value);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

// Toggles on m_bAllSelected and does not look at the single ticks. With five rows, one hidden and
// one upgrading, the first call ticks three ids and the next call clears them.
void CSolutionDevTableModel::selectAllRows()
{
    m_lstSelectIds.clear();
    if (!m_bAllSelected) {
        const int rows = rowCount();
        for (int row = 0; row < rows; ++row) {
            if ((m_pView && m_pView->isRowHidden(row)) || rowUpgrading(row))
                continue;
            m_lstSelectIds.append(rowDevId(row));
        }
        m_bAllSelected = true;
    } else {
        m_bAllSelected = false;
    }
    emit sigChangeSelect();
    resetWithFilter();
}

void CSolutionDevTableModel::setShowColumns(const QList<int> &columns)
{
    // The number of columns may change, so the list and its header are replaced inside one model
    // reset.
    beginResetModel();
    m_lstShowColumns = columns;
    retranslateHeader();
    endResetModel();
}

QString CSolutionDevTableModel::getColumnTitle(int logicalColumn)
{
    switch (logicalColumn) {
    case COL_CHECK:
        return QStringLiteral("√");
    case COL_NAME:
        return tr("Device/Channel Name");
    case COL_IP:
        return tr("IP/Channel");
    case COL_MODEL:
        return tr("Model");
    case COL_VERSION:
        return tr("Current Version");
    case COL_LOWEST:
        return tr("Lowest Solution Version");
    case COL_HIGHEST:
        return tr("Highest Solution Version");
    case COL_TARGET:
        return tr("Target Version");
    case COL_OPERATION:
        return tr("Operation");
    case COL_STATUS:
        return tr("Status");
    default:
        return QString();
    }
}

void CSolutionDevTableModel::retranslateHeader()
{
    // Emptied first, so a repeated call after a language or column change does not append a second
    // set of titles.
    m_lstHeader.clear();
    for (int column : m_lstShowColumns)
        m_lstHeader << getColumnTitle(column);
}

QString CSolutionDevTableModel::getOperateStatusText(const CUIDeviceBean &bean)
{
    return solutionUgdStatusText(bean);
}

QString CSolutionDevTableModel::getFailReasonText(const CUIDeviceBean &bean)
{
    return solutionFailReasonText(bean);
}

QString CSolutionDevTableModel::getStatusDescText(const CUIDeviceBean &bean)
{
    return solutionStatusDescText(bean);
}

// Swaps the rows in the list the model was given, so the view's own row list changes with it.
void CSolutionDevTableModel::OnChangePos(int first, int second)
{
    swapSolutionRows(m_pRowList, first, second);
}
