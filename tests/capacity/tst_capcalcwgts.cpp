// The two calculator tabs fed by a channel table: space needed, disk counts and usable space per disk
// mode ("Calculate Disks"), recording days and the RAID minimums ("Calculate Days"), the unit and
// hour controls, the retention-days entry, and the result summaries the export writes.

#include "capacity/cap_diskWgt.h"
#include "capacity/cap_recordWgt.h"
#include "capacity/cap_tableModel.h"
#include "capacity/cap_tableView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

namespace {
// The total is derived from the other two values so that the record agrees with itself. The days
// matter to the disk tab, which multiplies by them.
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

// Looks through all descendants for one with both this class and this object name, and gives null
// when there is none. Callers use the result directly, so names and classes here must follow the
// tabs' own widgets.
template<typename W> W *child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QLatin1String(name));
}

QString label(QWidget *parent, const char *name)
{
    return child<QLabel>(parent, name)->text();
}

// A channel table over the groups with the given ids ticked.
struct Table
{
    // The ticks are set by group id, not by row. The list is copied, so the model works on this
    // table's own groups and the caller's list may be a temporary.
    explicit Table(const QList<CUIChanBean> &list, const QList<qint64> &ticked)
        : groups(list)
        , model(&view, &groups)
    {
        for (qint64 id : ticked)
            model.selectRowsByData(id);
    }
    // The order of these members matters: the model receives pointers to the view and the groups,
    // so it has to be built after both and destroyed before them.
    CCapTableView view;
    QList<CUIChanBean> groups;
    CCapTableModel model;
};
} // namespace

// The tabs do not calculate by themselves when a control changes: they send sigCalSpace or
// sigCalTime to ask for it. The tests take the part of the receiver and call the calculation slot
// with a table, so signals and results can be checked apart.
class TestCapCalcWgts : public QObject
{
    Q_OBJECT
private slots:
    void disksForOneChannelOneDay();
    void disksPerMode_data();
    void disksPerMode();
    void disksWithNothingTicked();
    void disksUnitSwitch();
    void disksHoursFollowEachOther();
    void retentionEntry_data();
    void retentionEntry();
    void disksSummary();

    void daysForOneChannelOnOneDisk();
    void daysUnitAgreesWithTheCount_data();
    void daysUnitAgreesWithTheCount();
    void daysRaidFiveThreeDisks();
    void daysRaidMinimumWarning();
    void daysWithoutBandwidthShowZero();
    void daysStateFollowsLength();
    void daysUnitSwitchAsksForCalculation();
    void daysSummary();
};

// The need of 42.1875 GB fits on one default disk of 2 TB, which holds 1862.6452 GB, or 1.8 TB
// when divided by 1024.
void TestCapCalcWgts::disksForOneChannelOneDay()
{
    Table table({group(0, 1, 4096, 1)}, {0});
    CCapRecordWgt wgt;
    wgt.calDiskSpaceSlot(&table.model, table.groups);
    QCOMPARE(label(&wgt, "oNeededSpaceLbl"), QStringLiteral("Space Needed:42.2 GB"));
    QCOMPARE(label(&wgt, "oDiskNumLbl"), QStringLiteral("1"));
    // Sizes read in the largest unit that fits; the export keeps gigabytes.
    QCOMPARE(label(&wgt, "oActualSpaceLbl"), QStringLiteral("Usable Space: 1.8 TB"));
    QCOMPARE(wgt.getResultInfo().strUsableSpace, QStringLiteral("1862.6 GB"));
    // The getter gives the unrounded value, not the 42.2 shown on the label.
    QCOMPARE(wgt.neededSpace(), 42.1875);
}

// Expected counts and sizes match those of the plain arithmetic for the same need. On screen every
// mode reads 12.7 TB, so only the exported gigabytes tell most of the modes apart.
void TestCapCalcWgts::disksPerMode_data()
{
    QTest::addColumn<bool>("raid");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("disks");
    QTest::addColumn<QString>("usableGb");
    QTest::addColumn<QString>("caption");
    QTest::newRow("disk mode") << false << 0 << "7"
                               << "13038.5 GB"
                               << "Disks Needed:";
    QTest::newRow("RAID 0") << true << 0 << "7"
                            << "13038.4 GB"
                            << "RAID Disks:";
    QTest::newRow("RAID 1") << true << 1 << "14"
                            << "13038.2 GB"
                            << "RAID Disks:";
    QTest::newRow("RAID 5") << true << 2 << "8"
                            << "13038.3 GB"
                            << "RAID Disks:";
    QTest::newRow("RAID 6") << true << 3 << "9"
                            << "13038.3 GB"
                            << "RAID Disks:";
}

