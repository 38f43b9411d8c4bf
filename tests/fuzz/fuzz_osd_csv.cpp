// Fuzz target: the OSD and device-name files of the device configuration page.

#include "fuzz_common.h"

#include "common/common_csv.h"
#include "config/cfg_osdCsv.h"

#include <memory>

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = CCsvReader::decode(fuzzBytes(data, size));
    const COsdImportRows osd = OsdCsv::parseOSDRows(text);
    const QMap<QString, stDevNameImportInfo> names = OsdCsv::parseDevNameRows(text);
    CUIDeviceBean device;
    if (!osd.isEmpty()) {
        device.m_strIP = osd.first().strIP;
        device.m_strSerialNum = osd.first().strSerial;
        // Each row applied over a record a device could hold: never past the record.
        auto content = std::make_unique<ORVEX_OSD_CONTENT_S>();
        ORVEX_OSD_CONTENT_STYLE_S style{};
        for (const stOSDImportInfo &row : OsdCsv::matchOSDRows(device, osd))
            row.applyTo(*content, style);
    }
    if (!names.isEmpty()) {
        device.m_strSerialNum = names.firstKey();
        device.m_strIP = names.first().strIP;
        OsdCsv::matchDevName(device, names);
    }
    return 0;
}
