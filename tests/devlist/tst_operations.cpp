// Device list page, operation commands: the password batch over a simulated site (one dialog, matching
// devices changed, others failed, the remembered password), cancelling it, restart and restore guards
// and confirmation, maintenance groups, preview and capacity hand-offs, result synchronisation, and
// the password dialog itself.

#include "basic/basic_mtnmaintainDlg.h"
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "config/thread_configuration.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_devReturnWatch.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_mdfPswdWgt.h"
#include "devlist/basic_operationCommands.h"
#include "devlist/basic_pswdDlg.h"
#include "devlist/basic_tableModel.h"
#include "nvr/dev_videoWidget.h"
#include "nvr/nvr_livePreviewDlg.h"
#include "orvexsim.h"
#include "support/devlistpage.h"
#include "support/enginefixture.h"
#include "support/loopprobe.h"
#include "support/testenv.h"
#include "support/testwaits.h"
#include "widgets/basic_tableView.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"
#include "widgets/waitingdlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <type_traits>

namespace {

// Drives the device list page through its operation commands against a simulated fleet on loopback
// addresses. A test builds the page with makePage, ticks rows with select, installs the answer to
// a modal dialog with watchDialogs, fires a command slot and waits until the dispatcher's batch is
// empty. Logins either run through the simulated SDK or are captured in m_handOffs; in the second
// case the test plays the engine, putting a handle into the captured bean and passing it to
// Update. Message boxes are answered by a hook that records their text and returns m_answer.
// Fleet, database and recorders are rebuilt before each test.
const char kOldPswd[] = "Old#Secret1";
// Has to differ from kOldPswd: the tests tell a changed device from an unchanged one by which of
// the two still logs in, and the log check searches for both strings.
const char kNewPswd[] = "New#Secret2";

// 127.0.9.3 answers late, so the password dialog opens for a device with the typed credentials.
// 127.0.9.6 keeps a verification address for the password dialog (command 496, first field).
const char kFleet[] = R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false, "rebootMs": 20},
  "defaults": {"user": "admin", "password": "Old#Secret1"},
  "devices": [
    {"ip": "127.0.9.1", "serial": "P01"},
    {"ip": "127.0.9.2", "serial": "P02"},
    {"ip": "127.0.9.3", "serial": "P03", "user": "operator", "faults": {"latencyMs": 300}},
    {"ip": "127.0.9.4", "serial": "P04", "type": 101},
    {"ip": "127.0.9.5", "serial": "P05", "type": 6},
    {"ip": "127.0.9.6", "serial": "P06",
     "records": [{"channel": 0, "command": 496, "hex": "6f7073407369746531302e6578616d706c6500"}]}
  ]
})";

// Builds the bean of one listed device with the fleet's default credentials. No login handle is
// set here, so a test that needs a session logs in itself or supplies a fake handle.
CUIDeviceBean dev(qint64 id, const QString &ip, qint64 type = 1)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_lDevType = type;
    bean.m_strDevName = QStringLiteral("Device %1").arg(id);
    // The id is padded to two digits to match the serials in kFleet: id 3 gives P03.
    bean.m_strSerialNum = QStringLiteral("P%1").arg(id, 2, 10, QLatin1Char('0'));
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QString::fromLatin1(kOldPswd);
    bean.m_nLoginState = 3;
    // Project 2 is the one makePage switches to and the upgrade tests read back with
    // GetProDevList(2), so the three have to agree.
    bean.m_setProjectIds = {2};
    return bean;
}

// The site of kFleet as the page lists it.
QList<CUIDeviceBean> site()
{
    // Ids run from 1 to 6 and equal the last part of the address. Types follow kFleet: id 4 is
    // type 101, id 5 is type 6 and the others are type 1. Tests pick their type mixes by these
    // ids, so a change here changes what the guard rows cover.
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 6; ++i)
        devices << dev(i, QStringLiteral("127.0.9.%1").arg(i), i == 4 ? 101 : (i == 5 ? 6 : 1));
    // Index 2 is device 3. Its stored user matches the simulated device, so it can log in, but
    // differs from the "admin" typed into the password dialog, which makes it the failing device
    // of the batch.
    devices[2].m_strUser = QStringLiteral("operator");
    return devices;
}

// Reads the remembered password of one group, such as IPCUserInfo or NVRUserInfo, straight from
// the configuration file and reverses its encoding with kCredentialAlphabet. Tests take an empty
// result to mean that nothing was remembered for the group.
QString storedDefaultPassword(const QString &group)
{
    QSettings ini(cfgFilePath(), QSettings::IniFormat);
    const QString value = ini.value(group + QStringLiteral("/Password")).toString();
    return QString::fromUtf8(
        QByteArray::fromStdString(customBase64Decode(value.toUtf8().toStdString(), kCredentialAlphabet)));
}

// Sorted so that a comparison doesn't depend on the order in which the page handed the devices
// over: rows 2, 1 and rows 1, 2 both give {1, 2}.
QList<qint64> ids(const QList<CUIDeviceBean> &rows)
{
    QList<qint64> out;
    for (const CUIDeviceBean &bean : rows)
        out << bean.m_lDevId;
    std::sort(out.begin(), out.end());
    return out;
}

bool canLogin(const char *ip, const char *password)
{
    ORVEX_HANDLE handle = ORVEX_Login(ip, 80, "admin", password, nullptr);
    if (!handle)
        return false;
    // The session is closed at once because several tests compare ORVEX_Sim_OpenHandleCount with
    // zero; a probe left open would count as a session the page forgot.
    ORVEX_Logout(handle);
    return true;
}

} // namespace

// The members are recorders shared by the hook, the login hand-off and the dialog timer, and init
// empties them before each test. Spies, hooks and watchers have to be in place before the command
// slot is called, because part of a command, including a modal dialog, can run inside that call.
class TestOperations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void passwordDialogNamesEmptyEntriesFirst();
    void passwordBatchChangesMatchingDevices();
    void cancelledPasswordDialogEndsEachDevice_data();
    void cancelledPasswordDialogEndsEachDevice();
    void unchangedEmailStaysOnEachDevice();
    void passwordDialogChecksInOrder_data();
    void passwordDialogChecksInOrder();
    void passwordDialogEmailStates_data();
    void passwordDialogEmailStates();
    void passwordDialogLooksDisabledWhileLoading();
    void rendersPasswordDialog();

    void guardsRefuseMixedTypes_data();
    void guardsRefuseMixedTypes();
    void devicesNoLongerShownTakeNoPart_data();
    void devicesNoLongerShownTakeNoPart();
    void maintenanceGroups_data();
    void maintenanceGroups();
    void maintenanceImportReachesEachDevice();
    void maintenanceExportsReachTheDevice_data();
    void maintenanceExportsReachTheDevice();
    void maintenanceDialogStaysOpenForTheNextRequest();
    void maintenanceEndsWithASummaryThatStays();
    void cancelledMaintenanceStartsNothing();
    void declinedRestartStartsNothing();
    void restartReachesTheDevices();
    void restartedDevicesAreLoggedInAgain_data();
    void restartedDevicesAreLoggedInAgain();
    void configurationImportRestartsTheDevice();
    void leavingTheProjectEndsTheBatch();
    void leavingTheProjectClosesTheSessionsItOpened();

    void previewEndsThroughNormalFinish();
    void previewPlaysThenLogsTheDeviceOut();
    void previewOpensTheStreamWhileTheWindowRuns();
    void capacityLoginsReportOnceAllAreIn();

    void upgradeStatusSyncQueuesFinalOutcomes();
    void upgradeSuccessTakesTheVersionReadAfterIt();
    void devStateAndPasswordResultsAreWrittenBack();
    void upgradeCenterLoginsAreHandedOver();

private:
    // With fakeLogin the devices to log in land in m_handOffs and nothing happens until the test
    // calls Update. Without it the logins, commands and logouts run against the simulated fleet.
    std::unique_ptr<CBasicMainWgt> makePage(bool fakeLogin);
    // Ticks the check boxes of the given devices. Ticks already set stay, so a second call adds to
    // the selection.
    void select(CBasicMainWgt &page, const QList<qint64> &devIds);
    // Runs answer once on every dialog of class T that becomes modal.
    template<class T> void watchDialogs(std::function<void(T *)> answer);
    void watchPswdDialogs(std::function<void(CBasicPswdDlg *)> answer) { watchDialogs<CBasicPswdDlg>(answer); }
    // An empty batch is also the state before a command, so this means "ended" only after a slot
    // has started one.
    bool batchEnded(CBasicMainWgt &page) const { return page.dispatcher().batch().isEmpty(); }

    // Kept from initTestCase to cleanupTestCase because the log thread runs across tests, while
    // m_dir is replaced for each test.
    std::unique_ptr<CTestAppDir> m_logDir;
    // Application directory of the current test. The database is opened after it is created and
    // closed before it is released.
    std::unique_ptr<CTestAppDir> m_dir;
    // Message box texts in the order they came up. Most tests compare the whole list, so an
    // unexpected extra box fails them too.
    QStringList m_messages;
    // One entry per message box in the form "OK text/cancel text", for example "Yes/No".
    QStringList m_buttons;
    // What the next message box returns. A test that declines sets Rejected before it fires the
    // command; init puts Accepted back.
    int m_answer = QDialog::Accepted;
    // One entry per login hand-off, holding a copy of the handed beans. The size therefore counts
    // batches sent to login, not devices.
    QList<QList<CUIDeviceBean>> m_handOffs;
    // Polls for the active modal widget. It belongs to the fixture, so cleanup has to stop it and
    // drop its connections between tests.
    QTimer m_dialogWatch;
    // Dialogs already answered, compared by address and not dereferenced, since they may be gone
    // by the time the set is read. Its size is the number of dialogs answered.
    QSet<QWidget *> m_seenDialogs;
    // Titles taken at the moment a dialog is answered, one per entry in m_seenDialogs.
    QStringList m_dialogTitles;
};

