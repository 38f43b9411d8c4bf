// The image page with records read from a camera of the stand-in fleet: the fill raises nothing and
// leaves each control connected once, the debounced mirror, the edits that apply only a real change
// (clamped before the page reads them), the shutter and gain checks, what the collects write, which
// fields a batch takes from the page as it stands, the layouts by channel kind, the scene section's step lists for each
// change, the scene table's cells, and a change that reaches the simulated camera through the dialog and the engine.

#include "adv/adv_cfgDlg.h"
#include "adv/adv_imageSceneCells.h"
#include "adv/adv_imageScenes.h"
#include "adv/adv_imageWgt.h"
#include "adv/adv_pageRegistry.h"
#include "adv/adv_records.h"
#include "adv/adv_settingsReader.h"
#include "config/cfg_sceneBlock.h"
#include "device/dev_operateStatus.h"
#include "nvr/dev_videoWidget.h"
#include "support/advdialogrig.h"
#include "support/advfakepages.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/loopprobe.h"
#include "support/msgboxrecorder.h"
#include "widgets/custombasecombobox.h"
#include "widgets/slider.h"
#include "widgets/timeselect.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The records that the tests start from are read once from this camera. Later tests also name it
// without logging in, where a device with no session is wanted.
const char kCamera[] = "127.0.5.1";
// How long a change may take to reach the stand-in through the engine on a busy machine.
constexpr int kEngineWaitMs = 30000;

// Looks a control up by type and object name at any depth below the page. On a miss it logs the
// name and returns null; the callers use the result at once, so that name is the clue to a control
// that was renamed.
template<class T> T *find(QWidget *page, const char *name)
{
    T *w = page->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qWarning("no %s", name);
    return w;
}

// The four change signals of the page, counted.
struct ChangeSpies
{
    // Each spy counts from the moment it is built, so a test makes this object after the steps
    // whose signals should not count, or before a fill when the fill itself is under test.
    explicit ChangeSpies(CAdvImageWgt *page)
        : enhance(page, &CAdvImagePage::sigCfgChanged)
        , exposure(page, &CAdvImagePage::sigExposCfgChanged)
        , lamp(page, &CAdvImagePage::sigSmartLightCfgChanged)
        , white(page, &CAdvImagePage::sigWhiteCfgChanged)
        , scene(page, &CAdvImagePage::sigSceneChanged)
    {}
    // Sums all five spies, the scene signal included, so 0 means that the page has told the dialog
    // nothing at all.
    int total() const { return enhance.count() + exposure.count() + lamp.count() + white.count() + scene.count(); }
    QSignalSpy enhance;
    QSignalSpy exposure;
    QSignalSpy lamp;
    QSignalSpy white;
    QSignalSpy scene;
};

// Setting a text by code does not end the edit as Return or a lost focus would, so editingFinished
// is emitted by hand. The text also goes in unchecked, which lets a test offer a number above the
// range.
void typeInto(CVXLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// The page takes and gives typed settings; these hold it to the records they become.
template<class TRecord> void storeRecord(TRecord &record, const QByteArray &bytes)
{
    // Copies no more than the smaller of the two sizes. When the bytes are shorter than the
    // record, the rest of the record keeps what it held.
    std::memcpy(record.abyData, bytes.constData(), std::min(sizeof(record.abyData), size_t(bytes.size())));
}

// Turns the record into its typed value, lets the page's getter change that value, and writes it
// back. As the value starts from the record passed in, whatever the getter leaves alone comes back
// unchanged. The record is stored even when the getter returns false.
template<class TValue, class TRecord>
bool collectRecord(TRecord *record, CAdvImagePage *page, bool (CAdvImagePage::*get)(TValue *))
{
    TValue value = TValue::fromRecord(recordBytes(*record));
    const bool ok = (page->*get)(&value);
    storeRecord(*record, value.toRecord());
    return ok;
}

// The type of the record picks the overload, and with it the getter of the page, so tests write
// collect() for every group of settings.
bool collect(CAdvImagePage *page, ORVEX_IMAGE_ENHANCE_S *out)
{
    return collectRecord(out, page, &CAdvImagePage::getImageEnhanceCfg);
}

bool collect(CAdvImagePage *page, ORVEX_EXPOSURE_S *out)
{
    return collectRecord(out, page, &CAdvImagePage::getExposureCfg);
}

bool collect(CAdvImagePage *page, ORVEX_SMART_ILLUMINATION_S *out)
{
    return collectRecord(out, page, &CAdvImagePage::getLampCtrlCfg);
}

bool collect(CAdvImagePage *page, ORVEX_WHITE_BALANCE_S *out)
{
    return collectRecord(out, page, &CAdvImagePage::getWhiteBalanceCfg);
}

// The dialog keeps each record as its typed value; these set a field of it at the record's offset, and
// give it as the record it stands for.
template<class TValue> void setField(TValue &value, size_t offset, int32_t field)
{
    // Goes through the bytes because the typed value has no access by offset: to bytes, four of
    // them overwritten, and parsed again. The offset must leave room for four bytes inside the
    // record.
    QByteArray bytes = value.toRecord();
    std::memcpy(bytes.data() + offset, &field, sizeof(field));
    value = TValue::fromRecord(bytes);
}

// TRecord stands first in the list because it appears only as the return type and must be named by
// the caller, while TValue is deduced.
template<class TRecord, class TValue> TRecord asRecord(const TValue &value)
{
    TRecord record;
    storeRecord(record, value.toRecord());
    return record;
}

CDevSceneBlock scenesOf(const stSceneCfgBlock &block)
{
    return CDevSceneBlock::fromRecord(recordBytes(block));
}

void collect(CAdvImagePage *page, stSceneCfgBlock *out)
{
    // Starts from the block passed in, so a second collect into the same block shows which parts
    // the page replaces and which it leaves from the first.
    CDevSceneBlock scenes = scenesOf(*out);
    page->getSceneCfg(&scenes);
    storeRecord(*out, scenes.toRecord());
}

} // namespace

// The state passes through three steps: m_read is filled once from the camera, init() copies it to
// m_records for each test, and fill() changes that copy and hands it to m_page. A test may fill
// several times, and its changes to the records add up.
class TestAdvImageWgt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fillRaisesNothingAndShowsTheRecords();
    void controlsStayConnectedOnceAcrossRefillsAndFullScreen();
    void mirrorChangesWithin50msGiveOneSignal();
    void editsApplyOnlyARealChangeAndNeverAnUnclampedNumber();
    void shutterPairCheck_data();
    void shutterPairCheck();
    void gainPairCheck();
    void collectsWriteOnlyTheirFields();
    void switchTimeBelowThreeIsWrittenAsThree_data();
    void switchTimeBelowThreeIsWrittenAsThree();
    void slowShutterFollowsTheChannel_data();
    void slowShutterFollowsTheChannel();
    void capabilityShowsAndHidesControls();
    void batchTakesOnlyWhatThePageShows_data();
    void batchTakesOnlyWhatThePageShows();
    void returnKeyAppliesTheExposure();
    void groupsCollapseAndExpand();
    void liveViewThatCannotStartSaysSo();
    void liveViewOpensOffTheWindowThread();
    void openingAnswersOnceTheLiveViewPlays();
    void recorderLayoutAndDisabling();
    void recorderCombosShowTheirLongestItem();

    void templateReplacementAsksAndSends_data();
    void templateReplacementAsksAndSends();
    void scheduleOnValidatesRowsAndSends_data();
    void scheduleOnValidatesRowsAndSends();
    void defaultSceneChangeSendsOnlyItsStep();
    void conditionsDecideTheColumnsAndRangesWritten();
    void scheduleOnAtFillDisablesTheImageGroups();
    void outOfRangeScenesMarkNoRow();
    void headerCheckTogglesEnabledRows();
    void fillShowsTheSameTableHoweverManyRowsWereMadeAhead_data();
    void fillShowsTheSameTableHoweverManyRowsWereMadeAhead();

    void rowCellsSelectTabAndPickTimes();
    void sceneCellKeepsACustomName();
    void rowsAndTableShareNoCell();

    void changeReachesTheCameraThroughTheEngine();
    void sceneBatchKeepsEachDevicesOwnHiddenBytes_data();
    void sceneBatchKeepsEachDevicesOwnHiddenBytes();

private:
    // The page filled with the camera's records, after the tweak (if any) changed them.
    void fill(const std::function<void(stAdvRecords &)> &tweak = {});

    CEngineTestEnv m_env;
    CMsgBoxRecorder m_boxes;
    // Read once for the whole run and only copied afterwards, so a tweak made by one test cannot
    // reach the next.
    std::unique_ptr<stAdvRecords> m_read;
    // The current test's own copy. Tweaks stay in it from one fill to the next, so a later fill
    // shows the earlier changes as well.
    std::unique_ptr<stAdvRecords> m_records;
    // Made anew for each test. The tests that open the whole dialog drop it first, because the
    // dialog builds an image page of its own.
    std::unique_ptr<CAdvImageWgt> m_page;
};

void TestAdvImageWgt::initTestCase()
{
    m_env.setUp();
    QVERIFY(loadAdvTestFleet());
    m_read = std::make_unique<stAdvRecords>();
    CAdvSettingsReader reader(*m_read);
    bool scenes = false;
    // The second argument comes back true when the camera has scenes. The next line insists on it,
    // since init() tells the page that scenes are supported and the scene tests need real entries.
    QVERIFY(reader.readImage(loggedInAdvDevice(QString::fromLatin1(kCamera)), scenes));
    QVERIFY(scenes);
    // Closes the session that the read needed, so that the tests begin with no device logged in.
    // liveViewThatCannotStartSaysSo() depends on that.
    logoutAllAdvDevices();
}

void TestAdvImageWgt::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvImageWgt::init()
{
    // The recorder comes before the page, so a message raised while the page is being built or set
    // up is recorded too.
    m_boxes.install();
    m_records = std::make_unique<stAdvRecords>(*m_read);
    m_page = std::make_unique<CAdvImageWgt>();
    // Layout, scene support and device list are given before any fill, because the fill builds the
    // controls by them. Tests that need another layout or a batch change them before they call
    // fill().
    m_page->setFullLayout();
    m_page->setSceneSupported(true);
    m_page->setDevList({simDevice(QString::fromLatin1(kCamera))});
}

void TestAdvImageWgt::cleanup()
{
    // The page goes first, while the recorder is still in place and the sessions are still open,
    // so whatever its destruction does still finds both. Tests that have already dropped the page
    // reset a null pointer here, which does nothing.
    m_page.reset();
    m_boxes.uninstall();
    logoutAllAdvDevices();
}

void TestAdvImageWgt::fill(const std::function<void(stAdvRecords &)> &tweak)
{
    // The tweak works on m_records itself and not on a copy, so the test can compare the page with
    // the same records afterwards.
    if (tweak)
        tweak(*m_records);
    const stAdvRecords &r = *m_records;
    // A failed QVERIFY in a helper leaves only the helper. The failure is recorded, but the
    // calling test goes on with its next line.
    QVERIFY(m_page->initImageCfg(r.imageCap, r.enhance, r.lamp, r.exposure, r.whiteBalance, r.sceneBlock));
}

// ---- Fill and connections ------------------------------------------------------------------------

