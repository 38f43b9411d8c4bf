/*
 * Fetches a capability document from each queued host, one per timer tick, and reports whether it
 * names the wanted element. getDevCap fills the queue and the request map, slotTimeOut sends the
 * next GET, and slotDevCapFinished judges the reply and emits the answer. The queue, the map and
 * the count of outstanding replies together decide when the batch is over, so a path that ends a
 * request must update them before it calls finishIfIdle.
 */
#include "device/dev_devCap.h"

#include "common/vx_logThread.h"
#include "device/dev_replyTimeout.h"

#include <QDomDocument>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>

const QString CDevCap::kEndAddress = QStringLiteral("255");

namespace {
std::atomic<quint16> g_defaultPort{CDevCap::kDefaultPort};

// The request attribute that carries the address exactly as the page queued it, so the answer uses
// the page's key even where the URL would normalise the host (case, IPv6 brackets).
constexpr auto kAddressAttribute = QNetworkRequest::User;
const char *const kOversizeProperty = "vxOversize";
const char *const kTimedOutProperty = "vxTimedOut";
} // namespace

CDevCap::CDevCap(QObject *parent)
    : QObject(parent)
    , m_pNetManager(new QNetworkAccessManager(this))
    , m_pTimer(new QTimer(this))
    , m_nPort(g_defaultPort.load())
{
    connect(m_pNetManager, &QNetworkAccessManager::finished, this, &CDevCap::slotDevCapFinished);
    connect(m_pTimer, &QTimer::timeout, this, &CDevCap::slotTimeOut);
    m_pTimer->setInterval(kSendIntervalMs);
}

void CDevCap::setDefaultPort(quint16 port)
{
    // The constructor copies this value once, so fetchers that already exist keep their port.
    g_defaultPort.store(port);
}

quint16 CDevCap::defaultPort()
{
    return g_defaultPort.load();
}

void CDevCap::setSendInterval(int ms)
{
    m_pTimer->setInterval(ms);
}