// The directory comes first so that the log thread starts with it in place. The thread is started
// once for the whole run, not per test.
void TestOperations::initTestCase()
{
    m_logDir = std::make_unique<CTestAppDir>();
    CVXLogThread::instance()->setDrainInterval(20);
    CVXLogThread::instance()->init();
}

// Shuts the log thread down before its directory is released, the reverse of initTestCase.
void TestOperations::cleanupTestCase()
{
    CVXLogThread::instance()->shutdown();
    ORVEX_Sim_Reset();
    m_logDir.reset();
}

// The order matters: the application directory exists before the database is initialised, and the
// device cache is reloaded after it, because the manager is a singleton that would otherwise keep
// the devices of an earlier test. A failing check here makes Qt Test skip the test function.
void TestOperations::init()
{
    // sizeof counts the terminating zero of the literal, which isn't part of the JSON, hence the
    // minus one.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)));
    m_dir = std::make_unique<CTestAppDir>();
    // Drops a connection that may still belong to an earlier test's directory before a new
    // database is set up.
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDevManager::instance()->ReloadCache();
    m_messages.clear();
    m_buttons.clear();
    m_handOffs.clear();
    m_seenDialogs.clear();
    m_dialogTitles.clear();
    m_answer = QDialog::Accepted;
    // Restarted devices are tried again every 50 ms, 60 times at most.
    CDevReturnWatch::setTimings({50, 60});
    // Stands in for the box's own modal run: nothing is shown, the texts are recorded and m_answer
    // is read at the moment of the call. The lambda holds this, so cleanup takes it out again.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        m_buttons << box->okButton()->text() + QLatin1Char('/') + box->cancelButton()->text();
        return m_answer;
    });
}

// Runs after a failed test as well, so it undoes global state without relying on how far the test
// got.
void TestOperations::cleanup()
{
    m_dialogWatch.stop();
    // Without this, the next watchDialogs call would add a second answer to the same timer, and
    // the previous test's lambda, with references to locals that are gone, could still run.
    m_dialogWatch.disconnect();
    CMsgDlg::setExecHook(nullptr);
    CDevReturnWatch::setTimings({});
    // The connection is closed while its directory still exists; m_dir is released after it.
    CDbManager::CloseConnection();
    m_dir.reset();
}

// Returns a page that shows project 2 with the six devices of site(). The project is switched
// before the devices are listed, so they appear in the project the tests work in.
std::unique_ptr<CBasicMainWgt> TestOperations::makePage(bool fakeLogin)
{
    auto page = std::make_unique<CBasicMainWgt>();
    if (fakeLogin) {
        // The lambda copies the list and returns without touching the beans, so the batch stays
        // open until the test feeds results back through Update.
        page->setLoginHandOff([this](QList<CUIDeviceBean> &devices) { m_handOffs << devices; });
        // Fake handles never reach the SDK's logout.
        QObject::disconnect(page.get(), &CBasicMainWgt::sigLogout, nullptr, nullptr);
    }
    // The stub ignores its arguments and returns at once, so no device search runs while a test
    // counts logins and sessions.
    page->search().setDiscoverFn([](const QString &, const QString &) { return 1; });
    page->projects().switchProject(2);
    QList<CUIDeviceBean> devices = site();
    // The devices go to the manager as well as to the page: tests that check what was stored read
    // them from the manager, and tests of the display read the page.
    CDevManager::instance()->AddElements(devices);
    listDevices(*page, devices);
    return page;
}

// Goes through the model's check state, as a tick in the table does, and looks devices up by id
// because the row order belongs to the page. Ids that aren't shown are passed over and an empty
// list ticks nothing.
void TestOperations::select(CBasicMainWgt &page, const QList<qint64> &devIds)
{
    CBasicTableModel *model = pageModel(page);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (devIds.contains(shownRows(page).at(row).m_lDevId))
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
}

// A modal dialog blocks the slot that opened it but runs an event loop of its own, in which this
// timer keeps firing and can answer it. Call it before the command. Dialogs of another class are
// left alone, as qobject_cast gives null for them.
template<class T> void TestOperations::watchDialogs(std::function<void(T *)> answer)
{
    m_dialogWatch.setInterval(20);
    connect(&m_dialogWatch, &QTimer::timeout, this, [this, answer] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || m_seenDialogs.contains(dialog))
            return;
        // The password dialog is answered once it has read the device's stored address.
        if constexpr (std::is_same_v<T, CBasicPswdDlg>) {
            // A dialog that is still loading isn't marked as seen, so the next tick, 20 ms later,
            // looks at it again. Answering early would click a disabled OK button, which does
            // nothing.
            if (dialog->passwordForm()->isLoading())
                return;
        }
        // Marked before the answer runs. Some answers wait inside the dialog and so run the event
        // loop, in which this timer fires again; without the mark the same dialog would be
        // answered a second time from within its first answer.
        m_seenDialogs.insert(dialog);
        m_dialogTitles << dialog->windowTitle();
        answer(dialog);
    });
    m_dialogWatch.start();
}

// ---- password batch ----------------------------------------------------------------------------

void TestOperations::passwordDialogNamesEmptyEntriesFirst()
{
    // One dialog gets three OK clicks with more filled in each time, and the three messages show
    // the order of the checks: user name, then old password, then whether the two fit the device.
    CBasicPswdDlg dialog;
    CUIDeviceBean device = site().first();
    dialog.setDevList({device});
    CMdfPswdWgt *form = dialog.passwordForm();
    // OK is disabled until the form has finished loading, and a click on a disabled button is
    // lost.
    QTRY_VERIFY(!form->isLoading());
    dialog.okButton()->click();
    form->userNameEdit()->setText(QStringLiteral("admin"));
    dialog.okButton()->click();
    // New password and confirmation are filled with equal values, so the wrong old password is the
    // one thing left to complain about.
    form->oldPasswordEdit()->setText(QStringLiteral("wrong"));
    form->newPasswordEdit()->setText(QString::fromLatin1(kNewPswd));
    form->confirmEdit()->setText(QString::fromLatin1(kNewPswd));
    dialog.okButton()->click();
    QCOMPARE(m_messages, (QStringList{QStringLiteral("The username cannot be empty."),
                                      QStringLiteral("The old password cannot be empty."),
                                      QStringLiteral("Note: Incorrect username or password.")}));
    // None of the refused clicks may have closed the dialog as accepted.
    QVERIFY(dialog.result() != QDialog::Accepted);
}

