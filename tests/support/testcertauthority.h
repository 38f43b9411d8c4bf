#pragma once

// A certificate authority made at test start with the openssl command, never checked in: its
// certificate, and a server certificate it signed for 127.0.0.1 and localhost with the server's key.
// A client that trusts the CA accepts the loopback TLS server; one that does not must refuse it.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

class CTestCertAuthority
{
public:
    // Runs openssl in a temporary folder; false, with the reason in error(), when it could not.
    bool create();

    QSslCertificate caCertificate() const { return m_ca; }
    QSslCertificate serverCertificate() const { return m_serverCert; }
    QSslKey serverKey() const { return m_serverKey; }
    QString error() const { return m_error; }

private:
    QSslCertificate m_ca;
    QSslCertificate m_serverCert;
    QSslKey m_serverKey;
    QString m_error;
};
