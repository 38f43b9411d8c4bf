#include "common/ugd_protocol.h"

#include "common/common_func.h"
#include "common/common_xmlHelper.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <atomic>

const QString CUgdProtocol::kClientSerialKey = QStringLiteral("UpdateClientSerial");
const QString CUgdProtocol::kCloudHostKey = QStringLiteral("UpdateCloudHost");
const QString CUgdProtocol::kPartnerCloudHostKey = QStringLiteral("UpdatePartnerCloudHost");
const QString CUgdProtocol::kUpgradeTimeOutKey = QStringLiteral("UpgradeTimeOut");
const QString CUgdProtocol::kDefaultClientSerial = QStringLiteral("704812Q35K6190247358dv20461937");

namespace {
std::atomic<int> g_timeoutMs{CUgdProtocol::kDefaultTimeoutMs};
// 0: the deadline comes from the upgrade settings' time-out.
std::atomic<int> g_deadlineMs{0};

QByteArray serialiseRequest(const QList<QPair<QString, QString>> &fields)
{
    CXmlHelper xml;
    xml.createXml(QStringLiteral("root"));
    for (const auto &field : fields)
        xml.addElement(field.first, field.second);
    // The service reads the body as Latin-1 whatever the declaration says.
    return xml.document().toString(1).toLatin1();
}

bool hasForbiddenEndpointChar(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('@') ||
            c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('%') || c.unicode() < 0x20)
            return true;
    }
    return false;
}

// Splits host[:port]; false when the form is wrong. IPv6 addresses come in brackets.
bool splitEndpoint(const QString &endpoint, QString &host, int &port)
{
    port = -1;
    QString portText;
    if (endpoint.startsWith(QLatin1Char('['))) {
        const int close = endpoint.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        host = endpoint.mid(1, close - 1);
        const QString rest = endpoint.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            portText = rest.mid(1);
            if (portText.isEmpty())
                return false;
        }
    } else {
        const int colon = endpoint.indexOf(QLatin1Char(':'));
        if (colon >= 0 && endpoint.indexOf(QLatin1Char(':'), colon + 1) >= 0)
            return false;
        host = colon < 0 ? endpoint : endpoint.left(colon);
        if (colon >= 0) {
            portText = endpoint.mid(colon + 1);
            if (portText.isEmpty())
                return false;
        }
    }
    if (host.isEmpty())
        return false;
    if (!portText.isEmpty()) {
        for (const QChar c : portText) {
            if (!c.isDigit() || c.unicode() > 0x7f)
                return false;
        }
        bool ok = false;
        port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return false;
    }
    return true;
}

// Aborts the reply once it has received more than maxBytes (0: no bound), so a runaway body never
// fills memory; the abort finishes the reply with an error.
// The inactivity time-out restarts with every byte; a reply trickled byte by byte ends here instead.
void boundReplyTime(QNetworkReply *reply)
{
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    deadline->start(CUgdProtocol::deadlineMs());
}

void capReply(QNetworkReply *reply, qint64 maxBytes)
{
    if (maxBytes <= 0)
        return;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes)
            reply->abort();
    });
}

bool isDotSegment(const QString &segment)
{
    return segment == QLatin1String(".") || segment == QLatin1String("..");
}
} // namespace

QString CUgdProtocol::clientSerial()
{
    const QVariant value = getCfgValue(kClientSerialKey);
    if (!value.isValid()) {
        setCfgValue(kClientSerialKey, kDefaultClientSerial);
        return kDefaultClientSerial;
    }
    return value.toString();
}

QString CUgdProtocol::hostSetting(const QString &key)
{
    const QVariant value = getCfgValue(key);
    if (!value.isValid()) {
        setCfgValue(key, QString());
        return QString();
    }
    return value.toString().trimmed();
}

QString CUgdProtocol::chooseCloudEndpoint(int customized, const QString &cloudweb, const QString &ownHost,
                                          const QString &partnerHost)
{
    if (!cloudweb.isEmpty())
        return cloudweb;
    return customized == 0 ? ownHost : partnerHost;
}

