// The device configuration page without a device behind it: the list it is handed, its columns,
// paging, sorting and check marks, the refusals of its buttons, the routing of login results (other
// pages' codes and devices not pending are dropped, at most 40 in hand), the details dialog after a
// failed login, the web page, and what a result writes back into the device list.

#include "common/common_func.h"
#include "config/thread_remoteCfg.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "device/dev_devProducer.h"
#include "device/dev_loginEvent.h"
#include "device/dev_loginMgr.h"
#include "support/msgboxrecorder.h"
#include "support/testenv.h"
#include "widgets/basic_tableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/dialogex.h"
#include "widgets/vxtablemodel.h"
#include "widgets/waitingdlg.h"

#include <QDir>
#include <QHeaderView>

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// The index alone makes each device distinct. Ids start at 1000, so row 0 of a fresh list is id
// 1000, and the tests can work out from an id or a name which device came back.
CUIDeviceBean device(int i, qint64 type = 1, const QString &model = QStringLiteral("IPC-B100"))
{
    CUIDeviceBean bean;
    bean.m_lDevId = 1000 + i;
    bean.m_strIP = QStringLiteral("127.5.%1.%2").arg(i / 200).arg(i % 200 + 1);
    bean.m_nPort = 80;
    bean.m_lDevType = type;
    bean.m_strModel = model;
    // Padding to three digits makes text order equal number order up to 999. Without it "Device
    // 99" would sort after "Device 100", and the sorted page test could not name its first and
    // last rows.
    bean.m_strDevName = QStringLiteral("Device %1").arg(i, 3, 10, QLatin1Char('0'));
    bean.m_strUser = QStringLiteral("admin");
    bean.m_lOperateStatus = OPERATE_NONE;
    return bean;
}

QList<CUIDeviceBean> devices(int count, qint64 type = 1)
{
    QList<CUIDeviceBean> list;
    for (int i = 0; i < count; ++i)
        list << device(i, type);
    return list;
}

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around every
// test function and again around every data row. Each run therefore has a new page, while the
// application directory and the database last for the whole class, so rows stored by one test are
// still there for the next.
class TestDevCfgPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void showsTheListItIsGivenAndKeepsItOnAnEmptyOne();
    void columnsFollowTheSettings_data();
    void columnsFollowTheSettings();
    void pageChangeClearsChecksAndKeepsTheSort();
    void buttonsRefuse_data();
    void buttonsRefuse();
    void loginQueueHandsAtMost40();
    void aBatchHandedInMakesNoThreadOnTheWindowThread();
    void resultsOfOtherPagesAndNonMembersAreDropped();
    void detailsOpenAfterAFailedLoginAndTheDeviceLeaves();
    void webPageOpensWithoutLogin();
    void writtenBackResultCarriesNoHandle();
    void failedImportStaysFailed();
    void goesWhileShown();

private:
    void check(const QList<int> &rows);

    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CDevCfgMainWgt> m_page;
    // The page is given the address of this list and edits it in place, so the list has to outlive
    // the page's use of it.
    CSharedBeanList m_list;
    // Collects what the page passes to its login hand-off. An empty list at the end of a test
    // means the page asked for no login.
    QList<CUIDeviceBean> m_handed;
    CMsgBoxRecorder m_boxes;
    // Class names of the dialogs that were about to run, in order, filled by the hook set in
    // init().
    QStringList m_dialogs;
};

void TestDevCfgPage::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    QCOMPARE(CDbManager::InitDatabase(), 0);
}

void TestDevCfgPage::cleanupTestCase()
{
    // The connection is closed before the directory object goes, the reverse of the order in
    // initTestCase().
    CDbManager::CloseConnection();
    m_appDir.reset();
}

