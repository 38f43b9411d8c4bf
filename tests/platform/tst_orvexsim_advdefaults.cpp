// The stand-in's defaults for the advanced settings: capability records per device class and channel
// from the "media" key, records given by field, in named sets and for every channel, and the shipped
// fleet's advanced settings agreeing with what each channel's capabilities offer.

#include "support/simfleet.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

#include <cstring>

namespace {

// The expected numbers in the tests come from this fleet, so the two change together. The first
// device gets command 237 twice: from the set "look" for all channels and from its own "records"
// for channel 2. A field's key is its byte offset in the record; {"u16": 1, "count": 396} writes
// the same 16-bit word 396 times.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "recordSets": {
    "look": [{"channel": "all", "command": 237, "fields": {"0": 90, "4": [70, 60]}},
             {"command": 144, "fields": {"24": "Gate", "8": {"u16": [1, 2, 3]}}}],
    "grid": [{"channel": "all", "command": 442, "fields": {"8": {"u16": 1, "count": 396}}}]
  },
  "devices": [
    {"ip": "127.0.7.1", "type": 1, "media": {"width": 2688, "height": 1520, "lighting": [2, 1]},
     "recordSet": ["look", "grid"], "records": [{"channel": 2, "command": 237, "fields": {"0": 33}}]},
    {"ip": "127.0.7.2", "type": 101, "channels": [{"id": 1}, {"id": 3, "media": {"width": 3840, "height": 2160}}]},
    {"ip": "127.0.7.3", "type": 301, "channels": [{"id": 1}, {"id": 2, "media": {"audioInputs": 0}}]},
    {"ip": "127.0.7.4", "type": 201},
    {"ip": "127.0.7.5", "type": 6, "channelCount": 0},
    {"ip": "127.0.7.6", "type": 2, "media": {"fps": 30, "lighting": [3], "audioInputs": 2, "osdAreas": 12}}
  ],
  "generate": [{"count": 2, "firstIp": "127.0.8.1", "type": 1, "recordSet": "grid", "media": {"width": 1280, "height": 720}}]
})";

// Copies the bytes with memcpy because a QByteArray's data at an arbitrary offset need not be
// aligned for an int32_t. The value is read in the host's byte order, and the record must reach at
// least offset + 4 bytes.
int32_t int32At(const QByteArray &record, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

// The count is itself an integer in the record, at countAt, and the values follow one another in
// four-byte steps from listAt. A count of 0 gives an empty list. Inside the function listAt means
// the offset, not this function.
QList<int32_t> listAt(const QByteArray &record, int countAt, int listAt)
{
    QList<int32_t> values;
    for (int i = 0; i < int32At(record, countAt); ++i)
        values << int32At(record, listAt + 4 * i);
    return values;
}

// Sends the user and password of kFleet's "defaults", so it suits devices that set no password of
// their own. The caller logs the handle out.
ORVEX_HANDLE login(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

// A capability record (by type) or configuration record (by command) of the channel; empty on failure.
using ReadCall = ORVEX_RESULT (*)(ORVEX_HANDLE, INT32, UINT32, void *, UINT32, UINT32 *);
// Both SDK getters share one signature, so the call is passed in. The buffer starts as zeros, and
// a successful result has the size asked for, whatever the call put in returned.
QByteArray readRecord(ReadCall call, ORVEX_HANDLE h, int channel, UINT32 number, UINT32 size)
{
    QByteArray record(int(size), '\0');
    UINT32 returned = 0;
    return call(h, channel, number, record.data(), size, &returned) == 1 ? record : QByteArray();
}

// A refused call gives an empty array, while a channel without video gives a full-size record of
// zeros; the tests rely on telling the two apart.
QByteArray capability(ORVEX_HANDLE h, int channel, UINT32 type, UINT32 size)
{
    return readRecord(ORVEX_GetDeviceCapability, h, channel, type, size);
}

// Takes the number of the reading command. Where a test only has the name of the setting command,
// it passes that number minus one.
QByteArray config(ORVEX_HANDLE h, int channel, UINT32 command, UINT32 size)
{
    return readRecord(ORVEX_GetDevConfig, h, channel, command, size);
}

// The length is passed along with the text, and only a return of 1 counts as loaded.
bool loadFleet(const QByteArray &json)
{
    return ORVEX_Sim_LoadFleetJson(json.constData(), json.size()) == 1;
}

} // namespace

// Qt Test runs the private slots as tests, calls init() before each test function and each data
// row, and takes the rows from the slot of the same name ending in _data.
class TestOrvexSimAdvDefaults : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void capabilitiesFollowTheDevicesCamera();
    void capabilitiesPerChannel_data();
    void capabilitiesPerChannel();
    void recordsByFieldSetAndChannel();
    void malformedRecordsRefuseTheFleet_data();
    void malformedRecordsRefuseTheFleet();
    void camerasReportOneChannel();
    void shippedFleetAgreesWithItsCapabilities();
};

