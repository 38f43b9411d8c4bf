// The catalogue service of the apps page against a loopback update service: the usage report, the
// update-server query and its acceptance rules, version checks and the states they give, the pass
// timer, statistics and package downloads (progress, size checks, safe names, cancel, stalls, a
// server that never answers), the package folder, and a service with no host configured.

#include "apps/app_player.h"
#include "common/ugd_protocol.h"
#include "device/dev_metaTypes.h"
#include "support/enginefixture.h"
#include "support/loopbackhttpserver.h"
#include "support/testcertauthority.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets a Reply travel in a QVariant, which the data table of the refused downloads needs for
// addColumn() and QFETCH. The macro has to stand outside any namespace, ahead of the first use.
Q_DECLARE_METATYPE(CLoopbackHttpServer::Reply)

namespace {
// Limit for conditions that are expected to come true. Waits that prove that nothing more happens
// use qWait() with a fixed, shorter time.
constexpr int kWaitMs = 15000;
// Goes into the configuration and is expected back in the usage report, both as it stands and as
// part of the digest.
const QString kMac = QStringLiteral("02:5A:00:00:01:0A");

// With the default arguments the player accepts this answer. The serial and the message type are
// parameters so that a test can spoil one of them while the rest remains valid.
QByteArray queryAnswer(const QString &ua, const QString &sn = CUgdProtocol::kDefaultClientSerial,
                       const QString &t = QStringLiteral("Query"))
{
    return "<root><t>" + t.toLatin1() + "</t><sn>" + sn.toLatin1() + "</sn><ua>" + ua.toLatin1() + "</ua></root>";
}

// For an app that is up to date only uf matters, so the rest may be left empty. Version and date
// are the same in every answer.
QByteArray updateAnswer(const QString &uf, const QString &url = QString(), const QString &size = QString(),
                        const QString &vd = QString())
{
    return "<root><t>Update</t><uf>" + uf.toLatin1() + "</uf><ev>2.1.0</ev><date>2026-11-30</date><url>" +
           url.toHtmlEscaped().toUtf8() + "</url><vd>" + vd.toHtmlEscaped().toUtf8() + "</vd><size>" + size.toLatin1() +
           "</size></root>";
}

// The player takes the download address from here only when the message type is DownloadVersion;
// another type makes the download fail.
QByteArray statisticsAnswer(const QString &url, const QString &t = QStringLiteral("DownloadVersion"))
{
    return "<root><t>" + t.toLatin1() + "</t><url>" + url.toHtmlEscaped().toUtf8() + "</url></root>";
}

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17 and so on, with byte 37 wrapping round to 6. The
// pattern repeats every 256 bytes, and 30000 is not a multiple of that, so a lost or swapped piece
// of that size changes the content.
QByteArray package(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

// One sigAPPState signal in readable form. The signal carries the entry first, then app and state.
struct StateReport
{
    quint32 app;
    quint32 state;
    CUIDeviceBean entry;
};

// Copies the recorded arguments, so the list remains valid after the spy has been cleared or has
// recorded more.
QList<StateReport> reports(const QSignalSpy &spy)
{
    QList<StateReport> list;
    for (const QList<QVariant> &args : spy)
        list << StateReport{args.at(1).value<quint32>(), args.at(2).value<quint32>(),
                            args.at(0).value<CUIDeviceBean>()};
    return list;
}
} // namespace

// Here the player is used directly, without a page: the tests call its slots and watch its signals
// with spies. Most tests queue their replies, let startResolved() bring the player to the point
// where both apps are checked, and then start a download. Queued replies are used up in order,
// while a standing reply serves whatever comes after them, so the order of queueReply() calls
// mirrors the order of the player's requests.
class TestAppPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void versionCheckGivesStatesAndStopsThePassTimer();
    void failedQueryReportsErrorsUntilAQuerySucceeds();
    void unusableQueryAnswersLeaveTheServerUnknown_data();
    void unusableQueryAnswersLeaveTheServerUnknown();
    void downloadShowsProgressAndTakesItsName();
    void refusedDownloadsFailOnce_data();
    void refusedDownloadsFailOnce();
    void cancelEndsTheDownloadOnce();
    void stalledDownloadFailsOnce();
    void serverThatNeverAnswers();
    void packageNamesStayInTheFolder_data();
    void packageNamesStayInTheFolder();
    void packageOnDiskIsNotFetchedAgain();
    void downloadsOfTwoAppsKeepTheirNumbers();
    void downloadedAppIsCheckedAgainAfterInstall();
    void stalePackagesAreRemovedAtStart();
    void noHostConfiguredContactsNoOne();

private:
    stAppPlayerConfig config() const;
    QString url(const QString &path) const { return QStringLiteral("http://") + m_server->hostPort() + path; }
    // Packages come from a host of their own, over https.
    QString fileUrl(const QString &path) const { return QStringLiteral("https://") + m_files->hostPort() + path; }
    // The player started, the service resolved and both checks answered: app 0 newer, app 2 current.
    void startResolved(CAppPlayer &player, const QString &packagePath = QStringLiteral("/pkg/Ostrel_2.1.0.exe"),
                       int packageSize = 300000);

