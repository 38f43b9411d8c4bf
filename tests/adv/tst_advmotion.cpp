// The motion-detection page with its tabs: the trigger-actions table read from a recorder (channels by
// status, alarm outputs beyond the record's room, entries kept that are no longer listed), the detection
// areas and grid edited by buttons, sliders, edits and the live view, the page's header per device class
// and what it hands back, and a save that goes through the configuration engine to the device.

#include "adv/adv_cfgDlg.h"
#include "adv/adv_motionAreaWgt.h"
#include "adv/adv_motionDetWgt.h"
#include "adv/adv_motionLinkWgt.h"
#include "adv/adv_motionPlanWgt.h"
#include "adv/adv_pageRegistry.h"
#include "adv/adv_planRecords.h"
#include "adv/adv_records.h"
#include "device/dev_jobRunner.h"
#include "device/dev_operateStatus.h"
#include "nvr/dev_videoWidget.h"
#include "support/advdialogrig.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/loopprobe.h"
#include "support/typedrecords.h"

#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The records as the device lays them out.
constexpr int kAreaOffCount = CDevMotionAreas::kCountOffset;
// Area entries lie back to back after the count: entry n starts at kAreaOffFirst + n * kAreaSize.
// The index, enabled, sensitivity, object size and left offsets below are relative to the start of
// an entry, not of the record.
constexpr int kAreaOffFirst = CDevMotionAreas::kFirstEntryOffset;
constexpr int kAreaSize = CDevMotionAreas::kEntrySize;
constexpr int kAreaOffIndex = CDevMotionAreas::kIndexOffset;
constexpr int kAreaOffEnabled = CDevMotionAreas::kEnabledOffset;
constexpr int kAreaOffSensitivity = CDevMotionAreas::kSensitivityOffset;
constexpr int kAreaOffObjectSize = CDevMotionAreas::kObjectSizeOffset;
constexpr int kAreaOffLeft = CDevMotionAreas::kEdgesOffset;
constexpr int kGridOffEnabled = CDevMotionGrid::kEnabledOffset;
constexpr int kGridOffSensitivity = CDevMotionGrid::kSensitivityOffset;
constexpr int kGridOffCells = CDevMotionGrid::kCellsOffset;
// A size in bytes, with two bytes for each cell of the grid.
constexpr int kGridCellsSize = 2 * CDevMotionGrid::kRows * CDevMotionGrid::kColumns;
constexpr int kTypeOffMode = CDevMotionType::kModeOffset;
constexpr int kOffBuzzer = CDevMotionLink::kBuzzerOffset;
constexpr int kOffEmail = CDevMotionLink::kEmailOffset;
constexpr int kOffRecordCount = CDevMotionLink::kRecordCountOffset;
constexpr int kOffRecordIds = CDevMotionLink::kRecordIdsOffset;
constexpr int kOffOutputCount = CDevMotionLink::kOutputCountOffset;
constexpr int kOffOutputs = CDevMotionLink::kOutputsOffset;
constexpr int kOutputRoom = CDevMotionLink::kOutputRoom;
constexpr int kOutputSize = CDevMotionLink::kOutputSize;
// The number and device offsets count from the start of one output entry, so output k needs
// kOffOutputs + k * kOutputSize added, as putOutput does.
constexpr int kOutputOffNumber = CDevMotionLink::kOutputNumberOffset;
constexpr int kOutputOffDevice = CDevMotionLink::kOutputDeviceOffset;

// One recorder per situation of the trigger table: channels of mixed status, more outputs than a
// link record holds, a channel listing that fails, and slow answers. The second recorder has 4
// outputs of its own plus 4 for each of 16 channels, 68 in all.
QJsonArray linkFleet()
{
    // Whether a channel is bound decides if the trigger table lists it; being online does not.
    // Channel 2 below is online but unbound and gets no box, while channel 3 is offline but bound
    // and gets one.
    auto channel = [](int id, bool online, bool bound) {
        return QJsonObject{{"id", id}, {"online", online}, {"bound", bound}, {"address", "127.0.6.9"}};
    };
    return QJsonArray{
        QJsonObject{{"ip", "127.0.6.2"},
                    {"type", 101},
                    {"channels", QJsonArray{channel(1, true, true), channel(2, true, false), channel(3, false, true)}},
                    {"alarmOutputs", QJsonArray{1, 2, 301}}},
        QJsonObject{{"ip", "127.0.6.3"},
                    {"type", 103},
                    {"channelCount", 16},
                    {"alarmOutputs", QJsonObject{{"own", 4}, {"perChannel", 4}}}},
        QJsonObject{{"ip", "127.0.6.4"},
                    {"type", 102},
                    {"channelCount", 0},
                    {"faults", QJsonObject{{"failCalls", QJsonArray{"ORVEX_FindDevChnList"}}}}},
        // Every call of this recorder takes 120 ms.
        QJsonObject{{"ip", "127.0.6.5"},
                    {"type", 101},
                    {"channels", QJsonArray{channel(1, true, true), channel(2, true, true)}},
                    {"alarmOutputs", QJsonArray{1, 2}},
                    {"faults", QJsonObject{{"latencyMs", 120}}}},
    };
}

// Gives a logged-in device with channel 1 selected. The login stays open after the test body and
// is ended by logoutAllAdvDevices in cleanup().
CUIDeviceBean recorderChannel(const QString &ip, qint64 type, qint64 channels)
{
    CUIDeviceBean bean = loggedInAdvDevice(ip, type);
    bean.m_lChannelNum = channels;
    bean.m_lChannelId = 1;
    return bean;
}

// Fills entry k but leaves the output count alone, so the caller sets kOffOutputCount too. k is
// not checked here and must stay below kOutputRoom. Device 0 stands for the recorder's own
// outputs, shown as "A->n"; any other device d is shown as "Dd->n".
void putOutput(ORVEX_MOTION_LINK_S &link, int k, int number, int device)
{
    setRecordInt32(link, size_t(kOffOutputs + k * kOutputSize + kOutputOffNumber), number);
    setRecordInt32(link, size_t(kOffOutputs + k * kOutputSize + kOutputOffDevice), device);
}

// The six raw records that fill or receive a page. All start zeroed, so a test sets just the
// fields it is about and every other field reads 0.
struct Records
{
    Records()
    {
        zeroRecord(type);
        zeroRecord(areas);
        zeroRecord(grid);
        zeroRecord(interval);
        zeroRecord(plan);
        zeroRecord(link);
    }
    ORVEX_MOTION_TYPE_S type;
    ORVEX_MOTION_AREA_LIST_S areas;
    ORVEX_MOTION_GRID_S grid;
    ORVEX_MOTION_INTERVAL_S interval;
    ORVEX_ARMING_PLAN_S plan;
    ORVEX_MOTION_LINK_S link;
};

// An area list with entries 0 to 3 of the given enabled flags and sensitivities 10, 20, 30, 40.
void setAreas(ORVEX_MOTION_AREA_LIST_S &areas, std::initializer_list<int> enabled, int count = 4)
{
    // The count is independent of the number of flags given, so a test can claim more entries than
    // it fills in, such as 1000 for four flags.
    setRecordInt32(areas, kAreaOffCount, count);
    int n = 0;
    for (int on : enabled) {
        // For the third flag n is 2: the entry gets index 2 and sensitivity 30. Edges are not
        // written and stay as the caller left them.
        const size_t at = size_t(kAreaOffFirst + n * kAreaSize);
        setRecordInt32(areas, at + kAreaOffIndex, n);
        setRecordInt32(areas, at + kAreaOffEnabled, on);
        setRecordInt32(areas, at + kAreaOffSensitivity, 10 * (n + 1));
        setRecordInt32(areas, at + kAreaOffObjectSize, 5);
        ++n;
    }
}

