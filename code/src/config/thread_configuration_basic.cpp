// The basic-settings and password jobs of the configuration engine: network cards, passwords (with
// or without the reset e-mail address), system time with NTP and daylight saving, SD-card format,
// DNS, ports, the network-passport service, SNMP, ONVIF authentication and the storage policy.

#include "config/thread_configuration.h"

#include "common/common_docLimits.h"
#include "config/cfg_taskUtil.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMutexLocker>

#include <cstring>
#include <new>

using namespace cfgtask;

namespace {

// Sizes of the settings records the basic configuration dialog hands over.
constexpr int kTimeBufferSize = ORVEX_TIME_CFG_SIZE + ORVEX_NTP_CFG_SIZE;
constexpr int kStorageBufferSize = 2 * int(sizeof(int32_t));
static_assert(ORVEX_DST_SET_SIZE >= ORVEX_DST_CFG_SIZE, "the daylight-saving block holds its record");

const char kSDPlanPath[] = "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage";

// The record a network kind carries; 0 for a kind that sends nothing.
int netRecordSize(ULONG ulKind)
{
    switch (ulKind) {
    case 0:
        return ORVEX_DNS_CFG_SIZE;
    case 1:
        return ORVEX_PORT_CFG_SIZE;
    case 2:
        return ORVEX_ZIV_CFG_SIZE;
    default:
        return 0;
    }
}

} // namespace

// ---- Dispatch ------------------------------------------------------------------------------------

qint64 CCfgCenterThread::basicFailureStatus(int nKind)
{
    switch (nKind) {
    case JobModifyPswd:
    case JobModifyPswdEmail:
        return OPERATE_MODIFY_FAILED;
    case JobExportDiagnosis:
    case JobExportConfig:
    case JobExportConfigKey:
        return OPERATE_EXPORT_FAILED;
    case JobImportConfig:
    case JobImportConfigKey:
        return OPERATE_IMPORT_FAILED;
    default:
        return OPERATE_FAILED;
    }
}

bool CCfgCenterThread::runBasicJob(stCfgJob &job, bool &bResult)
{
    switch (job.nKind) {
    case JobModifyPswd:
        bResult = modifyPswdTask(job.oBean, job.strParam);
        return true;
    case JobModifyPswdEmail:
        bResult = modifyPswdEmailTask(job.oBean, job.strParam, job.abySettings);
        return true;
    case JobModifyTime:
        bResult = modifyTimeTask(job.oBean, job.ulParam, job.abySettings);
        return true;
    case JobFormatSD:
        bResult = formatSDStorageTask(job.oBean);
        return true;
    case JobModifyNet:
        bResult = modifyNetTask(job.oBean, job.ulParam, job.abySettings);
        return true;
    case JobModifySNMP:
        bResult = modifySNMPTask(job.oBean, job.abySettings);
        return true;
    case JobModifyOnvif:
        bResult = modifyOnvifTask(job.oBean, int(job.ulParam));
        return true;
    case JobModifyStorage:
        bResult = modifyStorageTask(job.oBean, job.abySettings);
        return true;
    default:
        return false;
    }
}

void CCfgCenterThread::reportRefused(CUIDeviceBean &oBean, qint64 lStatus)
{
    CUIDeviceBean bean = oBean;
    bean.m_lOperateStatus = lStatus;
    emit sigFinishedResult(bean, false);
}

// ---- Slots ---------------------------------------------------------------------------------------

void CCfgCenterThread::onModifyDevIP(const QByteArray &abyNetCards, CUIDeviceBean &oBean)
{
    if (!recordsFit(oBean.m_strIP, "modify network cards", {{abyNetCards, ORVEX_NET_CARDS_SIZE}})) {
        CUIDeviceBean bean = oBean;
        bean.m_nLoginState = 2;
        reportRefused(bean, OPERATE_MODIFY_FAILED);
        return;
    }
    // Copied once here, by the record's size: the task holds no reference into what was handed in.
    const QByteArray cards(abyNetCards.constData(), abyNetCards.size());
    const CUIDeviceBean bean = oBean;
    QMutexLocker lock(&m_mutex);
    bool bStarted = false;
    if (!m_bClosing) {
        try {
            m_pool.start([this, bean, cards]() { modifyDevIPTask(bean, cards); });
            bStarted = true;
        } catch (const std::bad_alloc &) {
        }
    }
    lock.unlock();
    if (!bStarted) {
        CUIDeviceBean failed = bean;
        failed.m_nLoginState = 2;
        reportRefused(failed, OPERATE_MODIFY_FAILED);
    }
}