    // The update service over plain http. Its record of requests shows what was asked, in which
    // order, and what was not asked at all.
    std::unique_ptr<CLoopbackHttpServer> m_server;
    std::unique_ptr<CLoopbackHttpServer> m_files;
    CTestCertAuthority m_ca;
    // A new folder for each test; the package folder is made below it, so files of one test cannot
    // satisfy the checks of another.
    std::unique_ptr<QTemporaryDir> m_folder;
    CEngineTestEnv m_env;
};

void TestAppPlayer::initTestCase()
{
    m_env.setUp();
    // When this fails QtTest runs no test function, so the downloads are never tried without a
    // certificate.
    QVERIFY2(m_ca.create(), qPrintable(m_ca.error()));
    // The package host's certificate comes from the test's own authority.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Extends the default list of authorities before any player opens a connection; only later
    // connections use the new default.
    ssl.setCaCertificates(ssl.caCertificates() + QList<QSslCertificate>{m_ca.caCertificate()});
    QSslConfiguration::setDefaultConfiguration(ssl);
    // QSignalSpy can record a CUIDeviceBean argument only when the type is registered.
    registerDeviceMetaTypes();
}

void TestAppPlayer::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAppPlayer::init()
{
    m_server = std::make_unique<CLoopbackHttpServer>();
    QVERIFY(m_server->start());
    // The usage report is sent at each start. A standing reply spares the tests from queueing an
    // answer for it.
    m_server->setStandingReply("/v2/s", CLoopbackHttpServer::Reply::ok("{}", "application/json"));
    m_files = std::make_unique<CLoopbackHttpServer>();
    m_files->useTls(m_ca.serverCertificate(), m_ca.serverKey());
    QVERIFY(m_files->start());
    m_folder = std::make_unique<QTemporaryDir>();
    // The time-out is static and one test shortens it, so it is set back both before and after
    // each test.
    CUgdProtocol::setTimeoutMs(CUgdProtocol::kDefaultTimeoutMs);
}

void TestAppPlayer::cleanup()
{
    m_server.reset();
    m_files.reset();
    m_folder.reset();
    CUgdProtocol::setTimeoutMs(CUgdProtocol::kDefaultTimeoutMs);
}

// Built anew for each call because the endpoint and the folder belong to the current test. Tests
// that need another value change their own copy.
stAppPlayerConfig TestAppPlayer::config() const
{
    stAppPlayerConfig config;
    config.cloudEndpoint = m_server->hostPort();
    config.clientSerial = CUgdProtocol::kDefaultClientSerial;
    // The subfolder does not exist yet. Tests that need files in it before the player starts
    // create it themselves.
    config.packageFolder = m_folder->path() + QStringLiteral("/UpgradeBag");
    config.machine =
        stAppMachineInfo{kMac,      QStringLiteral("mac mini"), QStringLiteral("1.1.0"), QStringLiteral("CPU:"),
                         QString(), QStringLiteral("GC:"),      QStringLiteral("Eng")};
    config.timings = stAppPlayerTimings{10, 300, 5000};
    return config;
}

// Brings a player to the state in which downloads are possible. A failing check in here returns
// from this helper only, and the calling test goes on.
void TestAppPlayer::startResolved(CAppPlayer &player, const QString &packagePath, int packageSize)
{
    // The three replies match the order of the requests: the query, the check of Ostrel, the check
    // of Dormak64. The query's answer sends the checks back to this same server.
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(queryAnswer(m_server->hostPort())));
    // A packageSize of 0 gives an empty size element, that is, a catalogue entry without a size.
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateAnswer(
                                   "true", url(packagePath), packageSize > 0 ? QString::number(packageSize) : QString(),
                                   "Faster <b>playback</b>")));
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateAnswer("false")));
    // Created before the start so that no report is missed. It is separate from any spy of the
    // caller, which counts the same two reports.
    QSignalSpy states(&player, &CAppPlayer::sigAPPState);
    player.slotStart();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, kWaitMs);
}

