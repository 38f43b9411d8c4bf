// Which devices a solution upgrades: the version comparison in smart and full mode (four-part
// versions, the first part as a family, the fourth part ignored, empty and non-number parts), the
// comparison of devices listed by the management server (suffix letters), the check over a project
// with its kept devices, per-model counts and carried-over change flags, the per-device look-up, and
// the device tree the solution page shows.

#include "common/common_func.h"
#include "solution/ugd_solutionMatcher.h"
#include "solution/ugd_solutionTypes.h"
#include "upgrade/ugd_beanFields.h"

#include <QSettings>
#include <QtTest>

namespace {
// Part of the settings group name, so setSmartMode() affects only matchers made for this project.
const QString kProject = QStringLiteral("Harbour");

// The match state and flags keep their defaults; the matcher fills them in on the devices it
// keeps.
stSolutionCaseInfo record(const QString &lowest, const QString &highest)
{
    stSolutionCaseInfo info;
    info.m_strSolution1 = lowest;
    info.m_strSolution2 = highest;
    return info;
}

CUIDeviceBean device(qint64 id, const QString &model, const QString &version, qint64 type = 1,
                     const QString &ip = QString())
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strModel = model;
    bean.m_strVersion = version;
    bean.m_lDevType = type;
    bean.m_strIP = ip.isEmpty() ? QStringLiteral("127.0.1.%1").arg(id) : ip;
    bean.m_nPort = 8000;
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id);
    return bean;
}

// Writes SolutionCase_Harbour/EnableSmartMode to the application's settings file. The local
// QSettings stores the value when it is destroyed, so the next comparison can read it.
void setSmartMode(bool smart)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("SolutionCase_%1/EnableSmartMode").arg(kProject), smart);
}
} // namespace

// The static comparisons get their mode as an argument; a matcher object reads it from the
// settings of its project. Tests that need smart mode there must switch it on themselves, since
// each starts in full mode.
class TestSolutionMatcher : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void comparesVersions_data();
    void comparesVersions();
    void comparesManagedVersions_data();
    void comparesManagedVersions();
    void modeIsReadFromTheProjectAtEveryComparison();
    void checkKeepsUpgradableAndManagedDevices();
    void checkCountsEveryMatchingRecord();
    void carryOverFlagsMovedVersions();
    void applyDevCaseTakesTheFirstPassingRecord();
    void treeRowsReplaceMoveAndListInOrder();
    void storedSolutionNameSplitsAtTheFirstDash_data();
    void storedSolutionNameSplitsAtTheFirstDash();
};

void TestSolutionMatcher::init()
{
    // The settings file outlives a single test, so the mode left by the previous one has to be
    // reset.
    setSmartMode(false);
}

