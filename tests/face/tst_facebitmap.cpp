// The face library's bitmap output (colour tables, invalid border, YUV to 32-bit pixels, BMP header, the
// 96 x 112 bitmap) and the comparison of feature vectors.

#include "facetestutil.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

using facetest::StdoutCapture;
using Bytes = std::vector<uint8_t>;

namespace {

// Copies the bytes out instead of casting the pointer: the byte array carries no alignment promise
// for T, and reading it through a T pointer would break the aliasing rules. The caller keeps
// offset + sizeof(T) within the buffer.
template<typename T> T valueAt(const uint8_t *bytes, int offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// A packed I420 picture: Y rows from a function of the row, and uniform chroma.
Bytes i420(int width, int height, const std::function<uint8_t(int row)> &luma, uint8_t cb, uint8_t cr)
{
    // Three planes back to back: Y takes width * height bytes, U and V a quarter of that each. For
    // 16 x 8 that is 128 + 32 + 32 = 192 bytes, with U at 128 and V at 160. Both dimensions have
    // to be even, or the quarters no longer match the chroma rows and columns.
    Bytes out(size_t(width * height * 3 / 2));
    for (int r = 0; r < height; ++r)
        std::fill_n(out.begin() + r * width, width, luma(r));
    std::fill_n(out.begin() + width * height, width * height / 4, cb);
    std::fill_n(out.begin() + width * height * 5 / 4, width * height / 4, cr);
    return out;
}

// Points the library's picture description into a buffer laid out by i420(). The result borrows
// the memory, so the vector must outlive it and must not be resized meanwhile. The output pointer
// stays null and the output byte count 0; a test that converts sets pucOut itself.
tagMwPictureData2 describe(Bytes &planes, int width, int height)
{
    tagMwPictureData2 picture = {};
    picture.pucY = planes.data();
    picture.pucU = planes.data() + width * height;
    picture.pucV = planes.data() + width * height * 5 / 4;
    picture.ulUVStride = uint64_t(width / 2);
    picture.ulWidth = uint64_t(width);
    picture.ulHeight = uint64_t(height);
    return picture;
}

// Rows count in memory order, four bytes to a pixel: blue, green, red and a zero. As the converter
// writes the picture upside down, row 0 here is the bottom of the source picture.
std::array<uint8_t, 4> pixelAt(const Bytes &pixels, int width, int row, int column)
{
    const uint8_t *p = pixels.data() + (row * width + column) * 4;
    return {p[0], p[1], p[2], p[3]};
}

using Pixel = std::array<uint8_t, 4>;
// What the converter writes, in the same byte order, where a pixel lies outside the valid area.
// The tests compare against it to find the exact edge of that area.
const Pixel kBorder{41, 19, 5, 0};
// Y 100, U 200, V 60: blue 100 + 127, green 100 - 24 + 49, red 100 - 96.
const Pixel kColoured{227, 125, 4, 0};

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a test once for each
// row that the slot of the same name plus _data adds. The tests go from the parts to the whole:
// colour tables, valid area, conversion and header, then the 96 x 112 bitmap, whose expected
// pixels follow the same border and colour rules. The feature vector comparison stands apart. No
// state is kept in the class, so each test builds its own buffers.
class TestFaceBitmap : public QObject
{
    Q_OBJECT

private slots:
    void colourTablesFollowTheirFactors_data();
    void colourTablesFollowTheirFactors();
    void undistortInfo_data();
    void undistortInfo();
    void conversionRefusesBadArguments_data();
    void conversionRefusesBadArguments();
    void conversionFlipsAndMarksTheBorder();
    void conversionAppliesTheColourTables();
    void bmpHeaderBytes();
    void featureBitmapOfAUniformPicture();
    void featureBitmapFailsOnAMissingPlane();
    void compareRefusesBadArguments_data();
    void compareRefusesBadArguments();
    void compareMapsTheCosine_data();
    void compareMapsTheCosine();
    void compareOfAVectorWithItselfAndItsNegation();
};

// The expected values pin both factor and rounding. For blue, a factor of 1.77 fits: -128 * 1.77 =
// -226.56 becomes -227 and 127 * 1.77 = 224.79 becomes 224. Entries go down to the next integer,
// not towards zero, which is why sample 127 gives -2 and not -1.
void TestFaceBitmap::colourTablesFollowTheirFactors_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("value");
    QTest::newRow("blue at 0") << 0 << 0 << -227;
    QTest::newRow("blue at 127 rounds down") << 0 << 127 << -2;
    QTest::newRow("blue at 128") << 0 << 128 << 0;
    QTest::newRow("blue at 255") << 0 << 255 << 224;
    QTest::newRow("green from U at 0") << 1 << 0 << -45;
    QTest::newRow("green from U at 255") << 1 << 255 << 43;
    QTest::newRow("green from V at 0") << 2 << 0 << -92;
    QTest::newRow("green from V at 255") << 2 << 255 << 90;
    QTest::newRow("red at 0") << 3 << 0 << -180;
    QTest::newRow("red at 255") << 3 << 255 << 177;
}

void TestFaceBitmap::colourTablesFollowTheirFactors()
{
    QFETCH(int, table);
    QFETCH(int, sample);
    QFETCH(int, value);
    // The order must match the table column of the data rows: 0 blue, 1 green from U, 2 green from
    // V, 3 red. The two green tables hold amounts to subtract from the luma, as the sum at
    // kColoured shows.
    const int16_t *tables[] = {gasB, gacGf, gacGl, gasR};
    QCOMPARE(int(tables[table][sample]), value);
}

void TestFaceBitmap::undistortInfo_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fullRows");         // rows of Y 16 at the top
    QTest::addColumn<bool>("lastColumnLuma");  // Y 16 in the last column
    QTest::addColumn<bool>("firstChromaZero"); // U 0 in the first chroma column
    QTest::addColumn<int>("validWidth");
    QTest::addColumn<int>("validHeight");
    // Even a clean picture loses two columns and two rows, 16 x 8 giving 14 x 6. Bad columns and
    // full rows come off on top of that: one bad column leaves 16 - 1 - 2 = 13, two full rows
    // leave 8 - 2 - 2 = 4.
    QTest::newRow("clean picture") << 16 << 8 << 0 << false << false << 14 << 6;
    QTest::newRow("a bad last column") << 16 << 8 << 0 << true << false << 13 << 6;
    QTest::newRow("two full rows") << 16 << 8 << 2 << false << false << 14 << 4;
    // One chroma column covers two luma columns, so a single bad U column costs two: 16 - 2 - 2 =
    // 12.
    QTest::newRow("two bad columns from chroma") << 16 << 8 << 0 << false << true << 12 << 6;
    QTest::newRow("200 rows") << 8 << 200 << 0 << false << false << 6 << 198;
    // With six of eight rows full nothing is left, 8 - 6 - 2 = 0, and the width is then 0 as well.
    // The next row would come to -2 by the same sum and must still report 0.
    QTest::newRow("all but two rows full") << 16 << 8 << 6 << false << false << 0 << 0;
    QTest::newRow("every row full") << 16 << 8 << 8 << false << false << 0 << 0;
}

