/*
 * Finds out which companion apps are installed, asks an update server about newer versions and
 * downloads packages, reporting by signals. A first query yields the update server's address; a
 * pass then checks the apps one after another, each request sent when the previous answer is in. A
 * download first makes a statistics request, whose answer gives the package address, then writes
 * to a temporary file that takes its final name once the size matches. Entries hold what is known
 * of each app, transfers the running download, and the mark in m_lAppData3 links both: a
 * downloaded app is left out of passes.
 */
#include "apps/app_player.h"

#include "common/common_fileName.h"
#include "common/common_func.h"
#include "common/common_native.h"
#include "common/ugd_protocol.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <utility>

// Sent as the product id in each usage report, whichever apps are checked; the text equals
// Ostrel's software type in kEntries.
const QString CAppPlayer::kCollectProductId = QStringLiteral("OSTREL_1.0_WIN");

namespace {
// The reply property that names the app an exchange serves.
const char kAppProperty[] = "vxAppNumber";
constexpr double kBytesPerMiB = 1048576.0;

// A function-local static exists from its first use, so the source can be set before any player is
// made. It stays empty until setMachineInfoSource runs.
std::function<stAppMachineInfo()> &machineInfoSource()
{
    static std::function<stAppMachineInfo()> source;
    return source;
}

stAppPlayerTimings &defaultTimings()
{
    static stAppPlayerTimings timings;
    return timings;
}

// The fixed facts of one app, which the constructor copies into its entry: record becomes
// m_strAux1, exe becomes m_strUser and softwareType becomes m_strAux2.
struct EntryDefinition
{
    quint32 app;
    const char *exe;
    const char *record;
    const char *softwareType;
};

// Both constructor loops run over this table, so a row creates an entry and a transfer; checking
// the app also needs its number in m_checked. Wow6432Node is where 64-bit Windows keeps the
// registry keys of 32-bit programs, which is why Dormak64's key lies outside it.
const EntryDefinition kEntries[] = {
    {APP_OSTREL, "Ostrel.exe", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Ostrel\\Ostrel", "OSTREL_1.0_WIN"},
    {APP_DORMAK64, "Dormak 3.0.exe", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Dormak 3.0\\Dormak 3.0", "DORMAK_3.0_WIN64"},
    {APP_TREVANE, "Trevane.exe", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Trevane\\Trevane", "TREVANE_1.0_WIN32"}};

// A reply without the property reads as 0, so callers look the number up before they use it.
quint32 appOf(QNetworkReply *reply)
{
    return reply->property(kAppProperty).value<quint32>();
}

// Reads the catalogue's size text as whole bytes: " 52428800 " gives 52428800, while an empty,
// unreadable, zero or negative size gives -1, which startDownload refuses.
qint64 packageBytes(const CUIDeviceBean &entry)
{
    bool ok = false;
    const double bytes = entry.m_strPackageSize.trimmed().toDouble(&ok);
    return ok && bytes > 0 ? qint64(bytes) : -1;
}
} // namespace

CAppPlayer::CAppPlayer(const stAppPlayerConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
    // One manager for each kind of exchange, so that its finished signal leads to the right
    // handler without inspecting the reply.
    m_pCollectMgr = new QNetworkAccessManager(this);
    m_pQueryMgr = new QNetworkAccessManager(this);
    m_pVersionMgr = new QNetworkAccessManager(this);
    m_pStatisticsMgr = new QNetworkAccessManager(this);
    connect(m_pCollectMgr, &QNetworkAccessManager::finished, this, &CAppPlayer::slotCollectFinished);
    connect(m_pQueryMgr, &QNetworkAccessManager::finished, this, &CAppPlayer::slotQueryUgdSvcFinished);
    connect(m_pVersionMgr, &QNetworkAccessManager::finished, this, &CAppPlayer::slotQueryNewVersionFinished);
    connect(m_pStatisticsMgr, &QNetworkAccessManager::finished, this, &CAppPlayer::slotStatisticsFinished);
    m_pStateTimer = new QTimer(this);
    m_pStateTimer->setInterval(m_config.timings.passIntervalMs);
    connect(m_pStateTimer, &QTimer::timeout, this, &CAppPlayer::slotCheckAPPState);
    // Each app gets its own manager and watchdog, so downloads of different apps can run side by
    // side. These managers have no finished handler here; startDownload connects the single reply
    // instead.
    for (const EntryDefinition &definition : kEntries) {
        Transfer &transfer = m_transfers[definition.app];
        transfer.manager = new QNetworkAccessManager(this);
        transfer.watchdog = new QTimer(this);
        transfer.watchdog->setInterval(m_config.timings.watchdogMs);
        // A copy for the lambda to capture by value, since the loop variable is gone when the
        // timer fires.
        const quint32 app = definition.app;
        connect(transfer.watchdog, &QTimer::timeout, this, [this, app]() { onWatchdog(app); });
    }

    // Runs before any download can start, so it cannot remove a file that is in use.
    cleanPackageFolder();
    for (const EntryDefinition &definition : kEntries) {
        CUIDeviceBean bean;
        bean.m_strAux1 = QLatin1String(definition.record);
        bean.m_strUser = QLatin1String(definition.exe);
        bean.m_strAux2 = QLatin1String(definition.softwareType);
        bean.m_strVersion.clear();
        bean.m_lAppData3 = MARK_UNCHECKED;
        m_entries.insert(definition.app, bean);
    }
    // Trevane has its download machinery but is not checked; its card is hidden.
    m_checked = {APP_OSTREL, APP_DORMAK64};
    initServiceUrls();
    // Dormak64 is a 64-bit program, so a 32-bit machine neither checks nor reports it. Its entry
    // and transfer remain.
    if (m_config.machine.modelName == QLatin1String("win32"))
        m_checked.removeAll(APP_DORMAK64);
}

CAppPlayer::~CAppPlayer() = default;

void CAppPlayer::setMachineInfoSource(std::function<stAppMachineInfo()> source)
{
    machineInfoSource() = std::move(source);
}

void CAppPlayer::setTimings(const stAppPlayerTimings &timings)
{
    defaultTimings() = timings;
}

// Collects the settings a normal start uses. The sources set through setMachineInfoSource and
// setTimings are read here, so they must be set before this call to have an effect.
stAppPlayerConfig CAppPlayer::defaultConfig()
{
    const stProductInfo product = CCustomizedProduct::instance()->product();
    stAppPlayerConfig config;
    config.cloudEndpoint = CUgdProtocol::chooseCloudEndpoint(
        product.customized, product.cloudweb.trimmed(), CUgdProtocol::hostSetting(CUgdProtocol::kCloudHostKey),
        CUgdProtocol::hostSetting(CUgdProtocol::kPartnerCloudHostKey));
    config.clientSerial = CUgdProtocol::clientSerial();
    // No separator is added, so getAppDirPath() has to end with one.
    config.packageFolder = getAppDirPath() + QStringLiteral("UpgradeBag");
    if (machineInfoSource())
        config.machine = machineInfoSource()();
    config.timings = defaultTimings();
    return config;
}

// Deletes finished and half-written packages left from earlier runs, directly in the folder and
// not below it. Only names containing one of the three app names go; other programs in the folder
// stay.
void CAppPlayer::cleanPackageFolder()
{
    QDir folder(m_config.packageFolder);
    if (!folder.exists())
        return;
    const QStringList files =
        folder.entryList({QStringLiteral("*.exe"), QStringLiteral("*.exedownloading")}, QDir::Files);
    for (const QString &name : files) {
        if (name.contains(QLatin1String("Ostrel")) || name.contains(QLatin1String("Dormak")) ||
            name.contains(QLatin1String("Trevane")))
            QFile::remove(folder.filePath(name));
    }
}

// Only the query address decides m_bConfigured. Without it no request is sent, and each check
// reports the apps as unavailable.
void CAppPlayer::initServiceUrls()
{
    m_queryUrl = CUgdProtocol::queryUrl(m_config.cloudEndpoint);
    m_collectUrl = CUgdProtocol::reportUrl(m_config.cloudEndpoint);
    m_bConfigured = m_queryUrl.isValid() && !m_queryUrl.isEmpty();
}

// The index operator creates an empty entry for an unknown number, so code that gets a number from
// outside checks m_entries or m_transfers first.
CUIDeviceBean &CAppPlayer::entry(quint32 app)
{
    return m_entries[app];
}

// Gives an empty string while no package is ready. The lock pairs with the two inserts after a
// download, so another thread may call this.
QString CAppPlayer::lastPackage(quint32 app) const
{
    QMutexLocker lock(&m_packageMutex);
    return m_lastPackages.value(app);
}

QString CAppPlayer::recordValue(const CUIDeviceBean &entry, const char *key) const
{
    return readNativeSetting(entry.m_strAux1, QLatin1String(key));
}

// Needs both the recorded path and the program file in it, so a registry key left behind by an
// uninstalled program does not count as installed.
bool CAppPlayer::isInstalled(const CUIDeviceBean &entry) const
{
    const QString path = recordValue(entry, "path");
    return !path.isEmpty() && QFileInfo::exists(QDir(path).absoluteFilePath(entry.m_strUser));
}

// Adds up the files of the whole folder tree in bytes. Links are left out, so nothing outside the
// folder is counted, and a missing folder gives 0.
qint64 CAppPlayer::getDirSize(const QString &folder)
{
    qint64 size = 0;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        size += it.fileInfo().size();
    }
    return size;
}

// Takes the last part of the decoded path: /pkg/Ostrel%20Setup.exe gives "Ostrel Setup.exe".
// Decoding comes before the cut, so an encoded slash also separates and cannot end up in the name.
// A path that ends in a slash falls back to index.html.
QString CAppPlayer::packageFileName(const QString &packageUrl)
{
    const QString path = QUrl(packageUrl).path(QUrl::FullyDecoded);
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        name = QStringLiteral("index.html");
    return safeFileNamePart(name);
}

// ---- start-up, usage report and update-server query ----------------------------------------------

void CAppPlayer::slotStart()
{
    QTimer::singleShot(m_config.timings.startDelayMs, this, &CAppPlayer::slotCheckAppStateTimeOut);
}

void CAppPlayer::slotCheckAppStateTimeOut()
{
    // Without a service address the state is reported once and the pass timer is never started
    // from here.
    if (!m_bConfigured) {
        reportAll(APP_STATE_UNAVAILABLE);
        return;
    }
    // The first pass and the pass timer follow the Query's answer.
    m_bStartupPending = true;
    slotQueryUgdSvc();
}

void CAppPlayer::reportAll(quint32 state)
{
    for (quint32 app : qAsConst(m_checked))
        emit sigAPPState(entry(app), app, state);
}

void CAppPlayer::slotQueryUgdSvc()
{
    if (!m_bConfigured) {
        reportAll(APP_STATE_UNAVAILABLE);
        return;
    }
    // The usage report goes out beside the query; neither waits for the other, and a failed report
    // only leaves a log line.
    sendCollectInfo();
    QNetworkReply *reply = CUgdProtocol::post(m_pQueryMgr, m_queryUrl, CUgdProtocol::queryBody(m_config.clientSerial));
    if (!reply)
        LOG_ERROR(QStringLiteral("query upgrade server failed, Cloud Svr: %1").arg(m_queryUrl.toString()));
}

void CAppPlayer::sendCollectInfo()
{
    stUgdUsageReport report;
    report.mac = m_config.machine.mac;
    report.productId = kCollectProductId;
    report.modelName = m_config.machine.modelName;
    report.modelVer = m_config.machine.modelVersion;
    // The three values are inserted in one step, so a percent sign inside one of them is not taken
    // for another placeholder.
    report.platform = QStringLiteral("%1;%2;%3").arg(m_config.machine.hw, m_config.machine.cpu, m_config.machine.gpu);
    report.language = m_config.machine.language;
    CUgdProtocol::post(m_pCollectMgr, m_collectUrl, CUgdProtocol::usageReportBody(report));
}

void CAppPlayer::slotCollectFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        LOG_ERROR(QStringLiteral("send collection information failed, Collection Svr: %1, ErrorCode:%2.")
                      .arg(m_collectUrl.toString())
                      .arg(int(reply->error())));
    reply->deleteLater();
}

void CAppPlayer::slotQueryUgdSvcFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        // A failed query makes the next passes use reportUnresolved, even if an earlier query had
        // found a server. A reply that arrives but is not accepted changes nothing, so a known
        // server stays in use.
        m_bUgdSvrResolved = false;
        LOG_ERROR(QStringLiteral("query upgrade server failed, Cloud Svr: %1, ErrorCode:%2.")
                      .arg(m_queryUrl.toString())
                      .arg(int(reply->error())));
    } else {
        // Only a plain host[:port] from the right service is taken as the update server.
        const QString ua = CUgdProtocol::acceptQueryReply(CUgdProtocol::readBody(reply), m_config.clientSerial);
        if (!ua.isEmpty()) {
            m_strUpdateEndpoint = ua;
            m_updateUrl = CUgdProtocol::updateUrl(ua);
            m_bUgdSvrResolved = true;
        }
    }
    reply->deleteLater();
    // Only the first answer after start-up, good or bad, begins the passes; later queries just
    // refresh the address. The flag is cleared first so that this happens once.
    if (m_bStartupPending) {
        m_bStartupPending = false;
        slotCheckAPPState();
        m_pStateTimer->start(m_config.timings.passIntervalMs);
    }
}

