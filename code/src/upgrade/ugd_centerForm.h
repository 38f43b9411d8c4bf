#pragma once

// The upgrade center: the hub of every device upgrade. The main window builds it once, takes its two
// pages (the solution-upgrade page, in a standard build, and the custom-upgrade page) into its page
// stack and hands it the current project's devices. It owns the upgrade engine on a thread of its own
// and a logout worker on another, takes upgrade, download and version-check requests from the pages,
// keeps the daily time window of a scheduled task (and the task file that lets it survive a restart),
// has the device list page log devices in, and merges the engine's results into the pages and the
// device list every refresh tick. It has no surface of its own.

#include "device/dev_deviceBean.h"
#include "device/dev_sharedBean.h"
#include "upgrade/ugd_upgParamCfg.h"

#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class CCustomUgdForm;
class CDevThread;
class CMaintainThread;
class CUgdSolutionPage;
class QThread;
class QTimer;

class CUpgradeCenterForm : public QWidget
{
    Q_OBJECT
public:
    // The center's timer intervals; a test runs them in milliseconds.
    struct stTimings
    {
        int refreshMs = 300;       // results merged into the pages
        int progressMs = 500;      // version-check progress
        int scheduleMaxMs = 30000; // the schedule timer wakes at least this often before the start
        int downloadHintMs = 1000; // the download hint stays this long after the last batch
    };
    static void setTimings(const stTimings &timings);
    static stTimings timings();

    // First device id given to a channel row that has none. Channel rows count up from far above any
    // database id, so a channel never takes the key of a device of a large project.
    static constexpr qint64 kFirstChannelDevId = Q_INT64_C(1) << 40;

    explicit CUpgradeCenterForm(QWidget *parent = nullptr);
    ~CUpgradeCenterForm() override;

    // 1 the solution page (null in a customized build), 2 the custom page, any other null.
    QWidget *getUpgradeWgt(int type) const;
    // The current project's devices as they are now, by device id (the window's own holders, or plain
    // beans); the pages get the list of them and merge it into their rows, keeping what they did with
    // each device. The first devices after the start and after a project switch have their stale
    // upgrade states settled first.
    void setDevMap(const QMap<qint64, CSharedBean> &devices);
    void setDevMap(const QMap<qint64, CUIDeviceBean> &devices);
    // For 1: lets the solution page refresh its solution information; answers its result, else 0.
    int updateSolutionInfo(int type);
    // A new project: the work of the previous one that has not begun is cancelled without a question.
    void switchProject(qint64 id, const QString &name);

    // The scheduled task in UpgradeTask.csv: written whenever a task is scheduled, read back 3 s after
    // start-up (when UpgradeTaskEnable is on). A task file that cannot be read is dropped with a
    // message and nothing of it is sent; refused rows are named to the user.
    bool saveUpgradeTask(const QString &path);
    void loadUpgradeTask();

