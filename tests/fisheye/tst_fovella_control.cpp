// e-PTZ control and hit testing: the command table, the pointer-driven changes of the three view groups,
// pan wrap, zoom and tilt limits, which map a change rebuilds, the panorama turns, and the window under the
// pointer with the nearest window centre.

#include "fisheye_fixture.h"

#include <QtTest>

using namespace fisheye;

namespace {

// The leading 0 fills a field these tests leave unused. Leaving out v gives a vertical speed of 0,
// so a tilt code needs it passed explicitly.
tagDwrPTZDrvControl command(uint32_t code, uint32_t h, uint32_t v = 0)
{
    return tagDwrPTZDrvControl{0, code, h, v};
}

// A handle of radius 200 whose last mode is already `mode`, so the next command changes rather than rebuilds.
struct ControlFixture
{
    Frame frame = makeFrame(640, 480, 640, 320, 240, 200);
    // Declared before the handle because makeHandle takes its address. Members are built in this
    // order and destroyed in reverse, so the script exists for as long as the handle does.
    HitScript hits;
    Handle h = makeHandle(frame, &hits);

    // The arguments run selected, target, group, while the reply record runs target, selected,
    // group: settle(4, 3, 0, 1) selects window 3 with window 0 as the target in group 1. The reply
    // stays in the script afterwards, so later hit tests get the same answer until a test replaces
    // it.
    void settle(uint32_t mode, int32_t selected = 0, int32_t target = DWR_NO_WINDOW, int32_t group = 0)
    {
        hits.reply = {target, selected, group, 0, 0};
        Step s;
        s.mode = mode;
        tagDwrUDResultSt r{};
        // The first frame enters the mode, and the second runs with that mode already in force.
        work(h.get(), frame, s, &r);
        work(h.get(), frame, s, &r);
    }
};

// Lays out the windows of a mode over the handle's own output planes, which gives direct calls of
// UD_look_for_id a window table without composing a frame.
tagDwrWindowTableSt windowsOf(uint32_t mode, tagDwrUDParamSt *h)
{
    tagDwrUDResultSt r{};
    r.pucY = h->pucOutY;
    r.pucUV = h->pucOutUV;
    UD_result_pre_process(&r, mode, h->pstSizes);
    return r.stWindows;
}

// Packs x into the low 16 bits and y into the high 16, both in ten-thousandths of the composed
// frame: pointer(5000, 5000) is its middle. x is not masked, so a value above 65535 would spill
// into y.
uint32_t pointer(int x, int y)
{
    return uint32_t(x) | (uint32_t(y) << 16);
}

} // namespace

// Qt Test runs each private slot, and a slot with a _data partner runs once per row of it. Each
// test builds its own records or handle, so none depends on what another left behind.
class TestFovellaControl : public QObject
{
    Q_OBJECT
private slots:
    void commandTable_data();
    void commandTable();
    void targetMovesWindowOntoPointedDirection();
    void panoramaGroupFollowsThePointer();
    void wallGroupFollowsThePointer();
    void getChangeRefusesMissingRecords();
    void panWrapsIntoOneTurn_data();
    void panWrapsIntoOneTurn();
    void zoomAndTiltStayWithinLimits_data();
    void zoomAndTiltStayWithinLimits();
    void emptyChangeRebuildsNothing();
    void fisheyeViewOrNoWindowChangesNothingInMode8_data();
    void fisheyeViewOrNoWindowChangesNothingInMode8();
    void dragWithoutTargetTurnsThePanoramaInMode2();
    void panoramaViewComesBackAfterAnotherLayout();
    void panoramaTableTurns();
    void rectangleEdgesAreOutside_data();
    void rectangleEdgesAreOutside();
    void pointerOnAWindowEdgeIsInNoWindow();
    void mode8TestsBoxesAroundCentres();
    void maskTestPicksTheNearestCoveringWindow();
    void panoramaDragGivesColumnPanChange();
    void installWordTwoIsSecondOrientationOnlyInTheHitTest();
    void replyOffsetsMoveTheTargetDirection();
};

