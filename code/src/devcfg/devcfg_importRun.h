#pragma once

// One import or export run of the device configuration page: device names (kind 1), OSD settings (2),
// intelligent-server (3) and management-server access (4), from the import dialog's request
// (slotGetDevList) to its completion message. It holds the run's state and does the run's work:
// builds the batch, asks the capability fetcher, reads and matches the import file after login, hands
// devices to the configuration engine, writes the server export file and reports through the dialog.
// The page owns one and plays the login pipeline for it.
//
// What the page connects, once (all on the GUI thread):
// - attachEngine(engine) after making its engine: the run's engine signals to the engine's slots and
//   the engine's sigServerExportResult and sigExportEnd to the run. (The page then no longer connects
//   the engine's sigExportEnd to the import dialog itself: the run forwards it.)
// - attachDialog(dialog) after making its import dialog: the dialog's sigUpdateDevList to
//   slotGetDevList, the run's sigImportResult, sigSetDevList, sigExportEndDlg, sigRowsRefused and
//   sigReadProgress to the dialog's slots, and the dialog's protocol choice.
//
// Import files are read and checked in a job off the window thread (a file of 100,000 rows takes
// seconds); the run keeps only the rows' own values, and builds a device's record when its row is
// applied, so memory stays in proportion to the file. The run counts as running while it reads.
// - setSelectionSource(...): the checked devices of the shown table page, in shown order.
// - openImportDlg: setImportType(kind) before the dialog is shown.
// - sigLogin(list) -> CDevLoginMgr::instance()->login(list).
// - The login-event timer: a result whose code isRunEvent() and whose device isPending() counts as in
//   hand (m_nCurrentBatchCfgNum + 1) and goes to dealLoginEvent().
// - slotDevCfgFinished: after its own write-back, a result of code 29, 35 or 36 goes to
//   onJobFinished() with the result as it came and the flag.
// - sigDeviceFinished(bean) -> m_nCurrentBatchCfgNum - 1, sigLogout when the bean has a login handle,
//   requestRefresh. sigRunIdle() -> hide the wait overlay, sigUpProgress(1), m_nBatchState 2.
// - sigUpdateDevice(bean) -> updateDevice; sigRefreshTable() -> requestRefresh (the table is rebuilt
//   once for a turn's results, in a later turn); sigCfgFinish() -> the
//   page's sigCfgFinish().

#include "config/cfg_osdCsv.h"
#include "config/cfg_platformCsv.h"
#include "config/cfg_serverImport.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class CBasicImportDlg;
class CCfgCenterThread;
class CDevCap;
class QTimer;

class CDevCfgImportRun : public QObject
{
    Q_OBJECT
public:
    // Import kinds, as the import dialog numbers them.
    enum ImportType
    {
        DeviceName = 1,
        OSD = 2,
        IntelligentServer = 3,
        ManagementServer = 4,
    };
    // Pending-operation codes of a run's logins.
    enum EventCode
    {
        NameOsdFirstLogin = 28,
        NameOsdImportLogin = 29,
        IntelligentExport = 33,
        ManagementExport = 34,
        IntelligentImport = 35,
        ManagementImport = 36,
    };
    // Capability elements a server export needs, by kind.
    static const char kIntelligentTag[];
    static const char kManagementTag[];

    explicit CDevCfgImportRun(QObject *parent = nullptr);
    ~CDevCfgImportRun() override;

    using SelectionSource = std::function<QList<CUIDeviceBean>()>;
    void setSelectionSource(SelectionSource source) { m_fnSelection = std::move(source); }
    // The protocol entry of the server kinds (0 to 3); attachDialog sets it to the dialog's choice.
    using ProtocolSource = std::function<int()>;
    void setProtocolSource(ProtocolSource source) { m_fnProtocol = std::move(source); }
    void attachDialog(CBasicImportDlg *pDlg);
    void attachEngine(CCfgCenterThread *pEngine);

