/*
 * Wraps the SDK's calls for device sessions, device details and a recorder's channel list, and
 * turns their fixed-layout byte buffers into CUIDeviceBean fields. devLogin yields the handle that
 * the reading functions expect in m_lpUserID, so a login comes first; devLogout and
 * devLogoutDetached give the handle back and clear the field, unless an upgrade still needs the
 * session. Texts go into records through putField and come out through utf8Field or latin1Field.
 * getNvrChnList builds on readOnlineChannels and completes its channels with the recorder's keys
 * and address.
 */
#include "device/common_devfunc.h"

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceBean.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_jobRunner.h"
#include "device/dev_loginEvent.h"
#include "device/dev_netAddr.h"
#include "device/dev_operateStatus.h"
#include "device/dev_protoName.h"

#include "orvexsdk.h"

#include <QByteArray>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// These sizes and offsets mirror the SDK's record layouts and are used for raw buffers, so a wrong
// value means reads or writes outside a field without any compile error.
constexpr int kLoginRecordSize = 788;
constexpr int kLoginOutputSize = 72;
constexpr int kDeviceInfoSize = 60;
constexpr int kDevInfoCfgSize = 768;
constexpr int kDevInfoTextLen = 64;
constexpr int kBaseInfoSize = 2544;
constexpr int kProtoNameOffset = 2072;
// The name may use what is left of the record after its offset: 2544 - 2072 = 472 bytes.
constexpr int kProtoNameRoom = kBaseInfoSize - kProtoNameOffset;
constexpr int kChannelEntrySize = 84;
constexpr int kChannelNameOffset = 16;
constexpr int kChannelBasicInfoSize = 836;
constexpr int kChannelTextLen = 64;

// Copies text into a fixed field of a record, cut to fit with its terminator. A cut never splits a
// UTF-8 sequence.
void putField(char *field, int room, const QByteArray &text)
{
    // One byte is kept for the terminator, so room must be at least 1. The loop looks at the first
    // byte left out: while that is a UTF-8 continuation byte, the cut moves back. With room 4 and
    // "abé" (4 bytes), n starts at 3, byte 3 continues the é, so n becomes 2 and just "ab" is
    // stored.
    int n = qMin(text.size(), room - 1);
    while (n > 0 && n < text.size() && (uchar(text.at(n)) & 0xC0) == 0x80)
        --n;
    std::memcpy(field, text.constData(), size_t(n));
    field[n] = '\0';
}

// Reads a NUL-terminated text of at most room bytes; a field without terminator ends at its room.
QByteArray fieldBytes(const char *field, int room)
{
    return QByteArray(field, int(strnlen(field, size_t(room))));
}

QString utf8Field(const char *field, int room)
{
    return QString::fromUtf8(fieldBytes(field, room));
}

QString latin1Field(const char *field, int room)
{
    return QString::fromLatin1(fieldBytes(field, room));
}

int32_t int32At(const char *at)
{
    int32_t v = 0;
    // Copying the bytes avoids a misaligned read, as the offsets in a char buffer promise no
    // alignment. The value is taken in the host's byte order.
    std::memcpy(&v, at, sizeof(v));
    return v;
}

// Buffers from calloc must be released with free; unique_ptr's default deleter would use delete.
struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};