void TestFaceBitmap::undistortInfo()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fullRows);
    QFETCH(bool, lastColumnLuma);
    QFETCH(bool, firstChromaZero);
    QFETCH(int, validWidth);
    QFETCH(int, validHeight);
    Bytes planes = i420(
        width, height, [&](int row) { return uint8_t(row < fullRows ? 16 : 100); }, 120, 120);
    tagMwPictureData2 picture = describe(planes, width, height);
    for (int r = 0; r < height; ++r) {
        if (lastColumnLuma)
            picture.pucY[r * width + width - 1] = 16;
        // A chroma row serves two luma rows, so it is written once, on the even one. In a picture
        // of 8 rows this touches U rows 0 to 3.
        if (firstChromaZero && r % 2 == 0)
            picture.pucU[(r / 2) * (width / 2)] = 0;
    }
    // Starts at -1 so that an output the call never wrote can't pass for the 0 that two of the
    // rows expect.
    int32_t w = -1;
    int32_t h = -1;
    IW_GetUndistortInfo(&picture, &w, &h);
    QCOMPARE(w, validWidth);
    QCOMPARE(h, validHeight);
}

// Each row leaves exactly one argument null: the first if nullFirst is set, otherwise the second.
// The messages are compared letter for letter, so their spelling has to stay as the library prints
// it.
void TestFaceBitmap::conversionRefusesBadArguments_data()
{
    QTest::addColumn<int>("call"); // 0 conversion, 1 BMP header, 2 feature bitmap
    QTest::addColumn<bool>("nullFirst");
    QTest::addColumn<QString>("message");
    QTest::newRow("conversion without picture") << 0 << true << "pstPicDate is invaild";
    QTest::newRow("conversion without buffer") << 0 << false << "pcOriYuvBuf is invaild";
    QTest::newRow("header without picture") << 1 << true << "pstParseVideoData is invaild";
    QTest::newRow("header without header") << 1 << false << "pstBmpData is invaild";
    QTest::newRow("bitmap without picture") << 2 << true << "YUV Data is invaild";
    QTest::newRow("bitmap without header") << 2 << false << "BMP Data is invaild";
}

