// Device list page: guards, Refresh and Edit hand-offs, Delete and Clear reaching the store, saving
// into a project at its limit, project switching, batch progress, and a rendering of the page.

#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "devlist/basic_editDevInfo.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_mdfIpCommands.h"
#include "devlist/basic_operationCommands.h"
#include "devlist/basic_projectCommands.h"
#include "devlist/basic_searchCommands.h"
#include "devlist/basic_tableModel.h"
#include "support/devfixture.h"
#include "support/devlistpage.h"
#include "support/testenv.h"
#include "widgets/basic_tableView.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/vxlineedit.h"
#include "widgets/waitingdlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Port 80 and type 1 are defaults, so two calls with the same ip collide on address and port
// unless one names another port. The refresh tests rely on both cases.
CUIDeviceBean dev(qint64 id, const QString &ip, int port = 80, qint64 type = 1)
{
    return makeListedDevice(id, ip, port, type);
}

QList<CUIDeviceBean> stored(qint64 project, int first, int count)
{
    QList<CUIDeviceBean> list;
    for (int i = 0; i < count; ++i) {
        CUIDeviceBean bean =
            dev(first + i, QStringLiteral("10.%1.%2.%3").arg(project).arg((i / 250) % 250).arg(i % 250 + 1));
        bean.m_setProjectIds = {project};
        list << bean;
    }
    return list;
}

// Sorting lets the tests compare membership without depending on row order. Duplicates are kept,
// so a device listed twice still fails the comparison.
QList<qint64> ids(const QList<CUIDeviceBean> &rows)
{
    QList<qint64> out;
    for (const CUIDeviceBean &bean : rows)
        out << bean.m_lDevId;
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Each test builds a page over a fresh database, drives it through its slots and then checks three
// places: the rows shown, the message boxes recorded and the store. Store writes go through the
// page's SQL queue, so a test waits for that queue before it reads the store back.
class TestBasicMainWgt : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and again for each data row,
    // so rows don't share devices or messages.
    void init();
    void cleanup();
    // A slot ending in _data fills the table for the test of the same name. The names must match
    // exactly or the test runs without its rows.
    void upgradeGuardRefusesBusyDevices_data();
    void upgradeGuardRefusesBusyDevices();
    void typeGuardsAcceptServedTypes_data();
    void typeGuardsAcceptServedTypes();
    void refreshRefusesDuplicateAddressAndPort();
    void refreshHandsOffEveryDeviceOnce();
    void editCancelledHandsNothingOver();
    void editAcceptedStoresCredentialsThroughQueue();
    void deleteAndClearReachTheStore();
    void deleteInDefaultProjectQueuesNothing();
    void queuedDeleteKeepsItsProjectAcrossSwitch();
    void saveIntoProjectStopsAtLimit_data();
    void saveIntoProjectStopsAtLimit();
    void saveSkipsDevicesTheProjectHoldsUnderOtherIds();
    void failedWritesAreShownNotDone();
    void switchingProjectsShowsTheirDevices();
    void largeProjectOpensWhileTheWindowTurns();
    void batchReportsAdvanceProgress();
    void resultKeepsImportFailure();
    void rendersPage();

private:
    std::unique_ptr<CBasicMainWgt> makePage(qint64 project);
    void select(CBasicMainWgt &page, const QList<qint64> &devIds);

    // Owned here so that cleanup can choose the moment it is destroyed, which is after the
    // database connection is closed.
    std::unique_ptr<CTestAppDir> m_dir;
    QStringList m_messages;
    // The result given to whatever code opened the message box. The hook reads it at the time of
    // the call, so a test can change its answer between two clicks.
    int m_answer = QDialog::Accepted;
    // One outer entry per login hand-off and one inner entry per device in it. The outer size
    // therefore tells whether a click handed over once, twice or not at all.
    QList<QList<CUIDeviceBean>> m_handOffs;
    int m_discoveries = 0;
};

