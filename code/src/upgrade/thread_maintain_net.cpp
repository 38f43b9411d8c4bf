// The network side of the upgrade engine: finding the update server through the maker's update
// service, version checks device by device, and package downloads, in parallel (one CUpFileDownload per
// package URL) for the upgrade center or one at a time for the online upgrade dialog. A device whose
// packages are all on disk goes on to the upgrade queue, or to the check-and-download batches.

#include "upgrade/thread_maintain.h"

#include "common/common_func.h"
#include "common/ugd_protocol.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_packageFile.h"
#include "upgrade/ugd_upFileDownload.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

namespace {

// Carries a device from version check to package on disk through state its methods share. The
// service query sets m_oQueryUrl and then m_oUpdateUrl, to which checkUpdate posts; the reply or
// the time-out takes the device out of m_lstCheck and reports it. Parallel downloads keep their
// devices in m_lstDownloading, and m_mapDownload ties each package URL to pointers into that list,
// so one fetch serves several devices. slotDownLoadFinish frees a slot and startWaitingDownloads
// fills it again. The single download shares m_pCheckMgr with the checks but has its own
// m_oCurBean, m_oPackage and m_pReply.
bool isCheckAndDownload(const CUIDeviceBean &bean)
{
    // runUpgrade turns away the same two event types, so a type added here has to be added there
    // as well.
    return loginEventOf(bean.m_nEventType) == ELoginEvent::UpgradeCheckCustom ||
           loginEventOf(bean.m_nEventType) == ELoginEvent::SolutionDownload;
}

} // namespace

// ---- Update service -------------------------------------------------------------------------------

bool CMaintainThread::isUpdateServiceConfigured()
{
    // Works the address out afresh instead of looking at m_oQueryUrl, so it can be asked before
    // initUpgradeSvcUrl has run.
    return !CUgdProtocol::queryUrl(updateServiceEndpoint()).isEmpty();
}

QString CMaintainThread::updateServiceEndpoint()
{
    const stProductInfo product = CCustomizedProduct::instance()->product();
    return CUgdProtocol::chooseCloudEndpoint(product.customized, product.cloudweb.trimmed(),
                                             CUgdProtocol::hostSetting(CUgdProtocol::kCloudHostKey),
                                             CUgdProtocol::hostSetting(CUgdProtocol::kPartnerCloudHostKey));
}

// An empty m_oQueryUrl is the mark for "not configured": queryUpgradeSvc then sends nothing and
// checkUpdate answers at once.
void CMaintainThread::initUpgradeSvcUrl()
{
    m_oQueryUrl = CUgdProtocol::queryUrl(updateServiceEndpoint());
}

void CMaintainThread::queryUpgradeSvc()
{
    initUpgradeSvcUrl();
    if (m_oQueryUrl.isEmpty()) {
        LOG_INFO(QStringLiteral("Upgrade service not configured: no query sent"));
        return;
    }
    CUgdProtocol::post(m_pQueryMgr, m_oQueryUrl, CUgdProtocol::queryBody(m_strClientSerial));
}

// A failed query, or a reply that yields no host, leaves m_oUpdateUrl as it was, so an update
// server learned earlier stays in use.
void CMaintainThread::SvcQueryFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        LOG_ERROR(QStringLiteral("Upgrade Svr: %1").arg(m_oUpdateUrl.toString()));
    } else {
        // The update server is taken only as a plain host[:port] from a reply that names our serial.
        const QString host = CUgdProtocol::acceptQueryReply(CUgdProtocol::readBody(reply), m_strClientSerial);
        if (!host.isEmpty())
            m_oUpdateUrl = CUgdProtocol::updateUrl(host);
        LOG_INFO(QStringLiteral("Upgrade service answered, update server: %1").arg(m_oUpdateUrl.toString()));
    }
    // Deletion is deferred because the reply may still be in the middle of emitting the signal
    // that led here.
    reply->deleteLater();
}

// ---- Version checks -------------------------------------------------------------------------------

