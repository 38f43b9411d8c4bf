// The device list page's command groups driven without any widget: a host stands in for the page, and
// the groups work on a real store and login dispatcher.

#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "device/dev_jobRunner.h"
#include "device/dev_loginEvent.h"
#include "device/dev_metaTypes.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_addCommands.h"
#include "devlist/basic_devListCommandHost.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_mdfIpCommands.h"
#include "devlist/basic_operationCommands.h"
#include "devlist/basic_searchCommands.h"
#include "devlist/basic_sqlQueue.h"
#include "support/devfixture.h"
#include "support/discoveryfixture.h"
#include "support/testenv.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"

#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

// The port is fixed at 80, so two devices built with one address also share address and port,
// which the duplicate check in the refresh test relies on.
CUIDeviceBean dev(qint64 id, const QString &ip, qint64 type = 1)
{
    return makeListedDevice(id, ip, 80, type);
}

// The result points at nothing and must not be dereferenced. Pass a nonzero number, since 0 gives
// null, which the tests use for a device without a login.
void *fakeHandle(quintptr n)
{
    return reinterpret_cast<void *>(n);
}

// Order and duplicates are kept, so comparing the result with a list also checks the order of the
// devices and that none came twice.
QList<qint64> ids(const QList<CUIDeviceBean> &devices)
{
    QList<qint64> out;
    for (const CUIDeviceBean &bean : devices)
        out << bean.m_lDevId;
    return out;
}

// What the page does for its command groups, recorded.
class CFakeHost : public IDevListCommandHost
{
public:
    // Keeps a reference only, so the dispatcher has to outlive the host.
    explicit CFakeHost(CLoginEventDispatcher &dispatcher)
        : m_dispatcher(dispatcher)
    {}

    QWidget *dialogParent() override { return nullptr; }
    // Keeps the text alone and answers Accepted at once. Questions asked through CMsgDlg don't
    // come here; the exec hook set in init() records those in m_questions.
    int showMessage(int, const QString &text) override
    {
        messages << text;
        return QDialog::Accepted;
    }
    // Both kinds of wait dialog set the same flag, so a test can tell that one is up but not
    // which.
    void showWaitDlg(bool, bool) override { waitShown = true; }
    void showDeviceWait(const QString &, bool) override { waitShown = true; }
    void hideWaitDlg() override { waitShown = false; }
    void resetBatchProgress(int total) override { progressTotal = total; }
    void stepBatchProgress() override { ++progressDone; }
    // An empty selection is refused with a message written here, so a test that expects "Please
    // select devices." shows that the command went through this call and stopped on false.
    bool collectSelectedDevs(QList<CUIDeviceBean> &devices) override
    {
        devices = selected;
        if (selected.isEmpty()) {
            messages << QStringLiteral("Please select devices.");
            return false;
        }
        return true;
    }
    QList<CUIDeviceBean> selectedDevsOfPage() const override { return selected; }
    int selectedCount() const override { return selected.size(); }
    void clearSelection() override { selected.clear(); }
    const QList<CUIDeviceBean> &pageDevices() const override { return rows; }
    int currentRow() const override { return row; }
    // Whatever list type the page keeps its filtered devices in.
    using FilteredList = std::decay_t<decltype(std::declval<const IDevListCommandHost &>().filteredDevices())>;
    const FilteredList &filteredDevices() const override { return filtered; }
    // Everything passes the filter, so no result in these tests depends on filter settings.
    bool isDevMatchFilter(const CUIDeviceBean &) const override { return true; }
    // The parameter hides the free function ids() here; what gets appended is the list as passed
    // in, one entry per call.
    void refilter(const QList<qint64> &ids) override { refilters << ids; }
    void refilterAll() override { ++wholeRefilters; }
    // Starts no login. The list is copied as it stood at the call, and a test plays the login's
    // part by editing one of these copies and posting it to the dispatcher.
    void handToLogin(QList<CUIDeviceBean> &devices) override { handOffs << devices; }
    // Takes the device out of the dispatcher's batch and releases the dispatcher when leaveBatch()
    // returns true. The id is recorded either way, so a device finished twice would appear twice.
    void finishLoginEvent(CUIDeviceBean &bean) override
    {
        bool empty = false;
        if (m_dispatcher.leaveBatch(bean.m_lDevId, empty))
            m_dispatcher.release();
        finished << bean.m_lDevId;
    }
    void updateDevInfo(CUIDeviceBean &bean) override { updated << bean.m_lDevId; }
    // Here ids() is the free function: only the kind and the device ids are kept, so tests can
    // check which devices a task covers but not the values written.
    void addSqlTask(int kind, QList<CUIDeviceBean> &devices) override { sqlTasks << qMakePair(kind, ids(devices)); }

