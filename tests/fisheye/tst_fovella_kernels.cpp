// The fill kernels and table builders against their banded twins: the same bytes and bookkeeping (the SSE2
// projection within one pixel), with odd band splits, refused arguments, out-of-image sources, the direction
// test, the lane helpers, and bands whose threads cannot start.

#include "fisheye_fixture.h"

#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

using namespace fisheye;

// Thread starts the next calls of pthread_create refuse, for the runner's fall-back to the calling thread.
static int g_refuseThreadStarts = 0;

// The executable's own definition is found before the threading library's, so thread starts made
// elsewhere in the process through the dynamic symbol land here. While the counter is positive a
// call takes one from it and returns EAGAIN, the ordinary code for lack of resources, without
// creating a thread or touching *thread. With the counter at zero the call passes straight
// through.
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*run)(void *), void *arg)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    // RTLD_NEXT asks for the next definition after this one in search order; calling
    // pthread_create by name here would recurse. The static is set once, on the first call.
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (g_refuseThreadStarts > 0) {
        // Counting down lets a test read back afterwards how many starts were refused: 1000
        // falling to 997 means three attempts.
        --g_refuseThreadStarts;
        return EAGAIN;
    }
    return real(thread, attr, run, arg);
}

namespace {

// The circle band of a frame as Work hands it to the kernels: 2r rows, U rows then V rows.
struct Band
{
    // The image record points into these vectors, so a Band must outlive each kernel call that
    // reads it.
    std::vector<uint8_t> y, uv;
    tagDWRImageSt image{};
};

// Copies the rows from cy - r to cy + r - 1 into a buffer of 2r rows, so the circle's centre
// always lies at band row r. With cy 288 and r 281, band row 0 is frame row 7. Rows the frame does
// not have keep their black filling, as the copy is skipped for them.
Band bandOf(Frame &f)
{
    Band b;
    const int r = f.radius, pitch = f.pitch;
    b.y.assign(size_t(pitch) * 2 * r, 0);
    // Both chroma planes fit here: r rows of pitch / 2 bytes for U, then the same for V. The value
    // 128 is neutral chroma, so together with luma 0 an uncopied row is black.
    b.uv.assign(size_t(pitch) * r, 128);
    for (int row = 0; row < 2 * r; ++row) {
        const int k = row - r + f.cy;
        if (k >= 0 && k < f.height)
            std::memcpy(&b.y[size_t(row) * pitch], &f.y[size_t(k) * pitch], size_t(pitch));
    }
    for (int row = 0; row < r; ++row) {
        // Chroma has half the rows, so the first one is half the first luma row: (288 - 281) / 2
        // gives chroma row 3, rounded down.
        const int k = row + (f.cy - r) / 2;
        if (k >= 0 && k < f.height / 2) {
            std::memcpy(&b.uv[size_t(row) * (pitch / 2)], f.u() + size_t(k) * (pitch / 2), size_t(pitch / 2));
            // V starts r chroma rows after U, directly behind it, which is half the 2r luma rows
            // given as the image height.
            std::memcpy(&b.uv[size_t(r + row) * (pitch / 2)], f.v() + size_t(k) * (pitch / 2), size_t(pitch / 2));
        }
    }
    // The pointers stay valid when b is returned, because moving a vector hands over its heap
    // buffer. A copy of a Band would still point into the buffers of the one it was copied from.
    b.image = {uint16_t(f.width), uint16_t(2 * r), uint16_t(pitch), 0, b.y.data(), b.uv.data()};
    return b;
}

// A view of w x h inside a larger plane filled with a marker, so writes outside the view show up.
struct Canvas
{
    int w, h, pitch, planeHeight;
    std::vector<uint8_t> y, uv;
    tagDWRImageSt image{};

    // Leaves a margin of 8 columns on each side and 4 rows above and below, halved for chroma. The
    // image record points at the view's first sample inside the canvas's own vectors, so pass a
    // Canvas by reference; a copy would have its record aimed at the original's pixels.
    Canvas(int width, int height)
        : w(width)
        , h(height)
        , pitch(width + 16)
        , planeHeight(height + 8)
    {
        y.assign(size_t(pitch) * planeHeight, 0x5A);
        // The one buffer holds U and then V, each with half the pitch and half the rows of the
        // luma plane.
        uv.assign(size_t(pitch) * planeHeight / 2, 0x5A);
        image = {uint16_t(w),
                 uint16_t(h),
                 uint16_t(pitch),
                 uint16_t(planeHeight),
                 y.data() + 4 * pitch + 8,
                 uv.data() + 2 * (pitch / 2) + 4};
    }
    // Compares whole planes, margins included, so a stray write by just one of two kernels also
    // counts as a difference.
    bool sameAs(const Canvas &o) const { return y == o.y && uv == o.uv; }
    // Looks for the marker in the luma margins. It complements sameAs, which cannot notice twins
    // that both write the same stray bytes.
    bool untouchedOutside() const
    {
        for (int row = 0; row < planeHeight; ++row)
            for (int col = 0; col < pitch; ++col) {
                const bool inside = row >= 4 && row < 4 + h && col >= 8 && col < 8 + w;
                if (!inside && y[size_t(row) * pitch + col] != 0x5A)
                    return false;
            }
        return true;
    }
    int luma(int row, int col) const { return image.pucY[size_t(row) * pitch + col]; }
    int u(int row, int col) const { return image.pucU[size_t(row) * (pitch / 2) + col]; }
    // V is reached from the view's first U sample by skipping one whole U plane, margins included,
    // so the view's offset carries over. For a 16 x 8 view the pitch is 32 and the plane has 16
    // rows, so V lies 16 * 8 = 128 bytes further on.
    int v(int row, int col) const
    {
        return image.pucU[size_t(pitch / 2) * (planeHeight / 2) + size_t(row) * (pitch / 2) + col];
    }
};

// Everything one kernel call may write besides the pixels.
struct Books
{
    std::vector<uint8_t> mask;
    // The vectors are built in full with parentheses because braces around the count would make a
    // vector of one element.
    std::vector<int16_t> x = std::vector<int16_t>(DWR_CONTOUR_POINTS), y = std::vector<int16_t>(DWR_CONTOUR_POINTS);
    tagDwrAreaMaskSt area{};
    tagTTTTmpTrySt collector{};

