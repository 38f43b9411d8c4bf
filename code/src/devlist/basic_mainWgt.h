#pragma once

// The device list page, page 0 of the main window: the devices of the current project in a paged,
// sortable table with the page's list commands (search, refresh, edit, delete, clear), the project
// switch and save, the database task queue that carries every store write off the GUI thread, and the
// device-list cache snapshot. Created once by the main window; observes the login manager always and
// the discovery subject while a search runs. The observer entries only record what arrives under a
// lock; GUI-thread timers hand discovered devices to the login pipeline (200 ms) and turn login results
// into the page's steps, at most 40 in flight (1 s).

#include "basic/basic_mtnInfo.h"
#include "common/common_pageWorkers.h"
#include "db/projectbean.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "device/dev_plainBeans.h"
#include "device/dev_searchModeBean.h"
#include "device/dev_subject.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_sqlQueue.h"
#include "orvexsdk.h"
#include "widgets/filtercondition.h"

#include <QHash>
#include <QMap>
#include <QModelIndex>
#include <QSet>
#include <QWidget>

#include <functional>

class CBasicImportDlg;
class CBasicTableHeaderView;
class CBasicTableModel;
class CBasicTableView;
class CCfgCenterThread;
class CDevThread;
class CFilterColumn;
class CHoverImgBtn;
class CMdfIpDlg;
class CMdfIpFileImport;
class CModifyIPWgt;
class CMovieBtn;
class CMtnmaintainDlg;
class CPWZDevLogin;
class CRemoteCfgThread;
class CSearchCfg;
class CSearchDevWgt;
class CVXNoFocusDelegate;
class CommonPageWdt;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSizeGrip;
class QThread;
class QTimer;
class WaitWidget;

class CBasicMainWgt : public QWidget, public IObserver<CUIDeviceBean>, public IObserver<stDiscoveryBean>
{
    Q_OBJECT
public:
    // Hands devices to the login pipeline; the default is the process-wide login manager.
    using LoginHandOff = std::function<void(QList<CUIDeviceBean> &)>;
    // Starts one discovery pass over a range; the default is the process-wide discovery.
    using DiscoverFn = std::function<int(const QString &, const QString &)>;

    static constexpr qint64 kDefaultProjectId = CDevListStore::kDefaultProjectId;
    static constexpr int kProjectDevLimit = CDevListStore::kProjectDevLimit;
    // Login results turned into steps at the same time; the rest wait for the next tick.
    static constexpr int kMaxEventsInFlight = CLoginEventDispatcher::kMaxEventsInFlight;

    explicit CBasicMainWgt(QWidget *parent = nullptr);
    ~CBasicMainWgt() override;

    // Observer entries, called on the login pool's and the SDK's discovery threads: copy and return.
    void Update(CUIDeviceBean &bean) override;
    void Update(stDiscoveryBean &answer) override;

    // Filtering and the table page.
    void setFilterCondition(const stFilterCondition &condition);
    void setFrameFilter(const stFilterCondition &condition);
    QMap<qint64, CUIDeviceBean> getDevMap();
    CSharedBeanList &getFilterDevList() { return m_oFilterDevList; }
    void refreshPage();
    void clearSelection();
    void setSelectCount(int count);
    void setColumnFilter(CUICustomMadeBean &bean);
    void updateDevInfo(CUIDeviceBean &bean);
    // Ends a batch member's event: leaves the batch, returns its unit in flight, logs it out.
    void finishLoginEvent(CUIDeviceBean &bean);

    // Guards of the page's commands.
    bool isDevUpgrading(const CUIDeviceBean &bean);
    static bool isSupportDevType(const QList<CUIDeviceBean> &devices, const QSet<qint64> &extraTypes = {});
    bool isModifyIpSupported(const QList<CUIDeviceBean> &devices) const;

