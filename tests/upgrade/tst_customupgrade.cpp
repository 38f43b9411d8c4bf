// The custom upgrade page with the upgrade center and its engine on the stand-in fleet: a hundred
// cameras upgraded ten at a time, the automatic check of new devices, the refusals, the upgrade
// template exported and imported again, and the channel dialog listing a recorder with its channels.

#include "common/common_func.h"
#include "device/common_devfunc.h"
#include "device/dev_jobRunner.h"
#include "device/dev_operateStatus.h"
#include "device/thread_devLogin.h"
#include "search/dev_manualAddFile.h"
#include "support/screenfit.h"
#include "support/upgradefixture.h"
#include "upgrade/thread_maintain.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_centerForm.h"
#include "upgrade/ugd_customForm.h"
#include "upgrade/ugd_customUgdTableModel.h"
#include "upgrade/ugd_deviceUpgrade.h"
#include "upgrade/ugd_exportReport.h"
#include "upgrade/ugd_offlineDlg.h"
#include "upgrade/ugd_offlineUgdDlgTableModel.h"
#include "upgrade/ugd_onlineDlg.h"
#include "upgrade/ugd_onlineUgdDlgTableModel.h"
#include "upgrade/ugd_packageFile.h"
#include "upgrade/ugd_ugdTableView.h"
#include "upgrade/ugd_upgradeTemplateFile.h"
#include "widgets/elidedlabel.h"
#include "widgets/filedialog.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/vxtablemodel.h"
#include "widgets/waitingdlg.h"

#include "orvexsim.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QThread>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// Twice the shared kTestWaitMs, for the two cases with much work in one wait: a hundred upgrades
// and a template of 2100 devices.
constexpr int kWaitMs = 60000;

CUIDeviceBean pageDevice(qint64 id, const QString &ip, qint64 type = 1)
{
    CUIDeviceBean bean = simDevice(ip, type);
    bean.m_lDevId = id;
    bean.m_strDevKey = QStringLiteral("SN-%1%1").arg(ip);
    bean.m_strSerialNum = QStringLiteral("SN-") + ip;
    bean.m_strDevName = QStringLiteral("Camera %1").arg(id);
    bean.m_strModel = QStringLiteral("VX-IPC-2231");
    bean.m_strVersion = QStringLiteral("V1.0.0");
    return bean;
}

// A channel row of the recorder's list, as the channel dialog takes it.
CUIDeviceBean channelRowOf(const CUIDeviceBean &nvr, int channel, const QString &model)
{
    // Ids start above 100000 (channel 2 becomes 100002) to stay clear of the small ids the cases
    // give devices. The parent key is the same deviceRowKey() that the cases hand to
    // addChannelList() with the rows, so a row belongs to its recorder by both id and key.
    CUIDeviceBean row;
    row.m_lDevId = 100000 + channel;
    row.m_lParentId = nvr.m_lDevId;
    row.m_lChannelId = channel;
    row.m_strDevKind = channelRowKind();
    row.m_strIP = channelRowText(nvr.m_strIP, channel);
    row.m_nPort = 80;
    row.m_strModel = model;
    row.m_lstParentKeys = QStringList{deviceRowKey(nvr)};
    return row;
}

QString reportedVersion(const QString &ip)
{
    // Asks the simulated device itself through a new login, independently of what the page shows.
    CUIDeviceBean bean = simDevice(ip);
    bean.m_lpUserID = devLogin(bean);
    // This text equals no version, so a comparison fails and prints the cause.
    if (!bean.m_lpUserID)
        return QStringLiteral("<no login>");
    loginGetDevInfo(bean);
    // The session must be closed here, because endCase() expects no open handle after the case.
    ORVEX_Logout(bean.m_lpUserID);
    return bean.m_strVersion;
}

bool isOneOfUpgrading(qint64 status)
{
    // Downloading and waiting are not counted as upgrading, in line with the page's count label,
    // which gives downloads a number of their own.
    return status == OPERATE_UPGRADE_PREPARING || status == OPERATE_UPLOADING || status == OPERATE_UPGRADING ||
           status == OPERATE_CHN_UPGRADING;
}

// Screenshots for a person to look at, when VANTIX_SHOT_DIR names a folder.
void saveShot(QWidget *widget, const QString &name)
{
    // Without the variable nothing is grabbed or written, so ordinary runs leave no pictures
    // behind.
    const QString dir = qEnvironmentVariable("VANTIX_SHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + QLatin1Char('/') + name);
}

} // namespace

// Drives the page and its dialogs through their slots, buttons and signals, without a person at
// the screen. Two hooks installed for the whole program take the place of message boxes and file
// questions: the text or filter asked is recorded in a member, and the reply is read from another,
// so a case sets its replies before the call that asks. init() clears the records and cleanup()
// checks that no device session is left open.
class TestCustomUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void hundredCamerasUpgradeTenAtATime();
    void autoCheckSendsOnlyNewDevices();
    void pageFiltersCountsAndRefuses();
    void channelUpgradeResultsReachTheReport();
    void reportHoldsChannelsWithTheirRecorderAndVersions();
    void exportWithNothingToWriteSaysSo();
    void newDeviceListKeepsWhatThePageDid();
    void columnsFollowThePageWidth();
    void longTextsFitOrShowWhole_data();
    void longTextsFitOrShowWhole();
    void statusesThatCameWhileHiddenFitWhenShown();
    void deviceTemplateExportedAndImportedAgain();
    void channelTemplateRowsCompleteTheirDevice();
    void deviceTemplateKeepsWhatItsReadersReadAndLeavesOutTheRest_data();
    void deviceTemplateKeepsWhatItsReadersReadAndLeavesOutTheRest();
    void longTemplateNamesEachDeviceLeftOutAndWritesTheRest();
    void channelDialogListsARecorderWithItsChannels();
    void channelDialogShowsModelsAndVersionsWhole();
    void checkOutcomeStaysOutOfTheVersionField_data();
    void checkOutcomeStaysOutOfTheVersionField();
    void localFileDialogGroupsChannelsByTheirRecorder();
    void localFileDialogShowsAddressesAndModelsWhole();
    void downloadedPackageListIsATemplateTheDialogTakes_data();
    void downloadedPackageListIsATemplateTheDialogTakes();
    void upgradeDialogSaysWhatItRefuses_data();
    void upgradeDialogSaysWhatItRefuses();
    void templateIsReadInAJobAndDroppedWithTheDialog();
    void channelUpgradeOfSeveralModelsAsksFirst_data();
    void channelUpgradeOfSeveralModelsAsksFirst();
    void upgradeDialogKeepsItsButtonsInPlace_data();
    void upgradeDialogKeepsItsButtonsInPlace();

private:
    CUpgradeTestEnv m_env;
    // The texts of the message boxes in the order they were asked; comparing the whole list also
    // shows that no further box appeared.
    QStringList m_messages;
    // The value a message box returns: 1 confirms, 0 declines. init() sets it back to 1, so a case
    // that declines does not affect the next.
    int m_answer = 1;
    // The path a file question returns. init() leaves it as it is, so a case that depends on the
    // path sets it first.
    QString m_fileAnswer;
    QStringList m_fileFilters; // the filter of every file question asked
};

void TestCustomUpgrade::initTestCase()
{
    m_env.setUp();
    // Without this hook a message box would wait for a click and the case would hang. The reply is
    // read when the box opens, so it can be changed between two questions.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return m_answer;
    });
    CVXFileDialog::setHook([this](CVXFileDialog::Kind, const QString &, const QString &, const QString &filter) {
        m_fileFilters << filter;
        return m_fileAnswer;
    });
}

void TestCustomUpgrade::cleanupTestCase()
{
    // Both hooks capture this object, so they are removed before it is destroyed.
    CMsgDlg::setExecHook(nullptr);
    CVXFileDialog::setHook(nullptr);
    m_env.tearDown();
}

void TestCustomUpgrade::init()
{
    // Ten upgrade threads are what the peak of ten in hundredCamerasUpgradeTenAtATime() rests on.
    m_env.startCase(10);
    // With automatic detection off, handing a device list to a page sends no check;
    // autoCheckSendsOnlyNewDevices() turns it on where it needs it.
    setCfgValue(QStringLiteral("UpgradeAutoCheck"), false);
    setCfgValue(QStringLiteral("UpgradeTaskEnable"), false);
    m_messages.clear();
    m_fileFilters.clear();
    m_answer = 1;
}

void TestCustomUpgrade::cleanup()
{
    // Runs after the case's own objects are gone, so a session one of them left open is counted
    // here.
    m_env.endCase();
}

