/*
 * Sends queries to the solution and version services as JSON POSTs and turns the answers into
 * profiles, case details and download addresses. Each query builds its body and goes through post;
 * finished replies come back through slotNetworkFinished, which hands complete bodies to
 * applyReply, where the result is stored or signalled according to the request path. A caller that
 * needs the outcome at once passes the reply to waitForReply and, on failure, the returned code to
 * failureText. The error code, error text and not-configured flag are single members shared by all
 * requests, so a new post overwrites them.
 */
#include "solution/ugd_solutionService.h"

#include "common/common_docLimits.h"
#include "common/ugd_protocol.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "upgrade/ugd_checkOutcome.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

const QString CSolutionServiceClient::kSolutionHostKey = QStringLiteral("SolutionServiceHost");
const QString CSolutionServiceClient::kVersionHostKey = QStringLiteral("SolutionVersionHost");
const QString CSolutionServiceClient::kProfileListPath = QStringLiteral("/private/devops/solution/profile/list");
const QString CSolutionServiceClient::kDetailPath = QStringLiteral("/private/devops/solution/detail/get");
const QString CSolutionServiceClient::kLatestPath = QStringLiteral("/private/devops/solution/latest/get");
const QString CSolutionServiceClient::kDownloadUrlPath = QStringLiteral("/openapi/plxs/version/downloadurl/get");

namespace {
// Set on a reply whose wait ran out, so its abort reads as "no reply in time".
const char kTimedOutProperty[] = "vxTimedOut";
// Set on a reply that arrived but could not be read.
const char kUnreadableProperty[] = "vxUnreadable";

QByteArray compact(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so the order of the inserts in the body builders does not
    // affect the bytes sent.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString brand()
{
    return CCustomizedProduct::instance()->product().brand;
}

bool parseBody(const QByteArray &body, QJsonDocument *document, QString *why = nullptr)
{
    QString reason;
    if (!CDocLimits::parseJson(body, CUgdProtocol::kMaxReplyBytes, document, &reason)) {
        LOG_ERROR(QStringLiteral("solution service reply refused: %1").arg(reason));
        if (why)
            *why = reason;
        return false;
    }
    return true;
}

// The download address a version-service reply carries, as given.
QString addressOf(const QJsonDocument &document)
{
    // A missing or mistyped level reads as an empty object or string, so an answer without
    // data.path yields an empty address.
    return document.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("path")).toString();
}
} // namespace

CSolutionServiceClient::CSolutionServiceClient(QObject *parent)
    : QObject(parent)
    , m_pManager(new QNetworkAccessManager(this))
{
    connect(m_pManager, &QNetworkAccessManager::finished, this, &CSolutionServiceClient::slotNetworkFinished);
}

CSolutionServiceClient::~CSolutionServiceClient() = default;

QUrl CSolutionServiceClient::serviceUrl(const QString &endpoint, const QString &path)
{
    QUrl url = CUgdProtocol::endpointUrl(endpoint, path);
    // Whatever scheme the setting names, the request goes out over HTTPS. An invalid URL is left
    // as it is, and post takes it as not configured.
    if (url.isValid())
        url.setScheme(QStringLiteral("https"));
    return url;
}

QString CSolutionServiceClient::solutionEndpoint()
{
    return CUgdProtocol::hostSetting(kSolutionHostKey);
}

QString CSolutionServiceClient::versionEndpoint()
{
    const QString cloudweb = CCustomizedProduct::instance()->product().cloudweb.trimmed();
    const QString own = CUgdProtocol::hostSetting(kVersionHostKey);
    // The product's own address wins over the host setting unless it is blank.
    return cloudweb.isEmpty() ? own : cloudweb;
}

QByteArray CSolutionServiceClient::profileListBody(const QString &brandName)
{
    QJsonObject object;
    object.insert(QStringLiteral("brand"), brandName);
    return compact(object);
}

QByteArray CSolutionServiceClient::detailBody(const QString &brandName, const CUgdCaseDetailInfo &info)
{
    QJsonObject object;
    object.insert(QStringLiteral("brand"), brandName);
    object.insert(QStringLiteral("name"), info.name);
    object.insert(QStringLiteral("version"), info.version);
    return compact(object);
}

QByteArray CSolutionServiceClient::latestBody(const QString &brandName, const CUgdCaseDetailInfo &info)
{
    QJsonObject object;
    object.insert(QStringLiteral("brand"), brandName);
    object.insert(QStringLiteral("type"), info.type);
    object.insert(QStringLiteral("name"), info.name);
    return compact(object);
}

