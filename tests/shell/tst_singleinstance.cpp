// The single-instance guard with real processes: this program is the first instance, and it starts
// itself (or a copy of itself) again as the later ones.

#include "shell/vx_mainWind.h"
#include "shell/vx_singleApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {
const char *const kKnock = "--knock";
const char *const kHold = "--hold";

// Starts the program with one role argument and returns the process, already started.
std::unique_ptr<QProcess> startRole(const QString &program, const char *role)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments({QString::fromLatin1(role)});
    process->start();
    return process;
}

QString socketPath(const QString &name)
{
    return QDir::tempPath() + QLatin1Char('/') + name;
}
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void firstInstanceListensOnlyForItsUser();
    void secondProcessExitsAndBringsFirstToFront();
    void staleSocketIsReplacedAndLaterStartsStillRefused();
};

void TestSingleInstance::firstInstanceListensOnlyForItsUser()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QVERIFY(app);
    QVERIFY(!app->isRunning());
    QVERIFY(app->isListening());
    QVERIFY(app->serverName().startsWith(QStringLiteral("tst_singleinstance-")));
    const QFileInfo socket(socketPath(app->serverName()));
    QVERIFY(socket.exists());
    QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void TestSingleInstance::secondProcessExitsAndBringsFirstToFront()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    CVXKMainWind window;
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    app->setMainWindow(&window);
    QVERIFY(window.windowState() & Qt::WindowMinimized);

    auto second = startRole(QCoreApplication::applicationFilePath(), kKnock);
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 20000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_VERIFY(!(window.windowState() & Qt::WindowMinimized));
    app->setMainWindow(nullptr);
}

void TestSingleInstance::staleSocketIsReplacedAndLaterStartsStillRefused()
{
    // A copy under a name of its own, so that its socket is not this process's one.
    QTemporaryDir dir;
    const QString name = QStringLiteral("vxguard%1").arg(QCoreApplication::applicationPid());
    const QString copy = dir.path() + QLatin1Char('/') + name;
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString server = SingleApplication::serverNameFor(copy);

    auto crashed = startRole(copy, kHold);
    QVERIFY(crashed->waitForReadyRead(20000));
    QCOMPARE(crashed->readAll().trimmed(), QByteArray("listening"));
    crashed->kill(); // ends without removing its socket
    QVERIFY(crashed->waitForFinished(10000));
    QVERIFY(QFileInfo::exists(socketPath(server)));

    auto next = startRole(copy, kHold);
    QVERIFY(next->waitForReadyRead(20000));
    QCOMPARE(next->readAll().trimmed(), QByteArray("listening"));

    auto third = startRole(copy, kKnock);
    QVERIFY(third->waitForFinished(20000));
    QCOMPARE(third->exitCode(), 0);

    next->kill();
    next->waitForFinished(10000);
    QLocalServer::removeServer(server);
}

int main(int argc, char *argv[])
{
    if (argc >= 2 && std::strcmp(argv[1], kKnock) == 0) {
        SingleApplication app(argc, argv);
        return app.isRunning() ? 0 : 3;
    }
    if (argc >= 2 && std::strcmp(argv[1], kHold) == 0) {
        SingleApplication app(argc, argv);
        if (app.isRunning())
            return 4;
        if (!app.isListening())
            return 5;
        std::printf("listening\n");
        std::fflush(stdout);
        QTimer::singleShot(30000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    SingleApplication app(argc, argv);
    if (app.isRunning())
        return 6;
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
