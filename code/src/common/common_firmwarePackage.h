#pragma once

// What the program takes as a firmware package before it hands one to a device: a regular, readable,
// non-empty file (links resolved; nothing under /proc, /sys or /dev, no folder, device or FIFO) whose
// name is a ".zip", ".bin" or ".tgz" package, of at most kMaxBytes, that starts like its kind (a zip
// archive, a gzip stream) and, for a zip, ends with its archive directory. Every path that reaches an
// upload goes through here: the "Add" file, the upgrade template, the upgrade dialog and the engine.

#include <QCoreApplication>
#include <QString>

class CFirmwarePackage
{
    Q_DECLARE_TR_FUNCTIONS(CFirmwarePackage)
public:
    // Largest package taken.
    static constexpr qint64 kMaxBytes = 2LL * 1024 * 1024 * 1024;

    // True when path names a package by the rules above; otherwise false with the reason, worded for
    // the user (without the path), in reason when given.
    static bool check(const QString &path, QString *reason = nullptr);
    // "<path>: <reason>", as lists of refused packages show them.
    static QString refusal(const QString &path, const QString &reason);
};
