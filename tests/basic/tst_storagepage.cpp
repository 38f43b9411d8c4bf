// The storage page of the basic configuration dialog and its details dialog against the stand-in
// fleet: the strategy and stream shown from the device's record and SD-card plan, the plan replies, the
// format question, the storage state collected per device (one device failing its read), the details
// table's texts, filter and pages, its cell painting, and closing the page while a collection runs.

#include "basic/basic_storageDelegate.h"
#include "basic/basic_storageDetailsDlg.h"
#include "basic/basic_storageTableModel.h"
#include "basic/basic_storageTableView.h"
#include "basic/basic_storageWgt.h"
#include "common/vx_customizedProduct.h"
#include "device/dev_operateStatus.h"
#include "support/basicfixture.h"
#include "support/enginefixture.h"
#include "widgets/commonpagewdt.h"
#include "widgets/custombasecombobox.h"
#include "widgets/embedbtn.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>

namespace {

// Key of the plan document in the fleet and of the raw replies in planReplies(). It has to equal
// the path the page requests, or neither would be answered.
const char kPlanPath[] = "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage";

// A device whose strategy record holds the recording mode and the stream for every policy, with a
// plan document (or none) and the storage state it reports.
QJsonObject storageDevice(const QString &ip, int mode, int stream, int plan, int state = 3)
{
    // Starts as zeros, so whatever is not written below reads as 0. The first eight bytes take two
    // integers, 0 and then the mode, which puts the mode at byte 4.
    QByteArray rec(ORVEX_STORAGE_STRATEGY_SIZE, '\0');
    const int32_t values[] = {0, mode};
    std::memcpy(rec.data(), values, sizeof(values));
    for (int offset :
         {ORVEX_STORAGE_OFF_STREAM_SCHEDULED, ORVEX_STORAGE_OFF_STREAM_MANUAL, ORVEX_STORAGE_OFF_STREAM_ALARM})
        std::memcpy(rec.data() + offset, &stream, 4);
    QJsonObject device{
        {QStringLiteral("ip"), ip},
        {QStringLiteral("type"), 1},
        {QStringLiteral("name"), QStringLiteral("Cam-%1").arg(ip.section(QLatin1Char('.'), 3, 3))},
        {QStringLiteral("records"), QJsonArray{QJsonObject{{QStringLiteral("command"), ORVEX_GET_CHL_STORAGE_STRATEGY},
                                                           {QStringLiteral("hex"), QString::fromLatin1(rec.toHex())}}}},
        {QStringLiteral("basic"),
         QJsonObject{{QStringLiteral("storage"), QJsonObject{{QStringLiteral("strategy"), mode == 0 ? 0 : 2},
                                                             {QStringLiteral("diskState"), state},
                                                             {QStringLiteral("totalMB"), 1048575},
                                                             {QStringLiteral("freeMB"), 1047552}}}}}};
    // A negative plan leaves the document out, and the device then answers from the strategy
    // above, which is 0 for mode 0 and 2 for any other mode.
    if (plan >= 0)
        device.insert(QStringLiteral("http"),
                      QJsonObject{{QLatin1String(kPlanPath), QJsonObject{{QStringLiteral("Enable"), plan}}}});
    return device;
}

// Makes a table row by hand, with no device or login behind it, for the tests of the model, the
// details dialog and the delegate. The free space comes before the total, as in the table's
// columns.
CUIDeviceBean storageBean(const QString &name, int state, int freeGb, int totalGb)
{
    CUIDeviceBean bean;
    bean.m_strDevName = name;
    bean.m_nStorage1 = state;
    bean.m_nStorage2 = freeGb;
    bean.m_nStorage3 = totalGb;
    return bean;
}

} // namespace