void CCfgCenterThread::onReadyModifyPswd(QString strNewPswd, CUIDeviceBean &oBean)
{
    {
        QMutexLocker lock(&m_mutex);
        m_strNewPswd = strNewPswd;
        m_ulPswdDevType = ULONG(oBean.m_lDevType);
        m_bPswdChanged = 0;
    }
    stCfgJob job(JobModifyPswd, oBean);
    job.strParam = strNewPswd;
    dispatchJob(job);
}

void CCfgCenterThread::onReadyModifyPswd(QString strNewPswd, QString strEmail, CUIDeviceBean &oBean)
{
    QByteArray email(ORVEX_EMAIL_CFG_SIZE, '\0');
    if (!putField(email.data(), ORVEX_EMAIL_LEN, strEmail.toUtf8())) {
        CFG_LOG(kLogError,
                QStringLiteral("%1 e-mail address longer than %2 bytes").arg(oBean.m_strIP).arg(ORVEX_EMAIL_LEN - 1));
        CUIDeviceBean bean = oBean;
        bean.m_nLoginState = 2;
        reportRefused(bean, OPERATE_MODIFY_FAILED);
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_strNewPswd = strNewPswd;
        m_ulPswdDevType = ULONG(oBean.m_lDevType);
        m_bPswdChanged = 0;
    }
    stCfgJob job(JobModifyPswdEmail, oBean);
    job.strParam = strNewPswd;
    job.abySettings = email;
    dispatchJob(job);
}

void CCfgCenterThread::onReadyModifyTime(ULONG ulCmd, const QByteArray &abyTimeCfg, CUIDeviceBean &oBean)
{
    {
        QMutexLocker lock(&m_mutex);
        m_ulTimeCmd = ulCmd;
    }
    stCfgJob job(JobModifyTime, oBean);
    job.ulParam = ulCmd;
    // System time carries the time and NTP records; daylight saving carries its own, smaller record.
    submitJob(job, ulCmd == 0 ? takeSettings(job, "modify time", {{abyTimeCfg, kTimeBufferSize}})
                              : takeSettings(job, "modify daylight saving", {{abyTimeCfg, ORVEX_DST_CFG_SIZE}}, 1));
}

void CCfgCenterThread::onReadySDStorageFormat(CUIDeviceBean &oBean)
{
    stCfgJob job(JobFormatSD, oBean);
    dispatchJob(job);
}

void CCfgCenterThread::onReadyModifyNet(ULONG ulKind, const QByteArray &abyNetCfg, CUIDeviceBean &oBean)
{
    const int nSize = netRecordSize(ulKind);
    if (nSize == 0)
        ulKind = ULONG(-1);
    {
        QMutexLocker lock(&m_mutex);
        m_ulNetKind = ulKind;
    }
    stCfgJob job(JobModifyNet, oBean);
    job.ulParam = ulKind;
    // A kind that sends nothing reads no record, whatever was handed over.
    submitJob(job, nSize == 0 || takeSettings(job, "modify network settings", {{abyNetCfg, nSize}}, int(ulKind)));
}

void CCfgCenterThread::onReadyModifySNMP(const QByteArray &abySnmpCfg, CUIDeviceBean &oBean)
{
    submitSettingsJob({JobModifySNMP, oBean}, "modify SNMP", {{abySnmpCfg, ORVEX_SNMP_CFG_SIZE}});
}

void CCfgCenterThread::onReadyModifyOnvif(int nMode, CUIDeviceBean &oBean)
{
    stCfgJob job(JobModifyOnvif, oBean);
    job.ulParam = ULONG(nMode);
    dispatchJob(job);
}