// Smart mode compares the device with the lowest version, full mode with the highest, and a device
// is upgradable only when it is strictly below. Each row gives both references, so a comparison
// with the wrong one shows up.
void TestSolutionMatcher::comparesVersions_data()
{
    QTest::addColumn<bool>("smart");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("lowest");
    QTest::addColumn<QString>("highest");
    QTest::addColumn<bool>("upgradable");

    QTest::newRow("smart: equal to the lowest") << true << "A.2.5.9"
                                                << "A.2.5.9"
                                                << "A.3.0.0" << false;
    // With the fourth part counted, 8 below 9 would make this device upgradable. The compared
    // parts, 2 and 5, are equal, so it is not.
    QTest::newRow("smart: fourth part not compared") << true << "A.2.5.8"
                                                     << "A.2.5.9"
                                                     << "A.3.0.0" << false;
    // The third part decides, 4 against 5; the 99 behind it has no say.
    QTest::newRow("smart: third part lower") << true << "A.2.4.99"
                                             << "A.2.5.9"
                                             << "A.3.0.0" << true;
    // The second part, 1 against 2, settles the matter before the third, where 9 is above 5, is
    // looked at.
    QTest::newRow("smart: second part lower") << true << "A.1.9.9"
                                              << "A.2.5.9"
                                              << "A.3.0.0" << true;
    // By numbers alone 1 is below 2, but a different first part rules the upgrade out.
    QTest::newRow("smart: other family") << true << "B.1.0.0"
                                         << "A.2.5.9"
                                         << "A.3.0.0" << false;
    QTest::newRow("smart: family is case-sensitive") << true << "a.1.0.0"
                                                     << "A.2.5.9"
                                                     << "A.3.0.0" << false;
    // "x" counts as 0, and 0 is below 5.
    QTest::newRow("smart: non-number part is 0") << true << "A.2.x.0"
                                                 << "A.2.5.9"
                                                 << "A.3.0.0" << true;
    // The empty part keeps its place and counts as 0. If it were dropped, three parts would remain
    // and the version would be refused.
    QTest::newRow("smart: empty part is 0") << true << "A.2..0"
                                            << "A.2.5.9"
                                            << "A.3.0.0" << true;
    QTest::newRow("smart: higher") << true << "A.2.6.0"
                                   << "A.2.5.9"
                                   << "A.3.0.0" << false;
    // The same device and record as in the first row, but now 2 is measured against the 3 of the
    // highest version, so the result turns to true.
    QTest::newRow("full: equal to the lowest") << false << "A.2.5.9"
                                               << "A.2.5.9"
                                               << "A.3.0.0" << true;
    QTest::newRow("full: equal to the highest") << false << "A.3.0.7"
                                                << "A.2.5.9"
                                                << "A.3.0.0" << false;
    // By its numbers A.2.5 is below A.3.0.0, so the false result comes from the missing fourth
    // part.
    QTest::newRow("full: three parts") << false << "A.2.5"
                                       << "A.2.5.9"
                                       << "A.3.0.0" << false;
    QTest::newRow("smart: three parts") << true << "A.2.5"
                                        << "A.2.5.9"
                                        << "A.3.0.0" << false;
    // A reference with five parts is refused as well, although 2 is below 3.
    QTest::newRow("full: five-part reference") << false << "A.2.5.9"
                                               << "A.2.5.9"
                                               << "A.3.0.0.1" << false;
    QTest::newRow("empty device version") << false << ""
                                          << "A.2.5.9"
                                          << "A.3.0.0" << false;
    // Full mode compares with the highest version, and 1 is below 3, yet the record is refused:
    // both references must be filled in, whichever one the mode uses. The next row shows the same
    // for smart mode.
    QTest::newRow("empty lowest version") << false << "A.1.0.0"
                                          << ""
                                          << "A.3.0.0" << false;
    QTest::newRow("empty highest version") << true << "A.1.0.0"
                                           << "A.2.5.9"
                                           << "" << false;
}

void TestSolutionMatcher::comparesVersions()
{
    QFETCH(bool, smart);
    QFETCH(QString, version);
    QFETCH(QString, lowest);
    QFETCH(QString, highest);
    QFETCH(bool, upgradable);
    QCOMPARE(CSolutionMatcher::compareVersions(device(1, "IPC-1", version), record(lowest, highest), smart),
             upgradable);
}

// Here the last part is cut off before comparing, the first part is ignored, and the numbers after
// it, the fourth part included, are compared, followed by the suffixes. The letters do not rank by
// alphabet: the rows put H below C, and C below P.
void TestSolutionMatcher::comparesManagedVersions_data()
{
    QTest::addColumn<bool>("smart");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("upgradable");

    // Without their last parts both versions read A.2.5.9, so B1 against B7 does not count.
    QTest::newRow("same after the last part is dropped") << true << "A.2.5.9.B1"
                                                         << "A.2.5.9.B7" << false;
    QTest::newRow("C below P") << true << "A.2.5.9.C01.X"
                               << "A.2.5.9.P01.X" << true;
    QTest::newRow("C not below H") << true << "A.2.5.9.C01.X"
                                   << "A.2.5.9.H01.X" << false;
    QTest::newRow("L not below H") << false << "A.2.5.9.L01.X"
                                   << "A.2.5.9.H01.X" << false;
    // The reverse of the "C not below H" row: alphabetical order would give the opposite result in
    // both.
    QTest::newRow("H above C") << true << "A.2.5.9.H01.X"
                               << "A.2.5.9.C01.X" << true;
    QTest::newRow("P against C") << true << "A.2.5.9.P01.X"
                                 << "A.2.5.9.C01.X" << false;
    // With equal letters the numbers decide, 1 against 3.
    QTest::newRow("same letter, lower number") << true << "A.2.5.9.B01.X"
                                               << "A.2.5.9.B03.X" << true;
    QTest::newRow("same letter, higher number") << true << "A.2.5.9.B05.X"
                                                << "A.2.5.9.B03.X" << false;
    // Z against A would bar the upgrade for an ordinary device. Here 8 below 9 in the fourth part
    // is enough.
    QTest::newRow("first part never compared") << true << "Z.2.5.8.X"
                                               << "A.2.5.9.X" << true;
    QTest::newRow("fourth part compared") << true << "A.2.5.8.X"
                                          << "A.2.5.9.X" << true;
    // After the cut, A.2.5.9 is compared with A.2.5.9.B1; when all shared parts are equal, the
    // shorter version is the lower one.
    QTest::newRow("shorter than the reference") << true << "A.2.5.9.X"
                                                << "A.2.5.9.B1.X" << true;
    QTest::newRow("longer than the reference") << true << "A.2.5.9.B1.X"
                                               << "A.2.5.9.X" << false;
    // B1 and b1 count as equal, so case does not matter in a suffix, and the version that has no
    // C2 is the lower one.
    QTest::newRow("suffix equal, shorter") << true << "A.2.5.9.B1.X"
                                           << "A.2.5.9.b1.C2.X" << true;
    // The cut would leave A.2, which must not pass as a shorter and so lower version.
    QTest::newRow("too short") << true << "A.2.5"
                               << "A.2.5.9.X" << false;
}

