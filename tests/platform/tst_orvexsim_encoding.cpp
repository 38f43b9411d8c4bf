// The stand-in SDK's encoding streams (command 122): the fleet's streams, the defaults of devices with
// video, the record of devices without, the round trip of a written record and a refused fleet entry;
// the capture mode and audio input a camera starts with, the encoding calls of their own, and the
// shipped fleet's square and upright streams.

#include "support/simfleet.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QByteArray>
#include <QtTest>

#include <cstring>

namespace {

// Every address here serves one case: .10 spells out two streams, .11 and .14 leave them to the
// defaults, .12 and .16 have no picture to encode, .13 fails command 122, and .15 names a stream
// type and switches a stream off. Tests pick a device by address and assert the numbers written
// here, so a changed value has to be changed in the test as well.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "streams": [
        {"codec": "H.265", "width": 2560, "height": 1440, "kbps": 3072, "fps": 20, "smart": 2},
        {"codec": "MJPEG", "width": 640, "height": 360, "kbps": 768, "fps": 10}]},
    {"ip": "127.0.1.11", "type": 1, "serial": "VX2026000011"},
    {"ip": "127.0.1.12", "type": 6},
    {"ip": "127.0.1.13", "type": 1, "faults": {"failCommands": [122]}},
    {"ip": "127.0.1.14", "type": 101, "serial": "VXNVR0014", "channelCount": 4},
    {"ip": "127.0.1.15", "type": 1, "media": {"width": 2688, "height": 1520, "fps": 30}, "streams": [
        {"codec": "H.264", "width": 2688, "height": 1520, "kbps": 6144, "fps": 30},
        {"codec": "H.264", "width": 1280, "height": 720, "kbps": 1024, "fps": 15, "type": 2, "enabled": false}]},
    {"ip": "127.0.1.16", "type": 201}
  ]
})";

// One entry of the stream record.
struct Stream
{
    // streamAt fills these by position, and all of them are int32_t, so a changed order would
    // compile and silently swap values.
    int32_t enabled, type, format, width, height, kbps, fps, smart;
};

// Reads four bytes in the host's byte order. The copy through memcpy makes any offset usable
// whatever its alignment. There is no bounds check: the caller must leave at least four bytes
// after the offset.
int32_t at(const QByteArray &record, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, record.constData() + offset, 4);
    return value;
}

Stream streamAt(const QByteArray &record, int index)
{
    // Entries lie back to back after the head of the record, so index 1 starts one
    // ORVEX_STREAM_CFG_SIZE past the first. The index is not compared with the count in the
    // record's first word, which lets a test look at an unused entry.
    const int base = ORVEX_STREAM_CFG_OFF_FIRST + index * ORVEX_STREAM_CFG_SIZE;
    return Stream{at(record, base),      at(record, base + 4),  at(record, base + 16), at(record, base + 20),
                  at(record, base + 24), at(record, base + 28), at(record, base + 36), at(record, base + 56)};
}

// Reads the whole stream list through the generic command. A failed call gives back the buffer
// with its filler and sets ok to false; a successful call that reports another length gives an
// empty array. Either way a compare with an expected record fails, so most callers need no check
// of their own.
QByteArray readStreams(ORVEX_HANDLE handle, INT32 channel, bool *ok = nullptr)
{
    // The filler is not zero on purpose: bytes the call leaves unwritten stay 0x5a and cannot pass
    // for zeros the device answered.
    QByteArray record(ORVEX_STREAM_CFG_LIST_SIZE, '\x5a');
    UINT32 returned = 0;
    const bool read =
        ORVEX_GetDevConfig(handle, channel, ORVEX_GET_STREAM_CFG, record.data(), UINT32(record.size()), &returned) == 1;
    if (ok)
        *ok = read;
    if (read && returned != UINT32(record.size()))
        return QByteArray();
    return record;
}

// Uses the user and password of the fleet's defaults. The shipped fleet has devices with other
// passwords, so its test logs in directly.
ORVEX_HANDLE login(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

} // namespace

// Qt Test runs init before and cleanup after each test function, so each one starts from a freshly
// loaded fleet and no written record reaches the next. The tests log in, read a record as raw
// bytes and compare single words by offset, or whole records where nothing else may have changed.
class TestOrvexSimEncoding : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fleetStreamsAreAnswered();
    void camerasWithoutStreamsGetARealisticDefault();
    void recorderChannelsHaveStreamsToo();
    void devicesWithoutVideoAnswerZeros();
    void writtenRecordIsReadBack();
    void failingCommandAndBadFleetEntry();
    void streamsMayNameTheirType();
    void captureModeAndAudioFollowTheCamera();
    void encodingCallsOfTheirOwn();
    void shippedFisheyeAndCorridorStreams();
};

