/*
 * Runs CDevCap against simulated devices on loopback HTTP servers and checks what it signals for
 * each address. A test sets the servers' replies, gives the fetcher their port, attaches its spies
 * and only then asks, so that no signal is lost. It then waits for the end marker, the answer
 * under kEndAddress that closes a batch, and compares the answers and the failure reasons. The
 * application directory and the log thread are set up once and shared by all tests.
 */
#include "device/dev_devCap.h"

#include "common/vx_logThread.h"
#include "support/loopbackhttpserver.h"
#include "support/testenv.h"
#include "support/testwaits.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using Answer = QPair<QString, bool>;
// Needed for the reply column of the failure table, because QTest stores column values in
// QVariant.
Q_DECLARE_METATYPE(CLoopbackHttpServer::Reply)

namespace {

const QByteArray kCapPath = "/device_cap.xml";

// Puts the elements inside System, below the document root, so a lookup that tried only the root's
// direct children would not find them.
QByteArray capDocument(const QByteArray &elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DeviceCap><System>" + elements + "</System></DeviceCap>";
}

// Simulated devices answer on their own loopback address and one shared port, as devices on a LAN
// answer on port 80; the fetcher's port seam points at that port.
class CDeviceFleet : public CLoopbackHttpFleet
{
public:
    // The 10 here and in address() have to agree, or address(i) would not name the host that
    // server(i) listens on.
    CDeviceFleet()
        : CLoopbackHttpFleet(10)
    {}

    static QString address(int i) { return addressAt(10, i); }
};

// Lists the answers in the order they were signalled, the end marker included, so a batch of three
// devices gives four entries.
QList<QPair<QString, Answer>> answersOf(const QSignalSpy &spy)
{
    QList<QPair<QString, Answer>> out;
    for (const QList<QVariant> &args : spy)
        out.append(qMakePair(args.at(0).toString(), args.at(1).value<Answer>()));
    return out;
}

// The reasons given for fetches that failed, by address, in the order they came.
QList<QPair<QString, QString>> failuresOf(const QSignalSpy &spy)
{
    QList<QPair<QString, QString>> out;
    for (const QList<QVariant> &args : spy)
        out.append(qMakePair(args.at(0).toString(), args.at(1).toString()));
    return out;
}

// Tests wait on this count to know that a batch is over. It also shows a marker sent twice.
int endMarkers(const QSignalSpy &spy)
{
    int n = 0;
    for (const QList<QVariant> &args : spy)
        n += args.at(0).toString() == CDevCap::kEndAddress ? 1 : 0;
    return n;
}

} // namespace

class TestDevCap : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void answersEachDeviceInOrderThenEndMarker();
    void silentDeviceTimesOutAndQueueGoesOn();
    void failedFetchesAnswerFalse_data();
    void failedFetchesAnswerFalse();
    void unreachableDeviceAnswersFalse();
    void duplicateAddressGetsOneAnswerAndOneEndMarker();
    void refusesAddressThatIsNotHost_data();
    void refusesAddressThatIsNotHost();
    void urlIsBuiltFromParts();
    void destroyedWithRequestsOutstanding();

private:
    QString readLog() const;

    std::unique_ptr<CTestAppDir> m_dir;
};

void TestDevCap::initTestCase()
{
    // The spy stores the signal's arguments by meta-type, so Answer is registered before any test
    // attaches one.
    qRegisterMetaType<Answer>();
    // The directory comes before the log thread starts, since the log file that readLog() opens
    // lies inside it.
    m_dir = std::make_unique<CTestAppDir>();
    CVXLogThread::instance()->setDrainInterval(20);
    CVXLogThread::instance()->init();
}

void TestDevCap::cleanupTestCase()
{
    // Writes out what is still queued while the directory exists; m_dir goes only with the test
    // object.
    CVXLogThread::instance()->flush();
}

