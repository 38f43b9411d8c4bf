#pragma once

// Puts the device list page into the main window's device-list place of the page stack and connects
// it with the window's filter bar, project menu and project commands, and with the capacity page,
// whose camera logins it runs. The shell calls it once, right
// after building the window; the page then shows the default project.

class CBasicMainWgt;
class CNvrMainWgt;
class CVXKMainWind;

CBasicMainWgt *installDeviceListPage(CVXKMainWind *window);

// Puts the NVR channel page into the window's NVR place of the page stack; the window then hands it
// the device map whenever it is shown or the device count changes while it is shown.
CNvrMainWgt *installNvrPage(CVXKMainWind *window);