    QList<CUIDeviceBean> selected;
    QList<CUIDeviceBean> rows;
    FilteredList filtered;
    int row = -1;
    QStringList messages;
    bool waitShown = false;
    // Starts at -1 so that a reset to 0 devices can be told from no reset at all.
    int progressTotal = -1;
    int progressDone = 0;
    // The devices of each refilter asked for.
    QList<QList<qint64>> refilters;
    int wholeRefilters = 0;
    QList<QList<CUIDeviceBean>> handOffs;
    QList<qint64> finished;
    QList<qint64> updated;
    QList<QPair<int, QList<qint64>>> sqlTasks;

private:
    CLoginEventDispatcher &m_dispatcher;
};

} // namespace

// Each test builds a command group over a fresh store, dispatcher and host, calls its slots
// directly and then reads what the host recorded. Logins are imitated: a test posts edited copies
// of the handed-over devices and calls tick() to have them delivered.
class TestDevListCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The signal spies hand device lists back as QVariant values,
    // which needs their types known to the meta-object system by then.
    void initTestCase() { registerDeviceMetaTypes(); }
    void init();
    void cleanup();

    void restartReachesTheEngineOnlyWhenConfirmed_data();
    void restartReachesTheEngineOnlyWhenConfirmed();
    void operationsRefuseUnservedTypes();
    void addressResultMovesTheDeviceAndStoresThePage_data();
    void addressResultMovesTheDeviceAndStoresThePage();
    void addressChangeRefusesTypesWithoutIt();
    void loggedInRecorderLeavesItsChannelsWithoutHandles();
    void emptyChannelRequestAnswersAtOnce();
    void foundDevicesGoToLoginInSlices();
    void refreshLogsInTheChosenDevicesAndStoresThem();
    void searchSaysWhenItFindsNothingNew();
    void searchOverALargeStoreDiscoversOnceItIsRead_data();
    void searchOverALargeStoreDiscoversOnceItIsRead();

private:
    // The search and adding groups over the fake host; the search keeps channel lists in the adding group.
    struct SearchRig
    {
        // The member order matters: the directory comes first so it is in place when the groups
        // are built, and search comes before add because add is constructed with a reference to
        // it.
        explicit SearchRig(TestDevListCommands &test);
        CTestAppDir dir;
        CDevListSearchCommands search;
        CDevListAddCommands add;
    };

    std::unique_ptr<CDevListStore> m_store;
    std::unique_ptr<CLoginEventDispatcher> m_dispatcher;
    std::unique_ptr<CFakeHost> m_host;
    // Read by the hook each time a box is run. init() clears the questions but not this answer, so
    // a test that depends on it has to set it first.
    int m_answer = QDialog::Accepted;
    QStringList m_questions;
};

// Qt Test calls this before every test and again before every data row, so no row sees devices,
// batches or records left by another.
void TestDevListCommands::init()
{
    m_store = std::make_unique<CDevListStore>();
    m_store->setCurrentProjectId(2);
    m_dispatcher = std::make_unique<CLoginEventDispatcher>();
    // Dispatches only when the test ticks.
    m_dispatcher->setTickInterval(3600 * 1000);
    m_host = std::make_unique<CFakeHost>(*m_dispatcher);
    m_questions.clear();
    // Takes the place of running the box, so no dialog opens and blocks the test. The hook
    // captures this object and must be removed again, which cleanup() does.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_questions << box->messageLabel()->text();
        return m_answer;
    });
}

