#pragma once

// The wire format of the maker's update service, shared by every client that speaks it: the tool's
// own update check, the per-device firmware check of the upgrade engine and the companion-apps page.
// It builds the request bodies (Query, Update, usage report), the URLs (from an endpoint held as
// host[:port], with QUrl parts), the requests with their headers and time-out, and reads the replies
// by the protocol's acceptance rules. It holds no state and never chooses an endpoint itself.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Values of one Update request. `ct` is sent only when not empty.
struct stUgdUpdateRequest
{
    QString sn; // the item under check: the tool's software type or a device's serial number
    QString dt; // product identifier or device model
    QString ct; // device prototype name
    QString ev; // current version
    QString uv;
    QString hv;
};

// Members of one usage report.
struct stUgdUsageReport
{
    QString mac;       // `mi`
    QString productId; // `jn`
    QString modelName; // `mo`
    QString modelVer;  // `mv`
    QString platform;  // `pm`
    QString language;  // `al`
};

// An Update reply. `valid` is false when its `t` is not "Update" (the reply is then unusable).
struct stUgdUpdateReply
{
    bool valid = false;
    QString sn;
    QString uf;
    QString ev;
    QString date;
    QString url;
    QString vd;
    QString size;
};

class CUgdProtocol
{
public:
    // Settings of res/config.ini that hold the service's client serial and cloud hosts.
    static const QString kClientSerialKey;     // "UpdateClientSerial"
    static const QString kCloudHostKey;        // "UpdateCloudHost": the maker's own cloud host
    static const QString kPartnerCloudHostKey; // "UpdatePartnerCloudHost": the partner cloud host
    static const QString kDefaultClientSerial; // the 30-character serial every client sends
    static const QString kUpgradeTimeOutKey;   // "UpgradeTimeOut": the deadline of a service request
    static constexpr int kDefaultDeadlineS = 1800;

    // Request time-out in milliseconds; the protocol itself has none, every client uses this.
    static constexpr int kDefaultTimeoutMs = 5000;
    // Largest reply body of the XML and JSON exchanges; a longer reply is aborted and reads as a failure.
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;

    // The client serial from res/config.ini, written there with its default when missing.
    static QString clientSerial();
    // A host setting, written back empty when missing. Empty means "not configured".
    static QString hostSetting(const QString &key);

    // The cloud endpoint by the product rules: the maker's host for a standard build (customized 0),
    // the partner host otherwise; a non-empty `cloudweb` replaces either. Empty: not configured.
    static QString chooseCloudEndpoint(int customized, const QString &cloudweb, const QString &ownHost,
                                       const QString &partnerHost);

    // True when the text is a plain host[:port]: a host name or address, no "/", "@", "?", "#",
    // blanks or other URL parts, and a port from 1 to 65535 when one is given.
    static bool isValidEndpoint(const QString &endpoint);

    // "http://<endpoint><path>" built from parts; an empty (invalid) QUrl when the endpoint is not a
    // plain host[:port].
    static QUrl endpointUrl(const QString &endpoint, const QString &path);
    static QUrl queryUrl(const QString &cloudEndpoint) { return endpointUrl(cloudEndpoint, "/u"); }
    static QUrl reportUrl(const QString &cloudEndpoint) { return endpointUrl(cloudEndpoint, "/v2/s"); }
    static QUrl updateUrl(const QString &updateEndpoint) { return endpointUrl(updateEndpoint, "/u"); }
    // "http://<endpoint>/downloadversion/<version>/<productId>"; both segments are percent-encoded, so a
    // value from a reply can never change the path. Empty when the endpoint is bad or a value is empty.
    static QUrl downloadVersionUrl(const QString &updateEndpoint, const QString &version, const QString &productId);
    // A package address taken from a reply: accepted only as an absolute http or https URL with a host.
    static QUrl packageUrl(const QString &address);

    // Request bodies, exactly as the service expects them.
    static QByteArray queryBody(const QString &serial);
    static QByteArray updateBody(const stUgdUpdateRequest &request);
    static QByteArray usageReportBody(const stUgdUsageReport &report);
    // MD5 of the Latin-1 bytes of mac followed by productId, 32 lower-case hex digits.
    static QString reportDigest(const QString &mac, const QString &productId);

    // Reads a reply body: UTF-8 up to the first zero byte, every element with text gives one entry
    // (name to text, any depth; a later one replaces an earlier one). Empty or malformed: no entries.
    static QMap<QString, QString> readXml(const QByteArray &body);

    // Acceptance rules. A Query reply is accepted when `t` is "Query", `sn` equals the serial and `ua`
    // is a plain host[:port]; the accepted update endpoint is returned, else an empty string.
    static QString acceptQueryReply(const QByteArray &body, const QString &serial);
    static stUgdUpdateReply readUpdateReply(const QByteArray &body);
    // The package address of a DownloadVersion reply whose `t` is "DownloadVersion"; empty otherwise.
    static QString acceptDownloadVersionReply(const QByteArray &body);

    // POST with Content-Type "application/x-www-form-urlencoded" and Content-Length, and GET with no
    // header of its own; both with the time-out. A null reply when the URL is not http or https.
    // Replies longer than maxReplyBytes are aborted; 0 lifts the bound (package downloads, which the
    // caller checks by length and digest instead).
    static QNetworkReply *post(QNetworkAccessManager *manager, const QUrl &url, const QByteArray &body);
    static QNetworkReply *get(QNetworkAccessManager *manager, const QUrl &url, qint64 maxReplyBytes = kMaxReplyBytes);
    // Reads a finished reply's body, at most kMaxReplyBytes; a longer one yields an empty array.
    static QByteArray readBody(QNetworkReply *reply);
    // Why a finished reply's body of received bytes is not whole: "%1 of %2 bytes" when its
    // Content-Length declared another size; empty when it matches or none was declared. A compressed
    // body (Content-Encoding) is not judged by its length.
    static QString bodyLengthFault(QNetworkReply *reply, qint64 received);

    // Test seam: the time-out of every request made from now on.
    static void setTimeoutMs(int ms);
    static int timeoutMs();
    // Besides the inactivity time-out, every request to a service (not a package download) ends at
    // the latest after this long: the upgrade settings' UpgradeTimeOut (seconds; kDefaultDeadlineS when
    // unset), unless a test set its own (setDeadlineMs; 0 goes back to the setting).
    static void setDeadlineMs(int ms);
    static int deadlineMs();
    // Puts that deadline on a reply made elsewhere (the solution service's own requests).
    static void boundReply(QNetworkReply *reply);

private:
    static bool isHttpUrl(const QUrl &url);
};
