// The four exported functions as a host calls them: argument checks, the frame record Work rewrites, the
// callback, unsupported modes, the version code, and what reaches standard output.

#include "fisheye_fixture.h"

#include <QtTest>

using namespace fisheye;

// Calls the exported init, work, version and destroy functions and compares status codes,
// rewritten records, output buffers and printed text. Slots that need a picture build their own
// frame and handle, so nothing carries over from one slot to the next. Qt Test runs a slot ending
// in _data first, then calls its partner once per row, where QFETCH reads the columns by name. A
// picture goes through makeFrame, makeHandle and then Work, after which the slot inspects both the
// result and the handle's own fields. Where Work, Init or another call is expected to print, a
// StdoutCapture is opened before it.
class TestFovellaInterface : public QObject
{
    Q_OBJECT
private slots:
    void initRefusesBadGeometry_data();
    void initRefusesBadGeometry();
    void initRefusesNullArguments();
    void smallestFrameAndRadiusAreAccepted();
    void workRefusesBadFrames_data();
    void workRefusesBadFrames();
    void workRewritesTheFrameRecord();
    void secondCallNeedsARefilledRecord();
    void callbackHearsEveryFrameOnce();
    void withoutCallbackCommandsSteerTheSelectedWindow();
    void successfulFramesPrintNothing();
    void unsupportedModesAnswerAnEmptyFrame_data();
    void unsupportedModesAnswerAnEmptyFrame();
    void circlePastTopAndBottomLeavesBandRowsBlack();
    void versionCodeIsNineteenCharacters();
    void destroyRefusesNull();
};

// Each row spoils one value and keeps the others plausible, so a refusal points at that value. The
// 65536 rows cover sizes whose low 16 bits are all zero.
void TestFovellaInterface::initRefusesBadGeometry_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<uint>("pitch");
    QTest::addColumn<int>("radius");
    // The u suffixes matter: QTest checks each value against the column type, and a plain int
    // would not match a uint column.
    QTest::newRow("width 65536 is 0") << 65536u << 480u << 640u << 200;
    QTest::newRow("height 0") << 640u << 0u << 640u << 200;
    QTest::newRow("pitch 0") << 640u << 480u << 0u << 200;
    QTest::newRow("pitch 65536 is 0") << 640u << 480u << 65536u << 200;
    QTest::newRow("radius 1501") << 4000u << 4000u << 4000u << 1501;
    QTest::newRow("radius 0") << 640u << 480u << 640u << 0;
    QTest::newRow("radius -1") << 640u << 480u << 640u << -1;
    // Below 38 some views would be 0 pixels wide.
    QTest::newRow("radius 37") << 640u << 480u << 640u << 37;
}

void TestFovellaInterface::initRefusesBadGeometry()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(uint, pitch);
    QFETCH(int, radius);
    tagDwrUDInitParamSt p{};
    p.uiWidth = width;
    p.uiHeight = height;
    p.uiPitch = pitch;
    p.iRadius = radius;
    p.usCenterX = p.usCenterY = 5000;
    // A recognisable non-null pointer that is never dereferenced. Starting from nullptr would not
    // tell an Init that leaves the handle alone from one that writes null on refusal.
    auto *untouched = reinterpret_cast<tagDwrUDParamSt *>(0x1234);
    tagDwrUDParamSt *h = untouched;
    StdoutCapture out;
    QCOMPARE(DWR_Undistort_InterfaceInit(&p, &h), DWR_STATUS_BAD_ARG);
    QCOMPARE(h, untouched);
    // Compared only up to the line number, so edits that shift lines in the interface source do
    // not break the test.
    QVERIFY(out.take().startsWith("DWR error loc: file[dwr_undistort_interface], line["));
}

void TestFovellaInterface::initRefusesNullArguments()
{
    tagDwrUDInitParamSt p{};
    tagDwrUDParamSt *h = nullptr;
    StdoutCapture out;
    QCOMPARE(DWR_Undistort_InterfaceInit(nullptr, &h), DWR_STATUS_BAD_ARG);
    QCOMPARE(DWR_Undistort_InterfaceInit(&p, nullptr), DWR_STATUS_BAD_ARG);
    // One report per refused call, so two calls give exactly two.
    QCOMPARE(out.take().count("DWR error loc: file[dwr_undistort_interface], line["), 2);
}

// The accepting side of the radius limit: 38 passes here, while 37 is refused by the init test.
// 352 by 288 is likewise the least size Work takes, since 351 and 287 are refused.
void TestFovellaInterface::smallestFrameAndRadiusAreAccepted()
{
    Frame frame = makeFrame(352, 288, 352, 176, 144, 38);
    HitScript hits;
    Handle h = makeHandle(frame, &hits);
    QVERIFY(h);
    for (uint32_t mode = 1; mode <= 12; ++mode) {
        Step s;
        s.mode = mode;
        tagDwrUDResultSt r{};
        // Modes 5 and 6 are in this range and print a notice although they return OK, so the text
        // is swallowed here.
        StdoutCapture quiet;
        QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    }
}

