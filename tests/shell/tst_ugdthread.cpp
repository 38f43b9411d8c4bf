/*
 * Runs an upgrade service object against an HTTP server on the loopback interface and checks both
 * the requests it sends and the state it keeps after the replies. In these tests a query goes to
 * /u and a usage report to /v2/s, and the address in an accepted query reply becomes the target of
 * later update checks. Results come back through signals, so a test queues a reply, attaches a
 * spy, calls the slot and then waits. Status 23 follows an accepted reply, 24 an HTTP error or
 * timeout, and 22 a check made before any query was accepted. The server is created anew per test,
 * while the log directory and log thread last for the whole run.
 */
#include "common/ugd_protocol.h"
#include "shell/thread_upgrade.h"
#include "support/loopbackhttpserver.h"
#include "support/testenv.h"
#include "support/testwaits.h"

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "device/dev_operateStatus.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

// Lets a canned reply be stored as a test data column. The macro has to stand outside the
// anonymous namespace, because it specialises a Qt template at global scope.
Q_DECLARE_METATYPE(CLoopbackHttpServer::Reply)

namespace {
// Thirty characters long, which the "wrong sn" row relies on when it keeps 29 and changes the last
// one. It must also equal the serial a fresh installation has in its settings, as the settings
// test compares the two.
const QByteArray kSerial = "704812Q35K6190247358dv20461937";
// The working bean's status as a new bean has it: a reply that is not accepted leaves it alone.
const qint64 kUnchanged = CUIDeviceBean().m_lOperateStatus;

// The line breaks and blanks between the elements are deliberate: the accepted cases show that
// they do not disturb the parsing.
QByteArray queryReply(const QByteArray &t, const QByteArray &ua, const QByteArray &sn)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n <t>" + t + "</t>\n <ua>" + ua + "</ua>\n <sn>" + sn +
           "</sn>\n</root>\n";
}

// Only the flag and the download address vary. The fixed version, date, notes and size are the
// values that the tests compare with the answer bean.
QByteArray updateReply(const QByteArray &uf, const QByteArray &url)
{
    return "<root><t>Update</t><sn>vantix2.0</sn><uf>" + uf + "</uf><ev>2.1.0</ev><date>2026-12-01</date><url>" + url +
           "</url><vd>Notes</vd><size>1234</size></root>";
}

CUIDeviceBean toolBean()
{
    CUIDeviceBean bean;
    bean.m_strSerialNum = "vantix2.0";
    bean.m_strModel = "VANTIX_3.0_MAC";
    bean.m_strVersion = " 2.0.0.261213 ";
    return bean;
}
} // namespace

// Qt Test runs the private slots in declaration order and pairs a test with the slot of the same
// name ending in _data. init and cleanup run around each data row too, so no row sees the server
// or the timeout of another.
class TestUgdThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void queryThenCheckSendsExactRequests();
    void queryReplyOutcomes_data();
    void queryReplyOutcomes();
    void failedQueryClearsFlagButKeepsUpdateUrl();
    void checkBeforeAcceptedQueryAnswers22WithoutRequest();
    void updateReplyOutcomes_data();
    void updateReplyOutcomes();
    void upToDateAnswerKeepsEarlierDownloadAddress();
    void noHostConfiguredSendsNothing_data();
    void noHostConfiguredSendsNothing();
    void endpointFollowsProductRules();
    void initReadsHostsAndSerialFromSettings();
    void failuresAreLoggedWithUrlAndCode();
    void machineTexts();
    void macIsFirstUpRunningNonLoopback_data();
    void macIsFirstUpRunningNonLoopback();

private:
    // A service whose cloud endpoint is the loopback server, with its Query already accepted.
    void acceptQuery(CUgdThread &svc);
    // Fills in just the own host, serial and language. The partner host, web host and customized
    // flag keep their defaults, which makes the own host the endpoint.
    stUgdSvcConfig configFor(const QString &host) const;

    QString readLog() const;

    // Lives for one test or data row; created in init and deleted in cleanup.
    CLoopbackHttpServer *m_server = nullptr;
    // Lives for the whole run, because the log thread is started once and its file is read from
    // here.
    CTestAppDir *m_logDir = nullptr;
};

