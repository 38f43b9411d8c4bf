// The geometry tables computed once at Init: view sizes, the arccosine table, the view rotation, the sphere
// tables, the starting PTZ state with its limits, and the 360-degree and wall panorama tables.

#include "fisheye_fixture.h"

#include <QtTest>

using namespace fisheye;

namespace {

// Calls the set-up functions directly, or builds a handle from a made frame and reads the state it
// holds. Expected values are fixed numbers, formulas worked out again here, or relations inside a
// table, such as a mirrored half or a quarter turn. The tests share no members: each one makes its
// own input, so they can run alone or in any order. The focal length in them is 2r/pi pixels per
// radian, which puts a ray 90 degrees off the axis exactly r pixels from the centre.
tagDwrViewSizeSt sizesFor(int radius)
{
    // Zeroed first, so the radius is the only input that differs between calls.
    tagDwrUDInitParamSt p{};
    p.iRadius = radius;
    tagDwrViewSizeSt s{};
    UD_sizeInit(&p, &s);
    return s;
}

} // namespace

// QtTest runs the private slots as tests; a slot ending in _data only supplies the rows for the
// test of the same name.
class TestFovellaTables : public QObject
{
    Q_OBJECT
private slots:
    void viewSizes_data();
    void viewSizes();
    void derivedSizesFollowTheirSources();
    void arccosineTableEnds();
    void rotationMatrix_data();
    void rotationMatrix();
    void sphereTableCentreLooksAlongTheAxis();
    void lowerZoomLevelsSeeWider();
    void ptzStateStartsAsDocumented();
    void tiltAndWallLimitsFollowTheirFormulas();
    void panoramaQuartersAreQuarterTurns();
    void wallPanoramaIsSymmetric();
    void maskSideCoversOddRadii();
    void setUpsRefuseNullPointers();
};

void TestFovellaTables::viewSizes_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::newRow("r100 size0") << 100 << 0 << 168;
    QTest::newRow("r100 size2") << 100 << 2 << 24;
    QTest::newRow("r100 size11") << 100 << 11 << 16;
    QTest::newRow("r1000 size0") << 1000 << 0 << 1728;
    QTest::newRow("r1000 size1") << 1000 << 1 << 792;
    QTest::newRow("r1000 size5") << 1000 << 5 << 864;
    QTest::newRow("r1000 size7") << 1000 << 7 << 648;
    QTest::newRow("r1000 size10") << 1000 << 10 << 320;
    QTest::newRow("r1000 size16") << 1000 << 16 << 576;
    QTest::newRow("r1000 size17") << 1000 << 17 << 360;
    QTest::newRow("r1000 size21") << 1000 << 21 << 1080;
    // Radius 1500: every capped size takes its cap.
    const int capped[][2] = {{0, 2080}, {1, 944},  {2, 344},  {4, 648},   {5, 1040},  {7, 776}, {10, 392}, {11, 256},
                             {12, 688}, {13, 472}, {17, 432}, {19, 1160}, {21, 1296}, {8, 784}, {14, 2064}};
    for (const auto &c : capped)
        QTest::newRow(qPrintable(QStringLiteral("r1500 size%1").arg(c[0]))) << 1500 << c[0] << c[1];
}

void TestFovellaTables::viewSizes()
{
    QFETCH(int, radius);
    QFETCH(int, index);
    QFETCH(int, size);
    QCOMPARE(int(sizesFor(radius).asSize[index]), size);
}