// Restarts the passes after a finished one has stopped the timer. The first new pass comes one
// interval later, not at once.
void CAppPlayer::slotStartCheckStateTimer()
{
    if (m_bConfigured)
        m_pStateTimer->start(m_config.timings.passIntervalMs);
}

// ---- state passes and version checks --------------------------------------------------------------

void CAppPlayer::slotCheckAPPState()
{
    if (!m_bConfigured) {
        reportAll(APP_STATE_UNAVAILABLE);
        return;
    }
    // A pass still waiting for a version reply is not started again by a timer tick.
    if (m_bPassRunning)
        return;
    startPass();
}

void CAppPlayer::startPass()
{
    // The timer keeps running in this case, so the installed state is reported again at each tick
    // until a query finds the server.
    if (!m_bUgdSvrResolved) {
        reportUnresolved();
        return;
    }
    m_bPassRunning = true;
    m_passQueue.clear();
    // An app whose package is ready is left out, so a pass does not overwrite its mark or state;
    // resetDownloadMark brings it back.
    for (quint32 app : qAsConst(m_checked)) {
        if (entry(app).m_lAppData3 != MARK_DOWNLOADED)
            m_passQueue.append(app);
    }
    continuePass();
}

// Sends the request for the app at the head of the queue and returns; the app stays there until
// slotQueryNewVersionFinished removes it and calls this again. The loop only turns when a request
// could not be sent.
void CAppPlayer::continuePass()
{
    while (!m_passQueue.isEmpty()) {
        const quint32 app = m_passQueue.first();
        if (queryNewVersion(app))
            return;
        // Not sent: reported as a failed check, and the pass goes on.
        m_passQueue.removeFirst();
        CUIDeviceBean &bean = entry(app);
        emit sigAPPState(bean, app, APP_STATE_ERROR);
        // The error is followed by the state that can be told without the server, so the app does
        // not remain in the error state.
        emit sigAPPState(bean, app, isInstalled(bean) ? APP_STATE_OPEN : APP_STATE_DOWNLOAD);
    }
    // An empty queue ends the pass and its timer, so checking rests until slotStartCheckStateTimer
    // is called.
    m_bPassRunning = false;
    if (m_pStateTimer->isActive())
        m_pStateTimer->stop();
}

