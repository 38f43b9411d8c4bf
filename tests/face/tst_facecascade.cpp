// The shared library as a host loads it, with its real detector (OpenCV's cascade classifier and a
// frontal-face model from Debian's opencv-data): a scene without a face, a drawn face, models that do
// not load, parallel calls, and the library's soname and run path. Kept apart from the other face tests
// because OpenCV itself is not built with the sanitizers.

#include "drawnface.h"
#include "facetestutil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <atomic>
#include <thread>

using facetest::FaceCanvas;
using facetest::StdoutCapture;
using facetest::YuvPicture;

namespace {

// The trailing slash matters: drawnFaceIsFound() appends the relative model path directly. The
// folder itself also serves as a model that can't load.
const char *const kModelDir = "/usr/share/opencv4/";
const char *const kModel = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml";

// The result and the rectangle start with values that the tests can recognise, so an output the
// library never wrote shows. canvas.image holds pointers into the canvas's own planes. They
// survive a move, which keeps the vectors' buffers, but in a copy they would still refer to the
// original's planes.
struct Outcome
{
    int code = 0;
    int32_t result = 77;
    tagFaceRect rect = {-9, -9, -9, -9};
    FaceCanvas canvas;
};

// Runs one detection with the library's console output swallowed. The capture redirects standard
// output for the whole process, so this helper must not run in several threads at once;
// parallelCallsAgree() calls the library directly for that reason.
Outcome process(YuvPicture &picture, const char *model, int faceSize = 100)
{
    Outcome outcome;
    const tagFaceProcParam param{model, 0.9f, 10.0f, faceSize};
    const tagDWRImgParam in = picture.image();
    StdoutCapture quiet;
    outcome.code = OVFace_ImageProc(&param, &in, &outcome.canvas.image, &outcome.result, &outcome.rect);
    return outcome;
}

// Text entries of the library's dynamic section, as the loader sees them.
QString dynamicText(const link_map *map, int64_t tag)
{
    const char *strings = nullptr;
    // Entries of the dynamic section come in no fixed order, so a first pass finds the string
    // table and a second one the wanted entry, whose value is an offset into that table. This
    // works only for tags that name a string, such as DT_SONAME. A missing tag gives an empty
    // string.
    for (const ElfW(Dyn) *d = map->l_ld; d->d_tag != DT_NULL; ++d) {
        if (d->d_tag == DT_STRTAB) {
            ElfW(Addr) address = d->d_un.d_ptr;
            // The loader relocates the entry in place on most targets; add the base where it did not.
            if (address < map->l_addr)
                address += map->l_addr;
            strings = reinterpret_cast<const char *>(address);
        }
    }
    for (const ElfW(Dyn) *d = map->l_ld; d->d_tag != DT_NULL && strings != nullptr; ++d) {
        if (d->d_tag == tag)
            return QString::fromUtf8(strings + d->d_un.d_val);
    }
    return QString();
}

} // namespace

// Every test goes through the exported C functions with a real cascade file. Most take their
// picture from the drawing helpers and run it through process(), then check the code, the result
// and the canvas. The library keeps a loaded classifier between calls, so the tests share that
// state within the process; changedModelFileIsLoadedAnew() checks that it follows the file on
// disk.
class TestFaceCascade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sceneWithoutFaceHasNoFace();
    void drawnFaceIsFound_data();
    void drawnFaceIsFound();
    void modelsThatDoNotLoad_data();
    void modelsThatDoNotLoad();
    void argumentCodesOfTheExport();
    void changedModelFileIsLoadedAnew();
    void parallelCallsAgree();
    void loadsByItsSonameWithARelativeRunPath();
};

void TestFaceCascade::initTestCase()
{
    // Qt Test runs this slot first and skips all the others if it fails, so a missing package
    // gives one clear message instead of a row of model errors.
    QVERIFY2(QFile::exists(kModel), "the frontal-face cascades come with Debian's opencv-data (scripts/setup)");
}

void TestFaceCascade::sceneWithoutFaceHasNoFace()
{
    YuvPicture picture = facetest::sceneWithoutFace(1280, 720);
    const Outcome outcome = process(picture, kModel);
    // Two levels of answer: the return code says that the picture was turned down, the result says
    // why. The canvas must keep its marker in all three planes.
    QCOMPARE(outcome.code, int(OVFACE_REJECTED));
    QCOMPARE(outcome.result, int32_t(OVFACE_NO_FACE));
    QVERIFY(outcome.canvas.untouched());
}

