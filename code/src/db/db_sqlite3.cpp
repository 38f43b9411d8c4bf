#include "db/db_sqlite3.h"

#include "common/vx_logThread.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char kCommitSql[] = "COMMIT;";
const char kBeginSql[] = "BEGIN DEFERRED;";
const char kRollbackSql[] = "ROLLBACK;";

QString errorText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Paths SQLite treats specially never name a file of ours.
bool isPlainFilePath(const QString &path)
{
    return !path.isEmpty() && !path.startsWith(QLatin1String(":memory:")) && !path.startsWith(QLatin1String("file:"));
}

// The database and its backup hold device credentials: they are created readable by their owner only.
// SQLite gives its journal the permissions of the database file, so the journal follows.
bool createOwnerOnlyFile(const QString &path)
{
    if (!isPlainFilePath(path))
        return true;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}

void removeDatabaseFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Opens a second handle for backup and restore; logs and closes it on failure.
sqlite3 *openSideHandle(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        LOG_ERROR(QString("sqlite3_open failed: %1").arg(db ? errorText(db) : QString::fromUtf8(sqlite3_errstr(rc))));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 3000);
    return db;
}

// True when "PRAGMA integrity_check;" answers "ok" on the handle. The statement is always finalized.
bool passesIntegrityCheck(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &stmt, nullptr) == SQLITE_OK && stmt) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char *text = sqlite3_column_text(stmt, 0);
            if (text && std::strcmp(reinterpret_cast<const char *>(text), "ok") == 0) {
                ok = true;
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return ok;
}

// A backup is only worth restoring when it is sound and holds at least one table.
bool holdsSchema(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    bool any = false;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master WHERE type='table';", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        stmt && sqlite3_step(stmt) == SQLITE_ROW)
        any = sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    return any;
}

// Rows of tbl_device; 0 when the table is missing or unreadable.
int deviceCount(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    int count = 0;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM tbl_device;", -1, &stmt, nullptr) == SQLITE_OK && stmt &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

CSqlite3Connection::BackupStepHook &backupStepHook()
{
    static CSqlite3Connection::BackupStepHook hook;
    return hook;
}

// False when the test seam stops the backup after this step.
bool continueBackup(int step)
{
    return !backupStepHook() || backupStepHook()(step);
}

// Copies every page of source into destination through SQLite's online backup; 0 or the failure.
int copyDatabase(sqlite3 *destination, sqlite3 *source)
{
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        LOG_ERROR(QString("sqlite3_backup_init failed: %1").arg(errorText(destination)));
        return DB_ERR_STATEMENT;
    }
    const int stepRc = sqlite3_backup_step(backup, -1);
    const int finishRc = sqlite3_backup_finish(backup);
    if (stepRc != SQLITE_DONE || finishRc != SQLITE_OK) {
        LOG_ERROR(QString("sqlite3_backup_step failed: %1").arg(QString::fromUtf8(sqlite3_errstr(stepRc))));
        const int primary = stepRc & 0xFF;
        return (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) ? DB_ERR_CORRUPT : DB_ERR_STATEMENT;
    }
    return DB_OK;
}

