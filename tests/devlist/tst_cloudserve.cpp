// Cloud-service dialog against simulated devices: when it opens, what it shows, what it writes back,
// which links it opens, the success tip, and that its session is closed exactly once.

#include "common/vx_logThread.h"
#include "device/common_devfunc.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "devlist/basic_cloudServe.h"
#include "support/loopprobe.h"
#include "support/testenv.h"
#include "widgets/dialogtitle.h"
#include "widgets/msgdlg.h"
#include "widgets/waitdlg.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "orvexsdk.h"
#include "orvexsim.h"

namespace {
// Slashes are escaped as JSON allows, because moc reads a double slash in a literal as a comment.
const char kFleet[] = R"({"settings": {"latencyMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "cloud": {"enabled": true, "status": 1, "server": "https:\/\/ez.nimbrel.com",
       "user": "owner@example.org", "registerCode": "RC-7788", "addWithoutSignup": false}},
    {"ip": "127.0.1.11", "cloud": {"enabled": false, "status": 0, "server": "p2p.example.net",
       "user": "", "registerCode": "RC-1111"}},
    {"ip": "127.0.1.12", "cloud": {"enabled": true, "status": 1, "server": "x", "user": "u", "registerCode": ""}},
    {"ip": "127.0.1.13"},
    {"ip": "127.0.1.14", "cloud": {"enabled": true, "status": 1, "server": "javascript:window.close",
       "user": "<b>bold</b>", "registerCode": "<i>RC</i>", "addWithoutSignup": true},
       "faults": {"failCommands": [481]}},
    {"ip": "127.0.1.15", "cloud": {"enabled": true, "status": 1, "server": "file:\/\/\/etc/passwd?http",
       "user": "u", "registerCode": "RC"}},
    {"ip": "127.0.1.16", "cloud": {"enabled": true, "status": 1, "server": "p2p.example.net", "user": "u",
       "registerCode": "RC-1616"}, "faults": {"latencyMs": 600}}
  ]})";

// Opens a real session on the simulated device with the fleet's default user and password. The
// returned bean carries the handle, and with it the duty to close it: either the caller runs
// devLogout, or the bean goes to a dialog that takes the session over. A handle left open makes
// cleanup() time out and fail the test.
CUIDeviceBean loggedIn(const QString &ip)
{
    CUIDeviceBean bean;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("123456");
    bean.m_lChannelId = 0;
    bean.m_lpUserID = devLogin(bean);
    return bean;
}

// The device's cloud record as a fresh session reads it.
QByteArray deviceCloud(const QString &ip)
{
    // Reading through a session of its own matters: the tests want what the device holds, not the
    // copy that the dialog under test keeps in memory.
    CUIDeviceBean bean = loggedIn(ip);
    // The SDK writes straight into this buffer, so it must have the full record size before the
    // call.
    QByteArray rec(CCloudServeDlg::kCloudInfoSize, '\0');
    const bool ok = ORVEX_GetNetWorkCloudInfo(bean.m_lpUserID, rec.data()) == 1;
    // Logged out before the result is judged, so that a failed read leaves no open handle behind
    // either. Failure comes back as an empty array, which cannot equal the four bytes the callers
    // compare with.
    devLogout(bean);
    return ok ? rec : QByteArray();
}

// Asks the device itself for the Add Without Signup value, again through a separate session, and
// returns it as the device stores it.
qint32 deviceAddWithoutSignup(const QString &ip)
{
    CUIDeviceBean bean = loggedIn(ip);
    // The call's result is not looked at here; if it leaves the value untouched, -1 comes back,
    // which matches neither the 0 nor the 1 the tests expect.
    qint32 value = -1;
    UINT32 n = 0;
    ORVEX_GetDevConfig(bean.m_lpUserID, 0, ORVEX_GET_ADD_WITHOUT_SIGNUP, &value, 4, &n);
    devLogout(bean);
    return value;
}
} // namespace

