// The device list page's store without a page: discovery answers matched against listed and stored
// devices, id allocation, the manual-add mode, the project limit and the handle bookkeeping.

#include "device/dev_deviceBean.h"
#include "device/dev_loginEvent.h"
#include "devlist/basic_devListStore.h"
#include "support/discoveryfixture.h"

#include <QtTest>

#include <thread>

// A device listed from the Add dialog at 127.0.9.30 before any answer: no key, no MAC, the typed login.
static CUIDeviceBean addedByHand(qint64 id, int port, const QString &user, const QString &password)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = QStringLiteral("127.0.9.30");
    bean.m_nPort = port;
    bean.m_strUser = user;
    bean.m_strPassword = password;
    return bean;
}

class TestDevListStore : public QObject
{
    Q_OBJECT

private slots:
    void answersMatchListedDevices_data();
    void answersMatchListedDevices();
    void deviceKnownFromItsLoginIsFoundByDiscovery_data();
    void deviceKnownFromItsLoginIsFoundByDiscovery();
    void storedDeviceKeepsIdAndProjectsAndReportsMove();
    void newIdsStayAboveEveryHeldId();
    void manualAddModeCompletesOnlyUnkeyedListedDevices();
    void searchCompletesDeviceAddedOfflineInItsRow();
    void projectLimitRejectsTheRest();
    void defaultProjectKeepsItsOwnCopy();
    void forgetHandleClearsOnlyThatHandle();
    void listReadSharesDevices();
    void intakeReportsChangedIdsOnce();
    void writesReportChangedIds();
    void tryReadNeverWaitsForAWriter();
    void intakeAndReadsRunConcurrently();
};

void TestDevListStore::answersMatchListedDevices_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("firstIp");
    QTest::addColumn<bool>("queued");

    // The listed device: 127.0.9.1:80, serial A1, MAC 02:00:00:00:00:01.
    QTest::newRow("same key changes nothing") << "127.0.9.1"
                                              << "A1"
                                              << "02:00:00:00:00:01" << 80 << 1 << "127.0.9.1" << false;
    QTest::newRow("same MAC and serial moves the address") << "127.0.9.7"
                                                           << "A1"
                                                           << "02:00:00:00:00:01" << 80 << 1 << "127.0.9.7" << false;
    QTest::newRow("same MAC, other serial is another device") << "127.0.9.8"
                                                              << "B2"
                                                              << "02:00:00:00:00:01" << 80 << 2 << "127.0.9.1" << true;
    QTest::newRow("new device at a listed address is not logged in")
        << "127.0.9.1"
        << "C3"
        << "02:00:00:00:00:03" << 80 << 2 << "127.0.9.1" << false;
    QTest::newRow("same address, other port is logged in") << "127.0.9.1"
                                                           << "D4"
                                                           << "02:00:00:00:00:04" << 8000 << 2 << "127.0.9.1" << true;
}

void TestDevListStore::answersMatchListedDevices()
{
    QFETCH(QString, ip);
    QFETCH(QString, serial);
    QFETCH(QString, mac);
    QFETCH(int, port);
    QFETCH(int, devices);
    QFETCH(QString, firstIp);
    QFETCH(bool, queued);

    CDevListStore store;
    store.setCurrentProjectId(CDevListStore::kDefaultProjectId);
    store.setDiscoveryLogin(QStringLiteral("admin"), QStringLiteral("pw"));
    store.replaceAll({makeListedFromAnswer(1, makeDiscoveryAnswer("127.0.9.1", "A1", "02:00:00:00:00:01"))});
    const stDiscoveryBean incoming = makeDiscoveryAnswer(ip, serial, mac, port);
    QVERIFY(store.intake(incoming).isEmpty());

    const CDevListStore::DevMap map = store.devMap();
    QCOMPARE(map.size(), devices);
    QCOMPARE(map.value(1)->m_strIP, firstIp);
    if (firstIp != QLatin1String("127.0.9.1"))
        QCOMPARE(map.value(1)->m_strDevKey, incoming.strKey);
    // A new device of the default project is the default project's too.
    QCOMPARE(store.defaultProjectMap().size(), devices);
    CSharedBeanList pending;
    store.takePending(pending);
    QCOMPARE(!pending.isEmpty(), queued);
    if (queued) {
        const CUIDeviceBean &bean = pending.first();
        QCOMPARE(bean.m_nEventType, loginEventCode(ELoginEvent::Search));
        QCOMPARE(bean.m_strModelSub, QStringLiteral("R2"));
        QCOMPARE(bean.m_nLoginState, 3);
        QCOMPARE(bean.m_strUser, QStringLiteral("admin"));
        QCOMPARE(bean.m_strPassword, QStringLiteral("pw"));
        QCOMPARE(store.discoveredList().size(), 1);
    }
    // Taken once: nothing waits any more.
    QVERIFY(!store.takePending(pending));
}