// The tabs and the page take and give typed values; these hold them to the records they become.
int areaField(const CDevMotionAreas &areas, int entry, int offset)
{
    // Reads one 32-bit field of an entry; the offset is one of the entry-relative kAreaOff
    // constants, to which a further byte distance may be added to reach a neighbouring edge.
    return fieldOf(areas, kAreaOffFirst + entry * kAreaSize + offset);
}

void fillAreaTab(CMotionAreaWgt &tab, ulong devType, const Records &r)
{
    tab.initAreaCfg(devType, valueOf<CDevMotionType>(r.type), valueOf<CDevMotionAreas>(r.areas),
                    valueOf<CDevMotionGrid>(r.grid));
}

void fillLinkTab(CMotionLinkWgt &tab, const CUIDeviceBean &device, const ORVEX_MOTION_LINK_S &link)
{
    tab.initLinkCfg(device, valueOf<CDevMotionLink>(link));
}

// The record is input as well as output: its bytes become the typed value handed to the tab, and
// whatever the tab leaves alone comes back unchanged. A test can therefore prefill it with a
// pattern to see what was written.
void collectLinkTab(CMotionLinkWgt &tab, ORVEX_MOTION_LINK_S *out)
{
    CDevMotionLink link = valueOf<CDevMotionLink>(*out);
    tab.getLinkCfg(&link);
    copyInto(link, *out);
}

// Converts all six records and passes on the page's own result, which the tests check before they
// look at any control. It may be called again on the same page, also with another device type.
bool fillPage(CAdvMotionDetWgt &page, qint64 devType, const Records &r)
{
    return page.initMotionCfg(devType, valueOf<CDevMotionType>(r.type), valueOf<CDevMotionAreas>(r.areas),
                              valueOf<CDevMotionGrid>(r.grid), valueOf<CDevMotionInterval>(r.interval),
                              valueOf<CDevArmingPlan>(r.plan), valueOf<CDevMotionLink>(r.link));
}

// Works in place like collectLinkTab. A record the page does not write for the current device
// class returns with the bytes it came with, which the tests use to tell "written as 0" from "not
// written".
void collectPage(CAdvMotionDetWgt &page, Records &out)
{
    CDevMotionType type = valueOf<CDevMotionType>(out.type);
    CDevMotionAreas areas = valueOf<CDevMotionAreas>(out.areas);
    CDevMotionGrid grid = valueOf<CDevMotionGrid>(out.grid);
    CDevMotionInterval interval = valueOf<CDevMotionInterval>(out.interval);
    CDevArmingPlan plan = valueOf<CDevArmingPlan>(out.plan);
    CDevMotionLink link = valueOf<CDevMotionLink>(out.link);
    page.getMotionCfg(&type, &areas, &grid, &interval, &plan, &link);
    copyInto(type, out.type);
    copyInto(areas, out.areas);
    copyInto(grid, out.grid);
    copyInto(interval, out.interval);
    copyInto(plan, out.plan);
    copyInto(link, out.link);
}

// Turns a week plan into the raw record. The leading :: in the call names the global function of
// the same name, which fills the typed value.
void planToArmingRecord(qint64 devType, const stWeekPlan &plan, ORVEX_ARMING_PLAN_S &record)
{
    // The conversion starts from a default value, so nothing the record held before survives in
    // it.
    CDevArmingPlan value;
    ::planToArmingRecord(devType, plan, value);
    copyInto(value, record);
}

// Searches all levels below the parent and gives null when no child has both this type and this
// name. The callers use the result without a check, so a renamed control ends the test run rather
// than failing a single comparison.
template<class T> T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// The sliders all carry the style's object name; each is found by its row.
QSlider *slider(QWidget *tab, const char *row)
{
    // Takes the first slider found inside the row, so a row must hold just one for the result to
    // be definite.
    return child<QWidget>(tab, row)->findChild<QSlider *>();
}

// A motion record a save writes, by its write command (the read command is one less), with the byte
// ranges the page shows (offset, length pairs).
struct stMotionRecord
{
    UINT32 write;
    int size;
    // A flat list, two numbers per range: {8, 4, 20, 16} would mean bytes 8 to 11 and 20 to 35. An
    // empty list means the page shows nothing of the record, so after a batch save each further
    // device must still have every byte of its own.
    QList<int> shown;
};

} // namespace

// Lets the list travel through addColumn and QFETCH, which store values as QVariant. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace and ahead of the
// first use.
Q_DECLARE_METATYPE(QList<stMotionRecord>)

class TestAdvMotion : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once before everything and cleanupTestCase once at the end, but
    // init and cleanup around each test and around each row of a data-driven one.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // The tests run in the order of declaration. A slot ending in _data is not a test; it supplies
    // the rows for the slot of the same name without the suffix.
    void triggerTableListsChannelsAndOutputs();
    void triggerSaveKeepsEntriesNoLongerListed();
    void triggerTableForMoreOutputsThanTheRecordHolds();
    void triggerTableWithoutListsShowsBuzzerAndEmail();
    void triggerListsAreReadOffTheWindowThread();
    void triggerTabGoneDuringItsListingIsSafe();
    void areasWithoutAnyEnabled();
    void addingAreas_data();
    void addingAreas();
    void deletingAreas();
    void areaSensitivityFromSliderAndEdit();
    void gridEditsAndModes();
    void recorderOffersTheGridOnly();
    void liveViewDragWritesTheSelectedArea();
    void pageHeaderAndCollectPerDeviceClass();
    void pageRefillsItsTabs();
    void saveThroughTheEngine();
    void batchKeepsEachDevicesOwnHiddenFields_data();
    void batchKeepsEachDevicesOwnHiddenFields();

private:
    CEngineTestEnv m_env;
    // Collects the messages the widgets show, so a test can compare their text or require that
    // there were none. It is made anew for each test, so no message carries over into the next.
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestAdvMotion::initTestCase()
{
    m_env.setUp();
}

void TestAdvMotion::cleanupTestCase()
{
    m_env.tearDown();
}

// A failed check here makes Qt Test skip the test body, so no test runs against a fleet that did
// not load. Tests that need another fleet replace it themselves with loadAdvTestFleet().
void TestAdvMotion::init()
{
    QVERIFY(loadSimFleet(linkFleet()));
    m_messages = std::make_unique<CAdvMessages>();
}

// Runs after a failed test as well. That matters for the logins and for the journal, which
// saveThroughTheEngine switches on and does not switch off itself.
void TestAdvMotion::cleanup()
{
    m_messages.reset();
    logoutAllAdvDevices();
    ORVEX_Sim_SetJournal(0);
}

// ---- Trigger actions ---------------------------------------------------------------------------------