void TestCapCalcWgts::disksPerMode()
{
    QFETCH(bool, raid);
    QFETCH(int, level);
    QFETCH(QString, disks);
    QFETCH(QString, usableGb);
    QFETCH(QString, caption);
    // Ten channels at 4096 Kbps, 24 hours, 30 days: 12656.25 GB on 2 TB disks.
    Table table({group(0, 10, 4096, 30)}, {0});
    CCapRecordWgt wgt;
    // The spy has to exist before the controls are touched, or their requests would be missed.
    QSignalSpy asked(&wgt, &CCapRecordWgt::sigCalSpace);
    child<QRadioButton>(&wgt, raid ? "radioButton_2" : "oSingleDiskBtn")->setChecked(true);
    child<QComboBox>(&wgt, "oArrayTypeCbo")->setCurrentIndex(level);
    // Disk mode and index 0 are the starting state, and setting a control to the value it already
    // has sends nothing. So no request is expected in the first row, and at least one in each RAID
    // row.
    QCOMPARE(asked.isEmpty(), !raid && level == 0);
    wgt.calDiskSpaceSlot(&table.model, table.groups);
    // 12656.25 GB and about 13038 GB read in terabytes; the export keeps the gigabytes.
    QCOMPARE(label(&wgt, "oNeededSpaceLbl"), QStringLiteral("Space Needed: 12.4 TB"));
    QCOMPARE(label(&wgt, "oDiskNumLbl"), disks);
    QCOMPARE(label(&wgt, "oActualSpaceLbl"), QStringLiteral("Usable Space: 12.7 TB"));
    // 12656.25 lies exactly between two decimals, and the expected text rounds it up.
    QCOMPARE(wgt.getResultInfo().strNeededSpace, QStringLiteral("12656.3 GB"));
    QCOMPARE(wgt.getResultInfo().strUsableSpace, usableGb);
    QCOMPARE(label(&wgt, "oNumLbl"), caption);
    // The tab is not shown during the test, so isVisible() would be false in every row.
    // isVisibleTo() tells whether the RAID controls would appear along with the tab.
    QCOMPARE(child<QWidget>(&wgt, "oArrayTypeWgt")->isVisibleTo(&wgt), raid);
}

// The first calculation fills the labels, so the second proves that old results are cleared. The
// cleared texts read "0 GB" without a decimal, unlike a calculated zero, which reads "0.0 GB".
void TestCapCalcWgts::disksWithNothingTicked()
{
    Table table({group(0, 10, 4096, 30)}, {0});
    CCapRecordWgt wgt;
    wgt.calDiskSpaceSlot(&table.model, table.groups);
    table.model.clearSelectRows();
    wgt.calDiskSpaceSlot(&table.model, table.groups);
    QCOMPARE(label(&wgt, "oDiskNumLbl"), QStringLiteral("0"));
    QCOMPARE(label(&wgt, "oActualSpaceLbl"), QStringLiteral("Usable Space:0 GB"));
    QCOMPARE(label(&wgt, "oNeededSpaceLbl"), QStringLiteral("Space Needed:0 GB"));
}

void TestCapCalcWgts::disksUnitSwitch()
{
    Table table({group(0, 1, 4096, 1)}, {0});
    CCapRecordWgt wgt;
    QSignalSpy asked(&wgt, &CCapRecordWgt::sigCalSpace);
    QSpinBox *size = child<QSpinBox>(&wgt, "oDiskSpaceLineEdt");
    QCOMPARE(size->value(), 2);
    QCOMPARE(size->maximum(), 100);
    // The value stays 2 while its unit changes, so the request must come from the switch itself.
    child<QRadioButton>(&wgt, "oGBBtn")->click();
    QCOMPARE(asked.count(), 1);
    QCOMPARE(size->maximum(), 1024);
    // The unit alone changes the result: 2 GB disks now, 42.1875 / 1.8626452 = 22.65.
    wgt.calDiskSpaceSlot(&table.model, table.groups);
    QCOMPARE(label(&wgt, "oDiskNumLbl"), QStringLiteral("23"));
    size->setValue(500);
    QCOMPARE(asked.count(), 2);
    // Going back to terabytes resets the size to 2; merely lowering the maximum would have cut 500
    // to 100. The reset and the change of unit together send one request, not two.
    child<QRadioButton>(&wgt, "oTBBtn")->click();
    QCOMPARE(size->value(), 2);
    QCOMPARE(size->maximum(), 100);
    QCOMPARE(asked.count(), 3);
}