    void setImportType(int nType) { m_nImportType = nType; }
    int importType() const { return m_nImportType; }

    // True for the pending-operation codes whose logins belong to a run.
    static bool isRunEvent(qint32 nCode);
    // True while the device (by id) waits in the run's pending list.
    bool isPending(qint64 lDevId) const;
    // True from a request until its last device has its result: a run's devices, file and kind stay
    // its own, so another request meanwhile is refused.
    bool isRunning() const { return !m_oBatchCfgList.isEmpty() || m_bEngineExportRunning || m_bReading; }
    // True while an import file is read in its job.
    bool isReading() const { return m_bReading; }
    static QString busyText();
    // One login result of a run device, handed on by the page's login-event timer.
    void dealLoginEvent(const CUIDeviceBean &oBean);
    // One engine result of a name or OSD import (code 29) or a server import (35, 36).
    void onJobFinished(const CUIDeviceBean &oResult, bool bOk);

    CDevCap *devCap() const { return m_pDevCap; }
    const QList<CUIDeviceBean> &batchList() const { return m_oBatchCfgList; }
    const QList<CUIDeviceBean> &loggedInList() const { return m_oLoggedInList; }
    int succeedNum() const { return m_nSucceedNum; }

public slots:
    // Starts a run for the checked devices: the import dialog's sigUpdateDevList.
    void slotGetDevList(QString strPath, bool bExport);
    // Reads the name or OSD file once the first logins are in, and logs the devices in again.
    void slotImportDeviceName(QString strPath, QList<CUIDeviceBean> &oList);
    void slotImportOSDCfg(QString strPath, QList<CUIDeviceBean> &oList);
    // One device's server access record from the engine (sigServerExportResult).
    void slotExportServerCfgResult(bool bOk, CUIDeviceBean &oBean, const QByteArray &abyRecord, int nState);
    // One capability answer; the address "255" closes the queries.
    void slotGetDevCapFinished(QString strIP, QPair<QString, bool> result);
    // Why a device's capability document could not be fetched (before that device's answer).
    void slotGetDevCapFailed(QString strIP, QString strReason);
    // The engine's end of a name or OSD export (or its refusal to create the file).
    void slotEngineExportEnd(QString strText, quint32 ulTipType);

signals:
    // To the page's login pipeline.
    void sigLogin(QList<CUIDeviceBean> oList);
    void sigDeviceFinished(CUIDeviceBean oBean);
    void sigRunIdle();
    void sigUpdateDevice(CUIDeviceBean oBean);
    void sigRefreshTable();
    void sigCfgFinish();

    // To the import dialog (attachDialog); sigExportEndDlg also ends every run that has no per-device
    // count in the dialog.
    void sigImportResult(OPERATE_STATUS_E eStatus, int nCount);
    void sigSetDevList(QList<CUIDeviceBean> &oList);
    void sigExportEndDlg(QString strText, quint32 ulTipType);
    // The rows the import file's reader refused (CCsvReader::refusedRowsText), sent once the file is
    // read and before any result of the run.
    void sigRowsRefused(QString strLines);
    // Rows of the import file read so far, while it is read.
    void sigReadProgress(int nRows);

