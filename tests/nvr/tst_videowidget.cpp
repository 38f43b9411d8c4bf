// The live video widget: start and stop codes with their log lines, the preview record as the stand-in
// SDK records it, pictures reaching the widget, the decode callback's record for the display library,
// stopping the old stream before a new one, the play registry, areas (scaling, label boxes, dragging),
// motion rectangles and the motion grid, full screen and its context menu.

#include "config/cfg_metaTypes.h"
#include "nvr/dev_videoWidget.h"
#include "nvr/nvr_playManager.h"
#include "support/enginefixture.h"
#include "support/livefixture.h"

#include "orvexsim.h"
#include "ovdisplaysim.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// A shown parent with the video widget at (10, 10) in the given size.
struct Stage
{
    // The parent is 20 pixels larger than the video each way, which leaves a margin of 10 on all
    // sides. The video is created before the parent is shown, so it appears along with it; a child
    // added to a visible parent would need a show() of its own.
    Stage(int width, int height)
    {
        parent.resize(width + 20, height + 20);
        video = new CVideoWidget(&parent);
        video->setGeometry(10, 10, width, height);
        parent.show();
    }
    QWidget parent;
    // Owned by the parent through Qt's object tree and destroyed with it, so it must not be
    // deleted here. The pointer is valid only as long as the Stage lives.
    CVideoWidget *video = nullptr;
};

// Delivers the event straight to the widget and returns once it has been handled, so callers can
// check the result on the next line. Nothing goes through the window system: a press sent here
// brings no context menu, and two quick presses do not turn into a double click.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// As Qt has it, a press names its button both as the cause and among the buttons held. A release
// also names it as the cause but no longer as held, and a move has held buttons only.
void press(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, button, button);
}

void moveTo(QWidget *w, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

void release(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// A left-button stroke from one point to another (press and release only when they are the same).
void stroke(QWidget *w, QPoint from, QPoint to)
{
    // Leaving out the move when both points agree is what lets the tables describe a plain click:
    // the widget then never sees a drag, and the tests expect no change signal from it.
    press(w, from);
    if (to != from)
        moveTo(w, to);
    release(w, to);
}

void doubleClick(QWidget *w, QPoint pos, Qt::MouseButton button)
{
    sendMouse(w, QEvent::MouseButtonDblClick, pos, button, button);
}

// Runs answer on the next popup menu that opens (the context menu runs its own event loop); the
// answer closes the menu.
void answerNextMenu(std::function<void(QMenu *)> answer)
{
    // Must be called before the event that opens the menu, because sending that event blocks until
    // the menu is closed. The timer still fires inside the menu's own event loop. The lambda holds
    // copies of the pointer and of the answer, as this function has long returned by then.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // No popup yet, or one that is not a QMenu: look again in 10 ms.
        if (!menu)
            return;
        // Stopped before the answer runs, so that the answer is given once even if it processes
        // events itself. deleteLater rather than delete, because this code is running from the
        // timer's own signal.
        poll->stop();
        poll->deleteLater();
        answer(menu);
    });
    poll->start();
}

QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// The widget edits the typed areas and grid; these read them as the records they become.
quint32 motionEdge(const CDevMotionAreas &list, int area, int edge)
{
    // Edges are 32-bit words that start 24 bytes into the record, with 164 bytes from one area to
    // the next. Edge 2 of area 1 is thus at 24 + 164 + 8 = 196. The temporary from toRecord()
    // lives until the end of the memcpy statement, so the pointer into it holds that long.
    quint32 v = 0;
    std::memcpy(&v, list.toRecord().constData() + 24 + 164 * area + 4 * edge, sizeof(v));
    return v;
}

quint16 cell(const CDevMotionGrid &grid, int column, int row)
{
    // Cells are 16-bit words stored row by row, 22 to a row, behind a head of 8 bytes. Column 3 of
    // row 1 is at 8 + 2 * (22 + 3) = 58.
    quint16 v = 0;
    std::memcpy(&v, grid.toRecord().constData() + 8 + 2 * (row * 22 + column), sizeof(v));
    return v;
}

void setCell(CDevMotionGrid &grid, int column, int row, quint16 value)
{
    // The helpers here take the column first, like a QPoint, while the grid's own setCell takes
    // the row first. Swapping them by mistake would still compile.
    grid.setCell(row, column, value);
}

// Reads a raw byte of the record; the tests use it for the head, bytes 0 to 7, which no cell
// covers.
uint8_t gridByte(const CDevMotionGrid &grid, int i)
{
    return uint8_t(grid.toRecord().at(i));
}

// Switches the widget to drawing on the grid record, as the motion page does: every cell off, the
// record's head filled with 0xAB so that a test sees any write into it.
void drawOnGrid(CVideoWidget *video, CDevMotionGrid &grid)
{
    QByteArray record(CDevMotionGrid::kRecordSize, '\0');
    std::memset(record.data(), 0xAB, 8);
    grid = CDevMotionGrid::fromRecord(record);
    video->slotEventTypeChange(CVideoWidget::kMotionEventType);
    video->m_motionMode = CVideoWidget::MotionGrid;
    video->m_drawEnabled = true;
    video->m_motionGrid = &grid;
}

// Both corners are included: block(1, 1, 4, 3) gives 4 columns by 3 rows, 12 cells. The first
// corner must be the upper left one; given the other way round, the list comes out empty.
QList<QPoint> block(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    QList<QPoint> cells;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            cells << QPoint(column, row);
    }
    return cells;
}

} // namespace