// Runs the whole path once: the page's request goes through the center to the engine, the
// simulated cameras upgrade, and the results come back to the page, the store signal and the
// report. The settings of init() limit the work to ten devices at a time.
void TestCustomUpgrade::hundredCamerasUpgradeTenAtATime()
{
    QJsonArray fleet;
    QList<CUIDeviceBean> devices;
    QMap<qint64, CUIDeviceBean> map;
    for (int i = 1; i <= 100; ++i) {
        const QString ip = QStringLiteral("127.0.6.%1").arg(i);
        // The upgrade times spread from 60 ms (i = 7) to 120 ms (i = 6), so the ten slots do not
        // all fall free at the same moment.
        fleet.append(simUpgradeCamera(
            ip, QJsonObject{{QStringLiteral("uploadMs"), 20}, {QStringLiteral("upgradeMs"), 60 + (i % 7) * 10}}));
        CUIDeviceBean bean = pageDevice(i, ip);
        map.insert(bean.m_lDevId, bean);
    }
    QVERIFY(loadSimFleet(fleet));
    const QString package = writePackage(getAppDirPath() + QStringLiteral("pkg/ipc.bin"));

    auto center = std::make_unique<CUpgradeCenterForm>();
    CUpgradeRecorder recorder;
    // The center has an engine of its own, so the recorder listens to that one and the rig of the
    // environment stays unused in this case.
    recorder.watch(center->engine());
    CCustomUgdForm *page = center->customPage();
    page->resize(1200, 640);
    center->setDevMap(map);
    QCOMPARE(page->shownDevices().size(), 100);
    // Created before the request is sent, so that no status passed on for storing is missed.
    QSignalSpy stored(center.get(), &CUpgradeCenterForm::sigSyncDevStatusToSql);

    // As the accepted upgrade dialog hands them over: one local package for all.
    for (CUIDeviceBean bean : page->pageDevices()) {
        // Event type 12 with a path and a scope is also the form of the devices that the accepted
        // dialog returns in deviceTemplateExportedAndImportedAgain().
        bean.m_nEventType = 12;
        bean.m_strUpgradePath = package;
        setUpgradeScope(bean, kUpgradeScopeDevice);
        devices << bean;
    }
    emit page->sigDeviceUpgrade(devices);

    // Mid-upgrade: some rows busy, the count says so.
    auto upgrading = [page] {
        // Counted afresh from the page's own rows at each call, because the statuses change while
        // events are handled.
        int count = 0;
        for (const CUIDeviceBean &bean : page->pageDevices())
            count += isOneOfUpgrading(bean.m_lUpgradeStatus) ? 1 : 0;
        return count;
    };
    // Five is enough to prove parallel work. Waiting for exactly ten could miss the moment, as a
    // slot may be between two devices when the page is looked at.
    QTRY_VERIFY_WITH_TIMEOUT(upgrading() >= 5, kWaitMs);
    QVERIFY(upgrading() <= 10);
    // No events are handled between this count and the label's text, so both describe the same
    // state.
    QVERIFY(page->countLabel()->text().startsWith(QStringLiteral("Total: 100; Upgrading: %1;").arg(upgrading())));
    saveShot(page, QStringLiteral("custom_upgrade_mid.png"));

    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished(), 1, kWaitMs);
    // The recorder hears of the finish on the sending thread, possibly before the page has handled
    // its last results, so the page's rows need a wait of their own.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const CUIDeviceBean &bean : page->pageDevices()) {
                if (bean.m_lUpgradeStatus != OPERATE_UPGRADE_SUCCEED)
                    return false;
            }
            return true;
        }(),
        kWaitMs);
    // Equality checks both sides: the limit was kept, and all ten slots were in use at once.
    QCOMPARE(recorder.maxRunning, 10);
    // The first, one from the middle and the last device are asked directly; each started at
    // V1.0.0.
    for (int i : {1, 37, 100})
        QCOMPARE(reportedVersion(QStringLiteral("127.0.6.%1").arg(i)), QStringLiteral("V1.0.1"));
    QVERIFY(page->countLabel()->text().startsWith(QStringLiteral("Total: 100; Upgrading: 0;")));
    // The page, the device list's store and the report hold the version each device reports now,
    // the report with the version before beside it.
    for (const CUIDeviceBean &bean : page->pageDevices())
        QCOMPARE(bean.m_strVersion, QStringLiteral("V1.0.1"));
    // The last signal is enough here: it must carry the new version, not the one known when the
    // upgrade was ordered.
    const QList<CUIDeviceBean> lastStored = stored.last().at(0).value<QList<CUIDeviceBean>>();
    QVERIFY(!lastStored.isEmpty());
    QCOMPARE(lastStored.last().m_strVersion, QStringLiteral("V1.0.1"));
    const QStringList report = ExportUgdReoprt::reportText(page->pageDevices()).split(QLatin1Char('\n'));
    QCOMPARE(report.at(1), QStringLiteral("127.0.6.1,80,VX-IPC-2231,V1.0.1,V1.0.0,Upgrade succeeded"));
    QVERIFY(!stored.isEmpty());
    QCOMPARE(page->pageDevices().first().m_nUpgradeResult, int(OPERATE_UPGRADE_SUCCEED));
    saveShot(page, QStringLiteral("custom_upgrade_done.png"));
    // Destroys the center and its engine while the recorder still exists. Left to the end of the
    // scope, the recorder would go first, as it was declared later.
    center.reset();
}

// A device is checked when it first appears in the page's list, and only with the setting on. A
// device known from an earlier list is not sent, even when it has not been checked yet.
void TestCustomUpgrade::autoCheckSendsOnlyNewDevices()
{
    CCustomUgdForm page;
    QSignalSpy checks(&page, &CCustomUgdForm::sigBatchLoginDev);
    QList<CUIDeviceBean> devices{pageDevice(1, QStringLiteral("10.1.0.1")), pageDevice(2, QStringLiteral("10.1.0.2")),
                                 pageDevice(3, QStringLiteral("10.1.0.3"), 861)};
    page.setDevList(devices);
    QCOMPARE(page.pageDevices().size(), 2); // a management server is not the page's
    QCOMPARE(checks.count(), 0);            // automatic detection off

    // The setting takes effect on the page that already exists, at its next device list.
    setCfgValue(QStringLiteral("UpgradeAutoCheck"), true);
    devices << pageDevice(4, QStringLiteral("10.1.0.4"));
    page.setDevList(devices);
    QCOMPARE(checks.count(), 1);
    // One signal carries the batch, and it holds device 4 alone; devices 1 and 2 came while
    // detection was off.
    const QList<CUIDeviceBean> sent = checks.first().first().value<QList<CUIDeviceBean>>();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().m_strIP, QStringLiteral("10.1.0.4"));
    QCOMPARE(sent.first().m_nEventType, 25);
    // The same list once more brings no new device, so the count of signals stays at 1.
    page.setDevList(devices);
    QCOMPARE(checks.count(), 1);
}

// Covers the count label, the search box and the refusals of the page's buttons. Device 1 is busy,
// device 2 is downloading and device 3 is idle with another version, so each step below can pick
// the one it needs.
void TestCustomUpgrade::pageFiltersCountsAndRefuses()
{
    CCustomUgdForm page;
    QList<CUIDeviceBean> devices{pageDevice(1, QStringLiteral("10.2.0.1")), pageDevice(2, QStringLiteral("10.2.0.2")),
                                 pageDevice(3, QStringLiteral("10.2.0.3"))};
    devices[0].m_lUpgradeStatus = OPERATE_UPGRADING;
    devices[1].m_lUpgradeStatus = OPERATE_DOWNLOADING;
    devices[2].m_strVersion = QStringLiteral("V1.2.0");
    page.setDevList(devices);
    // The total includes the idle device, so the other two numbers need not add up to it.
    QCOMPARE(page.countLabel()->text(), QStringLiteral("Total: 3; Upgrading: 1; Downloading: 1."));

    // The search ignores case and looks at versions: v1.2 finds V1.2.0 and leaves out the two
    // devices at V1.0.0.
    page.findChild<QLineEdit *>(QStringLiteral("oSearchEdt"))->setText(QStringLiteral("v1.2"));
    QCOMPARE(page.shownDevices().size(), 1);
    // An empty search text brings the full list back.
    page.findChild<QLineEdit *>(QStringLiteral("oSearchEdt"))->setText(QString());
    QCOMPARE(page.shownDevices().size(), 3);

    // Nothing ticked.
    QSignalSpy logins(&page, &CCustomUgdForm::sigBatchLoginDev);
    page.slotUpgradeDetection();
    QCOMPARE(m_messages.takeLast(), QStringLiteral("Please select devices."));
    // A busy device ends the request.
    page.tableModel()->selectRowsByData(1);
    // The tick is on device 1, whose status is upgrading.
    page.slotUpgradeDetection();
    QCOMPARE(m_messages.takeLast(), QStringLiteral("Please do not operate the device that is upgrading."));
    // A refused request must leave no waiting display behind and send no login.
    QVERIFY(page.waitWidget()->isHidden());
    QCOMPARE(logins.count(), 0);
    // Cameras only: no recorder for a channel upgrade.
    page.tableModel()->clearSelectRows();
    // Device 3 is the idle one, so what follows is refused for its kind and not for its status.
    page.tableModel()->selectRowsByData(3);
    page.slotDevChannelUpgrade();
    QCOMPARE(m_messages.takeLast(), QStringLiteral("Please select an NVR."));
    // The same tick that was refused for channels is accepted for a detection, which shows that
    // the earlier refusals left the page usable.
    page.slotUpgradeDetection();
    QCOMPARE(logins.count(), 1);
    QCOMPARE(logins.first().first().value<QList<CUIDeviceBean>>().first().m_nEventType, 25);
}

