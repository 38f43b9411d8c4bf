/*
 * Runs one batch import or export over the selected devices, from the dialog's request to its
 * closing message. slotGetDevList resets the state and picks the path: name and OSD jobs first log
 * in to find the devices that answer, a server export waits for capability answers, a server
 * import reads its file. Login answers enter through dealLoginEvent, routed by the event code in
 * the bean, and engine results through onJobFinished or the export slots. m_oBatchCfgList holds
 * the devices still open; finishDevice removes them one by one, and the emptied list moves the run
 * on or ends it.
 */
#include "devcfg/devcfg_importRun.h"

#include "basicimport/basic_importDlg.h"
#include "common/common_csv.h"
#include "common/common_def.h"
#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "config/thread_configuration.h"
#include "device/dev_devCap.h"
#include "device/dev_jobRunner.h"
#include "device/dev_metaTypes.h"

#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <utility>

const char CDevCfgImportRun::kIntelligentTag[] = "Rozaviv";
const char CDevCfgImportRun::kManagementTag[] = "DUZerazu";

namespace {

// How often the dialog hears how many rows of a file have been read.
constexpr int kReadProgressMs = 200;

// An import file as its job read it: whether it could be read, its rows and the rows it refused.
template<class Rows> struct ReadFile
{
    // False means that the file could not be read, which ends the run; a readable file without
    // usable rows keeps this true and the run goes on.
    bool bOpened = false;
    Rows rows;
    QList<CsvRowError> refused;
};

// A server file's rows and the first row of each device (IP, serial number), found in the job.
struct ServerRows
{
    CPlatformCsv::Layout eLayout = CPlatformCsv::LayoutNone;
    QList<CPlatformCsv::Row> rows;
    // Maps to an index into rows, so the two must be handed over together and rows must keep its
    // order.
    QHash<QPair<QString, QString>, int> firstRow;
};

} // namespace

CDevCfgImportRun::CDevCfgImportRun(QObject *parent)
    : QObject(parent)
    , m_pDevCap(new CDevCap(this))
{
    // Qt can carry these types through queued connections only once they are registered, so this
    // comes before any signal of a run.
    registerDeviceMetaTypes();
    registerConfigMetaTypes();
    connect(m_pDevCap, &CDevCap::sigGetDevCapFinished, this, &CDevCfgImportRun::slotGetDevCapFinished);
    connect(m_pDevCap, &CDevCap::sigGetDevCapFailed, this, &CDevCfgImportRun::slotGetDevCapFailed);
    m_pReadTick = new QTimer(this);
    m_pReadTick->setInterval(kReadProgressMs);
    connect(m_pReadTick, &QTimer::timeout, this, [this]() {
        // The counter exists only while a file is being read. The server file job does not advance
        // it, so such a read sends no progress.
        if (m_pRowsRead && m_pRowsRead->load() > 0)
            emit sigReadProgress(m_pRowsRead->load());
    });
}

CDevCfgImportRun::~CDevCfgImportRun() = default;

void CDevCfgImportRun::attachDialog(CBasicImportDlg *pDlg)
{
    connect(pDlg, &CBasicImportDlg::sigUpdateDevList, this, &CDevCfgImportRun::slotGetDevList);
    connect(this, &CDevCfgImportRun::sigImportResult, pDlg, &CBasicImportDlg::slotImportResult);
    connect(this, &CDevCfgImportRun::sigSetDevList, pDlg, &CBasicImportDlg::slotSetDevList);
    connect(this, &CDevCfgImportRun::sigExportEndDlg, pDlg, &CBasicImportDlg::slotExportEndDlg);
    connect(this, &CDevCfgImportRun::sigRowsRefused, pDlg, &CBasicImportDlg::slotRowsRefused);
    connect(this, &CDevCfgImportRun::sigReadProgress, pDlg, &CBasicImportDlg::slotReadProgress);
    // The protocol is asked for later, when the first export record arrives. The guarded pointer
    // turns a dialog destroyed by then into -1, the value also used when no function is set.
    QPointer<CBasicImportDlg> dlg(pDlg);
    m_fnProtocol = [dlg]() { return dlg ? dlg->getProtocolType() : -1; };
}

