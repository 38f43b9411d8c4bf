// Fuzz target: a camera's encoding record as the capacity import reads it (any length, any values),
// turned into a channel group with its resolution text and recommended bit rate.

#include "fuzz_common.h"

#include "capacity/cap_import.h"

#include <cstring>

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray record = fuzzBytes(data, size);
    const CUIChanBean chan = CCapImport::chanFromEncodeRecord(record, 30);
    (void)chan;
    if (size >= 8) {
        quint32 width = 0;
        quint32 height = 0;
        std::memcpy(&width, data, 4);
        std::memcpy(&height, data + 4, 4);
        QString text;
        qint64 best = 0;
        CCapImport::resolutionFor(width, height, text, best);
    }
    return 0;
}