// The tests fall into two groups. Those of the page and of the collection load their own simulated
// fleet and check widgets, log lines and open handles. Those of the table, the filter and the
// painting work on rows from storageBean() and need no device. init() and cleanup() wrap both in a
// fresh rig session.
class TestStoragePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_rig.tearDown(); }
    void init();
    void cleanup();

    void strategyShownFromRecordAndPlan_data();
    void strategyShownFromRecordAndPlan();
    void planReplies_data();
    void planReplies();
    void formatAsksFirst();
    void collectsStorageStatePerDevice();
    void closingWhileCollecting();
    void tableTexts_data();
    void tableTexts();
    void englishCatalogueCorrectsTheNormalState();
    void modelTakesNoSelectionOrEdit();
    void detailsFilterAndPages();
    void detailsOpenOverTheirWindow();
    void delegateIndentsAndElides();

private:
    CBasicTestRig m_rig;
};

void TestStoragePage::initTestCase()
{
    m_rig.setUp();
    // Runs once, ahead of tableTexts(), which asks CTableModelFactory for a TYPE_STORAGE model.
    CBasicStorageTableModel::registerModelTypes();
}

void TestStoragePage::init()
{
    // Begins without a fleet. A test that needs devices calls loadSimFleet() itself, and does so
    // before logging in.
    QVERIFY(m_rig.begin());
}

void TestStoragePage::cleanup()
{
    m_rig.end();
}

void TestStoragePage::strategyShownFromRecordAndPlan_data()
{
    // The first two columns describe the device, the other three what the page must show for it.
    // The strategy is the index in the list: 0 manual, 1 scheduled, 2 alarm only, and -1 for no
    // choice.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("plan");
    QTest::addColumn<int>("strategy");
    QTest::addColumn<int>("stream");
    QTest::addColumn<bool>("streamEnabled");
    QTest::newRow("scheduled") << 1 << 1 << 1 << 1 << true;
    QTest::newRow("alarm only") << 1 << 0 << 2 << 1 << false;
    QTest::newRow("manual") << 0 << 0 << 0 << 1 << true;
    // Mode 0 together with a running plan fits none of the three strategies. Both lists then show
    // no choice, while the stream list stays enabled.
    QTest::newRow("manual with plan on: nothing") << 0 << 1 << -1 << -1 << true;
    // With -1 the device has no plan document. Mode 1 gives it the fleet strategy 2, so the plan
    // reads as off and the result equals the alarm-only row.
    QTest::newRow("no plan document") << 1 << -1 << 2 << 1 << false;
}

void TestStoragePage::strategyShownFromRecordAndPlan()
{
    QFETCH(int, mode);
    QFETCH(int, plan);
    QFETCH(int, strategy);
    QFETCH(int, stream);
    QFETCH(bool, streamEnabled);
    // A device without a plan document answers the plan of its fleet strategy: off here.
    QVERIFY(loadSimFleet(QJsonArray{storageDevice(QStringLiteral("127.0.1.10"), mode, 1, plan)}));
    // The login needs the fleet loaded above. The device goes into the rig's open list, and the
    // page gets a copy of it.
    m_rig.open.append(loggedInDevice(QStringLiteral("127.0.1.10"), 1));
    QList<CUIDeviceBean> list{m_rig.open.last()};
    CStorageCfgWgt page;
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    QCOMPARE(page.strategyCombo()->currentIndex(), strategy);
    QCOMPARE(page.streamCombo()->currentIndex(), stream);
    QCOMPARE(page.streamCombo()->isEnabled(), streamEnabled);
    QCOMPARE(page.device().m_bStorageFlag, plan == 1);
    // Filled with 9, which no row expects, so an entry that getStorageCfg() left untouched would
    // fail the comparison.
    int pair[2] = {9, 9};
    // The pair is strategy first, then stream. The call succeeds without a choice too and then
    // hands out -1 for both.
    QVERIFY(page.getStorageCfg(pair));
    QCOMPARE(pair[0], strategy);
    QCOMPARE(pair[1], stream);
    // Choosing another strategy than alarm-only enables the stream again.
    page.strategyCombo()->setCurrentIndex(0);
    QVERIFY(page.streamCombo()->isEnabled());
    // The list stands at 0 from the step before, so this is a real change in each data row,
    // including those that began on alarm only.
    page.strategyCombo()->setCurrentIndex(2);
    QVERIFY(!page.streamCombo()->isEnabled());
}

