#include "db/dbmanager.h"

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "db/db_interface.h"
#include "db/db_sqlite3.h"
#include "db/dbcompat.h"

#include <QMutexLocker>

#include <cstdio>
#include <memory>

namespace {

// The connection lives until the process ends (or CloseConnection); guarded for its creation.
QMutex g_connectionMutex;
IConnection *g_pConnection = nullptr;

// What the last start-up restore did, for the notice the main window shows.
CDbManager::RestoreNotice g_lastRestore;

// Brings the schema to the program's version and stamps it. The version is stamped only after the
// schema step succeeded, so a failed migration is tried again on the next start instead of being
// taken as done.
int bringSchemaUpToDate()
{
    CDbCompatible holder;
    int result = holder.CheckVersion();
    if (result == DB_OK)
        result = holder.SetDbVersion();
    else
        LOG_ERROR(QString("schema step failed(err:%1), version not recorded").arg(result));
    return result;
}

void noteRestore(IConnection *connection)
{
    const DbRestoreInfo info = connection->LastRestore();
    g_lastRestore.bRestored = true;
    g_lastRestore.strBackupPath = info.strBackupPath;
    g_lastRestore.backupTime = info.backupTime;
    g_lastRestore.strDamagedPath = info.strDamagedPath;
}

} // namespace

IConnection *CDbManager::GetConnection()
{
    QMutexLocker locker(&g_connectionMutex);
    if (g_pConnection)
        return g_pConnection;
    const QString path = getAppDirPath() + QStringLiteral("vxdb3.db");
    CSqlite3DriverManager driver;
    g_pConnection = driver.CreateConnection(path);
    if (!g_pConnection)
        LOG_ERROR("GetConnection failed");
    return g_pConnection;
}

QRecursiveMutex &CDbManager::GetDbMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

void CDbManager::CloseConnection()
{
    QMutexLocker dbLocker(&GetDbMutex());
    QMutexLocker locker(&g_connectionMutex);
    delete g_pConnection;
    g_pConnection = nullptr;
}

int CDbManager::InitDatabase()
{
    QMutexLocker locker(&GetDbMutex());
    g_lastRestore = RestoreNotice();
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection failed");
        return DB_ERR_NO_HANDLE;
    }

    // A missing, empty or table-less file passes the integrity check, but beside a backup that holds
    // devices it is damage: the devices come back from the backup, and the backup is never overwritten
    // with the empty file.
    int result = DB_OK;
    if (connection->GetLastStatus() != DB_ERR_NO_HANDLE && !connection->HasTable("tbl_device")) {
        QString backup;
        QDateTime taken;
        if (connection->FindBackup(true, &backup, &taken)) {
            LOG_ERROR(QString("database holds no device table, restoring from %1").arg(backup));
            result = connection->RestoreFrom(backup);
            if (result == DB_OK)
                noteRestore(connection);
        }
    }
    if (result == DB_OK)
        result = bringSchemaUpToDate();

    const int integrity = connection->IntegrityCheck();
    if (integrity == 0) {
        // A sound file is copied aside at every start, so a later restore has something to restore.
        // After a restore the backups already hold this content.
        if (!g_lastRestore.bRestored) {
            const int backupRc = connection->Backup();
            if (backupRc != DB_OK)
                LOG_ERROR(QString("database backup failed(err:%1)").arg(backupRc));
        }
        return result;
    }

    Vacuum();
    LOG_INFO("Run Vacuum.");
    const int lastStatus = connection->GetLastStatus();
    result = lastStatus;
    // Only a file that failed its check is ever replaced, and only from a sound backup.
    if (integrity == 1 && (lastStatus == DB_ERR_CORRUPT || lastStatus == DB_ERR_STATEMENT)) {
        LOG_INFO(QString("Run Recovery,lRet = %1 .").arg(lastStatus));
        result = connection->Restore();
        if (result == DB_OK) {
            noteRestore(connection);
            result = bringSchemaUpToDate();
        }
    }
    return result;
}