// The tests share one simulator, one log file and the hooks that init() installs. init() reloads
// the fleet and empties the recorded boxes and links, so a test may change a device freely without
// the next one seeing it.
class TestCloudServe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusesToOpen_data();
    void refusesToOpen();
    void showsOnlineMakerCloudDevice();
    void hidesAddWithoutSignupWhenUnsupported();
    void serviceSwitchWritesWholeRecord();
    void addWithoutSignupWrittenAndRefusal();
    void opensOnlyHttpLinks_data();
    void opensOnlyHttpLinks();
    void deviceTextStaysPlain();
    void deleteUnregistersAfterConfirmation();
    void refreshRereadsDevice();
    void tipStaysFiveSecondsAfterLastSuccess();
    void sessionClosedExactlyOnce();
    void openingSequenceTitlesAndReleasesSession();
    void slowDeviceIsReadAndWrittenWithoutHoldingTheWindow();
    void stoppedWaitsShowNothingAndKeepTheSessionRight();
    void rendersFinished();

private:
    // Returns just the log text added since the previous call, so asking twice in a row gives the
    // second caller none of the first one's lines.
    QString newLogText();
    // Holds the directory in which newLogText() looks for the log; it stays alive across all tests
    // of the run.
    std::unique_ptr<CTestAppDir> m_appDir;
    // Byte position in the log file up to which newLogText() has already read.
    qint64 m_logOffset = 0;
    // One entry per message box, as "title|text", in the order the boxes came up.
    QStringList m_boxes;
    // What the message box hook returns to the dialog: 1 confirms a question, 0 declines it.
    // init() sets it back to 1.
    int m_answer = 1;
    QList<QUrl> m_opened;
};

