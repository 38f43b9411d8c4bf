/*
 * Stores the devices of tbl_device and mirrors them in a process-wide cache keyed by device id,
 * from which the project and device lists and counts are answered. A write opens a CDbTransaction,
 * which holds the database mutex, looks its devices up in the cache, runs its statements and notes
 * the results in a CDevCacheChanges. Those notes reach the cache only after the commit, so a
 * rolled-back write leaves it as it was. Operations on a list carry on past a failed row, commit
 * the others and return the first failure. The database mutex is taken before the cache lock, not
 * the other way round.
 */
#include "db/devmanager.h"

#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "db/db_interface.h"

#include <QMutex>
#include <QMutexLocker>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Per-device trace lines; like every log line they are formatted only when level 1 is logged.
#define DEV_TRACE(text) LOG_DEBUG(text)

namespace {

// beanFromRow reads the columns by name, so their order in the table does not matter, and columns
// added later by ALTER TABLE are found too.
const char kSelectAllSql[] = "SELECT * FROM tbl_device";
// SQLite numbers $ parameters by first appearance, so they have to stay in ascending order to
// match the positions runInsert binds. A new column needs its place here, in kFullUpdateSql, in
// both bind functions and in beanFromRow.
const char kInsertSql[] =
    "INSERT INTO tbl_device(fl_dev_uuid, fl_dev_name, fl_dev_ip, fl_dev_port, fl_dev_code, fl_dev_loginuser, "
    "fl_dev_loginpswd, fl_dev_type, fl_dev_serialnum, fl_dev_model, fl_dev_version, fl_dev_mac, fl_dev_pjtid, "
    "fl_dev_status)   VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)";
// The positions differ from those of the insert: the address is 12 here and 3 there, and the id
// comes last because it stands in the WHERE. runFullUpdate follows this order.
const char kFullUpdateSql[] =
    "UPDATE tbl_device SET fl_dev_name=$1, fl_dev_port=$2, fl_dev_code=$3, fl_dev_loginuser=$4, "
    "fl_dev_loginpswd=$5, fl_dev_type=$6, fl_dev_serialnum=$7, fl_dev_model=$8, fl_dev_version=$9, fl_dev_mac=$10, "
    "fl_dev_pjtid=$11, fl_dev_ip=$12, fl_dev_status=$13 WHERE fl_dev_uuid=$14";
const char kProjectUpdateSql[] = "UPDATE tbl_device SET fl_dev_pjtid=$1 WHERE fl_dev_uuid=$2";
const char kUserUpdateSql[] = "UPDATE tbl_device SET fl_dev_loginuser=$1, fl_dev_loginpswd=$2 WHERE fl_dev_uuid=$3";
// SQLite compares column names without regard to case, so FL_DEV_IP names the same column as
// fl_dev_ip.
const char kAddressUpdateSql[] = "UPDATE tbl_device SET FL_DEV_IP=$1, fl_dev_port=$2 WHERE fl_dev_uuid=$3";
const char kDeleteOneSql[] = "DELETE FROM tbl_device WHERE fl_dev_uuid=$1";
const char kMaxIdSql[] = "SELECT MAX(fl_dev_uuid) FROM tbl_device";

// Cached beans are shared and never changed in place: a write replaces the whole entry, so a list
// operation hands its committed beans to the cache without copying them again.
std::map<qint64, CDevManager::DevicePtr> g_devCache;
// Recursive mode lets a thread repeat a lock of the same kind only. A thread that holds the read
// lock and asks for the write lock blocks on itself, which is why the list operations unlock
// before they commit and apply their changes.
QReadWriteLock g_devCacheLock(QReadWriteLock::Recursive);
// Atomic because instance() reads it without the mutex on its fast path.
std::atomic<CDevManager *> g_pDevManager{nullptr};
QMutex g_devInstanceMutex;

// One statement prepared once per store operation and run for every device of it; a statement that
// completed is reset, so it is bound and run again.
class CPreparedStatement
{
public:
    // The SQL text is kept as a pointer and used at the first get(), so it has to outlive this
    // object; the callers in this store pass constants.
    CPreparedStatement(IConnection *connection, const char *sql)
        : m_pConnection(connection)
        , m_sql(sql)
    {}
    // List operations declare their statements after the transaction, so on an early return the
    // statements are released first, and only then does the transaction roll back and give up the
    // database mutex.
    ~CPreparedStatement()
    {
        if (m_pStatement)
            m_pConnection->ReleaseStatement(m_pStatement);
    }
    // A copy would release the same statement a second time.
    CPreparedStatement(const CPreparedStatement &) = delete;
    CPreparedStatement &operator=(const CPreparedStatement &) = delete;

    // The statement is prepared at the first use. A list of new devices alone therefore never
    // prepares the update that AddElements also declares.
    IStatement *get()
    {
        if (!m_pStatement)
            m_pStatement = m_pConnection->CreateStatement(m_sql);
        return m_pStatement;
    }

private:
    IConnection *m_pConnection;
    const char *m_sql;
    IStatement *m_pStatement = nullptr;
};

// The UTF-8 of a text, NUL-terminated. Short ASCII text (addresses, models, MACs, most names and
// passwords) is narrowed into a buffer on the stack; other text, and text holding a NUL, goes through
// QString::toUtf8. Binding a row of a long list then allocates nothing per field.
class CUtf8Text
{
public:
    explicit CUtf8Text(const QString &text)
    {
        const int size = text.size();
        const QChar *chars = text.constData();
        // Strictly less than, because the terminating NUL needs a place: up to 127 characters fit
        // the 128 bytes.
        if (size < kInlineSize) {
            int i = 0;
            for (; i < size; ++i) {
                // Below 0x80 a UTF-16 unit and its UTF-8 byte are the same number, so a plain cast
                // converts it. The first other unit ends the attempt, and the whole text is
                // converted again from its start on the heap.
                const ushort unit = chars[i].unicode();
                if (unit == 0 || unit >= 0x80)
                    break;
                m_inline[i] = static_cast<char>(unit);
            }
            if (i == size) {
                m_inline[size] = '\0';
                m_data = m_inline;
                m_size = size;
                return;
            }
        }
        m_heap = text.toUtf8();
        m_data = m_heap.constData();
        m_size = m_heap.size();
    }
    // A copy's m_data would still point into the m_inline of the object it was copied from.
    CUtf8Text(const CUtf8Text &) = delete;
    CUtf8Text &operator=(const CUtf8Text &) = delete;

