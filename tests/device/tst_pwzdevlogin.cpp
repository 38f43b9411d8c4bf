/*
 * Runs CPWZDevLogin against scripted HTTP servers on loopback addresses and checks the whole
 * conversation: challenge, signed login, product data, id list and device list. CPwzHarness keeps
 * the client in a worker thread and collects one result per server, while the client's device map
 * is read directly. A script queues replies by path, so each test decides at which step a server
 * fails, falls silent or asks again. The product key and the login port setting must be in place
 * before a login starts; the first is loaded once for the run, the second is set by each test that
 * starts servers.
 */
#include "device/dev_pwzDevLogin.h"

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_metaTypes.h"
#include "device/dev_operateStatus.h"
#include "support/loopbackhttpserver.h"
#include "support/testenv.h"
#include "support/testwaits.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

using Script = QList<QPair<QByteArray, QByteArray>>; // (path, reply body or a marker) in the order sent
// The type needs its alias here: the comma inside QPair would otherwise split the macro argument
// in two. The declaration lets a script be a column of test data.
Q_DECLARE_METATYPE(Script)

namespace {

const QByteArray kLogin = "/VIID/login";
const QByteArray kProduct = "/private/config/product/get";
const QByteArray kIds = "/private/devicemanage/device/id/list";
const QByteArray kList = "/private/devicemanage/device/list";

// Key of the test product data: the device passwords below are its AES-192-ECB cipher texts.
const QString kTestKey = QStringLiteral("k3y4testonly0pwz9server7");
const QString kServerUser = QStringLiteral("pwzadmin");
const QString kServerPassword = QStringLiteral("Srv#Pass-9");

// Five entries, of which four are objects; the plain string must be skipped. The third lacks port
// and model and has an unlisted subtype, and the fourth has no user and a password that cannot be
// decoded. Each gap must leave its own field empty without losing the device.
const QByteArray kDeviceList = R"({"data":{"deviceList":[
 {"deviceIp":"192.168.5.21","devicePort":8000,"deviceModel":"IPC-2125","deviceName":"Gate","deviceSerial":"SN0001",
  "deviceVersion":"V1.2","deviceSubType":1,"deviceUserName":"admin","devicePassword":"bggqGpcBR1F/gr4d6Wt9mT=="},
 {"deviceIp":"192.168.5.22","devicePort":8001,"deviceModel":"NVR-308","deviceName":"Hall","deviceSerial":"SN0002",
  "deviceVersion":"V2.0","deviceSubType":2,"deviceUserName":"root","devicePassword":"fjA8PkOy7iUX6i5Wv+WUtu=="},
 {"deviceIp":"192.168.5.23","deviceSerial":"SN0003","deviceSubType":7,"deviceUserName":"op",
  "devicePassword":"pJRXrru2qXP3wDZdhDcUKW=="},
 "not a device",
 {"deviceIp":"192.168.5.24","deviceSerial":"SN0004","deviceSubType":1,"devicePassword":"not base64 at all"}
]}})";

// The full conversation of a well-behaved server.
Script goodScript()
{
    // Login is asked twice: the first reply carries the challenge code and the second the token.
    // The ids mix strings and a number on purpose, because the client has to send them all back as
    // text.
    return {{kLogin, R"({"AccessCode":"ac-1234"})"},
            {kLogin, R"({"AccessToken":"tok-5678"})"},
            {kProduct, R"({"data":{"webPort":8443}})"},
            {kIds, R"({"data":["11","12",13]})"},
            {kList, kDeviceList}};
}

