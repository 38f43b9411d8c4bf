// The stand-in SDK's maintenance calls (restart, restore by kind), the DHCP switch of the network
// cards and the raw HTTP replies that tests use to shape a device's answers.

#include "orvexsdk.h"
#include "orvexsim.h"
#include "support/simsession.h"
#include "support/testwaits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QtTest>

#include <cstring>

namespace {

// The general restart time is 5000 ms, and the first camera overrides it with 2000 ms, which the
// restart test measures. That camera also carries a stored record, a cloud account and an HTTP
// document, so a restore has known values to return to. The recorder refuses both maintenance
// calls, and the last camera answers one path with raw text.
const char kFleet[] = R"({
  "settings": {"rebootMs": 5000},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "name": "Front door", "rebootMs": 2000,
     "cloud": {"enabled": true, "status": 1, "user": "acct", "registerCode": "RC1"},
     "records": [{"channel": 0, "command": 122, "hex": "0102"}],
     "http": {"/QOAP/V1.0/System/Info": {"Name": "given"}}},
    {"ip": "127.0.1.11", "type": 1},
    {"ip": "127.0.1.12", "type": 101, "faults": {"failCalls": ["ORVEX_Reboot", "ORVEX_RestoreConfig_V30"]}},
    {"ip": "127.0.1.13", "type": 1, "faults": {"rawHttpReplies": {"/QOAP/V1.0/Raw": "<html>busy</html>"}}}
  ]
})";

// Copies the bytes instead of casting the pointer, so the offset need not be aligned. The record
// must have four bytes left at the offset.
int32_t int32At(const QByteArray &rec, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, rec.constData() + offset, 4);
    return v;
}

// Stops at the first zero byte or at the end of the field, so text that fills its whole field is
// not read past it.
QString textAt(const QByteArray &rec, int offset, int room)
{
    const char *p = rec.constData() + offset;
    return QString::fromLatin1(p, int(strnlen(p, size_t(room))));
}

// Channel 0 addresses the device as a whole. An empty array means that the call failed.
QByteArray networkCards(ORVEX_HANDLE h)
{
    QByteArray cards(ORVEX_NET_CARDS_SIZE, '\0');
    UINT32 n = 0;
    if (ORVEX_GetDevConfig(h, 0, ORVEX_GET_NETWORK_CARDS, cards.data(), UINT32(cards.size()), &n) != 1)
        return QByteArray();
    return cards;
}

// Where the address mode of the first card lies in the record of all cards.
constexpr int kModeOffset = ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_OFF_ADDR_MODE;

// Reads the cards, changes the one word and sends everything back, so that the other settings go
// out as they were read. The device has to answer the read, since the copy needs a full record to
// write into.
bool setDhcp(ORVEX_HANDLE h)
{
    QByteArray cards = networkCards(h);
    const int32_t dhcp = ORVEX_ADDR_MODE_DHCP;
    std::memcpy(cards.data() + kModeOffset, &dhcp, 4);
    return ORVEX_SetDevConfig(h, 0, ORVEX_SET_NETWORK_CARDS, cards.constData(), UINT32(cards.size())) == 1;
}

// Logs in as soon as the device is back; null when it stays away longer than the time given.
ORVEX_HANDLE loginWhenBack(const char *ip, int withinMs)
{
    QElapsedTimer timer;
    timer.start();
    // Tries again every 20 ms. The time is checked only between tries, so one long login can
    // overrun the limit.
    while (timer.elapsed() < withinMs) {
        if (ORVEX_HANDLE h = simLogin(ip))
            return h;
        // Waits with the event loop running, so timers and other events are still served between
        // two tries.
        QTest::qWait(20);
    }
    return nullptr;
}

} // namespace

// The fleet is loaded again before every test function and every data row. This matters here more
// than elsewhere, as the tests restart devices and change their stored settings, and the next one
// expects to log in at once.
class TestOrvexSimMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void rebootEndsSessionsAndTakesDeviceAwayForItsRestartTime();
    void refusedCallsLeaveDeviceAsItWas();
    void restoreBringsBackSettingsByKind_data();
    void restoreBringsBackSettingsByKind();
    void restoreRefusesNegativeKind();
    void dhcpWriteIsReadBackAndKeepsAddress();
    void rawHttpReplyIsAnsweredVerbatim();
};