    const char *data() const { return m_data; }
    int size() const { return m_size; }

private:
    // The columns are VARCHAR(64); a longer text is still written, through the heap.
    static constexpr int kInlineSize = 128;
    char m_inline[kInlineSize];
    QByteArray m_heap;
    const char *m_data = nullptr;
    int m_size = 0;
};

// Binds the UTF-8 of a text; SQLite copies it at once.
int bindText(IStatement *statement, int index, const QString &text)
{
    // The temporary and its buffer are gone once this returns, so the bind must have taken its
    // copy by then; ExecuteUpdate runs later.
    return statement->BindString(index, CUtf8Text(text).data());
}

// A scrambled password as the password column holds it, in a buffer of the scrambler's own size.
struct CScrambledPassword
{
    char text[kScrambleBufferSize];
};

// Scrambles a password for the password column. The empty password is stored as empty text; a
// password the scrambler refuses is an error, so it never silently becomes an empty one.
int scramblePassword(const CUIDeviceBean &bean, CScrambledPassword &out)
{
    // Set first, so that the early return for an empty password leaves a terminated, empty text to
    // bind.
    out.text[0] = '\0';
    if (bean.m_strPassword.isEmpty())
        return DB_OK;
    const CUtf8Text plain(bean.m_strPassword);
    // Read up to its first NUL byte, as the scrambler's string form reads it.
    const auto length = static_cast<unsigned>(std::strlen(plain.data()));
    // For a password of "ab", a NUL and "cd" the length passed is 2, while the log line below
    // would report a size of 5.
    const int rc = clearTextEncryptBuf(reinterpret_cast<const unsigned char *>(plain.data()), length, out.text,
                                       kScrambleBufferSize);
    if (rc != PSWD_OK) {
        // The log names the device and the password's length, but not the password.
        LOG_ERROR(QString("password of device (DevId:%1 DevIp:%2) refused by the scrambler(err:%3, length:%4)")
                      .arg(bean.m_lDevId)
                      .arg(bean.m_strIP)
                      .arg(rc)
                      .arg(plain.size()));
        return CDevManager::kPasswordRefused;
    }
    return DB_OK;
}

QString unscramblePassword(const char *stored, qint64 devId)
{
    // A NULL column and an empty one both mean no password; neither is an error.
    if (!stored || !*stored)
        return QString();
    std::string plain;
    const int rc = ClearTextDecrypt(std::string(stored), plain);
    // An unreadable password does not cost the device: it is logged, and the row still loads, with
    // an empty password.
    if (rc != PSWD_OK) {
        LOG_ERROR(QString("stored password of device %1 cannot be read(err:%2)").arg(devId).arg(rc));
        return QString();
    }
    return QString::fromUtf8(plain.c_str());
}

// Binds and runs the insert of one device, whose project set has the given column text; 0,
// kPasswordRefused or the statement's failure.
int runInsert(IStatement *statement, const CUIDeviceBean &bean, const QByteArray &projectsText)
{
    // The password is scrambled before anything is bound or run, so a refused one leaves the table
    // untouched and the prepared statement ready for the next device.
    CScrambledPassword password;
    const int pswdRc = scramblePassword(bean, password);
    if (pswdRc != DB_OK)
        return pswdRc;
    statement->BindInt64(1, bean.m_lDevId);
    bindText(statement, 2, bean.m_strDevName);
    bindText(statement, 3, bean.m_strIP);
    statement->BindInt(4, bean.m_nPort);
    bindText(statement, 5, bean.m_strDevCode);
    bindText(statement, 6, bean.m_strUser);
    statement->BindString(7, password.text);
    statement->BindInt(8, static_cast<int>(bean.m_lDevType));
    bindText(statement, 9, bean.m_strSerialNum);
    bindText(statement, 10, bean.m_strModel);
    bindText(statement, 11, bean.m_strVersion);
    bindText(statement, 12, bean.m_strMac);
    // The text comes from the caller, so that SaveToProject can make it once for a whole list of
    // new devices. The overload below makes it from the bean.
    statement->BindString(13, projectsText.constData());
    statement->BindInt(14, static_cast<int>(bean.m_lUpgradeStatus));
    return statement->ExecuteUpdate();
}

int runInsert(IStatement *statement, const CUIDeviceBean &bean)
{
    return runInsert(statement, bean, CDevManager::ProjectIdsToText(bean.m_setProjectIds));
}

// Rewrites the columns of one device except its id, which selects the row. An UPDATE that matches
// no row is no error in SQLite, so callers first make sure that the cache holds the device.
int runFullUpdate(IStatement *statement, const CUIDeviceBean &bean)
{
    CScrambledPassword password;
    const int pswdRc = scramblePassword(bean, password);
    if (pswdRc != DB_OK)
        return pswdRc;
    bindText(statement, 1, bean.m_strDevName);
    statement->BindInt(2, bean.m_nPort);
    bindText(statement, 3, bean.m_strDevCode);
    bindText(statement, 4, bean.m_strUser);
    statement->BindString(5, password.text);
    statement->BindInt(6, static_cast<int>(bean.m_lDevType));
    bindText(statement, 7, bean.m_strSerialNum);
    bindText(statement, 8, bean.m_strModel);
    bindText(statement, 9, bean.m_strVersion);
    bindText(statement, 10, bean.m_strMac);
    statement->BindString(11, CDevManager::ProjectIdsToText(bean.m_setProjectIds).constData());
    bindText(statement, 12, bean.m_strIP);
    statement->BindInt(13, static_cast<int>(bean.m_lUpgradeStatus));
    statement->BindInt64(14, bean.m_lDevId);
    return statement->ExecuteUpdate();
}

// Writes the whole remaining project set, not a difference: the caller adds or removes ids first
// and passes the result.
int runProjectUpdate(IStatement *statement, const QSet<qint64> &projectIds, qint64 devId)
{
    statement->BindString(1, CDevManager::ProjectIdsToText(projectIds).constData());
    statement->BindInt64(2, devId);
    return statement->ExecuteUpdate();
}

int runDelete(IStatement *statement, qint64 devId)
{
    statement->BindInt64(1, devId);
    return statement->ExecuteUpdate();
}

CUIDeviceBean beanFromRow(IRecordSet *records)
{
    CUIDeviceBean bean;
    // The id is read first because unscramblePassword names it when the stored password cannot be
    // read.
    bean.m_lDevId = records->GetInt64("fl_dev_uuid");
    bean.m_strDevName = QString::fromUtf8(records->GetString("fl_dev_name"));
    bean.m_strIP = QString::fromUtf8(records->GetString("fl_dev_ip"));
    bean.m_nPort = records->GetInt("fl_dev_port");
    bean.m_strDevCode = QString::fromUtf8(records->GetString("fl_dev_code"));
    bean.m_strUser = QString::fromUtf8(records->GetString("fl_dev_loginuser"));
    bean.m_strPassword = unscramblePassword(records->GetString("fl_dev_loginpswd"), bean.m_lDevId);
    bean.m_lDevType = records->GetInt("fl_dev_type");
    bean.m_strSerialNum = QString::fromUtf8(records->GetString("fl_dev_serialnum"));
    bean.m_strModel = QString::fromUtf8(records->GetString("fl_dev_model"));
    bean.m_strVersion = QString::fromUtf8(records->GetString("fl_dev_version"));
    bean.m_strMac = QString::fromUtf8(records->GetString("fl_dev_mac"));
    bean.m_setProjectIds = CDevManager::ProjectIdsFromText(records->GetString("fl_dev_pjtid"));
    bean.m_lUpgradeStatus = records->GetInt("fl_dev_status");
    // The key is not a column. It is made from serial number, address, MAC and port, so those have
    // to be filled in before this line.
    bean.m_strDevKey = makeDevKey(bean.m_strSerialNum, bean.m_strIP, bean.m_strMac, bean.m_nPort);
    return bean;
}

void keepFirstFailure(int &first, int rc)
{
    // With DB_OK, DB_ERR_SQL and DB_ERR_STATEMENT coming in that order, DB_ERR_SQL stays. Later
    // successes do not clear it either.
    if (first == DB_OK && rc != DB_OK)
        first = rc;
}

// The store's connection; null, logged in the caller's name, when there is none.
IConnection *connectionFor(const char *caller)
{
    IConnection *connection = CDbManager::GetConnection();
    if (!connection)
        LOG_ERROR(QStringLiteral("GetConnection faild in %1").arg(QLatin1String(caller)));
    return connection;
}

// Whether the statement of one listed device succeeded; a failure is logged in the caller's name and
// kept when it is the operation's first.
bool rowWritten(int rc, const char *caller, int &firstFailure)
{
    if (rc == DB_OK)
        return true;
    LOG_ERROR(QStringLiteral("ExecuteUpdate failed in %1").arg(QLatin1String(caller)));
    keepFirstFailure(firstFailure, rc);
    return false;
}

} // namespace

