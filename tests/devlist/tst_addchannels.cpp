// Device list page: adding devices by hand (duplicates, ids, the device limit, online and offline
// adds, file imports with rejected rows, the import-failure report and its summary, the discovery
// pass after an offline add) and the channel trees of NVRs and management servers.

#include "common/common_func.h"
#include "common/common_pswd.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "device/dev_discovery.h"
#include "device/dev_operateStatus.h"
#include "device/dev_pwzDevLogin.h"
#include "device/dev_searchModeBean.h"
#include "devlist/basic_addCommands.h"
#include "devlist/basic_devListCache.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_tableModel.h"
#include "orvexsim.h"
#include "search/dev_manualAdd.h"
#include "support/devlistpage.h"
#include "support/testenv.h"
#include "support/testwaits.h"
#include "widgets/filterframe.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/waitingdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <limits>

#include <functional>
#include <memory>

namespace {

// Builds a bean that already looks logged in: login state 1, operate status 0, but no handle.
// Tests that play a refused or unanswered login overwrite these two fields. Devices listed by a
// management server are made with id -1, because the page has to work out their id.
CUIDeviceBean dev(qint64 id, const QString &ip, int port = 80, qint64 type = 1)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = ip;
    bean.m_nPort = port;
    bean.m_lDevType = type;
    bean.m_strDevName = QStringLiteral("Device %1").arg(id);
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("Admin123");
    bean.m_nLoginState = 1;
    bean.m_lOperateStatus = 0;
    return bean;
}

// Makes a distinct non-null value for m_lpUserID, for example 0x5001 for n = 1. The offset keeps n
// = 0 non-null too, which matters where a loop index is passed in. The value points at nothing and
// must not be dereferenced.
void *fakeHandle(quintptr n)
{
    return reinterpret_cast<void *>(0x5000 + n);
}

QList<CUIDeviceBean> channelsOf(const CUIDeviceBean &nvr, int count)
{
    QList<CUIDeviceBean> channels;
    for (int i = 1; i <= count; ++i) {
        CUIDeviceBean chn;
        chn.m_lChannelId = i;
        chn.m_strIP = QStringLiteral("%1_Channel%2").arg(nvr.m_strIP).arg(i);
        chn.m_nPort = nvr.m_nPort;
        chn.m_strDevKind = QStringLiteral("Channel");
        chn.m_strParentIP = nvr.m_strIP;
        chn.m_lpUserID = nvr.m_lpUserID;
        channels << chn;
    }
    return channels;
}

// Returns the lines of a UTF-8 file without the empty piece that follows a final newline, so a
// report with a header and three rows gives exactly four lines. A file that can't be opened gives
// an empty list and leaves head untouched.
QStringList readLines(const QString &path, QByteArray *head = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (head)
        *head = bytes.left(3);
    QString text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Gives the stored form of a password through the same encryptPswd the program uses, or an empty
// string if that fails. The report test compares whole lines with a second call, so it relies on
// equal input giving equal output.
QString scrambled(const QString &plain)
{
    std::string out;
    if (encryptPswd(plain.toStdString(), out) != PSWD_OK)
        return QString();
    return QString::fromStdString(out);
}

// Each device covers one case for simulatedSiteAddsAndListsChannels. The first has five channels
// of which "Spare" is offline, so four are expected. The second takes the default password. The
// third has its own password, so a login with the default one is refused.
const char kFleet[] = R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.70.1", "serial": "N01", "type": 101, "model": "VX-NVR-4", "version": "V3.0",
     "channels": [{"id": 1, "name": "Gate"}, {"id": 2, "name": "Yard"}, {"id": 3, "name": "Hall"},
                  {"id": 4, "name": "Dock"}, {"id": 5, "name": "Spare", "online": false}]},
    {"ip": "127.0.70.2", "serial": "C02", "model": "VX-IPC-21"},
    {"ip": "127.0.70.3", "serial": "C03", "password": "other"}
  ]
})";

} // namespace

// Most tests here play the login side themselves: makePage records the batches a page would log
// in, the test writes results into those beans, queues them with Update and runs one dispatcher
// tick. The tests on the simulated site build the page directly and let real logins run. Message
// boxes are captured in both cases, and each test has its own application directory and database.
class TestAddChannels : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls initTestCase once, then init and cleanup around each test function, and around
    // each data row of a test that has a table.
    void initTestCase();
    void init();
    void cleanup();

    void addDropsListedAndReusesStoredIds();
    void newIdsStayAboveEveryHeldId();
    void offlineAddAtLimitReportsEveryDevice();
    void onlineRangeAddReportsWrongCredentials();
    void onlineAddOfListedDevicesStartsNothing();
    void failureReportGivesEachDevicesReason();
    void offlineAddHiddenByFilterIsTold();
    void offlineAddShownByDefaultAndSaysOffline();
    // A slot whose name ends in _data is not a test of its own: QTest runs it first to fill the
    // table, then calls the slot of the same name without the suffix once for each row.
    void offlineAddCarriesChosenType_data();
    void offlineAddCarriesChosenType();
    void fileImportWithRejectsAddedOffline_data();
    void fileImportWithRejectsAddedOffline();
    void rejectedRowsReportedWhenNoneAccepted();
    void rangesCoverEveryPrefix();
    void reportNameFolderAndPasswords();
    void reportWriteFailureShowsNoReveal();
    void offlineAddDetachesFromDiscovery();
    void fileRowsOfListedDevicesAreTold_data();
    void fileRowsOfListedDevicesAreTold();
    void offlineFileImportLogsInDevicesThatAnswer();
    void searchKeepsOneRowForDeviceAddedByHand_data();
    void searchKeepsOneRowForDeviceAddedByHand();

    void onlineNvrChannelsFormOneBranch();
    void serverAdoptsTopLevelNvr();
    void serverDeviceIdFormula();
    void offlineDevicesTakeChildrenFromCache();
    void refreshRecordsNvrChannels();
    void simulatedSiteAddsAndListsChannels();

    void rendersManualAddFlow();

private:
    std::unique_ptr<CBasicMainWgt> makePage(qint64 project);
    // Runs the Add button with the dialog filled by fill, then OK.
    void addByDialog(CBasicMainWgt &page, const std::function<void(CManualAdd *)> &fill);
    QString writeImportFile(const QStringList &rows);
    void dispatch(CBasicMainWgt &page);

    // Owns the test's application directory, where the import files and, by default, the failure
    // reports go. It is replaced in init and released in cleanup.
    std::unique_ptr<CTestAppDir> m_dir;
    // Texts of the message boxes in the order they were raised. Tests compare the whole list, so
    // an unexpected extra box fails them as well.
    QStringList m_messages;
    // Runs parallel to m_messages: entry i belongs to box i, and it is an empty string where that
    // box offered no folder button.
    QStringList m_folders;
    // One entry for each batch handed over for login, so size() counts batches and first().size()
    // counts the devices in the first one. It is filled only by pages from makePage.
    QList<QList<CUIDeviceBean>> m_handOffs;
    // Address ranges passed to the replaced discovery function, in call order. Writers take the
    // mutex below, so the function may be called from another thread.
    QList<QPair<QString, QString>> m_discovered;
    QMutex m_discoveredMutex;
    // Numbers the import files so that a test writing several gets a new name for each. It is not
    // reset in init, so numbers keep rising over the whole run.
    int m_fileCount = 0;
};

// The discovery object is one instance for the whole process, so it is set up once and shared by
// all tests. Observers left on it by one test would be seen by the next.
void TestAddChannels::initTestCase()
{
    CDevDiscovery::instance()->init();
}

// The order matters. The new directory comes first, any connection left open is closed before the
// database is set up, and the device cache is reloaded last, once there is a database to load it
// from. Without the reload, devices stored by the previous test could still be in memory.
void TestAddChannels::init()
{
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDevManager::instance()->ReloadCache();
    m_messages.clear();
    m_folders.clear();
    m_handOffs.clear();
    m_discovered.clear();
    // Stands in for the modal run of a message box, which would otherwise wait for a click. It
    // records the box and answers as if it had been accepted. isHidden() reads the button's own
    // flag, while isVisible() would also be false just because the box itself is not on the
    // screen.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        m_folders << (box->folderButton()->isHidden() ? QString() : box->folderPath());
        return int(QDialog::Accepted);
    });
}

