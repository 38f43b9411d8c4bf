// The single-instance guard with real processes: this program is the first instance on its application
// folder, and it starts itself again, on the same folder or on others, as the later ones.

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_singleApplication.h"
#include "support/logtail.h"
#include "widgets/msgdlg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
const char *const kKnock = "--knock";
const char *const kHold = "--hold";
const char *const kReport = "--report";

// Exit codes of the roles.
constexpr int kRefused = 4;
constexpr int kNotListening = 5;

// Starts this program with one role on an application folder and returns the process, already started.
std::unique_ptr<QProcess> startRole(const char *role, const QString &appDir)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTIX_APP_DIR"), appDir);
    process->setProcessEnvironment(env);
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments({QString::fromLatin1(role)});
    process->start();
    return process;
}

// How long a started instance is given to say how it came out: a loaded machine can take many seconds to
// start one under the sanitizers, and a refused start also knocks for a few seconds first.
constexpr int kOutcomeWaitMs = 60000;

// What a hold start came to: "listening", "refused" or how else it ended.
QString holdOutcome(QProcess &process)
{
    QElapsedTimer waited;
    waited.start();
    QByteArray said;
    while (waited.elapsed() < kOutcomeWaitMs) {
        said += process.readAllStandardOutput();
        if (said.contains("listening"))
            return QStringLiteral("listening");
        if (process.state() == QProcess::NotRunning)
            return process.exitCode() == kRefused ? QStringLiteral("refused")
                                                  : QStringLiteral("exit %1").arg(process.exitCode());
        process.waitForReadyRead(50);
    }
    return QStringLiteral("no answer");
}

QByteArray finishedOutput(QProcess &process)
{
    process.waitForFinished(kOutcomeWaitMs);
    return process.readAllStandardOutput().trimmed();
}
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void firstInstanceHoldsItsFolderAndListensForItsUserOnly();
    void secondStartOnFolderIsRefusedAndBringsFirstToFront();
    void refusedStartSaysWhyInLogAndMessageBox();
    void otherFolderRunsItsOwnProgram();
    void staleLockAndSocketAreTakenOverByOneStartOnly();
    void unusableFolderIsRefusedWithReason();
};

void TestSingleInstance::firstInstanceHoldsItsFolderAndListensForItsUserOnly()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QVERIFY(app);
    QVERIFY(!app->isRunning());
    QVERIFY(app->isListening());
    QVERIFY(QFileInfo::exists(SingleApplication::lockFileFor(getAppDirPath())));
    QCOMPARE(app->serverName(), SingleApplication::serverNameFor(getAppDirPath()));
    // Named from the folder: another folder has another socket, the same folder the same one.
    QVERIFY(SingleApplication::serverNameFor(QDir::tempPath()) != app->serverName());
    QCOMPARE(SingleApplication::serverNameFor(getAppDirPath() + QStringLiteral("/./")), app->serverName());
    const QFileInfo socket(app->serverName());
    QVERIFY(socket.exists());
    QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void TestSingleInstance::secondStartOnFolderIsRefusedAndBringsFirstToFront()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    CVXKMainWind window;
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    app->setMainWindow(&window);
    QVERIFY(window.windowState() & Qt::WindowMinimized);

    auto second = startRole(kKnock, getAppDirPath());
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, kOutcomeWaitMs);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), kRefused);
    QCOMPARE(second->readAllStandardOutput().trimmed(), QByteArray("already running"));
    QTRY_VERIFY(!(window.windowState() & Qt::WindowMinimized));
    app->setMainWindow(nullptr);
}

void TestSingleInstance::refusedStartSaysWhyInLogAndMessageBox()
{
    CLogTail log;
    log.newText();
    auto second = startRole(kReport, getAppDirPath());
    const QByteArray shown = finishedOutput(*second);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY2(shown.startsWith("Vantix is already running for the folder"), shown.constData());
    QVERIFY(shown.contains(QDir::toNativeSeparators(QFileInfo(getAppDirPath()).canonicalFilePath()).toUtf8()));
    QString logged;
    QTRY_VERIFY2((logged += log.newText()).contains(QStringLiteral("Start refused: Vantix is already running")),
                 qPrintable(logged));
}

