// Fuzz target: the network-address change file, read and matched against devices.

#include "fuzz_common.h"

#include "common/common_csv.h"
#include "config/cfg_mdfIpCsv.h"
#include "device/dev_deviceBean.h"

// Decodes the input, parses it into rows and matches those rows against devices built from them,
// keeping no result.
VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<CsvRowError> errors;
    const QList<CBatchEditNetAddrBean> rows = mdfipcsv::parseRows(CCsvReader::decode(fuzzBytes(data, size)), &errors);
    QList<CUIDeviceBean> devices;
    // Devices copied from the first rows, at most four, give the matcher real matches to find; no
    // rows means no devices.
    for (const CBatchEditNetAddrBean &row : rows.mid(0, 4)) {
        CUIDeviceBean device;
        device.m_strIP = row.m_strText2;
        device.m_strSerialNum = row.m_strText10;
        device.m_strMac = row.m_strText9;
        devices << device;
    }
    int unmatched = 0;
    mdfipcsv::matchDevices(rows, devices, &unmatched);
    return 0;
}
