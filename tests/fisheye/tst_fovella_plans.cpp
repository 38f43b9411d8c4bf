// The compositor's resampling plans in each form (portable, gathers in the AVX2 variant, byte-shuffle in the AVX-512
// variant), and the 360-degree panorama turned every way (back and forth, dragged one way, to each kind of turn, in
// the layouts that share its table) through each of its readers, the table's samples computed among them: Work
// against the documented pipeline on twin handles, the same bytes and bookkeeping after every frame.

#include "compositor_twins.h"

using namespace fisheye;

namespace {

// Twin handles on a 704 x 576 frame whose circle, centred at column cx, touches the bottom edge; the fast one
// runs the given variant and reads turning panoramas with the given reader (null handles when either is refused).
void openTurningTwin(Twin &t, int cx, int radius, int variant, int reader)
{
    t.frame = makeFrame(704, 576, 704, cx, 576 - radius, radius);
    openVariantTwin(t, variant);
    if (t.fast && (UD_isa_level(t.fast.get()) != variant || UD_set_turn_reader(t.fast.get(), reader) != 0))
        t.fast.reset();
}

// The readers of a turning panorama a row of the variant can take: the table's samples are computed in the AVX2
// variant and wider only (a narrower one would read straight from the table, which has a row of its own).
QList<QPair<int, QByteArray>> turnReaders(int variant, const QList<QPair<int, QByteArray>> &readers)
{
    QList<QPair<int, QByteArray>> taken = readers;
    if (variant >= DWR_ISA_AVX2)
        taken.append({DWR_TURN_COMPUTED, "computed"});
    return taken;
}

} // namespace

class TestFovellaPlans : public QObject
{
    Q_OBJECT
private slots:
    void restingViewsInEachPlanFormStayEqual_data();
    void restingViewsInEachPlanFormStayEqual();
    void turningPanoramaStaysEqual_data();
    void turningPanoramaStaysEqual();
    void draggedPanoramaStaysEqual_data();
    void draggedPanoramaStaysEqual();
    void panoramaAtEachTurnStaysEqual_data();
    void panoramaAtEachTurnStaysEqual();
    void panoramaTurnedInEveryLayoutOfItsTableStaysEqual_data();
    void panoramaTurnedInEveryLayoutOfItsTableStaysEqual();
    void tableChangedByTheHostIsReadNotComputed_data();
    void tableChangedByTheHostIsReadNotComputed();
    void panoramaOfALargeTableSwungStaysEqual_data();
    void panoramaOfALargeTableSwungStaysEqual();

private:
    // The 360-degree panorama turned by the beats in each install (0, 1, 0) on twin handles over a 704 x 576
    // frame whose circle touches its right and bottom edges, or is centred at pastLeftCentre past its left edge;
    // the fast handle works on guarded planes in the given variant and turn reader. modeAt(step, beat step) gives the
    // layout of a frame; documentedAt(beat step), the frames the fast handle composes through the documented pipeline.
    void turnPanorama(int variant, int radius, bool pastLeft, int pastLeftCentre, const std::vector<PanBeat> &beats,
                      const std::function<uint32_t(int, int)> &modeAt, const std::function<bool(int)> &documentedAt,
                      int reader = DWR_TURN_CHOSEN);
};

void TestFovellaPlans::restingViewsInEachPlanFormStayEqual_data()
{
    // Views at rest are resampled through their plans, in each plan form: every layout, windows moved
    // to several pans, tilts and zooms and left to rest, both installs. The frame's planes end where their
    // mappings end, and the circle touches the frame's right and bottom edges, so the views read up to the
    // planes' last rows.
    QTest::addColumn<int>("variant");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("pastHorizon");
    for (const auto &variant : planVariants())
        for (uint mode : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 10u, 11u, 12u}) {
            const QByteArray m = variant.second + ", mode " + QByteArray::number(mode);
            QTest::newRow(m + ", odd radius") << variant.first << mode << 287 << false;
            if (mode >= 2 && mode <= 8)
                QTest::newRow(m + ", tilted past the horizon") << variant.first << mode << 251 << true;
        }
}

