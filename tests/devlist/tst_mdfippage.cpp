// Device list page, address change: the network-address dialog opened over the engine's read of the
// devices, changes that move simulated devices and the page's rows, keys, maps and store with them,
// DHCP batches, the modify-IP file import and export through the batch import dialog, the history of
// changes, and the results the page takes from the engine and the configuration page.

#include "basicimport/basic_importDlg.h"
#include "config/cfg_mdfIpCsv.h"
#include "config/thread_configuration.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "device/common_devfunc.h"
#include "device/dev_jobRunner.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_mdfIpCommands.h"
#include "devlist/basic_tableModel.h"
#include "mdfip/basic_mdfIpDlg.h"
#include "mdfip/basic_mdfIpTableModel.h"
#include "mdfip/basic_modifyIPWgt.h"
#include "mdfip/mdfip_fileImport.h"
#include "mdfip/mdfip_pageRecords.h"
#include "support/devlistpage.h"
#include "support/netaddresscases.h"
#include "support/testenv.h"
#include "support/testwaits.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

const char kFleet[] = R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456", "mask": "255.255.255.0", "gateway": "127.0.9.1"},
  "devices": [
    {"ip": "127.0.9.10", "type": 2, "serial": "SN10", "mac": "02:5A:00:09:00:10"},
    {"ip": "127.0.9.11", "type": 2, "serial": "SN11", "mac": "02:5A:00:09:00:11"},
    {"ip": "127.0.9.12", "type": 2, "serial": "SN12", "mac": "02:5A:00:09:00:12"},
    {"ip": "127.0.9.13", "type": 2, "serial": "SN13", "mac": "02:5A:00:09:00:13", "password": "other"}
  ]
})";

// The page's record of the fleet device at 127.0.9.<host>.
CUIDeviceBean dev(qint64 id, int host, qint64 type = 2)
{
    // Fills the record by hand so that its identity fields agree with the fleet: host 10 gives
    // SN10 and 025A00090010, which is the fleet's MAC without its colons. The host is inserted as
    // decimal text, not converted to hexadecimal.
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = QStringLiteral("127.0.9.%1").arg(host);
    bean.m_nPort = 80;
    bean.m_lDevType = type;
    bean.m_strDevName = QStringLiteral("Camera %1").arg(id);
    bean.m_strModel = QStringLiteral("VX-IPC-21");
    bean.m_strVersion = QStringLiteral("V2.4");
    bean.m_strMac = QStringLiteral("025A000900%1").arg(host);
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(host);
    bean.m_strMask = QStringLiteral("255.255.0.0");
    bean.m_strGateway = QStringLiteral("127.0.0.1");
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("123456");
    // The key is built from serial, address, MAC and port, so it must come after those fields are
    // set. It also means that a device that changes its address changes its key, which the tests
    // check by building the key again.
    bean.m_strDevKey = makeDevKey(bean.m_strSerialNum, bean.m_strIP, bean.m_strMac, 80);
    bean.m_lChannelId = 0;
    bean.m_nLoginState = 1;
    bean.m_lOperateStatus = 0;
    // Membership in project 2 is what lets the tests read the stored devices back with
    // GetProDevList(2).
    bean.m_setProjectIds = {2};
    return bean;
}

bool answersAt(const QString &ip, const char *password = "123456")
{
    // The bytes are kept in a named variable because the login call receives a bare pointer into
    // them. A failed login yields a null handle, so the function answers true only when a device
    // at the address accepts the password. A successful session is closed at once, because cleanup
    // waits for the count of open handles to reach zero.
    const QByteArray address = ip.toLatin1();
    ORVEX_HANDLE h = ORVEX_Login(address.constData(), 80, "admin", password, nullptr);
    if (h)
        ORVEX_Logout(h);
    // Only the pointer's value is compared here; the session behind it has already been closed.
    return h != nullptr;
}

// The address mode of the device's first network card, as a fresh session reads it.
int addressMode(const QString &ip)
{
    // The record serves only for its user, password and port. Its address is replaced before the
    // login, and its serial, MAC and key belong to no fleet device.
    CUIDeviceBean bean = dev(0, 0);
    bean.m_strIP = ip;
    void *handle = devLogin(bean);
    // A failed login and a failed configuration read both give -1, so a test that expects a
    // particular mode fails in either case.
    if (!handle)
        return -1;
    QByteArray cards(ORVEX_NET_CARDS_SIZE, '\0');
    UINT32 returned = 0;
    int mode = -1;
    // The mode is copied out of the byte buffer with memcpy because the field is found by adding
    // two offsets, the first card and the mode within it, and a cast pointer there need not be
    // suitably aligned.
    if (ORVEX_GetDevConfig(handle, 0, ORVEX_GET_NETWORK_CARDS, cards.data(), ORVEX_NET_CARDS_SIZE, &returned))
        std::memcpy(&mode, cards.constData() + ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_OFF_ADDR_MODE, sizeof(mode));
    // The logout stands outside the condition so that the session also ends when the read fails; a
    // handle left open would make cleanup time out.
    ORVEX_Logout(handle);
    return mode;
}

CUIDeviceBean byId(CBasicMainWgt &page, qint64 id)
{
    // An id the page does not list gives a default record, so a comparison with it fails cleanly
    // on an empty address instead of crashing.
    return page.getDevMap().value(id);
}

} // namespace

// Each test starts with a freshly loaded fleet and store, builds a page with makePage, ticks
// devices with select and then calls the page's slots or emits its signals. Since the dialogs
// block their caller, a test registers its dialog steps with whenModal before it opens one.
// Results are checked in up to four places: the signals, the page's map and rows, the store, and
// the simulated devices themselves through answersAt. Message boxes never appear; their texts
// collect in m_messages.
class TestMdfIpPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogChangeMovesDevicesAndPage();
    void singleDeviceDialogShowsItsAddressWithoutSeeding();
    void commandGuardsRefuse_data();
    void commandGuardsRefuse();
    void addressTakenGivesConflictStatus();
    void resultsFollowIntoPage_data();
    void resultsFollowIntoPage();
    void burstOfResultsWritesTheStoreOncePerTick_data();
    void burstOfResultsWritesTheStoreOncePerTick();
    void rowStatusIsWhatTheListShows_data();
    void rowStatusIsWhatTheListShows();
    void dhcpBatchSwitchesLoggedInDevices();
    void importAppliesMatchedRowsAndFailsTheRest();
    void importMovesNoDeviceOfARefusedRowAndNamesEachRow();
    void importRefusesRowsOntoAddressesAlreadyHeld();
    void dialogProposesOnlyAddressesNoListedDeviceHolds();
    void unreadableOrEmptyFileFailsEveryDevice_data();
    void unreadableOrEmptyFileFailsEveryDevice();
    void fileIsReadInAJobWithTheSameRefusals();
    void importLeftDuringTheReadShowsNothingLater();
    void exportWritesOwnerOnlyTenColumnFile();
    void historyKeepsOneEntryPerMovedDevice();
    void rendersDialogWithDozenRows();

private:
    std::unique_ptr<CBasicMainWgt> makePage(qint64 project, const QList<CUIDeviceBean> &devices, bool store);
    void select(CBasicMainWgt &page, const QList<qint64> &ids);
    // Runs step once the dialog that find returns is up, then closes it if the step left it open. The
    // watch ends with the page.
    void whenModal(CBasicMainWgt *page, std::function<QDialog *()> find, std::function<void(QDialog *)> step);
    // What an import through the batch import dialog reported: each device's result, the lists handed
    // to the engine, and whether the dialog closed on its own.
    struct ImportRun
    {
        // One pair per report: the status and the device count that came with it, in the order of
        // arrival. The order matters to the tests, since refused rows are expected before the
        // engine's results.
        QList<QPair<int, int>> imported;
        // One inner list per emission of the page's signal, copied when it is emitted, so later
        // changes to the signal's argument do not alter it.
        QList<QList<CBatchEditNetAddrBean>> handed;
        bool closedItself = false;
    };
    // Writes a modify-IP file (the program's header, then the rows) and imports it through the
    // dialog, as the user would.
    ImportRun importThroughDialog(CBasicMainWgt &page, const QByteArray &rows);
    QList<stSqlTask> modifyTasks();

    // Holds the directory the store lives in during a test, so it must outlast the database
    // connection; cleanup closes the connection first.
    std::unique_ptr<CTestAppDir> m_dir;
    QStringList m_messages;
    // Guards m_tasks, which the store queue's executor appends to while the test code reads or
    // clears it.
    QMutex m_taskMutex;
    QList<stSqlTask> m_tasks;
};

