// The upgrade pages in the real window on a simulated site: whatever page they are opened from, they list
// the devices as they are now (a device moved or renamed on another page shows at its new address and
// under its new name), an upgrade reaches the device where it is when the upgrade runs (never the
// device that took its old address), and what the pages did with each device (results, channels,
// versions before and after) survives a visit to Device Management, into the upgrade report.

#include "common/common_func.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "device/common_devfunc.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_mainWgt.h"
#include "nvr/nvr_mainWgt.h"
#include "shell/shelltestutil.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_menuFrame.h"
#include "shell/vx_pageInstall.h"
#include "solution/ugd_soultionForm.h"
#include "support/devlistpage.h"
#include "support/enginefixture.h"
#include "support/testenv.h"
#include "support/upgradefixture.h"
#include "upgrade/thread_maintain.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_centerForm.h"
#include "upgrade/ugd_customForm.h"
#include "upgrade/ugd_customUgdTableModel.h"
#include "upgrade/ugd_deviceUpgrade.h"
#include "upgrade/ugd_exportReport.h"
#include "widgets/dialogex.h"
#include "widgets/filedialog.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/vxtablemodel.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QFuture>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QtConcurrent>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs the main window against three simulated devices on loopback addresses and compares three
// views of them: the rows of the custom upgrade page, the versions the simulator reports and its
// journal of calls. The simulator and the device list keep separate records, so a move is made in
// the first and then reported to the second through the configuration page's signals. Each test
// gets a new window, database and fleet, while folders and shortened timings last for the whole
// run. Upgrades run in the background, so tests poll for a final status, for up to this many
// milliseconds, before they look at the results.
constexpr int kWaitMs = 60000;

const QString kEntrance = QStringLiteral("127.0.1.11");
const QString kSideGate = QStringLiteral("127.0.1.12");
const QString kShopNvr = QStringLiteral("127.0.1.20");
const QString kEntranceMoved = QStringLiteral("127.0.1.111");
const QString kSideGateMoved = QStringLiteral("127.0.1.112");

QString macOf(const QString &ip)
{
    return QStringLiteral("02:5A:00:01:00:%1").arg(ip.section(QLatin1Char('.'), 3).toInt(), 2, 16, QLatin1Char('0'));
}

// One fleet entry for the simulator. Serial and MAC come from the first address and serve as the
// device's identity after a move.
QJsonObject fleetDevice(const QString &ip, const QString &name, int type, const QString &model, const QString &version)
{
    QJsonObject device{{QStringLiteral("ip"), ip},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("model"), model},
                       {QStringLiteral("serial"), QStringLiteral("SN-") + ip},
                       {QStringLiteral("mac"), macOf(ip)},
                       {QStringLiteral("version"), version},
                       {QStringLiteral("password"), QStringLiteral("123456")}};
    // Type 101 is the recorder. Its two channels have a version of their own, C1.0.0, so a channel
    // upgrade can be told from an upgrade of the recorder.
    if (type == 101) {
        QJsonArray channels;
        for (int id = 1; id <= 2; ++id)
            channels.append(QJsonObject{{QStringLiteral("id"), id},
                                        {QStringLiteral("model"), QStringLiteral("VX-IPC-2231")},
                                        {QStringLiteral("version"), QStringLiteral("C1.0.0")}});
        device.insert(QStringLiteral("channels"), channels);
    }
    return device;
}

// The device list's record of a fleet device, as a project load lists it.
CUIDeviceBean listed(qint64 id, const QString &ip, const QString &name, qint64 type, const QString &model,
                     const QString &version)
{
    CUIDeviceBean bean = simDevice(ip, type);
    bean.m_lDevId = id;
    bean.m_strDevName = name;
    bean.m_strModel = model;
    bean.m_strVersion = version;
    bean.m_strSerialNum = QStringLiteral("SN-") + ip;
    bean.m_strMac = macOf(ip);
    // Built from the serial and the MAC, so it comes after both are set. The address is part of
    // the key as well, which means that a move has to change it.
    bean.m_strDevKey = makeDevKey(bean.m_strSerialNum, ip, bean.m_strMac, 80);
    // Listed as already logged in, because init replaces the pages' login step with one that does
    // nothing.
    bean.m_nLoginState = 1;
    bean.m_setProjectIds = {1};
    return bean;
}

