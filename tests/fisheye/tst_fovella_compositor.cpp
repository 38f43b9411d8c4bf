// Work composes through the handle's compositor (resampling plans, long-lived workers, partial clears). These
// tests run Work and the documented pipeline (UD_fill_image with the threaded kernels) side by side on twin
// handles over long scripted sessions and require the same bytes and the same bookkeeping after every frame.

#include "fisheye_fixture.h"

#include <QtTest>

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace fisheye;

namespace {

// A small deterministic generator, so that a failing step can be replayed.
class Script
{
public:
    explicit Script(uint32_t seed)
        : m_state(seed)
    {}
    uint32_t next(uint32_t n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % n;
    }

private:
    uint32_t m_state;
};

int32_t groupOf(uint32_t mode)
{
    if (mode == 4 || mode == 7 || mode == 8)
        return 1;
    if (mode >= 1 && mode <= 3)
        return 2;
    return mode >= 10 && mode <= 12 ? 3 : 0;
}

struct Twin
{
    Frame frame;
    HitScript fastHits, referenceHits;
    Handle fast, reference;
};

// Every PTZ window of both handles tilted past the horizon, in both installs.
void tiltPastHorizon(Twin &t)
{
    for (tagDwrUDParamSt *h : {t.fast.get(), t.reference.get()}) {
        tagDwrPtzWorkSt *w = h->pstPtzWork;
        for (int o = 0; o < 2; ++o) {
            w->stMode2.afTilt[o][0] = 2.9f;
            for (int k = 0; k < 6; ++k)
                w->stMode3.afTilt[o][k] = 2.4f;
            for (int k = 0; k < 3; ++k)
                w->stMode4.afTilt[o][k] = 2.4f;
            for (int k = 0; k < 4; ++k)
                w->stMode7.afTilt[o][k] = 3.1f;
            for (int k = 0; k < 8; ++k)
                w->stMode8.afTilt[o][k] = 2.0f + 0.1f * float(k);
        }
    }
}

// Twin handles on a 704 x 576 frame whose circle has the given centre column and radius, their PTZ windows
// tilted past the horizon when asked.
void openTwin(Twin &t, int cx, int radius, bool pastHorizon)
{
    t.frame = makeFrame(704, 576, 704, cx, 288, radius);
    t.fast = makeHandle(t.frame, &t.fastHits);
    t.reference = makeHandle(t.frame, &t.referenceHits);
    if (pastHorizon && t.fast && t.reference)
        tiltPastHorizon(t);
}

// The plan forms this CPU runs, with a name each for test rows.
QList<QPair<int32_t, QByteArray>> planForms()
{
    QList<QPair<int32_t, QByteArray>> forms{{DWR_PLAN_PORTABLE, "portable plans"}};
    if ((UD_plan_forms() >> DWR_PLAN_SHUFFLE) & 1u)
        forms.append({DWR_PLAN_SHUFFLE, "shuffle plans"});
    return forms;
}

// The kernels of moving windows this CPU runs, the widest first, with a name each for test rows.
QList<QPair<int32_t, QByteArray>> movingKernels()
{
    QList<QPair<int32_t, QByteArray>> kernels;
    if ((UD_moving_kernels() >> DWR_MOVING_WIDE) & 1u)
        kernels.append({DWR_MOVING_WIDE, "wide kernels"});
    kernels.append({DWR_MOVING_SSE2, "SSE2 kernels"});
    return kernels;
}

// A copy of a frame's planes, each at the very end of a mapping followed by a page that may not be touched:
// a read past the plane's last byte faults.
class GuardedPlanes
{
public:
    explicit GuardedPlanes(const Frame &f)
        : m_y(place(f.y))
        , m_uv(place(f.uv))
    {}
    ~GuardedPlanes()
    {
        for (const Mapping &m : {m_y, m_uv})
            if (m.base != MAP_FAILED)
                munmap(m.base, m.size);
    }
    GuardedPlanes(const GuardedPlanes &) = delete;
    GuardedPlanes &operator=(const GuardedPlanes &) = delete;

