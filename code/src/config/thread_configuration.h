#pragma once

// The configuration engine: the worker that carries every batch configuration job to the devices.
// A page owns one, moves it to a QThread of its own and drives it only through queued signals, one
// per device and job. Each device runs as one task on the engine's own thread pool, at most 40 at a
// time; the rest wait first in, first out, each with its own job and its own copy of that job's
// settings. Every device handed to a bounded job gets exactly one sigFinishedResult, also when its
// task cannot run; a job that cannot complete a step reports failure.

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"

#include "config/cfg_serverImport.h"
#include "orvexsdk.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QThreadPool>

#include <initializer_list>
#include <utility>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

// One request over the device HTTP API. The caller fills all four fields and passes it to
// CCfgCenterThread::sendHttpApiRequest.
struct stHttpApiRequest
{
    void *handle = nullptr; // the device's SDK login handle
    QString url;            // path below "/QOAP/V1.0/", without scheme or host
    int method = -1;        // 1 changes settings, 3 reads them
    QJsonObject body;       // request document; a read sends an empty object
};

class CCfgCenterThread : public QObject
{
    Q_OBJECT
public:
    // Bounded kinds keep at most this many device tasks running; the copy job one more.
    static constexpr ULONG kMaxRunningTasks = 40;
    static constexpr ULONG kMaxCopyTasks = 41;
    // Threads of the engine's own pool: the bounded tasks plus room for the unbounded ones.
    static constexpr int kPoolThreads = 64;
    // Device HTTP API replies longer than this are refused.
    static constexpr size_t kMaxHttpReply = 8 * 1024 * 1024;

    CCfgCenterThread();
    // Starts no further task, reports every device still waiting as failed, and waits for the tasks
    // that run, so that no task outlives the engine.
    ~CCfgCenterThread() override;

    // Sends the request and judges the reply by its "ResponseString": 0 for "Succeed", -1 on every
    // failure (send, reply too large, not JSON, no "Response" object, another word). Blocks the
    // calling thread; touches no engine state.
    static int sendHttpApiRequest(stHttpApiRequest &request);

    // Sends a request and judges the reply by its "StatusString": 0 on success with reply set to the
    // "Data" object (the "Response" object when there is none), 1 on failure (reply unchanged after
    // a failed send or a reply that is not JSON, else the root or the "Response" object), 2 when the
    // reply holds no "Response" object (reply set to the root). Blocks; touches no engine state.
    static int queryHttpApiData(void *handle, const QString &url, int method, const QJsonObject &body,
                                QJsonObject &reply);

    // Pause between two status queries of a diagnosis package, and how long a package may take to
    // be packed before its export fails (tests shorten both).
    static void setPackPollTiming(int nPollMs, int nDeadlineMs);

public slots:
    // Restarts the device (statuses 50, then 51 or 52).
    void onReadyRebootDevice(CUIDeviceBean &oBean);
    // Restores the device's defaults (type 0: 53, then 54 or 55) or factory defaults (any other
    // type, handed to the device unchanged: 56, then 57 or 58).
    void onReadyResetDevice(ULONG ulType, CUIDeviceBean &oBean);
    // Switches the device's first network card to DHCP (33, then 34 or 35).
    void slotModifyDHCP(CUIDeviceBean &oBean);
    // Logs the first device in, reads its subnet mask and gateway and logs it out again; the other
    // devices pass through.
    void slotGetCfgInfo(QList<CUIDeviceBean> &oList);
    // Gives each entry its new address, mask and gateway, one device at a time (34, 35 or 36 through
    // sigDevCfgMdfIPResult). bDHCP widens the login fallback to every device type.
    void onReadyBasicModifyIP(QList<CBatchEditNetAddrBean> &oList, bool bDHCP);
    // Writes the modify-IP CSV file of the devices; ends with sigExportEnd.
    void slotExportMdfIpConfig(QString strPath, QList<CUIDeviceBean> &oList);

