// The device store: devices added, modified, moved between projects and deleted, with the cache and the
// file agreeing after each step (the file is read again through a second connection); scrambled and
// refused passwords; id queries; failures that must leave cache and file as they were.

#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "dbtestutil.h"
#include "support/logtail.h"
#include "support/testenv.h"

#include <QScopeGuard>
#include <QtConcurrent>
#include <QtTest>

#include <algorithm>
#include <memory>

// Runs the CDevManager singleton against a new database directory for each test, with init and
// cleanup called by Qt Test around every test function and data row. Tests build beans with
// device(), pass them to the store, then use VERIFY_CACHE_MATCHES_FILE to compare two renderings
// of the same columns: cachedRows from memory and fileRows from SQLite. Failures are provoked from
// outside through CRawDb, with triggers that abort chosen statements or by renaming the table.
// Because the store is shared by all tests, a test must start from the reloaded cache that init
// leaves.
class TestDevManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addInsertsScrambledRowThenUpdatesIt();
    void passwordsRoundTripOrAreRefused_data();
    void passwordsRoundTripOrAreRefused();
    void refusedPasswordKeepsStoredCredentials();
    void projectIdTextRoundTrips();
    void devicesMoveBetweenProjects();
    void saveToProjectAddsTheProjectOnce_data();
    void saveToProjectAddsTheProjectOnce();
    void longListsWithSpreadAndRepeatedIdsKeepCacheAndFileAgreeing();
    void modifiesStoredDevicesOnly();
    void failedWriteInListLeavesOthersWritten();
    void deleteProjectsDropsIdsAndOrphans();
    void failedDeleteKeepsDeviceInCacheAndFile();
    void maxIdIsSixtyFourBitAndFailureIsNoId();
    void clearKeepsCacheWhenDeleteFails();
    void listsShowBlanksForSpaceCodes();
    void concurrentWritersKeepCacheAndFileAgreeing();

private:
    // The defaults give a device in no project with a plain ASCII password that the scrambler
    // accepts, so a test states just what it is about.
    static CUIDeviceBean device(qint64 id, const QString &name, const QString &ip, const QSet<qint64> &projects = {},
                                const QString &password = QStringLiteral("admin123"));
    // Cached devices and file rows in the same text form, ascending id.
    static QStringList cachedRows();
    // Not static, unlike cachedRows, because the path of the file depends on the directory of the
    // running test.
    QStringList fileRows();
    QString dbPath() const { return m_dir->filePath(QStringLiteral("vxdb3.db")); }

    // Owns the directory the database file lies in. It must outlive the connection, which is why
    // cleanup closes that first.
    std::unique_ptr<CTestAppDir> m_dir;
    // Points at the singleton and is not owned here. The object and its cache live on from one
    // test to the next.
    CDevManager *m_store = nullptr;
};

// A macro rather than a function, because a failing QCOMPARE returns from the function it stands
// in: expanded here, it ends the test itself and reports the test's own line.
#define VERIFY_CACHE_MATCHES_FILE()                                                                                    \
    do {                                                                                                               \
        const QStringList cached = cachedRows();                                                                       \
        QCOMPARE(cached, fileRows());                                                                                  \
    } while (0)

// Fills every bean the same way apart from the arguments and the values built from the id, so rows
// of different devices can be told apart in a failed comparison.
CUIDeviceBean TestDevManager::device(qint64 id, const QString &name, const QString &ip, const QSet<qint64> &projects,
                                     const QString &password)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strDevName = name;
    bean.m_strIP = ip;
    bean.m_nPort = 8000;
    bean.m_strDevCode = QStringLiteral("code-%1").arg(id);
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = password;
    bean.m_lDevType = 101;
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id);
    bean.m_strModel = QStringLiteral("NVR-8");
    bean.m_strVersion = QStringLiteral("V1.2.3");
    // The last pair is the id modulo 100, padded to two digits: id 7 ends in 07, and ids 1 and 101
    // both end in 01. Long lists therefore hold repeated MACs, and the id is what tells devices
    // apart.
    bean.m_strMac = QStringLiteral("00:11:22:33:44:%1").arg(id % 100, 2, 10, QLatin1Char('0'));
    bean.m_setProjectIds = projects;
    bean.m_lUpgradeStatus = 2;
    return bean;
}

