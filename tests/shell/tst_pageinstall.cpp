// The device list page in the main window: its place in the page stack, the default project at start,
// the filter bar and the project menu reaching it, and a rendering of the whole window. The upgrade
// center beside it: its pages in their places and every connection it makes with the title bar, the
// window and the device list page, each checked by its effect. The NVR page in its place,
// fed with the device list page's devices when shown and when the count changes meanwhile.

#include "common/common_func.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "devlist/basic_mainWgt.h"
#include "nvr/nvr_mainWgt.h"
#include "shell/shelltestutil.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_menuFrame.h"
#include "shell/vx_pageInstall.h"
#include "shell/vx_titleFrame.h"
#include "support/devlistpage.h"
#include "support/enginefixture.h"
#include "support/simfleet.h"
#include "support/testenv.h"
#include "support/testwaits.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_centerForm.h"
#include "upgrade/ugd_customForm.h"
#include "upgrade/ugd_mainWgt.h"
#include "widgets/filterframe.h"
#include "widgets/msgdlg.h"
#include "widgets/treeitem.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"
#include "widgets/vxtablemodel.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

class TestPageInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageFillsDeviceListPlaceWithDefaultProject();
    void upgradeCenterIsWiredIntoTheWindow();
    void solutionDownloadAtStartGoesToTheDefaultProjectsSolution();
    void customUpgradePageMidUpgrade();
    void nvrPageIsFedWhileShown();
    void configPageShowsTheListPagesDevices();

private:
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
    // The fleet the program ships, read before the test's own resources take the folder's place.
    QJsonObject m_shippedFleet;
    int m_questions = 0;
};

void TestPageInstall::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_shippedFleet = shippedSimFleet();
    m_resources = std::make_unique<CShellTestResources>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CProManager::instance()->ReloadCache();
    CDevManager::instance()->ReloadCache();
    CMsgDlg::setExecHook([this](CMsgDlg *) {
        ++m_questions;
        return int(QDialog::Rejected);
    });
}

void TestPageInstall::cleanupTestCase()
{
    CMsgDlg::setExecHook(nullptr);
    CDbManager::CloseConnection();
    m_resources.reset();
    m_appDir.reset();
}