int CDbManager::BackupOnExit()
{
    QMutexLocker locker(&GetDbMutex());
    IConnection *connection = GetConnection();
    if (!connection)
        return DB_ERR_NO_HANDLE;
    // Only a file that passes its check becomes a backup.
    const int integrity = connection->IntegrityCheck();
    if (integrity != 0) {
        LOG_ERROR(QString("database not backed up at exit: integrity check answered %1").arg(integrity));
        return integrity == DB_ERR_NO_HANDLE ? DB_ERR_NO_HANDLE : DB_ERR_CORRUPT;
    }
    const int rc = connection->Backup();
    if (rc != DB_OK)
        LOG_ERROR(QString("database backup failed(err:%1)").arg(rc));
    return rc;
}

CDbManager::RestoreNotice CDbManager::LastRestore()
{
    QMutexLocker locker(&GetDbMutex());
    return g_lastRestore;
}

int CDbManager::Vacuum()
{
    QMutexLocker locker(&GetDbMutex());
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection failed");
        return DB_ERR_NO_HANDLE;
    }
    IStatement *statement = connection->CreateStatement("vacuum");
    const int rc = statement->ExecuteUpdate();
    if (rc != DB_OK)
        LOG_ERROR("vacuum ExecuteUpdate failed");
    connection->ReleaseStatement(statement);
    return rc;
}

int CDbManager::GetTableCount(const char *tableName, int &count)
{
    QMutexLocker locker(&GetDbMutex());
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection failed");
        return DB_ERR_NO_HANDLE;
    }
    // Table names come from the program's own constants, never from outside input.
    char sql[1024];
    std::snprintf(sql, sizeof(sql), "SELECT COUNT(*) FROM %s", tableName);
    IStatement *statement = connection->CreateStatement(sql);
    IRecordSet *records = statement->ExecuteQuery();
    if (!records) {
        LOG_ERROR("ExecuteQuery failed");
        connection->ReleaseStatement(statement);
        return DB_ERR_SQL;
    }
    int rc = 8;
    if (records->Next()) {
        count = records->GetInt(0);
        rc = DB_OK;
    }
    statement->ReleaseRecordSet(records);
    connection->ReleaseStatement(statement);
    return rc;
}

// ---- CDbTransaction ------------------------------------------------------------------------------

CDbTransaction::CDbTransaction(IConnection *connection)
    : m_pConnection(connection)
{
    CDbManager::GetDbMutex().lock();
    if (m_pConnection && m_pConnection->GetAutoCommit()) {
        m_bOwner = true;
        m_pConnection->SetAutoCommit(false);
    }
    m_bOpen = true;
}

CDbTransaction::~CDbTransaction()
{
    if (m_bOpen)
        rollback();
    CDbManager::GetDbMutex().unlock();
}

int CDbTransaction::commit()
{
    if (!m_bOpen)
        return DB_ERR_NOT_IN_TRANSACTION;
    if (!m_pConnection)
        return DB_ERR_NO_HANDLE;
    if (!m_bOwner) {
        m_bOpen = false;
        return DB_OK;
    }
    const int rc = m_pConnection->Commit();
    if (rc != DB_OK) {
        LOG_ERROR(QString("commit failed(err:%1), rolled back").arg(rc));
        m_pConnection->Rollback();
    }
    finish();
    return rc;
}

int CDbTransaction::rollback()
{
    if (!m_bOpen)
        return DB_ERR_NOT_IN_TRANSACTION;
    if (!m_pConnection)
        return DB_ERR_NO_HANDLE;
    const int rc = m_bOwner ? m_pConnection->Rollback() : DB_OK;
    finish();
    return rc;
}

void CDbTransaction::finish()
{
    m_bOpen = false;
    if (m_bOwner && m_pConnection)
        m_pConnection->SetAutoCommit(true);
}
