// The NVR page's data without a widget: the channel records it reads (bounded addresses, free and analog
// channels, capped counts), the add and delete requests it builds (and the cameras it refuses), and the
// store's merge of the window's devices with its lists of channel addresses and cameras.

#include "device/dev_deviceBean.h"
#include "nvr/nvr_channelRecords.h"
#include "nvr/nvr_store.h"
#include "orvexsdk.h"

#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// Checks the record parsing and request building of nvrrecords, and the bookkeeping of CNvrStore,
// on byte buffers and device maps made in memory. The helpers encode channel records field by
// field or build devices and channels with just the fields a test needs. The parsing and request
// tests then compare single fields at their byte offsets, while each store test feeds a fresh
// store through merge and setChannels and reads the outcome back. Within a store test the order of
// merges matters, because each merge is judged against what the one before it left.
void putInt32(uint8_t *at, int32_t v)
{
    // Copying the bytes works at any offset, aligned or not, and keeps the machine's own byte
    // order.
    std::memcpy(at, &v, 4);
}

// The counterpart of putInt32 for finished requests; the caller must make sure that four bytes are
// left at the position.
int32_t int32At(const char *at)
{
    int32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

// One channel record in readable form. The tests use status 1 for an online channel, 0 for an
// offline one and 2 for a free slot, and type 1 for an analog channel. The address is raw bytes,
// so a test can fill the whole field.
struct RecordSpec
{
    int32_t id;
    int32_t status;
    int32_t type;
    QByteArray address;
    int32_t port;
};

// Lays the records out back to back, ORVEX_CHL_DETAIL_EX_SIZE bytes each, so record i starts at i
// times that size. The buffer starts zeroed, so an address shorter than its field ends in a zero
// byte without one being written.
std::vector<uint8_t> channelRecords(const QList<RecordSpec> &specs)
{
    std::vector<uint8_t> records(size_t(specs.size()) * ORVEX_CHL_DETAIL_EX_SIZE, 0);
    for (int i = 0; i < specs.size(); ++i) {
        uint8_t *e = records.data() + size_t(i) * ORVEX_CHL_DETAIL_EX_SIZE;
        const RecordSpec &s = specs.at(i);
        putInt32(e, s.id);
        putInt32(e + ORVEX_CHL_EX_OFF_STATUS, s.status);
        putInt32(e + ORVEX_CHL_EX_OFF_TYPE, s.type);
        // A longer address is cut at the field's end so that it can't run into the fields behind
        // it; one of exactly that length leaves no terminator.
        std::memcpy(e + ORVEX_CHL_EX_OFF_ADDR, s.address.constData(),
                    size_t(qMin(s.address.size(), ORVEX_CHL_EX_ADDR_LEN)));
        putInt32(e + ORVEX_CHL_EX_OFF_PORT, s.port);
    }
    return records;
}

// The password is the one login field a caller can vary, which is how the merge tests make a
// device differ while its id and address stay the same.
CUIDeviceBean device(qint64 id, const QString &ip, qint64 type, const QString &password = QStringLiteral("123456"))
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = password;
    bean.m_lDevType = type;
    return bean;
}

// Keys each device by its own id, so the devices in one list need distinct ids.
CNvrStore::DeviceMap mapOf(const QList<CUIDeviceBean> &devices)
{
    CNvrStore::DeviceMap map;
    for (const CUIDeviceBean &bean : devices)
        map.insert(bean.m_lDevId, bean);
    return map;
}

stNvrChanInfo channel(const QString &address)
{
    stNvrChanInfo c;
    c.strAddress = address;
    return c;
}

} // namespace

// QtTest runs the private slots in the order they are declared. No state is kept in the class, so
// the tests don't depend on one another.
class TestNvrData : public QObject
{
    Q_OBJECT
private slots:
    void channelRecordsGiveChannelsAndFreeCount();
    void addressIsReadInsideItsField();
    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row and picks up its values with QFETCH.
    void channelCountIsCapped_data();
    void channelCountIsCapped();
    void addRequestLayout();
    void camerasThatDoNotFitAreRefused_data();
    void camerasThatDoNotFitAreRefused();
    void deleteRequestNamesOneChannel();

    void mergeMarksNewAndKnownDevices();
    void goneOrChangedRecordersLoseTheirData();
    void devicesSortByAddressText();
    void firstByIpFindsTheFirstOfAnAddress();
    void channelAddressesCountEveryChannel();
};

