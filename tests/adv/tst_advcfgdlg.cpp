// The advanced configuration dialog against the stand-in fleet, with stand-in pages: the menu layouts
// per device type, pages that are not built left out of the menu, loading a camera, a recorder channel
// over the device HTTP API and a display device, the messages of failed loads, the saves for the
// dialog's own device, their re-emission for the batch's further devices and the result line.

#include "adv/adv_cfgDlg.h"
#include "adv/adv_pageRegistry.h"
#include "adv/adv_stagedPage.h"
#include "common/vx_logThread.h"
#include "device/dev_operateStatus.h"
#include "support/advfakepages.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/loopprobe.h"
#include "support/testwaits.h"
#include "widgets/dialogtitle.h"
#include "widgets/nextactionwatch.h"
#include "widgets/vxlineedit.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QComboBox>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Opens the page as its menu button does; the image page reads its records again (Get Parameters).
void openPage(CAdvCfgDlg *dlg, AdvPage page)
{
    // The opening has already read the image records, so the image page's menu button would start
    // no read. Get Parameters does, which lets callers count on isPageLoading() for this page too.
    if (page == AdvPageImage)
        dlg->on_oGetParBtn_clicked();
    else
        openAdvPage(dlg, page);
}

// Reads the text from offset up to the first zero byte. The offset has to lie inside the record,
// since nothing here checks it; text that fills the record to its end still stops at the
// terminator QByteArray keeps behind its data.
QString textOf(const QByteArray &record, int offset)
{
    return QString::fromUtf8(record.constData() + offset);
}

// The order here is the menu order. shownButtons() walks this list, so the lists its callers
// compare with have to name their buttons in the same order.
QStringList menuButtons()
{
    return {QStringLiteral("oImageBtn"), QStringLiteral("oEncodeBtn"), QStringLiteral("oOSDBtn"),
            QStringLiteral("oAudioBtn"), QStringLiteral("oMotionBtn"), QStringLiteral("oServerBtn")};
}

// The object names of the shown menu buttons, in menu order.
QStringList shownButtons(CAdvCfgDlg *dlg)
{
    QStringList shown;
    for (const QString &name : menuButtons()) {
        // isVisibleTo() asks whether the button would show once the dialog does. Most cases never
        // show the dialog, and isVisible() would answer false for every button then. A button
        // missing from the dialog would crash here, so buttons that are not offered must be hidden
        // rather than deleted.
        if (dlg->findChild<QPushButton *>(name)->isVisibleTo(dlg))
            shown << name;
    }
    return shown;
}

// Answers for a dialog that need not be on screen, as shownButtons() does. A name the dialog has
// no widget for counts as not shown.
bool shown(CAdvCfgDlg *dlg, const char *name)
{
    QWidget *widget = dlg->findChild<QWidget *>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(dlg);
}

// GetDevConfig commands and HTTP paths the journal saw, in order.
QStringList readsIn(const QJsonArray &journal)
{
    // Capability commands and configuration commands are separate number ranges, so the first get
    // the prefix "cap": capability 5 becomes "cap5", configuration 237 becomes "237", and an HTTP
    // request stands as its path. Other journal entries are skipped, so the lists compared hold
    // reads alone.
    QStringList reads;
    for (const QJsonValue &v : journal) {
        const QJsonObject e = v.toObject();
        const QString call = e.value(QStringLiteral("call")).toString();
        if (call == QLatin1String("ORVEX_GetDevConfig"))
            reads << QString::number(e.value(QStringLiteral("command")).toInt());
        else if (call == QLatin1String("ORVEX_GetDeviceCapability"))
            reads << QStringLiteral("cap%1").arg(e.value(QStringLiteral("command")).toInt());
        else if (call == QLatin1String("ORVEX_HttpSendWithWait"))
            reads << e.value(QStringLiteral("path")).toString();
    }
    return reads;
}

} // namespace

// Each case opens a dialog through openDialog(), drives it through its slots, buttons or page
// signals, and then looks at four places: the calls recorded by the fake pages, the simulator's
// journal, the messages collected in m_messages and the log. Page loads end off the window thread,
// so a case waits with pageLoadsEnded() before it looks at a page it opened.
class TestAdvCfgDlg : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these four by name: the first two run once around the whole class, init() and
    // cleanup() around every case and every data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once a
    // row and fetches its columns with QFETCH by name and exact type.
    void layoutFollowsDeviceType_data();
    void layoutFollowsDeviceType();
    void noChannelToOfferRefusesTheDialog_data();
    void noChannelToOfferRefusesTheDialog();
    void pagesNotBuiltAreAbsentFromTheMenu();
    void pagesAreMadeOverTheTurnsAfterTheDialog();
    void pagesMadeInStepsJoinTheStackWhole();
    void loadsACameraPageByPage();
    void openingReadsLeaveTheWindowRunning();
    void dialogGoneDuringTheOpeningIsSafe_data();
    void dialogGoneDuringTheOpeningIsSafe();
    void pageReadsLeaveTheWindowRunning_data();
    void pageReadsLeaveTheWindowRunning();
    void menuAndCloseStayUsableWhileAPageLoads();
    void dialogGoneDuringAPageReadIsSafe_data();
    void dialogGoneDuringAPageReadIsSafe();
    void loadsARecorderChannelOverTheHttpApi();
    void loadsADisplayDeviceByInputPosition();
    void failedLoadsShowTheirMessage_data();
    void failedLoadsShowTheirMessage();
    void deviceWithoutHandleIsOfflineForEveryLoad();
    void scenesOnlyForCamerasAndStations();
    void osdCountsAreCappedAtEight();
    void savesSendOwnedCopiesOfTheCollectedRecords();
    void serverSaveAnswersDevicesThatCannotTakeIt();
    void reEmissionForFurtherDevices_data();
    void reEmissionForFurtherDevices();
    void resultLineShowsAndHides();
    void savedBitTypesFollowTheStreamList();
    void saveClickFinishesTheEntryBeingTyped();

private:
    // A dialog for the device, with the batch size given.
    std::unique_ptr<CAdvCfgDlg> openDialog(const CUIDeviceBean &device, int batch = 1, bool expectInit = true);

    // Lives for the whole run. Its newLogText() hands out the text logged since the last call, so
    // a case that looks for a line adds the pieces up, and one that wants a fresh start calls it
    // once and drops the result.
    CEngineTestEnv m_env;
    // Made anew for each case, so no message carries over from one to the next. take() empties it,
    // which lets a case check one step's messages at a time.
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestAdvCfgDlg::initTestCase()
{
    m_env.setUp();
    // A failed check in initTestCase() makes Qt Test skip the cases, which could not log in to any
    // device without the fleet.
    QVERIFY(loadAdvTestFleet());
}

void TestAdvCfgDlg::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvCfgDlg::init()
{
    // Registered again before each case because some cases change the registry:
    // pagesNotBuiltAreAbsentFromTheMenu() leaves it empty. It has to happen before a dialog is
    // made, since the dialog builds its pages from the registry.
    registerFakeAdvPages(allAdvPages());
    m_messages = std::make_unique<CAdvMessages>();
    // Off by default; a case turns the journal on where its own reads begin.
    ORVEX_Sim_SetJournal(0);
}

void TestAdvCfgDlg::cleanup()
{
    // Jobs outlive the dialog that started them, as the dialogGone cases show. They have to end
    // before the message collector goes and the devices are logged out, or a late job would work
    // on a closed handle or report into the next case.
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 20000);
    ORVEX_Sim_SetJournal(0);
    m_messages.reset();
    logoutAllAdvDevices();
    ORVEX_Sim_ClearFailures();
}

std::unique_ptr<CAdvCfgDlg> TestAdvCfgDlg::openDialog(const CUIDeviceBean &device, int batch, bool expectInit)
{
    auto dlg = std::make_unique<CAdvCfgDlg>();
    // The batch is the same device repeated. Its length is what matters here: it tells the dialog
    // how many devices the saves are meant for, while the opening below gets the one device.
    QList<CUIDeviceBean> all;
    for (int i = 0; i < batch; ++i)
        all << device;
    dlg->SetCfgDevTotalNum(all);
    // Without an image page the dialog goes on to the first page it offers, read off the window thread.
    const bool ok = openAdvDialog(dlg.get(), {device});
    // The caller sees a null pointer and no reason, so the answer and the device address go to the
    // test output.
    if (ok != expectInit)
        qWarning("initAdvCfg answered %d for %s", ok, qPrintable(device.m_strIP));
    // Null means the answer was not the expected one, so a caller's QVERIFY(dlg) checks the
    // opening as well. With expectInit false, a refused dialog comes back as a valid pointer and
    // can still be examined.
    return ok == expectInit ? std::move(dlg) : nullptr;
}

// ---- Layouts --------------------------------------------------------------------------------------------