// The device manager is shared by all tests, so its cache is reloaded once the new database is up;
// otherwise devices of an earlier test could linger. The records are cleared too, because Qt Test
// uses one test object for the whole run.
void TestBasicMainWgt::init()
{
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDevManager::instance()->ReloadCache();
    m_messages.clear();
    m_handOffs.clear();
    m_discoveries = 0;
    m_answer = QDialog::Accepted;
    // Stands in for running the box: the text is recorded and m_answer returned at once, so no
    // test blocks on a modal box. Each box adds one entry, which lets the tests check both the
    // wording and the number of boxes.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return m_answer;
    });
}

// The hook captures this test object, so it is removed before anything else. The connection is
// closed before the directory object goes.
void TestBasicMainWgt::cleanup()
{
    CMsgDlg::setExecHook(nullptr);
    CDbManager::CloseConnection();
    m_dir.reset();
}

std::unique_ptr<CBasicMainWgt> TestBasicMainWgt::makePage(qint64 project)
{
    auto page = std::make_unique<CBasicMainWgt>();
    // Stores a copy of the devices and reports nothing back, so a login that was handed over stays
    // unfinished for the rest of the test.
    page->setLoginHandOff([this](QList<CUIDeviceBean> &devices) { m_handOffs << devices; });
    page->search().setDiscoverFn([this](const QString &, const QString &) {
        ++m_discoveries;
        return 0;
    });
    page->projects().switchProject(int(project));
    return page;
}

// Ticks rows through the model's check state in column 0. It only ever adds ticks: rows already
// selected stay so, and ids that are not shown are passed over without an error.
void TestBasicMainWgt::select(CBasicMainWgt &page, const QList<qint64> &devIds)
{
    CBasicTableModel *model = pageModel(page);
    for (int row = 0; row < model->rowCount(); ++row) {
        const qint64 id = shownRows(page).at(row).m_lDevId;
        if (devIds.contains(id))
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
}

// The values next to the busy ones matter: 16 lies between 15 and 17, and 22 follows 21, yet
// neither is busy. A guard written as a range such as 14 to 17 would fail on 16.
void TestBasicMainWgt::upgradeGuardRefusesBusyDevices_data()
{
    QTest::addColumn<qint64>("upgradeStatus");
    QTest::addColumn<bool>("busy");
    // The loop variable is qint64 because QTest checks that the streamed type matches the column
    // type; a plain int would be rejected.
    for (qint64 status : {14, 15, 17, 20, 21, 38, 39})
        QTest::newRow(qPrintable(QString::number(status))) << status << true;
    for (qint64 status : {-1, 7, 16, 22})
        QTest::newRow(qPrintable(QString::number(status))) << status << false;
}

void TestBasicMainWgt::upgradeGuardRefusesBusyDevices()
{
    QFETCH(qint64, upgradeStatus);
    QFETCH(bool, busy);
    auto page = makePage(2);
    CUIDeviceBean bean = dev(1, QStringLiteral("10.0.0.1"));
    bean.m_lUpgradeStatus = upgradeStatus;
    // The guard both answers and shows the box, so it is called once here. A second call would
    // record a second message and break the next comparison.
    QCOMPARE(page->isDevUpgrading(bean), busy);
    QCOMPARE(m_messages,
             busy ? QStringList{QStringLiteral("Please do not operate the device that is upgrading.")} : QStringList());
}

// The two guards are independent. Type 201 is supported only when the extra set names it but may
// change its address either way, while 861 is supported through the extra set and still may not.
// One unserved type spoils the whole list, as with {1, 201} and {2, 501}, and an empty list passes
// both.
void TestBasicMainWgt::typeGuardsAcceptServedTypes_data()
{
    QTest::addColumn<QList<qint64>>("types");
    QTest::addColumn<QList<qint64>>("extra");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("modifyIp");
    QTest::newRow("empty") << QList<qint64>{} << QList<qint64>{} << true << true;
    QTest::newRow("indoor station") << QList<qint64>{6} << QList<qint64>{} << true << true;
    QTest::newRow("recorders") << QList<qint64>{101, 103} << QList<qint64>{} << true << true;
    QTest::newRow("display unlisted") << QList<qint64>{1, 201} << QList<qint64>{} << false << true;
    QTest::newRow("display listed") << QList<qint64>{201} << QList<qint64>{201} << true << true;
    QTest::newRow("7") << QList<qint64>{7} << QList<qint64>{} << false << true;
    QTest::newRow("501") << QList<qint64>{2, 501} << QList<qint64>{} << false << false;
    QTest::newRow("861") << QList<qint64>{861} << QList<qint64>{861} << true << false;
}

void TestBasicMainWgt::typeGuardsAcceptServedTypes()
{
    QFETCH(QList<qint64>, types);
    QFETCH(QList<qint64>, extra);
    QFETCH(bool, supported);
    QFETCH(bool, modifyIp);
    auto page = makePage(2);
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < types.size(); ++i)
        devices << dev(i + 1, QStringLiteral("10.0.0.%1").arg(i + 1), 80, types.at(i));
    listDevices(*page, devices);
    const QSet<qint64> extraSet(extra.begin(), extra.end());
    QCOMPARE(CDevListOperationCommands::isSupportDevType(devices, extraSet), supported);
    QCOMPARE(page->addressChange().isModifyIpSupported(devices), modifyIp);
}

