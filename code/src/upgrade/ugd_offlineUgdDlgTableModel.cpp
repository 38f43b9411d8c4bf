/*
 * Gives the table its columns, row keys and text colour; the rest is inherited from
 * CUgdTableModel. registerModelTypes has to run before the factory is asked for
 * TYPE_OFFLINE_UPGRADE.
 */
#include "upgrade/ugd_offlineUgdDlgTableModel.h"

#include "upgrade/ugd_beanFields.h"
#include "widgets/tablemodelfactory.h"

COfflineUgdDlgTableModel::COfflineUgdDlgTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CUgdTableModel(view, rows, parent)
{
    m_bSignalEveryTick = true;
    // Inside a constructor this call reaches this class's own version, so the columns are set
    // before the model is handed out.
    retranslateHeader();
}

COfflineUgdDlgTableModel::~COfflineUgdDlgTableModel() = default;

void COfflineUgdDlgTableModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_OFFLINE_UPGRADE,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new COfflineUgdDlgTableModel(view, rows); });
}

void COfflineUgdDlgTableModel::retranslateHeader()
{
    CVXColumnSet<CUIDeviceBean> columns;
    columns
        .add(tr("IP/Channel"),
             [](const CUIDeviceBean &bean) {
                 // The indent exists only in the shown text; m_strIP itself stays without it.
                 if (isChannelRow(bean))
                     return QStringLiteral("   ") + channelRowText(bean.m_strIP, bean.m_lChannelId);
                 return bean.m_strIP;
             })
        .add(tr("Device/Channel Name"), &CUIDeviceBean::m_strDevName)
        .add(tr("Model"), &CUIDeviceBean::m_strModel)
        .add(tr("Current Version"), &CUIDeviceBean::m_strVersion);
    setColumns(columns);
}

qint64 COfflineUgdDlgTableModel::rowKey(const CUIDeviceBean &bean) const
{
    return getLocalRowKey(bean);
}

QVariant COfflineUgdDlgTableModel::textColor(const CUIDeviceBean &bean) const
{
    return loginColor(bean);
}