    // Image and scene jobs (statuses 4 or 5). Kinds: 0 enhancement, 1 exposure, 2 illumination,
    // 3 white balance, 4 restore the image defaults.
    void onReadyModifyImage(ULONG ulKind, void *pRecord, CUIDeviceBean &oBean, void *pCapabilities);
    void onReadyModifyScene(void *pScene, CUIDeviceBean &oBean);
    // Encoding and capture-mode jobs; a capture-mode batch ends with one sigCaptureModeResult.
    void onReadyModifyEncode(void *pEncode, CUIDeviceBean &oBean);
    void onSetEncodeAndMode(void *pConfigMode, void *pConfigEncode, CUIDeviceBean &oBean);
    void onReadyModifyCaptureMode(void *pMode, CUIDeviceBean &oBean);
    // OSD jobs; every OSD batch ends with one sigOSDResult.
    void onReadyModifyOSD(ULONG ulKind, void *pRecord, CUIDeviceBean &oBean);
    void onReadyModifyOSD(void *pContent, void *pStyle, CUIDeviceBean &oBean);
    void onReadyModifyOSDPic(QString strPath, CUIDeviceBean &oBean);
    // Audio, intelligent-server and motion jobs; the recorder motion job also sends sigBasicAdvResult.
    void onReadyModifyAudio(void *pAudio, CUIDeviceBean &oBean);
    void onReadyModifyServer(void *pServer, CUIDeviceBean &oBean);
    void onReadyModifyMotion(void *pGrid, void *pWeekPlan, void *pLinkage, CUIDeviceBean &oBean);
    void onReadyModifyMotion(void *pMode, void *pArea, void *pGrid, void *pInterval, void *pWeekPlan,
                             CUIDeviceBean &oBean);
    void slotMotionMode(void *pMode);
    void slotCfgChnTotalNum(int nTotal);
    // Copies the settings groups of the map to every target channel; one sigCopyParametersResult
    // per batch.
    void onReadyCopyCfg(QList<CUIDeviceBean> &oList, QMap<ULONG, void *> mapSettings, QMap<ULONG, void *> mapCaps);
    // OSD and device-name files: one export task each; imports are bounded jobs.
    void slotExportOSDCfg(QString strPath, QList<CUIDeviceBean> &oList);
    void slotExportDevName(QString strPath, QList<CUIDeviceBean> &oList);
    void slotImportOSDCfg(CUIDeviceBean &oBean, ORVEX_OSD_CONTENT_S &oContent, ORVEX_OSD_CONTENT_STYLE_S &oStyle);
    void slotImportDevName(CUIDeviceBean &oBean);

    // Basic settings and passwords. Each slot keeps its settings with the device's task; records are
    // copied when the slot runs, so the caller's buffer may change afterwards.
    void onModifyDevIP(void *pNetCards, CUIDeviceBean &oBean);
    void onReadyModifyPswd(QString strNewPswd, CUIDeviceBean &oBean);
    void onReadyModifyPswd(QString strNewPswd, QString strEmail, CUIDeviceBean &oBean);
    void onReadyModifyTime(ULONG ulCmd, void *pTimeCfg, CUIDeviceBean &oBean);
    void onReadySDStorageFormat(CUIDeviceBean &oBean);
    void onReadyModifyNet(ULONG ulKind, void *pNetCfg, CUIDeviceBean &oBean);
    void onReadyModifySNMP(void *pSnmpCfg, CUIDeviceBean &oBean);
    void onReadyModifyOnvif(int nMode, CUIDeviceBean &oBean);
    void onReadyModifyStorage(void *pStorage, CUIDeviceBean &oBean);