// The cache changes of one store operation, applied in order once its transaction committed. Lookups
// during the operation see them, so a device listed twice is inserted once and then updated. The
// changes are looked up through an open-addressing table of positions in the change list: a list of
// 10,000 devices then costs no allocation per device.
class CDevCacheChanges
{
public:
    // Sizes the list and the table for one change per device. More changes than that still work,
    // as record() grows the table when it has to.
    void reserve(int count)
    {
        m_changes.reserve(static_cast<size_t>(count));
        growIndex(static_cast<size_t>(count));
    }
    void put(const CUIDeviceBean &bean) { put(std::make_shared<const CUIDeviceBean>(bean)); }
    void put(CDevManager::DevicePtr bean)
    {
        // The id is taken out before the move. Reading it in the same call would leave the order
        // of the two open, and the pointer might already be empty.
        const qint64 id = bean->m_lDevId;
        record(id, std::move(bean));
    }
    // A null bean is kept as a change of its own, so a lookup can tell a device erased by this
    // operation from one it never touched.
    void erase(qint64 id) { record(id, nullptr); }
    // -1 when the operation has not touched the id, 0 when it erased it, 1 with the bean it put.
    int find(qint64 id, CDevManager::DevicePtr *bean) const
    {
        // Without a table there is no mask to build and no slot to read, so an operation without
        // changes has to answer here.
        if (m_slots.empty())
            return -1;
        const quint32 position = m_slots[slotOf(id)];
        if (position == 0)
            return -1;
        // Slots count from 1 because 0 means empty: a slot value of 1 stands for m_changes[0].
        const Change &change = m_changes[position - 1];
        if (!change.bean)
            return 0;
        *bean = change.bean;
        return 1;
    }
    bool isEmpty() const { return m_changes.empty(); }

    struct Change
    {
        qint64 id;
        CDevManager::DevicePtr bean; // null: erased
    };
    // An id changed twice has two entries here. Both are applied in order, so the later one wins;
    // the table only ever points to the later one.
    std::vector<Change> m_changes;

private:
    void record(qint64 id, CDevManager::DevicePtr bean)
    {
        // Growing comes first: it guarantees an empty slot for the search below. A rebuild here
        // sees only the earlier changes, and the new one is entered right after it.
        growIndex(m_changes.size() + 1);
        // This is the position, counted from 1, that the change gets in the next line. If the id
        // was changed before, its slot is found again and now points to the newer change.
        m_slots[slotOf(id)] = static_cast<quint32>(m_changes.size() + 1);
        m_changes.push_back(Change{id, std::move(bean)});
    }
    // The slot that holds the id's latest change, or the empty slot where it goes.
    size_t slotOf(qint64 id) const
    {
        // The table size is a power of two, so size minus 1 has all lower bits set and the AND
        // keeps a slot in range, also when the search wraps from the last slot to the first.
        const size_t mask = m_slots.size() - 1;
        // The upper bits of the product choose the slot. With 16 slots m_shift is 60, and the four
        // bits left give 0 to 15.
        size_t slot = static_cast<size_t>((static_cast<quint64>(id) * 0x9E3779B97F4A7C15ull) >> m_shift) & mask;
        // Steps over slots taken by other ids. It ends because the table is at most half full, so
        // there is an empty slot to meet.
        while (m_slots[slot] != 0 && m_changes[m_slots[slot] - 1].id != id)
            slot = (slot + 1) & mask;
        return slot;
    }
    // Keeps the table at most half full for count changes; a larger table is filled again from the list,
    // later changes of an id taking its slot over from earlier ones.
    void growIndex(size_t count)
    {
        // Eight changes fit 16 slots exactly. The ninth needs 18, so the table doubles to 32 and
        // m_shift becomes 59. Reserving for 10,000 devices gives 32,768 slots at once and a shift
        // of 49.
        if (2 * count <= m_slots.size())
            return;
        size_t size = 16;
        int bits = 4;
        while (size < 2 * count) {
            size *= 2;
            ++bits;
        }
        // Slots depend on the table size, so the old ones are dropped and each change is entered
        // anew.
        m_slots.assign(size, 0);
        m_shift = 64 - bits;
        for (size_t i = 0; i < m_changes.size(); ++i)
            m_slots[slotOf(m_changes[i].id)] = static_cast<quint32>(i + 1);
    }