// Two groups of rows. In the first three, handle and frame agree but a size is one below the
// minimum, which Init lets through and Work refuses. In the last three the frame is large enough
// but is one off the handle's size.
void TestFovellaInterface::workRefusesBadFrames_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("initWidth");
    QTest::addColumn<int>("initHeight");
    QTest::addColumn<int>("initPitch");
    QTest::newRow("351 wide") << 351 << 288 << 352 << 351 << 288 << 352;
    QTest::newRow("287 high") << 352 << 287 << 352 << 352 << 287 << 352;
    QTest::newRow("pitch 351") << 352 << 288 << 351 << 352 << 288 << 351;
    QTest::newRow("width differs by one") << 641 << 480 << 704 << 640 << 480 << 704;
    QTest::newRow("height differs by one") << 640 << 479 << 704 << 640 << 480 << 704;
    QTest::newRow("pitch differs by one") << 640 << 480 << 705 << 640 << 480 << 704;
}

void TestFovellaInterface::workRefusesBadFrames()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, pitch);
    QFETCH(int, initWidth);
    QFETCH(int, initHeight);
    QFETCH(int, initPitch);
    // The handle comes from the init columns and the frame from the others, so a mismatch can only
    // show up in Work. The QVERIFY proves that Init itself accepted the geometry.
    Frame init = makeFrame(initWidth, initHeight, initPitch, initWidth / 2, initHeight / 2, 100);
    Handle h = makeHandle(init, nullptr);
    QVERIFY(h);
    Frame frame = makeFrame(width, height, pitch, width / 2, height / 2, 100);
    tagDwrUDResultSt r{};
    StdoutCapture out;
    QCOMPARE(work(h.get(), frame, Step(), &r), DWR_STATUS_BAD_ARG);
    QVERIFY(out.take().startsWith("DWR error loc: file[dwr_undistort_interface], line["));
}

void TestFovellaInterface::workRewritesTheFrameRecord()
{
    // Inside the frame the band is the frame's own rows; past its edge the frame is copied into the band.
    Frame inside = makeFrame(640, 480, 640, 320, 240, 200);
    Handle h = makeHandle(inside, nullptr);
    tagDwrUDFrameSt record = frameRecord(inside, Step());
    tagDwrUDResultSt r{};
    QCOMPARE(DWR_Undistort_InterfaceWork(h.get(), &record, &r), DWR_STATUS_OK);
    // Radius 200 around row 240 covers rows 40 to 440, so the height becomes 400 and luma starts
    // 40 rows down. Chroma has half the rows and half the pitch, hence 20 rows of 320 bytes.
    QCOMPARE(int(record.uiHeight), 400);
    QCOMPARE(record.pucY, inside.y.data() + 40 * 640);
    QCOMPARE(record.pucUV, inside.u() + 20 * 320);
    QCOMPARE(int(record.uiWidth), 640);
    // The result points into the handle's own output buffers, so a later Work call on the same
    // handle replaces the picture.
    QCOMPARE(r.pucY, h->pucOutY);
    QCOMPARE(r.pucUV, h->pucOutUV);

    // Centre column 100 with radius 200 reaches column -100, which makes the circle leave the
    // frame and forces the copy.
    Frame edge = makeFrame(640, 480, 640, 100, 240, 200);
    Handle he = makeHandle(edge, nullptr);
    QCOMPARE(int(he->uiCircleInside), 0);
    record = frameRecord(edge, Step());
    QCOMPARE(DWR_Undistort_InterfaceWork(he.get(), &record, &r), DWR_STATUS_OK);
    QCOMPARE(record.pucY, he->pucBandY);
    QCOMPARE(record.pucUV, he->pucBandUV);
    QCOMPARE(std::memcmp(he->pucBandY, edge.y.data() + 40 * 640, 400 * 640), 0);
    // In the band, V follows 200 rows of U at 320 bytes each, so this offset checks the plane
    // order as well as the content.
    QCOMPARE(std::memcmp(he->pucBandUV + 200 * 320, edge.v() + 20 * 320, 200 * 320), 0);
}

