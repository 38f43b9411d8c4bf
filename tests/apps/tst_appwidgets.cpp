// The apps page's widgets on their own: the card (states, hover, download look, cancel, clicks), the
// download detail page (states, download flow), the introduction page, the new-version notice (plain
// text) and the overview's adverts and fold button.

#include "apps/app_allAppWgt.h"
#include "apps/app_detailWgt.h"
#include "apps/app_newVersionDlg.h"
#include "apps/app_softWareDetailWgt.h"
#include "apps/app_softWareWgt.h"
#include "apps/app_types.h"
#include "device/dev_metaTypes.h"
#include "support/testenv.h"
#include "widgets/hoverlabel.h"

#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {
// findChild searches the whole tree below parent and matches both the object name and the type W.
// A name that matches nothing gives a null pointer, which most callers use at once, so names here
// must repeat the widgets' own spelling letter for letter, as in oPorgressBar or oNewVwersionBtn.
template<typename W> W *child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QLatin1String(name));
}

// sendEvent delivers directly, so the widget's handler has finished when this returns and no event
// loop or real pointer is needed. The event is a plain QEvent without a position, so it suits
// handlers that look at nothing beyond the event type.
void enter(QWidget *widget)
{
    QEvent event(QEvent::Enter);
    QCoreApplication::sendEvent(widget, &event);
}

// Ends the hover begun by enter(). The tests send both by hand because the widgets under test are
// not on screen, so a card counts as hovered until this is called.
void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// QPixmap has no equality operator, so both sides are turned into images and compared pixel by
// pixel. The label must hold the picture at its original size, as a scaled copy would differ. The
// null checks come first so that an empty label gives false, and two pictures that failed to load
// never count as equal.
bool samePicture(const QLabel *label, const QString &path)
{
    const QPixmap *shown = label->pixmap();
    return shown && !shown->isNull() && shown->toImage() == QPixmap(path).toImage();
}
} // namespace

// QtTest runs the private slots in the order they are declared. Each test builds its own widgets
// on the stack, so no widget state passes from one to the next; only m_appDir and the registered
// meta types are shared.
class TestAppWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    // QtTest pairs a slot ending in _data with the test of the same name, runs it first and then
    // calls the test once per row, so the two names must be changed together.
    void cardStates_data();
    void cardStates();
    void cardShowsButtonOnlyOnHover();
    void cardWithoutButtonNeverShowsIt();
    void cardDownloadLook();
    void cardClicksNameItsApp_data();
    void cardClicksNameItsApp();
    void detailStates_data();
    void detailStates();
    void detailDownloadFlow();
    void introductionPageTakesItsTexts();
    void newVersionNoticeShowsPlainText();
    void overviewAdvertsAndFold();

private:
    // Held as a member so that it outlives the widgets of every test; it is released only when the
    // test object itself is destroyed.
    std::unique_ptr<CTestAppDir> m_appDir;
};

// Runs once before the first test, so the directory object and the meta types are in place before
// any widget is built. Meta type registration lasts for the whole process and needs no repeat.
void TestAppWidgets::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    registerDeviceMetaTypes();
}

// Values are streamed in the order of the columns and their types must match, which is checked
// only at run time. Plain string literals are stored as QString.
void TestAppWidgets::cardStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Download") << "Download"
                              << "(Not installed)"
                              << "color:#438DE0;"
                              << "Download" << true;
    QTest::newRow("Open") << "Open"
                          << "(Installed)"
                          << "color:#2CB14C;"
                          << "Open" << true;
    QTest::newRow("Upgrade") << "Upgrade"
                             << "(Upgradable)"
                             << "color:#F88E25;"
                             << "Upgrade" << true;
    // The two disabled rows differ in their caption: Error puts its message on the button, while
    // Unavailable keeps the usual "Download" and explains itself only in the label.
    QTest::newRow("Error") << "Error"
                           << "(Network Error)"
                           << "color:#E82E2E;"
                           << "Network Error" << false;
    QTest::newRow("Unavailable") << "Unavailable"
                                 << "(Service not configured)"
                                 << "color:#999999;"
                                 << "Download" << false;
}