void TestDevCfgPage::init()
{
    // This comes before the page is built, because a page takes its column settings when
    // constructed. Otherwise the values one row of columnsFollowTheSettings() writes would decide
    // the columns of the next test.
    QFile::remove(cfgFilePath());
    m_boxes.install();
    m_dialogs.clear();
    // No modal dialog may wait for a user here. The hook notes the class and answers at once as if
    // the dialog had been cancelled. It captures this object, so cleanup() takes it out again.
    DialogEx::setExecHook([this](DialogEx *dialog) {
        m_dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return int(QDialog::Rejected);
    });
    m_handed.clear();
    m_page = std::make_unique<CDevCfgMainWgt>();
    m_page->setLoginHandOff([this](QList<CUIDeviceBean> &list) { m_handed << list; });
    // The tick runs by hand here.
    m_page->setLoginEventTickInterval(3600 * 1000);
}

void TestDevCfgPage::cleanup()
{
    // The page goes first, while the list it points to and the dialog and message box hooks are
    // still in place for anything its destructor does.
    m_page.reset();
    m_list.clear();
    DialogEx::setExecHook(nullptr);
    m_boxes.uninstall();
}

// Rows are those of the page currently shown, in its current sort order, not indexes into the
// device list. The result of setData() is not looked at, so a row that was not ticked shows up in
// the comparison that follows.
void TestDevCfgPage::check(const QList<int> &rows)
{
    for (int row : rows)
        m_page->tableModel()->setData(m_page->tableModel()->index(row, CVXTableModel::COL_CHECK), Qt::Checked,
                                      Qt::CheckStateRole);
}

void TestDevCfgPage::showsTheListItIsGivenAndKeepsItOnAnEmptyOne()
{
    m_page->setFilteredList(nullptr);
    // The page is not shown in this test, so isVisible() would be false for both frames.
    // isHidden() tells whether a frame itself was hidden, whatever the state of its parent.
    QVERIFY(!m_page->emptyFrame()->isHidden());
    QVERIFY(m_page->tableFrame()->isHidden());
    QVERIFY(!m_page->deviceList());

    m_list = toSharedList(devices(3));
    m_page->setFilteredList(&m_list);
    QVERIFY(m_page->emptyFrame()->isHidden());
    QVERIFY(!m_page->tableFrame()->isHidden());
    QCOMPARE(m_page->tableModel()->rowCount(), 3);
    QCOMPARE(m_page->tableModel()->index(0, CVXTableModel::COL_IP).data(VX_ROLE_TEXT).toString(),
             QStringLiteral("127.5.0.1"));

    // This list dies at the end of the test. The page shows its empty frame for it but goes on
    // pointing to m_list, as the last check proves, so no pointer to the local list is left
    // behind.
    CSharedBeanList empty;
    m_page->setFilteredList(&empty);
    QVERIFY(!m_page->emptyFrame()->isHidden());
    QVERIFY(m_page->tableFrame()->isHidden());
    QCOMPARE(m_page->deviceList(), &m_list);
}

void TestDevCfgPage::columnsFollowTheSettings_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QList<bool>>("hidden"); // version, MAC, serial, mask, gateway, port
    // Nothing is written for this row, so it pins the page's own defaults: version, MAC and serial
    // shown, mask, gateway and port hidden.
    QTest::newRow("no settings") << QString() << QList<bool>{false, false, false, true, true, true};
    QTest::newRow("all shown") << QStringLiteral("true") << QList<bool>{false, false, false, false, false, false};
    QTest::newRow("all hidden") << QStringLiteral("false") << QList<bool>{true, true, true, true, true, true};
}

