// Fuzz target: the device-list files of the "Add" dialog (kinds 1, 2 and 3).

#include "fuzz_common.h"

#include "search/dev_manualAddFile.h"

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const stManualAddFile read = CManualAddFile::parse(fuzzBytes(data, size));
    if (read.devices.size() > CManualAddFile::kMaxDevices)
        std::abort();
    return 0;
}