void CDevCfgImportRun::attachEngine(CCfgCenterThread *pEngine)
{
    connect(this, &CDevCfgImportRun::sigExportDeviceName, pEngine, &CCfgCenterThread::slotExportDevName);
    connect(this, &CDevCfgImportRun::sigExportOSDCfg, pEngine, &CCfgCenterThread::slotExportOSDCfg);
    connect(this, &CDevCfgImportRun::sigImportDevName, pEngine, &CCfgCenterThread::slotImportDevName);
    connect(this, &CDevCfgImportRun::sigImportOSDCfg, pEngine, &CCfgCenterThread::slotImportOSDCfg);
    connect(this, &CDevCfgImportRun::sigServerCfgExport, pEngine, &CCfgCenterThread::onReadyExportServerCfg);
    connect(this, &CDevCfgImportRun::sigServerCfgImport, pEngine, &CCfgCenterThread::onReadyImportServerCfg);
    connect(pEngine, &CCfgCenterThread::sigServerExportResult, this, &CDevCfgImportRun::slotExportServerCfgResult);
    // Only remembered here; slotEngineExportEnd acts on it, so the engine has to send this before
    // sigExportEnd.
    connect(pEngine, &CCfgCenterThread::sigExportNotWritten, this, [this]() { m_bEngineFileNotWritten = true; });
    connect(pEngine, &CCfgCenterThread::sigExportEnd, this, &CDevCfgImportRun::slotEngineExportEnd);
}

// These are the codes that dealLoginEvent routes; a new code has to be added in both places.
bool CDevCfgImportRun::isRunEvent(qint32 nCode)
{
    switch (nCode) {
    case NameOsdFirstLogin:
    case NameOsdImportLogin:
    case IntelligentExport:
    case ManagementExport:
    case IntelligentImport:
    case ManagementImport:
        return true;
    default:
        return false;
    }
}

QString CDevCfgImportRun::busyText()
{
    return tr("A save is in progress. Please wait until it has ended on every device.");
}

bool CDevCfgImportRun::isPending(qint64 lDevId) const
{
    for (const CUIDeviceBean &bean : m_oBatchCfgList) {
        if (bean.m_lDevId == lDevId)
            return true;
    }
    return false;
}

// ---- Starting a run -----------------------------------------------------------------------------

void CDevCfgImportRun::slotGetDevList(QString strPath, bool bExport)
{
    // Refused before any member is touched, so the run in progress keeps its path, lists and
    // counters.
    if (isRunning()) {
        emit sigExportEndDlg(busyText(), 4);
        return;
    }
    m_nSucceedNum = 0;
    m_strPath = strPath;
    m_bExport = bExport;
    m_mapCapFailures.clear();
    m_lstCapNotRead.clear();
    m_oBatchCfgList.clear();
    m_oLoggedInList.clear();
    m_mapExpected.clear();
    closeExportFile();
    m_bExportFileFailed = false;
    m_bEngineExportRunning = false;
    m_bEngineFileNotWritten = false;

    const QList<CUIDeviceBean> selected = m_fnSelection ? m_fnSelection() : QList<CUIDeviceBean>();
    m_nSelectedNum = selected.size();
    m_mapSelectionPos.clear();
    // Remembers each device's place in the selection for sorting the login answers later; with a
    // repeated id the first place counts.
    for (int i = 0; i < selected.size(); ++i) {
        if (!m_mapSelectionPos.contains(selected.at(i).m_lDevId))
            m_mapSelectionPos.insert(selected.at(i).m_lDevId, i);
    }

    // The first login of a name or OSD job only finds out which devices answer; runNameOsdJob goes
    // on with those.
    if (!isServerType()) {
        for (CUIDeviceBean bean : selected) {
            bean.m_nEventType = NameOsdFirstLogin;
            m_oBatchCfgList.append(bean);
        }
        // Without a login there would be no answer to move the run on, so the job is called
        // directly; it finds no logged-in device and reports the failure.
        if (m_oBatchCfgList.isEmpty())
            runNameOsdJob();
        else
            emit sigLogin(m_oBatchCfgList);
        return;
    }

    const bool bIntelligent = m_nImportType == IntelligentServer;
    for (CUIDeviceBean bean : selected) {
        bean.m_lChannelId = 1;
        if (bExport)
            bean.m_nEventType = bIntelligent ? IntelligentExport : ManagementExport;
        else
            bean.m_nEventType = bIntelligent ? IntelligentImport : ManagementImport;
        m_oBatchCfgList.append(bean);
    }

    if (bExport) {
        // The logins wait for the capability answers (slotGetDevCapFinished).
        for (const CUIDeviceBean &bean : m_oBatchCfgList)
            m_pDevCap->getDevCap(bean.m_strIP, QString::fromLatin1(bIntelligent ? kIntelligentTag : kManagementTag));
        // Nothing queried gets no closing answer: the run ends here.
        if (m_oBatchCfgList.isEmpty())
            completeServerRun();
        return;
    }

    readServerFile(strPath);
}

