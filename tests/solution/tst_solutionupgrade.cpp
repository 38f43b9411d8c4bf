// The solution upgrade from end to end: the upgrade center with its engine, the solution page it
// builds, the solution and version services on a loopback HTTPS server, the packages on a loopback
// HTTP server and a project of stand-in cameras and a recorder with two channels. The user picks the
// solution in the wizard, goes to the device step (the recorder's channels come back as the device list
// page would send them), ticks everything and downloads and upgrades, in smart and in full mode; or
// downloads first and upgrades from the download result.

#include "common/common_func.h"
#include "device/dev_operateStatus.h"
#include "solution/ugd_solutionCase.h"
#include "solution/ugd_solutionDevTableModel.h"
#include "solution/ugd_solutionDevTableView.h"
#include "solution/ugd_solutionSettings.h"
#include "solution/ugd_soultionForm.h"
#include "solution/ugd_upgradeCaseTableModel.h"
#include "solution/ugd_upgradeCheck.h"
#include "solution/ugd_upgradeWizard.h"
#include "support/msgboxrecorder.h"
#include "support/solutionfixture.h"
#include "support/upgradefixture.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_centerForm.h"
#include "upgrade/ugd_download.h"
#include "widgets/custombasecombobox.h"
#include "widgets/waitingdlg.h"

#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace SolutionFixture;

namespace {
// Names the settings group for this suite's choices. init() removes that group, so each case opens
// the wizard with nothing stored and a blank solution box.
const QString kProject = QStringLiteral("Default Project");
const QString kRecorderIp = QStringLiteral("127.0.5.20");
// Upper limit for the polling waits. A wait ends as soon as its condition holds, so a passing run
// does not take this long.
constexpr int kWaitMs = 20000;

// One entry of the simulated fleet, with the version it starts with and the one its upgrade
// brings. Model, version and serial have to agree with the projectDevice() of the same address;
// init() writes both by hand.
QJsonObject fleetDevice(const QString &ip, int type, const QString &model, const QString &version, const QString &after,
                        const QJsonArray &channels = QJsonArray())
{
    QJsonObject device{{QStringLiteral("ip"), ip},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("model"), model},
                       {QStringLiteral("serial"), QStringLiteral("SN-") + ip},
                       {QStringLiteral("version"), version},
                       {QStringLiteral("upgrade"), QJsonObject{{QStringLiteral("version"), after}}}};
    if (!channels.isEmpty())
        device.insert(QStringLiteral("channels"), channels);
    return device;
}

// The project's record of a fleet device. The serial is put together as in fleetDevice(), from
// "SN-" and the address, so both sides describe one device.
CUIDeviceBean projectDevice(qint64 id, const QString &ip, qint64 type, const QString &model, const QString &version)
{
    CUIDeviceBean bean = simDevice(ip, type);
    bean.m_lDevId = id;
    bean.m_strModel = model;
    bean.m_strVersion = version;
    bean.m_strSerialNum = QStringLiteral("SN-") + ip;
    bean.m_strDevName = QStringLiteral("Device %1").arg(id);
    bean.m_strDevKey = bean.m_strSerialNum + ip + QStringLiteral("80");
    return bean;
}

// The recorder's channel list as the device list page hands it back.
SolutionDevTree channelAnswer(const CUIDeviceBean &recorder)
{
    // The tree is keyed by the parent's key list: the empty list holds the top rows, here the
    // recorder, and a list with the recorder's row key holds its channels.
    SolutionDevTree map;
    map[QStringList()] = {recorder};
    const QStringList key{deviceRowKey(recorder)};
    // The same ids 1 and 2 that init() gives the recorder's channels in the fleet.
    for (int id = 1; id <= 2; ++id) {
        // The copy keeps the recorder's address on the channel row; the lines below replace what
        // sets a channel apart.
        CUIDeviceBean row = recorder;
        row.m_lDevId = -1;
        row.m_strDevKind = channelRowKind();
        row.m_lChannelId = id;
        row.m_lDevType = 1;
        row.m_strModel = QStringLiteral("VX-IPC-20");
        row.m_strVersion = QStringLiteral("V2.4.0.1");
        // Channel 1 gets "CH1-SN-" and the address, so recorder and channels have three different
        // serials.
        row.m_strSerialNum = QStringLiteral("CH%1-").arg(id) + recorder.m_strSerialNum;
        row.m_strDevName = QStringLiteral("Channel %1").arg(id);
        // Has to be the list under which the row is filed in the map, so that row and tree name
        // the same parent.
        row.m_lstParentKeys = key;
        map[key].append(row);
    }
    return map;
}
} // namespace

class TestSolutionUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void matchedDevicesDownloadAndUpgrade_data();
    void matchedDevicesDownloadAndUpgrade();
    void downloadFirstThenUpgradeFromTheResult();

private:
    // Builds the center with its solution page and the project, and walks the wizard to its device step.
    void openDeviceStep(bool smart);
    QList<CUIDeviceBean> tableRows() const;
    qint64 statusOf(const QString &ip, qint64 channel = -1) const;
    QString counters() const;

    CUpgradeTestEnv m_env;
    CMsgBoxRecorder m_boxes;
    std::unique_ptr<CSolutionServiceStub> m_service;
    std::unique_ptr<CLoopbackHttpServer> m_packages;
    std::unique_ptr<CUpgradeCenterForm> m_center;
    // Taken from m_center and not deleted here. cleanup() clears it before the center goes, as it
    // would dangle afterwards.
    CSoultionUgdForm *m_page = nullptr;
    QList<CUIDeviceBean> m_devices;
    int m_channelRequests = 0;
};

void TestSolutionUpgrade::initTestCase()
{
    m_env.setUp();
    registerSignalTypes();
    // Short intervals keep the waits brief. They are set before any form is built, and
    // cleanupTestCase() puts the defaults back.
    CSoultionUgdForm::stTimings timings;
    timings.syncMs = 20;
    timings.unlockMs = 10;
    CSoultionUgdForm::setTimings(timings);
    CUpgradeCenterForm::stTimings center;
    center.refreshMs = 30;
    center.progressMs = 30;
    center.downloadHintMs = 10;
    CUpgradeCenterForm::setTimings(center);
    CSoultionUgdForm::registerPage();
}

void TestSolutionUpgrade::cleanupTestCase()
{
    CUgdSolutionPage::registerMaker(nullptr);
    CSoultionUgdForm::setTimings(CSoultionUgdForm::stTimings());
    CUpgradeCenterForm::setTimings(CUpgradeCenterForm::stTimings());
    m_env.tearDown();
}

