// The stand-in SDK's live view: stream addresses per channel, plays that deliver a moving YUV 4:2:0
// picture on a thread of their own, the preview record in the journal, refusals, and the promise that
// no decode callback runs once the stop has returned.

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "name": "Front door"},
    {"ip": "127.0.1.20", "type": 101, "name": "Yard recorder",
     "channels": [{"id": 1, "name": "Gate"}, {"id": 2}, {"id": 3, "online": false}]},
    {"ip": "127.0.1.30", "type": 201},
    {"ip": "127.0.1.40", "type": 1, "faults": {"failCalls": ["ORVEX_StopRealPlay"]}}
  ]
})";

ORVEX_HANDLE login(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

// Gives a null string when the SDK refuses, so callers that need the reason have to ask for the
// last error before the next call.
QString streamUrl(ORVEX_HANDLE handle, int channel, int stream = ORVEX_STREAM_MAIN)
{
    char url[ORVEX_STREAM_URL_LEN] = {};
    return ORVEX_GetStreamUrl(handle, channel, stream, url) == 1 ? QString::fromLatin1(url) : QString();
}

// The record starts with three 32-bit words, the channel first, and carries the 64-bit window
// value at an offset of its own. All other bytes stay zero. Copying the bytes avoids any need for
// alignment.
QByteArray previewRecord(int32_t channel, uint64_t window)
{
    QByteArray record(ORVEX_PREVIEW_INFO_SIZE, '\0');
    const int32_t words[3] = {channel, ORVEX_STREAM_MAIN, 1};
    std::memcpy(record.data(), words, sizeof(words));
    std::memcpy(record.data() + ORVEX_PREVIEW_OFF_WINDOW, &window, sizeof(window));
    return record;
}

// Opens the play without a decode callback. Tests attach one later through
// ORVEX_SetPlayDecodeVideoCB, once their Sink is set up. The same channel number goes into the
// address request and into the record, also when it is -1.
ORVEX_PLAY_HANDLE openPlay(ORVEX_HANDLE handle, int channel)
{
    const QByteArray url = streamUrl(handle, channel).toLatin1();
    const QByteArray record = previewRecord(channel, 0);
    return ORVEX_RealPlayByUrl(handle, url.constData(), record.constData(), nullptr, nullptr);
}

// What the decode callback saw, filled on the stream's thread.
struct Sink
{
    // Guards the counters and copies below, which the stream's thread writes while the test thread
    // reads. The SDK holds a plain pointer to the Sink, so the Sink has to live until the stream
    // has ended.
    mutable std::mutex mutex;
    int frames = 0;
    std::thread::id thread;
    QByteArray record;    // the first picture record as bytes
    QByteArray firstLuma; // the Y plane of the first and of the latest picture
    QByteArray latestLuma;
    // Set before the callback is registered and left alone afterwards, because it is read without
    // the lock.
    std::function<void(ORVEX_PLAY_HANDLE)> onFrame; // runs inside the callback

    int count() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
};

// Runs on the stream's thread. It copies what the tests need instead of keeping pointers into the
// picture, then updates the Sink under its lock and calls the test's hook last.
void collect(ORVEX_PLAY_HANDLE play, void *picture, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const auto *pic = static_cast<const ORVEX_PICTURE_DATA_S *>(picture);
    // The size of the Y plane is line size times height, not width times height, since lines may
    // be padded. For the simulated picture that is 640 * 360 = 230400 bytes.
    const QByteArray luma(reinterpret_cast<const char *>(pic->pucData[0]),
                          int(pic->alLineSize[0]) * int(pic->ulPicHeight));
    {
        std::lock_guard<std::mutex> lock(sink->mutex);
        if (sink->frames == 0) {
            // This copies the record with its plane pointers but not the U and V planes behind
            // them, so later only the pointers' being null or not may be looked at.
            sink->record = QByteArray(static_cast<const char *>(picture), ORVEX_PICTURE_DATA_SIZE);
            sink->firstLuma = luma;
        }
        sink->latestLuma = luma;
        sink->thread = std::this_thread::get_id();
        ++sink->frames;
    }
    // Called after the lock is released. A hook that sleeps or stops the stream would otherwise
    // block count() on the test thread. The frame is already counted when the hook runs.
    if (sink->onFrame)
        sink->onFrame(play);
}

int32_t int32At(const QByteArray &bytes, int at)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.constData() + at, sizeof(v));
    return v;
}

} // namespace

