/*
 * Exercises the CUgdProtocol helpers in three stages: the exact bytes of request bodies, the
 * reading and refusal of replies, endpoints and addresses, and finally real requests against a
 * loopback HTTP server. Pure string tests need no network. The network tests arrange the server's
 * answer first, send through get or post, wait for the reply's finished signal, and then look at
 * the reply, the requests the server recorded, or both. The time-out and the deadline are static
 * settings shared by all tests, so they are put back after each one.
 */
#include "common/ugd_protocol.h"
#include "support/loopbackhttpserver.h"
#include "support/testenv.h"
#include "support/testwaits.h"

#include "common/common_func.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

// Qt Test runs the private slots in the order of declaration. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once for each row.
class TestUgdProtocol : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void queryBodyIsDeclarationRootTAndSn();
    void updateBodyKeepsOrderTrimsAndOmitsEmptyCt();
    void updateBodyCarriesCtWhenGiven();
    void usageReportIsCompactJsonWithDigest();
    void reportDigestWithoutMacIsDigestOfProductId();

    void queryReplyAcceptance_data();
    void queryReplyAcceptance();
    void updateReplyReading_data();
    void updateReplyReading();
    void downloadVersionReplyNeedsItsT();

    void endpointForms_data();
    void endpointForms();
    void urlsAreBuiltFromEndpointParts();
    void downloadVersionSegmentsAreEncoded();
    void packageAddressesOnlyHttpOrHttps_data();
    void packageAddressesOnlyHttpOrHttps();
    void cloudEndpointChoice_data();
    void cloudEndpointChoice();
    void clientSerialSettingHasDefault();
    void hostSettingsDefaultToEmpty();

    void postSendsExactHeadersAndBody();
    void getSendsNoContentHeaders();
    void httpErrorIsReplyError();
    void silentServerTimesOut();
    void tricklingReplyEndsAtTheDeadline_data();
    void tricklingReplyEndsAtTheDeadline();
    void nonHttpSchemesAreNotRequested();
    void oversizedReplyIsAborted();
    void packageDownloadMayLiftTheBound();
};

// Qt Test calls this after every test function and every table row, also when a check has failed
// and the test returned early.
void TestUgdProtocol::cleanup()
{
    // The time-out is static and outlives a test. Without this, the 300 ms set by
    // silentServerTimesOut would also apply to the requests of later tests.
    CUgdProtocol::setTimeoutMs(CUgdProtocol::kDefaultTimeoutMs);
    CUgdProtocol::setDeadlineMs(0);
}

void TestUgdProtocol::queryBodyIsDeclarationRootTAndSn()
{
    const QByteArray body = CUgdProtocol::queryBody(CUgdProtocol::kDefaultClientSerial);
    // The comparison is byte for byte, so the line breaks, the one-blank indent and the final
    // newline are part of the format. A change of XML writer or indent shows up here first.
    QCOMPARE(body, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<root>\n"
                              " <t>Query</t>\n"
                              " <sn>704812Q35K6190247358dv20461937</sn>\n"
                              "</root>\n"));
}

void TestUgdProtocol::updateBodyKeepsOrderTrimsAndOmitsEmptyCt()
{
    stUgdUpdateRequest req;
    req.sn = "vantix2.0";
    req.dt = "VANTIX_3.0_MAC";
    // The blanks and the tab around the value must go, which leaves 2.0.0.261213. The fields ct,
    // uv and hv stay unset, yet they end differently: ct disappears from the body, while uv and hv
    // are still sent as empty elements.
    req.ev = "  2.0.0.261213 \t";
    const QByteArray body = CUgdProtocol::updateBody(req);
    QCOMPARE(body, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<root>\n"
                              " <t>Update</t>\n"
                              " <sn>vantix2.0</sn>\n"
                              " <dt>VANTIX_3.0_MAC</dt>\n"
                              " <ev>2.0.0.261213</ev>\n"
                              " <uv></uv>\n"
                              " <hv></hv>\n"
                              "</root>\n"));
}

