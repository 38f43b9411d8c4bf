/*
 * Brings the database file to the program's schema version. CDbCompatible::CheckVersion reads the
 * stored version through GetDbVersion, compares it part by part with kDbSchemaVersion and hands an
 * older file to CDbM3M2B00. Its Do creates missing tables in one transaction, then adds the
 * project columns and renumbers the devices in a second one. SetDbVersion has to follow a
 * successful CheckVersion: it needs tbl_version to exist, and an earlier stamp would make an
 * unfinished step look done. Connection and recursive mutex come from CDbManager, so a caller may
 * already hold that mutex.
 */
#include "db/dbcompat.h"

#include "common/vx_logThread.h"
#include "db/db_interface.h"

#include <QByteArray>
#include <QMutexLocker>

#include <cstdio>
#include <vector>

const char kDbSchemaVersion[] = "3.2.0";

namespace {

// The key types matter to the device step. In SQLite a BIGINT PRIMARY KEY is not the rowid, so
// fl_dev_uuid can be NULL and be rewritten while the rowid stays put. An INTEGER PRIMARY KEY is
// the rowid, so fl_pro_id is assigned by SQLite when an insert leaves it out.
const char *const kCreateTableSql[] = {
    "CREATE TABLE IF NOT EXISTS tbl_version(fl_db_version          VARCHAR(64),fl_compat_version      VARCHAR(64) "
    "DEFAULT NULL);",
    "CREATE TABLE IF NOT EXISTS tbl_device(fl_dev_uuid            BIGINT PRIMARY KEY,fl_dev_type            "
    "INTEGER,fl_dev_name            VARCHAR(64) NOT NULL,fl_dev_ip              VARCHAR(64) NOT NULL,fl_dev_port      "
    "      INTEGER,fl_dev_code            VARCHAR(64),fl_dev_pid             BIGINT,fl_dev_loginuser       "
    "VARCHAR(64),fl_dev_loginpswd       VARCHAR(64),fl_dev_model           VARCHAR(64),fl_dev_serialnum       "
    "VARCHAR(64),fl_dev_version         VARCHAR(64),fl_dev_mac             VARCHAR(64));",
    "CREATE TABLE IF NOT EXISTS tbl_project(fl_pro_id              INTEGER PRIMARY KEY,fl_pro_name            "
    "VARCHAR(64) NOT NULL,fl_pro_createtime      TIMESTAMP,fl_pro_modifytime      TIMESTAMP,fl_pro_remarks         "
    "VARCHAR(256));",
};

// SQLite adds a NOT NULL column to an existing table only with a non-null default, which the rows
// already there then show. A column has no IF NOT EXISTS form, hence the test with
// deviceTableHasProjects before these run.
const char *const kAlterTableSql[] = {
    "ALTER TABLE tbl_device ADD COLUMN fl_dev_pjtid VARCHAR(512) NOT NULL DEFAULT('');",
    "ALTER TABLE tbl_device ADD COLUMN fl_dev_status INTEGER NOT NULL DEFAULT 2;",
};

// SQLite numbers $ parameters by their first appearance, not by their digits. They stand in
// ascending order so that both agree with the positions used in the bind calls.
const char kInsertProjectSql[] = "INSERT INTO tbl_project(fl_pro_name, fl_pro_createtime, fl_pro_modifytime, "
                                 "fl_pro_remarks)   VALUES($1, DATETIME('NOW'), DATETIME('NOW'), $2)";

int runUpdate(IConnection *connection, const char *sql)
{
    IStatement *statement = connection->CreateStatement(sql);
    const int rc = statement->ExecuteUpdate();
    connection->ReleaseStatement(statement);
    return rc;
}

// Inserts a built-in project; 0 with its id, or the failure.
int insertProject(IConnection *connection, const char *name, int64_t &id)
{
    IStatement *statement = connection->CreateStatement(kInsertProjectSql);
    statement->BindString(1, name);
    statement->BindString(2, "");
    const int rc = statement->ExecuteUpdate();
    // The id is read before the statement is released, and only after a successful insert; on
    // failure the caller's variable keeps its value.
    if (rc == DB_OK)
        id = statement->GetLastInsertId();
    connection->ReleaseStatement(statement);
    return rc;
}

// True when tbl_device already has the columns of the project-aware schema.
bool deviceTableHasProjects(IConnection *connection)
{
    IStatement *statement =
        connection->CreateStatement("SELECT COUNT(*) FROM pragma_table_info('tbl_device') WHERE name='fl_dev_pjtid'");
    IRecordSet *records = statement->ExecuteQuery();
    bool has = false;
    if (records && records->Next())
        has = records->GetInt(0) > 0;
    statement->ReleaseRecordSet(records);
    connection->ReleaseStatement(statement);
    return has;
}

} // namespace