// Runs the batch against the simulated fleet. Devices 1 and 2 are stored as "admin" with the typed
// old password and are changed; device 3 is stored as "operator" and must come out as failed
// without being sent a change.
void TestOperations::passwordBatchChangesMatchingDevices()
{
    auto page = makePage(false);
    // The engine reports from its pool thread: the answers are taken on this thread, not by a spy that
    // a pool thread would append to while the test reads it.
    QList<QPair<bool, QString>> finished;
    // Context object of the queued connection. It is declared after the list and so destroyed
    // before it, which means a late report can't reach a list that no longer exists.
    QObject receiver;
    connect(
        page->addressChange().engine(), &CCfgCenterThread::sigMdfPswdFinished, &receiver,
        [&finished](bool ok, const QString &password, unsigned int) { finished.append(qMakePair(ok, password)); },
        Qt::QueuedConnection);
    // Typed once for all three devices: user name and old password are the ones stored for devices
    // 1 and 2.
    watchPswdDialogs([](CBasicPswdDlg *dialog) {
        CMdfPswdWgt *form = dialog->passwordForm();
        form->userNameEdit()->setText(QStringLiteral("admin"));
        form->oldPasswordEdit()->setText(QString::fromLatin1(kOldPswd));
        form->newPasswordEdit()->setText(QString::fromLatin1(kNewPswd));
        form->confirmEdit()->setText(QString::fromLatin1(kNewPswd));
        dialog->okButton()->click();
    });
    select(*page, {1, 2, 3});
    page->operations().slotPswdManage();
    // The slot has returned but the logins are still running, so the overlay must be up now and
    // gone when the batch has ended.
    QVERIFY(!pageWait(*page)->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 20000);

    // One dialog for the whole batch.
    QCOMPARE(m_seenDialogs.size(), 1);
    QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Manage Device Password (3 device(s) selected )")});
    const QMap<qint64, CUIDeviceBean> map = page->getDevMap();
    QCOMPARE(map.value(1).m_lOperateStatus, qint64(OPERATE_MODIFY_SUCCEED));
    QCOMPARE(map.value(2).m_lOperateStatus, qint64(OPERATE_MODIFY_SUCCEED));
    // Changed devices stay logged in, with the new password, without a refresh.
    for (qint64 id : {1, 2}) {
        QCOMPARE(map.value(id).m_nLoginState, 1);
        QCOMPARE(map.value(id).m_strPassword, QString::fromLatin1(kNewPswd));
    }
    // Other stored credentials than the ones typed: not sent, reported as failed.
    QCOMPARE(map.value(3).m_lOperateStatus, qint64(OPERATE_MODIFY_FAILED));
    // It logged in: the failure is in its status text, its row is not grey.
    QCOMPARE(map.value(3).m_nLoginState, 1);
    // Checked on the devices themselves: 1 and 2 take the new password, 1 refuses the old one, and
    // 6, which wasn't selected, still has the old one.
    QVERIFY(canLogin("127.0.9.1", kNewPswd));
    QVERIFY(canLogin("127.0.9.2", kNewPswd));
    QVERIFY(!canLogin("127.0.9.1", kOldPswd));
    QVERIFY(canLogin("127.0.9.6", kOldPswd));
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QVERIFY(pageWait(*page)->isHidden());
    // Logouts may finish after the batch has ended, so the count is waited for and not read once.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);

    // The connection is queued, so the report arrives only when this thread's event loop runs; the
    // wait provides that.
    QTRY_VERIFY(!finished.isEmpty());
    QCOMPARE(finished.last().first, true);
    QCOMPARE(finished.last().second, QString::fromLatin1(kNewPswd));
    // The changed devices are type 1, so the password is remembered in the IPC group and the NVR
    // group stays empty.
    QTRY_COMPARE(storedDefaultPassword(QStringLiteral("IPCUserInfo")), QString::fromLatin1(kNewPswd));
    QVERIFY(storedDefaultPassword(QStringLiteral("NVRUserInfo")).isEmpty());

    // Neither password reaches the log.
    CVXLogThread::instance()->flush();
    // Read after the flush, so entries still waiting in the log thread are in the file.
    QFile log(CVXLogThread::instance()->logFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Proves that the command was logged at all. Without it, an empty log would pass the two
    // password checks below.
    QVERIFY(text.contains("Manage password"));
    QVERIFY(!text.contains(kNewPswd));
    QVERIFY(!text.contains(kOldPswd));
}

void TestOperations::cancelledPasswordDialogEndsEachDevice_data()
{
    QTest::addColumn<QList<qint64>>("selected");
    QTest::addColumn<QString>("title");
    QTest::newRow("one device") << QList<qint64>{6} << "Manage Device Password (127.0.9.6)";
    QTest::newRow("several devices") << QList<qint64>{1, 2, 6} << "Manage Device Password (3 device(s) selected )";
}

// Cancelling must finish the batch properly: one logout per selected device, no password change
// sent and no session left open.
void TestOperations::cancelledPasswordDialogEndsEachDevice()
{
    QFETCH(QList<qint64>, selected);
    QFETCH(QString, title);
    auto page = makePage(false);
    QSignalSpy logouts(page.get(), &CBasicMainWgt::sigLogout);
    // sigModifyPasswd is overloaded, so the spy has to name the signature; this is the one without
    // an e-mail address.
    QSignalSpy changes(page.get(), qOverload<QString, CUIDeviceBean &>(&CBasicMainWgt::sigModifyPasswd));
    QString email;
    // Reads the entry before cancelling, while the dialog still exists. The watcher has already
    // waited for the address to be loaded.
    watchPswdDialogs([&email](CBasicPswdDlg *dialog) {
        email = dialog->passwordForm()->emailEdit()->text();
        dialog->cancelButton()->click();
    });
    select(*page, selected);
    page->operations().slotPswdManage();
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 20000);

    QCOMPARE(m_dialogTitles, QStringList{title});
    // Every selected device has logged in by the time the batch ends, so the logouts match the
    // selection: 1 in the first row, 3 in the second.
    QCOMPARE(logouts.size(), selected.size());
    QVERIFY(changes.isEmpty());
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QVERIFY(pageWait(*page)->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
    QVERIFY(canLogin("127.0.9.1", kOldPswd));
    // The first device logged in shows its stored verification address when it has one.
    if (selected.size() == 1)
        QCOMPARE(email, QStringLiteral("ops@site10.example"));
}

// An address that was merely shown and not edited must not be sent to the other devices. The test
// decides the login order itself, so that the device with the stored address is the one that opens
// the dialog.
void TestOperations::unchangedEmailStaysOnEachDevice()
{
    auto page = makePage(true);
    // The two overloads tell the cases apart: the first carries the password alone, the second an
    // e-mail address too. Both devices must go through the first.
    QSignalSpy plain(page.get(), qOverload<QString, CUIDeviceBean &>(&CBasicMainWgt::sigModifyPasswd));
    QSignalSpy withEmail(page.get(), qOverload<QString, QString, CUIDeviceBean &>(&CBasicMainWgt::sigModifyPasswd));
    QString shown;
    watchPswdDialogs([&shown](CBasicPswdDlg *dialog) {
        CMdfPswdWgt *form = dialog->passwordForm();
        shown = form->emailEdit()->text();
        form->userNameEdit()->setText(QStringLiteral("admin"));
        form->oldPasswordEdit()->setText(QString::fromLatin1(kOldPswd));
        form->newPasswordEdit()->setText(QString::fromLatin1(kNewPswd));
        form->confirmEdit()->setText(QString::fromLatin1(kNewPswd));
        dialog->okButton()->click();
    });
    select(*page, {1, 6});
    page->operations().slotPswdManage();
    QCOMPARE(m_handOffs.size(), 1);
    // The device with a stored address logs in first and opens the dialog.
    QList<CUIDeviceBean> logged = m_handOffs.first();
    // Descending ids, so device 6 is passed to Update before device 1.
    std::sort(logged.begin(), logged.end(),
              [](const CUIDeviceBean &a, const CUIDeviceBean &b) { return a.m_lDevId > b.m_lDevId; });
    for (CUIDeviceBean &bean : logged) {
        // Real sessions are used although the hand-off is captured, because the dialog reads the
        // stored address from the device and a made-up handle would give it nothing.
        bean.m_lpUserID = ORVEX_Login(bean.m_strIP.toLatin1().constData(), 80, "admin", kOldPswd, nullptr);
        QVERIFY(bean.m_lpUserID);
        page->Update(bean);
    }
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 20000);
    QCOMPARE(shown, QStringLiteral("ops@site10.example"));
    QCOMPARE(plain.size(), 2);
    QVERIFY(withEmail.isEmpty());
    // makePage(true) disconnected the page's logout, so the test closes the sessions it opened.
    for (const CUIDeviceBean &bean : qAsConst(logged))
        ORVEX_Logout(bean.m_lpUserID);
}

// ---- password dialog -----------------------------------------------------------------------

void TestOperations::passwordDialogChecksInOrder_data()
{
    // Each row expects the exact list of messages, so it also shows that the first failing check
    // ends the sequence.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("oldPswd");
    QTest::addColumn<QString>("newPswd");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("accepted");

    const QString old = QString::fromLatin1(kOldPswd);
    // The stored user is "admin"; "Admin" is refused, so the comparison respects case. The old
    // password is right and the two new entries are equal, which leaves the user name as the
    // cause.
    QTest::newRow("user name differs in case") << "Admin" << old << "a"
                                               << "a" << QStringList{"Note: Incorrect username or password."} << false;
    QTest::newRow("wrong old password") << "admin"
                                        << "x"
                                        << "a"
                                        << "a" << QStringList{"Note: Incorrect username or password."} << false;
    // User and old password are right here, so the check of the confirmation is reached:
    // "Abc12345" and "Abc12346" differ in the last character alone.
    QTest::newRow("confirmation differs in one character")
        << "admin" << old << "Abc12345"
        << "Abc12346" << QStringList{"Note: The entered passwords do not match. Please try again."} << false;
    // Two empty entries are equal and no length is demanded at this point, so the dialog accepts.
    // A length rule added to the dialog would change this row.
    QTest::newRow("empty new password passes") << "admin" << old << ""
                                               << "" << QStringList{} << true;
}

// The device has no session, and the form still has to finish loading before anything can be typed
// and confirmed.
void TestOperations::passwordDialogChecksInOrder()
{
    QFETCH(QString, user);
    QFETCH(QString, oldPswd);
    QFETCH(QString, newPswd);
    QFETCH(QString, confirm);
    QFETCH(QStringList, messages);
    QFETCH(bool, accepted);

    CBasicPswdDlg dialog;
    dialog.setDevList({dev(1, QStringLiteral("127.0.9.1"))});
    CMdfPswdWgt *form = dialog.passwordForm();
    QTRY_VERIFY(!form->isLoading());
    form->userNameEdit()->setText(user);
    form->oldPasswordEdit()->setText(oldPswd);
    form->newPasswordEdit()->setText(newPswd);
    form->confirmEdit()->setText(confirm);
    // Counts acceptances, which also shows that one click doesn't accept twice.
    QSignalSpy accepts(&dialog, &QDialog::accepted);
    dialog.okButton()->click();
    QCOMPARE(m_messages, messages);
    QCOMPARE(accepts.size(), accepted ? 1 : 0);
    // The dialog returns the new password as typed, even when OK was refused; a caller has to look
    // at the dialog's result before using it.
    QCOMPARE(dialog.getNewPassword(), newPswd);
}

// The rows fix the meaning of checkEmail's result: 0 for nothing stored and nothing entered, 1 for
// an unchanged stored address, 2 for a refused entry and 3 for a new valid address. Only 2 brings
// up a message.
void TestOperations::passwordDialogEmailStates_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("warned");

    QTest::newRow("nothing stored, left empty") << false << "" << 0 << false;
    QTest::newRow("nothing stored, valid address") << false << "me@site.example" << 3 << false;
    QTest::newRow("stored address kept") << true << "ops@site10.example" << 1 << false;
    // Clearing an address the device already has is refused like an invalid one, whereas an empty
    // entry is fine when nothing was stored.
    QTest::newRow("stored address cleared") << true << "" << 2 << true;
    QTest::newRow("invalid address") << false << "not an address" << 2 << true;
}

// While the stored address is read, the locked e-mail entry and OK must not look usable.
void TestOperations::passwordDialogLooksDisabledWhileLoading()
{
    // Checks the rendered colours rather than the enabled flag, since a style sheet can leave a
    // disabled widget looking the same as an enabled one.
    CBasicPswdDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *email = dialog.passwordForm()->emailEdit();
    QPushButton *ok = dialog.okButton();
    // Renders the widget and returns one pixel at half its height as an upper-case colour name,
    // such as #FFFFFF, to match the spelling of the expected values.
    const auto fill = [](QWidget *widget, int x) {
        return widget->grab().toImage().pixelColor(x, widget->height() / 2).name(QColor::HexRgb).toUpper();
    };
    // Both states are set by hand, so the result doesn't depend on how long loading takes.
    email->setEnabled(true);
    ok->setEnabled(true);
    // The samples lie close to a side, 6 pixels from the right in the entry and 4 from the left in
    // the button, so that they meet the background and not the text.
    const QString usableEntry = fill(email, email->width() - 6);
    const QString usableOk = fill(ok, 4);
    email->setEnabled(false);
    ok->setEnabled(false);
    QCOMPARE(fill(email, email->width() - 6), QStringLiteral("#F5F7FA"));
    QCOMPARE(fill(ok, 4), QStringLiteral("#A9C9EE"));
    QCOMPARE(usableEntry, QStringLiteral("#FFFFFF"));
    QCOMPARE(usableOk, QStringLiteral("#438DE0"));
}