void TestFovellaPlans::restingViewsInEachPlanFormStayEqual()
{
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRun(variant));
    QFETCH(uint, mode);
    QFETCH(int, radius);
    QFETCH(bool, pastHorizon);
    Twin t;
    const int width = 704, height = 576;
    t.frame = makeFrame(width, height, width, width - radius, height - radius, radius,
                        mode >= 9 ? Scene::Wall : Scene::Ceiling);
    openVariantTwin(t, variant);
    QVERIFY(t.fast && t.reference);
    QCOMPARE(UD_isa_level(t.fast.get()), variant);
    QVERIFY(t.fast->uiCircleInside);
    if (pastHorizon)
        tiltPastHorizon(t);
    const GuardedPlanes guarded(t.frame);
    QVERIFY(guarded.ok());
    // Each move is followed by two frames at rest: the first builds the plans, the second reuses them.
    static const uint32_t moves[] = {0,          DWR_PTZ_ZOOM_IN, DWR_PTZ_LEFT,     DWR_PTZ_DOWN,  DWR_PTZ_ZOOM_IN,
                                     DWR_PTZ_UP, DWR_PTZ_RIGHT,   DWR_PTZ_ZOOM_OUT, DWR_PTZ_RIGHT, DWR_PTZ_ZOOM_OUT};
    tagDwrUDResultSt a{}, b{};
    int step = 0;
    for (uint32_t install : {0u, 1u})
        for (size_t k = 0; k < sizeof(moves) / sizeof(moves[0]); ++k)
            for (int beat = 0; beat < 3; ++beat) {
                Step s;
                s.mode = mode;
                s.install = install;
                s.command = beat == 0 ? moves[k] : 0;
                s.hSpeed = 25 + 10 * static_cast<uint32_t>(k);
                s.vSpeed = 15 + 5 * static_cast<uint32_t>(k);
                const tagDwrHitReplySt reply{DWR_NO_WINDOW, static_cast<int32_t>(k % 2), groupOf(mode), 0, 0};
                stepBoth(t, s, reply, a, b, step++, &guarded);
                if (QTest::currentTestFailed())
                    return;
            }
}

void TestFovellaPlans::turningPanoramaStaysEqual_data()
{
    // The 360-degree panorama turned on every frame, in each plan form: swung back and forth between two and
    // three turns (the plans kept by turn come back), turned one way past a whole turn and back (every turn
    // new), resting between swings, in both installs, and left for another layout and back. The planes end
    // where their mappings end and the circle touches the frame's right and bottom edges, or lies past its
    // left edge.
    // Turns with no plan kept are read as the handle chooses, and through the bytes of the table rows.
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("pastLeft");
    QTest::addColumn<int>("reader");
    for (const auto &variant : planVariants()) {
        QTest::newRow(variant.second + ", odd radius") << variant.first << 261 << false << DWR_TURN_CHOSEN;
        QTest::newRow(variant.second + ", even radius") << variant.first << 250 << false << DWR_TURN_CHOSEN;
        QTest::newRow(variant.second + ", odd radius past the left edge")
            << variant.first << 283 << true << DWR_TURN_CHOSEN;
        QTest::newRow(variant.second + ", odd radius, bytes of the rows")
            << variant.first << 261 << false << DWR_TURN_BYTES;
    }
}