void TestAdvCfgDlg::layoutFollowsDeviceType_data()
{
    QTest::addColumn<QString>("ip");
    // In the rows below, 0 is a recorder, 1 a camera or station with one channel, 2 a camera with
    // two, 3 a display device with one input and 4 one with several.
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("channelFrame");
    // Whether Copy To shows on the image page, where the dialog opens. The encoding page follows a
    // different rule, checked in the test itself.
    QTest::addColumn<bool>("copyTo");

    // None of these lists names oOSDBtn or oMotionBtn, so every row also checks that these two
    // stay out of the menu although their pages are registered. The cases that need them call the
    // slots directly.
    const QStringList full{QStringLiteral("oImageBtn"), QStringLiteral("oEncodeBtn"), QStringLiteral("oAudioBtn"),
                           QStringLiteral("oServerBtn")};
    const QStringList recorder{QStringLiteral("oImageBtn"), QStringLiteral("oEncodeBtn")};
    const QStringList display{QStringLiteral("oImageBtn"), QStringLiteral("oEncodeBtn"), QStringLiteral("oAudioBtn")};
    QTest::newRow("camera, one channel") << "127.0.5.1" << 1 << full << false << false;
    QTest::newRow("camera, two channels") << "127.0.5.2" << 2 << full << true << true;
    QTest::newRow("door station") << "127.0.5.9" << 1 << full << false << false;
    QTest::newRow("recorder, own camera first") << "127.0.5.3" << 0 << recorder << true << true;
    // The same layout as the row above, but Copy To is missing on the image page when the first
    // channel is a third-party camera.
    QTest::newRow("recorder, third-party camera first") << "127.0.5.4" << 0 << recorder << true << false;
    QTest::newRow("display device, several inputs") << "127.0.5.6" << 4 << display << true << true;
    QTest::newRow("display device, one input") << "127.0.5.7" << 3 << display << false << false;
}

void TestAdvCfgDlg::layoutFollowsDeviceType()
{
    QFETCH(QString, ip);
    QFETCH(int, layout);
    QFETCH(QStringList, buttons);
    QFETCH(bool, channelFrame);
    QFETCH(bool, copyTo);

    auto dlg = openDialog(loggedInAdvDevice(ip));
    QVERIFY(dlg);
    QCOMPARE(dlg->menuLayout(), layout);
    QCOMPARE(shownButtons(dlg.get()), buttons);
    QCOMPARE(shown(dlg.get(), "oChannelFrame"), channelFrame);
    QCOMPARE(shown(dlg.get(), "oCopyBtn"), copyTo);
    // The image page is on show; the channel-name part only ever shows on the OSD page.
    QCOMPARE(dlg->currentPage(), int(AdvPageImage));
    QVERIFY(dlg->findChild<QPushButton *>(QStringLiteral("oImageBtn"))->isChecked());
    QVERIFY(!shown(dlg.get(), "oNameFrame"));
    QVERIFY(shown(dlg.get(), "oRedefaultBtn"));
    QVERIFY(!shown(dlg.get(), "oSaveBtn"));
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    // Layout 0 asks the page for its compact form, 1 and 2 for the full one. Layouts 3 and 4 are
    // let through without a check on either call.
    QVERIFY(image->calls.contains(layout == 0 ? QStringLiteral("setCompactLayout") : QStringLiteral("setFullLayout")) ||
            layout >= 3);
    QCOMPARE(image->calls.contains(QStringLiteral("hideDenoise3D")), layout == 0);
    QVERIFY(image->calls.contains(QStringLiteral("initImageCfg")));
    QVERIFY(m_messages->take().isEmpty());
    // Switching pages shows the channel frame and Copy To by the page and the layout.
    dlg->on_oEncodeBtn_clicked();
    // The click starts reads off the window thread, and the parts around the page are settled once
    // they end.
    QVERIFY(pageLoadsEnded(&*dlg));
    QCOMPARE(shown(dlg.get(), "oChannelFrame"), channelFrame);
    // Here the layout alone decides. The recorder with a third-party camera first, which had no
    // Copy To on the image page, gains it; the display device with several inputs, which had it
    // there, loses it.
    QCOMPARE(shown(dlg.get(), "oCopyBtn"), layout == 0 || layout == 2);
    QVERIFY(shown(dlg.get(), "oSaveBtn"));
    // A recorder's menu has no audio button. For the other layouts the audio page shows neither
    // the channel frame nor Copy To, even where the two earlier pages showed them.
    if (layout != 0) {
        dlg->on_oAudioBtn_clicked();
        QVERIFY(pageLoadsEnded(&*dlg));
        QVERIFY(!shown(dlg.get(), "oChannelFrame"));
        QVERIFY(!shown(dlg.get(), "oCopyBtn"));
    }
}

void TestAdvCfgDlg::noChannelToOfferRefusesTheDialog_data()
{
    QTest::addColumn<QString>("ip");
    // Both devices are refused, but the display device leaves an error in the log while the
    // recorder is refused without one.
    QTest::addColumn<bool>("logged");
    QTest::newRow("recorder without an online channel") << "127.0.5.5" << false;
    QTest::newRow("display device without inputs") << "127.0.5.8" << true;
}