void TestFaceBitmap::conversionRefusesBadArguments()
{
    QFETCH(int, call);
    QFETCH(bool, nullFirst);
    QFETCH(QString, message);
    Bytes planes = i420(
        8, 8, [](int) { return uint8_t(100); }, 128, 128);
    tagMwPictureData2 picture = describe(planes, 8, 8);
    facetest::YuvPicture yuv(8, 8, 100, 128, 128);
    tagDWRImgParam image = yuv.image();
    tagBMPData header = {};
    // Has to exist before the call, since it collects only what is written during its lifetime.
    StdoutCapture out;
    int result = 0;
    if (call == 0)
        result = VORN_MW_YUV2RGB(nullFirst ? nullptr : &picture, nullFirst ? planes.data() : nullptr);
    else if (call == 1)
        result = VORN_IVA_MySaveBmp(nullFirst ? nullptr : &picture, nullFirst ? &header : nullptr);
    else
        result = DWR_Yuv_To_Bmp(nullFirst ? nullptr : &image, nullFirst ? &header : nullptr);
    QCOMPARE(result, -1);
    QCOMPARE(QString::fromStdString(out.text()), message + "\n");
}

void TestFaceBitmap::conversionFlipsAndMarksTheBorder()
{
    const int width = 8;
    const int height = 6;
    const Bytes source = i420(
        width, height, [](int row) { return uint8_t(50 + 10 * row); }, 128, 128);
    // The description points at zeroed planes while the real samples come in as the second
    // argument. The grey values expected below can therefore only stem from that argument, and the
    // plane pointers must be the caller's own again after the call.
    Bytes callerPlanes(size_t(width * height * 3 / 2), 0);
    // The 0xEE fill matches neither a grey pixel nor the border, so a pixel left unwritten at a
    // checked place fails the test.
    Bytes pixels(size_t(width * height * 4), 0xEE);
    tagMwPictureData2 picture = describe(callerPlanes, width, height);
    picture.ulUVStride = 3; // the caller's own layout, kept
    picture.pucOut = pixels.data();
    // The call adds to this count instead of setting it: 8 + 8 * 6 * 4 = 200 afterwards. Starting
    // from 0 would not show the difference.
    picture.ulOutBytes = 8;
    const tagMwPictureData2 before = picture;
    QCOMPARE(VORN_MW_YUV2RGB(&picture, source.data()), 0);

    QCOMPARE(picture.pucY, before.pucY);
    QCOMPARE(picture.pucU, before.pucU);
    QCOMPARE(picture.pucV, before.pucV);
    QCOMPARE(picture.ulUVStride, before.ulUVStride);
    QCOMPARE(picture.ulOutBytes, uint64_t(8 + width * height * 4));
    // No border in the picture: 4 valid rows, 6 valid columns. Output row i is source row 5 - i, and only
    // rows above 6 - 4 are valid.
    QCOMPARE(pixelAt(pixels, width, 3, 0), (Pixel{70, 70, 70, 0}));
    // Row 5 is source row 0 with luma 50, and column 5 is the last valid one. Chroma 128 adds
    // nothing in any table, so blue, green and red all equal the luma.
    QCOMPARE(pixelAt(pixels, width, 5, 5), (Pixel{50, 50, 50, 0}));
    QCOMPARE(pixelAt(pixels, width, 4, 2), (Pixel{60, 60, 60, 0}));
    QCOMPARE(pixelAt(pixels, width, 2, 0), kBorder);
    QCOMPARE(pixelAt(pixels, width, 0, 3), kBorder);
    QCOMPARE(pixelAt(pixels, width, 3, 6), kBorder);
    QCOMPARE(pixelAt(pixels, width, 5, 7), kBorder);
}

