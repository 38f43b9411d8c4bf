// A device has one current record: the real main window with the device list, device configuration and
// NVR pages over the stand-in fleet, through the real login manager and configuration engine. An address
// or a name changed in one place is what every later step in the same dialog reaches and what every page
// shows, without a Refresh.

#include "basic/basic_basicCfgDlg.h"
#include "basic/basic_dnsCfgWgt.h"
#include "basic/basic_nameCfgWgt.h"
#include "basic/basic_networkCfgWgt.h"
#include "basic/basic_storageWgt.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "devlist/basic_mainWgt.h"
#include "nvr/nvr_mainWgt.h"
#include "nvr/nvr_store.h"
#include "shell/shelltestutil.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_menuFrame.h"
#include "shell/vx_pageInstall.h"
#include "support/devlistpage.h"
#include "support/enginefixture.h"
#include "support/msgboxrecorder.h"
#include "support/simfleet.h"
#include "support/testenv.h"
#include "widgets/basic_tableView.h"
#include "widgets/custombasecombobox.h"
#include "widgets/dialogtitle.h"
#include "widgets/ipwidget.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxtablemodel.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

const QString kEntrance = QStringLiteral("127.0.7.11");
const QString kMoved = QStringLiteral("127.0.7.111");
const QString kSideGate = QStringLiteral("127.0.7.12");

// A camera with a storage card, its recording strategy and SD-card plan, on the simulated site.
QJsonObject storageCamera(const QString &ip, const QString &name, const QString &serial, const QString &mac)
{
    QByteArray rec(ORVEX_STORAGE_STRATEGY_SIZE, '\0');
    const int32_t values[] = {0, 1};
    std::memcpy(rec.data(), values, sizeof(values));
    return QJsonObject{
        {QStringLiteral("ip"), ip},
        {QStringLiteral("type"), 1},
        {QStringLiteral("name"), name},
        {QStringLiteral("serial"), serial},
        {QStringLiteral("mac"), mac},
        {QStringLiteral("model"), QStringLiteral("IPC-B100")},
        {QStringLiteral("recordSet"), QJsonArray{QStringLiteral("camera")}},
        {QStringLiteral("records"), QJsonArray{QJsonObject{{QStringLiteral("command"), ORVEX_GET_CHL_STORAGE_STRATEGY},
                                                           {QStringLiteral("hex"), QString::fromLatin1(rec.toHex())}}}},
        {QStringLiteral("basic"),
         QJsonObject{{QStringLiteral("storage"), QJsonObject{{QStringLiteral("strategy"), 2},
                                                             {QStringLiteral("diskState"), 3},
                                                             {QStringLiteral("totalMB"), 1048575},
                                                             {QStringLiteral("freeMB"), 1047552}}}}},
        {QStringLiteral("http"), QJsonObject{{QStringLiteral("/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage"),
                                              QJsonObject{{QStringLiteral("Enable"), 1}}}}}};
}

