/*
 * Runs a small single-threaded HTTP server for capability documents: the constructor binds a
 * listening socket for each usable endpoint, then starts a thread that waits on all of them with
 * poll(). An accepted connection is either answered and closed or, on a silent endpoint, kept open
 * without a reply. Sockets, documents and silent flags sit in parallel vectors that are filled
 * before the thread starts and not changed while it runs, so run() reads them without a lock. The
 * destructor wakes the thread through a pipe, joins it and then closes the sockets.
 */
#include "sim_capserver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvexsim {

namespace {
// A request larger than this is answered without reading the rest.
constexpr int kMaxRequest = 8192;
// A client that sends nothing for this long is dropped.
constexpr int kReadTimeoutMs = 2000;
// Connections a silent endpoint holds at most; the oldest is closed beyond that.
constexpr int kMaxHeld = 64;
} // namespace

CapServer::CapServer(const QVector<Endpoint> &endpoints)
{
    for (const Endpoint &ep : endpoints) {
        in_addr addr{};
        if (inet_pton(AF_INET, ep.ip.toLatin1().constData(), &addr) != 1)
            continue;
        // Loopback only: nothing the stand-in serves is reachable from another machine.
        if ((ntohl(addr.s_addr) >> 24) != 127)
            continue;
        // Non-blocking, so that accept4() fails at once when a client that poll() reported has
        // already gone, instead of stalling the thread.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(uint16_t(ep.port));
        sa.sin_addr = addr;
        if (bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) != 0 || listen(fd, 16) != 0) {
            close(fd);
            continue;
        }
        // Appended together, and only after bind and listen succeed, so that one index means the
        // same endpoint in all three vectors.
        m_fds.append(fd);
        m_documents.append(ep.document);
        m_silent.append(ep.silent);
    }
    if (m_fds.isEmpty() || pipe2(m_wakePipe, O_CLOEXEC) != 0)
        return;
    m_thread = std::thread([this]() { run(); });
}

CapServer::~CapServer()
{
    // The poll() in run() has no timeout, so the flag alone would go unnoticed until a client
    // connects; the byte written to the pipe ends the wait.
    m_stop = true;
    if (m_wakePipe[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = write(m_wakePipe[1], &byte, 1);
    }
    // Joined before anything is closed, because run() uses the sockets and m_held until it
    // returns.
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : m_fds)
        close(fd);
    for (int fd : m_held)
        close(fd);
    for (int fd : m_wakePipe) {
        if (fd >= 0)
            close(fd);
    }
}

QByteArray CapServer::documentFor(const QStringList &elements)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceCap>\n";
    for (const QString &name : elements) {
        // Element names keep only the characters XML names may hold.
        QByteArray tag;
        for (const QChar c : name) {
            if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')))
                tag.append(char(c.unicode()));
        }
        // "Two Way" has become TwoWay by now, while "3D" is left out because an XML name cannot
        // start with a digit.
        if (tag.isEmpty() || !QChar::isLetter(uint(tag.at(0))))
            continue;
        xml += "  <" + tag + ">1</" + tag + ">\n";
    }
    xml += "</DeviceCap>\n";
    return xml;
}

void CapServer::run()
{
    QVector<pollfd> fds;
    fds.append({m_wakePipe[0], POLLIN, 0});
    for (int fd : m_fds)
        fds.append({fd, POLLIN, 0});
    while (!m_stop) {
        if (poll(fds.data(), nfds_t(fds.size()), -1) < 0 && errno != EINTR)
            break;
        if (m_stop)
            break;
        // Entry 0 is the wake pipe, so the socket at i belongs to index i - 1 of the vectors.
        for (int i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            const int client = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (m_silent.at(i - 1)) {
                m_held.append(client);
                if (m_held.size() > kMaxHeld)
                    close(m_held.takeFirst());
                continue;
            }
            answer(client, m_documents.at(i - 1));
            close(client);
        }
    }
}

void CapServer::answer(int client, const QByteArray &document)
{
    QByteArray request;
    char buf[1024];
    // Reads up to the blank line that ends the headers; the timeout starts anew for each read.
    while (request.size() < kMaxRequest && !request.contains("\r\n\r\n")) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, kReadTimeoutMs) <= 0)
            return;
        const ssize_t n = read(client, buf, sizeof(buf));
        if (n <= 0)
            return;
        request.append(buf, int(n));
    }
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    QByteArray reply;
    if (words.size() >= 2 && words.at(0) == "GET" && words.at(1) == "/device_cap.xml") {
        reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                QByteArray::number(document.size()) + "\r\n\r\n" + document;
    } else {
        reply = "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    }
    // send() may take only part of the reply, so the rest is sent in further rounds. MSG_NOSIGNAL
    // turns a closed peer into an error return instead of a SIGPIPE, which by default ends the
    // process.
    const char *p = reply.constData();
    qsizetype left = reply.size();
    while (left > 0) {
        const ssize_t n = send(client, p, size_t(left), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

} // namespace orvexsim