void TestAdvMotion::triggerTableListsChannelsAndOutputs()
{
    const CUIDeviceBean nvr = recorderChannel(QStringLiteral("127.0.6.2"), 101, 3);
    ORVEX_MOTION_LINK_S link;
    zeroRecord(link);
    // Any value other than 0 counts as on. The box is checked for 7, and the save further down
    // writes 1, not the 7 that was loaded.
    setRecordInt32(link, kOffBuzzer, 7);
    setRecordInt32(link, kOffOutputCount, 1);
    // Number 1 on device 3 is the output the fleet lists as 301: an output's id is 100 times its
    // device plus its number. The same output appears as "D3->1" in row 2.
    putOutput(link, 0, 1, 3);
    setRecordInt32(link, kOffRecordCount, 1);
    setRecordInt32(link, kOffRecordIds, 3);
    CMotionLinkWgt tab;
    fillLinkTab(tab, nvr, link);
    // The lists are read in the background, and the boxes for outputs and channels can be looked
    // up only when they are in. qWaitFor keeps the event loop running so that the result can
    // arrive.
    QVERIFY(QTest::qWaitFor([&tab] { return !tab.isListing(); }, 20000));
    // Every search opened on the device for listing must be closed again; a leftover handle would
    // show as a count above 0.
    QCOMPARE(ORVEX_Sim_OpenFindCount(), 0);
    // The longest column sets the number of rows: three outputs, against two channels and the two
    // boxes for buzzer and e-mail.
    QCOMPARE(tab.table()->rowCount(), 3);
    QCOMPARE(tab.table()->horizontalHeader()->objectName(), QStringLiteral("oPlanHeader"));
    QVERIFY(tab.buzzerBox()->isChecked());
    QVERIFY(!tab.emailBox()->isChecked());
    QCOMPARE(tab.outputBox(0)->text(), QStringLiteral("A->1"));
    QCOMPARE(tab.outputBox(1)->text(), QStringLiteral("A->2"));
    QCOMPARE(tab.outputBox(2)->text(), QStringLiteral("D3->1"));
    QVERIFY(tab.outputBox(2)->isChecked());
    QVERIFY(!tab.outputBox(0)->isChecked());
    // Status 1 and 0 are listed, 2 (no camera) is not: the boxes of channels 1 and 3 in rows 0 and 1.
    QCOMPARE(tab.channelBox(0)->text(), QStringLiteral("D1"));
    QCOMPARE(tab.channelBox(1)->text(), QStringLiteral("D3"));
    // A channel's box sits in column 2, in the row of its position in the list, not of its channel
    // number: D3 is in row 1 because channel 2 is left out.
    QCOMPARE(tab.table()->cellWidget(1, 2), tab.channelBox(1));
    QVERIFY(tab.channelBox(1)->isChecked());

    tab.channelBox(1)->setChecked(false);
    tab.outputBox(0)->setChecked(true);
    tab.emailBox()->setChecked(true);
    ORVEX_MOTION_LINK_S out;
    // A pattern no expected field has. If the tab returned only the fields it edits, the last
    // check would find 0x33333333 at offset 8 instead of the loaded 0.
    std::memset(out.abyData, 0x33, sizeof(out.abyData));
    collectLinkTab(tab, &out);
    QCOMPARE(recordInt32(out, kOffBuzzer), 1);
    QCOMPARE(recordInt32(out, kOffEmail), 1);
    // Channel 3 was the only checked one, so unchecking it leaves an empty list.
    QCOMPARE(recordInt32(out, kOffRecordCount), 0);
    // The outputs are saved in table order, not in the order of checking: "A->1", checked just
    // now, comes before "D3->1", which was already in the record.
    QCOMPARE(recordInt32(out, kOffOutputCount), 2);
    QCOMPARE(recordInt32(out, kOffOutputs + kOutputOffNumber), 1);
    QCOMPARE(recordInt32(out, kOffOutputs + kOutputOffDevice), 0);
    QCOMPARE(recordInt32(out, kOffOutputs + kOutputSize + kOutputOffNumber), 1);
    QCOMPARE(recordInt32(out, kOffOutputs + kOutputSize + kOutputOffDevice), 3);
    // The list ends after two entries; the third holds 0 and not the pattern.
    QCOMPARE(recordInt32(out, kOffOutputs + 2 * kOutputSize), 0);
    // Every other byte is the loaded record's.
    QCOMPARE(recordInt32(out, 8), 0);
}

void TestAdvMotion::triggerSaveKeepsEntriesNoLongerListed()
{
    const CUIDeviceBean nvr = recorderChannel(QStringLiteral("127.0.6.2"), 101, 3);
    ORVEX_MOTION_LINK_S link;
    zeroRecord(link);
    // Channel 2 has no camera now and output 907 is not listed: both stay as they were.
    setRecordInt32(link, kOffRecordCount, 2);
    // The ids are 32-bit values in a row, so the second one is 4 bytes further on. Channel 2 is
    // put first on purpose, to show how the save orders listed and unlisted entries.
    setRecordInt32(link, kOffRecordIds, 2);
    setRecordInt32(link, kOffRecordIds + 4, 1);
    setRecordInt32(link, kOffOutputCount, 2);
    putOutput(link, 0, 7, 9);
    putOutput(link, 1, 2, 0);
    CMotionLinkWgt tab;
    fillLinkTab(tab, nvr, link);
    QVERIFY(QTest::qWaitFor([&tab] { return !tab.isListing(); }, 20000));
    QVERIFY(tab.channelBox(0)->isChecked());
    QVERIFY(tab.outputBox(1)->isChecked());
    ORVEX_MOTION_LINK_S out;
    collectLinkTab(tab, &out);
    // Checked entries that the table lists come first, then the ones it could not list. Channels
    // loaded as 2, 1 are saved as 1, 2, and the outputs 907 and 2 as 2 and 907. Without the second
    // step a save would silently drop whatever is absent at the moment.
    QCOMPARE(recordInt32(out, kOffRecordCount), 2);
    QCOMPARE(recordInt32(out, kOffRecordIds), 1);
    QCOMPARE(recordInt32(out, kOffRecordIds + 4), 2);
    QCOMPARE(recordInt32(out, kOffOutputCount), 2);
    QCOMPARE(recordInt32(out, kOffOutputs + kOutputOffNumber), 2);
    QCOMPARE(recordInt32(out, kOffOutputs + kOutputSize + kOutputOffNumber), 7);
    QCOMPARE(recordInt32(out, kOffOutputs + kOutputSize + kOutputOffDevice), 9);
}

void TestAdvMotion::triggerTableForMoreOutputsThanTheRecordHolds()
{
    const CUIDeviceBean dvr = recorderChannel(QStringLiteral("127.0.6.3"), 103, 16);
    // Held on the heap here and in some other places instead of as a local; the helpers take it by
    // reference or pointer either way.
    auto link = std::make_unique<ORVEX_MOTION_LINK_S>();
    zeroRecord(*link);
    // Counts beyond the record's room read only the room.
    setRecordInt32(*link, kOffOutputCount, 1000);
    setRecordInt32(*link, kOffRecordCount, 100000);
    // Four outputs per device, beginning with device 1: k = 0 gives D1->1, k = 4 gives D2->1 and k
    // = 63 gives D16->4. The recorder's own outputs are not among them.
    for (int k = 0; k < kOutputRoom; ++k)
        putOutput(*link, k, 1 + k % 4, k / 4 + 1);
    for (int k = 0; k < 16; ++k)
        setRecordInt32(*link, size_t(kOffRecordIds + 4 * k), k + 1);
    CMotionLinkWgt tab;
    fillLinkTab(tab, dvr, *link);
    QVERIFY(QTest::qWaitFor([&tab] { return !tab.isListing(); }, 20000));
    QCOMPARE(ORVEX_Sim_OpenFindCount(), 0);
    // The device has 68 outputs, but the table stops at the 64 a record can hold. Rows 0 to 3 are
    // the recorder's own, D1 begins at row 4, and D15->4 is row 63, the last; the four outputs of
    // D16 get no row.
    QCOMPARE(tab.alarmOutputIds().size(), kOutputRoom);
    QCOMPARE(tab.table()->rowCount(), kOutputRoom);
    QCOMPARE(tab.outputBox(kOutputRoom - 1)->text(), QStringLiteral("D15->4"));
    QVERIFY(tab.outputBox(4)->isChecked()); // D1->1
    QVERIFY(!tab.outputBox(0)->isChecked());
    QCOMPARE(tab.channels().size(), 16);
    QVERIFY(tab.channelBox(15)->isChecked());
    auto out = std::make_unique<ORVEX_MOTION_LINK_S>();
    collectLinkTab(tab, out.get());
    // The count comes out full in two parts: 60 checked rows for D1 to D15, and the four entries
    // of D16, which are kept because the table does not list them.
    QCOMPARE(recordInt32(*out, kOffOutputCount), kOutputRoom);
    // Just the sixteen ids that were set are counted; the claimed 100000 is not carried back.
    QCOMPARE(recordInt32(*out, kOffRecordCount), 16);
}

