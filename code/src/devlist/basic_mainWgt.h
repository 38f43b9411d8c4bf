#pragma once

// The device list page, page 0 of the main window: the devices of the current project in a paged,
// sortable table with the page's list commands (edit, delete, clear). Created once by the main window;
// observes the login manager always, and hands the login results to its dispatcher, which turns them
// into the page's steps, at most 40 in flight. The search and refresh, the projects with the database
// queue, and the adding, operation, address-change and per-row commands live in collaborators the page
// owns; they reach the page through IDevListCommandHost.

#include "common/common_pageWorkers.h"
#include "config/cfg_osdCsv.h"
#include "db/projectbean.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"
#include "device/dev_plainBeans.h"
#include "device/dev_subject.h"
#include "devlist/basic_devListCommandHost.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_sqlQueue.h"
#include "widgets/filtercondition.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QModelIndex>
#include <QSet>
#include <QWidget>

#include <functional>

class CBasicTableHeaderView;
class CBasicTableModel;
class CBasicTableView;
class CCfgCenterThread;
class CDevListAddCommands;
class CDevReturnWatch;
class CDevListMdfIpCommands;
class CDevListOperationCommands;
class CDevListProjectCommands;
class CDevListRowCommands;
class CDevListSearchCommands;
class CDevThread;
class CFilterColumn;
class CHoverImgBtn;
class CModifyIPWgt;
class CMovieBtn;
class CPWZDevLogin;
class CRemoteCfgThread;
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

class CBasicMainWgt : public QWidget, public IObserver<CUIDeviceBean>, private IDevListCommandHost
{
    Q_OBJECT
public:
    // Hands devices to the login pipeline; the default is the process-wide login manager.
    using LoginHandOff = std::function<void(QList<CUIDeviceBean> &)>;

    static constexpr qint64 kDefaultProjectId = CDevListStore::kDefaultProjectId;
    static constexpr int kProjectDevLimit = CDevListStore::kProjectDevLimit;
    // Login results turned into steps at the same time; the rest wait for the next tick.
    static constexpr int kMaxEventsInFlight = CLoginEventDispatcher::kMaxEventsInFlight;

    explicit CBasicMainWgt(QWidget *parent = nullptr);
    ~CBasicMainWgt() override;

    // Observer entry, called on the login pool's threads: copy and return.
    void Update(CUIDeviceBean &bean) override;

    // Filtering and the table page.
    void setFilterCondition(const stFilterCondition &condition);
    const stFilterCondition &filterCondition() const { return m_oFilterCondition; }
    void setFrameFilter(const stFilterCondition &condition);
    QMap<qint64, CUIDeviceBean> getDevMap();
    CSharedBeanList &getFilterDevList() { return m_oFilterDevList; }
    void refreshPage();
    void clearSelection() override;
    void setColumnFilter(CUICustomMadeBean &bean);
    void updateDevInfo(CUIDeviceBean &bean) override;
    // Ends a batch member's event: leaves the batch, returns its unit in flight, logs it out.
    void finishLoginEvent(CUIDeviceBean &bean) override;

    // Guards of the page's commands.
    bool isDevUpgrading(const CUIDeviceBean &bean);

    // The page's device records.
    CDevListStore &store() { return m_oStore; }
    // The page's login results on their way to its steps.
    CLoginEventDispatcher &dispatcher() { return *m_pDispatcher; }
    // The page's command groups.
    CDevListAddCommands &addCommands() { return *m_pAddCommands; }
    CDevListOperationCommands &operations() { return *m_pOperations; }
    CDevListMdfIpCommands &addressChange() { return *m_pMdfIpCommands; }
    // The search and refresh, and the projects with the database queue.
    CDevListSearchCommands &search() { return *m_pSearch; }
    CDevListProjectCommands &projects() { return *m_pProjects; }
    // The restarted devices the page waits for.
    CDevReturnWatch &returnWatch() { return *m_pReturnWatch; }
    // Seam for tests and for the wiring of later steps.
    void setLoginHandOff(LoginHandOff handOff) { m_loginHandOff = std::move(handOff); }
    // Starts a batch over the devices as the page's operation commands do before their hand-off.
    void setBatchCfgList(const QList<CUIDeviceBean> &devices);

public slots:
    // A whole pass over the list: a new filter, page or project.
    void slotFilter(stFilterCondition condition);
    // The rows of the devices the store noted as changed since the last filter.
    void slotRefreList();
    void hideWaitDlg() override;