// Takes a device with or without a stored address, checks that the form is locked while the
// address is read, then checks the entry's state and what OK makes of it.
void TestOperations::passwordDialogEmailStates()
{
    QFETCH(bool, stored);
    QFETCH(QString, entry);
    QFETCH(int, state);
    QFETCH(bool, warned);

    // Device 6 has the address record in kFleet and device 1 has none, so the flag picks the id
    // and the address together.
    CUIDeviceBean device = dev(stored ? 6 : 1, QStringLiteral("127.0.9.%1").arg(stored ? 6 : 1));
    // The address is read through this handle, so it must be a session the simulated device knows.
    device.m_lpUserID = ORVEX_Login(device.m_strIP.toLatin1().constData(), 80, "admin", kOldPswd, nullptr);
    QVERIFY(device.m_lpUserID);
    CBasicPswdDlg dialog;
    dialog.setDevList({device});
    CMdfPswdWgt *form = dialog.passwordForm();
    // The stored address is read as a job; the entry is locked and OK waits until it is.
    QVERIFY(!form->emailEdit()->isEnabled());
    // Checked straight after setDevList, before the event loop has had a chance to deliver the
    // result of the read.
    QVERIFY(!dialog.okButton()->isEnabled());
    QTRY_VERIFY(!form->isLoading());
    QVERIFY(form->emailEdit()->isEnabled());
    QVERIFY(dialog.okButton()->isEnabled());
    // Closed only after loading is over, because the read uses the session until then. The checks
    // below work on what the form holds.
    ORVEX_Logout(device.m_lpUserID);
    QCOMPARE(form->emailEdit()->text(), stored ? QStringLiteral("ops@site10.example") : QString());
    // The entry itself limits the length, so a longer text can't be typed.
    QCOMPARE(form->emailEdit()->maxLength(), 48);
    form->emailEdit()->setText(entry);
    // checkEmail shows the message itself; for a refused entry the hook must have recorded exactly
    // one.
    QCOMPARE(form->checkEmail(), state);
    QCOMPARE(m_messages, warned ? QStringList{"Invalid format of verification info."} : QStringList{});

    // OK stays open only on the invalid address.
    m_messages.clear();
    // With user and old password right and both new entries empty, which the dialog accepts, the
    // address alone decides whether OK goes through.
    form->userNameEdit()->setText(QStringLiteral("admin"));
    form->oldPasswordEdit()->setText(QString::fromLatin1(kOldPswd));
    QSignalSpy accepts(&dialog, &QDialog::accepted);
    dialog.okButton()->click();
    // State 2 keeps the dialog open; states 0, 1 and 3 let it close.
    QCOMPARE(accepts.size(), state == 2 ? 0 : 1);
}

// Saves a picture of the filled dialog to the temporary directory for a person to look at. The
// test fails only if the dialog can't be loaded, shown or saved; it compares no pixels.
void TestOperations::rendersPasswordDialog()
{
    CBasicPswdDlg dialog;
    dialog.setWindowTitle(QStringLiteral("Manage Device Password (127.0.9.1)"));
    dialog.setDevList({dev(1, QStringLiteral("127.0.9.1"))});
    QTRY_VERIFY(!dialog.passwordForm()->isLoading());
    dialog.passwordForm()->userNameEdit()->setText(QStringLiteral("admin"));
    dialog.passwordForm()->newPasswordEdit()->setText(QStringLiteral("Abcdef123456"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString out = QDir::tempPath() + QStringLiteral("/devlist_pswd_dialog.png");
    QVERIFY(dialog.grab().save(out));
}

// ---- restart, restore and maintenance guards -----------------------------------------------------

void TestOperations::guardsRefuseMixedTypes_data()
{
    // The selected ids stand for types: 1 is type 1, 4 is type 101 and 5 is type 6. Restart,
    // restore and password refuse the indoor station outright, even on its own, while maintenance
    // asks for devices of one group.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<qint64>>("selected");
    QTest::addColumn<QString>("message");

    QTest::newRow("restart camera and indoor station")
        << "restart" << QList<qint64>{1, 5} << "Unsupported device type.";
    QTest::newRow("restore indoor station") << "easy" << QList<qint64>{5} << "Unsupported device type.";
    QTest::newRow("password camera and indoor station")
        << "password" << QList<qint64>{1, 5} << "Unsupported device type.";
    QTest::newRow("maintenance camera and indoor station")
        << "maintain" << QList<qint64>{1, 5} << "Please select devices of the same type.";
    QTest::newRow("maintenance camera and recorder")
        << "maintain" << QList<qint64>{1, 4} << "Please select devices of the same type.";
    // Uses the factory restore, so that command's check for an empty selection is covered as well.
    QTest::newRow("nothing selected") << "factory" << QList<qint64>{} << "Please select devices.";
}

// A refused command must leave no trace: one message, no login, an empty batch, a dispatcher that
// accepts nothing and no overlay.
void TestOperations::guardsRefuseMixedTypes()
{
    QFETCH(QString, command);
    QFETCH(QList<qint64>, selected);
    QFETCH(QString, message);
    auto page = makePage(true);
    select(*page, selected);
    // The names must match the data rows. An unknown one would give an empty function, and calling
    // that throws.
    const QMap<QString, std::function<void()>> commands{{"restart", [&] { page->operations().slotRestart(); }},
                                                        {"easy", [&] { page->operations().slotEasyRestore(); }},
                                                        {"factory", [&] { page->operations().slotAllRestore(); }},
                                                        {"maintain", [&] { page->operations().slotMaintain(); }},
                                                        {"password", [&] { page->operations().slotPswdManage(); }}};
    commands.value(command)();
    QCOMPARE(m_messages, QStringList{message});
    QVERIFY(m_handOffs.isEmpty());
    QVERIFY(page->dispatcher().batch().isEmpty());
    QVERIFY(!page->dispatcher().isAccepting());
    QVERIFY(pageWait(*page)->isHidden());
}

// The three commands each collect their devices from the selection, so each is run against a
// ticked device that has been filtered away.
void TestOperations::devicesNoLongerShownTakeNoPart_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("password") << "password";
    QTest::newRow("restart") << "restart";
    QTest::newRow("maintenance") << "maintain";
}

// A tick and a visible row are separate things. The commands act on devices that are both, so a
// selection made up of hidden devices counts as nothing selected.
void TestOperations::devicesNoLongerShownTakeNoPart()
{
    QFETCH(QString, command);
    auto page = makePage(true);
    select(*page, {1});
    // A re-filter that is not the filter bar's keeps the ticks, also of devices it no longer shows.
    stFilterCondition condition;
    // The keyword leaves device 2 as the single row, while the tick belongs to device 1.
    condition.all = true;
    condition.keyword = QStringLiteral("127.0.9.2");
    page->setFilterCondition(condition);
    QCOMPARE(shownRows(*page).size(), 1);
    // Establishes the case under test: the tick on the hidden device is still there. Were it
    // cleared by the filter, the message below would appear for another reason.
    QCOMPARE(pageModel(*page)->selectedIds(), QList<qint64>{1});
    if (command == QLatin1String("password"))
        page->operations().slotPswdManage();
    else if (command == QLatin1String("restart"))
        page->operations().slotRestart();
    else
        page->operations().slotMaintain();
    // A command with no device would leave the overlay up with nothing to end it.
    QCOMPARE(m_messages, QStringList{"Please select devices."});
    QVERIFY(m_handOffs.isEmpty());
    QVERIFY(pageWait(*page)->isHidden());
    QVERIFY(!page->dispatcher().isAccepting());
}

// The groups that count as the same are types 1 to 3, types 4 and 5, types 101 and 102, type 6,
// and the remaining types together. A new device type has to be placed in one of these.
void TestOperations::maintenanceGroups_data()
{
    QTest::addColumn<QList<qint64>>("types");
    QTest::addColumn<bool>("same");
    QTest::newRow("cameras") << QList<qint64>{1, 2, 3} << true;
    QTest::newRow("door stations") << QList<qint64>{4, 5} << true;
    QTest::newRow("camera and door station") << QList<qint64>{1, 4} << false;
    QTest::newRow("recorders 101 and 102") << QList<qint64>{101, 102} << true;
    // The boundary inside the recorder numbers: 102 still belongs with 101, while 103 falls into
    // the group of other types.
    QTest::newRow("recorders 102 and 103") << QList<qint64>{102, 103} << false;
    QTest::newRow("other types") << QList<qint64>{103, 201, 301} << true;
    QTest::newRow("other type and camera") << QList<qint64>{201, 1} << false;
    QTest::newRow("indoor stations") << QList<qint64>{6, 6} << true;
}

// Calls the check directly, without a page. The beans differ in id and type alone, so the type is
// what decides.
void TestOperations::maintenanceGroups()
{
    QFETCH(QList<qint64>, types);
    QFETCH(bool, same);
    QList<CUIDeviceBean> devices;
    for (qint64 type : types)
        devices << dev(devices.size() + 1, QStringLiteral("127.0.9.1"), type);
    QCOMPARE(CDevListOperationCommands::isSameDevGroup(devices), same);
}

// Follows an import from the menu to the engine: dialog, restart confirmation, one hand-off for
// both devices, one request per device as its login arrives, then the end of the batch.
void TestOperations::maintenanceImportReachesEachDevice()
{
    auto page = makePage(true);
    // The import is expected on the overload that begins with a number; the one that begins with a
    // string must stay silent in this test.
    QSignalSpy requests(page.get(), qOverload<ULONG, QString, CUIDeviceBean &>(&CBasicMainWgt::sigDevMtn));
    QSignalSpy protectedRequests(page.get(), qOverload<QString, QString, CUIDeviceBean &>(&CBasicMainWgt::sigDevMtn));
    const QString file = QStringLiteral("/Users/a/conf/dev.tgz");
    watchDialogs<CMtnmaintainDlg>([file](CMtnmaintainDlg *dialog) {
        dialog->importEdit()->setText(file);
        // Confirmation and login hand-off both happen inside this click, as the hook answers the
        // question at once.
        dialog->importButton()->click();
        // The dialog stays open for another request; the user closes it.
        QVERIFY(dialog->isVisible());
        dialog->reject();
    });
    select(*page, {1, 2});
    // Opens maintenance through the fourth entry of the menu, so the test also fixes that entry's
    // position and its connection.
    page->findChild<QPushButton *>(QStringLiteral("ConfigBtn"))->menu()->actions().at(3)->trigger();

    QCOMPARE(m_dialogTitles, QStringList{"Maintenance (2 devices selected)"});
    QCOMPARE(m_messages, QStringList{"This operation will cause the device to restart. Continue?"});
    QCOMPARE(page->operations().confirmation(), CDevListOperationCommands::EConfirm::Confirmed);
    QCOMPARE(page->operations().mtnInfo().m_nOperateType, 2);
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(ids(m_handOffs.first()), (QList<qint64>{1, 2}));
    // Works on a copy, so the recorded hand-off keeps its original values. The handles are 0x21
    // and 0x22: not null, so they count as logged in, and different for each device.
    for (CUIDeviceBean bean : m_handOffs.first()) {
        QCOMPARE(bean.m_nEventType, 21);
        bean.m_lpUserID = reinterpret_cast<void *>(quintptr(0x20 + bean.m_lDevId));
        page->Update(bean);
    }
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 2, kTestWaitMs);
    for (const QList<QVariant> &args : qAsConst(requests)) {
        // The number tells the requests on this signal apart: 1 for an import, 0 for the diagnosis
        // export in the next test.
        QCOMPARE(args.at(0).value<ULONG>(), ULONG(1));
        QCOMPARE(args.at(1).toString(), file);
    }
    QVERIFY(protectedRequests.isEmpty());
    // The folder is remembered, not the file: /Users/a/conf/dev.tgz leaves /Users/a/conf.
    QCOMPARE(page->operations().cfgImportPath(), QStringLiteral("/Users/a/conf"));
    // The engine answers each device; the batch ends.
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 10000);
    QCOMPARE(page->dispatcher().inFlight(), 0);
}

