#include "shell/vx_pageInstall.h"

#include "capacity/cap_mainWgt.h"
#include "devlist/basic_mainWgt.h"
#include "shell/vx_mainWind.h"

#include <QStackedWidget>
#include <QVBoxLayout>

CBasicMainWgt *installDeviceListPage(CVXKMainWind *window)
{
    QWidget *place = window->pageStack()->widget(CVXKMainWind::PageDeviceList);
    if (!place)
        return nullptr;
    // The window keeps switching to its own page widget; the device list fills it in place of the
    // placeholder's note.
    qDeleteAll(place->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    delete place->layout();
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *page = new CBasicMainWgt(place);
    layout->addWidget(page);
    // The window makes the page's rows of its wiring table.
    window->setDeviceListPage(page);
    // The window may be on screen already (it maximizes itself on small screens while it is built).
    page->show();

    // The capacity page logs cameras in through the device list page, which logs them out after import.
    CCapMainWgt *capacity = window->capacityPage();
    QObject::connect(capacity, &CCapMainWgt::sigloginCap, page, &CBasicMainWgt::slotCapLogin);
    QObject::connect(capacity, &CCapMainWgt::sendResult, page, &CBasicMainWgt::slotCapResult);
    QObject::connect(page, &CBasicMainWgt::sigloginResultCap, capacity, &CCapMainWgt::onsigloginResultCapslot);
    QObject::connect(page, &CBasicMainWgt::sigLoginAllResultCap, capacity, &CCapMainWgt::slotUpdateDev);
    page->switchProject(int(CBasicMainWgt::kDefaultProjectId));
    return page;
}
