/*
 * Asks a cloud host for the update server, then asks that server about a version, and reports both
 * results by signal. init has to run first: it creates the network managers and derives the report
 * and query addresses. An accepted query reply yields m_oUpdateUrl, without which onCheckUpdate
 * sends nothing. Each manager serves one kind of request, so its finished signal leads to the
 * matching handler. Query and check write into the shared m_oWorkBean, where a field stays until a
 * later step overwrites it.
 */
#include "shell/thread_upgrade.h"

#include "common/common_native.h"
#include "common/ugd_protocol.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "device/dev_operateStatus.h"
#include "shell/vx_buildInfo.h"
#include "upgrade/ugd_beanFields.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

namespace {
// The process-wide instance and the bare parent object made for it, both before main runs.
QObject *g_pUgdParent = nullptr;
CUgdThread *g_pUgdThread = nullptr;

// Deleting the parent also deletes its child, the service, and with it the managers, which are
// children of the service. Both pointers are cleared, so instance() returns null from then on.
void deleteUgdThread()
{
    delete g_pUgdParent;
    g_pUgdParent = nullptr;
    g_pUgdThread = nullptr;
}

// Its one object is built during static initialisation, before an application object exists, so
// the CUgdThread constructor must stay free of network work; the managers wait for init.
struct CUgdThreadMaker
{
    CUgdThreadMaker()
    {
        g_pUgdParent = new QObject;
        g_pUgdThread = new CUgdThread(g_pUgdParent);
        // Runs while the application object is still alive, so the managers die with Qt intact.
        qAddPostRoutine(deleteUgdThread);
    }
} g_ugdThreadMaker;

} // namespace

CUgdThread::CUgdThread(QObject *parent)
    : QObject(parent)
{}

CUgdThread::~CUgdThread() = default;

CUgdThread *CUgdThread::instance()
{
    return g_pUgdThread;
}

void CUgdThread::init()
{
    const stProductInfo product = CCustomizedProduct::instance()->product();
    stUgdSvcConfig config;
    config.customized = product.customized;
    config.cloudweb = product.cloudweb.trimmed();
    config.deflang = product.deflang;
    config.ownCloudHost = CUgdProtocol::hostSetting(CUgdProtocol::kCloudHostKey);
    config.partnerCloudHost = CUgdProtocol::hostSetting(CUgdProtocol::kPartnerCloudHostKey);
    config.clientSerial = CUgdProtocol::clientSerial();
    init(config);
}

// May run again with another configuration: the addresses are worked out anew, but the managers
// are made and connected just once.
void CUgdThread::init(const stUgdSvcConfig &config)
{
    m_bQuerySucceeded = false;
    if (!m_pReportMgr) {
        m_pReportMgr = new QNetworkAccessManager(this);
        m_pQueryMgr = new QNetworkAccessManager(this);
        m_pCheckMgr = new QNetworkAccessManager(this);
        connect(m_pReportMgr, &QNetworkAccessManager::finished, this, &CUgdThread::onCollectFinished);
        connect(m_pQueryMgr, &QNetworkAccessManager::finished, this, &CUgdThread::onQueryUgdSvcFinished);
        connect(m_pCheckMgr, &QNetworkAccessManager::finished, this, &CUgdThread::onCheckUpdateFinished);
    }
    m_strClientSerial = config.clientSerial;
    m_strLanguage = config.deflang;

    const QString endpoint = CUgdProtocol::chooseCloudEndpoint(config.customized, config.cloudweb, config.ownCloudHost,
                                                               config.partnerCloudHost);
    m_oReportUrl = CUgdProtocol::reportUrl(endpoint);
    m_oQueryUrl = CUgdProtocol::queryUrl(endpoint);
    // An update address learned under an earlier configuration must not outlive it, so a new query
    // has to succeed before onCheckUpdate sends again.
    m_oUpdateUrl.clear();
    if (endpoint.isEmpty())
        LOG_INFO(QStringLiteral("update service not configured, the update check stays off"));
    else if (m_oQueryUrl.isEmpty())
        LOG_WARN(
            QStringLiteral("update service host [%1] is not a host[:port], the update check stays off").arg(endpoint));
}