// Reports what the machine itself can tell. An installed app can be opened and gets its version
// and size; for one that is not installed there is no server to download from, so it is reported
// as an error.
void CAppPlayer::reportUnresolved()
{
    for (quint32 app : qAsConst(m_checked)) {
        CUIDeviceBean &bean = entry(app);
        if (isInstalled(bean)) {
            bean.m_strVersion = recordValue(bean, "Version");
            bean.m_lAppData1 = qint64(double(getDirSize(recordValue(bean, "path"))) / kBytesPerMiB);
            emit sigAPPState(bean, app, APP_STATE_OPEN);
        } else {
            emit sigAPPState(bean, app, APP_STATE_ERROR);
        }
    }
}

// Refreshes the local version and size, then asks whether there is a newer version. Returns false
// if no request went out, in which case no reply will come and the caller must move the pass on.
bool CAppPlayer::queryNewVersion(quint32 app)
{
    CUIDeviceBean &bean = entry(app);
    bean.m_strVersion = recordValue(bean, "Version");
    // A recorded version counts only while the program file exists; otherwise the request carries
    // 0.0.0. The size is kept in whole MiB, so 157286400 bytes are stored as 150.
    if (!bean.m_strVersion.isEmpty()) {
        if (isInstalled(bean))
            bean.m_lAppData1 = qint64(double(getDirSize(recordValue(bean, "path"))) / kBytesPerMiB);
        else
            bean.m_strVersion = QStringLiteral("0.0.0");
    } else {
        bean.m_strVersion = QStringLiteral("0.0.0");
        bean.m_lAppData3 = MARK_NOT_INSTALLED;
    }
    stUgdUpdateRequest request;
    request.dt = bean.m_strAux2;
    request.ev = bean.m_strVersion;
    const QByteArray body = CUgdProtocol::updateBody(request);
    QNetworkReply *reply = CUgdProtocol::post(m_pVersionMgr, m_updateUrl, body);
    if (!reply)
        return false;
    // The answer carries no app number, so the reply object remembers it for appOf.
    reply->setProperty(kAppProperty, QVariant::fromValue(app));
    LOG_DEBUG(QStringLiteral("Send content for checking upgrade:\r\n %1").arg(QString::fromLatin1(body)));
    return true;
}