// An upgrade that is preparing, uploading or running keeps the device's session.
bool upgradeHoldsSession(const CUIDeviceBean &bean)
{
    switch (bean.m_nUpgradeResult) {
    case OPERATE_UPGRADE_PREPARING:
    case OPERATE_UPLOADING:
    case OPERATE_UPGRADING:
    case OPERATE_CHN_UPGRADING:
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns the session handle, which the caller has to store in m_lpUserID itself; the bean is not
// changed here.
void *devLogin(const CUIDeviceBean &bean)
{
    char record[kLoginRecordSize] = {};
    putField(record + ORVEX_LOGIN_OFF_IP, ORVEX_LOGIN_IP_LEN, bean.m_strIP.toUtf8());
    const int32_t port = bean.m_nPort;
    std::memcpy(record + ORVEX_LOGIN_OFF_PORT, &port, sizeof(port));
    putField(record + ORVEX_LOGIN_OFF_USER, ORVEX_LOGIN_USER_LEN, bean.m_strUser.toUtf8());
    putField(record + ORVEX_LOGIN_OFF_PASSWORD, ORVEX_LOGIN_PASSWORD_LEN, bean.m_strPassword.toUtf8());
    char output[kLoginOutputSize] = {};
    void *handle = ORVEX_Login_V30(record, output);
    // The record held the password; it does not outlive the call.
    std::memset(record, 0, sizeof(record));
    return handle;
}

// Returns true just when the SDK confirms the logout; false also covers a bean without a handle
// and one whose upgrade keeps the session.
bool devLogout(CUIDeviceBean &bean)
{
    if (upgradeHoldsSession(bean) || !bean.m_lpUserID)
        return false;
    const ORVEX_RESULT result = ORVEX_Logout(bean.m_lpUserID);
    // Cleared even when the SDK call fails, so a second call on this bean does not pass the same
    // handle again. Other copies of the bean still carry the old value.
    bean.m_lpUserID = nullptr;
    return result == 1;
}

void devLogoutDetached(CUIDeviceBean &bean)
{
    if (upgradeHoldsSession(bean) || !bean.m_lpUserID)
        return;
    // The copy takes the handle over before the bean's own is cleared. The job captures that copy
    // by value, so the caller's bean may change or go away before it runs.
    CUIDeviceBean session = bean;
    bean.m_lpUserID = nullptr;
    CDevJobRunner::runDetached([session]() mutable { devLogout(session); });
}

void getDevTypeInfo(CUIDeviceBean &bean)
{
    // On failure the type and channel count in the bean stay as they were, and the error is only
    // logged.
    char info[kDeviceInfoSize] = {};
    if (ORVEX_GetDeviceInfo(bean.m_lpUserID, info)) {
        bean.m_lDevType = int32At(info + 0);
        bean.m_lChannelNum = int32At(info + 8);
        return;
    }
    LOG_ERROR(QStringLiteral("%1 ORVEX_GetDeviceInfo failed,ErrorCode:%2").arg(bean.m_strIP).arg(ORVEX_GetLastError()));
}

// Returns the SDK's result when the read fails and 1 otherwise. The 1 also covers a search login
// that met a different serial number, where the bean is left untouched.
int loginGetDevInfo(CUIDeviceBean &bean)
{
    char buffer[kDevInfoCfgSize] = {};
    UINT32 returned = 0;
    const ORVEX_RESULT result =
        ORVEX_GetDevConfig(bean.m_lpUserID, 0, ORVEX_GET_DEVICE_INFO_CFG, buffer, kDevInfoCfgSize, &returned);
    if (result != 1)
        return result;

    // The five texts lie back to back, 64 bytes each, from offset 0 to 320. The name is decoded as
    // UTF-8, the others as Latin-1.
    const QString model = latin1Field(buffer + 0, kDevInfoTextLen);
    const QString serial = latin1Field(buffer + 64, kDevInfoTextLen);
    const QString version = latin1Field(buffer + 128, kDevInfoTextLen);
    const QString mac = latin1Field(buffer + 192, kDevInfoTextLen);
    const QString name = utf8Field(buffer + 256, kDevInfoTextLen);

    // A login for this reason must not take over another device's identity.
    if (bean.m_nEventType == loginEventCode(ELoginEvent::Search) && serial != bean.m_strSerialNum)
        return 1;

    bean.m_strSerialNum = serial;
    bean.m_strVersion = version;
    bean.m_strDevName = name;
    // A MAC already known is kept, and the device key with it. A new one is stored without colons,
    // "00:1A:2B" becoming "001A2B", and has to be set before makeDevKey, which takes it as input,
    // as it does the serial number set above.
    if (bean.m_strMac.isEmpty()) {
        bean.m_strMac = QString(mac).remove(QLatin1Char(':'));
        bean.m_strDevKey = makeDevKey(bean.m_strSerialNum, bean.m_strIP, bean.m_strMac, bean.m_nPort);
        LOG_INFO(QStringLiteral("Login Get Dev Info IP:%1, Port:%2, SerialCode:%3, MAC:%4")
                     .arg(bean.m_strIP)
                     .arg(bean.m_nPort)
                     .arg(bean.m_strSerialNum, bean.m_strMac));
    }
    bean.m_strModelFull = model;
    bean.m_strModel = model;
    const QStringList parts = model.split(QLatin1Char('@'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // A model "A@B" gives the sub model "B". Without an "@" there is a single part, and
    // m_strModelSub keeps its former value.
    if (parts.size() >= 2)
        bean.m_strModelSub = parts.at(1);
    // Devices send blanks of these texts as "%20"; discovery and the device list repair them, and a
    // device read here again must not show (or export) the raw form.
    replaceSpaceCode(bean.m_strModel, bean.m_strDevName);
    return 1;
}

// Gives the name as the device sends it, without the "%20" repair that loginGetDevInfo applies. A
// failed read gives a null string.
QString readDevNameAsSpelled(void *handle)
{
    char buffer[kDevInfoCfgSize] = {};
    UINT32 returned = 0;
    if (ORVEX_GetDevConfig(handle, 0, ORVEX_GET_DEVICE_INFO_CFG, buffer, kDevInfoCfgSize, &returned) != 1)
        return QString();
    return utf8Field(buffer + 256, kDevInfoTextLen);
}

quint32 lastDevError()
{
    return quint32(ORVEX_GetLastError());
}

void markIfUnreachable(CUIDeviceBean &bean, quint32 error)
{
    // Other errors leave the login state alone, because they do not show that the device cannot be
    // reached.
    if (error == ORVEX_ERR_CONNECT_FAILED || error == ORVEX_ERR_TIMEOUT)
        bean.m_nLoginState = 2;
}

bool getDevMaskGateway(CUIDeviceBean &bean)
{
    const CDevRead<CDevNetAddr> read = CDevNetAddr::read(bean.m_lpUserID, bean.m_strIP);
    // Mask and gateway are replaced together or, when the read fails, not at all.
    if (!read.ok)
        return false;
    bean.m_strGateway = read.value.gateway;
    bean.m_strMask = read.value.mask;
    return true;
}

// Reads at most room channels and keeps those whose state is 1. An empty result is ambiguous by
// itself: listed tells a recorder with no such channels (true) from a query that failed or was not
// made (false).
QList<CUIDeviceBean> readOnlineChannels(const CUIDeviceBean &recorder, int room, bool *listed)
{
    if (listed)
        *listed = false;
    QList<CUIDeviceBean> channels;
    if (room <= 0)
        return channels;
    std::unique_ptr<char, FreeDeleter> entries(static_cast<char *>(std::calloc(size_t(room), kChannelEntrySize)));
    if (!entries)
        return channels;
    // Goes in as the capacity of the buffer and comes back as the number the device reports.
    INT32 count = room;
    if (ORVEX_QueryVideoChlDetailList(recorder.m_lpUserID, &count, entries.get()) != 1) {
        LOG_ERROR(QStringLiteral("Dev:%1, Offline Upgrade, ORVEX_QueryVideoChlDetailList failed, ErrorCode:%2.")
                      .arg(recorder.m_strIP)
                      .arg(ORVEX_GetLastError()));
        return channels;
    }
    if (listed)
        *listed = true;
    // A device may report more channels than the room it was given; only that room is walked.
    const int walk = qBound(0, int(count), room);
    for (int i = 0; i < walk; ++i) {
        const char *entry = entries.get() + size_t(i) * kChannelEntrySize;
        const int32_t channel = int32At(entry + 0);
        if (int32At(entry + 8) != 1)
            continue;
        char basic[kChannelBasicInfoSize] = {};
        // A channel whose details cannot be read is left out, but listed stays true, so the list
        // may be shorter than the number of channels online.
        if (ORVEX_GetDevChlBasicInfo(recorder.m_lpUserID, channel, basic) != 1)
            continue;
        CUIDeviceBean chn;
        chn.m_lChannelId = channel;
        chn.m_strDevName = utf8Field(entry + kChannelNameOffset, kChannelEntrySize - kChannelNameOffset);
        chn.m_lOperateStatus = 1;
        chn.m_lParentId = recorder.m_lDevId;
        chn.m_strIP = recorder.m_strIP;
        chn.m_strDevKind = QStringLiteral("Channel");
        // The channel borrows the recorder's session. Logging out through a channel bean would end
        // the session for the recorder and its other channels as well.
        chn.m_lpUserID = recorder.m_lpUserID;
        chn.m_strModel = utf8Field(basic + 4, kChannelTextLen);
        chn.m_strSerialNum = utf8Field(basic + 68, kChannelTextLen);
        chn.m_strVersion = utf8Field(basic + 132, kChannelTextLen);
        chn.m_nLoginState = 1;
        channels.append(chn);
    }
    return channels;
}

void getNvrChnList(CUIDeviceBean &bean)
{
    if (!isRecorderType(bean.m_lDevType))
        return;
    // Channels get the recorder's own parent keys plus one for the recorder itself, in the form
    // ip_port.
    QStringList parentKeys = bean.m_lstParentKeys;
    parentKeys.append(QStringLiteral("%1_%2").arg(bean.m_strIP).arg(bean.m_nPort));

    {
        // The protocol name is optional: if the allocation or the call fails, the old name stays
        // and the channel list is still read. The block frees the buffer before the calls that
        // follow.
        std::unique_ptr<char, FreeDeleter> base(static_cast<char *>(std::calloc(1, kBaseInfoSize)));
        if (base && ORVEX_GetDeviceBaseInfo(bean.m_lpUserID, base.get()) == 1) {
            bean.m_strProtoName =
                CDevProtoName::fromReported(fieldBytes(base.get() + kProtoNameOffset, kProtoNameRoom));
            LOG_INFO(QStringLiteral("Dev:%1, Online Upgrade, ORVEX_GetDeviceBaseInfo, szProtoName:%2.")
                         .arg(bean.m_strIP, bean.m_strProtoName));
        }
    }

    char info[kDeviceInfoSize] = {};
    if (!ORVEX_GetDeviceInfo(bean.m_lpUserID, info)) {
        LOG_ERROR(QStringLiteral("Dev:%1 ORVEX_GetDeviceInfo failed,ErrorCode:%2")
                      .arg(bean.m_strIP)
                      .arg(ORVEX_GetLastError()));
        return;
    }
    bean.m_lDevType = int32At(info + 0);
    bean.m_lChannelNum = int32At(info + 8);
    bool listed = false;
    // The channel count just reported is the room for the list, so a recorder reporting 0 channels
    // leaves listed false.
    QList<CUIDeviceBean> channels = readOnlineChannels(bean, int32At(info + 8), &listed);
    for (CUIDeviceBean &chn : channels) {
        chn.m_lOperateStatus = OPERATE_NO_STATUS;
        // Gives each channel a distinct text in place of the recorder's address, for example
        // ip_Channel3 for channel 3; the plain address is kept in m_strParentIP.
        chn.m_strIP = QStringLiteral("%1_%2%3").arg(bean.m_strIP, QStringLiteral("Channel")).arg(chn.m_lChannelId);
        chn.m_nPort = bean.m_nPort;
        chn.m_lstParentKeys = parentKeys;
        chn.m_strParentIP = bean.m_strIP;
    }
    // A failed query keeps the channels known before, whereas a successful one replaces them even
    // when it found none.
    if (!listed)
        return;
    bean.m_lstChannels = channels;
}

bool isUpgrading(const CUIDeviceBean &bean)
{
    // Judges by m_lUpgradeStatus, whereas the logout functions decide by m_nUpgradeResult, so this
    // answer does not tell whether a logout would be held back.
    return isUpgradeBusyStatus(bean.m_lUpgradeStatus);
}