void TestBasicMainWgt::refreshRefusesDuplicateAddressAndPort()
{
    auto page = makePage(2);
    listDevices(*page, {dev(1, QStringLiteral("10.0.0.1")), dev(2, QStringLiteral("10.0.0.2")),
                        dev(3, QStringLiteral("10.0.0.1")), dev(4, QStringLiteral("10.0.0.4"), 80, 861),
                        dev(5, QStringLiteral("10.0.0.4"), 80, 861)});
    page->search().slotRefreshBtnClicked();
    QCOMPARE(m_messages, QStringList{QStringLiteral("There are duplicate IPs and ports among the devices awaiting "
                                                    "refresh. Please edit the IP and then refresh.")});
    // The refusal has to come before any work starts: nothing is handed over and the page is not
    // left in the refreshing state, so the user can edit an address and click again.
    QVERIFY(m_handOffs.isEmpty());
    QVERIFY(!page->search().isRefreshing());
}

// Devices 1 and 2 share an address but use ports 80 and 8000, so they are no duplicates. Device 3
// (type 861) and device 4 (upgrade status 20) are left out of the hand-off, and the upgrading one
// is skipped without the box that isDevUpgrading would show.
void TestBasicMainWgt::refreshHandsOffEveryDeviceOnce()
{
    auto page = makePage(2);
    CUIDeviceBean upgrading = dev(4, QStringLiteral("10.0.0.4"));
    upgrading.m_lUpgradeStatus = 20;
    listDevices(*page, {dev(1, QStringLiteral("10.0.0.1"), 80), dev(2, QStringLiteral("10.0.0.1"), 8000),
                        dev(3, QStringLiteral("10.0.0.3"), 80, 861), upgrading});
    QSignalSpy servers(page.get(), &CBasicMainWgt::sigPwzLogin);
    page->search().slotRefreshBtnClicked();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(ids(m_handOffs.first()), (QList<qint64>{1, 2}));
    // The event type tells the operations apart: 27 for a refresh, 43 in the edit test.
    for (const CUIDeviceBean &bean : m_handOffs.first())
        QCOMPARE(bean.m_nEventType, 27);
    QCOMPARE(servers.count(), 1);
    // The recorded hand-off never answers, so the refresh is still running when the second click
    // comes.
    QVERIFY(page->search().isRefreshing());
    // A second Refresh while the first runs is refused.
    page->search().slotRefreshBtnClicked();
    QCOMPARE(m_messages, QStringList{QStringLiteral("Refreshing... Please try again later.")});
    QCOMPARE(m_handOffs.size(), 1);
}