// Slider and number field mirror each other in both directions. Each change may send one request
// only, so the update of the partner must not count as a second.
void TestCapCalcWgts::disksHoursFollowEachOther()
{
    CCapRecordWgt wgt;
    QSignalSpy asked(&wgt, &CCapRecordWgt::sigCalSpace);
    QSlider *slider = child<QSlider>(&wgt, "horizontalSlider");
    QSpinBox *hours = child<QSpinBox>(&wgt, "oHoursEdt");
    QCOMPARE(slider->value(), 24);
    QCOMPARE(hours->value(), 24);
    slider->setValue(8);
    QCOMPARE(hours->value(), 8);
    QCOMPARE(asked.count(), 1);
    hours->setValue(12);
    QCOMPARE(slider->value(), 12);
    QCOMPARE(asked.count(), 2);
    // The hours of the calculation are the current ones: 1800 MB x 12 / 1024.
    Table table({group(0, 1, 4096, 1)}, {0});
    wgt.calDiskSpaceSlot(&table.model, table.groups);
    QCOMPARE(label(&wgt, "oNeededSpaceLbl"), QStringLiteral("Space Needed:21.1 GB"));
}

// Values outside 1 to 1098 are pulled to the nearer end. A sent value of -1 marks the row in which
// no signal is expected.
void TestCapCalcWgts::retentionEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("sent");
    QTest::newRow("0") << "0"
                       << "1" << 1;
    QTest::newRow("5000") << "5000"
                          << "1098" << 1098;
    QTest::newRow("30") << "30"
                        << "30" << 30;
    QTest::newRow("empty") << ""
                           << "" << -1;
}

void TestCapCalcWgts::retentionEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, sent);
    CCapRecordWgt wgt;
    QLineEdit *days = child<QLineEdit>(&wgt, "oSearchEdit");
    QVERIFY(days);
    QCOMPARE(days->text(), QStringLiteral("1"));
    QCOMPARE(days->toolTip(), QStringLiteral("1 to 1098"));
    QSignalSpy spy(&wgt, &CCapRecordWgt::sigChangeTime);
    days->setText(typed);
    // setText() does not send editingFinished, so the test sends it by hand. This also brings 0
    // and 5000 to the handler, whatever a validator on the field would do with such typing.
    emit days->editingFinished();
    QCOMPARE(days->text(), shown);
    QCOMPARE(spy.count(), sent < 0 ? 0 : 1);
    if (sent >= 0)
        QCOMPARE(spy.at(0).at(0).toInt(), sent);
    // An emptied field stays empty on screen, but the last valid number of days, here the initial
    // 1, remains in force.
    QCOMPARE(wgt.getRecordDays(), sent < 0 ? 1 : sent);
    // The setter keeps to the same limits as typing does, at both ends.
    wgt.setRecordDays(4000);
    QCOMPARE(days->text(), QStringLiteral("1098"));
    wgt.setRecordDays(-3);
    QCOMPARE(wgt.getRecordDays(), 1);
}