void TestOrvexSimMaintenance::init()
{
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

void TestOrvexSimMaintenance::rebootEndsSessionsAndTakesDeviceAwayForItsRestartTime()
{
    ORVEX_HANDLE h = simLogin("127.0.1.10");
    // Not used for the restart itself; it shows that the restart ends all sessions on the device
    // and not just the caller's.
    ORVEX_HANDLE second = simLogin("127.0.1.10");
    ORVEX_HANDLE other = simLogin("127.0.1.11");
    QVERIFY(h && second && other);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 3);

    QElapsedTimer timer;
    // Started before the call, so the time measured cannot come out shorter than the real absence.
    timer.start();
    QCOMPARE(ORVEX_Reboot(h), 1);
    // Both sessions on the restarted device ended; the other device's stays.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 1);
    QCOMPARE(ORVEX_Logout(second), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));

    // While it restarts, the device looks unreachable: the login ends in a timeout error, not in a
    // refused password.
    QVERIFY(!simLogin("127.0.1.10"));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_TIMEOUT));
    ORVEX_HANDLE back = loginWhenBack("127.0.1.10", kTestWaitMs);
    QVERIFY(back);
    // The device's own 2000 ms less 50 ms for timer tolerance. The general 5000 ms would satisfy
    // this too, as only the lower bound is checked.
    QVERIFY2(timer.elapsed() >= 1950, "the device came back before its restart time");
    QCOMPARE(ORVEX_Logout(back), 1);
    QCOMPARE(ORVEX_Logout(other), 1);
}

void TestOrvexSimMaintenance::refusedCallsLeaveDeviceAsItWas()
{
    ORVEX_HANDLE h = simLogin("127.0.1.12");
    QVERIFY(h);
    QCOMPARE(ORVEX_Reboot(h), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    QCOMPARE(ORVEX_RestoreConfig_V30(h, ORVEX_RESTORE_FACTORY), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    // Still reachable, the session still open.
    QVERIFY(!networkCards(h).isEmpty());
    QCOMPARE(ORVEX_Logout(h), 1);

    // Without a session the call fails for its handle and no device is involved.
    QCOMPARE(ORVEX_Reboot(nullptr), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
}

void TestOrvexSimMaintenance::restoreBringsBackSettingsByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("factory");
    QTest::newRow("defaults") << int(ORVEX_RESTORE_DEFAULTS) << false;
    QTest::newRow("factory") << int(ORVEX_RESTORE_FACTORY) << true;
    // Kind 2 has no meaning of its own in this test and must act like a factory restore.
    QTest::newRow("other kind is factory") << 2 << true;
}

// Changes four kinds of settings, restores, and checks which came back. The stream record and the
// HTTP document return to the fleet's values with every kind; the address mode and the cloud
// switch do so only with a factory restore.
void TestOrvexSimMaintenance::restoreBringsBackSettingsByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, factory);

    ORVEX_HANDLE h = simLogin("127.0.1.10");
    QVERIFY(h);
    // Change a stored record, an HTTP document, the network mode and the cloud switch.
    const QByteArray stream(964, '\x7f');
    QCOMPARE(ORVEX_SetDevConfig(h, 0, ORVEX_SET_STREAM_CFG, stream.constData(), UINT32(stream.size())), 1);
    char *reply = nullptr;
    INT32 length = 0;
    QCOMPARE(
        ORVEX_HttpSendWithWait(h, "/QOAP/V1.0/System/Info", ORVEX_HTTP_SET, "{\"Name\": \"changed\"}", &reply, &length),
        1);
    // The reply belongs to the SDK's allocator, so it goes back through the SDK's own call before
    // the pointer is used again.
    ORVEX_HttpSendDataFree(reply);
    QVERIFY(setDhcp(h));
    // A record of zeros switches the cloud off, while the fleet has it on.
    QByteArray cloud(ORVEX_CLOUD_INFO_SIZE, '\0');
    QCOMPARE(ORVEX_SetNetWorkCloudInfo(h, cloud.constData()), 1);

    QCOMPARE(ORVEX_RestoreConfig_V30(h, kind), 1);
    // A restore restarts the device.
    QCOMPARE(ORVEX_Logout(h), 0);
    QVERIFY(!simLogin("127.0.1.10"));
    // The old handle ended with the restart, so all reads below need a new session.
    h = loginWhenBack("127.0.1.10", kTestWaitMs);
    QVERIFY(h);

    QByteArray record(964, '\0');
    UINT32 n = 0;
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_STREAM_CFG, record.data(), UINT32(record.size()), &n), 1);
    // The fleet gives this record as hex 0102, so the two bytes replace the 0x7f written above.
    QCOMPARE(record.left(2), QByteArray("\x01\x02", 2));
    QCOMPARE(ORVEX_HttpSendWithWait(h, "/QOAP/V1.0/System/Info", ORVEX_HTTP_GET, "{}", &reply, &length), 1);
    QVERIFY(QByteArray(reply).contains("\"given\""));
    ORVEX_HttpSendDataFree(reply);

    const QByteArray cards = networkCards(h);
    // The plain restore leaves the DHCP mode set above; the factory one goes back to static.
    QCOMPARE(int32At(cards, kModeOffset), factory ? ORVEX_ADDR_MODE_STATIC : ORVEX_ADDR_MODE_DHCP);
    QCOMPARE(ORVEX_GetNetWorkCloudInfo(h, cloud.data()), 1);
    QCOMPARE(int32At(cloud, 0), factory ? 1 : 0);
    QCOMPARE(ORVEX_Logout(h), 1);
}

