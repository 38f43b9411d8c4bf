// Fuzz target: the OSD and device-name files of the device configuration page.

#include "fuzz_common.h"

#include "common/common_csv.h"
#include "config/cfg_osdCsv.h"

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = CCsvReader::decode(fuzzBytes(data, size));
    const QList<stOSDImportInfo> osd = OsdCsv::parseOSDRows(text);
    const QMap<QString, stDevNameImportInfo> names = OsdCsv::parseDevNameRows(text);
    CUIDeviceBean device;
    if (!osd.isEmpty()) {
        device.m_strIP = osd.first().strIP;
        device.m_strSerialNum = osd.first().strSerial;
        OsdCsv::matchOSDRows(device, osd);
    }
    if (!names.isEmpty()) {
        device.m_strSerialNum = names.firstKey();
        device.m_strIP = names.first().strIP;
        OsdCsv::matchDevName(device, names);
    }
    return 0;
}
