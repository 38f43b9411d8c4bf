// Device list page, view share: the filter test with status keywords, page slices and their fallback,
// column choice and widths, the header's check column, the probe flush, the Export button, remote web
// through the opener, the details and cloud steps against the simulated fleet (every handle logged out
// exactly once), and the login credentials dialog.

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "config/thread_remoteCfg.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_cloudServe.h"
#include "devlist/basic_devDetailsDlg.h"
#include "devlist/basic_devInfoExport.h"
#include "devlist/basic_devListColumns.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_sqlQueue.h"
#include "devlist/basic_tableModel.h"
#include "orvexsim.h"
#include "support/devfixture.h"
#include "support/devlistpage.h"
#include "support/screenfit.h"
#include "support/testenv.h"
#include "support/testwaits.h"
#include "widgets/basic_loginDlg.h"
#include "widgets/basic_tableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/dialogex.h"
#include "widgets/dialogtitle.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/vxlineedit.h"
#include "widgets/waitingdlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The defaults describe a device of type 1 whose status 0 reads as a successful login. The text
// 123456 equals the default password of kFleet, so the simulated devices accept it except the one
// with its own password.
CUIDeviceBean dev(qint64 id, const QString &ip, qint64 type = 1, qint64 status = 0)
{
    CUIDeviceBean bean = makeListedDevice(id, ip, 80, type, QStringLiteral("123456"));
    bean.m_lOperateStatus = status;
    return bean;
}

// Sorted by default, for tests that ask which devices are there whatever their order. Pass false
// where the order of the rows is itself being checked.
QList<qint64> idsOf(const QList<CUIDeviceBean> &rows, bool sorted = true)
{
    QList<qint64> out;
    for (const CUIDeviceBean &bean : rows)
        out << bean.m_lDevId;
    if (sorted)
        std::sort(out.begin(), out.end());
    return out;
}

// The filter fixture: kinds, subnets and statuses the keyword rules tell apart.
QList<CUIDeviceBean> filterFixture()
{
    // Types 1 and 6 are found as camera and indoor station, 101 and 103 as recorders, 201 and 4 as
    // door station and display, and 7 under the others. Statuses 17, 20 and 21 show a progress,
    // while 2 and 43 have no text of their own. The expected ids in filtersByKindAndKeyword_data
    // depend on these choices.
    QList<CUIDeviceBean> list;
    CUIDeviceBean lobby = dev(1, QStringLiteral("127.0.1.1"), 1);
    lobby.m_strDevName = QStringLiteral("Lobby East");
    list << lobby;
    list << dev(2, QStringLiteral("127.0.1.2"), 103);
    list << dev(3, QStringLiteral("127.0.2.3"), 7, 2);
    list << dev(4, QStringLiteral("127.0.2.4"), 6);
    CUIDeviceBean uploading = dev(5, QStringLiteral("127.0.3.5"), 201, 17);
    // The progress is part of the searchable text: status 17 with 40 reads "Uploading: 40%".
    uploading.m_lProgress = 40;
    list << uploading;
    list << dev(6, QStringLiteral("127.0.3.6"), 1, 43);
    CUIDeviceBean upgrading = dev(7, QStringLiteral("127.0.3.7"), 4, 20);
    upgrading.m_lProgress = 5;
    list << upgrading;
    CUIDeviceBean channel = dev(8, QStringLiteral("127.0.4.8"), 101, 21);
    // Status 21 puts the channel number into its text, so this device is found as "channel3: 50%".
    channel.m_lUpgradeChannel = 3;
    channel.m_lProgress = 50;
    list << channel;
    return list;
}

// Three devices for the three outcomes of a row step: the first has a cloud entry, the second has
// none and so reports the service as unsupported, and the third has another password, which makes
// the login with 123456 fail. The delays are zero to keep the steps short.
const char kFleet[] = R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.11.1", "serial": "C01", "cloud": {"enabled": 1, "status": 1, "server": "cloud.example.test",
     "user": "owner", "registerCode": "RC-1", "addWithoutSignup": 0}},
    {"ip": "127.0.11.2", "serial": "C02"},
    {"ip": "127.0.11.3", "serial": "C03", "password": "other"}
  ]
})";

} // namespace

// The tests drive the page through the signals of its table and its own slots. init replaces
// message boxes by a hook that fills m_messages, and makePage replaces the login by one that fills
// m_handOffs, so a test can check what the page would have shown or sent without a dialog blocking
// it or a device answering.
class TestView : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order they are declared. This one has to stay first because it
    // needs the product singleton before load() has filled it.
    void loginDialogDefaultsComeFromProduct();
    void init();
    void cleanup();
    void filtersByKindAndKeyword_data();
    void filtersByKindAndKeyword();
    void statusKeywordTextsFollowTableTexts();
    void pageSliceFallsBackToFirstPage();
    void pageChangeCutsSliceAndKeepsSort();
    void columnsFollowListItemsWithWidths_data();
    void columnsFollowListItemsWithWidths();
    void spareWidthGoesToDataColumns();
    void columnsFitAndCutTextsReadWhole_data();
    void columnsFitAndCutTextsReadWhole();
    void checkColumnHeaderTogglesSelection();
    void probeFlushWritesOnlyOutsideDefaultProject();
    void exportButtonWritesFileOrReportsFailure();
    void remoteWebOpensDeviceUrl();
    void rowButtonsWithoutCurrentRowStartNothing();
    void rowIconsLeaveTicksAndScroll_data();
    void savedProjectSaysToRefresh();
    void refreshKeepsRowOrderUntilItEnds();
    void rowIconsLeaveTicksAndScroll();
    void rowStepsLogEachHandleOutOnce_data();
    void rowStepsLogEachHandleOutOnce();
    void loginDialogChecksInput_data();
    void loginDialogChecksInput();
    void loginDialogAddressModeAndLimits();
    void rendersPageAndLoginDialog();

private:
    std::unique_ptr<CBasicMainWgt> makePage(qint64 project);
    void select(CBasicMainWgt &page, const QList<qint64> &devIds);

    // Made anew by init for each test, so settings and database files of one test do not reach the
    // next.
    std::unique_ptr<CTestAppDir> m_dir;
    // The texts of the message boxes in the order they were raised.
    QStringList m_messages;
    // One entry for each time the page handed devices over for login, each with the devices as
    // they were at that moment, event type included.
    QList<QList<CUIDeviceBean>> m_handOffs;
};

void TestView::loginDialogDefaultsComeFromProduct()
{
    // Runs first: the product data is not loaded yet, as with a product file without the keys.
    {
        // With no product data loaded, the call must leave both fields empty rather than fill in a
        // built-in name or password.
        CLoginDlg empty;
        empty.setDefaultUserInfo();
        QVERIFY(empty.userEdit()->text().isEmpty());
        QVERIFY(empty.passwordEdit()->text().isEmpty());
    }
    CTestAppDir appDir;
    QTemporaryDir resources;
    const QByteArray previous = qgetenv("VANTIX_RESOURCES_DIR");
    // The variable is set before load() runs, so that the product file is read from this temporary
    // directory.
    qputenv("VANTIX_RESOURCES_DIR", resources.path().toLocal8Bit());
    QDir(resources.path()).mkpath(QStringLiteral("res"));
    QFile product(resources.path() + QStringLiteral("/res/product.xml"));
    QVERIFY(product.open(QIODevice::WriteOnly));
    product.write("<product><defuser>installer</defuser><defpsw>Site-Pass7</defpsw></product>");
    // Closing writes the buffered text to disk; load() opens the file on its own and would
    // otherwise read it incomplete.
    product.close();
    CCustomizedProduct::instance()->load();
    {
        CLoginDlg dialog;
        // A new dialog stays empty even when the product has defaults. They are filled in only on
        // request by setDefaultUserInfo.
        QVERIFY(dialog.userEdit()->text().isEmpty());
        dialog.setDefaultUserInfo();
        QCOMPARE(dialog.userEdit()->text(), QStringLiteral("installer"));
        QCOMPARE(dialog.passwordEdit()->text(), QStringLiteral("Site-Pass7"));
    }
    // The environment belongs to the whole process, so the earlier value is put back before the
    // temporary directory is removed.
    qputenv("VANTIX_RESOURCES_DIR", previous);
}