class TestOrvexSimStream : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void streamAddressPerChannel_data();
    void streamAddressPerChannel();
    void playDeliversMovingPicturesOnItsOwnThread();
    void previewRecordIsJournaled();
    void refusedPlays_data();
    void refusedPlays();
    void noCallbackAfterStopReturns();
    void callbackMayStopItsOwnStream();
    void refusedStopKeepsTheStreamUntilCleanup();
    void closedSessionDeliversNothing();
};

void TestOrvexSimStream::init()
{
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

// Runs after each test, also after one that failed halfway, so an open stream or a journal left
// switched on does not reach the next test.
void TestOrvexSimStream::cleanup()
{
    ORVEX_Sim_SetJournal(0);
    ORVEX_Cleanup();
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
}

void TestOrvexSimStream::streamAddressPerChannel_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("error");

    // For a camera, -1, 1 and ORVEX_DEVICE_CHANNEL all lead to c1 in the address. The stream
    // number becomes the s part, so the sub stream gives s1.
    QTest::newRow("camera, no channel") << "127.0.1.10" << -1 << 0 << "rtsp://127.0.1.10:554/unicast/c1/s0/live" << 0;
    QTest::newRow("camera sub stream") << "127.0.1.10" << 1 << 1 << "rtsp://127.0.1.10:554/unicast/c1/s1/live" << 0;
    QTest::newRow("camera, device channel")
        << "127.0.1.10" << ORVEX_DEVICE_CHANNEL << 0 << "rtsp://127.0.1.10:554/unicast/c1/s0/live" << 0;
    QTest::newRow("camera has no channel 2") << "127.0.1.10" << 2 << 0 << "" << ORVEX_ERR_INVALID_PARAM;
    QTest::newRow("recorder channel") << "127.0.1.20" << 2 << 0 << "rtsp://127.0.1.20:554/unicast/c2/s0/live" << 0;
    QTest::newRow("recorder, unknown channel") << "127.0.1.20" << 9 << 0 << "" << ORVEX_ERR_INVALID_PARAM;
    QTest::newRow("third stream") << "127.0.1.10" << 1 << 2 << "" << ORVEX_ERR_INVALID_PARAM;
    // A device without video is reported as not supported, while a wrong channel or stream number
    // on a device with video is an invalid parameter.
    QTest::newRow("decoder has no video") << "127.0.1.30" << 1 << 0 << "" << ORVEX_ERR_NOT_SUPPORTED;
}

void TestOrvexSimStream::streamAddressPerChannel()
{
    QFETCH(QString, ip);
    QFETCH(int, channel);
    QFETCH(int, stream);
    QFETCH(QString, url);
    QFETCH(int, error);
    ORVEX_HANDLE handle = login(ip.toLatin1().constData());
    QVERIFY(handle);
    char text[ORVEX_STREAM_URL_LEN];
    // Filled with a letter so that the call has to terminate the address itself; otherwise the
    // comparison would run on into the x characters.
    std::memset(text, 'x', sizeof(text));
    const ORVEX_RESULT result = ORVEX_GetStreamUrl(handle, channel, stream, text);
    // Checked for successful calls too, where the last error must be 0. It is read before any
    // other SDK call can change it.
    QCOMPARE(int(ORVEX_GetLastError()), error);
    QCOMPARE(result, error == 0 ? 1 : 0);
    if (result)
        QCOMPARE(QString::fromLatin1(text), url);
    QCOMPARE(ORVEX_GetStreamUrl(nullptr, 1, 0, text), 0);
    QCOMPARE(int(ORVEX_GetLastError()), ORVEX_ERR_INVALID_HANDLE);
    ORVEX_Logout(handle);
}

