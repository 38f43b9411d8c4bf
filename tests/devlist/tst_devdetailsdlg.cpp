// Device details dialog: fresh mask and gateway from the device (read while the window keeps running,
// under the busy overlay), stored values without a session, the MAC form, closing (during a read too),
// and the logout when it is destroyed.

#include "common/vx_logThread.h"
#include "device/common_devfunc.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "devlist/basic_devDetailsDlg.h"
#include "support/loopprobe.h"
#include "support/testenv.h"
#include "widgets/dialogtitle.h"
#include "widgets/waitingdlg.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "orvexsdk.h"
#include "orvexsim.h"

namespace {
const char kFleet[] = R"({"settings": {"latencyMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "mask": "255.255.0.0", "gateway": "127.0.1.254", "name": "Gate cam"},
    {"ip": "127.0.1.11", "mask": "255.255.255.128", "gateway": "127.0.1.126", "faults": {"failCommands": [170]}},
    {"ip": "127.0.1.12", "mask": "255.255.240.0", "gateway": "127.0.1.200", "faults": {"latencyMs": 600}}
  ]})";

// Builds the stored side of a device without logging in; a test that needs a session adds the
// handle itself. The name contains markup so that the literal display can be checked.
CUIDeviceBean beanFor(const QString &ip)
{
    CUIDeviceBean bean;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("123456");
    bean.m_strDevName = QStringLiteral("<b>Lobby</b>");
    bean.m_strModel = QStringLiteral("VX-IPC-200");
    bean.m_strSerialNum = QStringLiteral("SN0001");
    bean.m_strVersion = QStringLiteral("V1.2.3");
    bean.m_strMac = QStringLiteral("a1b2c3d4e5f6");
    bean.m_strMask = QStringLiteral("255.255.255.0");
    bean.m_strGateway = QStringLiteral("127.0.1.1");
    return bean;
}

// Finds the busy overlay by its object name. The result is null if there is no such child, and the
// callers use it without asking.
WaitWidget *overlayOf(const CDevDetailsDlg &dialog)
{
    return dialog.findChild<WaitWidget *>(QStringLiteral("oDetailsWaitWgt"));
}

// Waits until no read the dialog started is still running (its result or its drop handed out).
bool readsEnded()
{
    // The wait keeps the event loop turning, so results can be delivered meanwhile. It gives up
    // after 20 seconds and returns false, which is why callers wrap it in QVERIFY.
    return QTest::qWaitFor([] { return CDevJobRunner::pendingJobs() == 0; }, 20000);
}
} // namespace

// The tests share the simulator, the log file and the job runner. Because reads and logouts run as
// jobs, a test that counts open handles first lets readsEnded() confirm that none is pending.
class TestDevDetailsDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsFreshMaskAndGatewayFromDevice();
    void readsWithoutHoldingTheWindow();
    void closingDuringTheReadLogsOutAfterIt();
    void failedReadKeepsStoredValuesAndLogs();
    void withoutHandleShowsStoredValuesAndLogs();
    void formatsMac_data();
    void formatsMac();
    void closeButtonEndsDialog_data();
    void closeButtonEndsDialog();
    void destroyingLogsOutOnceAndNotDuringUpgrade();
    void rendersFinished();

private:
    QString newLogText();
    std::unique_ptr<CTestAppDir> m_appDir;
    // Position up to which the log has been read; it carries over from test to test, so that old
    // lines are not found again.
    qint64 m_logOffset = 0;
};

void TestDevDetailsDlg::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("ORVEX_SIM_TEST"));
    m_appDir = std::make_unique<CTestAppDir>();
    // Set before the thread starts, so that the short interval applies from the beginning.
    CVXLogThread::instance()->setDrainInterval(20);
    CVXLogThread::instance()->init();
}

void TestDevDetailsDlg::init()
{
    // Gives each test, and each data row, a fleet in its initial state.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)) == 1);
    newLogText();
}

void TestDevDetailsDlg::cleanup()
{
    // A job left over from one test would otherwise run on into the next one, after the fleet has
    // been reloaded.
    QVERIFY(readsEnded());
}