void TestFovellaControl::commandTable_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("second");
    QTest::addColumn<float>("pan");
    QTest::addColumn<float>("tilt");
    QTest::addColumn<int>("zoom");
    // These match the speeds 10 and 20 that commandTable passes: one unit of horizontal speed is
    // 0.02 radians of pan and one of vertical speed 0.015 radians of tilt, so p is 0.2 and t is
    // 0.3.
    const float p = 0.02f * 10, t = 0.015f * 20;
    for (int o = 0; o < 2; ++o) {
        // The second orientation reverses the sign of pan and tilt, but the zoom rows are the same
        // for both.
        const float s = o ? -1.0f : 1.0f;
        const QString side = o ? QStringLiteral(" second") : QStringLiteral(" first");
        QTest::newRow(qPrintable("zoom in" + side)) << 0x102u << o << 0.0f << 0.0f << 10;
        QTest::newRow(qPrintable("zoom out" + side)) << 0x104u << o << 0.0f << 0.0f << -10;
        QTest::newRow(qPrintable("up" + side)) << 0x202u << o << 0.0f << s * t << 0;
        QTest::newRow(qPrintable("down" + side)) << 0x204u << o << 0.0f << -s * t << 0;
        QTest::newRow(qPrintable("left" + side)) << 0x302u << o << -s * p << 0.0f << 0;
        QTest::newRow(qPrintable("right" + side)) << 0x304u << o << s * p << 0.0f << 0;
        QTest::newRow(qPrintable("right up" + side)) << 0x402u << o << s * p << s * t << 0;
        QTest::newRow(qPrintable("right down" + side)) << 0x404u << o << s * p << -s * t << 0;
        QTest::newRow(qPrintable("left up" + side)) << 0x502u << o << -s * p << s * t << 0;
        QTest::newRow(qPrintable("left down" + side)) << 0x504u << o << -s * p << -s * t << 0;
        // Stop codes and unknown codes are accepted: the call still returns DWR_STATUS_OK and the
        // change stays zero.
        QTest::newRow(qPrintable("stop" + side)) << 0x303u << o << 0.0f << 0.0f << 0;
        QTest::newRow(qPrintable("unknown" + side)) << 0x999u << o << 0.0f << 0.0f << 0;
    }
}

void TestFovellaControl::commandTable()
{
    QFETCH(uint, code);
    QFETCH(int, second);
    QFETCH(float, pan);
    QFETCH(float, tilt);
    QFETCH(int, zoom);
    tagDwrOriginSt origin{};
    // Group 1 without a target window: the change comes from the command code and its speeds
    // alone.
    const tagDwrCurParamSt cur{0, DWR_NO_WINDOW, 1};
    tagDwrPtzChangeSt c{0, 0, 0};
    const tagDwrPTZDrvControl ctrl = command(code, 10, 20);
    QCOMPARE(UD_get_change(&ctrl, &origin, &cur, second, &c), DWR_STATUS_OK);
    QVERIFY(std::fabs(c.fPan - pan) < 1e-6f);
    QVERIFY(std::fabs(c.fTilt - tilt) < 1e-6f);
    QCOMPARE(int(c.sZoom), zoom);
}

void TestFovellaControl::targetMovesWindowOntoPointedDirection()
{
    tagDwrOriginSt o{};
    // With a target in group 1 the change is the target direction less the window's own: 0.9 - 0.4
    // = 0.5 of tilt and 2.5 - 1.0 = 1.5 of pan.
    o.fTilt = 0.4f;
    o.fPan = 1.0f;
    o.fTargetElevation = 0.9f;
    o.fTargetAzimuth = 2.5f;
    const tagDwrCurParamSt cur{0, 1, 1};
    tagDwrPtzChangeSt c{0, 0, 0};
    // Speeds of 1 would give only 0.02 and 0.015 by the command table, so the larger results below
    // show that the speed does not scale a move towards a target.
    tagDwrPTZDrvControl ctrl = command(0x402, 1, 1);
    UD_get_change(&ctrl, &o, &cur, 0, &c);
    QVERIFY(std::fabs(c.fTilt - 0.5f) < 1e-6f);
    QVERIFY(std::fabs(c.fPan - 1.5f) < 1e-6f);
    c = {0, 0, 0};
    // Zoom still goes by the speed, and the window does not pan although its target lies 1.5
    // radians away.
    ctrl = command(0x104, 3);
    UD_get_change(&ctrl, &o, &cur, 0, &c);
    QCOMPARE(int(c.sZoom), -3);
    QCOMPARE(c.fPan, 0.0f);
    // Both speeds zero: no change at all.
    c = {0, 0, 0};
    ctrl = command(0x402, 0, 0);
    UD_get_change(&ctrl, &o, &cur, 0, &c);
    QCOMPARE(c.fPan, 0.0f);
    QCOMPARE(c.fTilt, 0.0f);
}