// Takes the list by value so it can sort its own copy. A QSet has no fixed order, so without the
// sort equal sets could give different text; {3,1} and {1,3} both become "1,3", and an empty set
// gives an empty string.
static QString projectText(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// The fields must stay in the order of the SELECT in fileRows, because rows are compared as joined
// text. Nothing is sorted here, so the comparison also requires GetAllDevList to answer in
// ascending id order.
QStringList TestDevManager::cachedRows()
{
    QStringList rows;
    for (const CUIDeviceBean &bean : CDevManager::instance()->GetAllDevList())
        rows << QStringList{QString::number(bean.m_lDevId),
                            bean.m_strDevName,
                            bean.m_strIP,
                            QString::number(bean.m_nPort),
                            bean.m_strUser,
                            bean.m_strPassword,
                            QString::number(bean.m_lDevType),
                            bean.m_strMac,
                            projectText(bean.m_setProjectIds.values()),
                            QString::number(bean.m_lUpgradeStatus)}
                    .join(QLatin1Char('|'));
    return rows;
}

// Turns stored rows into the form of cachedRows. Two columns need work first: the scrambled
// password is decrypted and the project ids are parsed and sorted.
QStringList TestDevManager::fileRows()
{
    CRawDb raw(dbPath());
    QStringList rows;
    // The positions matter below: index 5 is the password and index 8 the project ids. A column
    // added before them shifts both, and needs its counterpart in cachedRows.
    const QVector<QStringList> all = raw.rows(
        QStringLiteral("SELECT fl_dev_uuid, fl_dev_name, fl_dev_ip, fl_dev_port, fl_dev_loginuser, fl_dev_loginpswd, "
                       "fl_dev_type, fl_dev_mac, fl_dev_pjtid, fl_dev_status FROM tbl_device ORDER BY fl_dev_uuid"));
    // Iterates by value, since the row is rewritten in place while the result list is const.
    for (QStringList row : all) {
        std::string plain;
        // An empty column stands for an empty password and is left as it is. Text that fails to
        // decrypt becomes a marker, so the comparison fails visibly instead of matching a device
        // without a password.
        if (!row[5].isEmpty()) {
            if (ClearTextDecrypt(row[5].toStdString(), plain) != PSWD_OK)
                plain = "<unreadable>";
        }
        row[5] = QString::fromStdString(plain);
        // Reads the ids with the store's own parser, so the order in which they were written does
        // not matter: "3,1" and "1,3" give the same row.
        QList<qint64> ids = CDevManager::ProjectIdsFromText(row[8].toUtf8().constData()).values();
        row[8] = projectText(ids);
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// The order counts: the directory must exist before the database is opened in it, and a connection
// left open must be closed before InitDatabase. ReloadCache comes last and replaces what an
// earlier test left in the singleton. If a check fails here, Qt Test skips the test function.
void TestDevManager::init()
{
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    m_store = CDevManager::instance();
    m_store->ReloadCache();
}

// Closes the connection before the directory object goes, because the open database file lies in
// that directory.
void TestDevManager::cleanup()
{
    CDbManager::CloseConnection();
    m_dir.reset();
}

// Adds the same id twice: the first call must insert, the second must update the row and the
// cached device instead of making a second one.
void TestDevManager::addInsertsScrambledRowThenUpdatesIt()
{
    CUIDeviceBean bean = device(1, QStringLiteral("Gate"), QStringLiteral("192.168.1.10"), {1});
    QCOMPARE(m_store->AddElement(bean), 0);
    {
        // Looks at the raw column, because fileRows decrypts it and would hide a password stored
        // in plain text. The block closes this connection before the store writes again.
        CRawDb raw(dbPath());
        const QString stored = raw.value(QStringLiteral("SELECT fl_dev_loginpswd FROM tbl_device"));
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(QStringLiteral("admin123")));
    }
    VERIFY_CACHE_MATCHES_FILE();

    bean.m_strDevName = QStringLiteral("Gate West");
    bean.m_strIP = QStringLiteral("192.168.1.11");
    QCOMPARE(m_store->AddElement(bean), 0);
    // Still one device: the id decides between insert and update, although name and address both
    // differ from the stored ones.
    QCOMPARE(m_store->GetAllDevList().size(), 1);
    QCOMPARE(m_store->GetAllDevList().first().m_strDevName, QStringLiteral("Gate West"));
    VERIFY_CACHE_MATCHES_FILE();

    // A fresh load reads the same devices back, with the key rebuilt.
    QCOMPARE(m_store->ReloadCache(), 0);
    const CUIDeviceBean loaded = m_store->GetAllDevList().first();
    QCOMPARE(loaded.m_strPassword, QStringLiteral("admin123"));
    QCOMPARE(loaded.m_strDevKey, QStringLiteral("SN1192.168.1.1100:11:22:33:44:018000"));
    VERIFY_CACHE_MATCHES_FILE();
}

// Each row gives the password, whether the store takes it, and what a reload must return. For
// refused rows the last value is not looked at, since the test returns before reading back.
void TestDevManager::passwordsRoundTripOrAreRefused_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("empty") << QString() << true << QString();
    QTest::newRow("ascii") << QStringLiteral("Adm1n!#2024") << true << QStringLiteral("Adm1n!#2024");
    // In UTF-8 these characters become bytes above 0x7F. They must not be taken for control
    // characters, which the next row shows to be refused.
    QTest::newRow("non-ascii bytes") << QStringLiteral("pässwörd-密码") << true << QStringLiteral("pässwörd-密码");
    QTest::newRow("control character") << QStringLiteral("ab\tcd") << false << QString();
    QTest::newRow("longer than the scrambler takes") << QString(130, QLatin1Char('p')) << false << QString();
    // 127 characters must come back whole, while the 130 of the row above are refused outright
    // rather than cut short.
    QTest::newRow("longest the scrambler takes")
        << QString(127, QLatin1Char('p')) << true << QString(127, QLatin1Char('p'));
    // The scrambler reads a password up to its first NUL.
    QTest::newRow("NUL inside") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << true
                                << QStringLiteral("ab");
}

// A refused password must leave no trace of the device in cache or file. An accepted one is
// compared after a reload.
void TestDevManager::passwordsRoundTripOrAreRefused()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QString, readBack);
    const CUIDeviceBean bean = device(7, QStringLiteral("Cam"), QStringLiteral("10.0.0.7"), {1}, password);
    const int rc = m_store->AddElement(bean);
    if (!accepted) {
        QCOMPARE(rc, CDevManager::kPasswordRefused);
        QVERIFY(m_store->GetAllDevList().isEmpty());
        QVERIFY(fileRows().isEmpty());
        return;
    }
    QCOMPARE(rc, 0);
    // An empty password is stored as empty text and not scrambled. fileRows relies on this when it
    // skips decryption for an empty column.
    if (password.isEmpty()) {
        CRawDb raw(dbPath());
        QCOMPARE(raw.value(QStringLiteral("SELECT fl_dev_loginpswd FROM tbl_device")), QStringLiteral(""));
    }
    // Without the reload the comparison could be met by the bean just passed in. The reload makes
    // the password go through scrambling, file and decryption.
    QCOMPARE(m_store->ReloadCache(), 0);
    QCOMPARE(m_store->GetAllDevList().first().m_strPassword, readBack);
    VERIFY_CACHE_MATCHES_FILE();
}