void TestFovellaPlans::turnPanorama(int variant, int radius, bool pastLeft, int pastLeftCentre,
                                    const std::vector<PanBeat> &beats, const std::function<uint32_t(int, int)> &modeAt,
                                    const std::function<bool(int)> &documentedAt, int reader)
{
    Twin t;
    openTurningTwin(t, pastLeft ? pastLeftCentre : 704 - radius, radius, variant, reader);
    QVERIFY(t.fast && t.reference);
    const GuardedPlanes guarded(t.frame);
    QVERIFY(guarded.ok());
    tagDwrUDResultSt a{}, b{};
    int step = 0;
    for (uint32_t install : {0u, 1u, 0u}) {
        int beatStep = 0;
        for (const PanBeat &beat : beats)
            for (int n = 0; n < beat.repeat; ++n, ++beatStep) {
                Step s;
                s.mode = modeAt(step, beatStep);
                s.install = install;
                s.command = beat.command;
                s.hSpeed = beat.speed;
                stepBoth(t, s, {DWR_NO_WINDOW, 0, 0, 0, 0}, a, b, step++, &guarded,
                         documentedAt(beatStep) ? Fast::Documented : Fast::Work);
                if (QTest::currentTestFailed())
                    return;
            }
    }
}

void TestFovellaPlans::turningPanoramaStaysEqual()
{
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRun(variant));
    QFETCH(int, radius);
    QFETCH(bool, pastLeft);
    QFETCH(int, reader);
    const uint32_t L = DWR_PTZ_LEFT, R = DWR_PTZ_RIGHT;
    // A step of speed 30 turns the panorama by about 0.6 radians: a dozen pass a whole turn. The swing of
    // speed 3 at the end leaves the plans of a turn kept; the other install starts by swinging to the same turn
    // both ways, and must not take them.
    const std::vector<PanBeat> beats = {
        {0, 0, 2},  {L, 3, 1}, {R, 3, 1},   {R, 3, 1},   {L, 3, 1},  {R, 7, 1}, {L, 7, 1},  {R, 7, 1},
        {L, 7, 1},  {R, 7, 1}, {L, 7, 1},   {R, 7, 1},   {L, 7, 1},  {R, 7, 1}, {R, 7, 1},  {L, 7, 1},
        {L, 7, 1},  {0, 0, 1}, {R, 5, 1},   {R, 5, 1},   {L, 5, 1},  {L, 5, 1}, {R, 5, 1},  {R, 5, 1},
        {L, 5, 1},  {L, 5, 1}, {R, 30, 13}, {L, 30, 13}, {R, 11, 1}, {0, 0, 1}, {L, 11, 1}, {R, 11, 1},
        {L, 11, 1}, {R, 3, 1}, {L, 3, 1},   {R, 3, 1},   {L, 3, 1}};
    // Another layout now and then: the turn's kept plans must still fit when the panorama returns. Twice per
    // install both handles compose through the documented pipeline, which turns the stored table itself: no
    // plan kept before may serve after it. The first time is in the middle of a swing whose kept plans would
    // come back at once, the second in the middle of a whole turn.
    turnPanorama(
        variant, radius, pastLeft, 200, beats, [](int step, int) { return step % 23 == 22 ? 4u : 1u; },
        [](int beatStep) { return beatStep == 12 || beatStep == 33; }, reader);
}

void TestFovellaPlans::draggedPanoramaStaysEqual_data()
{
    // The 360-degree panorama dragged one way frame after frame, so that no turn comes back: slowly (a few
    // columns a frame), then fast past a whole turn both ways (the columns a view reads wrap round the table),
    // in each plan form and both installs. Radii odd and even, the smallest a handle takes among them; the
    // planes end where their mappings end.
    // Each way of reading a turn: as the handle chooses, through the bytes of the table rows, straight from the
    // table, and computed from the table's formula.
    // A circle centred on the frame's second column samples the chroma planes' first bytes, which the gathers
    // cannot read.
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("centre"); // the circle's column; 0: touching the right edge
    QTest::addColumn<int>("reader");
    const QList<QPair<int, QByteArray>> readers{
        {DWR_TURN_CHOSEN, ""}, {DWR_TURN_BYTES, ", bytes of the rows"}, {DWR_TURN_STRAIGHT, ", straight"}};
    for (const auto &variant : planVariants())
        for (auto reader : turnReaders(variant.first, readers)) {
            if (reader.first == DWR_TURN_COMPUTED)
                reader.second = ", computed";
            QTest::newRow(variant.second + ", odd radius" + reader.second) << variant.first << 277 << 0 << reader.first;
            QTest::newRow(variant.second + ", even radius past the left edge" + reader.second)
                << variant.first << 252 << 190 << reader.first;
            QTest::newRow(variant.second + ", small odd radius" + reader.second)
                << variant.first << 39 << 0 << reader.first;
            QTest::newRow(variant.second + ", centred on the second column" + reader.second)
                << variant.first << 250 << 1 << reader.first;
        }
}