    // Positions in m_changes plus one; 0 marks an empty slot.
    std::vector<quint32> m_slots;
    // A shift by 64 would be undefined for a 64-bit value, but slotOf is reached only once
    // growIndex has made a table and set this.
    int m_shift = 64;
};

CDevManager *CDevManager::instance()
{
    // Once the store exists, this load is all a call costs.
    CDevManager *store = g_pDevManager.load();
    if (store)
        return store;
    QMutexLocker locker(&g_devInstanceMutex);
    // Looked at again under the mutex, since another thread may have made the store between the
    // first look and the lock.
    store = g_pDevManager.load();
    if (!store) {
        // The constructor reads the table while the mutex is held, and the mutex is not recursive,
        // so nothing it calls may come back to instance(). The pointer is published after the
        // load, so other threads never get a half-filled store.
        store = new CDevManager();
        g_pDevManager.store(store);
    }
    return store;
}

CDevManager::CDevManager()
{
    // The result is not kept: when the read fails, construction still completes, without any rows
    // added to the cache. ReloadCache can read them later.
    LoadDevices();
    LOG_DEBUG("devmanager initialized");
}

CDevManager::~CDevManager()
{
    QWriteLocker locker(&g_devCacheLock);
    g_devCache.clear();
}

// Joins the ids with commas, without one at either end. QSet has no fixed order, so {3, 7} may
// give "3,7" or "7,3"; compare the sets, not the texts.
QByteArray CDevManager::ProjectIdsToText(const QSet<qint64> &ids)
{
    QByteArray text;
    for (qint64 id : ids) {
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(id);
    }
    return text;
}

QSet<qint64> CDevManager::ProjectIdsFromText(const char *text)
{
    QSet<qint64> ids;
    if (!text)
        return ids;
    for (const QByteArray &part : QByteArray(text).split(',')) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok, 10);
        // Parts that are no number or not above 0 are dropped: "3,,x,0,7" gives {3, 7}. An empty
        // text splits into one empty part and so gives an empty set.
        if (ok && id > 0)
            ids.insert(id);
    }
    return ids;
}

namespace {
QString notFoundByAddress(const CUIDeviceBean &bean)
{
    return QString("Checked Not Exist DevIp:%1").arg(bean.m_strIP);
}
} // namespace

int CDevManager::LoadDevices()
{
    QList<CUIDeviceBean> rows;
    const int rc = QueryElement(rows);
    QWriteLocker locker(&g_devCacheLock);
    // emplace leaves an entry that is already there unchanged, so this fills an empty cache but
    // does not refresh a full one; ReloadCache clears it first. After a failed query the list is
    // empty and nothing is added.
    for (const CUIDeviceBean &bean : qAsConst(rows))
        g_devCache.emplace(bean.m_lDevId, std::make_shared<const CUIDeviceBean>(bean));
    return rc;
}

int CDevManager::ReloadCache()
{
    {
        // The write lock ends with this block. LoadDevices takes the database mutex, and taking
        // that while holding the cache lock would reverse the lock order and could deadlock with a
        // writer.
        QWriteLocker locker(&g_devCacheLock);
        g_devCache.clear();
    }
    return LoadDevices();
}

int CDevManager::QueryElement(QList<CUIDeviceBean> &list)
{
    DEV_TRACE("call CDevManager::QueryElement");
    // Cleared before anything can fail, so on an error the caller gets an empty list and not its
    // old content.
    list.clear();
    IConnection *connection = connectionFor("CDevManager::QueryElement");
    if (!connection)
        return DB_ERR_NO_HANDLE;
    // Held until the function returns, so no other thread's write lands between two rows of the
    // result.
    QMutexLocker dbLocker(&GetDbMutex());
    IStatement *statement = connection->CreateStatement(kSelectAllSql);
    IRecordSet *records = statement->ExecuteQuery();
    if (!records) {
        connection->ReleaseStatement(statement);
        LOG_ERROR("ExecuteQuery faild in CDevManager::QueryElement");
        return DB_ERR_SQL;
    }
    while (records->Next())
        list.append(beanFromRow(records));
    statement->ReleaseRecordSet(records);
    connection->ReleaseStatement(statement);
    return DB_OK;
}

CDevManager::DevicePtr CDevManager::findDevice(qint64 id, const CDevCacheChanges &pending, bool lockCache) const
{
    DevicePtr bean;
    // The operation's own changes come before the cache. For a device it erased, find answers 0
    // and leaves the pointer null, so the device counts as missing although the cache still holds
    // it.
    if (pending.find(id, &bean) >= 0)
        return bean;
    // With a null lock QReadLocker does nothing. The list operations pass false because they hold
    // the read lock over their whole loop.
    QReadLocker locker(lockCache ? &g_devCacheLock : nullptr);
    const auto it = g_devCache.find(id);
    // The returned pointer shares ownership, so the bean stays valid after the lock is gone, even
    // if its entry is replaced.
    return it == g_devCache.end() ? DevicePtr() : it->second;
}

int CDevManager::commitChanges(CDbTransaction &transaction, const CDevCacheChanges &changes)
{
    // The transaction object holds the database mutex past the commit, so the cache is updated
    // before any other writer can look at it. After a failed commit the table was rolled back and
    // the cache is not touched.
    const int rc = transaction.commit();
    if (rc == DB_OK)
        applyChanges(changes);
    return rc;
}

// The shared end of the single-device writes. The caller has already noted the change in changes,
// which is harmless if the statement fails: the notes are then dropped, not applied.
int CDevManager::commitOne(IConnection *connection, CDbTransaction &transaction, const CDevCacheChanges &changes,
                           const char *sql, const char *caller, const std::function<int(IStatement *)> &run)
{
    if (!connection) {
        LOG_ERROR(QStringLiteral("GetConnection faild in %1").arg(QLatin1String(caller)));
        return DB_ERR_NO_HANDLE;
    }
    CPreparedStatement statement(connection, sql);
    const int rc = run(statement.get());
    if (rc != DB_OK) {
        LOG_ERROR(QStringLiteral("ExecuteUpdate failed in %1").arg(QLatin1String(caller)));
        return rc; // rolled back by the transaction
    }
    return commitChanges(transaction, changes);
}