    void slotEditBtnClicked();
    void slotEditRowClicked();
    void slotDeleteBtnClicked();
    void slotClearBtnClicked();
    void slotFilterColumn();
    void slotUpdateFilterColumns();

    void slotDevCfgFinished(CUIDeviceBean &bean, bool success);
    void slotUpdateDeviceCfgStatus(CUIDeviceBean &bean);

    void slotCancelTask();
    void slotTaskFinished();

    void slotChangeSelectCnt();
    void slotPageChanged(int startItem, int pageSize);

    // Stores the devices discovery completed while adding by hand (every 10 s).
    void slotUpdateProbeData();

    // -- results of the window's other pages --
    void slotUpdateDevChannelInfo(QList<CUIDeviceBean> &devices);
    void slotCapLogin(QList<CUIDeviceBean> &devices, quint32 kind);
    void slotCapResult(CUIDeviceBean &bean);
    void slotUpdateDevState(const CUIDeviceBean &bean);
    void slotCfgFinishRefresh();
    void slotSyncDevUpgradeStatus(QList<CUIDeviceBean> &devices);
    void slotCusUgdBatchLoginDev(QList<CUIDeviceBean> &devices);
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
    void sigDevMtn(quint32 kind, QString path, CUIDeviceBean &bean);
    void sigDevMtn(QString path, QString password, CUIDeviceBean &bean);
    void sigDevMtnExport(QString folder, CUIDeviceBean &bean);
    void sigDevMtnExport(QString folder, QString password, CUIDeviceBean &bean);
    void sigModifyPasswd(QString password, CUIDeviceBean &bean);
    void sigModifyPasswd(QString password, QString verification, CUIDeviceBean &bean);
    void sigMdfIp(QList<CBatchEditNetAddrBean> &entries, bool dhcp);
    void sigImportOSDCfg(CUIDeviceBean &bean, const stOSDImportInfo &row);
    void sigImportDevName(CUIDeviceBean &bean);
    void sigGetCfgInfo(QList<CUIDeviceBean> &devices);
    void sigExportMdfIPCfg(QString path, QList<CUIDeviceBean> &devices);
    // The channel tree of the NVR page's devices.
    void sigUpdateDevChannelFinished(QMap<QStringList, QList<CUIDeviceBean>> &tree);
    // The capacity page's login results.
    void sigLoginAllResultCap(CUIDeviceBean &bean);
    void sigloginResultCap(QList<CUIDeviceBean> &devices);
    // Address-change results to the open dialogs.
    void sigModifyIPResult(CBatchEditNetAddrBean &result);
    void sigImportResult(OPERATE_STATUS_E status, qint32 count);
    void sigSetDevList(QList<CUIDeviceBean> &devices);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The table's resizes: its spare width goes to the data columns.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Ends the running batch where it stands (Stop, or leaving the project): its devices take no further
    // step, what it changed is kept, the overlay goes.
    void endBatch();
    // Ends a wait shown by showDeviceWait (Stop, Escape, another page chosen): logins still running are
    // only logged out when they answer, an edit keeps the credentials the user gave.
    void stopDeviceWait();
    void buildForm();
    // Asks for the user name and password and logs the devices in with them (the Edit command).
    void editDevices(QList<CUIDeviceBean> &devices);
    void setupTable();
    void setupWorkers();

