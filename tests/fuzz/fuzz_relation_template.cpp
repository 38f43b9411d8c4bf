// Fuzz target: the building-relationship template, read and matched by the import worker as the device
// configuration page runs it, against devices whose serial numbers and addresses the corpus uses.

#include "fuzz_common.h"

#include "devcfg/devcfg_importBackground.h"

VANTIX_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFile(QStringLiteral("building.csv"), data, size);
    if (path.isEmpty())
        return 0;
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < 3; ++i) {
        CUIDeviceBean device;
        device.m_lDevId = i + 1;
        device.m_strIP = QStringLiteral("192.168.1.%1").arg(10 + i);
        device.m_strSerialNum = QStringLiteral("DS%1").arg(10 + i);
        devices.append(device);
    }
    ImportBackground worker;
    worker.setDevList(devices);
    worker.slotImportFile(path);
    return 0;
}
