// The solution service client against a loopback HTTPS server whose certificate authority the test
// makes: the four requests (paths, bodies, headers), the reply parsers, the refusal of a certificate
// nobody trusts, the services left unconfigured, and waits that end only with their own reply.

#include "common/common_func.h"
#include "solution/ugd_solutionService.h"
#include "support/loopbackhttpserver.h"
#include "support/testcertauthority.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <functional>

using Request = std::function<QNetworkReply *(CSolutionServiceClient &)>;
// QTest keeps column values in QVariants, so a type used with addColumn has to be declared to the
// meta type system. Without this line addColumn<Request> and QFETCH(Request, request) would not
// compile.
Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(CLoopbackHttpServer::Reply)

namespace {
const QByteArray kProfileList = "/private/devops/solution/profile/list";
const QByteArray kDetail = "/private/devops/solution/detail/get";
const QByteArray kLatest = "/private/devops/solution/latest/get";
const QByteArray kDownloadUrl = "/openapi/plxs/version/downloadurl/get";

// Adjacent raw strings join into one JSON text, so a piece must end exactly where the next one
// goes on. Both times are in seconds, and they differ by 100 so that swapped fields would show up
// in detailReplyFillsEveryField.
const QByteArray kDetailReply =
    R"({"data":{"solution":{"id":"s-9","type":"NVR","name":"Retail","description":"Spring line-up",)"
    R"("version":"V3.2","publishTime":1700000000,"lastModifyTime":1700000100,)"
    R"("fileUrl":"https://127.0.0.1/t.csv","diffDescriptionFileUrl":"https://127.0.0.1/notes.html"}}})";

// A reply as the network hands it over when a server closes the connection early and the stack takes
// that for the end: finished, without error, with fewer bytes than its Content-Length declares.
class CFinishedReply : public QNetworkReply
{
public:
    // The declared length is stored as a header only and is never compared with the body here;
    // that comparison is what the client is tested for. For example, a 28-byte body with 4000
    // declared still looks like a finished 200 reply.
    CFinishedReply(const QUrl &url, const QByteArray &body, qint64 declared, QObject *parent)
        : QNetworkReply(parent)
        , m_body(body)
    {
        setRequest(QNetworkRequest(url));
        setUrl(url);
        setOperation(QNetworkAccessManager::PostOperation);
        setHeader(QNetworkRequest::ContentLengthHeader, declared);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        // A QIODevice hands out data only once it is open, so without this the client would read
        // nothing at all instead of a short body.
        open(QIODevice::ReadOnly);
        // This only sets the state that isFinished() reports. It emits no signal, so the test has
        // to announce the reply itself through the manager.
        setFinished(true);
    }
    void abort() override {}
    // The unread rest of the body plus what QIODevice has already buffered. Leaving out the base
    // class's share would under-report the bytes after a peek or a buffered read.
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The smaller of the caller's room and the unread rest, so a read can neither overrun the
        // buffer nor run past the end of m_body.
        const qint64 n = qMin<qint64>(maxSize, m_body.size() - m_read);
        // -1 tells QIODevice that no more data will come, whereas 0 would mean nothing just now.
        if (n <= 0)
            return -1;
        std::memcpy(data, m_body.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }

private:
    QByteArray m_body;
    // Offset of the next unread byte. It runs from 0 to m_body.size() and moves only in readData.
    qint64 m_read = 0;
};

// The case the requests are made from. The detail request sends its name and version, the latest
// request its name and type, so all three fields have to be set for the expected bodies to match.
CUgdCaseDetailInfo retailCase()
{
    CUgdCaseDetailInfo info;
    info.type = QStringLiteral("NVR");
    info.name = QStringLiteral("Retail");
    info.version = QStringLiteral("V3.2");
    return info;
}
} // namespace