// Feeds the page a finished channel upgrade without an engine, and looks at the lines the report
// makes of it.
void TestCustomUpgrade::channelUpgradeResultsReachTheReport()
{
    CCustomUgdForm page;
    QList<CUIDeviceBean> devices{pageDevice(1, QStringLiteral("10.2.0.9"), 102)};
    page.setDevList(devices);
    // The engine's last word on a channel upgrade of the recorder: its two channels and their results.
    CUIDeviceBean result = devices.first();
    setUpgradeScope(result, kUpgradeScopeChannels);
    // The channel numbers and the results set on the next line are matched by position: channel 1
    // succeeded, channel 2 failed.
    setUpgradeChannels(result, {1, 2});
    result.m_lstUpgradeChannels = {int(OPERATE_UPGRADE_SUCCEED), int(OPERATE_UPGRADE_FAILED)};
    result.m_lUpgradeStatus = OPERATE_UPGRADE_SUCCEED;
    result.m_nUpgradeResult = OPERATE_UPGRADE_SUCCEED;
    QList<CUIDeviceBean> results{result};
    page.updateDevStatus(results);

    const QStringList lines = ExportUgdReoprt::reportText(page.pageDevices()).split(QLatin1Char('\n'));
    // Guards the two at() calls below, which need three lines, and prints the report when it is
    // shorter.
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('|'))));
    // The channel lines follow the headings directly; the recorder itself has no line in front of
    // them.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("10.2.0.9_Channel1,")));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("10.2.0.9_Channel2,")));
}

// Extends the case above with channel versions and the report dialog's counts. The second device
// is a camera that was not upgraded, so it adds to the total and to nothing else.
void TestCustomUpgrade::reportHoldsChannelsWithTheirRecorderAndVersions()
{
    CCustomUgdForm page;
    CUIDeviceBean nvr = pageDevice(1, QStringLiteral("10.2.0.9"), 102);
    nvr.m_strModel = QStringLiteral("VX-NVR-3216");
    QList<CUIDeviceBean> devices{nvr, pageDevice(2, QStringLiteral("10.2.0.10"))};
    page.setDevList(devices);
    // The engine's last word on the recorder's channels 1 and 2: the first upgraded from C1.0.0 to
    // C1.0.1, the second failed.
    CUIDeviceBean result = devices.first();
    setUpgradeScope(result, kUpgradeScopeChannels);
    setUpgradeChannels(result, {1, 2});
    result.m_lstUpgradeChannels = {int(OPERATE_UPGRADE_SUCCEED), int(OPERATE_UPGRADE_FAILED)};
    // These entries are tied to the results by channel number. Neither names a model, and the
    // report fills that column with the recorder's.
    CUIDeviceBean first;
    first.m_lChannelId = 1;
    first.m_strVersion = QStringLiteral("C1.0.1");
    setVersionBefore(first, QStringLiteral("C1.0.0"));
    CUIDeviceBean second;
    second.m_lChannelId = 2;
    second.m_strVersion = QStringLiteral("C1.0.0");
    // The second channel has no version before, so its column stays empty in the report: C1.0.0 is
    // followed by two commas.
    result.m_lstChannels = {first, second};
    result.m_lUpgradeStatus = OPERATE_CHN_UPGRADE_FAILED;
    result.m_nUpgradeResult = OPERATE_CHN_UPGRADE_FAILED;
    QList<CUIDeviceBean> results{result};
    page.updateDevStatus(results);

    const QStringList lines = ExportUgdReoprt::reportText(page.pageDevices()).split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(1, 2), (QStringList{QStringLiteral("10.2.0.9_Channel1,80,VX-NVR-3216,C1.0.1,C1.0.0,Upgrade "
                                                          "succeeded"),
                                           QStringLiteral("10.2.0.9_Channel2,80,VX-NVR-3216,C1.0.0,,Update Error")}));
    // The counts count the channels beside the devices.
    ExportUgdReoprt dlg;
    dlg.setDeviceList(page.pageDevices());
    // Four is the recorder, the camera and the two channels.
    QCOMPARE(dlg.totalLabel()->text(), QStringLiteral("4"));
    QCOMPARE(dlg.toUpgradeLabel()->text(), QStringLiteral("2"));
    QCOMPARE(dlg.succeededLabel()->text(), QStringLiteral("1"));
    // One failure, channel 2, although the recorder's own status is a failure as well; it is not
    // counted on top of its channels.
    QCOMPARE(dlg.failedLabel()->text(), QStringLiteral("1"));
}

// The refusal has to come before the file question, so that the user does not choose a name for a
// file that will not be written.
void TestCustomUpgrade::exportWithNothingToWriteSaysSo()
{
    ExportUgdReoprt dlg;
    // Devices never sent to an upgrade have no row in the report.
    dlg.setDeviceList({pageDevice(1, QStringLiteral("10.2.0.11")), pageDevice(2, QStringLiteral("10.2.0.12"))});
    const QString path = getAppDirPath() + QStringLiteral("empty-report.csv");
    // A file left by an earlier run would make the check for its absence meaningless.
    QFile::remove(path);
    m_fileAnswer = path;
    // The tip is one shared object that may still show the text of an earlier export.
    TipInfo::instance()->messageLabel()->clear();
    m_messages.clear();
    dlg.exportButton()->click();
    QCOMPARE(m_messages, QStringList{QStringLiteral("The selected devices have no upgrade result to export. Upgrade "
                                                    "them first, then export the report.")});
    // No filter recorded means that no file question was asked.
    QVERIFY(m_fileFilters.isEmpty());
    QVERIFY(!QFile::exists(path));
    QVERIFY(TipInfo::instance()->messageLabel()->text() != QStringLiteral("Exported!"));
}

// The page merges a new list into its rows: address, name and version come from the list, while
// the upgrade status, its scope and the tick stay as the page had them.
void TestCustomUpgrade::newDeviceListKeepsWhatThePageDid()
{
    CCustomUgdForm page;
    QList<CUIDeviceBean> devices{pageDevice(1, QStringLiteral("10.2.0.21")),
                                 pageDevice(2, QStringLiteral("10.2.0.22"))};
    page.setDevList(devices);
    CUIDeviceBean result = devices.first();
    setUpgradeScope(result, kUpgradeScopeDevice);
    result.m_lUpgradeStatus = OPERATE_UPGRADE_SUCCEED;
    result.m_nUpgradeResult = OPERATE_UPGRADE_SUCCEED;
    result.m_strVersion = QStringLiteral("V1.0.1");
    setVersionBefore(result, QStringLiteral("V1.0.0"));
    QList<CUIDeviceBean> results{result};
    page.updateDevStatus(results);
    // Ticked before the new list comes, to see that the tick is kept by device id.
    page.tableModel()->selectRowsByData(1);

    // The device moved and was renamed elsewhere; the list that tells the page so knows nothing of
    // the upgrade.
    devices[0].m_strIP = QStringLiteral("10.2.0.121");
    devices[0].m_strDevName = QStringLiteral("Lobby");
    devices[0].m_strVersion = QStringLiteral("V1.0.1");
    // The beans in this list carry no upgrade status or scope, so a plain replacement would wipe
    // the result shown in the row.
    page.setDevList(devices);
    const CUIDeviceBean row = page.pageDevices().first();
    QCOMPARE(row.m_strIP, QStringLiteral("10.2.0.121"));
    QCOMPARE(row.m_strDevName, QStringLiteral("Lobby"));
    QCOMPARE(row.m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    QCOMPARE(getUpgradeScope(row), kUpgradeScopeDevice);
    QCOMPARE(page.tableModel()->selectedIds(), QList<qint64>{1});
    // A later result of the device finds its row by the device, not by its old address.
    result.m_lUpgradeStatus = OPERATE_UPGRADE_FAILED;
    result.m_nUpgradeResult = OPERATE_UPGRADE_FAILED;
    results = {result};
    page.updateDevStatus(results);
    QCOMPARE(page.pageDevices().first().m_lUpgradeStatus, qint64(OPERATE_UPGRADE_FAILED));
    // The failed result still carries a version before, yet the report leaves that column empty
    // and shows the new address.
    QCOMPARE(ExportUgdReoprt::reportText(page.pageDevices()).split(QLatin1Char('\n')).at(1),
             QStringLiteral("10.2.0.121,80,VX-IPC-2231,V1.0.1,,Update Error"));
}

// Pins the column widths at a page width of 1000. The seven columns add up to 810, which leaves
// the rest for what comes after them.
void TestCustomUpgrade::columnsFollowThePageWidth()
{
    CCustomUgdForm page;
    page.resize(1000, 500);
    page.show();
    // The sizes are settled once the window is on screen; read earlier they could still be those
    // from before the layout.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QHeaderView *header = page.tableView()->horizontalHeader();
    QList<int> widths;
    for (int c = 0; c < 7; ++c)
        widths << header->sectionSize(c);
    QCOMPARE(widths, (QList<int>{30, 160, 120, 120, 120, 130, 130}));
}

void TestCustomUpgrade::longTextsFitOrShowWhole_data()
{
    // The page's width in the window at its default size and maximized on a 1366x768 screen.
    QTest::addColumn<int>("pageWidth");
    // False permits cut texts, whose tool tips are then checked; true demands that none is cut.
    QTest::addColumn<bool>("allWhole");
    QTest::newRow("default window") << 1060 << false;
    QTest::newRow("maximized") << 1156 << true;
}

// Fills the table with long texts and checks that nothing is lost to the reader: the columns fit
// without scrolling, and a text cut short can be read in full as a tool tip.
void TestCustomUpgrade::longTextsFitOrShowWhole()
{
    QFETCH(int, pageWidth);
    QFETCH(bool, allWhole);
    CCustomUgdForm page;
    page.resize(pageWidth, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Names, models and versions as long as the simulated site's.
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 4; ++i) {
        CUIDeviceBean bean = pageDevice(i, QStringLiteral("127.0.1.%1").arg(10 + i));
        bean.m_strDevName = QStringLiteral("Parking Lot North %1").arg(i);
        bean.m_strModel = QStringLiteral("IPC-3614SR3-ADF28KM-G");
        bean.m_strVersion = QStringLiteral("QIPC-B2202.4.30.230815");
        bean.m_strSerialNum = QStringLiteral("VXNVR3010003%1").arg(i);
        devices << bean;
    }
    // A check's outcome is a sentence.
    devices[0].m_lUpgradeStatus = CMaintainThread::kStatusServiceNotConfigured;
    page.setDevList(devices);
    CCustomUgdTableView *view = page.tableView();
    // The table fits the page: the status is in sight without scrolling. Maximized every text is whole;
    // in the smaller window a text cut short is read whole as its cell's tool tip.
    QTRY_COMPARE(view->horizontalScrollBar()->maximum(), 0);
    // Holds the texts of cut cells, not their positions. The loop below therefore also visits a
    // whole cell that happens to have the same text as a cut one.
    const QStringList cut = cutCellTexts(view, {1, 2, 3, 4, 5, 7});
    if (allWhole)
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        for (int column : {1, 2, 3, 4, 5, 7}) {
            const QModelIndex cell = view->model()->index(row, column);
            const QString text = cell.data(VX_ROLE_TEXT).toString();
            if (!cut.contains(text))
                continue;
            // Shown directly rather than by resting the pointer, which spares the case the tool
            // tip delay.
            view->showToolTip(cell);
            QTRY_COMPARE(QToolTip::text(), text);
        }
    }
    QToolTip::hideText();
    // The counts keep to one line of their own under the buttons, whole at both sizes; where a line is
    // short of room they are cut and read whole as the label's tool tip, never broken into a second line.
    auto *counts = qobject_cast<CElidedLabel *>(page.countLabel());
    // The cast also requires the label to be the kind that can shorten its text, not a plain
    // QLabel.
    QVERIFY(counts);
    QVERIFY(!counts->wordWrap());
    // text() is the full wording whatever part of it is drawn.
    QCOMPARE(counts->text(), QStringLiteral("Total: 4; Upgrading: 0; Downloading: 0."));
    QVERIFY(!counts->isCut());
    // The label must lie below the row that holds the search box, so neither takes width from the
    // other.
    QVERIFY(counts->geometry().top() >= page.findChild<QWidget *>(QStringLiteral("oSearchEdt"))->geometry().bottom());
    if (counts->isCut()) {
        QVERIFY(counts->shownText().endsWith(QChar(0x2026)));
        const QPoint at = counts->rect().center();
        QHelpEvent rest(QEvent::ToolTip, at, counts->mapToGlobal(at));
        QApplication::sendEvent(counts, &rest);
        QTRY_COMPARE(QToolTip::text(), counts->text());
        QToolTip::hideText();
    }
}