void TestAdvMotion::triggerTableWithoutListsShowsBuzzerAndEmail()
{
    const CUIDeviceBean nvr = recorderChannel(QStringLiteral("127.0.6.4"), 102, 0);
    ORVEX_MOTION_LINK_S link;
    zeroRecord(link);
    setRecordInt32(link, kOffEmail, 1);
    CMotionLinkWgt tab;
    fillLinkTab(tab, nvr, link);
    // The listing has to end even though the device refuses the channel search; a tab that waited
    // for a good answer would run into the time limit here.
    QVERIFY(QTest::qWaitFor([&tab] { return !tab.isListing(); }, 20000));
    // With neither outputs nor channels, the two rows are those needed for the buzzer and e-mail
    // boxes.
    QCOMPARE(tab.table()->rowCount(), 2);
    QVERIFY(tab.emailBox()->isChecked());
    // A row without an output gives null, so code that walks the rows must check the box before
    // using it.
    QVERIFY(!tab.outputBox(0));
    ORVEX_MOTION_LINK_S out;
    collectLinkTab(tab, &out);
    QCOMPARE(recordInt32(out, kOffOutputCount), 0);
    QCOMPARE(recordInt32(out, kOffRecordCount), 0);
}

// ---- Detection areas ---------------------------------------------------------------------------------

void TestAdvMotion::triggerListsAreReadOffTheWindowThread()
{
    // This recorder delays every call, which leaves enough time to look at the tab while its lists
    // are still being read.
    const CUIDeviceBean nvr = recorderChannel(QStringLiteral("127.0.6.5"), 101, 2);
    ORVEX_MOTION_LINK_S link;
    zeroRecord(link);
    setRecordInt32(link, kOffBuzzer, 1);
    setRecordInt32(link, kOffOutputCount, 1);
    putOutput(link, 0, 2, 0);
    setRecordInt32(link, kOffRecordCount, 1);
    setRecordInt32(link, kOffRecordIds, 2);
    CMotionLinkWgt tab;
    // Both the spy and the probe are set up before the tab is filled, so neither the end of the
    // listing nor the time during it can be missed.
    QSignalSpy listed(&tab, &CMotionLinkWgt::sigListed);
    CLoopProbe probe([&tab] { return tab.isListing(); });
    probe.holdCalls(3);
    fillLinkTab(tab, nvr, link);
    // Filling returns while the reading is still going on. This check also makes sure that the
    // early save below really happens before the lists are in.
    QVERIFY(tab.isListing());
    // A save before the lists are in sends the record as it was loaded.
    auto early = std::make_unique<ORVEX_MOTION_LINK_S>();
    collectLinkTab(tab, early.get());
    // Until the boxes exist there is nothing to rebuild the record from, so it has to come back
    // byte for byte; building it from an empty table would erase the outputs and channels.
    QCOMPARE(recordBytes(*early), recordBytes(link));
    QVERIFY(listed.wait(20000));
    // The probe counts turns of the event loop during the listing. Had the reading run on the
    // window thread, the loop could not have turned and the count would be 0.
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the recorder's lists were read");
    QCOMPARE(tab.alarmOutputIds(), (QList<int32_t>{1, 2}));
    QCOMPARE(tab.channels().size(), 2);
    QVERIFY(tab.buzzerBox()->isChecked());
    // The checks wait for the lists and then follow the loaded record: output number 2 of the
    // recorder itself is in row 1, and so is channel 2.
    QVERIFY(!tab.outputBox(0)->isChecked());
    QVERIFY(tab.outputBox(1)->isChecked());
    QVERIFY(!tab.channelBox(0)->isChecked());
    QVERIFY(tab.channelBox(1)->isChecked());
    QCOMPARE(ORVEX_Sim_OpenFindCount(), 0);
}

void TestAdvMotion::triggerTabGoneDuringItsListingIsSafe()
{
    const CUIDeviceBean nvr = recorderChannel(QStringLiteral("127.0.6.5"), 101, 2);
    ORVEX_MOTION_LINK_S link;
    zeroRecord(link);
    auto tab = std::make_unique<CMotionLinkWgt>();
    fillLinkTab(*tab, nvr, link);
    // Makes sure the job is still under way; otherwise the reset below would destroy an idle tab
    // and the test would show nothing.
    QVERIFY(tab->isListing());
    tab.reset();
    // The job outlives the tab. Waiting until none is pending runs the event loop, so a result
    // delivered to the destroyed tab would show up here, and the check after it sees that the job
    // still closed its searches.
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 20000);
    QCOMPARE(ORVEX_Sim_OpenFindCount(), 0);
}

void TestAdvMotion::areasWithoutAnyEnabled()
{
    CMotionAreaWgt tab;
    Records r;
    setAreas(r.areas, {0, 0, 0, 0});
    fillAreaTab(tab, 1, r);
    QVERIFY(tab.shownAreas().isEmpty());
    // -1 means that no area is selected; the controls for the selected area are then disabled.
    QCOMPARE(tab.liveView()->m_curAreaIndex, -1);
    QVERIFY(!slider(&tab, "oSenAreaWgt")->isEnabled());
    QVERIFY(!child<QLineEdit>(&tab, "oSenAreaEdit")->isEnabled());
    QVERIFY(!slider(&tab, "oSizeWgt")->isEnabled());
    // isVisibleTo asks whether the button would be seen if the tab were shown. The tab is never
    // shown here, so isVisible would be false for every control and prove nothing.
    for (int n = 1; n <= 4; ++n)
        QVERIFY(!tab.findChild<QPushButton *>(QStringLiteral("oArea%1Btn").arg(n))->isVisibleTo(&tab));
    QVERIFY(child<QWidget>(&tab, "oAreaEditGbx")->isVisibleTo(&tab));
}

void TestAdvMotion::addingAreas_data()
{
    QTest::addColumn<QList<int>>("enabled");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("shownAfter");
    QTest::addColumn<int>("reports");
    // The columns are the enabled flags, the count in the record, the areas shown after one click
    // on add, and the number of change reports. Areas are numbered from 0 here, while the row
    // names count from 1.
    QTest::newRow("none enabled") << QList<int>{0, 0, 0, 0} << 4 << QList<int>{0} << 1;
    // The lowest area not in use is taken, so the gap at index 2 is filled.
    QTest::newRow("areas 1, 2 and 4") << QList<int>{1, 1, 0, 1} << 4 << QList<int>{0, 1, 2, 3} << 1;
    // With nothing left to add there is no report, and the test expects a message instead.
    QTest::newRow("all four") << QList<int>{1, 1, 1, 1} << 4 << QList<int>{0, 1, 2, 3} << 0;
    // A count beyond the eight entries reads the eight.
    QTest::newRow("count too large") << QList<int>{0, 1, 0, 0} << 1000 << QList<int>{0, 1} << 1;
}

