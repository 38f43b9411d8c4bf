#pragma once

// What the solution page's tests share: the service's forms of its replies and of a matching table,
// and a loopback HTTPS server standing in for the solution and version services (and the table's
// host), with the test's own certificate authority, configured as the services' hosts.

#include "support/loopbackhttpserver.h"
#include "support/testcertauthority.h"

#include <QByteArray>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <memory>

namespace SolutionFixture {
// The types the solution pages' signals carry by reference, for QSignalSpy.
void registerSignalTypes();
extern const QByteArray kProfileListPath;
extern const QByteArray kDetailPath;
extern const QByteArray kLatestPath;
extern const QByteArray kDownloadUrlPath;

// A matching table as the service publishes it: Base64 with the filler run inserted.
QByteArray encodeTable(const QByteArray &plain);
// A table of one header line and one row per "model,lowest,highest".
QByteArray tableOf(const QStringList &rows);
QByteArray profileListReply(const QString &type, const QString &name, const QStringList &versions);
QByteArray detailReply(const QString &type, const QString &name, const QString &version, const QString &fileUrl,
                       const QString &description = QString());
QByteArray downloadUrlReply(const QString &url);
} // namespace SolutionFixture

// The services on one loopback HTTPS server, named in res/config.ini while it lives.
class CSolutionServiceStub
{
public:
    // Makes the authority and starts the server; false when either failed.
    bool start();
    ~CSolutionServiceStub();

    CLoopbackHttpServer &server() { return *m_server; }
    QSslCertificate caCertificate() const { return m_ca.caCertificate(); }
    QString url(const QByteArray &path) const;
    // Serves the table at path for every request.
    void serveTable(const QByteArray &path, const QByteArray &plainTable);

private:
    CTestCertAuthority m_ca;
    std::unique_ptr<CLoopbackHttpServer> m_server;
};