// Repeats the page's situation in the main window, where sizes and rows arrive before it is first
// shown. A table that fitted its columns only when shown or only when filled would fail here.
void TestCustomUpgrade::statusesThatCameWhileHiddenFitWhenShown()
{
    // In the window the page is one of a stack: it is sized while another page is shown, and its rows and
    // statuses come while it is hidden.
    QStackedWidget stack;
    auto *other = new QWidget(&stack);
    auto *page = new CCustomUgdForm(&stack);
    stack.addWidget(other);
    stack.addWidget(page);
    // The page under test stays hidden until its rows are in.
    stack.setCurrentWidget(other);
    stack.resize(1060, 500);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 4; ++i) {
        CUIDeviceBean bean = pageDevice(i, QStringLiteral("127.0.1.%1").arg(10 + i));
        bean.m_strDevName = QStringLiteral("Parking Lot North %1").arg(i);
        bean.m_strModel = QStringLiteral("IPC-3614SR3-ADF28KM-G");
        bean.m_strVersion = QStringLiteral("QIPC-B2202.4.30.230815");
        bean.m_lUpgradeStatus = CMaintainThread::kStatusServiceNotConfigured;
        devices << bean;
    }
    page->setDevList(devices);
    // The first moment at which the page is shown; by now it has both its size and its statuses.
    stack.setCurrentWidget(page);
    CCustomUgdTableView *view = page->tableView();
    QTRY_VERIFY(view->isVisible());
    // The status is in sight without scrolling sideways.
    QTRY_COMPARE(view->horizontalScrollBar()->maximum(), 0);
}

// Follows a device template from export through an installer's editing to import. The export waits
// for a login report from each device. The import is tried with a bad path, which refuses the
// whole file, and again with that path removed.
void TestCustomUpgrade::deviceTemplateExportedAndImportedAgain()
{
    QList<CUIDeviceBean> devices{pageDevice(1, QStringLiteral("10.3.0.1")), pageDevice(2, QStringLiteral("10.3.0.2"))};
    for (CUIDeviceBean &bean : devices)
        setUpgradeScope(bean, kUpgradeScopeDevice);
    const QString folder = getAppDirPath() + QStringLiteral("tpl/");
    QDir().mkpath(folder);
    const QString package = folder + QStringLiteral("fw.zip");
    {
        // The scope closes the file, so the archive is complete before the dialog looks at it. It
        // has a real zip structure because the package is named .zip.
        QFile zip(package);
        QVERIFY(zip.open(QIODevice::WriteOnly));
        zip.write(minimalZipArchive());
    }
    m_fileAnswer = folder + QStringLiteral("devices.csv");

    CDeviceUpgrade dlg(devices);
    dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_DEVICE);
    QSignalSpy logins(&dlg, &CDeviceUpgrade::sigLoginDev);
    dlg.slotExportTemplateFile();
    // One request carries all the devices; the test then plays the part of the logins by calling
    // slotLoginFinish().
    QCOMPARE(logins.count(), 1);
    QCOMPARE(logins.first().first().value<QList<CUIDeviceBean>>().first().m_nEventType, 38);
    // The logins report what only a login gives; a device reported twice counts once.
    CUIDeviceBean first = devices.first();
    // A login keeps the prototype name in Base64, the form the template carries.
    first.m_strProtoName = QStringLiteral("cHJvdG8tYQ==");
    dlg.slotLoginFinish(first);
    // If reports were simply counted, this second one from the same device would complete the two
    // and start the writing too early.
    dlg.slotLoginFinish(first);
    // Nothing is written yet, as the second device has not reported.
    QVERIFY(QFileInfo(m_fileAnswer).size() == 0);
    CUIDeviceBean second = devices.at(1);
    // The last missing report starts the writing, which goes on after this call returns.
    dlg.slotLoginFinish(second);
    QTRY_VERIFY(!dlg.isWritingTemplate());

    QFile file(m_fileAnswer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The file starts with the three-byte UTF-8 mark, which is skipped before the text is split
    // below.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line in front, the headings, and a line for each of the two devices.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1), QStringLiteral("IP/Channel,Port,Model,Version,Serial No.,Device Prototype Name,Type,Path"));
    // Seven values under eight headings: the Path is left off, so appending a comma and a name
    // fills it.
    QCOMPARE(lines.at(2), QStringLiteral("10.3.0.1,80,VX-IPC-2231,V1.0.0,SN-10.3.0.1,cHJvdG8tYQ==,1"));
    // The installer fills the Path column: a bare name beside the template, and a missing file.
    lines[2] += QStringLiteral(",fw.zip");
    lines[3] += QStringLiteral(",/nowhere/fw.zip");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    file.close();

    dlg.pathEdit()->setText(m_fileAnswer);
    dlg.slotOkBtnClicked();
    QTRY_VERIFY(!dlg.isReadingTemplate());
    // A path that names no package refuses the import, with its line, the file and the reason.
    QVERIFY(dlg.result() != int(QDialog::Accepted));
    QCOMPARE(m_messages.last(), QStringLiteral("These upgrade files were refused:\nLine 4: /nowhere/fw.zip: The "
                                               "upgrade file does not exist"));
    // One bad path holds back the good row too; the import is all or nothing.
    QVERIFY(dlg.getUpgradeDevList().isEmpty());

    // The row without a path has no package: the center drops that device with status 64.
    lines[3].chop(QStringLiteral(",/nowhere/fw.zip").size());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    file.close();
    // The dialog stayed open after the refusal, so the corrected file is read by the same dialog.
    dlg.slotOkBtnClicked();
    QTRY_VERIFY(!dlg.isReadingTemplate());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(m_messages.last(), QStringLiteral("Do you want to upgrade the software?"));
    const QList<CUIDeviceBean> prepared = dlg.getUpgradeDevList();
    QCOMPARE(prepared.size(), 2);
    // The bare name fw.zip was looked up in the folder of the template.
    QCOMPARE(prepared.at(0).m_strUpgradePath, QFileInfo(package).absoluteFilePath());
    QCOMPARE(prepared.at(0).m_nEventType, 12);
    QCOMPARE(getUpgradeScope(prepared.at(0)), 1);
    // A device whose row has no path stays in the list with an empty one; it is not dropped by the
    // dialog.
    QVERIFY(prepared.at(1).m_strUpgradePath.isEmpty());
}

