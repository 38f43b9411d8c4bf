// Basic and advanced batches of the device configuration page over 100 simulated devices, through the
// real login manager, configuration engine and dialogs: at most 40 results in hand, every device counted
// (wrong passwords and time-outs among them), the round's result reflecting every device, every handle
// logged out once, and a dialog closed mid-batch still ending the batch without holding a place.

#include "adv/adv_cfgDlg.h"
#include "basic/basic_basicCfgDlg.h"
#include "basic/basic_dnsCfgWgt.h"
#include "db/dbmanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "support/advfakepages.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/msgboxrecorder.h"
#include "support/simfleet.h"
#include "widgets/ipwidget.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxtablemodel.h"
#include "widgets/waitingdlg.h"

#include "orvexsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr int kDevices = 100;
const QSet<int> kWrongPassword{10, 20, 30};
const QSet<int> kTimeout{40, 50};

QString ipOf(int i)
{
    return QStringLiteral("127.5.0.%1").arg(i);
}

QByteArray fleet()
{
    QJsonArray devices;
    for (int i = 1; i <= kDevices; ++i) {
        QJsonObject device{
            {QStringLiteral("ip"), ipOf(i)},
            {QStringLiteral("type"), 1},
            {QStringLiteral("model"), QStringLiteral("IPC-B100")},
            {QStringLiteral("recordSet"), QJsonArray{QStringLiteral("camera"), QStringLiteral("stream-1080p")}}};
        if (kWrongPassword.contains(i))
            device.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("wrongPassword"), true}});
        if (kTimeout.contains(i))
            device.insert(QStringLiteral("faults"),
                          QJsonObject{{QStringLiteral("timeout"), true}, {QStringLiteral("timeoutMs"), 30}});
        devices.append(device);
    }
    const QJsonObject root{
        {QStringLiteral("settings"), QJsonObject{{QStringLiteral("latencyMs"), 2}}},
        {QStringLiteral("defaults"), QJsonObject{{QStringLiteral("user"), QStringLiteral("admin")},
                                                 {QStringLiteral("password"), QStringLiteral("123456")}}},
        {QStringLiteral("devices"), devices}};
    return withShippedRecordSets(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace

class TestDevCfgBatch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void basicBatchCountsEveryDevice();
    void advancedBatchCountsEveryDevice();
    void closingTheDialogMidBatchEndsTheBatch();
    void aFirstDeviceThatFailsGivesWayToTheNext();
    void aBatchWhoseDevicesAllFailOpensNoDialog();

private:
    // Statuses of the page's device list: status -> number of devices.
    QMap<qint64, int> statusCounts() const;
    void checkEveryDeviceCounted();
    CBasicCfgDlg *openBasicDialog();
    // Runs the page's tick until the condition holds (false after the time-out).
    bool tickUntil(const std::function<bool()> &done, int timeoutMs = 60000);
    // After a save: every further login result waits, then one tick takes as many as places are free.
    void takeFirstTick();

    CEngineTestEnv m_env;
    std::unique_ptr<CDevCfgMainWgt> m_page;
    CSharedBeanList m_list;
    CMsgBoxRecorder m_boxes;
    int m_unknownLogouts = 0;
};

void TestDevCfgBatch::initTestCase()
{
    m_env.setUp();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    QVERIFY(loadSimFleet(fleet()));
}

void TestDevCfgBatch::cleanupTestCase()
{
    CDbManager::CloseConnection();
    m_env.tearDown();
}

void TestDevCfgBatch::init()
{
    m_boxes.install();
    m_unknownLogouts = ORVEX_Sim_UnknownLogoutCount();
    m_list.clear();
    for (int i = 1; i <= kDevices; ++i) {
        CUIDeviceBean bean = simDevice(ipOf(i));
        bean.m_lDevId = i;
        bean.m_strModel = QStringLiteral("IPC-B100");
        bean.m_strDevName = QStringLiteral("Camera %1").arg(i);
        bean.m_lOperateStatus = OPERATE_NONE;
        m_list << bean;
    }
    m_page = std::make_unique<CDevCfgMainWgt>();
    // The page's 1 s tick runs by hand here, so that the logins pile up before a tick takes them.
    m_page->setLoginEventTickInterval(3600 * 1000);
    m_page->setFilteredList(&m_list);
    m_page->tableModel()->selectAllRows();
    QCOMPARE(m_page->tableModel()->selectedIds().size(), kDevices);
}

void TestDevCfgBatch::cleanup()
{
    m_page.reset();
    // Every handle the batch opened is logged out, each once.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 10000);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), m_unknownLogouts);
    m_boxes.uninstall();
}

QMap<qint64, int> TestDevCfgBatch::statusCounts() const
{
    QMap<qint64, int> counts;
    for (const CUIDeviceBean &bean : m_list)
        ++counts[bean.m_lOperateStatus];
    return counts;
}

void TestDevCfgBatch::checkEveryDeviceCounted()
{
    const QMap<qint64, int> counts = statusCounts();
    QCOMPARE(counts.value(OPERATE_SUCCEED), kDevices - kWrongPassword.size() - kTimeout.size());
    QCOMPARE(counts.value(OPERATE_LOGIN_FAILED), kWrongPassword.size());
    QCOMPARE(counts.value(OPERATE_LOGIN_TIMEOUT), kTimeout.size());
    for (const CUIDeviceBean &bean : m_list)
        QVERIFY2(!bean.m_lpUserID, qPrintable(bean.m_strIP));
    QVERIFY(m_page->loginQueue().highWater() <= CDevCfgLoginQueue::kMaxInFlight);
    // The bound was reached: the results piled up and waited.
    QCOMPARE(m_page->loginQueue().highWater(), CDevCfgLoginQueue::kMaxInFlight);
}