void CCfgCenterThread::onReadyModifyStorage(const QByteArray &abyStorage, CUIDeviceBean &oBean)
{
    // Without its settings the device still gets its one result, as a failure.
    submitSettingsJob({JobModifyStorage, oBean}, "modify storage", {{abyStorage, kStorageBufferSize}});
}

// ---- Tasks ---------------------------------------------------------------------------------------

void CCfgCenterThread::modifyDevIPTask(CUIDeviceBean oBean, QByteArray abyCards)
{
    bool bResult = false;
    if (ORVEX_SetDevConfig(oBean.m_lpUserID, INT32(oBean.m_lChannelId), ORVEX_SET_NETWORK_CARDS, abyCards.constData(),
                           ORVEX_NET_CARDS_SIZE)) {
        bResult = true;
        oBean.m_lOperateStatus = OPERATE_MODIFY_SUCCEED;
    } else {
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SET_NETWORK_CARDS failed,ErrorCode:%2 ,the DeviceType is %3")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError())
                               .arg(oBean.m_lDevType));
    }
    oBean.m_nLoginState = 2;
    emit sigFinishedResult(oBean, bResult);
}

bool CCfgCenterThread::changePassword(CUIDeviceBean &oBean, void *pHandle, const QString &strNewPswd)
{
    QByteArray record(ORVEX_PASSWORD_RECORD_SIZE, '\0');
    const bool bFits = putField(record.data() + ORVEX_PSWD_OFF_USER, ORVEX_PSWD_USER_LEN, oBean.m_strUser.toUtf8()) &&
                       putField(record.data() + ORVEX_PSWD_OFF_NEW, ORVEX_PSWD_LEN, strNewPswd.toUtf8()) &&
                       putField(record.data() + ORVEX_PSWD_OFF_OLD, ORVEX_PSWD_LEN, oBean.m_strPassword.toUtf8());
    // A cut password would set another password than the one the user typed.
    if (!bFits) {
        std::memset(record.data(), 0, size_t(record.size()));
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_ModifyPassword not sent: user name or password too long").arg(oBean.m_strIP));
        return false;
    }
    const bool bOk = ORVEX_ModifyPassword(pHandle, record.constData()) != 0;
    const ULONG ulError = ORVEX_GetLastError();
    std::memset(record.data(), 0, size_t(record.size()));
    if (bOk) {
        oBean.m_lOperateStatus = OPERATE_MODIFY_SUCCEED;
        oBean.m_strPassword = strNewPswd;
        QMutexLocker lock(&m_mutex);
        m_bPswdChanged = 1;
    } else {
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_ModifyPassword failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ulError));
    }
    return bOk;
}

namespace {

// Logs in with the bean's stored credentials over a session of the task's own.
void *freshLogin(const CUIDeviceBean &oBean)
{
    QByteArray info(ORVEX_LOGIN_DEVICE_INFO_SIZE, '\0');
    const QByteArray ip = oBean.m_strIP.toUtf8();
    const QByteArray user = oBean.m_strUser.toUtf8();
    const QByteArray password = oBean.m_strPassword.toUtf8();
    return ORVEX_Login(ip.constData(), INT32(oBean.m_nPort), user.constData(), password.constData(), info.data());
}

} // namespace

bool CCfgCenterThread::modifyPswdTask(CUIDeviceBean &oBean, const QString &strNewPswd)
{
    devLogout(oBean);
    void *pHandle = freshLogin(oBean);
    if (!pHandle) {
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
    } else {
        changePassword(oBean, pHandle, strNewPswd);
        // The task's own session ends with the task.
        ORVEX_Logout(pHandle);
    }
    oBean.m_nLoginState = 2;
    devLogout(oBean);
    // Receivers judge a password change by its status.
    return false;
}