void TestBasicMainWgt::editCancelledHandsNothingOver()
{
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> devices = stored(2, 1, 2);
    QCOMPARE(store->AddElements(devices), 0);
    auto page = makePage(2);
    select(*page, {1, 2});
    // The dialog runs its own event loop and blocks slotEditBtnClicked, so the timer has to be set
    // before the call. It fires inside that loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<CEditDevInfo *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The name is changed before cancelling so that an edit leaking through would show up as
        // "other" in the store.
        dialog->userEdit()->setText(QStringLiteral("other"));
        dialog->cancelButton()->click();
    });
    page->slotEditBtnClicked();
    QVERIFY(m_handOffs.isEmpty());
    // Cancelling must also undo the preparations: no batch left, the dispatcher closed to results
    // and the waiting window hidden.
    QVERIFY(page->dispatcher().batch().isEmpty());
    QVERIFY(!page->dispatcher().isAccepting());
    QVERIFY(!pageWait(*page)->isVisible());
    // Waiting first gives a wrongly queued write time to land, so the loop below would see it.
    page->projects().sqlQueue()->waitForDone();
    for (const CUIDeviceBean &bean : store->GetProDevList(2))
        QCOMPARE(bean.m_strUser, QStringLiteral("admin"));
}

void TestBasicMainWgt::editAcceptedStoresCredentialsThroughQueue()
{
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> devices = stored(2, 1, 3);
    QCOMPARE(store->AddElements(devices), 0);
    auto page = makePage(2);
    // Device 2 stays unticked as the control; it must still have "admin" at the end.
    select(*page, {1, 3});
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<CEditDevInfo *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->userEdit()->text(), QStringLiteral("admin"));
        dialog->userEdit()->setText(QStringLiteral("operator"));
        dialog->passwordEdit()->setText(QStringLiteral("NewPass99"));
        dialog->okButton()->click();
    });
    page->slotEditBtnClicked();
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(ids(m_handOffs.first()), (QList<qint64>{1, 3}));
    // The handed-over copies carry the new user name before the queue has been waited for, so the
    // login does not depend on the stored row being updated first.
    for (const CUIDeviceBean &bean : m_handOffs.first()) {
        QCOMPARE(bean.m_nEventType, 43);
        QCOMPARE(bean.m_strUser, QStringLiteral("operator"));
    }
    page->projects().sqlQueue()->waitForDone();
    // Keyed by id, so the checks don't depend on the order in which the store returns devices.
    QMap<qint64, QString> users;
    for (const CUIDeviceBean &bean : store->GetProDevList(2))
        users[bean.m_lDevId] = bean.m_strUser;
    QCOMPARE(users.value(1), QStringLiteral("operator"));
    QCOMPARE(users.value(2), QStringLiteral("admin"));
    QCOMPARE(users.value(3), QStringLiteral("operator"));
}

void TestBasicMainWgt::deleteAndClearReachTheStore()
{
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> devices = stored(2, 1, 4);
    QCOMPARE(store->AddElements(devices), 0);
    auto page = makePage(2);
    QCOMPARE(shownRows(*page).size(), 4);
    // The page is never shown in this test, so isVisible would be false for every child.
    // isVisibleTo asks whether the button would appear if the page did.
    QVERIFY(pageChild<QWidget>(*page, "ClearBtn")->isVisibleTo(page.get()));
    QVERIFY(!pageChild<QWidget>(*page, "SaveProjectBtn")->isVisibleTo(page.get()));

    // Nothing selected: refused, nothing removed.
    page->slotDeleteBtnClicked();
    QCOMPARE(m_messages, QStringList{QStringLiteral("Please select devices.")});
    // Created after the refused click and before the cancelled one, so an empty spy proves that
    // cancelling reported no new count.
    QSignalSpy count(page.get(), &CBasicMainWgt::sigUpdateDevCount);
    select(*page, {2, 4});
    // Delete asks first; "Cancel" keeps the rows and the stored devices.
    m_messages.clear();
    m_answer = QDialog::Rejected;
    page->slotDeleteBtnClicked();
    QCOMPARE(m_messages, QStringList{QStringLiteral("Are you sure you want to delete the 2 selected device(s)?")});
    QCOMPARE(ids(shownRows(*page)), (QList<qint64>{1, 2, 3, 4}));
    QVERIFY(count.isEmpty());
    m_answer = QDialog::Accepted;
    page->slotDeleteBtnClicked();
    // The signal carries the number of devices left, not the number removed: 4 - 2 = 2.
    QCOMPARE(count.last().at(0).toInt(), 2);
    // The rows go at once, before the queue has run; the store is compared only after the wait.
    QCOMPARE(ids(shownRows(*page)), (QList<qint64>{1, 3}));
    page->projects().sqlQueue()->waitForDone();
    QCOMPARE(ids(store->GetProDevList(2)), (QList<qint64>{1, 3}));

    // Clear asks first; "No" keeps everything.
    m_messages.clear();
    m_answer = QDialog::Rejected;
    page->slotClearBtnClicked();
    QCOMPARE(m_messages, QStringList{QStringLiteral("Are you sure you want to clear all devices under the project?")});
    QCOMPARE(shownRows(*page).size(), 2);
    m_answer = QDialog::Accepted;
    page->slotClearBtnClicked();
    QVERIFY(shownRows(*page).isEmpty());
    page->projects().sqlQueue()->waitForDone();
    QVERIFY(store->GetProDevList(2).isEmpty());

    // An empty project asks nothing.
    m_messages.clear();
    page->slotClearBtnClicked();
    QVERIFY(m_messages.isEmpty());
}

