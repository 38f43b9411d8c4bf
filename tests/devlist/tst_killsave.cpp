// The program killed while it writes: a child copy of this test saves batches of 1,000 devices to
// vxdb3.db (or snapshots of 1,000 devices to the device-list cache file) in a loop and is killed with
// SIGKILL at a random moment, twenty times. After each kill the next start must find a sound file
// holding what was there before the interrupted write or what it wrote, never part of a batch.

#include "db/dbmanager.h"
#include "db/dbtestutil.h"
#include "db/devmanager.h"
#include "devlist/basic_devListCache.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

constexpr int kBatch = 1000;
constexpr int kRounds = 20;
const char kRoleVariable[] = "VANTIX_KILL_CHILD";
const char kGenerationVariable[] = "VANTIX_KILL_GENERATION";

// Devices of one generation: ids generation*1000 + i, every name tagged with the generation.
QList<CUIDeviceBean> batch(int generation)
{
    QList<CUIDeviceBean> devices;
    devices.reserve(kBatch);
    for (int i = 0; i < kBatch; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = qint64(generation) * kBatch + i;
        bean.m_lDevType = 1;
        bean.m_strIP = QStringLiteral("10.%1.%2.%3").arg(generation % 250 + 1).arg(i / 250).arg(i % 250 + 1);
        bean.m_nPort = 80;
        bean.m_strUser = QStringLiteral("admin");
        bean.m_strPassword = QStringLiteral("Pass1234");
        bean.m_strDevName = QStringLiteral("gen%1 camera%2").arg(generation).arg(i);
        bean.m_strModel = QStringLiteral("VX-IPC-2040");
        bean.m_strMac = QStringLiteral("a4:1b:%1:%2").arg(generation % 256, 2, 16, QLatin1Char('0')).arg(i, 4, 16);
        devices << bean;
    }
    return devices;
}

// The generation a saved name carries, -1 when it carries none.
int generationOf(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^gen(\\d+) camera\\d+$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void say(const char *what, int generation = -1)
{
    if (generation < 0)
        std::printf("%s\n", what);
    else
        std::printf("%s %d\n", what, generation);
    std::fflush(stdout);
}

// The child's loops. Each announces "begin N" before a write and "done N" after it returns, so the
// parent knows which writes may have landed.
int saveDevicesForever()
{
    if (CDbManager::InitDatabase() != 0)
        return 2;
    qint64 maxId = 0;
    if (CDevManager::instance()->GetMaxDevId(maxId) != 0)
        return 3;
    say("ready");
    for (int generation = int(maxId / kBatch) + 1;; ++generation) {
        QList<CUIDeviceBean> devices = batch(generation);
        say("begin", generation);
        if (CDevManager::instance()->AddElements(devices) != 0)
            return 4;
        say("done", generation);
    }
}

int saveCacheForever()
{
    say("ready");
    for (int generation = qEnvironmentVariableIntValue(kGenerationVariable);; ++generation) {
        const QList<CUIDeviceBean> devices = batch(generation);
        say("begin", generation);
        if (!CDevListCache::savePjtDevList(toSharedList(devices), {}, {}))
            return 4;
        say("done", generation);
    }
}

// What the killed child said: the last write it finished and the one it had begun (-1 for none).
struct Progress
{
    int done = -1;
    int begun = -1;
    bool killedMidWrite() const { return begun > done; }
};

Progress runAndKill(const QByteArray &role, int firstGeneration)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRoleVariable), QString::fromLatin1(role));
    env.insert(QString::fromLatin1(kGenerationVariable), QString::number(firstGeneration));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    Progress progress;
    if (!child.waitForStarted(10000))
        return progress;
    QByteArray output;
    while (!output.contains("ready\n") && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    // Anywhere in the next few writes.
    QThread::msleep(QRandomGenerator::global()->bounded(400));
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    output += child.readAllStandardOutput();
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2 && words[0] == "begin")
            progress.begun = words[1].toInt();
        else if (words.size() == 2 && words[0] == "done")
            progress.done = words[1].toInt();
    }
    return progress;
}

} // namespace

