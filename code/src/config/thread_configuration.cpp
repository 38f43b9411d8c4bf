#include "config/thread_configuration.h"
#include "config/cfg_taskUtil.h"

#include "common/common_docLimits.h"
#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMutexLocker>

#include <cstring>
#include <new>

using namespace cfgtask;

namespace {

// The word that marks a device HTTP API reply as successful.
const QLatin1String kSucceed("Succeed");

// Frees the SDK's reply buffer however the routine leaves.
struct HttpReply
{
    char *text = nullptr;
    INT32 length = 0;
    ~HttpReply() { ORVEX_HttpSendDataFree(text); }
};

// The reply as the NUL-terminated text it is (the SDK's length is not used); false when it is
// longer than the cap.
bool replyBytes(const HttpReply &reply, QByteArray *out)
{
    if (!reply.text) {
        out->clear();
        return true;
    }
    const size_t n = strnlen(reply.text, CCfgCenterThread::kMaxHttpReply + 1);
    if (n > CCfgCenterThread::kMaxHttpReply)
        return false;
    *out = QByteArray(reply.text, int(n));
    return true;
}

bool sendHttp(void *handle, const QString &url, int method, const QJsonObject &body, HttpReply &reply)
{
    const QByteArray path = url.toUtf8();
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Indented);
    return ORVEX_HttpSendWithWait(handle, path.constData(), method, text.constData(), &reply.text, &reply.length) == 1;
}

} // namespace

std::atomic<bool> CCfgCenterThread::s_bFailAllocations{false};

CCfgCenterThread::CCfgCenterThread()
{
    registerConfigMetaTypes();
    m_pool.setMaxThreadCount(kPoolThreads);
}

CCfgCenterThread::~CCfgCenterThread()
{
    QList<stCfgJob> notRun;
    QList<stMdfIpJob> notRunMdfIp;
    {
        QMutexLocker lock(&m_mutex);
        m_bClosing = true;
        notRun.swap(m_lstPendingJobs);
        notRunMdfIp.swap(m_lstPendingMdfIp);
    }
    m_pool.waitForDone();
    for (stCfgJob &job : notRun)
        reportNotRun(job);
    for (stMdfIpJob &job : notRunMdfIp)
        reportModifyIPNotRun(job.oEntry);
}

// ---- Job model ----------------------------------------------------------------------------------

void CCfgCenterThread::dispatchJob(stCfgJob job)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_bClosing) {
            if (m_ulRunningCount >= job.ulBound) {
                m_lstPendingJobs.append(job);
                return;
            }
            ++m_ulRunningCount;
            if (startJob(job))
                return;
        }
    }
    reportNotRun(job);
}

bool CCfgCenterThread::startJob(const stCfgJob &job)
{
    try {
        m_pool.start([this, job = stCfgJob(job)]() mutable { runJob(job); });
        return true;
    } catch (const std::bad_alloc &) {
        --m_ulRunningCount;
        return false;
    }
}

void CCfgCenterThread::runJob(stCfgJob &job)
{
    if (job.nKind >= JobFirstAdv) {
        runAdvJob(job);
        finishJob();
        return;
    }
    bool bResult = false;
    bool bKnown = true;
    bool bUnknown = false;
    bool bReported = false; // the export reports through its own signal
    try {
        switch (job.nKind) {
        case JobReboot:
            bResult = rebootDeviceTask(job.oBean);
            break;
        case JobReset:
            bResult = resetDeviceTask(job.oBean, job.ulParam);
            break;
        case JobModifyDHCP:
            bResult = modifyDHCPTask(job.oBean);
            break;
        case JobExportServerCfg:
            exportServerCfgTask(job.oBean);
            bReported = true;
            break;
        case JobImportServerCfg:
            bResult = importServerCfgTask(job.oBean, job.abySettings);
            break;
        case JobModifyQZCfg:
            bResult = modifyQZCfgTask(job.oBean);
            break;
        case JobConfigRelation:
            bResult = configRelationTask(job.oBean);
            break;
        default:
            bKnown = runBasicJob(job, bResult) || runMaintJob(job, bResult);
            bUnknown = !bKnown;
            break;
        }
    } catch (const std::bad_alloc &) {
        CFG_LOG(kLogError, QStringLiteral("%1 configuration task out of memory").arg(job.oBean.m_strIP));
        bKnown = false;
    }
    if (bKnown) {
        if (!bReported)
            emit sigFinishedResult(job.oBean, bResult);
    } else {
        if (bUnknown)
            CFG_LOG(kLogError, QStringLiteral("%1 unknown configuration job %2").arg(job.oBean.m_strIP).arg(job.nKind));
        reportNotRun(job);
    }
    const bool bNoneWaiting = finishJob();
    // A password batch ends when its last task finds nothing waiting.
    if (bNoneWaiting && (job.nKind == JobModifyPswd || job.nKind == JobModifyPswdEmail)) {
        QMutexLocker lock(&m_mutex);
        const bool bChanged = m_bPswdChanged != 0;
        const QString strPswd = m_strNewPswd;
        const ULONG ulType = m_ulPswdDevType;
        lock.unlock();
        emit sigMdfPswdFinished(bChanged, strPswd, ulType);
    }
}

