// The stand-in SDK's recorder channels: binding cameras to free channels and freeing them again, what
// the channel list then reports (and keeps for later sessions), and the refusals: no free channel, the
// same camera twice, analog channels, malformed requests, devices that are no recorders, named faults.

#include "orvexsdk.h"
#include "orvexsim.h"
#include "support/simsession.h"

#include <QByteArray>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// Recorder .20 has one channel of each kind: 1 bound to a camera, 2 analog, 3 and 4 free. The
// tests rely on this order. Camera .11 has a password of its own, so the default credentials fail
// on it. Recorder .21 refuses adding and deleting by the name of the call.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "name": "Gate camera", "model": "IPC-GATE"},
    {"ip": "127.0.1.11", "type": 1, "name": "Yard camera", "password": "other"},
    {"ip": "127.0.1.20", "type": 101, "channels": [
        {"id": 1, "address": "127.0.1.10"},
        {"id": 2, "type": 1, "name": "Analog 2"},
        {"id": 3, "bound": false},
        {"id": 4, "bound": false}]},
    {"ip": "127.0.1.21", "type": 102, "channels": [{"id": 1, "address": "127.0.1.10"}],
     "faults": {"failCalls": ["ORVEX_AddVideoChannel", "ORVEX_DeleteVideoChannel"]}}
  ]
})";

// Copies the bytes instead of casting the pointer, since a field inside a byte record need not be
// aligned for an integer. The value is in the host's byte order, as putInt32 writes it.
int32_t int32At(const uint8_t *at)
{
    int32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

void putInt32(char *at, int32_t v)
{
    std::memcpy(at, &v, 4);
}

// Fills a zeroed request, so each text is terminated by the zeros behind it. Lengths are not
// checked: a text has to be shorter than its field, or it runs into the next one.
QByteArray addRequest(const QByteArray &ip, int32_t port, const QByteArray &user = "admin",
                      const QByteArray &password = "123456")
{
    QByteArray request(ORVEX_ADD_CHANNEL_REQUEST_SIZE, '\0');
    std::memcpy(request.data() + ORVEX_ADD_CHANNEL_OFF_IP, ip.constData(), size_t(ip.size()));
    putInt32(request.data() + ORVEX_ADD_CHANNEL_OFF_PORT, port);
    std::memcpy(request.data() + ORVEX_ADD_CHANNEL_OFF_USER, user.constData(), size_t(user.size()));
    std::memcpy(request.data() + ORVEX_ADD_CHANNEL_OFF_PASSWORD, password.constData(), size_t(password.size()));
    putInt32(request.data() + ORVEX_ADD_CHANNEL_OFF_PROTOCOL, ORVEX_ADD_CHANNEL_PROTOCOL_PRIVATE);
    // The stream is a single byte, unlike the port, protocol and enable fields around it.
    request[ORVEX_ADD_CHANNEL_OFF_STREAM] = 1;
    putInt32(request.data() + ORVEX_ADD_CHANNEL_OFF_ENABLE, 1);
    return request;
}

// Writes the count and then the channel ids, four bytes apart: {1, 2} becomes count 2, then 1 and
// 2. An empty list gives count 0, which the refusals use. The list has to fit into the fixed
// request size.
QByteArray deleteRequest(std::initializer_list<int32_t> channels)
{
    QByteArray request(ORVEX_CHANNEL_LIST_SIZE, '\0');
    putInt32(request.data() + ORVEX_CHANNEL_LIST_OFF_COUNT, int32_t(channels.size()));
    int i = 0;
    for (int32_t channel : channels)
        putInt32(request.data() + ORVEX_CHANNEL_LIST_OFF_IDS + 4 * i++, channel);
    return request;
}

// A decoded copy of one channel record, so the tests can keep and compare it after the buffer is
// gone. channelsOf fills it by position, so the order of the fields matters.
struct Channel
{
    int32_t id;
    int32_t status;
    int32_t type;
    QString address;
    int32_t port;
    QString name;
    int32_t access;
};

// Asks for the channel list and decodes it. A failed query gives an empty list, the same as a
// device without channels.
QList<Channel> channelsOf(ORVEX_HANDLE handle)
{
    std::vector<ORVEX_VIDEO_CHL_DETAIL_S> records(16);
    // Goes in as the number of records there is room for and comes back as the number filled in,
    // so it has to match the size of the vector.
    INT32 count = 16;
    if (!ORVEX_QueryVideoChlDetailListEx(handle, &count, records.data()))
        return {};
    QList<Channel> channels;
    for (int i = 0; i < count; ++i) {
        const uint8_t *e = records[size_t(i)].abyData;
        channels.append({int32At(e), int32At(e + ORVEX_CHL_EX_OFF_STATUS), int32At(e + ORVEX_CHL_EX_OFF_TYPE),
                         QString::fromUtf8(reinterpret_cast<const char *>(e + ORVEX_CHL_EX_OFF_ADDR)),
                         int32At(e + ORVEX_CHL_EX_OFF_PORT),
                         QString::fromUtf8(reinterpret_cast<const char *>(e + ORVEX_CHL_EX_OFF_NAME)),
                         int32At(e + ORVEX_CHL_EX_OFF_ACCESS)});
    }
    return channels;
}

// Counts the unbound channels. A failed query also counts as 0, so a test that expects 0 should
// have checked the list by other means first.
int freeCount(ORVEX_HANDLE handle)
{
    int free = 0;
    for (const Channel &channel : channelsOf(handle))
        free += channel.status == ORVEX_CHL_STATUS_UNBOUND ? 1 : 0;
    return free;
}

} // namespace