void TestAppWidgets::cardStates()
{
    QFETCH(QString, state);
    QFETCH(QString, label);
    QFETCH(QString, color);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    CSoftWareWgt card;
    card.setAppType(APP_OSTREL);
    // Starting from Error leaves the button disabled with an error caption, so each row must undo
    // both. For Open the button goes from "Network Error" and disabled to "Open" and enabled.
    card.setAppState(QStringLiteral("Error"));
    card.setAppState(state);
    QLabel *stateLbl = child<QLabel>(&card, "oStateLbl");
    QPushButton *func = child<QPushButton>(&card, "oAppFuncBtn");
    QCOMPARE(stateLbl->text(), label);
    QCOMPARE(stateLbl->styleSheet(), color);
    QCOMPARE(func->text(), button);
    QCOMPARE(func->isEnabled(), enabled);
    QCOMPARE(func->property("state").toString(), state);
    // The label gets its text and colour at once but stays hidden, since no enter event has been
    // sent.
    QVERIFY(stateLbl->isHidden());
    // A name outside the table changes no text but still enables the button and becomes the state.
    card.setAppState(QStringLiteral("Strange"));
    // In the Error row this means a button that still reads "Network Error" but can now be
    // pressed.
    QCOMPARE(func->text(), button);
    QVERIFY(func->isEnabled());
    QCOMPARE(func->property("state").toString(), QStringLiteral("Strange"));
}

void TestAppWidgets::cardShowsButtonOnlyOnHover()
{
    CSoftWareWgt card;
    card.setAppType(APP_DORMAK64);
    card.setAppState(QStringLiteral("Download"));
    // Zero is a size like any other and is shown as "0MB", not as an empty label.
    card.setAppSize(0);
    QCOMPARE(child<QLabel>(&card, "oAppSizeLbl")->text(), QStringLiteral("0MB"));
    card.setAppSize(312);
    QCOMPARE(child<QLabel>(&card, "oAppSizeLbl")->text(), QStringLiteral("312MB"));
    QPushButton *func = child<QPushButton>(&card, "oAppFuncBtn");
    // isHidden() is used because the card is never shown: isVisible() would be false for its
    // children throughout, while isHidden() follows the child's own show and hide calls.
    QVERIFY(func->isHidden());
    enter(&card);
    QVERIFY(!func->isHidden());
    QVERIFY(!child<QLabel>(&card, "oStateLbl")->isHidden());
    leave(&card);
    QVERIFY(func->isHidden());
    // A card whose number was never set shows its button but its icon click names no page.
    CSoftWareWgt unset;
    QSignalSpy anyClick(&unset, &CSoftWareWgt::sigOstrelWgtClick);
    enter(&unset);
    QVERIFY(!child<QPushButton>(&unset, "oAppFuncBtn")->isHidden());
    // Emitting the label's signal stands in for a real click and reaches whatever the card
    // connected to it. Only the Ostrel signal is watched, so this proves that an unset number is
    // not taken for that app.
    emit child<CHoverLabel>(&unset, "oIconLbl")->sigClickLabel();
    QCOMPARE(anyClick.count(), 0);
}

void TestAppWidgets::cardWithoutButtonNeverShowsIt()
{
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (quint32 app : {quint32(APP_SKELLAN), quint32(APP_PLOVIA)}) {
        CSoftWareWgt card;
        card.setAppType(app);
        card.hideAppBtn();
        enter(&card);
        QVERIFY(child<QPushButton>(&card, "oAppFuncBtn")->isHidden());
        QVERIFY(child<QProgressBar>(&card, "oPorgressBar")->isHidden());
        // setAppState is never called for these cards, so the state label must still be empty even
        // after a hover.
        QCOMPARE(child<QLabel>(&card, "oStateLbl")->text(), QString());
    }
}

