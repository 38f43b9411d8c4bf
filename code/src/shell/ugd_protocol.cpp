/*
 * Builds the messages for the update service, sends them and turns the replies into checked
 * values. Requests go out as small XML documents, apart from the usage report, which is JSON;
 * replies come back through readBody and readXml, which flatten them to a map of names and texts.
 * The accept and read methods test the "t" field of that map first, so a reply of another kind
 * yields an empty result. Endpoint strings become URLs through endpointUrl, and post and get
 * refuse what is not http or https. The one shared state is the timeout, read as each request is
 * made, so a change affects later requests only.
 */
#include "shell/ugd_protocol.h"

#include "common/common_func.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <atomic>

const QString CUgdProtocol::kClientSerialKey = QStringLiteral("UpdateClientSerial");
const QString CUgdProtocol::kCloudHostKey = QStringLiteral("UpdateCloudHost");
const QString CUgdProtocol::kPartnerCloudHostKey = QStringLiteral("UpdatePartnerCloudHost");
const QString CUgdProtocol::kDefaultClientSerial = QStringLiteral("704812Q35K6190247358dv20461937");

namespace {
// Atomic, so that the timeout can be set on one thread while another is making a request.
std::atomic<int> g_timeoutMs{CUgdProtocol::kDefaultTimeoutMs};

// Flattens a DOM node depth first: each text node is stored under its parent element's name, so a
// later element of the same name replaces an earlier one, whatever its depth.
void flattenNode(const QDomNode &node, QMap<QString, QString> &values)
{
    // An element without text leaves no entry, so a lookup gives the same empty string for an
    // empty element as for a missing one. For example, <root><t>Query</t><ua/></root> gives only t
    // = "Query".
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // QDom counts a CDATA section as text too, so it has to be excluded by name below; its
        // content never reaches the map.
        if (child.isElement())
            flattenNode(child, values);
        else if (child.isText() && !child.isCDATASection())
            values.insert(node.nodeName(), child.nodeValue());
    }
}

// Writes the fields as children of <root> in list order. Characters beyond Latin-1 do not survive
// the final conversion.
QByteArray serialiseRequest(const QList<QPair<QString, QString>> &fields)
{
    QDomDocument doc;
    doc.appendChild(
        doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("root"));
    doc.appendChild(root);
    for (const auto &field : fields) {
        QDomElement e = doc.createElement(field.first);
        // A text node is escaped when the document is written, so a value with "<" or "&" stays
        // text and cannot add elements.
        e.appendChild(doc.createTextNode(field.second));
        root.appendChild(e);
    }
    // The service reads the body as Latin-1 whatever the declaration says.
    return doc.toString(1).toLatin1();
}

// Finds characters that would make an endpoint more than host and port: a path, user data, a
// query, a fragment or a percent escape. "host/x" and "name@host" are both refused for this
// reason.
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
    // -1 stays when the endpoint names no port, and endpointUrl then sets none.
    port = -1;
    QString portText;
    if (endpoint.startsWith(QLatin1Char('['))) {
        const int close = endpoint.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        // Drops both brackets. For "[::1]:8080" the closing one is at index 4, so the host is the
        // 3 characters "::1", and the rest, ":8080", gives the port text "8080".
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
        // A second colon outside brackets could belong to an IPv6 address or to a port, so such a
        // form is refused instead of guessed at.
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
        // toInt alone would take a sign, as in "+80", and isDigit alone would take digits of other
        // scripts; together the two tests leave just 0 to 9.
        for (const QChar c : portText) {
            if (!c.isDigit() || c.unicode() > 0x7f)
                return false;
        }
        bool ok = false;
        port = portText.toInt(&ok);
        // A number too large for int clears ok, while 0 and 65536 convert well and fail on the
        // range.
        if (!ok || port < 1 || port > 65535)
            return false;
    }
    return true;
}

bool isDotSegment(const QString &segment)
{
    return segment == QLatin1String(".") || segment == QLatin1String("..");
}
} // namespace

// The first call stores the default, so later calls find a value. A value that is present but
// empty is returned as it is, and acceptQueryReply then accepts no reply for it.
QString CUgdProtocol::clientSerial()
{
    const QVariant value = getCfgValue(kClientSerialKey);
    if (!value.isValid()) {
        setCfgValue(kClientSerialKey, kDefaultClientSerial);
        return kDefaultClientSerial;
    }
    return value.toString();
}

// Stores an empty entry when the key is missing, so the setting exists from then on. The spaces
// are trimmed on reading only, because endpointUrl refuses an endpoint that contains one.
QString CUgdProtocol::hostSetting(const QString &key)
{
    const QVariant value = getCfgValue(key);
    if (!value.isValid()) {
        setCfgValue(key, QString());
        return QString();
    }
    return value.toString().trimmed();
}

