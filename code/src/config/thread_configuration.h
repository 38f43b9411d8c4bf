#pragma once

// The configuration engine: the worker that carries every batch configuration job to the devices.
// A page owns one, moves it to a QThread of its own and drives it only through queued signals, one
// per device and job. A slot turns its settings into a job function of the device (a closure holding
// those settings) and hands it, with the status a device gets when the job never runs and the family
// that says how the device and its batch are reported, to the engine's bounded job queue: at most 40
// run at a time, the rest wait first in, first out. Every device handed to a bounded job gets exactly
// one result, also when its task cannot run; a job that cannot complete a step reports failure.
//
// Records travel as owned values: a QByteArray (or a registered record type) that the sender fills
// by the record's own size when it emits. The engine checks each record against the size its kind
// needs (the ORVEX_*_SIZE constant named beside the slot) and refuses one of another size: the device
// then gets its kind's failure status and sigFinishedResult with false. An accepted record is copied
// once when it is handed in (a record equal to the last one of its kind is not copied again) and
// every task of the batch shares that copy; nothing keeps a reference into what the sender handed over.

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"
#include "device/dev_shownFields.h"

#include "common/common_jobQueue.h"
#include "config/cfg_osdCsv.h"
#include "config/cfg_serverImport.h"
#include "orvexsdk.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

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