void TestStoragePage::planReplies_data()
{
    // The reply is the raw body the device sends. The other columns are the return value of
    // readPlanSDStorage(), the plan flag left in the device bean, and a log line, where empty
    // means none is checked.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("enabled") << R"({"Response": {"StatusString": "Succeed", "Data": {"Enable": 1}}})" << true << true
                             << QString();
    // Success and a running plan are separate results: this reply is accepted, yet the flag stays
    // false because nothing in it switches the plan on.
    QTest::newRow("no Response object counts as success") << R"({"Other": 1})" << true << false << QString();
    // The device's StatusString, here Busy, appears in the log in place of an error number.
    QTest::newRow("refused") << R"({"Response": {"StatusString": "Busy"}})" << false << false
                             << QStringLiteral("Dev(addr:127.0.1.10) GetPlanSDStorage failed,ErrorCode:Busy");
    // A Response object without StatusString cannot be read as a reply, so this fails in the
    // parsing step with another log line than a refusal.
    QTest::newRow("no status") << R"({"Response": {"StatusCode": 1}})" << false << false
                               << QStringLiteral("Dev(addr:127.0.1.10) Json2Response failed");
    QTest::newRow("not JSON") << "<html>" << false << false
                              << QStringLiteral("Dev(addr:127.0.1.10) GetPlanSDStorage ORVEX_HttpSendWithWait failed");
}

void TestStoragePage::planReplies()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(bool, flag);
    QFETCH(QString, logLine);
    // The plan is -1, so the device has no plan document of its own and the raw reply set below is
    // what answers the path.
    QJsonObject device = storageDevice(QStringLiteral("127.0.1.10"), 1, 0, -1);
    device.insert(QStringLiteral("faults"),
                  QJsonObject{{QStringLiteral("rawHttpReplies"), QJsonObject{{QLatin1String(kPlanPath), reply}}}});
    QVERIFY(loadSimFleet(QJsonArray{device}));
    CUIDeviceBean bean = loggedInDevice(QStringLiteral("127.0.1.10"), 1);
    m_rig.open.append(bean);
    // Called directly first, to see the return value and the flag by themselves. The page further
    // down repeats the read on its own.
    QCOMPARE(basicjobs::readPlanSDStorage(bean), ok);
    QCOMPARE(bean.m_bStorageFlag, flag);
    const QString log = m_rig.newLogText();
    if (!logLine.isEmpty())
        QVERIFY2(log.contains(logLine), qPrintable(log));
    // The page still fills its lists, and says the plan read failed.
    QList<CUIDeviceBean> list{bean};
    CStorageCfgWgt page;
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    // The record's mode is 1 in these rows, so the flag decides: on gives scheduled, off gives
    // alarm only. A failed read counts as off, which is why the list is filled even then.
    QCOMPARE(page.strategyCombo()->currentIndex(), flag ? 1 : 2);
    QCOMPARE(m_rig.newLogText().contains(QLatin1String("127.0.1.10 GetPlanSDStorage failed,ErrorCode:")), !ok);
}

void TestStoragePage::formatAsksFirst()
{
    CStorageCfgWgt page;
    // Created before the first click, so the count of 0 after the refusal covers that click as
    // well.
    QSignalSpy format(&page, &CStorageCfgWgt::sigFormatBtnClicked);
    // One queued answer, 0, refuses the first question. The second click finds no queued answer
    // and is taken as confirmed.
    m_rig.boxes().answers = {0};
    page.formatButton()->click();
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Are you sure you want to format the storage card?")});
    QCOMPARE(m_rig.boxes().boxes.first().firstButton, QStringLiteral("OK"));
    QCOMPARE(m_rig.boxes().boxes.first().secondButton, QStringLiteral("Cancel"));
    // A refusal must leave both traces of a format request alone, the mode flag and the signal.
    QVERIFY(!page.isFormatMode());
    QCOMPARE(format.count(), 0);
    page.formatButton()->click();
    QVERIFY(page.isFormatMode());
    QCOMPARE(format.count(), 1);
    // Both buttons share the format button's look.
    QCOMPARE(page.detailsButton()->objectName(), QStringLiteral("oFormatBtn"));
}

