#include "shell/vx_pageInstall.h"

#include "capacity/cap_mainWgt.h"
#include "devlist/basic_mainWgt.h"
#include "nvr/nvr_mainWgt.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_menuFrame.h"
#include "widgets/filterframe.h"

#include <QStackedWidget>
#include <QVBoxLayout>

CBasicMainWgt *installDeviceListPage(CVXKMainWind *window)
{
    QWidget *place = window->pageStack()->widget(CVXKMainWind::PageDeviceList);
    if (!place)
        return nullptr;
    // The window keeps switching to its own page widget; the device list fills it.
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *page = new CBasicMainWgt(place);
    layout->addWidget(page);
    window->setDeviceListPage(page);
    // The window may be on screen already (it maximizes itself on small screens while it is built).
    page->show();

    CFilterFrame *filter = window->filterFrame();
    QObject::connect(filter, &CFilterFrame::sigFilter, page, &CBasicMainWgt::setFrameFilter);
    QObject::connect(window->menuFrame(), &CMenuFrame::sigSelectProject, page, [page](qlonglong id) {
        if (id != page->getCurProjectId())
            page->switchProject(int(id));
    });
    QObject::connect(window, &CVXKMainWind::sigSaveToProList, page, &CBasicMainWgt::slotSaveToPro);
    QObject::connect(window, &CVXKMainWind::sigRefreshList, page, &CBasicMainWgt::slotRefreList);
    QObject::connect(page, &CBasicMainWgt::sigDeleteProFinished, window, &CVXKMainWind::slotDeleteProFinished);
    QObject::connect(page, &CBasicMainWgt::sigUpdateDevCount, window, &CVXKMainWind::slotUpdateDevCount);
    QObject::connect(page, &CBasicMainWgt::sigFilteredListChanged, window, &CVXKMainWind::slotFilteredListChanged);
    QObject::connect(page, &CBasicMainWgt::sigUpdateColumn, window, &CVXKMainWind::slotUpdateBasicColumn);

    // The capacity page logs cameras in through the device list page, which logs them out after import.
    CCapMainWgt *capacity = window->capacityPage();
    QObject::connect(capacity, &CCapMainWgt::sigloginCap, page, &CBasicMainWgt::slotCapLogin);
    QObject::connect(capacity, &CCapMainWgt::sendResult, page, &CBasicMainWgt::slotCapResult);
    QObject::connect(page, &CBasicMainWgt::sigloginResultCap, capacity, &CCapMainWgt::onsigloginResultCapslot);
    QObject::connect(page, &CBasicMainWgt::sigLoginAllResultCap, capacity, &CCapMainWgt::slotUpdateDev);

    page->setFilterCondition(filter->getFilterCondition());
    page->switchProject(int(CBasicMainWgt::kDefaultProjectId));
    return page;
}

CNvrMainWgt *installNvrPage(CVXKMainWind *window)
{
    QWidget *place = window->pageStack()->widget(CVXKMainWind::PageNvr);
    if (!place)
        return nullptr;
    // The page fills the window's own page widget in place of whatever held the place until now.
    qDeleteAll(place->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    delete place->layout();
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *page = new CNvrMainWgt(place);
    layout->addWidget(page);
    window->setNvrPage(page);
    page->show();
    return page;
}