void TestDevCfgPage::columnsFollowTheSettings()
{
    QFETCH(QString, settings);
    QFETCH(QList<bool>, hidden);
    if (!settings.isEmpty()) {
        // The block ends before the page below is built, because QSettings writes its pending
        // values to the file at the latest when it is destroyed.
        QSettings ini(cfgFilePath(), QSettings::IniFormat);
        for (const char *key : {"ShowVersion", "ShowMAC", "ShowSerialNo", "ShowSubnetMask", "ShowGateway",
                                "ShowDeviceStatus", "ShowPort"})
            ini.setValue(QStringLiteral("ListItems/") + QLatin1String(key), settings);
    }
    // A second page is needed: m_page was built in init(), before the settings file existed.
    CDevCfgMainWgt page;
    // The order has to match the "hidden" lists of the data function, since both are read with the
    // same index.
    const int columns[] = {CVXTableModel::COL_VERSION, CVXTableModel::COL_MAC,     CVXTableModel::COL_SERIAL,
                           CVXTableModel::COL_MASK,    CVXTableModel::COL_GATEWAY, CVXTableModel::COL_PORT};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(page.tableView()->isColumnHidden(columns[i]), hidden.at(i));
    // ShowDeviceStatus is written with the other keys, yet the status column is expected to stay,
    // even in the row that sets them all to false.
    QCOMPARE(page.tableView()->isColumnHidden(CVXTableModel::COL_STATUS), false);
    QCOMPARE(CDevCfgMainWgt::columnWidth(CVXTableModel::COL_OPERATION, true), 140);
    QCOMPARE(CDevCfgMainWgt::columnWidth(CVXTableModel::COL_OPERATION, false), 115);
    QCOMPARE(page.tableView()->verticalHeader()->defaultSectionSize(), 48);
}

void TestDevCfgPage::pageChangeClearsChecksAndKeepsTheSort()
{
    // With 50 a page, 120 devices make pages of 50, 50 and 20, so the second page is full and has
    // neighbours on both sides.
    m_list = toSharedList(devices(120));
    m_page->pageWidget()->setPerPageIndex(0); // 50 per page
    m_page->setFilteredList(&m_list);
    QCOMPARE(m_page->tableModel()->rowCount(), 50);
    m_page->tableModel()->sort(CVXTableModel::COL_NAME, Qt::DescendingOrder);
    // Ticked after the sort, so these are the three highest names of the first page.
    check({0, 1, 2});
    QCOMPARE(m_page->selectCountLabel()->text(), QStringLiteral("3"));

    // Created after the first page is loaded and sorted, so it sees just the progress of the page
    // change.
    QSignalSpy progress(m_page.get(), &CDevCfgMainWgt::sigUpProgress);
    m_page->slotPageChanged(50, 50);
    QCOMPARE(m_page->selectCountLabel()->text(), QStringLiteral("0"));
    QVERIFY(m_page->tableModel()->selectedIds().isEmpty());
    // The list is cut into pages first and each page is then sorted by itself. Sorting all 120
    // devices first would put 069 to 020 on the second page, not 099 to 050.
    QCOMPARE(m_page->shownList().size(), 50);
    // Devices 50 to 99, still by name, descending.
    QCOMPARE(m_page->shownList().first().m_strDevName, QStringLiteral("Device 099"));
    QCOMPARE(m_page->shownList().last().m_strDevName, QStringLiteral("Device 050"));
    QVERIFY(m_page->waitWidget()->isHidden());
    QCOMPARE(progress.last().first().toInt(), 1);

    // Loading the same page once more must not fall back to a default order either.
    m_page->refreshPage();
    QCOMPARE(m_page->sortColumn(), int(CVXTableModel::COL_NAME));
    QCOMPARE(m_page->sortOrder(), Qt::DescendingOrder);
}