void TestFovellaControl::panoramaGroupFollowsThePointer()
{
    tagDwrOriginSt o{};
    o.fElevation = 0.8f;
    o.fAzimuth = 2.0f;
    o.fPrevElevation = 0.5f;
    o.fPrevAzimuth = 1.5f;
    o.fDragPan = -0.25f;
    // With a target: the change is the pointer's move, and the pointer's place becomes the previous one.
    tagDwrCurParamSt cur{0, 0, 2};
    tagDwrPtzChangeSt c{0, 0, 0};
    // The code asks for a pan to the left, yet the change below is +0.5 (2.0 - 1.5): in this group
    // the pointer decides the direction, not the code.
    tagDwrPTZDrvControl ctrl = command(0x302, 5);
    UD_get_change(&ctrl, &o, &cur, 0, &c);
    QVERIFY(std::fabs(c.fTilt - 0.3f) < 1e-6f);
    QVERIFY(std::fabs(c.fPan - 0.5f) < 1e-6f);
    QCOMPARE(o.fPrevElevation, 0.8f);
    QCOMPARE(o.fPrevAzimuth, 2.0f);
    // Without a target: a drag pans by the drag's change and keeps the previous place.
    o.fPrevElevation = 0.5f;
    // The call above moved both previous angles onto the pointer. Without setting them back the
    // tilt change below would be 0 instead of 0.3.
    o.fPrevAzimuth = 1.5f;
    cur.iTarget = DWR_NO_WINDOW;
    c = {0, 0, 0};
    UD_get_change(&ctrl, &o, &cur, 0, &c);
    // Only the pan is taken from the drag; the tilt is still the pointer's move, 0.8 - 0.5.
    QVERIFY(std::fabs(c.fTilt - 0.3f) < 1e-6f);
    QCOMPARE(c.fPan, -0.25f);
    QCOMPARE(o.fPrevElevation, 0.5f);
    // Still or zooming: only the previous place follows.
    c = {0, 0, 0};
    ctrl = command(0x102, 2);
    UD_get_change(&ctrl, &o, &cur, 0, &c);
    // A zoom code does not zoom in this group, even with a speed of 2.
    QCOMPARE(int(c.sZoom), 0);
    QCOMPARE(o.fPrevElevation, 0.8f);
    // A stop code changes nothing, not even the previous place.
    o.fPrevElevation = 0.1f;
    ctrl = command(0x301, 2);
    UD_get_change(&ctrl, &o, &cur, 0, &c);
    QCOMPARE(o.fPrevElevation, 0.1f);
}

void TestFovellaControl::wallGroupFollowsThePointer()
{
    // The wall group works in wall coordinates instead of angles: 0.3 - 0.1 = 0.2 becomes the pan
    // and -0.2 - 0.1 = -0.3 the tilt, and the pointer's place then becomes the previous one.
    tagDwrOriginSt o{};
    o.fWallX = 0.3f;
    o.fWallY = -0.2f;
    o.fPrevWallX = 0.1f;
    o.fPrevWallY = 0.1f;
    const tagDwrCurParamSt cur{0, 2, 3};
    tagDwrPtzChangeSt c{0, 0, 0};
    const tagDwrPTZDrvControl ctrl = command(0x204, 1, 1);
    UD_get_change(&ctrl, &o, &cur, 0, &c);
    QVERIFY(std::fabs(c.fPan - 0.2f) < 1e-6f);
    QVERIFY(std::fabs(c.fTilt + 0.3f) < 1e-6f);
    QCOMPARE(o.fPrevWallX, 0.3f);
    QCOMPARE(o.fPrevWallY, -0.2f);
}

void TestFovellaControl::getChangeRefusesMissingRecords()
{
    tagDwrOriginSt o{};
    const tagDwrCurParamSt cur{0, DWR_NO_WINDOW, 0};
    tagDwrPtzChangeSt c{0, 0, 0};
    const tagDwrPTZDrvControl ctrl = command(0x302, 1);
    // Each refused call prints one error line. The capture keeps them out of the test log and lets
    // them be counted.
    StdoutCapture out;
    QCOMPARE(UD_get_change(nullptr, &o, &cur, 0, &c), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_get_change(&ctrl, &o, &cur, 0, nullptr), DWR_STATUS_BAD_ARG);
    QCOMPARE(out.take().count("DWR error loc: file[UD], line["), 2);
}

