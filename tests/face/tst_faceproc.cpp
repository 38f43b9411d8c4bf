// Face picture preparation driven with chosen face boxes in place of the detector: argument codes, the
// detection retry, the choice of face, the face region, the grey and size checks, scaling and the output.

#include "facetestutil.h"
#include "ovface_internal.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

using facetest::FaceCanvas;
using facetest::StdoutCapture;
using facetest::YuvPicture;
using ovface::FaceBox;
using Boxes = std::vector<FaceBox>;

// Both types are used as test table columns, and Qt can store them in a row only once they are
// declared as metatypes. The macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(FaceBox)
Q_DECLARE_METATYPE(Boxes)

namespace {

// Placed in the result before each call; finding it afterwards proves that the code under test
// left the result alone.
constexpr int32_t kUnwritten = 77;

// Answers each detection with the next scripted list of boxes and records how it was asked.
struct ScriptedDetection
{
    // Entry n answers the n-th detection. Once the list runs out the answer is no boxes, so an
    // empty script means that no face is ever found.
    std::vector<Boxes> answers;
    bool modelLoads = true;
    std::vector<std::string> models;
    std::vector<ovface::DetectSettings> calls;
    // Kept for comparing addresses only, to see whether the detector was given the picture's own
    // plane.
    std::vector<const uint8_t *> planes;
    std::vector<std::pair<int, int>> sizes;
    // Raised by the detector's destructor, so a test can check that the detector was destroyed,
    // and how often.
    int released = 0;

    // The returned factory refers back to this script, as do the detectors it makes. The script
    // must outlive them and must not be moved or copied in between.
    ovface::DetectorFactory factory();
};

class ScriptedDetector : public ovface::FaceDetector
{
public:
    explicit ScriptedDetector(ScriptedDetection &script)
        : m_script(script)
    {}
    ~ScriptedDetector() override { ++m_script.released; }

    Boxes detect(const uint8_t *plane, int width, int height, const ovface::DetectSettings &settings) override
    {
        // Taken before the call is recorded, so the first detection reads answers[0]. The count
        // lives in the script, so it would carry on even across several detectors.
        const size_t index = m_script.calls.size();
        m_script.calls.push_back(settings);
        m_script.planes.push_back(plane);
        m_script.sizes.emplace_back(width, height);
        return index < m_script.answers.size() ? m_script.answers[index] : Boxes();
    }

private:
    ScriptedDetection &m_script;
};

ovface::DetectorFactory ScriptedDetection::factory()
{
    // The return type is spelled out because the two returns, nullptr and a unique_ptr to the
    // derived class, would not deduce to one type.
    return [this](const char *modelPath) -> std::unique_ptr<ovface::FaceDetector> {
        // Recorded ahead of the load check, so the path can be seen even when the load is made to
        // fail.
        models.emplace_back(modelPath);
        if (!modelLoads)
            return nullptr;
        return std::make_unique<ScriptedDetector>(*this);
    };
}

// Luma that tells every position apart from its neighbours and is never the white background.
uint8_t patternLuma(int x, int y)
{
    // The remainder runs from 0 to 250, which leaves 255 to the background. One step right adds 1
    // and one step down adds 7: position (260, 160) gives 1380 % 251 = 125. Values repeat along a
    // row after 251 columns.
    return uint8_t((x + 7 * y) % 251);
}

// The default chroma, 100 and 150, differs from the neutral 128 in both planes, so the grey check
// lets such a picture pass unless a test asks for other values.
YuvPicture patternPicture(int width = 1280, int height = 720, uint8_t cb = 100, uint8_t cr = 150)
{
    YuvPicture picture(width, height, 0, cb, cr);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.lumaAt(x, y) = patternLuma(x, y);
    }
    return picture;
}

tagFaceProcParam defaultParam(int faceSize = 100, float eyeDistance = 10.0f, float grayRatio = 0.9f)
{
    // Initialised by position, and the order of the fields is not that of this function's
    // arguments: the grey ratio comes first and the face size last.
    return tagFaceProcParam{"frontalface.xml", grayRatio, eyeDistance, faceSize};
}