void TestNvrData::channelRecordsGiveChannelsAndFreeCount()
{
    const auto records = channelRecords({{1, 1, 0, "127.0.1.10", 80},
                                         {2, 2, 0, "", 0},
                                         {3, 0, 0, "127.0.1.40", 8000},
                                         {4, 1, 1, "", 0},
                                         {5, 2, 0, "", 0}});
    // Starts at a value no count can have, so the check for 2 proves that channelsOf wrote it.
    qint64 free = -1;
    const QList<stNvrChanInfo> channels = nvrrecords::channelsOf(records.data(), 5, QStringLiteral("Analog"), &free);
    QCOMPARE(free, qint64(2));
    // Of the five records, 2 and 5 have status 2 and are only counted as free; 1, 3 and 4 become
    // channels in record order.
    QCOMPARE(channels.size(), 3);
    QCOMPARE(channels.at(0).strKey, QStringLiteral("127.0.1.10_80"));
    QVERIFY(channels.at(0).bOnline);
    QCOMPARE(channels.at(1).strAddress, QStringLiteral("127.0.1.40"));
    QCOMPARE(channels.at(1).lPort, qint64(8000));
    // The channel number comes from the record's id, not its place in the result: the second
    // channel listed is number 3.
    QCOMPARE(channels.at(1).lChannel, qint64(3));
    QVERIFY(!channels.at(1).bOnline);
    // An analog channel shows its number and carries the fixed value in place of an address.
    QCOMPARE(channels.at(2).strKey, QStringLiteral("Analog 4"));
    QCOMPARE(channels.at(2).strAddress, QStringLiteral("Analog Channel"));
}

void TestNvrData::addressIsReadInsideItsField()
{
    // An address that fills its field has no terminator: reading stops at the field's end, not in the
    // port behind it.
    auto records = channelRecords({{1, 1, 0, QByteArray(ORVEX_CHL_EX_ADDR_LEN, 'a'), 0x41414141}});
    // The port bytes 0x41 are the letter A, so a read past the field would add capital letters to
    // the address. The null pointer means that no free count is wanted.
    const QList<stNvrChanInfo> channels = nvrrecords::channelsOf(records.data(), 1, QString(), nullptr);
    QCOMPARE(channels.size(), 1);
    QCOMPARE(channels.at(0).strAddress, QString(ORVEX_CHL_EX_ADDR_LEN, QLatin1Char('a')));
}

void TestNvrData::channelCountIsCapped_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("room");
    QTest::newRow("usual") << 16 << 16;
    QTest::newRow("none") << 0 << 0;
    // A negative count must become 0 rather than turn into a huge size.
    QTest::newRow("negative") << -5 << 0;
    QTest::newRow("huge") << 1000000 << int(nvrrecords::kMaxChannels);
}

void TestNvrData::channelCountIsCapped()
{
    QFETCH(int, reported);
    QFETCH(int, room);
    uint8_t info[ORVEX_DEVICE_INFO_SIZE] = {};
    // channelCountOf takes the reported count from byte 8 of the device info; the rest stays zero.
    putInt32(info + 8, reported);
    QCOMPARE(nvrrecords::channelCountOf(info), room);
}

void TestNvrData::addRequestLayout()
{
    // The é takes two bytes in UTF-8, so the five-character password fills six bytes of the
    // request. This shows that the text is sent as UTF-8.
    CUIDeviceBean camera = device(1, QStringLiteral("127.0.1.10"), 1, QString::fromUtf8("pa\xc3\xa9ss"));
    camera.m_nPort = 8000;
    const QByteArray request = nvrrecords::addChannelRequest(camera);
    QCOMPARE(request.size(), ORVEX_ADD_CHANNEL_REQUEST_SIZE);
    // Building a QByteArray from a plain pointer stops at the first zero byte, so this also checks
    // that the address is terminated.
    QCOMPARE(QByteArray(request.constData() + ORVEX_ADD_CHANNEL_OFF_IP), QByteArray("127.0.1.10"));
    QCOMPARE(int32At(request.constData() + ORVEX_ADD_CHANNEL_OFF_PORT), 8000);
    QCOMPARE(QByteArray(request.constData() + ORVEX_ADD_CHANNEL_OFF_USER), QByteArray("admin"));
    QCOMPARE(QByteArray(request.constData() + ORVEX_ADD_CHANNEL_OFF_PASSWORD), QByteArray("pa\xc3\xa9ss"));
    QCOMPARE(int32At(request.constData() + 652), 2);
    QCOMPARE(int(request.at(656)), 1);
    QCOMPARE(int(request.at(657)), 0);
    QCOMPARE(int32At(request.constData() + 660), 1);
    // Everything else is zero.
    int nonZero = 0;
    for (char c : request)
        nonZero += c != 0;
    // Counts the non-zero bytes: 10 for the address, 2 for port 8000 (0x1F40), 5 for the user, 6
    // for the password, and one each for the values at 652, 656 and 660. A stray byte anywhere
    // else raises the sum above 26.
    QCOMPARE(nonZero, 10 + 2 + 5 + 6 + 1 + 1 + 1);
}

