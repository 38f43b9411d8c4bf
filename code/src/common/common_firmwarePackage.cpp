#include "common/common_firmwarePackage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// A zip archive ends with its directory's end record, at most 65535 comment bytes from the end.
constexpr qint64 kZipEndRecordSize = 22;
constexpr qint64 kZipTailRoom = kZipEndRecordSize + 65535;

bool fails(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

bool underSystemFolder(const QString &canonical)
{
    for (const char *system : {"/proc", "/sys", "/dev"}) {
        const QString root = QLatin1String(system);
        if (canonical == root || canonical.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

// The kind a package name says: its suffix, case as written.
QString kindOf(const QString &name)
{
    for (const char *suffix : {".zip", ".bin", ".tgz"}) {
        if (name.endsWith(QLatin1String(suffix)))
            return QLatin1String(suffix);
    }
    return QString();
}

} // namespace

bool CFirmwarePackage::check(const QString &path, QString *reason)
{
    const QString canonical = QDir::isAbsolutePath(path) ? QFileInfo(path).canonicalFilePath() : QString();
    if (canonical.isEmpty())
        return fails(reason, tr("The upgrade file does not exist"));
    struct stat info = {};
    if (underSystemFolder(canonical) || ::stat(QFile::encodeName(canonical).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return fails(reason, tr("The upgrade file is not a regular file"));
    // Both the name given and the file it leads to must name a package.
    const QString kind = kindOf(QFileInfo(canonical).fileName());
    if (kind.isEmpty() || kindOf(QFileInfo(path).fileName()).isEmpty())
        return fails(reason, tr("The upgrade file is not a .zip, .bin or .tgz package"));
    if (info.st_size == 0)
        return fails(reason, tr("The upgrade file is empty"));
    if (qint64(info.st_size) > kMaxBytes)
        return fails(reason, tr("The upgrade file is larger than 2 GB"));
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return fails(reason, tr("The upgrade file cannot be read"));
    const QByteArray head = file.read(4);
    if (kind == QLatin1String(".zip")) {
        if (!head.startsWith("PK\x03\x04"))
            return fails(reason, tr("The upgrade file is not a zip archive"));
        const qint64 tail = qMin(file.size(), kZipTailRoom);
        if (!file.seek(file.size() - tail) || !file.read(tail).contains("PK\x05\x06"))
            return fails(reason, tr("The upgrade file is cut short"));
    } else if (kind == QLatin1String(".tgz")) {
        if (!head.startsWith("\x1f\x8b"))
            return fails(reason, tr("The upgrade file is not a gzip archive"));
    }
    return true;
}

QString CFirmwarePackage::refusal(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}