void TestFovellaControl::panWrapsIntoOneTurn_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<uint>("code");
    QTest::addColumn<float>("expected");
    // Speed 10 pans by 0.2, so 6.4 passes a full turn and comes back as about 0.117; in the next
    // row -0.1 comes back as about 6.183.
    QTest::newRow("6.2 plus 0.2") << 6.2f << 0x304u << 6.4f - 6.283185306f;
    QTest::newRow("0.1 minus 0.2") << 0.1f << 0x302u << 6.183185306f;
}

void TestFovellaControl::panWrapsIntoOneTurn()
{
    QFETCH(float, start);
    QFETCH(uint, code);
    QFETCH(float, expected);
    ControlFixture f;
    f.settle(4);
    // The first index is the orientation and the second the window, so this is window 0 as the
    // first orientation sees it. It is set after settle so that the command starts from exactly
    // this pan.
    f.h->pstPtzWork->stMode4.afPan[0][0] = start;
    const tagDwrPTZDrvControl ctrl = command(code, 10);
    QCOMPARE(UD_correct_work(&ctrl, f.h.get(), 4), DWR_STATUS_OK);
    QVERIFY(std::fabs(f.h->pstPtzWork->stMode4.afPan[0][0] - expected) < 1e-5f);
    // The origin record must follow the window's wrapped pan, because UD_get_change measures the
    // way to a target from it.
    QCOMPARE(f.h->stOrigin.fPan, f.h->pstPtzWork->stMode4.afPan[0][0]);
}

void TestFovellaControl::zoomAndTiltStayWithinLimits_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("speed");
    QTest::addColumn<int>("expected");
    // Levels run from 0 to 4. A step past either end stops at that end instead of being refused.
    QTest::newRow("4 plus 50") << 4 << 0x102u << 50u << 4;
    QTest::newRow("0 minus 3") << 0 << 0x104u << 3u << 0;
    QTest::newRow("2 plus 1") << 2 << 0x102u << 1u << 3;
}

void TestFovellaControl::zoomAndTiltStayWithinLimits()
{
    QFETCH(int, zoom);
    QFETCH(uint, code);
    QFETCH(uint, speed);
    QFETCH(int, expected);
    ControlFixture f;
    f.settle(8);
    tagDwrPtzWorkSt *w = f.h->pstPtzWork;
    w->stMode8.asZoom[0][0] = int16_t(zoom);
    // Starts above the tilt limits, so that the lowering checked below is visible even in the rows
    // where the zoom level itself does not change.
    w->stMode8.afTilt[0][0] = 1.5f;
    const tagDwrPTZDrvControl ctrl = command(code, speed);
    QCOMPARE(UD_correct_work(&ctrl, f.h.get(), 8), DWR_STATUS_OK);
    QCOMPARE(int(w->stMode8.asZoom[0][0]), expected);
    // The tilt is lowered to the limit of the new zoom level.
    QCOMPARE(w->stMode8.afTilt[0][0], w->stMode8.afTiltLimit[expected]);
    // And never below 0.
    const tagDwrPTZDrvControl down = command(0x204, 0, 1000);
    // A speed of 1000 asks for 15 radians downwards, far past 0 from any tilt within the limits.
    QCOMPARE(UD_correct_work(&down, f.h.get(), 8), DWR_STATUS_OK);
    QCOMPARE(w->stMode8.afTilt[0][0], 0.0f);
}

void TestFovellaControl::emptyChangeRebuildsNothing()
{
    ControlFixture f;
    f.settle(4);
    // Poison window 0's map: a rebuild would overwrite it.
    const int16_t *S = f.h->pstSizes->asSize;
    // S[5] * S[6] is the number of entries in one window's map, and window 0's map comes first in
    // psMapX.
    std::fill(f.h->pstPtzWork->psMapX, f.h->pstPtzWork->psMapX + S[5] * S[6], int16_t(77));
    // Three ways to ask for nothing: two stop codes with a speed, and a real pan code whose speed
    // is 0.
    for (uint32_t code : {0x301u, 0x103u, 0x304u}) {
        const tagDwrPTZDrvControl ctrl = command(code, code == 0x304u ? 0 : 5);
        QCOMPARE(UD_correct_work(&ctrl, f.h.get(), 4), DWR_STATUS_OK);
        QCOMPARE(int(f.h->pstPtzWork->psMapX[S[5] * S[6] / 2]), 77);
    }
    // The counterpart: the smallest pan, 0.02 radians, does overwrite the marked map, which shows
    // that the checks above could have failed.
    const tagDwrPTZDrvControl move = command(0x304, 1);
    QCOMPARE(UD_correct_work(&move, f.h.get(), 4), DWR_STATUS_OK);
    QVERIFY(f.h->pstPtzWork->psMapX[S[5] * S[6] / 2] != 77);
}