// The hook captures this, so it is taken out before the object can go away. The database
// connection is closed before the directory is released, so no open file is left in it.
void TestAddChannels::cleanup()
{
    CMsgDlg::setExecHook(nullptr);
    CDbManager::CloseConnection();
    m_dir.reset();
}

// Builds a page on the given project with logins and discovery replaced by recorders. Devices that
// should be listed from the store must be saved before this call, because the project is loaded
// here. The recorders capture this, so the page must not outlive the test object.
std::unique_ptr<CBasicMainWgt> TestAddChannels::makePage(qint64 project)
{
    auto page = std::make_unique<CBasicMainWgt>();
    page->setLoginHandOff([this](QList<CUIDeviceBean> &devices) { m_handOffs << devices; });
    // Put in place before switchProject below, because an empty default project may start a search
    // by itself. Returning 1 without any answer makes a pass look started but find nothing.
    page->search().setDiscoverFn([this](const QString &first, const QString &last) {
        QMutexLocker locker(&m_discoveredMutex);
        m_discovered << qMakePair(first, last);
        return 1;
    });
    // Shortens the time the page listens for discovery answers after an offline add, so tests that
    // wait for the end of the pass finish quickly.
    page->addCommands().setAddProbeGraceMs(50);
    // The tests drive the dispatcher by its tick and count what one tick hands out, however slowly
    // the handlers run here.
    page->dispatcher().setTurnBudget(std::numeric_limits<qint64>::max());
    page->projects().switchProject(int(project));
    // Fake handles never reach the SDK, and no management server is contacted.
    QObject::disconnect(page.get(), &CBasicMainWgt::sigLogout, nullptr, nullptr);
    // Null for the receiver and the slot drops every connection to the signal, including those the
    // page made itself. Connections made after this point would work again.
    QObject::disconnect(page.get(), &CBasicMainWgt::sigPwzLogin, nullptr, nullptr);
    return page;
}

// The slot called below runs the dialog modally and returns only when it closes, so the filling
// has to be queued first. The zero timer fires inside the dialog's own event loop. The locals
// captured by reference are still alive then, because this function is waiting in the slot. A
// failed QVERIFY in the lambda or in fill leaves only that inner function.
void TestAddChannels::addByDialog(CBasicMainWgt &page, const std::function<void(CManualAdd *)> &fill)
{
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<CManualAdd *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        fill(dialog);
        // click() runs the dialog's handler before it returns. Accepted entries have therefore
        // closed the dialog by the next line, and a dialog still visible there has refused them.
        dialog->findChild<QPushButton *>(QStringLiteral("oSaveBtn"))->click();
        // A refused entry leaves the dialog open: close it so the test fails instead of hanging.
        if (dialog->isVisible()) {
            dialog->reject();
            QFAIL(qPrintable(QStringLiteral("the dialog refused its entries: %1").arg(m_messages.join('|'))));
        }
    });
    page.addCommands().slotManualBtnClicked();
    // Catches the case where no dialog opened at all. Without this check a test that expects
    // nothing to happen would pass for the wrong reason.
    QVERIFY(seen);
}

// Fills the address page of the dialog: one address, or a range when last is given.
static void fillAddress(CManualAdd *dialog, const QString &first, const QString &last, bool offline,
                        const QString &password = QStringLiteral("Admin123"))
{
    // The radio button goes first, to switch the dialog to range entry before the two addresses
    // are set. An empty last means a single address, which goes into another widget.
    if (!last.isEmpty()) {
        dialog->findChild<QRadioButton *>(QStringLiteral("oIpSegRaBtn"))->setChecked(true);
        // Object names are case-sensitive, and these two differ in spelling: "oIPStartWgt" but
        // "oIpEndWgt". findChild returns null for a name that does not match, and the call on it
        // would crash the test.
        dialog->findChild<IpWidget *>(QStringLiteral("oIPStartWgt"))->setText(first);
        dialog->findChild<IpWidget *>(QStringLiteral("oIpEndWgt"))->setText(last);
    } else {
        dialog->findChild<IpWidget *>(QStringLiteral("oIpWgt"))->setText(first);
    }
    // The port is fixed at 80 here. A test that needs another one sets the field again after this
    // call, as searchKeepsOneRowForDeviceAddedByHand does with 8000.
    dialog->findChild<QLineEdit *>(QStringLiteral("oPortEdt"))->setText(QStringLiteral("80"));
    dialog->findChild<QLineEdit *>(QStringLiteral("oUserEdt"))->setText(QStringLiteral("admin"));
    dialog->findChild<QLineEdit *>(QStringLiteral("oPwdEdt"))->setText(password);
    dialog->findChild<QCheckBox *>(QStringLiteral("oAddIpOfflineCbx"))->setChecked(offline);
}

// Hands the path straight to the dialog, so no file chooser opens. The address page and the file
// page have separate offline boxes, and this one counts for file imports only.
static void fillFile(CManualAdd *dialog, const QString &path, bool offline)
{
    dialog->findChild<QRadioButton *>(QStringLiteral("oExcelRaBtn"))->setChecked(true);
    QVERIFY(dialog->importFile(path));
    dialog->findChild<QCheckBox *>(QStringLiteral("oExcelOfflineCbx"))->setChecked(offline);
}

// Writes a byte order mark, a line holding "3", the column header and then the rows exactly as
// given, so a test that needs quoting puts the quotes in its row. The file is flushed and closed
// when the local QFile goes out of scope, before the caller can use the path. If the file can't be
// opened the path is empty, and the import in fillFile then fails.
QString TestAddChannels::writeImportFile(const QStringList &rows)
{
    const QString path = m_dir->filePath(QStringLiteral("import%1.csv").arg(++m_fileCount));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += "3\nIP,Port,Username,Password,note\n";
    for (const QString &row : rows)
        bytes += row.toUtf8() + '\n';
    file.write(bytes);
    return path;
}

// One tick handles what Update has queued so far. makePage lifts the time budget of a turn, so a
// single call takes the whole queue, and tests can check the state straight after it.
void TestAddChannels::dispatch(CBasicMainWgt &page)
{
    page.dispatcher().tick();
}

// ---- adding by hand ------------------------------------------------------------------------------