    bool ok() const { return m_y.plane != nullptr && m_uv.plane != nullptr; }
    // Work on the guarded copy: the frame record of the step, pointing at the guarded planes.
    int32_t work(tagDwrUDParamSt *h, Frame &f, const Step &s, tagDwrUDResultSt *result) const
    {
        tagDwrUDFrameSt record = frameRecord(f, s);
        record.pucY = m_y.plane;
        record.pucUV = m_uv.plane;
        return DWR_Undistort_InterfaceWork(h, &record, result);
    }

private:
    struct Mapping
    {
        void *base = MAP_FAILED;
        size_t size = 0;
        uint8_t *plane = nullptr;
    };
    static Mapping place(const std::vector<uint8_t> &bytes)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t data = (bytes.size() + page - 1) / page * page;
        Mapping m;
        m.size = data + page;
        m.base = mmap(nullptr, m.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m.base == MAP_FAILED)
            return m;
        uint8_t *guard = static_cast<uint8_t *>(m.base) + data;
        if (mprotect(guard, page, PROT_NONE) != 0)
            return m;
        m.plane = guard - bytes.size();
        std::memcpy(m.plane, bytes.data(), bytes.size());
        return m;
    }
    Mapping m_y, m_uv;
};

// Holds the calling thread to at most two of its cores while it lives (a handle made meanwhile keeps fewer
// threads than it has bands), then gives it back the cores it had.
class TwoCores
{
public:
    TwoCores()
    {
        CPU_ZERO(&m_had);
        m_held = sched_getaffinity(0, sizeof(m_had), &m_had) == 0;
        if (!m_held)
            return;
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
            if (CPU_ISSET(cpu, &m_had)) {
                CPU_SET(cpu, &two);
                ++kept;
            }
        m_held = sched_setaffinity(0, sizeof(two), &two) == 0;
    }
    ~TwoCores()
    {
        if (m_held)
            sched_setaffinity(0, sizeof(m_had), &m_had);
    }
    TwoCores(const TwoCores &) = delete;
    TwoCores &operator=(const TwoCores &) = delete;

private:
    cpu_set_t m_had;
    bool m_held = false;
};

// Frames of one command to the panorama (0: none) at one speed.
struct PanBeat
{
    uint32_t command, speed;
    int repeat;
};

} // namespace

class TestFovellaCompositor : public QObject
{
    Q_OBJECT
private slots:
    void workEqualsDocumentedPipeline_data();
    void workEqualsDocumentedPipeline();
    void steadyFramesAfterModeChangesStayEqual();
    void movingViewsEveryFrameStayEqual_data();
    void movingViewsEveryFrameStayEqual();
    void panoramaOutlinesOfRestingWindowsStayEqual_data();
    void panoramaOutlinesOfRestingWindowsStayEqual();
    void choicesAreCheckedAgainstTheCpu_data();
    void choicesAreCheckedAgainstTheCpu();
    void restingViewsInEachPlanFormStayEqual_data();
    void restingViewsInEachPlanFormStayEqual();
    void turningPanoramaStaysEqual_data();
    void turningPanoramaStaysEqual();
    void draggedPanoramaStaysEqual_data();
    void draggedPanoramaStaysEqual();
    void panoramaAtEachTurnStaysEqual_data();
    void panoramaAtEachTurnStaysEqual();

private:
    void compareHandles(Twin &t, const tagDwrUDResultSt &fast, const tagDwrUDResultSt &reference, int step);
    // One frame on both handles with the same host reply into their result records, then the comparison. The
    // fast handle works on the guarded planes when given, or composes through the documented pipeline too.
    enum class Fast
    {
        Work,
        Documented
    };
    void stepBoth(Twin &t, const Step &s, const tagDwrHitReplySt &reply, tagDwrUDResultSt &a, tagDwrUDResultSt &b,
                  int step, const GuardedPlanes *guarded = nullptr, Fast fast = Fast::Work);
    // The 360-degree panorama turned by the beats in each install (0, 1, 0) on twin handles over a 704 x 576
    // frame whose circle touches its right and bottom edges, or is centred at pastLeftCentre past its left edge;
    // the fast handle works on guarded planes in the given plan form and turn reader. modeAt(step, beat step) gives the
    // layout of a frame; documentedAt(beat step), the frames the fast handle composes through the documented pipeline.
    void turnPanorama(int form, int radius, bool pastLeft, int pastLeftCentre, const std::vector<PanBeat> &beats,
                      const std::function<uint32_t(int, int)> &modeAt, const std::function<bool(int)> &documentedAt,
                      int reader = DWR_TURN_CHOSEN);
};

