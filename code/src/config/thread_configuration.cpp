/*
 * Turns calls on the engine's slots into device jobs, runs them through the queue and reports each
 * outcome, then carries out restart, restore, DHCP and address-information jobs and the exchanges
 * over the device HTTP API. A slot copies its device into a job and passes it to dispatchJob; the
 * task works on that copy, and reportRan or reportNotRun sends it out by signal. The settings
 * helpers check and share the records of a batch before dispatch. Pool threads and the engine's
 * thread share the batch state under m_mutex. The HTTP functions are static and stand apart from
 * the queue.
 */
#include "config/thread_configuration.h"
#include "config/cfg_taskUtil.h"

#include "common/common_docLimits.h"
#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "device/common_devfunc.h"
#include "device/dev_currentRecord.h"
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
    // Set by the SDK through the pointer sendHttp passes, and owned from then on by this struct.
    // Text taken from it has to be copied out before the struct goes, as replyBytes does.
    char *text = nullptr;
    INT32 length = 0;
    ~HttpReply() { ORVEX_HttpSendDataFree(text); }
};

// The reply as the NUL-terminated text it is (the SDK's length is not used); false when it is
// longer than the cap.
bool replyBytes(const HttpReply &reply, QByteArray *out)
{
    // A reply without a buffer counts as an empty text, not as a failed send; the JSON check that
    // follows decides what it is worth.
    if (!reply.text) {
        out->clear();
        return true;
    }
    // The scan stops one byte past the cap, which is enough to tell a full reply from one too
    // long: with a cap of 8,388,608, a text of just that length passes, and a longer one gives
    // 8,388,609 and is refused. The bound also keeps the later cast to int in range.
    const size_t n = strnlen(reply.text, CCfgCenterThread::kMaxHttpReply + 1);
    if (n > CCfgCenterThread::kMaxHttpReply)
        return false;
    *out = QByteArray(reply.text, int(n));
    return true;
}

bool sendHttp(void *handle, const QString &url, int method, const QJsonObject &body, HttpReply &reply)
{
    // Both byte arrays are named locals because the SDK gets bare pointers into them, which must
    // stay valid until the blocking call returns.
    const QByteArray path = url.toUtf8();
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Indented);
    return ORVEX_HttpSendWithWait(handle, path.constData(), method, text.constData(), &reply.text, &reply.length) == 1;
}

} // namespace

// Atomic because tasks on pool threads read it in allocRecord while another thread may set it.
std::atomic<bool> CCfgCenterThread::s_bFailAllocations{false};

CCfgCenterThread::CCfgCenterThread()
{
    // Qt can carry a type through a queued signal only once it is registered, so this comes before
    // the engine can emit anything.
    registerConfigMetaTypes();
}

CCfgCenterThread::~CCfgCenterThread()
{
    QList<stMdfIpJob> notRunMdfIp;
    {
        // The flag and the waiting list change under one lock, so a thread that takes the mutex
        // sees both the closing engine and its emptied list, or neither.
        QMutexLocker lock(&m_mutex);
        m_bClosing = true;
        notRunMdfIp.swap(m_lstPendingMdfIp);
    }
    // Closed here, in the destructor's body, while every member still exists: running jobs hold
    // this and use the mutex and the batch state. The address changes taken out above are reported
    // afterwards, when no task is left to run beside them.
    m_queue.close();
    for (stMdfIpJob &job : notRunMdfIp)
        reportModifyIPNotRun(job.oEntry);
}

// ---- Job model ----------------------------------------------------------------------------------