void TestFovellaPlans::draggedPanoramaStaysEqual()
{
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRun(variant));
    QFETCH(int, radius);
    QFETCH(int, centre);
    QFETCH(int, reader);
    const uint32_t L = DWR_PTZ_LEFT, R = DWR_PTZ_RIGHT;
    // Speed 1 turns by a few columns; speed 23 by about a sixteenth of a turn.
    const std::vector<PanBeat> beats = {{0, 0, 1},   {R, 1, 12}, {0, 0, 1},   {R, 2, 6}, {L, 1, 5},
                                        {R, 23, 20}, {0, 0, 1},  {L, 23, 20}, {L, 4, 3}};
    // Another layout once per install: the offsets must still fit when the panorama comes back. Once per
    // install, in the middle of the fast drag, both handles compose through the documented pipeline, which
    // turns the stored table itself: no offset made before may serve after it.
    turnPanorama(
        variant, radius, centre != 0, centre, beats, [](int, int beatStep) { return beatStep == 30 ? 8u : 1u; },
        [](int beatStep) { return beatStep == 40; }, reader);
}

void TestFovellaPlans::panoramaAtEachTurnStaysEqual_data()
{
    // The 360-degree panorama set to chosen turns of its table (the handle's deferred turn moved on, as a drag
    // would, by the step to the next), each read by every reader in each plan form: no turn, a column either way,
    // half a turn, turns whose first block of view columns wraps round the table's end (view 0's and view 1's),
    // and one held for a frame, in both installs; radii odd and even, the circle past the frame's left edge.
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("pastLeft");
    QTest::addColumn<int>("reader");
    const QList<QPair<int, QByteArray>> readers{{DWR_TURN_OFFSETS, "offsets of the rows"},
                                                {DWR_TURN_BYTES, "bytes of the rows"},
                                                {DWR_TURN_STRAIGHT, "straight"}};
    for (const auto &variant : planVariants())
        for (const auto &reader : turnReaders(variant.first, readers)) {
            QTest::newRow(variant.second + ", " + reader.second + ", odd radius")
                << variant.first << 271 << false << reader.first;
            QTest::newRow(variant.second + ", " + reader.second + ", even radius past the left edge")
                << variant.first << 246 << true << reader.first;
        }
}

