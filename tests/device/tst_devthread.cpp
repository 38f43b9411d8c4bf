/*
 * Checks how a CDevThread worker logs devices out when a page asks it to through a queued signal.
 * CLogoutPage owns the worker and its thread and passes reports back, and the tests compare those
 * reports with the number of handles open in the simulated SDK and with the log file. Signals
 * reach the worker in the order they were emitted, and several tests use this: a second, ordinary
 * bean shows when the first has been dealt with. The device meta types must be registered before
 * the first bean crosses threads.
 */
#include "device/dev_metaTypes.h"
#include "device/dev_operateStatus.h"
#include "device/thread_devLogin.h"

#include "common/vx_logThread.h"
#include "support/testenv.h"

#include <orvexsdk.h>
#include <orvexsim.h>

#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

// Plays the owning page: one worker on its own thread, fed through a queued signal. The worker's report
// comes back queued too, so it lands while the test waits for it, never before the wait starts.
class CLogoutPage : public QObject
{
    Q_OBJECT
public:
    CLogoutPage()
    {
        m_pThread = new QThread;
        m_pWorker = new CDevThread;
        // The worker has no parent, as moveToThread requires, so this class has to delete it.
        m_pWorker->moveToThread(m_pThread);
        // The worker lives in another thread, so the call is queued and the bean is copied when
        // the signal is emitted.
        connect(this, &CLogoutPage::sigLogout, m_pWorker, &CDevThread::devLogoutSlot);
        connect(m_pWorker, &CDevThread::sigLoggedOut, this, &CLogoutPage::sigLoggedOut, Qt::QueuedConnection);
        m_pThread->start();
    }
    ~CLogoutPage() override
    {
        m_pThread->quit();
        // After the wait no slot can be running, so the worker can be deleted from this thread
        // although it belonged to the other one.
        m_pThread->wait();
        delete m_pWorker;
        delete m_pThread;
    }

signals:
    void sigLogout(CUIDeviceBean &bean);
    void sigLoggedOut(const CUIDeviceBean &bean);

private:
    QThread *m_pThread = nullptr;
    CDevThread *m_pWorker = nullptr;
};

class TestDevThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void logsOutAndDropsHandle();
    void keepsLoginWhileUpgradeRuns_data();
    void keepsLoginWhileUpgradeRuns();
    void beanWithoutHandleCausesNoCall();
    void failedLogoutIsLoggedAndHandleDropped();

private:
    static CUIDeviceBean loggedInBean();
    QString readLog() const;

    CTestAppDir *m_dir = nullptr;
};

void TestDevThread::initTestCase()
{
    m_dir = new CTestAppDir;
    // Queued signals can only carry beans whose type is known to the meta type system, so this
    // comes before any page is built.
    registerDeviceMetaTypes();
    CVXLogThread::instance()->init();
}

void TestDevThread::cleanupTestCase()
{
    CVXLogThread::instance()->shutdown();
    delete m_dir;
}

// Opens a real handle in the simulated SDK. Each bean made here must be logged out again, by the
// worker or by the test.
CUIDeviceBean TestDevThread::loggedInBean()
{
    CUIDeviceBean bean;
    bean.m_strIP = QStringLiteral("127.0.1.10");
    bean.m_nPort = 80;
    // The login call writes device information into this buffer, so it needs the full size even
    // though the tests ignore its content.
    QByteArray out(ORVEX_LOGIN_DEVICE_INFO_SIZE, '\0');
    bean.m_lpUserID = ORVEX_Login("127.0.1.10", 80, "admin", "123456", out.data());
    return bean;
}