// The diagnosis export is run with a type 1 device and the configuration export with the type 101
// device.
void TestOperations::maintenanceExportsReachTheDevice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("device");
    QTest::newRow("diagnosis information") << "diagnosis" << qint64(1);
    QTest::newRow("recorder configuration") << "export" << qint64(4);
}

// The two exports leave the page through different signals. Each row checks that its own signal
// fires once with the chosen folder and that the other stays quiet.
void TestOperations::maintenanceExportsReachTheDevice()
{
    QFETCH(QString, kind);
    QFETCH(qint64, device);
    auto page = makePage(true);
    QSignalSpy diagnosis(page.get(), qOverload<ULONG, QString, CUIDeviceBean &>(&CBasicMainWgt::sigDevMtn));
    QSignalSpy exports(page.get(), qOverload<QString, CUIDeviceBean &>(&CBasicMainWgt::sigDevMtnExport));
    const QString folder = m_dir->filePath(QStringLiteral("out"));
    watchDialogs<CMtnmaintainDlg>([kind, folder](CMtnmaintainDlg *dialog) {
        if (kind == QLatin1String("diagnosis")) {
            dialog->diagnosisEdit()->setText(folder);
            dialog->diagnosisExportButton()->click();
        } else {
            dialog->exportEdit()->setText(folder);
            dialog->exportButton()->click();
        }
        // The dialog stays open after a request, and slotMaintain returns only once it is closed.
        dialog->reject();
    });
    select(*page, {device});
    page->operations().slotMaintain();
    // The hand-off was made while the dialog was open; the batch goes on after the dialog has
    // closed, which is why the login can be answered here.
    QCOMPARE(m_handOffs.size(), 1);
    CUIDeviceBean logged = m_handOffs.first().first();
    // A made-up handle is enough to get the request sent. The engine then answers with a failure,
    // and that ends the batch too.
    logged.m_lpUserID = reinterpret_cast<void *>(quintptr(0x30));
    page->Update(logged);
    if (kind == QLatin1String("diagnosis")) {
        QTRY_COMPARE_WITH_TIMEOUT(diagnosis.size(), 1, kTestWaitMs);
        QCOMPARE(diagnosis.first().at(0).value<ULONG>(), ULONG(0));
        QCOMPARE(diagnosis.first().at(1).toString(), folder);
        QCOMPARE(page->operations().diagnosisPath(), folder);
        QVERIFY(exports.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(exports.size(), 1, kTestWaitMs);
        QCOMPARE(exports.first().at(0).toString(), folder);
        QCOMPARE(page->operations().cfgExportPath(), folder);
        QVERIFY(diagnosis.isEmpty());
    }
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 10000);
}

// Runs two requests from one dialog. The answer lambda plays the whole session inside the dialog's
// event loop: it starts the diagnosis export, answers its login, waits for the end, then does the
// same for the configuration export.
void TestOperations::maintenanceDialogStaysOpenForTheNextRequest()
{
    auto page = makePage(true);
    QSignalSpy diagnosis(page.get(), qOverload<ULONG, QString, CUIDeviceBean &>(&CBasicMainWgt::sigDevMtn));
    QSignalSpy exports(page.get(), qOverload<QString, CUIDeviceBean &>(&CBasicMainWgt::sigDevMtnExport));
    const QString folder = m_dir->filePath(QStringLiteral("out"));
    // The observations are stored and checked after the slot returns, because a failing check
    // inside the lambda would leave only the lambda and not the test.
    bool heldWhileRunning = false;
    bool openWhileRunning = false;
    bool freeAfterwards = false;
    QString stateWhileRunning;
    // Logs in the devices of the latest hand-off and waits until the engine has answered them all.
    const auto runBatch = [&] {
        // The last hand-off is the one of the request just started; the earlier one stays in the
        // list.
        for (CUIDeviceBean bean : m_handOffs.last()) {
            bean.m_lpUserID = reinterpret_cast<void *>(quintptr(0x40 + bean.m_lDevId));
            page->Update(bean);
        }
        // Waiting here keeps the event loop running inside the dialog, so the engine's answers can
        // arrive. The result is false if the batch hasn't ended after 10 seconds.
        return QTest::qWaitFor([&] { return batchEnded(*page); }, 10000);
    };
    watchDialogs<CMtnmaintainDlg>([&](CMtnmaintainDlg *dialog) {
        dialog->diagnosisEdit()->setText(folder);
        dialog->diagnosisExportButton()->click();
        openWhileRunning = dialog->isVisible();
        // All three request buttons must be locked, not only the one clicked, so a second request
        // can't start while the batch is running.
        heldWhileRunning = !dialog->diagnosisExportButton()->isEnabled() && !dialog->importButton()->isEnabled() &&
                           !dialog->exportButton()->isEnabled();
        stateWhileRunning = dialog->stateLabel()->text();
        if (!runBatch())
            return;
        // The buttons are free again, and the line sums the request up (the fake session fails).
        freeAfterwards =
            dialog->exportButton()->isEnabled() &&
            dialog->stateLabel()->text() == QStringLiteral("Completed. 0 device(s) succeeded, 1 device(s) failed.");
        dialog->exportEdit()->setText(folder);
        dialog->exportButton()->click();
        runBatch();
        dialog->reject();
    });
    select(*page, {4});
    // Returns after both requests are through, since the dialog is modal and is closed at the end
    // of the lambda.
    page->operations().slotMaintain();
    QCOMPARE(m_dialogTitles, QStringList{"Maintenance (127.0.9.4)"});
    QVERIFY(openWhileRunning);
    QVERIFY(heldWhileRunning);
    QCOMPARE(stateWhileRunning, QStringLiteral("Running... Each device's result shows in the device list."));
    QVERIFY(freeAfterwards);
    // Two requests from one dialog, each a batch of its own.
    QCOMPARE(m_handOffs.size(), 2);
    QCOMPARE(diagnosis.size(), 1);
    QCOMPARE(exports.size(), 1);
    QCOMPARE(exports.first().at(0).toString(), folder);
    // Holds the latest request: 3 for the configuration export, where the import test finds 2.
    QCOMPARE(page->operations().mtnInfo().m_nOperateType, 3);
    QVERIFY(batchEnded(*page));
}

// One device succeeds and one fails, so the summary must count both sides. It then has to stay
// until the user does something in the dialog.
void TestOperations::maintenanceEndsWithASummaryThatStays()
{
    auto page = makePage(true);
    const QString folder = m_dir->filePath(QStringLiteral("diagnosis"));
    // Device 1 gets a real session and is expected to succeed, so the target folder is created
    // beforehand.
    QVERIFY(QDir().mkpath(folder));
    QString summary;
    QString afterAWhile;
    QString afterClick;
    watchDialogs<CMtnmaintainDlg>([&](CMtnmaintainDlg *dialog) {
        dialog->diagnosisEdit()->setText(folder);
        dialog->diagnosisExportButton()->click();
        // The first device answers with a session of its own; the second does not log in.
        for (CUIDeviceBean bean : m_handOffs.last()) {
            if (bean.m_lDevId == 1) {
                bean.m_lpUserID = ORVEX_Login("127.0.9.1", 80, "admin", kOldPswd, nullptr);
            } else {
                // A failed login is reported by status and login state, without a handle. The
                // batch must count such a device as failed and not wait for an answer from it.
                bean.m_lOperateStatus = OPERATE_LOGIN_FAILED;
                bean.m_nLoginState = 2;
            }
            page->Update(bean);
        }
        if (!QTest::qWaitFor([&] { return batchEnded(*page); }, 10000))
            return;
        summary = dialog->stateLabel()->text();
        // Long enough to catch a summary that a timer or a late refresh would take away.
        QTest::qWait(300);
        afterAWhile = dialog->stateLabel()->text();
        // A click into an entry is already enough to count as the next action; no new request is
        // needed.
        QTest::mouseClick(dialog->diagnosisEdit(), Qt::LeftButton);
        afterClick = dialog->stateLabel()->text();
        dialog->reject();
    });
    select(*page, {1, 2});
    page->operations().slotMaintain();
    QCOMPARE(summary, QStringLiteral("Completed. 1 device(s) succeeded, 1 device(s) failed."));
    QCOMPARE(afterAWhile, summary);
    // The user's next action in the dialog takes the summary away.
    QVERIFY(afterClick.isEmpty());
}

