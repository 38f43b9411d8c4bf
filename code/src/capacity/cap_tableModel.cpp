#include "capacity/cap_tableModel.h"

#include "capacity/cap_wgtTableModel.h"
#include "widgets/tablemodelfactory.h"

namespace {
// Alignment answered for the tick column: centred both ways.
constexpr int kAlignRole = 27;
constexpr int kCentred = 132;
} // namespace

CCapTableModel::CCapTableModel(QTableView *view, QList<CUIChanBean> *rows, QObject *parent)
    : CVXTableModel(view, parent)
    , m_pChanList(rows)
{
    m_bAllSelected = false;
    retranslateHeader();
    connect(this, &CVXTableModel::changePos, this, &CCapTableModel::OnChangePos);
}

CCapTableModel::~CCapTableModel() = default;

void CCapTableModel::registerModelTypes()
{
    CTableModelFactory *factory = CTableModelFactory::instance();
    factory->registerModel<CUIChanBean>(
        CTableModelFactory::TYPE_CAPACITY,
        [](QTableView *view, QList<CUIChanBean> *rows) { return new CCapTableModel(view, rows, nullptr); });
    factory->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_CAPACITY,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CCapWgtTableModel(view, rows, nullptr); });
}

int CCapTableModel::rowCount(const QModelIndex &) const
{
    return m_pChanList ? m_pChanList->size() : 0;
}

int CCapTableModel::columnCount(const QModelIndex &) const
{
    return COL_CAP_COUNT;
}

QString CCapTableModel::cellText(const CUIChanBean &group, int column)
{
    switch (column) {
    case COL_COMPRESSION:
        return CUIChanBean::encodeFormatText(group.m_lEncodeFormat);
    case COL_CHANNELS:
        return QString::number(group.m_lChanNum);
    case COL_RESOLUTION:
        return group.m_strResolution;
    case COL_FRAME_RATE:
        return group.m_strFrameRate;
    case COL_BIT_RATE:
        return QString::number(group.m_lBitRate);
    case COL_TOTAL_BANDWIDTH:
        return QString::number(group.m_lTotalBitRate);
    default:
        return QString();
    }
}

QVariant CCapTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    if (!m_pChanList || index.row() >= m_pChanList->size())
        return CVXTableModel::data(index, role);
    const CUIChanBean &group = m_pChanList->at(index.row());
    switch (role) {
    case VX_ROLE_TEXT:
        if (index.column() == COL_CHANNELS)
            return qlonglong(group.m_lChanNum);
        return cellText(group, index.column());
    case kAlignRole:
        if (index.column() == COL_CHECK)
            return kCentred;
        break;
    case Qt::CheckStateRole:
        if (index.column() == COL_CHECK)
            return m_lstSelectIds.contains(group.m_lIndex) ? Qt::Checked : Qt::Unchecked;
        break;
    default:
        break;
    }
    return CVXTableModel::data(index, role);
}

bool CCapTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != COL_CHECK || !index.isValid() || !m_pChanList ||
        index.row() >= m_pChanList->size())
        return index.isValid();
    const qint64 key = m_pChanList->at(index.row()).m_lIndex;
    const int state = value.toInt();
    if (state == Qt::Unchecked || state == Qt::Checked) {
        if (state == Qt::Unchecked)
            m_lstSelectIds.removeOne(key);
        else if (!m_lstSelectIds.contains(key))
            m_lstSelectIds.append(key);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    emit checkListChanged();
    return true;
}

void CCapTableModel::selectAllRows()
{
    m_lstSelectIds.clear();
    if (!m_bAllSelected) {
        if (m_pChanList) {
            for (const CUIChanBean &group : *m_pChanList)
                m_lstSelectIds.append(group.m_lIndex);
        }
        m_bAllSelected = true;
    } else {
        m_bAllSelected = false;
    }
    refresh();
    emit checkListChanged();
}

void CCapTableModel::selectRowsByData(qint64 id)
{
    if (m_pChanList) {
        for (const CUIChanBean &group : *m_pChanList) {
            if (group.m_lIndex == id && !m_lstSelectIds.contains(id))
                m_lstSelectIds.append(id);
        }
    }
    refresh();
}

void CCapTableModel::clearSelectedIds()
{
    m_lstSelectIds.clear();
}

void CCapTableModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void CCapTableModel::retranslateHeader()
{
    m_lstHeader.clear();
    m_lstHeader << QStringLiteral("√") << tr("Compression") << tr("Channels") << tr("Resolution")
                << tr("Frame Rate(fps)") << tr("Bit Rate(Kbps)") << tr("Total Bandwidth(Kbps)");
}

void CCapTableModel::OnChangePos(int first, int second)
{
    if (!m_pChanList || first < 0 || second < 0 || first >= m_pChanList->size() || second >= m_pChanList->size())
        return;
    m_pChanList->swapItemsAt(first, second);
}

void CCapTableModel::applyRowOrder(const QVector<int> &order)
{
    if (!m_pChanList || order.size() != m_pChanList->size())
        return;
    QList<CUIChanBean> sorted;
    sorted.reserve(order.size());
    for (int from : order)
        sorted.append(m_pChanList->at(from));
    *m_pChanList = sorted;
}
