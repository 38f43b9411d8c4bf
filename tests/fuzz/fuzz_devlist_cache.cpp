// Fuzz target: the device-list cache file read back by the device pages.

#include "fuzz_common.h"

#include "devlist/basic_devListCache.h"

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CDevListCache::parsePjtDevList(fuzzBytes(data, size));
    return 0;
}