void CDevCfgImportRun::slotGetDevCapFailed(QString strIP, QString strReason)
{
    // Kept until slotGetDevCapFinished for the same address takes it, so the failure must be
    // signalled before that; otherwise the closing message says "not read".
    if (isServerType() && m_bExport)
        m_mapCapFailures.insert(strIP, strReason);
}

void CDevCfgImportRun::slotGetDevCapFinished(QString strIP, QPair<QString, bool> result)
{
    // Only a server export queries capabilities.
    if (!isServerType() || !m_bExport)
        return;
    // Any other address is the answer for one device. The end address closes the whole query, and
    // only then do the remaining devices log in.
    if (strIP != CDevCap::kEndAddress) {
        const QString reason = m_mapCapFailures.take(strIP);
        for (int i = 0; i < m_oBatchCfgList.size(); ++i) {
            if (m_oBatchCfgList.at(i).m_strIP != strIP)
                continue;
            if (!result.second) {
                // The device leaves the run; its row says why, its login state stays what its last login
                // made it. "Function not supported" only when the device's own document lacks the
                // element; a document that could not be fetched says nothing about the device.
                CUIDeviceBean refused = m_oBatchCfgList.takeAt(i);
                if (result.first.isEmpty()) {
                    refused.m_lOperateStatus = OPERATE_EXPORT_FAILED;
                    m_lstCapNotRead.append(
                        QStringLiteral("%1: %2").arg(strIP, reason.isEmpty() ? tr("not read") : reason));
                } else {
                    refused.m_lOperateStatus = OPERATE_NOT_SUPPORTED;
                }
                emit sigUpdateDevice(refused);
                // The row shows it now, also when no device of the run is left to log in.
                emit sigRefreshTable();
            }
            // One answer settles one entry, and takeAt may have shifted the list under the index,
            // so the loop stops here.
            break;
        }
        emit sigCfgFinish();
        return;
    }
    // When each device was refused, no login answer would follow to end the run, so it is
    // completed here.
    if (m_oBatchCfgList.isEmpty())
        completeServerRun();
    else
        emit sigLogin(m_oBatchCfgList);
}

// Hands read to the job runner and passes its result to done. read receives only the atomic
// counter and what it captured, so it must not use members of this object; storing results and
// sending signals belong in done. The counter is shared, so it outlives this object's own pointer
// for as long as the job holds it.
template<class Result>
void CDevCfgImportRun::readInJob(std::function<Result(std::atomic<int> *)> read,
                                 std::function<void(const Result &)> done)
{
    m_bReading = true;
    auto rowsRead = std::make_shared<std::atomic<int>>(0);
    m_pRowsRead = rowsRead;
    m_pReadTick->start();
    CDevJobRunner::run(
        this, [read, rowsRead]() { return read(rowsRead.get()); },
        [this, done](const Result &result) {
            // The reading state is cleared before done runs, because done emits signals and their
            // receivers must not find the run still reading.
            m_pReadTick->stop();
            m_pRowsRead.reset();
            m_bReading = false;
            done(result);
        });
}

