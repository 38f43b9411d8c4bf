// What the device configuration page shows while it waits for a slow device, and the way out: the
// overlay over the first device's login and the advanced dialog's reads says what it waits for ("Logging
// in to ...", "Reading settings: n of m"); Stop, Escape and leaving the page end the wait on a device call
// the stand-in holds open, and nothing of the operation appears afterwards: no dialog, no message, no
// further read, every session logged out.

#include "adv/adv_cfgDlg.h"
#include "db/dbmanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "device/dev_jobRunner.h"
#include "devlist/basic_cloudServe.h"
#include "devlist/basic_devDetailsDlg.h"
#include "support/enginefixture.h"
#include "support/msgboxrecorder.h"
#include "support/simfleet.h"
#include "support/stopwait.h"
#include "widgets/basic_tableView.h"
#include "widgets/vxtablemodel.h"
#include "widgets/waitingdlg.h"

#include "orvexsim.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kCamera = QStringLiteral("127.6.0.1");

// A camera whose every call takes 100 ms, so that the opening's reads can be watched one by one.
QByteArray fleet()
{
    const QJsonObject camera{
        {QStringLiteral("ip"), kCamera},
        {QStringLiteral("type"), 1},
        {QStringLiteral("model"), QStringLiteral("IPC-W100")},
        {QStringLiteral("recordSet"), QJsonArray{QStringLiteral("camera"), QStringLiteral("stream-1080p")}},
        {QStringLiteral("cloud"), QJsonObject{{QStringLiteral("enabled"), true},
                                              {QStringLiteral("status"), 1},
                                              {QStringLiteral("server"), QStringLiteral("p2p.example.net")},
                                              {QStringLiteral("user"), QStringLiteral("u")},
                                              {QStringLiteral("registerCode"), QStringLiteral("RC-1")}}},
        {QStringLiteral("faults"), QJsonObject{{QStringLiteral("latencyMs"), 100}}}};
    const QJsonObject root{
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("latencyMs"), 0}, {QStringLiteral("simulatedSite"), true}}},
        {QStringLiteral("defaults"), QJsonObject{{QStringLiteral("user"), QStringLiteral("admin")},
                                                 {QStringLiteral("password"), QStringLiteral("123456")}}},
        {QStringLiteral("devices"), QJsonArray{camera}}};
    return withShippedRecordSets(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// A top-level window of the program that shows now: the dialogs of the page's operations.
template<class T> bool dialogShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<T *>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

} // namespace

class TestDevCfgWait : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openingSaysWhatItReads();
    void stopEndsTheAdvancedOpening_data();
    void stopEndsTheAdvancedOpening();
    void stopEndsTheRowWaits_data();
    void stopEndsTheRowWaits();

private:
    // Lets the page's tick and the jobs run on until nothing of the stopped operation can be left.
    void settle(QSignalSpy &logouts, int expectedLogouts);

    CEngineTestEnv m_env;
    std::unique_ptr<CDevCfgMainWgt> m_page;
    CSharedBeanList m_list;
    CMsgBoxRecorder m_boxes;
    QStringList m_modalTitles;
    QTimer m_modalWatch;
};