void TestStoragePage::collectsStorageStatePerDevice()
{
    // Host 12 accepts the login but fails one configuration command, and host 13 has a different
    // password and refuses the login. Both stand before host 14, so its result shows that the
    // collection goes on after a failure.
    QJsonObject failing = storageDevice(QStringLiteral("127.0.1.12"), 1, 0, 1);
    failing.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("failCommands"), QJsonArray{472}}});
    QJsonObject refusing = storageDevice(QStringLiteral("127.0.1.13"), 1, 0, 1);
    refusing.insert(QStringLiteral("password"), QStringLiteral("other"));
    QVERIFY(loadSimFleet(QJsonArray{storageDevice(QStringLiteral("127.0.1.10"), 1, 0, 1),
                                    storageDevice(QStringLiteral("127.0.1.11"), 1, 0, 1, 1), failing, refusing,
                                    storageDevice(QStringLiteral("127.0.1.14"), 1, 0, 1)}));
    // These devices are not logged in. The collection does its own logins and logouts, which the
    // handle count at the end relies on.
    QList<CUIDeviceBean> selected;
    for (int host = 10; host <= 14; ++host) {
        CUIDeviceBean bean = simDevice(QStringLiteral("127.0.1.%1").arg(host), 1);
        bean.m_strDevName = QStringLiteral("Cam-%1").arg(host);
        selected.append(bean);
    }
    // The page's own device has a separate login made by the test. It is the one handle still open
    // after the collection.
    m_rig.open.append(loggedInDevice(QStringLiteral("127.0.1.10"), 1));
    QList<CUIDeviceBean> first{m_rig.open.last()};
    CStorageCfgWgt page;
    page.initDevList(first);
    QVERIFY(pageLoaded(page));
    // Set up before the collection starts, so the finishing signal cannot be missed.
    QSignalSpy finished(&page, &CStorageCfgWgt::sigStorageWgtFinshed);
    page.showWait();
    page.loadStorageInfo(selected);
    QVERIFY(finished.wait(10000));
    // The wait widget was put up by showWait() before the start; the end of the collection has to
    // take it down without further help.
    QVERIFY(!page.waitWidget()->isVisible());

    // The rows keep the order of the selection, so index 0 is host 10 and index 4 is host 14.
    const QList<CUIDeviceBean> &rows = page.pageList();
    QCOMPARE(rows.size(), 5);
    // 1,048,575 MB of space, 1,047,552 free: 1,023 whole GB each.
    QCOMPARE(rows.at(0).m_nStorage1, 3);
    // Free space: 1,047,552 / 1,024 is exactly 1,023. The total on the next line is 1,048,575 /
    // 1,024, just under 1,024, and is cut to 1,023 instead of being rounded up.
    QCOMPARE(rows.at(0).m_nStorage2, 1023);
    QCOMPARE(rows.at(0).m_nStorage3, 1023);
    QCOMPARE(rows.at(0).m_lOperateStatus, qint64(OPERATE_LOGIN_SUCCEED));
    QCOMPARE(rows.at(1).m_nStorage1, 1);
    // The device whose read failed shows nothing of its neighbour's: unknown.
    QCOMPARE(rows.at(2).m_nStorage1, -1);
    QCOMPARE(rows.at(2).m_nStorage2, -1);
    QCOMPARE(CBasicStorageTableModel::cellText(rows.at(2), CBasicStorageTableModel::COL_DISK_STATE),
             QStringLiteral("-"));
    // A device that refuses the login keeps what it had.
    QCOMPARE(rows.at(3).m_lOperateStatus, qint64(OPERATE_LOGIN_FAILED));
    QCOMPARE(rows.at(3).m_nStorage1, -1);
    // This device comes after the failed read and the refused login and still has its normal
    // state.
    QCOMPARE(rows.at(4).m_nStorage1, 3);
    const QString log = m_rig.newLogText();
    QVERIFY(log.contains(QLatin1String("127.0.1.12 ORVEX_GetDevConfig-ORVEX_GET_STORAGE_STATUS failed,ErrorCode:7")));
    QVERIFY(log.contains(QLatin1String("127.0.1.13 ORVEX_Login failed,ErrorCode:2")));
    // Every handle of the collection is logged out again (the page's own device stays in).
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 1);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), 0);
    // The details dialog shows the collection.
    QCOMPARE(page.detailsDlg()->pageRows().size(), 5);
    // Column 3 is the total capacity. Reading it through the table's model shows that the
    // collected rows reached the dialog's view, not just its list.
    QCOMPARE(page.detailsDlg()->table()->model()->index(0, 3).data(VX_ROLE_TEXT).toString(), QStringLiteral("1023"));
}

