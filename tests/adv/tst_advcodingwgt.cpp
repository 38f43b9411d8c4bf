// The encoding page on its own, filled with built records: what a fill shows, the stream rules while
// the user edits (frame-rate limits per codec, MJPEG, Z-Comp, proposed bit rates and their minimum,
// image quality, the sub and third stream switches, the capture-mode question) and the write-back.

#include "adv/adv_codingWgt.h"
#include "shell/shelltestutil.h"
#include "support/advencoderecords.h"
#include "support/msgboxrecorder.h"
#include "widgets/clickcombobox.h"
#include "widgets/custombasecombobox.h"
#include "widgets/customslider.h"
#include "widgets/formstyle.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk_advcfg.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

// The numbers serve as indexes into the page's streams and into cameraStreams(), and they equal
// the type stored in each entry. Reordering the entries in cameraStreams() would break the tests
// that index with these names.
enum
{
    Main = 0,
    Sub = 1,
    Third = 2
};

// Returns the texts in list order, so comparing the result checks the order and the absence of
// extra items as well as the names. An empty combo gives an empty list.
QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// A camera with three streams: H.265/H.264/MJPEG, two capture modes; the main stream offers 960*960 and
// gives no MJPEG limit, the sub stream a limit of 10, the third stream runs at 15 at most.
CEncodeCapBuilder cameraCap()
{
    CEncodeCapBuilder b;
    b.codecs({2, 1, 0}).gops({0}).iInterval(1, 250).captureMode(1920, 1080, 25).captureMode(1920, 1080, 30);
    // The last two lists are the Z-Comp modes for H.264 and for H.265. They differ on purpose: a
    // change of codec must visibly change the choices, from Off and Advanced under H.265 to all
    // three under H.264.
    b.stream(0, 25, 0, {32, 8192}, {{1920, 1080}, {1280, 720}, {960, 960}}, {0, 1, 2}, {0, 2});
    b.stream(1, 25, 10, {32, 2048}, {{704, 576}, {352, 288}});
    b.stream(2, 15, 0, {64, 1024}, {{1280, 720}, {576, 704}});
    return b;
}

// Fields not set here keep the defaults of stStreamEntry, and the tests rely on them: the main
// stream, for one, loads as 1920*1080 at 25 fps with an I-frame interval of 50 and a quality of 7.
QVector<stStreamEntry> cameraStreams()
{
    stStreamEntry main;
    main.codec = 2;
    main.bitRate = 2048;
    stStreamEntry sub;
    sub.type = 1;
    sub.width = 704;
    sub.height = 576;
    sub.bitRate = 512;
    sub.bitType = 0;
    // A marker in a word the page has no control for; the write-back test looks for it again.
    sub.reserved = 0x55;
    stStreamEntry third;
    third.type = 2;
    third.width = 1280;
    third.height = 720;
    third.bitRate = 1024;
    third.frameRate = 15;
    return {main, sub, third};
}

} // namespace

// Drives the page as the dialog and a user would. fill() builds records, parses them and loads a
// new page, the test then changes controls or emits their signals, and collectStreams() writes the
// page back into a record whose fields are read by offset. Questions go to a message box recorder
// that supplies the answer and keeps the text. Device type 1 stands for a camera and 101 to 103
// for recorder channels, which follow different rules for limits and switches.
class TestAdvCodingWgt : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fillShowsTheLoadedStreams();
    void mainAndThirdWithoutSubTakeTheirOwnLimits();
    void frameRateListFollowsCodecAndLimit_data();
    void frameRateListFollowsCodecAndLimit();
    void mjpegFixesTheStreamUntilAnotherCodec();
    void zcompModesFollowTheCapability();
    void proposedBitRates_data();
    void proposedBitRates();
    void typedBitRateHasAFloorAndTheRangeCap_data();
    void typedBitRateHasAFloorAndTheRangeCap();
    void imageQualitySliderAndEditFollowEachOther();
    void subAndThirdSwitches();
    void recorderStreamsCannotBeSwitched();
    void captureModeAsksBeforeItChanges();
    void collectWritesTheControlsBack();
    void collectNeverSavesEmptyValues();
    void zcompCaptionFollowsTheProduct_data();
    void zcompCaptionFollowsTheProduct();
    void keepsItsLookInsideAStyledDialog();

private:
    // A fresh page filled for the device type with the records.
    void fill(qint64 devType, const ORVEX_VIDEO_ENCODE_CAP_S &cap, const QVector<stStreamEntry> &streams,
              const ORVEX_VIDEO_CAPTURE_MODE_S &capture = captureModeRecord(1920, 1080, 25));
    // The reference belongs to the current page. A further fill() deletes that page, so references
    // and control pointers taken earlier must not be used after it.
    const CAdvCodingWgt::StreamControls &s(int stream) const { return m_page->stream(stream); }
    // The page's save into the record, as the dialog collects it.
    void collectStreams(ORVEX_VIDEO_STREAM_CFG_LIST_S *record, qint64 devType)
    {
        // The save starts from the record passed in, so whatever the page leaves alone keeps the
        // record's values. Tests therefore pass the same streams they loaded.
        collectInto(record, [this, devType](CDevStreamCfgList *streams) { m_page->getEncodeCfg(streams, devType); });
    }

    // Replaced by each fill() and released in cleanup(); null until the first fill() of a test.
    std::unique_ptr<CAdvCodingWgt> m_page;
    // Its answer must be set before the action that asks: 0 stands for No and 1 for going ahead.
    CMsgBoxRecorder m_boxes;
};