class TestOrvexSimChannels : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();

    void addBindsFirstFreeChannelAndKeepsIt();
    void camerasThatDoNotAnswerAreOffline();
    void deleteFreesChannelsForLaterAdds();
    void refusals_data();
    void refusals();
    void refusedDeleteChangesNothing();
};

// Loading the fleet again before each test and each data row puts the channels back to their
// starting state, so adds and deletes do not carry over.
void TestOrvexSimChannels::init()
{
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

void TestOrvexSimChannels::cleanupTestCase()
{
    ORVEX_Sim_Reset();
}

// Adds a camera in one session and looks for it in the next. Channel 1 is bound and 2 is analog,
// so the first free one is 3.
void TestOrvexSimChannels::addBindsFirstFreeChannelAndKeepsIt()
{
    ORVEX_HANDLE nvr = simLogin("127.0.1.20");
    QVERIFY(nvr);
    QCOMPARE(freeCount(nvr), 2);
    // Filled with a pattern so that count 1 and id 3 can only come from the call.
    QByteArray result(ORVEX_CHANNEL_LIST_SIZE, '\x55');
    QCOMPARE(ORVEX_AddVideoChannel(nvr, addRequest("127.0.1.10", 8000).constData(), result.data()), 1);
    QCOMPARE(int32At(reinterpret_cast<const uint8_t *>(result.constData()) + ORVEX_CHANNEL_LIST_OFF_COUNT), 1);
    QCOMPARE(int32At(reinterpret_cast<const uint8_t *>(result.constData()) + ORVEX_CHANNEL_LIST_OFF_IDS), 3);
    QCOMPARE(ORVEX_Logout(nvr), 1);

    // A later session sees the channel: the recorder keeps it for the life of the process.
    nvr = simLogin("127.0.1.20");
    const QList<Channel> channels = channelsOf(nvr);
    QCOMPARE(channels.size(), 4);
    QCOMPARE(freeCount(nvr), 1);
    // A reference into the list above, which has to outlive it. Index 2 is the channel with id 3.
    const Channel &added = channels.at(2);
    QCOMPARE(added.id, 3);
    QCOMPARE(added.address, QStringLiteral("127.0.1.10"));
    QCOMPARE(added.port, 8000);
    QCOMPARE(added.access, ORVEX_ADD_CHANNEL_PROTOCOL_PRIVATE);
    // Nothing answers on port 8000: the camera is recorded but offline.
    QCOMPARE(added.status, 0);
    QCOMPARE(ORVEX_Logout(nvr), 1);
}

// Takes the recorder from two free channels to none with cameras that cannot be reached, then
// starts afresh with one that can. An add succeeds when the channel is recorded, whether or not
// the camera answers.
void TestOrvexSimChannels::camerasThatDoNotAnswerAreOffline()
{
    ORVEX_HANDLE nvr = simLogin("127.0.1.20");
    QByteArray result(ORVEX_CHANNEL_LIST_SIZE, '\0');
    // The same address was accepted on port 8000 in the test before, so a camera counts as the
    // same one by address and port together.
    QCOMPARE(ORVEX_AddVideoChannel(nvr, addRequest("127.0.1.10", 80).constData(), result.data()), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED)); // already recorded on channel 1
    // Uses the default password, while this camera has "other". The add still returns 1 and takes
    // channel 3; the failure shows only in the channel's status.
    QCOMPARE(ORVEX_AddVideoChannel(nvr, addRequest("127.0.1.11", 80).constData(), result.data()), 1);
    // The password is right this time, but the port is not. Being another port, it is no duplicate
    // of the entry just added, and it takes channel 4, the last free one.
    QCOMPARE(ORVEX_AddVideoChannel(nvr, addRequest("127.0.1.11", 81, "admin", "other").constData(), result.data()), 1);
    const QList<Channel> channels = channelsOf(nvr);
    // Wrong password: offline, with a name of the recorder's own.
    QCOMPARE(channels.at(2).status, 0);
    QCOMPARE(channels.at(2).name, QStringLiteral("IPCamera 03"));
    // No such port either.
    QCOMPARE(channels.at(3).status, 0);
    QCOMPARE(freeCount(nvr), 0);
    QCOMPARE(ORVEX_AddVideoChannel(nvr, addRequest("127.0.1.12", 80).constData(), result.data()), 0);
    // A full recorder has an error of its own, distinct from the one for a duplicate camera.
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_NO_RESOURCE));
    ORVEX_Logout(nvr);

    // The right credentials on the right port: online, named after the camera.
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
    nvr = simLogin("127.0.1.20");
    QCOMPARE(ORVEX_AddVideoChannel(nvr, addRequest("127.0.1.11", 80, "admin", "other").constData(), result.data()), 1);
    // Copied by value because the list it comes from is gone at the end of the statement.
    const Channel bound = channelsOf(nvr).at(2);
    QCOMPARE(bound.status, ORVEX_CHL_STATUS_ONLINE);
    QCOMPARE(bound.name, QStringLiteral("Yard camera"));
    ORVEX_Logout(nvr);
}