void TestFaceBitmap::conversionAppliesTheColourTables()
{
    const Bytes source = i420(
        8, 8, [](int) { return uint8_t(100); }, 200, 60);
    Bytes pixels(8 * 8 * 4, 0);
    Bytes callerPlanes(8 * 8 * 3 / 2, 0);
    tagMwPictureData2 picture = describe(callerPlanes, 8, 8);
    picture.pucOut = pixels.data();
    QCOMPARE(VORN_MW_YUV2RGB(&picture, source.data()), 0);
    // An 8 x 8 picture has 6 valid rows and columns, so output rows 3 to 7 and columns 0 to 5
    // carry colour. The second check sits on the inner corner of that area, at row 3, column 5.
    QCOMPARE(pixelAt(pixels, 8, 7, 0), kColoured);
    QCOMPARE(pixelAt(pixels, 8, 3, 5), kColoured);
}

void TestFaceBitmap::bmpHeaderBytes()
{
    // Far fewer bytes than the 43008 that the header describes. That is enough as long as the call
    // just passes the pointer on and leaves the pixels alone.
    Bytes pixels(16);
    tagMwPictureData2 picture = {};
    picture.ulWidth = 0x100000000ULL + 96; // only the low 32 bits count
    picture.ulHeight = 112;
    picture.pucOut = pixels.data();
    std::array<uint8_t, 64> bytes;
    bytes.fill(0xEE);
    tagBMPData header;
    // Sends the 0xEE pattern through the structure, so that bytes the call leaves alone can be
    // told from zeros it wrote.
    std::memcpy(&header, bytes.data(), sizeof(header));
    QCOMPARE(VORN_IVA_MySaveBmp(&picture, &header), 0);
    std::memcpy(bytes.data(), &header, sizeof(header));

    QCOMPARE(bytes[0], uint8_t('B'));
    QCOMPARE(bytes[1], uint8_t('M'));
    // Two padding bytes follow the "BM" mark, because the 32-bit file size is aligned to offset 4.
    // Every later field thus sits two bytes further on than in a BMP file, where the size starts
    // at offset 2. Code that writes the structure to disk has to leave this gap out.
    QCOMPARE(bytes[2], uint8_t(0xEE));
    QCOMPARE(bytes[3], uint8_t(0xEE));
    // The file size counts the packed 54 byte header, without the padding: 96 * 112 * 4 + 54 =
    // 43062.
    QCOMPARE(valueAt<uint32_t>(bytes.data(), 4), uint32_t(96 * 112 * 4 + 54));
    QCOMPARE(valueAt<uint16_t>(bytes.data(), 8), uint16_t(0));
    QCOMPARE(valueAt<uint16_t>(bytes.data(), 10), uint16_t(0));
    QCOMPARE(valueAt<uint32_t>(bytes.data(), 12), uint32_t(54));
    QCOMPARE(valueAt<uint32_t>(bytes.data(), 16), uint32_t(40));
    QCOMPARE(valueAt<int32_t>(bytes.data(), 20), 96);
    QCOMPARE(valueAt<int32_t>(bytes.data(), 24), 112);
    QCOMPARE(valueAt<uint16_t>(bytes.data(), 28), uint16_t(1));
    QCOMPARE(valueAt<uint16_t>(bytes.data(), 30), uint16_t(32));
    // The rest of the BMP info header in order: compression, image size, horizontal and vertical
    // pixels per metre, colours used, important colours.
    const uint32_t tail[] = {0, 0, 1000, 1000, 0, 0};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(valueAt<uint32_t>(bytes.data(), 32 + 4 * i), tail[i]);
    QCOMPARE(valueAt<uint8_t *>(bytes.data(), 56), pixels.data());
}

