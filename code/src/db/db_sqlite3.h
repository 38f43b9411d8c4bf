#pragma once

// The SQLite 3 implementation of the storage interfaces: a thin adapter that turns SQLite results into
// the program's status codes and log lines. It takes no locks; callers serialize through the database
// mutex of CDbManager.

#include "db/db_interface.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

class CSqlite3DriverManager : public IDriverManager
{
public:
    CSqlite3DriverManager() = default;
    virtual ~CSqlite3DriverManager() = default;

    IConnection *OpenConnection(const QString &path) override;
    IConnection *CreateConnection(const QString &path) override;
    void ReleaseConnection(IConnection *connection) override;
};

class CSqlite3Connection : public IConnection
{
public:
    // Opens the path at once; a failed open leaves a connection without handle.
    explicit CSqlite3Connection(const QString &path);
    ~CSqlite3Connection() override;
    CSqlite3Connection(const CSqlite3Connection &) = delete;
    CSqlite3Connection &operator=(const CSqlite3Connection &) = delete;

    void SetAutoCommit(bool autoCommit) override;
    bool GetAutoCommit() override;
    int Commit() override;
    int Rollback() override;
    IStatement *CreateStatement(const char *sql) override;
    void ReleaseStatement(IStatement *statement) override;
    int Backup() override;
    int Restore() override;
    bool FindBackup(bool withDevices, QString *path, QDateTime *taken) override;
    int RestoreFrom(const QString &backupPath) override;
    DbRestoreInfo LastRestore() override { return m_lastRestore; }
    bool HasTable(const char *name) override;
    int GetLastStatus() override;
    int IntegrityCheck() override;

    // Opens (creating when missing, owner-only) the database file; 0 or 1000.
    int Open(const QString &path);
    // Runs SQL text without reading rows; 0 or 1001.
    int ExecuteSql(const char *sql);

    QString path() const { return m_strPath; }
    bool isOpen() const { return m_pDb != nullptr; }

    // Backups kept beside the database, newest first.
    static constexpr int kBackupGenerations = 3;

    // File names beside the database: the backups (generation 0 the newest), and where a damaged
    // database is kept after restore.
    static QString backupPathFor(const QString &dbPath, int generation = 0)
    {
        return generation == 0 ? dbPath + QStringLiteral(".backup")
                               : dbPath + QStringLiteral(".backup.%1").arg(generation);
    }
    static QString corruptPathFor(const QString &dbPath) { return dbPath + QStringLiteral(".corrupt"); }
    // The copy a backup is written to before it takes its place.
    static QString backupPartPathFor(const QString &dbPath) { return backupPathFor(dbPath) + QStringLiteral(".part"); }

    // Test seam: called after each step of a backup (1 the copy is complete, 2 generation 1 moved to
    // 2, 3 generation 0 moved to 1); returning false stops the backup there, as a kill would.
    using BackupStepHook = std::function<bool(int step)>;
    static void setBackupStepHook(BackupStepHook hook);

private:
    sqlite3 *m_pDb = nullptr;
    int m_bAutoCommit = 1;
    DbRestoreInfo m_lastRestore;
    QString m_strPath;
};

class CSqlite3Statement : public IStatement
{
public:
    CSqlite3Statement(sqlite3 *db, const char *sql);
    ~CSqlite3Statement() override;
    CSqlite3Statement(const CSqlite3Statement &) = delete;
    CSqlite3Statement &operator=(const CSqlite3Statement &) = delete;

    int ExecuteUpdate() override;
    IRecordSet *ExecuteQuery() override;
    void ReleaseRecordSet(IRecordSet *recordSet) override;
    int BindInt32(int index, int32_t value) override;
    int BindInt(int index, int value) override;
    int BindDouble(int index, double value) override;
    int BindInt64(int index, int64_t value) override;
    int BindString(int index, const char *value) override;
    int GetChanges() override;
    int64_t GetLastInsertId() override;

private:
    sqlite3 *m_pDb = nullptr;
    sqlite3_stmt *m_pStmt = nullptr;
    QByteArray m_sql;
};

class CSqlite3RecordSet : public IRecordSet
{
public:
    CSqlite3RecordSet(sqlite3 *db, sqlite3_stmt *stmt);
    ~CSqlite3RecordSet() override = default;
    CSqlite3RecordSet(const CSqlite3RecordSet &) = delete;
    CSqlite3RecordSet &operator=(const CSqlite3RecordSet &) = delete;

    bool Next() override;
    bool IsFirstRow() override;
    int Reserved() override;
    int32_t GetInt32(int column) override;
    int32_t GetInt32(const char *name) override;
    int GetInt(int column) override;
    int GetInt(const char *name) override;
    double GetDouble(int column) override;
    double GetDouble(const char *name) override;
    int64_t GetInt64(int column) override;
    int64_t GetInt64(const char *name) override;
    const char *GetString(int column) override;
    const char *GetString(const char *name) override;

    // The first column whose name equals the given one byte for byte, or -1.
    int GetColumnIndex(const char *name);

private:
    sqlite3 *m_pDb = nullptr;
    sqlite3_stmt *m_pStmt = nullptr; // borrowed from the statement
    int m_nRow = -1;
};
