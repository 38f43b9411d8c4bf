// The maintenance-file jobs of the configuration engine: the diagnosis package export with its
// status poll, and the configuration file import and export, plain or protected by a file password.
// Every device reports its progress and outcome as its operation status; the result flag is false.

#include "config/thread_configuration.h"

#include "common/common_fileName.h"
#include "common/vx_customizedProduct.h"
#include "config/cfg_taskUtil.h"
#include "device/dev_operateStatus.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>

#include <limits>

using namespace cfgtask;

std::atomic<int> CCfgCenterThread::s_nPackPollMs{1000};
// A package still not packed after this long is given up.
std::atomic<int> CCfgCenterThread::s_nPackDeadlineMs{10 * 60 * 1000};

void CCfgCenterThread::setPackPollTiming(int nPollMs, int nDeadlineMs)
{
    s_nPackPollMs = qMax(0, nPollMs);
    s_nPackDeadlineMs = qMax(0, nDeadlineMs);
}

namespace {

bool isRegularFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isSymLink();
}

// A configuration-file call of the SDK: the handle and the file's path.
using ConfigFileCall = ORVEX_RESULT (*)(ORVEX_HANDLE, const char *);

// Has the device write its configuration file at path (nothing is asked when path is empty) and sets
// the export status; a failure is logged under the name of the call.
void fetchConfigFile(CUIDeviceBean &oBean, const QString &path, ConfigFileCall fetch, const char *callName)
{
    const QByteArray bytes = path.toUtf8();
    if (!path.isEmpty() && fetch(oBean.m_lpUserID, bytes.constData()) && isRegularFile(path)) {
        oBean.m_lOperateStatus = OPERATE_EXPORT_SUCCEED;
        return;
    }
    oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
    CFG_LOG(kLogError, QStringLiteral("%1 %2 failed,ErrorCode:%3")
                           .arg(oBean.m_strIP, QLatin1String(callName), QString::number(ORVEX_GetLastError())));
}

// The import status that tells the user why the device refused the file.
qint64 importFailureStatus(ULONG ulError)
{
    switch (ulError) {
    case ORVEX_ERR_USER_PASSWORD:
        return OPERATE_IMPORT_WRONG_PASSWORD;
    case ORVEX_ERR_FILE_MISMATCH:
        return OPERATE_IMPORT_OTHER_MODEL;
    case ORVEX_ERR_CONNECT_FAILED:
    case ORVEX_ERR_TIMEOUT:
        return OPERATE_IMPORT_NO_ANSWER;
    default:
        return OPERATE_IMPORT_FAILED;
    }
}

// Hands the configuration file to the device and sets the import status, with the device's reason on a
// failure; a failure is logged under the name of the call.
void sendConfigFile(CUIDeviceBean &oBean, const QString &strFile, ConfigFileCall send, const char *callName)
{
    const QByteArray path = strFile.toUtf8();
    if (send(oBean.m_lpUserID, path.constData())) {
        oBean.m_lOperateStatus = OPERATE_IMPORT_SUCCEED;
        return;
    }
    const ULONG ulError = ORVEX_GetLastError();
    oBean.m_lOperateStatus = importFailureStatus(ulError);
    CFG_LOG(kLogError, QStringLiteral("%1 %2 failed,ErrorCode:%3")
                           .arg(oBean.m_strIP, QLatin1String(callName), QString::number(ulError)));
}

// The file password as the device takes it: UTF-8, so that every character the user typed counts (an
// 8-bit encoding would turn the ones it lacks into "?", and two different passwords into one).
QByteArray filePasswordBytes(const QString &strPassword)
{
    return strPassword.toUtf8();
}