void CAppPlayer::slotQueryNewVersionFinished(QNetworkReply *reply)
{
    // Deletion waits for the event loop, so the reply can still be read throughout this function.
    reply->deleteLater();
    const quint32 app = appOf(reply);
    if (!m_entries.contains(app))
        return;
    CUIDeviceBean &bean = entry(app);
    if (reply->error() != QNetworkReply::NoError) {
        emit sigAPPState(bean, app, APP_STATE_ERROR);
        LOG_ERROR(QStringLiteral("checking failed, Upgrade Svr: %1, ErrorCode:%2.")
                      .arg(m_updateUrl.toString())
                      .arg(int(reply->error())));
    } else {
        const QByteArray body = CUgdProtocol::readBody(reply);
        const stUgdUpdateReply answer = CUgdProtocol::readUpdateReply(body);
        // Only an explicit "true" announces a newer version. An invalid answer leaves the mark as
        // it was, and the state below then follows from the earlier mark.
        if (answer.valid && answer.uf != QLatin1String("true")) {
            bean.m_lAppData3 = MARK_CURRENT;
            LOG_DEBUG(QStringLiteral("return content for checking upgrade:\r\n %1").arg(QString::fromUtf8(body)));
        } else if (answer.valid) {
            bean.m_lAppData3 = MARK_NEWER;
            bean.m_strNewVersion = answer.ev;
            bean.m_strReleaseDate = answer.date;
            bean.m_strPackageUrl = answer.url;
            bean.m_strVersionDesc = answer.vd;
            bean.m_strPackageSize = answer.size;
            bool ok = false;
            const double bytes = answer.size.toDouble(&ok);
            // For display, in whole MiB: "52428800" gives 50 and an unreadable size gives 0. The
            // exact check later reads the text again through packageBytes.
            bean.m_lAppData2 = ok && bytes > 0 ? qint64(bytes / kBytesPerMiB) : 0;
        }
    }
    // The pass reports the state of the app it waited for and goes on with the next one.
    if (m_bPassRunning && !m_passQueue.isEmpty() && m_passQueue.first() == app) {
        m_passQueue.removeFirst();
        const bool installed = isInstalled(bean);
        // Being installed is decided first: a missing app is offered for download even when the
        // mark says newer, and an installed one is offered an upgrade only with that mark.
        const quint32 state = !installed                       ? APP_STATE_DOWNLOAD
                              : bean.m_lAppData3 == MARK_NEWER ? APP_STATE_UPGRADE
                                                               : APP_STATE_OPEN;
        emit sigAPPState(bean, app, state);
        continuePass();
    }
}