void TestPageInstall::pageFillsDeviceListPlaceWithDefaultProject()
{
    QList<CUIDeviceBean> stored;
    for (int i = 1; i <= 2; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = 100 + i;
        bean.m_strIP = QStringLiteral("127.0.2.%1").arg(i);
        bean.m_nPort = 80;
        bean.m_lDevType = 1;
        bean.m_strDevName = QStringLiteral("Stored %1").arg(i);
        bean.m_strUser = QStringLiteral("admin");
        bean.m_setProjectIds = {2};
        stored << bean;
    }
    QCOMPARE(CDevManager::instance()->AddElements(stored), 0);

    applyShellStyleSheet();
    CVXKMainWind window;
    CBasicMainWgt *page = installDeviceListPage(&window);
    QVERIFY(page);
    QCOMPARE(window.pageStack()->currentIndex(), int(CVXKMainWind::PageDeviceList));
    QVERIFY(window.pageStack()->currentWidget()->isAncestorOf(page));
    QCOMPARE(page->store().currentProjectId(), qint64(1));
    QVERIFY(page->search().isSearching());

    // Devices found in the default project, as discovery will hand them over.
    QList<CUIDeviceBean> found;
    const char *names[] = {"Lobby", "Parking North", "Parking South", "Gate", "Warehouse", "Recorder"};
    for (int i = 0; i < 6; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = i + 1;
        bean.m_strIP = QStringLiteral("127.0.1.%1").arg(i + 11);
        bean.m_nPort = 80;
        bean.m_lDevType = i == 5 ? 101 : 1;
        bean.m_strDevName = QLatin1String(names[i]);
        bean.m_strModel = i == 5 ? QStringLiteral("VX-NVR-16") : QStringLiteral("VX-IPC-2%1").arg(i);
        bean.m_strVersion = QStringLiteral("V2.4.%1").arg(i);
        bean.m_strMac = QStringLiteral("0c1a2b3c4d%1").arg(i + 10);
        bean.m_strSerialNum = QStringLiteral("VX2026%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        bean.m_nLoginState = i == 3 ? 2 : 1;
        bean.m_lOperateStatus = i == 3 ? 1 : 0;
        found << bean;
    }
    listDevices(*page, found);
    QCOMPARE(shownRows(*page).size(), 6);

    // The filter bar narrows the page's table.
    stFilterCondition condition = window.filterFrame()->getFilterCondition();
    condition.keyword = QStringLiteral("Parking");
    emit window.filterFrame()->sigFilter(condition);
    QCOMPARE(shownRows(*page).size(), 2);
    condition.keyword.clear();
    emit window.filterFrame()->sigFilter(condition);
    QCOMPARE(shownRows(*page).size(), 6);

    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(page->isVisible());
    QCOMPARE(page->size(), page->parentWidget()->size());
    QVERIFY(window.grab().save(QDir::tempPath() + QStringLiteral("/devlist_mainwind.png")));
    window.resize(window.minimumSize());
    QTest::qWait(20);
    const QStringList clipped = clippedButtons(page);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    window.resize(1366, 768);

    // Choosing another project in the menu shows its stored devices; the default one comes back.
    emit window.menuFrame()->sigSelectProject(2);
    QCOMPARE(page->store().currentProjectId(), qint64(2));
    QCOMPARE(shownRows(*page).size(), 2);
    emit window.menuFrame()->sigSelectProject(1);
    QCOMPARE(shownRows(*page).size(), 6);
}

void TestPageInstall::upgradeCenterIsWiredIntoTheWindow()
{
    CVXKMainWind window;
    CBasicMainWgt *page = installDeviceListPage(&window);
    CUpgradeCenterForm *center = installUpgradeCenter(&window, page);
    QCOMPARE(window.upgradeCenter(), center);
    CCustomUgdForm *custom = center->customPage();
    QVERIFY(window.customUpgradePlace()->isAncestorOf(custom));
    // The page takes the place of the "not available" note.
    QVERIFY(!window.customUpgradePlace()->findChild<QLabel *>(QStringLiteral("oNotAvailableLbl")));
    // The older upgrade widget is built hidden, outside the stack.
    QVERIFY(window.ugdMainWgt() && window.ugdMainWgt()->isHidden());
    QCOMPARE(window.pageStack()->indexOf(window.ugdMainWgt()), -1);

    QList<CUIDeviceBean> found;
    for (int i = 1; i <= 3; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = i;
        bean.m_strIP = QStringLiteral("127.0.7.%1").arg(i);
        bean.m_nPort = 80;
        bean.m_lDevType = 1;
        bean.m_strDevKey = bean.m_strIP;
        found << bean;
    }
    listDevices(*page, found);
    // 3 s after start the center gets the project's devices (and looks for a saved task).
    QTRY_COMPARE_WITH_TIMEOUT(custom->pageDevices().size(), 3, kTestWaitMs);

    // Showing the custom page from the device list hands the center the devices again.
    found.removeLast();
    listDevices(*page, found);
    emit window.menuFrame()->sigShowUgdWgt(2);
    QCOMPARE(window.pageStack()->currentWidget(), window.customUpgradePlace());
    QCOMPARE(custom->pageDevices().size(), 2);

    // Title bar rows.
    CTitleFrame *title = window.titleFrame();
    emit center->sigUgdParamChanged(1, QString());
    QVERIFY(!title->upgradeHint()->isHidden());
    QCOMPARE(title->upgradeHintText()->text(), QStringLiteral("Device upgrading..."));
    emit center->sigUgdParamChanged(3, QString());
    QVERIFY(title->upgradeHint()->isHidden());

    CUpgParamCfg param = center->params();
    param.nThreadCount = 17;
    param.bTimeEnable = true;
    param.bTaskEnable = false;
    param.oStartTime = QDateTime::currentDateTime().addSecs(3600);
    param.oEndTime = param.oStartTime.addSecs(3600);
    emit title->sigUpParamChanged(param);
    QCOMPARE(center->params().nThreadCount, 17);
    QList<CUIDeviceBean> request{found.first()};
    request.first().m_nEventType = 12;
    request.first().m_strUpgradePath = QStringLiteral("/fw/ipc.bin");
    setUpgradeScope(request.first(), kUpgradeScopeDevice);
    emit custom->sigDeviceUpgrade(request);
    QCOMPARE(center->scheduledDevices().size(), 1);
    bool running = false;
    emit title->sigGetUpgradeStatus(running);
    QVERIFY(running);
    running = false;
    emit window.sigGetUpgradeStatus(running);
    QVERIFY(running);
    // Quitting names the scheduled start: the task will not run while the program is closed.
    for (QObject *asker : {static_cast<QObject *>(title), static_cast<QObject *>(&window)}) {
        QString start;
        if (asker == title)
            emit title->sigGetScheduledUpgrade(start);
        else
            emit window.sigGetScheduledUpgrade(start);
        QCOMPARE(start, param.oStartTime.toString(CUpgParamCfg::kTimeFormat));
    }
    emit title->sigCancelUpgrade();
    QVERIFY(center->scheduledDevices().isEmpty());
    // With results coming in, cancelling downloads asks first.
    CUIDeviceBean result = found.first();
    result.m_lUpgradeStatus = 7;
    center->slotUpdateUpgradeResult(result);
    const int asked = m_questions;
    emit title->sigCancelDownload();
    QCOMPARE(m_questions, asked + 1);

    // Device list rows: results reach its map, check answers and channel lists come back.
    QTRY_COMPARE(page->getDevMap().value(1).m_lUpgradeStatus, qint64(7));
    QSignalSpy checks(center, &CUpgradeCenterForm::sigCheckUpgrade);
    QSignalSpy infos(center, &CUpgradeCenterForm::sigGetUgdCheckInfoFinish);
    CUIDeviceBean checked = found.at(1);
    emit page->sigCheckUpgrade(checked);
    emit page->sigGetUgdCheckInfoFinish(checked);
    QCOMPARE(checks.count(), 1);
    QCOMPARE(infos.count(), 1);
    QList<CUIDeviceBean> none;
    emit center->sigUpdateDevChnList(none);
    QVERIFY(center->channelMap().contains(QStringList()));
    // A login batch through the device list page hands each device back once its login has ended.
    QList<CUIDeviceBean> toCheck{found.at(1)};
    toCheck.first().m_nEventType = 25;
    toCheck.first().m_strIP = QStringLiteral("127.0.7.99");
    emit center->sigBatchLoginDev(toCheck);
    QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 2, 20000);

    // Another project: the center follows with its devices.
    emit window.menuFrame()->sigSelectProject(2);
    QCOMPARE(custom->pageDevices().size(), page->getDevMap().size());
}