class TestSolutionService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest runs init and cleanup around each data row, not just around each function, so a row
    // starts with a fresh server and freshly written host settings.
    void init();
    void cleanup();

    void requestsCarryTheirPathAndBody_data();
    void requestsCarryTheirPathAndBody();
    void detailReplyFillsEveryField();
    void profileListParser_data();
    void profileListParser();
    void detailParserTimesAndBadBodies_data();
    void detailParserTimesAndBadBodies();
    void downloadUrlParser_data();
    void downloadUrlParser();
    void untrustedCertificateIsRefused();
    void failedDownloadUrlQueryEmitsEmptyOnce();
    void unconfiguredServicesSendNothing();
    void timedOutWaitAbortsItsRequestAndIgnoresOthers();
    void failedReplyKeepsTheDetail();
    void unreadableRepliesAreErrorsWithTheirReason_data();
    void unreadableRepliesAreErrorsWithTheirReason();
    void bodyShorterThanItsLengthIsUnreadable_data();
    void bodyShorterThanItsLengthIsUnreadable();

private:
    std::unique_ptr<CSolutionServiceClient> trustedClient() const;

    // Made once for the whole run and shared by the tests: it signs the server's certificate in
    // init and is the extra authority that trustedClient hands to the client.
    CTestCertAuthority m_ca;
    std::unique_ptr<CLoopbackHttpServer> m_server;
};

void TestSolutionService::initTestCase()
{
    // When initTestCase fails, QtTest runs none of the test functions, so a missing certificate is
    // reported once, with its reason, rather than as a failure of every test.
    QVERIFY2(m_ca.create(), qPrintable(m_ca.error()));
}

void TestSolutionService::init()
{
    m_server = std::make_unique<CLoopbackHttpServer>();
    // The certificate and key are set before start(), so the first connection already meets a TLS
    // server. The host settings below are written only after the server is up, because they carry
    // its port.
    m_server->useTls(m_ca.serverCertificate(), m_ca.serverKey());
    QVERIFY(m_server->start());
    // Both services point at the same server, so one request log covers the solution paths and the
    // download address path. Writing the keys before each row also undoes what
    // unconfiguredServicesSendNothing puts there.
    setCfgValue(CSolutionServiceClient::kSolutionHostKey, m_server->hostPort());
    setCfgValue(CSolutionServiceClient::kVersionHostKey, m_server->hostPort());
}

void TestSolutionService::cleanup()
{
    // Destroys the server along with its queued replies and recorded requests, so that counts such
    // as requests.size() == 1 hold for one row alone.
    m_server.reset();
}

std::unique_ptr<CSolutionServiceClient> TestSolutionService::trustedClient() const
{
    auto client = std::make_unique<CSolutionServiceClient>();
    // Without this authority the handshake fails and no request gets through, as
    // untrustedCertificateIsRefused shows with a plain client.
    client->setExtraCaCertificates({m_ca.caCertificate()});
    return client;
}

void TestSolutionService::requestsCarryTheirPathAndBody_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");

    // The rows hold callables instead of replies because QtTest builds the table before init has
    // started a server and before a client exists. The bodies are compared byte for byte, hence
    // keys in alphabetical order and no spaces.
    QTest::newRow("profile list") << Request([](CSolutionServiceClient &c) { return c.querySolutionProfileList(); })
                                  << kProfileList << QByteArray(R"({"brand":"quartel"})");
    QTest::newRow("detail") << Request([](CSolutionServiceClient &c) { return c.getSolutionDetail(retailCase()); })
                            << kDetail << QByteArray(R"({"brand":"quartel","name":"Retail","version":"V3.2"})");
    QTest::newRow("latest") << Request([](CSolutionServiceClient &c) { return c.getLatestSolution(retailCase()); })
                            << kLatest << QByteArray(R"({"brand":"quartel","name":"Retail","type":"NVR"})");
    // Of the three arguments only the first reaches the body, as externalVersion. Unlike the
    // solution requests, this one carries no brand.
    QTest::newRow("download url") << Request([](CSolutionServiceClient &c) {
        return c.queryDevDownloadUrl("V5.1.2.7", "127.0.1.3", "V5.1.0.2");
    }) << kDownloadUrl << QByteArray(R"({"externalVersion":"V5.1.2.7"})");
    // An empty version leaves the key out altogether instead of sending an empty string, so the
    // body shrinks to two bytes.
    QTest::newRow("download url without version")
        << Request([](CSolutionServiceClient &c) { return c.queryDevDownloadUrl(QString(), "127.0.1.3", "V5.1.0.2"); })
        << kDownloadUrl << QByteArray("{}");
}

