// The stand-in SDK's video-intercom calls and platform-access records: handles and arguments are
// checked, per-entry results come back, only the room given is ever written, and the access records
// round-trip through their read commands.

#include "orvexsdk.h"
#include "orvexsim.h"
#include "support/simsession.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// The first station refuses one address out of a batch. The second claims more results than it was
// asked for and lets the delete call succeed once before failing it.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.60", "type": 5, "faults": {"refuseRelatedAddresses": ["10.0.0.2"]}},
    {"ip": "127.0.1.61", "type": 6, "faults": {"overreportRelatedResults": true,
                                                "failAfterCalls": {"ORVEX_DelAllRelatedDeviceInfo": 1}}}
  ]
})";

// The returned length counts the terminating zero, hence n - 1 for the JSON parser. An unknown
// address gives -1, which ends up as an empty object here.
QJsonObject info(const char *ip)
{
    QByteArray buf(1 << 16, '\0');
    const INT32 n = ORVEX_Sim_RelationInfo(ip, buf.data(), buf.size());
    return n > 0 ? QJsonDocument::fromJson(buf.left(n - 1)).object() : QJsonObject();
}

// The address is copied without its terminator and without a length check, so the entry must be
// zeroed and the text shorter than the field. The vectors in the tests start out as zeros.
void fillEntry(uint8_t *e, int seq, const char *address)
{
    std::memcpy(e + ORVEX_REL_OFF_SEQ, &seq, 4);
    std::memcpy(e + ORVEX_REL_OFF_ADDRESS, address, std::strlen(address));
}

} // namespace

class TestOrvexSimRelation : public QObject
{
    Q_OBJECT
private slots:
    // A fresh load before each test gives it the full fleet again, whatever an earlier test stored
    // or deleted.
    void init() { QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, INT32(sizeof(kFleet) - 1)) == 1); }

    void callsCheckHandleAndArguments();
    void resultsPerEntryAndOnlyTheRoomIsWritten();
    void failAfterCallsLetsTheFirstSucceed();
    void accessRecordsRoundTrip();
};

