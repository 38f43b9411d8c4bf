#pragma once

// The device configuration page, page 1 of the main window: the devices the device list page has
// filtered, a table page at a time, with check marks and the buttons that configure the checked
// devices (basic and advanced dialogs, names and OSD, building relationships, display control,
// server settings). Every operation that needs a logged-in device marks the devices with a pending
// code and hands them to the login manager; the results are queued where they arrive and a 1 s timer
// hands them, at most 40 in hand, to the handler of their code. The page owns its own configuration
// engine, web-page opener and logout worker, each on a thread of its own, and the two runs that move
// settings between devices and files: the name, OSD and server-settings run behind the import dialog
// and the building-relationship run behind the Building Config menu.

#include "adv/adv_pageKinds.h"
#include "common/common_pageWorkers.h"
#include "devcfg/devcfg_loginQueue.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_batchEditQZCfgBean.h"
#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"
#include "device/dev_sharedBean.h"
#include "device/dev_subject.h"

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QReadWriteLock>
#include <QSet>
#include <QWidget>

#include <functional>

class CAdvCfgDlg;
class CBasicCfgDlg;
class CBasicImportDlg;
class CBasicTableHeaderView;
class CBasicTableView;
class CCfgCenterThread;
class CDevCap;
class CDevCfgImportRun;
class CDevCfgRelationRun;
class CDevThread;
class CFilterColumn;
class CHoverImgBtn;
class CKVMCfgDlg;
class CRemoteCfgThread;
class CVXNoFocusDelegate;
class CVXTableModel;
class CommonPageWdt;
class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSizeGrip;
class QTimer;
class WaitWidget;

class CDevCfgMainWgt : public QWidget, public IObserver<CUIDeviceBean>
{
    Q_OBJECT
public:
    // Hands devices to the login pipeline; the default is the process-wide login manager.
    using LoginHandOff = std::function<void(QList<CUIDeviceBean> &)>;

    // Batch states of the basic and advanced batches.
    enum BatchState
    {
        BatchRunning = 1,
        BatchIdle = 2,
        BatchWaitFirst = 3
    };

    explicit CDevCfgMainWgt(QWidget *parent = nullptr);
    ~CDevCfgMainWgt() override;

    // Called by the login manager on its threads with every login result of the program: copies it.
    void Update(CUIDeviceBean &bean) override;

    // The device list page's filtered list; the page keeps the pointer and writes results into it.
    void setFilteredList(CSharedBeanList *list);
    // A column choice made on the device list page.
    void setColumnFilter(CUICustomMadeBean &bean);

    void refreshPage();
    // Asks for one refreshPage for every result handled until it runs, in a later quiet turn of the
    // loop (runInQuietTurn). A result changes one row and a tick hands on up to 40 of them; rebuilding
    // the table (its rows, sort and column widths) once or twice per result held the window for tens
    // of milliseconds, and even once it is a turn's worth of work beside the tick and the paint. Asked
    // with no run or batch left going, it refreshes at once: the table shows how a run ended as it ends.
    void requestRefresh();
    void setSelectCount(int count);
    // True (with the note shown) when the device is being upgraded: the caller stops.
    bool isDevUpgrading(const CUIDeviceBean &bean);
    // Opens the shared import/export dialog for kind 1 device name, 2 OSD, 3 intelligent server, 4
    // management server, after checking the selected devices.
    void openImportDlg(int kind);

    // A column's width; the Operation column's with and without the cloud-service icon.
    static int columnWidth(int column, bool cloudService);