void TestFovellaCompositor::compareHandles(Twin &t, const tagDwrUDResultSt &a, const tagDwrUDResultSt &b, int step)
{
    const tagDwrUDParamSt *ha = t.fast.get(), *hb = t.reference.get();
    const QByteArray where = QByteArray("step ") + QByteArray::number(step);
    QVERIFY2(a.uiWidth == b.uiWidth && a.uiHeight == b.uiHeight && a.uiPitch == b.uiPitch, where);
    QVERIFY2(a.stWindows.uiCount == b.stWindows.uiCount, where);
    for (uint32_t i = 0; i < a.stWindows.uiCount && i < DWR_MAX_WINDOWS; ++i) {
        const tagDwrWindowSt &wa = a.stWindows.astWindow[i], &wb = b.stWindows.astWindow[i];
        QVERIFY2(wa.uiId == wb.uiId && wa.uiWidth == wb.uiWidth && wa.uiHeight == wb.uiHeight &&
                     wa.uiViewKind == wb.uiViewKind && wa.usLeft == wb.usLeft && wa.usBottom == wb.usBottom &&
                     wa.pucY - a.pucY == wb.pucY - b.pucY && wa.pucU - a.pucUV == wb.pucU - b.pucUV,
                 where);
    }
    const auto firstDifference = [](const uint8_t *x, const uint8_t *y, size_t size) {
        if (std::memcmp(x, y, size) == 0)
            return size;
        size_t at = 0;
        while (x[at] == y[at])
            ++at;
        return at;
    };
    const size_t y = firstDifference(ha->pucOutY, hb->pucOutY, DWR_OUTPUT_Y_BYTES);
    QVERIFY2(y == DWR_OUTPUT_Y_BYTES, qPrintable(where + " Y byte " + QByteArray::number(qulonglong(y))));
    const size_t uv = firstDifference(ha->pucOutUV, hb->pucOutUV, DWR_OUTPUT_UV_BYTES);
    QVERIFY2(uv == DWR_OUTPUT_UV_BYTES, qPrintable(where + " chroma byte " + QByteArray::number(qulonglong(uv))));
    const int n = UD_maskSide(static_cast<int>(ha->uiRadius));
    QVERIFY2(std::memcmp(ha->pucMask, hb->pucMask, static_cast<size_t>(n) * n) == 0, where + " coverage mask");
    QVERIFY2(std::memcmp(ha->ausCentre, hb->ausCentre, sizeof(ha->ausCentre)) == 0, where + " window centres");
    // The windows' maps, rebuilt in the compositor's pieces on one side and by the map update on the other.
    const int16_t *sizes = ha->pstSizes->asSize;
    const size_t mapEntries = size_t(std::max<int>(sizes[20], 1024)) * size_t(std::max<int>(sizes[21], 640));
    QVERIFY2(std::memcmp(ha->pstPtzWork->psMapX, hb->pstPtzWork->psMapX, mapEntries * sizeof(int16_t)) == 0 &&
                 std::memcmp(ha->pstPtzWork->psMapY, hb->pstPtzWork->psMapY, mapEntries * sizeof(int16_t)) == 0,
             where + " window maps");
    QVERIFY2(std::memcmp(&ha->stOrigin, &hb->stOrigin, sizeof(ha->stOrigin)) == 0, where + " pointer state");
    QVERIFY2(std::memcmp(&ha->stCurParam, &hb->stCurParam, sizeof(ha->stCurParam)) == 0, where + " selection");
    QVERIFY2(std::memcmp(ha->aiRotation, hb->aiRotation, sizeof(ha->aiRotation)) == 0, where + " rotations");
    QVERIFY2(std::memcmp(ha->pst360Work->aiPending, hb->pst360Work->aiPending, sizeof(ha->pst360Work->aiPending)) == 0,
             where + " pending turns");
    QVERIFY2(ha->uiLastMode == hb->uiLastMode && ha->uiLastInstall == hb->uiLastInstall, where);
    const tagCorrectContourSt *ca = ha->pstContour, *cb = hb->pstContour;
    QVERIFY2(std::memcmp(ca->pusCount, cb->pusCount, 9 * sizeof(uint16_t)) == 0 &&
                 std::memcmp(ca->psThick, cb->psThick, 9 * sizeof(int16_t)) == 0 &&
                 std::memcmp(ca->psThin, cb->psThin, 9 * sizeof(int16_t)) == 0 &&
                 std::memcmp(ca->psX, cb->psX, DWR_CONTOUR_POINTS * sizeof(int16_t)) == 0 &&
                 std::memcmp(ca->psY, cb->psY, DWR_CONTOUR_POINTS * sizeof(int16_t)) == 0 &&
                 ca->iCentreLayout == cb->iCentreLayout,
             where + " contour");
    QCOMPARE(t.fastHits.calls, t.referenceHits.calls);
    QVERIFY2(std::memcmp(&t.fastHits.last, &t.referenceHits.last, sizeof(tagDwrHitInfoSt)) == 0, where + " hit record");
}