void TestFovellaInterface::secondCallNeedsARefilledRecord()
{
    Frame frame = makeFrame(640, 480, 640, 320, 240, 200);
    Handle h = makeHandle(frame, nullptr);
    tagDwrUDFrameSt record = frameRecord(frame, Step());
    tagDwrUDResultSt r{};
    QCOMPARE(DWR_Undistort_InterfaceWork(h.get(), &record, &r), DWR_STATUS_OK);
    StdoutCapture out;
    // The first call changed the record's height from 480 to 400, which no longer matches the
    // height given to Init. Callers must refill the record for every frame.
    QCOMPARE(DWR_Undistort_InterfaceWork(h.get(), &record, &r), DWR_STATUS_BAD_ARG);
    out.take();

    // Unless the band is as high as the frame.
    Frame tall = makeFrame(640, 480, 640, 320, 240, 240);
    Handle ht = makeHandle(tall, nullptr);
    record = frameRecord(tall, Step());
    QCOMPARE(DWR_Undistort_InterfaceWork(ht.get(), &record, &r), DWR_STATUS_OK);
    // Radius 240 around row 240 spans rows 0 to 480, so the rewritten height is still 480 and the
    // same record passes again.
    QCOMPARE(DWR_Undistort_InterfaceWork(ht.get(), &record, &r), DWR_STATUS_OK);
}

void TestFovellaInterface::callbackHearsEveryFrameOnce()
{
    Frame frame = makeFrame(640, 480, 640, 320, 240, 200);
    HitScript hits;
    Handle h = makeHandle(frame, &hits);
    tagDwrUDResultSt r{};
    // Modes 5 and 13 are unsupported, yet they count: the callback is asked even when nothing gets
    // composed.
    for (uint32_t mode : {1u, 2u, 5u, 8u, 13u, 12u}) {
        Step s;
        s.mode = mode;
        StdoutCapture quiet;
        QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    }
    QCOMPARE(hits.calls, 6);
    // A refused frame does not reach the callback.
    Frame wrong = makeFrame(648, 480, 648, 320, 240, 200);
    StdoutCapture out;
    QCOMPARE(work(h.get(), wrong, Step(), &r), DWR_STATUS_BAD_ARG);
    QCOMPARE(hits.calls, 6);
}

void TestFovellaInterface::withoutCallbackCommandsSteerTheSelectedWindow()
{
    Frame frame = makeFrame(640, 480, 640, 320, 240, 200);
    Handle h = makeHandle(frame, nullptr);
    QVERIFY(h);
    Step s;
    s.mode = 4;
    tagDwrUDResultSt r{};
    QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    // Read after one frame without a command, so the difference measured below comes from the
    // command alone.
    const float before = h->pstPtzWork->stMode4.afPan[0][0];
    s.command = DWR_PTZ_RIGHT;
    s.hSpeed = 5;
    QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    // Init's selection is window 0 with no view group, so the command acts on it directly (the pan of
    // -pi/2 + 0.1 wraps into 0 to 2 pi); the other windows stay.
    QVERIFY(std::fabs(h->pstPtzWork->stMode4.afPan[0][0] - (before + 0.1f + 6.283185306f)) < 1e-5f);
    QVERIFY(std::fabs(h->pstPtzWork->stMode4.afPan[0][1] - float(kPi / 6)) < 1e-5f);
}

void TestFovellaInterface::successfulFramesPrintNothing()
{
    Frame frame = makeFrame(704, 576, 704, 352, 288, 280);
    HitScript hits;
    Handle h = makeHandle(frame, &hits);
    tagDwrUDResultSt r{};
    StdoutCapture out;
    // The low three bits become the second value of the scripted reply: 0x304 and 0x204 give 4,
    // the other three give 2.
    static const uint32_t commands[] = {0x304, 0x204, 0x102, 0x402, 0x302};
    // Modes 5 and 6 are left out because they print a notice. One handle serves all the modes, so
    // switching between them must be silent too.
    for (uint32_t mode : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 10u, 11u, 12u}) {
        for (uint32_t command : commands) {
            Step s;
            s.mode = mode;
            s.command = command;
            s.hSpeed = 20;
            s.vSpeed = 20;
            s.direction = 90;
            s.pointerX = 2500;
            s.pointerY = 7000;
            hits.reply = {DWR_NO_WINDOW, int32_t(command & 7), 0, 0, 0};
            QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
        }
    }
    QCOMPARE(out.take(), QByteArray());
}

void TestFovellaInterface::unsupportedModesAnswerAnEmptyFrame_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("5") << 5u
                       << QByteArray("MODE_FISH_MID_ON_4PTZ is not support!!!\n"
                                     "MODE_FISH_MID_ON_4PTZ IS NOT SUPPORTED RIGHT NOW.\n");
    QTest::newRow("6") << 6u
                       << QByteArray("MODE_FISH_MID_OFF_4PTZ is not support!!!\n"
                                     "MODE_FISH_MID_OFF_4PTZ IS NOT SUPPORTED RIGHT NOW.\n");
    QTest::newRow("13") << 13u << QByteArray();
}