void TestSolutionService::requestsCarryTheirPathAndBody()
{
    QFETCH(Request, request);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    // An empty object is valid JSON without any of the expected keys. It has to count as success,
    // so the waits below return 0 for the download address rows too, although no address came
    // back.
    m_server->setStandingReply(path, CLoopbackHttpServer::Reply::ok("{}", "application/json"));
    auto client = trustedClient();
    QNetworkReply *reply = request(*client);
    QVERIFY(reply);
    // The scheme is read before the wait, while the reply is certainly still there. The test does
    // not touch the pointer after waitForReply has returned.
    QCOMPARE(reply->url().scheme(), QStringLiteral("https"));
    QCOMPARE(client->waitForReply(reply), 0);
    QCOMPARE(client->lastError(), 0);
    const QList<CLoopbackHttpServer::Request> requests = m_server->requests();
    // Exactly one request: a retry or an extra query on the side would fail here.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    QCOMPARE(requests.first().target, path);
    QCOMPARE(requests.first().body, body);
    QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(requests.first().header("Content-Length"), QByteArray::number(body.size()));
}

void TestSolutionService::detailReplyFillsEveryField()
{
    m_server->queueReply(kDetail, CLoopbackHttpServer::Reply::ok(kDetailReply, "application/json"));
    auto client = trustedClient();
    // The spy is attached before the request goes out, because the signal is emitted while
    // waitForReply is still running.
    QSignalSpy changed(client.get(), &CSolutionServiceClient::sigCaseDetailChanged);
    QCOMPARE(client->waitForReply(client->getSolutionDetail(retailCase())), 0);
    QCOMPARE(changed.count(), 1);
    const CUgdCaseDetailInfo info = client->caseDetail();
    QCOMPARE(info.id, QStringLiteral("s-9"));
    QCOMPARE(info.type, QStringLiteral("NVR"));
    QCOMPARE(info.name, QStringLiteral("Retail"));
    QCOMPARE(info.description, QStringLiteral("Spring line-up"));
    QCOMPARE(info.version, QStringLiteral("V3.2"));
    QCOMPARE(info.publishTime, qint64(1700000000));
    QCOMPARE(info.lastModifyTime, qint64(1700000100));
    QCOMPARE(info.fileUrl, QStringLiteral("https://127.0.0.1/t.csv"));
    QCOMPARE(info.diffDescriptionFileUrl, QStringLiteral("https://127.0.0.1/notes.html"));
}

void TestSolutionService::profileListParser_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("firstVersions");

    // The second entry has no versionList and must still be kept. Only the first entry's versions
    // are compared, so the expected list is V1 and V2.
    QTest::newRow("two solutions")
        << QByteArray(R"({"data":{"solutionList":[{"id":"1","type":"IPC","name":"Office","versionList":["V1","V2"]},)"
                      R"({"id":"2","type":"NVR","name":"Retail"}]}})")
        << QStringList{"Office", "Retail"} << QStringList{"V1", "V2"};
    // An empty entry is not dropped: it yields one profile with an empty name and no versions.
    // That differs from the rows below, where the result has no profile at all.
    QTest::newRow("missing keys in an entry")
        << QByteArray(R"({"data":{"solutionList":[{}]}})") << QStringList{""} << QStringList{};
    QTest::newRow("no solutionList") << QByteArray(R"({"data":{}})") << QStringList{} << QStringList{};
    QTest::newRow("no data") << QByteArray(R"({"code":0})") << QStringList{} << QStringList{};
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << QStringList{} << QStringList{};
    // The 200 opening brackets are never closed, so this body is incomplete JSON as well as deeply
    // nested. It must give an empty list and not a crash.
    QTest::newRow("too deep") << QByteArray(200, '[') << QStringList{} << QStringList{};
}

void TestSolutionService::profileListParser()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, names);
    QFETCH(QStringList, firstVersions);
    const QList<stSolutionProfile> profiles = CSolutionServiceClient::parseSolutionProfileList(body);
    QStringList got;
    for (const stSolutionProfile &profile : profiles)
        got << profile.name;
    QCOMPARE(got, names);
    // first() must not be called on an empty list, so rows without profiles compare an empty
    // string list instead.
    QCOMPARE(profiles.isEmpty() ? QStringList() : profiles.first().versionList, firstVersions);
}