// Every test that needs a widget builds its own Stage, so no widget state passes from one test to
// the next. What they do share is the simulated fleet, the play registry and the log, which is why
// init() reloads the fleet and why the registry test counts from what it finds.
class TestVideoWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void startAndStopCodes_data();
    void startAndStopCodes();
    void previewRecordAsTheStandInRecordsIt();
    void picturesReachTheWidget();
    void callbackHandsTheDisplayTheRecordWithSizesExchanged();
    void secondStartStopsTheFirst();
    void refusedStopKeepsStreamAndRecord();
    void playRegistry();

    void areaPlacement_data();
    void areaPlacement();
    void areasFollowResize();
    void areaLabelsGiveBoxes();
    void draggingMovesAreaAndReportsPosition();
    void onlyLeftButtonDragsEnabledLabelledAreas_data();
    void onlyLeftButtonDragsEnabledLabelledAreas();

    void motionRectangleDrawing_data();
    void motionRectangleDrawing();
    void gridSelection_data();
    void gridSelection();
    void gridDoubleClickClearAndDisabledDrawing();

    void rendersPictureWithOverlays_data();
    void rendersPictureWithOverlays();

    void fullScreenAndBack_data();
    void fullScreenAndBack();
    void contextMenuOffersOneAction();
    void previewOnlyNeverGoesFullScreen();

private:
    CEngineTestEnv m_env;
};

// Registration has to come before the first QSignalSpy on the area signal: the spy can store an
// argument only if its type is known to Qt's meta-type system.
void TestVideoWidget::initTestCase()
{
    // The program registers "ULONG" at start; the area signal carries one.
    registerConfigMetaTypes();
    m_env.setUp();
}

void TestVideoWidget::cleanupTestCase()
{
    m_env.tearDown();
    ORVEX_Sim_Reset();
}

// Qt Test calls this before each test function and again before each row of its data table. If the
// fleet fails to load, the row is not run. Reloading also ends streams that an earlier test left
// open. The log text is read and dropped, so that a test sees only its own lines.
void TestVideoWidget::init()
{
    QVERIFY(loadLiveFleet());
    m_env.newLogText();
}

// ---- stream ------------------------------------------------------------------------------------

void TestVideoWidget::startAndStopCodes_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("channel");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QString>("logLine");

    // An empty log line means that no line about a device may appear at all. That goes for the row
    // without a login too: it returns 1 from both calls and logs nothing.
    QTest::newRow("camera") << "127.0.1.10" << qint64(-1) << true << 0 << 0 << "";
    QTest::newRow("recorder channel") << "127.0.1.20" << qint64(2) << true << 0 << 0 << "";
    QTest::newRow("not logged in") << "127.0.1.10" << qint64(-1) << false << 1 << 1 << "";
    // The two failing channels stop at different steps. Channel 9 gets no stream address, so the
    // first SDK call fails; channel 3 gets one and fails when the stream is opened. Stopping
    // afterwards returns 0 in both rows although nothing was playing.
    QTest::newRow("unknown channel") << "127.0.1.20" << qint64(9) << true << 1 << 0
                                     << "Dev(addr:127.0.1.20) ORVEX_GetStreamUrl failed, ErrorCode:1";
    QTest::newRow("offline channel") << "127.0.1.20" << qint64(3) << true << 1 << 0
                                     << "Dev(addr:127.0.1.20) ORVEX_RealPlayByUrl failed, ErrorCode:6";
}

void TestVideoWidget::startAndStopCodes()
{
    QFETCH(QString, ip);
    QFETCH(qint64, channel);
    QFETCH(bool, loggedIn);
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(QString, logLine);
    Stage stage(320, 180);
    // Only liveDevice gives a record that the widget accepts as logged in. The channel is set
    // again below because simDevice is not given one.
    CUIDeviceBean device = loggedIn ? liveDevice(ip, channel) : simDevice(ip);
    device.m_lChannelId = channel;
    QCOMPARE(stage.video->startRealPlay(device), start);
    // The record is the widget's whether or not the stream opened.
    QCOMPARE(stage.video->device().m_strIP, ip);
    QCOMPARE(stage.video->device().m_lChannelId, channel);
    QCOMPARE(stage.video->playHandle() != nullptr, start == 0);
    // Counted in the SDK, not in the widget, so a failed start that left a stream open behind a
    // null handle would show up here.
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), start == 0 ? 1 : 0);
    const QString log = m_env.newLogText();
    if (logLine.isEmpty())
        QVERIFY2(!log.contains(QLatin1String("Dev(addr:")), qPrintable(log));
    else
        QVERIFY2(log.contains(logLine), qPrintable(log));

    QCOMPARE(stage.video->stopRealPlay(), stop);
    QVERIFY(!stage.video->playHandle());
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
}