void TestUgdProtocol::updateBodyCarriesCtWhenGiven()
{
    stUgdUpdateRequest req;
    // Less-than and ampersand are escaped in the body, but greater-than stays as it is, which XML
    // allows in text. The expected bytes below rely on exactly that choice.
    req.sn = "SN<1>&";
    req.dt = "IPC-X";
    req.ct = "PROTO";
    req.ev = "1.0";
    req.uv = " u ";
    req.hv = "h";
    const QByteArray body = CUgdProtocol::updateBody(req);
    // A partial match is enough, as the declaration and the root are covered by the test before.
    // What counts is that ct stands between dt and ev. The whole body is printed if the match
    // fails.
    QVERIFY2(body.contains(" <sn>SN&lt;1>&amp;</sn>\n <dt>IPC-X</dt>\n <ct>PROTO</ct>\n <ev>1.0</ev>\n"
                           " <uv>u</uv>\n <hv>h</hv>\n"),
             body.constData());
}

// The JSON keys come out in alphabetical order with no blanks. Six fields of the report map to
// short keys: language to al, productId to jn, mac to mi, modelName to mo, modelVer to mv and
// platform to pm. The digest appears twice, under p and u. The flags df, jf and pf are strings and
// not JSON booleans, and v is 2.0.0 although the test sets no such value.
void TestUgdProtocol::usageReportIsCompactJsonWithDigest()
{
    stUgdUsageReport r;
    r.mac = "aa:bb:cc:dd:ee:ff";
    r.productId = "VANTIX_3.0_MAC";
    r.modelName = "mac mini";
    r.modelVer = "1.1.0";
    r.platform = ";CPU:;GC:";
    r.language = "Eng";
    QCOMPARE(CUgdProtocol::usageReportBody(r),
             QByteArray("{\"al\":\"Eng\",\"df\":\"false\",\"jf\":\"false\",\"jn\":\"VANTIX_3.0_MAC\","
                        "\"mi\":\"aa:bb:cc:dd:ee:ff\",\"mo\":\"mac mini\",\"mv\":\"1.1.0\","
                        "\"p\":\"dd99433d2fb114009eb7b4f7e8d43791\",\"pf\":\"true\",\"pm\":\";CPU:;GC:\","
                        "\"t\":\"MobileInfo\",\"u\":\"dd99433d2fb114009eb7b4f7e8d43791\",\"v\":\"2.0.0\"}"));
}

void TestUgdProtocol::reportDigestWithoutMacIsDigestOfProductId()
{
    // A null MAC must still give a digest of 32 hex digits and not an empty string. The fixed
    // value makes a change in the treatment of the absent MAC visible.
    QCOMPARE(CUgdProtocol::reportDigest(QString(), "VANTIX_3.0_MAC"),
             QStringLiteral("ea20afb2c53bec694f3af2adea8494de"));
}