void TestView::init()
{
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDevManager::instance()->ReloadCache();
    m_messages.clear();
    m_handOffs.clear();
    // A real message box would run its own event loop and wait for a click. The hook notes the
    // text and answers as if the user had accepted it.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return int(QDialog::Accepted);
    });
}

void TestView::cleanup()
{
    // The hooks are static and their lambdas refer to the test object or to locals of a test
    // function. Clearing them here also covers a test that returned early from a failed check, so
    // the next test never calls into variables that are gone.
    CMsgDlg::setExecHook(nullptr);
    CDevInfoExport::setFileDialogHook(nullptr);
    CRemoteCfgThread::setUrlOpener(nullptr);
    // The database is closed before its directory is removed with m_dir.
    CDbManager::CloseConnection();
    m_dir.reset();
}

std::unique_ptr<CBasicMainWgt> TestView::makePage(qint64 project)
{
    // Builds a page that talks to no device: the hand-off only records the list and discovery
    // reports success without finding anything. A command started on such a page therefore stays
    // pending until the test itself feeds in an answer. rowStepsLogEachHandleOutOnce needs real
    // logins and builds its page without this method.
    auto page = std::make_unique<CBasicMainWgt>();
    page->setLoginHandOff([this](QList<CUIDeviceBean> &devices) { m_handOffs << devices; });
    page->search().setDiscoverFn([](const QString &, const QString &) { return 0; });
    // Switched last, after both replacements are in place, so that whatever the switch starts
    // already uses them.
    page->projects().switchProject(int(project));
    return page;
}

void TestView::select(CBasicMainWgt &page, const QList<qint64> &devIds)
{
    // Ticks the rows through the model's check state role, so the page hears of it as of a change
    // made in the table. Ids that are not on the shown table page are skipped without an error,
    // and rows ticked before stay ticked.
    CBasicTableModel *model = pageModel(page);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (devIds.contains(shownRows(page).at(row).m_lDevId))
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
}

