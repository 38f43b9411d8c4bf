#pragma once

// What the program takes as a firmware package before it hands one to a device: a regular, readable,
// non-empty file of at most kMaxBytes (links resolved, and the file they lead to regular too), nothing
// under /proc, /sys or /dev and no system file under /etc. Its name is not judged: packages are named by
// the last segment of their download address ("index.html" when it has none), in any letter case, and
// the device itself refuses a package that is not for it. Every path that reaches an upload goes through
// here: the "Add" file, the upgrade template, the upgrade dialog and the engine.
//
// The engine opens the package once, checks that open file and takes a digest of its bytes. At the
// upload it copies the open file into a private file nobody else can name or change, compares the
// copy with what was checked, and hands the device SDK the copy: a package replaced after its check (by
// a link to a system file, say) is never what is uploaded, and one changed in place (truncated,
// rewritten, extended) is not uploaded at all.

#include <QByteArray>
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
    // open(), then a digest of the checked open file's bytes (the whole file is read), for an upload to
    // come through uploadPath().
    bool openForUpload(const QString &path, QString *reason = nullptr);
    bool isOpen() const { return m_nFd >= 0; }
    void close();
    qint64 size() const { return m_nSize; }

    // The path a device SDK opens to read the checked package, made now: a private copy of the open
    // file in the application folder, unlinked at once and named only by this process's descriptor
    // ("/proc/self/fd/N"), kept until close(). Empty, with the reason worded for the user, when the
    // open file no longer holds exactly the bytes openForUpload() took the digest of, or when the copy
    // cannot be made.
    QString uploadPath(QString *reason = nullptr);

    // open() and close() in one: true when path names a package by the rules above.
    static bool check(const QString &path, QString *reason = nullptr);
    // "<path>: <reason>", as lists of refused packages show them.
    static QString refusal(const QString &path, const QString &reason);

private:
    int m_nFd = -1;
    qint64 m_nSize = 0;
    // SHA-256 of the bytes checked (openForUpload), and the private copy made for the upload.
    QByteArray m_baDigest;
    int m_nCopyFd = -1;
};
