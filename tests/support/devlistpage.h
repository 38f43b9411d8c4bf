#pragma once

// What the tests of the device list page share: listing devices in the page's store as a project load
// does, and reading the rows its table shows.

#include "devlist/basic_mainWgt.h"
#include "devlist/basic_tableModel.h"

#include <QList>

// Lists exactly these devices in the page's store and shows them through the page's filter.
inline void listDevices(CBasicMainWgt &page, const QList<CUIDeviceBean> &devices)
{
    page.store().replaceAll(devices);
    page.slotRefreList();
}

// The rows of the table page as the table model shows them.
inline const QList<CUIDeviceBean> &shownRows(const CBasicMainWgt &page)
{
    return *page.tableModel()->rowList();
}