void TestStoragePage::closingWhileCollecting()
{
    // Slow devices: the page is gone long before the collection ends, which must touch nothing of it.
    QJsonArray devices;
    QList<CUIDeviceBean> selected;
    for (int host = 10; host < 16; ++host) {
        QJsonObject device = storageDevice(QStringLiteral("127.0.1.%1").arg(host), 1, 0, 1);
        // The delay of 30 ms over six devices keeps the collection running while the block below
        // ends.
        device.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("latencyMs"), 30}});
        devices.append(device);
        selected.append(simDevice(QStringLiteral("127.0.1.%1").arg(host), 1));
    }
    QVERIFY(loadSimFleet(devices));
    {
        // The inner block ends the page's life while its collection is at work, so the destructor
        // runs in the middle of it.
        CStorageCfgWgt page;
        page.loadStorageInfo(selected);
        // True straight after the call, because loadStorageInfo() returns without waiting for the
        // devices.
        QVERIFY(page.isCollecting());
        // A second collection started meanwhile replaces the first.
        page.loadStorageInfo(selected);
    }
    // Waits for the pool's threads, so that no worker is still logging in when the handles are
    // counted.
    QThreadPool::globalInstance()->waitForDone();
    // No device was logged in by the test itself, so zero is expected here. Handles of both
    // collections, the replaced one and the abandoned one, must be given back although no page is
    // left. The macro keeps processing events while it retries.
    QTRY_COMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

void TestStoragePage::tableTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("cells");
    // The cells are name, state, remaining and total capacity. The misspelt state is the source
    // text; englishCatalogueCorrectsTheNormalState() covers its translation.
    QTest::newRow("normal") << 3 << QStringList{"Cam-01", "Noraml", "1023", "3725"};
    // The row behind this has the same capacities as the normal one. They give way to dashes
    // because the state is not 3.
    QTest::newRow("unformatted") << 1 << QStringList{"Cam-01", "Unformatted", "-", "-"};
    QTest::newRow("none") << 0 << QStringList{"Cam-01", "No exists", "-", "-"};
    QTest::newRow("initializing") << 8 << QStringList{"Cam-01", "Initializing", "-", "-"};
    // A code without a text shows a dash like an unread state; the number itself is not displayed.
    QTest::newRow("unknown code") << 12 << QStringList{"Cam-01", "-", "-", "-"};
    QTest::newRow("unread") << -1 << QStringList{"Cam-01", "-", "-", "-"};
}