// Checks one complete start from both ends: the reports the player gives, and the exact requests
// the service received.
void TestAppPlayer::versionCheckGivesStatesAndStopsThePassTimer()
{
    CAppPlayer player(config());
    QSignalSpy states(&player, &CAppPlayer::sigAPPState);
    startResolved(player);
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, kWaitMs);
    const QList<StateReport> got = reports(states);
    // Nothing is installed on this platform: both report Download, in ascending number.
    QCOMPARE(got.at(0).app, quint32(APP_OSTREL));
    QCOMPARE(got.at(0).state, quint32(APP_STATE_DOWNLOAD));
    QCOMPARE(got.at(1).app, quint32(APP_DORMAK64));
    QCOMPARE(got.at(1).state, quint32(APP_STATE_DOWNLOAD));
    const CUIDeviceBean &ostrel = got.at(0).entry;
    // The mark follows uf in the Update answer: true gives MARK_NEWER here, false gives
    // MARK_CURRENT for Dormak64 below. The state is Download in both cases because neither app is
    // installed.
    QCOMPARE(ostrel.m_lAppData3, qint64(CAppPlayer::MARK_NEWER));
    QCOMPARE(ostrel.m_strNewVersion, QStringLiteral("2.1.0"));
    QCOMPARE(ostrel.m_strReleaseDate, QStringLiteral("2026-11-30"));
    QCOMPARE(ostrel.m_strVersionDesc, QStringLiteral("Faster <b>playback</b>"));
    // This number counts whole megabytes: 300000 / 1048576 gives 0. The exact byte count is kept
    // as text in m_strPackageSize.
    QCOMPARE(ostrel.m_lAppData2, qint64(0));
    QCOMPARE(ostrel.m_strPackageSize, QStringLiteral("300000"));
    QCOMPARE(ostrel.m_strVersion, QStringLiteral("0.0.0"));
    QCOMPARE(got.at(1).entry.m_lAppData3, qint64(CAppPlayer::MARK_CURRENT));

    const QList<CLoopbackHttpServer::Request> report = m_server->requestsTo("/v2/s");
    QCOMPARE(report.size(), 1);
    const QJsonObject json = QJsonDocument::fromJson(report.at(0).body).object();
    QCOMPARE(json.value(QStringLiteral("t")).toString(), QStringLiteral("MobileInfo"));
    QCOMPARE(json.value(QStringLiteral("jn")).toString(), QStringLiteral("OSTREL_1.0_WIN"));
    QCOMPARE(json.value(QStringLiteral("mi")).toString(), kMac);
    QCOMPARE(json.value(QStringLiteral("pm")).toString(), QStringLiteral(";CPU:;GC:"));
    // The expected value is the MD5, in hexadecimal, of the address followed directly by the
    // software type, with nothing between them.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash((kMac + QStringLiteral("OSTREL_1.0_WIN")).toLatin1(), QCryptographicHash::Md5)
            .toHex());
    QCOMPARE(json.value(QStringLiteral("u")).toString(), digest);

    const QList<CLoopbackHttpServer::Request> u = m_server->requestsTo("/u");
    // One query and one check for each of the two apps.
    QCOMPARE(u.size(), 3);
    QCOMPARE(u.at(0).method, QByteArray("POST"));
    QCOMPARE(u.at(0).header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(u.at(0).body.contains("<t>Query</t>"));
    QVERIFY(u.at(0).body.contains("<sn>" + CUgdProtocol::kDefaultClientSerial.toLatin1() + "</sn>"));
    QVERIFY(u.at(1).body.contains("<dt>OSTREL_1.0_WIN</dt>"));
    QVERIFY(u.at(1).body.contains("<ev>0.0.0</ev>"));
    QVERIFY(u.at(2).body.contains("<dt>DORMAK_3.0_WIN64</dt>"));
    // The pass that found the server stopped the pass timer: nothing more is asked.
    QTest::qWait(900);
    QCOMPARE(m_server->requestsTo("/u").size(), 3);
    QCOMPARE(states.count(), 2);
}

// While no server is known, each pass reports an error for both apps and the pass timer keeps
// running. A later query that succeeds ends this.
void TestAppPlayer::failedQueryReportsErrorsUntilAQuerySucceeds()
{
    m_server->setStandingReply("/u", CLoopbackHttpServer::Reply::error(500, "Internal Server Error"));
    CAppPlayer player(config());
    QSignalSpy states(&player, &CAppPlayer::sigAPPState);
    player.slotStart();
    // Two reports per pass, so four prove that the timer started at least a second pass.
    QTRY_VERIFY_WITH_TIMEOUT(states.count() >= 4, kWaitMs);
    for (const StateReport &report : reports(states))
        QCOMPARE(report.state, quint32(APP_STATE_ERROR));
    QVERIFY(m_env.newLogText().contains(QStringLiteral("query upgrade server failed, Cloud Svr: ")));

    // A visit of the page asks again; this time the service answers.
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(queryAnswer(m_server->hostPort())));
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateAnswer("false")));
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateAnswer("false")));
    // Drops the errors of the first part, so the wait below judges only what follows.
    states.clear();
    player.slotQueryUgdSvc();
    player.slotStartCheckStateTimer();
    // Looks at the latest report instead of a count, because a pass that was already failing may
    // still add errors first.
    QTRY_VERIFY_WITH_TIMEOUT(!reports(states).isEmpty() && reports(states).last().app == APP_DORMAK64 &&
                                 reports(states).last().state == APP_STATE_DOWNLOAD,
                             kWaitMs);
    // The count is compared after a pause: once the server is known, the timer has to be quiet
    // again.
    const int asked = m_server->requestsTo("/u").size();
    QTest::qWait(900);
    QCOMPARE(m_server->requestsTo("/u").size(), asked);
}

