// What the image page knows without its widgets: the option lists by capability, the capability
// reader's bounds (oversized counts never read past a list or the record), the day/night sensitivity
// scale, the mode rules as data, and the scene records of the scene block (entries, indexes, step
// list, names cut at a character boundary).

#include "adv/adv_imageOptions.h"
#include "adv/adv_imageScenes.h"

#include "orvexsdk_advcfg.h"

#include <QtTest>

#include <cstring>
#include <memory>

using namespace advimage;

namespace {

void put(uint8_t *at, int32_t value)
{
    std::memcpy(at, &value, sizeof(value));
}

// A capability record on the heap of exactly its size, so that a read past it trips the sanitizer.
std::unique_ptr<tagORVEXImageCapabilities> capsWith(std::initializer_list<std::pair<int, int32_t>> fields)
{
    auto caps = std::make_unique<tagORVEXImageCapabilities>();
    std::memset(caps->abyData, 0, sizeof(caps->abyData));
    for (const auto &f : fields)
        put(caps->abyData + f.first, f.second);
    return caps;
}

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
    void oversizedCountsStopAtTheRoomOfTheirList_data();
    void oversizedCountsStopAtTheRoomOfTheirList();
    void lightingEntriesCarryTheirModesAndLevels();
    void sensitivityShowsByRangeAndWritesFourValues_data();
    void sensitivityShowsByRangeAndWritesFourValues();
    void exposureModeRules_data();
    void exposureModeRules();
    void wdrLevelAndOffsetRules_data();
    void wdrLevelAndOffsetRules();
    void levelRowsAtFill_data();
    void levelRowsAtFill();

    void sceneEntryRoundTripsAndKeepsUnwrittenRanges();
    void sceneIndexesOutsideTheListMeanNone_data();
    void sceneIndexesOutsideTheListMeanNone();
    void stepListCountIsHeldToTen();
    void textsAreCutAtACharacterBoundaryWithTheirTerminator();
    void templateNames();
};

void TestAdvImageLogic::optionListsKeepCapabilityOrderAndSkipUnknownValues_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("shutters") << int(OptionList::Shutter) << QVector<int>{30, 0, 7, 60, 100000}
                              << QStringList{"1/30", "Automatic", "1/60", "1/100000"};
    QTest::newRow("mirror with degrees") << int(OptionList::Mirror) << QVector<int>{0, 3, 4, 5, 6}
                                         << QStringList{"Normal", QString::fromUtf8("180\u00B0"),
                                                        QString::fromUtf8("90\u00B0 Clockwise"),
                                                        QString::fromUtf8("90\u00B0 Anti-clockwise")};
    QTest::newRow("control mode 9 skipped")
        << int(OptionList::ControlMode) << QVector<int>{7, 9, 3} << QStringList{"Manual-Always On", "Manual"};
    QTest::newRow("lighting type 5 skipped") << int(OptionList::LightingType) << QVector<int>{5, 4, 0}
                                             << QStringList{"Housing IR illuminator", "No Illumination"};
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
    for (const auto &item : items)
        QVERIFY(values.contains(item.first));
}

void TestAdvImageLogic::oversizedCountsStopAtTheRoomOfTheirList_data()
{
    QTest::addColumn<int>("countAt");
    QTest::addColumn<int>("room");
    QTest::newRow("mirror") << ORVEX_IMGCAP_OFF_ROTATION_COUNT << 16;
    QTest::newRow("exposure") << ORVEX_IMGCAP_OFF_EXPOSURE_COUNT << 34;
    QTest::newRow("shutter") << ORVEX_IMGCAP_OFF_SHUTTER_COUNT << 28;
    QTest::newRow("slowest") << ORVEX_IMGCAP_OFF_SLOWEST_COUNT << 144;
    QTest::newRow("wdr") << ORVEX_IMGCAP_OFF_WDR_COUNT << 156;
    QTest::newRow("day/night") << ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT << 16;
    QTest::newRow("white balance") << ORVEX_IMGCAP_OFF_WB_COUNT << 144;
    QTest::newRow("templates") << ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_COUNT << 17;
    QTest::newRow("conditions, to the record's end") << ORVEX_IMGCAP_OFF_SCENE_CONDITION_COUNT << 233;
}