void TestAdvCfgDlg::noChannelToOfferRefusesTheDialog()
{
    QFETCH(QString, ip);
    QFETCH(bool, logged);
    // Drops what earlier cases logged, which could hold the same line.
    m_env.newLogText();
    // The last argument says that the opening is expected to answer false; openDialog() then hands
    // the refused dialog back.
    auto dlg = openDialog(loggedInAdvDevice(ip), 1, false);
    QVERIFY(dlg);
    // A line logged afterwards marks where the dialog's own lines end.
    LOG_ERROR(QStringLiteral("end of refusal"));
    QString log;
    // Log lines arrive some time after they are written, and a row that expects no line cannot
    // wait for one. Once the marker is there, everything logged before it has arrived too, so the
    // absence of the line can be told.
    QTRY_VERIFY((log += m_env.newLogText()).contains(QLatin1String("end of refusal")));
    QCOMPARE(log.contains(QLatin1String("iniChannelCmb failed")), logged);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvCfgDlg::pagesNotBuiltAreAbsentFromTheMenu()
{
    // Takes the place of the full set that init() registered, before the dialog is made.
    registerFakeAdvPages({AdvPageEncode, AdvPageServer});
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.1")));
    QVERIFY(dlg);
    QCOMPARE(shownButtons(dlg.get()), (QStringList{QStringLiteral("oEncodeBtn"), QStringLiteral("oServerBtn")}));
    // Pages that are not registered take no place in the stack either, so stack positions and menu
    // positions agree only when every page is built.
    QCOMPARE(dlg->findChild<QStackedWidget *>(QStringLiteral("oFunctionWgt"))->count(), 2);
    QVERIFY(!dlg->imagePage());
    // Without an image page the dialog opens on the first page it offers, loaded.
    QCOMPARE(dlg->currentPage(), int(AdvPageEncode));
    QVERIFY(dlg->isPageLoaded(AdvPageEncode));
    // The number in the recorded call follows the device type: 1 for this camera, 301 for the
    // display device in loadsADisplayDeviceByInputPosition().
    QVERIFY(static_cast<CFakeCodingPage *>(dlg->codingPage())->calls.contains(QStringLiteral("initEncodeCfg 1")));

    // With no page registered the dialog still opens: the menu and the stack are empty, and that
    // is not a reason to refuse.
    registerFakeAdvPages({});
    auto bare = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.1")));
    QVERIFY(bare);
    QVERIFY(shownButtons(bare.get()).isEmpty());
    QCOMPARE(bare->findChild<QStackedWidget *>(QStringLiteral("oFunctionWgt"))->count(), 0);
    // The settings are read all the same, so that a page landing later finds nothing missing.
    QVERIFY(bare->isPageLoaded(AdvPageImage));
}

void TestAdvCfgDlg::pagesAreMadeOverTheTurnsAfterTheDialog()
{
    CAdvCfgDlg dlg;
    auto *stack = dlg.findChild<QStackedWidget *>(QStringLiteral("oFunctionWgt"));
    // No page is made in the turn that makes the dialog; then one a turn, the image page first, each in
    // its menu place.
    QCOMPARE(stack->count(), 0);
    QElapsedTimer clock;
    clock.start();
    // The loop looks at the stack and uses findChild(), not dlg.imagePage() or its siblings.
    // Asking the dialog for a page makes the remaining ones at once, as the second dialog below
    // shows, and would end what is being watched.
    int made = 0;
    while (made < 6 && clock.elapsed() < kTestWaitMs) {
        QCoreApplication::processEvents();
        const int now = stack->count();
        // A pass may add no page, as other events can fill it, but two in one pass would mean that
        // the window was held for longer than one page takes.
        QVERIFY2(now - made <= 1, "more than one page was made in one turn");
        if (now == 1 && made == 0)
            QCOMPARE(stack->currentWidget(), dlg.findChild<CFakeImagePage *>());
        made = now;
    }
    // The loop also ends on its time limit; this tells a finished build from one that ran out of
    // time.
    QCOMPARE(made, 6);
    const QList<QWidget *> inMenuOrder{dlg.imagePage(), dlg.codingPage(), dlg.osdPage(),
                                       dlg.audioPage(), dlg.motionPage(), dlg.serverPage()};
    // The accessors are used only now that the six pages exist. Each page has to sit at its menu
    // position, whatever order it was made in.
    for (int i = 0; i < inMenuOrder.size(); ++i)
        QCOMPARE(stack->widget(i), inMenuOrder.at(i));
    // Pages put in later must not move the view away from the image page.
    QCOMPARE(stack->currentWidget(), inMenuOrder.first());

    // Asked for before the turns made it, a page is made at once, with all the others.
    CAdvCfgDlg early;
    // No event has been processed since the constructor ran, so no page exists yet and the
    // accessor itself has to make them.
    QVERIFY(early.serverPage());
    QCOMPARE(early.findChild<QStackedWidget *>(QStringLiteral("oFunctionWgt"))->count(), 6);
}

namespace {

// An image page that makes its form in three steps, a label a step.
class CStepwiseImagePage : public CFakeImagePage, public CAdvStagedPage
{
public:
    explicit CStepwiseImagePage(QWidget *parent = nullptr, AdvPageBuild build = AdvPageBuild::Whole)
        : CFakeImagePage(parent)
    {
        // Called in this constructor's body because the steps are overrides of this class: while a
        // base class constructor runs, virtual calls do not reach them yet.
        makeFirstSteps(build);
    }

protected:
    int stepCount() const override { return 3; }
    // The label belongs to the page, so the number of QLabel children tells how many steps have
    // run.
    void makeStep(int step) override { new QLabel(QString::number(step), this); }
};

bool isWholePage(QWidget *page)
{
    // A cross cast, since QWidget and CAdvStagedPage are not related by inheritance. It gives null
    // for a page that is not made in steps, so this may be used on CStepwiseImagePage objects
    // alone.
    return dynamic_cast<CAdvStagedPage *>(page)->isWhole();
}

// Runs the window's turns until the dialog holds its image page, made or half made.
CFakeImagePage *imagePageBegun(CAdvCfgDlg &dlg)
{
    // Stops at the first turn after which the page exists, which leaves its later steps undone. It
    // searches with findChild() because the dialog's accessors would complete the page. Null after
    // the time limit, which callers check.
    QElapsedTimer clock;
    clock.start();
    while (!dlg.findChild<CFakeImagePage *>() && clock.elapsed() < kTestWaitMs)
        QCoreApplication::processEvents();
    return dlg.findChild<CFakeImagePage *>();
}

} // namespace

void TestAdvCfgDlg::pagesMadeInStepsJoinTheStackWhole()
{
    // Replaces the plain fake image page for the dialogs made in this case; the other five pages
    // stay as init() registered them.
    CAdvPageRegistry::instance()->registerPage<CStepwiseImagePage>();
    {
        // A step a turn; the page stays hidden and out of the stack until whole, then takes its menu place.
        CAdvCfgDlg dlg;
        auto *stack = dlg.findChild<QStackedWidget *>(QStringLiteral("oFunctionWgt"));
        CFakeImagePage *page = imagePageBegun(dlg);
        QVERIFY(page);
        QElapsedTimer clock;
        clock.start();
        // The page is already a child of the dialog, or findChild() would not have found it, but
        // it must be neither visible nor in the stack while steps are missing. Showing it earlier
        // would put a half-made form on screen.
        while (!isWholePage(page) && clock.elapsed() < kTestWaitMs) {
            QVERIFY(!page->isVisibleTo(&dlg));
            QCOMPARE(stack->indexOf(page), -1);
            QCoreApplication::processEvents();
        }
        // Three labels mean that each step ran exactly once.
        QCOMPARE(page->findChildren<QLabel *>().size(), 3);
        QCOMPARE(stack->indexOf(page), 0);
        QCOMPARE(stack->currentWidget(), page);
        QCOMPARE(dlg.imagePage(), page);
    }
    {
        // Asked for while its steps are being made, the page is completed at once, with the others.
        CAdvCfgDlg dlg;
        CFakeImagePage *page = imagePageBegun(dlg);
        // The case needs a page that is begun but unfinished. If the steps were all made in one
        // turn, this check would stop the case here rather than let it pass without testing
        // anything.
        QVERIFY(page && !isWholePage(page));
        // Another page is asked for, not the one in steps: the image page has to be completed all
        // the same, and take its place ahead of the others.
        QVERIFY(dlg.codingPage());
        QVERIFY(isWholePage(page));
        QCOMPARE(page->findChildren<QLabel *>().size(), 3);
        auto *stack = dlg.findChild<QStackedWidget *>(QStringLiteral("oFunctionWgt"));
        QCOMPARE(stack->count(), 6);
        QCOMPARE(stack->currentWidget(), page);
    }
    {
        // A dialog closed while a page's steps are being made takes the page along.
        auto dlg = std::make_unique<CAdvCfgDlg>();
        // A QPointer turns null when its object is deleted, so the check after reset() shows that
        // the dialog owns a page that has not reached the stack yet.
        QPointer<CFakeImagePage> page = imagePageBegun(*dlg);
        QVERIFY(page && !isWholePage(page));
        dlg.reset();
        QVERIFY(!page);
    }
    {
        // Discarded then: the page in steps goes in the first turn, and no step is made after.
        auto dlg = std::make_unique<CAdvCfgDlg>();
        QPointer<CFakeImagePage> page = imagePageBegun(*dlg);
        QVERIFY(page && !isWholePage(page));
        QPointer<CAdvCfgDlg> going = dlg.get();
        // discard() deletes the dialog itself over later turns, so the unique_ptr has to give it
        // up first; otherwise it would be deleted twice. The QPointer taken before is the one way
        // left to follow it.
        dlg.release()->discard();
        QTRY_VERIFY(going.isNull());
        QVERIFY(!page);
    }
}

// ---- Loading --------------------------------------------------------------------------------------------

void TestAdvCfgDlg::loadsACameraPageByPage()
{
    // Logged in before the journal starts, so that the first entries are those of the dialog's
    // opening.
    const CUIDeviceBean camera = loggedInAdvDevice(QStringLiteral("127.0.5.1"));
    ORVEX_Sim_SetJournal(1);
    auto dlg = openDialog(camera);
    QVERIFY(dlg);
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(1));
    // The image records, then the five scene records with the specific scene asked for the current one.
    QCOMPARE(readsIn(takeSimJournal()),
             (QStringList{QStringLiteral("cap5"), QStringLiteral("237"), QStringLiteral("164"), QStringLiteral("162"),
                          QStringLiteral("166"), QStringLiteral("516"), QStringLiteral("514"), QStringLiteral("518"),
                          QStringLiteral("522"), QStringLiteral("520")}));
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    // One entry a record, in the order read: capability, three settings records, white balance at
    // 4, and the scenes at 5. The five scene reads are joined into one block, so ten reads give
    // six entries.
    QCOMPARE(image->filled.size(), 6);
    const QByteArray caps = image->filled.at(0);
    QCOMPARE(int32Of(caps, ORVEX_IMGCAP_OFF_WB_COUNT), 9);
    QCOMPARE(int32Of(caps, ORVEX_IMGCAP_OFF_SCENE), 1);
    QCOMPARE(int32Of(image->filled.at(1), 0), 128);                     // brightness
    QCOMPARE(int32Of(image->filled.at(2), 4), 2);                       // infrared lamp
    QCOMPARE(int32Of(image->filled.at(3), ORVEX_EXPO_OFF_SHUTTER), 25); // 1/25 s
    QCOMPARE(int32Of(image->filled.at(3), ORVEX_EXPO_OFF_DAYNIGHT + 8), 10);
    const QByteArray scenes = image->filled.at(5);
    QCOMPARE(textOf(scenes, sceneblock::kOffAll + 4), QStringLiteral("Common"));
    QCOMPARE(textOf(scenes, sceneblock::kOffSpecific), QStringLiteral("Common"));
    QCOMPARE(int32Of(scenes, sceneblock::kOffStepCount), 0);
    QVERIFY(dlg->isSceneSupported());
    QVERIFY(image->sceneSupported);
    QVERIFY(image->calls.contains(QStringLiteral("setDevList 1")));
    // The opening reports no event type; the menu click below adds a 0. That click reads nothing
    // either, as the next journal check begins with the encoding capability.
    QCOMPARE(image->eventTypes, QList<ulong>());
    dlg->on_oImageBtn_clicked();
    QCOMPARE(image->eventTypes, QList<ulong>{0});

    // Every other page loads on its first visit only.
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    auto *coding = static_cast<CFakeCodingPage *>(dlg->codingPage());
    // takeSimJournal() empties the journal, so each of these lists holds the reads since the last
    // check.
    QCOMPARE(readsIn(takeSimJournal()),
             (QStringList{QStringLiteral("cap4"), QStringLiteral("122"), QStringLiteral("124")}));
    QCOMPARE(coding->filled.size(), 3);
    QCOMPARE(int32Of(coding->filled.at(0), ORVEX_ENCCAP_OFF_STREAM_COUNT), 3);
    QCOMPARE(int32Of(coding->filled.at(1), 0), 3);
    QCOMPARE(int32Of(coding->filled.at(1), ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_OFF_WIDTH), 2688);
    QCOMPARE(int32Of(coding->filled.at(2), 0), 2688);
    // Leaves the encoding page and returns to it. The journal then shows the two audio reads and
    // nothing of encoding, and initEncodeCfg was called once over both visits.
    dlg->on_oAudioBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    QCOMPARE(readsIn(takeSimJournal()), (QStringList{QStringLiteral("cap6"), QStringLiteral("240")}));
    QCOMPARE(coding->calls.count(QStringLiteral("initEncodeCfg 1")), 1);
    QCOMPARE(int32Of(static_cast<CFakeAudioPage *>(dlg->audioPage())->filled.at(1), 16), 128); // gain
    dlg->slotServerBtnClicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    QCOMPARE(readsIn(takeSimJournal()), QStringList{QStringLiteral("486")});
    QCOMPARE(int32Of(static_cast<CFakeServerPage *>(dlg->serverPage())->filled.at(0), 304), 5196);
    // OSD and motion detection load the same way when their pages are opened.
    dlg->on_oOSDBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    dlg->slotMotionBtnClicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    // The first three reads belong to the OSD page, the other six to motion detection. The OSD
    // wait before the second click keeps the two groups from mixing.
    QCOMPARE(readsIn(takeSimJournal()),
             (QStringList{QStringLiteral("cap2"), QStringLiteral("144"), QStringLiteral("146"), QStringLiteral("cap13"),
                          QStringLiteral("440"), QStringLiteral("442"), QStringLiteral("280"), QStringLiteral("444"),
                          QStringLiteral("490")}));
    auto *osd = static_cast<CFakeOSDPage *>(dlg->osdPage());
    // The event type is the page's menu position, counted from 0: image 0, OSD 2, motion detection
    // 4.
    QCOMPARE(osd->eventTypes, QList<ulong>{2});
    QCOMPARE(static_cast<CFakeMotionPage *>(dlg->motionPage())->eventTypes, QList<ulong>{4});
    QCOMPARE(int32Of(osd->filled.at(1), 0), 8);                                                // eight areas
    QCOMPARE(int32Of(static_cast<CFakeMotionPage *>(dlg->motionPage())->filled.at(3), 0), 30); // suppress
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvCfgDlg::openingReadsLeaveTheWindowRunning()
{
    // Every call of this camera takes 120 ms: its type, channels and image records are read off the
    // window thread, and the dialog is laid out as the blocking opening lays it out.
    const CUIDeviceBean camera = loggedInAdvDevice(QStringLiteral("127.0.5.16"));
    auto dlg = std::make_unique<CAdvCfgDlg>();
    QList<CUIDeviceBean> batch{camera};
    dlg->SetCfgDevTotalNum(batch);
    // A list rather than a flag: the callback has to be called once, and a second answer would
    // fail the comparison below just as a wrong one would.
    QList<bool> answers;
    // The probe watches the window thread for as long as the answer is outstanding.
    CLoopProbe probe([&answers] { return answers.isEmpty(); });
    probe.holdCalls(3);
    dlg->initAdvCfg(batch, [&answers](bool prepared) { answers << prepared; });
    // The callback must not run inside initAdvCfg(). A caller may count on its own code after the
    // call coming first.
    QVERIFY(answers.isEmpty());
    QVERIFY(dlg->isPageLoading());
    QTRY_COMPARE_WITH_TIMEOUT(answers, QList<bool>{true}, 20000);
    // At least one turn has to pass between the call and the answer; none would mean that the
    // reads were waited for on the window thread.
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the dialog was prepared");
    QVERIFY(!dlg->isPageLoading());
    QCOMPARE(dlg->menuLayout(), int(CAdvCfgDlg::LayoutSingleChannel));
    QCOMPARE(dlg->deviceList().first().m_lDevType, qint64(1));
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(1));
    QVERIFY(dlg->isPageLoaded(AdvPageImage));
    QVERIFY(dlg->isSceneSupported());
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    QVERIFY(image->calls.contains(QStringLiteral("initImageCfg")));
    // The same six records and the same brightness as in loadsACameraPageByPage(), so a slow
    // device changes when the page is filled and not what it gets.
    QCOMPARE(image->filled.size(), 6);
    QCOMPARE(int32Of(image->filled.at(1), 0), 128); // brightness, as the camera holds it
    QVERIFY(shown(dlg.get(), "oRedefaultBtn"));
    QVERIFY(m_messages->take().isEmpty());
}

