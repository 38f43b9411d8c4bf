// The arming schedule: the schedule record to the plan and back with the midnight rules of cameras and
// recorders, the quarter-hour edits (add, erase, normalise), the grid's mouse gestures, the editor
// dialog's checks, storing and copying, and the schedule tab's rows, Reset and Edit.

#include "adv/adv_motionPlanWgt.h"
#include "adv/adv_planDelegate.h"
#include "adv/adv_planEditDlg.h"
#include "adv/adv_planRecords.h"
#include "adv/adv_planTableView.h"
#include "adv/adv_records.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/testwaits.h"
#include "support/typedrecords.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The schedule record as the device lays it out.
constexpr int kOffFlag = CDevArmingPlan::kFlagOffset;
constexpr int kOffDayCount = CDevArmingPlan::kDayCountOffset;
constexpr int kOffFirstDay = CDevArmingPlan::kFirstDayOffset;
constexpr int kDaySize = CDevArmingPlan::kDaySize;
// Counted from the start of a day entry, not of the record, as are the next two offsets. The first
// day's number thus stands at kOffFirstDay + kDayOffNumber.
constexpr int kDayOffNumber = CDevArmingPlan::kDayNumberOffset;
constexpr int kDayOffPeriodCount = CDevArmingPlan::kDayPeriodCountOffset;
constexpr int kDayOffFirstPeriod = CDevArmingPlan::kFirstPeriodOffset;
constexpr int kPeriodSize = CDevArmingPlan::kPeriodSize;
// Counted from the start of a period, so it is added to what periodAt() returns.
constexpr int kPeriodOffStart = CDevArmingPlan::kStartOffset;
constexpr int kPeriodOffEnd = CDevArmingPlan::kEndOffset;
// A text may fill this room completely and then has no terminator within its field.
constexpr int kTimeTextRoom = CDevArmingPlan::kTimeRoom;

// The plan's conversions and the schedule tab take and give the typed schedule; these hold them to the
// record it becomes.
void armingRecordToPlan(qint64 devType, const ORVEX_ARMING_PLAN_S &record, stWeekPlan &plan)
{
    ::armingRecordToPlan(devType, valueOf<CDevArmingPlan>(record), plan);
}

void planToArmingRecord(qint64 devType, const stWeekPlan &plan, ORVEX_ARMING_PLAN_S &record)
{
    // The value starts from the caller's record and not from an empty one, so a test can fill the
    // record with a pattern first and see what the conversion writes over it.
    CDevArmingPlan value = valueOf<CDevArmingPlan>(record);
    ::planToArmingRecord(devType, plan, value);
    copyInto(value, record);
}

void fillTab(CMotionPlanWgt &tab, qint64 devType, const ORVEX_ARMING_PLAN_S &record)
{
    tab.initPlanCfg(devType, valueOf<CDevArmingPlan>(record));
}

void collectTab(const CMotionPlanWgt &tab, ORVEX_ARMING_PLAN_S *record)
{
    CDevArmingPlan value = valueOf<CDevArmingPlan>(*record);
    tab.getPlanCfg(&value);
    copyInto(value, *record);
}

// Byte offset of a period in abyData, day and period counted from 0. Day entries have one fixed
// size whatever the device type, so periodAt(2, 5) is a valid place even in a record read as a
// camera's, which uses four periods a day.
int periodAt(int day, int period)
{
    return kOffFirstDay + day * kDaySize + kDayOffFirstPeriod + period * kPeriodSize;
}

// Reads up to the first zero byte, so a zeroed field gives an empty text. The text has to be
// terminated within the record.
QString recordText(const ORVEX_ARMING_PLAN_S &record, int offset)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(record.abyData + offset));
}

// Copies the characters without a terminator: the record must have been zeroed before, or the text
// would run on into the old bytes. The text must also fit its field, as the length is not checked.
void putText(ORVEX_ARMING_PLAN_S &record, int offset, const char *text)
{
    std::memcpy(record.abyData + offset, text, std::strlen(text));
}

// A plan of the device type's shape whose day holds the given "start-end" periods, the rest free.
stWeekPlan planWith(qint64 devType, int day, const QStringList &periods)
{
    // The shape comes from the device type: 4 periods and 7 days for a camera, 8 and 8 for a
    // recorder. An entry "-" splits into two empty texts, which is how a period looks after Reset.
    // The list must not be longer than the day's array of periods.
    stWeekPlan plan;
    plan.periodsPerDay = planPeriodsFor(devType);
    plan.dayCount = planDayCountFor(devType);
    for (int j = 0; j < periods.size(); ++j) {
        const QStringList pair = periods.at(j).split(QLatin1Char('-'));
        plan.days[day].periods[j].start = pair.value(0);
        plan.days[day].periods[j].end = pair.value(1);
    }
    return plan;
}

// The day's periods in use as "start-end", free ones left out.
QStringList periodsOf(const stWeekPlan &plan, int day)
{
    QStringList out;
    for (int j = 0; j < plan.periodsPerDay; ++j) {
        const stPlanPeriod &p = plan.days[day].periods[j];
        // A period counts as used when either bound is not 0 seconds. "00:00:00-06:00:00" is
        // therefore in use by its end alone, while empty texts and "00:00:00" pairs are both left
        // out. Tests that care which of the two a free period holds look at the texts themselves.
        if (planTimeToSec(p.start, __FILE__, __LINE__) != 0 || planTimeToSec(p.end, __FILE__, __LINE__) != 0)
            out << p.start + QLatin1Char('-') + p.end;
    }
    return out;
}

int32_t sec(const char *text)
{
    return planTimeToSec(QString::fromLatin1(text), __FILE__, __LINE__);
}

} // namespace