bool CUgdProtocol::isValidEndpoint(const QString &endpoint)
{
    return endpointUrl(endpoint, QStringLiteral("/")).isValid();
}

QUrl CUgdProtocol::endpointUrl(const QString &endpoint, const QString &path)
{
    if (endpoint.isEmpty() || hasForbiddenEndpointChar(endpoint))
        return QUrl();
    QString host;
    int port = -1;
    if (!splitEndpoint(endpoint, host, port))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    if (port > 0)
        url.setPort(port);
    url.setPath(path, QUrl::StrictMode);
    if (!url.isValid())
        return QUrl();
    return url;
}

QUrl CUgdProtocol::downloadVersionUrl(const QString &updateEndpoint, const QString &version, const QString &productId)
{
    if (version.isEmpty() || productId.isEmpty() || isDotSegment(version) || isDotSegment(productId))
        return QUrl();
    const QString path = QStringLiteral("/downloadversion/") + QString::fromLatin1(QUrl::toPercentEncoding(version)) +
                         QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(productId));
    return endpointUrl(updateEndpoint, path);
}

QUrl CUgdProtocol::packageUrl(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isHttpUrl(url))
        return QUrl();
    return url;
}

QByteArray CUgdProtocol::queryBody(const QString &serial)
{
    return serialiseRequest({{QStringLiteral("t"), QStringLiteral("Query")}, {QStringLiteral("sn"), serial}});
}

QByteArray CUgdProtocol::updateBody(const stUgdUpdateRequest &request)
{
    QList<QPair<QString, QString>> fields{{QStringLiteral("t"), QStringLiteral("Update")},
                                          {QStringLiteral("sn"), request.sn},
                                          {QStringLiteral("dt"), request.dt}};
    if (!request.ct.isEmpty())
        fields.append({QStringLiteral("ct"), request.ct});
    fields.append({QStringLiteral("ev"), request.ev.trimmed()});
    fields.append({QStringLiteral("uv"), request.uv.trimmed()});
    fields.append({QStringLiteral("hv"), request.hv.trimmed()});
    return serialiseRequest(fields);
}

QString CUgdProtocol::reportDigest(const QString &mac, const QString &productId)
{
    return QString::fromLatin1(QCryptographicHash::hash((mac + productId).toLatin1(), QCryptographicHash::Md5).toHex());
}