void TestAdvImageLogic::oversizedCountsStopAtTheRoomOfTheirList()
{
    QFETCH(int, countAt);
    QFETCH(int, room);
    for (int32_t count : {-1, 0x7FFFFFFF, room + 1}) {
        const auto caps = capsWith({{countAt, count}});
        const CImageCapsView view(*caps);
        QCOMPARE(view.list(countAt, countAt + 4, room).size(), room);
    }
    const auto all = capsWith({{ORVEX_IMGCAP_OFF_ROTATION_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_ILLUM_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_ILLUM_FIRST + ORVEX_IMGCAP_ILLUM_OFF_MODE_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_EXPOSURE_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_SHUTTER_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_SLOWEST_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_WDR_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_WB_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_COUNT, -1},
                               {ORVEX_IMGCAP_OFF_SCENE_CONDITION_COUNT, -1}});
    const CImageCapsView view(*all);
    QCOMPARE(view.mirrorModes().size(), 16);
    QCOMPARE(view.lightingEntries().size(), ORVEX_IMGCAP_ILLUM_MAX);
    QCOMPARE(view.lightingEntries().first().controlModes.size(), 16);
    QCOMPARE(view.exposureModes().size(), 34);
    QCOMPARE(view.shutterValues().size(), 28);
    QCOMPARE(view.sceneConditions().size(), 233);
    // A field outside the record reads as zero.
    QCOMPARE(view.field(ORVEX_IMAGE_CAP_SIZE - 2), 0);
}

void TestAdvImageLogic::lightingEntriesCarryTheirModesAndLevels()
{
    const int second = ORVEX_IMGCAP_OFF_ILLUM_FIRST + ORVEX_IMGCAP_ILLUM_SIZE;
    const auto caps = capsWith({{ORVEX_IMGCAP_OFF_ILLUM_COUNT, 2},
                                {ORVEX_IMGCAP_OFF_ILLUM_FIRST, 2},
                                {second, 1},
                                {second + ORVEX_IMGCAP_ILLUM_OFF_MODE_COUNT, 2},
                                {second + ORVEX_IMGCAP_ILLUM_OFF_MODES, 7},
                                {second + ORVEX_IMGCAP_ILLUM_OFF_MODES + 4, 3},
                                {second + ORVEX_IMGCAP_ILLUM_OFF_NEAR, 1},
                                {second + ORVEX_IMGCAP_ILLUM_OFF_FAR, 1}});
    const CImageCapsView view(*caps);
    LightingEntry entry;
    QVERIFY(view.lightingEntry(1, &entry));
    QCOMPARE(entry.controlModes, (QVector<int>{7, 3}));
    QVERIFY(entry.nearLevel && !entry.middleLevel && entry.farLevel);
    QVERIFY(view.lightingEntry(2, &entry));
    QVERIFY(entry.controlModes.isEmpty());
    QVERIFY(!view.lightingEntry(4, &entry));
}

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
    QTest::newRow("huge") << 0xFFFFFFFFu << 3 << 9u;
}

void TestAdvImageLogic::sensitivityShowsByRangeAndWritesFourValues()
{
    QFETCH(uint, stored);
    QFETCH(int, index);
    QFETCH(uint, written);
    QCOMPARE(sensitivityIndex(stored), index);
    QCOMPARE(uint(sensitivityValue(index)), written);
    QCOMPARE(sensitivityValue(-1), 0u);
}

void TestAdvImageLogic::exposureModeRules_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("pairs");
    QTest::addColumn<bool>("shutterEnabled");
    QTest::addColumn<bool>("gainEnabled");
    QTest::addColumn<bool>("compensation");
    QTest::addColumn<bool>("slowShutter");
    QTest::newRow("automatic") << 0 << false << false << false << true << true;
    QTest::newRow("custom") << 1 << true << false << false << true << true;
    QTest::newRow("shutter priority") << 2 << false << true << false << true << true;
    QTest::newRow("iris priority") << 3 << false << false << false << true << false;
    QTest::newRow("manual") << 7 << false << true << true << false << true;
    QTest::newRow("low motion blur") << 8 << false << true << false << true << true;
}

void TestAdvImageLogic::exposureModeRules()
{
    QFETCH(int, mode);
    QFETCH(bool, pairs);
    QCOMPARE(shutterView(mode).pairShown, pairs);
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
    QCOMPARE(levelRowsForControlMode(mode), mode == 3 || mode == 7);
}

