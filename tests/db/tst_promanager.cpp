// The project store: add, duplicate names, rename and delete, with the cache and the file agreeing after
// every step (the file is read again through a second connection).

#include "db/dbmanager.h"
#include "db/promanager.h"
#include "dbtestutil.h"
#include "support/testenv.h"

#include <QtTest>

#include <memory>

#include <time.h>

// Runs the CProManager singleton against a new database for each test and compares its cached
// projects with the rows of tbl_project. Each test starts with one project, "Default Project" with
// id 1, so the first project added gets id 2. Raw SQL prepares states the store would not produce
// itself, such as an empty table, old time stamps or a row that refuses deletion. The last test
// checks the conversion from UTC to local time on its own, under a changed TZ.
class TestProManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyTableGivesEmptyList();
    void addsProjectAndRefusesExactDuplicate();
    void renameStampsModifyTimeInFileAndCache();
    void renameOfUnknownIdAddsNothing();
    void deletesEveryListedProjectThatCanGo();
    void convertsStoredUtcToLocalTime_data();
    void convertsStoredUtcToLocalTime();

private:
    // Cached projects as (id, name, remarks) rows, to compare with the file.
    static QVector<QStringList> cachedRows();
    QVector<QStringList> fileRows();

    std::unique_ptr<CTestAppDir> m_dir;
    CProManager *m_store = nullptr;
};

// The directory comes first, then the database in it, then the reload, which replaces projects the
// singleton still holds from the test before.
void TestProManager::init()
{
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    m_store = CProManager::instance();
    m_store->ReloadCache();
}

void TestProManager::cleanup()
{
    CDbManager::CloseConnection();
    m_dir.reset();
}

// Ids, names and remarks only; times are left out because they depend on the clock. The list is
// not sorted here, so the store must answer in id order to match the file.
QVector<QStringList> TestProManager::cachedRows()
{
    QList<CProjectBean> projects;
    CProManager::instance()->GetProElements(projects);
    QVector<QStringList> rows;
    for (const CProjectBean &bean : projects)
        rows << QStringList{QString::number(bean.llProId), bean.strProName, bean.strProRemarks};
    return rows;
}

QVector<QStringList> TestProManager::fileRows()
{
    CRawDb raw(m_dir->filePath(QStringLiteral("vxdb3.db")));
    return raw.rows(
        QStringLiteral("SELECT fl_pro_id, fl_pro_name, fl_pro_remarks FROM tbl_project ORDER BY fl_pro_id"));
}

void TestProManager::emptyTableGivesEmptyList()
{
    {
        CRawDb raw(m_dir->filePath(QStringLiteral("vxdb3.db")));
        // Removes the default project behind the store's back, so the reload has to cope with a
        // table without rows.
        QVERIFY(raw.exec(QStringLiteral("DELETE FROM tbl_project;")));
    }
    QCOMPARE(m_store->ReloadCache(), 0);
    // Starts with one element to show that the call replaces the list. GetProDevList of the device
    // store appends instead.
    std::list<CProjectBean> projects{CProjectBean()};
    QCOMPARE(m_store->GetProElements(projects), 0);
    QVERIFY(projects.empty());
}