void TestUgdProtocol::queryReplyAcceptance_data()
{
    QTest::addColumn<QByteArray>("body");
    // The endpoint that must come back from the reply. An empty string means that the reply has to
    // be refused.
    QTest::addColumn<QString>("accepted");
    // The rows build their replies around the same serial that the test passes as the expected
    // one, so a row fails on its serial only where it alters it.
    const QByteArray sn = CUgdProtocol::kDefaultClientSerial.toLatin1();
    auto doc = [](const QByteArray &inner) { return "<?xml version=\"1.0\"?><root>" + inner + "</root>"; };
    QTest::newRow("accepted") << doc("<t>Query</t><ua>upd.example:8080</ua><sn>" + sn + "</sn>") << "upd.example:8080";
    QTest::newRow("accepted address") << doc("<t>Query</t><ua>127.0.0.1</ua><sn>" + sn + "</sn>") << "127.0.0.1";
    QTest::newRow("t lower case") << doc("<t>query</t><ua>h</ua><sn>" + sn + "</sn>") << "";
    QTest::newRow("t missing") << doc("<ua>h</ua><sn>" + sn + "</sn>") << "";
    // Upper-casing turns the dv inside the serial into DV and changes nothing else, so this row
    // proves that the comparison respects case.
    QTest::newRow("sn differs in case") << doc("<t>Query</t><ua>h</ua><sn>" + sn.toUpper() + "</sn>") << "";
    // The serial has 30 characters. Keeping 29 and adding 8 replaces only the final 7, so the
    // length still fits and just the last character decides.
    QTest::newRow("sn one char off") << doc("<t>Query</t><ua>h</ua><sn>" + sn.left(29) + "8</sn>") << "";
    QTest::newRow("sn missing") << doc("<t>Query</t><ua>h</ua>") << "";
    QTest::newRow("ua empty") << doc("<t>Query</t><ua></ua><sn>" + sn + "</sn>") << "";
    QTest::newRow("ua missing") << doc("<t>Query</t><sn>" + sn + "</sn>") << "";
    // From here to the port row, ua is more than a bare host with an optional port. Each extra
    // part would change what the address built from it means, so the whole reply is refused and
    // nothing is cut off to rescue it. The port 99999 lies above the highest possible one, 65535.
    QTest::newRow("ua with path") << doc("<t>Query</t><ua>h/evil</ua><sn>" + sn + "</sn>") << "";
    QTest::newRow("ua with user") << doc("<t>Query</t><ua>u@h</ua><sn>" + sn + "</sn>") << "";
    QTest::newRow("ua with query") << doc("<t>Query</t><ua>h?x=1</ua><sn>" + sn + "</sn>") << "";
    QTest::newRow("ua with fragment") << doc("<t>Query</t><ua>h#x</ua><sn>" + sn + "</sn>") << "";
    QTest::newRow("ua with blank") << doc("<t>Query</t><ua>h x</ua><sn>" + sn + "</sn>") << "";
    QTest::newRow("ua with scheme") << doc("<t>Query</t><ua>http://h</ua><sn>" + sn + "</sn>") << "";
    QTest::newRow("ua bad port") << doc("<t>Query</t><ua>h:99999</ua><sn>" + sn + "</sn>") << "";
    // Elements are found by name at any depth, so wrapping t and ua in other elements makes no
    // difference.
    QTest::newRow("nested elements") << doc("<a><b><t>Query</t></b><c><ua>deep.example</ua></c></a><sn>" + sn + "</sn>")
                                     << "deep.example";
    QTest::newRow("duplicated ua takes last")
        << doc("<t>Query</t><ua>first</ua><ua>second</ua><sn>" + sn + "</sn>") << "second";
    // The last value wins for t as well: the later Update replaces Query, and a reply that looked
    // right at first is refused.
    QTest::newRow("duplicated t takes last") << doc("<t>Query</t><ua>h</ua><t>Update</t><sn>" + sn + "</sn>") << "";
    // All three fields are present and correct, but the root is never closed. Nothing may be taken
    // from a document that is not well-formed.
    QTest::newRow("malformed") << QByteArray("<root><t>Query</t><ua>h</ua><sn>" + sn + "</sn>") << "";
    QTest::newRow("empty body") << QByteArray() << "";
    // The reply ends at the first zero byte. If the text behind it reached the parser, it would
    // follow the closed root and make the document malformed. The byte is added by count and
    // character, because a literal holding only a zero would append nothing.
    QTest::newRow("text after zero byte ignored")
        << QByteArray(doc("<t>Query</t><ua>h</ua><sn>" + sn + "</sn>") + QByteArray(1, '\0') + "garbage") << "h";
}

void TestUgdProtocol::queryReplyAcceptance()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, accepted);
    QCOMPARE(CUgdProtocol::acceptQueryReply(body, CUgdProtocol::kDefaultClientSerial), accepted);
}

void TestUgdProtocol::updateReplyReading_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("url");
    // This row carries an sn and the two other valid rows carry none, so a reply counts as valid
    // without it. Only t has to be right and the XML well-formed.
    QTest::newRow("newer") << QByteArray("<root><t>Update</t><sn>s</sn><uf>true</uf><ev>2.1</ev>"
                                         "<url>http://d/p.bin</url></root>")
                           << true << "true"
                           << "http://d/p.bin";
    // The flag is handed on without folding its case, so whoever reads uf has to deal with TRUE as
    // well as true.
    QTest::newRow("capital TRUE read as is") << QByteArray("<root><t>Update</t><uf>TRUE</uf></root>") << true << "TRUE"
                                             << "";
    QTest::newRow("url named twice") << QByteArray("<root><t>Update</t><url>a</url><x><url>b</url></x></root>") << true
                                     << ""
                                     << "b";
    // The reply does name uf and url, but with the wrong t both must stay empty. A caller that
    // forgets to look at valid then finds no address to use.
    QTest::newRow("wrong t") << QByteArray("<root><t>Query</t><uf>true</uf><url>a</url></root>") << false << ""
                             << "";
    QTest::newRow("malformed") << QByteArray("<root><t>Update</t>") << false << ""
                               << "";
}