struct Outcome
{
    int code = 0;
    int32_t result = kUnwritten;
    // No real face rectangle starts or ends at -9, so the value marks a rectangle that was never
    // filled in.
    tagFaceRect rect = {-9, -9, -9, -9};
    FaceCanvas canvas;
    std::string output;
};

// Runs one complete call with valid pointers and gathers everything it produced. The outcome is
// made on the heap, so the canvas stays at the address that imageProc was given.
std::unique_ptr<Outcome> run(ScriptedDetection &script, YuvPicture &picture, const tagFaceProcParam &param)
{
    auto outcome = std::make_unique<Outcome>();
    const tagDWRImgParam in = picture.image();
    // Capturing begins right before the call, so the output holds what imageProc printed and
    // nothing from building the picture.
    StdoutCapture capture;
    outcome->code =
        ovface::imageProc(script.factory(), &param, &in, &outcome->canvas.image, &outcome->result, &outcome->rect);
    outcome->output = capture.text();
    return outcome;
}

bool rectIs(const tagFaceRect &rect, int width, int height)
{
    // The right and bottom edges are inclusive: a picture 160 wide ends at 159. The rectangle
    // starts at 0, 0, so it tells the size of the face picture, not its place in the source or on
    // the canvas.
    return rect.nLeft == 0 && rect.nTop == 0 && rect.nRight == width - 1 && rect.nBottom == height - 1;
}

} // namespace

// A test scripts the boxes the detector will return, builds a picture with a known luma pattern
// and calls imageProc through run(). It then compares code, result, rectangle, printed text and
// canvas. The canvas is 426 x 426 with its centre at 213, and the face block starts at 213 minus
// half its size, so the pattern value at that corner tells which source position was cut out.
class TestFaceProc : public QObject
{
    Q_OBJECT

private slots:
    void refusedArguments_data();
    void refusedArguments();
    void modelThatDoesNotLoadIsRefused();
    void noFaceAfterTheRetry();
    void retryWithTheFinerPyramidFindsTheFace();
    void firstDetectionSuffices();
    void faceRegion_data();
    void faceRegion();
    void largestFaceIsUsed_data();
    void largestFaceIsUsed();
    void tooSmallFaceRegion_data();
    void tooSmallFaceRegion();
    void grayPicture_data();
    void grayPicture();
    void scaling_data();
    void scaling();
    void pastedBlockHoldsTheRegion();
    void oversizeFaceIsScaledToFit_data();
    void oversizeFaceIsScaledToFit();
    void versionCapacities_data();
    void versionCapacities();
};

// Besides single faults, three rows combine several to fix the order of the checks: model path,
// input, output, and sizes last. An eye distance of NaN must be caught as well, although it
// compares false with zero.
void TestFaceProc::refusedArguments_data()
{
    QTest::addColumn<bool>("nullModel");
    QTest::addColumn<bool>("nullInput");
    QTest::addColumn<bool>("nullOutput");
    QTest::addColumn<int>("faceSize");
    QTest::addColumn<float>("eyeDistance");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("model path null") << true << false << false << 100 << 10.0f << -4 << "model path invaild!";
    QTest::newRow("input null") << false << true << false << 100 << 10.0f << -3 << "pstImageIn invaild!";
    QTest::newRow("output null") << false << false << true << 100 << 10.0f << -2 << "pstImageOut invaild!";
    QTest::newRow("model checked first") << true << true << true << 100 << 10.0f << -4 << "model path invaild!";
    QTest::newRow("input before output") << false << true << true << 100 << 10.0f << -3 << "pstImageIn invaild!";
    QTest::newRow("pictures before sizes") << false << false << true << 0 << 0.0f << -2 << "pstImageOut invaild!";
    const char *sizeMessage = "nFaceSize or fEyeDistance invaild!";
    QTest::newRow("face size 0") << false << false << false << 0 << 10.0f << -5 << sizeMessage;
    QTest::newRow("face size negative") << false << false << false << -50 << 10.0f << -5 << sizeMessage;
    QTest::newRow("eye distance 0") << false << false << false << 100 << 0.0f << -5 << sizeMessage;
    QTest::newRow("eye distance negative") << false << false << false << 100 << -3.0f << -5 << sizeMessage;
    QTest::newRow("eye distance not a number") << false << false << false << 100 << nan << -5 << sizeMessage;
}