int CDevManager::writeStored(const CUIDeviceBean &bean, StoredWrite write, const char *sql, const char *caller,
                             const std::function<int(IStatement *)> &run)
{
    const QLatin1String name(caller);
    DEV_TRACE(QString("call %1[DevId:%2]").arg(name).arg(bean.m_lDevId));
    IConnection *connection = GetConnection();
    // Opened before the lookup, so no other thread can add or delete the device between the check
    // and the write. It accepts a null connection, which commitOne then reports.
    CDbTransaction transaction(connection);
    CDevCacheChanges changes;
    if (!findDevice(bean.m_lDevId, changes)) {
        // Deleting a device the store does not hold is an error; a device that is in no project yet
        // is not stored, so writing back its state is normal.
        if (write == StoredWrite::Delete)
            LOG_ERROR(QString("Checked Not Exist DevIp:%1").arg(bean.m_strIP));
        else
            DEV_TRACE(QString("Checked Not Exist DevIp:%1").arg(bean.m_strIP));
        // Both cases answer success, so a caller cannot tell from the result whether a row was
        // written.
        return DB_OK;
    }
    if (write == StoredWrite::Delete)
        changes.erase(bean.m_lDevId);
    else
        changes.put(bean);
    const int rc = commitOne(connection, transaction, changes, sql, caller, run);
    if (rc != DB_OK)
        return rc;
    DEV_TRACE(QString("%1(DevId:%2 name:%3 DevIp:%4) succeed")
                  .arg(name)
                  .arg(bean.m_lDevId)
                  .arg(bean.m_strDevName, bean.m_strIP));
    return DB_OK;
}

void CDevManager::applyChanges(const CDevCacheChanges &changes)
{
    // Spares the write lock, and with it a wait for readers, when no row was changed.
    if (changes.isEmpty())
        return;
    QWriteLocker locker(&g_devCacheLock);
    // Lists come mostly in ascending id: the place after the last change is where the next one goes, so
    // a list of new devices is appended without a search per device.
    auto hint = g_devCache.end();
    for (const CDevCacheChanges::Change &change : changes.m_changes) {
        if (change.bean) {
            // For new ids 5, 6 and 7 after a cache that ends at 4, the hint is the end each time
            // and no search is needed. A hint that does not fit costs a search but gives the same
            // result.
            hint = std::next(g_devCache.insert_or_assign(hint, change.id, change.bean));
        } else {
            g_devCache.erase(change.id);
            // The hint may have pointed at the entry just erased and would then be invalid, so it
            // starts again from the end.
            hint = g_devCache.end();
        }
    }
}

int CDevManager::AddElement(const CUIDeviceBean &bean)
{
    DEV_TRACE(QString("call CDevManager::AddElement[devname:%1, DevIp:%2]").arg(bean.m_strDevName, bean.m_strIP));
    IConnection *connection = GetConnection();
    CDbTransaction transaction(connection);
    CDevCacheChanges changes;
    // Asked before the put below, because after it findDevice would find the device among the
    // pending changes every time and no insert would ever run.
    const bool cached = findDevice(bean.m_lDevId, changes) != nullptr;
    changes.put(bean);
    const int rc = cached ? commitOne(connection, transaction, changes, kFullUpdateSql, "CDevManager::ModifyElement",
                                      [&bean](IStatement *statement) { return runFullUpdate(statement, bean); })
                          : commitOne(connection, transaction, changes, kInsertSql, "CDevManager::AddElement",
                                      [&bean](IStatement *statement) { return runInsert(statement, bean); });
    if (rc != DB_OK)
        return rc;
    if (cached) {
        DEV_TRACE(QString("CDevManager::ModifyElement(DevId:%1 name:%2 DevIp:%3) succeed")
                      .arg(bean.m_lDevId)
                      .arg(bean.m_strDevName, bean.m_strIP));
        LOG_INFO(QString("Checked Exist DevIp:%1").arg(bean.m_strIP));
    } else {
        DEV_TRACE(QString("add device(DevId:%1 DevName:%2 DevIp:%3) succeed")
                      .arg(bean.m_lDevId)
                      .arg(bean.m_strDevName, bean.m_strIP));
    }
    return DB_OK;
}

int CDevManager::AddElements(QList<CUIDeviceBean> &list)
{
    LOG_INFO("AddElements Begin");
    IConnection *connection = connectionFor("CDevManager::AddElements");
    if (!connection)
        return DB_ERR_NO_HANDLE;
    CDbTransaction transaction(connection);
    CDevCacheChanges changes;
    // Declaring both costs nothing until one of them is used.
    CPreparedStatement insert(connection, kInsertSql);
    CPreparedStatement update(connection, kFullUpdateSql);
    int firstFailure = DB_OK;
    changes.reserve(list.size());
    // Held over the loop: the cache changes only under the database mutex, which this operation holds.
    QReadLocker cacheLocker(&g_devCacheLock);
    for (const CUIDeviceBean &bean : qAsConst(list)) {
        // A device listed twice is inserted the first time and, as changes then knows it, updated
        // the second time; a second insert would break the primary key.
        if (findDevice(bean.m_lDevId, changes, false)) {
            const int rc = runFullUpdate(update.get(), bean);
            // A failed row is not put into changes, so the cache stays equal to the table, and a
            // later entry with the same id tries the insert or update afresh.
            if (!rowWritten(rc, "CDevManager::AddElements", firstFailure))
                continue;
            changes.put(bean);
            DEV_TRACE(QString("CDevManager::AddElements(DevId:%1 name:%2 DevIp:%3) succeed")
                          .arg(bean.m_lDevId)
                          .arg(bean.m_strDevName, bean.m_strIP));
            LOG_INFO(QString("Checked Exist DevIp:%1").arg(bean.m_strIP));
        } else {
            const int rc = runInsert(insert.get(), bean);
            if (!rowWritten(rc, "CDevManager::AddElement", firstFailure))
                continue;
            changes.put(bean);
            DEV_TRACE(QString("add device(DevId:%1 DevName:%2 DevIp:%3) succeed")
                          .arg(bean.m_lDevId)
                          .arg(bean.m_strDevName, bean.m_strIP));
        }
    }
    // commitChanges needs the write lock, which would wait forever for this thread's own read
    // lock.
    cacheLocker.unlock();
    // The rows that worked are committed even when others failed. A failed commit outranks a
    // failed row, as then nothing was stored at all.
    if (const int commitRc = commitChanges(transaction, changes); commitRc != DB_OK)
        return commitRc;
    LOG_INFO("AddElements End");
    return firstFailure;
}