void TestUgdThread::initTestCase()
{
    // QSignalSpy can record a signal argument only if its type is known to the meta-object system,
    // so this has to happen before the first spy on sigCheckUpdateRet.
    qRegisterMetaType<CUIDeviceBean>("CUIDeviceBean");
    m_logDir = new CTestAppDir;
    CVXLogThread::instance()->setDrainInterval(20);
    CVXLogThread::instance()->init();
}

void TestUgdThread::cleanupTestCase()
{
    // The log thread is stopped before its directory is removed, so that it is no longer writing
    // there.
    CVXLogThread::instance()->shutdown();
    delete m_logDir;
}

QString TestUgdThread::readLog() const
{
    // Lines are written by a background thread, so pending ones are pushed out before the file is
    // read.
    CVXLogThread::instance()->flush();
    QFile file(m_logDir->filePath("log/client.log"));
    // A missing file gives an empty text, which makes the callers' contains checks fail instead of
    // ending the run.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void TestUgdThread::init()
{
    m_server = new CLoopbackHttpServer(this);
    QVERIFY(m_server->start());
    // A query also posts a usage report, so this path needs an answer that stays in place however
    // many queries a test makes. Replies for /u are queued one by one instead.
    m_server->setStandingReply("/v2/s", CLoopbackHttpServer::Reply::ok("{}", "application/json"));
}

void TestUgdThread::cleanup()
{
    delete m_server;
    m_server = nullptr;
    // The timeout is static and shared by all service objects, so a test that shortens it to 300
    // ms would otherwise affect the ones that follow. Cleanup also runs after a failed test.
    CUgdProtocol::setTimeoutMs(CUgdProtocol::kDefaultTimeoutMs);
}

stUgdSvcConfig TestUgdThread::configFor(const QString &host) const
{
    stUgdSvcConfig cfg;
    cfg.ownCloudHost = host;
    cfg.clientSerial = QString::fromLatin1(kSerial);
    cfg.deflang = "Eng";
    return cfg;
}

void TestUgdThread::acceptQuery(CUgdThread &svc)
{
    svc.init(configFor(m_server->hostPort()));
    // The reply names the loopback server itself as the upgrade address, so later update checks
    // arrive at the same server and can be inspected there.
    m_server->queueReply("/u",
                         CLoopbackHttpServer::Reply::ok(queryReply("Query", m_server->hostPort().toLatin1(), kSerial)));
    QSignalSpy end(&svc, &CUgdThread::sigQueryUgdSvcEnd);
    svc.onQueryUgdSvc();
    QVERIFY(end.wait(kTestWaitMs));
    QCOMPARE(end.first().first().toBool(), true);
}

void TestUgdThread::queryThenCheckSendsExactRequests()
{
    CUgdThread svc;
    acceptQuery(svc);
    // The end signal tells only that the query was answered. The usage report travels separately
    // and may arrive later, so both requests are awaited before they are counted.
    QVERIFY(m_server->waitForRequests(2));

    const auto reports = m_server->requestsTo("/v2/s");
    QCOMPARE(reports.size(), 1);
    stUgdUsageReport expected;
    // The address depends on the machine running the test, so the expected body is built from a
    // report structure instead of being written out as text.
    expected.mac = CUgdThread::getMacAddress();
    expected.productId = "VANTIX_3.0_MAC";
    expected.modelName = "mac mini";
    expected.modelVer = "1.1.0";
    // Hardware, CPU and GPU texts joined by semicolons: "" then "CPU:" then "GC:" gives
    // ";CPU:;GC:". The leading semicolon comes from the empty hardware text.
    expected.platform = ";CPU:;GC:";
    expected.language = "Eng";
    QCOMPARE(reports.first().method, QByteArray("POST"));
    QCOMPARE(reports.first().body, CUgdProtocol::usageReportBody(expected));
    QVERIFY(reports.first().body.contains("\"jn\":\"VANTIX_3.0_MAC\""));
    QCOMPARE(reports.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(reports.first().header("Content-Length"), QByteArray::number(reports.first().body.size()));

    auto queries = m_server->requestsTo("/u");
    QCOMPARE(queries.size(), 1);
    // Written out byte for byte, including the single blank before the inner elements, because the
    // exact request layout is what this test fixes.
    const QByteArray queryBody =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n <t>Query</t>\n <sn>" + kSerial + "</sn>\n</root>\n";
    QCOMPARE(queries.first().body, queryBody);
    QCOMPARE(queries.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(queries.first().header("Content-Length"), QByteArray::number(queryBody.size()));
    QCOMPARE(svc.workBean().m_lOperateStatus, qint64(23));
    // The address comes from the reply's ua element, with the scheme in front and /u behind it.
    QCOMPARE(svc.updateUrl(), QStringLiteral("http://%1/u").arg(m_server->hostPort()));

    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateReply("true", "http://d.example/v.dmg")));
    QSignalSpy ret(&svc, &CUgdThread::sigCheckUpdateRet);
    svc.onCheckUpdate(toolBean());
    QVERIFY(ret.wait(kTestWaitMs));
    queries = m_server->requestsTo("/u");
    QCOMPARE(queries.size(), 2);
    // The serial, model and trimmed version come from the bean passed in, not from the service's
    // configuration. The uv and hv elements are sent even though they are empty.
    const QByteArray updateBody = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n <t>Update</t>\n"
                                  " <sn>vantix2.0</sn>\n <dt>VANTIX_3.0_MAC</dt>\n <ev>2.0.0.261213</ev>\n"
                                  " <uv></uv>\n <hv></hv>\n</root>\n";
    QCOMPARE(queries.at(1).body, updateBody);
    QCOMPARE(queries.at(1).header("Content-Length"), QByteArray::number(updateBody.size()));

    // The spy stores arguments as variants: the first emission, then its first argument, which is
    // the bean.
    const CUIDeviceBean answer = ret.first().first().value<CUIDeviceBean>();
    QCOMPARE(answer.m_lOperateStatus, qint64(23));
    QCOMPARE(answer.m_strSerialNum, QStringLiteral("vantix2.0"));
    QCOMPARE(answer.m_strNewVersion, QStringLiteral("2.1.0"));
    QCOMPARE(answer.m_strReleaseDate, QStringLiteral("2026-12-01"));
    QCOMPARE(answer.m_strPackageUrl, QStringLiteral("http://d.example/v.dmg"));
    QCOMPARE(answer.m_strVersionDesc, QStringLiteral("Notes"));
    QCOMPARE(answer.m_strPackageSize, QStringLiteral("1234"));
}

void TestUgdThread::queryReplyOutcomes_data()
{
    QTest::addColumn<CLoopbackHttpServer::Reply>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("status");
    using R = CLoopbackHttpServer::Reply;
    const QByteArray ua = "127.0.0.1:9";
    QTest::newRow("accepted") << R::ok(queryReply("Query", ua, kSerial)) << true << qint64(23);
    // Differs from the accepted row in one letter's case, so the comparison of t is
    // case-sensitive.
    QTest::newRow("wrong t") << R::ok(queryReply("query", ua, kSerial)) << false << kUnchanged;
    // Keeps the length at 30 and alters only the last character, so a comparison of length or
    // prefix would not catch it.
    QTest::newRow("wrong sn") << R::ok(queryReply("Query", ua, kSerial.left(29) + "X")) << false << kUnchanged;
    QTest::newRow("empty ua") << R::ok(queryReply("Query", "", kSerial)) << false << kUnchanged;
    // The ua value must be a bare host with an optional port; a slash in it makes the whole reply
    // unacceptable.
    QTest::newRow("ua with path") << R::ok(queryReply("Query", "h/x", kSerial)) << false << kUnchanged;
    // Elements are found by name at any depth, so t and ua count although they sit in different
    // inner elements.
    QTest::newRow("nested") << R::ok("<root><a><t>Query</t><b><ua>" + ua + "</ua></b></a><sn>" + kSerial +
                                     "</sn></root>")
                            << true << qint64(23);
    // When an element occurs twice the last one counts: the correct serial is replaced by x, and
    // the reply is refused.
    QTest::newRow("duplicated sn, last wrong")
        << R::ok("<root><t>Query</t><ua>" + ua + "</ua><sn>" + kSerial + "</sn><sn>x</sn></root>") << false
        << kUnchanged;
    // All needed values are present and correct, but the closing root tag is missing. Nothing from
    // a document that fails to parse may be used.
    QTest::newRow("malformed") << R::ok("<root><t>Query</t><ua>" + ua + "</ua><sn>" + kSerial + "</sn>") << false
                               << kUnchanged;
    // Transport failures set the status to 24, unlike refused replies, which leave it as it was.
    QTest::newRow("http error") << R::error(500, "Internal Server Error") << false << qint64(24);
    QTest::newRow("never answers") << R::never() << false << qint64(24);
}

void TestUgdThread::queryReplyOutcomes()
{
    QFETCH(CLoopbackHttpServer::Reply, reply);
    QFETCH(bool, accepted);
    QFETCH(qint64, status);
    // Short enough for the "never answers" row to end well before the spy gives up waiting.
    CUgdProtocol::setTimeoutMs(300);
    CUgdThread svc;
    svc.init(configFor(m_server->hostPort()));
    m_server->queueReply("/u", reply);
    QSignalSpy end(&svc, &CUgdThread::sigQueryUgdSvcEnd);
    svc.onQueryUgdSvc();
    QVERIFY(end.wait(kTestWaitMs));
    QCOMPARE(end.size(), 1);
    QCOMPARE(end.first().first().toBool(), accepted);
    QCOMPARE(svc.querySucceeded(), accepted);
    QCOMPARE(svc.workBean().m_lOperateStatus, status);
    // The service is new in each row, so an address can only come from this reply. It must be
    // present exactly when the reply was accepted.
    QCOMPARE(svc.updateUrl().isEmpty(), !accepted);
}

// An HTTP error after an accepted query reports false and sets the status to 24, yet the address
// learned earlier stays available.
void TestUgdThread::failedQueryClearsFlagButKeepsUpdateUrl()
{
    CUgdThread svc;
    acceptQuery(svc);
    const QString url = svc.updateUrl();
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::error(503, "Service Unavailable"));
    QSignalSpy end(&svc, &CUgdThread::sigQueryUgdSvcEnd);
    svc.onQueryUgdSvc();
    QVERIFY(end.wait(kTestWaitMs));
    QCOMPARE(end.first().first().toBool(), false);
    QCOMPARE(svc.updateUrl(), url);
    QCOMPARE(svc.workBean().m_lOperateStatus, qint64(24));

    // A reply that fails the acceptance tests leaves the flag as it was.
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(queryReply("Query", "", kSerial)));
    svc.onQueryUgdSvc();
    QVERIFY(end.wait(kTestWaitMs));
    // The spy still holds the answer to the 503 reply as its first entry, so the second result is
    // read from the end.
    QCOMPARE(end.last().first().toBool(), false);
}