void TestFaceProc::refusedArguments()
{
    QFETCH(bool, nullModel);
    QFETCH(bool, nullInput);
    QFETCH(bool, nullOutput);
    QFETCH(int, faceSize);
    QFETCH(float, eyeDistance);
    QFETCH(int, code);
    QFETCH(QString, message);
    ScriptedDetection script;
    // A usable face is scripted, so a call that slipped past the checks would go on to succeed
    // instead of failing for want of a face.
    script.answers = {{{100, 100, 100, 100}}};
    YuvPicture picture = patternPicture(640, 480);
    const tagDWRImgParam in = picture.image();
    tagFaceProcParam param = defaultParam(faceSize, eyeDistance);
    if (nullModel)
        param.pcModelPath = nullptr;
    FaceCanvas canvas;
    int32_t result = kUnwritten;
    tagFaceRect rect = {-9, -9, -9, -9};
    StdoutCapture capture;
    // Called directly because run() always passes valid pictures.
    QCOMPARE(ovface::imageProc(script.factory(), &param, nullInput ? nullptr : &in,
                               nullOutput ? nullptr : &canvas.image, &result, &rect),
             code);
    QCOMPARE(QString::fromStdString(capture.text()), message + "\n");
    // The refusal must come before the factory is used, so no model is loaded for a call that
    // cannot succeed.
    QVERIFY(script.models.empty());
    QCOMPARE(result, kUnwritten);
    QCOMPARE(rect.nRight, -9);
    QVERIFY(canvas.untouched());
}

void TestFaceProc::modelThatDoesNotLoadIsRefused()
{
    ScriptedDetection script;
    script.modelLoads = false;
    YuvPicture picture = patternPicture(640, 480);
    const auto outcome = run(script, picture, defaultParam());
    QCOMPARE(outcome->code, int(OVFACE_ERR_MODEL));
    // The text is the same as for a null path, and the test above expects -4 there; here the
    // failure appears only after the factory was asked once with the given path.
    QCOMPARE(outcome->output, std::string("model path invaild!\n"));
    QCOMPARE(script.models, std::vector<std::string>{"frontalface.xml"});
    QVERIFY(script.calls.empty());
    QCOMPARE(outcome->result, kUnwritten);
    QVERIFY(outcome->canvas.untouched());
}

void TestFaceProc::noFaceAfterTheRetry()
{
    // No answers are scripted, so both detections come back empty.
    ScriptedDetection script;
    YuvPicture picture = patternPicture(640, 480);
    const auto outcome = run(script, picture, defaultParam());
    QCOMPARE(outcome->code, int(OVFACE_REJECTED));
    QCOMPARE(outcome->result, int32_t(OVFACE_NO_FACE));
    QCOMPARE(outcome->output, std::string("No Face Detected!\n"));
    QCOMPARE(script.calls.size(), size_t(2));
    // The second try uses a pyramid scale closer to 1, meaning smaller steps between the sizes
    // searched, while the minimum face size stays at 40.
    QCOMPARE(script.calls[0].pyramidScale, 0.8f);
    QCOMPARE(script.calls[1].pyramidScale, 0.9f);
    for (size_t i = 0; i < 2; ++i) {
        QCOMPARE(script.calls[i].minFaceSize, 40);
        // The same pointer in both calls means that detection works on the caller's luma plane
        // directly and not on a copy.
        QCOMPARE(script.planes[i], picture.y.data());
        QCOMPARE(script.sizes[i], std::make_pair(640, 480));
    }
    // One release for two calls shows that a single detector served both tries and was destroyed
    // before imageProc returned.
    QCOMPARE(script.released, 1);
    QVERIFY(outcome->canvas.untouched());
    QCOMPARE(outcome->rect.nRight, -9);
}

