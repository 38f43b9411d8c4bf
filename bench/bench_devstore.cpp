// The device store against raw SQLite: 10,000 devices saved into a project through CDevManager (one
// list call) and read back, compared in the same run with prepared inserts of the same rows in one
// transaction and a read of them. Prints the median times and the ratio raw / store (goal: 0.8 or more).
// The list reads as the device list page makes them (the store's project list, and the page's own
// store handing out its devices) against the raw SELECT of the same rows (goal: at most 2x).
//
// Usage: bench_devstore [devices] [repetitions]

#include "common/common_pswd.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "devlist/basic_devListStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Shared by both sides: it is the project given to SaveToProject and GetProDevList, the current
// project of the page store, and, as text, the fl_dev_pjtid value of each raw row.
const qint64 kProjectId = 2;

// One device with its text already in UTF-8 and its password already scrambled, so that runRaw
// times SQLite's work and not these conversions.
struct RawRow
{
    qint64 id;
    QByteArray name, ip, code, user, password, serial, model, version, mac, projects;
    int port, type, status;
};

CUIDeviceBean makeDevice(qint64 id)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strDevName = QStringLiteral("Camera %1").arg(id);
    // The second octet is not wrapped, so it stays within 255 only for ids below 16777216; the
    // matching MAC byte is reduced modulo 256.
    bean.m_strIP = QStringLiteral("10.%1.%2.%3").arg(id / 65536).arg((id / 256) % 256).arg(id % 256);
    bean.m_nPort = 8000;
    bean.m_strDevCode = QStringLiteral("C%1").arg(id);
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("Pa55word-%1").arg(id);
    bean.m_lDevType = 1;
    bean.m_strSerialNum = QStringLiteral("SN2107%1").arg(id, 8, 10, QLatin1Char('0'));
    bean.m_strModel = QStringLiteral("IPC-B2%1").arg(id % 7);
    bean.m_strVersion = QStringLiteral("V3.%1.0").arg(id % 5);
    bean.m_strMac = QStringLiteral("48:ea:63:%1:%2:%3")
                        .arg(id / 65536 % 256, 2, 16, QLatin1Char('0'))
                        .arg(id / 256 % 256, 2, 16, QLatin1Char('0'))
                        .arg(id % 256, 2, 16, QLatin1Char('0'));
    bean.m_lUpgradeStatus = 2;
    return bean;
}

RawRow rawRowOf(const CUIDeviceBean &bean)
{
    std::string scrambled;
    // A password that can't be scrambled becomes an empty one; the row is still built and
    // inserted.
    if (ClearTextEncrypt(bean.m_strPassword.toStdString(), scrambled) != PSWD_OK)
        scrambled.clear();
    // The values are matched to the members by position. Many neighbours share the type
    // QByteArray, so a changed order here or in RawRow would compile and silently swap columns.
    return RawRow{bean.m_lDevId,
                  bean.m_strDevName.toUtf8(),
                  bean.m_strIP.toUtf8(),
                  bean.m_strDevCode.toUtf8(),
                  bean.m_strUser.toUtf8(),
                  QByteArray::fromStdString(scrambled),
                  bean.m_strSerialNum.toUtf8(),
                  bean.m_strModel.toUtf8(),
                  bean.m_strVersion.toUtf8(),
                  bean.m_strMac.toUtf8(),
                  QByteArray::number(kProjectId),
                  bean.m_nPort,
                  static_cast<int>(bean.m_lDevType),
                  static_cast<int>(bean.m_lUpgradeStatus)};
}

// Reduces the result to success or failure; rows and error text are dropped.
bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Both times are set together, and only after a run has passed its checks, so a negative insertMs
// is enough to tell that the whole run failed.
struct Timing
{
    double insertMs = -1;
    double readMs = -1;
};

