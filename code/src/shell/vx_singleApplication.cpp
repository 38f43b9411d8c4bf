#include "shell/vx_singleApplication.h"

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "shell/vx_mainWind.h"
#include "widgets/msgdlg.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace {
constexpr int kProbeTimeoutMs = 500;
// A program that holds the lock may still be on its way to listening: a knock is tried this long.
constexpr int kKnockPatienceMs = 3000;
constexpr int kKnockRetryMs = 50;
// A knocking instance closes its end at once; the connection is dropped at the latest after this.
constexpr int kKnockLingerMs = 1000;

QString canonicalFolder(const QString &appDir)
{
    const QString canonical = QFileInfo(appDir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(appDir).absolutePath()) : canonical;
}
} // namespace

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_eRefusal(Refusal::None)
    , m_pLocalServer(nullptr)
{
    m_strAppDir = getAppDirPath();
    m_strServerName = serverNameFor(m_strAppDir);
    probeRunningInstance();
}

SingleApplication::~SingleApplication() = default;

QString SingleApplication::serverNameFor(const QString &appDir)
{
    // The runtime folder is the user's own (mode 0700): no other user can take or squat the name.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QByteArray key = canonicalFolder(appDir).toUtf8() + '\n' + QByteArray::number(::getuid());
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    return runtime + QStringLiteral("/vantix-%1-%2").arg(::getuid()).arg(digest);
}

QString SingleApplication::lockFileFor(const QString &appDir)
{
    return QDir(appDir).filePath(QStringLiteral("vantix.lock"));
}

bool SingleApplication::isListening() const
{
    return m_pLocalServer && m_pLocalServer->isListening();
}

QString SingleApplication::refusalText() const
{
    const QString folder = QDir::toNativeSeparators(canonicalFolder(m_strAppDir));
    switch (m_eRefusal) {
    case Refusal::AlreadyRunning:
        return tr("Vantix is already running for the folder %1. Its window has been brought to the front.").arg(folder);
    case Refusal::NotAnswering:
        return tr("Vantix is already running for the folder %1, but it does not answer. Close it (or wait until "
                  "it has started) and try again.")
            .arg(folder);
    case Refusal::LockUnavailable:
        return tr("Vantix cannot start: the folder %1 cannot be locked for this program (%2).")
            .arg(folder, lockFileFor(m_strAppDir));
    case Refusal::None:
        break;
    }
    return QString();
}

int SingleApplication::reportRefusal()
{
    const QString text = refusalText();
    if (text.isEmpty())
        return 0;
    LOG_WARN(QStringLiteral("Start refused: %1").arg(text));
    CMsgDlg box(tr("Message"), text, m_eRefusal == Refusal::AlreadyRunning ? CMsgDlg::MsgNote : CMsgDlg::MsgError);
    box.exec();
    // The log line must reach the file before the process ends.
    CVXLogThread::instance()->flush();
    return m_eRefusal == Refusal::AlreadyRunning ? 0 : 1;
}

void SingleApplication::probeRunningInstance()
{
    m_eRefusal = Refusal::None;
    QDir().mkpath(m_strAppDir);
    m_pLock = std::make_unique<QLockFile>(lockFileFor(m_strAppDir));
    // The lock is held for the whole run: only a lock whose program is gone is stale, never an old one.
    m_pLock->setStaleLockTime(0);
    if (m_pLock->tryLock(0)) {
        startLocalServer();
        return;
    }
    if (m_pLock->error() != QLockFile::LockFailedError) {
        m_eRefusal = Refusal::LockUnavailable;
        return;
    }
    m_eRefusal = knock() ? Refusal::AlreadyRunning : Refusal::NotAnswering;
}

bool SingleApplication::knock()
{
    QElapsedTimer waited;
    waited.start();
    do {
        QLocalSocket socket;
        socket.connectToServer(m_strServerName, QIODevice::ReadWrite);
        if (socket.waitForConnected(kProbeTimeoutMs))
            return true;
        QThread::msleep(kKnockRetryMs);
    } while (waited.elapsed() < kKnockPatienceMs);
    return false;
}

void SingleApplication::startLocalServer()
{
    m_pLocalServer = new QLocalServer(this);
    // Only processes of the same user may knock.
    m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pLocalServer, &QLocalServer::newConnection, this, &SingleApplication::newLocalConnection);
    if (m_pLocalServer->listen(m_strServerName))
        return;
    // A socket left behind by a program that ended abnormally: this program holds the folder's lock, so
    // nobody else owns the name and it may be replaced.
    if (m_pLocalServer->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_strServerName);
        if (m_pLocalServer->listen(m_strServerName))
            return;
    }
    // The program runs all the same (the lock refuses later starts); they only cannot bring it forward.
    LOG_WARN(QStringLiteral("knock socket %1 not available: %2").arg(m_strServerName, m_pLocalServer->errorString()));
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
