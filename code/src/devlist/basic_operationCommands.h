#pragma once

// The device list page's operation commands: password management, restart and the two restores,
// maintenance, the live preview and the capacity page's logins. Owned by the page; each command logs the
// selected devices in through the page and registers its step with the page's login dispatcher, whose
// logged-in devices it hands to the configuration engine through its signals.

#include "basic/basic_mtnInfo.h"
#include "device/dev_deviceBean.h"
#include "device/dev_plainBeans.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class CDevListStore;
class CLivePreviewDlg;
class CLoginEventDispatcher;
class CMtnmaintainDlg;
class IDevListCommandHost;

class CDevListOperationCommands : public QObject
{
    Q_OBJECT
public:
    // Where the user's answer to the running command stands.
    enum class EConfirm
    {
        Unasked = -1, // a new batch, nothing asked yet
        Declined = 0, // the password dialog was cancelled: later devices only end
        Confirmed = 1,
        Ended = 2 // declined, or the batch has ended
    };

    CDevListOperationCommands(IDevListCommandHost &host, CDevListStore &store, CLoginEventDispatcher &dispatcher,
                              QObject *parent = nullptr);

    // Whether the device types are the page's base types (1 to 6, 101 to 103) or among extraTypes.
    static bool isSupportDevType(const QList<CUIDeviceBean> &devices, const QSet<qint64> &extraTypes = {});
    // Groups of device types that one maintenance may mix: {1,2,3}, {4,5}, {6}, {101,102}, the rest.
    static bool isSameDevGroup(const QList<CUIDeviceBean> &devices);
    // Stores the password as the remembered default login password of the device class of typeCode
    // (res/config.ini, [NVRUserInfo] for 101 to 103, else [IPCUserInfo], encoded).
    static void saveDefaultPassword(const QString &password, qint64 typeCode);

    EConfirm confirmation() const { return m_eConfirm; }
    // The page's batch has ended (every member gave its place back), or a cancel reset it. An open
    // maintenance dialog takes the next request then; a maintenance batch that ended is summed up
    // (in the open dialog, else in a tip that waits for the user's next action).
    void batchEnded();
    // A maintenance device's outcome as the engine (or its failed login) reported it, before a restart
    // that follows an import changes its row.
    void noteMtnResult(qint64 devId, qint64 status);
    void batchCancelled();
    // The user stopped the page's wait: a preview whose stream is still opening ends, its device with it.
    void stopWaiting();
    // A preview is being opened (from the click until its dialog shows or the wait ends).
    bool isPreviewOpening() const { return m_bPreviewOpening; }

    // The maintenance the user chose last, and the folders it remembers for the next dialog.
    const stMtnInfo &mtnInfo() const { return m_mtnInfo; }
    QString cfgExportPath() const { return m_strCfgExportPath; }
    QString cfgImportPath() const { return m_strCfgImportPath; }
    QString diagnosisPath() const { return m_strDiagnosisPath; }
    // Devices of the capacity page's batch that logged in.
    const QList<CUIDeviceBean> &capLoginList() const { return m_oCapLoginList; }

public slots:
    void slotPswdManage();
    void slotRestart();
    void slotEasyRestore();
    void slotAllRestore();
    void slotMaintain();
    // The table row's preview button: the current row's device logs in and its stream plays.
    void slotPreviewBtnClicked();
    // The capacity page's cameras log in through the page; each result goes back to it.
    void slotCapLogin(QList<CUIDeviceBean> &devices, quint32 kind);
    void slotMdfPswdFinished(bool changed, QString password, quint32 devType);

signals:
    // Requests to the configuration engine.
    void sigModifyPasswd(QString password, CUIDeviceBean &bean);
    void sigModifyPasswd(QString password, QString verification, CUIDeviceBean &bean);
    void sigMtnRestart(CUIDeviceBean &bean);
    void sigMtnDevReset(quint32 mode, CUIDeviceBean &bean);
    void sigDevMtn(quint32 kind, QString path, CUIDeviceBean &bean);
    void sigDevMtn(QString path, QString password, CUIDeviceBean &bean);
    void sigDevMtnExport(QString folder, CUIDeviceBean &bean);
    void sigDevMtnExport(QString folder, QString password, CUIDeviceBean &bean);
    // A logged-in device of a maintenance batch reaches its step (before the request goes out).
    void sigMaintenance(CUIDeviceBean &bean);
    // A device whose password stays unchanged ends as the engine's results do.
    void sigDevCfgFinished(CUIDeviceBean &bean, bool success);
    // The capacity page's results: each device, then the logged-in ones when the batch has ended.
    void sigLoginAllResultCap(CUIDeviceBean &bean);
    void sigloginResultCap(QList<CUIDeviceBean> &devices);

private:
    // The selected devices of the table page marked with the code; false when the command stops.
    bool collectOperationDevs(int code, QList<CUIDeviceBean> &devices);
    // Restart and the two restores: one procedure with the pending code and the question.
    void startDeviceOperation(int code, const QString &question);
    // Runs the maintenance dialog, which stays open: every request confirmed in it starts a batch of the
    // devices, one after another.
    void runMaintenanceDialog(const QList<CUIDeviceBean> &devices);
    // Starts the batch for a maintenance request; false (nothing started) for a request of no kind.
    bool startMaintenance(const QList<CUIDeviceBean> &devices, const stMtnInfo &request);
    // Makes the devices the page's batch and hands them to the login.
    void startBatch(const QList<CUIDeviceBean> &devices);
    void setupLoginHandlers();
    void onPswdLogin(CUIDeviceBean &bean);
    void onCapacityLogin(CUIDeviceBean &bean);
    void onPreviewLogin(CUIDeviceBean &bean);
    // Turns a logged-in maintenance device into the request the running maintenance chose.
    void dispatchMtnRequest(CUIDeviceBean &bean);

    IDevListCommandHost &m_host;
    CDevListStore &m_store;
    CLoginEventDispatcher &m_dispatcher;

    EConfirm m_eConfirm = EConfirm::Unasked;
    stPswdManageInfo m_oPswdManageInfo;
    int m_nPswdBatchSize = 0;
    QList<CUIDeviceBean> m_oCapLoginList;
    stMtnInfo m_mtnInfo;
    // "Completed. n device(s) succeeded, m device(s) failed." of the running maintenance request; a
    // device without a noted outcome counts as failed.
    QString mtnSummary(bool &allSucceeded) const;

    // The devices of the running maintenance request and their noted outcomes, summed up when it ends.
    QList<qint64> m_mtnBatchIds;
    QHash<qint64, qint64> m_mtnResults;
    CMtnmaintainDlg *m_pMtnDlg = nullptr;
    QString m_strCfgExportPath;
    QString m_strCfgImportPath;
    QString m_strDiagnosisPath;
    // The preview from its click until its dialog runs: a second click opens nothing more. While its
    // stream opens, the dialog waiting for it and its logged-in device.
    bool m_bPreviewOpening = false;
    QPointer<CLivePreviewDlg> m_pPreviewDlg;
    CUIDeviceBean m_oPreviewDev;
};
