#pragma once

// The device upgrade engine. It upgrades the firmware of many devices at once, at most ThreadCount
// (1 to 60) at a time, and keeps the others waiting grouped by the package they get; it asks the
// maker's update service whether newer packages exist and downloads them. Its owner (the upgrade center,
// an online upgrade dialog) builds it without a parent, moves it to a QThread of its own and drives it
// by queued signals; results come back as queued copies of device beans. A few operations are called
// directly from the owner's thread and guard what they touch with the engine's mutexes.

#include "common/common_jobQueue.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_packageFile.h"
#include "upgrade/ugd_stopFlag.h"
#include "upgrade/ugd_upgParamCfg.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QNetworkReply>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <functional>
#include <list>
#include <memory>

class CFirmwarePackage;
class CUpFileDownload;
class QNetworkAccessManager;
class QThread;
class QTimer;

// One package URL of the parallel downloads: where its file lies once downloaded (empty after a
// failure) and the devices that wait for it (copies held in the engine's downloading list).
struct stUgdDownloadInfo
{
    QString strLocalPath;
    bool bStarted = false;
    bool bFinished = false;
    QList<CUIDeviceBean *> lstWaiting;
};

// A check-and-download batch (operation code 39 or 42): the package list file it ends with, the devices
// registered for it and the keys of those whose package has arrived.
struct stCheckDwdInfo
{
    QString strFilePath;
    QSet<QString> setDoneKeys;
    QList<CUIDeviceBean> lstEntries;
};

class CMaintainThread : public QObject
{
    Q_OBJECT
public:
    // The pauses and timers of the engine. A test runs a 30 s login retry in milliseconds.
    struct stTimings
    {
        int loginRetryMs = 30000;   // between two login attempts
        int pollMs = 1000;          // between two status polls (readiness, upload progress, upgrade)
        int slowPollMs = 2000;      // a channel poll that takes this long counts its whole seconds
        int checkTimeoutMs = 5000;  // an unanswered version check is reported this long after the last
        int downloadSettleMs = 400; // pause after a finished download before its reply is closed
        int backPollMs = 5000;      // between two logins to a device restarting after its upgrade
    };

    // True when the update service has a valid host (from the product or the settings): the only case
    // in which a version check sends anything.
    static bool isUpdateServiceConfigured();
    static QString updateServiceEndpoint();

    // Process-wide, read at each use.
    static void setTimings(const stTimings &timings);
    static stTimings timings();
    // The clock of the time window; the real one when none is given.
    static void setClock(std::function<QDateTime()> now);
    static QDateTime now();

    // Status a version check gets at once when no update service is configured: nothing is sent.
    static constexpr qint64 kStatusServiceNotConfigured = OPERATE_UPDATE_SERVER_UNKNOWN;
    // Status of a device that left the queue without being upgraded or downloaded (the time window
    // ended, or the user cancelled the waiting work); shown as "--".
    static constexpr qint64 kStatusDropped = OPERATE_NONE;
    // The sub-folder of the download folder that holds device packages.
    static const QString kPackageFolder;

    explicit CMaintainThread(QObject *owner);
    // Stops the worker threads (upgrade tasks, progress polls, downloaders) and waits for them.
    ~CMaintainThread() override;

    // Moves the engine to its thread. When that thread stops, the engine's network work (pending
    // replies, the check timer, an unfinished single download) ends on it, before the owner deletes the
    // engine from its own thread.
    void moveToWorkerThread(QThread *thread);