// Each row has one thing that rules the answer out: the serial, the form of the address, its
// absence, or the message type. The address has to be a plain host with an optional port.
void TestAppPlayer::unusableQueryAnswersLeaveTheServerUnknown_data()
{
    QTest::addColumn<QString>("ua");
    QTest::addColumn<QString>("sn");
    QTest::addColumn<QString>("t");
    const QString serial = CUgdProtocol::kDefaultClientSerial;
    QTest::newRow("another serial") << QStringLiteral("127.0.0.1:9") << QStringLiteral("SOMEONE-ELSE") << "Query";
    QTest::newRow("address with a path") << QStringLiteral("127.0.0.1:9/evil") << serial << "Query";
    QTest::newRow("address with a user") << QStringLiteral("user@127.0.0.1") << serial << "Query";
    QTest::newRow("no address") << QString() << serial << "Query";
    QTest::newRow("another message") << QStringLiteral("127.0.0.1:9") << serial << "Update";
}

void TestAppPlayer::unusableQueryAnswersLeaveTheServerUnknown()
{
    QFETCH(QString, ua);
    QFETCH(QString, sn);
    QFETCH(QString, t);
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(queryAnswer(ua, sn, t)));
    // Any query after the queued one fails as well, so the server cannot become known later in the
    // test.
    m_server->setStandingReply("/u", CLoopbackHttpServer::Reply::error(500, "Internal Server Error"));
    CAppPlayer player(config());
    QSignalSpy states(&player, &CAppPlayer::sigAPPState);
    player.slotStart();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, kWaitMs);
    for (const StateReport &report : reports(states))
        QCOMPARE(report.state, quint32(APP_STATE_ERROR));
    // No version check went anywhere.
    QCOMPARE(m_server->requestsTo("/u").size(), 1);
}

// Follows a download that succeeds: the statistics request gives the address, the package comes
// from there over https, and the file ends up under the catalogue's name.
void TestAppPlayer::downloadShowsProgressAndTakesItsName()
{
    const QByteArray body = package(300000);
    m_server->queueReply("/downloadversion/2.1.0/OSTREL_1.0_WIN",
                         CLoopbackHttpServer::Reply::ok(statisticsAnswer(fileUrl(QStringLiteral("/files/o.exe")))));
    // 300000 bytes in pieces of 30000 make ten pieces, 60 ms apart, so at least three progress
    // reports come even if some pieces arrive together.
    m_files->queueReply("/files/o.exe", CLoopbackHttpServer::Reply::slowBody(body, 30000, 60));
    CAppPlayer player(config());
    startResolved(player);
    QSignalSpy progress(&player, &CAppPlayer::sigDownloadProgress);
    QSignalSpy ended(&player, &CAppPlayer::sigDownloadEnd);
    QSignalSpy failed(&player, &CAppPlayer::sigDownloadFailed);
    player.slotDownloadBtnClicked(APP_OSTREL);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kWaitMs);
    QCOMPARE(ended.at(0).at(0).value<quint32>(), quint32(APP_OSTREL));
    QCOMPARE(failed.count(), 0);
    QVERIFY2(progress.count() >= 3, qPrintable(QString::number(progress.count())));
    // Starts below zero so that a first report of 0 per cent passes. After that the value may
    // repeat but must not fall, and it has to end at exactly 100.
    qlonglong last = -1;
    for (const QList<QVariant> &args : progress) {
        QVERIFY(args.at(1).toLongLong() >= last);
        last = args.at(1).toLongLong();
    }
    QCOMPARE(last, 100);
    // The package takes the name of the version answer's address, in the package folder.
    const QString final = m_folder->path() + QStringLiteral("/UpgradeBag/Ostrel_2.1.0.exe");
    QFile file(final);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), body);
    // While it is being fetched, the package has "downloading" added straight to its name, as in
    // Ostrel_2.1.0.exedownloading. None of that may remain after the end.
    QVERIFY(!QFile::exists(final + QStringLiteral("downloading")));
    QCOMPARE(player.lastPackage(APP_OSTREL), final);
    // The statistics exchange was a plain GET of the path made of the version and the software type.
    QCOMPARE(m_server->requestsTo("/downloadversion/2.1.0/OSTREL_1.0_WIN").at(0).method, QByteArray("GET"));
}

