// The stand-in SDK's alarm outputs: the list a channel search gives (by the device's class, or as the
// fleet names them), one record per call until the list ends, and the refusals: other kinds of list,
// unknown or closed searches, small buffers, named faults and malformed fleet entries.

#include "orvexsdk.h"
#include "orvexsim.h"
#include "support/simfleet.h"
#include "support/simsession.h"

#include <QtTest>

#include <cstring>

namespace {

const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1},
    {"ip": "127.0.1.20", "type": 102, "channels": [
        {"id": 1, "address": "127.0.1.10"},
        {"id": 2, "type": 1, "name": "Analog 2"},
        {"id": 3, "bound": false},
        {"id": 4, "address": "127.0.1.11", "online": false}]},
    {"ip": "127.0.1.21", "type": 101, "alarmOutputs": [3, 1, 1207]},
    {"ip": "127.0.1.22", "type": 103, "channelCount": 16, "alarmOutputs": {"own": 4, "perChannel": 4}},
    {"ip": "127.0.1.23", "type": 101, "faults": {"failCalls": ["ORVEX_FindDevChnList"]}},
    {"ip": "127.0.1.43", "type": 301}
  ]
})";

// Every id the search lists, in order; the search is closed afterwards.
QList<int> listOutputs(ORVEX_HANDLE h)
{
    QList<int> ids;
    // The last argument selects the kind of list, and 2 is the one for alarm outputs. A search
    // that cannot be opened gives {-1}, which is no output's id, so it cannot be mistaken for a
    // device without outputs.
    ORVEX_FIND_HANDLE find = ORVEX_FindDevChnList(h, -1, 2);
    if (!find)
        return {-1};
    char buffer[680];
    UINT32 returned = 0;
    for (;;) {
        // Fills the buffer with a non-zero byte before each call, so a zero in the last byte, 679,
        // shows that the call wrote the record to its end.
        std::memset(buffer, 0x7F, sizeof(buffer));
        // Both the end of the list (0) and an error (-1) stop the loop; the test of closed and
        // short reads below tells them apart.
        if (ORVEX_FindNextDevChn(find, buffer, sizeof(buffer), &returned) != 1)
            break;
        int32_t id = 0;
        std::memcpy(&id, buffer, 4);
        ids << id;
        // A record of the wrong length, or one not written to the end, gives {-2}, which matches
        // no expected list.
        if (returned != 680 || buffer[679] != 0)
            return {-2};
    }
    ORVEX_FindCloseDevChn(find);
    return ids;
}

} // namespace

class TestOrvexSimAlarmOut : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void listsTheOutputsOfTheDevice_data();
    void listsTheOutputsOfTheDevice();
    void refusesWhatItCannotList();
    void searchesEndCleanly();
    void malformedOutputsRefuseTheFleet();
    void shippedFleetVariesPerDevice();
};

// The terminator is left out of the length, as sizeof counts it for an array.
void TestOrvexSimAlarmOut::init()
{
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

// Ids are the channel times 100 plus the output's number, and the device's own outputs have no
// channel part. The first recorder gives 1 and 2 for itself, then 101 and 401: channel 4 counts
// although it is offline, while channels 2 and 3 add nothing.
void TestOrvexSimAlarmOut::listsTheOutputsOfTheDevice_data()
{
    QTest::addColumn<QByteArray>("ip");
    QTest::addColumn<QList<int>>("ids");
    // A recorder's own outputs, then one per camera channel (analog and free channels have none).
    QTest::newRow("recorder by class") << QByteArray("127.0.1.20") << QList<int>{1, 2, 101, 401};
    QTest::newRow("camera") << QByteArray("127.0.1.10") << QList<int>{1};
    // The ids come back in the fleet's order, 3 before 1, so the list must not be sorted.
    QTest::newRow("named in the fleet") << QByteArray("127.0.1.21") << QList<int>{3, 1, 1207};
    // An empty list here means that the search opened and ended at once; a refused search would
    // give {-1}.
    QTest::newRow("decoder") << QByteArray("127.0.1.43") << QList<int>();
}

void TestOrvexSimAlarmOut::listsTheOutputsOfTheDevice()
{
    QFETCH(QByteArray, ip);
    QFETCH(QList<int>, ids);
    ORVEX_HANDLE h = simLogin(ip.constData());
    QVERIFY(h);
    QCOMPARE(listOutputs(h), ids);
    // The count of open searches is back to 0, so listOutputs closed the one it opened.
    QCOMPARE(ORVEX_Sim_OpenFindCount(), 0);
    ORVEX_Logout(h);
}

void TestOrvexSimAlarmOut::refusesWhatItCannotList()
{
    ORVEX_HANDLE h = simLogin("127.0.1.22");
    // More outputs than a motion record holds: 4 of its own and 4 on each of 16 channels.
    const QList<int> many = listOutputs(h);
    // 4 own outputs and 16 times 4 on the channels make 68. The last is output 4 of channel 16: 16
    // * 100 + 4 = 1604.
    QCOMPARE(many.size(), 68);
    QCOMPARE(many.last(), 1604);
    QVERIFY(!ORVEX_FindDevChnList(h, -1, 1));
    // The error is read directly after the refused call, before another SDK call can replace it.
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_NOT_SUPPORTED));
    QVERIFY(!ORVEX_FindDevChnList(nullptr, -1, 2));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
    ORVEX_Logout(h);
    // This device's faults name the search call alone, so the login works and only the search
    // fails.
    ORVEX_HANDLE failing = simLogin("127.0.1.23");
    QVERIFY(!ORVEX_FindDevChnList(failing, -1, 2));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    ORVEX_Logout(failing);
}

