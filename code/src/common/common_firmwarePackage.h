#pragma once

// What the program takes as a firmware package before it hands one to a device: a regular, readable,
// non-empty file of at most kMaxBytes (links resolved, and the file they lead to regular too), nothing
// under /proc, /sys or /dev and no system file under /etc. Its name is not judged: packages are named by
// the last segment of their download address ("index.html" when it has none), in any letter case, and
// the device itself refuses a package that is not for it. Every path that reaches an upload goes through
// here: the "Add" file, the upgrade template, the upgrade dialog and the engine.
//
// The engine opens the package once, checks that open file and hands the device SDK a path to that
// very open file, so a package replaced (by a link to a system file, say) after its check can never be
// what is uploaded.

#include <QCoreApplication>
#include <QString>

class CFirmwarePackage
{
    Q_DECLARE_TR_FUNCTIONS(CFirmwarePackage)
public:
    // Largest package taken.
    static constexpr qint64 kMaxBytes = 2LL * 1024 * 1024 * 1024;

    CFirmwarePackage() = default;
    ~CFirmwarePackage();
    CFirmwarePackage(const CFirmwarePackage &) = delete;
    CFirmwarePackage &operator=(const CFirmwarePackage &) = delete;

    // Opens the file at path (absolute) and checks the open file by the rules above. False, with the
    // reason worded for the user (without the path) in reason when given, and nothing left open, when
    // it is refused.
    bool open(const QString &path, QString *reason = nullptr);
    bool isOpen() const { return m_nFd >= 0; }
    void close();
    qint64 size() const { return m_nSize; }

    // The path a device SDK opens to read the checked file: the open file itself ("/proc/self/fd/N").
    // Where the system offers no such path, the file's own path while it is still the file that was
    // checked (same device, inode, size and time of change); empty once it is not.
    QString uploadPath() const;

    // open() and close() in one: true when path names a package by the rules above.
    static bool check(const QString &path, QString *reason = nullptr);
    // "<path>: <reason>", as lists of refused packages show them.
    static QString refusal(const QString &path, const QString &reason);

private:
    int m_nFd = -1;
    qint64 m_nSize = 0;
    QString m_strCanonical;
};
