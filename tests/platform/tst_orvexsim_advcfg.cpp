// The stand-in SDK's advanced settings: record sizes per command with their round trips, the call
// journal, failures injected for one call of a command, device names, OSD picture imports and the
// channel list of display-control devices.

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"
#include "support/simsession.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <cstring>

namespace {

// Drives the simulated SDK against a JSON fleet of four devices and checks what a caller sees: the
// return value, the last error and the bytes written to its buffers. For each test the fleet is
// loaded and the journal switched on, the test logs in to a device by its address and makes its
// calls, and cleanup then drops the journal and injected failures. The test object has no fields,
// so state passes from one call to the next inside the simulator. Device entries carry the special
// cases, such as refused calls, offline channels and an over-reported channel count.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "name": "Front door",
     "capabilityRecords": [{"type": 11, "hex": "0000000011"}, {"type": 2, "channel": 2, "base64": "BwAAAA=="}]},
    {"ip": "127.0.1.11", "type": 1, "faults": {"failCalls": ["ORVEX_ModifyDeviceName", "ORVEX_ImportFile",
                                                             "ORVEX_QZ_GetChannelsInfoList",
                                                             "ORVEX_GetDeviceCapability"]}},
    {"ip": "127.0.1.12", "type": 301, "channels": [{"id": 7}, {"id": 8, "online": false}, {"id": 9}]},
    {"ip": "127.0.1.13", "type": 301, "channels": [{"id": 1}, {"id": 2}, {"id": 3}],
     "faults": {"overreportChannels": true}}
  ]
})";

// Copies the four bytes rather than casting the pointer, because a field inside a byte record need
// not be aligned for an int32_t. The value is read in the machine's own byte order, and four
// readable bytes must follow the pointer.
int32_t int32At(const uint8_t *at)
{
    int32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

QJsonArray takeJournal()
{
    // The caller has to release this text, with the same function that frees HTTP replies.
    // QByteArray makes its own copy and parsing is finished before the release, so the returned
    // array does not depend on it.
    char *text = ORVEX_Sim_TakeJournal();
    const QJsonArray entries = QJsonDocument::fromJson(QByteArray(text)).array();
    ORVEX_HttpSendDataFree(text);
    return entries;
}

} // namespace

// Qt Test finds the private slots through moc. It runs init and cleanup around each test function
// and each data row, and a slot ending in _data fills the table for the slot with the same name
// before it, so both names must change together.
class TestOrvexSimAdvCfg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordsRoundTripAtTheirSize_data();
    void recordsRoundTripAtTheirSize();
    void journalRecordsCallsInOrder();
    void injectedFailureHitsOnlyThatCall();
    void deviceNameChanges();
    void pictureImport();
    void displayChannelList();
    void capabilityRecords_data();
    void capabilityRecords();
    void capabilitySetByTestWins();
    void streamsWrittenOneByOneKeepTheOthers();
};

void TestOrvexSimAdvCfg::init()
{
    // sizeof also counts the literal's closing null byte, so one is subtracted to pass the JSON
    // text alone. If loading fails, Qt Test does not run the test function that follows.
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
    ORVEX_Sim_SetJournal(1);
}

void TestOrvexSimAdvCfg::cleanup()
{
    // This also runs after a test that stopped at a failed check, so a failure still waiting to be
    // injected cannot hit the next test.
    ORVEX_Sim_SetJournal(0);
    ORVEX_Sim_ClearFailures();
}

