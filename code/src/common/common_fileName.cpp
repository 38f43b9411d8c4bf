/*
 * Turns outside text into a file name part and checks that a name stays directly in its folder.
 */
#include "common/common_fileName.h"

#include <QDir>
#include <QFileInfo>

QString safeFileNamePart(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool onlyDots = true;
    for (const QChar c : text) {
        const bool keep = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('.') ||
                          c == QLatin1Char('-') || c == QLatin1Char('_');
        const QChar kept = keep ? c : QLatin1Char('_');
        // Judged on the kept characters: ".." becomes "_", while ".a" stays.
        onlyDots = onlyDots && kept == QLatin1Char('.');
        out.append(kept);
    }
    return onlyDots ? QStringLiteral("_") : out;
}

QString fileInFolder(const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    const QString cleanFolder = QDir::cleanPath(QDir(folder).absolutePath());
    // Both sides are made absolute and cleaned before they are compared, so "../x" and "sub/x"
    // give another folder and are refused.
    if (name.isEmpty() || QDir::cleanPath(QFileInfo(path).absolutePath()) != cleanFolder)
        return QString();
    return path;
}
