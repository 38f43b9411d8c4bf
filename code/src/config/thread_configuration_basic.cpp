// The basic-settings and password jobs of the configuration engine: network cards, passwords (with
// or without the reset e-mail address), system time with NTP and daylight saving, SD-card format,
// DNS, ports, the network-passport service, SNMP, ONVIF authentication and the storage policy.

#include "config/thread_configuration.h"

#include "common/common_docLimits.h"
#include "config/cfg_taskUtil.h"
#include "device/common_devfunc.h"
#include "device/dev_dnsCfg.h"
#include "device/dev_dstCfg.h"
#include "device/dev_ntpCfg.h"
#include "device/dev_operateStatus.h"
#include "device/dev_portCfg.h"
#include "device/dev_snmpCfg.h"
#include "device/dev_timeCfg.h"
#include "device/dev_zivCfg.h"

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
// Two 32-bit integers back to back: the storage policy at byte 0 and the stream value at byte 4, 8
// bytes in all. modifyStorage reads them in this order.
constexpr int kStorageBufferSize = 2 * int(sizeof(int32_t));
// modifyDaylightSaving copies a whole record into a block of the set size, so a smaller block
// would be overrun. The build stops here instead.
static_assert(ORVEX_DST_SET_SIZE >= ORVEX_DST_CFG_SIZE, "the daylight-saving block holds its record");

// The path names channel 0 outright, so setPlanSDStorage takes no channel and the bean's own
// channel plays no part in it.
const char kSDPlanPath[] = "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage";

