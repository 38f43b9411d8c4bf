#include "shell/vx_singleApplication.h"

#include "shell/vx_mainWind.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace {
constexpr int kProbeTimeoutMs = 500;
// A knocking instance closes its end at once; the connection is dropped at the latest after this.
constexpr int kKnockLingerMs = 1000;
} // namespace

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_bRunning(false)
    , m_pLocalServer(nullptr)
{
    m_strServerName = serverNameFor(QCoreApplication::applicationFilePath());
    probeRunningInstance();
}

SingleApplication::~SingleApplication() = default;

QString SingleApplication::serverNameFor(const QString &executablePath)
{
    return QFileInfo(executablePath).fileName() + QLatin1Char('-') + QString::number(::getuid());
}

bool SingleApplication::isListening() const
{
    return m_pLocalServer && m_pLocalServer->isListening();
}

void SingleApplication::probeRunningInstance()
{
    m_bRunning = false;
    QLocalSocket socket;
    socket.connectToServer(m_strServerName, QIODevice::ReadWrite);
    if (socket.waitForConnected(kProbeTimeoutMs))
        m_bRunning = true;
    else
        startLocalServer();
}

void SingleApplication::startLocalServer()
{
    m_pLocalServer = new QLocalServer(this);
    // Only processes of the same user may knock.
    m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pLocalServer, &QLocalServer::newConnection, this, &SingleApplication::newLocalConnection);
    if (!m_pLocalServer->listen(m_strServerName)) {
        // A socket left behind by an instance that ended abnormally: nobody answered the probe, so it
        // is stale and may be replaced.
        if (m_pLocalServer->serverError() == QAbstractSocket::AddressInUseError) {
            QLocalServer::removeServer(m_strServerName);
            m_pLocalServer->listen(m_strServerName);
        }
    }
}

void SingleApplication::newLocalConnection()
{
    QLocalSocket *socket = m_pLocalServer ? m_pLocalServer->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    // Nothing is exchanged: the connection is the whole message. It is dropped when the other side
    // closes or after a second, without holding up the GUI thread meanwhile.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kKnockLingerMs, socket, &QObject::deleteLater);
    if (m_pMainWnd)
        m_pMainWnd->bringToFront();
}