void TestFaceProc::retryWithTheFinerPyramidFindsTheFace()
{
    ScriptedDetection script;
    // The outer list holds one answer per detection: an empty one first, then a list with a single
    // box.
    script.answers = {{}, {{300, 200, 100, 100}}};
    YuvPicture picture = patternPicture(640, 480);
    const auto outcome = run(script, picture, defaultParam());
    QCOMPARE(outcome->code, int(OVFACE_OK));
    QCOMPARE(outcome->result, int32_t(OVFACE_DONE));
    QCOMPARE(script.calls.size(), size_t(2));
    QCOMPARE(script.released, 1);
}

void TestFaceProc::firstDetectionSuffices()
{
    ScriptedDetection script;
    script.answers = {{{300, 200, 100, 100}}};
    YuvPicture picture = patternPicture(640, 480);
    const auto outcome = run(script, picture, defaultParam());
    QCOMPARE(outcome->code, int(OVFACE_OK));
    // A second detection would be answered with no boxes, so the count also guards the face
    // already found against being searched for again.
    QCOMPARE(script.calls.size(), size_t(1));
    QCOMPARE(script.calls[0].pyramidScale, 0.8f);
}

// The region adds half the box size on every side: a box at 300 that is 80 wide gives 260 to 420.
// A start below 0 becomes 0 and an odd one drops to even, with the full double size kept from
// there, so 10 - 30 gives 0 to 120. The far end stops at the last pixel: columns 580 to 639 make
// 60.
void TestFaceProc::faceRegion_data()
{
    QTest::addColumn<FaceBox>("box");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("right"); // as written to standard output
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("inside") << FaceBox{300, 200, 80, 80} << 260 << 160 << 420 << 320 << 160 << 160;
    QTest::newRow("at the left and top edge") << FaceBox{10, 6, 60, 60} << 0 << 0 << 120 << 120 << 120 << 120;
    QTest::newRow("past the right and bottom edge")
        << FaceBox{600, 440, 40, 40} << 580 << 420 << 639 << 479 << 60 << 60;
    QTest::newRow("odd start rounds down to even") << FaceBox{45, 33, 60, 60} << 14 << 2 << 134 << 122 << 120 << 120;
    // Each direction uses its own box side: 200 - 45 = 155 drops to 154 and the width is 180,
    // while 100 - 30 = 70 and the height is 120.
    QTest::newRow("wider than tall") << FaceBox{200, 100, 90, 60} << 154 << 70 << 334 << 190 << 180 << 120;
}

void TestFaceProc::faceRegion()
{
    QFETCH(FaceBox, box);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, right);
    QFETCH(int, bottom);
    QFETCH(int, width);
    QFETCH(int, height);
    ScriptedDetection script;
    script.answers = {{box}};
    YuvPicture picture = patternPicture(640, 480);
    // The target is the face's own size, so the region is pasted unscaled.
    const auto outcome = run(script, picture, defaultParam(std::min(box.width, box.height)));
    QCOMPARE(outcome->code, int(OVFACE_OK));
    // The first line gives the region's right and bottom edge in the source, the second its width
    // and the required eye distance with six decimals. The whole text is compared, so no other
    // message may appear.
    const std::string expected = "[" + std::to_string(right) + ", " + std::to_string(bottom) + "]\n" +
                                 std::to_string(width) + " Face Width VS eyes distance 10.000000\n";
    QCOMPARE(outcome->output, expected);
    QVERIFY(rectIs(outcome->rect, width, height));
    const int pasteLeft = 213 - width / 2;
    const int pasteTop = 213 - height / 2;
    QCOMPARE(outcome->canvas.lumaAt(pasteLeft, pasteTop), patternLuma(left, top));
    // A second point inside the block checks that 5 columns and 3 rows on the canvas are the same
    // distance in the source. A region that had been resampled would fail here although its corner
    // matched.
    QCOMPARE(outcome->canvas.lumaAt(pasteLeft + 5, pasteTop + 3), patternLuma(left + 5, top + 3));
}