bool CDevCap::isPlainHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    QHostAddress address;
    // IPv6 literals are accepted here, since the pattern below allows no colons. One with a scope
    // id, such as fe80::1%eth0, is refused.
    if (address.setAddress(host))
        return address.scopeId().isEmpty();
    // Each label begins and ends with a letter or digit and has at most 1 + 61 + 1 = 63
    // characters. "cam-1.local" matches, while "cam-", "user@cam" and "cam:81" do not.
    static const QRegularExpression hostName(QStringLiteral(
        "^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return hostName.match(host).hasMatch();
}

QUrl CDevCap::deviceUrl(const QString &host, quint16 port, const QString &path)
{
    if (!isPlainHost(host) || port == 0)
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    // Port 80 stays out of the URL because http implies it; 8080 would be written after the host.
    if (port != kDefaultPort)
        url.setPort(port);
    url.setPath(path, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void CDevCap::getDevCap(const QString &address, const QString &element)
{
    m_lstQueue.append(address);
    m_mapRequests.insert(address, qMakePair(element, false));
    if (!m_pTimer->isActive())
        m_pTimer->start();
}

void CDevCap::slotTimeOut()
{
    // The timer stops on the first tick that finds the queue empty, not after the last send, so an
    // address queued in between still keeps the pause.
    if (m_lstQueue.isEmpty()) {
        m_pTimer->stop();
        return;
    }
    const QString address = m_lstQueue.takeFirst();
    const QUrl url = deviceUrl(address, m_nPort, QStringLiteral("/device_cap.xml"));
    if (!url.isValid()) {
        // Nothing is sent to an address that is not one; the device is answered as not read.
        LOG_ERROR(QStringLiteral("%1 slotDevCap refused an address that is not a host").arg(address.left(64)));
        answerFailed(address, tr("not a host address"));
        // The entry must go before finishIfIdle looks at the map, or a batch ending with a refused
        // address would get no end answer. No request was sent, so the outstanding count stays as
        // it is.
        m_mapRequests.remove(address);
        finishIfIdle(qMakePair(QString(), false));
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(kAddressAttribute, address);
    QNetworkReply *reply = m_pNetManager->get(request);
    ++m_nOutstanding;
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply](qint64 received, qint64 total) { abortIfOversize(reply, received, total); });
    auto *guard = new CReplyTimeout(reply, m_nReplyTimeoutMs);
    // The guard aborts the reply, which then ends like any cancelled one: the mark tells them apart.
    connect(guard, &CReplyTimeout::timeout, reply, [reply]() { reply->setProperty(kTimedOutProperty, true); });
}

void CDevCap::abortIfOversize(QNetworkReply *reply, qint64 received, qint64 total)
{
    // total is -1 when the device gives no length, so the bytes received are checked as well. The
    // mark is set before the abort, because abort can emit finished at once and slotDevCapFinished
    // reads it.
    if ((received > kMaxReplyBytes || total > kMaxReplyBytes) && reply->isRunning()) {
        reply->setProperty(kOversizeProperty, true);
        reply->abort();
    }
}

void CDevCap::slotDevCapFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    // The slot is public, so a reply that slotTimeOut did not count must not push the count below
    // zero.
    if (m_nOutstanding > 0)
        --m_nOutstanding;
    const QNetworkReply::NetworkError code = reply->error();
    QString address = reply->request().attribute(kAddressAttribute).toString();
    if (address.isEmpty())
        address = reply->request().url().host();
    QPair<QString, bool> result(QString(), false);

    QByteArray body;
    bool oversize = reply->property(kOversizeProperty).toBool();
    if (code == QNetworkReply::NoError) {
        // Reading one byte past the limit shows an overrun without taking in the whole reply:
        // 1048576 bytes pass, 1048577 are refused.
        body = reply->read(kMaxReplyBytes + 1);
        oversize = oversize || body.size() > kMaxReplyBytes || reply->bytesAvailable() > 0;
    }

    // Tested before the error code, because an aborted oversize reply also carries an error and
    // would otherwise be reported as a network failure.
    if (oversize) {
        answerFailed(address, tr("the capability document is larger than %1 bytes").arg(kMaxReplyBytes));
        LOG_ERROR(QStringLiteral("%1 slotDevCap reply exceeds %2 bytes").arg(address).arg(kMaxReplyBytes));
    } else if (code != QNetworkReply::NoError) {
        const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answerFailed(address, failureReason(code, httpStatus, reply->property(kTimedOutProperty).toBool()));
        LOG_ERROR(QStringLiteral("%1 slotDevCap get ErrorCode:%2").arg(address).arg(static_cast<int>(code)));
    } else {
        // Devices pad the document with NUL bytes; the text ends at the first one.
        const int nul = body.indexOf('\0');
        if (nul >= 0)
            body.truncate(nul);
        const auto found = m_mapRequests.constFind(address);
        // An address queued twice shares one entry. The first reply to finish removes it, so a
        // good second reply finds nothing and emits no answer of its own.
        if (found != m_mapRequests.constEnd()) {
            result = found.value();
            // A document that does not parse answers false, whatever part of it was read before the error.
            QDomDocument document;
            result.second = document.setContent(body) && !document.elementsByTagName(result.first).isEmpty();
            answer(address, result);
        }
    }

    // Done for good and failed replies alike, and before finishIfIdle, which needs the map empty
    // to close the batch.
    m_mapRequests.remove(address);
    finishIfIdle(result);
    reply->deleteLater();
}

void CDevCap::answer(const QString &address, const QPair<QString, bool> &result)
{
    emit sigGetDevCapFinished(address, result);
}

void CDevCap::answerFailed(const QString &address, const QString &reason)
{
    emit sigGetDevCapFailed(address, reason);
    answer(address, qMakePair(QString(), false));
}

QString CDevCap::failureReason(QNetworkReply::NetworkError code, int httpStatus, bool timedOut)
{
    // Must come first: the guard's abort ends the reply with OperationCanceledError, which would
    // otherwise read as "network error 5".
    if (timedOut)
        return tr("no answer within the time allowed");
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return tr("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return tr("the device closed the connection");
    case QNetworkReply::HostNotFoundError:
        return tr("host not found");
    case QNetworkReply::TimeoutError:
        return tr("no answer within the time allowed");
    default:
        break;
    }
    // The status is 0 when no HTTP answer arrived, so a 404 is named as such and other failures
    // fall through to the bare error code.
    if (httpStatus > 0)
        return tr("the device answered HTTP %1").arg(httpStatus);
    return tr("network error %1").arg(int(code));
}

// last is passed on unchanged, so the end answer repeats the result of whichever request emptied
// the batch; receivers must recognise it by its address.
void CDevCap::finishIfIdle(const QPair<QString, bool> &last)
{
    // The end answer follows the last reply of the batch: not while a reply (of an address queued
    // twice) is still on its way, nor while addresses wait to be sent.
    if (m_mapRequests.isEmpty() && m_nOutstanding == 0 && m_lstQueue.isEmpty())
        emit sigGetDevCapFinished(kEndAddress, last);
}