void TestOrvexSimAlarmOut::searchesEndCleanly()
{
    ORVEX_HANDLE h = simLogin("127.0.1.21");
    // Passes 5 where listOutputs passes -1 and still gets the three outputs, so that argument does
    // not narrow this list.
    ORVEX_FIND_HANDLE find = ORVEX_FindDevChnList(h, 5, 2);
    QVERIFY(find);
    QCOMPARE(ORVEX_Sim_OpenFindCount(), 1);
    char small[100];
    // The refused read must not use up a record: the loop below still gets all three afterwards. A
    // null pointer for the returned size is accepted.
    QCOMPARE(ORVEX_FindNextDevChn(find, small, sizeof(small), nullptr), -1);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_BUFFER_TOO_SMALL));
    char buffer[680];
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ORVEX_FindNextDevChn(find, buffer, sizeof(buffer), nullptr), 1);
    // The end of the list is 0, while -1 is kept for errors such as the small buffer above or the
    // closed search below.
    QCOMPARE(ORVEX_FindNextDevChn(find, buffer, sizeof(buffer), nullptr), 0);
    QCOMPARE(ORVEX_FindCloseDevChn(find), 1);
    QCOMPARE(ORVEX_Sim_OpenFindCount(), 0);
    // A closed search answers nothing and cannot be closed twice.
    QCOMPARE(ORVEX_FindNextDevChn(find, buffer, sizeof(buffer), nullptr), -1);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
    QCOMPARE(ORVEX_FindCloseDevChn(find), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
    ORVEX_Logout(h);
}

// By the numbering, 100 would be output 0 of channel 1, and 0 names no output at all. The text
// "many" is neither a list of ids nor an object with counts. One bad entry refuses the whole
// fleet.
void TestOrvexSimAlarmOut::malformedOutputsRefuseTheFleet()
{
    for (const char *fleet : {R"({"devices": [{"ip": "127.0.1.9", "alarmOutputs": [100]}]})",
                              R"({"devices": [{"ip": "127.0.1.9", "alarmOutputs": "many"}]})",
                              R"({"devices": [{"ip": "127.0.1.9", "alarmOutputs": [0]}]})"}) {
        QCOMPARE(ORVEX_Sim_LoadFleetJson(fleet, int(std::strlen(fleet))), 0);
    }
}

namespace {

// Gives an empty array if the read is refused, otherwise a record of the size asked for.
QByteArray config(ORVEX_HANDLE h, INT32 channel, UINT32 command, int size)
{
    QByteArray record(size, '\0');
    UINT32 returned = 0;
    if (!ORVEX_GetDevConfig(h, channel, command, record.data(), UINT32(size), &returned))
        return QByteArray();
    return record;
}

// The record must hold four bytes from the offset on.
int32_t int32At(const QByteArray &record, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, record.constData() + offset, 4);
    return v;
}

} // namespace

// Replaces the small fleet from init() with the shipped one and pins values of three of its
// devices, so changing those devices in the fleet means changing the numbers here.
void TestOrvexSimAlarmOut::shippedFleetVariesPerDevice()
{
    const QByteArray fleet = shippedFleetForTest();
    QVERIFY(!fleet.isEmpty());
    QCOMPARE(ORVEX_Sim_LoadFleetJson(fleet.constData(), fleet.size()), 1);
    // The warehouse DVR lists more alarm outputs than a trigger record holds (64).
    ORVEX_HANDLE dvr = simLogin("127.0.1.33");
    QVERIFY(dvr);
    QVERIFY(listOutputs(dvr).size() > 64);
    ORVEX_Logout(dvr);
    // Cameras differ in detection mode, schedule and intelligent server.
    ORVEX_HANDLE entrance = simLogin("127.0.1.11");
    ORVEX_HANDLE parking = simLogin("127.0.1.12");
    QVERIFY(entrance && parking);
    // The first integer of this 132-byte record is 0 on one camera and 1 on the other.
    QCOMPARE(int32At(config(entrance, 1, 440, 132), 0), 0);
    QCOMPARE(int32At(config(parking, 1, 440, 132), 0), 1);
    QCOMPARE(int32At(config(entrance, 1, 486, 5476), 12), 51);
    QCOMPARE(int32At(config(parking, 1, 486, 5476), 12), 1);
    const QByteArray plan = config(entrance, 1, 280, 4936);
    // The blocks start at offset 8 and the text lies 8 bytes into a block, so the first block's
    // text is at 16.
    QCOMPARE(QByteArray(plan.constData() + 16), QByteArray("08:00:00"));
    // Block 6, counted from 0, with 552 bytes to a block: 8 + 6 * 552 + 8 = 3328.
    QCOMPARE(QByteArray(plan.constData() + 8 + 6 * 552 + 8), QByteArray("24:00:00"));
    QVERIFY(config(parking, 1, 280, 4936) != plan);
    ORVEX_Logout(entrance);
    ORVEX_Logout(parking);
}

// Includes the moc output below, which the Q_OBJECT class in this source file needs in order to
// link.
QTEST_MAIN(TestOrvexSimAlarmOut)
#include "tst_orvexsim_alarmout.moc"