void TestAdvImageLogic::sceneEntryRoundTripsAndKeepsUnwrittenRanges()
{
    auto block = std::make_unique<stSceneCfgBlock>();
    std::memset(block->abyData, 0xAB, sizeof(block->abyData));
    advscene::SceneEntry entry;
    entry.name = QStringLiteral("Lobby");
    entry.scheduled = true;
    entry.templ = 0;
    entry.start = QStringLiteral("08:00:00");
    entry.end = QStringLiteral("20:30:00");
    entry.illuStart = 10;
    entry.illuEnd = 90;
    entry.elevStart = 5;
    entry.elevEnd = 60;
    advscene::writeEntry(*block, 4, entry, true, false);
    const advscene::SceneEntry back = advscene::readEntry(*block, 4);
    QCOMPARE(back.name, entry.name);
    QCOMPARE(back.scheduled, true);
    QCOMPARE(back.templ, 0);
    QCOMPARE(back.start, entry.start);
    QCOMPARE(back.end, entry.end);
    QCOMPARE(back.illuEnd, 90);
    // The elevation range was not asked for: the bytes read stay.
    QCOMPARE(uint32_t(back.elevEnd), 0xABABABABu);
    // The entry lies where the list puts it, and the bytes after the time's terminator are carried.
    const int at = advscene::entryOffset(4);
    QCOMPARE(at, sceneblock::kOffAll + 14868);
    QCOMPARE(int(block->abyData[at + ORVEX_SCENE_OFF_START + 8]), 0);
    QCOMPARE(int(block->abyData[at + ORVEX_SCENE_OFF_START + 9]), 0xAB);
    QCOMPARE(advscene::readEntry(*block, 5).name, QString());
}

void TestAdvImageLogic::sceneIndexesOutsideTheListMeanNone_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 4 << 4;
    QTest::newRow("five") << 5 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void TestAdvImageLogic::sceneIndexesOutsideTheListMeanNone()
{
    QFETCH(int, stored);
    auto block = std::make_unique<stSceneCfgBlock>();
    std::memset(block->abyData, 0, sizeof(block->abyData));
    advscene::setBlockInt(*block, sceneblock::kOffDefault, stored);
    QTEST(advscene::sceneIndexAt(*block, sceneblock::kOffDefault), "index");
}

void TestAdvImageLogic::stepListCountIsHeldToTen()
{
    auto block = std::make_unique<stSceneCfgBlock>();
    std::memset(block->abyData, 0, sizeof(block->abyData));
    advscene::setSteps(*block, {10, 6, 8});
    QCOMPARE(advscene::steps(*block), (QVector<int>{10, 6, 8}));
    QCOMPARE(advscene::blockInt(*block, sceneblock::kOffStepCount), 3);
    advscene::setBlockInt(*block, sceneblock::kOffStepCount, 1000);
    QCOMPARE(advscene::steps(*block).size(), sceneblock::kMaxSteps);
    advscene::setBlockInt(*block, sceneblock::kOffStepCount, -3);
    QVERIFY(advscene::steps(*block).isEmpty());
}

void TestAdvImageLogic::textsAreCutAtACharacterBoundaryWithTheirTerminator()
{
    uint8_t field[ORVEX_SCENE_NAME_LEN + 4];
    std::memset(field, 0x55, sizeof(field));
    // 63 two-byte characters fill 126 bytes; a 64th would end at byte 128, past the 127 allowed.
    const QString name = QString(64, QChar(0x00E9));
    advscene::putText(field, ORVEX_SCENE_NAME_LEN, name);
    QCOMPARE(int(strnlen(reinterpret_cast<const char *>(field), ORVEX_SCENE_NAME_LEN)), 126);
    QCOMPARE(advscene::textAt(field, ORVEX_SCENE_NAME_LEN), QString(63, QChar(0x00E9)));
    QCOMPARE(int(field[ORVEX_SCENE_NAME_LEN - 1]), 0);
    QCOMPARE(int(field[ORVEX_SCENE_NAME_LEN]), 0x55);
    // An unterminated field reads no further than its room.
    std::memset(field, 'x', sizeof(field));
    QCOMPARE(advscene::textAt(field, ORVEX_SCENE_NAME_LEN).size(), ORVEX_SCENE_NAME_LEN);
}

void TestAdvImageLogic::templateNames()
{
    QCOMPARE(advscene::templateName(0), QStringLiteral("Custom"));
    QCOMPARE(advscene::templateName(7), QStringLiteral("Road Highlight Compensation(HLC)"));
    QCOMPARE(advscene::templateName(15), QStringLiteral("Person And Vehicle"));
    QCOMPARE(advscene::templateName(16), QString());
    QCOMPARE(advscene::templateName(-1), QString());
}

QTEST_GUILESS_MAIN(TestAdvImageLogic)
#include "tst_advimagelogic.moc"