QByteArray CSolutionServiceClient::downloadUrlBody(const QString &targetVersion)
{
    QJsonObject object;
    if (!targetVersion.isEmpty())
        object.insert(QStringLiteral("externalVersion"), targetVersion);
    return compact(object);
}

QNetworkReply *CSolutionServiceClient::post(const QString &endpoint, const QString &path, const QByteArray &body)
{
    // Cleared before the early return below, so a request that is never sent does not leave the
    // previous one's error text behind.
    m_nReplyError = -1;
    m_strErrorText.clear();
    const QUrl url = serviceUrl(endpoint, path);
    m_bNotConfigured = !url.isValid();
    if (!url.isValid()) {
        LOG_ERROR(QStringLiteral("Solution service not configured, nothing sent: %1").arg(path));
        return nullptr;
    }
    QNetworkRequest request(url);
    // Certificates are verified as for any HTTPS peer; a private CA is added, never a blanket trust.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // setCaCertificates replaces the whole list, so the extra certificates are joined to the
    // default ones; otherwise peers certified by the default authorities would be refused.
    if (!m_lstExtraCas.isEmpty())
        ssl.setCaCertificates(ssl.caCertificates() + m_lstExtraCas);
    request.setSslConfiguration(ssl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    QNetworkReply *reply = m_pManager->post(request, body);
    CUgdProtocol::boundReply(reply);
    // A runaway reply is cut off; the abort ends it as a failure.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // The bytes actually received are counted, so the limit holds even when the reply declares
        // no length.
        if (received > CUgdProtocol::kMaxReplyBytes)
            reply->abort();
    });
    return reply;
}

// Returns the pending reply, or null when no address is configured. In the null case no signal
// follows, unlike in queryDevDownloadUrl; the same holds for the next two queries.
QNetworkReply *CSolutionServiceClient::querySolutionProfileList()
{
    const QByteArray body = profileListBody(brand());
    QNetworkReply *reply = post(solutionEndpoint(), kProfileListPath, body);
    LOG_INFO(QStringLiteral("querySolutionProfileList request url is %1 ,request data is %2")
                 .arg(serviceUrl(solutionEndpoint(), kProfileListPath).toString(), QString::fromUtf8(body)));
    return reply;
}

QNetworkReply *CSolutionServiceClient::getSolutionDetail(const CUgdCaseDetailInfo &info)
{
    const QByteArray body = detailBody(brand(), info);
    QNetworkReply *reply = post(solutionEndpoint(), kDetailPath, body);
    LOG_INFO(QStringLiteral("getSolutionDetail request url is %1,request data is %2")
                 .arg(serviceUrl(solutionEndpoint(), kDetailPath).toString(), QString::fromUtf8(body)));
    return reply;
}

QNetworkReply *CSolutionServiceClient::getLatestSolution(const CUgdCaseDetailInfo &info)
{
    const QByteArray body = latestBody(brand(), info);
    QNetworkReply *reply = post(solutionEndpoint(), kLatestPath, body);
    LOG_INFO(QStringLiteral("getLatestSolution request url is %1, request data is %2")
                 .arg(serviceUrl(solutionEndpoint(), kLatestPath).toString(), QString::fromUtf8(body)));
    return reply;
}

QNetworkReply *CSolutionServiceClient::queryDevDownloadUrl(const QString &targetVersion, const QString &ip,
                                                           const QString &currentVersion)
{
    // An empty target version is logged but the query still goes out, with {} as its body, so the
    // caller gets its sigQueryDownloadUrl either way.
    if (targetVersion.isEmpty())
        LOG_ERROR(QStringLiteral("queryDevDownloadUrl cannot find request version. DevIp[%1],Version[%2]")
                      .arg(ip, currentVersion));
    const QByteArray body = downloadUrlBody(targetVersion);
    QNetworkReply *reply = post(versionEndpoint(), kDownloadUrlPath, body);
    LOG_INFO(QStringLiteral("queryDevDownloadUrl request url is %1,request data is %2")
                 .arg(serviceUrl(versionEndpoint(), kDownloadUrlPath).toString(), QString::fromUtf8(body)));
    if (!reply) {
        // The page chains its queries on this signal; it comes from the event loop, as a reply would,
        // so a long chain never recurses.
        QMetaObject::invokeMethod(
            this, [this]() { emit sigQueryDownloadUrl(QString()); }, Qt::QueuedConnection);
    }
    return reply;
}