void TestUgdProtocol::updateReplyReading()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(QString, uf);
    QFETCH(QString, url);
    const stUgdUpdateReply r = CUgdProtocol::readUpdateReply(body);
    QCOMPARE(r.valid, valid);
    QCOMPARE(r.uf, uf);
    QCOMPARE(r.url, url);
}

void TestUgdProtocol::downloadVersionReplyNeedsItsT()
{
    QCOMPARE(CUgdProtocol::acceptDownloadVersionReply("<root><t>DownloadVersion</t><url>http://d/a.dmg</url></root>"),
             QStringLiteral("http://d/a.dmg"));
    // Here only the case of t differs, and that is enough to lose the address: the answer is an
    // empty string.
    QCOMPARE(CUgdProtocol::acceptDownloadVersionReply("<root><t>downloadversion</t><url>http://d/a</url></root>"),
             QString());
}

// The accepted form is a host name, an IPv4 address or an IPv6 address in brackets, with an
// optional port. A colon must be followed by a number, which may not be zero.
void TestUgdProtocol::endpointForms_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<bool>("valid");
    QTest::newRow("name") << "update.example.com" << true;
    QTest::newRow("name port") << "update.example.com:8080" << true;
    QTest::newRow("address port") << "127.0.0.1:80" << true;
    QTest::newRow("ipv6") << "[::1]:8080" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("port only") << ":80" << false;
    QTest::newRow("empty port") << "h:" << false;
    QTest::newRow("port zero") << "h:0" << false;
    // The last character is the letter o and not a zero, so a parser that stops at the first
    // non-digit would wrongly read port 8.
    QTest::newRow("port text") << "h:8o" << false;
    // Outside brackets a second colon leaves it open where the host ends, which is why the IPv6
    // row needs its brackets.
    QTest::newRow("two colons") << "h:1:2" << false;
    QTest::newRow("slash") << "h/x" << false;
    QTest::newRow("backslash") << "h\\x" << false;
    QTest::newRow("at") << "user@h" << false;
    QTest::newRow("question") << "h?" << false;
    QTest::newRow("hash") << "h#" << false;
    QTest::newRow("blank") << "h x" << false;
    QTest::newRow("newline") << "h\nx" << false;
    // A percent sign could bring in a delimiter in encoded form: %2f stands for a slash.
    QTest::newRow("percent") << "h%2f" << false;
    QTest::newRow("scheme") << "http://h" << false;
}

void TestUgdProtocol::endpointForms()
{
    QFETCH(QString, endpoint);
    QFETCH(bool, valid);
    QCOMPARE(CUgdProtocol::isValidEndpoint(endpoint), valid);
}

void TestUgdProtocol::urlsAreBuiltFromEndpointParts()
{
    // Query and update share the path /u, while the report goes to /v2/s. The scheme is http in
    // all three, and a port in the endpoint is kept.
    QCOMPARE(CUgdProtocol::queryUrl("cloud.example:81").toString(), QStringLiteral("http://cloud.example:81/u"));
    QCOMPARE(CUgdProtocol::reportUrl("cloud.example").toString(), QStringLiteral("http://cloud.example/v2/s"));
    QCOMPARE(CUgdProtocol::updateUrl("127.0.0.1:9").toString(), QStringLiteral("http://127.0.0.1:9/u"));
    // A refused endpoint gives an empty URL and no error of its own. When post is handed an empty
    // URL it returns null, so the refusal carries through to the request.
    QVERIFY(CUgdProtocol::updateUrl("").isEmpty());
    QVERIFY(CUgdProtocol::updateUrl("a/b").isEmpty());
}

void TestUgdProtocol::downloadVersionSegmentsAreEncoded()
{
    // The fully encoded form is asked for because the default text form of a QUrl may show some
    // escapes decoded, which would hide what is really sent.
    QCOMPARE(CUgdProtocol::downloadVersionUrl("u.example", "2.1.0", "APP_X").toString(QUrl::FullyEncoded),
             QStringLiteral("http://u.example/downloadversion/2.1.0/APP_X"));
    // The version contains slashes, a question mark and a hash. They must become %2F, %3F and %23
    // so that the value stays one path segment; otherwise the rest would turn into further
    // segments, a query or a fragment.
    const QUrl tricky = CUgdProtocol::downloadVersionUrl("u.example", "1/../../admin?x#y", "A B");
    QCOMPARE(tricky.toString(QUrl::FullyEncoded),
             QStringLiteral("http://u.example/downloadversion/1%2F..%2F..%2Fadmin%3Fx%23y/A%20B"));
    QCOMPARE(tricky.host(), QStringLiteral("u.example"));
    QVERIFY(!tricky.hasQuery());
    QVERIFY(!tricky.hasFragment());
    // Encoding cannot help here: dots are left as they are, so this segment would still mean the
    // parent folder, and an empty one would leave two slashes in a row. Both give an empty URL.
    QVERIFY(CUgdProtocol::downloadVersionUrl("u.example", "..", "A").isEmpty());
    QVERIFY(CUgdProtocol::downloadVersionUrl("u.example", "", "A").isEmpty());
}

