// Start-up of the database: schema on a fresh file, migration of the older schema without losing a
// device, version stamping, and restore of a damaged file from the backup kept at the last start.

#include "db/db_sqlite3.h"
#include "db/dbcompat.h"
#include "db/dbmanager.h"
#include "dbtestutil.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QThread>
#include <QtTest>

#include <memory>

// The tests start the database in a fresh application folder, change or ruin its file between two
// starts, and judge the outcome through a separate SQLite connection. A start closes the old
// connection and calls InitDatabase again, so one process can play several program runs.
// Connection, restore notice and backup step hook are static and outlive a test: cleanup closes
// the connection, and the test that sets the hook clears it. The connection is closed before the
// database file is removed or its bytes are overwritten.
class TestDbManager : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { CDbManager::CloseConnection(); }

    void firstStartCreatesSchemaDefaultProjectAndBackup();
    void secondStartChangesNothing();
    void oldSchemaMigratesKeepingEveryDevice();
    void failedMigrationIsNotStampedAndRunsAgain();
    void storedVersionDecidesTheStep_data();
    void storedVersionDecidesTheStep();
    void packsVersionText_data();
    void packsVersionText();
    void damagedFileIsRestoredFromBackup_data();
    void damagedFileIsRestoredFromBackup();
    void damagedFileWithoutBackupIsKeptAndReported();
    void transactionHoldsDatabaseMutexToItsEnd();
    void lostFileIsRestoredAndBackupSurvives_data();
    void lostFileIsRestoredAndBackupSurvives();
    void backupsRotateThroughThreeGenerations();
    void rotationSurvivesAKillBetweenAnyTwoSteps_data();
    void rotationSurvivesAKillBetweenAnyTwoSteps();
    void cleanExitKeepsABackupOfSoundFileOnly();

private:
    // Has to be the name the program itself uses in that folder; CRawDb creates a missing file, so
    // a wrong name would give the tests an unrelated, empty database.
    static QString dbPath(const CTestAppDir &dir) { return dir.filePath(QStringLiteral("vxdb3.db")); }
    // Generation 0 is the newest backup, 1 and 2 are the older ones.
    static QString backup(const CTestAppDir &dir, int generation = 0)
    {
        return CSqlite3Connection::backupPathFor(dbPath(dir), generation);
    }
    // Names a project after the generation the next backup takes, so each backup can be told apart.
    static void markGeneration(const CTestAppDir &dir, const QString &mark)
    {
        // Closed first, so the program holds no connection while the file is changed from outside.
        // The name reaches a backup at the next start or exit, not now.
        CDbManager::CloseConnection();
        CRawDb raw(dbPath(dir));
        QVERIFY(raw.exec(QStringLiteral("UPDATE tbl_project SET fl_pro_name='%1' WHERE fl_pro_id=1;").arg(mark)));
    }
    // A missing file gives a null string, which compares equal to an empty entry in a data row.
    // The existence check comes first because CRawDb would create the file and so add a backup
    // that was never made.
    static QString markOf(const QString &path)
    {
        if (!QFileInfo::exists(path))
            return QString();
        CRawDb raw(path);
        return raw.value(QStringLiteral("SELECT fl_pro_name FROM tbl_project WHERE fl_pro_id=1"));
    }
    // Needs a start before it, which creates the table. One transaction spares a commit for each
    // device. The address splits the index at 250 to keep its parts in range: i = 299 gives id 300
    // and 10.1.49.1.
    static void addDevices(const CTestAppDir &dir, int count)
    {
        CDbManager::CloseConnection();
        CRawDb raw(dbPath(dir));
        QVERIFY(raw.exec(QStringLiteral("BEGIN;")));
        for (int i = 0; i < count; ++i)
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO tbl_device(fl_dev_uuid, fl_dev_name, fl_dev_ip, "
                                            "fl_dev_pjtid) VALUES(%1, 'camera %1', '10.%2.%3.1', '1');")
                                 .arg(i + 1)
                                 .arg(i / 250)
                                 .arg(i % 250)));
        QVERIFY(raw.exec(QStringLiteral("COMMIT;")));
    }
    static QString deviceCount(const QString &path)
    {
        CRawDb raw(path);
        return raw.value(QStringLiteral("SELECT COUNT(*) FROM tbl_device"));
    }
    // Without the close, InitDatabase would not meet the file as a new program run does. Returns
    // its result, 0 for success.
    static int start()
    {
        CDbManager::CloseConnection();
        return CDbManager::InitDatabase();
    }
};

