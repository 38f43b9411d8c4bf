// The dewarped views against synthetic fisheye frames made with the same equidistant model: PTZ windows look
// where their pan and tilt say, pointing moves a window onto the pointed direction, the 360-degree panorama
// turns radial lines into columns and rings into rows, the wall panorama keeps verticals vertical, and odd
// radii and views tilted past the horizon stay inside their tables.

#include "fisheye_fixture.h"

#include <QtTest>

using namespace fisheye;

namespace {

// Chroma sample (row, col) of a window in the composed frame.
int chromaU(const tagDwrUDResultSt &r, const tagDwrWindowSt &w, int row, int col)
{
    return w.pucU[size_t(row) * (r.uiPitch / 2) + col];
}

int chromaV(const tagDwrUDResultSt &r, const tagDwrWindowSt &w, int row, int col)
{
    const size_t vPlane = size_t(r.uiPitch / 2) * (r.uiHeight / 2);
    return w.pucU[vPlane + size_t(row) * (r.uiPitch / 2) + col];
}

int turnCode(double angle)
{
    double turn = angle / (2 * kPi);
    turn -= std::floor(turn);
    return int(turn * 256) & 255;
}

float wrapped(float pan)
{
    const float turn = 6.283185306f;
    return pan - turn * std::floor(pan / turn);
}

} // namespace

class TestFovellaGeometry : public QObject
{
    Q_OBJECT
private slots:
    void ptzWindowsLookWhereTheirStateSays_data();
    void ptzWindowsLookWhereTheirStateSays();
    void pointingMovesEachWindowOntoThePointedDirection();
    void panoramaTurnsRadialLinesIntoColumns();
    void wallPanoramaKeepsVerticalsVertical();
    void oddRadiiAndTiltsPastTheHorizonStayInTheirTables_data();
    void oddRadiiAndTiltsPastTheHorizonStayInTheirTables();
};

void TestFovellaGeometry::ptzWindowsLookWhereTheirStateSays_data()
{
    QTest::addColumn<uint>("mode");
    QTest::newRow("three windows") << 4u;
    QTest::newRow("four windows") << 7u;
    QTest::newRow("eight windows") << 8u;
    QTest::newRow("six over a panorama") << 3u;
}

void TestFovellaGeometry::ptzWindowsLookWhereTheirStateSays()
{
    QFETCH(uint, mode);
    Frame frame = makeFrame(1024, 768, 1024, 512, 384, 360);
    HitScript hits;
    hits.reply = {DWR_NO_WINDOW, DWR_NO_WINDOW, 0, 0, 0};
    Handle h = makeHandle(frame, &hits);
    Step s;
    s.mode = mode;
    tagDwrUDResultSt r{};
    QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    const tagDwrPtzWorkSt *w = h->pstPtzWork;
    const float *pans = mode == 4   ? w->stMode4.afPan[0]
                        : mode == 7 ? w->stMode7.afPan[0]
                        : mode == 8 ? w->stMode8.afPan[0]
                                    : w->stMode3.afPan[0];
    const float *tilts = mode == 4   ? w->stMode4.afTilt[0]
                         : mode == 7 ? w->stMode7.afTilt[0]
                         : mode == 8 ? w->stMode8.afTilt[0]
                                     : w->stMode3.afTilt[0];
    const int windows = mode == 4 ? 3 : mode == 7 ? 4 : mode == 8 ? 8 : 6;
    const double R = frame.radius, f = uint32_t(frame.radius * 2 / kPi);
    for (int k = 0; k < windows; ++k) {
        // The window centre in the circle square: (R - f tilt cos pan, R + f tilt sin pan).
        const double ex = R - f * tilts[k] * std::cos(pans[k]), ey = R + f * tilts[k] * std::sin(pans[k]);
        QVERIFY2(std::fabs(h->ausCentre[k][0] - ex) <= 2 && std::fabs(h->ausCentre[k][1] - ey) <= 2,
                 qPrintable(QStringLiteral("window %1 centre (%2, %3), expected (%4, %5)")
                                .arg(k)
                                .arg(h->ausCentre[k][0])
                                .arg(h->ausCentre[k][1])
                                .arg(ex)
                                .arg(ey)));
        // The scene there: azimuth pi - pan around the axis, tilt from the axis.
        const tagDwrWindowSt &win = r.stWindows.astWindow[k];
        const int row = int(win.uiHeight) / 4, col = int(win.uiWidth) / 4;
        QVERIFY(turnDistance(chromaU(r, win, row, col), turnCode(kPi - pans[k])) <= 2);
        QVERIFY(std::abs(chromaV(r, win, row, col) - int(tilts[k] / (kPi / 2) * 250)) <= 2);
    }
}

