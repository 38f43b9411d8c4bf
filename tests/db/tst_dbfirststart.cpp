// The database's first start in an empty application folder: creating it is not an error.

#include "common/vx_logThread.h"
#include "db/dbmanager.h"
#include "support/logtail.h"
#include "support/testenv.h"

#include <QtTest>

class TestDbFirstStart : public QObject
{
    Q_OBJECT
private slots:
    void firstStartLogsNoError();
};

void TestDbFirstStart::firstStartLogsNoError()
{
    CTestAppDir dir;
    CVXLogThread::instance()->init();
    CLogTail log;
    log.newText();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    const QString written = log.newText();
    // An empty database has no version table yet: that is read as version 0, not reported.
    QVERIFY2(!written.contains(QLatin1String("ERROR")), qPrintable(written));
    QVERIFY2(!written.contains(QLatin1String("no such table")), qPrintable(written));
    CDbManager::CloseConnection();
}

QTEST_GUILESS_MAIN(TestDbFirstStart)
#include "tst_dbfirststart.moc"