void TestAdvImageWgt::fillRaisesNothingAndShowsTheRecords()
{
    ChangeSpies spies(m_page.get());
    // The spies already listen, so both fills count. Each value set here is looked for below in
    // its control: 77 on the brightness slider, 3 in the mirror combo, 5 as a sensitivity and -40
    // on the red offset.
    fill([](stAdvRecords &r) {
        setField(r.enhance, 0, 77);
        setField(r.enhance, 16, 3);
        setField(r.exposure, ORVEX_EXPO_OFF_DAYNIGHT + 4, 5);
        setField(r.whiteBalance, 0, 1);
        setField(r.whiteBalance, 4, -40);
    });
    // Changes one field more and fills again over a page that is already filled. The first fill's
    // values must still show, as they are still in the records.
    fill([](stAdvRecords &r) { setField(r.exposure, ORVEX_EXPO_OFF_MODE, 1); });
    QCOMPARE(spies.total(), 0);
    QCOMPARE(find<CSlider>(m_page.get(), "oBrightnessSlider")->value(), 77);
    // Compares the item's data and not its index, as the position of a mirror mode depends on the
    // order in which the camera lists its modes.
    QCOMPARE(find<QComboBox>(m_page.get(), "oMirrorCombo")->currentData().toInt(), 3);
    // 5 lies in the range 4 to 6, which shows as the third item of the sensitivity scale.
    QCOMPARE(find<QComboBox>(m_page.get(), "oSensitivityCbo")->currentText(), QStringLiteral("Medium"));
    QCOMPARE(find<CSlider>(m_page.get(), "oRedOffsetSlider")->value(), -40);
    // White balance mode 1 is one of the modes that leave the offsets to the user; in another mode
    // the slider would show its value greyed out.
    QVERIFY(find<CSlider>(m_page.get(), "oRedOffsetSlider")->isEnabled());
    // Custom exposure shows the minimum/maximum pairs in place of the single shutter and gain.
    QVERIFY(find<QWidget>(m_page.get(), "oShuttertimeCbo")->isHidden());
    QVERIFY(!find<QWidget>(m_page.get(), "oMaxGainEdit")->isHidden());
    // Untouched, the sensitivity goes back as read.
    ORVEX_EXPOSURE_S out = asRecord<ORVEX_EXPOSURE_S>(m_records->exposure);
    collect(m_page.get(), &out);
    QCOMPARE(recordInt32(out, ORVEX_EXPO_OFF_DAYNIGHT + 4), 5);
}

void TestAdvImageWgt::controlsStayConnectedOnceAcrossRefillsAndFullScreen()
{
    fill();
    fill();
    // Each round disconnects once and connects twice. If slotConnectAll() did not guard against a
    // second call, one edit would raise its signal several times.
    for (int i = 0; i < 5; ++i) {
        m_page->slotDisConnectAll();
        m_page->slotConnectAll();
        m_page->slotConnectAll();
    }
    ChangeSpies spies(m_page.get());
    find<CSlider>(m_page.get(), "oContrastSlider")->setValue(3);
    typeInto(find<CVXLineEdit>(m_page.get(), "oGainEdit"), QStringLiteral("41"));
    find<QComboBox>(m_page.get(), "oWhiteModeCombo")->setCurrentIndex(2);
    // Exactly one signal each: more would mean a control connected twice, none would mean a
    // connection lost in the rounds above.
    QCOMPARE(spies.enhance.count(), 1);
    QCOMPARE(spies.exposure.count(), 1);
    QCOMPARE(spies.white.count(), 1);

    // While the live view is full screen nothing reaches the dialog.
    m_page->slotDisConnectAll();
    // This move is lost for the dialog for good, not kept for later: after the reconnect the count
    // is 2 and not 3.
    find<CSlider>(m_page.get(), "oContrastSlider")->setValue(9);
    QCOMPARE(spies.enhance.count(), 1);
    m_page->slotConnectAll();
    // Needs a value other than 9, since a slider signals only when its value changes.
    find<CSlider>(m_page.get(), "oContrastSlider")->setValue(10);
    QCOMPARE(spies.enhance.count(), 2);
}

void TestAdvImageWgt::mirrorChangesWithin50msGiveOneSignal()
{
    fill();
    QSignalSpy spy(m_page.get(), &CAdvImagePage::sigCfgChanged);
    auto *mirror = find<QComboBox>(m_page.get(), "oMirrorCombo");
    // Each step moves to the next item and wraps at the end. With exactly three modes the third
    // step lands on the starting item again, and one signal is still expected.
    QVERIFY(mirror->count() >= 3);
    // Three changes before the timer can run give one signal after the last of them.
    for (int i = 0; i < 3; ++i)
        mirror->setCurrentIndex((mirror->currentIndex() + 1) % mirror->count());
    // No event loop has run since the first change, so the timer cannot have fired; a signal here
    // would come straight from the combo.
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 1);
    // Waits beyond the 50 ms of the timer, so that a second signal from a timer started by an
    // earlier change would still be counted.
    QTest::qWait(80);
    QCOMPARE(spy.count(), 1);
}

void TestAdvImageWgt::editsApplyOnlyARealChangeAndNeverAnUnclampedNumber()
{
    // The start value 30 gives the first edit something equal to type, and it lies well below the
    // maximum of 100.
    fill([](stAdvRecords &r) { setField(r.exposure, ORVEX_EXPO_OFF_GAIN, 30); });
    auto *gain = find<CVXLineEdit>(m_page.get(), "oGainEdit");
    QCOMPARE(gain->rangeMaximum(), qint64(100));
    QList<int32_t> seen;
    // Collects inside the signal, at the moment when the dialog would read the page. If the text
    // were clamped only afterwards, 150 would appear in the list.
    connect(m_page.get(), &CAdvImagePage::sigExposCfgChanged, this, [&] {
        ORVEX_EXPOSURE_S out = asRecord<ORVEX_EXPOSURE_S>(m_records->exposure);
        collect(m_page.get(), &out);
        seen << recordInt32(out, ORVEX_EXPO_OFF_GAIN);
    });
    typeInto(gain, QStringLiteral("30"));
    QVERIFY(seen.isEmpty());
    typeInto(gain, QStringLiteral("150"));
    // 150 was clamped to 100 and applied. 250 is clamped to 100 as well, which is no change any
    // more, so it gives no signal: three edits leave two entries.
    typeInto(gain, QStringLiteral("250"));
    typeInto(gain, QStringLiteral("64"));
    QCOMPARE(seen, (QList<int32_t>{100, 64}));

    // The level edits take 0 to 1000 on an SDK channel and signal only a changed text.
    QSignalSpy lamp(m_page.get(), &CAdvImagePage::sigSmartLightCfgChanged);
    auto *near = find<CVXLineEdit>(m_page.get(), "oNearIrLevelEdit");
    QCOMPARE(near->rangeMaximum(), qint64(1000));
    typeInto(near, near->text());
    QCOMPARE(lamp.count(), 0);
    // The text is cut to the maximum first and then signalled once; writing the clamped text back
    // must not raise a second signal.
    typeInto(near, QStringLiteral("5000"));
    QCOMPARE(lamp.count(), 1);
    QCOMPARE(near->text(), QStringLiteral("1000"));
}

// The numbers are the lower part of the fraction, so 100 is 1/100 and faster than 30, and 0 is
// Automatic. The minimum passes when its number is at least that of the maximum: 100 against 30 is
// accepted, 30 against 100 is raised to 100, and 0 against 25 becomes 25.
void TestAdvImageWgt::shutterPairCheck_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("minimumAfter");
    QTest::newRow("1/100 to 1/30") << 100 << 30 << false << 100;
    QTest::newRow("1/30 to 1/100") << 30 << 100 << true << 100;
    QTest::newRow("automatic as maximum") << 100000 << 0 << false << 100000;
    QTest::newRow("automatic as minimum") << 0 << 25 << true << 25;
}

void TestAdvImageWgt::shutterPairCheck()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(bool, warned);
    QFETCH(int, minimumAfter);
    // Mode 1 brings the shutter pair onto the page. The minimum starts at 200, which no row uses,
    // so choosing a row's minimum is a real change and raises the combo's signal.
    fill([&](stAdvRecords &r) {
        setField(r.exposure, ORVEX_EXPO_OFF_MODE, 1);
        setField(r.exposure, ORVEX_EXPO_OFF_SHUTTER + 4, 200);
        setField(r.exposure, ORVEX_EXPO_OFF_SHUTTER + 8, 0);
    });
    auto *minCbo = find<QComboBox>(m_page.get(), "oMinShutterCbo");
    auto *maxCbo = find<QComboBox>(m_page.get(), "oMaxShutterCbo");
    // The maximum is set with the page disconnected. Otherwise its own check could warn or correct
    // the pair before the minimum, the one under test, is chosen.
    m_page->slotDisConnectAll();
    maxCbo->setCurrentIndex(maxCbo->findData(maximum));
    m_page->slotConnectAll();
    QSignalSpy spy(m_page.get(), &CAdvImagePage::sigExposCfgChanged);
    // findData gives the position of the value in the camera's list, so each value in the data
    // rows must be one that this camera offers.
    minCbo->setCurrentIndex(minCbo->findData(minimum));
    QCOMPARE(m_boxes.texts.contains(QStringLiteral("Slowest shutter must be slower than fastest shutter.")), warned);
    QCOMPARE(minCbo->currentData().toInt(), minimumAfter);
    // Applied once either way: the corrected minimum passes the check.
    QCOMPARE(spy.count(), 1);
}

void TestAdvImageWgt::gainPairCheck()
{
    // Starts from a valid pair, 5 and 10, in the mode that shows both edits.
    fill([](stAdvRecords &r) {
        setField(r.exposure, ORVEX_EXPO_OFF_MODE, 1);
        setField(r.exposure, ORVEX_EXPO_OFF_GAIN + 4, 5);
        setField(r.exposure, ORVEX_EXPO_OFF_GAIN + 8, 10);
    });
    QSignalSpy spy(m_page.get(), &CAdvImagePage::sigExposCfgChanged);
    auto *minGain = find<CVXLineEdit>(m_page.get(), "oMinGainEdit");
    typeInto(minGain, QStringLiteral("20"));
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Min. gain must be less than Max. gain.")});
    // The refused 20 is replaced by the maximum, 10. An equal pair is therefore what the page
    // itself leaves behind.
    QCOMPARE(minGain->text(), QStringLiteral("10"));
    // Unlike the shutter check, a corrected gain is not applied at once; only the next valid edit,
    // the maximum of 12, sends the exposure.
    QCOMPARE(spy.count(), 0);
    typeInto(find<CVXLineEdit>(m_page.get(), "oMaxGainEdit"), QStringLiteral("12"));
    QCOMPARE(spy.count(), 1);
}

void TestAdvImageWgt::collectsWriteOnlyTheirFields()
{
    fill();
    // One control of each of three records is changed, so that every collect below has something
    // of its own to write.
    find<CSlider>(m_page.get(), "oSaturationSlider")->setValue(201);
    find<QRadioButton>(m_page.get(), "oLampCloseBtn")->setChecked(true);
    find<CSlider>(m_page.get(), "oBlueOffsetSlider")->setValue(-127);
    struct Probe
    {
        std::function<void(uint8_t *)> collect;
        int size;
        int changedAt;
        int32_t value;
    };
    auto enhance = std::make_unique<ORVEX_IMAGE_ENHANCE_S>();
    auto lamp = std::make_unique<ORVEX_SMART_ILLUMINATION_S>();
    auto white = std::make_unique<ORVEX_WHITE_BALANCE_S>();
    // Plants the same byte everywhere, so that a byte which the page did not write can be told
    // from one that it did.
    std::memset(enhance->abyData, 0x5A, sizeof(enhance->abyData));
    std::memset(lamp->abyData, 0x5A, sizeof(lamp->abyData));
    std::memset(white->abyData, 0x5A, sizeof(white->abyData));
    QVERIFY(collect(m_page.get(), enhance.get()));
    QVERIFY(collect(m_page.get(), lamp.get()));
    QVERIFY(collect(m_page.get(), white.get()));
    QCOMPARE(recordInt32(*enhance, 8), 201);
    // The 0 can come only from the page: the planted bytes would read as 0x5A5A5A5A.
    QCOMPARE(recordInt32(*lamp, 0), 0);
    QCOMPARE(recordInt32(*white, 8), -127);
    // Bytes past the page's fields go back as the dialog had them.
    QCOMPARE(int(enhance->abyData[28]), 0x5A);
    QCOMPARE(int(lamp->abyData[24]), 0x5A);
    QCOMPARE(int(white->abyData[12]), 0x5A);
}

