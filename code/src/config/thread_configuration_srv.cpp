// Server-access export and import jobs of the configuration engine: read or write a device's
// intelligent-server or management-server access record by its pending-operation code.

#include "common/vx_logThread.h"
#include "config/cfg_taskUtil.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"

#include <QJsonArray>

using namespace cfgtask;

namespace {

constexpr int kExportIntelligent = 33;
constexpr int kExportManage = 34;
constexpr int kImportIntelligent = 35;
constexpr int kImportManage = 36;

// The management server's connection state as the device reports it; -1 when unknown.
int readManagerServerState(CUIDeviceBean &oBean)
{
    QJsonObject data;
    const int ret = CCfgCenterThread::queryHttpApiData(
        oBean.m_lpUserID,
        QStringLiteral("/QOAP/V1.0/Channel/%1/System/DeviceStatus/ManagerServer").arg(oBean.m_lChannelId),
        ORVEX_HTTP_GET, QJsonObject(), data);
    if (ret != 0) {
        CFG_LOG(kLogError, QStringLiteral("GetManagerServerStatus failed, errorcode:%1").arg(ret));
        return -1;
    }
    const QJsonObject server =
        data.value(QLatin1String("StatusParam")).toObject().value(QLatin1String("ManagerServer")).toObject();
    const int num = server.value(QLatin1String("Num")).toInt(0);
    const QJsonArray list = server.value(QLatin1String("ServerStatusList")).toArray();
    for (int i = 0; i < list.size() && i < num; ++i) {
        const QJsonObject entry = list.at(i).toObject();
        if (entry.value(QLatin1String("Index")).toInt(0) == 0)
            return entry.value(QLatin1String("Online")).toInt(0);
    }
    return -1;
}

// Writes the part of the access record the device's pending operation names.
bool importServerCfg(CUIDeviceBean &oBean, const QByteArray &abyRecord)
{
    const int code = oBean.m_nEventType;
    if (code != kImportIntelligent && code != kImportManage)
        return false;
    const bool bIntelligent = code == kImportIntelligent;
    // The slot gave the job the part of the record its code writes.
    const UINT32 size = bIntelligent ? ORVEX_INTELLIGENT_SERVER_SIZE : ORVEX_MANAGE_SERVER_SIZE;
    const bool ok = ORVEX_SetDevConfig(oBean.m_lpUserID, INT32(oBean.m_lChannelId),
                                       bIntelligent ? ORVEX_SET_INTELLIGENT_SERVER : ORVEX_SET_MANAGE_SERVER,
                                       abyRecord.constData(), size) != 0;
    if (ok) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
        return true;
    }
    const ULONG error = ORVEX_GetLastError();
    oBean.m_lOperateStatus = OPERATE_FAILED;
    markIfUnreachable(oBean, error);
    CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetDevConfig:get %2 server info failed,ErrorCode:%3")
                           .arg(oBean.m_strIP, bIntelligent ? QStringLiteral("intelligent") : QStringLiteral("manager"))
                           .arg(error));
    return false;
}

} // namespace

void CCfgCenterThread::onReadyExportServerCfg(CUIDeviceBean &oBean)
{
    dispatchJob({oBean, [this](CUIDeviceBean &bean) { return exportServerCfgTask(bean); }, OPERATE_GET_CFG_FAILED,
                 Family::ServerExport});
}

void CCfgCenterThread::onReadyImportServerCfg(CUIDeviceBean &oBean, const tagServerCfgImport &oRecord)
{
    stCfgJob job{oBean, {}, OPERATE_FAILED};
    // A record built from another device's row would move that device's platform access here.
    if (oRecord.strIP != oBean.m_strIP || oRecord.strSerialNum != oBean.m_strSerialNum) {
        CFG_LOG(kLogError, QStringLiteral("%1 server import: the record is not this device's").arg(oBean.m_strIP));
        reportNotRun(job);
        return;
    }
    // The task carries only the part its pending operation writes.
    const int code = oBean.m_nEventType;
    QByteArray record;
    if (code == kImportIntelligent)
        record =
            QByteArray(reinterpret_cast<const char *>(oRecord.abyIntelligentServer), ORVEX_INTELLIGENT_SERVER_SIZE);
    else if (code == kImportManage)
        record = QByteArray(reinterpret_cast<const char *>(oRecord.abyManageServer), ORVEX_MANAGE_SERVER_SIZE);
    job.fnRun = [record](CUIDeviceBean &bean) { return importServerCfg(bean, record); };
    dispatchJob(job);
}

bool CCfgCenterThread::exportServerCfgTask(CUIDeviceBean &oBean)
{
    const int code = oBean.m_nEventType;
    if (code != kExportIntelligent && code != kExportManage) {
        // Nothing is read, but the page still counts one report per device it handed over.
        CFG_LOG(kLogError, QStringLiteral("%1 server export with pending operation %2").arg(oBean.m_strIP).arg(code));
        emit sigServerExportResult(false, oBean, QByteArray(), -1);
        return false;
    }
    const bool bIntelligent = code == kExportIntelligent;
    const UINT32 size = bIntelligent ? ORVEX_INTELLIGENT_SERVER_SIZE : ORVEX_MANAGE_SERVER_SIZE;
    // Carried in the signal, so it lives as long as its receivers need it.
    QByteArray record(int(size), '\0');
    UINT32 returned = 0;
    if (!ORVEX_GetDevConfig(oBean.m_lpUserID, INT32(oBean.m_lChannelId),
                            bIntelligent ? ORVEX_GET_INTELLIGENT_SERVER : ORVEX_GET_MANAGE_SERVER, record.data(), size,
                            &returned)) {
        const ULONG error = ORVEX_GetLastError();
        oBean.m_lOperateStatus = OPERATE_GET_CFG_FAILED;
        markIfUnreachable(oBean, error);
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_GetDevConfig:get %2 server info failed,ErrorCode:%3")
                    .arg(oBean.m_strIP, bIntelligent ? QStringLiteral("intelligent") : QStringLiteral("manager"))
                    .arg(error));
        emit sigServerExportResult(false, oBean, QByteArray(), -1);
        return false;
    }
    const int state = bIntelligent ? -1 : readManagerServerState(oBean);
    oBean.m_lOperateStatus = OPERATE_EXPORT_SUCCEED;
    emit sigServerExportResult(true, oBean, record, state);
    return true;
}