bool CCfgCenterThread::finishJob()
{
    QList<stCfgJob> notStarted;
    bool bNoneWaiting = false;
    {
        QMutexLocker lock(&m_mutex);
        --m_ulRunningCount;
        bNoneWaiting = m_lstPendingJobs.isEmpty();
        while (!m_bClosing && !m_lstPendingJobs.isEmpty() && m_ulRunningCount < m_lstPendingJobs.constFirst().ulBound) {
            stCfgJob next = m_lstPendingJobs.takeFirst();
            ++m_ulRunningCount;
            if (startJob(next))
                break;
            notStarted.append(next);
        }
        nextBasicModifyIP();
    }
    for (stCfgJob &job : notStarted)
        reportNotRun(job);
    return bNoneWaiting;
}

qint64 CCfgCenterThread::failureStatus(const stCfgJob &job)
{
    switch (job.nKind) {
    case JobReboot:
        return OPERATE_RESTART_FAILED;
    case JobReset:
        return job.ulParam != 0 ? OPERATE_FACTORY_RESTORE_FAILED : OPERATE_RESTORE_FAILED;
    case JobModifyDHCP:
        return OPERATE_MODIFY_FAILED;
    case JobExportServerCfg:
        return OPERATE_GET_CFG_FAILED;
    case JobConfigRelation:
        return OPERATE_RELATED_FAILED;
    default:
        return basicFailureStatus(job.nKind);
    }
}

void CCfgCenterThread::reportNotRun(stCfgJob &job)
{
    if (job.nKind >= JobFirstAdv) {
        reportAdvNotRun(job);
        return;
    }
    job.oBean.m_lOperateStatus = failureStatus(job);
    if (job.nKind == JobExportServerCfg)
        emit sigServerExportResult(false, job.oBean, QByteArray(), -1);
    else
        emit sigFinishedResult(job.oBean, false);
}

// ---- Records handed in ---------------------------------------------------------------------------

bool CCfgCenterThread::recordsFit(const QString &strWho, const char *pszJob, std::initializer_list<RecordPart> parts)
{
    for (const RecordPart &part : parts) {
        if (part.first.size() == part.second)
            continue;
        const QString who = strWho.isEmpty() ? QString() : strWho + QLatin1Char(' ');
        CFG_LOG(kLogError, QStringLiteral("%1%2: record of %3 bytes refused, %4 bytes expected")
                               .arg(who, QLatin1String(pszJob))
                               .arg(part.first.size())
                               .arg(part.second));
        return false;
    }
    return true;
}

QByteArray CCfgCenterThread::settingsSnapshot(int nKey, std::initializer_list<RecordPart> parts)
{
    int total = 0;
    for (const RecordPart &part : parts)
        total += part.first.size();
    QMutexLocker lock(&m_mutex);
    QByteArray &last = m_mapLastSettings[nKey];
    if (last.size() == total) {
        bool same = true;
        int offset = 0;
        for (const RecordPart &part : parts) {
            if (std::memcmp(last.constData() + offset, part.first.constData(), size_t(part.first.size())) != 0) {
                same = false;
                break;
            }
            offset += part.first.size();
        }
        if (same)
            return last;
    }
    // Always a copy of its own, also of a single record: what was handed in may share the sender's
    // memory (a raw-data array), which the batch must never read later.
    QByteArray block(total, Qt::Uninitialized);
    int offset = 0;
    for (const RecordPart &part : parts) {
        std::memcpy(block.data() + offset, part.first.constData(), size_t(part.first.size()));
        offset += part.first.size();
    }
    last = block;
    return block;
}

