// The OSD a simulated channel starts with: one area entry per overlay area its camera offers, the date
// and time and the device's (or recorder channel's) name placed and shown, a style in formats the
// channel offers; channels without OSD read zeros, and a record written wins over the default.

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QByteArray>
#include <QtTest>

#include <cstring>

namespace {

const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.9.1", "type": 1, "name": "Gate bullet"},
    {"ip": "127.0.9.2", "type": 101, "channels": [{"id": 1, "name": "Door"}, {"id": 2, "name": "Yard"}]},
    {"ip": "127.0.9.3", "type": 5, "name": "Lobby station"},
    {"ip": "127.0.9.4", "type": 301, "channels": [{"id": 1}]},
    {"ip": "127.0.9.5", "type": 2, "name": "Dome with a name that runs on well past what one overlay item can hold"}
  ]
})";

// Copies the bytes instead of casting the pointer, because an offset into a byte array need not be
// aligned for an int. The value is taken in the machine's byte order, and offset + 4 must not
// exceed the record's size.
int32_t int32At(const QByteArray &record, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

// Areas lie one after another behind the record's head, so area 2 starts two area sizes after the
// first one and the field offset is added to that.
int areaAt(int n, int offset)
{
    return ORVEX_OSD_OFF_FIRST_AREA + n * ORVEX_OSD_AREA_SIZE + offset;
}

// Opens a session of its own for each read and closes it again. A failed login or read gives an
// empty array, which a caller can tell from a record of zeros by its size.
QByteArray config(const char *ip, int channel, UINT32 command, UINT32 size)
{
    ORVEX_HANDLE h = ORVEX_Login(ip, 80, "admin", "123456", nullptr);
    QByteArray record(int(size), '\0');
    UINT32 returned = 0;
    const bool ok = h && ORVEX_GetDevConfig(h, channel, command, record.data(), size, &returned) == 1;
    ORVEX_Logout(h);
    return ok ? record : QByteArray();
}

QByteArray content(const char *ip, int channel = 1)
{
    return config(ip, channel, ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE);
}

} // namespace

// The fleet is loaded once for all tests here, so a record written by one test stays visible to
// those that run after it.
class TestOrvexSimOsdDefaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void contentsFollowTheChannel_data();
    void contentsFollowTheChannel();
    void styleTakesOfferedFormats();
    void channelsWithoutOsdReadZeros();
    void writtenRecordWins();
};

void TestOrvexSimOsdDefaults::initTestCase()
{
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)) == 1);
}

void TestOrvexSimOsdDefaults::contentsFollowTheChannel_data()
{
    QTest::addColumn<QByteArray>("ip");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("areas");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("dateArea");
    QTest::addColumn<int>("nameType");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("camera") << QByteArray("127.0.9.1") << 1 << 8 << 8 << 0 << 1 << QByteArray("Gate bullet");
    // A recorder channel differs in more than its counts: the name comes first and the date
    // second, and the name item has type 12 where a camera has 1.
    QTest::newRow("recorder channel") << QByteArray("127.0.9.2") << 1 << 2 << 1 << 1 << 12 << QByteArray("Door");
    QTest::newRow("station") << QByteArray("127.0.9.3") << 1 << 4 << 8 << 0 << 1 << QByteArray("Lobby station");
    // The name has 70 characters and 67 of them are kept, so the expected text ends at the h of
    // "hold".
    QTest::newRow("long name") << QByteArray("127.0.9.5") << 1 << 8 << 8 << 0 << 1
                               << QByteArray("Dome with a name that runs on well past what one overlay item can h");
}

void TestOrvexSimOsdDefaults::contentsFollowTheChannel()
{
    QFETCH(QByteArray, ip);
    QFETCH(int, channel);
    QFETCH(int, areas);
    QFETCH(int, items);
    QFETCH(int, dateArea);
    QFETCH(int, nameType);
    QFETCH(QByteArray, name);
    const QByteArray osd = content(ip.constData(), channel);
    QCOMPARE(osd.size(), ORVEX_OSD_CONTENT_SIZE);
    QCOMPARE(int32At(osd, 0), areas);
    // Date and name share the first two areas, so the one is found from the other: date in area 0
    // puts the name in area 1, and date in area 1 puts it in area 0.
    const int nameArea = 1 - dateArea;
    for (int n = 0; n < areas; ++n) {
        QCOMPARE(int32At(osd, areaAt(n, ORVEX_OSD_AREA_OFF_INDEX)), n);
        QCOMPARE(int32At(osd, areaAt(n, ORVEX_OSD_AREA_OFF_ITEM_COUNT)), items);
        // Areas 0 and 1 hold the date and the name and are switched on; the others are present
        // with their index and item count but switched off.
        QCOMPARE(int32At(osd, areaAt(n, ORVEX_OSD_AREA_OFF_ENABLE)), n < 2 ? 1 : 0);
        QVERIFY(int32At(osd, areaAt(n, ORVEX_OSD_AREA_OFF_Y)) <= 9900);
    }
    QCOMPARE(int32At(osd, areaAt(dateArea, ORVEX_OSD_AREA_OFF_ITEMS)), 2);
    QCOMPARE(int32At(osd, areaAt(nameArea, ORVEX_OSD_AREA_OFF_ITEMS)), nameType);
    // An item starts with its four-byte type and the text follows, hence the + 4. The text is read
    // up to its first zero, so an unterminated name would fail the comparison.
    QCOMPARE(QByteArray(osd.constData() + areaAt(nameArea, ORVEX_OSD_AREA_OFF_ITEMS + 4)), name);
    QCOMPARE(int32At(osd, areaAt(nameArea, ORVEX_OSD_AREA_OFF_X)), 6800);
    // Nothing past the areas the channel has.
    QCOMPARE(int32At(osd, areaAt(areas, ORVEX_OSD_AREA_OFF_ITEM_COUNT)), 0);
}