// Exports a template for two channels of one recorder, gives a package to channel 2 only, and
// checks that the rows read back are gathered into a single recorder entry.
void TestCustomUpgrade::channelTemplateRowsCompleteTheirDevice()
{
    CUIDeviceBean nvr = pageDevice(1, QStringLiteral("10.4.0.1"), 101);
    setUpgradeScope(nvr, kUpgradeScopeChannels);
    setUpgradeChannels(nvr, {1, 2});
    const QString folder = getAppDirPath() + QStringLiteral("tpl/");
    const QString package = writePackage(folder + QStringLiteral("chn.bin"));
    m_fileAnswer = folder + QStringLiteral("channels.csv");
    CDeviceUpgrade dlg({nvr});
    dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_CHANNEL);
    // The dialog itself is not shown here, so visibility is asked relative to it; isVisible()
    // would be false in any case.
    QVERIFY(!dlg.checkDownloadButton()->isVisibleTo(&dlg));
    // No login report is given in this case: a channel template is written from what the dialog
    // was handed.
    dlg.slotExportTemplateFile();
    QTRY_VERIFY(!dlg.isWritingTemplate());
    QFile file(m_fileAnswer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    file.close();
    // Model and version are empty because only the channel numbers are known, and the Path column
    // is left for the installer.
    QCOMPARE(lines, (QStringList{"2", "IP/Channel,Port,Model,Version,Path", "10.4.0.1_Channel1,80,,",
                                 "10.4.0.1_Channel2,80,,"}));
    // A device row without a package of its own, and a package for channel 2 only: a channel upgrade.
    lines[3] += QStringLiteral(",") + package;
    // Inserted after the package was appended: the new row moves channel 2 from lines[3] to
    // lines[4].
    lines.insert(2, QStringLiteral("10.4.0.1,80,VX-NVR-3216,N1.0.0"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    file.close();
    dlg.pathEdit()->setText(m_fileAnswer);
    dlg.slotOkBtnClicked();
    QTRY_VERIFY(!dlg.isReadingTemplate());
    const QList<CUIDeviceBean> prepared = dlg.getUpgradeDevList();
    QCOMPARE(prepared.size(), 1);
    QCOMPARE(getUpgradeScope(prepared.first()), 2);
    // The files stand at the positions of the channels, so an empty entry marks channel 1 as
    // having none, rather than shortening the list.
    QCOMPARE(prepared.first().m_lstUpgradeFiles, (QStringList{QString(), package}));
}

void TestCustomUpgrade::deviceTemplateKeepsWhatItsReadersReadAndLeavesOutTheRest_data()
{
    // The rows are shared with other users of the fixture, so a new kind of value is added there.
    addDeviceFileValueRows();
}

// Exports three devices, the middle one with the value under test, and reads the file back with
// two readers. Either both give the value back unchanged, or the device is left out with a message
// and its neighbours stay.
void TestCustomUpgrade::deviceTemplateKeepsWhatItsReadersReadAndLeavesOutTheRest()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 3; ++i) {
        CUIDeviceBean bean = pageDevice(i, QStringLiteral("10.3.1.%1").arg(i));
        setUpgradeScope(bean, kUpgradeScopeDevice);
        devices << bean;
    }
    const QString folder = getAppDirPath() + QStringLiteral("tplvalues/");
    QVERIFY(QDir().mkpath(folder));
    m_fileAnswer = folder + QStringLiteral("devices.csv");
    CDeviceUpgrade dlg(devices);
    dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_DEVICE);
    dlg.slotExportTemplateFile();
    // The logins report what each device holds; the middle one holds the value under test.
    for (int i = 0; i < devices.size(); ++i) {
        // The value is put into the login report and not into the device given to the dialog, as
        // the template takes what the login says.
        CUIDeviceBean reported = devices.at(i);
        if (i == 1)
            setDeviceFileValue(reported, field, value);
        // All three must report before the template is written.
        dlg.slotLoginFinish(reported);
    }
    QTRY_VERIFY(!dlg.isWritingTemplate());
    QVERIFY(!dlg.waitWidget()->isVisible());

    QFile file(m_fileAnswer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The reader for adding devices by file must accept the same template, without a failed line.
    const stManualAddFile read = CManualAddFile::parse(file.readAll(), nullptr, folder);
    QCOMPARE(read.fails.size(), 0);
    QList<CUIDeviceBean> prepared;
    // The second reader is the one for templates; it matches rows to the devices it is handed.
    QCOMPARE(CUpgradeTemplateFile::read(m_fileAnswer, devices, &prepared), CUpgradeTemplateFile::Read);
    QStringList listed;
    for (const CUIDeviceBean &device : read.devices)
        listed << device.m_strIP;
    QStringList imported;
    for (const CUIDeviceBean &device : prepared)
        imported << device.m_strIP;
    const QString leftOut = QStringLiteral(
        "These devices were left out of the upgrade template, which cannot keep their values as they are:\n");
    if (refusal.isEmpty()) {
        // Looks for this one message only, so an unrelated box would not fail the row.
        for (const QString &message : qAsConst(m_messages))
            QVERIFY2(!message.startsWith(leftOut), qPrintable(message));
        QCOMPARE(listed, (QStringList{"10.3.1.1", "10.3.1.2", "10.3.1.3"}));
        // Index 1 is the middle device, the one that holds the value.
        QCOMPARE(deviceFileValue(read.devices.at(1), field), value);
        QCOMPARE(imported, listed);
        return;
    }
    // Named with its value and the reason when the template is written; its neighbours are written.
    QCOMPARE(m_messages, QStringList{leftOut + QStringLiteral("10.3.1.2: ") + refusal});
    // The middle address is missing, while the order of the others is kept.
    QCOMPARE(listed, (QStringList{"10.3.1.1", "10.3.1.3"}));
    QCOMPARE(imported, listed);
}

// Checks that the devices left out are gathered from the whole file into one message, in file
// order, and that the rest is still written and readable.
void TestCustomUpgrade::longTemplateNamesEachDeviceLeftOutAndWritesTheRest()
{
    // More devices than are read back at once, with a device to leave out on each side of that bound.
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < 2100; ++i) {
        CUIDeviceBean bean = pageDevice(i + 1, QStringLiteral("10.6.%1.%2").arg(i / 200).arg(i % 200 + 1));
        setUpgradeScope(bean, kUpgradeScopeDevice);
        devices << bean;
    }
    devices[5].m_strVersion = QStringLiteral("V1\u2066");
    devices[1500].m_strModel = QStringLiteral("VX\u202E");
    const QString folder = getAppDirPath() + QStringLiteral("tpllong/");
    QVERIFY(QDir().mkpath(folder));
    m_fileAnswer = folder + QStringLiteral("channels.csv");
    CDeviceUpgrade dlg(devices);
    // The channel template needs no login reports, which spares the case 2100 calls.
    dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_CHANNEL);
    dlg.slotExportTemplateFile();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.isWritingTemplate(), kWaitMs);
    QCOMPARE(m_messages,
             QStringList{QStringLiteral("These devices were left out of the upgrade template, which cannot keep their "
                                        "values as they are:\n10.6.0.6: V1<U+2066> (The text holds an invisible "
                                        "format character (U+2066))\n10.6.7.101: VX<U+202E> (The text holds an "
                                        "invisible format character (U+202E))")});
    QFile file(m_fileAnswer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const stManualAddFile read = CManualAddFile::parse(file.readAll(), nullptr, folder);
    QCOMPARE(read.fails.size(), 0);
    // The file holds 2098 devices, the 2100 without the two named in the message.
    QCOMPARE(read.devices.size(), devices.size() - 2);
    QList<CUIDeviceBean> prepared;
    QCOMPARE(CUpgradeTemplateFile::read(m_fileAnswer, devices, &prepared), CUpgradeTemplateFile::Read);
    QCOMPARE(prepared.size(), devices.size() - 2);
    // With index 5 left out, the device from i = 6 moves into its place, and its address is
    // 10.6.0.7.
    QCOMPARE(prepared.at(5).m_strIP, QStringLiteral("10.6.0.7"));
    QCOMPARE(prepared.last().m_strIP, devices.last().m_strIP);
}