    // Admits one device with its own local package path, or queues it under that path.
    void startOrQueueUpgrade(const CUIDeviceBean &bean);
    // Moves every waiting device, in package-path order, to the end of the caller's list.
    void takeWaitingDevices(QList<CUIDeviceBean> &devices);
    // ---- check-and-download batches (thread_maintain_batch.cpp) ----
    // The batch of the operation code takes the package list file path, unless it is still collecting
    // in an existing folder: then path becomes that batch's file path and the answer is false.
    bool getCheckDwdPath(QString &strPath, int nType);
    // Registers devices (status 38) in the batch; a device registered again replaces its entry and is
    // waited for again. False, and nothing registered, for an empty list: no device has a newer package.
    bool addCheckDwdDevices(const QList<CUIDeviceBean> &devices, int nType);
    // Moves the batch's entries out to the caller (downloads cancelled); the batch keeps its done keys.
    QList<CUIDeviceBean> takeCheckDwdDevices(int nType);
    // Reports a package on disk (path) or a failed download (empty path, the bean's failure status):
    // every entry waiting for the bean's package takes a copy of it beside its batch's file and counts
    // as done. A batch whose entries are all done writes its package list file, then reports.
    void recordCheckDownload(CUIDeviceBean &bean, const QString &strPath);
    // Writes the batch's package list file (UpgradeFile.csv) and empties the batch; code 42 lists only
    // the packages that arrived. A device whose row the list's readers would refuse or read otherwise
    // is left out and reported by sigCheckDwdLeftOut. False when the file could not be written.
    bool saveUpgradeFile(int nType);
    // The key of a batch entry: parent keys joined by " ", then serial number and address.
    static QString checkDwdKey(const CUIDeviceBean &bean);
    // True while an upgrade runs or waits, or a device waits for its package.
    bool hasUpgradeWork();
    // The progress poll of one upload (status 17 with half the upload's percentage), until the upload
    // ends (uploadDone), the device stops reporting it or the upgrade time-out passes.
    void QueryTranStatus(CUIDeviceBean &bean, const std::shared_ptr<CUgdStopFlag> &uploadDone);

    // The parameters as the engine holds them now.
    CUpgParamCfg params() const;

    // Writes a status for one channel of the bean: channel 0 is the device's own upgrade status, any
    // other the per-channel status of the first index holding that channel id (none: nothing).
    static void setChannelStatus(CUIDeviceBean &bean, qint64 channel, int status);

signals:
    void sigResult(CUIDeviceBean &oBean);
    void sigCheckResult(CUIDeviceBean &oBean);
    void sigUpgrade(QString strPath, CUIDeviceBean &oBean);
    void sigWaitForDownLoad(CUIDeviceBean &oBean);
    void sigStartDownLoad();
    void sigStartDownload();
    void sigUpgradeFinish();
    void sigCheckDwdFinish(QString strPath, QList<CUIDeviceBean> &oDevList, int nType);
    void sigCheckDwdProg(int nDone, int nTotal);
    // Devices left out of the package list at strPath, each "<address>: <value> (<reason>)".
    void sigCheckDwdLeftOut(QString strPath, QStringList lstLeftOut);

public slots:
    void on_devUpgradeThread(QString strPath, QList<CUIDeviceBean> &oUpgradeDevList);
    quint32 devUpgrade(QString strPath, CUIDeviceBean &oBean);
    void slotLocalUpgrade(QList<CUIDeviceBean> &oDevList);
    void queryUpgradeSvc();
    void checkUpdate(CUIDeviceBean &oBean);
    void downloadSlot(CUIDeviceBean &oBean);
    void slotDownload(CUIDeviceBean &oBean);
    void slotMaxUpThreadChanged(CUpgParamCfg oParam);
    void slotCheckUgdTimeout();
    void slotDelUpgradeDev(QList<CUIDeviceBean> &oDevList);
    void SvcQueryFinished(QNetworkReply *reply);
    void replyFinished(QNetworkReply *reply);
    void httpFinished();
    void httpReadyRead();
    void slotDownLoadFinish(QString strPath, CUIDeviceBean &oBean);

private slots:
    void slotThreadFinished();

private:
    // ---- upgrades (thread_maintain.cpp) ----
    int threadCount() const;
    // Hands the device's upgrade with the package to the queue: it starts while fewer than ThreadCount
    // upgrades run, else it waits under the package path.
    void submitUpgrade(const QString &strPath, const CUIDeviceBean &bean);
    // The queue's job of one device's upgrade with the package. A batch's jobs are handed in as one, so
    // that its end is told once, after its last device.
    CBoundedJobQueue::Job upgradeJob(const QString &strPath, const CUIDeviceBean &bean);
    // At the end of each upgrade task, before its place is given on: once the time window has ended,
    // every waiting device leaves the queue with its one final status.
    void dropWaitingAfterWindow();
    // Gives each device that leaves a queue without its work its one final status.
    void reportDropped(QList<CUIDeviceBean> devices, const char *why);