// The rows put the limit at three: 0, 2 and an empty text are all raised to 3, while 4 goes
// through as typed.
void TestAdvImageWgt::switchTimeBelowThreeIsWrittenAsThree_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("written");
    QTest::newRow("0") << "0" << 3;
    QTest::newRow("2") << "2" << 3;
    QTest::newRow("empty") << "" << 3;
    QTest::newRow("4") << "4" << 4;
}

void TestAdvImageWgt::switchTimeBelowThreeIsWrittenAsThree()
{
    QFETCH(QString, typed);
    fill();
    // Only the text is set and the edit is never ended, as when the user types and another control
    // triggers the apply. The lower limit must therefore hold in the collect itself and not only
    // when the edit ends.
    find<CVXLineEdit>(m_page.get(), "oSwitchtimeEdit")->setText(typed);
    ORVEX_EXPOSURE_S out = asRecord<ORVEX_EXPOSURE_S>(m_records->exposure);
    collect(m_page.get(), &out);
    QTEST(int(recordInt32(out, ORVEX_EXPO_OFF_DAYNIGHT + 8)), "written");
}

// Access types 0 and 2 write the slow shutter and type 1 does not. Over the HTTP API it is not
// written either.
void TestAdvImageWgt::slowShutterFollowsTheChannel_data()
{
    QTest::addColumn<bool>("http");
    QTest::addColumn<int>("access");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("lampShown");
    QTest::newRow("camera") << false << 0 << true << true;
    QTest::newRow("own camera on a recorder") << false << 2 << true << true;
    QTest::newRow("third-party camera") << false << 1 << false << false;
    // The access type is the same as in the row above, yet the lamp group is shown: the HTTP flag
    // decides over the access type here.
    QTest::newRow("http api") << true << 1 << false << true;
}

void TestAdvImageWgt::slowShutterFollowsTheChannel()
{
    QFETCH(bool, http);
    QFETCH(int, access);
    QFETCH(bool, written);
    // Both are given before the fill, which sets the visible groups and the ranges by them.
    m_page->setHttpApiFlag(http);
    m_page->setChannelAccessType(access);
    fill([](stAdvRecords &r) {
        setField(r.exposure, ORVEX_EXPO_OFF_SLOW_SHUTTER, 0);
        setField(r.exposure, ORVEX_EXPO_OFF_SLOWEST_SHUTTER, 777);
    });
    QTEST(!find<QWidget>(m_page.get(), "oSmartlightGbx")->isHidden(), "lampShown");
    // The level range also follows the channel: 0 to 10 over HTTP and 0 to 1000 otherwise. The
    // same number therefore stands for a different brightness on the two kinds.
    QCOMPARE(find<CVXLineEdit>(m_page.get(), "oNearIrLevelEdit")->rangeMaximum(), qint64(http ? 10 : 1000));
    // The record holds 0 and the page is switched to on, so the collected field tells the cases
    // apart: 1 when the page wrote it, 0 when it left the field as read.
    find<QRadioButton>(m_page.get(), "oSlowshterOnBtn")->setChecked(true);
    ORVEX_EXPOSURE_S out = asRecord<ORVEX_EXPOSURE_S>(m_records->exposure);
    collect(m_page.get(), &out);
    QCOMPARE(recordInt32(out, ORVEX_EXPO_OFF_SLOW_SHUTTER), written ? 1 : 0);
    // 777 is in no list: the combo has no item, and the device's value goes back as read, written or not.
    QCOMPARE(recordInt32(out, ORVEX_EXPO_OFF_SLOWEST_SHUTTER), 777);
}

// Each row names a kind of channel and the byte offsets that must or must not travel from the page
// to the other devices of a batch. A hidden field must not travel, as the user never saw the value
// that would overwrite theirs.
void TestAdvImageWgt::batchTakesOnlyWhatThePageShows_data()
{
    QTest::addColumn<bool>("http");
    QTest::addColumn<int>("access");
    QTest::addColumn<bool>("recorder");
    // A capability without sharpness, mirror modes, gain, white balance modes and lighting types.
    QTest::addColumn<bool>("trimmed");
    // Offsets of fields the page shows and of fields it hides, per record.
    QTest::addColumn<QList<int>>("enhanceShown");
    QTest::addColumn<QList<int>>("enhanceHidden");
    QTest::addColumn<QList<int>>("exposureShown");
    QTest::addColumn<QList<int>>("exposureHidden");
    QTest::addColumn<bool>("lampShown");
    QTest::addColumn<bool>("whiteShown");

    // An empty list with the type of the columns, so that a row can say that it expects no offset
    // on that side.
    const QList<int> none;
    QTest::newRow("camera") << false << 0 << false << false << QList<int>{0, 4, 8, 12, 20, 24} << none
                            << QList<int>{164, 168} << none << true << true;
    // The rows with the recorder layout hide the 3D noise reduction, and offset 24, shown in the
    // plain camera row, is hidden in each of them.
    QTest::newRow("own camera behind a recorder") << false << 2 << true << false << QList<int>{0, 4, 8}
                                                  << QList<int>{24} << QList<int>{164, 168} << none << true << true;
    QTest::newRow("third-party camera behind a recorder")
        << false << 1 << true << false << QList<int>{0} << QList<int>{24} << none << QList<int>{164, 168} << false
        << true;
    QTest::newRow("channel over the HTTP API") << true << 1 << true << false << QList<int>{0} << QList<int>{24} << none
                                               << QList<int>{164, 168} << true << true;
    // The trimmed capability takes offsets 12 and 16 away as well as the gain fields, and with
    // them the whole lamp and white balance records.
    QTest::newRow("capability without some settings")
        << false << 0 << false << true << QList<int>{0} << QList<int>{12, 16} << QList<int>{164}
        << QList<int>{300, 304, 308} << false << false;
}

void TestAdvImageWgt::batchTakesOnlyWhatThePageShows()
{
    QFETCH(bool, http);
    QFETCH(int, access);
    QFETCH(bool, recorder);
    QFETCH(bool, trimmed);
    m_page->setHttpApiFlag(http);
    m_page->setChannelAccessType(access);
    // As in the recorder's own window, the layout is chosen before the records arrive, so the fill
    // meets controls that are already hidden.
    if (recorder) {
        m_page->hideDenoise3D();
        m_page->setCompactLayout();
    }
    fill([trimmed](stAdvRecords &r) {
        // A slowest shutter the list offers, so that the page shows it chosen.
        QVERIFY(!r.imageCap.slowestShutterValues.isEmpty());
        setField(r.exposure, ORVEX_EXPO_OFF_SLOWEST_SHUTTER, r.imageCap.slowestShutterValues.first());
        if (trimmed) {
            // Sets each count or upper limit to 0, which is how a camera says that it lacks the
            // setting. Each call parses the capability again, so the typed lists become empty as
            // well.
            for (size_t offset :
                 {ORVEX_IMGCAP_OFF_SHARPNESS, ORVEX_IMGCAP_OFF_ROTATION_COUNT, ORVEX_IMGCAP_OFF_MIN_GAIN,
                  ORVEX_IMGCAP_OFF_MAX_GAIN, ORVEX_IMGCAP_OFF_WB_COUNT, ORVEX_IMGCAP_OFF_ILLUM_COUNT})
                setField(r.imageCap, offset, 0);
        }
    });
    // Another device's records, no byte like the page's: a batch lays the shown fields over them.
    const auto check = [](const CDevShownFields &shown, const QList<int> &on, const QList<int> &off) {
        const QByteArray held(shown.record().size(), char(0x5A));
        // Only the shown fields are laid over the held bytes. An offset in the first list must
        // then equal the page's record, and one in the second must still equal the held one.
        const QByteArray mixed = shown.over(held);
        for (int offset : on)
            QVERIFY2(recordInt32(mixed, offset) == recordInt32(shown.record(), offset),
                     qPrintable(QStringLiteral("field %1 is shown").arg(offset)));
        for (int offset : off)
            QVERIFY2(recordInt32(mixed, offset) == recordInt32(held, offset),
                     qPrintable(QStringLiteral("field %1 is hidden").arg(offset)));
        // Bytes no control shows stay the device's own.
        QCOMPARE(mixed.mid(mixed.size() - 8), held.mid(held.size() - 8));
    };
    QFETCH(QList<int>, enhanceShown);
    QFETCH(QList<int>, enhanceHidden);
    QFETCH(QList<int>, exposureShown);
    QFETCH(QList<int>, exposureHidden);
    QFETCH(bool, lampShown);
    QFETCH(bool, whiteShown);
    check(m_page->enhanceShownFields(m_records->enhance.toRecord()), enhanceShown, enhanceHidden);
    check(m_page->exposureShownFields(m_records->exposure.toRecord()), exposureShown, exposureHidden);
    // With the lamp group hidden all three fields must stay the device's own. With it shown, only
    // the first is required to come from the page.
    const QList<int> lampFields{0, 4, 12};
    check(m_page->lampShownFields(m_records->lamp.toRecord()), lampShown ? QList<int>{0} : QList<int>(),
          lampShown ? QList<int>() : lampFields);
    // The same pattern for the white balance: hidden, the mode and both offsets stay with the
    // device; shown, the two offsets at 4 and 8 must come from the page.
    const QList<int> whiteFields{0, 4, 8};
    check(m_page->whiteBalanceShownFields(m_records->whiteBalance.toRecord()),
          whiteShown ? QList<int>{4, 8} : QList<int>(), whiteShown ? QList<int>() : whiteFields);
}

