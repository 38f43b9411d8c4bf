#pragma once

// The device list page's per-row buttons: the device's web page (through the remote-configuration
// worker), and the cloud-service and details dialogs, each opened once the row's device has logged in.
// Owned by the page; registers the two dialogs' steps with the page's login dispatcher.

#include "device/dev_deviceBean.h"

#include <QObject>

class CDevListStore;
class CLoginEventDispatcher;
class IDevListCommandHost;

class CDevListRowCommands : public QObject
{
    Q_OBJECT
public:
    CDevListRowCommands(IDevListCommandHost &host, CDevListStore &store, CLoginEventDispatcher &dispatcher,
                        QObject *parent = nullptr);

public slots:
    // The row's web-page button: busy until the worker has asked the browser to open the page.
    void onRemote();
    void OnRemoteCfgFinish();
    void onCloudServe();
    void onDetails();

signals:
    void sigRemoteCfg(CUIDeviceBean &bean);

private:
    // Hands the device of the table's current row to the login for a one-device event. False when no
    // row is current.
    bool startRowLoginEvent(int eventType);
    void onCloudLogin(CUIDeviceBean &bean);
    void onDetailsLogin(CUIDeviceBean &bean);
    // A per-device dialog has taken the bean's login handle and logged it out (or kept it for an
    // upgrade): the bean and every stored copy forget the handle, so the event's end logs out nothing.
    void forgetDialogHandle(CUIDeviceBean &bean);

    IDevListCommandHost &m_host;
    CDevListStore &m_store;
    CLoginEventDispatcher &m_dispatcher;
};