void CDevCfgImportRun::readServerFile(const QString &strPath)
{
    m_lstServerRows.clear();
    m_mapServerRow.clear();
    // Copied for the job, so it parses with the type the run was started with and does not read
    // the member.
    const int kind = m_nImportType;
    readInJob<ReadFile<ServerRows>>(
        [strPath, kind](std::atomic<int> *) {
            ReadFile<ServerRows> read;
            QByteArray bytes;
            read.bOpened = CCsvReader::readFile(strPath, OsdCsv::kMaxFileSize, &bytes);
            // A file of the other kind names no layout of this one and yields no rows.
            if (!read.bOpened)
                return read;
            read.rows.rows = CPlatformCsv::readRows(bytes, kind, &read.rows.eLayout, &read.refused);
            for (int i = 0; i < read.rows.rows.size(); ++i) {
                const CPlatformCsv::Row &row = read.rows.rows.at(i);
                const QPair<QString, QString> key(row.strIP, row.strSerialNum);
                // The first of several rows for one device wins: with the same IP and serial
                // number at indexes 0 and 5, the map keeps 0 and row 5 is not applied.
                if (!read.rows.firstRow.contains(key))
                    read.rows.firstRow.insert(key, i);
            }
            return read;
        },
        [this](const ReadFile<ServerRows> &read) {
            if (!read.bOpened) {
                LOG_ERROR(QStringLiteral("open file failed."));
                // No device has been logged in at this point of a server import, so the list is
                // emptied directly instead of through finishDevice.
                m_oBatchCfgList.clear();
                // The dialog waits for the run's end; tell it the import did not start.
                emit sigExportEndDlg(tr("Import failed."), 2);
                return;
            }
            reportRefusedRows(read.refused);
            m_eServerLayout = read.rows.eLayout;
            m_lstServerRows = read.rows.rows;
            // Rows and index are stored before the logins go out, since onServerImportLogined
            // looks them up for each answer.
            m_mapServerRow = read.rows.firstRow;
            if (m_oBatchCfgList.isEmpty()) {
                completeServerRun();
                return;
            }
            emit sigLogin(m_oBatchCfgList);
        });
}

void CDevCfgImportRun::reportRefusedRows(const QList<CsvRowError> &refused)
{
    if (!refused.isEmpty())
        emit sigRowsRefused(CCsvReader::refusedRowsText(refused));
}

// ---- Login results ------------------------------------------------------------------------------

void CDevCfgImportRun::dealLoginEvent(const CUIDeviceBean &oBean)
{
    switch (oBean.m_nEventType) {
    case NameOsdFirstLogin:
        onNameOsdJobLogined(oBean);
        break;
    case NameOsdImportLogin:
        onNameOsdImportLogined(oBean);
        break;
    case IntelligentExport:
    case ManagementExport:
        onServerExportLogined(oBean);
        break;
    case IntelligentImport:
    case ManagementImport:
        onServerImportLogined(oBean);
        break;
    // A login with any other code does not belong to a run and is left alone.
    default:
        break;
    }
}

void CDevCfgImportRun::onNameOsdJobLogined(CUIDeviceBean oBean)
{
    // A set m_lpUserID means that the login succeeded; a device without one is finished below and
    // takes no further part.
    if (oBean.m_lpUserID) {
        CUIDeviceBean joined = oBean;
        // The new code sends the answer to the second login to onNameOsdImportLogined instead of
        // back here.
        joined.m_nEventType = NameOsdImportLogin;
        // finishDevice below has the page log this session out; no copy may carry it on.
        joined.m_lpUserID = nullptr;
        // Logins answer in any order; the file and the dialog follow the order of the table.
        const int pos = m_mapSelectionPos.value(joined.m_lDevId);
        // Keeps the list sorted by selection position: with positions 0 and 3 already listed, a
        // device at position 2 goes between them.
        const auto at = std::upper_bound(
            m_oLoggedInList.begin(), m_oLoggedInList.end(), pos,
            [this](int p, const CUIDeviceBean &listed) { return p < m_mapSelectionPos.value(listed.m_lDevId); });
        m_oLoggedInList.insert(at, joined);
    }
    emit sigUpdateDevice(oBean);
    finishDevice(oBean);
    emit sigRefreshTable();
    if (m_oBatchCfgList.isEmpty())
        runNameOsdJob();
}