// Size means area: 40 x 90 and 60 x 60 both make 3600 and count as equal, and the earlier box
// wins. The expected corner is the box start less half its size, made even, so the tall box gives
// 280 and, from 55, 54.
void TestFaceProc::largestFaceIsUsed_data()
{
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<int>("faceSize");
    QTest::addColumn<int>("left"); // of the chosen face's region
    QTest::addColumn<int>("top");
    const FaceBox small{100, 100, 60, 60};
    const FaceBox large{400, 200, 80, 80};
    const FaceBox sameArea{400, 300, 60, 60};
    const FaceBox tallSameArea{300, 100, 40, 90};
    QTest::newRow("larger second") << Boxes{small, large} << 80 << 360 << 160;
    QTest::newRow("larger first") << Boxes{large, small} << 80 << 360 << 160;
    QTest::newRow("equal areas, first wins") << Boxes{small, sameArea} << 60 << 70 << 70;
    QTest::newRow("equal areas, other order") << Boxes{sameArea, small} << 60 << 370 << 270;
    QTest::newRow("equal areas of other shapes") << Boxes{tallSameArea, small} << 40 << 280 << 54;
}

void TestFaceProc::largestFaceIsUsed()
{
    QFETCH(Boxes, boxes);
    QFETCH(int, faceSize);
    QFETCH(int, left);
    QFETCH(int, top);
    ScriptedDetection script;
    script.answers = {boxes};
    YuvPicture picture = patternPicture(640, 480);
    const auto outcome = run(script, picture, defaultParam(faceSize));
    QCOMPARE(outcome->code, int(OVFACE_OK));
    // The size is read from the result because scaling may have changed it. The corner can be
    // compared all the same, as resampling begins at the region's first pixel whatever the scale.
    const int width = outcome->rect.nRight + 1;
    const int height = outcome->rect.nBottom + 1;
    QCOMPARE(outcome->canvas.lumaAt(213 - width / 2, 213 - height / 2), patternLuma(left, top));
}

// The eye distance may be at most half the region width. Twice 80 is 160 and still passes; twice
// 80.5 is 161 and does not.
void TestFaceProc::tooSmallFaceRegion_data()
{
    QTest::addColumn<float>("eyeDistance");
    QTest::addColumn<bool>("accepted");
    // The region of the face below is 160 wide.
    QTest::newRow("half the width") << 80.0f << true;
    QTest::newRow("more than half") << 80.5f << false;
    QTest::newRow("far more") << 500.0f << false;
}

void TestFaceProc::tooSmallFaceRegion()
{
    QFETCH(float, eyeDistance);
    QFETCH(bool, accepted);
    ScriptedDetection script;
    script.answers = {{{300, 200, 80, 80}}};
    YuvPicture picture = patternPicture(640, 480);
    const auto outcome = run(script, picture, defaultParam(80, eyeDistance));
    if (accepted) {
        QCOMPARE(outcome->code, int(OVFACE_OK));
        return;
    }
    QCOMPARE(outcome->code, int(OVFACE_REJECTED));
    QCOMPARE(outcome->result, int32_t(OVFACE_FACE_TOO_SMALL));
    // Only the end is compared, since the lines with the region and its width are printed before
    // the rejection.
    QVERIFY(QString::fromStdString(outcome->output).endsWith("\nThe Face Size Is Invaild\n"));
    QVERIFY(outcome->canvas.untouched());
    QCOMPARE(outcome->rect.nRight, -9);
}

