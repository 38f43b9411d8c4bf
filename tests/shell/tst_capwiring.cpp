// The capacity page in the real main window: its place in the page stack and each row of the window's
// wiring table that it adds, checked by its effect (device list to the import dialog, results back
// into the device list and its logout, logins through the device list page and their results).

#include "capacity/cap_mainWgt.h"
#include "capacity/cap_searchAddDlg.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "devlist/basic_mainWgt.h"
#include "shell/shelltestutil.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_pageInstall.h"
#include "shell/vx_startup.h"
#include "support/devlistpage.h"
#include "support/testenv.h"
#include "widgets/msgdlg.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {
CUIDeviceBean listed(qint64 id, qint64 type, const QString &ip)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_lDevType = type;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_strModel = QStringLiteral("VX-%1").arg(type);
    bean.m_strDevName = QStringLiteral("Device %1").arg(id);
    bean.m_nLoginState = 3;
    return bean;
}
} // namespace

class TestCapWiring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void capacityPageHoldsItsPlace();
    void devListReachesTheImportDialog();
    void importResultGoesBackIntoTheDeviceList();
    void importLoginsRunThroughTheDeviceListPage();
    void loginResultsReachTheCapacityPage();

private:
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
    std::unique_ptr<CVXKMainWind> m_window;
    CBasicMainWgt *m_page = nullptr;
    CCapMainWgt *m_capacity = nullptr;
    int m_dialogRuns = 0;
};

void TestCapWiring::initTestCase()
{
    registerStartupMetaTypes();
    m_appDir = std::make_unique<CTestAppDir>();
    m_resources = std::make_unique<CShellTestResources>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CProManager::instance()->ReloadCache();
    CDevManager::instance()->ReloadCache();
    CMsgDlg::setExecHook([](CMsgDlg *) { return int(QDialog::Rejected); });
    CCapMainWgt::setExecHook([this](QDialog *) {
        ++m_dialogRuns;
        return int(QDialog::Rejected);
    });
}

void TestCapWiring::cleanupTestCase()
{
    CMsgDlg::setExecHook(nullptr);
    CCapMainWgt::setExecHook(nullptr);
    CDbManager::CloseConnection();
    m_resources.reset();
    m_appDir.reset();
}

void TestCapWiring::init()
{
    m_window = std::make_unique<CVXKMainWind>();
    m_page = installDeviceListPage(m_window.get());
    QVERIFY(m_page);
    m_capacity = m_window->capacityPage();
    QVERIFY(m_capacity);
    // Nothing reaches a real device: logins are taken here.
    m_page->setLoginHandOff([](QList<CUIDeviceBean> &) {});
    listDevices(*m_page, {listed(1, 1, QStringLiteral("127.0.3.1")), listed(2, 101, QStringLiteral("127.0.3.2")),
                          listed(3, 2, QStringLiteral("127.0.3.3")), listed(4, 3, QStringLiteral("127.0.3.4")),
                          listed(5, 201, QStringLiteral("127.0.3.5"))});
    m_dialogRuns = 0;
}

void TestCapWiring::cleanup()
{
    m_window.reset();
    m_page = nullptr;
    m_capacity = nullptr;
}

void TestCapWiring::capacityPageHoldsItsPlace()
{
    QCOMPARE(m_window->pageStack()->widget(CVXKMainWind::PageCapacity), static_cast<QWidget *>(m_capacity));
    m_window->onShowCapMainWgt();
    QCOMPARE(m_window->pageStack()->currentWidget(), static_cast<QWidget *>(m_capacity));
}

void TestCapWiring::devListReachesTheImportDialog()
{
    // capacity page sigGetDevList -> window slotGetDevList -> the page's sendDevinfoList.
    emit m_capacity->sigGetDevList();
    QCOMPARE(m_dialogRuns, 1);
    QList<qint64> ids;
    for (const CUIDeviceBean &device : m_capacity->searchDialog()->allDevices())
        ids << device.m_lDevId;
    QCOMPARE(ids, (QList<qint64>{1, 3, 4}));
}