void TestSolutionService::detailParserTimesAndBadBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("publishTime");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileUrl");

    // The time is accepted up to the range of a signed 32-bit number: 2000000000 lies below
    // 2147483647 and comes through unchanged.
    QTest::newRow("seconds fit 32 bits")
        << QByteArray(R"({"data":{"solution":{"name":"A","publishTime":2000000000,"fileUrl":"https://h/f"}}})")
        << qint64(2000000000) << "A"
        << "https://h/f";
    // 1700000000000 is far beyond 32 bits. The parser gives 0 for it and neither cuts it down nor
    // converts it to seconds.
    QTest::newRow("milliseconds give 0") << QByteArray(
                                                R"({"data":{"solution":{"name":"A","publishTime":1700000000000}}})")
                                         << qint64(0) << "A"
                                         << "";
    QTest::newRow("missing time gives 0") << QByteArray(R"({"data":{"solution":{"name":"A"}}})") << qint64(0) << "A"
                                          << "";
    QTest::newRow("no solution object") << QByteArray(R"({"data":{}})") << qint64(0) << ""
                                        << "";
    // -1 is the value a fresh CUgdCaseDetailInfo starts with. It tells a body that could not be
    // parsed from a parsed one without a time, which gives 0.
    QTest::newRow("not JSON keeps the defaults") << QByteArray("oops") << qint64(-1) << ""
                                                 << "";
}

void TestSolutionService::detailParserTimesAndBadBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, publishTime);
    QFETCH(QString, name);
    QFETCH(QString, fileUrl);
    const CUgdCaseDetailInfo info = CSolutionServiceClient::parseSolutionDetail(body);
    QCOMPARE(info.publishTime, publishTime);
    QCOMPARE(info.name, name);
    QCOMPARE(info.fileUrl, fileUrl);
}

void TestSolutionService::downloadUrlParser_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("address");

    QTest::newRow("https address") << QByteArray(R"({"data":{"path":"https://127.0.0.1/fw/V5.bin"}})")
                                   << "https://127.0.0.1/fw/V5.bin";
    QTest::newRow("http address") << QByteArray(R"({"data":{"path":"http://127.0.0.1/fw.bin"}})")
                                  << "http://127.0.0.1/fw.bin";
    // Only http and https addresses are passed on. Any other scheme gives the same empty string as
    // a missing path, so the parser's result alone does not tell the two apart.
    QTest::newRow("file address refused") << QByteArray(R"({"data":{"path":"file:///etc/passwd"}})") << "";
    QTest::newRow("no path") << QByteArray(R"({"data":{}})") << "";
    QTest::newRow("not JSON") << QByteArray("502 Bad Gateway") << "";
}

void TestSolutionService::downloadUrlParser()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, address);
    QCOMPARE(CSolutionServiceClient::parseDownloadUrl(body), address);
}

void TestSolutionService::untrustedCertificateIsRefused()
{
    // The prepared list holds one entry, so a client that accepted the certificate would end up
    // with a profile. That is what gives the isEmpty check below its meaning.
    m_server->setStandingReply(kProfileList, CLoopbackHttpServer::Reply::ok(R"({"data":{"solutionList":[{}]}})"));
    CSolutionServiceClient client; // trusts only the system's authorities
    // Network failures are reported as Qt's own NetworkError number, both as the result of the
    // wait and through lastError.
    QCOMPARE(client.waitForReply(client.querySolutionProfileList()), int(QNetworkReply::SslHandshakeFailedError));
    QCOMPARE(client.lastError(), int(QNetworkReply::SslHandshakeFailedError));
    QVERIFY(client.profileList().isEmpty());
    // The server never saw a request, since the connection was given up during the handshake,
    // before any HTTP was sent.
    QCOMPARE(m_server->requestCount(), 0);
}