void TestDbManager::firstStartCreatesSchemaDefaultProjectAndBackup()
{
    CTestAppDir dir;
    QCOMPARE(start(), 0);

    CRawDb raw(dbPath(dir));
    // The 13 columns of the old schema plus fl_dev_pjtid and fl_dev_status.
    QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tbl_device')")), QStringLiteral("15"));
    const QVector<QStringList> projects = raw.rows(QStringLiteral("SELECT fl_pro_id, fl_pro_name FROM tbl_project"));
    QCOMPARE(projects.size(), 1);
    QCOMPARE(projects.first(), QStringList({QStringLiteral("1"), QStringLiteral("Default Project")}));
    QCOMPARE(raw.rows(QStringLiteral("SELECT fl_db_version FROM tbl_version")),
             QVector<QStringList>({QStringList{QStringLiteral("3.2.0")}}));

    // The backup of a sound file is written at start, readable by the owner only.
    CRawDb backup(CSqlite3Connection::backupPathFor(dbPath(dir)));
    QCOMPARE(backup.value(QStringLiteral("SELECT fl_pro_name FROM tbl_project")), QStringLiteral("Default Project"));
    for (const QString &path : {dbPath(dir), CSqlite3Connection::backupPathFor(dbPath(dir))}) {
        const QFileInfo info(path);
        // The mask leaves the read bits of group and others, and both must be clear.
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
}

void TestDbManager::secondStartChangesNothing()
{
    CTestAppDir dir;
    QCOMPARE(start(), 0);
    QCOMPARE(start(), 0);
    CRawDb raw(dbPath(dir));
    // The first start inserts the default project and the version row; inserting them again would
    // make these counts 2.
    QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM tbl_project")), QStringLiteral("1"));
    QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM tbl_version")), QStringLiteral("1"));
    QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tbl_device')")), QStringLiteral("15"));
}

void TestDbManager::oldSchemaMigratesKeepingEveryDevice()
{
    CTestAppDir dir;
    {
        // The raw connection has a block of its own so that it is closed before the program opens
        // the file.
        CRawDb raw(dbPath(dir));
        QVERIFY(createOldSchema(raw));
        // Old ids that collide with the new numbering, and two devices behind one address.
        QVERIFY(raw.exec(QStringLiteral(
            "INSERT INTO tbl_device(fl_dev_uuid, fl_dev_name, fl_dev_ip, fl_dev_port, fl_dev_loginuser) VALUES"
            "(2, 'gate', '192.168.1.10', 80, 'admin'),"
            "(1, 'nvr', '192.168.1.11', 8000, 'admin'),"
            "(9, 'nvr-b', '192.168.1.11', 8001, 'op');")));
    }
    QCOMPARE(start(), 0);

    CRawDb raw(dbPath(dir));
    // The old key is a BIGINT, which SQLite does not make an alias of rowid, so rowid still tells
    // the order of insertion. New ids follow that order: 2, 1, 9 become 1, 2, 3. Gate's new id 1
    // is the one nvr held before, so renumbering row by row in place would hit the primary key.
    const QVector<QStringList> devices = raw.rows(QStringLiteral(
        "SELECT fl_dev_uuid, fl_dev_name, fl_dev_ip, fl_dev_port, fl_dev_pjtid, fl_dev_status FROM tbl_device "
        "ORDER BY rowid"));
    const QVector<QStringList> expected = {
        {"1", "gate", "192.168.1.10", "80", "2", "2"},
        {"2", "nvr", "192.168.1.11", "8000", "2", "2"},
        {"3", "nvr-b", "192.168.1.11", "8001", "2", "2"},
    };
    QCOMPARE(devices, expected);
    QCOMPARE(raw.rows(QStringLiteral("SELECT fl_pro_id, fl_pro_name FROM tbl_project ORDER BY fl_pro_id")),
             QVector<QStringList>({{"1", "Default Project"}, {"2", "Historical Project"}}));
    QCOMPARE(raw.value(QStringLiteral("SELECT fl_db_version FROM tbl_version")), QStringLiteral("3.2.0"));
}

void TestDbManager::failedMigrationIsNotStampedAndRunsAgain()
{
    CTestAppDir dir;
    {
        CRawDb raw(dbPath(dir));
        QVERIFY(createOldSchema(raw));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO tbl_device(fl_dev_uuid, fl_dev_name, fl_dev_ip) VALUES"
                                        "(5, 'cam', '10.0.0.5');")));
        // Migration renumbers fl_dev_uuid, so aborting that update makes it fail part-way while
        // the data itself is sound.
        QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER block BEFORE UPDATE OF fl_dev_uuid ON tbl_device "
                                        "BEGIN SELECT RAISE(ABORT, 'blocked'); END;")));
    }
    QVERIFY(start() != 0);
    {
        CRawDb raw(dbPath(dir));
        // The text 0, where a missing table would give a null string, shows that tbl_version
        // exists but has no row. The missing stamp lets the next start try again.
        QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM tbl_version")), QStringLiteral("0"));
        // The step is undone as a whole: the device keeps id 5, the table its 13 columns, and no
        // project remains. A half-done step would leave the second attempt a schema that is
        // neither old nor new.
        QCOMPARE(raw.rows(QStringLiteral("SELECT fl_dev_uuid, fl_dev_name FROM tbl_device")),
                 QVector<QStringList>({{"5", "cam"}}));
        QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tbl_device')")),
                 QStringLiteral("13"));
        QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM tbl_project")), QStringLiteral("0"));
        QVERIFY(raw.exec(QStringLiteral("DROP TRIGGER block;")));
    }
    QCOMPARE(start(), 0);
    CRawDb raw(dbPath(dir));
    // With the trigger gone the same file migrates: id 5 becomes 1 and the device joins project 2.
    QCOMPARE(raw.rows(QStringLiteral("SELECT fl_dev_uuid, fl_dev_name, fl_dev_pjtid FROM tbl_device")),
             QVector<QStringList>({{"1", "cam", "2"}}));
    QCOMPARE(raw.value(QStringLiteral("SELECT fl_db_version FROM tbl_version")), QStringLiteral("3.2.0"));
}