void applyScript(CLoopbackHttpServer &server, const Script &script)
{
    // Markers in angle brackets choose a special reply, and other text is sent as a JSON body with
    // status 200. The oversize reply wraps kMaxReplyBytes digits in 13 more characters, so it is
    // just above the limit. The standing marker is 10 characters long, which is why mid(10) yields
    // the body behind it.
    for (const auto &step : script) {
        if (step.second == "<silent>")
            server.queueReply(step.first, CLoopbackHttpServer::Reply::never());
        else if (step.second == "<500>")
            server.queueReply(step.first, CLoopbackHttpServer::Reply::error(500, "Internal Server Error"));
        else if (step.second == "<oversize>")
            server.queueReply(
                step.first,
                CLoopbackHttpServer::Reply::ok(
                    "{\"data\":[\"" + QByteArray(int(CPWZDevLogin::kMaxReplyBytes), '1') + "\"]}", "application/json"));
        else if (step.second.startsWith("<standing>"))
            server.setStandingReply(step.first,
                                    CLoopbackHttpServer::Reply::ok(step.second.mid(10), "application/json"));
        else
            server.queueReply(step.first, CLoopbackHttpServer::Reply::ok(step.second, "application/json"));
    }
}

// Management servers on their own loopback addresses, all on one port that stands in for 8088 and
// for their HTTP port.
class CServerFleet : public CLoopbackHttpFleet
{
public:
    CServerFleet()
        : CLoopbackHttpFleet(30)
    {}

    // The number 30 must match the one given to the base class, or the beans would point at
    // addresses where no server of this fleet listens.
    static QString address(int i) { return addressAt(30, i); }

    // Uses the fleet's port, so the tests start the fleet before they ask for a bean.
    CUIDeviceBean bean(int i) const
    {
        CUIDeviceBean server;
        server.m_strIP = address(i);
        server.m_nPort = port();
        server.m_strUser = kServerUser;
        server.m_strPassword = kServerPassword;
        server.m_lDevType = DEV_TYPE_MANAGEMENT_SERVER;
        return server;
    }
};

// Gives lower-case hex digits, the form in which the signature is compared.
QByteArray md5Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// A body that is not a JSON object yields an empty object, so a comparison with it fails instead
// of crashing.
QJsonObject jsonOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

} // namespace

// Drives the client the way the device list page does: in a worker thread of its own, batches in and
// results out through queued connections.
class CPwzHarness : public QObject
{
    Q_OBJECT
public:
    explicit CPwzHarness(int replyTimeoutMs = CPWZDevLogin::kReplyTimeoutMs)
        : client(new CPWZDevLogin)
    {
        // Set while the client still belongs to this thread and nothing has been queued for it.
        client->setReplyTimeout(replyTimeoutMs);
        client->moveToThread(&thread);
        // Deletes the client in its own thread as that thread ends, so whatever it owns there is
        // also torn down on the right thread.
        connect(&thread, &QThread::finished, client, &QObject::deleteLater);
        connect(this, &CPwzHarness::sigPwzLogin, client, &CPWZDevLogin::slotStartLogin);
        // The client emits in the worker thread and the harness lives in the test thread, so
        // results arrive only while the test runs its event loop.
        connect(client, &CPWZDevLogin::sigPwzLoginResult, this, &CPwzHarness::slotPWZDevLoginResult);
        thread.start();
    }
    ~CPwzHarness() override
    {
        thread.quit();
        // A QThread must not be destroyed while it runs. After this wait the client is gone as
        // well, so the pointer must not be used any more.
        thread.wait();
    }

    // Takes the list by value because the signal wants a modifiable reference. The queued call
    // then carries its own copy.
    void login(QList<CUIDeviceBean> servers) { emit sigPwzLogin(servers); }

signals:
    void sigPwzLogin(QList<CUIDeviceBean> &servers);

public slots:
    // Runs in the test thread, so the list needs no lock.
    void slotPWZDevLoginResult(CUIDeviceBean &server) { results.append(server); }

public:
    CPWZDevLogin *client;
    QThread thread;
    // One entry per finished server, in the order in which the client reported them.
    QList<CUIDeviceBean> results;
};

class TestPwzDevLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void listsDevicesWithDecryptedPasswords();
    void failureEndsServerAndQueueGoesOn_data();
    void failureEndsServerAndQueueGoesOn();
    void emptyIdListEndsLoggedInWithoutDeviceRequest();
    void secondChallengeSignsAgainWithNewCode();
    void serversAreServedOneAfterAnotherInQueueOrder();
    void batchDuringConversationDoesNotRestartIt();
    void parsesEachDeviceIntoFreshBean();
    void insertDevMapReplacesEntriesOfSameServer();
    void serverAddressThatIsNotHostFailsWithoutSending();
    void destroyedMidConversation();

