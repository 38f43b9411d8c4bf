// The apps page with its catalogue service on its own thread against a loopback update service: states
// reaching the cards and the detail pages, downloads from a card and from a detail page to the Install
// state, failures, the new-version notice, page switching, the language's pictures, the page with no
// host configured, and renderings of the overview and a detail page.

#include "apps/app_allAppTab.h"
#include "apps/app_allAppWgt.h"
#include "apps/app_detailWgt.h"
#include "apps/app_mainWgt.h"
#include "apps/app_newVersionDlg.h"
#include "apps/app_player.h"
#include "apps/app_softWareDetailWgt.h"
#include "apps/app_softWareWgt.h"
#include "common/common_func.h"
#include "common/ugd_protocol.h"
#include "device/dev_metaTypes.h"
#include "shell/shelltestutil.h"
#include "support/loopbackhttpserver.h"
#include "support/testcertauthority.h"
#include "support/testenv.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStackedWidget>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {
// Upper bound for the QTRY waits. They return as soon as their condition holds, so only a failing
// test spends the full 15 seconds.
constexpr int kWaitMs = 15000;

// Answer to the service's first question. The ua element names the host the version checks go to
// next, so a test that passes its own loopback address keeps both exchanges on one server.
QByteArray queryAnswer(const QString &ua)
{
    return "<root><t>Query</t><sn>" + CUgdProtocol::kDefaultClientSerial.toLatin1() + "</sn><ua>" + ua.toLatin1() +
           "</ua></root>";
}

// Version and date are fixed at 2.1.0 and 2026-11-30; the label checks and the
// /downloadversion/2.1.0 path depend on them. The notes and the address are escaped, so a note
// such as <b> arrives as text inside the XML instead of becoming an element of its own.
QByteArray updateAnswer(const QString &uf, const QString &url, const QString &size, const QString &vd)
{
    return "<root><t>Update</t><uf>" + uf.toLatin1() + "</uf><ev>2.1.0</ev><date>2026-11-30</date><url>" +
           url.toHtmlEscaped().toUtf8() + "</url><vd>" + vd.toHtmlEscaped().toUtf8() + "</vd><size>" + size.toLatin1() +
           "</size></root>";
}

// Searches the whole widget tree below parent by object name. The result is null when nothing
// matches, and the callers use it unchecked, so the names here must follow the object names set in
// the widgets.
template<typename W> W *child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QLatin1String(name));
}

// Compares pixels, since a label does not remember which resource its picture came from. The null
// check matters: a label without a picture and a path that does not load would both give null
// images, which compare equal.
bool samePicture(const QLabel *label, const QString &path)
{
    // The argument selects the overload that returns a pixmap by value; the older one returns a
    // pointer.
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    return !shown.isNull() && shown.toImage() == QPixmap(path).toImage();
}
} // namespace

// Each test queues its server replies first, then builds a page (or a bare grid) as a local, waits
// with QTRY until the service's report has reached the widgets, and reads labels, buttons and
// properties by object name. Most tests drive the page by emitting the widgets' signals or calling
// the page's slots. The servers are new for each test, while the application folder, the timings,
// the certificate authority and the dialog hook last for the whole run.
class TestAppMainWgt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void statesReachCardsAndDetailPages();
    void sameStateAgainChangesNothing();
    void downloadFromCardEndsInstallable();
    void downloadFromDetailPageAndItsFailure();
    void newVersionNoticeShowsTheAppsNotes();
    void pagesSwitchAndComeBack();
    void languageChoosesThePictures_data();
    void languageChoosesThePictures();
    void pageWithoutHostShowsServiceNotConfigured();
    void pageLooksFinished();

private:
    // The service answering: Ostrel has a newer version (package of packageSize bytes), Dormak64 not.
    void serveCatalogue(int packageSize = 300000);
    QString url(const QString &path) const { return QStringLiteral("http://") + m_server->hostPort() + path; }
    // Packages come from a host of their own, over https.
    QString fileUrl(const QString &path) const { return QStringLiteral("https://") + m_files->hostPort() + path; }

    // Shared by all tests, so a package left in this folder by one test is still there for the
    // next.
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
    // Plays the update service: usage report, query, version checks and download statistics. It is
    // replaced for each test, so queued replies and request counts never carry over.
    std::unique_ptr<CLoopbackHttpServer> m_server;
    std::unique_ptr<CLoopbackHttpServer> m_files;
    // Signs the certificate of m_files. Its own certificate joins the default TLS configuration
    // once, in initTestCase().
    CTestCertAuthority m_ca;
    // The dialogs handed to the hook. They are only counted: a dialog may be gone once the hook
    // has returned, so the pointers must not be followed later.
    QList<QDialog *> m_dialogs;
};