void TestSolutionService::failedDownloadUrlQueryEmitsEmptyOnce()
{
    m_server->queueReply(kDownloadUrl, CLoopbackHttpServer::Reply::error(500, "Internal Server Error"));
    auto client = trustedClient();
    QSignalSpy urls(client.get(), &CSolutionServiceClient::sigQueryDownloadUrl);
    QCOMPARE(client->waitForReply(client->queryDevDownloadUrl("V1.2.3.4", "127.0.1.3", "V1.0.0.0")),
             int(QNetworkReply::InternalServerError));
    // Runs the event loop a little longer so that a second, late emission would be counted.
    // Without it the check for exactly one signal could pass too early.
    QTest::qWait(50);
    QCOMPARE(urls.count(), 1);
    QCOMPARE(urls.first().first().toString(), QString());

    // The same client then succeeds, which shows that a failure does not stick. The spy keeps
    // counting, so 2 means one answer for each of the two queries.
    m_server->queueReply(kDownloadUrl, CLoopbackHttpServer::Reply::ok(R"({"data":{"path":"https://127.0.0.1/p.bin"}})",
                                                                      "application/json"));
    QCOMPARE(client->waitForReply(client->queryDevDownloadUrl("V1.2.3.4", "127.0.1.3", "V1.0.0.0")), 0);
    QCOMPARE(urls.count(), 2);
    QCOMPARE(urls.last().first().toString(), QStringLiteral("https://127.0.0.1/p.bin"));
}

void TestSolutionService::unconfiguredServicesSendNothing()
{
    // Two ways of being unconfigured: an empty host, and one that is no plain host and port
    // because it holds a path and a space. Both must give a null reply.
    setCfgValue(CSolutionServiceClient::kSolutionHostKey, QString());
    setCfgValue(CSolutionServiceClient::kVersionHostKey, QStringLiteral("127.0.0.1/evil path"));
    auto client = trustedClient();
    QSignalSpy urls(client.get(), &CSolutionServiceClient::sigQueryDownloadUrl);
    QVERIFY(!client->querySolutionProfileList());
    QVERIFY(!client->getSolutionDetail(retailCase()));
    // Waiting on the null reply of a refused query is allowed and returns -1 at once, so callers
    // may pass a query's result straight to waitForReply.
    QCOMPARE(client->waitForReply(nullptr), -1);
    QCOMPARE(client->lastError(), -1);
    // The download-address chain still gets its one answer, from the event loop.
    QVERIFY(!client->queryDevDownloadUrl("V1", "127.0.1.3", "V0"));
    // Nothing may be emitted inside the call itself: the count is still 0 here and reaches 1 only
    // once QTRY_COMPARE runs the event loop.
    QCOMPARE(urls.count(), 0);
    QTRY_COMPARE(urls.count(), 1);
    QCOMPARE(urls.first().first().toString(), QString());
    // Connections are counted and not requests, so even an attempt that opened a socket and sent
    // nothing would fail.
    QCOMPARE(m_server->connectionCount(), 0);
}

void TestSolutionService::timedOutWaitAbortsItsRequestAndIgnoresOthers()
{
    // The detail is never answered, so the wait on it can end only by its timeout and the test
    // lasts as long as the wait set below.
    m_server->setStandingReply(kDetail, CLoopbackHttpServer::Reply::never());
    // The profile list comes in pieces and ends while the detail is being waited for.
    auto slow = CLoopbackHttpServer::Reply::slowBody(R"({"data":{"solutionList":[{"name":"Office"}]}})", 8, 40);
    m_server->setStandingReply(kProfileList, slow);
    auto client = trustedClient();
    // Long enough for the list's pieces to arrive on a loaded machine: the list must end during the wait.
    client->setWaitMs(8000);
    QSignalSpy listChanged(client.get(), &CSolutionServiceClient::sigProfileListChanged);
    // Both requests are under way before the wait starts, and only the detail is waited for. If
    // the list's end released the wait, the result below would not be -1.
    QNetworkReply *list = client->querySolutionProfileList();
    QNetworkReply *detail = client->getSolutionDetail(retailCase());
    QVERIFY(list && detail);
    // A QPointer turns null when its object is deleted, so the test can watch the reply go away
    // without touching a dangling pointer.
    QPointer<QNetworkReply> detailGuard(detail);
    QCOMPARE(client->waitForReply(detail), -1);
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(client->profileList().value(0).name, QStringLiteral("Office"));
    QCOMPARE(client->lastError(), -1);
    // The timed-out request was aborted, not left running.
    QTRY_VERIFY(detailGuard.isNull());
}

