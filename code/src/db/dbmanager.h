#pragma once

// CDbManager owns the program's single connection to vxdb3.db and the database mutex, and runs the
// start-up sequence (schema, version, integrity check, backup, restore). The device and project stores
// derive from it and reach the database only through its connection and mutex.
//
// Locking: every statement runs with the database mutex held, and a transaction (CDbTransaction) holds
// it from its begin to its end, so no other thread's statement lands inside it. The stores may take
// their cache locks while they hold the database mutex, never the other way round.

#include <QDateTime>
#include <QRecursiveMutex>
#include <QString>

class IConnection;

class CDbManager
{
public:
    virtual ~CDbManager() = default;

    // The process-wide connection, opened on first use on "<application folder>vxdb3.db". Never null;
    // its handle is null when the open failed, and then every statement fails.
    static IConnection *GetConnection();

    // The database mutex. It is recursive so that a transaction can hold it while its statements take
    // it again.
    static QRecursiveMutex &GetDbMutex();

    // What the last InitDatabase restored, for the notice the user gets.
    struct RestoreNotice
    {
        bool bRestored = false;
        QString strBackupPath;
        QDateTime backupTime;
        QString strDamagedPath; // empty when there was no file to keep
    };

    // Brings the schema to the program's version, checks the file, keeps a backup of a sound file and
    // restores a damaged one from the newest sound backup. A missing, empty or table-less file beside
    // a backup that holds devices counts as damaged. 0, or the failure that start-up met.
    static int InitDatabase();

    // The restore of the last InitDatabase (bRestored false when there was none).
    static RestoreNotice LastRestore();

    // Keeps a backup of the file at a clean exit, when it passes its integrity check; 0 or the failure.
    static int BackupOnExit();

    // Rewrites the whole file ("vacuum"); 0 or the statement's failure.
    static int Vacuum();

    // Rows of a table: 0 with the count, 8 when the count gave no row, 1000 or 1001.
    static int GetTableCount(const char *tableName, int &count);

    // Closes the process-wide connection; the next GetConnection opens the file again. Used when the
    // application folder changes (tests) and at shutdown.
    static void CloseConnection();
};

// One transaction on the shared connection. It takes the database mutex and opens the transaction on
// construction, and holds the mutex until it is destroyed, so callers can update their caches after a
// successful commit before any other thread writes. Destroyed without commit, it rolls back.
class CDbTransaction
{
public:
    explicit CDbTransaction(IConnection *connection);
    ~CDbTransaction();
    CDbTransaction(const CDbTransaction &) = delete;
    CDbTransaction &operator=(const CDbTransaction &) = delete;

    // Commits and returns the commit's status; a failed commit is rolled back.
    int commit();
    // Rolls back and returns the status of the rollback.
    int rollback();

private:
    void finish();

    IConnection *m_pConnection = nullptr;
    bool m_bOwner = false; // false when the connection was already inside a transaction
    bool m_bOpen = false;
};