    // Maintenance files: kind 0 exports the diagnosis package into the folder, kind 1 imports the
    // configuration file; the two-string forms carry the file password.
    void onReadyDeviceMtn(ULONG ulKind, QString strPath, CUIDeviceBean &oBean);
    void onReadyDeviceMtn(QString strPath, QString strPassword, CUIDeviceBean &oBean);
    void onReadyDeviceMtnExport(QString strFolder, CUIDeviceBean &oBean);
    void onReadyDeviceMtnExport(QString strFolder, QString strPassword, CUIDeviceBean &oBean);
    // Reads the device's intelligent-server (pending code 33) or management-server (34) access record
    // and reports it with sigServerExportResult; the record pointed to is a heap copy that the
    // receiver releases with releaseServerExportRecord.
    void onReadyExportServerCfg(CUIDeviceBean &oBean);
    // Writes the intelligent-server (35) or management-server (36) part of the caller's record (copied
    // at once) into the device.
    void onReadyImportServerCfg(CUIDeviceBean &oBean, void *para);
    // Display control: logs each device in, reads its capabilities and states and applies its action.
    void slotReadyModifyQZCfg(QList<CUIDeviceBean> &oList);
    // Replaces the logged-in device's location and table of related devices.
    void slotConfigRelation(CUIDeviceBean &oBean);

signals:
    void sigMdfPswdFinished(bool bSucceed, QString strPassword, ULONG ulDevType);
    void sigConfigFinished();
    void sigBasicAdvResult(bool bResult);
    void sigDstCfgResult(bool bResult);
    void sigOSDResult(ULONG ulKind, bool bResult);
    void sigFinishedResult(CUIDeviceBean &oBean, bool bResult = false);
    void sigQZUpProgress(int nProgress);
    void sigGetAduCfgInfoFinish(QList<CUIDeviceBean> &oList);
    void sigUpdateCfgStatus(CUIDeviceBean &oBean);
    void sigCaptureModeResult(bool bResult);
    void sigPortandNetResult();
    void sigCopyParametersResult(ULONG ulSucceeded, ULONG ulFailed);
    void sigshowWaitDlg();
    void sigExportEnd(QString strText, ULONG ulTipType);
    void sigImportEnd(QString strText, ULONG ulTipType);
    void sigImportEnd(QString strText, ULONG ulTipType, ORVEX_OSD_CONTENT_STYLE_S &oStyle,
                      ORVEX_OSD_CONTENT_S &oContent);
    void sigDevCfgMdfIPResult(CBatchEditNetAddrBean &oBean);
    void sigDevResetFinished(QList<CUIDeviceBean> &oList);
    void sigServerExportResult(bool bResult, CUIDeviceBean &oBean, void *para = nullptr, int nKind = -1);
    void sigGetCfgInfoFinish(QList<CUIDeviceBean> &oList);

public:
    // Frees a record that sigServerExportResult handed over (null is allowed).
    static void releaseServerExportRecord(void *para);

private:
    friend class TestCfgCenterThread;
    friend class TestAdvJobs;
    friend class TestBasicJobs;

    enum JobKind
    {
        JobReboot,
        JobReset,
        JobModifyDHCP,
        JobModifyPswd,
        JobModifyPswdEmail,
        JobModifyTime,
        JobFormatSD,
        JobModifyNet,
        JobModifySNMP,
        JobModifyOnvif,
        JobModifyStorage,
        JobExportDiagnosis,
        JobImportConfig,
        JobImportConfigKey,
        JobExportConfig,
        JobExportConfigKey,
        JobExportServerCfg,
        JobImportServerCfg,
        JobModifyQZCfg,
        JobConfigRelation,
        // Advanced settings (thread_configuration_adv.cpp).
        JobFirstAdv = 100,
        JobModifyImage = JobFirstAdv,
        JobModifyScene,
        JobModifyEncode,
        JobSetEncodeAndMode,
        JobModifyCaptureMode,
        JobModifyOSD,
        JobCopyOSD,
        JobModifyOSDPic,
        JobModifyAudio,
        JobModifyServer,
        JobNVRMotion,
        JobIPCMotion,
        JobCopyCfg,
        JobImportOSD,
        JobImportDevName,
        JobLastAdv = JobImportDevName,
    };

    // A device handed to a bounded job: the job's kind and that job's own settings, taken when the
    // slot ran, so that a waiting device never runs another job or another batch's settings.
    struct stCfgJob
    {
        int nKind = -1;
        ULONG ulBound = kMaxRunningTasks; // the job waits while this many tasks run
        CUIDeviceBean oBean;
        ULONG ulParam = 0;                   // scalar setting of the job (the restore type)
        QByteArray abySettings;              // settings record(s) of the job, never written after the slot
        QString strParam;                    // text setting of the job (new password, file, folder or picture path)
        QString strSecret;                   // file password of a protected transfer; never logged
        QByteArray abyCaps;                  // image capability record the job's HTTP API bodies follow
        QMap<ULONG, QByteArray> mapSettings; // settings groups of a copy to channels, by kind
    };

    // Starts the job when fewer than its bound run, else queues it (the slot side of every bounded
    // kind).
    void dispatchJob(stCfgJob job);
    // Hands the job to the pool; the caller holds m_mutex and has counted the job as running.
    // Answers false when the task could not be started (the count is then given back).
    bool startJob(const stCfgJob &job);
    // Runs the job on a pool thread, reports its device once, then frees its place.
    void runJob(stCfgJob &job);
    // Counts a task down and starts the first waiting job, with its own kind and settings. Answers
    // whether no job was waiting.
    bool finishJob();
    // Reports a job that never ran: its kind's failure status and sigFinishedResult with false.
    void reportNotRun(stCfgJob &job);
    static qint64 failureStatus(const stCfgJob &job);

