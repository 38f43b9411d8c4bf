// Display-control job of the configuration engine: for each decoder, log in, read its capabilities,
// network work mode, management-service and KVM states, and apply the action its bean carries.

#include "common/common_docLimits.h"
#include "common/vx_logThread.h"
#include "config/cfg_taskUtil.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstring>

using namespace cfgtask;

namespace {

const QString kCapabilitiesPath = QStringLiteral("/QOAP/V1.0/System/Displayer/WEBCapabilities");
const QString kManageServicePath = QStringLiteral("/QOAP/V1.0/System/ManageServiceStatus");
const QString kKvmPath = QStringLiteral("/QOAP/V1.0/Channels/System/Displayer/KVMStatus");

// Replies longer than this are refused, like the engine's other HTTP API exchanges.
constexpr size_t kMaxReply = CCfgCenterThread::kMaxHttpReply;

// A "Data" value read as an integer: numbers, booleans and number texts count; anything else is absent.
bool dataInt(const QJsonObject &data, const char *key, qint64 *out)
{
    // A missing key yields an undefined value, which matches none of the type tests below and so
    // ends as absent.
    const QJsonValue v = data.value(QLatin1String(key));
    if (v.isDouble()) {
        *out = qint64(v.toDouble());
        return true;
    }
    if (v.isBool()) {
        *out = v.toBool() ? 1 : 0;
        return true;
    }
    if (v.isString()) {
        *out = v.toString().toLongLong();
        return true;
    }
    return false;
}

// One display-control routine over the HTTP API (name for the log lines). A read hands its "Data"
// object to onData; a write sends body. Answers true on success.
template<typename OnData>
bool qzRoutine(void *handle, const char *name, const QString &path, int method, const QJsonObject &body, OnData onData)
{
    const QString routine = QLatin1String(name);
    // Every method other than GET counts as a write. The difference matters below, where a reply
    // without a response object passes for a read but fails a write.
    const bool bRead = method == ORVEX_HTTP_GET;
    CFG_LOG(kLogInfo, routine + QStringLiteral(" Begin"));
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Indented);
    const QByteArray route = path.toUtf8();
    char *reply = nullptr;
    INT32 length = 0;
    // Only an answer of exactly 1 is a success; any other value ends the routine before the reply
    // is looked at.
    if (ORVEX_HttpSendWithWait(handle, route.constData(), method, text.constData(), &reply, &length) != 1) {
        ORVEX_HttpSendDataFree(reply);
        CFG_LOG(kLogError, routine + QStringLiteral(" ORVEX_HttpSendWithWait failed"));
        return false;
    }
    QByteArray answer;
    if (reply) {
        // The scan goes one byte past the limit so that a reply of exactly kMaxReply bytes, which
        // is accepted, can be told from a longer one, which gives kMaxReply + 1 and is refused.
        const size_t n = strnlen(reply, kMaxReply + 1);
        // The text is copied because the SDK's buffer is freed on the next line, ahead of both the
        // length check and the parsing.
        answer = QByteArray(reply, int(qMin(n, kMaxReply)));
        ORVEX_HttpSendDataFree(reply);
        if (n > kMaxReply) {
            CFG_LOG(kLogError, routine + QStringLiteral(" reply too long"));
            return false;
        }
    }
    QJsonValue response;
    if (!CCfgCenterThread::httpResponse(answer, &response))
        return false;
    if (!response.isObject()) {
        // A write needs the device's confirmation, so a reply without a response object is a
        // failure. A read still succeeds, but onData is not called and the bean keeps its values.
        if (!bRead)
            return false;
        CFG_LOG(kLogInfo, routine + QStringLiteral(" Succeed"));
        return true;
    }
    const QJsonObject responseObject = response.toObject();
    const QJsonValue word = responseObject.value(QLatin1String("StatusString"));
    if (!word.isString()) {
        CFG_LOG(kLogError, QStringLiteral("Json2Response failed,ErrorCode"));
        return false;
    }
    if (word.toString() != QLatin1String("Succeed")) {
        CFG_LOG(kLogError, routine + QStringLiteral(" failed,ErrorCode:%1").arg(word.toString()));
        return false;
    }
    if (!bRead)
        return true;
    const QJsonValue data = responseObject.value(QLatin1String("Data"));
    // Without a "Data" object the read still answers true, so success does not prove that onData
    // ran.
    if (data.isObject())
        onData(data.toObject());
    CFG_LOG(kLogInfo, routine + QStringLiteral(" Succeed"));
    return true;
}

// Stores the "Enabled" value of the reply in flag f. If the exchange fails or the value is absent,
// the flag keeps what the bean held before.
bool readFlag(void *handle, const char *name, const QString &path, CUIDeviceBean &bean, qzfields::Flag f)
{
    return qzRoutine(handle, name, path, ORVEX_HTTP_GET, QJsonObject(), [&](const QJsonObject &data) {
        qint64 v = 0;
        if (dataInt(data, "Enabled", &v))
            qzfields::setFlag(bean, f, v != 0);
    });
}

