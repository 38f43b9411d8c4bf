// Basic and advanced batches of the device configuration page over 100 simulated devices, through the
// real login manager, configuration engine and dialogs: at most 40 results in hand, every device counted
// (wrong passwords and time-outs among them), the round's result reflecting every device, every handle
// logged out once, and a dialog closed mid-batch still ending the batch without holding a place.

#include "adv/adv_cfgDlg.h"
#include "basic/basic_basicCfgDlg.h"
#include "basic/basic_dnsCfgWgt.h"
#include "basic/basic_dstCfgWgt.h"
#include "basic/basic_networkCfgWgt.h"
#include "basic/basic_timeCfgWgt.h"
#include "basicimport/basic_importDlg.h"
#include "db/dbmanager.h"
#include "devcfg/devcfg_importRun.h"
#include "devcfg/devcfg_mainWgt.h"
#include "support/advfakepages.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/msgboxrecorder.h"
#include "support/simfleet.h"
#include "widgets/custombasecombobox.h"
#include "widgets/ipwidget.h"
#include "widgets/tipinfo.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxtablemodel.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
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
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("latencyMs"), 2}, {QStringLiteral("simulatedSite"), true}}},
        {QStringLiteral("defaults"), QJsonObject{{QStringLiteral("user"), QStringLiteral("admin")},
                                                 {QStringLiteral("password"), QStringLiteral("123456")},
                                                 {QStringLiteral("mask"), QStringLiteral("255.255.255.0")},
                                                 {QStringLiteral("gateway"), QStringLiteral("127.5.0.254")}}},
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

    void basicBatchCountsEveryDevice_data();
    void basicBatchCountsEveryDevice();
    void advancedBatchCountsEveryDevice();
    void closingTheDialogMidBatchEndsTheBatch();
    void aFirstDeviceThatFailsGivesWayToTheNext();
    void aBatchWhoseDevicesAllFailOpensNoDialog();
    void aSaveDuringARoundIsRefused_data();
    void aSaveDuringARoundIsRefused();
    void aDeviceWideSaveAfterAnAdvancedSaveGoesToTheDevice();
    void aRefusedImageChangeShowsTheDeviceValues();
    void dialogsLeaveEveryDeviceCallToJobs_data();
    void dialogsLeaveEveryDeviceCallToJobs();
    void aRoundOfResultsRebuildsTheTableOnce();
    // Last: the device keeps its new address for the rest of the run.
    void anAddressChangeMovesTheDeviceInTheLists();

private:
    // Statuses of the page's device list: status -> number of devices.
    QMap<qint64, int> statusCounts() const;
    void checkEveryDeviceCounted();
    CBasicCfgDlg *openBasicDialog();
    CAdvCfgDlg *openAdvDialog();
    // Checks only the rows of the table.
    void checkOnly(const QList<int> &rows);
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
    // The dialog shows at once; its pages read the device as jobs.
    if (!tickUntil([this] { return !m_page->basicDialog()->isLoading(); }, 10000))
        return nullptr;
    return m_page->basicDialog();
}

CAdvCfgDlg *TestDevCfgBatch::openAdvDialog()
{
    m_page->slotAdvanceCfgBtnClicked();
    if (!tickUntil([this] { return m_page->advDialog() && m_page->advDialog()->isVisible(); }, 10000))
        return nullptr;
    return m_page->advDialog();
}