void TestOrvexSimRelation::callsCheckHandleAndArguments()
{
    QCOMPARE(ORVEX_DelAllRelatedDeviceInfo(nullptr), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
    ORVEX_HANDLE h = simLogin("127.0.1.60");
    QVERIFY(h);
    QCOMPARE(ORVEX_SetDeviceLocationInfo(h, nullptr), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    // There really are 65 entries behind the list, so the refusal below is about the count and not
    // about a missing buffer.
    std::vector<uint8_t> entries(size_t(65) * ORVEX_RELATED_DEV_SIZE);
    std::vector<uint8_t> results(size_t(ORVEX_RELATED_BATCH_MAX) * ORVEX_RELATED_RESULT_SIZE);
    ORVEX_RELATED_DEV_LIST_S list{65, 0, entries.data()};
    ORVEX_RELATED_RESULT_LIST_S answer{0, 0, results.data()};
    QCOMPARE(ORVEX_AddRelatedDeviceInfo(h, &list, &answer), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    // The unknown address is reported even though no buffer is given.
    QCOMPARE(ORVEX_Sim_RelationInfo("127.9.9.9", nullptr, 0), -1);
    ORVEX_Logout(h);
}

void TestOrvexSimRelation::resultsPerEntryAndOnlyTheRoomIsWritten()
{
    ORVEX_HANDLE h = simLogin("127.0.1.60");
    std::vector<uint8_t> entries(size_t(2) * ORVEX_RELATED_DEV_SIZE);
    fillEntry(entries.data(), 7, "10.0.0.1");
    fillEntry(entries.data() + ORVEX_RELATED_DEV_SIZE, 8, "10.0.0.2");
    // Room for exactly two results, guarded by a marker behind them.
    std::vector<uint8_t> results(size_t(3) * ORVEX_RELATED_RESULT_SIZE, 0xAB);
    ORVEX_RELATED_DEV_LIST_S list{2, 0, entries.data()};
    ORVEX_RELATED_RESULT_LIST_S answer{0, 0, results.data()};
    // The call as a whole succeeds although one of the two entries is refused; the refusal shows
    // up only in that entry's own result.
    QCOMPARE(ORVEX_AddRelatedDeviceInfo(h, &list, &answer), 1);
    QCOMPARE(answer.ulNum, 2u);
    int32_t id = 0, code = 0;
    std::memcpy(&id, results.data() + ORVEX_RELATED_RESULT_SIZE + ORVEX_RES_OFF_ID, 4);
    std::memcpy(&code, results.data() + ORVEX_RELATED_RESULT_SIZE + ORVEX_RES_OFF_CODE, 4);
    QCOMPARE(id, 8);
    QCOMPARE(code, 1);
    QCOMPARE(results[2 * ORVEX_RELATED_RESULT_SIZE], uint8_t(0xAB));
    // The refused entry must not be kept, which leaves the one with sequence number 7.
    const QJsonArray stored = info("127.0.1.60").value(QLatin1String("entries")).toArray();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.at(0).toObject().value(QLatin1String("seq")).toInt(), 7);
    ORVEX_Logout(h);

    // The same list goes to the station that overreports. The count still holds 2 and the buffer
    // holds old results, so both are reset before the call.
    h = simLogin("127.0.1.61");
    answer.ulNum = 0;
    std::fill(results.begin(), results.end(), 0xAB);
    QCOMPARE(ORVEX_AddRelatedDeviceInfo(h, &list, &answer), 1);
    // A caller therefore has to limit its loop by the number of entries it sent, not by ulNum, or
    // it would read past its buffer.
    QVERIFY(answer.ulNum > 2u); // claims more than it was given room for
    QCOMPARE(results[2 * ORVEX_RELATED_RESULT_SIZE], uint8_t(0xAB));
    ORVEX_Logout(h);
}

void TestOrvexSimRelation::failAfterCallsLetsTheFirstSucceed()
{
    ORVEX_HANDLE h = simLogin("127.0.1.61");
    QCOMPARE(ORVEX_DelAllRelatedDeviceInfo(h), 1);
    QCOMPARE(ORVEX_DelAllRelatedDeviceInfo(h), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    // The count stays at 1, so the failed second call deleted nothing.
    QCOMPARE(info("127.0.1.61").value(QLatin1String("deleted")).toInt(), 1);
    ORVEX_Logout(h);
}

void TestOrvexSimRelation::accessRecordsRoundTrip()
{
    ORVEX_HANDLE h = simLogin("127.0.1.60");
    QByteArray rec(ORVEX_INTELLIGENT_SERVER_SIZE, '\0');
    UINT32 n = 0;
    // A record that was never written reads as zeros, and the read itself succeeds.
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_INTELLIGENT_SERVER, rec.data(), UINT32(rec.size()), &n), 1);
    QCOMPARE(rec, QByteArray(ORVEX_INTELLIGENT_SERVER_SIZE, '\0'));
    // The text is exactly 8 characters long; the zeros already in the record terminate it.
    std::memcpy(rec.data() + ORVEX_ISRV_OFF_SERVER_IP, "10.1.2.3", 8);
    QCOMPARE(ORVEX_SetDevConfig(h, 0, ORVEX_SET_INTELLIGENT_SERVER, rec.constData(), UINT32(rec.size())), 1);
    // Written before the first record is read back, and filled with another value, so that records
    // kept in the same place would overwrite each other and show.
    QByteArray manage(ORVEX_MANAGE_SERVER_SIZE, '\x11');
    QCOMPARE(ORVEX_SetDevConfig(h, 0, ORVEX_SET_MANAGE_SERVER, manage.constData(), UINT32(manage.size())), 1);
    QByteArray back(ORVEX_INTELLIGENT_SERVER_SIZE, '\0');
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_INTELLIGENT_SERVER, back.data(), UINT32(back.size()), &n), 1);
    QCOMPARE(back, rec);
    QByteArray manageBack(ORVEX_MANAGE_SERVER_SIZE, '\0');
    QCOMPARE(ORVEX_GetDevConfig(h, 0, ORVEX_GET_MANAGE_SERVER, manageBack.data(), UINT32(manageBack.size()), &n), 1);
    QCOMPARE(manageBack, manage);
    ORVEX_Logout(h);
}

QTEST_GUILESS_MAIN(TestOrvexSimRelation)
#include "tst_orvexsim_relation.moc"