// The record a network kind carries; 0 for a kind that sends nothing.
int netRecordSize(ULONG ulKind)
{
    // The kinds are numbered in step with kCommands in modifyNet and the switch in
    // onReadyModifyNetShown. A new kind needs an entry in all three, and a size of 0 here is what
    // keeps an unknown kind away from the command table.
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

// ---- Job functions -------------------------------------------------------------------------------

// Daylight saving: the device takes its record in a larger block, zero past the record.
bool modifyDaylightSaving(CUIDeviceBean &oBean, const QByteArray &abyCfg)
{
    char block[ORVEX_DST_SET_SIZE] = {};
    // The copy reads exactly ORVEX_DST_CFG_SIZE bytes without looking at the array's length. Both
    // daylight-saving slots submit their job with that size, and another caller must do the same.
    std::memcpy(block, abyCfg.constData(), ORVEX_DST_CFG_SIZE);
    const bool bResult = ORVEX_SetDevConfig(oBean.m_lpUserID, INT32(oBean.m_lChannelId), ORVEX_SET_DST_CFG, block,
                                            ORVEX_DST_SET_SIZE) != 0;
    oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    return bResult;
}

// System time, then NTP and the NTP mode of cameras when given. Every call must succeed: a time that
// was not set is not hidden behind a later NTP success.
bool modifyTime(CUIDeviceBean &oBean, const QByteArray &abyCfg)
{
    void *const pHandle = oBean.m_lpUserID;
    const INT32 channel = INT32(oBean.m_lChannelId);
    const char *const pTime = abyCfg.constData();
    bool bResult = true;
    // A failure here does not end the job: the NTP steps below still run, and bResult keeps the
    // failure through to the final status.
    if (!ORVEX_SetSystemTimeCfg(pHandle, pTime)) {
        bResult = false;
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetSystemTimeCfg  failed,ErrorCode:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
    }
    // The NTP record starts directly behind the time record, so the two must be joined in this
    // order and without a gap.
    const char *const pNtp = pTime + ORVEX_TIME_CFG_SIZE;
    uint64_t ntpGiven = 0;
    // The first eight bytes of the NTP record tell whether NTP settings were given: all zero means
    // none, and a single non-zero byte is enough to send them. They are copied out because nothing
    // guarantees that this position in the byte array is aligned for a 64-bit read.
    std::memcpy(&ntpGiven, pNtp, sizeof(ntpGiven));
    if (ntpGiven != 0 && !ORVEX_SetDevConfig(pHandle, channel, ORVEX_SET_NTP_CFG, pNtp, ORVEX_NTP_CFG_SIZE)) {
        bResult = false;
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetSystemNTPCfg  failed,ErrorCode:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
    }
    // The mode follows the NTP settings given: without them the device's NTP client stays as it is.
    if (ntpGiven != 0 && oBean.m_lDevType >= 1 && oBean.m_lDevType <= 6) {
        // Only device types 1 to 6 get this extra record: type 3 is sent it, type 7 is not. It
        // goes out even if the NTP settings were refused just before, and its own failure also
        // fails the job.
        QByteArray mode(ORVEX_NTP_MODE_SIZE, '\0');
        // Any non-zero enable value in the NTP record selects ORVEX_NTP_MODE_NTP, and zero writes
        // mode 0. The rest of the mode record stays zero.
        putInt32(mode.data(), int32At(pNtp + ORVEX_NTP_OFF_ENABLE) != 0 ? ORVEX_NTP_MODE_NTP : 0);
        if (!ORVEX_SetDevConfig(pHandle, channel, ORVEX_SET_NTP_MODE, mode.constData(), ORVEX_NTP_MODE_SIZE)) {
            bResult = false;
            CFG_LOG(
                kLogError,
                QStringLiteral("%1 ORVEX_SetNTPMode failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        }
    }
    oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    return bResult;
}

// DNS, ports or the network-passport service, by kind (netRecordSize).
bool modifyNet(CUIDeviceBean &oBean, ULONG ulKind, const QByteArray &abyCfg)
{
    // Indexed directly by kind, so ulKind must be 0, 1 or 2. The slots keep to this by giving
    // other kinds a job that just returns false and never gets here.
    static const UINT32 kCommands[] = {ORVEX_SET_DNS_CFG, ORVEX_SET_DEV_PORT, ORVEX_SET_ZIV_CFG};
    const bool bResult = ORVEX_SetDevConfig(oBean.m_lpUserID, INT32(oBean.m_lChannelId), kCommands[ulKind],
                                            abyCfg.constData(), UINT32(netRecordSize(ulKind))) != 0;
    if (bResult) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
        return true;
    }
    oBean.m_lOperateStatus = OPERATE_FAILED;
    // The code is fetched once, straight after the failed call, so that all three messages below
    // report the error of this call and not of a later one.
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
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetDeviceZIVInfo failed,lRet:%2").arg(oBean.m_strIP).arg(ulError));
    return false;
}

// Unlike the other network settings, SNMP has its own library call that takes neither a channel
// nor a size. The record must therefore already be ORVEX_SNMP_CFG_SIZE long, the size both SNMP
// slots ask for.
bool modifySNMP(CUIDeviceBean &oBean, const QByteArray &abyCfg)
{
    const bool bResult = ORVEX_SetSNMPInfo(oBean.m_lpUserID, abyCfg.constData()) != 0;
    oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    if (!bResult)
        CFG_LOG(
            kLogError,
            QStringLiteral("%1 ORVEX_SetSNMPInfo failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    return bResult;
}

// The mode is handed on unchanged and without a range check, so a value the device does not accept
// shows up only as a failed call.
bool modifyOnvif(CUIDeviceBean &oBean, int nMode)
{
    const bool bResult = ORVEX_SetAuthModeInfo(oBean.m_lpUserID, 0, nMode) != 0;
    oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    if (!bResult)
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetAuthModeInfo failed,ErrorCode:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
    return bResult;
}

// Switches the SD card's recording plan over the device HTTP API.
bool setPlanSDStorage(void *pHandle, bool bEnable)
{
    CFG_LOG(kLogInfo, QStringLiteral("SetPlanSDStorage Begin"));
    // The switch is sent as the number 1 or 0, not as a JSON true or false.
    const QJsonObject body{{QStringLiteral("Enable"), bEnable ? 1 : 0}};
    // The text is kept in a named variable because the send call gets a bare pointer into it,
    // which must stay valid until the call returns.
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Indented);
    char *reply = nullptr;
    INT32 length = 0;
    const bool bSent =
        ORVEX_HttpSendWithWait(pHandle, kSDPlanPath, ORVEX_HTTP_SET, text.constData(), &reply, &length) != 0;
    // The reply is released however the judgement ends.
    struct ReplyGuard
    {
        // This is a copy of the pointer taken after the send call has filled it in. Pointing reply
        // somewhere else later would not change what gets released.
        char *p;
        ~ReplyGuard() { ORVEX_HttpSendDataFree(p); }
    } guard{reply};
    if (!bSent) {
        CFG_LOG(kLogError, QStringLiteral("SetPlanSDStorage ORVEX_HttpSendWithWait failed"));
        return false;
    }
    // The search for the terminator stops one byte past the limit. A reply of exactly
    // kMaxHttpReply bytes gives that count and is accepted, while any longer one gives
    // kMaxHttpReply + 1 and is refused without being read to its end. No reply at all counts as
    // length 0.
    const size_t n = reply ? strnlen(reply, CCfgCenterThread::kMaxHttpReply + 1) : 0;
    if (n > CCfgCenterThread::kMaxHttpReply) {
        CFG_LOG(kLogError,
                QStringLiteral("SetPlanSDStorage reply longer than %1 bytes").arg(CCfgCenterThread::kMaxHttpReply));
        return false;
    }
    QJsonValue response;
    // The byte array takes its own copy of the reply, so parsing does not depend on the buffer the
    // guard releases. A missing reply is passed on as empty text.
    if (!CCfgCenterThread::httpResponse(QByteArray(reply ? reply : "", int(n)), &response))
        return false;
    if (!response.isObject())
        return false;
    // A missing key yields an undefined value, which is not a string, so it fails the next check
    // just as a value of the wrong type does.
    const QJsonValue word = response.toObject().value(QLatin1String("StatusString"));
    if (!word.isString()) {
        CFG_LOG(kLogError, QStringLiteral("Json2Response failed,ErrorCode"));
        return false;
    }
    // The comparison is exact and case-sensitive. Any other word counts as a failure and is
    // written to the log.
    if (word.toString() != QLatin1String("Succeed")) {
        CFG_LOG(kLogError, QStringLiteral("SetPlanSDStorage failed,ErrorCode:%1").arg(word.toString()));
        return false;
    }
    return true;
}

// Works over a login of its own, reads the strategy record, changes it, writes it back and then
// switches the plan. Once the login has succeeded there is no early return, so the logout at the
// end is reached on each path.
bool modifyStorage(CUIDeviceBean &oBean, const QByteArray &abyCfg)
{
    const int32_t policy = int32At(abyCfg.constData());
    const int32_t stream = int32At(abyCfg.constData() + sizeof(int32_t));

    oBean.m_lpUserID = devLogin(oBean);
    if (!oBean.m_lpUserID) {
        oBean.m_lOperateStatus = OPERATE_LOGIN_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        return false;
    }
    // An interim status: both branches below replace it before the function returns.
    oBean.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;

    bool bResult = false;
    // The record is first filled from the device and then changed in place, so fields not touched
    // below go back with the values the device reported.
    QByteArray record(ORVEX_STORAGE_STRATEGY_SIZE, '\0');
    UINT32 returned = 0;
    if (!ORVEX_GetDevConfig(oBean.m_lpUserID, 0, ORVEX_GET_CHL_STORAGE_STRATEGY, record.data(),
                            ORVEX_STORAGE_STRATEGY_SIZE, &returned)) {
        CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) ORVEX_GetDevConfig-ORVEX_GET_CHL_STORAGE_STRATEGY lRet:%2")
                               .arg(oBean.m_strIP)
                               .arg(quintptr(oBean.m_lpUserID)));
        // Without the device's current record there is nothing to build on, so neither the
        // strategy nor the plan is written.
        oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
    } else {
        char *const p = record.data();
        // The policy sets the enable field, picks which one of three stream fields takes the
        // stream value, and sets the flag for the plan. For example, policy 2 with stream 1 writes
        // enable 1 and alarm stream 1, but leaves the flag false, so the plan is then sent with
        // Enable 0. Only policy 1 turns the plan on.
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
        // An unknown policy leaves the enable and stream fields as read and the flag as the bean
        // brought it. The record and the plan are still written.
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
        // Both calls have already run by this point. Folding them into one && expression would
        // skip the plan whenever the strategy failed.
        bResult = bStrategy && bPlan;
        oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    }
    devLogout(oBean);
    return bResult;
}

} // namespace

// ---- Slots ---------------------------------------------------------------------------------------

void CCfgCenterThread::reportRefused(CUIDeviceBean &oBean, qint64 lStatus)
{
    // The status is set on a copy, so the caller's bean keeps the status it had.
    CUIDeviceBean bean = oBean;
    bean.m_lOperateStatus = lStatus;
    emit sigFinishedResult(bean, false);
}

// This job goes through runUnbounded and not dispatchJob, so modifyDevIPTask emits the result
// itself. When the start is refused, reportRefused emits it in its place.
void CCfgCenterThread::onModifyDevIP(const QByteArray &abyNetCards, CUIDeviceBean &oBean)
{
    // Refused before anything is sent: the device is as reachable as it was.
    if (!recordsFit(oBean.m_strIP, "modify network cards", {{abyNetCards, ORVEX_NET_CARDS_SIZE}})) {
        reportRefused(oBean, OPERATE_MODIFY_FAILED);
        return;
    }
    // Copied once here, by the record's size: the task holds no reference into what was handed in.
    const QByteArray cards(abyNetCards.constData(), abyNetCards.size());
    // The bean is copied too, because the task may run after this slot has returned and the
    // caller's reference may then be gone.
    const CUIDeviceBean bean = oBean;
    if (!runUnbounded([this, bean, cards]() { modifyDevIPTask(bean, cards); }))
        reportRefused(oBean, OPERATE_MODIFY_FAILED);
}

void CCfgCenterThread::startPasswordBatch(const QString &strNewPswd, const CUIDeviceBean &oBean)
{
    // changePassword sets m_bPswdChanged under this same mutex, possibly from another thread. The
    // three fields are set under one lock so that they change together.
    QMutexLocker lock(&m_mutex);
    m_strNewPswd = strNewPswd;
    m_ulPswdDevType = ULONG(oBean.m_lDevType);
    m_bPswdChanged = 0;
}

void CCfgCenterThread::onReadyModifyPswd(QString strNewPswd, CUIDeviceBean &oBean)
{
    // The batch state must be reset before the job is dispatched. In the other order a quick job
    // could set m_bPswdChanged to 1 and have it cleared again here.
    startPasswordBatch(strNewPswd, oBean);
    dispatchJob({oBean, [this, strNewPswd](CUIDeviceBean &bean) { return modifyPswdTask(bean, strNewPswd); },
                 OPERATE_MODIFY_FAILED, Family::Password});
}

void CCfgCenterThread::onReadyModifyPswd(QString strNewPswd, QString strEmail, CUIDeviceBean &oBean)
{
    QByteArray email(ORVEX_EMAIL_CFG_SIZE, '\0');
    // The limit counts UTF-8 bytes, not characters, so an accented letter uses up two. The address
    // is checked before startPasswordBatch, so a refused one leaves the batch state alone and
    // changes no password.
    if (!putField(email.data(), ORVEX_EMAIL_LEN, strEmail.toUtf8())) {
        CFG_LOG(kLogError,
                QStringLiteral("%1 e-mail address longer than %2 bytes").arg(oBean.m_strIP).arg(ORVEX_EMAIL_LEN - 1));
        reportRefused(oBean, OPERATE_MODIFY_FAILED);
        return;
    }
    startPasswordBatch(strNewPswd, oBean);
    dispatchJob(
        {oBean, [this, strNewPswd, email](CUIDeviceBean &bean) { return modifyPswdEmailTask(bean, strNewPswd, email); },
         OPERATE_MODIFY_FAILED, Family::Password});
}

// Command 0 means system time, and any other value is taken as daylight saving. Each branch names
// the record size its job function reads, so size and function must be changed together.
void CCfgCenterThread::onReadyModifyTime(ULONG ulCmd, const QByteArray &abyTimeCfg, CUIDeviceBean &oBean)
{
    // System time carries the time and NTP records; daylight saving carries its own, smaller record.
    if (ulCmd == 0)
        submitSettingsJob({oBean, {}, OPERATE_FAILED}, "modify time", {{abyTimeCfg, kTimeBufferSize}}, modifyTime);
    else
        submitSettingsJob({oBean, {}, OPERATE_FAILED}, "modify daylight saving", {{abyTimeCfg, ORVEX_DST_CFG_SIZE}},
                          modifyDaylightSaving);
}

void CCfgCenterThread::onReadySDStorageFormat(CUIDeviceBean &oBean)
{
    dispatchJob({oBean, formatSDStorageTask, OPERATE_FAILED});
}

void CCfgCenterThread::onReadyModifyNet(ULONG ulKind, const QByteArray &abyNetCfg, CUIDeviceBean &oBean)
{
    const int nSize = netRecordSize(ulKind);
    // A kind that sends nothing reads no record, whatever was handed over, and reports false.
    if (nSize == 0) {
        dispatchJob({oBean, [](CUIDeviceBean &) { return false; }, OPERATE_FAILED});
        return;
    }
    submitSettingsJob(
        {oBean, {}, OPERATE_FAILED}, "modify network settings", {{abyNetCfg, nSize}},
        [ulKind](CUIDeviceBean &bean, const QByteArray &settings) { return modifyNet(bean, ulKind, settings); },
        int(ulKind));
}

void CCfgCenterThread::onReadyModifyNetShown(ULONG ulKind, const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    // Each reader fetches the record the device holds and answers with an empty array when the
    // read fails. submitShownJob gets the reader together with the shown fields, and modifyNet
    // does the writing.
    HeldReader readHeld;
    switch (ulKind) {
    case 0:
        readHeld = [](const CUIDeviceBean &bean) {
            const auto held = CDevDnsCfg::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP);
            return held.ok ? held.value.record : QByteArray();
        };
        break;
    case 1:
        readHeld = [](const CUIDeviceBean &bean) {
            const auto held = CDevPortCfg::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP);
            return held.ok ? held.value.record : QByteArray();
        };
        break;
    case 2:
        readHeld = [](const CUIDeviceBean &bean) {
            const auto held = CDevZivCfg::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP);
            return held.ok ? held.value.record : QByteArray();
        };
        break;
    default:
        // A kind that sends nothing reads nothing and reports false.
        dispatchJob({oBean, [](CUIDeviceBean &) { return false; }, OPERATE_FAILED});
        return;
    }
    submitShownJob({oBean, {}, OPERATE_FAILED}, "modify network settings", oShown, netRecordSize(ulKind),
                   std::move(readHeld),
                   [ulKind](CUIDeviceBean &bean, const QByteArray &record) { return modifyNet(bean, ulKind, record); });
}