void TestVideoWidget::previewRecordAsTheStandInRecordsIt()
{
    Stage stage(320, 180);
    CUIDeviceBean device = liveDevice(QStringLiteral("127.0.1.20"), 2);
    // Switched on after liveDevice has done its work, so that the journal begins with the start of
    // the stream.
    ORVEX_Sim_SetJournal(1);
    QCOMPARE(stage.video->startRealPlay(device), 0);
    char *text = ORVEX_Sim_TakeJournal();
    // QByteArray copies the text and the parser works on that copy, so the SDK's buffer can be
    // given back straight after this line. It has to go back through the SDK's own free function.
    const QJsonArray journal = QJsonDocument::fromJson(QByteArray(text)).array();
    ORVEX_HttpSendDataFree(text);
    ORVEX_Sim_SetJournal(0);

    QJsonObject play;
    for (const QJsonValue &entry : journal) {
        // The last matching entry wins. If the call was never made, the object stays empty and the
        // path comparison below fails, so a missing call cannot pass unnoticed.
        if (entry.toObject().value(QStringLiteral("call")).toString() == QLatin1String("ORVEX_RealPlayByUrl"))
            play = entry.toObject();
    }
    QCOMPARE(play.value(QStringLiteral("path")).toString(), QStringLiteral("rtsp://127.0.1.20:554/unicast/c2/s0/live"));
    const QByteArray record = QByteArray::fromHex(play.value(QStringLiteral("hex")).toString().toLatin1());
    QCOMPARE(record.size(), 288);
    // The full 288 bytes are compared, so every byte not set here must be zero in the record: the
    // three words fill bytes 0 to 11, the window handle bytes 16 to 23, and the gap at 12 and all
    // from 24 on stay zero.
    QByteArray expected(288, '\0');
    const int32_t words[3] = {2, 0, 1};
    std::memcpy(expected.data(), words, sizeof(words));
    // Held in 64 bits because the record has eight bytes for it. The check for zero matters:
    // against a zero-filled buffer, a handle that was never set would compare equal.
    const uint64_t window = stage.video->nativeHandle();
    QVERIFY(window != 0);
    std::memcpy(expected.data() + 16, &window, sizeof(window));
    QCOMPARE(record.toHex(), expected.toHex());
}

void TestVideoWidget::picturesReachTheWidget()
{
    Stage stage(320, 180);
    CUIDeviceBean device = liveDevice(QStringLiteral("127.0.1.10"));
    QCOMPARE(stage.video->startRealPlay(device), 0);
    void *play = stage.video->playHandle();
    QTRY_VERIFY_WITH_TIMEOUT(OVDisplay_Sim_ShownFrames(play) >= 2, 10000);
    const QImage first = stage.video->grab().toImage();
    // A widget that paints only its background has very few colours, so this tells a decoded
    // picture from an empty one.
    QVERIFY(distinctColours(first) > 8);
    // Read after the first grab, so the two further pictures waited for are newer than the one in
    // the image. Comparing images straight away could find the same picture twice.
    const qint64 shown = OVDisplay_Sim_ShownFrames(play);
    QTRY_VERIFY_WITH_TIMEOUT(OVDisplay_Sim_ShownFrames(play) >= shown + 2, 10000);
    // The pattern moves.
    QVERIFY(stage.video->grab().toImage() != first);

    QCOMPARE(stage.video->stopRealPlay(), 0);
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
}

// Calls the decode callback by hand with a tiny picture, without any stream. The handle is a
// made-up number that serves only as a key between the display calls and is never dereferenced
// here.
void TestVideoWidget::callbackHandsTheDisplayTheRecordWithSizesExchanged()
{
    Stage stage(320, 180);
    void *const play = reinterpret_cast<void *>(0x5150);
    QCOMPARE(OVDisplay_StartPlay(play, reinterpret_cast<void *>(stage.video->nativeHandle())), 1);
    // A picture of 4 x 2 pixels with chroma halved both ways: luma has 2 lines of 4 bytes, each
    // chroma plane 1 line of 2. The arrays are locals of this function, so they outlive the wait
    // for the shown picture at its end.
    uint8_t luma[8] = {81, 81, 81, 81, 81, 81, 81, 81};
    uint8_t cb[2] = {90, 90};
    uint8_t cr[2] = {240, 240};
    ORVEX_PICTURE_DATA_S picture{};
    picture.pucData[0] = luma;
    picture.pucData[1] = cb;
    picture.pucData[2] = cr;
    picture.alLineSize[0] = 4;
    picture.alLineSize[1] = 2;
    picture.alLineSize[2] = 2;
    picture.ulPicHeight = 2;
    picture.ulPicWidth = 4;
    CVideoWidget::decodeVideoCallback(play, &picture, nullptr);
    // A call without a picture must be ignored. If it were passed on, the last input read below
    // would no longer be the first picture and the count of shown pictures could not stay at 1.
    CVideoWidget::decodeVideoCallback(play, nullptr, nullptr);

    tagCodeDisplayDataS shown{};
    QCOMPARE(OVDisplay_Sim_LastInput(play, &shown), 1);
    const auto *in = reinterpret_cast<const uint8_t *>(&picture);
    const auto *out = reinterpret_cast<const uint8_t *>(&shown);
    // Planes and line sizes unchanged; the two words after them exchanged.
    QCOMPARE(std::memcmp(out, in, 48), 0);
    // The SDK's record has the height at byte 48 and the width at 52; the display's record has
    // them the other way round. A plain copy of the whole record would show a 4 x 2 picture as 2 x
    // 4.
    QCOMPARE(std::memcmp(out + 48, in + 52, 4), 0);
    QCOMPARE(std::memcmp(out + 52, in + 48, 4), 0);
    QCOMPARE(shown.ulWidth, 4u);
    QCOMPARE(shown.ulHeight, 2u);
    QTRY_COMPARE(OVDisplay_Sim_ShownFrames(play), 1);
}