// One card goes through the three ends of a download in turn: cancelled, failed and finished. The
// steps build on each other, and each leave() resets the hover for the next part. Upgrade is the
// state the card must fall back to after the first two.
void TestAppWidgets::cardDownloadLook()
{
    CSoftWareWgt card;
    card.setAppType(APP_OSTREL);
    card.setAppState(QStringLiteral("Upgrade"));
    QPushButton *func = child<QPushButton>(&card, "oAppFuncBtn");
    QProgressBar *bar = child<QProgressBar>(&card, "oPorgressBar");
    QLabel *error = child<QLabel>(&card, "oErrorLbl");
    // The text is there from the start, so only the label's visibility tells of a failure. The
    // full-width brackets are part of the expected text.
    QCOMPARE(error->text(), QStringLiteral("（Download Failed）"));
    card.slotShowProgressBar();
    QVERIFY(card.isDownloading());
    QVERIFY(!bar->isHidden());
    // Any value other than 0 would do; it makes the reset to 0 after the cancel visible.
    card.setProgress(42);
    QCOMPARE(bar->value(), 42);
    // Hovering normally brings up the button, but during a download the progress bar takes
    // precedence.
    enter(&card);
    QVERIFY(func->isHidden());
    // Cancelling resets the bar and asks the grid to cancel; the button returns on the next hover.
    QSignalSpy cancelled(&card, &CSoftWareWgt::sigCancelDownload);
    QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("oCancelBtn")), Qt::LeftButton);
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(bar->isHidden());
    QCOMPARE(bar->value(), 0);
    QVERIFY(!card.isDownloading());
    leave(&card);
    enter(&card);
    QVERIFY(!func->isHidden());
    QCOMPARE(func->text(), QStringLiteral("Upgrade"));
    leave(&card);
    // A failure shows its label until the pointer enters.
    card.slotShowProgressBar();
    card.showDownloadFailed();
    QVERIFY(!error->isHidden());
    QVERIFY(bar->isHidden());
    enter(&card);
    QVERIFY(error->isHidden());
    QCOMPARE(func->text(), QStringLiteral("Upgrade"));
    leave(&card);
    // A finished download offers the installer.
    card.slotShowProgressBar();
    card.showInstallable();
    QVERIFY(bar->isHidden());
    // The last event sent was a leave, so the button is visible here because of showInstallable()
    // itself and not because of a hover.
    QVERIFY(!func->isHidden());
    QCOMPARE(func->text(), QStringLiteral("Install"));
    QCOMPARE(func->property("state").toString(), QStringLiteral("Install"));
    QCOMPARE(child<QLabel>(&card, "oStateLbl")->text(), QStringLiteral("(Installable)"));
}

// SIGNAL() turns each signature into a string that is looked up at run time, so the spelling must
// match the declaration exactly, double k included. A wrong name still compiles, but its spy
// records nothing and the row fails on the count.
void TestAppWidgets::cardClicksNameItsApp_data()
{
    QTest::addColumn<quint32>("app");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("Ostrel") << quint32(APP_OSTREL) << QByteArray(SIGNAL(sigOstrelWgtClick()));
    QTest::newRow("Dormak64") << quint32(APP_DORMAK64) << QByteArray(SIGNAL(sigDormakWgtClickk()));
    QTest::newRow("Trevane") << quint32(APP_TREVANE) << QByteArray(SIGNAL(sigTrevaneWgtClickk()));
    QTest::newRow("Skellan") << quint32(APP_SKELLAN) << QByteArray(SIGNAL(sigSkellanWgtClick()));
    QTest::newRow("Plovia") << quint32(APP_PLOVIA) << QByteArray(SIGNAL(sigPloviaWgtClick()));
}

void TestAppWidgets::cardClicksNameItsApp()
{
    QFETCH(quint32, app);
    QFETCH(QByteArray, signal);
    CSoftWareWgt card;
    card.setAppType(app);
    QSignalSpy clicked(&card, signal.constData());
    emit child<CHoverLabel>(&card, "oIconLbl")->sigClickLabel();
    emit child<CHoverLabel>(&card, "oNameLbl")->sigClickLabel();
    // One emission from the icon and one from the name, so both labels must lead to the same
    // signal.
    QCOMPARE(clicked.count(), 2);
}

// The two frames follow the state: 0 shows only the new version, 1 shows both, 2 only the current
// one and 4 neither. The caption changes to "Installed version:" only in the row where both are
// shown.
void TestAppWidgets::detailStates_data()
{
    QTest::addColumn<quint32>("state");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("nowShown");
    QTest::addColumn<bool>("newShown");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("property");
    QTest::newRow("0") << quint32(0) << "Version:" << false << true << "Download" << true << "Download";
    QTest::newRow("1") << quint32(1) << "Installed version:" << true << true << "Upgrade" << true << "Upgrade";
    QTest::newRow("2") << quint32(2) << "Version:" << true << false << "Open" << true << "Open";
    QTest::newRow("4") << quint32(4) << "Version:" << false << false << "Network Error" << false << "Error";
}