void TestSolutionUpgrade::init()
{
    m_env.startCase(8);
    setCfgValue(QStringLiteral("UpgradeAutoCheck"), false);
    setCfgValue(QStringLiteral("UpgradeTaskEnable"), false);
    setCfgValue(QStringLiteral("UpgradeOnlinePath"), getAppDirPath() + QStringLiteral("UpgradeBag"));
    // Downloads go to this folder. A package left by an earlier case could stand in for the
    // download, and the check for exactly one package request would then fail.
    QDir(getAppDirPath() + QStringLiteral("UpgradeBag")).removeRecursively();
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.remove(SolutionSettings::groupName(kProject));
    m_boxes.install();
    // A DialogEx returns Rejected at once instead of blocking the case in a modal loop that no
    // user would end.
    DialogEx::setExecHook([](DialogEx *) { return int(QDialog::Rejected); });

    const QJsonArray channels{
        QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("version"), QStringLiteral("V2.4.0.1")}},
        QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("version"), QStringLiteral("V2.4.0.1")}}};
    QVERIFY(loadSimFleet(QJsonArray{fleetDevice(QStringLiteral("127.0.5.11"), 1, QStringLiteral("VX-IPC-20"),
                                                QStringLiteral("V2.4.0.1"), QStringLiteral("V2.6.0.0")),
                                    fleetDevice(QStringLiteral("127.0.5.12"), 1, QStringLiteral("VX-IPC-20"),
                                                QStringLiteral("V2.5.0.3"), QStringLiteral("V2.6.0.0")),
                                    fleetDevice(kRecorderIp, 101, QStringLiteral("VX-NVR-8"),
                                                QStringLiteral("V3.0.0.1"), QStringLiteral("V3.2.0.0"), channels),
                                    fleetDevice(QStringLiteral("127.0.5.13"), 1, QStringLiteral("VX-PTZ-1"),
                                                QStringLiteral("V1.0.0.0"), QStringLiteral("V1.1.0.0"))}));
    m_devices = {projectDevice(1, QStringLiteral("127.0.5.11"), 1, "VX-IPC-20", "V2.4.0.1"),
                 projectDevice(2, QStringLiteral("127.0.5.12"), 1, "VX-IPC-20", "V2.5.0.3"),
                 projectDevice(3, kRecorderIp, 101, "VX-NVR-8", "V3.0.0.1"),
                 projectDevice(4, QStringLiteral("127.0.5.13"), 1, "VX-PTZ-1", "V1.0.0.0")};

    m_service = std::make_unique<CSolutionServiceStub>();
    QVERIFY(m_service->start());
    m_packages = std::make_unique<CLoopbackHttpServer>();
    QVERIFY(m_packages->start());
    m_packages->setStandingReply("/pkg/fw.bin",
                                 CLoopbackHttpServer::Reply::ok(QByteArray(4096, 'f'), "application/octet-stream"));
    CLoopbackHttpServer &server = m_service->server();
    server.setStandingReply(
        kProfileListPath,
        CLoopbackHttpServer::Reply::ok(profileListReply("IPC", "Standard", {"V1.0", "V2.0"}), "application/json"));
    // This reply names V2.0 whatever version is asked for. That fits because V2.0 is the last
    // entry of the profile above, the one the case page picks.
    server.setStandingReply(kDetailPath,
                            CLoopbackHttpServer::Reply::ok(
                                detailReply("IPC", "Standard", "V2.0", m_service->url("/t/V2.0.csv"), "Spring line-up"),
                                "application/json"));
    m_service->serveTable("/t/V2.0.csv", tableOf({QStringLiteral("VX-IPC-20,V2.5.0.0,V2.6.0.0"),
                                                  QStringLiteral("VX-NVR-8,V3.1.0.0,V3.2.0.0")}));
    // The link contains the package server's host and port, so that server is started before the
    // reply is built.
    server.setStandingReply(
        kDownloadUrlPath,
        CLoopbackHttpServer::Reply::ok(
            downloadUrlReply(QStringLiteral("http://%1/pkg/fw.bin").arg(m_packages->hostPort())), "application/json"));
    m_channelRequests = 0;
}

void TestSolutionUpgrade::cleanup()
{
    // The center goes before the servers it talks to, so it is not left with requests to a server
    // that is gone.
    m_page = nullptr;
    m_center.reset();
    m_packages.reset();
    m_service.reset();
    DialogEx::setExecHook(nullptr);
    m_boxes.uninstall();
    m_env.endCase();
}

QList<CUIDeviceBean> TestSolutionUpgrade::tableRows() const
{
    return CSolutionMatcher::getAllRowDevs(m_page->deviceTable());
}

// An address alone is ambiguous for the recorder, whose channel rows share it. The default channel
// -1 picks a device's own row; -100 means there is no such row, which the cases use to prove that
// a device stayed out.
qint64 TestSolutionUpgrade::statusOf(const QString &ip, qint64 channel) const
{
    for (const CUIDeviceBean &row : tableRows()) {
        if (row.m_strIP == ip && row.m_lChannelId == channel)
            return row.m_lUpgradeStatus;
    }
    return -100;
}

QString TestSolutionUpgrade::counters() const
{
    return m_page->findChild<QLabel *>(QStringLiteral("labDevNum"))->text();
}

