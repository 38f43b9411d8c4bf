// The device list page's adding share: devices added by hand, the import-failure report, and the
// channel lists of NVRs and management servers.

#include "devlist/basic_mainWgt.h"

void CBasicMainWgt::setupAddCommands() {}

void CBasicMainWgt::onAddLogin(CUIDeviceBean &bean)
{
    updateDevInfo(bean);
    finishLoginEvent(bean);
}

void CBasicMainWgt::onChannelListLogin(CUIDeviceBean &bean)
{
    updateDevInfo(bean);
    finishLoginEvent(bean);
}