void CCfgCenterThread::onReadyModifySNMPShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    submitShownJob(
        {oBean, {}, OPERATE_FAILED}, "modify SNMP", oShown, ORVEX_SNMP_CFG_SIZE,
        [](const CUIDeviceBean &bean) {
            const auto held = CDevSnmpCfg::read(bean.m_lpUserID, bean.m_strIP);
            return held.ok ? held.value.record : QByteArray();
        },
        modifySNMP);
}

void CCfgCenterThread::onReadyModifyTimeShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    // Stays 0 unless the shown record has the full time-plus-NTP size. The check also keeps the
    // copy from reading past the end of a shorter record.
    uint64_t ntpGiven = 0;
    if (oShown.record().size() == kTimeBufferSize)
        std::memcpy(&ntpGiven, oShown.record().constData() + ORVEX_TIME_CFG_SIZE, sizeof(ntpGiven));
    submitShownJob(
        {oBean, {}, OPERATE_FAILED}, "modify time", oShown, kTimeBufferSize,
        [ntpGiven](const CUIDeviceBean &bean) {
            // The time record is needed in either case, so a failed read ends here with an empty
            // array and NTP is not asked for.
            const auto time = CDevTimeCfg::read(bean.m_lpUserID, bean.m_strIP);
            if (!time.ok)
                return QByteArray();
            // Without NTP settings to give, the device's NTP client is neither read nor written.
            if (ntpGiven == 0)
                return time.value.record + QByteArray(ORVEX_NTP_CFG_SIZE, '\0');
            const auto ntp = CDevNtpCfg::read(bean.m_lpUserID, int(bean.m_lChannelId), false);
            // A failed NTP read gives up the time record as well: the empty array stands for the
            // whole combined record, not for half of it.
            if (!ntp.ok) {
                CFG_LOG(kLogError,
                        QStringLiteral("%1 getDevNTPConfigParam failed,ErrorCode:%2").arg(bean.m_strIP).arg(ntp.error));
                return QByteArray();
            }
            // Time first, then NTP, because modifyTime looks for the NTP part at offset
            // ORVEX_TIME_CFG_SIZE. The branch without NTP pads with zeros to reach the same total
            // length.
            return time.value.record + ntp.value.record;
        },
        modifyTime);
}