// Qt Test calls this before each test and each data row, so the recorder is in place before a page
// exists and no question can stop the run with a real box.
void TestAdvCodingWgt::init()
{
    m_boxes.install();
}

void TestAdvCodingWgt::cleanup()
{
    // The page goes first, while the recorder is still installed, so nothing it does on the way
    // out can open a real box.
    m_page.reset();
    m_boxes.uninstall();
}

void TestAdvCodingWgt::fill(qint64 devType, const ORVEX_VIDEO_ENCODE_CAP_S &cap, const QVector<stStreamEntry> &streams,
                            const ORVEX_VIDEO_CAPTURE_MODE_S &capture)
{
    // A new page per fill keeps one case's edits from leaking into the next. Tests about reloading
    // call initEncodeCfg on the existing page instead.
    m_page = std::make_unique<CAdvCodingWgt>();
    // A failed QVERIFY leaves only this helper. The test is marked as failed, but its body goes on
    // with the page just created.
    QVERIFY(m_page->initEncodeCfg(devType, typedOf(cap), typedOf(streamList(streams)), typedOf(capture)));
}

// Checks the state right after loading, before any edit. The values must come from the records,
// and loading must neither propose new ones nor ask a question.
void TestAdvCodingWgt::fillShowsTheLoadedStreams()
{
    fill(1, cameraCap().record, cameraStreams());
    QCOMPARE(itemTexts(s(Main).compress), (QStringList{"H.265", "H.264", "MJPEG"}));
    QCOMPARE(s(Main).compress->currentText(), QStringLiteral("H.265"));
    QCOMPARE(itemTexts(s(Main).resolution), (QStringList{"1920*1080(1080P)", "1280*720(720P)", "960*960"}));
    QCOMPARE(s(Main).resolution->currentText(), QStringLiteral("1920*1080(1080P)"));
    QCOMPARE(s(Main).frameRate->currentText(), QStringLiteral("25"));
    // The list ends at the stream's limit of 25, which here is also the loaded rate.
    QCOMPARE(s(Main).frameRate->itemText(s(Main).frameRate->count() - 1), QStringLiteral("25"));
    // The device's own bit rate, not a proposal, and its range.
    QCOMPARE(s(Main).bitRate->text(), QStringLiteral("2048"));
    // Rates below 128 are raised to 128 (the device's own minimum is 32): the range shown starts there.
    QCOMPARE(s(Main).bitRateRange->text(), QStringLiteral("[128 ~ 8192]"));
    QCOMPARE(s(Main).bitRate->toolTip(), QStringLiteral("[128 ~ 8192]"));
    QCOMPARE(s(Main).iFrame->text(), QStringLiteral("50"));
    QCOMPARE(s(Main).iFrameRange->text(), QStringLiteral("[1 ~ 250]"));
    QCOMPARE(itemTexts(s(Main).gop), (QStringList{"IP"}));
    // The main stream is loaded as H.265, whose mode list is 0 and 2, so Basic Mode is missing.
    QCOMPARE(itemTexts(s(Main).zcomp), (QStringList{"Off", "Advanced Mode"}));
    QCOMPARE(s(Main).qualitySlider->value(), 7);
    QCOMPARE(s(Main).smoothSlider->value(), 5);
    QCOMPARE(s(Main).qualitySlider->objectName(), QStringLiteral("oAdvSlider"));
    // The sub stream runs CBR: its image quality does not apply.
    QCOMPARE(s(Sub).bitType->currentText(), QStringLiteral("CBR"));
    QVERIFY(!s(Sub).qualitySlider->isEnabled());
    QVERIFY(!s(Sub).quality->isEnabled());
    QCOMPARE(m_page->savedBitType(Sub), qint64(0));
    QCOMPARE(itemTexts(m_page->captureCombo()), (QStringList{"1920*1080@25", "1920*1080@30"}));
    QCOMPARE(m_page->captureCombo()->currentIndex(), 0);
    QCOMPARE(s(Sub).group->title(), QStringLiteral("Enable Sub"));
    QCOMPARE(s(Third).group->title(), QStringLiteral("Enable Third"));
    // The page is never shown in this test, so isVisible() would be false throughout.
    // isVisibleTo() asks whether the group would appear if its page did. A maximum height of
    // QWIDGETSIZE_MAX means the group is not collapsed.
    for (int stream : {Sub, Third}) {
        QVERIFY(s(stream).group->isVisibleTo(m_page.get()));
        QVERIFY(s(stream).group->isCheckable());
        QVERIFY(s(stream).group->isChecked());
        QCOMPARE(s(stream).group->maximumHeight(), QWIDGETSIZE_MAX);
    }
    // The capability gives 0 for the main stream, which stands for no limit of its own, so the
    // page falls back to 5. The sub stream states 10 and keeps it.
    QCOMPARE(m_page->maxMjpegFrameRate(Main), qint64(5));
    QCOMPARE(m_page->maxMjpegFrameRate(Sub), qint64(10));
    // Setting the controls during a fill must not count as a user's change, or the capture-mode
    // question would appear here.
    QVERIFY(m_boxes.texts.isEmpty());
}

