#pragma once

// The NVR channel page: the IP cameras of the device list on the left, every recorder with the channels
// it reports on the right. The user adds checked cameras (or one typed by hand) to checked recorders and
// deletes channels again; every change goes to the recorder in a session of its own, and the page then
// edits its data and trees in place. The main window hands the page a copy of its device map whenever
// the page is shown or the device count changes while it is shown.
//
// Reading recorders, adding channels and deleting them run on the device job pool under the page's
// overlay, one pass at a time (nvr_mainWgt_jobs.cpp holds their device work): a refresh that arrives
// while a pass runs waits as the one pending request (a later one replaces it, device maps merge into
// it) and starts when the pass ends. Workers touch only the store and the device SDK; the trees,
// labels and message boxes belong to the GUI thread.

#include "device/dev_deviceBean.h"
#include "nvr/nvr_store.h"

#include <QFuture>
#include <QMap>
#include <QModelIndex>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

class CEmbedBtn;
class CHoverImgBtn;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSizeGrip;
class TreeItem;
class TreeModel;
class TreeViewEx;
class WaitWidget;

class CNvrMainWgt : public QWidget
{
    Q_OBJECT
public:
    // Device-type codes the page sorts into its trees.
    static constexpr qint64 kFirstCameraType = 1;
    static constexpr qint64 kLastCameraType = 6;

    explicit CNvrMainWgt(QWidget *parent = nullptr);
    // Waits for a running worker, so that no worker outlives the page.
    ~CNvrMainWgt() override;

    // Takes the window's devices (the map is not changed; only its values are used), shows the overlay
    // and reads the recorders that are new since the last call.
    void refreshDevList(const CNvrStore::DeviceMap &devices);

    // Sessions. LoginDev logs the device in and keeps the handle in the bean; on failure it logs the
    // SDK's error and marks the bean as failed. LoginNVR opens the recorder's session (its handle kept
    // in the recorder's record); LogoutNVR closes it.
    bool LoginDev(CUIDeviceBean &bean);
    bool LoginNVR(const QString &ip);
    void LogoutNVR(const QString &ip);

    // Adding and deleting channels (see the .cpp for the steps of each). AddNVRChannel, channelAnswers,
    // readChannels and DeleteNVRChannel call the device: they run in a pass off the window thread.
    bool GetSelectedIPC(QList<CUIDeviceBean> &cameras);
    bool GetSelectedNVR(QStringList &nvrs, int cameraCount);
    bool AddNVRChannel(const QString &nvrIp, CUIDeviceBean &camera);
    // Shows the added channel under the recorder, online when the recorder reports its camera answering.
    bool AddNVRChanInfo(const QString &nvrIp, const CUIDeviceBean &camera, bool online);
    // Whether the recorder, in its open session, reports the channel online (its camera answers it).
    bool channelAnswers(const QString &nvrIp, qint64 channelId);
    // The recorder's bound channels as its session reads them, and its free ones (free may be null);
    // false, logged, when a read fails.
    bool readChannels(void *session, const QString &ip, QList<stNvrChanInfo> *channels, qint64 *free);
    void ShowResultMsg();
    bool GetManualAddInfo(CUIDeviceBean &camera);
    bool GetSelectedChannel(QStringList &addresses);
    QStringList DeleteNVRChannel(const QString &nvrIp, const QStringList &addresses, bool checkedOnly);
    bool RemoveNVRChanInfo(const QString &nvrIp, const QStringList &addresses);

    // Whether a refresh, a delete or a change of channels is under way.
    bool isBusy() const { return m_ePass != Pass::Idle; }
    qint64 succeededCount() const { return m_lSucceeded; }
    qint64 failedCount() const { return m_lFailed; }
    const CNvrStore &store() const { return m_store; }

    TreeViewEx *ipcTree() const { return m_pIPCTree; }
    TreeViewEx *nvrTree() const { return m_pNVRTree; }
    TreeModel *ipcModel() const { return m_pIPCModel; }
    TreeModel *nvrModel() const { return m_pNVRModel; }
    QLineEdit *ipcSearchEdit() const { return m_pIPCSearchEdit; }
    QLineEdit *nvrSearchEdit() const { return m_pNVRSearchEdit; }
    CEmbedBtn *ipcClearBtn() const { return m_pIPCClearBtn; }
    CEmbedBtn *nvrClearBtn() const { return m_pNVRClearBtn; }
    QLabel *ipcNumberLabel() const { return m_pIPCNumberLbl; }
    QLabel *nvrNumberLabel() const { return m_pNVRNumberLbl; }
    QPushButton *importButton() const { return m_pImportBtn; }
    CHoverImgBtn *manualAddButton() const { return m_pManuaAddBtn; }
    CHoverImgBtn *deleteButton() const { return m_pDeleteBtn; }
    CHoverImgBtn *refreshButton() const { return m_pNVRRefreshBtn; }
    WaitWidget *waitWidget() const { return m_pWait; }

signals:
    void sigInitFinish();
    void sigDeleteFinish();
    // An add worker has added its channels; the GUI thread shows them and ends the pass.
    void sigAddFinish();
    void sigUpProgress(qint32 percent);
    // A refresh worker has read its recorders; the GUI thread ends the pass.
    void sigNvrsRead();

public slots:
    void onIPCFilterCleared();
    void onNVRFilterCleared();
    void onIPCFilterChanged();
    void onNVRFilterChanged();
    void showWaitDlg();
    void hideWaitDlg();
    void on_oNVRRefreshBtn_clicked();
    void on_oImportBtn_clicked();
    void on_oManuaAddBtn_clicked();
    void on_oDeleteBtn_clicked();
    void on_oDeleteImg_clicked(int type, QModelIndex &index);
    void slotShowResult();
    void slotAddFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Pass
    {
        Idle,
        Refresh,
        Add,
        Delete,
        Edit
    };
    // What waits while a pass runs: the latest device map and the recorders a Refresh asked for.
    struct stPendingRefresh
    {
        bool bDevices = false;
        CNvrStore::DeviceMap devices;
        bool bForce = false;
        bool bForceAll = false;
        QStringList forcedIps;
    };
    // Runs an operation on the GUI thread as a pass of its own, so that refreshes wait for it.
    class EditPass;

