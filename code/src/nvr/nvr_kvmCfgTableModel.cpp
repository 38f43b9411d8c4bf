#include "nvr/nvr_kvmCfgTableModel.h"

#include "widgets/tablemodelfactory.h"

#include <QTableView>

CKVMCfgTabelModel::CKVMCfgTabelModel(QTableView *view, QList<CBatchEditQZCfgBean> *rows, QObject *parent)
    : CVXTableModel(view, parent)
    , m_pRows(rows)
{
    m_bAllSelected = false;
    m_bCheckColumn = true;
    retranslateHeader();
    connect(this, &CVXTableModel::changePos, this, &CKVMCfgTabelModel::OnChangePos);
}

CKVMCfgTabelModel::~CKVMCfgTabelModel() = default;

void CKVMCfgTabelModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CBatchEditQZCfgBean>(
        CTableModelFactory::TYPE_KVM,
        [](QTableView *view, QList<CBatchEditQZCfgBean> *rows) { return new CKVMCfgTabelModel(view, rows); });
}

int CKVMCfgTabelModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_pRows)
        return 0;
    return m_pRows->size();
}

int CKVMCfgTabelModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(COL_KVM_COUNT);
}

QString CKVMCfgTabelModel::speedText(qint64 code)
{
    switch (code) {
    case 0:
        return tr("Auto-Negotiation");
    case 1:
        return QStringLiteral("10M FULL");
    case 2:
        return QStringLiteral("10M HALF");
    case 3:
        return QStringLiteral("100M FULL");
    case 4:
        return QStringLiteral("100M HALF");
    case 5:
        return QStringLiteral("1000M FULL");
    case 6:
        return QStringLiteral("10M AUTO");
    case 7:
        return QStringLiteral("100M AUTO");
    case 8:
        return QStringLiteral("1000M ATUO");
    case 20:
        return QStringLiteral("WiFi normal");
    case 21:
        return QStringLiteral("WiFi SoftAP");
    case 22:
        return QStringLiteral("WiFi sniffer");
    case 31:
        return QStringLiteral("4GNORMAL");
    default:
        return QStringLiteral("-");
    }
}

QString CKVMCfgTabelModel::statusText(qint64 code)
{
    switch (code) {
    case 0:
        return tr("Login succeeded");
    case 1:
        return tr("Login failed(device offline)");
    case 4:
        return tr("Configuration modified successfully(device restarting)");
    case 5:
        return tr("Configuration modification failed");
    default:
        return QStringLiteral("-");
    }
}

QString CKVMCfgTabelModel::cellText(const CBatchEditQZCfgBean &row, int column) const
{
    switch (column) {
    case COL_KVM_NAME:
        return row.m_strName;
    case COL_KVM_IP:
        return row.m_strIP;
    case COL_KVM_MODEL:
        return row.m_strModel;
    case COL_KVM_MANAGE:
        if (!row.m_byManageCfgSupport)
            return QStringLiteral("-");
        return row.m_byManageEnabled ? tr("Enabled") : tr("Disabled");
    case COL_KVM_MODE:
        if (!row.m_byKvmCfgSupport)
            return QStringLiteral("-");
        return row.m_byKvmMode ? tr("KVM Mode") : tr("Splicing Mode");
    case COL_KVM_SPEED:
        return speedText(row.m_lNetMode);
    case COL_KVM_STATUS:
        return statusText(row.m_lStatus);
    default:
        return QString();
    }
}

QVariant CKVMCfgTabelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_pRows || index.row() >= m_pRows->size())
        return CVXTableModel::data(index, role);
    const CBatchEditQZCfgBean &row = m_pRows->at(index.row());
    if (role == VX_ROLE_TEXT) {
        if (index.column() >= COL_KVM_COUNT)
            return QVariant();
        return cellText(row, index.column());
    }
    if (index.column() == COL_KVM_CHECK) {
        if (role == Qt::CheckStateRole)
            return m_lstSelectIds.contains(row.m_lDevId) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayPropertyRole)
            return int(Qt::AlignCenter);
    }
    return CVXTableModel::data(index, role);
}

bool CKVMCfgTabelModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_pRows || index.row() >= m_pRows->size())
        return false;
    if (index.column() == COL_KVM_CHECK && role == Qt::CheckStateRole) {
        const qint64 id = m_pRows->at(index.row()).m_lDevId;
        if (value.toInt() == Qt::Unchecked) {
            m_lstSelectIds.removeAll(id);
            emit dataChanged(index, index);
        } else if (value.toInt() == Qt::Checked) {
            if (!m_lstSelectIds.contains(id))
                m_lstSelectIds.append(id);
            emit dataChanged(index, index);
        }
    }
    emit sigChangeSelect();
    return true;
}

qint64 CKVMCfgTabelModel::rowDevId(int row) const
{
    if (!m_pRows || row < 0 || row >= m_pRows->size())
        return -1;
    return m_pRows->at(row).m_lDevId;
}

void CKVMCfgTabelModel::retranslateHeader()
{
    m_lstHeader =
        QStringList{QStringLiteral("√"), tr("Device Name"),        tr("IP"),    tr("Model"), tr("Management Status"),
                    tr("Mode"),          tr("Network Port Speed"), tr("Status")};
}

void CKVMCfgTabelModel::refresh()
{
    resetWithFilter();
}

void CKVMCfgTabelModel::OnChangePos(int first, int second)
{
    if (!m_pRows || first < 0 || second < 0 || first >= m_pRows->size() || second >= m_pRows->size())
        return;
    m_pRows->swapItemsAt(first, second);
}

void CKVMCfgTabelModel::applyRowOrder(const QVector<int> &order)
{
    if (!m_pRows || order.size() != m_pRows->size())
        return;
    QList<CBatchEditQZCfgBean> sorted;
    sorted.reserve(order.size());
    for (int from : order)
        sorted.append(m_pRows->at(from));
    *m_pRows = sorted;
}
