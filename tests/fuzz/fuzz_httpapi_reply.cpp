// Fuzz target: the device HTTP API's reply envelope, as the configuration engine judges a reply to a
// setting it sent and reads the data of a query.

#include "fuzz_common.h"

#include "config/thread_configuration.h"

#include <QJsonObject>

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzzBytes(data, size);
    CCfgCenterThread::judgeHttpApiReply(text);
    QJsonObject reply;
    CCfgCenterThread::readHttpApiReply(text, reply);
    return 0;
}