void CCfgCenterThread::dispatchJob(const stCfgJob &job)
{
    // The run and its report share one job, so a report after an allocation failure carries the
    // device as the task left it.
    auto shared = std::make_shared<stCfgJob>(job);
    // An empty function means the settings were refused earlier. The device is reported at once on
    // the calling thread and never takes a place in the queue.
    if (!shared->fnRun) {
        reportNotRun(*shared);
        return;
    }
    CBoundedJobQueue::Job queued;
    queued.nBound = job.nBound;
    queued.nTag = int(job.eFamily);
    queued.run = [this, shared] {
        // A job that waited for its place reaches the device where it is now.
        CDevCurrentRecord::takeCurrentAddress(shared->oBean);
        bool bResult = false;
        // Only the job function is inside the try. With reportRan inside as well, an allocation
        // failure during reporting would end in reportNotRun and give the device a second result.
        try {
            bResult = shared->fnRun(shared->oBean);
        } catch (const std::bad_alloc &) {
            CFG_LOG(kLogError, QStringLiteral("%1 configuration task out of memory").arg(shared->oBean.m_strIP));
            // The job did start, but it is reported as one that never ran, so its last status is
            // replaced by lFailStatus. A DHCP change that stopped at 33 ends at 35 this way.
            reportNotRun(*shared);
            return;
        }
        reportRan(*shared, bResult);
    };
    queued.notRun = [this, shared] { reportNotRun(*shared); };
    if (job.eFamily == Family::Password) {
        // A password batch ends when its last task finds nothing waiting.
        queued.ended = [this](bool bNoneWaiting) {
            if (!bNoneWaiting)
                return;
            // The values are copied under the lock and the signal goes out after unlocking. QMutex
            // is not recursive here, so a directly connected receiver that came back into a
            // locking method would otherwise deadlock.
            QMutexLocker lock(&m_mutex);
            const bool bChanged = m_bPswdChanged != 0;
            const QString strPswd = m_strNewPswd;
            const ULONG ulType = m_ulPswdDevType;
            lock.unlock();
            emit sigMdfPswdFinished(bChanged, strPswd, ulType);
        };
    }
    m_queue.submit(queued);
}

bool CCfgCenterThread::runUnbounded(std::function<void()> work)
{
    return m_queue.runUnbounded(std::move(work));
}

// SelfReported and ServerExport jobs have sent their own results from inside the job function, and
// CaptureMode and Copy have no result per device, so these four are left out. A family added later
// falls into the default and gets a device result. The batch count is ended after the device's
// signal, so the batch's closing signal cannot overtake it.
void CCfgCenterThread::reportRan(stCfgJob &job, bool bResult)
{
    switch (job.eFamily) {
    case Family::SelfReported:
    case Family::ServerExport:
    case Family::CaptureMode:
    case Family::Copy:
        break;
    default:
        emit sigFinishedResult(job.oBean, bResult);
        break;
    }
    endBatchTask(job.eFamily, bResult);
}

// Speaks for the job function that did not finish: families that normally send their own results
// get them from here, all false. The status is set before any signal because receivers get the
// bean itself.
void CCfgCenterThread::reportNotRun(stCfgJob &job)
{
    job.oBean.m_lOperateStatus = job.lFailStatus;
    switch (job.eFamily) {
    case Family::ServerExport:
        emit sigServerExportResult(false, job.oBean, QByteArray(), -1);
        break;
    case Family::CaptureMode:
    case Family::Copy:
        break;
    case Family::SelfReported:
        // The recorder motion save's dialog learns of the failure as it would of one the device sent.
        emit sigFinishedResult(job.oBean, false);
        emit sigBasicAdvResult(false);
        break;
    default:
        emit sigFinishedResult(job.oBean, false);
        break;
    }
    endBatchTask(job.eFamily, false);
}

// ---- Records handed in ---------------------------------------------------------------------------

bool CCfgCenterThread::recordsFit(const QString &strWho, const char *pszJob, std::initializer_list<RecordPart> parts)
{
    for (const RecordPart &part : parts) {
        // The size must match exactly; a longer record is refused like a shorter one. The job code
        // that follows relies on this when it reads at fixed offsets.
        if (part.first.size() == part.second)
            continue;
        // The blank belongs to the address, so a message without an address does not start with
        // one.
        const QString who = strWho.isEmpty() ? QString() : strWho + QLatin1Char(' ');
        CFG_LOG(kLogError, QStringLiteral("%1%2: record of %3 bytes refused, %4 bytes expected")
                               .arg(who, QLatin1String(pszJob))
                               .arg(part.first.size())
                               .arg(part.second));
        return false;
    }
    return true;
}

