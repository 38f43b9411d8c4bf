/*
 * Keeps a map of project beans in step with tbl_project, so that listing projects and checking
 * names need no query. The first call of instance() builds the store, and its constructor fills
 * the map from the table. A write runs its SQL under the database mutex and changes the map only
 * after the database has accepted it, so a failed write leaves the map as it was. The map has its
 * own read-write lock, which the cache helpers take for themselves. Times are read as UTC and
 * cached as local time.
 */
#include "db/promanager.h"

#include "common/vx_logThread.h"
#include "db/db_interface.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <atomic>

namespace {

const int kNameExists = 2032;
const int kAlreadyCached = 7;
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// Keyed by project id. QMap iterates in key order, which is what gives both GetProElements their
// ascending ids.
QMap<qlonglong, CProjectBean> g_proCache;
// Recursive lets a thread repeat a lock it holds, but a read lock still cannot become a write
// lock: a thread that asks for the write lock while holding the read lock waits for itself.
QReadWriteLock g_proCacheLock(QReadWriteLock::Recursive);
std::atomic<CProManager *> g_pProManager{nullptr};
QMutex g_proInstanceMutex;

QString localTime(const char *utcText)
{
    return QString::fromStdString(CProManager::UtcToLocal(utcText));
}

} // namespace

// The atomic pointer answers later calls without the mutex; the second look under the mutex keeps
// two threads that both saw null from building two stores.
CProManager *CProManager::instance()
{
    CProManager *store = g_pProManager.load();
    if (store)
        return store;
    QMutexLocker locker(&g_proInstanceMutex);
    store = g_pProManager.load();
    if (!store) {
        // The constructor loads the table before the pointer is published, so no caller gets a
        // half-built store. The mutex is not recursive, so nothing the constructor runs may call
        // instance().
        store = new CProManager();
        g_pProManager.store(store);
    }
    return store;
}

CProManager::CProManager()
{
    qRegisterMetaType<CProjectBean>("CProjectBean");
    qRegisterMetaType<QList<CProjectBean>>("QList<CProjectBean>");
    LoadProElements();
    LOG_DEBUG("promanager initialized");
}

CProManager::~CProManager()
{
    QWriteLocker locker(&g_proCacheLock);
    g_proCache.clear();
}

std::string CProManager::UtcToLocal(const char *text)
{
    if (!text || !*text)
        return std::string();
    QDateTime time = QDateTime::fromString(QString::fromUtf8(text), QLatin1String(kTimeFormat));
    // fromString yields a local time with the digits as written. setTimeSpec only relabels those
    // digits as UTC, and toLocalTime then does the shift: at UTC+8, "2024-03-01 23:30:00" becomes
    // "2024-03-02 07:30:00".
    time.setTimeSpec(Qt::UTC);
    return time.toLocalTime().toString(QLatin1String(kTimeFormat)).toStdString();
}

int CProManager::LoadProElements()
{
    std::list<CProjectBean> rows;
    const int rc = QueryProElement(&rows);
    for (const CProjectBean &bean : rows)
        InsertCache(bean);
    return rc;
}

int CProManager::ReloadCache()
{
    {
        // The inner block gives the cache lock back before LoadProElements waits for the database
        // mutex. AddProElement takes the cache lock while holding that mutex, so keeping the lock
        // here could deadlock.
        QWriteLocker locker(&g_proCacheLock);
        // InsertCache keeps an entry whose id is already present, so without this clear the old
        // beans would survive the reload. If the query then fails, the cache stays empty.
        g_proCache.clear();
    }
    return LoadProElements();
}

int CProManager::QueryProElement(std::list<CProjectBean> *list)
{
    LOG_DEBUG("call CProManager::QueryProElement");
    if (list)
        list->clear();
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection faild in CProManager::QueryProElement");
        return DB_ERR_NO_HANDLE;
    }
    QMutexLocker dbLocker(&GetDbMutex());
    IStatement *statement = connection->CreateStatement("SELECT * FROM tbl_project");
    IRecordSet *records = statement->ExecuteQuery();
    if (!records) {
        connection->ReleaseStatement(statement);
        LOG_ERROR("ExecuteQuery faild in CProManager::QueryProElement");
        return DB_ERR_SQL;
    }
    while (records->Next()) {
        CProjectBean bean;
        bean.llProId = records->GetInt64("fl_pro_id");
        bean.strProName = QString::fromUtf8(records->GetString("fl_pro_name"));
        bean.strProRemarks = QString::fromUtf8(records->GetString("fl_pro_remarks"));
        bean.strCreateTime = localTime(records->GetString("fl_pro_createtime"));
        bean.strModifyTime = localTime(records->GetString("fl_pro_modifytime"));
        if (list)
            list->push_back(bean);
    }
    statement->ReleaseRecordSet(records);
    connection->ReleaseStatement(statement);
    return DB_OK;
}

