#pragma once

// Serves each simulated device's capability document ("GET /device_cap.xml") on the device's own
// loopback address and web port, so that the program's plain-HTTP capability fetch stays on this
// machine. Only devices on 127.0.0.0/8 are served; an address that cannot be bound is skipped.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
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
        // Takes connections and never answers them (a device whose web server hangs).
        bool silent = false;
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
    QVector<bool> m_silent;
    // Connections of silent endpoints, held open until the server ends (the oldest go past a bound).
    QVector<int> m_held;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace orvexsim