void TestUgdThread::checkBeforeAcceptedQueryAnswers22WithoutRequest()
{
    CUgdThread svc;
    svc.init(configFor(m_server->hostPort()));
    QSignalSpy ret(&svc, &CUgdThread::sigCheckUpdateRet);
    svc.onCheckUpdate(toolBean());
    // There is no wait before this check: without an accepted query the answer is emitted during
    // the call itself.
    QCOMPARE(ret.size(), 1);
    QCOMPARE(ret.first().first().value<CUIDeviceBean>().m_lOperateStatus, qint64(22));
    QVERIFY(svc.findChildren<QNetworkReply *>().isEmpty());
    // Runs the event loop briefly, so that a connection started by mistake would have time to
    // reach the server and be counted.
    QTest::qWait(50);
    QCOMPARE(m_server->connectionCount(), 0);
}

void TestUgdThread::updateReplyOutcomes_data()
{
    QTest::addColumn<CLoopbackHttpServer::Reply>("reply");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("description");
    using R = CLoopbackHttpServer::Reply;
    QTest::newRow("newer") << R::ok(updateReply("true", "http://d/x")) << qint64(23) << "http://d/x"
                           << "Notes";
    // Only the lower-case word true announces a new version. The address in the reply is then
    // ignored and the description becomes a fixed text.
    QTest::newRow("uf TRUE is up to date") << R::ok(updateReply("TRUE", "http://d/x")) << qint64(23) << ""
                                           << "Already the latest";
    QTest::newRow("uf false") << R::ok(updateReply("false", "http://d/x")) << qint64(23) << ""
                              << "Already the latest";
    // As with the query reply, the last of two equal elements wins. The reply has no vd element,
    // so the description is empty.
    QTest::newRow("url twice takes last")
        << R::ok("<root><t>Update</t><uf>true</uf><url>a</url><url>http://d/b</url></root>") << qint64(23)
        << "http://d/b"
        << "";
    // The 23 here is left over from the accepted query that precedes every row, not a result of
    // this reply. The answer signal is still emitted.
    QTest::newRow("wrong t changes nothing")
        << R::ok("<root><t>Query</t><uf>true</uf><url>u</url></root>") << qint64(23) << ""
        << "";
    QTest::newRow("malformed changes nothing") << R::ok("<root><t>Update</t><uf>true</uf>") << qint64(23) << ""
                                               << "";
    QTest::newRow("http error") << R::error(404, "Not Found") << qint64(24) << ""
                                << "";
    QTest::newRow("never answers") << R::never() << qint64(24) << ""
                                   << "";
}