void TestNvrData::camerasThatDoNotFitAreRefused_data()
{
    QTest::addColumn<int>("ipLength");
    QTest::addColumn<int>("userLength");
    QTest::addColumn<int>("passwordLength");
    QTest::addColumn<bool>("accepted");
    // These are the longest texts accepted. Each row below breaks a single limit by one, so a
    // refusal can only come from that field.
    QTest::newRow("all at their limit") << 127 << 255 << 255 << true;
    QTest::newRow("address too long") << 128 << 5 << 6 << false;
    QTest::newRow("user too long") << 9 << 256 << 6 << false;
    QTest::newRow("password too long") << 9 << 5 << 256 << false;
}

void TestNvrData::camerasThatDoNotFitAreRefused()
{
    QFETCH(int, ipLength);
    QFETCH(int, userLength);
    QFETCH(int, passwordLength);
    QFETCH(bool, accepted);
    CUIDeviceBean camera;
    // Plain ASCII filler makes the number of characters equal to the number of bytes.
    camera.m_strIP = QString(ipLength, QLatin1Char('1'));
    camera.m_strUser = QString(userLength, QLatin1Char('u'));
    camera.m_strPassword = QString(passwordLength, QLatin1Char('p'));
    // A refusal shows as an empty request.
    QCOMPARE(!nvrrecords::addChannelRequest(camera).isEmpty(), accepted);
}

void TestNvrData::deleteRequestNamesOneChannel()
{
    const QByteArray request = nvrrecords::deleteChannelRequest(7);
    QCOMPARE(request.size(), ORVEX_CHANNEL_LIST_SIZE);
    // The request starts with the number of channels, here 1, followed by the channel's id.
    QCOMPARE(int32At(request.constData()), 1);
    QCOMPARE(int32At(request.constData() + 4), 7);
    QByteArray result(ORVEX_CHANNEL_LIST_SIZE, '\0');
    // Sets the lowest byte of the first id, which reads as 9 in little-endian order.
    result[4] = 9;
    QCOMPARE(nvrrecords::addedChannelOf(result), qint64(9));
    // A reply too short to hold an id gives -1 instead of being read past its end.
    QCOMPARE(nvrrecords::addedChannelOf(QByteArray(3, '\0')), qint64(-1));
}

void TestNvrData::mergeMarksNewAndKnownDevices()
{
    CNvrStore store;
    const CUIDeviceBean nvr = device(1, QStringLiteral("127.0.1.20"), 101);
    const CUIDeviceBean camera = device(2, QStringLiteral("127.0.1.10"), 1);
    store.merge(mapOf({nvr, camera}));
    QVERIFY(store.isNew(nvr));
    QVERIFY(store.isNew(camera));
    // The same devices again: having been seen in the merge before, they are no longer new.
    store.merge(mapOf({nvr, camera}));
    QVERIFY(!store.isNew(nvr));
    QVERIFY(!store.isNew(camera));
    // A changed password makes the device new again.
    const CUIDeviceBean changed = device(1, QStringLiteral("127.0.1.20"), 101, QStringLiteral("other"));
    store.merge(mapOf({changed, camera}));
    QVERIFY(store.isNew(changed));
    QVERIFY(!store.isNew(camera));
    // Merging once more makes the changed device known, so only markNew can explain that it is new
    // afterwards.
    store.merge(mapOf({changed, camera}));
    store.markNew(QStringLiteral("127.0.1.20"));
    QVERIFY(store.isNew(changed));
    QVERIFY(!store.isNew(camera));
}

void TestNvrData::goneOrChangedRecordersLoseTheirData()
{
    CNvrStore store;
    const CUIDeviceBean a = device(1, QStringLiteral("127.0.1.20"), 101);
    const CUIDeviceBean b = device(2, QStringLiteral("127.0.1.21"), 102);
    store.merge(mapOf({a, b}));
    // Both recorders get data, so what is missing after the next merge was dropped by it.
    for (const QString &ip : {QStringLiteral("127.0.1.20"), QStringLiteral("127.0.1.21")}) {
        stNvrInfo info;
        info.nState = 1;
        store.setNvrInfo(ip, info);
        store.setChannels(ip, {channel(QStringLiteral("127.0.1.10"))});
    }
    // b leaves, a stays unchanged.
    store.merge(mapOf({a}));
    QVERIFY(store.nvrInfo(QStringLiteral("127.0.1.20")));
    QVERIFY(!store.nvrInfo(QStringLiteral("127.0.1.21")));
    QVERIFY(store.channels(QStringLiteral("127.0.1.21")).isEmpty());
    QCOMPARE(store.channels(QStringLiteral("127.0.1.20")).size(), 1);
    // A null result pointer just asks whether the address is known.
    QVERIFY(!store.firstByIp(QStringLiteral("127.0.1.21"), nullptr));
}