void TestMdfIpPage::initTestCase()
{
    // Without the simulator switch in the environment this check fails, and Qt Test then runs none
    // of the test functions, so the address changes are not attempted.
    QVERIFY(qEnvironmentVariableIsSet("ORVEX_SIM_TEST"));
}

void TestMdfIpPage::init()
{
    // The size passed leaves out the terminating zero of the array, because the loader takes the
    // length of the text. Loading again for each test puts devices moved by the previous test back
    // at their first addresses.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)));
    m_dir = std::make_unique<CTestAppDir>();
    // The order matters: the old connection is closed after the new directory exists, the database
    // is then initialised, and the device cache is reloaded last so that it reflects this store
    // and not the devices of the test before.
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDevManager::instance()->ReloadCache();
    m_messages.clear();
    m_tasks.clear();
    // The hook replaces the modal run of a message box: it records the text and answers as if the
    // user had accepted. Without it a refusal would block the test, since nobody is there to press
    // the button. It captures this object, so cleanup removes it.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return int(QDialog::Accepted);
    });
}

void TestMdfIpPage::cleanup()
{
    CMsgDlg::setExecHook(nullptr);
    CBasicImportDlg::setFileDialogHook(nullptr);
    // Sessions may still be closing after the page is gone, so the count is polled until it
    // reaches zero or the time limit passes. This makes a session leaked by any test show up as a
    // failure of that test.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
    // The connection is closed before the directory is dropped, as the database must not be open
    // while its directory goes away.
    CDbManager::CloseConnection();
    m_dir.reset();
}

std::unique_ptr<CBasicMainWgt> TestMdfIpPage::makePage(qint64 project, const QList<CUIDeviceBean> &devices, bool store)
{
    // With store false the devices exist on the page but not in the database, which is enough for
    // tests that never read the store back. The list is copied because AddElements is given a
    // modifiable list and the parameter is const.
    if (store) {
        QList<CUIDeviceBean> copy = devices;
        CDevManager::instance()->AddElements(copy);
    }
    auto page = std::make_unique<CBasicMainWgt>();
    // Two page functions are replaced so that only the test decides what happens: listing devices
    // starts no logins, and a search reports success without looking for devices. The DHCP test
    // later installs a login of its own.
    page->setLoginHandOff([](QList<CUIDeviceBean> &) {});
    page->search().setDiscoverFn([](const QString &, const QString &) { return 0; });
    // Each store task is recorded and then carried out for real, so a test can count the writes
    // and also read their effect back from the database.
    page->projects().sqlQueue()->setExecutor([this](const stSqlTask &task) {
        {
            // The inner block releases the lock before the task runs on the store, so a slow write
            // does not hold up a test that reads the recorded tasks.
            QMutexLocker locker(&m_taskMutex);
            m_tasks << task;
        }
        return CDevListSqlQueue::executeOnStore(task);
    });
    page->projects().switchProject(int(project));
    listDevices(*page, devices);
    // Waiting and then clearing discards the tasks caused by building the page. Tests can
    // therefore compare exact counts, such as one task per result, without subtracting the setup.
    page->projects().sqlQueue()->waitForDone();
    QMutexLocker locker(&m_taskMutex);
    m_tasks.clear();
    return page;
}

void TestMdfIpPage::select(CBasicMainWgt &page, const QList<qint64> &ids)
{
    CBasicTableModel *model = pageModel(page);
    // Ticks the check box in the first column of each row whose device is named. It relies on
    // shownRows having the same order as the model's rows, and it only ticks: a row already ticked
    // stays so, and an id the page does not show is passed over silently.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (ids.contains(shownRows(page).at(row).m_lDevId))
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
}