void TestDevListCommands::cleanup()
{
    CMsgDlg::setExecHook(nullptr);
    // The host goes before the dispatcher it refers to, the reverse of the order in init().
    m_host.reset();
    m_dispatcher.reset();
    m_store.reset();
}

void TestDevListCommands::restartReachesTheEngineOnlyWhenConfirmed_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("confirmed") << int(QDialog::Accepted);
    QTest::newRow("declined") << int(QDialog::Rejected);
}

void TestDevListCommands::restartReachesTheEngineOnlyWhenConfirmed()
{
    QFETCH(int, answer);
    // Has to be set before the slot is called, because the hook reads it while slotRestart() is
    // still running.
    m_answer = answer;
    CDevListOperationCommands ops(*m_host, *m_store, *m_dispatcher);
    QList<qint64> restarts;
    // Sender and receiver live in one thread, so the lambda runs during the emit and the id is in
    // the list by the time tick() returns.
    connect(&ops, &CDevListOperationCommands::sigMtnRestart, this,
            [&restarts](CUIDeviceBean &bean) { restarts << bean.m_lDevId; });
    // Types 1 and 101 are both accepted for a restart; the next test uses type 7 for a refusal.
    m_host->selected = {dev(1, QStringLiteral("10.0.0.1")), dev(2, QStringLiteral("10.0.0.2"), 101)};

    ops.slotRestart();
    // Two devices are selected, yet there is one question for the whole command.
    QCOMPARE(m_questions, QStringList{QStringLiteral("Restart the devices?")});
    // Declining must leave nothing behind: no login handed over and no batch open in the
    // dispatcher, or the next command would find it occupied.
    if (answer != QDialog::Accepted) {
        QCOMPARE(ops.confirmation(), CDevListOperationCommands::EConfirm::Ended);
        QVERIFY(m_host->handOffs.isEmpty());
        QVERIFY(m_dispatcher->batch().isEmpty());
        return;
    }
    QCOMPARE(ops.confirmation(), CDevListOperationCommands::EConfirm::Confirmed);
    QCOMPARE(m_host->handOffs.size(), 1);
    QCOMPARE(ids(m_host->handOffs.first()), (QList<qint64>{1, 2}));
    for (const CUIDeviceBean &bean : m_host->handOffs.first())
        QCOMPARE(bean.m_nEventType, loginEventCode(ELoginEvent::Restart));
    // The selection the page shows keeps its own code: only the handed-over copies carry the command.
    QCOMPARE(m_host->selected.first().m_nEventType, 0);
    QCOMPARE(m_host->progressTotal, 2);
    QVERIFY(m_host->waitShown);

    // Device 1 logs in and goes to the engine; device 2 does not and ends with its failed row.
    CUIDeviceBean in = m_host->handOffs.first().at(0);
    // The result is a copy of the handed-over device, so it still carries the Restart event code;
    // the handle is what marks the login as successful.
    in.m_lpUserID = fakeHandle(1);
    CUIDeviceBean out = m_host->handOffs.first().at(1);
    out.m_lOperateStatus = OPERATE_LOGIN_FAILED;
    // Posting only queues the results. With the tick interval set to an hour in init(), nothing is
    // delivered until the explicit tick, which here delivers both.
    m_dispatcher->post(in);
    m_dispatcher->post(out);
    m_dispatcher->tick();
    QCOMPARE(restarts, QList<qint64>{1});
    QCOMPARE(m_host->updated, QList<qint64>{2});
    // Device 1 is missing here because its login succeeded and its restart has only just been
    // passed on; only the failed login ends its event at this point.
    QCOMPARE(m_host->finished, QList<qint64>{2});
}

void TestDevListCommands::operationsRefuseUnservedTypes()
{
    CDevListOperationCommands ops(*m_host, *m_store, *m_dispatcher);
    // One unserved type is enough to refuse the whole selection, although device 1 alone could be
    // restarted.
    m_host->selected = {dev(1, QStringLiteral("10.0.0.1")), dev(2, QStringLiteral("10.0.0.2"), 7)};
    ops.slotRestart();
    ops.slotPswdManage();
    QCOMPARE(m_host->messages,
             (QStringList{QStringLiteral("Unsupported device type."), QStringLiteral("Unsupported device type.")}));
    // The type is checked before the user is asked, so a command that can't run never raises its
    // question.
    QVERIFY(m_questions.isEmpty());
    QVERIFY(m_host->handOffs.isEmpty());

    m_host->selected.clear();
    m_host->messages.clear();
    ops.slotMaintain();
    QCOMPARE(m_host->messages, QStringList{QStringLiteral("Please select devices.")});
    QVERIFY(m_host->handOffs.isEmpty());
}

