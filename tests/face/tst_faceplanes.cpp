// The face library's plane routines: cut, paste, bilinear resampling and chroma re-sampling.

#include "facetestutil.h"
#include "ovface_internal.h"

#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <limits>

using facetest::StdoutCapture;
using Bytes = std::vector<uint8_t>;

namespace {

// Each byte is its index times step, cut to eight bits, so a value tells where it came from as
// long as the product stays below 256. ramp(16, 13) ends at 195 and is free of repeats; longer or
// steeper ramps wrap.
Bytes ramp(int count, int step = 1)
{
    Bytes out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = uint8_t(i * step);
    return out;
}

} // namespace

// Qt Test runs a slot with a matching _data slot once per table row, and the _data slot itself is
// not a test. The refusal tests give valid values for everything but the point under test, capture
// standard output and compare it whole. The copying and resampling tests use sources whose bytes
// reveal their position, so a wrong stride, offset or weight changes the result.
class TestFacePlanes : public QObject
{
    Q_OBJECT

private slots:
    void tailorRefusesBadArguments_data();
    void tailorRefusesBadArguments();
    void tailorCopiesTheRegionPacked();
    void pasteRefusesBadArguments_data();
    void pasteRefusesBadArguments();
    void pasteCopiesNineteenTwentieths_data();
    void pasteCopiesNineteenTwentieths();
    void interpRefusesBadArguments_data();
    void interpRefusesBadArguments();
    void interpOutputSizes_data();
    void interpOutputSizes();
    void interpWithScaleOneCopiesThePlane();
    void interpKeepsFullWeightAtTheEdges_data();
    void interpKeepsFullWeightAtTheEdges();
    void interpRampValues();
    void regionInterpRefusesBadArguments_data();
    void regionInterpRefusesBadArguments();
    void regionInterpResamplesToTheGivenSize();
    void chromaRoutinesRefuseBadArguments_data();
    void chromaRoutinesRefuseBadArguments();
    void chromaUpsamplingRepeatsEachSample();
    void chromaRoundTripGivesBackThePlanes_data();
    void chromaRoundTripGivesBackThePlanes();
    void chromaResampledAtTheKeptPositionsMatchesTheFullRoute_data();
    void chromaResampledAtTheKeptPositionsMatchesTheFullRoute();
    void freeOfNullOnlyReports();
};

// Every row spoils a single argument, so the message shows which check refused the call. Pointers,
// sizes and offsets each have their own message.
void TestFacePlanes::tailorRefusesBadArguments_data()
{
    QTest::addColumn<bool>("nullSource");
    QTest::addColumn<bool>("nullDestination");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    QTest::newRow("null source") << true << false << 8 << 0 << 0 << 2 << 2 << "src_img or face_img invaild!";
    QTest::newRow("null destination") << false << true << 8 << 0 << 0 << 2 << 2 << "src_img or face_img invaild!";
    QTest::newRow("zero stride") << false << false << 0 << 0 << 0 << 2 << 2 << "image size invaild!";
    QTest::newRow("zero rows") << false << false << 8 << 0 << 0 << 0 << 2 << "image size invaild!";
    QTest::newRow("negative length") << false << false << 8 << 0 << 0 << 2 << -1 << "image size invaild!";
    QTest::newRow("negative left") << false << false << 8 << -1 << 0 << 2 << 2 << "leftx or topy invaild!";
    QTest::newRow("negative top") << false << false << 8 << 0 << -2 << 2 << 2 << "leftx or topy invaild!";
}

void TestFacePlanes::tailorRefusesBadArguments()
{
    QFETCH(bool, nullSource);
    QFETCH(bool, nullDestination);
    QFETCH(int, stride);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, rows);
    QFETCH(int, length);
    QFETCH(QString, message);
    const Bytes src = ramp(64);
    // The filler 7 is not among the bytes 0, 1, 8 and 9 that a 2 x 2 copy from the top left would
    // bring, so even a partial write before the refusal would show.
    Bytes dst(16, 7);
    StdoutCapture out;
    // Rows come before the row length in this call, and the source stride stands apart from both.
    // Swapping them still compiles, as all are int.
    QVERIFY(!TailorFaceData(nullSource ? nullptr : src.data(), stride, nullDestination ? nullptr : dst.data(), left,
                            top, rows, length));
    QCOMPARE(QString::fromStdString(out.text()), message + "\n");
    QCOMPARE(dst, Bytes(16, 7));
}