// Sends the state as the number 1 or 0 and leaves the bean alone; the caller keeps the flag in
// step with the outcome.
bool writeFlag(void *handle, const char *name, const QString &path, bool on)
{
    QJsonObject body;
    body.insert(QStringLiteral("Enabled"), on ? 1 : 0);
    return qzRoutine(handle, name, path, ORVEX_HTTP_SET, body, [](const QJsonObject &) {});
}

} // namespace

void CCfgCenterThread::slotReadyModifyQZCfg(QList<CUIDeviceBean> &oList)
{
    for (const CUIDeviceBean &bean : oList)
        dispatchJob({bean, modifyQZCfgTask, OPERATE_FAILED});
}

// Action 0 only reads; 1 and 2 switch the management service on and off, 3 and 4 do the same for
// KVM mode. The result tells only whether the action was 0, so success or failure has to be read
// from m_lOperateStatus.
bool CCfgCenterThread::modifyQZCfgTask(CUIDeviceBean &oBean)
{
    using namespace qzfields;
    const int act = action(oBean);
    void *const handle = devLogin(oBean);
    if (!handle) {
        oBean.m_lOperateStatus = OPERATE_LOGIN_FAILED;
        if (act == 0) {
            oBean.m_lpUserID = nullptr;
            CFG_LOG(kLogError,
                    QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        }
        return act == 0;
    }
    oBean.m_lpUserID = handle;
    oBean.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;

    // The result is ignored: after a failed read the two support flags stay as the bean brought
    // them. When data does arrive, a missing key clears its flag.
    qzRoutine(handle, "GetDisplayWEBCapabilities", kCapabilitiesPath, ORVEX_HTTP_GET, QJsonObject(),
              [&](const QJsonObject &data) {
                  qint64 v = 0;
                  // The order of the operands matters, since dataInt must fill v before v is
                  // compared.
                  setFlag(oBean, ManageServiceSupport, dataInt(data, "SupportManageServiceCfg", &v) && v != 0);
                  v = 0;
                  setFlag(oBean, KvmCfgSupport, dataInt(data, "SupportKVMCfg", &v) && v != 0);
              });

    std::unique_ptr<uint8_t[]> cards = allocRecord(ORVEX_NET_CARDS_SIZE);
    UINT32 returned = 0;
    if (cards && ORVEX_GetDevConfig(handle, INT32(oBean.m_lChannelId), ORVEX_GET_NETWORK_CARDS, cards.get(),
                                    ORVEX_NET_CARDS_SIZE, &returned)) {
        UINT32 mode = 0;
        // The mode of the first card is copied bytewise, as its offset in the raw record need not
        // be aligned for a UINT32.
        std::memcpy(&mode, cards.get() + ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_OFF_WORK_MODE, sizeof(mode));
        oBean.m_lKvm2 = qint64(mode);
    } else {
        // No mode read from a device can equal -1, because an unsigned 32-bit value widened to
        // qint64 is never negative.
        oBean.m_lKvm2 = -1;
    }

    // Both capabilities are required even for an action that concerns one of them. Otherwise
    // nothing is read or written and the status stays OPERATE_LOGIN_SUCCEED.
    const bool bSupported = flag(oBean, ManageServiceSupport) && flag(oBean, KvmCfgSupport);
    if (bSupported) {
        // Both states are read before the action is weighed, since the switch compares the wanted
        // state with these flags.
        readFlag(handle, "GetManageServiceStatus", kManageServicePath, oBean, ManageServiceEnabled);
        readFlag(handle, "GetKVMStatus", kKvmPath, oBean, KvmMode);

        Flag target = ManageServiceEnabled;
        bool bWanted = false;
        bool bChange = false;
        switch (act) {
        case 1:
        case 2:
            bWanted = act == 1;
            // A write happens only on a difference. Action 2 with the service enabled gives
            // bWanted false against true, so 0 is sent; with it already disabled nothing is sent
            // and the status stays OPERATE_LOGIN_SUCCEED.
            bChange = flag(oBean, ManageServiceEnabled) != bWanted;
            break;
        case 3:
        case 4:
            target = KvmMode;
            bWanted = act == 3;
            bChange = flag(oBean, KvmMode) != bWanted;
            break;
        default:
            break;
        }
        if (bChange) {
            setFlag(oBean, target, bWanted);
            const bool ok = target == ManageServiceEnabled
                                ? writeFlag(handle, "SetManageServiceStatus", kManageServicePath, bWanted)
                                : writeFlag(handle, "SetKVMStatus", kKvmPath, bWanted);
            if (ok) {
                oBean.m_lOperateStatus = OPERATE_SUCCEED;
            } else {
                // Restores the earlier value: bChange held only because the flag differed from
                // bWanted, so the old value is its opposite.
                setFlag(oBean, target, !bWanted);
                oBean.m_lOperateStatus = OPERATE_FAILED;
            }
        }
    }
    // Every path after a successful login comes through here, so an early return added above would
    // skip the logout.
    devLogout(oBean);
    return act == 0;
}
