// Device-table columns shared by the device list and configuration pages.

#include "devlist/basic_devListColumns.h"

#include "common/common_func.h"
#include "device/dev_operateStatus.h"
#include "widgets/vxtablemodel.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// Statuses whose text is not searchable: "Function not supported" and the codes from 66 on.
bool isUnsearchableStatus(qint64 status)
{
    return status == OPERATE_NOT_SUPPORTED || status >= 66;
}

} // namespace

namespace devlistcolumns {

int columnWidth(int column, bool cloudService)
{
    static const int widths[CVXTableModel::COL_COUNT] = {30, 110, 100, 120, 170, 120, 175, 130, 130, 50, 120, 170};
    if (column == CVXTableModel::COL_OPERATION)
        return cloudService ? 170 : 145;
    return (column >= 0 && column < CVXTableModel::COL_COUNT) ? widths[column] : 0;
}

void loadListItems(CUICustomMadeBean &bean)
{
    QSettings ini(cfgFilePath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ListItems"));
    if (ini.value(QStringLiteral("ShowVersion")).toString().isEmpty())
        return;
    bean.m_bShowVersion = ini.value(QStringLiteral("ShowVersion")).toBool();
    bean.m_bShowMac = ini.value(QStringLiteral("ShowMAC")).toBool();
    bean.m_bShowSerialNo = ini.value(QStringLiteral("ShowSerialNo")).toBool();
    bean.m_bShowSubnetMask = ini.value(QStringLiteral("ShowSubnetMask")).toBool();
    bean.m_bShowGateway = ini.value(QStringLiteral("ShowGateway")).toBool();
    bean.m_bShowDeviceStatus = ini.value(QStringLiteral("ShowDeviceStatus")).toBool();
    bean.m_bShowPort = ini.value(QStringLiteral("ShowPort")).toBool();
}

// The texts keep the catalogue context of the device list page, where they have always been.
QString operateStatusKeywordText(const CUIDeviceBean &dev)
{
    const qint64 status = dev.m_lOperateStatus;
    const QString progress = QStringLiteral(" %1%").arg(dev.m_lProgress);
    switch (status) {
    case OPERATE_UPLOADING:
        return QCoreApplication::translate("CBasicMainWgt", "Uploading:") + progress;
    case OPERATE_UPGRADING:
        return QCoreApplication::translate("CBasicMainWgt", "Upgrading:") + progress;
    case OPERATE_CHN_UPGRADING:
        return QCoreApplication::translate("CBasicMainWgt", "Upgrading channel%1:").arg(dev.m_lUpgradeChannel) +
               progress;
    default:
        break;
    }
    // The keywords are the texts the status column shows, so a user finds what they see.
    if (isUnsearchableStatus(status) || !operateStatusSourceText(status))
        return QCoreApplication::translate("CBasicMainWgt", "--");
    return getOperateStatusText(status);
}

bool isOperateStatusMatch(const CUIDeviceBean &dev, const QString &keyword)
{
    return operateStatusKeywordText(dev).contains(keyword, Qt::CaseInsensitive);
}

} // namespace devlistcolumns
