#pragma once

// What the NVR page keeps per recorder and per channel, and the device SDK's byte records it reads
// and writes for them: the 264-byte channel details, the add-channel request and result, the
// delete-channel request. Plain values and functions; they touch no page and no SDK handle.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdint>

class CUIDeviceBean;

// One recorder as the page knows it.
struct stNvrInfo
{
    void *lpUserID = nullptr; // session the add and delete operations open; null when none
    qint64 lFreeChannels = 0; // channels without a camera (status 2)
    QString strModel;
    qint32 nState = 0; // 1 read (online), 2 login failed (offline)
};

// One channel shown under its recorder.
struct stNvrChanInfo
{
    QString strAddress; // the camera's address, "Analog Channel" for an analog channel
    QString strKey;     // the row's text
    qint64 lPort = -1;
    qint64 lChannel = -1;
    bool bOnline = true;
};

namespace nvrrecords {

// The value that marks an analog channel in place of an address; never translated.
inline QString analogValue()
{
    return QStringLiteral("Analog Channel");
}

// Recorders report their channel count themselves; the page never makes room for more than this.
constexpr qint32 kMaxChannels = 512;

// The channel count of a device information record (ORVEX_DEVICE_INFO_SIZE), held inside 0 to
// kMaxChannels.
qint32 channelCountOf(const uint8_t *deviceInfo);

// The channels of `count` channel detail records (ORVEX_CHL_DETAIL_EX_SIZE each): the bound ones in
// record order, each address read inside its field. Channels without a camera are only counted into
// freeChannels. analogKey is the row text of an analog channel before its number.
QList<stNvrChanInfo> channelsOf(const uint8_t *records, qint32 count, const QString &analogKey, qint64 *freeChannels);

// The add-channel request (ORVEX_ADD_CHANNEL_REQUEST_SIZE) for the camera's address, port, user name
// and password. Empty when one of them does not fit its field with its terminator: such a camera is
// refused rather than added under a cut address or password.
QByteArray addChannelRequest(const CUIDeviceBean &camera);

// The channel number an add-channel result (ORVEX_CHANNEL_LIST_SIZE) names.
qint64 addedChannelOf(const QByteArray &result);

// The delete-channel request (ORVEX_CHANNEL_LIST_SIZE) for one channel.
QByteArray deleteChannelRequest(qint64 channel);

} // namespace nvrrecords