void TestDevListStore::deviceKnownFromItsLoginIsFoundByDiscovery_data()
{
    QTest::addColumn<QString>("loginMac");

    // A device added by hand learns its MAC from its login, which reads it without the ":" that
    // discovery answers carry; a device may also send its hex digits in lower case.
    QTest::newRow("digits only") << "025A00010014";
    QTest::newRow("digits only, lower case") << "025a00010014";
}

void TestDevListStore::deviceKnownFromItsLoginIsFoundByDiscovery()
{
    QFETCH(QString, loginMac);

    CDevListStore store;
    store.setCurrentProjectId(CDevListStore::kDefaultProjectId);
    CUIDeviceBean added;
    added.m_lDevId = 3;
    added.m_strIP = QStringLiteral("127.0.1.14");
    added.m_nPort = 8000;
    added.m_strSerialNum = QStringLiteral("TST14");
    added.m_strMac = loginMac;
    added.m_strDevKey = makeDevKey(added.m_strSerialNum, added.m_strIP, added.m_strMac, added.m_nPort);
    added.m_nLoginState = 1;
    added.m_lOperateStatus = 0;
    store.replaceAll({added});

    const stDiscoveryBean answer = makeDiscoveryAnswer("127.0.1.14", "TST14", "02:5A:00:01:00:14", 8000);
    QVERIFY(store.intake(answer).isEmpty());

    // One row, with the login it has: a listed device is not logged in again by a search.
    const CDevListStore::DevMap map = store.devMap();
    QCOMPARE(map.keys(), QList<qint64>{3});
    QCOMPARE(map.value(3)->m_nLoginState, 1);
    QCOMPARE(map.value(3)->m_lOperateStatus, qint64(0));
    CSharedBeanList pending;
    store.takePending(pending);
    QVERIFY(pending.isEmpty());
    QVERIFY(store.discoveredList().isEmpty());
    // It takes the answer's key, so the next answer finds it by key alone.
    QCOMPARE(map.value(3)->m_strDevKey, answer.strKey);
    store.intake(answer);
    QCOMPARE(store.size(), 1);
}

void TestDevListStore::storedDeviceKeepsIdAndProjectsAndReportsMove()
{
    CDevListStore store;
    store.setCurrentProjectId(2);
    CUIDeviceBean stored = makeListedFromAnswer(7, makeDiscoveryAnswer("127.0.9.20", "ST", "02:00:00:00:00:20"));
    stored.m_setProjectIds = {3};
    store.setStoredList({stored});

    QVERIFY(store.intake(makeDiscoveryAnswer("127.0.9.20", "ST", "02:00:00:00:00:20")).isEmpty());
    const CDevListStore::DevMap map = store.devMap();
    QCOMPARE(map.keys(), QList<qint64>{7});
    QCOMPARE(map.value(7)->m_setProjectIds, (QSet<qint64>{3, 2}));
    // Another project's device is not the default project's.
    QVERIFY(store.isDefaultProjectEmpty());

    // The same device at a new address with another key: its stored row moves, same serial only.
    const QList<CUIDeviceBean> moved = store.intake(makeDiscoveryAnswer("127.0.9.21", "ST", "02:00:00:00:00:20"));
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.first().m_lDevId, qint64(7));
    QCOMPARE(moved.first().m_strIP, QStringLiteral("127.0.9.21"));
    // The copy waiting for the hand-off (and its store write) carries the new address as well.
    CSharedBeanList pending;
    QVERIFY(store.takePending(pending));
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.first()->m_strIP, QStringLiteral("127.0.9.21"));
    QVERIFY(store.intake(makeDiscoveryAnswer("127.0.9.22", "OTHER", "02:00:00:00:00:20")).isEmpty());

    // A stored device added by hand knows its MAC from its login, without the ":" of the answers.
    CUIDeviceBean byHand = makeListedFromAnswer(8, makeDiscoveryAnswer("127.0.9.30", "HB", ""));
    byHand.m_strMac = QStringLiteral("02a000000030");
    byHand.m_strDevKey.clear();
    store.setStoredList({stored, byHand});
    const QList<CUIDeviceBean> movedByHand =
        store.intake(makeDiscoveryAnswer("127.0.9.31", "HB", "02:A0:00:00:00:30"));
    QCOMPARE(movedByHand.size(), 1);
    QCOMPARE(movedByHand.first().m_lDevId, qint64(8));
    QCOMPARE(movedByHand.first().m_strIP, QStringLiteral("127.0.9.31"));
}

