// The live preview dialog: its form, the channel it plays, the error box when the stream cannot be
// opened, stopping, the stream ending with the dialog, the stream opened off the window thread (and
// stopped when the dialog went meanwhile), and how the dialog looks with the moving picture in it.

#include "device/dev_jobRunner.h"
#include "nvr/dev_videoWidget.h"
#include "nvr/nvr_livePreviewDlg.h"
#include "support/enginefixture.h"
#include "support/livefixture.h"
#include "support/loopprobe.h"
#include "widgets/dialogtitle.h"
#include "widgets/msgdlg.h"

#include "orvexsim.h"
#include "ovdisplaysim.h"

#include <QDir>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include <memory>

// Runs the dialog against simulated device and display libraries and judges it mainly by their
// counters: how many streams are open, how many display users exist, how many frames were shown.
// Before each test init() loads the fleet and hooks the message boxes, so that a box is recorded
// and answered without a click. After it, cleanup() lets background jobs finish before the hook
// goes. startRealPlay() is tried in two forms: with the device alone it returns the result, with a
// callback it returns first and answers later through the event loop.
class TestLivePreviewDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void formAsBuilt();
    void channelPlayed_data();
    void channelPlayed();
    void streamThatCannotOpenShowsTheErrorBox_data();
    void streamThatCannotOpenShowsTheErrorBox();
    void errorBoxStandsOverTheWindowBehind();
    void streamEndsWithTheDialog();
    void streamOpensWhileTheWindowRuns();
    void dialogGoneDuringTheOpenStopsTheStream();
    void rendersMovingPicture();

private:
    CEngineTestEnv m_env;
    QStringList m_boxes; // "title|text" of each message box
};

void TestLivePreviewDlg::initTestCase()
{
    m_env.setUp();
}

void TestLivePreviewDlg::cleanupTestCase()
{
    m_env.tearDown();
    ORVEX_Sim_Reset();
}

void TestLivePreviewDlg::init()
{
    // A failure here makes Qt Test skip the test function, so no test runs without its devices.
    QVERIFY(loadLiveFleet());
    m_boxes.clear();
    // The hook gives the box's result in place of a user. It captures this, so cleanup() has to
    // remove it before the test object goes.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_boxes << box->windowTitle() + QLatin1Char('|') + box->messageLabel()->text();
        return int(QDialog::Accepted);
    });
}

void TestLivePreviewDlg::cleanup()
{
    // The wait runs the event loop, so results of jobs still under way are delivered while the
    // hook can catch a box they raise. Removing the hook first could leave a real box waiting for
    // a click.
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 20000);
    CMsgDlg::setExecHook(nullptr);
}

void TestLivePreviewDlg::formAsBuilt()
{
    CLivePreviewDlg dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preview Live Video"));
    QCOMPARE(dialog.size(), QSize(600, 430));
    QCOMPARE(dialog.minimumHeight(), 420);
    QCOMPARE(dialog.maximumSize(), QSize(600, 430));
    QVERIFY(!dialog.canMaximize());
    QVERIFY(!dialog.titleBar()->isMaxBtnVisible());

    auto *grid = dialog.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    QCOMPARE(grid->spacing(), 0);
    // The top margin of 30 and the picture's 400 add up to the dialog's height of 430.
    QCOMPARE(grid->contentsMargins(), QMargins(0, 30, 0, 0));
    CVideoWidget *video = dialog.findChild<CVideoWidget *>(QStringLiteral("oLivePlayWidget"));
    QVERIFY(video);
    QCOMPARE(video, dialog.videoWidget());
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), video);
    QCOMPARE(video->minimumHeight(), 400);
    QCOMPARE(video->maximumSize(), QSize(600, 400));
    QVERIFY(video->isPreviewOnly());
}

void TestLivePreviewDlg::channelPlayed_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("channel");
    QTest::addColumn<qint64>("channelCount");
    // The number expected after the start. A count of 0 or 1 leaves the channel alone (-1 stays
    // -1, 1 stays 1), while 3 of 3 becomes 1.
    QTest::addColumn<qint64>("played");

    QTest::newRow("camera without channels keeps its number") << "127.0.1.10" << qint64(-1) << qint64(0) << qint64(-1);
    QTest::newRow("one channel keeps its number") << "127.0.1.10" << qint64(1) << qint64(1) << qint64(1);
    // Channel 3 of the recorder is offline; the dialog plays channel 1 all the same.
    QTest::newRow("several channels start on the first") << "127.0.1.20" << qint64(3) << qint64(3) << qint64(1);
}