namespace {

// Deleted at once, or discarded as the page does (a page a turn, the dialog last).
void addGoneRows()
{
    QTest::addColumn<bool>("discarded");
    QTest::newRow("deleted") << false;
    QTest::newRow("discarded") << true;
}

// Takes the dialog out of the caller's pointer, which is null afterwards either way. A failed
// check in here marks the case as failed but returns from this helper alone.
void letDialogGo(std::unique_ptr<CAdvCfgDlg> &dlg, bool discarded)
{
    if (!discarded) {
        dlg.reset();
        return;
    }
    QPointer<CAdvCfgDlg> going = dlg.get();
    dlg.release()->discard();
    // Discarding hides the dialog at once, so the user sees it close, while the deletion is spread
    // over later turns.
    QVERIFY(going && going->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(going.isNull(), 5000);
}

} // namespace

void TestAdvCfgDlg::dialogGoneDuringTheOpeningIsSafe_data()
{
    addGoneRows();
}

void TestAdvCfgDlg::dialogGoneDuringTheOpeningIsSafe()
{
    QFETCH(bool, discarded);
    const CUIDeviceBean camera = loggedInAdvDevice(QStringLiteral("127.0.5.16"));
    auto dlg = std::make_unique<CAdvCfgDlg>();
    bool answered = false;
    dlg->initAdvCfg({camera}, [&answered](bool) { answered = true; });
    // Its pages are still being made a turn at a time.
    QTest::qWait(20);
    letDialogGo(dlg, discarded);
    // The reads go on without the dialog. Waiting for them to end gives a late answer the chance
    // to arrive, so that the two checks below mean something.
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 20000);
    // The callback goes with the dialog. Its caller may have let go of what the callback refers
    // to, so it must not be called any more.
    QVERIFY(!answered);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvCfgDlg::pageReadsLeaveTheWindowRunning_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("firstRead");
    // Whether Save shows on the page. The OSD page is the one without it, as its changes are sent
    // by its own signals.
    QTest::addColumn<bool>("withSave");
    QTest::newRow("encoding") << int(AdvPageEncode) << "cap4" << true;
    QTest::newRow("osd") << int(AdvPageOSD) << "cap2" << false;
    QTest::newRow("audio") << int(AdvPageAudio) << "cap6" << true;
    QTest::newRow("motion detection") << int(AdvPageMotion) << "cap13" << true;
    QTest::newRow("intelligent server") << int(AdvPageServer) << "486" << true;
}

void TestAdvCfgDlg::pageReadsLeaveTheWindowRunning()
{
    QFETCH(int, page);
    QFETCH(QString, firstRead);
    QFETCH(bool, withSave);
    // Every call of this camera takes 120 ms.
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.16")));
    QVERIFY(dlg);
    ORVEX_Sim_SetJournal(1);
    auto *overlay = dlg->findChild<WaitWidget *>(QStringLiteral("oAdvPageWaitWgt"));
    QVERIFY(overlay);
    // The probe's condition turns false once the page counts as loaded, so the turns it reports
    // fall within the read.
    CLoopProbe probe([&dlg, page] { return !dlg->isPageLoaded(AdvPage(page)); });
    probe.holdCalls(3);
    openPage(dlg.get(), AdvPage(page));
    // The page is on show at once, under the overlay, while its records are read.
    QCOMPARE(dlg->currentPage(), page);
    QVERIFY(dlg->isPageLoading());
    QVERIFY(!overlay->isHidden());
    QVERIFY(pageLoadsEnded(dlg.get()));
    QVERIFY(overlay->isHidden());
    QVERIFY(dlg->isPageLoaded(AdvPage(page)));
    QCOMPARE(shown(dlg.get(), "oSaveBtn"), withSave);
    QVERIFY(dlg->findChild<QPushButton *>(QStringLiteral("oSaveBtn"))->isEnabled());
    // value(0) gives an empty string when nothing was recorded, so a missing read fails the
    // comparison instead of stopping the program.
    QCOMPARE(readsIn(takeSimJournal()).value(0), firstRead);
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the page was read");
    // The page shows what the device holds.
    if (page == AdvPageEncode) {
        // The figures match those of the fast camera in loadsACameraPageByPage(): the way a page
        // is read must not change what it shows.
        const QList<QByteArray> &filled = static_cast<CFakeCodingPage *>(dlg->codingPage())->filled;
        QCOMPARE(filled.size(), 3);
        QCOMPARE(int32Of(filled.at(1), ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_OFF_WIDTH), 2688);
    } else if (page == AdvPageOSD) {
        const QList<QByteArray> &filled = static_cast<CFakeOSDPage *>(dlg->osdPage())->filled;
        QCOMPARE(filled.size(), 3);
        QCOMPARE(int32Of(filled.at(1), 0), 8); // eight areas
    } else if (page == AdvPageAudio) {
        QCOMPARE(int32Of(static_cast<CFakeAudioPage *>(dlg->audioPage())->filled.at(1), 16), 128); // gain
    } else if (page == AdvPageMotion) {
        QCOMPARE(int32Of(static_cast<CFakeMotionPage *>(dlg->motionPage())->filled.at(3), 0), 30); // suppress
    } else {
        QCOMPARE(int32Of(static_cast<CFakeServerPage *>(dlg->serverPage())->filled.at(0), 304), 5196);
    }
}