    void buildForm();
    void styleForm();

    // Refresh passes.
    void startRefreshPass(const CSharedBeanList &devices, bool force);
    // A pass that first takes the window's devices into the store (and marks the addresses new), then
    // reads the recorders as startRefreshPass does.
    void startMergePass(const CNvrStore::DeviceMap &devices, const QStringList &markedNew, bool force);
    void UpdateDevInfo(CSharedBeanList devices, bool force);
    void UpdateNVRList(CUIDeviceBean bean);
    void slotNvrsRead();
    void UpdateChanIPList();
    void UpdateNVRTree();
    void UpdateIPCTree();
    // The camera column's folder with a row per camera of the store, made by the refresh worker; null
    // when the store holds no camera.
    TreeItem *buildCameraFolder() const;
    void endPass();
    void runPendingRefresh();

    // Add passes: every camera to every recorder, each recorder in a session of its own.
    struct stAddedChannel
    {
        QString nvrIp;
        CUIDeviceBean camera; // with the channel number the recorder gave it
        bool bOnline = false;
    };
    void startAddPass(EditPass &pass, const QStringList &nvrs, const QList<CUIDeviceBean> &cameras);
    void AddChannels(QStringList nvrs, QList<CUIDeviceBean> cameras);

    // Delete passes.
    void startDeletePass(EditPass &pass, const QStringList &addresses, const QStringList &nvrs);
    void DeleteChannels(QStringList addresses, QStringList nvrs);

    // Tree helpers: the checked rows the view shows (the same rule as the keyword filter).
    QStringList shownCheckedChildValues(TreeModel *model) const;
    QStringList shownCheckedParentValues(TreeModel *model) const;
    QStringList shownCheckedNvrValues(TreeModel *model) const;
    QStringList shownCheckedOnlineValues(TreeModel *model) const;
    void refreshModels();
    void applyFilters();
    void applyFilter(QLineEdit *edit, CEmbedBtn *clearBtn, TreeModel *model);
    void fillChannelRow(TreeItem &row, const stNvrChanInfo &channel) const;
    void showMessage(const QString &text, int kind);
    bool askDeleteChannel();
    static void logoutSession(CUIDeviceBean bean);

    CNvrStore m_store;
    // The camera rows the last refresh pass made, taken by the camera tree when the pass ends.
    std::unique_ptr<TreeItem> m_pBuiltCameras;
    Pass m_ePass = Pass::Idle;
    stPendingRefresh m_pending;
    QFuture<void> m_future;
    std::atomic<qint64> m_lSucceeded{0};
    std::atomic<qint64> m_lFailed{0};
    // The checked channel rows of a batch delete, as (recorder, address), taken before its worker starts.
    QSet<QPair<QString, QString>> m_deleteChecked;
    // What the delete worker deleted, by recorder in pass order; read once the pass has ended.
    QMutex m_deletedMutex;
    QList<QPair<QString, QStringList>> m_deleted;
    // A delete from a row's icon tells nothing more when the recorder refused it.
    bool m_bQuietDelete = false;
    // What the add worker added, in pass order; read once the pass has ended.
    QMutex m_addedMutex;
    QList<stAddedChannel> m_added;

    QLabel *m_pLabel = nullptr;
    QLabel *m_pIPCNumberLbl = nullptr;
    QWidget *m_pLeftWidget = nullptr;
    QLineEdit *m_pIPCSearchEdit = nullptr;
    TreeViewEx *m_pIPCTree = nullptr;
    QFrame *m_pFrame = nullptr;
    QPushButton *m_pImportBtn = nullptr;
    QLabel *m_pLabel3 = nullptr;
    QLabel *m_pLabel2 = nullptr;
    QLabel *m_pNVRNumberLbl = nullptr;
    CHoverImgBtn *m_pManuaAddBtn = nullptr;
    CHoverImgBtn *m_pDeleteBtn = nullptr;
    CHoverImgBtn *m_pNVRRefreshBtn = nullptr;
    QWidget *m_pRightWidget = nullptr;
    QLineEdit *m_pNVRSearchEdit = nullptr;
    TreeViewEx *m_pNVRTree = nullptr;
    QHBoxLayout *m_pBottomLayout = nullptr;
    QSizeGrip *m_pSizeGrip = nullptr;

    TreeModel *m_pIPCModel = nullptr;
    TreeModel *m_pNVRModel = nullptr;
    CEmbedBtn *m_pIPCClearBtn = nullptr;
    CEmbedBtn *m_pNVRClearBtn = nullptr;
    WaitWidget *m_pWait = nullptr;
};