void TestDevListStore::newIdsStayAboveEveryHeldId()
{
    CDevListStore store;
    store.setCurrentProjectId(CDevListStore::kDefaultProjectId);
    store.replaceAll({makeListedFromAnswer(50, makeDiscoveryAnswer("127.0.9.50", "U50", "02:00:00:00:00:50"))});
    store.setCurrentProjectId(2);
    store.takeAll();
    // The database's highest id is lower than the default project's unsaved device.
    store.resetLastDevId(10);
    QCOMPARE(store.lastDevId(), qint64(50));
    store.intake(makeDiscoveryAnswer("127.0.9.51", "N51", "02:00:00:00:00:51"));
    const QList<qint64> ids = store.devMap().keys();
    QCOMPARE(ids.size(), 1);
    QVERIFY(ids.first() > 50);
    // Devices listed since the last reset are above it too.
    store.put(makeListedFromAnswer(90, makeDiscoveryAnswer("127.0.9.90", "N90", "02:00:00:00:00:90")));
    QCOMPARE(store.allocateId(), qint64(91));
}

void TestDevListStore::manualAddModeCompletesOnlyUnkeyedListedDevices()
{
    CDevListStore store;
    store.setCurrentProjectId(CDevListStore::kDefaultProjectId);
    store.setDiscoveryLogin(QStringLiteral("admin"), QStringLiteral("pw"));
    CUIDeviceBean added = addedByHand(4, 80, QStringLiteral("installer"), QStringLiteral("typed-in-the-dialog"));
    added.m_setProjectIds = {5};
    store.replaceAll({added});
    store.setManualAddMode(true);
    QVERIFY(store.isManualAddMode());

    store.intake(makeDiscoveryAnswer("127.0.9.31", "X", "02:00:00:00:00:31"));
    QCOMPARE(store.size(), 1);
    QVERIFY(store.probeDevMap().isEmpty());

    store.intake(makeDiscoveryAnswer("127.0.9.30", "M30", "02:00:00:00:00:30"));
    CUIDeviceBean completed;
    QVERIFY(store.find(4, completed));
    QCOMPARE(completed.m_strSerialNum, QStringLiteral("M30"));
    QCOMPARE(completed.m_setProjectIds, QSet<qint64>{5});
    // The login typed for the device is its own; the search settings' would lock it out.
    QCOMPARE(completed.m_strUser, QStringLiteral("installer"));
    QCOMPARE(completed.m_strPassword, QStringLiteral("typed-in-the-dialog"));
    QCOMPARE(store.probeDevMap().keys(), QList<qint64>{4});
    CSharedBeanList pending;
    QVERIFY(!store.takePending(pending));

    CDevListStore::DevMap probed;
    QVERIFY(store.takeProbe(probed));
    QCOMPARE(probed.keys(), QList<qint64>{4});
    QVERIFY(!store.takeProbe(probed));
}

void TestDevListStore::searchCompletesDeviceAddedOfflineInItsRow()
{
    // Added offline, then missed by the add's own discovery pass: no key, no MAC. A later search that
    // finds it completes that row and logs it in, instead of listing the device a second time.
    CDevListStore store;
    store.setCurrentProjectId(CDevListStore::kDefaultProjectId);
    store.setDiscoveryLogin(QStringLiteral("admin"), QStringLiteral("pw"));
    store.replaceAll({addedByHand(4, 80, QStringLiteral("installer"), QStringLiteral("typed")),
                      addedByHand(6, 8000, QString(), QString())});

    store.intake(makeDiscoveryAnswer("127.0.9.30", "M30", "02:00:00:00:00:30"));
    store.intake(makeDiscoveryAnswer("127.0.9.30", "M31", "02:00:00:00:00:31", 8000));
    QCOMPARE(store.size(), 2);
    const QList<QPair<qint64, QString>> expected = {{4, QStringLiteral("installer")}, {6, QStringLiteral("admin")}};
    for (const auto &e : expected) {
        CUIDeviceBean completed;
        QVERIFY(store.find(e.first, completed));
        QVERIFY(!completed.m_strDevKey.isEmpty());
        QCOMPARE(completed.m_strUser, e.second);
    }
    CSharedBeanList pending;
    QVERIFY(store.takePending(pending));
    QCOMPARE(pending.size(), 2);
    QCOMPARE(pending.at(0)->m_lDevId, qint64(4));
    QCOMPARE(pending.at(1)->m_lDevId, qint64(6));
    // The completed rows reach the project's file as the add's own completion does.
    QCOMPARE(store.probeDevMap().keys(), (QList<qint64>{4, 6}));

    // Found again: the key now knows it. Another device answering from the same address is listed
    // beside it, as before, without a login.
    store.intake(makeDiscoveryAnswer("127.0.9.30", "M30", "02:00:00:00:00:30"));
    store.intake(makeDiscoveryAnswer("127.0.9.30", "Q99", "02:00:00:00:00:99"));
    QCOMPARE(store.size(), 3);
    QVERIFY(!store.takePending(pending));
}