void TestFaceBitmap::featureBitmapOfAUniformPicture()
{
    facetest::YuvPicture yuv(64, 48, 100, 200, 60);
    const tagDWRImgParam image = yuv.image();
    // 96 * 112 * 4 bytes, the fixed size of the bitmap whatever the input size. The caller owns
    // this buffer and passes it in through the header, which must still point to it afterwards.
    Bytes pixels(43008, 0);
    tagBMPData header = {};
    header.pucPixels = pixels.data();
    QCOMPARE(DWR_Yuv_To_Bmp(&image, &header), 0);
    QCOMPARE(header.iWidth, 96);
    QCOMPARE(header.iHeight, 112);
    QCOMPARE(header.uiFileSize, uint32_t(43062));
    QCOMPARE(header.pucPixels, pixels.data());
    // 110 valid rows (the top two of the flipped copy are not) and 94 valid columns.
    QCOMPARE(pixelAt(pixels, 96, 3, 0), kColoured);
    // The last row and the last valid column. The source is uniform, so scaling 64 x 48 to 96 x
    // 112 can't change a colour, and the expected pixel is the same as in the plain conversion.
    QCOMPARE(pixelAt(pixels, 96, 111, 93), kColoured);
    QCOMPARE(pixelAt(pixels, 96, 2, 0), kBorder);
    QCOMPARE(pixelAt(pixels, 96, 50, 94), kBorder);
}

void TestFaceBitmap::featureBitmapFailsOnAMissingPlane()
{
    facetest::YuvPicture yuv(64, 48, 100, 200, 60);
    tagDWRImgParam image = yuv.image();
    image.astPlane[OVFACE_PLANE_V].pucData = nullptr;
    Bytes pixels(43008, 0xEE);
    tagBMPData header = {};
    header.pucPixels = pixels.data();
    StdoutCapture out;
    QCOMPARE(DWR_Yuv_To_Bmp(&image, &header), -1);
    QCOMPARE(QString::fromStdString(out.text()), QString("src_img is invaild\n"));
    // A failed call must not have begun to write: the whole buffer still holds its marker.
    QCOMPARE(pixels, Bytes(43008, 0xEE));
}

// The length counts bytes, not values: 8 is two floats, and 3 does not hold even one. A zero
// vector is refused with the message for a null vector, as it has no direction and its cosine
// would divide by zero.
void TestFaceBitmap::compareRefusesBadArguments_data()
{
    QTest::addColumn<int>("nullArgument"); // 0 first vector, 1 second, 2 score, -1 none
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("zeroVector");
    QTest::addColumn<QString>("message");
    QTest::newRow("first vector null") << 0 << 8 << false << "feature vector invaild";
    QTest::newRow("second vector null") << 1 << 8 << false << "feature vector invaild";
    QTest::newRow("zero length") << -1 << 0 << false << "feature vector length invaild";
    QTest::newRow("negative length") << -1 << -8 << false << "feature vector length invaild";
    QTest::newRow("shorter than one value") << -1 << 3 << false << "feature vector length invaild";
    QTest::newRow("score null") << 2 << 8 << false << "compare score memory space invaild";
    QTest::newRow("zero vector") << -1 << 8 << true << "feature vector invaild";
}

