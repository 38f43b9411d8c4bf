/*
 * Serves scripted HTTP answers on loopback addresses and keeps every request it parsed for the
 * test to inspect. Bytes from a connection collect in a buffer per socket until a whole request is
 * there; it is then recorded, announced by signal and answered from the path's queue, its standing
 * reply or a 404. The server shares the test's thread, so it makes progress only while that thread
 * runs its event loop. Accepted sockets belong to the HTTP server and not to the listener, and its
 * destructor deletes those still left. The fleet at the end starts several such servers on one
 * common port.
 */
#include "loopbackhttpserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {
// Requests larger than this are a fault of the client under test; the connection is dropped.
constexpr int kMaxRequestBytes = 8 * 1024 * 1024;
} // namespace

QByteArray CLoopbackHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

// Tells a header sent with an empty value from one not sent, which header() cannot.
bool CLoopbackHttpServer::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

CLoopbackHttpServer::Reply CLoopbackHttpServer::Reply::ok(const QByteArray &body, const QByteArray &contentType)
{
    Reply r;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(contentType)));
    return r;
}

CLoopbackHttpServer::Reply CLoopbackHttpServer::Reply::error(int status, const QByteArray &reason)
{
    Reply r;
    r.status = status;
    r.reason = reason;
    r.body = reason;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
    return r;
}

CLoopbackHttpServer::Reply CLoopbackHttpServer::Reply::never()
{
    Reply r;
    r.silent = true;
    return r;
}

CLoopbackHttpServer::Reply CLoopbackHttpServer::Reply::shortBody(const QByteArray &body, qint64 declaredLength)
{
    Reply r = ok(body, "application/octet-stream");
    // Declaring 100 for a body of 40 bytes leaves the client waiting for 60 more when the
    // connection closes.
    r.declaredLength = declaredLength;
    return r;
}

CLoopbackHttpServer::Reply CLoopbackHttpServer::Reply::slowBody(const QByteArray &body, int chunkBytes, int intervalMs)
{
    Reply r = ok(body, "application/octet-stream");
    // At least 1, because 0 means the body is sent in one piece and slow sending would be off.
    r.chunkBytes = qMax(1, chunkBytes);
    r.chunkIntervalMs = qMax(0, intervalMs);
    return r;
}

void CLoopbackTcpServer::setTls(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
}

void CLoopbackTcpServer::incomingConnection(qintptr descriptor)
{
    if (m_certificate.isNull()) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // Clients are not asked for a certificate of their own.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // A client that refuses the certificate closes the connection before it is ever encrypted.
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket]() {
        if (!socket->isEncrypted())
            ++m_failedHandshakes;
    });
    // Overriding incomingConnection makes queueing the socket this method's task; otherwise
    // nextPendingConnection() would never return it.
    addPendingConnection(socket);
    socket->startServerEncryption();
}

CLoopbackHttpServer::CLoopbackHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &CLoopbackHttpServer::onNewConnection);
}

CLoopbackHttpServer::~CLoopbackHttpServer()
{
    m_server.close();
    for (const QPointer<QTcpSocket> &s : qAsConst(m_sockets)) {
        if (s) {
            // Disconnected first, so that abort() does not run the handlers that touch the buffers
            // and schedule a second deletion. Sockets already deleted show up as null pointers.
            s->disconnect(this);
            s->abort();
            delete s.data();
        }
    }
}

bool CLoopbackHttpServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

bool CLoopbackHttpServer::start(const QHostAddress &address, quint16 port)
{
    // Never anything but loopback: no test listens where other machines can reach it.
    if (!address.isLoopback())
        return false;
    return m_server.listen(address, port);
}

quint16 CLoopbackHttpServer::port() const
{
    return m_server.serverPort();
}

QString CLoopbackHttpServer::hostPort() const
{
    return QStringLiteral("%1:%2").arg(m_server.serverAddress().toString()).arg(port());
}

void CLoopbackHttpServer::queueReply(const QByteArray &path, const Reply &reply)
{
    // The first use of a path creates its queue, which stays in the table after it runs empty;
    // answer() allows for that.
    m_queued[path].enqueue(reply);
}

void CLoopbackHttpServer::setStandingReply(const QByteArray &path, const Reply &reply)
{
    m_standing.insert(path, reply);
}

