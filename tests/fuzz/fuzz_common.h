#pragma once

// Shared set-up of the fuzz targets: every target reads outside input through one of the program's
// readers. The log goes to a folder of its own so that a long run neither fills a developer's folder
// nor slows down on a growing file.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline void vantixFuzzInit()
{
    static QTemporaryDir appDir;
    qputenv("VANTIX_APP_DIR", appDir.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// Writes the input to a file of the given name in a folder of the target's own, for readers that take a
// path; an empty path when it cannot be written.
inline QString fuzzFile(const QString &name, const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

#define VANTIX_FUZZ_INIT                                                                                               \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                                               \
    {                                                                                                                  \
        vantixFuzzInit();                                                                                              \
        return 0;                                                                                                      \
    }
