// The capacity arithmetic with hand-computed values: space needed, disks per disk mode, usable space,
// days, the day-count style bands, and the channel groups' ids, limit and edits.

#include "capacity/cap_calc.h"
#include "capacity/cap_chanList.h"

#include <QtTest>

namespace {
// Only the listed fields are set; the others keep what the bean's constructor gives them. The
// total is worked out here because the bean stores it beside its two factors, so 10 channels at
// 4096 carry 40960. The list tests pass -1 as the id, since append() hands out its own.
CUIChanBean group(qint64 id, qint64 channels, qint64 bitRate, qint32 days)
{
    CUIChanBean bean;
    bean.m_lIndex = id;
    bean.m_lChanNum = channels;
    bean.m_lBitRate = bitRate;
    bean.m_lTotalBitRate = channels * bitRate;
    bean.m_iRecordDays = days;
    return bean;
}

// Fixed notation with one decimal, so 42.1875 becomes "42.2". Comparing this text lets expected
// values be written as a user reads them, without the digits beyond the first decimal.
QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}
} // namespace

// Qt Test runs each private slot as a test of its own. A slot ending in _data is not a test: it
// fills the table for the slot of the same name, which then runs once per row.
class TestCapCalc : public QObject
{
    Q_OBJECT
private slots:
    void neededSpaceOfOneChannelForOneDay();
    void neededSpaceSumsSelectedGroupsWithTheirOwnDays();
    void disksNeeded_data();
    void disksNeeded();
    void usableSpace_data();
    void usableSpace();
    void recordDays_data();
    void recordDays();
    void daysStateBands_data();
    void daysStateBands();
    void gigabyteTextKeepsOneDecimal();
    void spaceTextsTakeTheLargestFittingUnit_data();
    void spaceTextsTakeTheLargestFittingUnit();

    void idsStayUniqueAfterReordering();
    void deletedLastIdIsGivenAgain();
    void limitIsOneThousandTwentyFour();
    void editKeepsIdsAndDays();
};

void TestCapCalc::neededSpaceOfOneChannelForOneDay()
{
    // 4096 Kbps = 1800 MB an hour; 24 hours = 43200 MB = 42.1875 GB.
    const QList<CUIChanBean> groups{group(0, 1, 4096, 1)};
    // 4096 Kbit x 3600 s / 8 / 1024 = 1800 MB, so the steps from Kbit to MB and from MB to GB
    // divide by 1024.
    QCOMPARE(CCapCalc::megabytesPerHour(4096), 1800.0);
    QCOMPARE(CCapCalc::neededSpace(groups, {0}, 24), 42.1875);
    QCOMPARE(oneDecimal(CCapCalc::neededSpace(groups, {0}, 24)), QStringLiteral("42.2"));
    // With one day of retention the daily need equals the total need, which ties the two functions
    // together.
    QCOMPARE(CCapCalc::dailyNeed(groups, {0}, 24), 42.1875);
    // An empty selection must give exactly zero: the fuzzy comparison of doubles in QCOMPARE
    // leaves no tolerance around 0.0.
    QCOMPARE(CCapCalc::neededSpace(groups, {}, 24), 0.0);
}

// The braces hold group ids, not rows: id 4 sits in row 1 of a list with three entries. Ids with
// gaps are used so that a mix-up of the two would show.
void TestCapCalc::neededSpaceSumsSelectedGroupsWithTheirOwnDays()
{
    // 10 x 4096 for 30 days: 18000 MB/h x 720 h / 1024 = 12656.25 GB; 2 x 2048 for 7 days: 1800 x 168 / 1024
    // = 295.3125 GB; the unselected group counts for nothing.
    const QList<CUIChanBean> groups{group(0, 10, 4096, 30), group(4, 2, 2048, 7), group(9, 5, 8192, 90)};
    QCOMPARE(CCapCalc::neededSpace(groups, {0}, 24), 12656.25);
    // The ids come in another order than the groups, which must not matter: 12656.25 + 295.3125 =
    // 12951.5625.
    QCOMPARE(CCapCalc::neededSpace(groups, {4, 0}, 24), 12951.5625);
    // Daily need ignores the days: (18000 + 1800) x 12 / 1024.
    QCOMPARE(CCapCalc::dailyNeed(groups, {0, 4}, 12), 232.03125);
}