QByteArray fleet()
{
    const QJsonObject root{
        {QStringLiteral("settings"), QJsonObject{{QStringLiteral("simulatedSite"), true}}},
        {QStringLiteral("defaults"), QJsonObject{{QStringLiteral("user"), QStringLiteral("admin")},
                                                 {QStringLiteral("password"), QStringLiteral("123456")},
                                                 {QStringLiteral("mask"), QStringLiteral("255.255.255.0")},
                                                 {QStringLiteral("gateway"), QStringLiteral("127.0.7.254")}}},
        {QStringLiteral("devices"),
         QJsonArray{storageCamera(kEntrance, QStringLiteral("Entrance"), QStringLiteral("VXE000011"),
                                  QStringLiteral("0c1a2b3c7d11")),
                    storageCamera(kSideGate, QStringLiteral("Side Gate"), QStringLiteral("VXE000012"),
                                  QStringLiteral("0c1a2b3c7d12"))}}};
    return withShippedRecordSets(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// The devices as the device list page holds them after a search.
QList<CUIDeviceBean> listedDevices()
{
    QList<CUIDeviceBean> found;
    const struct
    {
        QString ip;
        const char *name;
        const char *serial;
        const char *mac;
    } rows[] = {{kEntrance, "Entrance", "VXE000011", "0c1a2b3c7d11"},
                {kSideGate, "Side Gate", "VXE000012", "0c1a2b3c7d12"}};
    for (const auto &row : rows) {
        CUIDeviceBean bean = simDevice(row.ip, 1);
        bean.m_lDevId = found.size() + 1;
        bean.m_strDevName = QLatin1String(row.name);
        bean.m_strSerialNum = QLatin1String(row.serial);
        bean.m_strMac = QLatin1String(row.mac);
        bean.m_strModel = QStringLiteral("IPC-B100");
        bean.m_strMask = QStringLiteral("255.255.255.0");
        bean.m_strGateway = QStringLiteral("127.0.7.254");
        bean.m_strDevKey = makeDevKey(bean.m_strSerialNum, bean.m_strIP, bean.m_strMac, int(bean.m_nPort));
        bean.m_setProjectIds = {1};
        found << bean;
    }
    return found;
}

// The text a table shows for the device of the serial number in the column; empty when no row has it.
QString shownText(const QAbstractItemModel *model, const QString &serial, int column)
{
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (model->index(row, CVXTableModel::COL_SERIAL).data(VX_ROLE_TEXT).toString() == serial)
            return model->index(row, column).data(VX_ROLE_TEXT).toString();
    }
    return QString();
}

} // namespace

class TestDeviceRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void anAddressChangeReachesEveryLaterStepOfTheDialog();
    void aNameChangeIsWhatEveryPageShows();

private:
    // Checks the device's row on the configuration page and opens Basic Config for it, its pages read.
    CBasicCfgDlg *openBasicConfig(const QString &serial);
    // Saves the page shown (Save, or the format button) and waits for the result line to say the text.
    bool saveSays(CBasicCfgDlg *dlg, QAbstractButton *button, const QString &text);

    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
    QByteArray m_fleet;
    std::unique_ptr<CVXKMainWind> m_window;
    CBasicMainWgt *m_devices = nullptr;
    CDevCfgMainWgt *m_config = nullptr;
    CNvrMainWgt *m_nvr = nullptr;
    CMsgBoxRecorder m_boxes;
};

void TestDeviceRecord::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    // The shipped record sets are read before the test's own resources take the folder's place.
    m_fleet = fleet();
    m_resources = std::make_unique<CShellTestResources>();
}

void TestDeviceRecord::cleanupTestCase()
{
    m_resources.reset();
    m_appDir.reset();
}

void TestDeviceRecord::init()
{
    QVERIFY(loadSimFleet(m_fleet));
    CDbManager::CloseConnection();
    QFile::remove(m_appDir->filePath(QStringLiteral("vxdb3.db")));
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CProManager::instance()->ReloadCache();
    CDevManager::instance()->ReloadCache();
    m_boxes.install();
    m_window = std::make_unique<CVXKMainWind>();
    m_devices = installDeviceListPage(m_window.get());
    m_config = installDevConfigPage(m_window.get());
    m_nvr = installNvrPage(m_window.get());
    QVERIFY(m_devices && m_config && m_nvr);
    m_config->setLoginEventTickInterval(20);
    listDevices(*m_devices, listedDevices());
    emit m_window->menuFrame()->sigShowDevCfgMainWgt();
    QCOMPARE(m_config->tableModel()->rowCount(), 2);
}

void TestDeviceRecord::cleanup()
{
    m_devices = nullptr;
    m_config = nullptr;
    m_nvr = nullptr;
    m_window.reset();
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 10000);
    m_boxes.uninstall();
    CDbManager::CloseConnection();
}