void TestFovellaControl::fisheyeViewOrNoWindowChangesNothingInMode8_data()
{
    QTest::addColumn<int>("window");
    // In mode 8 the ids 0 to 7 are the PTZ windows and 8 is the fisheye view, which has no pan,
    // tilt or zoom to change.
    QTest::newRow("fisheye view") << 8;
    QTest::newRow("no window") << int(DWR_NO_WINDOW);
}

void TestFovellaControl::fisheyeViewOrNoWindowChangesNothingInMode8()
{
    QFETCH(int, window);
    ControlFixture f;
    f.settle(8, window, DWR_NO_WINDOW, 0);
    // A plain copy of the record: its map pointers still refer to the handle's maps, so only the
    // values held in stMode8 can be compared with it.
    tagDwrPtzWorkSt before = *f.h->pstPtzWork;
    const tagDwrPTZDrvControl ctrl = command(0x402, 10, 10);
    QCOMPARE(UD_correct_work(&ctrl, f.h.get(), 8), DWR_STATUS_OK);
    QCOMPARE(std::memcmp(&before.stMode8, &f.h->pstPtzWork->stMode8, sizeof(before.stMode8)), 0);
}

void TestFovellaControl::dragWithoutTargetTurnsThePanoramaInMode2()
{
    ControlFixture f;
    f.settle(2, DWR_NO_WINDOW, DWR_NO_WINDOW, 0);
    const float pan = f.h->pstPtzWork->stMode2.afPan[0][0];
    const tagDwrPTZDrvControl ctrl = command(0x304, 10);
    QCOMPARE(UD_correct_work(&ctrl, f.h.get(), 2), DWR_STATUS_OK);
    // The pan of 0.2 radians becomes whole columns by multiplying with the focal length and
    // cutting off the fraction; a focal length of 127 would give 25.
    const int columns = int(0.2f * float(f.h->uiFocal));
    QCOMPARE(f.h->aiRotation[0], columns);
    // The turn belongs to the panorama, so window 0 keeps its pan.
    QCOMPARE(f.h->pstPtzWork->stMode2.afPan[0][0], pan);
    // The other layouts must turn back by as much to see their own view.
    const int r4 = int(f.h->uiPanoWidth);
    // The layout that was turned owes nothing. For the others, turning on by the panorama's width
    // less the columns equals turning back by the columns, which keeps the pending count from
    // going negative.
    QCOMPARE(f.h->pst360Work->aiPending[0], 0);
    QCOMPARE(f.h->pst360Work->aiPending[2], r4 - columns);
    QCOMPARE(f.h->pst360Work->aiPending[5], r4 - columns);
}

void TestFovellaControl::panoramaViewComesBackAfterAnotherLayout()
{
    ControlFixture f;
    tagDwrUDResultSt r{};
    // Reads whatever the latest work call left in r and copies the bytes, since later frames are
    // composed over the same output. It skips 8 pixels on every side. Adding 8 to the row, instead
    // of taking it from the unsigned height, keeps the loop from wrapping round on a very low
    // view.
    const auto strip = [&](uint32_t mode) {
        const tagDwrWindowSt &view = r.stWindows.astWindow[mode == 3 ? 6 : 1];
        QByteArray bytes;
        for (uint32_t row = 8; row + 8 < view.uiHeight; ++row)
            bytes.append(reinterpret_cast<const char *>(view.pucY + row * view.uiPitch + 8), int(view.uiWidth) - 16);
        return bytes;
    };
    // Mode 3 turns its panorama (window 6 steered), mode 2 turns it further, mode 3 shows its own view again.
    f.hits.reply = {DWR_NO_WINDOW, 6, 0, 0, 0};
    Step s;
    s.mode = 3;
    work(f.h.get(), f.frame, s, &r);
    s.command = 0x304;
    s.hSpeed = 20;
    work(f.h.get(), f.frame, s, &r);
    s.command = 0;
    // A frame without a command, so the picture kept for comparison is taken under the same
    // conditions as the last frame.
    work(f.h.get(), f.frame, s, &r);
    const QByteArray before = strip(3);
    f.hits.reply = {DWR_NO_WINDOW, DWR_NO_WINDOW, 0, 0, 0};
    s.mode = 2;
    work(f.h.get(), f.frame, s, &r);
    s.command = 0x302;
    // 33 units to the left against 20 to the right: the two turns do not cancel, so mode 3 would
    // show a different strip if it took over the turn made in mode 2.
    s.hSpeed = 33;
    work(f.h.get(), f.frame, s, &r);
    s.mode = 3;
    s.command = 0;
    f.hits.reply = {DWR_NO_WINDOW, 6, 0, 0, 0};
    work(f.h.get(), f.frame, s, &r);
    QCOMPARE(strip(3), before);
}