void TestView::filtersByKindAndKeyword_data()
{
    // A comma-separated list of kinds; an empty text means that no kind is chosen, which differs
    // from "all".
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<qint64>>("expected");

    const QList<qint64> all{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("all, no keyword") << "all"
                                     << "" << all;
    QTest::newRow("no kind shows nothing") << ""
                                           << "" << QList<qint64>{};
    // The keyword narrows the chosen kinds and never widens them, so a text that matches every
    // address still finds nothing here.
    QTest::newRow("no kind, matching keyword") << ""
                                               << "127" << QList<qint64>{};
    QTest::newRow("103 and 101 are recorders") << "nvr"
                                               << "" << QList<qint64>{2, 8};
    // Only type 7 is left over; the recorder type 103 must not be counted here a second time.
    QTest::newRow("103 is not among the others") << "others"
                                                 << "" << QList<qint64>{3};
    QTest::newRow("cameras and indoor stations") << "ipc,indoor"
                                                 << "" << QList<qint64>{1, 4, 6};
    QTest::newRow("door and display") << "door,display"
                                      << "" << QList<qint64>{5, 7};
    QTest::newRow("subnet") << "all"
                            << "127.0.2." << QList<qint64>{3, 4};
    QTest::newRow("name any case") << "all"
                                   << "lobby" << QList<qint64>{1};
    // The helper gives each device a serial number and a version built from its id, so this text
    // belongs to device 4 alone, as V2.4.7 below belongs to device 7.
    QTest::newRow("serial") << "all"
                            << "VX2026000004" << QList<qint64>{4};
    QTest::newRow("version") << "all"
                             << "V2.4.7" << QList<qint64>{7};
    QTest::newRow("keyword and kind together") << "nvr"
                                               << "127.0.4" << QList<qint64>{8};
    // Part of a status text is enough, in any case: "upl" is found in "Uploading: 40%".
    QTest::newRow("upload keyword text") << "all"
                                         << "upl" << QList<qint64>{5};
    QTest::newRow("upload progress") << "all"
                                     << "uploading: 40%" << QList<qint64>{5};
    // The search uses the keyword text with the percentage, "Uploading: 40%", which does not
    // contain the three dots.
    QTest::newRow("table text of uploads is not a keyword") << "all"
                                                            << "Uploading..." << QList<qint64>{};
    QTest::newRow("upgrade progress") << "all"
                                      << "Upgrading: 5%" << QList<qint64>{7};
    // The keyword is the tail of "Upgrading channel3: 50%", made from the channel and the progress
    // of device 8.
    QTest::newRow("channel upgrade") << "all"
                                     << "channel3: 50%" << QList<qint64>{8};
    // Status 43 has "--" as its keyword text, so device 6 cannot be found by the wording and turns
    // up in the next row instead.
    QTest::newRow("unsupported is not searchable") << "all"
                                                   << "Function not supported" << QList<qint64>{};
    // Device 3 has status 2 and device 6 has status 43; both read as dashes.
    QTest::newRow("dashes find textless statuses") << "all"
                                                   << "--" << QList<qint64>{3, 6};
    // Status 0 is the successful login of devices 1, 2 and 4, and the comparison ignores case.
    QTest::newRow("login text") << "all"
                                << "LOGIN SUCCEEDED" << QList<qint64>{1, 2, 4};
    QTest::newRow("MAC is not searched") << "all"
                                         << "0c1a2b3c4d01" << QList<qint64>{};
}

void TestView::filtersByKindAndKeyword()
{
    QFETCH(QString, kinds);
    QFETCH(QString, keyword);
    QFETCH(QList<qint64>, expected);
    auto page = makePage(2);
    listDevices(*page, filterFixture());
    stFilterCondition condition;
    const QStringList chosen = kinds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Each flag is set from the list, so a kind that is not named is explicitly excluded. Skipping
    // empty parts turns an empty text into an empty list and leaves every flag false.
    condition.all = chosen.contains(QStringLiteral("all"));
    condition.ipc = chosen.contains(QStringLiteral("ipc"));
    condition.nvr = chosen.contains(QStringLiteral("nvr"));
    condition.displayControl = chosen.contains(QStringLiteral("display"));
    condition.doorStation = chosen.contains(QStringLiteral("door"));
    condition.indoorStation = chosen.contains(QStringLiteral("indoor"));
    condition.others = chosen.contains(QStringLiteral("others"));
    condition.keyword = keyword;
    page->setFilterCondition(condition);
    // Both the filtered list and the rows on the table page are compared. Eight devices fit on one
    // page, so the two must hold the same ids.
    QCOMPARE(idsOf(toBeanList(page->getFilterDevList())), expected);
    QCOMPARE(idsOf(shownRows(*page)), expected);
    QCOMPARE(pageModel(*page)->rowCount(), expected.size());
}

void TestView::statusKeywordTextsFollowTableTexts()
{
    // The range starts below the first code and ends two past the last, so unknown codes are
    // covered as well as each known one.
    for (qint64 code = -1; code <= kOperateStatusMax + 2; ++code) {
        CUIDeviceBean bean = dev(1, QStringLiteral("127.0.1.1"), 1, code);
        bean.m_lProgress = 12;
        // The same channel, 2, is passed to getOperateStatusText at the end of the chain, so texts
        // that mention a channel can be compared.
        bean.m_lUpgradeChannel = 2;
        const QString text = devlistcolumns::operateStatusKeywordText(bean);
        // These are the exceptions to the rule that the keyword text equals the table's text: 17,
        // 20 and 21 carry the progress instead of a fixed wording, while 43 and codes above 65
        // become dashes. A new status with its own keyword text needs its own branch here.
        if (code == 17)
            QCOMPARE(text, QStringLiteral("Uploading: 12%"));
        else if (code == 20)
            QCOMPARE(text, QStringLiteral("Upgrading: 12%"));
        else if (code == 21)
            QCOMPARE(text, QStringLiteral("Upgrading channel2: 12%"));
        else if (code == 43 || code > 65)
            QCOMPARE(text, QStringLiteral("--"));
        else
            QCOMPARE(text, getOperateStatusText(code, 2));
    }
}

void TestView::pageSliceFallsBackToFirstPage()
{
    auto page = makePage(2);
    QList<CUIDeviceBean> devices;
    for (int id = 1; id <= 1100; ++id)
        devices << dev(id, QStringLiteral("10.0.%1.%2").arg(id / 200).arg(id % 200 + 1), id <= 800 ? 1 : 101);
    listDevices(*page, devices);
    CommonPageWdt *pager = pagePager(*page);
    // With 500 rows a page, 1100 devices make pages of 500, 500 and 100.
    QCOMPARE(pager->getPerNumber(), 500);
    QCOMPARE(shownRows(*page).size(), 500);
    QCOMPARE(shownRows(*page).first().m_lDevId, 1);

    QPushButton *third = nullptr;
    // The button is found by its text, since the place of a page number among the buttons is up to
    // the pager; a place may also have no button.
    for (int i = 0; i < CommonPageWdt::kPageButtonCount; ++i) {
        if (pager->pageButton(i) && pager->pageButton(i)->text() == QStringLiteral("3"))
            third = pager->pageButton(i);
    }
    QVERIFY(third);
    third->click();
    QCOMPARE(pager->getCurrentPage(), 3);
    QList<qint64> expected;
    for (int id = 1001; id <= 1100; ++id)
        expected << id;
    // Compared unsorted on purpose: the last page must hold ids 1001 to 1100 in this very order.
    QCOMPARE(idsOf(shownRows(*page), false), expected);

    // A refresh on page 3 keeps page 3; a filter that leaves 800 devices falls back to the first 500.
    page->refreshPage();
    QCOMPARE(shownRows(*page).size(), 100);
    stFilterCondition cameras;
    cameras.ipc = true;
    page->setFilterCondition(cameras);
    // The 800 cameras fill two pages. Page 3 would start at row 1000, past the end of the list, so
    // the first page is shown instead of an empty table.
    QCOMPARE(page->getFilterDevList().size(), 800);
    QCOMPARE(shownRows(*page).size(), 500);
    QCOMPARE(shownRows(*page).first().m_lDevId, 1);
    QCOMPARE(pager->getTotalCount(), 800);
}

void TestView::pageChangeCutsSliceAndKeepsSort()
{
    auto page = makePage(2);
    QList<CUIDeviceBean> devices;
    for (int id = 1; id <= 200; ++id)
        devices << dev(id, QStringLiteral("10.1.0.%1").arg(id));
    listDevices(*page, devices);
    // Shown sorted by address at first.
    QCOMPARE(pageTable(*page)->horizontalHeader()->sortIndicatorSection(), 2);
    // The user sorts by name, descending: later pages follow the same order.
    pageModel(*page)->sort(CVXTableModel::COL_NAME, Qt::DescendingOrder);
    // Ticked so that the page change below has a selection to drop.
    select(*page, {3, 4});
    QCOMPARE(pageSelectCount(*page)->text(), QStringLiteral("2"));

    // The arguments are the first row and the number of rows. The slice is cut from the list in
    // its address order, which gives ids 101 to 150, and only then sorted by name. Had the whole
    // list been sorted by name first, other devices would be on this page.
    page->slotPageChanged(100, 50);
    QCOMPARE(shownRows(*page).size(), 50);
    QCOMPARE(idsOf(shownRows(*page)).first(), 101);
    QCOMPARE(idsOf(shownRows(*page)).last(), 150);
    // Descending by name: "Camera 150" ... "Camera 101" (as text).
    QCOMPARE(shownRows(*page).first().m_strDevName, QStringLiteral("Camera 150"));
    for (int row = 1; row < shownRows(*page).size(); ++row)
        QVERIFY(shownRows(*page).at(row - 1).m_strDevName > shownRows(*page).at(row).m_strDevName);
    // A selection belongs to the rows on screen, so a page change clears both the ticks and the
    // counter.
    QVERIFY(pageModel(*page)->selectedIds().isEmpty());
    QCOMPARE(pageSelectCount(*page)->text(), QStringLiteral("0"));

    // A start past the end gives an empty table here, without the fall back to the first page that
    // a filter change makes. The pager still counts the whole list.
    page->slotPageChanged(5000, 50);
    QVERIFY(shownRows(*page).isEmpty());
    QCOMPARE(pagePager(*page)->getTotalCount(), 200);
}

void TestView::columnsFollowListItemsWithWidths_data()
{
    // False leaves the settings file without the ListItems group, so the defaults of the column
    // choice apply.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QList<bool>>("shown"); // version, MAC, serial, mask, gateway, port
    QTest::newRow("no ShowVersion: bean defaults") << false << QList<bool>{true, true, true, false, false, false};
    QTest::newRow("stored choice") << true << QList<bool>{false, true, false, true, false, true};
}

void TestView::columnsFollowListItemsWithWidths()
{
    QFETCH(bool, stored);
    QFETCH(QList<bool>, shown);
    if (stored) {
        // The object is local to this block: its destructor writes the values to the file before
        // the page below is built and reads them.
        QSettings ini(cfgFilePath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("ListItems"));
        ini.setValue(QStringLiteral("ShowVersion"), false);
        ini.setValue(QStringLiteral("ShowMAC"), true);
        ini.setValue(QStringLiteral("ShowSerialNo"), false);
        ini.setValue(QStringLiteral("ShowSubnetMask"), true);
        ini.setValue(QStringLiteral("ShowGateway"), false);
        ini.setValue(QStringLiteral("ShowPort"), true);
    }
    auto page = makePage(2);
    CBasicTableView *view = pageTable(*page);
    // The six optional columns lie side by side in the order of the expected list, so subtracting
    // COL_VERSION turns a column into its place there.
    for (int column = CVXTableModel::COL_VERSION; column <= CVXTableModel::COL_PORT; ++column)
        QCOMPARE(view->isColumnHidden(column), !shown.at(column - CVXTableModel::COL_VERSION));
    const int widths[] = {30, 110, 100, 120, 170, 120, 175, 130, 130, 50, 120};
    for (int column = 0; column < CVXTableModel::COL_OPERATION; ++column) {
        QCOMPARE(devlistcolumns::columnWidth(column, true), widths[column]);
        // A hidden section reports a width of 0, so the view is asked only about shown columns;
        // the table of widths is checked for all of them above.
        if (!view->isColumnHidden(column))
            QCOMPARE(view->columnWidth(column), widths[column]);
    }
    // The second argument tells whether the cloud service is on. With it the operation column is
    // 170 wide, without it 145.
    QCOMPARE(devlistcolumns::columnWidth(CVXTableModel::COL_OPERATION, true), 170);
    QCOMPARE(devlistcolumns::columnWidth(CVXTableModel::COL_OPERATION, false), 145);

    // The main window's column choice: every optional column shown, then none.
    CUICustomMadeBean every;
    every.m_bShowVersion = every.m_bShowMac = every.m_bShowSerialNo = true;
    every.m_bShowSubnetMask = every.m_bShowGateway = every.m_bShowPort = true;
    page->setColumnFilter(every);
    for (int column = 0; column < CVXTableModel::COL_COUNT; ++column)
        QVERIFY(!view->isColumnHidden(column));
    // In the stored case this column was hidden until now. Shown again, it must come back with its
    // set width and not with 0.
    QCOMPARE(view->columnWidth(CVXTableModel::COL_SERIAL), 175);
    CUICustomMadeBean none;
    none.m_bShowVersion = none.m_bShowMac = none.m_bShowSerialNo = false;
    none.m_bShowSubnetMask = none.m_bShowGateway = none.m_bShowPort = false;
    page->setColumnFilter(none);
    for (int column = CVXTableModel::COL_VERSION; column <= CVXTableModel::COL_PORT; ++column)
        QVERIFY(view->isColumnHidden(column));
    // Only the columns from version to port are optional; the status stays even when every choice
    // is off.
    QVERIFY(!view->isColumnHidden(CVXTableModel::COL_STATUS));
}

void TestView::spareWidthGoesToDataColumns()
{
    auto page = makePage(2);
    page->resize(1600, 600);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    CBasicTableView *view = pageTable(*page);
    const bool cloud = view->cloudService();
    // Adds up the shown columns only. The total is compared with the width of the viewport, where
    // equal means neither a gap at the right nor a need to scroll.
    const auto shownTotal = [view] {
        int total = 0;
        for (int column = 0; column < CVXTableModel::COL_COUNT; ++column)
            total += view->isColumnHidden(column) ? 0 : view->columnWidth(column);
        return total;
    };
    // The operation column keeps the room of its icons; the data columns share the rest, so the table
    // fills its width and needs no scroll bar to show every icon.
    QTRY_COMPARE(shownTotal(), view->viewport()->width());
    QCOMPARE(view->columnWidth(CVXTableModel::COL_OPERATION),
             devlistcolumns::columnWidth(CVXTableModel::COL_OPERATION, cloud));
    QCOMPARE(view->columnWidth(CVXTableModel::COL_CHECK), devlistcolumns::columnWidth(CVXTableModel::COL_CHECK, cloud));
    // Wide enough: no data column is narrower than the column widths the page sets.
    for (int column = CVXTableModel::COL_NAME; column < CVXTableModel::COL_OPERATION; ++column) {
        // A fifth less than the set width is accepted, because the spare room is shared out by
        // need: the serial column, set to 175, may be as narrow as 140.
        if (!view->isColumnHidden(column))
            QVERIFY(view->columnWidth(column) >= devlistcolumns::columnWidth(column, cloud) * 8 / 10);
    }
    // Kept as the measure for the narrower window, where this column has to shrink.
    const int wideStatus = view->columnWidth(CVXTableModel::COL_STATUS);
    // Narrower: the data columns give up their spare width down to what their titles and texts need,
    // the icons stay whole; what does not fit scrolls rather than being cut.
    page->resize(1000, 600);
    // Polled, because the new widths may follow the resize only after events have run.
    QTRY_VERIFY(view->columnWidth(CVXTableModel::COL_STATUS) < wideStatus);
    // The total may now exceed the viewport, since the columns stop shrinking at what their
    // contents need. It must never fall short of it.
    QVERIFY(shownTotal() >= view->viewport()->width());
    QCOMPARE(view->columnWidth(CVXTableModel::COL_OPERATION),
             devlistcolumns::columnWidth(CVXTableModel::COL_OPERATION, cloud));
    QVERIFY(view->columnWidth(CVXTableModel::COL_STATUS) < wideStatus);
}

void TestView::columnsFitAndCutTextsReadWhole_data()
{
    // The page's width in the window at its default size and maximized on a 1366x768 screen.
    QTest::addColumn<int>("pageWidth");
    QTest::newRow("default window") << 1060;
    QTest::newRow("maximized at 1366x768") << 1156;
}

void TestView::columnsFitAndCutTextsReadWhole()
{
    QFETCH(int, pageWidth);
    auto page = makePage(2);
    page->resize(pageWidth, 700);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Texts as long as the simulated site's: models with suffixes, dated versions, full MACs, and a
    // login failure with its reason.
    QList<CUIDeviceBean> rows;
    // The addresses end in 111 to 116 and are equally long, so the single address measured at the
    // end speaks for all six rows. Only the first row has status 1, the failed login.
    for (int i = 0; i < 6; ++i) {
        CUIDeviceBean bean = dev(i + 1, QStringLiteral("127.0.1.%1").arg(111 + i), 1, i == 0 ? 1 : 0);
        bean.m_strDevName = QStringLiteral("Parking Lot North %1").arg(i);
        bean.m_strModel = QStringLiteral("IPC-3614SR3-ADF28KM-G");
        bean.m_strVersion = QStringLiteral("QIPC-B2202.4.30.230815");
        bean.m_strMac = QStringLiteral("02:5A:00:01:00:%1").arg(i + 10);
        bean.m_strSerialNum = QStringLiteral("VXNVR3010003%1").arg(i);
        rows << bean;
    }
    listDevices(*page, rows);
    CBasicTableView *view = pageTable(*page);
    QHeaderView *header = view->horizontalHeader();
    // The test measures with the same pixel size the cells are drawn in; the view's own font would
    // give other widths and so a wrong idea of which texts are cut.
    QFont cellFont = view->font();
    cellFont.setPixelSize(12);
    const QFontMetrics cells(cellFont);
    // The header's sheet draws the titles at 12 px.
    QFont titleFont = header->font();
    titleFont.setPixelSize(12);
    const QFontMetrics titles(titleFont);
    // A cell's text is drawn 20 px in and cut 20 px before the cell's end; a title has the header's
    // margins beside it, and the sorted column's title shares its section with the sort indicator.
    constexpr int kCellInset = 20;
    constexpr int kTitleMargins = 8;
    // The sorted column needs 28 px beside its title in place of 8, so it is the first to lose
    // letters when columns get tight.
    constexpr int kIndicator = 28;
    // The table fits its width: the status and the operation icons are seen without scrolling.
    QTRY_COMPARE(view->horizontalScrollBar()->maximum(), 0);
    const int operation = CVXTableModel::COL_OPERATION;
    QCOMPARE(view->columnWidth(operation), devlistcolumns::columnWidth(operation, view->cloudService()));
    // The right edge of the operation column lies inside the viewport, so its last icon can be
    // clicked without scrolling.
    QVERIFY(view->columnViewportPosition(operation) + view->columnWidth(operation) <= view->viewport()->width());
    // Counts the texts that were cut, to prove in the end that the tool tip branch has run at all.
    int cut = 0;
    for (int column = CVXTableModel::COL_NAME; column < CVXTableModel::COL_OPERATION; ++column) {
        if (view->isColumnHidden(column))
            continue;
        const int width = view->columnWidth(column);
        // Every title stays whole.
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
        const int titleRoom = header->sortIndicatorSection() == column ? kIndicator : kTitleMargins;
        QVERIFY2(titles.horizontalAdvance(title) + titleRoom <= width, qPrintable(title));
        // A text the cell cuts is read whole as the cell's tool tip.
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex cell = view->model()->index(row, column);
            const QString text = cell.data(VX_ROLE_TEXT).toString();
            if (cells.horizontalAdvance(text) <= width - kCellInset)
                continue;
            ++cut;
            // Called directly instead of resting the pointer on the cell, which would depend on
            // the system's hover delay. The tip must hold the complete text and not the shortened
            // one.
            view->showToolTip(cell);
            QTRY_COMPARE(QToolTip::text(), text);
        }
    }
    // The tool tip is shared by the whole application and would otherwise outlast this page.
    QToolTip::hideText();
    // Only the long texts give way: the addresses are whole at either width.
    QVERIFY(cells.horizontalAdvance(QStringLiteral("127.0.1.116")) <=
            view->columnWidth(CVXTableModel::COL_IP) - kCellInset);
    // With no cut text the loop would have checked no tool tip, and the test would pass for
    // nothing. Should the columns or the sample texts change, this line says so.
    QVERIFY(cut > 0);
}