void CCfgCenterThread::onReadyModifyDstShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    // The size given is that of the record itself. The larger block the device expects is made
    // only in modifyDaylightSaving.
    submitShownJob(
        {oBean, {}, OPERATE_FAILED}, "modify daylight saving", oShown, ORVEX_DST_CFG_SIZE,
        [](const CUIDeviceBean &bean) {
            const auto held = CDevDstCfg::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP);
            return held.ok ? held.value.record : QByteArray();
        },
        modifyDaylightSaving);
}

void CCfgCenterThread::onReadyModifySNMP(const QByteArray &abySnmpCfg, CUIDeviceBean &oBean)
{
    submitSettingsJob({oBean, {}, OPERATE_FAILED}, "modify SNMP", {{abySnmpCfg, ORVEX_SNMP_CFG_SIZE}}, modifySNMP);
}

void CCfgCenterThread::onReadyModifyOnvif(int nMode, CUIDeviceBean &oBean)
{
    dispatchJob({oBean, [nMode](CUIDeviceBean &bean) { return modifyOnvif(bean, nMode); }, OPERATE_FAILED});
}

void CCfgCenterThread::onReadyModifyStorage(const QByteArray &abyStorage, CUIDeviceBean &oBean)
{
    // Without its settings the device still gets its one result, as a failure.
    submitSettingsJob({oBean, {}, OPERATE_FAILED}, "modify storage", {{abyStorage, kStorageBufferSize}}, modifyStorage);
}