// The sub-kind keeps records of one job apart: a job named "net" gives "net/0" and "net/1", so
// alternating kinds do not push each other's block out of the map.
QString CCfgCenterThread::settingsKey(const char *pszJob, int nSub)
{
    return QLatin1String(pszJob) + QLatin1Char('/') + QString::number(nSub);
}

// Lays the records end to end and keeps only the latest block per key. For parts of 4 and 8 bytes
// the block has 12, with the second part at offset 4. Returning the kept array shares its data
// through QByteArray's reference count, so further devices with equal settings add no copy.
QByteArray CCfgCenterThread::settingsSnapshot(const QString &strKey, std::initializer_list<RecordPart> parts)
{
    int total = 0;
    for (const RecordPart &part : parts)
        total += part.first.size();
    QMutexLocker lock(&m_mutex);
    // Inserts an empty array for a key not seen before. The reference points into the hash, so it
    // may be used only while the lock is held.
    QByteArray &last = m_mapLastSettings[strKey];
    // Equal totals come first because the comparison below reads that many bytes from the kept
    // block.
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
    // Replaces the map's reference only. Jobs of an earlier batch, waiting or running, hold their
    // own reference to the old block and keep their settings.
    last = block;
    return block;
}

bool CCfgCenterThread::takeSettings(const QString &strWho, const char *pszJob, std::initializer_list<RecordPart> parts,
                                    QByteArray *pSettings, int nSub)
{
    // The check comes before the snapshot, so a refused record never replaces the block kept for
    // the job.
    if (!recordsFit(strWho, pszJob, parts))
        return false;
    *pSettings = settingsSnapshot(settingsKey(pszJob, nSub), parts);
    return true;
}

void CCfgCenterThread::submitSettingsJob(stCfgJob job, const char *pszJob, std::initializer_list<RecordPart> parts,
                                         std::function<bool(CUIDeviceBean &, const QByteArray &)> fn, int nSub)
{
    // The job must come in without a function. If a record does not fit it stays that way, and
    // dispatchJob turns the empty function into the failure report, so a refused device still gets
    // its result.
    QByteArray settings;
    if (takeSettings(job.oBean.m_strIP, pszJob, parts, &settings, nSub))
        job.fnRun = [fn = std::move(fn), settings](CUIDeviceBean &oBean) { return fn(oBean, settings); };
    dispatchJob(job);
}

// The page's record is checked now, but the device is read only when the task runs. The merge
// therefore uses what the device holds at that moment, and the slot's thread does not wait for the
// network.
void CCfgCenterThread::submitShownJob(stCfgJob job, const char *pszJob, const CDevShownFields &oShown, int nSize,
                                      HeldReader readHeld, std::function<bool(CUIDeviceBean &, const QByteArray &)> fn)
{
    if (recordsFit(job.oBean.m_strIP, pszJob, {{oShown.record(), nSize}})) {
        job.fnRun = [oShown, readHeld = std::move(readHeld), fn = std::move(fn)](CUIDeviceBean &oBean) {
            const QByteArray held = readHeld(oBean);
            if (held.isEmpty()) {
                // Set here because the job counts as run: reportRan sends the bean as the task
                // left it, and lFailStatus is not applied on that path.
                oBean.m_lOperateStatus = OPERATE_FAILED;
                return false;
            }
            return fn(oBean, oShown.over(held));
        };
    }
    dispatchJob(job);
}

// Answers null instead of throwing, so a task can set its own failure status and end its session.
// A thrown bad_alloc would leave the task at once and be caught only in dispatchJob.
std::unique_ptr<uint8_t[]> CCfgCenterThread::allocRecord(size_t size)
{
    if (s_bFailAllocations.load())
        return nullptr;
    std::unique_ptr<uint8_t[]> record(new (std::nothrow) uint8_t[size]);
    // An array from this form of new holds indeterminate bytes; without the fill, fields a task
    // does not set could send leftover memory to a device.
    if (record)
        std::memset(record.get(), 0, size);
    return record;
}

// ---- Restart, restore and DHCP ------------------------------------------------------------------

void CCfgCenterThread::onReadyRebootDevice(CUIDeviceBean &oBean)
{
    // The fields not given keep their defaults: family Device and a bound of 40. The bean is
    // copied into the job, so the task does not touch the caller's object.
    dispatchJob({oBean, [this](CUIDeviceBean &bean) { return rebootDeviceTask(bean); }, OPERATE_RESTART_FAILED});
}