void TestUgdThread::updateReplyOutcomes()
{
    QFETCH(CLoopbackHttpServer::Reply, reply);
    QFETCH(qint64, status);
    QFETCH(QString, url);
    QFETCH(QString, description);
    // A new service per row starts with no address or description, so an empty expected value
    // means that the reply did not set it.
    CUgdThread svc;
    acceptQuery(svc);
    // Shortened only after the preparatory query, which thus runs with the default timeout.
    CUgdProtocol::setTimeoutMs(300);
    m_server->queueReply("/u", reply);
    QSignalSpy ret(&svc, &CUgdThread::sigCheckUpdateRet);
    svc.onCheckUpdate(toolBean());
    QVERIFY(ret.wait(kTestWaitMs));
    QCOMPARE(ret.size(), 1);
    const CUIDeviceBean bean = ret.first().first().value<CUIDeviceBean>();
    QCOMPARE(bean.m_lOperateStatus, status);
    QCOMPARE(bean.m_strPackageUrl, url);
    QCOMPARE(bean.m_strVersionDesc, description);
}

// The service keeps its own bean between checks. The first reply stores an address; the second
// says there is nothing newer, changes the description and leaves the address alone. The bean
// passed to the second check carries no address, so the value can only come from the service.
void TestUgdThread::upToDateAnswerKeepsEarlierDownloadAddress()
{
    CUgdThread svc;
    acceptQuery(svc);
    QSignalSpy ret(&svc, &CUgdThread::sigCheckUpdateRet);
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateReply("true", "http://d/new.dmg")));
    svc.onCheckUpdate(toolBean());
    QVERIFY(ret.wait(kTestWaitMs));
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateReply("false", "")));
    svc.onCheckUpdate(toolBean());
    QVERIFY(ret.wait(kTestWaitMs));
    const CUIDeviceBean bean = ret.last().first().value<CUIDeviceBean>();
    QCOMPARE(bean.m_strVersionDesc, QStringLiteral("Already the latest"));
    QCOMPARE(bean.m_strPackageUrl, QStringLiteral("http://d/new.dmg"));
    QCOMPARE(bean.m_lOperateStatus, qint64(23));
}

