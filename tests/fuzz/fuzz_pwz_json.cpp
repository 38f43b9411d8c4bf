// Fuzz target: the JSON replies of the management server.

#include "fuzz_common.h"

#include "device/dev_pwzDevLogin.h"

#include <QJsonObject>

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzzBytes(data, size);
    QJsonObject object;
    CPWZDevLogin::parseReply(body, &object, nullptr);
    CPWZDevLogin::parseDeviceList(body);
    return 0;
}