// Runs again for each data row, so a test that writes settings or loads another fleet is followed
// by a new load of this one. If the load fails here, Qt Test does not run the test function.
void TestOrvexSimAdvDefaults::init()
{
    QVERIFY(loadFleet(kFleet));
}

// The first device's "media" names only size and lighting. The other values checked on it are
// therefore defaults of its class, and the second device shows what happens when more keys are
// given.
void TestOrvexSimAdvDefaults::capabilitiesFollowTheDevicesCamera()
{
    ORVEX_HANDLE h = login("127.0.7.1");
    QVERIFY(h);
    const QByteArray image = capability(h, 1, ORVEX_CAPABILITY_IMAGE, ORVEX_CAPABILITY_IMAGE_SIZE);
    // "lighting": [2, 1] becomes a count of 2 and the kinds 2 and 1 in the fleet's order. The
    // entries lie ORVEX_IMGCAP_ILLUM_SIZE apart, so they are read by that stride and not through
    // listAt, which steps four bytes.
    QCOMPARE(int32At(image, ORVEX_IMGCAP_OFF_ILLUM_COUNT), 2);
    QCOMPARE(int32At(image, ORVEX_IMGCAP_OFF_ILLUM_FIRST), 2);
    QCOMPARE(int32At(image, ORVEX_IMGCAP_OFF_ILLUM_FIRST + ORVEX_IMGCAP_ILLUM_SIZE), 1);
    QCOMPARE(listAt(image, ORVEX_IMGCAP_OFF_WB_COUNT, ORVEX_IMGCAP_OFF_WB_LIST).size(), 9);
    QVERIFY(listAt(image, ORVEX_IMGCAP_OFF_EXPOSURE_COUNT, ORVEX_IMGCAP_OFF_EXPOSURE_LIST).contains(0));
    QCOMPARE(int32At(image, ORVEX_IMGCAP_OFF_SCENE), 1);
    // Nothing is written past the record.
    QCOMPARE(image.size(), ORVEX_CAPABILITY_IMAGE_SIZE);

    const QByteArray encode = capability(h, 1, ORVEX_CAPABILITY_ENCODE, ORVEX_CAPABILITY_ENCODE_SIZE);
    QCOMPARE(listAt(encode, ORVEX_ENCCAP_OFF_CODEC_COUNT, ORVEX_ENCCAP_OFF_CODECS), (QList<int32_t>{2, 1, 0}));
    // The sensor's mode, the other mains frequency, and 1080p at twice the rate.
    QCOMPARE(int32At(encode, ORVEX_ENCCAP_OFF_CAPTURE_COUNT), 3);
    // Skips two whole modes to reach the third and reads the rate 8 bytes into it; 50 is twice 25.
    QCOMPARE(int32At(encode, ORVEX_ENCCAP_OFF_CAPTURES + 2 * ORVEX_CAPTURE_MODE_SIZE + 8), 50);
    QCOMPARE(int32At(encode, ORVEX_ENCCAP_OFF_STREAM_COUNT), 3);
    // Offset of the first resolution of the first stream: width first, height four bytes later. It
    // has to be the camera's own size from "media", 2688 by 1520.
    const int main = ORVEX_ENCCAP_OFF_STREAMS + ORVEX_STREAMCAP_OFF_RESOLUTIONS;
    QCOMPARE(int32At(encode, main), 2688);
    QCOMPARE(int32At(encode, main + 4), 1520);
    // One stream block further on, the type is 1, the same as the block's index. The shipped
    // fleet's test depends on this when it finds a stream's block by its type.
    QCOMPARE(int32At(encode, ORVEX_ENCCAP_OFF_STREAMS + ORVEX_STREAMCAP_SIZE + ORVEX_STREAMCAP_OFF_TYPE), 1);

    const QByteArray audio = capability(h, 1, ORVEX_CAPABILITY_AUDIO, ORVEX_CAPABILITY_AUDIO_SIZE);
    // This device gives no "audioInputs", so 1 is the default; the PTZ camera below gives 2 and
    // reports 2.
    QCOMPARE(int32At(audio, ORVEX_AUDIOCAP_OFF_INPUTS), 1);
    QCOMPARE(int32At(audio, ORVEX_AUDIOCAP_OFF_FORMAT_COUNT), 4);
    const QByteArray osd = capability(h, 1, ORVEX_CAPABILITY_OSD, ORVEX_CAPABILITY_OSD_SIZE);
    // Without "osdAreas" the count is 8. That is also the most the record reports for the PTZ
    // camera, whose fleet entry asks for 12.
    QCOMPARE(int32At(osd, ORVEX_OSDCAP_OFF_AREA_COUNT), 8);
    QVERIFY(listAt(osd, ORVEX_OSDCAP_OFF_CONTENT_TYPE_COUNT, ORVEX_OSDCAP_OFF_CONTENT_TYPES).contains(2));
    QCOMPARE(int32At(capability(h, 1, ORVEX_CAPABILITY_ALARM, ORVEX_CAPABILITY_ALARM_SIZE), 0), 1);
    ORVEX_Logout(h);

    // A PTZ camera of its own kind: laser light, two audio inputs, iris; overlay areas kept at eight.
    h = login("127.0.7.6");
    const QByteArray ptz = capability(h, 1, ORVEX_CAPABILITY_IMAGE, ORVEX_CAPABILITY_IMAGE_SIZE);
    QCOMPARE(int32At(ptz, ORVEX_IMGCAP_OFF_ILLUM_FIRST), 3);
    QCOMPARE(int32At(ptz, ORVEX_IMGCAP_OFF_IRIS), 1);
    QCOMPARE(int32At(capability(h, 1, ORVEX_CAPABILITY_AUDIO, ORVEX_CAPABILITY_AUDIO_SIZE), 0), 2);
    QCOMPARE(int32At(capability(h, 1, ORVEX_CAPABILITY_OSD, ORVEX_CAPABILITY_OSD_SIZE), ORVEX_OSDCAP_OFF_AREA_COUNT),
             8);
    ORVEX_Logout(h);
}