void TestFacePlanes::tailorCopiesTheRegionPacked()
{
    const Bytes src = ramp(8 * 6); // 8 wide, 6 rows
    Bytes dst(3 * 2, 0);
    // The region starts at 3 * 8 + 2 = 26 and its second row one stride later, at 34. In the
    // destination the rows follow each other after 3 bytes, without the source's stride.
    QVERIFY(TailorFaceData(src.data(), 8, dst.data(), 2, 3, 2, 3));
    QCOMPARE(dst, (Bytes{26, 27, 28, 34, 35, 36}));
}

// As with cutting, one argument is wrong per row. The columns follow the order of the paste call,
// where rows and length describe the source and stride the destination.
void TestFacePlanes::pasteRefusesBadArguments_data()
{
    QTest::addColumn<bool>("nullSource");
    QTest::addColumn<bool>("nullDestination");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("message");
    QTest::newRow("null source") << true << false << 4 << 4 << 8 << 0 << 0 << "face_img or dst_img invaild!";
    QTest::newRow("null destination") << false << true << 4 << 4 << 8 << 0 << 0 << "face_img or dst_img invaild!";
    QTest::newRow("zero rows") << false << false << 0 << 4 << 8 << 0 << 0 << "image size invaild!";
    QTest::newRow("zero length") << false << false << 4 << 0 << 8 << 0 << 0 << "image size invaild!";
    QTest::newRow("zero stride") << false << false << 4 << 4 << 0 << 0 << 0 << "image size invaild!";
    QTest::newRow("negative left") << false << false << 4 << 4 << 8 << -1 << 0 << "leftx or topy invaild!";
    QTest::newRow("negative top") << false << false << 4 << 4 << 8 << 0 << -1 << "leftx or topy invaild!";
}

void TestFacePlanes::pasteRefusesBadArguments()
{
    QFETCH(bool, nullSource);
    QFETCH(bool, nullDestination);
    QFETCH(int, rows);
    QFETCH(int, length);
    QFETCH(int, stride);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QString, message);
    const Bytes src(16, 1);
    Bytes dst(64, 0);
    StdoutCapture out;
    // The argument in front of the stride is 0 here and 99 in the copying test, and neither test
    // expects it to influence the outcome.
    QVERIFY(!PasteFaceData(nullSource ? nullptr : src.data(), rows, length, nullDestination ? nullptr : dst.data(),
                           left, top, 0, stride));
    QCOMPARE(QString::fromStdString(out.text()), message + "\n");
    QCOMPARE(dst, Bytes(64, 0));
}

// Both counts are 19/20 of the size, rounded down: 10 gives 9, 20 gives 19 and 3 gives 2 (from
// 2.85). A size of 1 gives 0, and then nothing is copied, whatever the other size is; that is why
// the one-row case lists 0 for its length of 10 as well.
void TestFacePlanes::pasteCopiesNineteenTwentieths_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("copiedRows");
    QTest::addColumn<int>("copiedLength");
    QTest::newRow("10 x 10 copies 9 x 9") << 10 << 10 << 9 << 9;
    QTest::newRow("one row copies nothing") << 1 << 10 << 0 << 0;
    QTest::newRow("20 rows of 3 copies 19 rows of 2") << 20 << 3 << 19 << 2;
    QTest::newRow("one column copies nothing") << 10 << 1 << 0 << 0;
}