bool CCfgCenterThread::modifyPswdEmailTask(CUIDeviceBean &oBean, const QString &strNewPswd, const QByteArray &abyEmail)
{
    void *pHandle = freshLogin(oBean);
    if (!pHandle) {
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        oBean.m_nLoginState = 2;
        return false;
    }
    const bool bChanged = changePassword(oBean, pHandle, strNewPswd);
    if (ORVEX_SetDevConfig(pHandle, INT32(oBean.m_lChannelId), ORVEX_SET_EMAIL_CFG, abyEmail.constData(),
                           ORVEX_EMAIL_CFG_SIZE)) {
        oBean.m_lOperateStatus = bChanged ? OPERATE_MODIFY_SUCCEED : OPERATE_MODIFY_FAILED;
    } else {
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        CFG_LOG(
            kLogError,
            QStringLiteral("%1 ORVEX_SetDevConfig failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    }
    ORVEX_Logout(pHandle);
    oBean.m_nLoginState = 2;
    devLogout(oBean);
    return false;
}

bool CCfgCenterThread::modifyTimeTask(CUIDeviceBean &oBean, ULONG ulCmd, const QByteArray &abyCfg)
{
    m_bLastResult = false;
    void *const pHandle = oBean.m_lpUserID;
    const INT32 channel = INT32(oBean.m_lChannelId);
    const char *const pTime = abyCfg.constData();
    bool bResult = false;

    if (ulCmd != 0) {
        // Daylight saving: the device takes its record in a larger block, zero past the record.
        char block[ORVEX_DST_SET_SIZE] = {};
        std::memcpy(block, pTime, ORVEX_DST_CFG_SIZE);
        bResult = ORVEX_SetDevConfig(pHandle, channel, ORVEX_SET_DST_CFG, block, ORVEX_DST_SET_SIZE) != 0;
    } else {
        // Every call must succeed: a time that was not set is not hidden behind a later NTP success.
        bResult = true;
        if (!ORVEX_SetSystemTimeCfg(pHandle, pTime)) {
            bResult = false;
            CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetSystemTimeCfg  failed,ErrorCode:%2")
                                   .arg(oBean.m_strIP)
                                   .arg(ORVEX_GetLastError()));
        }
        const char *const pNtp = pTime + ORVEX_TIME_CFG_SIZE;
        uint64_t ntpGiven = 0;
        std::memcpy(&ntpGiven, pNtp, sizeof(ntpGiven));
        if (ntpGiven != 0 && !ORVEX_SetDevConfig(pHandle, channel, ORVEX_SET_NTP_CFG, pNtp, ORVEX_NTP_CFG_SIZE)) {
            bResult = false;
            CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetSystemNTPCfg  failed,ErrorCode:%2")
                                   .arg(oBean.m_strIP)
                                   .arg(ORVEX_GetLastError()));
        }
        if (oBean.m_lDevType >= 1 && oBean.m_lDevType <= 6) {
            QByteArray mode(ORVEX_NTP_MODE_SIZE, '\0');
            putInt32(mode.data(), int32At(pNtp + ORVEX_NTP_OFF_ENABLE) != 0 ? ORVEX_NTP_MODE_NTP : 0);
            if (!ORVEX_SetDevConfig(pHandle, channel, ORVEX_SET_NTP_MODE, mode.constData(), ORVEX_NTP_MODE_SIZE)) {
                bResult = false;
                CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetNTPMode failed,ErrorCode:%2")
                                       .arg(oBean.m_strIP)
                                       .arg(ORVEX_GetLastError()));
            }
        }
    }
    oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    m_bLastResult = bResult;
    return bResult;
}

bool CCfgCenterThread::formatSDStorageTask(CUIDeviceBean &oBean)
{
    m_bLastResult = false;
    std::unique_ptr<uint8_t[]> request = allocRecord(sizeof(ORVEX_FORMAT_CONTAINER_INFO_S));
    if (!request) {
        CFG_LOG(kLogError, QStringLiteral("Malloc LPORVEX_FORMAT_CONTAINER_INFO_S failed."));
        oBean.m_lOperateStatus = OPERATE_FAILED;
        return false;
    }
    std::unique_ptr<uint8_t[]> entry = allocRecord(sizeof(ORVEX_CONTAINER_INFO_S));
    if (!entry) {
        CFG_LOG(kLogError, QStringLiteral("Malloc LPORVEX_CONTAINER_INFO_S failed."));
        oBean.m_lOperateStatus = OPERATE_FAILED;
        return false;
    }
    putInt32(entry.get() + ORVEX_CONTAINER_OFF_COUNT, 1);
    putInt32(entry.get() + ORVEX_CONTAINER_OFF_TYPE, 7);
    ORVEX_FORMAT_CONTAINER_INFO_S info{};
    info.ulNum = 1;
    info.pstContainerInfo = reinterpret_cast<LPORVEX_CONTAINER_INFO_S>(entry.get());
    std::memcpy(request.get(), &info, sizeof(info));

    oBean.m_lpUserID = devLogin(oBean);
    bool bResult = false;
    ULONG ulError = 0;
    if (oBean.m_lpUserID) {
        bResult = ORVEX_FormatContainers(oBean.m_lpUserID,
                                         reinterpret_cast<LPORVEX_FORMAT_CONTAINER_INFO_S>(request.get())) != 0;
        ulError = ORVEX_GetLastError();
        devLogout(oBean);
    } else {
        // The refused login's own code says why the device was not formatted.
        ulError = ORVEX_GetLastError();
    }
    if (bResult) {
        m_bLastResult = true;
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
    } else {
        oBean.m_lOperateStatus = OPERATE_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_FormatContainers failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ulError));
    }
    return bResult;
}