void TestPageInstall::solutionDownloadAtStartGoesToTheDefaultProjectsSolution()
{
    // The solution page keeps the default project's solution under its untranslated name.
    const QString online = getAppDirPath() + QStringLiteral("StartBag");
    QDir(online).removeRecursively();
    setCfgValue(QStringLiteral("UpgradeOnlinePath"), online);
    {
        QSettings settings(cfgFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("SolutionCase_Default Project/SolutionCaseName"),
                          QStringLiteral("Retail-Shop Basic"));
    }
    CVXKMainWind window;
    CBasicMainWgt *page = installDeviceListPage(&window);
    CUpgradeCenterForm *center = installUpgradeCenter(&window, page);
    QVERIFY(center);

    // Before any project is picked in the menu, a solution download batch names its folder after the
    // solution of the project the window shows.
    CUIDeviceBean device = simDevice(QStringLiteral("127.0.7.1"));
    device.m_lDevId = 1;
    device.m_nEventType = 42;
    QList<CUIDeviceBean> batch{device};
    center->slotBatchUpgradeDev(batch, 42);
    QVERIFY(QDir(online + QStringLiteral("/Retail-Shop_Basic")).exists());
    QVERIFY(!QDir(online + QStringLiteral("/_")).exists());
    QDir(online).removeRecursively();
}