// Raw SQLite on its own file with the same schema and settings: one transaction, one prepared insert,
// then one SELECT over every row. Milliseconds of each; -1 on a failure.
Timing runRaw(const QString &path, const std::vector<RawRow> &rows)
{
    Timing timing;
    // Each repetition uses the same path. A file left from the previous one would already hold the
    // table and the same primary keys.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return timing;
    // SQLite then doesn't wait for data to reach the disk, so the commit time leaves that wait
    // out. The setting can't be changed inside a transaction, so it comes before BEGIN.
    exec(db, "PRAGMA synchronous = OFF");
    // Table creation is not timed. A BIGINT PRIMARY KEY is not an alias of the rowid, so each
    // insert also maintains a separate unique index.
    exec(db, "CREATE TABLE tbl_device(fl_dev_uuid BIGINT PRIMARY KEY,fl_dev_type INTEGER,fl_dev_name VARCHAR(64) NOT "
             "NULL,fl_dev_ip VARCHAR(64) NOT NULL,fl_dev_port INTEGER,fl_dev_code VARCHAR(64),fl_dev_pid BIGINT,"
             "fl_dev_loginuser VARCHAR(64),fl_dev_loginpswd VARCHAR(64),fl_dev_model VARCHAR(64),fl_dev_serialnum "
             "VARCHAR(64),fl_dev_version VARCHAR(64),fl_dev_mac VARCHAR(64),fl_dev_pjtid VARCHAR(512) NOT NULL "
             "DEFAULT(''),fl_dev_status INTEGER NOT NULL DEFAULT 2);");

    QElapsedTimer timer;
    timer.start();
    // Without this, each insert would commit by itself. From here on, ok carries the first failure
    // forward, and the later steps are skipped.
    bool ok = exec(db, "BEGIN DEFERRED;");
    sqlite3_stmt *insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db,
                                  "INSERT INTO tbl_device(fl_dev_uuid, fl_dev_name, fl_dev_ip, fl_dev_port, "
                                  "fl_dev_code, fl_dev_loginuser, fl_dev_loginpswd, fl_dev_type, fl_dev_serialnum, "
                                  "fl_dev_model, fl_dev_version, fl_dev_mac, fl_dev_pjtid, fl_dev_status) "
                                  "VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)",
                                  -1, &insert, nullptr) == SQLITE_OK;
    // Testing ok here ends the loop at the first failed insert and keeps it from running at all
    // when the prepare failed.
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        const RawRow &row = rows[i];
        sqlite3_bind_int64(insert, 1, row.id);
        // The length -1 makes SQLite read up to the terminating zero byte, and SQLITE_TRANSIENT
        // makes it take its own copy of the text.
        sqlite3_bind_text(insert, 2, row.name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, row.ip.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, row.port);
        sqlite3_bind_text(insert, 5, row.code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, row.user.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, row.password.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 8, row.type);
        sqlite3_bind_text(insert, 9, row.serial.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 10, row.model.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 11, row.version.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 12, row.mac.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 13, row.projects.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 14, row.status);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A statement must be reset before it can be bound again. Old bindings survive the reset,
        // but all 14 are overwritten for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT;");
    // Covers the whole path from BEGIN through the prepare and the inserts to the commit.
    const double insertMs = timer.nsecsElapsed() / 1e6;
    timer.restart();

    // Read back: every column of every row into text, as a caller would copy it.
    sqlite3_stmt *select = nullptr;
    size_t readRows = 0;
    size_t bytes = 0;
    if (ok && sqlite3_prepare_v2(db, "SELECT * FROM tbl_device", -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(select); ++c) {
                // Integer columns are converted to text here too. fl_dev_pid is never filled, so
                // it reads as a null pointer and counts as 0 bytes.
                const unsigned char *text = sqlite3_column_text(select, c);
                bytes += text ? std::string(reinterpret_cast<const char *>(text)).size() : 0;
            }
            ++readRows;
        }
    }
    sqlite3_finalize(select);
    const double readMs = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    // A read that stopped early shows up as a row count that differs from the input, and the
    // timing then stays at -1.
    if (ok && readRows == rows.size() && bytes > 0)
        timing = Timing{insertMs, readMs};
    return timing;
}

// The store: one SaveToProject of every device, then the project's list. Milliseconds of each; -1 on
// a failure.
Timing runStore(QList<CUIDeviceBean> &devices)
{
    Timing timing;
    CDevManager *store = CDevManager::instance();
    // Emptied before the timer starts, so each repetition saves into a store without the previous
    // one's devices.
    if (store->ClearDevice() != 0)
        return timing;
    QElapsedTimer timer;
    timer.start();
    const int rc = store->SaveToProject(kProjectId, devices);
    const double insertMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    QList<CUIDeviceBean> readBack;
    store->GetProDevList(kProjectId, readBack);
    const double readMs = timer.nsecsElapsed() / 1e6;
    // The list read back is checked by its size only; the field values are not compared.
    if (rc == 0 && readBack.size() == devices.size())
        timing = Timing{insertMs, readMs};
    return timing;
}