void TestFaceCascade::drawnFaceIsFound_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("faceWidth");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    for (const char *model :
         {"haarcascades/haarcascade_frontalface_alt2.xml", "haarcascades/haarcascade_frontalface_default.xml"}) {
        QTest::addRow("%s, 160 wide", model) << QString(model) << 160 << 400 << 300;
        // Twice the face width already spans x 0 to 120 and y 10 to 130 here. As the detected box
        // is wider than the oval, the region runs past the left edge of the picture.
        QTest::addRow("%s, 60 wide near the corner", model) << QString(model) << 60 << 60 << 70;
        QTest::addRow("%s, 300 wide", model) << QString(model) << 300 << 900 << 380;
    }
}

void TestFaceCascade::drawnFaceIsFound()
{
    QFETCH(QString, model);
    QFETCH(int, faceWidth);
    QFETCH(int, x);
    QFETCH(int, y);
    YuvPicture picture = facetest::sceneWithFace(1280, 720, cv::Point(x, y), faceWidth);
    const QByteArray path = (QString(kModelDir) + model).toLocal8Bit();
    // The drawn width is also the requested face size, so the face is scaled only by the
    // difference between the detected box and the oval.
    const Outcome outcome = process(picture, path.constData(), faceWidth);
    QCOMPARE(outcome.code, int(OVFACE_OK));
    QCOMPARE(outcome.result, int32_t(OVFACE_DONE));
    // The region is twice the detected box, which is somewhat wider than the drawn oval; brought to the face
    // size, it spans a little over twice the target.
    const int width = outcome.rect.nRight + 1;
    // nRight is inclusive, hence the + 1 above. A 160 wide face must give at least 320. For 300
    // wide, twice the width would be 600, more than the output holds, so the lower bound stops at
    // 424.
    QVERIFY2(width >= std::min(2 * faceWidth, 424) && width <= 426, qPrintable(QString::number(width)));
    // The face sits in the middle of the output: skin there, not the white background.
    const int centre = outcome.canvas.lumaAt(213, 213);
    // A tolerance of 40 around 170 lets the drawn nose through at 140 but not the white background
    // at 255.
    QVERIFY2(std::abs(centre - facetest::kSkinLuma) < 40, qPrintable(QString::number(centre)));
    QCOMPARE(outcome.canvas.lumaAt(2, 2), uint8_t(255));
}

void TestFaceCascade::modelsThatDoNotLoad_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("missing file") << "/nonexistent/frontalface.xml";
    QTest::newRow("a folder") << QString(kModelDir);
    QTest::newRow("not a cascade") << "junk";
}

void TestFaceCascade::modelsThatDoNotLoad()
{
    QFETCH(QString, model);
    QTemporaryDir dir;
    // The data row can't know the temporary folder, so "junk" stands for a file made here. It is
    // closed, and so flushed, when the block ends, before the library opens it.
    if (model == "junk") {
        model = dir.filePath("junk.xml");
        QFile junk(model);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("<?xml version=\"1.0\"?>\n<opencv_storage><cascade>broken");
    }
    // This picture does contain a face, so a failure can't be put down to the detection.
    YuvPicture picture = facetest::sceneWithFace(640, 480, cv::Point(300, 240), 120);
    const QByteArray path = model.toLocal8Bit();
    const Outcome outcome = process(picture, path.constData());
    QCOMPARE(outcome.code, int(OVFACE_ERR_MODEL));
    QCOMPARE(outcome.result, int32_t(77));
    QVERIFY(outcome.canvas.untouched());
}

void TestFaceCascade::argumentCodesOfTheExport()
{
    YuvPicture picture(64, 64, 100, 110, 150);
    const tagDWRImgParam in = picture.image();
    FaceCanvas canvas;
    int32_t result = 77;
    tagFaceRect rect = {};
    // Each call below has a single bad argument: the model path is repaired after the first call,
    // and the face size is spoilt only for the last.
    tagFaceProcParam param{nullptr, 0.9f, 10.0f, 100};
    StdoutCapture capture;
    QCOMPARE(OVFace_ImageProc(&param, &in, &canvas.image, &result, &rect), int(OVFACE_ERR_MODEL));
    param.pcModelPath = kModel;
    QCOMPARE(OVFace_ImageProc(&param, nullptr, &canvas.image, &result, &rect), int(OVFACE_ERR_INPUT));
    QCOMPARE(OVFace_ImageProc(&param, &in, nullptr, &result, &rect), int(OVFACE_ERR_OUTPUT));
    param.nFaceSize = 0;
    QCOMPARE(OVFace_ImageProc(&param, &in, &canvas.image, &result, &rect), int(OVFACE_ERR_SIZE));
    // One capture spans all four calls, so this checks the order of the messages too, one line for
    // each refusal.
    QCOMPARE(QString::fromStdString(capture.text()), QString("model path invaild!\npstImageIn invaild!\n"
                                                             "pstImageOut invaild!\n"
                                                             "nFaceSize or fEyeDistance invaild!\n"));
    QCOMPARE(result, int32_t(77));
    char version[16];
    QCOMPARE(OVFace_ImageProc_GetVersion(sizeof(version), version), 0);
    // The text takes up the 16 byte buffer completely, with the terminator in its last byte.
    QCOMPARE(int(strlen(version)), 15);
}