// Takes the channel dialog through its work: channels arrive, checks are sent, answers fill the
// rows, the recorder is folded and unfolded, and the ticked channels come back as one device
// entry.
void TestCustomUpgrade::channelDialogListsARecorderWithItsChannels()
{
    CUIDeviceBean nvr = pageDevice(7, QStringLiteral("10.5.0.1"), 101);
    nvr.m_strDevName = QStringLiteral("Lobby NVR");
    nvr.m_strModel = QStringLiteral("VX-NVR-3216");
    nvr.m_strVersion = QStringLiteral("N1.0.0");
    QList<CUIDeviceBean> recorders{nvr};
    QList<CUIDeviceBean> channels;
    for (int c = 1; c <= 2; ++c) {
        CUIDeviceBean row = channelRowOf(nvr, c, QStringLiteral("VX-IPC-2231"));
        row.m_strDevName = QStringLiteral("Entrance %1").arg(c);
        row.m_strVersion = QStringLiteral("C1.0.0");
        row.m_strPackageUrl = QStringLiteral("http://127.0.0.1/c%1.bin").arg(c);
        channels << row;
    }

    CUgdOnlineDlg dlg;
    dlg.setDevList(recorders);
    // The waiting display is up until the channel list has come.
    QVERIFY(dlg.waitWidget()->isVisibleTo(&dlg));
    QSignalSpy checks(&dlg, &CUgdOnlineDlg::sigCheck);
    // The channels arrive under the key of their recorder, which tells the dialog where they
    // belong.
    dlg.addChannelList({{QStringList{deviceRowKey(nvr)}, channels}});
    // One check for the recorder and one for each of its two channels.
    QCOMPARE(checks.count(), 3);
    QVERIFY(!dlg.waitWidget()->isVisibleTo(&dlg));
    QCOMPARE(dlg.fullList().size(), 3);
    // The full list has all three rows, but a recorder starts folded, so only its own row is
    // displayed.
    QCOMPARE(dlg.displayList().size(), 1);

    // A check result names the new version of a channel.
    CUIDeviceBean answer = channels.first();
    answer.m_bHasNewVersion = true;
    answer.m_strNewVersion = QStringLiteral("C1.0.1");
    answer.m_strReleaseDate = QStringLiteral("2026-02-01");
    dlg.getCheckRltSlot(answer);

    // Three calls toggle the row open, closed and open again. Three rows at the end show that the
    // channels were not inserted twice.
    dlg.soltExpandRow(0);
    dlg.soltExpandRow(0);
    dlg.soltExpandRow(0);
    QCOMPARE(dlg.displayList().size(), 3);
    // The recorder's own answer arrives after the user expanded it: it stays expanded, and collapsing
    // and expanding again lists its channels once.
    CUIDeviceBean latest = nvr;
    latest.m_strVersionDesc = QStringLiteral("Already the latest");
    dlg.getCheckRltSlot(latest);
    QVERIFY(isRowExpanded(dlg.displayList().first()));
    // The outcome is worded in its cell; the version field holds versions only.
    QVERIFY(dlg.displayList().first().m_strNewVersion.isEmpty());
    QCOMPARE(dlg.tableModel()->data(dlg.tableModel()->index(0, 5), VX_ROLE_TEXT).toString(),
             QStringLiteral("Already the latest"));
    dlg.soltExpandRow(0);
    QCOMPARE(dlg.displayList().size(), 1);
    dlg.soltExpandRow(0);
    QCOMPARE(dlg.displayList().size(), 3);
    // Row 1 is the first channel and column 5 the new version; the answer that came while the
    // recorder was folded is kept.
    QCOMPARE(dlg.tableModel()->data(dlg.tableModel()->index(1, 5), VX_ROLE_TEXT).toString(), QStringLiteral("C1.0.1"));
    // An indent of 1 sets a channel row apart from its recorder.
    QCOMPARE(dlg.tableModel()->data(dlg.tableModel()->index(1, 0 + 1), VX_ROLE_INDENT).toInt(), 1);

    // Ticking the recorder ticks its channels.
    dlg.tableModel()->setData(dlg.tableModel()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    // Three rows are ticked but two are counted, as the recorder stands for its channels and is
    // not a choice of its own.
    QCOMPARE(dlg.selectedCount(), 2);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    saveShot(&dlg, QStringLiteral("online_dialog.png"));
    dlg.on_oOkBtn_clicked();
    const QList<CUIDeviceBean> result = dlg.getUpgradeDevList();
    // The two chosen channels are folded into one entry that carries the recorder's address.
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.first().m_strIP, nvr.m_strIP);
    QCOMPARE(getUpgradeScope(result.first()), 2);
    QCOMPARE(getUpgradeChannelIds(result.first()), (QVector<qint32>{1, 2}));
    // The downloads stand in the order of the channel numbers checked above, so the two lists can
    // be read side by side.
    QCOMPARE(result.first().m_lstDownloads,
             (QStringList{QStringLiteral("http://127.0.0.1/c1.bin"), QStringLiteral("http://127.0.0.1/c2.bin")}));
}

// Long but realistic texts must fit the columns of the dialog at its own opening size, so no size
// is set here.
void TestCustomUpgrade::channelDialogShowsModelsAndVersionsWhole()
{
    // A recorder with the simulated site's name, model and version.
    CUIDeviceBean nvr = pageDevice(7, QStringLiteral("127.0.1.31"), 101);
    nvr.m_strDevName = QStringLiteral("Shop NVR");
    nvr.m_strModel = QStringLiteral("NVR301-04LS3-P4");
    nvr.m_strVersion = QStringLiteral("NVR-B3801.20.15.230920");
    QList<CUIDeviceBean> recorders{nvr};
    CUgdOnlineDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.setDevList(recorders);
    // An empty channel list still counts as an answer, and the recorder gets its row.
    dlg.addChannelList({{QStringList{deviceRowKey(nvr)}, {}}});
    QTableView *view = dlg.findChild<QTableView *>();
    QVERIFY(view);
    QTRY_VERIFY(view->model()->rowCount() > 0);
    // The check's answer: no service to ask, which the new version column says.
    CUIDeviceBean answer = nvr;
    answer.m_lUpgradeStatus = OPERATE_UPDATE_SERVER_UNKNOWN;
    dlg.getCheckRltSlot(answer);
    // The new version column, 5, is included, since it now holds the wording of a status.
    const QStringList cut = cutCellTexts(view, {2, 3, 4, 5});
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
}

void TestCustomUpgrade::checkOutcomeStaysOutOfTheVersionField_data()
{
    // The status the check reports, and the sentence the dialog must show for it.
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no service (22)") << qint64(OPERATE_UPDATE_SERVER_UNKNOWN)
                                     << QStringLiteral("Upgrade service not configured");
    QTest::newRow("no answer (63)") << qint64(OPERATE_CLOUD_EXCEPTION)
                                    << QStringLiteral("Exception occurred while connecting to the cloud server.");
}

// A check that found no version must be visible to the user without being stored as a version,
// because other code builds names from that field.
void TestCustomUpgrade::checkOutcomeStaysOutOfTheVersionField()
{
    QFETCH(qint64, status);
    QFETCH(QString, shown);
    CUIDeviceBean nvr = pageDevice(8, QStringLiteral("10.5.0.2"), 101);
    nvr.m_strModel = QStringLiteral("VX-NVR-3216");
    QList<CUIDeviceBean> recorders{nvr};
    CUgdOnlineDlg dlg;
    dlg.setDevList(recorders);
    dlg.addChannelList({{QStringList{deviceRowKey(nvr)}, QList<CUIDeviceBean>()}});
    CUIDeviceBean answer = nvr;
    answer.m_lUpgradeStatus = status;
    dlg.getCheckRltSlot(answer);
    const CUIDeviceBean row = dlg.displayList().first();
    QVERIFY2(row.m_strNewVersion.isEmpty(), qPrintable(row.m_strNewVersion));
    // The cell is filled from the status, so the sentence appears although the field behind it is
    // empty.
    QCOMPARE(dlg.tableModel()->data(dlg.tableModel()->index(0, 5), VX_ROLE_TEXT).toString(), shown);
    // The recorder's download folder is named by versions, never by a status text.
    const QString folder = packageFolderFor(getAppDirPath() + QStringLiteral("bag"), QStringLiteral("pkg"), row);
    // Compares just the first ten characters, such as "Upgrade se", so a status text that was
    // shortened in the folder name is found as well.
    QVERIFY2(!folder.contains(shown.left(10)), qPrintable(folder));
}

// Two recorder rows share one login handle, so their channels cannot be told apart by the session.
// The case checks that each row still gets its own channels in the list and in the request.
void TestCustomUpgrade::localFileDialogGroupsChannelsByTheirRecorder()
{
    QJsonArray channels;
    for (int id = 1; id <= 2; ++id)
        channels.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("version"), QStringLiteral("C1.0.0")}});
    // The simulated fleet has one recorder with two channels; the second row further down has no
    // device of its own there.
    QVERIFY(loadSimFleet(QJsonArray{QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.0.8.1")},
                                                {QStringLiteral("type"), 101},
                                                {QStringLiteral("model"), QStringLiteral("VX-NVR-3216")},
                                                {QStringLiteral("version"), QStringLiteral("N1.0.0")},
                                                {QStringLiteral("channels"), channels}}}));
    CUIDeviceBean nvr = pageDevice(1, QStringLiteral("127.0.8.1"), 101);
    // A real session is needed, as the dialog reads the channels through this handle.
    nvr.m_lpUserID = devLogin(nvr);
    QVERIFY(nvr.m_lpUserID);
    nvr.m_lChannelNum = 2;
    // A second recorder row holding the same login handle: its channels stay its own.
    CUIDeviceBean twin = nvr;
    // Only the id and the address differ from the first row; the handle and the channel count are
    // copied.
    twin.m_lDevId = 2;
    twin.m_strIP = QStringLiteral("127.0.8.2");
    QList<CUIDeviceBean> devices{nvr, twin};

    CUgdOfflineDlg dlg;
    dlg.setDevList(devices);
    // The recorders' channels are read off the window thread and join the rows when they arrive.
    QVERIFY(dlg.isReadingChannels());
    // At this point there are just the two recorder rows, before any events have been handled.
    QCOMPARE(dlg.rows().size(), 2);
    // Upgrade waits for the channels; Cancel does not.
    QVERIFY(!dlg.okButton()->isEnabled());
    QVERIFY(dlg.findChild<QPushButton *>(QStringLiteral("oCancelBtn"))->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.isReadingChannels(), kTestWaitMs);
    QVERIFY(dlg.okButton()->isEnabled());
    // Two recorders with two channels each make six rows, and all of them start ticked.
    QCOMPARE(dlg.rows().size(), 6);
    QCOMPARE(dlg.tableModel()->selectedIds().size(), 6);
    // Row 1 comes right after the first recorder. Three spaces in front of the text set the
    // channel in.
    QCOMPARE(dlg.tableModel()->data(dlg.tableModel()->index(1, 1), VX_ROLE_TEXT).toString(),
             QStringLiteral("   127.0.8.1_Channel1"));
    QSignalSpy upgrade(&dlg, &CUgdOfflineDlg::sigOfflineUpgrade);
    dlg.pathEdit()->setText(QStringLiteral("/fw/nvr.bin"));
    dlg.on_oOkBtn_clicked();
    // Logged out once, since both rows hold the same session and a second logout would be of an
    // unknown handle. It is done before the checks, so a failing one does not leave the session
    // open.
    ORVEX_Logout(nvr.m_lpUserID);
    QCOMPARE(upgrade.count(), 1);
    // The devices are the third argument of the signal.
    const QList<CUIDeviceBean> entries = upgrade.first().at(2).value<QList<CUIDeviceBean>>();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).m_strIP, QStringLiteral("127.0.8.1"));
    // Two rows of six became recorder entries, and the four channels went to the recorder they
    // were listed under.
    QCOMPARE(getUpgradeChannelIds(entries.at(0)), (QVector<qint32>{1, 2}));
    QCOMPARE(entries.at(1).m_strIP, QStringLiteral("127.0.8.2"));
    QCOMPARE(getUpgradeChannelIds(entries.at(1)), (QVector<qint32>{1, 2}));
}