// The channel means different things by class. A recorder's channel is looked up by its id, so
// with ids 1 and 3 channel 2 does not exist. A decoder's input is counted from 0, so ids 1 and 2
// are read as 0 and 1, and 2 finds nothing although an id 2 is there.
void TestOrvexSimAdvDefaults::capabilitiesPerChannel_data()
{
    QTest::addColumn<QByteArray>("ip");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("mainWidth"); // 0: the device declares no encoding
    // In these rows recorder channels report no audio inputs, while cameras and the decoder's
    // first input report one.
    QTest::addColumn<int>("audioInputs");

    QTest::newRow("recorder channel") << QByteArray("127.0.7.2") << 1 << 1920 << 0;
    QTest::newRow("recorder channel with its own camera") << QByteArray("127.0.7.2") << 3 << 3840 << 0;
    // A channel the device lacks is not an error: the call succeeds and the record is zero.
    QTest::newRow("recorder channel it does not have") << QByteArray("127.0.7.2") << 2 << 0 << 0;
    QTest::newRow("recorder itself") << QByteArray("127.0.7.2") << 0 << 0 << 0;
    QTest::newRow("decoder input by position") << QByteArray("127.0.7.3") << 0 << 1920 << 1;
    // The second input's "media" changes only "audioInputs", to 0. Its width stays at the default
    // 1920, which shows that channel media overrides the keys it names and leaves the rest.
    QTest::newRow("decoder's second input") << QByteArray("127.0.7.3") << 1 << 1920 << 0;
    QTest::newRow("decoder input it does not have") << QByteArray("127.0.7.3") << 2 << 0 << 0;
    QTest::newRow("video wall controller") << QByteArray("127.0.7.4") << 1 << 0 << 0;
    // The fleet gives this device a channelCount of 0, yet channel 1 still answers with a picture
    // 1280 wide.
    QTest::newRow("indoor station") << QByteArray("127.0.7.5") << 1 << 1280 << 1;
    QTest::newRow("generated camera") << QByteArray("127.0.8.2") << 1 << 1280 << 1;
}