void TestView::checkColumnHeaderTogglesSelection()
{
    auto page = makePage(2);
    listDevices(*page, filterFixture());
    // Presses on the header's sections and the pointer entering a row, as the view reports them.
    emit pageTable(*page)->horizontalHeader()->sectionPressed(0);
    // One press on the header's check column ticks all eight rows, and the next press takes the
    // ticks away again.
    QCOMPARE(pageModel(*page)->selectedIds().size(), 8);
    QCOMPARE(pageSelectCount(*page)->text(), QStringLiteral("8"));
    // The check column is no sort key, so a press on it hides the sort arrow. The press on the
    // model column below brings the arrow back and leaves the ticks alone.
    QVERIFY(!pageTable(*page)->horizontalHeader()->isSortIndicatorShown());
    emit pageTable(*page)->horizontalHeader()->sectionPressed(0);
    QVERIFY(pageModel(*page)->selectedIds().isEmpty());
    emit pageTable(*page)->horizontalHeader()->sectionPressed(CVXTableModel::COL_MODEL);
    QVERIFY(pageTable(*page)->horizontalHeader()->isSortIndicatorShown());
    QVERIFY(pageModel(*page)->selectedIds().isEmpty());

    // Clearing drops the select-all state too: the next header click selects all again.
    emit pageTable(*page)->horizontalHeader()->sectionPressed(0);
    page->clearSelection();
    QVERIFY(pageModel(*page)->selectedIds().isEmpty());
    // The model keeps "all selected" as a state beside the ticks. If clearSelection left it set,
    // the next press would count as the second one and clear rather than select.
    QVERIFY(!pageModel(*page)->isAllSelected());
    QCOMPARE(pageSelectCount(*page)->text(), QStringLiteral("0"));
    emit pageTable(*page)->horizontalHeader()->sectionPressed(0);
    QCOMPARE(pageModel(*page)->selectedIds().size(), 8);

    // The view reports the cell under the pointer, and the model marks its row as hovered; the
    // column plays no part.
    emit pageTable(*page)->entered(pageModel(*page)->index(2, 1));
    QCOMPARE(pageModel(*page)->hoverRow(), 2);
}