void TestSolutionMatcher::comparesManagedVersions()
{
    QFETCH(bool, smart);
    QFETCH(QString, version);
    QFETCH(QString, reference);
    QFETCH(bool, upgradable);
    // The reference goes to the side that the mode reads and A.0.0.0.X to the other. No version in
    // the rows is below that one, so reading the wrong side would fail each row that expects true.
    const QString lowest = smart ? reference : QStringLiteral("A.0.0.0.X");
    const QString highest = smart ? QStringLiteral("A.0.0.0.X") : reference;
    QCOMPARE(CSolutionMatcher::compareManagedVersions(version, lowest, highest, smart), upgradable);
    // Through the device comparison, a type-861 device takes this path.
    QCOMPARE(CSolutionMatcher::compareVersions(device(1, "PWZ", version, CSolutionMatcher::kManagedDevType),
                                               record(lowest, highest), smart),
             upgradable);
}

void TestSolutionMatcher::modeIsReadFromTheProjectAtEveryComparison()
{
    CSolutionMatcher matcher(kProject);
    const CUIDeviceBean dev = device(1, "IPC-1", "A.2.5.9");
    const stSolutionCaseInfo info = record("A.2.5.9", "A.3.0.0");
    // In full mode the second part, 2, is below the 3 of the highest version.
    QVERIFY(matcher.checkUpgradableFromCompareVerion(dev, info));
    setSmartMode(true);
    // The same matcher now sees a device equal to the lowest version. A mode remembered from
    // construction or from the first call would still give true.
    QVERIFY(!matcher.checkUpgradableFromCompareVerion(dev, info));
    matcher.setProjectName(QStringLiteral("Other"));
    // These tests write no setting for this project, and a project without one is compared in full
    // mode.
    QVERIFY(matcher.checkUpgradableFromCompareVerion(dev, info));
}

void TestSolutionMatcher::checkKeepsUpgradableAndManagedDevices()
{
    // Has to come before the check, which reads the mode from the settings. In smart mode device 2
    // equals the lowest version and drops out; in full mode it would be kept.
    setSmartMode(true);
    SolutionCaseMap table;
    table.insert("IPC-1", record("A.2.5.9", "A.3.0.0"));
    table.insert("PWZ-8", record("A.2.5.9.X", "A.2.5.9.X"));
    const QList<CUIDeviceBean> project{
        device(1, "IPC-1", "A.2.4.0"),                                      // upgradable
        device(2, "IPC-1", "A.2.5.9"),                                      // current
        device(3, "IPC-9", "A.0.0.0"),                                      // model not in the table
        device(4, "PWZ-8", "A.2.5.9.X", CSolutionMatcher::kManagedDevType), // managed, current
        device(5, "IPC-9", "A.0.0.0", CSolutionMatcher::kManagedDevType),   // managed, not in the table
    };
    CSolutionMatcher matcher(kProject);
    matcher.checkUpgradableDev(project, table, false);
    const QMap<qint64, CUIDeviceBean> &kept = matcher.keptDevices();
    // Ordinary devices stay only when upgradable. A managed device also stays when it is current,
    // as long as the table lists its model, so 4 is kept and 5 is not.
    QCOMPARE(kept.keys(), (QList<qint64>{1, 4}));
    QCOMPARE(kept.value(1).m_oSolutionCase.m_nMatchState, 1);
    // The target is the highest version of the record, even though smart mode measured the device
    // against the lowest.
    QCOMPARE(getTargetVersion(kept.value(1)), QStringLiteral("A.3.0.0"));
    QCOMPARE(kept.value(1).m_oSolutionCase.m_strSolution1, QStringLiteral("A.2.5.9"));
    // State 0 with an empty target marks a device that is kept but has nothing to upgrade to. Code
    // going through the kept devices must not take presence for upgradable.
    QCOMPARE(kept.value(4).m_oSolutionCase.m_nMatchState, 0);
    QCOMPARE(getTargetVersion(kept.value(4)), QString());
    const QList<CUIDeviceBean> &perModel = matcher.perModelList();
    QCOMPARE(perModel.size(), 2);
    QCOMPARE(perModel.at(0).m_strModel, QStringLiteral("IPC-1"));
    // In the per-model list the match state is a count of matches for that model, here the one
    // match of device 1.
    QCOMPARE(perModel.at(0).m_oSolutionCase.m_nMatchState, 1);
    QCOMPARE(perModel.at(1).m_strModel, QStringLiteral("PWZ-8"));
    QCOMPARE(perModel.at(1).m_oSolutionCase.m_nMatchState, 0);
    // The project's own beans are never changed.
    QCOMPARE(project.at(0).m_oSolutionCase.m_nMatchState, -1);
}

