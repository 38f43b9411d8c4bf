// What the image page knows without its widgets: the option lists by capability, the day/night
// sensitivity scale, the mode rules as data, and the scene template names. The capability and scene
// records themselves are read and written by the typed values of tests/device/tst_devimagerecords.

#include "adv/adv_imageOptions.h"
#include "adv/adv_imageScenes.h"

#include <QtTest>

using namespace advimage;

namespace {

// Keeps only the caption of each pair, in the order given, so a whole option list can be compared
// with one QStringList. The values beside the captions are checked separately by the caller.
QStringList texts(const QList<QPair<int, QString>> &items)
{
    QStringList out;
    for (const auto &item : items)
        out << item.second;
    return out;
}

} // namespace

class TestAdvImageLogic : public QObject
{
    Q_OBJECT
private slots:
    void optionListsKeepCapabilityOrderAndSkipUnknownValues_data();
    void optionListsKeepCapabilityOrderAndSkipUnknownValues();
    void sensitivityShowsByRangeAndWritesFourValues_data();
    void sensitivityShowsByRangeAndWritesFourValues();
    void exposureModeRules_data();
    void exposureModeRules();
    void wdrLevelAndOffsetRules_data();
    void wdrLevelAndOffsetRules();
    void levelRowsAtFill_data();
    void levelRowsAtFill();

    void templateNames();
};

void TestAdvImageLogic::optionListsKeepCapabilityOrderAndSkipUnknownValues_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<QStringList>("expected");
    // Five values give four items here: 7 has no caption and is dropped without leaving a gap, and
    // 30 stays ahead of 0, so the list is not sorted.
    QTest::newRow("shutters") << int(OptionList::Shutter) << QVector<int>{30, 0, 7, 60, 100000}
                              << QStringList{"1/30", "Automatic", "1/60", "1/100000"};
    // Value 6 has no caption, so five values give four items. The degree sign is written as an
    // escape and decoded with fromUtf8, as the expected text must be the same QString that the
    // combo shows.
    QTest::newRow("mirror with degrees") << int(OptionList::Mirror) << QVector<int>{0, 3, 4, 5, 6}
                                         << QStringList{"Normal", QString::fromUtf8("180\u00B0"),
                                                        QString::fromUtf8("90\u00B0 Clockwise"),
                                                        QString::fromUtf8("90\u00B0 Anti-clockwise")};
    QTest::newRow("control mode 9 skipped")
        << int(OptionList::ControlMode) << QVector<int>{7, 9, 3} << QStringList{"Manual-Always On", "Manual"};
    QTest::newRow("lighting type 5 skipped") << int(OptionList::LightingType) << QVector<int>{5, 4, 0}
                                             << QStringList{"Housing IR illuminator", "No Illumination"};
    // 8 comes before 1 in the capability and must stay there; 9 has no caption.
    QTest::newRow("exposure") << int(OptionList::ExposureMode) << QVector<int>{8, 1, 9}
                              << QStringList{"Low Motion Blur", "Custom"};
    QTest::newRow("day/night") << int(OptionList::DayNight) << QVector<int>{3, 0}
                               << QStringList{"Trigger Color-to-Monochrome", "Automatic"};
    QTest::newRow("wdr") << int(OptionList::Wdr) << QVector<int>{2, 1, 0} << QStringList{"Automatic", "On", "Off"};
    QTest::newRow("white balance") << int(OptionList::WhiteBalance) << QVector<int>{9, 10, 4}
                                   << QStringList{"Auto 2", "Auto Mercury Lamp"};
}

void TestAdvImageLogic::optionListsKeepCapabilityOrderAndSkipUnknownValues()
{
    QFETCH(int, list);
    QFETCH(QVector<int>, values);
    QFETCH(QStringList, expected);
    const auto items = optionItems(OptionList(list), values);
    QCOMPARE(texts(items), expected);
    // An item's value is what a combo later gives back as its data, so it must be one of the
    // values that the capability offered and not, say, a position in the list.
    for (const auto &item : items)
        QVERIFY(values.contains(item.first));
}

// The stored number falls into one of four ranges: 0, 1 to 3, 4 to 6, and 7 upwards. Each range
// shows as one index and writes one number back, 0, 1, 5 or 9, so a stored 4 shows as index 2 and
// would be written as 5. The rows stand on both sides of each border.
void TestAdvImageLogic::sensitivityShowsByRangeAndWritesFourValues_data()
{
    QTest::addColumn<uint>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("written");
    QTest::newRow("0") << 0u << 0 << 0u;
    QTest::newRow("1") << 1u << 1 << 1u;
    QTest::newRow("2") << 2u << 1 << 1u;
    QTest::newRow("3") << 3u << 1 << 1u;
    QTest::newRow("4") << 4u << 2 << 5u;
    QTest::newRow("5") << 5u << 2 << 5u;
    QTest::newRow("6") << 6u << 2 << 5u;
    QTest::newRow("7") << 7u << 3 << 9u;
    // The largest unsigned number must land in the top range. Compared as a signed int it would be
    // -1 and fall below all the borders.
    QTest::newRow("huge") << 0xFFFFFFFFu << 3 << 9u;
}