void TestView::probeFlushWritesOnlyOutsideDefaultProject()
{
    // Both sides of the rule run through the same steps: project 2 is written to the database, the
    // default project only shows the data.
    for (qint64 project : {qint64(2), CBasicMainWgt::kDefaultProjectId}) {
        auto page = makePage(project);
        // The timer fires every ten seconds. The test checks that it runs and then calls its slot
        // by hand instead of waiting for it.
        QCOMPARE(pageChild<QTimer>(*page, "oProbeTimer")->interval(), 10000);
        QVERIFY(pageChild<QTimer>(*page, "oProbeTimer")->isActive());
        CUIDeviceBean added = dev(1, QStringLiteral("127.0.5.1"));
        // Key and serial number are emptied, as for a device added by hand that nothing has
        // answered for yet; the probe has to supply them.
        added.m_strDevKey.clear();
        added.m_strSerialNum.clear();
        listDevices(*page, {added});
        page->store().setManualAddMode(true);
        stDiscoveryBean answer;
        // Address and port equal those of the listed device, which ties the answer to its row, as
        // the key and serial number of that row are still empty.
        answer.strIP = added.m_strIP;
        answer.nPort = added.m_nPort;
        answer.strSerialNum = QStringLiteral("PROBE01");
        answer.strMac = QStringLiteral("02:00:00:00:00:51");
        answer.strKey = QStringLiteral("PROBE01127.0.5.1");
        page->search().Update(answer);
        QCOMPARE(page->store().probeDevMap().size(), 1);
        // Listed but not shown yet: the table still has the old row.
        QVERIFY(page->getFilterDevList().first()->m_strSerialNum.isEmpty());

        // The spy is set up after the device was listed, so tasks reported before this point are
        // not in its count.
        QSignalSpy tasks(page->projects().sqlQueue(), &CDevListSqlQueue::sigTaskFinished);
        // One flush does three things: it shows the waiting answers in the list, empties the probe
        // map and, outside the default project, queues a single task of kind SQL_PROBE.
        page->slotUpdateProbeData();
        QVERIFY(page->store().probeDevMap().isEmpty());
        QCOMPARE(page->getFilterDevList().first()->m_strSerialNum, QStringLiteral("PROBE01"));
        // waitForDone ends when the work is done, but the signal may still wait in this thread's
        // event queue. processEvents delivers it before the tasks are counted.
        page->projects().sqlQueue()->waitForDone();
        QCoreApplication::processEvents();
        int probes = 0;
        for (const QList<QVariant> &task : tasks)
            probes += task.at(0).toInt() == SQL_PROBE ? 1 : 0;
        QCOMPARE(probes, project == CBasicMainWgt::kDefaultProjectId ? 0 : 1);
        // Nothing new: the next tick does nothing at all.
        page->slotUpdateProbeData();
        page->projects().sqlQueue()->waitForDone();
        QCoreApplication::processEvents();
        // The total equals the number of probe tasks, so neither another kind of task was queued
        // nor did the second, empty flush add one.
        QCOMPARE(tasks.size(), probes);
    }
}

void TestView::exportButtonWritesFileOrReportsFailure()
{
    auto page = makePage(2);
    listDevices(*page, filterFixture());
    QPushButton *exportBtn = nullptr;
    // The button is found by its caption among the children of the page.
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Export"))
            exportBtn = button;
    }
    QVERIFY(exportBtn);

    int dialogs = 0;
    // The hook captures this text by reference, so assigning to it changes the path that the next
    // file dialog returns.
    QString answer;
    CDevInfoExport::setFileDialogHook([&](const QString &, const QString &, const QString &) {
        ++dialogs;
        return answer;
    });
    exportBtn->click();
    // Without ticked rows the page only asks for a selection and never opens the file dialog, as
    // the count of dialogs confirms.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Please select devices.")});
    QCOMPARE(dialogs, 0);

    select(*page, {4, 2});
    QTemporaryDir out;
    answer = out.path() + QStringLiteral("/list.csv");
    exportBtn->click();
    QCOMPARE(dialogs, 1);
    QFile file(answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // header, two rows, the final line end
    QVERIFY(lines.at(1).contains("127.0.1.2"));
    QVERIFY(lines.at(2).contains("127.0.2.4"));
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Exported!"));
    // The folder of the chosen file is remembered with its closing slash and without the file
    // name.
    QCOMPARE(CDevInfoExport::loadExportPath(), out.path() + QLatin1Char('/'));

    // The folder "missing" does not exist, so the file cannot be created: the tip reports the
    // failure and nothing is left on disk.
    answer = out.path() + QStringLiteral("/missing/list.csv");
    exportBtn->click();
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Unable to export."));
    QVERIFY(!QFileInfo::exists(answer));
}