void CMaintainThread::checkUpdate(CUIDeviceBean &oBean)
{
    if (m_oQueryUrl.isEmpty()) {
        // The status goes into a copy, so the caller's bean stays as it was. The device never
        // enters m_lstCheck, so the timer cannot report it a second time.
        CUIDeviceBean result = oBean;
        result.m_lUpgradeStatus = kStatusServiceNotConfigured;
        LOG_INFO(QStringLiteral("Dev(addr:%1, serial:%2) checkUpdate: upgrade service not configured")
                     .arg(oBean.m_strIP, oBean.m_strSerialNum));
        emit sigCheckResult(result);
        return;
    }
    {
        // The device is listed before the request goes out, so that a reply finds it by its serial
        // number.
        QMutexLocker locker(&m_oCheckMutex);
        m_lstCheck.append(oBean);
    }
    stUgdUpdateRequest request;
    request.sn = oBean.m_strSerialNum;
    request.dt = oBean.m_strModel;
    // The bean keeps the prototype name in the Base64 form the service takes.
    request.ct = oBean.m_strProtoName;
    request.ev = oBean.m_strVersion;
    request.uv = oBean.m_strUv;
    request.hv = oBean.m_strHv;
    // Before the update server is known the URL is empty and nothing leaves; the timer reports the device.
    CUgdProtocol::post(m_pCheckMgr, m_oUpdateUrl, CUgdProtocol::updateBody(request));
    // One timer serves all checks and starts over with each of them. With a time-out of 10 s and
    // devices sent at 0 s and 4 s, whatever is unanswered is reported at 14 s, the first device
    // included.
    m_pCheckTimer->stop();
    m_pCheckTimer->setInterval(timings().checkTimeoutMs);
    m_pCheckTimer->start();
    LOG_DEBUG(QStringLiteral("Dev(addr:%1, serial:%2) checkUpdate").arg(oBean.m_strIP, oBean.m_strSerialNum));
}

// Swaps the bean, which needs only its serial number set, for the full one waiting in m_lstCheck.
// Without a match the bean is left alone. Only the first match is taken: a device checked twice
// keeps its second entry until another reply or the time-out.
void CMaintainThread::takeCheckedDevice(CUIDeviceBean &bean)
{
    QMutexLocker locker(&m_oCheckMutex);
    for (int i = 0; i < m_lstCheck.size(); ++i) {
        if (m_lstCheck.at(i).m_strSerialNum == bean.m_strSerialNum) {
            bean = m_lstCheck.takeAt(i);
            break;
        }
    }
    // With nobody left to wait for, the time-out has nothing to report.
    if (m_lstCheck.isEmpty())
        m_pCheckTimer->stop();
}

// Handles the replies of the version checks and of the single download, which both go through
// m_pCheckMgr. A failed check is only logged here: an error reply is not parsed for a serial
// number, so its device stays in m_lstCheck until the timer reports it.
void CMaintainThread::replyFinished(QNetworkReply *reply)
{
    // Queued first so that every return below is covered. The object itself lives on until control
    // is back in the event loop.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        m_nLastReplyOk = 0;
        LOG_ERROR(QStringLiteral("Dev Check Upgrade Reply Error"));
        return;
    }
    // The single download's reply is judged by its own end; its body went to the package file.
    if (reply == m_pReply) {
        // httpFinished reads this flag together with the verdict on the package file. The
        // comparison above works only while m_pReply is still set, and httpFinished clears it.
        m_nLastReplyOk = 1;
        return;
    }
    const stUgdUpdateReply answer = CUgdProtocol::readUpdateReply(CUgdProtocol::readBody(reply));
    // The device of an unreadable answer is not taken from the list, so the time-out still reports
    // it.
    if (!answer.valid)
        return;
    CUIDeviceBean bean;
    bean.m_strSerialNum = answer.sn;
    takeCheckedDevice(bean);
    bean.m_strSerialNum = answer.sn;
    // Only the exact text "false" means up to date; any other value is treated as a new version.
    bean.m_bHasNewVersion = answer.uf != QLatin1String("false");
    if (bean.m_bHasNewVersion)
        setNewVersionInfo(bean, answer);
    else
        bean.m_strVersionDesc = tr("Already the latest");
    m_nLastReplyOk = 1;
    emit sigCheckResult(bean);
}