void TestFaceCascade::changedModelFileIsLoadedAnew()
{
    QTemporaryDir dir;
    const QString model = dir.filePath("frontalface.xml");
    QVERIFY(QFile::copy(kModel, model));
    const QByteArray path = model.toLocal8Bit();
    YuvPicture picture = facetest::sceneWithFace(640, 480, cv::Point(300, 240), 120);
    QCOMPARE(process(picture, path.constData()).code, int(OVFACE_OK));

    // Replaced by a file that is no cascade: the kept classifier of the old file must not answer for it.
    QVERIFY(QFile::remove(model));
    QFile junk(model);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a model");
    // Closed by hand because the library reads the file while this object is still in scope;
    // buffered text might otherwise not be on disk yet.
    junk.close();
    QCOMPARE(process(picture, path.constData()).code, int(OVFACE_ERR_MODEL));

    // QFile::copy() does not overwrite, so the junk has to go first. The path stays the same in
    // all three steps, and the last one shows that a failed load does not block a later good one.
    QVERIFY(QFile::remove(model));
    QVERIFY(QFile::copy(kModel, model));
    QCOMPARE(process(picture, path.constData()).code, int(OVFACE_OK));
}

void TestFaceCascade::parallelCallsAgree()
{
    YuvPicture picture = facetest::sceneWithFace(640, 480, cv::Point(300, 240), 120);
    const Outcome reference = process(picture, kModel);
    QCOMPARE(reference.code, int(OVFACE_OK));
    std::atomic<int> disagreements{0};
    std::vector<std::thread> threads;
    // One capture for all threads, set up before they start and after the one in process() has
    // ended, because the redirection applies to the whole process.
    StdoutCapture quiet;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 3; ++i) {
                FaceCanvas canvas;
                int32_t result = 77;
                tagFaceRect rect = {};
                const tagFaceProcParam param{kModel, 0.9f, 10.0f, 100};
                const tagDWRImgParam in = picture.image();
                // Twelve calls in all must match the single-threaded reference in width and in
                // every luma sample. Mismatches are only counted here, and the test's verdict is
                // left to the main thread.
                if (OVFace_ImageProc(&param, &in, &canvas.image, &result, &rect) != OVFACE_OK ||
                    rect.nRight != reference.rect.nRight || canvas.y != reference.canvas.y)
                    ++disagreements;
            }
        });
    }
    // The threads use this function's locals by reference, so they have to finish before anything
    // here goes out of scope.
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(disagreements.load(), 0);
}

void TestFaceCascade::loadsByItsSonameWithARelativeRunPath()
{
    Dl_info info = {};
    QVERIFY(dladdr(reinterpret_cast<void *>(&OVFace_ImageProc), &info) != 0);
    QVERIFY(QString(info.dli_fname).contains("libOVFace.so"));
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the test looks
    // at the very copy it is linked to. It still counts as a reference, which the dlclose() at the
    // end gives back.
    void *handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    QVERIFY(handle != nullptr);
    link_map *map = nullptr;
    QCOMPARE(dlinfo(handle, RTLD_DI_LINKMAP, &map), 0);
    QCOMPARE(dynamicText(map, DT_SONAME), QString("libOVFace.so.1"));
    // The loader replaces $ORIGIN with the folder the library lies in, so libraries placed beside
    // it are found wherever that folder is moved.
    QCOMPARE(dynamicText(map, DT_RUNPATH), QString("$ORIGIN"));
    // Only the C interface is exported, not the library's inner workings.
    QVERIFY(dlsym(handle, "DWR_Interface_Compare") != nullptr);
    // dlsym() takes the symbol as it stands in the binary, hence the mangled C++ name. A name that
    // does not exist gives null as well, so this has to follow the function if its name or
    // parameters change.
    QVERIFY(dlsym(handle, "_ZN6ovface12scaledLengthEif") == nullptr);
    dlclose(handle);
}

QTEST_GUILESS_MAIN(TestFaceCascade)
#include "tst_facecascade.moc"