void TestDevCfgWait::initTestCase()
{
    m_env.setUp();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    QVERIFY(loadSimFleet(fleet()));
    // A dialog that runs modally is noted and closed, so that a wrongly opened one cannot hold the test.
    m_modalWatch.setInterval(10);
    connect(&m_modalWatch, &QTimer::timeout, this, [this] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            m_modalTitles << modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
}

void TestDevCfgWait::cleanupTestCase()
{
    CDbManager::CloseConnection();
    m_env.tearDown();
}

void TestDevCfgWait::init()
{
    m_boxes.install();
    m_modalTitles.clear();
    m_modalWatch.start();
    CUIDeviceBean bean = simDevice(kCamera);
    bean.m_lDevId = 1;
    bean.m_strModel = QStringLiteral("IPC-W100");
    m_list.clear();
    m_list << bean;
    m_page = std::make_unique<CDevCfgMainWgt>();
    m_page->setLoginEventTickInterval(20);
    m_page->setFilteredList(&m_list);
    m_page->tableModel()->selectAllRows();
    m_page->tableView()->setCurrentIndex(m_page->tableModel()->index(0, 1));
    m_page->resize(1000, 600);
    m_page->show();
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
}

void TestDevCfgWait::cleanup()
{
    ORVEX_Sim_HoldCalls(0);
    ORVEX_Sim_SetJournal(0);
    m_modalWatch.stop();
    // Hidden first, as the window's pages are when it closes: a shown top-level page would be hidden by
    // its own destructor after its lists went.
    m_page->hide();
    m_page.reset();
    QTRY_COMPARE(CDevJobRunner::pendingJobs(), 0);
    QTRY_COMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    m_boxes.uninstall();
}

void TestDevCfgWait::settle(QSignalSpy &logouts, int expectedLogouts)
{
    ORVEX_Sim_HoldCalls(0);
    QTRY_COMPARE(logouts.size(), expectedLogouts);
    QTRY_COMPARE(CDevJobRunner::pendingJobs(), 0);
    QTRY_COMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    // A few more ticks: a result still on its way would be dispatched by now.
    QTest::qWait(200);
    QCOMPARE(m_page->loginQueue().queued(), 0);
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
}

void TestDevCfgWait::openingSaysWhatItReads()
{
    // The dialog opened here is the one expected; shown without a loop of its own, it cannot hold the test,
    // and the watch must not close it before it is seen.
    m_modalWatch.stop();
    WaitWidget *overlay = m_page->waitWidget();
    QStringList captions;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (overlay->isVisible() && (captions.isEmpty() || captions.last() != overlay->caption()))
            captions << overlay->caption();
    });
    watch.start(1);
    m_page->slotAdvanceCfgBtnClicked();
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->caption(), QStringLiteral("Logging in to 127.6.0.1"));
    QTRY_VERIFY(m_page->advDialog() && m_page->advDialog()->isVisible());
    watch.stop();
    QVERIFY(overlay->isHidden());

    // The login, then each read in turn: the device, its channels, five image records and five scene
    // records of a camera.
    QCOMPARE(captions.first(), QStringLiteral("Logging in to 127.6.0.1"));
    const QRegularExpression reading(QStringLiteral("^Reading settings: (\\d+) of 12$"));
    int last = 0;
    int seen = 0;
    for (const QString &caption : captions.mid(1)) {
        const QRegularExpressionMatch match = reading.match(caption);
        QVERIFY2(match.hasMatch(), qPrintable(caption));
        QVERIFY(match.captured(1).toInt() > last);
        last = match.captured(1).toInt();
        ++seen;
    }
    // Each read takes 100 ms: most counts are seen however busy the machine.
    QVERIFY2(seen >= 3, qPrintable(captions.join(QLatin1Char('|'))));
    QVERIFY(m_boxes.texts.isEmpty());
    m_page->advDialog()->onCloseDialog();
    QTRY_VERIFY(!m_page->advDialog());
}

void TestDevCfgWait::stopEndsTheAdvancedOpening_data()
{
    QTest::addColumn<bool>("duringReads");
    QTest::addColumn<int>("way");
    QTest::newRow("login, Stop") << false << int(StopWay::Stop);
    QTest::newRow("login, Escape") << false << int(StopWay::Escape);
    QTest::newRow("login, page left") << false << int(StopWay::LeavePage);
    QTest::newRow("reads, Stop") << true << int(StopWay::Stop);
    QTest::newRow("reads, Escape") << true << int(StopWay::Escape);
    QTest::newRow("reads, page left") << true << int(StopWay::LeavePage);
}