void TestDevListStore::projectLimitRejectsTheRest()
{
    CDevListStore store;
    store.setCurrentProjectId(2);
    QList<CUIDeviceBean> full;
    for (int i = 1; i < CDevListStore::kProjectDevLimit; ++i)
        full.append(makeListedFromAnswer(
            i, makeDiscoveryAnswer(QStringLiteral("127.1.%1.%2").arg(i / 250).arg(i % 250), "F", "")));
    store.replaceAll(full);
    QList<CUIDeviceBean> rejected;
    const QList<CUIDeviceBean> added =
        store.putWithinLimit({makeListedFromAnswer(20001, makeDiscoveryAnswer("127.0.0.2", "A", "")),
                              makeListedFromAnswer(20002, makeDiscoveryAnswer("127.0.0.3", "B", ""))},
                             rejected);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().m_lDevId, qint64(20001));
    QCOMPARE(rejected.size(), 1);
    QCOMPARE(rejected.first().m_lDevId, qint64(20002));
    // A full list takes no discovered device either.
    store.intake(makeDiscoveryAnswer("127.0.0.9", "Z", "02:00:00:00:09:09"));
    QCOMPARE(store.size(), CDevListStore::kProjectDevLimit);
}

void TestDevListStore::defaultProjectKeepsItsOwnCopy()
{
    CDevListStore store;
    store.setCurrentProjectId(CDevListStore::kDefaultProjectId);
    const CUIDeviceBean one = makeListedFromAnswer(1, makeDiscoveryAnswer("127.0.9.1", "A1", ""));
    store.put(one);
    CUIDeviceBean changed = one;
    changed.m_strDevName = QStringLiteral("renamed");
    QVERIFY(store.update(changed));
    QCOMPARE(store.defaultProjectMap().value(1)->m_strDevName, QStringLiteral("renamed"));
    CUIDeviceBean absent = makeListedFromAnswer(2, makeDiscoveryAnswer("127.0.9.2", "A2", ""));
    QVERIFY(!store.update(absent));
    QVERIFY(!store.contains(2));

    // Clearing the shown list keeps the default project's copy; removing drops both.
    QCOMPARE(store.takeAll().size(), 1);
    QVERIFY(!store.isDefaultProjectEmpty());
    store.put(one);
    QCOMPARE(store.remove({one}), 0);
    QVERIFY(store.isDefaultProjectEmpty());
}

void TestDevListStore::forgetHandleClearsOnlyThatHandle()
{
    CDevListStore store;
    store.setCurrentProjectId(CDevListStore::kDefaultProjectId);
    int a = 0;
    int b = 0;
    CUIDeviceBean one = makeListedFromAnswer(1, makeDiscoveryAnswer("127.0.9.1", "A1", ""));
    one.m_lpUserID = &a;
    store.put(one);
    store.forgetHandle(1, &b);
    CUIDeviceBean held;
    QVERIFY(store.find(1, held));
    QCOMPARE(held.m_lpUserID, static_cast<void *>(&a));
    store.forgetHandle(1, &a);
    QVERIFY(store.find(1, held));
    QCOMPARE(held.m_lpUserID, nullptr);
    QCOMPARE(store.defaultProjectMap().value(1)->m_lpUserID, nullptr);
}

