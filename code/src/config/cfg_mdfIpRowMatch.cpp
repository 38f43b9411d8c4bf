/*
 * Each device's key starts at -1 in a hash; offer() replaces that with the row's index in m_kept,
 * and matched() rebuilds the same keys from the device list to find the rows again.
 */
#include "config/cfg_mdfIpRowMatch.h"

CMdfIpRowMatch::CMdfIpRowMatch(const QList<CUIDeviceBean> &devices)
    : m_devices(devices)
{
    m_keptOfKey.reserve(devices.size());
    for (const CUIDeviceBean &device : devices)
        m_keptOfKey.insert(keyOf(device.m_strIP, device.m_strSerialNum, device.m_strMac), -1);
}

QString CMdfIpRowMatch::keyOf(const QString &ip, const QString &serial, const QString &mac)
{
    // Without a separator, serial "A1" with MAC "2B" would give the same key as serial "A" with
    // MAC "12B".
    const QChar sep(0x1f);
    return ip + sep + serial + sep + macDigits(mac);
}

void CMdfIpRowMatch::offer(const CBatchEditNetAddrBean &row, int tag)
{
    const auto it = m_keptOfKey.find(keyOf(row.m_strText2, row.m_strText10, row.m_strText9));
    if (it == m_keptOfKey.end() || it.value() >= 0)
        return;
    // Read before the append, so the size is the new row's index.
    it.value() = m_kept.size();
    m_kept.append({row, tag});
}

QList<CBatchEditNetAddrBean> CMdfIpRowMatch::matched(int *unmatched, QList<int> *tags) const
{
    QList<CBatchEditNetAddrBean> entries;
    if (tags)
        tags->clear();
    int missing = 0;
    for (const CUIDeviceBean &device : m_devices) {
        const int kept = m_keptOfKey.value(keyOf(device.m_strIP, device.m_strSerialNum, device.m_strMac), -1);
        if (kept < 0) {
            ++missing;
            continue;
        }
        // A copy, because devices with equal keys share one kept row and each entry needs its own
        // id.
        CBatchEditNetAddrBean entry = m_kept.at(kept).row;
        entry.m_lIndex = device.m_lDevId;
        entries.append(entry);
        if (tags)
            tags->append(m_kept.at(kept).tag);
    }
    if (unmatched)
        *unmatched = missing;
    return entries;
}