QString TestDevThread::readLog() const
{
    CVXLogThread::instance()->flush();
    QFile file(m_dir->filePath("log/client.log"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void TestDevThread::logsOutAndDropsHandle()
{
    CLogoutPage page;
    QSignalSpy spy(&page, &CLogoutPage::sigLoggedOut);
    CUIDeviceBean bean = loggedInBean();
    QVERIFY(bean.m_lpUserID);
    // Taken after the login and compared relatively, so handles opened elsewhere do not disturb
    // the check.
    const int open = ORVEX_Sim_OpenHandleCount();

    emit page.sigLogout(bean);
    QVERIFY(spy.wait(20000));
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), open - 1);
    QCOMPARE(spy.first().first().value<CUIDeviceBean>().m_lpUserID, nullptr);
    // The page's own bean is not touched: the worker has its queued copy.
    QVERIFY(bean.m_lpUserID);
}

// Each row is an upgrade state in which the login must be kept, because the upgrade still needs
// the handle.
void TestDevThread::keepsLoginWhileUpgradeRuns_data()
{
    QTest::addColumn<int>("upgradeResult");
    QTest::newRow("preparing") << int(OPERATE_UPGRADE_PREPARING);
    QTest::newRow("uploading") << int(OPERATE_UPLOADING);
    QTest::newRow("upgrading") << int(OPERATE_UPGRADING);
    QTest::newRow("upgrading a channel") << int(OPERATE_CHN_UPGRADING);
}

void TestDevThread::keepsLoginWhileUpgradeRuns()
{
    QFETCH(int, upgradeResult);
    CLogoutPage page;
    QSignalSpy spy(&page, &CLogoutPage::sigLoggedOut);
    CUIDeviceBean busy = loggedInBean();
    busy.m_nUpgradeResult = upgradeResult;
    CUIDeviceBean idle = loggedInBean();
    const int open = ORVEX_Sim_OpenHandleCount();

    emit page.sigLogout(busy);
    // Queued behind the busy bean, so once the idle one has been reported the busy one has already
    // been handled.
    emit page.sigLogout(idle);
    QVERIFY(spy.wait(20000));
    // Leaves time for an unwanted second report to arrive before the count is checked.
    QTest::qWait(20);
    QCOMPARE(spy.count(), 1);
    // Two handles were open for this test and only the idle one may be gone.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), open - 1);
    // The busy device's handle is still valid: a second logout of it succeeds.
    QCOMPARE(ORVEX_Logout(busy.m_lpUserID), 1);
}

void TestDevThread::beanWithoutHandleCausesNoCall()
{
    CLogoutPage page;
    QSignalSpy spy(&page, &CLogoutPage::sigLoggedOut);
    CUIDeviceBean bean;
    bean.m_strIP = QStringLiteral("127.0.1.55");
    emit page.sigLogout(bean);
    // A logged-in bean queued behind it: once its report is back, the first one has been handled.
    CUIDeviceBean after = loggedInBean();
    emit page.sigLogout(after);
    QVERIFY(spy.wait(20000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().value<CUIDeviceBean>().m_strIP, QStringLiteral("127.0.1.10"));
    // A logout attempted for this bean would have failed and left this line, so its absence shows
    // that no call was made.
    QVERIFY(!readLog().contains(QStringLiteral("127.0.1.55 ORVEX_Logout failed")));
}

void TestDevThread::failedLogoutIsLoggedAndHandleDropped()
{
    CLogoutPage page;
    QSignalSpy spy(&page, &CLogoutPage::sigLoggedOut);
    CUIDeviceBean bean = loggedInBean();
    // An address of its own makes the log line unique to this test, since the log file is shared
    // by the whole run.
    bean.m_strIP = QStringLiteral("127.0.1.66");
    QCOMPARE(ORVEX_Logout(bean.m_lpUserID), 1); // already closed: the worker's call fails

    emit page.sigLogout(bean);
    QVERIFY(spy.wait(20000));
    // The handle is cleared in the report even though the SDK refused the logout, so the page does
    // not keep using a dead one.
    QCOMPARE(spy.first().first().value<CUIDeviceBean>().m_lpUserID, nullptr);
    QVERIFY(readLog().contains(
        QStringLiteral("127.0.1.66 ORVEX_Logout failed,ErrorCode:%1").arg(ORVEX_ERR_INVALID_HANDLE)));
}

QTEST_GUILESS_MAIN(TestDevThread)
#include "tst_devthread.moc"
