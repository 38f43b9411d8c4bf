// Fuzz target: the upgrade template a user fills in and imports, matched against a camera and a
// recorder with channels as the upgrade dialog does.

#include "fuzz_common.h"

#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_upgradeTemplateFile.h"

VANTIX_FUZZ_INIT

namespace {

QList<CUIDeviceBean> candidates()
{
    CUIDeviceBean camera;
    camera.m_strIP = QStringLiteral("192.168.1.10");
    camera.m_nPort = 8000;
    CUIDeviceBean recorder;
    recorder.m_strIP = QStringLiteral("192.168.1.20");
    recorder.m_nPort = 8000;
    setUpgradeChannels(recorder, {1, 2, 5});
    return {camera, recorder};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<CUIDeviceBean> devices = candidates();
    const QString path = fuzzFile(QStringLiteral("template.csv"), data, size);
    if (path.isEmpty())
        return 0;
    QList<CUIDeviceBean> prepared;
    CUpgradeTemplateFile::read(path, devices, &prepared);
    return 0;
}