    // To the configuration engine (attachEngine).
    void sigExportDeviceName(QString strPath, QList<CUIDeviceBean> &oList);
    void sigExportOSDCfg(QString strPath, QList<CUIDeviceBean> &oList);
    void sigImportDevName(CUIDeviceBean &oBean);
    void sigImportOSDCfg(CUIDeviceBean &oBean, const stOSDImportInfo &oRow);
    void sigServerCfgExport(CUIDeviceBean &oBean);
    void sigServerCfgImport(CUIDeviceBean &oBean, const tagServerCfgImport &oRecord);

private:
    bool isServerType() const { return m_nImportType == IntelligentServer || m_nImportType == ManagementServer; }
    void onNameOsdJobLogined(CUIDeviceBean oBean);
    void runNameOsdJob();
    void onNameOsdImportLogined(CUIDeviceBean oBean);
    void importDevName(CUIDeviceBean oBean);
    void importOSD(CUIDeviceBean oBean);
    void onServerExportLogined(CUIDeviceBean oBean);
    void onServerImportLogined(CUIDeviceBean oBean);
    // Reads the server file into the run's rows (in a job), then logs the batch in.
    void readServerFile(const QString &strPath);
    // Runs read(counter) on a pool thread and done(result) on this thread once it has read; meanwhile
    // the run is reading and the dialog is told how many rows the counter has seen.
    template<class Result>
    void readInJob(std::function<Result(std::atomic<int> *)> read, std::function<void(const Result &)> done);
    // Tells the dialog of the rows the reader refused, if any (the reader has logged each).
    void reportRefusedRows(const QList<CsvRowError> &refused);
    // Reads a name or OSD file into *pRows with parse (in a job), then logs the devices in again.
    template<class Rows>
    void readNameOsdRows(const QString &strPath, const QList<CUIDeviceBean> &oList, Rows *pRows,
                         Rows (*parse)(const QString &, QList<CsvRowError> *, std::atomic<int> *));
    // A name or OSD file that could not be read ends the run with "Import failed.".
    void importFileFailed();
    // The device leaves the pending list (found by its address) and the page releases it; false when
    // it was no longer there.
    bool finishDevice(const CUIDeviceBean &oBean);
    // Lets the rows of the import file go once the run has applied them all.
    void releaseFileRows();
    // The server run's last message, once the pending list is empty; closes the export file.
    void completeServerRun();
    void closeExportFile();
    // Hands the second-login list of a name or OSD import to the login pipeline; an empty list ends.
    void loginAgain(const QList<CUIDeviceBean> &oList);

    SelectionSource m_fnSelection;
    ProtocolSource m_fnProtocol;
    CDevCap *m_pDevCap = nullptr;

    int m_nImportType = DeviceName;
    QString m_strPath;
    bool m_bExport = false;
    int m_nSucceedNum = 0;
    // Checked devices when the run started: the base of the completion counts.
    int m_nSelectedNum = 0;
    QList<CUIDeviceBean> m_oBatchCfgList;
    // In the order of the selection, whatever order the logins answered in.
    QList<CUIDeviceBean> m_oLoggedInList;
    // Where each selected device stood in the selection, by device id.
    QHash<qint64, int> m_mapSelectionPos;
    // Engine results a logged-in device still expects, by device id.
    QHash<qint64, int> m_mapExpected;
    QMap<QString, stDevNameImportInfo> m_mapDevNameImport;
    COsdImportRows m_osdImport;
    // The server file's rows as read, and the first row of each device (IP, serial number); a device's
    // access record is built from its row when it is applied.
    CPlatformCsv::Layout m_eServerLayout = CPlatformCsv::LayoutNone;
    QList<CPlatformCsv::Row> m_lstServerRows;
    QHash<QPair<QString, QString>, int> m_mapServerRow;
    // An import file is being read in its job; the counter it reports its rows through.
    bool m_bReading = false;
    std::shared_ptr<std::atomic<int>> m_pRowsRead;
    QTimer *m_pReadTick = nullptr;
    // A server export's capability reads that failed: the reason by address until the answer comes,
    // then "address: reason" lines for the completion message.
    QHash<QString, QString> m_mapCapFailures;
    QStringList m_lstCapNotRead;
    // The server export file: open from the first exported device to the end of the run.
    std::unique_ptr<QFile> m_pExportFile;
    CPlatformCsv::Layout m_eExportLayout = CPlatformCsv::LayoutNone;
    // The export file could not be created: no further device is exported and the run ends failed.
    bool m_bExportFileFailed = false;
    // A name or OSD export has gone to the engine and its end has not come back.
    bool m_bEngineExportRunning = false;
    // The engine's name or OSD export ended without a file (sigExportNotWritten).
    bool m_bEngineFileNotWritten = false;
};