void CMaintainThread::slotCheckUgdTimeout()
{
    QList<CUIDeviceBean> unanswered;
    {
        QMutexLocker locker(&m_oCheckMutex);
        // The list is emptied under the lock but reported after it: a directly connected slot may
        // call checkUpdate, which takes the same mutex.
        unanswered.swap(m_lstCheck);
    }
    m_pCheckTimer->stop();
    for (CUIDeviceBean &bean : unanswered) {
        bean.m_lUpgradeStatus = OPERATE_CLOUD_EXCEPTION;
        emit sigCheckResult(bean);
    }
}

// ---- Parallel downloads ---------------------------------------------------------------------------

void CMaintainThread::slotDownload(CUIDeviceBean &oBean)
{
    const bool withChannels = scopeHasChannels(oBean);
    const bool withDevice = scopeHasDevice(oBean);
    CUIDeviceBean copy = oBean;
    const int channelCount = getUpgradeChannelIds(copy).size();
    if (withChannels) {
        // File paths and channel statuses are matched to the channels by index, so both lists are
        // brought to the channel count before any package is entered.
        while (copy.m_lstUpgradeFiles.size() < channelCount)
            copy.m_lstUpgradeFiles.append(QString());
    }
    copy.m_lstUpgradeChannels = QList<int>();
    for (int i = 0; i < channelCount; ++i)
        copy.m_lstUpgradeChannels.append(int(OPERATE_NO_STATUS));

    // p points into a linked list, whose elements do not move when others are added or removed.
    // The download map can therefore hold the pointer.
    CUIDeviceBean *p = nullptr;
    {
        QMutexLocker locker(&m_oDownloadingMutex);
        m_lstDownloading.push_back(copy);
        p = &m_lstDownloading.back();
    }

    bool allReady = true;
    QStringList urls;
    {
        QMutexLocker locker(&m_oDownloadMapMutex);
        // Takes the URL's entry for p; true when its package is on disk already.
        auto enter = [this, p, &urls](const QString &url) {
            urls.append(url);
            stUgdDownloadInfo &entry = m_mapDownload[url];
            entry.lstWaiting.append(p);
            if (entry.bFinished && !entry.strLocalPath.isEmpty() && QFileInfo(entry.strLocalPath).isFile())
                return true;
            if (entry.bFinished) {
                // Downloaded once, gone since (or failed): fetched again.
                entry.bFinished = false;
                entry.bStarted = false;
            }
            return false;
        };
        if (withChannels) {
            const QStringList channelUrls = p->m_lstDownloads;
            for (int i = 0; i < channelUrls.size(); ++i) {
                // A miss does not end the loop: the remaining URLs must be entered too, or nobody
                // would fetch them.
                if (!enter(channelUrls.at(i))) {
                    allReady = false;
                    continue;
                }
                if (i < p->m_lstUpgradeFiles.size()) {
                    if (i < p->m_lstUpgradeChannels.size())
                        p->m_lstUpgradeChannels[i] = int(OPERATE_DOWNLOAD_SUCCEED);
                    p->m_lstUpgradeFiles[i] = m_mapDownload.value(channelUrls.at(i)).strLocalPath;
                }
            }
        }
        if (withDevice) {
            if (enter(p->m_strPackageUrl)) {
                if (loginEventOf(p->m_nEventType) != ELoginEvent::SolutionUpgrade)
                    p->m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
                p->m_strUpgradePath = m_mapDownload.value(p->m_strPackageUrl).strLocalPath;
            } else {
                allReady = false;
            }
        }
        // Also true when no URL was entered at all. removeAll is needed because channels sharing a
        // package enter p once each: for the URLs A, A, B the list of A holds it twice.
        if (allReady) {
            for (const QString &url : qAsConst(urls))
                m_mapDownload[url].lstWaiting.removeAll(p);
        }
    }
    if (!allReady) {
        // Locks the download map itself, so it is called only after the lock above has been
        // released.
        startWaitingDownloads();
        return;
    }

    // Copied out first, since p dies with its list element. The element is then found by address,
    // as the same device may be in the list more than once.
    CUIDeviceBean ready = *p;
    {
        QMutexLocker locker(&m_oDownloadingMutex);
        m_lstDownloading.remove_if([p](const CUIDeviceBean &bean) { return &bean == p; });
    }
    ready.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
    emit sigResult(ready);
    // The empty path makes recordCheckDownload keep the m_strUpgradePath already in the bean.
    if (isCheckAndDownload(ready))
        recordCheckDownload(ready, QString());
    else
        startOrQueueUpgrade(ready);
}