// The read command is not at a fixed distance from the write command: for enhancement it is one
// higher, for exposure, scenes, audio and motion linkage one lower, and the other rows name it
// outright.
void TestOrvexSimAdvCfg::recordsRoundTripAtTheirSize_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("get");
    QTest::addColumn<int>("size");
    // Records a device starts with a realistic default of its own instead of zeros.
    QTest::addColumn<bool>("hasDefault");

    QTest::newRow("enhancement") << ORVEX_SET_IMAGE_ENHANCE << ORVEX_SET_IMAGE_ENHANCE + 1 << ORVEX_ENHANCE_SIZE
                                 << true;
    QTest::newRow("exposure") << ORVEX_SET_EXPOSURE << ORVEX_SET_EXPOSURE - 1 << ORVEX_EXPOSURE_SIZE << true;
    QTest::newRow("all scenes") << ORVEX_SET_ALL_SCENES << ORVEX_SET_ALL_SCENES - 1 << ORVEX_ALL_SCENES_SIZE << true;
    QTest::newRow("streams") << ORVEX_SET_STREAM_CFG << ORVEX_GET_STREAM_CFG << ORVEX_STREAM_CFG_LIST_SIZE << true;
    QTest::newRow("capture mode") << ORVEX_SET_CAPTURE_MODE << ORVEX_GET_CAPTURE_MODE << ORVEX_CAPTURE_MODE_SIZE
                                  << true;
    QTest::newRow("OSD contents") << ORVEX_SET_OSD_CONTENT << ORVEX_GET_OSD_CONTENT << ORVEX_OSD_CONTENT_SIZE << true;
    QTest::newRow("OSD style") << ORVEX_SET_OSD_STYLE << ORVEX_GET_OSD_STYLE << ORVEX_OSD_STYLE_SIZE << true;
    QTest::newRow("audio") << ORVEX_SET_AUDIO_CFG << ORVEX_SET_AUDIO_CFG - 1 << ORVEX_AUDIO_CFG_SIZE << true;
    QTest::newRow("motion linkage") << ORVEX_SET_MOTION_LINK << ORVEX_SET_MOTION_LINK - 1 << ORVEX_MOTION_LINK_SIZE
                                    << false;
    QTest::newRow("week plan") << ORVEX_SET_ARMING_PLAN << ORVEX_GET_ARMING_PLAN << ORVEX_ARMING_PLAN_SIZE << false;
}

// The order matters: the refused write comes first, so the read after it still sees the starting
// record, and only then is the pattern stored and read back.
void TestOrvexSimAdvCfg::recordsRoundTripAtTheirSize()
{
    QFETCH(int, set);
    QFETCH(int, get);
    QFETCH(int, size);
    QFETCH(bool, hasDefault);

    ORVEX_HANDLE h = simLogin("127.0.1.10");
    QVERIFY(h);
    QByteArray rec(size, '\0');
    // Since 13 is odd, the pattern repeats only after 256 bytes, which exposes shifted or dropped
    // bytes. It starts 0, 13, 26, 39, and at i = 20 the product 260 wraps to 4.
    for (int i = 0; i < size; ++i)
        rec[i] = char(i * 13);
    // Another size than the command's is refused.
    QCOMPARE(ORVEX_SetDevConfig(h, 2, UINT32(set), rec.constData(), UINT32(size - 1)), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    // Filled with a value other than zero, so that zeros found later must have been written by the
    // call.
    QByteArray back(size, '\x55');
    UINT32 n = 0;
    QCOMPARE(ORVEX_GetDevConfig(h, 2, UINT32(get), back.data(), UINT32(size), &n), 1);
    if (hasDefault) {
        // Streams and OSD records: a count (streams, OSD areas) or a style field first, then filled entries.
        if (set == ORVEX_SET_STREAM_CFG || set == ORVEX_SET_OSD_CONTENT || set == ORVEX_SET_OSD_STYLE) {
            // For the OSD style record this variable holds a style field, not a count; the range 1
            // to 16 is applied to all three records.
            qint32 streams = 0;
            memcpy(&streams, back.constData(), sizeof(streams));
            QVERIFY2(streams >= 1 && streams <= 16, qPrintable(QString::number(streams)));
        }
        QVERIFY(back != QByteArray(size, '\0'));
        // A run of eight filler bytes would mean that part of the buffer was left unwritten.
        QVERIFY(!back.contains(QByteArray(8, '\x55')));
    } else {
        // As the pattern is not all zeros, this also shows that the refused write stored nothing.
        QCOMPARE(back, QByteArray(size, '\0'));
    }
    QCOMPARE(ORVEX_GetDevConfig(h, 2, UINT32(get), back.data(), UINT32(size - 1), &n), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_BUFFER_TOO_SMALL));

    // The streams row must come back byte for byte too, although its first bytes 00 0D 1A 27 give
    // a count of 656018688 on a little-endian machine. Merging by entry, as the last test expects
    // for short lists, must therefore not touch such a record.
    QCOMPARE(ORVEX_SetDevConfig(h, 2, UINT32(set), rec.constData(), UINT32(size)), 1);
    QCOMPARE(ORVEX_GetDevConfig(h, 2, UINT32(get), back.data(), UINT32(size), &n), 1);
    QCOMPARE(back, rec);
    QCOMPARE(n, UINT32(size));
    ORVEX_Logout(h);
}