// Blocks in a nested event loop until the reply ends or m_nWaitMs passes. Returns 0 on success, -1
// for a null or timed-out reply, kUnreadableReply for an answer that could not be used, and
// otherwise the QNetworkReply error code. Other events keep running meanwhile, so slots may start
// requests that overwrite the shared error state before this returns.
int CSolutionServiceClient::waitForReply(QNetworkReply *reply)
{
    if (!reply)
        return -1;
    QPointer<QNetworkReply> guard(reply);
    int result = -1;
    QEventLoop loop;
    // Connected after the manager's own connection, so the reply has been applied when this runs.
    connect(reply, &QNetworkReply::finished, &loop, [&loop, &result, reply]() {
        // Checked first, because the abort leaves its own error code on the reply, which would
        // read as an ordinary network failure.
        if (reply->property(kTimedOutProperty).toBool())
            result = -1;
        else if (reply->property(kUnreadableProperty).toBool())
            result = kUnreadableReply;
        else
            result = int(reply->error());
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [&loop, guard]() {
        if (guard) {
            // The mark must be set before abort(), which emits finished: slotNetworkFinished and
            // the lambda above both read it then.
            guard->setProperty(kTimedOutProperty, true);
            guard->abort();
        }
        loop.quit();
    });
    timer.start(m_nWaitMs);
    // A reply that has already finished will not signal again, so running the loop would only wait
    // for the timeout.
    if (!reply->isFinished())
        loop.exec();
    else
        result = reply->property(kUnreadableProperty).toBool() ? kUnreadableReply : int(reply->error());
    return result;
}

void CSolutionServiceClient::slotNetworkFinished(QNetworkReply *reply)
{
    // The path comes from the request, not from the reply's own URL, so a redirect does not change
    // which query the answer belongs to.
    const QUrl url = reply->request().url();
    const QString path = url.path();
    const bool timedOut = reply->property(kTimedOutProperty).toBool();
    // A timeout is stored as -1, the value waitForReply returns for it, instead of the abort's
    // error code.
    m_nReplyError = timedOut ? -1 : int(reply->error());
    if (reply->error() != QNetworkReply::NoError) {
        m_strErrorText = reply->errorString();
        // Each download query must end in one sigQueryDownloadUrl, or the page's chain would stop.
        // An error sends an empty address from here, an unreadable answer sends it further down,
        // and applyReply sends the signal for an answer it accepts.
        if (path == kDownloadUrlPath)
            emit sigQueryDownloadUrl(QString());
        LOG_ERROR(QStringLiteral("slotNetworkFinished failed, Request url: %1, ErrorCode:%2.")
                      .arg(url.toString())
                      .arg(int(reply->error())));
    } else {
        const QByteArray body = CUgdProtocol::readBody(reply);
        LOG_INFO(
            QStringLiteral("CSoultionUgdForm::slotNetworkFinished parse reauest url is: %1.\n Replay data is: \n%2\n")
                .arg(path, QString::fromUtf8(body)));
        // A body cut short may still parse (a list that lost its last entries): it is judged by its
        // declared length first.
        const QString cut = CUgdProtocol::bodyLengthFault(reply, body.size());
        const QString unreadable =
            cut.isEmpty() ? applyReply(path, body) : tr("the answer was cut short (%1)").arg(cut);
        if (!unreadable.isEmpty()) {
            // An answer that cannot be read is a failure with its reason, never an empty success.
            m_nReplyError = kUnreadableReply;
            m_strErrorText = unreadable;
            // The network layer reports no error for this reply, so waitForReply learns of the bad
            // answer only through this property.
            reply->setProperty(kUnreadableProperty, true);
            LOG_ERROR(QStringLiteral("slotNetworkFinished failed, Request url: %1, unreadable reply: %2")
                          .arg(url.toString(), unreadable));
            if (path == kDownloadUrlPath)
                emit sigQueryDownloadUrl(QString());
        }
    }
    // Deletion is deferred because handlers that run after this one, such as that of waitForReply,
    // still read the reply. Callers must not keep the pointer for later use.
    reply->deleteLater();
}

// Expects the code of a failed wait; a success code would also come out as unreachable. The
// not-configured flag goes first, since nothing was sent then and the -1 passed in would read as
// unreachable, which is how a timeout is reported.
QString CSolutionServiceClient::failureText(int error) const
{
    if (m_bNotConfigured)
        return CUgdCheckOutcome::text(EUgdCheckOutcome::NotConfigured);
    if (error == QNetworkReply::SslHandshakeFailedError)
        return CUgdCheckOutcome::text(EUgdCheckOutcome::CertificateRefused, m_strErrorText);
    if (error == kUnreadableReply)
        return CUgdCheckOutcome::text(EUgdCheckOutcome::Unreadable, m_strErrorText);
    return CUgdCheckOutcome::text(EUgdCheckOutcome::Unreachable);
}

// Returns an empty string when the answer was accepted, otherwise the reason it was not. An
// unknown path counts as accepted and changes nothing.
QString CSolutionServiceClient::applyReply(const QString &path, const QByteArray &body)
{
    if (path != kProfileListPath && path != kDetailPath && path != kLatestPath && path != kDownloadUrlPath)
        return QString();
    QJsonDocument document;
    QString why;
    // The body is checked here before the parsers see it, because on bad JSON they return an empty
    // result that would overwrite the stored list or detail. Valid JSON without the expected
    // fields does replace them with empty values.
    if (!parseBody(body, &document, &why))
        return tr("the answer is not JSON (%1)").arg(why);
    if (path == kProfileListPath) {
        m_lstProfiles = parseSolutionProfileList(body);
        LOG_INFO(QStringLiteral("CSoultionUgdForm::slotNetworkFinished deal solution profile list"));
        emit sigProfileListChanged();
    } else if (path == kDetailPath || path == kLatestPath) {
        m_oCaseDetail = parseSolutionDetail(body);
        LOG_INFO(path == kDetailPath ? QStringLiteral("CSoultionUgdForm::slotNetworkFinished deal solution details")
                                     : QStringLiteral("CSoultionUgdForm::slotNetworkFinished deal solution latest"));
        emit sigCaseDetailChanged();
    } else {
        const QString address = parseDownloadUrl(body);
        // parseDownloadUrl returns an empty string both for a missing address and for a refused
        // one. Only the refused one still shows up in addressOf, so it becomes an error, while a
        // missing one is signalled as an empty address.
        if (address.isEmpty() && !addressOf(document).isEmpty())
            return tr("the download address is not an http or https address");
        LOG_INFO(QStringLiteral("CSoultionUgdForm::slotNetworkFinished deal download url"));
        emit sigQueryDownloadUrl(address);
    }
    return QString();
}

QList<stSolutionProfile> CSolutionServiceClient::parseSolutionProfileList(const QByteArray &body)
{
    QList<stSolutionProfile> profiles;
    QJsonDocument document;
    if (!parseBody(body, &document))
        return profiles;
    const QJsonArray list =
        document.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("solutionList")).toArray();
    for (const QJsonValue &element : list)
        profiles.append(parseSolutionProfile(element.toObject()));
    return profiles;
}