// Starts one download per pass until the slots are full or no URL is left. With threadCount() at 3
// and five URLs waiting, three start now and the other two as slotDownLoadFinish frees slots.
void CMaintainThread::startWaitingDownloads()
{
    while (m_nRunningDownloads < threadCount() && !m_oStopping.isRaised()) {
        CUIDeviceBean stand;
        bool found = false;
        {
            QMutexLocker locker(&m_oDownloadMapMutex);
            for (auto it = m_mapDownload.begin(); it != m_mapDownload.end(); ++it) {
                if (it->bStarted || it->bFinished || it->lstWaiting.isEmpty())
                    continue;
                stand = *it->lstWaiting.first();
                // The first waiting device stands for all of them. Its own package URL may differ,
                // when this one belongs to a channel, so it is replaced by the map key, under
                // which slotDownLoadFinish looks the entry up again.
                stand.m_strPackageUrl = it.key();
                // Marked under the lock, before the download begins, so that the next pass does
                // not pick the same URL.
                it->bStarted = true;
                found = true;
                break;
            }
        }
        if (!found)
            return;
        startFileDownload(stand);
    }
}

void CMaintainThread::startFileDownload(const CUIDeviceBean &bean)
{
    auto *downloader = new CUpFileDownload(params().strOnlinePath, kPackageFolder);
    // Connected before InitDownload so that its failure report gets through. The default
    // connection type is resolved at each emit: direct now, queued once the downloader emits from
    // its own thread. That lets slotDownLoadFinish wait for that thread to end.
    connect(downloader, &CUpFileDownload::sigUpgrade, this, &CMaintainThread::slotDownLoadFinish);
    connect(downloader, &CUpFileDownload::sigResult, this, &CMaintainThread::sigResult);
    downloader->setBean(bean);
    // A downloader that cannot start has reported its device already (through the direct connections).
    if (downloader->InitDownload() != 0) {
        delete downloader;
        return;
    }
    // Counted only once InitDownload has succeeded; stopDownloader takes the count back.
    ++m_nRunningDownloads;
    auto *thread = new QThread;
    downloader->moveToThread(thread);
    // Direct, because the event loop of the thread has ended when finished() is emitted and would
    // no longer deliver a queued call.
    connect(thread, &QThread::finished, downloader, &CUpFileDownload::slotThreadFinished, Qt::DirectConnection);
    m_mapDownloader.insert(bean.m_strPackageUrl, {downloader, thread});
    thread->start();
    // The signal reaches every connected downloader, so this one is connected for a single emit
    // and those already running are not started again. The call is already queued to the new
    // thread by then, and disconnecting does not withdraw it.
    connect(this, &CMaintainThread::sigStartDownload, downloader, &CUpFileDownload::slotStartDownLoadTread);
    emit sigStartDownload();
    disconnect(this, &CMaintainThread::sigStartDownload, downloader, &CUpFileDownload::slotStartDownLoadTread);
}

void CMaintainThread::stopDownloader(const QString &strUrl)
{
    const auto it = m_mapDownloader.find(strUrl);
    if (it == m_mapDownloader.end())
        return;
    // Copied because erasing invalidates the iterator.
    const stDownloader downloader = it.value();
    m_mapDownloader.erase(it);
    downloader.pThread->quit();
    // Blocks until the thread has ended. Only then may both objects be deleted: the downloader
    // could still be executing, and destroying a running QThread aborts the program.
    downloader.pThread->wait();
    delete downloader.pDownloader;
    delete downloader.pThread;
    --m_nRunningDownloads;
}

