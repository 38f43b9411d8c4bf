// Display modes: composed sizes, window positions, rectangles and kinds of the twelve layouts.

#include "fisheye_fixture.h"

#include <QtTest>

using namespace fisheye;

namespace {

// Lays out display modes on paper and checks the geometry, comparing no pixels. layoutOf turns a
// radius into view sizes, gives the result record its plane pointers and lets
// UD_result_pre_process fill in the frame size and window table. The tests then read window
// positions as byte distances from the start of the luma or chroma plane. Those pointers lead into
// the Output passed in, so it must outlive the record and keep its vectors unresized.
struct Output
{
    // Parentheses matter here: braces would make a vector holding the constant as its one element.
    std::vector<uint8_t> y = std::vector<uint8_t>(DWR_OUTPUT_Y_BYTES);
    std::vector<uint8_t> uv = std::vector<uint8_t>(DWR_OUTPUT_UV_BYTES);
};

// The status is dropped, so a mode that composes nothing shows only as zero sizes in the returned
// record.
tagDwrUDResultSt layoutOf(uint32_t mode, int radius, Output &out)
{
    tagDwrUDInitParamSt p{};
    p.iRadius = radius;
    tagDwrViewSizeSt sizes{};
    UD_sizeInit(&p, &sizes);
    tagDwrUDResultSt r{};
    r.pucY = out.y.data();
    r.pucUV = out.uv.data();
    UD_result_pre_process(&r, mode, &sizes);
    return r;
}

} // namespace

class TestFovellaLayout : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a _data slot first, then the slot of the same name once for each row it added.
    void composedSizeAtRadius1000_data();
    void composedSizeAtRadius1000();
    void fisheyeAndThreeWindowsAtRadius1000();
    void nineCellsAtRadius1000();
    void panoramaHalvesAtRadius1000();
    void fisheyeBesideFourWindowsAtRadius1000();
    void windowCountsAndKinds_data();
    void windowCountsAndKinds();
    void unsupportedModesComposeNothing_data();
    void unsupportedModesComposeNothing();
    void refusesMissingRecords();
};

void TestFovellaLayout::composedSizeAtRadius1000_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1") << 1u << 1728 << 1072;
    QTest::newRow("2") << 2u << 1728 << 792 + 280;
    // Three cells of 576 make 1728 columns; two rows of 392 and the 280 rows that mode 2 also adds
    // make 1064.
    QTest::newRow("3") << 3u << 3 * 576 << 2 * 392 + 280;
    QTest::newRow("4") << 4u << 1728 << 1072;
    QTest::newRow("7") << 7u << 1720 << 1056;
    QTest::newRow("8") << 8u << 1728 << 1080;
    QTest::newRow("9") << 9u << 1728 << 968;
    QTest::newRow("10") << 10u << 1728 << 1072;
    QTest::newRow("11") << 11u << 1720 << 1056;
    QTest::newRow("12") << 12u << 1728 << 1080;
}

void TestFovellaLayout::composedSizeAtRadius1000()
{
    QFETCH(uint, mode);
    QFETCH(int, width);
    QFETCH(int, height);
    Output out;
    const tagDwrUDResultSt r = layoutOf(mode, 1000, out);
    QCOMPARE(int(r.uiWidth), width);
    QCOMPARE(int(r.uiHeight), height);
    // Rows are packed without padding, which lets the other tests use the frame width as the
    // stride.
    QCOMPARE(int(r.uiPitch), width);
}

void TestFovellaLayout::fisheyeAndThreeWindowsAtRadius1000()
{
    Output out;
    const tagDwrUDResultSt r = layoutOf(4, 1000, out);
    const tagDwrWindowSt &w2 = r.stWindows.astWindow[2];
    // Row 536, column 864 gives byte 927072, the start of the lower right quarter.
    QCOMPARE(w2.pucY - r.pucY, 536 * 1728 + 864);
    // Chroma halves row, column and stride alike: 268 rows of 864 bytes, then 432. U is measured
    // from pucUV itself, so its plane comes first.
    QCOMPARE(w2.pucU - r.pucUV, 268 * 864 + 432);
    // Rectangles are in ten-thousandths of the frame: column 864 of 1728 is 5000.
    QCOMPARE(int(w2.usLeft), 5000);
    QCOMPARE(int(w2.usTop), 5000);
    QCOMPARE(int(w2.usRight), 10000);
    QCOMPARE(int(w2.usBottom), 10000);
    const tagDwrWindowSt &w3 = r.stWindows.astWindow[3];
    QCOMPARE(int(w3.uiViewKind), int(DWR_VIEW_FISHEYE));
    // The last window in the table is the first in the picture, so ids don't follow position.
    QCOMPARE(w3.pucY, r.pucY);
    QCOMPARE(int(w3.usLeft), 0);
    QCOMPARE(int(w3.usTop), 0);
    QCOMPARE(int(w3.usRight), 5000);
    QCOMPARE(int(w3.usBottom), 5000);
    QCOMPARE(int(w3.uiWidth), 864);
    QCOMPARE(int(w3.uiHeight), 536);
    QCOMPARE(int(w3.uiPitch), 1728);
}

