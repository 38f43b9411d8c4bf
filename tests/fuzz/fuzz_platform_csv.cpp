// Fuzz target: the platform-access file of both kinds, each usable row put back into its record.

#include "fuzz_common.h"

#include "config/cfg_platformCsv.h"

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    for (int kind : {3, 4}) {
        CPlatformCsv::Layout layout = CPlatformCsv::LayoutNone;
        const QList<CPlatformCsv::Row> rows = CPlatformCsv::readRows(bytes, kind, &layout);
        for (const CPlatformCsv::Row &row : rows) {
            tagServerCfgImport record;
            CPlatformCsv::applyRow(layout, row, record);
        }
    }
    return 0;
}