void TestAdvCodingWgt::mainAndThirdWithoutSubTakeTheirOwnLimits()
{
    // The device offers a sub stream but sends none: the third stream keeps its own limits and modes.
    CEncodeCapBuilder cap;
    // Each stream gets a different limit, 30, 25 and 15, so a value taken from the wrong stream is
    // recognisable.
    cap.codecs({1}).iInterval(1, 100);
    cap.stream(0, 30, 0, {128, 8192}, {{1920, 1080}});
    cap.stream(1, 25, 0, {32, 2048}, {{704, 576}}, {0, 1, 2});
    cap.stream(2, 15, 0, {64, 1024}, {{1280, 720}}, {0, 2});
    QVector<stStreamEntry> streams = cameraStreams();
    // From here the list indexes no longer match the stream names: index 0 is the main stream and
    // index 1 the third.
    streams.removeAt(Sub);
    // The capability offers H.264 only, so the loaded codec has to be changed to one that can be
    // selected.
    streams[0].codec = 1;
    streams[1].zcomp = 2;
    fill(1, cap.record, streams);
    QVERIFY(!s(Sub).group->isVisibleTo(m_page.get()));
    QVERIFY(s(Third).group->isVisibleTo(m_page.get()));
    QCOMPARE(s(Third).frameRate->itemText(s(Third).frameRate->count() - 1), QStringLiteral("15"));
    QCOMPARE(s(Third).frameRate->currentText(), QStringLiteral("15"));
    QCOMPARE(m_page->maxFrameRate(Third), qint64(15));
    // The device's own minimum is 64, but rates below 128 are raised to 128: the range shown starts there.
    QCOMPARE(s(Third).bitRateRange->text(), QStringLiteral("[128 ~ 1024]"));
    // These are the third stream's own modes 0 and 2; the absent sub stream's capability would
    // have added Basic Mode.
    QCOMPARE(itemTexts(s(Third).zcomp), (QStringList{"Off", "Advanced Mode"}));
    QCOMPARE(s(Third).zcomp->currentText(), QStringLiteral("Advanced Mode"));
    QCOMPARE(s(Main).frameRate->itemText(s(Main).frameRate->count() - 1), QStringLiteral("30"));

    // A recorder's second main entry (kind 1) shows nothing; a main entry of kind 0 alone fills the main group.
    stStreamEntry paired;
    paired.mainKind = 1;
    paired.codec = 2;
    paired.width = 1280;
    paired.height = 720;
    // Placed first, so a page that simply took the first entry of type 0 would show H.265 at
    // 1280*720 instead of the real main stream.
    streams.prepend(paired);
    fill(101, cap.record, streams);
    QCOMPARE(s(Main).compress->currentText(), QStringLiteral("H.264"));
    QCOMPARE(s(Main).resolution->currentText(), QStringLiteral("1920*1080(1080P)"));
}

// The order of precedence: an MJPEG stream uses its MJPEG limit, or 5 if it has none. Other codecs
// use the stream's limit. If that is 0, a recorder channel uses its capture rate, and 30 applies
// when there is none or the device is a camera. The list then ends at the highest listed rate
// within the limit, so 7 shows 6.
void TestAdvCodingWgt::frameRateListFollowsCodecAndLimit_data()
{
    QTest::addColumn<qint64>("devType");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("maxFps");
    QTest::addColumn<int>("maxMjpegFps");
    QTest::addColumn<int>("captureFps");
    QTest::addColumn<QString>("highest"); // empty: the list is empty
    QTest::newRow("H.264 at 25") << qint64(1) << 1 << 25 << 0 << 25 << "25";
    QTest::newRow("limit 7") << qint64(1) << 2 << 7 << 0 << 25 << "6";
    QTest::newRow("MJPEG with its own limit") << qint64(1) << 0 << 25 << 12 << 25 << "12";
    QTest::newRow("MJPEG without a limit takes the page's") << qint64(1) << 0 << 25 << 0 << 25 << "5";
    QTest::newRow("no limit on a camera") << qint64(1) << 1 << 0 << 0 << 25 << "30";
    QTest::newRow("recorder channel at its capture rate") << qint64(101) << 1 << 0 << 0 << 20 << "20";
    QTest::newRow("recorder channel without a capture rate") << qint64(102) << 1 << 0 << 0 << 0 << "30";
    // The capture rate of 20 plays no part for MJPEG: the stated limit of 8 wins.
    QTest::newRow("MJPEG on a recorder channel") << qint64(103) << 0 << 0 << 8 << 20 << "8";
}