// Compares sizes with each other rather than with numbers, so it also holds for radii that have no
// row in viewSizes_data.
void TestFovellaTables::derivedSizesFollowTheirSources()
{
    for (int radius : {38, 99, 540, 951, 1500}) {
        const tagDwrViewSizeSt sizes = sizesFor(radius);
        const int16_t *s = sizes.asSize;
        QCOMPARE(s[3], s[0]);
        QCOMPARE(s[6], s[4]);
        QCOMPARE(s[9], s[4]);
        QCOMPARE(s[15], s[2]);
        QCOMPARE(s[18], s[0]);
        QCOMPARE(s[20], s[0]);
        QCOMPARE(int(s[8]), 2 * s[10]);
        QCOMPARE(int(s[14]), 3 * s[12]);
        // Even the smallest radius must give a usable size: no entry may round down to 0, and all
        // stay multiples of 8.
        for (int i = 0; i < DWR_VIEW_SIZES; ++i)
            QVERIFY2(s[i] >= 8 && s[i] % 8 == 0, qPrintable(QStringLiteral("r %1 size %2").arg(radius).arg(i)));
    }
}

// Entry i holds acos(i / 10001), so the table runs from pi/2 down towards 0.
void TestFovellaTables::arccosineTableEnds()
{
    std::vector<float> table(DWR_ACOS_ENTRIES);
    QCOMPARE(UD_acosListInit(table.data(), DWR_ACOS_ENTRIES), DWR_STATUS_OK);
    QCOMPARE(table[0], float(std::acos(0.0)));
    // Divided by 10001, so the last entry is not 0.
    QCOMPARE(table[10000], float(std::acos(10000.0 / 10001.0)));
    // acos(10000 / 10001) is about 0.01414, so this bound fails if the divisor becomes 10000,
    // which would give 0.
    QVERIFY(table[10000] > 0.014f);
    // Neighbours differ by at least about 0.0001, far more than float rounding near pi/2, so the
    // order can be strict.
    for (int i = 1; i < DWR_ACOS_ENTRIES; ++i)
        QVERIFY(table[i] < table[i - 1]);
}

// Each turned row sets one angle only. Read row by row, the quarter pan takes +x to +y and the
// quarter tilt takes +z to +x.
void TestFovellaTables::rotationMatrix_data()
{
    QTest::addColumn<float>("pan");
    QTest::addColumn<float>("tilt");
    QTest::addColumn<QVector<float>>("expected");
    QTest::newRow("identity") << 0.0f << 0.0f << QVector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1};
    QTest::newRow("quarter pan") << float(kPi / 2) << 0.0f << QVector<float>{0, -1, 0, 1, 0, 0, 0, 0, 1};
    QTest::newRow("quarter tilt") << 0.0f << float(kPi / 2) << QVector<float>{0, 0, 1, 0, 1, 0, -1, 0, 0};
}

void TestFovellaTables::rotationMatrix()
{
    QFETCH(float, pan);
    QFETCH(float, tilt);
    QFETCH(QVector<float>, expected);
    float m[9];
    QCOMPARE(UD_calculate_rotation_inv(pan, tilt, m), DWR_STATUS_OK);
    // float(pi/2) is not exactly pi/2, so its cosine is about -4e-8 instead of 0; hence a
    // tolerance and not an exact compare.
    for (int i = 0; i < 9; ++i)
        QVERIFY2(std::fabs(m[i] - expected[i]) < 1e-6f, qPrintable(QString::number(i)));
}

void TestFovellaTables::sphereTableCentreLooksAlongTheAxis()
{
    const int w = 168, h = 72;
    const float f = float(200 * 2 / kPi);
    std::vector<int16_t> x(w * h), y(w * h), z(w * h);
    for (int16_t zoom = 0; zoom < DWR_ZOOM_LEVELS; ++zoom) {
        QCOMPARE(UD_get_ptz_xyz(x.data(), y.data(), z.data(), w, h, zoom, f), DWR_STATUS_OK);
        // The axis passes through pixel (w/2, h/2) itself, not between two pixels: here row 36,
        // column 84, index 6132.
        const int centre = (h / 2) * w + w / 2;
        QCOMPARE(int(x[centre]), 0);
        QCOMPARE(int(y[centre]), 0);
        // With f about 127.32 the stored value is 1273; the table holds whole tenths of a pixel,
        // cut off and not rounded.
        QCOMPARE(int(z[centre]), int(double(f) * 10));
        // In the centre row the azimuth is +pi/2 left of the centre: the ray leans along +y only.
        const int left = (h / 2) * w + 10;
        QVERIFY(y[left] > 0);
        QVERIFY(std::abs(x[left]) <= 1);
        // Every ray has length f in tenths of a pixel, to within the truncation.
        for (int i = 0; i < w * h; i += 97) {
            const double len = std::sqrt(double(x[i]) * x[i] + double(y[i]) * y[i] + double(z[i]) * z[i]);
            QVERIFY(std::fabs(len - 10 * f) < 3);
        }
    }
}