// In a list where one password is refused, that device keeps its old credentials while the other
// is still written, and the call reports the refusal.
void TestDevManager::refusedPasswordKeepsStoredCredentials()
{
    QList<CUIDeviceBean> devices = {device(1, QStringLiteral("A"), QStringLiteral("10.0.0.1"), {1}),
                                    device(2, QStringLiteral("B"), QStringLiteral("10.0.0.2"), {1})};
    QCOMPARE(m_store->AddElements(devices), 0);
    // The hex escape ends at the p, which is not a hex digit. A letter from a to f in that place
    // would become part of the escape.
    devices[0].m_strPassword = QStringLiteral("bad\x01pass");
    devices[1].m_strPassword = QStringLiteral("n3w-pass");
    // The refusal belongs to the first device, yet the second is updated as well, so a caller
    // cannot read this answer as nothing having been written.
    QCOMPARE(m_store->ModifyUserInfos(devices), CDevManager::kPasswordRefused);
    const QList<CUIDeviceBean> stored = m_store->GetAllDevList();
    QCOMPARE(stored[0].m_strPassword, QStringLiteral("admin123"));
    QCOMPARE(stored[1].m_strPassword, QStringLiteral("n3w-pass"));
    VERIFY_CACHE_MATCHES_FILE();
}

void TestDevManager::projectIdTextRoundTrips()
{
    // Empty parts, text that is not a number, zero and negative values are dropped, which leaves 3
    // and 1. Project ids are therefore positive.
    QCOMPARE(CDevManager::ProjectIdsFromText("3,,x,0,-2,1"), QSet<qint64>({1, 3}));
    QCOMPARE(CDevManager::ProjectIdsFromText(""), QSet<qint64>());
    const QByteArray text = CDevManager::ProjectIdsToText({1, 3});
    // Checks the number of commas and not the text itself, because the order of a QSet is not
    // fixed: both "1,3" and "3,1" are right.
    QCOMPARE(text.count(','), 1);
    QCOMPARE(CDevManager::ProjectIdsFromText(text.constData()), QSet<qint64>({1, 3}));
    QCOMPARE(CDevManager::ProjectIdsToText({}), QByteArray());
}

