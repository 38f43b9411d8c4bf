#pragma once

// Puts the device list page into the main window's device-list place of the page stack and hands it
// to the window, which connects it (its rows of the wiring table); connects it with the capacity page,
// whose camera logins it runs. The shell calls it once, right after building the window; the page then
// shows the default project.

class CBasicMainWgt;
class CUpgradeCenterForm;
class CNvrMainWgt;
class CDevCfgMainWgt;
class CVXKMainWind;

CBasicMainWgt *installDeviceListPage(CVXKMainWind *window);

// Builds the upgrade center, puts its solution-upgrade page (when it has one) and its custom-upgrade
// page into their places of the page stack and connects it with the title bar, the window and the
// device list page (when given). Called once, after installDeviceListPage.
CUpgradeCenterForm *installUpgradeCenter(CVXKMainWind *window, CBasicMainWgt *deviceList);

// Puts the NVR channel page into the window's NVR place of the page stack; the window then hands it
// the device map whenever it is shown or the device count changes while it is shown.
CNvrMainWgt *installNvrPage(CVXKMainWind *window);

// Puts the device configuration page into the window's configuration place of the page stack and hands
// it to the window, which connects it with itself and the device list page (their rows of the wiring
// table). Called once, after installDeviceListPage.
CDevCfgMainWgt *installDevConfigPage(CVXKMainWind *window);

// Registers the pages the advanced dialog is built with (image, encoding, OSD, audio, motion detection,
// intelligent server). Called once, before the first advanced dialog is built.
void registerAdvancedPages();