void TestAdvCodingWgt::frameRateListFollowsCodecAndLimit()
{
    QFETCH(qint64, devType);
    QFETCH(int, codec);
    QFETCH(int, maxFps);
    QFETCH(int, maxMjpegFps);
    QFETCH(int, captureFps);
    QFETCH(QString, highest);
    CEncodeCapBuilder cap;
    cap.codecs({2, 1, 0}).iInterval(1, 100).captureMode(1920, 1080, captureFps);
    cap.stream(0, maxFps, maxMjpegFps, {128, 8192}, {{1920, 1080}});
    stStreamEntry main;
    main.codec = codec;
    // 1 is the lowest rate on offer and fits under the limits of all rows, so the loaded rate can
    // be selected whatever the list's end is.
    main.frameRate = 1;
    fill(devType, cap.record, {main}, captureModeRecord(1920, 1080, captureFps));
    QComboBox *rates = s(Main).frameRate;
    QCOMPARE(rates->itemText(rates->count() - 1), highest);
    QCOMPARE(rates->currentText(), QStringLiteral("1"));
    // Whatever the list, the stream is saved with a frame rate.
    ORVEX_VIDEO_STREAM_CFG_LIST_S saved = streamList({main});
    collectStreams(&saved, devType);
    QCOMPARE(streamField(saved, 0, ORVEX_STREAM_OFF_FRAME_RATE), 1);
}

// Switches the sub stream, loaded as H.264 with CBR, to MJPEG and back, and checks that what MJPEG
// forces is undone afterwards.
void TestAdvCodingWgt::mjpegFixesTheStreamUntilAnotherCodec()
{
    fill(1, cameraCap().record, cameraStreams());
    const CAdvCodingWgt::StreamControls &sub = s(Sub);
    // The item data is the codec value, not the position. MJPEG is value 0 but stands last in the
    // list, so setCurrentIndex(0) would select H.265.
    sub.compress->setCurrentIndex(sub.compress->findData(0));
    QVERIFY(!sub.bitRate->isEnabled());
    QVERIFY(!sub.iFrame->isEnabled());
    QVERIFY(!sub.smoothSlider->isEnabled());
    QVERIFY(!sub.zcomp->isEnabled());
    QCOMPARE(itemTexts(sub.zcomp), (QStringList{"Off"}));
    QCOMPARE(sub.bitType->currentText(), QStringLiteral("VBR"));
    QVERIFY(!sub.bitType->isEnabled());
    // MJPEG forces VBR, and with VBR the image quality applies, so the slider that was off under
    // the loaded CBR is now usable.
    QVERIFY(sub.qualitySlider->isEnabled());
    QCOMPARE(sub.frameRate->itemText(sub.frameRate->count() - 1), QStringLiteral("10"));
    QCOMPARE(sub.frameRate->currentText(), QStringLiteral("10"));
    // MJPEG keeps the reference rate: 704*576 is 512 at 10 fps.
    QCOMPARE(sub.bitRate->text(), QStringLiteral("512"));

    sub.compress->setCurrentIndex(sub.compress->findData(1));
    for (QWidget *w :
         std::initializer_list<QWidget *>{sub.bitRate, sub.iFrame, sub.smoothSlider, sub.zcomp, sub.bitType})
        QVERIFY(w->isEnabled());
    // The loaded CBR comes back, and with it the image quality is off again.
    QCOMPARE(sub.bitType->currentText(), QStringLiteral("CBR"));
    QVERIFY(!sub.qualitySlider->isEnabled());
    QCOMPARE(sub.frameRate->itemText(sub.frameRate->count() - 1), QStringLiteral("25"));

    // A saved bit-rate type replaces the loaded one.
    m_page->setSavedBitTypes(1, 1, 1);
    sub.compress->setCurrentIndex(sub.compress->findData(0));
    sub.compress->setCurrentIndex(sub.compress->findData(2));
    QCOMPARE(sub.bitType->currentText(), QStringLiteral("VBR"));
}

