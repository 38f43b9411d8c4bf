#include "common/common_firmwarePackage.h"

#include "common/common_func.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fails(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

bool under(const QString &path, std::initializer_list<const char *> roots)
{
    for (const char *root : roots) {
        const QString folder = QLatin1String(root);
        if (path == folder || path.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

// The kernel's pseudo files and the devices: none of them is a file on disk.
bool isPseudoFile(const QString &path)
{
    return under(path, {"/proc", "/sys", "/dev"});
}

// The system's own settings and secrets (/etc/shadow): never a package, whoever runs the program.
bool isSystemFile(const QString &path)
{
    return under(path, {"/etc"});
}

QString openFilePath(int fd)
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads the open file from its start, at most limit bytes, into the digest and, when copy is not -1,
// into that file too. The number of bytes read, or -1 when a read or a write failed.
qint64 readInto(int fd, qint64 limit, QCryptographicHash &digest, int copy)
{
    constexpr qint64 kBlock = 1024 * 1024;
    QByteArray block(int(kBlock), Qt::Uninitialized);
    qint64 done = 0;
    while (done < limit) {
        const ssize_t got = ::pread(fd, block.data(), size_t(qMin(kBlock, limit - done)), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        digest.addData(block.constData(), int(got));
        for (ssize_t written = 0; copy >= 0 && written < got;) {
            const ssize_t put = ::write(copy, block.constData() + written, size_t(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return -1;
            written += put;
        }
        done += got;
    }
    return done;
}

// A new file in folder that no other process can name: unlinked from the start (or at once where the
// file system cannot make it so), readable and writable by its owner only. -1 when none can be made.
int privateFileIn(const QString &folder)
{
    const QByteArray dir = QFile::encodeName(folder);
#ifdef O_TMPFILE
    const int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    QByteArray name = dir + "/.package-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.constData());
    return named;
}

} // namespace

CFirmwarePackage::~CFirmwarePackage()
{
    close();
}

void CFirmwarePackage::close()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
    if (m_nCopyFd >= 0)
        ::close(m_nCopyFd);
    m_nFd = -1;
    m_nCopyFd = -1;
    m_nSize = 0;
    m_baDigest.clear();
}

bool CFirmwarePackage::open(const QString &path, QString *reason)
{
    close();
    const QString canonical = QDir::isAbsolutePath(path) ? QFileInfo(path).canonicalFilePath() : QString();
    if (canonical.isEmpty())
        return fails(reason, tr("The upgrade file does not exist"));
    if (isPseudoFile(canonical))
        return fails(reason, tr("The upgrade file is not a regular file"));
    if (isSystemFile(canonical))
        return fails(reason, tr("The upgrade file is a system file"));
    struct stat named = {};
    if (::stat(QFile::encodeName(canonical).constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return fails(reason, tr("The upgrade file is not a regular file"));
    // Not following a link put in the file's place since, nor waiting on a FIFO put there.
    const int fd =
        ::open(QFile::encodeName(canonical).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return fails(reason, tr("The upgrade file cannot be read"));
    // From here on the open file is what is judged, wherever its name leads by now.
    struct stat opened = {};
    QString where = canonical;
    const QFileInfo self(openFilePath(fd));
    if (self.isSymLink())
        where = self.symLinkTarget();
    QString refused;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || isPseudoFile(where))
        refused = tr("The upgrade file is not a regular file");
    else if (isSystemFile(where))
        refused = tr("The upgrade file is a system file");
    else if (opened.st_size == 0)
        refused = tr("The upgrade file is empty");
    else if (qint64(opened.st_size) > kMaxBytes)
        refused = tr("The upgrade file is larger than 2 GB");
    if (!refused.isEmpty()) {
        ::close(fd);
        return fails(reason, refused);
    }
    m_nFd = fd;
    m_nSize = qint64(opened.st_size);
    return true;
}

bool CFirmwarePackage::openForUpload(const QString &path, QString *reason)
{
    if (!open(path, reason))
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const qint64 read = readInto(m_nFd, m_nSize + 1, digest, -1);
    if (read != m_nSize) {
        close();
        return fails(reason,
                     read < 0 ? tr("The upgrade file cannot be read") : tr("The upgrade file changed after its check"));
    }
    m_baDigest = digest.result();
    return true;
}

QString CFirmwarePackage::uploadPath(QString *reason)
{
    if (m_nFd < 0 || m_baDigest.isEmpty()) {
        fails(reason, tr("The upgrade file cannot be read"));
        return QString();
    }
    if (m_nCopyFd >= 0)
        ::close(m_nCopyFd);
    m_nCopyFd = privateFileIn(QDir(getAppDirPath()).absolutePath());
    if (m_nCopyFd < 0) {
        fails(reason, tr("The upgrade file cannot be copied for its upload"));
        return QString();
    }
    // One byte more than was checked is read, so a file that grew is seen without reading all of it.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const qint64 copied = readInto(m_nFd, m_nSize + 1, digest, m_nCopyFd);
    QString refused;
    if (copied < 0)
        refused = tr("The upgrade file cannot be copied for its upload");
    else if (copied != m_nSize || digest.result() != m_baDigest)
        refused = tr("The upgrade file changed after its check");
    const QString copy = openFilePath(m_nCopyFd);
    struct stat opened = {};
    struct stat named = {};
    if (refused.isEmpty() && (::fstat(m_nCopyFd, &opened) != 0 ||
                              ::stat(QFile::encodeName(copy).constData(), &named) != 0 || !sameFile(opened, named)))
        refused = tr("The upgrade file cannot be copied for its upload");
    if (!refused.isEmpty()) {
        ::close(m_nCopyFd);
        m_nCopyFd = -1;
        fails(reason, refused);
        return QString();
    }
    return copy;
}

bool CFirmwarePackage::check(const QString &path, QString *reason)
{
    CFirmwarePackage package;
    return package.open(path, reason);
}

QString CFirmwarePackage::refusal(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}