void TestVideoWidget::secondStartStopsTheFirst()
{
    Stage stage(320, 180);
    CUIDeviceBean camera = liveDevice(QStringLiteral("127.0.1.10"));
    CUIDeviceBean recorder = liveDevice(QStringLiteral("127.0.1.20"), 1);
    QCOMPARE(stage.video->startRealPlay(camera), 0);
    void *first = stage.video->playHandle();
    QCOMPARE(stage.video->startRealPlay(recorder), 0);
    QVERIFY(stage.video->playHandle() != first);
    // One open stream, and its handle is not the first, so the old one was closed and not just
    // forgotten. The SDK call on the old handle then returns 0; mind that 0 from the widget's own
    // stopRealPlay means success.
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 1);
    QCOMPARE(ORVEX_StopRealPlay(first), 0);
    QCOMPARE(stage.video->device().m_strIP, QStringLiteral("127.0.1.20"));
}

void TestVideoWidget::refusedStopKeepsStreamAndRecord()
{
    Stage stage(320, 180);
    // The device at this address opens a stream like the others, but the SDK refuses to stop it
    // with error 7.
    CUIDeviceBean stuck = liveDevice(QStringLiteral("127.0.1.40"));
    CUIDeviceBean camera = liveDevice(QStringLiteral("127.0.1.10"));
    QCOMPARE(stage.video->startRealPlay(stuck), 0);
    void *playing = stage.video->playHandle();
    // Drops the lines of the first start, so that the failed stop looked for below must come from
    // the second.
    m_env.newLogText();

    // The old stream cannot be stopped: no new one replaces it, and the widget keeps what it plays.
    QCOMPARE(stage.video->startRealPlay(camera), 1);
    QCOMPARE(stage.video->playHandle(), playing);
    QCOMPARE(stage.video->device().m_strIP, QStringLiteral("127.0.1.40"));
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 1);
    QVERIFY(m_env.newLogText().contains(QLatin1String("Dev(addr:127.0.1.40) ORVEX_StopRealPlay failed, ErrorCode:7")));

    // Asking directly fails in the same way, and the handle stays, so that a later stop can still
    // be tried on it.
    QCOMPARE(stage.video->stopRealPlay(), 1);
    QCOMPARE(stage.video->playHandle(), playing);
    // The stand-in ends the stream when its fleet is replaced.
    QVERIFY(loadLiveFleet());
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
}

void TestVideoWidget::playRegistry()
{
    CPlayManager *registry = CPlayManager::instance();
    QCOMPARE(registry, CPlayManager::instance());
    // The registry is a single object for the whole program, so other tests may have left entries
    // in it. The checks compare with this count and not with zero.
    const int before = registry->count();
    void *const handle = reinterpret_cast<void *>(0x7001);
    int owners[2] = {};

    // Removing a handle that is unknown or null changes nothing.
    registry->removePlayHandle(handle);
    registry->removePlayHandle(nullptr);
    QCOMPARE(registry->count(), before);
    registry->addPlayHandle(handle, &owners[0]);
    // A handle has one owner. Adding it again replaces the owner and makes no second entry: the
    // count goes up by one in all, and the lookup finds the second owner.
    registry->addPlayHandle(handle, &owners[1]);
    QCOMPARE(registry->count(), before + 1);
    QCOMPARE(registry->findPlayHandle(handle), static_cast<void *>(&owners[1]));
    QVERIFY(!registry->findPlayHandle(reinterpret_cast<void *>(0x7002)));
    registry->removePlayHandle(handle);
    QCOMPARE(registry->count(), before);

    // Stopping a stream takes its handle out of the registry.
    Stage stage(320, 180);
    CUIDeviceBean camera = liveDevice(QStringLiteral("127.0.1.10"));
    QCOMPARE(stage.video->startRealPlay(camera), 0);
    void *play = stage.video->playHandle();
    // Entered here by the test, so that the check does not rest on whether starting a stream does
    // it.
    registry->addPlayHandle(play, stage.video);
    QCOMPARE(stage.video->stopRealPlay(), 0);
    QVERIFY(!registry->findPlayHandle(play));
    QCOMPARE(registry->count(), before);
}

// ---- areas -------------------------------------------------------------------------------------

void TestVideoWidget::areaPlacement_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("topLeft");
    // On a 300 x 200 widget.
    QTest::newRow("origin") << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("far corner") << QPoint(10000, 10000) << QPoint(300, 200);
    QTest::newRow("middle") << QPoint(5000, 2500) << QPoint(150, 50);
    QTest::newRow("halves round away from zero") << QPoint(50, 75) << QPoint(2, 2);
    QTest::newRow("thirds") << QPoint(3333, 6667) << QPoint(100, 133);
}

void TestVideoWidget::areaPlacement()
{
    QFETCH(QPoint, pos);
    QFETCH(QPoint, topLeft);
    Stage stage(300, 200);
    stage.video->setAreaInfo(3, pos, QStringLiteral("Area4"), 1);
    QCOMPARE(stage.video->areaRect(3).topLeft(), topLeft);
    // The position given must come back unchanged, not worked out again from pixels. In the thirds
    // row, pixel 133 of 200 would give 6650 instead of 6667, and each load and save would shift
    // the area a little.
    QPoint read;
    stage.video->getAreaPos(3, &read);
    QCOMPARE(read, pos);

    // setAreaPos moves the same way.
    stage.video->setAreaInfo(5, QPoint(0, 0), QStringLiteral("Area6"), 1);
    stage.video->setAreaPos(5, pos);
    QCOMPARE(stage.video->areaRect(5).topLeft(), topLeft);
    QCOMPARE(stage.video->areaRect(5).size(), stage.video->areaRect(3).size());
}