void TestAdvCfgDlg::menuAndCloseStayUsableWhileAPageLoads()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.16")));
    QVERIFY(dlg);
    // The dialog is really shown here, because childAt() skips hidden widgets and the mouse clicks
    // below are meant to meet what a user would see.
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QSignalSpy closed(dlg.get(), &CAdvCfgDlg::sigCloseWindow);
    // Whether a click at the widget's centre reaches it, or an overlay above it takes the click.
    const auto reachable = [&dlg](QWidget *widget) {
        // childAt() gives the innermost visible child at the point. That may be a part inside the
        // widget asked about, so a descendant counts as a hit; an overlay lying on top is neither
        // and gives false.
        QWidget *hit = dlg->childAt(widget->mapTo(dlg.get(), widget->rect().center()));
        return hit == widget || widget->isAncestorOf(hit);
    };
    const auto button = [&dlg](const char *name) { return dlg->findChild<QPushButton *>(QString::fromLatin1(name)); };
    auto *overlay = dlg->findChild<WaitWidget *>(QStringLiteral("oAdvPageWaitWgt"));
    QVERIFY(overlay);
    QPushButton *close = dlg->findChild<DialogTitle *>()->closeButton();
    // The device's answers wait until the end of the case.
    ORVEX_Sim_HoldCalls(kTestWaitMs);
    // Lets the calls go on every way out, including a failed check that returns early. The pending
    // jobs would otherwise stay held while cleanup() waits for them.
    const auto letCallsGo = qScopeGuard([] { ORVEX_Sim_HoldCalls(0); });

    QTest::mouseClick(button("oEncodeBtn"), Qt::LeftButton);
    QCOMPARE(dlg->currentPage(), int(AdvPageEncode));
    QVERIFY(overlay->isVisible());
    // The overlay lies over the page itself, so the form cannot be edited before its values have
    // arrived; the menu and the title stay free, as checked below.
    QVERIFY(!reachable(dlg->codingPage()));
    // Save sends nothing before the page's records are read: the form holds none of them yet.
    QSignalSpy encodeSaves(dlg.get(), &CAdvCfgDlg::sigSetEncodeCfg);
    QVERIFY(button("oSaveBtn")->isVisible());
    QTest::mouseClick(button("oSaveBtn"), Qt::LeftButton);
    QCOMPARE(encodeSaves.count(), 0);
    for (QWidget *usable : {static_cast<QWidget *>(button("oAudioBtn")), static_cast<QWidget *>(button("oImageBtn")),
                            static_cast<QWidget *>(close)})
        QVERIFY2(reachable(usable), qPrintable(usable->objectName()));
    // Another page loads beside it; a page already read shows without the overlay, and the page still
    // loading shows under it again, read once.
    QTest::mouseClick(button("oAudioBtn"), Qt::LeftButton);
    QCOMPARE(dlg->currentPage(), int(AdvPageAudio));
    QVERIFY(overlay->isVisible());
    QTest::mouseClick(button("oImageBtn"), Qt::LeftButton);
    QCOMPARE(dlg->currentPage(), int(AdvPageImage));
    // Two pages are still loading at this point. The overlay follows the page on show, not whether
    // any load is under way.
    QVERIFY(!overlay->isVisible());
    QTest::mouseClick(button("oEncodeBtn"), Qt::LeftButton);
    QVERIFY(overlay->isVisible());
    // Close answers at once.
    QTest::mouseClick(close, Qt::LeftButton);
    // The reads are still held, so Close cannot have waited for them.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dlg->isVisible());
}

void TestAdvCfgDlg::dialogGoneDuringAPageReadIsSafe_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("discarded");
    // The image page has been read by the opening, so its rows go through Get Parameters in
    // openPage() to have a read in flight.
    const std::pair<const char *, AdvPage> pages[] = {{"encoding", AdvPageEncode},
                                                      {"osd", AdvPageOSD},
                                                      {"motion detection", AdvPageMotion},
                                                      {"image again", AdvPageImage}};
    for (const auto &[name, page] : pages) {
        QTest::addRow("%s, deleted", name) << int(page) << false;
        QTest::addRow("%s, discarded", name) << int(page) << true;
    }
}

void TestAdvCfgDlg::dialogGoneDuringAPageReadIsSafe()
{
    QFETCH(int, page);
    QFETCH(bool, discarded);
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.16")));
    QVERIFY(dlg);
    openPage(dlg.get(), AdvPage(page));
    // No events run between opening the page and letting the dialog go, so the read is certain to
    // be unfinished. If the page had been loaded already, this check would say so.
    QVERIFY(dlg->isPageLoading());
    letDialogGo(dlg, discarded);
    // The read ends on its own; nothing of it reaches the dialog that went.
    QTRY_COMPARE_WITH_TIMEOUT(CDevJobRunner::pendingJobs(), 0, 20000);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvCfgDlg::loadsARecorderChannelOverTheHttpApi()
{
    // The second argument of openDialog() is the batch size and that of loggedInAdvDevice() the
    // device type; 101 is a recorder here.
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.3"), 101));
    QVERIFY(dlg);
    // Online channels only, numbered by their place in the recorder's list.
    QStringList labels;
    // The ids follow the place in the recorder's full list, counted from 1. The third channel is
    // offline, so the ids go 1, 2, 4 and the list has a gap where it would be.
    QList<qint64> ids;
    for (const CChannelBean &channel : dlg->channelList()) {
        labels << channel.m_strLabel;
        ids << channel.m_lChannelId;
    }
    QCOMPARE(labels,
             (QStringList{QStringLiteral("Channel 001"), QStringLiteral("Channel 002"), QStringLiteral("Channel 004"),
                          QStringLiteral("Channel 005"), QStringLiteral("Channel 006")}));
    QCOMPARE(ids, (QList<qint64>{1, 2, 4, 5, 6}));
    QCOMPARE(dlg->channelList().at(2).m_strChnName, QStringLiteral("Analog hall"));
    QCOMPARE(dlg->channelList().at(1).m_lChnValue, qint64(1));
    QCOMPARE(dlg->channelList().at(2).m_lChnQoap, qint64(1));
    QCOMPARE(dlg->findChild<QLineEdit *>(QStringLiteral("oNameEdt"))->text(), QStringLiteral("Door"));
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    QCOMPARE(image->accessType, qint64(2));
    QVERIFY(!image->httpApi);

    // Picking the analog channel reads its exposure and white balance over the device HTTP API.
    ORVEX_Sim_SetJournal(1);
    // Index 2 counts the online channels on offer, so it picks the third of them, which is channel
    // 4 and not 3.
    dlg->findChild<QComboBox *>(QStringLiteral("oIDCmb"))->setCurrentIndex(2);
    QVERIFY(pageLoadsEnded(&*dlg));
    // Capability and the first two records are read as for a camera. The two HTTP paths take the
    // places of 162 and 166, and no scene reads follow, as this is a recorder.
    QCOMPARE(readsIn(takeSimJournal()),
             (QStringList{QStringLiteral("cap5"), QStringLiteral("237"), QStringLiteral("164"),
                          QStringLiteral("/QOAP/V1.0/Channels/4/Image/Advanced/Exposure"),
                          QStringLiteral("/QOAP/V1.0/Channels/4/Image/WhiteBalance")}));
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(4));
    QVERIFY(dlg->deviceList().first().m_bSupportQoap);
    // The page is told which way its settings travel; it was false for the first channel and
    // changes with the selection.
    QVERIFY(image->httpApi);
    // The same positions as after the first load: the HTTP replies are turned into records of the
    // same layout, so the page needs no second way to read them.
    const QByteArray exposure = image->filled.at(3);
    QCOMPARE(int32Of(exposure, ORVEX_EXPO_OFF_MODE), 1);
    QCOMPARE(int32Of(exposure, ORVEX_EXPO_OFF_COMPENSATION), -20);
    QCOMPARE(int32Of(exposure, ORVEX_EXPO_OFF_IRIS + 8), 90);
    QCOMPARE(int32Of(exposure, ORVEX_EXPO_OFF_GAIN + 4), 5);
    QCOMPARE(int32Of(exposure, ORVEX_EXPO_OFF_WDR + 16), 1);
    QCOMPARE(int32Of(exposure, ORVEX_EXPO_OFF_DAYNIGHT + 8), 15);
    // The reply lacks "ShutterInfo": its fields stay zero.
    QCOMPARE(exposure.mid(ORVEX_EXPO_OFF_SHUTTER, 20), QByteArray(20, '\0'));
    const QByteArray balance = image->filled.at(4);
    QCOMPARE((QList<int32_t>{int32Of(balance, 0), int32Of(balance, 4), int32Of(balance, 8)}),
             (QList<int32_t>{1, 20, 30}));
    QCOMPARE(dlg->findChild<QLineEdit *>(QStringLiteral("oNameEdt"))->text(), QStringLiteral("Analog hall"));
    QVERIFY(dlg->isPageLoaded(AdvPageImage));
}

void TestAdvCfgDlg::loadsADisplayDeviceByInputPosition()
{
    ORVEX_Sim_SetJournal(1);
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.6"), 301));
    QVERIFY(dlg);
    QStringList labels;
    // Display devices count from 0 where recorders count from 1: "Channel 004" has the id 3 here
    // and 4 in the recorder case. The label is the id plus one in this list, and equal to the id
    // there.
    QList<qint64> ids;
    QStringList names;
    for (const CChannelBean &channel : dlg->channelList()) {
        labels << channel.m_strLabel;
        ids << channel.m_lChannelId;
        names << channel.m_strChnName;
        QCOMPARE(channel.m_strKind, QStringLiteral("EC_Channel"));
        QCOMPARE(channel.m_lChnValue, qint64(-1));
    }
    // The offline third input is skipped but keeps its number.
    QCOMPARE(labels, (QStringList{QStringLiteral("Channel 001"), QStringLiteral("Channel 002"),
                                  QStringLiteral("Channel 004")}));
    QCOMPARE(ids, (QList<qint64>{0, 1, 3}));
    QCOMPARE(names, (QStringList{QStringLiteral("Input A"), QStringLiteral("Input B"), QStringLiteral("Input D")}));
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(0));
    // No scenes outside device types 1 to 6.
    const QStringList reads = readsIn(takeSimJournal());
    QCOMPARE(reads, (QStringList{QStringLiteral("cap5"), QStringLiteral("237"), QStringLiteral("164"),
                                 QStringLiteral("162"), QStringLiteral("166")}));
    QVERIFY(!dlg->isSceneSupported());
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    const auto *coding = static_cast<CFakeCodingPage *>(dlg->codingPage());
    // The type given at login, 301, reaches the page through the dialog's device.
    QVERIFY(coding->calls.contains(QStringLiteral("initEncodeCfg 301")));
    QCOMPARE(int32Of(coding->filled.at(2), 8), 30);
    // Copy To is offered on the image page only for this layout.
    QVERIFY(!shown(dlg.get(), "oCopyBtn"));
}