void TestFaceBitmap::compareRefusesBadArguments()
{
    QFETCH(int, nullArgument);
    QFETCH(int, length);
    QFETCH(bool, zeroVector);
    QFETCH(QString, message);
    const float a[2] = {0.5f, 0.25f};
    const float zero[2] = {0, 0};
    // No valid score is negative, so -7 shows that a refused call left the caller's value alone.
    float score = -7;
    StdoutCapture out;
    QCOMPARE(DWR_Interface_Compare(nullArgument == 0 ? nullptr : a,
                                   nullArgument == 1 ? nullptr : (zeroVector ? zero : a), length,
                                   nullArgument == 2 ? nullptr : &score),
             -1);
    QCOMPARE(QString::fromStdString(out.text()), message + "\n");
    QCOMPARE(score, -7.0f);
}

void TestFaceBitmap::compareMapsTheCosine_data()
{
    QTest::addColumn<float>("cosine");
    QTest::addColumn<float>("score");
    // Pairs of cosine and score. Between two neighbours the score runs in a straight line: cosine
    // 0 lies 1 / 1.1341884 of the way from -1 to 0.1341884, which gives 0.4 / 1.1341884, about
    // 0.353.
    const float breakpoints[][2] = {{-1.0f, 0.0f},     {0.1341884f, 0.4f}, {0.2748051f, 0.5f}, {0.3889022f, 0.6f},
                                    {0.497066f, 0.7f}, {0.543256f, 0.8f},  {0.7312884f, 0.9f}, {1.0f, 1.0f}};
    for (const auto &point : breakpoints)
        QTest::addRow("at %g", double(point[0])) << point[0] << point[1];
    QTest::newRow("between -1 and the first") << 0.0f << 0.4f / 1.1341884f;
    QTest::newRow("half way to 1") << 0.8656442f << 0.95f;
    QTest::newRow("half way 0.4974 to 0.5433") << 0.520161f << 0.75f;
}

void TestFaceBitmap::compareMapsTheCosine()
{
    QFETCH(float, cosine);
    QFETCH(float, score);
    // Two vectors at the given angle, with a trailing byte that holds no whole value.
    const float a[2] = {3.0f, 0.0f};
    // The dot product is 6 * cosine and the lengths are 3 and 2, so the cosine comes out right
    // only if the call divides by both lengths. The max() keeps rounding from handing sqrt a tiny
    // negative number.
    const float b[2] = {2.0f * cosine, 2.0f * std::sqrt(std::max(0.0f, 1.0f - cosine * cosine))};
    float result = -1;
    // Nine bytes hold two floats and one spare byte, which has to be ignored and not refused.
    QCOMPARE(DWR_Interface_Compare(a, b, 9, &result), 0);
    QVERIFY2(std::fabs(result - score) < 2e-4f, qPrintable(QString("score %1, expected %2").arg(result).arg(score)));
}

void TestFaceBitmap::compareOfAVectorWithItselfAndItsNegation()
{
    std::vector<float> a(256);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = std::sin(float(i) * 0.37f) * 3.0f;
    std::vector<float> negated(a.size());
    std::transform(a.begin(), a.end(), negated.begin(), [](float v) { return -v; });
    const int32_t bytes = int32_t(a.size() * sizeof(float));
    float score = -1;
    QCOMPARE(DWR_Interface_Compare(a.data(), a.data(), bytes, &score), 0);
    QVERIFY(std::fabs(score - 1.0f) < 1e-5f);
    // The cosine is now -1, the bottom of the scale. The same score variable is used again, so the
    // call has to replace the 1 left by the first comparison.
    QCOMPARE(DWR_Interface_Compare(a.data(), negated.data(), bytes, &score), 0);
    QVERIFY(std::fabs(score) < 1e-5f);
}

// Needs no display, since it sets up a QCoreApplication only. The include below it brings in the
// moc output that Q_OBJECT requires for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestFaceBitmap)
#include "tst_facebitmap.moc"