// ---- Tasks ---------------------------------------------------------------------------------------

void CCfgCenterThread::modifyDevIPTask(CUIDeviceBean oBean, QByteArray abyCards)
{
    bool bResult = false;
    // The size passed is the constant and not the array's length, which relies on the recordsFit
    // check in onModifyDevIP.
    if (ORVEX_SetDevConfig(oBean.m_lpUserID, INT32(oBean.m_lChannelId), ORVEX_SET_NETWORK_CARDS, abyCards.constData(),
                           ORVEX_NET_CARDS_SIZE)) {
        bResult = true;
        oBean.m_lOperateStatus = OPERATE_MODIFY_SUCCEED;
        // The device has moved: not logged in at its new address until a login there says so.
        oBean.m_nLoginState = 2;
    } else {
        const ULONG error = ORVEX_GetLastError();
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        markIfUnreachable(oBean, error);
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SET_NETWORK_CARDS failed,ErrorCode:%2 ,the DeviceType is %3")
                               .arg(oBean.m_strIP)
                               .arg(error)
                               .arg(oBean.m_lDevType));
    }
    emit sigFinishedResult(oBean, bResult);
}

// Sends the change over the session in pHandle, not the one in the bean, and leaves closing it to
// the caller. The outcome is left in three places: the bean's status, its stored password and
// m_bPswdChanged.
bool CCfgCenterThread::changePassword(CUIDeviceBean &oBean, void *pHandle, const QString &strNewPswd)
{
    QByteArray record(ORVEX_PASSWORD_RECORD_SIZE, '\0');
    // The old password comes from the bean, so the bean must still hold the one the device knows.
    // The chain stops at the first field that does not fit, which can leave the record partly
    // filled.
    const bool bFits = putField(record.data() + ORVEX_PSWD_OFF_USER, ORVEX_PSWD_USER_LEN, oBean.m_strUser.toUtf8()) &&
                       putField(record.data() + ORVEX_PSWD_OFF_NEW, ORVEX_PSWD_LEN, strNewPswd.toUtf8()) &&
                       putField(record.data() + ORVEX_PSWD_OFF_OLD, ORVEX_PSWD_LEN, oBean.m_strPassword.toUtf8());
    // A cut password would set another password than the one the user typed.
    if (!bFits) {
        // The record may already hold a password in plain text, so it is zeroed on this path as
        // well as after the call below.
        std::memset(record.data(), 0, size_t(record.size()));
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_ModifyPassword not sent: user name or password too long").arg(oBean.m_strIP));
        return false;
    }
    const bool bOk = ORVEX_ModifyPassword(pHandle, record.constData()) != 0;
    // Read before anything else is called, so that markIfUnreachable and the log both see this
    // call's code. It is used only when the change failed.
    const ULONG ulError = ORVEX_GetLastError();
    std::memset(record.data(), 0, size_t(record.size()));
    if (bOk) {
        oBean.m_lOperateStatus = OPERATE_MODIFY_SUCCEED;
        // The bean now carries the new password, so a later login with this bean uses the one the
        // device has just accepted.
        oBean.m_strPassword = strNewPswd;
        QMutexLocker lock(&m_mutex);
        m_bPswdChanged = 1;
    } else {
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        markIfUnreachable(oBean, ulError);
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_ModifyPassword failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ulError));
    }
    return bOk;
}