CBasicCfgDlg *TestDeviceRecord::openBasicConfig(const QString &serial)
{
    CVXTableModel *model = m_config->tableModel();
    model->clearSelectRows();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, CVXTableModel::COL_SERIAL).data(VX_ROLE_TEXT).toString() == serial)
            model->setData(model->index(row, CVXTableModel::COL_CHECK), Qt::Checked, Qt::CheckStateRole);
    }
    m_config->slotBasicCfgBtnClicked();
    if (!QTest::qWaitFor([this] { return m_config->basicDialog() && m_config->basicDialog()->isVisible(); }, 20000))
        return nullptr;
    if (!QTest::qWaitFor([this] { return !m_config->basicDialog()->isLoading(); }, 20000))
        return nullptr;
    return m_config->basicDialog();
}

bool TestDeviceRecord::saveSays(CBasicCfgDlg *dlg, QAbstractButton *button, const QString &text)
{
    // The line of the save before is not this save's result.
    dlg->resultText()->clear();
    button->click();
    return QTest::qWaitFor([&] { return dlg->resultText()->isVisible() && dlg->resultText()->text() == text; }, 20000);
}

void TestDeviceRecord::anAddressChangeReachesEveryLaterStepOfTheDialog()
{
    CBasicCfgDlg *dlg = openBasicConfig(QStringLiteral("VXE000011"));
    QVERIFY(dlg);
    QCOMPARE(dlg->titleBar()->title(), QStringLiteral("Basic Config (%1)").arg(kEntrance));

    // Network page: the device moves.
    dlg->menuButton(CBasicCfgDlg::CfgNetwork)->click();
    QTRY_VERIFY(!dlg->isLoading());
    dlg->networkPage()->addressEdit()->setText(kMoved);
    QVERIFY2(saveSays(dlg, dlg->saveButton(), QStringLiteral("Saved!")),
             qPrintable(m_boxes.texts.join(QLatin1Char('|'))));
    QVERIFY(simAnswersAt(kMoved));
    QVERIFY(!simAnswersAt(kEntrance));
    QCOMPARE(dlg->titleBar()->title(), QStringLiteral("Basic Config (%1)").arg(kMoved));

    // Storage, View Details: the storage state is read from the device where it is now.
    dlg->menuButton(CBasicCfgDlg::CfgStorage)->click();
    CStorageCfgWgt *storage = dlg->storagePage();
    QTRY_VERIFY_WITH_TIMEOUT(!storage->isCollecting() && !storage->pageList().isEmpty(), 20000);
    QCOMPARE(storage->pageList().size(), 1);
    QCOMPARE(storage->pageList().first().m_strIP, kMoved);
    QCOMPARE(storage->pageList().first().m_lOperateStatus, qint64(OPERATE_LOGIN_SUCCEED));
    QCOMPARE(storage->pageList().first().m_nStorage1, 3);
    QCOMPARE(storage->pageList().first().m_nStorage3, 1023);

    // Format: the card of the device at its new address is formatted.
    QVERIFY2(saveSays(dlg, storage->formatButton(), QStringLiteral("Formatted successfully!")),
             qPrintable(dlg->resultText()->text()));
    QCOMPARE(recordInt32(readSimRecord(kMoved, ORVEX_SIM_RECORD_FORMATS, 4), 0), 1);

    // A save of another page: DNS, read back from the device at its new address.
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    QTRY_VERIFY(!dlg->isLoading());
    dlg->dnsPage()->preferredEdit()->setText(QStringLiteral("9.9.9.9"));
    QVERIFY2(saveSays(dlg, dlg->saveButton(), QStringLiteral("Saved!")), qPrintable(dlg->resultText()->text()));
    QCOMPARE(recordText(readSimRecord(kMoved, ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE), ORVEX_DNS_OFF_PREFERRED),
             QStringLiteral("9.9.9.9"));
    // And the storage page's own save, which opens a session of its own at the device's address.
    dlg->menuButton(CBasicCfgDlg::CfgStorage)->click();
    QTRY_VERIFY(!dlg->isLoading());
    storage->strategyCombo()->setCurrentIndex(CStorageCfgWgt::StrategyManual);
    QVERIFY2(saveSays(dlg, dlg->saveButton(), QStringLiteral("Saved!")), qPrintable(dlg->resultText()->text()));
    QCOMPARE(recordInt32(readSimRecord(kMoved, ORVEX_GET_CHL_STORAGE_STRATEGY, ORVEX_STORAGE_STRATEGY_SIZE),
                         ORVEX_STORAGE_OFF_ENABLE),
             0);

    dlg->closeButton()->click();
    QTRY_VERIFY(!m_config->basicDialog());
    // Every session of the dialog and its jobs is closed again, the one opened before the move too.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 10000);

    // Both lists show the device where it is, with no Refresh, and the record the program keeps says so.
    QTRY_COMPARE(shownText(m_config->tableModel(), QStringLiteral("VXE000011"), CVXTableModel::COL_IP), kMoved);
    emit m_window->menuFrame()->sigShowBasicMainWgt();
    QTRY_COMPARE(shownText(pageModel(*m_devices), QStringLiteral("VXE000011"), CVXTableModel::COL_IP), kMoved);
    CUIDeviceBean held;
    QVERIFY(m_devices->store().find(1, held));
    QCOMPARE(held.m_strIP, kMoved);
    // The other device is untouched.
    QCOMPARE(shownText(pageModel(*m_devices), QStringLiteral("VXE000012"), CVXTableModel::COL_IP), kSideGate);
}