// One expected width decides how much is checked: with 0, the remaining three record types must be
// blank as well.
void TestOrvexSimAdvDefaults::capabilitiesPerChannel()
{
    QFETCH(QByteArray, ip);
    QFETCH(int, channel);
    QFETCH(int, mainWidth);
    QFETCH(int, audioInputs);
    ORVEX_HANDLE h = login(ip.constData());
    QVERIFY(h);
    const QByteArray encode = capability(h, channel, ORVEX_CAPABILITY_ENCODE, ORVEX_CAPABILITY_ENCODE_SIZE);
    QCOMPARE(int32At(encode, ORVEX_ENCCAP_OFF_STREAMS + ORVEX_STREAMCAP_OFF_RESOLUTIONS), mainWidth);
    const QByteArray audio = capability(h, channel, ORVEX_CAPABILITY_AUDIO, ORVEX_CAPABILITY_AUDIO_SIZE);
    QCOMPARE(int32At(audio, ORVEX_AUDIOCAP_OFF_INPUTS), audioInputs);
    if (mainWidth == 0) {
        // No video: every record is zero.
        for (UINT32 type : {ORVEX_CAPABILITY_OSD, ORVEX_CAPABILITY_IMAGE, ORVEX_CAPABILITY_ALARM}) {
            // The read must ask for the size belonging to the type, because the comparison below
            // covers the whole record including its length.
            const UINT32 size =
                type == ORVEX_CAPABILITY_OSD
                    ? ORVEX_CAPABILITY_OSD_SIZE
                    : (type == ORVEX_CAPABILITY_IMAGE ? ORVEX_CAPABILITY_IMAGE_SIZE : ORVEX_CAPABILITY_ALARM_SIZE);
            // Comparing with a full-size block of zeros also proves that the call succeeded, since
            // readRecord gives an empty array on failure.
            QCOMPARE(capability(h, channel, type, size), QByteArray(int(size), '\0'));
        }
    }
    ORVEX_Logout(h);
}