// Follows two devices: both enter project 3, the first also enters 4, then project 3 is emptied. A
// device leaves the store when its last project goes, and otherwise just loses that id.
void TestDevManager::devicesMoveBetweenProjects()
{
    QList<CUIDeviceBean> found = {device(1, QStringLiteral("A"), QStringLiteral("10.0.0.1")),
                                  device(2, QStringLiteral("B"), QStringLiteral("10.0.0.2"))};
    QCOMPARE(m_store->SaveToProject(3, found), 0);
    QCOMPARE(m_store->GetProDevList(3).size(), 2);
    VERIFY_CACHE_MATCHES_FILE();

    QList<CUIDeviceBean> first = {found[0]};
    QCOMPARE(m_store->SaveToProject(4, first), 0);
    QCOMPARE(m_store->GetAllDevList().first().m_setProjectIds, QSet<qint64>({3, 4}));
    VERIFY_CACHE_MATCHES_FILE();

    // Saving again into a project the device holds writes nothing.
    {
        // The trigger aborts any UPDATE of the table, so an answer of 0 from the next save shows
        // that no update was tried.
        CRawDb raw(dbPath());
        QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER nowrite BEFORE UPDATE ON tbl_device "
                                        "BEGIN SELECT RAISE(ABORT, 'no write expected'); END;")));
    }
    QCOMPARE(m_store->SaveToProject(4, first), 0);
    {
        // Must be dropped before DelElements, which has to update device 1 from projects 3 and 4
        // to 4 alone.
        CRawDb raw(dbPath());
        QVERIFY(raw.exec(QStringLiteral("DROP TRIGGER nowrite;")));
    }

    // Device 2 is in project 3 only and is deleted; device 1 still has project 4 and stays.
    QList<CUIDeviceBean> inThree = m_store->GetProDevList(3);
    QCOMPARE(m_store->DelElements(3, inThree), 0);
    QCOMPARE(m_store->GetAllDevList().size(), 1);
    QCOMPARE(m_store->GetAllDevList().first().m_setProjectIds, QSet<qint64>({4}));
    QVERIFY(m_store->GetProDevList(3).isEmpty());
    VERIFY_CACHE_MATCHES_FILE();

    // A device the caller lists outside the project is left alone.
    QList<CUIDeviceBean> stale = m_store->GetProDevList(4);
    QCOMPARE(m_store->DelElements(9, stale), 0);
    QCOMPARE(m_store->GetAllDevList().size(), 1);
    VERIFY_CACHE_MATCHES_FILE();
}

// Each row is stored first through AddElements and then saved into project 5 through
// SaveToProject. Expected rows such as "1:2,3,5" mean device 1 in projects 2, 3 and 5.
void TestDevManager::saveToProjectAddsTheProjectOnce_data()
{
    QTest::addColumn<QList<CUIDeviceBean>>("stored");
    QTest::addColumn<QList<CUIDeviceBean>>("listed");
    QTest::addColumn<int>("answer");
    // "id:projects" of every device afterwards, ascending id.
    QTest::addColumn<QStringList>("expected");

    // Names and addresses follow from the id, so two listings of one id differ only in what a row
    // changes on purpose.
    const auto dev = [](qint64 id, const QSet<qint64> &projects = {}) {
        return device(id, QStringLiteral("D%1").arg(id), QStringLiteral("10.0.0.%1").arg(id), projects);
    };
    // The tab makes this password one the store refuses. The id is 2 so that the device can stand
    // between two good ones in its row.
    CUIDeviceBean refused = dev(2);
    refused.m_strPassword = QStringLiteral("ab\tcd");
    CUIDeviceBean longName = dev(1);
    longName.m_strDevName = QString(200, QLatin1Char('n'));
    CUIDeviceBean wideName = dev(2);
    wideName.m_strDevName = QStringLiteral("Tür Nord 北门");
    CUIDeviceBean renamed = dev(1);
    renamed.m_strDevName = QStringLiteral("Renamed");
    renamed.m_strIP = QStringLiteral("10.0.9.9");

    QTest::newRow("new devices without a project")
        << QList<CUIDeviceBean>{} << QList<CUIDeviceBean>{dev(1), dev(2)} << 0 << QStringList{"1:5", "2:5"};
    // The ids a new device brings along are kept and 5 is added to them, so {2,3} becomes 2,3,5.
    QTest::newRow("new device already naming other projects")
        << QList<CUIDeviceBean>{} << QList<CUIDeviceBean>{dev(1, {2, 3}), dev(2)} << 0 << QStringList{"1:2,3,5", "2:5"};
    // The first listing counts here: the second copy of device 1 names project 4, which must not
    // appear in the result. AddElements behaves the other way round and keeps the later listing.
    QTest::newRow("device listed twice is written once")
        << QList<CUIDeviceBean>{} << QList<CUIDeviceBean>{dev(1), dev(2), dev(1, {4})} << 0
        << QStringList{"1:5", "2:5"};
    // Three cases in one call: device 1 gains the project, device 2 already has it, and device 3
    // is new and is inserted.
    QTest::newRow("stored device gains the project")
        << QList<CUIDeviceBean>{dev(1, {1}), dev(2, {5})} << QList<CUIDeviceBean>{dev(1), dev(2), dev(3)} << 0
        << QStringList{"1:1,5", "2:5", "3:5"};
    // Only the project column of a stored device is written: what the caller's copy says otherwise must not
    // reach the cache either, or the list shows values the next start takes back.
    QTest::newRow("stored device listed with other values keeps its own")
        << QList<CUIDeviceBean>{dev(1, {1})} << QList<CUIDeviceBean>{renamed} << 0 << QStringList{"1:1,5"};
    // The cast gives the value the int type of the answer column; Qt Test checks the type of each
    // value against its column.
    QTest::newRow("refused password skips only its device")
        << QList<CUIDeviceBean>{} << QList<CUIDeviceBean>{dev(1), refused, dev(3)} << int(CDevManager::kPasswordRefused)
        << QStringList{"1:5", "3:5"};
    QTest::newRow("long and non-ASCII names written whole")
        << QList<CUIDeviceBean>{} << QList<CUIDeviceBean>{longName, wideName} << 0 << QStringList{"1:5", "2:5"};
}