class CCsvWriter;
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

    // The two judgements of a reply's text, apart from the sending: the answers of sendHttpApiRequest
    // and of queryHttpApiData for a reply that arrived.
    static int judgeHttpApiReply(const QByteArray &text);
    // The "Response" value of a reply of a device's HTTP API. Only the reply's length is logged: it can
    // carry the device's settings. False, logged, when the reply is no JSON document within the cap.
    static bool httpResponse(const QByteArray &reply, QJsonValue *response);
    static int readHttpApiReply(const QByteArray &text, QJsonObject &reply);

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

    // Image and scene jobs (statuses 4 or 5). Kinds: 0 enhancement (ORVEX_ENHANCE_SIZE), 1 exposure
    // (ORVEX_EXPOSURE_SIZE), 2 illumination (ORVEX_ILLUMINATION_SIZE), 3 white balance
    // (ORVEX_WHITE_BALANCE_SIZE), 4 restore the image defaults (the record is not read). Every image
    // job carries the channel's image capability record (ORVEX_IMAGE_CAP_SIZE). The scene block is
    // 23,380 bytes: the five scene records, ten operation codes and their count.
    void onReadyModifyImage(ULONG ulKind, const QByteArray &abyRecord, CUIDeviceBean &oBean,
                            const QByteArray &abyCapabilities);
    void onReadyModifyScene(const QByteArray &abyScene, CUIDeviceBean &oBean);
    // An image setting (kinds 0-3) for a batch's further device: the job takes the shown fields of the
    // page's record over the record the device holds (read first; a device that cannot be read fails
    // without a write); over the device HTTP API the page's fields are sent as they are.
    void onReadyModifyImageShown(ULONG ulKind, const CDevShownFields &oShown, CUIDeviceBean &oBean,
                                 const QByteArray &abyCapabilities);
    // Encoding (ORVEX_STREAM_CFG_LIST_SIZE) and capture-mode (ORVEX_CAPTURE_MODE_SIZE) jobs; a
    // capture-mode batch ends with one sigCaptureModeResult and no device result.
    void onReadyModifyEncode(const QByteArray &abyEncode, CUIDeviceBean &oBean);
    // For a batch's further device: the shown fields of the stream list (after the capture mode for
    // onSetEncodeAndModeShown) over the records the device holds, read by the job first.
    void onReadyModifyEncodeShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void onSetEncodeAndModeShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void onSetEncodeAndMode(const QByteArray &abyConfigMode, const QByteArray &abyConfigEncode, CUIDeviceBean &oBean);
    void onReadyModifyCaptureMode(const QByteArray &abyMode, CUIDeviceBean &oBean);
    // OSD jobs; every OSD batch ends with one sigOSDResult. Kind 0 carries the contents record
    // (ORVEX_OSD_CONTENT_SIZE), any other kind the style record (ORVEX_OSD_STYLE_SIZE); the copy
    // carries both.
    void onReadyModifyOSD(ULONG ulKind, const QByteArray &abyRecord, CUIDeviceBean &oBean);
    void onReadyModifyOSD(const QByteArray &abyContent, const QByteArray &abyStyle, CUIDeviceBean &oBean);
    void onReadyModifyOSDPic(QString strPath, CUIDeviceBean &oBean);
    // Audio (ORVEX_AUDIO_CFG_SIZE), intelligent-server (ORVEX_SERVER_CFG_SIZE) and motion jobs; the
    // recorder motion job follows each device's result with sigBasicAdvResult carrying that same
    // result (false when any of its writes failed or it never ran). Motion records: grid ORVEX_MOTION_GRID_SIZE,
    // week plan ORVEX_ARMING_PLAN_SIZE, linkage ORVEX_MOTION_LINK_SIZE, mode ORVEX_MOTION_MODE_SIZE,
    // areas ORVEX_MOTION_AREA_LIST_SIZE, interval ORVEX_MOTION_INTERVAL_SIZE.
    void onReadyModifyAudio(const QByteArray &abyAudio, CUIDeviceBean &oBean);
    void onReadyModifyServer(const QByteArray &abyServer, CUIDeviceBean &oBean);
    void onReadyModifyMotion(const QByteArray &abyGrid, const QByteArray &abyWeekPlan, const QByteArray &abyLinkage,
                             CUIDeviceBean &oBean);
    void onReadyModifyMotion(const QByteArray &abyMode, const QByteArray &abyArea, const QByteArray &abyGrid,
                             const QByteArray &abyInterval, const QByteArray &abyWeekPlan, CUIDeviceBean &oBean);
    // Keeps the motion-mode record that camera motion jobs and copies send; one of another size is
    // logged and leaves the kept record as it was.
    void slotMotionMode(const QByteArray &abyMode);
    void slotCfgChnTotalNum(int nTotal);
    // Copies the settings groups of the map (group kind to its record) to every target channel, with
    // each channel's image capability record from the second map (channel id to record); one
    // sigCopyParametersResult per batch. A record of another size than its group's refuses the whole
    // batch: every channel counts as failed. An image group goes over the record the target holds with
    // the fields the third map marks for it (by default every field the image page sets).
    void onReadyCopyCfg(QList<CUIDeviceBean> &oList, const QMap<ULONG, QByteArray> &mapSettings,
                        const QMap<ULONG, QByteArray> &mapCaps, const QMap<ULONG, CDevShownFields> &mapShown = {});
    // OSD and device-name files: one export task each; imports are bounded jobs.
    void slotExportOSDCfg(QString strPath, QList<CUIDeviceBean> &oList);
    void slotExportDevName(QString strPath, QList<CUIDeviceBean> &oList);
    // An imported OSD row for the bean's channel: the job reads the channel's records and writes them
    // back with what the row sets.
    void slotImportOSDCfg(CUIDeviceBean &oBean, const stOSDImportInfo &oRow);
    void slotImportDevName(CUIDeviceBean &oBean);

    // Basic settings and passwords; each device's task keeps the settings of its own call. Network
    // cards: ORVEX_NET_CARDS_SIZE (refused: status 35). Time: command 0 carries the time record
    // followed by the NTP record (ORVEX_TIME_CFG_SIZE + ORVEX_NTP_CFG_SIZE); any other command is
    // daylight saving and carries the daylight-saving record (ORVEX_DST_CFG_SIZE), which the device
    // is sent in the block its command takes, zero past the record. Network kinds: 0 DNS
    // (ORVEX_DNS_CFG_SIZE), 1 ports (ORVEX_PORT_CFG_SIZE), 2 network-passport service
    // (ORVEX_ZIV_CFG_SIZE), any other kind sends nothing and reports false. SNMP: ORVEX_SNMP_CFG_SIZE.
    // Storage: the policy and the stream as two 32-bit integers (8 bytes).
    void onModifyDevIP(const QByteArray &abyNetCards, CUIDeviceBean &oBean);
    void onReadyModifyPswd(QString strNewPswd, CUIDeviceBean &oBean);
    void onReadyModifyPswd(QString strNewPswd, QString strEmail, CUIDeviceBean &oBean);
    void onReadyModifyTime(ULONG ulCmd, const QByteArray &abyTimeCfg, CUIDeviceBean &oBean);
    void onReadySDStorageFormat(CUIDeviceBean &oBean);
    void onReadyModifyNet(ULONG ulKind, const QByteArray &abyNetCfg, CUIDeviceBean &oBean);
    void onReadyModifySNMP(const QByteArray &abySnmpCfg, CUIDeviceBean &oBean);
    void onReadyModifyOnvif(int nMode, CUIDeviceBean &oBean);
    void onReadyModifyStorage(const QByteArray &abyStorage, CUIDeviceBean &oBean);

    // A batch's further device: the job reads the device's own record of the kind, takes the shown
    // fields from the page's record over it and writes it; every other byte stays the device's own. A
    // device that cannot be read fails without a write. Kinds and sizes as in onReadyModifyNet,
    // onReadyModifySNMP and onReadyModifyServer (the intelligent server on the bean's channel).
    void onReadyModifyNetShown(ULONG ulKind, const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void onReadyModifySNMPShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void onReadyModifyServerShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    // Time and daylight saving for a batch's further device, as onReadyModifyTime carries them: the time
    // block's marked fields over the device's own time record and, when the block's NTP record is given,
    // its own NTP record; the daylight-saving record's marked fields over the device's own.
    void onReadyModifyTimeShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void onReadyModifyDstShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    // Audio and OSD (kind 0 contents, 1 style) for a batch's further device: the shown fields of the
    // page's record over the record the device holds, read by the job first.
    void onReadyModifyAudioShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void onReadyModifyOSDShown(ULONG ulKind, const CDevShownFields &oShown, CUIDeviceBean &oBean);
    // The contents record followed by the style record, as onReadyModifyOSD(content, style) takes them.
    void onReadyModifyOSDCopyShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    // Motion and scenes for a batch's further device: the shown fields of the page's records over the
    // records the device holds, read by the job first (a device that cannot be read fails without a
    // write). A recorder's grid, week plan and linkage, one after the other, reported as
    // onReadyModifyMotion reports them; a camera's areas, grid, mode, interval and week plan; the scene
    // block, whose steps say which records are written.
    void onReadyModifyNVRMotionShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void onReadyModifyIPCMotionShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void onReadyModifySceneShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);

    // Maintenance files: kind 0 exports the diagnosis package into the folder, kind 1 imports the
    // configuration file; the two-string forms carry the file password.
    void onReadyDeviceMtn(ULONG ulKind, QString strPath, CUIDeviceBean &oBean);
    void onReadyDeviceMtn(QString strPath, QString strPassword, CUIDeviceBean &oBean);
    void onReadyDeviceMtnExport(QString strFolder, CUIDeviceBean &oBean);
    void onReadyDeviceMtnExport(QString strFolder, QString strPassword, CUIDeviceBean &oBean);
    // Reads the device's intelligent-server (pending code 33) or management-server (34) access record
    // and reports it with sigServerExportResult, the record carried in the signal.
    void onReadyExportServerCfg(CUIDeviceBean &oBean);
    // Writes the intelligent-server (35) or management-server (36) part of the record into the
    // device. The record travels with the device's task; one built for another device (address or
    // serial number) is refused without a write.
    void onReadyImportServerCfg(CUIDeviceBean &oBean, const tagServerCfgImport &oRecord);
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
    // A name or OSD export wrote no file: sent just before its sigExportEnd, which then holds no
    // per-device result. A summary with failures has the error kind too, so the kind cannot tell.
    void sigExportNotWritten();
    void sigImportEnd(QString strText, ULONG ulTipType);
    void sigImportEnd(QString strText, ULONG ulTipType, const CDevOsdStyle &oStyle, const CDevOsdContent &oContent);
    void sigDevCfgMdfIPResult(CBatchEditNetAddrBean &oBean);
    void sigDevResetFinished(QList<CUIDeviceBean> &oList);
    // The record read (empty on failure; ORVEX_INTELLIGENT_SERVER_SIZE or ORVEX_MANAGE_SERVER_SIZE
    // bytes) and the management server's connection state (-1 when unknown).
    void sigServerExportResult(bool bResult, CUIDeviceBean &oBean, const QByteArray &abyRecord = QByteArray(),
                               int nState = -1);
    void sigGetCfgInfoFinish(QList<CUIDeviceBean> &oList);