void TestFovellaControl::panoramaTableTurns()
{
    const int32_t r = 80;
    tagDwr360WorkSt a{}, b{};
    UD_360WorkInit(&a, &r);
    UD_360WorkInit(&b, &r);
    // With r = 80 the table has 320 columns and int(160 / pi) = 50 rows.
    const int W = 4 * r, rows = int(2 * r / kPi);
    // A shift of -1 moves every entry one column to the right, and the last column comes round to
    // the first.
    QCOMPARE(UD_360_move(a.psMapX, a.psMapY, r, -1), DWR_STATUS_OK);
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < W; ++c) {
            QCOMPARE(a.psMapX[i * W + (c + 1) % W], b.psMapX[i * W + c]);
            QCOMPARE(a.psMapY[i * W + (c + 1) % W], b.psMapY[i * W + c]);
        }
    // 321 columns are one whole turn and one column more, so this undoes the shift of -1 and also
    // checks that shifts beyond the width are reduced.
    QCOMPARE(UD_360_move(a.psMapX, a.psMapY, r, 1 + 4 * r), DWR_STATUS_OK);
    QCOMPARE(std::memcmp(a.psMapX, b.psMapX, size_t(W) * rows * 2), 0);
    QCOMPARE(std::memcmp(a.psMapY, b.psMapY, size_t(W) * rows * 2), 0);
    StdoutCapture out;
    QCOMPARE(UD_360_move(nullptr, a.psMapY, r, 3), DWR_STATUS_NO_MEMORY);
    out.take();
    // These tables were made without a handle, so the test has to free them itself.
    for (tagDwr360WorkSt *p : {&a, &b}) {
        std::free(p->psMapX);
        std::free(p->psMapY);
    }
}

void TestFovellaControl::rectangleEdgesAreOutside_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // The column holds the return value of UD_IsInRect, where 0 means inside and 1 outside, the
    // reverse of what its name suggests.
    QTest::addColumn<int>("inside");
    QTest::newRow("middle") << 50 << 50 << 0;
    QTest::newRow("left edge") << 10 << 50 << 1;
    QTest::newRow("right edge") << 90 << 50 << 1;
    QTest::newRow("top edge") << 50 << 20 << 1;
    QTest::newRow("bottom edge") << 50 << 80 << 1;
    QTest::newRow("just inside") << 11 << 79 << 0;
}

void TestFovellaControl::rectangleEdgesAreOutside()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, inside);
    // The rectangle is given as left, top, right, bottom, and a point counts as inside only when
    // it lies strictly between them: x from 11 to 89 and y from 21 to 79.
    QCOMPARE(UD_IsInRect(tagDwrPoint{uint16_t(x), uint16_t(y)}, tagDwrRectangle{10, 20, 90, 80}), inside);
}

void TestFovellaControl::pointerOnAWindowEdgeIsInNoWindow()
{
    ControlFixture f;
    f.settle(4);
    const tagDwrWindowTableSt windows = windowsOf(4, f.h.get());
    // x = 5000 is the border between window 3 on the left and window 0 on the right and belongs to
    // neither; one unit further right is already window 0.
    QCOMPARE(UD_look_for_id(pointer(5000, 2500), 0, f.h.get(), windows), DWR_STATUS_OK);
    QCOMPARE(f.hits.last.iWindowId, int32_t(DWR_NO_WINDOW));
    QCOMPARE(f.hits.last.iViewKind, 0);
    QCOMPARE(UD_look_for_id(pointer(5001, 2500), 0, f.h.get(), windows), DWR_STATUS_OK);
    QCOMPARE(f.hits.last.iWindowId, 0);
    QCOMPARE(UD_look_for_id(pointer(2500, 2500), 0, f.h.get(), windows), DWR_STATUS_OK);
    QCOMPARE(f.hits.last.iWindowId, 3);
    QCOMPARE(f.hits.last.iViewKind, int32_t(DWR_VIEW_FISHEYE));
}

