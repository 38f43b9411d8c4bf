#pragma once

// The configuration engine: the worker that carries every batch configuration job to the devices.
// A page owns one, moves it to a QThread of its own and drives it only through queued signals, one
// per device and job. Each device runs as one task on the engine's own thread pool, at most 40 at a
// time; the rest wait first in, first out, each with its own job and its own copy of that job's
// settings. Every device handed to a bounded job gets exactly one sigFinishedResult, also when its
// task cannot run; a job that cannot complete a step reports failure.

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"

#include "orvexsdk.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <cstddef>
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

private:
    friend class TestCfgCenterThread;

    enum JobKind
    {
        JobReboot,
        JobReset,
        JobModifyDHCP,
    };

    // A device handed to a bounded job: the job's kind and that job's own settings, taken when the
    // slot ran, so that a waiting device never runs another job or another batch's settings.
    struct stCfgJob
    {
        int nKind = -1;
        ULONG ulBound = kMaxRunningTasks; // the job waits while this many tasks run
        CUIDeviceBean oBean;
        ULONG ulParam = 0;      // scalar setting of the job (the restore type)
        QByteArray abySettings; // settings record(s) of the job, never written after the slot
    };

    // Starts the job when fewer than its bound run, else queues it (the slot side of every bounded
    // kind).
    void dispatchJob(stCfgJob job);
    // Hands the job to the pool; the caller holds m_mutex and has counted the job as running.
    // Answers false when the task could not be started (the count is then given back).
    bool startJob(const stCfgJob &job);
    // Runs the job on a pool thread, reports its device once, then frees its place.
    void runJob(stCfgJob &job);
    // Counts a task down and starts the first waiting job, with its own kind and settings.
    void finishJob();
    // Reports a job that never ran: its kind's failure status and sigFinishedResult with false.
    void reportNotRun(stCfgJob &job);
    static qint64 failureStatus(const stCfgJob &job);

    bool rebootDeviceTask(CUIDeviceBean &oBean);
    bool resetDeviceTask(CUIDeviceBean &oBean, ULONG ulType);
    bool modifyDHCPTask(CUIDeviceBean &oBean);
    void getCfgInfoTask(QList<CUIDeviceBean> oList);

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
    bool m_bClosing = false;

    // Declared last so that it is destroyed first; the destructor has already waited for it.
    QThreadPool m_pool;
};