// The list of the local file dialog must show long names, addresses and models uncut at the size
// it opens with.
void TestCustomUpgrade::localFileDialogShowsAddressesAndModelsWhole()
{
    CUIDeviceBean camera = pageDevice(1, QStringLiteral("127.0.101.211"));
    camera.m_strDevName = QStringLiteral("Parking Lot North");
    camera.m_strModel = QStringLiteral("IPC-3614SR3-ADF28KM-G");
    camera.m_strVersion = QStringLiteral("QIPC-B2202.4.30.230815");
    QList<CUIDeviceBean> devices{camera};
    CUgdOfflineDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.setDevList(devices);
    const QTableView *view = dlg.findChild<QTableView *>();
    QVERIFY(view);
    // The version column is not among those required to fit; the case is about columns 1 to 3.
    const QStringList cut = cutCellTexts(view, {1, 2, 3});
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
}

void TestCustomUpgrade::downloadedPackageListIsATemplateTheDialogTakes_data()
{
    // A downloaded package is named by its address's last segment, or "index.html" without one.
    QTest::addColumn<QString>("name");
    QTest::newRow("ipc.bin") << "ipc.bin";
    QTest::newRow("index.html") << "index.html";
    QTest::newRow("FIRMWARE.IMG") << "FIRMWARE.IMG";
}

// Joins the two halves of check and download without a network: the engine writes the package list
// for a finished download, and the upgrade dialog imports that list as a template.
void TestCustomUpgrade::downloadedPackageListIsATemplateTheDialogTakes()
{
    QFETCH(QString, name);
    CMaintainThread *engine = m_env.rig().start();
    const QString folder = getAppDirPath() + QStringLiteral("online/LocalUgdFile_20260302100000/");
    QVERIFY(QDir().mkpath(folder));
    QString file = folder + QStringLiteral("UpgradeFile.csv");
    // Opens the batch under event type 39; the devices added to it and the device that arrives
    // carry the same type.
    QVERIFY(engine->getCheckDwdPath(file, 39));
    CUIDeviceBean camera = pageDevice(1, QStringLiteral("10.7.0.1"));
    setUpgradeScope(camera, kUpgradeScopeDevice);
    camera.m_nEventType = 39;
    // For index.html the address ends with the slash, so it has no last segment to take a name
    // from.
    camera.m_strPackageUrl =
        QStringLiteral("http://127.0.0.1/") + (name == QLatin1String("index.html") ? QString() : name);
    QVERIFY(engine->addCheckDwdDevices({camera}, 39));
    CUIDeviceBean arrived = camera;
    arrived.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
    // The device is the only one in its batch, so its arrival completes the batch and the list is
    // written.
    engine->recordCheckDownload(arrived, writePackage(getAppDirPath() + QStringLiteral("DevicePackages/") + name));
    QVERIFY(QFile::exists(file));

    // The open upgrade dialog is told where the list is, and its Upgrade imports it.
    CDeviceUpgrade dlg({camera});
    dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_DEVICE);
    dlg.checkDownloadButton()->click();
    // The button stays disabled while a check and download is under way, so a second one cannot be
    // started, and slotCheckDwnFinish() releases it.
    QVERIFY(!dlg.checkDownloadButton()->isEnabled());
    dlg.slotCheckDwnFinish(file);
    QVERIFY(dlg.checkDownloadButton()->isEnabled());
    // The finished list is entered as the template, so the user only needs to press Upgrade.
    QCOMPARE(dlg.pathEdit()->text(), file);
    dlg.slotOkBtnClicked();
    QTRY_VERIFY(!dlg.isReadingTemplate());
    const QList<CUIDeviceBean> prepared = dlg.getUpgradeDevList();
    QCOMPARE(prepared.size(), 1);
    // The package is expected in the folder of the list under its own name, not in DevicePackages
    // where it was first written.
    QCOMPARE(prepared.first().m_strUpgradePath, QFileInfo(folder + name).absoluteFilePath());
    QCOMPARE(prepared.first().m_nEventType, 12);
}

void TestCustomUpgrade::upgradeDialogSaysWhatItRefuses_data()
{
    // The mode picks the radio button, the file is a name inside the dialog folder or empty, and
    // the last column is the single message expected.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("secondModel");
    QTest::addColumn<QString>("said");
    // Must stay the same folder as in the case itself, because one of the messages quotes the full
    // path.
    const QString dir = getAppDirPath() + QStringLiteral("dialog/");
    QTest::newRow("online without an update service")
        << "online" << QString() << "VX-IPC-2231" << QStringLiteral("Upgrade service not configured");
    QTest::newRow("file of 0 bytes")
        << "file"
        << "empty.bin"
        << "VX-IPC-2231"
        << QStringLiteral("The upgrade file was refused:\n%1empty.bin: The upgrade file is empty").arg(dir);
    QTest::newRow("one file for two models, declined")
        << "file"
        << "good.bin"
        << "VX-IPC-5541"
        << QStringLiteral("The selected devices are of different models (VX-IPC-2231, VX-IPC-5541). Upload this file "
                          "to all of them?");
    QTest::newRow("template naming a system file")
        << "template"
        << "shadow.csv"
        << "VX-IPC-2231"
        << QStringLiteral("These upgrade files were refused:\nLine 3: /etc/shadow: The upgrade file is a system file");
    QTest::newRow("template without a matching row")
        << "template"
        << "nomatch.csv"
        << "VX-IPC-2231" << QStringLiteral("No row of the upgrade template matches the selected devices.");
}

// Writes its files anew, chooses the mode, presses Upgrade with a declining answer ready, and
// expects exactly one message and no acceptance.
void TestCustomUpgrade::upgradeDialogSaysWhatItRefuses()
{
    QFETCH(QString, mode);
    QFETCH(QString, file);
    QFETCH(QString, secondModel);
    QFETCH(QString, said);
    // Without a host there is no update service, which is what the online row is about.
    setCfgValue(QStringLiteral("UpdateCloudHost"), QString());
    const QString dir = getAppDirPath() + QStringLiteral("dialog/");
    // Starts from an empty folder, so a file left by an earlier row cannot change the outcome.
    QDir(dir).removeRecursively();
    writePackage(dir + QStringLiteral("empty.bin"), 0);
    writePackage(dir + QStringLiteral("good.bin"));
    const auto writeTemplate = [&dir](const QString &name, const QString &row) {
        QFile out(dir + name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("2\nIP/Channel,Port,Model,Version,Path\n%1\n").arg(row).toUtf8());
    };
    // The address is that of the first device, so the row matches and the refusal is about its
    // path.
    writeTemplate(QStringLiteral("shadow.csv"), QStringLiteral("10.9.0.1,80,VX-IPC-2231,V1.0.0,/etc/shadow"));
    // No device has the address 10.9.9.9. The package it names is good, so the missing match is
    // the sole reason to refuse.
    writeTemplate(QStringLiteral("nomatch.csv"), QStringLiteral("10.9.9.9,80,VX-IPC-2231,V1.0.0,good.bin"));
    CUIDeviceBean second = pageDevice(2, QStringLiteral("10.9.0.2"));
    second.m_strModel = secondModel;
    CDeviceUpgrade dlg({pageDevice(1, QStringLiteral("10.9.0.1")), second});
    dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_DEVICE);
    if (mode == QLatin1String("online"))
        dlg.onlineRadio()->click();
    else if (mode == QLatin1String("file"))
        dlg.fileRadio()->click();
    else
        dlg.templateRadio()->click();
    if (!file.isEmpty())
        dlg.pathEdit()->setText(dir + file);
    m_messages.clear();
    // Declines the question about different models. Had a refusal let the dialog go on, the
    // upgrade question would appear as a second message.
    m_answer = 0;
    dlg.slotOkBtnClicked();
    QTRY_VERIFY(!dlg.isReadingTemplate());
    QCOMPARE(m_messages, QStringList{said});
    QVERIFY(dlg.result() != QDialog::Accepted);
}