// A picture is grey when the share of neutral samples is strictly above the ratio. A fully neutral
// one has share 1, which exceeds 0.999 but not 1, and a share of 0 does not exceed 0.
void TestFaceProc::grayPicture_data()
{
    QTest::addColumn<int>("cb");
    QTest::addColumn<int>("cr");
    QTest::addColumn<bool>("halfRows"); // only every other chroma row as given, the rest 100 / 150
    QTest::addColumn<float>("grayRatio");
    QTest::addColumn<bool>("gray");
    QTest::newRow("neutral everywhere, ratio just below 1") << 128 << 128 << false << 0.999f << true;
    QTest::newRow("neutral everywhere, ratio 1") << 128 << 128 << false << 1.0f << false;
    // One neutral plane makes the whole sample count, so the share is 1. Had U and V been counted
    // separately, the share would be 0.5 and would not exceed the ratio of 0.5.
    QTest::newRow("neutral U alone counts") << 128 << 150 << false << 0.5f << true;
    QTest::newRow("neutral V alone counts") << 100 << 128 << false << 0.5f << true;
    QTest::newRow("coloured, ratio 0") << 100 << 150 << false << 0.0f << false;
    QTest::newRow("half neutral, ratio 0.4") << 128 << 128 << true << 0.4f << true;
    QTest::newRow("half neutral, ratio 0.5") << 128 << 128 << true << 0.5f << false;
}

void TestFaceProc::grayPicture()
{
    QFETCH(int, cb);
    QFETCH(int, cr);
    QFETCH(bool, halfRows);
    QFETCH(float, grayRatio);
    QFETCH(bool, gray);
    ScriptedDetection script;
    script.answers = {{{300, 200, 80, 80}}};
    YuvPicture picture = patternPicture(640, 480, uint8_t(cb), uint8_t(cr));
    if (halfRows) {
        // The chroma planes are 320 x 240. Colouring the odd rows leaves exactly half of them
        // neutral, in the whole picture as well as in the 80 chroma rows of the face region, so
        // the share is 0.5 either way.
        for (int row = 1; row < 240; row += 2) {
            std::fill_n(picture.u.begin() + row * 320, 320, 100);
            std::fill_n(picture.v.begin() + row * 320, 320, 150);
        }
    }
    const auto outcome = run(script, picture, defaultParam(80, 10.0f, grayRatio));
    if (!gray) {
        QCOMPARE(outcome->code, int(OVFACE_OK));
        return;
    }
    QCOMPARE(outcome->code, int(OVFACE_REJECTED));
    QCOMPARE(outcome->result, int32_t(OVFACE_GRAY));
    QVERIFY(QString::fromStdString(outcome->output).endsWith("\nThis Picture probably is Gray\n"));
    QVERIFY(outcome->canvas.untouched());
}

// The region, twice the box, is kept while both box sides lie within 100 to 150. Otherwise it is
// divided by a scale taken from the width: 90 / 100 turns 180 into 200, and 200 / 150 turns 400
// into 300. The width decides even when only the height is out of range: 120 / 150 = 0.8 turns 240
// x 320 into 300 x 400.
void TestFaceProc::scaling_data()
{
    QTest::addColumn<FaceBox>("box");
    QTest::addColumn<int>("width"); // of the face picture, after scaling
    QTest::addColumn<int>("height");
    // Target face size 100 throughout.
    QTest::newRow("120 x 130 is kept") << FaceBox{400, 200, 120, 130} << 240 << 260;
    QTest::newRow("150 x 150 is kept") << FaceBox{400, 200, 150, 150} << 300 << 300;
    QTest::newRow("90 wide grows by 1 / 0.9") << FaceBox{400, 200, 90, 90} << 200 << 200;
    QTest::newRow("100 wide, 90 high grows by 1") << FaceBox{400, 200, 100, 90} << 200 << 180;
    QTest::newRow("200 wide shrinks by 200 / 150") << FaceBox{400, 200, 200, 200} << 300 << 300;
    QTest::newRow("160 high scales by the width, 120 / 150") << FaceBox{400, 200, 120, 160} << 300 << 400;
}

