/*
 * Checks that a simulated camera can be moved to a new IP address by one fixed-size record, sent
 * without a login, and that refused requests leave addresses alone. The fleet is loaded again
 * before each test run, so a move made in one data row does not reach the next. Each table row
 * supplies field values, modifyRecord lays them out at the SDK's offsets, and
 * ORVEX_ModifyDeviceAddr gets the raw bytes. The outcome is then judged from outside, by trying to
 * log in at the old and the new address.
 */
#include "orvexsdk.h"
#include "orvexsim.h"

#include <QByteArray>
#include <QtTest>

#include <cstring>

namespace {

// SNA11 has its MAC written without colons, so that matching across both spellings can be tried
// from the fleet side too. SNA12 is offline, while SNA13 is reachable and fails only the address
// call, which lets the tests tell a timeout from a failed command.
const char *const kFleet = R"({
  "settings": {"latencyMs": 0},
  "devices": [
    {"ip": "127.0.3.10", "type": 2, "serial": "SNA10", "mac": "02:5A:00:03:00:10", "user": "admin", "password": "pw1"},
    {"ip": "127.0.3.11", "type": 2, "serial": "SNA11", "mac": "025A00030011", "user": "admin", "password": "pw1"},
    {"ip": "127.0.3.12", "type": 2, "serial": "SNA12", "mac": "02:5A:00:03:00:12", "user": "admin", "password": "pw1",
     "faults": {"offline": true}},
    {"ip": "127.0.3.13", "type": 2, "serial": "SNA13", "mac": "02:5A:00:03:00:13", "user": "admin", "password": "pw1",
     "faults": {"failCalls": ["ORVEX_ModifyDeviceAddr"]}}
  ]
})";

// Copies at most ORVEX_MODIFY_ADDR_TEXT_LEN bytes and writes no terminator, so the record must be
// zeroed beforehand for shorter text to end in a zero. The offset plus the copied length has to
// stay inside the record, as nothing here checks it.
void putField(QByteArray &rec, int offset, const QByteArray &text)
{
    std::memcpy(rec.data() + offset, text.constData(), size_t(qMin(text.size(), int(ORVEX_MODIFY_ADDR_TEXT_LEN))));
}

QByteArray modifyRecord(const QByteArray &serial, const QByteArray &mac, const QByteArray &ip,
                        const QByteArray &password = "pw1", const QByteArray &mask = "255.255.255.0")
{
    // The zero fill ends the short strings and leaves the bytes between the fields at zero.
    QByteArray rec(ORVEX_MODIFY_ADDR_SIZE, '\0');
    putField(rec, ORVEX_MODIFY_ADDR_OFF_USER, "admin");
    putField(rec, ORVEX_MODIFY_ADDR_OFF_PASSWORD, password);
    putField(rec, ORVEX_MODIFY_ADDR_OFF_IP, ip);
    putField(rec, ORVEX_MODIFY_ADDR_OFF_GATEWAY, "127.0.4.1");
    putField(rec, ORVEX_MODIFY_ADDR_OFF_MASK, mask);
    putField(rec, ORVEX_MODIFY_ADDR_OFF_SERIAL, serial);
    putField(rec, ORVEX_MODIFY_ADDR_OFF_MAC, mac);
    return rec;
}

ORVEX_HANDLE loginAt(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "pw1", nullptr);
}

} // namespace

