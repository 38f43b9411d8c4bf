// Fuzz target: the scheduled upgrade's task file, read back at start as the upgrade center does.

#include "fuzz_common.h"

#include "upgrade/ugd_upgradeTaskFile.h"

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFile(QStringLiteral("UpgradeTask.csv"), data, size);
    if (path.isEmpty())
        return 0;
    int code = 0;
    CUpgradeTaskFile::read(path, code);
    return 0;
}