    // Projects and the database queue.
    void addSqlTask(int kind, QList<CUIDeviceBean> &devices);
    void switchProject(int projectId);
    qint64 getCurProjectId() const { return m_oStore.currentProjectId(); }
    int prepareSaveDevList();
    void deleteProjects(QList<CProjectBean> &projects);

    // The device-list cache: a snapshot of the map with the channel lists, written off the GUI thread.
    void startSavePjtDevList();
    QList<CUIDeviceBean> readPjtDevList() const;

    // The page's device records.
    CDevListStore &store() { return m_oStore; }
    // The page's login results on their way to its steps.
    CLoginEventDispatcher &dispatcher() { return *m_pDispatcher; }
    // Seams for tests and for the wiring of later steps.
    void setLoginHandOff(LoginHandOff handOff) { m_loginHandOff = std::move(handOff); }
    void setDiscoverFn(DiscoverFn discover) { m_discoverFn = std::move(discover); }
    CDevListSqlQueue *sqlQueue() const { return m_pSqlQueue; }
    CBasicTableModel *tableModel() const { return m_pModel; }
    CBasicTableView *tableView() const { return m_pTableView; }
    CommonPageWdt *pageWidget() const { return m_pPageWgt; }
    WaitWidget *waitWidget() const { return m_pWaitWidget; }
    QWidget *clearButton() const;
    QWidget *saveProjectButton() const;
    QLabel *selectCountLabel() const { return m_pSelectCntLbl; }
    QList<CUIDeviceBean> &currentPageDevices() { return m_devList; }
    bool isSearching() const { return m_bSearching; }
    bool isRefreshing() const { return m_bRefreshing; }
    int batchDoneCount() const { return m_nBatchDoneCount; }
    int confirmState() const { return m_nConfirmState; }
    void setSearchModeBean(const CUISearchModeBean &bean) { m_oSearchModeBean = bean; }
    const CSharedBeanList &searchUpdateList() const { return m_oSearchUpdateList; }
    // Starts a batch over the devices as the page's operation commands do before their hand-off.
    void setBatchCfgList(const QList<CUIDeviceBean> &devices);
    const QList<CUIDeviceBean> &cachedDevList() const { return m_oCachedDevList; }
    // Replaces the shown project's devices (and the default project's copy in the default project).
    void setDevicesForTest(const QList<CUIDeviceBean> &devices);
    CCfgCenterThread *cfgCenter() const { return m_pCfgCenterThread; }
    CRemoteCfgThread *remoteCfg() const { return m_pRemoteCfgThread; }

    // -- view: filter, status keywords, paging, columns, row buttons, login dialog --
    // Whether the keyword text of the device's operation status contains the keyword (any case).
    static bool isOperateStatusMatch(const CUIDeviceBean &dev, const QString &keyword);
    // The status text the keyword is matched against: the table's text with the progress of uploads
    // and upgrades, "--" for statuses without a text of their own.
    static QString operateStatusKeywordText(const CUIDeviceBean &dev);
    // Column flags from group [ListItems] of res/config.ini; unchanged when "ShowVersion" is unset.
    static void loadListItems(CUICustomMadeBean &bean);
    // Width of a device-table column in pixels.
    static int columnWidth(int column, bool cloudService);
    int sortColumn() const { return m_nSortColumn; }
    Qt::SortOrder sortOrder() const { return m_eSortOrder; }
    QTimer *probeTimer() const { return m_pProbeTimer; }

