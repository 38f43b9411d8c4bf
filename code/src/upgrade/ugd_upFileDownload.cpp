/*
 * A download passes through InitDownload, slotStartDownLoadTread, httpReadyRead for each arriving
 * piece and httpFinished. InitDownload must return 0 before the transfer is started, because it
 * sets the paths and opens the temporary file that the later slots fill. Each outcome is written
 * into m_oBean first and then reported, with sigResult before sigUpgrade. If the thread stops
 * early, slotThreadFinished clears up without a report.
 */
#include "upgrade/ugd_upFileDownload.h"

#include "common/ugd_protocol.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "upgrade/thread_maintain.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QUrl>

CUpFileDownload::CUpFileDownload(const QString &folder, const QString &packageFolder)
    : QObject(nullptr)
    , m_strFolder(folder)
    , m_strPackageFolder(packageFolder)
{}

CUpFileDownload::~CUpFileDownload()
{
    // slotThreadFinished has normally deleted the manager and set the pointer to null, which makes
    // this a no-op.
    delete m_pManager;
}

int CUpFileDownload::InitDownload()
{
    // This case does not use fail(), which would overwrite the "no matching version" status with
    // OPERATE_DOWNLOAD_FAILED. For other event types the upgrade status stays as it was.
    if (m_oBean.m_strPackageUrl.isEmpty()) {
        setChnStatusByUrl(OPERATE_DOWNLOAD_FAILED);
        if (loginEventOf(m_oBean.m_nEventType) == ELoginEvent::SolutionUpgrade)
            m_oBean.m_lUpgradeStatus = OPERATE_UPGRADE_NO_MATCH_VERSION;
        else if (loginEventOf(m_oBean.m_nEventType) == ELoginEvent::SolutionDownload)
            m_oBean.m_lUpgradeStatus = OPERATE_DOWNLOAD_NO_MATCH_VERSION;
        emit sigResult(m_oBean);
        emit sigUpgrade(QString(), m_oBean);
        LOG_ERROR(
            QStringLiteral("InitDownload failed, DevBean : [%1], New version Url is empty.").arg(m_oBean.m_strIP));
        return 1;
    }
    const QUrl url = CUgdProtocol::packageUrl(m_oBean.m_strPackageUrl);
    if (url.isEmpty()) {
        fail(QStringLiteral("only http and https packages are fetched"));
        return 1;
    }
    // The paths must be set before isOnDisk and open, which work on them.
    if (!m_oPackage.setPaths(packageFolderFor(m_strFolder, m_strPackageFolder, m_oBean), packageFileName(url))) {
        fail(QStringLiteral("no usable download folder under [%1]").arg(m_strFolder));
        return 1;
    }
    if (m_oPackage.isOnDisk()) {
        m_oBean.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
        emit sigResult(m_oBean);
        emit sigUpgrade(m_oPackage.finalPath(), m_oBean);
        return 7;
    }
    if (!m_oPackage.open()) {
        fail(QStringLiteral("cannot write [%1]").arg(m_oPackage.tempPath()));
        return 1;
    }
    return 0;
}

void CUpFileDownload::setChnStatusByUrl(int status)
{
    // The two lists run in parallel, and the loop ends with the shorter one. With the URLs A, B, A
    // and this download's URL A, channels 0 and 2 get the status.
    for (int i = 0; i < m_oBean.m_lstDownloads.size() && i < m_oBean.m_lstUpgradeChannels.size(); ++i) {
        if (m_oBean.m_lstDownloads.at(i) == m_oBean.m_strPackageUrl)
            m_oBean.m_lstUpgradeChannels[i] = status;
    }
}

void CUpFileDownload::fail(const QString &why)
{
    // A package URL can carry a user name and password, which are kept out of the log.
    LOG_ERROR(QStringLiteral("Dev(addr:%1) package download failed, url[%2]: %3")
                  .arg(m_oBean.m_strIP, QUrl(m_oBean.m_strPackageUrl).toString(QUrl::RemoveUserInfo), why));
    setChnStatusByUrl(OPERATE_DOWNLOAD_FAILED);
    m_oBean.m_lUpgradeStatus = OPERATE_DOWNLOAD_FAILED;
    emit sigResult(m_oBean);
    emit sigUpgrade(QString(), m_oBean);
}

void CUpFileDownload::slotStartDownLoadTread()
{
    // The manager is created here and not in the constructor, so that it belongs to the download
    // thread in which this slot runs.
    m_pManager = new QNetworkAccessManager(this);
    connect(m_pManager, &QNetworkAccessManager::finished, this, &CUpFileDownload::replyFinished);
    // Packages are checked by their length instead of the reply cap of the service's XML exchanges.
    m_pReply = CUgdProtocol::get(m_pManager, CUgdProtocol::packageUrl(m_oBean.m_strPackageUrl), 0);
    if (!m_pReply) {
        // InitDownload has already opened the temporary file, so it is dropped before the failure
        // is reported.
        m_oPackage.discard();
        fail(QStringLiteral("only http and https packages are fetched"));
        return;
    }
    connect(m_pReply, &QNetworkReply::finished, this, &CUpFileDownload::httpFinished);
    connect(m_pReply, &QIODevice::readyRead, this, &CUpFileDownload::httpReadyRead);
    setChnStatusByUrl(OPERATE_DOWNLOADING);
    m_oBean.m_lUpgradeStatus = OPERATE_DOWNLOADING;
    emit sigResult(m_oBean);
}

void CUpFileDownload::httpReadyRead()
{
    if (m_pReply)
        m_oPackage.write(m_pReply);
}

void CUpFileDownload::replyFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        m_nReplyOk = 0;
        LOG_ERROR(QStringLiteral("Download Upgrade Bag Reply Error, code[%1]").arg(int(reply->error())));
    } else {
        m_nReplyOk = 1;
    }
    // httpFinished handles the same reply, so it is deleted only once control is back in the event
    // loop.
    reply->deleteLater();
}

void CUpFileDownload::httpFinished()
{
    QNetworkReply *reply = m_pReply;
    if (!reply)
        return;
    // From here on, further data no longer reaches httpReadyRead; finish receives the reply
    // instead.
    disconnect(reply, &QNetworkReply::finished, this, &CUpFileDownload::httpFinished);
    disconnect(reply, &QIODevice::readyRead, this, &CUpFileDownload::httpReadyRead);
    QThread::msleep(ulong(CMaintainThread::timings().downloadSettleMs));
    QString why;
    // finish stands first so that it runs after a network error as well. Success needs both the
    // finished file and the reply result that replyFinished noted.
    const bool ok = m_oPackage.finish(reply, &why) && m_nReplyOk == 1;
    reply->close();
    m_pReply = nullptr;
    if (!ok) {
        fail(why);
        return;
    }
    setChnStatusByUrl(OPERATE_DOWNLOAD_SUCCEED);
    m_oBean.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
    emit sigResult(m_oBean);
    emit sigUpgrade(m_oPackage.finalPath(), m_oBean);
}

void CUpFileDownload::slotThreadFinished()
{
    if (m_pReply) {
        // abort() makes the reply send finished at once; still connected, it would run
        // httpFinished and report a failure for a download that was merely stopped.
        disconnect(m_pReply, nullptr, this, nullptr);
        m_pReply->abort();
        m_pReply = nullptr;
    }
    if (m_pManager) {
        disconnect(m_pManager, nullptr, this, nullptr);
        delete m_pManager;
        m_pManager = nullptr;
    }
    m_oPackage.discard();
}