    // Seams for tests and for the window.
    void setLoginHandOff(LoginHandOff handOff) { m_loginHandOff = std::move(handOff); }
    void setLoginEventTickInterval(int ms);
    CDevCfgLoginQueue &loginQueue() { return m_oLoginQueue; }
    CVXTableModel *tableModel() const { return m_pModel; }
    CBasicTableView *tableView() const { return m_pTableView; }
    CommonPageWdt *pageWidget() const { return m_pPageWgt; }
    WaitWidget *waitWidget() const { return m_pWaitWidget; }
    QLabel *selectCountLabel() const { return m_pSelectCntLbl; }
    QWidget *emptyFrame() const { return m_pEmptyFrame; }
    QWidget *tableFrame() const { return m_pTableFrame; }
    CSharedBeanList *deviceList() const { return m_pDevList; }
    const QList<CUIDeviceBean> &shownList() const { return m_oShownList; }
    const QList<CUIDeviceBean> &batchCfgList() const { return m_oBatchCfgList; }
    int batchState() const { return m_nBatchState; }
    CBasicCfgDlg *basicDialog() const;
    CAdvCfgDlg *advDialog() const;
    CKVMCfgDlg *kvmDialog() const;
    CBasicImportDlg *importDialog() const { return m_pImportDlg; }
    CCfgCenterThread *cfgCenter() const { return m_pCfgCenter; }
    CRemoteCfgThread *remoteCfg() const { return m_pRemoteCfg; }
    CDevCfgImportRun *importRun() const { return m_pImportRun; }
    CDevCfgRelationRun *relationRun() const { return m_pRelationRun; }
    QMenu *importMenu() const { return m_pImportMenu; }
    QAction *downloadTemplateAction() const { return m_pDownloadTemplateAction; }
    QAction *relationImportAction() const { return m_pImportAction; }
    int importType() const { return m_nImportType; }
    int sortColumn() const { return m_nSortColumn; }
    Qt::SortOrder sortOrder() const { return m_eSortOrder; }

public slots:
    void slotIntegServerTriggered();
    void sloyManagServerTriggered();
    void slotBasicCfgBtnClicked();
    void slotAdvanceCfgBtnClicked();
    void slotModifyDevNameBtnClicked();
    void slotoModifyOSDBtnClicked();
    void slotDealWithLoginedEvent();
    void showWaitDlg(bool bStop, bool bProgress);
    void showWaitDlg(bool bStop);
    void showWaitDlg();
    void slotDevCfgFinished(CUIDeviceBean &bean, bool success);
    void slotBasicStartBatch();
    void slotCancelBaiscBatch();
    void slotCancelAdvBatch();
    void slotAdvStartBatch();
    void slotChangeSelectCnt();
    void slotPageChanged(int startItem, int count);
    void slotSortColumnChanged(int column, Qt::SortOrder order);
    void onDetails();
    void onRemote();
    void onCloudServe();
    void OnRemoteCfgFinish();
    void slotFilterColumn();
    void onMouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void slotClearCheckList();
    void slotUpdateFilterColumns();
    // Building Config: writes an empty template; imports a filled-in one for the checked devices.
    void slotDownloadTemplateTriggered();
    void slotImportTriggered();
    void slotRelationImportFaild(int code);
    void slotGetQZCheckList(QList<CUIDeviceBean> &devices);
    void slotAduBtnClicked();
    void slotAduMdfCfg(QList<CUIDeviceBean> &devices);
    // The overlay's Stop (or Escape), and leaving the page: a wait for an operation's first device (its
    // login, then the advanced dialog's reads) ends; nothing of it appears afterwards.
    void slotStopWait();

signals:
    void sigUpProgress(int value);
    void sigLogout(CUIDeviceBean &bean);
    void sigModfiyDHCPResult(CUIDeviceBean &bean, OPERATE_STATUS_E status);
    void sigModifyResult();
    void sigToDevManager();
    void sigRemoteCfg(CUIDeviceBean &oBean);
    void sigUpdateColumn(CUICustomMadeBean &bean);
    void sigCfgFinish();
    // The relationship worker was handed a template to read.
    void sigImportFile(QString path);
    void sigRelationMdfIpSuccess(CBatchEditNetAddrBean &result);
    void sigUpdateDevState(const CUIDeviceBean &bean);
    void sigGetAduCfgInfo(QList<CUIDeviceBean> &devices);
    void sigQZDevList(QList<CUIDeviceBean> &devices);
    void sigAduModifyCfgResult(CBatchEditQZCfgBean &oAduBean);
    void sigAduMdf(QList<CUIDeviceBean> &devices);
    void sigGetAduCfgInfoFinish(QList<CUIDeviceBean> &devices);
    void sigQZUpProgress(int progress);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // The table's resizes: its spare width goes to the data columns.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void retranslateUi();
    void initTableModel();
    void initTableView();
    void initMenus();
    void initThreads();
    // Makes the two runs and plays the login pipeline for them.
    void initRuns();
    // A device a run has finished with: its place is given back, a session it holds is logged out.
    void onRunDeviceFinished(const CUIDeviceBean &bean);
    void onRunIdle();
    void applyColumnFilter(const CUICustomMadeBean &bean);
    void spreadSpareWidth();
    void hideWaitDlg();
    // The overlay over a wait the user may stop (slotStopWait), saying what it waits for.
    void showDeviceWait(const QString &what);
    // Ends the pending operation where it stands, the device in hand given back when there is one.
    void abandonBatch(const CUIDeviceBean *inHand);
    int showMessage(int kind, const QString &text);
    // The checked devices of the shown list, in shown order.
    QList<CUIDeviceBean> selectedDevices() const;
    // Collects the checked devices with the pending code into the pending list; false (the user told
    // why) when nothing is selected or a device is being upgraded.
    bool collectBatch(int code);
    void handToLogin(const CUIDeviceBean &bean);
    void handToLogin(QList<CUIDeviceBean> &devices);
    // Logs in the first device of the pending list (the one the dialog will show).
    void loginFirstOfBatch();
    // Starts a checked batch: waits for its first device's login.
    void startBatch();
    // Hands the device of the table's current row to the login manager for a one-device operation.
    void startRowLogin(int code);