void TestFacePlanes::pasteCopiesNineteenTwentieths()
{
    QFETCH(int, rows);
    QFETCH(int, length);
    QFETCH(int, copiedRows);
    QFETCH(int, copiedLength);
    const int stride = 24;
    const int left = 3;
    const int top = 2;
    const Bytes src = ramp(rows * length, 1);
    // The destination is 24 x 24. The tallest block, 19 rows from row 2, ends at row 20, so there
    // is untouched space on every side in which a stray write would be noticed.
    Bytes dst(size_t(stride * 24), 0);
    // Success is expected even where the block shrinks to nothing; an empty copy is not a refusal.
    QVERIFY(PasteFaceData(src.data(), rows, length, dst.data(), left, top, 99, stride));
    for (int r = 0; r < 24; ++r) {
        for (int c = 0; c < stride; ++c) {
            const bool inside = r >= top && r < top + copiedRows && c >= left && c < left + copiedLength;
            // The source advances by its full length per row, not by the shortened copied length.
            // For the 10 x 10 case, destination row 3, column 4 must hold src[1 * 10 + 1], which
            // is 11.
            const uint8_t expected = inside ? src[size_t((r - top) * length + (c - left))] : 0;
            QCOMPARE(dst[size_t(r * stride + c)], expected);
        }
    }
}

void TestFacePlanes::interpRefusesBadArguments_data()
{
    QTest::addColumn<bool>("nullSource");
    QTest::addColumn<bool>("nullDestination");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QString>("message");
    QTest::newRow("null source") << true << false << 4 << 4 << 1.0f << "srcimg or dstimg invaild!";
    QTest::newRow("null destination") << false << true << 4 << 4 << 1.0f << "srcimg or dstimg invaild!";
    QTest::newRow("zero width") << false << false << 0 << 4 << 1.0f << "srcimg size invaild!";
    QTest::newRow("negative height") << false << false << 4 << -4 << 1.0f << "srcimg size invaild!";
    QTest::newRow("zero scale") << false << false << 4 << 4 << 0.0f << "scale invaild!";
    QTest::newRow("negative scale") << false << false << 4 << 4 << -2.0f << "scale invaild!";
    // NaN compares false with everything, so a plain test for scale <= 0 would let it through.
    // This row requires that it be refused like zero.
    QTest::newRow("scale not a number") << false << false << 4 << 4 << std::numeric_limits<float>::quiet_NaN()
                                        << "scale invaild!";
}

void TestFacePlanes::interpRefusesBadArguments()
{
    QFETCH(bool, nullSource);
    QFETCH(bool, nullDestination);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, scale);
    QFETCH(QString, message);
    const Bytes src(16, 1);
    Bytes dst(64, 0);
    StdoutCapture out;
    QVERIFY(!InterpBilinear(nullSource ? nullptr : src.data(), width, height, nullDestination ? nullptr : dst.data(),
                            scale));
    QCOMPARE(QString::fromStdString(out.text()), message + "\n");
}

// Each side is divided by the scale, cut to a whole number and lowered to an even one: 10 / 2 = 5
// becomes 4 and 7 / 2 = 3 becomes 2, which makes 8 bytes. A side of 3 halved becomes 1 and then 0,
// so no byte is written, yet the call still succeeds.
void TestFacePlanes::interpOutputSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("written"); // bytes written in front of the untouched rest
    QTest::newRow("halving 10 x 7 gives 4 x 2") << 10 << 7 << 2.0f << 8;
    QTest::newRow("doubling 3 x 3 gives 6 x 6") << 3 << 3 << 0.5f << 36;
    QTest::newRow("one output row writes nothing") << 8 << 3 << 2.0f << 0;
    QTest::newRow("one output column writes nothing") << 3 << 8 << 2.0f << 0;
    QTest::newRow("odd result rounds down to even") << 9 << 9 << 1.0f << 64;
}

void TestFacePlanes::interpOutputSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, scale);
    QFETCH(int, written);
    // The plane holds 9 and the destination 0, so the first zero marks the end of the output.
    // Interpolating a constant plane cannot give a zero by itself as long as the weights add up to
    // about one.
    const Bytes src(size_t(width * height), 9);
    Bytes dst(256, 0);
    QVERIFY(InterpBilinear(src.data(), width, height, dst.data(), scale));
    const auto firstUntouched = std::find(dst.begin(), dst.end(), 0);
    QCOMPARE(int(firstUntouched - dst.begin()), written);
    // Checking the remainder too proves that the output is one packed run from the start, with no
    // row written further along.
    QVERIFY(std::all_of(firstUntouched, dst.end(), [](uint8_t b) { return b == 0; }));
}