void TestOrvexSimAdvCfg::journalRecordsCallsInOrder()
{
    ORVEX_HANDLE h = simLogin("127.0.1.10");
    const int32_t zero = 0;
    QCOMPARE(ORVEX_SetDevConfig(h, 3, ORVEX_RESET_IMAGE_PARAM, &zero, 4), 1);
    char *reply = nullptr;
    INT32 length = 0;
    QCOMPARE(ORVEX_HttpSendWithWait(h, "/QOAP/V1.0/Channels/3/Image/Enhance", ORVEX_HTTP_SET, "{\"Brightness\": 5}",
                                    &reply, &length),
             1);
    ORVEX_HttpSendDataFree(reply);
    const QJsonArray journal = takeJournal();
    // Exactly two entries are expected although the login came before them with the journal on, so
    // a login must not add one.
    QCOMPARE(journal.size(), 2);
    const QJsonObject first = journal.at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("call")).toString(), QStringLiteral("ORVEX_SetDevConfig"));
    QCOMPARE(first.value(QStringLiteral("channel")).toInt(), 3);
    QCOMPARE(first.value(QStringLiteral("command")).toInt(), ORVEX_RESET_IMAGE_PARAM);
    // The four zero bytes sent appear as eight hex digits.
    QCOMPARE(first.value(QStringLiteral("hex")).toString(), QStringLiteral("00000000"));
    const QJsonObject second = journal.at(1).toObject();
    QCOMPARE(second.value(QStringLiteral("path")).toString(), QStringLiteral("/QOAP/V1.0/Channels/3/Image/Enhance"));
    QCOMPARE(second.value(QStringLiteral("body")).toString(), QStringLiteral("{\"Brightness\": 5}"));
    // Taking the journal empties it, so a second take straight afterwards finds nothing.
    QVERIFY(takeJournal().isEmpty());
    // With the journal off the same command still succeeds but leaves no entry.
    ORVEX_Sim_SetJournal(0);
    QCOMPARE(ORVEX_SetDevConfig(h, 3, ORVEX_RESET_IMAGE_PARAM, &zero, 4), 1);
    QVERIFY(takeJournal().isEmpty());
    ORVEX_Logout(h);
}