    // -- the batch pipeline --
    void dealLoginEvent(CUIDeviceBean &bean);
    void onBasicCfgLogined(CUIDeviceBean &bean);
    void onAdvCfgLogined(CUIDeviceBean &bean);
    // A batch device that did not log in, by batch state.
    void onBatchLoginFailed(CUIDeviceBean &bean);
    bool takeOrphanLogin(CUIDeviceBean &bean, bool dialogOpen);
    void openBasicDlg(CUIDeviceBean &bean);
    void openAdvDlg(CUIDeviceBean &bean);
    void onDetailsLogined(CUIDeviceBean &bean);
    void onCloudLogined(CUIDeviceBean &bean);
    // True when the result's code is a run's and its device is one that run waits for.
    bool isRunDevice(const CUIDeviceBean &bean) const;
    // Login results and engine results of the import runs (names, OSD, servers, relationships).
    void onImportRunEvent(CUIDeviceBean &bean, bool loginResult, bool success);
    void onQZCfgResult(CUIDeviceBean &bean);
    // A Network-page save that moved the device: the result and the device list take the new address.
    void adoptNewAddress(CUIDeviceBean &result);
    // The device moved (a Network save, a building import): the page's list, its batch, the dialog's
    // device and the open Basic Config dialog take the new address at once.
    void moveDevice(const CBatchEditNetAddrBean &moved);
    // The login at the new address: the row shows the device logged in there again.
    void onAddressReturnLogined(CUIDeviceBean &bean);
    // Counts one result of a basic or advanced batch; the last one ends the batch.
    void countBatchResult(const CUIDeviceBean &bean, bool success);
    void checkRoundEnd(int code);
    void endBatchRound(int code);
    void finishDevice(const CUIDeviceBean &bean);
    // Writes a result into the page's list (keeping the list's channel and identity) and the store.
    void updateDevice(const CUIDeviceBean &bean);
    static void keepListIdentity(const CUIDeviceBean &held, CUIDeviceBean &result);
    // Gives back the device's place and logs it out.
    void releaseDevice(const CUIDeviceBean &bean);
    bool isInBatch(qint64 devId) const;
    void connectBasicDlg();
    void disconnectBasicDlg();
    void connectAdvDlg();
    void disconnectAdvDlg();
    void closeBasicDlg();
    void closeAdvDlg();