// Advanced Mode fixes the bit-rate type to VBR and hides the detail controls; going back to Off
// restores both. The second part covers a stream whose codec offers no modes at all.
void TestAdvCodingWgt::zcompModesFollowTheCapability()
{
    fill(1, cameraCap().record, cameraStreams());
    const CAdvCodingWgt::StreamControls &main = s(Main);
    QCOMPARE(main.bitType->currentText(), QStringLiteral("VBR"));
    main.bitType->setCurrentIndex(0);
    // Choosing CBR in the combo does not touch the remembered type, which is still the loaded VBR.
    // Only setSavedBitTypes changes it, as the next call does.
    QCOMPARE(m_page->savedBitType(Main), qint64(1));
    m_page->setSavedBitTypes(0, 0, 1);

    main.zcomp->setCurrentIndex(main.zcomp->findData(2));
    QCOMPARE(main.bitType->currentText(), QStringLiteral("VBR"));
    QVERIFY(!main.bitType->isEnabled());
    for (QWidget *detail : main.details)
        QVERIFY(!detail->isVisibleTo(m_page.get()));
    main.zcomp->setCurrentIndex(main.zcomp->findData(0));
    QVERIFY(main.bitType->isEnabled());
    // CBR is the remembered type set above, so the forced VBR was not taken over as the user's
    // choice.
    QCOMPARE(main.bitType->currentText(), QStringLiteral("CBR"));
    for (QWidget *detail : main.details)
        QVERIFY(detail->isVisibleTo(m_page.get()));

    // H.264 offers all three modes; the third stream's H.265 list is empty: caption and combo hide.
    main.compress->setCurrentIndex(main.compress->findData(1));
    QCOMPARE(itemTexts(main.zcomp), (QStringList{"Off", "Basic Mode", "Advanced Mode"}));
    CEncodeCapBuilder cap = cameraCap();
    // Steps over two stream capabilities to reach the third one and sets its count of H.265 modes
    // to 0.
    cap.set(ORVEX_ENCCAP_OFF_STREAMS + 2 * ORVEX_STREAMCAP_SIZE + ORVEX_STREAMCAP_OFF_ZCOMP265_COUNT, 0);
    // This replaces the page, so the reference main above is no longer valid; the check at the end
    // asks s(Main) anew.
    fill(1, cap.record, cameraStreams());
    const CAdvCodingWgt::StreamControls &third = s(Third);
    // The third stream starts with its Z-Comp visible, which shows that the codec change below is
    // what hides it.
    QVERIFY(third.zcomp->isVisibleTo(m_page.get()));
    third.compress->setCurrentIndex(third.compress->findData(2));
    QVERIFY(!third.zcomp->isVisibleTo(m_page.get()));
    QVERIFY(!third.zcompCaption->isVisibleTo(m_page.get()));
    // The other streams' Z-Comp stays as it was.
    QVERIFY(s(Main).zcomp->isVisibleTo(m_page.get()));
}

// Against the 4096 of 1080P H.264 at 25 fps, 50 fps gives half as much again, 6144, Basic Mode
// three quarters, 3072, and H.265 half, 2048. For 5MP H.265, 6528 at 50 fps means 4352 at 25, and
// Advanced Mode halves that to 2176.
void TestAdvCodingWgt::proposedBitRates_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("zcomp");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("1080P H.264 25") << "1920*1080" << 1 << 25 << 0 << ""
                                    << "4096";
    QTest::newRow("1080P H.264 50") << "1920*1080" << 1 << 50 << 0 << ""
                                    << "6144";
    QTest::newRow("1080P H.264 basic") << "1920*1080" << 1 << 25 << 1 << ""
                                       << "3072";
    QTest::newRow("1080P H.265") << "1920*1080" << 2 << 25 << 0 << ""
                                 << "2048";
    QTest::newRow("5MP H.265 advanced") << "2592*1944" << 2 << 25 << 2 << ""
                                        << "2176";
    QTest::newRow("5MP H.265 50") << "2592*1944" << 2 << 50 << 0 << ""
                                  << "6528";
    QTest::newRow("CIF at 50 whatever the codec") << "352*288" << 0 << 50 << 0 << ""
                                                  << "256";
    // MJPEG at 50 fps is raised by half like the other codecs, from 512 to 768, but is not scaled
    // for the codec.
    QTest::newRow("4CIF MJPEG 50") << "704*576" << 0 << 50 << 0 << ""
                                   << "768";
    // A size without a rate of its own is proposed from what stands in the edit: 3000 becomes
    // 3072.
    QTest::newRow("960*960 from the typed rate") << "960*960" << 1 << 25 << 0 << "3000"
                                                 << "3072";
}

void TestAdvCodingWgt::proposedBitRates()
{
    QFETCH(QString, resolution);
    QFETCH(int, codec);
    QFETCH(int, fps);
    QFETCH(int, zcomp);
    QFETCH(QString, typed);
    QFETCH(QString, proposed);
    uint32_t width = 0;
    uint32_t height = 0;
    QVERIFY(advcoding::splitResolutionKey(resolution, &width, &height));
    CEncodeCapBuilder cap;
    cap.codecs({2, 1, 0}).iInterval(1, 100);
    // The tested size comes first and 1280*720 second, so the page loads with index 1 and choosing
    // index 0 is a real change. Limits of 60 for both codec kinds and a range up to 16384 keep the
    // page from cutting the rates or the proposals.
    cap.stream(0, 60, 60, {32, 16384}, {{int(width), int(height)}, {1280, 720}});
    stStreamEntry main;
    main.codec = codec;
    main.width = 1280;
    main.height = 720;
    main.zcomp = zcomp;
    fill(1, cap.record, {main});
    const CAdvCodingWgt::StreamControls &c = s(Main);
    // Frame rate and typed bit rate must be in place before the resolution changes, because the
    // proposal is worked out from them at that moment.
    c.frameRate->setCurrentIndex(c.frameRate->findData(fps));
    if (!typed.isEmpty())
        c.bitRate->setText(typed);
    c.resolution->setCurrentIndex(0);
    QCOMPARE(c.bitRate->text(), proposed);
}