void TestAppWidgets::detailStates()
{
    QFETCH(quint32, state);
    QFETCH(QString, caption);
    QFETCH(bool, nowShown);
    QFETCH(bool, newShown);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QFETCH(QString, property);
    CSoftWareDetailWgt page;
    // Gives the page a known earlier state. The error row needs it, because pageState() must then
    // still report APP_STATE_OPEN while the button already shows the error.
    page.setAppState(APP_STATE_OPEN);
    page.setAppState(state);
    QCOMPARE(child<QLabel>(&page, "oNowVerLbl")->text(), caption);
    QCOMPARE(!child<QFrame>(&page, "oNowframe")->isHidden(), nowShown);
    QCOMPARE(!child<QFrame>(&page, "oNewVersionframe")->isHidden(), newShown);
    QPushButton *action = child<QPushButton>(&page, "oDetailsBtn");
    QCOMPARE(action->text(), button);
    QCOMPARE(action->isEnabled(), enabled);
    QCOMPARE(action->property("state").toString(), property);
    // The network error is shown, not kept.
    QCOMPARE(page.pageState(), state == APP_STATE_ERROR ? quint32(APP_STATE_OPEN) : state);
    // Matters most after the error row, which left the button disabled: the next ordinary state
    // has to enable it again.
    page.setAppState(APP_STATE_DOWNLOAD);
    QVERIFY(action->isEnabled());
}

