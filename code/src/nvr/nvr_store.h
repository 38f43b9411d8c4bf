#pragma once

// The NVR page's data: its copy of the main window's devices (shared with the window's, not copied;
// sorted by address, each marked new or known at the last merge, found by address through an index), what it knows of
// every recorder (its record and the channels shown under it), the addresses of all cameras that are channels
// somewhere, and the addresses of the cameras of the device list. The page's refresh and delete workers and the GUI
// thread share it; every member takes the store's one lock, so callers never hold it across a device call.

#include "device/dev_deviceBean.h"
#include "device/dev_sharedBean.h"
#include "nvr/nvr_channelRecords.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

class CNvrStore
{
public:
    // The window's devices by id, each held once and shared.
    using DeviceMap = QMap<qint64, CSharedBean>;

    // Takes the window's devices in place of the list: a device with the address, user name and
    // password of an earlier entry is known, any other is new; recorders of earlier entries that found
    // no match lose their record and channels. The list is then sorted by its lower-cased address text.
    void merge(const DeviceMap &devices);
    // Marks the devices at the address new, so that the next pass reads them.
    void markNew(const QString &ip);
    bool isNew(const CUIDeviceBean &bean) const;

    CSharedBeanList devices() const;
    // The first device with the address; false when there is none.
    bool firstByIp(const QString &ip, CUIDeviceBean *bean) const;

    QMap<QString, stNvrInfo> nvrMap() const;
    bool nvrInfo(const QString &ip, stNvrInfo *info = nullptr) const;
    void setNvrInfo(const QString &ip, const stNvrInfo &info);
    // Sets the session handle of the recorder's record, creating the record when missing.
    void setNvrHandle(const QString &ip, void *handle);
    void addFreeChannels(const QString &ip, qint64 delta);

    QMap<QString, QList<stNvrChanInfo>> channelMap() const;
    QList<stNvrChanInfo> channels(const QString &ip) const;
    void setChannels(const QString &ip, const QList<stNvrChanInfo> &channels);
    void appendChannel(const QString &ip, const stNvrChanInfo &channel);
    // Removes the recorder's first channel with the address; false when it has none.
    bool removeChannel(const QString &ip, const QString &address);

    // Rebuilds the camera list from the devices (cameras and stations, types 1 to 6, list order) and the
    // channel addresses from the channels, one entry per channel of a camera.
    void rebuildLists();
    QStringList ipcList() const;
    QStringList channelAddresses() const;
    bool isChannelAddress(const QString &ip) const;
    void addChannelAddress(const QString &ip);
    void removeChannelAddressOnce(const QString &ip);

private:
    static QString credentialKey(const CUIDeviceBean &bean);

    mutable QMutex m_mutex;
    CSharedBeanList m_devices;
    // The position in m_devices of the first device of each address.
    QHash<QString, int> m_firstByIp;
    QSet<QString> m_newKeys;
    QMap<QString, stNvrInfo> m_nvrMap;
    QMap<QString, QList<stNvrChanInfo>> m_channelMap;
    QStringList m_chanAddresses;
    QStringList m_ipcList;
};