void TestView::remoteWebOpensDeviceUrl()
{
    // The opener may be called from a worker thread while the test thread polls, so the list has
    // its own lock.
    QMutex mutex;
    QList<QUrl> opened;
    std::atomic<int> count{0};
    CRemoteCfgThread::setUrlOpener([&](const QUrl &url) {
        QMutexLocker locker(&mutex);
        opened << url;
        // Raised after the address has been added, so once the test sees the new count the address
        // is in the list.
        ++count;
        return true;
    });
    auto page = makePage(2);
    CUIDeviceBean server = dev(1, QStringLiteral("127.0.6.1"), 861);
    // The server has a port for devices and one for the web, and the web port must appear in its
    // address. The camera has no web port set and is opened at its ordinary port, 8080.
    server.m_nPort = 8000;
    server.m_nWebPort = 8443;
    CUIDeviceBean camera = dev(2, QStringLiteral("127.0.6.2"), 1);
    camera.m_nPort = 8080;
    listDevices(*page, {server, camera});
    CBasicTableView *view = pageTable(*page);

    for (int row = 0; row < 2; ++row) {
        view->setCurrentIndex(pageModel(*page)->index(row, CVXTableModel::COL_NAME));
        emit view->sigRemote();
        // The busy cursor appears at once and must be gone when the opener has returned. Waiting
        // for both before the next row also keeps the opened addresses in row order.
        QVERIFY(QApplication::overrideCursor());
        QTRY_COMPARE(count.load(), row + 1);
        QTRY_VERIFY(!QApplication::overrideCursor());
    }
    QMutexLocker locker(&mutex);
    const QStringList urls{opened.at(0).toString(), opened.at(1).toString()};
    const QStringList rowIps{shownRows(*page).at(0).m_strIP, shownRows(*page).at(1).m_strIP};
    // Which device stands in which row is looked up rather than assumed. With two rows, 1 -
    // serverRow is the other one.
    const int serverRow = rowIps.indexOf(QStringLiteral("127.0.6.1"));
    QCOMPARE(urls.at(serverRow), QStringLiteral("http://127.0.6.1:8443"));
    QCOMPARE(urls.at(1 - serverRow), QStringLiteral("http://127.0.6.2:8080"));
}

void TestView::rowButtonsWithoutCurrentRowStartNothing()
{
    auto page = makePage(2);
    listDevices(*page, filterFixture());
    // An operation list with one device, to show below that a click without a current row neither
    // replaces nor clears it.
    page->setBatchCfgList({dev(1, QStringLiteral("127.0.1.1"))});
    pageTable(*page)->setCurrentIndex(QModelIndex());
    emit pageTable(*page)->sigDetails();
    emit pageTable(*page)->sigCloudServe();
    emit pageTable(*page)->sigRemote();
    // None of the three buttons may hand a device over, change the operation list, set the busy
    // cursor or show the waiting dialog.
    QVERIFY(m_handOffs.isEmpty());
    QCOMPARE(page->dispatcher().batch().size(), 1);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(pageWait(*page)->isHidden());

    // With a current row, the row's device replaces whatever the operation list held.
    page->setBatchCfgList(filterFixture());
    // The eight devices in the operation list must all give way to the single one of row 3.
    pageTable(*page)->setCurrentIndex(pageModel(*page)->index(3, CVXTableModel::COL_NAME));
    emit pageTable(*page)->sigCloudServe();
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(m_handOffs.first().size(), 1);
    QCOMPARE(m_handOffs.first().first().m_lDevId, shownRows(*page).at(3).m_lDevId);
    // 22 is the event type of the cloud button; the details button sends 23 and the edit icon 43.
    QCOMPARE(m_handOffs.first().first().m_nEventType, 22);
    QCOMPARE(page->dispatcher().batch().size(), 1);
    QCOMPARE(page->dispatcher().batch().first().m_lDevId, shownRows(*page).at(3).m_lDevId);
    QVERIFY(page->dispatcher().isAccepting());
    // The recorded hand-off never answers, so the operation stays open and the waiting dialog
    // stays up.
    QVERIFY(!pageWait(*page)->isHidden());
}

void TestView::savedProjectSaysToRefresh()
{
    QList<CUIDeviceBean> stored{dev(1, QStringLiteral("127.0.5.1"))};
    // The device is stored as a member of project 2 before a page exists, so the page finds it
    // only when it switches there.
    stored.first().m_setProjectIds = {2};
    QCOMPARE(CDevManager::instance()->AddElements(stored), 0);
    // The tip is one object for the whole process and may still hold the text of an earlier test,
    // so it is cleared before the first check.
    QLabel *tip = TipInfo::instance()->messageLabel();
    const QString refresh =
        QStringLiteral("The devices are shown as the project saved them. Click Refresh to see their current state.");
    // An empty project has nothing to refresh.
    tip->clear();
    auto page = makePage(3);
    QVERIFY(tip->text().isEmpty());
    page->projects().switchProject(2);
    QCOMPARE(shownRows(*page).size(), 1);
    QCOMPARE(tip->text(), refresh);
}

void TestView::refreshKeepsRowOrderUntilItEnds()
{
    auto page = makePage(2);
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 4; ++i) {
        CUIDeviceBean bean = dev(i, QStringLiteral("127.0.5.%1").arg(i));
        bean.m_strDevName = QStringLiteral("Camera %1").arg(i);
        devices << bean;
    }
    listDevices(*page, devices);
    // The user sorts by name.
    pageTable(*page)->sortByColumn(CVXTableModel::COL_NAME, Qt::AscendingOrder);
    // Read from the shown rows at each call, so the same helper gives the order before, during and
    // after the refresh.
    const auto names = [&page] {
        QStringList out;
        for (const CUIDeviceBean &row : shownRows(*page))
            out << row.m_strDevName;
        return out;
    };
    QCOMPARE(names(), (QStringList{"Camera 1", "Camera 2", "Camera 3", "Camera 4"}));

    page->search().slotRefreshBtnClicked();
    QVERIFY(page->search().isRefreshing());
    // The refresh hands over the list once. As the hand-off only records it, no device answers
    // except the one the test plays below.
    QCOMPARE(m_handOffs.size(), 1);
    // An answer that renames the first camera: its row takes the new name where it stands.
    CUIDeviceBean answer = m_handOffs.first().first();
    QCOMPARE(answer.m_strDevName, QStringLiteral("Camera 1"));
    answer.m_strDevName = QStringLiteral("Yard");
    answer.m_nLoginState = 1;
    answer.m_lOperateStatus = 0;
    page->Update(answer);
    // By name the new row would belong at the end, behind Camera 4. While the refresh runs it
    // stays in first place, so rows do not jump under the user's pointer.
    QTRY_COMPARE(names(), (QStringList{"Yard", "Camera 2", "Camera 3", "Camera 4"}));
    // Once the refresh is over, the rows are in the order the user chose.
    QTRY_VERIFY_WITH_TIMEOUT(!page->search().isRefreshing(), 15000);
    QCOMPARE(names(), (QStringList{"Camera 2", "Camera 3", "Camera 4", "Yard"}));
}

void TestView::rowIconsLeaveTicksAndScroll_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("eventType");
    QTest::addColumn<int>("dialogs");
    // The details go straight to the hand-off. The edit icon opens a dialog first, and its row
    // below therefore expects one.
    QTest::newRow("details") << int(CBasicTableView::BTN_DETAILS) << 23 << 0;
    QTest::newRow("edit") << int(CBasicTableView::BTN_EDIT) << 43 << 1;
}

