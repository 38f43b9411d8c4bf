#pragma once

// The upgrade template the user fills in (exported by the upgrade dialog): an operation-code row (2), the
// header, then device rows (address, port, ..., package) and channel rows ("address-channel N", port,
// ..., package). Reading it prepares, from the devices the dialog was opened with, the devices to
// upgrade with their packages; packages must be firmware packages (CFirmwarePackage), relative names
// are taken from the template's folder.

#include "device/dev_deviceBean.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class CUpgradeTemplateFile
{
    Q_DECLARE_TR_FUNCTIONS(CDeviceUpgrade)
public:
    enum Result
    {
        Read,       // prepared holds the matched devices (possibly none)
        OpenFailed, // the file could not be read (or is over its size cap)
        Invalid     // not an upgrade template: wrong marker row or header width
    };

    // refused, when given, gets one "Line N: <file>: <reason>" per package refused (that row then has
    // no package).
    static Result read(const QString &path, const QList<CUIDeviceBean> &devices, QList<CUIDeviceBean> *prepared,
                       QStringList *refused = nullptr);
    // The same for the file's bytes; folder is the folder the file lies in, where a package named by
    // its file name alone is looked for.
    static Result parse(const QByteArray &bytes, const QString &folder, const QList<CUIDeviceBean> &devices,
                        QList<CUIDeviceBean> *prepared, QStringList *refused = nullptr);
};
