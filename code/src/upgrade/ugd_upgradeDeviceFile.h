#pragma once

// The device files of the upgrade pages that the program reads again: the upgrade template the upgrade
// dialog exports and the package list (UpgradeFile.csv) a check-and-download batch ends with. The Add
// dialog reads both as devices to add offline and the upgrade dialog's template import reads both to
// prepare an upgrade, so each device's rows are read back through those readers before they are
// written: a device they would refuse, or give back otherwise, is left out of the file and named with
// its value and the reason, and what is written reads back as it was written.

#include "device/dev_deviceBean.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class CUpgradeDeviceFile
{
    Q_DECLARE_TR_FUNCTIONS(CUpgradeDeviceFile)
public:
    enum class Kind
    {
        // The dialog's export for a device upgrade: device rows without a package (the user adds it),
        // under an eight-column header.
        DeviceTemplate,
        // The export for a channel upgrade: device rows of four fields under a five-column header.
        ChannelTemplate,
        // The package list of a batch: the device template's rows with the file name of the package
        // that lies beside the list; no byte-order mark.
        PackageList,
    };

    struct Outcome
    {
        bool saved = false;
        QString error;
        // One "<address>: <value> (<reason>)" (or "<address>: <reason>") per value of a device left out.
        QStringList leftOut;
    };

    // Writes the file at path (replacing it only once complete) with the rows of every device that
    // reads back the same; the others are left out and named in leftOut.
    static Outcome save(const QString &path, Kind kind, const QList<CUIDeviceBean> &devices);

    // What the readers cannot keep of the device's rows in a file of this kind lying in folder, as
    // save() names it; empty when its rows read back as written.
    static QStringList valuesItCannotKeep(Kind kind, const CUIDeviceBean &device, const QString &folder);

    // The left-out values for a message: the first few, then how many more there are.
    static QString shownList(const QStringList &values);
};
