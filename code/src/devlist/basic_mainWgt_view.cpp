// The device list page's view share: the filter, the status keywords, paging and columns, and the
// per-row buttons (remote web, cloud service, details).

#include "devlist/basic_mainWgt.h"

void CBasicMainWgt::setupViewCommands() {}

void CBasicMainWgt::onCloudLogin(CUIDeviceBean &bean)
{
    // The dispatcher ends the event after this step.
    updateDevInfo(bean);
}

void CBasicMainWgt::onDetailsLogin(CUIDeviceBean &bean)
{
    // The dispatcher ends the event after this step.
    updateDevInfo(bean);
}