void TestAdvImageLogic::sensitivityShowsByRangeAndWritesFourValues()
{
    QFETCH(uint, stored);
    QFETCH(int, index);
    QFETCH(uint, written);
    QCOMPARE(sensitivityIndex(stored), index);
    QCOMPARE(uint(sensitivityValue(index)), written);
    // A combo without a current item reports index -1, which must give 0 and not read outside the
    // scale.
    QCOMPARE(sensitivityValue(-1), 0u);
}

void TestAdvImageLogic::exposureModeRules_data()
{
    // The last four columns are read by name through QTEST, so a column renamed here must be
    // renamed in exposureModeRules() too; the mismatch shows only at run time.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("pairs");
    QTest::addColumn<bool>("shutterEnabled");
    QTest::addColumn<bool>("gainEnabled");
    QTest::addColumn<bool>("compensation");
    QTest::addColumn<bool>("slowShutter");
    QTest::newRow("automatic") << 0 << false << false << false << true << true;
    QTest::newRow("custom") << 1 << true << false << false << true << true;
    QTest::newRow("shutter priority") << 2 << false << true << false << true << true;
    // Of these six modes this is the one that turns the slow shutter off.
    QTest::newRow("iris priority") << 3 << false << false << false << true << false;
    // Manual alone frees the single gain, and it alone takes the compensation away.
    QTest::newRow("manual") << 7 << false << true << true << false << true;
    QTest::newRow("low motion blur") << 8 << false << true << false << true << true;
}

void TestAdvImageLogic::exposureModeRules()
{
    QFETCH(int, mode);
    QFETCH(bool, pairs);
    QCOMPARE(shutterView(mode).pairShown, pairs);
    // The single shutter and the minimum/maximum pair share one place on the page, so exactly one
    // of them is shown in each mode.
    QCOMPARE(shutterView(mode).singleShown, !pairs);
    QCOMPARE(gainView(mode).pairShown, pairs);
    QTEST(shutterView(mode).singleEnabled, "shutterEnabled");
    QTEST(gainView(mode).singleEnabled, "gainEnabled");
    QTEST(compensationEnabled(mode), "compensation");
    QTEST(slowShutterEnabled(mode), "slowShutter");
}

void TestAdvImageLogic::wdrLevelAndOffsetRules_data()
{
    QTest::addColumn<int>("wdr");
    QTest::addColumn<int>("exposure");
    QTest::addColumn<bool>("level");
    // addRow formats the tag, so each exposure mode fails under a name of its own.
    for (int mode : {0, 1, 2, 5, 6, 8, 9})
        QTest::addRow("wdr on, exposure %d", mode) << 1 << mode << true;
    for (int mode : {3, 4, 7})
        QTest::addRow("wdr on, exposure %d", mode) << 2 << mode << false;
    QTest::newRow("wdr off") << 0 << 0 << false;
}

void TestAdvImageLogic::wdrLevelAndOffsetRules()
{
    QFETCH(int, wdr);
    QFETCH(int, exposure);
    QTEST(wdrLevelEnabled(wdr, exposure), "level");
    // Runs over the modes 0 to 9 whatever the data row holds: only 1, 5 and 8 leave the red and
    // blue offsets to the user.
    for (int mode = 0; mode <= 9; ++mode)
        QCOMPARE(whiteBalanceOffsetsEnabled(mode), mode == 1 || mode == 5 || mode == 8);
    QVERIFY(dayNightDetailsEnabled(0));
    QVERIFY(!dayNightDetailsEnabled(2));
}

void TestAdvImageLogic::levelRowsAtFill_data()
{
    QTest::addColumn<bool>("http");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("possible");
    // Over HTTP, type 1 allows the rows even in mode 0, while type 2 in the next row does not
    // allow them even in mode 7.
    QTest::newRow("http, white light") << true << 1 << 0 << true;
    QTest::newRow("http, infrared") << true << 2 << 7 << false;
    QTest::newRow("always on") << false << 1 << 7 << true;
    QTest::newRow("manual infrared") << false << 2 << 3 << true;
    QTest::newRow("manual housing") << false << 4 << 3 << true;
    QTest::newRow("manual white light") << false << 1 << 3 << false;
    QTest::newRow("global") << false << 2 << 0 << false;
}

void TestAdvImageLogic::levelRowsAtFill()
{
    QFETCH(bool, http);
    QFETCH(int, type);
    QFETCH(int, mode);
    QTEST(levelRowsPossibleAtFill(http, type, mode), "possible");
    // This rule looks at the mode alone and may differ from the one above: for the first row the
    // rows are possible at the fill, yet mode 0 does not call for them.
    QCOMPARE(levelRowsForControlMode(mode), mode == 3 || mode == 7);
}

void TestAdvImageLogic::templateNames()
{
    QCOMPARE(advscene::templateName(0), QStringLiteral("Custom"));
    QCOMPARE(advscene::templateName(7), QStringLiteral("Road Highlight Compensation(HLC)"));
    QCOMPARE(advscene::templateName(15), QStringLiteral("Person And Vehicle"));
    // 15 is the last template with a name. Numbers on either side of the range give an empty
    // string, so callers may pass a device's value unchecked.
    QCOMPARE(advscene::templateName(16), QString());
    QCOMPARE(advscene::templateName(-1), QString());
}

// The rules need no widgets, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestAdvImageLogic)
#include "tst_advimagelogic.moc"