// Rays have the same length at every zoom level, so a larger z in the top left pixel means a
// smaller angle to the axis. The first level only sets the value to compare with.
void TestFovellaTables::lowerZoomLevelsSeeWider()
{
    const int w = 64, h = 32;
    const float f = float(300 * 2 / kPi);
    std::vector<int16_t> x(w * h), y(w * h), z(w * h);
    int previous = 0;
    for (int16_t zoom = 0; zoom < DWR_ZOOM_LEVELS; ++zoom) {
        UD_get_ptz_xyz(x.data(), y.data(), z.data(), w, h, zoom, f);
        // The corner ray's component along the axis grows as the view narrows.
        if (zoom > 0)
            QVERIFY(z[0] > previous);
        previous = z[0];
    }
}

void TestFovellaTables::ptzStateStartsAsDocumented()
{
    Frame frame = makeFrame(704, 576, 704, 352, 288, 280);
    Handle h = makeHandle(frame, nullptr);
    QVERIFY(h);
    const tagDwrPtzWorkSt *w = h->pstPtzWork;
    const float pi = float(kPi);
    // Both sets of angles start alike except in mode 3, where the order is reversed: view 0 starts
    // at 5 * pi / 3 in set 0 and at 0 in set 1.
    for (int o = 0; o < 2; ++o) {
        QCOMPARE(w->stMode2.afPan[o][0], 0.0f);
        QCOMPARE(w->stMode2.afTilt[o][0], 0.0f);
        QCOMPARE(int(w->stMode2.asZoom[o][0]), 2);
        const float mode4[3] = {-pi / 2, pi / 6, 5 * pi / 6};
        const float mode7[4] = {7 * pi / 4, 5 * pi / 4, pi / 4, 3 * pi / 4};
        // These pans point the same way as the mode 12 offsets below: entry 0, 7 * pi / 4, matches
        // (d, -d), and entry 3, 0, matches (d, 0). Mode 7 uses just the four diagonals.
        const float mode8[8] = {7 * pi / 4, 3 * pi / 2, 5 * pi / 4, 0, pi, pi / 4, pi / 2, 3 * pi / 4};
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(w->stMode4.afPan[o][i] - mode4[i]) < 1e-5f);
        for (int i = 0; i < 4; ++i)
            QVERIFY(std::fabs(w->stMode7.afPan[o][i] - mode7[i]) < 1e-5f);
        for (int i = 0; i < 8; ++i) {
            QVERIFY(std::fabs(w->stMode8.afPan[o][i] - mode8[i]) < 1e-5f);
            QVERIFY(std::fabs(w->stMode8.afTilt[o][i] - pi / 4) < 1e-6f);
            QCOMPARE(int(w->stMode8.asZoom[o][i]), 2);
        }
        for (int i = 0; i < 6; ++i) {
            const float expected = o == 0 ? (5 - i) * pi / 3 : i * pi / 3;
            QVERIFY(std::fabs(w->stMode3.afPan[o][i] - expected) < 1e-5f);
        }
    }
    // Half the focal length, cut to a whole pixel: 280 * 2 / pi is about 178.25, so d is 89. The
    // offsets form a three by three grid without its middle.
    const int16_t d = int16_t(0.5f * float(280 * 2 / kPi));
    const int16_t x12[8] = {d, 0, int16_t(-d), d, int16_t(-d), d, 0, int16_t(-d)};
    const int16_t y12[8] = {int16_t(-d), int16_t(-d), int16_t(-d), 0, 0, d, d, d};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(w->stMode12.asX[i], x12[i]);
        QCOMPARE(w->stMode12.asY[i], y12[i]);
        QCOMPARE(int(w->stMode12.asZoom[i]), 2);
    }
    QCOMPARE(w->stMode10.asX[0], d);
    QCOMPARE(w->stMode11.asY[3], d);
    QCOMPARE(int(w->sZoomMax), 4);
    QCOMPARE(int(w->sZoomMin), 0);
}

