#include "upgrade/ugd_ugdWgtTableModel.h"

#include "common/common_def.h"
#include "config/cfg_mdfIpCsv.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_statusText.h"
#include "widgets/tablemodelfactory.h"

#include <QColor>

CUgdWgtTableModel::CUgdWgtTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CUgdTableModel(view, rows, parent)
{
    m_bSignalEveryTick = true;
    m_bSignalSelectAll = true;
    retranslateHeader();
}

CUgdWgtTableModel::~CUgdWgtTableModel() = default;

void CUgdWgtTableModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_UPGRADE,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CUgdWgtTableModel(view, rows); });
}

int CUgdWgtTableModel::columnCount(const QModelIndex &) const
{
    return COL_COUNT;
}

void CUgdWgtTableModel::retranslateHeader()
{
    m_lstHeader.clear();
    m_lstHeader << QStringLiteral("√") << tr("Device Name") << tr("IP") << tr("Model") << tr("Version") << tr("MAC")
                << tr("Subnet Mask") << tr("Gateway") << tr("Serial No.") << tr("Device Status")
                << tr("Upgrade Progress") << tr("Operation Status");
}

QVariant CUgdWgtTableModel::cellText(const CUIDeviceBean &bean, int column) const
{
    switch (column) {
    case COL_NAME:
        return bean.m_strDevName;
    case COL_IP:
        return bean.m_strIP;
    case COL_MODEL:
        return bean.m_strModel;
    case COL_VERSION:
        return bean.m_strVersion;
    case COL_MAC:
        return mdfipcsv::macWithColons(bean.m_strMac);
    case COL_MASK:
        return bean.m_strMask;
    case COL_GATEWAY:
        return bean.m_strGateway;
    case COL_SERIAL:
        return bean.m_strSerialNum;
    case COL_LOGIN:
        return bean.m_nLoginState == 1 ? tr("Logged in") : tr("Not logged in");
    case COL_PROGRESS:
        return ugdProgressText(bean);
    case COL_STATUS:
        return ugdWgtStatusText(bean);
    default:
        return QString();
    }
}

QVariant CUgdWgtTableModel::textColor(const CUIDeviceBean &bean) const
{
    switch (bean.m_lOperateStatus) {
    case OPERATE_LOGIN_FAILED:
    case OPERATE_LOGIN_WEAK_PASSWORD:
    case OPERATE_LOGIN_TIMEOUT:
    case OPERATE_UPGRADE_FAILED:
        return QColor(COLOR_TEXT_GRAY);
    default:
        return QColor(COLOR_TEXT_BLACK);
    }
}