void TestSolutionUpgrade::openDeviceStep(bool smart)
{
    m_center = std::make_unique<CUpgradeCenterForm>();
    m_page = qobject_cast<CSoultionUgdForm *>(m_center->getUpgradeWgt(1));
    QVERIFY(m_page);
    // The stub serves HTTPS under its own CA, so the page has to be given that certificate.
    m_page->setExtraCaCertificates({m_service->caCertificate()});
    // The device list page's part: it fetches the recorder's channels and hands them back.
    connect(m_center.get(), &CUpgradeCenterForm::sigUpdateDevChnList, this, [this](QList<CUIDeviceBean> &devices) {
        ++m_channelRequests;
        for (const CUIDeviceBean &device : devices) {
            // One foreign device or another event type leaves the whole request unanswered. The
            // wait widget then stays up and the wait for it below fails.
            if (device.m_strIP != kRecorderIp || device.m_nEventType != 40)
                return;
        }
        SolutionDevTree answer = channelAnswer(devices.first());
        // The answer comes from the event loop after the signal has returned, not from inside the
        // center's own emit. With m_center as context the call is dropped if the center is
        // destroyed first.
        QTimer::singleShot(0, m_center.get(),
                           [this, answer]() mutable { m_center->slotUpdateDevChannelFinished(answer); });
    });
    m_center->switchProject(1, kProject);
    QMap<qint64, CUIDeviceBean> devices;
    for (const CUIDeviceBean &device : qAsConst(m_devices))
        devices.insert(device.m_lDevId, device);
    m_center->setDevMap(devices);
    m_center->show();
    QCOMPARE(m_center->updateSolutionInfo(1), 0);
    QVERIFY(m_page->isWizardShown());

    CUpgradeWizard *wizard = m_page->wizard();
    CUpgradeCase *casePage = wizard->casePage();
    QCOMPARE(casePage->caseBox()->currentIndex(), -1);
    if (!smart) {
        // Set before the toggle, which asks for confirmation at once; declining would leave smart
        // mode on.
        m_boxes.answer = 1;
        casePage->fullRadio()->setChecked(true);
    }
    // The checks after this do not wait, so the detail and the table must have arrived by the time
    // the call returns.
    casePage->caseBox()->setCurrentIndex(0);
    QCOMPARE(casePage->versionBox()->currentText(), QStringLiteral("V2.0"));
    // The table arrived: the models and their counts show on the case page.
    QCOMPARE(m_page->caseRows().size(), 2);
    QCOMPARE(casePage->tableModel()->rowCount(), 2);
    QCOMPARE(m_page->deviceMap().keys(), smart ? (QList<qint64>{1, 3}) : (QList<qint64>{1, 2, 3}));

    // Button 6 is Next. The recorder among the matched devices makes the check page wait for
    // channels, with one request expected.
    wizard->button(6)->click();
    QCOMPARE(m_page->pageState(), 1);
    QTRY_COMPARE(m_channelRequests, 1);
    CUpgradeCheck *check = wizard->checkPage();
    QTRY_VERIFY(check->waitWidget()->isHidden());
    // The recorder, its two channels and the matched cameras.
    QCOMPARE(check->countLabel()->text(), QString::number(smart ? 4 : 5));
}

void TestSolutionUpgrade::matchedDevicesDownloadAndUpgrade_data()
{
    QTest::addColumn<bool>("smart");
    QTest::newRow("smart mode") << true;
    QTest::newRow("full mode") << false;
}