void TestAddChannels::addDropsListedAndReusesStoredIds()
{
    CDevManager *store = CDevManager::instance();
    CUIDeviceBean other = dev(7, QStringLiteral("10.0.0.2"));
    other.m_setProjectIds = {3};
    CUIDeviceBean listed = dev(5, QStringLiteral("10.0.0.1"));
    listed.m_setProjectIds = {2};
    QList<CUIDeviceBean> both{other, listed};
    QCOMPARE(store->AddElements(both), 0);
    auto page = makePage(2);
    QCOMPARE(page->getDevMap().keys(), (QList<qint64>{5}));

    // Already on the page: nothing added, nothing reported, no login.
    addByDialog(*page, [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.0.0.1"), QString(), false); });
    QVERIFY(m_handOffs.isEmpty());
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(page->getDevMap().size(), 1);

    // Stored by another project: its id, and this project joins its set.
    addByDialog(*page, [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.0.0.2"), QString(), true); });
    // The id shows that the stored device was found by its address: a device taken as new would
    // have got 8 here, the id that the next add receives.
    QVERIFY(page->getDevMap().contains(7));
    QCOMPARE(page->getDevMap().value(7).m_setProjectIds, (QSet<qint64>{2, 3}));

    // New: the id after the largest stored one.
    addByDialog(*page, [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.0.0.3"), QString(), true); });
    QCOMPARE(page->getDevMap().keys(), (QList<qint64>{5, 7, 8}));
    QCOMPARE(page->getDevMap().value(8).m_setProjectIds, (QSet<qint64>{2}));
    QVERIFY(m_messages.isEmpty());
    // The page writes to the store on a queue of its own. Reading before the queue is empty could
    // miss the devices just added.
    page->projects().sqlQueue()->waitForDone();
    QCOMPARE(store->GetProDevList(2).size(), 3);
}

// New ids must lie above both the stored ids and those held only by the page. The store's largest
// is 7 and the page's is 640, so a range of three gets 641, 642 and 643. Counting from the store
// alone would give 8 to 10, which a later save or a growing page could bring into conflict.
void TestAddChannels::newIdsStayAboveEveryHeldId()
{
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> storedDevs{dev(7, QStringLiteral("10.0.0.7"))};
    storedDevs.first().m_setProjectIds = {3};
    QCOMPARE(store->AddElements(storedDevs), 0);
    auto page = makePage(CBasicMainWgt::kDefaultProjectId);
    // Unsaved default-project devices with ids the store has never seen.
    listDevices(*page, {dev(500, QStringLiteral("10.0.1.1")), dev(640, QStringLiteral("10.0.1.2"))});
    QSignalSpy changed(page.get(), &CBasicMainWgt::sigDevChange);
    addByDialog(*page,
                [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.0.2.1"), QStringLiteral("10.0.2.3"), true); });
    QCOMPARE(page->getDevMap().keys(), (QList<qint64>{500, 640, 641, 642, 643}));
    // Devices of the default project carry no project id, unlike those added to project 2, whose
    // set names it.
    QVERIFY(page->getDevMap().value(641).m_setProjectIds.isEmpty());
    QCOMPARE(changed.last().at(0).toBool(), true);
    // The default project writes nothing to the store.
    page->projects().sqlQueue()->waitForDone();
    QCOMPARE(store->GetAllDevList().size(), 1);
}

void TestAddChannels::offlineAddAtLimitReportsEveryDevice()
{
    auto page = makePage(2);
    QList<CUIDeviceBean> full;
    for (int i = 0; i < CBasicMainWgt::kProjectDevLimit; ++i)
        full << dev(i + 1, QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250 + 1));
    listDevices(*page, full);
    addByDialog(*page,
                [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.9.0.1"), QStringLiteral("10.9.0.3"), true); });
    QCOMPARE(page->getDevMap().size(), CBasicMainWgt::kProjectDevLimit);
    QCOMPARE(m_messages, QStringList{QStringLiteral("{0} succeeded and {3} failed.")});
    const QStringList lines = readLines(page->addCommands().failReportPath());
    // The header and one row for each refused device. Line i therefore belongs to address 10.9.0.i
    // in the loop below.
    QCOMPARE(lines.size(), 4);
    for (int i = 1; i < 4; ++i) {
        QVERIFY(lines.at(i).startsWith(QStringLiteral("10.9.0.%1,80,admin,").arg(i)));
        QVERIFY(lines.at(i).endsWith(QStringLiteral(",The number of devices to be added cannot exceed 10000")));
    }
}

void TestAddChannels::failureReportGivesEachDevicesReason()
{
    auto page = makePage(2);
    addByDialog(*page,
                [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.4.0.1"), QStringLiteral("10.4.0.2"), false); });
    QCOMPARE(m_handOffs.size(), 1);
    // The results are written into copies of the beans that were handed off, which keep the ids
    // and the event type the page gave them. Beans built from scratch would not be matched to this
    // add.
    QList<CUIDeviceBean> batch = m_handOffs.first();
    QCOMPARE(batch.size(), 2);
    // One refused the password, one never answered (the SDK's time-out).
    batch[0].m_nLoginState = 2;
    batch[0].m_lOperateStatus = OPERATE_LOGIN_FAILED;
    batch[1].m_nLoginState = 2;
    batch[1].m_lOperateStatus = OPERATE_LOGIN_TIMEOUT;
    // Both results must arrive before the add counts as finished. The one summary is expected
    // after the tick, not one message for each device.
    for (CUIDeviceBean &bean : batch)
        page->Update(bean);
    dispatch(*page);
    QCOMPARE(m_messages, QStringList{QStringLiteral("{0} succeeded and {2} failed.")});
    const QStringList lines = readLines(page->addCommands().failReportPath());
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(1).endsWith(QStringLiteral(",Incorrect username or password")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("10.4.0.2,80,admin,")), qPrintable(lines.at(2)));
    QVERIFY2(lines.at(2).endsWith(QStringLiteral(",Login failed (request timed out)")), qPrintable(lines.at(2)));
}

void TestAddChannels::offlineAddHiddenByFilterIsTold()
{
    auto page = makePage(2);
    stFilterCondition cameras;
    // With "all" off and only cameras on, a device added offline does not match: no type was
    // chosen, so its type is 0, as the default row of offlineAddCarriesChosenType shows.
    cameras.all = false;
    cameras.ipc = true;
    page->setFrameFilter(cameras);
    addByDialog(*page, [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.5.0.1"), QString(), true); });
    // Listed (the count) but not shown: the user is told why the table did not grow.
    QCOMPARE(page->getDevMap().size(), 1);
    QVERIFY(page->getFilterDevList().isEmpty());
    QCOMPARE(TipInfo::instance()->messageLabel()->text(),
             QStringLiteral("1 added device(s) are hidden by the device type filter."));
}

void TestAddChannels::offlineAddShownByDefaultAndSaysOffline()
{
    auto page = makePage(2);
    // The filter bar as it starts: every kind of device but "Others".
    CFilterFrame bar;
    page->setFrameFilter(bar.getFilterCondition());
    // TipInfo is a single object that outlives the page, so its label may still hold the hint from
    // an earlier test. Without clearing it, the check for an empty text at the end would fail.
    TipInfo::instance()->messageLabel()->clear();
    addByDialog(*page, [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.5.0.2"), QString(), true); });
    // Its kind is not known before it answers: it is shown, and its row says it is offline.
    QCOMPARE(page->getDevMap().size(), 1);
    QCOMPARE(shownRows(*page).size(), 1);
    QCOMPARE(shownRows(*page).first().m_strIP, QStringLiteral("10.5.0.2"));
    QCOMPARE(pageModel(*page)->index(0, CVXTableModel::COL_STATUS).data(VX_ROLE_TEXT).toString(),
             QStringLiteral("Offline"));
    QVERIFY(TipInfo::instance()->messageLabel()->text().isEmpty());
}

void TestAddChannels::offlineAddCarriesChosenType_data()
{
    QTest::addColumn<QString>("choice"); // empty: the dialog's default
    QTest::addColumn<qlonglong>("type");
    // The number is an index into the kinds array of the test, so the rows here and that array
    // must stay in the same order. With -1 the filter is left as the filter bar starts.
    QTest::addColumn<int>("filterKind"); // the one kind of the type filter that shows it; -1 the default
    QTest::newRow("default") << QString() << 0LL << -1;
    QTest::newRow("IPC") << QStringLiteral("IPC") << 1LL << 0;
    QTest::newRow("NVR") << QStringLiteral("NVR") << 101LL << 1;
    QTest::newRow("display control") << QStringLiteral("Display Control") << 201LL << 2;
    QTest::newRow("door station") << QStringLiteral("Access Control/Door Station") << 5LL << 3;
    QTest::newRow("indoor station") << QStringLiteral("Indoor Station") << 6LL << 4;
}

void TestAddChannels::offlineAddCarriesChosenType()
{
    QFETCH(QString, choice);
    QFETCH(qlonglong, type);
    QFETCH(int, filterKind);
    auto page = makePage(2);
    CFilterFrame bar;
    stFilterCondition filter = bar.getFilterCondition();
    if (filterKind >= 0) {
        // Pointers to members let one loop turn all five kinds off and then the wanted one on. For
        // filterKind 1 only nvr stays set, so an NVR is shown while a device that lost its type
        // would not be.
        bool stFilterCondition::*kinds[] = {&stFilterCondition::ipc, &stFilterCondition::nvr,
                                            &stFilterCondition::displayControl, &stFilterCondition::doorStation,
                                            &stFilterCondition::indoorStation};
        for (auto kind : kinds)
            filter.*kind = false;
        filter.*(kinds[filterKind]) = true;
    }
    page->setFrameFilter(filter);
    addByDialog(*page, [&](CManualAdd *d) {
        fillAddress(d, QStringLiteral("10.6.0.1"), QStringLiteral("10.6.0.2"), true);
        // The type box is changed after fillAddress has switched the dialog to range entry. For
        // the default row the box is left alone, and type 0 is expected.
        if (auto *types = d->findChild<QComboBox *>(QStringLiteral("oDevTypeCbx")); types && !choice.isEmpty())
            types->setCurrentIndex(types->findText(choice));
    });
    // Both devices of the range carry the kind chosen for them and are shown under that kind alone.
    const QMap<qint64, CUIDeviceBean> devices = page->getDevMap();
    QCOMPARE(devices.size(), 2);
    for (const CUIDeviceBean &bean : devices)
        QCOMPARE(bean.m_lDevType, type);
    QCOMPARE(shownRows(*page).size(), 2);
}

// Plays an online add of three addresses where the middle one is refused. The two good devices are
// listed, the refused one appears only in the report, and the waiting overlay disappears once the
// last result is in.
void TestAddChannels::onlineRangeAddReportsWrongCredentials()
{
    CDevManager *store = CDevManager::instance();
    auto page = makePage(2);
    QSignalSpy progress(page.get(), &CBasicMainWgt::sigUpProgress);
    QSignalSpy counts(page.get(), &CBasicMainWgt::sigUpdateDevCount);
    addByDialog(*page,
                [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.3.0.1"), QStringLiteral("10.3.0.3"), false); });
    QCOMPARE(m_handOffs.size(), 1);
    QList<CUIDeviceBean> batch = m_handOffs.first();
    QCOMPARE(batch.size(), 3);
    QVERIFY(pageWait(*page)->isVisibleTo(page.get()));
    for (int i = 0; i < batch.size(); ++i) {
        CUIDeviceBean &bean = batch[i];
        // An online add marks its beans with event type 31. The results keep that mark through
        // Update, and the other flows in these tests use other numbers: 27 for a refresh and 40
        // for a channel request.
        QCOMPARE(bean.m_nEventType, 31);
        if (i == 1) {
            bean.m_nLoginState = 2;
            bean.m_lOperateStatus = 1;
        } else {
            // For i = 0 this gives 0x5000, still non-null, so the first device also looks logged
            // in.
            bean.m_lpUserID = fakeHandle(quintptr(i));
            bean.m_nLoginState = 1;
            bean.m_lOperateStatus = 0;
        }
        page->Update(bean);
    }
    dispatch(*page);
    QList<int> percents;
    for (const QList<QVariant> &args : qAsConst(progress))
        percents << args.at(0).toInt();
    // One and two results out of three, cut to whole percent: 100 / 3 is 33 and 200 / 3 is 66.
    // Both values are expected although a single tick handled the whole batch.
    QVERIFY(percents.contains(33));
    QVERIFY(percents.contains(66));
    QCOMPARE(m_messages, QStringList{QStringLiteral("{2} succeeded and {1} failed.")});
    QCOMPARE(page->getDevMap().size(), 2);
    // The beans came in with fake handles, but the list must not keep them: a session belongs to
    // the login, not to the row.
    for (const CUIDeviceBean &bean : page->getDevMap())
        QCOMPARE(bean.m_lpUserID, nullptr);
    QCOMPARE(counts.last().at(0).toInt(), 2);
    QVERIFY(!pageWait(*page)->isVisibleTo(page.get()));
    QCOMPARE(page->dispatcher().inFlight(), 0);

    const QStringList lines = readLines(page->addCommands().failReportPath());
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(1).startsWith(QStringLiteral("10.3.0.2,80,admin,")));
    QVERIFY(lines.at(1).endsWith(QStringLiteral(",Incorrect username or password")));
    // The box is given the path of the report file itself, not just the folder that contains it.
    QCOMPARE(m_folders, QStringList{page->addCommands().failReportPath()});
    page->projects().sqlQueue()->waitForDone();
    QCOMPARE(store->GetProDevList(2).size(), 2);
}

void TestAddChannels::onlineAddOfListedDevicesStartsNothing()
{
    auto page = makePage(2);
    listDevices(*page, {dev(1, QStringLiteral("10.4.0.1")), dev(2, QStringLiteral("10.4.0.2"))});
    addByDialog(*page,
                [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.4.0.1"), QStringLiteral("10.4.0.2"), false); });
    QVERIFY(m_handOffs.isEmpty());
    QVERIFY(m_messages.isEmpty());
    // With every address already listed there is no login to wait for. A batch left open or an
    // overlay left showing here would wait for results that never come.
    QVERIFY(page->dispatcher().batch().isEmpty());
    QVERIFY(!pageWait(*page)->isVisibleTo(page.get()));
}

void TestAddChannels::fileImportWithRejectsAddedOffline_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("added");
    // Five valid rows spread over three address prefixes. The added count must stay 5 whether or
    // not refused rows stand beside them in the file.
    const QStringList good{"10.5.0.1,80,admin,pass1", "10.5.0.2,80,admin,pass2", "10.5.0.3,80,admin,pass3",
                           "10.5.1.4,80,admin,pass4", "10.5.2.9,80,admin,pass5"};
    QTest::newRow("two rejected") << (good + QStringList{"bad-ip,80,admin,pass", "10.5.0.8,80,,pass"})
                                  << QStringList{QStringLiteral("{5} succeeded and {2} failed.")} << 5;
    QTest::newRow("all good") << good << QStringList() << 5;
}

void TestAddChannels::fileImportWithRejectsAddedOffline()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    QFETCH(int, added);
    auto page = makePage(2);
    const QString path = writeImportFile(rows);
    addByDialog(*page, [&](CManualAdd *d) { fillFile(d, path, true); });
    QCOMPARE(m_messages, messages);
    QCOMPARE(page->getDevMap().size(), added);
    QVERIFY(m_handOffs.isEmpty());
    if (!messages.isEmpty()) {
        const QStringList lines = readLines(page->addCommands().failReportPath());
        // The header and the two refused rows, in file order. Each has its own reason, one for the
        // address and one for the missing user name.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(1).startsWith(QStringLiteral("bad-ip,80,admin,")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral(",Invalid IP Address")));
        QVERIFY(lines.at(2).endsWith(QStringLiteral(",The username cannot be empty")));
    }
}

void TestAddChannels::rejectedRowsReportedWhenNoneAccepted()
{
    auto page = makePage(2);
    listDevices(*page, {dev(1, QStringLiteral("10.6.0.1"))});
    // Online: the one good row is already listed, two rows are refused. Nothing logs in, yet the
    // refused rows are reported.
    const QString path = writeImportFile({"10.6.0.1,80,admin,pass", "x.y,80,admin,pass", "10.6.0.9,81,admin,p"});
    addByDialog(*page, [&](CManualAdd *d) { fillFile(d, path, false); });
    QVERIFY(m_handOffs.isEmpty());
    QCOMPARE(m_messages, QStringList{QStringLiteral("{0} succeeded and {2} failed.\n"
                                                    "1 device(s) already in the list were left unchanged.")});
    // The header, the two refused rows and the listed device, which gets a row although it is not
    // counted as failed. The third import row is refused for its port: 81 is what sets it apart
    // from rows that other tests import without trouble.
    QCOMPARE(readLines(page->addCommands().failReportPath()).size(), 4);

    // Offline: a file of refused rows only.
    m_messages.clear();
    const QString bad = writeImportFile({"x.y,80,admin,pass", "10.6.0.9,80,,pass"});
    addByDialog(*page, [&](CManualAdd *d) { fillFile(d, bad, true); });
    QCOMPARE(m_messages, QStringList{QStringLiteral("{0} succeeded and {2} failed.")});
    QCOMPARE(page->getDevMap().size(), 1);
}

// Checks that devices are grouped by the first three parts of the address and that each group
// becomes one range from its lowest to its highest address.
void TestAddChannels::rangesCoverEveryPrefix()
{
    const QList<CUIDeviceBean> devices{dev(1, QStringLiteral("10.7.0.20")), dev(2, QStringLiteral("10.7.0.5")),
                                       dev(3, QStringLiteral("10.7.1.9")), dev(4, QStringLiteral("10.7.0.200")),
                                       dev(5, QStringLiteral("10.7.3.77"))};
    const QList<QPair<QString, QString>> expected{
        {"10.7.0.5", "10.7.0.200"}, {"10.7.1.9", "10.7.1.9"}, {"10.7.3.77", "10.7.3.77"}};
    QCOMPARE(CDevListAddCommands::collectAddRanges(devices), expected);

    // Through the page: the offline file import runs one pass per prefix, the last one included.
    auto page = makePage(2);
    const QString path = writeImportFile({"10.8.0.1,80,admin,p", "10.8.0.7,80,admin,p", "10.8.5.3,80,admin,p"});
    addByDialog(*page, [&](CManualAdd *d) { fillFile(d, path, true); });
    const QList<QPair<QString, QString>> passes{{"10.8.0.1", "10.8.0.7"}, {"10.8.5.3", "10.8.5.3"}};
    QCOMPARE(page->addCommands().addRangeList(), passes);
    // The list of ranges is ready when the dialog returns, but the passes themselves may start
    // later, so the calls are waited for.
    QTRY_COMPARE(m_discovered.size(), 2);
    QCOMPARE(m_discovered, passes);
}

void TestAddChannels::reportNameFolderAndPasswords()
{
    auto page = makePage(2);
    const QString marked = scrambled(QStringLiteral("kept"));
    // Confirms the premise of the second row below: a password that starts with the marker counts
    // as already scrambled. The report must copy it unchanged instead of scrambling it a second
    // time.
    QVERIFY(marked.startsWith(QChar(kScrambledMarker)));
    const QString path =
        writeImportFile({"bad1,80,admin,secret", "bad2,80,admin," + marked, "bad3,80,admin,", "bad4,80,\"a,b\",x"});

    // No folder set: the application folder.
    addByDialog(*page, [&](CManualAdd *d) { fillFile(d, path, true); });
    const QString report = page->addCommands().failReportPath();
    // Fourteen digits stand between the prefix and the extension, so the name changes from one
    // report to a later one.
    QVERIFY(QRegularExpression(QStringLiteral("/importFailure_\\d{14}\\.csv$")).match(report).hasMatch());
    QCOMPARE(QDir::cleanPath(QFileInfo(report).absolutePath()), QDir::cleanPath(m_dir->path()));
    // The report holds user names and scrambled passwords, so neither the group nor other users
    // may read it. Masking first leaves the owner's rights out of the comparison.
    QCOMPARE(QFile::permissions(report) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    QByteArray head;
    const QStringList lines = readLines(report, &head);
    QCOMPARE(head, QByteArray("\xEF\xBB\xBF"));
    QCOMPARE(lines.value(0), QStringLiteral("IP,Port,Username,Password,Failure information"));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(1), QStringLiteral("bad1,80,admin,%1,Invalid IP Address").arg(scrambled("secret")));
    QCOMPARE(lines.at(2), QStringLiteral("bad2,80,admin,%1,Invalid IP Address").arg(marked));
    // An empty password stays empty in the report. Scrambling it would make it look as if one had
    // been given.
    QCOMPARE(lines.at(3), QStringLiteral("bad3,80,admin,,Invalid IP Address"));
    // A field holding the separator is quoted rather than shifting the columns.
    QCOMPARE(lines.at(4), QStringLiteral("bad4,80,\"a,b\",%1,Invalid IP Address").arg(scrambled("x")));

    // A folder set in the settings.
    const QString folder = m_dir->filePath(QStringLiteral("reports"));
    QVERIFY(QDir().mkpath(folder));
    // The page is already open when the folder changes, so the setting has to be read for each
    // report and not just once at start-up.
    setCfgValue(QStringLiteral("AbnormalFilePath"), folder);
    addByDialog(*page, [&](CManualAdd *d) { fillFile(d, path, true); });
    QVERIFY(page->addCommands().failReportPath().startsWith(folder + QStringLiteral("/importFailure_")));
    QVERIFY(QFile::exists(page->addCommands().failReportPath()));
}

// The configured folder doesn't exist and is not created, so no report can be written. The add
// itself still goes through and the counts are still told, but the box must not offer to open a
// file that isn't there.
void TestAddChannels::reportWriteFailureShowsNoReveal()
{
    setCfgValue(QStringLiteral("AbnormalFilePath"), m_dir->filePath(QStringLiteral("missing/folder")));
    auto page = makePage(2);
    const QString path = writeImportFile({"10.9.1.1,80,admin,p", "bad,80,admin,p"});
    addByDialog(*page, [&](CManualAdd *d) { fillFile(d, path, true); });
    QCOMPARE(m_messages, QStringList{QStringLiteral("{1} succeeded and {1} failed.")});
    QVERIFY(!QFile::exists(page->addCommands().failReportPath()));
    // The summary shows, but points to no report.
    QCOMPARE(m_folders, QStringList{QString()});
}

void TestAddChannels::offlineAddDetachesFromDiscovery()
{
    CSubject<stDiscoveryBean> &subject = CDevDiscovery::instance()->m_oSubject;
    auto page = makePage(2);
    // The subject is shared by the whole process, so a count of 0 also shows that the pages of
    // earlier tests have detached themselves.
    QCOMPARE(subject.observerCount(), 0);
    addByDialog(*page, [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.50.0.1"), QString(), true); });
    QCOMPARE(subject.observerCount(), 1);
    const qint64 id = page->getDevMap().firstKey();

    // An answer while attached completes the listed device.
    stDiscoveryBean answer;
    answer.strIP = QStringLiteral("10.50.0.1");
    answer.nPort = 80;
    answer.strSerialNum = QStringLiteral("SN50");
    answer.strMac = QStringLiteral("02:00:00:00:50:01");
    answer.strModel = QStringLiteral("VX-IPC");
    answer.strKey = QStringLiteral("SN5010.50.0.102:00:00:00:50:0180");
    answer.lDevType = 1;
    subject.notify(answer);
    QCOMPARE(page->getDevMap().value(id).m_strSerialNum, QStringLiteral("SN50"));

    // Once the pass had its time, the page no longer listens, and the device it found is logged in as a
    // refresh of its row; a new add starts detached too.
    QTRY_COMPARE(subject.observerCount(), 0);
    QVERIFY(!page->addCommands().isAddProbeRunning());
    // Adding offline caused no login by itself. This single batch comes from the answer above and
    // is handed over once the pass is finished.
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(m_handOffs.first().size(), 1);
    QCOMPARE(m_handOffs.first().first().m_lDevId, id);
    QCOMPARE(m_handOffs.first().first().m_strSerialNum, QStringLiteral("SN50"));
    QCOMPARE(m_handOffs.first().first().m_nEventType, 27);
    // Nobody answers the recorded hand-off, so the refresh stays open at this point.
    QVERIFY(page->search().isRefreshing());
    addByDialog(*page, [](CManualAdd *d) { fillAddress(d, QStringLiteral("10.50.0.2"), QString(), true); });
    QCOMPARE(subject.observerCount(), 1);
    // The second way to detach: the page is destroyed while its pass is still running. An observer
    // left behind would be called on a deleted object at the next answer.
    page.reset();
    QCOMPARE(subject.observerCount(), 0);
}

void TestAddChannels::fileRowsOfListedDevicesAreTold_data()
{
    QTest::addColumn<bool>("offline");
    QTest::newRow("added offline") << true;
    QTest::newRow("logged in") << false;
}

void TestAddChannels::fileRowsOfListedDevicesAreTold()
{
    QFETCH(bool, offline);
    auto page = makePage(2);
    CUIDeviceBean listed = dev(1, QStringLiteral("10.6.1.1"));
    listed.m_strPassword = QStringLiteral("old");
    listDevices(*page, {listed});
    // A row for the listed device, with another password, and a new device.
    const QString path = writeImportFile({"10.6.1.1,80,admin,\"right\"", "10.6.1.2,80,admin,pass"});
    addByDialog(*page, [&](CManualAdd *d) { fillFile(d, path, offline); });
    // Only the online variant has a login to play, for the one new device. The summary has to wait
    // for it, while in the offline variant it is complete as soon as the dialog returns.
    if (!offline) {
        QCOMPARE(m_handOffs.size(), 1);
        CUIDeviceBean bean = m_handOffs.first().value(0);
        QCOMPARE(bean.m_strIP, QStringLiteral("10.6.1.2"));
        bean.m_lpUserID = fakeHandle(1);
        bean.m_nLoginState = 1;
        bean.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;
        page->Update(bean);
        dispatch(*page);
    }
    // The listed device is left as it was, and the summary and its report say so.
    QCOMPARE(page->getDevMap().size(), 2);
    QCOMPARE(page->getDevMap().value(1).m_strPassword, QStringLiteral("old"));
    QCOMPARE(m_messages, QStringList{QStringLiteral("{1} succeeded and {0} failed.\n"
                                                    "1 device(s) already in the list were left unchanged.")});
    QCOMPARE(m_folders, QStringList{page->addCommands().failReportPath()});
    const QStringList lines = readLines(page->addCommands().failReportPath());
    // The header and the listed device. That device counts neither as added nor as failed, which
    // is why the summary names it on a line of its own.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("10.6.1.1,80,admin,")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).endsWith(QStringLiteral(",Already in the device list; left unchanged")),
             qPrintable(lines.at(1)));
}

void TestAddChannels::offlineFileImportLogsInDevicesThatAnswer()
{
    // On the simulated site: a recorder that answers with the password of the file, a camera with another
    // password, and an address where no device answers.
    static const char kSite[] = R"({
      "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false, "simulatedSite": true},
      "defaults": {"user": "admin", "password": "123456"},
      "devices": [
        {"ip": "127.0.72.1", "serial": "G01", "type": 101, "model": "VX-NVR-8", "name": "Garage NVR"},
        {"ip": "127.0.72.2", "serial": "G02", "password": "other"}
      ]
    })";
    // sizeof counts the literal's closing null character, and the length passed must leave it out.
    // The same holds for the other fleets loaded in this file.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kSite, int(sizeof(kSite) - 1)));
    // Built directly instead of with makePage, because the logins must really run against the
    // simulated devices and not end in the recorder.
    auto page = std::make_unique<CBasicMainWgt>();
    page->search().setDiscoverFn([](const QString &, const QString &) { return 1; });
    page->projects().switchProject(2);
    // The stub above kept the project switch from finding anything. From here on passes are real,
    // so only the import below brings devices into the list.
    page->search().setDiscoverFn(
        [](const QString &first, const QString &last) { return CDevDiscovery::instance()->discover(first, last); });
    page->addCommands().setAddProbeGraceMs(500);
    // The quotes around the first password are CSV quoting and must be gone before the login. The
    // site expects 123456, so a password that kept them would be refused.
    const QString path =
        writeImportFile({"127.0.72.1,80,admin,\"123456\"", "127.0.72.2,80,admin,123456", "127.0.72.9,80,admin,123456"});
    addByDialog(*page, [&](CManualAdd *d) { fillFile(d, path, true); });
    QVERIFY(m_messages.isEmpty());

    // The devices that answered are logged in; the one that did not stays offline.
    const auto stateOf = [&page](const QString &ip) {
        for (const CUIDeviceBean &bean : page->getDevMap()) {
            if (bean.m_strIP == ip)
                return bean.m_nLoginState;
        }
        // An address that isn't listed gives -1, which matches no expected login state, so the
        // waits below go on until the row is there.
        return -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(QStringLiteral("127.0.72.1")), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(QStringLiteral("127.0.72.2")), 2, 30000);
    // Waited for only after both login results are visible. Before the discovery pass ends no
    // refresh has begun, and the same condition would hold at once without proving anything.
    QTRY_VERIFY_WITH_TIMEOUT(!page->search().isRefreshing(), 30000);
    QMap<QString, CUIDeviceBean> byIp;
    for (const CUIDeviceBean &bean : page->getDevMap())
        byIp.insert(bean.m_strIP, bean);
    QCOMPARE(byIp.keys(), (QStringList{"127.0.72.1", "127.0.72.2", "127.0.72.9"}));
    const CUIDeviceBean nvr = byIp.value("127.0.72.1");
    QCOMPARE(nvr.m_nLoginState, 1);
    QCOMPARE(nvr.m_lOperateStatus, qint64(OPERATE_LOGIN_SUCCEED));
    QCOMPARE(nvr.m_strSerialNum, QStringLiteral("G01"));
    // The file has no column for the type, so 101 can only have been learnt from the device when
    // it answered.
    QCOMPARE(nvr.m_lDevType, qint64(101));
    QCOMPARE(nvr.m_lpUserID, nullptr);
    QCOMPARE(byIp.value("127.0.72.2").m_nLoginState, 2);
    QCOMPARE(byIp.value("127.0.72.2").m_lOperateStatus, qint64(OPERATE_LOGIN_FAILED));
    QCOMPARE(byIp.value("127.0.72.9").m_lOperateStatus, qint64(OPERATE_OFFLINE));
    QCOMPARE(pageModel(*page)->rowCount(), 3);

    // What the logins learnt is stored with the project, and every session was closed.
    page->projects().sqlQueue()->waitForDone();
    QString storedSerial;
    for (const CUIDeviceBean &bean : CDevManager::instance()->GetProDevList(2)) {
        if (bean.m_strIP == QLatin1String("127.0.72.1"))
            storedSerial = bean.m_strSerialNum;
    }
    QCOMPARE(storedSerial, QStringLiteral("G01"));
    // Sessions may be closed after the results have been shown, so the count is polled. Resetting
    // the simulator first would hide a session that was left open.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 20000);
    ORVEX_Sim_Reset();
}

// ---- channel lists -------------------------------------------------------------------------------

void TestAddChannels::onlineNvrChannelsFormOneBranch()
{
    auto page = makePage(2);
    QSignalSpy finished(page.get(), &CBasicMainWgt::sigUpdateDevChannelFinished);
    // A request without devices ends at once instead of leaving the NVR page waiting.
    QList<CUIDeviceBean> none;
    // The slot takes its list by non-const reference, so even the empty request needs a named
    // variable.
    page->slotUpdateDevChannelInfo(none);
    QCOMPARE(finished.size(), 1);
    QVERIFY(m_handOffs.isEmpty());
    finished.clear();

    CUIDeviceBean nvr = dev(1, QStringLiteral("127.0.20.1"), 80, 101);
    CUIDeviceBean camera = dev(2, QStringLiteral("127.0.20.2"), 80, 1);
    for (CUIDeviceBean *bean : {&nvr, &camera})
        bean->m_nEventType = 40;
    QList<CUIDeviceBean> sent{nvr, camera};
    page->slotUpdateDevChannelInfo(sent);
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(m_handOffs.first().size(), 2);

    nvr.m_lpUserID = fakeHandle(1);
    // Follows the handle assignment on purpose: the channels copy the handle, and the loop further
    // down checks that the page has cleared it.
    nvr.m_lstChannels = channelsOf(nvr, 4);
    page->Update(nvr);
    dispatch(*page);
    // One of two answers is in, so the request is still open. The signal may come only with the
    // camera's result, or listeners would read half a tree.
    QCOMPARE(finished.size(), 0);
    camera.m_lpUserID = fakeHandle(2);
    page->Update(camera);
    dispatch(*page);
    QCOMPARE(finished.size(), 1);

    const QMap<QStringList, QList<CUIDeviceBean>> tree = page->addCommands().channelTreeMap();
    const QStringList path{QStringLiteral("127.0.20.1_80")};
    // The tree is keyed by the path of parent keys, each written as address_port. The empty path
    // holds the top level, and the recorder's path holds its channels. The camera has no channels,
    // so it gets no key of its own.
    QCOMPARE(tree.keys(), (QList<QStringList>{QStringList(), path}));
    QCOMPARE(tree.value(path).size(), 4);
    for (const CUIDeviceBean &chn : tree.value(path)) {
        QCOMPARE(chn.m_lstParentKeys, path);
        QCOMPARE(chn.m_lpUserID, nullptr);
    }
    QCOMPARE(tree.value(QStringList()).size(), 2);
    for (const CUIDeviceBean &top : tree.value(QStringList()))
        QCOMPARE(top.m_lpUserID, nullptr);
    QCOMPARE(page->addCommands().nvrChannelMap().value(1).size(), 4);
    QCOMPARE(page->dispatcher().inFlight(), 0);
}

// A recorder that the user listed is also listed by a management server. It must end up once,
// below the server, and take its channels along.
void TestAddChannels::serverAdoptsTopLevelNvr()
{
    auto page = makePage(2);
    CUIDeviceBean server = dev(10, QStringLiteral("127.0.30.1"), 80, 861);
    CUIDeviceBean nvr = dev(11, QStringLiteral("127.0.30.2"), 80, 102);
    listDevices(*page, {server, nvr});
    for (CUIDeviceBean *bean : {&server, &nvr})
        bean->m_nEventType = 40;
    QSignalSpy finished(page.get(), &CBasicMainWgt::sigUpdateDevChannelFinished);
    QList<CUIDeviceBean> sent{server, nvr};
    page->slotUpdateDevChannelInfo(sent);

    // The server lists the recorder, a camera and a device of a type the tree leaves out.
    CUIDeviceBean listedNvr = dev(-1, QStringLiteral("127.0.30.2"), 80, 102);
    CUIDeviceBean listedCam = dev(-1, QStringLiteral("127.0.30.3"), 8000, 2);
    CUIDeviceBean listedOther = dev(-1, QStringLiteral("127.0.30.4"), 80, 201);
    // Filled in by hand, because makePage disconnected the signal that would contact a server. The
    // key is the server's address, and the members still have id -1.
    page->addCommands().pwzLogin()->insertDevMap({{server.m_strIP, {listedNvr, listedCam, listedOther}}});

    nvr.m_lpUserID = fakeHandle(1);
    nvr.m_lstChannels = channelsOf(nvr, 2);
    page->Update(nvr);
    // The recorder is handled before the server, so at this moment it is a branch of its own at
    // the top level. The server's result then has to move that branch and not just add a copy.
    dispatch(*page);
    // For a management server the handle is a fixed marker value that says "logged in", not a
    // pointer to a session. Its result also comes in through a slot of its own instead of Update.
    server.m_lpUserID = reinterpret_cast<void *>(CPWZDevLogin::kLoggedInHandle);
    page->addCommands().slotUMSDevLoginResult(server);
    dispatch(*page);
    QCOMPARE(finished.size(), 1);

    const QMap<QStringList, QList<CUIDeviceBean>> tree = page->addCommands().channelTreeMap();
    const QString serverKey = QStringLiteral("127.0.30.1_80");
    const QString nvrKey = QStringLiteral("127.0.30.2_80");
    QVERIFY(!tree.contains({nvrKey}));
    QCOMPARE(tree.value(QStringList()).size(), 1);
    QCOMPARE(tree.value(QStringList()).first().m_lDevId, qint64(10));
    const QList<CUIDeviceBean> below = tree.value({serverKey});
    // Two of the three listed members. The one with type 201 is left out of the tree.
    QCOMPARE(below.size(), 2);
    QCOMPARE(below.at(0).m_lDevId, qint64(11));
    QCOMPARE(below.at(0).m_lstParentKeys, QStringList{serverKey});
    QCOMPARE(below.at(1).m_strIP, QStringLiteral("127.0.30.3"));
    // The channels moved with the recorder. Both the key of the branch and the parent keys stored
    // in each channel now have two levels, and they must agree.
    const QList<CUIDeviceBean> channels = tree.value({serverKey, nvrKey});
    QCOMPARE(channels.size(), 2);
    for (const CUIDeviceBean &chn : channels)
        QCOMPARE(chn.m_lstParentKeys, (QStringList{serverKey, nvrKey}));

    // Listed devices took their ids by the id rule: the filtered row's, or port and address.
    const QList<CUIDeviceBean> members = page->addCommands().pwzLogin()->getDevMap().value(server.m_strIP);
    QCOMPARE(members.at(0).m_lDevId, qint64(11));
    QCOMPARE(members.at(1).m_lDevId, (qint64(8000) << 32) + qint64(ipStrToULong(QStringLiteral("127.0.30.3"))));
}

// Checks the id rule by itself: a listed device with the same address and port lends its id, and
// otherwise the id is made from port and address. The same address with port 8080 is a different
// device, so 42 must not be reused for it.
void TestAddChannels::serverDeviceIdFormula()
{
    const CSharedBeanList filtered{dev(42, QStringLiteral("10.0.0.1"), 80)};
    CUIDeviceBean listed = dev(-1, QStringLiteral("10.0.0.1"), 80);
    QCOMPARE(CDevListAddCommands::pwzDevId(listed, filtered), qint64(42));
    CUIDeviceBean otherPort = dev(-1, QStringLiteral("10.0.0.1"), 8080);
    const qint64 id = CDevListAddCommands::pwzDevId(otherPort, filtered);
    QCOMPARE(id >> 32, qint64(8080));
    QCOMPARE(quint32(id & 0xFFFFFFFF), quint32(0x0A000001));
    CUIDeviceBean high = dev(-1, QStringLiteral("255.255.255.255"), 65535);
    QCOMPARE(CDevListAddCommands::pwzDevId(high, {}), (qint64(65535) << 32) + qint64(0xFFFFFFFF));
}

void TestAddChannels::offlineDevicesTakeChildrenFromCache()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("UpgradeBag"))));
    CUIDeviceBean nvr = dev(1, QStringLiteral("127.0.40.1"), 80, 101);
    CUIDeviceBean server = dev(2, QStringLiteral("127.0.40.9"), 80, 861);
    QList<CUIDeviceBean> channels = channelsOf(nvr, 2);
    // The name now ends in 12 while m_lChannelId is still 2. The test expects 12 back, so the
    // number is taken from the name when the cache is read, not from the field.
    channels[1].m_strIP = QStringLiteral("127.0.40.1_Channel12");
    CUIDeviceBean member = dev(-1, QStringLiteral("127.0.40.20"), 80, 1);
    QVERIFY(CDevListCache::savePjtDevList({nvr, server}, {{1, channels}}, {{server.m_strIP, {member}}}));

    auto page = makePage(2);
    QSignalSpy finished(page.get(), &CBasicMainWgt::sigUpdateDevChannelFinished);
    for (CUIDeviceBean *bean : {&nvr, &server})
        bean->m_nEventType = 40;
    QList<CUIDeviceBean> sent{nvr, server};
    page->slotUpdateDevChannelInfo(sent);
    // Loops over copies, so the beans in sent stay as they were. Both devices fail to log in,
    // which leaves the cache as the only source of their children.
    for (CUIDeviceBean bean : sent) {
        bean.m_nLoginState = 2;
        bean.m_lOperateStatus = 1;
        page->Update(bean);
    }
    dispatch(*page);
    QCOMPARE(finished.size(), 1);
    const QMap<QStringList, QList<CUIDeviceBean>> tree = page->addCommands().channelTreeMap();
    const QList<CUIDeviceBean> cached = tree.value({QStringLiteral("127.0.40.1_80")});
    QCOMPARE(cached.size(), 2);
    QList<qint64> channelIds;
    for (const CUIDeviceBean &chn : cached)
        channelIds << chn.m_lChannelId;
    // Sorted so that the check does not depend on the order in which the cache returns the
    // channels.
    std::sort(channelIds.begin(), channelIds.end());
    QCOMPARE(channelIds, (QList<qint64>{1, 12}));
    const QList<CUIDeviceBean> members = tree.value({QStringLiteral("127.0.40.9_80")});
    QCOMPARE(members.size(), 1);
    QCOMPARE(members.first().m_strIP, QStringLiteral("127.0.40.20"));
    // The member was saved with id -1 and gets its id from port and address when it is placed in
    // the tree, by the same rule as a member listed live.
    QCOMPARE(members.first().m_lDevId, (qint64(80) << 32) + qint64(ipStrToULong(QStringLiteral("127.0.40.20"))));
}

void TestAddChannels::refreshRecordsNvrChannels()
{
    auto page = makePage(CBasicMainWgt::kDefaultProjectId);
    CUIDeviceBean nvr = dev(3, QStringLiteral("127.0.60.1"), 80, 103);
    listDevices(*page, {nvr});
    nvr.m_nEventType = 27;
    nvr.m_lpUserID = fakeHandle(3);
    nvr.m_lstChannels = channelsOf(nvr, 3);
    // This result was not preceded by a hand-off: the page takes a refresh result for a listed
    // device by itself. The channels go into the map keyed by device id, while the row keeps
    // neither channels nor handle.
    page->Update(nvr);
    dispatch(*page);
    QCOMPARE(page->addCommands().nvrChannelMap().value(3).size(), 3);
    QVERIFY(page->getDevMap().value(3).m_lstChannels.isEmpty());
    QCOMPARE(page->getDevMap().value(3).m_lpUserID, nullptr);
}

void TestAddChannels::searchKeepsOneRowForDeviceAddedByHand_data()
{
    QTest::addColumn<bool>("offline");
    // Online: the add logs the device in, which learns its MAC. Offline, with the add's own discovery
    // pass missing it: the row has neither key nor MAC until a search finds it.
    QTest::newRow("added online") << false;
    QTest::newRow("added offline, missed by the add's pass") << true;
}

void TestAddChannels::searchKeepsOneRowForDeviceAddedByHand()
{
    QFETCH(bool, offline);

    // On the simulated site the add dialog takes the loopback addresses its devices live on.
    static const char kSite[] = R"({
      "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false, "simulatedSite": true},
      "defaults": {"user": "admin", "password": "123456"},
      "devices": [
        {"ip": "127.0.71.1", "serial": "H01", "port": 8000},
        {"ip": "127.0.71.2", "serial": "H02", "port": 8000, "password": "typed-by-hand"},
        {"ip": "127.0.71.3", "serial": "H03", "port": 8000, "password": "other"}
      ]
    })";
    QVERIFY(ORVEX_Sim_LoadFleetJson(kSite, int(sizeof(kSite) - 1)));
    auto page = std::make_unique<CBasicMainWgt>();
    // An empty default project searches by itself when shown: over nothing here, and it ends first.
    page->search().setDiscoverFn([](const QString &, const QString &) { return 1; });
    page->projects().switchProject(int(CBasicMainWgt::kDefaultProjectId));
    QTRY_VERIFY_WITH_TIMEOUT(!page->search().isSearching(), 30000);
    // A search ends after a whole tick without a login result; the site's logins get a long one on a
    // loaded machine.
    page->dispatcher().setTickInterval(5000);

    // fillAddress writes port 80, so the real port is set after it. The password is neither the
    // site's default nor the one given to the search later, which lets the end of the test tell
    // which one was used.
    addByDialog(*page, [offline](CManualAdd *d) {
        fillAddress(d, QStringLiteral("127.0.71.2"), QString(), offline, QStringLiteral("typed-by-hand"));
        d->findChild<QLineEdit *>(QStringLiteral("oPortEdt"))->setText(QStringLiteral("8000"));
    });
    QTRY_COMPARE_WITH_TIMEOUT(page->getDevMap().size(), 1, 20000);
    // An offline add doesn't log in, so there is no state to wait for. Online, the serial number
    // checked below is known only after the login.
    if (!offline)
        QTRY_COMPARE_WITH_TIMEOUT(page->getDevMap().first().m_nLoginState, 1, 20000);
    const CUIDeviceBean added = page->getDevMap().first();
    QCOMPARE(added.m_strSerialNum, offline ? QString() : QStringLiteral("H02"));
    // The add's own pass must end while the stub is still in place. If the real discovery function
    // were set earlier, that pass could find the device, and the offline row would no longer test
    // a device that was missed.
    QTRY_VERIFY_WITH_TIMEOUT(!page->addCommands().isAddProbeRunning(), 20000);

    page->search().setDiscoverFn(
        [](const QString &first, const QString &last) { return CDevDiscovery::instance()->discover(first, last); });
    CUISearchModeBean mode;
    mode.m_strUser = QStringLiteral("admin");
    mode.m_strPassword = QStringLiteral("123456");
    mode.m_lstRanges = {qMakePair(QStringLiteral("127.0.71.1"), QStringLiteral("127.0.71.3"))};
    page->search().setSearchModeBean(mode);
    page->search().slotSearchBtnClicked();
    QVERIFY(page->search().isSearching());
    QTRY_VERIFY_WITH_TIMEOUT(!page->search().isSearching(), 60000);

    // The answer for the added device finds its row: one row at its address, logged in with the
    // password typed for it (the search settings' is another).
    QMap<QString, QList<CUIDeviceBean>> byIp;
    // Grouping by address into lists keeps duplicates visible. A map with one bean for each
    // address would overwrite a second row and hide the very thing this test looks for.
    for (const CUIDeviceBean &bean : page->getDevMap())
        byIp[bean.m_strIP].append(bean);
    QCOMPARE(byIp.keys(), (QStringList{"127.0.71.1", "127.0.71.2", "127.0.71.3"}));
    QCOMPARE(byIp.value("127.0.71.2").size(), 1);
    const CUIDeviceBean found = byIp.value("127.0.71.2").first();
    // The same id shows that the search completed the existing row instead of replacing it by a
    // new one.
    QCOMPARE(found.m_lDevId, added.m_lDevId);
    QCOMPARE(found.m_nLoginState, 1);
    QCOMPARE(found.m_lOperateStatus, qint64(OPERATE_LOGIN_SUCCEED));
    QCOMPARE(byIp.value("127.0.71.1").first().m_nLoginState, 1);
    // This device has a password of its own, so the search's 123456 is refused. It is listed all
    // the same, with login state 2.
    QCOMPARE(byIp.value("127.0.71.3").first().m_nLoginState, 2);
    QCOMPARE(pageModel(*page)->rowCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 20000);
    ORVEX_Sim_Reset();
}

// Sends a channel request through real logins to the simulated fleet, so the page is built without
// the recorders of makePage.
void TestAddChannels::simulatedSiteAddsAndListsChannels()
{
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)));
    auto page = std::make_unique<CBasicMainWgt>();
    page->addCommands().setAddProbeGraceMs(50);
    page->projects().switchProject(2);

    // Three devices sent by the NVR page log in through the real pipeline; one has other credentials.
    QList<CUIDeviceBean> batch;
    for (int i = 1; i <= 3; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = i;
        bean.m_strIP = QStringLiteral("127.0.70.%1").arg(i);
        bean.m_nPort = 80;
        bean.m_strUser = QStringLiteral("admin");
        bean.m_strPassword = QStringLiteral("123456");
        bean.m_nEventType = 40;
        bean.m_lDevType = i == 1 ? 101 : 1;
        batch << bean;
    }
    listDevices(*page, batch);
    QSignalSpy finished(page.get(), &CBasicMainWgt::sigUpdateDevChannelFinished);
    page->slotUpdateDevChannelInfo(batch);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    const QMap<QStringList, QList<CUIDeviceBean>> tree = page->addCommands().channelTreeMap();
    const QList<CUIDeviceBean> channels = tree.value({QStringLiteral("127.0.70.1_80")});
    // Five channels are configured and the offline one is left out, so the last in the list is
    // channel 4.
    QCOMPARE(channels.size(), 4);
    QCOMPARE(channels.first().m_strDevName, QStringLiteral("Gate"));
    QCOMPARE(channels.last().m_strIP, QStringLiteral("127.0.70.1_Channel4"));
    // All three devices stand at the top level, including the one whose login was refused. A
    // failed login costs a device its channels, not its place.
    QCOMPARE(tree.value(QStringList()).size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
    // Checked again after the sessions have closed: the clean-up must not report the request as
    // finished a second time.
    QCOMPARE(finished.size(), 1);
    ORVEX_Sim_Reset();
}

// Saves pictures of the dialog, the summary box and the progress overlay for someone to look at.
// It checks only that each picture could be written, not what it shows.
void TestAddChannels::rendersManualAddFlow()
{
    auto page = makePage(2);
    page->resize(1145, 613);
    CManualAdd dialog(page.get());
    dialog.findChild<IpWidget *>(QStringLiteral("oIpWgt"))->setText(QStringLiteral("127.0.1.20"));
    dialog.findChild<QLineEdit *>(QStringLiteral("oUserEdt"))->setText(QStringLiteral("admin"));
    // show() returns at once, unlike the modal run behind the Add button, so this function can
    // change the page and grab it between steps.
    dialog.show();
    QVERIFY(dialog.grab().save(QStringLiteral("/tmp/add_manual_ip.png")));
    dialog.findChild<QRadioButton *>(QStringLiteral("oIpSegRaBtn"))->setChecked(true);
    dialog.findChild<IpWidget *>(QStringLiteral("oIPStartWgt"))->setText(QStringLiteral("127.0.1.20"));
    dialog.findChild<IpWidget *>(QStringLiteral("oIpEndWgt"))->setText(QStringLiteral("127.0.1.40"));
    QVERIFY(dialog.grab().save(QStringLiteral("/tmp/add_manual_range.png")));
    dialog.findChild<QRadioButton *>(QStringLiteral("oExcelRaBtn"))->setChecked(true);
    QVERIFY(dialog.grab().save(QStringLiteral("/tmp/add_manual_file.png")));
    dialog.hide();

    // The box is shown directly and not run modally, so the capture hook is not involved. The text
    // is a sample, and no add stands behind these numbers.
    CMsgDlg summary(QStringLiteral("Message"), QStringLiteral("{5} succeeded and {2} failed."), CMsgDlg::MsgWarning,
                    page.get());
    summary.showOpenFolderBtn();
    summary.setFolderPath(m_dir->path());
    summary.show();
    QVERIFY(summary.grab().save(QStringLiteral("/tmp/add_summary.png")));
    summary.hide();

    page->show();
    pageWait(*page)->setStopBtnVisible(false);
    pageWait(*page)->setProgressVisible(true);
    pageWait(*page)->show();
    // Sends the signal by hand to put the bar at 40 percent without a running add.
    emit page->sigUpProgress(40);
    QVERIFY(page->grab().save(QStringLiteral("/tmp/add_page_progress.png")));
}

// Supplies main() with a QApplication, which the widgets need. The moc include below must stay,
// because the class with Q_OBJECT is declared in a source file and its generated code has to be
// compiled together with it.
QTEST_MAIN(TestAddChannels)
#include "tst_addchannels.moc"