// Compares memberships first, then names, then everything again after a reload. Rows with an empty
// stored list also require AddElements to answer 0 for no devices.
void TestDevManager::saveToProjectAddsTheProjectOnce()
{
    QFETCH(QList<CUIDeviceBean>, stored);
    QFETCH(QList<CUIDeviceBean>, listed);
    QFETCH(int, answer);
    QFETCH(QStringList, expected);

    QCOMPARE(m_store->AddElements(stored), 0);
    QCOMPARE(m_store->SaveToProject(5, listed), answer);
    QStringList actual;
    for (const CUIDeviceBean &bean : m_store->GetAllDevList())
        actual << QStringLiteral("%1:%2").arg(bean.m_lDevId).arg(projectText(bean.m_setProjectIds.values()));
    QCOMPARE(actual, expected);
    VERIFY_CACHE_MATCHES_FILE();
    // Every device keeps the name it was first given, whole; the file agrees after a fresh load.
    QHash<qint64, QString> names;
    // Stored devices come before listed ones and an id already in the hash is not replaced, so the
    // first name wins. For the renamed device that is "D1", not "Renamed". A refused device also
    // gets an entry, but it is never looked up.
    for (const CUIDeviceBean &bean : stored + listed) {
        if (!names.contains(bean.m_lDevId))
            names.insert(bean.m_lDevId, bean.m_strDevName);
    }
    for (const CUIDeviceBean &bean : m_store->GetAllDevList())
        QCOMPARE(bean.m_strDevName, names.value(bean.m_lDevId));
    QCOMPARE(m_store->ReloadCache(), 0);
    VERIFY_CACHE_MATCHES_FILE();
}

// Pushes 3300 listings of 3000 devices through AddElements, then the same number through
// SaveToProject, and compares cache and file after each.
void TestDevManager::longListsWithSpreadAndRepeatedIdsKeepCacheAndFileAgreeing()
{
    // Enough devices, with ids near and far apart, negative and beyond 32 bits, that an operation's own
    // lookups of the devices it already wrote grow and collide; every tenth device is listed again,
    // renamed, and the later listing is the one kept.
    const int count = 3000;
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < count; ++i) {
        // Three series that cannot meet: i=3 gives 2^40+3, i=4 gives 16385 and i=5 gives -5. The
        // middle series stays below 2^40 for this count, and the last one is negative.
        const qint64 id = i % 3 == 0 ? (qint64(1) << 40) + i : i % 3 == 1 ? qint64(i) * 4096 + 1 : -qint64(i);
        devices << device(id, QStringLiteral("D%1").arg(i), QStringLiteral("10.2.%1.%2").arg(i / 250).arg(i % 250 + 1),
                          {1});
    }
    // The copies go behind all originals, so each renamed listing is the later one. The 300
    // repeats must not raise the number of stored devices.
    for (int i = 0; i < count; i += 10) {
        CUIDeviceBean again = devices[i];
        again.m_strDevName += QStringLiteral(" again");
        devices << again;
    }
    QCOMPARE(m_store->AddElements(devices), 0);
    QList<CUIDeviceBean> all = m_store->GetAllDevList();
    QCOMPARE(all.size(), count);
    int renamed = 0;
    for (const CUIDeviceBean &bean : all)
        renamed += bean.m_strDevName.endsWith(QStringLiteral(" again"));
    // Exactly 300 devices may carry the suffix. Fewer would mean that an earlier listing had won
    // over its later copy.
    QCOMPARE(renamed, count / 10);
    VERIFY_CACHE_MATCHES_FILE();

    // The stored devices into a second project, again every tenth listed twice.
    QList<CUIDeviceBean> toSave = all;
    // Reads from all while appending to toSave, so the list being extended is not the one being
    // indexed.
    for (int i = 0; i < count; i += 10)
        toSave << all[i];
    QCOMPARE(m_store->SaveToProject(7, toSave), 0);
    QCOMPARE(m_store->GetProDevList(7).size(), count);
    // Each device must hold both projects: the save adds 7 to the stored set and does not replace
    // the 1.
    for (const CUIDeviceBean &bean : m_store->GetAllDevList())
        QCOMPARE(bean.m_setProjectIds, QSet<qint64>({1, 7}));
    VERIFY_CACHE_MATCHES_FILE();
}