void TestFovellaPlans::panoramaAtEachTurnStaysEqual()
{
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRun(variant));
    QFETCH(int, radius);
    QFETCH(bool, pastLeft);
    QFETCH(int, reader);
    Twin t;
    openTurningTwin(t, pastLeft ? 180 : 704 - radius, radius, variant, reader);
    QVERIFY(t.fast && t.reference);
    const GuardedPlanes guarded(t.frame);
    QVERIFY(guarded.ok());
    const int32_t columns = static_cast<int32_t>(t.fast->uiPanoWidth);
    const int32_t turns[] = {0, 1, columns - 1, columns / 2, columns - 9, columns / 2 - 9, 37, 37, 0};
    tagDwrUDResultSt a{}, b{};
    int step = 0;
    for (uint32_t install : {0u, 1u}) {
        for (const int32_t turn : turns) {
            // Both tables turn on by the same step: the fast handle's stays deferred, the reference's is carried
            // out by the documented pipeline.
            tagDwr360WorkSt *fast = t.fast->pst360Work, *reference = t.reference->pst360Work;
            const int32_t by = ((turn - fast->iDeferredTurn) % columns + columns) % columns;
            fast->iDeferredTurn = turn;
            reference->iDeferredTurn = (reference->iDeferredTurn + by) % columns;
            Step s;
            s.mode = 1;
            s.install = install;
            stepBoth(t, s, {DWR_NO_WINDOW, 0, 0, 0, 0}, a, b, step++, &guarded);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestFovellaPlans::panoramaTurnedInEveryLayoutOfItsTableStaysEqual_data()
{
    // Modes 2 and 3 read the same 360-degree table as mode 1: a pan with the panorama selected turns it in each,
    // and each move between the three layouts turns the table by what the layout left behind. Each plan form, as
    // the handle chooses its reader; both installs.
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("pastLeft");
    for (const auto &variant : planVariants()) {
        QTest::newRow(variant.second + ", odd radius") << variant.first << 263 << false;
        QTest::newRow(variant.second + ", even radius past the left edge") << variant.first << 244 << true;
    }
}

void TestFovellaPlans::panoramaTurnedInEveryLayoutOfItsTableStaysEqual()
{
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRun(variant));
    QFETCH(int, radius);
    QFETCH(bool, pastLeft);
    Twin t;
    openTurningTwin(t, pastLeft ? 170 : 704 - radius, radius, variant, DWR_TURN_CHOSEN);
    QVERIFY(t.fast && t.reference);
    const GuardedPlanes guarded(t.frame);
    QVERIFY(guarded.ok());
    const uint32_t L = DWR_PTZ_LEFT, R = DWR_PTZ_RIGHT;
    struct Beat
    {
        uint32_t mode, command, speed;
        int repeat;
    };
    const Beat beats[] = {{2, L, 4, 6}, {2, 0, 0, 1}, {1, R, 9, 4}, {2, R, 23, 5}, {3, 0, 0, 2},
                          {2, L, 7, 3}, {1, 0, 0, 1}, {3, L, 5, 2}, {2, R, 3, 4},  {1, L, 23, 3}};
    tagDwrUDResultSt a{}, b{};
    int step = 0, turnedInModeTwo = 0;
    for (uint32_t install : {0u, 1u})
        for (const Beat &beat : beats)
            for (int n = 0; n < beat.repeat; ++n) {
                Step s;
                s.mode = beat.mode;
                s.install = install;
                s.command = beat.command;
                s.hSpeed = beat.speed;
                const int32_t before = t.fast->pst360Work->iDeferredTurn;
                // Window 6 is mode 3's panorama; mode 2 turns its own for any selection but its PTZ window's.
                stepBoth(t, s, {DWR_NO_WINDOW, 6, 0, 0, 0}, a, b, step++, &guarded);
                if (QTest::currentTestFailed())
                    return;
                turnedInModeTwo += beat.mode == 2 && t.fast->pst360Work->iDeferredTurn != before;
            }
    QVERIFY(turnedInModeTwo > 10);
}

void TestFovellaPlans::tableChangedByTheHostIsReadNotComputed_data()
{
    // A host may change the 360-degree table itself (the header exports it), and tell the handle by composing a
    // frame through the documented pipeline. A table that is no longer Init's, turned, must be read, not computed
    // from Init's formula: a row changed, or a column, on a table turned before. Each variant that computes.
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("wholeRow");
    for (const auto &variant : planVariants()) {
        if (variant.first < DWR_ISA_AVX2)
            continue;
        QTest::newRow(variant.second + ", a row") << variant.first << true;
        QTest::newRow(variant.second + ", a column") << variant.first << false;
    }
}

void TestFovellaPlans::tableChangedByTheHostIsReadNotComputed()
{
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRun(variant));
    QFETCH(bool, wholeRow);
    Twin t;
    openTurningTwin(t, 704 - 259, 259, variant, DWR_TURN_COMPUTED);
    QVERIFY(t.fast && t.reference);
    const GuardedPlanes guarded(t.frame);
    QVERIFY(guarded.ok());
    tagDwrUDResultSt a{}, b{};
    int step = 0;
    const auto drag = [&](int frames, Fast how) {
        for (int n = 0; n < frames && !QTest::currentTestFailed(); ++n) {
            Step s;
            s.mode = 1;
            s.command = DWR_PTZ_RIGHT;
            s.hSpeed = 6;
            stepBoth(t, s, {DWR_NO_WINDOW, 0, 0, 0, 0}, a, b, step++, &guarded, how);
        }
    };
    // Dragged first, so that the stored table is turned when the documented pipeline settles it.
    drag(4, Fast::Work);
    // The same logical entries in both: the fast handle's table holds them its deferred turn further on.
    const int32_t columns = t.fast->pst360Work->usWidth, rows = t.fast->pst360Work->usHeight;
    for (tagDwrUDParamSt *h : {t.fast.get(), t.reference.get()})
        for (int32_t i = wholeRow ? rows / 2 : 0; i < (wholeRow ? rows / 2 + 1 : rows); ++i)
            for (int32_t c = wholeRow ? 0 : columns / 3; c < (wholeRow ? columns : columns / 3 + 1); ++c) {
                int16_t &x = h->pst360Work->psMapX[i * columns + (c + h->pst360Work->iDeferredTurn) % columns];
                x = static_cast<int16_t>(x + 1);
            }
    drag(1, Fast::Documented);
    drag(12, Fast::Work);
}