void TestAdvCfgDlg::failedLoadsShowTheirMessage_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("messages");
    // Empty where the row expects no log line; the log check is skipped then.
    QTest::addColumn<QString>("logLine");

    QTest::newRow("no audio input") << "127.0.5.10" << int(AdvPageAudio)
                                    << QStringList{QStringLiteral("Message: The channel does not have any supported "
                                                                  "audio input.")}
                                    << QString();
    QTest::newRow("no motion detection")
        << "127.0.5.10" << int(AdvPageMotion)
        << QStringList{QStringLiteral("Error: Failed to get motion detection capabilities.")}
        << QStringLiteral("Dev(addr:127.0.5.10, channel ID:1) ORVEX_GetDeviceCapability bIsSupportDetectionCfg:[0]");
    QTest::newRow("encoding capability refused")
        << "127.0.5.12" << int(AdvPageEncode)
        << QStringList{QStringLiteral("Error: Failed to get encoding capabilities.")}
        << QStringLiteral("Dev(addr:127.0.5.12) ORVEX_GetDeviceCapability-Encode failed, ErrorCode:7");
}

void TestAdvCfgDlg::failedLoadsShowTheirMessage()
{
    QFETCH(QString, ip);
    QFETCH(int, page);
    QFETCH(QStringList, messages);
    QFETCH(QString, logLine);

    auto dlg = openDialog(loggedInAdvDevice(ip));
    QVERIFY(dlg);
    // Drops whatever the opening reported, so that the comparison below covers the page's own
    // load.
    m_messages->take();
    m_env.newLogText();
    // Indexed by the AdvPage value, so the order has to be that of the enum: image, encoding, OSD,
    // audio, motion detection, server. These are the slots behind the menu, including pages that
    // the layout may leave out of it.
    const std::function<void()> open[] = {[&] { dlg->on_oImageBtn_clicked(); }, [&] { dlg->on_oEncodeBtn_clicked(); },
                                          [&] { dlg->on_oOSDBtn_clicked(); },   [&] { dlg->on_oAudioBtn_clicked(); },
                                          [&] { dlg->slotMotionBtnClicked(); }, [&] { dlg->slotServerBtnClicked(); }};
    open[page]();
    QVERIFY(pageLoadsEnded(dlg.get()));
    QCOMPARE(m_messages->take(), messages);
    // A failed load leaves the page marked as not loaded, and that is what makes the next visit
    // read again.
    QVERIFY(!dlg->isPageLoaded(AdvPage(page)));
    if (!logLine.isEmpty()) {
        QString log;
        QTRY_VERIFY((log += m_env.newLogText()).contains(logLine));
    }
    // The page has no values to send, so Save is withdrawn. The motion detection row is left out
    // of this check.
    if (page == AdvPageEncode || page == AdvPageAudio)
        QVERIFY(!shown(dlg.get(), "oSaveBtn"));
    // The next visit tries again and tells again.
    open[page]();
    QVERIFY(pageLoadsEnded(dlg.get()));
    QCOMPARE(m_messages->take(), messages);
}

void TestAdvCfgDlg::deviceWithoutHandleIsOfflineForEveryLoad()
{
    // A device that was not logged in, so it has no handle. Being offline does not refuse the
    // dialog, as openDialog() expects a successful opening here; it is told by messages, unlike a
    // recorder without an online channel.
    CUIDeviceBean offline = simDevice(QStringLiteral("127.0.5.1"));
    offline.m_lChannelNum = 1;
    auto dlg = openDialog(offline);
    QVERIFY(dlg);
    // The channel list and the image settings could not be read.
    QCOMPARE(m_messages->take(),
             (QStringList{QStringLiteral("Message: Device offline!"), QStringLiteral("Message: Device offline!")}));
    // With no settings read, Restore Default and Get Parameters are hidden and the image page is
    // disabled, so nothing can be sent from an empty form.
    QVERIFY(!shown(dlg.get(), "oRedefaultBtn"));
    QVERIFY(!shown(dlg.get(), "oGetParBtn"));
    QVERIFY(!static_cast<CFakeImagePage *>(dlg->imagePage())->enabled);
    // Two visits, because the message has to come each time: the failed load is not remembered as
    // done.
    for (int visit = 0; visit < 2; ++visit) {
        dlg->on_oEncodeBtn_clicked();
        QVERIFY(pageLoadsEnded(&*dlg));
        QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Message: Device offline!")});
        QVERIFY(!dlg->isPageLoaded(AdvPageEncode));
        QVERIFY(!static_cast<CFakeCodingPage *>(dlg->codingPage())->enabled);
    }
}

void TestAdvCfgDlg::scenesOnlyForCamerasAndStations()
{
    // A camera whose default scene cannot be read: one message, the image page still loads.
    m_env.newLogText();
    ORVEX_Sim_SetJournal(1);
    auto camera = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.13")));
    QVERIFY(camera);
    QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Error: Failed to get scene configurations.")});
    QVERIFY(camera->isPageLoaded(AdvPageImage));
    QVERIFY(!camera->isSceneSupported());
    // The specific scene, 520, comes last of the five scene reads and depends on the current one.
    // Once an earlier scene read is refused there is nothing to ask it for, so it is not sent.
    QVERIFY(!readsIn(takeSimJournal()).contains(QStringLiteral("520")));
    QString log;
    QTRY_VERIFY((log += m_env.newLogText())
                    .contains(QLatin1String(
                        "Dev(addr:127.0.5.13) ORVEX_GetDevConfig(DefaultSceneTemplate) failed, ErrorCode:7")));

    // No scene block is ever written back when the scenes were not read, for any device type.
    CAdvDlgSpy cameraSpy(camera.get());
    // The signal is raised by hand although the page was told of no scenes. The dialog has to hold
    // the save back itself, or it would write an empty scene block over the device's own.
    emit camera->imagePage()->sigSceneChanged();
    QVERIFY(cameraSpy.emitted.isEmpty());
    auto recorder = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.3"), 101));
    QVERIFY(recorder);
    QVERIFY(!recorder->isSceneSupported());
    QVERIFY(!static_cast<CFakeImagePage *>(recorder->imagePage())->sceneSupported);
    CAdvDlgSpy recorderSpy(recorder.get());
    emit recorder->imagePage()->sigSceneChanged();
    QVERIFY(recorderSpy.emitted.isEmpty());

    // A station keeps scenes like a camera.
    auto station = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.9")));
    QVERIFY(station);
    QVERIFY(station->isSceneSupported());
    CAdvDlgSpy stationSpy(station.get());
    static_cast<CFakeImagePage *>(station->imagePage())->marker = 3;
    emit station->imagePage()->sigSceneChanged();
    QCOMPARE(stationSpy.names(), (QStringList{QStringLiteral("SetSceneCfg"), QStringLiteral("StartBatchCfg")}));
    // The whole scene block goes out, not just the part that changed.
    QCOMPARE(stationSpy.emitted.first().records.first().size(), sceneblock::kSize);
    QCOMPARE(station->getCfgType().enAdvMenuType, int32_t(ADV_MENU_SCENE));
}

void TestAdvCfgDlg::osdCountsAreCappedAtEight()
{
    const CUIDeviceBean camera = loggedInAdvDevice(QStringLiteral("127.0.5.14"));
    QByteArray caps(ORVEX_CAPABILITY_OSD_SIZE, '\0');
    // Six counts of four bytes each. The last three lie at offsets 12, 16 and 20 and are read back
    // below: 16 and 9 are both cut to 8, and 3 stays.
    const int32_t capValues[] = {1, 1, 1, 16, 9, 3};
    std::memcpy(caps.data(), capValues, sizeof(capValues));
    QCOMPARE(ORVEX_Sim_SetCapability("127.0.5.14", 1, ORVEX_CAPABILITY_OSD, caps.constData(), UINT32(caps.size())), 1);
    QByteArray content(ORVEX_OSD_CONTENT_SIZE, '\0');
    const int32_t areas = 12;
    std::memcpy(content.data(), &areas, 4);
    for (int n = 0; n < 12; ++n) {
        // Areas 0 to 11 get 20 to 31 items, all above the limit, and each a different number so
        // that an area can be recognised when it is read back.
        const int32_t items = 20 + n;
        std::memcpy(content.data() + ORVEX_OSD_OFF_FIRST_AREA + n * ORVEX_OSD_AREA_SIZE + ORVEX_OSD_AREA_OFF_ITEM_COUNT,
                    &items, 4);
    }
    // Written to the device before the dialog opens, so the oversized counts arrive by the
    // ordinary read.
    QCOMPARE(
        ORVEX_SetDevConfig(camera.m_lpUserID, 1, ORVEX_SET_OSD_CONTENT, content.constData(), UINT32(content.size())),
        1);

    auto dlg = openDialog(camera);
    QVERIFY(dlg);
    dlg->on_oOSDBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    const QByteArray gotCaps = static_cast<CFakeOSDPage *>(dlg->osdPage())->filled.at(0);
    QCOMPARE((QList<int32_t>{int32Of(gotCaps, 12), int32Of(gotCaps, 16), int32Of(gotCaps, 20)}),
             (QList<int32_t>{8, 8, 3}));
    const QByteArray got = static_cast<CFakeOSDPage *>(dlg->osdPage())->filled.at(1);
    QCOMPARE(int32Of(got, 0), 8);
    // Goes one area past the limit. Areas 0 to 7 have their item count cut to 8, while area 8
    // keeps its 20 + 8 = 28: the areas beyond the capped count are left as the device sent them.
    for (int n = 0; n < 9; ++n)
        QCOMPARE(int32Of(got, ORVEX_OSD_OFF_FIRST_AREA + n * ORVEX_OSD_AREA_SIZE + ORVEX_OSD_AREA_OFF_ITEM_COUNT),
                 n < 8 ? 8 : 28);
}