void TestUgdProtocol::packageAddressesOnlyHttpOrHttps_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("http") << "http://d.example/p.bin" << true;
    QTest::newRow("https") << "https://d.example/a/p.bin?x=1" << true;
    // QUrl turns the scheme into lower case when it parses, so HTTPS is accepted like https.
    QTest::newRow("upper scheme") << "HTTPS://d.example/p" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://d.example/p" << false;
    QTest::newRow("relative") << "/p.bin" << false;
    // The scheme is right, but three slashes in a row leave the host empty, so there is no server
    // to ask.
    QTest::newRow("no host") << "http:///p" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUgdProtocol::packageAddressesOnlyHttpOrHttps()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(!CUgdProtocol::packageUrl(address).isEmpty(), accepted);
}

void TestUgdProtocol::cloudEndpointChoice_data()
{
    QTest::addColumn<int>("customized");
    QTest::addColumn<QString>("cloudweb");
    QTest::addColumn<QString>("expected");
    // Zero selects the own endpoint and the other values used here, 1 and 3, the partner's, but a
    // cloudweb value that is not empty goes before both.
    QTest::newRow("standard") << 0 << ""
                              << "own.example";
    QTest::newRow("customized") << 3 << ""
                                << "partner.example";
    QTest::newRow("cloudweb over standard") << 0 << "web.example"
                                            << "web.example";
    QTest::newRow("cloudweb over customized") << 1 << "web.example"
                                              << "web.example";
}

void TestUgdProtocol::cloudEndpointChoice()
{
    QFETCH(int, customized);
    QFETCH(QString, cloudweb);
    QFETCH(QString, expected);
    QCOMPARE(CUgdProtocol::chooseCloudEndpoint(customized, cloudweb, "own.example", "partner.example"), expected);
    // With neither host given, the result is empty exactly when cloudweb is empty. There is no
    // built-in host to fall back on.
    QCOMPARE(CUgdProtocol::chooseCloudEndpoint(customized, cloudweb, QString(), QString()).isEmpty(),
             cloudweb.isEmpty());
}

void TestUgdProtocol::clientSerialSettingHasDefault()
{
    CTestAppDir dir;
    // The order matters: the first reading hands out the default, and the line below checks that
    // the configuration then holds it too.
    QCOMPARE(CUgdProtocol::clientSerial(), CUgdProtocol::kDefaultClientSerial);
    QCOMPARE(getCfgValue(CUgdProtocol::kClientSerialKey).toString(), CUgdProtocol::kDefaultClientSerial);
    setCfgValue(CUgdProtocol::kClientSerialKey, QStringLiteral("OTHER"));
    // The changed value is seen at once, so the serial may not be kept from the first call.
    QCOMPARE(CUgdProtocol::clientSerial(), QStringLiteral("OTHER"));
}

void TestUgdProtocol::hostSettingsDefaultToEmpty()
{
    CTestAppDir dir;
    QCOMPARE(CUgdProtocol::hostSetting(CUgdProtocol::kCloudHostKey), QString());
    QCOMPARE(CUgdProtocol::hostSetting(CUgdProtocol::kPartnerCloudHostKey), QString());
    // Both keys are written, empty, so that a user finds where to name the service.
    QFile ini(cfgFilePath());
    // The raw file is read because an absent key and an empty value could look the same through
    // the settings functions. Each key shows up as a section of its own name.
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY2(text.contains("[UpdateCloudHost]") && text.contains("[UpdatePartnerCloudHost]"), text.constData());
    setCfgValue(CUgdProtocol::kCloudHostKey, QStringLiteral("127.0.0.1:1234"));
    QCOMPARE(CUgdProtocol::hostSetting(CUgdProtocol::kCloudHostKey), QStringLiteral("127.0.0.1:1234"));
}