QString TestDevCap::readLog() const
{
    // Flushing first brings lines still held by the log thread into the file. If the file cannot
    // be opened the result is empty, and the checks for a log line then fail.
    CVXLogThread::instance()->flush();
    QFile file(m_dir->filePath(QStringLiteral("log/client.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestDevCap::answersEachDeviceInOrderThenEndMarker()
{
    CDeviceFleet fleet;
    QVERIFY(fleet.start(3));
    // The three replies cover an empty element, a document without the element, and an element
    // with text inside another parent. Presence alone decides the answer, so the first and third
    // are true and the second is false.
    fleet.server(0).setStandingReply(kCapPath, CLoopbackHttpServer::Reply::ok(capDocument("<IsSupportOnvif/>")));
    fleet.server(1).setStandingReply(kCapPath, CLoopbackHttpServer::Reply::ok(capDocument("<IsSupportGB/>")));
    // A document padded with NUL bytes and trailing junk, as some firmware sends it.
    fleet.server(2).setStandingReply(
        kCapPath, CLoopbackHttpServer::Reply::ok(capDocument("<Net><IsSupportOnvif>1</IsSupportOnvif></Net>") +
                                                 QByteArray(4, '\0') + "<junk"));

    // Filled as requests arrive at the servers, so it records the order of asking, separate from
    // the order of answering held by the spy.
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        connect(&fleet.server(i), &CLoopbackHttpServer::requestReceived, this,
                [&order, i] { order.append(CDeviceFleet::address(i)); });
    }

    CDevCap cap;
    cap.setPort(fleet.port());
    QSignalSpy spy(&cap, &CDevCap::sigGetDevCapFinished);
    for (int i = 0; i < 3; ++i)
        cap.getDevCap(CDeviceFleet::address(i), QStringLiteral("IsSupportOnvif"));

    QTRY_VERIFY_WITH_TIMEOUT(endMarkers(spy) == 1, kTestWaitMs);
    QCOMPARE(order, QStringList({CDeviceFleet::address(0), CDeviceFleet::address(1), CDeviceFleet::address(2)}));
    const QString element = QStringLiteral("IsSupportOnvif");
    // A document that was read but lacks the element answers with the element's name and false.
    // The end marker repeats the name with true, so receivers must look at the address before they
    // use the flag.
    const QList<QPair<QString, Answer>> expected = {
        {CDeviceFleet::address(0), {element, true}},
        {CDeviceFleet::address(1), {element, false}},
        {CDeviceFleet::address(2), {element, true}},
        {CDevCap::kEndAddress, {element, true}},
    };
    QCOMPARE(answersOf(spy), expected);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(fleet.server(i).requestCount(), 1);
        QCOMPARE(fleet.server(i).requests().at(0).method, QByteArray("GET"));
    }

    // Idle again: a later batch is served and closed on its own.
    cap.getDevCap(CDeviceFleet::address(1), QStringLiteral("IsSupportGB"));
    // The spy keeps its earlier entries, so the second batch is over at the second marker and its
    // answer has index 4, after the four entries of the first batch.
    QTRY_VERIFY_WITH_TIMEOUT(endMarkers(spy) == 2, kTestWaitMs);
    QCOMPARE(answersOf(spy).at(4), qMakePair(CDeviceFleet::address(1), Answer(QStringLiteral("IsSupportGB"), true)));
}

void TestDevCap::silentDeviceTimesOutAndQueueGoesOn()
{
    CDeviceFleet fleet;
    QVERIFY(fleet.start(2));
    fleet.server(0).setStandingReply(kCapPath, CLoopbackHttpServer::Reply::never());
    fleet.server(1).setStandingReply(kCapPath, CLoopbackHttpServer::Reply::ok(capDocument("<IsSupportOnvif/>")));

    CDevCap cap;
    cap.setPort(fleet.port());
    // One second for the silent device, which has to be shorter than kTestWaitMs or the wait below
    // would give up first.
    cap.setReplyTimeout(1000);
    QSignalSpy spy(&cap, &CDevCap::sigGetDevCapFinished);
    QSignalSpy failed(&cap, &CDevCap::sigGetDevCapFailed);
    cap.getDevCap(CDeviceFleet::address(0), QStringLiteral("IsSupportOnvif"));
    cap.getDevCap(CDeviceFleet::address(1), QStringLiteral("IsSupportOnvif"));

    QTRY_VERIFY_WITH_TIMEOUT(endMarkers(spy) == 1, kTestWaitMs);
    const QList<QPair<QString, Answer>> answers = answersOf(spy);
    QCOMPARE(answers.size(), 3);
    // The answering device is not held up by the silent one.
    QCOMPARE(answers.at(0), qMakePair(CDeviceFleet::address(1), Answer(QStringLiteral("IsSupportOnvif"), true)));
    // An empty element name marks a document that was not read, in contrast to a name with false
    // for one that was read without finding the element.
    QCOMPARE(answers.at(1), qMakePair(CDeviceFleet::address(0), Answer(QString(), false)));
    QCOMPARE(answers.at(2).first, CDevCap::kEndAddress);
    // Not read is not unsupported: the silent device is named with the reason.
    QCOMPARE(failuresOf(failed), (QList<QPair<QString, QString>>{
                                     {CDeviceFleet::address(0), QStringLiteral("no answer within the time allowed")}}));

    const QString log = readLog();
    // The text is matched exactly as it is logged, spelling included, so rewording the log line
    // breaks this test.
    QVERIFY(
        log.contains(QStringLiteral("CReplyTimeout::Time out happend with request url is http://%1:%2/device_cap.xml")
                         .arg(CDeviceFleet::address(0))
                         .arg(fleet.port())));
    // A reply ended by the timeout is reported as a cancelled operation, and that is the code the
    // log line has to carry.
    QVERIFY(log.contains(QStringLiteral("%1 slotDevCap get ErrorCode:%2")
                             .arg(CDeviceFleet::address(0))
                             .arg(int(QNetworkReply::OperationCanceledError))));
}

void TestDevCap::failedFetchesAnswerFalse_data()
{
    QTest::addColumn<CLoopbackHttpServer::Reply>("reply");
    QTest::addColumn<QString>("element");
    // Why the document was not read; empty where the device answered and its document lacks the element.
    QTest::addColumn<QString>("reason");

    // An HTTP error means that no document was read: the answer has an empty element name, and the
    // reason gives the status.
    QTest::newRow("http-404") << CLoopbackHttpServer::Reply::error(404, "Not Found") << QString()
                              << "the device answered HTTP 404";
    QTest::newRow("http-500") << CLoopbackHttpServer::Reply::error(500, "Internal Server Error") << QString()
                              << "the device answered HTTP 500";
    // A reply with status 200 counts as an answer even when its body is not XML, so the element is
    // named and no failure is signalled.
    QTest::newRow("not-xml") << CLoopbackHttpServer::Reply::ok("IsSupportOnvif but no document") << "IsSupportOnvif"
                             << "";
    // The element's start tag is there but nothing is closed, and the answer is still false. Junk
    // after a complete document, as in the first test, does no harm.
    QTest::newRow("broken-xml") << CLoopbackHttpServer::Reply::ok("<DeviceCap><IsSupportOnvif>") << "IsSupportOnvif"
                                << "";
    // The name must be an element. A plain text search of the document would wrongly say yes here.
    QTest::newRow("element-only-as-text")
        << CLoopbackHttpServer::Reply::ok(capDocument("<Name>IsSupportOnvif</Name>")) << "IsSupportOnvif"
        << "";
    // A reply past the size cap is refused even though it holds the element.
    QTest::newRow("over-size-cap") << CLoopbackHttpServer::Reply::ok(capDocument(
                                          "<IsSupportOnvif/>" + QByteArray(int(CDevCap::kMaxReplyBytes), ' ')))
                                   << QString() << "the capability document is larger than 1048576 bytes";
}

void TestDevCap::failedFetchesAnswerFalse()
{
    QFETCH(CLoopbackHttpServer::Reply, reply);
    QFETCH(QString, element);
    QFETCH(QString, reason);
    CDeviceFleet fleet;
    QVERIFY(fleet.start(1));
    fleet.server(0).setStandingReply(kCapPath, reply);

    CDevCap cap;
    cap.setPort(fleet.port());
    QSignalSpy spy(&cap, &CDevCap::sigGetDevCapFinished);
    QSignalSpy failed(&cap, &CDevCap::sigGetDevCapFailed);
    cap.getDevCap(CDeviceFleet::address(0), QStringLiteral("IsSupportOnvif"));

    QTRY_VERIFY_WITH_TIMEOUT(endMarkers(spy) == 1, kTestWaitMs);
    const QList<QPair<QString, Answer>> answers = answersOf(spy);
    // Even a failed fetch gives one answer and then the end marker, so a caller waiting for the
    // end of the batch is not left hanging.
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers.at(0), qMakePair(CDeviceFleet::address(0), Answer(element, false)));
    if (reason.isEmpty())
        QCOMPARE(failed.count(), 0);
    else
        QCOMPARE(failuresOf(failed), (QList<QPair<QString, QString>>{{CDeviceFleet::address(0), reason}}));
}

void TestDevCap::unreachableDeviceAnswersFalse()
{
    CDeviceFleet fleet;
    QVERIFY(fleet.start(1));
    // The port is read before the fleet is replaced, since it is needed after the servers are
    // gone.
    const quint16 closedPort = fleet.port();
    fleet = CDeviceFleet(); // nothing listens there any more

    CDevCap cap;
    cap.setPort(closedPort);
    QSignalSpy spy(&cap, &CDevCap::sigGetDevCapFinished);
    QSignalSpy failed(&cap, &CDevCap::sigGetDevCapFailed);
    cap.getDevCap(CDeviceFleet::address(0), QStringLiteral("IsSupportOnvif"));
    QTRY_VERIFY_WITH_TIMEOUT(endMarkers(spy) == 1, kTestWaitMs);
    QCOMPARE(answersOf(spy).value(0), qMakePair(CDeviceFleet::address(0), Answer(QString(), false)));
    QCOMPARE(failuresOf(failed),
             (QList<QPair<QString, QString>>{{CDeviceFleet::address(0), QStringLiteral("connection refused")}}));
}

void TestDevCap::duplicateAddressGetsOneAnswerAndOneEndMarker()
{
    CDeviceFleet fleet;
    QVERIFY(fleet.start(1));
    fleet.server(0).setStandingReply(kCapPath, CLoopbackHttpServer::Reply::ok(capDocument("<IsSupportOnvif/>")));

    CDevCap cap;
    cap.setPort(fleet.port());
    QSignalSpy spy(&cap, &CDevCap::sigGetDevCapFinished);
    cap.getDevCap(CDeviceFleet::address(0), QStringLiteral("IsSupportGB"));
    // The second request replaces the element looked for.
    cap.getDevCap(CDeviceFleet::address(0), QStringLiteral("IsSupportOnvif"));

    // Both requests reach the device; the replacement takes place in the fetcher, not before
    // sending.
    QVERIFY(fleet.server(0).waitForRequests(2, kTestWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(endMarkers(spy) == 1, kTestWaitMs);
    // Leaves time for a second answer or a second marker to arrive, which the counts below would
    // then show.
    QTest::qWait(300);
    const QList<QPair<QString, Answer>> answers = answersOf(spy);
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers.at(0), qMakePair(CDeviceFleet::address(0), Answer(QStringLiteral("IsSupportOnvif"), true)));
    QCOMPARE(answers.at(1).first, CDevCap::kEndAddress);
    QCOMPARE(fleet.server(0).requestCount(), 2);
}

void TestDevCap::refusesAddressThatIsNotHost_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    // Each of these rows would alter the URL if the text were pasted in as it is, by adding a
    // user, a port, a path or a query. They are turned down before any connection is made.
    const QString notHost = QStringLiteral("not a host address");
    QTest::newRow("user-info") << QStringLiteral("user@127.0.9.10") << notHost;
    QTest::newRow("port") << QStringLiteral("127.0.9.10:8080") << notHost;
    QTest::newRow("path") << QStringLiteral("127.0.9.10/other") << notHost;
    QTest::newRow("query") << QStringLiteral("127.0.9.10?x=1") << notHost;
    // Taken for a host name, which no name service knows.
    QTest::newRow("blank") << QStringLiteral("127.0.9.10 ") << QStringLiteral("host not found");
    QTest::newRow("empty") << QString() << notHost;
}

void TestDevCap::refusesAddressThatIsNotHost()
{
    QFETCH(QString, address);
    QFETCH(QString, reason);
    CDeviceFleet fleet;
    QVERIFY(fleet.start(1));
    fleet.server(0).setStandingReply(kCapPath, CLoopbackHttpServer::Reply::ok(capDocument("<IsSupportOnvif/>")));

    CDevCap cap;
    cap.setPort(fleet.port());
    QSignalSpy spy(&cap, &CDevCap::sigGetDevCapFinished);
    QSignalSpy failed(&cap, &CDevCap::sigGetDevCapFailed);
    cap.getDevCap(address, QStringLiteral("IsSupportOnvif"));
    // A refused address still goes through the signals and closes its batch, so callers need no
    // separate error path.
    QTRY_VERIFY_WITH_TIMEOUT(endMarkers(spy) == 1, kTestWaitMs);
    QCOMPARE(answersOf(spy).value(0), qMakePair(address, Answer(QString(), false)));
    QCOMPARE(failuresOf(failed), (QList<QPair<QString, QString>>{{address, reason}}));
    // A short pause first, because a connection attempt would reach the server only after some
    // delay.
    QTest::qWait(100);
    QCOMPARE(fleet.server(0).connectionCount(), 0);
}

void TestDevCap::urlIsBuiltFromParts()
{
    // Port 80 is left out of the URL, other ports are written, and an IPv6 address gets its
    // brackets. Port 0 and a host with an empty label give an invalid URL, which callers can test
    // with isValid().
    QCOMPARE(CDevCap::deviceUrl(QStringLiteral("192.168.1.20"), 80, QStringLiteral("/device_cap.xml")),
             QUrl(QStringLiteral("http://192.168.1.20/device_cap.xml")));
    QCOMPARE(CDevCap::deviceUrl(QStringLiteral("cam-7.local"), 8088, QStringLiteral("/VIID/login")),
             QUrl(QStringLiteral("http://cam-7.local:8088/VIID/login")));
    QCOMPARE(CDevCap::deviceUrl(QStringLiteral("::1"), 8080, QStringLiteral("/device_cap.xml")),
             QUrl(QStringLiteral("http://[::1]:8080/device_cap.xml")));
    QVERIFY(!CDevCap::deviceUrl(QStringLiteral("192.168.1.20"), 0, QStringLiteral("/x")).isValid());
    QVERIFY(!CDevCap::deviceUrl(QStringLiteral("a..b"), 80, QStringLiteral("/x")).isValid());
}

void TestDevCap::destroyedWithRequestsOutstanding()
{
    CDeviceFleet fleet;
    QVERIFY(fleet.start(1));
    fleet.server(0).setStandingReply(kCapPath, CLoopbackHttpServer::Reply::never());
    // Held by pointer so that the fetcher can be destroyed in the middle of the test while the spy
    // lives on.
    auto cap = std::make_unique<CDevCap>();
    cap->setPort(fleet.port());
    QSignalSpy spy(cap.get(), &CDevCap::sigGetDevCapFinished);
    cap->getDevCap(CDeviceFleet::address(0), QStringLiteral("IsSupportOnvif"));
    cap->getDevCap(QStringLiteral("127.0.9.99"), QStringLiteral("IsSupportOnvif"));
    // Makes sure one request is really in progress before the fetcher goes; otherwise only queued
    // work would be tested.
    QVERIFY(fleet.server(0).waitForRequests(1, kTestWaitMs));
    // The page goes away mid-batch: the outstanding reply and the queued address go with it.
    cap.reset();
    // Lets the event loop run, so that a late callback into the destroyed fetcher or a stray
    // marker would show up here.
    QTest::qWait(200);
    QCOMPARE(endMarkers(spy), 0);
}

// No widgets are involved, so a core application is enough; it supplies the event loop that the
// sockets and timers need.
QTEST_GUILESS_MAIN(TestDevCap)
#include "tst_devcap.moc"