void TestDevCfgBatch::checkOnly(const QList<int> &rows)
{
    m_page->tableModel()->clearSelectRows();
    for (int row : rows)
        m_page->tableModel()->setData(m_page->tableModel()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
}

void TestDevCfgBatch::basicBatchCountsEveryDevice_data()
{
    // Each page's save reaches the further devices through the page's wiring to the engine.
    QTest::addColumn<int>("page");
    QTest::newRow("DNS") << int(CBasicCfgDlg::CfgDns);
    QTest::newRow("time") << int(CBasicCfgDlg::CfgTime);
    QTest::newRow("daylight saving") << int(CBasicCfgDlg::CfgDst);
}

void TestDevCfgBatch::basicBatchCountsEveryDevice()
{
    QFETCH(int, page);
    CBasicCfgDlg *dlg = openBasicDialog();
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Basic Config (100 devices selected)"));
    QCOMPARE(m_page->batchState(), int(CDevCfgMainWgt::BatchWaitFirst));
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    dlg->menuButton(page)->click();
    if (page == CBasicCfgDlg::CfgDns) {
        dlg->dnsPage()->preferredEdit()->setText(QStringLiteral("9.9.9.9"));
    } else if (page == CBasicCfgDlg::CfgTime) {
        dlg->timePage()->zoneCombo()->setCurrentIndex(15);
    } else {
        dlg->dstPage()->onButton()->setChecked(true);
        dlg->dstPage()->lists().at(0)->setCurrentIndex(3);
    }
    dlg->saveButton()->click();
    // A time save first reads the device's daylight-saving rules, as a job.
    QTRY_COMPARE(m_page->batchState(), int(CDevCfgMainWgt::BatchRunning));
    takeFirstTick();
    QVERIFY(tickUntil([&] { return finished.size() == 1; }));
    checkEveryDeviceCounted();
    // Five devices failed: the round is a failure, not the last device's success, and says how much.
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Completed. 95 device(s) succeeded, 5 device(s) failed."));
    QVERIFY(dlg->resultIcon()->styleSheet().contains(QLatin1String("dev_cfg_failed.png")));
    if (page == CBasicCfgDlg::CfgDns)
        QCOMPARE(recordText(readSimRecord(ipOf(77), ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE), ORVEX_DNS_OFF_PREFERRED),
                 QStringLiteral("9.9.9.9"));
    else if (page == CBasicCfgDlg::CfgTime)
        QCOMPARE(recordInt32(readSimRecord(ipOf(77), ORVEX_SIM_RECORD_TIME, ORVEX_TIME_CFG_SIZE), ORVEX_TIME_OFF_ZONE),
                 15);
    else
        QCOMPARE(recordInt32(readSimRecord(ipOf(77), ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE), ORVEX_DST_OFF_START), 4);
    // Only the dialog's device is still in hand, and logged in, until the dialog closes.
    QCOMPARE(m_page->loginQueue().inFlight(), 1);
    // The logouts run on the page's worker: their end is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 1, 30000);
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
    // The window is named after what it configures, in the task bar too, not after the program.
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Advanced Config (100 devices selected)"));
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
    // The pages show the device that logged in first, and say so.
    QVERIFY(dlg->valuesSource()->isVisible());
    QCOMPARE(dlg->valuesSource()->text(), QStringLiteral("Values of Camera 11 (127.5.0.11)"));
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

void TestDevCfgBatch::aSaveDuringARoundIsRefused_data()
{
    QTest::addColumn<bool>("advanced");
    QTest::newRow("basic") << false;
    QTest::newRow("advanced") << true;
}

void TestDevCfgBatch::aSaveDuringARoundIsRefused()
{
    QFETCH(bool, advanced);
    checkOnly({0, 1, 2});
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    // A save that carries the value, and the value a device holds afterwards.
    std::function<void(int)> save;
    std::function<int(int)> held;
    std::function<void()> close;
    if (advanced) {
        registerFakeAdvPages({AdvPageAudio});
        CAdvCfgDlg *dlg = openAdvDialog();
        QVERIFY(dlg);
        dlg->on_oAudioBtn_clicked();
        auto *page = static_cast<CFakeAudioPage *>(dlg->audioPage());
        save = [dlg, page](int value) {
            page->marker = value;
            dlg->on_oSaveBtn_clicked();
        };
        held = [](int i) {
            return recordInt32(readSimRecord(ipOf(i), ORVEX_SET_AUDIO_CFG - 1, ORVEX_AUDIO_CFG_SIZE, 1), 0);
        };
        close = [dlg] { dlg->onCloseDialog(); };
    } else {
        CBasicCfgDlg *dlg = openBasicDialog();
        QVERIFY(dlg);
        dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
        save = [dlg](int value) {
            dlg->dnsPage()->preferredEdit()->setText(QStringLiteral("9.9.9.%1").arg(value));
            dlg->saveButton()->click();
        };
        held = [](int i) {
            const QByteArray dns = readSimRecord(ipOf(i), ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE);
            return recordText(dns, ORVEX_DNS_OFF_PREFERRED).section(QLatin1Char('.'), 3).toInt();
        };
        close = [dlg] { dlg->closeButton()->click(); };
    }
    save(1);
    // The round's further devices are still logging in: a second save is refused, and says why.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->loginQueue().queued(), 2, 10000);
    const int shown = m_boxes.texts.size();
    save(2);
    QCOMPARE(m_boxes.texts.size(), shown + 1);
    QVERIFY2(m_boxes.texts.last().contains(QLatin1String("A save is in progress")), qPrintable(m_boxes.texts.last()));
    QVERIFY(tickUntil([&] { return finished.size() == 1; }));
    // Every device holds the record of the round it was handed in.
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(held(i), 1);
    // Once the round has ended, the next save is a round of its own.
    save(2);
    QVERIFY(tickUntil([&] { return finished.size() == 2; }));
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(held(i), 2);
    QCOMPARE(m_boxes.texts.size(), shown + 1);
    close();
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
    registerFakeAdvPages({});
}

void TestDevCfgBatch::dialogsLeaveEveryDeviceCallToJobs_data()
{
    QTest::addColumn<bool>("advanced");
    QTest::newRow("advanced") << true;
    QTest::newRow("basic") << false;
}

void TestDevCfgBatch::dialogsLeaveEveryDeviceCallToJobs()
{
    // Opening a dialog through the page (the login, its result, the dialog's reads) and closing it: no
    // device call answers on the window thread.
    QFETCH(bool, advanced);
    checkOnly({0});
    // The list does not know the device's type yet; the advanced dialog tells recorders from cameras, and
    // the login brings the type and channel count along.
    m_list[0].edit().m_lDevType = 0;
    m_list[0].edit().m_lChannelNum = 0;
    ORVEX_Sim_WatchThread(1);
    if (advanced) {
        CAdvCfgDlg *dlg = openAdvDialog();
        QVERIFY(dlg);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->isPageLoading(), kTestWaitMs);
        QCOMPARE(dlg->deviceList().first().m_lDevType, qint64(1));
        QCOMPARE(dlg->deviceList().first().m_lChannelNum, qint64(1));
        dlg->onCloseDialog();
    } else {
        CBasicCfgDlg *dlg = openBasicDialog();
        QVERIFY(dlg);
        dlg->closeButton()->click();
    }
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
    const int calls = ORVEX_Sim_WatchedThreadCalls();
    ORVEX_Sim_WatchThread(0);
    QCOMPARE(calls, 0);
}

void TestDevCfgBatch::aDeviceWideSaveAfterAnAdvancedSaveGoesToTheDevice()
{
    checkOnly({0});
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    // An advanced save addresses the camera's channel 1.
    registerFakeAdvPages({AdvPageAudio});
    QVERIFY(openAdvDialog());
    m_page->advDialog()->on_oAudioBtn_clicked();
    m_page->advDialog()->on_oSaveBtn_clicked();
    QVERIFY(tickUntil([&] { return finished.size() == 1; }));
    m_page->advDialog()->onCloseDialog();
    registerFakeAdvPages({});
    QTRY_VERIFY(!m_page->advDialog());
    // The list keeps the device's own channel.
    QCOMPARE(m_list.at(0)->m_lChannelId, qint64(-1));
    m_env.newLogText();

    // DNS is the device's: it is written to and read from the device itself.
    CBasicCfgDlg *dlg = openBasicDialog();
    QVERIFY(dlg);
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    dlg->dnsPage()->preferredEdit()->setText(QStringLiteral("1.1.1.1"));
    finished.clear();
    dlg->saveButton()->click();
    QVERIFY(tickUntil([&] { return finished.size() == 1; }));
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Saved!"));
    // The device is in no project: its result is normal, no error is logged.
    const QString log = m_env.newLogText();
    QVERIFY2(!log.contains(QLatin1String("ERROR")), qPrintable(log));
    const QByteArray dns = readSimRecord(ipOf(1), ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE);
    QCOMPARE(recordText(dns, ORVEX_DNS_OFF_PREFERRED), QStringLiteral("1.1.1.1"));
    dlg->closeButton()->click();
    QTRY_VERIFY(!m_page->basicDialog());
    dlg = openBasicDialog();
    QVERIFY(dlg);
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    QCOMPARE(dlg->dnsPage()->preferredEdit()->text(), QStringLiteral("1.1.1.1"));
    dlg->closeButton()->click();
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
}

void TestDevCfgBatch::aRefusedImageChangeShowsTheDeviceValues()
{
    checkOnly({0});
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    registerFakeAdvPages({AdvPageImage});
    CAdvCfgDlg *dlg = openAdvDialog();
    QVERIFY(dlg);
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    const int32_t before = recordInt32(readSimRecord(ipOf(1), ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE, 1), 0);
    QVERIFY(before != 99);
    // The device refuses the change the page made.
    QVERIFY(ORVEX_Sim_FailCommandCall(qPrintable(ipOf(1)), ORVEX_SET_IMAGE_ENHANCE, 1));
    image->marker = 99;
    image->calls.clear();
    emit image->sigCfgChanged();
    QVERIFY(tickUntil([&] { return finished.size() == 1; }));
    auto *text = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    QCOMPARE(text->text(), QStringLiteral("Unable to save!"));
    // The page shows again what the device holds, not the refused value, once it has read them again.
    QTRY_VERIFY_WITH_TIMEOUT(image->calls.contains(QStringLiteral("initImageCfg")), 20000);
    QCOMPARE(recordInt32(image->filled.at(1), 0), before);
    dlg->onCloseDialog();
    registerFakeAdvPages({});
    ORVEX_Sim_ClearFailures();
}

void TestDevCfgBatch::anAddressChangeMovesTheDeviceInTheLists()
{
    checkOnly({4});
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    QSignalSpy moved(m_page.get(), &CDevCfgMainWgt::sigRelationMdfIpSuccess);
    QSignalSpy states(m_page.get(), &CDevCfgMainWgt::sigUpdateDevState);
    CBasicCfgDlg *dlg = openBasicDialog();
    QVERIFY(dlg);
    dlg->menuButton(CBasicCfgDlg::CfgNetwork)->click();
    dlg->networkPage()->addressEdit()->setText(QStringLiteral("127.5.0.105"));
    dlg->saveButton()->click();
    QVERIFY2(tickUntil([&] { return finished.size() == 1; }, 5000), qPrintable(m_boxes.texts.join(QLatin1Char('|'))));
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Saved!"));
    QVERIFY(simAnswersAt(QStringLiteral("127.5.0.105")));
    // The page's list and, through the main window, the device list take the new address.
    QCOMPARE(m_list.at(4)->m_strIP, QStringLiteral("127.5.0.105"));
    QCOMPARE(moved.size(), 1);
    const auto entry = moved.first().first().value<CBatchEditNetAddrBean>();
    QCOMPARE(entry.m_lIndex, qint64(5));
    QCOMPARE(entry.m_strText2, ipOf(5));
    QCOMPARE(entry.m_strText3, QStringLiteral("127.5.0.105"));
    // The save's session ended with the old address: the device is logged in at the new one, so its row
    // shows it reachable there, in the page's list and in the state the device list takes.
    QVERIFY(!simAnswersAt(ipOf(5)));
    QVERIFY(tickUntil([&] { return m_list.at(4)->m_nLoginState == 1; }, 10000));
    QCOMPARE(m_list.at(4)->m_strIP, QStringLiteral("127.5.0.105"));
    QCOMPARE(m_list.at(4)->m_lOperateStatus, qint64(OPERATE_MODIFY_SUCCEED));
    const auto state = states.last().first().value<CUIDeviceBean>();
    QCOMPARE(state.m_lDevId, qint64(5));
    QCOMPARE(state.m_strIP, QStringLiteral("127.5.0.105"));
    QCOMPARE(state.m_nLoginState, 1);
    dlg->closeButton()->click();
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
}

void TestDevCfgBatch::aRoundOfResultsRebuildsTheTableOnce()
{
    // An OSD export of every device: its first logins pile up, and one tick takes 40 of them, each
    // writing its device's status into the list. The table is rebuilt once for all of them, after the
    // tick, and shows what every device holds.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("osd.csv"));
    CBasicImportDlg::setFileDialogHook([path](bool, const QString &, const QString &) { return path; });
    QSignalSpy rebuilt(m_page->tableModel(), &QAbstractItemModel::modelReset);
    m_page->refreshPage();
    const int perRefresh = rebuilt.count();
    QVERIFY(perRefresh > 0);
    const auto shownAsHeld = [this] {
        for (const CUIDeviceBean &shown : m_page->shownList()) {
            for (const CUIDeviceBean &held : m_list) {
                if (held.m_lDevId == shown.m_lDevId && held.m_lOperateStatus != shown.m_lOperateStatus)
                    return false;
            }
        }
        return true;
    };
    const auto changed = [this] {
        int n = 0;
        for (const CUIDeviceBean &held : m_list)
            n += held.m_lOperateStatus != OPERATE_NONE;
        return n;
    };

    m_page->slotoModifyOSDBtnClicked();
    QVERIFY(m_page->importDialog());
    m_page->importDialog()->slotExportTmpBtn();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->loginQueue().queued(), kDevices, 20000);
    rebuilt.clear();
    m_page->slotDealWithLoginedEvent();
    QCOMPARE(m_page->loginQueue().queued(), kDevices - CDevCfgLoginQueue::kMaxInFlight);
    QCOMPARE(changed(), CDevCfgLoginQueue::kMaxInFlight);
    QCOMPARE(rebuilt.count(), 0);
    QTRY_COMPARE(rebuilt.count(), perRefresh);
    QVERIFY(shownAsHeld());
    // Nothing else asks for it until the next tick.
    QTest::qWait(50);
    QCOMPARE(rebuilt.count(), perRefresh);

    // The rest of the round and the export: every device gets its result and its row shows it.
    TipInfo::instance()->messageLabel()->clear();
    QVERIFY(tickUntil(
        [] { return TipInfo::instance()->messageLabel()->text().startsWith(QStringLiteral("Completed.")); }, 20000));
    QTRY_VERIFY(!m_page->importRun()->isRunning() && m_page->loginQueue().inFlight() == 0);
    QTRY_VERIFY(shownAsHeld());
    const QMap<qint64, int> counts = statusCounts();
    QCOMPARE(counts.value(OPERATE_EXPORT_SUCCEED), kDevices - kWrongPassword.size() - kTimeout.size());
    QCOMPARE(counts.value(OPERATE_NONE), 0);
    // Far fewer rebuilds than results: two or more a device before.
    QVERIFY2(rebuilt.count() < kDevices * perRefresh, qPrintable(QString::number(rebuilt.count())));
    CBasicImportDlg::setFileDialogHook(nullptr);
}

QTEST_MAIN(TestDevCfgBatch)
#include "tst_devcfgbatch.moc"