// The version the device at ip (or its channel) reports now.
QString versionAt(const QString &ip, int channel = 0)
{
    // Logs in for itself, so the answer comes from the simulated device and not from what the list
    // or the page remembers.
    CUIDeviceBean bean = simDevice(ip);
    bean.m_lpUserID = devLogin(bean);
    // A readable text instead of an empty one, so that a failed comparison shows that nothing
    // answered at the address.
    if (!bean.m_lpUserID)
        return QStringLiteral("<no login>");
    QString version;
    if (channel == 0) {
        loginGetDevInfo(bean);
        version = bean.m_strVersion;
    } else {
        // Zero-filled, so when the call fails the version stays empty.
        char info[ORVEX_CHL_BASIC_INFO_SIZE] = {};
        // The version is read from byte 132 on, and strnlen stops at 64 bytes in case the field
        // has no terminator.
        if (ORVEX_GetDevChlBasicInfo(bean.m_lpUserID, channel, info))
            version = QString::fromUtf8(info + 132, int(strnlen(info + 132, 64)));
    }
    // Needed for cleanup, which waits until no handle is open.
    ORVEX_Logout(bean.m_lpUserID);
    return version;
}

// Moves the simulated device to a new address, as the network change the device list is told of does.
ORVEX_RESULT moveSimDevice(const QString &from, const QString &to)
{
    // The record starts as all zeros because put copies a text without its terminator; the
    // untouched byte after it ends the string. Each text therefore has to be shorter than its
    // field.
    QByteArray record(ORVEX_MODIFY_ADDR_SIZE, '\0');
    const auto put = [&record](int offset, const QByteArray &text) {
        std::memcpy(record.data() + offset, text.constData(), size_t(text.size()));
    };
    put(ORVEX_MODIFY_ADDR_OFF_USER, "admin");
    put(ORVEX_MODIFY_ADDR_OFF_PASSWORD, "123456");
    put(ORVEX_MODIFY_ADDR_OFF_IP, to.toLatin1());
    put(ORVEX_MODIFY_ADDR_OFF_MASK, "255.255.255.0");
    // Serial and MAC are worked out from the old address, so this fits a device that is still
    // where the fleet was loaded. A second move of the same device would need its first address
    // here.
    put(ORVEX_MODIFY_ADDR_OFF_SERIAL, (QStringLiteral("SN-") + from).toLatin1());
    put(ORVEX_MODIFY_ADDR_OFF_MAC, macOf(from).toLatin1());
    return ORVEX_ModifyDeviceAddr(record.constData());
}

// The addresses that took a firmware package since the last look.
QStringList packageTakers()
{
    // Reading the journal also empties it, so a second call returns just what came after the
    // first. An address is listed once for each upload and may appear more than once.
    QStringList takers;
    for (const QJsonValue &entry : takeSimJournal()) {
        const QString call = entry.toObject().value(QStringLiteral("call")).toString();
        // Device firmware and channel firmware go through different calls, and both count as
        // taking a package.
        if (call == QLatin1String("ORVEX_UploadDeviceFirmware") || call == QLatin1String("ORVEX_UpgradeDeviceChl"))
            takers << entry.toObject().value(QStringLiteral("ip")).toString();
    }
    return takers;
}

} // namespace

// The application folder and resources are made once for the class, while the window, its pages
// and the database are made anew for each test. The helpers that use QVERIFY or QCOMPARE return
// from themselves alone when a check fails; the test function goes on, with the failure recorded.
class TestUgdCurrentDevices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void upgradePageListsDevicesAsTheyAreNow_data();
    void upgradePageListsDevicesAsTheyAreNow();
    void upgradeReachesTheDeviceWhereItIsNow();
    void queuedUpgradeGoesWhereTheDeviceIsWhenItRuns();
    void resultsStayThroughAVisitToDeviceManagement();