void CDevCfgImportRun::runNameOsdJob()
{
    if (m_oLoggedInList.isEmpty()) {
        emit sigExportEndDlg(m_bExport ? tr("Unable to export.") : tr("Import failed."), 2);
        return;
    }
    emit sigSetDevList(m_oLoggedInList);
    // The import slots take the list by non-const reference, and slotEngineExportEnd still reads
    // m_oLoggedInList, so a copy is passed on.
    QList<CUIDeviceBean> list = m_oLoggedInList;
    if (m_bExport) {
        // Set before the signal, so that an answer arriving at once is recognised as belonging to
        // this export.
        m_bEngineExportRunning = true;
        if (m_nImportType == DeviceName)
            emit sigExportDeviceName(m_strPath, list);
        else
            emit sigExportOSDCfg(m_strPath, list);
        return;
    }
    if (m_nImportType == DeviceName)
        slotImportDeviceName(m_strPath, list);
    else
        slotImportOSDCfg(m_strPath, list);
}

void CDevCfgImportRun::slotImportDeviceName(QString strPath, QList<CUIDeviceBean> &oList)
{
    readNameOsdRows(strPath, oList, &m_mapDevNameImport, &OsdCsv::parseDevNameRows);
}

void CDevCfgImportRun::slotImportOSDCfg(QString strPath, QList<CUIDeviceBean> &oList)
{
    readNameOsdRows(strPath, oList, &m_osdImport, &OsdCsv::parseOSDRows);
}

// Shared by the name and OSD imports, which differ only in the parser and the member that pRows
// points to. The member is emptied first, so a failed read leaves no rows of an earlier file. The
// new rows are stored before loginAgain, because the login answers are matched against them.
template<class Rows>
void CDevCfgImportRun::readNameOsdRows(const QString &strPath, const QList<CUIDeviceBean> &oList, Rows *pRows,
                                       Rows (*parse)(const QString &, QList<CsvRowError> *, std::atomic<int> *))
{
    *pRows = Rows();
    readInJob<ReadFile<Rows>>(
        [strPath, parse](std::atomic<int> *rowsRead) {
            ReadFile<Rows> read;
            QString text;
            read.bOpened = OsdCsv::readFileText(strPath, &text);
            if (read.bOpened)
                read.rows = parse(text, &read.refused, rowsRead);
            return read;
        },
        [this, oList, pRows](const ReadFile<Rows> &read) {
            if (!read.bOpened) {
                importFileFailed();
                return;
            }
            *pRows = read.rows;
            reportRefusedRows(read.refused);
            loginAgain(oList);
        });
}

void CDevCfgImportRun::importFileFailed()
{
    LOG_ERROR(QStringLiteral("open file failed."));
    // The dialog waits for the run's end; the devices are already logged out.
    emit sigExportEndDlg(tr("Import failed."), 2);
}

void CDevCfgImportRun::loginAgain(const QList<CUIDeviceBean> &oList)
{
    // The second pass. Beans coming from runNameOsdJob already carry NameOsdImportLogin, and their
    // cleared m_lpUserID is filled only by a new login.
    m_oBatchCfgList = oList;
    m_mapExpected.clear();
    if (m_oBatchCfgList.isEmpty()) {
        emit sigExportEndDlg(tr("Import failed."), 2);
        return;
    }
    emit sigLogin(m_oBatchCfgList);
}