void TestDbManager::storedVersionDecidesTheStep_data()
{
    QTest::addColumn<QString>("stored");
    // A step would add the built-in projects again; none of these may.
    QTest::newRow("newer file") << QStringLiteral("3.3.0");
    // A missing part counts as 0, so this packs to the same number as 3.2.0.
    QTest::newRow("short text") << QStringLiteral("3.2");
    // This packs to 3 + 1 * 256 = 259, not the program's 515, yet the table already has the new
    // columns. The text alone therefore cannot decide whether a step runs.
    QTest::newRow("older text on migrated schema") << QStringLiteral("3.1.0");
}

void TestDbManager::storedVersionDecidesTheStep()
{
    QFETCH(QString, stored);
    CTestAppDir dir;
    QCOMPARE(start(), 0);
    {
        CRawDb raw(dbPath(dir));
        // With the projects gone, a step that runs when it should not shows up as a count above 0.
        QVERIFY(raw.exec(QStringLiteral("DELETE FROM tbl_project;")));
        QVERIFY(raw.exec(QStringLiteral("UPDATE tbl_version SET fl_db_version='%1';").arg(stored)));
    }
    QCOMPARE(start(), 0);
    CRawDb raw(dbPath(dir));
    QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM tbl_project")), QStringLiteral("0"));
    // The stamp ends at the program's version whatever was stored, so 3.3.0 is rewritten as well.
    QCOMPARE(raw.value(QStringLiteral("SELECT fl_db_version FROM tbl_version")), QStringLiteral("3.2.0"));
}

void TestDbManager::packsVersionText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("packed");
    // The first part fills the lowest byte and the second the next: 3 + 2 * 256 = 515.
    QTest::newRow("program version") << QByteArray("3.2.0") << 515u;
    QTest::newRow("missing patch") << QByteArray("3.2") << 515u;
    // 1 + 512 + 196608 = 197121. The first part is the least significant, so the size of a packed
    // number does not tell which version is newer.
    QTest::newRow("all parts") << QByteArray("1.2.3") << (1u | (2u << 8) | (3u << 16));
    QTest::newRow("empty") << QByteArray("") << 0u;
}