void CMaintainThread::slotDownLoadFinish(QString strPath, CUIDeviceBean &oBean)
{
    LOG_INFO(QStringLiteral("Device upgrade file download finish. strPath: %1;").arg(strPath));
    const QString url = oBean.m_strPackageUrl;
    QList<CUIDeviceBean *> ready;
    {
        QMutexLocker locker(&m_oDownloadMapMutex);
        stUgdDownloadInfo &entry = m_mapDownload[url];
        entry.bFinished = true;
        entry.bStarted = false;
        entry.strLocalPath = strPath;
        for (CUIDeviceBean *p : qAsConst(entry.lstWaiting)) {
            // One package may serve several channels: with the URLs A, B, A the arrival of A fills
            // the entries 0 and 2.
            for (int i = 0; i < p->m_lstDownloads.size(); ++i) {
                if (p->m_lstDownloads.at(i) != url)
                    continue;
                if (i < p->m_lstUpgradeFiles.size())
                    p->m_lstUpgradeFiles[i] = strPath;
                if (i < p->m_lstUpgradeChannels.size())
                    p->m_lstUpgradeChannels[i] = int(oBean.m_lUpgradeStatus);
            }
            if (p->m_strPackageUrl == url) {
                p->m_strUpgradePath = strPath;
                p->m_lUpgradeStatus = oBean.m_lUpgradeStatus;
            }
            // A device goes on once no other of its packages is still on its way.
            bool waitsElsewhere = false;
            for (auto other = m_mapDownload.cbegin(); other != m_mapDownload.cend() && !waitsElsewhere; ++other) {
                if (other.key() == url || other->bFinished)
                    continue;
                for (const CUIDeviceBean *q : other->lstWaiting)
                    waitsElsewhere = waitsElsewhere || q->m_strIP == p->m_strIP;
            }
            // A device may stand in the waiting list several times, once per channel with this
            // URL, but must go on only once.
            if (!waitsElsewhere && !ready.contains(p))
                ready.append(p);
        }
        entry.lstWaiting.clear();
    }

    QList<CUIDeviceBean> starts;
    QString startText;
    for (CUIDeviceBean *m : qAsConst(ready)) {
        // The device the downloader worked for is reported through the downloader's own sigResult;
        // the others that shared the package hear of it here.
        if (!(m->m_strIP == oBean.m_strIP && m->m_nPort == oBean.m_nPort && m->m_lDevId == oBean.m_lDevId))
            emit sigResult(*m);
        m->m_lstDownloads.clear();
        // Copies go on from here, as the list elements behind the pointers are erased next.
        starts.append(*m);
        startText += QStringLiteral("IP:%1").arg(m->m_strIP);
        for (qint32 id : getUpgradeChannelIds(*m))
            startText += QStringLiteral("[%1]").arg(id);
        startText += QLatin1Char(' ');
    }
    {
        QMutexLocker locker(&m_oDownloadingMutex);
        m_lstDownloading.remove_if(
            [&ready](const CUIDeviceBean &bean) { return ready.contains(const_cast<CUIDeviceBean *>(&bean)); });
    }

    // One call for the package is enough, since recordCheckDownload updates every batch entry
    // waiting for this URL.
    recordCheckDownload(oBean, strPath);

    // There is no entry when InitDownload failed and reported directly from startFileDownload. No
    // thread has to be stopped then, and the loop in startWaitingDownloads that made the call
    // carries on by itself.
    if (m_mapDownloader.contains(url)) {
        stopDownloader(url);
        startWaitingDownloads();
    }
    LOG_INFO(QStringLiteral("Init start upgrade. %1.").arg(startText));
    QList<CUIDeviceBean> upgrades;
    for (const CUIDeviceBean &m : qAsConst(starts)) {
        // Batch devices were dealt with by recordCheckDownload and are only upgraded later.
        if (!isCheckAndDownload(m))
            upgrades.append(m);
    }
    on_devUpgradeThread(strPath, upgrades);
}

// ---- The single download of the online upgrade dialog ---------------------------------------------