void TestStoragePage::tableTexts()
{
    QFETCH(int, state);
    QFETCH(QStringList, cells);
    QList<CUIDeviceBean> rows{storageBean(QStringLiteral("Cam-01"), state, 1023, 3725)};
    // The model is given the addresses of the view and the rows. Both are declared before it and
    // so outlive it.
    CBasicStorageTableView view;
    std::unique_ptr<CVXTableModel> model(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_STORAGE, &view, &rows));
    // The factory hands back the base class, so the cast is what proves that the storage model was
    // made.
    QVERIFY(qobject_cast<CBasicStorageTableModel *>(model.get()));
    QCOMPARE(model->columnCount(), 4);
    QStringList got;
    for (int column = 0; column < 4; ++column)
        got.append(model->index(0, column).data(VX_ROLE_TEXT).toString());
    QCOMPARE(got, cells);
    // The three leading spaces belong to the header text and are part of the comparison.
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("   Remaining Capacity(GB)"));
}

void TestStoragePage::englishCatalogueCorrectsTheNormalState()
{
    // The source keeps the state text as the program has always written it; the shipped English catalogue
    // shows it corrected.
    CCustomizedProduct::instance()->load();
    QTranslator english;
    // A catalogue that cannot be loaded stops the test here, before a translator is installed.
    QVERIFY(english.load(CCustomizedProduct::instance()->qmFilePath(QStringLiteral("Eng"))));
    QVERIFY(QCoreApplication::installTranslator(&english));
    // The text is fetched while the catalogue is installed and compared after it is removed. A
    // failing comparison leaves the function at once and would otherwise leave the translator in
    // place for the tests that follow.
    const QString text = CBasicStorageTableModel::diskStateText(3);
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(text, QStringLiteral("Normal"));
    // The source text is back as soon as the catalogue is gone, so diskStateText() translates on
    // each call and keeps no earlier result.
    QCOMPARE(CBasicStorageTableModel::diskStateText(3), QStringLiteral("Noraml"));
}