void TestUgdThread::noHostConfiguredSendsNothing_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("empty") << "";
    // Host and port are followed by a path, so the value is treated like an empty one and the
    // service counts as not configured.
    QTest::newRow("not host:port") << "127.0.0.1:1/evil";
}

void TestUgdThread::noHostConfiguredSendsNothing()
{
    QFETCH(QString, host);
    CUgdThread svc;
    svc.init(configFor(host));
    QVERIFY(!svc.isConfigured());
    QSignalSpy end(&svc, &CUgdThread::sigQueryUgdSvcEnd);
    QSignalSpy ret(&svc, &CUgdThread::sigCheckUpdateRet);
    svc.onQueryUgdSvc();
    svc.onCheckUpdate(toolBean());
    // Both slots answer during the call when no host is usable: the query with false, the check
    // with status 22. Callers therefore get a signal in this case as well.
    QCOMPARE(end.size(), 1);
    QCOMPARE(end.first().first().toBool(), false);
    QCOMPARE(ret.size(), 1);
    QCOMPARE(ret.first().first().value<CUIDeviceBean>().m_lOperateStatus, qint64(22));
    QVERIFY(svc.findChildren<QNetworkReply *>().isEmpty());
    QTest::qWait(50);
    QCOMPARE(m_server->connectionCount(), 0);
}

