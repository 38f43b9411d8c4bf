/*
 * Converts between the byte layouts of the device SDK and the program's own types, in both
 * directions. Incoming buffers give a channel count, the list of bound channels and the number of
 * a newly added channel; outgoing ones are zero-filled requests to add or delete a channel.
 * Nothing here calls the device or keeps state, so the caller owns each buffer and does the
 * sending.
 */
#include "nvr/nvr_channelRecords.h"

#include "config/cfg_taskUtil.h"
#include "device/dev_deviceBean.h"
#include "orvexsdk.h"

#include <cstring>

using cfgtask::int32At;
using cfgtask::putField;
using cfgtask::putInt32;

namespace nvrrecords {

namespace {
// Values of the add-channel request that every add carries.
constexpr int32_t kAddStream = 1;
constexpr int32_t kAddEnable = 1;
// The delete request names one channel.
constexpr int32_t kDeleteOne = 1;
constexpr int32_t kAnalogType = 1;
} // namespace

// Bounds the count the device reports, so a negative one gives 0 and a huge one kMaxChannels.
// channelsOf trusts its count, which must also fit the buffer passed to it.
qint32 channelCountOf(const uint8_t *deviceInfo)
{
    return qBound(0, int32At(deviceInfo + 8), int(kMaxChannels));
}

QList<stNvrChanInfo> channelsOf(const uint8_t *records, qint32 count, const QString &analogKey, qint64 *freeChannels)
{
    QList<stNvrChanInfo> channels;
    qint64 free = 0;
    for (qint32 i = 0; i < count; ++i) {
        const uint8_t *record = records + size_t(i) * ORVEX_CHL_DETAIL_EX_SIZE;
        const int32_t status = int32At(record + ORVEX_CHL_EX_OFF_STATUS);
        if (status == ORVEX_CHL_STATUS_UNBOUND) {
            ++free;
            continue;
        }
        stNvrChanInfo channel;
        const char *address = reinterpret_cast<const char *>(record + ORVEX_CHL_EX_OFF_ADDR);
        // An address that fills its field has no terminating zero, so the length stops at the
        // field's end.
        channel.strAddress = QString::fromUtf8(address, int(strnlen(address, ORVEX_CHL_EX_ADDR_LEN)));
        channel.lPort = int32At(record + ORVEX_CHL_EX_OFF_PORT);
        channel.lChannel = int32At(record);
        channel.bOnline = status == ORVEX_CHL_STATUS_ONLINE;
        channel.strKey = QStringLiteral("%1_%2").arg(channel.strAddress).arg(channel.lPort);
        // Analog channels are keyed by number instead of address: analogKey "A" and channel 3 give
        // "A 3".
        if (int32At(record + ORVEX_CHL_EX_OFF_TYPE) == kAnalogType) {
            channel.strKey = analogKey + QStringLiteral(" %1").arg(channel.lChannel);
            channel.strAddress = analogValue();
        }
        channels.append(channel);
    }
    if (freeChannels)
        *freeChannels = free;
    return channels;
}

// Returns an empty array when putField refuses the address, user or password, so callers must test
// for that before sending.
QByteArray addChannelRequest(const CUIDeviceBean &camera)
{
    QByteArray request(ORVEX_ADD_CHANNEL_REQUEST_SIZE, '\0');
    char *p = request.data();
    if (!putField(p + ORVEX_ADD_CHANNEL_OFF_IP, ORVEX_ADD_CHANNEL_IP_LEN, camera.m_strIP.toLocal8Bit()) ||
        !putField(p + ORVEX_ADD_CHANNEL_OFF_USER, ORVEX_ADD_CHANNEL_USER_LEN, camera.m_strUser.toUtf8()) ||
        !putField(p + ORVEX_ADD_CHANNEL_OFF_PASSWORD, ORVEX_ADD_CHANNEL_PASSWORD_LEN, camera.m_strPassword.toUtf8())) {
        // The password may already sit in the buffer; it does not outlive the refusal.
        request.fill('\0');
        return QByteArray();
    }
    putInt32(p + ORVEX_ADD_CHANNEL_OFF_PORT, camera.m_nPort);
    putInt32(p + ORVEX_ADD_CHANNEL_OFF_PROTOCOL, ORVEX_ADD_CHANNEL_PROTOCOL_PRIVATE);
    // This field is 16 bits wide; putInt32 would also overwrite the two bytes after it.
    const uint16_t stream = kAddStream;
    std::memcpy(p + ORVEX_ADD_CHANNEL_OFF_STREAM, &stream, sizeof(stream));
    putInt32(p + ORVEX_ADD_CHANNEL_OFF_ENABLE, kAddEnable);
    return request;
}

// Reads only the first id, and gives -1 when the reply is too short to hold one.
qint64 addedChannelOf(const QByteArray &result)
{
    if (result.size() < ORVEX_CHANNEL_LIST_OFF_IDS + int(sizeof(int32_t)))
        return -1;
    return int32At(result.constData() + ORVEX_CHANNEL_LIST_OFF_IDS);
}

QByteArray deleteChannelRequest(qint64 channel)
{
    QByteArray request(ORVEX_CHANNEL_LIST_SIZE, '\0');
    putInt32(request.data() + ORVEX_CHANNEL_LIST_OFF_COUNT, kDeleteOne);
    putInt32(request.data() + ORVEX_CHANNEL_LIST_OFF_IDS, int32_t(channel));
    return request;
}

} // namespace nvrrecords