// Deleting in project 1 empties the page and ends its search but leaves the database alone: both
// devices are still stored afterwards.
void TestBasicMainWgt::deleteInDefaultProjectQueuesNothing()
{
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> devices = stored(1, 1, 2);
    QCOMPARE(store->AddElements(devices), 0);
    auto page = makePage(1);
    QVERIFY(page->search().isSearching());
    QVERIFY(!pageChild<QWidget>(*page, "ClearBtn")->isVisibleTo(page.get()));
    listDevices(*page, devices);
    QSignalSpy changed(page.get(), &CBasicMainWgt::sigDevChange);
    select(*page, {1, 2});
    page->slotDeleteBtnClicked();
    // The last signal says false, meaning there is nothing left to save.
    QCOMPARE(changed.last().at(0).toBool(), false);
    QVERIFY(!page->search().isSearching());
    // Read before the wait, since a drained queue would show 0 in any case.
    QCOMPARE(page->projects().sqlQueue()->pendingCount(), 0);
    page->projects().sqlQueue()->waitForDone();
    QCOMPARE(store->GetAllDevList().size(), 2);
    // Starts as false so that the true checked below can only have been written by the slot.
    bool isNull = false;
    page->projects().slotDefaultProjectDevIsNull(isNull);
    QVERIFY(isNull);
}

// Both devices belong to projects 2 and 3. The delete is queued for project 2 and the page moves
// to 3 before the queue is waited for, so the task must carry its own project id. If it took the
// current project when it ran, device 1 would vanish from 3 and remain in 2.
void TestBasicMainWgt::queuedDeleteKeepsItsProjectAcrossSwitch()
{
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> devices = stored(2, 1, 2);
    for (CUIDeviceBean &bean : devices)
        bean.m_setProjectIds = {2, 3};
    QCOMPARE(store->AddElements(devices), 0);
    auto page = makePage(2);
    select(*page, {1});
    page->slotDeleteBtnClicked();
    page->projects().switchProject(3);
    page->projects().sqlQueue()->waitForDone();
    QCOMPARE(ids(store->GetProDevList(2)), (QList<qint64>{2}));
    QCOMPARE(ids(store->GetProDevList(3)), (QList<qint64>{1, 2}));
    QCOMPARE(ids(shownRows(*page)), (QList<qint64>{1, 2}));
}

void TestBasicMainWgt::saveIntoProjectStopsAtLimit_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("tip");
    const QString limit = QStringLiteral("The number of devices to be added cannot exceed 10000");
    // Three devices are offered each time: 10 + 3 = 13 all fit, 9999 leaves room for one, and
    // 10000 for none. A partial save shows the same limit tip as a full refusal.
    QTest::newRow("room for all") << 10 << 13 << QStringLiteral("Saved successfully.");
    QTest::newRow("9999 takes one") << 9999 << 10000 << limit;
    QTest::newRow("10000 refuses") << 10000 << 10000 << limit;
}

