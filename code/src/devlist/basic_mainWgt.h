#pragma once

// The device list page, page 0 of the main window: the devices of the current project in a paged,
// sortable table with the page's list commands (search, refresh, edit, delete, clear), the project
// switch and save, the database task queue that carries every store write off the GUI thread, and the
// device-list cache snapshot. Created once by the main window; observes the login manager always and
// the discovery subject while a search runs. Discovery intake and the login-event dispatch come later;
// until then the two observer entries only queue what they receive.

#include "db/projectbean.h"
#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"
#include "device/dev_plainBeans.h"
#include "device/dev_searchModeBean.h"
#include "device/dev_subject.h"
#include "devlist/basic_sqlQueue.h"
#include "widgets/filtercondition.h"

#include <QMap>
#include <QMutex>
#include <QReadWriteLock>
#include <QSet>
#include <QWidget>

#include <functional>

class CBasicTableHeaderView;
class CBasicTableModel;
class CBasicTableView;
class CDevThread;
class CFilterColumn;
class CHoverImgBtn;
class CMovieBtn;
class CPWZDevLogin;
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

    static constexpr qint64 kDefaultProjectId = 1;
    static constexpr int kProjectDevLimit = 10000;

    explicit CBasicMainWgt(QWidget *parent = nullptr);
    ~CBasicMainWgt() override;

    // Observer entries, called on the login pool's and the SDK's discovery threads: copy and return.
    void Update(CUIDeviceBean &bean) override;
    void Update(stDiscoveryBean &answer) override;

    // Filtering and the table page.
    void setFilterCondition(const stFilterCondition &condition);
    void setFrameFilter(const stFilterCondition &condition);
    QMap<qint64, CUIDeviceBean> getDevMap();
    QList<CUIDeviceBean> &getFilterDevList() { return m_oFilterDevList; }
    void refreshPage();
    void clearSelection();
    void setSelectCount(int count);
    void setColumnFilter(CUICustomMadeBean &bean);
    void updateDevInfo(CUIDeviceBean &bean);

    // Guards of the page's commands.
    bool isDevUpgrading(const CUIDeviceBean &bean);
    static bool isSupportDevType(const QList<CUIDeviceBean> &devices, const QSet<qint64> &extraTypes = {});
    bool isModifyIpSupported(const QList<CUIDeviceBean> &devices) const;

    // Projects and the database queue.
    void addSqlTask(int kind, QList<CUIDeviceBean> &devices);
    void switchProject(int projectId);
    qint64 getCurProjectId() const { return m_lCurProjectId; }
    int prepareSaveDevList();
    void deleteProjects(QList<CProjectBean> &projects);

    // The device-list cache: a snapshot of the map with the channel lists, written off the GUI thread.
    void startSavePjtDevList();
    QList<CUIDeviceBean> readPjtDevList() const;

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
    const QList<CUIDeviceBean> &batchCfgList() const { return m_oBatchCfgList; }
    bool isSearching() const { return m_bSearching; }
    bool isRefreshing() const { return m_bRefreshing; }
    bool isAcceptingLoginEvents() const { return m_bAcceptLoginEvent; }
    qint64 lastDevId() const { return m_lLastDevId; }
    int batchDoneCount() const { return m_nBatchDoneCount; }
    // Starts a batch over the devices as the page's operation commands do before their hand-off.
    void setBatchCfgList(const QList<CUIDeviceBean> &devices);
    const QList<CUIDeviceBean> &cachedDevList() const { return m_oCachedDevList; }
    // Replaces the shown project's devices (and the default project's copy in the default project).
    void setDevicesForTest(const QList<CUIDeviceBean> &devices);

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

    void slotSaveToPro(qlonglong projectId);
    void slotDefaultProjectDevIsNull(bool &isNull);

    void slotChangeSelectCnt();
    void slotPageChanged(int startItem, int pageSize);
    void slotSortColumnChanged(int column, Qt::SortOrder order);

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

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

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
    void stopAcceptingLoginEvents();
    void finishDevOperation(const CUIDeviceBean &bean);
    void handToLogin(QList<CUIDeviceBean> &devices);
    void startDiscovery();
    void loadStoredDevices();
    void applyColumnLayout(const CUICustomMadeBean &bean);
    bool isDevMatchFilter(const CUIDeviceBean &bean) const;
    int showMessage(int kind, const QString &text);
    void onSqlTaskFinished(int kind, QList<CProjectBean> projects);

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

    QThread *m_pPwzThread = nullptr;
    CPWZDevLogin *m_pPwzLogin = nullptr;
    QThread *m_pDevThreadThread = nullptr;
    CDevThread *m_pDevThread = nullptr;

    // Device records.
    QReadWriteLock m_oDevMapLock;
    QMap<qint64, CUIDeviceBean> m_oDevMap;
    QMap<qint64, CUIDeviceBean> m_oDefaultProDevMap;
    qint64 m_lLastDevId = 0;
    qint64 m_lCurProjectId = -1;
    QList<CUIDeviceBean> m_oAllStoredDevList;
    stFilterCondition m_oFilterCondition;
    QList<CUIDeviceBean> m_oFilterDevList;
    QList<CUIDeviceBean> m_devList;
    QList<CUIDeviceBean> m_oSearchUpdateList;
    QList<CUIDeviceBean> m_oRefreshUpdateList;
    QList<CUIDeviceBean> m_refreshDevList;
    QList<CUIDeviceBean> m_searchDevList;
    QMap<qint64, QList<CUIDeviceBean>> m_oNvrChannelMap;
    QList<CUIDeviceBean> m_oCachedDevList;

    // Discovery answers waiting for the intake, and discovered devices waiting for the login hand-off.
    QMutex m_oPendingMutex;
    QList<stDiscoveryBean> m_oPendingAnswers;
    QList<CUIDeviceBean> m_oPendingDevList;
    bool m_bHasPendingDev = false;

    // Login events.
    QReadWriteLock m_oLoginEventLock;
    QList<CUIDeviceBean> m_oLoginEventList;
    QList<CUIDeviceBean> m_oBatchCfgList;
    int m_nCurrentBatchCfgNum = 0;
    bool m_bAcceptLoginEvent = false;
    bool m_bEventQueueDrained = false;

    // State on the GUI thread.
    bool m_bSearching = false;
    bool m_bRefreshing = false;
    bool m_bManualAddMode = false;
    bool m_bCancelRequested = false;
    int m_nBatchDoneCount = 0;
    int m_nBatchTotalCount = 0;
    int m_nConfirmState = -1;
    int m_nSortColumn = 2;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    int m_nPageStart = 0;
    int m_nPageSize = 500;
    QString m_strDevInfoExportPath;
    CUISearchModeBean m_oSearchModeBean;

    // Projects.
    qint64 m_saveProjectId = -1;
    QList<CUIDeviceBean> m_saveDevList;
    QList<CProjectBean> m_delProjectList;

    LoginHandOff m_loginHandOff;
    DiscoverFn m_discoverFn;
};