    // Form.
    QHBoxLayout *m_pGripLayout = nullptr;
    CHoverImgBtn *m_pBasicCfgBtn = nullptr;
    CHoverImgBtn *m_pAdvanceCfgBtn = nullptr;
    CHoverImgBtn *m_pModifyDevNameBtn = nullptr;
    CHoverImgBtn *m_pModifyOSDBtn = nullptr;
    CHoverImgBtn *m_pImportBtn = nullptr;
    CHoverImgBtn *m_pAduBtn = nullptr;
    CHoverImgBtn *m_pServerCfgBtn = nullptr;
    QLabel *m_pSelectedLbl = nullptr;
    QLabel *m_pSelectCntLbl = nullptr;
    QLabel *m_pDevicesLbl = nullptr;
    QFrame *m_pEmptyFrame = nullptr;
    QLabel *m_pEmptyPic = nullptr;
    QLabel *m_pEmptyText = nullptr;
    QPushButton *m_pToDevManagerBtn = nullptr;
    QFrame *m_pTableFrame = nullptr;
    CBasicTableView *m_pTableView = nullptr;
    CBasicTableHeaderView *m_pHeaderView = nullptr;
    CommonPageWdt *m_pPageWgt = nullptr;
    QSizeGrip *m_pSizeGrip = nullptr;

    CVXTableModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    QList<CUIDeviceBean> m_oShownList;
    QAction *m_pIntegServerAction = nullptr;
    QAction *m_pManagServerAction = nullptr;
    QMenu *m_pServerMenu = nullptr;
    int m_nImportType = 1;
    QList<CUIDeviceBean> m_oBatchCfgList;
    WaitWidget *m_pWaitWidget = nullptr;
    CBasicImportDlg *m_pImportDlg = nullptr;
    CCfgCenterThread *m_pCfgCenter = nullptr;
    CDevCfgLoginQueue m_oLoginQueue;
    QTimer *m_pLoginEventTimer = nullptr;
    int m_nBatchState = BatchWaitFirst;
    int m_nDoneNum = 0;
    QReadWriteLock m_oDevListLock;
    QPointer<CBasicCfgDlg> m_pBasicCfgDlg;
    CUIDeviceBean m_oCurDev;
    qint64 m_lCfgType = -1;
    CSharedBeanList *m_pDevList = nullptr;
    int m_nSortColumn = 2;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    int m_nSucceedNum = 0;
    QPointer<CAdvCfgDlg> m_pAdvCfgDlg;
    CDevCfgImportRun *m_pImportRun = nullptr;
    CDevCfgRelationRun *m_pRelationRun = nullptr;
    CRemoteCfgThread *m_pRemoteCfg = nullptr;
    CFilterColumn *m_pFilterColumn = nullptr;
    CDevThread *m_pDevThread = nullptr;
    QAction *m_pDownloadTemplateAction = nullptr;
    QAction *m_pImportAction = nullptr;
    QMenu *m_pImportMenu = nullptr;

    // Devices of the running basic or advanced batch round whose result has come: the round ends when
    // every device of the pending list is here, whatever order they answer in.
    QSet<qint64> m_oDoneIds;
    QSet<qint64> m_oSucceededIds;
    // Devices that moved on the Network page and are being logged in at their new address.
    QSet<qint64> m_oReturningIds;
    // A round was started by a save and has not ended; it ends even when its dialog has closed.
    bool m_bRoundOpen = false;
    stAdvCfgType m_stAdvCfgType;
    // Set while the dispatcher runs: a modal dialog of a handler must not dispatch again.
    bool m_bDispatching = false;
    // A refresh was asked for (requestRefresh) and has not run; one is waiting for its turn.
    bool m_bRefreshWanted = false;
    bool m_bRefreshPosted = false;
    // The overlay shows a wait the user may stop (showDeviceWait).
    bool m_bDeviceWait = false;
    // The device the advanced dialog is being prepared for, logged in and in hand until it shows.
    CUIDeviceBean m_oPreparingDev;
    // Devices whose login the user stopped waiting for: their next result is only logged out.
    QSet<qint64> m_oAbandonedIds;

    // Display control.
    QPointer<CKVMCfgDlg> m_pKvmCfgDlg;
    QList<CUIDeviceBean> m_oQZResultList;
    int m_nQZTotal = 0;

    LoginHandOff m_loginHandOff;
    // Declared last: its threads stop before any member a worker's queued answer could reach goes.
    CPageWorkers m_oWorkers;
};