// Checks the schedule from the bottom up: first the conversions and quarter edits on a bare
// stWeekPlan, then the grid, the editor and the tab, which work on such a plan. The expected
// periods are mostly compared through periodsOf().
class TestAdvPlan : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls these four by name: the first two once around the whole run, init() and
    // cleanup() around every test function and every data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void timeTextsAndSeconds_data();
    void timeTextsAndSeconds();
    void recordLoadsByDeviceTypeAlone();
    void planWritesTheMidnightRules_data();
    void planWritesTheMidnightRules();
    void copyAssignmentKeepsThePeriodIntegers();
    void quarterEdits_data();
    void quarterEdits();
    void fullDayRefusesAQuarterItCannotPlace();
    void gridDrawsAndErasesByQuarter();
    void gridPressJustLeftOfTheLineIsNoQuarter();
    void gridPressOnNoCellStartsNoGesture();
    void gridShowsTheLimitPerPeriodCount_data();
    void gridShowsTheLimitPerPeriodCount();
    void editorShapeFollowsTheDeviceType();
    void editorStoresSortedPackedPeriods();
    void editorRefusesBadRows_data();
    void editorRefusesBadRows();
    void editorSwitchingDayKeepsInvalidRows();
    void editorCopiesToCheckedDays();
    void editorAllOnACameraCopiesSevenDays();
    void tabRowsResetAndEdit();
    void deviceTimeIsLoggedOncePerLoadNotPerPaint();

private:
    CEngineTestEnv m_env;
    // Made anew by init() and dropped by cleanup(), so what take() returns belongs to the current
    // row and a message left unread does not reach the next one.
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestAdvPlan::initTestCase()
{
    m_env.setUp();
}

void TestAdvPlan::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvPlan::init()
{
    m_messages = std::make_unique<CAdvMessages>();
}

void TestAdvPlan::cleanup()
{
    m_messages.reset();
}

// "back" is the text made from the seconds again, so it has all three parts even where the input
// had two. 08:30:00 is 8 * 3600 + 30 * 60 = 30600, and 07:15 is 7 * 3600 + 15 * 60 = 26100.
void TestAdvPlan::timeTextsAndSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("back");
    QTest::newRow("half past eight") << "08:30:00" << 30600 << "08:30:00";
    QTest::newRow("end of day") << "24:00:00" << 86400 << "24:00:00";
    QTest::newRow("empty") << "" << 0 << "00:00:00";
    QTest::newRow("no digits") << "abc" << 0 << "00:00:00";
    QTest::newRow("hours and minutes") << "07:15" << 26100 << "07:15:00";
}

void TestAdvPlan::timeTextsAndSeconds()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QFETCH(QString, back);
    // The view and the delegate each have a timeToSec of their own; both are held to the same
    // seconds, including 0 for a text without digits.
    QCOMPARE(CPlanTableView::timeToSec(text), seconds);
    QCOMPARE(RecPlanDelegate::timeToSec(text), seconds);
    QCOMPARE(CPlanTableView::secToTime(seconds), back);
}

// Loads one record twice, as type 2 and as type 103. The bytes are the same, so each difference
// between the two plans comes from the device type.
void TestAdvPlan::recordLoadsByDeviceTypeAlone()
{
    ORVEX_ARMING_PLAN_S record;
    zeroRecord(record);
    // Counts that disagree with the device type are not read.
    setRecordInt32(record, kOffDayCount, 2);
    putText(record, periodAt(0, 0) + kPeriodOffStart, "08:00:00");
    putText(record, periodAt(0, 0) + kPeriodOffEnd, "24:00:00");
    // A camera's spare periods hold "24:00:00" pairs: equal texts load as free.
    putText(record, periodAt(0, 1) + kPeriodOffStart, "24:00:00");
    putText(record, periodAt(0, 1) + kPeriodOffEnd, "24:00:00");
    putText(record, periodAt(6, 3) + kPeriodOffStart, "20:00:00");
    putText(record, periodAt(6, 3) + kPeriodOffEnd, "22:00:00");
    // An eighth day, and below a sixth period on Wednesday: both lie outside a camera's 7 days of
    // 4 periods. They must be missing from the camera's plan and present in the recorder's.
    putText(record, periodAt(7, 0) + kPeriodOffStart, "01:00:00");
    putText(record, periodAt(7, 0) + kPeriodOffEnd, "02:00:00");
    putText(record, periodAt(2, 5) + kPeriodOffStart, "03:00:00");
    putText(record, periodAt(2, 5) + kPeriodOffEnd, "04:00:00");
    // A text filling its whole field is read up to the field's end only.
    std::memset(record.abyData + periodAt(1, 0) + kPeriodOffStart, '7', kTimeTextRoom);
    putText(record, periodAt(1, 0) + kPeriodOffEnd, "08:00:00");

    stWeekPlan camera;
    armingRecordToPlan(2, record, camera);
    QCOMPARE(camera.periodsPerDay, 4);
    QCOMPARE(camera.dayCount, 7);
    QCOMPARE(periodsOf(camera, 0), QStringList{QStringLiteral("08:00:00-24:00:00")});
    // The equal "24:00:00" pair is not merely skipped by periodsOf(): the plan itself has to hold
    // "00:00:00" for it.
    QCOMPARE(camera.days[0].periods[1].start, QStringLiteral("00:00:00"));
    QCOMPARE(periodsOf(camera, 6), QStringList{QStringLiteral("20:00:00-22:00:00")});
    QCOMPARE(periodsOf(camera, 7), QStringList());
    QCOMPARE(periodsOf(camera, 2), QStringList());
    // The start field was filled to its last byte with no terminator. A size equal to the room
    // shows that nothing after the field was taken into the text.
    QCOMPARE(camera.days[1].periods[0].start.size(), kTimeTextRoom);

    stWeekPlan recorder;
    armingRecordToPlan(103, record, recorder);
    QCOMPARE(recorder.periodsPerDay, 8);
    QCOMPARE(recorder.dayCount, 8);
    QCOMPARE(periodsOf(recorder, 7), QStringList{QStringLiteral("01:00:00-02:00:00")});
    QCOMPARE(periodsOf(recorder, 2), QStringList{QStringLiteral("03:00:00-04:00:00")});
}