void TestOrvexSimEncoding::init()
{
    // The length leaves out the literal's closing zero byte. When this compare fails, Qt Test
    // skips the test function, so no test runs on a missing fleet.
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

void TestOrvexSimEncoding::cleanup()
{
    ORVEX_Sim_Reset();
}

void TestOrvexSimEncoding::fleetStreamsAreAnswered()
{
    ORVEX_HANDLE handle = login("127.0.1.10");
    QVERIFY(handle);
    const QByteArray record = readStreams(handle, 1);
    // The first word of the record is the number of streams in use.
    QCOMPARE(at(record, 0), 2);
    const Stream main = streamAt(record, 0);
    QCOMPARE(main.enabled, 1);
    // The fleet entry names no type, so it follows the position in the list: 0 for the first
    // stream and 1 for the second.
    QCOMPARE(main.type, 0);
    // H.265 in the fleet reads back as 2, and the MJPEG of the second stream as 0.
    QCOMPARE(main.format, 2);
    QCOMPARE(main.width, 2560);
    QCOMPARE(main.height, 1440);
    QCOMPARE(main.kbps, 3072);
    QCOMPARE(main.fps, 20);
    QCOMPARE(main.smart, 2);
    const Stream sub = streamAt(record, 1);
    QCOMPARE(sub.type, 1);
    QCOMPARE(sub.format, 0);
    QCOMPARE(sub.width, 640);
    // The second stream has no "smart" key in the fleet, and a missing one reads as 0.
    QCOMPARE(sub.smart, 0);
    // Past the streams the record is zero.
    QCOMPARE(streamAt(record, 2).enabled, 0);
    // Compares everything behind the two entries up to the end of the record. Because the buffer
    // went in filled with 0x5a, this passes only if the call wrote those zeros itself.
    QCOMPARE(record.mid(ORVEX_STREAM_CFG_OFF_FIRST + 2 * ORVEX_STREAM_CFG_SIZE),
             QByteArray(ORVEX_STREAM_CFG_LIST_SIZE - ORVEX_STREAM_CFG_OFF_FIRST - 2 * ORVEX_STREAM_CFG_SIZE, '\0'));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestOrvexSimEncoding::camerasWithoutStreamsGetARealisticDefault()
{
    ORVEX_HANDLE handle = login("127.0.1.11");
    QVERIFY(handle);
    const QByteArray record = readStreams(handle, 1);
    QCOMPARE(at(record, 0), 2);
    const Stream main = streamAt(record, 0);
    // The main stream is checked against ranges only, so the defaults may vary from device to
    // device; the sub stream must be exactly 704 by 576.
    QVERIFY(main.format == 1 || main.format == 2);
    QVERIFY(main.width >= 1280 && main.height >= 720);
    QVERIFY(main.kbps >= 1024 && main.kbps <= 8192);
    QVERIFY(main.fps >= 15 && main.fps <= 30);
    QCOMPARE(streamAt(record, 1).width, 704);
    QCOMPARE(streamAt(record, 1).height, 576);
    // The camera answers the same on every number it takes for itself, and again after a new load.
    QCOMPARE(readStreams(handle, 0), record);
    QCOMPARE(readStreams(handle, ORVEX_DEVICE_CHANNEL), record);
    QCOMPARE(ORVEX_Logout(handle), 1);
    // Loading the same fleet again must lead to the same record, so a default may not depend on
    // chance or on what was called before.
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
    handle = login("127.0.1.11");
    QCOMPARE(readStreams(handle, 1), record);
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestOrvexSimEncoding::recorderChannelsHaveStreamsToo()
{
    ORVEX_HANDLE handle = login("127.0.1.14");
    QVERIFY(handle);
    // The entry gives only a channelCount of 4 and no channel list, yet channels 1 to 4 must each
    // answer with two streams.
    for (INT32 channel = 1; channel <= 4; ++channel) {
        const QByteArray record = readStreams(handle, channel);
        QCOMPARE(at(record, 0), 2);
        QVERIFY(streamAt(record, 0).width > 0);
    }
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestOrvexSimEncoding::devicesWithoutVideoAnswerZeros()
{
    ORVEX_HANDLE handle = login("127.0.1.12");
    QVERIFY(handle);
    // One compare covers three things: a failed call would leave the 0x5a filler, a short answer
    // would give an empty array, and only a full record of zeros passes.
    QCOMPARE(readStreams(handle, 1), QByteArray(ORVEX_STREAM_CFG_LIST_SIZE, '\0'));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestOrvexSimEncoding::writtenRecordIsReadBack()
{
    ORVEX_HANDLE handle = login("127.0.1.11");
    QByteArray written(ORVEX_STREAM_CFG_LIST_SIZE, '\0');
    // Laid over the start of the record as consecutive 32-bit words, beginning with the count of
    // 1. The rest of the record stays zero.
    const int32_t values[] = {1, 1, 0, 0, 0, 0, 1, 1920, 1080, 2048};
    std::memcpy(written.data(), values, sizeof(values));
    // A whole list, as long as the one the device holds, replaces it.
    const QByteArray held = readStreams(handle, 1);
    QCOMPARE(at(held, 0), 2);
    QByteArray whole = written;
    // Raises the count from 1 to 2. Setting the lowest byte is enough on a little-endian host, as
    // the other three bytes of the word are zero.
    whole[0] = 2;
    // The second entry is taken from what the device holds, so the list sent is complete and the
    // read below can be compared byte for byte.
    whole.replace(4 + ORVEX_STREAM_CFG_SIZE, ORVEX_STREAM_CFG_SIZE,
                  held.mid(4 + ORVEX_STREAM_CFG_SIZE, ORVEX_STREAM_CFG_SIZE));
    QCOMPARE(ORVEX_SetDevConfig(handle, 1, ORVEX_SET_STREAM_CFG, whole.constData(), UINT32(whole.size())), 1);
    QCOMPARE(readStreams(handle, 1), whole);
    // The main stream alone (a bit rate of 4096) changes that stream; the sub stream stays as held.
    const int32_t kbps = 4096;
    // This copy still has a count of 1 and zeros in the second entry. Were it stored as it is, the
    // sub stream would be lost.
    QByteArray mainOnly = written;
    std::memcpy(mainOnly.data() + 4 + ORVEX_STREAM_OFF_BIT_RATE, &kbps, sizeof(kbps));
    // The expected record gets the same new bit rate but keeps its count of 2 and the held sub
    // stream, which is what the read after the partial write must show.
    std::memcpy(whole.data() + 4 + ORVEX_STREAM_OFF_BIT_RATE, &kbps, sizeof(kbps));
    QCOMPARE(ORVEX_SetDevConfig(handle, 1, ORVEX_SET_STREAM_CFG, mainOnly.constData(), UINT32(mainOnly.size())), 1);
    QCOMPARE(readStreams(handle, 1), whole);
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestOrvexSimEncoding::failingCommandAndBadFleetEntry()
{
    ORVEX_HANDLE handle = login("127.0.1.13");
    bool ok = true;
    // Only the flag matters here; the record returned is still the filler.
    readStreams(handle, 1, &ok);
    QVERIFY(!ok);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    QCOMPARE(ORVEX_Logout(handle), 1);
    // H.266 is no codec the loader accepts, and the load as a whole reports 0 for it.
    const char bad[] = R"({"devices": [{"ip": "127.0.1.10", "streams": [{"codec": "H.266", "width": 1920}]}]})";
    QCOMPARE(ORVEX_Sim_LoadFleetJson(bad, int(sizeof(bad) - 1)), 0);
}

void TestOrvexSimEncoding::streamsMayNameTheirType()
{
    ORVEX_HANDLE handle = login("127.0.1.15");
    const QByteArray record = readStreams(handle, 1);
    QCOMPARE(at(record, 0), 2);
    QCOMPARE(streamAt(record, 0).type, 0);
    // It stands second in the list, where the position alone would give type 1; the type of 2
    // named in the fleet wins.
    const Stream third = streamAt(record, 1);
    QCOMPARE(third.type, 2);
    QCOMPARE(third.enabled, 0);
    QCOMPARE(third.fps, 15);
    // What a camera keeps besides: VBR, an I-frame every two seconds, quality 7 and smoothing 5.
    const int entry = ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_CFG_SIZE;
    QCOMPARE(at(record, entry + ORVEX_STREAM_OFF_BIT_TYPE), 1);
    // The interval counts frames: two seconds at this stream's 15 frames a second make 30.
    QCOMPARE(at(record, entry + ORVEX_STREAM_OFF_I_INTERVAL), 30);
    QCOMPARE(at(record, entry + ORVEX_STREAM_OFF_QUALITY), 7);
    QCOMPARE(at(record, entry + ORVEX_STREAM_OFF_SMOOTHING), 5);
    QCOMPARE(ORVEX_Logout(handle), 1);
    // A type of 3 is refused at load time, as an unknown codec is.
    const char bad[] = R"({"devices": [{"ip": "127.0.1.10", "streams": [{"codec": "H.264", "type": 3}]}]})";
    QCOMPARE(ORVEX_Sim_LoadFleetJson(bad, int(sizeof(bad) - 1)), 0);
}

void TestOrvexSimEncoding::captureModeAndAudioFollowTheCamera()
{
    ORVEX_HANDLE handle = login("127.0.1.15");
    QByteArray mode(ORVEX_CAPTURE_MODE_SIZE, '\0');
    QCOMPARE(ORVEX_GetDevConfig(handle, 1, ORVEX_GET_CAPTURE_MODE, mode.data(), UINT32(mode.size()), nullptr), 1);
    // The three words are width, height and frame rate, and they match the "media" object of this
    // fleet entry.
    QCOMPARE(at(mode, 0), 2688);
    QCOMPARE(at(mode, 4), 1520);
    QCOMPARE(at(mode, 8), 30);
    // The audio input uses a format and rate the camera offers, with a gain in range.
    QByteArray caps(ORVEX_CAPABILITY_AUDIO_SIZE, '\0');
    QCOMPARE(ORVEX_GetDeviceCapability(handle, 1, ORVEX_CAPABILITY_AUDIO, caps.data(), UINT32(caps.size()), nullptr),
             1);
    QByteArray audio(ORVEX_AUDIO_CFG_SIZE, '\0');
    // The command that reads the audio input is numbered one below the one that writes it.
    QCOMPARE(ORVEX_GetDevConfig(handle, 1, ORVEX_SET_AUDIO_CFG - 1, audio.data(), UINT32(audio.size()), nullptr), 1);
    bool offered = false;
    // Each format entry holds its code, then the number of its rates, then the rates from byte 8
    // on. The input record has its format at byte 8 and its rate at byte 12.
    for (int i = 0; i < at(caps, ORVEX_AUDIOCAP_OFF_FORMAT_COUNT); ++i) {
        const int entry = ORVEX_AUDIOCAP_OFF_FORMATS + i * ORVEX_AUDIOCAP_FORMAT_SIZE;
        if (at(caps, entry) != at(audio, 8))
            continue;
        // The rate is looked up only under the matching format, so a rate that another format
        // offers does not count.
        for (int r = 0; r < at(caps, entry + 4); ++r)
            offered |= at(caps, entry + 8 + 4 * r) == at(audio, 12);
    }
    QVERIFY(offered);
    QVERIFY(at(audio, 16) > 0 && at(audio, 16) <= 255);
    QCOMPARE(ORVEX_Logout(handle), 1);

    // A display-control device has no camera: nothing to answer but zeros.
    handle = login("127.0.1.16");
    // The buffer still holds the camera's 2688, 1520 and 30 from above, so the zeros compared next
    // must come from this call.
    QCOMPARE(ORVEX_GetDevConfig(handle, 1, ORVEX_GET_CAPTURE_MODE, mode.data(), UINT32(mode.size()), nullptr), 1);
    QCOMPARE(mode, QByteArray(ORVEX_CAPTURE_MODE_SIZE, '\0'));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestOrvexSimEncoding::encodingCallsOfTheirOwn()
{
    ORVEX_HANDLE handle = login("127.0.1.11");
    // Zeroed first, since the test later compares the whole first entry, including the bytes that
    // values does not cover.
    ORVEX_VIDEO_STREAM_CFG_LIST_S streams{};
    const int32_t values[] = {1, 1, 0, 0, 0, 0, 2, 1280, 720, 1024};
    std::memcpy(streams.abyData, values, sizeof(values));
    // Read before the write, to have the second stream as it was.
    const QByteArray held = readStreams(handle, 1);
    QCOMPARE(ORVEX_SetEncodeParam(handle, 1, &streams), 1);
    // The one stream written changes; the device's other stream stays.
    const QByteArray now = readStreams(handle, 1);
    QCOMPARE(at(now, 0), 2);
    // The first entry must come back exactly as sent, zeros included, while the count has stayed
    // at 2 although the list sent says 1.
    QCOMPARE(now.mid(4, ORVEX_STREAM_CFG_SIZE),
             QByteArray(reinterpret_cast<const char *>(streams.abyData) + 4, ORVEX_STREAM_CFG_SIZE));
    QCOMPARE(now.mid(4 + ORVEX_STREAM_CFG_SIZE), held.mid(4 + ORVEX_STREAM_CFG_SIZE));
    ORVEX_VIDEO_CAPTURE_MODE_S mode{};
    const int32_t capture[] = {1920, 1080, 30};
    std::memcpy(mode.abyData, capture, sizeof(capture));
    QCOMPARE(ORVEX_SetDeviceCapture(handle, 1, &mode), 1);
    QByteArray read(ORVEX_CAPTURE_MODE_SIZE, '\0');
    QCOMPARE(ORVEX_GetDevConfig(handle, 1, ORVEX_GET_CAPTURE_MODE, read.data(), UINT32(read.size()), nullptr), 1);
    QCOMPARE(at(read, 8), 30);
    ORVEX_AUDIO_CAP_S audio{};
    QCOMPARE(ORVEX_GetChnAudioCap(handle, 1, &audio), 1);
    QByteArray caps(ORVEX_CAPABILITY_AUDIO_SIZE, '\0');
    QCOMPARE(ORVEX_GetDeviceCapability(handle, 1, ORVEX_CAPABILITY_AUDIO, caps.data(), UINT32(caps.size()), nullptr),
             1);
    // The call by name and the capability query must agree in each byte, so they cannot drift
    // apart unnoticed.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(audio.abyData), ORVEX_CAPABILITY_AUDIO_SIZE), caps);
    // Null records are refused, not answered.
    QCOMPARE(ORVEX_SetEncodeParam(handle, 1, nullptr), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    QCOMPARE(ORVEX_SetDeviceCapture(handle, 1, nullptr), 0);
    QCOMPARE(ORVEX_GetChnAudioCap(handle, 1, nullptr), 0);
    QCOMPARE(ORVEX_Logout(handle), 1);
    // The record is a valid one this time, which leaves the closed handle as the only reason to
    // refuse.
    QCOMPARE(ORVEX_SetEncodeParam(handle, 1, &streams), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
}

void TestOrvexSimEncoding::shippedFisheyeAndCorridorStreams()
{
    const QByteArray fleet = shippedFleetForTest();
    // Takes the place of the fleet loaded by init. The addresses .15 and .16 now stand for other
    // devices than those in kFleet.
    QCOMPARE(ORVEX_Sim_LoadFleetJson(fleet.constData(), fleet.size()), 1);
    struct Expected
    {
        const char *ip;
        const char *password;
        // Serves as the index into the stream record, the index into the capability record and the
        // type expected there.
        int stream;
        int width;
        int height;
    };
    // One square picture and two upright ones: 576 by 704 is 704 by 576 turned on its side, and
    // 1080 by 1920 is 1920 by 1080 turned.
    const Expected expected[] = {{"127.0.1.15", "123456", 1, 960, 960},
                                 {"127.0.1.16", "Vantix#2019", 1, 576, 704},
                                 {"127.0.1.16", "Vantix#2019", 0, 1080, 1920}};
    for (const Expected &e : expected) {
        ORVEX_HANDLE handle = ORVEX_Login(e.ip, 80, "admin", e.password, nullptr);
        QVERIFY2(handle, e.ip);
        const QByteArray record = readStreams(handle, 1);
        const int entry = ORVEX_STREAM_CFG_OFF_FIRST + e.stream * ORVEX_STREAM_CFG_SIZE;
        QCOMPARE(at(record, entry + ORVEX_STREAM_OFF_WIDTH), e.width);
        QCOMPARE(at(record, entry + ORVEX_STREAM_OFF_HEIGHT), e.height);
        // The capability of the stream lists the size.
        QByteArray caps(ORVEX_CAPABILITY_ENCODE_SIZE, '\0');
        QCOMPARE(
            ORVEX_GetDeviceCapability(handle, 1, ORVEX_CAPABILITY_ENCODE, caps.data(), UINT32(caps.size()), nullptr),
            1);
        const int cap = ORVEX_ENCCAP_OFF_STREAMS + e.stream * ORVEX_STREAMCAP_SIZE;
        // Confirms that the capability entry at this position is for the same stream before its
        // sizes are searched.
        QCOMPARE(at(caps, cap + ORVEX_STREAMCAP_OFF_TYPE), e.stream);
        bool listed = false;
        for (int r = 0; r < at(caps, cap + ORVEX_STREAMCAP_OFF_RES_COUNT); ++r) {
            const int res = cap + ORVEX_STREAMCAP_OFF_RESOLUTIONS + r * ORVEX_RESCAP_SIZE;
            // Width and height must match within one entry, so a listed 704 by 576 does not
            // satisfy 576 by 704.
            listed |= at(caps, res) == e.width && at(caps, res + 4) == e.height;
        }
        QVERIFY2(listed, e.ip);
        QCOMPARE(ORVEX_Logout(handle), 1);
    }
}

// Supplies a main without a GUI application. The moc file is included below it because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestOrvexSimEncoding)
#include "tst_orvexsim_encoding.moc"