// Compares each cached name exactly, case included: with "Demo" cached, "demo" is still free.
bool CProManager::nameCached(const QString &name)
{
    QReadLocker locker(&g_proCacheLock);
    for (const CProjectBean &cached : qAsConst(g_proCache)) {
        if (cached.strProName == name)
            return true;
    }
    return false;
}

int CProManager::AddProElement(const CProjectBean &bean)
{
    LOG_DEBUG(QString("call CProManager::AddProElement[ProName:%1]").arg(bean.strProName));
    CProjectBean copy = bean;
    if (nameCached(copy.strProName))
        return kNameExists;
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection faild in CProManager::AddProElement");
        return DB_ERR_NO_HANDLE;
    }

    // Insert and read-back form one transaction: a project is either written and cached, or neither.
    CDbTransaction transaction(connection);
    // Checked again under the database mutex, so two adds of one name cannot both pass.
    if (nameCached(copy.strProName))
        return kNameExists;
    IStatement *insert = connection->CreateStatement(
        "INSERT INTO tbl_project(fl_pro_name, fl_pro_createtime, fl_pro_modifytime, fl_pro_remarks)   VALUES($1, "
        "DATETIME('NOW'), DATETIME('NOW'), $2)");
    insert->BindString(1, copy.strProName.toUtf8().constData());
    insert->BindString(2, copy.strProRemarks.toUtf8().constData());
    const int rc = insert->ExecuteUpdate();
    // The new id is asked of the statement, so it must be read before the statement is released;
    // the read-back below needs it.
    if (rc == DB_OK)
        copy.llProId = insert->GetLastInsertId();
    connection->ReleaseStatement(insert);
    if (rc != DB_OK) {
        LOG_ERROR("ExecuteUpdate failed in CProManager::AddProElement");
        return rc;
    }

    // The database stamped both times itself, so they are read back for the cached bean to match
    // what a later reload would give. Bound parameters count from 1, columns read by index from 0.
    IStatement *query =
        connection->CreateStatement("SELECT fl_pro_createtime, fl_pro_modifytime FROM tbl_project WHERE fl_pro_id=$1");
    query->BindInt64(1, copy.llProId);
    IRecordSet *records = query->ExecuteQuery();
    if (!records) {
        connection->ReleaseStatement(query);
        LOG_ERROR("ExecuteQuery faild in CProManager::AddProElement");
        return DB_ERR_SQL;
    }
    if (records->Next()) {
        copy.strCreateTime = localTime(records->GetString(0));
        copy.strModifyTime = localTime(records->GetString(1));
    }
    query->ReleaseRecordSet(records);
    connection->ReleaseStatement(query);

    const int commitRc = transaction.commit();
    // A failed commit returns before InsertCache, so a project that was not stored does not reach
    // the cache.
    if (commitRc != DB_OK)
        return commitRc;
    InsertCache(copy);
    LOG_DEBUG(QString("add project(ProName:%1) succeed").arg(copy.strProName));
    return DB_OK;
}

// Runs a single DELETE under the database mutex and drops the cache entry only if that succeeded.
// The statement names tbl_project only; CDevManager::DeleteProjects is what takes projects off
// their devices.
int CProManager::DelProElement(const qlonglong &id)
{
    LOG_DEBUG(QString("call CProManager::DelProElement[ProId:%1]").arg(id));
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection faild in CProManager::DelProElement");
        return DB_ERR_NO_HANDLE;
    }
    QMutexLocker dbLocker(&GetDbMutex());
    IStatement *statement = connection->CreateStatement("DELETE FROM tbl_project WHERE fl_pro_id=$1");
    statement->BindInt64(1, id);
    const int rc = statement->ExecuteUpdate();
    connection->ReleaseStatement(statement);
    if (rc != DB_OK) {
        LOG_ERROR("ExecuteUpdate failed in CProManager::DelProElement");
        return rc;
    }
    EraseCache(id);
    LOG_DEBUG(QString("CProManager::DelProElement(ProID:%1) succeed").arg(id));
    return DB_OK;
}

// One failed row does not undo the others: if ids 4, 5 and 6 are listed and 5 fails, 4 and 6 are
// still committed and leave the cache, and the answer is the status of 5. A failed commit is
// answered instead of a row's status, and the cache is then left untouched.
int CProManager::DelProElements(std::list<CProjectBean> &list)
{
    LOG_DEBUG(QString("CProManager::DelProElements[count:%1]").arg(list.size()));
    LOG_INFO("DelProElements Begin");
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection faild in CProManager::DelProElements");
        return DB_ERR_NO_HANDLE;
    }
    CDbTransaction transaction(connection);
    QList<qlonglong> deleted;
    int firstFailure = DB_OK;
    for (const CProjectBean &bean : list) {
        LOG_DEBUG(QString("call CProManager::DelProElements[ProID:%1]").arg(bean.llProId));
        IStatement *statement = connection->CreateStatement("DELETE FROM tbl_project WHERE fl_pro_id=$1");
        statement->BindInt64(1, bean.llProId);
        const int rc = statement->ExecuteUpdate();
        connection->ReleaseStatement(statement);
        if (rc != DB_OK) {
            LOG_ERROR("ExecuteUpdate failed in CProManager::DelProElement");
            if (firstFailure == DB_OK)
                firstFailure = rc;
            continue;
        }
        deleted.append(bean.llProId);
    }
    const int commitRc = transaction.commit();
    if (commitRc != DB_OK)
        return commitRc;
    for (qlonglong id : qAsConst(deleted)) {
        EraseCache(id);
        LOG_DEBUG(QString("CProManager::DelProElement(ProID:%1) succeed").arg(id));
    }
    LOG_DEBUG(QString("CProManager::DelProElements(count:%1) succeed").arg(deleted.size()));
    LOG_INFO("DelProElements End");
    return firstFailure;
}