void TestFovellaTables::tiltAndWallLimitsFollowTheirFormulas()
{
    Frame frame = makeFrame(1280, 960, 1280, 640, 480, 450);
    Handle h = makeHandle(frame, nullptr);
    QVERIFY(h);
    const tagDwrPtzWorkSt *w = h->pstPtzWork;
    const int16_t *S = h->pstSizes->asSize;
    const float F = float(450 * 2 / kPi);
    for (int z = 0; z < DWR_ZOOM_LEVELS; ++z) {
        // Level 3 has scale 1; level 0 has 0.46, which shortens the focal length and widens the
        // view.
        const double scale = 1 + 0.18 * (z - 3), Fz = F * scale;
        // The limit plus half the view's angle, taken 1% larger, makes pi/2, so a view tilted to
        // its limit ends at the rim. A longer focal length narrows that angle, which is why the
        // limit must rise with the zoom level.
        QVERIFY(std::fabs(w->stMode8.afTiltLimit[z] - float(kPi / 2 - std::atan(0.5 * 1.01 * S[17] / Fz))) < 1e-6f);
        QVERIFY(std::fabs(w->stMode2.afTiltLimit[z] - float(kPi / 2 - std::atan(0.5 * 1.01 * S[1] / Fz))) < 1e-6f);
        QCOMPARE(int(w->stMode12.asXLimit[z]),
                 int((kPi / 2 - std::atan(0.5 * S[16] / (Fz - 1))) * std::floor(double(F))));
        // S[17] / 2 is a whole-number division, but loses nothing because the sizes are multiples
        // of 8.
        QCOMPARE(int(w->stMode12.asYLimit[z]), int((0.8 * 450 * scale - S[17] / 2) / scale - 2));
        if (z > 0)
            QVERIFY(w->stMode8.afTiltLimit[z] > w->stMode8.afTiltLimit[z - 1]);
    }
}

void TestFovellaTables::panoramaQuartersAreQuarterTurns()
{
    const int32_t r = 300;
    tagDwr360WorkSt p{};
    QCOMPARE(UD_360WorkInit(&p, &r), DWR_STATUS_OK);
    // The focal length is cut to a whole number here: 300 * 2 / pi is about 190.99, so the
    // panorama has 190 rows.
    const int W = 4 * r, f = int(uint16_t(r * 2 / kPi));
    QCOMPARE(int(p.usWidth), W);
    QCOMPARE(int(p.usHeight), f);
    QCOMPARE(int(p.usPitch), W);
    for (int i = 0; i < f; i += 7)
        for (int j = 0; j < r; j += 3)
            for (int q = 0; q < 3; ++q) {
                const int a = i * W + q * r + j, b = a + r;
                // Each quarter of r columns is the previous one turned by 90 degrees.
                QCOMPARE(p.psMapX[b], int16_t(-p.psMapY[a]));
                QCOMPARE(p.psMapY[b], p.psMapX[a]);
            }
    // Row 0 is the rim, looking along the negative X axis in column 0; the last row is next to the centre.
    QCOMPARE(int(p.psMapX[0]), -int(float(std::acos(0.0)) * float(f)));
    QCOMPARE(int(p.psMapY[0]), 0);
    QVERIFY(std::abs(p.psMapX[(f - 1) * W]) < 50);
    // The set-up allocates both maps and no handle owns them here, so the test releases them.
    std::free(p.psMapX);
    std::free(p.psMapY);
}

