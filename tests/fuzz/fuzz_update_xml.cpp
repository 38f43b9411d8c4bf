// Fuzz target: the XML replies of the update service.

#include "fuzz_common.h"

#include "common/ugd_protocol.h"

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzzBytes(data, size);
    CUgdProtocol::acceptQueryReply(body, QStringLiteral("SN0001"));
    CUgdProtocol::readUpdateReply(body);
    CUgdProtocol::acceptDownloadVersionReply(body);
    return 0;
}