// Removes the device with all its project memberships; DelElements takes it out of a single
// project.
int CDevManager::DelElement(const CUIDeviceBean &bean)
{
    return writeStored(bean, StoredWrite::Delete, kDeleteOneSql, "CDevManager::DelElement",
                       [&bean](IStatement *statement) { return runDelete(statement, bean.m_lDevId); });
}

int CDevManager::DelElements(qint64 projectId, QList<CUIDeviceBean> &list)
{
    LOG_INFO("DelElements Begin");
    DEV_TRACE(QString("CDevManager::DelElements[projectid:%1, count:%2]").arg(projectId).arg(list.size()));
    IConnection *connection = connectionFor("CDevManager::DelElement");
    if (!connection)
        return DB_ERR_NO_HANDLE;
    CDbTransaction transaction(connection);
    CDevCacheChanges changes;
    CPreparedStatement projectUpdate(connection, kProjectUpdateSql);
    CPreparedStatement remove(connection, kDeleteOneSql);
    int firstFailure = DB_OK;
    // Held over the loop: the cache changes only under the database mutex, which this operation holds.
    QReadLocker cacheLocker(&g_devCacheLock);
    for (const CUIDeviceBean &original : qAsConst(list)) {
        CUIDeviceBean bean = original;
        DEV_TRACE(QString("CDevManager::DelElements[projectid:%1, DevId:%2]").arg(projectId).arg(bean.m_lDevId));
        // Also catches a device listed twice: once the first entry has erased it, the second finds
        // it missing and is skipped.
        if (!findDevice(bean.m_lDevId, changes, false)) {
            LOG_ERROR(QString("Checked Not Exist DevIp:%1").arg(bean.m_strIP));
            continue;
        }
        if (!bean.m_setProjectIds.contains(projectId)) {
            LOG_ERROR(QString("DevIp:%1 Not Exist Projectid:%2").arg(bean.m_strIP).arg(projectId));
            continue;
        }
        bean.m_setProjectIds.remove(projectId);
        // Taking project 3 from {3, 7} leaves {7}, so only the column is rewritten. Taking it from
        // {3} leaves nothing, and a device in no project is not kept, so its row is deleted.
        if (!bean.m_setProjectIds.isEmpty()) {
            const int rc = runProjectUpdate(projectUpdate.get(), bean.m_setProjectIds, bean.m_lDevId);
            if (!rowWritten(rc, "CDevManager::DelElements", firstFailure))
                continue;
            changes.put(bean);
            DEV_TRACE(QString("CDevManager::DelElements(DevId:%1 DevIp:%2 ProId:%3) update succeed")
                          .arg(bean.m_lDevId)
                          .arg(bean.m_strIP)
                          .arg(projectId));
        } else {
            const int rc = runDelete(remove.get(), bean.m_lDevId);
            if (!rowWritten(rc, "CDevManager::DelElements", firstFailure))
                continue;
            changes.erase(bean.m_lDevId);
            DEV_TRACE(QString("CDevManager::DelElement(DevId:%1 DevIp:%2 ProId:%3) delete succeed")
                          .arg(bean.m_lDevId)
                          .arg(bean.m_strIP)
                          .arg(projectId));
        }
    }
    cacheLocker.unlock();
    if (const int commitRc = commitChanges(transaction, changes); commitRc != DB_OK)
        return commitRc;
    DEV_TRACE(QString("CDevManager::DelElements(projectid:%1, count:%2) succeed").arg(projectId).arg(list.size()));
    LOG_INFO("DelElements End");
    return firstFailure;
}

int CDevManager::ModifyElement(const CUIDeviceBean &bean)
{
    return writeStored(bean, StoredWrite::Update, kFullUpdateSql, "CDevManager::ModifyElement",
                       [&bean](IStatement *statement) { return runFullUpdate(statement, bean); });
}

// Full update for each listed device that is stored; the ones not stored are passed over without
// an error. The lookup, the transaction and the failure handling are in updateListed.
int CDevManager::ModifyElements(QList<CUIDeviceBean> &list)
{
    LOG_INFO("ModifyElements Begin");
    const int rc =
        updateListed(list, kFullUpdateSql, "CDevManager::ModifyElement", notFoundByAddress,
                     [](IStatement *statement, const CUIDeviceBean &bean) { return runFullUpdate(statement, bean); });
    LOG_INFO("ModifyElements End");
    return rc;
}

// Writes only the login columns of the listed devices, so names, addresses and projects in the
// table stay as they are.
int CDevManager::ModifyUserInfos(QList<CUIDeviceBean> &list)
{
    LOG_INFO("ModifyUserInfos Begin");
    const int rc = updateListed(list, kUserUpdateSql, "CDevManager::ModifyElement", notFoundByAddress,
                                [](IStatement *statement, const CUIDeviceBean &bean) {
                                    CScrambledPassword password;
                                    int status = scramblePassword(bean, password);
                                    // A refused password counts as this device's failure: its row
                                    // is not written, and updateListed goes on with the next one.
                                    if (status != DB_OK)
                                        return status;
                                    bindText(statement, 1, bean.m_strUser);
                                    statement->BindString(2, password.text);
                                    statement->BindInt64(3, bean.m_lDevId);
                                    return statement->ExecuteUpdate();
                                });
    LOG_INFO("ModifyUserInfos End");
    return rc;
}

// Writes address and port. The row is found by the device id, so it does not matter that the
// address itself is what changes.
int CDevManager::ModifyDevIp(QList<CUIDeviceBean> &list)
{
    LOG_INFO("ModifyDevIp Begin");
    const int rc = updateListed(
        list, kAddressUpdateSql, "CDevManager::ModifyDevIp",
        [](const CUIDeviceBean &bean) {
            return QString("Checked Not Exist DevIp:%1 DevMac:%2").arg(bean.m_strIP, bean.m_strMac);
        },
        [](IStatement *statement, const CUIDeviceBean &bean) {
            bindText(statement, 1, bean.m_strIP);
            statement->BindInt(2, bean.m_nPort);
            statement->BindInt64(3, bean.m_lDevId);
            return statement->ExecuteUpdate();
        });
    LOG_INFO("ModifyDevIp End");
    return rc;
}