// Types and models run in parallel: entry i is given to device i, which is then ticked. The
// upgrade status goes to device 1, and -1 stands in every row that is not about upgrading.
void TestDevCfgPage::buttonsRefuse_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<qint64>>("types");
    QTest::addColumn<QStringList>("models");
    QTest::addColumn<qint64>("upgradeStatus");
    QTest::addColumn<QString>("text");
    const QString same = QStringLiteral("IPC-B100");
    QTest::newRow("nothing selected") << "basic" << QList<qint64>{} << QStringList{} << qint64(-1)
                                      << "Please select devices.";
    QTest::newRow("basic, indoor station")
        << "basic" << QList<qint64>{1, 6} << QStringList{same, same} << qint64(-1) << "Unsupported device type.";
    QTest::newRow("basic, decoder") << "basic" << QList<qint64>{301} << QStringList{same} << qint64(-1)
                                    << "Unsupported device type.";
    // Type 6 is refused as unsupported by the basic button above. Here the models differ as well,
    // and the expected text shows that the model comparison has to come first.
    QTest::newRow("advanced, models differ, one unsupported")
        << "advanced" << QList<qint64>{1, 6} << QStringList{same, QStringLiteral("X")} << qint64(-1)
        << "Please select devices of the same model.";
    QTest::newRow("advanced, two recorders")
        << "advanced" << QList<qint64>{101, 101} << QStringList{same, same} << qint64(-1) << "Please select one NVR.";
    // Types and models agree, so the upgrade status of the second device is the one thing left to
    // refuse.
    QTest::newRow("upgrading device") << "advanced" << QList<qint64>{1, 1} << QStringList{same, same} << qint64(17)
                                      << "Please do not operate the device that is upgrading.";
    // The model is the same on both, so the type of the first device must cause the refusal. The
    // next row has a fitting device first, which shows that the later ones are looked at too.
    QTest::newRow("OSD, recorder first") << "osd" << QList<qint64>{101, 1} << QStringList{same, same} << qint64(-1)
                                         << "Please select IPC or EC devices of the same model.";
    QTest::newRow("OSD, other model later") << "osd" << QList<qint64>{1, 101} << QStringList{same, QStringLiteral("N")}
                                            << qint64(-1) << "Please select IPC or EC devices of the same model.";
    QTest::newRow("server settings, recorder") << "server" << QList<qint64>{1, 101} << QStringList{same, same}
                                               << qint64(-1) << "This operation only applies to IPC.";
    QTest::newRow("names, display controller") << "names" << QList<qint64>{1, 201} << QStringList{same, same}
                                               << qint64(-1) << "This operation only applies to IPC,NVR or EC.";
    // The third device keeps type 1, so the whole list, not just the selection, is without a
    // display controller.
    QTest::newRow("display control, none in the list") << "display" << QList<qint64>{1, 101} << QStringList{same, same}
                                                       << qint64(-1) << "Please add a display control device.";
}

void TestDevCfgPage::buttonsRefuse()
{
    QFETCH(QString, button);
    QFETCH(QList<qint64>, types);
    QFETCH(QStringList, models);
    QFETCH(qint64, upgradeStatus);
    QFETCH(QString, text);
    // Always three devices, though at most two are ticked, so device 1 exists even in the rows
    // with one type or none.
    m_list = toSharedList(devices(3));
    for (int i = 0; i < types.size(); ++i) {
        m_list[i].edit().m_lDevType = types.at(i);
        m_list[i].edit().m_strModel = models.at(i);
    }
    m_list[1].edit().m_lUpgradeStatus = upgradeStatus;
    m_page->setFilteredList(&m_list);
    QList<int> rows;
    for (int i = 0; i < types.size(); ++i)
        rows << i;
    check(rows);
    // The last branch takes any name not listed before it, "display" among the data rows.
    if (button == QLatin1String("basic"))
        m_page->slotBasicCfgBtnClicked();
    else if (button == QLatin1String("advanced"))
        m_page->slotAdvanceCfgBtnClicked();
    else if (button == QLatin1String("osd"))
        m_page->slotoModifyOSDBtnClicked();
    else if (button == QLatin1String("server"))
        m_page->slotIntegServerTriggered();
    else if (button == QLatin1String("names"))
        m_page->slotModifyDevNameBtnClicked();
    else
        m_page->slotAduBtnClicked();
    // Comparing the whole list also catches a second box raised by the same click.
    QCOMPARE(m_boxes.texts, QStringList{text});
    QVERIFY(m_handed.isEmpty());
    QVERIFY(!m_page->importDialog());
}