void TestOrvexSimOsdDefaults::styleTakesOfferedFormats()
{
    const QByteArray camera = config("127.0.9.1", 1, ORVEX_GET_OSD_STYLE, ORVEX_OSD_STYLE_SIZE);
    QCOMPARE(int32At(camera, ORVEX_OSD_STYLE_OFF_FONT_COLOR), 0xFFFFFF);
    QCOMPARE(int32At(camera, ORVEX_OSD_STYLE_OFF_FONT_SIZE), 2);
    // The second align word is checked for the camera and the first for the recorder, which
    // matches the area that holds the name on each of them.
    QCOMPARE(int32At(camera, ORVEX_OSD_STYLE_OFF_ALIGN + 4), 1);
    ORVEX_HANDLE h = ORVEX_Login("127.0.9.2", 80, "admin", "123456", nullptr);
    QByteArray cap(ORVEX_CAPABILITY_OSD_SIZE, '\0');
    UINT32 returned = 0;
    QCOMPARE(ORVEX_GetDeviceCapability(h, 1, ORVEX_CAPABILITY_OSD, cap.data(), UINT32(cap.size()), &returned), 1);
    ORVEX_Logout(h);
    const QByteArray recorder = config("127.0.9.2", 1, ORVEX_GET_OSD_STYLE, ORVEX_OSD_STYLE_SIZE);
    // Compared with the first format in the channel's own capability record instead of a constant,
    // so the test holds whichever formats the recorder offers.
    QCOMPARE(int32At(recorder, ORVEX_OSD_STYLE_OFF_DATE_FORMAT), int32At(cap, ORVEX_OSDCAP_OFF_DATE_FORMATS));
    QCOMPARE(int32At(recorder, ORVEX_OSD_STYLE_OFF_TIME_FORMAT), int32At(cap, ORVEX_OSDCAP_OFF_TIME_FORMATS));
    QCOMPARE(int32At(recorder, ORVEX_OSD_STYLE_OFF_ALIGN), 1);
}

void TestOrvexSimOsdDefaults::channelsWithoutOsdReadZeros()
{
    // Comparing with a full-size record of zeros also proves that the read succeeded, since
    // content() returns an empty array on failure.
    QCOMPARE(content("127.0.9.4"), QByteArray(ORVEX_OSD_CONTENT_SIZE, '\0'));
    // The recorder itself, and a channel it lacks.
    QCOMPARE(content("127.0.9.2", 0), QByteArray(ORVEX_OSD_CONTENT_SIZE, '\0'));
    QCOMPARE(content("127.0.9.2", 9), QByteArray(ORVEX_OSD_CONTENT_SIZE, '\0'));
    // Each recorder channel shows its own name.
    QCOMPARE(QByteArray(content("127.0.9.2", 2).constData() + areaAt(0, ORVEX_OSD_AREA_OFF_ITEMS + 4)),
             QByteArray("Yard"));
}

void TestOrvexSimOsdDefaults::writtenRecordWins()
{
    ORVEX_HANDLE h = ORVEX_Login("127.0.9.1", 80, "admin", "123456", nullptr);
    QByteArray mine(ORVEX_OSD_CONTENT_SIZE, '\0');
    // On a little-endian machine this sets the leading area count to 3, where the default for this
    // camera is 8, so the two records cannot be confused.
    mine[0] = 3;
    QCOMPARE(ORVEX_SetDevConfig(h, 1, ORVEX_SET_OSD_CONTENT, mine.constData(), ORVEX_OSD_CONTENT_SIZE), 1);
    ORVEX_Logout(h);
    // The whole record is compared, so default areas mixed into the written one would be noticed.
    QCOMPARE(content("127.0.9.1"), mine);
}

QTEST_MAIN(TestOrvexSimOsdDefaults)
#include "tst_orvexsim_osddefaults.moc"