void TestAppMainWgt::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_resources = std::make_unique<CShellTestResources>();
    // The service reports from its own thread, and a queued signal can carry a CUIDeviceBean only
    // when the type is registered.
    registerDeviceMetaTypes();
    // The timings are static and apply to the whole process, so they are set before the first page
    // exists and put back in cleanupTestCase().
    CAppPlayer::setTimings(stAppPlayerTimings{10, 300, 5000});
    // A failed check in initTestCase() makes QtTest skip all test functions, so none of them runs
    // without a certificate.
    QVERIFY2(m_ca.create(), qPrintable(m_ca.error()));
    // The package host's certificate comes from the test's own authority.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // The authority is added to the existing list, not put in its place. Only connections opened
    // after the default has been set use it, so this has to precede every page.
    ssl.setCaCertificates(ssl.caCertificates() + QList<QSslCertificate>{m_ca.caCertificate()});
    QSslConfiguration::setDefaultConfiguration(ssl);
    // The hook takes the place of running the dialog. Returning at once keeps a modal loop from
    // blocking the test.
    CAppMainWgt::setExecHook([this](QDialog *dialog) {
        m_dialogs << dialog;
        return 0;
    });
}

void TestAppMainWgt::cleanupTestCase()
{
    // The lambda holds a pointer to this object, so the hook must not stay installed after the
    // tests.
    CAppMainWgt::setExecHook(nullptr);
    CAppPlayer::setTimings(stAppPlayerTimings());
    m_resources.reset();
    m_appDir.reset();
}

void TestAppMainWgt::init()
{
    m_server = std::make_unique<CLoopbackHttpServer>();
    QVERIFY(m_server->start());
    // Answers the usage report whenever it comes. Being a standing reply, it does not have to be
    // queued by the tests.
    m_server->setStandingReply("/v2/s", CLoopbackHttpServer::Reply::ok("{}", "application/json"));
    // Points the service at this test's server. It has to be written before the test builds its
    // page.
    setCfgValue(CUgdProtocol::kCloudHostKey, m_server->hostPort());
    m_files = std::make_unique<CLoopbackHttpServer>();
    // The certificate and key are handed over before start(), so the server speaks TLS from its
    // first connection.
    m_files->useTls(m_ca.serverCertificate(), m_ca.serverKey());
    QVERIFY(m_files->start());
    m_dialogs.clear();
}

void TestAppMainWgt::cleanup()
{
    // The page was a local of the test and is already destroyed here, so the servers go after
    // their client.
    m_server.reset();
    m_files.reset();
    setCfgValue(CUgdProtocol::kCloudHostKey, QString());
}

// Sets up the answers for a whole session. The one queued reply serves the first /u request, the
// query; each later /u request, whichever app it is for, gets the same Update answer with uf set
// to true.
void TestAppMainWgt::serveCatalogue(int packageSize)
{
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(queryAnswer(m_server->hostPort())));
    m_server->setStandingReply(
        "/u", CLoopbackHttpServer::Reply::ok(updateAnswer("true", url(QStringLiteral("/pkg/Ostrel_2.1.0.exe")),
                                                          QString::number(packageSize),
                                                          QStringLiteral("Faster <b>playback</b>\nClip export"))));
    // The path is made of the version from the Update answer and the software type. The address
    // returned here is where the bytes come from, while the file name comes from the catalogue's
    // address: /files/o.exe is stored as Ostrel_2.1.0.exe.
    m_server->setStandingReply("/downloadversion/2.1.0/OSTREL_1.0_WIN",
                               CLoopbackHttpServer::Reply::ok("<root><t>DownloadVersion</t><url>" +
                                                              fileUrl(QStringLiteral("/files/o.exe")).toUtf8() +
                                                              "</url></root>"));
}