void CCfgCenterThread::onReadyResetDevice(ULONG ulType, CUIDeviceBean &oBean)
{
    // The failure status is chosen now, since a job that never runs cannot choose it: type 0 gives
    // 55, any other type 58.
    dispatchJob({oBean, [this, ulType](CUIDeviceBean &bean) { return resetDeviceTask(bean, ulType); },
                 ulType != 0 ? OPERATE_FACTORY_RESTORE_FAILED : OPERATE_RESTORE_FAILED});
}

void CCfgCenterThread::slotModifyDHCP(CUIDeviceBean &oBean)
{
    dispatchJob({oBean, [this](CUIDeviceBean &bean) { return modifyDHCPTask(bean); }, OPERATE_MODIFY_FAILED});
}

// Sends the interim status first, then leaves the outcome in the bean. The result is false even
// after a successful restart, so sigFinishedResult alone does not tell success from failure.
bool CCfgCenterThread::rebootDeviceTask(CUIDeviceBean &oBean)
{
    oBean.m_lOperateStatus = OPERATE_RESTARTING;
    emit sigUpdateCfgStatus(oBean);

    if (ORVEX_Reboot(oBean.m_lpUserID)) {
        oBean.m_lOperateStatus = OPERATE_RESTART_SUCCEED;
        // The restart has ended the device's sessions; the handle is released and cleared all the same.
        devLogout(oBean);
        // Away while it restarts: not logged in until it is back.
        oBean.m_nLoginState = 2;
    } else {
        // Read once, straight after the failed call, so that the reachability check and the log
        // judge the same code.
        const ULONG error = ORVEX_GetLastError();
        oBean.m_lOperateStatus = OPERATE_RESTART_FAILED;
        markIfUnreachable(oBean, error);
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_Reboot failed,ErrorCode:%2").arg(oBean.m_strIP).arg(error));
    }
    // Receivers judge a restart by its status.
    return false;
}

// Type 0 moves the status from 53 to 54 or 55; type 2, for example, moves it from 56 to 57 or 58.
// As with a restart, the returned false says nothing about the outcome.
bool CCfgCenterThread::resetDeviceTask(CUIDeviceBean &oBean, ULONG ulType)
{
    const bool bFactory = ulType != 0;
    oBean.m_lOperateStatus = bFactory ? OPERATE_FACTORY_RESTORING : OPERATE_RESTORING;
    emit sigUpdateCfgStatus(oBean);

    if (ORVEX_RestoreConfig_V30(oBean.m_lpUserID, INT32(ulType))) {
        oBean.m_lOperateStatus = bFactory ? OPERATE_FACTORY_RESTORE_SUCCEED : OPERATE_RESTORE_SUCCEED;
        // A restore restarts the device: not logged in until it is back.
        oBean.m_nLoginState = 2;
    } else {
        const ULONG error = ORVEX_GetLastError();
        oBean.m_lOperateStatus = bFactory ? OPERATE_FACTORY_RESTORE_FAILED : OPERATE_RESTORE_FAILED;
        markIfUnreachable(oBean, error);
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_Reset failed,ErrorCode:%2").arg(oBean.m_strIP).arg(error));
    }
    // The handle stays in the bean: the page that logged the device in logs it out.
    return false;
}

