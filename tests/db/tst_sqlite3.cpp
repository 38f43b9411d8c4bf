// The SQLite adapter: status codes, statement reuse, column reads, transactions, and the backup and
// restore that must never lose the database.

#include "db/db_sqlite3.h"
#include "dbtestutil.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Runs CSqlite3Connection against real files: apart from the test with an impossible path, each
// test opens t.db in a temporary folder of its own, so nothing carries over. Tables are filled
// through run(), and the outcome is read back through the same connection, through a second raw
// opening of the file, or by comparing whole files byte for byte. The status numbers are part of
// the contract: 0 is success, 1000 a connection without a handle, 1002 a commit or rollback
// outside a transaction, and 1004 a statement that cannot be run as asked.
class TestSqlite3 : public QObject
{
    Q_OBJECT

private slots:
    void unopenableFileGivesHandlelessConnection();
    void commitAndRollbackOutsideTransactionAnswer1002();
    void rollbackUndoesOnlyTheOpenTransaction();
    void failedCommitIsReportedAndRolledBack();
    void executeUpdateRejectsRowYieldingSelect();
    void executedStatementCanBeReboundAndRun();
    void nullAndUnknownColumnsReadEmpty();
    void integrityCheckTellsHealthyFromDamaged();
    void databaseAndBackupAreOwnerOnly();
    void failedBackupKeepsPreviousBackup();
    void restoreReplacesDamagedFileAndKeepsIt();
    void restoreWithoutUsableBackupKeepsDatabase_data();
    void restoreWithoutUsableBackupKeepsDatabase();

private:
    // The folder must outlive the connection. Callers declare dir first, so the connection closes
    // before the folder is deleted.
    static std::unique_ptr<CSqlite3Connection> openIn(const QTemporaryDir &dir)
    {
        return std::make_unique<CSqlite3Connection>(dir.filePath(QStringLiteral("t.db")));
    }
    // Returns the code instead of checking it here, so a failed QCOMPARE points at the calling
    // line. The code is read before the statement is released.
    static int run(IConnection &connection, const char *sql)
    {
        IStatement *statement = connection.CreateStatement(sql);
        const int rc = statement->ExecuteUpdate();
        connection.ReleaseStatement(statement);
        return rc;
    }
};

void TestSqlite3::unopenableFileGivesHandlelessConnection()
{
    // SQLite creates a missing database file but not missing folders, so this open fails whatever
    // the user's rights.
    CSqlite3Connection connection(QStringLiteral("/nonexistent-folder/sub/t.db"));
    QVERIFY(!connection.isOpen());
    QCOMPARE(connection.GetLastStatus(), 1000);
    QCOMPARE(connection.IntegrityCheck(), 1000);
    // Even without a handle the caller gets a statement object it can use and release; the failure
    // shows only when it is executed.
    IStatement *statement = connection.CreateStatement("SELECT 1");
    QCOMPARE(statement->ExecuteUpdate(), 1004);
    QVERIFY(statement->ExecuteQuery() == nullptr);
    connection.ReleaseStatement(statement);
    QCOMPARE(connection.Backup(), 1000);
}

void TestSqlite3::commitAndRollbackOutsideTransactionAnswer1002()
{
    QTemporaryDir dir;
    auto connection = openIn(dir);
    // A new connection is in autocommit mode, so there is no transaction to end. Both calls must
    // say so and leave the mode alone.
    QCOMPARE(connection->Commit(), 1002);
    QCOMPARE(connection->Rollback(), 1002);
    QVERIFY(connection->GetAutoCommit());
}

void TestSqlite3::rollbackUndoesOnlyTheOpenTransaction()
{
    QTemporaryDir dir;
    auto connection = openIn(dir);
    QCOMPARE(run(*connection, "CREATE TABLE t(a INTEGER)"), 0);
    connection->SetAutoCommit(false);
    // Repeating the call must do no harm: SQLite refuses a BEGIN inside an open transaction.
    connection->SetAutoCommit(false);
    QCOMPARE(run(*connection, "INSERT INTO t VALUES(1)"), 0);
    QCOMPARE(connection->Rollback(), 0);
    // Autocommit is still off, so this insert belongs to a new transaction; otherwise the Commit
    // below would answer 1002. Only the 2 survives, where an ineffective rollback would give
    // "1,2".
    QCOMPARE(run(*connection, "INSERT INTO t VALUES(2)"), 0);
    QCOMPARE(connection->Commit(), 0);
    connection->SetAutoCommit(true);

    CRawDb raw(dir.filePath(QStringLiteral("t.db")));
    QCOMPARE(raw.value(QStringLiteral("SELECT group_concat(a) FROM t")), QStringLiteral("2"));
}