void TestFovellaControl::mode8TestsBoxesAroundCentres()
{
    ControlFixture f;
    f.settle(8, 8, DWR_NO_WINDOW, 1);
    tagDwrUDParamSt *h = f.h.get();
    const tagDwrWindowTableSt windows = windowsOf(8, h);
    // The middle of the composed frame is the circle's centre (r, r); the boxes are r/20 = 10 pixels each way.
    const uint16_t r = uint16_t(h->uiRadius);
    // Centres at (0, 0) are r pixels from the pointer on both axes, so only the windows placed
    // below can be candidates.
    for (int k = 0; k < 8; ++k)
        h->ausCentre[k][0] = h->ausCentre[k][1] = 0;
    h->ausCentre[5][0] = r - 6;
    h->ausCentre[5][1] = r;
    h->ausCentre[2][0] = r + 6;
    h->ausCentre[2][1] = r;
    // Window 7 is inside the box, as 9 is less than 10 on both axes, but its squared distance is
    // 162 against 36 for windows 2 and 5, so it must lose.
    h->ausCentre[7][0] = r + 9;
    h->ausCentre[7][1] = r + 9;
    QCOMPARE(UD_look_for_id(pointer(5000, 5000), 0, h, windows), DWR_STATUS_OK);
    QCOMPARE(f.hits.last.iWindowId, 8);
    // Equal distances: the lower id.
    QCOMPARE(f.hits.last.iNearestId, 2);
    // The offset runs from the pointer to the centre: (r + 6) - r = 6.
    QCOMPARE(f.hits.last.iOffsetX, 6);
    QCOMPARE(f.hits.last.iOffsetY, 0);
    // A centre 10 pixels away lies on the box's edge: no candidate.
    for (int k : {2, 5})
        h->ausCentre[k][0] = r + 10;
    h->ausCentre[7][0] = h->ausCentre[7][1] = 0;
    QCOMPARE(UD_look_for_id(pointer(5000, 5000), 0, h, windows), DWR_STATUS_OK);
    QCOMPARE(f.hits.last.iNearestId, int32_t(DWR_NO_WINDOW));
    // Without a candidate the offsets are those of the point (0, 0), 0 - r on each axis, so they
    // mean something only when iNearestId names a window.
    QCOMPARE(f.hits.last.iOffsetX, -int(r));
    QCOMPARE(f.hits.last.iOffsetY, -int(r));
}

void TestFovellaControl::maskTestPicksTheNearestCoveringWindow()
{
    ControlFixture f;
    f.settle(4, 3, DWR_NO_WINDOW, 1);
    tagDwrUDParamSt *h = f.h.get();
    const tagDwrWindowTableSt windows = windowsOf(4, h);
    // Pointer in the middle of the fisheye view (quarter of the frame): circle position (r, r).
    const int r = int(h->uiRadius), n = UD_maskSide(r), cell = (r / 4) * n + r / 4;
    // Clears what the frames of settle left in the mask. A cell stands for 4 by 4 pixels of the
    // circle, and bit k of its byte is set when window k covers it.
    std::memset(h->pucMask, 0, size_t(n) * n);
    h->pucMask[cell] = 0x5; // windows 0 and 2 cover the pointed cell, window 1 does not
    h->ausCentre[0][0] = uint16_t(r + 40);
    h->ausCentre[0][1] = uint16_t(r);
    // Window 1 is the closest at 1 pixel but does not cover the cell, so it must be passed over.
    // Of the covering ones window 2, about 20 pixels away, beats window 0 at 40.
    h->ausCentre[1][0] = uint16_t(r + 1);
    h->ausCentre[1][1] = uint16_t(r);
    h->ausCentre[2][0] = uint16_t(r - 20);
    h->ausCentre[2][1] = uint16_t(r + 3);
    QCOMPARE(UD_look_for_id(pointer(2500, 2500), 0, h, windows), DWR_STATUS_OK);
    QCOMPARE(f.hits.last.iNearestId, 2);
    QCOMPARE(f.hits.last.iOffsetX, -20);
    QCOMPARE(f.hits.last.iOffsetY, 3);
    // The hit test ran before any change: the elevation and azimuth of the origin record are cleared.
    QCOMPARE(h->stOrigin.fElevation, 0.0f);
}

