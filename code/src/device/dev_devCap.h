#pragma once

// Asks devices over plain HTTP whether their capability document (device_cap.xml) names a given
// element. A page queues (address, element) pairs; one GET leaves per 100 ms tick, each reply is
// guarded by a 5 s time-out, and every device is answered through sigGetDevCapFinished. Once nothing
// is outstanding, a last answer with the address "255" closes the batch. Runs on the owner's thread.
// A document that could not be fetched (refused, no answer in time, an HTTP error, too large, not a
// host) is answered with an empty element name and false, right after sigGetDevCapFailed has given its
// reason; (element, false) means the device answered and its document lacks the element.

#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QTimer;

class CDevCap : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSendIntervalMs = 100;
    static constexpr int kReplyTimeoutMs = 5000;
    static constexpr quint16 kDefaultPort = 80;
    // Capability documents are small; a larger reply is refused rather than held in memory.
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;
    // The address of the answer that closes a batch.
    static const QString kEndAddress;

    explicit CDevCap(QObject *parent = nullptr);

    // Queues the address and remembers which element to look for (replacing an earlier element for
    // the same address); starts sending when idle.
    void getDevCap(const QString &address, const QString &element);

    // "http://<host>[:port]<path>" built from parts; an invalid URL when host is not a plain address or
    // host name (no user, port, path or query smuggled in through it).
    static QUrl deviceUrl(const QString &host, quint16 port, const QString &path);
    static bool isPlainHost(const QString &host);

    // Test seams: the port the documents are fetched from (process-wide default for new fetchers, and
    // per fetcher), the pause between requests and the reply time-out.
    static void setDefaultPort(quint16 port);
    static quint16 defaultPort();
    void setPort(quint16 port) { m_nPort = port; }
    quint16 port() const { return m_nPort; }
    void setSendInterval(int ms);
    void setReplyTimeout(int ms) { m_nReplyTimeoutMs = ms; }

signals:
    void sigGetDevCapFinished(QString address, QPair<QString, bool> result);
    // The device's document could not be fetched; reason is a translated text for the user. Emitted
    // before that device's sigGetDevCapFinished.
    void sigGetDevCapFailed(QString address, QString reason);

public slots:
    void slotDevCapFinished(QNetworkReply *reply);
    void slotTimeOut();

    // The words for a fetch that failed with this error (time-out when the guard aborted it).
    static QString failureReason(QNetworkReply::NetworkError code, int httpStatus, bool timedOut);

private:
    void answer(const QString &address, const QPair<QString, bool> &result);
    void answerFailed(const QString &address, const QString &reason);
    void finishIfIdle(const QPair<QString, bool> &last);
    static void abortIfOversize(QNetworkReply *reply, qint64 received, qint64 total);

    QNetworkAccessManager *m_pNetManager = nullptr;
    QMap<QString, QPair<QString, bool>> m_mapRequests;
    QList<QString> m_lstQueue;
    QTimer *m_pTimer = nullptr;

    quint16 m_nPort = kDefaultPort;
    int m_nReplyTimeoutMs = kReplyTimeoutMs;
    // Requests sent whose replies have not finished; the end answer waits for all of them.
    int m_nOutstanding = 0;
};