    // -- add: adding by hand, import-failure report, channel lists --
    // Address prefixes (first three octets) of an import, each with its lowest and highest last octet.
    static QList<QPair<QString, QString>> collectAddRanges(const QList<CUIDeviceBean> &devices);
    // Id of a device a management server lists: the id of the filtered row with its address and port,
    // else port * 2^32 + its IPv4 address, which no store id reaches.
    static qint64 pwzDevId(const CUIDeviceBean &bean, const CSharedBeanList &filtered);
    void setAllDevList(QList<CUIDeviceBean> &list);
    // Writes the import-failure report from m_oAddFailList; false when it could not be written.
    bool exportFailureReport();
    // One discovery pass per range, in order; runs on the global pool after an offline add.
    void discoverAddedRanges(const QList<QPair<QString, QString>> &ranges);
    // Records the channel children of a logged-in NVR, or of one that is offline from the cache file.
    void getNvrChannelList(CUIDeviceBean &bean);
    QString failReportPath() const { return m_strFailReportPath; }
    const QList<QPair<QString, QString>> &addRangeList() const { return m_oAddRangeList; }
    const QMap<qint64, QList<CUIDeviceBean>> &nvrChannelMap() const { return m_oNvrChannelMap; }
    const QMap<QStringList, QList<CUIDeviceBean>> &channelTreeMap() const { return m_oChannelTreeMap; }
    CPWZDevLogin *pwzLogin() const { return m_pPwzLogin; }
    // Test seam: how long an offline add stays attached to discovery after its last pass started.
    void setAddProbeGraceMs(int ms);
    bool isAddProbeRunning() const;

    // -- operations: password, restart, restore, maintenance, preview, capacity, result sync --
    // Stores the password as the remembered default login password of the device class of typeCode
    // (res/config.ini, [NVRUserInfo] for 101 to 103, else [IPCUserInfo], encoded).
    static void saveDefaultPassword(const QString &password, qint64 typeCode);
    // Groups of device types that one maintenance may mix: {1,2,3}, {4,5}, {6}, {101,102}, the rest.
    static bool isSameDevGroup(QList<CUIDeviceBean> &devices);
    // Turns a logged-in maintenance device into the request the running maintenance chose.
    void dispatchMtnRequest(CUIDeviceBean &bean);
    QMenu *sysCfgMenu() const { return m_pSysCfgMenu; }
    QWidget *pswdManageButton() const;
    const stMtnInfo &mtnInfo() const { return m_mtnInfo; }
    QString cfgExportPath() const { return m_strCfgExportPath; }
    QString cfgImportPath() const { return m_strCfgImportPath; }
    QString diagnosisPath() const { return m_strDiagnosisPath; }
    const QList<CUIDeviceBean> &capLoginList() const { return m_oCapLoginList; }

    // -- address change: network-address dialog, modify-IP import and export, results --
    // The address-change history: successful changes since start-up, handed to each new dialog.
    const QList<CBatchEditNetAddrBean> &mdfIpSuccessList() const { return m_oMdfIpSuccessList; }
    // The open network-address dialog and batch import dialog (null while none runs).
    CMdfIpDlg *mdfIpDialog() const { return m_pMdfIpDlg; }
    CBasicImportDlg *importDialog() const { return m_pImportDlg; }
    CModifyIPWgt *modifyIPWidget() const { return m_pMdfIPWgt; }
    bool isCfgInfoReady() const { return m_bCfgInfoReady; }
    const QList<CUIDeviceBean> &importDevList() const { return m_importDevList; }
    // Reads a modify-IP file, matches its rows with the devices and hands the matched rows to the engine.
    void readMdfIpFile(QString path, QList<CUIDeviceBean> &devices);

public slots:
    void slotFilter(stFilterCondition condition);
    void slotRefreList();
    void hideWaitDlg();

    void slotSearchBtnClicked();
    void slotSearchSettingClicked();
    void slotRefreshBtnClicked();
    void slotEditBtnClicked();
    void slotDeleteBtnClicked();
    void slotClearBtnClicked();
    void slotFilterColumn();
    void slotUpdateFilterColumns();

    void slotDevCfgFinished(CUIDeviceBean &bean, bool success);
    void slotUpdateDeviceCfgStatus(CUIDeviceBean &bean);

    void slotUptDcvDevTOut();
    void slotDealWithLoginedEvent();
    void slotCheckSearchTOut();
    void slotCheckRefreshTOut();
    void slotCancelTask();
    void slotTaskFinished();

    void slotSaveToPro(qlonglong projectId);
    void slotDefaultProjectDevIsNull(bool &isNull);