void TestCapCalcWgts::disksSummary()
{
    Table table({group(0, 10, 4096, 30)}, {0});
    CCapRecordWgt wgt;
    // This value goes to the export's record days. The need uses the days stored in each group,
    // which are 30 here as well.
    wgt.setRecordDays(30);
    wgt.calDiskSpaceSlot(&table.model, table.groups);
    stCapDisksResult disk = wgt.getResultInfo();
    QCOMPARE(disk.strRecordDays, QStringLiteral("30"));
    QCOMPARE(disk.iRecordHours, 24);
    QCOMPARE(disk.strNeededSpace, QStringLiteral("12656.3 GB"));
    QCOMPARE(disk.strDiskMode, QStringLiteral("Disk Mode"));
    QCOMPARE(disk.strDiskCapacity, QStringLiteral("2 TB"));
    // Without RAID the type stays empty in the summary, although the list of types still has a
    // current entry.
    QCOMPARE(disk.strRaidType, QString());
    QCOMPARE(disk.strUsableSpace, QStringLiteral("13038.5 GB"));
    QCOMPARE(disk.strDiskNum, QStringLiteral("7"));

    child<QRadioButton>(&wgt, "radioButton_2")->setChecked(true);
    child<QComboBox>(&wgt, "oArrayTypeCbo")->setCurrentIndex(2);
    // The mode change only asks for a new calculation, so the slot is called again before the
    // summary is read.
    wgt.calDiskSpaceSlot(&table.model, table.groups);
    const stCapDisksResult raid = wgt.getResultInfo();
    QCOMPARE(raid.strDiskMode, QStringLiteral("RAID Mode"));
    QCOMPARE(raid.strRaidType, QStringLiteral("RAID 5"));
    QCOMPARE(raid.strDiskNum, QStringLiteral("8"));
    QCOMPARE(raid.strUsableSpace, QStringLiteral("13038.3 GB"));
}

void TestCapCalcWgts::daysForOneChannelOnOneDisk()
{
    Table table({group(0, 1, 4096, 1)}, {0});
    CCapDiskWgt wgt;
    // Usable space depends on the disk controls alone, so it is filled in before any calculation;
    // the need and the days wait for a channel table.
    QCOMPARE(label(&wgt, "oActualSpaceLbl"), QStringLiteral("Usable Space: 1.8 TB"));
    QCOMPARE(wgt.getResultInfo().strUsableSpace, QStringLiteral("1862.6 GB"));
    QCOMPARE(label(&wgt, "oNeededLbl"), QStringLiteral("Space Needed: 0 GB"));
    wgt.calRecordTimeSlot(&table.model, table.groups);
    QCOMPARE(label(&wgt, "oNeededLbl"), QStringLiteral("Space Needed:42.2 GB"));
    QCOMPARE(label(&wgt, "oTimeLbl"), QStringLiteral("44"));
    QCOMPARE(child<QLabel>(&wgt, "oTimeLbl")->property("state").toString(), QStringLiteral("large"));
    // Without ticks the tab goes back to its initial need text and to 0 days.
    table.model.clearSelectRows();
    wgt.calRecordTimeSlot(&table.model, table.groups);
    QCOMPARE(label(&wgt, "oTimeLbl"), QStringLiteral("0"));
    QCOMPARE(label(&wgt, "oNeededLbl"), QStringLiteral("Space Needed: 0 GB"));
}

// 40 channels need 1687.5 GB a day, and 1862.6 / 1687.5 = 1.1 gives one day. 50 channels need
// 2109.4 GB, so not even one day fits; zero takes the plural.
void TestCapCalcWgts::daysUnitAgreesWithTheCount_data()
{
    QTest::addColumn<qint64>("channels");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("unit");
    // One 4096 Kbps channel needs 42.2 GB a day of the 1862.6 GB disk.
    QTest::newRow("forty-four") << qint64(1) << "44"
                                << "Days";
    QTest::newRow("one") << qint64(40) << "1"
                         << "Day";
    QTest::newRow("none") << qint64(50) << "0"
                          << "Days";
}

void TestCapCalcWgts::daysUnitAgreesWithTheCount()
{
    QFETCH(qint64, channels);
    QFETCH(QString, days);
    QFETCH(QString, unit);
    Table table({group(0, channels, 4096, 1)}, {0});
    CCapDiskWgt wgt;
    wgt.calRecordTimeSlot(&table.model, table.groups);
    QCOMPARE(label(&wgt, "oTimeLbl"), days);
    QCOMPARE(label(&wgt, "oTimeTextLbl"), unit);
}