void TestSolutionService::failedReplyKeepsTheDetail()
{
    // Queued for the detail path only. The latest path gets no reply in this test, and the
    // loopback server answers it with 404.
    m_server->queueReply(kDetail, CLoopbackHttpServer::Reply::ok(kDetailReply, "application/json"));
    auto client = trustedClient();
    QCOMPARE(client->waitForReply(client->getSolutionDetail(retailCase())), 0);
    QCOMPARE(client->caseDetail().name, QStringLiteral("Retail"));
    // A 404 on the latest-version path fails without touching the detail.
    QCOMPARE(client->waitForReply(client->getLatestSolution(retailCase())), int(QNetworkReply::ContentNotFoundError));
    QCOMPARE(client->caseDetail().name, QStringLiteral("Retail"));
}

void TestSolutionService::unreadableRepliesAreErrorsWithTheirReason_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<CLoopbackHttpServer::Reply>("reply");
    QTest::addColumn<QString>("reason");
    const Request list([](CSolutionServiceClient &c) { return c.querySolutionProfileList(); });
    const Request detail([](CSolutionServiceClient &c) { return c.getSolutionDetail(retailCase()); });
    const Request latest([](CSolutionServiceClient &c) { return c.getLatestSolution(retailCase()); });
    const Request address(
        [](CSolutionServiceClient &c) { return c.queryDevDownloadUrl("V1.2.3.4", "127.0.1.3", "V1.0.0.0"); });
    // The content type claims JSON although the body is HTML, so the client has to judge by the
    // body and not by the header.
    const auto notJson = CLoopbackHttpServer::Reply::ok("<html>busy</html>", "application/json");
    // Whole JSON as far as it goes: only its declared length shows that the rest is missing.
    const auto cut = CLoopbackHttpServer::Reply::shortBody(R"({"data":{"solutionList":[]}})", 4000);
    // The reason is only the beginning of the expected text, as the test compares it with
    // startsWith. In the cut rows, 28 is the size of the body prepared above and 4000 the length
    // declared for it.
    QTest::newRow("list not JSON") << list << kProfileList << notJson << "the answer is not JSON";
    QTest::newRow("list cut short") << list << kProfileList << cut << "the answer was cut short (28 of 4000 bytes)";
    QTest::newRow("detail not JSON") << detail << kDetail << notJson << "the answer is not JSON";
    QTest::newRow("detail cut short") << detail << kDetail << cut << "the answer was cut short (28 of 4000 bytes)";
    QTest::newRow("latest not JSON") << latest << kLatest << notJson << "the answer is not JSON";
    QTest::newRow("address not JSON") << address << kDownloadUrl << notJson << "the answer is not JSON";
    QTest::newRow("address not http or https")
        << address << kDownloadUrl
        << CLoopbackHttpServer::Reply::ok(R"({"data":{"path":"file:///etc/passwd"}})", "application/json")
        << "the download address is not an http or https address";
}