// Changing or deleting an id that is not stored answers 0 and adds nothing. Stored devices are
// then changed through the single, list and address calls, with cache and file compared after
// each.
void TestDevManager::modifiesStoredDevicesOnly()
{
    QList<CUIDeviceBean> devices = {device(1, QStringLiteral("A"), QStringLiteral("10.0.0.1"), {1}),
                                    device(2, QStringLiteral("B"), QStringLiteral("10.0.0.2"), {1})};
    QCOMPARE(m_store->AddElements(devices), 0);

    CUIDeviceBean unknown = device(9, QStringLiteral("ghost"), QStringLiteral("10.0.0.9"), {1});
    QCOMPARE(m_store->ModifyElement(unknown), 0);
    QCOMPARE(m_store->DelElement(unknown), 0);
    QCOMPARE(m_store->GetAllDevList().size(), 2);

    devices[0].m_strDevName = QStringLiteral("A renamed");
    devices[0].m_lUpgradeStatus = 5;
    devices[0].m_nLoginState = 1; // runtime members travel into the cache with the bean
    QCOMPARE(m_store->ModifyElement(devices[0]), 0);
    QCOMPARE(m_store->GetAllDevList().first().m_nLoginState, 1);
    VERIFY_CACHE_MATCHES_FILE();

    devices[1].m_lDevType = -5; // sign survives the 32-bit column
    QList<CUIDeviceBean> list = {devices[1], unknown};
    // The log thread has to run for the messages below to reach the log. The guard stops it on
    // every way out, including the early return of a failing check.
    CVXLogThread::instance()->init();
    const auto stopLog = qScopeGuard([] { CVXLogThread::instance()->shutdown(); });
    CLogTail log;
    // Takes what the log holds so far and drops it, so that the second call returns just what was
    // written in between.
    log.newText();
    QCOMPARE(m_store->ModifyElements(list), 0);
    VERIFY_CACHE_MATCHES_FILE();
    // A device in no project is not stored: writing its state back is normal, not an error.
    const QString logged = log.newText();
    // The end message is looked for first. Without it an empty log would pass the check for ERROR
    // and prove nothing.
    QVERIFY2(logged.contains(QLatin1String("ModifyElements End")), qPrintable(logged));
    QVERIFY2(!logged.contains(QLatin1String("ERROR")), qPrintable(logged));

    devices[0].m_strIP = QStringLiteral("10.0.1.1");
    devices[0].m_nPort = 37777;
    list = {devices[0]};
    QCOMPARE(m_store->ModifyDevIp(list), 0);
    QCOMPARE(m_store->GetAllDevList().first().m_strIP, QStringLiteral("10.0.1.1"));
    VERIFY_CACHE_MATCHES_FILE();

    QCOMPARE(m_store->DelElement(devices[1]), 0);
    QCOMPARE(m_store->GetAllDevList().size(), 1);
    VERIFY_CACHE_MATCHES_FILE();
}

