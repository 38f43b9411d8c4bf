// Device list page: discovery answers matched against listed and stored devices, the hand-off to the
// login pipeline, the 1 s dispatcher's limit and guard, and a whole search over a simulated site.

#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "device/dev_discovery.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_sqlQueue.h"
#include "devlist/basic_tableModel.h"
#include "orvexsim.h"
#include "support/devlistpage.h"
#include "support/discoveryfixture.h"
#include "support/testenv.h"
#include "widgets/msgdlg.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

#include <limits>

#include <memory>

namespace {

const char kFleet[] = R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.7.1", "serial": "S01", "model": "VX-IPC-21", "version": "V2.1"},
    {"ip": "127.0.7.2", "serial": "S02", "type": 101, "model": "VX-NVR-8", "version": "V3.0"},
    {"ip": "127.0.7.3", "serial": "S03", "password": "other"},
    {"ip": "127.0.8.1", "serial": "S99"}
  ]
})";

} // namespace

class TestDiscoveryIntake : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void storedDeviceKeepsIdAndProjects();
    void handOffSplitsServersAndStoresAdds();
    void dispatcherKeepsAtMostFortyInFlight();
    void dispatcherDoesNotReenter();
    void eventsOutsideBatchOrMapAreDropped();
    void resultsShownWithoutWaitingForTick();
    void freedPlaceTakesNextEventAtOnce();
    void changedRowsEnterAndLeaveFilteredList();
    void searchFillsTableLogsInAndEnds();
    void sessionsHandedInJustBeforeClosingAreLoggedOut();

private:
    std::unique_ptr<CBasicMainWgt> makePage(qint64 project);

    std::unique_ptr<CTestAppDir> m_dir;
    QList<QList<CUIDeviceBean>> m_handOffs;
};

void TestDiscoveryIntake::initTestCase()
{
    CDevDiscovery::instance()->init();
}

void TestDiscoveryIntake::cleanupTestCase()
{
    ORVEX_Sim_Reset();
}

void TestDiscoveryIntake::init()
{
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDevManager::instance()->ReloadCache();
    m_handOffs.clear();
    CMsgDlg::setExecHook([](CMsgDlg *) { return int(QDialog::Accepted); });
}

void TestDiscoveryIntake::cleanup()
{
    CMsgDlg::setExecHook(nullptr);
    CDbManager::CloseConnection();
    m_dir.reset();
}

std::unique_ptr<CBasicMainWgt> TestDiscoveryIntake::makePage(qint64 project)
{
    auto page = std::make_unique<CBasicMainWgt>();
    page->setLoginHandOff([this](QList<CUIDeviceBean> &devices) { m_handOffs << devices; });
    page->search().setDiscoverFn([](const QString &, const QString &) { return 1; });
    // The tests drive the dispatcher by its tick and count what one tick hands out, however slowly
    // the handlers run here.
    page->dispatcher().setTurnBudget(std::numeric_limits<qint64>::max());
    page->projects().switchProject(int(project));
    // Logout requests of fake handles must not reach the SDK.
    QObject::disconnect(page.get(), &CBasicMainWgt::sigLogout, nullptr, nullptr);
    return page;
}

void TestDiscoveryIntake::storedDeviceKeepsIdAndProjects()
{
    CUIDeviceBean stored = makeListedFromAnswer(7, makeDiscoveryAnswer("127.0.9.20", "ST", "02:00:00:00:00:20"));
    stored.m_setProjectIds = {3};
    QList<CUIDeviceBean> list{stored};
    QCOMPARE(CDevManager::instance()->AddElements(list), 0);

    auto page = makePage(2);
    page->search().slotSearchBtnClicked();
    stDiscoveryBean incoming = makeDiscoveryAnswer("127.0.9.20", "ST", "02:00:00:00:00:20");
    page->search().Update(incoming);
    const QMap<qint64, CUIDeviceBean> map = page->getDevMap();
    QCOMPARE(map.size(), 1);
    QVERIFY(map.contains(7));
    QCOMPARE(map.value(7).m_setProjectIds, (QSet<qint64>{3, 2}));

    // The same device at a new address with another key: the stored address moves.
    stDiscoveryBean moved = makeDiscoveryAnswer("127.0.9.21", "ST", "02:00:00:00:00:20");
    page->search().Update(moved);
    QTRY_COMPARE_WITH_TIMEOUT(CDevManager::instance()->GetAllDevList().value(0).m_strIP, QStringLiteral("127.0.9.21"),
                              30000);
}