QList<CLoopbackHttpServer::Request> CLoopbackHttpServer::requestsTo(const QByteArray &path) const
{
    QList<Request> out;
    for (const Request &r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

bool CLoopbackHttpServer::waitForRequests(int n, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The requests arrive through this same thread, so sleeping here would keep them from being
    // read. Events run in slices of up to 20 ms with the deadline tested in between.
    while (m_requests.size() < n && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_requests.size() >= n;
}

void CLoopbackHttpServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_connections;
        // Detached from the listener; from here the disconnected handler or the destructor deletes
        // the socket.
        socket->setParent(nullptr);
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void CLoopbackHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buf = m_buffers[socket];
    buf.append(socket->readAll());
    // The limit covers everything buffered, 8388608 bytes. abort() can trigger the disconnected
    // handler, which removes the buffer that buf refers to, so the method has to return at once.
    if (buf.size() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    // Several requests may arrive on one kept-alive connection; take every complete one.
    for (;;) {
        // An incomplete head stays in the buffer until more data arrives.
        const int headEnd = buf.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buf.left(headEnd).split('\n');
        Request req;
        // "GET /u?a=b HTTP/1.1" gives method GET, target /u?a=b and path /u. Missing parts become
        // empty arrays, as value() tolerates a bad index.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.target = first.value(1);
        const int q = req.target.indexOf('?');
        req.path = q < 0 ? req.target : req.target.left(q);
        // Only Content-Length gives the body size; without it, or with an unreadable number, the
        // body counts as empty.
        qint64 length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            req.headers.append(qMakePair(name, value));
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // With the head ending at index 60 and a length of 10, the request takes 60 + 4 + 10 = 74
        // bytes; with 70 buffered it waits.
        const qint64 total = headEnd + 4 + length;
        if (buf.size() < total)
            return;
        req.body = buf.mid(headEnd + 4, int(length));
        // What remains is the start of the next request on the connection.
        buf.remove(0, int(total));
        m_requests.append(req);
        // Emitted before the reply is chosen, so a directly connected slot can still queue the
        // answer to this very request.
        emit requestReceived(req);
        answer(socket, req);
        // Once answer() has begun closing, the buffer behind buf may be gone, so the loop must not
        // go round again.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void CLoopbackHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    Reply reply;
    auto queued = m_queued.find(request.path);
    // A used-up queue is still found in the table, hence the test for empty before falling back to
    // the standing reply.
    if (queued != m_queued.end() && !queued->isEmpty())
        reply = queued->dequeue();
    else if (m_standing.contains(request.path))
        reply = m_standing.value(request.path);
    else
        reply = Reply::error(404, "Not Found");

    if (reply.silent)
        return;

    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto &h : qAsConst(reply.headers))
        out += h.first + ": " + h.second + "\r\n";
    // Zero is a valid override; only a negative value means the body's real size.
    const qint64 length = reply.declaredLength >= 0 ? reply.declaredLength : reply.body.size();
    out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    out += "Connection: close\r\n\r\n";
    socket->write(out);
    if (reply.chunkBytes > 0) {
        sendSlowly(socket, reply);
        return;
    }
    socket->write(reply.body);
    // Closes only after the bytes already written have gone out.
    socket->disconnectFromHost();
}

void CLoopbackHttpServer::sendSlowly(QTcpSocket *socket, const Reply &reply)
{
    // As a child of the socket the timer goes with it, so a client that leaves early ends the
    // sending.
    auto *timer = new QTimer(socket);
    // Shared, because the progress must survive from one tick to the next while the lambda's own
    // copies are constant.
    auto sent = std::make_shared<int>(0);
    const QByteArray body = reply.body;
    const int chunk = reply.chunkBytes;
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body, chunk] {
        // A body of 10 in chunks of 4 goes out as 4, 4 and 2; the counter then stands at 12 and
        // the connection closes. The first piece leaves after one interval, not at once.
        socket->write(body.mid(*sent, chunk));
        *sent += chunk;
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(reply.chunkIntervalMs);
}

bool CLoopbackHttpFleet::start(int count)
{
    // The shared port is the one the system gives the first server; another process may hold it on a
    // later address, so try again with a fresh port a few times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Drops the servers of the failed attempt, which frees their ports.
        m_servers.clear();
        quint16 port = 0;
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            auto server = std::make_unique<CLoopbackHttpServer>();
            // The first server starts with port 0 and gets a free one, which the others must then
            // also obtain. An address whose last number passes 255 is invalid, so every attempt
            // fails.
            ok = server->start(QHostAddress(address(i)), port);
            port = server->port();
            m_servers.push_back(std::move(server));
        }
        if (ok)
            return true;
    }
    return false;
}