bool CCfgCenterThread::modifyNetTask(CUIDeviceBean &oBean, ULONG ulKind, const QByteArray &abyCfg)
{
    m_bLastResult = false;
    static const UINT32 kCommands[] = {ORVEX_SET_DNS_CFG, ORVEX_SET_DEV_PORT, ORVEX_SET_ZIV_CFG};
    const int size = netRecordSize(ulKind);
    // No settings of a known kind: nothing is sent and the status stays.
    if (size == 0)
        return false;
    const bool bResult = ORVEX_SetDevConfig(oBean.m_lpUserID, INT32(oBean.m_lChannelId), kCommands[ulKind],
                                            abyCfg.constData(), UINT32(size)) != 0;
    if (bResult) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
    } else {
        oBean.m_lOperateStatus = OPERATE_FAILED;
        const ULONG ulError = ORVEX_GetLastError();
        if (ulKind == 0)
            CFG_LOG(kLogError,
                    QStringLiteral("%1 ORVEX_SetDeviceDNSInfo failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ulError));
        else if (ulKind == 1)
            CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetDevicePort failed,lRet:%2 ,the DeviceType is %3")
                                   .arg(oBean.m_strIP)
                                   .arg(ulError)
                                   .arg(oBean.m_lDevType));
        else
            CFG_LOG(kLogError,
                    QStringLiteral("%1 ORVEX_SetDeviceZIVInfo failed,lRet:%2").arg(oBean.m_strIP).arg(ulError));
    }
    m_bLastResult = bResult;
    return bResult;
}