void TestVideoWidget::areasFollowResize()
{
    Stage stage(300, 200);
    stage.video->setAreaInfo(0, QPoint(5000, 5000), QStringLiteral("Area1"), 1);
    const QSize size = stage.video->areaRect(0).size();
    QCOMPARE(stage.video->areaRect(0).topLeft(), QPoint(150, 100));
    // The device position stays at 5000 and the pixels are worked out anew: half of 600 and half
    // of 400. The box keeps its size, since that comes from the label and not from the widget.
    stage.video->resize(600, 400);
    QCOMPARE(stage.video->areaRect(0).topLeft(), QPoint(300, 200));
    QCOMPARE(stage.video->areaRect(0).size(), size);
    QCOMPARE(stage.video->normalGeometry(), QRect(10, 10, 600, 400));
}

void TestVideoWidget::areaLabelsGiveBoxes()
{
    Stage stage(300, 200);
    stage.video->setAreaInfo(1, QPoint(1000, 1000), QStringLiteral("Area2"), 1);
    const QRect box = stage.video->areaRect(1);
    QVERIFY(box.width() > 0 && box.height() > 0);

    // A new label resizes the box only.
    stage.video->setAreaText(1, QStringLiteral("Area2 with a much longer label"));
    QCOMPARE(stage.video->areaRect(1).topLeft(), box.topLeft());
    QVERIFY(stage.video->areaRect(1).width() > box.width());
    QCOMPARE(stage.video->areaText(1), QStringLiteral("Area2 with a much longer label"));
    // Changing the text must leave the rest of the area alone: its enabled flag, its device
    // position and the corner of the box.
    QCOMPARE(stage.video->areaEnabled(1), 1);
    QPoint pos;
    stage.video->getAreaPos(1, &pos);
    QCOMPARE(pos, QPoint(1000, 1000));

    // No label, no box; indexes beyond the eighth area are ignored.
    stage.video->setAreaInfo(2, QPoint(1000, 1000), QString(), 1);
    QVERIFY(stage.video->areaRect(2).isEmpty());
    // Valid indexes are 0 to 7. Reading area 8 must not write to the result either, which is why
    // the point starts at a value that no area would give.
    stage.video->setAreaInfo(8, QPoint(1, 1), QStringLiteral("Area9"), 1);
    QPoint untouched(-5, -5);
    stage.video->getAreaPos(8, &untouched);
    QCOMPARE(untouched, QPoint(-5, -5));
}

void TestVideoWidget::draggingMovesAreaAndReportsPosition()
{
    Stage stage(400, 300);
    CVideoWidget *video = stage.video;
    video->setAreaInfo(2, QPoint(2500, 5000), QStringLiteral("Area3"), 1);
    QCOMPARE(video->areaRect(2).topLeft(), QPoint(100, 150));
    QSignalSpy moved(video, &CVideoWidget::sigAreaPosChanged);

    // The box follows the pointer's movement and does not jump to the pointer. Grabbed in the
    // centre and moved by (40, -30), its corner goes from (100, 150) to (140, 120), which is 140 *
    // 10000 / 400 = 3500 and 120 * 10000 / 300 = 4000.
    const QPoint grab = video->areaRect(2).center();
    press(video, grab);
    moveTo(video, grab + QPoint(20, -10));
    moveTo(video, grab + QPoint(40, -30));
    release(video, grab + QPoint(40, -30));
    // The two moves report nothing; one signal covers the whole drag and carries the final
    // position.
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.first().at(0).value<ULONG>(), ULONG(2));
    QCOMPARE(moved.first().at(1).toPoint(), QPoint(3500, 4000));
    QCOMPARE(video->areaRect(2).topLeft(), QPoint(140, 120));
    QPoint pos;
    video->getAreaPos(2, &pos);
    QCOMPARE(pos, QPoint(3500, 4000));

    // Dragged past the top left corner, the box stops at the edge.
    const QPoint again = video->areaRect(2).center();
    press(video, again);
    moveTo(video, again - QPoint(1000, 1000));
    release(video, again - QPoint(1000, 1000));
    QCOMPARE(moved.size(), 2);
    QCOMPARE(moved.last().at(1).toPoint(), QPoint(0, 0));
    QCOMPARE(video->areaRect(2).topLeft(), QPoint(0, 0));
}

void TestVideoWidget::onlyLeftButtonDragsEnabledLabelledAreas_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("enabled");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QPoint>("offset"); // of the press from the box's centre

    QTest::newRow("right button") << int(Qt::RightButton) << 1 << "Area1" << QPoint(0, 0);
    QTest::newRow("disabled area") << int(Qt::LeftButton) << 0 << "Area1" << QPoint(0, 0);
    QTest::newRow("area without label") << int(Qt::LeftButton) << 1 << "" << QPoint(0, 0);
    QTest::newRow("press beside the box") << int(Qt::LeftButton) << 1 << "Area1" << QPoint(0, 80);
}

