#include "common/vx_logThread.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest>

// The log thread and the end of the application: a program whose main returns while the thread still
// drains its queue writes through Qt objects that are already gone (a crash, or a hang in the sanitizer's
// report of it). The test owns its application object to end it in the middle of the run.
class TestLogExit : public QObject
{
    Q_OBJECT
private slots:
    void logStopsWithTheApplicationAndKeepsItsLastEntries();
};

void TestLogExit::logStopsWithTheApplicationAndKeepsItsLastEntries()
{
    CTestAppDir dir;
    CVXLogThread *log = CVXLogThread::instance();
    {
        int argc = 1;
        char name[] = "tst_logexit";
        char *argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        log->setDrainInterval(60000);
        log->init();
        QVERIFY(log->isRunning());
        LOG_INFO(QStringLiteral("last words before the end"));
    }
    QVERIFY2(!log->isRunning(), "the log thread outlived the application object");
    QFile file(dir.filePath("log/client.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("last words before the end"));
}

QTEST_APPLESS_MAIN(TestLogExit)
#include "tst_logexit.moc"