void CMaintainThread::downloadSlot(CUIDeviceBean &oBean)
{
    if (oBean.m_strPackageUrl.isEmpty())
        return;
    // 0 means a download is running. m_oCurBean and m_oPackage hold just one device, so a second
    // one is handed back to wait and must be sent again.
    if (m_nDownloadIdle == 0) {
        emit sigWaitForDownLoad(oBean);
        return;
    }
    m_oCurBean = oBean;
    const QUrl url = CUgdProtocol::packageUrl(oBean.m_strPackageUrl);
    const QString folder =
        url.isEmpty() ? QString()
                      : packageFolderFor(getAppDirPath() + QStringLiteral("UpgradeBag"), kPackageFolder, oBean);
    if (!m_oPackage.setPaths(folder, packageFileName(url))) {
        LOG_ERROR(QStringLiteral("Dev(addr:%1) package download refused: no http or https address or no usable folder")
                      .arg(oBean.m_strIP));
        // Refusals end through the same method as downloads, so that sigStartDownLoad still brings
        // on the next device.
        finishSingleDownload(false);
        return;
    }
    if (m_oPackage.isOnDisk()) {
        m_oCurBean.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
        emit sigUpgrade(m_oPackage.finalPath(), m_oCurBean);
        // The dialog sends its next waiting device on this signal, also when nothing was fetched.
        emit sigStartDownLoad();
        return;
    }
    if (!m_oPackage.open()) {
        LOG_ERROR(QStringLiteral("Dev(addr:%1) cannot write the package file [%2]")
                      .arg(oBean.m_strIP, m_oPackage.tempPath()));
        finishSingleDownload(false);
        return;
    }
    // Clears the mark an earlier failed version check may have left, which httpFinished would
    // otherwise count against this download.
    m_nLastReplyOk = 1;
    m_pReply = CUgdProtocol::get(m_pCheckMgr, url, 0);
    if (!m_pReply) {
        m_oPackage.discard();
        finishSingleDownload(false);
        return;
    }
    // Set only once a request is really under way; the returns above leave the engine free for the
    // next device.
    m_nDownloadIdle = 0;
    connect(m_pReply, &QNetworkReply::finished, this, &CMaintainThread::httpFinished);
    connect(m_pReply, &QIODevice::readyRead, this, &CMaintainThread::httpReadyRead);
    m_oCurBean.m_lUpgradeStatus = OPERATE_DOWNLOADING;
    emit sigResult(m_oCurBean);
}

void CMaintainThread::httpReadyRead()
{
    // Written piece by piece as it arrives, so that a large package need not be held in memory
    // until the end.
    if (m_pReply)
        m_oPackage.write(m_pReply);
}

void CMaintainThread::httpFinished()
{
    QNetworkReply *reply = m_pReply;
    if (!reply)
        return;
    m_nDownloadIdle = 1;
    disconnect(reply, &QNetworkReply::finished, this, &CMaintainThread::httpFinished);
    disconnect(reply, &QIODevice::readyRead, this, &CMaintainThread::httpReadyRead);
    pause(timings().downloadSettleMs);
    QString why;
    // finish() stands first so that it runs even when the reply was marked as failed.
    const bool ok = m_oPackage.finish(reply, &why) && m_nLastReplyOk == 1;
    reply->close();
    // Cleared before finishSingleDownload, whose signals may lead straight into downloadSlot and a
    // new m_pReply. The reply is not deleted here, as replyFinished has seen to that.
    m_pReply = nullptr;
    if (!ok)
        LOG_ERROR(QStringLiteral("Dev(addr:%1) package download failed: %2").arg(m_oCurBean.m_strIP, why));
    finishSingleDownload(ok);
}

void CMaintainThread::finishSingleDownload(bool bOk)
{
    m_oCurBean.m_lUpgradeStatus = bOk ? OPERATE_DOWNLOAD_SUCCEED : OPERATE_DOWNLOAD_FAILED;
    emit sigResult(m_oCurBean);
    if (bOk)
        emit sigUpgrade(m_oPackage.finalPath(), m_oCurBean);
    // Emitted last: a directly connected slot may start the next device at once, which overwrites
    // m_oCurBean and m_oPackage.
    emit sigStartDownLoad();
}