private:
    friend class TestCfgCenterThread;
    friend class TestAdvJobs;
    friend class TestBasicJobs;

    // How a device's job is reported, and the batch its report belongs to.
    enum class Family
    {
        Device,       // sigFinishedResult with the job's result
        SelfReported, // the recorder motion job sends its own results; one that never ran gets
                      // sigFinishedResult and sigBasicAdvResult, both false
        ServerExport, // the job sends sigServerExportResult, also when it never ran
        Password,     // a device result; the batch ends when a task ends with nothing waiting
        ConfigExport, // a device result; exports that wait make later plain exports wait behind them
        CaptureMode,  // no device result; the batch ends with sigCaptureModeResult
        OSD,          // a device result; the batch ends with sigOSDResult
        Copy,         // no device result; the batch ends with sigCopyParametersResult
    };

    // A device's job: the function that does its work on the device, holding its own settings taken
    // when the slot ran (so a waiting device never runs another job's settings), and its result; the
    // status a device gets when its job never runs; its family; its bound (it waits while this many
    // tasks run).
    using JobFn = std::function<bool(CUIDeviceBean &)>;
    struct stCfgJob
    {
        CUIDeviceBean oBean;
        JobFn fnRun;
        qint64 lFailStatus = 0;
        Family eFamily = Family::Device;
        int nBound = int(kMaxRunningTasks);
    };

    // Hands the job to the queue; a job without a function (its settings were refused) is reported
    // as not run.
    void dispatchJob(const stCfgJob &job);
    void reportRan(stCfgJob &job, bool bResult);
    // Reports a job that never ran: its failure status and its family's report.
    void reportNotRun(stCfgJob &job);
    // Ends one task of a family that reports its batch's end (capture mode, OSD, copy).
    void endBatchTask(Family eFamily, bool bResult);
    // Counts a device into the batch of a family that reports its batch's end.
    void admitBatchTask(Family eFamily);

    // A record handed to a slot and the size its kind needs.
    using RecordPart = std::pair<QByteArray, int>;
    // True when every record has the size its kind needs; else logs the first that has not, with the
    // device's address (strWho, may be empty) and the job, and answers false.
    static bool recordsFit(const QString &strWho, const char *pszJob, std::initializer_list<RecordPart> parts);
    // The records (already fitted) as one block; a block equal to the last one kept under the job's
    // name (and sub-kind) is shared, not copied again, so a batch holds its settings once however many
    // devices it has.
    QByteArray settingsSnapshot(const QString &strKey, std::initializer_list<RecordPart> parts);
    static QString settingsKey(const char *pszJob, int nSub = 0);
    // The job's settings from records that fit (recordsFit, then settingsSnapshot under the job's
    // name); false, with nothing taken, when one does not.
    bool takeSettings(const QString &strWho, const char *pszJob, std::initializer_list<RecordPart> parts,
                      QByteArray *pSettings, int nSub = 0);
    // Takes the records as the job's settings and dispatches fn over them; a device whose records do
    // not fit is reported as not run.
    void submitSettingsJob(stCfgJob job, const char *pszJob, std::initializer_list<RecordPart> parts,
                           std::function<bool(CUIDeviceBean &, const QByteArray &)> fn, int nSub = 0);
    // The device's own record of a kind, read by its task (empty when the device did not answer; the
    // reader has logged why).
    using HeldReader = std::function<QByteArray(const CUIDeviceBean &)>;
    // Dispatches a job that reads the device's record (readHeld), takes the shown fields of the page's
    // record (nSize bytes) over it and writes the result with fn; a page record of another size is
    // refused as submitSettingsJob refuses one.
    void submitShownJob(stCfgJob job, const char *pszJob, const CDevShownFields &oShown, int nSize, HeldReader readHeld,
                        std::function<bool(CUIDeviceBean &, const QByteArray &)> fn);

    // Writes an export file: its header, then for each device that logs in what writeDevice writes
    // (it also sets the device's status), the device's result and its logout; a refused login is
    // logged and the device left out. False, with nothing written, when the file cannot be opened; the
    // file replaces an older one in one step at the end.
    bool writeExportFile(const QString &strPath, const QStringList &header, QList<CUIDeviceBean> &oList,
                         const std::function<void(CUIDeviceBean &, CCsvWriter &)> &writeDevice);
    // Starts work on the pool outside the bound; false once the engine closes.
    bool runUnbounded(std::function<void()> work);
    // Ends a name or OSD export that wrote no file.
    void endExportNotWritten();
    void exportOSDCfgTask(QString strPath, QList<CUIDeviceBean> oList);
    void exportDevNameTask(QString strPath, QList<CUIDeviceBean> oList);

    bool rebootDeviceTask(CUIDeviceBean &oBean);
    bool resetDeviceTask(CUIDeviceBean &oBean, ULONG ulType);
    bool modifyDHCPTask(CUIDeviceBean &oBean);
    void getCfgInfoTask(QList<CUIDeviceBean> oList);
    // Server access (thread_configuration_srv.cpp).
    bool exportServerCfgTask(CUIDeviceBean &oBean);
    // Display control (thread_configuration_kvm.cpp).
    static bool modifyQZCfgTask(CUIDeviceBean &oBean);
    // Video intercom (thread_configuration_relation.cpp).
    bool configRelationTask(CUIDeviceBean &oBean);

    void modifyDevIPTask(CUIDeviceBean oBean, QByteArray abyCards);
    // Sets the password batch's new password and device type, with nothing changed yet.
    void startPasswordBatch(const QString &strNewPswd, const CUIDeviceBean &oBean);
    bool modifyPswdTask(CUIDeviceBean &oBean, const QString &strNewPswd);
    bool modifyPswdEmailTask(CUIDeviceBean &oBean, const QString &strNewPswd, const QByteArray &abyEmail);
    bool changePassword(CUIDeviceBean &oBean, void *pHandle, const QString &strNewPswd);
    static bool formatSDStorageTask(CUIDeviceBean &oBean);
    // Maintenance files (thread_configuration_maint.cpp); the status carries the outcome.
    bool exportDiagnosisTask(const QString &strFolder, CUIDeviceBean &oBean);
    bool importConfigTask(const QString &strFile, const QString &strPassword, bool bKeyed, CUIDeviceBean &oBean);
    bool exportConfigTask(const QString &strFolder, CUIDeviceBean &oBean);
    bool exportConfigKeyTask(const QString &strFolder, const QString &strPassword, CUIDeviceBean &oBean);
    // Reports a device whose job could not be accepted: the status given and sigFinishedResult with false.
    void reportRefused(CUIDeviceBean &oBean, qint64 lStatus);
    static std::atomic<int> s_nPackPollMs;
    static std::atomic<int> s_nPackDeadlineMs;

    // Batch address change: one entry at a time, each a job of the queue.
    struct stMdfIpJob
    {
        CBatchEditNetAddrBean oEntry;
        bool bDHCP = false;
    };
    // Hands the first waiting address change to the queue when none runs.
    void nextBasicModifyIP();
    void basicModifyIPTask(CBatchEditNetAddrBean oEntry, bool bDHCP);
    bool modifyIPByLogin(CBatchEditNetAddrBean &oEntry);
    void reportModifyIPNotRun(CBatchEditNetAddrBean &oEntry);
    void exportMdfIpConfigTask(QString strPath, QList<CUIDeviceBean> oList);

    // A zeroed working record; null when it cannot be allocated (or while the test seam says so).
    static std::unique_ptr<uint8_t[]> allocRecord(size_t size);
    static std::atomic<bool> s_bFailAllocations;

    QMutex m_mutex; // guards the batch counts, the shared settings and the address-change chain
    int m_bPswdChanged = 0;
    QString m_strNewPswd;
    ULONG m_ulPswdDevType = ULONG(-1);
    ULONG m_ulChnTotal = 0;
    ULONG m_ulOSDCmd = ULONG(-1);
    ULONG m_ulCopySucceeded = 0;
    ULONG m_ulCopyFailed = 0;
    QList<stMdfIpJob> m_lstPendingMdfIp;
    bool m_bMdfIpRunning = false;
    bool m_bClosing = false;
    // Advanced settings: the motion mode that camera motion and copies send, the capability record of
    // the last image job, the last settings block per job, and the admitted tasks (running or
    // waiting) of the families that report their batch's end.
    QByteArray m_abyMotionMode;
    QByteArray m_abyImageCaps;
    QHash<QString, QByteArray> m_mapLastSettings;
    ULONG m_ulCaptureTasks = 0;
    ULONG m_ulOSDTasks = 0;
    ULONG m_ulCopyTasks = 0;

    // Declared last so that it is closed first; the destructor has already closed it.
    CBoundedJobQueue m_queue{kPoolThreads};
};