    // The selected devices of the current table page, in row order. False when the command must stop
    // (nothing selected, or a device under upgrade).
    bool collectSelectedDevs(QList<CUIDeviceBean> &devices) override;
    QList<CUIDeviceBean> selectedDevsOfPage() const override;
    // The rest of what the command groups ask of the page.
    QWidget *dialogParent() override { return this; }
    void showWaitDlg(bool stopButton, bool progress) override;
    void showDeviceWait(const QString &what, bool progress) override;
    void resetBatchProgress(int total) override;
    void stepBatchProgress() override;
    int selectedCount() const override;
    const QList<CUIDeviceBean> &pageDevices() const override { return m_devList; }
    int currentRow() const override;
    const CSharedBeanList &filteredDevices() const override { return m_oFilterDevList; }
    void refilter(const QList<qint64> &ids) override { filterChangedRows(ids); }
    void refilterAll() override { slotFilter(m_oFilterCondition); }
    void addSqlTask(int kind, QList<CUIDeviceBean> &devices) override;
    // The dispatcher's table: one handler per login event type the page's own steps take.
    void setupLoginHandlers();
    void onEditLogin(CUIDeviceBean &bean);
    void handToLogin(QList<CUIDeviceBean> &devices) override;
    void applyColumnLayout(const CUICustomMadeBean &bean);
    void spreadSpareWidth();
    bool isDevMatchFilter(const CUIDeviceBean &bean) const override;
    // Applies the filter to the given devices and to those the store noted as changed, in the id-ordered
    // filtered list, and shows the page; beyond kRowsPerTurn devices the rest follow on the next turns
    // of the event loop. Results take this path; a whole pass (slotFilter) only a new filter, page or
    // project.
    void filterChangedRows(const QList<qint64> &ids);
    void filterRowSlice();
    // Brings the table page up to date after the given devices changed in the filtered list: rows
    // added, removed and rewritten one by one, never a reset.
    void showChangedRows(const QList<qint64> &ids);
    void scheduleSpreadSpareWidth();
    // Loads the fonts of the table's cells and header and draws their characters once, off screen.
    void warmCellText();
    int showMessage(int kind, const QString &text) override;
    // The command groups and their connections to the form, the workers and the page's signals.
    void setupCommandGroups();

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

    CPageWorkers m_oWorkers;
    CPWZDevLogin *m_pPwzLogin = nullptr;
    CDevThread *m_pDevThread = nullptr;
    CCfgCenterThread *m_pCfgCenterThread = nullptr;
    CRemoteCfgThread *m_pRemoteCfgThread = nullptr;
    // Sessions to log out, handed to the logout thread together: waking that thread once per
    // device can hold the window thread for milliseconds while a search delivers its results.
    QList<CUIDeviceBean> m_oPendingLogouts;
    QTimer *m_pLogoutTimer = nullptr;

    // Device records.
    CDevListStore m_oStore;
    stFilterCondition m_oFilterCondition;
    // The shown devices that pass the filter, in id order: the store's own beans, shared.
    CSharedBeanList m_oFilterDevList;
    QList<CUIDeviceBean> m_devList;
    QList<CUIDeviceBean> m_oBatchUpdateList;

    // Login events.
    CLoginEventDispatcher *m_pDispatcher = nullptr;
    // Command groups.
    CDevListAddCommands *m_pAddCommands = nullptr;
    CDevListOperationCommands *m_pOperations = nullptr;
    CDevListMdfIpCommands *m_pMdfIpCommands = nullptr;
    CDevListRowCommands *m_pRowCommands = nullptr;
    CDevReturnWatch *m_pReturnWatch = nullptr;
    CDevListSearchCommands *m_pSearch = nullptr;
    CDevListProjectCommands *m_pProjects = nullptr;

    // State on the GUI thread.
    bool m_bCancelRequested = false;
    // The overlay shows a wait the user may stop (showDeviceWait).
    bool m_bDeviceWait = false;
    int m_nBatchDoneCount = 0;
    int m_nBatchTotalCount = 0;
    int m_nSortColumn = 2;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    int m_nPageStart = 0;
    int m_nPageSize = 500;
    bool m_bSpreadPending = false;
    static constexpr int kSpreadEveryMs = 250;
    QElapsedTimer m_oSpreadClock;
    static constexpr int kRowsPerTurn = 32;
    QList<qint64> m_lstRowsToFilter;
    QTimer *m_pRowSliceTimer = nullptr;
    QString m_strDevInfoExportPath;

    LoginHandOff m_loginHandOff;

    // -- view: members --
    QTimer *m_pProbeTimer = nullptr;
    CModifyIPWgt *m_pMdfIPWgt = nullptr;
};