void TestFovellaCompositor::stepBoth(Twin &t, const Step &s, const tagDwrHitReplySt &reply, tagDwrUDResultSt &a,
                                     tagDwrUDResultSt &b, int step, const GuardedPlanes *guarded, Fast fast)
{
    t.fastHits.reply = reply;
    t.referenceHits.reply = reply;
    StdoutCapture quiet;
    const int32_t ra = fast == Fast::Documented ? referenceWork(t.fast.get(), t.frame, s, &a)
                       : guarded != nullptr     ? guarded->work(t.fast.get(), t.frame, s, &a)
                                                : work(t.fast.get(), t.frame, s, &a);
    const int32_t rb = referenceWork(t.reference.get(), t.frame, s, &b);
    quiet.take();
    QCOMPARE(ra, rb);
    compareHandles(t, a, b, step);
}

void TestFovellaCompositor::workEqualsDocumentedPipeline_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<int>("radius");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("form");
    for (const auto &form : planForms()) {
        QTest::newRow("circle inside, padded pitch, " + form.second)
            << 640 << 480 << 672 << 320 << 240 << 200 << 7u << form.first;
        QTest::newRow("odd radius past top and bottom, " + form.second)
            << 704 << 480 << 704 << 352 << 240 << 261 << 11u << form.first;
        QTest::newRow("circle past the left edge, " + form.second)
            << 640 << 480 << 640 << 150 << 240 << 199 << 13u << form.first;
        QTest::newRow("smallest radius, " + form.second) << 352 << 288 << 352 << 176 << 144 << 38 << 17u << form.first;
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
    QFETCH(int, form);
    Twin t;
    t.frame = makeFrame(width, height, pitch, cx, cy, radius);
    t.fast = makeHandle(t.frame, &t.fastHits);
    t.reference = makeHandle(t.frame, &t.referenceHits);
    QVERIFY(t.fast && t.reference);
    QCOMPARE(UD_set_plan_form(t.fast.get(), form), 0);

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
    // windows tilted past the horizon, in every moving layout, with each kernel of moving windows the CPU runs.
    QTest::addColumn<int>("kernel");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("cx");
    QTest::addColumn<bool>("pastHorizon");
    QTest::addColumn<bool>("twoCores");
    for (const auto &kernel : movingKernels()) {
        for (uint mode : {1u, 2u, 3u, 4u, 7u, 8u, 10u, 12u}) {
            const QByteArray m = kernel.second + ", mode " + QByteArray::number(mode);
            QTest::newRow(m + ", odd radius") << kernel.first << mode << 261 << 352 << false << false;
            QTest::newRow(m + ", odd radius past the left edge")
                << kernel.first << mode << 283 << 200 << false << false;
            if (mode >= 2 && mode <= 8)
                QTest::newRow(m + ", tilted past the horizon") << kernel.first << mode << 199 << 352 << true << false;
        }
        // Handles made on a thread held to two cores run the same pieces on fewer threads.
        for (uint mode : {1u, 2u, 8u, 12u})
            QTest::newRow(kernel.second + ", mode " + QByteArray::number(mode) + ", handles made on two cores")
                << kernel.first << mode << 283 << 200 << (mode == 8) << true;
    }
}