// The common loop of the list updates: writeRow binds and runs one prepared statement per device,
// and notFoundText supplies the trace for a device that is not stored. Such a device is not a
// failure, so a list of unknown devices answers DB_OK.
int CDevManager::updateListed(const QList<CUIDeviceBean> &list, const char *sql, const char *caller,
                              const std::function<QString(const CUIDeviceBean &)> &notFoundText,
                              const std::function<int(IStatement *, const CUIDeviceBean &)> &writeRow)
{
    IConnection *connection = connectionFor(caller);
    if (!connection)
        return DB_ERR_NO_HANDLE;
    CDbTransaction transaction(connection);
    CDevCacheChanges changes;
    CPreparedStatement update(connection, sql);
    int firstFailure = DB_OK;
    // Held over the loop: the cache changes only under the database mutex, which this operation holds.
    QReadLocker cacheLocker(&g_devCacheLock);
    for (const CUIDeviceBean &bean : list) {
        if (!findDevice(bean.m_lDevId, changes, false)) {
            // A device that is in no project yet is not stored: writing its state back is normal.
            DEV_TRACE(notFoundText(bean));
            continue;
        }
        const int rc = writeRow(update.get(), bean);
        if (!rowWritten(rc, caller, firstFailure))
            continue;
        changes.put(bean);
    }
    // The read lock has to go before commitChanges asks for the write lock.
    cacheLocker.unlock();
    if (const int commitRc = commitChanges(transaction, changes); commitRc != DB_OK)
        return commitRc;
    return firstFailure;
}

int CDevManager::ClearElements()
{
    LOG_INFO("ClearElements Begin");
    const int rc = clearDeviceTable("CDevManager::ClearElements");
    if (rc == DB_OK)
        LOG_INFO("ClearElements End");
    return rc;
}

int CDevManager::ClearDevice()
{
    LOG_INFO("CDevManager::ClearDevice Begin");
    const int rc = clearDeviceTable("CDevManager::ClearDevice");
    if (rc == DB_OK)
        LOG_INFO("CDevManager::ClearDevice End");
    // This entry point reports any failed statement as an SQL failure.
    return rc == DB_OK || rc == DB_ERR_NO_HANDLE ? rc : DB_ERR_SQL;
}

int CDevManager::clearDeviceTable(const char *caller)
{
    IConnection *connection = connectionFor(caller);
    if (!connection)
        return DB_ERR_NO_HANDLE;
    CDbTransaction transaction(connection);
    CPreparedStatement remove(connection, "DELETE FROM tbl_device");
    int rc = remove.get()->ExecuteUpdate();
    if (rc == DB_OK)
        rc = transaction.commit();
    // Covers a failed delete as well as a failed commit. In the first case the transaction's
    // destructor rolls back on the return.
    if (rc != DB_OK) {
        LOG_ERROR(QStringLiteral("ExecuteUpdate failed in %1").arg(QLatin1String(caller)));
        return rc;
    }
    // The transaction is still in scope, so the database mutex is held and no device can be added
    // between the commit and this clearing.
    QWriteLocker locker(&g_devCacheLock);
    g_devCache.clear();
    return DB_OK;
}

// Appends to the list without clearing it, in ascending device id as the map is ordered.
int CDevManager::GetProDevList(qint64 projectId, QList<CUIDeviceBean> &list)
{
    QReadLocker locker(&g_devCacheLock);
    for (const auto &entry : g_devCache) {
        if (!entry.second->m_setProjectIds.contains(projectId))
            continue;
        list.append(*entry.second);
        // The replacement works on the copy in the list. The cached bean is shared and must stay
        // as it was stored.
        CUIDeviceBean &copy = list.last();
        replaceSpaceCode(copy.m_strModel, copy.m_strDevName);
    }
    return DB_OK;
}

QList<CUIDeviceBean> CDevManager::GetProDevList(qint64 projectId)
{
    QList<CUIDeviceBean> list;
    GetProDevList(projectId, list);
    return list;
}

int CDevManager::GetProDevCount(qint64 projectId)
{
    QReadLocker locker(&g_devCacheLock);
    int count = 0;
    for (const auto &entry : g_devCache)
        count += entry.second->m_setProjectIds.contains(projectId) ? 1 : 0;
    return count;
}

int CDevManager::GetDevCount()
{
    QReadLocker locker(&g_devCacheLock);
    return static_cast<int>(g_devCache.size());
}

int CDevManager::GetAllDevList(QList<CUIDeviceBean> &list)
{
    QReadLocker locker(&g_devCacheLock);
    // Counts what the list already holds, since the devices are appended: 5 entries and 20 cached
    // devices reserve 25.
    list.reserve(list.size() + static_cast<int>(g_devCache.size()));
    for (const auto &entry : g_devCache) {
        list.append(*entry.second);
        CUIDeviceBean &copy = list.last();
        replaceSpaceCode(copy.m_strModel, copy.m_strDevName);
    }
    return DB_OK;
}

QList<CUIDeviceBean> CDevManager::GetAllDevList()
{
    QList<CUIDeviceBean> list;
    GetAllDevList(list);
    return list;
}

// Asks the table and not the cache. maxId is written only on success, and an empty table gives 0.
int CDevManager::GetMaxDevId(qint64 &maxId)
{
    DEV_TRACE("call CDevManager::GetMaxDevId");
    IConnection *connection = connectionFor("CDevManager::GetMaxDevId");
    if (!connection)
        return DB_ERR_NO_HANDLE;
    QMutexLocker dbLocker(&GetDbMutex());
    IStatement *statement = connection->CreateStatement(kMaxIdSql);
    IRecordSet *records = statement->ExecuteQuery();
    if (!records) {
        connection->ReleaseStatement(statement);
        LOG_ERROR("ExecuteQuery faild in CDevManager::GetMaxDevId");
        return DB_ERR_SQL;
    }
    int rc = DB_OK;
    qint64 value = 0;
    if (records->Next())
        value = records->GetInt64(0); // MAX over no rows is NULL, read as 0
    else
        rc = DB_ERR_STATEMENT; // an aggregate always yields a row; none means the step failed
    // Released before rc is looked at, so the path without a row gives back the record set and the
    // statement too.
    statement->ReleaseRecordSet(records);
    connection->ReleaseStatement(statement);
    if (rc != DB_OK) {
        LOG_ERROR("GetMaxDevId: the query yielded no row");
        return rc;
    }
    maxId = value;
    return DB_OK;
}