private:
    QString readLog() const;
    void expectFailed(const CUIDeviceBean &server);
    void expectLoggedIn(const CUIDeviceBean &server);

    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<QTemporaryDir> m_resources;
};

void TestPwzDevLogin::initTestCase()
{
    registerDeviceMetaTypes();
    m_appDir = std::make_unique<CTestAppDir>();
    // Product data of its own, so the key can only come from there.
    m_resources = std::make_unique<QTemporaryDir>();
    // The product file is looked up in a "res" folder below the resource directory, so the folder
    // has to be created first.
    QVERIFY(QDir().mkpath(m_resources->filePath(QStringLiteral("res"))));
    QFile product(m_resources->filePath(QStringLiteral("res/product.xml")));
    QVERIFY(product.open(QIODevice::WriteOnly));
    product.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<product>\n    <software>Vantix</software>\n"
                  "    <pwzkey>" +
                  kTestKey.toUtf8() + "</pwzkey>\n</product>\n");
    product.close();
    // The variable must be set before load(), which otherwise would not find this product file.
    qputenv("VANTIX_RESOURCES_DIR", m_resources->path().toUtf8());
    CCustomizedProduct::instance()->load();
    // Stops the run early if the key did not arrive; without it each password check further down
    // would fail for a less obvious reason.
    QCOMPARE(CCustomizedProduct::instance()->managementServerKey(), kTestKey);

    CVXLogThread::instance()->setDrainInterval(20);
    CVXLogThread::instance()->init();
}

void TestPwzDevLogin::cleanupTestCase()
{
    CVXLogThread::instance()->flush();
}

void TestPwzDevLogin::init()
{
    // Runs before each test function and each data row, so the port of a fleet that has already
    // gone is not carried over into the next one.
    setCfgValue(CPWZDevLogin::kLoginPortKey, QVariant());
}

