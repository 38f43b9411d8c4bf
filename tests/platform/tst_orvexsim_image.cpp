// The stand-in's image and scene records: defaults drawn from each channel's own capability lists and
// differing between devices and recorder channels, a record set in the fleet winning over them, the
// scene records of a camera with scenes (none for a channel without), and the image and scene calls
// by name writing what the commands read back.

#include "support/enginefixture.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QByteArray>
#include <QSet>
#include <QtTest>

#include <cstring>

namespace {

// The serials all differ, and the "media" objects vary the lighting a camera offers. The last
// camera and IMG-SET-01 carry records of their own: the 11 in the latter is the value
// fleetRecordsWinOverTheDefaults reads back, and the "Fixed" one is used at the end of the
// specific-scene test. The 201 device is the one without picture settings.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.9.1", "type": 1, "serial": "IMG-A-0001", "media": {"lighting": [1, 2]}},
    {"ip": "127.0.9.2", "type": 1, "serial": "IMG-B-0777"},
    {"ip": "127.0.9.3", "type": 2, "serial": "IMG-PTZ-01", "media": {"lighting": [3]}},
    {"ip": "127.0.9.4", "type": 101, "serial": "IMG-NVR-01", "channels": [{"id": 1}, {"id": 2}, {"id": 3}]},
    {"ip": "127.0.9.5", "type": 1, "serial": "IMG-SET-01",
     "records": [{"channel": "all", "command": 237, "fields": {"0": 11}}]},
    {"ip": "127.0.9.6", "type": 201, "serial": "IMG-DC-01"},
    {"ip": "127.0.9.7", "type": 1, "serial": "IMG-FIX-01",
     "records": [{"channel": "all", "command": 522, "fields": {"0": "Fixed", "136": 2}}]}
  ]
})";

// Collects a counted list of 32-bit words from a capability record. A count of zero or less gives
// an empty list, and the second condition caps the loop should the count be absurdly large. Inside
// the body the name listAt means the offset parameter, which hides the function.
QList<int32_t> listAt(const QByteArray &record, int countAt, int listAt)
{
    QList<int32_t> values;
    for (int i = 0; i < recordInt32(record, countAt) && i < ORVEX_IMGCAP_LIST_MAX * 4; ++i)
        values << recordInt32(record, listAt + 4 * i);
    return values;
}

// Returns a record of exactly the size asked for, or an empty array when the call fails. A compare
// with a full record of zeros therefore also proves that the call succeeded. The callers derive
// the read command from the write command: one above it for the image enhancement, one below it
// for the others used here.
QByteArray config(ORVEX_HANDLE h, int channel, UINT32 command, int size)
{
    QByteArray record(size, '\0');
    UINT32 returned = 0;
    return ORVEX_GetDevConfig(h, channel, command, record.data(), UINT32(size), &returned) == 1 ? record : QByteArray();
}

// Gives an empty array when the call fails, which the callers can tell from a real answer.
QByteArray imageCaps(ORVEX_HANDLE h, int channel)
{
    QByteArray record(ORVEX_IMAGE_CAP_SIZE, '\0');
    return ORVEX_GetChnImgCapabilities(h, channel, record.data()) == 1 ? record : QByteArray();
}

ORVEX_HANDLE login(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

} // namespace

// Each test works on a freshly loaded fleet, since init runs before every test function and every
// data row. Reads go through config and imageCaps, and most checks relate one answer to another,
// such as a default to the channel's capability list or a scene to its entry in the scene list,
// rather than to fixed numbers.
class TestOrvexSimImage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void defaultsAreOnesTheChannelOffers_data();
    void defaultsAreOnesTheChannelOffers();
    void defaultsDifferBetweenDevicesAndChannels();
    void fleetRecordsWinOverTheDefaults();
    void scenesOfACameraAndNoneWithoutScenes();
    void callsByNameRoundTrip();
    void specificSceneWriteChangesTheCurrentEntry();
};

void TestOrvexSimImage::init()
{
    // Loading anew is also what drops the records written by the test before; there is no cleanup
    // function.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)) == 1);
}