namespace {

// Logs in with the bean's stored credentials over a session of the task's own.
void *freshLogin(const CUIDeviceBean &oBean)
{
    // The login call needs a buffer for the device information, but its content is dropped on
    // return. A null result means the login failed; otherwise the caller owns the session and must
    // end it with ORVEX_Logout.
    QByteArray info(ORVEX_LOGIN_DEVICE_INFO_SIZE, '\0');
    const QByteArray ip = oBean.m_strIP.toUtf8();
    const QByteArray user = oBean.m_strUser.toUtf8();
    const QByteArray password = oBean.m_strPassword.toUtf8();
    return ORVEX_Login(ip.constData(), INT32(oBean.m_nPort), user.constData(), password.constData(), info.data());
}

} // namespace

bool CCfgCenterThread::modifyPswdTask(CUIDeviceBean &oBean, const QString &strNewPswd)
{
    // The bean's existing session is closed before the new login, so the change runs over the
    // task's own session.
    devLogout(oBean);
    void *pHandle = freshLogin(oBean);
    if (!pHandle) {
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        oBean.m_nLoginState = 2;
    } else {
        changePassword(oBean, pHandle, strNewPswd);
        // The task's own session ends with the task.
        ORVEX_Logout(pHandle);
    }
    devLogout(oBean);
    // Receivers judge a password change by its status.
    return false;
}

