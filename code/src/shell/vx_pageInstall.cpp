#include "shell/vx_pageInstall.h"

#include "adv/adv_audioWgt.h"
#include "adv/adv_codingWgt.h"
#include "adv/adv_imageWgt.h"
#include "adv/adv_motionDetWgt.h"
#include "adv/adv_osdWgt.h"
#include "adv/adv_serverWgt.h"
#include "capacity/cap_mainWgt.h"
#include "devcfg/devcfg_mainWgt.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_projectCommands.h"
#include "nvr/nvr_mainWgt.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_menuFrame.h"
#include "shell/vx_sysConfigDlg.h"
#include "shell/vx_titleFrame.h"
#include "upgrade/ugd_centerForm.h"
#include "upgrade/ugd_deviceUpgrade.h"
#include "widgets/filterframe.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Puts a page into its place of the stack, filling it in place of the placeholder's note. The window
// keeps switching to its own place widget, so the place itself stays.
void fillPlace(QWidget *place, QWidget *page)
{
    if (!place || !page)
        return;
    for (QWidget *child : place->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != page)
            delete child;
    }
    delete place->layout();
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(page);
    // The window may be on screen already (it maximizes itself on small screens while it is built).
    page->show();
}

} // namespace

CBasicMainWgt *installDeviceListPage(CVXKMainWind *window)
{
    QWidget *place = window->pageStack()->widget(CVXKMainWind::PageDeviceList);
    if (!place)
        return nullptr;
    auto *page = new CBasicMainWgt(place);
    fillPlace(place, page);
    // The window makes the page's rows of its wiring table.
    window->setDeviceListPage(page);

    // The capacity page logs cameras in through the device list page, which logs them out after import.
    CCapMainWgt *capacity = window->capacityPage();
    QObject::connect(capacity, &CCapMainWgt::sigloginCap, page, &CBasicMainWgt::slotCapLogin);
    QObject::connect(capacity, &CCapMainWgt::sendResult, page, &CBasicMainWgt::slotCapResult);
    QObject::connect(page, &CBasicMainWgt::sigloginResultCap, capacity, &CCapMainWgt::onsigloginResultCapslot);
    QObject::connect(page, &CBasicMainWgt::sigLoginAllResultCap, capacity, &CCapMainWgt::slotUpdateDev);
    page->projects().switchProject(int(CBasicMainWgt::kDefaultProjectId));
    return page;
}

CUpgradeCenterForm *installUpgradeCenter(CVXKMainWind *window, CBasicMainWgt *deviceList)
{
    // The upgrade dialog's settings button opens the client configuration dialog, which lives here.
    CDeviceUpgrade::setSettingsRunner([](QWidget *parent, const std::function<void(const CUpgParamCfg &)> &onChange) {
        SysConfigDlg dlg(parent);
        QObject::connect(&dlg, &SysConfigDlg::sigUpParamChanged, &dlg,
                         [&onChange](CUpgParamCfg param) { onChange(param); });
        dlg.exec();
    });

    auto *center = new CUpgradeCenterForm(window);
    center->hide();
    fillPlace(window->solutionUpgradePlace(), center->getUpgradeWgt(1));
    fillPlace(window->customUpgradePlace(), center->getUpgradeWgt(2));
    window->setUpgradeCenter(center);
    // The window starts on the default project: until the user picks another, the center's solution
    // downloads go to the folder of that project's solution.
    center->switchProject(CBasicMainWgt::kDefaultProjectId, QString());

    CTitleFrame *title = window->titleFrame();
    QObject::connect(center, &CUpgradeCenterForm::sigUgdParamChanged, title, &CTitleFrame::slotUgdParamChanged);
    QObject::connect(title, &CTitleFrame::sigCancelUpgrade, center, &CUpgradeCenterForm::slotCancelUgdTask);
    QObject::connect(title, &CTitleFrame::sigCancelDownload, center, &CUpgradeCenterForm::slotCancelDwnTask);
    QObject::connect(title, &CTitleFrame::sigUpParamChanged, center, &CUpgradeCenterForm::slotUpParamChanged);
    // Answered before the quit question is asked.
    QObject::connect(title, &CTitleFrame::sigGetUpgradeStatus, center, &CUpgradeCenterForm::slotGetUpgradeStatus,
                     Qt::DirectConnection);
    QObject::connect(window, &CVXKMainWind::sigGetUpgradeStatus, center, &CUpgradeCenterForm::slotGetUpgradeStatus,
                     Qt::DirectConnection);
    QObject::connect(title, &CTitleFrame::sigGetScheduledUpgrade, center, &CUpgradeCenterForm::slotGetScheduledUpgrade,
                     Qt::DirectConnection);
    QObject::connect(window, &CVXKMainWind::sigGetScheduledUpgrade, center,
                     &CUpgradeCenterForm::slotGetScheduledUpgrade, Qt::DirectConnection);

    if (CBasicMainWgt *page = deviceList) {
        QObject::connect(center, &CUpgradeCenterForm::sigSyncDevStatusToSql, page,
                         &CBasicMainWgt::slotSyncDevUpgradeStatus);
        QObject::connect(center, &CUpgradeCenterForm::sigUpdateDevChnList, page,
                         &CBasicMainWgt::slotUpdateDevChannelInfo);
        QObject::connect(center, &CUpgradeCenterForm::sigBatchLoginDev, page, &CBasicMainWgt::slotCusUgdBatchLoginDev);
        QObject::connect(page, &CBasicMainWgt::sigCheckUpgrade, center, &CUpgradeCenterForm::sigCheckUpgrade);
        QObject::connect(page, &CBasicMainWgt::sigGetUgdCheckInfoFinish, center,
                         &CUpgradeCenterForm::sigGetUgdCheckInfoFinish);
        QObject::connect(page, &CBasicMainWgt::sigUpdateDevChannelFinished, center,
                         &CUpgradeCenterForm::slotUpdateDevChannelFinished);
    }
    return center;
}

CNvrMainWgt *installNvrPage(CVXKMainWind *window)
{
    QWidget *place = window->pageStack()->widget(CVXKMainWind::PageNvr);
    if (!place)
        return nullptr;
    auto *page = new CNvrMainWgt(place);
    fillPlace(place, page);
    window->setNvrPage(page);
    return page;
}

CDevCfgMainWgt *installDevConfigPage(CVXKMainWind *window)
{
    QWidget *place = window->pageStack()->widget(CVXKMainWind::PageDevConfig);
    if (!place)
        return nullptr;
    auto *page = new CDevCfgMainWgt(place);
    fillPlace(place, page);
    window->setDevCfgPage(page);
    return page;
}

void registerAdvancedPages()
{
    CAdvMotionDetWgt::registerPage();
    CAdvServerWgt::registerPage();
    CAdvOSDWgt::registerPage();
    CAdvCodingWgt::registerPage();
    CAdvAudioWgt::registerPage();
    CAdvImageWgt::registerPage();
}