// The need is in units of 1024 while the disk size is in decimal gigabytes, so a 2000 GB disk
// holds 2000 x 0.9313226 = 1862.6452. Levels 0 to 3 stand for RAID 0, 1, 5 and 6. The quotient is
// rounded up, since part of a disk still takes a whole one.
void TestCapCalc::disksNeeded_data()
{
    QTest::addColumn<double>("needed");
    QTest::addColumn<double>("diskSize");
    QTest::addColumn<bool>("raid");
    QTest::addColumn<int>("level");
    QTest::addColumn<quint64>("disks");
    // 12656.25 GB on 2 TB disks: 12656.25 / 1862.6452 = 6.79; RAID 5 (13589.56 + 2000) / 1999.976 = 7.79;
    // RAID 6 (13589.56 + 4000) / 1999.976 = 8.79.
    QTest::newRow("disk mode") << 12656.25 << 2000.0 << false << 0 << quint64(7);
    QTest::newRow("RAID 0") << 12656.25 << 2000.0 << true << 0 << quint64(7);
    QTest::newRow("RAID 1") << 12656.25 << 2000.0 << true << 1 << quint64(14);
    QTest::newRow("RAID 5") << 12656.25 << 2000.0 << true << 2 << quint64(8);
    QTest::newRow("RAID 6") << 12656.25 << 2000.0 << true << 3 << quint64(9);
    // Tiny needs show the least count of each mode. For RAID 5 the division alone gives (0.54 +
    // 2000) / 2000, rounded up to 2, yet 3 is expected; RAID 6 would likewise stop at 3 instead of
    // 4.
    QTest::newRow("small need, disk mode") << 0.5 << 2000.0 << false << 0 << quint64(1);
    QTest::newRow("small need, RAID 0") << 0.5 << 2000.0 << true << 0 << quint64(1);
    QTest::newRow("small need, RAID 1") << 0.5 << 2000.0 << true << 1 << quint64(2);
    QTest::newRow("small need, RAID 5") << 0.5 << 2000.0 << true << 2 << quint64(3);
    QTest::newRow("small need, RAID 6") << 0.5 << 2000.0 << true << 3 << quint64(4);
    // 2 GB disks: 42.1875 / 1.8626452 = 22.65.
    QTest::newRow("2 GB disks") << 42.1875 << 2.0 << false << 0 << quint64(23);
}

void TestCapCalc::disksNeeded()
{
    QFETCH(double, needed);
    QFETCH(double, diskSize);
    QFETCH(bool, raid);
    QFETCH(int, level);
    QFETCH(quint64, disks);
    QCOMPARE(CCapCalc::disksNeeded(needed, diskSize, raid, level), disks);
}

// The factor k is 0.9313226. The RAID rows also lose 0.022 GB per disk, counted over all disks
// including those that hold parity or mirrors; disk mode loses nothing. That is why 7 disks read
// 13038.5 in disk mode and 13038.4 in RAID 0.
void TestCapCalc::usableSpace_data()
{
    QTest::addColumn<quint64>("disks");
    QTest::addColumn<double>("diskSize");
    QTest::addColumn<bool>("raid");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("usable");
    QTest::newRow("one 2 TB disk") << quint64(1) << 2000.0 << false << 0 << QStringLiteral("1862.6");
    // 7 x 2000 x 0.9313226 = 13038.5164.
    QTest::newRow("7 disks") << quint64(7) << 2000.0 << false << 0 << QStringLiteral("13038.5");
    // 14000 x k - 7 x 0.022 = 13038.3624.
    QTest::newRow("RAID 0, 7 disks") << quint64(7) << 2000.0 << true << 0 << QStringLiteral("13038.4");
    // (14 x 2000) / 2 = 14000: 13038.5164 - 0.308 = 13038.2084.
    QTest::newRow("RAID 1, 14 disks") << quint64(14) << 2000.0 << true << 1 << QStringLiteral("13038.2");
    // 2000 x 7 = 14000: 13038.5164 - 0.176 = 13038.3404.
    QTest::newRow("RAID 5, 8 disks") << quint64(8) << 2000.0 << true << 2 << QStringLiteral("13038.3");
    // 2000 x 7 = 14000: 13038.5164 - 0.198 = 13038.3184.
    QTest::newRow("RAID 6, 9 disks") << quint64(9) << 2000.0 << true << 3 << QStringLiteral("13038.3");
    // (2000 x 2) x k - 0.066 = 3725.2244.
    QTest::newRow("RAID 5, 3 disks") << quint64(3) << 2000.0 << true << 2 << QStringLiteral("3725.2");
    // (3 x 500) / 2 = 750 in whole numbers: 698.49195 - 0.066 = 698.42595.
    QTest::newRow("RAID 1, odd count") << quint64(3) << 500.0 << true << 1 << QStringLiteral("698.4");
    // RAID 6 needs 4 disks. The formula alone would still give about 1862.6 GB for 3, so the zero
    // proves that the minimum is checked first.
    QTest::newRow("RAID 6 below minimum") << quint64(3) << 2000.0 << true << 3 << QStringLiteral("0.0");
}