void TestDevListStore::listReadSharesDevices()
{
    CDevListStore store;
    store.setCurrentProjectId(CDevListStore::kDefaultProjectId);
    CUIDeviceBean one = makeListedFromAnswer(1, makeDiscoveryAnswer("127.0.9.1", "A1", ""));
    one.m_strDevName = QStringLiteral("shared name");
    store.put(one);
    const CSharedBeanList first = store.devices();
    const CSharedBeanList second = store.devices();
    // Both reads, the shown map and the default project's map hold one bean: a read copies no device.
    QVERIFY(first.first().isSharedWith(second.first()));
    QVERIFY(first.first().isSharedWith(store.defaultProjectMap().value(1)));
    // A change through the store is not seen by an earlier read.
    CUIDeviceBean renamed = one;
    renamed.m_strDevName = QStringLiteral("other");
    store.update(renamed);
    QCOMPARE(first.first()->m_strDevName, QStringLiteral("shared name"));
    QCOMPARE(store.devices().first()->m_strDevName, QStringLiteral("other"));
    QVERIFY(!first.first().isSharedWith(store.devices().first()));
    // Writing a held device through edit() leaves what was read before as it was.
    const CSharedBeanList before = store.devices();
    store.edit([](CDevListStore::DevMap &shown, CDevListStore::DevMap &) { shown[1].edit().m_nPort = 9000; });
    QCOMPARE(before.first()->m_nPort, one.m_nPort);
    QCOMPARE(store.devices().first()->m_nPort, 9000);
}

void TestDevListStore::intakeReportsChangedIdsOnce()
{
    CDevListStore store;
    store.setCurrentProjectId(2);
    store.intake(makeDiscoveryAnswer("127.0.9.1", "A1", "02:00:00:00:00:01"));
    store.intake(makeDiscoveryAnswer("127.0.9.2", "A2", "02:00:00:00:00:02"));
    // The same device again, and then at a new address: listed once, changed once more.
    store.intake(makeDiscoveryAnswer("127.0.9.1", "A1", "02:00:00:00:00:01"));
    const QList<qint64> ids = store.takeChangedIds();
    QCOMPARE(ids.size(), 2);
    QVERIFY(store.takeChangedIds().isEmpty());
    store.intake(makeDiscoveryAnswer("127.0.9.9", "A1", "02:00:00:00:00:01"));
    QCOMPARE(store.takeChangedIds(), QList<qint64>{ids.first()});
}

void TestDevListStore::writesReportChangedIds()
{
    CDevListStore store;
    store.setCurrentProjectId(2);
    const auto withId = [](qint64 id) {
        CUIDeviceBean bean;
        bean.m_lDevId = id;
        return bean;
    };
    const CUIDeviceBean one = withId(1);
    const CUIDeviceBean two = withId(2);
    const CUIDeviceBean absent = withId(9);
    store.put(one);
    store.put(two);
    store.update(one);
    // Not listed: nothing changed.
    store.update(absent);
    QCOMPARE(store.takeChangedIds(), (QList<qint64>{1, 2}));
    store.remove({two});
    store.edit([](CDevListStore::DevMap &shown, CDevListStore::DevMap &) { shown[1].edit().m_nPort = 81; });
    store.markChanged({1});
    QCOMPARE(store.takeChangedIds(), (QList<qint64>{2, 1}));
    QVERIFY(store.takeChangedIds().isEmpty());
}

void TestDevListStore::tryReadNeverWaitsForAWriter()
{
    CDevListStore store;
    CUIDeviceBean one;
    one.m_lDevId = 1;
    store.put(one);
    int seen = 0;
    const auto count = [&seen](const CDevListStore::DevMap &shown, const CDevListStore::DevMap &) {
        seen = shown.size();
    };
    // While a write holds the store the read is refused at once, and f does not run.
    bool refused = false;
    store.edit([&](CDevListStore::DevMap &, CDevListStore::DevMap &) { refused = !store.tryRead(count); });
    QVERIFY(refused);
    QCOMPARE(seen, 0);
    QVERIFY(store.tryRead(count));
    QCOMPARE(seen, 1);
}

void TestDevListStore::intakeAndReadsRunConcurrently()
{
    CDevListStore store;
    store.setCurrentProjectId(2);
    // The discovery thread takes answers while the window thread reads and writes.
    std::thread discovery([&store] {
        for (int i = 0; i < 2000; ++i)
            store.intake(makeDiscoveryAnswer(QStringLiteral("127.2.%1.%2").arg(i / 250).arg(i % 250),
                                             QStringLiteral("T%1").arg(i), QStringLiteral("02:00:00:01:%1").arg(i)));
    });
    int reads = 0;
    while (store.size() < 2000) {
        reads += store.devices().size() >= 0 ? 1 : 0;
        store.setManualAddMode(false);
    }
    discovery.join();
    QVERIFY(reads > 0);
    QCOMPARE(store.devMap().size(), 2000);
    QCOMPARE(store.discoveredList().size(), 2000);
}

QTEST_GUILESS_MAIN(TestDevListStore)
#include "tst_devliststore.moc"
