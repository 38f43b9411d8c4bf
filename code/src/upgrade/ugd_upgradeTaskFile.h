#pragma once

// The pending upgrade task on disk (UpgradeTask.csv in the application folder), so that a scheduled
// upgrade survives a restart. UTF-8 with a byte-order mark: the task's operation code, the header, then
// per device a device row (scope 1 or 3) and one row per channel (scope 2 or 3). Passwords are written
// scrambled and quoted; every other text is quoted when it holds a separator, so a value read back is
// the value written, and a task is checked by the reader's own rules before it is scheduled. The file
// is readable by its owner only.

#include "common/common_csv.h"
#include "device/dev_deviceBean.h"

#include <QList>
#include <QString>
#include <QStringList>

class CUpgradeTaskFile
{
public:
    // The file's path in the application folder.
    static QString defaultPath();

    // Writes the devices, with the operation code of the first, replacing the file only once the new
    // one is complete. False (the old file left as it was) when it cannot be written or there is
    // nothing to write.
    static bool save(const QString &path, const QList<CUIDeviceBean> &devices);

    // What the file cannot keep of a task: each value that load() would refuse (a control or disguising
    // character, a text over its room, a package address that is not a plain http or https address, ...)
    // or read back otherwise, as "<address>: <value> (<reason>)" (a password is never shown). A task
    // with any of them is not scheduled, so nothing scheduled is dropped at the next start.
    static QStringList valuesItCannotKeep(const QList<CUIDeviceBean> &devices);

    // What a task file holds once checked.
    struct Contents
    {
        // False when the file cannot be read, or its operation code (12, 13 or 41) or header is not
        // there: the task cannot be run at all.
        bool readable = false;
        int code = 0;
        QList<CUIDeviceBean> devices;
        // Rows refused with their line, column and reason, and the reason an unreadable file has.
        QList<CsvRowError> refused;
    };

    // Reads the file back as every imported file is read: each row is checked (dotted address, port,
    // texts within their bounds and free of control characters, a password that reads back, an http
    // or https package address for online and solution tasks, a channel number) and a row that fails
    // is refused and logged, never used.
    static Contents load(const QString &path);
    // The same for the file's bytes.
    static Contents parse(const QByteArray &bytes);

    // The devices of load() and its operation code (0 when unreadable).
    static QList<CUIDeviceBean> read(const QString &path, int &code);
};