// Stops a wait dialog in three situations: during the opening read, during a write, and before a
// refresh has begun. The first two block the test inside execForDevice() and click(), so a timer
// has to press the stop button from within the nested event loop. The third does not block, and
// the test presses Escape itself.
void TestCloudServe::stoppedWaitsShowNothingAndKeepTheSessionRight()
{
    // The wait dialogs of the device calls held open below say what they wait for; each is stopped once
    // seen.
    QStringList waits;
    bool cloudShown = false;
    // Arms the timer. While it is false the timer leaves wait dialogs alone, so that ordinary
    // reads such as the getCloudInfo() further down can finish.
    bool holding = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // qobject_cast gives null for a null pointer, so a tick without a modal window falls
        // through both branches.
        if (auto *wait = qobject_cast<CWaitDlg *>(modal)) {
            if (!holding)
                return;
            auto *stop = wait->findChild<QPushButton *>(QStringLiteral("btnStopWaitWidget"));
            // The button may not be visible yet on an early tick, and the same dialog may still be
            // active on the tick after the click. The property marks a dialog as handled; without
            // it one dialog could be entered twice in waits and upset the comparisons below.
            if (stop && stop->isVisible() && !wait->property("stopped").toBool()) {
                wait->setProperty("stopped", true);
                waits << wait->waitText();
                stop->click();
            }
        } else if (auto *cloud = qobject_cast<CCloudServeDlg *>(modal)) {
            // Reaching this branch is already a failure, but the dialog must be ended all the
            // same, or execForDevice() would not return and the test would hang instead of
            // reporting it.
            cloudShown = true;
            cloud->reject();
        }
    });
    poll.start(5);
    // The counter is compared with its value at the start, since earlier logouts may already be in
    // it.
    const int unknownLogouts = ORVEX_Sim_UnknownLogoutCount();

    // The opening's read, held open: the cloud dialog never shows, and nothing is said.
    CUIDeviceBean device = loggedIn(QStringLiteral("127.0.1.10"));
    holding = true;
    // From here device calls stay open until the hold is set to 0, so the wait dialog is sure to
    // be there for the timer to stop.
    ORVEX_Sim_HoldCalls(kTestWaitMs);
    CCloudServeDlg::execForDevice(nullptr, device);
    QCOMPARE(waits, QStringList{QStringLiteral("Reading the cloud service of 127.0.1.10")});
    QVERIFY(!cloudShown);
    QVERIFY(m_boxes.isEmpty());
    // The read still uses the session: it is closed once the read has ended, not before.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 1);
    // Disarmed before the calls are released, so that the timer cannot stop a wait dialog that
    // belongs to a later step.
    holding = false;
    ORVEX_Sim_HoldCalls(0);
    // The abandoned read has to end first, and the logout follows it as background work, so both
    // counts are polled. Afterwards the unknown-logout count shows that the handle was not closed
    // twice.
    QTRY_COMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    QTRY_COMPARE(CDevJobRunner::pendingJobs(), 0);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), unknownLogouts);

    // A write, held open: the switch stays where the user put it, no tip and no box come later, and the
    // dialog keeps its session.
    CCloudServeDlg dialog;
    // The timer is still running, but it is disarmed, so this read goes through and the dialog
    // owns a live session.
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.10"))));
    dialog.showCloudInfo();
    dialog.initConnect();
    dialog.show();
    holding = true;
    ORVEX_Sim_HoldCalls(kTestWaitMs);
    // click() returns once the timer has stopped the wait dialog, while the write itself is still
    // held open in the device.
    dialog.cloudOffButton()->click();
    // Two entries by now: one from the stopped opening, one from this write.
    QCOMPARE(waits.size(), 2);
    QCOMPARE(waits.last(), QStringLiteral("Saving the cloud service of 127.0.1.10"));
    QVERIFY(!dialog.waitDialog());
    holding = false;
    ORVEX_Sim_HoldCalls(0);
    // Waits until the write has really ended before looking at the dialog; a late result that put
    // up a tip or a box would otherwise be missed.
    QTRY_COMPARE(CDevJobRunner::pendingJobs(), 0);
    QVERIFY(dialog.cloudOffButton()->isChecked());
    QVERIFY(dialog.msgLabel()->isHidden());
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(dialog.heldHandle());
    // The wait dialog that follows is to be ended by the Escape key, not by the timer's click.
    poll.stop();

    // A refresh not yet begun, stopped with Escape on its wait dialog: the device is not read again.
    dialog.setRefreshDelay(kTestWaitMs);
    dialog.refreshButton()->click();
    // The guarded pointer turns null when the wait dialog is destroyed, which is how the check
    // after Escape sees that it is gone and not merely hidden.
    QPointer<CWaitDlg> wait = dialog.waitDialog();
    QVERIFY(wait && wait->isVisible());
    QCOMPARE(wait->waitText(), QStringLiteral("Reading the cloud service of 127.0.1.10"));
    // Recording begins after the session and the first read, so whatever the journal holds can
    // come only from the pending refresh.
    ORVEX_Sim_SetJournal(1);
    QTest::keyClick(wait.data(), Qt::Key_Escape);
    QVERIFY(!dialog.waitDialog());
    QTRY_VERIFY(!wait);
    // Gives a read that was started in spite of Escape time to show up in the job count or in the
    // journal.
    QTest::qWait(50);
    QVERIFY(dialog.isVisible());
    QCOMPARE(CDevJobRunner::pendingJobs(), 0);
    // "[]" is the journal without a single call. The buffer belongs to the caller and must go back
    // through the SDK's own free function, and only after the comparison, which still reads from
    // it.
    char *journal = ORVEX_Sim_TakeJournal();
    QCOMPARE(QByteArray(journal), QByteArray("[]"));
    ORVEX_HttpSendDataFree(journal);
    // Recording is a simulator-wide setting, so it is switched off for the tests that follow.
    ORVEX_Sim_SetJournal(0);
}

void TestCloudServe::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip all test functions, so nothing runs
    // unless the simulator variable is set.
    QVERIFY(qEnvironmentVariableIsSet("ORVEX_SIM_TEST"));
    // The directory has to exist before the log thread starts, because the tests later look for
    // log/client.log inside it.
    m_appDir = std::make_unique<CTestAppDir>();
    CVXLogThread::instance()->setDrainInterval(20);
    CVXLogThread::instance()->init();
}

// Qt Test calls this before each test function and, for the data-driven ones, before each row.
void TestCloudServe::init()
{
    // Loading the fleet anew undoes what an earlier test wrote to a device. The size is given
    // without the literal's closing zero byte, hence the minus one.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)) == 1);
    m_boxes.clear();
    m_opened.clear();
    m_answer = 1;
    // The hook answers in place of a real message box, which would wait for a user and block the
    // run.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_boxes << box->windowTitle() + QLatin1Char('|') + box->messageLabel()->text();
        return m_answer;
    });
    // Links are recorded instead of being handed to the desktop's browser.
    CCloudServeDlg::setOpenUrlHook([this](const QUrl &url) { m_opened << url; });
    // Called for its side effect: it moves the offset past everything logged so far, so a later
    // contains() cannot match a line from an earlier test.
    newLogText();
}

