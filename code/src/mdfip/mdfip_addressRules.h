#pragma once

// The rules of the batch network-address dialog, kept apart from the widget so that they can be
// checked as tables: consecutive addresses with a carry into the next block, the range end, the
// roll-over of a first address ending in 255, class masks and ".1" gateways, the targets of a static
// or a DHCP change and the default mask and gateway of the first device.

#include "device/dev_batchEditNetAddrBean.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// The allocation of n rows from a first address.
struct Allocation
{
    QStringList addresses;         // one per row; empty when the fourth part is empty
    bool firstPartTooHigh = false; // a carry raised the first part to a refused one (or out of 127)
};
Allocation allocate(const IpParts &first, int n);

// The range end shown for n rows: the last row's address, with the parts that are empty in the first
// address emptied. ok is false when the carry would raise the first part to a refused one.
struct RangeEnd
{
    IpParts parts;
    bool ok = true;
};
RangeEnd rangeEnd(const IpParts &first, int n);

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

// The first failing check of OK over the rows' shown texts (new address, mask, gateway): 0 all pass,
// 1 invalid address, 2 empty mask, 3 empty gateway, 4 a mask whose bits are not contiguous, 5 the
// network or broadcast address of the mask's subnet, 6 a gateway that is no other host of that subnet.
// *row is the failing row.
int checkRows(const QList<CBatchEditNetAddrBean> &rows, int *row);

} // namespace mdfiprules