// The rows cover cameras with and without a lighting list, a dome with another kind of light, and
// a recorder channel other than the first.
void TestOrvexSimImage::defaultsAreOnesTheChannelOffers_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("channel");
    QTest::newRow("camera, white light first") << "127.0.9.1" << 1;
    QTest::newRow("camera") << "127.0.9.2" << 1;
    QTest::newRow("laser dome") << "127.0.9.3" << 1;
    QTest::newRow("recorder channel") << "127.0.9.4" << 2;
}

void TestOrvexSimImage::defaultsAreOnesTheChannelOffers()
{
    QFETCH(QString, ip);
    QFETCH(int, channel);
    // The temporary Latin-1 array lives until the end of this full expression, so the pointer is
    // valid for the whole login call.
    ORVEX_HANDLE h = login(ip.toLatin1().constData());
    QVERIFY(h);
    const QByteArray caps = imageCaps(h, channel);
    QVERIFY(!caps.isEmpty());
    const QByteArray enhance = config(h, channel, ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE);
    const QByteArray exposure = config(h, channel, ORVEX_SET_EXPOSURE - 1, ORVEX_EXPOSURE_SIZE);
    const QByteArray lamp = config(h, channel, ORVEX_SET_ILLUMINATION - 1, ORVEX_ILLUMINATION_SIZE);
    const QByteArray white = config(h, channel, ORVEX_SET_WHITE_BALANCE - 1, ORVEX_WHITE_BALANCE_SIZE);
    // Byte 16 is left out of the list because that word holds the rotation, which is checked
    // against the offered rotations instead of a range.
    for (int offset : {0, 4, 8, 12, 20, 24})
        QVERIFY(recordInt32(enhance, offset) > 0 && recordInt32(enhance, offset) <= 255);
    QVERIFY(listAt(caps, ORVEX_IMGCAP_OFF_ROTATION_COUNT, ORVEX_IMGCAP_OFF_ROTATION_LIST)
                .contains(recordInt32(enhance, 16)));
    QVERIFY(listAt(caps, ORVEX_IMGCAP_OFF_EXPOSURE_COUNT, ORVEX_IMGCAP_OFF_EXPOSURE_LIST)
                .contains(recordInt32(exposure, ORVEX_EXPO_OFF_MODE)));
    const QList<int32_t> shutters = listAt(caps, ORVEX_IMGCAP_OFF_SHUTTER_COUNT, ORVEX_IMGCAP_OFF_SHUTTER_LIST);
    // The three words are checked alike against the offered shutters; the second is the fastest
    // allowed and the third the slowest.
    for (int offset : {ORVEX_EXPO_OFF_SHUTTER, ORVEX_EXPO_OFF_SHUTTER + 4, ORVEX_EXPO_OFF_SHUTTER + 8})
        QVERIFY(shutters.contains(recordInt32(exposure, offset)));
    // The slowest shutter allowed is no faster than the fastest.
    const uint32_t fastest = uint32_t(recordInt32(exposure, ORVEX_EXPO_OFF_SHUTTER + 4));
    const uint32_t slowest = uint32_t(recordInt32(exposure, ORVEX_EXPO_OFF_SHUTTER + 8));
    QVERIFY(slowest <= fastest);
    // The words after the gain itself are its lower and upper limit. They must be in order, and
    // the upper one may not exceed the maximum the channel reports.
    const int32_t minGain = recordInt32(exposure, ORVEX_EXPO_OFF_GAIN + 4);
    const int32_t maxGain = recordInt32(exposure, ORVEX_EXPO_OFF_GAIN + 8);
    QVERIFY(minGain <= maxGain && maxGain <= recordInt32(caps, ORVEX_IMGCAP_OFF_MAX_GAIN));
    QVERIFY(listAt(caps, ORVEX_IMGCAP_OFF_WDR_COUNT, ORVEX_IMGCAP_OFF_WDR_LIST)
                .contains(recordInt32(exposure, ORVEX_EXPO_OFF_WDR)));
    QVERIFY(recordInt32(exposure, ORVEX_EXPO_OFF_DAYNIGHT + 8) >= 3);
    // The default lamp mode is not just any offered mode but the first one in the capability
    // record.
    QCOMPARE(recordInt32(lamp, 4), recordInt32(caps, ORVEX_IMGCAP_OFF_ILLUM_FIRST));
    QVERIFY(listAt(caps, ORVEX_IMGCAP_OFF_WB_COUNT, ORVEX_IMGCAP_OFF_WB_LIST).contains(recordInt32(white, 0)));
    ORVEX_Logout(h);
}

