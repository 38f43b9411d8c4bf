#include "nvr/nvr_store.h"

#include "device/dev_deviceTypes.h"

#include <QHash>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

QString CNvrStore::credentialKey(const CUIDeviceBean &bean)
{
    // Kept in memory only: it tells a device whose credentials changed from one that did not.
    return bean.m_strIP + QChar(0) + bean.m_strUser + QChar(0) + bean.m_strPassword;
}

void CNvrStore::merge(const DeviceMap &devices)
{
    // The sort keys are made once per device: made in every comparison they would cost 10,000 devices
    // hundreds of thousands of strings.
    struct Entry
    {
        QString address;
        CSharedBean bean;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(devices.size()));
    for (const CSharedBean &bean : devices)
        entries.push_back({bean->m_strIP.toLower(), bean});
    // Addresses sort as text, so 10.0.0.10 comes before 10.0.0.9.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.address < b.address; });

    QMutexLocker lock(&m_mutex);
    CSharedBeanList old;
    old.swap(m_devices);
    // Positions of the earlier entries by credentials, so the merge stays linear in the devices.
    QHash<QString, QList<int>> oldByKey;
    oldByKey.reserve(old.size());
    for (int i = 0; i < old.size(); ++i)
        oldByKey[credentialKey(old.at(i))].append(i);
    QVector<bool> matched(old.size(), false);

    m_newKeys.clear();
    // Matched in the window's order (by id), as before the sort: of two entries with the same address and
    // credentials, the one with the lower id takes the earlier entry.
    for (const CSharedBean &bean : devices) {
        const QString key = credentialKey(bean);
        auto it = oldByKey.find(key);
        if (it != oldByKey.end() && !it->isEmpty()) {
            matched[it->takeFirst()] = true;
        } else {
            m_newKeys.insert(key);
        }
    }
    for (int i = 0; i < old.size(); ++i) {
        if (!matched.at(i)) {
            m_nvrMap.remove(old.at(i)->m_strIP);
            m_channelMap.remove(old.at(i)->m_strIP);
        }
    }
    m_devices.reserve(int(entries.size()));
    m_firstByIp.clear();
    m_firstByIp.reserve(int(entries.size()));
    for (Entry &entry : entries) {
        m_firstByIp.insert(entry.bean->m_strIP, m_devices.size());
        m_devices.append(std::move(entry.bean));
    }
    // insert() keeps the last position of an address; the first one is wanted.
    for (int i = m_devices.size() - 1; i >= 0; --i)
        m_firstByIp.insert(m_devices.at(i)->m_strIP, i);
}

void CNvrStore::markNew(const QString &ip)
{
    QMutexLocker lock(&m_mutex);
    for (const CSharedBean &bean : qAsConst(m_devices)) {
        if (bean->m_strIP == ip)
            m_newKeys.insert(credentialKey(bean));
    }
}

bool CNvrStore::isNew(const CUIDeviceBean &bean) const
{
    QMutexLocker lock(&m_mutex);
    return m_newKeys.contains(credentialKey(bean));
}

CSharedBeanList CNvrStore::devices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

bool CNvrStore::firstByIp(const QString &ip, CUIDeviceBean *bean) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_firstByIp.constFind(ip);
    if (it == m_firstByIp.constEnd())
        return false;
    if (bean)
        *bean = m_devices.at(it.value());
    return true;
}

QMap<QString, stNvrInfo> CNvrStore::nvrMap() const
{
    QMutexLocker lock(&m_mutex);
    return m_nvrMap;
}

bool CNvrStore::nvrInfo(const QString &ip, stNvrInfo *info) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_nvrMap.constFind(ip);
    if (it == m_nvrMap.constEnd())
        return false;
    if (info)
        *info = it.value();
    return true;
}

void CNvrStore::setNvrInfo(const QString &ip, const stNvrInfo &info)
{
    QMutexLocker lock(&m_mutex);
    m_nvrMap.insert(ip, info);
}

void CNvrStore::setNvrHandle(const QString &ip, void *handle)
{
    QMutexLocker lock(&m_mutex);
    m_nvrMap[ip].lpUserID = handle;
}

void CNvrStore::addFreeChannels(const QString &ip, qint64 delta)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_nvrMap.find(ip);
    if (it != m_nvrMap.end())
        it->lFreeChannels += delta;
}

QMap<QString, QList<stNvrChanInfo>> CNvrStore::channelMap() const
{
    QMutexLocker lock(&m_mutex);
    return m_channelMap;
}

QList<stNvrChanInfo> CNvrStore::channels(const QString &ip) const
{
    QMutexLocker lock(&m_mutex);
    return m_channelMap.value(ip);
}

void CNvrStore::setChannels(const QString &ip, const QList<stNvrChanInfo> &channels)
{
    QMutexLocker lock(&m_mutex);
    m_channelMap.insert(ip, channels);
}

void CNvrStore::appendChannel(const QString &ip, const stNvrChanInfo &channel)
{
    QMutexLocker lock(&m_mutex);
    m_channelMap[ip].append(channel);
}

bool CNvrStore::removeChannel(const QString &ip, const QString &address)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_channelMap.find(ip);
    if (it == m_channelMap.end())
        return false;
    for (int i = 0; i < it->size(); ++i) {
        if (it->at(i).strAddress == address) {
            it->removeAt(i);
            return true;
        }
    }
    return false;
}

void CNvrStore::rebuildLists()
{
    QMutexLocker lock(&m_mutex);
    m_ipcList.clear();
    for (const CSharedBean &bean : qAsConst(m_devices)) {
        // A recorder takes cameras and intercom units (access control, door and indoor stations) alike as
        // channels.
        if (isCameraType(bean->m_lDevType) || isDoorStationType(bean->m_lDevType) ||
            isIndoorStationType(bean->m_lDevType))
            m_ipcList.append(bean->m_strIP);
    }
    // One entry per channel: a camera recorded by two NVRs stays marked until both channels are gone.
    m_chanAddresses.clear();
    for (const QList<stNvrChanInfo> &channels : qAsConst(m_channelMap)) {
        for (const stNvrChanInfo &channel : channels) {
            if (channel.strAddress != nvrrecords::analogValue())
                m_chanAddresses.append(channel.strAddress);
        }
    }
}

QStringList CNvrStore::ipcList() const
{
    QMutexLocker lock(&m_mutex);
    return m_ipcList;
}

QStringList CNvrStore::channelAddresses() const
{
    QMutexLocker lock(&m_mutex);
    return m_chanAddresses;
}

bool CNvrStore::isChannelAddress(const QString &ip) const
{
    QMutexLocker lock(&m_mutex);
    return m_chanAddresses.contains(ip);
}

void CNvrStore::addChannelAddress(const QString &ip)
{
    QMutexLocker lock(&m_mutex);
    m_chanAddresses.append(ip);
}

void CNvrStore::removeChannelAddressOnce(const QString &ip)
{
    QMutexLocker lock(&m_mutex);
    m_chanAddresses.removeOne(ip);
}