bool CCfgCenterThread::takeSettings(stCfgJob &job, const char *pszJob, std::initializer_list<RecordPart> parts,
                                    int nSub)
{
    if (!recordsFit(job.oBean.m_strIP, pszJob, parts))
        return false;
    job.abySettings = settingsSnapshot(settingsKey(job.nKind, nSub), parts);
    return true;
}

void CCfgCenterThread::submitJob(stCfgJob &job, bool bTaken)
{
    if (bTaken)
        dispatchJob(job);
    else
        reportNotRun(job);
}

void CCfgCenterThread::submitSettingsJob(stCfgJob job, const char *pszJob, std::initializer_list<RecordPart> parts)
{
    submitJob(job, takeSettings(job, pszJob, parts));
}

std::unique_ptr<uint8_t[]> CCfgCenterThread::allocRecord(size_t size)
{
    if (s_bFailAllocations.load())
        return nullptr;
    std::unique_ptr<uint8_t[]> record(new (std::nothrow) uint8_t[size]);
    if (record)
        std::memset(record.get(), 0, size);
    return record;
}

// ---- Restart, restore and DHCP ------------------------------------------------------------------

void CCfgCenterThread::onReadyRebootDevice(CUIDeviceBean &oBean)
{
    stCfgJob job(JobReboot, oBean);
    dispatchJob(job);
}

void CCfgCenterThread::onReadyResetDevice(ULONG ulType, CUIDeviceBean &oBean)
{
    {
        QMutexLocker lock(&m_mutex);
        m_ulResetType = ulType;
    }
    stCfgJob job(JobReset, oBean);
    job.ulParam = ulType;
    dispatchJob(job);
}

void CCfgCenterThread::slotModifyDHCP(CUIDeviceBean &oBean)
{
    stCfgJob job(JobModifyDHCP, oBean);
    dispatchJob(job);
}

bool CCfgCenterThread::rebootDeviceTask(CUIDeviceBean &oBean)
{
    m_bLastResult = false;
    oBean.m_lOperateStatus = OPERATE_RESTARTING;
    emit sigUpdateCfgStatus(oBean);

    if (ORVEX_Reboot(oBean.m_lpUserID)) {
        m_bLastResult = true;
        oBean.m_lOperateStatus = OPERATE_RESTART_SUCCEED;
        // The restart has ended the device's sessions; the handle is released and cleared all the same.
        devLogout(oBean);
    } else {
        oBean.m_lOperateStatus = OPERATE_RESTART_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_Reboot failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    }
    oBean.m_nLoginState = 2;
    // Receivers judge a restart by its status.
    return false;
}

bool CCfgCenterThread::resetDeviceTask(CUIDeviceBean &oBean, ULONG ulType)
{
    const bool bFactory = ulType != 0;
    oBean.m_lOperateStatus = bFactory ? OPERATE_FACTORY_RESTORING : OPERATE_RESTORING;
    emit sigUpdateCfgStatus(oBean);

    if (ORVEX_RestoreConfig_V30(oBean.m_lpUserID, INT32(ulType))) {
        oBean.m_lOperateStatus = bFactory ? OPERATE_FACTORY_RESTORE_SUCCEED : OPERATE_RESTORE_SUCCEED;
    } else {
        oBean.m_lOperateStatus = bFactory ? OPERATE_FACTORY_RESTORE_FAILED : OPERATE_RESTORE_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_Reset failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    }
    // The handle stays in the bean: the page that logged the device in logs it out.
    oBean.m_nLoginState = 2;
    return false;
}