void TestFaceProc::scaling()
{
    QFETCH(FaceBox, box);
    QFETCH(int, width);
    QFETCH(int, height);
    ScriptedDetection script;
    script.answers = {{box}};
    // The 1280 x 720 default is needed here: the largest region is 400 x 400, and none of them may
    // be cut at an edge, as that would change the expected sizes.
    YuvPicture picture = patternPicture();
    const auto outcome = run(script, picture, defaultParam(100));
    QCOMPARE(outcome->code, int(OVFACE_OK));
    QVERIFY2(rectIs(outcome->rect, width, height),
             qPrintable(QString("got %1 x %2").arg(outcome->rect.nRight + 1).arg(outcome->rect.nBottom + 1)));
    // The pasted block starts where the centring puts it and the background around it stays white.
    QVERIFY(outcome->canvas.lumaAt(213 - width / 2, 213 - height / 2) != 255);
    // Looks at the column just left of the block. A block 426 wide starts at column 0 and has no
    // such column, hence the limit.
    if (width < 420)
        QCOMPARE(outcome->canvas.lumaAt(213 - width / 2 - 1, 213), uint8_t(255));
}

void TestFaceProc::pastedBlockHoldsTheRegion()
{
    ScriptedDetection script;
    script.answers = {{{300, 200, 80, 80}}};
    YuvPicture picture = patternPicture(640, 480);
    // Chroma varies from sample to sample here, unlike the flat default, so a shifted or mixed-up
    // chroma block can be told apart. The different periods, 200 and 190, keep U and V from
    // running alike.
    for (size_t i = 0; i < picture.u.size(); ++i) {
        picture.u[i] = uint8_t(20 + i % 200);
        picture.v[i] = uint8_t(30 + i % 190);
    }
    const auto outcome = run(script, picture, defaultParam(80));
    QCOMPARE(outcome->code, int(OVFACE_OK));
    // Region 160 x 160 at (260, 160); 19/20 of it, 152 x 152, pasted at (133, 133); chroma halves of that.
    for (int r = 0; r < 426; ++r) {
        for (int c = 0; c < 426; ++c) {
            // The last 8 rows and columns of the region are not pasted, so the canvas is still
            // white from 285 on.
            const bool inside = r >= 133 && r < 133 + 152 && c >= 133 && c < 133 + 152;
            const uint8_t expected = inside ? patternLuma(260 + c - 133, 160 + r - 133) : 255;
            // Fails with the position, since a plain comparison of two values would not tell which
            // of the 181476 pixels is wrong.
            if (outcome->canvas.lumaAt(c, r) != expected)
                QFAIL(qPrintable(QString("luma at %1, %2").arg(c).arg(r)));
        }
    }
    for (int r = 0; r < 213; ++r) {
        for (int c = 0; c < 213; ++c) {
            const bool inside = r >= 66 && r < 66 + 76 && c >= 66 && c < 66 + 76;
            // Chroma coordinates are half the luma ones: the region starts at row 80, column 130
            // of a plane 320 wide. On the canvas 133 / 2 gives 66, and 19/20 of 80 gives 76.
            const size_t source = size_t(80 + r - 66) * 320 + size_t(130 + c - 66);
            const size_t at = size_t(r) * 213 + size_t(c);
            QCOMPARE(outcome->canvas.u[at], inside ? picture.u[source] : uint8_t(128));
            QCOMPARE(outcome->canvas.v[at], inside ? picture.v[source] : uint8_t(128));
        }
    }
    // The output planes describe the whole canvas and not the face inside it; the size of the face
    // picture is reported through the rectangle.
    const tagDWRImgParam &out = outcome->canvas.image;
    QCOMPARE(out.astPlane[OVFACE_PLANE_Y].nWidth, 426);
    QCOMPARE(out.astPlane[OVFACE_PLANE_Y].nHeight, 426);
    QCOMPARE(out.astPlane[OVFACE_PLANE_Y].nStride, 426);
    for (int p : {OVFACE_PLANE_U, OVFACE_PLANE_V}) {
        QCOMPARE(out.astPlane[p].nWidth, 213);
        QCOMPARE(out.astPlane[p].nHeight, 213);
        QCOMPARE(out.astPlane[p].nStride, 213);
    }
}

