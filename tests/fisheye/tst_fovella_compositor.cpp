// Work composes through the handle's compositor (resampling plans, long-lived workers, partial clears). These
// tests run Work and the documented pipeline (UD_fill_image with the threaded kernels) side by side on twin
// handles over long scripted sessions and require the same bytes and the same bookkeeping after every frame.

#include "compositor_twins.h"

using namespace fisheye;

class TestFovellaCompositor : public QObject
{
    Q_OBJECT
private slots:
    void workEqualsDocumentedPipeline_data();
    void workEqualsDocumentedPipeline();
    void steadyFramesAfterModeChangesStayEqual();
    void movingViewsEveryFrameStayEqual_data();
    void movingViewsEveryFrameStayEqual();
    void movingWindowsLookingPastTheFrameStayEqual_data();
    void movingWindowsLookingPastTheFrameStayEqual();
    void panoramaOutlinesOfRestingWindowsStayEqual_data();
    void panoramaOutlinesOfRestingWindowsStayEqual();
    void coverageOutlivesMapChangesBetweenFrames_data();
    void coverageOutlivesMapChangesBetweenFrames();
    void variableChoosesTheVariant_data();
    void variableChoosesTheVariant();
    void turnReadersAreChecked();
};

void TestFovellaCompositor::workEqualsDocumentedPipeline_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<int>("radius");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("variant");
    for (const auto &variant : planVariants()) {
        QTest::newRow("circle inside, padded pitch, " + variant.second)
            << 640 << 480 << 672 << 320 << 240 << 200 << 7u << variant.first;
        QTest::newRow("odd radius past top and bottom, " + variant.second)
            << 704 << 480 << 704 << 352 << 240 << 261 << 11u << variant.first;
        QTest::newRow("circle past the left edge, " + variant.second)
            << 640 << 480 << 640 << 150 << 240 << 199 << 13u << variant.first;
        QTest::newRow("smallest radius, " + variant.second)
            << 352 << 288 << 352 << 176 << 144 << 38 << 17u << variant.first;
    }
}