// Closing the dialog without a request must end the command completely: nothing is handed over and
// the overlay isn't left up.
void TestOperations::cancelledMaintenanceStartsNothing()
{
    auto page = makePage(true);
    watchDialogs<CMtnmaintainDlg>([](CMtnmaintainDlg *dialog) { dialog->reject(); });
    select(*page, {4});
    page->operations().slotMaintain();
    QCOMPARE(m_dialogTitles, QStringList{"Maintenance (127.0.9.4)"});
    QCOMPARE(page->operations().confirmation(), CDevListOperationCommands::EConfirm::Ended);
    QVERIFY(m_handOffs.isEmpty());
    QVERIFY(page->dispatcher().batch().isEmpty());
    QVERIFY(pageWait(*page)->isHidden());
}

// Answering No must stop the command before anything is prepared. The second half feeds in a login
// result for one of the devices to show that no confirmation has stayed behind for it to act on.
void TestOperations::declinedRestartStartsNothing()
{
    auto page = makePage(true);
    QSignalSpy restarts(page.get(), &CBasicMainWgt::sigMtnRestart);
    QSignalSpy resets(page.get(), &CBasicMainWgt::sigMtnDevReset);
    // Set before the command, because the hook reads the answer while the slot is running.
    m_answer = QDialog::Rejected;
    select(*page, {1, 2});
    page->operations().slotAllRestore();
    QCOMPARE(m_messages, QStringList{"Restoring factory defaults may cause network disconnection. Continue?"});
    QCOMPARE(m_buttons, QStringList{"Yes/No"});
    QVERIFY(m_handOffs.isEmpty());
    QVERIFY(page->dispatcher().batch().isEmpty());
    QVERIFY(!page->dispatcher().isAccepting());
    QCOMPARE(page->operations().confirmation(), CDevListOperationCommands::EConfirm::Ended);
    // The event type would be set on devices prepared for a login, so zero in each row shows that
    // the refusal came first.
    for (const CUIDeviceBean &row : shownRows(*page))
        QCOMPARE(row.m_nEventType, 0);

    // A late login event of these devices does nothing.
    CUIDeviceBean late = shownRows(*page).first();
    // The bean is made to look like a successful login for a command: an event type and a handle
    // that isn't null.
    late.m_nEventType = 20;
    late.m_lpUserID = reinterpret_cast<void *>(0x1);
    page->Update(late);
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives a
    // delayed reaction time to show up in the spies.
    QTest::qWait(1200);
    QVERIFY(restarts.isEmpty());
    QVERIFY(resets.isEmpty());
}

// Runs a restart against the simulated fleet with a type 1 and a type 101 device. The batch ends
// once the commands are sent; the return watch then logs the devices in again and writes the final
// status.
void TestOperations::restartReachesTheDevices()
{
    auto page = makePage(false);
    QSignalSpy restarts(page.get(), &CBasicMainWgt::sigMtnRestart);
    select(*page, {1, 4});
    // Through the menu as the user starts it.
    page->findChild<QPushButton *>(QStringLiteral("ConfigBtn"))->menu()->actions().at(0)->trigger();
    QCOMPARE(m_messages, QStringList{"Restart the devices?"});
    QCOMPARE(m_buttons, QStringList{"Yes/No"});
    QCOMPARE(page->operations().confirmation(), CDevListOperationCommands::EConfirm::Confirmed);
    QVERIFY(!pageWait(*page)->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 20000);
    // One request per device, counted before the wait for their return, so the new logins aren't
    // taken for further restarts.
    QCOMPARE(restarts.size(), 2);
    // Back after their restart, logged in again.
    QTRY_COMPARE_WITH_TIMEOUT(page->getDevMap().value(1).m_lOperateStatus, qint64(OPERATE_RESTART_SUCCEED), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(page->getDevMap().value(4).m_lOperateStatus, qint64(OPERATE_RESTART_SUCCEED), 20000);
    const QMap<qint64, CUIDeviceBean> map = page->getDevMap();
    QCOMPARE(map.value(1).m_nLoginState, 1);
    QCOMPARE(map.value(4).m_nLoginState, 1);
    // Device 2 wasn't selected and must keep the status of a device that no command has touched.
    QCOMPARE(map.value(2).m_lOperateStatus, qint64(-1));
    // The confirmation holds for one batch. Left at Confirmed, it could let a later login start a
    // restart nobody asked for.
    QCOMPARE(page->operations().confirmation(), CDevListOperationCommands::EConfirm::Ended);
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
}

// The first column is the position in the menu, the second the status shown after the device is
// back. A restore reports its own result, not that of a restart.
void TestOperations::restartedDevicesAreLoggedInAgain_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<qint64>("done");
    QTest::newRow("restart") << 0 << qint64(OPERATE_RESTART_SUCCEED);
    QTest::newRow("restore defaults") << 1 << qint64(OPERATE_RESTORE_SUCCEED);
}

// With the timings from init, 400 ms are over after about eight tries of 50 ms. The other device
// would need 600000 ms, 200 times the 3000 ms that 60 tries span, so it can't return by chance.
void TestOperations::restartedDevicesAreLoggedInAgain()
{
    QFETCH(int, action);
    QFETCH(qint64, done);
    // 127.0.9.1 is back after 400 ms; 127.0.9.2 stays away far longer than the tries last.
    const char fleet[] = R"({
      "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
      "defaults": {"user": "admin", "password": "Old#Secret1"},
      "devices": [
        {"ip": "127.0.9.1", "serial": "P01", "name": "Lobby", "rebootMs": 400},
        {"ip": "127.0.9.2", "serial": "P02", "name": "Gate", "rebootMs": 600000}
      ]
    })";
    // Replaces the fleet loaded by init and has to come before the page, so no session of the old
    // fleet is in use. fleet is an array, not a pointer, which is what makes sizeof give its
    // length.
    QVERIFY(ORVEX_Sim_LoadFleetJson(fleet, int(sizeof(fleet) - 1)));
    auto page = makePage(false);
    select(*page, {1, 2});
    page->findChild<QPushButton *>(QStringLiteral("ConfigBtn"))->menu()->actions().at(action)->trigger();
    QCOMPARE(m_messages.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 20000);
    // Looks the row up again on each call, since an update may reorder the list. For a device that
    // isn't shown it gives -1, whose index is invalid and whose text is empty.
    const auto row = [&page](qint64 id) {
        for (int i = 0; i < shownRows(*page).size(); ++i) {
            if (shownRows(*page).at(i).m_lDevId == id)
                return i;
        }
        return -1;
    };
    // Reads what the user sees in the status column, as opposed to the status number held by the
    // page.
    const auto statusText = [&page, &row](qint64 id) {
        return pageModel(*page)->index(row(id), CVXTableModel::COL_STATUS).data(VX_ROLE_TEXT).toString();
    };

    // While the devices are tried (3 s at least), a device still away says it is restarting.
    QCOMPARE(page->getDevMap().value(2).m_lOperateStatus, qint64(OPERATE_RESTARTING));
    QCOMPARE(statusText(2), QStringLiteral("Restarting..."));
    // The device that returns is logged in again and shows how its command ended.
    QTRY_COMPARE_WITH_TIMEOUT(page->getDevMap().value(1).m_nLoginState, 1, 20000);
    QCOMPARE(page->getDevMap().value(1).m_lOperateStatus, done);
    QTRY_COMPARE(statusText(1), getOperateStatusText(done, 0));
    // The one that stays away is reported as not back once the tries are over.
    QTRY_COMPARE_WITH_TIMEOUT(page->getDevMap().value(2).m_lOperateStatus, qint64(OPERATE_RESTART_NO_ANSWER), 20000);
    // A device that didn't come back ends with the login state the tests also use for a failed
    // login.
    QCOMPARE(page->getDevMap().value(2).m_nLoginState, 2);
    QTRY_COMPARE(statusText(2), QStringLiteral("No answer after the restart"));
    // Both outcomes have to take the device off the watch, or it would be tried without end.
    QCOMPARE(page->returnWatch().waiting(), 0);
    // Every session the tries opened is closed again; the device itself answers.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 5000);
    QVERIFY(canLogin("127.0.9.1", kOldPswd));
}

void TestOperations::configurationImportRestartsTheDevice()
{
    // The device applies an imported configuration file by restarting, away for 400 ms.
    const char fleet[] = R"({
      "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false, "configImportRestarts": true,
                   "rebootMs": 400},
      "defaults": {"user": "admin", "password": "Old#Secret1"},
      "devices": [{"ip": "127.0.9.1", "serial": "P01", "name": "Lobby"}]
    })";
    // Takes the place of init's fleet. The setting configImportRestarts makes the simulated device
    // go away after an import.
    QVERIFY(ORVEX_Sim_LoadFleetJson(fleet, int(sizeof(fleet) - 1)));
    const QString file = m_dir->filePath(QStringLiteral("lobby_config.tgz"));
    {
        // The file to import is fetched from the device itself, so it is one the device accepts.
        // This session is closed before the page opens its own, as the handle count has to reach
        // zero at the end.
        ORVEX_HANDLE h = ORVEX_Login("127.0.9.1", 80, "admin", kOldPswd, nullptr);
        QVERIFY(h);
        QVERIFY(ORVEX_GetConfigFile(h, file.toUtf8().constData()));
        ORVEX_Logout(h);
    }
    auto page = makePage(false);
    watchDialogs<CMtnmaintainDlg>([file](CMtnmaintainDlg *dialog) {
        dialog->importEdit()->setText(file);
        dialog->importButton()->click();
        // The dialog stays open for another request; the user closes it.
        dialog->reject();
    });
    select(*page, {1});
    page->operations().slotMaintain();
    // The batch ends when the device has taken the file, which is before it is back; the next
    // checks fall into the 400 ms in which it is away.
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 20000);
    // The import is done, the device restarting: the row says so rather than looking logged in.
    QVERIFY(!canLogin("127.0.9.1", kOldPswd));
    QCOMPARE(page->getDevMap().value(1).m_lOperateStatus, qint64(OPERATE_RESTARTING));
    QCOMPARE(page->getDevMap().value(1).m_nLoginState, 2);
    // Back, it is logged in again and shows the import's result.
    QTRY_COMPARE_WITH_TIMEOUT(page->getDevMap().value(1).m_nLoginState, 1, 20000);
    // The final status is the import's result, not that of a restart, although the device went
    // through the same return watch.
    QCOMPARE(page->getDevMap().value(1).m_lOperateStatus, qint64(OPERATE_IMPORT_SUCCEED));
    QVERIFY(canLogin("127.0.9.1", kOldPswd));
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 5000);
}