void TestAppWidgets::detailDownloadFlow()
{
    CSoftWareDetailWgt page;
    QVERIFY(child<QProgressBar>(&page, "oPorgressBar"));
    QProgressBar *bar = child<QProgressBar>(&page, "oPorgressBar");
    QPushButton *action = child<QPushButton>(&page, "oDetailsBtn");
    QLabel *error = child<QLabel>(&page, "oErrorLbl");
    page.setNowSize(12);
    page.setNewSize(345);
    QCOMPARE(child<QLabel>(&page, "oNowSizeLbl")->text(), QStringLiteral("12MB"));
    QCOMPARE(child<QLabel>(&page, "oNewSizeLbl")->text(), QStringLiteral("345MB"));
    // This spy lives through the whole flow, so its counts add up: one press each in the none,
    // open and download states makes 3, and the press in the install state makes 4.
    QSignalSpy pressed(&page, &CSoftWareDetailWgt::sigDetailBtnClicked);
    // Before any report the page has a defined state and the press shows no bar.
    QCOMPARE(page.pageState(), quint32(APP_STATE_NONE));
    QTest::mouseClick(action, Qt::LeftButton);
    QVERIFY(bar->isHidden());
    page.setAppState(APP_STATE_OPEN);
    QTest::mouseClick(action, Qt::LeftButton);
    QVERIFY(bar->isHidden());
    page.setAppState(APP_STATE_DOWNLOAD);
    // Puts the error label up before the press, so the check below proves that starting a download
    // clears it.
    page.showDownloadFailed();
    QVERIFY(!error->isHidden());
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(pressed.count(), 3);
    QVERIFY(!bar->isHidden());
    QVERIFY(action->isHidden());
    QVERIFY(error->isHidden());
    page.slotSetProgress(64);
    QCOMPARE(bar->value(), 64);
    // A failure while the bar is running must undo everything the press did: the bar goes from 64
    // to 0 and hides, and the button returns with the caption it had before.
    page.showDownloadFailed();
    QVERIFY(bar->isHidden());
    QCOMPARE(bar->value(), 0);
    QVERIFY(!action->isHidden());
    QCOMPARE(action->text(), QStringLiteral("Download"));
    page.hideErrorLbl();
    // Starts the download through the slot instead of a press, so the press count stays at 3.
    page.slotStartDownload();
    page.slotDownloadFinished();
    QVERIFY(bar->isHidden());
    QCOMPARE(action->text(), QStringLiteral("Install"));
    QCOMPARE(action->property("state").toString(), QStringLiteral("Install"));
    QCOMPARE(page.pageState(), quint32(APP_STATE_INSTALL));
    // The press is still reported, but in the install state it must not start the bar again.
    QTest::mouseClick(action, Qt::LeftButton);
    QVERIFY(bar->isHidden());
    QCOMPARE(pressed.count(), 4);
    QSignalSpy back(&page, &CSoftWareDetailWgt::sigBackWgt);
    QSignalSpy features(&page, &CSoftWareDetailWgt::sigNewVersionBtnClicked);
    QTest::mouseClick(child<QPushButton>(&page, "oBackBtn"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&page, "oNewVwersionBtn"), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    QCOMPARE(features.count(), 1);
}

void TestAppWidgets::introductionPageTakesItsTexts()
{
    CAppDetailWgt page;
    page.setAppTexts(QStringLiteral("ZEQ-Link(APP)"), QStringLiteral("Title"), QStringLiteral("Short"));
    QCOMPARE(child<QLabel>(&page, "oNameLbl")->text(), QStringLiteral("ZEQ-Link(APP)"));
    QCOMPARE(child<QLabel>(&page, "oDescribleLbl")->text(), QStringLiteral("Short"));
    QList<QPixmap> shots;
    // The order of the names fixes the places: labels count from 1, so "message", the fifth name,
    // belongs in oAdverLbl_5.
    for (const char *name : {"homepage", "liveview", "playback", "share", "message"})
        shots << QPixmap(QStringLiteral(":/images/Skellan_%1_Eng.png").arg(QLatin1String(name)));
    page.setAdverPics(shots);
    QVERIFY(samePicture(child<QLabel>(&page, "oAdverLbl_5"), QStringLiteral(":/images/Skellan_message_Eng.png")));
    // A short list leaves the other places empty instead of reading past it.
    page.setAdverPics(shots.mid(0, 2));
    // The third label held a picture from the longer list, so it has to be cleared, not merely
    // left alone. Depending on how that is done, pixmap() gives a null pointer or a null pixmap,
    // and both count as empty.
    QVERIFY(!child<QLabel>(&page, "oAdverLbl_3")->pixmap() || child<QLabel>(&page, "oAdverLbl_3")->pixmap()->isNull());
    QSignalSpy back(&page, &CAppDetailWgt::sigBackWgt);
    QTest::mouseClick(child<QPushButton>(&page, "oBackBtn"), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
}

void TestAppWidgets::newVersionNoticeShowsPlainText()
{
    CNewVersionDlg dialog;
    // Text full of markup shows which way it was set: parsed as HTML, the tags would vanish from
    // toPlainText(), so only text taken literally comes back unchanged.
    const QString notes = QStringLiteral("<img src=\"http://127.0.0.1:9/x.png\"><b>Faster</b> & safer");
    dialog.setVersion(QStringLiteral("2.1.0"));
    dialog.setVersionLog(notes);
    QCOMPARE(child<QLabel>(&dialog, "oVersionNumLbl")->text(), QStringLiteral("2.1.0"));
    QTextEdit *log = child<QTextEdit>(&dialog, "oVersionLogTxt");
    QCOMPARE(log->toPlainText(), notes);
    QVERIFY(log->isReadOnly());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New features"));
    QPushButton *close = child<QPushButton>(&dialog, "oDetailBtn");
    QVERIFY(close);
    QCOMPARE(close->toolTip(), QStringLiteral("Close"));
    // The dialog has to be really shown, or the final check would hold without the click doing
    // anything. show() returns at once, whereas exec() would block the test.
    dialog.show();
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

void TestAppWidgets::overviewAdvertsAndFold()
{
    CAllAppWgt overview;
    const QStringList big{QStringLiteral(":/images/Dormak_Eng_Big.png"),
                          QStringLiteral(":/images/Skellan_oversea_Eng_Big.png")};
    overview.setBigAdverPics(big);
    // Both lists use the same order, so index 0 is Dormak with the top thumbnail and index 1 is
    // Skellan with the down one.
    overview.setSmallAdverPics(
        {QStringLiteral(":/images/Dormak_Eng_Small.png"), QStringLiteral(":/images/Skellan_oversea_Eng_Small.png")});
    QLabel *large = child<QLabel>(&overview, "oBigAdverLbl");
    QFrame *top = child<QFrame>(&overview, "oTopAdvframe");
    QFrame *down = child<QFrame>(&overview, "oDownAdvframe");
    QVERIFY(samePicture(large, big.at(0)));
    QCOMPARE(top->styleSheet(), QStringLiteral("QFrame{border:4px solid #328DDD;}"));
    QVERIFY(overview.carouselTimer()->isActive());
    // The interval is in milliseconds. The test calls slotSwitchTimeout() itself instead of
    // waiting five seconds for each step.
    QCOMPARE(overview.carouselTimer()->interval(), 5000);
    QVERIFY(child<QFrame>(&overview, "oMidAdvframe")->isHidden());
    // The carousel moves on and comes back; each step highlights the thumbnail of the app it shows.
    overview.slotSwitchTimeout();
    QVERIFY(samePicture(large, big.at(1)));
    QCOMPARE(down->styleSheet(), QStringLiteral("QFrame{border:4px solid #328DDD;}"));
    QCOMPARE(top->styleSheet(), QStringLiteral("QFrame{border:none;}"));
    QSignalSpy skellan(&overview, &CAllAppWgt::sigEnterSkellanWgt);
    QSignalSpy dormak(&overview, &CAllAppWgt::sigEnterDormakWgt);
    // The large picture opens the app it shows at that moment: index 1 leads to Skellan here, and
    // index 0 to Dormak after the next step.
    overview.slotBigAdverPicClicked();
    QCOMPARE(skellan.count(), 1);
    // With two pictures the step after index 1 wraps round to 0.
    overview.slotSwitchTimeout();
    QVERIFY(samePicture(large, big.at(0)));
    overview.slotBigAdverPicClicked();
    QCOMPARE(dormak.count(), 1);
    // Hovering the down thumbnail switches at once; the next tick goes back to the first picture.
    emit child<CHoverLabel>(&overview, "oDownAdverLbl")->sigHoverLabel();
    QCOMPARE(overview.currentAdver(), qint64(1));
    QVERIFY(samePicture(large, big.at(1)));
    // This shows that the hover moved the carousel's position and not just the picture: from 1 the
    // tick wraps to 0, while from an unchanged 0 it would have gone to 1.
    overview.slotSwitchTimeout();
    QCOMPARE(overview.currentAdver(), qint64(0));
    // A thumbnail click opens its app without changing the large picture.
    emit child<CHoverLabel>(&overview, "oDownAdverLbl")->sigClickLabel();
    // The second count comes from the thumbnail; the first was the click on the large picture.
    QCOMPARE(skellan.count(), 2);
    QCOMPARE(overview.currentAdver(), qint64(0));

    QPushButton *fold = child<QPushButton>(&overview, "oHidePicBtn");
    // The property reads "up" while the adverts are open and "down" while they are folded away, so
    // it must change together with the panel's visibility.
    QCOMPARE(fold->property("state").toString(), QStringLiteral("up"));
    QTest::mouseClick(fold, Qt::LeftButton);
    QVERIFY(child<QWidget>(&overview, "oAdverPicWgt")->isHidden());
    QCOMPARE(fold->property("state").toString(), QStringLiteral("down"));
    QTest::mouseClick(fold, Qt::LeftButton);
    QVERIFY(!child<QWidget>(&overview, "oAdverPicWgt")->isHidden());
    QCOMPARE(fold->property("state").toString(), QStringLiteral("up"));
    // Progress, completion and states of apps without a page give only the state signal.
    QSignalSpy states(&overview, &CAllAppWgt::sigAPPStateChanged);
    QSignalSpy progress(&overview, &CAllAppWgt::sigOstrelProgress);
    QSignalSpy finished(&overview, &CAllAppWgt::sigOstrelDownloadFinished);
    overview.slotPostProgress(APP_SKELLAN, 10);
    overview.slotAPPDownloadFinished(APP_PLOVIA);
    overview.slotAPPStateChanged(APP_PLOVIA, 0);
    overview.slotPostProgress(APP_OSTREL, 30);
    // Of the four calls only slotAPPStateChanged() counts here, so progress and completion reports
    // must not raise the state signal as well.
    QCOMPARE(states.count(), 1);
    QCOMPARE(progress.count(), 1);
    // The value 30 proves that the one signal came from the Ostrel report and not from the 10 sent
    // for Skellan.
    QCOMPARE(progress.at(0).at(0).toLongLong(), 30);
    // The only completion reported was for Plovia, and it must not be passed on as one for Ostrel.
    QCOMPARE(finished.count(), 0);
}

// Supplies main() with a QApplication, which widgets need before they can be created. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestAppWidgets)
#include "tst_appwidgets.moc"