void TestAdvMotion::addingAreas()
{
    QFETCH(QList<int>, enabled);
    QFETCH(int, count);
    QFETCH(QList<int>, shownAfter);
    QFETCH(int, reports);
    CMotionAreaWgt tab;
    Records r;
    setAreas(r.areas, {enabled[0], enabled[1], enabled[2], enabled[3]}, count);
    // An entry naming an area outside Area1 to Area4 is left alone.
    setRecordInt32(r.areas, kAreaOffFirst + 5 * kAreaSize + kAreaOffIndex, 9);
    // This entry is enabled, so it would appear if its index were not checked. It is the sixth
    // entry: a count of 4 ends before it, and only the row with the count of 1000 brings it within
    // the eight entries read.
    setRecordInt32(r.areas, kAreaOffFirst + 5 * kAreaSize + kAreaOffEnabled, 1);
    fillAreaTab(tab, 1, r);
    QSignalSpy spy(&tab, &CMotionAreaWgt::sigMotionCfgChanged);
    // Taken after the fill, so it shows the tab's own state just before the click; a refused click
    // must leave every byte of it alone.
    const QByteArray before = tab.areaRecord().toRecord();
    child<QPushButton>(&tab, "oAddAreaBtn")->click();
    QCOMPARE(spy.count(), reports);
    QCOMPARE(tab.shownAreas(), shownAfter);
    if (reports == 0) {
        QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Message: No more detection area allowed.")});
        QCOMPARE(tab.areaRecord().toRecord(), before);
        return;
    }
    // Adding an area also selects it, in the tab and in the live view.
    const int added = tab.checkedArea();
    QCOMPARE(areaField(tab.areaRecord(), added, kAreaOffEnabled), 1);
    QCOMPARE(tab.liveView()->m_curAreaIndex, added);
    // The new area shows the sensitivity it had in the record.
    QCOMPARE(slider(&tab, "oSenAreaWgt")->value(), 10 * (added + 1));
    // The count goes back as it was loaded, even 1000; adding an area changes an entry's flag, not
    // the length of the list.
    QCOMPARE(fieldOf(tab.areaRecord(), kAreaOffCount), count);
}

void TestAdvMotion::deletingAreas()
{
    CMotionAreaWgt tab;
    Records r;
    setAreas(r.areas, {1, 1, 0, 0});
    fillAreaTab(tab, 2, r);
    // A fill selects the first enabled area.
    QCOMPARE(tab.checkedArea(), 0);
    QSignalSpy spy(&tab, &CMotionAreaWgt::sigMotionCfgChanged);
    // An area that is not selected: the selection and the controls stay.
    child<QPushButton>(&tab, "oArea2DeleteBtn")->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(areaField(tab.areaRecord(), 1, kAreaOffEnabled), 0);
    // Deleting only clears the enabled flag. The sensitivity stays in the entry, which is why an
    // area added again later shows its former value.
    QCOMPARE(areaField(tab.areaRecord(), 1, kAreaOffSensitivity), 20);
    QCOMPARE(slider(&tab, "oSenAreaWgt")->value(), 10);
    QVERIFY(slider(&tab, "oSenAreaWgt")->isEnabled());
    // The selected area: its controls are disabled and read 0, the live view draws none.
    child<QPushButton>(&tab, "oArea1DeleteBtn")->click();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(areaField(tab.areaRecord(), 0, kAreaOffEnabled), 0);
    // The slider and edit go to 0 when the selected area is deleted, but that is display only: if
    // the change of the slider were written back, the entry would lose its 10.
    QCOMPARE(areaField(tab.areaRecord(), 0, kAreaOffSensitivity), 10);
    QVERIFY(!slider(&tab, "oSenAreaWgt")->isEnabled());
    QCOMPARE(child<QLineEdit>(&tab, "oSenAreaEdit")->text(), QStringLiteral("0"));
    QCOMPARE(tab.liveView()->m_curAreaIndex, -1);
    QVERIFY(tab.shownAreas().isEmpty());
}