void TestOrvexSimAdvCfg::injectedFailureHitsOnlyThatCall()
{
    ORVEX_HANDLE h = simLogin("127.0.1.10");
    QByteArray style(ORVEX_OSD_STYLE_SIZE, '\x01');
    // Calls are counted from 1, so 2 lets the first write pass and fails the second.
    QCOMPARE(ORVEX_Sim_FailCommandCall("127.0.1.10", ORVEX_SET_OSD_STYLE, 2), 1);
    // Zero is not a valid call number. The refusal leaves the earlier request in force, as the
    // writes below show.
    QCOMPARE(ORVEX_Sim_FailCommandCall("127.0.1.10", ORVEX_SET_OSD_STYLE, 0), 0);
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_OSD_STYLE, style.constData(), ORVEX_OSD_STYLE_SIZE), 1);
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_OSD_STYLE, style.constData(), ORVEX_OSD_STYLE_SIZE), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    // The injected failure is used up by one call, so the third write succeeds again.
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_OSD_STYLE, style.constData(), ORVEX_OSD_STYLE_SIZE), 1);
    // Other commands and devices are untouched.
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_OSD_CONTENT, QByteArray(ORVEX_OSD_CONTENT_SIZE, '\0').constData(),
                                ORVEX_OSD_CONTENT_SIZE),
             1);
    ORVEX_Logout(h);
}