void TestBasicMainWgt::saveIntoProjectStopsAtLimit()
{
    QFETCH(int, held);
    QFETCH(int, expected);
    QFETCH(QString, tip);
    CDevManager *store = CDevManager::instance();
    // Ids start at 100000 to stay clear of 1 to 3, which the default project's devices use.
    QList<CUIDeviceBean> inProject = stored(3, 100000, held);
    QCOMPARE(store->AddElements(inProject), 0);
    auto page = makePage(1);
    // The default project's own search tells its end in the same tip line: over first.
    QTRY_VERIFY(!page->search().isSearching());
    listDevices(*page, {dev(1, QStringLiteral("127.0.1.1")), dev(2, QStringLiteral("127.0.1.2")),
                        dev(3, QStringLiteral("127.0.1.3"))});
    // The default project's devices are known to the store already.
    QList<CUIDeviceBean> defaults = page->getDevMap().values();
    for (CUIDeviceBean &bean : defaults)
        bean.m_setProjectIds = {1};
    QCOMPARE(store->AddElements(defaults), 0);
    page->projects().slotSaveToPro(3);
    page->projects().sqlQueue()->waitForDone();
    QCOMPARE(store->GetProDevList(3).size(), expected);
    // The outcome is told once the store has answered.
    QTRY_COMPARE(TipInfo::instance()->messageLabel()->text(), tip);
}

// Devices 21 and 22 are the same units as 1 and 2 under other ids. A comparison by id alone would
// add all three listed devices and leave the project with five instead of three.
void TestBasicMainWgt::saveSkipsDevicesTheProjectHoldsUnderOtherIds()
{
    // The project's own search stored two devices; the default project had listed them earlier under
    // ids of its own, with a third device.
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> inProject{dev(21, QStringLiteral("127.0.1.1")), dev(22, QStringLiteral("127.0.1.2"))};
    QList<CUIDeviceBean> listed{dev(1, QStringLiteral("127.0.1.1")), dev(2, QStringLiteral("127.0.1.2")),
                                dev(3, QStringLiteral("127.0.1.3"))};
    for (int i = 0; i < inProject.size(); ++i) {
        // Serial number and MAC are copied because sharing the address alone would not make the
        // two records describe one unit.
        inProject[i].m_strSerialNum = listed.at(i).m_strSerialNum;
        inProject[i].m_strMac = listed.at(i).m_strMac;
        inProject[i].m_setProjectIds = {3};
    }
    QCOMPARE(store->AddElements(inProject), 0);
    auto page = makePage(1);
    listDevices(*page, listed);
    page->projects().slotSaveToPro(3);
    page->projects().sqlQueue()->waitForDone();
    // Each device once: only the one the project did not hold is added.
    QCOMPARE(ids(store->GetProDevList(3)), (QList<qint64>{3, 21, 22}));
}

void TestBasicMainWgt::failedWritesAreShownNotDone()
{
    auto page = makePage(1);
    QTRY_VERIFY(!page->search().isSearching());
    listDevices(*page, {dev(1, QStringLiteral("127.0.1.1")), dev(2, QStringLiteral("127.0.1.2"))});
    // The store refuses every write (a full disk, a damaged file).
    page->projects().sqlQueue()->setExecutor([](const stSqlTask &) { return 1001; });
    QSignalSpy changed(page.get(), &CBasicMainWgt::sigDevChange);
    QSignalSpy deleted(page.get(), &CBasicMainWgt::sigDeleteProFinished);
    // The tip line is shared between tests. A known text is put there first, so a message left by
    // an earlier test can't satisfy the checks below.
    TipInfo::instance()->showTip(TipInfo::TIP_INFO, QStringLiteral("before"));

    page->projects().slotSaveToPro(3);
    page->projects().sqlQueue()->waitForDone();
    QTRY_COMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Failed to save devices."));
    // Still unsaved: quitting goes on offering to save them.
    for (const QList<QVariant> &args : qAsConst(changed))
        QVERIFY(args.at(0).toBool());

    CProjectBean project;
    // The id is all that is set, as the project needs no row in the store for this.
    project.llProId = 3;
    QList<CProjectBean> projects{project};
    page->projects().deleteProjects(projects);
    page->projects().sqlQueue()->waitForDone();
    QTRY_COMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Failed to delete the project."));
    // The window is not told to drop projects whose devices still name them.
    QCoreApplication::processEvents();
    QVERIFY(deleted.isEmpty());
}