void TestFovellaPlans::panoramaOfALargeTableSwungStaysEqual_data()
{
    // A table too large to stay in cache (a 1600 x 1600 frame): where turns are computed, no plans are kept by
    // turn, and a pan held back and forth is computed on every frame; elsewhere the plans are kept as on small
    // tables. Each plan form.
    QTest::addColumn<int>("variant");
    for (const auto &variant : planVariants())
        QTest::newRow(variant.second) << variant.first;
}

void TestFovellaPlans::panoramaOfALargeTableSwungStaysEqual()
{
    QFETCH(int, variant);
    FISHEYE_SKIP_IF(whyNotRun(variant));
    const int side = 1600, radius = 760;
    Twin t;
    t.frame = makeFrame(side, side, side, side - radius, side - radius, radius);
    openVariantTwin(t, variant);
    QVERIFY(t.fast && t.reference);
    QCOMPARE(UD_isa_level(t.fast.get()), variant);
    const GuardedPlanes guarded(t.frame);
    QVERIFY(guarded.ok());
    const uint32_t L = DWR_PTZ_LEFT, R = DWR_PTZ_RIGHT;
    const PanBeat beats[] = {{0, 0, 1}, {R, 5, 1}, {L, 5, 1}, {R, 5, 1}, {L, 5, 1}, {R, 5, 1}, {0, 0, 2},
                             {L, 5, 1}, {R, 5, 1}, {L, 5, 1}, {R, 9, 3}, {0, 0, 1}, {L, 9, 1}, {R, 9, 1}};
    tagDwrUDResultSt a{}, b{};
    int step = 0;
    for (uint32_t install : {0u, 1u})
        for (const PanBeat &beat : beats)
            for (int n = 0; n < beat.repeat; ++n) {
                Step s;
                s.mode = 1;
                s.install = install;
                s.command = beat.command;
                s.hSpeed = beat.speed;
                stepBoth(t, s, {DWR_NO_WINDOW, 0, 0, 0, 0}, a, b, step++, &guarded);
                if (QTest::currentTestFailed())
                    return;
            }
}

QTEST_GUILESS_MAIN(TestFovellaPlans)
#include "tst_fovella_plans.moc"
