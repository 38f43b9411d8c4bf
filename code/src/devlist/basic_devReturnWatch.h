#pragma once

// Waits for devices that restart (a restart, either restore, a configuration import) to answer again.
// Their rows say "Restarting..." meanwhile; every interval each of them that is not being logged in
// already is handed to the login once more, a bounded number of times over its restart time. A device
// that logs in again shows the result of the command that restarted it, logged in; one that answers but
// refuses the login shows why; one that never answers is reported as not back.

#include "device/dev_deviceBean.h"

#include <QHash>
#include <QObject>

class CDevListStore;
class CLoginEventDispatcher;
class IDevListCommandHost;
class QTimer;

class CDevReturnWatch : public QObject
{
    Q_OBJECT
public:
    // How often and how many times a device is tried; a test runs them in milliseconds.
    struct stTimings
    {
        int intervalMs = 10000;
        int tries = 30;
    };
    static void setTimings(const stTimings &timings);
    static stTimings timings();

    CDevReturnWatch(IDevListCommandHost &host, CDevListStore &store, CLoginEventDispatcher &dispatcher,
                    QObject *parent = nullptr);

    // A command restarted the device with the given final status: its row says "Restarting..." until
    // the device is back.
    void watch(CUIDeviceBean &bean, qint64 finalStatus);
    // Whether the result of a command leaves the device restarting, and the status it ends with.
    static bool restartsDevice(const CUIDeviceBean &result, qint64 &finalStatus);
    // The devices still awaited.
    int waiting() const { return m_waiting.size(); }
    // Stops waiting for every device (another project is shown).
    void clear();

signals:
    void sigLogout(CUIDeviceBean &bean);

private:
    struct stWaiting
    {
        qint64 finalStatus = 0;
        int triesLeft = 0;
        // Ticks since the device was handed to the login; 0 while it is not being logged in. A result
        // lost on the way (the page stopped taking results) frees the device after a few ticks.
        int ticksInFlight = 0;
    };
    void onTick();
    void onLogin(CUIDeviceBean &bean);
    // The device's row shows the status, logged out; it is no longer awaited.
    void settle(CUIDeviceBean &bean, qint64 status, qint32 loginState);

    IDevListCommandHost &m_host;
    CDevListStore &m_store;
    CLoginEventDispatcher &m_dispatcher;
    QHash<qint64, stWaiting> m_waiting;
    QTimer *m_pTimer = nullptr;
};