// Names are compared exactly: a second "Site A" is answered with 2032 by both AddProElement and
// IsNameExist, while "site a" counts as a different project and gets id 3.
void TestProManager::addsProjectAndRefusesExactDuplicate()
{
    CProjectBean bean;
    bean.strProName = QStringLiteral("Site A");
    bean.strProRemarks = QStringLiteral("north gate, 2nd floor");
    QCOMPARE(m_store->AddProElement(bean), 0);
    // The caller's record stays as it was; the cache holds the new id and times.
    QCOMPARE(bean.llProId, -1);
    QVERIFY(bean.strCreateTime.isEmpty());

    QList<CProjectBean> projects;
    m_store->GetProElements(projects);
    QCOMPARE(projects.size(), 2);
    const CProjectBean added = projects.last();
    QCOMPARE(added.llProId, 2);
    QVERIFY(!added.strCreateTime.isEmpty());
    // A new project starts with equal creation and change times; only a later change sets them
    // apart.
    QCOMPARE(added.strCreateTime, added.strModifyTime);
    QVERIFY(QDateTime::fromString(added.strCreateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());

    QCOMPARE(m_store->AddProElement(bean), 2032);
    QCOMPARE(m_store->IsNameExist(bean), 2032);
    CProjectBean otherCase;
    otherCase.strProName = QStringLiteral("site a");
    QCOMPARE(m_store->IsNameExist(otherCase), 0);
    QCOMPARE(m_store->AddProElement(otherCase), 0);

    const QVector<QStringList> expected = {
        {"1", "Default Project", ""}, {"2", "Site A", "north gate, 2nd floor"}, {"3", "site a", ""}};
    QCOMPARE(cachedRows(), expected);
    QCOMPARE(fileRows(), expected);
}

void TestProManager::renameStampsModifyTimeInFileAndCache()
{
    CProjectBean bean;
    bean.strProName = QStringLiteral("Depot");
    QCOMPARE(m_store->AddProElement(bean), 0);
    {
        CRawDb raw(m_dir->filePath(QStringLiteral("vxdb3.db")));
        // Changes the file but not the cache, which still holds today's creation time. If a rename
        // wrote that column too, the old date checked below would be lost.
        QVERIFY(raw.exec(QStringLiteral("UPDATE tbl_project SET fl_pro_createtime='2020-01-01 00:00:00', "
                                        "fl_pro_modifytime='2020-01-01 00:00:00' WHERE fl_pro_id=2;")));
    }
    QList<CProjectBean> projects;
    m_store->GetProElements(projects);
    CProjectBean edited = projects.last();
    edited.strProName = QStringLiteral("Depot East");
    edited.strProRemarks = QStringLiteral("moved");
    // Emptied so that a value found afterwards must come from ModifyProElement, which fills it in
    // the caller's record.
    edited.strModifyTime.clear();
    QCOMPARE(m_store->ModifyProElement(edited), 0);
    QVERIFY(!edited.strModifyTime.isEmpty());

    CRawDb raw(m_dir->filePath(QStringLiteral("vxdb3.db")));
    const QVector<QStringList> times =
        raw.rows(QStringLiteral("SELECT fl_pro_createtime, fl_pro_modifytime FROM tbl_project WHERE fl_pro_id=2"));
    QCOMPARE(times.first().at(0), QStringLiteral("2020-01-01 00:00:00")); // creation time never changes
    // The file holds UTC while the caller gets local time, so the stored value is converted before
    // the two are compared.
    QCOMPARE(QString::fromStdString(CProManager::UtcToLocal(times.first().at(1).toUtf8().constData())),
             edited.strModifyTime);
    const QVector<QStringList> expected = {{"1", "Default Project", ""}, {"2", "Depot East", "moved"}};
    QCOMPARE(cachedRows(), expected);
    QCOMPARE(fileRows(), expected);
    m_store->GetProElements(projects);
    QCOMPARE(projects.last().strModifyTime, edited.strModifyTime);
    // Its own name counts as taken.
    QCOMPARE(m_store->IsNameExist(edited), 2032);
}

// Changing an id that is not stored answers 0, as in the device store, but neither adds a row nor
// touches the caller's time stamp.
void TestProManager::renameOfUnknownIdAddsNothing()
{
    CProjectBean ghost;
    ghost.llProId = 77;
    ghost.strProName = QStringLiteral("ghost");
    ghost.strModifyTime = QStringLiteral("unchanged");
    QCOMPARE(m_store->ModifyProElement(ghost), 0);
    QCOMPARE(ghost.strModifyTime, QStringLiteral("unchanged"));
    const QVector<QStringList> expected = {{"1", "Default Project", ""}};
    QCOMPARE(cachedRows(), expected);
    QCOMPARE(fileRows(), expected);
}

void TestProManager::deletesEveryListedProjectThatCanGo()
{
    for (const char *name : {"P2", "P3", "P4"}) {
        CProjectBean bean;
        bean.strProName = QString::fromLatin1(name);
        QCOMPARE(m_store->AddProElement(bean), 0);
    }
    {
        CRawDb raw(m_dir->filePath(QStringLiteral("vxdb3.db")));
        // Refuses to delete project 3, the middle one of the three listed, so the test sees
        // whether the one after it is still handled.
        QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER keep3 BEFORE DELETE ON tbl_project WHEN old.fl_pro_id=3 "
                                        "BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
    }
    QList<CProjectBean> all;
    m_store->GetProElements(all);
    // Leaves out the default project and keeps ids 2, 3 and 4.
    QList<CProjectBean> doomed = all.mid(1);
    QCOMPARE(doomed.size(), 3);
    // The one that could not go is reported; the others are gone from file and cache.
    QVERIFY(m_store->DelProElements(doomed) != 0);
    const QVector<QStringList> expected = {{"1", "Default Project", ""}, {"3", "P3", ""}};
    QCOMPARE(cachedRows(), expected);
    QCOMPARE(fileRows(), expected);

    // The default project has no special protection: deleting it by id works like any other.
    QCOMPARE(m_store->DelProElement(1), 0);
    QCOMPARE(cachedRows(), QVector<QStringList>({{"3", "P3", ""}}));
    QCOMPARE(fileRows(), QVector<QStringList>({{"3", "P3", ""}}));
}

void TestProManager::convertsStoredUtcToLocalTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("utc");
    QTest::addColumn<QString>("local");
    // In POSIX TZ text the sign counts hours to add to local time to get UTC, so "CST-8" lies
    // east: 12:00 becomes 20:00. "EST5" lies west, and 03:30 becomes 22:30 on the day before, 29
    // February in a leap year.
    QTest::newRow("eight hours east") << QByteArray("CST-8") << QByteArray("2024-03-01 12:00:00")
                                      << QStringLiteral("2024-03-01 20:00:00");
    QTest::newRow("over midnight west") << QByteArray("EST5") << QByteArray("2024-03-01 03:30:00")
                                        << QStringLiteral("2024-02-29 22:30:00");
    QTest::newRow("empty stays empty") << QByteArray("CST-8") << QByteArray("") << QString();
}

void TestProManager::convertsStoredUtcToLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, utc);
    QFETCH(QString, local);
    // A null array means TZ was not set at all, which differs from set but empty. The restore
    // below keeps that difference.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", zone);
    // Makes the C library read the new TZ value now; setting the variable alone need not affect
    // later conversions.
    tzset();
    const QString converted = QString::fromStdString(CProManager::UtcToLocal(utc.constData()));
    // TZ is put back before the comparison, because a failing QCOMPARE returns at once and would
    // leave the changed zone to the rows that follow.
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    QCOMPARE(converted, local);
}

QTEST_GUILESS_MAIN(TestProManager)
#include "tst_promanager.moc"