// ---- Saves ------------------------------------------------------------------------------------------------

void TestAdvCfgDlg::savesSendOwnedCopiesOfTheCollectedRecords()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.1")));
    QVERIFY(dlg);
    // Made after the opening, so it holds what the saves emit and nothing earlier. It keeps the
    // signals in order, which is how the cases see that a save goes out before its batch starts.
    CAdvDlgSpy spy(dlg.get());
    QCOMPARE(dlg->getCfgType().enAdvMenuType, int32_t(ADV_MENU_NONE));
    QCOMPARE(dlg->getCfgType().nIndex, -1);
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    // The fake page writes the marker into the records it collects, so a 77 in the emitted record
    // shows that the page was read for this save.
    image->marker = 77;

    // Save on the image page does nothing: its changes apply as they are made.
    dlg->on_oSaveBtn_clicked();
    QVERIFY(spy.emitted.isEmpty());

    dlg->setCopyMode(true);
    emit image->sigExposCfgChanged();
    QCOMPARE(spy.names(), (QStringList{QStringLiteral("SetImageCfg"), QStringLiteral("StartBatchCfg")}));
    const stAdvEmitted exposure = spy.emitted.first();
    QCOMPARE(exposure.kind, ULONG(1));
    QCOMPARE(exposure.records.at(0).size(), ORVEX_EXPOSURE_SIZE);
    QCOMPARE(int32Of(exposure.records.at(0), 0), 77);
    // The image capability goes along with the exposure, so the receiver does not have to read it
    // again.
    QCOMPARE(exposure.records.at(1).size(), ORVEX_IMAGE_CAP_SIZE);
    QCOMPARE(exposure.bean.m_strIP, QStringLiteral("127.0.5.1"));
    // Copy mode covers one save: the exposure save used it up.
    QVERIFY(!dlg->isCopyMode());
    QCOMPARE(dlg->getCfgType().enAdvMenuType, int32_t(ADV_MENU_IMAGE));

    // Restore Default leaves copy mode as it was.
    spy.clear();
    dlg->setCopyMode(true);
    dlg->findChild<QPushButton *>(QStringLiteral("oRedefaultBtn"))->click();
    QCOMPARE(spy.names(), (QStringList{QStringLiteral("SetImageCfg"), QStringLiteral("StartBatchCfg")}));
    QCOMPARE(spy.emitted.first().kind, ULONG(4));
    // Restoring defaults needs no values, so the first record is empty and the kind, 4, says what
    // to do.
    QVERIFY(spy.emitted.first().records.first().isEmpty());
    QVERIFY(dlg->isCopyMode());

    // Encoding on a one-channel camera: the stream list as collected, and the descriptor (-1, 1).
    spy.clear();
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    // The marker lands in the bit rate of the first stream this time.
    static_cast<CFakeCodingPage *>(dlg->codingPage())->marker = 3072;
    dlg->findChild<QPushButton *>(QStringLiteral("oSaveBtn"))->click();
    QCOMPARE(spy.names(), (QStringList{QStringLiteral("SetEncodeCfg"), QStringLiteral("StartBatchCfg")}));
    QCOMPARE(int32Of(spy.emitted.first().records.first(), ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_OFF_BIT_RATE),
             3072);
    QCOMPARE(dlg->getCfgType().nIndex, -1);
    QCOMPARE(dlg->getCfgType().enAdvMenuType, int32_t(ADV_MENU_ENCODE));
    QVERIFY(!dlg->isCopyMode());

    // The picture upload shows no overlay, starts no batch and keeps the descriptor.
    spy.clear();
    static_cast<CFakeOSDPage *>(dlg->osdPage())->picturePath = QStringLiteral("/tmp/logo.bmp");
    emit dlg->osdPage()->sigPicFileUpload();
    // No StartBatchCfg follows, so the upload belongs to no batch. If it changed the descriptor, a
    // later re-emission would repeat the wrong save, hence the check that it still says encoding.
    QCOMPARE(spy.names(), QStringList{QStringLiteral("SetOSDPicCfg")});
    QCOMPARE(dlg->getCfgType().enAdvMenuType, int32_t(ADV_MENU_ENCODE));

    // The OSD contents carry the channel name the dialog shows.
    spy.clear();
    dlg->findChild<QLineEdit *>(QStringLiteral("oNameEdt"))->setText(QStringLiteral("Gate"));
    emit dlg->osdPage()->sigContentChanged();
    QCOMPARE(spy.emitted.first().kind, ULONG(0));
    // The dialog hands the name to the page before the contents are collected, so an edit of the
    // name is sent with them.
    QCOMPARE(static_cast<CFakeOSDPage *>(dlg->osdPage())->channelName, QStringLiteral("Gate"));

    // A change of the motion areas saves the motion settings at once.
    spy.clear();
    dlg->slotMotionBtnClicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    emit dlg->motionPage()->sigAreaUIChanged();
    QCOMPARE(spy.names(), (QStringList{QStringLiteral("SetIPCMotionCfg"), QStringLiteral("StartBatchCfg")}));
    QCOMPARE(spy.emitted.first().records.size(), 5);
}

void TestAdvCfgDlg::serverSaveAnswersDevicesThatCannotTakeIt()
{
    // The intelligent server on a device that cannot take it: no job, the batch starts and the device
    // is answered at once, so that the batch ends.
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.11"), 201));
    QVERIFY(dlg);
    CAdvDlgSpy spy(dlg.get());
    dlg->slotServerBtnClicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    QVERIFY(dlg->isPageLoaded(AdvPageServer));
    dlg->on_oSaveBtn_clicked();
    // The order matters: the batch has to be running before a result can count towards its end.
    QCOMPARE(spy.names(), (QStringList{QStringLiteral("StartBatchCfg"), QStringLiteral("FinishedResult")}));
    QCOMPARE(spy.emitted.last().bean.m_lOperateStatus, qint64(OPERATE_NOT_SUPPORTED));
    QVERIFY(!spy.emitted.last().result);
    // The descriptor is set although this device took nothing, because the batch's further devices
    // are served from it and may well be able to take the settings.
    QCOMPARE(dlg->getCfgType().enAdvMenuType, int32_t(ADV_MENU_SERVER));

    // Input the page refuses: nothing happens, the descriptor keeps its kind.
    auto camera = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.1")));
    CAdvDlgSpy cameraSpy(camera.get());
    camera->slotServerBtnClicked();
    QVERIFY(pageLoadsEnded(&*camera));
    // Makes the page refuse its input when the dialog collects it.
    static_cast<CFakeServerPage *>(camera->serverPage())->inputValid = false;
    camera->on_oSaveBtn_clicked();
    QVERIFY(cameraSpy.emitted.isEmpty());
    QCOMPARE(camera->getCfgType().enAdvMenuType, int32_t(ADV_MENU_NONE));
}

void TestAdvCfgDlg::reEmissionForFurtherDevices_data()
{
    QTest::addColumn<QString>("save");
    // The type of the further device. What is emitted depends on it and not on the type of the
    // dialog's own device, which is a camera in every row.
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("signal");
    // True if the further device is addressed by the channel chosen in the dialog, false if it
    // keeps the channel of its own bean.
    QTest::addColumn<bool>("takesChannel");

    QTest::newRow("exposure, camera") << "exposure" << qint64(1) << "SetImageCfgShown" << true;
    QTest::newRow("exposure, NVR") << "exposure" << qint64(101) << "SetImageCfgShown" << false;
    QTest::newRow("exposure, DVR") << "exposure" << qint64(103) << "SetImageCfgShown" << true;
    QTest::newRow("exposure, decoder") << "exposure" << qint64(301) << "SetImageCfgShown" << false;
    // The same device type as the row above with the opposite answer: a decoder keeps its own
    // channel for exposure and takes the dialog's for a restore.
    QTest::newRow("restore, decoder") << "restore" << qint64(301) << "SetImageCfg" << true;
    QTest::newRow("restore, NVR") << "restore" << qint64(102) << "SetImageCfg" << false;
    QTest::newRow("encoding, NVR") << "encoding" << qint64(101) << "SetEncodeCfgShown" << false;
    QTest::newRow("encoding, decoder") << "encoding" << qint64(301) << "SetEncodeCfgShown" << true;
    QTest::newRow("encoding, camera") << "encoding" << qint64(2) << "SetEncodeAndModeShown" << true;
    QTest::newRow("OSD contents, NVR") << "osd content" << qint64(101) << "SetOSDCfgShown" << true;
    QTest::newRow("OSD style, decoder") << "osd style" << qint64(301) << "SetOSDCfgShown" << true;
    // Contents and style sent together leave a recorder's channel alone, whereas the contents by
    // themselves take the dialog's channel, two rows up.
    QTest::newRow("OSD both, NVR") << "osd both" << qint64(101) << "SetOSDCopyShown" << false;
    QTest::newRow("OSD both, camera") << "osd both" << qint64(1) << "SetOSDCopyShown" << true;
    QTest::newRow("audio, camera") << "audio" << qint64(1) << "SetAudioCfgShown" << true;
    QTest::newRow("audio, decoder") << "audio" << qint64(301) << "SetAudioCfgShown" << false;
    QTest::newRow("motion, DVR") << "motion" << qint64(103) << "SetNVRMotionCfgShown" << false;
    QTest::newRow("motion, camera") << "motion" << qint64(3) << "SetIPCMotionCfgShown" << true;
    QTest::newRow("server, indoor station") << "server" << qint64(6) << "SetServerCfg" << true;
    QTest::newRow("server, NVR") << "server" << qint64(101) << "FinishedResult" << false;
    QTest::newRow("scene, camera") << "scene" << qint64(1) << "SetSceneCfgShown" << false;
    QTest::newRow("unknown kind") << "unknown" << qint64(1) << "FinishedResult" << false;
}