void TestOperations::leavingTheProjectEndsTheBatch()
{
    // The logins are handed off and never answer: the batch is still running when the user picks
    // another project.
    auto page = makePage(true);
    // Stays empty to the end of its checks: neither the interrupted batch nor the late login may
    // send a restart.
    QSignalSpy restarts(page.get(), &CBasicMainWgt::sigMtnRestart);
    select(*page, {1, 2});
    page->operations().slotRestart();
    QCOMPARE(page->operations().confirmation(), CDevListOperationCommands::EConfirm::Confirmed);
    // Together with the next two checks this shows that the batch really is in the middle of its
    // logins when the project changes.
    QCOMPARE(m_handOffs.size(), 1);
    QVERIFY(!pageWait(*page)->isHidden());
    QVERIFY(!batchEnded(*page));

    // The checks that follow don't wait, so the switch itself has to end the batch, hide the
    // overlay and withdraw the confirmation.
    page->projects().switchProject(3);
    QVERIFY(pageWait(*page)->isHidden());
    QVERIFY(batchEnded(*page));
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QVERIFY(page->operations().confirmation() != CDevListOperationCommands::EConfirm::Confirmed);

    // A login that still comes back restarts nothing.
    CUIDeviceBean late = site().first();
    // Imitates an answer from the abandoned login: a device of the old batch that now has a
    // handle. The pause below leaves time for a delayed reaction.
    late.m_nEventType = 9;
    late.m_lpUserID = reinterpret_cast<void *>(0x1);
    page->Update(late);
    QTest::qWait(1200);
    QVERIFY(restarts.isEmpty());

    // Back in the project the page takes the next command.
    page->projects().switchProject(2);
    // Clears the first restart's question, so the comparison below sees the second one alone.
    m_messages.clear();
    select(*page, {4});
    page->operations().slotRestart();
    QCOMPARE(m_messages, QStringList{"Restart the devices?"});
    // The first hand-off is still recorded, so the second makes two.
    QCOMPARE(m_handOffs.size(), 2);
    QVERIFY(!pageWait(*page)->isHidden());
}

// The counterpart with real logins: the project changes while they are on their way, and sessions
// that open afterwards have to be closed although no command takes them.
void TestOperations::leavingTheProjectClosesTheSessionsItOpened()
{
    auto page = makePage(false);
    // Both counters are compared with their value before the command, so the test doesn't depend
    // on what ran earlier.
    const int openBefore = ORVEX_Sim_OpenHandleCount();
    const int strayLogoutsBefore = ORVEX_Sim_UnknownLogoutCount();
    QSignalSpy restarts(page.get(), &CBasicMainWgt::sigMtnRestart);
    select(*page, {1, 4});
    page->operations().slotRestart();
    // The logins run while the user picks another project: no step takes their results, and no session
    // stays open on the devices.
    page->projects().switchProject(3);
    // Gives the logins time to finish. Without the pause the count could still be at its old value
    // because no session has been opened yet.
    QTest::qWait(1200);
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), openBefore, kTestWaitMs);
    QVERIFY(restarts.isEmpty());
    // A logout with a handle the simulated SDK doesn't know would raise this count, so each
    // session has to be closed once and not twice.
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), strayLogoutsBefore);
}

// ---- preview and capacity --------------------------------------------------------------------

void TestOperations::previewEndsThroughNormalFinish()
{
    // The stream can't be opened in this test. The device must still be logged out and the batch
    // closed, as after a preview that worked.
    auto page = makePage(true);
    QSignalSpy logouts(page.get(), &CBasicMainWgt::sigLogout);
    // No row is current yet, so the button does nothing.
    page->operations().slotPreviewBtnClicked();
    QVERIFY(m_handOffs.isEmpty());

    // Preview takes the table's current row, not the ticked ones. It is row 1 here, and the id is
    // compared with that row further down.
    pageTable(*page)->setCurrentIndex(pageModel(*page)->index(1, 1));
    page->operations().slotPreviewBtnClicked();
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(m_handOffs.first().size(), 1);
    CUIDeviceBean logged = m_handOffs.first().first();
    QCOMPARE(logged.m_nEventType, 47);
    QCOMPARE(logged.m_lDevId, shownRows(*page).at(1).m_lDevId);
    logged.m_lpUserID = reinterpret_cast<void *>(0x2);
    page->Update(logged);
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), kTestWaitMs);
    // A handle the SDK does not know opens no stream: the error box, and no preview dialog.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Failed to open media stream!")});
    // One logout shows that the failure took the normal way out and didn't leave the session
    // behind.
    QCOMPARE(logouts.size(), 1);
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QVERIFY(pageWait(*page)->isHidden());
}

// Runs a preview of device 1 with a real stream and checks the order at the end: the stream stops
// with the dialog, and the session is closed after it.
void TestOperations::previewPlaysThenLogsTheDeviceOut()
{
    auto page = makePage(false);
    const int unknownLogouts = ORVEX_Sim_UnknownLogoutCount();
    // -1 means that the dialog was never answered, which keeps that case apart from a dialog shown
    // without a stream.
    int playsWhileShown = -1;
    bool previewOnly = false;
    // The counts are taken while the dialog is open, because its stream ends with it.
    watchDialogs<CLivePreviewDlg>([&](CLivePreviewDlg *dialog) {
        playsWhileShown = ORVEX_Sim_OpenPlayCount();
        previewOnly = dialog->videoWidget()->isPreviewOnly() && dialog->videoWidget()->playHandle();
        dialog->reject();
    });
    const QList<CUIDeviceBean> rows = shownRows(*page);
    int row = 0;
    // Finds the row by id, as the row order belongs to the page. The device has to be in the list,
    // since the loop has no other end.
    while (rows.at(row).m_lDevId != 1)
        ++row;
    pageTable(*page)->setCurrentIndex(pageModel(*page)->index(row, 1));
    page->operations().slotPreviewBtnClicked();
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 20000);
    QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Preview Live Video")});
    QCOMPARE(playsWhileShown, 1);
    QVERIFY(previewOnly);
    QVERIFY(m_messages.isEmpty());
    // The dialog took its stream with it, and the device was logged out after it.
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
    // An unchanged count means that the session was still valid when the page logged it out.
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), unknownLogouts);
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QVERIFY(pageWait(*page)->isHidden());
}

void TestOperations::previewOpensTheStreamWhileTheWindowRuns()
{
    // Every call of 127.0.9.3 takes 300 ms, the opening of its stream too. While it opens, the page keeps
    // its overlay and the window keeps running; the dialog comes only with the stream.
    auto page = makePage(false);
    // Switched on before the command, so that the call opening the stream is certain to be
    // recorded.
    ORVEX_Sim_SetJournal(1);
    bool opening = false;
    bool shown = false;
    bool uncoveredWhileOpening = false;
    CLoopProbe probe([&] {
        // Once the call has been seen, opening stays true, also on later turns that bring no new
        // journal entries.
        for (const QJsonValue &entry : takeSimJournal())
            opening = opening || entry.toObject().value(QStringLiteral("call")).toString() == "ORVEX_RealPlayByUrl";
        // The span of interest starts with the recorded call and ends when a stream is open or the
        // dialog is shown.
        const bool waiting = opening && !shown && ORVEX_Sim_OpenPlayCount() == 0;
        // Collected over all turns, so a single turn without the overlay is enough to fail the
        // test.
        uncoveredWhileOpening = uncoveredWhileOpening || (waiting && pageWait(*page)->isHidden());
        return waiting;
    });
    int playsWhileShown = -1;
    watchDialogs<CLivePreviewDlg>([&](CLivePreviewDlg *dialog) {
        shown = true;
        playsWhileShown = ORVEX_Sim_OpenPlayCount();
        dialog->reject();
    });
    const QList<CUIDeviceBean> rows = shownRows(*page);
    int row = 0;
    while (rows.at(row).m_lDevId != 3)
        ++row;
    pageTable(*page)->setCurrentIndex(pageModel(*page)->index(row, 1));
    page->operations().slotPreviewBtnClicked();
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), 20000);
    ORVEX_Sim_SetJournal(0);
    QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Preview Live Video")});
    QCOMPARE(playsWhileShown, 1);
    // At least one turn of the event loop must fall into the 300 ms the call takes. Opening the
    // stream on the window's own thread would leave none.
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the stream opened");
    QVERIFY(!uncoveredWhileOpening);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 5000);
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QVERIFY(pageWait(*page)->isHidden());
}

