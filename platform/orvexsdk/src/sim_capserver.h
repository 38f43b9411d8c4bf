#pragma once

// Serves each simulated device's capability document ("GET /device_cap.xml") on the device's own
// loopback address and web port, so that the program's plain-HTTP capability fetch stays on this
// machine. Only devices on 127.0.0.0/8 are served; an address that cannot be bound is skipped.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QVector>

#include <atomic>
#include <thread>

namespace orvexsim {

class CapServer
{
public:
    struct Endpoint
    {
        QString ip;
        int port = 80;
        QByteArray document;
    };

    explicit CapServer(const QVector<Endpoint> &endpoints);
    ~CapServer();
    CapServer(const CapServer &) = delete;
    CapServer &operator=(const CapServer &) = delete;

    int boundCount() const { return int(m_fds.size()); }

    static QByteArray documentFor(const QStringList &elements);

private:
    void run();
    void answer(int client, const QByteArray &document);

    QVector<int> m_fds;
    QVector<QByteArray> m_documents;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace orvexsim
