#pragma once

// The rules of the batch network-address dialog, kept apart from the widget so that they can be
// checked as tables: consecutive addresses with a carry into the next block that pass over the
// addresses other listed devices hold, the range end, the roll-over of a first address ending in 255,
// class masks and ".1" gateways, the targets of a static or a DHCP change, the default mask and gateway
// of the first device, and the check of OK: the dialog's own checks, then the rules of every address
// change.

#include "common/common_netAddressRules.h"
#include "device/dev_batchEditNetAddrBean.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace mdfiprules {

// The four parts of an address as typed (a part may be empty).
struct IpParts
{
    QString a, b, c, d;
    static IpParts fromText(const QString &dotted);
    // Parts read as integers; an empty part reads as 0.
    int ia() const { return a.toInt(); }
    int ib() const { return b.toInt(); }
    int ic() const { return c.toInt(); }
    int id() const { return d.toInt(); }
    QString text() const;
};

// A first part the dialog refuses while typing: above 223, or 127 unless the program runs on the
// simulated site (whose devices live on 127.0.0.0/8).
bool isRefusedFirstPart(int a);

// Addresses the allocation must not hand out: every listed device's address. A row may still get its
// own device's address (the device then keeps it).
struct HeldAddresses
{
    QSet<quint32> listed; // every listed device's address, as a host-order number
    QVector<quint32> own; // per row, its device's own address (0 when it has none)

    // The listed addresses given as text (texts that are no dotted address are left out) and the rows'
    // own old addresses, which are listed too.
    static HeldAddresses of(const QStringList &listedAddresses, const QList<CBatchEditNetAddrBean> &rows);
};

// The allocation of n rows from a first address: consecutive addresses with the block carry, skipping
// every address another listed device holds. Rows for which no free address is left before the
// carry leaves the usable first parts (above 223, into or out of 127) get an empty address.
struct Allocation
{
    QStringList addresses; // one per row; none when the fourth part is empty
    int runOut = 0;        // rows left without an address: the range ran out
    // The address the last row would have had if the range had not run out (for the range end).
    QString lastWouldBe;
};
Allocation allocate(const IpParts &first, int n, const HeldAddresses &held = HeldAddresses());

// The range end shown for n rows: the last row's address, with the parts that are empty in the first
// address emptied. ok is false when the range runs out (the would-be last address's first part is then
// shown as "0").
struct RangeEnd
{
    IpParts parts;
    bool ok = true;
};
RangeEnd rangeEnd(const IpParts &first, int n, const HeldAddresses &held = HeldAddresses());

// OK's roll-over of a first address ending in 255 into the first address of the next block. Answers
// the first address unchanged when it does not end in 255; ok is false when the roll-over would leave
// the usable classes.
QString rollOver(const IpParts &first, bool *ok);

// The class mask of a first address: empty when the first or last part is 0 or less.
QString classMask(const IpParts &first);

// The proposed gateway: mask AND address, last part replaced by "1"; an empty mask reads as 0.
QString proposedGateway(const IpParts &first, const QString &mask);

// The first address as the editor normalises it: empty parts as "0", and empty when the first part is 0.
QString normalised(const IpParts &parts);

// Default gateway or mask of the first device: its own value when present, the value remembered from
// its last change when its own is empty, and nothing when its own is "0.0.0.0".
QString defaultFor(const QString &own, const QString &remembered, bool rememberedFound);

// The remembered change whose new address is the given old address, or -1.
int rememberedIndexFor(const QList<CBatchEditNetAddrBean> &remembered, const QString &oldIp);

// Rows of a static change: the ticked rows in table order, all rows when none is ticked.
QList<int> targetRows(const QList<CBatchEditNetAddrBean> &rows, const QList<qint64> &tickedIds);

// A DHCP change: each device address is sent once. The first target row of an address is collected
// (a copy with the status it had) and set to 33; later target rows of the same address are set to
// 35. Answers the collected rows ordered by old address as text.
QList<CBatchEditNetAddrBean> collectDhcp(QList<CBatchEditNetAddrBean> &rows, const QList<qint64> &tickedIds);

// The first failing check of OK over the rows' shown texts (new address, mask, gateway): the dialog's
// own checks (no last part of 0, no empty mask or gateway), then the rules of every address change
// (CNetAddressRules::checkForm); Fault::None when all pass. *row is the failing row, or -1.
CNetAddressRules::Fault checkRows(const QList<CBatchEditNetAddrBean> &rows, int *row);

} // namespace mdfiprules