// packageRequests is the number of requests the package host should see: 1 where the fetch starts
// and its result is refused, 0 where the player gives up before fetching. A catalogueSize of 0
// leaves the size out of the version answer.
void TestAppPlayer::refusedDownloadsFailOnce_data()
{
    QTest::addColumn<CLoopbackHttpServer::Reply>("statistics");
    QTest::addColumn<CLoopbackHttpServer::Reply>("download");
    QTest::addColumn<int>("packageRequests");
    QTest::addColumn<int>("catalogueSize");
    const QByteArray body = package(300000);
    const auto ok = [](const QByteArray &b) { return CLoopbackHttpServer::Reply::ok(b, "application/octet-stream"); };
    // QtTest calls the data function before init() has started the servers, so their ports are not
    // known yet. %1 and %2 hold their places until the test fills them in.
    const CLoopbackHttpServer::Reply stats =
        CLoopbackHttpServer::Reply::ok(statisticsAnswer(QStringLiteral("https://127.0.0.1:%1/files/o.exe")));
    // The body is announced as 300000 bytes and ends after 100000.
    QTest::newRow("short download") << stats << CLoopbackHttpServer::Reply::shortBody(body.left(100000), 300000) << 1
                                    << 300000;
    // The transfer itself is complete; it fails because 250000 bytes are not the 300000 the
    // catalogue promised.
    QTest::newRow("size other than the version answer's") << stats << ok(body.left(250000)) << 1 << 300000;
    QTest::newRow("tiny body") << stats << ok(QByteArray(500, 'x')) << 1 << 300000;
    QTest::newRow("package not found") << stats << CLoopbackHttpServer::Reply::error(404, "Not Found") << 1 << 300000;
    QTest::newRow("address not http") << CLoopbackHttpServer::Reply::ok(
                                             statisticsAnswer(QStringLiteral("ftp://127.0.0.1/o.exe")))
                                      << ok(body) << 0 << 300000;
    // A package that runs is fetched only where its certificate is checked.
    QTest::newRow("plain http address") << CLoopbackHttpServer::Reply::ok(
                                               statisticsAnswer(QStringLiteral("http://127.0.0.1:%2/files/o.exe")))
                                        << ok(body) << 0 << 300000;
    // Nothing to check it against: not offered to run.
    QTest::newRow("no size in the catalogue") << stats << ok(body) << 0 << 0;
    QTest::newRow("unusable statistics answer")
        << CLoopbackHttpServer::Reply::ok(statisticsAnswer(QStringLiteral("http://127.0.0.1/o.exe"), "Other"))
        << ok(body) << 0 << 300000;
    QTest::newRow("statistics error") << CLoopbackHttpServer::Reply::error(503, "Unavailable") << ok(body) << 0
                                      << 300000;
}

void TestAppPlayer::refusedDownloadsFailOnce()
{
    QFETCH(CLoopbackHttpServer::Reply, statistics);
    QFETCH(CLoopbackHttpServer::Reply, download);
    QFETCH(int, packageRequests);
    QFETCH(int, catalogueSize);
    // QFETCH gives the test its own copy, so filling in the ports does not change the table. %1 is
    // the https package host, %2 the plain http server.
    statistics.body.replace("%1", QByteArray::number(m_files->port()));
    statistics.body.replace("%2", QByteArray::number(m_server->port()));
    m_server->queueReply("/downloadversion/2.1.0/OSTREL_1.0_WIN", statistics);
    m_files->queueReply("/files/o.exe", download);
    // The same package on the plain http host, which is never asked.
    m_server->queueReply("/files/o.exe", download);
    CAppPlayer player(config());
    startResolved(player, QStringLiteral("/pkg/Ostrel_2.1.0.exe"), catalogueSize);
    QSignalSpy ended(&player, &CAppPlayer::sigDownloadEnd);
    QSignalSpy failed(&player, &CAppPlayer::sigDownloadFailed);
    player.slotDownloadBtnClicked(APP_OSTREL);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWaitMs);
    // Leaves time for a second failure signal or a late end before the counts are checked.
    QTest::qWait(300);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(ended.count(), 0);
    QCOMPARE(m_files->requestsTo("/files/o.exe").size(), packageRequests);
    QCOMPARE(m_server->requestsTo("/files/o.exe").size(), 0);
    QVERIFY(!QFile::exists(m_folder->path() + QStringLiteral("/UpgradeBag/Ostrel_2.1.0.exe")));
    QVERIFY(player.lastPackage(APP_OSTREL).isEmpty());
}