// The diagnosis package is fetched only from the device itself, over http or https.
bool diagnosisUrlAllowed(const QString &strUrl, const QString &strDeviceIP)
{
    const QUrl url(strUrl, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const QHostAddress host(url.host());
    const QHostAddress device(strDeviceIP);
    if (!host.isNull() && !device.isNull())
        return host.isEqual(device);
    return url.host().compare(strDeviceIP, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- Slots ---------------------------------------------------------------------------------------

void CCfgCenterThread::onReadyDeviceMtn(ULONG ulKind, QString strPath, CUIDeviceBean &oBean)
{
    if (ulKind == 0) {
        dispatchJob({oBean, [this, strPath](CUIDeviceBean &bean) { return exportDiagnosisTask(strPath, bean); },
                     OPERATE_EXPORT_FAILED});
    } else if (ulKind == 1) {
        dispatchJob({oBean,
                     [this, strPath](CUIDeviceBean &bean) { return importConfigTask(strPath, QString(), false, bean); },
                     OPERATE_IMPORT_FAILED});
    } else {
        // Every device handed over gets its one result, also for a kind the engine does not know.
        CFG_LOG(kLogError, QStringLiteral("%1 unknown maintenance kind %2").arg(oBean.m_strIP).arg(ulKind));
        reportRefused(oBean, OPERATE_FAILED);
    }
}

void CCfgCenterThread::onReadyDeviceMtn(QString strPath, QString strPassword, CUIDeviceBean &oBean)
{
    // The password travels with the device, also while it waits.
    dispatchJob({oBean,
                 [this, strPath, strPassword](CUIDeviceBean &bean) {
                     return importConfigTask(strPath, strPassword, true, bean);
                 },
                 OPERATE_IMPORT_FAILED});
}

void CCfgCenterThread::onReadyDeviceMtnExport(QString strFolder, CUIDeviceBean &oBean)
{
    stCfgJob job{oBean, [this, strFolder](CUIDeviceBean &bean) { return exportConfigTask(strFolder, bean); },
                 OPERATE_EXPORT_FAILED, Family::ConfigExport};
    // Plain exports start at once, unless exports already wait: then they queue behind them and run
    // one at a time like them.
    job.nBound = m_queue.hasWaiting(int(Family::ConfigExport)) ? 1 : std::numeric_limits<int>::max();
    dispatchJob(job);
}

void CCfgCenterThread::onReadyDeviceMtnExport(QString strFolder, QString strPassword, CUIDeviceBean &oBean)
{
    stCfgJob job{oBean,
                 [this, strFolder, strPassword](CUIDeviceBean &bean) {
                     return exportConfigKeyTask(strFolder, strPassword, bean);
                 },
                 OPERATE_EXPORT_FAILED, Family::ConfigExport};
    // A protected export runs only while nothing else of the engine runs.
    job.nBound = 1;
    dispatchJob(job);
}

// ---- Tasks ---------------------------------------------------------------------------------------

bool CCfgCenterThread::exportDiagnosisTask(const QString &strFolder, CUIDeviceBean &oBean)
{
    oBean.m_lOperateStatus = OPERATE_EXPORTING;
    emit sigUpdateCfgStatus(oBean);

    void *const pHandle = oBean.m_lpUserID;
    if (!pHandle) {
        oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
        CFG_LOG(kLogError, QStringLiteral("%1 diagnosis export without a login").arg(oBean.m_strIP));
        return false;
    }
    QByteArray url(ORVEX_DIAG_URL_LEN + 1, '\0');
    if (!ORVEX_GetSysDiagnosisFileUrl(pHandle, 0, url.data())) {
        oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_GetSysDiagnosisFileUrl failed,ErrorCode:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
        return false;
    }
    url.truncate(int(strnlen(url.constData(), ORVEX_DIAG_URL_LEN)));
    const QString strUrl = QString::fromUtf8(url);
    if (!diagnosisUrlAllowed(strUrl, oBean.m_strIP) || url.size() >= ORVEX_DOWNLOAD_URL_LEN) {
        oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 diagnosis address refused: not http(s) on the device's address").arg(oBean.m_strIP));
        return false;
    }
    const int at = url.lastIndexOf('=');
    const QByteArray packId = at < 0 ? url : url.mid(at + 1);

    QElapsedTimer elapsed;
    elapsed.start();
    INT32 state = -1;
    for (;;) {
        if (!ORVEX_QueryPackStatus(pHandle, packId.constData(), &state) || state == ORVEX_PACK_FAILED) {
            oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
            CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_QueryPackStatus failed,ErrorCode:%2")
                                   .arg(oBean.m_strIP)
                                   .arg(ORVEX_GetLastError()));
            return false;
        }
        if (state == ORVEX_PACK_READY)
            break;
        if (elapsed.elapsed() >= s_nPackDeadlineMs.load()) {
            oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
            CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_QueryPackStatus still packing after %2 ms")
                                   .arg(oBean.m_strIP)
                                   .arg(elapsed.elapsed()));
            return false;
        }
        QThread::msleep(ulong(s_nPackPollMs.load()));
    }

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString base =
        fileInFolder(strFolder, safeFileNamePart(oBean.m_strIP) + QStringLiteral("_MaintainInfo_") + stamp);
    QByteArray record(ORVEX_DOWNLOAD_INFO_SIZE, '\0');
    const bool bFits = !base.isEmpty() &&
                       putField(record.data() + ORVEX_DOWNLOAD_OFF_URL, ORVEX_DOWNLOAD_URL_LEN, url) &&
                       putField(record.data() + ORVEX_DOWNLOAD_OFF_PATH, ORVEX_DOWNLOAD_PATH_LEN, base.toUtf8());
    putInt32(record.data() + ORVEX_DOWNLOAD_OFF_KIND, 1);
    if (bFits && ORVEX_DownloadFileStream(pHandle, record.data()) && isRegularFile(base + QStringLiteral(".tgz"))) {
        oBean.m_lOperateStatus = OPERATE_EXPORT_SUCCEED;
    } else {
        oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
        CFG_LOG(kLogError,
                QStringLiteral("%1 ORVEX_ExportDiag failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    }
    return false;
}

bool CCfgCenterThread::importConfigTask(const QString &strFile, const QString &strPassword, bool bKeyed,
                                        CUIDeviceBean &oBean)
{
    oBean.m_lOperateStatus = OPERATE_IMPORTING;
    emit sigUpdateCfgStatus(oBean);
    if (!bKeyed) {
        sendConfigFile(oBean, strFile, ORVEX_SetConfigFile, "ORVEX_SetConfigFile");
        return false;
    }
    const QByteArray key = filePasswordBytes(strPassword);
    if (!ORVEX_SetConfigFileKey(oBean.m_lpUserID, key.constData())) {
        // No plain import is tried: the file is protected.
        const ULONG ulError = ORVEX_GetLastError();
        oBean.m_lOperateStatus =
            ulError == ORVEX_ERR_NOT_SUPPORTED ? OPERATE_IMPORT_NO_FILE_PASSWORD : importFailureStatus(ulError);
        CFG_LOG(
            kLogError,
            QStringLiteral("%1 ORVEX_SetConfigFileKey not supportedj ,ErrorCode:%2").arg(oBean.m_strIP).arg(ulError));
        return false;
    }
    sendConfigFile(oBean, strFile, ORVEX_SetConfigFile_V30, "ORVEX_SetConfigFile_V30");
    return false;
}

bool CCfgCenterThread::exportConfigTask(const QString &strFolder, CUIDeviceBean &oBean)
{
    const bool bCamera = oBean.m_lDevType >= 1 && oBean.m_lDevType <= 3;
    const QString ext = bCamera ? QStringLiteral(".tgz") : QStringLiteral(".xml");
    oBean.m_lOperateStatus = OPERATE_EXPORTING;
    emit sigUpdateCfgStatus(oBean);

    const QString path = fileInFolder(strFolder, safeFileNamePart(oBean.m_strModel) + QLatin1Char('_') +
                                                     safeFileNamePart(oBean.m_strIP) + QStringLiteral("_config") + ext);
    fetchConfigFile(oBean, path, ORVEX_GetConfigFile, "ORVEX_GetConfigFile");
    return false;
}

bool CCfgCenterThread::exportConfigKeyTask(const QString &strFolder, const QString &strPassword, CUIDeviceBean &oBean)
{
    oBean.m_lOperateStatus = OPERATE_EXPORTING;
    emit sigUpdateCfgStatus(oBean);
    const QString ip = safeFileNamePart(oBean.m_strIP);
    const QString modelText = safeFileNamePart(oBean.m_strModelFull);

    const QByteArray key = filePasswordBytes(strPassword);
    if (ORVEX_SetConfigFileKey(oBean.m_lpUserID, key.constData())) {
        QString path;
        // A protected file gets an extension of its own: the import takes a name without ".tgz" and
        // ".xml" for a protected file.
        if (CCustomizedProduct::instance()->product().customized != 0) {
            const QString sub = fileInFolder(strFolder, ip);
            if (!sub.isEmpty() && (QFileInfo(sub).isDir() || QDir().mkpath(sub)))
                path = fileInFolder(sub, ip + QStringLiteral("_config") + protectedConfigExtension());
        } else {
            path = fileInFolder(strFolder, modelText + QLatin1Char('_') + ip + QStringLiteral("_config") +
                                               protectedConfigExtension());
        }
        fetchConfigFile(oBean, path, ORVEX_GetConfigFile_V30, "ORVEX_GetConfigFile_V30");
        return false;
    }
    const ULONG ulError = ORVEX_GetLastError();
    if (ulError != ORVEX_ERR_NOT_SUPPORTED) {
        oBean.m_lOperateStatus = OPERATE_EXPORT_FAILED;
        return false;
    }
    // The device keeps no file protection: its configuration is exported without it.
    CFG_LOG(kLogInfo, QStringLiteral("%1 Not Supported:%2").arg(oBean.m_strIP).arg(ulError));
    const QString path = fileInFolder(strFolder, modelText + QLatin1Char('_') + ip + QStringLiteral("_config.tgz"));
    fetchConfigFile(oBean, path, ORVEX_GetConfigFile, "ORVEX_GetConfigFile");
    return false;
}
