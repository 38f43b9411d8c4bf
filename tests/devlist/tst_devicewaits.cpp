// What the device list page shows while it waits for a slow device, and the way out: the overlay over
// the login of Details, Cloud Service, Change Password, Edit and Live Preview says what it waits for and
// offers Stop; Stop, Escape and leaving the page end the wait on a call the stand-in holds open, and nothing
// of the operation appears afterwards (no dialog, no stream, no message, every session logged out). Live
// preview shows its overlay at the click and opens one stream however often it is clicked.

#include "common/vx_logThread.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "device/dev_jobRunner.h"
#include "device/dev_loginMgr.h"
#include "devlist/basic_editDevInfo.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_operationCommands.h"
#include "nvr/nvr_livePreviewDlg.h"
#include "orvexsim.h"
#include "support/devlistpage.h"
#include "support/stopwait.h"
#include "support/testenv.h"
#include "support/testwaits.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// 127.0.9.2 answers every call after 300 ms, its stream's opening too. 127.0.9.3 has another account
// than the page lists for it: the user puts it right with Edit.
const char kFleet[] = R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "Old#Secret1"},
  "devices": [
    {"ip": "127.0.9.1", "serial": "P01",
     "cloud": {"enabled": true, "status": 1, "server": "p2p.example.net", "user": "u", "registerCode": "RC-1"}},
    {"ip": "127.0.9.2", "serial": "P02", "faults": {"latencyMs": 300}},
    {"ip": "127.0.9.3", "serial": "P03", "user": "operator", "password": "New#Secret2"}
  ]
})";

CUIDeviceBean dev(qint64 id)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = QStringLiteral("127.0.9.%1").arg(id);
    bean.m_nPort = 80;
    bean.m_lDevType = 1;
    bean.m_strDevName = QStringLiteral("Camera %1").arg(id);
    bean.m_strSerialNum = QStringLiteral("P%1").arg(id, 2, 10, QLatin1Char('0'));
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("Old#Secret1");
    // Logged in before: the row offers its live preview.
    bean.m_nLoginState = 1;
    bean.m_setProjectIds = {2};
    return bean;
}

} // namespace

class TestDeviceWaits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void previewShowsItsOverlayAtTheClickAndOpensOneStream();
    void stoppedWaitsShowNothingLater_data();
    void stoppedWaitsShowNothingLater();

private:
    void makePage();
    int rowOf(qint64 devId) const;

    std::unique_ptr<CTestAppDir> m_logDir;
    std::unique_ptr<CTestAppDir> m_dir;
    std::unique_ptr<CBasicMainWgt> m_page;
    QStringList m_messages;
    // Every login the page asks for, in order.
    QList<QList<CUIDeviceBean>> m_logins;
    // Titles of the dialogs that ran modally; each is answered at once by m_answerDialog.
    QStringList m_dialogs;
    std::function<void(QDialog *)> m_answerDialog;
    QTimer m_dialogWatch;
};

void TestDeviceWaits::initTestCase()
{
    m_logDir = std::make_unique<CTestAppDir>();
    CVXLogThread::instance()->setDrainInterval(20);
    CVXLogThread::instance()->init();
    m_dialogWatch.setInterval(10);
    connect(&m_dialogWatch, &QTimer::timeout, this, [this] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("seen").toBool())
            return;
        dialog->setProperty("seen", true);
        m_dialogs << dialog->windowTitle();
        if (m_answerDialog)
            m_answerDialog(dialog);
        else
            dialog->reject();
    });
}

void TestDeviceWaits::cleanupTestCase()
{
    CVXLogThread::instance()->shutdown();
    ORVEX_Sim_Reset();
    m_logDir.reset();
}

void TestDeviceWaits::init()
{
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)));
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDevManager::instance()->ReloadCache();
    m_messages.clear();
    m_logins.clear();
    m_dialogs.clear();
    m_answerDialog = nullptr;
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return int(QDialog::Accepted);
    });
    m_dialogWatch.start();
    makePage();
}

void TestDeviceWaits::cleanup()
{
    ORVEX_Sim_HoldCalls(0);
    m_dialogWatch.stop();
    // Hidden as the window's pages are when it closes.
    m_page->hide();
    m_page.reset();
    QTRY_COMPARE(CDevJobRunner::pendingJobs(), 0);
    QTRY_COMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    CMsgDlg::setExecHook(nullptr);
    CDbManager::CloseConnection();
    m_dir.reset();
}

void TestDeviceWaits::makePage()
{
    m_page = std::make_unique<CBasicMainWgt>();
    m_page->setLoginHandOff([this](QList<CUIDeviceBean> &devices) {
        m_logins << devices;
        CDevLoginMgr::instance()->login(devices);
    });
    m_page->search().setDiscoverFn([](const QString &, const QString &) { return 1; });
    m_page->projects().switchProject(2);
    QList<CUIDeviceBean> devices{dev(1), dev(2), dev(3)};
    CDevManager::instance()->AddElements(devices);
    listDevices(*m_page, devices);
    m_page->resize(1200, 700);
    m_page->show();
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
}

int TestDeviceWaits::rowOf(qint64 devId) const
{
    const QList<CUIDeviceBean> &rows = shownRows(*m_page);
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).m_lDevId == devId)
            return row;
    }
    return -1;
}

