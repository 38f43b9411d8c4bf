// The device list page's operation share: password management, restart and restore, maintenance, the
// live preview and capacity hand-offs, and the results other pages report back.

#include "devlist/basic_mainWgt.h"

void CBasicMainWgt::setupOperationCommands() {}

void CBasicMainWgt::onPswdLogin(CUIDeviceBean &bean)
{
    updateDevInfo(bean);
    finishLoginEvent(bean);
}

void CBasicMainWgt::onCapacityLogin(CUIDeviceBean &bean)
{
    updateDevInfo(bean);
    finishLoginEvent(bean);
}

void CBasicMainWgt::onPreviewLogin(CUIDeviceBean &bean)
{
    updateDevInfo(bean);
    finishLoginEvent(bean);
}
