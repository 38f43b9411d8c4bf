#pragma once

// The device list page's search and refresh: the search over the ranges of the search settings, the
// discovery answers taken into the store (on the SDK's discovery thread) and handed to the login
// pipeline a slice a turn (200 ms timer), the refresh of the listed or selected devices, the steps of
// their login results (registered with the page's login dispatcher), and their ends once the logins are
// over (2 s timers). Owned by the page; asks the page for its dialogs, selection and hand-offs through
// IDevListCommandHost. While a search runs, or an offline add completes its devices, it hears the
// discovery answers.

#include "device/dev_deviceBean.h"
#include "device/dev_loginEvent.h"
#include "device/dev_plainBeans.h"
#include "device/dev_searchModeBean.h"
#include "device/dev_sharedBean.h"
#include "device/dev_subject.h"
#include "devlist/basic_devListCommandHost.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class CDevListStore;
class CLoginEventDispatcher;
class CSearchCfg;
class QTimer;

class CDevListSearchCommands : public QObject, public IObserver<stDiscoveryBean>
{
    Q_OBJECT
public:
    // Starts one discovery pass over a range of addresses.
    using DiscoverFn = std::function<int(const QString &, const QString &)>;
    // Takes a logged-in recorder's channel list out of its bean before the bean is kept.
    using ChannelStep = std::function<void(CUIDeviceBean &)>;

    // Found devices handed to the login pipeline in one turn of the event loop.
    static constexpr int kLoginsPerTurn = 200;

    CDevListSearchCommands(IDevListCommandHost &host, CDevListStore &store, CLoginEventDispatcher &dispatcher,
                           ChannelStep keepChannels, QObject *parent = nullptr);
    ~CDevListSearchCommands() override;

    // Observer entry, called on the SDK's discovery thread: the answer goes into the store; a stored
    // device that moved has its stored row rewritten through the database queue.
    void Update(stDiscoveryBean &answer) override;

    bool isSearching() const { return m_ePhase == EPhase::Searching; }
    bool isRefreshing() const { return m_ePhase == EPhase::Refreshing; }
    // True, with the user told which, while a search or a refresh runs: neither starts over the other.
    bool isSearchOrRefreshRunning();

    // The search settings: the ranges, and the login the found devices try.
    const CUISearchModeBean &searchModeBean() const { return m_oSearchModeBean; }
    void setSearchModeBean(const CUISearchModeBean &bean) { m_oSearchModeBean = bean; }
    // Starts one discovery pass over a range; the default is the process-wide discovery.
    void setDiscoverFn(DiscoverFn discover) { m_discoverFn = std::move(discover); }
    DiscoverFn discoverFn() const { return m_discoverFn; }
    // Whether the discovery answers reach Update().
    void setDiscoveryAttached(bool attached);
    // Reads the stored devices of every project and the highest id into the store.
    void loadStoredDevices();
    // A search over a store of more devices than this reads them in a job and starts discovering once
    // they are in: copying thousands of them takes the window tens of milliseconds.
    static constexpr int kStoredOnTheSpot = 500;

    // Starts a search without asking whether one runs (the first load of an empty default project).
    void startSearch();
    // Logs in listed devices that an offline add's discovery pass found: a running search takes them in,
    // otherwise they are refreshed (their rows show the login's result, stored once the logins are over).
    void loginFoundDevices(const QList<CUIDeviceBean> &devices);
    // Ends the running search and refresh where they stand, without storing their results, with the
    // page's selection and waiting login results (a project switch, the last device removed).
    void resetPageActivity();

public slots:
    void slotSearchBtnClicked();
    void slotSearchSettingClicked();
    void slotRefreshBtnClicked();
    // The 200 ms hand-off of what discovery found since the last one.
    void slotUptDcvDevTOut();
    // The 2 s checks: once the logins are over, the search or refresh ends and stores its results.
    void slotCheckSearchTOut();
    void slotCheckRefreshTOut();

signals:
    // The buttons' animations follow these.
    void sigSearchRunning(bool running);
    void sigRefreshRunning(bool running);
    void sigUpdateDevCount(int count);
    // The devices discovery listed or moved since the last hand-off: their rows are filtered again.
    void sigDevicesChanged(const QList<qint64> &ids);
    void sigDevChange(bool changed);
    void sigPwzLogin(QList<CUIDeviceBean> &servers);
    void sigLogout(CUIDeviceBean &bean);
    // The listed devices changed enough for the device-list cache to be written again.
    void sigDevListSettled();

private:
    void startDiscovery();
    // Hands the devices to the login for the event: the others to the login pipeline, the management
    // servers to their client.
    void handToLogin(QList<CUIDeviceBean> &normal, QList<CUIDeviceBean> &servers, ELoginEvent event);
    // Hands the next slice of the found devices to the login pipeline.
    void handOffLoginSlice();
    // Keeps a logged-in device of a search or refresh batch: its update row, its map entry, and its
    // handle logged out once.
    void keepLoggedInDevice(CUIDeviceBean &bean, CSharedBeanList &updates);
    // Stores the devices a search or refresh updated (not in the default project) and forgets them.
    void storeUpdates(CSharedBeanList &updates);

    // The stored devices and the highest stored id, as a search starts from them.
    struct StoredDevices
    {
        QList<CUIDeviceBean> devices;
        qint64 maxId = 0;
        bool maxIdRead = false;
    };
    // Reads them from the device store; runs on any thread.
    static StoredDevices readStoredDevices();
    // Puts them into the page's store.
    void takeStoredDevices(StoredDevices &stored);
    // Lets the logins in and starts discovering, once the stored devices are in.
    void beginDiscoveryOfSearch();

    IDevListCommandHost &m_host;
    CDevListStore &m_store;
    CLoginEventDispatcher &m_dispatcher;
    ChannelStep m_keepChannels;

    QTimer *m_pDiscoveryTimer = nullptr;
    QTimer *m_pRefreshTimer = nullptr;
    QTimer *m_pSearchTimer = nullptr;
    // Found devices on their way to the login pipeline.
    QTimer *m_pLoginSliceTimer = nullptr;
    CSharedBeanList m_lstLoginWaiting;
    // The devices the running search and refresh logged in.
    CSharedBeanList m_oSearchUpdateList;
    CSharedBeanList m_oRefreshUpdateList;
    // Idle -> Searching (discovery and logins until the dispatcher drains) -> Idle, or
    // Idle -> Refreshing (logins of the listed devices until it drains) -> Idle; one at a time, and a
    // page switch or project change drops either back to Idle.
    enum class EPhase
    {
        Idle,
        Searching,
        Refreshing
    };
    EPhase m_ePhase = EPhase::Idle;
    // Numbers each search's read of the stored devices; the result of an older one is dropped.
    quint64 m_nStoredRead = 0;

    CUISearchModeBean m_oSearchModeBean;
    QPointer<CSearchCfg> m_pSearchCfg;
    DiscoverFn m_discoverFn;
};