void CDevCfgImportRun::onNameOsdImportLogined(CUIDeviceBean oBean)
{
    if (!oBean.m_lpUserID) {
        emit sigImportResult(OPERATE_LOGIN_FAILED, int(oBean.m_lChannelNum));
        emit sigUpdateDevice(oBean);
        finishDevice(oBean);
        emit sigRefreshTable();
        return;
    }
    if (m_nImportType == DeviceName)
        importDevName(oBean);
    else
        importOSD(oBean);
}

void CDevCfgImportRun::importDevName(CUIDeviceBean oBean)
{
    // The copy goes to the engine, while the failure path below reports oBean as it logged in.
    CUIDeviceBean named = oBean;
    const qint64 lStatus = OsdCsv::matchDevName(named, m_mapDevNameImport);
    if (lStatus == 0) {
        // One answer is expected for a name. The count must stand before the signal, or an
        // immediate result would not finish the device.
        m_mapExpected.insert(oBean.m_lDevId, 1);
        emit sigImportDevName(named);
        return;
    }
    emit sigImportResult(OPERATE_LOGIN_FAILED, 1);
    finishDevice(oBean);
    oBean.m_lOperateStatus = lStatus;
    emit sigUpdateDevice(oBean);
    emit sigRefreshTable();
}

void CDevCfgImportRun::importOSD(CUIDeviceBean oBean)
{
    const QVector<stOSDImportInfo> rows = OsdCsv::matchOSDRows(oBean, m_osdImport);
    // One answer is expected for each matched row, counted down in onJobFinished; this too is set
    // before the first signal.
    if (!rows.isEmpty())
        m_mapExpected.insert(oBean.m_lDevId, rows.size());
    for (const stOSDImportInfo &row : rows) {
        CUIDeviceBean target = oBean;
        target.m_lChannelId = row.nChannelId;
        emit sigImportOSDCfg(target, row);
    }
    const qint64 applied = rows.size();
    // A device whose channel count is unknown (or 0) and that got no row still fails once, so that it
    // leaves the run.
    if (applied >= oBean.m_lChannelNum && applied > 0)
        return;
    // With 4 channels and 3 rows, 1 failure is reported; with 4 channels and no row, 4; with a
    // channel count of 0 and no row, qMax raises 0 to 1.
    const qint64 missing = qMax<qint64>(oBean.m_lChannelNum - applied, applied == 0 ? 1 : 0);
    emit sigImportResult(OPERATE_IMPORT_FAILED, int(missing));
    // With rows under way the device stays in the run, and onJobFinished finishes it after the
    // last answer.
    if (applied == 0)
        finishDevice(oBean);
    oBean.m_lOperateStatus = OPERATE_IMPORT_FAILED;
    emit sigUpdateDevice(oBean);
    emit sigRefreshTable();
}

void CDevCfgImportRun::onServerExportLogined(CUIDeviceBean oBean)
{
    if (oBean.m_lpUserID && !m_bExportFileFailed) {
        // The device stays in m_oBatchCfgList until slotExportServerCfgResult reports on it.
        emit sigServerCfgExport(oBean);
        return;
    }
    // Not logged in, or the export file could not be created: nothing is read from the device.
    if (oBean.m_lpUserID)
        oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
    emit sigUpdateDevice(oBean);
    finishDevice(oBean);
    if (m_oBatchCfgList.isEmpty())
        completeServerRun();
}

void CDevCfgImportRun::onServerImportLogined(CUIDeviceBean oBean)
{
    if (oBean.m_lpUserID) {
        // Both parts must agree: a row with the right IP but another serial number does not count
        // as this device's row.
        const auto found = m_mapServerRow.constFind(qMakePair(oBean.m_strIP, oBean.m_strSerialNum));
        if (found != m_mapServerRow.constEnd()) {
            // The device's access record is built from its row only now: a file of many rows keeps
            // only its cells.
            const CPlatformCsv::Row &row = m_lstServerRows.at(found.value());
            tagServerCfgImport record;
            CPlatformCsv::applyRow(m_eServerLayout, row, record);
            emit sigServerCfgImport(oBean, record);
            return;
        }
        // The file names no such device: the row says the operation failed; the device stays logged in.
        oBean.m_lOperateStatus = OPERATE_FAILED;
        LOG_ERROR(
            QStringLiteral("batchServerImport:device IP %1 can not find in configuration files").arg(oBean.m_strIP));
    }
    emit sigUpdateDevice(oBean);
    finishDevice(oBean);
    if (m_oBatchCfgList.isEmpty())
        completeServerRun();
}

