#include "mdfip/mdfip_addressRules.h"

#include "common/common_fieldCheck.h"
#include "common/common_func.h"
#include "config/cfg_mdfIpCsv.h"
#include "device/dev_operateStatus.h"

#include <QMap>

#include <algorithm>

namespace mdfiprules {

IpParts IpParts::fromText(const QString &dotted)
{
    const QStringList p = dotted.split(QLatin1Char('.'));
    return {p.value(0), p.value(1), p.value(2), p.value(3)};
}

QString IpParts::text() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(a, b, c, d);
}

bool isRefusedFirstPart(int a)
{
    // A part still being typed may be 0; everything else follows the device address rule.
    return a != 0 && isRefusedFirstOctet(a);
}

namespace {

// Moves to the next block: c grows; a c of 255 becomes 1 and b grows; a b of 255 becomes 1 and a grows.
void carry(int &a, int &b, int &c)
{
    if (c < 255) {
        ++c;
        return;
    }
    c = 1;
    if (b < 255) {
        ++b;
        return;
    }
    b = 1;
    ++a;
}

QString dotted(int a, int b, int c, int d)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

} // namespace

HeldAddresses HeldAddresses::of(const QStringList &listedAddresses, const QList<CBatchEditNetAddrBean> &rows)
{
    HeldAddresses held;
    const auto value = [](const QString &text) { return CFieldCheck::isDottedIPv4(text) ? ipStrToULong(text) : 0u; };
    for (const QString &address : listedAddresses) {
        if (const quint32 v = value(address))
            held.listed.insert(v);
    }
    for (const CBatchEditNetAddrBean &row : rows) {
        const quint32 v = value(row.m_strText2);
        held.own.append(v);
        if (v)
            held.listed.insert(v);
    }
    return held;
}

Allocation allocate(const IpParts &first, int n, const HeldAddresses &held)
{
    Allocation out;
    if (first.d.isEmpty() || n <= 0)
        return out;
    int a = first.ia();
    int b = first.ib();
    int c = first.ic();
    int x = first.id();
    // The first three parts are written as typed until the walk carries into the next block.
    bool carried = false;
    // False once a carry left the usable first parts: every later row goes without an address.
    bool usable = true;
    for (int j = 0; j < n; ++j) {
        QString candidate;
        bool taken = true;
        while (taken) {
            if (x > 254) {
                const int before = a;
                carry(a, b, c);
                carried = true;
                // Never above 223, never into loopback for real devices, and never out of the
                // simulated site's loopback net.
                if (a != before && (isRefusedFirstPart(a) || (before == 127 && a != 127)))
                    usable = false;
                x = 1;
            }
            candidate =
                carried ? dotted(a, b, c, x) : QStringLiteral("%1.%2.%3.%4").arg(first.a, first.b, first.c).arg(x);
            const quint32 value =
                (quint32(a & 0xff) << 24) | (quint32(b & 0xff) << 16) | (quint32(c & 0xff) << 8) | quint32(x);
            ++x;
            // Another listed device's address would be a conflict; the row's own device may keep its own.
            taken = usable && held.listed.contains(value) && held.own.value(j) != value;
        }
        out.addresses << (usable ? candidate : QString());
        if (!usable)
            ++out.runOut;
        out.lastWouldBe = candidate;
    }
    return out;
}

RangeEnd rangeEnd(const IpParts &first, int n, const HeldAddresses &held)
{
    RangeEnd out;
    out.parts = {first.a, first.b, first.c, QString()};
    if (!first.d.isEmpty()) {
        const Allocation all = allocate(first, qMax(n, 1), held);
        out.parts = IpParts::fromText(all.lastWouldBe);
        if (all.runOut > 0) {
            out.ok = false;
            out.parts.a = QStringLiteral("0");
            return out;
        }
    }
    if (first.c.isEmpty())
        out.parts.c.clear();
    if (first.d.isEmpty())
        out.parts.d.clear();
    return out;
}