void TestAdvCfgDlg::reEmissionForFurtherDevices()
{
    QFETCH(QString, save);
    QFETCH(qint64, type);
    QFETCH(QString, signal);
    QFETCH(bool, takesChannel);

    // The dialog's device is the second channel of a two-channel camera.
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.2")));
    QVERIFY(dlg);
    // Channel 2 is chosen because it differs from the first channel and from the 9 given to the
    // further device, so the number in the emitted bean tells where it came from.
    dlg->findChild<QComboBox *>(QStringLiteral("oIDCmb"))->setCurrentIndex(1);
    QVERIFY(pageLoadsEnded(&*dlg));
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(2));
    // Each entry makes one save on the dialog's own device, which fills the descriptor that the
    // re-emission works from. Pages whose Save is used are opened and loaded first, since Save
    // sends nothing before that. A failed check inside an entry returns from that entry alone.
    const QMap<QString, std::function<void()>> saves{
        {QStringLiteral("exposure"), [&] { emit dlg->imagePage()->sigExposCfgChanged(); }},
        {QStringLiteral("restore"), [&] { dlg->on_oRedefaultBtn_clicked(); }},
        {QStringLiteral("encoding"),
         [&] {
             dlg->on_oEncodeBtn_clicked();
             QVERIFY(pageLoadsEnded(&*dlg));
             dlg->on_oSaveBtn_clicked();
         }},
        {QStringLiteral("osd content"), [&] { emit dlg->osdPage()->sigContentChanged(); }},
        {QStringLiteral("osd style"), [&] { emit dlg->osdPage()->sigStyleChanged(); }},
        {QStringLiteral("osd both"),
         [&] {
             dlg->on_oOSDBtn_clicked();
             QVERIFY(pageLoadsEnded(&*dlg));
             dlg->on_oSaveBtn_clicked();
         }},
        {QStringLiteral("audio"),
         [&] {
             dlg->on_oAudioBtn_clicked();
             QVERIFY(pageLoadsEnded(&*dlg));
             dlg->on_oSaveBtn_clicked();
         }},
        {QStringLiteral("motion"),
         [&] {
             dlg->slotMotionBtnClicked();
             QVERIFY(pageLoadsEnded(&*dlg));
             dlg->on_oSaveBtn_clicked();
         }},
        {QStringLiteral("server"),
         [&] {
             dlg->slotServerBtnClicked();
             QVERIFY(pageLoadsEnded(&*dlg));
             dlg->on_oSaveBtn_clicked();
         }},
        {QStringLiteral("scene"), [&] { emit dlg->imagePage()->sigSceneChanged(); }},
        {QStringLiteral("unknown"), [] {}},
    };
    saves.value(save)();
    // A copy, so that the kind can be changed for the last row without touching the dialog. The
    // value 42 there is a kind the dialog does not know.
    stAdvCfgType saved = dlg->getCfgType();
    if (save == QLatin1String("unknown"))
        saved.enAdvMenuType = 42;

    // Made after the first save, so the signals of the dialog's own device are not among those
    // counted below.
    CAdvDlgSpy spy(dlg.get());
    CUIDeviceBean further = loggedInAdvDevice(QStringLiteral("127.0.5.14"), type);
    further.m_lDevType = type;
    further.m_lChannelId = 9;
    dlg->saveBeanCfgByInfo(&saved, further);
    // The re-emission never starts a batch.
    QCOMPARE(spy.names(), QStringList{signal});
    const stAdvEmitted sent = spy.emitted.first();
    QCOMPARE(sent.bean.m_strIP, QStringLiteral("127.0.5.14"));
    // 2 is the dialog's channel, 9 the further device's own.
    QCOMPARE(sent.bean.m_lChannelId, takesChannel ? qint64(2) : qint64(9));
    // A device that cannot be served still gets an answer, or the batch would wait for it. The
    // status tells a device that does not support the setting from a kind that could not be
    // handled.
    if (signal == QLatin1String("FinishedResult")) {
        QVERIFY(!sent.result);
        QCOMPARE(sent.bean.m_lOperateStatus,
                 qint64(save == QLatin1String("server") ? OPERATE_NOT_SUPPORTED : OPERATE_FAILED));
    }
    if (save == QLatin1String("exposure"))
        QCOMPARE(sent.kind, ULONG(1));
    if (save == QLatin1String("restore"))
        QCOMPARE(sent.kind, ULONG(4));
}

// ---- Results ------------------------------------------------------------------------------------------------

void TestAdvCfgDlg::resultLineShowsAndHides()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.1")));
    QVERIFY(dlg);
    auto *text = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    auto *icon = dlg->findChild<QLabel *>(QStringLiteral("oIconLbl"));
    dlg->hideWaitDlg(true);
    QCOMPARE(text->text(), QStringLiteral("Saved!"));
    QVERIFY(text->isVisibleTo(dlg.get()));
    QVERIFY(icon->styleSheet().contains(QLatin1String("dev_cfg_succeed.png")));
    dlg->hideWaitDlg(false);
    QCOMPARE(text->text(), QStringLiteral("Unable to save!"));
    QVERIFY(icon->styleSheet().contains(QLatin1String("dev_cfg_failed.png")));
    // With counts given, the text names them instead of the plain "Saved!".
    dlg->hideWaitDlg(true, 3, 1);
    QCOMPARE(text->text(), QStringLiteral("3 device(s) succeeded, 1 device(s) failed."));
    // An export result of another kind keeps the icon.
    dlg->slotExportEndDlg(QStringLiteral("Unable to export."), 7);
    QVERIFY(icon->styleSheet().contains(QLatin1String("dev_cfg_succeed.png")));
    // The engine's error (the tip's kind 2) shows the failure icon, its success the success icon.
    dlg->slotExportEndDlg(QStringLiteral("Unable to export."), 2);
    QVERIFY(icon->styleSheet().contains(QLatin1String("dev_cfg_failed.png")));
    dlg->slotExportEndDlg(QStringLiteral("Completed. 2 device(s) succeeded, 0 device(s) failed."), 0);
    QVERIFY(icon->styleSheet().contains(QLatin1String("dev_cfg_succeed.png")));

    // A failure stays until the next result; a success stays until the user's next action in the dialog,
    // however long that takes.
    auto *hold = dlg->findChild<CNextActionWatch *>();
    QVERIFY(hold);
    dlg->hideWaitDlg(false);
    QVERIFY(!hold->isArmed());
    dlg->hideWaitDlg(true);
    QVERIFY(hold->isArmed());
    // Shows that no short timer takes the line away; it is the key press below that does.
    QTest::qWait(50);
    QVERIFY(text->isVisibleTo(dlg.get()));
    // Shift is an action of the user that changes nothing else in the dialog, so the hiding cannot
    // come from another cause.
    QTest::keyClick(text, Qt::Key_Shift);
    QVERIFY(!text->isVisibleTo(dlg.get()) && !icon->isVisibleTo(dlg.get()));
    QVERIFY(!hold->isArmed());
}

void TestAdvCfgDlg::savedBitTypesFollowTheStreamList()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.3"), 101));
    QVERIFY(dlg);
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    auto *coding = static_cast<CFakeCodingPage *>(dlg->codingPage());
    // The recorder channel lists a main stream, its event stream (kind 1) and a sub stream, all VBR; no third.
    dlg->slotCodingTypeChange(true);
    // One value each for the main, sub and third stream. The event stream between the first two is
    // passed over, so the second 1 is that of the sub stream, and -1 stands for the third stream
    // that is not listed.
    QCOMPARE(coding->savedBitTypes, (QList<qint64>{1, 1, -1}));
    coding->savedBitTypes.clear();
    // Neither switching off on the encoding page nor switching on while the image page is on show
    // may store the bit types again, so the emptied list stays empty.
    dlg->slotCodingTypeChange(false);
    dlg->on_oImageBtn_clicked();
    dlg->slotCodingTypeChange(true);
    QVERIFY(coding->savedBitTypes.isEmpty());
}

// A number typed into a range edit and saved with a click, the focus still in the edit: the click ends
// the entry first, so the page is read with the value pulled into the range.
void TestAdvCfgDlg::saveClickFinishesTheEntryBeingTyped()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.1")));
    QVERIFY(dlg);
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    auto *edit = new CVXLineEdit(dlg->codingPage());
    // The upper limit comes first, so the range is 128 to 12288 and 99999 is pulled down to 12288.
    edit->setRange(12288, 128, CVXLineEdit::InputRangeNumber);
    dlg->show();
    // A widget gets the keyboard focus only in an active window, and the case depends on the focus
    // being in the edit when Save is clicked.
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("99999"));
    QString atSave;
    // Takes the text at the moment the save is emitted. Reading the edit after the click would not
    // tell whether the entry was finished before the page was read or only later.
    connect(dlg.get(), &CAdvCfgDlg::sigSetEncodeCfg, edit, [&atSave, edit]() { atSave = edit->text(); });
    // A mouse click rather than click(), which would raise the button's signal without the press
    // that ends the entry.
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("oSaveBtn")), Qt::LeftButton);
    QCOMPARE(atSave, QStringLiteral("12288"));
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in a source file and not in a header.
QTEST_MAIN(TestAdvCfgDlg)
#include "tst_advcfgdlg.moc"