void TestSingleInstance::otherFolderRunsItsOwnProgram()
{
    QTemporaryDir other;
    auto held = startRole(kHold, other.path());
    QVERIFY(held->waitForReadyRead(kOutcomeWaitMs));
    QCOMPARE(held->readAllStandardOutput().trimmed(), QByteArray("listening"));
    // And that program in turn refuses a second start on its own folder.
    auto knock = startRole(kKnock, other.path());
    QCOMPARE(finishedOutput(*knock), QByteArray("already running"));
    held->kill();
    held->waitForFinished(10000);
}

void TestSingleInstance::staleLockAndSocketAreTakenOverByOneStartOnly()
{
    QTemporaryDir folder;
    for (int round = 0; round < 3; ++round) {
        // A program killed while it held the folder leaves its lock file and its socket behind.
        auto crashed = startRole(kHold, folder.path());
        QVERIFY(crashed->waitForReadyRead(kOutcomeWaitMs));
        QCOMPARE(crashed->readAllStandardOutput().trimmed(), QByteArray("listening"));
        crashed->kill();
        QVERIFY(crashed->waitForFinished(kOutcomeWaitMs));
        QVERIFY(QFileInfo::exists(SingleApplication::lockFileFor(folder.path())));
        QVERIFY(QFileInfo::exists(SingleApplication::serverNameFor(folder.path())));

        // Two starts at once: one takes the folder over, the other is refused.
        std::vector<std::unique_ptr<QProcess>> starts;
        starts.push_back(startRole(kHold, folder.path()));
        starts.push_back(startRole(kHold, folder.path()));
        QStringList outcomes{holdOutcome(*starts[0]), holdOutcome(*starts[1])};
        outcomes.sort();
        QCOMPARE(outcomes, (QStringList{QStringLiteral("listening"), QStringLiteral("refused")}));
        for (auto &start : starts) {
            start->kill();
            start->waitForFinished(10000);
        }
    }
}

void TestSingleInstance::unusableFolderIsRefusedWithReason()
{
    // A folder below a plain file can hold no lock.
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    auto start = startRole(kReport, plain.fileName() + QStringLiteral("/folder"));
    const QByteArray shown = finishedOutput(*start);
    QCOMPARE(start->exitCode(), 1);
    QVERIFY2(shown.startsWith("Vantix cannot start: the folder"), shown.constData());
}

int main(int argc, char *argv[])
{
    if (argc >= 2 && std::strcmp(argv[1], kKnock) == 0) {
        SingleApplication app(argc, argv);
        if (app.refusal() == SingleApplication::Refusal::AlreadyRunning)
            std::printf("already running\n");
        return app.isRunning() ? kRefused : 3;
    }
    if (argc >= 2 && std::strcmp(argv[1], kReport) == 0) {
        SingleApplication app(argc, argv);
        // As the program does: the log runs before the refusal is told.
        CVXLogThread::instance()->init();
        // The message box is answered by the test hook; its text goes to the parent.
        CMsgDlg::setExecHook([](CMsgDlg *box) {
            std::printf("%s\n", box->messageLabel()->text().toUtf8().constData());
            return 1;
        });
        return app.isRunning() ? app.reportRefusal() : 3;
    }
    if (argc >= 2 && std::strcmp(argv[1], kHold) == 0) {
        SingleApplication app(argc, argv);
        if (app.isRunning())
            return kRefused;
        if (!app.isListening())
            return kNotListening;
        std::printf("listening\n");
        std::fflush(stdout);
        QTimer::singleShot(30000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    // The knock socket lies in the runtime folder, which without XDG_RUNTIME_DIR is under TMPDIR: a long
    // TMPDIR would push the socket's path past what a local socket takes. This program and the instances
    // it starts (they inherit the environment) use a short private folder of their own.
    char runtime[] = "/tmp/vx-rt-XXXXXX";
    if (!mkdtemp(runtime))
        return 7;
    qputenv("XDG_RUNTIME_DIR", runtime);
    int result = 6;
    {
        SingleApplication app(argc, argv);
        if (!app.isRunning()) {
            CVXLogThread::instance()->init();
            TestSingleInstance test;
            result = QTest::qExec(&test, argc, argv);
        }
    }
    QDir(QString::fromLocal8Bit(runtime)).removeRecursively();
    return result;
}

#include "tst_singleinstance.moc"