void TestFovellaCompositor::workEqualsDocumentedPipeline()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, pitch);
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(int, radius);
    QFETCH(uint, seed);
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRun(variant));
    Twin t;
    t.frame = makeFrame(width, height, pitch, cx, cy, radius);
    openVariantTwin(t, variant);
    QVERIFY(t.fast && t.reference);
    QCOMPARE(UD_isa_level(t.fast.get()), variant);

    static const uint32_t modes[] = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 5, 13};
    static const uint32_t commands[] = {0,     0x102, 0x104, 0x202, 0x204, 0x302, 0x304,
                                        0x402, 0x404, 0x502, 0x504, 0x301, 0x103, 0x999};
    Script rnd(seed);
    Step s;
    tagDwrUDResultSt a{}, b{};
    for (int step = 0; step < 90; ++step) {
        if (step % 6 == 0)
            s.mode = modes[rnd.next(sizeof(modes) / sizeof(modes[0]))];
        if (rnd.next(8) == 0)
            s.install = rnd.next(3);
        s.command = commands[rnd.next(sizeof(commands) / sizeof(commands[0]))];
        s.hSpeed = rnd.next(4) == 0 ? 0 : rnd.next(30);
        s.vSpeed = rnd.next(30);
        s.pointerX = static_cast<uint16_t>(rnd.next(10001));
        s.pointerY = static_cast<uint16_t>(rnd.next(10001));
        s.direction = static_cast<int16_t>(rnd.next(3) == 0 ? 361 : rnd.next(361));
        const tagDwrHitReplySt reply{rnd.next(3) == 0 ? int32_t(rnd.next(9)) : DWR_NO_WINDOW, int32_t(rnd.next(10)),
                                     rnd.next(6) == 0 ? int32_t(rnd.next(4)) : groupOf(s.mode),
                                     int32_t(rnd.next(41)) - 20, int32_t(rnd.next(41)) - 20};
        stepBoth(t, s, reply, a, b, step);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestFovellaCompositor::steadyFramesAfterModeChangesStayEqual()
{
    // Frames that change nothing reuse the plans; a shorter layout after a taller one must still leave the
    // rest of the output cleared, and returning to a layout restores its plans.
    Twin t;
    t.frame = makeFrame(800, 600, 800, 400, 300, 290);
    t.fast = makeHandle(t.frame, &t.fastHits);
    t.reference = makeHandle(t.frame, &t.referenceHits);
    QVERIFY(t.fast && t.reference);
    tagDwrUDResultSt a{}, b{};
    static const uint32_t modes[] = {8, 8, 8, 9, 9, 3, 3, 6, 3, 1, 1, 1, 4, 4};
    int step = 0;
    for (uint32_t mode : modes) {
        Step s;
        s.mode = mode;
        s.command = mode == 1 ? 0x304 : 0;
        s.hSpeed = 3;
        StdoutCapture quiet;
        QCOMPARE(work(t.fast.get(), t.frame, s, &a), referenceWork(t.reference.get(), t.frame, s, &b));
        quiet.take();
        compareHandles(t, a, b, step++);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestFovellaCompositor::movingViewsEveryFrameStayEqual_data()
{
    // A window or panorama that moves on every frame is projected and resampled by rows inside the frame's
    // threads; turned installs mirror the rows a thread projects. Odd radii, a circle past the frame's edge and
    // windows tilted past the horizon, in every moving layout, in each way of projecting and copying moving windows.
    QTest::addColumn<int>("variant");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("cx");
    QTest::addColumn<bool>("pastHorizon");
    QTest::addColumn<bool>("twoCores");
    for (const auto &variant : movingVariants()) {
        for (uint mode : {1u, 2u, 3u, 4u, 7u, 8u, 10u, 12u}) {
            const QByteArray m = variant.second + ", mode " + QByteArray::number(mode);
            QTest::newRow(m + ", odd radius") << variant.first << mode << 261 << 352 << false << false;
            QTest::newRow(m + ", odd radius past the left edge")
                << variant.first << mode << 283 << 200 << false << false;
            if (mode >= 2 && mode <= 8)
                QTest::newRow(m + ", tilted past the horizon") << variant.first << mode << 199 << 352 << true << false;
        }
        // Handles made on a thread held to two cores run the same pieces on fewer threads.
        for (uint mode : {1u, 2u, 8u, 12u})
            QTest::newRow(variant.second + ", mode " + QByteArray::number(mode) + ", handles made on two cores")
                << variant.first << mode << 283 << 200 << (mode == 8) << true;
    }
}

void TestFovellaCompositor::movingViewsEveryFrameStayEqual()
{
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRunMoving(variant));
    QFETCH(uint, mode);
    QFETCH(int, radius);
    QFETCH(int, cx);
    QFETCH(bool, pastHorizon);
    QFETCH(bool, twoCores);
    Twin t;
    {
        std::unique_ptr<TwoCores> held(twoCores ? new TwoCores : nullptr);
        openTwin(t, variant, cx, radius, pastHorizon);
    }
    QVERIFY(t.fast && t.reference);
    QCOMPARE(UD_isa_level(t.fast.get()), variant);
    // Pans both ways, tilts, zooms and drags; the selected window changes now and then, the install turns
    // half way through.
    static const uint32_t commands[] = {DWR_PTZ_LEFT, DWR_PTZ_RIGHT,   DWR_PTZ_RIGHT,   DWR_PTZ_DOWN,
                                        DWR_PTZ_UP,   DWR_PTZ_ZOOM_IN, DWR_PTZ_ZOOM_OUT};
    Script rnd(mode * 131u + uint32_t(radius));
    tagDwrUDResultSt a{}, b{};
    for (int step = 0; step < 28; ++step) {
        Step s;
        s.mode = mode;
        s.install = step >= 14 ? 1 : 0;
        s.command = commands[rnd.next(sizeof(commands) / sizeof(commands[0]))];
        s.hSpeed = 1 + rnd.next(40);
        s.vSpeed = 1 + rnd.next(40);
        const int32_t target = step % 5 == 4 ? int32_t(rnd.next(8)) : DWR_NO_WINDOW;
        stepBoth(t, s, {target, 0, groupOf(mode), 0, 0}, a, b, step);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestFovellaCompositor::coverageOutlivesMapChangesBetweenFrames_data()
{
    QTest::addColumn<uint>("mode");
    for (uint mode : {2u, 4u, 10u, 12u})
        QTest::newRow(QByteArray("mode ") + QByteArray::number(mode)) << mode;
}

void TestFovellaCompositor::coverageOutlivesMapChangesBetweenFrames()
{
    // Work finds a moving window's coverage from its map when it is read. A host that moves the window through the
    // exported map update between frames changes that map, while the mask still tells what the last frame took.
    QFETCH(uint, mode);
    Twin t;
    openTwin(t, kOwnChoice, 352, 283, false);
    QVERIFY(t.fast && t.reference);
    tagDwrUDResultSt a{}, b{};
    const uint32_t commands[] = {DWR_PTZ_LEFT, 0, DWR_PTZ_ZOOM_IN, DWR_PTZ_RIGHT};
    int step = 0;
    for (uint32_t command : commands) {
        Step s;
        s.mode = mode;
        s.command = command;
        s.hSpeed = s.vSpeed = 12;
        stepBoth(t, s, {DWR_NO_WINDOW, 0, groupOf(mode), 0, 0}, a, b, step++);
        if (QTest::currentTestFailed())
            return;
        tagDwrPTZDrvControl between{};
        between.uiCommand = DWR_PTZ_UP;
        between.uiHSpeed = between.uiVSpeed = 20;
        for (tagDwrUDParamSt *h : {t.fast.get(), t.reference.get()})
            QCOMPARE(UD_correct_work(&between, h, mode), int32_t(DWR_STATUS_OK));
        compareHandles(t, a, b, step++);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestFovellaCompositor::movingWindowsLookingPastTheFrameStayEqual_data()
{
    // A circle cut by the frame's left or right edge: a moving window turned round the horizon looks past the
    // edge at some frames, where its samples must come out black whatever the frame holds beside the circle.
    QTest::addColumn<int>("variant");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("cx");
    for (const auto &variant : movingVariants())
        for (uint mode : {2u, 4u})
            for (int cx : {150, 281, 422, 554}) {
                // 281 and 422: the rim reaches one column past the edge.
                const char *where = cx == 150   ? ", far past the left edge"
                                    : cx == 281 ? ", one column past the left edge"
                                    : cx == 422 ? ", one column past the right edge"
                                                : ", far past the right edge";
                QTest::newRow(variant.second + ", mode " + QByteArray::number(mode) + where)
                    << variant.first << mode << cx;
            }
}

void TestFovellaCompositor::movingWindowsLookingPastTheFrameStayEqual()
{
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRunMoving(variant));
    QFETCH(uint, mode);
    QFETCH(int, cx);
    Twin t;
    openTwin(t, variant, cx, 283, false);
    QVERIFY(t.fast && t.reference);
    QCOMPARE(UD_isa_level(t.fast.get()), variant);
    // Frame rows run on past the frame's edge into the next row, whose pixels there lie outside the circle: give
    // them a pattern (a sensor is rarely black there), so that a sample read instead of blackened shows.
    Frame &f = t.frame;
    for (int row = 0; row < f.height; ++row)
        for (int col = 0; col < f.width; ++col) {
            const int dx = col - f.cx, dy = row - f.cy;
            if (dx * dx + dy * dy <= f.radius * f.radius)
                continue;
            f.y[size_t(row) * f.pitch + col] = uint8_t(17 + (col * 7 + row * 3) % 200);
            if (row % 2 == 0 && col % 2 == 0) {
                f.u()[size_t(row / 2) * (f.pitch / 2) + col / 2] = uint8_t(40 + col % 90);
                f.v()[size_t(row / 2) * (f.pitch / 2) + col / 2] = uint8_t(40 + row % 90);
            }
        }
    tagDwrUDResultSt a{}, b{};
    for (int step = 0; step < 24; ++step) {
        // The first window a twenty-fourth of a turn further round each frame, low over the horizon.
        for (tagDwrUDParamSt *h : {t.fast.get(), t.reference.get()}) {
            tagDwrPtzWorkSt *w = h->pstPtzWork;
            const float pan = 6.2831853f * float(step) / 24.0f;
            w->stMode2.afPan[0][0] = w->stMode4.afPan[0][0] = pan;
            w->stMode2.afTilt[0][0] = w->stMode4.afTilt[0][0] = 1.45f;
        }
        Step s;
        s.mode = mode;
        s.command = step % 2 ? DWR_PTZ_LEFT : DWR_PTZ_RIGHT;
        s.hSpeed = 1;
        stepBoth(t, s, {DWR_NO_WINDOW, 0, groupOf(mode), 0, 0}, a, b, step);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestFovellaCompositor::panoramaOutlinesOfRestingWindowsStayEqual_data()
{
    // The 360-degree panorama outlines its PTZ windows; a window that rests keeps its converted outline, which
    // must still follow a turn of the panorama, a change of selection, of install or of layout, and a move.
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("cx");
    QTest::addColumn<bool>("pastHorizon");
    QTest::newRow("odd radius") << 261 << 352 << false;
    QTest::newRow("odd radius past the left edge") << 283 << 200 << false;
    QTest::newRow("tilted past the horizon") << 199 << 352 << true;
}

void TestFovellaCompositor::panoramaOutlinesOfRestingWindowsStayEqual()
{
    QFETCH(int, radius);
    QFETCH(int, cx);
    QFETCH(bool, pastHorizon);
    Twin t;
    openTwin(t, kOwnChoice, cx, radius, pastHorizon);
    QVERIFY(t.fast && t.reference);
    struct Beat
    {
        uint32_t mode, install, command;
        int32_t target, selected;
    };
    // Windows rest (no command) between moves; the panorama (id 1 in mode 2, 6 in mode 3) is dragged or
    // selected while they rest, so the kept outlines are drawn at new columns or thin.
    static const Beat beats[] = {
        {2, 0, 0, DWR_NO_WINDOW, 0}, {2, 0, 0, DWR_NO_WINDOW, 0},   {2, 0, DWR_PTZ_LEFT, 0, 0},
        {2, 0, 0, DWR_NO_WINDOW, 0}, {2, 0, 0, DWR_NO_WINDOW, 0},   {2, 0, DWR_PTZ_RIGHT, DWR_NO_WINDOW, 1},
        {2, 0, DWR_PTZ_RIGHT, 1, 1}, {2, 0, 0, DWR_NO_WINDOW, 1},   {2, 0, DWR_PTZ_DOWN, 0, 0},
        {2, 0, 0, DWR_NO_WINDOW, 0}, {2, 1, 0, DWR_NO_WINDOW, 0},   {2, 1, 0, DWR_NO_WINDOW, 0},
        {2, 1, DWR_PTZ_LEFT, 1, 1},  {3, 0, 0, DWR_NO_WINDOW, 2},   {3, 0, 0, DWR_NO_WINDOW, 2},
        {3, 0, DWR_PTZ_UP, 2, 2},    {3, 0, 0, DWR_NO_WINDOW, 2},   {3, 0, DWR_PTZ_LEFT, 6, 6},
        {3, 0, 0, DWR_NO_WINDOW, 6}, {3, 0, DWR_PTZ_ZOOM_IN, 4, 4}, {3, 0, 0, DWR_NO_WINDOW, 5},
        {3, 1, 0, DWR_NO_WINDOW, 5}, {3, 1, DWR_PTZ_RIGHT, 6, 6},   {2, 1, 0, DWR_NO_WINDOW, 0},
        {2, 0, 0, DWR_NO_WINDOW, 0}, {3, 0, 0, DWR_NO_WINDOW, 2},   {3, 0, DWR_PTZ_RIGHT, 6, 0},
    };
    tagDwrUDResultSt a{}, b{};
    int step = 0;
    for (const Beat &f : beats) {
        Step s;
        s.mode = f.mode;
        s.install = f.install;
        s.command = f.command;
        s.hSpeed = 9;
        s.vSpeed = 7;
        stepBoth(t, s, {f.target, f.selected, groupOf(f.mode), 0, 0}, a, b, step++);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestFovellaCompositor::variableChoosesTheVariant_data()
{
    // DWR_ISA names the variant a handle made meanwhile runs; one the CPU lacks gives the widest it runs below it,
    // and no value, an empty one or one that names no variant gives the widest the CPU runs.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("asked");
    QTest::newRow("unset") << QByteArray() << false << int(DWR_ISA_AVX512);
    QTest::newRow("empty") << QByteArray("") << true << int(DWR_ISA_AVX512);
    QTest::newRow("sse2") << QByteArray("sse2") << true << int(DWR_ISA_SSE2);
    QTest::newRow("avx2") << QByteArray("avx2") << true << int(DWR_ISA_AVX2);
    QTest::newRow("avx512") << QByteArray("avx512") << true << int(DWR_ISA_AVX512);
    QTest::newRow("upper case names no variant") << QByteArray("SSE2") << true << int(DWR_ISA_AVX512);
    QTest::newRow("a variant past the widest") << QByteArray("avx10") << true << int(DWR_ISA_AVX512);
}

void TestFovellaCompositor::variableChoosesTheVariant()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, set);
    QFETCH(int, asked);
    const uint32_t levels = UD_isa_levels();
    QVERIFY((levels >> DWR_ISA_SSE2) & 1u);
    QCOMPARE(levels >> (DWR_ISA_AVX512 + 1), 0u);
    int expected = asked;
    while (!((levels >> expected) & 1u))
        --expected;
    Frame f = makeFrame(352, 288, 352, 176, 144, 120);
    Handle h;
    {
        const VariantScope chosen(set ? value.constData() : nullptr);
        h = makeHandle(f, nullptr);
    }
    QVERIFY(h);
    QCOMPARE(UD_isa_level(h.get()), expected);
    QCOMPARE(UD_isa_level(nullptr), -1);
    QVERIFY(UD_isa_name(-1) == nullptr && UD_isa_name(DWR_ISA_AVX512 + 1) == nullptr);
}

void TestFovellaCompositor::turnReadersAreChecked()
{
    // Every reader of a turning panorama is taken on any CPU (the computed one reads straight from the table where
    // the variant is narrower than AVX2); an unknown one or a missing handle is refused and leaves the handle's
    // choice as it was.
    Frame f = makeFrame(352, 288, 352, 176, 144, 120);
    Handle h = makeHandle(f, nullptr);
    QVERIFY(h);
    QCOMPARE(UD_set_turn_reader(nullptr, DWR_TURN_CHOSEN), 1);
    QCOMPARE(UD_set_turn_reader(h.get(), DWR_TURN_CHOSEN - 1), 1);
    QCOMPARE(UD_set_turn_reader(h.get(), DWR_TURN_COMPUTED + 1), 1);
    for (int32_t reader = DWR_TURN_CHOSEN; reader <= DWR_TURN_COMPUTED; ++reader)
        QCOMPARE(UD_set_turn_reader(h.get(), reader), 0);
}

QTEST_GUILESS_MAIN(TestFovellaCompositor)
#include "tst_fovella_compositor.moc"