void TestFovellaControl::panoramaDragGivesColumnPanChange()
{
    ControlFixture f;
    f.settle(2, DWR_NO_WINDOW, DWR_NO_WINDOW, 2);
    tagDwrUDParamSt *h = f.h.get();
    const tagDwrWindowTableSt windows = windowsOf(2, h);
    // The first call only leaves 3000 as the last pointer position; the second one measures the
    // drag from it.
    UD_look_for_id(pointer(3000, 9500), 0, h, windows);
    UD_look_for_id(pointer(4000, 9500), 0, h, windows);
    const int S0 = h->pstSizes->asSize[0], r4 = int(h->uiPanoWidth), f0 = int(h->uiFocal);
    // 1000 units are a tenth of the output width S0; that is scaled to panorama columns and
    // divided by the focal length to give radians. The integer divisions cut off in this order, so
    // regrouping them can change the result. Dragging to the right gives a negative pan.
    const float expected = -float((1000 * S0 / 10000) * r4 / S0) / float(f0);
    QCOMPARE(h->stOrigin.fDragPan, expected);
    QCOMPARE(int(h->stOrigin.usLastX), 4000);
    // The pointed point lies on the strip: an elevation between 0 and pi/2 was recorded.
    QVERIFY(h->stOrigin.fElevation > 0.0f && h->stOrigin.fElevation <= float(kPi / 2));
}

void TestFovellaControl::installWordTwoIsSecondOrientationOnlyInTheHitTest()
{
    ControlFixture f;
    f.settle(2, DWR_NO_WINDOW, DWR_NO_WINDOW, 2);
    tagDwrUDParamSt *h = f.h.get();
    const tagDwrWindowTableSt windows = windowsOf(2, h);
    // The same drag as in panoramaDragGivesColumnPanChange, where the word 0 gives a negative pan;
    // here the sign is reversed.
    UD_look_for_id(pointer(3000, 9500), 2, h, windows);
    UD_look_for_id(pointer(4000, 9500), 2, h, windows);
    QVERIFY(h->stOrigin.fDragPan > 0.0f);
    // The maps and the composition treat the word 2 as the first orientation.
    Step s;
    s.mode = 4;
    s.install = 2;
    s.command = 0x304;
    s.hSpeed = 10;
    f.hits.reply = {DWR_NO_WINDOW, 0, 0, 0, 0};
    tagDwrUDResultSt r{};
    // The first frame only enters mode 4 and the second applies the command, so the pan moves by
    // one step of 0.2: -pi/2 + 0.2 wraps to about 4.912.
    work(h, f.frame, s, &r);
    work(h, f.frame, s, &r);
    QVERIFY(std::fabs(h->pstPtzWork->stMode4.afPan[0][0] - (float(-kPi / 2) + 0.2f + 6.283185306f)) < 1e-5f);
    // The second orientation's pan is still at its starting value, which shows that the word 2 did
    // not steer it.
    QVERIFY(std::fabs(h->pstPtzWork->stMode4.afPan[1][0] - float(-kPi / 2)) < 1e-5f);
}

void TestFovellaControl::replyOffsetsMoveTheTargetDirection()
{
    ControlFixture f;
    f.settle(4, 3, 0, 1);
    tagDwrUDParamSt *h = f.h.get();
    const tagDwrWindowTableSt windows = windowsOf(4, h);
    const int r = int(h->uiRadius);
    // 2r / pi pixels make one radian of elevation, so with r = 200 a distance of 50 pixels is
    // about 0.393 radians.
    f.hits.reply = {0, 3, 1, 30, -40};
    QCOMPARE(UD_look_for_id(pointer(2500, 2500), 0, h, windows), DWR_STATUS_OK);
    QCOMPARE(h->stCurParam.iTarget, 0);
    QCOMPARE(h->stCurParam.iSelected, 3);
    // Pointed at the circle's centre (r, r), moved by (30, -40): 50 pixels from the centre.
    QVERIFY(std::fabs(h->stOrigin.fTargetElevation - 50.0f / float(2 * r / kPi)) < 1e-5f);
    // The horizontal offset enters with its sign reversed and the vertical one as it is. The
    // result, about -2.214, is kept negative and not wrapped into 0 to 2 pi.
    QVERIFY(std::fabs(h->stOrigin.fTargetAzimuth - std::atan2(-40.0f, -30.0f)) < 1e-5f);
}

QTEST_GUILESS_MAIN(TestFovellaControl)
#include "tst_fovella_control.moc"
