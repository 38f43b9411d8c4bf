// Fuzz target: property files (res/IPRangeConfig.xml) and the DOM helper that reads the product files.

#include "fuzz_common.h"

#include "common/common_properties.h"
#include "common/common_xmlHelper.h"

#include <string>

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    CProperties properties;
    if (properties.loadBytes(bytes, QStringLiteral("fuzz"))) {
        std::string value;
        properties.getProperty("StartIP", value, true);
    }
    CXmlHelper xml;
    xml.loadString(QString::fromUtf8(bytes));
    return 0;
}