void TestStoragePage::modelTakesNoSelectionOrEdit()
{
    QList<CUIDeviceBean> rows{storageBean(QStringLiteral("A"), 3, 1, 2), storageBean(QStringLiteral("B"), 3, 1, 2)};
    // Gives the first row an id that selectedIds() can report and that differs from the second
    // row's.
    rows[0].m_lDevId = 7;
    CBasicStorageTableView view;
    CBasicStorageTableModel model(&view, &rows);
    view.setModel(&model);
    QCOMPARE(model.flags(model.index(0, 0)), Qt::NoItemFlags);
    // The missing item flags stop the view, not the code: setData() with Qt::UserRole still marks
    // the row. The value 2 selects it and 0 releases it.
    QVERIFY(model.setData(model.index(0, 1), 2, Qt::UserRole));
    QCOMPARE(model.selectedIds(), QList<qint64>{7});
    QVERIFY(model.setData(model.index(0, 1), 0, Qt::UserRole));
    QVERIFY(model.selectedIds().isEmpty());
    // Selecting everything has no effect in this model, unlike marking a single row above.
    model.selectAllRows();
    QVERIFY(model.selectedIds().isEmpty());
    // A header click hides the sort indicator and leaves the order.
    view.show();
    // Switched on by hand so that the click has an indicator to hide.
    view.horizontalHeader()->setSortIndicatorShown(true);
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view.horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    QVERIFY(!view.horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(rows.first().m_strDevName, QStringLiteral("A"));
}

void TestStoragePage::detailsFilterAndPages()
{
    CStorageDetailsDlg dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Storage Resource Status"));
    // A null model is accepted; the dialog's table still has a model afterwards, as the row count
    // below reads from it.
    dlg.setTableModel(nullptr);
    QList<CUIDeviceBean> all;
    // The numbers are padded to three digits, Cam-000 to Cam-249, so a keyword such as Cam-02
    // matches one run of ten names. The two extra rows test a match inside a name and the letter
    // case.
    for (int i = 0; i < 250; ++i)
        all.append(storageBean(QStringLiteral("Cam-%1").arg(i, 3, 10, QLatin1Char('0')), 3, 10, 20));
    all.append(storageBean(QStringLiteral("MyCam"), 3, 10, 20));
    all.append(storageBean(QStringLiteral("camera"), 3, 10, 20));
    dlg.setDevList(all);
    // 252 rows in pages of 100 make three pages of 100, 100 and 52.
    QCOMPARE(dlg.pageRows().size(), 100);
    QCOMPARE(dlg.pager()->getTotalCount(), 252);
    QCOMPARE(dlg.table()->model()->rowCount(), 100);

    // Page 3 of 100: rows 200 to 251.
    dlg.pager()->slotBtnNextClicked();
    dlg.pager()->slotBtnNextClicked();
    QCOMPARE(dlg.pager()->getCurrentPage(), 3);
    QCOMPARE(dlg.pageRows().size(), 52);
    QCOMPARE(dlg.pageRows().first().m_strDevName, QStringLiteral("Cam-200"));

    // The keyword is case-sensitive and keeps the order; page 3 no longer exists for the matches.
    dlg.searchEdit()->setText(QStringLiteral("Cam-02"));
    // Typing alone has already filtered the rows. The button becomes active with a keyword, and
    // its click further down clears the search.
    QVERIFY(dlg.searchButton()->isEnabled());
    // Cam-020 to Cam-029 are the ten matches, all on one page.
    QCOMPARE(dlg.matchingRows().size(), 10);
    QCOMPARE(dlg.pageRows().size(), 10);
    QCOMPARE(dlg.pageRows().first().m_strDevName, QStringLiteral("Cam-020"));
    QCOMPARE(dlg.pager()->getCurrentPage(), 1);
    dlg.searchEdit()->setText(QStringLiteral("Cam"));
    // The 250 numbered names and MyCam contain the keyword, which makes 251. The lower-case camera
    // does not.
    QCOMPARE(dlg.matchingRows().size(), 251);
    QCOMPARE(dlg.matchingRows().last().m_strDevName, QStringLiteral("MyCam"));
    // Nothing matches: an empty table and no pager.
    dlg.searchEdit()->setText(QStringLiteral("nothing"));
    QVERIFY(dlg.pageRows().isEmpty());
    QVERIFY(dlg.pager()->isHidden());
    // Clearing brings everything back with the inactive icon.
    dlg.searchButton()->click();
    QVERIFY(dlg.searchEdit()->text().isEmpty());
    QVERIFY(!dlg.searchButton()->isEnabled());
    QCOMPARE(dlg.matchingRows().size(), 252);
    QVERIFY(!dlg.pager()->isHidden());

    // A new collection starts again on the first 100 rows, whatever the pager showed.
    dlg.pager()->slotBtnNextClicked();
    // Long enough for a second page, 100 and 20 rows, so going back to page 1 is a real change
    // from the page chosen just before.
    QList<CUIDeviceBean> fewer = all.mid(0, 120);
    dlg.setDevList(fewer);
    QCOMPARE(dlg.pager()->getCurrentPage(), 1);
    QCOMPARE(dlg.pageRows().size(), 100);
    QCOMPARE(dlg.pager()->getPerNumber(), 100);
}

void TestStoragePage::detailsOpenOverTheirWindow()
{
    // The page sits inside the configuration dialog, away from the screen's corner.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The window is the page's parent and deletes it, so the page is a plain pointer here.
    auto *page = new CStorageCfgWgt(&window);
    layout->addWidget(page);
    window.setGeometry(50, 40, 760, 520);
    window.show();
    // The position of the window is compared later, so it has to be on screen before the dialog is
    // placed over it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The details are filled by a collection before they are asked for.
    QVERIFY(loadSimFleet(QJsonArray{storageDevice(QStringLiteral("127.0.1.10"), 1, 0, 1)}));
    m_rig.open.append(loggedInDevice(QStringLiteral("127.0.1.10"), 1));
    QList<CUIDeviceBean> first{m_rig.open.last()};
    page->initDevList(first);
    QVERIFY(pageLoaded(*page));
    QSignalSpy finished(page, &CStorageCfgWgt::sigStorageWgtFinshed);
    page->showWait();
    QList<CUIDeviceBean> selected{simDevice(QStringLiteral("127.0.1.10"), 1)};
    page->loadStorageInfo(selected);
    QVERIFY(finished.wait(10000));
    // Looks at the dialog once it is up, then closes it.
    QRect shown;
    // The click on the details button does not return while the modal dialog is open, so the timer
    // has to be running beforehand. It ticks inside the dialog's own event loop.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&shown, &closer]() {
        // Until the dialog is up there is no active modal widget, and the timer simply tries again
        // 10 ms later.
        if (QWidget *details = QApplication::activeModalWidget()) {
            // The frame is recorded before closing, and the timer stops once it has found the
            // dialog.
            shown = details->frameGeometry();
            details->close();
            closer.stop();
        }
    });
    closer.start(10);
    page->detailsButton()->click();
    // Still empty if no modal widget was ever seen, so this check proves the dialog opened at all.
    QVERIFY(!shown.isEmpty());
    // Centred over the window that holds the page, not at the screen's corner.
    const QRect over = window.frameGeometry();
    QVERIFY2(over.contains(shown), qPrintable(QStringLiteral("dialog at %1,%2").arg(shown.x()).arg(shown.y())));
    // Centres are whole pixels, so odd and even sizes can differ by a little; up to 4 pixels each
    // way are accepted.
    QVERIFY(qAbs(shown.center().x() - over.center().x()) <= 4 && qAbs(shown.center().y() - over.center().y()) <= 4);
}