    CUpgParamCfg params() const { return m_oParam; }
    QList<CUIDeviceBean> scheduledDevices() const { return m_lstScheduled; }
    CCustomUgdForm *customPage() const { return m_pCustomForm; }
    CUgdSolutionPage *solutionPage() const { return m_pSolutionForm; }
    CMaintainThread *engine() const { return m_pEngine; }
    // The last channel lists, with the ids the center gave their rows.
    QMap<QStringList, QList<CUIDeviceBean>> channelMap() const { return m_mapChannels; }

signals:
    void sigLogout(CUIDeviceBean &oBean);
    void sigQueryUpgradeSvc();
    void sigLocalUpgrade(QList<CUIDeviceBean> &oDevList);
    void sigDownLoad(CUIDeviceBean &oBean);
    void sigDelUgdWaitDev(QList<CUIDeviceBean> &oDevList);
    void sigCheckUpgrade(CUIDeviceBean &oBean);
    void sigCheckFinished();
    void sigWaitingProgress(int nValue);
    void sigUgdParamChanged(int lType, const QString &strText);
    void sigGetUgdCheckInfoFinish(CUIDeviceBean &oBean);
    void sigDevChnUpdate(QMap<QStringList, QList<CUIDeviceBean>> channels);
    void sigSyncDevStatusToSql(QList<CUIDeviceBean> &oDevList);
    void sigUpdateDevChnList(QList<CUIDeviceBean> &oDevList);
    void sigBatchLoginDev(QList<CUIDeviceBean> &oDevList);

public slots:
    void slotDeviveUpgrade(QList<CUIDeviceBean> &oDevList);
    void slotOrderUpgradeTimer();
    void slotCancelUgdTask();
    void slotCancelDwnTask();
    void slotUpgradeFinish();
    void slotRefreshUpgradeStatus();
    void slotRefreshWaitProcess();
    void slotBatchLoginDev(QList<CUIDeviceBean> &oDevList);
    void slotGetCheckRltSlot(CUIDeviceBean &oBean);
    void slotUpdateUpgradeResult(CUIDeviceBean &oBean);
    void slotUpParamChanged(CUpgParamCfg oParam);
    void slotCheckDwdFinish(QString strPath, QList<CUIDeviceBean> &oDevList, int nType);
    void slotBatchUpgradeDev(QList<CUIDeviceBean> &oDevList, int nType);
    void slotUpdateDevChannelFinished(QMap<QStringList, QList<CUIDeviceBean>> &channels);
    void slotDevChnUpdate(QMap<QStringList, QList<CUIDeviceBean>> channels);
    void slotGetUpParam(CUpgParamCfg &oParam);
    void slotCheckDwdProg(int nDone, int nTotal);
    // Tells the user which devices a check-and-download batch left out of its package list, and why.
    void slotCheckDwdLeftOut(QString strPath, QStringList lstLeftOut);
    // Whether closing the program now would lose upgrade work: upgrades running or waiting, packages
    // on their way, or a scheduled task.
    void slotGetUpgradeStatus(bool &bRunning);
    // The start of the scheduled task while it waits for its time and nothing else runs; else unchanged.
    void slotGetScheduledUpgrade(QString &start);

private:
    void startUpgradeTasks(QList<CUIDeviceBean> devices, bool tellSolutionPage);
    void startScheduledTasks();
    // Puts the devices into the scheduled list and arms the schedule (the request came before the window).
    // The devices of a task it replaces that it does not hold again are released at once. A task whose
    // package paths the task file cannot hold is refused with a message.
    void scheduleTask(const QList<CUIDeviceBean> &devices);
    // Shows each device with the status it had before it waited for the window (a scheduled device
    // keeps that status in the scheduled list); a waiting or running status, or none, shows as dropped.
    void releaseScheduled(const QList<CUIDeviceBean> &devices);
    // Devices of the new map whose kept status says they wait (or, while the engine is idle, run)
    // without work behind them are shown as dropped.
    void settleStaleStatuses();
    // Hands a result to the next refresh tick.
    void queueResult(const CUIDeviceBean &bean);
    // Devices that would upgrade themselves without a package leave the list with status 64.
    QList<CUIDeviceBean> dropWithoutPackage(QList<CUIDeviceBean> &devices, int keepCode);
    void armScheduleTimer();
    void setUpgradeTaskEnable(const QString &strText, bool bEnable);
    void cancelScheduledTask();
    void cancelWaitingUpgrades();
    void cancelWaitingDownloads();
    // Asks before cancelling the work that waits; true on OK.
    bool confirmCancel();
    void startCheckDownloads(const QList<CUIDeviceBean> &collected);
    void finishVersionCheck(const CUIDeviceBean &result);
    // Tells the user what the version check came to when it found nothing to fetch.
    void tellCheckOutcome();
    // Reports every scheduled device with this status (waiting for the window, or dropped).
    void reportScheduled(qint64 status);
    bool windowOn() const { return m_oParam.bTimeEnable; }

    CUgdSolutionPage *m_pSolutionForm = nullptr;
    CCustomUgdForm *m_pCustomForm = nullptr;
    // The devices as the window last gave them, each with the last result the engine reported for it.
    QMap<qint64, CSharedBean> m_mapDevices;
    QThread *m_pLogoutThread = nullptr;
    CDevThread *m_pLogoutWorker = nullptr;
    QThread *m_pEngineThread = nullptr;
    CMaintainThread *m_pEngine = nullptr;
    CUpgParamCfg m_oParam;
    QList<CUIDeviceBean> m_lstScheduled;
    QTimer *m_pScheduleTimer = nullptr;
    QReadWriteLock m_oCheckLock;
    // Devices of the current version check that have answered, by their key.
    QSet<QString> m_setAnswered;
    QList<CUIDeviceBean> m_lstCheck;
    QList<CUIDeviceBean> m_lstSolutionBatch;
    QString m_strSolutionDownloadPath;
    QList<CUIDeviceBean> m_lstPendingResults;
    QTimer *m_pRefreshTimer = nullptr;
    QMap<QStringList, QList<CUIDeviceBean>> m_mapChannels;
    qint64 m_nNextChannelDevId = kFirstChannelDevId;
    QTimer *m_pProgressTimer = nullptr;
    QString m_strProjectName;
    // Set at the start and by a project switch: the next devices have their stale states settled.
    bool m_bSettleStatuses = true;
};