// Looks up command 237 on channels 5, 2 and 6 to show the order of sources: a value written to the
// channel, then the device's own record, then the record given for all channels.
void TestOrvexSimAdvDefaults::recordsByFieldSetAndChannel()
{
    ORVEX_HANDLE h = login("127.0.7.1");
    // A record given for every channel answers each channel without its own, at its command's size.
    const QByteArray look = config(h, 5, 237, ORVEX_ENHANCE_SIZE);
    QCOMPARE(look.size(), ORVEX_ENHANCE_SIZE);
    // The array in "4": [70, 60] fills consecutive integers, so 70 lands at offset 4 and 60 at
    // offset 8.
    QCOMPARE((QList<int32_t>{int32At(look, 0), int32At(look, 4), int32At(look, 8)}), (QList<int32_t>{90, 70, 60}));
    // The device's own record wins for its channel.
    QCOMPARE(int32At(config(h, 2, 237, ORVEX_ENHANCE_SIZE), 0), 33);
    // A record without "channel" is channel 0's: texts with their terminator, 16-bit words.
    const QByteArray osd = config(h, 0, 144, ORVEX_OSD_CONTENT_SIZE);
    // Building a QByteArray from a char pointer stops at the first zero byte, so this matches only
    // if the text is ended right after "Gate".
    QCOMPARE(QByteArray(osd.constData() + 24), QByteArray("Gate"));
    // The words 1, 2 and 3 take two bytes each, low byte first, from offset 8 to 13.
    QCOMPARE(QByteArray(osd.constData() + 8, 6), QByteArray::fromHex("010002000300"));
    // Another channel reads the camera's own default, not channel 0's record.
    const QByteArray other = config(h, 1, 144, ORVEX_OSD_CONTENT_SIZE);
    // The fleet's record for this command gives only the fields at 8 and 24, so the area count of
    // 8 at offset 0 comes from the default.
    QCOMPARE(int32At(other, 0), 8);
    QCOMPARE(int32At(other, ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_OFF_ITEMS), 2);
    const QByteArray grid = config(h, 3, 442, ORVEX_MOTION_GRID_SIZE);
    // A 16-bit 1 is stored as the bytes 01 00, so counting 01 bytes counts the words: 396 of them,
    // with no other 01 byte in the record.
    QCOMPARE(int(grid.count('\x01')), 396);
    // A write keeps its channel; the other channels still read the fleet's record.
    QByteArray mine(ORVEX_ENHANCE_SIZE, '\0');
    // One non-zero byte makes the written record differ from the fleet's, whose first field is 90.
    // The write uses the setting command and the read uses 237, so the two numbers must reach the
    // same stored record.
    mine[0] = 12;
    QCOMPARE(ORVEX_SetDevConfig(h, 5, ORVEX_SET_IMAGE_ENHANCE, mine.constData(), ORVEX_ENHANCE_SIZE), 1);
    QCOMPARE(config(h, 5, 237, ORVEX_ENHANCE_SIZE), mine);
    // Channel 6 has not been written, so it still gets 90 from the set.
    QCOMPARE(int32At(config(h, 6, 237, ORVEX_ENHANCE_SIZE), 0), 90);
    ORVEX_Logout(h);

    // Generated devices take the sets named by their generator.
    h = login("127.0.8.1");
    // The generator names its set as a plain string, while the first device gives an array of
    // names; both forms are accepted.
    QCOMPARE(int(config(h, 1, 442, ORVEX_MOTION_GRID_SIZE).count('\x01')), 396);
    ORVEX_Logout(h);
}

// Each row is a device entry with a single fault, so a refusal can be traced to it.
void TestOrvexSimAdvDefaults::malformedRecordsRefuseTheFleet_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::newRow("unknown set") << QByteArray(R"({"ip": "127.0.7.9", "recordSet": "nowhere"})");
    // A plain number takes four bytes, so one at offset 266 would end at byte 270.
    QTest::newRow("field past the record")
        << QByteArray(R"({"ip": "127.0.7.9", "records": [{"command": 166, "fields": {"266": 1}}]})");
    // Eight characters starting at 260 reach byte 268 before any terminator is counted.
    QTest::newRow("text past the record")
        << QByteArray(R"({"ip": "127.0.7.9", "records": [{"command": 166, "fields": {"260": "too long"}}]})");
    QTest::newRow("offset not a number") << QByteArray(
        R"({"ip": "127.0.7.9", "records": [{"command": 166, "fields": {"x": 1}}]})");
    // The size of a record for command 9999 is not known from the command, so without "size" there
    // is nothing to check the offset against.
    QTest::newRow("command of any size without a size")
        << QByteArray(R"({"ip": "127.0.7.9", "records": [{"command": 9999, "fields": {"0": 1}}]})");
}

void TestOrvexSimAdvDefaults::malformedRecordsRefuseTheFleet()
{
    QFETCH(QByteArray, device);
    const QByteArray fleet = R"({"devices": [)" + device + "]}";
    // Calls the SDK directly to pin the result to 0; loadFleet would only tell that it was not 1.
    QCOMPARE(ORVEX_Sim_LoadFleetJson(fleet.constData(), fleet.size()), 0);
    // A size makes the record of a command of any size.
    const QByteArray sized =
        R"({"devices": [{"ip": "127.0.7.9", "records": [{"command": 9999, "size": 8, "fields": {"4": 5}}]}]})";
    // Loading after the refusal also shows that a refused fleet does not block the next one.
    QVERIFY(loadFleet(sized));
    ORVEX_HANDLE h = ORVEX_Login("127.0.7.9", 80, "admin", "", nullptr);
    // Field "4" is the second integer of the 8-byte record. It is read on channel 0 because the
    // fleet's entry names no channel.
    QCOMPARE(int32At(config(h, 0, 9999, 8), 4), 5);
    ORVEX_Logout(h);
}