void TestDevCfgWait::stopEndsTheAdvancedOpening()
{
    QFETCH(bool, duringReads);
    QFETCH(int, way);
    WaitWidget *overlay = m_page->waitWidget();
    QSignalSpy logouts(m_page.get(), &CDevCfgMainWgt::sigLogout);
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    if (!duringReads)
        ORVEX_Sim_HoldCalls(kTestWaitMs);
    m_page->slotAdvanceCfgBtnClicked();
    QVERIFY(overlay->isVisible());
    if (duringReads) {
        // Well into the image records, the next call is held open.
        QTRY_VERIFY(overlay->caption().startsWith(QStringLiteral("Reading settings: 4 of")) ||
                    overlay->caption().startsWith(QStringLiteral("Reading settings: 5 of")));
        ORVEX_Sim_SetJournal(1);
        ORVEX_Sim_HoldCalls(kTestWaitMs);
        QVERIFY(m_page->advDialog() && !m_page->advDialog()->isVisible());
    } else {
        QCOMPARE(overlay->caption(), QStringLiteral("Logging in to 127.6.0.1"));
    }

    stopWaitBy(StopWay(way), overlay, m_page.get());
    QVERIFY(overlay->isHidden());
    QVERIFY(!m_page->advDialog());
    QVERIFY(m_page->batchCfgList().isEmpty());
    QCOMPARE(m_page->batchState(), int(CDevCfgMainWgt::BatchIdle));
    // Nothing was configured: the device list is not refreshed for it.
    QCOMPARE(finished.size(), 0);

    // The device in hand is logged out at once; a login still under way once it answers.
    settle(logouts, 1);
    if (duringReads) {
        // The reading ended where it stood: the call held open, and none after it.
        QVERIFY2(takeSimJournal().size() <= 2, "the reads went on after the user stopped them");
    }
    QVERIFY(!m_page->advDialog());
    QVERIFY(!dialogShown<CAdvCfgDlg>());
    QVERIFY(m_modalTitles.isEmpty());
    QVERIFY(m_boxes.texts.isEmpty());
    QVERIFY(overlay->isHidden());
}

void TestDevCfgWait::stopEndsTheRowWaits_data()
{
    QTest::addColumn<bool>("cloud");
    QTest::addColumn<int>("way");
    QTest::newRow("details, Stop") << false << int(StopWay::Stop);
    QTest::newRow("details, page left") << false << int(StopWay::LeavePage);
    QTest::newRow("cloud, Escape") << true << int(StopWay::Escape);
}

void TestDevCfgWait::stopEndsTheRowWaits()
{
    QFETCH(bool, cloud);
    QFETCH(int, way);
    WaitWidget *overlay = m_page->waitWidget();
    QSignalSpy logouts(m_page.get(), &CDevCfgMainWgt::sigLogout);
    ORVEX_Sim_HoldCalls(kTestWaitMs);
    if (cloud)
        m_page->onCloudServe();
    else
        m_page->onDetails();
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->caption(), QStringLiteral("Logging in to 127.6.0.1"));

    stopWaitBy(StopWay(way), overlay, m_page.get());
    QVERIFY(overlay->isHidden());
    QVERIFY(m_page->batchCfgList().isEmpty());
    settle(logouts, 1);
    QVERIFY(!dialogShown<CDevDetailsDlg>());
    QVERIFY(!dialogShown<CCloudServeDlg>());
    QVERIFY(m_modalTitles.isEmpty());
    QVERIFY(m_boxes.texts.isEmpty());

    // The page takes the next operation as the first: its device's dialog comes once it has logged in.
    if (!m_page->isVisible()) {
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    // The row's details icon is clicked: the row becomes current.
    m_page->tableView()->setCurrentIndex(m_page->tableModel()->index(0, 1));
    m_page->onDetails();
    QTRY_COMPARE(m_modalTitles, QStringList{QStringLiteral("Details")});
    QTRY_VERIFY(overlay->isHidden());
}

QTEST_MAIN(TestDevCfgWait)
#include "tst_devcfgwait.moc"
