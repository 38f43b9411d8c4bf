/*
 * Fills the online upgrade dialog's table. The constructor sets the base model's signalling flags
 * and builds the columns, and the overrides then supply colour, expand state and depth. Five of
 * the six columns added here read a bean field directly, while the new version cell goes through a
 * function that looks at the upgrade status first.
 */
#include "upgrade/ugd_onlineUgdDlgTableModel.h"

#include "device/dev_operateStatus.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_statusText.h"
#include "widgets/tablemodelfactory.h"

COnlineUgdDlgTableModel::COnlineUgdDlgTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CUgdTableModel(view, rows, parent)
{
    m_bSignalEveryTick = true;
    m_bSignalTickedKey = true;
    retranslateHeader();
}

COnlineUgdDlgTableModel::~COnlineUgdDlgTableModel() = default;

void COnlineUgdDlgTableModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_ONLINE_UPGRADE,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new COnlineUgdDlgTableModel(view, rows); });
}

void COnlineUgdDlgTableModel::retranslateHeader()
{
    // The order must follow Column from COL_IP on, because extraRole tests for COL_IP by number;
    // no column is added here for COL_CHECK.
    CVXColumnSet<CUIDeviceBean> columns;
    columns.add(tr("IP/Channel"), &CUIDeviceBean::m_strIP)
        .add(tr("Device/Channel Name"), &CUIDeviceBean::m_strDevName)
        .add(tr("Model"), &CUIDeviceBean::m_strModel)
        .add(tr("Current Version"), &CUIDeviceBean::m_strVersion)
        .add(tr("New Version"), &newVersionText)
        .add(tr("Release Time"), &CUIDeviceBean::m_strReleaseDate);
    setColumns(columns);
}

void COnlineUgdDlgTableModel::setSelectedIds(const QList<qint64> &ids)
{
    m_lstSelectIds = ids;
}

QString COnlineUgdDlgTableModel::newVersionText(const CUIDeviceBean &bean)
{
    switch (bean.m_lUpgradeStatus) {
    case OPERATE_CLOUD_EXCEPTION:
    case OPERATE_UPDATE_SERVER_UNKNOWN:
        // The first code gets the general status text there, the second the sentence that no
        // service is configured.
        return customUgdStatusText(bean);
    case OPERATE_ALREADY_LATEST:
        return tr("Already the latest");
    default:
        return bean.m_strNewVersion;
    }
}

QVariant COnlineUgdDlgTableModel::textColor(const CUIDeviceBean &bean) const
{
    return loginColor(bean);
}

QVariant COnlineUgdDlgTableModel::extraRole(const CUIDeviceBean &bean, int column, int role) const
{
    if (role == VX_ROLE_EXPAND && column == COL_IP) {
        // A row with a parent id is a channel and cannot be expanded; a recorder answers 2 when
        // expanded and 1 when collapsed.
        if (bean.m_lParentId != -1)
            return 0;
        return isRowExpanded(bean) ? 2 : 1;
    }
    // A row without parent keys answers 0, a channel under one recorder key answers 1.
    if (role == VX_ROLE_INDENT)
        return bean.m_lstParentKeys.size();
    return QVariant();
}