int CProManager::DelProElements(QList<CProjectBean> &list)
{
    std::list<CProjectBean> projects(list.cbegin(), list.cend());
    return DelProElements(projects);
}

// Updates the row, reads back the time the database stamped, commits, and only then touches the
// caller's bean and the cache, so an early return leaves both as they were.
int CProManager::ModifyProElement(CProjectBean &bean)
{
    LOG_DEBUG(QString("call CProManager::ModifyProElement[ProID:%1]").arg(bean.llProId));
    IConnection *connection = GetConnection();
    if (!connection) {
        LOG_ERROR("GetConnection faild in CProManager::ModifyProElement");
        return DB_ERR_NO_HANDLE;
    }
    CDbTransaction transaction(connection);
    IStatement *update = connection->CreateStatement("UPDATE tbl_project SET fl_pro_name=$1, "
                                                     "fl_pro_modifytime=DATETIME('NOW'), fl_pro_remarks=$2 WHERE "
                                                     "fl_pro_id=$3");
    update->BindString(1, bean.strProName.toUtf8().constData());
    update->BindString(2, bean.strProRemarks.toUtf8().constData());
    update->BindInt64(3, bean.llProId);
    const int rc = update->ExecuteUpdate();
    connection->ReleaseStatement(update);
    if (rc != DB_OK) {
        LOG_ERROR("ExecuteUpdate failed in CProManager::ModifyProElement");
        return rc;
    }

    IStatement *query = connection->CreateStatement("SELECT fl_pro_modifytime FROM tbl_project WHERE fl_pro_id=$1");
    query->BindInt64(1, bean.llProId);
    IRecordSet *records = query->ExecuteQuery();
    if (!records) {
        connection->ReleaseStatement(query);
        LOG_ERROR("ExecuteQuery faild in CProManager::ModifyProElement query");
        return DB_ERR_SQL;
    }
    QString modifyTime;
    const bool found = records->Next();
    if (found)
        modifyTime = localTime(records->GetString(0));
    query->ReleaseRecordSet(records);
    connection->ReleaseStatement(query);

    const int commitRc = transaction.commit();
    if (commitRc != DB_OK)
        return commitRc;
    if (found)
        bean.strModifyTime = modifyTime;
    // The whole cached bean is replaced, including fields the UPDATE does not write, such as the
    // creation time, so the caller should pass a complete bean, for example one from
    // GetProElements.
    UpdateCache(bean);
    LOG_DEBUG(QString("CProManager::ModifyProElement(ProID:%1) succeed").arg(bean.llProId));
    return DB_OK;
}

int CProManager::GetProElements(std::list<CProjectBean> &list)
{
    list.clear();
    QReadLocker locker(&g_proCacheLock);
    for (const CProjectBean &bean : qAsConst(g_proCache))
        list.push_back(bean);
    return DB_OK;
}

int CProManager::GetProElements(QList<CProjectBean> &list)
{
    list.clear();
    QReadLocker locker(&g_proCacheLock);
    list = g_proCache.values();
    return DB_OK;
}

int CProManager::IsNameExist(const CProjectBean &bean)
{
    return nameCached(bean.strProName) ? kNameExists : DB_OK;
}

// The read lock's block must end before the write lock is asked for. Another thread may insert the
// id between the two locks, hence the second check.
int CProManager::InsertCache(const CProjectBean &bean)
{
    {
        QReadLocker locker(&g_proCacheLock);
        if (g_proCache.contains(bean.llProId))
            return kAlreadyCached;
    }
    QWriteLocker locker(&g_proCacheLock);
    if (!g_proCache.contains(bean.llProId))
        g_proCache.insert(bean.llProId, bean);
    return DB_OK;
}

void CProManager::EraseCache(qlonglong id)
{
    QWriteLocker locker(&g_proCacheLock);
    g_proCache.remove(id);
}

// Replaces an entry but does not create one, so a project that has left the cache is not brought
// back by a late update.
void CProManager::UpdateCache(const CProjectBean &bean)
{
    QWriteLocker locker(&g_proCacheLock);
    auto it = g_proCache.find(bean.llProId);
    if (it != g_proCache.end())
        *it = bean;
}