// Copies source into a fresh owner-only file at path; the file is removed again on failure.
int copyDatabaseToNewFile(sqlite3 *source, const QString &path)
{
    removeDatabaseFile(path);
    if (!createOwnerOnlyFile(path)) {
        LOG_ERROR(QString("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return DB_ERR_NO_HANDLE;
    }
    sqlite3 *destination = openSideHandle(path, SQLITE_OPEN_READWRITE);
    if (!destination) {
        removeDatabaseFile(path);
        return DB_ERR_NO_HANDLE;
    }
    const int rc = copyDatabase(destination, source);
    sqlite3_close(destination);
    if (rc != DB_OK)
        removeDatabaseFile(path);
    return rc;
}

bool renameFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Where a damaged database is kept: "<db>.corrupt", or a stamped name when that one is taken.
QString freeCorruptPath(const QString &dbPath)
{
    const QString plain = CSqlite3Connection::corruptPathFor(dbPath);
    if (!QFileInfo::exists(plain))
        return plain;
    return plain + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

} // namespace

// ---- CSqlite3DriverManager -----------------------------------------------------------------------

IConnection *CSqlite3DriverManager::OpenConnection(const QString &path)
{
    return CreateConnection(path);
}

IConnection *CSqlite3DriverManager::CreateConnection(const QString &path)
{
    return new CSqlite3Connection(path);
}

void CSqlite3DriverManager::ReleaseConnection(IConnection *connection)
{
    delete connection;
}

// ---- CSqlite3Connection --------------------------------------------------------------------------

CSqlite3Connection::CSqlite3Connection(const QString &path)
{
    Open(path);
}

CSqlite3Connection::~CSqlite3Connection()
{
    sqlite3_close(m_pDb);
}

int CSqlite3Connection::Open(const QString &path)
{
    createOwnerOnlyFile(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        LOG_ERROR(QString("sqlite3_open failed: %1").arg(db ? errorText(db) : QStringLiteral("out of memory")));
        sqlite3_close(db);
        m_pDb = nullptr;
        return DB_ERR_NO_HANDLE;
    }
    m_pDb = db;
    m_strPath = path;
    sqlite3_busy_timeout(m_pDb, 3000);
    ExecuteSql("PRAGMA synchronous = OFF");
    return DB_OK;
}

int CSqlite3Connection::ExecuteSql(const char *sql)
{
    if (!m_pDb) {
        LOG_ERROR(QString("sqlite3_exec failed: %1").arg(QStringLiteral("no database handle")));
        return DB_ERR_NO_HANDLE;
    }
    char *error = nullptr;
    if (sqlite3_exec(m_pDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        LOG_ERROR(QString("sqlite3_exec failed: %1").arg(QString::fromUtf8(error ? error : "")));
        sqlite3_free(error);
        return DB_ERR_SQL;
    }
    return DB_OK;
}

void CSqlite3Connection::SetAutoCommit(bool autoCommit)
{
    if ((m_bAutoCommit != 0) == autoCommit)
        return;
    m_bAutoCommit = autoCommit ? 1 : 0;
    ExecuteSql(autoCommit ? kCommitSql : kBeginSql);
}

bool CSqlite3Connection::GetAutoCommit()
{
    return m_bAutoCommit != 0;
}

int CSqlite3Connection::Commit()
{
    if (m_bAutoCommit)
        return DB_ERR_NOT_IN_TRANSACTION;
    // A failed COMMIT leaves the transaction open, so the caller can still roll it back.
    const int rc = ExecuteSql(kCommitSql);
    if (rc != DB_OK)
        return rc;
    ExecuteSql(kBeginSql);
    return DB_OK;
}

int CSqlite3Connection::Rollback()
{
    if (m_bAutoCommit)
        return DB_ERR_NOT_IN_TRANSACTION;
    int rc = DB_OK;
    // SQLite rolls back by itself after some errors (disk full, I/O); the work is undone all the same.
    if (m_pDb && !sqlite3_get_autocommit(m_pDb))
        rc = ExecuteSql(kRollbackSql);
    ExecuteSql(kBeginSql);
    return rc;
}

IStatement *CSqlite3Connection::CreateStatement(const char *sql)
{
    return new CSqlite3Statement(m_pDb, sql);
}

void CSqlite3Connection::ReleaseStatement(IStatement *statement)
{
    delete statement;
}

void CSqlite3Connection::setBackupStepHook(BackupStepHook hook)
{
    backupStepHook() = std::move(hook);
}

int CSqlite3Connection::Backup()
{
    if (!m_pDb) {
        LOG_ERROR(QString("sqlite3_open failed: %1").arg(QStringLiteral("no database handle")));
        return DB_ERR_NO_HANDLE;
    }
    // The copy is complete before any backup moves, and every move is one rename, so a kill between
    // any two steps leaves every older good backup in place: at worst one generation is missing.
    const QString partPath = backupPartPathFor(m_strPath);
    const int rc = copyDatabaseToNewFile(m_pDb, partPath);
    if (rc != DB_OK)
        return rc;
    int step = 1;
    if (!continueBackup(step))
        return DB_OK;
    // The backups there are, newest first, move up one place each (the oldest of three drops out). A
    // place left empty by an earlier cut rotation is filled instead of moving past it.
    QList<int> existing;
    for (int generation = 0; generation < kBackupGenerations; ++generation) {
        if (QFileInfo::exists(backupPathFor(m_strPath, generation)))
            existing << generation;
    }
    for (int target = kBackupGenerations - 1; target > 0; --target) {
        if (target - 1 >= existing.size() || existing.at(target - 1) == target)
            continue;
        const QString from = backupPathFor(m_strPath, existing.at(target - 1));
        const QString to = backupPathFor(m_strPath, target);
        if (!renameFile(from, to)) {
            LOG_ERROR(QString("cannot rotate %1: %2").arg(from, QString::fromLocal8Bit(std::strerror(errno))));
            removeDatabaseFile(partPath);
            return DB_ERR_STATEMENT;
        }
        if (!continueBackup(++step))
            return DB_OK;
    }
    const QString backupPath = backupPathFor(m_strPath);
    if (!renameFile(partPath, backupPath)) {
        LOG_ERROR(QString("cannot replace %1: %2").arg(backupPath, QString::fromLocal8Bit(std::strerror(errno))));
        removeDatabaseFile(partPath);
        return DB_ERR_STATEMENT;
    }
    return DB_OK;
}

bool CSqlite3Connection::FindBackup(bool withDevices, QString *path, QDateTime *taken)
{
    // Newest first, by the time each was written. A complete copy whose rotation was cut short is the
    // newest of all; one cut short while it was written fails its checks below.
    QStringList names{backupPartPathFor(m_strPath), backupPathFor(m_strPath)};
    for (int generation = 1; generation < kBackupGenerations; ++generation)
        names << backupPathFor(m_strPath, generation);
    QFileInfoList candidates;
    for (const QString &name : names) {
        const QFileInfo info(name);
        if (info.exists())
            candidates << info;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    for (const QFileInfo &info : candidates) {
        const QString candidate = info.filePath();
        sqlite3 *db = openSideHandle(candidate, SQLITE_OPEN_READONLY);
        if (!db)
            continue;
        const bool usable = passesIntegrityCheck(db) && holdsSchema(db) && (!withDevices || deviceCount(db) > 0);
        sqlite3_close(db);
        if (!usable) {
            LOG_WARN(QString("backup is not usable: %1").arg(candidate));
            continue;
        }
        *path = candidate;
        *taken = info.lastModified();
        return true;
    }
    return false;
}

int CSqlite3Connection::Restore()
{
    QString backupPath;
    QDateTime taken;
    if (!FindBackup(false, &backupPath, &taken)) {
        LOG_ERROR(QString("no backup to restore from: %1").arg(backupPathFor(m_strPath)));
        return DB_ERR_NO_HANDLE;
    }
    return RestoreFrom(backupPath);
}

int CSqlite3Connection::RestoreFrom(const QString &backupPath)
{
    const QString dbPath = m_strPath;
    const QDateTime taken = QFileInfo(backupPath).lastModified();
    sqlite3 *backupDb = openSideHandle(backupPath, SQLITE_OPEN_READONLY);
    if (!backupDb)
        return DB_ERR_NO_HANDLE;
    if (!passesIntegrityCheck(backupDb) || !holdsSchema(backupDb)) {
        LOG_ERROR(QString("backup is not usable: %1").arg(backupPath));
        sqlite3_close(backupDb);
        return DB_ERR_CORRUPT;
    }
    // The damaged database stays untouched until a complete copy of the backup sits beside it; the
    // backup itself is only read, so it survives whatever happens next.
    const QString restorePath = dbPath + QStringLiteral(".restore");
    int rc = copyDatabaseToNewFile(backupDb, restorePath);
    sqlite3_close(backupDb);
    if (rc != DB_OK)
        return rc;

    sqlite3_close(m_pDb);
    m_pDb = nullptr;
    const QString corruptPath = freeCorruptPath(dbPath);
    // An empty file (what opening a missing database leaves) holds nothing worth keeping aside.
    if (QFileInfo(dbPath).size() == 0)
        QFile::remove(dbPath);
    const bool hadDb = QFileInfo::exists(dbPath);
    if (hadDb && !renameFile(dbPath, corruptPath)) {
        LOG_ERROR(QString("cannot move damaged database aside: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        removeDatabaseFile(restorePath);
        Open(dbPath);
        return DB_ERR_STATEMENT;
    }
    // A journal left by the damaged file would otherwise be replayed into the restored one.
    const QString journal = dbPath + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        renameFile(journal, corruptPath + QStringLiteral("-journal"));
    if (!renameFile(restorePath, dbPath)) {
        LOG_ERROR(
            QString("cannot put restored database in place: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (hadDb)
            renameFile(corruptPath, dbPath);
        removeDatabaseFile(restorePath);
        Open(dbPath);
        return DB_ERR_STATEMENT;
    }
    LOG_ERROR(QString("database restored from backup %1 taken %2, damaged file kept as %3")
                  .arg(backupPath, taken.toString(Qt::ISODate), hadDb ? corruptPath : QStringLiteral("(none)")));
    m_lastRestore = DbRestoreInfo{backupPath, taken, hadDb ? corruptPath : QString()};
    rc = Open(dbPath);
    if (rc == DB_OK && !m_bAutoCommit)
        ExecuteSql(kBeginSql);
    return rc;
}

bool CSqlite3Connection::HasTable(const char *name)
{
    if (!m_pDb)
        return false;
    sqlite3_stmt *stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(m_pDb, "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=?1;", -1, &stmt,
                           nullptr) == SQLITE_OK &&
        stmt && sqlite3_bind_text(stmt, 1, name, -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        found = sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    return found;
}

int CSqlite3Connection::GetLastStatus()
{
    if (!m_pDb)
        return DB_ERR_NO_HANDLE;
    const int primary = sqlite3_errcode(m_pDb);
    const int extended = sqlite3_extended_errcode(m_pDb);
    auto isFine = [](int code) { return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE; };
    auto isDamage = [](int code) { return code == SQLITE_CORRUPT || code == SQLITE_INTERNAL; };
    if (isFine(primary) || isFine(extended))
        return DB_OK;
    if (isDamage(primary) || isDamage(extended))
        return DB_ERR_CORRUPT;
    return DB_ERR_STATEMENT;
}

int CSqlite3Connection::IntegrityCheck()
{
    if (!m_pDb)
        return DB_ERR_NO_HANDLE;
    if (passesIntegrityCheck(m_pDb)) {
        LOG_INFO("check end result: success.");
        return 0;
    }
    LOG_ERROR(QString("sqlite3_prepare_v2 result: %1.").arg(errorText(m_pDb)));
    return 1;
}

// ---- CSqlite3Statement ---------------------------------------------------------------------------

CSqlite3Statement::CSqlite3Statement(sqlite3 *db, const char *sql)
    : m_pDb(db)
    , m_sql(sql)
{
    if (!m_pDb || !sql) {
        LOG_ERROR("invalid param");
        return;
    }
    // The _v2 form re-prepares by itself when another connection changed the schema and reports the
    // precise error of a failed step.
    if (sqlite3_prepare_v2(m_pDb, m_sql.constData(), -1, &m_pStmt, nullptr) != SQLITE_OK || !m_pStmt) {
        LOG_ERROR(QString("sqlite3_prepare failed: %1").arg(errorText(m_pDb)));
        sqlite3_finalize(m_pStmt);
        m_pStmt = nullptr;
    }
}

CSqlite3Statement::~CSqlite3Statement()
{
    sqlite3_finalize(m_pStmt);
}

int CSqlite3Statement::ExecuteUpdate()
{
    if (!m_pStmt) {
        LOG_ERROR("db statment not ready");
        return DB_ERR_STATEMENT;
    }
    const int rc = sqlite3_step(m_pStmt);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_pStmt);
        return DB_OK;
    }
    LOG_ERROR(QString("sqlite3_step failed : %1").arg(errorText(m_pDb)));
    // Made ready for the next binding; the reset repeats the step's error, so the status stays readable.
    sqlite3_reset(m_pStmt);
    return DB_ERR_STATEMENT;
}

IRecordSet *CSqlite3Statement::ExecuteQuery()
{
    if (!m_pStmt) {
        LOG_ERROR("db statment not ready");
        return nullptr;
    }
    return new CSqlite3RecordSet(m_pDb, m_pStmt);
}

void CSqlite3Statement::ReleaseRecordSet(IRecordSet *recordSet)
{
    delete recordSet;
    // A half-read query would otherwise keep its read transaction open until the statement goes.
    if (recordSet && m_pStmt)
        sqlite3_reset(m_pStmt);
}

int CSqlite3Statement::BindInt32(int index, int32_t value)
{
    return BindInt(index, value);
}

int CSqlite3Statement::BindInt(int index, int value)
{
    return m_pStmt ? sqlite3_bind_int(m_pStmt, index, value) : SQLITE_MISUSE;
}

int CSqlite3Statement::BindDouble(int index, double value)
{
    return m_pStmt ? sqlite3_bind_double(m_pStmt, index, value) : SQLITE_MISUSE;
}

int CSqlite3Statement::BindInt64(int index, int64_t value)
{
    return m_pStmt ? sqlite3_bind_int64(m_pStmt, index, value) : SQLITE_MISUSE;
}

int CSqlite3Statement::BindString(int index, const char *value)
{
    if (!m_pStmt)
        return SQLITE_MISUSE;
    if (!value)
        return sqlite3_bind_null(m_pStmt, index);
    return sqlite3_bind_text(m_pStmt, index, value, -1, SQLITE_TRANSIENT);
}

int CSqlite3Statement::GetChanges()
{
    return m_pDb ? sqlite3_changes(m_pDb) : 0;
}

int64_t CSqlite3Statement::GetLastInsertId()
{
    return m_pDb ? sqlite3_last_insert_rowid(m_pDb) : 0;
}

// ---- CSqlite3RecordSet ---------------------------------------------------------------------------

CSqlite3RecordSet::CSqlite3RecordSet(sqlite3 *db, sqlite3_stmt *stmt)
    : m_pDb(db)
    , m_pStmt(stmt)
{}

bool CSqlite3RecordSet::Next()
{
    const int rc = sqlite3_step(m_pStmt);
    if (rc == SQLITE_DONE)
        return false;
    if (rc == SQLITE_ROW) {
        ++m_nRow;
        return true;
    }
    LOG_ERROR(QString("sqlite3_step failed : %1").arg(errorText(m_pDb)));
    return false;
}

bool CSqlite3RecordSet::IsFirstRow()
{
    return m_nRow == 0;
}

int CSqlite3RecordSet::Reserved()
{
    LOG_ERROR("function not yet implemented for SQLite3");
    return 0;
}

int CSqlite3RecordSet::GetColumnIndex(const char *name)
{
    if (!name)
        return -1;
    const int count = sqlite3_column_count(m_pStmt);
    for (int i = 0; i < count; ++i) {
        const char *columnName = sqlite3_column_name(m_pStmt, i);
        if (columnName && std::strcmp(columnName, name) == 0)
            return i;
    }
    return -1;
}

// Out-of-range columns read as SQLite reads them (0, ""), without touching the handle's error state.
#define VX_COLUMN_IN_RANGE(column) ((column) >= 0 && (column) < sqlite3_column_count(m_pStmt))

int32_t CSqlite3RecordSet::GetInt32(int column)
{
    return GetInt(column);
}

int32_t CSqlite3RecordSet::GetInt32(const char *name)
{
    return GetInt32(GetColumnIndex(name));
}

int CSqlite3RecordSet::GetInt(int column)
{
    return VX_COLUMN_IN_RANGE(column) ? sqlite3_column_int(m_pStmt, column) : 0;
}

int CSqlite3RecordSet::GetInt(const char *name)
{
    return GetInt(GetColumnIndex(name));
}

double CSqlite3RecordSet::GetDouble(int column)
{
    return VX_COLUMN_IN_RANGE(column) ? sqlite3_column_double(m_pStmt, column) : 0.0;
}

double CSqlite3RecordSet::GetDouble(const char *name)
{
    return GetDouble(GetColumnIndex(name));
}

int64_t CSqlite3RecordSet::GetInt64(int column)
{
    return VX_COLUMN_IN_RANGE(column) ? sqlite3_column_int64(m_pStmt, column) : 0;
}

int64_t CSqlite3RecordSet::GetInt64(const char *name)
{
    return GetInt64(GetColumnIndex(name));
}

const char *CSqlite3RecordSet::GetString(int column)
{
    if (!VX_COLUMN_IN_RANGE(column))
        return "";
    const unsigned char *text = sqlite3_column_text(m_pStmt, column);
    return text ? reinterpret_cast<const char *>(text) : "";
}

const char *CSqlite3RecordSet::GetString(const char *name)
{
    return GetString(GetColumnIndex(name));
}

#undef VX_COLUMN_IN_RANGE