void TestFacePlanes::interpWithScaleOneCopiesThePlane()
{
    // With scale 1 every sample position falls on a source pixel, so the bytes must come back
    // exactly. The side of 4 is already even and loses nothing to rounding.
    const Bytes src = ramp(16, 13);
    Bytes dst(16, 0);
    QVERIFY(InterpBilinear(src.data(), 4, 4, dst.data(), 1.0f));
    QCOMPARE(dst, src);
}

// The scales are chosen so that sample positions fall between pixels and come near the last row
// and column. The region row leaves its scale at 0.0f because that route takes a target size
// instead.
void TestFacePlanes::interpKeepsFullWeightAtTheEdges_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("region");
    QTest::newRow("enlarging by 1/0.3") << 0.3f << false;
    QTest::newRow("enlarging by 1/0.9") << 0.9f << false;
    QTest::newRow("shrinking by 1.7") << 1.7f << false;
    QTest::newRow("region 12 x 10 to 31 x 29") << 0.0f << true;
}

void TestFacePlanes::interpKeepsFullWeightAtTheEdges()
{
    QFETCH(float, scale);
    QFETCH(bool, region);
    // A plane of one value stays that value everywhere, the last row and column included (the truncation of
    // single-precision weights may lose one step).
    const Bytes src(12 * 10, 200);
    // Large enough for the biggest output, 40 x 32 at scale 0.3. The buffer is cut down to the
    // real output afterwards, since the zeros behind it would fail the check on each byte.
    Bytes dst(64 * 64, 0);
    if (region) {
        // This routine returns 0 for success and -1 for refusal, the reverse of the true and false
        // of the others. It also keeps odd target sizes such as 31 x 29 as they are.
        QCOMPARE(RegionInterpBilinear(src.data(), 12, 10, 31, 29, dst.data()), 0);
        dst.resize(31 * 29);
    } else {
        QVERIFY(InterpBilinear(src.data(), 12, 10, dst.data(), scale));
        // Repeats the size rule of InterpBilinear, with & ~1 clearing the lowest bit. At scale
        // 1.7, 12 gives 7 and then 6, and 10 gives 5 and then 4, so 24 bytes are checked.
        dst.resize(size_t(int(12 / scale) & ~1) * size_t(int(10 / scale) & ~1));
    }
    for (size_t i = 0; i < dst.size(); ++i)
        QVERIFY2(dst[i] == 200 || dst[i] == 199, qPrintable(QString("%1 at %2").arg(dst[i]).arg(i)));
}

// Output column c samples source position c / 2, so column 3 lies halfway between 10 and 20 and
// gives 15. Column 7 would need position 3.5, past the last source column. Equal source rows keep
// the vertical weights out of the result.
void TestFacePlanes::interpRampValues()
{
    // Columns 0, 10, 20, 30 in both rows; doubled: 0 5 10 15 20 25 30 30, the last column keeping the edge value.
    const Bytes src{0, 10, 20, 30, 0, 10, 20, 30};
    Bytes dst(8 * 4, 0);
    QVERIFY(InterpBilinear(src.data(), 4, 2, dst.data(), 0.5f));
    const Bytes row{0, 5, 10, 15, 20, 25, 30, 30};
    for (int r = 0; r < 4; ++r)
        QCOMPARE(Bytes(dst.begin() + r * 8, dst.begin() + r * 8 + 8), row);
}

void TestFacePlanes::regionInterpRefusesBadArguments_data()
{
    QTest::addColumn<bool>("nullSource");
    QTest::addColumn<bool>("nullDestination");
    QTest::addColumn<int>("dstWidth");
    QTest::addColumn<QString>("message");
    // Both pointers are null here, which fixes the order of the checks: the source is reported
    // before the destination.
    QTest::newRow("null source") << true << true << 2 << "src_img is invaild";
    QTest::newRow("null destination") << false << true << 2 << "dst_img is invaild";
    QTest::newRow("zero size") << false << false << 0 << "image size is invaild";
}