// A non-empty cloudweb wins over both hosts; otherwise customized 0 picks ownHost and any other
// value partnerHost. The choice may be empty and is not checked here, which is left to
// endpointUrl.
QString CUgdProtocol::chooseCloudEndpoint(int customized, const QString &cloudweb, const QString &ownHost,
                                          const QString &partnerHost)
{
    if (!cloudweb.isEmpty())
        return cloudweb;
    return customized == 0 ? ownHost : partnerHost;
}

// Builds a trial URL with the path "/", so that the check and the real URLs follow the same rules.
bool CUgdProtocol::isValidEndpoint(const QString &endpoint)
{
    return endpointUrl(endpoint, QStringLiteral("/")).isValid();
}

// Returns an empty, invalid QUrl on every failure, so callers need to test isValid only. The path
// must start with "/" and be percent-encoded already.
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
    // The host comes without brackets even for IPv6; QUrl adds them itself. A name that strict
    // mode refuses leaves the URL invalid, which the next test catches.
    url.setHost(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    if (port > 0)
        url.setPort(port);
    // The default mode of setPath takes "%" literally and would encode the escapes from
    // downloadVersionUrl a second time.
    url.setPath(path, QUrl::StrictMode);
    if (!url.isValid())
        return QUrl();
    return url;
}

QUrl CUgdProtocol::downloadVersionUrl(const QString &updateEndpoint, const QString &version, const QString &productId)
{
    // Percent-encoding leaves dots alone, so "." or ".." would remain as a path step and could
    // change which path is asked for.
    if (version.isEmpty() || productId.isEmpty() || isDotSegment(version) || isDotSegment(productId))
        return QUrl();
    // Encoding each value by itself keeps it one path segment: version "1/2" becomes "1%2F2" and
    // adds no level.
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

// "ct" is left out when empty, while "ev", "uv" and "hv" are sent even without a value. Only these
// last three are trimmed.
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

// Joins the two texts with no separator, mac first, and gives 32 lower-case hex digits. Swapping
// the order changes the digest.
QString CUgdProtocol::reportDigest(const QString &mac, const QString &productId)
{
    return QString::fromLatin1(QCryptographicHash::hash((mac + productId).toLatin1(), QCryptographicHash::Md5).toHex());
}

// "u" and "p" carry the same digest. The flags are the strings "true" and "false", not JSON
// booleans, and QJsonObject sorts its keys, so the order of the inserts does not show in the
// output.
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
    QMap<QString, QString> values;
    // Cuts the body at its first zero byte, because zero padding after the document would make the
    // parser refuse all of it.
    const int zero = body.indexOf('\0');
    const QString text = QString::fromUtf8(zero < 0 ? body : body.left(zero));
    if (text.isEmpty())
        return values;
    QDomDocument doc;
    // A malformed document gives an empty map, so "t" is missing and the callers refuse the reply.
    if (!doc.setContent(text))
        return values;
    flattenNode(doc.documentElement(), values);
    return values;
}

// The reply must repeat the serial that was sent. An empty serial is refused explicitly, since a
// missing "sn" also reads as empty and would otherwise match it.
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
    // valid tells only that the reply is an Update; a field the service left out is an empty
    // string, so callers must check those they need.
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

// The empty result stands both for a reply of another kind and for one without a "url".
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

// Returns null without sending when the manager is missing or the URL is refused, so test the
// result before connecting to it. Otherwise the caller has to delete the reply.
QNetworkReply *CUgdProtocol::post(QNetworkAccessManager *manager, const QUrl &url, const QByteArray &body)
{
    if (!manager || !isHttpUrl(url))
        return nullptr;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // The limit is on time without any transfer, not on the whole duration, so a slow but steady
    // transfer is not cut off.
    request.setTransferTimeout(timeoutMs());
    return manager->post(request, body);
}

QNetworkReply *CUgdProtocol::get(QNetworkAccessManager *manager, const QUrl &url)
{
    if (!manager || !isHttpUrl(url))
        return nullptr;
    QNetworkRequest request(url);
    // Redirects stay on http or https and never step down from https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs());
    return manager->get(request);
}

// Call it once the reply has finished: it takes only the bytes that have arrived, and it consumes
// them.
QByteArray CUgdProtocol::readBody(QNetworkReply *reply)
{
    if (!reply)
        return QByteArray();
    // The one extra byte tells a body of exactly kMaxReplyBytes, which is accepted, from a longer
    // one, which is dropped whole instead of being cut.
    const QByteArray body = reply->read(kMaxReplyBytes + 1);
    if (body.size() > kMaxReplyBytes)
        return QByteArray();
    return body;
}

void CUgdProtocol::setTimeoutMs(int ms)
{
    // Zero would switch the transfer timeout off in Qt, so zero and negative values bring back the
    // default.
    g_timeoutMs.store(ms > 0 ? ms : kDefaultTimeoutMs);
}

int CUgdProtocol::timeoutMs()
{
    return g_timeoutMs.load();
}