void TestBasicMainWgt::switchingProjectsShowsTheirDevices()
{
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> second = stored(2, 1, 3);
    QList<CUIDeviceBean> third = stored(3, 10, 2);
    QCOMPARE(store->AddElements(second), 0);
    QCOMPARE(store->AddElements(third), 0);

    auto page = makePage(1);
    QCOMPARE(page->store().currentProjectId(), qint64(1));
    QVERIFY(page->search().isSearching());
    // Projects 2 and 3 hold ids up to 11. The page's last id must start no lower, or newly found
    // devices could take ids already stored.
    QVERIFY(page->store().lastDevId() >= 11);
    // Device 50 exists only in the page and is never added to the store, so its return at the end
    // proves it was kept in memory.
    listDevices(*page, {dev(50, QStringLiteral("127.0.1.50"))});

    page->projects().switchProject(2);
    QVERIFY(!page->search().isSearching());
    QCOMPARE(ids(shownRows(*page)), (QList<qint64>{1, 2, 3}));
    // Devices opened from a project start with login state 3 and operate status 2.
    for (const CUIDeviceBean &bean : shownRows(*page)) {
        QCOMPARE(bean.m_nLoginState, 3);
        QCOMPARE(bean.m_lOperateStatus, qint64(2));
    }
    page->projects().switchProject(3);
    QCOMPARE(ids(shownRows(*page)), (QList<qint64>{10, 11}));

    // Back to the default project: its devices come back from memory, no new search starts.
    const int discoveries = m_discoveries;
    page->projects().switchProject(1);
    QCOMPARE(ids(shownRows(*page)), (QList<qint64>{50}));
    QVERIFY(!page->search().isSearching());
    QCOMPARE(m_discoveries, discoveries);
}

void TestBasicMainWgt::largeProjectOpensWhileTheWindowTurns()
{
    // Taken from the threshold itself, so the test stays on the slow path if that constant
    // changes. Project 2, with two devices, is listed within the switch.
    const int large = CDevListProjectCommands::kOpenOnTheSpot + 700;
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> big = stored(3, 1000, large);
    QList<CUIDeviceBean> small = stored(2, 1, 2);
    QCOMPARE(store->AddElements(big), 0);
    QCOMPARE(store->AddElements(small), 0);
    auto page = makePage(2);
    QCOMPARE(ids(shownRows(*page)), (QList<qint64>{1, 2}));

    // The project is read off the window thread: the switch returns before its rows are listed, and
    // they come on a later turn of the event loop.
    QSignalSpy listed(&page->projects(), &CDevListProjectCommands::sigProjectListed);
    page->projects().switchProject(3);
    // The old project's rows must be gone already, not left on show while the new ones are read.
    QVERIFY(page->getFilterDevList().isEmpty());
    QCOMPARE(listed.count(), 0);
    QTRY_COMPARE(listed.count(), 1);
    // Every row, in id order, as the project saved it.
    const CSharedBeanList &rows = page->getFilterDevList();
    QCOMPARE(rows.size(), large);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i)->m_lDevId, qint64(1000 + i));
        QCOMPARE(rows.at(i)->m_nLoginState, 3);
    }
    QCOMPARE(page->store().size(), large);

    // A project left before it was read is never listed over the one shown after it.
    page->projects().switchProject(3);
    // No turn of the event loop lies between the two switches, so the rows of project 3 can't be
    // listed before the page has moved on.
    page->projects().switchProject(2);
    // The read has to finish and its result has to be delivered before the check. Without this
    // wait and the event processing after it, the check could pass merely because the late rows
    // had not arrived yet.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    QCOMPARE(ids(toBeanList(page->getFilterDevList())), (QList<qint64>{1, 2}));
    QCOMPARE(page->store().size(), 2);
}