// ---- statistics and package download ---------------------------------------------------------------

void CAppPlayer::slotDownloadBtnClicked(quint32 app)
{
    // First step of a download: a statistics request whose answer brings the package address. It
    // relies on the version, package address and size that an earlier version check stored in the
    // entry.
    if (!m_transfers.contains(app))
        return;
    Transfer &transfer = m_transfers[app];
    // A download already under way reports for itself.
    if (transfer.statisticsPending || transfer.downloading || transfer.reply)
        return;
    // Opens a new request: from here until reported is set again, one end or failure signal is
    // due.
    transfer.reported = false;
    CUIDeviceBean &bean = entry(app);
    const QUrl url = CUgdProtocol::downloadVersionUrl(m_strUpdateEndpoint, bean.m_strNewVersion, bean.m_strAux2);
    QNetworkReply *reply =
        bean.m_strPackageUrl.isEmpty() || !m_bConfigured ? nullptr : CUgdProtocol::get(m_pStatisticsMgr, url);
    if (!reply) {
        // Nothing to download (no newer version known, or no service): the request ends at once.
        failDownload(app);
        return;
    }
    reply->setProperty(kAppProperty, QVariant::fromValue(app));
    transfer.statisticsPending = true;
}

void CAppPlayer::slotStatisticsFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const quint32 app = appOf(reply);
    // cancelDownload clears statisticsPending, so an answer that comes in after a cancel is
    // dropped here.
    if (!m_transfers.contains(app) || !m_transfers[app].statisticsPending)
        return;
    m_transfers[app].statisticsPending = false;
    if (reply->error() != QNetworkReply::NoError) {
        LOG_ERROR(QStringLiteral("Download statistics Reply Error, ErrorCode:%1").arg(int(reply->error())));
        failDownload(app);
        return;
    }
    const QString address = CUgdProtocol::acceptDownloadVersionReply(CUgdProtocol::readBody(reply));
    if (address.isEmpty()) {
        LOG_ERROR(QStringLiteral("Download statistics Reply Error, ErrorCode:%1").arg(int(reply->error())));
        failDownload(app);
        return;
    }
    // The file is fetched from this address, while its name on disk comes from m_strPackageUrl.
    entry(app).m_strAux5 = address;
    startDownload(app);
}