void CUgdThread::onQueryUgdSvc()
{
    // The manager is null until init has run. The signal is sent on this path too, so a caller
    // waiting for sigQueryUgdSvcEnd gets it even though nothing is posted.
    if (!m_pQueryMgr || m_oQueryUrl.isEmpty()) {
        // Nothing configured: no request at all, and the answer is "not available".
        m_oWorkBean.m_lOperateStatus = OPERATE_UPDATE_SERVER_UNKNOWN;
        emit sigQueryUgdSvcEnd(m_bQuerySucceeded);
        return;
    }
    // The report goes out first but its reply is not awaited; a failed report is only logged and
    // does not hold back the query.
    sendUsageReport();
    CUgdProtocol::post(m_pQueryMgr, m_oQueryUrl, CUgdProtocol::queryBody(m_strClientSerial));
}

void CUgdThread::sendUsageReport()
{
    stUgdUsageReport report;
    report.mac = getMacAddress();
    report.productId = VxBuild::productId();
    report.modelName = getModelName();
    report.modelVer = getModelVersion();
    report.platform = QStringLiteral("%1;%2;%3").arg(QString(), getCpuInfo(), getGpuInfo());
    report.language = m_strLanguage;
    CUgdProtocol::post(m_pReportMgr, m_oReportUrl, CUgdProtocol::usageReportBody(report));
}

void CUgdThread::onCollectFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        LOG_ERROR(QStringLiteral("send collection information failed, Collection Svr: %1, ErrorCode:%2.")
                      .arg(m_oReportUrl.toString())
                      .arg(int(reply->error())));
    else
        CUgdProtocol::readBody(reply);
    // Qt requires deleteLater here, because a reply must not be deleted directly inside a slot
    // connected to finished. The same holds for the other two handlers.
    reply->deleteLater();
}

void CUgdThread::onQueryUgdSvcFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        m_bQuerySucceeded = false;
        m_oWorkBean.m_lOperateStatus = OPERATE_UPDATE_EXCHANGE_FAILED;
        LOG_ERROR(QStringLiteral("query upgrade server failed, Cloud Svr: %1, ErrorCode:%2.")
                      .arg(m_oQueryUrl.toString())
                      .arg(int(reply->error())));
    } else {
        // A non-empty result marks an accepted reply. It is turned into the address onCheckUpdate
        // posts to, which is what makes version checks possible.
        const QString ua = CUgdProtocol::acceptQueryReply(CUgdProtocol::readBody(reply), m_strClientSerial);
        if (!ua.isEmpty()) {
            m_oUpdateUrl = CUgdProtocol::updateUrl(ua);
            m_oWorkBean.m_lOperateStatus = OPERATE_UPDATE_ANSWER_ACCEPTED;
            m_bQuerySucceeded = true;
        }
    }
    emit sigQueryUgdSvcEnd(m_bQuerySucceeded);
    reply->deleteLater();
}

void CUgdThread::onCheckUpdate(CUIDeviceBean oDevBean)
{
    // Only an accepted query fills m_oUpdateUrl, so a check made before one, or after a new init,
    // answers at once with OPERATE_UPDATE_SERVER_UNKNOWN.
    if (!m_pCheckMgr || m_oUpdateUrl.isEmpty()) {
        m_oWorkBean.m_lOperateStatus = OPERATE_UPDATE_SERVER_UNKNOWN;
        emit sigCheckUpdateRet(m_oWorkBean);
        return;
    }
    stUgdUpdateRequest request;
    request.sn = oDevBean.m_strSerialNum;
    request.dt = oDevBean.m_strModel;
    request.ev = oDevBean.m_strVersion;
    request.uv = oDevBean.m_strUv;
    request.hv = oDevBean.m_strHv;
    const QByteArray body = CUgdProtocol::updateBody(request);
    CUgdProtocol::post(m_pCheckMgr, m_oUpdateUrl, body);
    LOG_DEBUG(QStringLiteral("Send content for checking upgrade:\r\n %1").arg(QString::fromLatin1(body)));
}