void TestFovellaCompositor::movingViewsEveryFrameStayEqual()
{
    QFETCH(int, kernel);
    QFETCH(uint, mode);
    QFETCH(int, radius);
    QFETCH(int, cx);
    QFETCH(bool, pastHorizon);
    QFETCH(bool, twoCores);
    Twin t;
    {
        std::unique_ptr<TwoCores> held(twoCores ? new TwoCores : nullptr);
        openTwin(t, cx, radius, pastHorizon);
    }
    QVERIFY(t.fast && t.reference);
    QCOMPARE(UD_set_moving_kernel(t.fast.get(), kernel), 0);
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
    openTwin(t, cx, radius, pastHorizon);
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

void TestFovellaCompositor::choicesAreCheckedAgainstTheCpu_data()
{
    // The plan forms of resting views, the kernels of moving windows and the readers of a turning panorama: the
    // first runs everywhere; one the CPU lacks, an unknown one or a missing handle is refused and leaves the
    // handle's choice as it was. Every reader runs on any CPU.
    QTest::addColumn<int>("choice");
    QTest::addColumn<uint>("available");
    QTest::addColumn<int>("everywhere");
    QTest::addColumn<int>("widest");
    QTest::newRow("plan forms") << 0 << uint(UD_plan_forms()) << DWR_PLAN_PORTABLE << DWR_PLAN_SHUFFLE;
    QTest::newRow("kernels of moving windows") << 1 << uint(UD_moving_kernels()) << DWR_MOVING_SSE2 << DWR_MOVING_WIDE;
    QTest::newRow("readers of turning panoramas") << 2 << 0xFu << DWR_TURN_CHOSEN << DWR_TURN_STRAIGHT;
}

void TestFovellaCompositor::choicesAreCheckedAgainstTheCpu()
{
    QFETCH(int, choice);
    QFETCH(uint, available);
    QFETCH(int, everywhere);
    QFETCH(int, widest);
    const auto choose = [choice](tagDwrUDParamSt *h, int32_t value) {
        return choice == 2   ? UD_set_turn_reader(h, value)
               : choice == 1 ? UD_set_moving_kernel(h, value)
                             : UD_set_plan_form(h, value);
    };
    QVERIFY((available >> everywhere) & 1u);
    QCOMPARE(available >> (widest + 1), 0u);
    Frame f = makeFrame(352, 288, 352, 176, 144, 120);
    Handle h = makeHandle(f, nullptr);
    QVERIFY(h);
    QCOMPARE(choose(nullptr, everywhere), 1);
    QCOMPARE(choose(h.get(), -1), 1);
    QCOMPARE(choose(h.get(), widest + 1), 1);
    QCOMPARE(choose(h.get(), widest), (available >> widest) & 1u ? 0 : 1);
    QCOMPARE(choose(h.get(), everywhere), 0);
}

void TestFovellaCompositor::restingViewsInEachPlanFormStayEqual_data()
{
    // Views at rest are resampled through their plans, in each form the CPU runs: every layout, windows moved
    // to several pans, tilts and zooms and left to rest, both installs. The frame's planes end where their
    // mappings end, and the circle touches the frame's right and bottom edges, so the views read up to the
    // planes' last rows.
    QTest::addColumn<int>("form");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("pastHorizon");
    for (const auto &form : planForms())
        for (uint mode : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 10u, 11u, 12u}) {
            const QByteArray m = form.second + ", mode " + QByteArray::number(mode);
            QTest::newRow(m + ", odd radius") << form.first << mode << 287 << false;
            if (mode >= 2 && mode <= 8)
                QTest::newRow(m + ", tilted past the horizon") << form.first << mode << 251 << true;
        }
}