// Checks address and size, prepares the files and starts the transfer. A refusal goes through
// failDownload, so the request ends with a signal.
void CAppPlayer::startDownload(quint32 app)
{
    Transfer &transfer = m_transfers[app];
    CUIDeviceBean &bean = entry(app);
    const QUrl url = CUgdProtocol::packageUrl(bean.m_strAux5);
    if (url.isEmpty()) {
        LOG_ERROR(QStringLiteral("Download address refused: only http and https are followed"));
        failDownload(app);
        return;
    }
    // The package is a program the user runs: it comes only where the host's certificate is checked, and
    // only when the catalogue gives the size it is checked against.
    if (url.scheme() != QLatin1String("https")) {
        LOG_ERROR(QStringLiteral("Download address refused: packages are fetched over https only"));
        failDownload(app);
        return;
    }
    if (packageBytes(bean) <= 0) {
        LOG_ERROR(QStringLiteral("Download refused: the catalogue gives no package size to check it against"));
        failDownload(app);
        return;
    }
    makeDirIfMissing(m_config.packageFolder);
    const QString name = packageFileName(bean.m_strPackageUrl);
    transfer.finalPath = fileInFolder(m_config.packageFolder, name);
    // "Ostrel.exe" is written as "Ostrel.exedownloading", a name cleanPackageFolder also removes,
    // so a half-written file does not outlive the next start.
    transfer.tempPath = fileInFolder(m_config.packageFolder, name + QStringLiteral("downloading"));
    if (transfer.finalPath.isEmpty() || transfer.tempPath.isEmpty()) {
        failDownload(app);
        return;
    }
    const qint64 expected = packageBytes(bean);
    if (QFileInfo::exists(transfer.finalPath)) {
        // A file already there with exactly the catalogue's size is taken as the finished package,
        // and the request ends without a transfer.
        if (QFileInfo(transfer.finalPath).size() == expected) {
            bean.m_lAppData3 = MARK_DOWNLOADED;
            {
                // The lock is released before sigDownloadEnd, so a directly connected slot can
                // call lastPackage without waiting on it.
                QMutexLocker lock(&m_packageMutex);
                m_lastPackages.insert(app, transfer.finalPath);
            }
            transfer.reported = true;
            emit sigDownloadEnd(app);
            return;
        }
        // A package of another size is not this version's: it is fetched again.
        QFile::remove(transfer.finalPath);
    }
    // Truncate drops what a broken download left behind; a transfer starts from the first byte and
    // is never resumed.
    transfer.file = new QFile(transfer.tempPath, this);
    if (!transfer.file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_ERROR(QStringLiteral("m_pLoadingFile Open failed"));
        delete transfer.file;
        transfer.file = nullptr;
        failDownload(app);
        return;
    }
    QNetworkReply *reply = CUgdProtocol::get(transfer.manager, url, 0);
    if (!reply) {
        transfer.file->close();
        delete transfer.file;
        transfer.file = nullptr;
        failDownload(app);
        return;
    }
    transfer.reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, app]() { onTransferData(app); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, app](qint64 received, qint64 total) { onTransferProgress(app, received, total); });
    connect(reply, &QNetworkReply::finished, this, [this, app]() { onTransferFinished(app); });
    transfer.lastPercent = 0;
    transfer.declaredTotal = -1;
    // This flag means that nothing has gone wrong so far. Data or progress handling clears it on
    // trouble, and onTransferFinished accepts the file only if it is still set.
    transfer.downloading = true;
    transfer.watchdog->start(m_config.timings.watchdogMs);
}

