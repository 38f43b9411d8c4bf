#include "common/common_firmwarePackage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool sameContents(const struct stat &a, const struct stat &b)
{
    return sameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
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
    m_nFd = -1;
    m_nSize = 0;
    m_strCanonical.clear();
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
    m_strCanonical = canonical;
    return true;
}

QString CFirmwarePackage::uploadPath() const
{
    if (m_nFd < 0)
        return QString();
    struct stat opened = {};
    if (::fstat(m_nFd, &opened) != 0)
        return QString();
    const QString self = openFilePath(m_nFd);
    struct stat named = {};
    if (::stat(QFile::encodeName(self).constData(), &named) == 0 && sameFile(named, opened))
        return self;
    if (::stat(QFile::encodeName(m_strCanonical).constData(), &named) == 0 && sameContents(named, opened))
        return m_strCanonical;
    return QString();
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
