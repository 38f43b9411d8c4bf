#pragma once

// The client of the solution service (the published solutions, the detail and the latest version of
// one solution) and of the maker's version service (the download address of a device's package for a
// solution). Both speak HTTPS with JSON bodies. The solution page owns one client and drives it on the
// GUI thread: it posts a request, and either waits for that very reply (waitForReply, with a time-out
// of its own that aborts the request) or takes the result from the signals. Certificates are checked;
// the hosts come from res/config.ini and are empty until configured, in which case nothing is sent.

#include "solution/ugd_solutionTypes.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class QJsonDocument;
class QJsonObject;
class QNetworkAccessManager;

class CSolutionServiceClient : public QObject
{
    Q_OBJECT
public:
    // Settings of res/config.ini that name the two services as host[:port]; empty: not configured.
    static const QString kSolutionHostKey; // "SolutionServiceHost"
    static const QString kVersionHostKey;  // "SolutionVersionHost"

    // Paths of the four requests; replies are told apart by them.
    static const QString kProfileListPath; // "/private/devops/solution/profile/list"
    static const QString kDetailPath;      // "/private/devops/solution/detail/get"
    static const QString kLatestPath;      // "/private/devops/solution/latest/get"
    static const QString kDownloadUrlPath; // "/openapi/plxs/version/downloadurl/get"

    static constexpr int kDefaultWaitMs = 5000;

    explicit CSolutionServiceClient(QObject *parent = nullptr);
    ~CSolutionServiceClient() override;

    // The four requests. Each returns its reply (owned by the client, deleted after it is handled), or
    // null when the service's host is not configured or not a plain host[:port]; then nothing is sent
    // and the request counts as failed (for the download address, sigQueryDownloadUrl brings "" later).
    QNetworkReply *querySolutionProfileList();
    QNetworkReply *getSolutionDetail(const CUgdCaseDetailInfo &info);
    QNetworkReply *getLatestSolution(const CUgdCaseDetailInfo &info);
    // targetVersion is the device's target version; ip and currentVersion only name it in the log.
    QNetworkReply *queryDevDownloadUrl(const QString &targetVersion, const QString &ip, const QString &currentVersion);

    // Error code of a reply that arrived but could not be read: a body shorter (or longer) than its
    // Content-Length, a body that is not JSON, a download address that is not http or https. Nothing
    // of such a reply is applied.
    static constexpr int kUnreadableReply = QNetworkReply::ProtocolFailure;

    // Runs a local event loop until this reply is handled or the wait time is up; a reply still
    // running then is aborted. Returns the reply's error code: 0 when it arrived and was applied,
    // kUnreadableReply when it could not be read, -1 when nothing was sent or no reply came in time.
    // Another reply ending meanwhile never ends this wait.
    int waitForReply(QNetworkReply *reply);

    // Error code of the last reply handled (0 success); -1 before any and while a request is pending.
    int lastError() const { return m_nReplyError; }
    // Why the last request failed with error (as waitForReply gave it), in the words the user reads:
    // the service not configured, its certificate refused or its answer unreadable (with the reason),
    // or no answer in time.
    QString failureText(int error) const;
    QList<stSolutionProfile> profileList() const { return m_lstProfiles; }
    CUgdCaseDetailInfo caseDetail() const { return m_oCaseDetail; }
    void resetCaseDetail() { m_oCaseDetail = CUgdCaseDetailInfo(); }

    // Certificate authorities trusted besides the system's (a private deployment's CA; tests' own).
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates) { m_lstExtraCas = certificates; }
    // Test seam: the time a wait lasts.
    void setWaitMs(int ms) { m_nWaitMs = ms > 0 ? ms : kDefaultWaitMs; }

    // "https://<endpoint><path>" built from parts; empty when the endpoint is not a plain host[:port].
    static QUrl serviceUrl(const QString &endpoint, const QString &path);
    // The endpoints: the solution service's setting; the version service's setting, replaced by the
    // product's cloudweb when that is set.
    static QString solutionEndpoint();
    static QString versionEndpoint();

    // Request bodies, compact JSON with string values.
    static QByteArray profileListBody(const QString &brand);
    static QByteArray detailBody(const QString &brand, const CUgdCaseDetailInfo &info);
    static QByteArray latestBody(const QString &brand, const CUgdCaseDetailInfo &info);
    // {"externalVersion": ...}, or "{}" when the version is empty.
    static QByteArray downloadUrlBody(const QString &targetVersion);

    // Reply parsers. A body that is not JSON (or over the size or depth bounds) gives an empty list,
    // a default detail and an empty address.
    static QList<stSolutionProfile> parseSolutionProfileList(const QByteArray &body);
    static stSolutionProfile parseSolutionProfile(const QJsonObject &object);
    static CUgdCaseDetailInfo parseSolutionDetail(const QByteArray &body);
    static QString parseDownloadUrl(const QByteArray &body);

signals:
    // Once per download-address query: the address, or "" on any failure.
    void sigQueryDownloadUrl(const QString &url);
    // A profile-list reply replaced the list; a detail or latest reply replaced the detail.
    void sigProfileListChanged();
    void sigCaseDetailChanged();

private slots:
    void slotNetworkFinished(QNetworkReply *reply);

private:
    QNetworkReply *post(const QString &endpoint, const QString &path, const QByteArray &body);
    // Applies a reply's body to what the client holds; empty, or why it cannot be read (then nothing
    // is applied).
    QString applyReply(const QString &path, const QByteArray &body);

    QNetworkAccessManager *m_pManager;
    int m_nReplyError = -1;
    // The last request could not be sent: its service has no valid host.
    bool m_bNotConfigured = false;
    // The network's own words for the last failed reply.
    QString m_strErrorText;
    int m_nWaitMs = kDefaultWaitMs;
    QList<stSolutionProfile> m_lstProfiles;
    CUgdCaseDetailInfo m_oCaseDetail;
    QList<QSslCertificate> m_lstExtraCas;
};