void TestDiscoveryIntake::handOffSplitsServersAndStoresAdds()
{
    auto page = makePage(2);
    page->search().slotSearchBtnClicked();
    QSignalSpy servers(page.get(), &CBasicMainWgt::sigPwzLogin);
    for (int i = 1; i <= 3; ++i) {
        stDiscoveryBean bean =
            makeDiscoveryAnswer(QStringLiteral("127.0.9.%1").arg(60 + i), QStringLiteral("H%1").arg(i),
                                QStringLiteral("02:00:00:00:01:%1").arg(i), 80, i == 2 ? 861 : 1);
        page->search().Update(bean);
    }
    page->search().slotUptDcvDevTOut();
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(m_handOffs.first().size(), 2);
    QCOMPARE(servers.size(), 1);
    QCOMPARE(servers.first().first().value<QList<CUIDeviceBean>>().size(), 1);
    QVERIFY(page->dispatcher().isAccepting());
    QTRY_COMPARE(CDevManager::instance()->GetProDevList(2).size(), 3);
}

namespace {

// Queues login results of a batch whose steps stay in flight until the engine answers.
void queueMaintenanceBatch(CBasicMainWgt &page, int count)
{
    QList<CUIDeviceBean> batch;
    for (int i = 1; i <= count; ++i) {
        CUIDeviceBean bean = makeListedFromAnswer(i, makeDiscoveryAnswer(QStringLiteral("127.0.10.%1").arg(i),
                                                                         QStringLiteral("K%1").arg(i),
                                                                         QStringLiteral("02:00:00:00:02:%1").arg(i)));
        bean.m_nEventType = 21;
        bean.m_lpUserID = reinterpret_cast<void *>(quintptr(0x1000 + i));
        batch << bean;
    }
    listDevices(page, batch);
    page.setBatchCfgList(batch);
    for (CUIDeviceBean &bean : batch)
        page.Update(bean);
}

} // namespace

void TestDiscoveryIntake::dispatcherKeepsAtMostFortyInFlight()
{
    auto page = makePage(CBasicMainWgt::kDefaultProjectId); // the default project accepts events
    QVERIFY(page->dispatcher().isAccepting());
    QSignalSpy maintenance(page.get(), &CBasicMainWgt::sigMaintenance);
    queueMaintenanceBatch(*page, 100);
    QCOMPARE(page->dispatcher().queued(), 100);

    page->dispatcher().tick();
    QCOMPARE(page->dispatcher().inFlight(), 40);
    QCOMPARE(maintenance.size(), 40);
    page->dispatcher().tick();
    QCOMPARE(maintenance.size(), 40);

    // One step finishes: one more is dispatched on the next tick, and its handle is dropped from the map.
    CUIDeviceBean done = maintenance.first().at(0).value<CUIDeviceBean>();
    done.m_lOperateStatus = 4;
    page->slotDevCfgFinished(done, true);
    QCOMPARE(page->dispatcher().inFlight(), 39);
    QCOMPARE(page->getDevMap().value(done.m_lDevId).m_lpUserID, nullptr);
    page->dispatcher().tick();
    QCOMPARE(page->dispatcher().inFlight(), 40);
    QCOMPARE(maintenance.size(), 41);
    QCOMPARE(page->dispatcher().queued(), 59);
}

void TestDiscoveryIntake::dispatcherDoesNotReenter()
{
    auto page = makePage(CBasicMainWgt::kDefaultProjectId);
    queueMaintenanceBatch(*page, 45);
    int nestedQueued = -1;
    int emitted = 0;
    connect(page.get(), &CBasicMainWgt::sigMaintenance, this, [&](CUIDeviceBean &) {
        // A modal step would run the event loop here, and the 1 s timer with it.
        if (++emitted == 1) {
            page->dispatcher().tick();
            nestedQueued = page->dispatcher().queued();
        }
    });
    page->dispatcher().tick();
    QCOMPARE(nestedQueued, 5);
    QCOMPARE(emitted, 40);
    QCOMPARE(page->dispatcher().inFlight(), 40);
}