void TestSolutionService::unreadableRepliesAreErrorsWithTheirReason()
{
    QFETCH(Request, request);
    QFETCH(QByteArray, path);
    QFETCH(CLoopbackHttpServer::Reply, reply);
    QFETCH(QString, reason);
    auto client = trustedClient();
    // What the client holds from the good answers before.
    m_server->queueReply(kProfileList, CLoopbackHttpServer::Reply::ok(
                                           R"({"data":{"solutionList":[{"name":"Office"}]}})", "application/json"));
    m_server->queueReply(kDetail, CLoopbackHttpServer::Reply::ok(kDetailReply, "application/json"));
    QCOMPARE(client->waitForReply(client->querySolutionProfileList()), 0);
    QCOMPARE(client->waitForReply(client->getSolutionDetail(retailCase())), 0);
    // The spies come after the two good answers, so their counts start at 0 and show only what the
    // bad replies cause.
    QSignalSpy urls(client.get(), &CSolutionServiceClient::sigQueryDownloadUrl);
    QSignalSpy listChanged(client.get(), &CSolutionServiceClient::sigProfileListChanged);
    QSignalSpy detailChanged(client.get(), &CSolutionServiceClient::sigCaseDetailChanged);
    // A cut answer may also end as a network error; either way it is never a success. Several runs
    // meet both.
    for (int run = 0; run < 5; ++run) {
        // A queued reply serves one request, so one is queued for each run.
        m_server->queueReply(path, reply);
        const int error = client->waitForReply(request(*client));
        // Neither a success (0) nor a timeout (-1). The exact code is left open because a cut
        // answer can end in two ways, and the text is checked only when the client itself found
        // the answer unreadable.
        QVERIFY(error != 0 && error != -1);
        QCOMPARE(client->lastError(), error);
        if (error == CSolutionServiceClient::kUnreadableReply)
            QVERIFY2(client->failureText(error).startsWith(QStringLiteral("The service's answer could not be read: ") +
                                                           reason),
                     qPrintable(client->failureText(error)));
    }
    QCOMPARE(listChanged.count(), 0);
    QCOMPARE(detailChanged.count(), 0);
    QCOMPARE(client->profileList().value(0).name, QStringLiteral("Office"));
    QCOMPARE(client->caseDetail().fileUrl, QStringLiteral("https://127.0.0.1/t.csv"));
    // Five runs give five empty addresses: a failed query still answers whoever waits for an
    // address, once each time.
    if (path == kDownloadUrl) {
        QCOMPARE(urls.count(), 5);
        for (const QList<QVariant> &answer : urls)
            QVERIFY(answer.first().toString().isEmpty());
    }
}

void TestSolutionService::bodyShorterThanItsLengthIsUnreadable_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    // Each a whole JSON document as far as it goes.
    QTest::newRow("profile list") << kProfileList << QByteArray(R"({"data":{"solutionList":[]}})");
    QTest::newRow("detail") << kDetail << QByteArray(R"({"data":{"solution":{"name":"Retail"}}})");
    QTest::newRow("download address") << kDownloadUrl << QByteArray(R"({"data":{"path":"https://h/f.bin"}})");
}

void TestSolutionService::bodyShorterThanItsLengthIsUnreadable()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    auto client = trustedClient();
    m_server->queueReply(kProfileList, CLoopbackHttpServer::Reply::ok(
                                           R"({"data":{"solutionList":[{"name":"Office"}]}})", "application/json"));
    QCOMPARE(client->waitForReply(client->querySolutionProfileList()), 0);
    QSignalSpy urls(client.get(), &CSolutionServiceClient::sigQueryDownloadUrl);
    QSignalSpy detailChanged(client.get(), &CSolutionServiceClient::sigCaseDetailChanged);
    // Relies on the client keeping its network manager as a QObject child. If that changes, the
    // test stops at the check below.
    auto *manager = client->findChild<QNetworkAccessManager *>();
    QVERIFY(manager);
    // The stand-alone reply carries no other sign of which query it belongs to, so its address has
    // to match the path of a real request.
    const QUrl url(QStringLiteral("https://%1%2").arg(m_server->hostPort(), QString::fromLatin1(path)));
    auto *reply = new CFinishedReply(url, body, 4000, manager);
    // Delivers the reply to the client's handler directly, without the network, which makes the
    // early end repeatable. The results are checked right after, so the handler has to do its work
    // within this call.
    emit manager->finished(reply);
    QCOMPARE(client->lastError(), CSolutionServiceClient::kUnreadableReply);
    // The text names the bytes received and declared: 28 of 4000 for the profile list, 39 for the
    // detail and 35 for the download address.
    QCOMPARE(client->failureText(client->lastError()),
             QStringLiteral("The service's answer could not be read: the answer was cut short (%1 of 4000 bytes)")
                 .arg(body.size()));
    QCOMPARE(client->profileList().value(0).name, QStringLiteral("Office"));
    QCOMPARE(detailChanged.count(), 0);
    // A cut download address still gives one empty answer, while the other two kinds must not emit
    // this signal at all.
    QCOMPARE(urls.count(), path == kDownloadUrl ? 1 : 0);
    if (!urls.isEmpty())
        QVERIFY(urls.first().first().toString().isEmpty());
}

// Generates main(). The moc file has to be included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestSolutionService)
#include "tst_solutionservice.moc"