void TestFovellaLayout::nineCellsAtRadius1000()
{
    Output out;
    const tagDwrUDResultSt r = layoutOf(8, 1000, out);
    QCOMPARE(int(r.stWindows.uiCount), 9);
    // Column, then row, by window id. Ids run along the rows but skip the centre, which goes to id
    // 8; id 4 is therefore {2, 1}, at byte 360 * 1728 + 2 * 576 = 623232.
    static const int cell[9][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {1, 1}};
    // Thirds are cut down to whole units, so the last cell is 3334 wide where the others are 3333.
    static const int third[4] = {0, 3333, 6666, 10000};
    for (int id = 0; id < 9; ++id) {
        const tagDwrWindowSt &w = r.stWindows.astWindow[id];
        QCOMPARE(int(w.uiId), id);
        QCOMPARE(int(w.uiWidth), 576);
        QCOMPARE(int(w.uiHeight), 360);
        QCOMPARE(int(w.uiViewKind), id == 8 ? int(DWR_VIEW_FISHEYE) : int(DWR_VIEW_PTZ));
        QCOMPARE(w.pucY - r.pucY, cell[id][1] * 360 * 1728 + cell[id][0] * 576);
        QCOMPARE(int(w.usLeft), third[cell[id][0]]);
        QCOMPARE(int(w.usRight), third[cell[id][0] + 1]);
        QCOMPARE(int(w.usTop), third[cell[id][1]]);
        QCOMPARE(int(w.usBottom), third[cell[id][1] + 1]);
    }
}

void TestFovellaLayout::panoramaHalvesAtRadius1000()
{
    Output out;
    const tagDwrUDResultSt r = layoutOf(1, 1000, out);
    QCOMPARE(r.stWindows.astWindow[1].pucY - r.pucY, 536 * 1728);
    QCOMPARE(r.stWindows.astWindow[1].pucU - r.pucUV, 268 * 864);
    QCOMPARE(int(r.stWindows.astWindow[0].uiViewKind), int(DWR_VIEW_PANORAMA_360));
    QCOMPARE(int(r.stWindows.astWindow[1].uiViewKind), int(DWR_VIEW_PANORAMA_360));
}

void TestFovellaLayout::fisheyeBesideFourWindowsAtRadius1000()
{
    Output out;
    const tagDwrUDResultSt r = layoutOf(7, 1000, out);
    const tagDwrWindowSt &view = r.stWindows.astWindow[4];
    // The fisheye view is centred vertically: (1056 - 640) / 2 = 208 rows above it.
    QCOMPARE(view.pucY - r.pucY, 208 * 1720);
    QCOMPARE(int(view.uiWidth), 648);
    QCOMPARE(int(view.uiHeight), 640);
    // Window 3 starts at row 528, half the frame height, past the 648 columns of the fisheye view
    // and one window of 536.
    QCOMPARE(r.stWindows.astWindow[3].pucY - r.pucY, (208 + 320) * 1720 + 648 + 536);
}

void TestFovellaLayout::windowCountsAndKinds_data()
{
    QTest::addColumn<uint>("mode");
    // Kinds in window id order. The tests at radius 1000 tie 0 to PTZ, 1 to fisheye and 2 to the
    // 360-degree panorama.
    QTest::addColumn<QVector<int>>("kinds");
    QTest::newRow("1") << 1u << QVector<int>{2, 2};
    QTest::newRow("2") << 2u << QVector<int>{0, 2};
    QTest::newRow("3") << 3u << QVector<int>{0, 0, 0, 0, 0, 0, 2};
    QTest::newRow("4") << 4u << QVector<int>{0, 0, 0, 1};
    QTest::newRow("7") << 7u << QVector<int>{0, 0, 0, 0, 1};
    QTest::newRow("8") << 8u << QVector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1};
    QTest::newRow("9") << 9u << QVector<int>{3};
    QTest::newRow("10") << 10u << QVector<int>{0, 0, 0, 3};
    QTest::newRow("11") << 11u << QVector<int>{0, 0, 0, 0, 3};
    QTest::newRow("12") << 12u << QVector<int>{0, 0, 0, 0, 0, 0, 0, 0, 3};
}

