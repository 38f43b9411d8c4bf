// The stand-in display library: pictures handed in on another thread reach the widget behind the
// window handle on the GUI thread and are painted there; several widgets at once with counted set-up
// and clean-up; records that are no picture are refused; a busy GUI thread sees only the newest
// picture; a widget that is gone takes nothing; the library keeps its log where it was told.

#include "ovdisplay.h"
#include "ovdisplaysim.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A plain-coloured YUV 4:2:0 picture with rows a little longer than the picture, as decoders pad them.
struct Picture
{
    Picture(int width, int height, uint8_t y, uint8_t u, uint8_t v)
        : luma(size_t((width + 8) * height), y)
        , cb(size_t((width / 2 + 4) * (height / 2)), u)
        , cr(cb.size(), v)
    {
        record.pucData[0] = luma.data();
        record.pucData[1] = cb.data();
        record.pucData[2] = cr.data();
        record.pucData[3] = nullptr;
        record.alLineSize[0] = width + 8;
        record.alLineSize[1] = width / 2 + 4;
        record.alLineSize[2] = width / 2 + 4;
        record.alLineSize[3] = 0;
        record.ulWidth = uint32_t(width);
        record.ulHeight = uint32_t(height);
    }

    std::vector<uint8_t> luma;
    std::vector<uint8_t> cb;
    std::vector<uint8_t> cr;
    tagCodeDisplayDataS record{};
};

void *window(QWidget &widget)
{
    return reinterpret_cast<void *>(widget.winId());
}

// Hands the picture in from a thread of its own, as the SDK's decode thread does.
int32_t inputFromThread(void *play, const tagCodeDisplayDataS &record)
{
    int32_t result = -1;
    std::thread sdk([&] { result = OVDisplay_InputMedia(play, &record); });
    sdk.join();
    return result;
}

QColor centre(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 && qAbs(a.blue() - b.blue()) <= 6;
}

void *const kPlayA = reinterpret_cast<void *>(0xA10);
void *const kPlayB = reinterpret_cast<void *>(0xB20);

} // namespace

class TestOvDisplay : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void pictureReachesTheWidget_data();
    void pictureReachesTheWidget();
    void refusesWhatIsNoPicture_data();
    void refusesWhatIsNoPicture();
    void severalWidgetsAtOnce();
    void busyGuiThreadSeesTheNewestPicture();
    void widgetThatIsGoneTakesNothing();
    void unknownWindowIsRefusedAndLogged();
};

void TestOvDisplay::cleanup()
{
    while (OVDisplay_Sim_UserCount() > 0)
        OVDisplay_CleanUp();
}

void TestOvDisplay::pictureReachesTheWidget_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    QTest::addColumn<QColor>("colour");
    // Studio-range primaries and white.
    QTest::newRow("red") << 81 << 90 << 240 << QColor(255, 0, 0);
    QTest::newRow("green") << 145 << 54 << 34 << QColor(0, 255, 0);
    QTest::newRow("blue") << 41 << 240 << 110 << QColor(0, 0, 255);
    QTest::newRow("white") << 235 << 128 << 128 << QColor(255, 255, 255);
}

void TestOvDisplay::pictureReachesTheWidget()
{
    QFETCH(int, y);
    QFETCH(int, u);
    QFETCH(int, v);
    QFETCH(QColor, colour);
    QWidget widget;
    widget.resize(160, 90);
    OVDisplay_Init();
    QCOMPARE(OVDisplay_StartPlay(kPlayA, window(widget)), 1);
    const Picture picture(64, 36, uint8_t(y), uint8_t(u), uint8_t(v));
    QCOMPARE(inputFromThread(kPlayA, picture.record), 1);
    // Delivered through the GUI thread's event loop, not on the caller's thread.
    QCOMPARE(OVDisplay_Sim_ShownFrames(kPlayA), 0);
    QTRY_COMPARE(OVDisplay_Sim_ShownFrames(kPlayA), 1);
    QVERIFY2(near(centre(widget), colour), qPrintable(centre(widget).name()));

    tagCodeDisplayDataS last{};
    QCOMPARE(OVDisplay_Sim_LastInput(kPlayA, &last), 1);
    QCOMPARE(std::memcmp(&last, &picture.record, sizeof(last)), 0);
    QCOMPARE(OVDisplay_CleanUp(), 1);
}

void TestOvDisplay::refusesWhatIsNoPicture_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("no luma plane") << 0;
    QTest::newRow("no chroma plane") << 1;
    QTest::newRow("width 0") << 2;
    QTest::newRow("height above 8192") << 3;
    QTest::newRow("luma rows shorter than the picture") << 4;
    QTest::newRow("chroma rows shorter than half") << 5;
    QTest::newRow("play without a window") << 6;
    QTest::newRow("no record") << 7;
}