bool TestDevCfgBatch::tickUntil(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            m_page->slotDealWithLoginedEvent();
            return done();
        },
        timeoutMs);
}

void TestDevCfgBatch::takeFirstTick()
{
    QTRY_COMPARE_WITH_TIMEOUT(m_page->loginQueue().queued(), kDevices - 1, 20000);
    m_page->slotDealWithLoginedEvent();
    // The dialog's device holds one place; 39 results are taken, the other 60 wait.
    QCOMPARE(m_page->loginQueue().queued(), kDevices - CDevCfgLoginQueue::kMaxInFlight);
}

CBasicCfgDlg *TestDevCfgBatch::openBasicDialog()
{
    m_page->slotBasicCfgBtnClicked();
    if (!tickUntil([this] { return m_page->basicDialog() && m_page->basicDialog()->isVisible(); }, 10000))
        return nullptr;
    return m_page->basicDialog();
}

void TestDevCfgBatch::basicBatchCountsEveryDevice()
{
    CBasicCfgDlg *dlg = openBasicDialog();
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Basic Config (100 devices selected)"));
    QCOMPARE(m_page->batchState(), int(CDevCfgMainWgt::BatchWaitFirst));
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    dlg->dnsPage()->preferredEdit()->setText(QStringLiteral("9.9.9.9"));
    dlg->saveButton()->click();
    QCOMPARE(m_page->batchState(), int(CDevCfgMainWgt::BatchRunning));
    takeFirstTick();
    QVERIFY(tickUntil([&] { return finished.size() == 1; }));
    checkEveryDeviceCounted();
    // Five devices failed: the round is a failure, not the last device's success.
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Unable to save!"));
    QCOMPARE(recordText(readSimRecord(ipOf(77), ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE), ORVEX_DNS_OFF_PREFERRED),
             QStringLiteral("9.9.9.9"));
    // Only the dialog's device is still in hand, and logged in, until the dialog closes.
    QCOMPARE(m_page->loginQueue().inFlight(), 1);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 1);
    dlg->closeButton()->click();
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
    QCOMPARE(m_page->batchState(), int(CDevCfgMainWgt::BatchIdle));
    QTRY_VERIFY(!m_page->basicDialog());
}

void TestDevCfgBatch::advancedBatchCountsEveryDevice()
{
    registerFakeAdvPages({AdvPageAudio});
    m_page->slotAdvanceCfgBtnClicked();
    QVERIFY(tickUntil([this] { return m_page->advDialog() && m_page->advDialog()->isVisible(); }, 10000));
    CAdvCfgDlg *dlg = m_page->advDialog();
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    dlg->on_oAudioBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    dlg->on_oSaveBtn_clicked();
    QCOMPARE(m_page->batchState(), int(CDevCfgMainWgt::BatchRunning));
    takeFirstTick();
    QVERIFY(tickUntil([&] { return finished.size() == 1; }));
    checkEveryDeviceCounted();
    dlg->onCloseDialog();
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
    QTRY_VERIFY(!m_page->advDialog());
    registerFakeAdvPages({});
}

void TestDevCfgBatch::closingTheDialogMidBatchEndsTheBatch()
{
    CBasicCfgDlg *dlg = openBasicDialog();
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    dlg->menuButton(CBasicCfgDlg::CfgPort)->click();
    dlg->saveButton()->click();
    // Closed before any further device has logged in: their logins, failed ones included, still end.
    dlg->closeButton()->click();
    QVERIFY(tickUntil([&] { return finished.size() == 1; }));
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 10000);
    const QMap<qint64, int> counts = statusCounts();
    QCOMPARE(counts.value(OPERATE_LOGIN_FAILED), kWrongPassword.size());
    QCOMPARE(counts.value(OPERATE_LOGIN_TIMEOUT), kTimeout.size());

    // Nothing is left holding a place: the next batch starts as the first did.
    if (m_page->tableModel()->selectedIds().isEmpty())
        m_page->tableModel()->selectAllRows();
    QVERIFY(openBasicDialog());
    QCOMPARE(m_page->loginQueue().inFlight(), 1);
    m_page->basicDialog()->closeButton()->click();
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
}

void TestDevCfgBatch::aFirstDeviceThatFailsGivesWayToTheNext()
{
    m_page->tableModel()->clearSelectRows();
    // Rows follow the addresses: row 9 is 127.5.0.10, whose password is refused.
    for (int row : {9, 10, 11})
        m_page->tableModel()->setData(m_page->tableModel()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    CBasicCfgDlg *dlg = openBasicDialog();
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Basic Config (2 devices selected)"));
    QCOMPARE(m_list.at(9)->m_lOperateStatus, qint64(OPERATE_LOGIN_FAILED));
    QCOMPARE(m_page->batchCfgList().size(), 2);
    dlg->closeButton()->click();
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
}

void TestDevCfgBatch::aBatchWhoseDevicesAllFailOpensNoDialog()
{
    m_page->tableModel()->clearSelectRows();
    for (int row : {9, 19, 39})
        m_page->tableModel()->setData(m_page->tableModel()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    m_page->slotAdvanceCfgBtnClicked();
    QVERIFY(!m_page->waitWidget()->isHidden());
    QVERIFY(tickUntil([&] { return finished.size() == 1; }, 20000));
    QVERIFY(m_page->waitWidget()->isHidden());
    QVERIFY(!m_page->advDialog());
    QVERIFY(m_page->batchCfgList().isEmpty());
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
    QCOMPARE(m_page->batchState(), int(CDevCfgMainWgt::BatchIdle));
}

QTEST_MAIN(TestDevCfgBatch)
#include "tst_devcfgbatch.moc"