// The template is read off the window thread while the dialog shows it is loading; a dialog left
// during the read shows nothing of it afterwards.
void TestCustomUpgrade::templateIsReadInAJobAndDroppedWithTheDialog()
{
    const QString dir = getAppDirPath() + QStringLiteral("jobread/");
    QDir(dir).removeRecursively();
    writePackage(dir + QStringLiteral("good.bin"));
    {
        QFile out(dir + QStringLiteral("template.csv"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("2\nIP/Channel,Port,Model,Version,Path\n10.9.0.1,80,VX-IPC-2231,V1.0.0,good.bin\n");
    }
    const QList<CUIDeviceBean> devices{pageDevice(1, QStringLiteral("10.9.0.1")),
                                       pageDevice(2, QStringLiteral("10.9.0.2"))};
    // The upgrade question is declined in the first part; the prepared list can be looked at all
    // the same.
    m_answer = 0;
    {
        CDeviceUpgrade dlg(devices);
        dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_DEVICE);
        dlg.templateRadio()->click();
        dlg.pathEdit()->setText(dir + QStringLiteral("template.csv"));
        m_messages.clear();
        dlg.slotOkBtnClicked();
        // Looked at right after the call, before any events are handled: the dialog is waiting,
        // Upgrade is disabled and nothing has been asked.
        QVERIFY(dlg.isReadingTemplate());
        QVERIFY(!dlg.waitWidget()->isHidden());
        QVERIFY(!dlg.okButton()->isEnabled());
        QVERIFY(m_messages.isEmpty());
        QTRY_VERIFY(!dlg.isReadingTemplate());
        // Proves that the reading was done on another thread and not merely delayed on this one.
        QVERIFY(dlg.templateReaderThread() != QThread::currentThreadId());
        QVERIFY(dlg.waitWidget()->isHidden());
        QVERIFY(dlg.okButton()->isEnabled());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Do you want to upgrade the software?")});
        // Two devices were offered, but the template has a row for just the first.
        QCOMPARE(dlg.getUpgradeDevList().size(), 1);
        QCOMPARE(dlg.getUpgradeDevList().first().m_strUpgradePath,
                 QFileInfo(dir + QStringLiteral("good.bin")).absoluteFilePath());
    }
    {
        CDeviceUpgrade dlg(devices);
        dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_DEVICE);
        dlg.templateRadio()->click();
        dlg.pathEdit()->setText(dir + QStringLiteral("template.csv"));
        m_messages.clear();
        dlg.slotOkBtnClicked();
        QVERIFY(dlg.isReadingTemplate());
        // Cancelled while the job is still running; the dialog object lives on, so late results
        // would have somewhere to go.
        dlg.slotCancelClicked();
        // Waits until the job has ended, then handles events, so a result on its way has been
        // delivered before the checks look for traces of it.
        QTRY_COMPARE(CDevJobRunner::pendingJobs(), 0);
        QCoreApplication::processEvents();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(dlg.getUpgradeDevList().isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
}

void TestCustomUpgrade::channelUpgradeOfSeveralModelsAsksFirst_data()
{
    // The second channel's model, the answer given to each question, the questions expected in
    // order, and whether the dialog is accepted.
    QTest::addColumn<QString>("secondModel");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<bool>("accepted");
    const QString question = QStringLiteral("The selected channels are of different models (VX-IPC-2231, VX-IPC-5541). "
                                            "Upload this file to all of them?");
    const QString upgrade = QStringLiteral("Do you want to upgrade the software?");
    // A declined first question must end the matter, so the second row expects no upgrade
    // question.
    QTest::newRow("one model: no question") << "VX-IPC-2231" << 1 << QStringList{upgrade} << true;
    QTest::newRow("two models, declined") << "VX-IPC-5541" << 0 << QStringList{question} << false;
    QTest::newRow("two models, confirmed") << "VX-IPC-5541" << 1 << QStringList{question, upgrade} << true;
}

// Picks both channels in the channel dialog, hands the choice and its models to the upgrade
// dialog, and checks which questions come before the file is taken.
void TestCustomUpgrade::channelUpgradeOfSeveralModelsAsksFirst()
{
    QFETCH(QString, secondModel);
    QFETCH(int, answer);
    QFETCH(QStringList, said);
    QFETCH(bool, accepted);
    // One recorder with two cameras on its channels; the recorder's own model is not what the file goes to.
    CUIDeviceBean nvr = pageDevice(7, QStringLiteral("10.5.0.1"), 101);
    nvr.m_strModel = QStringLiteral("VX-NVR-3216");
    QList<CUIDeviceBean> recorders{nvr};
    const QList<CUIDeviceBean> channels{channelRowOf(nvr, 1, QStringLiteral("VX-IPC-2231")),
                                        channelRowOf(nvr, 2, secondModel)};
    CUgdOnlineDlg picker;
    picker.setDevList(recorders);
    picker.addChannelList({{QStringList{deviceRowKey(nvr)}, channels}});
    // Ticking the recorder's row picks both of its channels.
    picker.tableModel()->setData(picker.tableModel()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    picker.on_oOkBtn_clicked();

    const QString dir = getAppDirPath() + QStringLiteral("channels/");
    writePackage(dir + QStringLiteral("good.bin"));
    CDeviceUpgrade dlg(picker.getUpgradeDevList());
    dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_CHANNEL);
    // The models come separately from the devices, since the recorder's entry carries its own
    // model, VX-NVR-3216, which must not appear in the question.
    dlg.setChannelModels(picker.chosenChannelModels());
    dlg.fileRadio()->click();
    dlg.pathEdit()->setText(dir + QStringLiteral("good.bin"));
    m_messages.clear();
    m_answer = answer;
    dlg.slotOkBtnClicked();
    QTRY_VERIFY(!dlg.isReadingTemplate());
    // The order counts: the question about models comes before the one about upgrading.
    QCOMPARE(m_messages, said);
    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
}

void TestCustomUpgrade::upgradeDialogKeepsItsButtonsInPlace_data()
{
    // The modes are clicked in this order, and the filter is the one Browse must then ask with,
    // which tells which mode it acted for.
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("channels");
    QTest::addColumn<QString>("filter");
    const QString packages = QStringLiteral("zip Files (*.zip);;bin Files (*.bin);;tgz Files (*.tgz)");
    QTest::newRow("template to file") << QStringList{"file"} << false << packages;
    QTest::newRow("online, then file") << QStringList{"online", "file"} << false << packages;
    QTest::newRow("file, online, template")
        << QStringList{"file", "online", "template"} << false << QStringLiteral("csv Files(*.csv)");
    QTest::newRow("channels: file, then template")
        << QStringList{"file", "template"} << true << QStringLiteral("csv Files(*.csv)");
}

// Notes where the radio buttons and Browse are when the dialog opens, then clicks those same
// places after each change of mode.
void TestCustomUpgrade::upgradeDialogKeepsItsButtonsInPlace()
{
    // The user clicks a mode and then the Browse button where the dialog showed them: a row that the
    // mode hides or shows must not move them away from under the pointer.
    QFETCH(QStringList, modes);
    QFETCH(bool, channels);
    QFETCH(QString, filter);
    CUIDeviceBean device = pageDevice(1, QStringLiteral("10.9.0.1"));
    setUpgradeScope(device, channels ? kUpgradeScopeChannels : kUpgradeScopeDevice);
    CDeviceUpgrade dlg({device});
    dlg.setTemplateType(channels ? CDeviceUpgrade::TEMPLATE_CHANNEL : CDeviceUpgrade::TEMPLATE_DEVICE);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QHash<QString, QRadioButton *> radios{
        {"template", dlg.templateRadio()}, {"online", dlg.onlineRadio()}, {"file", dlg.fileRadio()}};
    // Positions are taken in the dialog's coordinates, so they can be compared with what childAt()
    // finds there later.
    const auto centreOf = [&dlg](QWidget *widget) { return widget->mapTo(&dlg, widget->rect().center()); };
    QHash<QString, QPoint> shownAt;
    for (auto it = radios.cbegin(); it != radios.cend(); ++it)
        shownAt.insert(it.key(), centreOf(it.value()));
    const QPoint browseAt = centreOf(dlg.browseButton());
    // In a dialog for channels the button starts hidden, so a return to the template mode changes
    // the row in that case as well.
    const bool checkDownloadShown = dlg.checkDownloadButton()->isVisible();
    QCOMPARE(checkDownloadShown, !channels);
    // A click where the dialog showed the widget, on whatever is there now.
    const auto clickAt = [&dlg](const QPoint &point) {
        // A changed row asks for its new layout through a posted event. Handling it first makes
        // sure the click meets the dialog as the user would see it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget *target = dlg.childAt(point);
        // Nothing at that point means that the click goes to the dialog itself, and the check
        // after it fails instead of a null pointer being used.
        if (!target)
            target = &dlg;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&dlg, point));
    };
    for (const QString &mode : modes) {
        clickAt(shownAt.value(mode));
        // Fails with the name of the mode when its button has moved away from the place it had at
        // the start.
        QVERIFY2(radios.value(mode)->isChecked(), qPrintable(mode));
    }
    // Back in Template File, Check and Download is offered again, also in a dialog opened for channels.
    QCOMPARE(dlg.checkDownloadButton()->isVisible(), modes.last() == QLatin1String("template"));
    // Browse is clicked where it was before any change of mode.
    clickAt(browseAt);
    // Exactly one file question with the filter of the last mode: the click reached Browse, and
    // Browse knew the mode.
    QCOMPARE(m_fileFilters, QStringList{filter});
}

// Runs the private slots in their declared order with a QApplication, which the widgets need. The
// class is defined in a source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestCustomUpgrade)
#include "tst_customupgrade.moc"