void TestCloudServe::cleanup()
{
    // Both hooks capture this object, so they are taken out again after each test.
    CMsgDlg::setExecHook(nullptr);
    CCloudServeDlg::setOpenUrlHook(nullptr);
    // Sessions are closed in the background, so the count may reach 0 a little after the dialog is
    // gone. By now the test's local dialogs are destroyed; a handle that still stays open is a
    // leak and fails here.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
}

QString TestCloudServe::newLogText()
{
    // Log lines pass through a thread of their own; without the flush, a line just logged might
    // not be in the file yet.
    CVXLogThread::instance()->flush();
    QFile file(m_appDir->filePath(QStringLiteral("log/client.log")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The minimum guards against a file shorter than the stored offset. With offset 900 and 1200
    // bytes it reads the last 300 and moves the offset to 1200; with offset 900 and 400 bytes it
    // reads nothing and falls back to 400.
    file.seek(qMin(m_logOffset, file.size()));
    const QByteArray text = file.readAll();
    m_logOffset = qMin(m_logOffset, file.size()) + text.size();
    return QString::fromUtf8(text);
}

void TestCloudServe::refusesToOpen_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("login");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("logLine");
    // An empty log line means that refusesToOpen() checks the message box alone. This row is also
    // the one that gets an error box; the other two are told that the service is not supported.
    QTest::newRow("no login handle") << QStringLiteral("127.0.1.10") << false
                                     << QStringLiteral("Error|Failed to get the cloud configurations.") << QString();
    // This device is enabled and online, yet a record without a register code counts as having no
    // cloud service. The error number is left open here, while the next row pins it to 8.
    QTest::newRow("empty register code") << QStringLiteral("127.0.1.12") << true
                                         << QStringLiteral("Message|This device does not support the cloud service.")
                                         << QStringLiteral(
                                                "Dev(addr:127.0.1.12) ORVEX_GetNetWorkCloudInfo failed, ErrorCode:");
    QTest::newRow("no cloud service") << QStringLiteral("127.0.1.13") << true
                                      << QStringLiteral("Message|This device does not support the cloud service.")
                                      << QStringLiteral(
                                             "Dev(addr:127.0.1.13) ORVEX_GetNetWorkCloudInfo failed, ErrorCode:8");
}

void TestCloudServe::refusesToOpen()
{
    QFETCH(QString, ip);
    QFETCH(bool, login);
    QFETCH(QString, box);
    QFETCH(QString, logLine);
    // Without a login the bean carries nothing but the address, and its handle keeps the default
    // value.
    CUIDeviceBean bean;
    bean.m_strIP = ip;
    if (login)
        bean = loggedIn(ip);
    auto *dialog = new CCloudServeDlg;
    // The session passes to the dialog even when getCloudInfo() returns false, so the test must
    // not log out itself.
    QVERIFY(!dialog->getCloudInfo(bean));
    QCOMPARE(m_boxes, QStringList{box});
    if (!logLine.isEmpty())
        QVERIFY(newLogText().contains(logLine));
    delete dialog; // the dialog owns the session now and closes it
}

void TestCloudServe::showsOnlineMakerCloudDevice()
{
    CCloudServeDlg dialog;
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.10"))));
    dialog.showCloudInfo();
    dialog.initConnect();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(dialog.cloudLabel()->text(), QStringLiteral("Nimbrel:"));
    QVERIFY(dialog.cloudOnButton()->isChecked());
    QVERIFY(dialog.addWithoutSignupSupported());
    QVERIFY(dialog.convenientOffButton()->isChecked());
    QCOMPARE(dialog.serverAddressLabel()->text(), QStringLiteral("https://ez.nimbrel.com"));
    // The terms link is the server address with /doc/termsofservice.html appended; an address that
    // already has a scheme keeps it.
    QCOMPARE(dialog.protocolLabel()->text(), QStringLiteral("https://ez.nimbrel.com/doc/termsofservice.html"));
    QCOMPARE(dialog.registerCodeLabel()->text(), QStringLiteral("RC-7788"));
    QCOMPARE(dialog.cloudUserLabel()->text(), QStringLiteral("owner@example.org"));
    QCOMPARE(dialog.stateLabel()->text(), QStringLiteral("Online"));
    // isHidden() is asked rather than isVisible(), because the dialog is not shown here and a
    // child of an unshown window is never visible. The other tests that skip show() depend on the
    // same distinction.
    QVERIFY(!dialog.deleteButton()->isHidden());
    QVERIFY(!dialog.statePicture()->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("label_QRCode"))->isHidden());
}