QString rollOver(const IpParts &first, bool *ok)
{
    *ok = true;
    if (first.id() != 255)
        return first.text();
    const int a = first.ia();
    const int b = first.ib();
    const int c = first.ic();
    if (c < 255)
        return dotted(a, b, c + 1, 1);
    if (b < 255)
        return dotted(a, b + 1, 1, 1);
    // The next first part must be usable, and the simulated site's loopback net is never left.
    if (a == 127 || isRefusedFirstPart(a + 1)) {
        *ok = false;
        return first.text();
    }
    return dotted(a + 1, 1, 1, 1);
}

QString classMask(const IpParts &first)
{
    // The same rule as a modify-IP file's rows get.
    return mdfipcsv::classMask(first.text());
}

QString proposedGateway(const IpParts &first, const QString &mask)
{
    const uint32_t address = (uint32_t(first.ia() & 0xff) << 24) | (uint32_t(first.ib() & 0xff) << 16) |
                             (uint32_t(first.ic() & 0xff) << 8) | uint32_t(first.id() & 0xff);
    uint32_t maskValue = 0;
    if (!mask.isEmpty()) {
        const IpParts m = IpParts::fromText(mask);
        maskValue = (uint32_t(m.ia() & 0xff) << 24) | (uint32_t(m.ib() & 0xff) << 16) | (uint32_t(m.ic() & 0xff) << 8) |
                    uint32_t(m.id() & 0xff);
    }
    const QString text = QString::fromStdString(ulongToIp(address & maskValue));
    return text.left(text.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".1");
}

QString normalised(const IpParts &parts)
{
    if (parts.ia() == 0)
        return QString();
    return QStringLiteral("%1.%2.%3.%4").arg(parts.ia()).arg(parts.ib()).arg(parts.ic()).arg(parts.id());
}

QString defaultFor(const QString &own, const QString &remembered, bool rememberedFound)
{
    if (own == QLatin1String("0.0.0.0"))
        return QString();
    if (!own.isEmpty())
        return own;
    return rememberedFound ? remembered : QString();
}

int rememberedIndexFor(const QList<CBatchEditNetAddrBean> &remembered, const QString &oldIp)
{
    for (int i = 0; i < remembered.size(); ++i) {
        if (remembered.at(i).m_strText3 == oldIp)
            return i;
    }
    return -1;
}

QList<int> targetRows(const QList<CBatchEditNetAddrBean> &rows, const QList<qint64> &tickedIds)
{
    QList<int> targets;
    for (int i = 0; i < rows.size(); ++i) {
        if (tickedIds.isEmpty() || tickedIds.contains(rows.at(i).m_lIndex))
            targets << i;
    }
    return targets;
}

QList<CBatchEditNetAddrBean> collectDhcp(QList<CBatchEditNetAddrBean> &rows, const QList<qint64> &tickedIds)
{
    // QMap orders by the old address compared as text, as the receiver expects.
    QMap<QString, CBatchEditNetAddrBean> collected;
    for (int i : targetRows(rows, tickedIds)) {
        CBatchEditNetAddrBean &row = rows[i];
        if (!collected.contains(row.m_strText2)) {
            collected.insert(row.m_strText2, row);
            row.m_lStatus = OPERATE_MODIFYING;
        } else {
            row.m_lStatus = OPERATE_MODIFY_FAILED;
        }
    }
    return collected.values();
}

CNetAddressRules::Fault checkRows(const QList<CBatchEditNetAddrBean> &rows, int *row)
{
    for (int i = 0; i < rows.size(); ++i) {
        const CBatchEditNetAddrBean &r = rows.at(i);
        const CNetAddressRules::Fault fault =
            CNetAddressRules::checkForm(CNetAddressRules::Form::BatchDialog, r.m_strText3, r.m_strText4, r.m_strText5);
        if (fault != CNetAddressRules::Fault::None) {
            *row = i;
            return fault;
        }
    }
    *row = -1;
    return CNetAddressRules::Fault::None;
}

} // namespace mdfiprules
