// The basic configuration dialog on a slow device: the pages read it as jobs while the window thread
// keeps turning, show what the device holds once it answers, keep the order in which the user learns of
// a failed read (the page first, its error when the read ends), and can be closed while they read.

#include "basic/basic_basicCfgDlg.h"
#include "basic/basic_dnsCfgWgt.h"
#include "basic/basic_portCfgWgt.h"
#include "basic/basic_storageWgt.h"
#include "basic/basic_timeCfgWgt.h"
#include "device/dev_jobRunner.h"
#include "support/basicfixture.h"
#include "support/enginefixture.h"
#include "support/loopprobe.h"
#include "widgets/custombasecombobox.h"
#include "widgets/ipwidget.h"
#include "widgets/vxlineedit.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Every call of the first device takes 600 ms (its pages' reads take a few seconds, long beside any
// stall of a loaded machine), of the second 150 ms.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "basic": {"dns": ["10.0.0.53", "10.0.0.54"], "httpPort": 8080,
     "httpsPort": 8443}, "faults": {"latencyMs": 600}},
    {"ip": "127.0.1.12", "type": 2, "faults": {"latencyMs": 150, "failCommands": [175]}},
    {"ip": "127.0.1.13", "type": 1, "basic": {"dns": ["10.9.9.1", "10.9.9.2"]}}
  ]
})";

} // namespace

class TestBasicCfgLoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_rig.setUp(); }
    void cleanupTestCase() { m_rig.tearDown(); }
    void init() { QVERIFY(m_rig.begin(QByteArray(kFleet))); }
    void cleanup();

    void readsWithoutHoldingTheWindow();
    void pageOpenedDuringTheReadIsCheckedWhenItEnds();
    void pageLeftDuringTheReadIsNotChecked();
    void batchOpensTheTimePageOnceRead();
    void timeSaveReadsWithoutHoldingTheWindow();
    void theDeviceHandedOverLastIsShown();
    void closingDuringTheReadIsSafe_data();
    void closingDuringTheReadIsSafe();
    void storagePageWaitsUnderOneOverlay_data();
    void storagePageWaitsUnderOneOverlay();

private:
    std::unique_ptr<CBasicCfgDlg> openOn(const QString &ip, qint64 type);

    CBasicTestRig m_rig;
};

void TestBasicCfgLoad::cleanup()
{
    // No read outlives its test, whatever became of its dialog.
    QTRY_COMPARE(CDevJobRunner::pendingJobs(), 0);
    m_rig.end();
}

std::unique_ptr<CBasicCfgDlg> TestBasicCfgLoad::openOn(const QString &ip, qint64 type)
{
    QList<CUIDeviceBean> list = m_rig.devices(ip, type);
    auto dlg = std::make_unique<CBasicCfgDlg>();
    dlg->initDevList(list);
    dlg->setSelectedDevList(list);
    dlg->setBatchMode(false);
    dlg->show();
    return dlg;
}

void TestBasicCfgLoad::readsWithoutHoldingTheWindow()
{
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    CBasicCfgDlg dlg;
    // The window thread turns while the DNS page still waits for its servers.
    CLoopProbe probe([&dlg] { return dlg.dnsPage()->preferredEdit()->text() != QLatin1String("10.0.0.53"); });
    probe.holdCalls(3);
    dlg.initDevList(list);
    dlg.show();
    QTRY_COMPARE_WITH_TIMEOUT(dlg.dnsPage()->preferredEdit()->text(), QStringLiteral("10.0.0.53"), 30000);
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the pages read the device");
    // What the pages show is what the device holds.
    const QByteArray dns = readSimRecord(QStringLiteral("127.0.1.10"), ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE, -1);
    QCOMPARE(dlg.dnsPage()->alternateEdit()->text(), recordText(dns, ORVEX_DNS_OFF_ALTERNATE));
    QTRY_COMPARE_WITH_TIMEOUT(dlg.portPage()->httpEdit()->text(), QStringLiteral("8080"), 30000);
    QCOMPARE(dlg.portPage()->httpsEdit()->text(), QStringLiteral("8443"));
}