void TestView::rowIconsLeaveTicksAndScroll()
{
    QFETCH(int, button);
    QFETCH(int, eventType);
    QFETCH(int, dialogs);
    int dialogsShown = 0;
    // Accepts each dialog without showing it. The lambda refers to a local counter, so the hook is
    // taken out again right after the click.
    DialogEx::setExecHook([&dialogsShown](DialogEx *) {
        ++dialogsShown;
        return int(QDialog::Accepted);
    });
    auto page = makePage(2);
    QList<CUIDeviceBean> devices;
    // Forty rows are more than a window 600 px high can show, which gives the test something to
    // scroll.
    for (int i = 1; i <= 40; ++i)
        devices << dev(i, QStringLiteral("127.0.5.%1").arg(i));
    listDevices(*page, devices);
    page->resize(1100, 600);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    CBasicTableView *view = pageTable(*page);
    // Rows 0, 2 and 3 are ticked. The clicked row lies further down, so its own tick would show up
    // as an extra one.
    const QList<qint64> ticked{shownRows(*page).at(0).m_lDevId, shownRows(*page).at(2).m_lDevId,
                               shownRows(*page).at(3).m_lDevId};
    select(*page, ticked);
    QCOMPARE(pageSelectCount(*page)->text(), QStringLiteral("3"));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    // Lets the pending events run, so the scroll positions are read after the view has settled.
    QTest::qWait(0);
    const int vertical = view->verticalScrollBar()->value();
    const int horizontal = view->horizontalScrollBar()->value();
    QVERIFY(vertical > 0);

    // The row cut by the table's bottom edge: a click that made it current the usual way would scroll.
    const int y = view->viewport()->height() - 4;
    const int row = view->rowAt(y);
    // Makes sure that the clicked row is none of the ticked ones.
    QVERIFY(row > 3);
    QTRY_VERIFY(view->operateRect(row).isValid());
    const int left = view->operateRect(row).left();
    // The icons are found by asking the view pixel by pixel, starting at the left edge of the
    // operation area and going at most 200 px. The first hit is an icon's border; two pixels
    // further the click lands inside it, which the check before the click confirms.
    int x = left + 1;
    while (view->buttonAt(x, left) != button && x < left + 200)
        ++x;
    QCOMPARE(view->buttonAt(x + 2, left), button);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 2, y));
    DialogEx::setExecHook(nullptr);

    // The clicked row's device alone goes to its command.
    QCOMPARE(m_handOffs.size(), 1);
    QCOMPARE(m_handOffs.first().size(), 1);
    // Three other rows are ticked, yet only the device of the clicked row goes out: an icon acts
    // on its own row and not on the selection.
    QCOMPARE(m_handOffs.first().first().m_lDevId, shownRows(*page).at(row).m_lDevId);
    QCOMPARE(m_handOffs.first().first().m_nEventType, eventType);
    QCOMPARE(dialogsShown, dialogs);
    // The ticks and the scroll position are as the user left them.
    QList<qint64> selected = pageModel(*page)->selectedIds();
    std::sort(selected.begin(), selected.end());
    QList<qint64> expected = ticked;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(selected, expected);
    QCOMPARE(pageSelectCount(*page)->text(), QStringLiteral("3"));
    // Making the cut row current in the usual way would scroll it into view and move this value.
    QCOMPARE(view->verticalScrollBar()->value(), vertical);
    QCOMPARE(view->horizontalScrollBar()->value(), horizontal);
}

void TestView::rowStepsLogEachHandleOutOnce_data()
{
    QTest::addColumn<int>("eventType");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("details") << 23 << "127.0.11.2" << 1 << QStringList{};
    // The details open even when the login fails, so a dialog is expected here and no message.
    QTest::newRow("details, login failed") << 23 << "127.0.11.3" << 1 << QStringList{};
    QTest::newRow("cloud shown") << 22 << "127.0.11.1" << 1 << QStringList{};
    // The second device has no cloud entry in the fleet, so a message takes the place of the
    // dialog.
    QTest::newRow("cloud unsupported") << 22 << "127.0.11.2" << 0
                                       << QStringList{
                                              QStringLiteral("This device does not support the cloud service.")};
}

void TestView::rowStepsLogEachHandleOutOnce()
{
    QFETCH(int, eventType);
    QFETCH(QString, ip);
    QFETCH(int, dialogs);
    QFETCH(QStringList, messages);
    // The size is given without the closing zero byte of the literal, which is not part of the
    // JSON.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)));
    // The simulator's counter may already be above zero from earlier rows, so the test compares
    // the difference and not the value.
    const int unknownBefore = ORVEX_Sim_UnknownLogoutCount();

    // Built without makePage: the page keeps its real login, which reaches the simulated fleet and
    // yields handles that have to be logged out.
    auto page = std::make_unique<CBasicMainWgt>();
    page->projects().switchProject(2);
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 3; ++i) {
        CUIDeviceBean bean = dev(i, QStringLiteral("127.0.11.%1").arg(i));
        bean.m_nLoginState = 3;
        bean.m_lOperateStatus = 2;
        devices << bean;
    }
    listDevices(*page, devices);
    int row = -1;
    for (int i = 0; i < shownRows(*page).size(); ++i) {
        if (shownRows(*page).at(i).m_strIP == ip)
            row = i;
    }
    QVERIFY(row >= 0);
    pageTable(*page)->setCurrentIndex(pageModel(*page)->index(row, CVXTableModel::COL_NAME));

    // The modal dialog is closed as soon as it shows, from the title bar for the cloud dialog.
    int shown = 0;
    // A modal dialog holds up the code that opened it, but its own event loop still serves timers.
    // The closer is started before the click so that it can end the dialog from within.
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *details = qobject_cast<CDevDetailsDlg *>(modal)) {
            ++shown;
            details->close();
        } else if (auto *cloud = qobject_cast<CCloudServeDlg *>(modal)) {
            // The cloud dialog is closed through the signal of its title bar, so the test takes
            // the path of the user's click on the cross.
            ++shown;
            emit cloud->titleBar()->closeWdtSig();
        }
    });
    closer.start();

    if (eventType == 23)
        emit pageTable(*page)->sigDetails();
    else
        emit pageTable(*page)->sigCloudServe();
    // The click returns before the login has answered: the device is still in the operation list
    // and the waiting dialog is up.
    QCOMPARE(page->dispatcher().batch().size(), 1);
    QCOMPARE(page->dispatcher().batch().first().m_nEventType, eventType);
    QVERIFY(!pageWait(*page)->isHidden());
    // An empty operation list marks the end of the whole step, with the login, the dialog or
    // message and its closing behind it.
    QTRY_VERIFY_WITH_TIMEOUT(page->dispatcher().batch().isEmpty(), 10000);
    QCOMPARE(shown, dialogs);
    QCOMPARE(m_messages, messages);
    QCOMPARE(page->dispatcher().inFlight(), 0);
    QVERIFY(pageWait(*page)->isHidden());
    for (const CUIDeviceBean &bean : page->getDevMap())
        QCOMPARE(bean.m_lpUserID, nullptr);
    // Polled, because the logout runs on a worker and may come after the list has been emptied.
    // Zero open handles means that every login was matched by a logout.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
    // Give the logout worker time to run anything it was sent.
    QTest::qWait(300);
    // A handle logged out twice is unknown to the simulator the second time and raises this
    // counter. Together with the open count of zero this proves exactly one logout for each
    // handle.
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount() - unknownBefore, 0);
}