void TestCloudServe::hidesAddWithoutSignupWhenUnsupported()
{
    CCloudServeDlg dialog;
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.11"))));
    dialog.showCloudInfo();
    QVERIFY(!dialog.addWithoutSignupSupported());
    QVERIFY(dialog.convenientLabel()->isHidden());
    QVERIFY(dialog.convenientWidget()->isHidden());
    QVERIFY(newLogText().contains(QStringLiteral("Dev(addr:127.0.1.11) ORVEX_GetDevConfig failed, ErrorCode:")));
    // Offline: no delete; an address without a scheme becomes an http link; a foreign host is P2P.
    QCOMPARE(dialog.stateLabel()->text(), QStringLiteral("Offline"));
    // Deleting is offered for the online device of the previous test, but not for this offline
    // one.
    QVERIFY(dialog.deleteButton()->isHidden());
    QCOMPARE(dialog.serverAddressLabel()->text(), QStringLiteral("p2p.example.net"));
    QCOMPARE(dialog.protocolLabel()->text(), QStringLiteral("http://p2p.example.net/doc/termsofservice.html"));
    QCOMPARE(dialog.cloudLabel()->text(), QStringLiteral("P2P:"));
    QVERIFY(dialog.cloudOffButton()->isChecked());
}

void TestCloudServe::serviceSwitchWritesWholeRecord()
{
    CCloudServeDlg dialog;
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.10"))));
    dialog.showCloudInfo();
    dialog.initConnect();
    // Filling the form wrote nothing.
    QCOMPARE(deviceCloud(QStringLiteral("127.0.1.10")).left(4), QByteArray("\x01\0\0\0", 4));
    // The write is finished when click() returns, so the device can be asked directly, without
    // polling.
    dialog.cloudOffButton()->click();
    QCOMPARE(deviceCloud(QStringLiteral("127.0.1.10")).left(4), QByteArray(4, '\0'));
    QCOMPARE(dialog.msgLabel()->text(), QStringLiteral("Operation succeeded. Please click Refresh."));
    QVERIFY(!dialog.msgLabel()->isHidden());
    dialog.cloudOnButton()->click();
    // The switch is the record's first four bytes, low byte first, so "on" reads 01 00 00 00. The
    // length is passed because a plain C string would end at the first zero.
    QCOMPARE(deviceCloud(QStringLiteral("127.0.1.10")).left(4), QByteArray("\x01\0\0\0", 4));
    // The rest of the record went back as read.
    QCOMPARE(dialog.cloudRecord().mid(12, 30), deviceCloud(QStringLiteral("127.0.1.10")).mid(12, 30));
    QVERIFY(m_boxes.isEmpty());
}