void TestFovellaGeometry::pointingMovesEachWindowOntoThePointedDirection()
{
    Frame frame = makeFrame(1024, 768, 1024, 512, 384, 360);
    HitScript hits;
    Handle h = makeHandle(frame, &hits);
    tagDwrUDResultSt r{};
    Step s;
    s.mode = 4;
    hits.reply = {DWR_NO_WINDOW, 3, 1, 0, 0};
    work(h.get(), frame, s, &r);
    // Point into the fisheye view (the top left quarter) and move window 0, then window 2, onto the points.
    const struct
    {
        int window;
        uint16_t x, y;
    } moves[] = {{0, 1800, 3400}, {2, 3000, 2000}};
    for (const auto &m : moves) {
        hits.reply = {m.window, 3, 1, 0, 0};
        s.pointerX = m.x;
        s.pointerY = m.y;
        s.command = DWR_PTZ_RIGHT_UP;
        s.hSpeed = s.vSpeed = 1;
        QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
        const float tilt = h->pstPtzWork->stMode4.afTilt[0][m.window];
        const float pan = h->pstPtzWork->stMode4.afPan[0][m.window];
        QVERIFY2(std::fabs(tilt - h->stOrigin.fTargetElevation) < 1e-4f, qPrintable(QString::number(m.window)));
        QVERIFY2(std::fabs(wrapped(pan) - wrapped(h->stOrigin.fTargetAzimuth)) < 1e-4f,
                 qPrintable(QString::number(m.window)));
        // The next frame records the window's centre on the pointed circle position.
        s.command = 0;
        work(h.get(), frame, s, &r);
        const tagDwrWindowSt &view = r.stWindows.astWindow[3];
        const int t = int(view.uiWidth), u = int(view.uiHeight), half = std::min(t / 2, u / 2);
        const int px = (m.x * 2 * t / 10000 - t / 2) * frame.radius / half + frame.radius;
        const int py = (m.y * 2 * u / 10000 - u / 2) * frame.radius / half + frame.radius;
        QVERIFY(std::abs(h->ausCentre[m.window][0] - px) <= 2);
        QVERIFY(std::abs(h->ausCentre[m.window][1] - py) <= 2);
    }
}

void TestFovellaGeometry::panoramaTurnsRadialLinesIntoColumns()
{
    Frame frame = makeFrame(1024, 768, 1024, 512, 384, 360);
    HitScript hits;
    hits.reply = {DWR_NO_WINDOW, DWR_NO_WINDOW, 0, 0, 0};
    Handle h = makeHandle(frame, &hits);
    Step s;
    s.mode = 1;
    tagDwrUDResultSt r{};
    QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    for (int half = 0; half < 2; ++half) {
        const tagDwrWindowSt &view = r.stWindows.astWindow[half];
        const int rows = int(view.uiHeight) / 2, cols = int(view.uiWidth) / 2;
        // Down a column the azimuth stays (the lowest rows, next to the axis, are left out).
        for (int col = 2; col < cols - 2; col += 3) {
            const int top = chromaU(r, view, 2, col);
            for (int row = 2; row < rows * 85 / 100; ++row)
                QVERIFY2(turnDistance(chromaU(r, view, row, col), top) <= 2,
                         qPrintable(QStringLiteral("half %1 row %2 col %3").arg(half).arg(row).arg(col)));
        }
        // Along a row the angle from the axis stays, and the azimuth grows steadily.
        for (int row = 2; row < rows - 2; row += 3) {
            const int first = chromaV(r, view, row, 2);
            for (int col = 2; col < cols - 2; ++col)
                QVERIFY(std::abs(chromaV(r, view, row, col) - first) <= 2);
        }
        const int a = chromaU(r, view, rows / 2, 4), b = chromaU(r, view, rows / 2, cols / 2),
                  c = chromaU(r, view, rows / 2, cols - 4);
        QVERIFY(turnDistance(a, b) > 40 && turnDistance(b, c) > 40);
        // Rings of equal angle from the axis: the rim at the top, the axis at the bottom.
        QVERIFY(chromaV(r, view, 2, cols / 2) > 240);
        QVERIFY(chromaV(r, view, rows - 2, cols / 2) < 40);
    }
}