// Three cases: a success status moves the device, a failure status leaves it, and the same failure
// status moves it when the caller says any status counts.
void TestDevListCommands::addressResultMovesTheDeviceAndStoresThePage_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<bool>("anyStatus");
    QTest::addColumn<bool>("moved");
    QTest::newRow("success") << qint64(OPERATE_MODIFY_SUCCEED) << false << true;
    QTest::newRow("failure") << qint64(OPERATE_MODIFY_FAILED) << false << false;
    QTest::newRow("related page, any status") << qint64(OPERATE_MODIFY_FAILED) << true << true;
}

void TestDevListCommands::addressResultMovesTheDeviceAndStoresThePage()
{
    QFETCH(qint64, status);
    QFETCH(bool, anyStatus);
    QFETCH(bool, moved);
    CDevListMdfIpCommands mdfIp(*m_host, *m_store, *m_dispatcher, nullptr);
    // Device 6 is there to separate the two effects checked below: it must be absent from the
    // refilter but present in the stored page.
    m_store->replaceAll({dev(5, QStringLiteral("10.0.0.5")), dev(6, QStringLiteral("10.0.0.6"))});

    CBatchEditNetAddrBean result;
    // This carries the device id, not a row: the store holds two devices, and 5 selects the one
    // with that id.
    result.m_lIndex = 5;
    result.m_lStatus = status;
    // The text fields are positional: the third is the new address, the fourth the mask and the
    // fifth the gateway, as the checks below show.
    result.m_strText3 = QStringLiteral("10.0.1.50");
    result.m_strText4 = QStringLiteral("255.255.0.0");
    result.m_strText5 = QStringLiteral("10.0.0.1");
    mdfIp.applyAddressChange(result, anyStatus);

    CUIDeviceBean held;
    QVERIFY(m_store->find(5, held));
    QCOMPARE(held.m_strIP, moved ? QStringLiteral("10.0.1.50") : QStringLiteral("10.0.0.5"));
    if (moved) {
        QCOMPARE(held.m_strMask, QStringLiteral("255.255.0.0"));
        QCOMPARE(held.m_strGateway, QStringLiteral("10.0.0.1"));
        // The next search recognises the device under its new address.
        QCOMPARE(held.m_strDevKey, makeDevKey(held.m_strSerialNum, held.m_strIP, held.m_strMac, int(held.m_nPort)));
    }
    // Only the device the result names is filtered again.
    QCOMPARE(m_host->refilters, (QList<QList<qint64>>{QList<qint64>{5}}));
    // Expected in all three rows: the store is written once with both devices even when the
    // address did not change.
    QCOMPARE(m_host->sqlTasks.size(), 1);
    QCOMPARE(m_host->sqlTasks.first().first, int(SQL_MODIFY));
    QCOMPARE(m_host->sqlTasks.first().second, (QList<qint64>{5, 6}));
}

void TestDevListCommands::addressChangeRefusesTypesWithoutIt()
{
    CDevListMdfIpCommands mdfIp(*m_host, *m_store, *m_dispatcher, nullptr);
    m_host->rows = {dev(1, QStringLiteral("10.0.0.1")), dev(2, QStringLiteral("10.0.0.2"), 861),
                    dev(3, QStringLiteral("10.0.0.3"), 501)};
    // Support is judged over the whole list. Type 1 passes alone, but together with type 861 the
    // answer is no, and type 501 is refused by itself.
    QVERIFY(mdfIp.isModifyIpSupported({m_host->rows.at(0)}));
    QVERIFY(!mdfIp.isModifyIpSupported({m_host->rows.at(0), m_host->rows.at(1)}));
    QVERIFY(!mdfIp.isModifyIpSupported({m_host->rows.at(2)}));

    m_host->selected = {m_host->rows.at(1)};
    // The spy has to exist before the click, or a configuration read started by it would go
    // unnoticed.
    QSignalSpy reads(&mdfIp, &CDevListMdfIpCommands::sigGetCfgInfo);
    mdfIp.slotMdfIPBtnClicked();
    QCOMPARE(m_host->messages, QStringList{QStringLiteral("Unsupported device type.")});
    QCOMPARE(reads.size(), 0);
}

