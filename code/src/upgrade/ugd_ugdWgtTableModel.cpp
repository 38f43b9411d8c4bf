/*
 * Here the shared table model gets its columns, its signals and its row colours. The constructor
 * switches on the signals and builds the columns; later reads come through the base, which takes
 * the texts from the column set and the colour from textColor.
 */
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

// The whole column set is built again, so calling this after a language change renews the titles.
// The order must follow the Column enum: the first add is COL_NAME (1) and the eleventh COL_STATUS
// (11); COL_CHECK (0) is not added here.
void CUgdWgtTableModel::retranslateHeader()
{
    CVXColumnSet<CUIDeviceBean> columns;
    columns.add(tr("Device Name"), &CUIDeviceBean::m_strDevName)
        .add(tr("IP"), &CUIDeviceBean::m_strIP)
        .add(tr("Model"), &CUIDeviceBean::m_strModel)
        .add(tr("Version"), &CUIDeviceBean::m_strVersion)
        .add(tr("MAC"), [](const CUIDeviceBean &bean) { return mdfipcsv::macWithColons(bean.m_strMac); })
        .add(tr("Subnet Mask"), &CUIDeviceBean::m_strMask)
        .add(tr("Gateway"), &CUIDeviceBean::m_strGateway)
        .add(tr("Serial No."), &CUIDeviceBean::m_strSerialNum)
        .add(tr("Device Status"),
             [](const CUIDeviceBean &bean) { return bean.m_nLoginState == 1 ? tr("Logged in") : tr("Not logged in"); })
        .add(tr("Upgrade Progress"), &ugdProgressText)
        .add(tr("Operation Status"), &ugdWgtStatusText);
    setColumns(columns);
}

QVariant CUgdWgtTableModel::textColor(const CUIDeviceBean &bean) const
{
    // Only the operation status decides here; unlike loginColor, the login state is not looked at,
    // and a failed upgrade is grey too.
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