    // Advanced settings (thread_configuration_adv.cpp).
    void runAdvJob(stCfgJob &job);
    void reportAdvNotRun(stCfgJob &job);
    // Ends one task of a family that reports its batch's end (capture mode, OSD, copy).
    void endAdvBatchTask(int nKind, bool bResult);
    // The settings parts as one block; a block equal to the last one of the kind is shared, not
    // copied again, so a batch copies a large record once.
    QByteArray settingsSnapshot(int nKind, std::initializer_list<std::pair<const void *, int>> parts);
    bool modifyImageTask(CUIDeviceBean &oBean, ULONG ulKind, const QByteArray &settings, const QByteArray &caps);
    static bool applyImageRecord(const CUIDeviceBean &oBean, ULONG ulKind, const uint8_t *record, const uint8_t *caps);
    bool modifySceneTask(CUIDeviceBean &oBean, const QByteArray &settings);
    bool modifyEncodeTask(CUIDeviceBean &oBean, const QByteArray &settings);
    bool setEncodeAndModeTask(CUIDeviceBean &oBean, const QByteArray &settings);
    bool modifyCaptureModeTask(CUIDeviceBean &oBean, const QByteArray &settings);
    bool modifyOSDTask(CUIDeviceBean &oBean, ULONG ulKind, const QByteArray &settings);
    bool copyOSDTask(CUIDeviceBean &oBean, const QByteArray &settings);
    bool modifyOSDPicTask(CUIDeviceBean &oBean, const QString &strPath);
    bool modifySingleRecordTask(CUIDeviceBean &oBean, UINT32 ulCommand, const QByteArray &settings);
    bool modifyNVRMotionTask(CUIDeviceBean &oBean, const QByteArray &settings, bool *pLinkage);
    bool modifyIPCMotionTask(CUIDeviceBean &oBean, const QByteArray &settings);
    bool copyCfgTask(CUIDeviceBean &oBean, const stCfgJob &job);
    bool importOSDCfgTask(CUIDeviceBean &oBean, const QByteArray &settings);
    bool importDevNameTask(CUIDeviceBean &oBean);
    // Writes an export file: its header, then for each device that logs in what writeDevice writes
    // (it also sets the device's status), the device's result and its logout; a refused login is
    // logged and the device left out. False, with nothing written, when the file cannot be opened.
    bool writeExportFile(const QString &strPath, const QStringList &header, QList<CUIDeviceBean> &oList,
                         const std::function<void(CUIDeviceBean &, QTextStream &)> &writeDevice);
    void exportOSDCfgTask(QString strPath, QList<CUIDeviceBean> oList);
    void exportDevNameTask(QString strPath, QList<CUIDeviceBean> oList);
    bool writeOSDChannelRow(CUIDeviceBean &oBean, QTextStream &stream);
    static QList<qint64> getVideoChannelIds(const CUIDeviceBean &oBean);
    static QList<qint64> getQZChannelIds(const CUIDeviceBean &oBean);

    bool rebootDeviceTask(CUIDeviceBean &oBean);
    bool resetDeviceTask(CUIDeviceBean &oBean, ULONG ulType);
    bool modifyDHCPTask(CUIDeviceBean &oBean);
    void getCfgInfoTask(QList<CUIDeviceBean> oList);
    // Server access (thread_configuration_srv.cpp).
    void exportServerCfgTask(CUIDeviceBean &oBean);
    bool importServerCfgTask(CUIDeviceBean &oBean);
    static int readManagerServerState(CUIDeviceBean &oBean);
    // Display control (thread_configuration_kvm.cpp).
    bool modifyQZCfgTask(CUIDeviceBean &oBean);
    // Video intercom (thread_configuration_relation.cpp).
    bool configRelationTask(CUIDeviceBean &oBean);