// Changes the password and then writes the e-mail record over the same session. It returns false
// on each path, as modifyPswdTask does, so the outcome has to be read from the bean's status.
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
    // The result is kept because the e-mail address is sent even when the password was refused.
    // The status is a success only if both calls succeed: a stored address after a refused
    // password still ends as OPERATE_MODIFY_FAILED.
    const bool bChanged = changePassword(oBean, pHandle, strNewPswd);
    if (ORVEX_SetDevConfig(pHandle, INT32(oBean.m_lChannelId), ORVEX_SET_EMAIL_CFG, abyEmail.constData(),
                           ORVEX_EMAIL_CFG_SIZE)) {
        oBean.m_lOperateStatus = bChanged ? OPERATE_MODIFY_SUCCEED : OPERATE_MODIFY_FAILED;
    } else {
        const ULONG error = ORVEX_GetLastError();
        oBean.m_lOperateStatus = OPERATE_MODIFY_FAILED;
        markIfUnreachable(oBean, error);
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetDevConfig failed,ErrorCode:%2").arg(oBean.m_strIP).arg(error));
    }
    ORVEX_Logout(pHandle);
    devLogout(oBean);
    return false;
}

bool CCfgCenterThread::formatSDStorageTask(CUIDeviceBean &oBean)
{
    // Both buffers are allocated before the login, so running out of memory returns early without
    // leaving a session open.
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
    // The request holds only a bare pointer to the entry, so the entry buffer must stay alive
    // until ORVEX_FormatContainers has returned. Both buffers are freed when the function ends.
    info.pstContainerInfo = reinterpret_cast<LPORVEX_CONTAINER_INFO_S>(entry.get());
    std::memcpy(request.get(), &info, sizeof(info));

    oBean.m_lpUserID = devLogin(oBean);
    bool bResult = false;
    ULONG ulError = 0;
    if (oBean.m_lpUserID) {
        bResult = ORVEX_FormatContainers(oBean.m_lpUserID,
                                         reinterpret_cast<LPORVEX_FORMAT_CONTAINER_INFO_S>(request.get())) != 0;
        // Fetched before devLogout, whose own library calls could replace the code that explains a
        // failed format.
        ulError = ORVEX_GetLastError();
        devLogout(oBean);
    } else {
        // The refused login's own code says why the device was not formatted.
        ulError = ORVEX_GetLastError();
    }
    if (bResult) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
    } else {
        oBean.m_lOperateStatus = OPERATE_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_FormatContainers failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ulError));
    }
    return bResult;
}