void TestDevListCommands::loggedInRecorderLeavesItsChannelsWithoutHandles()
{
    SearchRig rig(*this);
    CDevListAddCommands &add = rig.add;
    CUIDeviceBean nvr = dev(9, QStringLiteral("10.0.0.9"), 101);
    nvr.m_lpUserID = fakeHandle(9);
    // The channels get ids 101 and 102 and share the recorder's address and handle, as they are
    // reached through its login.
    for (int i = 1; i <= 2; ++i) {
        CUIDeviceBean channel = dev(100 + i, QStringLiteral("10.0.0.9"));
        channel.m_lChannelId = i;
        channel.m_lpUserID = fakeHandle(9);
        nvr.m_lstChannels << channel;
    }
    // The bean is passed by reference and its channel list is moved out of it into the adding
    // group's two maps, which the checks below read.
    add.getNvrChannelList(nvr);

    QVERIFY(nvr.m_lstChannels.isEmpty());
    const QList<CUIDeviceBean> channels = add.nvrChannelMap().value(9);
    QCOMPARE(channels.size(), 2);
    for (const CUIDeviceBean &channel : channels)
        QCOMPARE(channel.m_lpUserID, nullptr);
    QCOMPARE(add.channelTreeMap().value({QStringLiteral("10.0.0.9_80")}).size(), 2);

    // A camera has no channel list of its own.
    CUIDeviceBean camera = dev(10, QStringLiteral("10.0.0.10"));
    camera.m_lpUserID = fakeHandle(10);
    add.getNvrChannelList(camera);
    QVERIFY(!add.nvrChannelMap().contains(10));
}

void TestDevListCommands::emptyChannelRequestAnswersAtOnce()
{
    SearchRig rig(*this);
    CDevListAddCommands &add = rig.add;
    QSignalSpy finished(&add, &CDevListAddCommands::sigUpdateDevChannelFinished);
    QList<CUIDeviceBean> none;
    add.slotUpdateDevChannelInfo(none);
    // Checked without running the event loop, so the signal must come from inside the slot; a
    // caller waiting for it would otherwise hang on an empty request.
    QCOMPARE(finished.size(), 1);
    QVERIFY(m_host->handOffs.isEmpty());
    QVERIFY(m_dispatcher->isAccepting());
}

// The callback uses add, which is not yet constructed when search is. That holds as long as search
// only stores the callback in its constructor and calls it later.
TestDevListCommands::SearchRig::SearchRig(TestDevListCommands &test)
    : search(*test.m_host, *test.m_store, *test.m_dispatcher,
             [this](CUIDeviceBean &bean) { add.getNvrChannelList(bean); })
    , add(*test.m_host, *test.m_store, *test.m_dispatcher, search, nullptr)
{
    // Sends nothing to the network; the tests supply the answers themselves through Update().
    search.setDiscoverFn([](const QString &, const QString &) { return 1; });
}