void TestSolutionMatcher::checkCountsEveryMatchingRecord()
{
    SolutionCaseMap table;
    table.insert("IPC-1", record("A.1.0.0", "A.3.0.0"));
    table.insert("IPC-1", record("A.1.0.0", "A.4.0.0")); // listed first
    CSolutionMatcher matcher(kProject);
    matcher.checkUpgradableDev({device(1, "IPC-1", "A.2.0.0"), device(2, "IPC-1", "A.2.0.0")}, table, false);
    QCOMPARE(matcher.perModelList().size(), 1);
    // The count goes by matching pairs and not by devices: two devices times two records make 4.
    QCOMPARE(matcher.perModelList().first().m_oSolutionCase.m_nMatchState, 4);
    // Stored with the values of the last matching record.
    QCOMPARE(getTargetVersion(matcher.keptDevices().value(1)), QStringLiteral("A.3.0.0"));
}

void TestSolutionMatcher::carryOverFlagsMovedVersions()
{
    SolutionCaseMap table;
    table.insert("IPC-1", record("A.1.0.0", "A.3.0.0"));
    const QList<CUIDeviceBean> project{device(1, "IPC-1", "A.2.0.0"), device(2, "IPC-1", "A.2.0.0")};
    CSolutionMatcher matcher(kProject);
    // Only the first device takes part in this check, so the second has no earlier values to be
    // compared with later.
    matcher.checkUpgradableDev(project.mid(0, 1), table, false);
    table.clear();
    table.insert("IPC-1", record("A.1.0.0", "A.3.1.0"));
    // With the last argument true, the versions kept by the previous check are compared with the
    // new ones. For device 1 the highest moved from A.3.0.0 to A.3.1.0 and the lowest stayed.
    matcher.checkUpgradableDev(project, table, true);
    QVERIFY(caseHighestChanged(matcher.keptDevices().value(1).m_oSolutionCase));
    QVERIFY(!caseLowestChanged(matcher.keptDevices().value(1).m_oSolutionCase));
    QVERIFY(!caseHighestChanged(matcher.keptDevices().value(2).m_oSolutionCase)); // not kept before
    // With the argument false the flags start again from 0; the one set by the check before is not
    // carried on.
    matcher.checkUpgradableDev(project, table, false);
    QCOMPARE(matcher.keptDevices().value(1).m_oSolutionCase.m_sFlag, qint16(0));
}

void TestSolutionMatcher::applyDevCaseTakesTheFirstPassingRecord()
{
    SolutionCaseMap table;
    table.insert("IPC-1", record("A.1.0.0", "A.2.0.0"));
    table.insert("IPC-1", record("A.1.0.0", "A.3.0.0")); // tried first
    table.insert("PWZ-8", record("A.2.5.9.X", "A.2.5.9.X"));
    CSolutionMatcher matcher(kProject);

    CUIDeviceBean camera = device(1, "IPC-1", "A.2.5.0");
    // A.3.0.0 is tried first and passes, as 2 is below 3, and the record is written into the bean.
    // Unlike the check over a project, the look-up stops at the first match.
    QVERIFY(matcher.applyDevCase(camera, table));
    QCOMPARE(getTargetVersion(camera), QStringLiteral("A.3.0.0"));
    QCOMPARE(matcher.upgradableDevNewVersion(camera, table), QStringLiteral("A.3.0.0"));

    CUIDeviceBean current = device(2, "IPC-1", "A.3.0.0");
    // The version equals one highest version and lies above the other, so no record passes.
    QVERIFY(!matcher.applyDevCase(current, table));
    QCOMPARE(matcher.upgradableDevNewVersion(current, table), QString());

    CUIDeviceBean unknown = device(3, "IPC-9", "A.1.0.0");
    QVERIFY(!matcher.applyDevCase(unknown, table));

    CUIDeviceBean managed = device(4, "PWZ-8", "A.2.5.9.X", CSolutionMatcher::kManagedDevType);
    // True does not promise a new version here: a current managed device whose model is in the
    // table is accepted too, with its bean left as it was. Callers have to look at the target
    // version.
    QVERIFY(matcher.applyDevCase(managed, table));
    QCOMPARE(managed.m_oSolutionCase.m_strSolution2, QString()); // left unchanged
    QCOMPARE(getTargetVersion(managed), QString());
}