    void slotChangeSelectCnt();
    void slotPageChanged(int startItem, int pageSize);
    void slotSortColumnChanged(int column, Qt::SortOrder order);

    // -- view slots --
    void onRemote();
    void OnRemoteCfgFinish();
    void onCloudServe();
    void onDetails();
    void on_oExportBtn_clicked();
    void slotUpdateProbeData();
    void slotSyncFilter(stFilterCondition condition);
    void onMouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);

    // -- add slots --
    void slotManualBtnClicked();
    void showWaitDlg();
    void showWaitDlg(bool bStop);
    void showWaitDlg(bool bStop, bool bProgress);
    void slotUpdateDevChannelInfo(QList<CUIDeviceBean> &devices);
    void slotUMSDevLoginResult(CUIDeviceBean &bean);

    // -- operation slots --
    void on_oPswdManageBtn_clicked();
    void slotRestart();
    void slotEasyRestore();
    void slotAllRestore();
    void slotMaintain();
    void slotPreviewBtnClicked();
    void slotCapLogin(QList<CUIDeviceBean> &devices, ULONG kind);
    void slotCapResult(CUIDeviceBean &bean);
    void slotUpdateDevState(const CUIDeviceBean &bean);
    void slotCfgFinishRefresh();
    void slotMdfPswdFinished(bool changed, QString password, ULONG devType);
    void slotSyncDevUpgradeStatus(QList<CUIDeviceBean> &devices);
    void slotCusUgdBatchLoginDev(QList<CUIDeviceBean> &devices);

    // -- address-change slots --
    void slotMdfIPBtnClicked();
    void slotGetCfgInfoFinish(QList<CUIDeviceBean> &devices);
    void slotMdfIP(QList<CUIDeviceBean> &devices);
    void slotSaveMdifList(QList<CBatchEditNetAddrBean> &list);
    void slotModifyDHCP(QList<CBatchEditNetAddrBean> &rows, bool dhcp);
    void slotImportMdfIP();
    void slotGetDevList(QString strPath, bool bExport);
    void slotModifyIPResult(CBatchEditNetAddrBean &result);
    void slotRelationModifyIPSuccess(CBatchEditNetAddrBean &result);