void TestDiscoveryIntake::eventsOutsideBatchOrMapAreDropped()
{
    // A project of its own: the search's end writes the devices its step kept to the database.
    auto page = makePage(2);
    QList<stSqlTask> writes;
    page->projects().sqlQueue()->setExecutor([&writes](const stSqlTask &task) {
        writes << task;
        return 0;
    });
    CUIDeviceBean kept = makeListedFromAnswer(1, makeDiscoveryAnswer("127.0.11.1", "R1", "02:00:00:00:03:01"));
    listDevices(*page, {kept});
    page->search().slotSearchBtnClicked();
    CUIDeviceBean gone = makeListedFromAnswer(2, makeDiscoveryAnswer("127.0.11.2", "R2", "02:00:00:00:03:02"));
    gone.m_nEventType = 27;
    CUIDeviceBean stray = kept;
    stray.m_nEventType = 43; // not in the batch
    CUIDeviceBean searched = kept;
    searched.m_nEventType = 30;
    searched.m_strModel = QStringLiteral("VX%20IPC");
    searched.m_nLoginState = 1;
    for (CUIDeviceBean *bean : {&gone, &stray, &searched})
        page->Update(*bean);
    page->dispatcher().tick();
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QCOMPARE(page->getDevMap().size(), 1);
    QCOMPARE(page->getDevMap().value(1).m_strModel, QStringLiteral("VX IPC"));
    QCOMPARE(page->getDevMap().value(1).m_nLoginState, 1);

    // Only the search result reached the search's step: the search's end stores that one device.
    page->dispatcher().tick();
    page->dispatcher().tick();
    QVERIFY(page->dispatcher().isDrained());
    page->search().slotCheckSearchTOut();
    page->projects().sqlQueue()->waitForDone();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().nType, int(SQL_MODIFY));
    QCOMPARE(writes.first().devices.size(), 1);
    QCOMPARE(writes.first().devices.first().m_lDevId, qint64(1));
}

// The 1 s tick is pushed out of reach in these tests: whatever is dispatched comes from arrivals and freed places.
void TestDiscoveryIntake::resultsShownWithoutWaitingForTick()
{
    auto page = makePage(CBasicMainWgt::kDefaultProjectId);
    page->dispatcher().setTickInterval(3600 * 1000);
    listDevices(*page, {makeListedFromAnswer(1, makeDiscoveryAnswer("127.0.12.1", "T1", "02:00:00:00:04:01"))});
    CUIDeviceBean searched = page->getDevMap().value(1);
    searched.m_nEventType = loginEventCode(ELoginEvent::Search);
    searched.m_nLoginState = 1;
    searched.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;
    page->Update(searched);
    QCoreApplication::processEvents();
    QCOMPARE(page->getDevMap().value(1).m_nLoginState, 1);
    QCOMPARE(page->getFilterDevList().value(0)->m_nLoginState, 1);
    QCOMPARE(shownRows(*page).value(0).m_nLoginState, 1);
}

void TestDiscoveryIntake::freedPlaceTakesNextEventAtOnce()
{
    auto page = makePage(CBasicMainWgt::kDefaultProjectId);
    page->dispatcher().setTickInterval(3600 * 1000);
    QSignalSpy maintenance(page.get(), &CBasicMainWgt::sigMaintenance);
    queueMaintenanceBatch(*page, 45);
    QCoreApplication::processEvents();
    QCOMPARE(page->dispatcher().inFlight(), 40);
    QCOMPARE(maintenance.size(), 40);
    CUIDeviceBean done = maintenance.first().at(0).value<CUIDeviceBean>();
    done.m_lOperateStatus = OPERATE_SUCCEED;
    page->slotDevCfgFinished(done, true);
    QCoreApplication::processEvents();
    QCOMPARE(maintenance.size(), 41);
    QCOMPARE(page->dispatcher().inFlight(), 40);
    QCOMPARE(page->dispatcher().queued(), 4);
}

void TestDiscoveryIntake::changedRowsEnterAndLeaveFilteredList()
{
    auto page = makePage(CBasicMainWgt::kDefaultProjectId);
    page->dispatcher().setTickInterval(3600 * 1000);
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 4; ++i)
        devices << makeListedFromAnswer(i, makeDiscoveryAnswer(QStringLiteral("127.0.13.%1").arg(i),
                                                               QStringLiteral("F%1").arg(i),
                                                               QStringLiteral("02:00:00:00:05:0%1").arg(i)));
    listDevices(*page, devices);
    stFilterCondition succeeded;
    succeeded.all = true;
    succeeded.keyword = getOperateStatusText(OPERATE_LOGIN_SUCCEED);
    page->slotFilter(succeeded);
    QVERIFY(page->getFilterDevList().isEmpty());

    const auto result = [&](qint64 id, OPERATE_STATUS_E status) {
        CUIDeviceBean bean = page->getDevMap().value(id);
        bean.m_nEventType = loginEventCode(ELoginEvent::Search);
        bean.m_lOperateStatus = status;
        bean.m_nLoginState = status == OPERATE_LOGIN_SUCCEED ? 1 : 2;
        page->Update(bean);
        QCoreApplication::processEvents();
    };
    const auto shownIds = [&]() {
        QList<qint64> ids;
        for (const CUIDeviceBean &bean : page->getFilterDevList())
            ids << bean.m_lDevId;
        return ids;
    };
    result(3, OPERATE_LOGIN_SUCCEED);
    result(1, OPERATE_LOGIN_SUCCEED);
    result(4, OPERATE_LOGIN_FAILED);
    QCOMPARE(shownIds(), (QList<qint64>{1, 3}));
    result(2, OPERATE_LOGIN_SUCCEED);
    QCOMPARE(shownIds(), (QList<qint64>{1, 2, 3}));
    // A row that no longer matches leaves; the rest keep their order.
    result(3, OPERATE_LOGIN_FAILED);
    QCOMPARE(shownIds(), (QList<qint64>{1, 2}));
    QCOMPARE(shownRows(*page).size(), 2);
    // The same as a whole pass over the list gives.
    page->slotFilter(succeeded);
    QCOMPARE(shownIds(), (QList<qint64>{1, 2}));
}