// An import hands all its checked devices to the logins on OK. The page has the 40 login threads made
// by a helper when it is built; making them on the window thread held the click for tens of ms.
void TestDevCfgPage::aBatchHandedInMakesNoThreadOnTheWindowThread()
{
    CDevProducer *producer = CDevLoginMgr::instance()->producer();
    // The helper works in the background. Counting before it is done would mix its new threads
    // into the figures below.
    QTRY_VERIFY(producer->threadsReady());
    // Linux keeps one directory per thread of the process here, so the number of entries is the
    // number of live threads.
    const auto threadCount = []() {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    // Every login fails at once with a null handle, and no device is contacted.
    producer->setLoginFunction([](const CUIDeviceBean &) -> void * { return nullptr; });
    QList<CUIDeviceBean> batch;
    // Ten more than may run at once, so part of the batch has to wait for a thread to come free.
    for (int i = 0; i < CDevProducer::kMaxRunning + 10; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = i + 1;
        bean.m_strIP = QStringLiteral("127.77.0.%1").arg(i + 1);
        bean.m_nEventType = qint32(ELoginEvent::NameOsdFirstLogin);
        batch << bean;
    }
    // Both counts are taken directly around the call, with no event loop in between, so they show
    // what login() itself does on this thread.
    const int before = threadCount();
    CDevLoginMgr::instance()->login(batch);
    const int after = threadCount();
    QTRY_COMPARE(producer->runningCount() + producer->pendingCount(), 0);
    producer->setLoginFunction(nullptr);
    // Checked after the function is reset, so a failure here does not leave it set for later
    // tests. Fewer threads are accepted, since others may end meanwhile.
    QVERIFY2(after <= before, qPrintable(QStringLiteral("%1 threads before, %2 after").arg(before).arg(after)));
}

void TestDevCfgPage::loginQueueHandsAtMost40()
{
    CDevCfgLoginQueue queue;
    for (int i = 0; i < 100; ++i)
        queue.push(device(i));
    QList<CUIDeviceBean> first = queue.takeForFreePlaces();
    QCOMPARE(first.size(), 40);
    QCOMPARE(first.first().m_lDevId, qint64(1000));
    // Places are held by device id. With 40 held, the next take gives nothing although 60 devices
    // are still queued.
    for (const CUIDeviceBean &bean : first)
        queue.acquire(bean.m_lDevId);
    QVERIFY(queue.takeForFreePlaces().isEmpty());
    // A place given back twice is given back once.
    for (int i = 0; i < 5; ++i) {
        queue.release(first.at(i).m_lDevId);
        queue.release(first.at(i).m_lDevId);
    }
    QList<CUIDeviceBean> next = queue.takeForFreePlaces();
    // Ten releases for five ids free five places, and the queue goes on in order with the 41st
    // device, id 1040. That leaves 100 - 40 - 5 = 55 waiting.
    QCOMPARE(next.size(), 5);
    QCOMPARE(next.first().m_lDevId, qint64(1040));
    QCOMPARE(queue.queued(), 55);
    // The mark counts places in use, not the length of the queue, which began at 100.
    QCOMPARE(queue.highWater(), 40);
}

void TestDevCfgPage::resultsOfOtherPagesAndNonMembersAreDropped()
{
    m_list = toSharedList(devices(3));
    m_page->setFilteredList(&m_list);
    CUIDeviceBean listPage = device(0);
    // Results are filtered in two steps. This code belongs to another page, so Update() drops it
    // before it is queued.
    listPage.m_nEventType = loginEventCode(ELoginEvent::Refresh);
    m_page->Update(listPage);
    QCOMPARE(m_page->loginQueue().queued(), 0);

    // A details result of a device this page never asked about (the device list page's own).
    CUIDeviceBean other = device(1);
    // This code is one the page does handle, so Update() queues it. It is dropped in the second
    // step, when the tick finds that the device is not pending.
    other.m_nEventType = loginEventCode(ELoginEvent::Details);
    m_page->Update(other);
    QCOMPARE(m_page->loginQueue().queued(), 1);
    m_page->slotDealWithLoginedEvent();
    QCOMPARE(m_page->loginQueue().queued(), 0);
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
    QVERIFY(m_dialogs.isEmpty());
}

void TestDevCfgPage::detailsOpenAfterAFailedLoginAndTheDeviceLeaves()
{
    m_list = toSharedList(devices(3));
    m_page->setFilteredList(&m_list);
    // Details works on the current row, not on the ticked ones; nothing is ticked here.
    m_page->tableView()->setCurrentIndex(m_page->tableModel()->index(1, CVXTableModel::COL_NAME));
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    m_page->onDetails();
    QCOMPARE(m_handed.size(), 1);
    QCOMPARE(m_handed.first().m_nEventType, loginEventCode(ELoginEvent::Details));
    // The device is now pending, which is what lets its result through later.
    QCOMPARE(m_page->batchCfgList().size(), 1);

    // Built from the bean handed out, so that id and event code match the request, as the two
    // filters demand.
    CUIDeviceBean result = m_handed.first();
    result.m_lpUserID = nullptr;
    result.m_nLoginState = 2;
    result.m_lOperateStatus = OPERATE_LOGIN_FAILED;
    m_page->Update(result);
    m_page->slotDealWithLoginedEvent();
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("CDevDetailsDlg")});
    // A failed login still has to clean up fully: the device leaves the batch, its place is given
    // back and the finish signal comes once. A place kept here would count against the 40 for
    // good.
    QVERIFY(m_page->batchCfgList().isEmpty());
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
    QCOMPARE(finished.size(), 1);
}