// ---- Engine results -----------------------------------------------------------------------------

void CDevCfgImportRun::onJobFinished(const CUIDeviceBean &oResult, bool bOk)
{
    if (oResult.m_nEventType == NameOsdImportLogin) {
        emit sigImportResult(OPERATE_STATUS_E(oResult.m_lOperateStatus), 1);
        const auto it = m_mapExpected.find(oResult.m_lDevId);
        // With three rows sent, the count goes 3, 2, 1, 0 and the last answer finishes the device.
        // The dialog hears of each answer, as it counts rows and not devices.
        if (it != m_mapExpected.end() && --it.value() <= 0) {
            m_mapExpected.erase(it);
            finishDevice(oResult);
        }
        emit sigRefreshTable();
        return;
    }
    if (oResult.m_nEventType != IntelligentImport && oResult.m_nEventType != ManagementImport)
        return;
    // A result for a device that is no longer in the list is dropped, so it is neither counted
    // twice nor able to complete the run again.
    if (!finishDevice(oResult))
        return;
    if (bOk)
        ++m_nSucceedNum;
    if (m_oBatchCfgList.isEmpty())
        completeServerRun();
}

void CDevCfgImportRun::slotExportServerCfgResult(bool bOk, CUIDeviceBean &oBean, const QByteArray &abyRecord,
                                                 int nState)
{
    // The status may be changed below, so the work is done on a copy and the engine's bean stays
    // as it was.
    CUIDeviceBean result = oBean;
    bool bWritten = false;
    if (bOk && !m_bExportFileFailed) {
        // The file is created with the first successful record, so a run in which no device
        // delivers one creates no file. Layout and protocol are fixed at that moment for all later
        // lines.
        if (!m_pExportFile) {
            const int nProtocol = m_fnProtocol ? m_fnProtocol() : -1;
            m_eExportLayout = CPlatformCsv::layoutFor(m_nImportType, nProtocol);
            m_pExportFile = CPlatformCsv::createExportFile(m_strPath, m_eExportLayout);
            if (!m_pExportFile) {
                // No further device is exported; each fails as it reports and the run still ends.
                m_bExportFileFailed = true;
                LOG_ERROR(QStringLiteral("server export: cannot create the file"));
                emit sigExportEndDlg(tr("Unable to export."), 2);
            }
        }
        const int nSize = m_nImportType == IntelligentServer ? ORVEX_INTELLIGENT_SERVER_SIZE : ORVEX_MANAGE_SERVER_SIZE;
        // A record of another size is never read past its end: the device counts as failed.
        if (m_pExportFile && abyRecord.size() == nSize) {
            const QByteArray line = CPlatformCsv::row(m_eExportLayout, result,
                                                      reinterpret_cast<const uint8_t *>(abyRecord.constData()), nState)
                                        .toUtf8() +
                                    '\n';
            // A partial write returns fewer bytes than the line holds and so counts as a failure
            // of this device.
            bWritten = m_pExportFile->write(line) == line.size();
        }
    }
    // A record that was read but not written becomes a failed export; if the engine itself failed,
    // the status it set is kept.
    if (bWritten)
        ++m_nSucceedNum;
    else if (bOk)
        result.m_lOperateStatus = OPERATE_EXPORT_FAILED;
    emit sigUpdateDevice(result);
    if (finishDevice(result) && m_oBatchCfgList.isEmpty())
        completeServerRun();
}