// Deletes the camera on channel 1 and adds it again. That it is accepted shows that the delete
// also cleared the entry that would have made it a duplicate.
void TestOrvexSimChannels::deleteFreesChannelsForLaterAdds()
{
    ORVEX_HANDLE nvr = simLogin("127.0.1.20");
    QCOMPARE(ORVEX_DeleteVideoChannel(nvr, deleteRequest({1}).constData()), 1);
    const QList<Channel> channels = channelsOf(nvr);
    QCOMPARE(channels.at(0).status, ORVEX_CHL_STATUS_UNBOUND);
    QVERIFY(channels.at(0).address.isEmpty());
    QCOMPARE(freeCount(nvr), 3);
    // The freed channel is the first free one again.
    QByteArray result(ORVEX_CHANNEL_LIST_SIZE, '\0');
    QCOMPARE(ORVEX_AddVideoChannel(nvr, addRequest("127.0.1.10", 80).constData(), result.data()), 1);
    // Channels 1, 3 and 4 are free now. The lowest number is taken, not the one after the last
    // channel bound.
    QCOMPARE(int32At(reinterpret_cast<const uint8_t *>(result.constData()) + ORVEX_CHANNEL_LIST_OFF_IDS), 1);
    QCOMPARE(channelsOf(nvr).at(0).status, ORVEX_CHL_STATUS_ONLINE);
    ORVEX_Logout(nvr);
}