    // Runs a job of the basic-settings or maintenance kinds; false when the kind is not theirs.
    bool runBasicJob(stCfgJob &job, bool &bResult);
    bool runMaintJob(stCfgJob &job, bool &bResult);
    static qint64 basicFailureStatus(int nKind);
    void modifyDevIPTask(CUIDeviceBean oBean, QByteArray abyCards);
    bool modifyPswdTask(CUIDeviceBean &oBean, const QString &strNewPswd);
    bool modifyPswdEmailTask(CUIDeviceBean &oBean, const QString &strNewPswd, const QByteArray &abyEmail);
    bool changePassword(CUIDeviceBean &oBean, void *pHandle, const QString &strNewPswd);
    bool modifyTimeTask(CUIDeviceBean &oBean, ULONG ulCmd, const QByteArray &abyCfg);
    bool formatSDStorageTask(CUIDeviceBean &oBean);
    bool modifyNetTask(CUIDeviceBean &oBean, ULONG ulKind, const QByteArray &abyCfg);
    bool modifySNMPTask(CUIDeviceBean &oBean, const QByteArray &abyCfg);
    bool modifyOnvifTask(CUIDeviceBean &oBean, int nMode);
    bool modifyStorageTask(CUIDeviceBean &oBean, const QByteArray &abyCfg);
    static bool setPlanSDStorage(void *pHandle, bool bEnable);
    void exportDiagnosisTask(const QString &strFolder, CUIDeviceBean &oBean);
    void importConfigTask(const QString &strFile, CUIDeviceBean &oBean);
    void importConfigKeyTask(const QString &strFile, const QString &strPassword, CUIDeviceBean &oBean);
    void exportConfigTask(const QString &strFolder, CUIDeviceBean &oBean);
    void exportConfigKeyTask(const QString &strFolder, const QString &strPassword, CUIDeviceBean &oBean);
    // Reports a device whose job could not be accepted: the status given and sigFinishedResult with false.
    void reportRefused(CUIDeviceBean &oBean, qint64 lStatus);
    static std::atomic<int> s_nPackPollMs;
    static std::atomic<int> s_nPackDeadlineMs;

    // Batch address change: one entry at a time, counted among the running tasks.
    struct stMdfIpJob
    {
        CBatchEditNetAddrBean oEntry;
        bool bDHCP = false;
    };
    // Starts the first waiting address change when none runs and a slot is free; caller holds m_mutex.
    void nextBasicModifyIP();
    void basicModifyIPTask(CBatchEditNetAddrBean oEntry, bool bDHCP);
    bool modifyIPByLogin(CBatchEditNetAddrBean &oEntry);
    void reportModifyIPNotRun(CBatchEditNetAddrBean &oEntry);
    void exportMdfIpConfigTask(QString strPath, QList<CUIDeviceBean> oList);

    // A zeroed working record; null when it cannot be allocated (or while the test seam says so).
    static std::unique_ptr<uint8_t[]> allocRecord(size_t size);
    static std::atomic<bool> s_bFailAllocations;

    QMutex m_mutex; // guards the counts, the queue, the shared settings and the closing flag
    std::atomic<int> m_bLastResult{0};
    int m_bPswdChanged = 0;
    QString m_strNewPswd;
    ULONG m_ulPswdDevType = ULONG(-1);
    ULONG m_ulRunningCount = 0;
    ULONG m_ulChnTotal = 0;
    ULONG m_ulTimeCmd = ULONG(-1);
    ULONG m_ulNetKind = ULONG(-1);
    ULONG m_ulImageCmd = ULONG(-1);
    ULONG m_ulOSDCmd = ULONG(-1);
    ULONG m_ulResetType = ULONG(-1);
    ULONG m_ulCopySucceeded = 0;
    ULONG m_ulCopyFailed = 0;
    ULONG m_ulExportCount = 0;
    QList<stCfgJob> m_lstPendingJobs;
    QList<stMdfIpJob> m_lstPendingMdfIp;
    bool m_bMdfIpRunning = false;
    // Import records of devices handed to the server-access import, by address and serial number,
    // until their task takes them.
    QMap<QPair<QString, QString>, tagServerCfgImport> m_mapServerImport;
    bool m_bClosing = false;
    // Advanced settings: the motion mode that camera motion and copies send, the capability record of
    // the last image job, the last settings block per kind, and the admitted tasks (running or
    // waiting) of the families that report their batch's end.
    QByteArray m_abyMotionMode;
    QByteArray m_abyImageCaps;
    QMap<int, QByteArray> m_mapLastSettings;
    ULONG m_ulCaptureTasks = 0;
    ULONG m_ulOSDTasks = 0;
    ULONG m_ulCopyTasks = 0;

    // Declared last so that it is destroyed first; the destructor has already waited for it.
    QThreadPool m_pool;
};