private:
    void showPage(const QString &page);
    // The device moved on the site, and the device list told of it (as the configuration page reports a
    // network change it made).
    void moveDevice(qint64 id, const QString &from, const QString &to);
    void renameDevice(qint64 id, const QString &name);
    // The custom page's rows as the table shows them: "name|address" each, in the table's order.
    QStringList shownRows() const;
    int rowOf(const QString &ip) const;
    CUIDeviceBean pageRow(qint64 id) const;
    void tick(const QList<qint64> &ids);
    QPushButton *pageButton(const QString &text) const;
    // Device Upgrade of the ticked rows through the upgrade dialog, with one package file.
    void upgradeTicked();

    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
    // Has to go before the folders above it. Cleanup resets it after each test, long before
    // cleanupTestCase removes the folders.
    std::unique_ptr<CVXKMainWind> m_window;
    // This and the next two pointers are not owned here. They are set by the install calls in init
    // and cleared before the window is destroyed.
    CBasicMainWgt *m_page = nullptr;
    CDevCfgMainWgt *m_config = nullptr;
    CUpgradeCenterForm *m_center = nullptr;
    QStringList m_messages;
    QString m_package;
    // The path that any file dialog returns while a test runs.
    QString m_fileAnswer;
    // Answers the next modal dialogs. While it is empty, they are rejected, so an unexpected
    // dialog cannot block the run.
    std::function<int(DialogEx *)> m_onDialog;
};

void TestUgdCurrentDevices::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_resources = std::make_unique<CShellTestResources>();
    // The timings are static, so they hold for all tests here and cleanupTestCase puts the
    // defaults back.
    CMaintainThread::setTimings(fastUpgradeTimings());
    CUpgradeCenterForm::stTimings timings;
    timings.refreshMs = 20;
    CUpgradeCenterForm::setTimings(timings);
}

void TestUgdCurrentDevices::cleanupTestCase()
{
    CMaintainThread::setTimings(CMaintainThread::stTimings());
    CUpgradeCenterForm::setTimings(CUpgradeCenterForm::stTimings());
    m_resources.reset();
    m_appDir.reset();
}