void TestOrvexSimMaintenance::restoreRefusesNegativeKind()
{
    ORVEX_HANDLE h = simLogin("127.0.1.11");
    QVERIFY(h);
    // A negative kind is refused as a bad parameter, unlike the unknown kind 2. The logout below
    // still succeeds, so the device was not restarted.
    QCOMPARE(ORVEX_RestoreConfig_V30(h, -1), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    QCOMPARE(ORVEX_Logout(h), 1);
}

void TestOrvexSimMaintenance::dhcpWriteIsReadBackAndKeepsAddress()
{
    ORVEX_HANDLE h = simLogin("127.0.1.11");
    QVERIFY(h);
    QByteArray cards = networkCards(h);
    // Static is the mode a device starts with, so the DHCP read later must come from the write.
    QCOMPARE(int32At(cards, kModeOffset), ORVEX_ADDR_MODE_STATIC);
    QVERIFY(setDhcp(h));
    cards = networkCards(h);
    QCOMPARE(int32At(cards, kModeOffset), ORVEX_ADDR_MODE_DHCP);

    QByteArray net(ORVEX_NET_ADDR_CFG_SIZE, '\0');
    UINT32 n = 0;
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_NET_ADDR_CFG, net.data(), UINT32(net.size()), &n), 1);
    // Switching to DHCP must not move the device: the address is still the one in the fleet, which
    // the new login below relies on.
    QCOMPARE(textAt(net, ORVEX_NET_ADDR_OFF_IP, ORVEX_NET_ADDR_TEXT_LEN), QStringLiteral("127.0.1.11"));
    QCOMPARE(textAt(net, ORVEX_NET_ADDR_OFF_MASK, ORVEX_NET_ADDR_TEXT_LEN), QStringLiteral("255.255.255.0"));
    QCOMPARE(textAt(net, ORVEX_NET_ADDR_OFF_GATEWAY, ORVEX_NET_ADDR_TEXT_LEN), QStringLiteral("127.0.1.1"));
    QCOMPARE(ORVEX_Logout(h), 1);
    h = simLogin("127.0.1.11");
    QVERIFY(h);
    QCOMPARE(ORVEX_Logout(h), 1);
}

void TestOrvexSimMaintenance::rawHttpReplyIsAnsweredVerbatim()
{
    ORVEX_HANDLE h = simLogin("127.0.1.13");
    QVERIFY(h);
    char *reply = nullptr;
    INT32 length = 0;
    QCOMPARE(ORVEX_HttpSendWithWait(h, "/QOAP/V1.0/Raw", ORVEX_HTTP_GET, "{}", &reply, &length), 1);
    QCOMPARE(QByteArray(reply), QByteArray("<html>busy</html>"));
    // Six characters of opening tag, four of text and seven of closing tag make 17; the closing
    // zero byte is not counted.
    QCOMPARE(length, INT32(17));
    ORVEX_HttpSendDataFree(reply);
    // Other paths keep the usual envelope.
    QCOMPARE(ORVEX_HttpSendWithWait(h, "/QOAP/V1.0/Other", ORVEX_HTTP_GET, "{}", &reply, &length), 1);
    QVERIFY(QByteArray(reply).contains("\"Succeed\""));
    ORVEX_HttpSendDataFree(reply);
    QCOMPARE(ORVEX_Logout(h), 1);
}

QTEST_GUILESS_MAIN(TestOrvexSimMaintenance)
#include "tst_orvexsim_maintenance.moc"