void TestDeviceWaits::previewShowsItsOverlayAtTheClickAndOpensOneStream()
{
    CBasicTableView *table = pageTable(*m_page);
    WaitWidget *overlay = pageWait(*m_page);
    table->setCurrentIndex(pageModel(*m_page)->index(rowOf(2), 1));
    int playsShown = -1;
    m_answerDialog = [&playsShown](QDialog *dialog) {
        playsShown = ORVEX_Sim_OpenPlayCount();
        dialog->reject();
    };
    ORVEX_Sim_HoldCalls(kTestWaitMs);
    emit table->sigPreview();
    // Before the login has answered, and before the window has turned once.
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->caption(), QStringLiteral("Logging in to 127.0.9.2"));
    QVERIFY(overlay->findChild<QPushButton *>(QStringLiteral("btnStopWaitWidget"))->isVisible());
    // A second click while it logs in, and another while its stream opens, open nothing more.
    emit table->sigPreview();
    QCOMPARE(m_logins.size(), 1);
    ORVEX_Sim_HoldCalls(0);
    QTRY_COMPARE(overlay->caption(), QStringLiteral("Opening the live view of 127.0.9.2"));
    emit table->sigPreview();
    QTRY_VERIFY(m_page->dispatcher().batch().isEmpty());
    QCOMPARE(m_logins.size(), 1);
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("Preview Live Video")});
    QCOMPARE(playsShown, 1);
    QVERIFY(m_messages.isEmpty());
    QTRY_COMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    QTRY_COMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    QVERIFY(overlay->isHidden());
    QCOMPARE(m_page->dispatcher().inFlight(), 0);
}

void TestDeviceWaits::stoppedWaitsShowNothingLater_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<qint64>("devId");
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("whileStreamOpens");
    QTest::newRow("details, Stop") << "details" << qint64(2) << int(StopWay::Stop) << false;
    QTest::newRow("cloud, Escape") << "cloud" << qint64(1) << int(StopWay::Escape) << false;
    QTest::newRow("password, page left") << "password" << qint64(2) << int(StopWay::LeavePage) << false;
    QTest::newRow("edit, Stop") << "edit" << qint64(3) << int(StopWay::Stop) << false;
    QTest::newRow("preview, Escape") << "preview" << qint64(2) << int(StopWay::Escape) << false;
    QTest::newRow("preview opening its stream, Stop") << "preview" << qint64(2) << int(StopWay::Stop) << true;
}

void TestDeviceWaits::stoppedWaitsShowNothingLater()
{
    QFETCH(QString, command);
    QFETCH(qint64, devId);
    QFETCH(int, way);
    QFETCH(bool, whileStreamOpens);
    CBasicTableView *table = pageTable(*m_page);
    WaitWidget *overlay = pageWait(*m_page);
    const QString address = QStringLiteral("127.0.9.%1").arg(devId);
    QSignalSpy logouts(m_page.get(), &CBasicMainWgt::sigLogout);
    table->setCurrentIndex(pageModel(*m_page)->index(rowOf(devId), 1));
    pageModel(*m_page)->setData(pageModel(*m_page)->index(rowOf(devId), 0), Qt::Checked, Qt::CheckStateRole);
    m_answerDialog = [](QDialog *dialog) {
        if (auto *edit = qobject_cast<CEditDevInfo *>(dialog)) {
            edit->userEdit()->setText(QStringLiteral("operator"));
            edit->passwordEdit()->setText(QStringLiteral("New#Secret2"));
            edit->okButton()->click();
            return;
        }
        dialog->reject();
    };
    if (!whileStreamOpens)
        ORVEX_Sim_HoldCalls(kTestWaitMs);
    if (command == QLatin1String("details"))
        emit table->sigDetails();
    else if (command == QLatin1String("cloud"))
        emit table->sigCloudServe();
    else if (command == QLatin1String("password"))
        m_page->operations().slotPswdManage();
    else if (command == QLatin1String("edit"))
        m_page->slotEditBtnClicked();
    else
        emit table->sigPreview();
    QVERIFY(overlay->isVisible());
    if (whileStreamOpens) {
        QTRY_COMPARE(overlay->caption(), QStringLiteral("Opening the live view of %1").arg(address));
        ORVEX_Sim_HoldCalls(kTestWaitMs);
    } else {
        QCOMPARE(overlay->caption(), QStringLiteral("Logging in to %1").arg(address));
    }
    const QStringList dialogsBefore = m_dialogs;

    stopWaitBy(StopWay(way), overlay, m_page.get());
    QVERIFY(overlay->isHidden());
    QVERIFY(m_page->dispatcher().batch().isEmpty());
    QCOMPARE(m_page->dispatcher().inFlight(), 0);

    // The login (or the stream) answers now: it is only closed again.
    ORVEX_Sim_HoldCalls(0);
    QTRY_COMPARE(logouts.size(), 1);
    QTRY_COMPARE(CDevJobRunner::pendingJobs(), 0);
    QTRY_COMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    QTRY_COMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    // A step still on its way would have shown by now.
    QTest::qWait(300);
    QCOMPARE(m_dialogs, dialogsBefore);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(overlay->isHidden());
    QCOMPARE(m_logins.size(), 1);
    if (command == QLatin1String("edit")) {
        // The credentials the user gave are kept for the device whose login did not answer in time.
        CUIDeviceBean held;
        QVERIFY(m_page->store().find(devId, held));
        QCOMPARE(held.m_strUser, QStringLiteral("operator"));
        QCOMPARE(held.m_strPassword, QStringLiteral("New#Secret2"));
        QVERIFY(!held.m_lpUserID);
    }
}

QTEST_MAIN(TestDeviceWaits)
#include "tst_devicewaits.moc"
