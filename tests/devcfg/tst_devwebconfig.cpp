// The device web-configuration dialog: its form, that it opens no remote-debugging port, and its wait
// for a login notice: alone it closes with "Not supported"; a notice before the time-out keeps it open.

#include "devcfg/devcfg_devWebConfig.h"
#include "support/testenv.h"
#include "widgets/tipinfo.h"
#include "widgets/waitingdlg.h"

#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QtTest>

// Checks the dialog's state right after construction and the ways its waiting phase ends. The
// check timer already runs when the constructor returns, so a test that shortens the interval does
// so before it creates the dialog. Left alone, the timer closes the dialog and puts a message on
// the shared TipInfo label; the notices are played by calling the dialog's slots directly.
class TestDevWebConfig : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void formAndNoDebuggingPort();
    void closesAloneWithNotSupported();
    void loginNoticeKeepsItOpen();
    void titleFromTheZeroNotice();

private:
    std::unique_ptr<CTestAppDir> m_appDir;
};

void TestDevWebConfig::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
}

void TestDevWebConfig::cleanup()
{
    // The interval belongs to the class, not to one dialog, so the 30 ms of one test would
    // otherwise reach the next.
    DevWebConfig::setCheckMs(0);
}

void TestDevWebConfig::formAndNoDebuggingPort()
{
    CUIDeviceBean device;
    device.m_strIP = QStringLiteral("127.0.1.11");
    DevWebConfig dlg(device);
    // The frame's own name stays; "DevWebConfig" is only for a dialog without one.
    QCOMPARE(dlg.objectName(), DialogEx().objectName());
    QCOMPARE(dlg.size(), QSize(825, 485));
    QCOMPARE(dlg.layout()->contentsMargins(), QMargins(0, 28, 0, 0));
    QCOMPARE(dlg.layout()->spacing(), 0);
    QCOMPARE(dlg.webView()->objectName(), QStringLiteral("webView"));
    QCOMPARE(dlg.device().m_strIP, QStringLiteral("127.0.1.11"));
    QVERIFY(dlg.windowTitle().isEmpty());
    QCOMPARE(dlg.checkTimer()->interval(), DevWebConfig::kCheckMs);
    QVERIFY(dlg.checkTimer()->isActive());
    // The dialog is not shown here, so isVisible() would be false for any child; isHidden() tells
    // the widget's own state.
    QVERIFY(!dlg.waitWidget()->isHidden());
    // Qt WebEngine opens its debugging port when this variable is set. Checking after construction
    // also covers a constructor that sets it; a value from the surrounding environment fails the
    // test too.
    QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
}

void TestDevWebConfig::closesAloneWithNotSupported()
{
    DevWebConfig::setCheckMs(30);
    TipInfo::instance()->messageLabel()->clear();
    DevWebConfig dlg{CUIDeviceBean()};
    dlg.show();
    // show() has made the dialog visible, so this wait can end only when it closes by itself.
    QTRY_VERIFY(!dlg.isVisible());
    QVERIFY(dlg.waitWidget()->isHidden());
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Not supported"));
}

void TestDevWebConfig::loginNoticeKeepsItOpen()
{
    DevWebConfig::setCheckMs(30);
    // The label is shared by all tests and may still hold the text of the previous one, which
    // would fail the last check.
    TipInfo::instance()->messageLabel()->clear();
    DevWebConfig dlg{CUIDeviceBean()};
    dlg.show();
    dlg.slotWebLoginFinished();
    QVERIFY(dlg.waitWidget()->isHidden());
    // More than three times the 30 ms interval, so a timer still running would have closed the
    // dialog by now.
    QTest::qWait(100);
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.isLoginFinished());
    QVERIFY(TipInfo::instance()->messageLabel()->text().isEmpty());
}

void TestDevWebConfig::titleFromTheZeroNotice()
{
    DevWebConfig dlg{CUIDeviceBean()};
    dlg.slotSetUUID(1, QStringLiteral("ignored"));
    QVERIFY(dlg.windowTitle().isEmpty());
    dlg.slotSetUUID(0, QStringLiteral("device 7"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("device 7"));
    // This message ends the wait as the login notice does: the timer stops and the overlay goes.
    dlg.slotToCSMessage(3, QStringLiteral("any"));
    QVERIFY(!dlg.checkTimer()->isActive());
    QVERIFY(dlg.waitWidget()->isHidden());
}

QTEST_MAIN(TestDevWebConfig)
#include "tst_devwebconfig.moc"