void TestCapCalcWgts::daysRaidFiveThreeDisks()
{
    Table table({group(0, 1, 4096, 1)}, {0});
    CCapDiskWgt wgt;
    child<QRadioButton>(&wgt, "oRaidType")->setChecked(true);
    QVERIFY(child<QWidget>(&wgt, "oArrayDiskNumWgt")->isVisibleTo(&wgt));
    QCOMPARE(child<QSpinBox>(&wgt, "oArrayNumSpn")->value(), 1);
    // Choosing RAID 5 lifts the count from 1 to its minimum of 3. Usable space follows at once: 2
    // x 2000 x 0.9313226 - 3 x 0.022 = 3725.2244 GB, before the calculation slot is called.
    child<QComboBox>(&wgt, "oArrayTypeCbo")->setCurrentIndex(2);
    QCOMPARE(child<QSpinBox>(&wgt, "oArrayNumSpn")->value(), 3);
    QCOMPARE(label(&wgt, "oActualSpaceLbl"), QStringLiteral("Usable Space: 3.6 TB"));
    QCOMPARE(wgt.getResultInfo().strUsableSpace, QStringLiteral("3725.2 GB"));
    wgt.calRecordTimeSlot(&table.model, table.groups);
    // 3725.2244 / 42.1875 = 88.3.
    QCOMPARE(label(&wgt, "oTimeLbl"), QStringLiteral("88"));
}

void TestCapCalcWgts::daysRaidMinimumWarning()
{
    Table table({group(0, 1, 4096, 1)}, {0});
    CCapDiskWgt wgt;
    QSignalSpy asked(&wgt, &CCapDiskWgt::sigCalTime);
    QSpinBox *count = child<QSpinBox>(&wgt, "oArrayNumSpn");
    // RAID 1 is picked while disk mode is still on. The spy is then cleared so that the later
    // counts concern the mode switch alone.
    child<QComboBox>(&wgt, "oArrayTypeCbo")->setCurrentIndex(1);
    asked.clear();
    // Switching to RAID mode puts the count at 1, below RAID 1's minimum.
    child<QRadioButton>(&wgt, "oRaidType")->setChecked(true);
    QCOMPARE(count->value(), 1);
    QCOMPARE(label(&wgt, "oActualSpaceLbl"), QStringLiteral("A minimum of 2 disk is required."));
    QCOMPARE(label(&wgt, "oTimeLbl"), QStringLiteral("0"));
    // With too few disks there is nothing to calculate, so the tab shows the warning and 0 days
    // and sends no request.
    QCOMPARE(asked.count(), 0);
    // Even when the slot is called anyway, the result must stay 0, though the channel is ticked.
    wgt.calRecordTimeSlot(&table.model, table.groups);
    QCOMPARE(label(&wgt, "oTimeLbl"), QStringLiteral("0"));
    QCOMPARE(wgt.getResultInfo().strUsableSpace, QStringLiteral("0 GB"));
    // RAID 6 raises the count to its minimum; a count is never lowered.
    child<QComboBox>(&wgt, "oArrayTypeCbo")->setCurrentIndex(3);
    QCOMPARE(count->value(), 4);
    // With 4 disks the array is valid again, and the change of type and count together sends one
    // request.
    QCOMPARE(asked.count(), 1);
    child<QComboBox>(&wgt, "oArrayTypeCbo")->setCurrentIndex(2);
    QCOMPARE(count->value(), 4);
    // 2000 x 3 x k - 0.088 = 5587.8476.
    QCOMPARE(label(&wgt, "oActualSpaceLbl"), QStringLiteral("Usable Space: 5.5 TB"));
    QCOMPARE(wgt.getResultInfo().strUsableSpace, QStringLiteral("5587.8 GB"));
}

// The group is ticked but has no bit rate, so the need is calculated and reads "0.0 GB". The days
// must come out as 0 although the daily need would be the divisor.
void TestCapCalcWgts::daysWithoutBandwidthShowZero()
{
    Table table({group(0, 4, 0, 1)}, {0});
    CCapDiskWgt wgt;
    wgt.calRecordTimeSlot(&table.model, table.groups);
    QCOMPARE(label(&wgt, "oNeededLbl"), QStringLiteral("Space Needed:0.0 GB"));
    QCOMPARE(label(&wgt, "oTimeLbl"), QStringLiteral("0"));
}