void TestMdfIpPage::whenModal(CBasicMainWgt *page, std::function<QDialog *()> find, std::function<void(QDialog *)> step)
{
    // Polling is needed because the slots that open a dialog block in its own event loop, where
    // the timer still fires. The watch must therefore be set up before the slot is called. If no
    // dialog ever appears, step never runs, so callers keep a flag or a counter to notice it.
    auto *timer = new QTimer(page);
    timer->setInterval(20);
    connect(timer, &QTimer::timeout, page, [timer, find, step] {
        QDialog *dialog = find();
        // A dialog that exists but is not yet on screen is left for a later tick, so step never
        // works on one that is still being set up.
        if (!dialog || !dialog->isVisible())
            return;
        // The timer stops before step runs, because step may itself wait in the event loop, and
        // another tick there would run it a second time on the same dialog.
        timer->stop();
        timer->deleteLater();
        step(dialog);
        // A failed check inside step only returns from the lambda. Closing the dialog here ends
        // its event loop, so the blocked caller continues and the test finishes instead of
        // hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

QList<stSqlTask> TestMdfIpPage::modifyTasks()
{
    // Returns a copy taken under the lock. A caller that wants a final count calls waitForDone on
    // the queue first; otherwise tasks still waiting would be missing from it.
    QMutexLocker locker(&m_taskMutex);
    QList<stSqlTask> out;
    for (const stSqlTask &task : qAsConst(m_tasks)) {
        if (task.nType == SQL_MODIFY)
            out << task;
    }
    return out;
}

void TestMdfIpPage::dialogChangeMovesDevicesAndPage()
{
    auto page = makePage(2, {dev(1, 10), dev(2, 11), dev(3, 12)}, true);
    select(*page, {1, 2});
    QList<CBatchEditNetAddrBean> results;
    connect(page.get(), &CBasicMainWgt::sigModifyIPResult, this,
            [&results](CBatchEditNetAddrBean &r) { results << r; });
    // Collects the event type of every read the engine finishes. Two devices are selected, yet
    // exactly one entry is expected at the end, so this also shows that only one device is read
    // before the dialog opens.
    QList<int> engineReads;
    connect(page->addressChange().engine(), &CCfgCenterThread::sigFinishedResult, this,
            [&engineReads](CUIDeviceBean &bean, bool) { engineReads << bean.m_nEventType; });

    // The page has no dialog both before it opens and after it closes, so the later wait needs
    // this flag to tell the two apart.
    bool ran = false;
    QList<CBatchEditNetAddrBean> rowsAtEnd;
    whenModal(
        page.get(), [&page] { return page->addressChange().mdfIpDialog(); },
        [&](QDialog *d) {
            ran = true;
            auto *dlg = static_cast<CMdfIpDlg *>(d);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Modify IP (2 device(s) selected )"));
            // The simulated devices sit on loopback, which the dialog refuses as a first address.
            QCOMPARE(m_messages, QStringList{QStringLiteral("Please enter valid IP addresses.")});
            // Cleared so that the check after the OK click sees only messages raised by that
            // click.
            m_messages.clear();
            QVERIFY(pageWait(*page)->isHidden());
            QVERIFY(page->addressChange().isCfgInfoReady());
            // The first device seeds the history with what the engine just read from it.
            QCOMPARE(page->addressChange().mdfIpSuccessList().size(), 1);
            const CBatchEditNetAddrBean seeded = page->addressChange().mdfIpSuccessList().first();
            QCOMPARE(seeded.m_lStatus, qint64(OPERATE_MODIFY_SUCCEED));
            QCOMPARE(seeded.m_strText2, QStringLiteral("127.0.9.10"));
            QCOMPARE(seeded.m_strText3, QStringLiteral("127.0.9.10"));
            QCOMPARE(seeded.m_strText4, QStringLiteral("255.255.255.0"));
            QCOMPARE(seeded.m_strText5, QStringLiteral("127.0.9.1"));
            QCOMPARE(byId(*page, 1).m_strGateway, QStringLiteral("127.0.9.1"));

            // A second request while the dialog runs changes nothing.
            QList<CUIDeviceBean> again{dev(3, 12)};
            page->addressChange().slotMdfIP(again);
            QCOMPARE(page->addressChange().mdfIpDialog(), dlg);
            QCOMPARE(dlg->rows().size(), 2);

            dlg->setFirstIp(QStringLiteral("10.19.0.10"));
            dlg->on_oOkBtn_clicked();
            QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
            // The dialog stays open while the engine works, because the test also checks that each
            // result reaches the dialog's rows.
            QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 10000);
            // The rows are copied before Cancel, since the page no longer offers the dialog once
            // it is closed.
            rowsAtEnd = dlg->rows();
            dlg->on_oCancelBtn_clicked();
        });
    page->addressChange().slotMdfIPBtnClicked();
    // The button's slot returns while the engine is still reading, with the waiting overlay up;
    // the dialog opens later from the event loop. That is why the test then polls, whereas
    // slotMdfIP called directly blocks until the dialog closes.
    QVERIFY(!pageWait(*page)->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(ran && !page->addressChange().mdfIpDialog(), 10000);
    QVERIFY(!page->addressChange().isCfgInfoReady());
    QCOMPARE(engineReads, QList<int>{37});
    QVERIFY(pageWait(*page)->isHidden());

    // The dialog showed each result, and the devices really moved.
    QCOMPARE(rowsAtEnd.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(results.at(i).m_lStatus, qint64(OPERATE_MODIFY_SUCCEED));
        QCOMPARE(rowsAtEnd.at(i).m_lStatus, qint64(OPERATE_MODIFY_SUCCEED));
        const QString moved = QStringLiteral("10.19.0.%1").arg(10 + i);
        QVERIFY(answersAt(moved));
        // The old address must also be silent. Together with the login at the new one this shows
        // that the device moved and does not answer at both.
        QVERIFY(!answersAt(QStringLiteral("127.0.9.%1").arg(10 + i)));

        const CUIDeviceBean bean = byId(*page, 1 + i);
        QCOMPARE(bean.m_strIP, moved);
        QCOMPARE(bean.m_strMask, rowsAtEnd.at(i).m_strText4);
        QCOMPARE(bean.m_strGateway, rowsAtEnd.at(i).m_strText5);
        QCOMPARE(bean.m_strDevKey, makeDevKey(bean.m_strSerialNum, moved, bean.m_strMac, 80));
        QCOMPARE(bean.m_strDevName, QStringLiteral("Camera %1").arg(1 + i));
        // The row says the change succeeded, and the dialog opened again starts from it.
        QCOMPARE(bean.m_lOperateStatus, qint64(OPERATE_MODIFY_SUCCEED));
        QCOMPARE(mdfippage::recordsFor({bean}).first().m_lStatus, qint64(OPERATE_MODIFY_SUCCEED));
    }
    QCOMPARE(byId(*page, 3).m_strIP, QStringLiteral("127.0.9.12"));
    QStringList shown;
    for (const CUIDeviceBean &row : shownRows(*page))
        shown << row.m_strIP;
    // Sorted before comparing, so the test fixes which addresses are shown but not the order of
    // the rows.
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, (QStringList{"10.19.0.10", "10.19.0.11", "127.0.9.12"}));

    // Each result queued the store update of every device; the store holds the new addresses.
    page->projects().sqlQueue()->waitForDone();
    QCOMPARE(modifyTasks().size(), 2);
    QStringList storedIps;
    for (const CUIDeviceBean &bean : CDevManager::instance()->GetProDevList(2))
        storedIps << bean.m_strIP;
    std::sort(storedIps.begin(), storedIps.end());
    QCOMPARE(storedIps, (QStringList{"10.19.0.10", "10.19.0.11", "127.0.9.12"}));

    // The closed dialog's rows went into the history: one entry per moved device.
    const QList<CBatchEditNetAddrBean> history = page->addressChange().mdfIpSuccessList();
    QCOMPARE(history.size(), 2);
    QCOMPARE(history.at(0).m_strText2, QStringLiteral("127.0.9.10"));
    QCOMPARE(history.at(0).m_strText3, QStringLiteral("10.19.0.10"));
    QCOMPARE(history.at(1).m_strText3, QStringLiteral("10.19.0.11"));
}

void TestMdfIpPage::singleDeviceDialogShowsItsAddressWithoutSeeding()
{
    auto page = makePage(2, {dev(1, 10)}, false);
    bool ran = false;
    whenModal(
        page.get(), [&page] { return page->addressChange().mdfIpDialog(); },
        [&](QDialog *d) {
            ran = true;
            auto *dlg = static_cast<CMdfIpDlg *>(d);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Modify IP (127.0.9.10)"));
            // With one device there is no range of addresses, so the field for its end is hidden.
            QVERIFY(dlg->rangeEndEdit()->isHidden());
            QCOMPARE(dlg->rows().size(), 1);
            QCOMPARE(dlg->rows().first().m_strText1, QStringLiteral("VX-IPC-21_127.0.9.10"));
            // The record has operation status 0 and login state 1. The row's status therefore
            // comes from the login state, not from the operation.
            QCOMPARE(dlg->rows().first().m_lStatus, qint64(OPERATE_LOGIN_SUCCEED));
        });
    // Opened without a read and without a session: the history is not seeded.
    QList<CUIDeviceBean> devices{dev(1, 10)};
    // This call returns only after the dialog has closed, so the flag can be checked on the next
    // line without waiting.
    page->addressChange().slotMdfIP(devices);
    QVERIFY(ran);
    QVERIFY(!page->addressChange().mdfIpDialog());
    QVERIFY(page->addressChange().mdfIpSuccessList().isEmpty());
}

// Each row breaks one condition and leaves the others in order, so a message can only come from
// the guard under test. An upgrade status of -1 stands in the rows that are not about upgrading.
void TestMdfIpPage::commandGuardsRefuse_data()
{
    QTest::addColumn<QList<qint64>>("selected");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("upgradeStatus");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing selected") << QList<qint64>{} << qint64(2) << qint64(-1)
                                      << QStringLiteral("Please select devices.");
    QTest::newRow("management server") << QList<qint64>{1} << qint64(861) << qint64(-1)
                                       << QStringLiteral("Unsupported device type.");
    QTest::newRow("type 501") << QList<qint64>{1} << qint64(501) << qint64(-1)
                              << QStringLiteral("Unsupported device type.");
    QTest::newRow("upgrading") << QList<qint64>{1} << qint64(2) << qint64(20)
                               << QStringLiteral("Please do not operate the device that is upgrading.");
}

void TestMdfIpPage::commandGuardsRefuse()
{
    QFETCH(QList<qint64>, selected);
    QFETCH(qint64, type);
    QFETCH(qint64, upgradeStatus);
    QFETCH(QString, message);
    CUIDeviceBean bean = dev(1, 10, type);
    bean.m_lUpgradeStatus = upgradeStatus;
    auto page = makePage(2, {bean}, false);
    select(*page, selected);
    // Counts requests for a read of the devices. It must stay at zero, which shows that the guards
    // act before anything is asked of the engine.
    int reads = 0;
    connect(page.get(), &CBasicMainWgt::sigGetCfgInfo, this, [&reads](QList<CUIDeviceBean> &) { ++reads; });
    int opened = 0;
    whenModal(
        page.get(), [&page] { return page->addressChange().importDialog(); }, [&opened](QDialog *) { ++opened; });

    page->addressChange().slotMdfIPBtnClicked();
    page->addressChange().slotImportMdfIP();
    // Sixty milliseconds cover about three ticks of the dialog watch and let queued work run, so a
    // read or dialog started late would still be counted.
    QTest::qWait(60);
    // The same text appears twice because the address change and the import are each refused once;
    // both commands apply the same guards.
    QCOMPARE(m_messages, (QStringList{message, message}));
    QCOMPARE(reads, 0);
    QCOMPARE(opened, 0);
    QVERIFY(pageWait(*page)->isHidden());
}

void TestMdfIpPage::addressTakenGivesConflictStatus()
{
    auto page = makePage(2, {dev(1, 10), dev(2, 11)}, true);
    QList<CBatchEditNetAddrBean> results;
    connect(page.get(), &CBasicMainWgt::sigModifyIPResult, this,
            [&results](CBatchEditNetAddrBean &r) { results << r; });
    QList<QPair<int, int>> imported;
    connect(page.get(), &CBasicMainWgt::sigImportResult, this,
            [&imported](OPERATE_STATUS_E s, qint32 n) { imported << qMakePair(int(s), int(n)); });

    // The change is built as the dialog would hand it over, with the address of the second
    // simulated device as the target, and is sent by emitting the page's signal. This skips the
    // dialog's own checks, so the refusal has to come from the change itself.
    QList<CBatchEditNetAddrBean> entries = mdfippage::recordsFor({dev(1, 10)});
    entries[0].m_strText3 = QStringLiteral("127.0.9.11");
    entries[0].m_strText4 = QStringLiteral("255.255.255.0");
    entries[0].m_strText5 = QStringLiteral("127.0.9.1");
    emit page->sigMdfIp(entries, false);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
    QCOMPARE(results.first().m_lStatus, qint64(OPERATE_MODIFY_IP_CONFLICT));
    QCOMPARE(imported, (QList<QPair<int, int>>{{int(OPERATE_MODIFY_IP_CONFLICT), 1}}));
    QCOMPARE(byId(*page, 1).m_strIP, QStringLiteral("127.0.9.10"));
    QVERIFY(answersAt(QStringLiteral("127.0.9.10")));
    page->projects().sqlQueue()->waitForDone();
    // A store update is queued for the failed change too, although the device's address stayed the
    // same.
    QCOMPARE(modifyTasks().size(), 1);
}

void TestMdfIpPage::resultsFollowIntoPage_data()
{
    // The columns choose the project shown, the way the result arrives, its status and its device
    // id. The last one says whether device 1 is expected at the new address. Id 99 is on no page,
    // so those rows check that a stray result alters nothing.
    QTest::addColumn<qint64>("project");
    QTest::addColumn<bool>("relation");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("moves");
    QTest::newRow("success") << qint64(2) << false << qint64(34) << qint64(1) << true;
    QTest::newRow("success in default project") << qint64(1) << false << qint64(34) << qint64(1) << true;
    QTest::newRow("failure keeps address") << qint64(2) << false << qint64(35) << qint64(1) << false;
    QTest::newRow("unknown id") << qint64(2) << false << qint64(34) << qint64(99) << false;
    QTest::newRow("configuration page takes any status") << qint64(2) << true << qint64(35) << qint64(1) << true;
    QTest::newRow("configuration page, unknown id") << qint64(1) << true << qint64(34) << qint64(99) << false;
}

void TestMdfIpPage::resultsFollowIntoPage()
{
    QFETCH(qint64, project);
    QFETCH(bool, relation);
    QFETCH(qint64, status);
    QFETCH(qint64, id);
    QFETCH(bool, moves);
    auto page = makePage(project, {dev(1, 10), dev(2, 11)}, project != 1);
    // A copy taken before the result arrives. The expected state is made from it by changing
    // device 1 alone, so an unwanted change to device 2 is caught as well.
    const QMap<qint64, CUIDeviceBean> before = page->getDevMap();
    QList<qint64> forwarded;
    connect(page.get(), &CBasicMainWgt::sigModifyIPResult, this,
            [&forwarded](CBatchEditNetAddrBean &r) { forwarded << r.m_lStatus; });
    QList<QPair<int, int>> imported;
    connect(page.get(), &CBasicMainWgt::sigImportResult, this,
            [&imported](OPERATE_STATUS_E s, qint32 n) { imported << qMakePair(int(s), int(n)); });

    CBatchEditNetAddrBean result;
    result.m_lIndex = id;
    result.m_lStatus = status;
    result.m_strText2 = QStringLiteral("127.0.9.10");
    result.m_strText3 = QStringLiteral("127.0.39.10");
    result.m_strText4 = QStringLiteral("255.255.0.0");
    result.m_strText5 = QStringLiteral("127.0.39.1");
    // The two entries differ: the configuration page's result moves the device whatever its status
    // and is not passed on, while the engine's result moves it only on success and is always
    // forwarded through both signals.
    if (relation)
        page->slotRelationModifyIPSuccess(result);
    else
        page->addressChange().slotModifyIPResult(result);

    QMap<qint64, CUIDeviceBean> expected = before;
    if (moves) {
        CUIDeviceBean &bean = expected[1];
        bean.m_strIP = result.m_strText3;
        bean.m_strMask = result.m_strText4;
        bean.m_strGateway = result.m_strText5;
        bean.m_strDevKey = makeDevKey(bean.m_strSerialNum, bean.m_strIP, bean.m_strMac, 80);
    }
    const QMap<qint64, CUIDeviceBean> after = page->getDevMap();
    // Equal key lists show that a result for an unknown id does not add an empty device to the
    // map.
    QCOMPARE(after.keys(), expected.keys());
    for (qint64 key : expected.keys()) {
        QCOMPARE(after.value(key).m_strIP, expected.value(key).m_strIP);
        QCOMPARE(after.value(key).m_strMask, expected.value(key).m_strMask);
        QCOMPARE(after.value(key).m_strGateway, expected.value(key).m_strGateway);
        QCOMPARE(after.value(key).m_strDevKey, expected.value(key).m_strDevKey);
    }
    QStringList shown;
    for (const CUIDeviceBean &row : shownRows(*page))
        shown << row.m_strIP;
    QVERIFY(shown.contains(expected.value(1).m_strIP));

    // Whatever the result, the store update of every device of the page is queued.
    page->projects().sqlQueue()->waitForDone();
    const QList<stSqlTask> tasks = modifyTasks();
    // One result gives one task, and the task carries both devices, not just the one the result
    // names. This also holds for a failed result and for an unknown id.
    QCOMPARE(tasks.size(), 1);
    QCOMPARE(tasks.first().devices.size(), 2);

    if (relation) {
        QVERIFY(forwarded.isEmpty());
        QVERIFY(imported.isEmpty());
    } else {
        QCOMPARE(forwarded, QList<qint64>{status});
        QCOMPARE(imported, (QList<QPair<int, int>>{{int(status), 1}}));
    }

    // A project switch replaces the page's map. Had only the map been changed, returning to the
    // default project would bring back 127.0.9.10.
    if (project == 1 && moves) {
        // The default project's own copy moved too: leaving it and coming back shows the new address.
        page->projects().switchProject(2);
        page->projects().switchProject(1);
        QCOMPARE(byId(*page, 1).m_strIP, QStringLiteral("127.0.39.10"));
    }
}

void TestMdfIpPage::burstOfResultsWritesTheStoreOncePerTick_data()
{
    QTest::addColumn<bool>("leaveAtOnce");
    QTest::newRow("page stays") << false;
    // The results not yet written belong to the project left, not to the one shown next.
    QTest::newRow("project left in the same turn") << true;
}

void TestMdfIpPage::burstOfResultsWritesTheStoreOncePerTick()
{
    QFETCH(bool, leaveAtOnce);
    constexpr int kDevices = 40;
    QList<CUIDeviceBean> devices;
    // Ids 1 to 40 go with hosts 100 to 139. None of these is in the simulated fleet, which is fine
    // here because the results are passed straight to the page and no device is contacted.
    for (int i = 0; i < kDevices; ++i)
        devices << dev(1 + i, 100 + i);
    auto page = makePage(2, devices, true);
    QList<qint64> forwarded;
    connect(page.get(), &CBasicMainWgt::sigModifyIPResult, this,
            [&forwarded](CBatchEditNetAddrBean &r) { forwarded << r.m_lIndex; });

    // The engine's results of a file of devices, arriving together in one turn of the loop.
    for (int i = 0; i < kDevices; ++i) {
        CBatchEditNetAddrBean result;
        result.m_lIndex = 1 + i;
        result.m_lStatus = OPERATE_MODIFY_SUCCEED;
        result.m_strText2 = devices.at(i).m_strIP;
        result.m_strText3 = QStringLiteral("127.0.39.%1").arg(100 + i);
        result.m_strText4 = QStringLiteral("255.255.0.0");
        result.m_strText5 = QStringLiteral("127.0.39.1");
        page->addressChange().slotModifyIPResult(result);
    }
    // Each result moves its device in the page's map and reaches the dialogs at once, in order.
    QCOMPARE(forwarded.size(), kDevices);
    for (int i = 0; i < kDevices; ++i) {
        QCOMPARE(forwarded.at(i), qint64(1 + i));
        QCOMPARE(byId(*page, 1 + i).m_strIP, QStringLiteral("127.0.39.%1").arg(100 + i));
    }
    // The switch happens before the next tick, while most results are still waiting to be written.
    // They must go into project 2, not into the project now shown.
    if (leaveAtOnce)
        page->projects().switchProject(int(CBasicMainWgt::kDefaultProjectId));

    // Counts the shown rows that already have an address in the new range. The rows are polled
    // because they may follow the map with a delay; when the project was left, the page shows
    // other devices and this check is skipped.
    const auto allShown = [&page] {
        int moved = 0;
        for (const CUIDeviceBean &row : page->getFilterDevList())
            moved += row.m_strIP.startsWith(QLatin1String("127.0.39.")) ? 1 : 0;
        return moved;
    };
    if (!leaveAtOnce)
        QTRY_COMPARE_WITH_TIMEOUT(allShown(), kDevices, kTestWaitMs);
    // Read back from the store: every device holds its new address.
    const auto storedMoved = [] {
        QStringList moved;
        for (const CUIDeviceBean &bean : CDevManager::instance()->GetProDevList(2)) {
            if (bean.m_strIP == QStringLiteral("127.0.39.%1").arg(100 + bean.m_lDevId - 1))
                moved << bean.m_strIP;
        }
        return moved.size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(storedMoved(), kDevices, kTestWaitMs);
    page->projects().sqlQueue()->waitForDone();
    // The first result is written at once and the rest together on the next tick, every device each time.
    const QList<stSqlTask> tasks = modifyTasks();
    // An upper bound and not an exact count: two writes at most for forty results, where a write
    // per result would give forty.
    QVERIFY2(tasks.size() <= 2, qPrintable(QString::number(tasks.size())));
    for (const stSqlTask &task : tasks)
        QCOMPARE(task.devices.size(), kDevices);
}

void TestMdfIpPage::rowStatusIsWhatTheListShows_data()
{
    // The rows show which of the two inputs wins. A login or address-change status decides the
    // text by itself, even when the login state disagrees. The general OPERATE_SUCCEED gives way
    // to the login state: state 1 shows the device as logged in, state 2 as not logged in.
    QTest::addColumn<qint64>("operation");
    QTest::addColumn<int>("loginState");
    QTest::addColumn<QString>("shown");
    // A camera the list shows logged in whose session another page has since closed.
    QTest::newRow("login succeeded, session closed") << qint64(OPERATE_LOGIN_SUCCEED) << 2 << "Logged in";
    QTest::newRow("logged in") << qint64(OPERATE_LOGIN_SUCCEED) << 1 << "Logged in";
    QTest::newRow("wrong password") << qint64(OPERATE_LOGIN_FAILED) << 2 << "Not logged in";
    QTest::newRow("timed out") << qint64(OPERATE_LOGIN_TIMEOUT) << 2 << "Not logged in";
    QTest::newRow("changed before") << qint64(OPERATE_MODIFY_SUCCEED) << 1 << "Modification succeeded";
    QTest::newRow("address taken before")
        << qint64(OPERATE_MODIFY_IP_CONFLICT) << 1 << "Modification failed(conflicting IP)";
    QTest::newRow("configured, logged in") << qint64(OPERATE_SUCCEED) << 1 << "Logged in";
    QTest::newRow("configured, login failed since") << qint64(OPERATE_SUCCEED) << 2 << "Not logged in";
    QTest::newRow("never logged in") << qint64(-1) << 3 << "";
}

void TestMdfIpPage::rowStatusIsWhatTheListShows()
{
    QFETCH(qint64, operation);
    QFETCH(int, loginState);
    QFETCH(QString, shown);
    CUIDeviceBean bean = dev(1, 10);
    bean.m_lOperateStatus = operation;
    bean.m_nLoginState = loginState;
    // Goes through the same conversion the dialog's rows use and then through the table's text, so
    // no page, store or simulated device is needed.
    const CBatchEditNetAddrBean row = mdfippage::recordsFor({bean}).first();
    QCOMPARE(CBasicMdfIpTableModel::statusText(row.m_lStatus), shown);
}

void TestMdfIpPage::dhcpBatchSwitchesLoggedInDevices()
{
    auto page = makePage(2, {dev(3, 12), dev(4, 13)}, true);
    CBasicMainWgt *raw = page.get();
    page->setLoginHandOff([raw](QList<CUIDeviceBean> &devices) {
        for (CUIDeviceBean bean : devices) {
            bean.m_lpUserID = devLogin(bean);
            bean.m_nLoginState = bean.m_lpUserID ? 1 : 2;
            raw->Update(bean);
        }
    });
    QList<QPair<QString, int>> reported;
    connect(page.get(), &CBasicMainWgt::sigModfiyDHCPResult, this,
            [&reported](CUIDeviceBean &bean, OPERATE_STATUS_E s) { reported << qMakePair(bean.m_strIP, int(s)); });
    int ends = 0;
    connect(page.get(), &CBasicMainWgt::sigModifyResult, this, [&ends] { ++ends; });

    QList<CBatchEditNetAddrBean> rows = mdfippage::recordsFor({dev(3, 12), dev(4, 13)});
    // The dialog's ids need not be the page's: the page finds its devices by address and serial.
    rows[0].m_lIndex = 77;
    rows[1].m_lIndex = 78;
    page->addressChange().slotModifyDHCP(rows, true);
    // Both devices are in the batch right after the call, the one that will fail its login
    // included, so the end is reported only when each has an outcome.
    QCOMPARE(page->dispatcher().batch().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 10000);
    // The two outcomes may arrive in either order, so they are sorted by address before comparing.
    std::sort(reported.begin(), reported.end());
    QCOMPARE(reported, (QList<QPair<QString, int>>{{QStringLiteral("127.0.9.12"), int(OPERATE_MODIFY_SUCCEED)},
                                                   {QStringLiteral("127.0.9.13"), int(OPERATE_MODIFY_FAILED)}}));
    QVERIFY(page->dispatcher().batch().isEmpty());
    QCOMPARE(addressMode(QStringLiteral("127.0.9.12")), ORVEX_ADDR_MODE_DHCP);
    // The result written back keeps what the dialog's row does not carry.
    QCOMPARE(page->getDevMap().size(), 2);
    QCOMPARE(byId(*page, 3).m_strDevName, QStringLiteral("Camera 3"));
    QCOMPARE(byId(*page, 3).m_lOperateStatus, qint64(OPERATE_MODIFY_SUCCEED));
    QCOMPARE(byId(*page, 4).m_strDevName, QStringLiteral("Camera 4"));
    // The extra wait gives a second end signal time to arrive; the count must still be one.
    QTest::qWait(100);
    QCOMPARE(ends, 1);
    page->projects().sqlQueue()->waitForDone();
}

TestMdfIpPage::ImportRun TestMdfIpPage::importThroughDialog(CBasicMainWgt &page, const QByteArray &rows)
{
    ImportRun run;
    const QString path = m_dir->filePath(QStringLiteral("modify.csv"));
    {
        QFile file(path);
        // If the file cannot be written, the run comes back empty with closedItself false, and the
        // caller's first check fails.
        if (!file.open(QIODevice::WriteOnly))
            return run;
        // These three bytes are the UTF-8 byte order mark. The reader has to skip them, or the
        // first header label would not match. The test files written elsewhere leave the mark out,
        // so both forms are covered.
        file.write("\xEF\xBB\xBF");
        file.write(mdfipcsv::headerLabels().join(QLatin1Char(',')).toUtf8() + "\r\n");
        file.write(rows);
    }
    // Stands in for the system's file dialog and gives the path at once, whatever the caption or
    // filter asked for.
    CBasicImportDlg::setFileDialogHook([path](bool, const QString &, const QString &) { return path; });
    // The lambdas write into a local variable, so both connections are cut before the function
    // returns. Doing so also removes every other connection from these two signals to the test
    // object, including one a caller made beforehand.
    connect(&page, &CBasicMainWgt::sigImportResult, this,
            [&run](OPERATE_STATUS_E s, qint32 n) { run.imported << qMakePair(int(s), int(n)); });
    connect(&page, &CBasicMainWgt::sigMdfIp, this,
            [&run](QList<CBatchEditNetAddrBean> &list, bool) { run.handed << list; });
    whenModal(
        &page, [&page] { return page.addressChange().importDialog(); },
        [&run](QDialog *d) {
            auto *dlg = static_cast<CBasicImportDlg *>(d);
            QCOMPARE(dlg->type(), 5);
            dlg->slotImportPathBtn();
            // Starts the import. The wait that follows runs the event loop inside the step, which
            // lets the file job and the engine's results arrive while the dialog is open.
            dlg->slotOkBtn();
            // Every selected device reports once; the dialog then closes on its own.
            QTRY_VERIFY_WITH_TIMEOUT(!dlg->isVisible(), 10000);
            // Reached only if the dialog closed within the time limit. On a timeout the step
            // returns early, the flag stays false and whenModal closes the dialog.
            run.closedItself = true;
        });
    page.addressChange().slotImportMdfIP();
    disconnect(&page, &CBasicMainWgt::sigImportResult, this, nullptr);
    disconnect(&page, &CBasicMainWgt::sigMdfIp, this, nullptr);
    return run;
}

void TestMdfIpPage::importAppliesMatchedRowsAndFailsTheRest()
{
    auto page = makePage(2, {dev(1, 10), dev(2, 11), dev(3, 12)}, true);
    select(*page, {1, 2});
    // Device 2's serial differs in case: no match. The short line is skipped; the second row for
    // device 1 comes too late to count.
    const ImportRun run = importThroughDialog(
        *page, "127.0.9.11,sn11,025A00090011,2,80,10.29.0.11,255.255.255.0,10.29.0.1,admin,123456\r\n"
               "a,b,c\r\n"
               "127.0.9.10,SN10,02:5A:00:09:00:10,2,80,10.29.0.10,255.255.255.0,10.29.0.1,admin,"
               "123456,x,y\r\n"
               "127.0.9.10,SN10,025A00090010,2,80,10.29.0.99,255.255.255.0,10.29.0.1,admin,123456\r\n");
    QVERIFY(run.closedItself);
    QVERIFY(!page->addressChange().importDialog());
    QVERIFY(m_messages.isEmpty());

    // The failure comes first because device 2 is settled when the file is matched, before the
    // engine has changed anything. Device 1 succeeds although its row writes the MAC with colons
    // and has two columns too many.
    QCOMPARE(run.imported, (QList<QPair<int, int>>{{int(OPERATE_MODIFY_FAILED), 1}, {int(OPERATE_MODIFY_SUCCEED), 1}}));
    QCOMPARE(run.handed.size(), 1);
    QCOMPARE(run.handed.first().size(), 1);
    QCOMPARE(run.handed.first().first().m_lIndex, qint64(1));
    // The address of the first matching row is used; the later row for the same device asked for
    // 10.29.0.99.
    QCOMPARE(run.handed.first().first().m_strText3, QStringLiteral("10.29.0.10"));
    QCOMPARE(page->addressChange().importDevList().size(), 2);
    QCOMPARE(byId(*page, 1).m_strIP, QStringLiteral("10.29.0.10"));
    QCOMPARE(byId(*page, 2).m_strIP, QStringLiteral("127.0.9.11"));
    QVERIFY(answersAt(QStringLiteral("10.29.0.10")));
    QVERIFY(answersAt(QStringLiteral("127.0.9.11")));
    page->projects().sqlQueue()->waitForDone();
}

// A file with one good row among hostile ones: only the good row's device moves, the others stay where
// they are on the devices themselves, and the dialog's summary names every refused row with its reason.
void TestMdfIpPage::importMovesNoDeviceOfARefusedRowAndNamesEachRow()
{
    auto page = makePage(2, {dev(1, 10), dev(2, 11), dev(3, 12), dev(4, 13)}, true);
    select(*page, {1, 2, 3, 4});
    // The tip is a single shared object that outlives the page, so its text is cleared first;
    // otherwise a summary left by an earlier test could be compared.
    TipInfo::instance()->messageLabel()->clear();
    const ImportRun run = importThroughDialog(
        *page, "127.0.9.10,SN10,02:5A:00:09:00:10,2,80,224.0.0.5,255.255.255.0,224.0.0.1,admin,123456\n"
               "127.0.9.11,SN11,02:5A:00:09:00:11,2,80,10.30.0.11,0.0.0.0,10.30.0.1,admin,123456\n"
               "127.0.9.12,SN12,02:5A:00:09:00:12,2,80,10.30.0.12,255.255.255.0,10.30.0.1,admin,"
               "123456\n"
               "127.0.9.13,SN13,02:5A:00:09:00:13,abc,80,10.30.0.13,255.255.255.0,10.30.0.1,admin,"
               "other\n");
    QVERIFY(run.closedItself);

    // The three refused rows are reported first, one device each, and the engine's result for the
    // remaining row follows. The dialog counts these reports, so it needs all four before it
    // closes.
    const QPair<int, int> failed{int(OPERATE_MODIFY_FAILED), 1};
    QCOMPARE(run.imported, (QList<QPair<int, int>>{failed, failed, failed, {int(OPERATE_MODIFY_SUCCEED), 1}}));
    QCOMPARE(run.handed.size(), 1);
    QCOMPARE(run.handed.first().size(), 1);
    QCOMPARE(run.handed.first().first().m_lIndex, qint64(3));
    QCOMPARE(TipInfo::instance()->messageLabel()->text(),
             QStringLiteral("Completed. 1 device(s) succeeded, 3 device(s) failed.\n"
                            "Rows not imported:\n"
                            "Line 2, column 6: Invalid IP Address\n"
                            "Line 3, column 7: Invalid subnet mask\n"
                            "Line 5, column 4: The value is not a number"));
    // What the devices hold: only the good row's device moved.
    QVERIFY(answersAt(QStringLiteral("10.30.0.12")));
    QVERIFY(answersAt(QStringLiteral("127.0.9.10")));
    QVERIFY(answersAt(QStringLiteral("127.0.9.11")));
    // This device is asked with its own password. With the default one the login would fail and
    // say nothing about whether it had moved.
    QVERIFY(answersAt(QStringLiteral("127.0.9.13"), "other"));
    QCOMPARE(byId(*page, 1).m_strIP, QStringLiteral("127.0.9.10"));
    QCOMPARE(byId(*page, 3).m_strIP, QStringLiteral("10.30.0.12"));
    page->projects().sqlQueue()->waitForDone();
}

// A file that gives two devices one address, or a device the address of a listed device it leaves in
// place, would leave devices in conflict on the site: exactly those rows are refused with their lines,
// the others are taken, a device moving onto an address the file frees included.
void TestMdfIpPage::importRefusesRowsOntoAddressesAlreadyHeld()
{
    // On the simulated site its devices' loopback addresses are addresses a row may give.
    const QByteArray site = withSimulatedSite(QByteArray(kFleet), true);
    // Replaces the fleet loaded in init. The text is held in a variable so that the pointer passed
    // to the loader stays valid during the call.
    QVERIFY(ORVEX_Sim_LoadFleetJson(site.constData(), site.size()));
    CUIDeviceBean unselected = dev(5, 14);
    auto page = makePage(2, {dev(1, 10), dev(2, 11), dev(3, 12), dev(4, 13), unselected}, true);
    select(*page, {1, 2, 3, 4});
    TipInfo::instance()->messageLabel()->clear();
    const ImportRun run = importThroughDialog(
        *page, "127.0.9.10,SN10,02:5A:00:09:00:10,2,80,10.40.0.20,255.255.255.0,10.40.0.1,admin,123456\n"
               "127.0.9.11,SN11,02:5A:00:09:00:11,2,80,127.0.9.10,255.255.255.0,127.0.9.1,admin,123456\n"
               "127.0.9.12,SN12,02:5A:00:09:00:12,2,80,10.40.0.20,255.255.255.0,10.40.0.1,admin,123456\n"
               "127.0.9.13,SN13,02:5A:00:09:00:13,2,80,127.0.9.14,255.255.255.0,127.0.9.1,admin,other\n");
    QVERIFY(run.closedItself);

    const QPair<int, int> failed{int(OPERATE_MODIFY_FAILED), 1};
    const QPair<int, int> succeeded{int(OPERATE_MODIFY_SUCCEED), 1};
    QCOMPARE(run.imported, (QList<QPair<int, int>>{failed, failed, succeeded, succeeded}));
    QCOMPARE(run.handed.size(), 1);
    QCOMPARE(run.handed.first().size(), 2);
    QCOMPARE(run.handed.first().at(0).m_lIndex, qint64(1));
    QCOMPARE(run.handed.first().at(1).m_lIndex, qint64(2));
    QCOMPARE(TipInfo::instance()->messageLabel()->text(),
             QStringLiteral("Completed. 2 device(s) succeeded, 2 device(s) failed.\n"
                            "Rows not imported:\n"
                            "Line 4, column 6: The new IP address is also given on line 2\n"
                            "Line 5, column 6: The new IP address is held by another device that keeps it"));
    // What the devices hold: the first device moved, the second took the address it left, the
    // refused rows' devices stayed where they were.
    QVERIFY(answersAt(QStringLiteral("10.40.0.20")));
    QVERIFY(answersAt(QStringLiteral("127.0.9.10")));
    QVERIFY(!answersAt(QStringLiteral("127.0.9.11")));
    QVERIFY(answersAt(QStringLiteral("127.0.9.12")));
    QVERIFY(answersAt(QStringLiteral("127.0.9.13"), "other"));
    QCOMPARE(byId(*page, 1).m_strIP, QStringLiteral("10.40.0.20"));
    QCOMPARE(byId(*page, 2).m_strIP, QStringLiteral("127.0.9.10"));
    QCOMPARE(byId(*page, 3).m_strIP, QStringLiteral("127.0.9.12"));
    QCOMPARE(byId(*page, 4).m_strIP, QStringLiteral("127.0.9.13"));
    page->projects().sqlQueue()->waitForDone();
}

// The page lists four cameras and changes two: the allocation passes over the third camera's address,
// which the dialog would otherwise hand to the second row.
void TestMdfIpPage::dialogProposesOnlyAddressesNoListedDeviceHolds()
{
    CUIDeviceBean elsewhere = dev(4, 13);
    elsewhere.m_strIP = QStringLiteral("10.19.0.11");
    auto page = makePage(2, {dev(1, 10), dev(2, 11), dev(3, 12), elsewhere}, false);
    select(*page, {1, 2});
    bool ran = false;
    QStringList proposed;
    whenModal(
        page.get(), [&page] { return page->addressChange().mdfIpDialog(); },
        [&](QDialog *d) {
            ran = true;
            auto *dlg = static_cast<CMdfIpDlg *>(d);
            dlg->setFirstIp(QStringLiteral("10.19.0.10"));
            for (const CBatchEditNetAddrBean &row : dlg->rows())
                proposed << row.m_strText3;
        });
    // Only the two devices to change are passed in. The address to avoid has to come from the
    // page's own list, which has all four.
    QList<CUIDeviceBean> devices{dev(1, 10), dev(2, 11)};
    page->addressChange().slotMdfIP(devices);
    QVERIFY(ran);
    QCOMPARE(proposed, (QStringList{"10.19.0.10", "10.19.0.12"}));
}

void TestMdfIpPage::unreadableOrEmptyFileFailsEveryDevice_data()
{
    // The two cases differ in what follows the failures: a missing file hands nothing to the
    // engine, while a file with only its header still hands over one list, which is empty.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("handedOn");
    QTest::newRow("missing file") << false << 0;
    QTest::newRow("header only") << true << 1;
}

void TestMdfIpPage::unreadableOrEmptyFileFailsEveryDevice()
{
    QFETCH(bool, exists);
    QFETCH(int, handedOn);
    auto page = makePage(2, {dev(1, 10), dev(2, 11)}, false);
    select(*page, {1, 2});
    const QString path = m_dir->filePath(QStringLiteral("modify.csv"));
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mdfipcsv::headerLabels().join(QLatin1Char(',')).toUtf8() + "\n");
    }
    QList<QPair<int, int>> imported;
    connect(page.get(), &CBasicMainWgt::sigImportResult, this,
            [&imported](OPERATE_STATUS_E s, qint32 n) { imported << qMakePair(int(s), int(n)); });
    QList<int> handed;
    connect(page.get(), &CBasicMainWgt::sigMdfIp, this,
            [&handed](QList<CBatchEditNetAddrBean> &list, bool) { handed << list.size(); });
    // Takes the number of devices announced to the import dialog. It is checked straight after the
    // call, so the announcement has to be made in the same turn, before the file is read.
    int expected = 0;
    connect(page.get(), &CBasicMainWgt::sigSetDevList, this,
            [&expected](QList<CUIDeviceBean> &list) { expected = list.size(); });

    page->addressChange().slotGetDevList(path, false);
    QCOMPARE(expected, 2);
    // The import dialog counts one report per device: a file that cannot be read still completes it.
    const QPair<int, int> failed{int(OPERATE_MODIFY_FAILED), 1};
    QTRY_COMPARE(imported, (QList<QPair<int, int>>{failed, failed}));
    QTRY_VERIFY(!page->addressChange().fileImport()->isReading());
    // Checked after the reading has ended, so a list handed over late cannot slip past the
    // missing-file case.
    QCOMPARE(handed.size(), handedOn);
    if (handedOn)
        QCOMPARE(handed.first(), 0);
}

namespace {

// Writes a modify-IP file of the given rows after its header line (line 1).
bool writeModifyFile(const QString &path, const QByteArray &rows)
{
    // The file is closed, and so written out in full, when this local object goes away on return.
    // The reader that starts afterwards therefore finds the whole content.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(mdfipcsv::headerLabels().join(QLatin1Char(',')).toUtf8() + "\n");
    file.write(rows);
    return true;
}

} // namespace

// The file is read and checked in a job: nothing is reported in the turn of the request, the reader
// runs on another thread, and the same rows and refusals come afterwards.
void TestMdfIpPage::fileIsReadInAJobWithTheSameRefusals()
{
    auto page = makePage(2, {dev(1, 10), dev(2, 11), dev(3, 12)}, false);
    select(*page, {1, 2});
    const QString path = m_dir->filePath(QStringLiteral("modify.csv"));
    QVERIFY(writeModifyFile(path,
                            "127.0.9.10,SN10,025A00090010,2,80,10.29.0.50,255.255.255.0,10.29.0.1,admin,123456\n"
                            "127.0.9.11,SN11,025A00090011,2,80,10.29.0.50,255.255.255.0,10.29.0.1,admin,123456\n"));
    CMdfIpFileImport *reader = page->addressChange().fileImport();
    QStringList refused;
    connect(reader, &CMdfIpFileImport::sigRowsRefused, this, [&refused](QString lines) { refused << lines; });
    QList<QPair<int, int>> imported;
    connect(page.get(), &CBasicMainWgt::sigImportResult, this,
            [&imported](OPERATE_STATUS_E s, qint32 n) { imported << qMakePair(int(s), int(n)); });
    QList<QList<CBatchEditNetAddrBean>> handed;
    connect(page.get(), &CBasicMainWgt::sigMdfIp, this,
            [&handed](QList<CBatchEditNetAddrBean> &list, bool) { handed << list; });

    page->addressChange().slotGetDevList(path, false);
    // Checked before the event loop runs again: the request has started the reading, but no
    // refusal, report or list may have come out yet.
    QVERIFY(reader->isReading());
    QVERIFY(refused.isEmpty());
    QVERIFY(imported.isEmpty());
    QVERIFY(handed.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(handed.size(), 1, 10000);
    QVERIFY(!reader->isReading());
    QVERIFY(reader->lastReaderThread() != QThread::currentThreadId());
    QCOMPARE(refused, QStringList{QStringLiteral("Line 3, column 6: The new IP address is also given on line 2")});
    // The refused row's device is reported failed before the engine's result for the row sent.
    QVERIFY(!imported.isEmpty());
    // Only the first report is compared, because the engine may or may not have answered for the
    // other row by this time.
    QCOMPARE(imported.first(), qMakePair(int(OPERATE_MODIFY_FAILED), 1));
    QCOMPARE(handed.first().size(), 1);
    QCOMPARE(handed.first().first().m_lIndex, qint64(1));
    QCOMPARE(handed.first().first().m_strText3, QStringLiteral("10.29.0.50"));
}

// The user closes the import dialog while the file is still being read: the page shows it is loading
// until then, and nothing of that read is reported or sent afterwards.
void TestMdfIpPage::importLeftDuringTheReadShowsNothingLater()
{
    auto page = makePage(2, {dev(1, 10), dev(2, 11)}, false);
    select(*page, {1, 2});
    const QString path = m_dir->filePath(QStringLiteral("modify.csv"));
    // The second row matches no device and device 2 has no row, so a read that was allowed to
    // finish would report a failure and hand one row on. Both counters staying at zero therefore
    // shows that the outcome was dropped.
    QVERIFY(writeModifyFile(path,
                            "127.0.9.10,SN10,025A00090010,2,80,10.29.0.60,255.255.255.0,10.29.0.1,admin,123456\n"
                            "127.0.9.99,SN99,025A00090099,2,80,10.29.0.61,255.255.255.0,10.29.0.1,admin,123456\n"));
    CBasicImportDlg::setFileDialogHook([path](bool, const QString &, const QString &) { return path; });
    // The guard also removes the hook when a failed check leaves the test early.
    const auto unhook = qScopeGuard([] { CBasicImportDlg::setFileDialogHook(nullptr); });
    int reports = 0;
    connect(page.get(), &CBasicMainWgt::sigImportResult, this, [&reports](OPERATE_STATUS_E, qint32) { ++reports; });
    connect(page->addressChange().fileImport(), &CMdfIpFileImport::sigRowsRefused, this,
            [&reports](QString) { ++reports; });
    int handed = 0;
    connect(page.get(), &CBasicMainWgt::sigMdfIp, this, [&handed](QList<CBatchEditNetAddrBean> &, bool) { ++handed; });
    bool ran = false;
    whenModal(
        page.get(), [&page] { return page->addressChange().importDialog(); },
        [&](QDialog *d) {
            ran = true;
            auto *dlg = static_cast<CBasicImportDlg *>(d);
            dlg->slotImportPathBtn();
            dlg->slotOkBtn();
            QVERIFY(!dlg->waitWidget()->isHidden());
            QVERIFY(page->addressChange().fileImport()->isReading());
            // Closes the dialog in the same turn that started the reading, so the job cannot have
            // delivered its result yet.
            dlg->close();
        });
    page->addressChange().slotImportMdfIP();
    QVERIFY(ran);
    // The job is not expected to stop early, so the test waits until no job is pending and then
    // runs the event loop once more. A result that was queued for the page is thus delivered
    // before the counters are checked.
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 10000);
    QCoreApplication::processEvents();
    QVERIFY(!page->addressChange().fileImport()->isReading());
    QCOMPARE(reports, 0);
    QCOMPARE(handed, 0);
}

void TestMdfIpPage::exportWritesOwnerOnlyTenColumnFile()
{
    auto page = makePage(2, {dev(1, 10), dev(2, 11), dev(3, 12)}, false);
    select(*page, {1, 3});
    const QString path = m_dir->filePath(QStringLiteral("export.csv"));
    // A path is given only when the dialog asks where to save; a request to open a file would get
    // an empty answer.
    CBasicImportDlg::setFileDialogHook(
        [path](bool save, const QString &, const QString &) { return save ? path : QString(); });
    QList<QString> exported;
    whenModal(
        page.get(), [&page] { return page->addressChange().importDialog(); },
        [&](QDialog *d) {
            auto *dlg = static_cast<CBasicImportDlg *>(d);
            connect(page->addressChange().engine(), &CCfgCenterThread::sigExportEnd, this,
                    [&exported](QString text, ULONG) { exported << text; });
            dlg->slotExportTmpBtn();
            QVERIFY(!dlg->waitWidget()->isHidden());
            QTRY_COMPARE_WITH_TIMEOUT(exported.size(), 1, 10000);
            // The engine's end reaches the dialog, which takes its overlay down.
            QTRY_VERIFY(dlg->waitWidget()->isHidden());
        });
    page->addressChange().slotImportMdfIP();
    QCOMPARE(exported, QList<QString>{QStringLiteral("Completed. 2 device(s) succeeded, 0 device(s) failed.")});

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every right of the group and of others, gathered in one mask. None of them may be set, since
    // the columns of these files include each device's user name and password.
    const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(file.permissions() & open, QFileDevice::Permissions());
    QVERIFY(file.permissions() & QFileDevice::ReadOwner);
    // Empty parts are skipped so that the line break at the end of the file does not count as a
    // line. What remains is the header and one line for each of the two selected devices.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines)
        QCOMPARE(line.split(QLatin1Char(',')).size(), mdfipcsv::kColumns);
    // The rows follow the order of the list, and device 2, which was not ticked, does not appear
    // between them.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("127.0.9.10,SN10,")));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("127.0.9.12,SN12,")));
}

void TestMdfIpPage::historyKeepsOneEntryPerMovedDevice()
{
    auto page = makePage(2, {}, false);
    // Builds one finished change. Only the two addresses and the status vary, as these decide how
    // the history treats an entry.
    auto entry = [](const QString &from, const QString &to, qint64 status) {
        CBatchEditNetAddrBean e;
        e.m_strText2 = from;
        e.m_strText3 = to;
        e.m_strText4 = QStringLiteral("255.255.255.0");
        e.m_strText5 = QStringLiteral("10.0.0.1");
        e.m_nValue = 80;
        e.m_lStatus = status;
        return e;
    };
    // An empty history takes the first batch whole, failed entries included.
    QList<CBatchEditNetAddrBean> first{entry("10.0.0.5", "10.0.0.6", 34), entry("10.0.0.7", "10.0.0.8", 35)};
    page->addressChange().slotSaveMdifList(first);
    QCOMPARE(page->addressChange().mdfIpSuccessList().size(), 2);
    QCOMPARE(page->addressChange().mdfIpSuccessList().at(1).m_lStatus, qint64(35));

    // The device moved on from B to C keeps one entry; a failure and a new device behave apart.
    QList<CBatchEditNetAddrBean> second{entry("10.0.0.6", "10.0.0.9", 34), entry("10.0.0.8", "10.0.0.50", 35),
                                        entry("10.0.0.20", "10.0.0.21", 34)};
    page->addressChange().slotSaveMdifList(second);
    const QList<CBatchEditNetAddrBean> history = page->addressChange().mdfIpSuccessList();
    QCOMPARE(history.size(), 3);
    QCOMPARE(history.at(0).m_strText2, QStringLiteral("10.0.0.6"));
    QCOMPARE(history.at(0).m_strText3, QStringLiteral("10.0.0.9"));
    QCOMPARE(history.at(1).m_strText3, QStringLiteral("10.0.0.8"));
    QCOMPARE(history.at(2).m_strText3, QStringLiteral("10.0.0.21"));
}

void TestMdfIpPage::rendersDialogWithDozenRows()
{
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < 12; ++i) {
        CUIDeviceBean bean = dev(1 + i, 40 + i);
        // One of the twelve is not logged in, so the picture contains rows of both kinds.
        bean.m_nLoginState = i == 4 ? 2 : 1;
        bean.m_strIP = QStringLiteral("192.168.1.%1").arg(40 + i);
        devices << bean;
    }
    auto page = makePage(2, devices, false);
    page->resize(1145, 613);
    // The page has to be shown, because the later check on the address-change area uses isVisible,
    // which is false for a widget whose window is hidden.
    page->show();
    select(*page, {1, 2, 3});
    QTest::qWait(50);
    QImage pageImage = page->grab().toImage();
    QVERIFY(!pageImage.isNull());
    // The pictures are for looking at by eye. The result of saving is not checked, so a system
    // without this directory does not fail the test.
    pageImage.save(QStringLiteral("/tmp/mdfip_page.png"));
    QVERIFY(page->findChild<CModifyIPWgt *>(QStringLiteral("oMdfIPWgt"))->isVisible());

    QImage image;
    whenModal(
        page.get(), [&page] { return page->addressChange().mdfIpDialog(); },
        [&image](QDialog *d) {
            auto *dlg = static_cast<CMdfIpDlg *>(d);
            // The title counts the twelve devices passed to the slot, not the three ticked on the
            // page.
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Modify IP (12 device(s) selected )"));
            QCOMPARE(dlg->model()->rowCount(), 12);
            QTest::qWait(50);
            image = dlg->grab().toImage();
        });
    page->addressChange().slotMdfIP(devices);
    // The image is filled only inside the dialog step, so a null image also reveals a dialog that
    // never opened.
    QVERIFY(!image.isNull());
    image.save(QStringLiteral("/tmp/mdfip_page_dialog.png"));
}

// Supplies the main function with a full widget application, which the page and the dialogs need.
// The generated include after it is required because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(TestMdfIpPage)
#include "tst_mdfippage.moc"
