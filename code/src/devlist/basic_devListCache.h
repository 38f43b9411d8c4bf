#pragma once

// The device-list cache file UpgradeBag/DeviceListCache.csv: a snapshot of the page's devices with the
// channel devices of each NVR and the devices each management server lists, read back when the NVR
// page needs channels of a device it cannot log in to. GBK text without byte-order mark (UTF-8 behind
// its mark when a text holds characters GBK cannot carry, so every name reads back), fields joined
// by ",": the writer strips separators and line breaks from every field but the password, which it
// quotes (RFC 4180); the reader is the program's CSV routine. One writer at
// a time replaces the file atomically; the file holds scrambled passwords and is owner-only.

#include "device/dev_deviceBean.h"
#include "device/dev_sharedBean.h"

#include <QList>
#include <QMap>
#include <QString>

class CDevListCache
{
public:
    // <application directory>UpgradeBag/DeviceListCache.csv.
    static QString filePath();

    // Writes the devices in their order, each NVR (types 101 to 103) followed by its channel devices
    // from nvrChannels (by device id), each management server (type 861) by the devices that
    // pwzDevices lists for its address. False when the file could not be written; the old file is
    // then left as it was.
    static bool savePjtDevList(const CSharedBeanList &devices, const QMap<qint64, QList<CUIDeviceBean>> &nvrChannels,
                               const QMap<QString, QList<CUIDeviceBean>> &pwzDevices, const QString &path = filePath());

    // One record per distinct address and port, in ascending order of address text and then port;
    // a later row replaces an earlier one only when it names an owner. Empty on any file error.
    static QList<CUIDeviceBean> readPjtDevList(const QString &path = filePath());
    // The same for the file's bytes.
    static QList<CUIDeviceBean> parsePjtDevList(const QByteArray &bytes);

    // The snapshot of a few thousand devices is well below these; anything larger is not ours.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    static constexpr int kMaxLines = 500000;
};