uint32_t packDbVersion(const char *versionText)
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    if (versionText)
        std::sscanf(versionText, "%d.%d.%d", &major, &minor, &patch);
    // "3.2.0" packs to 3 + 2 * 256 = 515, and a null or unreadable text to 0. The major part sits
    // in the lowest byte, so packed values do not sort like versions: "2.3.0" packs to 770.
    // Compare them part by part.
    return static_cast<uint32_t>(major & 0xFF) | (static_cast<uint32_t>(minor & 0xFF) << 8) |
           (static_cast<uint32_t>(patch) << 16);
}

// ---- CDbCompatibleBase ---------------------------------------------------------------------------

int CDbCompatibleBase::Do()
{
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection failed");
        return DB_ERR_NO_HANDLE;
    }
    CDbTransaction transaction(connection);
    // IF NOT EXISTS lets this loop run on a file that already has its tables, so a start after a
    // failed later step can go through it again.
    for (const char *sql : kCreateTableSql) {
        if (runUpdate(connection, sql) != DB_OK) {
            transaction.rollback();
            return DB_ERR_SQL;
        }
    }
    const int rc = transaction.commit();
    if (rc != DB_OK)
        return rc;
    LOG_DEBUG(QString("database created(version:%1)").arg(kDbSchemaVersion));
    return DB_OK;
}

int CDbCompatibleBase::UnDo()
{
    return DB_OK;
}

// ---- CDbM3M2B00 ----------------------------------------------------------------------------------

int CDbM3M2B00::Do()
{
    LOG_DEBUG("call CDbM3M2B00::Do");
    // The tables are committed before InnerDo opens its own transaction. If InnerDo fails, they
    // stay and only its own changes are taken back.
    const int rc = CDbCompatibleBase::Do();
    if (rc != DB_OK)
        return rc;
    return InnerDo();
}

int CDbM3M2B00::UnDo()
{
    LOG_DEBUG("call CDbM3M2B00::UnDo");
    return DB_OK;
}

int CDbM3M2B00::InnerDo()
{
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection failed");
        return DB_ERR_NO_HANDLE;
    }
    CDbTransaction transaction(connection);

    // A file whose version row was lost after its migration already has the columns; running the step
    // again would fail on them, so it counts as done.
    if (deviceTableHasProjects(connection)) {
        transaction.rollback();
        return DB_OK;
    }

    // Devices are matched by row id: two rows may share an address.
    std::vector<int64_t> rowIds;
    // The row ids are collected and the select is released before the table is altered, so no open
    // query runs over rows that are being changed.
    IStatement *select = connection->CreateStatement("SELECT rowid FROM tbl_device ORDER BY rowid;");
    IRecordSet *records = select->ExecuteQuery();
    if (!records) {
        connection->ReleaseStatement(select);
        LOG_ERROR("SELECT TABLE ExecuteQuery faild");
        transaction.rollback();
        return DB_ERR_SQL;
    }
    while (records->Next())
        rowIds.push_back(records->GetInt64(0));
    select->ReleaseRecordSet(records);
    connection->ReleaseStatement(select);
    // Next() also ends on an error; a partial list would leave devices without an id.
    if (connection->GetLastStatus() != DB_OK) {
        LOG_ERROR("SELECT TABLE ExecuteQuery faild");
        transaction.rollback();
        return DB_ERR_SQL;
    }

    for (const char *sql : kAlterTableSql) {
        const int rc = runUpdate(connection, sql);
        if (rc != DB_OK) {
            transaction.rollback();
            LOG_ERROR(QString("ALTER TABLE ExecuteUpdate failed(err:%1)").arg(rc));
            return DB_ERR_SQL;
        }
    }

    // A new database gets the default project only. The historical project is made just when there
    // are older devices to put into it.
    int64_t defaultId = 0;
    int rc = insertProject(connection, "Default Project", defaultId);
    int64_t historyId = 0;
    if (rc == DB_OK && !rowIds.empty())
        rc = insertProject(connection, "Historical Project", historyId);
    if (rc != DB_OK) {
        transaction.rollback();
        LOG_ERROR(QString("INSERT TABLE ExecuteUpdate failed(err:%1)").arg(rc));
        return DB_ERR_SQL;
    }

    // Rows 3, 7 and 9 get the device ids 1, 2 and 3, in rowid order. Their project text is the
    // historical project's id alone, a list of one in the form CDevManager::ProjectIdsFromText
    // reads.
    if (!rowIds.empty()) {
        // Old ids are cleared first, so giving out 1..n never meets an id a later row still holds.
        rc = runUpdate(connection, "UPDATE tbl_device SET fl_dev_uuid=NULL;");
        const QByteArray projectText = QByteArray::number(static_cast<qlonglong>(historyId));
        int64_t nextId = 1;
        // The first failed update ends the loop, and the rollback below takes back the columns,
        // the projects and the new ids together.
        for (size_t i = 0; rc == DB_OK && i < rowIds.size(); ++i) {
            IStatement *update =
                connection->CreateStatement("UPDATE tbl_device SET fl_dev_uuid=$1, fl_dev_pjtid=$2 WHERE rowid=$3;");
            update->BindInt64(1, nextId++);
            update->BindString(2, projectText.constData());
            update->BindInt64(3, rowIds[i]);
            rc = update->ExecuteUpdate();
            connection->ReleaseStatement(update);
        }
        if (rc != DB_OK) {
            transaction.rollback();
            LOG_ERROR(QString("UPDATE TABLE ExecuteUpdate failed(err:%1)").arg(rc));
            return DB_ERR_SQL;
        }
    }

    // A failed commit was already rolled back inside CDbTransaction, so the status is just passed
    // on.
    rc = transaction.commit();
    if (rc != DB_OK)
        return rc;
    LOG_DEBUG("database upgrade to v3.1.0 succeed");
    return DB_OK;
}