// Follows one report through the grid, the card and the detail page, which have to agree on state,
// version and size.
void TestAppMainWgt::statesReachCardsAndDetailPages()
{
    // 5 * 1048576 is 5242880 bytes, which the card and the detail page both show as 5MB.
    serveCatalogue(5 * 1048576);
    CAppMainWgt page;
    CAllAppTab *grid = page.overview()->grid();
    QTRY_COMPARE_WITH_TIMEOUT(grid->appState(APP_OSTREL), quint32(APP_STATE_DOWNLOAD), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(grid->appState(APP_DORMAK64), quint32(APP_STATE_DOWNLOAD), kWaitMs);
    // No version check is made for Trevane, so its state remains the initial one.
    QCOMPARE(grid->appState(APP_TREVANE), quint32(APP_STATE_NONE));
    // The page is not shown in this test, so isVisible() would be false for every widget.
    // isHidden() tells whether the widget itself was hidden.
    QVERIFY(child<QLabel>(grid, "oServiceNoticeLbl")->isHidden());
    CSoftWareWgt *card = grid->card(APP_OSTREL);
    QCOMPARE(child<QLabel>(card, "oStateLbl")->text(), QStringLiteral("(Not installed)"));
    QCOMPARE(child<QPushButton>(card, "oAppFuncBtn")->property("state").toString(), QStringLiteral("Download"));
    // The card's size is the package's while the app is not installed.
    QCOMPARE(child<QLabel>(card, "oAppSizeLbl")->text(), QStringLiteral("5MB"));
    QCOMPARE(card->parentWidget()->property("state").toString(), QStringLiteral("Download"));
    QCOMPARE(grid->appNewVersion(APP_OSTREL), QStringLiteral("2.1.0"));
    CSoftWareDetailWgt *detail = page.detailPage(APP_OSTREL);
    QCOMPARE(detail->pageState(), quint32(APP_STATE_DOWNLOAD));
    QCOMPARE(child<QLabel>(detail, "oNewVersionLbl")->text(), QStringLiteral("2.1.0"));
    QCOMPARE(child<QLabel>(detail, "oNewTimeLbl")->text(), QStringLiteral("2026-11-30"));
    QCOMPARE(child<QLabel>(detail, "oNewSizeLbl")->text(), QStringLiteral("5MB"));
    // An app that is not installed has the version 0.0.0.
    QCOMPARE(child<QLabel>(detail, "oVersionLbl")->text(), QStringLiteral("0.0.0"));
    QCOMPARE(child<QPushButton>(detail, "oDetailsBtn")->text(), QStringLiteral("Download"));
    // Skellan and Plovia are shown without a state; Trevane's card is hidden.
    QVERIFY(grid->card(APP_TREVANE)->parentWidget()->isHidden());
    QVERIFY(grid->card(APP_PLOVIA)->isHidden());
    QVERIFY(!grid->card(APP_SKELLAN)->isHidden());
}

// Feeds reports straight into the grid's slot, so each effect can be counted without further
// traffic. The report object stays the same; only the app and the state vary.
void TestAppMainWgt::sameStateAgainChangesNothing()
{
    serveCatalogue();
    CAllAppTab grid;
    // Reports come in ascending app number and Dormak64 is the last of the pass. Once its state is
    // in, the spy created next sees only the reports made here.
    QTRY_COMPARE_WITH_TIMEOUT(grid.appState(APP_DORMAK64), quint32(APP_STATE_DOWNLOAD), kWaitMs);
    QSignalSpy changed(&grid, &CAllAppTab::sigAPPStateChanged);
    CUIDeviceBean report;
    report.m_strVersion = QStringLiteral("3.0.1");
    // The two numbers differ so that the checks can tell them apart: 77 is the installed size
    // shown for Open, 88 the size of the new package returned by newSize().
    report.m_lAppData1 = 77;
    report.m_lAppData2 = 88;
    grid.slotSetAPPState(report, APP_DORMAK64, APP_STATE_DOWNLOAD);
    QCOMPARE(changed.count(), 0);
    // The last reported values follow every report.
    QCOMPARE(grid.nowVersion(), QStringLiteral("3.0.1"));
    QCOMPARE(grid.newSize(), qint64(88));
    // A new state changes the card, with the installed size for Open.
    grid.slotSetAPPState(report, APP_DORMAK64, APP_STATE_OPEN);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(child<QLabel>(grid.card(APP_DORMAK64), "oAppSizeLbl")->text(), QStringLiteral("77MB"));
    // Error disables the card's button, and an action request then does nothing.
    grid.slotSetAPPState(report, APP_DORMAK64, APP_STATE_ERROR);
    QVERIFY(!child<QPushButton>(grid.card(APP_DORMAK64), "oAppFuncBtn")->isEnabled());
    QSignalSpy download(&grid, &CAllAppTab::sigAPPDownload);
    grid.slotAPPBtnClicked(APP_DORMAK64);
    // Reports for apps without a card change no card state.
    grid.slotSetAPPState(report, APP_SKELLAN, APP_STATE_OPEN);
    QCOMPARE(download.count(), 0);
    // Two changes in all: Download to Open and Open to Error. The repeated Download and the
    // Skellan report added none.
    QCOMPARE(changed.count(), 2);
}

// Walks through the whole course of the card's button: Download, progress, Install, and back to
// Download after a new check.
void TestAppMainWgt::downloadFromCardEndsInstallable()
{
    serveCatalogue();
    // 300000 bytes in pieces of 60000 make five pieces, 30 ms apart. That gives the service time
    // to report progress more than once before the end.
    m_files->queueReply("/files/o.exe", CLoopbackHttpServer::Reply::slowBody(QByteArray(300000, 'o'), 60000, 30));
    CAppMainWgt page;
    CAllAppTab *grid = page.overview()->grid();
    QTRY_COMPARE_WITH_TIMEOUT(grid->appState(APP_OSTREL), quint32(APP_STATE_DOWNLOAD), kWaitMs);
    CSoftWareWgt *card = grid->card(APP_OSTREL);
    QSignalSpy finished(grid, &CAllAppTab::sigAPPDownloadFinished);
    QSignalSpy progress(grid, &CAllAppTab::sigDownloadProgress);
    emit card->sigAppBtnclicked();
    // Checked without waiting: the card switches to its downloading look within the signal call,
    // before any answer can have arrived.
    QVERIFY(card->isDownloading());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QVERIFY(progress.count() >= 2);
    QCOMPARE(grid->appState(APP_OSTREL), quint32(APP_STATE_INSTALL));
    QCOMPARE(child<QPushButton>(card, "oAppFuncBtn")->text(), QStringLiteral("Install"));
    QCOMPARE(card->parentWidget()->property("state").toString(), QStringLiteral("Install"));
    CSoftWareDetailWgt *detail = page.detailPage(APP_OSTREL);
    QCOMPARE(detail->pageState(), quint32(APP_STATE_INSTALL));
    QCOMPARE(grid->player()->lastPackage(APP_OSTREL), getAppDirPath() + QStringLiteral("UpgradeBag/Ostrel_2.1.0.exe"));
    // Install starts nothing here; the service checks the app again and its report replaces the state.
    const int asked = m_server->requestsTo("/u").size();
    emit card->sigAppBtnclicked();
    QCOMPARE(grid->appState(APP_OSTREL), quint32(APP_STATE_INSTALL));
    emit page.sigAppCheckUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(grid->appState(APP_OSTREL), quint32(APP_STATE_DOWNLOAD), kWaitMs);
    QVERIFY(m_server->requestsTo("/u").size() > asked);
    // The application folder is shared by the tests, and the failure test expects no file of this
    // name to exist.
    QFile::remove(grid->player()->lastPackage(APP_OSTREL));
}

// Starts the download from the detail page and checks that the page and the card show both the
// progress and the failure, since both follow the same download.
void TestAppMainWgt::downloadFromDetailPageAndItsFailure()
{
    serveCatalogue();
    // Announces 300000 bytes but sends 1000, so the transfer ends early and has to count as
    // failed.
    m_files->queueReply("/files/o.exe", CLoopbackHttpServer::Reply::shortBody(QByteArray(1000, 'o'), 300000));
    CAppMainWgt page;
    CAllAppTab *grid = page.overview()->grid();
    QTRY_COMPARE_WITH_TIMEOUT(grid->appState(APP_OSTREL), quint32(APP_STATE_DOWNLOAD), kWaitMs);
    page.slotShowOstrelWgt();
    CSoftWareDetailWgt *detail = page.detailPage(APP_OSTREL);
    // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
    QCOMPARE(page.stack()->currentWidget(), static_cast<QWidget *>(detail));
    QSignalSpy failed(grid, &CAllAppTab::sigDownloadFailed);
    QTest::mouseClick(child<QPushButton>(detail, "oDetailsBtn"), Qt::LeftButton);
    QVERIFY(!child<QProgressBar>(detail, "oPorgressBar")->isHidden());
    QVERIFY(grid->card(APP_OSTREL)->isDownloading());
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWaitMs);
    QVERIFY(!child<QLabel>(detail, "oErrorLbl")->isHidden());
    QVERIFY(child<QProgressBar>(detail, "oPorgressBar")->isHidden());
    QVERIFY(!child<QLabel>(grid->card(APP_OSTREL), "oErrorLbl")->isHidden());
    // The state stays: the button asks again.
    QCOMPARE(grid->appState(APP_OSTREL), quint32(APP_STATE_DOWNLOAD));
    QVERIFY(!QFile::exists(getAppDirPath() + QStringLiteral("UpgradeBag/Ostrel_2.1.0.exe")));
    // Coming back to the page clears the old failure.
    page.slotBackMainWgt();
    page.slotShowOstrelWgt();
    QVERIFY(child<QLabel>(detail, "oErrorLbl")->isHidden());
}