void TestDiscoveryIntake::searchFillsTableLogsInAndEnds()
{
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)));
    auto page = std::make_unique<CBasicMainWgt>();
    page->projects().switchProject(2);
    // A search ends once a whole tick of the dispatcher has passed without a login result. The test
    // ticks by hand once every device has answered, so a loaded machine cannot end the search before
    // its logins come back.
    page->dispatcher().setTickInterval(3600 * 1000);
    CUISearchModeBean mode;
    mode.m_strUser = QStringLiteral("admin");
    mode.m_strPassword = QStringLiteral("123456");
    mode.m_lstRanges = {qMakePair(QStringLiteral("127.0.7.1"), QStringLiteral("127.0.7.254"))};
    page->search().setSearchModeBean(mode);
    QSignalSpy logouts(page.get(), &CBasicMainWgt::sigLogout);

    QElapsedTimer clock;
    clock.start();
    page->search().slotSearchBtnClicked();
    QVERIFY(page->search().isSearching());
    const auto answered = [&page]() {
        const QMap<qint64, CUIDeviceBean> devices = page->getDevMap();
        return devices.size() == 3 && std::all_of(devices.cbegin(), devices.cend(),
                                                  [](const CUIDeviceBean &bean) { return bean.m_nLoginState != 0; });
    };
    QTRY_VERIFY(answered());
    QTRY_COMPARE(logouts.size(), 2);
    QVERIFY(page->search().isSearching());
    // One tick closes the round the results came in, the next passes without one; the search ends at its
    // own timer after that. The test ticks on as the dispatcher's timer would, not twice only: on a loaded
    // machine a result may still come in after the first two ticks, and then takes a round of its own.
    const auto tickedAndEnded = [&page]() {
        page->dispatcher().tick();
        return !page->search().isSearching();
    };
    QTRY_VERIFY_WITH_TIMEOUT(tickedAndEnded(), 15000);
    QVERIFY(clock.elapsed() >= 2000);

    const QMap<qint64, CUIDeviceBean> map = page->getDevMap();
    QCOMPARE(map.size(), 3);
    QMap<QString, CUIDeviceBean> byIp;
    for (const CUIDeviceBean &bean : map)
        byIp.insert(bean.m_strIP, bean);
    QCOMPARE(byIp.value("127.0.7.1").m_nLoginState, 1);
    QCOMPARE(byIp.value("127.0.7.1").m_strVersion, QStringLiteral("V2.1"));
    QCOMPARE(byIp.value("127.0.7.2").m_nLoginState, 1);
    QCOMPARE(byIp.value("127.0.7.3").m_nLoginState, 2);
    for (const CUIDeviceBean &bean : map)
        QCOMPARE(bean.m_lpUserID, nullptr);
    QCOMPARE(logouts.size(), 2);
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QCOMPARE(pageModel(*page)->rowCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(CDevManager::instance()->GetProDevList(2).size(), 3, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 20000);
}

void TestDiscoveryIntake::sessionsHandedInJustBeforeClosingAreLoggedOut()
{
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)));
    auto page = std::make_unique<CBasicMainWgt>();
    // Logouts are gathered for a moment before the logout thread gets them; the page closes within
    // that moment, with no event loop turn in between.
    for (const char *ip : {"127.0.7.1", "127.0.7.2"}) {
        CUIDeviceBean bean;
        bean.m_strIP = QString::fromLatin1(ip);
        bean.m_lpUserID = ORVEX_Login(ip, 80, "admin", "123456", nullptr);
        QVERIFY(bean.m_lpUserID);
        emit page->sigLogout(bean);
    }
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 2);
    page.reset();
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), 0);
}

QTEST_MAIN(TestDiscoveryIntake)
#include "tst_discoveryintake.moc"
