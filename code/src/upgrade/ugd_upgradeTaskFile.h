#pragma once

// The pending upgrade task on disk (UpgradeTask.csv in the application folder), so that a scheduled
// upgrade survives a restart. UTF-8 with a byte-order mark: the task's operation code, the header, then
// per device a device row (scope 1 or 3) and one row per channel (scope 2 or 3). Passwords are written
// scrambled and quoted, and the file is readable by its owner only.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QString>

class CUpgradeTaskFile
{
public:
    // The file's path in the application folder.
    static QString defaultPath();

    // Writes the devices, with the operation code of the first, replacing the file only once the new
    // one is complete. False (the old file left as it was) when it cannot be written or there is
    // nothing to write.
    static bool save(const QString &path, const QList<CUIDeviceBean> &devices);

    // The devices of the file and its operation code. Empty when the file cannot be read or its header
    // is short; rows too short for their kind are skipped.
    static QList<CUIDeviceBean> read(const QString &path, int &code);
};