void TestAdvImageWgt::capabilityShowsAndHidesControls()
{
    // Takes six abilities away at once, by a count or an upper limit of 0. The controls without
    // any choice left must go, not stay behind empty.
    fill([](stAdvRecords &r) {
        setField(r.imageCap, ORVEX_IMGCAP_OFF_ROTATION_COUNT, 0);
        setField(r.imageCap, ORVEX_IMGCAP_OFF_ILLUM_COUNT, 0);
        setField(r.imageCap, ORVEX_IMGCAP_OFF_MIN_GAIN, 0);
        setField(r.imageCap, ORVEX_IMGCAP_OFF_MAX_GAIN, 0);
        setField(r.imageCap, ORVEX_IMGCAP_OFF_WB_COUNT, 0);
        setField(r.imageCap, ORVEX_IMGCAP_OFF_SHARPNESS, 0);
    });
    QWidget *page = m_page.get();
    QVERIFY(find<QWidget>(page, "oMirrorCombo")->isHidden());
    QVERIFY(find<QWidget>(page, "oSmartlightGbx")->isHidden());
    // The group around this combo is hidden, but the combo must be disabled as well, so that no
    // other path treats it as a valid choice.
    QVERIFY(!find<QWidget>(page, "oLightingTypeCbo")->isEnabled());
    QVERIFY(find<QWidget>(page, "oGainFrame")->isHidden());
    QVERIFY(find<QWidget>(page, "oWhitebalanceGbx")->isHidden());
    QVERIFY(find<QWidget>(page, "oSharpnessSlider")->isHidden());

    // A refill with three mirror modes shows exactly those; no exposure modes hides the group.
    fill([](stAdvRecords &r) {
        setField(r.imageCap, ORVEX_IMGCAP_OFF_ROTATION_COUNT, 3);
        setField(r.imageCap, ORVEX_IMGCAP_OFF_ROTATION_LIST, 0);
        setField(r.imageCap, ORVEX_IMGCAP_OFF_ROTATION_LIST + 4, 2);
        setField(r.imageCap, ORVEX_IMGCAP_OFF_ROTATION_LIST + 8, 5);
        setField(r.imageCap, ORVEX_IMGCAP_OFF_EXPOSURE_COUNT, 0);
        // The maximum alone brings the gain row back, though the minimum is still 0 from the first
        // fill.
        setField(r.imageCap, ORVEX_IMGCAP_OFF_MAX_GAIN, 100);
    });
    QCOMPARE(find<QComboBox>(page, "oMirrorCombo")->count(), 3);
    QVERIFY(!find<QWidget>(page, "oMirrorCombo")->isHidden());
    QVERIFY(find<QWidget>(page, "oExposureGbx")->isHidden());
    QVERIFY(!find<QWidget>(page, "oGainFrame")->isHidden());

    // Lighting type 0 hides the control-mode row.
    fill([](stAdvRecords &r) {
        setField(r.imageCap, ORVEX_IMGCAP_OFF_ILLUM_COUNT, 2);
        // One entry size past the first entry lies the second one. Its type becomes 0 while the
        // first entry keeps what the camera gave, so the combo gets two different types.
        setField(r.imageCap, ORVEX_IMGCAP_OFF_ILLUM_FIRST + ORVEX_IMGCAP_ILLUM_SIZE, 0);
    });
    auto *types = find<QComboBox>(page, "oLightingTypeCbo");
    QCOMPARE(types->count(), 2);
    types->setCurrentIndex(types->findData(0));
    QVERIFY(find<QWidget>(page, "oIrCtrlFrm")->isHidden());
    // Besides the hidden row the list itself must be empty, so no control mode of the type chosen
    // before can be collected.
    QCOMPARE(find<QComboBox>(page, "oIrCtrlCombo")->count(), 0);
}

void TestAdvImageWgt::returnKeyAppliesTheExposure()
{
    fill();
    QSignalSpy spy(m_page.get(), &CAdvImagePage::sigExposCfgChanged);
    // The key goes to the page and not to an edit, and the exposure is applied although no value
    // has changed.
    QTest::keyClick(m_page.get(), Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QTest::keyClick(m_page.get(), Qt::Key_A);
    // The keypad's Enter is a key of its own in Qt. It must not apply anything, so the count stays
    // at 1.
    QTest::keyClick(m_page.get(), Qt::Key_Enter);
    QCOMPARE(spy.count(), 1);
}

void TestAdvImageWgt::groupsCollapseAndExpand()
{
    auto *group = find<QGroupBox>(m_page.get(), "oExposureGbx");
    group->setChecked(false);
    // setChecked() does not raise clicked, the signal that a user's click gives, so it is emitted
    // by hand. 18 pixels leave room for little more than the title.
    emit group->clicked(false);
    QCOMPARE(group->maximumHeight(), 18);
    emit group->clicked(true);
    // This number is Qt's own QWIDGETSIZE_MAX, which means no limit. The box is still unchecked
    // here, so the height must follow the argument of the signal and not the check state.
    QCOMPARE(group->maximumHeight(), 16777215);
}

void TestAdvImageWgt::liveViewThatCannotStartSaysSo()
{
    // A device that is not logged in has no stream to play.
    QVERIFY(!m_page->startRealPlay(simDevice(QString::fromLatin1(kCamera))));
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Failed to open media stream!")});
    auto *live = find<CVideoWidget>(m_page.get(), "oLivePlayWidget");
    // Only the page's signal is emitted; the live view must pick the event type up from it, and 0
    // must clear it again.
    emit m_page->sigEventTypeChange(4);
    QCOMPARE(live->eventType(), ulong(4));
    emit m_page->sigEventTypeChange(0);
    QCOMPARE(live->eventType(), ulong(0));
}

void TestAdvImageWgt::liveViewOpensOffTheWindowThread()
{
    // Every call of this camera takes 120 ms, the two that open its stream too.
    const CUIDeviceBean camera = loggedInAdvDevice(QStringLiteral("127.0.5.16"));
    QList<bool> answers;
    // The probe watches the window's loop for as long as no answer has come, so its count speaks
    // for the time in which the stream was being opened.
    CLoopProbe probe([&answers] { return answers.isEmpty(); });
    probe.holdCalls(3);
    m_page->startRealPlay(camera, [&answers](bool started) { answers << started; });
    // The call must return before the stream is open. An answer already present here would mean
    // that the opening had held up the window's thread.
    QVERIFY(answers.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(answers, QList<bool>{true}, 10000);
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the stream opened");
    QVERIFY(find<CVideoWidget>(m_page.get(), "oLivePlayWidget")->playHandle());
    QVERIFY(m_boxes.texts.isEmpty());
    // Without a session the answer is at once, after the message.
    m_page->startRealPlay(simDevice(QString::fromLatin1(kCamera)), [&answers](bool started) { answers << started; });
    QCOMPARE(answers, (QList<bool>{true, false}));
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Failed to open media stream!")});
}

void TestAdvImageWgt::openingAnswersOnceTheLiveViewPlays()
{
    // The dialog under test makes its own image page through the registry, so the one from init()
    // is dropped.
    m_page.reset();
    // The order matters: fakes are registered for every page first, and the real image page then
    // takes the place of its fake. The other way round the dialog would be given the fake.
    registerFakeAdvPages(allAdvPages());
    CAdvImageWgt::registerPage();
    auto dlg = std::make_unique<CAdvCfgDlg>();
    const CUIDeviceBean camera = loggedInAdvDevice(QStringLiteral("127.0.5.16"));
    QList<CUIDeviceBean> all{camera};
    dlg->SetCfgDevTotalNum(all);
    QList<bool> answers;
    // Noted inside the answer itself, because a look at the live view after the wait could not
    // tell whether it played before the dialog was declared ready or only later.
    bool playingAtAnswer = false;
    dlg->initAdvCfg(all, [&](bool prepared) {
        answers << prepared;
        auto *page = qobject_cast<CAdvImageWgt *>(dlg->imagePage());
        playingAtAnswer = page && find<CVideoWidget>(page, "oLivePlayWidget")->playHandle();
    });
    // initAdvCfg() only starts the work and returns. The dialog must call itself loading from here
    // until the answer arrives.
    QVERIFY(dlg->isPageLoading());
    QTRY_COMPARE_WITH_TIMEOUT(answers, QList<bool>{true}, 20000);
    // The dialog is shown only with its live view playing and its image controls filled.
    QVERIFY(playingAtAnswer);
    QVERIFY(!dlg->isPageLoading());
    QVERIFY(find<QWidget>(dlg->imagePage(), "scrollArea")->isEnabled());
    QVERIFY(m_boxes.texts.isEmpty());
    // The dialog and its page are gone before the page is taken out of the registry. The registry
    // is a single instance for the whole process, so an entry left in it would still be there for
    // the tests that follow.
    dlg.reset();
    CAdvPageRegistry::instance()->unregisterPage(AdvPageImage);
}

void TestAdvImageWgt::recorderLayoutAndDisabling()
{
    m_page->hideDenoise3D();
    m_page->setCompactLayout();
    QVERIFY(find<QWidget>(m_page.get(), "oSceneGbx")->isHidden());
    QVERIFY(find<QWidget>(m_page.get(), "oDenoise3DSlider")->isHidden());
    QCOMPARE(find<QWidget>(m_page.get(), "scrollArea")->width(), 400);
    m_page->setImageCfgEnabled(false);
    // Disabling works on the scroll area around the controls, so single controls keep their own
    // state for when it is enabled again.
    QVERIFY(!find<QWidget>(m_page.get(), "scrollArea")->isEnabled());
    QVERIFY(find<QWidget>(m_page.get(), "oMaxGainEdit")->isHidden());

    // Every caption of the narrow column is whole, on a second line where it needs one.
    m_page->resize(900, 600);
    m_page->show();
    // The sizes of the labels are final only once the window has been laid out and shown, so the
    // measuring waits for that.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QWidget *column = find<QWidget>(m_page.get(), "scrollAreaWidgetContents");
    int checked = 0;
    for (QLabel *label : column->findChildren<QLabel *>()) {
        // Labels of the width 120 are the captions of the narrow column; the others, the hidden
        // ones and those without text are passed over.
        if (!label->isVisibleTo(column) || label->text().isEmpty() || label->width() != 120)
            continue;
        // Asks for the size that the wrapped text would take at the label's width, with 1000
        // pixels of height so that the height is no limit. A text that needs more than the label
        // has would be cut on screen.
        const QRect needed =
            label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, label->text());
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(), qPrintable(label->text()));
        ++checked;
    }
    // Guards the loop itself: if the caption width changed, every label would be passed over and
    // the test would succeed without measuring one.
    QVERIFY(checked > 5);
}

void TestAdvImageWgt::recorderCombosShowTheirLongestItem()
{
    // Mode 1 shows the shutter pair, whose lists run to "1/100000".
    fill([](stAdvRecords &r) { setField(r.exposure, ORVEX_EXPO_OFF_MODE, 1); });
    // Here the layout is made narrow after the fill, so the combos already hold their items when
    // they are squeezed.
    m_page->setCompactLayout();
    m_page->resize(900, 600);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QWidget *column = find<QWidget>(m_page.get(), "scrollAreaWidgetContents");
    QVERIFY(find<QWidget>(m_page.get(), "oMinShutterCbo")->isVisibleTo(column));
    auto *area = find<QScrollArea>(m_page.get(), "scrollArea");
    // The content must not be wider than the visible part of the scroll area, or the right edge of
    // the combos would be reachable only by scrolling sideways.
    QVERIFY(column->width() <= area->viewport()->width());
    int checked = 0;
    for (QComboBox *combo : column->findChildren<QComboBox *>()) {
        if (!combo->isVisibleTo(column) || combo->count() == 0)
            continue;
        // The option takes over the combo's state and rectangle, and the style then tells how much
        // is left for the text beside the arrow. The width of the combo alone would promise too
        // much room.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // Every item is measured and not only the current one, as any of them may be chosen later.
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            QVERIFY2(combo->fontMetrics().horizontalAdvance(text) <= field.width(),
                     qPrintable(combo->objectName() + QLatin1Char(' ') + text));
        }
        // The row keeps the whole combo inside the column.
        QVERIFY2(column->rect().contains(QRect(combo->mapTo(column, QPoint(0, 0)), combo->size())),
                 qPrintable(combo->objectName()));
        ++checked;
    }
    // As with the captions, a count shows that the loop found combos to measure.
    QVERIFY(checked > 5);
}

// ---- Scenes --------------------------------------------------------------------------------------