void TestCapCalcWgts::daysStateFollowsLength()
{
    CCapDiskWgt wgt;
    QLabel *days = child<QLabel>(&wgt, "oTimeLbl");
    // 64 Kbps on 100 TB: 28.125 MB/h -> 0.6591797 GB a day; 93132.26 / that = 141285 days.
    Table middle({group(0, 1, 64, 1)}, {0});
    child<QSpinBox>(&wgt, "oDiskSpaceLineEdt")->setValue(100);
    wgt.calRecordTimeSlot(&middle.model, middle.groups);
    QCOMPARE(days->text(), QStringLiteral("141285"));
    QCOMPARE(days->property("state").toString(), QStringLiteral("middle"));
    // 1 Kbps for one hour a day on 100 TB: 93132.26 / 0.000429153 = 217013894 days.
    Table normal({group(0, 1, 1, 1)}, {0});
    // The widget is reused, so the disk stays at 100 TB and the state has to change from its
    // earlier value. The expected count rests on the factor 0.9313226 as rounded: the exact ratio
    // of 10^9 to 2^30 would give 217013888 days.
    child<QSpinBox>(&wgt, "oHoursLineEdt")->setValue(1);
    wgt.calRecordTimeSlot(&normal.model, normal.groups);
    QCOMPARE(days->text(), QStringLiteral("217013894"));
    QCOMPARE(days->property("state").toString(), QStringLiteral("normal"));
}

void TestCapCalcWgts::daysUnitSwitchAsksForCalculation()
{
    CCapDiskWgt wgt;
    QSignalSpy asked(&wgt, &CCapDiskWgt::sigCalTime);
    QSpinBox *size = child<QSpinBox>(&wgt, "oDiskSpaceLineEdt");
    child<QRadioButton>(&wgt, "oGBBtn")->click();
    QCOMPARE(asked.count(), 1);
    // The switch refreshes the usable space without a calculation: 2 GB x 0.9313226 = 1.86.
    QCOMPARE(label(&wgt, "oActualSpaceLbl"), QStringLiteral("Usable Space: 1.9 GB"));
    size->setValue(500);
    QCOMPARE(asked.count(), 2);
    child<QRadioButton>(&wgt, "oTBBtn")->click();
    // As on the disk tab, the size returns to 2 and the switch counts as one request.
    QCOMPARE(size->value(), 2);
    QCOMPARE(asked.count(), 3);
    child<QSlider>(&wgt, "horizontalSlider")->setValue(10);
    // The number field follows the slider, and the pair sends a single request.
    QCOMPARE(child<QSpinBox>(&wgt, "oHoursLineEdt")->value(), 10);
    QCOMPARE(asked.count(), 4);
}

void TestCapCalcWgts::daysSummary()
{
    Table table({group(0, 1, 4096, 1)}, {0});
    CCapDiskWgt wgt;
    wgt.calRecordTimeSlot(&table.model, table.groups);
    const stCapDaysResult disk = wgt.getResultInfo();
    QCOMPARE(disk.iRecordHours, 24);
    QCOMPARE(disk.strNeededSpace, QStringLiteral("42.2 GB"));
    QCOMPARE(disk.strDiskMode, QStringLiteral("Disk Mode"));
    QCOMPARE(disk.strDiskCapacity, QStringLiteral("2 TB"));
    QCOMPARE(disk.strRaidType, QString());
    // The disk count belongs to the RAID result, so it is empty in disk mode just like the type.
    QCOMPARE(disk.strRaidDiskNum, QString());
    QCOMPARE(disk.strUsableSpace, QStringLiteral("1862.6 GB"));
    QCOMPARE(disk.strRecordDays, QStringLiteral("44"));

    child<QRadioButton>(&wgt, "oRaidType")->setChecked(true);
    // The count is not set here: choosing RAID 5 raises it to 3, the number the summary reports.
    child<QComboBox>(&wgt, "oArrayTypeCbo")->setCurrentIndex(2);
    wgt.calRecordTimeSlot(&table.model, table.groups);
    const stCapDaysResult raid = wgt.getResultInfo();
    QCOMPARE(raid.strDiskMode, QStringLiteral("RAID Mode"));
    QCOMPARE(raid.strRaidType, QStringLiteral("RAID 5"));
    QCOMPARE(raid.strRaidDiskNum, QStringLiteral("3"));
    QCOMPARE(raid.strUsableSpace, QStringLiteral("3725.2 GB"));
    QCOMPARE(raid.strRecordDays, QStringLiteral("88"));
}

// The tabs are widgets and need a QApplication, which this main creates when widgets are linked
// in.
QTEST_MAIN(TestCapCalcWgts)
#include "tst_capcalcwgts.moc"