void TestCloudServe::addWithoutSignupWrittenAndRefusal()
{
    {
        // The inner scope destroys this dialog, and with it gives up its session, before the
        // second device is opened.
        CCloudServeDlg dialog;
        QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.10"))));
        dialog.showCloudInfo();
        dialog.initConnect();
        dialog.convenientOnButton()->click();
        QCOMPARE(deviceAddWithoutSignup(QStringLiteral("127.0.1.10")), 1);
        // This tip does not ask for a refresh, unlike the one after switching the service or
        // deleting the device.
        QCOMPARE(dialog.msgLabel()->text(), QStringLiteral("Operation succeeded."));
        dialog.convenientOffButton()->click();
        QCOMPARE(deviceAddWithoutSignup(QStringLiteral("127.0.1.10")), 0);
    }
    CCloudServeDlg dialog;
    // The fleet gives this device the value true together with a fault, so reading the value works
    // and writing it is refused.
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.14"))));
    dialog.showCloudInfo();
    dialog.initConnect();
    QVERIFY(dialog.convenientOnButton()->isChecked());
    dialog.convenientOffButton()->click();
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Error|Failed to set Add Without Signup.")});
    QVERIFY(dialog.convenientOffButton()->isChecked()); // stays where the user put it
    QVERIFY(newLogText().contains(QStringLiteral("Dev(addr:127.0.1.14) ORVEX_SetDevConfig failed, ErrorCode:7")));
}

void TestCloudServe::opensOnlyHttpLinks_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("terms");
    QTest::newRow("https address") << QStringLiteral("127.0.1.10") << QStringLiteral("https://ez.nimbrel.com")
                                   << QStringLiteral("https://ez.nimbrel.com/doc/termsofservice.html");
    QTest::newRow("bare host") << QStringLiteral("127.0.1.11") << QStringLiteral("http://p2p.example.net")
                               << QStringLiteral("http://p2p.example.net/doc/termsofservice.html");
    // An empty server stands for "no link": neither the address nor the terms label may open
    // anything.
    QTest::newRow("script address") << QStringLiteral("127.0.1.14") << QString() << QString();
    // The address has "http" in its query part, so a mere search for that text would accept it;
    // the row passes only if the scheme itself decides.
    QTest::newRow("file address") << QStringLiteral("127.0.1.15") << QString() << QString();
}