void TestVideoWidget::onlyLeftButtonDragsEnabledLabelledAreas()
{
    QFETCH(int, button);
    QFETCH(int, enabled);
    QFETCH(QString, label);
    QFETCH(QPoint, offset);
    Stage stage(400, 300);
    CVideoWidget *video = stage.video;
    video->setAreaInfo(0, QPoint(5000, 5000), label, enabled);
    const QRect before = video->areaRect(0);
    QSignalSpy moved(video, &CVideoWidget::sigAreaPosChanged);
    const auto which = Qt::MouseButton(button);
    // Worked out from the position, as 5000 of 10000 is (200, 150) on this widget, because an area
    // without a label has no box to ask for. The press lands 8 pixels in from the box's corner,
    // and the last row moves it 80 pixels further down.
    const QPoint at = QPoint(200, 150) + QPoint(8, 8) + offset;
    press(video, at, which);
    moveTo(video, at + QPoint(50, 50), which);
    release(video, at + QPoint(50, 50), which);
    QCOMPARE(moved.size(), 0);
    QCOMPARE(video->areaRect(0), before);
}

// ---- motion ------------------------------------------------------------------------------------

void TestVideoWidget::motionRectangleDrawing_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");              // no move when equal to from
    QTest::addColumn<QVector<quint32>>("edges"); // empty: the record stays as it was
    QTest::addColumn<int>("emitted");

    // On a 400 x 300 widget; device units are pixels x 10000 / size, truncated.
    QTest::newRow("drawn towards the top left")
        << 1 << QPoint(300, 200) << QPoint(100, 50) << QVector<quint32>{2500, 1666, 7500, 6666} << 1;
    // The clamped pixels can be read back from the numbers: the left edge stops at pixel 2, as 2 *
    // 10000 / 400 = 50, and the bottom at pixel 299, as 299 * 10000 / 300 = 9966.
    QTest::newRow("clamped at the edges")
        << 1 << QPoint(40, 30) << QPoint(-10, 500) << QVector<quint32>{50, 1000, 1000, 9966} << 1;
    QTest::newRow("press and release only") << 1 << QPoint(40, 30) << QPoint(40, 30) << QVector<quint32>{} << 0;
    QTest::newRow("no area chosen") << -1 << QPoint(40, 30) << QPoint(200, 200) << QVector<quint32>{} << 0;
}

void TestVideoWidget::motionRectangleDrawing()
{
    QFETCH(int, area);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QVector<quint32>, edges);
    QFETCH(int, emitted);
    Stage stage(400, 300);
    CVideoWidget *video = stage.video;
    // Filled with a pattern other than zero, so that a stray write shows even if it writes zeros.
    const QByteArray original(CDevMotionAreas::kRecordSize, char(0x5A));
    CDevMotionAreas list = CDevMotionAreas::fromRecord(original);
    video->slotEventTypeChange(CVideoWidget::kMotionEventType);
    video->m_motionMode = CVideoWidget::MotionAreas;
    video->m_curAreaIndex = area;
    video->m_motionAreas = &list;
    QSignalSpy changed(video, &CVideoWidget::sigMotionInfoChanged);

    stroke(video, from, to);
    QCOMPARE(changed.size(), emitted);
    // The rows without edges compare the record byte for byte and end here. The row with area -1
    // is one of them, so the offset below is never worked out from a negative index.
    if (edges.isEmpty()) {
        QCOMPARE(list.toRecord(), original);
        return;
    }
    for (int edge = 0; edge < 4; ++edge)
        QCOMPARE(motionEdge(list, area, edge), edges.at(edge));
    // Nothing else of the record changes.
    const int start = 24 + 164 * area;
    // For area 1 the four edges take bytes 188 to 203. All before and all behind them must still
    // hold the pattern.
    const QByteArray written = list.toRecord();
    QCOMPARE(written.left(start), original.left(start));
    QCOMPARE(written.mid(start + 16), original.mid(start + 16));
}

void TestVideoWidget::gridSelection_data()
{
    QTest::addColumn<QList<QPoint>>("lit"); // cells (column, row) on before
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");           // no move when equal to from
    QTest::addColumn<QList<QPoint>>("after"); // cells on afterwards
    QTest::addColumn<int>("emitted");

    // On a 440 x 360 widget: cells of 20 x 20 pixels.
    QTest::newRow("drag selects a block")
        << QList<QPoint>{} << QPoint(25, 25) << QPoint(85, 65) << block(1, 1, 4, 3) << 1;
    QTest::newRow("drag towards the top left")
        << QList<QPoint>{} << QPoint(85, 65) << QPoint(25, 25) << block(1, 1, 4, 3) << 1;
    QTest::newRow("press and release lights one cell quietly")
        << QList<QPoint>{} << QPoint(25, 45) << QPoint(25, 45) << QList<QPoint>{QPoint(1, 2)} << 0;
    // The cell under the press decides what the stroke does: from a dark cell it lights the block,
    // from a lit one it clears it. Cell (10, 10) lies outside the block and must stay lit.
    QTest::newRow("drag from a lit cell clears the block")
        << block(1, 1, 4, 3) + QList<QPoint>{QPoint(10, 10)} << QPoint(25, 25) << QPoint(85, 65)
        << QList<QPoint>{QPoint(10, 10)} << 1;
    // Pixel (430, 350) is already in the last column, 21, and the last row, 17. The far end is
    // held there too, so nothing is written beyond the 22 x 18 cells.
    QTest::newRow("beyond the widget stops at the last cell")
        << QList<QPoint>{} << QPoint(430, 350) << QPoint(1000, 1000) << QList<QPoint>{QPoint(21, 17)} << 1;
}