// A typed value is raised to 128 and cut at the range's maximum, and the maximum has the last
// word: with a maximum of 100, a typed 50 ends at 100 and not at 128.
void TestAdvCodingWgt::typedBitRateHasAFloorAndTheRangeCap_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("100") << 8192 << "100"
                         << "128";
    QTest::newRow("20, below the range") << 8192 << "20"
                                         << "128";
    QTest::newRow("9999, above the range") << 8192 << "9999"
                                           << "8192";
    QTest::newRow("within") << 8192 << "3000"
                            << "3000";
    QTest::newRow("range below the floor") << 100 << "50"
                                           << "100";
}

void TestAdvCodingWgt::typedBitRateHasAFloorAndTheRangeCap()
{
    QFETCH(int, maximum);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CEncodeCapBuilder cap = cameraCap();
    // Overwrites the word 12 bytes into the main stream's first resolution, its maximum bit rate.
    // That resolution is 1920*1080, the one loaded, so the change takes effect at once.
    cap.set(ORVEX_ENCCAP_OFF_STREAMS + ORVEX_STREAMCAP_OFF_RESOLUTIONS + 12, maximum);
    fill(1, cap.record, cameraStreams());
    // Focus and key events need a window that is really on screen, so this test shows the page and
    // waits for it.
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    CVXLineEdit *edit = s(Main).bitRate;
    // Digits only, as many as the maximum has.
    QCOMPARE(edit->validatorPattern(), QStringLiteral("[0-9]{1,%1}").arg(QString::number(maximum).size()));
    edit->setFocus();
    // Selecting the old text makes the first key replace it; otherwise the digits would be added
    // to the loaded rate.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // Return ends the edit, and that is when the limits are applied.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), kept);
    // A second round ends the same, whichever of the two handlers runs first now.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), kept);
}

void TestAdvCodingWgt::imageQualitySliderAndEditFollowEachOther()
{
    QVector<stStreamEntry> streams = cameraStreams();
    // Both loaded values lie outside the sliders' ranges: the sliders stop at 1 and 9, while the
    // quality edit still shows the 0 that the device sent.
    streams[Main].quality = 0;
    streams[Main].smoothing = 12;
    fill(1, cameraCap().record, streams);
    const CAdvCodingWgt::StreamControls &main = s(Main);
    QCOMPARE(main.qualitySlider->value(), 1);
    QCOMPARE(main.quality->text(), QStringLiteral("0"));
    QCOMPARE(main.smoothSlider->value(), 9);
    main.qualitySlider->setValue(6);
    QCOMPARE(main.quality->text(), QStringLiteral("6"));
    main.quality->setText(QStringLiteral("3"));
    // setText() does not emit editingFinished, so the test does it in the user's place. In the
    // other direction the edit follows the slider's change directly.
    emit main.quality->editingFinished();
    QCOMPARE(main.qualitySlider->value(), 3);
}

// The third stream depends on the sub stream: it cannot stay on or be switched while the sub
// stream is off. The test goes through refusal, consent and switching on again, then checks saving
// and reloading.
void TestAdvCodingWgt::subAndThirdSwitches()
{
    fill(1, cameraCap().record, cameraStreams());
    QGroupBox *sub = s(Sub).group;
    QGroupBox *third = s(Third).group;

    // Switching the sub stream off while the third is on asks first; "No" keeps both.
    m_boxes.answer = 0;
    // setChecked() does not emit clicked, so each switch is made in two steps, as a mouse click
    // would have it: the new state first, then the signal.
    sub->setChecked(false);
    emit sub->clicked(false);
    QCOMPARE(m_boxes.texts, (QStringList{"This operation will also disable the third stream. Continue?"}));
    QVERIFY(sub->isChecked());
    QVERIFY(third->isChecked());
    QVERIFY(third->isEnabled());

    m_boxes.answer = 1;
    sub->setChecked(false);
    emit sub->clicked(false);
    QCOMPARE(m_boxes.texts.size(), 2);
    QVERIFY(!sub->isChecked());
    QVERIFY(!third->isChecked());
    QVERIFY(!third->isEnabled());
    // 18 is the height of a collapsed group, which leaves its title line.
    QCOMPARE(sub->maximumHeight(), 18);
    QCOMPARE(third->maximumHeight(), 18);

    sub->setChecked(true);
    emit sub->clicked(true);
    QCOMPARE(sub->maximumHeight(), QWIDGETSIZE_MAX);
    QVERIFY(third->isEnabled());
    // Switching the sub stream on only makes the third available again; it does not switch it back
    // on, so the test does that itself.
    third->setChecked(true);
    emit third->clicked(true);
    QCOMPARE(third->maximumHeight(), QWIDGETSIZE_MAX);
    QCOMPARE(m_boxes.texts.size(), 2);

    // Saved for a camera, the switches go into the enable flags.
    third->setChecked(false);
    emit third->clicked(false);
    ORVEX_VIDEO_STREAM_CFG_LIST_S saved = streamList(cameraStreams());
    collectStreams(&saved, 1);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_ENABLE), 1);
    QCOMPARE(streamField(saved, Sub, ORVEX_STREAM_OFF_ENABLE), 1);
    QCOMPARE(streamField(saved, Third, ORVEX_STREAM_OFF_ENABLE), 0);

    // A channel whose sub stream is off collapses it and holds the third; the next channel's does not.
    QVector<stStreamEntry> streams = cameraStreams();
    streams[Sub].enabled = 0;
    streams[Third].enabled = 0;
    // Loads the same page again rather than calling fill(): the point is that nothing of the
    // previous channel remains, and the pointers sub and third stay valid only while this page
    // lives.
    QVERIFY(m_page->initEncodeCfg(1, typedOf(cameraCap().record), typedOf(streamList(streams)),
                                  typedOf(captureModeRecord(1920, 1080, 25))));
    QVERIFY(!sub->isChecked());
    QCOMPARE(sub->maximumHeight(), 18);
    QVERIFY(!third->isEnabled());
    QVERIFY(m_page->initEncodeCfg(1, typedOf(cameraCap().record), typedOf(streamList(cameraStreams())),
                                  typedOf(captureModeRecord(1920, 1080, 25))));
    QVERIFY(third->isEnabled());
    QVERIFY(third->isChecked());
}