void TestDevCfgPage::webPageOpensWithoutLogin()
{
    QList<QUrl> opened;
    // The function captures a local list by reference, so it is taken out again at the end of the
    // test, before that list goes.
    CRemoteCfgThread::setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    m_list = toSharedList(devices(2));
    m_page->setFilteredList(&m_list);
    m_page->tableView()->setCurrentIndex(m_page->tableModel()->index(0, CVXTableModel::COL_NAME));
    m_page->onRemote();
    // overrideCursor() is null when none is set, hence the fallback. It is read directly after the
    // click, before the event loop can bring the end of the work.
    QCOMPARE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
             Qt::WaitCursor);
    QTRY_COMPARE(opened.size(), 1);
    // Made from the address and port of device 0; the user name is not part of it.
    QCOMPARE(opened.first(), QUrl(QStringLiteral("http://127.5.0.1:80")));
    QTRY_VERIFY(!QApplication::overrideCursor());
    QVERIFY(m_handed.isEmpty());
    CRemoteCfgThread::setUrlOpener(nullptr);
}

void TestDevCfgPage::writtenBackResultCarriesNoHandle()
{
    m_list = toSharedList(devices(2));
    m_list[1].edit().m_setProjectIds = {1};
    // The device needs a row in the store first, or the write-back checked at the end would have
    // nothing to change.
    QList<CUIDeviceBean> stored{m_list.at(1)};
    QCOMPARE(CDevManager::instance()->AddElements(stored), 0);
    m_page->setFilteredList(&m_list);
    QSignalSpy states(m_page.get(), &CDevCfgMainWgt::sigUpdateDevState);
    QSignalSpy logouts(m_page.get(), &CDevCfgMainWgt::sigLogout);

    CUIDeviceBean result = m_list.at(1);
    // Any value that is not null will do, since the test only compares it with null and never
    // follows it.
    result.m_lpUserID = reinterpret_cast<void *>(quintptr(0x5150));
    result.m_lOperateStatus = OPERATE_SUCCEED;
    result.m_strDevName = QStringLiteral("Renamed");
    result.m_nEventType = 0;
    m_page->slotDevCfgFinished(result, true);

    // The new name is taken over, but the handle stays out of both the list and the signal, so
    // nobody can use a login handle from there after it has been closed.
    QCOMPARE(m_list.at(1)->m_strDevName, QStringLiteral("Renamed"));
    QVERIFY(m_list.at(1)->m_lpUserID == nullptr);
    QCOMPARE(states.size(), 1);
    QVERIFY(states.first().first().value<CUIDeviceBean>().m_lpUserID == nullptr);
    // Status 4 reaches the device store as well.
    QString storedName;
    // Searched by id, because the store is shared by all tests of the class. If the device is not
    // found the name stays empty and the comparison fails.
    for (const CUIDeviceBean &bean : CDevManager::instance()->GetAllDevList()) {
        if (bean.m_lDevId == m_list.at(1)->m_lDevId)
            storedName = bean.m_strDevName;
    }
    QCOMPARE(storedName, QStringLiteral("Renamed"));
    // Not pending: nothing to log out twice.
    QCOMPARE(logouts.size(), 0);
}