void TestVideoWidget::gridSelection()
{
    QFETCH(QList<QPoint>, lit);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QList<QPoint>, after);
    QFETCH(int, emitted);
    Stage stage(440, 360);
    CVideoWidget *video = stage.video;
    CDevMotionGrid grid;
    drawOnGrid(video, grid);
    for (const QPoint &c : lit)
        setCell(grid, c.x(), c.y(), 1);
    QSignalSpy changed(video, &CVideoWidget::sigMotionInfoChanged);

    stroke(video, from, to);
    QCOMPARE(changed.size(), emitted);
    for (int row = 0; row < 18; ++row) {
        for (int column = 0; column < 22; ++column)
            QCOMPARE(cell(grid, column, row), quint16(after.contains(QPoint(column, row)) ? 1 : 0));
    }
    // The head must come through untouched, since it shares the record with the cells but is no
    // part of the drawing.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(gridByte(grid, i), uint8_t(0xAB));
}

void TestVideoWidget::gridDoubleClickClearAndDisabledDrawing()
{
    Stage stage(440, 360);
    CVideoWidget *video = stage.video;
    CDevMotionGrid grid;
    drawOnGrid(video, grid);

    // A double click with any button toggles the pressed cell (the middle one keeps the widget in place).
    press(video, QPoint(65, 25), Qt::MiddleButton);
    release(video, QPoint(65, 25), Qt::MiddleButton);
    QCOMPARE(cell(grid, 3, 1), quint16(1));
    doubleClick(video, QPoint(65, 25), Qt::MiddleButton);
    QCOMPARE(cell(grid, 3, 1), quint16(0));
    QVERIFY(video->isNormal());

    // Clear switches every cell off and leaves the head alone.
    for (int row = 0; row < 18; ++row)
        setCell(grid, row, row, 1);
    video->slotClearRect();
    for (int row = 0; row < 18; ++row) {
        for (int column = 0; column < 22; ++column)
            QCOMPARE(cell(grid, column, row), quint16(0));
    }
    QCOMPARE(gridByte(grid, 0), uint8_t(0xAB));

    // With drawing off nothing is selected; with no grid attached, clear does nothing.
    video->m_drawEnabled = false;
    QSignalSpy changed(video, &CVideoWidget::sigMotionInfoChanged);
    stroke(video, QPoint(25, 25), QPoint(85, 65));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(cell(grid, 1, 1), quint16(0));
    // The last call has no result to compare; it passes if the widget does not follow the null
    // pointer.
    video->m_motionGrid = nullptr;
    video->slotClearRect();
}

void TestVideoWidget::rendersPictureWithOverlays_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("labels and motion grid") << int(CVideoWidget::MotionGrid);
    QTest::newRow("labels and motion areas") << int(CVideoWidget::MotionAreas);
}

void TestVideoWidget::rendersPictureWithOverlays()
{
    QFETCH(int, mode);
    Stage stage(440, 360);
    CVideoWidget *video = stage.video;
    CUIDeviceBean camera = liveDevice(QStringLiteral("127.0.1.10"));
    QCOMPARE(video->startRealPlay(camera), 0);
    video->setAreaInfo(0, QPoint(600, 7000), QStringLiteral("Area1"), 1);
    video->setAreaInfo(1, QPoint(6000, 3000), QStringLiteral("Area2"), 1);
    // Both the grid and the areas are attached in either row of the table; only the mode decides
    // which of them is in force.
    CDevMotionGrid grid;
    for (const QPoint &c : block(3, 4, 9, 8))
        setCell(grid, c.x(), c.y(), 1);
    CDevMotionAreas areas;
    areas.entries[0] = {0, 0, 0, 0, 1000, 1000, 4000, 5000};
    areas.entries[1] = {0, 0, 0, 0, 5500, 4000, 9000, 9000};
    video->slotEventTypeChange(CVideoWidget::kMotionEventType);
    video->m_motionMode = ulong(mode);
    video->m_drawEnabled = true;
    video->m_curAreaIndex = 1;
    video->m_motionGrid = &grid;
    video->m_motionAreas = &areas;
    QTRY_VERIFY_WITH_TIMEOUT(OVDisplay_Sim_ShownFrames(video->playHandle()) >= 2, 10000);
    const QImage image = video->grab().toImage();
    QVERIFY(distinctColours(image) > 8);
    // The mode is part of the file name, so the second row does not overwrite the picture of the
    // first.
    QVERIFY(image.save(QDir::tempPath() + QStringLiteral("/video_overlays_%1.png").arg(mode)));
}

// ---- full screen -------------------------------------------------------------------------------

void TestVideoWidget::fullScreenAndBack_data()
{
    // The limits the pages put on their live views.
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    // The limits are checked twice: they must not hold the window back while it fills the screen,
    // and they must be back exactly as set once it returns.
    QTest::newRow("free") << QSize(0, 0) << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QTest::newRow("greatest height") << QSize(260, 180) << QSize(QWIDGETSIZE_MAX, 300);
    QTest::newRow("fixed size") << QSize(400, 300) << QSize(400, 300);
}

