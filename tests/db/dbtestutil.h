#pragma once

// Helpers of the storage tests: a second, independent SQLite connection that reads and changes the
// database file behind the program's back, and a fresh start of the database in a new application
// folder.

#include "db/db_interface.h"
#include "db/dbmanager.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sqlite3.h>

class CRawDb
{
public:
    explicit CRawDb(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        if (m_db)
            sqlite3_busy_timeout(m_db, 3000);
    }
    ~CRawDb() { sqlite3_close(m_db); }
    CRawDb(const CRawDb &) = delete;
    CRawDb &operator=(const CRawDb &) = delete;

    bool isOpen() const { return m_db != nullptr; }

    bool exec(const QString &sql)
    {
        char *error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK)
            m_lastError = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }

    // Every row of the query, each column as text (NULL as a null QString).
    QVector<QStringList> rows(const QString &sql)
    {
        QVector<QStringList> result;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
            return result;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char *text = sqlite3_column_text(stmt, i);
                row << (text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString());
            }
            result << row;
        }
        sqlite3_finalize(stmt);
        return result;
    }

    // The first column of the first row, or a null QString.
    QString value(const QString &sql)
    {
        const QVector<QStringList> all = rows(sql);
        return all.isEmpty() || all.first().isEmpty() ? QString() : all.first().first();
    }

    QString lastError() const { return m_lastError; }

private:
    sqlite3 *m_db = nullptr;
    QString m_lastError;
};

inline QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeWholeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The schema of the version before projects existed: the 13-column device table.
inline bool createOldSchema(CRawDb &db)
{
    return db.exec(QStringLiteral(
        "CREATE TABLE tbl_device(fl_dev_uuid BIGINT PRIMARY KEY,fl_dev_type INTEGER,fl_dev_name VARCHAR(64) NOT "
        "NULL,fl_dev_ip VARCHAR(64) NOT NULL,fl_dev_port INTEGER,fl_dev_code VARCHAR(64),fl_dev_pid BIGINT,"
        "fl_dev_loginuser VARCHAR(64),fl_dev_loginpswd VARCHAR(64),fl_dev_model VARCHAR(64),fl_dev_serialnum "
        "VARCHAR(64),fl_dev_version VARCHAR(64),fl_dev_mac VARCHAR(64));"));
}