void TestOrvexSimImage::defaultsDifferBetweenDevicesAndChannels()
{
    // A set keeps equal records only once, so its size tells how many different answers were seen.
    // Failed reads would all add the same empty array and so lower the number.
    QSet<QByteArray> enhancements;
    for (const char *ip : {"127.0.9.1", "127.0.9.2"}) {
        ORVEX_HANDLE h = login(ip);
        enhancements.insert(config(h, 1, ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE));
        // The same device answers the same on every read.
        QVERIFY(enhancements.contains(config(h, 1, ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE)));
        ORVEX_Logout(h);
    }
    ORVEX_HANDLE h = login("127.0.9.4");
    for (int channel : {1, 2, 3})
        enhancements.insert(config(h, channel, ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE));
    ORVEX_Logout(h);
    // Two cameras and three recorder channels give five records. Four different ones are enough,
    // which leaves room for one chance match.
    QVERIFY(enhancements.size() >= 4);

    // A device without picture settings answers zeros.
    h = login("127.0.9.6");
    // The call has to succeed with zeros, as a failed one would give an empty array.
    QCOMPARE(config(h, 1, ORVEX_SET_EXPOSURE - 1, ORVEX_EXPOSURE_SIZE), QByteArray(ORVEX_EXPOSURE_SIZE, '\0'));
    ORVEX_Logout(h);
}

void TestOrvexSimImage::fleetRecordsWinOverTheDefaults()
{
    ORVEX_HANDLE h = login("127.0.9.5");
    // The 11 comes from the "fields" of this device's fleet entry, which apply to all its
    // channels.
    QCOMPARE(recordInt32(config(h, 1, ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE), 0), 11);
    // White balance has no record in this fleet entry, so this reads the default beside the record
    // that was set.
    QVERIFY(recordInt32(config(h, 1, ORVEX_SET_WHITE_BALANCE - 1, ORVEX_WHITE_BALANCE_SIZE), 0) >= 0);
    ORVEX_Logout(h);
}

void TestOrvexSimImage::scenesOfACameraAndNoneWithoutScenes()
{
    ORVEX_HANDLE h = login("127.0.9.2");
    const QByteArray caps = imageCaps(h, 1);
    // The templates the channel offers; the scene entries may use no others.
    const QList<int32_t> templates =
        listAt(caps, ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_COUNT, ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_LIST);
    const QByteArray list = config(h, 1, ORVEX_SET_ALL_SCENES - 1, ORVEX_ALL_SCENES_SIZE);
    for (int n = 0; n < ORVEX_SCENE_LIST_COUNT; ++n) {
        // Offset of the entry in the list; the field offsets below are counted from it.
        const int at = ORVEX_SCENE_LIST_OFF_FIRST + n * ORVEX_SPECIFIC_SCENE_SIZE;
        QVERIFY(templates.contains(recordInt32(list, at + ORVEX_SCENE_OFF_TEMPLATE)));
        // An entry begins with zero-terminated text, and the constructor from a plain pointer
        // stops at that zero. An empty result would mean a scene without this text.
        QVERIFY(!QByteArray(list.constData() + at).isEmpty());
        const QByteArray start(list.constData() + at + ORVEX_SCENE_OFF_START);
        const QByteArray end(list.constData() + at + ORVEX_SCENE_OFF_END);
        // Compared as byte strings, which agrees with the order in time as long as both texts have
        // the same fixed width.
        QVERIFY2(start < end, start + " " + end);
        QVERIFY(recordInt32(list, at + ORVEX_SCENE_OFF_ILLU_START) <= recordInt32(list, at + ORVEX_SCENE_OFF_ILLU_END));
    }
    // The specific scene is the current scene's entry.
    const QByteArray specific = config(h, 1, ORVEX_SET_SPECIFIC_SCENE - 1, ORVEX_SPECIFIC_SCENE_SIZE);
    // Before any write the scene in force is number 0, hence the first entry.
    QCOMPARE(specific, list.mid(ORVEX_SCENE_LIST_OFF_FIRST, ORVEX_SPECIFIC_SCENE_SIZE));
    QByteArray current(ORVEX_CURRENT_SCENE_SIZE, '\0');
    // Chooses scene 2, counted from zero, which makes the specific scene the third entry: two
    // entry sizes past the first.
    current[0] = 2;
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_CURRENT_SCENE, current.constData(), ORVEX_CURRENT_SCENE_SIZE), 1);
    QCOMPARE(config(h, 1, ORVEX_SET_SPECIFIC_SCENE - 1, ORVEX_SPECIFIC_SCENE_SIZE),
             list.mid(ORVEX_SCENE_LIST_OFF_FIRST + 2 * ORVEX_SPECIFIC_SCENE_SIZE, ORVEX_SPECIFIC_SCENE_SIZE));
    ORVEX_Logout(h);

    // A recorder channel has no scenes: its scene records read as zeros.
    h = login("127.0.9.4");
    // The full-size zero record shows that the call is answered and not refused.
    QCOMPARE(config(h, 1, ORVEX_SET_ALL_SCENES - 1, ORVEX_ALL_SCENES_SIZE), QByteArray(ORVEX_ALL_SCENES_SIZE, '\0'));
    ORVEX_Logout(h);
}