bool CCfgCenterThread::modifySNMPTask(CUIDeviceBean &oBean, const QByteArray &abyCfg)
{
    m_bLastResult = false;
    const bool bResult = ORVEX_SetSNMPInfo(oBean.m_lpUserID, abyCfg.constData()) != 0;
    oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    if (!bResult)
        CFG_LOG(
            kLogError,
            QStringLiteral("%1 ORVEX_SetSNMPInfo failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    m_bLastResult = bResult;
    return bResult;
}

bool CCfgCenterThread::modifyOnvifTask(CUIDeviceBean &oBean, int nMode)
{
    m_bLastResult = false;
    const bool bResult = ORVEX_SetAuthModeInfo(oBean.m_lpUserID, 0, nMode) != 0;
    oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    if (!bResult)
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetAuthModeInfo failed,ErrorCode:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
    m_bLastResult = bResult;
    return bResult;
}

bool CCfgCenterThread::modifyStorageTask(CUIDeviceBean &oBean, const QByteArray &abyCfg)
{
    m_bLastResult = false;
    const int32_t policy = int32At(abyCfg.constData());
    const int32_t stream = int32At(abyCfg.constData() + sizeof(int32_t));

    oBean.m_lpUserID = devLogin(oBean);
    if (!oBean.m_lpUserID) {
        oBean.m_lOperateStatus = OPERATE_LOGIN_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        return false;
    }
    oBean.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;

    bool bResult = false;
    QByteArray record(ORVEX_STORAGE_STRATEGY_SIZE, '\0');
    UINT32 returned = 0;
    if (!ORVEX_GetDevConfig(oBean.m_lpUserID, 0, ORVEX_GET_CHL_STORAGE_STRATEGY, record.data(),
                            ORVEX_STORAGE_STRATEGY_SIZE, &returned)) {
        CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) ORVEX_GetDevConfig-ORVEX_GET_CHL_STORAGE_STRATEGY lRet:%2")
                               .arg(oBean.m_strIP)
                               .arg(quintptr(oBean.m_lpUserID)));
        oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
    } else {
        char *const p = record.data();
        switch (policy) {
        case 0:
            putInt32(p + ORVEX_STORAGE_OFF_ENABLE, 0);
            oBean.m_bStorageFlag = false;
            putInt32(p + ORVEX_STORAGE_OFF_STREAM_MANUAL, stream);
            break;
        case 1:
            putInt32(p + ORVEX_STORAGE_OFF_ENABLE, 1);
            oBean.m_bStorageFlag = true;
            putInt32(p + ORVEX_STORAGE_OFF_STREAM_SCHEDULED, stream);
            break;
        case 2:
            putInt32(p + ORVEX_STORAGE_OFF_ENABLE, 1);
            oBean.m_bStorageFlag = false;
            putInt32(p + ORVEX_STORAGE_OFF_STREAM_ALARM, stream);
            break;
        default:
            break;
        }
        putInt32(p + ORVEX_STORAGE_OFF_FIRST, 0);
        const bool bStrategy = ORVEX_SetDevConfig(oBean.m_lpUserID, 0, ORVEX_SET_CHL_STORAGE_STRATEGY, p,
                                                  ORVEX_STORAGE_STRATEGY_SIZE) != 0;
        if (!bStrategy)
            CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SET_CHL_STORAGE_STRATEGY failed,ErrorCode:%2")
                                   .arg(oBean.m_strIP)
                                   .arg(ORVEX_GetLastError()));
        // The plan is written whatever the strategy gave; the job succeeds only when both were taken.
        const bool bPlan = setPlanSDStorage(oBean.m_lpUserID, oBean.m_bStorageFlag);
        if (!bPlan)
            CFG_LOG(
                kLogError,
                QStringLiteral("%1 SetPlanSDStorage failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        bResult = bStrategy && bPlan;
        oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    }
    devLogout(oBean);
    m_bLastResult = bResult;
    return bResult;
}

bool CCfgCenterThread::setPlanSDStorage(void *pHandle, bool bEnable)
{
    CFG_LOG(kLogInfo, QStringLiteral("SetPlanSDStorage Begin"));
    const QJsonObject body{{QStringLiteral("Enable"), bEnable ? 1 : 0}};
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Indented);
    char *reply = nullptr;
    INT32 length = 0;
    const bool bSent =
        ORVEX_HttpSendWithWait(pHandle, kSDPlanPath, ORVEX_HTTP_SET, text.constData(), &reply, &length) != 0;
    // The reply is released however the judgement ends.
    struct ReplyGuard
    {
        char *p;
        ~ReplyGuard() { ORVEX_HttpSendDataFree(p); }
    } guard{reply};
    if (!bSent) {
        CFG_LOG(kLogError, QStringLiteral("SetPlanSDStorage ORVEX_HttpSendWithWait failed"));
        return false;
    }
    const size_t n = reply ? strnlen(reply, kMaxHttpReply + 1) : 0;
    if (n > kMaxHttpReply) {
        CFG_LOG(kLogError, QStringLiteral("SetPlanSDStorage reply longer than %1 bytes").arg(kMaxHttpReply));
        return false;
    }
    QJsonValue response;
    if (!httpResponse(QByteArray(reply ? reply : "", int(n)), &response))
        return false;
    if (!response.isObject())
        return false;
    const QJsonValue word = response.toObject().value(QLatin1String("StatusString"));
    if (!word.isString()) {
        CFG_LOG(kLogError, QStringLiteral("Json2Response failed,ErrorCode"));
        return false;
    }
    if (word.toString() != QLatin1String("Succeed")) {
        CFG_LOG(kLogError, QStringLiteral("SetPlanSDStorage failed,ErrorCode:%1").arg(word.toString()));
        return false;
    }
    return true;
}