void TestAdvImageWgt::templateReplacementAsksAndSends_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QVector<int>>("steps");
    // The answer 1 accepts the replacement and 0 declines it. A batch sends two steps more than a
    // single device, and a declined question sends none.
    QTest::newRow("one device") << 1 << 1 << QVector<int>{10};
    QTest::newRow("batch") << 2 << 1 << QVector<int>{10, 6, 8};
    QTest::newRow("declined") << 1 << 0 << QVector<int>();
}

void TestAdvImageWgt::templateReplacementAsksAndSends()
{
    QFETCH(int, devices);
    QFETCH(int, answer);
    QFETCH(QVector<int>, steps);
    QList<CUIDeviceBean> list;
    // The same device stands in the list twice; for the page it is the length of the list that
    // makes a batch.
    for (int i = 0; i < devices; ++i)
        list << simDevice(QString::fromLatin1(kCamera));
    m_page->setDevList(list);
    fill([](stAdvRecords &r) { setField(r.sceneBlock, sceneblock::kOffSwitch, 1); });
    // The first fill shows the single view even with the schedule on.
    QCOMPARE(find<QComboBox>(m_page.get(), "oSceModeCbo")->currentIndex(), 0);
    m_page->resetSceneSwitch();
    auto *choose = find<QComboBox>(m_page.get(), "oChooseSceCbo");
    const int before = choose->currentIndex();
    QVERIFY(before >= 0);
    QSignalSpy spy(m_page.get(), &CAdvImagePage::sigSceneChanged);
    // Drops what the fill and the reset may have recorded, so the size below counts the question
    // alone.
    m_boxes.texts.clear();
    m_boxes.answer = answer;
    // Template 13 must be one that the camera offers and not its current one, otherwise the index
    // would not change and no question would come.
    choose->setCurrentIndex(choose->findData(13));
    QCOMPARE(m_boxes.texts.size(), 1);
    if (steps.isEmpty()) {
        QCOMPARE(spy.count(), 0);
        // The combo has already moved when the question appears, so declining must put the former
        // item back.
        QCOMPARE(choose->currentIndex(), before);
        // A later fill does not ask again.
        fill();
        QCOMPARE(m_boxes.texts.size(), 1);
        return;
    }
    QCOMPARE(spy.count(), 1);
    auto out = std::make_unique<stSceneCfgBlock>();
    collect(m_page.get(), out.get());
    QCOMPARE(scenesOf(*out).steps, steps);
    QCOMPARE(recordInt32(*out, sceneblock::kOffSpecific + ORVEX_SCENE_OFF_TEMPLATE), 13);
    // The name goes along with the number: the block carries the template's own caption as the
    // scene name.
    QCOMPARE(recordText(*out, sceneblock::kOffSpecific, ORVEX_SCENE_NAME_LEN), QStringLiteral("Face"));
    QCOMPARE(recordInt32(*out, sceneblock::kOffSwitch), devices > 1 ? 0 : 0);
}

void TestAdvImageWgt::scheduleOnValidatesRowsAndSends_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("illuEnd");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVector<int>>("steps");
    // 50 to 50 is an accepted illumination range, as the start is set to 50 below, while 08:00:00
    // to 08:00:00 is a refused time span. The batch sends one step more than the single device.
    QTest::newRow("valid") << 1 << "09:00:00" << 50 << QString() << QVector<int>{7, 8};
    QTest::newRow("valid, batch") << 2 << "09:00:00" << 60 << QString() << QVector<int>{7, 8, 9};
    QTest::newRow("equal times") << 1 << "08:00:00" << 50
                                 << "Invalid time setting,The End time must be greater "
                                    "than the start time."
                                 << QVector<int>();
    QTest::newRow("illumination reversed")
        << 1 << "09:00:00" << 40 << "Invalid lighting setting,The start value must be less than the end value."
        << QVector<int>();
}

void TestAdvImageWgt::scheduleOnValidatesRowsAndSends()
{
    QFETCH(int, devices);
    QFETCH(QString, end);
    QFETCH(int, illuEnd);
    QFETCH(QString, message);
    QFETCH(QVector<int>, steps);
    QList<CUIDeviceBean> list;
    for (int i = 0; i < devices; ++i)
        list << simDevice(QString::fromLatin1(kCamera));
    m_page->setDevList(list);
    fill();
    // Index 1 is the view with the scene table; index 0 shows the single scene.
    find<QComboBox>(m_page.get(), "oSceModeCbo")->setCurrentIndex(1);
    QVERIFY(!find<QWidget>(m_page.get(), "oTableWidget")->isHidden());
    // Row 2 (not the default) is on the schedule with the times and range given; the others are off.
    for (int n = 0; n < 5; ++n)
        m_page->sceneRow(n)->checkCell()->checkBox()->setChecked(n == 2);
    // The start values are the same for every data row, 08:00 and 50; only the end values decide
    // whether the row is valid.
    CQTableRowData *row = m_page->sceneRow(2);
    row->scheduleCell()->startEdit()->setTime(QTime(8, 0));
    row->scheduleCell()->endEdit()->setTime(QTime::fromString(end, QStringLiteral("hh:mm:ss")));
    row->illuminationCell()->firstEdit()->setText(QStringLiteral("50"));
    row->illuminationCell()->secondEdit()->setText(QString::number(illuEnd));
    // Choosing template 4 also gives the scene its name, which is looked for in the collected
    // block as Starlight.
    row->sceneCell()->comboBox()->setCurrentIndex(row->sceneCell()->comboBox()->findData(4));
    QSignalSpy spy(m_page.get(), &CAdvImagePage::sigSceneChanged);
    m_boxes.texts.clear();
    auto *switchCbx = find<QCheckBox>(m_page.get(), "oSwitchCbx");
    // click() toggles the box and raises the signal of a user's click, which setChecked() would
    // not do.
    switchCbx->click();
    if (steps.isEmpty()) {
        QCOMPARE(m_boxes.texts, QStringList{message});
        // The click has already ticked the box, so a refusal must take the tick back besides
        // showing its message.
        QVERIFY(!switchCbx->isChecked());
        QCOMPARE(spy.count(), 0);
        return;
    }
    QVERIFY(m_boxes.texts.isEmpty());
    QCOMPARE(spy.count(), 1);
    // While the schedule runs, the camera chooses the scene by itself, so neither the image groups
    // nor the rows may be edited.
    QVERIFY(!find<QWidget>(m_page.get(), "oExposureGbx")->isEnabled());
    QVERIFY(!find<QWidget>(m_page.get(), "oTableWidget")->isEnabled());
    auto out = std::make_unique<stSceneCfgBlock>();
    collect(m_page.get(), out.get());
    QCOMPARE(scenesOf(*out).steps, steps);
    QCOMPARE(recordInt32(*out, sceneblock::kOffSwitch), 1);
    const CDevSceneBlock::Scene written = scenesOf(*out).scenes.at(2);
    QVERIFY(written.scheduled);
    QCOMPARE(written.templ, 4);
    QCOMPARE(written.name, QStringLiteral("Starlight"));
    QCOMPARE(written.start, QStringLiteral("08:00:00"));
    QCOMPARE(written.end, end);
    QCOMPARE(int(written.illuEnd), illuEnd);
    QVERIFY(!scenesOf(*out).scenes.at(0).scheduled);

    // Switching it off again sends the switch alone.
    switchCbx->click();
    QCOMPARE(spy.count(), 2);
    // Collected into the same block as before. The steps must be replaced and not added to, or the
    // 7 of the earlier change would be sent again.
    collect(m_page.get(), out.get());
    QCOMPARE(scenesOf(*out).steps, QVector<int>{8});
    QCOMPARE(recordInt32(*out, sceneblock::kOffSwitch), 0);
    QVERIFY(find<QWidget>(m_page.get(), "oExposureGbx")->isEnabled());

    // No row on the schedule: the switch stays off and nothing is sent.
    for (int n = 0; n < 5; ++n)
        m_page->sceneRow(n)->checkCell()->checkBox()->setChecked(false);
    switchCbx->click();
    QVERIFY(!switchCbx->isChecked());
    QCOMPARE(spy.count(), 2);
}

void TestAdvImageWgt::defaultSceneChangeSendsOnlyItsStep()
{
    fill();
    find<QComboBox>(m_page.get(), "oSceModeCbo")->setCurrentIndex(1);
    // Row 0 is the default scene in the records read from this camera; the steps below depend on
    // it.
    QCOMPARE(m_page->chosenDefaultRow(), 0);
    QVERIFY(!m_page->sceneRow(0)->checkCell()->isEnabled());
    QSignalSpy spy(m_page.get(), &CAdvImagePage::sigSceneChanged);
    // The default row's own button does nothing.
    m_page->sceneRow(0)->operationCell()->button()->click();
    QCOMPARE(spy.count(), 0);
    // A row whose times are invalid is refused and the default keeps its button.
    m_page->sceneRow(1)->scheduleCell()->endEdit()->setTime(QTime(0, 0));
    m_page->sceneRow(1)->scheduleCell()->startEdit()->setTime(QTime(1, 0));
    m_page->sceneRow(1)->operationCell()->button()->click();
    QCOMPARE(spy.count(), 0);
    // The click has moved the mark to row 1, so the page has to put it back on row 0 by itself.
    QVERIFY(m_page->sceneRow(0)->operationCell()->button()->isChecked());
    QCOMPARE(m_boxes.texts.size(), 1);

    // A valid range, 1 to 2, lets the row pass the check. It also differs from the stored one,
    // which the last line of the test uses.
    m_page->sceneRow(3)->illuminationCell()->firstEdit()->setText(QStringLiteral("1"));
    m_page->sceneRow(3)->illuminationCell()->secondEdit()->setText(QStringLiteral("2"));
    m_page->sceneRow(3)->checkCell()->checkBox()->setChecked(true);
    m_page->sceneRow(3)->operationCell()->button()->click();
    QCOMPARE(spy.count(), 1);
    // The two rows change places: the former default can be put on the schedule again, and the new
    // one can no longer be.
    QVERIFY(m_page->sceneRow(0)->checkCell()->isEnabled());
    QVERIFY(!m_page->sceneRow(3)->checkCell()->isEnabled());
    auto out = std::make_unique<stSceneCfgBlock>();
    collect(m_page.get(), out.get());
    QCOMPARE(scenesOf(*out).steps, QVector<int>{9});
    QCOMPARE(recordInt32(*out, sceneblock::kOffDefault), 3);
    // The rows were not collected for it.
    QCOMPARE(scenesOf(*out).scenes.at(3).illuStart, m_records->sceneBlock.scenes.at(3).illuStart);
}