void TestUgdCurrentDevices::init()
{
    // Comes first, so that devices moved or upgraded by the previous test are back at their first
    // address and version.
    ORVEX_Sim_Reset();
    QVERIFY(loadSimFleet(QJsonArray{
        fleetDevice(kEntrance, QStringLiteral("Entrance"), 1, QStringLiteral("VX-IPC-2231"), QStringLiteral("V1.0.0")),
        fleetDevice(kSideGate, QStringLiteral("Side Gate"), 1, QStringLiteral("VX-IPC-2231"), QStringLiteral("V1.0.0")),
        fleetDevice(kShopNvr, QStringLiteral("Shop NVR"), 101, QStringLiteral("VX-NVR-3216"),
                    QStringLiteral("N1.0.0"))}));
    ORVEX_Sim_SetJournal(1);
    // Up to four upgrades may run side by side, and the scheduled task and automatic check are
    // off, so upgrades start only when a test asks for them.
    for (const auto &setting :
         {std::make_pair("ThreadCount", QVariant(4)), std::make_pair("UpgradeTimeOut", QVariant(60)),
          std::make_pair("UpgradeTimeEnable", QVariant(false)), std::make_pair("UpgradeTaskEnable", QVariant(false)),
          std::make_pair("UpgradeAutoCheck", QVariant(false))})
        setCfgValue(QLatin1String(setting.first), setting.second);
    m_package = writePackage(getAppDirPath() + QStringLiteral("pkg/ipc.bin"));
    // The connection is closed before its file is removed, and InitDatabase then creates an empty
    // one. The managers are singletons that still hold the previous test's data, hence the two
    // cache reloads.
    CDbManager::CloseConnection();
    QFile::remove(m_appDir->filePath(QStringLiteral("vxdb3.db")));
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CProManager::instance()->ReloadCache();
    CDevManager::instance()->ReloadCache();
    m_messages.clear();
    m_onDialog = nullptr;
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return int(QDialog::Accepted);
    });
    // Looks at m_onDialog when a dialog opens, so tests can change the answer without setting the
    // hook again.
    DialogEx::setExecHook(
        [this](DialogEx *dialog) { return m_onDialog ? m_onDialog(dialog) : int(QDialog::Rejected); });
    CVXFileDialog::setHook(
        [this](CVXFileDialog::Kind, const QString &, const QString &, const QString &) { return m_fileAnswer; });

    CSoultionUgdForm::registerPage();
    m_window = std::make_unique<CVXKMainWind>();
    m_page = installDeviceListPage(m_window.get());
    QVERIFY(m_page);
    // The login step is replaced by one that does nothing, and the search by a stub, so the pages
    // make no calls of their own while a test counts them.
    m_page->setLoginHandOff([](QList<CUIDeviceBean> &) {});
    m_page->search().setDiscoverFn([](const QString &, const QString &) { return 1; });
    m_config = installDevConfigPage(m_window.get());
    QVERIFY(m_config);
    m_config->setLoginHandOff([](QList<CUIDeviceBean> &) {});
    QVERIFY(installNvrPage(m_window.get()));
    m_center = installUpgradeCenter(m_window.get(), m_page);
    QVERIFY(m_center);
    // Ids 1, 2 and 3 stand for Entrance, Side Gate and Shop NVR in all the tests below. Addresses,
    // names and versions repeat those of the fleet, so list and simulator start in agreement.
    listDevices(
        *m_page,
        {listed(1, kEntrance, QStringLiteral("Entrance"), 1, QStringLiteral("VX-IPC-2231"), QStringLiteral("V1.0.0")),
         listed(2, kSideGate, QStringLiteral("Side Gate"), 1, QStringLiteral("VX-IPC-2231"), QStringLiteral("V1.0.0")),
         listed(3, kShopNvr, QStringLiteral("Shop NVR"), 101, QStringLiteral("VX-NVR-3216"),
                QStringLiteral("N1.0.0"))});
    // Drops the calls made during set-up, so the journal starts empty for the test.
    takeSimJournal();
}

void TestUgdCurrentDevices::cleanup()
{
    // A test that fails half way may leave calls on hold. They are released first, or upgrade
    // threads could still be stuck in them while the window is destroyed.
    ORVEX_Sim_HoldCalls(0);
    m_center = nullptr;
    m_config = nullptr;
    m_page = nullptr;
    // Destroyed while the hooks are still set, so a dialog opened on the way out is answered too.
    m_window.reset();
    CUgdSolutionPage::registerMaker(nullptr);
    DialogEx::setExecHook(nullptr);
    CMsgDlg::setExecHook(nullptr);
    CVXFileDialog::setHook(nullptr);
    ORVEX_Sim_SetJournal(0);
    CDbManager::CloseConnection();
    // Logouts may still be under way in other threads, so the count is polled. A handle that is
    // never closed fails the test.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kWaitMs);
}

// Emits the menu's own signals, so the window changes page along the same path as for a click. The
// two upgrade pages share one signal: 1 opens the solution page and 2 the custom page.
void TestUgdCurrentDevices::showPage(const QString &page)
{
    CMenuFrame *menu = m_window->menuFrame();
    if (page == QLatin1String("device management"))
        emit menu->sigShowBasicMainWgt();
    else if (page == QLatin1String("device configuration"))
        emit menu->sigShowDevCfgMainWgt();
    else if (page == QLatin1String("nvr"))
        emit menu->sigShowNvrMainWgt();
    else if (page == QLatin1String("capacity"))
        emit menu->sigShowCapMainWgt();
    else if (page == QLatin1String("apps"))
        emit menu->sigShowAppMainWgt();
    else if (page == QLatin1String("solution upgrade"))
        emit menu->sigShowUgdWgt(1);
    else if (page == QLatin1String("custom upgrade"))
        emit menu->sigShowUgdWgt(2);
    else
        QFAIL(qPrintable(QStringLiteral("no page %1").arg(page)));
}