void CAppPlayer::onTransferData(quint32 app)
{
    Transfer &transfer = m_transfers[app];
    if (!transfer.reply || !transfer.file)
        return;
    const QByteArray data = transfer.reply->readAll();
    // Straight to the file; a write that fails (a full disk) ends the download as failed.
    if (!data.isEmpty() && transfer.file->write(data) != data.size()) {
        transfer.downloading = false;
        transfer.reply->abort();
    }
}

void CAppPlayer::onTransferProgress(quint32 app, qint64 received, qint64 total)
{
    Transfer &transfer = m_transfers[app];
    if (total >= kMinProgressTotal) {
        // Rounded down to whole percent: 26214400 of 52428800 bytes gives 50. The watchdog reads
        // this value to see whether the download moves.
        const qlonglong percent = qlonglong(received * 100 / total);
        transfer.declaredTotal = total;
        entry(app).m_lProgress = percent;
        emit sigDownloadProgress(app, percent);
    } else {
        // No declared length (or a tiny one): the download cannot be checked and ends as failed.
        transfer.downloading = false;
    }
}

// Runs for each end of a transfer: success, network error, cancel or stall. It closes the file and
// lets go of the reply first, and only then decides what to report.
void CAppPlayer::onTransferFinished(quint32 app)
{
    Transfer &transfer = m_transfers[app];
    QNetworkReply *reply = transfer.reply;
    if (!reply)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        transfer.downloading = false;
        LOG_ERROR(QStringLiteral("Download Reply Error, ErrorCode:%1").arg(int(reply->error())));
    } else {
        // Fetches bytes that arrived after the last readyRead; without them the file could come
        // out short.
        onTransferData(app);
    }
    transfer.reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    // The file must be closed before its size is read and before it is renamed, which Windows
    // refuses for a file opened this way.
    if (transfer.file) {
        transfer.file->flush();
        transfer.file->close();
        delete transfer.file;
        transfer.file = nullptr;
    }
    transfer.watchdog->stop();
    // The watchdog has already reported a stalled download, so only the clean-up above was left to
    // do.
    if (transfer.reported)
        return;

    CUIDeviceBean &bean = entry(app);
    const qint64 written = QFileInfo(transfer.tempPath).size();
    const qint64 expected = packageBytes(bean);
    // The bytes on disk must equal both the length the host declared and the size in the
    // catalogue. With 52428800 written and declared but 52428801 in the catalogue, the download
    // fails.
    const bool complete = transfer.downloading && transfer.declaredTotal > 0 && written == transfer.declaredTotal &&
                          expected > 0 && written == expected;
    transfer.downloading = false;
    if (!complete) {
        LOG_ERROR(QStringLiteral("Download incomplete: %1 of %2 bytes").arg(written).arg(transfer.declaredTotal));
        failDownload(app);
        return;
    }
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(transfer.finalPath);
    if (!QFile::rename(transfer.tempPath, transfer.finalPath)) {
        LOG_ERROR(QStringLiteral("Download could not take its name: %1").arg(transfer.finalPath));
        failDownload(app);
        return;
    }
    bean.m_lAppData3 = MARK_DOWNLOADED;
    {
        QMutexLocker lock(&m_packageMutex);
        m_lastPackages.insert(app, transfer.finalPath);
    }
    transfer.reported = true;
    emit sigDownloadEnd(app);
}