signals:
    void sigDeleteDev();
    void sigUpdateDevCount(int count);
    void sigUpProgress(int value);
    void sigDevChange(bool changed);
    void sigPwzLogin(QList<CUIDeviceBean> &servers);
    void sigUpdateColumn(CUICustomMadeBean &bean);
    void sigDeleteProFinished(QList<CProjectBean> &projects);
    void sigSaveDefaultProject();
    void sigFilteredListChanged();
    void sigLogout(CUIDeviceBean &bean);
    void sigModfiyDHCPResult(CUIDeviceBean &bean, OPERATE_STATUS_E status);
    void sigModifyResult();
    // Hand-offs of the dispatcher to the configuration engine and the upgrade pages.
    void sigMtnRestart(CUIDeviceBean &bean);
    void sigMtnDevReset(quint32 mode, CUIDeviceBean &bean);
    void sigCheckUpgrade(CUIDeviceBean &bean);
    void sigGetUgdCheckInfoFinish(CUIDeviceBean &bean);
    void sigModifyDHCP(CUIDeviceBean &bean);
    // A logged-in device of a maintenance batch reaches its step (before the request goes out).
    void sigMaintenance(CUIDeviceBean &bean);
    // Requests to the configuration engine and the web-page opener.
    void sigRemoteCfg(CUIDeviceBean &bean);
    void sigDevMtn(ULONG kind, QString path, CUIDeviceBean &bean);
    void sigDevMtn(QString path, QString password, CUIDeviceBean &bean);
    void sigDevMtnExport(QString folder, CUIDeviceBean &bean);
    void sigDevMtnExport(QString folder, QString password, CUIDeviceBean &bean);
    void sigModifyPasswd(QString password, CUIDeviceBean &bean);
    void sigModifyPasswd(QString password, QString verification, CUIDeviceBean &bean);
    void sigMdfIp(QList<CBatchEditNetAddrBean> &entries, bool dhcp);
    void sigImportOSDCfg(CUIDeviceBean &bean, ORVEX_OSD_CONTENT_S &content, ORVEX_OSD_CONTENT_STYLE_S &style);
    void sigImportDevName(CUIDeviceBean &bean);
    void sigGetCfgInfo(QList<CUIDeviceBean> &devices);
    void sigExportMdfIPCfg(QString path, QList<CUIDeviceBean> &devices);

    // -- add signals --
    void sigUpdateDevChannelFinished(QMap<QStringList, QList<CUIDeviceBean>> &tree);

    // -- operation signals --
    void sigLoginAllResultCap(CUIDeviceBean &bean);
    void sigloginResultCap(QList<CUIDeviceBean> &devices);

    // -- address-change signals --
    void sigMdfIP(QList<CUIDeviceBean> &devices);
    void sigModifyIPResult(CBatchEditNetAddrBean &result);
    void sigImportResult(OPERATE_STATUS_E status, qint32 count);
    void sigSetDevList(QList<CUIDeviceBean> &devices);
    void sigExportEnd();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The table's resizes: its spare width goes to the data columns.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void setupTable();
    void setupWorkers();
    void retranslateUi();

    // The selected devices of the current table page, in row order. False when the command must stop
    // (nothing selected, or a device under upgrade).
    bool collectSelectedDevs(QList<CUIDeviceBean> &devices);
    QList<CUIDeviceBean> selectedDevsOfPage() const;
    void showProgress(int total);
    void resetPageActivity();
    // The dispatcher's table: one handler per login event type.
    void setupLoginHandlers();
    void onSearchLogin(CUIDeviceBean &bean);
    void onRefreshLogin(CUIDeviceBean &bean);
    // Keeps a logged-in device of a search or refresh batch: its update row, its map entry, and its
    // handle logged out once.
    void keepLoggedInDevice(CUIDeviceBean &bean, CSharedBeanList &updates);
    void onEditLogin(CUIDeviceBean &bean);
    void handToLogin(QList<CUIDeviceBean> &devices);
    void startDiscovery();
    // True, with the user told which, while a search or a refresh runs: neither starts over the other.
    bool isSearchOrRefreshRunning();
    void loadStoredDevices();
    void applyColumnLayout(const CUICustomMadeBean &bean);
    void spreadSpareWidth();
    bool isDevMatchFilter(const CUIDeviceBean &bean) const;
    // Applies the filter to the given devices only, in the id-ordered filtered list, and shows the page;
    // beyond kRowsPerTurn devices the rest follow on the next turns of the event loop.
    void filterChangedRows(const QList<qint64> &ids);
    void filterRowSlice();
    // Hands the next slice of the found devices to the login pipeline.
    void handOffLoginSlice();
    // Brings the table page up to date after the given devices changed in the filtered list: rows
    // added, removed and rewritten one by one, never a reset.
    void showChangedRows(const QList<qint64> &ids);
    void scheduleSpreadSpareWidth();
    int showMessage(int kind, const QString &text);
    void onSqlTaskFinished(int kind, int status, QList<CProjectBean> projects);
    // Each share of the page makes its own connections at construction.
    void setupViewCommands();
    void setupAddCommands();
    void setupOperationCommands();
    void setupMdfIpCommands();
    // Steps of login events whose pages hand over elsewhere (one per event type).
    void onPswdLogin(CUIDeviceBean &bean);        // 3
    void onCapacityLogin(CUIDeviceBean &bean);    // 18
    void onCloudLogin(CUIDeviceBean &bean);       // 22
    void onDetailsLogin(CUIDeviceBean &bean);     // 23
    void onAddLogin(CUIDeviceBean &bean);         // 31
    void onChannelListLogin(CUIDeviceBean &bean); // 40
    void onPreviewLogin(CUIDeviceBean &bean);     // 47

    // -- view: private --
    // Hands the device of the table's current row to the login manager for a one-device event (22
    // cloud service, 23 details). False when no row is current.
    bool startRowLoginEvent(int eventType);
    // A per-device dialog has taken the bean's login handle and logged it out (or kept it for an
    // upgrade): the bean and every stored copy forget the handle, so the event's end logs out nothing.
    void forgetDialogHandle(CUIDeviceBean &bean);

    // -- add: private --
    // Drops devices already listed, gives the others their ids; processEvents after each when asked.
    QList<CUIDeviceBean> checkDuplicatesAndIds(const QList<CUIDeviceBean> &devices, bool keepResponsive);
    void addOffline(const QList<CUIDeviceBean> &devices, int importTotal);
    void addOnline(const QList<CUIDeviceBean> &devices, int addCount);
    void reportAddFailures(int total);
    void endAddProbe();
    stAddFailInfo addFailure(const CUIDeviceBean &bean, const QString &reason) const;
    void loadCachedDevList();
    void completeChannelTree();

    // -- operations: private --
    // Restart and the two restores: one procedure with the pending code and the question.
    void startDeviceOperation(int code, const QString &question);
    // The selected devices of the table page marked with the code; false when the command stops.
    bool collectOperationDevs(int code, QList<CUIDeviceBean> &devices);
    // Asks the maintenance dialog for the request and starts the batch when it is confirmed.
    void runMaintenanceDialog(const QList<CUIDeviceBean> &devices);
    // Starts a confirmed restart, restore or maintenance batch.
    void startConfirmedBatch(const QList<CUIDeviceBean> &devices);

    // -- address change: private --
    // The selected devices of an address change; false (with the user told why) when it cannot start.
    bool collectModifyIpDevs(QList<CUIDeviceBean> &devices);
    // Seeds the address-change history (and the map's mask, gateway and handle) with device d.
    void syncMdfIpAddress(const CUIDeviceBean &d);
    // Moves the result's device to its new address in the maps (only a success unless anyStatus),
    // refreshes the table and queues the store update of every device of the page.
    void applyAddressChange(const CBatchEditNetAddrBean &result, bool anyStatus);

    // Form.
    QHBoxLayout *m_pGripLayout = nullptr;
    CMovieBtn *m_pRefreshBtn = nullptr;
    CSearchDevWgt *m_pSearchWgt = nullptr;
    CHoverImgBtn *m_pManuSearchBtn = nullptr;
    CHoverImgBtn *m_pEdtBtn = nullptr;
    CHoverImgBtn *m_pDeleteBtn = nullptr;
    CHoverImgBtn *m_pPswdManageBtn = nullptr;
    CHoverImgBtn *m_pSysCfgBtn = nullptr;
    CHoverImgBtn *m_pExportBtn = nullptr;
    QLabel *m_pSelectedLbl = nullptr;
    QLabel *m_pSelectCntLbl = nullptr;
    QLabel *m_pDevicesLbl = nullptr;
    CHoverImgBtn *m_pClearBtn = nullptr;
    CHoverImgBtn *m_pSaveProjectBtn = nullptr;
    CBasicTableView *m_pTableView = nullptr;
    CBasicTableHeaderView *m_pHeaderView = nullptr;
    CommonPageWdt *m_pPageWgt = nullptr;
    QMenu *m_pSysCfgMenu = nullptr;
    QSizeGrip *m_pSizeGrip = nullptr;

    CBasicTableModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    WaitWidget *m_pWaitWidget = nullptr;
    CFilterColumn *m_pFilterColumn = nullptr;
    CSearchCfg *m_pSearchCfg = nullptr;
    CDevListSqlQueue *m_pSqlQueue = nullptr;

    QTimer *m_pDiscoveryTimer = nullptr;
    QTimer *m_pRefreshTimer = nullptr;
    QTimer *m_pSearchTimer = nullptr;

    CPageWorkers m_oWorkers;
    CPWZDevLogin *m_pPwzLogin = nullptr;
    CDevThread *m_pDevThread = nullptr;
    CCfgCenterThread *m_pCfgCenterThread = nullptr;
    CRemoteCfgThread *m_pRemoteCfgThread = nullptr;

    // Device records.
    CDevListStore m_oStore;
    stFilterCondition m_oFilterCondition;
    // The shown devices that pass the filter, in id order: the store's own beans, shared.
    CSharedBeanList m_oFilterDevList;
    QList<CUIDeviceBean> m_devList;
    CSharedBeanList m_oSearchUpdateList;
    CSharedBeanList m_oRefreshUpdateList;
    QList<CUIDeviceBean> m_refreshDevList;
    QList<CUIDeviceBean> m_searchDevList;
    QMap<qint64, QList<CUIDeviceBean>> m_oNvrChannelMap;
    QList<CUIDeviceBean> m_oCachedDevList;
    QList<CUIDeviceBean> m_oBatchUpdateList;

    // Login events.
    CLoginEventDispatcher *m_pDispatcher = nullptr;

    // State on the GUI thread.
    bool m_bSearching = false;
    bool m_bRefreshing = false;
    bool m_bCancelRequested = false;
    int m_nBatchDoneCount = 0;
    int m_nBatchTotalCount = 0;
    int m_nConfirmState = -1;
    int m_nSortColumn = 2;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    int m_nPageStart = 0;
    int m_nPageSize = 500;
    bool m_bSpreadPending = false;
    static constexpr int kRowsPerTurn = 64;
    QList<qint64> m_lstRowsToFilter;
    QTimer *m_pRowSliceTimer = nullptr;
    // Found devices on their way to the login pipeline.
    static constexpr int kLoginsPerTurn = 500;
    CSharedBeanList m_lstLoginWaiting;
    QTimer *m_pLoginSliceTimer = nullptr;
    QString m_strDevInfoExportPath;
    CUISearchModeBean m_oSearchModeBean;

    // Projects.
    qint64 m_saveProjectId = -1;
    bool m_bSaveLimitHit = false;
    QList<CUIDeviceBean> m_saveDevList;
    QList<CProjectBean> m_delProjectList;

    LoginHandOff m_loginHandOff;
    DiscoverFn m_discoverFn;

    // -- view: members --
    QTimer *m_pProbeTimer = nullptr;

    // -- add: members --
    QList<stAddFailInfo> m_oAddFailList;
    QString m_strFailReportPath;
    int m_nAddCount = 0;
    QList<QPair<QString, QString>> m_oAddRangeList;
    QMap<QStringList, QList<CUIDeviceBean>> m_oChannelTreeMap;
    // Ends the discovery attachment of an offline add once its answers had time to arrive.
    QTimer *m_pAddProbeTimer = nullptr;
    // Set while an add runs: its loops call processEvents, and a second click must not start another.
    bool m_bAddRunning = false;

    // -- operations: members --
    stPswdManageInfo m_oPswdManageInfo;
    QList<CUIDeviceBean> m_oCapLoginList;
    stMtnInfo m_mtnInfo;
    CMtnmaintainDlg *m_pMtnDlg = nullptr;
    QString m_strCfgExportPath;
    QString m_strCfgImportPath;
    QString m_strDiagnosisPath;

    // -- address change: members --
    CModifyIPWgt *m_pMdfIPWgt = nullptr;
    CMdfIpDlg *m_pMdfIpDlg = nullptr;
    CBasicImportDlg *m_pImportDlg = nullptr;
    CMdfIpFileImport *m_pMdfIpFileImport = nullptr;
    // Set when the engine has read the devices' network settings for the dialog about to open.
    bool m_bCfgInfoReady = false;
    QList<CBatchEditNetAddrBean> m_oMdfIpSuccessList;
    QList<CUIDeviceBean> m_importDevList;
};