void TestAdvMotion::areaSensitivityFromSliderAndEdit()
{
    CMotionAreaWgt tab;
    Records r;
    setAreas(r.areas, {1, 0, 0, 0});
    // Replaces the 10 that setAreas put into the first entry.
    setRecordInt32(r.areas, kAreaOffFirst + kAreaOffSensitivity, 50);
    fillAreaTab(tab, 1, r);
    QSignalSpy spy(&tab, &CMotionAreaWgt::sigMotionCfgChanged);
    auto *sensitivity = slider(&tab, "oSenAreaWgt");
    auto *edit = child<QLineEdit>(&tab, "oSenAreaEdit");
    // A drag reports once, with the value where it ends.
    sensitivity->setSliderDown(true);
    for (int v : {55, 65, 80})
        sensitivity->setValue(v);
    QCOMPARE(spy.count(), 0);
    sensitivity->setSliderDown(false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(areaField(tab.areaRecord(), 0, kAreaOffSensitivity), 80);
    QCOMPARE(edit->text(), QStringLiteral("80"));
    // A value set without a drag (a click on the groove) is written and reported at once.
    sensitivity->setValue(60);
    QCOMPARE(spy.count(), 2);
    // 150 typed: the slider takes 100, the entry gets it and the edit shows it.
    edit->setText(QStringLiteral("150"));
    // setText does not emit editingFinished, so the test emits it the way leaving the field would.
    emit edit->editingFinished();
    QCOMPARE(areaField(tab.areaRecord(), 0, kAreaOffSensitivity), 100);
    QCOMPARE(spy.count(), 3);
    // 150 again with the slider at 100: nothing is written and the edit keeps what was typed.
    edit->setText(QStringLiteral("150"));
    // Calls the slot by name, without the signal. The slider is already at its maximum of 100, so
    // setting 150 changes no value and emits nothing, and the code that would write the entry and
    // correct the edit does not run.
    QMetaObject::invokeMethod(&tab, "slotAreaSenEditChanged");
    QCOMPARE(spy.count(), 3);
    QCOMPARE(edit->text(), QStringLiteral("150"));
}

void TestAdvMotion::gridEditsAndModes()
{
    CMotionAreaWgt tab;
    Records r;
    setAreas(r.areas, {1, 0, 0, 0});
    // Mode 1 selects the grid and mode 0 the areas; the combo's index is the same number.
    setRecordInt32(r.type, kTypeOffMode, 1);
    setRecordInt32(r.grid, kGridOffEnabled, 1);
    setRecordInt32(r.grid, kGridOffSensitivity, 40);
    std::memset(r.grid.abyData + kGridOffCells, 1, kGridCellsSize);
    // Marks the bytes from 800 to the end of the record. The page has no control for them, so they
    // must come through each edit unchanged.
    std::memset(r.grid.abyData + 800, 0x44, ORVEX_MOTION_GRID_SIZE - 800);
    fillAreaTab(tab, 3, r);
    QVERIFY(child<QWidget>(&tab, "oGridEditGbx")->isVisibleTo(&tab));
    QCOMPARE(slider(&tab, "oSenGridWgt")->value(), 40);
    QSignalSpy spy(&tab, &CMotionAreaWgt::sigMotionCfgChanged);
    // Clear All: every cell 0, reported once; the switch, the sensitivity and the tail stay.
    child<QPushButton>(&tab, "oClearAreaBtn")->click();
    QCOMPARE(spy.count(), 1);
    const QByteArray grid = tab.gridRecord().toRecord();
    QCOMPARE(grid.mid(kGridOffCells, kGridCellsSize), QByteArray(kGridCellsSize, '\0'));
    QCOMPARE(fieldOf(tab.gridRecord(), kGridOffEnabled), 1);
    QCOMPARE(fieldOf(tab.gridRecord(), kGridOffSensitivity), 40);
    QCOMPARE(grid.mid(800), QByteArray(ORVEX_MOTION_GRID_SIZE - 800, '\x44'));
    // Drawing is toggled without a report.
    auto *draw = child<QPushButton>(&tab, "oDrawEnableBtn");
    draw->click();
    QVERIFY(tab.liveView()->m_drawEnabled);
    QCOMPARE(draw->text(), QStringLiteral("Finish Drawing"));
    QCOMPARE(draw->property("state").toString(), QStringLiteral("finish"));
    QCOMPARE(spy.count(), 1);
    // Switching modes reports each switch and leaves areas and cells alone.
    const QByteArray areas = tab.areaRecord().toRecord();
    auto *mode = child<QComboBox>(&tab, "oDetModeCbo");
    mode->setCurrentIndex(0);
    QCOMPARE(fieldOf(tab.typeRecord(), kTypeOffMode), 0);
    QCOMPARE(tab.liveView()->m_motionMode, ulong(CVideoWidget::MotionAreas));
    mode->setCurrentIndex(1);
    // One report from Clear All and one for each of the two mode changes.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(tab.areaRecord().toRecord(), areas);
    QCOMPARE(tab.gridRecord().toRecord(), grid);
    // A second fill: the combo still holds exactly its two items, drawing is off again.
    fillAreaTab(tab, 3, r);
    QCOMPARE(mode->count(), 2);
    QVERIFY(!tab.liveView()->m_drawEnabled);
    QCOMPARE(draw->text(), QStringLiteral("Draw Area"));
    QCOMPARE(spy.count(), 3);
}

void TestAdvMotion::recorderOffersTheGridOnly()
{
    CMotionAreaWgt tab;
    Records r;
    // The record says area mode, which a recorder does not offer: the tab shows the grid all the
    // same, and the last check sees that the record keeps its 0 rather than being corrected.
    setRecordInt32(r.type, kTypeOffMode, 0);
    setRecordInt32(r.grid, kGridOffSensitivity, 77);
    fillAreaTab(tab, 102, r);
    QVERIFY(!child<QWidget>(&tab, "oModeGbx")->isVisibleTo(&tab));
    QVERIFY(child<QWidget>(&tab, "oGridEditGbx")->isVisibleTo(&tab));
    QCOMPARE(child<QLineEdit>(&tab, "oSenGridEdit")->text(), QStringLiteral("77"));
    QCOMPARE(tab.liveView()->m_motionMode, ulong(CVideoWidget::MotionGrid));
    QCOMPARE(fieldOf(tab.typeRecord(), kTypeOffMode), 0);
}

void TestAdvMotion::liveViewDragWritesTheSelectedArea()
{
    CMotionAreaWgt tab;
    Records r;
    // Only the second area is enabled, so the fill selects it and the drag must land in entry 1,
    // not entry 0.
    setAreas(r.areas, {0, 1, 0, 0});
    fillAreaTab(tab, 1, r);
    // Puts the live view into motion editing, the state in which the drag below is meant for an
    // area.
    tab.slotEventTypeChange(CVideoWidget::kMotionEventType);
    QCOMPARE(tab.liveView()->eventType(), ulong(CVideoWidget::kMotionEventType));
    QSignalSpy spy(&tab, &CMotionAreaWgt::sigMotionCfgChanged);
    CVideoWidget *view = tab.liveView();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    // Built by hand so that it carries the left button as held down, which is what tells a drag
    // from a mere hover.
    QMouseEvent move(QEvent::MouseMove, QPoint(50, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    QCOMPARE(spy.count(), 1);
    const int left = areaField(tab.areaRecord(), 1, kAreaOffLeft);
    // The right edge is the third of the four 32-bit edge values, 8 bytes after the left one.
    const int right = areaField(tab.areaRecord(), 1, kAreaOffLeft + 8);
    // Edges are stored in ten-thousandths of the view's size. The drag runs from right to left, so
    // its end at 50 becomes the left edge and its start at 200 the right one: in a view 400 pixels
    // wide, 1250 and 5000.
    QCOMPARE(left, 50 * 10000 / view->width());
    QCOMPARE(right, 200 * 10000 / view->width());
    QCOMPARE(areaField(tab.areaRecord(), 0, kAreaOffLeft), 0);
}

// ---- The page ----------------------------------------------------------------------------------------

void TestAdvMotion::pageHeaderAndCollectPerDeviceClass()
{
    CAdvMotionDetWgt page;
    Records r;
    // Any value but 0 turns detection on; it is collected as 1 below, not as 7.
    setRecordInt32(r.grid, kGridOffEnabled, 7);
    setRecordInt32(r.link, kOffBuzzer, 1);
    setRecordInt32(r.interval, 0, 30);
    QVERIFY(fillPage(page, 101, r));
    QVERIFY(child<QRadioButton>(&page, "oOpenMotionBtn")->isChecked());
    QVERIFY(!child<QWidget>(&page, "oAlarmTimeGbx")->isVisibleTo(&page));
    QVERIFY(child<QWidget>(&page, "oLinkActBtn")->isVisibleTo(&page));
    // Saving before the schedule and trigger tabs were shown: those records go back as loaded.
    auto out = std::make_unique<Records>();
    // The recorder's page hides the alarm timing, so it must not write the interval record. The
    // pattern, read as one 32-bit value, is 0x55555555, and neither the loaded 30 nor a 0 may
    // replace it.
    std::memset(out->interval.abyData, 0x55, sizeof(out->interval.abyData));
    collectPage(page, *out);
    QCOMPARE(recordInt32(out->grid, kGridOffEnabled), 1);
    QCOMPARE(recordBytes(out->link), recordBytes(r.link));
    QCOMPARE(recordBytes(out->plan), recordBytes(r.plan));
    QCOMPARE(recordInt32(out->interval, 0), 0x55555555);
    // The grid record has its switch cleared by the radio button; the same Records object is
    // reused, so the earlier 1 is really overwritten.
    child<QRadioButton>(&page, "oCloseMotionBtn")->click();
    collectPage(page, *out);
    QCOMPARE(recordInt32(out->grid, kGridOffEnabled), 0);

    // A camera: alarm timing, no trigger actions; the link record is not written.
    setRecordInt32(r.interval, 0, 0);
    setRecordInt32(r.interval, 4, 10);
    // The same page now takes a camera after a recorder, so everything the first fill showed or
    // hid has to be set anew.
    QVERIFY(fillPage(page, 1, r));
    QVERIFY(!child<QWidget>(&page, "oLinkActBtn")->isVisibleTo(&page));
    QVERIFY(child<QWidget>(&page, "oAlarmTimeGbx")->isVisibleTo(&page));
    auto *suppress = child<QLineEdit>(&page, "oSupTimeEdt");
    // A loaded 0 is shown and handed back as 0. The lower limit of 5 applies when someone leaves
    // the field, so merely opening and saving the page does not alter the device's value.
    QCOMPARE(suppress->text(), QStringLiteral("0"));
    std::memset(out->link.abyData, 0x66, sizeof(out->link.abyData));
    collectPage(page, *out);
    QCOMPARE(recordInt32(out->interval, 0), 0);
    QCOMPARE(recordInt32(out->interval, 4), 10);
    QCOMPARE(recordInt32(out->link, kOffBuzzer), 0x66666666);
    // 2 typed and left becomes 5.
    suppress->setText(QStringLiteral("2"));
    emit suppress->editingFinished();
    QCOMPARE(suppress->text(), QStringLiteral("5"));

    // Disabling greys out the modules and hides the switch itself.
    page.setMotionCfgEnabled(false);
    QVERIFY(!child<QWidget>(&page, "oModulesWgt")->isEnabled());
    QVERIFY(!child<QWidget>(&page, "oMotionEnableGbx")->isVisibleTo(&page));
}

void TestAdvMotion::pageRefillsItsTabs()
{
    CAdvMotionDetWgt page;
    QSignalSpy changed(&page, &CAdvMotionPage::sigAreaUIChanged);
    Records r;
    setAreas(r.areas, {1, 0, 0, 0});
    stWeekPlan week;
    // Eight days of eight periods, the size of a recorder's schedule; a camera's has seven days of
    // four.
    week.periodsPerDay = 8;
    week.dayCount = 8;
    week.days[0].periods[0] = stPlanPeriod{QStringLiteral("01:00:00"), QStringLiteral("02:00:00")};
    planToArmingRecord(101, week, r.plan);
    // Filled twice on purpose: if each fill connected the tabs' signals again, the single click
    // below would be reported twice.
    QVERIFY(fillPage(page, 101, r));
    QVERIFY(fillPage(page, 101, r));
    // One report per change however often the page was filled; a recorder keeps its type and areas.
    child<QPushButton>(page.areaTab(), "oClearAreaBtn")->click();
    QCOMPARE(changed.count(), 1);
    setRecordInt32(r.grid, kGridOffSensitivity, 33);
    // Together with the sensitivity this tells the records apart: the page takes the new grid, but
    // for a recorder it ignores the new areas, so the count collected below is still the 4 of the
    // fill.
    setRecordInt32(r.areas, kAreaOffCount, 2);
    page.slotGetUIAreaPara(valueOf<CDevMotionType>(r.type), valueOf<CDevMotionAreas>(r.areas),
                           valueOf<CDevMotionGrid>(r.grid));
    auto out = std::make_unique<Records>();
    collectPage(page, *out);
    QCOMPARE(recordInt32(out->grid, kGridOffSensitivity), 33);
    QCOMPARE(recordInt32(out->areas, kAreaOffCount), 4);

    // Edits in the schedule tab are dropped by the next fill, which shows the new schedule.
    child<QPushButton>(&page, "oPlanBtn")->click();
    QCOMPARE(page.planTab()->plan().days[0].periods[0].start, QStringLiteral("01:00:00"));
    page.planTab()->plan().days[0].periods[0].start = QStringLiteral("00:30:00");
    week.days[0].periods[0] = stPlanPeriod{QStringLiteral("05:00:00"), QStringLiteral("06:00:00")};
    planToArmingRecord(101, week, r.plan);
    QVERIFY(fillPage(page, 101, r));
    child<QPushButton>(&page, "oPlanBtn")->click();
    // Of the three possible starts, the loaded 01:00, the edited 00:30 and the new 05:00, only the
    // last may be left after the fill.
    QCOMPARE(page.planTab()->plan().days[0].periods[0].start, QStringLiteral("05:00:00"));
}

void TestAdvMotion::saveThroughTheEngine()
{
    QVERIFY(loadAdvTestFleet());
    // The page has to be known to the registry before the dialog asks for it. The registry is
    // shared by the whole process, so the entry is taken out again at the end of the test.
    CAdvMotionDetWgt::registerPage();
    CAdvDialogRig rig;
    QVERIFY(rig.open(QStringLiteral("127.0.5.1")));
    CAdvCfgDlg *dlg = rig.dialog();
    CEngineRecorder &recorder = rig.recorder();
    dlg->slotMotionBtnClicked();
    // The page reads its records through the engine; a change made before the loads have ended
    // would be mixed up with the values still arriving.
    QVERIFY(pageLoadsEnded(dlg));
    auto *page = qobject_cast<CAdvMotionDetWgt *>(dlg->motionPage());
    // The sequence matters: the journal is switched on after loading, so what it holds comes from
    // the saves.
    QVERIFY(page);
    // A change of the areas is saved at once: the grid sensitivity reaches the device.
    ORVEX_Sim_SetJournal(1);
    slider(page->areaTab(), "oSenGridWgt")->setValue(42);
    // The save runs in the background, so the test waits for its result to be recorded before it
    // looks at the journal.
    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(recorder.status(QStringLiteral("127.0.5.1")), qint64(OPERATE_SUCCEED));
    const QJsonArray journal = takeSimJournal();
    QCOMPARE(writtenRecords(journal, ORVEX_SET_MOTION_GRID).size(), 1);
    QCOMPARE(recordInt32(writtenRecords(journal, ORVEX_SET_MOTION_GRID).first(), kGridOffSensitivity), 42);
    // The suppress time is saved with the dialog's Save and read back from the device.
    page->findChild<QLineEdit *>(QStringLiteral("oSupTimeEdt"))->setText(QStringLiteral("120"));
    dlg->on_oSaveBtn_clicked();
    QTRY_COMPARE(recorder.count(), 2);
    const QByteArray interval =
        readSimRecord(QStringLiteral("127.0.5.1"), ORVEX_SET_MOTION_INTERVAL - 1, ORVEX_MOTION_INTERVAL_SIZE, 1);
    QCOMPARE(recordInt32(interval, 0), 120);
    // Read from the device again after the second save, to see that saving the whole page did not
    // put back the sensitivity loaded at the start.
    const QByteArray grid =
        readSimRecord(QStringLiteral("127.0.5.1"), ORVEX_SET_MOTION_GRID - 1, ORVEX_MOTION_GRID_SIZE, 1);
    QCOMPARE(recordInt32(grid, kGridOffSensitivity), 42);
    CAdvPageRegistry::instance()->unregisterPage(AdvPageMotion);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvMotion::batchKeepsEachDevicesOwnHiddenFields_data()
{
    QTest::addColumn<QStringList>("ips");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("planShown");
    QTest::addColumn<bool>("linkShown");
    QTest::addColumn<QList<stMotionRecord>>("records");

    QList<int> shownAreas;
    // Adds two ranges for each of the four areas: 8 bytes from the enabled flag and 16 for the
    // four edges. Bytes of an entry outside both, and entries after the fourth, have to stay each
    // device's own.
    for (int n = 0; n < 4; ++n)
        shownAreas << kAreaOffFirst + n * kAreaSize + kAreaOffEnabled << 8
                   << kAreaOffFirst + n * kAreaSize + kAreaOffLeft << 16;
    // The grid's enabled field is left out, because a camera's page has no such switch; the
    // recorder rows put it in front.
    const QList<int> shownGrid{kGridOffSensitivity, 4, kGridOffCells, kGridCellsSize};
    // The mode and the interval are shown for a camera in either mode, so both camera rows use the
    // same two entries.
    const stMotionRecord mode{ORVEX_SET_MOTION_MODE, ORVEX_MOTION_MODE_SIZE, {kTypeOffMode, 4}};
    const stMotionRecord interval{ORVEX_SET_MOTION_INTERVAL, ORVEX_MOTION_INTERVAL_SIZE, {0, 8}};
    // The first address of each list is the device whose records fill the page; the others receive
    // what the page shows of them.
    const QStringList cameras{QStringLiteral("127.0.5.1"), QStringLiteral("127.0.5.14")};
    const QStringList recorders{QStringLiteral("127.0.5.15"), QStringLiteral("127.0.5.3")};
    // A camera in area mode, its schedule never shown: the areas it shows, not the grid, nor the schedule.
    QTest::newRow("camera, areas") << cameras << 0 << false << false
                                   << QList<stMotionRecord>{
                                          {ORVEX_SET_MOTION_AREA, ORVEX_MOTION_AREA_LIST_SIZE, shownAreas},
                                          {ORVEX_SET_MOTION_GRID, ORVEX_MOTION_GRID_SIZE, {}},
                                          mode,
                                          interval,
                                          {ORVEX_SET_ARMING_PLAN, ORVEX_ARMING_PLAN_SIZE, {}}};
    // In grid mode with the schedule shown: the grid but not the recorder's switch, and seven days of four
    // periods.
    QTest::newRow("camera, grid and schedule")
        << cameras << 1 << true << false
        << QList<stMotionRecord>{{ORVEX_SET_MOTION_AREA, ORVEX_MOTION_AREA_LIST_SIZE, {}},
                                 {ORVEX_SET_MOTION_GRID, ORVEX_MOTION_GRID_SIZE, shownGrid},
                                 mode,
                                 interval,
                                 {ORVEX_SET_ARMING_PLAN, ORVEX_ARMING_PLAN_SIZE, shownArmingSchedule(7, 4)}};
    // A recorder: its switch and grid; schedule and trigger actions only once their tabs were shown.
    const QList<int> shownSwitchAndGrid = QList<int>{kGridOffEnabled, 4} + shownGrid;
    // These rows have no entry for areas, mode or interval, which a recorder's page does not edit.
    QTest::newRow("recorder, switch and grid")
        << recorders << 1 << false << false
        << QList<stMotionRecord>{{ORVEX_SET_MOTION_GRID, ORVEX_MOTION_GRID_SIZE, shownSwitchAndGrid},
                                 {ORVEX_SET_ARMING_PLAN, ORVEX_ARMING_PLAN_SIZE, {}},
                                 {ORVEX_SET_MOTION_LINK, ORVEX_MOTION_LINK_SIZE, {}}};
    // A list is one range together with its count: 4 bytes for the count and then the full room,
    // so entries left over behind a shorter list also have to match the first device.
    QTest::newRow("recorder, schedule and trigger actions")
        << recorders << 1 << true << true
        << QList<stMotionRecord>{{ORVEX_SET_MOTION_GRID, ORVEX_MOTION_GRID_SIZE, shownSwitchAndGrid},
                                 {ORVEX_SET_ARMING_PLAN, ORVEX_ARMING_PLAN_SIZE, shownArmingSchedule(8, 8)},
                                 {ORVEX_SET_MOTION_LINK,
                                  ORVEX_MOTION_LINK_SIZE,
                                  {kOffBuzzer, 4, kOffEmail, 4, kOffRecordCount, 4 + 4 * CDevMotionLink::kRecordRoom,
                                   kOffOutputCount, 4 + kOutputSize * kOutputRoom}}};
}

void TestAdvMotion::batchKeepsEachDevicesOwnHiddenFields()
{
    QFETCH(QStringList, ips);
    QFETCH(int, mode);
    QFETCH(bool, planShown);
    QFETCH(bool, linkShown);
    QFETCH(QList<stMotionRecord>, records);
    QVERIFY(loadAdvTestFleet());
    constexpr int kChannel = 1;
    // Holds what each device had before the save, by position in the batch and write command.
    QMap<QPair<int, UINT32>, QByteArray> before;
    for (int d = 0; d < ips.size(); ++d) {
        for (const stMotionRecord &r : records) {
            // The device's position goes into the planted content, so that a hidden field copied
            // from the first device to another can be told from one that was kept.
            const QByteArray planted = plantedMotionRecord(r.write, r.size, d, mode);
            QVERIFY(writeSimRecord(ips.at(d), r.write, planted, kChannel));
            before.insert({d, r.write}, readSimRecord(ips.at(d), r.write - 1, r.size, kChannel));
            // Confirms that the simulator returns just what was written. Any later difference then
            // comes from the save and not from the planting.
            QCOMPARE(before.value({d, r.write}), planted);
        }
    }
    CAdvMotionDetWgt::registerPage();
    CAdvDialogRig rig;
    const bool recorder = ips.first() == QLatin1String("127.0.5.15");
    // The dialog is opened only after planting, so the planted records are the ones the page
    // loads.
    QVERIFY(rig.openBatch(ips, recorder ? 101 : 1));
    CAdvCfgDlg *dlg = rig.dialog();
    // The records were planted for this channel; a dialog opened on another one would load and
    // save different records.
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(kChannel));
    dlg->slotMotionBtnClicked();
    QVERIFY(pageLoadsEnded(dlg));
    auto *page = qobject_cast<CAdvMotionDetWgt *>(dlg->motionPage());
    QVERIFY(page);
    // A change in the page's header: the recorder's switch off, the camera's suppress time.
    if (recorder)
        child<QRadioButton>(page, "oCloseMotionBtn")->click();
    else
        child<QLineEdit>(page, "oSupTimeEdt")->setText(QStringLiteral("120"));
    // Whether these tabs are shown decides whether the save may touch their records; in the other
    // rows the same records are expected to stay unchanged.
    if (planShown) {
        child<QPushButton>(page, "oPlanBtn")->click();
        child<QPushButton>(page->planTab(), "oReplanBtn")->click();
    }
    if (linkShown) {
        child<QPushButton>(page, "oLinkActBtn")->click();
        // Until the listing has ended, the tab hands back its record as loaded, so a click on the
        // buzzer box before that would not reach the save.
        QTRY_VERIFY_WITH_TIMEOUT(!page->linkTab()->isListing(), 20000);
        page->linkTab()->buzzerBox()->click();
    }
    dlg->on_oSaveBtn_clicked();
    rig.furtherDevices();
    // One result per device is expected, and the records are compared only when all have come in.
    QTRY_COMPARE_WITH_TIMEOUT(rig.recorder().count(), ips.size(), 20000);
    for (const QString &ip : ips)
        QCOMPARE(rig.recorder().status(ip), qint64(OPERATE_SUCCEED));

    for (const stMotionRecord &r : records) {
        const QByteArray first = readSimRecord(ips.first(), r.write - 1, r.size, kChannel);
        // The first device has what the page built: the records it read with its changes, and a schedule
        // the page showed as the page writes it whole.
        const QList<int> rebuilt = r.write == ORVEX_SET_ARMING_PLAN && planShown ? QList<int>{0, r.size} : QList<int>();
        // Gets the former bytes, the bytes now on the device and those of the first device as the
        // model for the shown ranges. An empty text means that every byte is where it belongs.
        QString fault = misplacedByte(before.value({0, r.write}), first, first, r.shown, rebuilt);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("command %1, first device: %2").arg(r.write).arg(fault)));
        // Every further device: what the page shows as on the first device, every other byte its own.
        for (int d = 1; d < ips.size(); ++d) {
            const QByteArray after = readSimRecord(ips.at(d), r.write - 1, r.size, kChannel);
            // No rebuilt range is passed for the further devices: even with the schedule shown,
            // the bytes outside the shown periods must be their own.
            fault = misplacedByte(before.value({d, r.write}), after, first, r.shown);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QStringLiteral("command %1, %2: %3").arg(r.write).arg(ips.at(d), fault)));
        }
    }
    // The change reached every device.
    for (const QString &ip : ips) {
        // The byte comparison alone would also pass if the header's change had been lost on all
        // devices alike, since they would still agree. The fixed values 0 and 120 rule that out.
        if (recorder)
            QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_SET_MOTION_GRID - 1, ORVEX_MOTION_GRID_SIZE, kChannel),
                                 kGridOffEnabled),
                     0);
        else
            QCOMPARE(
                recordInt32(readSimRecord(ip, ORVEX_SET_MOTION_INTERVAL - 1, ORVEX_MOTION_INTERVAL_SIZE, kChannel), 0),
                120);
    }
    CAdvPageRegistry::instance()->unregisterPage(AdvPageMotion);
    // Neither the opening of the batch nor the save may have brought up a message.
    QVERIFY(m_messages->take().isEmpty());
}

// Creates the application object the widgets need and runs the slots. The generated moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestAdvMotion)
#include "tst_advmotion.moc"