// ---- CDbCompatible -------------------------------------------------------------------------------

int CDbCompatible::CheckVersion()
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%s", kDbSchemaVersion);
    int major = 0;
    int minor = 0;
    int patch = 0;
    std::sscanf(buffer, "%d.%d.%d", &major, &minor, &patch);

    const uint32_t stored = GetDbVersion();
    // The first part that differs decides. For a stored 2.3.0 against 3.2.0 the major parts give
    // 1, and the higher stored minor part is not looked at.
    int difference = major - static_cast<int>(stored & 0xFF);
    if (difference == 0)
        difference = minor - static_cast<int>((stored >> 8) & 0xFF);
    if (difference == 0)
        difference = patch - static_cast<int>(stored >> 16);

    // A new file, stored version 0, takes this step like an older one. When the project columns
    // are already there, InnerDo ends early and only the stamp remains to be written.
    if (difference > 0) {
        m_pCompat = std::make_unique<CDbM3M2B00>();
        return m_pCompat->Do();
    }
    // A file from a newer program goes to UnDo, which leaves its tables as they are and answers
    // success.
    if (difference < 0) {
        m_pCompat = std::make_unique<CDbM3M2B00>();
        return m_pCompat->UnDo();
    }
    return DB_OK;
}

uint32_t CDbCompatible::GetDbVersion()
{
    QMutexLocker locker(&GetDbMutex());
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection failed");
        return 0;
    }
    // A new, empty database has no version table yet: that is version 0, not an error to log.
    IStatement *exists =
        connection->CreateStatement("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='tbl_version'");
    IRecordSet *found = exists->ExecuteQuery();
    const bool hasTable = found && found->Next() && found->GetInt32(0) > 0;
    if (found)
        exists->ReleaseRecordSet(found);
    connection->ReleaseStatement(exists);
    if (!hasTable)
        return 0;
    IStatement *statement = connection->CreateStatement("SELECT * from tbl_version");
    IRecordSet *records = statement->ExecuteQuery();
    if (!records) {
        connection->ReleaseStatement(statement);
        return 0;
    }
    uint32_t version = 0;
    // Only the first row counts, and its text is packed while the record set is still open.
    if (records->Next())
        version = packDbVersion(records->GetString("fl_db_version"));
    statement->ReleaseRecordSet(records);
    connection->ReleaseStatement(statement);
    return version;
}

int CDbCompatible::SetDbVersion()
{
    QMutexLocker locker(&GetDbMutex());
    int count = 0;
    const int countRc = GetTableCount("tbl_version", count);
    if (countRc != DB_OK) {
        LOG_ERROR("GetTableCount fail!");
        return countRc;
    }
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection failed");
        return DB_ERR_NO_HANDLE;
    }
    // The update has no WHERE and the insert runs only on an empty table, so repeated stamps do
    // not add rows.
    IStatement *statement = connection->CreateStatement(
        count > 0 ? "UPDATE tbl_version SET fl_db_version=$1" : "INSERT INTO tbl_version(fl_db_version) VALUES($1)");
    statement->BindString(1, kDbSchemaVersion);
    const int rc = statement->ExecuteUpdate();
    connection->ReleaseStatement(statement);
    return rc;
}