void TestFovellaInterface::unsupportedModesAnswerAnEmptyFrame()
{
    QFETCH(uint, mode);
    QFETCH(QByteArray, message);
    Frame frame = makeFrame(640, 480, 640, 320, 240, 200);
    Handle h = makeHandle(frame, nullptr);
    tagDwrUDResultSt r{};
    Step s;
    // A composed frame first, so that the black output checked below shows clearing and not just a
    // fresh buffer.
    s.mode = 7;
    QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    s.mode = mode;
    StdoutCapture out;
    QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    QCOMPARE(out.take(), message);
    QCOMPARE(int(r.uiWidth), 0);
    QCOMPARE(int(r.uiHeight), 0);
    QCOMPARE(int(r.uiPitch), 0);
    // The window count is not zero here, so an empty frame is recognised by its size and not by
    // the count.
    QCOMPARE(int(r.stWindows.uiCount), 5);
    // Nothing composed: the whole output is black again.
    for (size_t at = 0; at < DWR_OUTPUT_Y_BYTES; at += 4099)
        QCOMPARE(int(h->pucOutY[at]), 0);
    // 128 is neutral chroma, which together with luma 0 gives black. The odd step samples the
    // buffer at shifting columns without reading every byte.
    for (size_t at = 0; at < DWR_OUTPUT_UV_BYTES; at += 4099)
        QCOMPARE(int(h->pucOutUV[at]), 128);
}

void TestFovellaInterface::circlePastTopAndBottomLeavesBandRowsBlack()
{
    // The circle reaches 60 rows past the top and the bottom: those band rows are black, the frame is grey.
    Frame frame = makeFrame(640, 480, 640, 320, 240, 300);
    // With luma 200 throughout the frame, a 0 in the rim row can only come from outside it.
    std::fill(frame.y.begin(), frame.y.end(), 200);
    Handle h = makeHandle(frame, nullptr);
    QCOMPARE(int(h->uiCircleInside), 0);
    Step s;
    s.mode = 1;
    tagDwrUDResultSt r{};
    QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    // Rows are stepped by the width below, which relies on width and pitch being equal in this
    // mode.
    const int W = int(r.uiWidth), half = int(r.uiHeight) / 2;
    // Next to the rim (below the selected view's border) each half passes through the black rows above and
    // below the frame and through the frame at the sides; half-way to the centre every sample is in the frame.
    for (int top : {0, half}) {
        // Near the rim the radius is about 300, so directions whose sine exceeds 240/300 = 0.8
        // leave the frame, roughly 41 percent of the turn. A tenth is therefore a loose bound.
        // Half-way in, radius 150 stays within rows 90 to 390.
        const uint8_t *rim = r.pucY + size_t(top + 5) * W, *inner = r.pucY + size_t(top + half / 2) * W;
        QVERIFY(std::count(rim, rim + W, 0) > W / 10);
        QVERIFY(std::count(rim, rim + W, 200) > W / 10);
        // Four columns are skipped at either side, hence exactly W - 8 matches.
        QCOMPARE(int(std::count(inner + 4, inner + W - 4, 200)), W - 8);
    }
}

void TestFovellaInterface::versionCodeIsNineteenCharacters()
{
    char buffer[32];
    // '#' cannot occur in the code, so an untouched byte stays recognisable: 19 characters and the
    // terminator fill indices 0 to 19, and index 20 must keep its mark.
    std::memset(buffer, '#', sizeof(buffer));
    QCOMPARE(DWR_Undistort_GetVersion(buffer), DWR_STATUS_OK);
    QCOMPARE(int(std::strlen(buffer)), DWR_VERSION_LENGTH);
    for (int i = 0; i < DWR_VERSION_LENGTH; ++i)
        QVERIFY((buffer[i] >= 'A' && buffer[i] <= 'Z') || (buffer[i] >= '0' && buffer[i] <= '9'));
    // Exactly 20 bytes written.
    QCOMPARE(buffer[20], '#');
    StdoutCapture out;
    QCOMPARE(DWR_Undistort_GetVersion(nullptr), DWR_STATUS_BAD_ARG);
}

// Unlike free(), destroying null is an error that is reported and printed, so callers should test
// the handle first.
void TestFovellaInterface::destroyRefusesNull()
{
    StdoutCapture out;
    QCOMPARE(DWR_Undistort_InterfaceDestroy(nullptr), DWR_STATUS_BAD_ARG);
    QVERIFY(out.take().startsWith("DWR error loc: file[dwr_undistort_interface], line["));
}

QTEST_GUILESS_MAIN(TestFovellaInterface)
#include "tst_fovella_interface.moc"