void TestBasicCfgLoad::pageOpenedDuringTheReadIsCheckedWhenItEnds()
{
    auto dlg = openOn(QStringLiteral("127.0.1.12"), 2);
    QVERIFY(dlg->isPageLoading(CBasicCfgDlg::CfgDns));
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    // The page shows at once, waiting under the overlay of the page area; Save waits with it.
    QCOMPARE(dlg->shownType(), int(CBasicCfgDlg::CfgDns));
    QVERIFY(dlg->pageWaitWidget()->isVisible());
    QVERIFY(!dlg->saveButton()->isEnabled());
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    // Left for the name page while it waits, Save is as it was before; back on the page, it waits again.
    dlg->menuButton(CBasicCfgDlg::CfgName)->click();
    QVERIFY(dlg->saveButton()->isEnabled());
    QTRY_VERIFY(!dlg->pageWaitWidget()->isVisible());
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    QVERIFY(!dlg->saveButton()->isEnabled());
    // The read ends with its failure: the error the open check tells, then the page locked.
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get DNS configurations.")},
                              30000);
    QVERIFY(!dlg->pageWaitWidget()->isVisible());
    QVERIFY(!dlg->saveButton()->isEnabled());
    QVERIFY(!dlg->dnsPage()->preferredEdit()->isEnabled());
    // Opened again, the page says it again, as a page read before it was opened does.
    dlg->menuButton(CBasicCfgDlg::CfgName)->click();
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    QCOMPARE(m_rig.boxes().boxes.size(), 2);
}

void TestBasicCfgLoad::pageLeftDuringTheReadIsNotChecked()
{
    auto dlg = openOn(QStringLiteral("127.0.1.12"), 2);
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    QVERIFY(dlg->pageWaitWidget()->isVisible());
    // The user moves on to the port page before the DNS read ends: the port page is checked once its own
    // read ends, the DNS page says nothing.
    dlg->menuButton(CBasicCfgDlg::CfgPort)->click();
    QCOMPARE(dlg->shownType(), int(CBasicCfgDlg::CfgPort));
    QTRY_VERIFY_WITH_TIMEOUT(!dlg->isLoading(), 30000);
    QVERIFY(!dlg->pageWaitWidget()->isVisible());
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QVERIFY(dlg->saveButton()->isEnabled());
    QVERIFY(dlg->portPage()->httpEdit()->isEnabled());
}

void TestBasicCfgLoad::batchOpensTheTimePageOnceRead()
{
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    CBasicCfgDlg dlg;
    dlg.initDevList(list);
    QList<CUIDeviceBean> selected = list + m_rig.devices(QStringLiteral("127.0.1.13"), 1);
    dlg.setSelectedDevList(selected);
    dlg.setBatchMode(true);
    dlg.show();
    // The time page opens waiting for its read; then its controls follow what was read, without a word,
    // and Save is usable as for any batch.
    QCOMPARE(dlg.shownType(), int(CBasicCfgDlg::CfgTime));
    QVERIFY(dlg.pageWaitWidget()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.pageWaitWidget()->isVisible(), 30000);
    QVERIFY(dlg.saveButton()->isEnabled());
    QVERIFY(dlg.timePage()->zoneCombo()->isEnabled());
    QVERIFY(m_rig.boxes().boxes.isEmpty());
}

void TestBasicCfgLoad::timeSaveReadsWithoutHoldingTheWindow()
{
    auto dlg = openOn(QStringLiteral("127.0.1.10"), 1);
    QVERIFY(pageLoaded(*dlg));
    QSignalSpy sent(dlg.get(), &CBasicCfgDlg::sigSetTimeCfg);
    dlg->menuButton(CBasicCfgDlg::CfgTime)->click();
    QVERIFY(dlg->saveButton()->isEnabled());
    CLoopProbe probe([&sent] { return sent.isEmpty(); });
    probe.holdCalls(3);
    dlg->saveButton()->click();
    // The stored daylight-saving rules are read under the overlay, then the time goes out.
    QVERIFY(dlg->waitWidget()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 30000);
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the save read the device");
    QCOMPARE(sent.first().at(1).toByteArray().size(), ORVEX_TIME_CFG_SIZE + ORVEX_NTP_CFG_SIZE);
}