QString TestDevDetailsDlg::newLogText()
{
    // Pushes waiting lines out to the file before it is opened.
    CVXLogThread::instance()->flush();
    QFile file(m_appDir->filePath(QStringLiteral("log/client.log")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    file.seek(qMin(m_logOffset, file.size()));
    const QByteArray text = file.readAll();
    // Moves on by what was really read: offset 500 in a file of 650 bytes yields 150 bytes and a
    // new offset of 650.
    m_logOffset = qMin(m_logOffset, file.size()) + text.size();
    return QString::fromUtf8(text);
}

void TestDevDetailsDlg::showsFreshMaskAndGatewayFromDevice()
{
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.10"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    {
        // The scope ends the dialog before the handle count is checked, since its destructor is
        // what starts the logout.
        CDevDetailsDlg dialog;
        dialog.setDevInfo(bean);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Details"));
        // The read runs in the background, so the first label is polled. The gateway arrives with
        // the same answer and can be compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.maskLabel()->text(), QStringLiteral("255.255.0.0"), 10000);
        QCOMPARE(dialog.gatewayLabel()->text(), QStringLiteral("127.0.1.254"));
        // The rest comes from the bean, device text shown literally.
        QCOMPARE(dialog.nameLabel()->text(), QStringLiteral("<b>Lobby</b>"));
        QCOMPARE(dialog.nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.modelLabel()->text(), QStringLiteral("VX-IPC-200"));
        QCOMPARE(dialog.serialLabel()->text(), QStringLiteral("SN0001"));
        QCOMPARE(dialog.versionLabel()->text(), QStringLiteral("V1.2.3"));
        QCOMPARE(dialog.portLabel()->text(), QStringLiteral("80"));
        QCOMPARE(dialog.ipLabel()->text(), QStringLiteral("127.0.1.10"));
        QVERIFY(dialog.maskLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(overlayOf(dialog)->isHidden());
    }
    // The logout runs as a job of its own.
    QVERIFY(readsEnded());
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

void TestDevDetailsDlg::readsWithoutHoldingTheWindow()
{
    // Every call of this device takes 600 ms.
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.12"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    CDevDetailsDlg dialog;
    // The stored gateway stays in the label until the answer arrives, so this condition holds
    // exactly while the read is outstanding.
    CLoopProbe probe([&dialog] { return dialog.gatewayLabel()->text() == QStringLiteral("127.0.1.1"); });
    probe.holdCalls(3);
    dialog.setDevInfo(bean);
    // The stored values stand under the overlay until the device answers.
    QVERIFY(!overlayOf(dialog)->isHidden());
    QCOMPARE(dialog.maskLabel()->text(), QStringLiteral("255.255.255.0"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The geometry is compared after the window is exposed, when the layout has given the frame
    // its final size.
    QCOMPARE(overlayOf(dialog)->geometry(), dialog.findChild<QFrame *>(QStringLiteral("frame"))->rect());
    QTRY_COMPARE_WITH_TIMEOUT(dialog.maskLabel()->text(), QStringLiteral("255.255.240.0"), 10000);
    QCOMPARE(dialog.gatewayLabel()->text(), QStringLiteral("127.0.1.200"));
    QVERIFY(overlayOf(dialog)->isHidden());
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the device was read");
}

void TestDevDetailsDlg::closingDuringTheReadLogsOutAfterIt()
{
    // A starting value to compare with, as logouts of unknown handles are counted across tests.
    const int strayLogouts = ORVEX_Sim_UnknownLogoutCount();
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.12"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    bool closedWhileReading = false;
    // Runs inside the dialog's modal loop, while execForDevice() below is blocking. With 600 ms
    // per call, the read is still under way at that moment.
    QTimer::singleShot(0, this, [&closedWhileReading]() {
        auto *dialog = qobject_cast<CDevDetailsDlg *>(QApplication::activeModalWidget());
        // A failed check leaves only this lambda, not the test. closedWhileReading then stays
        // false, so the check after execForDevice() fails too.
        QVERIFY(dialog);
        closedWhileReading = !overlayOf(*dialog)->isHidden();
        // The Close button stays reachable beside the waiting values.
        QVERIFY(dialog->closeButton()->isVisible());
        dialog->closeButton()->click();
    });
    CDevDetailsDlg::execForDevice(nullptr, bean);
    QVERIFY(closedWhileReading);
    QVERIFY(!QApplication::activeModalWidget());
    // The read still holds the session; once it ends the session is closed, once.
    QVERIFY(readsEnded());
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    // An unchanged count shows that the handle was not logged out again after it had been closed.
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), strayLogouts);
}

void TestDevDetailsDlg::failedReadKeepsStoredValuesAndLogs()
{
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.11"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    {
        CDevDetailsDlg dialog;
        dialog.setDevInfo(bean);
        // The labels keep their stored text when the read fails, so the vanishing overlay is the
        // sign that the attempt is over.
        QTRY_VERIFY_WITH_TIMEOUT(overlayOf(dialog)->isHidden(), 10000);
        QCOMPARE(dialog.maskLabel()->text(), QStringLiteral("255.255.255.0"));
        QCOMPARE(dialog.gatewayLabel()->text(), QStringLiteral("127.0.1.1"));
    }
    // 7 is the error the simulator gives for the refused command, and the log line must carry it
    // together with the address.
    QVERIFY(newLogText().contains(QStringLiteral("127.0.1.11 ORVEX_GetDevConfig failed,ErrorCode:7")));
}

void TestDevDetailsDlg::withoutHandleShowsStoredValuesAndLogs()
{
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.10"));
    ORVEX_Login(nullptr, 0, nullptr, nullptr, nullptr); // leaves error 1 on this thread
    CDevDetailsDlg dialog;
    dialog.setDevInfo(bean);
    // Compared without any wait: with no session there is no device to ask, and the stored values
    // are final straight away.
    QCOMPARE(dialog.maskLabel()->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(dialog.gatewayLabel()->text(), QStringLiteral("127.0.1.1"));
    QVERIFY(newLogText().contains(QStringLiteral("127.0.1.10 ORVEX_Login_V30 failed,ErrorCode:")));
}

void TestDevDetailsDlg::formatsMac_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Colons go between pairs of digits, so twelve digits gain five colons and become 17
    // characters.
    QTest::newRow("twelve digits") << QStringLiteral("a1b2c3d4e5f6") << QStringLiteral("a1:b2:c3:d4:e5:f6");
    // Text that already has separators is passed through unchanged, upper case included.
    QTest::newRow("already separated") << QStringLiteral("A1:B2:C3:D4:E5:F6") << QStringLiteral("A1:B2:C3:D4:E5:F6");
    QTest::newRow("empty") << QString() << QString();
    // Pairs are counted from the left: "a1b2c" gives "a1", "b2" and a single "c", with no colon at
    // the end.
    QTest::newRow("short") << QStringLiteral("a1b2c") << QStringLiteral("a1:b2:c");
}

void TestDevDetailsDlg::formatsMac()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // No login is needed here, because the MAC comes from the bean and not from the device.
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.10"));
    bean.m_strMac = stored;
    CDevDetailsDlg dialog;
    dialog.setDevInfo(bean);
    QCOMPARE(dialog.macLabel()->text(), shown);
}

void TestDevDetailsDlg::closeButtonEndsDialog_data()
{
    QTest::addColumn<bool>("titleBar");
    QTest::newRow("Close button") << false;
    QTest::newRow("title bar") << true;
}

void TestDevDetailsDlg::closeButtonEndsDialog()
{
    QFETCH(bool, titleBar);
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.10"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    // Queued before the blocking call, so that it finds the open dialog as the active modal
    // window.
    QTimer::singleShot(0, this, [titleBar]() {
        auto *dialog = qobject_cast<CDevDetailsDlg *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (titleBar)
            emit dialog->titleBar()->closeWdtSig();
        else
            dialog->closeButton()->click();
    });
    // The opening sequence ends either way and the session is closed with the dialog.
    CDevDetailsDlg::execForDevice(nullptr, bean);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(readsEnded());
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

void TestDevDetailsDlg::destroyingLogsOutOnceAndNotDuringUpgrade()
{
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.10"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    auto *dialog = new CDevDetailsDlg;
    dialog->setDevInfo(bean);
    QCOMPARE(dialog->releasedHandle(), bean.m_lpUserID);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 1);
    // Lets the read finish first, so that this part covers the plain case: one idle session,
    // closed by the destructor.
    QVERIFY(readsEnded());
    delete dialog;
    // The logout runs as a job of its own.
    QVERIFY(readsEnded());
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);

    // While an upgrade runs on the device the session stays open, whether the dialog goes before or
    // after its read ended.
    for (const bool waitForRead : {true, false}) {
        // A new login is needed in each round, since the previous handle has been closed by then.
        bean.m_lpUserID = devLogin(bean);
        // The value the test uses for a running upgrade. It has to be in the bean before
        // setDevInfo(), which passes the bean to the dialog.
        bean.m_nUpgradeResult = 20;
        dialog = new CDevDetailsDlg;
        dialog->setDevInfo(bean);
        if (waitForRead)
            QVERIFY(readsEnded());
        delete dialog;
        QVERIFY(readsEnded());
        QCOMPARE(ORVEX_Sim_OpenHandleCount(), 1);
        // The test closes the session itself, as the dialog has left it open; a result of 1 also
        // proves that the handle was still valid.
        QVERIFY(ORVEX_Logout(bean.m_lpUserID) == 1);
    }
}

void TestDevDetailsDlg::rendersFinished()
{
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.10"));
    // A plain name replaces the markup one, so that the picture looks like ordinary use.
    bean.m_strDevName = QStringLiteral("Lobby entrance");
    bean.m_lpUserID = devLogin(bean);
    CDevDetailsDlg dialog;
    dialog.setDevInfo(bean);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Waits for the overlay to go, or the picture would show the busy state instead of the
    // device's values.
    QTRY_VERIFY_WITH_TIMEOUT(overlayOf(dialog)->isHidden(), 10000);
    const QString out = qEnvironmentVariable("VANTIX_SHOT_DIR", QStringLiteral("/tmp"));
    QVERIFY(dialog.grab().save(out + QStringLiteral("/devdetailsdlg.png")));
}

QTEST_MAIN(TestDevDetailsDlg)
#include "tst_devdetailsdlg.moc"
