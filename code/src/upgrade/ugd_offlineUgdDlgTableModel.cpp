#include "upgrade/ugd_offlineUgdDlgTableModel.h"

#include "upgrade/ugd_beanFields.h"
#include "widgets/tablemodelfactory.h"

COfflineUgdDlgTableModel::COfflineUgdDlgTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CUgdTableModel(view, rows, parent)
{
    m_bSignalEveryTick = true;
    retranslateHeader();
}

COfflineUgdDlgTableModel::~COfflineUgdDlgTableModel() = default;

void COfflineUgdDlgTableModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_OFFLINE_UPGRADE,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new COfflineUgdDlgTableModel(view, rows); });
}

int COfflineUgdDlgTableModel::columnCount(const QModelIndex &) const
{
    return COL_COUNT;
}

void COfflineUgdDlgTableModel::retranslateHeader()
{
    m_lstHeader.clear();
    m_lstHeader << QStringLiteral("√") << tr("IP/Channel") << tr("Device/Channel Name") << tr("Model")
                << tr("Current Version");
}

qint64 COfflineUgdDlgTableModel::rowKey(const CUIDeviceBean &bean) const
{
    return getLocalRowKey(bean);
}

QVariant COfflineUgdDlgTableModel::cellText(const CUIDeviceBean &bean, int column) const
{
    switch (column) {
    case COL_IP:
        if (isChannelRow(bean))
            return QStringLiteral("   ") + channelRowText(bean.m_strIP, bean.m_lChannelId);
        return bean.m_strIP;
    case COL_NAME:
        return bean.m_strDevName;
    case COL_MODEL:
        return bean.m_strModel;
    case COL_VERSION:
        return bean.m_strVersion;
    default:
        return QString();
    }
}

QVariant COfflineUgdDlgTableModel::textColor(const CUIDeviceBean &bean) const
{
    return loginColor(bean);
}