class TestKillSave : public QObject
{
    Q_OBJECT
private slots:
    void killedWhileSavingDevicesLeavesWholeBatches();
    void killedWhileWritingTheCacheLeavesOneWholeSnapshot();
};

void TestKillSave::killedWhileSavingDevicesLeavesWholeBatches()
{
    CTestAppDir appDir;
    CDbManager::CloseConnection();
    const QString dbPath = appDir.filePath(QStringLiteral("vxdb3.db"));
    int stored = 0;
    int midWrite = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Progress progress = runAndKill("db", 0);
        midWrite += progress.killedMidWrite() ? 1 : 0;

        // The next start finds a sound file: nothing to restore.
        QCOMPARE(CDbManager::InitDatabase(), 0);
        QVERIFY2(!CDbManager::LastRestore().bRestored, qPrintable(QStringLiteral("round %1").arg(round)));
        CDbManager::CloseConnection();

        CRawDb raw(dbPath);
        QVERIFY(raw.isOpen());
        QMap<int, int> perGeneration;
        for (const QStringList &row : raw.rows(QStringLiteral("SELECT fl_dev_name FROM tbl_device")))
            ++perGeneration[generationOf(row.value(0))];
        // Generations 1..last, each whole; the last is the one finished (or, before the first write
        // of the round, what the last round left) or the one begun.
        const int last = perGeneration.isEmpty() ? 0 : perGeneration.lastKey();
        const int finished = progress.done >= 0 ? progress.done : stored;
        QVERIFY2(last == finished || (progress.killedMidWrite() && last == progress.begun),
                 qPrintable(QStringLiteral("round %1: stored up to %2, finished %3, begun %4")
                                .arg(round)
                                .arg(last)
                                .arg(finished)
                                .arg(progress.begun)));
        QCOMPARE(perGeneration.size(), last);
        for (auto it = perGeneration.cbegin(); it != perGeneration.cend(); ++it)
            QVERIFY2(it.key() >= 1 && it.value() == kBatch,
                     qPrintable(QStringLiteral("round %1: generation %2 holds %3 devices")
                                    .arg(round)
                                    .arg(it.key())
                                    .arg(it.value())));
        stored = last;
    }
    qInfo("%d of %d kills landed inside a write", midWrite, kRounds);
    QVERIFY2(midWrite > 0, "no kill landed inside a write: the test did not test anything");
}

void TestKillSave::killedWhileWritingTheCacheLeavesOneWholeSnapshot()
{
    CTestAppDir appDir;
    const QString path = CDevListCache::filePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(CDevListCache::savePjtDevList(toSharedList(batch(0)), {}, {}));
    int stored = 0;
    int midWrite = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Progress progress = runAndKill("cache", stored + 1);
        midWrite += progress.killedMidWrite() ? 1 : 0;

        const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList(path);
        QCOMPARE(read.size(), kBatch);
        QSet<int> generations;
        for (const CUIDeviceBean &bean : read)
            generations.insert(generationOf(bean.m_strDevName));
        QCOMPARE(generations.size(), 1);
        const int generation = *generations.cbegin();
        // Before this round: the snapshot the last round left; then the one finished or begun.
        const int finished = progress.done >= 0 ? progress.done : stored;
        QVERIFY2(generation == finished || (progress.killedMidWrite() && generation == progress.begun),
                 qPrintable(QStringLiteral("round %1: snapshot %2, finished %3, begun %4")
                                .arg(round)
                                .arg(generation)
                                .arg(finished)
                                .arg(progress.begun)));
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        stored = qMax(generation, finished);
    }
    qInfo("%d of %d kills landed inside a write", midWrite, kRounds);
    QVERIFY2(midWrite > 0, "no kill landed inside a write: the test did not test anything");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray role = qgetenv(kRoleVariable);
    if (role == "db")
        return saveDevicesForever();
    if (role == "cache")
        return saveCacheForever();
    TestKillSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killsave.moc"