void TestSqlite3::failedCommitIsReportedAndRolledBack()
{
    QTemporaryDir dir;
    auto connection = openIn(dir);
    QCOMPARE(run(*connection, "PRAGMA foreign_keys = ON"), 0);
    QCOMPARE(run(*connection, "CREATE TABLE p(id INTEGER PRIMARY KEY)"), 0);
    // With an immediate key the insert of 42 would fail at once, and Commit would have nothing to
    // report.
    QCOMPARE(run(*connection, "CREATE TABLE c(pid INTEGER REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED, note TEXT)"),
             0);
    connection->SetAutoCommit(false);
    QCOMPARE(run(*connection, "INSERT INTO c VALUES(42, 'orphan')"), 0);
    // The deferred key fails only at COMMIT: that failure must reach the caller.
    QVERIFY(connection->Commit() != 0);
    // Answers 0 and not 1002, so a transaction is still there to end after the failed commit. The
    // orphan row must go with it.
    QCOMPARE(connection->Rollback(), 0);
    connection->SetAutoCommit(true);

    CRawDb raw(dir.filePath(QStringLiteral("t.db")));
    QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM c")), QStringLiteral("0"));
}

void TestSqlite3::executeUpdateRejectsRowYieldingSelect()
{
    QTemporaryDir dir;
    auto connection = openIn(dir);
    QCOMPARE(run(*connection, "CREATE TABLE t(a INTEGER)"), 0);
    // What counts is whether a row comes back, not the kind of statement: the empty table gives 0,
    // and the same text gives 1004 once a row exists.
    QCOMPARE(run(*connection, "SELECT * FROM t"), 0);
    QCOMPARE(run(*connection, "INSERT INTO t VALUES(1)"), 0);
    QCOMPARE(run(*connection, "SELECT * FROM t"), 1004);
    QCOMPARE(run(*connection, "THIS IS NOT SQL"), 1004);
}

void TestSqlite3::executedStatementCanBeReboundAndRun()
{
    QTemporaryDir dir;
    auto connection = openIn(dir);
    QCOMPARE(run(*connection, "CREATE TABLE t(a INTEGER, b TEXT)"), 0);
    // One statement runs three times with no reset by the caller. SQLite refuses to bind to a
    // statement that has been stepped but not reset, so the adapter has to see to that.
    IStatement *insert = connection->CreateStatement("INSERT INTO t VALUES($1, $2)");
    for (int i = 1; i <= 3; ++i) {
        // The values start at 2147483648, one above the 32-bit signed maximum, so a cut to 32 bits
        // anywhere on the way would show.
        QCOMPARE(insert->BindInt64(1, int64_t(1) << (30 + i)), 0);
        // The temporary byte array is gone before ExecuteUpdate runs, so binding has to keep its
        // own copy of the text.
        QCOMPARE(insert->BindString(2, QByteArray::number(i).constData()), 0);
        QCOMPARE(insert->ExecuteUpdate(), 0);
        QCOMPARE(insert->GetLastInsertId(), int64_t(i));
    }
    connection->ReleaseStatement(insert);

    IStatement *query = connection->CreateStatement("SELECT a, b FROM t ORDER BY a");
    IRecordSet *records = query->ExecuteQuery();
    QVERIFY(records);
    // The record set starts ahead of the first row, so Next comes before any read.
    QVERIFY(records->Next());
    QVERIFY(records->IsFirstRow());
    QCOMPARE(records->GetInt64("a"), int64_t(1) << 31);
    QVERIFY(records->Next());
    QVERIFY(!records->IsFirstRow());
    QVERIFY(records->Next());
    // Columns count from 0, while the bound parameters above count from 1.
    QCOMPARE(records->GetInt64(0), int64_t(1) << 33);
    QCOMPARE(QByteArray(records->GetString("b")), QByteArray("3"));
    QVERIFY(!records->Next());
    // The record set goes back to its statement first, then the statement to its connection.
    query->ReleaseRecordSet(records);
    connection->ReleaseStatement(query);
}

void TestSqlite3::nullAndUnknownColumnsReadEmpty()
{
    QTemporaryDir dir;
    auto connection = openIn(dir);
    IStatement *query = connection->CreateStatement("SELECT NULL AS n, 7 AS seven");
    IRecordSet *records = query->ExecuteQuery();
    QVERIFY(records && records->Next());
    QCOMPARE(QByteArray(records->GetString("n")), QByteArray(""));
    // An unknown name reads as 0, so a caller cannot tell a missing column from a stored zero.
    QCOMPARE(records->GetInt("missing"), 0);
    QCOMPARE(records->GetInt("Seven"), 0); // names are case-sensitive
    QCOMPARE(records->GetInt("seven"), 7);
    // The row has only columns 0 and 1. An index past the end reads as empty, and the connection's
    // status stays 0.
    QCOMPARE(QByteArray(records->GetString(5)), QByteArray(""));
    QCOMPARE(connection->GetLastStatus(), 0);
    query->ReleaseRecordSet(records);
    connection->ReleaseStatement(query);
}

void TestSqlite3::integrityCheckTellsHealthyFromDamaged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    {
        // The inner block closes this connection before the file is overwritten.
        CSqlite3Connection connection(path);
        QCOMPARE(run(connection, "CREATE TABLE t(a INTEGER)"), 0);
        QCOMPARE(connection.IntegrityCheck(), 0);
    }
    QVERIFY(writeWholeFile(path, QByteArray(8192, 'x')));
    CSqlite3Connection damaged(path);
    // The file lacks the SQLite header but can still be opened, so the answer is 1 for damage, not
    // 1000 for a missing handle.
    QCOMPARE(damaged.IntegrityCheck(), 1);
}