// Shows which host is chosen as settings are added: the own host first, the partner host once
// customized is 1, and the web host for the report address when it is set as well. Calling init
// again replaces the earlier choice.
void TestUgdThread::endpointFollowsProductRules()
{
    CUgdThread svc;
    stUgdSvcConfig cfg = configFor("own.example");
    cfg.partnerCloudHost = "partner.example:81";
    svc.init(cfg);
    QCOMPARE(svc.queryUrl(), QStringLiteral("http://own.example/u"));
    QCOMPARE(svc.reportUrl(), QStringLiteral("http://own.example/v2/s"));
    // Configuration alone gives no update address; that needs an accepted query reply.
    QVERIFY(svc.updateUrl().isEmpty());
    cfg.customized = 1;
    svc.init(cfg);
    QCOMPARE(svc.queryUrl(), QStringLiteral("http://partner.example:81/u"));
    cfg.cloudweb = "web.example";
    svc.init(cfg);
    QCOMPARE(svc.reportUrl(), QStringLiteral("http://web.example/v2/s"));
}

void TestUgdThread::initReadsHostsAndSerialFromSettings()
{
    // A separate directory for this test, so the settings changed below are not those of the log
    // directory shared by the run.
    CTestAppDir appDir;
    CCustomizedProduct::instance()->load();
    QVERIFY(CUgdThread::instance());

    // A fresh installation: the host settings exist but are empty, so nothing is sent.
    CUgdThread svc;
    svc.init();
    QVERIFY(!svc.isConfigured());
    QVERIFY(getCfgValue(CUgdProtocol::kCloudHostKey).toString().isEmpty());
    QCOMPARE(getCfgValue(CUgdProtocol::kClientSerialKey).toString(), QString::fromLatin1(kSerial));
    QSignalSpy end(&svc, &CUgdThread::sigQueryUgdSvcEnd);
    svc.onQueryUgdSvc();
    QCOMPARE(end.size(), 1);
    QTest::qWait(50);
    QCOMPARE(m_server->connectionCount(), 0);

    setCfgValue(CUgdProtocol::kCloudHostKey, m_server->hostPort());
    setCfgValue(CUgdProtocol::kClientSerialKey, QStringLiteral("SERIAL-B"));
    // Settings are read when init is called, so the changed host and serial take effect only after
    // this second call.
    svc.init();
    QVERIFY(svc.isConfigured());
    // The reply must carry the new serial to be accepted, which shows that the configured serial
    // is used for checking replies as well as for sending. The address in ua is not contacted, as
    // no update check follows.
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(queryReply("Query", "127.0.0.1:9", "SERIAL-B")));
    svc.onQueryUgdSvc();
    QVERIFY(end.wait(kTestWaitMs));
    // The first entry is the false from the unconfigured query above.
    QCOMPARE(end.last().first().toBool(), true);
    QVERIFY(m_server->requestsTo("/u").first().body.contains("<sn>SERIAL-B</sn>"));
    QVERIFY(m_server->waitForRequests(2));
    QVERIFY(m_server->requestsTo("/v2/s").first().body.contains("\"al\":\"Eng\""));
    QCOMPARE(CUgdThread::getAppLanguage(), QStringLiteral("Eng"));
}