// The second of three inserts is aborted. The call must go on to the third device, report the
// failure, and keep the refused device out of the cache.
void TestDevManager::failedWriteInListLeavesOthersWritten()
{
    {
        CRawDb raw(dbPath());
        // RAISE(ABORT) undoes the current statement but leaves an open transaction with its
        // earlier changes, so the insert of device 1 can still be committed.
        QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER refuse2 BEFORE INSERT ON tbl_device WHEN new.fl_dev_uuid=2 "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    }
    QList<CUIDeviceBean> devices = {device(1, QStringLiteral("A"), QStringLiteral("10.0.0.1"), {1}),
                                    device(2, QStringLiteral("B"), QStringLiteral("10.0.0.2"), {1}),
                                    device(3, QStringLiteral("C"), QStringLiteral("10.0.0.3"), {1})};
    QVERIFY(m_store->AddElements(devices) != 0);
    QCOMPARE(m_store->GetAllDevList().size(), 2);
    VERIFY_CACHE_MATCHES_FILE();
}

// Deletes projects 3 and 6 in one call. Device 1 goes from {2,3} to {2}, device 2 loses its only
// project and is deleted, device 3 is not concerned, and device 4 is deleted because both of its
// projects go.
void TestDevManager::deleteProjectsDropsIdsAndOrphans()
{
    QList<CUIDeviceBean> devices = {device(1, QStringLiteral("A"), QStringLiteral("10.0.0.1"), {2, 3}),
                                    device(2, QStringLiteral("B"), QStringLiteral("10.0.0.2"), {3}),
                                    device(3, QStringLiteral("C"), QStringLiteral("10.0.0.3"), {5}),
                                    device(4, QStringLiteral("D"), QStringLiteral("10.0.0.4"), {3, 6})};
    QCOMPARE(m_store->AddElements(devices), 0);
    CProjectBean three;
    three.llProId = 3;
    CProjectBean six;
    six.llProId = 6;
    QCOMPARE(m_store->DeleteProjects({three, six}), 0);
    const QList<CUIDeviceBean> left = m_store->GetAllDevList();
    QCOMPARE(left.size(), 2);
    QCOMPARE(left[0].m_lDevId, 1);
    QCOMPARE(left[0].m_setProjectIds, QSet<qint64>({2}));
    QCOMPARE(left[1].m_lDevId, 3);
    QCOMPARE(left[1].m_setProjectIds, QSet<qint64>({5}));
    VERIFY_CACHE_MATCHES_FILE();
}

// A row that SQLite refuses to delete must also stay in the cache, whichever call asked for it:
// DeleteProjects, DelElements or DelElement.
void TestDevManager::failedDeleteKeepsDeviceInCacheAndFile()
{
    QList<CUIDeviceBean> devices = {device(1, QStringLiteral("A"), QStringLiteral("10.0.0.1"), {3}),
                                    device(2, QStringLiteral("B"), QStringLiteral("10.0.0.2"), {3})};
    QCOMPARE(m_store->AddElements(devices), 0);
    {
        CRawDb raw(dbPath());
        QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER keep1 BEFORE DELETE ON tbl_device WHEN old.fl_dev_uuid=1 "
                                        "BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
    }
    CProjectBean three;
    three.llProId = 3;
    QVERIFY(m_store->DeleteProjects({three}) != 0);
    const QList<CUIDeviceBean> left = m_store->GetAllDevList();
    // Device 2 is gone although device 1 was refused: one failure does not hold back the rest of
    // the list.
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].m_setProjectIds, QSet<qint64>({3})); // unchanged, as in the file
    VERIFY_CACHE_MATCHES_FILE();

    QList<CUIDeviceBean> inThree = m_store->GetProDevList(3);
    QVERIFY(m_store->DelElements(3, inThree) != 0);
    QVERIFY(m_store->DelElement(left[0]) != 0);
    QCOMPARE(m_store->GetAllDevList().size(), 1);
    VERIFY_CACHE_MATCHES_FILE();
}

void TestDevManager::maxIdIsSixtyFourBitAndFailureIsNoId()
{
    // Starts from a value that is no possible answer, so the 0 below shows that the call wrote its
    // result for an empty table.
    qint64 maxId = -7;
    QCOMPARE(m_store->GetMaxDevId(maxId), 0);
    QCOMPARE(maxId, 0);
    QList<CUIDeviceBean> devices;
    for (qint64 id = 1; id <= 5; ++id)
        devices << device(id, QStringLiteral("D%1").arg(id), QStringLiteral("10.0.0.%1").arg(id), {1});
    QCOMPARE(m_store->AddElements(devices), 0);
    QCOMPARE(m_store->GetMaxDevId(maxId), 0);
    QCOMPARE(maxId, 5);
    // Equals 1099511627779. Cut to 32 bits it would be 3, below the 5 already stored, so a
    // narrowing anywhere on the way shows up.
    const qint64 large = (qint64(1) << 40) + 3;
    QCOMPARE(m_store->AddElement(device(large, QStringLiteral("far"), QStringLiteral("10.0.9.9"), {1})), 0);
    QCOMPARE(m_store->GetMaxDevId(maxId), 0);
    QCOMPARE(maxId, large);

    {
        CRawDb raw(dbPath());
        // With the table renamed the query itself fails. The caller must get an error and find its
        // variable untouched, not a 0 that looks like an empty table.
        QVERIFY(raw.exec(QStringLiteral("ALTER TABLE tbl_device RENAME TO tbl_device_moved;")));
    }
    maxId = 1234;
    QVERIFY(m_store->GetMaxDevId(maxId) != 0);
    QCOMPARE(maxId, 1234);
}