    // Prepares the records a kernel call writes to: a square coverage mask of zeros, a zero centre
    // and an empty point list with room for DWR_CONTOUR_POINTS. Both records point into this
    // object's vectors, so it has to stay alive during the call.
    Books(int radius, int index, int selected, int16_t direction)
        : mask(size_t(UD_maskSide(radius)) * UD_maskSide(radius), 0)
    {
        area = {mask.data(), uint16_t(radius), index, selected, 0, 0, direction};
        collector = {0, x.data(), y.data(), DWR_CONTOUR_POINTS};
    }
    // Compares what a call puts out: coverage, outline points, their count and the window centre.
    // The radius, index, selection and direction are inputs, which the tests give alike to both
    // sides. The point arrays are compared at full length, so writes beyond the count show up as
    // well.
    bool sameAs(const Books &o) const
    {
        return mask == o.mask && x == o.x && y == o.y && area.sCentreX == o.area.sCentreX &&
               area.sCentreY == o.area.sCentreY && collector.sCount == o.collector.sCount;
    }
};

// A handle whose maps hold the state of every layout after a few frames of moves.
struct Stage
{
    // Members are built in this order and destroyed in reverse. The frame and the hit script come
    // before the handle made from them, so they also outlast it; keep the order when adding
    // members.
    Frame frame = makeFrame(704, 576, 704, 352, 288, 281);
    HitScript hits;
    Handle h = makeHandle(frame, &hits);
    Band band = bandOf(frame);

    // Runs two frames in the given layout, the second with a command and speeds so that the maps
    // come from a moved state. Call it before reading the handle's sizes or maps, since the tests
    // take both from what these frames leave behind.
    void show(uint32_t mode, uint32_t install = 0)
    {
        Step s;
        s.mode = mode;
        s.install = install;
        tagDwrUDResultSt r{};
        work(h.get(), frame, s, &r);
        s.command = 0x404;
        s.hSpeed = 7;
        s.vSpeed = 9;
        work(h.get(), frame, s, &r);
    }
    // The maps of a layout's windows lie end to end, w * hh entries each. With windows of 100 x
    // 50, window 3 starts at entry 15000. The size passed must be that of the layout last shown.
    const int16_t *mapX(int k, int w, int hh) const { return h->pstPtzWork->psMapX + size_t(k) * w * hh; }
    const int16_t *mapY(int k, int w, int hh) const { return h->pstPtzWork->psMapY + size_t(k) * w * hh; }
};

} // namespace

// Qt Test runs the private slots in turn. A slot whose name ends in _data is called first to fill
// the rows for the test of the same name, which then runs once for each row, so the two names must
// stay in step.
class TestFovellaKernels : public QObject
{
    Q_OBJECT
private slots:
    void projectionTwinWithinOnePixel_data();
    void projectionTwinWithinOnePixel();
    void tableBuilderTwinsAreIdentical();
    void ptzTwinIsIdentical_data();
    void ptzTwinIsIdentical();
    void wallTwinIsIdentical();
    void panoramaTwinIsIdentical_data();
    void panoramaTwinIsIdentical();
    void overviewTwinIsIdentical_data();
    void overviewTwinIsIdentical();
    void outlinesHoldWhateverTheOrderOfAWindowsPoints_data();
    void outlinesHoldWhateverTheOrderOfAWindowsPoints();
    void panOnlyChangesStayWithinOnePixel_data();
    void panOnlyChangesStayWithinOnePixel();
    void oddBandSplitsEqualTheKernel_data();
    void oddBandSplitsEqualTheKernel();
    void overviewCircleFitsTheView();
    void rotatedWindowShowsTheLastEntryFirst();
    void sourcesOutsideTheImageAreBlack();
    void outlinePointsPastTheRimPrintNothing();
    void directionTest_data();
    void directionTest();
    void laneHelpers();
    void bandsWhoseThreadsCannotStartRunInline();
    void workersThatCannotStartLeaveTheirBandsToWork();
    void kernelsRefuseMissingRecords();
};

void TestFovellaKernels::projectionTwinWithinOnePixel_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<float>("pan");
    QTest::addColumn<float>("tilt");
    QTest::addColumn<int>("zoom");
    QTest::newRow("straight down") << 540 << 0.0f << 0.0f << 2;
    QTest::newRow("tilted") << 951 << 2.1f << 0.9f << 3;
    QTest::newRow("widest at the rim") << 1500 << 5.5f << 1.3f << 0;
    QTest::newRow("narrowest") << 301 << 0.7f << 0.4f << 4;
    // Past the horizon the index would leave the table; it is held at the rim.
    QTest::newRow("past the horizon") << 777 << 1.2f << 2.4f << 1;
}

// Projects the same sphere points with the single-threaded and the banded function and compares
// the offsets entry by entry. Neither result is taken as exact: they may differ by one pixel on
// either axis, but only in a small share of entries.
void TestFovellaKernels::projectionTwinWithinOnePixel()
{
    QFETCH(int, radius);
    QFETCH(float, pan);
    QFETCH(float, tilt);
    QFETCH(int, zoom);
    const int w = 256, h = 120;
    // Radius divided by half a pi gives the pixels per radian at which 90 degrees reaches the rim:
    // radius 540 gives about 343.8.
    const float F = float(radius * 2 / kPi);
    std::vector<int16_t> x(w * h), y(w * h), z(w * h);
    UD_get_ptz_xyz(x.data(), y.data(), z.data(), w, h, int16_t(zoom), F);
    std::vector<float> acos(DWR_ACOS_ENTRIES);
    UD_acosListInit(acos.data(), DWR_ACOS_ENTRIES);
    float m[9];
    UD_calculate_rotation_inv(pan, tilt, m);
    std::vector<int16_t> su(w * h), sv(w * h), tu(w * h), tv(w * h);
    // Both records share the matrix and the sphere points and differ only in where the offsets go.
    tagDwrAngleWorkParmSt scalar{m, x.data(), y.data(), z.data(), su.data(), sv.data()};
    tagDwrAngleWorkParmSt banded{m, x.data(), y.data(), z.data(), tu.data(), tv.data()};
    UD_find_angle(&scalar, w, h, w, uint16_t(radius), acos.data());
    QCOMPARE(UD_find_angle_thread(&banded, w, h, w, uint16_t(radius), acos.data()), DWR_STATUS_OK);
    int equal = 0;
    for (int i = 0; i < w * h; ++i) {
        QVERIFY2(std::abs(su[i] - tu[i]) <= 1 && std::abs(sv[i] - tv[i]) <= 1, qPrintable(QString::number(i)));
        // An offset of at most radius - 1 on each axis keeps centre plus offset inside the band,
        // also for views turned past the horizon.
        QVERIFY(std::abs(su[i]) <= radius - 1 && std::abs(sv[i]) <= radius - 1);
        QVERIFY(std::abs(tu[i]) <= radius - 1 && std::abs(tv[i]) <= radius - 1);
        equal += su[i] == tu[i] && sv[i] == tv[i];
    }
    // Of the 30720 entries more than 29184 must agree exactly. Without this a twin that was one
    // pixel off everywhere would pass.
    QVERIFY(equal > w * h * 95 / 100);
}