// Compares whole percents between two ticks, so the interval must be long enough for a slow but
// acceptable download to gain one percent.
void CAppPlayer::onWatchdog(quint32 app)
{
    Transfer &transfer = m_transfers[app];
    const qlonglong percent = entry(app).m_lProgress;
    if (percent != transfer.lastPercent) {
        transfer.lastPercent = percent;
        return;
    }
    // No progress between two ticks: the download has stalled.
    transfer.watchdog->stop();
    // The failure is reported before the abort, so the finished signal that abort() raises finds
    // reported set and only cleans up.
    failDownload(app);
    if (transfer.reply)
        transfer.reply->abort();
}

// Ends a request as failed and signals it at most once, whichever of timeout, cancel, write error
// or refusal comes first.
void CAppPlayer::failDownload(quint32 app)
{
    Transfer &transfer = m_transfers[app];
    transfer.downloading = false;
    if (transfer.reported)
        return;
    transfer.reported = true;
    emit sigDownloadFailed(app);
}

// In the statistics step there is no transfer yet, so the failure is reported here and the late
// answer is ignored. During a transfer, abort() leads to onTransferFinished, which reports it.
// With nothing under way, no signal is sent.
void CAppPlayer::cancelDownload(quint32 app)
{
    if (!m_transfers.contains(app))
        return;
    Transfer &transfer = m_transfers[app];
    transfer.watchdog->stop();
    if (transfer.statisticsPending) {
        transfer.statisticsPending = false;
        failDownload(app);
        return;
    }
    if (transfer.reply)
        transfer.reply->abort();
}

// Lets the next pass check the app again after its package was marked as downloaded; the file on
// disk and the path in m_lastPackages stay.
void CAppPlayer::resetDownloadMark(quint32 app)
{
    if (m_entries.contains(app))
        entry(app).m_lAppData3 = MARK_UNCHECKED;
}