// Each row fills either the add or the remove request and leaves the other empty; refusals() picks
// the call by that.
void TestOrvexSimChannels::refusals_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("add");
    QTest::addColumn<QByteArray>("remove");
    QTest::addColumn<ULONG>("error");

    // Valid in form, and accepted by recorder .20 in the test above. Where it is refused below,
    // the reason is the device it is sent to.
    const QByteArray goodAdd = addRequest("127.0.1.11", 80);
    // An analog channel exists but cannot be removed, which is a failed command. A free or unknown
    // channel is a wrong parameter instead.
    QTest::newRow("analog channel") << "127.0.1.20" << QByteArray() << deleteRequest({2})
                                    << ULONG(ORVEX_ERR_COMMAND_FAILED);
    QTest::newRow("free channel") << "127.0.1.20" << QByteArray() << deleteRequest({3})
                                  << ULONG(ORVEX_ERR_INVALID_PARAM);
    QTest::newRow("unknown channel") << "127.0.1.20" << QByteArray() << deleteRequest({9})
                                     << ULONG(ORVEX_ERR_INVALID_PARAM);
    QTest::newRow("empty list") << "127.0.1.20" << QByteArray() << deleteRequest({}) << ULONG(ORVEX_ERR_INVALID_PARAM);
    QTest::newRow("no address") << "127.0.1.20" << addRequest("", 80) << QByteArray() << ULONG(ORVEX_ERR_INVALID_PARAM);
    QTest::newRow("port 0") << "127.0.1.20" << addRequest("127.0.1.11", 0) << QByteArray()
                            << ULONG(ORVEX_ERR_INVALID_PARAM);
    // Overwrites the user field to its last byte, so no terminating zero is left in it. The
    // replacement is as long as the field, which keeps the fields behind it in place.
    QByteArray unterminated = goodAdd;
    unterminated.replace(ORVEX_ADD_CHANNEL_OFF_USER, ORVEX_ADD_CHANNEL_USER_LEN,
                         QByteArray(ORVEX_ADD_CHANNEL_USER_LEN, 'u'));
    QTest::newRow("user fills its field")
        << "127.0.1.20" << unterminated << QByteArray() << ULONG(ORVEX_ERR_INVALID_PARAM);
    QTest::newRow("camera") << "127.0.1.10" << goodAdd << QByteArray() << ULONG(ORVEX_ERR_NOT_SUPPORTED);
    QTest::newRow("add fault") << "127.0.1.21" << goodAdd << QByteArray() << ULONG(ORVEX_ERR_COMMAND_FAILED);
    // Channel 1 is bound here, and deleting a bound channel works on the other recorder, so this
    // refusal comes from the named fault.
    QTest::newRow("delete fault") << "127.0.1.21" << QByteArray() << deleteRequest({1})
                                  << ULONG(ORVEX_ERR_COMMAND_FAILED);
}

// Sends one refused request and compares the channels before and after it.
void TestOrvexSimChannels::refusals()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, add);
    QFETCH(QByteArray, remove);
    QFETCH(ULONG, error);
    ORVEX_HANDLE handle = simLogin(device.toLatin1().constData());
    QVERIFY(handle);
    const QList<Channel> before = channelsOf(handle);
    QByteArray result(ORVEX_CHANNEL_LIST_SIZE, '\0');
    const ORVEX_RESULT answer = add.isEmpty() ? ORVEX_DeleteVideoChannel(handle, remove.constData())
                                              : ORVEX_AddVideoChannel(handle, add.constData(), result.data());
    QCOMPARE(answer, 0);
    // Read before the list is queried again, so that the error is still the one of the refused
    // call.
    QCOMPARE(ORVEX_GetLastError(), error);
    const QList<Channel> after = channelsOf(handle);
    // The sizes are compared first, so the loop can use one index for both lists. With two empty
    // lists it has nothing to compare.
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(after.at(i).status, before.at(i).status);
    ORVEX_Logout(handle);
}

// A delete request takes effect as a whole or not at all. The channel that could be deleted comes
// first in the list, so a recorder that worked through it one by one would already have freed it.
void TestOrvexSimChannels::refusedDeleteChangesNothing()
{
    ORVEX_HANDLE nvr = simLogin("127.0.1.20");
    // Channel 1 could go, channel 2 is analog: the whole request is refused.
    QCOMPARE(ORVEX_DeleteVideoChannel(nvr, deleteRequest({1, 2}).constData()), 0);
    QCOMPARE(channelsOf(nvr).at(0).status, ORVEX_CHL_STATUS_ONLINE);
    // Without a session the request fails on the handle, even though its content is valid.
    QCOMPARE(ORVEX_DeleteVideoChannel(nullptr, deleteRequest({1}).constData()), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
    ORVEX_Logout(nvr);
}

// The test needs no GUI, so it runs on a QCoreApplication. The moc include below belongs to the
// Q_OBJECT class in this source file.
QTEST_GUILESS_MAIN(TestOrvexSimChannels)
#include "tst_orvexsim_channels.moc"