// A cancelled download is reported through the failure signal, once, and leaves nothing behind
// that would block another attempt.
void TestAppPlayer::cancelEndsTheDownloadOnce()
{
    m_server->queueReply("/downloadversion/2.1.0/OSTREL_1.0_WIN",
                         CLoopbackHttpServer::Reply::ok(statisticsAnswer(fileUrl(QStringLiteral("/files/o.exe")))));
    // Thirty pieces, 100 ms apart, take about three seconds, so the cancel arrives in the middle
    // of the transfer.
    m_files->queueReply("/files/o.exe", CLoopbackHttpServer::Reply::slowBody(package(300000), 10000, 100));
    CAppPlayer player(config());
    startResolved(player);
    QSignalSpy progress(&player, &CAppPlayer::sigDownloadProgress);
    QSignalSpy failed(&player, &CAppPlayer::sigDownloadFailed);
    QSignalSpy ended(&player, &CAppPlayer::sigDownloadEnd);
    player.slotDownloadBtnClicked(APP_OSTREL);
    QTRY_VERIFY_WITH_TIMEOUT(progress.count() >= 1, kWaitMs);
    // Queued, so the call runs from the event loop, as a request from another thread would. The
    // method is looked up by name, so cancelDownload must remain a slot or an invokable method
    // with a quint32 argument.
    QMetaObject::invokeMethod(&player, "cancelDownload", Qt::QueuedConnection, Q_ARG(quint32, APP_OSTREL));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWaitMs);
    // Long enough for several more pieces, had the transfer gone on.
    QTest::qWait(400);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(ended.count(), 0);
    QVERIFY(!QFile::exists(m_folder->path() + QStringLiteral("/UpgradeBag/Ostrel_2.1.0.exe")));
    // The same app can be downloaded again afterwards.
    m_server->queueReply("/downloadversion/2.1.0/OSTREL_1.0_WIN",
                         CLoopbackHttpServer::Reply::ok(statisticsAnswer(fileUrl(QStringLiteral("/files/o.exe")))));
    // The first replies were used up by the cancelled attempt, so both exchanges are queued again.
    m_files->queueReply("/files/o.exe", CLoopbackHttpServer::Reply::ok(package(300000), "application/octet-stream"));
    player.slotDownloadBtnClicked(APP_OSTREL);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kWaitMs);
}

void TestAppPlayer::stalledDownloadFailsOnce()
{
    stAppPlayerConfig slow = config();
    // With a tick every 300 ms, six ticks fit between two pieces sent 2000 ms apart.
    slow.timings.watchdogMs = 300;
    m_server->queueReply("/downloadversion/2.1.0/OSTREL_1.0_WIN",
                         CLoopbackHttpServer::Reply::ok(statisticsAnswer(fileUrl(QStringLiteral("/files/o.exe")))));
    // One piece every two seconds: between two watchdog ticks nothing moves.
    m_files->queueReply("/files/o.exe", CLoopbackHttpServer::Reply::slowBody(package(300000), 10000, 2000));
    CAppPlayer player(slow);
    startResolved(player);
    QSignalSpy failed(&player, &CAppPlayer::sigDownloadFailed);
    player.slotDownloadBtnClicked(APP_OSTREL);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWaitMs);
    QTest::qWait(500);
    QCOMPARE(failed.count(), 1);
}

// A silent server must lead to the same error reports as one that refuses the query.
void TestAppPlayer::serverThatNeverAnswers()
{
    // Set before the player makes its first request. init() and cleanup() both restore the
    // default, even when this test fails.
    CUgdProtocol::setTimeoutMs(300);
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::never());
    m_server->setStandingReply("/u", CLoopbackHttpServer::Reply::never());
    CAppPlayer player(config());
    QSignalSpy states(&player, &CAppPlayer::sigAPPState);
    player.slotStart();
    // The query runs into its time-out: the apps report an error, the page is not left waiting.
    QTRY_VERIFY_WITH_TIMEOUT(states.count() >= 2, kWaitMs);
    QCOMPARE(reports(states).first().state, quint32(APP_STATE_ERROR));
}

// The name is the last part of the decoded path, with unwanted characters replaced.
// "Ostrel%20setup%3Brm.exe" decodes to "Ostrel setup;rm.exe" and becomes "Ostrel_setup_rm.exe".
// "..%2F..%2F..%2Fescape.exe" decodes to a path that climbs three levels, of which only
// "escape.exe" is kept. An empty last part becomes "index.html", and one of dots only becomes "_".
void TestAppPlayer::packageNamesStayInTheFolder_data()
{
    QTest::addColumn<QString>("packagePath");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("blanks and separators")
        << QStringLiteral("/pkg/Ostrel%20setup%3Brm.exe") << QStringLiteral("Ostrel_setup_rm.exe");
    QTest::newRow("path ends in a slash") << QStringLiteral("/pkg/") << QStringLiteral("index.html");
    QTest::newRow("encoded climb") << QStringLiteral("/pkg/..%2F..%2F..%2Fescape.exe") << QStringLiteral("escape.exe");
    QTest::newRow("dots only") << QStringLiteral("/pkg/..") << QStringLiteral("_");
}