// Moves the device in the simulator first and then tells the list. The list's record is read back
// right after the emit, so the signal has to be handled before emit returns.
void TestUgdCurrentDevices::moveDevice(qint64 id, const QString &from, const QString &to)
{
    QCOMPARE(moveSimDevice(from, to), ORVEX_RESULT(1));
    CBatchEditNetAddrBean change;
    // The device is found by its id. The texts carry the old address, the new one, the mask and
    // the gateway.
    change.m_lIndex = id;
    change.m_lStatus = OPERATE_MODIFY_SUCCEED;
    change.m_strText2 = from;
    change.m_strText3 = to;
    change.m_strText4 = QStringLiteral("255.255.255.0");
    change.m_strText5 = QStringLiteral("127.0.1.1");
    emit m_config->sigRelationMdfIpSuccess(change);
    CUIDeviceBean held;
    QVERIFY(m_page->store().find(id, held));
    QCOMPARE(held.m_strIP, to);
}

// Starts from the record the list holds now, so that a device which has moved keeps its new
// address and just the name changes. The simulator is not told, since the name is checked in the
// table alone.
void TestUgdCurrentDevices::renameDevice(qint64 id, const QString &name)
{
    CUIDeviceBean held;
    QVERIFY(m_page->store().find(id, held));
    held.m_strDevName = name;
    held.m_lOperateStatus = OPERATE_MODIFY_SUCCEED;
    emit m_config->sigUpdateDevState(held);
    QVERIFY(m_page->store().find(id, held));
    QCOMPARE(held.m_strDevName, name);
}

// Reads the model's text role in columns 1 and 2, so the result has what the table draws and in
// its order, not the records behind it.
QStringList TestUgdCurrentDevices::shownRows() const
{
    CCustomUgdTableModel *model = m_center->customPage()->tableModel();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 1).data(VX_ROLE_TEXT).toString() + QLatin1Char('|') +
                    model->index(row, 2).data(VX_ROLE_TEXT).toString();
    return rows;
}

// Gives a copy of the row as it is at this moment, so polling has to call it again each time. An
// unknown id gives a default record.
CUIDeviceBean TestUgdCurrentDevices::pageRow(qint64 id) const
{
    for (const CUIDeviceBean &row : m_center->customPage()->pageDevices()) {
        if (row.m_lDevId == id)
            return row;
    }
    return CUIDeviceBean();
}