void TestCapCalc::usableSpace()
{
    QFETCH(quint64, disks);
    QFETCH(double, diskSize);
    QFETCH(bool, raid);
    QFETCH(int, level);
    QFETCH(QString, usable);
    QCOMPARE(oneDecimal(CCapCalc::usableSpace(disks, diskSize, raid, level)), usable);
}

void TestCapCalc::recordDays_data()
{
    QTest::addColumn<double>("usable");
    QTest::addColumn<double>("daily");
    QTest::addColumn<qint64>("days");
    // 1862.6452 / 42.1875 = 44.15.
    QTest::newRow("one channel on one 2 TB disk") << 1862.6452 << 42.1875 << qint64(44);
    QTest::newRow("exactly one day") << 42.1875 << 42.1875 << qint64(1);
    QTest::newRow("less than a day") << 10.0 << 42.1875 << qint64(0);
    // A daily need of zero must give 0 days instead of a division by zero.
    QTest::newRow("nothing needed per day") << 1862.6452 << 0.0 << qint64(0);
    // 1 Kbps for one hour a day: 0.439453125 MB = 0.000429153 GB; 1862.6 GB last 4340277 days.
    QTest::newRow("very long") << 1862.6452 << (0.439453125 / 1024.0) << qint64(4340277);
}

void TestCapCalc::recordDays()
{
    QFETCH(double, usable);
    QFETCH(double, daily);
    QFETCH(qint64, days);
    QCOMPARE(CCapCalc::recordDays(usable, daily), days);
}

// The rows stand on both sides of each edge. Counts below 100 are "large", 100 to 999999 "middle"
// and 1000000 upwards "normal", so the state steps down as the number gets more digits.
void TestCapCalc::daysStateBands_data()
{
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QString>("state");
    QTest::newRow("0") << qint64(0) << QStringLiteral("large");
    QTest::newRow("99") << qint64(99) << QStringLiteral("large");
    QTest::newRow("100") << qint64(100) << QStringLiteral("middle");
    QTest::newRow("101") << qint64(101) << QStringLiteral("middle");
    QTest::newRow("999999") << qint64(999999) << QStringLiteral("middle");
    QTest::newRow("1000000") << qint64(1000000) << QStringLiteral("normal");
    QTest::newRow("1000001") << qint64(1000001) << QStringLiteral("normal");
}

void TestCapCalc::daysStateBands()
{
    QFETCH(qint64, days);
    QFETCH(QString, state);
    QCOMPARE(CCapCalc::daysState(days), state);
}

void TestCapCalc::gigabyteTextKeepsOneDecimal()
{
    QCOMPARE(CCapCalc::gigabyteText(42.1875), QStringLiteral("42.2 GB"));
    // This text stays in gigabytes even above 1024, unlike the two texts that pick their unit.
    QCOMPARE(CCapCalc::gigabyteText(1862.6452), QStringLiteral("1862.6 GB"));
}

// The expected texts include their spacing: the needed text has no space after the colon in
// gigabytes but has one in larger units, while the usable text has it throughout.
void TestCapCalc::spaceTextsTakeTheLargestFittingUnit_data()
{
    QTest::addColumn<double>("gigabytes");
    QTest::addColumn<QString>("needed");
    QTest::addColumn<QString>("usable");
    QTest::newRow("nothing") << 0.0 << "Space Needed:0.0 GB"
                             << "Usable Space: 0.0 GB";
    QTest::newRow("one channel a day") << 42.1875 << "Space Needed:42.2 GB"
                                       << "Usable Space: 42.2 GB";
    QTest::newRow("just under a terabyte") << 1023.94 << "Space Needed:1023.9 GB"
                                           << "Usable Space: 1023.9 GB";
    // The unit depends on the rounded figure: 1023.96 would print as 1024.0 GB, so it moves up to
    // 1.0 TB, while 1023.94 prints as 1023.9 and stays.
    QTest::newRow("shown as 1024.0 GB") << 1023.96 << "Space Needed: 1.0 TB"
                                        << "Usable Space: 1.0 TB";
    QTest::newRow("81 terabytes") << 83531.3 << "Space Needed: 81.6 TB"
                                  << "Usable Space: 81.6 TB";
    QTest::newRow("petabytes") << 2000000.0 << "Space Needed: 1.9 PB"
                               << "Usable Space: 1.9 PB";
    // Petabytes are the last unit, so the figure grows past 1024 instead of stepping up again.
    QTest::newRow("beyond petabytes") << 3.0 * 1024 * 1024 * 1024 << "Space Needed: 3072.0 PB"
                                      << "Usable Space: 3072.0 PB";
}