void TestSolutionUpgrade::matchedDevicesDownloadAndUpgrade()
{
    QFETCH(bool, smart);
    openDeviceStep(smart);
    CUpgradeWizard *wizard = m_page->wizard();
    CUpgradeCheck *check = wizard->checkPage();
    // The recorder row expands to show its channels, then everything is ticked.
    const QList<CUIDeviceBean> before = check->tableView()->shownRows();
    // The loop runs over a copy because expanding adds channel rows to the view. The index stays
    // right: one row is expanded, and rows above it do not move.
    for (int row = 0; row < before.size(); ++row) {
        if (before.at(row).m_strIP == kRecorderIp && before.at(row).m_lChannelId == -1)
            emit check->tableView()->sigExpandRow(row);
    }
    // Smart mode shows device 1, the recorder and two channels, which makes 4; full mode adds
    // device 2.
    QCOMPARE(check->tableView()->shownRows().size(), smart ? 4 : 5);
    emit check->tableView()->horizontalHeader()->sectionPressed(0);
    QStringList ticked;
    for (const CUIDeviceBean &row : check->getCheckedDevList())
        ticked << QStringLiteral("%1/%2").arg(row.m_strIP).arg(row.m_lChannelId);
    QCOMPARE(ticked.size(), smart ? 4 : 5);
    // Created before the click, or status reports from the start of the run would be missed.
    QSignalSpy stored(m_center.get(), &CUpgradeCenterForm::sigSyncDevStatusToSql);
    m_boxes.answer = 1;
    wizard->button(5)->click();
    QVERIFY(!m_page->isWizardShown());
    // init() removed the stored group, so this value can only come from this run.
    QCOMPARE(SolutionSettings::value(kProject, SolutionSettings::kCaseVersion).toString(), QStringLiteral("V2.0"));

    QTRY_COMPARE_WITH_TIMEOUT(statusOf(QStringLiteral("127.0.5.11")), qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(statusOf(kRecorderIp), qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(statusOf(kRecorderIp, 1), qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    // Gathered for the message of the next check, which tells a missing channel row from one that
    // has not finished yet.
    QStringList shown;
    for (const CUIDeviceBean &row : tableRows())
        shown << QStringLiteral("%1/%2/%3/%4")
                     .arg(row.m_strIP)
                     .arg(row.m_lChannelId)
                     .arg(row.m_lDevId)
                     .arg(row.m_lUpgradeStatus);
    QVERIFY2(statusOf(kRecorderIp, 2) != -100,
             qPrintable(shown.join(QLatin1Char(' ')) + QLatin1String(" ticked: ") + ticked.join(QLatin1Char(' '))));
    QTRY_COMPARE_WITH_TIMEOUT(statusOf(kRecorderIp, 2), qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    if (smart)
        QCOMPARE(statusOf(QStringLiteral("127.0.5.12")), qint64(-100));
    else
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(QStringLiteral("127.0.5.12")), qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    // The model without a table row was never part of it.
    QCOMPARE(statusOf(QStringLiteral("127.0.5.13")), qint64(-100));
    const int rows = smart ? 4 : 5;
    QTRY_COMPARE_WITH_TIMEOUT(counters(), QStringLiteral("Total: %1; Upgrading: 0; Downloading: 0.").arg(rows),
                              kWaitMs);
    // One query per device or channel, one package download.
    QCOMPARE(m_service->server().requests().size() >= rows, true);
    // All models get the same download link and the folder was empty at the start, so one fetch
    // has to serve every row.
    QCOMPARE(m_packages->requestCount(), 1);
    // The store heard the end of every device it keeps; the controls unlocked.
    QTRY_VERIFY_WITH_TIMEOUT(m_page->findChild<CustomBaseComboBox *>(QStringLiteral("oUpgradeModeCbx"))->isEnabled(),
                             kWaitMs);
    // The signal may come several times with different lists, so every call so far is searched.
    const auto storedUpgraded = [&stored](const QString &ip) {
        for (const QList<QVariant> &call : qAsConst(stored)) {
            for (const CUIDeviceBean &bean : call.first().value<QList<CUIDeviceBean>>()) {
                if (bean.m_strIP == ip && bean.m_lUpgradeStatus == OPERATE_UPGRADE_SUCCEED)
                    return true;
            }
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(storedUpgraded(kRecorderIp), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(storedUpgraded(QStringLiteral("127.0.5.11")), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->syncTimer()->isActive(), kWaitMs);
}

void TestSolutionUpgrade::downloadFirstThenUpgradeFromTheResult()
{
    openDeviceStep(true);
    CUpgradeWizard *wizard = m_page->wizard();
    CUpgradeCheck *check = wizard->checkPage();
    CSolutionDevTableModel *model = check->tableModel();
    // Device 1 alone is ticked, which is why the counters end at "Total: 1".
    for (int row = 0; row < check->tableView()->shownRows().size(); ++row) {
        if (check->tableView()->shownRows().at(row).m_strIP == QLatin1String("127.0.5.11"))
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    m_boxes.answer = 1;
    wizard->button(4)->click();
    // The dialog object exists before the download ends; its becoming visible is what marks the
    // result.
    CUgdDownload *result = m_page->downloadDialog();
    QTRY_VERIFY_WITH_TIMEOUT(result->isVisible(), kWaitMs);
    QCOMPARE(statusOf(QStringLiteral("127.0.5.11")), qint64(OPERATE_DOWNLOAD_SUCCEED));
    QVERIFY(!result->upgradeButton()->isHidden());
    result->upgradeButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(statusOf(QStringLiteral("127.0.5.11")), qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    // The package was fetched once: the upgrade took the downloaded file.
    QCOMPARE(m_packages->requestCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(counters(), QStringLiteral("Total: 1; Upgrading: 0; Downloading: 0."), kWaitMs);
}

QTEST_MAIN(TestSolutionUpgrade)
#include "tst_solutionupgrade.moc"