void TestLivePreviewDlg::channelPlayed()
{
    QFETCH(QString, ip);
    QFETCH(qint64, channel);
    QFETCH(qint64, channelCount);
    QFETCH(qint64, played);
    CLivePreviewDlg dialog;
    CUIDeviceBean device = liveDevice(ip, channel, channelCount);
    QVERIFY(dialog.startRealPlay(device));
    // The start writes its choice back into the caller's bean: the recorder row hands in 3 and
    // finds 1 here. The widget has to hold the same number.
    QCOMPARE(device.m_lChannelId, played);
    QCOMPARE(dialog.videoWidget()->device().m_lChannelId, played);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 1);
    QVERIFY(dialog.stopRealPlay());
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
}

void TestLivePreviewDlg::streamThatCannotOpenShowsTheErrorBox_data()
{
    QTest::addColumn<bool>("loggedIn");
    // Only read for rows with a login; the -1 in the others has no effect.
    QTest::addColumn<qint64>("channel");
    QTest::addColumn<bool>("openedLater");
    QTest::newRow("not logged in") << false << qint64(-1) << false;
    QTest::newRow("offline channel") << true << qint64(3) << false;
    QTest::newRow("not logged in, opened off the window thread") << false << qint64(-1) << true;
    QTest::newRow("offline channel, opened off the window thread") << true << qint64(3) << true;
}

void TestLivePreviewDlg::streamThatCannotOpenShowsTheErrorBox()
{
    QFETCH(bool, loggedIn);
    QFETCH(qint64, channel);
    QFETCH(bool, openedLater);
    CLivePreviewDlg dialog;
    // The count of 1 matters: it makes the dialog keep channel 3, which is offline. With a count
    // of 3 it would switch to channel 1, which plays, and no error would come.
    CUIDeviceBean device =
        loggedIn ? liveDevice(QStringLiteral("127.0.1.20"), channel, 1) : simDevice(QStringLiteral("127.0.1.10"));
    if (openedLater) {
        // The answer comes once the open has ended, after the error box.
        QList<bool> answers;
        // A list tells "no answer yet" (empty) from the answer false, which a plain bool could
        // not.
        dialog.startRealPlay(device, [&answers](bool played) { answers << played; });
        QTRY_COMPARE_WITH_TIMEOUT(answers, QList<bool>{false}, 10000);
    } else {
        QVERIFY(!dialog.startRealPlay(device));
    }
    // Comparing the whole list also fails on a second box for the same error.
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Error|Failed to open media stream!")});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    // Nothing plays: stopping answers as the widget does, true only with a login.
    QCOMPARE(dialog.stopRealPlay(), loggedIn);
}

void TestLivePreviewDlg::errorBoxStandsOverTheWindowBehind()
{
    QWidget window;
    // Placed away from the screen's origin, so that a box left in the top left corner falls
    // outside it. The dialog itself is never shown here; only its parent can give the box a place.
    window.setGeometry(500, 300, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPoint boxCentre;
    // Takes the place of the hook from init(), so m_boxes stays empty in this test. The position
    // is read inside the hook, where the box is at hand.
    CMsgDlg::setExecHook([&boxCentre](CMsgDlg *box) {
        boxCentre = box->frameGeometry().center();
        return int(QDialog::Accepted);
    });
    CLivePreviewDlg dialog(&window);
    CUIDeviceBean device = simDevice(QStringLiteral("127.0.1.10"));
    QVERIFY(!dialog.startRealPlay(device));
    QVERIFY2(window.frameGeometry().contains(boxCentre),
             qPrintable(QStringLiteral("box centred at %1,%2").arg(boxCentre.x()).arg(boxCentre.y())));
}

void TestLivePreviewDlg::streamEndsWithTheDialog()
{
    auto dialog = std::make_unique<CLivePreviewDlg>();
    CUIDeviceBean device = liveDevice(QStringLiteral("127.0.1.10"));
    QVERIFY(dialog->startRealPlay(device));
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 1);
    QCOMPARE(OVDisplay_Sim_UserCount(), 1);
    // No stopRealPlay() comes first: destruction alone has to close the stream. The counters are
    // read straight afterwards without waiting, so the closing must be done when the destructor
    // returns.
    dialog.reset();
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    QCOMPARE(OVDisplay_Sim_UserCount(), 0);
}