void TestOvDisplay::refusesWhatIsNoPicture()
{
    QFETCH(int, fault);
    QWidget widget;
    OVDisplay_Init();
    QCOMPARE(OVDisplay_StartPlay(kPlayA, window(widget)), 1);
    Picture picture(64, 36, 81, 90, 240);
    tagCodeDisplayDataS &r = picture.record;
    void *play = kPlayA;
    switch (fault) {
    case 0:
        r.pucData[0] = nullptr;
        break;
    case 1:
        r.pucData[2] = nullptr;
        break;
    case 2:
        r.ulWidth = 0;
        break;
    case 3:
        r.ulHeight = 9000;
        break;
    case 4:
        r.alLineSize[0] = 63;
        break;
    case 5:
        r.alLineSize[1] = 31;
        break;
    case 6:
        play = kPlayB;
        break;
    default:
        break;
    }
    QCOMPARE(OVDisplay_InputMedia(play, fault == 7 ? nullptr : &r), 0);
    QTest::qWait(20);
    QCOMPARE(OVDisplay_Sim_ShownFrames(kPlayA), 0);
}

void TestOvDisplay::severalWidgetsAtOnce()
{
    QWidget first;
    QWidget second;
    first.resize(100, 60);
    second.resize(100, 60);
    OVDisplay_Init();
    OVDisplay_Init();
    QCOMPARE(OVDisplay_Sim_UserCount(), 2);
    QCOMPARE(OVDisplay_StartPlay(kPlayA, window(first)), 1);
    QCOMPARE(OVDisplay_StartPlay(kPlayB, window(second)), 1);
    const Picture red(32, 18, 81, 90, 240);
    const Picture blue(32, 18, 41, 240, 110);
    QCOMPARE(inputFromThread(kPlayA, red.record), 1);
    QCOMPARE(inputFromThread(kPlayB, blue.record), 1);
    QTRY_COMPARE(OVDisplay_Sim_ShownFrames(kPlayA), 1);
    QTRY_COMPARE(OVDisplay_Sim_ShownFrames(kPlayB), 1);
    QVERIFY(near(centre(first), Qt::red));
    QVERIFY(near(centre(second), Qt::blue));

    // One user leaves: the other's pictures keep coming.
    QCOMPARE(OVDisplay_CleanUp(), 1);
    QCOMPARE(OVDisplay_Sim_UserCount(), 1);
    QCOMPARE(inputFromThread(kPlayB, red.record), 1);
    QTRY_COMPARE(OVDisplay_Sim_ShownFrames(kPlayB), 2);
    QVERIFY(near(centre(second), Qt::red));

    // The last one leaves: nothing is taken any more, and a clean-up too many is refused.
    QCOMPARE(OVDisplay_CleanUp(), 1);
    QCOMPARE(OVDisplay_Sim_UserCount(), 0);
    QCOMPARE(inputFromThread(kPlayB, red.record), 0);
    QCOMPARE(OVDisplay_CleanUp(), 0);
}

void TestOvDisplay::busyGuiThreadSeesTheNewestPicture()
{
    QWidget widget;
    widget.resize(100, 60);
    OVDisplay_Init();
    QCOMPARE(OVDisplay_StartPlay(kPlayA, window(widget)), 1);
    const Picture red(32, 18, 81, 90, 240);
    const Picture green(32, 18, 145, 54, 34);
    // Fifty pictures while the GUI thread does nothing: only the newest one is painted.
    std::thread sdk([&] {
        for (int i = 0; i < 49; ++i)
            OVDisplay_InputMedia(kPlayA, &red.record);
        OVDisplay_InputMedia(kPlayA, &green.record);
    });
    sdk.join();
    QTRY_COMPARE(OVDisplay_Sim_ShownFrames(kPlayA), 1);
    QTest::qWait(30);
    QCOMPARE(OVDisplay_Sim_ShownFrames(kPlayA), 1);
    QVERIFY(near(centre(widget), Qt::green));
}

void TestOvDisplay::widgetThatIsGoneTakesNothing()
{
    OVDisplay_Init();
    auto widget = std::make_unique<QWidget>();
    QCOMPARE(OVDisplay_StartPlay(kPlayA, window(*widget)), 1);
    widget.reset();
    const Picture red(32, 18, 81, 90, 240);
    inputFromThread(kPlayA, red.record);
    QTest::qWait(30);
    QCOMPARE(OVDisplay_Sim_ShownFrames(kPlayA), 0);

    // The next play forgets the one whose widget is gone.
    QWidget other;
    QCOMPARE(OVDisplay_StartPlay(kPlayB, window(other)), 1);
    QCOMPARE(inputFromThread(kPlayA, red.record), 0);
}

void TestOvDisplay::unknownWindowIsRefusedAndLogged()
{
    QTemporaryDir dir;
    const QByteArray folder = (dir.path() + QLatin1Char('/')).toLocal8Bit();
    OVDisplay_Init();
    QCOMPARE(OVDisplay_SetLogMsg(folder.constData()), 1);
    QCOMPARE(OVDisplay_StartPlay(kPlayA, reinterpret_cast<void *>(0x7fff0001)), 0);
    QCOMPARE(OVDisplay_StartPlay(nullptr, nullptr), 0);
    const Picture red(32, 18, 81, 90, 240);
    QCOMPARE(OVDisplay_InputMedia(kPlayA, &red.record), 0);
    QCOMPARE(OVDisplay_CleanUp(), 1);
    QFile log(dir.filePath(QStringLiteral("ovdisplay.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("play 0xa10: window 0x7fff0001 is not a window of this process"));
    QVERIFY(text.contains("clean-up, 0 user(s) left"));
    OVDisplay_SetLogMsg("");
}

QTEST_MAIN(TestOvDisplay)
#include "tst_ovdisplay.moc"