QByteArray CUgdProtocol::usageReportBody(const stUgdUsageReport &report)
{
    const QString digest = reportDigest(report.mac, report.productId);
    QJsonObject obj;
    obj.insert(QStringLiteral("t"), QStringLiteral("MobileInfo"));
    obj.insert(QStringLiteral("mi"), report.mac);
    obj.insert(QStringLiteral("mo"), report.modelName);
    obj.insert(QStringLiteral("mv"), report.modelVer);
    obj.insert(QStringLiteral("pm"), report.platform);
    obj.insert(QStringLiteral("df"), QStringLiteral("false"));
    obj.insert(QStringLiteral("jf"), QStringLiteral("false"));
    obj.insert(QStringLiteral("u"), digest);
    obj.insert(QStringLiteral("p"), digest);
    obj.insert(QStringLiteral("jn"), report.productId);
    obj.insert(QStringLiteral("al"), report.language);
    obj.insert(QStringLiteral("pf"), QStringLiteral("true"));
    obj.insert(QStringLiteral("v"), QStringLiteral("2.0.0"));
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

QMap<QString, QString> CUgdProtocol::readXml(const QByteArray &body)
{
    const int zero = body.indexOf('\0');
    CXmlHelper xml;
    if (xml.loadString(QString::fromUtf8(zero < 0 ? body : body.left(zero))) != 0)
        return {};
    return xml.values();
}

QString CUgdProtocol::acceptQueryReply(const QByteArray &body, const QString &serial)
{
    const QMap<QString, QString> v = readXml(body);
    const QString ua = v.value(QStringLiteral("ua"));
    if (v.value(QStringLiteral("t")) != QLatin1String("Query") || ua.isEmpty() ||
        v.value(QStringLiteral("sn")) != serial || serial.isEmpty())
        return QString();
    if (!isValidEndpoint(ua))
        return QString();
    return ua;
}

stUgdUpdateReply CUgdProtocol::readUpdateReply(const QByteArray &body)
{
    const QMap<QString, QString> v = readXml(body);
    stUgdUpdateReply r;
    r.valid = v.value(QStringLiteral("t")) == QLatin1String("Update");
    if (!r.valid)
        return r;
    r.sn = v.value(QStringLiteral("sn"));
    r.uf = v.value(QStringLiteral("uf"));
    r.ev = v.value(QStringLiteral("ev"));
    r.date = v.value(QStringLiteral("date"));
    r.url = v.value(QStringLiteral("url"));
    r.vd = v.value(QStringLiteral("vd"));
    r.size = v.value(QStringLiteral("size"));
    return r;
}

QString CUgdProtocol::acceptDownloadVersionReply(const QByteArray &body)
{
    const QMap<QString, QString> v = readXml(body);
    if (v.value(QStringLiteral("t")) != QLatin1String("DownloadVersion"))
        return QString();
    return v.value(QStringLiteral("url"));
}

bool CUgdProtocol::isHttpUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QNetworkReply *CUgdProtocol::post(QNetworkAccessManager *manager, const QUrl &url, const QByteArray &body)
{
    if (!manager || !isHttpUrl(url))
        return nullptr;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setTransferTimeout(timeoutMs());
    QNetworkReply *reply = manager->post(request, body);
    capReply(reply, kMaxReplyBytes);
    boundReplyTime(reply);
    return reply;
}

QNetworkReply *CUgdProtocol::get(QNetworkAccessManager *manager, const QUrl &url, qint64 maxReplyBytes)
{
    if (!manager || !isHttpUrl(url))
        return nullptr;
    QNetworkRequest request(url);
    // Redirects stay on http or https and never step down from https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs());
    QNetworkReply *reply = manager->get(request);
    capReply(reply, maxReplyBytes);
    // A package download may take long; it is bounded by its inactivity and its declared length.
    if (maxReplyBytes > 0)
        boundReplyTime(reply);
    return reply;
}

QByteArray CUgdProtocol::readBody(QNetworkReply *reply)
{
    if (!reply)
        return QByteArray();
    const QByteArray body = reply->read(kMaxReplyBytes + 1);
    if (body.size() > kMaxReplyBytes)
        return QByteArray();
    return body;
}

QString CUgdProtocol::bodyLengthFault(QNetworkReply *reply, qint64 received)
{
    if (!reply || reply->hasRawHeader("Content-Encoding"))
        return QString();
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!declared.isValid() || declared.toLongLong() == received)
        return QString();
    return QStringLiteral("%1 of %2 bytes").arg(received).arg(declared.toLongLong());
}

void CUgdProtocol::setTimeoutMs(int ms)
{
    g_timeoutMs.store(ms > 0 ? ms : kDefaultTimeoutMs);
}

int CUgdProtocol::timeoutMs()
{
    return g_timeoutMs.load();
}

void CUgdProtocol::setDeadlineMs(int ms)
{
    g_deadlineMs.store(qMax(0, ms));
}

int CUgdProtocol::deadlineMs()
{
    const int given = g_deadlineMs.load();
    if (given > 0)
        return given;
    const int seconds = getCfgValue(kUpgradeTimeOutKey).toInt();
    return (seconds > 0 ? seconds : kDefaultDeadlineS) * 1000;
}

void CUgdProtocol::boundReply(QNetworkReply *reply)
{
    if (reply)
        boundReplyTime(reply);
}