// The page's store holding the project's devices: one read of its whole list. Milliseconds; -1 when the
// read misses a device.
double runPageStoreRead(const QList<CUIDeviceBean> &devices)
{
    // Built and filled anew on each call, before the timer starts, so that only devices() is
    // measured.
    CDevListStore pageStore;
    pageStore.setCurrentProjectId(kProjectId);
    pageStore.replaceAll(devices);
    QElapsedTimer timer;
    timer.start();
    const CSharedBeanList read = pageStore.devices();
    const double readMs = timer.nsecsElapsed() / 1e6;
    return read.size() == devices.size() ? readMs : -1;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count yields the upper of the
// two middle values: of 4 sorted values, the one at index 2. The list must not be empty, which
// main ensures with at least one repetition.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for text that isn't a number, so such an argument gives 1 and not the
    // default.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int repetitions = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    // Set before InitDatabase so that the variable already names the temporary directory when the
    // database starts.
    qputenv("VANTIX_APP_DIR", dir.path().toLocal8Bit());
    if (CDbManager::InitDatabase() != 0) {
        std::fprintf(stderr, "database start failed\n");
        return 1;
    }

    QList<CUIDeviceBean> devices;
    std::vector<RawRow> rows;
    devices.reserve(count);
    rows.reserve(static_cast<size_t>(count));
    // Devices and raw rows are built once, outside the timings, and both sides reuse them in every
    // repetition.
    for (int i = 1; i <= count; ++i) {
        devices.append(makeDevice(i));
        rows.push_back(rawRowOf(devices.last()));
    }

    std::vector<double> storeInsert, storeRead, rawInsert, rawRead, pageRead;
    // Store and raw runs alternate, so a slow spell of the machine tends to affect both and not
    // just one.
    for (int r = 0; r < repetitions; ++r) {
        const Timing store = runStore(devices);
        const Timing raw = runRaw(dir.filePath(QStringLiteral("raw.db")), rows);
        if (store.insertMs < 0 || raw.insertMs < 0) {
            std::fprintf(stderr, "run %d failed\n", r);
            return 1;
        }
        storeInsert.push_back(store.insertMs);
        storeRead.push_back(store.readMs);
        rawInsert.push_back(raw.insertMs);
        rawRead.push_back(raw.readMs);
        pageRead.push_back(runPageStoreRead(devices));
        if (pageRead.back() < 0) {
            std::fprintf(stderr, "run %d: the page store's read missed devices\n", r);
            return 1;
        }
    }
    const double si = median(storeInsert), sr = median(storeRead);
    const double ri = median(rawInsert), rr = median(rawRead);
    std::printf("devices: %d, repetitions: %d (medians)\n", count, repetitions);
    std::printf("insert  store SaveToProject: %8.1f ms   raw prepared inserts, one transaction: %8.1f ms\n", si, ri);
    std::printf("read    store GetProDevList: %8.1f ms   raw SELECT of every row:               %8.1f ms\n", sr, rr);
    // Raw time is on top here, so higher is better for the store: 80 ms raw against 100 ms gives
    // 0.80.
    std::printf("ratio raw/store, insert: %.2f (goal >= 0.80)\n", ri / si);
    // Divides sums of medians, which is not the same as the median of each repetition's total.
    std::printf("ratio raw/store, insert + read back: %.2f\n", (ri + rr) / (si + sr));
    const double pr = median(pageRead);
    std::printf("read    page store devices(): %8.3f ms\n", pr);
    // The store's time is on top here, so lower is better: 60 ms against 30 ms raw gives 2.00.
    std::printf("ratio store list read/raw SELECT: %.2f (goal <= 2.00)\n", sr / rr);
    std::printf("ratio page store list read/raw SELECT: %.3f (goal <= 2.00)\n", pr / rr);
    // Closed before main returns, because the destructor of dir then deletes the directory.
    CDbManager::CloseConnection();
    return 0;
}