void TestDevCfgPage::failedImportStaysFailed()
{
    m_list = toSharedList(devices(2));
    m_list[0].edit().m_lOperateStatus = OPERATE_IMPORT_FAILED;
    m_page->setFilteredList(&m_list);
    CUIDeviceBean later = m_list.at(0);
    later.m_lOperateStatus = OPERATE_IMPORT_SUCCEED;
    later.m_nEventType = loginEventCode(ELoginEvent::NameOsdImport);
    // The success arrives after the failure and must not cover it, so a device with one failed
    // part of an import still shows as failed.
    m_page->slotDevCfgFinished(later, true);
    // QCOMPARE wants the same type on both sides, hence the cast of the enum value.
    QCOMPARE(m_list.at(0)->m_lOperateStatus, qint64(OPERATE_IMPORT_FAILED));

    CUIDeviceBean nameFailed = m_list.at(1);
    nameFailed.m_lOperateStatus = OPERATE_IMPORT_FAILED;
    nameFailed.m_strDevName = QStringLiteral("Too long");
    nameFailed.m_nEventType = loginEventCode(ELoginEvent::NameOsdImport);
    m_page->slotDevCfgFinished(nameFailed, false);
    // The status of the failed result is taken over but its name is not: the list keeps the name
    // the device had.
    QCOMPARE(m_list.at(1)->m_strDevName, QStringLiteral("Device 001"));
    QCOMPARE(m_list.at(1)->m_lOperateStatus, qint64(OPERATE_IMPORT_FAILED));
}

void TestDevCfgPage::goesWhileShown()
{
    // The window closing with this page shown destroys it shown: the widget's own destructor hides the
    // table after the page's members, the rows it shows among them, are gone, and whatever lays the table
    // out then (its header) counts the rows once more. They must count none rather than read freed rows
    // (which the sanitizer build reports).
    struct CRowCounter : QObject
    {
        // Set by the test once the page is shown. The filter asks it for rows in the middle of the
        // destruction, so the model must still be alive then.
        QAbstractItemModel *model = nullptr;
        QList<int> counts;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                counts << model->rowCount();
            // The event is passed on, so the table hides just as it would without the filter.
            return false;
        }
    } counter;
    m_list = toSharedList(devices(30));
    m_page->setFilteredList(&m_list);
    m_page->resize(1145, 613);
    m_page->show();
    // The page has to be really on screen, otherwise its destruction would send the table no hide
    // event.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    counter.model = m_page->tableModel();
    // Proves that rows were there, so the zero counted later comes from the destruction and not
    // from an empty table.
    QCOMPARE(counter.model->rowCount(), 30);
    m_page->tableView()->installEventFilter(&counter);
    // Destroyed here while counter still lives. The reset in cleanup() then finds nothing and does
    // no harm.
    m_page.reset();
    // One entry means one hide event, and its value means the model already reported no rows.
    QCOMPARE(counter.counts, QList<int>{0});
}

// The generated file has to be included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(TestDevCfgPage)
#include "tst_devcfgpage.moc"
