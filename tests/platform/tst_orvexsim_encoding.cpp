// The stand-in SDK's encoding streams (command 122): the fleet's streams, the defaults of devices with
// video, the record of devices without, the round trip of a written record and a refused fleet entry.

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
    {"ip": "127.0.1.10", "type": 1, "streams": [
        {"codec": "H.265", "width": 2560, "height": 1440, "kbps": 3072, "fps": 20, "smart": 2},
        {"codec": "MJPEG", "width": 640, "height": 360, "kbps": 768, "fps": 10}]},
    {"ip": "127.0.1.11", "type": 1, "serial": "VX2026000011"},
    {"ip": "127.0.1.12", "type": 6},
    {"ip": "127.0.1.13", "type": 1, "faults": {"failCommands": [122]}},
    {"ip": "127.0.1.14", "type": 101, "serial": "VXNVR0014", "channelCount": 4}
  ]
})";

// One entry of the stream record.
struct Stream
{
    int32_t enabled, type, format, width, height, kbps, fps, smart;
};

int32_t at(const QByteArray &record, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, record.constData() + offset, 4);
    return value;
}

Stream streamAt(const QByteArray &record, int index)
{
    const int base = ORVEX_STREAM_CFG_OFF_FIRST + index * ORVEX_STREAM_CFG_SIZE;
    return Stream{at(record, base),      at(record, base + 4),  at(record, base + 16), at(record, base + 20),
                  at(record, base + 24), at(record, base + 28), at(record, base + 36), at(record, base + 56)};
}

QByteArray readStreams(ORVEX_HANDLE handle, INT32 channel, bool *ok = nullptr)
{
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

ORVEX_HANDLE login(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

} // namespace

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
};

void TestOrvexSimEncoding::init()
{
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
    QCOMPARE(at(record, 0), 2);
    const Stream main = streamAt(record, 0);
    QCOMPARE(main.enabled, 1);
    QCOMPARE(main.type, 0);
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
    QCOMPARE(sub.smart, 0);
    // Past the streams the record is zero.
    QCOMPARE(streamAt(record, 2).enabled, 0);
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
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
    handle = login("127.0.1.11");
    QCOMPARE(readStreams(handle, 1), record);
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestOrvexSimEncoding::recorderChannelsHaveStreamsToo()
{
    ORVEX_HANDLE handle = login("127.0.1.14");
    QVERIFY(handle);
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
    QCOMPARE(readStreams(handle, 1), QByteArray(ORVEX_STREAM_CFG_LIST_SIZE, '\0'));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestOrvexSimEncoding::writtenRecordIsReadBack()
{
    ORVEX_HANDLE handle = login("127.0.1.11");
    QByteArray written(ORVEX_STREAM_CFG_LIST_SIZE, '\0');
    const int32_t values[] = {1, 1, 0, 0, 0, 0, 1, 1920, 1080, 2048};
    std::memcpy(written.data(), values, sizeof(values));
    QCOMPARE(ORVEX_SetDevConfig(handle, 1, ORVEX_SET_STREAM_CFG, written.constData(), UINT32(written.size())), 1);
    QCOMPARE(readStreams(handle, 1), written);
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestOrvexSimEncoding::failingCommandAndBadFleetEntry()
{
    ORVEX_HANDLE handle = login("127.0.1.13");
    bool ok = true;
    readStreams(handle, 1, &ok);
    QVERIFY(!ok);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    QCOMPARE(ORVEX_Logout(handle), 1);
    const char bad[] = R"({"devices": [{"ip": "127.0.1.10", "streams": [{"codec": "H.266", "width": 1920}]}]})";
    QCOMPARE(ORVEX_Sim_LoadFleetJson(bad, int(sizeof(bad) - 1)), 0);
}

QTEST_GUILESS_MAIN(TestOrvexSimEncoding)
#include "tst_orvexsim_encoding.moc"