void CDevCfgImportRun::slotEngineExportEnd(QString strText, quint32 ulTipType)
{
    // The message is passed on in any case; the cleanup below is only for an export that this
    // object started.
    emit sigExportEndDlg(strText, ulTipType);
    if (!m_bEngineExportRunning)
        return;
    m_bEngineExportRunning = false;
    // Reads and clears the flag in one step, so it cannot spill over into a later export.
    if (std::exchange(m_bEngineFileNotWritten, false)) {
        // The engine wrote no file: whatever it reported of a device, none of them is exported.
        for (CUIDeviceBean bean : m_oLoggedInList) {
            bean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
            emit sigUpdateDevice(bean);
        }
    }
    // The engine's per-device results were written back as they came; the table shows them now.
    emit sigRefreshTable();
    m_oLoggedInList.clear();
    emit sigCfgFinish();
}

// ---- Ends ---------------------------------------------------------------------------------------

bool CDevCfgImportRun::finishDevice(const CUIDeviceBean &oBean)
{
    // Removes the first entry with this IP and returns false if there is none, which callers use
    // to ignore late results. In a name or OSD import the list empties twice: after the first
    // logins and again after the import itself.
    for (int i = 0; i < m_oBatchCfgList.size(); ++i) {
        if (m_oBatchCfgList.at(i).m_strIP != oBean.m_strIP)
            continue;
        m_oBatchCfgList.removeAt(i);
        // Sent before sigDeviceFinished, so for the last device the run is reported idle first. A
        // server run's closing message comes later still, from the caller.
        if (m_oBatchCfgList.isEmpty()) {
            releaseFileRows();
            emit sigRunIdle();
            emit sigCfgFinish();
        }
        emit sigDeviceFinished(oBean);
        return true;
    }
    return false;
}

void CDevCfgImportRun::releaseFileRows()
{
    // m_mapServerRow needs no test of its own, as it indexes m_lstServerRows and is filled and
    // emptied with it. Returning here avoids starting a pool job with nothing to free.
    if (m_osdImport.isEmpty() && m_mapDevNameImport.isEmpty() && m_lstServerRows.isEmpty())
        return;
    // Every row has gone to its device. The rows of a large file take longer to free than a turn of
    // the window may: they are let go on a pool thread.
    QtConcurrent::run([osd = std::exchange(m_osdImport, COsdImportRows()),
                       names = std::exchange(m_mapDevNameImport, {}), server = std::exchange(m_lstServerRows, {}),
                       index = std::exchange(m_mapServerRow, {})]() mutable {
        // std::exchange emptied the members before the job started, so a new run can fill them
        // meanwhile. The closure is mutable so that the rows can be cleared here, on the pool
        // thread.
        osd.clear();
        names.clear();
        server.clear();
        index.clear();
    });
}

void CDevCfgImportRun::completeServerRun()
{
    // After "Unable to export." the dialog keeps that message.
    if (!m_bExportFileFailed) {
        // Devices refused for their capabilities or not logged in count as failed without a
        // counter of their own: of 5 selected, 1 refused, 1 without login and 3 written gives 3
        // succeeded and 2 failed.
        const int failed = m_nSelectedNum - m_nSucceedNum;
        QString text = tr("Completed. %1 device(s) succeeded, %2 device(s) failed.").arg(m_nSucceedNum).arg(failed);
        if (!m_lstCapNotRead.isEmpty())
            text += QLatin1Char('\n') + tr("Capabilities could not be read:") + QLatin1Char('\n') +
                    m_lstCapNotRead.join(QLatin1Char('\n'));
        emit sigExportEndDlg(text, summaryTipKind(failed));
    }
    // Reset also when the message was held back, so the next run starts from zero.
    m_nSucceedNum = 0;
    m_lstCapNotRead.clear();
    closeExportFile();
}

void CDevCfgImportRun::closeExportFile()
{
    // Runs at the start of each accepted run as well as at the end of a server run, so having no
    // open file is a normal case.
    if (!m_pExportFile)
        return;
    m_pExportFile->flush();
    m_pExportFile->close();
    m_pExportFile.reset();
}