// The channel count is the integer at offset 8 of the device information. The first device has no
// "channelCount", so its 1 comes from the class.
void TestOrvexSimAdvDefaults::camerasReportOneChannel()
{
    ORVEX_HANDLE h = login("127.0.7.1");
    uint8_t info[ORVEX_DEVICE_INFO_SIZE] = {};
    QCOMPARE(ORVEX_GetDeviceInfo(h, info), 1);
    int32_t count = 0;
    std::memcpy(&count, info + 8, 4);
    QCOMPARE(count, 1);
    ORVEX_Logout(h);
    // A station whose count the fleet gives keeps it.
    h = login("127.0.7.5");
    QCOMPARE(ORVEX_GetDeviceInfo(h, info), 1);
    std::memcpy(&count, info + 8, 4);
    // The buffer still held the camera's 1 from before, so a 0 must have been written by this
    // call. It also shows that a given 0 is not taken for a missing value.
    QCOMPARE(count, 0);
    ORVEX_Logout(h);
}

// Walks the fleet file's own devices and compares what they are set to with what they say they can
// do. An edit to that file that picks an unsupported size, codec or mode fails here, and the
// message carries the device's address.
void TestOrvexSimAdvDefaults::shippedFleetAgreesWithItsCapabilities()
{
    const QJsonObject fleet = shippedSimFleet();
    QVERIFY(!fleet.isEmpty());
    QVERIFY(loadFleet(QJsonDocument(fleet).toJson()));
    int checked = 0;
    for (const QJsonValue &v : fleet.value(QStringLiteral("devices")).toArray()) {
        const QJsonObject device = v.toObject();
        const int type = device.value(QStringLiteral("type")).toInt();
        const QJsonObject faults = device.value(QStringLiteral("faults")).toObject();
        // login() sends one fixed password, so devices with their own are left out, as are those
        // marked offline or timeout. Devices without a "recordSet" are not checked either.
        if (!device.contains(QStringLiteral("recordSet")) || faults.contains(QStringLiteral("offline")) ||
            faults.contains(QStringLiteral("timeout")) || device.contains(QStringLiteral("password")))
            continue;
        // The first online channel: 1 for cameras and stations, the recorder's first, a decoder's first input.
        int channel = 1;
        // Decoder inputs are counted from 0, as in the per-channel rows above.
        if (type == 301)
            channel = 0;
        const QByteArray ip = device.value(QStringLiteral("ip")).toString().toLatin1();
        ORVEX_HANDLE h = login(ip.constData());
        QVERIFY2(h, ip.constData());
        const QByteArray encode = capability(h, channel, ORVEX_CAPABILITY_ENCODE, ORVEX_CAPABILITY_ENCODE_SIZE);
        const QByteArray streams = config(h, channel, ORVEX_GET_STREAM_CFG, ORVEX_STREAM_CFG_LIST_SIZE);
        const QByteArray capture = config(h, channel, ORVEX_GET_CAPTURE_MODE, ORVEX_CAPTURE_MODE_SIZE);
        // Every stream's size is one its capability lists, and the capture mode is one the sensor offers.
        for (int i = 0; i < int32At(streams, 0); ++i) {
            // The list starts with its count at offset 0; the entries follow from
            // ORVEX_STREAM_CFG_OFF_FIRST at a fixed stride.
            const int entry = ORVEX_STREAM_CFG_OFF_FIRST + i * ORVEX_STREAM_CFG_SIZE;
            const int stream = int32At(streams, entry + ORVEX_STREAM_OFF_TYPE);
            // Uses the stream's type as the index of its capability block: type 0 reads the first
            // block and type 1 the second. This holds only while the blocks are ordered by type.
            const int capAt = ORVEX_ENCCAP_OFF_STREAMS + stream * ORVEX_STREAMCAP_SIZE;
            // Width and height are kept as a pair, so a width from one listed size with the height
            // of another does not pass.
            QSet<QPair<int, int>> sizes;
            for (int r = 0; r < int32At(encode, capAt + ORVEX_STREAMCAP_OFF_RES_COUNT); ++r) {
                const int res = capAt + ORVEX_STREAMCAP_OFF_RESOLUTIONS + r * ORVEX_RESCAP_SIZE;
                sizes.insert({int32At(encode, res), int32At(encode, res + 4)});
            }
            QVERIFY2(sizes.contains({int32At(streams, entry + ORVEX_STREAM_OFF_WIDTH),
                                     int32At(streams, entry + ORVEX_STREAM_OFF_HEIGHT)}),
                     ip.constData());
            // The codec list belongs to the channel, not to a stream, so it is the same list for
            // each entry.
            QVERIFY2(listAt(encode, ORVEX_ENCCAP_OFF_CODEC_COUNT, ORVEX_ENCCAP_OFF_CODECS)
                         .contains(int32At(streams, entry + ORVEX_STREAM_OFF_CODEC)),
                     ip.constData());
        }
        // The modes are compared as whole blocks of bytes, so the configured one must equal an
        // offered one in all its fields, not just in size or rate.
        bool captureOffered = false;
        for (int i = 0; i < int32At(encode, ORVEX_ENCCAP_OFF_CAPTURE_COUNT); ++i)
            captureOffered |=
                encode.mid(ORVEX_ENCCAP_OFF_CAPTURES + i * ORVEX_CAPTURE_MODE_SIZE, ORVEX_CAPTURE_MODE_SIZE) == capture;
        QVERIFY2(captureOffered, ip.constData());
        // Decoder inputs are checked for their encoding only; image settings are compared for the
        // other classes.
        if (type != 301) {
            const QByteArray image = capability(h, channel, ORVEX_CAPABILITY_IMAGE, ORVEX_CAPABILITY_IMAGE_SIZE);
            // The reading command is the setting command's number minus one, here and for the
            // exposure record.
            const QByteArray lamp = config(h, channel, ORVEX_SET_ILLUMINATION - 1, ORVEX_ILLUMINATION_SIZE);
            const QByteArray exposure = config(h, channel, ORVEX_SET_EXPOSURE - 1, ORVEX_EXPOSURE_SIZE);
            QVERIFY2(listAt(image, ORVEX_IMGCAP_OFF_EXPOSURE_COUNT, ORVEX_IMGCAP_OFF_EXPOSURE_LIST)
                         .contains(int32At(exposure, ORVEX_EXPO_OFF_MODE)),
                     ip.constData());
            QVERIFY2(listAt(image, ORVEX_IMGCAP_OFF_SHUTTER_COUNT, ORVEX_IMGCAP_OFF_SHUTTER_LIST)
                         .contains(int32At(exposure, ORVEX_EXPO_OFF_SHUTTER)),
                     ip.constData());
            // A mode the channel does not list leaves the page's selector blank.
            QVERIFY2(listAt(image, ORVEX_IMGCAP_OFF_WDR_COUNT, ORVEX_IMGCAP_OFF_WDR_LIST)
                         .contains(int32At(exposure, ORVEX_EXPO_OFF_WDR)),
                     ip.constData());
            QVERIFY2(listAt(image, ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT, ORVEX_IMGCAP_OFF_DAYNIGHT_LIST)
                         .contains(int32At(exposure, ORVEX_EXPO_OFF_DAYNIGHT)),
                     ip.constData());
            // Collected by stride, as the entries are ORVEX_IMGCAP_ILLUM_SIZE apart; the lamp's
            // configured kind is the integer at offset 4 of its record.
            QList<int32_t> lighting;
            for (int i = 0; i < int32At(image, ORVEX_IMGCAP_OFF_ILLUM_COUNT); ++i)
                lighting << int32At(image, ORVEX_IMGCAP_OFF_ILLUM_FIRST + i * ORVEX_IMGCAP_ILLUM_SIZE);
            QVERIFY2(lighting.contains(int32At(lamp, 4)), ip.constData());
        }
        ORVEX_Logout(h);
        ++checked;
    }
    // Without this the test would pass even if the filter above skipped the whole fleet. At least
    // ten devices must have gone through the checks.
    QVERIFY(checked >= 10);
}

// Runs on a QCoreApplication, so no display is needed. The .moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOrvexSimAdvDefaults)
#include "tst_orvexsim_advdefaults.moc"