void TestNvrData::devicesSortByAddressText()
{
    CNvrStore store;
    store.merge(mapOf({device(1, QStringLiteral("192.168.0.20"), 1), device(2, QStringLiteral("192.168.0.100"), 1),
                       device(3, QStringLiteral("10.0.0.9"), 101), device(4, QStringLiteral("10.0.0.10"), 1)}));
    QStringList order;
    for (const CUIDeviceBean &bean : store.devices())
        order << bean.m_strIP;
    QCOMPARE(order, (QStringList{QStringLiteral("10.0.0.10"), QStringLiteral("10.0.0.9"),
                                 QStringLiteral("192.168.0.100"), QStringLiteral("192.168.0.20")}));
}

void TestNvrData::firstByIpFindsTheFirstOfAnAddress()
{
    // Two devices at one address (a camera listed twice with other logins): the one with the lower id
    // is the first, before and after a merge that drops it.
    CNvrStore store;
    const CUIDeviceBean early = device(7, QStringLiteral("127.0.1.30"), 1, QStringLiteral("first"));
    const CUIDeviceBean late = device(9, QStringLiteral("127.0.1.30"), 1, QStringLiteral("second"));
    const CUIDeviceBean other = device(8, QStringLiteral("127.0.1.4"), 101);
    // The devices are given out of id order, so their place in this list can't decide which one is
    // first.
    store.merge(mapOf({late, other, early}));
    CUIDeviceBean found;
    QVERIFY(store.firstByIp(QStringLiteral("127.0.1.30"), &found));
    QCOMPARE(found.m_lDevId, qint64(7));
    QCOMPARE(found.m_strPassword, QStringLiteral("first"));
    QVERIFY(store.firstByIp(QStringLiteral("127.0.1.4"), &found));
    QCOMPARE(found.m_lDevId, qint64(8));
    QVERIFY(!store.firstByIp(QStringLiteral("127.0.1.3"), &found));

    store.merge(mapOf({late, other}));
    QVERIFY(store.firstByIp(QStringLiteral("127.0.1.30"), &found));
    QCOMPARE(found.m_lDevId, qint64(9));
    QCOMPARE(store.devices().size(), 2);
}

void TestNvrData::channelAddressesCountEveryChannel()
{
    CNvrStore store;
    store.merge(mapOf({device(1, QStringLiteral("127.0.1.13"), 5), device(2, QStringLiteral("127.0.1.10"), 1),
                       device(3, QStringLiteral("127.0.1.41"), 201), device(4, QStringLiteral("127.0.1.20"), 101),
                       device(5, QStringLiteral("127.0.1.14"), 4), device(6, QStringLiteral("127.0.1.16"), 6),
                       device(7, QStringLiteral("127.0.1.17"), 7), device(8, QStringLiteral("127.0.1.18"), 0)}));
    store.setChannels(QStringLiteral("127.0.1.20"),
                      {channel(QStringLiteral("127.0.1.10")), channel(nvrrecords::analogValue())});
    store.setChannels(QStringLiteral("127.0.1.21"), {channel(QStringLiteral("127.0.1.10"))});
    store.rebuildLists();
    // Cameras and stations (types 1 to 6) in list order: a recorder takes an access-control (.14), door
    // (.13) or indoor station (.16) as a channel; display control, recorders and other kinds stay out.
    QCOMPARE(store.ipcList(), (QStringList{QStringLiteral("127.0.1.10"), QStringLiteral("127.0.1.13"),
                                           QStringLiteral("127.0.1.14"), QStringLiteral("127.0.1.16")}));
    // The analog channel's fixed value is left out, since it is not an address.
    QCOMPARE(store.channelAddresses(), (QStringList{QStringLiteral("127.0.1.10"), QStringLiteral("127.0.1.10")}));
    // Recorded twice: one delete leaves it a channel address.
    store.removeChannelAddressOnce(QStringLiteral("127.0.1.10"));
    QVERIFY(store.isChannelAddress(QStringLiteral("127.0.1.10")));
    store.removeChannelAddressOnce(QStringLiteral("127.0.1.10"));
    QVERIFY(!store.isChannelAddress(QStringLiteral("127.0.1.10")));
}

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestNvrData)
#include "tst_nvrdata.moc"