// On a recorder channel the enable state is shown but cannot be edited. A stream that is off is
// collapsed, and saving leaves the loaded flags as they were.
void TestAdvCodingWgt::recorderStreamsCannotBeSwitched()
{
    QVector<stStreamEntry> streams = cameraStreams();
    streams[Third].enabled = 0;
    fill(101, cameraCap().record, streams);
    QVERIFY(!s(Sub).group->isCheckable());
    QVERIFY(!s(Third).group->isCheckable());
    // Without their check boxes the groups are headings that name their streams, as "Main" does.
    QCOMPARE(s(Sub).group->title(), QStringLiteral("Sub"));
    QCOMPARE(s(Third).group->title(), QStringLiteral("Third"));
    QCOMPARE(s(Third).group->maximumHeight(), 18);
    ORVEX_VIDEO_STREAM_CFG_LIST_S saved = streamList(streams);
    collectStreams(&saved, 101);
    QCOMPARE(streamField(saved, Sub, ORVEX_STREAM_OFF_ENABLE), 1);
    QCOMPARE(streamField(saved, Third, ORVEX_STREAM_OFF_ENABLE), 0);
}

void TestAdvCodingWgt::captureModeAsksBeforeItChanges()
{
    fill(1, cameraCap().record, cameraStreams());
    CClickComboBox *capture = m_page->captureCombo();
    QSignalSpy confirmed(m_page.get(), &CAdvCodingPage::sigCaptureModeChanged);
    m_boxes.answer = 0;
    // Index 1 is the 30 fps mode. On No the combo returns to index 0, and that return must not ask
    // again, which is why exactly one question is expected.
    capture->setCurrentIndex(1);
    QCOMPARE(capture->currentIndex(), 0);
    QCOMPARE(m_boxes.texts.size(), 1);
    QVERIFY(m_boxes.texts.first().startsWith(QLatin1String("Changing the snapshot mode will restore")));
    QCOMPARE(confirmed.count(), 0);

    m_boxes.answer = 1;
    capture->setCurrentIndex(1);
    // The signal is sent once for the confirmed change and was not sent for the refused one.
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(m_boxes.texts.size(), 2);
    // The start values 1, 2 and 3 match no listed mode, so the comparison succeeds only if width,
    // height and frame rate have all been written.
    ORVEX_VIDEO_CAPTURE_MODE_S mode = captureModeRecord(1, 2, 3);
    collectInto(&mode, [this](CDevCaptureMode *m) { m_page->getCaptureMode(m, typedOf(cameraCap().record)); });
    QCOMPARE(bytesOf(mode), bytesOf(captureModeRecord(1920, 1080, 30)));

    // A loaded mode the device does not list leaves none chosen, and the record as it is.
    fill(1, cameraCap().record, cameraStreams(), captureModeRecord(2560, 1440, 25));
    QCOMPARE(m_page->captureCombo()->currentIndex(), -1);
    mode = captureModeRecord(2560, 1440, 25);
    collectInto(&mode, [this](CDevCaptureMode *m) { m_page->getCaptureMode(m, typedOf(cameraCap().record)); });
    QCOMPARE(bytesOf(mode), bytesOf(captureModeRecord(2560, 1440, 25)));
}

