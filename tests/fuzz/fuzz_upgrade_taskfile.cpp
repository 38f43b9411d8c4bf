// Fuzz target: the scheduled upgrade's task file, read back at start as the upgrade center does.

#include "fuzz_common.h"

#include "upgrade/ugd_upgradeTaskFile.h"

#include <QFile>
#include <QTemporaryDir>

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UpgradeTask.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    int code = 0;
    CUpgradeTaskFile::read(path, code);
    return 0;
}