void TestAdvPlan::planWritesTheMidnightRules_data()
{
    QTest::addColumn<qint64>("devType");
    QTest::addColumn<QStringList>("monday");
    QTest::addColumn<QStringList>("written"); // Monday's periods as written, "start-end"
    QTest::addColumn<int>("count");
    // A camera gets an end of 24:00:00 written as 23:59:59. Its free periods are filled with equal
    // "24:00:00" pairs, and the count is 4 although only one period is in use.
    QTest::newRow("camera, until midnight")
        << qint64(1) << QStringList{"08:00:00-24:00:00"}
        << QStringList{"08:00:00-23:59:59", "24:00:00-24:00:00", "24:00:00-24:00:00", "24:00:00-24:00:00"} << 4;
    // A recorder keeps 24:00:00 as it is, leaves the texts of free periods empty and counts only
    // the period in use.
    QTest::newRow("recorder, until midnight")
        << qint64(101) << QStringList{"08:00:00-24:00:00"}
        << QStringList{"08:00:00-24:00:00", "-", "-", "-", "-", "-", "-", "-"} << 1;
    // Neither camera nor recorder: four periods, but free ones stay empty. An end of "00:00:00"
    // after a start of 08:00:00 is written as an empty text, while the start "00:00:00" of the
    // first period is kept. The count is 1 although two periods have texts.
    QTest::newRow("other type, from midnight") << qint64(6) << QStringList{"00:00:00-06:00:00", "08:00:00-00:00:00"}
                                               << QStringList{"00:00:00-06:00:00", "08:00:00-", "-", "-"} << 1;
    // Reset leaves empty texts in the plan. For a camera they become the "24:00:00" pairs of free
    // periods and the count remains 4; the recorder row below writes empty texts and counts 0.
    QTest::newRow("camera, cleared by Reset")
        << qint64(3) << QStringList{"-", "-", "-", "-"}
        << QStringList{"24:00:00-24:00:00", "24:00:00-24:00:00", "24:00:00-24:00:00", "24:00:00-24:00:00"} << 4;
    QTest::newRow("recorder, cleared by Reset") << qint64(102) << QStringList{"-", "-", "-", "-", "-", "-", "-", "-"}
                                                << QStringList{"-", "-", "-", "-", "-", "-", "-", "-"} << 0;
}

void TestAdvPlan::planWritesTheMidnightRules()
{
    QFETCH(qint64, devType);
    QFETCH(QStringList, monday);
    QFETCH(QStringList, written);
    QFETCH(int, count);
    const stWeekPlan plan = planWith(devType, 0, monday);
    ORVEX_ARMING_PLAN_S record;
    // A pattern that is neither zero nor a valid text: a field the conversion passed over would
    // still hold it. The zeros expected below therefore prove that the conversion cleared those
    // places.
    std::memset(record.abyData, 0x5A, sizeof(record.abyData));
    planToArmingRecord(devType, plan, record);
    QCOMPARE(recordInt32(record, kOffFlag), 1);
    QCOMPARE(recordInt32(record, kOffDayCount), plan.dayCount);
    // Day numbers in the record start at 1 while the plan's days start at 0, so Monday is 1 and
    // the holiday, day 7 of the plan, is 8.
    QCOMPARE(recordInt32(record, kOffFirstDay + kDayOffNumber), 1);
    QCOMPARE(recordInt32(record, kOffFirstDay + kDayOffPeriodCount), count);
    QStringList got;
    for (int j = 0; j < plan.periodsPerDay; ++j)
        got << recordText(record, periodAt(0, j) + kPeriodOffStart) + QLatin1Char('-') +
                   recordText(record, periodAt(0, j) + kPeriodOffEnd);
    QCOMPARE(got, written);
    // The holiday entry is written for recorders only; the trailing bytes are zero.
    const int holiday = kOffFirstDay + 7 * kDaySize;
    // For types other than recorders the 0 has to be written too, as the pattern stood here
    // before.
    QCOMPARE(recordInt32(record, holiday + kDayOffNumber), isPlanRecorderType(devType) ? 8 : 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.abyData) + 4424, 512), QByteArray(512, '\0'));
    // What was written loads back to the same periods (free ones as free).
    stWeekPlan back;
    armingRecordToPlan(devType, record, back);
    // Built from the written texts and not from the plan given, because writing may change a
    // period: a camera's 08:00:00-24:00:00 comes back as 08:00:00-23:59:59. Pairs with equal
    // halves, "24:00:00" twice or both empty, are free and expected to be absent.
    QStringList expected;
    for (const QString &p : written) {
        const QStringList pair = p.split(QLatin1Char('-'));
        if (pair.at(0) != pair.at(1))
            expected << (pair.at(0) + QLatin1Char('-') + pair.at(1));
    }
    QStringList loaded;
    for (int j = 0; j < back.periodsPerDay; ++j) {
        const stPlanPeriod &p = back.days[0].periods[j];
        // Compares texts and not seconds, so a free period has to come back as "00:00:00" and not
        // as an empty text. The half-empty "08:00:00-" of type 6 passes as in use and keeps its
        // empty end.
        if (p.start != QLatin1String("00:00:00") || p.end != QLatin1String("00:00:00"))
            loaded << p.start + QLatin1Char('-') + p.end;
    }
    QCOMPARE(loaded, expected);
}

// Assigning a plan takes over its shape and the period texts, but not the periods' reserved
// integers nor the extra days. Code that relies on those two being copied would lose them here.
void TestAdvPlan::copyAssignmentKeepsThePeriodIntegers()
{
    stWeekPlan source = planWith(101, 3, {QStringLiteral("01:00:00-02:00:00")});
    source.days[3].periods[0].reserved1 = 9;
    source.extraDays.append(stDayPlan());
    stWeekPlan target;
    // A statement of its own on purpose: "stWeekPlan target = source;" would call the copy
    // constructor and leave the assignment operator untested.
    target = source;
    QCOMPARE(target.periodsPerDay, 8);
    QCOMPARE(target.days[3].periods[0].end, QStringLiteral("02:00:00"));
    // The source holds 9 here; 0 and -1 are what the target had before the assignment.
    QCOMPARE(target.days[3].periods[0].reserved1, 0);
    QCOMPARE(target.days[3].periods[0].reserved2, -1);
    QVERIFY(target.extraDays.isEmpty());
}