void TestFovellaGeometry::wallPanoramaKeepsVerticalsVertical()
{
    Frame frame = makeFrame(1024, 768, 1024, 512, 384, 360, Scene::Wall);
    HitScript hits;
    hits.reply = {DWR_NO_WINDOW, DWR_NO_WINDOW, 0, 0, 0};
    Handle h = makeHandle(frame, &hits);
    Step s;
    s.mode = 9;
    tagDwrUDResultSt r{};
    QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    const tagDwrWindowSt &view = r.stWindows.astWindow[0];
    const int rows = int(view.uiHeight) / 2, cols = int(view.uiWidth) / 2;
    for (int col = 4; col < cols - 4; col += 5) {
        const int u = chromaU(r, view, rows / 2, col);
        for (int row = 4; row < rows - 4; ++row)
            QVERIFY2(std::abs(chromaU(r, view, row, col) - u) <= 2,
                     qPrintable(QStringLiteral("row %1 col %2").arg(row).arg(col)));
    }
    for (int row = 4; row < rows - 4; row += 5) {
        const int v = chromaV(r, view, row, cols / 2);
        for (int col = 4; col < cols - 4; ++col)
            QVERIFY(std::abs(chromaV(r, view, row, col) - v) <= 2);
    }
    // Left to right the horizontal angle grows across the half turn in front of the camera.
    QVERIFY(chromaU(r, view, rows / 2, 4) < 20 && chromaU(r, view, rows / 2, cols - 4) > 230);
}

void TestFovellaGeometry::oddRadiiAndTiltsPastTheHorizonStayInTheirTables_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("cx");
    QTest::newRow("odd radius, circle inside") << 283 << 352;
    QTest::newRow("odd radius past the left edge") << 283 << 200;
    QTest::newRow("odd small radius") << 39 << 176;
}

void TestFovellaGeometry::oddRadiiAndTiltsPastTheHorizonStayInTheirTables()
{
    QFETCH(int, radius);
    QFETCH(int, cx);
    Frame frame = makeFrame(704, 576, 704, cx, 288, radius);
    HitScript hits;
    Handle h = makeHandle(frame, &hits);
    QVERIFY(h);
    tagDwrUDResultSt r{};
    for (uint32_t mode : {4u, 8u, 2u, 12u}) {
        Step s;
        s.mode = mode;
        hits.reply = {DWR_NO_WINDOW, 0, 0, 0, 0};
        QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
        // Tilt every window of the layout past the horizon and have the maps rebuilt.
        tagDwrPtzWorkSt *w = h->pstPtzWork;
        for (int o = 0; o < 2; ++o) {
            for (int k = 0; k < 3; ++k)
                w->stMode4.afTilt[o][k] = 2.4f;
            for (int k = 0; k < 8; ++k) {
                w->stMode8.afTilt[o][k] = 2.9f;
                w->stMode8.asZoom[o][k] = 0;
            }
            w->stMode2.afTilt[o][0] = 3.1f;
        }
        for (int k = 0; k < 8; ++k)
            w->stMode12.asY[k] = int16_t(radius);
        s.install = 1;
        QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
        const int16_t *S = h->pstSizes->asSize;
        const size_t entries = size_t(std::max(1024, int(S[20]))) * std::max(640, int(S[21]));
        if (mode != 12)
            for (size_t i = 0; i < entries; i += 13) {
                QVERIFY(std::abs(w->psMapX[i]) <= radius - 1);
                QVERIFY(std::abs(w->psMapY[i]) <= radius - 1);
            }
        s.command = DWR_PTZ_DOWN;
        s.vSpeed = 200;
        s.install = 0;
        QCOMPARE(work(h.get(), frame, s, &r), DWR_STATUS_OK);
    }
    // Cells in the last row and column of the mask exist for odd radii and are reached.
    const int n = UD_maskSide(radius);
    QCOMPARE(n, (radius + 1) / 2);
}

QTEST_GUILESS_MAIN(TestFovellaGeometry)
#include "tst_fovella_geometry.moc"