QString TestPwzDevLogin::readLog() const
{
    CVXLogThread::instance()->flush();
    QFile file(m_appDir->filePath(QStringLiteral("log/client.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A mismatch marks the test as failed but returns only from this helper, so the caller's later
// lines still run.
void TestPwzDevLogin::expectFailed(const CUIDeviceBean &server)
{
    QCOMPARE(server.m_lpUserID, nullptr);
    QCOMPARE(server.m_lOperateStatus, qint64(OPERATE_LOGIN_FAILED));
    QCOMPARE(server.m_nLoginState, 2);
}

void TestPwzDevLogin::expectLoggedIn(const CUIDeviceBean &server)
{
    // For a management server the handle field holds a fixed marker value. It is compared as a
    // number and must not be followed as a pointer or passed on as an SDK handle.
    QCOMPARE(reinterpret_cast<quintptr>(server.m_lpUserID), CPWZDevLogin::kLoggedInHandle);
    QCOMPARE(server.m_lOperateStatus, qint64(OPERATE_LOGIN_SUCCEED));
    QCOMPARE(server.m_nLoginState, 1);
}

void TestPwzDevLogin::listsDevicesWithDecryptedPasswords()
{
    CServerFleet fleet;
    QVERIFY(fleet.start(1));
    // Points the client's login requests at the port the fleet really listens on.
    setCfgValue(CPWZDevLogin::kLoginPortKey, fleet.port());
    applyScript(fleet.server(0), goodScript());

    CPwzHarness harness;
    harness.login({fleet.bean(0)});
    // The macro runs the event loop while it waits, which is what lets the queued result come in.
    QTRY_COMPARE_WITH_TIMEOUT(harness.results.size(), 1, kTestWaitMs);

    const CUIDeviceBean server = harness.results.at(0);
    QCOMPARE(server.m_strIP, fleet.address(0));
    expectLoggedIn(server);
    QCOMPARE(server.m_nWebPort, 8443);

    // The conversation, step by step.
    const QList<CLoopbackHttpServer::Request> requests = fleet.server(0).requests();
    // One request for each scripted reply: two logins, then product, ids and devices. A sixth
    // would mean a step was repeated.
    QCOMPARE(requests.size(), 5);
    const QList<QByteArray> paths = {kLogin, kLogin, kProduct, kIds, kList};
    for (int i = 0; i < requests.size(); ++i) {
        QCOMPARE(requests.at(i).method, QByteArray("POST"));
        QCOMPARE(requests.at(i).path, paths.at(i));
        QCOMPARE(requests.at(i).header("Content-Type"), QByteArray("application/json"));
        // Holds for the empty first login too, whose length must be sent as 0.
        QCOMPARE(requests.at(i).header("Content-Length"), QByteArray::number(requests.at(i).body.size()));
        // The JSON must be in compact form. None of the values sent here contains a space, so a
        // space could only come from formatting.
        QVERIFY(!requests.at(i).body.contains(' '));
        // The token must not appear as plain text in the value of any header, in any of the five
        // requests.
        for (const auto &header : requests.at(i).headers)
            QVERIFY(!header.second.contains("tok-5678"));
    }
    QCOMPARE(requests.at(0).body, QByteArray());
    // The signature is the MD5 of three parts joined without separators: the user name in Base64,
    // the access code and the hex MD5 of the password. Here the input starts with "cHd6YWRtaW4="
    // followed by "ac-1234" and then 32 hex digits.
    const QByteArray signature = md5Hex(kServerUser.toUtf8().toBase64() + "ac-1234" + md5Hex(kServerPassword.toUtf8()));
    QCOMPARE(jsonOf(requests.at(1).body), QJsonObject({{"UserName", kServerUser},
                                                       {"AccessCode", "ac-1234"},
                                                       {"LoginSignature", QString::fromLatin1(signature)}}));
    QCOMPARE(requests.at(2).body, QByteArray("{}"));
    QCOMPARE(requests.at(3).body, QByteArray(R"({"deviceType":0})"));
    // An id the server listed as a number goes back as its text.
    QCOMPARE(requests.at(4).body, QByteArray(R"({"deviceIdList":["11","12","13"]})"));

    const QList<CUIDeviceBean> devices = harness.client->getDevMap().value(fleet.address(0));
    // Five entries came in the reply and the one that is not an object was dropped.
    QCOMPARE(devices.size(), 4);
    QCOMPARE(devices.at(0).m_strIP, QStringLiteral("192.168.5.21"));
    QCOMPARE(devices.at(0).m_nPort, 8000);
    QCOMPARE(devices.at(0).m_strModel, QStringLiteral("IPC-2125"));
    QCOMPARE(devices.at(0).m_strDevName, QStringLiteral("Gate"));
    QCOMPARE(devices.at(0).m_strSerialNum, QStringLiteral("SN0001"));
    QCOMPARE(devices.at(0).m_strVersion, QStringLiteral("V1.2"));
    // Subtype 1 becomes an IPC and subtype 2, checked below, an NVR.
    QCOMPARE(devices.at(0).m_lDevType, qint64(DEV_TYPE_IPC));
    QCOMPARE(devices.at(0).m_strUser, QStringLiteral("admin"));
    QCOMPARE(devices.at(0).m_strPassword, QStringLiteral("cam-Pass1"));
    // The device key is the serial number followed directly by the address, without a separator.
    QCOMPARE(devices.at(0).m_strDevKey, QStringLiteral("SN0001192.168.5.21"));
    QCOMPARE(devices.at(1).m_lDevType, qint64(DEV_TYPE_NVR));
    QCOMPARE(devices.at(1).m_strPassword, QStringLiteral("nvr#Secret2"));
    // A letter outside ASCII has to survive decryption and the conversion to text.
    QCOMPARE(devices.at(2).m_strPassword, QStringLiteral("p\u00e4sswort3"));
    // A password that does not decrypt leaves the device without one; the server still counts as logged in.
    QCOMPARE(devices.at(3).m_strPassword, QString());

    // Nothing secret reaches the log.
    const QString log = readLog();
    // These two lines must be present first; otherwise the search for secrets below would also
    // pass on an empty log. The text is matched with its spelling exactly as logged.
    QVERIFY(log.contains(QStringLiteral("slotNetworkFinished parse reauest url is: /VIID/login")));
    QVERIFY(log.contains(QStringLiteral("getPWZDeviceList request url is")));
    for (const QString &secret :
         {QStringLiteral("ac-1234"), QStringLiteral("tok-5678"), kServerPassword, QString::fromLatin1(signature),
          QStringLiteral("cam-Pass1"), QStringLiteral("nvr#Secret2"), QStringLiteral("bgboOffMS6C"), kTestKey})
        QVERIFY2(!log.contains(secret), qPrintable(secret));
}

// Each row gives the first server's replies and the log text that must explain its failure. The
// rows follow the conversation, from the first login to the device list, so that every step is
// shown to end the server.
void TestPwzDevLogin::failureEndsServerAndQueueGoesOn_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("reason");

    QTest::newRow("wrong-credentials") << Script{{kLogin, R"({"AccessCode":"ac-1"})"},
                                                 {kLogin, R"({"ErrMsg":"user name or password error"})"}}
                                       << "pwz login get error with message user name or password error";
    // The reply holds both an error and a code. The error has to win, so no signed login follows.
    QTest::newRow("error-message-before-challenge")
        << Script{{kLogin, R"({"ErrMsg":"account locked","AccessCode":"ac-1"})"}}
        << "pwz login get error with message account locked";
    QTest::newRow("not-json") << Script{{kLogin, "<html>busy</html>"}}
                              << "slotNetworkFinished parse reply data failed with error code";
    QTest::newRow("json-not-object") << Script{{kLogin, R"(["AccessCode"])"}}
                                     << "slotNetworkFinished parse reply data failed with error code";
    // Both fields are present but empty, which counts the same as not having them.
    QTest::newRow("no-code-no-token") << Script{{kLogin, R"({"AccessCode":"","AccessToken":""})"}}
                                      << "login reply holds no access code or token";
    // A reply that does not come in time is reported as a cancelled operation, so the expected
    // number is taken from that enum value.
    QTest::newRow("silent-server") << Script{{kLogin, "<silent>"}}
                                   << QStringLiteral("slotNetworkFinished error with error code:%1")
                                          .arg(int(QNetworkReply::OperationCanceledError));
    // Only the beginning of the message is compared, so the row does not depend on which error
    // number the network layer picks for status 500.
    QTest::newRow("http-error") << Script{{kLogin, "<500>"}} << "slotNetworkFinished error with error code:";
    // The server had already accepted the login, yet the result must still be a plain failure and
    // not a half-finished login.
    QTest::newRow("silent-after-login") << Script{{kLogin, R"({"AccessCode":"ac-1"})"},
                                                  {kLogin, R"({"AccessToken":"t"})"},
                                                  {kProduct, "<silent>"}}
                                        << QStringLiteral("slotNetworkFinished error with error code:%1")
                                               .arg(int(QNetworkReply::OperationCanceledError));
    QTest::newRow("error-on-id-list") << Script{{kLogin, R"({"AccessCode":"ac-1"})"},
                                                {kLogin, R"({"AccessToken":"t"})"},
                                                {kProduct, R"({"data":{"webPort":80}})"},
                                                {kIds, R"({"ErrMsg":"no permission"})"}}
                                      << "pwz login get error with message no permission";
    QTest::newRow("device-list-not-json") << Script{{kLogin, R"({"AccessCode":"ac-1"})"},
                                                    {kLogin, R"({"AccessToken":"t"})"},
                                                    {kProduct, R"({"data":{"webPort":80}})"},
                                                    {kIds, R"({"data":["1"]})"},
                                                    {kList, "{\"data\":"}}
                                          << "slotNetworkFinished parse reply data failed with error code";
    // The limit is 1024 * 1024 = 1048576 bytes. The body is otherwise valid JSON, so only its size
    // can make the client refuse it.
    QTest::newRow("oversize-reply") << Script{{kLogin, R"({"AccessCode":"ac-1"})"},
                                              {kLogin, R"({"AccessToken":"t"})"},
                                              {kProduct, R"({"data":{"webPort":80}})"},
                                              {kIds, "<oversize>"}}
                                    << "reply exceeds 1048576 bytes";
    // The standing reply answers each login with a new challenge. Without a limit the client would
    // sign again for ever and the next server would not get its turn.
    QTest::newRow("endless-challenges") << Script{{kLogin, R"(<standing>{"AccessCode":"again"})"}}
                                        << "pwz login gave up after 3 challenges";
}

void TestPwzDevLogin::failureEndsServerAndQueueGoesOn()
{
    QFETCH(Script, script);
    QFETCH(QString, reason);
    CServerFleet fleet;
    QVERIFY(fleet.start(2));
    setCfgValue(CPWZDevLogin::kLoginPortKey, fleet.port());
    applyScript(fleet.server(0), script);
    // The second server behaves well in each row, which shows that a failure ends only the server
    // it belongs to.
    applyScript(fleet.server(1), goodScript());
    // A map entry of the failing server from an earlier login is cleared.
    const QString failingIp = fleet.address(0);

    // The log is shared by all rows, so only text added after this point may count as the reason.
    const int logBefore = readLog().size();
    // One second keeps the rows with a silent server short.
    CPwzHarness harness(1000);
    // Seeds the map with one device for the failing server, so that an entry which is cleared can
    // be told from one that was not there.
    harness.client->insertDevMap({{failingIp, {CUIDeviceBean()}}});
    harness.login({fleet.bean(0), fleet.bean(1)});
    QTRY_COMPARE_WITH_TIMEOUT(harness.results.size(), 2, kTestWaitMs);

    QCOMPARE(harness.results.at(0).m_strIP, failingIp);
    expectFailed(harness.results.at(0));
    QCOMPARE(harness.results.at(1).m_strIP, fleet.address(1));
    expectLoggedIn(harness.results.at(1));

    const QMap<QString, QList<CUIDeviceBean>> map = harness.client->getDevMap();
    // The key stays and its list becomes empty: a server that was tried and gave nothing differs
    // from one that is unknown.
    QVERIFY(map.contains(failingIp));
    QVERIFY(map.value(failingIp).isEmpty());
    QCOMPARE(map.value(fleet.address(1)).size(), 4);
    QVERIFY2(readLog().mid(logBefore).contains(reason), qPrintable(reason));
}

void TestPwzDevLogin::serverAddressThatIsNotHostFailsWithoutSending()
{
    CServerFleet fleet;
    QVERIFY(fleet.start(1));
    setCfgValue(CPWZDevLogin::kLoginPortKey, fleet.port());
    applyScript(fleet.server(0), goodScript());
    CUIDeviceBean bad = fleet.bean(0);
    // Pasted unchecked into a URL, this text would still reach the running server with a path and
    // query of its own, so the client has to refuse it before it connects.
    bad.m_strIP = fleet.address(0) + QStringLiteral("/VIID/x?");

    CPwzHarness harness;
    harness.login({bad, fleet.bean(0)});
    QTRY_COMPARE_WITH_TIMEOUT(harness.results.size(), 2, kTestWaitMs);
    expectFailed(harness.results.at(0));
    expectLoggedIn(harness.results.at(1));
    // The good conversation accounts for all five connections, one per request, so the bad address
    // opened none.
    QCOMPARE(fleet.server(0).connectionCount(), 5);
    QCOMPARE(fleet.server(0).requestsTo(kLogin).size(), 2);
}

void TestPwzDevLogin::emptyIdListEndsLoggedInWithoutDeviceRequest()
{
    CServerFleet fleet;
    QVERIFY(fleet.start(1));
    setCfgValue(CPWZDevLogin::kLoginPortKey, fleet.port());
    applyScript(fleet.server(0),
                {{kLogin, R"({"AccessCode":"","AccessToken":"tok"})"}, {kProduct, "{}"}, {kIds, "{}"}});

    CPwzHarness harness;
    harness.login({fleet.bean(0)});
    QTRY_COMPARE_WITH_TIMEOUT(harness.results.size(), 1, kTestWaitMs);
    // An empty access code next to a token is a token: no signed login is sent.
    expectLoggedIn(harness.results.at(0));
    // The product reply was an empty object, so the web port stays 0 without failing the login.
    QCOMPARE(harness.results.at(0).m_nWebPort, 0);
    QCOMPARE(fleet.server(0).requestsTo(kLogin).size(), 1);
    // With no ids to ask about, the client skips the device list request and ends the conversation
    // as logged in.
    QCOMPARE(fleet.server(0).requestsTo(kList).size(), 0);
    QVERIFY(harness.client->getDevMap().contains(fleet.address(0)));
    QVERIFY(harness.client->getDevMap().value(fleet.address(0)).isEmpty());
}

void TestPwzDevLogin::secondChallengeSignsAgainWithNewCode()
{
    CServerFleet fleet;
    QVERIFY(fleet.start(1));
    setCfgValue(CPWZDevLogin::kLoginPortKey, fleet.port());
    Script script = goodScript();
    // Goes between the first challenge and the token, so the login path answers with ac-1234, then
    // ac-second, then the token. That makes three login requests.
    script.insert(1, {kLogin, R"({"AccessCode":"ac-second"})"});
    applyScript(fleet.server(0), script);

    CPwzHarness harness;
    harness.login({fleet.bean(0)});
    QTRY_COMPARE_WITH_TIMEOUT(harness.results.size(), 1, kTestWaitMs);
    expectLoggedIn(harness.results.at(0));
    const QList<CLoopbackHttpServer::Request> logins = fleet.server(0).requestsTo(kLogin);
    QCOMPARE(logins.size(), 3);
    const QJsonObject second = jsonOf(logins.at(2).body);
    QCOMPARE(second.value("AccessCode").toString(), QStringLiteral("ac-second"));
    // The new signature must be computed from the second code; one kept from the first challenge
    // would differ.
    QCOMPARE(
        second.value("LoginSignature").toString(),
        QString::fromLatin1(md5Hex(kServerUser.toUtf8().toBase64() + "ac-second" + md5Hex(kServerPassword.toUtf8()))));
}

void TestPwzDevLogin::serversAreServedOneAfterAnotherInQueueOrder()
{
    CServerFleet fleet;
    QVERIFY(fleet.start(3));
    setCfgValue(CPWZDevLogin::kLoginPortKey, fleet.port());
    QList<int> order;
    for (int i = 0; i < 3; ++i) {
        applyScript(fleet.server(i), goodScript());
        // The index is captured by value, so each server adds its own number, while the list is
        // shared by reference.
        connect(&fleet.server(i), &CLoopbackHttpServer::requestReceived, this, [&order, i] { order.append(i); });
    }

    CPwzHarness harness;
    harness.login({fleet.bean(0), fleet.bean(1), fleet.bean(2)});
    QTRY_COMPARE_WITH_TIMEOUT(harness.results.size(), 3, kTestWaitMs);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(harness.results.at(i).m_strIP, fleet.address(i));
        expectLoggedIn(harness.results.at(i));
        // Each server keeps its own four devices under its own address, although all three sent
        // the same list.
        QCOMPARE(harness.client->getDevMap().value(fleet.address(i)).size(), 4);
    }
    // One conversation at a time: every request of a server comes before any of the next.
    QCOMPARE(order, QList<int>({0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
}

void TestPwzDevLogin::batchDuringConversationDoesNotRestartIt()
{
    CServerFleet fleet;
    QVERIFY(fleet.start(2));
    setCfgValue(CPWZDevLogin::kLoginPortKey, fleet.port());
    // The first server stops answering once logged in, which holds its conversation open.
    applyScript(fleet.server(0),
                {{kLogin, R"({"AccessCode":"ac-1"})"}, {kLogin, R"({"AccessToken":"t"})"}, {kProduct, "<silent>"}});
    applyScript(fleet.server(1), goodScript());

    // The silent reply times out long after the check below, however late the machine runs.
    CPwzHarness harness(5000);
    harness.login({fleet.bean(0)});
    // Two logins and the product request have arrived, so the conversation is now open and waiting
    // for a reply that will not come.
    QVERIFY(fleet.server(0).waitForRequests(3, kTestWaitMs));
    harness.login({fleet.bean(1)});
    // Half a second is ample for a wrongly started login to show up and far below the 5000 ms
    // reply timeout.
    QTest::qWait(500);
    QCOMPARE(fleet.server(0).requestsTo(kLogin).size(), 2);
    // The second batch has to wait in the queue until the first server is finished.
    QCOMPARE(fleet.server(1).requestCount(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(harness.results.size(), 2, kTestWaitMs);
    expectFailed(harness.results.at(0));
    QCOMPARE(harness.results.at(1).m_strIP, fleet.address(1));
    expectLoggedIn(harness.results.at(1));
    // Still two logins after everything has ended: the new batch neither restarted nor repeated
    // the first conversation.
    QCOMPARE(fleet.server(0).requestsTo(kLogin).size(), 2);
    QCOMPARE(fleet.server(1).requestsTo(kLogin).size(), 2);
}

void TestPwzDevLogin::parsesEachDeviceIntoFreshBean()
{
    const QList<CUIDeviceBean> devices = CPWZDevLogin::parseDeviceList(kDeviceList);
    QCOMPARE(devices.size(), 4);
    // A device of another kind does not inherit the type code or port of the recorder before it.
    QCOMPARE(devices.at(2).m_lDevType, qint64(DEV_TYPE_UNKNOWN));
    // This entry names no port, so it must read 0 and not the 8001 of the device before it.
    QCOMPARE(devices.at(2).m_nPort, 0);
    QCOMPARE(devices.at(2).m_strModel, QString());
    QCOMPARE(devices.at(2).m_strDevKey, QStringLiteral("SN0003192.168.5.23"));
    QCOMPARE(devices.at(3).m_strUser, QString());
    // Truncated JSON and a reply without a device list both give an empty list, so callers need no
    // separate error path here.
    QVERIFY(CPWZDevLogin::parseDeviceList("{\"data\":").isEmpty());
    QVERIFY(CPWZDevLogin::parseDeviceList(R"({"data":{}})").isEmpty());
}

void TestPwzDevLogin::insertDevMapReplacesEntriesOfSameServer()
{
    CPWZDevLogin client;
    CUIDeviceBean a;
    a.m_strIP = QStringLiteral("192.168.5.1");
    CUIDeviceBean b;
    b.m_strIP = QStringLiteral("192.168.5.2");
    client.insertDevMap({{QStringLiteral("10.1.1.1"), {a}}, {QStringLiteral("10.1.1.2"), {a}}});
    // Only the second key is given again. Its list must become {b, a}, which is 2 devices, where
    // merging would give 3, and the first key must keep its single device.
    client.insertDevMap({{QStringLiteral("10.1.1.2"), {b, a}}});
    const QMap<QString, QList<CUIDeviceBean>> map = client.getDevMap();
    QCOMPARE(map.size(), 2);
    QCOMPARE(map.value(QStringLiteral("10.1.1.1")).size(), 1);
    QCOMPARE(map.value(QStringLiteral("10.1.1.2")).size(), 2);
    QCOMPARE(map.value(QStringLiteral("10.1.1.2")).at(0).m_strIP, b.m_strIP);
}

void TestPwzDevLogin::destroyedMidConversation()
{
    CServerFleet fleet;
    QVERIFY(fleet.start(1));
    setCfgValue(CPWZDevLogin::kLoginPortKey, fleet.port());
    applyScript(fleet.server(0), {{kLogin, "<silent>"}});
    {
        CPwzHarness harness;
        // The same server is queued twice, so one conversation is open and another is waiting when
        // the harness goes away.
        harness.login({fleet.bean(0), fleet.bean(0)});
        // Makes sure the first request is on its way before the block ends, or the client might be
        // destroyed before it had started.
        QVERIFY(fleet.server(0).waitForRequests(1, kTestWaitMs));
    }
    // The page closed with a conversation open: the client went with its thread, nothing more was sent.
    QTest::qWait(200);
    // Neither a further step of the open conversation nor the login of the waiting entry may
    // follow, so the count stays at 1.
    QCOMPARE(fleet.server(0).requestCount(), 1);
}

QTEST_GUILESS_MAIN(TestPwzDevLogin)
#include "tst_pwzdevlogin.moc"