// Builds the sphere points for each zoom level, and the panorama points for three of them, with
// both versions. These must match exactly, with no allowance for rounding.
void TestFovellaKernels::tableBuilderTwinsAreIdentical()
{
    const int w = 200, h = 96;
    const float F = float(700 * 2 / kPi);
    for (int16_t zoom = 0; zoom < DWR_ZOOM_LEVELS; ++zoom) {
        std::vector<int16_t> a[3], b[3];
        for (int c = 0; c < 3; ++c) {
            a[c].assign(w * h, 0);
            // The two sides start from different values, 0 and 1, so an entry that both builders
            // leave unwritten shows up as a mismatch.
            b[c].assign(w * h, 1);
        }
        UD_get_ptz_xyz(a[0].data(), a[1].data(), a[2].data(), w, h, zoom, F);
        QCOMPARE(UD_get_ptz_xyz_thread(b[0].data(), b[1].data(), b[2].data(), w, h, zoom, F), DWR_STATUS_OK);
        for (int c = 0; c < 3; ++c)
            QVERIFY(a[c] == b[c]);
    }
    // The panorama builder takes a whole number: 1400 / pi is 445.6 and is cut to 445, while F
    // above keeps the fraction.
    const uint16_t f = uint16_t(700 * 2 / kPi);
    for (int16_t zoom : {0, 2, 4}) {
        std::vector<int16_t> ax(w * h), ay(w * h), bx(w * h, 1), by(w * h, 1);
        tagDwrPanoPointWorkSt one{zoom, -123, 57, ax.data(), ay.data()}, four{zoom, -123, 57, bx.data(), by.data()};
        UD_find_point_inPano(&one, w, h, f);
        QCOMPARE(UD_find_point_inPano_thread(&four, w, h, f), DWR_STATUS_OK);
        QVERIFY(ax == bx);
        QVERIFY(ay == by);
    }
}

void TestFovellaKernels::ptzTwinIsIdentical_data()
{
    QTest::addColumn<int>("install");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("direction");
    // Direction 361 matches no window, as directionTest checks, so these rows keep the direction
    // out of play; the last row uses a real angle.
    QTest::newRow("plain") << 0 << 0 << 361;
    QTest::newRow("rotated, selected") << 1 << 1 << 361;
    QTest::newRow("holds the direction") << 0 << 0 << 200;
}

// Fills each of the eight windows of mode 8 with both versions and compares pixels and
// bookkeeping. Every window gets new canvases and books, so nothing written for one can hide an
// error in the next.
void TestFovellaKernels::ptzTwinIsIdentical()
{
    QFETCH(int, install);
    QFETCH(int, selected);
    QFETCH(int, direction);
    Stage sc;
    sc.show(8, uint32_t(install));
    const int16_t *S = sc.h->pstSizes->asSize;
    const int w = S[16], hh = S[17], r = sc.frame.radius;
    for (int k = 0; k < 8; ++k) {
        // The record takes non-const pointers, hence the casts. The three zeros at the end are the
        // width, height and pitch of a panorama map, which a plain window does not have.
        const tagDwrPicDataCoordsSt coords{const_cast<int16_t *>(sc.mapX(k, w, hh)),
                                           const_cast<int16_t *>(sc.mapY(k, w, hh)),
                                           uint16_t(sc.h->iCentreX),
                                           uint16_t(r),
                                           0,
                                           0,
                                           0};
        Canvas a(w, hh), b(w, hh);
        Books ba(r, k, selected, int16_t(direction)), bb(r, k, selected, int16_t(direction));
        UD_ptz_fill(&sc.band.image, &a.image, &coords, install, &ba.area, &ba.collector);
        QCOMPARE(UD_ptz_fill_thread(&sc.band.image, &b.image, &coords, install, &bb.area, &bb.collector),
                 DWR_STATUS_OK);
        QVERIFY(a.sameAs(b));
        QVERIFY(ba.sameAs(bb));
        QVERIFY(a.untouchedOutside());
        // One outline point is collected for each step along the four sides: a window of 100 x 50
        // gives 300.
        QCOMPARE(int(ba.collector.sCount), 2 * (w + hh));
        // Window k marks its coverage with bit k, so window 3 leaves bytes of value 8. The mask
        // started at zero and only this window was drawn, which is why whole bytes can be
        // compared.
        QVERIFY(std::count(ba.mask.begin(), ba.mask.end(), uint8_t(1u << k)) > 0);
    }
}

// Wall windows look up twice: the window's map gives a position in the wall map, and the wall map
// gives the source in the image. That is why the record holds the wall's maps and size, while the
// window's own maps are passed separately.
void TestFovellaKernels::wallTwinIsIdentical()
{
    Stage sc;
    sc.show(12);
    const int16_t *S = sc.h->pstSizes->asSize;
    const int w = S[16], hh = S[17], r = sc.frame.radius;
    const tagDwrPicDataCoordsSt wall{
        sc.h->pstPrWork->psMapX,  sc.h->pstPrWork->psMapY,   uint16_t(sc.h->iCentreX), uint16_t(r),
        sc.h->pstPrWork->usWidth, sc.h->pstPrWork->usHeight, sc.h->pstPrWork->usPitch};
    for (int k = 0; k < 8; ++k) {
        Canvas a(w, hh), b(w, hh);
        // Only window 3 is drawn as selected, so the loop covers both cases.
        Books ba(r, k, k == 3, 90), bb(r, k, k == 3, 90);
        UD_wall_ptz_fill(&sc.band.image, &a.image, sc.mapX(k, w, hh), sc.mapY(k, w, hh), &wall, &ba.area,
                         &ba.collector);
        QCOMPARE(UD_wall_ptz_fill_thread(&sc.band.image, &b.image, sc.mapX(k, w, hh), sc.mapY(k, w, hh), &wall,
                                         &bb.area, &bb.collector),
                 DWR_STATUS_OK);
        QVERIFY(a.sameAs(b));
        QVERIFY(ba.sameAs(bb));
        QVERIFY(a.untouchedOutside());
    }
}

void TestFovellaKernels::panoramaTwinIsIdentical_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("install");
    QTest::newRow("360, mode 3") << 3 << 0;
    QTest::newRow("360 rotated, mode 3") << 3 << 1;
    QTest::newRow("wall, mode 12") << 12 << 0;
    QTest::newRow("wall rotated, mode 11") << 11 << 1;
}