int CDevManager::SaveToProject(qint64 projectId, QList<CUIDeviceBean> &list)
{
    LOG_INFO("SaveToProject Begin");
    IConnection *connection = connectionFor("CDevManager::SaveToProject");
    if (!connection)
        return DB_ERR_NO_HANDLE;
    CDbTransaction transaction(connection);
    CDevCacheChanges changes;
    CPreparedStatement insert(connection, kInsertSql);
    CPreparedStatement projectUpdate(connection, kProjectUpdateSql);
    int firstFailure = DB_OK;
    changes.reserve(list.size());
    // New devices mostly carry no project yet: they all get one shared set of this project, whose column
    // text is made once.
    const QSet<qint64> onlyThisProject{projectId};
    const QByteArray onlyThisProjectText = ProjectIdsToText(onlyThisProject);
    // Held over the loop: the cache changes only under the database mutex, which this operation holds.
    QReadLocker cacheLocker(&g_devCacheLock);
    for (const CUIDeviceBean &original : qAsConst(list)) {
        // Looks among this operation's changes first, so a device listed twice is inserted once
        // and skipped the second time, as it then already belongs to the project.
        const DevicePtr stored = findDevice(original.m_lDevId, changes, false);
        if (stored && stored->m_setProjectIds.contains(projectId))
            continue;
        // A stored device has only its project column written, so the cache takes the stored values too: the
        // caller's copy may hold a newer name or address, which the next start would take back.
        auto bean = std::make_shared<CUIDeviceBean>(stored ? *stored : original);
        if (stored) {
            // A stored device in {3} saved to project 7 becomes a member of both. The insert works
            // on the new bean, so the cached one keeps {3} until the commit.
            bean->m_setProjectIds.insert(projectId);
            const int rc = runProjectUpdate(projectUpdate.get(), bean->m_setProjectIds, bean->m_lDevId);
            if (!rowWritten(rc, "CDevManager::SaveToProject", firstFailure))
                continue;
            DEV_TRACE(QString("CDevManager::SaveToProject(DevId:%1 DevIp:%2 ProId:%3) update succeed")
                          .arg(bean->m_lDevId)
                          .arg(bean->m_strIP)
                          .arg(projectId));
        } else {
            int rc = DB_OK;
            // With no project of its own the device takes the shared set and the text made above.
            // Otherwise its own projects are kept, this one is added and the text is made from the
            // result.
            if (bean->m_setProjectIds.isEmpty()) {
                bean->m_setProjectIds = onlyThisProject;
                rc = runInsert(insert.get(), *bean, onlyThisProjectText);
            } else {
                bean->m_setProjectIds.insert(projectId);
                rc = runInsert(insert.get(), *bean);
            }
            if (!rowWritten(rc, "CDevManager::SaveToProject", firstFailure))
                continue;
            DEV_TRACE(QString("CDevManager::SaveToProject(DevId:%1 DevIp:%2 ProId:%3) add succeed")
                          .arg(bean->m_lDevId)
                          .arg(bean->m_strIP)
                          .arg(projectId));
        }
        // Moved in without another copy of the bean. From here on it is shared and must not be
        // changed, so this comes after the last use in the loop.
        changes.put(std::move(bean));
    }
    cacheLocker.unlock();
    if (const int commitRc = commitChanges(transaction, changes); commitRc != DB_OK)
        return commitRc;
    LOG_INFO("SaveToProject End");
    return firstFailure;
}

// Takes the projects away from the devices only; the rows of tbl_project are not touched here.
int CDevManager::DeleteProjects(const QList<CProjectBean> &projects)
{
    LOG_INFO("CDevManager::DeleteProjects Begin");
    IConnection *connection = connectionFor("CDevManager::DeleteProjects");
    if (!connection)
        return DB_ERR_NO_HANDLE;
    QSet<qint64> deletedIds;
    for (const CProjectBean &project : projects)
        deletedIds.insert(project.llProId);

    // Opened before the cache is read, so the list of affected devices cannot go out of date until
    // the changes are applied.
    CDbTransaction transaction(connection);
    // The devices to change are taken from the cache first; the cache itself changes only after the
    // commit, so a failed write leaves a device as it was in both.
    QList<CUIDeviceBean> affected;
    {
        QReadLocker locker(&g_devCacheLock);
        for (const auto &entry : g_devCache) {
            if (entry.second->m_setProjectIds.intersects(deletedIds))
                affected.append(*entry.second);
        }
    }
    CDevCacheChanges changes;
    CPreparedStatement projectUpdate(connection, kProjectUpdateSql);
    CPreparedStatement remove(connection, kDeleteOneSql);
    int firstFailure = DB_OK;
    for (CUIDeviceBean &bean : affected) {
        // Worked out before the subtraction, for the trace lines. Deleting projects 2 and 5 from a
        // device in {1, 2, 3} drops {2} and leaves {1, 3}; a device in {2} alone is left with none
        // and is deleted.
        const QSet<qint64> dropped = bean.m_setProjectIds & deletedIds;
        bean.m_setProjectIds.subtract(deletedIds);
        const QString droppedText = QString::fromLatin1(ProjectIdsToText(dropped));
        if (!bean.m_setProjectIds.isEmpty()) {
            const int rc = runProjectUpdate(projectUpdate.get(), bean.m_setProjectIds, bean.m_lDevId);
            if (!rowWritten(rc, "CDevManager::DeleteProjects", firstFailure))
                continue;
            changes.put(bean);
            DEV_TRACE(QString("CDevManager::DeleteProjects(DevId:%1 DevIp:%2 ProId:%3) update succeed")
                          .arg(bean.m_lDevId)
                          .arg(bean.m_strIP, droppedText));
        } else {
            const int rc = runDelete(remove.get(), bean.m_lDevId);
            if (!rowWritten(rc, "CDevManager::DeleteProjects", firstFailure))
                continue;
            changes.erase(bean.m_lDevId);
            DEV_TRACE(QString("CDevManager::DeleteProjects(DevId:%1 DevIp:%2 ProId:%3) delete succeed")
                          .arg(bean.m_lDevId)
                          .arg(bean.m_strIP, droppedText));
        }
    }
    if (const int commitRc = commitChanges(transaction, changes); commitRc != DB_OK)
        return commitRc;
    LOG_INFO("CDevManager::DeleteProjects End");
    return firstFailure;
}