stSolutionProfile CSolutionServiceClient::parseSolutionProfile(const QJsonObject &object)
{
    stSolutionProfile profile;
    profile.id = object.value(QStringLiteral("id")).toString();
    profile.type = object.value(QStringLiteral("type")).toString();
    profile.name = object.value(QStringLiteral("name")).toString();
    // Entries that are not strings are appended as empty strings, so the list keeps the length of
    // the JSON array.
    for (const QJsonValue &version : object.value(QStringLiteral("versionList")).toArray())
        profile.versionList.append(version.toString());
    return profile;
}

CUgdCaseDetailInfo CSolutionServiceClient::parseSolutionDetail(const QByteArray &body)
{
    CUgdCaseDetailInfo info;
    QJsonDocument document;
    if (!parseBody(body, &document))
        return info;
    const QJsonObject solution =
        document.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("solution")).toObject();
    info.id = solution.value(QStringLiteral("id")).toString();
    info.type = solution.value(QStringLiteral("type")).toString();
    info.name = solution.value(QStringLiteral("name")).toString();
    info.description = solution.value(QStringLiteral("description")).toString();
    info.version = solution.value(QStringLiteral("version")).toString();
    // The service sends seconds as 32-bit numbers; anything else (milliseconds, text) reads as 0.
    info.publishTime = solution.value(QStringLiteral("publishTime")).toInt(0);
    // For example, 1700000000 fits an int and is kept, while 1700000000000 does not and becomes 0.
    info.lastModifyTime = solution.value(QStringLiteral("lastModifyTime")).toInt(0);
    info.diffDescriptionFileUrl = solution.value(QStringLiteral("diffDescriptionFileUrl")).toString();
    info.fileUrl = solution.value(QStringLiteral("fileUrl")).toString();
    return info;
}

QString CSolutionServiceClient::parseDownloadUrl(const QByteArray &body)
{
    QJsonDocument document;
    if (!parseBody(body, &document))
        return QString();
    const QString address = addressOf(document);
    // Only an http or https address is ever followed.
    if (!address.isEmpty() && !CUgdProtocol::packageUrl(address).isValid()) {
        LOG_ERROR(QStringLiteral("download address refused, not an http(s) URL: %1").arg(address));
        return QString();
    }
    return address;
}