void TestAppPlayer::packageNamesStayInTheFolder()
{
    QFETCH(QString, packagePath);
    QFETCH(QString, fileName);
    m_server->queueReply("/downloadversion/2.1.0/OSTREL_1.0_WIN",
                         CLoopbackHttpServer::Reply::ok(statisticsAnswer(fileUrl(QStringLiteral("/files/o.exe")))));
    m_files->queueReply("/files/o.exe", CLoopbackHttpServer::Reply::ok(package(300000), "application/octet-stream"));
    CAppPlayer player(config());
    startResolved(player, packagePath);
    QSignalSpy ended(&player, &CAppPlayer::sigDownloadEnd);
    player.slotDownloadBtnClicked(APP_OSTREL);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kWaitMs);
    const QString folder = m_folder->path() + QStringLiteral("/UpgradeBag");
    QCOMPARE(player.lastPackage(APP_OSTREL), folder + QLatin1Char('/') + fileName);
    // Exactly one file, so the partial file is gone too.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{fileName});
    // One level up there must be no file: a name that still climbed out of the package folder
    // would show here.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList());
}

void TestAppPlayer::packageOnDiskIsNotFetchedAgain()
{
    const QString folder = m_folder->path() + QStringLiteral("/UpgradeBag");
    QDir().mkpath(folder);
    {
        // The name ends in .bin because the player removes old Ostrel packages ending in .exe when
        // it is constructed; such a file would be gone before the click. The enclosing block
        // closes the file, so its 300000 bytes are on disk before the player looks.
        QFile kept(folder + QStringLiteral("/Ostrel_2.1.0.bin"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write(package(300000));
    }
    m_server->queueReply("/downloadversion/2.1.0/OSTREL_1.0_WIN",
                         CLoopbackHttpServer::Reply::ok(statisticsAnswer(fileUrl(QStringLiteral("/files/o.bin")))));
    CAppPlayer player(config());
    startResolved(player, QStringLiteral("/pkg/Ostrel_2.1.0.bin"));
    QSignalSpy ended(&player, &CAppPlayer::sigDownloadEnd);
    player.slotDownloadBtnClicked(APP_OSTREL);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kWaitMs);
    // The end is still reported, but the package host was never asked.
    QCOMPARE(m_files->requestsTo("/files/o.bin").size(), 0);
    QCOMPARE(player.lastPackage(APP_OSTREL), folder + QStringLiteral("/Ostrel_2.1.0.bin"));
}

// Runs two downloads at once whose answers arrive in the opposite order, so each answer has to be
// matched to its own app and not to the last one clicked.
void TestAppPlayer::downloadsOfTwoAppsKeepTheirNumbers()
{
    // The replies are queued here instead of by startResolved(), because both apps need a newer
    // version with an address and a size.
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(queryAnswer(m_server->hostPort())));
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(
                                   updateAnswer("true", url(QStringLiteral("/pkg/Ostrel_2.1.0.exe")), "300000")));
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(
                                   updateAnswer("true", url(QStringLiteral("/pkg/Dormak_2.1.0.exe")), "200000")));
    // The Ostrel statistics answer comes late: it must still start the Ostrel download.
    CLoopbackHttpServer::Reply late =
        CLoopbackHttpServer::Reply::slowBody(statisticsAnswer(fileUrl(QStringLiteral("/files/o.exe"))), 8, 20);
    // This answer goes out 8 bytes at a time, 20 ms apart, while the one for Dormak64 is sent at
    // once.
    m_server->queueReply("/downloadversion/2.1.0/OSTREL_1.0_WIN", late);
    m_server->queueReply("/downloadversion/2.1.0/DORMAK_3.0_WIN64",
                         CLoopbackHttpServer::Reply::ok(statisticsAnswer(fileUrl(QStringLiteral("/files/d.exe")))));
    // The two packages differ in size, so a mix-up would show in the file sizes checked at the
    // end.
    m_files->queueReply("/files/o.exe", CLoopbackHttpServer::Reply::ok(package(300000), "application/octet-stream"));
    m_files->queueReply("/files/d.exe", CLoopbackHttpServer::Reply::ok(package(200000), "application/octet-stream"));
    CAppPlayer player(config());
    QSignalSpy states(&player, &CAppPlayer::sigAPPState);
    player.slotStart();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, kWaitMs);
    QSignalSpy ended(&player, &CAppPlayer::sigDownloadEnd);
    player.slotDownloadBtnClicked(APP_OSTREL);
    player.slotDownloadBtnClicked(APP_DORMAK64);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, kWaitMs);
    const QString folder = m_folder->path() + QStringLiteral("/UpgradeBag/");
    QCOMPARE(QFileInfo(folder + QStringLiteral("Ostrel_2.1.0.exe")).size(), qint64(300000));
    QCOMPARE(QFileInfo(folder + QStringLiteral("Dormak_2.1.0.exe")).size(), qint64(200000));
    QCOMPARE(player.lastPackage(APP_DORMAK64), folder + QStringLiteral("Dormak_2.1.0.exe"));
}