void TestUgdProtocol::postSendsExactHeadersAndBody()
{
    CLoopbackHttpServer server;
    QVERIFY(server.start());
    // The answer has to be in place before the request goes out, or the server would have nothing
    // to send for /u.
    server.queueReply("/u", CLoopbackHttpServer::Reply::ok("<root/>"));
    QNetworkAccessManager nam;
    const QByteArray body = CUgdProtocol::queryBody("S");
    QNetworkReply *reply = CUgdProtocol::post(&nam, CUgdProtocol::queryUrl(server.hostPort()), body);
    QVERIFY(reply);
    // Watching the signal after the request was started is early enough, since the reply can only
    // progress once the event loop runs inside wait.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(kTestWaitMs));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(server.requestCount(), 1);
    const CLoopbackHttpServer::Request req = server.requests().first();
    QCOMPARE(req.method, QByteArray("POST"));
    QCOMPARE(req.target, QByteArray("/u"));
    QCOMPARE(req.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(req.header("Content-Length"), QByteArray::number(body.size()));
    QCOMPARE(req.body, body);
    // The reply belongs to the caller. Should a check above fail and return early, the manager
    // still destroys it, being its parent.
    delete reply;
}

void TestUgdProtocol::getSendsNoContentHeaders()
{
    CLoopbackHttpServer server;
    QVERIFY(server.start());
    server.queueReply("/downloadversion/2.0/APP", CLoopbackHttpServer::Reply::ok("x"));
    QNetworkAccessManager nam;
    QNetworkReply *reply = CUgdProtocol::get(&nam, CUgdProtocol::downloadVersionUrl(server.hostPort(), "2.0", "APP"));
    QVERIFY(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(kTestWaitMs));
    QCOMPARE(server.requestCount(), 1);
    const CLoopbackHttpServer::Request req = server.requests().first();
    QCOMPARE(req.method, QByteArray("GET"));
    QCOMPARE(req.target, QByteArray("/downloadversion/2.0/APP"));
    // A request without a body must not announce a content type either, in contrast to the POST
    // above.
    QVERIFY(!req.hasHeader("Content-Type"));
    QVERIFY(req.body.isEmpty());
    QCOMPARE(CUgdProtocol::readBody(reply), QByteArray("x"));
    delete reply;
}

void TestUgdProtocol::httpErrorIsReplyError()
{
    CLoopbackHttpServer server;
    QVERIFY(server.start());
    server.queueReply("/u", CLoopbackHttpServer::Reply::error(500, "Internal Server Error"));
    QNetworkAccessManager nam;
    QNetworkReply *reply = CUgdProtocol::post(&nam, CUgdProtocol::queryUrl(server.hostPort()), "x");
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(kTestWaitMs));
    QVERIFY(reply->error() != QNetworkReply::NoError);
    delete reply;
}

void TestUgdProtocol::silentServerTimesOut()
{
    // Also shows that no earlier test has left a changed time-out behind.
    QCOMPARE(CUgdProtocol::timeoutMs(), 5000);
    CUgdProtocol::setTimeoutMs(300);
    CLoopbackHttpServer server;
    QVERIFY(server.start());
    // The server takes the request and never answers, so only the time-out can finish the reply.
    server.queueReply("/u", CLoopbackHttpServer::Reply::never());
    QNetworkAccessManager nam;
    QNetworkReply *reply = CUgdProtocol::post(&nam, CUgdProtocol::queryUrl(server.hostPort()), "x");
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(kTestWaitMs));
    // The request did arrive, and just once. The error below therefore comes from the missing
    // answer and not from a failed connection, and nothing was sent a second time.
    QCOMPARE(server.requestCount(), 1);
    QVERIFY(reply->error() != QNetworkReply::NoError);
    delete reply;
}

void TestUgdProtocol::tricklingReplyEndsAtTheDeadline_data()
{
    // Chooses between post and get in the test, as both have to obey the deadline.
    QTest::addColumn<bool>("post");
    QTest::newRow("post") << true;
    QTest::newRow("get") << false;
}

