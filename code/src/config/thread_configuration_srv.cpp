// Server-access export and import jobs of the configuration engine: read or write a device's
// intelligent-server or management-server access record by its pending-operation code.

#include "common/vx_logThread.h"
#include "config/cfg_taskUtil.h"
#include "config/thread_configuration.h"
#include "device/dev_operateStatus.h"

#include <QJsonArray>
#include <QMutexLocker>

#include <cstring>
#include <new>

using namespace cfgtask;

namespace {

constexpr int kExportIntelligent = 33;
constexpr int kExportManage = 34;
constexpr int kImportIntelligent = 35;
constexpr int kImportManage = 36;

QPair<QString, QString> importKey(const QString &ip, const QString &serial)
{
    return qMakePair(ip, serial);
}

} // namespace

void CCfgCenterThread::releaseServerExportRecord(void *para)
{
    delete[] static_cast<uint8_t *>(para);
}

void CCfgCenterThread::onReadyExportServerCfg(CUIDeviceBean &oBean)
{
    stCfgJob job;
    job.nKind = JobExportServerCfg;
    job.oBean = oBean;
    dispatchJob(job);
}

void CCfgCenterThread::onReadyImportServerCfg(CUIDeviceBean &oBean, void *para)
{
    // The caller's record needs to live only until here: it is copied into the map at once, keyed by
    // the row's address and serial number, and the device's task takes it out by its own.
    if (para) {
        const auto *record = static_cast<const tagServerCfgImport *>(para);
        QMutexLocker lock(&m_mutex);
        m_mapServerImport.insert(importKey(record->strIP, record->strSerialNum), *record);
    }
    stCfgJob job;
    job.nKind = JobImportServerCfg;
    job.oBean = oBean;
    dispatchJob(job);
}

void CCfgCenterThread::exportServerCfgTask(CUIDeviceBean &oBean)
{
    const int code = oBean.m_nEventType;
    if (code != kExportIntelligent && code != kExportManage) {
        // Nothing is read, but the page still counts one report per device it handed over.
        CFG_LOG(kLogError, QStringLiteral("%1 server export with pending operation %2").arg(oBean.m_strIP).arg(code));
        emit sigServerExportResult(false, oBean, nullptr, -1);
        return;
    }
    const bool bIntelligent = code == kExportIntelligent;
    const UINT32 size = bIntelligent ? ORVEX_INTELLIGENT_SERVER_SIZE : ORVEX_MANAGE_SERVER_SIZE;
    // Handed over with the signal and released by the receiver, so it outlives this task.
    uint8_t *record = new (std::nothrow) uint8_t[size];
    if (!record) {
        oBean.m_lOperateStatus = OPERATE_GET_CFG_FAILED;
        emit sigServerExportResult(false, oBean, nullptr, -1);
        return;
    }
    std::memset(record, 0, size);
    UINT32 returned = 0;
    if (!ORVEX_GetDevConfig(oBean.m_lpUserID, INT32(oBean.m_lChannelId),
                            bIntelligent ? ORVEX_GET_INTELLIGENT_SERVER : ORVEX_GET_MANAGE_SERVER, record, size,
                            &returned)) {
        const ULONG error = ORVEX_GetLastError();
        delete[] record;
        oBean.m_lOperateStatus = OPERATE_GET_CFG_FAILED;
        oBean.m_nLoginState = 2;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_GetDevConfig:get %2 server info failed,ErrorCode:%3")
                    .arg(oBean.m_strIP, bIntelligent ? QStringLiteral("intelligent") : QStringLiteral("manager"))
                    .arg(error));
        emit sigServerExportResult(false, oBean, nullptr, -1);
        return;
    }
    const int state = bIntelligent ? -1 : readManagerServerState(oBean);
    oBean.m_lOperateStatus = OPERATE_EXPORT_SUCCEED;
    emit sigServerExportResult(true, oBean, record, state);
}

int CCfgCenterThread::readManagerServerState(CUIDeviceBean &oBean)
{
    QJsonObject data;
    const int ret = queryHttpApiData(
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

bool CCfgCenterThread::importServerCfgTask(CUIDeviceBean &oBean)
{
    const int code = oBean.m_nEventType;
    if (code != kImportIntelligent && code != kImportManage)
        return false;
    const bool bIntelligent = code == kImportIntelligent;

    tagServerCfgImport record;
    bool bFound = false;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_mapServerImport.find(importKey(oBean.m_strIP, oBean.m_strSerialNum));
        if (it != m_mapServerImport.end()) {
            record = it.value();
            m_mapServerImport.erase(it);
            bFound = true;
        }
    }
    if (!bFound) {
        // Writing an empty record would wipe the device's platform access; nothing is written.
        oBean.m_lOperateStatus = OPERATE_FAILED;
        CFG_LOG(kLogError, QStringLiteral("%1 server import: no record for this device").arg(oBean.m_strIP));
        return false;
    }

    const INT32 channel = INT32(oBean.m_lChannelId);
    const bool ok = bIntelligent ? ORVEX_SetDevConfig(oBean.m_lpUserID, channel, ORVEX_SET_INTELLIGENT_SERVER,
                                                      record.abyIntelligentServer, ORVEX_INTELLIGENT_SERVER_SIZE)
                                 : ORVEX_SetDevConfig(oBean.m_lpUserID, channel, ORVEX_SET_MANAGE_SERVER,
                                                      record.abyManageServer, ORVEX_MANAGE_SERVER_SIZE);
    if (ok) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
        return true;
    }
    oBean.m_lOperateStatus = OPERATE_FAILED;
    oBean.m_nLoginState = 2;
    CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetDevConfig:get %2 server info failed,ErrorCode:%3")
                           .arg(oBean.m_strIP, bIntelligent ? QStringLiteral("intelligent") : QStringLiteral("manager"))
                           .arg(ORVEX_GetLastError()));
    return false;
}