void TestVideoWidget::fullScreenAndBack()
{
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    Stage stage(400, 300);
    CVideoWidget *video = stage.video;
    video->setMinimumSize(minimum);
    video->setMaximumSize(maximum);
    CUIDeviceBean camera = liveDevice(QStringLiteral("127.0.1.10"));
    QCOMPARE(video->startRealPlay(camera), 0);
    void *play = video->playHandle();
    QSignalSpy full(video, &CVideoWidget::sigLiveFullScreen);
    QSignalSpy restored(video, &CVideoWidget::sigLiveRestoreScreen);

    doubleClick(video, QPoint(50, 50), Qt::LeftButton);
    // Two steps: the window flags now, the full screen a moment later; a second ask meanwhile is the same.
    QVERIFY(video->isNormal());
    // Sent while the first request is still waiting. One signal in the end shows that the two were
    // joined into one.
    doubleClick(video, QPoint(50, 50), Qt::LeftButton);
    QTRY_COMPARE(full.size(), 1);
    QVERIFY(!video->isNormal());
    QVERIFY(video->isWindow());
    QCOMPARE(video->geometry(), stage.parent.screen()->geometry());
    // The offscreen platform gives a full-screen window the screen whatever its limits; an X server
    // without a window manager keeps it within them, to a strip of the screen under a page's limits.
    const QSize screen = stage.parent.screen()->geometry().size();
    // Reads as: the minimum is no larger than the screen and the maximum no smaller, in both
    // directions. With the fixed size of 400 x 300 this holds on a larger screen only if the
    // widget lifted its limits.
    QVERIFY(video->minimumSize().boundedTo(screen) == video->minimumSize());
    QVERIFY(video->maximumSize().expandedTo(screen) == video->maximumSize());
    QVERIFY(m_env.newLogText().contains(QLatin1String("VideoWidget::slotFullScreenTimeout")));
    // Pictures keep coming into the recreated window.
    qint64 shown = OVDisplay_Sim_ShownFrames(play);
    QTRY_VERIFY_WITH_TIMEOUT(OVDisplay_Sim_ShownFrames(play) >= shown + 2, 10000);

    // Leaving acts on the release of the key and is done when the call returns, so the checks
    // follow without waiting, unlike on the way in. The old place in the parent, the size and the
    // limits must all be restored.
    QTest::keyRelease(video, Qt::Key_Escape);
    QCOMPARE(restored.size(), 1);
    QVERIFY(video->isNormal());
    QVERIFY(!video->isWindow());
    QCOMPARE(video->geometry(), QRect(10, 10, 400, 300));
    QCOMPARE(video->normalGeometry(), QRect(10, 10, 400, 300));
    QCOMPARE(video->minimumSize(), minimum);
    QCOMPARE(video->maximumSize(), maximum);
    shown = OVDisplay_Sim_ShownFrames(play);
    QTRY_VERIFY_WITH_TIMEOUT(OVDisplay_Sim_ShownFrames(play) >= shown + 2, 10000);

    // Escape while normal changes nothing.
    QTest::keyRelease(video, Qt::Key_Escape);
    QCOMPARE(restored.size(), 1);
    QCOMPARE(full.size(), 1);
}

void TestVideoWidget::contextMenuOffersOneAction()
{
    Stage stage(400, 300);
    CVideoWidget *video = stage.video;
    QStringList offered;
    // Set up first, since sendEvent does not return before the menu is closed. The menu's loop
    // ends only after this lambda returns, so the chosen action can still be triggered after
    // close().
    answerNextMenu([&offered](QMenu *menu) {
        offered = actionTexts(menu);
        QAction *chosen = menu->actions().first();
        menu->close();
        chosen->trigger();
    });
    QContextMenuEvent atPoint(QContextMenuEvent::Mouse, QPoint(20, 20), video->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(video, &atPoint);
    QCOMPARE(offered, QStringList{QStringLiteral("Full Screen")});
    // Going to full screen takes a moment, hence the wait; the way back, checked at the end, is
    // immediate.
    QTRY_VERIFY(!video->isNormal());

    answerNextMenu([&offered](QMenu *menu) {
        offered = actionTexts(menu);
        QAction *chosen = menu->actions().first();
        menu->close();
        chosen->trigger();
    });
    QApplication::sendEvent(video, &atPoint);
    QCOMPARE(offered, QStringList{QStringLiteral("Exit Full Screen")});
    QVERIFY(video->isNormal());
}

void TestVideoWidget::previewOnlyNeverGoesFullScreen()
{
    Stage stage(400, 300);
    CVideoWidget *video = stage.video;
    video->setPreviewOnly();
    QVERIFY(video->isPreviewOnly());
    QSignalSpy full(video, &CVideoWidget::sigLiveFullScreen);
    doubleClick(video, QPoint(50, 50), Qt::LeftButton);
    QContextMenuEvent atPoint(QContextMenuEvent::Mouse, QPoint(20, 20), video->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(video, &atPoint);
    // No menu may be open here. No answer is set up for one either, because none is expected.
    QVERIFY(!QApplication::activePopupWidget());
    // Full screen comes with a delay, so a check made at once would pass even if it had been asked
    // for. The wait gives a pending change time to show.
    QTest::qWait(200);
    QCOMPARE(full.size(), 0);
    QVERIFY(video->isNormal());
    QVERIFY(!video->isWindow());
}

// Creates the QApplication that widgets need and runs the slots in the order of their declaration.
// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestVideoWidget)
#include "tst_videowidget.moc"