void TestView::loginDialogChecksInput_data()
{
    // False stands for the dialog that asks only for user and password. The address and port of
    // such a row are not typed in at all.
    QTest::addColumn<bool>("addressMode");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message"); // empty: accepted

    const QString badIp = QStringLiteral("Please enter valid IP addresses.");
    QTest::newRow("preset address") << true << "0.0.0.0"
                                    << "80"
                                    << "admin" << badIp;
    // The first part has to lie between 1 and 223 and must not be 127, and the last part must not
    // be 0. These rows stand just outside those limits.
    QTest::newRow("first octet 0") << true << "0.1.2.3"
                                   << "80"
                                   << "admin" << badIp;
    QTest::newRow("first octet 224") << true << "224.1.1.1"
                                     << "80"
                                     << "admin" << badIp;
    QTest::newRow("loopback") << true << "127.0.0.5"
                              << "80"
                              << "admin" << badIp;
    QTest::newRow("broadcast") << true << "255.255.255.255"
                               << "80"
                               << "admin" << badIp;
    QTest::newRow("last octet 0") << true << "192.168.1.0"
                                  << "80"
                                  << "admin" << badIp;
    QTest::newRow("empty port") << true << "192.168.1.20"
                                << ""
                                << "admin"
                                << "The port cannot be empty.";
    // Two inputs are wrong here, the empty user and port 81, and only the first complaint appears.
    // The row fixes the order of the checks.
    QTest::newRow("user checked before port 81") << true << "192.168.1.20"
                                                 << "81"
                                                 << ""
                                                 << "The username cannot be empty.";
    // Port 81 lies inside the range of 1 to 65535 but is refused all the same, with a message of
    // its own.
    QTest::newRow("port 81") << true << "192.168.1.20"
                             << "81"
                             << "admin"
                             << "The port 81 is disabled.";
    QTest::newRow("accepted") << true << "192.168.1.20"
                              << "80"
                              << "admin"
                              << "";
    QTest::newRow("credentials only, empty user") << false << ""
                                                  << ""
                                                  << ""
                                                  << "The username cannot be empty.";
    QTest::newRow("credentials only") << false << ""
                                      << ""
                                      << "admin"
                                      << "";
}

void TestView::loginDialogChecksInput()
{
    QFETCH(bool, addressMode);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(QString, message);
    CLoginDlg dialog;
    dialog.setWindowTitle(QStringLiteral("Add"));
    dialog.showAddrInput(addressMode);
    if (addressMode) {
        dialog.ipWidget()->setText(ip);
        dialog.portEdit()->setText(port);
    }
    dialog.userEdit()->setText(user);
    // An empty password is allowed, and the accepted rows check that it comes back empty.
    dialog.passwordEdit()->clear();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.okButton()->click();
    // One click gives at most one message, and a message excludes acceptance: a refused dialog
    // stays open with its input.
    QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(accepted.size(), message.isEmpty() ? 1 : 0);
    if (!message.isEmpty()) {
        // The input stays as typed.
        QCOMPARE(dialog.userEdit()->text(), user);
        return;
    }
    stDevLoginInfo info;
    dialog.getLoginInfo(info);
    // Without the address part the result has an empty address and port 0, so the fields the user
    // could not see never reach the caller.
    QCOMPARE(info.strIP, addressMode ? ip : QString());
    QCOMPARE(info.nPort, addressMode ? 80u : 0u);
    QCOMPARE(info.strUser, user);
    QVERIFY(info.strPassword.isEmpty());
}

void TestView::loginDialogAddressModeAndLimits()
{
    // The argument decides about the note: 1 shows it and 0 hides it. The address part is off in a
    // new dialog until showAddrInput asks for it.
    CLoginDlg dialog(1);
    QVERIFY(!dialog.isAddrMode());
    // isHidden is used because the dialog itself has not been shown yet; isVisible would be false
    // for each child, whatever its own setting.
    QVERIFY(dialog.ipFrame()->isHidden());
    QVERIFY(dialog.portEdit()->isHidden());
    QVERIFY(dialog.portLabel()->isHidden());
    QVERIFY(!dialog.noteLabel()->isHidden());
    QCOMPARE(CLoginDlg(0).noteLabel()->isHidden(), true);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Login"));

    dialog.showAddrInput(true);
    QVERIFY(dialog.isAddrMode());
    QVERIFY(!dialog.ipFrame()->isHidden());
    QVERIFY(!dialog.portEdit()->isHidden());
    QCOMPARE(dialog.ipWidget()->text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(dialog.portEdit()->text(), QStringLiteral("80"));
    QCOMPARE(dialog.portEdit()->rangeMaximum(), qint64(65535));
    QCOMPARE(dialog.portEdit()->rangeMinimum(), qint64(1));
    stDevLoginInfo info;
    dialog.getLoginInfo(info);
    QVERIFY(info.strIP.isEmpty()); // first part 0

    // Out-of-range ports are corrected to the nearer bound when editing ends.
    dialog.portEdit()->setText(QStringLiteral("70000"));
    // setText takes 70000 as it is, and the correction comes only at the end of editing. The test
    // calls that step itself, since no focus change happens here.
    dialog.portEdit()->onEditEnd();
    QCOMPARE(dialog.portEdit()->text(), QStringLiteral("65535"));

    const QString longText(40, QLatin1Char('a'));
    // The length limits are checked with typed keys, which go to a dialog that is on screen. Of 40
    // letters, 32 are kept in each field.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.userEdit()->clear();
    QTest::keyClicks(dialog.userEdit(), longText);
    QCOMPARE(dialog.userEdit()->text().size(), 32);
    dialog.passwordEdit()->clear();
    QTest::keyClicks(dialog.passwordEdit(), longText);
    QCOMPARE(dialog.passwordEdit()->text().size(), 32);

    // Switching the address part off again must hide what switching it on had shown.
    dialog.showAddrInput(false);
    QVERIFY(dialog.ipFrame()->isHidden());
    QVERIFY(!dialog.isAddrMode());

    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.cancelButton()->click();
    QCOMPARE(rejected.size(), 1);
}

// Draws the page and the login dialog into image files for a person to look at. The test itself
// checks only that both can be shown and saved; it compares no pixels.
void TestView::rendersPageAndLoginDialog()
{
    auto page = makePage(2);
    QList<CUIDeviceBean> devices = filterFixture();
    // Mixes the rows for the picture: ids divisible by 5, such as 10 and 15, are recorders, and
    // those divisible by 7, such as 14 and 21, show a failed login.
    for (int id = 9; id <= 40; ++id)
        devices << dev(id, QStringLiteral("127.0.9.%1").arg(id), id % 5 ? 1 : 101, id % 7 ? 0 : 1);
    listDevices(*page, devices);
    select(*page, {2, 5});
    page->resize(1280, 720);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Marks the second row as hovered, so the picture also shows the look of the row under the
    // pointer.
    emit pageTable(*page)->entered(pageModel(*page)->index(1, 1));
    // The files go to the system's temporary directory under fixed names, so each run replaces the
    // pictures of the last one.
    QVERIFY(page->grab().save(QDir::tempPath() + QStringLiteral("/view_devlist_page.png")));

    CLoginDlg dialog;
    dialog.setWindowTitle(QStringLiteral("Add"));
    dialog.showAddrInput(true);
    dialog.userEdit()->setText(QStringLiteral("admin"));
    dialog.passwordEdit()->setText(QStringLiteral("secret"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(QDir::tempPath() + QStringLiteral("/view_login_dialog.png")));
}

QTEST_MAIN(TestView)
#include "tst_view.moc"