void TestOrvexSimStream::playDeliversMovingPicturesOnItsOwnThread()
{
    ORVEX_HANDLE handle = login("127.0.1.10");
    // Channel -1 must be playable as well, not just turned into an address.
    ORVEX_PLAY_HANDLE play = openPlay(handle, -1);
    QVERIFY(play);
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 1);
    Sink sink;
    QCOMPARE(ORVEX_SetPlayDecodeVideoCB(play, collect, 0, &sink), 1);
    // Returns as soon as five pictures have arrived; the ten seconds are only the limit for a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(sink.count() >= 5, 10000);
    // Stopped before the results are looked at, so that the latest picture no longer changes.
    QCOMPARE(ORVEX_StopRealPlay(play), 1);

    std::lock_guard<std::mutex> lock(sink.mutex);
    QVERIFY(sink.thread != std::this_thread::get_id());
    // Planes Y, U, V and no fourth; line sizes of 4:2:0; height, then width.
    ORVEX_PICTURE_DATA_S picture;
    // Copied into a real structure because the byte array gives no guarantee of alignment for the
    // pointers inside.
    std::memcpy(&picture, sink.record.constData(), sizeof(picture));
    QVERIFY(picture.pucData[0] && picture.pucData[1] && picture.pucData[2]);
    QVERIFY(!picture.pucData[3]);
    // The line sizes follow from 4:2:0: 640 for Y, half of that for U and V, and 0 for the unused
    // fourth plane.
    QCOMPARE(int32At(sink.record, ORVEX_PICTURE_OFF_LINE_SIZE), 640);
    QCOMPARE(int32At(sink.record, ORVEX_PICTURE_OFF_LINE_SIZE + 4), 320);
    QCOMPARE(int32At(sink.record, ORVEX_PICTURE_OFF_LINE_SIZE + 8), 320);
    QCOMPARE(int32At(sink.record, ORVEX_PICTURE_OFF_LINE_SIZE + 12), 0);
    QCOMPARE(int32At(sink.record, ORVEX_PICTURE_OFF_HEIGHT), 360);
    QCOMPARE(int32At(sink.record, ORVEX_PICTURE_OFF_WIDTH), 640);
    // The pattern moves from one picture to the next.
    QCOMPARE(sink.firstLuma.size(), 640 * 360);
    QVERIFY(sink.firstLuma != sink.latestLuma);
    ORVEX_Logout(handle);
}

void TestOrvexSimStream::previewRecordIsJournaled()
{
    ORVEX_HANDLE handle = login("127.0.1.20");
    const QString url = streamUrl(handle, 2);
    // The window value needs more than 32 bits, so a handle cut down to 32 bits anywhere on the
    // way would change the journaled bytes.
    const QByteArray record = previewRecord(2, 0x1234abcd5678ULL);
    // Switched on after the login and the address request, so that the journal holds just the
    // play.
    ORVEX_Sim_SetJournal(1);
    ORVEX_PLAY_HANDLE play =
        ORVEX_RealPlayByUrl(handle, url.toLatin1().constData(), record.constData(), nullptr, nullptr);
    QVERIFY(play);
    char *text = ORVEX_Sim_TakeJournal();
    const QJsonArray journal = QJsonDocument::fromJson(QByteArray(text)).array();
    // The text belongs to the SDK and goes back through its own free function. The parsed journal
    // does not depend on it, and freeing it here means a failing check below cannot leak it.
    ORVEX_HttpSendDataFree(text);
    QCOMPARE(journal.size(), 1);
    const QJsonObject entry = journal.first().toObject();
    QCOMPARE(entry.value(QStringLiteral("call")).toString(), QStringLiteral("ORVEX_RealPlayByUrl"));
    QCOMPARE(entry.value(QStringLiteral("path")).toString(), url);
    QCOMPARE(entry.value(QStringLiteral("channel")).toInt(), 2);
    // The journal keeps the record as hex digits, so the comparison covers all of its bytes and
    // not just the channel.
    QCOMPARE(entry.value(QStringLiteral("hex")).toString().toLatin1(), record.toHex());
    QCOMPARE(ORVEX_StopRealPlay(play), 1);
    ORVEX_Logout(handle);
}