void TestBasicMainWgt::batchReportsAdvanceProgress()
{
    auto page = makePage(2);
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 5; ++i) {
        devices << dev(i, QStringLiteral("10.0.0.%1").arg(i));
        devices.last().m_setProjectIds = {2};
    }
    QCOMPARE(CDevManager::instance()->AddElements(devices), 0);
    listDevices(*page, devices);
    // The batch size is what progress is measured against: with five devices each report is worth
    // 100 / 5 = 20.
    page->setBatchCfgList(devices);
    QSignalSpy progress(page.get(), &CBasicMainWgt::sigUpProgress);
    // Taken by value, so the changes go to a copy, as a report would carry them, and the list
    // stays as it was.
    for (CUIDeviceBean bean : devices) {
        bean.m_nEventType = 3;
        bean.m_lOperateStatus = 34;
        bean.m_strDevName = QStringLiteral("Changed %1").arg(bean.m_lDevId);
        page->slotDevCfgFinished(bean, true);
    }
    QList<int> values;
    for (const QList<QVariant> &args : progress)
        values << args.at(0).toInt();
    // Only the first five values are compared; the page may signal again after reaching 100.
    QCOMPARE(values.mid(0, 5), (QList<int>{20, 40, 60, 80, 100}));
    // Successful results reach the store through the queue.
    page->projects().sqlQueue()->waitForDone();
    for (const CUIDeviceBean &bean : CDevManager::instance()->GetProDevList(2))
        QCOMPARE(bean.m_strDevName, QStringLiteral("Changed %1").arg(bean.m_lDevId));
}

// The first half sends a successful report with status 28 to a device at 29, which must stay at
// 29. The second sends a failed rename: the new status 29 is taken over, but the name stays
// "Lobby" because the device never accepted the new one.
void TestBasicMainWgt::resultKeepsImportFailure()
{
    auto page = makePage(2);
    CUIDeviceBean held = dev(1, QStringLiteral("10.0.0.1"));
    held.m_lOperateStatus = 29;
    CUIDeviceBean named = dev(2, QStringLiteral("10.0.0.2"));
    named.m_strDevName = QStringLiteral("Lobby");
    listDevices(*page, {held, named});

    CUIDeviceBean report = held;
    report.m_lOperateStatus = 28;
    report.m_nEventType = 31;
    page->slotDevCfgFinished(report, true);
    QCOMPARE(page->getDevMap().value(1).m_lOperateStatus, qint64(29));

    CUIDeviceBean failed = named;
    failed.m_strDevName = QStringLiteral("Renamed");
    failed.m_lOperateStatus = 29;
    failed.m_nEventType = 50;
    page->slotDevCfgFinished(failed, false);
    QCOMPARE(page->getDevMap().value(2).m_strDevName, QStringLiteral("Lobby"));
    QCOMPARE(page->getDevMap().value(2).m_lOperateStatus, qint64(29));
}

void TestBasicMainWgt::rendersPage()
{
    auto page = makePage(2);
    QList<CUIDeviceBean> devices;
    const qint64 statuses[] = {0, 1, 3, 34, 2, 45, 0, 51, 0, 4};
    for (int i = 1; i <= 10; ++i) {
        // Varies the rows by index: 3, 6 and 9 get port 8000, and 4 and 8 get type 101.
        CUIDeviceBean bean = dev(i, QStringLiteral("127.0.1.%1").arg(i), i % 3 ? 80 : 8000, i % 4 == 0 ? 101 : 1);
        bean.m_lOperateStatus = statuses[i - 1];
        // Login state 1 goes with statuses 0, 34 and 51, and state 2 with the others.
        bean.m_nLoginState = (statuses[i - 1] == 0 || statuses[i - 1] == 34 || statuses[i - 1] == 51) ? 1 : 2;
        devices << bean;
    }
    listDevices(*page, devices);
    select(*page, {2, 5});
    page->resize(1280, 720);
    page->show();
    // The window has to be on screen before it is grabbed, so that its layout at 1280 by 720 has
    // settled.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(pageSelectCount(*page)->text(), QStringLiteral("2"));
    // The fixed name means each run overwrites the last picture. The test checks only that the
    // file was saved; its content is left to the eye.
    const QString out = QDir::tempPath() + QStringLiteral("/devlist_page.png");
    QVERIFY(page->grab().save(out));
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBasicMainWgt)
#include "tst_basicmainwgt.moc"