void TestFacePlanes::regionInterpRefusesBadArguments()
{
    QFETCH(bool, nullSource);
    QFETCH(bool, nullDestination);
    QFETCH(int, dstWidth);
    QFETCH(QString, message);
    const Bytes src(16, 1);
    Bytes dst(16, 0);
    StdoutCapture out;
    QCOMPARE(RegionInterpBilinear(nullSource ? nullptr : src.data(), 4, 4, dstWidth, 2,
                                  nullDestination ? nullptr : dst.data()),
             -1);
    QCOMPARE(QString::fromStdString(out.text()), message + "\n");
}

// The step is source size over target size, 4 / 2 across and 4 / 3 down. Row 4/3 lies a third of
// the way from 40 to 80, giving 53.3, and row 8/3 gives 106.7. The expected 53 and 106 show that
// fractions are cut off, not rounded.
void TestFacePlanes::regionInterpResamplesToTheGivenSize()
{
    // 4 x 4 to 2 x 3: columns 0 and 2, rows 0, 4/3 and 8/3.
    const Bytes src{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
    Bytes dst(6, 0);
    QCOMPARE(RegionInterpBilinear(src.data(), 4, 4, 2, 3, dst.data()), 0);
    QCOMPARE(dst, (Bytes{0, 20, 53, 73, 106, 126}));
}

void TestFacePlanes::chromaRoutinesRefuseBadArguments_data()
{
    QTest::addColumn<bool>("upsampling");
    QTest::addColumn<int>("nullBuffer"); // 0..3, or -1 for none
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("message");
    for (bool up : {true, false}) {
        const char *name = up ? "to 4:4:4" : "to 4:2:0";
        // Each of the four buffers is made null in turn, for both directions, so no pointer check
        // can go missing unnoticed.
        for (int b = 0; b < 4; ++b)
            QTest::addRow("%s, buffer %d null", name, b) << up << b << 4 << "image buffer invalid";
        QTest::addRow("%s, zero width", name) << up << -1 << 0 << "image size invalid";
    }
}

void TestFacePlanes::chromaRoutinesRefuseBadArguments()
{
    QFETCH(bool, upsampling);
    QFETCH(int, nullBuffer);
    QFETCH(int, width);
    QFETCH(QString, message);
    // Sixteen bytes hold a full 4 x 4 plane, enough for whichever buffers are the full-size ones
    // in the direction being tested.
    std::vector<Bytes> buffers(4, Bytes(16, 0));
    uint8_t *p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = i == nullBuffer ? nullptr : buffers[size_t(i)].data();
    StdoutCapture out;
    QVERIFY(upsampling ? !YUV420p_To_YUV444(p[0], p[1], width, 4, p[2], p[3])
                       : !YUV444_To_YUV420p(p[0], p[1], width, 4, p[2], p[3]));
    QCOMPARE(QString::fromStdString(out.text()), message + "\n");
}

// Width and height are those of the full plane, so 4 x 4 reads 2 x 2 samples. Every sample fills a
// 2 x 2 block, and U and V carry different values so that mixing them up would show.
void TestFacePlanes::chromaUpsamplingRepeatsEachSample()
{
    const Bytes u{1, 2, 3, 4};
    const Bytes v{5, 6, 7, 8};
    Bytes fullU(16, 0);
    Bytes fullV(16, 0);
    QVERIFY(YUV420p_To_YUV444(u.data(), v.data(), 4, 4, fullU.data(), fullV.data()));
    QCOMPARE(fullU, (Bytes{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    QCOMPARE(fullV, (Bytes{5, 5, 6, 6, 5, 5, 6, 6, 7, 7, 8, 8, 7, 7, 8, 8}));
}

void TestFacePlanes::chromaRoundTripGivesBackThePlanes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("16 x 8") << 16 << 8;
    // Halves are rounded down, so 9 x 7 has 4 x 3 chroma samples. The last full column and row
    // have no sample of their own, and the way back must still return the 12 samples unchanged.
    QTest::newRow("odd 9 x 7") << 9 << 7;
    QTest::newRow("2 x 2") << 2 << 2;
}

void TestFacePlanes::chromaRoundTripGivesBackThePlanes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const size_t quarter = size_t(width / 2) * size_t(height / 2);
    // At most 32 samples are used, so the steps 3 and 7 reach 93 and 217 and never wrap. Every
    // sample in a plane is therefore distinct.
    const Bytes u = ramp(int(quarter), 3);
    const Bytes v = ramp(int(quarter), 7);
    Bytes fullU(size_t(width * height), 0);
    Bytes fullV(size_t(width * height), 0);
    QVERIFY(YUV420p_To_YUV444(u.data(), v.data(), width, height, fullU.data(), fullV.data()));
    Bytes backU(quarter, 0);
    Bytes backV(quarter, 0);
    QVERIFY(YUV444_To_YUV420p(fullU.data(), fullV.data(), width, height, backU.data(), backV.data()));
    QCOMPARE(backU, u);
    QCOMPARE(backV, v);
}

// The scales cover growing and shrinking with fractional steps. In the last row 4 / 2.7 leaves
// fewer than two rows, so neither route may write anything.
void TestFacePlanes::chromaResampledAtTheKeptPositionsMatchesTheFullRoute_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("scale");
    QTest::newRow("180 x 180 grown by 1 / 0.9") << 180 << 180 << 0.9f;
    QTest::newRow("400 x 400 shrunk by 4 / 3") << 400 << 400 << 200.0f / 150.0f;
    QTest::newRow("240 x 320 grown by 1 / 0.8") << 240 << 320 << 0.8f;
    QTest::newRow("640 x 640 fitted to 426") << 640 << 640 << 640.0f / 426.0f;
    QTest::newRow("30 x 20 shrunk by 2.7") << 30 << 20 << 2.7f;
    QTest::newRow("too few rows") << 30 << 4 << 2.7f;
}

void TestFacePlanes::chromaResampledAtTheKeptPositionsMatchesTheFullRoute()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, scale);
    const size_t quarter = size_t(width / 2) * size_t(height / 2);
    Bytes chroma(quarter);
    // A fixed seed makes the noise the same in each run, and unsigned overflow is well defined.
    // Noise makes neighbouring samples differ, so a position off by one shows up, which a smooth
    // ramp could hide.
    uint32_t seed = 7;
    for (uint8_t &sample : chroma) {
        seed = seed * 1103515245u + 12345u;
        sample = uint8_t(seed >> 16);
    }
    // The full route: to 4:4:4, resampled, back to 4:2:0.
    Bytes full(size_t(width * height));
    // One plane serves as both U and V, and both results go to the same buffer. That works because
    // the two passes write identical bytes.
    QVERIFY(YUV420p_To_YUV444(chroma.data(), chroma.data(), width, height, full.data(), full.data()));
    const int newWidth = ovface::scaledLength(width, scale);
    const int newHeight = ovface::scaledLength(height, scale);
    // The minimum size keeps the vector from being empty, whose data() may be null; InterpBilinear
    // refuses a null destination.
    Bytes scaled(size_t(std::max(newWidth * newHeight, 4)), 0);
    QVERIFY(InterpBilinear(full.data(), width, height, scaled.data(), scale));
    Bytes expected(size_t(std::max(newWidth * newHeight / 4, 1)), 0);
    // With less than two rows or columns there is no chroma sample to keep, and a zero size would
    // be refused. The expected plane then stays zero, which the direct route must match.
    if (newWidth >= 2 && newHeight >= 2)
        QVERIFY(YUV444_To_YUV420p(scaled.data(), scaled.data(), newWidth, newHeight, expected.data(), expected.data()));
    Bytes direct(expected.size(), 0);
    ovface::resampleChroma420(chroma.data(), width, height, direct.data(), scale);
    // Equality is exact, without the one-step tolerance of the edge test: the direct route has to
    // round just as the long one does.
    QCOMPARE(direct, expected);
}

void TestFacePlanes::freeOfNullOnlyReports()
{
    StdoutCapture out;
    FreeImgMemory(nullptr);
    // The block comes from malloc and is handed over for freeing, so the test does not free it
    // again. The two calls together may print just one line.
    FreeImgMemory(std::malloc(32));
    QCOMPARE(QString::fromStdString(out.text()), QString("free image memory!\n"));
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFacePlanes)
#include "tst_faceplanes.moc"