bool CCfgCenterThread::modifyDHCPTask(CUIDeviceBean &oBean)
{
    m_bLastResult = false;
    oBean.m_lOperateStatus = OPERATE_MODIFYING;
    emit sigUpdateCfgStatus(oBean);

    std::unique_ptr<uint8_t[]> cards = allocRecord(ORVEX_NET_CARDS_SIZE);
    if (!cards) {
        CFG_LOG(kLogError, QStringLiteral("%1 modify DHCP: no memory for the network-card record").arg(oBean.m_strIP));
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        devLogout(oBean);
        return false;
    }
    const INT32 channel = INT32(oBean.m_lChannelId);
    UINT32 returned = 0;
    if (!ORVEX_GetDevConfig(oBean.m_lpUserID, channel, ORVEX_GET_NETWORK_CARDS, cards.get(), ORVEX_NET_CARDS_SIZE,
                            &returned)) {
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_GetDevConfig-ORVEX_GET_NETWORK_CARDS failed,ErrorCode:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        // Clearing the handle without a logout would leave the session open on the device.
        devLogout(oBean);
        oBean.m_lpUserID = nullptr;
        return false;
    }

    uint8_t *mode = cards.get() + ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_OFF_ADDR_MODE;
    if (int32At(mode) == ORVEX_ADDR_MODE_DHCP) {
        m_bLastResult = true;
        oBean.m_lOperateStatus = OPERATE_MODIFY_SUCCEED;
        oBean.m_nLoginState = 1;
    } else {
        putInt32(mode, ORVEX_ADDR_MODE_DHCP);
        if (ORVEX_SetDevConfig(oBean.m_lpUserID, channel, ORVEX_SET_NETWORK_CARDS, cards.get(), ORVEX_NET_CARDS_SIZE)) {
            m_bLastResult = true;
            oBean.m_lOperateStatus = OPERATE_MODIFY_SUCCEED;
        } else {
            oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
            CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SET_NETWORK_CARDS failed,ErrorCode:%2 ,the DeviceType is %3")
                                   .arg(oBean.m_strIP)
                                   .arg(ORVEX_GetLastError())
                                   .arg(oBean.m_lDevType));
        }
    }
    devLogout(oBean);
    return oBean.m_lOperateStatus == OPERATE_MODIFY_SUCCEED;
}

// ---- Configuration information ------------------------------------------------------------------

void CCfgCenterThread::slotGetCfgInfo(QList<CUIDeviceBean> &oList)
{
    QMutexLocker lock(&m_mutex);
    if (m_bClosing)
        return;
    const QList<CUIDeviceBean> copy = oList;
    try {
        m_pool.start([this, copy]() { getCfgInfoTask(copy); });
    } catch (const std::bad_alloc &) {
        lock.unlock();
        QList<CUIDeviceBean> failed = copy;
        if (!failed.isEmpty()) {
            failed.first().m_nLoginState = 2;
            emit sigFinishedResult(failed.first(), false);
        }
        emit sigGetCfgInfoFinish(failed);
    }
}

void CCfgCenterThread::getCfgInfoTask(QList<CUIDeviceBean> oList)
{
    if (oList.isEmpty()) {
        emit sigGetCfgInfoFinish(oList);
        return;
    }
    CUIDeviceBean &first = oList.first();
    bool bResult = false;
    // The task reads over a session of its own and ends it; a handle the page gave the device stays
    // the page's. The address change that follows logs in again where it needs a session.
    void *const pageHandle = first.m_lpUserID;
    first.m_lpUserID = devLogin(first);
    if (first.m_lpUserID) {
        first.m_nLoginState = 1;
        bResult = getDevMaskGateway(first);
        if (!bResult) {
            first.m_strGateway.clear();
            first.m_strMask.clear();
        }
        ORVEX_Logout(first.m_lpUserID);
    } else {
        first.m_nLoginState = 2;
        first.m_strGateway.clear();
        first.m_strMask.clear();
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(first.m_strIP).arg(ORVEX_GetLastError()));
    }
    first.m_lpUserID = pageHandle;
    emit sigFinishedResult(first, bResult);
    emit sigGetCfgInfoFinish(oList);
}

// ---- Device HTTP API ----------------------------------------------------------------------------

