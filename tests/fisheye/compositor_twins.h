#pragma once

// Twin handles for the compositor's tests: Work on one, the documented pipeline on the other, over the same
// frames and host replies, compared byte for byte with all their bookkeeping after every frame.

#include "fisheye_fixture.h"

#include <QtTest>

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace fisheye {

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

inline int32_t groupOf(uint32_t mode)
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
inline void tiltPastHorizon(Twin &t)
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

// The variants that differ in how resting views are resampled: plans in the byte-shuffle forms, plans in the gather
// form read by eight-lane gathers, and portable plans.
inline QList<Variant> planVariants()
{
    return {variant(DWR_ISA_AVX512), variant(DWR_ISA_AVX2), variant(DWR_ISA_SSE2)};
}

// The variants that differ in how moving windows are projected and copied: wide kernels with three-operand steps,
// three-operand steps alone, and SSE2 throughout.
inline QList<Variant> movingVariants()
{
    return {variant(DWR_ISA_AVX512), variant(DWR_ISA_AVX2), variant(DWR_ISA_SSE2)};
}

// Why a row of movingVariants() cannot run here (empty when it can): as whyNotRun, and the AVX2 variant's rows
// are left to the AVX-512 variant's where the CPU runs both, since those copy by the same steps.
inline QByteArray whyNotRunMoving(int32_t level)
{
    if (level == DWR_ISA_AVX2 && whyNotRun(DWR_ISA_AVX512).isEmpty())
        return "variant avx2 skipped: the avx512 rows copy moving windows by the same steps";
    return whyNotRun(level);
}

// For the fast handle of a twin: the variant the handle chooses itself (the widest the CPU runs, or the one the
// run's DWR_ISA names).
constexpr int32_t kOwnChoice = -1;

// Twin handles over the frame, the fast one running the given variant.
inline void openVariantTwin(Twin &t, int32_t level)
{
    if (level == kOwnChoice) {
        t.fast = makeHandle(t.frame, &t.fastHits);
    } else {
        const VariantScope chosen(UD_isa_name(level));
        t.fast = makeHandle(t.frame, &t.fastHits);
    }
    t.reference = makeHandle(t.frame, &t.referenceHits);
}

// Twin handles on a 704 x 576 frame whose circle has the given centre column and radius, the fast one running the
// given variant, their PTZ windows tilted past the horizon when asked.
inline void openTwin(Twin &t, int32_t level, int cx, int radius, bool pastHorizon)
{
    t.frame = makeFrame(704, 576, 704, cx, 288, radius);
    openVariantTwin(t, level);
    if (pastHorizon && t.fast && t.reference)
        tiltPastHorizon(t);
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

// How the fast handle of a step composes: through Work, or through the documented pipeline too.
enum class Fast
{
    Work,
    Documented
};

// The hit test's reading of single cells against the reference mask, on cells at the edges of each window's
// coverage (inside and outside it), where a cell's test turns on one sample: up to 16 pairs a window, spread.
inline void compareCoverageEdges(const tagDwrUDParamSt *fast, const uint8_t *mask, int n, const QByteArray &where)
{
    for (int k = 0; k < 8; ++k) {
        std::vector<std::pair<int, int>> edges; // the cell and its right or lower neighbour differ
        const auto bit = [&](int x, int y) { return (mask[size_t(y) * n + x] >> k) & 1; };
        for (int y = 0; y + 1 < n; ++y)
            for (int x = 0; x + 1 < n; ++x)
                if (bit(x, y) != bit(x + 1, y) || bit(x, y) != bit(x, y + 1))
                    edges.emplace_back(x, y);
        const size_t step = std::max<size_t>(1, edges.size() / 16);
        for (size_t i = 0; i < edges.size(); i += step)
            for (const auto &[x, y] : {edges[i], std::make_pair(edges[i].first + 1, edges[i].second),
                                       std::make_pair(edges[i].first, edges[i].second + 1)})
                QVERIFY2(UD_coverage_cell(fast, k, x, y) == bit(x, y),
                         qPrintable(where + " coverage of window " + QByteArray::number(k) + " at cell " +
                                    QByteArray::number(x) + "," + QByteArray::number(y)));
    }
}

// Compares the two handles after a step: result records, output bytes, coverage, maps and bookkeeping.
inline void compareHandles(Twin &t, const tagDwrUDResultSt &a, const tagDwrUDResultSt &b, int step)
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
    // The coverage as the hit test reads it: Work leaves a moving window's cells to be found from its map.
    const int n = UD_maskSide(static_cast<int>(ha->uiRadius));
    std::vector<uint8_t> coverage(static_cast<size_t>(n) * n);
    QCOMPARE(UD_coverage(ha, coverage.data()), 0);
    QVERIFY2(std::memcmp(coverage.data(), hb->pucMask, coverage.size()) == 0, where + " coverage mask");
    compareCoverageEdges(ha, hb->pucMask, n, where);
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

inline void stepBoth(Twin &t, const Step &s, const tagDwrHitReplySt &reply, tagDwrUDResultSt &a, tagDwrUDResultSt &b,
                     int step, const GuardedPlanes *guarded = nullptr, Fast fast = Fast::Work)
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

} // namespace fisheye