void TestAdvPlan::quarterEdits_data()
{
    QTest::addColumn<qint64>("devType");
    QTest::addColumn<QStringList>("before");
    // The edited quarter is given by its start only, and the test adds kSecondsPerQuarter for the
    // end: "+08:15:00" covers 08:15 to 08:30.
    QTest::addColumn<QString>("edit"); // "+" adds, "-" erases the quarter starting at the time
    QTest::addColumn<QStringList>("after");
    QTest::newRow("first quarter of an empty day")
        << qint64(1) << QStringList() << "+00:00:00" << QStringList{"00:00:00-00:15:00"};
    QTest::newRow("grows a period's end")
        << qint64(1) << QStringList{"08:00:00-08:15:00"} << "+08:15:00" << QStringList{"08:00:00-08:30:00"};
    QTest::newRow("grows a period's start")
        << qint64(1) << QStringList{"08:00:00-09:00:00"} << "+07:45:00" << QStringList{"07:45:00-09:00:00"};
    // An edit with nothing to do still counts as done: the call must return true and leave the
    // period as it was.
    QTest::newRow("covered quarter changes nothing")
        << qint64(1) << QStringList{"08:00:00-09:00:00"} << "+08:15:00" << QStringList{"08:00:00-09:00:00"};
    // The quarter 09:00 to 09:15 touches the first period's end and the second one's start, so
    // both become one period and a slot is freed.
    QTest::newRow("fills the gap and merges") << qint64(1) << QStringList{"08:00:00-09:00:00", "09:15:00-10:00:00"}
                                              << "+09:00:00" << QStringList{"08:00:00-10:00:00"};
    QTest::newRow("new period sorts before") << qint64(101) << QStringList{"10:00:00-11:00:00"} << "+06:00:00"
                                             << QStringList{"06:00:00-06:15:00", "10:00:00-11:00:00"};
    // 23:45:00 is 85500 seconds, and 900 more make 86400. The end must read 24:00:00; as 00:00:00
    // it would lie before its start.
    QTest::newRow("last quarter ends the day")
        << qint64(1) << QStringList() << "+23:45:00" << QStringList{"23:45:00-24:00:00"};
    // Taking 08:45 to 09:00 out of the middle leaves a part on each side, so this edit needs a
    // free slot although it erases.
    QTest::newRow("erase splits a period") << qint64(1) << QStringList{"08:00:00-10:00:00"} << "-08:45:00"
                                           << QStringList{"08:00:00-08:45:00", "09:00:00-10:00:00"};
    QTest::newRow("erase the start") << qint64(1) << QStringList{"08:00:00-10:00:00"} << "-08:00:00"
                                     << QStringList{"08:15:00-10:00:00"};
    QTest::newRow("erase the end") << qint64(1) << QStringList{"08:00:00-10:00:00"} << "-09:45:00"
                                   << QStringList{"08:00:00-09:45:00"};
    QTest::newRow("erase a whole period") << qint64(1) << QStringList{"08:00:00-08:15:00", "09:00:00-10:00:00"}
                                          << "-08:00:00" << QStringList{"09:00:00-10:00:00"};
    // The first slot is free and the other two are in the wrong order. One edit has to close the
    // hole, sort the periods and place the new one between them.
    QTest::newRow("unsorted texts are sorted")
        << qint64(101) << QStringList{"-", "12:00:00-13:00:00", "01:00:00-02:00:00"} << "+05:00:00"
        << QStringList{"01:00:00-02:00:00", "05:00:00-05:15:00", "12:00:00-13:00:00"};
}

void TestAdvPlan::quarterEdits()
{
    QFETCH(qint64, devType);
    QFETCH(QStringList, before);
    QFETCH(QString, edit);
    QFETCH(QStringList, after);
    stWeekPlan plan = planWith(devType, 2, before);
    const int32_t start = sec(edit.mid(1).toLatin1().constData());
    const bool ok = edit.startsWith(QLatin1Char('+'))
                        ? planedit::addQuarter(plan, 2, start, start + kSecondsPerQuarter)
                        : planedit::eraseQuarter(plan, 2, start, start + kSecondsPerQuarter);
    // All rows here can be placed; the refusals have a test of their own below.
    QVERIFY(ok);
    QCOMPARE(periodsOf(plan, 2), after);
    // Free periods stand after the periods in use.
    const int used = after.size();
    // periodsOf() leaves free periods out wherever they stand, so the comparison above would not
    // notice a hole between used slots. This loop looks at the slots themselves.
    for (int j = used; j < plan.periodsPerDay; ++j)
        QCOMPARE(sec(plan.days[2].periods[j].end.toLatin1().constData()), 0);
}

// The number of slots limits a camera's day to four periods. What matters is whether an edit needs
// another slot, not whether it adds or erases: a refused edit returns false and changes nothing,
// and one that fits into an existing period still works.
void TestAdvPlan::fullDayRefusesAQuarterItCannotPlace()
{
    const QStringList four{"01:00:00-02:00:00", "03:00:00-04:00:00", "05:00:00-06:00:00", "07:00:00-08:00:00"};
    stWeekPlan plan = planWith(1, 0, four);
    // 10:00 to 10:15 touches none of the four periods, so it would need a fifth.
    QVERIFY(!planedit::addQuarter(plan, 0, sec("10:00:00"), sec("10:15:00")));
    QCOMPARE(periodsOf(plan, 0), four);
    // Splitting needs a free period for the second part; without one the period stays whole.
    QVERIFY(!planedit::eraseQuarter(plan, 0, sec("01:15:00"), sec("01:30:00")));
    QCOMPARE(periodsOf(plan, 0), four);
    // This quarter begins where the first period ends, so it only moves that end to 02:15 and
    // needs no slot.
    QVERIFY(planedit::addQuarter(plan, 0, sec("02:00:00"), sec("02:15:00")));
    QCOMPARE(periodsOf(plan, 0).first(), QStringLiteral("01:00:00-02:15:00"));
}