int CCfgCenterThread::sendHttpApiRequest(stHttpApiRequest &request)
{
    HttpReply reply;
    if (!sendHttp(request.handle, request.url, request.method, request.body, reply)) {
        CFG_LOG(kLogError, QStringLiteral("ORVEX_HttpSendWithWait failed %1").arg(ORVEX_GetLastError()));
        return -1;
    }
    QByteArray text;
    if (!replyBytes(reply, &text)) {
        CFG_LOG(kLogError, QStringLiteral("ORVEX_HttpSendWithWait reply longer than %1 bytes").arg(kMaxHttpReply));
        return -1;
    }
    // The reply may carry credentials of the device's services: its length is logged, not its text.
    CFG_LOG(kLogInfo, QStringLiteral("ORVEX_HttpSendWithWait ReturnData %1 bytes").arg(text.size()));
    return judgeHttpApiReply(text);
}

bool CCfgCenterThread::httpResponse(const QByteArray &reply, QJsonValue *response)
{
    CFG_LOG(kLogInfo, QStringLiteral("ReturnData %1 bytes").arg(reply.size()));
    QJsonDocument doc;
    QString why;
    if (!CDocLimits::parseJson(reply, kMaxHttpReply, &doc, &why)) {
        CFG_LOG(kLogError, QStringLiteral("String2Json failed,ErrorCode:%1").arg(why));
        return false;
    }
    *response = doc.object().value(QLatin1String("Response"));
    return true;
}

int CCfgCenterThread::judgeHttpApiReply(const QByteArray &text)
{
    QJsonDocument doc;
    QString why;
    if (!CDocLimits::parseJson(text, kMaxHttpReply, &doc, &why)) {
        CFG_LOG(kLogError, QStringLiteral("ORVEX_HttpSendWithWait String2Json failed,ErrorCode:%1").arg(why));
        return -1;
    }
    const QJsonObject root = doc.object();
    if (!root.contains(QLatin1String("Response"))) {
        CFG_LOG(kLogError, QStringLiteral("ORVEX_HttpSendWithWait not contains Response"));
        return -1;
    }
    const QJsonValue response = root.value(QLatin1String("Response"));
    if (!response.isObject()) {
        CFG_LOG(kLogError, QStringLiteral("ORVEX_HttpSendWithWait Response not Object"));
        return -1;
    }
    const QJsonObject responseObject = response.toObject();
    if (!responseObject.contains(QLatin1String("ResponseString"))) {
        CFG_LOG(kLogError, QStringLiteral("ORVEX_HttpSendWithWait Response not contains ResponseString"));
        return -1;
    }
    const QString word = responseObject.value(QLatin1String("ResponseString")).toString();
    if (word != kSucceed) {
        CFG_LOG(kLogInfo, QStringLiteral("ORVEX_HttpSendWithWait ResponeString %1").arg(word));
        return -1;
    }
    return 0;
}

int CCfgCenterThread::queryHttpApiData(void *handle, const QString &url, int method, const QJsonObject &body,
                                       QJsonObject &reply)
{
    HttpReply answer;
    if (!sendHttp(handle, url, method, body, answer)) {
        CFG_LOG(kLogError, QStringLiteral("ORVEX_HttpSendWithWait failed, errorcode:%1").arg(ORVEX_GetLastError()));
        return 1;
    }
    QByteArray text;
    if (!replyBytes(answer, &text)) {
        CFG_LOG(kLogError, QStringLiteral("ORVEX_HttpSendWithWait reply longer than %1 bytes").arg(kMaxHttpReply));
        return 1;
    }
    return readHttpApiReply(text, reply);
}

int CCfgCenterThread::readHttpApiReply(const QByteArray &text, QJsonObject &reply)
{
    QJsonDocument doc;
    QString why;
    if (!CDocLimits::parseJson(text, kMaxHttpReply, &doc, &why)) {
        CFG_LOG(kLogError, QStringLiteral("StringToJson failed, ErrorCode:%1").arg(why));
        return 1;
    }
    reply = doc.object();
    const QJsonValue response = reply.value(QLatin1String("Response"));
    if (!response.isObject())
        return 2;
    reply = response.toObject();
    const QJsonValue word = reply.value(QLatin1String("StatusString"));
    if (!word.isString() || word.toString() != kSucceed)
        return 1;
    const QJsonValue data = reply.value(QLatin1String("Data"));
    if (data.isObject())
        reply = data.toObject();
    return 0;
}
