/*
 * Turns the network card record into a list of cards and back. fromRecord() keeps the raw bytes
 * beside the decoded fields, and toRecord() lays the editable fields over those bytes, so a value
 * to be written should start from one that was read. Both walk the card slots with the same offset
 * arithmetic.
 */
#include "device/dev_netCards.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

// Eight cards end at 12 + 8 * 3636 = 29100, inside the 29228 bytes; the 128 bytes after them are
// not decoded.
static_assert(CDevNetCards::kRecordSize == ORVEX_NET_CARDS_SIZE && CDevNetCards::kCardSize == ORVEX_NET_CARD_SIZE &&
                  CDevNetCards::kMaxCards == ORVEX_NET_CARD_MAX,
              "network cards record");
static_assert(CDevNetCards::kCountOffset == ORVEX_NET_CARDS_OFF_COUNT &&
                  CDevNetCards::kListKeyOffset == ORVEX_NET_CARDS_OFF_LIST_KEY &&
                  CDevNetCards::kFirstCardOffset == ORVEX_NET_CARDS_OFF_FIRST,
              "network cards header");
static_assert(CDevNetCards::kIdOffset == ORVEX_NET_CARD_OFF_ID &&
                  CDevNetCards::kCardListKeyOffset == ORVEX_NET_CARD_OFF_LIST_KEY &&
                  CDevNetCards::kWorkModeOffset == ORVEX_NET_CARD_OFF_WORK_MODE &&
                  CDevNetCards::kAddrModeOffset == ORVEX_NET_CARD_OFF_ADDR_MODE &&
                  CDevNetCards::kPppoeUserOffset == ORVEX_NET_CARD_OFF_PPPOE_USER &&
                  CDevNetCards::kPppoePasswordOffset == ORVEX_NET_CARD_OFF_PPPOE_PASSWORD &&
                  CDevNetCards::kIpOffset == ORVEX_NET_CARD_OFF_IP &&
                  CDevNetCards::kMaskOffset == ORVEX_NET_CARD_OFF_MASK &&
                  CDevNetCards::kGatewayOffset == ORVEX_NET_CARD_OFF_GATEWAY,
              "network card fields");
static_assert(CDevNetCards::kAddrRoom == ORVEX_NET_CARD_TEXT_LEN &&
                  CDevNetCards::kPppoeUserRoom == ORVEX_NET_CARD_PPPOE_USER_LEN &&
                  CDevNetCards::kPppoePasswordRoom == ORVEX_NET_CARD_PPPOE_PASSWORD_LEN,
              "network card text rooms");
static_assert(CDevNetCards::kModeStatic == ORVEX_ADDR_MODE_STATIC &&
                  CDevNetCards::kModePppoe == ORVEX_ADDR_MODE_PPPOE && CDevNetCards::kModeDhcp == ORVEX_ADDR_MODE_DHCP,
              "address modes");

CDevNetCards CDevNetCards::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevNetCards cfg;
    cfg.count = bytes.int32At(kCountOffset);
    cfg.listKey = bytes.int32At(kListKeyOffset);
    // Decodes the full set of slots without looking at count, so a wrong count from the device
    // cannot push the loop outside the record.
    for (int i = 0; i < kMaxCards; ++i) {
        // Field offsets are relative to the card: card 1 starts at 12 + 3636 = 3648, which puts
        // its address at 3648 + 908 = 4556.
        const int at = kFirstCardOffset + i * kCardSize;
        Card &card = cfg.cards[i];
        card.id = bytes.int32At(at + kIdOffset);
        card.listKey = bytes.int32At(at + kCardListKeyOffset);
        card.workMode = bytes.int32At(at + kWorkModeOffset);
        card.addrMode = bytes.int32At(at + kAddrModeOffset);
        card.ip = bytes.textAt(at + kIpOffset, kAddrRoom);
        card.mask = bytes.textAt(at + kMaskOffset, kAddrRoom);
        card.gateway = bytes.textAt(at + kGatewayOffset, kAddrRoom);
        card.pppoeUser = bytes.textAt(at + kPppoeUserOffset, kPppoeUserRoom);
        card.pppoePassword = bytes.textAt(at + kPppoePasswordOffset, kPppoePasswordRoom);
    }
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevNetCards::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    // cards is public and may have been replaced by a shorter list; slots beyond its end then keep
    // the bytes they had.
    for (int i = 0; i < kMaxCards && i < cards.size(); ++i) {
        const int at = kFirstCardOffset + i * kCardSize;
        const Card &card = cards.at(i);
        // The count, the ids and the list keys are not written back, so changing them in the value
        // has no effect on the record.
        bytes.setInt32(at + kWorkModeOffset, card.workMode);
        bytes.setInt32(at + kAddrModeOffset, card.addrMode);
        bytes.setText(at + kIpOffset, kAddrRoom, card.ip);
        bytes.setText(at + kMaskOffset, kAddrRoom, card.mask);
        bytes.setText(at + kGatewayOffset, kAddrRoom, card.gateway);
        bytes.setText(at + kPppoeUserOffset, kPppoeUserRoom, card.pppoeUser);
        bytes.setText(at + kPppoePasswordOffset, kPppoePasswordRoom, card.pppoePassword);
    }
    return bytes.bytes();
}

CDevRead<CDevNetCards> CDevNetCards::read(void *handle, int channel, const QString &address)
{
    // The command name inside the quotes is plain log text, not the macro.
    return readDevConfig<CDevNetCards>(handle, channel, ORVEX_GET_NETWORK_CARDS,
                                       "%1 ORVEX_GetDevConfig-ORVEX_GET_NETWORK_CARDS failed,ErrorCode:%2", address);
}
