/*
 * Turns the device beans of a list owned by the caller into table text. Nothing is cached: data()
 * looks the row up at each request and passes it to cellText, and roles other than VX_ROLE_TEXT go
 * to the base model.
 */
#include "basic/basic_storageTableModel.h"

#include "common/common_fieldCheck.h"
#include "widgets/tablemodelfactory.h"

CBasicStorageTableModel::CBasicStorageTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CVXTableModel(view, rows, parent)
{
    setCheckColumnOn(false);
    // The base constructor cannot reach this override, so the titles are set here.
    retranslateHeader();
}

void CBasicStorageTableModel::registerModelTypes()
{
    // The model is created without a parent, so whoever requests it has to own it; the storage
    // dialog keeps it in a unique_ptr.
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_STORAGE,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CBasicStorageTableModel(view, rows, nullptr); });
}

QString CBasicStorageTableModel::diskStateText(qint32 state)
{
    switch (state) {
    case 0:
        return tr("No exists");
    case 1:
        return tr("Unformatted");
    case 2:
        return tr("Formatting");
    case 3:
        return tr("Noraml");
    case 4:
        return tr("Sleep");
    case 5:
        return tr("Abnormal");
    case 6:
        return tr("Switching");
    case 7:
        return tr("Uninstalled");
    case 8:
        return tr("Initializing");
    default:
        return QStringLiteral("-");
    }
}

QString CBasicStorageTableModel::cellText(const CUIDeviceBean &bean, int column)
{
    // The storage fields of the bean: disk state, remaining and total capacity (whole GB).
    const qint32 state = bean.m_nStorage1;
    switch (column) {
    case COL_DEV_NAME:
        return CFieldCheck::shownText(bean.m_strDevName);
    case COL_DISK_STATE:
        return diskStateText(state);
    case COL_FREE_GB:
        // Capacities show only in state 3. The cast reads the signed field as unsigned, so a
        // stored -1 would appear as 4294967295.
        return state == kDiskNormal ? QString::number(quint32(bean.m_nStorage2)) : QStringLiteral("-");
    case COL_TOTAL_GB:
        return state == kDiskNormal ? QString::number(quint32(bean.m_nStorage3)) : QStringLiteral("-");
    default:
        return QString();
    }
}

int CBasicStorageTableModel::rowCount(const QModelIndex &) const
{
    return m_pRowList ? m_pRowList->size() : 0;
}

int CBasicStorageTableModel::columnCount(const QModelIndex &) const
{
    return COL_STORAGE_COUNT;
}

QVariant CBasicStorageTableModel::data(const QModelIndex &index, int role) const
{
    if (role != VX_ROLE_TEXT)
        return CVXTableModel::data(index, role);
    // The row is checked against the list because the owner may replace it with a shorter one
    // before telling the model.
    if (!index.isValid() || !m_pRowList || index.row() >= m_pRowList->size())
        return QVariant();
    return cellText(m_pRowList->at(index.row()), index.column());
}

bool CBasicStorageTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    // The value is a check state: 0 removes the id, 2 adds it once unless it is negative, and 1
    // changes nothing. Other roles store nothing, yet still signal a change and return true.
    if (role == Qt::UserRole) {
        const qint64 id = rowDevId(index.row());
        if (value.toInt() == 0)
            m_lstSelectIds.removeAll(id);
        else if (value.toInt() == 2 && id >= 0 && !m_lstSelectIds.contains(id))
            m_lstSelectIds.append(id);
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags CBasicStorageTableModel::flags(const QModelIndex &) const
{
    // Without the enabled and editable flags, a double click opens no editor, whatever edit
    // triggers the view has.
    return Qt::NoItemFlags;
}

// Left empty so that selecting all adds no ids.
void CBasicStorageTableModel::selectAllRows() {}

void CBasicStorageTableModel::retranslateHeader()
{
    // The titles must follow the order of the Column enum.
    m_lstHeader = QStringList{tr("Device Name"), tr("Status"), tr("Remaining Capacity(GB)"), tr("Total Capacity(GB)")};
}
