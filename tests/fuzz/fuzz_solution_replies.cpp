// Fuzz target: the solution service's JSON replies and the matching table it hands out, as the solution
// upgrade reads them.

#include "fuzz_common.h"

#include "solution/ugd_solutionCaseFile.h"
#include "solution/ugd_solutionService.h"

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzzBytes(data, size);
    CSolutionServiceClient::parseSolutionProfileList(body);
    CSolutionServiceClient::parseSolutionDetail(body);
    CSolutionServiceClient::parseDownloadUrl(body);
    QByteArray decoded;
    SolutionCaseMap map;
    if (CSolutionCaseFile::decodeCaseText(body, &decoded))
        CSolutionCaseFile::parseCaseTable(decoded, &map);
    CSolutionCaseFile::parseCaseTable(body, &map);
    return 0;
}