// Draws the panorama view of a layout with both versions, outlines included. The view's size is
// taken from the layout itself, and the map comes from the wall or the 360 record depending on the
// mode.
void TestFovellaKernels::panoramaTwinIsIdentical()
{
    QFETCH(int, mode);
    QFETCH(int, install);
    Stage sc;
    sc.show(uint32_t(mode), uint32_t(install));
    // Outlines of every window, thick for two of them, as the composer leaves them before the panorama view.
    tagCorrectContourSt *contour = sc.h->pstContour;
    for (int k = 0; k < 8; ++k)
        contour->psThin[k] = 1;
    contour->psThick[1] = contour->psThick[4] = 1;
    UD_360_settle(sc.h->pst360Work, int(sc.h->uiRadius));
    tagDwrUDResultSt r{};
    r.pucY = sc.h->pucOutY;
    r.pucUV = sc.h->pucOutUV;
    UD_result_pre_process(&r, uint32_t(mode), sc.h->pstSizes);
    // The view is the last window in the list, so this reads the entry at uiCount - 1 once the
    // list has been filled in for the mode.
    const tagDwrWindowSt &view = r.stWindows.astWindow[r.stWindows.uiCount - 1];
    // Modes from 9 up use the wall map: 11 and 12 take that branch here, 3 takes the 360 one.
    const bool wall = mode >= 9;
    const tagDwrPicDataCoordsSt coords =
        wall ? tagDwrPicDataCoordsSt{sc.h->pstPrWork->psMapX,   sc.h->pstPrWork->psMapY,  uint16_t(sc.h->iCentreX),
                                     uint16_t(sc.frame.radius), sc.h->pstPrWork->usWidth, sc.h->pstPrWork->usHeight,
                                     sc.h->pstPrWork->usPitch}
             : tagDwrPicDataCoordsSt{sc.h->pst360Work->psMapX,  sc.h->pst360Work->psMapY,  uint16_t(sc.h->iCentreX),
                                     uint16_t(sc.frame.radius), sc.h->pst360Work->usWidth, sc.h->pst360Work->usHeight,
                                     sc.h->pst360Work->usPitch};
    Canvas a(int(view.uiWidth), int(view.uiHeight)), b(int(view.uiWidth), int(view.uiHeight));
    Books ba(sc.frame.radius, 6, 1, 361), bb(sc.frame.radius, 6, 1, 361);
    // Only the 360 view is given a rotation, an odd value of 123 so that the start does not fall
    // on an even column; the wall gets 0.
    const int kind = wall ? 3 : 2, rotation = wall ? 0 : 123;
    UD_pr_360_fill(&sc.band.image, &a.image, &coords, install, kind, rotation, &ba.area, contour);
    QCOMPARE(UD_pr_360_fill_thread(&sc.band.image, &b.image, &coords, install, kind, rotation, &bb.area, contour),
             DWR_STATUS_OK);
    QVERIFY(a.sameAs(b));
    QVERIFY(a.untouchedOutside());
}

void TestFovellaKernels::overviewTwinIsIdentical_data()
{
    QTest::addColumn<int>("crop");
    QTest::addColumn<int>("centreLayout");
    QTest::newRow("outlines from points") << 0 << 0;
    QTest::newRow("boxes around centres, cropped") << 1 << 1;
}

// Draws the overview in both outline forms: from the stored points after mode 7, or as boxes
// around the window centres after mode 8, this time cropped.
void TestFovellaKernels::overviewTwinIsIdentical()
{
    QFETCH(int, crop);
    QFETCH(int, centreLayout);
    Stage sc;
    sc.show(centreLayout ? 8 : 7);
    tagCorrectContourSt *contour = sc.h->pstContour;
    for (int k = 0; k < 8; ++k)
        contour->psThin[k] = 1;
    contour->psThick[2] = 1;
    contour->iCentreLayout = centreLayout;
    // The box form needs the centres, so they are copied from the handle into the contour record
    // before drawing.
    std::memcpy(contour->ausCentre, sc.h->ausCentre, sizeof(contour->ausCentre));
    const int r = sc.frame.radius;
    Canvas a(336, 216), b(336, 216);
    Books ba(r, 8, 1, 361), bb(r, 8, 1, 361);
    UD_origin_fill(&sc.band.image, &a.image, uint32_t(sc.h->iCentreX), uint32_t(r), r, crop, &ba.area, contour);
    QCOMPARE(UD_origin_fill_thread(&sc.band.image, &b.image, uint32_t(sc.h->iCentreX), uint32_t(r), r, crop, &bb.area,
                                   contour),
             DWR_STATUS_OK);
    QVERIFY(a.sameAs(b));
    QVERIFY(a.untouchedOutside());
    // The outlines were drawn: some samples carry window colours.
    int coloured = 0;
    // Two kernels that both skipped the outlines would still agree, so the luma of colour 2, that
    // of the thick window, is counted as well.
    for (int row = 0; row < a.h; ++row)
        for (int col = 0; col < a.w; ++col)
            coloured += a.luma(row, col) == aucColorY[2];
    QVERIFY(coloured > 20);
}

void TestFovellaKernels::outlinesHoldWhateverTheOrderOfAWindowsPoints_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("overview, mode 7") << 7;
    QTest::newRow("360, mode 3") << 3;
    QTest::newRow("wall, mode 12") << 12;
}