// Clearing is all or nothing. The trigger protects device 2 alone, yet both devices must remain in
// cache and file after either call fails.
void TestDevManager::clearKeepsCacheWhenDeleteFails()
{
    QList<CUIDeviceBean> devices = {device(1, QStringLiteral("A"), QStringLiteral("10.0.0.1"), {1}),
                                    device(2, QStringLiteral("B"), QStringLiteral("10.0.0.2"), {1})};
    QCOMPARE(m_store->AddElements(devices), 0);
    {
        CRawDb raw(dbPath());
        QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON tbl_device WHEN old.fl_dev_uuid=2 "
                                        "BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
    }
    QCOMPARE(m_store->ClearDevice(), 1001);
    QCOMPARE(m_store->GetAllDevList().size(), 2);
    QVERIFY(m_store->ClearElements() != 0);
    QCOMPARE(m_store->GetAllDevList().size(), 2);
    VERIFY_CACHE_MATCHES_FILE();
    {
        CRawDb raw(dbPath());
        QVERIFY(raw.exec(QStringLiteral("DROP TRIGGER keep;")));
    }
    // With the trigger gone the same call succeeds, so the failed attempts have left nothing
    // behind that blocks a later one.
    QCOMPARE(m_store->ClearDevice(), 0);
    QVERIFY(m_store->GetAllDevList().isEmpty());
    VERIFY_CACHE_MATCHES_FILE();
}

// The list call turns "%20" in name and model into a blank for the caller, while the file keeps
// the text as it was given.
void TestDevManager::listsShowBlanksForSpaceCodes()
{
    CUIDeviceBean bean = device(1, QStringLiteral("Front%20Door"), QStringLiteral("10.0.0.1"), {2});
    bean.m_strModel = QStringLiteral("IPC%20Dome");
    QCOMPARE(m_store->AddElement(bean), 0);
    // Device 99 exists only in this list and was never stored, so finding it beside the result
    // shows that the call keeps what it was handed.
    QList<CUIDeviceBean> list = {device(99, QStringLiteral("kept"), QStringLiteral("10.9.9.9"))};
    QCOMPARE(m_store->GetProDevList(2, list), 0);
    QCOMPARE(list.size(), 2); // appended to, not emptied
    QCOMPARE(list[1].m_strDevName, QStringLiteral("Front Door"));
    QCOMPARE(list[1].m_strModel, QStringLiteral("IPC Dome"));
    CRawDb raw(dbPath());
    QCOMPARE(raw.value(QStringLiteral("SELECT fl_dev_name FROM tbl_device")), QStringLiteral("Front%20Door"));
}

void TestDevManager::concurrentWritersKeepCacheAndFileAgreeing()
{
    // Two database threads save into different projects while the GUI thread adds and renames projects
    // on the same connection; no statement may land in another's transaction.
    auto saver = [this](qint64 firstId, qint64 projectId) {
        int failures = 0;
        for (int round = 0; round < 10; ++round) {
            QList<CUIDeviceBean> batch;
            for (int i = 0; i < 30; ++i) {
                // Ten rounds of 30 give 300 consecutive ids. Starting at 1 and 1001 the two savers
                // cover 1 to 300 and 1001 to 1300, so they never write the same device.
                const qint64 id = firstId + round * 30 + i;
                batch << device(id, QStringLiteral("D%1").arg(id),
                                QStringLiteral("10.1.%1.%2").arg(id / 250).arg(id % 250 + 1), {projectId});
            }
            failures += m_store->SaveToProject(projectId, batch) != 0;
            // Renames copies of the first ten devices of the batch, which mixes updates with the
            // inserts of the other thread.
            QList<CUIDeviceBean> renamed = batch.mid(0, 10);
            for (CUIDeviceBean &bean : renamed)
                bean.m_strDevName += QStringLiteral("-r");
            failures += m_store->ModifyElements(renamed) != 0;
        }
        return failures;
    };
    QFuture<int> first = QtConcurrent::run(saver, qint64(1), qint64(2));
    QFuture<int> second = QtConcurrent::run(saver, qint64(1001), qint64(3));
    CProManager *projects = CProManager::instance();
    // The project store is a singleton too, and init reloads only the device store. Its cache must
    // match this test's database before projects are added.
    projects->ReloadCache();
    for (int i = 0; i < 20; ++i) {
        CProjectBean bean;
        bean.strProName = QStringLiteral("P%1").arg(i);
        QCOMPARE(projects->AddProElement(bean), 0);
    }
    // result() waits for its thread, so both savers have finished before cache and file are
    // compared.
    QCOMPARE(first.result(), 0);
    QCOMPARE(second.result(), 0);
    QCOMPARE(m_store->GetProDevList(2).size(), 300);
    QCOMPARE(m_store->GetProDevList(3).size(), 300);
    VERIFY_CACHE_MATCHES_FILE();
    CRawDb raw(dbPath());
    // The 20 projects added above and the one that InitDatabase creates.
    QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM tbl_project")), QStringLiteral("21"));
}

// Supplies a main function with a QCoreApplication, so no display is needed. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDevManager)
#include "tst_devmanager.moc"