// Rows are grouped by the list of their parents' keys, with an empty list for the top level.
// Updating a row puts it into the group its bean names and takes it out of the group it was in.
void TestSolutionMatcher::treeRowsReplaceMoveAndListInOrder()
{
    SolutionDevTree tree;
    CUIDeviceBean recorder = device(10, "NVR-16", "A.1.0.0", 101, "127.0.1.10");
    CUIDeviceBean camera = device(11, "IPC-1", "A.1.0.0", 1, "127.0.1.11");
    CUIDeviceBean server = device(12, "PWZ-8", "A.1.0.0.X", CSolutionMatcher::kManagedDevType, "127.0.1.12");
    CSolutionMatcher::updateDevRow(tree, recorder);
    CSolutionMatcher::updateDevRow(tree, camera);
    CSolutionMatcher::updateDevRow(tree, server);

    // Shares the recorder's address but has its own serial number, so it must become a child row
    // and not replace the recorder.
    CUIDeviceBean channel = device(100001, "IPC-2", "A.1.0.0", 1, "127.0.1.10");
    channel.m_lstParentKeys = QStringList{deviceRowKey(recorder)};
    CSolutionMatcher::updateDevRow(tree, channel);

    // The camera turns out to be listed by the management server: it moves under it.
    camera.m_lstParentKeys = QStringList{deviceRowKey(server)};
    CSolutionMatcher::updateDevRow(tree, camera);
    CUIDeviceBean grandchild = device(100002, "IPC-3", "A.1.0.0", 1, "127.0.1.30");
    // The list is the full path from the top, server first and then camera, and not just the
    // direct parent.
    grandchild.m_lstParentKeys = QStringList{deviceRowKey(server), deviceRowKey(camera)};
    CSolutionMatcher::updateDevRow(tree, grandchild);

    // Same group, serial and address: replaced in place.
    recorder.m_lUpgradeStatus = 39;
    CSolutionMatcher::updateDevRow(tree, recorder);

    // The recorder and the server are left: the camera has moved away, and the second recorder
    // update added no row.
    QCOMPARE(tree.value(QStringList()).size(), 2);
    QList<qint64> order;
    for (const CUIDeviceBean &row : CSolutionMatcher::getAllRowDevs(tree))
        order << row.m_lDevId;
    // Each row is followed by everything below it: recorder 10 and its channel, then server 12,
    // camera 11 and the device under the camera. The replaced recorder keeps its place and its
    // child.
    QCOMPARE(order, (QList<qint64>{10, 100001, 12, 11, 100002}));
    QCOMPARE(CSolutionMatcher::getAllRowDevs(tree).first().m_lUpgradeStatus, qint64(39));
}

void TestSolutionMatcher::storedSolutionNameSplitsAtTheFirstDash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "IPC-Standard" << true << "IPC"
                           << "Standard";
    // The split is at the first dash, so later ones stay in the name. A type with a dash would not
    // survive: "A-B" with "C" is stored as A-B-C and comes back as "A" and "B-C".
    QTest::newRow("dash in the name") << "NVR-East-Wing" << true << "NVR"
                                      << "East-Wing";
    // A dash in first place is accepted and gives an empty type.
    QTest::newRow("empty type") << "-Standard" << true << ""
                                << "Standard";
    QTest::newRow("no dash") << "Standard" << false << "old type"
                             << "old name";
}

void TestSolutionMatcher::storedSolutionNameSplitsAtTheFirstDash()
{
    QFETCH(QString, stored);
    QFETCH(bool, ok);
    QFETCH(QString, type);
    QFETCH(QString, name);
    // Both outputs start with known text, so the "no dash" row can show that a failed split leaves
    // them untouched.
    QString gotType = QStringLiteral("old type");
    QString gotName = QStringLiteral("old name");
    QCOMPARE(splitSolutionCaseName(stored, &gotType, &gotName), ok);
    QCOMPARE(gotType, type);
    QCOMPARE(gotName, name);
    if (ok)
        QCOMPARE(solutionCaseName(gotType, gotName), stored);
}

QTEST_MAIN(TestSolutionMatcher)
#include "tst_solutionmatcher.moc"