void TestCloudServe::opensOnlyHttpLinks()
{
    QFETCH(QString, ip);
    QFETCH(QString, server);
    QFETCH(QString, terms);
    CCloudServeDlg dialog;
    QVERIFY(dialog.getCloudInfo(loggedIn(ip)));
    dialog.showCloudInfo();
    // Real mouse clicks need a shown window. initConnect() is not called here, so the links have
    // to work without it.
    dialog.show();
    QTest::mouseClick(dialog.serverAddressLabel(), Qt::LeftButton);
    QTest::mouseClick(dialog.protocolLabel(), Qt::LeftButton);
    QList<QUrl> expected;
    // With a link, both clicks are expected in click order, the server first and then the terms;
    // without one the list stays empty.
    if (!server.isEmpty())
        expected << QUrl(server) << QUrl(terms);
    QCOMPARE(m_opened, expected);
    // The cursor must tell the same story as the click: a hand over a link, the text cursor over
    // an address that is only text.
    QCOMPARE(dialog.serverAddressLabel()->cursor().shape(),
             server.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void TestCloudServe::deviceTextStaysPlain()
{
    CCloudServeDlg dialog;
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.14"))));
    dialog.showCloudInfo();
    // QLabel's default format guesses, and would render <b>bold</b> as markup. text() returns the
    // raw string in either case, so it is this format check that proves the literal display.
    for (QLabel *label :
         {dialog.serverAddressLabel(), dialog.registerCodeLabel(), dialog.cloudUserLabel(), dialog.protocolLabel()})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(dialog.cloudUserLabel()->text(), QStringLiteral("<b>bold</b>"));
    QCOMPARE(dialog.serverAddressLabel()->text(), QStringLiteral("javascript:window.close"));
}

void TestCloudServe::deleteUnregistersAfterConfirmation()
{
    CCloudServeDlg dialog;
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.10"))));
    dialog.showCloudInfo();
    dialog.initConnect();
    // Declines the question first, to show that the device is not touched without a confirmation.
    m_answer = 0;
    dialog.deleteButton()->click();
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Message|Delete the device from the cloud account?")});
    QCOMPARE(deviceCloud(QStringLiteral("127.0.1.10")).mid(140, 17), QByteArray("owner@example.org"));
    m_answer = 1;
    dialog.deleteButton()->click();
    // A zero first byte means that the account name is now empty.
    QCOMPARE(deviceCloud(QStringLiteral("127.0.1.10")).at(140), '\0');
    QCOMPARE(dialog.msgLabel()->text(), QStringLiteral("Operation succeeded. Please click Refresh."));
    // A second delete names an account the device no longer has.
    dialog.deleteButton()->click();
    // The last entry is taken because the confirmation question of this third click is recorded
    // before the error.
    QCOMPARE(m_boxes.last(), QStringLiteral("Error|Failed to delete the device from the cloud account."));
    QVERIFY(newLogText().contains(QStringLiteral("Dev(addr:127.0.1.10) ORVEX_UnRegCloud failed, ErrorCode:7")));
}

void TestCloudServe::refreshRereadsDevice()
{
    CCloudServeDlg dialog;
    // With no delay the re-read starts without a pause.
    dialog.setRefreshDelay(0);
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.10"))));
    dialog.showCloudInfo();
    dialog.initConnect();
    dialog.show();
    {
        // Another session switches the service off.
        CUIDeviceBean other = loggedIn(QStringLiteral("127.0.1.10"));
        // The record is fetched whole and changed in its first byte alone, so everything else goes
        // back as the device had it.
        QByteArray rec = deviceCloud(QStringLiteral("127.0.1.10"));
        rec[0] = 0;
        QVERIFY(ORVEX_SetNetWorkCloudInfo(other.m_lpUserID, rec.constData()) == 1);
        devLogout(other);
    }
    dialog.refreshButton()->click();
    // Unlike a click on the switch, a refresh returns while the wait dialog is still up, so its
    // end has to be polled.
    QVERIFY(dialog.waitDialog());
    QTRY_VERIFY(!dialog.waitDialog());
    QVERIFY(dialog.cloudOffButton()->isChecked());
    // The state text follows the switch: switching the service off is enough to turn "Online" into
    // "Offline".
    QCOMPARE(dialog.stateLabel()->text(), QStringLiteral("Offline"));
    // Showing the new state wrote nothing back.
    QCOMPARE(deviceCloud(QStringLiteral("127.0.1.10")).left(4), QByteArray(4, '\0'));
}

void TestCloudServe::tipStaysFiveSecondsAfterLastSuccess()
{
    CCloudServeDlg dialog;
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.10"))));
    dialog.showCloudInfo();
    dialog.initConnect();
    dialog.showSucceedTip(QStringLiteral("first"));
    QCOMPARE(dialog.tipTimer()->interval(), 5000);
    // Stopping the timer and setting a wrong interval proves that the second tip sets the 5000 ms
    // and starts the timer by itself, instead of relying on what the first one left.
    dialog.tipTimer()->stop();
    dialog.tipTimer()->setInterval(1);
    dialog.showSucceedTip(QStringLiteral("second")); // restarts the full 5 s
    QCOMPARE(dialog.tipTimer()->interval(), 5000);
    QVERIFY(dialog.tipTimer()->isActive());
    QVERIFY(!dialog.msgLabel()->isHidden());
    QCOMPARE(dialog.msgLabel()->text(), QStringLiteral("second"));
    // Calls the timeout handler directly, which spares the test the real five seconds.
    dialog.onTimerSlot();
    QVERIFY(dialog.msgLabel()->isHidden());
    QVERIFY(dialog.iconLabel()->isHidden());
    QVERIFY(!dialog.tipTimer()->isActive());
}

void TestCloudServe::sessionClosedExactlyOnce()
{
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.10"));
    auto *dialog = new CCloudServeDlg;
    QVERIFY(dialog->getCloudInfo(bean));
    dialog->showCloudInfo();
    dialog->initConnect();
    // exec() blocks, so the close signal is queued beforehand and fires once the dialog's own
    // event loop runs.
    QTimer::singleShot(0, dialog, [dialog]() { emit dialog->titleBar()->closeWdtSig(); });
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    // The dialog object still exists here, so it is the closing, not the destructor, that gives
    // the session back.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
    QVERIFY(!dialog->heldHandle());
    // Closing again and destroying must not log out the closed handle a second time: the stand-in
    // would count a logout of an unknown handle.
    const int unknownLogouts = ORVEX_Sim_UnknownLogoutCount();
    dialog->OnCloseWindow();
    delete dialog;
    // A second logout would run as a background job, so the jobs must drain before the counter can
    // be trusted.
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, kTestWaitMs);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), unknownLogouts);

    // Ended any other way (Escape), the dialog still gives the session back when destroyed.
    bean = loggedIn(QStringLiteral("127.0.1.10"));
    dialog = new CCloudServeDlg;
    QVERIFY(dialog->getCloudInfo(bean));
    // This dialog gets no close signal, which leaves its destructor as the one place that can
    // release the open session.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 1);
    delete dialog;
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
}