void TestAdvImageWgt::conditionsDecideTheColumnsAndRangesWritten()
{
    struct Case
    {
        QVector<int> conditions;
        int columns;
        bool illumination;
        bool elevation;
    };
    // Condition 0 brings the illumination column and condition 1 the elevation column. Five
    // columns are always there, so one condition gives 6 and both give 7.
    const Case cases[] = {{{0}, 6, true, false}, {{0, 1}, 7, true, true}, {{1}, 6, false, false}};
    for (const Case &c : cases) {
        fill([&](stAdvRecords &r) {
            // The capability holds a count and then the list, four bytes for each entry. Both are
            // written, as entries beyond the count do not matter.
            setField(r.imageCap, ORVEX_IMGCAP_OFF_SCENE_CONDITION_COUNT, c.conditions.size());
            for (int i = 0; i < c.conditions.size(); ++i)
                setField(r.imageCap, ORVEX_IMGCAP_OFF_SCENE_CONDITION_LIST + 4 * i, c.conditions.at(i));
        });
        auto *table = find<QTableWidget>(m_page.get(), "oTableWidget");
        QCOMPARE(table->columnCount(), c.columns);
        QCOMPARE(table->horizontalHeaderItem(c.columns - 1)->text(), QStringLiteral("Operation"));
        find<QComboBox>(m_page.get(), "oSceModeCbo")->setCurrentIndex(1);
        CQTableRowData *row = m_page->sceneRow(1);
        // Holds in all three cases: the illumination edits are filled even where their column is
        // not in the table.
        QCOMPARE(row->illuminationCell()->secondEdit()->text(),
                 QString::number(m_records->sceneBlock.scenes.at(1).illuEnd));
        row->illuminationCell()->secondEdit()->setText(QStringLiteral("77"));
        // The cells exist without their column too, so a text can be typed into them. It must
        // reach the record only when the column is shown; otherwise the value that was read goes
        // back.
        row->elevationCell()->secondEdit()->setText(QStringLiteral("66"));
        auto out = std::make_unique<stSceneCfgBlock>();
        collect(m_page.get(), out.get());
        const CDevSceneBlock::Scene read = m_records->sceneBlock.scenes.at(1);
        QCOMPARE(scenesOf(*out).scenes.at(1).illuEnd, c.illumination ? 77u : read.illuEnd);
        QCOMPARE(scenesOf(*out).scenes.at(1).elevEnd, c.elevation ? 66u : read.elevEnd);
        // Back to the single view, so the next case fills the page from the same state as the
        // first one did.
        find<QComboBox>(m_page.get(), "oSceModeCbo")->setCurrentIndex(0);
    }
}

void TestAdvImageWgt::scheduleOnAtFillDisablesTheImageGroups()
{
    // A schedule that is already on locks the page at once, just as switching it on by hand does,
    // but the view still opens on the single scene.
    fill([](stAdvRecords &r) { setField(r.sceneBlock, sceneblock::kOffSwitch, 1); });
    QCOMPARE(find<QComboBox>(m_page.get(), "oSceModeCbo")->currentText(), QStringLiteral("Single Scene"));
    QVERIFY(!find<QWidget>(m_page.get(), "oChooseSceCbo")->isEnabled());
    QVERIFY(!find<QWidget>(m_page.get(), "oEnhanceGbx")->isEnabled());
    QVERIFY(find<QCheckBox>(m_page.get(), "oSwitchCbx")->isChecked());

    // Without scene support both combos are off and no table is built.
    m_page->setSceneSupported(false);
    fill();
    QVERIFY(!find<QWidget>(m_page.get(), "oSceModeCbo")->isEnabled());
    QCOMPARE(find<QComboBox>(m_page.get(), "oChooseSceCbo")->currentIndex(), -1);
}

void TestAdvImageWgt::outOfRangeScenesMarkNoRow()
{
    // The records hold five scenes, so neither 9 nor -4 names a row. The page must mark none
    // instead of falling back to the first.
    fill([](stAdvRecords &r) {
        setField(r.sceneBlock, sceneblock::kOffCurrent, 9);
        setField(r.sceneBlock, sceneblock::kOffDefault, -4);
    });
    QCOMPARE(find<QComboBox>(m_page.get(), "oChooseSceCbo")->currentIndex(), -1);
    QCOMPARE(m_page->chosenDefaultRow(), -1);
    for (int n = 0; n < 5; ++n)
        QVERIFY(!m_page->sceneRow(n)->operationCell()->button()->isChecked());
    // Switching the schedule on then sends the schedule, not a default scene.
    find<QComboBox>(m_page.get(), "oSceModeCbo")->setCurrentIndex(1);
    for (int n = 0; n < 5; ++n)
        m_page->sceneRow(n)->checkCell()->checkBox()->setChecked(n == 1);
    find<QCheckBox>(m_page.get(), "oSwitchCbx")->click();
    auto out = std::make_unique<stSceneCfgBlock>();
    collect(m_page.get(), out.get());
    // Step 9, the one for a new default scene, is missing. The parentheses keep the comma inside
    // the braces from splitting the macro's arguments.
    QCOMPARE(scenesOf(*out).steps, (QVector<int>{7, 8}));
    // The number that names no row goes back as it was read, so the page does not quietly choose a
    // default for the camera.
    QCOMPARE(recordInt32(*out, sceneblock::kOffDefault), -4);
}

void TestAdvImageWgt::headerCheckTogglesEnabledRows()
{
    fill();
    find<QComboBox>(m_page.get(), "oSceModeCbo")->setCurrentIndex(1);
    auto *header = find<QTableWidget>(m_page.get(), "oTableWidget")->horizontalHeader();
    // Row 0 is the default and its box is disabled; its state is noted here because the header
    // must leave it alone in both directions.
    const bool defaultState = m_page->sceneRow(0)->checkCell()->checkBox()->isChecked();
    for (int n = 1; n < 5; ++n)
        m_page->sceneRow(n)->checkCell()->checkBox()->setChecked(true);
    // The header signal is emitted by hand with the column number. With every enabled row ticked,
    // the first press clears them all and the next ticks them again.
    emit header->sectionPressed(0);
    for (int n = 1; n < 5; ++n)
        QVERIFY(!m_page->sceneRow(n)->checkCell()->checkBox()->isChecked());
    QCOMPARE(m_page->sceneRow(0)->checkCell()->checkBox()->isChecked(), defaultState);
    emit header->sectionPressed(0);
    for (int n = 1; n < 5; ++n)
        QVERIFY(m_page->sceneRow(n)->checkCell()->checkBox()->isChecked());
    // Only column 0 toggles the rows, so a press on another header must change nothing.
    emit header->sectionPressed(2);
    QVERIFY(m_page->sceneRow(1)->checkCell()->checkBox()->isChecked());
}

namespace {

// The scene rows the page has made, shown or ahead of a fill, counted by their scene cells.
int sceneRowsMade(QTableWidget *table)
{
    // Every row has one scene cell, and the cells are direct children of the table's viewport
    // whether they are shown or still waiting. Searching the direct children alone keeps widgets
    // inside the cells out of the count.
    return table->viewport()->findChildren<CCustomSceneContent *>(QString(), Qt::FindDirectChildrenOnly).size();
}

// Runs the window's loop until the page has made rows rows in all, so that a fill can come in the midst of
// the rows made ahead. A real loop that waits for its events: the rows come only when the window's thread
// is idle, which a loop spinning on processEvents never is.
bool turnUntilRowsMade(QTableWidget *table, int rows)
{
    QEventLoop loop;
    QTimer look;
    // Looks every millisecond and ends the loop as soon as enough rows exist, so the wait stops
    // close to the number asked for.
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (sceneRowsMade(table) >= rows)
            loop.quit();
    });
    look.start(1);
    // Ends the wait when the rows never come; the comparison at the end then reports the failure.
    QTimer::singleShot(kTestWaitMs, &loop, &QEventLoop::quit);
    // A quit() before exec() would have no effect, so the loop is entered only when there is
    // something to wait for.
    if (sceneRowsMade(table) < rows)
        loop.exec();
    // Asks for equality, so a page that has already made more rows than the test wants fails here
    // too.
    return sceneRowsMade(table) == rows;
}

// The table as a fill of the block with the templates and the columns given must show it.
void verifySceneTable(CAdvImageWgt *page, QTableWidget *table, const CDevSceneBlock &block,
                      const QVector<int> &templates, bool elevation)
{
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->columnCount(), elevation ? 7 : 6);
    QCOMPARE(table->horizontalHeaderItem(table->columnCount() - 1)->text(), QStringLiteral("Operation"));
    // sceneIndex() turns the number in the record into a row, so the expectations follow the same
    // rule as the page.
    const int defaultRow = CDevSceneBlock::sceneIndex(block.defaultScene);
    QCOMPARE(page->chosenDefaultRow(), defaultRow);
    // One group must hold the buttons of all five rows. That makes them exclude each other, and a
    // group of another size would point to buttons left from an earlier fill.
    QButtonGroup *group = page->sceneRow(0)->operationCell()->button()->group();
    QVERIFY(group);
    QCOMPARE(group->buttons().size(), 5);
    for (int n = 0; n < 5; ++n) {
        const CDevSceneBlock::Scene &entry = block.scenes.at(n);
        CQTableRowData *row = page->sceneRow(n);
        QVERIFY(row);
        // The row always has its elevation cell. Without the column it is taken out of the list,
        // so that the position in the list equals the column of the table.
        QList<QWidget *> cells = row->cells();
        if (!elevation)
            cells.removeOne(row->elevationCell());
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(table->cellWidget(n, c), cells.at(c));
        QCOMPARE(row->numberCell()->label()->text(), QString::number(n + 1));
        QCOMPARE(row->checkCell()->checkBox()->isChecked(), entry.scheduled);
        QCOMPARE(row->sceneCell()->comboBox()->count(), templates.size());
        QCOMPARE(row->sceneCell()->templateValue(), entry.templ);
        // Only template 0 shows the stored name; any other template shows its own caption.
        if (entry.templ == 0)
            QCOMPARE(row->sceneCell()->lineEdit()->text(), entry.name);
        QCOMPARE(row->scheduleCell()->startEdit()->text(), entry.start);
        QCOMPARE(row->scheduleCell()->endEdit()->text(), entry.end);
        QCOMPARE(row->illuminationCell()->firstEdit()->text(), QString::number(entry.illuStart));
        QCOMPARE(row->illuminationCell()->secondEdit()->text(), QString::number(entry.illuEnd));
        // Without the column the elevation edits stay empty and do not take the record's numbers,
        // unlike the illumination edits.
        QCOMPARE(row->elevationCell()->firstEdit()->text(), elevation ? QString::number(entry.elevStart) : QString());
        QCOMPARE(row->elevationCell()->secondEdit()->text(), elevation ? QString::number(entry.elevEnd) : QString());
        QCOMPARE(row->operationCell()->button()->isChecked(), n == defaultRow);
        QCOMPARE(row->checkCell()->isEnabled(), n != defaultRow);
        // The button's id is its row number, which is how a click is traced to its row.
        QCOMPARE(group->id(row->operationCell()->button()), n);
    }
    // The selected row marks the current scene, which may be another one than the default scene.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), CDevSceneBlock::sceneIndex(block.current));
}

} // namespace

void TestAdvImageWgt::fillShowsTheSameTableHoweverManyRowsWereMadeAhead_data()
{
    QTest::addColumn<int>("madeAhead");
    QTest::addColumn<bool>("elevationFirst");
    // Two orders of the columns and three counts give six rows: the fill meets none, some or all
    // of the rows made ahead, and the column is once added and once taken away.
    for (const bool elevation : {false, true}) {
        const char *columns = elevation ? "elevation, then none" : "no elevation, then elevation";
        for (const int made : {0, 2, 5})
            QTest::addRow("%d made ahead, %s", made, columns) << made << elevation;
    }
}