// A window's outline is one colour, so the order of its points does not matter, but the windows are drawn in
// turn: a window over the points of the one before covers its outline. Points that would write nothing new are
// skipped, and whichever are skipped the same samples must end up coloured.
void TestFovellaKernels::outlinesHoldWhateverTheOrderOfAWindowsPoints()
{
    QFETCH(int, mode);
    Stage sc;
    sc.show(uint32_t(mode));
    tagCorrectContourSt *contour = sc.h->pstContour;
    for (int k = 0; k < 8; ++k)
        contour->psThin[k] = 1;
    // With window 1 thick its colour covers enough samples for the count further down.
    contour->psThick[1] = 1;
    // Point lists, not boxes around the centres.
    contour->iCentreLayout = 0;
    const int r = sc.frame.radius;
    tagDwrUDResultSt result{};
    result.pucY = sc.h->pucOutY;
    result.pucUV = sc.h->pucOutUV;
    const bool overview = mode == 7, wall = mode >= 9;
    if (!overview) {
        UD_360_settle(sc.h->pst360Work, int(sc.h->uiRadius));
        UD_result_pre_process(&result, uint32_t(mode), sc.h->pstSizes);
    }
    // In the overview case the window list was not filled and its count is 0, so entry 0 is taken
    // to keep the index in range; the sizes below then do not use it.
    const tagDwrWindowSt &view = result.stWindows.astWindow[overview ? 0 : result.stWindows.uiCount - 1];
    const int w = overview ? 336 : int(view.uiWidth), h = overview ? 216 : int(view.uiHeight);
    const tagDwrPicDataCoordsSt coords =
        wall ? tagDwrPicDataCoordsSt{sc.h->pstPrWork->psMapX,  sc.h->pstPrWork->psMapY,
                                     uint16_t(sc.h->iCentreX), uint16_t(r),
                                     sc.h->pstPrWork->usWidth, sc.h->pstPrWork->usHeight,
                                     sc.h->pstPrWork->usPitch}
             : tagDwrPicDataCoordsSt{
                   sc.h->pst360Work->psMapX,  sc.h->pst360Work->psMapY,   uint16_t(sc.h->iCentreX), uint16_t(r),
                   sc.h->pst360Work->usWidth, sc.h->pst360Work->usHeight, sc.h->pst360Work->usPitch};
    // Draws with fresh books each time, so coverage from one drawing cannot affect the next. The
    // contour is read at the time of the call, which lets the test change it between drawings.
    const auto draw = [&](Canvas &c) {
        Books books(r, 8, 0, 361);
        if (overview)
            UD_origin_fill(&sc.band.image, &c.image, uint32_t(sc.h->iCentreX), uint32_t(r), r, 0, &books.area, contour);
        else
            UD_pr_360_fill(&sc.band.image, &c.image, &coords, 0, wall ? 3 : 2, wall ? 0 : 123, &books.area, contour);
    };

    Canvas given(w, h), reversed(w, h);
    draw(given);
    int at = 0;
    // All windows share one pair of point arrays, each window's run following the one before. With
    // counts 5 and 3, window 1 occupies entries 5 to 7. Each run is reversed within itself, so the
    // order of the windows is kept.
    for (int k = 0; k < DWR_OUTLINE_WINDOWS; ++k) {
        std::reverse(contour->psX + at, contour->psX + at + contour->pusCount[k]);
        std::reverse(contour->psY + at, contour->psY + at + contour->pusCount[k]);
        at += contour->pusCount[k];
    }
    draw(reversed);
    QVERIFY(reversed.sameAs(given));
    int coloured = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            coloured += given.luma(row, col) == aucColorY[contour->pusId[1]];
    QVERIFY(coloured > 20);

    // Window 1 is the last point of window 0 alone (thick both, the later windows left out): it is drawn in its own
    // colour over window 0's, though window 0 has just drawn there.
    const int count = contour->pusCount[0];
    // The last point of window 0 must exist, and the entry after it must lie within the arrays,
    // because both are used next.
    QVERIFY(count > 0 && count < DWR_CONTOUR_POINTS);
    contour->psX[count] = contour->psX[count - 1];
    contour->psY[count] = contour->psY[count - 1];
    // Cutting window 1 to one point also moves the place where the later runs begin, so those
    // windows are switched off below.
    contour->pusCount[1] = 1;
    contour->psThick[0] = 1;
    for (int k = 2; k < DWR_OUTLINE_WINDOWS; ++k)
        contour->psThin[k] = contour->psThick[k] = 0;
    // Three drawings separate the effects: both windows, window 1 alone, and no outline at all.
    Canvas covered(w, h), alone(w, h), bare(w, h);
    draw(covered);
    contour->psThin[0] = contour->psThick[0] = 0;
    draw(alone);
    contour->psThin[1] = contour->psThick[1] = 0;
    draw(bare);
    int marked = 0, lost = 0;
    // Where the drawing with window 1 alone differs from the bare one, window 1 has coloured the
    // sample. The same sample must have the same luma when window 0 was drawn first.
    for (size_t i = 0; i < bare.y.size(); ++i)
        if (alone.y[i] != bare.y[i]) {
            ++marked;
            lost += covered.y[i] != alone.y[i];
        }
    // With no marked sample the check for lost ones would hold without testing anything.
    QVERIFY(marked > 0);
    QCOMPARE(lost, 0);
}

void TestFovellaKernels::panOnlyChangesStayWithinOnePixel_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<uint>("install");
    QTest::newRow("mode 2") << 2u << 0u;
    QTest::newRow("mode 4 turned") << 4u << 1u;
    QTest::newRow("mode 8") << 8u << 0u;
}

void TestFovellaKernels::panOnlyChangesStayWithinOnePixel()
{
    // Pans alone turn a kept projection; tilts and zooms project afresh. Either way every offset stays within
    // one pixel of the single-threaded projection of the window's state.
    QFETCH(uint, mode);
    QFETCH(uint, install);
    Stage sc;
    sc.hits.reply = {DWR_NO_WINDOW, 0, 0, 0, 0};
    static const uint32_t commands[] = {0x302, 0x302, 0x304, 0x202, 0x302, 0x102, 0x304, 0x304, 0x302};
    tagDwrUDResultSt r{};
    // The maps are checked after every command and not just at the end, so an error that builds up
    // from one frame to the next is caught at the command where it passes one pixel.
    for (uint32_t command : commands) {
        Step s;
        s.mode = mode;
        s.install = install;
        s.command = command;
        s.hSpeed = 7;
        s.vSpeed = 5;
        QCOMPARE(work(sc.h.get(), sc.frame, s, &r), DWR_STATUS_OK);
        const tagDwrPtzWorkSt *w = sc.h->pstPtzWork;
        const int16_t *S = sc.h->pstSizes->asSize;
        // Each mode keeps separate state for the two installs. Index [o][0] is window 0 of the one
        // in use, whose map is the first in psMapX and psMapY.
        const int o = install == 1 ? 1 : 0;
        const float pan = mode == 2   ? w->stMode2.afPan[o][0]
                          : mode == 4 ? w->stMode4.afPan[o][0]
                                      : w->stMode8.afPan[o][0];
        const float tilt = mode == 2   ? w->stMode2.afTilt[o][0]
                           : mode == 4 ? w->stMode4.afTilt[o][0]
                                       : w->stMode8.afTilt[o][0];
        const int zoom = mode == 2   ? w->stMode2.asZoom[o][0]
                         : mode == 4 ? w->stMode4.asZoom[o][0]
                                     : w->stMode8.asZoom[o][0];
        const int width = mode == 2   ? S[0]
                          : mode == 4 ? S[5]
                                      : S[16],
                  height = mode == 2   ? S[1]
                           : mode == 4 ? S[6]
                                       : S[17];
        // The sphere tables hold S[0] x S[1] points for each zoom level, and a smaller window uses
        // the middle of its level. With a table of 100 x 60, a window of 40 x 20 and zoom 2 this
        // is 12000 + 20 * 100 + 30 = 14030.
        const size_t level = size_t(zoom) * S[0] * S[1] + size_t((S[1] - height) / 2) * S[0] + (S[0] - width) / 2;
        float m[9];
        UD_calculate_rotation_inv(pan, tilt, m);
        std::vector<int16_t> u(size_t(width) * height), v(size_t(width) * height);
        tagDwrAngleWorkParmSt scalar{
            m, w->psSphereX + level, w->psSphereY + level, w->psSphereZ + level, u.data(), v.data()};
        // The step between table rows is S[0] and not the window's width, as the window is cut
        // from the middle of wider rows.
        UD_find_angle(&scalar, width, height, S[0], uint16_t(sc.frame.radius), sc.h->pfAcosTable);
        for (size_t i = 0; i < u.size(); ++i)
            QVERIFY2(std::abs(u[i] - w->psMapX[i]) <= 1 && std::abs(v[i] - w->psMapY[i]) <= 1,
                     qPrintable(QStringLiteral("command %1 entry %2").arg(command, 0, 16).arg(i)));
    }
}