// Reads the whole network-card record, changes one field of the first card and writes the record
// back, so the other cards and fields return as the device gave them. Every way out ends the
// session with devLogout.
bool CCfgCenterThread::modifyDHCPTask(CUIDeviceBean &oBean)
{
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
        // Logged before the logout below, which is a further SDK call and could replace the error
        // code.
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
    // A device already on DHCP counts as changed and is not written to.
    if (int32At(mode) == ORVEX_ADDR_MODE_DHCP) {
        oBean.m_lOperateStatus = OPERATE_MODIFY_SUCCEED;
        oBean.m_nLoginState = 1;
    } else {
        putInt32(mode, ORVEX_ADDR_MODE_DHCP);
        if (ORVEX_SetDevConfig(oBean.m_lpUserID, channel, ORVEX_SET_NETWORK_CARDS, cards.get(), ORVEX_NET_CARDS_SIZE)) {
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
    // Derived from the status, so the result and the status in the bean cannot disagree.
    return oBean.m_lOperateStatus == OPERATE_MODIFY_SUCCEED;
}

// ---- Configuration information ------------------------------------------------------------------

void CCfgCenterThread::slotGetCfgInfo(QList<CUIDeviceBean> &oList)
{
    {
        // The lock covers only the check. Once the engine is closing, the request is dropped
        // without a signal.
        QMutexLocker lock(&m_mutex);
        if (m_bClosing)
            return;
    }
    // The task gets a list of its own: the caller's may be gone or changed by the time a pool
    // thread reads it.
    const QList<CUIDeviceBean> copy = oList;
    // Work the queue refuses still ends with the signals the task would have sent, in the same
    // order, so a page waiting for sigGetCfgInfoFinish is released. An empty list gets that signal
    // alone.
    if (!runUnbounded([this, copy]() { getCfgInfoTask(copy); })) {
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
    // A reference into the list, so what is read for the first device also travels in the closing
    // signal.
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
            // A failed read may have filled one of the two; clearing both keeps a half-read pair
            // from being shown or reused.
            first.m_strGateway.clear();
            first.m_strMask.clear();
        }
        // Ends the task's own session, so it has to come before the page's handle is put back.
        ORVEX_Logout(first.m_lpUserID);
    } else {
        first.m_nLoginState = 2;
        first.m_strGateway.clear();
        first.m_strMask.clear();
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(first.m_strIP).arg(ORVEX_GetLastError()));
    }
    // Put back after a failed login too; otherwise the page would receive a null handle and lose
    // track of its open session.
    first.m_lpUserID = pageHandle;
    emit sigFinishedResult(first, bResult);
    emit sigGetCfgInfoFinish(oList);
}

// ---- Device HTTP API ----------------------------------------------------------------------------

int CCfgCenterThread::sendHttpApiRequest(stHttpApiRequest &request)
{
    // Declared before the send so that its destructor frees the buffer on every return below.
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

// True says only that the text parsed. If the root has no "Response", or is an array, the value is
// undefined, and the caller has to check its type.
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

// Goes down one level at a time and logs the first that fails.
// {"Response":{"ResponseString":"Succeed"}} gives 0; the same reply with "Busy" gives -1.
int CCfgCenterThread::judgeHttpApiReply(const QByteArray &text)
{
    QJsonDocument doc;
    QString why;
    if (!CDocLimits::parseJson(text, kMaxHttpReply, &doc, &why)) {
        CFG_LOG(kLogError, QStringLiteral("ORVEX_HttpSendWithWait String2Json failed,ErrorCode:%1").arg(why));
        return -1;
    }
    // A document whose root is an array gives an empty object here and so fails the next check.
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
    // A value that is not a string becomes an empty one and cannot match. The comparison is
    // case-sensitive, so "succeed" fails too.
    const QString word = responseObject.value(QLatin1String("ResponseString")).toString();
    if (word != kSucceed) {
        CFG_LOG(kLogInfo, QStringLiteral("ORVEX_HttpSendWithWait ResponeString %1").arg(word));
        return -1;
    }
    return 0;
}

// Shares the sending and the length cap with sendHttpApiRequest but hands the content back. The
// caller's reply object is not touched until a text has arrived and parsed.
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

// Narrows reply step by step, so after a failure it holds the last level reached.
// {"Response":{"StatusString":"Succeed","Data":{"a":1}}} ends as {"a":1} with 0.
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
    // Assigned before the word is judged, so that on a failure the caller can still read what the
    // device said about it.
    reply = response.toObject();
    const QJsonValue word = reply.value(QLatin1String("StatusString"));
    if (!word.isString() || word.toString() != kSucceed)
        return 1;
    const QJsonValue data = reply.value(QLatin1String("Data"));
    // "Data" that is an array or missing leaves the "Response" object in place; the caller finds
    // an array there under its "Data" key.
    if (data.isObject())
        reply = data.toObject();
    return 0;
}