void TestAdvImageWgt::fillShowsTheSameTableHoweverManyRowsWereMadeAhead()
{
    // A fill before, amid or after the rows made ahead while the device is read; then, amid the rows
    // made for it, a second fill with the other columns, other values and another default row.
    QFETCH(int, madeAhead);
    QFETCH(bool, elevationFirst);
    auto *table = find<QTableWidget>(m_page.get(), "oTableWidget");
    QSignalSpy spy(m_page.get(), &CAdvImagePage::sigSceneChanged);
    for (const int pass : {0, 1}) {
        // The first pass takes the value from the data row and the second takes the opposite, so
        // the table always has to change its columns.
        const bool elevation = elevationFirst != (pass == 1);
        const QVector<int> conditions = elevation ? QVector<int>{0, 1} : QVector<int>{0};
        // In the second pass the five rows on show count as well: with two made ahead it waits for
        // seven.
        QVERIFY(turnUntilRowsMade(table, 5 * pass + madeAhead));
        fill([&](stAdvRecords &r) {
            setField(r.imageCap, ORVEX_IMGCAP_OFF_SCENE_CONDITION_COUNT, conditions.size());
            for (int i = 0; i < conditions.size(); ++i)
                setField(r.imageCap, ORVEX_IMGCAP_OFF_SCENE_CONDITION_LIST + 4 * i, conditions.at(i));
            CDevSceneBlock scenes = r.sceneBlock;
            // Every value differs between the passes: default row 1 then 3, current row 4 then 0,
            // elevation 10 to 80 then 11 to 81. A cell kept from the first fill would show at
            // once.
            scenes.defaultScene = pass == 0 ? 1 : 3;
            scenes.current = pass == 0 ? 4 : 0;
            scenes.scenes[2].templ = 0;
            scenes.scenes[2].name = pass == 0 ? QStringLiteral("Lobby") : QStringLiteral("Gate");
            scenes.scenes[4].scheduled = pass == 0;
            scenes.scenes[4].elevStart = 10 + pass;
            scenes.scenes[4].elevEnd = 80 + pass;
            // Sent through the record and back, so the expected values are the ones that the
            // device's format can really hold.
            r.sceneBlock = CDevSceneBlock::fromRecord(scenes.toRecord());
        });
        QVector<int> templates;
        // Counts only the templates that have a name, as the combo leaves the others out.
        for (int value : m_records->imageCap.sceneTemplates) {
            if (value >= 0 && value < advscene::kTemplateCount)
                templates.append(value);
        }
        verifySceneTable(m_page.get(), table, m_records->sceneBlock, templates, elevation);
        // The rows of the fill before are gone; none is left over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(sceneRowsMade(table), 5);
        // Two range cells for each of the five rows, illumination and elevation, with or without
        // the elevation column.
        QCOMPARE(table->viewport()->findChildren<CCustomRangeEdit *>().size(), 10);
    }
    QCOMPARE(spy.count(), 0);
    // Each row's button reaches the page once.
    find<QComboBox>(m_page.get(), "oSceModeCbo")->setCurrentIndex(1);
    // After the second pass row 3 is the default, so row 1 is a real change. Two signals would
    // mean a button connected again by the second fill.
    m_page->sceneRow(1)->operationCell()->button()->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_page->chosenDefaultRow(), 1);
}

// ---- Cells ---------------------------------------------------------------------------------------

void TestAdvImageWgt::rowCellsSelectTabAndPickTimes()
{
    CQTableRowData row(3);
    QSignalSpy select(&row, &CQTableRowData::sigSelectRow);
    QTest::mouseClick(row.numberCell(), Qt::LeftButton);
    QVERIFY(row.checkCell()->checkBox()->isChecked());
    // A second click on the number must not clear the box again, but it still reports the row, so
    // two signals are expected.
    QTest::mouseClick(row.numberCell(), Qt::LeftButton);
    QVERIFY(row.checkCell()->checkBox()->isChecked());
    QCOMPARE(select.count(), 2);
    QCOMPARE(select.first().first().toInt(), 3);

    // Letters are refused; three digits at most; Tab moves to the second edit with its text selected.
    CCustomLineEdt *first = row.illuminationCell()->firstEdit();
    CCustomLineEdt *second = row.illuminationCell()->secondEdit();
    row.illuminationCell()->show();
    // Key presses and the move by Tab need a window that has the focus, so the cell is shown on
    // its own and made active first.
    QApplication::setActiveWindow(row.illuminationCell());
    QVERIFY(QTest::qWaitForWindowActive(row.illuminationCell()));
    // The letter is refused and the 4 is one digit too many, which leaves 123.
    QTest::keyClicks(first, QStringLiteral("a1234"));
    QCOMPARE(first->text(), QStringLiteral("123"));
    QCOMPARE(row.elevationCell()->firstEdit()->validator()->objectName(), QString());
    second->setText(QStringLiteral("42"));
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), second);
    QCOMPARE(second->selectedText(), QStringLiteral("42"));
    second->setText(QStringLiteral("007"));
    // Leading zeros are removed only when the edit ends, so 007 can stand while the user is
    // typing.
    emit second->editingFinished();
    QCOMPARE(second->text(), QStringLiteral("7"));

    // The picker opens on the shown time, changes the editor at once, and Cancel or OK end it.
    CCustomTimeEdt *start = row.scheduleCell()->startEdit();
    start->setTime(QTime(8, 30, 0));
    start->slotTimeSelectShow();
    QVERIFY(start->picker()->isVisible());
    // Only the minute is replaced: 08:30:00 becomes 08:05:00, with the hour and the second kept.
    emit start->picker()->sigTimeChange(5, TIME_TYPE_MINUTE);
    QCOMPARE(start->text(), QStringLiteral("08:05:00"));
    emit start->picker()->sigCancel();
    QCOMPARE(start->text(), QStringLiteral("08:30:00"));
    start->picker()->close();
    // The button opens the picker and, pressed again while it shows, closes it.
    start->slotTimeSelectShow();
    QVERIFY(start->picker()->isVisible());
    start->slotTimeSelectShow();
    QVERIFY(!start->picker()->isVisible());
    start->slotTimeSelectShow();
    emit start->picker()->sigTimeChange(5, TIME_TYPE_MINUTE);
    emit start->picker()->sigOk();
    // OK makes the shown time the saved one, the one to which a later Cancel would return.
    QCOMPARE(start->savedTime(), QTime(8, 5, 0));
}

void TestAdvImageWgt::sceneCellKeepsACustomName()
{
    CQTableRowData row(0);
    // 22 has no name among the templates, so four numbers give three items.
    row.initSceneList({1, 0, 4, 22});
    CCustomSceneContent *scene = row.sceneCell();
    QCOMPARE(scene->comboBox()->count(), 3);
    scene->comboBox()->setCurrentIndex(scene->comboBox()->findData(4));
    QVERIFY(scene->lineEdit()->isReadOnly());
    QCOMPARE(scene->customText(), QStringLiteral("Starlight"));
    // "Custom" empties the shown text; the placeholder shows.
    scene->comboBox()->setCurrentIndex(scene->comboBox()->findData(0));
    QCOMPARE(scene->comboBox()->currentIndex(), -1);
    QVERIFY(!scene->lineEdit()->isReadOnly());
    // An index of -1 must count as template 0. Code that took the value from the combo's current
    // data alone would find none here.
    QCOMPARE(scene->templateValue(), 0);
    scene->lineEdit()->setText(QStringLiteral("Lobby"));
    // The typed name is remembered when the edit ends, so it can come back after another template
    // has been shown in between.
    emit scene->lineEdit()->editingFinished();
    QCOMPARE(scene->customText(), QStringLiteral("Lobby"));
    scene->comboBox()->setCurrentIndex(scene->comboBox()->findData(1));
    QCOMPARE(scene->lineEdit()->text(), QStringLiteral("Indoor"));
    scene->setCustomText(QStringLiteral("Lobby"));
    scene->comboBox()->setCurrentIndex(scene->comboBox()->findData(0));
    QCOMPARE(scene->lineEdit()->text(), QStringLiteral("Lobby"));
}

void TestAdvImageWgt::rowsAndTableShareNoCell()
{
    // The table deletes the cells it shows; the rows must not delete them again (sanitizers watch).
    fill([](stAdvRecords &r) {
        CDevSceneBlock scenes = r.sceneBlock;
        scenes.scenes[4].templ = 0;
        scenes.scenes[4].name = QString(200, QLatin1Char('n'));
        r.sceneBlock = CDevSceneBlock::fromRecord(scenes.toRecord());
    });
    // A QPointer turns null when its widget is destroyed, which shows whether the refill really
    // removed the old cell.
    QPointer<QWidget> cell = m_page->sceneRow(2)->sceneCell();
    fill();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(cell.isNull());
    QVERIFY(m_page->sceneRow(2)->sceneCell());
    {
        // These cells never enter a table and have no parent, so the row itself has to delete them
        // at the end of this scope.
        CQTableRowData loose(1);
        QVERIFY(loose.sceneCell()->parent() == nullptr);
    }
    // A custom name longer than the field is written cut, with its terminator.
    m_page->sceneRow(4)->sceneCell()->setCustomText(QString(300, QChar(0x4E2D)));
    find<QComboBox>(m_page.get(), "oSceModeCbo")->setCurrentIndex(1);
    // Index -1 means Custom, so the long custom text is written and not the name of a template.
    m_page->sceneRow(4)->sceneCell()->comboBox()->setCurrentIndex(-1);
    auto out = std::make_unique<stSceneCfgBlock>();
    collect(m_page.get(), out.get());
    // Each of these characters takes three bytes in UTF-8, so 42 of them are 126 bytes. The cut
    // falls between two characters and leaves no broken one at the end.
    QCOMPARE(scenesOf(*out).scenes.at(4).name, QString(42, QChar(0x4E2D)));
}

// ---- Through the engine --------------------------------------------------------------------------

void TestAdvImageWgt::changeReachesTheCameraThroughTheEngine()
{
    m_page.reset();
    registerFakeAdvPages(allAdvPages());
    CAdvImageWgt::registerPage();
    CEngineOnThread engine;
    auto dlg = std::make_unique<CAdvCfgDlg>();
    // The engine is created and connected before it starts, so no change made in the dialog can be
    // raised before there is a receiver.
    dlg->connectEngine(engine.create());
    engine.start();
    const CUIDeviceBean camera = loggedInAdvDevice(QStringLiteral("127.0.5.10"));
    QList<CUIDeviceBean> all{camera};
    dlg->SetCfgDevTotalNum(all);
    QVERIFY(openAdvDialog(dlg.get(), {camera}));
    auto *page = qobject_cast<CAdvImageWgt *>(dlg->imagePage());
    QVERIFY(page);
    QVERIFY(m_boxes.texts.isEmpty());
    QVERIFY(find<QWidget>(page, "scrollArea")->isEnabled());
    // The journal starts after the dialog has opened, so it holds only what the edits below send.
    ORVEX_Sim_SetJournal(1);

    // What reached the camera, as the stand-in's journal saw it written.
    QJsonArray journal;
    // Adds the new entries to those of earlier calls and gives the last record written by the
    // command. The changes arrive in their own time, so the waits below call it again and again,
    // and it is empty until the first write.
    auto lastWritten = [&journal](int command) {
        for (const QJsonValue &entry : takeSimJournal())
            journal.append(entry);
        const QList<QByteArray> records = writtenRecords(journal, command);
        return records.isEmpty() ? QByteArray() : records.last();
    };
    find<CSlider>(page, "oBrightnessSlider")->setValue(201);
    QTRY_COMPARE_WITH_TIMEOUT(int32Of(lastWritten(ORVEX_SET_IMAGE_ENHANCE), 0), 201, kEngineWaitMs);
    // The rest of the record is what the camera answered.
    QCOMPARE(lastWritten(ORVEX_SET_IMAGE_ENHANCE).mid(28), m_read->enhance.toRecord().mid(28));
    auto *white = find<QComboBox>(page, "oWhiteModeCombo");
    white->setCurrentIndex(white->findData(5));
    QTRY_COMPARE_WITH_TIMEOUT(int32Of(lastWritten(ORVEX_SET_WHITE_BALANCE), 0), 5, kEngineWaitMs);

    // A scene change: the block the page writes is the one the engine reads by the shared layout.
    auto *choose = find<QComboBox>(page, "oChooseSceCbo");
    choose->setCurrentIndex(choose->findData(13));
    QTRY_COMPARE_WITH_TIMEOUT(int32Of(lastWritten(ORVEX_SET_SPECIFIC_SCENE), ORVEX_SCENE_OFF_TEMPLATE), 13,
                              kEngineWaitMs);
    // Reading the bytes as a C string stops at the first zero and so takes the name out of its
    // fixed field at the start of the record.
    QCOMPARE(QByteArray(lastWritten(ORVEX_SET_SPECIFIC_SCENE).constData()), QByteArray("Face"));
    QVERIFY(lastWritten(ORVEX_SET_ALL_SCENES).isEmpty());
    // The dialog goes while the engine still runs, so whatever it hands over on closing still has
    // a receiver.
    dlg.reset();
    engine.stop();
    ORVEX_Sim_SetJournal(0);
    CAdvPageRegistry::instance()->unregisterPage(AdvPageImage);
}