// The row names count four bands of height / 4 rows, rounded down, with the remainder going to
// band 3: 6 / 4 is 1 and leaves three rows for the last, while 3 / 4 is 0 and leaves it all of
// them.
void TestFovellaKernels::oddBandSplitsEqualTheKernel_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("6 rows: one each, band 3 three") << 6;
    QTest::newRow("3 rows: only band 3") << 3;
    QTest::newRow("1 row") << 1;
}

// Small heights leave some bands short or empty, and the result must still equal the
// single-threaded one, upright and rotated.
void TestFovellaKernels::oddBandSplitsEqualTheKernel()
{
    QFETCH(int, height);
    Stage sc;
    sc.show(2);
    const int w = 16, r = sc.frame.radius;
    // A window of `height` rows cut from window 0's map.
    const tagDwrPicDataCoordsSt coords{
        sc.h->pstPtzWork->psMapX, sc.h->pstPtzWork->psMapY, uint16_t(sc.h->iCentreX), uint16_t(r), 0, 0, 0};
    for (int rotate : {0, 1}) {
        Canvas a(w, height), b(w, height);
        Books ba(r, 0, 0, 361), bb(r, 0, 0, 361);
        UD_ptz_fill(&sc.band.image, &a.image, &coords, rotate, &ba.area, &ba.collector);
        UD_ptz_fill_thread(&sc.band.image, &b.image, &coords, rotate, &bb.area, &bb.collector);
        QVERIFY(a.sameAs(b));
        QVERIFY(ba.sameAs(bb));
        // Band 0's first row shows the table's last entries when rotated.
        const int16_t *U = sc.h->pstPtzWork->psMapX, *V = sc.h->pstPtzWork->psMapY;
        // A rotated window begins with its last table entry: for 16 x 6 that is entry 95.
        const int k = rotate ? w * height - 1 : 0;
        // V counts upwards from the centre, which is band row r, so it is subtracted. The expected
        // sample is read from the band directly and depends on neither kernel.
        const int x = sc.h->iCentreX + U[k], y = r - V[k];
        QCOMPARE(a.luma(0, 0), int(sc.band.y[size_t(y) * sc.frame.pitch + x]));
    }
}

void TestFovellaKernels::overviewCircleFitsTheView()
{
    Stage sc;
    const int r = sc.frame.radius;
    // The whole band gets one value, also outside the circle. Black in the view can then only come
    // from the kernel's own circle limit and not from dark source pixels.
    std::fill(sc.band.y.begin(), sc.band.y.end(), 99);
    Canvas fit(640, 480), cropped(640, 480);
    Books b(r, 8, 0, 361);
    UD_origin_fill(&sc.band.image, &fit.image, uint32_t(sc.h->iCentreX), uint32_t(r), r, 0, &b.area, nullptr);
    UD_origin_fill(&sc.band.image, &cropped.image, uint32_t(sc.h->iCentreX), uint32_t(r), r, 1, &b.area, nullptr);
    // Circle radius 240: columns 0 to 79 and 561 to 639 are black in every row.
    for (int row = 0; row < 480; ++row) {
        QCOMPARE(fit.luma(row, 79), 0);
        QCOMPARE(fit.luma(row, 561), 0);
        QCOMPARE(fit.u(row / 2, 30), 128);
    }
    QCOMPARE(fit.luma(240, 80), 99);
    QCOMPARE(fit.luma(240, 560), 99);
    // Cropped, the circle has radius 320 and is cut at the top and bottom: no row is wholly black.
    for (int row = 0; row < 480; ++row)
        QCOMPARE(cropped.luma(row, 320), 99);
}

void TestFovellaKernels::rotatedWindowShowsTheLastEntryFirst()
{
    Stage sc;
    sc.show(4);
    const int16_t *S = sc.h->pstSizes->asSize;
    const int w = S[5], hh = S[6], r = sc.frame.radius;
    const tagDwrPicDataCoordsSt coords{const_cast<int16_t *>(sc.mapX(1, w, hh)),
                                       const_cast<int16_t *>(sc.mapY(1, w, hh)),
                                       uint16_t(sc.h->iCentreX),
                                       uint16_t(r),
                                       0,
                                       0,
                                       0};
    Canvas plain(w, hh), turned(w, hh);
    Books bp(r, 1, 0, 361), bt(r, 1, 0, 361);
    UD_ptz_fill(&sc.band.image, &plain.image, &coords, 0, &bp.area, &bp.collector);
    UD_ptz_fill(&sc.band.image, &turned.image, &coords, 1, &bt.area, &bt.collector);
    // Rotation is a half turn: row and column both count from the far end, so the top left sample
    // equals the bottom right one of the plain window. Steps of 7 and 5 sample the window instead
    // of testing every pixel.
    for (int row = 0; row < hh; row += 7)
        for (int col = 0; col < w; col += 5)
            QCOMPARE(turned.luma(row, col), plain.luma(hh - 1 - row, w - 1 - col));
    // The outline, the centre and the coverage do not turn.
    QVERIFY(bp.sameAs(bt));
}