    // ---- the procedure (thread_maintain_upgrade.cpp) ----
    quint32 runUpgrade(const QString &strPath, CUIDeviceBean &bean);
    // Takes the address and port the device (a channel row: its recorder) has now, from the program's
    // current record of its devices; a device moved since it was queued is upgraded where it is.
    void takeCurrentAddress(CUIDeviceBean &bean);
    // The recorder's channels about to be upgraded get an entry in its channel list with the version
    // they report now, so that the version after the upgrade has the one before beside it.
    void noteChannelVersions(CUIDeviceBean &bean, const QVector<qint32> &channels);
    // False when the device never got ready for the package.
    // The package is open and checked; strPath names it in the log and in a refusal.
    bool uploadPath(const QString &strPath, CFirmwarePackage &package, CUIDeviceBean &bean);
    void channelPath(CUIDeviceBean &bean);
    void followChannel(CUIDeviceBean &bean, qint32 channel);
    // After a successful upgrade of the device (channel 0) or a channel: logs in anew once the device
    // is back (within the upgrade time-out) and takes the version it reports now, keeping the one
    // before beside it (a recorder's channel: in its entry of the channel list). False, and the bean
    // unchanged, when no version could be read by then: the device did not come back.
    bool readVersionAfterUpgrade(CUIDeviceBean &bean, qint64 channel);
    // Pauses for ms; false when the engine is being destroyed.
    bool pause(int ms);

    // ---- update service and downloads (thread_maintain_net.cpp) ----
    void initUpgradeSvcUrl();
    void takeCheckedDevice(CUIDeviceBean &bean);
    void startWaitingDownloads();
    void startFileDownload(const CUIDeviceBean &bean);
    // Ends the downloader of the URL: its thread stopped and waited for, both deleted.
    void stopDownloader(const QString &strUrl);
    // Reports the single download's end (status 40 or 41) and lets the dialog send its next device.
    void finishSingleDownload(bool bOk);

    QObject *m_pOwner;

    // Update service.
    QUrl m_oUpdateUrl;
    QUrl m_oQueryUrl;
    QString m_strClientSerial;
    QNetworkAccessManager *m_pQueryMgr = nullptr;
    QNetworkAccessManager *m_pCheckMgr = nullptr;

    // The single download of downloadSlot: its reply, its file (temporary and final path) and device.
    QNetworkReply *m_pReply = nullptr;
    CPackageFile m_oPackage;
    CUIDeviceBean m_oCurBean;
    int m_nDownloadIdle = 1;
    int m_nLastReplyOk = 1;

    // Upgrades: one job per device, at most ThreadCount running, the others waiting by package path.
    CBoundedJobQueue m_oUpgradeQueue{CUpgParamCfg::kMaxThreadCount};
    // Upload-progress polls run here, beside the upload of their own upgrade job, so that they never
    // take a place of the bound and the engine can wait for them when it ends.
    QThreadPool m_oProgressPool;

    // Parameters; the owner replaces them from its own thread.
    mutable QMutex m_oParamMutex;
    CUpgParamCfg m_oParam;
    std::atomic<int> m_nThreadCount{CUpgParamCfg::kMinThreadCount};
    int m_nSdkTimeOut = 0;
    int m_nUpgradeTimeOut = 0;

    // Version checks.
    QMutex m_oCheckMutex;
    QList<CUIDeviceBean> m_lstCheck;
    QTimer *m_pCheckTimer = nullptr;

    // Parallel downloads.
    struct stDownloader
    {
        CUpFileDownload *pDownloader = nullptr;
        QThread *pThread = nullptr;
    };
    int m_nRunningDownloads = 0;
    QMap<QString, stDownloader> m_mapDownloader;
    QMap<QString, stUgdDownloadInfo> m_mapDownload;
    QMutex m_oDownloadMapMutex;
    // Copies of the devices that wait for downloads; a list node never moves, so the download entries
    // can point at it.
    std::list<CUIDeviceBean> m_lstDownloading;
    QMutex m_oDownloadingMutex;

    // Check-and-download batches by operation code.
    QMutex m_oBatchMutex;
    QMap<int, stCheckDwdInfo> m_mapCheckDwd;

    // Set when the engine is destroyed: every pause ends at once and no further work starts.
    CUgdStopFlag m_oStopping;
};