void TestDeviceRecord::aNameChangeIsWhatEveryPageShows()
{
    CBasicCfgDlg *dlg = openBasicConfig(QStringLiteral("VXE000012"));
    QVERIFY(dlg);
    dlg->menuButton(CBasicCfgDlg::CfgName)->click();
    dlg->namePage()->nameEdit()->setText(QStringLiteral("Side Gate East"));
    QVERIFY2(saveSays(dlg, dlg->saveButton(), QStringLiteral("Saved!")), qPrintable(dlg->resultText()->text()));
    QCOMPARE(readSimDeviceName(kSideGate), QStringLiteral("Side Gate East"));
    // Storage, View Details: the device is listed under its new name.
    dlg->menuButton(CBasicCfgDlg::CfgStorage)->click();
    CStorageCfgWgt *storage = dlg->storagePage();
    QTRY_VERIFY_WITH_TIMEOUT(!storage->isCollecting() && !storage->pageList().isEmpty(), 20000);
    QCOMPARE(storage->pageList().first().m_strDevName, QStringLiteral("Side Gate East"));
    QCOMPARE(storage->pageList().first().m_nStorage1, 3);
    // A later step of the same dialog keeps the new name on every page.
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    QTRY_VERIFY(!dlg->isLoading());
    dlg->dnsPage()->preferredEdit()->setText(QStringLiteral("9.9.9.9"));
    QVERIFY2(saveSays(dlg, dlg->saveButton(), QStringLiteral("Saved!")), qPrintable(dlg->resultText()->text()));
    dlg->closeButton()->click();
    QTRY_VERIFY(!m_config->basicDialog());

    QTRY_COMPARE(shownText(m_config->tableModel(), QStringLiteral("VXE000012"), CVXTableModel::COL_NAME),
                 QStringLiteral("Side Gate East"));
    emit m_window->menuFrame()->sigShowBasicMainWgt();
    QTRY_COMPARE(shownText(pageModel(*m_devices), QStringLiteral("VXE000012"), CVXTableModel::COL_NAME),
                 QStringLiteral("Side Gate East"));
    emit m_window->menuFrame()->sigShowNvrMainWgt();
    CUIDeviceBean onNvrPage;
    QTRY_VERIFY(m_nvr->store().firstByIp(kSideGate, &onNvrPage));
    QCOMPARE(onNvrPage.m_strDevName, QStringLiteral("Side Gate East"));
}

QTEST_MAIN(TestDeviceRecord)
#include "tst_devicerecord.moc"