void TestUgdProtocol::tricklingReplyEndsAtTheDeadline()
{
    QFETCH(bool, post);
    // Every byte comes well within the inactivity time-out, so only the overall deadline can end it;
    // the whole body would take a minute.
    CUgdProtocol::setTimeoutMs(2000);
    CUgdProtocol::setDeadlineMs(1000);
    CLoopbackHttpServer server;
    QVERIFY(server.start());
    const QByteArray body(200, 'a');
    // One byte every 300 ms makes 200 bytes last 60 seconds. At the deadline of one second only a
    // few of them have arrived.
    server.setStandingReply("/u", CLoopbackHttpServer::Reply::slowBody(body, 1, 300));
    QNetworkAccessManager nam;
    const QUrl url = CUgdProtocol::queryUrl(server.hostPort());
    QNetworkReply *reply = post ? CUgdProtocol::post(&nam, url, "x") : CUgdProtocol::get(&nam, url);
    QVERIFY(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // The limit lies well above the deadline of one second and below the 60 seconds of the full
    // body, so a missing deadline fails here and does not pass late.
    QVERIFY(finished.wait(30000));
    // This is the error Qt sets when a request is cancelled from the client's side; a server
    // closing the connection would show a different one.
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QVERIFY(reply->readAll().size() < body.size());
    delete reply;
}

void TestUgdProtocol::nonHttpSchemesAreNotRequested()
{
    QNetworkAccessManager nam;
    // Both functions answer a refused address with null and not with a failed reply, so callers
    // have to test the pointer before they connect to it.
    QVERIFY(!CUgdProtocol::get(&nam, QUrl("file:///etc/passwd")));
    QVERIFY(!CUgdProtocol::post(&nam, QUrl("ftp://h/x"), "x"));
    QVERIFY(!CUgdProtocol::post(&nam, QUrl(), "x"));
    // Replies are children of their manager. An empty list shows that no request was started and
    // then dropped.
    QVERIFY(nam.findChildren<QNetworkReply *>().isEmpty());
}

void TestUgdProtocol::oversizedReplyIsAborted()
{
    CLoopbackHttpServer server;
    QVERIFY(server.start());
    // Ten bytes above the limit, so the body is too large by a small margin only.
    const QByteArray big(CUgdProtocol::kMaxReplyBytes + 10, 'a');
    server.setStandingReply("/big", CLoopbackHttpServer::Reply::ok(big));
    server.setStandingReply("/u", CLoopbackHttpServer::Reply::ok(big));
    QNetworkAccessManager nam;
    QNetworkReply *got = CUgdProtocol::get(&nam, CUgdProtocol::endpointUrl(server.hostPort(), "/big"));
    QNetworkReply *posted = CUgdProtocol::post(&nam, CUgdProtocol::queryUrl(server.hostPort()), "x");
    for (QNetworkReply *reply : {got, posted}) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // Both requests run at the same time, so the second may be done while the loop still waits
        // for the first. Its signal would then have passed before this spy existed, and waiting
        // alone would run into the limit.
        QVERIFY(reply->isFinished() || finished.wait(kTestWaitMs));
        // Aborted on the way when the body comes in pieces, refused on reading when it came at once.
        QVERIFY(CUgdProtocol::readBody(reply).isEmpty());
        delete reply;
    }
}

// The third argument of get is the size limit, and zero switches it off. The same size that is
// refused in the test before must arrive complete here, as a package may be larger than any
// protocol reply.
void TestUgdProtocol::packageDownloadMayLiftTheBound()
{
    CLoopbackHttpServer server;
    QVERIFY(server.start());
    const QByteArray big(CUgdProtocol::kMaxReplyBytes + 10, 'a');
    server.queueReply("/p.bin", CLoopbackHttpServer::Reply::ok(big, "application/octet-stream"));
    QNetworkAccessManager nam;
    QNetworkReply *reply =
        CUgdProtocol::get(&nam, CUgdProtocol::packageUrl("http://" + server.hostPort() + "/p.bin"), 0);
    QVERIFY(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(kTestWaitMs));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // The body is taken directly from the reply, since readBody gave back nothing for a body of
    // this size in the test above.
    QCOMPARE(reply->readAll().size(), big.size());
    delete reply;
}

// The guiless main creates a core application only: the network code gets its event loop, and no
// display is needed. The moc output is included below because a class with Q_OBJECT is defined in
// this source file.
QTEST_GUILESS_MAIN(TestUgdProtocol)
#include "tst_ugdprotocol.moc"