void TestOrvexSimAdvCfg::deviceNameChanges()
{
    ORVEX_HANDLE h = simLogin("127.0.1.10");
    // The name is passed as UTF-8; the two escaped bytes are one accented letter, which the read
    // below must decode to the same character.
    QCOMPARE(ORVEX_ModifyDeviceName(h, "Lobby \xC3\xA9"), 1);
    QByteArray info(ORVEX_DEV_INFO_CFG_SIZE, '\0');
    UINT32 n = 0;
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_DEVICE_INFO_CFG, info.data(), UINT32(info.size()), &n), 1);
    // The name starts at byte 256 of the device information record and is read up to its null
    // byte.
    QCOMPARE(QString::fromUtf8(info.constData() + 256), QStringLiteral("Lobby \u00e9"));
    // 63 bytes is the longest name accepted; 64 is refused as an invalid parameter.
    QCOMPARE(ORVEX_ModifyDeviceName(h, QByteArray(63, 'n').constData()), 1);
    QCOMPARE(ORVEX_ModifyDeviceName(h, QByteArray(64, 'n').constData()), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    QCOMPARE(ORVEX_ModifyDeviceName(h, ""), 0);
    QCOMPARE(ORVEX_ModifyDeviceName(h, nullptr), 0);
    QCOMPARE(ORVEX_ModifyDeviceName(nullptr, "x"), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
    // Login to this device works, but its failCalls entry makes the rename fail. The error is then
    // a failed command, which keeps a device's refusal apart from a bad argument.
    ORVEX_HANDLE refusing = simLogin("127.0.1.11");
    QCOMPARE(ORVEX_ModifyDeviceName(refusing, "x"), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    ORVEX_Logout(h);
    ORVEX_Logout(refusing);
}

void TestOrvexSimAdvCfg::pictureImport()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BM0123");
    // Closing flushes the six bytes to disk before the SDK opens the file by its path; the journal
    // entry must then report size 6.
    file.close();
    // Kept in a variable because the pointer from constData is valid only as long as the byte
    // array lives.
    const QByteArray local = path.toLocal8Bit();
    ORVEX_HANDLE h = simLogin("127.0.1.10");
    QCOMPARE(ORVEX_ImportFile(h, 1, local.constData()), 1);
    const QJsonArray journal = takeJournal();
    QCOMPARE(journal.last().toObject().value(QStringLiteral("size")).toInt(), 6);
    // A path with no file behind it counts as a bad argument, not as a refusal by the device.
    QCOMPARE(ORVEX_ImportFile(h, 1, dir.filePath(QStringLiteral("none.bmp")).toLocal8Bit().constData()), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    ORVEX_HANDLE refusing = simLogin("127.0.1.11");
    QCOMPARE(ORVEX_ImportFile(refusing, 1, local.constData()), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    ORVEX_Logout(h);
    ORVEX_Logout(refusing);
}

void TestOrvexSimAdvCfg::displayChannelList()
{
    ORVEX_HANDLE h = simLogin("127.0.1.12");
    ORVEX_QZ_VIDEO_IN_INFO_S entries[4] = {};
    ORVEX_QZ_CHANNELS_LIST_S list{};
    // ulNum works both ways: it goes in as the number of entries the array can hold and comes back
    // as the number of channels reported, here 4 in and 3 out.
    list.ulNum = 4;
    list.pstVideoInInfo = entries;
    QCOMPARE(ORVEX_QZ_GetChannelsInfoList(h, &list), 1);
    QCOMPARE(list.ulNum, UINT32(3));
    QCOMPARE(int32At(entries[0].abyData), 7);
    // Channel 8 is marked offline in the fleet and reads 0. Channel 9 has no online key and reads
    // 1, so online is the default.
    QCOMPARE(int32At(entries[1].abyData + ORVEX_QZ_VIDEO_IN_OFF_STATUS), 0);
    QCOMPARE(int32At(entries[2].abyData + ORVEX_QZ_VIDEO_IN_OFF_STATUS), 1);
    // The fleet gives this channel no name, so the simulator builds one from its id.
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(entries[2].abyData + ORVEX_QZ_VIDEO_IN_OFF_NAME)),
             QStringLiteral("Camera 9"));

    // A device that over-reports writes only the room it was given.
    ORVEX_HANDLE over = simLogin("127.0.1.13");
    // Three entries are allocated but only two are offered. The third is a guard filled with 0x7f.
    ORVEX_QZ_VIDEO_IN_INFO_S two[3] = {};
    std::memset(&two[2], 0x7f, sizeof(two[2]));
    list.ulNum = 2;
    list.pstVideoInInfo = two;
    QCOMPARE(ORVEX_QZ_GetChannelsInfoList(over, &list), 1);
    // The returned count can exceed the room offered, here 3 against 2, so a caller must limit its
    // loop to its own array size.
    QCOMPARE(list.ulNum, UINT32(3));
    QCOMPARE(int32At(two[2].abyData), 0x7f7f7f7f);

    list.ulNum = 1;
    // Room for one entry is claimed without an array, which must be refused as an invalid
    // parameter.
    list.pstVideoInInfo = nullptr;
    QCOMPARE(ORVEX_QZ_GetChannelsInfoList(h, &list), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    ORVEX_HANDLE refusing = simLogin("127.0.1.11");
    list.pstVideoInInfo = entries;
    QCOMPARE(ORVEX_QZ_GetChannelsInfoList(refusing, &list), 0);
    ORVEX_Logout(h);
    ORVEX_Logout(over);
    ORVEX_Logout(refusing);
}

void TestOrvexSimAdvCfg::capabilityRecords_data()
{
    QTest::addColumn<QByteArray>("ip");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("type");
    // In rows that succeed, room must equal the full record size, because the test compares the
    // returned length with it.
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("error");       // 0: the call succeeds
    QTest::addColumn<QByteArray>("head"); // first bytes of the record answered

    // The fleet gives five bytes and six are compared, so the last 00 comes from the padding.
    QTest::newRow("fleet record, zero padded") << QByteArray("127.0.1.10") << 0 << ORVEX_CAPABILITY_NIC
                                               << ORVEX_CAPABILITY_NIC_SIZE << 0 << QByteArray::fromHex("000000001100");
    QTest::newRow("device channel reads channel 0")
        << QByteArray("127.0.1.10") << ORVEX_DEVICE_CHANNEL << ORVEX_CAPABILITY_NIC << ORVEX_CAPABILITY_NIC_SIZE << 0
        << QByteArray::fromHex("0000000011");
    QTest::newRow("per channel") << QByteArray("127.0.1.10") << 2 << ORVEX_CAPABILITY_OSD << ORVEX_CAPABILITY_OSD_SIZE
                                 << 0 << QByteArray::fromHex("07000000");
    // This device has no capability records, and channel 1 is not in its channel list either, yet
    // the call succeeds with zeros.
    QTest::newRow("not given: zeros") << QByteArray("127.0.1.12") << 1 << ORVEX_CAPABILITY_IMAGE
                                      << ORVEX_CAPABILITY_IMAGE_SIZE << 0 << QByteArray(8, '\0');
    // The generous room makes sure the refusal comes from the type and not from a short buffer.
    QTest::newRow("unknown type") << QByteArray("127.0.1.10") << 0 << 99 << 4096 << int(ORVEX_ERR_NOT_SUPPORTED)
                                  << QByteArray();
    QTest::newRow("buffer too small") << QByteArray("127.0.1.10") << 0 << ORVEX_CAPABILITY_ALARM
                                      << ORVEX_CAPABILITY_ALARM_SIZE - 1 << int(ORVEX_ERR_BUFFER_TOO_SMALL)
                                      << QByteArray();
    QTest::newRow("call fails") << QByteArray("127.0.1.11") << 0 << ORVEX_CAPABILITY_NIC << ORVEX_CAPABILITY_NIC_SIZE
                                << int(ORVEX_ERR_COMMAND_FAILED) << QByteArray();
}

void TestOrvexSimAdvCfg::capabilityRecords()
{
    QFETCH(QByteArray, ip);
    QFETCH(int, channel);
    QFETCH(int, type);
    QFETCH(int, room);
    QFETCH(int, error);
    QFETCH(QByteArray, head);
    ORVEX_HANDLE h = simLogin(ip.constData());
    QVERIFY(h);
    // A guard byte behind the room shows that nothing is written past it.
    QByteArray buffer(room + 1, '\x5A');
    UINT32 returned = 0;
    const ORVEX_RESULT ok = ORVEX_GetDeviceCapability(h, channel, UINT32(type), buffer.data(), UINT32(room), &returned);
    if (error) {
        QCOMPARE(ok, 0);
        QCOMPARE(ORVEX_GetLastError(), ULONG(error));
    } else {
        QCOMPARE(ok, 1);
        QCOMPARE(int(returned), room);
        QCOMPARE(buffer.left(head.size()), head);
    }
    // Checked after failed calls as well, so a refused request must not write past the room
    // either.
    QCOMPARE(buffer.at(room), '\x5A');
    ORVEX_Logout(h);
}

// A record set directly in the simulator is stored per device, channel and type: channel 7 reads
// it back and channel 8 does not see it. It is set before the login, so no session is needed.
void TestOrvexSimAdvCfg::capabilitySetByTestWins()
{
    QByteArray rec(ORVEX_CAPABILITY_ALARM_SIZE, '\xFF');
    QCOMPARE(ORVEX_Sim_SetCapability("127.0.1.12", 7, ORVEX_CAPABILITY_ALARM, rec.constData(), UINT32(rec.size())), 1);
    // An address outside the fleet is refused, and so is the unknown type 99 on the next line.
    QCOMPARE(ORVEX_Sim_SetCapability("127.0.1.250", 7, ORVEX_CAPABILITY_ALARM, rec.constData(), 4), 0);
    QCOMPARE(ORVEX_Sim_SetCapability("127.0.1.12", 7, 99, rec.constData(), 4), 0);
    ORVEX_HANDLE h = simLogin("127.0.1.12");
    QByteArray got(ORVEX_CAPABILITY_ALARM_SIZE, '\0');
    UINT32 returned = 0;
    QCOMPARE(ORVEX_GetDeviceCapability(h, 7, ORVEX_CAPABILITY_ALARM, got.data(), UINT32(got.size()), &returned), 1);
    QCOMPARE(got, rec);
    QCOMPARE(ORVEX_GetDeviceCapability(h, 8, ORVEX_CAPABILITY_ALARM, got.data(), UINT32(got.size()), &returned), 1);
    // The buffer still held 0xFF bytes from the previous read, so these zeros were written by the
    // call.
    QCOMPARE(got, QByteArray(ORVEX_CAPABILITY_ALARM_SIZE, '\0'));
    ORVEX_Logout(h);
}

// Checks how a written list merges into the held one: an entry is matched by stream type and
// main-stream kind, not by its position in the list.
void TestOrvexSimAdvCfg::streamsWrittenOneByOneKeepTheOthers()
{
    ORVEX_HANDLE h = simLogin("127.0.1.10");
    QVERIFY(h);
    const auto read = [h] {
        QByteArray rec(ORVEX_STREAM_CFG_LIST_SIZE, '\0');
        UINT32 n = 0;
        ORVEX_GetDevConfig(h, 1, ORVEX_GET_STREAM_CFG, rec.data(), UINT32(rec.size()), &n);
        return rec;
    };
    // The entry index is a position in the list, not a stream type. Entry 1 starts one entry size
    // after the end of the list header.
    const auto field = [](const QByteArray &rec, int entry, int offset) {
        return int32At(reinterpret_cast<const uint8_t *>(rec.constData()) + ORVEX_STREAM_CFG_OFF_FIRST +
                       entry * ORVEX_STREAM_CFG_SIZE + offset);
    };
    const auto write = [h](const QByteArray &rec) {
        return ORVEX_SetDevConfig(h, 1, ORVEX_SET_STREAM_CFG, rec.constData(), UINT32(rec.size()));
    };
    const QByteArray held = read();
    // The list starts with its entry count: here two, with the sub stream (type 1) second.
    QCOMPARE(int32At(reinterpret_cast<const uint8_t *>(held.constData())), 2);
    QCOMPARE(field(held, 1, ORVEX_STREAM_OFF_TYPE), 1);

    // The sub stream alone: the main stream keeps its settings.
    QByteArray sub(ORVEX_STREAM_CFG_LIST_SIZE, '\0');
    const qint32 one = 1;
    std::memcpy(sub.data(), &one, 4);
    // Puts the held sub stream into the first slot of a list whose count is 1. Old and new parts
    // have the same length, so the record keeps the size the command demands.
    sub.replace(ORVEX_STREAM_CFG_OFF_FIRST, ORVEX_STREAM_CFG_SIZE,
                held.mid(ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_CFG_SIZE, ORVEX_STREAM_CFG_SIZE));
    const qint32 kbps = 777;
    std::memcpy(sub.data() + ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_OFF_BIT_RATE, &kbps, 4);
    QCOMPARE(write(sub), 1);
    QByteArray now = read();
    // The compared part covers the header as well as the main entry, so the device's count must
    // stay 2 although the written list said 1.
    QCOMPARE(now.left(ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_CFG_SIZE),
             held.left(ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_CFG_SIZE));
    // The new bit rate arrived in slot 0 but must appear at index 1, where the device holds the
    // sub stream.
    QCOMPARE(field(now, 1, ORVEX_STREAM_OFF_BIT_RATE), 777);

    // A whole list replaces what the device held.
    QCOMPARE(write(held), 1);
    QCOMPARE(read(), held);

    // A second main entry (main-stream kind 1) the device did not hold is added behind the others.
    QByteArray twin = sub;
    const qint32 zero = 0;
    // Turns the copied sub entry into a main stream, type 0, of kind 1. The held main entry has
    // the same type but kind 0, so nothing matches and the count grows from 2 to 3.
    std::memcpy(twin.data() + ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_OFF_TYPE, &zero, 4);
    std::memcpy(twin.data() + ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_OFF_MAIN_KIND, &one, 4);
    QCOMPARE(write(twin), 1);
    now = read();
    QCOMPARE(int32At(reinterpret_cast<const uint8_t *>(now.constData())), 3);
    QCOMPARE(field(now, 0, ORVEX_STREAM_OFF_MAIN_KIND), 0);
    QCOMPARE(field(now, 2, ORVEX_STREAM_OFF_MAIN_KIND), 1);

    ORVEX_Logout(h);
}

// Supplies a main function with a QCoreApplication, so no display is needed. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOrvexSimAdvCfg)
#include "tst_orvexsim_advcfg.moc"