class TestOrvexSimModifyAddr : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(std::strlen(kFleet)))); }

    void movesDeviceFoundByMacAndSerial_data()
    {
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QByteArray>("mac");
        QTest::addColumn<QByteArray>("oldIp");
        QTest::newRow("colon MAC") << QByteArray("SNA10") << QByteArray("02:5A:00:03:00:10")
                                   << QByteArray("127.0.3.10");
        // Together the rows cover both directions: a bare lower-case MAC against a fleet entry
        // with colons, and a MAC with colons against a bare fleet entry. Both must find the
        // device.
        QTest::newRow("bare lower-case MAC")
            << QByteArray("SNA10") << QByteArray("025a00030010") << QByteArray("127.0.3.10");
        QTest::newRow("fleet MAC without colons")
            << QByteArray("SNA11") << QByteArray("02:5A:00:03:00:11") << QByteArray("127.0.3.11");
    }
    void movesDeviceFoundByMacAndSerial()
    {
        QFETCH(QByteArray, serial);
        QFETCH(QByteArray, mac);
        QFETCH(QByteArray, oldIp);
        const QByteArray rec = modifyRecord(serial, mac, "127.0.4.50");
        // The call takes no session handle, so the user name and password inside the record are
        // what the device checks.
        QCOMPARE(ORVEX_ModifyDeviceAddr(rec.constData()), 1);
        // The old address must stop answering, otherwise the device would have been copied rather
        // than moved.
        QCOMPARE(ORVEX_Login(oldIp.constData(), 80, "admin", "pw1", nullptr), nullptr);
        ORVEX_HANDLE h = loginAt("127.0.4.50");
        QVERIFY(h);
        QByteArray addr(ORVEX_NET_ADDR_CFG_SIZE, '\0');
        UINT32 n = 0;
        QVERIFY(ORVEX_GetDevConfig(h, 0, ORVEX_GET_NET_ADDR_CFG, addr.data(), UINT32(addr.size()), &n));
        // The gateway is read back at byte 40 and the mask at byte 72 of the address record, which
        // shows that the move stored these two along with the IP. Both are read up to their first
        // zero byte.
        QCOMPARE(QString::fromLatin1(addr.constData() + 40), QStringLiteral("127.0.4.1"));
        QCOMPARE(QString::fromLatin1(addr.constData() + 72), QStringLiteral("255.255.255.0"));
        ORVEX_Logout(h);
    }

    void refusesAndKeepsAddress_data()
    {
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QByteArray>("mac");
        QTest::addColumn<QByteArray>("ip");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<uint>("error");
        QTest::newRow("address taken") << QByteArray("SNA10") << QByteArray("025A00030010") << QByteArray("127.0.3.11")
                                       << QByteArray("pw1") << QByteArray("255.255.255.0")
                                       << uint(ORVEX_ERR_IP_CONFLICT);
        QTest::newRow("wrong password") << QByteArray("SNA10") << QByteArray("025A00030010") << QByteArray("127.0.4.60")
                                        << QByteArray("nope") << QByteArray("255.255.255.0")
                                        << uint(ORVEX_ERR_USER_PASSWORD);
        // Serial and MAC must belong to the same device. SNA11 with the MAC of SNA10 matches none,
        // and that is reported as a timeout, just as for a device that does not answer.
        QTest::newRow("serial of another device")
            << QByteArray("SNA11") << QByteArray("025A00030010") << QByteArray("127.0.4.60") << QByteArray("pw1")
            << QByteArray("255.255.255.0") << uint(ORVEX_ERR_TIMEOUT);
        // The serial is matched by exact case, unlike the MAC, where the lower-case form is
        // accepted.
        QTest::newRow("serial case differs")
            << QByteArray("sna10") << QByteArray("025A00030010") << QByteArray("127.0.4.60") << QByteArray("pw1")
            << QByteArray("255.255.255.0") << uint(ORVEX_ERR_TIMEOUT);
        QTest::newRow("invalid address") << QByteArray("SNA10") << QByteArray("025A00030010") << QByteArray("abc")
                                         << QByteArray("pw1") << QByteArray("255.255.255.0")
                                         << uint(ORVEX_ERR_INVALID_PARAM);
        // A real device refuses a mask whose one bits are not contiguous.
        QTest::newRow("mask with gaps") << QByteArray("SNA10") << QByteArray("025A00030010") << QByteArray("127.0.4.60")
                                        << QByteArray("pw1") << QByteArray("255.0.255.0")
                                        << uint(ORVEX_ERR_INVALID_PARAM);
        // Serial, MAC and password are all right here, so the offline fault alone leads to the
        // timeout.
        QTest::newRow("offline") << QByteArray("SNA12") << QByteArray("025A00030012") << QByteArray("127.0.4.60")
                                 << QByteArray("pw1") << QByteArray("255.255.255.0") << uint(ORVEX_ERR_TIMEOUT);
        QTest::newRow("call fault") << QByteArray("SNA13") << QByteArray("025A00030013") << QByteArray("127.0.4.60")
                                    << QByteArray("pw1") << QByteArray("255.255.255.0")
                                    << uint(ORVEX_ERR_COMMAND_FAILED);
    }
    void refusesAndKeepsAddress()
    {
        QFETCH(QByteArray, serial);
        QFETCH(QByteArray, mac);
        QFETCH(QByteArray, ip);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, mask);
        QFETCH(uint, error);
        const QByteArray rec = modifyRecord(serial, mac, ip, password, mask);
        QCOMPARE(ORVEX_ModifyDeviceAddr(rec.constData()), 0);
        // Read straight after the refused call, before the logins below can set an error of their
        // own.
        QCOMPARE(uint(ORVEX_GetLastError()), error);
        ORVEX_HANDLE h = loginAt("127.0.3.10");
        QVERIFY(h);
        ORVEX_Logout(h);
        QCOMPARE(ORVEX_Login("127.0.4.60", 80, "admin", "pw1", nullptr), nullptr);
    }

    void nullRecordIsInvalid()
    {
        QCOMPARE(ORVEX_ModifyDeviceAddr(nullptr), 0);
        QCOMPARE(uint(ORVEX_GetLastError()), uint(ORVEX_ERR_INVALID_PARAM));
    }
};

QTEST_GUILESS_MAIN(TestOrvexSimModifyAddr)
#include "tst_orvexsim_modifyaddr.moc"