void TestStoragePage::delegateIndentsAndElides()
{
    // Eighty wide letters cannot fit in a 200-pixel cell, so the first row forces the text to be
    // shortened.
    QList<CUIDeviceBean> rows{storageBean(QString(80, QLatin1Char('W')), 3, 10, 20),
                              storageBean(QStringLiteral("Short"), 3, 10, 20)};
    CBasicStorageTableView view;
    CBasicStorageTableModel model(&view, &rows);
    view.setModel(&model);
    CBasicStroageDelegate delegate(&view, &rows, 0);
    // The cell is 200 pixels wide; the picture leaves room to its right.
    QImage image(300, 48, QImage::Format_ARGB32);
    // A new QImage has undefined content, and the search for ink below needs a light background to
    // start from.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 48);
    // The cell is painted as focused, so a dark focus frame along its left edge would show up as
    // ink in the indent.
    option.state = QStyle::State_HasFocus | QStyle::State_Enabled;
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    // Nothing in the 20-pixel indent, text from there to the cell's right end and none past it, and the
    // light line along the bottom.
    const auto inkIn = [&image](const QRect &area) {
        // The loops include right() and bottom(), which for QRect are the last pixels inside. The
        // limit of 160 finds dark text but passes over white, at 255, and the line colour #D8D8D8,
        // at 216.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    return true;
        return false;
    };
    QVERIFY(!inkIn(QRect(0, 0, 19, 46)));
    QVERIFY(inkIn(QRect(20, 0, 60, 46)));
    // Ink in the last 30 pixels, 170 to 199, shows that the shortened text uses the cell up to its
    // end instead of stopping early.
    QVERIFY(inkIn(QRect(170, 0, 30, 46)));
    QVERIFY(!inkIn(QRect(201, 0, 99, 46)));
    // The cell is 48 pixels high, so row 47 is its last one. The areas searched above end at row
    // 45 and keep clear of this line.
    QCOMPARE(QColor(image.pixel(100, 47)), QColor(QStringLiteral("#D8D8D8")));
    // The editor takes the cell one pixel wider.
    QWidget editor;
    // The geometry comes from the option's rectangle, which still describes the first cell: 200
    // pixels wide becomes 201, with the position and height unchanged.
    delegate.updateEditorGeometry(&editor, option, model.index(1, 0));
    QCOMPARE(editor.geometry(), QRect(0, 0, 201, 48));
}

QTEST_MAIN(TestStoragePage)
#include "tst_storagepage.moc"