void TestCloudServe::openingSequenceTitlesAndReleasesSession()
{
    QString title;
    // The device is read first, under the wait dialog; the cloud dialog itself comes once it answered.
    QTimer poll;
    // How long the read takes is not fixed, so the timer keeps looking. The cast passes over the
    // wait dialog, which is the active modal window until the device has answered.
    connect(&poll, &QTimer::timeout, this, [&title, &poll]() {
        auto *dialog = qobject_cast<CCloudServeDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped first, so that the close signal goes out once.
        poll.stop();
        title = dialog->windowTitle();
        emit dialog->titleBar()->closeWdtSig();
    });
    poll.start(5);
    CCloudServeDlg::execForDevice(nullptr, loggedIn(QStringLiteral("127.0.1.10")));
    // The title would still be empty if the dialog had not opened, so this checks the opening as
    // well. The trailing space is part of the title.
    QCOMPARE(title, QStringLiteral("Cloud Service (127.0.1.10) "));
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);

    // A device without cloud service shows only the reason, and its session is still closed.
    CCloudServeDlg::execForDevice(nullptr, loggedIn(QStringLiteral("127.0.1.13")));
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Message|This device does not support the cloud service.")});
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, kTestWaitMs);
}

void TestCloudServe::slowDeviceIsReadAndWrittenWithoutHoldingTheWindow()
{
    // Every call of this device takes 600 ms; the window thread keeps turning through each of them.
    CCloudServeDlg dialog;
    const CUIDeviceBean device = loggedIn(QStringLiteral("127.0.1.16"));
    // True just around the two calls under test, so that the login, which is slow as well, does
    // not count for the probe.
    bool waiting = false;
    CLoopProbe probe([&waiting] { return waiting; });
    waiting = true;
    probe.holdCalls(3);
    QVERIFY(dialog.getCloudInfo(device));
    waiting = false;
    // Zero turns would mean that the event loop was blocked for the whole read.
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the device was read");
    QVERIFY(!dialog.waitDialog());
    dialog.showCloudInfo();
    dialog.initConnect();
    QCOMPARE(dialog.registerCodeLabel()->text(), QStringLiteral("RC-1616"));

    // The probe's count goes on from the read, so the write is measured against this value.
    const int before = probe.turns();
    waiting = true;
    probe.holdCalls(3);
    dialog.cloudOffButton()->click();
    waiting = false;
    QVERIFY2(probe.turns() > before, "the window thread stood still while the device was written");
    QVERIFY(!dialog.msgLabel()->isHidden());
    // The device holds the service switched off, as the dialog wrote it.
    QCOMPARE(dialog.cloudRecord().at(0), '\0');
    QCOMPARE(deviceCloud(QStringLiteral("127.0.1.16")).at(0), '\0');
}

void TestCloudServe::rendersFinished()
{
    CCloudServeDlg dialog;
    dialog.setWindowTitle(QStringLiteral("Cloud Service (127.0.1.10) "));
    QVERIFY(dialog.getCloudInfo(loggedIn(QStringLiteral("127.0.1.10"))));
    dialog.showCloudInfo();
    dialog.initConnect();
    dialog.showSucceedTip(QStringLiteral("Operation succeeded."));
    dialog.show();
    // The picture is taken once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString out = qEnvironmentVariable("VANTIX_SHOT_DIR", QStringLiteral("/tmp"));
    // save() returns false if the directory cannot be written, and that fails the test.
    QVERIFY(dialog.grab().save(out + QStringLiteral("/cloudserve.png")));
}

QTEST_MAIN(TestCloudServe)
#include "tst_cloudserve.moc"