void TestDevListCommands::foundDevicesGoToLoginInSlices()
{
    SearchRig rig(*this);
    CDevListSearchCommands &search = rig.search;
    QSignalSpy servers(&search, &CDevListSearchCommands::sigPwzLogin);
    QSignalSpy changed(&search, &CDevListSearchCommands::sigDevicesChanged);
    QSignalSpy counts(&search, &CDevListSearchCommands::sigUpdateDevCount);
    int found = 0;
    const auto discover = [&](int count) {
        for (int end = found + count; found < end; ++found) {
            stDiscoveryBean answer = makeDiscoveryAnswer(
                QStringLiteral("127.0.%1.%2").arg(20 + found / 200).arg(1 + found % 200),
                QStringLiteral("SL%1").arg(found),
                QStringLiteral("02:00:00:01:%1:%2").arg(found / 200).arg(found % 200), 80, found == 3 ? 861 : 1);
            search.Update(answer);
        }
        // Calls the timeout slot directly instead of waiting for a timer. The answers gathered so
        // far are then taken in together, which is why ten of them make a single SQL task.
        search.slotUptDcvDevTOut();
    };

    // A few found devices: listed, stored, shown through their changed rows and handed to the logins
    // at once, the management server through its own client.
    discover(10);
    QCOMPARE(m_store->size(), 10);
    QCOMPARE(m_host->sqlTasks.size(), 1);
    QCOMPARE(m_host->sqlTasks.first().first, int(SQL_ADD));
    QCOMPARE(m_host->sqlTasks.first().second.size(), 10);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().value<QList<qint64>>().size(), 10);
    QCOMPARE(counts.last().first().toInt(), 10);
    QVERIFY(m_dispatcher->isAccepting());
    QCOMPARE(m_host->handOffs.size(), 1);
    // Nine of the ten: the device with type 861 travels by sigPwzLogin instead.
    QCOMPARE(m_host->handOffs.first().size(), 9);
    QCOMPARE(servers.size(), 1);
    QCOMPARE(servers.first().first().value<QList<CUIDeviceBean>>().size(), 1);
    QCOMPARE(servers.first().first().value<QList<CUIDeviceBean>>().first().m_lDevType, qint64(861));

    // Thousands at once go a slice a turn of the event loop, in the order they were found.
    const int many = 2 * CDevListSearchCommands::kLoginsPerTurn + 50;
    discover(many);
    QCOMPARE(m_store->size(), 10 + many);
    // All the devices are already in the store, but the hand-offs wait for the event loop, which
    // QTRY_COMPARE runs while it waits.
    QCOMPARE(m_host->handOffs.size(), 1);
    QTRY_COMPARE(m_host->handOffs.size(), 4);
    QCOMPARE(m_host->handOffs.at(1).size(), CDevListSearchCommands::kLoginsPerTurn);
    QCOMPARE(m_host->handOffs.at(2).size(), CDevListSearchCommands::kLoginsPerTurn);
    QCOMPARE(m_host->handOffs.at(3).size(), 50);
    QList<qint64> order;
    for (const QList<CUIDeviceBean> &slice : qAsConst(m_host->handOffs))
        order += ids(slice);
    // Ids rise in the order devices are listed, so a sorted sequence across all slices shows that
    // none overtook another.
    QVERIFY(std::is_sorted(order.cbegin(), order.cend()));
    QCOMPARE(order.size(), found - 1);
    // Slices without a management server leave its client alone: an empty batch would still wake it
    // and set its start timer going.
    QCOMPARE(servers.size(), 1);
}

void TestDevListCommands::searchSaysWhenItFindsNothingNew()
{
    SearchRig rig(*this);
    CDevListSearchCommands &search = rig.search;
    QLabel *tip = TipInfo::instance()->messageLabel();
    const QString nothingNew = QStringLiteral("The search found no new device.");
    const stDiscoveryBean gate =
        makeDiscoveryAnswer(QStringLiteral("127.0.31.1"), QStringLiteral("NN1"), QStringLiteral("02:00:00:31:00:01"));
    // One search to its end: the answers arrive, their logins end, a whole tick passes without one.
    const auto searchWith = [&](const QList<stDiscoveryBean> &answers) {
        // Cleared first so that a message left by the previous search can't pass for one from this
        // search.
        tip->clear();
        search.slotSearchBtnClicked();
        QVERIFY(search.isSearching());
        for (stDiscoveryBean answer : answers)
            search.Update(answer);
        search.slotUptDcvDevTOut();
        // The limit of three rounds turns a search that never ends into a failed check below
        // instead of an endless loop.
        for (int tick = 0; tick < 3 && search.isSearching(); ++tick) {
            m_dispatcher->tick();
            search.slotCheckSearchTOut();
        }
        QVERIFY(!search.isSearching());
    };

    searchWith({gate});
    QCOMPARE(m_store->size(), 1);
    QVERIFY(tip->text() != nothingNew);
    // The same device again, and no answer at all: nothing new, and the user is told.
    searchWith({gate});
    QCOMPARE(m_store->size(), 1);
    QCOMPARE(tip->text(), nothingNew);
    searchWith({});
    QCOMPARE(tip->text(), nothingNew);
}