// Uses handmade offsets over a flat image, so a sample is either the image's value or black and
// nothing in between.
void TestFovellaKernels::sourcesOutsideTheImageAreBlack()
{
    Stage sc;
    const int r = sc.frame.radius, w = 16, hh = 8;
    std::fill(sc.band.y.begin(), sc.band.y.end(), 99);
    std::fill(sc.band.uv.begin(), sc.band.uv.end(), 77);
    // Offsets that leave the band on every side, and one that stays inside.
    std::vector<int16_t> U(w * hh, 0), V(w * hh, 0);
    // These four land just outside: column -1 on the left, a column beyond the right edge, then
    // row r - (r + 1) = -1 above and row r + r = 2r below, one past the last. Even entries are
    // used so that each has a chroma sample of its own, shared with the column after it.
    U[0] = int16_t(-sc.h->iCentreX - 1);
    U[2] = int16_t(sc.frame.width);
    V[4] = int16_t(r + 1);
    V[6] = int16_t(-r);
    const tagDwrPicDataCoordsSt coords{U.data(), V.data(), uint16_t(sc.h->iCentreX), uint16_t(r), 0, 0, 0};
    Canvas c(w, hh);
    Books b(r, 0, 0, 361);
    UD_ptz_fill_thread(&sc.band.image, &c.image, &coords, 0, &b.area, &b.collector);
    for (int col : {0, 2, 4, 6}) {
        QCOMPARE(c.luma(0, col), 0);
        QCOMPARE(c.u(0, col / 2), 128);
        QCOMPARE(c.v(0, col / 2), 128);
    }
    // Entry 8 has offset zero and shows the centre, which proves that the black above comes from
    // the offsets and not from an unfilled view.
    QCOMPARE(c.luma(0, 8), 99);
    QCOMPARE(c.u(0, 4), 77);
    // Wall windows whose map position leaves the wall map are black too.
    const tagDwrPicDataCoordsSt wall{
        sc.h->pstPrWork->psMapX,  sc.h->pstPrWork->psMapY,   uint16_t(sc.h->iCentreX), uint16_t(r),
        sc.h->pstPrWork->usWidth, sc.h->pstPrWork->usHeight, sc.h->pstPrWork->usPitch};
    std::fill(U.begin(), U.end(), int16_t(0));
    std::fill(V.begin(), V.end(), int16_t(0));
    // The same idea one lookup earlier: these two positions fall off the wall map, while entry 4,
    // at zero, must still find an image sample.
    U[0] = int16_t(r);
    V[2] = int16_t(-r);
    Canvas cw(w, hh);
    Books bw(r, 0, 0, 361);
    UD_wall_ptz_fill_thread(&sc.band.image, &cw.image, U.data(), V.data(), &wall, &bw.area, &bw.collector);
    QCOMPARE(cw.luma(0, 0), 0);
    QCOMPARE(cw.luma(0, 2), 0);
    QCOMPARE(cw.luma(0, 4), 99);
}

// Each offset is within radius - 1 on its own axis, but the point is not inside the circle: for r
// 281 the distance is about 396. Collecting such outline points must not write any message to
// stdout, in either version.
void TestFovellaKernels::outlinePointsPastTheRimPrintNothing()
{
    Stage sc;
    const int r = sc.frame.radius, w = 8, hh = 2;
    std::vector<int16_t> U(w * hh, int16_t(r - 1)), V(w * hh, int16_t(r - 1));
    const tagDwrPicDataCoordsSt coords{U.data(), V.data(), uint16_t(sc.h->iCentreX), uint16_t(r), 0, 0, 0};
    Canvas c(w, hh);
    Books b(r, 0, 0, 361);
    StdoutCapture out;
    UD_ptz_fill(&sc.band.image, &c.image, &coords, 0, &b.area, &b.collector);
    UD_ptz_fill_thread(&sc.band.image, &c.image, &coords, 0, &b.area, &b.collector);
    QCOMPARE(out.take(), QByteArray());
}

void TestFovellaKernels::directionTest_data()
{
    // Corners at whole degrees around (1000, 1000): 0 points to smaller x, 90 to smaller y.
    QTest::addColumn<QVector<int>>("corners");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("result");
    // Four corners as x, y pairs. Relative to the centre they lie 1000 to the left and 578 or 1733
    // up, and atan(0.578) and atan(1.733) are 30 and 60 degrees.
    const QVector<int> narrow{1000 - 1000, 1000 - 578,  1000 - 1000, 1000 - 1733,
                              1000 - 1000, 1000 - 1733, 1000 - 1000, 1000 - 578};
    // A result of 0 means the direction lies inside the window and 1 that it does not.
    QTest::newRow("30-60, 45") << narrow << 45 << 0;
    QTest::newRow("30-60, 80") << narrow << 80 << 1;
    // Here the corners are 177 below and 177 above the centre, about 10.04 degrees either way, so
    // the range runs through 0 from just under 350 to just over 10. That is why 10 and 350 still
    // count as inside and 11 does not.
    const QVector<int> wrap{0, 1000 + 177, 0, 1000 - 177, 0, 1000 - 177, 0, 1000 + 177};
    for (int d : {0, 5, 10, 350, 355, 360})
        QTest::newRow(qPrintable(QStringLiteral("350-10, %1").arg(d))) << wrap << d << 0;
    QTest::newRow("350-10, 180") << wrap << 180 << 1;
    QTest::newRow("350-10, 11") << wrap << 11 << 1;
    // Values outside 0 to 360 must not be wrapped round: 361 would otherwise become 1 and -1
    // become 359, both inside this range.
    QTest::newRow("361 never") << wrap << 361 << 1;
    QTest::newRow("-1 never") << wrap << -1 << 1;
}

void TestFovellaKernels::directionTest()
{
    QFETCH(QVector<int>, corners);
    QFETCH(int, direction);
    QFETCH(int, result);
    QCOMPARE(UD_Soun_IsInRect(int16_t(direction), 1000, 1000, corners[0], corners[1], corners[2], corners[3],
                              corners[4], corners[5], corners[6], corners[7]),
             result);
}

// SSE2 has no signed 32-bit minimum or maximum and no widening from 16 to 32 bits, so the helpers
// supply them. The values include negatives and the ends of the 16-bit range, where unsigned
// comparison or a lost sign would show.
void TestFovellaKernels::laneHelpers()
{
    const __m128i a = _mm_setr_epi32(1, -5, 7, 0), zero = _mm_setzero_si128();
    // _mm_store_si128 needs an address aligned to 16 bytes.
    alignas(16) int32_t out[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(out), DEF1_mm_max_epi32(a, zero));
    QCOMPARE(QVector<int>(out, out + 4), (QVector<int>{1, 0, 7, 0}));
    _mm_store_si128(reinterpret_cast<__m128i *>(out), DEF1_mm_min_epi32(a, zero));
    QCOMPARE(QVector<int>(out, out + 4), (QVector<int>{0, -5, 0, 0}));
    // Only the four low words are to be widened; a 9 in the result would mean the high half was
    // used.
    const __m128i words = _mm_setr_epi16(-1, 2, -32768, 32767, 9, 9, 9, 9);
    _mm_store_si128(reinterpret_cast<__m128i *>(out), DEF1_mm_cvtepi16_epi32(words));
    QCOMPARE(QVector<int>(out, out + 4), (QVector<int>{-1, 2, -32768, 32767}));
}