void TestFovellaTables::wallPanoramaIsSymmetric()
{
    const int32_t r = 250;
    tagDwrPrWorkSt p{};
    QCOMPARE(UD_prWorkInit(&p, &r), DWR_STATUS_OK);
    // For radius 250 the map is 500 by 400, as 0.8 * 250 gives 200 rows on each side of the
    // middle.
    const int W = 2 * r, H = 2 * int(0.8 * r);
    QCOMPARE(int(p.usWidth), W);
    QCOMPARE(int(p.usHeight), H);
    for (int i = 0; i < H / 2; i += 5)
        for (int j = 0; j < r; j += 4) {
            // The mirror lines run between pixels: with j = 0 the pair is columns 250 and 249, and
            // with i = 0 it is rows 200 and 199.
            const int lowerRight = (H / 2 + i) * W + r + j, lowerLeft = (H / 2 + i) * W + r - 1 - j;
            const int upperRight = (H / 2 - 1 - i) * W + r + j;
            QCOMPARE(p.psMapX[lowerLeft], int16_t(-p.psMapX[lowerRight]));
            QCOMPARE(p.psMapY[lowerLeft], p.psMapY[lowerRight]);
            QCOMPARE(p.psMapY[upperRight], int16_t(-p.psMapY[lowerRight]));
            // Every position lies in the circle.
            QVERIFY(p.psMapX[lowerRight] * p.psMapX[lowerRight] + p.psMapY[lowerRight] * p.psMapY[lowerRight] <= r * r);
        }
    std::free(p.psMapX);
    std::free(p.psMapY);
}

// Half the radius, rounded up for odd values: radius 100 has 199 pixels, which fit in 50 cells of
// four.
void TestFovellaTables::maskSideCoversOddRadii()
{
    QCOMPARE(UD_maskSide(100), 50);
    // 2r - 1 = 201 pixels need cells 0 to 50.
    QCOMPARE(UD_maskSide(101), 51);
    QCOMPARE(UD_maskSide(1500), 750);
}

void TestFovellaTables::setUpsRefuseNullPointers()
{
    const int32_t r = 100;
    tagDwrUDInitParamSt params{};
    params.iRadius = r;
    tagDwrViewSizeSt sizes{};
    // Must exist before the first refused call, since the text checks below count what those calls
    // print.
    StdoutCapture out;
    QCOMPARE(UD_sizeInit(nullptr, &sizes), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_sizeInit(&params, nullptr), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_acosListInit(nullptr, 10), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_ptzWorkInit(nullptr, r, &sizes), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_prWorkInit(nullptr, &r), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_360WorkInit(nullptr, &r), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_calibInit(nullptr), DWR_STATUS_BAD_ARG);
    // Eight entries are more than the 2 by 2 table asks for, so the null first pointer is the only
    // reason to refuse.
    int16_t t[8];
    QCOMPARE(UD_get_ptz_xyz(nullptr, t, t, 2, 2, 0, 1.0f), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_calculate_rotation_inv(0, 0, nullptr), DWR_STATUS_BAD_ARG);
    const QByteArray text = out.take();
    // One report for each of the nine calls above; a new refusal added here must raise this count.
    QCOMPARE(text.count("DWR error loc: file[UD], line["), 9);
    // The reported line numbers are part of the expected text, so a change to them fails the test
    // even if the status codes stay the same.
    QVERIFY(text.contains("DWR error loc: file[UD], line[117]\n"));
    QVERIFY(text.contains("DWR error loc: file[UD], line[74]\n"));
}

// Creates a QCoreApplication without a GUI, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFovellaTables)
#include "tst_fovella_tables.moc"