void TestBasicCfgLoad::theDeviceHandedOverLastIsShown()
{
    // The slow device's answer comes after the quick one's; the page shows the device it holds now.
    CDNSCfgWgt page;
    QList<CUIDeviceBean> slow = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    QList<CUIDeviceBean> quick = m_rig.devices(QStringLiteral("127.0.1.13"), 1);
    page.initDevList(slow);
    page.initDevList(quick);
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 30000);
    QCOMPARE(page.preferredEdit()->text(), QStringLiteral("10.9.9.1"));
    QCOMPARE(page.alternateEdit()->text(), QStringLiteral("10.9.9.2"));
    QVERIFY(!page.isLoading());
}

void TestBasicCfgLoad::closingDuringTheReadIsSafe_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::addColumn<bool>("discarded");
    QTest::newRow("Close button") << true << false;
    QTest::newRow("dialog destroyed") << false << false;
    // As the page lets it go: a page a turn, the dialog last.
    QTest::newRow("Close button, discarded") << true << true;
}

void TestBasicCfgLoad::closingDuringTheReadIsSafe()
{
    QFETCH(bool, closeButton);
    QFETCH(bool, discarded);
    auto dlg = openOn(QStringLiteral("127.0.1.10"), 1);
    QSignalSpy closed(dlg.get(), &DialogEx::sigCloseWindow);
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    QVERIFY(dlg->isLoading());
    if (closeButton) {
        // The overlay covers the pages only: Close stays usable and closes at once.
        dlg->closeButton()->click();
        QCOMPARE(closed.size(), 1);
        QVERIFY(!dlg->isVisible());
    }
    if (discarded) {
        QPointer<CBasicCfgDlg> going = dlg.get();
        dlg.release()->discard();
        QTRY_VERIFY_WITH_TIMEOUT(going.isNull(), 5000);
    }
    dlg.reset();
    // The reads end on their own; their results go nowhere.
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 30000);
    QVERIFY(m_rig.boxes().boxes.isEmpty());
}

void TestBasicCfgLoad::storagePageWaitsUnderOneOverlay_data()
{
    // The page reads its settings from the dialog's device and collects the storage status of the
    // selected devices; either may end first.
    QTest::addColumn<QString>("selected");
    QTest::newRow("settings read ends first") << QStringLiteral("127.0.1.12");
    QTest::newRow("storage status in first") << QStringLiteral("127.0.1.13");
}

void TestBasicCfgLoad::storagePageWaitsUnderOneOverlay()
{
    QFETCH(QString, selected);
    auto dlg = openOn(QStringLiteral("127.0.1.12"), 2);
    QList<CUIDeviceBean> collected = m_rig.devices(selected, selected == QLatin1String("127.0.1.12") ? 2 : 1);
    dlg->setSelectedDevList(collected);
    QVERIFY(dlg->isPageLoading(CBasicCfgDlg::CfgStorage));
    // Each turn, while the page reads its settings or collects the storage status: one overlay over it,
    // never two (the page dimmed twice, two animations) and never none.
    const WaitWidget *own = dlg->storagePage()->waitWidget();
    const WaitWidget *pageWait = dlg->pageWaitWidget();
    int turns = 0;
    QStringList faults;
    const auto look = [&] {
        const bool busy = dlg->isPageLoading(CBasicCfgDlg::CfgStorage) || dlg->storagePage()->isCollecting();
        const int shown = int(own->isVisible()) + int(pageWait->isVisible());
        if (busy && shown != 1)
            faults << QStringLiteral("turn %1: %2 overlays").arg(turns).arg(shown);
        ++turns;
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, look);
    dlg->menuButton(CBasicCfgDlg::CfgStorage)->click();
    look();
    watch.start(0);
    QTRY_VERIFY_WITH_TIMEOUT(!dlg->isPageLoading(CBasicCfgDlg::CfgStorage) && !dlg->storagePage()->isCollecting(),
                             30000);
    watch.stop();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join(QStringLiteral("; "))));
    QVERIFY(!own->isVisible());
    QVERIFY(!pageWait->isVisible());
}

QTEST_MAIN(TestBasicCfgLoad)
#include "tst_basiccfgload.moc"