void TestLivePreviewDlg::streamOpensWhileTheWindowRuns()
{
    // The far camera answers the stream's address and its opening 400 ms late each.
    CUIDeviceBean device = liveDevice(QStringLiteral("127.0.1.50"), 1, 1);
    // Without a login the start would end in the error box, and there would be no slow opening to
    // watch.
    QVERIFY(device.m_lpUserID);
    CLivePreviewDlg dialog;
    int answers = 0;
    bool played = false;
    // The condition ends with the answer or with the stream being open, whichever is first, so it
    // covers just the time of the opening.
    CLoopProbe probe([&answers] { return answers == 0 && ORVEX_Sim_OpenPlayCount() == 0; });
    probe.holdCalls(3);
    dialog.startRealPlay(device, [&](bool result) {
        ++answers;
        played = result;
    });
    // The callback must not be called from within startRealPlay(); it gets its chance when the
    // wait below runs the event loop.
    QCOMPARE(answers, 0);
    QTRY_COMPARE_WITH_TIMEOUT(answers, 1, 10000);
    QVERIFY(played);
    QVERIFY(dialog.videoWidget()->playHandle());
    QCOMPARE(dialog.videoWidget()->device().m_lChannelId, qint64(1));
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 1);
    QVERIFY(m_boxes.isEmpty());
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the stream opened");
    QVERIFY(dialog.stopRealPlay());
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
}

void TestLivePreviewDlg::dialogGoneDuringTheOpenStopsTheStream()
{
    CUIDeviceBean device = liveDevice(QStringLiteral("127.0.1.50"));
    QVERIFY(device.m_lpUserID);
    ORVEX_Sim_SetJournal(1);
    bool answered = false;
    auto dialog = std::make_unique<CLivePreviewDlg>();
    dialog->startRealPlay(device, [&answered](bool) { answered = true; });
    // The event loop has not run since the start, and this camera needs about 800 ms (400 for the
    // address, 400 for the opening), so the open is still under way when the dialog goes.
    dialog.reset();
    // The open runs to its end; the stream it brings is stopped, and nobody hears of it.
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 20000);
    // A count of 0 open streams would also hold if none had ever been opened. The journal shows
    // that the call was really made, so the 0 means opened and then stopped.
    bool opened = false;
    for (const QJsonValue &entry : takeSimJournal())
        opened = opened || entry.toObject().value(QStringLiteral("call")).toString() == "ORVEX_RealPlayByUrl";
    ORVEX_Sim_SetJournal(0);
    QVERIFY(opened);
    QCOMPARE(ORVEX_Sim_OpenPlayCount(), 0);
    QVERIFY(!answered);
    QVERIFY(m_boxes.isEmpty());
    // The login has to outlast the dialog and its stopped stream, as it is ended only here.
    QVERIFY(ORVEX_Logout(device.m_lpUserID) == 1);
}

void TestLivePreviewDlg::rendersMovingPicture()
{
    CLivePreviewDlg dialog;
    CUIDeviceBean device = liveDevice(QStringLiteral("127.0.1.10"));
    QVERIFY(dialog.startRealPlay(device));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    void *play = dialog.videoWidget()->playHandle();
    QTRY_VERIFY_WITH_TIMEOUT(OVDisplay_Sim_ShownFrames(play) >= 2, 10000);
    const QImage first = dialog.grab().toImage();
    const qint64 shown = OVDisplay_Sim_ShownFrames(play);
    // Ten further frames give the picture time to change: with 2 shown at the first grab, the
    // second waits for 12.
    QTRY_VERIFY_WITH_TIMEOUT(OVDisplay_Sim_ShownFrames(play) >= shown + 10, 10000);
    const QImage later = dialog.grab().toImage();
    // Cropped to the video widget, so colours of the title bar do not count. A plain fill would
    // not reach more than 8.
    QVERIFY(distinctColours(later.copy(dialog.videoWidget()->geometry())) > 8);
    QVERIFY(first != later);
    QVERIFY(first.save(QDir::tempPath() + QStringLiteral("/live_preview_first.png")));
    QVERIFY(later.save(QDir::tempPath() + QStringLiteral("/live_preview_later.png")));
    // What the window system shows (on a real display the picture lands in a native child window).
    const QPixmap screen = dialog.screen()->grabWindow(0, dialog.x(), dialog.y(), dialog.width(), dialog.height());
    // The result is left unchecked, unlike the two saves above, since some platforms do not let a
    // program grab the screen.
    screen.save(QDir::tempPath() + QStringLiteral("/live_preview_screen.png"));
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestLivePreviewDlg)
#include "tst_livepreviewdlg.moc"