void TestPageInstall::customUpgradePageMidUpgrade()
{
    applyShellStyleSheet();
    CVXKMainWind window;
    CBasicMainWgt *page = installDeviceListPage(&window);
    CUpgradeCenterForm *center = installUpgradeCenter(&window, page);
    QList<CUIDeviceBean> found;
    const char *names[] = {"Lobby", "Parking North", "Parking South", "Gate", "Warehouse", "Recorder", "Loading Bay"};
    const qint64 statuses[] = {20, 17, 7, 14, 8, 21, 69};
    for (int i = 0; i < 7; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = i + 1;
        bean.m_strIP = QStringLiteral("127.0.1.%1").arg(i + 11);
        bean.m_nPort = 80;
        bean.m_lDevType = i == 5 ? 101 : 1;
        bean.m_strDevKey = bean.m_strIP;
        bean.m_strDevName = QLatin1String(names[i]);
        bean.m_strModel = i == 5 ? QStringLiteral("VX-NVR-16") : QStringLiteral("VX-IPC-2%1").arg(i);
        bean.m_strVersion = QStringLiteral("V2.4.%1").arg(i);
        bean.m_strSerialNum = QStringLiteral("VX2026%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        found << bean;
    }
    listDevices(*page, found);
    emit window.menuFrame()->sigShowUgdWgt(2);
    for (int i = 0; i < 7; ++i) {
        CUIDeviceBean result = found.at(i);
        result.m_lUpgradeStatus = statuses[i];
        result.m_lProgress = 20 + 10 * i;
        result.m_lUpgradeChannel = 3;
        if (i == 2)
            result.m_strNewVersion = QStringLiteral("V2.5.0");
        if (statuses[i] != 69)
            center->slotUpdateUpgradeResult(result);
    }
    CCustomUgdForm *custom = center->customPage();
    QTRY_COMPARE(custom->countLabel()->text(), QStringLiteral("Total: 7; Upgrading: 3; Downloading: 0."));
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(custom->isVisible());
    QVERIFY(window.grab().save(QDir::tempPath() + QStringLiteral("/custom_upgrade_mainwind.png")));
}

void TestPageInstall::nvrPageIsFedWhileShown()
{
    QVERIFY(loadSimFleet(QJsonArray{
        QJsonObject{{"ip", "127.0.3.1"}, {"type", 1}},
        QJsonObject{{"ip", "127.0.3.2"}, {"type", 1}},
        QJsonObject{{"ip", "127.0.3.9"},
                    {"type", 101},
                    {"channels", QJsonArray{QJsonObject{{"id", 1}, {"address", "127.0.3.1"}},
                                            QJsonObject{{"id", 2}, {"bound", false}}}}},
    }));
    QList<CUIDeviceBean> found;
    for (const char *ip : {"127.0.3.1", "127.0.3.2", "127.0.3.9"}) {
        CUIDeviceBean bean = simDevice(QLatin1String(ip), QByteArray(ip).endsWith('9') ? 101 : 1);
        bean.m_lDevId = found.size() + 1;
        bean.m_strModel = QStringLiteral("VX-%1").arg(found.size() + 1);
        found << bean;
    }

    CVXKMainWind window;
    CBasicMainWgt *devices = installDeviceListPage(&window);
    CNvrMainWgt *nvr = installNvrPage(&window);
    QVERIFY(
        !window.pageStack()->widget(CVXKMainWind::PageNvr)->findChild<QLabel *>(QStringLiteral("oNotAvailableLbl")));
    QVERIFY(nvr);
    QCOMPARE(window.nvrPage(), nvr);
    QVERIFY(window.pageStack()->widget(CVXKMainWind::PageNvr)->isAncestorOf(nvr));
    listDevices(*devices, found.mid(0, 2));
    // The list announces its new count as a search or an add does.
    emit devices->sigUpdateDevCount(devices->store().size());
    // Not shown yet: the page has not been handed anything.
    QVERIFY(nvr->store().devices().isEmpty());

    emit window.menuFrame()->sigShowNvrMainWgt();
    QCOMPARE(window.pageStack()->currentIndex(), int(CVXKMainWind::PageNvr));
    QTRY_VERIFY(!nvr->isBusy());
    QCOMPARE(nvr->store().devices().size(), 2);
    QCOMPARE(nvr->ipcNumberLabel()->text(), QStringLiteral("IPC: 2"));

    // The count changes while the page is shown: the recorder arrives and is read.
    listDevices(*devices, found);
    // The list announces its new count as a search or an add does.
    emit devices->sigUpdateDevCount(devices->store().size());
    QTRY_VERIFY(!nvr->isBusy());
    QCOMPARE(nvr->store().devices().size(), 3);
    QCOMPARE(nvr->nvrNumberLabel()->text(), QStringLiteral("NVR: 1"));
    QTRY_VERIFY(nvr->nvrModel()->findTopItem(QStringLiteral("127.0.3.9")));
    QCOMPARE(nvr->nvrModel()->findTopItem(QStringLiteral("127.0.3.9"))->childCount(), 1);
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(nvr->size(), nvr->parentWidget()->size());
    QVERIFY(window.grab().save(QDir::tempPath() + QStringLiteral("/nvr_mainwind.png")));

    // Another page shown: count changes no longer reach the NVR page.
    emit window.menuFrame()->sigShowBasicMainWgt();
    listDevices(*devices, found.mid(0, 1));
    // The list announces its new count as a search or an add does.
    emit devices->sigUpdateDevCount(devices->store().size());
    QTest::qWait(50);
    QCOMPARE(nvr->store().devices().size(), 3);
}

void TestPageInstall::configPageShowsTheListPagesDevices()
{
    // The devices of the fleet the program ships, as the device list page holds them after a search.
    QList<CUIDeviceBean> found;
    const QJsonArray shipped = m_shippedFleet.value(QStringLiteral("devices")).toArray();
    for (const QJsonValue &value : shipped) {
        const QJsonObject d = value.toObject();
        CUIDeviceBean bean;
        bean.m_lDevId = found.size() + 1;
        bean.m_strIP = d.value(QStringLiteral("ip")).toString();
        bean.m_nPort = 80;
        bean.m_lDevType = d.value(QStringLiteral("type")).toInt(1);
        bean.m_strModel = d.value(QStringLiteral("model")).toString();
        bean.m_strDevName = d.value(QStringLiteral("name")).toString();
        bean.m_strSerialNum =
            d.value(QStringLiteral("serial")).toString(QStringLiteral("VX%1").arg(1000 + found.size()));
        bean.m_strMac = d.value(QStringLiteral("mac")).toString(QStringLiteral("0c1a2b3c4d%1").arg(10 + found.size()));
        bean.m_strVersion = d.value(QStringLiteral("version")).toString(QStringLiteral("V2.4.1"));
        bean.m_lOperateStatus = found.size() % 3 == 0 ? OPERATE_LOGIN_SUCCEED : OPERATE_NONE;
        found << bean;
    }
    QVERIFY(found.size() >= 5);

    CVXKMainWind window;
    CBasicMainWgt *devices = installDeviceListPage(&window);
    CDevCfgMainWgt *config = installDevConfigPage(&window);
    QVERIFY(config);
    QCOMPARE(window.devCfgPage(), config);
    QVERIFY(window.pageStack()->widget(CVXKMainWind::PageDevConfig)->isAncestorOf(config));
    QVERIFY(!window.pageStack()
                 ->widget(CVXKMainWind::PageDevConfig)
                 ->findChild<QLabel *>(QStringLiteral("oNotAvailableLbl")));
    // Nothing found yet: the empty page with its link to the device list.
    emit window.menuFrame()->sigShowDevCfgMainWgt();
    QVERIFY(!config->emptyFrame()->isHidden());

    listDevices(*devices, found);
    QCOMPARE(window.pageStack()->currentIndex(), int(CVXKMainWind::PageDevConfig));
    QVERIFY(config->emptyFrame()->isHidden());
    QCOMPARE(config->tableModel()->rowCount(), found.size());
    QCOMPARE(config->tableModel()->index(0, CVXTableModel::COL_IP).data(VX_ROLE_TEXT).toString(),
             found.first().m_strIP);
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(config->size(), config->parentWidget()->size());
    config->tableModel()->setData(config->tableModel()->index(1, CVXTableModel::COL_CHECK), Qt::Checked,
                                  Qt::CheckStateRole);
    QVERIFY(window.grab().save(QDir::tempPath() + QStringLiteral("/devcfg_mainwind.png")));
    // At the window's smallest size every command still shows its whole name.
    window.resize(window.minimumSize());
    QTest::qWait(20);
    const QStringList clipped = clippedButtons(config);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestPageInstall)
#include "tst_pageinstall.moc"