// The capacity page wants a report for each login and one more when all of them are in. The failed
// device counts towards the end but isn't in the list of sessions.
void TestOperations::capacityLoginsReportOnceAllAreIn()
{
    auto page = makePage(true);
    QSignalSpy each(page.get(), &CBasicMainWgt::sigLoginAllResultCap);
    QSignalSpy all(page.get(), &CBasicMainWgt::sigloginResultCap);
    QSignalSpy logouts(page.get(), &CBasicMainWgt::sigLogout);
    QList<CUIDeviceBean> devices = site().mid(0, 3);
    page->slotCapLogin(devices, 0);
    QCOMPARE(m_handOffs.size(), 1);
    for (const CUIDeviceBean &bean : m_handOffs.first())
        QCOMPARE(bean.m_nEventType, 18);
    for (int i = 0; i < 3; ++i) {
        CUIDeviceBean result = m_handOffs.first().at(i);
        // Index 1, device 2, fails and gets no handle; the others get 0x10 and 0x12.
        result.m_lpUserID = i == 1 ? nullptr : reinterpret_cast<void *>(quintptr(0x10 + i));
        result.m_nLoginState = i == 1 ? 2 : 1;
        page->Update(result);
    }
    QTRY_VERIFY_WITH_TIMEOUT(batchEnded(*page), kTestWaitMs);
    // Three results give three single reports, one report for the whole batch, and two usable
    // sessions.
    QCOMPARE(each.size(), 3);
    QCOMPARE(all.size(), 1);
    QCOMPARE(page->operations().capLoginList().size(), 2);
    // The capacity page reads channels with the handles: nothing is logged out here.
    QVERIFY(logouts.isEmpty());
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QCOMPARE(page->getDevMap().value(2).m_nLoginState, 2);

    CUIDeviceBean done = page->operations().capLoginList().first();
    // A session is given back only when the capacity page reports that it has finished with the
    // device, and one report closes one session.
    page->slotCapResult(done);
    QCOMPARE(logouts.size(), 1);
}

// ---- result synchronisation ------------------------------------------------------------------

void TestOperations::upgradeStatusSyncQueuesFinalOutcomes()
{
    // The page shows every state it is told, but the database takes only outcomes. Status 20 and
    // 17 are busy states in this test and 7 is an outcome.
    auto page = makePage(true);
    QList<CUIDeviceBean> start = site().mid(0, 2);
    start[0].m_lUpgradeStatus = 20;
    start[1].m_lUpgradeStatus = 17;
    page->slotSyncDevUpgradeStatus(start);
    // Writes run in a queue. Reading before it is empty would find the old values even if a write
    // were on its way.
    page->projects().sqlQueue()->waitForDone();
    // Busy states only refresh the page.
    for (const CUIDeviceBean &bean : CDevManager::instance()->GetProDevList(2))
        QCOMPARE(bean.m_lUpgradeStatus, qint64(-1));
    QCOMPARE(page->getDevMap().value(1).m_lUpgradeStatus, qint64(20));

    QList<CUIDeviceBean> report = start;
    // Device 1 goes from 20 to the outcome 7 and has to be stored; device 2 goes from 17 to 20,
    // still busy, and is refreshed on the page alone.
    report[0].m_lUpgradeStatus = 7;
    report[1].m_lUpgradeStatus = 20;
    // Created after the first report, so the count covers the second one and its repetition. Two
    // changed devices in one report cause one refresh.
    QSignalSpy filtered(page.get(), &CBasicMainWgt::sigFilteredListChanged);
    page->slotSyncDevUpgradeStatus(report);
    QCOMPARE(filtered.size(), 1);
    page->projects().sqlQueue()->waitForDone();
    QMap<qint64, qint64> storedStatus;
    for (const CUIDeviceBean &bean : CDevManager::instance()->GetProDevList(2))
        storedStatus.insert(bean.m_lDevId, bean.m_lUpgradeStatus);
    QCOMPARE(storedStatus.value(1), qint64(7));
    // Still the value from before the upgrade, although the page already shows 20.
    QCOMPARE(storedStatus.value(2), qint64(-1));
    QCOMPARE(page->getDevMap().value(2).m_lUpgradeStatus, qint64(20));

    // The same report again changes nothing.
    page->slotSyncDevUpgradeStatus(report);
    QCOMPARE(filtered.size(), 1);
}

// A finished upgrade also brings the new version, which has to reach both the page and the
// database.
void TestOperations::upgradeSuccessTakesTheVersionReadAfterIt()
{
    auto page = makePage(true);
    QList<CUIDeviceBean> report = site().mid(0, 1);
    report[0].m_lUpgradeStatus = 20;
    page->slotSyncDevUpgradeStatus(report);
    // The engine reports success once it has read the version of the device that is back.
    report[0].m_lUpgradeStatus = 7;
    report[0].m_strVersion = QStringLiteral("V9.9.9");
    page->slotSyncDevUpgradeStatus(report);
    QCOMPARE(page->getDevMap().value(1).m_strVersion, QStringLiteral("V9.9.9"));
    // The version is shown at once but stored through the queue, so the stored copy is read only
    // after the queue is done.
    page->projects().sqlQueue()->waitForDone();
    for (const CUIDeviceBean &bean : CDevManager::instance()->GetProDevList(2)) {
        if (bean.m_lDevId == 1)
            QCOMPARE(bean.m_strVersion, QStringLiteral("V9.9.9"));
    }
    // A later success (a solution upgrade, say) with yet another version is taken as well.
    report[0].m_strVersion = QStringLiteral("V9.9.10");
    // The status is 7 as before and only the version differs, so a comparison by status alone
    // would drop this report.
    page->slotSyncDevUpgradeStatus(report);
    QCOMPARE(page->getDevMap().value(1).m_strVersion, QStringLiteral("V9.9.10"));
}

void TestOperations::devStateAndPasswordResultsAreWrittenBack()
{
    // Built by hand and not with makePage, because this test works in the default project and its
    // devices are listed there without being added to project 2.
    auto page = std::make_unique<CBasicMainWgt>();
    page->setLoginHandOff([this](QList<CUIDeviceBean> &devices) { m_handOffs << devices; });
    page->search().setDiscoverFn([](const QString &, const QString &) { return 1; });
    page->projects().switchProject(int(CBasicMainWgt::kDefaultProjectId));
    listDevices(*page, site());
    // Carries the id of device 2 but another address. The report is matched by id, and the address
    // must not be taken over.
    CUIDeviceBean report = dev(2, QStringLiteral("10.9.9.9"));
    report.m_lOperateStatus = OPERATE_LOGIN_FAILED;
    report.m_nLoginState = 2;
    // The configuration page renamed the device.
    report.m_strDevName = QString::fromUtf8("Entrée Nord 北門");
    page->slotUpdateDevState(report);
    const CUIDeviceBean held = page->getDevMap().value(2);
    QCOMPARE(held.m_lOperateStatus, qint64(OPERATE_LOGIN_FAILED));
    QCOMPARE(held.m_nLoginState, 2);
    QCOMPARE(held.m_strDevName, report.m_strDevName);
    // The state and the name are taken over, the address is not.
    QCOMPARE(held.m_strIP, QStringLiteral("127.0.9.2"));
    // The next filter shows the new name.
    page->slotFilter(page->filterCondition());
    // Searches the shown rows by id and name, because the filter decides which rows there are and
    // in what order.
    bool shown = false;
    for (const CUIDeviceBean &row : shownRows(*page))
        shown = shown || (row.m_lDevId == 2 && row.m_strDevName == report.m_strDevName);
    QVERIFY(shown);
    // A report without a name keeps the device's.
    CUIDeviceBean nameless = report;
    nameless.m_strDevName.clear();
    page->slotUpdateDevState(nameless);
    QCOMPARE(page->getDevMap().value(2).m_strDevName, report.m_strDevName);
    // The default project's copy follows: switching away and back shows the state and the name.
    page->projects().switchProject(2);
    page->projects().switchProject(int(CBasicMainWgt::kDefaultProjectId));
    QCOMPARE(page->getDevMap().value(2).m_nLoginState, 2);
    QCOMPARE(page->getDevMap().value(2).m_strDevName, report.m_strDevName);
    // An id the page doesn't hold must be ignored and not added as a new device.
    CUIDeviceBean unknown = dev(99, QStringLiteral("127.0.9.99"));
    page->slotUpdateDevState(unknown);
    QVERIFY(!page->getDevMap().contains(99));

    // The first argument is the outcome: after a failure the password must not be remembered, or
    // it would be offered for devices that never took it.
    page->operations().slotMdfPswdFinished(false, QStringLiteral("Ignored#1"), 1);
    QVERIFY(storedDefaultPassword(QStringLiteral("IPCUserInfo")).isEmpty());
    // The last argument is the device type and picks the group: 102 goes to the recorder group, 1
    // to the camera group. Writing one must leave the other as it was.
    page->operations().slotMdfPswdFinished(true, QStringLiteral("Nvr#Pass9"), 102);
    QCOMPARE(storedDefaultPassword(QStringLiteral("NVRUserInfo")), QStringLiteral("Nvr#Pass9"));
    QVERIFY(storedDefaultPassword(QStringLiteral("IPCUserInfo")).isEmpty());
    page->operations().slotMdfPswdFinished(true, QStringLiteral("Ipc#Pass9"), 1);
    QCOMPARE(storedDefaultPassword(QStringLiteral("IPCUserInfo")), QStringLiteral("Ipc#Pass9"));
    QCOMPARE(storedDefaultPassword(QStringLiteral("NVRUserInfo")), QStringLiteral("Nvr#Pass9"));
    // The file holds passwords, so neither the group nor others may read it: mode 0600 gives an
    // empty mask and passes, 0644 would fail.
    QCOMPARE(QFile(cfgFilePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
}

// The upgrade center has its devices logged in through the page. An empty list must not open a
// batch, since no login would ever come back to close it.
void TestOperations::upgradeCenterLoginsAreHandedOver()
{
    auto page = makePage(true);
    // A named list, because the slot takes its argument by reference and can't be given a
    // temporary.
    QList<CUIDeviceBean> none;
    page->slotCusUgdBatchLoginDev(none);
    QVERIFY(m_handOffs.isEmpty());
    QVERIFY(!page->dispatcher().isAccepting());

    QList<CUIDeviceBean> checks = site().mid(0, 2);
    // The caller sets the event type and the page has to pass it on unchanged, as it says what the
    // login is for.
    for (CUIDeviceBean &bean : checks)
        bean.m_nEventType = 25;
    page->slotCusUgdBatchLoginDev(checks);
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(m_handOffs.first().first().m_nEventType, 25);
    // The logins haven't been answered, so the dispatcher must be ready for them and still hold
    // both devices.
    QVERIFY(page->dispatcher().isAccepting());
    QCOMPARE(page->dispatcher().batch().size(), 2);
}

// Creates the application object that widgets need and runs the private slots as tests. The moc
// file is included below because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(TestOperations)
#include "tst_operations.moc"