void TestUgdThread::failuresAreLoggedWithUrlAndCode()
{
    CUgdThread svc;
    acceptQuery(svc);
    const QString base = QStringLiteral("http://%1").arg(m_server->hostPort());

    // Replaces the standing answer, so the report sent with the next query fails too and gets its
    // own log line.
    m_server->setStandingReply("/v2/s", CLoopbackHttpServer::Reply::error(500, "Internal Server Error"));
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::error(500, "Internal Server Error"));
    QSignalSpy end(&svc, &CUgdThread::sigQueryUgdSvcEnd);
    svc.onQueryUgdSvc();
    QVERIFY(end.wait(kTestWaitMs));
    // Two requests come from the preparatory query and two from the failing one. Their arrival at
    // the server does not mean that the service has handled the replies, hence the short wait that
    // follows.
    QVERIFY(m_server->waitForRequests(4));
    QTest::qWait(50);

    m_server->queueReply("/u", CLoopbackHttpServer::Reply::error(404, "Not Found"));
    QSignalSpy ret(&svc, &CUgdThread::sigCheckUpdateRet);
    svc.onCheckUpdate(toolBean());
    QVERIFY(ret.wait(kTestWaitMs));

    const QString log = readLog();
    // The log holds Qt's error number, not the HTTP status: 500 appears as InternalServerError,
    // which is 401, and 404 as ContentNotFoundError, which is 203.
    const int serverError = int(QNetworkReply::InternalServerError);
    QVERIFY2(
        log.contains(
            QStringLiteral("query upgrade server failed, Cloud Svr: %1/u, ErrorCode:%2.").arg(base).arg(serverError)),
        qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("send collection information failed, Collection Svr: %1/v2/s, "
                                         "ErrorCode:%2.")
                              .arg(base)
                              .arg(serverError)),
             qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("checking failed, Upgrade Svr: %1/u, ErrorCode:%2.")
                              .arg(base)
                              .arg(int(QNetworkReply::ContentNotFoundError))),
             qPrintable(log));
}

// These texts go into the usage report, so changing one also changes the body expected in the
// exact request test.
void TestUgdThread::machineTexts()
{
    QCOMPARE(CUgdThread::getModelName(), QStringLiteral("mac mini"));
    QCOMPARE(CUgdThread::getModelVersion(), QStringLiteral("1.1.0"));
    QCOMPARE(CUgdThread::getHwInfo(), QString());
    QCOMPARE(CUgdThread::getCpuInfo(), QStringLiteral("CPU:"));
    QCOMPARE(CUgdThread::getGpuInfo(), QStringLiteral("GC:"));
}

void TestUgdThread::macIsFirstUpRunningNonLoopback_data()
{
    using F = QNetworkInterface::InterfaceFlags;
    using L = QList<QPair<F, QString>>;
    // Both flags are needed together; the rows below also offer each one alone.
    const F upRun = F(QNetworkInterface::IsUp | QNetworkInterface::IsRunning);
    QTest::addColumn<L>("interfaces");
    QTest::addColumn<QString>("mac");
    QTest::newRow("none") << L() << "";
    QTest::newRow("loopback only") << L{{upRun | QNetworkInterface::IsLoopBack, "00:00:00:00:00:00"}} << "";
    // One interface is up but not running, the other running but not up. Neither qualifies, and
    // the result is an empty text.
    QTest::newRow("down and not running")
        << L{{F(QNetworkInterface::IsUp), "AA:00:00:00:00:01"}, {F(QNetworkInterface::IsRunning), "AA:00:00:00:00:02"}}
        << "";
    // The loopback entry is skipped and two entries qualify; list order decides, so the address
    // ending in 01 is returned.
    QTest::newRow("first qualifying") << L{{upRun | QNetworkInterface::IsLoopBack, "00:00:00:00:00:00"},
                                           {upRun, "AA:BB:CC:DD:EE:01"},
                                           {upRun, "AA:BB:CC:DD:EE:02"}}
                                      << "AA:BB:CC:DD:EE:01";
}

void TestUgdThread::macIsFirstUpRunningNonLoopback()
{
    using L = QList<QPair<QNetworkInterface::InterfaceFlags, QString>>;
    QFETCH(L, interfaces);
    QFETCH(QString, mac);
    // The selection works on a plain list of flags and addresses, so it can be tested without
    // depending on the machine's real interfaces.
    QCOMPARE(CUgdThread::firstQualifyingMac(interfaces), mac);
}

// Creates a core application without a display, which is enough for the event loop that sockets
// and spies need. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestUgdThread)
#include "tst_ugdthread.moc"
