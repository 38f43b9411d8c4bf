// The device store seen from outside: 10,000 devices saved, the program started, its database file
// deleted, the program started again. The devices must all be there, and the user must be told which
// backup they came from.

#include "db/db_sqlite3.h"
#include "db/dbmanager.h"
#include "db/dbtestutil.h"
#include "db/devmanager.h"
#include "shell/vx_mainWind.h"
#include "shelltestutil.h"
#include "support/testenv.h"
#include "widgets/msgdlg.h"

#include <QFileInfo>
#include <QLabel>
#include <QtTest>

#include <memory>

class TestDbRestore : public QObject
{
    Q_OBJECT
private slots:
    // Runs even when a check ends the test early. The hook refers to the test's local message
    // list, so it must not outlive that function.
    void cleanup() { CMsgDlg::setExecHook(nullptr); }
    void deletedDatabaseComesBackWithEveryDeviceAndTheUserIsTold();
};

void TestDbRestore::deletedDatabaseComesBackWithEveryDeviceAndTheUserIsTold()
{
    CTestAppDir appDir;
    CShellTestResources resources;
    const QString dbPath = appDir.filePath(QStringLiteral("vxdb3.db"));
    QStringList messages;
    CMsgDlg::setExecHook([&messages](CMsgDlg *box) {
        messages << box->messageLabel()->text();
        box->grab().save(QStringLiteral("/tmp/vx_dbrestore_notice.png"));
        return 0;
    });

    // Fill: 10,000 devices in the default project.
    CDbManager::CloseConnection();
    // Opened once to create the tables that the inserts need, then closed before the raw
    // connection writes.
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDbManager::CloseConnection();
    {
        CRawDb raw(dbPath);
        // One transaction for all rows; otherwise SQLite would commit each of the 10,000 inserts
        // separately.
        QVERIFY(raw.exec(QStringLiteral("BEGIN;")));
        for (int i = 0; i < 10000; ++i)
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO tbl_device(fl_dev_uuid, fl_dev_type, fl_dev_name, fl_dev_ip, "
                                            "fl_dev_port, fl_dev_pjtid) VALUES(%1, 1, 'camera %1', '10.%2.%3.%4', "
                                            "80, '1');")
                                 .arg(i + 1)
                                 .arg(i / 62500 + 1)
                                 .arg((i / 250) % 250)
                                 .arg(i % 250 + 1)));
        QVERIFY(raw.exec(QStringLiteral("COMMIT;")));
    }

    // Start.
    {
        // This start must leave a backup that includes the rows written above, as the database
        // file is removed next.
        CVXKMainWind window;
        QTest::qWait(20);
    }
    QVERIFY(messages.isEmpty());
    // Closed before the removal, since a connection left open could go on reading the deleted file
    // on Unix.
    CDbManager::CloseConnection();

    // The file is deleted behind the program's back.
    QVERIFY(QFile::remove(dbPath));

    // Start again.
    {
        CVXKMainWind window;
        // Retried because the notice may arrive only once the event loop runs; exactly one is
        // expected.
        QTRY_COMPARE(messages.size(), 1);
        CDevManager::instance()->ReloadCache();
        QList<CUIDeviceBean> devices;
        QCOMPARE(CDevManager::instance()->QueryElement(devices), 0);
        QCOMPARE(devices.size(), 10000);
    }
    const QString backupPath = CSqlite3Connection::backupPathFor(dbPath);
    QVERIFY(messages.first().contains(QFileInfo(backupPath).fileName()));
    // The time is read from the backup file now, so the file must not have been rewritten since
    // the notice was composed.
    QVERIFY(messages.first().contains(
        QFileInfo(backupPath).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    CRawDb raw(dbPath);
    QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM tbl_device")), QStringLiteral("10000"));
    // Restoring must leave the backup complete, not use it up.
    CRawDb kept(backupPath);
    QCOMPARE(kept.value(QStringLiteral("SELECT COUNT(*) FROM tbl_device")), QStringLiteral("10000"));
    CDbManager::CloseConnection();
}

QTEST_MAIN(TestDbRestore)
#include "tst_dbrestore.moc"