namespace {

// A grid over a plan, sized so that the time line is 960 px: 10 px per quarter.
struct GridFixture
{
    explicit GridFixture(qint64 devType)
    {
        // The plan and the rows are filled before the view and the model get their addresses. They
        // stay members of the fixture because both are used for as long as the view lives; a
        // copied or moved fixture would leave those pointers on the old one.
        plan = planWith(devType, 0, {});
        const int days = planDayCountFor(devType);
        for (int d = 0; d < days; ++d)
            rows.append(stPlanRow{0, CPlanTableView::dayName(d), QString()});
        view.setPlan(&plan);
        model = std::make_unique<CPlanModel>(&view, &rows);
        view.setModel(model.get());
        for (int r = 0; r < rows.size(); ++r)
            view.setRowHeight(r, CPlanTableView::kRowHeight);
        // Without this the time column would stretch to the viewport's width, and the 10 px per
        // quarter that x() counts on would no longer hold.
        view.horizontalHeader()->setStretchLastSection(false);
        view.setColumnWidth(0, 100);
        // 96 quarters of a day at 10 px each. With the 100 px name column that makes 1060 px,
        // which the width of 1100 shows without scrolling sideways.
        view.setColumnWidth(1, 960);
        view.resize(1100, 300);
        view.show();
    }
    // Viewport x of the start of a quarter, plus an offset; y of the middle of a row.
    int x(int quarter, int offset = 5) const { return 100 + quarter * 10 + offset; }
    int y(int row) const { return view.rowViewportPosition(row) + 10; }

    // Members are destroyed in reverse order, so the model goes first, while the view, the rows
    // and the plan still exist.
    stWeekPlan plan;
    QList<stPlanRow> rows;
    CPlanTableView view;
    std::unique_ptr<CPlanModel> model;
};

// Presses, moves through the points and releases at the last one, or where it pressed when there
// are none. The events are delivered before the call returns, so the plan can be checked at once.
void drag(CPlanTableView &view, QPoint from, const QList<QPoint> &through)
{
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (const QPoint &at : through) {
        // A move has no button of its own; the one held down goes into the second button argument.
        // Without it the move would look like plain hovering and not like a drag.
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, through.isEmpty() ? from : through.last());
}

} // namespace