// A region larger than the 426 canvas is shrunk until its longer side fits. A box of 320 lies
// within 300 to 450 and would be kept, but its region of 640 becomes 426. The tall box scales by
// 100 / 150 from 200 x 600 to 300 x 900, and fitting the height then gives 142 x 426.
void TestFaceProc::oversizeFaceIsScaledToFit_data()
{
    QTest::addColumn<FaceBox>("box");
    QTest::addColumn<int>("faceSize");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("640 region kept by its size") << FaceBox{400, 200, 320, 320} << 300 << 426 << 426;
    QTest::newRow("large target") << FaceBox{400, 200, 200, 200} << 1000 << 426 << 426;
    QTest::newRow("face much taller than wide") << FaceBox{400, 100, 100, 300} << 100 << 142 << 426;
}

void TestFaceProc::oversizeFaceIsScaledToFit()
{
    QFETCH(FaceBox, box);
    QFETCH(int, faceSize);
    QFETCH(int, width);
    QFETCH(int, height);
    ScriptedDetection script;
    script.answers = {{box}};
    YuvPicture picture = patternPicture();
    const auto outcome = run(script, picture, defaultParam(faceSize));
    QCOMPARE(outcome->code, int(OVFACE_OK));
    QVERIFY2(rectIs(outcome->rect, width, height),
             qPrintable(QString("got %1 x %2").arg(outcome->rect.nRight + 1).arg(outcome->rect.nBottom + 1)));
    // The plane routines print a text with this word when they refuse their arguments, so its
    // absence shows that none of them turned down an oversize block.
    QVERIFY(!QString::fromStdString(outcome->output).contains("invaild"));
    // Every plane holds the face: the block starts inside the canvas, not blank.
    const int left = 213 - width / 2;
    const int top = 213 - height / 2;
    QVERIFY(outcome->canvas.lumaAt(left, top) != 255);
    // The picture's chroma is 100 and 150 throughout, and the blank canvas holds 128, so any other
    // value at the block's start shows that chroma was pasted too.
    QVERIFY(outcome->canvas.u[size_t(top / 2) * 213 + size_t(left / 2)] != 128);
    QVERIFY(outcome->canvas.v[size_t(top / 2) * 213 + size_t(left / 2)] != 128);
}

// The version text has 15 characters and needs a sixteenth byte for the terminator. Capacity 15 is
// therefore refused and 16 is the smallest that works. An empty message marks the rows that
// succeed.
void TestFaceProc::versionCapacities_data()
{
    QTest::addColumn<bool>("nullBuffer");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("message");
    QTest::newRow("null buffer") << true << 64 << "NULL == pstImageProcVersion";
    QTest::newRow("capacity 0") << false << 0 << "nMaxLength <= strlen(pstLibVersion)";
    QTest::newRow("capacity 15") << false << 15 << "nMaxLength <= strlen(pstLibVersion)";
    QTest::newRow("capacity 16") << false << 16 << "";
    QTest::newRow("capacity 64") << false << 64 << "";
}

void TestFaceProc::versionCapacities()
{
    QFETCH(bool, nullBuffer);
    QFETCH(int, capacity);
    QFETCH(QString, message);
    char buffer[64];
    // The filler makes every written byte visible, both after a refusal and behind the terminator.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    StdoutCapture capture;
    const int code = OVFace_ImageProc_GetVersion(capacity, nullBuffer ? nullptr : buffer);
    const QString output = QString::fromStdString(capture.text());
    if (!message.isEmpty()) {
        QCOMPARE(code, -1);
        QCOMPARE(output, message + "\n");
        QCOMPARE(buffer[0], '#');
        return;
    }
    QCOMPARE(code, 0);
    QVERIFY(output.isEmpty());
    // The pattern fixes the form, 4 + 4 + 3 + 4 = 15 characters, and leaves the digits open, so a
    // new version number does not break the test.
    QVERIFY(QRegularExpression("^V\\d{3}R\\d{3}B\\d{2}D\\d{3}$").match(QString::fromLatin1(buffer)).hasMatch());
    QCOMPARE(buffer[15], '\0');
    // Holds for capacity 64 as well: the rest of the buffer is not padded with zeros.
    QCOMPARE(buffer[16], '#');
}

// No window system is needed, as everything works on byte buffers under a QCoreApplication.
QTEST_GUILESS_MAIN(TestFaceProc)
#include "tst_faceproc.moc"