// Once downloaded, an app is left out of the passes until resetDownloadMark() is called, so that a
// new check does not replace its Install state.
void TestAppPlayer::downloadedAppIsCheckedAgainAfterInstall()
{
    m_server->queueReply("/downloadversion/2.1.0/OSTREL_1.0_WIN",
                         CLoopbackHttpServer::Reply::ok(statisticsAnswer(fileUrl(QStringLiteral("/files/o.exe")))));
    m_files->queueReply("/files/o.exe", CLoopbackHttpServer::Reply::ok(package(300000), "application/octet-stream"));
    CAppPlayer player(config());
    startResolved(player);
    QSignalSpy ended(&player, &CAppPlayer::sigDownloadEnd);
    player.slotDownloadBtnClicked(APP_OSTREL);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kWaitMs);
    // A pass leaves the downloaded app alone.
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateAnswer("false")));
    QSignalSpy states(&player, &CAppPlayer::sigAPPState);
    player.slotCheckAPPState();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, kWaitMs);
    QCOMPARE(reports(states).at(0).app, quint32(APP_DORMAK64));
    // After the Install action it is checked again.
    player.resetDownloadMark(APP_OSTREL);
    // Two replies now, taken in ascending app number: Ostrel first, then Dormak64. No query comes
    // before them, because the server is still known from the start.
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateAnswer("false")));
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateAnswer("false")));
    states.clear();
    player.slotCheckAPPState();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, kWaitMs);
    QCOMPARE(reports(states).at(0).app, quint32(APP_OSTREL));
    // The answer of the new check sets the mark again: uf was false, so it is MARK_CURRENT.
    QCOMPARE(reports(states).at(0).entry.m_lAppData3, qint64(CAppPlayer::MARK_CURRENT));
}

// Only names that begin with an app's name and end in .exe or .exedownloading are removed. The
// match is case-sensitive: Ostrel_1.0.exe goes, ostrel_lower.exe stays. Ostrel.txt stays for its
// ending, other.exe for its beginning.
void TestAppPlayer::stalePackagesAreRemovedAtStart()
{
    const QString folder = m_folder->path() + QStringLiteral("/UpgradeBag/");
    QDir().mkpath(folder);
    const QStringList names{QStringLiteral("Ostrel_1.0.exe"), QStringLiteral("Dormak 3.0.exedownloading"),
                            QStringLiteral("Trevane.exe"),    QStringLiteral("other.exe"),
                            QStringLiteral("Ostrel.txt"),     QStringLiteral("ostrel_lower.exe")};
    for (const QString &name : names) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Constructing the player is enough; the removal does not wait for slotStart().
    CAppPlayer player(config());
    // Sorting by name puts capitals before small letters. The list stands in parentheses because
    // the macro would otherwise split it at its commas.
    QCOMPARE(
        QDir(folder).entryList(QDir::Files, QDir::Name),
        (QStringList{QStringLiteral("Ostrel.txt"), QStringLiteral("ostrel_lower.exe"), QStringLiteral("other.exe")}));
}

// Without a host the player still reports a state for both apps, so the page has something to
// show, but it opens no connection for a start, a query, the timer or a download.
void TestAppPlayer::noHostConfiguredContactsNoOne()
{
    stAppPlayerConfig none = config();
    none.cloudEndpoint.clear();
    CAppPlayer player(none);
    QVERIFY(!player.isConfigured());
    QSignalSpy states(&player, &CAppPlayer::sigAPPState);
    QSignalSpy failed(&player, &CAppPlayer::sigDownloadFailed);
    player.slotStart();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, kWaitMs);
    for (const StateReport &report : reports(states))
        QCOMPARE(report.state, quint32(APP_STATE_UNAVAILABLE));
    player.slotQueryUgdSvc();
    player.slotStartCheckStateTimer();
    player.slotDownloadBtnClicked(APP_OSTREL);
    // Checked without waiting: the failure is signalled before the download slot returns.
    QCOMPARE(failed.count(), 1);
    QTest::qWait(500);
    QCOMPARE(m_server->connectionCount(), 0);
    // An endpoint that is not a plain host[:port] counts as none.
    none.cloudEndpoint = QStringLiteral("http://127.0.0.1/u");
    // The scheme and the path rule this endpoint out, although the host in it is well formed.
    QVERIFY(!CAppPlayer(none).isConfigured());
}

// Supplies main() with the application object whose event loop the network requests and timers
// need.
QTEST_MAIN(TestAppPlayer)
#include "tst_appplayer.moc"