void TestAdvPlan::gridDrawsAndErasesByQuarter()
{
    GridFixture grid(1);
    QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
    // From 08:00 to the right: the period grows with the pointer and does not shrink when it goes back.
    drag(grid.view, {grid.x(32), grid.y(0)}, {{grid.x(35), grid.y(0)}, {grid.x(33), grid.y(0)}});
    // Quarter 32 starts at 32 * 15 minutes = 08:00, and quarter 35 covers 08:45 to 09:00, hence
    // the end at 09:00. The mode chosen at the press can still be read after the release, whereas
    // the last quarter is back at -1.
    QCOMPARE(grid.view.mode(), int(CPlanTableView::ModeDraw));
    QCOMPARE(periodsOf(grid.plan, 0), QStringList{QStringLiteral("08:00:00-09:00:00")});
    QCOMPARE(grid.view.lastQuarter(), -1);
    // Pressing on the bar erases; the pointer may leave the row, the quarters go to the pressed day.
    drag(grid.view, {grid.x(33), grid.y(0)}, {{grid.x(33), grid.y(3)}});
    // Quarter 33 is 08:15 to 08:30. Erasing it splits the drawn hour in two, and row 3, where the
    // pointer ended, must stay empty.
    QCOMPARE(grid.view.mode(), int(CPlanTableView::ModeErase));
    QCOMPARE(periodsOf(grid.plan, 0),
             (QStringList{QStringLiteral("08:00:00-08:15:00"), QStringLiteral("08:30:00-09:00:00")}));
    QCOMPARE(periodsOf(grid.plan, 3), QStringList());
    // A press in the day-name column draws nothing; dragging right draws from midnight.
    drag(grid.view, {50, grid.y(2)}, {});
    QCOMPARE(periodsOf(grid.plan, 2), QStringList());
    // The press itself hits no quarter, but it does start a gesture on the row. The move to
    // quarter 3 then fills quarters 0 to 3, midnight to 01:00.
    drag(grid.view, {50, grid.y(2)}, {{grid.x(3), grid.y(2)}});
    QCOMPARE(periodsOf(grid.plan, 2), QStringList{QStringLiteral("00:00:00-01:00:00")});
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvPlan::gridPressJustLeftOfTheLineIsNoQuarter()
{
    GridFixture grid(1);
    // One pixel left of the line has to be caught before dividing: (99 - 100) / 10 is 0 in C++,
    // which would pass for the first quarter.
    QCOMPARE(grid.view.quarterAt(99), -1);
    QCOMPARE(grid.view.quarterAt(100), 0);
    // A quarter owns its left edge and not its right one: x = 499 still belongs to quarter 39, x =
    // 500 to quarter 40.
    QCOMPARE(grid.view.quarterAt(grid.x(40, -1)), 39);
    QCOMPARE(grid.view.quarterAt(grid.x(40, 0)), 40);
    drag(grid.view, {99, grid.y(1)}, {});
    QCOMPARE(periodsOf(grid.plan, 1), QStringList());
}

void TestAdvPlan::gridPressOnNoCellStartsNoGesture()
{
    GridFixture grid(1);
    // Row 6 is a camera's last one, and 40 px under its top is the empty part of the viewport
    // below all rows.
    const int below = grid.view.rowViewportPosition(6) + 40;
    drag(grid.view, {grid.x(10), below}, {{grid.x(20), below}});
    QCOMPARE(grid.view.pressedRow(), -1);
    // The drag went over ten quarters, so a gesture that had started after all would show in one
    // of the days.
    for (int day = 0; day < 7; ++day)
        QCOMPARE(periodsOf(grid.plan, day), QStringList());
}

void TestAdvPlan::gridShowsTheLimitPerPeriodCount_data()
{
    QTest::addColumn<qint64>("devType");
    QTest::addColumn<QString>("message");
    QTest::newRow("camera") << qint64(1) << "Message: Up to 4 periods allowed.";
    QTest::newRow("recorder") << qint64(101) << "Message: Up to 8 periods allowed.";
}

void TestAdvPlan::gridShowsTheLimitPerPeriodCount()
{
    QFETCH(qint64, devType);
    QFETCH(QString, message);
    GridFixture grid(devType);
    // Fills every slot with an hour followed by a free hour: 00:00 to 01:00, 02:00 to 03:00 and so
    // on. No two touch, so none can merge, and the last one on a recorder ends at 15:00.
    for (int j = 0; j < grid.plan.periodsPerDay; ++j) {
        grid.plan.days[0].periods[j].start = planSecToTime(j * 7200);
        grid.plan.days[0].periods[j].end = planSecToTime(j * 7200 + 3600);
    }
    const QStringList before = periodsOf(grid.plan, 0);
    // Quarter 90 is 22:30, away from all periods on both device types, so drawing it needs a slot
    // that is not there. The one press and release must give exactly one message.
    drag(grid.view, {grid.x(90), grid.y(0)}, {});
    QCOMPARE(m_messages->take(), QStringList{message});
    QCOMPARE(periodsOf(grid.plan, 0), before);
}

void TestAdvPlan::editorShapeFollowsTheDeviceType()
{
    for (qint64 type : {qint64(1), qint64(101)}) {
        CPlanEditDlg dlg;
        // The plan has to be in place before initDlg(), which fills the time editors from the
        // first day.
        dlg.plan() = planWith(type, 0, {QStringLiteral("20:00:00-24:00:00")});
        dlg.initDlg(type);
        const bool recorder = type == 101;
        QCOMPARE(dlg.rowCount(), recorder ? 8 : 4);
        QCOMPARE(dlg.height(), recorder ? 557 : 437);
        QCOMPARE(dlg.dayButton(7)->isVisibleTo(&dlg), recorder);
        QCOMPARE(dlg.dayCheckBox(7)->isVisibleTo(&dlg), recorder);
        QCOMPARE(dlg.startEdit(0)->displayFormat(), recorder ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss"));
        // A period up to midnight shows as the last second (minute) of the day.
        QCOMPARE(dlg.endEdit(0)->time(), recorder ? QTime(23, 59) : QTime(23, 59, 59));
        // The day being edited is the source of a copy: its box is checked and cannot be changed
        // by the user.
        QVERIFY(dlg.dayCheckBox(0)->isChecked());
        QVERIFY(!dlg.dayCheckBox(0)->isEnabled());
        stWeekPlan caller;
        dlg.setCallerPlan(&caller);
        dlg.findChild<QPushButton *>(QStringLiteral("oOkBtn"))->click();
        // QTime has no 24:00, so a period up to midnight does not survive the editor unchanged
        // even if nobody touches it: OK stores the last second or, on a recorder, the last minute.
        QCOMPARE(periodsOf(caller, 0),
                 QStringList{recorder ? QStringLiteral("20:00:00-23:59:00") : QStringLiteral("20:00:00-23:59:59")});
    }
}

void TestAdvPlan::editorStoresSortedPackedPeriods()
{
    CPlanEditDlg dlg;
    dlg.plan() = planWith(1, 0, {});
    dlg.initDlg(1);
    // Out of order and with a free row in between. The last row starts at midnight and counts as
    // used because of its end; only 00:00 to 00:00 is free.
    const QList<std::pair<QTime, QTime>> rows{{QTime(10, 0), QTime(12, 0)},
                                              {QTime(0, 0), QTime(0, 0)},
                                              {QTime(8, 0), QTime(9, 0)},
                                              {QTime(0, 0), QTime(6, 0)}};
    for (int r = 0; r < rows.size(); ++r) {
        dlg.startEdit(r)->setTime(rows.at(r).first);
        dlg.endEdit(r)->setTime(rows.at(r).second);
    }
    stWeekPlan caller = planWith(1, 0, {});
    dlg.setCallerPlan(&caller);
    dlg.findChild<QPushButton *>(QStringLiteral("oOkBtn"))->click();
    QVERIFY(m_messages->take().isEmpty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(periodsOf(caller, 0),
             (QStringList{QStringLiteral("00:00:00-06:00:00"), QStringLiteral("08:00:00-09:00:00"),
                          QStringLiteral("10:00:00-12:00:00")}));
    // The slot left over holds a written midnight, not an empty text.
    QCOMPARE(caller.days[0].periods[3].start, QStringLiteral("00:00:00"));
}

void TestAdvPlan::editorRefusesBadRows_data()
{
    QTest::addColumn<QList<QTime>>("times"); // start and end of rows 1 and 2
    QTest::addColumn<QString>("message");
    QTest::newRow("start after end") << QList<QTime>{QTime(18, 0), QTime(17, 0), QTime(0, 0), QTime(0, 0)}
                                     << "Message: The start time of the arming schedule must be earlier than the end "
                                        "time.";
    // An end of 00:00 is read as the start of the day and not as its end, so 06:00 to 00:00 is
    // refused like any reversed period.
    QTest::newRow("ends at midnight") << QList<QTime>{QTime(6, 0), QTime(0, 0), QTime(0, 0), QTime(0, 0)}
                                      << "Message: The start time of the arming schedule must be earlier than the end "
                                         "time.";
    QTest::newRow("overlap") << QList<QTime>{QTime(8, 0), QTime(10, 0), QTime(9, 0), QTime(11, 0)}
                             << "Message: Overlapping periods are not allowed.";
    // An end equal to the next start is no overlap. The two periods are also not merged, which is
    // why the test expects two of them in the caller's plan.
    QTest::newRow("touching") << QList<QTime>{QTime(8, 0), QTime(9, 0), QTime(9, 0), QTime(10, 0)} << "";
}

void TestAdvPlan::editorRefusesBadRows()
{
    QFETCH(QList<QTime>, times);
    QFETCH(QString, message);
    CPlanEditDlg dlg;
    dlg.plan() = planWith(101, 0, {});
    dlg.initDlg(101);
    for (int r = 0; r < 2; ++r) {
        dlg.startEdit(r)->setTime(times.at(2 * r));
        dlg.endEdit(r)->setTime(times.at(2 * r + 1));
    }
    // The caller's plan begins with a period of its own, so a refused OK can be told from one that
    // stored something.
    stWeekPlan caller = planWith(101, 0, {QStringLiteral("01:00:00-02:00:00")});
    dlg.setCallerPlan(&caller);
    dlg.findChild<QPushButton *>(QStringLiteral("oOkBtn"))->click();
    QCOMPARE(m_messages->take(), message.isEmpty() ? QStringList() : QStringList{message});
    // The dialog is not closed by a refusal. Its result then still has the starting value 0, which
    // equals QDialog::Rejected.
    QCOMPARE(dlg.result(), int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
    // Two are the periods just entered; one is the caller's own period, left alone.
    QCOMPARE(periodsOf(caller, 0).size(), message.isEmpty() ? 2 : 1);
}

void TestAdvPlan::editorSwitchingDayKeepsInvalidRows()
{
    CPlanEditDlg dlg;
    dlg.plan() = planWith(1, 0, {});
    dlg.plan().days[2].periods[0] = stPlanPeriod{QStringLiteral("05:00:00"), QStringLiteral("07:00:00")};
    dlg.initDlg(1);
    dlg.startEdit(0)->setTime(QTime(18, 0));
    dlg.endEdit(0)->setTime(QTime(17, 0));
    // Changing the day first checks and stores the rows on show. 18:00 to 17:00 fails that check,
    // so the dialog has to stay on Monday with the typed times intact and Monday's button checked.
    dlg.dayButton(2)->click();
    QCOMPARE(m_messages->take().size(), 1);
    QCOMPARE(dlg.currentDay(), 0);
    QVERIFY(dlg.dayButton(0)->isChecked());
    QCOMPARE(dlg.startEdit(0)->time(), QTime(18, 0));
    // Mended, the switch stores Monday and shows Wednesday.
    dlg.endEdit(0)->setTime(QTime(19, 0));
    dlg.dayButton(2)->click();
    QCOMPARE(dlg.currentDay(), 2);
    QCOMPARE(dlg.startEdit(0)->time(), QTime(5, 0));
    QCOMPARE(periodsOf(dlg.plan(), 0), QStringList{QStringLiteral("18:00:00-19:00:00")});
    // The locked box moves along with the day being edited: Wednesday's is now fixed, and Monday
    // can be chosen as a target again.
    QVERIFY(!dlg.dayCheckBox(2)->isEnabled());
    QVERIFY(dlg.dayCheckBox(0)->isEnabled());
}

void TestAdvPlan::editorCopiesToCheckedDays()
{
    CPlanEditDlg dlg;
    dlg.plan() = planWith(101, 0, {QStringLiteral("08:00:00-12:00:00")});
    // Placed in the second slot on purpose: a copy that took only the used first slot would leave
    // this period standing.
    dlg.plan().days[2].periods[1] = stPlanPeriod{QStringLiteral("20:00:00"), QStringLiteral("21:00:00")};
    dlg.initDlg(101);
    auto *msg = dlg.findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    // No target: nothing is copied and nothing is shown.
    dlg.findChild<QPushButton *>(QStringLiteral("oCopyWeekBtn"))->click();
    QVERIFY(!msg->isVisibleTo(&dlg));
    dlg.dayCheckBox(1)->click();
    dlg.dayCheckBox(2)->click();
    // The source day's own checked box is not counted as a target.
    QCOMPARE(dlg.targetCount(), 2);
    dlg.findChild<QPushButton *>(QStringLiteral("oCopyWeekBtn"))->click();
    QCOMPARE(periodsOf(dlg.plan(), 1), QStringList{QStringLiteral("08:00:00-12:00:00")});
    // The copy replaces the target's slots, free ones included.
    QCOMPARE(periodsOf(dlg.plan(), 2), QStringList{QStringLiteral("08:00:00-12:00:00")});
    QCOMPARE(periodsOf(dlg.plan(), 3), QStringList());
    QVERIFY(msg->isVisibleTo(&dlg));
    QCOMPARE(msg->text(), QStringLiteral("Operation succeeded"));
    // The notice goes away by itself, so the test waits for that instead of clicking anything.
    QTRY_VERIFY_WITH_TIMEOUT(!msg->isVisibleTo(&dlg), kTestWaitMs);
}

void TestAdvPlan::editorAllOnACameraCopiesSevenDays()
{
    CPlanEditDlg dlg;
    dlg.plan() = planWith(1, 0, {QStringLiteral("01:00:00-02:00:00")});
    // A camera's plan still has room for an eighth day although the dialog does not offer it. This
    // period shows whether the copy reaches that far.
    dlg.plan().days[7].periods[0] = stPlanPeriod{QStringLiteral("03:00:00"), QStringLiteral("04:00:00")};
    dlg.initDlg(1);
    dlg.findChild<QCheckBox *>(QStringLiteral("oAllCBox"))->click();
    // All checks the hidden holiday box as well, yet the targets are 6: seven days less the one
    // being edited. The check on a box alone thus does not make its day a target.
    QVERIFY(dlg.dayCheckBox(7)->isChecked());
    QCOMPARE(dlg.targetCount(), 6);
    dlg.findChild<QPushButton *>(QStringLiteral("oCopyWeekBtn"))->click();
    for (int day = 0; day < 7; ++day)
        QCOMPARE(periodsOf(dlg.plan(), day), QStringList{QStringLiteral("01:00:00-02:00:00")});
    QCOMPARE(dlg.plan().days[7].periods[0].start, QStringLiteral("03:00:00"));
    // Unchecking a day unchecks All; checking it again checks All.
    dlg.dayCheckBox(3)->click();
    QVERIFY(!dlg.findChild<QCheckBox *>(QStringLiteral("oAllCBox"))->isChecked());
    dlg.dayCheckBox(3)->click();
    QVERIFY(dlg.findChild<QCheckBox *>(QStringLiteral("oAllCBox"))->isChecked());
}

void TestAdvPlan::tabRowsResetAndEdit()
{
    CMotionPlanWgt tab;
    // The tab has no rows until a schedule is given to it; the device type passed along then
    // decides between 7 and 8.
    QCOMPARE(tab.model()->rowCount(), 0);
    ORVEX_ARMING_PLAN_S record;
    zeroRecord(record);
    putText(record, periodAt(0, 0) + kPeriodOffStart, "08:00:00");
    putText(record, periodAt(0, 0) + kPeriodOffEnd, "18:00:00");
    putText(record, periodAt(7, 0) + kPeriodOffStart, "00:00:00");
    putText(record, periodAt(7, 0) + kPeriodOffEnd, "24:00:00");
    fillTab(tab, 102, record);
    QCOMPARE(tab.model()->rowCount(), 8);
    QCOMPARE(tab.model()->index(7, 0).data(VX_ROLE_TEXT).toString(), QStringLiteral("Holiday"));
    QCOMPARE(tab.tableView()->rowHeight(3), 22);
    QCOMPARE(periodsOf(tab.plan(), 7), QStringList{QStringLiteral("00:00:00-24:00:00")});

    // Edit, then Cancel: the plan stays.
    DialogEx::setExecHook([](DialogEx *dlg) {
        // Runs while Edit waits for the dialog and does what a user would. The return value stands
        // for the dialog's outcome: 0 here for Cancel, 1 further down for OK.
        auto *edit = qobject_cast<CPlanEditDlg *>(dlg);
        edit->startEdit(1)->setTime(QTime(20, 0));
        edit->endEdit(1)->setTime(QTime(21, 0));
        edit->findChild<QPushButton *>(QStringLiteral("oCancelBtn"))->click();
        return 0;
    });
    tab.findChild<QPushButton *>(QStringLiteral("oEditBtn"))->click();
    QCOMPARE(periodsOf(tab.plan(), 0), QStringList{QStringLiteral("08:00:00-18:00:00")});
    // Edit, then OK: the edited periods are the tab's.
    DialogEx::setExecHook([](DialogEx *dlg) {
        auto *edit = qobject_cast<CPlanEditDlg *>(dlg);
        edit->startEdit(1)->setTime(QTime(20, 0));
        edit->endEdit(1)->setTime(QTime(21, 0));
        edit->findChild<QPushButton *>(QStringLiteral("oOkBtn"))->click();
        return 1;
    });
    tab.findChild<QPushButton *>(QStringLiteral("oEditBtn"))->click();
    // Taken off again so that a dialog opened later is not handled by this function, which expects
    // the editor.
    DialogEx::setExecHook(nullptr);
    QCOMPARE(periodsOf(tab.plan(), 0),
             (QStringList{QStringLiteral("08:00:00-18:00:00"), QStringLiteral("20:00:00-21:00:00")}));

    // Reset empties every period; saved on a recorder, every day counts 0.
    tab.findChild<QPushButton *>(QStringLiteral("oReplanBtn"))->click();
    // Reset leaves empty texts and not "00:00:00"; both count as free when the plan is written.
    QVERIFY(tab.plan().days[0].periods[0].start.isEmpty());
    ORVEX_ARMING_PLAN_S saved;
    collectTab(tab, &saved);
    for (int day = 0; day < 8; ++day) {
        // An empty day is still written with its number; only its period count is 0.
        QCOMPARE(recordInt32(saved, kOffFirstDay + day * kDaySize + kDayOffNumber), day + 1);
        QCOMPARE(recordInt32(saved, kOffFirstDay + day * kDaySize + kDayOffPeriodCount), 0);
    }

    // A camera has seven rows.
    fillTab(tab, 1, record);
    // The same tab is filled again, so the row of the holiday has to disappear from a model that
    // had eight.
    QCOMPARE(tab.model()->rowCount(), 7);
}

void TestAdvPlan::deviceTimeIsLoggedOncePerLoadNotPerPaint()
{
    CMotionPlanWgt tab;
    tab.resize(900, 300);
    ORVEX_ARMING_PLAN_S record;
    zeroRecord(record);
    // A time the parser refuses, with a line break inside. Written to the log as it is, the part
    // after the break would look like an entry of its own.
    putText(record, periodAt(0, 0) + kPeriodOffStart, "0:0:-1\nERROR:  forged line");
    putText(record, periodAt(0, 0) + kPeriodOffEnd, "08:00:00");
    // Reads away what was logged so far, so that the next call returns only what the load and the
    // paints add.
    m_env.newLogText();
    fillTab(tab, 2, record);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    // Each repaint draws the day's period again from the device's texts.
    for (int i = 0; i < 3; ++i)
        tab.tableView()->viewport()->repaint();
    const QString log = m_env.newLogText();
    // One load and at least three paints, but one line: a complaint made while drawing would
    // repeat with each paint and fill the log.
    QCOMPARE(log.count(QStringLiteral("Time string [")), 1);
    // The line break must appear as the four characters \x0a, which keeps the whole text of the
    // device on one line.
    QVERIFY2(log.contains(QStringLiteral("Time string [0:0:-1\\x0aERROR:  forged line] to Sec failed")),
             qPrintable(log));
    // The line goes to the area's category.
    QVERIFY2(log.contains(
                 QRegularExpression(QStringLiteral("to Sec failed \\(vantix\\.adv \\S*adv_planRecords\\.cpp:\\d+\\)"))),
             qPrintable(log));
    for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(!line.section(QLatin1Char('\t'), 1).startsWith(QLatin1String("ERROR:  forged")), qPrintable(line));
}

// Provides the QApplication the widgets need. The moc include after it is required because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestAdvPlan)
#include "tst_advplan.moc"