void TestCapCalc::spaceTextsTakeTheLargestFittingUnit()
{
    QFETCH(double, gigabytes);
    QFETCH(QString, needed);
    QFETCH(QString, usable);
    QCOMPARE(CCapCalc::neededSpaceText(gigabytes), needed);
    QCOMPARE(CCapCalc::usableSpaceText(gigabytes), usable);
}

void TestCapCalc::idsStayUniqueAfterReordering()
{
    CCapChanList list;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list.append(group(-1, 1, 1024, 1)), qint64(i));
    // Sorting left the greatest id first: the next id must not repeat one in use.
    std::reverse(list.records().begin(), list.records().end());
    // The last record now holds id 0, so taking the last id plus one would give 1 again. The
    // expected 3 is the greatest id plus one.
    QCOMPARE(list.records().last().m_lIndex, qint64(0));
    QCOMPARE(list.append(group(-1, 1, 1024, 1)), qint64(3));
    // A set drops duplicates, so four entries mean four different ids.
    QSet<qint64> ids;
    for (const CUIChanBean &bean : list.records())
        ids.insert(bean.m_lIndex);
    QCOMPARE(ids.size(), 4);
}

// Because the next id follows the greatest one in use, deleting the top group frees its id. Code
// that keeps an id after a deletion may later find another group under it.
void TestCapCalc::deletedLastIdIsGivenAgain()
{
    CCapChanList list;
    for (int i = 0; i < 3; ++i)
        list.append(group(-1, 1, 1024, 1));
    list.removeIds({2});
    QCOMPARE(list.append(group(-1, 1, 1024, 1)), qint64(2));
    // Once the list is empty, counting starts again at 0.
    list.removeIds({0, 1, 2});
    QVERIFY(list.isEmpty());
    QCOMPARE(list.append(group(-1, 1, 1024, 1)), qint64(0));
}

void TestCapCalc::limitIsOneThousandTwentyFour()
{
    CCapChanList list;
    for (int i = 0; i < 1015; ++i)
        list.append(group(-1, 1, 1024, 1));
    // 1015 + 9 = 1024 just fits, and one more does not.
    QVERIFY(list.hasRoomFor(9));
    QVERIFY(!list.hasRoomFor(10));
    for (int i = 0; i < 9; ++i)
        list.append(group(-1, 1, 1024, 1));
    QCOMPARE(list.size(), 1024);
    // Asking for no room succeeds even when the list is full.
    QVERIFY(list.hasRoomFor(0));
    QVERIFY(!list.hasRoomFor(1));
}

void TestCapCalc::editKeepsIdsAndDays()
{
    CCapChanList list;
    list.append(group(-1, 1, 1024, 5));
    list.append(group(-1, 2, 2048, 6));
    list.append(group(-1, 3, 4096, 7));
    // Id and days are both 99, values no group in the list has, so either one leaking through the
    // edit would be noticed.
    CUIChanBean edited = group(99, 8, 512, 99);
    edited.m_strResolution = QStringLiteral("1280*720(720P)");
    edited.m_lEncodeFormat = 2;
    list.applyEdit({2, 0}, edited);
    // The first group is found by list order, not by the order of the ids asked for.
    QCOMPARE(list.firstOf({2, 0})->m_lIndex, qint64(0));
    // In a fresh list ids equal rows, so the row serves as the expected id. Days started at 5, 6
    // and 7, hence 5 + row.
    for (int row : {0, 2}) {
        const CUIChanBean &bean = list.records().at(row);
        QCOMPARE(bean.m_lIndex, qint64(row));
        QCOMPARE(bean.m_iRecordDays, qint32(5 + row));
        QCOMPARE(bean.m_lChanNum, qint64(8));
        QCOMPARE(bean.m_lTotalBitRate, qint64(8 * 512));
        QCOMPARE(bean.m_strResolution, QStringLiteral("1280*720(720P)"));
    }
    // The group that was not named in the edit keeps its own values.
    QCOMPARE(list.records().at(1).m_lChanNum, qint64(2));
    list.setRecordDays({1}, 30);
    QCOMPARE(list.records().at(1).m_iRecordDays, qint32(30));
    QCOMPARE(list.records().at(0).m_iRecordDays, qint32(5));
}

// This main creates a QCoreApplication without a GUI, which is enough for arithmetic and lists; a
// test that creates widgets cannot go here.
QTEST_GUILESS_MAIN(TestCapCalc)
#include "tst_capcalc.moc"