// Replaces the earlier selection. The position in shownDevices is used as the model row, so both
// must have the same order. An id that is not shown is passed over without an error.
void TestUgdCurrentDevices::tick(const QList<qint64> &ids)
{
    CCustomUgdTableModel *model = m_center->customPage()->tableModel();
    model->clearSelectRows();
    const QList<CUIDeviceBean> shown = m_center->customPage()->shownDevices();
    for (int row = 0; row < shown.size(); ++row) {
        if (ids.contains(shown.at(row).m_lDevId))
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
}

// Finds the button by its caption as displayed, so the tests depend on the English texts. Returns
// null when there is no match, which the callers check.
QPushButton *TestUgdCurrentDevices::pageButton(const QString &text) const
{
    for (QPushButton *button : m_center->customPage()->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Returns once the upgrade has been handed over, not when it is done; callers wait for the status.
void TestUgdCurrentDevices::upgradeTicked()
{
    bool asked = false;
    // Called from inside button->click(), while the upgrade dialog would be waiting for its user.
    // The captured local is therefore still alive, and the handler is removed right after the
    // click.
    m_onDialog = [this, &asked](DialogEx *dialog) {
        auto *upgrade = qobject_cast<CDeviceUpgrade *>(dialog);
        if (!upgrade)
            return int(QDialog::Rejected);
        asked = true;
        upgrade->fileRadio()->click();
        upgrade->pathEdit()->setText(m_package);
        upgrade->slotOkBtnClicked();
        return upgrade->result();
    };
    QPushButton *button = pageButton(QStringLiteral("Device Upgrade"));
    QVERIFY(button);
    button->click();
    m_onDialog = nullptr;
    // Without this check, a click that opened no dialog would show up later as an upgrade that
    // never ends.
    QVERIFY(asked);
}

void TestUgdCurrentDevices::upgradePageListsDevicesAsTheyAreNow_data()
{
    QTest::addColumn<QString>("from");
    // Device Management is left out here; going there and back is what
    // resultsStayThroughAVisitToDeviceManagement does.
    for (const char *page : {"device configuration", "nvr", "capacity", "apps", "solution upgrade"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

void TestUgdCurrentDevices::upgradePageListsDevicesAsTheyAreNow()
{
    QFETCH(QString, from);
    // This first visit fills the page before anything changes, so the second one has old rows that
    // must be brought up to date.
    showPage(QStringLiteral("custom upgrade"));
    QCOMPARE(m_window->pageStack()->currentIndex(), int(CVXKMainWind::PageCustomUpgrade));
    QCOMPARE(shownRows(), (QStringList{QStringLiteral("Entrance|127.0.1.11"), QStringLiteral("Side Gate|127.0.1.12"),
                                       QStringLiteral("Shop NVR|127.0.1.20")}));

    // Elsewhere, Entrance moves and Side Gate gets a new name.
    showPage(from);
    moveDevice(1, kEntrance, kEntranceMoved);
    renameDevice(2, QStringLiteral("Side Gate East"));

    showPage(QStringLiteral("custom upgrade"));
    QCOMPARE(m_window->pageStack()->currentIndex(), int(CVXKMainWind::PageCustomUpgrade));
    // Still sorted by address, as text.
    QCOMPARE(shownRows(),
             (QStringList{QStringLiteral("Entrance|127.0.1.111"), QStringLiteral("Side Gate East|127.0.1.12"),
                          QStringLiteral("Shop NVR|127.0.1.20")}));
    // The key follows the new address, while serial and MAC are still those made from the old one.
    QCOMPARE(pageRow(1).m_strDevKey,
             makeDevKey(QStringLiteral("SN-") + kEntrance, kEntranceMoved, macOf(kEntrance), 80));
}

void TestUgdCurrentDevices::upgradeReachesTheDeviceWhereItIsNow()
{
    showPage(QStringLiteral("custom upgrade"));
    // On the NVR page, Entrance moves away and Side Gate takes its old address.
    showPage(QStringLiteral("nvr"));
    moveDevice(1, kEntrance, kEntranceMoved);
    moveDevice(2, kSideGate, kEntrance);
    showPage(QStringLiteral("custom upgrade"));

    tick({1});
    upgradeTicked();
    // The cast gives both sides the same type, which QCOMPARE requires.
    QTRY_COMPARE_WITH_TIMEOUT(pageRow(1).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    // Verified on the site: only Entrance, at its new address, took the package.
    QCOMPARE(packageTakers(), QStringList{kEntranceMoved});
    // The package raises V1.0.0 to V1.0.1, so the version shows which device was really upgraded.
    QCOMPARE(versionAt(kEntranceMoved), QStringLiteral("V1.0.1"));
    QCOMPARE(versionAt(kEntrance), QStringLiteral("V1.0.0")); // Side Gate, where Entrance was
    QCOMPARE(pageRow(1).m_strIP, kEntranceMoved);
    QCOMPARE(pageRow(1).m_strVersion, QStringLiteral("V1.0.1"));
    // -1 is the status of a row that no upgrade has touched.
    QCOMPARE(pageRow(2).m_lUpgradeStatus, qint64(-1));
}

void TestUgdCurrentDevices::queuedUpgradeGoesWhereTheDeviceIsWhenItRuns()
{
    // The limit is stored and also passed to the upgrade center, which was built in init while the
    // setting was still 4.
    setCfgValue(QStringLiteral("ThreadCount"), 1);
    CUpgParamCfg param;
    param.nThreadCount = 1;
    m_center->slotUpParamChanged(param);
    showPage(QStringLiteral("custom upgrade"));
    tick({1, 2});
    // Every call waits: the first upgrade holds the only place, the second device waits in the queue.
    ORVEX_Sim_HoldCalls(kWaitMs);
    upgradeTicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_center->customPage()->pageDevices().size(), 3, kWaitMs);
    // Which of the two devices starts first is not fixed, so the test takes either and works out
    // the other below.
    QTRY_VERIFY_WITH_TIMEOUT(pageRow(1).m_lUpgradeStatus == OPERATE_UPGRADE_WAITING ||
                                 pageRow(2).m_lUpgradeStatus == OPERATE_UPGRADE_WAITING,
                             kWaitMs);
    const bool entranceFirst = pageRow(1).m_lUpgradeStatus == OPERATE_UPGRADE_WAITING;
    const qint64 waiting = entranceFirst ? 2 : 1;
    const QString from = entranceFirst ? kSideGate : kEntrance;
    const QString to = entranceFirst ? kSideGateMoved : kEntranceMoved;

    // The waiting device moves (the site answers once the calls go on), and the list learns it.
    QFuture<ORVEX_RESULT> move = QtConcurrent::run([from, to] { return moveSimDevice(from, to); });
    // Waits until the simulator knows the new address, so the list is not told of a move that has
    // not arrived yet.
    QTRY_VERIFY_WITH_TIMEOUT(ORVEX_Sim_RelationInfo(to.toLatin1().constData(), nullptr, 0) > 0, kWaitMs);
    CBatchEditNetAddrBean change;
    change.m_lIndex = waiting;
    change.m_lStatus = OPERATE_MODIFY_SUCCEED;
    change.m_strText3 = to;
    change.m_strText4 = QStringLiteral("255.255.255.0");
    change.m_strText5 = QStringLiteral("127.0.1.1");
    emit m_config->sigRelationMdfIpSuccess(change);
    // The news of the move must not start the queued upgrade. It still has to be waiting when the
    // calls are released on the next line.
    QCOMPARE(pageRow(waiting).m_lUpgradeStatus, qint64(-1));
    ORVEX_Sim_HoldCalls(0);
    move.waitForFinished();
    QCOMPARE(move.result(), ORVEX_RESULT(1));

    QTRY_COMPARE_WITH_TIMEOUT(pageRow(waiting).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    // With ids 1 and 2, 3 - waiting is the other device: 2 gives 1 and 1 gives 2.
    QTRY_COMPARE_WITH_TIMEOUT(pageRow(3 - waiting).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    QStringList takers = packageTakers();
    // Either device may have been first, so both lists are sorted before they are compared.
    takers.sort();
    // The device that had already started is expected at its old address, and the queued one at
    // its new address.
    QStringList expected{entranceFirst ? kEntrance : kSideGate, to};
    expected.sort();
    QCOMPARE(takers, expected);
    QCOMPARE(versionAt(to), QStringLiteral("V1.0.1"));
}

void TestUgdCurrentDevices::resultsStayThroughAVisitToDeviceManagement()
{
    showPage(QStringLiteral("custom upgrade"));
    // A Device Upgrade of Entrance, and a Channel Upgrade of the recorder's channels 1 and 2 as the
    // channel and upgrade dialogs hand it over.
    tick({1});
    upgradeTicked();
    // A copy of the page's row, so the scope, channels and files set below do not change the page
    // itself.
    CUIDeviceBean recorder = pageRow(3);
    recorder.m_nEventType = 12;
    setUpgradeScope(recorder, kUpgradeScopeChannels);
    setUpgradeChannels(recorder, {1, 2});
    // One file for each of the two channels; here both take the same package.
    recorder.m_lstUpgradeFiles = QStringList{m_package, m_package};
    QList<CUIDeviceBean> channels{recorder};
    // Emits the page's signal directly, in place of the dialogs. The upgrade of Entrance may still
    // be running at this point, so both are waited for below.
    emit m_center->customPage()->sigDeviceUpgrade(channels);
    QTRY_COMPARE_WITH_TIMEOUT(pageRow(1).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(pageRow(3).m_lUpgradeStatus, qint64(OPERATE_CHN_UPGRADE_SUCCEED), kWaitMs);
    QCOMPARE(versionAt(kShopNvr, 1), QStringLiteral("C1.0.1"));
    QCOMPARE(versionAt(kShopNvr, 2), QStringLiteral("C1.0.1"));

    // To Device Management and back: the rows keep what the table shows.
    showPage(QStringLiteral("device management"));
    showPage(QStringLiteral("custom upgrade"));
    CCustomUgdTableModel *model = m_center->customPage()->tableModel();
    // Looked up by address, so the test does not depend on where sorting puts the recorder.
    const int nvrRow = rowOf(kShopNvr);
    QVERIFY(nvrRow >= 0);
    QCOMPARE(model->index(nvrRow, 7).data(VX_ROLE_TEXT).toString(), QStringLiteral("Channel upgrade succeeded"));

    const QString reportPath = m_appDir->filePath(QStringLiteral("report.csv"));
    // Set before the export button is clicked, since the file dialog's hook returns it during that
    // click.
    m_fileAnswer = reportPath;
    QStringList counts;
    m_onDialog = [&counts](DialogEx *dialog) {
        auto *report = qobject_cast<ExportUgdReoprt *>(dialog);
        if (!report)
            return int(QDialog::Rejected);
        // The counts are read while the dialog is still open; the export then writes the same
        // report to the file.
        counts << report->totalLabel()->text() << report->toUpgradeLabel()->text() << report->succeededLabel()->text()
               << report->failedLabel()->text();
        report->exportButton()->click();
        return int(QDialog::Accepted);
    };
    tick({1, 3});
    QPushButton *exportButton = pageButton(QStringLiteral("Export Upgrade Report"));
    QVERIFY(exportButton);
    exportButton->click();
    m_onDialog = nullptr;
    // Two devices and the recorder's two channels; three upgrades, all succeeded.
    QCOMPARE(counts, (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("0")}));
    QFile file(reportPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The byte order mark is removed before the text is split, and mid(1) skips the heading line.
    const QStringList lines =
        QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The fourth field is the version now and the fifth the version before, so V1.0.0 has survived
    // the change of pages. Channels come out as rows of their own, with the recorder's address and
    // model and the channel's versions. The recorder itself has no row.
    QCOMPARE(lines.mid(1), (QStringList{
                               QStringLiteral("127.0.1.11,80,VX-IPC-2231,V1.0.1,V1.0.0,Upgrade succeeded"),
                               QStringLiteral("127.0.1.20_Channel1,80,VX-NVR-3216,C1.0.1,C1.0.0,Upgrade succeeded"),
                               QStringLiteral("127.0.1.20_Channel2,80,VX-NVR-3216,C1.0.1,C1.0.0,Upgrade succeeded"),
                           }));
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Exported!"));
}

// Gives the row number in the table's present order, or -1 when no shown device has the address.
// It is out of date as soon as the rows are sorted again or reloaded.
int TestUgdCurrentDevices::rowOf(const QString &ip) const
{
    const QList<CUIDeviceBean> shown = m_center->customPage()->shownDevices();
    for (int row = 0; row < shown.size(); ++row) {
        if (shown.at(row).m_strIP == ip)
            return row;
    }
    return -1;
}

QTEST_MAIN(TestUgdCurrentDevices)
#include "tst_ugdcurrentdevices.moc"