void TestOrvexSimStream::refusedPlays_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<int>("error");

    // The channel exists but is offline, so the error is a failed connection; channel 7 below does
    // not exist and is an invalid parameter.
    QTest::newRow("offline recorder channel")
        << "127.0.1.20"
        << "rtsp://127.0.1.20:554/unicast/c3/s0/live" << true << ORVEX_ERR_CONNECT_FAILED;
    // The address is well formed and would work on the recorder, but the session belongs to the
    // camera.
    QTest::newRow("another device's stream")
        << "127.0.1.10"
        << "rtsp://127.0.1.20:554/unicast/c1/s0/live" << true << ORVEX_ERR_INVALID_PARAM;
    QTest::newRow("not a stream address") << "127.0.1.10"
                                          << "http://127.0.1.10/" << true << ORVEX_ERR_INVALID_PARAM;
    QTest::newRow("unknown channel") << "127.0.1.20"
                                     << "rtsp://127.0.1.20:554/unicast/c7/s0/live" << true << ORVEX_ERR_INVALID_PARAM;
    QTest::newRow("no preview record") << "127.0.1.10"
                                       << "rtsp://127.0.1.10:554/unicast/c1/s0/live" << false
                                       << ORVEX_ERR_INVALID_PARAM;
}

void TestOrvexSimStream::refusedPlays()
{
    QFETCH(QString, ip);
    QFETCH(QString, url);
    QFETCH(bool, withRecord);
    QFETCH(int, error);
    ORVEX_HANDLE handle = login(ip.toLatin1().constData());
    // The record names channel 1 in each row, even where the address says c3 or c7, so it is the
    // address that leads to the refusal there.
    const QByteArray record = previewRecord(1, 0);
    QVERIFY(!ORVEX_RealPlayByUrl(handle, url.toLatin1().constData(), withRecord ? record.constData() : nullptr, nullptr,
                                 nullptr));
    QCOMPARE(int(ORVEX_GetLastError()), error);
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    // A closed session opens nothing either.
    ORVEX_Logout(handle);
    // The closed handle is reported even in rows whose address is wrong as well, which shows that
    // the handle is checked before the address.
    QVERIFY(!ORVEX_RealPlayByUrl(handle, url.toLatin1().constData(), record.constData(), nullptr, nullptr));
    QCOMPARE(int(ORVEX_GetLastError()), ORVEX_ERR_INVALID_HANDLE);
}

void TestOrvexSimStream::noCallbackAfterStopReturns()
{
    ORVEX_HANDLE handle = login("127.0.1.10");
    ORVEX_PLAY_HANDLE play = openPlay(handle, 1);
    Sink sink;
    // A slow callback, so that the stop is likely to come while one runs.
    sink.onFrame = [](ORVEX_PLAY_HANDLE) { std::this_thread::sleep_for(std::chrono::milliseconds(15)); };
    QCOMPARE(ORVEX_SetPlayDecodeVideoCB(play, collect, 0, &sink), 1);
    QTRY_VERIFY_WITH_TIMEOUT(sink.count() >= 2, 10000);
    // The stop has to wait for a callback that is still running, because the caller may destroy
    // the Sink as soon as it returns.
    QCOMPARE(ORVEX_StopRealPlay(play), 1);
    const int atStop = sink.count();
    // Pictures keep coming while a stream runs, so 200 ms without a new one shows that it has
    // really ended.
    QTest::qWait(200);
    QCOMPARE(sink.count(), atStop);
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);

    // The handle is closed for good.
    QCOMPARE(ORVEX_StopRealPlay(play), 0);
    QCOMPARE(int(ORVEX_GetLastError()), ORVEX_ERR_INVALID_HANDLE);
    QCOMPARE(ORVEX_SetPlayDecodeVideoCB(play, collect, 0, &sink), 0);
    QCOMPARE(int(ORVEX_GetLastError()), ORVEX_ERR_INVALID_HANDLE);
    QCOMPARE(ORVEX_StopRealPlay(nullptr), 0);
    ORVEX_Logout(handle);
}