void TestCapWiring::importResultGoesBackIntoTheDeviceList()
{
    QSignalSpy refresh(m_window.get(), &CVXKMainWind::sigRefreshList);
    QSignalSpy logout(m_page, &CBasicMainWgt::sigLogout);
    CUIDeviceBean result = m_page->getDevMap().value(3);
    result.m_lOperateStatus = 0;
    result.m_lUserData = 59;
    result.m_lChannelId = 1;
    result.m_lpUserID = reinterpret_cast<void *>(0x42);
    // capacity page sendResult -> window onBasicCfgRet and device list slotCapResult.
    emit m_capacity->sendResult(result);
    QCOMPARE(refresh.count(), 1);
    const CUIDeviceBean stored = m_page->getDevMap().value(3);
    QCOMPARE(stored.m_lUserData, qint64(59));
    QCOMPARE(stored.m_lChannelId, qint64(1));
    // The device list logged the session out and keeps no copy of its handle.
    QCOMPARE(logout.count(), 1);
    QCOMPARE(logout.at(0).at(0).value<CUIDeviceBean>().m_lpUserID, reinterpret_cast<void *>(0x42));
    QVERIFY(!stored.m_lpUserID);
    // A device the list does not hold is not added to it.
    CUIDeviceBean stranger = listed(99, 1, QStringLiteral("127.0.3.99"));
    emit m_capacity->sendResult(stranger);
    QVERIFY(!m_page->getDevMap().contains(99));
    QCOMPARE(refresh.count(), 2);
    QCOMPARE(logout.count(), 1);
}

void TestCapWiring::importLoginsRunThroughTheDeviceListPage()
{
    QList<CUIDeviceBean> handed;
    m_page->setLoginHandOff([&handed](QList<CUIDeviceBean> &devices) { handed = devices; });
    QList<CUIDeviceBean> picked{m_page->getDevMap().value(1), m_page->getDevMap().value(4)};
    // capacity page sigloginCap -> device list slotCapLogin.
    emit m_capacity->sigloginCap(picked, 18);
    QCOMPARE(handed.size(), 2);
    for (const CUIDeviceBean &device : handed)
        QCOMPARE(device.m_nEventType, 18);
}

void TestCapWiring::loginResultsReachTheCapacityPage()
{
    emit m_capacity->sigGetDevList();
    QSignalSpy forwarded(m_capacity, &CCapMainWgt::sigSendDevinfo);
    CUIDeviceBean failed = m_page->getDevMap().value(4);
    failed.m_lOperateStatus = 1;
    failed.m_nLoginState = 2;
    // device list sigLoginAllResultCap -> capacity page slotUpdateDev -> the dialog's row.
    emit m_page->sigLoginAllResultCap(failed);
    QCOMPARE(forwarded.count(), 1);
    for (const CUIDeviceBean &device : m_capacity->searchDialog()->allDevices()) {
        if (device.m_lDevId == 4)
            QCOMPARE(device.m_lOperateStatus, qint64(1));
    }
    // device list sigloginResultCap -> capacity page onsigloginResultCapslot: a camera without a login
    // handle is reported back as not logged in, and the import ends.
    QSignalSpy results(m_capacity, &CCapMainWgt::sendResult);
    QSignalSpy ended(m_capacity, &CCapMainWgt::sigLoginResult);
    QList<CUIDeviceBean> loggedIn{m_page->getDevMap().value(1)};
    emit m_page->sigloginResultCap(loggedIn);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.at(0).at(0).value<CUIDeviceBean>().m_lOperateStatus, qint64(32));
    QVERIFY(m_capacity->chanList().isEmpty());
}

QTEST_MAIN(TestCapWiring)
#include "tst_capwiring.moc"