void TestFovellaKernels::bandsWhoseThreadsCannotStartRunInline()
{
    Stage sc;
    sc.show(4);
    const int16_t *S = sc.h->pstSizes->asSize;
    const int w = S[5], hh = S[6], r = sc.frame.radius;
    const tagDwrPicDataCoordsSt coords{
        sc.h->pstPtzWork->psMapX, sc.h->pstPtzWork->psMapY, uint16_t(sc.h->iCentreX), uint16_t(r), 0, 0, 0};
    Canvas a(w, hh), b(w, hh);
    Books ba(r, 0, 1, 361), bb(r, 0, 1, 361);
    UD_ptz_fill(&sc.band.image, &a.image, &coords, 0, &ba.area, &ba.collector);
    // One refusal mixes a band run on the calling thread with bands on threads of their own; four
    // leave all of them to the calling thread.
    for (int refused : {1, 4}) {
        std::fill(b.y.begin(), b.y.end(), 0x5A);
        // Assigning a temporary moves its vectors, so the pointers in the copied records lead to
        // the buffers bb now owns.
        bb = Books(r, 0, 1, 361);
        g_refuseThreadStarts = refused;
        QCOMPARE(UD_ptz_fill_thread(&sc.band.image, &b.image, &coords, 0, &bb.area, &bb.collector), DWR_STATUS_OK);
        // Zero left over shows that the refusals were really used up; otherwise the fall-back
        // might not have run at all.
        QCOMPARE(g_refuseThreadStarts, 0);
        QVERIFY(a.sameAs(b));
        QVERIFY(ba.sameAs(bb));
    }
}

// Compares a handle made normally with one made while each thread start is refused, over several
// layouts. Both get the same steps in the same order, so their states stay comparable from one
// mode to the next.
void TestFovellaKernels::workersThatCannotStartLeaveTheirBandsToWork()
{
    Frame frame = makeFrame(704, 576, 704, 352, 288, 281);
    HitScript hits;
    Handle normal = makeHandle(frame, &hits);
    // No thread of the second handle starts: neither the set-up's bands nor the three workers.
    g_refuseThreadStarts = 1000;
    Handle degraded = makeHandle(frame, &hits);
    // Checked before the reset, this makes sure at least three starts were attempted and refused.
    QVERIFY(g_refuseThreadStarts <= 1000 - 3);
    // Later frames may start threads again; the second handle differs only in what it could not
    // start while it was being made.
    g_refuseThreadStarts = 0;
    QVERIFY(normal && degraded);
    for (uint32_t mode : {1u, 3u, 8u, 12u}) {
        Step s;
        s.mode = mode;
        s.command = 0x304;
        s.hSpeed = 4;
        tagDwrUDResultSt a{}, b{};
        QCOMPARE(work(normal.get(), frame, s, &a), DWR_STATUS_OK);
        QCOMPARE(work(degraded.get(), frame, s, &b), DWR_STATUS_OK);
        // Each handle returns its own output buffer, compared over the full width times height,
        // with half as many bytes for the two chroma planes.
        QCOMPARE(std::memcmp(a.pucY, b.pucY, size_t(a.uiWidth) * a.uiHeight), 0);
        QCOMPARE(std::memcmp(a.pucUV, b.pucUV, size_t(a.uiWidth) * a.uiHeight / 2), 0);
    }
}

// Leaves out one needed record or map at a time. The single-threaded versions return no status, so
// their printed message is the evidence; the banded ones must also return DWR_STATUS_BAD_ARG.
void TestFovellaKernels::kernelsRefuseMissingRecords()
{
    Stage sc;
    Canvas c(16, 8);
    Books b(sc.frame.radius, 0, 0, 361);
    // All zero, so the record itself is present but its map pointers are null, a separate case
    // from passing no record.
    tagDwrPicDataCoordsSt empty{};
    StdoutCapture out;
    UD_origin_fill(nullptr, &c.image, 0, 0, 10, 0, &b.area, nullptr);
    UD_ptz_fill(&sc.band.image, &c.image, nullptr, 0, &b.area, &b.collector);
    UD_ptz_fill(&sc.band.image, &c.image, &empty, 0, &b.area, &b.collector);
    UD_wall_ptz_fill(&sc.band.image, &c.image, nullptr, nullptr, &empty, &b.area, &b.collector);
    UD_pr_360_fill(&sc.band.image, &c.image, &empty, 0, 2, 0, &b.area, nullptr);
    QCOMPARE(UD_origin_fill_thread(&sc.band.image, nullptr, 0, 0, 10, 0, &b.area, nullptr), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_ptz_fill_thread(&sc.band.image, &c.image, &empty, 0, &b.area, &b.collector), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_wall_ptz_fill_thread(&sc.band.image, &c.image, nullptr, nullptr, &empty, &b.area, &b.collector),
             DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_pr_360_fill_thread(&sc.band.image, &c.image, nullptr, 0, 2, 0, &b.area, nullptr), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_get_ptz_xyz_thread(nullptr, nullptr, nullptr, 8, 8, 0, 1.0f), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_find_point_inPano_thread(nullptr, 8, 8, 10), DWR_STATUS_BAD_ARG);
    UD_find_point_inPano(nullptr, 8, 8, 10);
    const QByteArray text = out.take();
    // One message is expected for each of the calls above, in the same order. The texts are
    // matched exactly, so they have to change together with the locations the library prints.
    for (const char *line : {"file[UD], line[599]", "file[UD], line[1074]", "file[UD], line[1079]",
                             "file[UD], line[1459]", "file[UD], line[1744]", "file[UD_thread], line[2669]",
                             "file[UD_thread], line[2268]", "file[UD_thread], line[614]", "file[UD_thread], line[1015]",
                             "file[UD_thread], line[100]", "file[UD_thread], line[251]", "file[UD], line[511]"})
        QVERIFY2(text.contains(QByteArray("DWR error loc: ") + line + "\n"), line);
    // Nothing was drawn.
    QVERIFY(std::all_of(c.y.begin(), c.y.end(), [](uint8_t v) { return v == 0x5A; }));
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestFovellaKernels)
#include "tst_fovella_kernels.moc"