void TestAppMainWgt::newVersionNoticeShowsTheAppsNotes()
{
    serveCatalogue();
    CAppMainWgt page;
    // Before any answer the notice is empty.
    page.slotShowDormak64NewDialog();
    // The notice opens even without an answer from the service; the hook installed in
    // initTestCase() has recorded it.
    QCOMPARE(m_dialogs.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(page.overview()->grid()->appState(APP_OSTREL), quint32(APP_STATE_DOWNLOAD), kWaitMs);
    int shownVersion = 0;
    QString notes;
    QString version;
    // The texts are read inside the hook, while the dialog certainly exists. The lambda refers to
    // locals of this test, so nothing that can return early may stand between here and the call
    // that restores the usual hook.
    CAppMainWgt::setExecHook([&](QDialog *dialog) -> int {
        ++shownVersion;
        notes = dialog->findChild<QTextEdit *>(QStringLiteral("oVersionLogTxt"))->toPlainText();
        version = dialog->findChild<QLabel *>(QStringLiteral("oVersionNumLbl"))->text();
        return 0;
    });
    emit page.detailPage(APP_OSTREL)->sigNewVersionBtnClicked();
    emit page.detailPage(APP_OSTREL)->sigNewVersionBtnClicked();
    // Restored before the first check below: a failing QCOMPARE returns at once and would leave a
    // hook with dangling references behind.
    CAppMainWgt::setExecHook([this](QDialog *dialog) {
        m_dialogs << dialog;
        return 0;
    });
    QCOMPARE(shownVersion, 2);
    QCOMPARE(version, QStringLiteral("2.1.0"));
    // The server's markup is text, never interpreted.
    QCOMPARE(notes, QStringLiteral("Faster <b>playback</b>\nClip export"));
}

// Stack positions: 0 overview, 1 Ostrel, 2 Skellan, 3 Dormak64, 4 Trevane. No server replies are
// queued, since switching pages needs no catalogue.
void TestAppMainWgt::pagesSwitchAndComeBack()
{
    CAppMainWgt page;
    QStackedWidget *stack = page.stack();
    QCOMPARE(stack->count(), 5);
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(stack->widget(1), static_cast<QWidget *>(page.detailPage(APP_OSTREL)));
    QCOMPARE(stack->widget(2), static_cast<QWidget *>(page.skellanPage()));
    QCOMPARE(stack->widget(3), static_cast<QWidget *>(page.detailPage(APP_DORMAK64)));
    QCOMPARE(stack->widget(4), static_cast<QWidget *>(page.detailPage(APP_TREVANE)));
    emit page.overview()->sigEnterDormakWgt();
    QCOMPARE(stack->currentIndex(), 3);
    emit page.overview()->sigEnterPloviaWgt();
    // Plovia has no page, so the request leaves the Dormak64 page in front.
    QCOMPARE(stack->currentIndex(), 3);
    page.detailPage(APP_DORMAK64)->findChild<QPushButton *>(QStringLiteral("oBackBtn"))->click();
    QCOMPARE(stack->currentIndex(), 0);
    emit page.overview()->grid()->sigIntoSkellanDetail();
    QCOMPARE(stack->currentIndex(), 2);
    page.skellanPage()->findChild<QPushButton *>(QStringLiteral("oBackBtn"))->click();
    QCOMPARE(stack->currentIndex(), 0);
    emit page.overview()->sigEnterTrevaneWgt();
    QCOMPARE(stack->currentIndex(), 4);
    // The page that was shown stays when the window comes back to the apps page.
    emit page.sigAppCheckUpdate();
    QCOMPARE(stack->currentIndex(), 4);
    // A state or failure for an app without a page changes nothing.
    page.slotAPPStateChanged(APP_SKELLAN, APP_STATE_OPEN);
    page.slotAPPDownloadFailed(APP_PLOVIA);
    QVERIFY(page.detailPage(APP_TREVANE)->findChild<QLabel *>(QStringLiteral("oErrorLbl"))->isHidden());
}

// The match is exact and case-sensitive: Chs selects the Chinese pictures, while chs, Eng and an
// empty setting all select the English ones.
void TestAppMainWgt::languageChoosesThePictures_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("chinese");
    QTest::newRow("Chs") << QStringLiteral("Chs") << true;
    QTest::newRow("chs") << QStringLiteral("chs") << false;
    QTest::newRow("Eng") << QStringLiteral("Eng") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestAppMainWgt::languageChoosesThePictures()
{
    QFETCH(QString, language);
    QFETCH(bool, chinese);
    setCfgValue(QStringLiteral("CurrentLang"), language);
    CAppMainWgt page;
    // The setting is cleared as soon as the page is built. The pictures checked below therefore
    // show what was read during construction, and a failing row leaves no language behind for
    // later tests.
    setCfgValue(QStringLiteral("CurrentLang"), QString());
    // This function reads the setting at the time of the call, so it already answers false while
    // the page still has its Chinese pictures.
    QCOMPARE(CAppMainWgt::isChineseLanguage(), false);
    const QString lang = chinese ? QStringLiteral("Chs") : QStringLiteral("Eng");
    QLabel *large = page.overview()->findChild<QLabel *>(QStringLiteral("oBigAdverLbl"));
    QVERIFY(samePicture(large, QStringLiteral(":/images/Dormak_%1_Big.png").arg(lang)));
    // The Skellan pictures do not follow the Name_%1 pattern: the English ones have "oversea" in
    // their names, so both paths are written out.
    QVERIFY(samePicture(page.overview()->findChild<QLabel *>(QStringLiteral("oDownAdverLbl")),
                        chinese ? QStringLiteral(":/images/Skellan_Chs_Small.png")
                                : QStringLiteral(":/images/Skellan_oversea_Eng_Small.png")));
    // Thumbnail 1 and large picture 1 show the same app in either language.
    page.overview()->slotDownAdverPicHover();
    QVERIFY(samePicture(large, chinese ? QStringLiteral(":/images/Skellan_Chs_Big.png")
                                       : QStringLiteral(":/images/Skellan_oversea_Eng_Big.png")));
    QVERIFY(samePicture(page.detailPage(APP_OSTREL)->findChild<QLabel *>(QStringLiteral("oLeftLbl")),
                        QStringLiteral(":/images/Ostrel_detail1_%1.png").arg(lang)));
    QVERIFY(samePicture(page.detailPage(APP_TREVANE)->findChild<QLabel *>(QStringLiteral("oRightLbl")),
                        QStringLiteral(":/images/Trevane_detail2_%1.png").arg(lang)));
    QVERIFY(samePicture(page.skellanPage()->findChild<QLabel *>(QStringLiteral("oAdverLbl")),
                        QStringLiteral(":/images/Skellan_homepage_%1.png").arg(lang)));
    // The QR code is the same picture in both languages.
    QVERIFY(samePicture(page.skellanPage()->findChild<QLabel *>(QStringLiteral("oQRCodeLbl")),
                        QStringLiteral(":/images/SkellanQR_Eng.png")));
}

void TestAppMainWgt::pageWithoutHostShowsServiceNotConfigured()
{
    // Overrides the host written by init(), and must come before the page is built.
    setCfgValue(CUgdProtocol::kCloudHostKey, QString());
    CAppMainWgt page;
    CAllAppTab *grid = page.overview()->grid();
    QTRY_COMPARE_WITH_TIMEOUT(grid->appState(APP_OSTREL), quint32(APP_STATE_UNAVAILABLE), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(grid->appState(APP_DORMAK64), quint32(APP_STATE_UNAVAILABLE), kWaitMs);
    CSoftWareWgt *card = grid->card(APP_DORMAK64);
    QCOMPARE(child<QLabel>(card, "oStateLbl")->text(), QStringLiteral("(Service not configured)"));
    QVERIFY(!child<QLabel>(grid, "oServiceNoticeLbl")->isHidden());
    QCOMPARE(child<QLabel>(card, "oAppSizeLbl")->text(), QString());
    QVERIFY(!child<QPushButton>(card, "oAppFuncBtn")->isEnabled());
    QPushButton *action = child<QPushButton>(page.detailPage(APP_DORMAK64), "oDetailsBtn");
    QVERIFY(!action->isEnabled());
    QCOMPARE(action->property("state").toString(), QStringLiteral("Unavailable"));
    emit page.sigAppCheckUpdate();
    // Gives a request started by mistake time to arrive. Counting connections also catches one
    // that was opened without sending a request.
    QTest::qWait(500);
    QCOMPARE(m_server->connectionCount(), 0);

    applyShellStyleSheet();
    page.resize(1060, 715);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The picture goes to the temporary folder for inspection by eye; the check only proves that
    // it could be written.
    QVERIFY(page.grab().save(QDir::tempPath() + QStringLiteral("/apps_page_unconfigured.png")));
}

void TestAppMainWgt::pageLooksFinished()
{
    // 87 * 1048576 is 91226112 bytes, to be shown as 87MB.
    serveCatalogue(87 * 1048576);
    applyShellStyleSheet();
    CAppMainWgt page;
    CAllAppTab *grid = page.overview()->grid();
    QTRY_COMPARE_WITH_TIMEOUT(grid->appState(APP_DORMAK64), quint32(APP_STATE_DOWNLOAD), kWaitMs);
    page.resize(1060, 715);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QEvent enter(QEvent::Enter);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack. It gives the card its hover look without a mouse pointer.
    QCoreApplication::sendEvent(grid->card(APP_OSTREL), &enter);
    grid->card(APP_DORMAK64)->slotShowProgressBar();
    // Set directly on the card, so the picture shows a fixed 46 per cent without a real download.
    grid->card(APP_DORMAK64)->setProgress(46);
    QVERIFY(page.grab().save(QDir::tempPath() + QStringLiteral("/apps_page_overview.png")));
    page.slotShowOstrelWgt();
    QVERIFY(page.grab().save(QDir::tempPath() + QStringLiteral("/apps_page_detail.png")));
    page.slotShowSkellanWgt();
    QVERIFY(page.grab().save(QDir::tempPath() + QStringLiteral("/apps_page_skellan.png")));
    // Declared after its parent page, so it is destroyed first. In the other order the page would
    // delete a dialog that lives on the stack.
    CNewVersionDlg notice(&page);
    notice.setIcon(QStringLiteral(":/images/Ostrel_newversion.png"));
    notice.setVersion(QStringLiteral("2.1.0"));
    notice.setVersionLog(QStringLiteral("Faster playback of 4K recordings.\nClip export to MP4.\nWatermark check."));
    // Shown without a modal loop, which would keep the test from reaching the grab.
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QVERIFY(notice.grab().save(QDir::tempPath() + QStringLiteral("/apps_new_version.png")));
}

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestAppMainWgt)
#include "tst_appmainwgt.moc"