void TestAdvCodingWgt::collectWritesTheControlsBack()
{
    fill(1, cameraCap().record, cameraStreams());
    const CAdvCodingWgt::StreamControls &main = s(Main);
    main.resolution->setCurrentIndex(main.resolution->findText(QStringLiteral("960*960")));
    main.frameRate->setCurrentIndex(main.frameRate->findData(20));
    // Set after the resolution, because choosing a resolution proposes a bit rate and would
    // overwrite the typed 3500.
    main.bitRate->setText(QStringLiteral("3500"));
    main.iFrame->setText(QStringLiteral("40"));
    main.smoothSlider->setValue(2);
    const CAdvCodingWgt::StreamControls &third = s(Third);
    // The upright size has the same two numbers as 4CIF, so this also checks that width and height
    // are not swapped on the way back.
    third.resolution->setCurrentIndex(third.resolution->findText(QStringLiteral("576*704")));

    const ORVEX_VIDEO_STREAM_CFG_LIST_S loaded = streamList(cameraStreams());
    // Saving starts from a copy of the loaded list, so a difference from it can only come from the
    // page.
    ORVEX_VIDEO_STREAM_CFG_LIST_S saved = loaded;
    collectStreams(&saved, 1);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_WIDTH), 960);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_HEIGHT), 960);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_CODEC), 2);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_FRAME_RATE), 20);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_BIT_RATE), 3500);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_I_INTERVAL), 40);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_SMOOTHING), 2);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_QUALITY), 7);
    QCOMPARE(streamField(saved, Third, ORVEX_STREAM_OFF_WIDTH), 576);
    QCOMPARE(streamField(saved, Third, ORVEX_STREAM_OFF_HEIGHT), 704);
    // Untouched controls give back what was loaded; words the page does not own are kept.
    QCOMPARE(streamField(saved, Sub, ORVEX_STREAM_OFF_BIT_TYPE), 0);
    QCOMPARE(streamField(saved, Sub, ORVEX_STREAM_OFF_BIT_RATE), 512);
    QCOMPARE(streamField(saved, Sub, 12), 0x55);
    // Everything from the fourth entry on belongs to no shown stream and must match byte for byte.
    QCOMPARE(bytesOf(saved).mid(ORVEX_STREAM_CFG_OFF_FIRST + 3 * ORVEX_STREAM_CFG_SIZE),
             bytesOf(loaded).mid(ORVEX_STREAM_CFG_OFF_FIRST + 3 * ORVEX_STREAM_CFG_SIZE));
}

// Emptied edits and a missing selection must still produce usable numbers. The replacement also
// appears in the edit, so the page and the saved record agree.
void TestAdvCodingWgt::collectNeverSavesEmptyValues()
{
    QVector<stStreamEntry> streams = cameraStreams();
    // 0 is not in the list of rates, so the combo ends up with nothing selected.
    streams[Third].frameRate = 0;
    fill(1, cameraCap().record, streams);
    QCOMPARE(s(Third).frameRate->currentIndex(), -1);
    s(Main).bitRate->clear();
    s(Main).iFrame->clear();
    ORVEX_VIDEO_STREAM_CFG_LIST_S saved = streamList(streams);
    collectStreams(&saved, 1);
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_BIT_RATE), 128);
    QCOMPARE(s(Main).bitRate->text(), QStringLiteral("128"));
    // An empty interval becomes 5, not the range's minimum of 1.
    QCOMPARE(streamField(saved, Main, ORVEX_STREAM_OFF_I_INTERVAL), 5);
    QCOMPARE(s(Main).iFrame->text(), QStringLiteral("5"));
    // No frame rate chosen and none loaded: the stream's limit.
    QCOMPARE(streamField(saved, Third, ORVEX_STREAM_OFF_FRAME_RATE), 15);
}

void TestAdvCodingWgt::zcompCaptionFollowsTheProduct_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QString>("caption");
    QTest::newRow("not set") << QByteArray() << QStringLiteral("Smart Encoding");
    // Giving the built-in name explicitly must look the same as giving none.
    QTest::newRow("the built-in name") << QByteArray("<zcompname>Smart Encoding</zcompname>")
                                       << QStringLiteral("Smart Encoding");
    QTest::newRow("own name") << QByteArray("<zcompname>U-Code</zcompname>") << QStringLiteral("U-Code");
}

void TestAdvCodingWgt::zcompCaptionFollowsTheProduct()
{
    QFETCH(QByteArray, product);
    QFETCH(QString, caption);
    // Has to exist before the page, which takes its captions while it is being built. No records
    // are loaded here, so the captions do not depend on a fill.
    CShellTestResources resources(product);
    CAdvCodingWgt page;
    for (int stream : {Main, Sub, Third}) {
        QCOMPARE(page.stream(stream).zcompCaption->text(), caption);
        // The tooltip stays the same for every product; only the caption changes.
        QCOMPARE(page.stream(stream).zcompCaption->toolTip(), QStringLiteral("Z-Comp"));
    }
}

// The dialog's style sheet colours its labels #333333 and reaches children added later. The page's
// range labels must still have their own grey, and its text the 12-pixel font.
void TestAdvCodingWgt::keepsItsLookInsideAStyledDialog()
{
    // As the advanced dialog builds it: a styled dialog with the forms' font, the page built inside later.
    QDialog dialog;
    auto *stack = new QStackedWidget(&dialog);
    // Applied before the page exists, because the order matters here: the page is created under a
    // parent that is already styled.
    applyVxFormLook(&dialog, nullptr, QStringLiteral("QLabel{color:#333333;}"));
    auto *page = new CAdvCodingWgt(stack);
    stack->addWidget(page);
    // Showing the dialog makes the style sheets take effect on the labels, so palette and font can
    // be read afterwards.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLabel *range = page->stream(Main).bitRateRange;
    QCOMPARE(range->palette().color(QPalette::WindowText), QColor(0x99, 0x99, 0x99));
    QCOMPARE(range->font().pixelSize(), 12);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("label"))->font().pixelSize(), 12);
}

// Widgets need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestAdvCodingWgt)
#include "tst_advcodingwgt.moc"
