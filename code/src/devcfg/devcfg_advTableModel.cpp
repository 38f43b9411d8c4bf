/*
 * Presents the caller's list of device beans as table cells and keeps the check marks beside it.
 * The view asks data() for each cell; ticking a box comes in through setData(), and select-all
 * through selectAllRows(). Both edit the list of checked ids and announce it with sigChangeSelect.
 * Because marks are ids and not row numbers, they stay with their devices when OnChangePos swaps
 * rows in the list.
 */
#include "devcfg/devcfg_advTableModel.h"

#include "common/common_fieldCheck.h"
#include "devlist/basic_tableModel.h"
#include "widgets/tablemodelfactory.h"

#include <QColor>

namespace {

// Statuses of a device that could not be reached: its row is greyed.
bool isUnreachable(qint64 status)
{
    return status == 1 || status == 8 || status == 44 || status == 45;
}

} // namespace

CAdvTableModel::CAdvTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CVXTableModel(view, rows, parent)
{
    setAllSelected(false);
    retranslateHeader();
    connect(this, &CVXTableModel::changePos, this, &CAdvTableModel::OnChangePos);
}

CAdvTableModel::~CAdvTableModel() = default;

void CAdvTableModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_ADVANCED,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CAdvTableModel(view, rows, nullptr); });
}

int CAdvTableModel::columnCount(const QModelIndex &) const
{
    return ColCount;
}

void CAdvTableModel::retranslateHeader()
{
    m_lstHeader.clear();
    // One label per Column value, in the enum's order; a new column needs its place in both.
    m_lstHeader << QStringLiteral("√") << tr("Device Name") << tr("Model") << tr("IP") << tr("Port") << tr("Version")
                << tr("Serial No.") << tr("MAC") << tr("Status") << tr("Operation");
}

QVariant CAdvTableModel::data(const QModelIndex &index, int role) const
{
    const QList<CUIDeviceBean> *rows = rowList();
    if (!index.isValid() || !rows || index.row() >= rows->size())
        return CVXTableModel::data(index, role);
    const CUIDeviceBean &bean = rows->at(index.row());
    switch (role) {
    case Qt::ForegroundRole:
        return isUnreachable(bean.m_lOperateStatus) ? QColor(102, 102, 102) : QColor(0, 0, 0);
    case Qt::CheckStateRole:
        // 2 and 0 are Qt::Checked and Qt::Unchecked.
        if (index.column() == ColCheck)
            return selectedIds().contains(bean.m_lDevId) ? 2 : 0;
        break;
    case kCheckAlignRole:
        if (index.column() == ColCheck)
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    case VX_ROLE_TEXT:
        switch (index.column()) {
        case ColCheck:
            return QString();
        case ColName:
            return CFieldCheck::shownText(bean.m_strDevName);
        case ColModel:
            return bean.m_strModel;
        case ColIP:
            return bean.m_strIP;
        case ColPort:
            return QString::number(quint32(bean.m_nPort));
        case ColVersion:
            return bean.m_strVersion;
        case ColSerial:
            return bean.m_strSerialNum;
        case ColMac:
            return CBasicTableModel::macDisplayText(bean.m_strMac);
        case ColStatus:
            // Any state but 1 reads as not added, while CAdvTableView offers its Add button only
            // at state 2.
            return bean.m_nAddState == 1 ? tr("Added") : tr("Not Added");
        default:
            return QVariant();
        }
    default:
        break;
    }
    return CVXTableModel::data(index, role);
}

bool CAdvTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QList<CUIDeviceBean> *rows = rowList();
    if (!index.isValid() || !rows || index.row() >= rows->size())
        return false;
    if (role == Qt::CheckStateRole && index.column() == ColCheck) {
        const qint64 id = rows->at(index.row()).m_lDevId;
        const int state = value.toInt();
        // Only 0 and 2 change the list; a partial check, 1, leaves it alone. The contains test
        // keeps an id from being listed twice.
        if (state == 0)
            m_lstSelectIds.removeAll(id);
        else if (state == 2 && !m_lstSelectIds.contains(id))
            m_lstSelectIds.append(id);
        emit dataChanged(index, index);
        emit sigChangeSelect();
    }
    return true;
}

// Toggles between all and none. The ids are rebuilt from an empty list, and rows hidden in the
// view are passed over: with five rows, two of them hidden, three ids are checked.
void CAdvTableModel::selectAllRows()
{
    const QList<CUIDeviceBean> *rows = rowList();
    m_lstSelectIds.clear();
    if (!isAllSelected()) {
        for (int row = 0; rows && row < rows->size(); ++row) {
            if (m_pView && m_pView->isRowHidden(row))
                continue;
            m_lstSelectIds.append(rows->at(row).m_lDevId);
        }
        setAllSelected(true);
    } else {
        setAllSelected(false);
    }
    // Any number of check boxes may have changed, so a model reset makes the view read everything
    // again.
    beginResetModel();
    endResetModel();
    emit sigChangeSelect();
}

// Swaps two beans in the caller's own list. swapItemsAt needs valid indexes, so a request with one
// out of range is ignored.
void CAdvTableModel::OnChangePos(int first, int second)
{
    QList<CUIDeviceBean> *rows = rowList();
    if (!rows || first < 0 || second < 0 || first >= rows->size() || second >= rows->size())
        return;
    rows->swapItemsAt(first, second);
}
