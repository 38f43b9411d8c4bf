#pragma once

// A device's network cards as configuration commands 177 (read) and 176 (write) carry them: a
// 29,228-byte record with the card count at byte 0 and the list key at byte 8, then up to 8 cards of
// 3,636 bytes from byte 12. In each card: the card id at 0, its list key at 260, the port's work mode at
// 704, the address mode at 708 (0 static, 1 PPPoE, 2 DHCP), the PPPoE user at 712 (64 bytes) and
// password at 776 (132 bytes), the address, mask and gateway at 908, 972 and 1036 (64 bytes each);
// texts ended by NUL. A record built for a write keeps every other byte as the device answered it.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class CDevNetCards
{
public:
    static constexpr int kRecordSize = 29228;
    static constexpr int kCountOffset = 0;
    static constexpr int kListKeyOffset = 8;
    static constexpr int kFirstCardOffset = 12;
    static constexpr int kCardSize = 3636;
    static constexpr int kMaxCards = 8;
    static constexpr int kIdOffset = 0;
    static constexpr int kCardListKeyOffset = 260;
    static constexpr int kWorkModeOffset = 704;
    static constexpr int kAddrModeOffset = 708;
    static constexpr int kPppoeUserOffset = 712;
    static constexpr int kPppoeUserRoom = 64;
    static constexpr int kPppoePasswordOffset = 776;
    static constexpr int kPppoePasswordRoom = 132;
    static constexpr int kIpOffset = 908;
    static constexpr int kMaskOffset = 972;
    static constexpr int kGatewayOffset = 1036;
    static constexpr int kAddrRoom = 64;
    static constexpr int kModeStatic = 0;
    static constexpr int kModePppoe = 1;
    static constexpr int kModeDhcp = 2;

    struct Card
    {
        qint32 id = 0;
        qint32 listKey = 0;
        qint32 workMode = 0;
        qint32 addrMode = 0;
        QString ip;
        QString mask;
        QString gateway;
        QString pppoeUser;
        QString pppoePassword;
    };

    // As the device says; clamp it to kMaxCards before use.
    qint32 count = 0;
    qint32 listKey = 0;
    // Always kMaxCards entries, whatever the count says.
    QVector<Card> cards = QVector<Card>(kMaxCards);
    QByteArray record;

    static CDevNetCards fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // Reads the device's record on the channel; a failure is logged as
    // "%1 ORVEX_GetDevConfig-ORVEX_GET_NETWORK_CARDS failed,ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevNetCards> read(void *handle, int channel, const QString &address);
};