void TestOrvexSimStream::callbackMayStopItsOwnStream()
{
    ORVEX_HANDLE handle = login("127.0.1.10");
    ORVEX_PLAY_HANDLE play = openPlay(handle, 1);
    Sink sink;
    // The value -1 means that no stop has been tried yet. It is atomic because the stream's thread
    // writes it while the test thread polls it.
    std::atomic<int> stopResult{-1};
    // The stop comes from the stream's own thread, where waiting for the running callback to end
    // would wait forever. The SDK must notice this and return.
    sink.onFrame = [&stopResult](ORVEX_PLAY_HANDLE own) {
        if (stopResult.load() == -1)
            stopResult = ORVEX_StopRealPlay(own);
    };
    QCOMPARE(ORVEX_SetPlayDecodeVideoCB(play, collect, 0, &sink), 1);
    QTRY_COMPARE_WITH_TIMEOUT(stopResult.load(), 1, 10000);
    QTest::qWait(150);
    // The stop was called during the first picture, so no second one may follow.
    QCOMPARE(sink.count(), 1);
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    ORVEX_Logout(handle);
}

void TestOrvexSimStream::refusedStopKeepsTheStreamUntilCleanup()
{
    ORVEX_HANDLE handle = login("127.0.1.40");
    ORVEX_PLAY_HANDLE play = openPlay(handle, 1);
    QVERIFY(play);
    Sink sink;
    QCOMPARE(ORVEX_SetPlayDecodeVideoCB(play, collect, 0, &sink), 1);
    QCOMPARE(ORVEX_StopRealPlay(play), 0);
    QCOMPARE(int(ORVEX_GetLastError()), ORVEX_ERR_COMMAND_FAILED);
    const int atRefusal = sink.count();
    // One picture may have been on its way when the stop was refused, so two more are awaited: the
    // second shows that the stream goes on.
    QTRY_VERIFY_WITH_TIMEOUT(sink.count() > atRefusal + 1, 10000);
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 1);

    // Cleaning the SDK up ends every stream.
    QCOMPARE(ORVEX_Cleanup(), 1);
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    const int atCleanup = sink.count();
    QTest::qWait(150);
    // After the clean-up the same promise holds as after a stop: the Sink is about to go out of
    // scope and must not be called again.
    QCOMPARE(sink.count(), atCleanup);
}

void TestOrvexSimStream::closedSessionDeliversNothing()
{
    ORVEX_HANDLE handle = login("127.0.1.10");
    ORVEX_PLAY_HANDLE play = openPlay(handle, 1);
    Sink sink;
    QCOMPARE(ORVEX_SetPlayDecodeVideoCB(play, collect, 0, &sink), 1);
    QTRY_VERIFY_WITH_TIMEOUT(sink.count() >= 1, 10000);
    // The session is closed while its play is still open, and that alone must halt the pictures.
    QCOMPARE(ORVEX_Logout(handle), 1);
    // At most a picture already on its way still arrives.
    QTest::qWait(100);
    // Taken after a short wait and not right after the logout, because unlike a stop the logout
    // does not promise that no callback is still running.
    const int afterLogout = sink.count();
    QTest::qWait(200);
    QCOMPARE(sink.count(), afterLogout);
    // The play handle is still the caller's to stop.
    QCOMPARE(ORVEX_StopRealPlay(play), 1);
}

// The tests need no window system, but qWait and the QTRY macros need an application object for
// their event processing, which this main provides.
QTEST_GUILESS_MAIN(TestOrvexSimStream)
#include "tst_orvexsim_stream.moc"
