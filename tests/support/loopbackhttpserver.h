#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests of the program's web clients, plain or over TLS
// (useTls before start; the certificate usually comes from CTestCertAuthority). It records every
// request it reads (method, path, headers, body) and answers with scripted replies: per path in the
// order they were queued, else the path's standing reply, else 404. A reply can also stay silent (the
// connection is held open and never answered), for tests of time-outs. Runs on the test's thread.

#include "support/testwaits.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

#include <memory>
#include <vector>

class QHostAddress;
class QTcpSocket;

// The listening socket: plain TCP, or TLS on every accepted connection when a certificate is set.
class CLoopbackTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;
    void setTls(const QSslCertificate &certificate, const QSslKey &key);
    // TLS connections whose handshake failed (the client refused the certificate, say).
    int failedHandshakes() const { return m_failedHandshakes; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    int m_failedHandshakes = 0;
};

class CLoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // the request target as sent, e.g. "/u" or "/downloadversion/1.0/X?a=b"
        QByteArray path;   // the target without its query
        QList<QPair<QByteArray, QByteArray>> headers; // in the order received, names as sent
        QByteArray body;

        // The first header of that name (compared without case), or an empty array.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
    };

    struct Reply
    {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool silent = false; // hold the connection and never answer
        // The Content-Length sent; below 0 the body's own size. Another value than the body's size
        // makes a short (or overlong) download.
        qint64 declaredLength = -1;
        // Above 0: the body goes out in pieces of this many bytes, one every chunkIntervalMs, so a
        // client sees a download in progress (and can be cancelled or stopped meanwhile).
        int chunkBytes = 0;
        int chunkIntervalMs = 0;

        static Reply ok(const QByteArray &body, const QByteArray &contentType = "text/xml");
        static Reply error(int status, const QByteArray &reason);
        static Reply never();
        // A binary body that declares declaredLength bytes and sends only what it has, then closes.
        static Reply shortBody(const QByteArray &body, qint64 declaredLength);
        // A binary body sent slowly, chunkBytes every intervalMs.
        static Reply slowBody(const QByteArray &body, int chunkBytes, int intervalMs);
    };

    explicit CLoopbackHttpServer(QObject *parent = nullptr);
    ~CLoopbackHttpServer() override;

    // Serves HTTPS with this certificate and key from the next connection on.
    void useTls(const QSslCertificate &certificate, const QSslKey &key) { m_server.setTls(certificate, key); }
    int failedHandshakes() const { return m_server.failedHandshakes(); }

    // Listens on 127.0.0.1 at a free port chosen by the system.
    bool start();
    // Listens on the given loopback address (127.0.0.0/8) at the given port, or a free one when port is 0:
    // tests of clients that reach several hosts on one fixed port run one server per address.
    bool start(const QHostAddress &address, quint16 port = 0);
    quint16 port() const;
    // "<address>:<port>", the host[:port] form the clients take as an endpoint.
    QString hostPort() const;

    // Queues a reply for the next request to this path (the path without query).
    void queueReply(const QByteArray &path, const Reply &reply);
    // The reply for every request to this path once its queue is empty.
    void setStandingReply(const QByteArray &path, const Reply &reply);

    QList<Request> requests() const { return m_requests; }
    QList<Request> requestsTo(const QByteArray &path) const;
    int requestCount() const { return m_requests.size(); }
    // TCP connections accepted so far, whether or not a full request arrived on them.
    int connectionCount() const { return m_connections; }

    // Runs the event loop until at least n requests were read or the time is up; true when reached.
    bool waitForRequests(int n, int timeoutMs = kTestWaitMs);

signals:
    void requestReceived(const CLoopbackHttpServer::Request &request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    // Sends the body in the reply's chunks on a timer owned by the socket, then closes.
    void sendSlowly(QTcpSocket *socket, const Reply &reply);

    CLoopbackTcpServer m_server;
    QList<Request> m_requests;
    QHash<QByteArray, QQueue<Reply>> m_queued;
    QHash<QByteArray, Reply> m_standing;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_connections = 0;
};

// Several servers on consecutive loopback addresses (127.0.9.<first>, <first>+1, ...) that share one
// port, as devices or servers on a LAN all answer on the same port; clients point their port seam at it.
class CLoopbackHttpFleet
{
public:
    explicit CLoopbackHttpFleet(int firstHostOctet)
        : m_firstHostOctet(firstHostOctet)
    {}

    bool start(int count);
    static QString addressAt(int firstHostOctet, int i) { return QStringLiteral("127.0.9.%1").arg(firstHostOctet + i); }
    QString address(int i) const { return addressAt(m_firstHostOctet, i); }
    CLoopbackHttpServer &server(int i) { return *m_servers.at(static_cast<size_t>(i)); }
    quint16 port() const { return m_servers.front()->port(); }

private:
    int m_firstHostOctet;
    std::vector<std::unique_ptr<CLoopbackHttpServer>> m_servers;
};