namespace {

// A scene record by its read command, with the byte ranges (offset, length pairs) a save shows.
struct stSceneRecord
{
    UINT32 read;
    int size;
    // An empty list means that a save shows nothing of this record, so every byte must stay as it
    // was.
    QList<int> shown;
};

// Of each scene list entry the page shows the name, the schedule flag, the template, the times as it
// writes them and, on a channel with the illumination condition alone, the illumination range.
QList<int> shownSceneEntry(int n)
{
    // The entries follow one another at a fixed size after the head of the list. A time takes 9
    // bytes, the eight characters of hh:mm:ss and the terminator, and the illumination range 8,
    // two numbers of four bytes.
    const int at = ORVEX_SCENE_LIST_OFF_FIRST + n * ORVEX_SPECIFIC_SCENE_SIZE;
    return {at + ORVEX_SCENE_OFF_NAME,       ORVEX_SCENE_NAME_LEN,
            at + ORVEX_SCENE_OFF_SCHEDULED,  4,
            at + ORVEX_SCENE_OFF_TEMPLATE,   4,
            at + ORVEX_SCENE_OFF_START,      9,
            at + ORVEX_SCENE_OFF_END,        9,
            at + ORVEX_SCENE_OFF_ILLU_START, 8};
}

bool inRanges(int i, const QList<int> &pairs)
{
    // The pairs are an offset and a length, and the end is not included: 0 and 4 cover the bytes 0
    // to 3.
    for (int k = 0; k + 1 < pairs.size(); k += 2) {
        if (i >= pairs.at(k) && i < pairs.at(k) + pairs.at(k + 1))
            return true;
    }
    return false;
}

// The camera's scene record with bytes of device d's own wherever the page shows nothing (the first
// field of the current, switch and default records stays as read: scene 0 current, no schedule); the
// further devices' entries have their own schedule flags and start times.
QByteArray plantedSceneRecord(const QByteArray &read, UINT32 command, int d)
{
    QByteArray record = read;
    QList<int> shown{0, 4};
    if (command == sceneblock::kGetAllScenes) {
        shown.clear();
        for (int n = 0; n < ORVEX_SCENE_LIST_COUNT; ++n)
            shown << shownSceneEntry(n);
    }
    for (int i = 0; i < record.size(); ++i) {
        // The result lies between 1 and 251, so no planted byte is 0. Two neighbouring devices
        // differ by 73 within the 251 steps, so every planted byte differs between them, and one
        // copied across would be noticed.
        if (!inRanges(i, shown))
            record[i] = char((i * 11 + d * 73 + int(command)) % 251 + 1);
    }
    if (command == sceneblock::kGetAllScenes && d > 0) {
        for (int n = 0; n < ORVEX_SCENE_LIST_COUNT; ++n) {
            const int at = ORVEX_SCENE_LIST_OFF_FIRST + n * ORVEX_SPECIFIC_SCENE_SIZE;
            // Turns the flag round, so the further device starts with exactly the opposite
            // schedule and a save that skips a row cannot pass by chance.
            record[at + ORVEX_SCENE_OFF_SCHEDULED] = char(record.at(at + ORVEX_SCENE_OFF_SCHEDULED) == 0 ? 1 : 0);
            // Replaces the second digit of the hour, so 08:00:00 becomes 01:00:00, which is still
            // a valid time.
            record[at + ORVEX_SCENE_OFF_START + 1] = '1';
        }
    }
    return record;
}

} // namespace

// Lets QtTest carry the list as a column of the data table. It has to stand outside the unnamed
// namespace, after the type is complete.
Q_DECLARE_METATYPE(QList<stSceneRecord>)

void TestAdvImageWgt::sceneBatchKeepsEachDevicesOwnHiddenBytes_data()
{
    QTest::addColumn<bool>("schedule");
    QTest::addColumn<QList<stSceneRecord>>("records");
    // Neither change touches the current scene or the default scene, so both records are expected
    // to keep every byte.
    const stSceneRecord current{sceneblock::kGetCurrentScene, ORVEX_CURRENT_SCENE_SIZE, {}};
    const stSceneRecord defaultScene{sceneblock::kGetDefaultScene, ORVEX_DEFAULT_SCENE_SIZE, {}};
    // A new template: the current scene's name and template.
    const QList<int> templ{ORVEX_SCENE_LIST_OFF_FIRST + ORVEX_SCENE_OFF_NAME, ORVEX_SCENE_NAME_LEN,
                           ORVEX_SCENE_LIST_OFF_FIRST + ORVEX_SCENE_OFF_TEMPLATE, 4};
    // The switch record has no shown bytes here, although the batch sends its step too: the value
    // was off before and stays off.
    QTest::newRow("template") << false
                              << QList<stSceneRecord>{current,
                                                      {sceneblock::kGetAllScenes, ORVEX_ALL_SCENES_SIZE, templ},
                                                      {sceneblock::kGetSceneSwitch, ORVEX_SCENE_SWITCH_SIZE, {}},
                                                      defaultScene};
    // The schedule switched on: every row and the switch.
    QList<int> rows;
    for (int n = 0; n < ORVEX_SCENE_LIST_COUNT; ++n)
        rows << shownSceneEntry(n);
    QTest::newRow("schedule on") << true
                                 << QList<stSceneRecord>{current,
                                                         {sceneblock::kGetAllScenes, ORVEX_ALL_SCENES_SIZE, rows},
                                                         {sceneblock::kGetSceneSwitch, ORVEX_SCENE_SWITCH_SIZE, {0, 4}},
                                                         defaultScene};
}

void TestAdvImageWgt::sceneBatchKeepsEachDevicesOwnHiddenBytes()
{
    QFETCH(bool, schedule);
    QFETCH(QList<stSceneRecord>, records);
    m_page.reset();
    registerFakeAdvPages(allAdvPages());
    CAdvImageWgt::registerPage();
    const QStringList ips{QString::fromLatin1(kCamera), QStringLiteral("127.0.5.14")};
    constexpr int kChannel = 1;
    // Keyed by the device's position and the read command, so that each record can later be
    // compared with its own state from before the save.
    QMap<QPair<int, UINT32>, QByteArray> before;
    for (int d = 0; d < ips.size(); ++d) {
        for (const stSceneRecord &r : records) {
            const QByteArray planted =
                plantedSceneRecord(readSimRecord(ips.at(d), r.read, r.size, kChannel), r.read, d);
            // The write command is the read command plus one. The record is read back and compared
            // at once, so a simulator that refused the planted bytes fails here and not in the
            // check after the save.
            QVERIFY(writeSimRecord(ips.at(d), r.read + 1, planted, kChannel));
            before.insert({d, r.read}, readSimRecord(ips.at(d), r.read, r.size, kChannel));
            QCOMPARE(before.value({d, r.read}), planted);
        }
    }
    // The dialog is opened only now, so it reads the planted records and not the ones that the
    // cameras began with.
    CAdvDialogRig rig;
    QVERIFY(rig.openBatch(ips));
    CAdvCfgDlg *dlg = rig.dialog();
    // The records were planted on this channel; if the dialog worked on another, the comparison
    // would look at bytes that no save touches.
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(kChannel));
    auto *page = qobject_cast<CAdvImageWgt *>(dlg->imagePage());
    QVERIFY(page);
    m_boxes.texts.clear();
    if (schedule) {
        find<QComboBox>(page, "oSceModeCbo")->setCurrentIndex(1);
        // The channel offers the illumination condition alone.
        QCOMPARE(find<QTableWidget>(page, "oTableWidget")->columnCount(), 6);
        for (int n = 0; n < ORVEX_SCENE_LIST_COUNT; ++n) {
            QCheckBox *box = page->sceneRow(n)->checkCell()->checkBox();
            // The default row's box is disabled and keeps its state. The others alternate, so both
            // values of the flag are sent.
            if (box->isEnabled())
                box->setChecked(n % 2 == 0);
        }
        find<QCheckBox>(page, "oSwitchCbx")->click();
    } else {
        auto *choose = find<QComboBox>(page, "oChooseSceCbo");
        choose->setCurrentIndex(choose->findData(13));
    }
    // The change of template asks one question, while switching the schedule on must raise no
    // message.
    QVERIFY(m_boxes.texts.size() <= 1);
    // The first device is served by the dialog's own change; this takes the batch on to the
    // others.
    rig.furtherDevices();
    QTRY_COMPARE_WITH_TIMEOUT(rig.recorder().count(), ips.size(), kEngineWaitMs);
    for (const QString &ip : ips)
        QCOMPARE(rig.recorder().status(ip), qint64(OPERATE_SUCCEED));

    for (const stSceneRecord &r : records) {
        // The first device, read after the save, is the measure for the shown bytes, as all the
        // devices must then hold the same there.
        const QByteArray first = readSimRecord(ips.first(), r.read, r.size, kChannel);
        // What the page shows is the same on every device; every other byte is each device's own.
        for (int d = 0; d < ips.size(); ++d) {
            const QByteArray after = readSimRecord(ips.at(d), r.read, r.size, kChannel);
            // Compares byte by byte: inside the shown ranges with the first device, outside them
            // with this device's own record from before. An empty text means that no byte is out
            // of place.
            const QString fault = misplacedByte(before.value({d, r.read}), after, first, r.shown);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QStringLiteral("command %1, %2: %3").arg(r.read).arg(ips.at(d), fault)));
        }
    }
    // The change reached both.
    for (const QString &ip : ips) {
        const QByteArray list = readSimRecord(ip, sceneblock::kGetAllScenes, ORVEX_ALL_SCENES_SIZE, kChannel);
        const QByteArray switched = readSimRecord(ip, sceneblock::kGetSceneSwitch, ORVEX_SCENE_SWITCH_SIZE, kChannel);
        if (schedule) {
            QCOMPARE(int32Of(switched, 0), 1);
            QCOMPARE(int32Of(list, ORVEX_SCENE_LIST_OFF_FIRST + ORVEX_SCENE_OFF_SCHEDULED), 1);
        } else {
            QCOMPARE(int32Of(list, ORVEX_SCENE_LIST_OFF_FIRST + ORVEX_SCENE_OFF_TEMPLATE), 13);
        }
    }
    CAdvPageRegistry::instance()->unregisterPage(AdvPageImage);
}

// Unlike the logic tests, these need a full QApplication, as they show widgets and move the focus.
QTEST_MAIN(TestAdvImageWgt)
#include "tst_advimagewgt.moc"
