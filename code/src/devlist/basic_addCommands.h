#pragma once

// The device list page's adding commands: devices added by hand (one address, a range or a file, online
// or offline) with the import-failure report and its summary, and the channel lists of recorders and
// management servers that the NVR page shows as a tree. Owned by the page; works on the page's store and
// login dispatcher (whose add and channel-list steps it registers), completes offline adds through the
// search's discovery, and asks the page for its dialogs, selection and hand-offs through
// IDevListCommandHost.

#include "device/dev_deviceBean.h"
#include "device/dev_plainBeans.h"
#include "device/dev_sharedBean.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class CDevListSearchCommands;
class CDevListStore;
class CLoginEventDispatcher;
class CPWZDevLogin;
class IDevListCommandHost;
class QTimer;

class CDevListAddCommands : public QObject
{
    Q_OBJECT
public:
    using ChannelTree = QMap<QStringList, QList<CUIDeviceBean>>;

    CDevListAddCommands(IDevListCommandHost &host, CDevListStore &store, CLoginEventDispatcher &dispatcher,
                        CDevListSearchCommands &search, CPWZDevLogin *pwzLogin, QObject *parent = nullptr);

    // Address prefixes (first three octets) of an import, each with its lowest and highest last octet.
    static QList<QPair<QString, QString>> collectAddRanges(const QList<CUIDeviceBean> &devices);
    // Id of a device a management server lists: the id of the filtered row with its address and port,
    // else port * 2^32 + its IPv4 address, which no store id reaches.
    static qint64 pwzDevId(const CUIDeviceBean &bean, const CSharedBeanList &filtered);

    // Writes the import-failure report of the failures gathered so far; false when it could not be
    // written.
    bool exportFailureReport();
    QString failReportPath() const { return m_strFailReportPath; }
    // One discovery pass per range, in order; runs on the global pool after an offline add.
    void discoverAddedRanges(const QList<QPair<QString, QString>> &ranges);
    const QList<QPair<QString, QString>> &addRangeList() const { return m_oAddRangeList; }
    // How long an offline add stays attached to discovery after its last pass started.
    void setAddProbeGraceMs(int ms);
    bool isAddProbeRunning() const;

    // Records the channel children of a logged-in NVR, or of one that is offline from the cache file.
    void getNvrChannelList(CUIDeviceBean &bean);
    const QMap<qint64, QList<CUIDeviceBean>> &nvrChannelMap() const { return m_oNvrChannelMap; }
    const ChannelTree &channelTreeMap() const { return m_oChannelTreeMap; }
    // The management-server client whose member lists join the tree.
    CPWZDevLogin *pwzLogin() const { return m_pPwzLogin; }
    // The cache file was rewritten: the next reader loads it again.
    void forgetCachedList() { m_oCachedDevList.clear(); }

    // A cancelled batch: the devices logged in so far, without handles, which the page keeps.
    QList<CUIDeviceBean> takeLoggedInAdds();

public slots:
    // The add button: the add dialog, then the add it asks for.
    void slotManualBtnClicked();
    // The NVR page's channel lists: every device logs in (servers through their client) and the tree
    // goes back when the last one has ended.
    void slotUpdateDevChannelInfo(QList<CUIDeviceBean> &devices);
    // A management server's login result joins the page's login events.
    void slotUMSDevLoginResult(CUIDeviceBean &bean);

signals:
    void sigUpdateDevCount(int count);
    void sigDevChange(bool changed);
    void sigPwzLogin(QList<CUIDeviceBean> &servers);
    void sigUpdateDevChannelFinished(QMap<QStringList, QList<CUIDeviceBean>> &tree);

private:
    // Drops devices already listed (each told in listedOut when given), gives the others their ids;
    // processEvents after each when asked.
    QList<CUIDeviceBean> checkDuplicatesAndIds(const QList<CUIDeviceBean> &devices, bool keepResponsive,
                                               QList<stAddFailInfo> *listedOut);
    void addOffline(const QList<CUIDeviceBean> &devices, int importTotal);
    void addOnline(const QList<CUIDeviceBean> &devices, int addCount);
    void onAddLogin(CUIDeviceBean &bean);
    void onChannelListLogin(CUIDeviceBean &bean);
    // The summary of an add of total rows, with its report, when rows failed or named listed devices.
    void reportAddResults(int total);
    void endAddProbe();
    // Logs in the devices of the last offline add that its discovery pass found.
    void loginFoundAdds();
    void loadCachedDevList();
    void completeChannelTree();

    IDevListCommandHost &m_host;
    CDevListStore &m_store;
    CLoginEventDispatcher &m_dispatcher;
    CDevListSearchCommands &m_search;
    CPWZDevLogin *m_pPwzLogin = nullptr;

    QList<stAddFailInfo> m_oAddFailList;
    // File rows of the current add for devices already listed: left unchanged, told in the summary.
    QList<stAddFailInfo> m_oListedRows;
    // Devices of the last offline add, awaited by its discovery pass.
    QList<qint64> m_oProbeIds;
    QString m_strFailReportPath;
    int m_nAddCount = 0;
    QList<QPair<QString, QString>> m_oAddRangeList;
    // Devices of the running online add that logged in, stored when the last one has ended.
    QList<CUIDeviceBean> m_oAddedList;
    // Ends the discovery attachment of an offline add once its answers had time to arrive.
    QTimer *m_pAddProbeTimer = nullptr;
    // Set while an add runs: its loops call processEvents, and a second click must not start another.
    bool m_bAddRunning = false;

    QMap<qint64, QList<CUIDeviceBean>> m_oNvrChannelMap;
    ChannelTree m_oChannelTreeMap;
    QList<CUIDeviceBean> m_oCachedDevList;
};