void TestDbManager::packsVersionText()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, packed);
    QCOMPARE(packDbVersion(text.constData()), packed);
}

void TestDbManager::damagedFileIsRestoredFromBackup_data()
{
    QTest::addColumn<bool>("wholeFile");
    QTest::newRow("not a database any more") << true;
    QTest::newRow("damaged table pages") << false;
}

void TestDbManager::damagedFileIsRestoredFromBackup()
{
    QFETCH(bool, wholeFile);
    CTestAppDir dir;
    QCOMPARE(start(), 0);
    {
        CRawDb raw(dbPath(dir));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO tbl_project(fl_pro_name) VALUES('Site A');")));
        // Enough rows to fill pages beyond the second, where the partial damage begins.
        for (int i = 0; i < 200; ++i)
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO tbl_device(fl_dev_uuid, fl_dev_name, fl_dev_ip, "
                                            "fl_dev_pjtid) VALUES(%1, 'camera %1', '10.0.%1.1', '3');")
                                 .arg(i + 1)));
    }
    QCOMPARE(start(), 0); // this start's backup holds Site A and its devices
    // An open connection could still hold pages and locks of the file whose bytes are replaced
    // below.
    CDbManager::CloseConnection();

    QByteArray content = readWholeFile(dbPath(dir));
    if (wholeFile) {
        // This wipes the SQLite header too, so the file fails as a database at once; the other
        // case still has a valid header and fails only when its pages are checked.
        content.fill('\x5a');
    } else {
        // Keep the header and the schema page, ruin what follows.
        for (int i = 4096 * 2; i < content.size(); i += 7)
            content[i] = '\xff';
    }
    QVERIFY(writeWholeFile(dbPath(dir), content));

    QCOMPARE(start(), 0);
    // The damaged file is kept beside the restored one (a damaged page set may have been stamped first).
    if (wholeFile)
        QCOMPARE(readWholeFile(CSqlite3Connection::corruptPathFor(dbPath(dir))), content);
    else
        QVERIFY(QFileInfo::exists(CSqlite3Connection::corruptPathFor(dbPath(dir))));
    CRawDb raw(dbPath(dir));
    // A file can open and still have broken pages, so the restored one is checked in full.
    QCOMPARE(raw.value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // Site A was added after the default project and so has id 2.
    QCOMPARE(raw.value(QStringLiteral("SELECT fl_pro_name FROM tbl_project WHERE fl_pro_id=2")),
             QStringLiteral("Site A"));
    QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM tbl_device")), QStringLiteral("200"));
    QCOMPARE(QFileInfo(dbPath(dir)).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void TestDbManager::damagedFileWithoutBackupIsKeptAndReported()
{
    CTestAppDir dir;
    QCOMPARE(start(), 0);
    CDbManager::CloseConnection();
    // A single start has made generation 0 and no older one, so nothing is left to restore from.
    QVERIFY(QFile::remove(CSqlite3Connection::backupPathFor(dbPath(dir))));
    QByteArray content = readWholeFile(dbPath(dir));
    content.fill('\x5a');
    QVERIFY(writeWholeFile(dbPath(dir), content));

    // Start-up has to fail here instead of putting an empty database in place of the damaged one.
    QVERIFY(start() != 0);
    QCOMPARE(readWholeFile(dbPath(dir)), content);
    // Nor may the damaged file become the new backup.
    QVERIFY(!QFileInfo::exists(CSqlite3Connection::backupPathFor(dbPath(dir))));
}

void TestDbManager::transactionHoldsDatabaseMutexToItsEnd()
{
    CTestAppDir dir;
    QCOMPARE(start(), 0);
    // A thread of its own: a pool task waited for may run on the waiting thread, which owns the mutex.
    auto otherThreadGetsMutex = [] {
        // tryLock returns at once, so a held mutex is reported and does not block the test.
        // Waiting for the thread before reading got keeps the two threads from using it together.
        bool got = false;
        std::unique_ptr<QThread> thread(QThread::create([&got] {
            got = CDbManager::GetDbMutex().tryLock();
            if (got)
                CDbManager::GetDbMutex().unlock();
        }));
        thread->start();
        thread->wait();
        return got;
    };
    {
        CDbTransaction transaction(CDbManager::GetConnection());
        QVERIFY(!otherThreadGetsMutex());
        QCOMPARE(transaction.commit(), 0);
        // Still held after the commit, so the caller's cache update comes before any other writer.
        QVERIFY(!otherThreadGetsMutex());
    }
    // The end of the scope releases the mutex, and autocommit is on again, so no transaction stays
    // open on the connection.
    QVERIFY(otherThreadGetsMutex());
    QVERIFY(CDbManager::GetConnection()->GetAutoCommit());
}

void TestDbManager::lostFileIsRestoredAndBackupSurvives_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty") << "empty";
    QTest::newRow("table-less") << "table-less";
}

void TestDbManager::lostFileIsRestoredAndBackupSurvives()
{
    QFETCH(QString, damage);
    CTestAppDir dir;
    QCOMPARE(start(), 0);
    addDevices(dir, 300);
    QCOMPARE(start(), 0); // this start's backup holds the 300 devices
    QVERIFY(!CDbManager::LastRestore().bRestored);
    CDbManager::CloseConnection();
    // Read before the next start touches the backups: the notice must give the time of the copy it
    // restored, not of a later one.
    const QDateTime taken = QFileInfo(backup(dir)).lastModified();

    if (damage == QLatin1String("missing")) {
        QVERIFY(QFile::remove(dbPath(dir)));
    } else if (damage == QLatin1String("empty")) {
        QVERIFY(writeWholeFile(dbPath(dir), QByteArray()));
    } else {
        QVERIFY(QFile::remove(dbPath(dir)));
        CRawDb raw(dbPath(dir));
        // Creating and dropping a table leaves a valid file that is not empty but has no tables,
        // so its pages alone do not show the loss.
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE scratch(a); DROP TABLE scratch;")));
    }

    // Once, the empty file passed its check and was copied over the only backup.
    QCOMPARE(start(), 0);
    // Both counts matter: the file is back, and this start did not replace the good backup with an
    // empty one.
    QCOMPARE(deviceCount(dbPath(dir)), QStringLiteral("300"));
    QCOMPARE(deviceCount(backup(dir)), QStringLiteral("300"));
    const CDbManager::RestoreNotice notice = CDbManager::LastRestore();
    QVERIFY(notice.bRestored);
    QCOMPARE(notice.strBackupPath, backup(dir));
    QCOMPARE(notice.backupTime, taken);
    // An empty file holds nothing worth keeping aside.
    QCOMPARE(notice.strDamagedPath.isEmpty(), damage != QLatin1String("table-less"));
    if (!notice.strDamagedPath.isEmpty())
        QVERIFY(QFileInfo::exists(notice.strDamagedPath));

    // The next start is an ordinary one again.
    QCOMPARE(start(), 0);
    // The notice speaks of the latest start alone, so an ordinary start has to clear it.
    QVERIFY(!CDbManager::LastRestore().bRestored);
    QCOMPARE(deviceCount(dbPath(dir)), QStringLiteral("300"));
}

void TestDbManager::backupsRotateThroughThreeGenerations()
{
    CTestAppDir dir;
    // Each start backs up the mark left by the round before: the first copies the default name,
    // the second A. The fifth start, below the loop, copies D and moves C to 1 and B to 2, and A
    // drops out.
    for (const char *mark : {"A", "B", "C", "D"}) {
        QCOMPARE(start(), 0);
        markGeneration(dir, QLatin1String(mark));
    }
    QCOMPARE(start(), 0);
    QCOMPARE(markOf(backup(dir)), QStringLiteral("D"));
    QCOMPARE(markOf(backup(dir, 1)), QStringLiteral("C"));
    QCOMPARE(markOf(backup(dir, 2)), QStringLiteral("B"));
    QVERIFY(!QFileInfo::exists(backup(dir, 3)));
    // The new copy is written under the part name before it takes the place of generation 0, so a
    // completed rotation leaves no part file.
    QVERIFY(!QFileInfo::exists(CSqlite3Connection::backupPartPathFor(dbPath(dir))));
    for (int generation = 0; generation < 3; ++generation) {
        const QFileInfo info(backup(dir, generation));
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
}

void TestDbManager::rotationSurvivesAKillBetweenAnyTwoSteps_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("kept");
    // What the copy and each backup hold after the stop, the copy first: a kill costs at most the
    // oldest generation.
    QTest::newRow("after the copy") << 1 << QStringList{"D", "C", "B", "A"};
    // Before the cut rotation the backups hold C, B, A. Moving 1 to 2 replaces A with B and leaves
    // 1 empty; moving 0 to 1 then leaves 0 empty. Going from the oldest to the newest keeps a move
    // from overwriting a copy that still has to be moved.
    QTest::newRow("after generation 1 moved to 2") << 2 << QStringList{"D", "C", "", "B"};
    QTest::newRow("after generation 0 moved to 1") << 3 << QStringList{"D", "", "C", "B"};
}

void TestDbManager::rotationSurvivesAKillBetweenAnyTwoSteps()
{
    QFETCH(int, step);
    QFETCH(QStringList, kept);
    CTestAppDir dir;
    QCOMPARE(start(), 0);
    addDevices(dir, 5);
    for (const char *mark : {"A", "B", "C", "D"}) {
        QCOMPARE(start(), 0);
        markGeneration(dir, QLatin1String(mark));
    }
    // The hook is given the number of the step just done, and false stops the rotation there. With
    // step = 2 it returns true after step 1 and false after step 2. The start still has to
    // succeed.
    CSqlite3Connection::setBackupStepHook([step](int done) { return done < step; });
    QCOMPARE(start(), 0);
    // Left in place, the static hook would cut the later rotations too.
    CSqlite3Connection::setBackupStepHook(nullptr);
    CDbManager::CloseConnection();
    const QString part = CSqlite3Connection::backupPartPathFor(dbPath(dir));
    QCOMPARE((QStringList{markOf(part), markOf(backup(dir)), markOf(backup(dir, 1)), markOf(backup(dir, 2))}), kept);

    // The database is then lost: the newest sound copy, the one the cut rotation had made, comes back.
    QVERIFY(QFile::remove(dbPath(dir)));
    QCOMPARE(start(), 0);
    QVERIFY(CDbManager::LastRestore().bRestored);
    // With the database removed, D exists in the part file alone, so the restore has to prefer
    // that file to generation 0, which holds C or is missing.
    QCOMPARE(markOf(dbPath(dir)), QStringLiteral("D"));

    // The next rotation completes, and three generations are there again.
    QCOMPARE(CDbManager::BackupOnExit(), 0);
    // The hook is gone, so this rotation runs to its end and fills the gap the cut one left.
    QCOMPARE(markOf(backup(dir)), QStringLiteral("D"));
    QVERIFY(!markOf(backup(dir, 1)).isEmpty());
    QVERIFY(!markOf(backup(dir, 2)).isEmpty());
    QVERIFY(!QFileInfo::exists(part));
}

void TestDbManager::cleanExitKeepsABackupOfSoundFileOnly()
{
    CTestAppDir dir;
    QCOMPARE(start(), 0);
    markGeneration(dir, QStringLiteral("saved during the session"));
    QCOMPARE(CDbManager::BackupOnExit(), 0);
    QCOMPARE(markOf(backup(dir)), QStringLiteral("saved during the session"));
    // The exit backup rotates as a start does: the copy made by the first start has moved to
    // generation 1.
    QCOMPARE(markOf(backup(dir, 1)), QStringLiteral("Default Project"));

    // A damaged file is never taken as a backup.
    CDbManager::CloseConnection();
    QByteArray content = readWholeFile(dbPath(dir));
    for (int i = 4096 * 2; i < content.size(); i += 7)
        content[i] = '\xff';
    QVERIFY(writeWholeFile(dbPath(dir), content));
    const QByteArray before = readWholeFile(backup(dir));
    // The file must be refused before the rotation begins, or generation 0 would already have
    // moved to 1.
    QVERIFY(CDbManager::BackupOnExit() != 0);
    QCOMPARE(readWholeFile(backup(dir)), before);
}

QTEST_GUILESS_MAIN(TestDbManager)
#include "tst_dbmanager.moc"