void CUgdThread::onCheckUpdateFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        m_oWorkBean.m_lOperateStatus = OPERATE_UPDATE_EXCHANGE_FAILED;
        LOG_ERROR(QStringLiteral("checking failed, Upgrade Svr: %1, ErrorCode:%2.")
                      .arg(m_oUpdateUrl.toString())
                      .arg(int(reply->error())));
    } else {
        const QByteArray body = CUgdProtocol::readBody(reply);
        const stUgdUpdateReply answer = CUgdProtocol::readUpdateReply(body);
        if (answer.valid) {
            m_oWorkBean.m_strSerialNum = answer.sn;
            // The flag is text and is compared exactly: true means a new version, while other
            // text, such as True or an empty string, is answered as already the latest.
            if (answer.uf == QLatin1String("true")) {
                setNewVersionInfo(m_oWorkBean, answer);
            } else {
                m_oWorkBean.m_strVersionDesc = tr("Already the latest");
                LOG_DEBUG(QStringLiteral("return content for checking upgrade:\r\n %1").arg(QString::fromUtf8(body)));
            }
            // Set for both outcomes: the status says that the answer was usable, not that a newer
            // version exists.
            m_oWorkBean.m_lOperateStatus = OPERATE_UPDATE_ANSWER_ACCEPTED;
        }
    }
    emit sigCheckUpdateRet(m_oWorkBean);
    reply->deleteLater();
}

void CUgdThread::onCancelDownload(CUIDeviceBean)
{
    // The tool never downloads its own package, so there is nothing to cancel.
}

// Takes the first match in the given order. For a loopback that is up, a card that is down and a
// card both up and running, it returns the third one's address; with no match it returns an empty
// string.
QString CUgdThread::firstQualifyingMac(const QList<QPair<QNetworkInterface::InterfaceFlags, QString>> &interfaces)
{
    for (const auto &iface : interfaces) {
        const QNetworkInterface::InterfaceFlags f = iface.first;
        if (f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
            !f.testFlag(QNetworkInterface::IsLoopBack))
            return iface.second;
    }
    return QString();
}

QString CUgdThread::getMacAddress()
{
    QList<QPair<QNetworkInterface::InterfaceFlags, QString>> interfaces;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : all)
        interfaces.append(qMakePair(iface.flags(), iface.hardwareAddress()));
    return firstQualifyingMac(interfaces);
}

QString CUgdThread::getModelName()
{
    return QStringLiteral("mac mini");
}

QString CUgdThread::getModelVersion()
{
    return QStringLiteral("1.1.0");
}

QString CUgdThread::getAppLanguage()
{
    return CCustomizedProduct::instance()->product().deflang;
}

QString CUgdThread::getHwInfo()
{
    return QString();
}

QString CUgdThread::getCpuInfo()
{
    return QStringLiteral("CPU:%1").arg(
        readNativeSetting(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"),
                          QStringLiteral("ProcessorNameString")));
}

// Reads a description from each of three registry keys and joins those found with line breaks.
// With texts A, empty and B the result is GC:A, a line break, then B; with none found it is the
// bare GC: prefix.
QString CUgdThread::getGpuInfo()
{
    static const char *const locations[] = {
        "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\services\\nvlddmkm\\Device0",
        "HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Services\\igfx\\Device0",
        "HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Services\\amdkmdap\\Device0",
    };
    QString result;
    bool first = true;
    for (const char *location : locations) {
        const QString text = readNativeSetting(QString::fromLatin1(location), QStringLiteral("Device Description"));
        if (text.isEmpty())
            continue;
        if (first)
            result = text;
        else
            result += QLatin1Char('\n') + text;
        // Reached only after a non-empty text, so an empty first location cannot put a line break
        // in front.
        first = false;
    }
    return QStringLiteral("GC:%1").arg(result);
}