void TestDevListCommands::searchOverALargeStoreDiscoversOnceItIsRead_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("stopped");
    // The limit plus one is the smallest store that is read in a job; three devices stay well
    // under it.
    QTest::newRow("few stored devices, read at once") << 3 << false;
    QTest::newRow("more than a turn's worth, read in a job") << CDevListSearchCommands::kStoredOnTheSpot + 1 << false;
    // A search left while its read runs never starts discovering.
    QTest::newRow("left during the read") << CDevListSearchCommands::kStoredOnTheSpot + 1 << true;
}

void TestDevListCommands::searchOverALargeStoreDiscoversOnceItIsRead()
{
    QFETCH(int, stored);
    QFETCH(bool, stopped);
    SearchRig rig(*this);
    // Any open connection is closed first so that InitDatabase() starts afresh for this row, after
    // the rig has set up its directory.
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    // Also runs when a failed check returns early. Being declared after the rig, the guard closes
    // the database before the rig's directory goes away.
    const auto closeDb = qScopeGuard([] { CDbManager::CloseConnection(); });
    // The device manager is shared by all rows, so its cache is reloaded from the new database
    // before devices are added.
    CDevManager::instance()->ReloadCache();
    QList<CUIDeviceBean> devices;
    // Ids start at 1000, so with 3 stored devices the highest is 1002, the value lastDevId() must
    // report at the end.
    for (int i = 0; i < stored; ++i)
        devices << dev(1000 + i, QStringLiteral("127.0.%1.%2").arg(40 + i / 200).arg(1 + i % 200));
    QCOMPARE(CDevManager::instance()->AddElements(devices), 0);

    CDevListSearchCommands &search = rig.search;
    int discoveries = 0;
    int storedWhenDiscovering = -1;
    // Replaces the rig's function and notes how many stored devices were known at the moment
    // discovery began, since checking afterwards would not prove the order.
    search.setDiscoverFn([&](const QString &, const QString &) {
        ++discoveries;
        storedWhenDiscovering = m_store->storedList().size();
        return 1;
    });
    CUISearchModeBean mode;
    mode.m_lstRanges = {qMakePair(QStringLiteral("127.0.40.1"), QStringLiteral("127.0.40.9"))};
    search.setSearchModeBean(mode);
    search.startSearch();
    QVERIFY(search.isSearching());
    const bool inAJob = stored > CDevListSearchCommands::kStoredOnTheSpot;
    // Thousands of stored devices are not copied on the window thread: discovery waits for them.
    QCOMPARE(discoveries, inAJob ? 0 : 1);
    if (stopped) {
        search.resetPageActivity();
        // First the read job has to end, then the event loop runs once more so that its queued
        // result arrives. Only then does a count of 0 show that the late result started nothing.
        QTRY_COMPARE(CDevJobRunner::pendingJobs(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(discoveries, 0);
        QVERIFY(!search.isSearching());
        return;
    }
    QTRY_COMPARE(discoveries, 1);
    // Discovery starts with every stored device known and the next id above the stored ones.
    QCOMPARE(storedWhenDiscovering, stored);
    QCOMPARE(m_store->lastDevId(), qint64(1000 + stored - 1));
}

void TestDevListCommands::refreshLogsInTheChosenDevicesAndStoresThem()
{
    SearchRig rig(*this);
    CDevListSearchCommands &search = rig.search;
    CUIDeviceBean busy = dev(3, QStringLiteral("127.0.30.3"));
    busy.m_lUpgradeStatus = OPERATE_UPGRADING;
    // Devices 1 and 5 share an address and the fixed port, device 2 has the server type and device
    // 3 is busy, so one list serves both halves of the test.
    const QList<CUIDeviceBean> listed{dev(1, QStringLiteral("127.0.30.1")), dev(2, QStringLiteral("127.0.30.2"), 861),
                                      busy, dev(4, QStringLiteral("127.0.30.4")), dev(5, QStringLiteral("127.0.30.1"))};
    m_store->replaceAll(listed);

    // Two selected devices at one address and port: nothing is refreshed.
    m_host->selected = {listed.at(0), listed.at(4)};
    search.slotRefreshBtnClicked();
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY(m_host->messages.first().startsWith(QStringLiteral("There are duplicate IPs and ports")));
    QVERIFY(!search.isRefreshing());
    QVERIFY(m_host->handOffs.isEmpty());

    // The selected devices but the one under upgrade; servers through their client.
    m_host->selected = listed.mid(0, 4);
    // Taking the first four leaves out device 5, which removes the duplicate that stopped the
    // first attempt.
    QSignalSpy running(&search, &CDevListSearchCommands::sigRefreshRunning);
    QSignalSpy servers(&search, &CDevListSearchCommands::sigPwzLogin);
    QSignalSpy logouts(&search, &CDevListSearchCommands::sigLogout);
    QSignalSpy settled(&search, &CDevListSearchCommands::sigDevListSettled);
    search.slotRefreshBtnClicked();
    QVERIFY(search.isRefreshing());
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.first().first().toBool(), true);
    QCOMPARE(m_host->handOffs.size(), 1);
    // Device 2 goes out through sigPwzLogin and device 3 is skipped for its upgrade, which leaves
    // 1 and 4.
    QCOMPARE(ids(m_host->handOffs.first()), (QList<qint64>{1, 4}));
    for (const CUIDeviceBean &bean : m_host->handOffs.first())
        QCOMPARE(bean.m_nEventType, loginEventCode(ELoginEvent::Refresh));
    QCOMPARE(servers.size(), 1);
    // Neither a search nor another refresh starts over it.
    m_host->messages.clear();
    search.slotRefreshBtnClicked();
    search.slotSearchBtnClicked();
    QCOMPARE(m_host->messages, (QStringList{QStringLiteral("Refreshing... Please try again later."),
                                            QStringLiteral("Refreshing... Please try again later.")}));
    QCOMPARE(m_host->handOffs.size(), 1);

    // Device 1 logs in: its row keeps the result without the handle, which is logged out once.
    CUIDeviceBean result = m_host->handOffs.first().first();
    result.m_lpUserID = fakeHandle(1);
    result.m_nLoginState = 1;
    // The model arrives percent-encoded and must be decoded before it is kept: %20 becomes the
    // space in "VX IPC".
    result.m_strModel = QStringLiteral("VX%20IPC");
    m_dispatcher->post(result);
    m_dispatcher->tick();
    QCOMPARE(logouts.size(), 1);
    CUIDeviceBean held;
    QVERIFY(m_store->find(1, held));
    QCOMPARE(held.m_nLoginState, 1);
    QCOMPARE(held.m_strModel, QStringLiteral("VX IPC"));
    QCOMPARE(held.m_lpUserID, nullptr);

    // Still busy until a whole tick passes without a result; then the refresh ends and stores its device.
    search.slotCheckRefreshTOut();
    QVERIFY(search.isRefreshing());
    // The first tick without a result is not yet enough; the refresh ends at the check after the
    // second one.
    m_dispatcher->tick();
    search.slotCheckRefreshTOut();
    QVERIFY(search.isRefreshing());
    m_dispatcher->tick();
    search.slotCheckRefreshTOut();
    QVERIFY(!search.isRefreshing());
    QCOMPARE(m_host->sqlTasks.size(), 1);
    QCOMPARE(m_host->sqlTasks.first().first, int(SQL_MODIFY));
    // Device 4 was handed over but never answered. The refresh still ends, and only device 1,
    // which returned a result, is stored.
    QCOMPARE(m_host->sqlTasks.first().second, QList<qint64>{1});
    QCOMPARE(settled.size(), 1);
    QCOMPARE(running.last().first().toBool(), false);
}

// Creates the application object that the labels and boxes need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestDevListCommands)
#include "tst_devlistcommands.moc"
