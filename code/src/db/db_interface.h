#pragma once

// The storage layer reaches its database only through these four interfaces: a driver manager makes
// connections, a connection is one open database, a statement is one prepared SQL text and a record
// set walks the rows of a query. Nothing here knows a table; the SQLite implementation lives in
// db_sqlite3.

#include <QDateTime>
#include <QString>

#include <cstdint>

// Status codes of the storage layer and of the stores built on it.
enum DbStatus
{
    DB_OK = 0,
    DB_ERR_NO_HANDLE = 1000,          // the open failed, or there is no connection
    DB_ERR_SQL = 1001,                // an SQL text failed, or a query gave no record set
    DB_ERR_NOT_IN_TRANSACTION = 1002, // Commit or Rollback in auto-commit mode
    DB_ERR_CORRUPT = 1003,            // SQLite reports the database damaged
    DB_ERR_STATEMENT = 1004           // any other statement failure
};

class IConnection;
class IStatement;
class IRecordSet;

// What a restore did: the backup it used and when that backup was taken, and where the damaged file
// was kept (empty when there was no file to keep).
struct DbRestoreInfo
{
    QString strBackupPath;
    QDateTime backupTime;
    QString strDamagedPath;
};

class IDriverManager
{
public:
    // Returns whatever CreateConnection returns for the same path.
    virtual IConnection *OpenConnection(const QString &path) = 0;
    // A new connection opened on the path; it exists even when the open failed (its handle is null).
    virtual IConnection *CreateConnection(const QString &path) = 0;
    // Deletes the connection; null is ignored.
    virtual void ReleaseConnection(IConnection *connection) = 0;

protected:
    ~IDriverManager() = default;
};

class IConnection
{
public:
    virtual ~IConnection() = default;
    // false opens a deferred transaction, true commits it; a repeated value does nothing.
    virtual void SetAutoCommit(bool autoCommit) = 0;
    virtual bool GetAutoCommit() = 0;
    // Commits (or rolls back) the open transaction and opens the next one; 1002 in auto-commit mode.
    virtual int Commit() = 0;
    virtual int Rollback() = 0;
    // Never null; a statement that did not prepare fails when it runs.
    virtual IStatement *CreateStatement(const char *sql) = 0;
    virtual void ReleaseStatement(IStatement *statement) = 0;
    // Copies the database to a new "<path>.backup" and keeps the two backups before it as
    // "<path>.backup.1" and "<path>.backup.2"; a backup is replaced only once the new copy is complete.
    virtual int Backup() = 0;
    // Replaces the database with the newest sound backup; without one the database is left as it is.
    virtual int Restore() = 0;
    // The newest backup that passes its integrity check and holds tables (and, with withDevices, at
    // least one device), with the time it was taken; false when there is none.
    virtual bool FindBackup(bool withDevices, QString *path, QDateTime *taken) = 0;
    // Replaces the database with the given backup, keeping the damaged file aside; 0 or the failure.
    virtual int RestoreFrom(const QString &backupPath) = 0;
    // What the last successful restore did.
    virtual DbRestoreInfo LastRestore() = 0;
    // Whether the open database holds a table of that name (false without a handle or when the file
    // cannot be read).
    virtual bool HasTable(const char *name) = 0;
    // 0, 1003 or 1004 for the most recent SQLite call on the handle; 1000 without a handle.
    virtual int GetLastStatus() = 0;
    // 0 healthy, 1 damaged, 1000 without a handle.
    virtual int IntegrityCheck() = 0;
};

class IStatement
{
public:
    virtual ~IStatement() = default;
    // Runs a statement that yields no rows; 0 when it completed (it is then reset for another run).
    virtual int ExecuteUpdate() = 0;
    // A new record set positioned before the first row, or null when the statement did not prepare.
    virtual IRecordSet *ExecuteQuery() = 0;
    virtual void ReleaseRecordSet(IRecordSet *recordSet) = 0;
    // Binds the placeholder $index (1-based); the answer is SQLite's result code.
    virtual int BindInt32(int index, int32_t value) = 0;
    virtual int BindInt(int index, int value) = 0;
    virtual int BindDouble(int index, double value) = 0;
    virtual int BindInt64(int index, int64_t value) = 0;
    // The text is copied by SQLite; a null pointer binds SQL NULL.
    virtual int BindString(int index, const char *value) = 0;
    virtual int GetChanges() = 0;
    virtual int64_t GetLastInsertId() = 0;
};

class IRecordSet
{
public:
    virtual ~IRecordSet() = default;
    // Steps to the next row; false at the end and on an error (which is logged).
    virtual bool Next() = 0;
    virtual bool IsFirstRow() = 0;
    virtual int Reserved() = 0;
    // Column getters by 0-based index or by name; an unknown column reads as 0 or "".
    virtual int32_t GetInt32(int column) = 0;
    virtual int32_t GetInt32(const char *name) = 0;
    virtual int GetInt(int column) = 0;
    virtual int GetInt(const char *name) = 0;
    virtual double GetDouble(int column) = 0;
    virtual double GetDouble(const char *name) = 0;
    virtual int64_t GetInt64(int column) = 0;
    virtual int64_t GetInt64(const char *name) = 0;
    // UTF-8 text, never null; valid until the next Next or the release of the record set.
    virtual const char *GetString(int column) = 0;
    virtual const char *GetString(const char *name) = 0;
};