void TestFovellaCompositor::restingViewsInEachPlanFormStayEqual()
{
    QFETCH(int, form);
    QFETCH(uint, mode);
    QFETCH(int, radius);
    QFETCH(bool, pastHorizon);
    Twin t;
    const int width = 704, height = 576;
    t.frame = makeFrame(width, height, width, width - radius, height - radius, radius,
                        mode >= 9 ? Scene::Wall : Scene::Ceiling);
    t.fast = makeHandle(t.frame, &t.fastHits);
    t.reference = makeHandle(t.frame, &t.referenceHits);
    QVERIFY(t.fast && t.reference);
    QVERIFY(t.fast->uiCircleInside);
    if (pastHorizon)
        tiltPastHorizon(t);
    QCOMPARE(UD_set_plan_form(t.fast.get(), form), 0);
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

void TestFovellaCompositor::turningPanoramaStaysEqual_data()
{
    // The 360-degree panorama turned on every frame, in each plan form: swung back and forth between two and
    // three turns (the plans kept by turn come back), turned one way past a whole turn and back (every turn
    // new), resting between swings, in both installs, and left for another layout and back. The planes end
    // where their mappings end and the circle touches the frame's right and bottom edges, or lies past its
    // left edge.
    // Turns with no plan kept are read as the handle chooses, and through the bytes of the table rows.
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("pastLeft");
    QTest::addColumn<int>("reader");
    for (const auto &form : planForms()) {
        QTest::newRow(form.second + ", odd radius") << form.first << 261 << false << DWR_TURN_CHOSEN;
        QTest::newRow(form.second + ", even radius") << form.first << 250 << false << DWR_TURN_CHOSEN;
        QTest::newRow(form.second + ", odd radius past the left edge") << form.first << 283 << true << DWR_TURN_CHOSEN;
        QTest::newRow(form.second + ", odd radius, bytes of the rows") << form.first << 261 << false << DWR_TURN_BYTES;
    }
}

void TestFovellaCompositor::turnPanorama(int form, int radius, bool pastLeft, int pastLeftCentre,
                                         const std::vector<PanBeat> &beats,
                                         const std::function<uint32_t(int, int)> &modeAt,
                                         const std::function<bool(int)> &documentedAt, int reader)
{
    Twin t;
    const int width = 704, height = 576;
    t.frame = makeFrame(width, height, width, pastLeft ? pastLeftCentre : width - radius, height - radius, radius);
    t.fast = makeHandle(t.frame, &t.fastHits);
    t.reference = makeHandle(t.frame, &t.referenceHits);
    QVERIFY(t.fast && t.reference);
    QCOMPARE(UD_set_plan_form(t.fast.get(), form), 0);
    QCOMPARE(UD_set_turn_reader(t.fast.get(), reader), 0);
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

void TestFovellaCompositor::turningPanoramaStaysEqual()
{
    QFETCH(int, form);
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
        form, radius, pastLeft, 200, beats, [](int step, int) { return step % 23 == 22 ? 4u : 1u; },
        [](int beatStep) { return beatStep == 12 || beatStep == 33; }, reader);
}

void TestFovellaCompositor::draggedPanoramaStaysEqual_data()
{
    // The 360-degree panorama dragged one way frame after frame, so that no turn comes back: slowly (a few
    // columns a frame), then fast past a whole turn both ways (the columns a view reads wrap round the table),
    // in each plan form and both installs. Radii odd and even, the smallest a handle takes among them; the
    // planes end where their mappings end.
    // Each way of reading a turn: as the handle chooses, through the bytes of the table rows, and straight from
    // the table.
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("pastLeft");
    QTest::addColumn<int>("reader");
    const QList<QPair<int, QByteArray>> readers{
        {DWR_TURN_CHOSEN, ""}, {DWR_TURN_BYTES, ", bytes of the rows"}, {DWR_TURN_STRAIGHT, ", straight"}};
    for (const auto &form : planForms())
        for (const auto &reader : readers) {
            QTest::newRow(form.second + ", odd radius" + reader.second) << form.first << 277 << false << reader.first;
            QTest::newRow(form.second + ", even radius past the left edge" + reader.second)
                << form.first << 252 << true << reader.first;
            QTest::newRow(form.second + ", small odd radius" + reader.second)
                << form.first << 39 << false << reader.first;
        }
}

void TestFovellaCompositor::draggedPanoramaStaysEqual()
{
    QFETCH(int, form);
    QFETCH(int, radius);
    QFETCH(bool, pastLeft);
    QFETCH(int, reader);
    const uint32_t L = DWR_PTZ_LEFT, R = DWR_PTZ_RIGHT;
    // Speed 1 turns by a few columns; speed 23 by about a sixteenth of a turn.
    const std::vector<PanBeat> beats = {{0, 0, 1},   {R, 1, 12}, {0, 0, 1},   {R, 2, 6}, {L, 1, 5},
                                        {R, 23, 20}, {0, 0, 1},  {L, 23, 20}, {L, 4, 3}};
    // Another layout once per install: the offsets must still fit when the panorama comes back. Once per
    // install, in the middle of the fast drag, both handles compose through the documented pipeline, which
    // turns the stored table itself: no offset made before may serve after it.
    turnPanorama(
        form, radius, pastLeft, 190, beats, [](int, int beatStep) { return beatStep == 30 ? 8u : 1u; },
        [](int beatStep) { return beatStep == 40; }, reader);
}

void TestFovellaCompositor::panoramaAtEachTurnStaysEqual_data()
{
    // The 360-degree panorama set to chosen turns of its table (the handle's deferred turn moved on, as a drag
    // would, by the step to the next), each read by every reader in each plan form: no turn, a column either way,
    // half a turn, turns whose first block of view columns wraps round the table's end (view 0's and view 1's),
    // and one held for a frame, in both installs; radii odd and even, the circle past the frame's left edge.
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("pastLeft");
    QTest::addColumn<int>("reader");
    const QList<QPair<int, QByteArray>> readers{{DWR_TURN_OFFSETS, "offsets of the rows"},
                                                {DWR_TURN_BYTES, "bytes of the rows"},
                                                {DWR_TURN_STRAIGHT, "straight"}};
    for (const auto &form : planForms())
        for (const auto &reader : readers) {
            QTest::newRow(form.second + ", " + reader.second + ", odd radius")
                << form.first << 271 << false << reader.first;
            QTest::newRow(form.second + ", " + reader.second + ", even radius past the left edge")
                << form.first << 246 << true << reader.first;
        }
}

void TestFovellaCompositor::panoramaAtEachTurnStaysEqual()
{
    QFETCH(int, form);
    QFETCH(int, radius);
    QFETCH(bool, pastLeft);
    QFETCH(int, reader);
    Twin t;
    t.frame = makeFrame(704, 576, 704, pastLeft ? 180 : 704 - radius, 576 - radius, radius);
    t.fast = makeHandle(t.frame, &t.fastHits);
    t.reference = makeHandle(t.frame, &t.referenceHits);
    QVERIFY(t.fast && t.reference);
    QCOMPARE(UD_set_plan_form(t.fast.get(), form), 0);
    QCOMPARE(UD_set_turn_reader(t.fast.get(), reader), 0);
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

QTEST_GUILESS_MAIN(TestFovellaCompositor)
#include "tst_fovella_compositor.moc"