void TestFovellaLayout::windowCountsAndKinds()
{
    QFETCH(uint, mode);
    QFETCH(QVector<int>, kinds);
    Output out;
    for (int radius : {38, 540, 1500}) {
        const tagDwrUDResultSt r = layoutOf(mode, radius, out);
        QCOMPARE(int(r.stWindows.uiCount), kinds.size());
        for (int id = 0; id < kinds.size(); ++id) {
            const tagDwrWindowSt &w = r.stWindows.astWindow[id];
            QCOMPARE(int(w.uiViewKind), kinds[id]);
            // Every window lies inside the composed frame, on even coordinates.
            const long at = w.pucY - r.pucY;
            // The remainder is the window's column and the quotient below its row: in mode 4 at
            // radius 1000, 927072 % 1728 = 864, and 864 more just reaches the right edge.
            QVERIFY(at % r.uiWidth + w.uiWidth <= r.uiWidth);
            QVERIFY(at / r.uiWidth + w.uiHeight <= r.uiHeight);
            QCOMPARE(at % 2, 0L);
            // Allows for rounding: the window's share of the width may exceed its rectangle's by
            // one unit at most.
            QCOMPARE(int(w.uiWidth * 10000 / r.uiWidth) - int(w.usRight - w.usLeft) <= 1, true);
        }
        QVERIFY(size_t(r.uiWidth) * r.uiHeight <= DWR_OUTPUT_Y_BYTES);
    }
}

void TestFovellaLayout::unsupportedModesComposeNothing_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("5") << 5u << QByteArray("MODE_FISH_MID_ON_4PTZ is not support!!!\n");
    QTest::newRow("6") << 6u << QByteArray("MODE_FISH_MID_OFF_4PTZ is not support!!!\n");
    QTest::newRow("13") << 13u << QByteArray();
    QTest::newRow("0") << 0u << QByteArray();
}

void TestFovellaLayout::unsupportedModesComposeNothing()
{
    QFETCH(uint, mode);
    QFETCH(QByteArray, message);
    Output out;
    // Starting from a composed nine-window layout shows which fields the next call clears and
    // which it leaves alone.
    tagDwrUDResultSt r = layoutOf(8, 1000, out);
    tagDwrViewSizeSt sizes{};
    tagDwrUDInitParamSt p{};
    p.iRadius = 1000;
    UD_sizeInit(&p, &sizes);
    StdoutCapture capture;
    // The status is OK even though nothing is composed; a caller can tell only by the zero size.
    QCOMPARE(UD_result_pre_process(&r, mode, &sizes), DWR_STATUS_OK);
    QCOMPARE(capture.take(), message);
    QCOMPARE(int(r.uiWidth), 0);
    QCOMPARE(int(r.uiHeight), 0);
    QCOMPARE(int(r.uiPitch), 0);
    // The window table stays as the previous layout left it.
    QCOMPARE(int(r.stWindows.uiCount), 9);
    QCOMPARE(int(r.stWindows.astWindow[8].uiViewKind), int(DWR_VIEW_FISHEYE));
}

void TestFovellaLayout::refusesMissingRecords()
{
    Output out;
    tagDwrUDResultSt r = layoutOf(2, 500, out);
    tagDwrViewSizeSt sizes{};
    StdoutCapture capture;
    QCOMPARE(UD_result_pre_process(nullptr, 2, &sizes), DWR_STATUS_BAD_ARG);
    QCOMPARE(UD_result_pre_process(&r, 2, nullptr), DWR_STATUS_BAD_ARG);
    // Luma stays set, so this refusal comes from the chroma pointer alone.
    r.pucUV = nullptr;
    QCOMPARE(UD_result_pre_process(&r, 2, &sizes), DWR_STATUS_BAD_ARG);
    // One report for each refused call; matching only the prefix keeps the test independent of the
    // reported line number.
    QCOMPARE(capture.take().count("DWR error loc: file[UD], line["), 3);
}

QTEST_GUILESS_MAIN(TestFovellaLayout)
#include "tst_fovella_layout.moc"