// Writes each record by its named call and reads it back, mostly through the generic command, so
// both ways must reach the same stored record. The records start zeroed and only one low byte is
// set; on a little-endian host that byte is then the value of the whole word.
void TestOrvexSimImage::callsByNameRoundTrip()
{
    ORVEX_HANDLE h = login("127.0.9.1");
    ORVEX_EXPOSURE_S exposure{};
    exposure.abyData[0] = 7;
    QCOMPARE(ORVEX_SetImageExpouse(h, 1, &exposure), 1);
    QCOMPARE(recordInt32(config(h, 1, ORVEX_SET_EXPOSURE - 1, ORVEX_EXPOSURE_SIZE), 0), 7);
    ORVEX_IMAGE_ENHANCE_S enhance{};
    enhance.abyData[0] = 99;
    QCOMPARE(ORVEX_SetDeviceImageEnhance(h, 1, &enhance), 1);
    ORVEX_IMAGE_ENHANCE_S back{};
    QCOMPARE(ORVEX_GetChnImgEnhance(h, 1, &back), 1);
    QCOMPARE(int(back.abyData[0]), 99);
    ORVEX_SMART_ILLUMINATION_S lamp{};
    // The lamp mode is the second word, the same one that the defaults test compares with the
    // capabilities.
    lamp.abyData[4] = 1;
    QCOMPARE(ORVEX_SetImageLamp(h, 1, &lamp), 1);
    QCOMPARE(recordInt32(config(h, 1, ORVEX_SET_ILLUMINATION - 1, ORVEX_ILLUMINATION_SIZE), 4), 1);
    ORVEX_WHITE_BALANCE_S white{};
    white.abyData[0] = 3;
    QCOMPARE(ORVEX_SetWhiteBalance(h, 1, &white), 1);
    QCOMPARE(recordInt32(config(h, 1, ORVEX_SET_WHITE_BALANCE - 1, ORVEX_WHITE_BALANCE_SIZE), 0), 3);
    ORVEX_SCENE_SWITCH_S sceneSwitch{};
    sceneSwitch.abyData[0] = 1;
    QCOMPARE(ORVEX_SetSceneSwitch(h, 1, &sceneSwitch), 1);
    QCOMPARE(recordInt32(config(h, 1, ORVEX_SET_SCENE_SWITCH - 1, ORVEX_SCENE_SWITCH_SIZE), 0), 1);
    // Both named calls write the same switch record. Going from 1 back to 0 shows that the second
    // call took effect and that no earlier value was left standing.
    sceneSwitch.abyData[0] = 0;
    QCOMPARE(ORVEX_AutoSwitch(h, 1, &sceneSwitch), 1);
    QCOMPARE(recordInt32(config(h, 1, ORVEX_SET_SCENE_SWITCH - 1, ORVEX_SCENE_SWITCH_SIZE), 0), 0);
    ORVEX_DEFAULT_SCENE_S defaultScene{};
    defaultScene.abyData[0] = 4;
    QCOMPARE(ORVEX_SetDefaultScene(h, 1, &defaultScene), 1);
    QCOMPARE(recordInt32(config(h, 1, ORVEX_SET_DEFAULT_SCENE - 1, ORVEX_DEFAULT_SCENE_SIZE), 0), 4);
    QCOMPARE(ORVEX_SetWhiteBalance(h, 1, nullptr), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    ORVEX_Logout(h);
    // A closed handle fails cleanly.
    QCOMPARE(ORVEX_SetWhiteBalance(h, 1, &white), 0);
}

void TestOrvexSimImage::specificSceneWriteChangesTheCurrentEntry()
{
    ORVEX_HANDLE h = login("127.0.9.2");
    QByteArray current(ORVEX_CURRENT_SCENE_SIZE, '\0');
    // Puts scene 1, the second entry, in force, so the test cannot pass by always changing the
    // first.
    current[0] = 1;
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_CURRENT_SCENE, current.constData(), ORVEX_CURRENT_SCENE_SIZE), 1);
    // Read after the scene was switched, so that any difference found later can only come from the
    // specific-scene write.
    const QByteArray before = config(h, 1, ORVEX_SET_ALL_SCENES - 1, ORVEX_ALL_SCENES_SIZE);

    // A new template for the scene in force, as the single-scene view sends it.
    QByteArray scene = config(h, 1, ORVEX_SET_SPECIFIC_SCENE - 1, ORVEX_SPECIFIC_SCENE_SIZE);
    QVERIFY(!scene.isEmpty());
    // Picks a template that differs from the one held: a 4 becomes 1, and anything else becomes 4.
    // Without that, a write with no effect could go unnoticed.
    const int32_t newTemplate = recordInt32(scene, ORVEX_SCENE_OFF_TEMPLATE) == 4 ? 1 : 4;
    std::memcpy(scene.data() + ORVEX_SCENE_OFF_TEMPLATE, &newTemplate, 4);
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_SPECIFIC_SCENE, scene.constData(), ORVEX_SPECIFIC_SCENE_SIZE), 1);

    // The list's entry of the current scene carries it; the other entries stay as they were.
    const QByteArray after = config(h, 1, ORVEX_SET_ALL_SCENES - 1, ORVEX_ALL_SCENES_SIZE);
    // Start of the entry for scene 1, one entry size past the first. It is used again below for
    // the other device.
    const int at = ORVEX_SCENE_LIST_OFF_FIRST + ORVEX_SPECIFIC_SCENE_SIZE;
    QCOMPARE(after.mid(at, ORVEX_SPECIFIC_SCENE_SIZE), scene);
    // Together with the next compare this covers every byte outside the entry, including the head
    // of the list.
    QCOMPARE(after.left(at), before.left(at));
    QCOMPARE(after.mid(at + ORVEX_SPECIFIC_SCENE_SIZE), before.mid(at + ORVEX_SPECIFIC_SCENE_SIZE));
    QCOMPARE(config(h, 1, ORVEX_SET_SPECIFIC_SCENE - 1, ORVEX_SPECIFIC_SCENE_SIZE), scene);

    // A later list write wins, and the specific scene follows it.
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_ALL_SCENES, before.constData(), ORVEX_ALL_SCENES_SIZE), 1);
    QCOMPARE(config(h, 1, ORVEX_SET_SPECIFIC_SCENE - 1, ORVEX_SPECIFIC_SCENE_SIZE),
             before.mid(at, ORVEX_SPECIFIC_SCENE_SIZE));
    ORVEX_Logout(h);

    // A specific-scene record given in the fleet does not stand still while the scene in force changes.
    h = login("127.0.9.7");
    const QByteArray list = config(h, 1, ORVEX_SET_ALL_SCENES - 1, ORVEX_ALL_SCENES_SIZE);
    QCOMPARE(config(h, 1, ORVEX_SET_SPECIFIC_SCENE - 1, ORVEX_SPECIFIC_SCENE_SIZE),
             list.mid(ORVEX_SCENE_LIST_OFF_FIRST, ORVEX_SPECIFIC_SCENE_SIZE));
    // The current array still holds the 1 set at the top of the test.
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_CURRENT_SCENE, current.constData(), ORVEX_CURRENT_SCENE_SIZE), 1);
    QCOMPARE(config(h, 1, ORVEX_SET_SPECIFIC_SCENE - 1, ORVEX_SPECIFIC_SCENE_SIZE),
             list.mid(at, ORVEX_SPECIFIC_SCENE_SIZE));
    ORVEX_Logout(h);
}

QTEST_GUILESS_MAIN(TestOrvexSimImage)
#include "tst_orvexsim_image.moc"