void TestSqlite3::databaseAndBackupAreOwnerOnly()
{
    QTemporaryDir dir;
    auto connection = openIn(dir);
    QCOMPARE(run(*connection, "CREATE TABLE t(secret TEXT)"), 0);
    QCOMPARE(connection->Backup(), 0);
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions group =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    for (const QString &name : {QStringLiteral("t.db"), QStringLiteral("t.db.backup")}) {
        const QFileInfo info(dir.filePath(name));
        QVERIFY2(info.exists(), qPrintable(name));
        // Compared by mask because Qt also reports the current user's rights in these flags, so a
        // test for equality would fail.
        QVERIFY2((info.permissions() & ownerOnly) == ownerOnly, qPrintable(name));
        QVERIFY2((info.permissions() & group) == 0, qPrintable(name));
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("t.db.backup.part"))));
}

void TestSqlite3::failedBackupKeepsPreviousBackup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    CSqlite3Connection connection(path);
    QCOMPARE(run(connection, "CREATE TABLE t(a TEXT)"), 0);
    QCOMPARE(run(connection, "INSERT INTO t VALUES('first')"), 0);
    QCOMPARE(connection.Backup(), 0);
    const QByteArray firstBackup = readWholeFile(path + QStringLiteral(".backup"));

    // The side file cannot be created (a folder holds its name): the failure is reported and the
    // backup in place stays the good one.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("t.db.backup.part")));
    // Changes the database, so a backup that was replaced after all would differ from the first
    // one.
    QCOMPARE(run(connection, "INSERT INTO t VALUES('second')"), 0);
    QVERIFY(connection.Backup() != 0);
    QCOMPARE(readWholeFile(path + QStringLiteral(".backup")), firstBackup);
}

void TestSqlite3::restoreReplacesDamagedFileAndKeepsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    CSqlite3Connection connection(path);
    QCOMPARE(run(connection, "CREATE TABLE t(a TEXT)"), 0);
    QCOMPARE(run(connection, "INSERT INTO t VALUES('site')"), 0);
    QCOMPARE(connection.Backup(), 0);
    // This row exists only in the live file. Its absence at the end shows that the content came
    // from the backup.
    QCOMPARE(run(connection, "INSERT INTO t VALUES('after backup')"), 0);

    const QByteArray garbage(4096, '\x5a');
    // The file is overwritten while the connection is open on it, so Restore has to deal with its
    // own live handle.
    QVERIFY(writeWholeFile(path, garbage));
    QCOMPARE(connection.Restore(), 0);
    QVERIFY(connection.isOpen());
    QCOMPARE(readWholeFile(path + QStringLiteral(".corrupt")), garbage);

    // The same connection object serves the restored file; had the later row survived, the text
    // would hold both values.
    IStatement *query = connection.CreateStatement("SELECT group_concat(a) FROM t");
    IRecordSet *records = query->ExecuteQuery();
    QVERIFY(records && records->Next());
    QCOMPARE(QByteArray(records->GetString(0)), QByteArray("site"));
    query->ReleaseRecordSet(records);
    connection.ReleaseStatement(query);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".restore")));
}

void TestSqlite3::restoreWithoutUsableBackupKeepsDatabase_data()
{
    QTest::addColumn<QByteArray>("backupContent");
    QTest::addColumn<bool>("backupExists");
    QTest::newRow("missing backup") << QByteArray() << false;
    // SQLite takes a zero-length file for a valid empty database, so a restore that only checked
    // integrity would replace the data with nothing.
    QTest::newRow("empty backup file") << QByteArray() << true;
    QTest::newRow("damaged backup") << QByteArray(4096, '\x11') << true;
}

void TestSqlite3::restoreWithoutUsableBackupKeepsDatabase()
{
    QFETCH(QByteArray, backupContent);
    QFETCH(bool, backupExists);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    const QString backupPath = path + QStringLiteral(".backup");
    CSqlite3Connection connection(path);
    QCOMPARE(run(connection, "CREATE TABLE t(a TEXT)"), 0);
    QCOMPARE(run(connection, "INSERT INTO t VALUES('keep me')"), 0);
    if (backupExists)
        QVERIFY(writeWholeFile(backupPath, backupContent));
    const QByteArray before = readWholeFile(path);

    QVERIFY(connection.Restore() != 0);
    QCOMPARE(readWholeFile(path), before);
    // A failed restore neither creates nor removes the backup.
    QCOMPARE(QFileInfo::exists(backupPath), backupExists);
    // The database must not have been moved aside before the backup proved usable.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".corrupt")));
    // The connection still serves the kept database.
    IStatement *query = connection.CreateStatement("SELECT a FROM t");
    IRecordSet *records = query->ExecuteQuery();
    QVERIFY(records && records->Next());
    QCOMPARE(QByteArray(records->GetString(0)), QByteArray("keep me"));
    query->ReleaseRecordSet(records);
    connection.ReleaseStatement(query);
}

// Nothing here needs a window, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSqlite3)
#include "tst_sqlite3.moc"
