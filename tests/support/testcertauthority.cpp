/*
 * Builds a throwaway certificate chain by running the openssl program three times in a temporary
 * folder: a self-signed CA, a server key with its signing request, and the server certificate the
 * CA signs from that request. The runs pass files to one another through the folder, so their
 * order matters, and the first failure stops the chain with its output as the error. The results
 * are then loaded into members, because the folder is deleted when create() returns.
 */
#include "testcertauthority.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
bool runOpenssl(const QString &folder, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // openssl writes its diagnostics to the error stream, so merging is what puts them in the text
    // that readAll() fetches for the message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() also returns false when the program could not be started, so a missing
    // openssl fails like a non-zero exit or a run over 60 seconds.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("openssl %1: %2")
                     .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, from which Qt builds a null certificate or key;
    // create() checks for those.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

bool CTestCertAuthority::create()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString folder = dir.path();
    // -nodes leaves the private keys unencrypted, as the server key is loaded below without a
    // passphrase.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    {
        // The inner scope closes the file, so its text is on disk before openssl reads it.
        QFile ext(folder + QStringLiteral("/server.ext"));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    }
    const bool ok =
        runOpenssl(folder,
                   QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                       QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                   QStringLiteral("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Vantix Test CA"),
                                   QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                   &m_error) &&
        runOpenssl(folder,
                   QStringList{QStringLiteral("req")} + ecKey +
                       QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                   QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                   QStringLiteral("/CN=127.0.0.1")},
                   &m_error) &&
        runOpenssl(folder,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    QStringLiteral("server.ext")},
                   &m_error);
    if (!ok)
        return false;
    m_ca = QSslCertificate(readAll(folder + QStringLiteral("/ca.crt")), QSsl::Pem);
    m_serverCert = QSslCertificate(readAll(folder + QStringLiteral("/server.crt")), QSsl::Pem);
    m_serverKey = QSslKey(readAll(folder + QStringLiteral("/server.key")), QSsl::Ec, QSsl::Pem);
    if (m_ca.isNull() || m_serverCert.isNull() || m_serverKey.isNull()) {
        m_error = QStringLiteral("openssl output not readable");
        return false;
    }
    return true;
}
