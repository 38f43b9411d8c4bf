// The upgrade engine against a loopback update service: the service query, version checks and their
// answers (also none, and none configured), parallel package downloads that hand devices on to the
// upgrade, the checks a download must pass, safe file names, cancelling and stopping downloads, and the
// single downloads of the online dialog.

#include "common/common_func.h"
#include "common/ugd_protocol.h"
#include "device/dev_operateStatus.h"
#include "search/dev_manualAddFile.h"
#include "support/enginefixture.h"
#include "support/loopbackhttpserver.h"
#include "support/upgradefixture.h"
#include "upgrade/ugd_beanFields.h"

#include "orvexsim.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QtTest>

// Drives the upgrade engine through the signals and calls of the rig's owner and judges it by two
// records: what the rig's recorder collected and which requests the loopback server received. A
// case first sets its configuration and the server's replies, then starts the engine, then sends
// checks or downloads and waits on the recorder before comparing. Checks need the update server
// found first, which startWithService() arranges; downloads carry their own package address and
// start without it. The package folders live on disk and are emptied before a case, because a
// package already there changes what the engine does. Registering Reply as a metatype lets a data
// table hold whole server replies as a column.
Q_DECLARE_METATYPE(CLoopbackHttpServer::Reply)

namespace {

// Upper limit for the polling waits, which return as soon as their condition holds, so a passing
// run does not spend this time.
constexpr int kWaitMs = 20000;
const QString kCameraA = QStringLiteral("127.0.5.1");
const QString kCameraB = QStringLiteral("127.0.5.2");
const QString kRecorder = QStringLiteral("127.0.5.20");
// Its 4096 bytes agree with the size given in updateAnswer() and with the length that the short
// replies declare, so a cut body is short against the real package.
const QByteArray kPackage(4096, 'f');

using Statuses = QList<qint64>;

// The texts go into the XML unescaped and as Latin-1, so a caller may pass only values free of
// markup characters.
QByteArray queryAnswer(const QString &ua)
{
    return "<root><t>Query</t><sn>" + CUgdProtocol::kDefaultClientSerial.toLatin1() + "</sn><ua>" + ua.toLatin1() +
           "</ua></root>";
}

// Varies only the serial and the new-version mark. The version, date, address, description and
// size are fixed here and compared literally in checkAnswerCarriesTheNewVersion(), so both places
// must change together.
QByteArray updateAnswer(const QString &sn, const QString &uf)
{
    return "<root><t>Update</t><sn>" + sn.toLatin1() + "</sn><uf>" + uf.toLatin1() +
           "</uf><ev>V2.0.0</ev><date>2030-02-03</date><url>http://127.0.0.1/pkg/fw.bin</url><vd>fixes</vd>"
           "<size>4096</size></root>";
}

} // namespace

class TestUgdDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void checkAnswerCarriesTheNewVersion_data();
    void checkAnswerCarriesTheNewVersion();
    void prototypeNameFromADeviceFileIsSentInBase64Once_data();
    void prototypeNameFromADeviceFileIsSentInBase64Once();
    void unansweredCheckGives63Once_data();
    void unansweredCheckGives63Once();
    void unconfiguredServiceSendsNothing();
    void answerForAnUnknownSerialCarriesOnlyTheAnswer();
    void devicesSharingAPackageCauseOneDownload();
    void refusedDownloadsFailTheDevice_data();
    void refusedDownloadsFailTheDevice();
    void fileNamesAreReducedAndStayInTheirFolder();
    void packageOnDiskIsNotFetchedAgain();
    void cancelEndsWaitingDownloadsOnce();
    void destroyingTheEngineStopsItsDownloads();
    void singleDownloadsOneAtATime();
    void singleDownloadRefusesAShortPackage();

private:
    // A camera of the fleet as an online upgrade (operation 13) sends it, with its package address.
    CUIDeviceBean onlineCamera(const QString &ip, const QString &url) const;
    // The path must begin with a slash, and the server must already be running, since its host and
    // port come from the live object.
    QString packageUrl(const QString &path) const { return QStringLiteral("http://") + m_server->hostPort() + path; }
    // The folder where fleet downloads are expected: init() configures the bag part, and the
    // engine adds DevicePackages below it. Single downloads land under UpgradeBag instead.
    QString bag() const { return getAppDirPath() + QStringLiteral("bag/DevicePackages/"); }
    // Starts the engine and has it find the update server (the query answered with ua).
    void startWithService(const QString &ua);

    CUpgradeTestEnv m_env;
    // Replaced for each case and each data row, so request and connection counts start from zero
    // and no reply is left from the row before.
    std::unique_ptr<CLoopbackHttpServer> m_server;
};

void TestUgdDownload::initTestCase()
{
    m_env.setUp();
}

void TestUgdDownload::cleanupTestCase()
{
    m_env.tearDown();
}

// Runs before each data row too. The server has to be started before its address can be written to
// the configuration, and both come before the case starts the engine. The two package folders are
// removed because a file left by an earlier row would be taken as the finished package and no
// request would be sent.
void TestUgdDownload::init()
{
    m_env.startCase(10);
    QVERIFY(loadSimFleet(QJsonArray{simUpgradeCamera(kCameraA), simUpgradeCamera(kCameraB),
                                    QJsonObject{{QStringLiteral("ip"), kRecorder},
                                                {QStringLiteral("type"), 101},
                                                {QStringLiteral("channelCount"), 2}}}));
    m_server = std::make_unique<CLoopbackHttpServer>();
    QVERIFY(m_server->start());
    setCfgValue(CUgdProtocol::kCloudHostKey, m_server->hostPort());
    setCfgValue(QStringLiteral("UpgradeOnlinePath"), getAppDirPath() + QStringLiteral("bag"));
    QDir(getAppDirPath() + QStringLiteral("bag")).removeRecursively();
    QDir(getAppDirPath() + QStringLiteral("UpgradeBag")).removeRecursively();
}

// Ends the case before the server is destroyed, the reverse of init(), so the server outlives
// whatever endCase() still has to shut down.
void TestUgdDownload::cleanup()
{
    m_env.endCase();
    m_server.reset();
}

CUIDeviceBean TestUgdDownload::onlineCamera(const QString &ip, const QString &url) const
{
    CUIDeviceBean bean = simDevice(ip);
    bean.m_nEventType = 13;
    bean.m_strSerialNum = QStringLiteral("SN-") + ip;
    setUpgradeScope(bean, kUpgradeScopeDevice);
    // Already true before a check, so the row that expects false proves that the answer resets it.
    bean.m_bHasNewVersion = true;
    bean.m_strPackageUrl = url;
    return bean;
}

// The reply is queued before the engine starts, so the query cannot arrive ahead of it. The query
// becomes request 0 at the server, which is why the cases look for their check at index 1. The log
// text is gathered over the polls, because the awaited line may come in any one of the pieces.
void TestUgdDownload::startWithService(const QString &ua)
{
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(queryAnswer(ua)));
    m_env.rig().start();
    emit m_env.rig().owner.sigQueryUpgradeSvc();
    QVERIFY(m_server->waitForRequests(1));
    // The engine has taken the answer once it logs it.
    QString log;
    QTRY_VERIFY2_WITH_TIMEOUT((log += m_env.newLogText()).contains(QLatin1String("Upgrade service answered")),
                              qPrintable(QStringLiteral("the engine never took the service's answer; log:\n") + log),
                              kWaitMs);
}

// An empty mark counts as a new version just like true; of the three values only false means that
// there is none.
void TestUgdDownload::checkAnswerCarriesTheNewVersion_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("newVersion");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("false") << "false" << false;
}

void TestUgdDownload::checkAnswerCarriesTheNewVersion()
{
    QFETCH(QString, uf);
    QFETCH(bool, newVersion);
    startWithService(m_server->hostPort());
    CUIDeviceBean bean = onlineCamera(kCameraA, QString());
    bean.m_strModel = QStringLiteral("VX-IPC-2231");
    // The bean keeps the prototype name in Base64, the form "ct" takes.
    bean.m_strProtoName = QStringLiteral("UHJvdG8=");
    // The trailing blanks must not reach the service: the request is expected to hold V1.0.0
    // directly between its tags.
    bean.m_strVersion = QStringLiteral("V1.0.0  ");
    // An arbitrary status to follow through the check: the answered result must return it
    // unchanged, as only a failed check sets its own.
    bean.m_lUpgradeStatus = 61;
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateAnswer(bean.m_strSerialNum, uf)));
    m_env.rig().owner.checkUpgrade(bean);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.checkCount(), 1, kWaitMs);
    // Index 0 is the service query sent by startWithService(), so the check is the second request.
    const QByteArray sent = m_server->requests().at(1).body;
    QVERIFY(sent.contains("<t>Update</t>") && sent.contains("<sn>SN-127.0.5.1</sn>") &&
            sent.contains("<dt>VX-IPC-2231</dt>") && sent.contains("<ct>UHJvdG8=</ct>") &&
            sent.contains("<ev>V1.0.0</ev>"));
    const CUIDeviceBean result = m_env.rig().recorder.checkResults.first();
    QCOMPARE(result.m_strIP, kCameraA);
    QCOMPARE(result.m_lUpgradeStatus, qint64(61));
    QCOMPARE(result.m_bHasNewVersion, newVersion);
    // The server sends version, address, date and size in the false row as well. The result must
    // still leave them empty and replace the description, so a device without an update never
    // shows the details of one.
    QCOMPARE(result.m_strNewVersion, newVersion ? QStringLiteral("V2.0.0") : QString());
    QCOMPARE(result.m_strPackageUrl, newVersion ? QStringLiteral("http://127.0.0.1/pkg/fw.bin") : QString());
    QCOMPARE(result.m_strVersionDesc, newVersion ? QStringLiteral("fixes") : QStringLiteral("Already the latest"));
    QCOMPARE(result.m_strReleaseDate, newVersion ? QStringLiteral("2030-02-03") : QString());
    QCOMPARE(result.m_strPackageSize, newVersion ? QStringLiteral("4096") : QString());
}

// The rows form two pairs, each with the same name encoded and plain and the same expected
// element. The recorder's name has 15 characters and encodes to 20 without padding, so a closing
// equals sign cannot be what tells an encoded cell from a plain one.
void TestUgdDownload::prototypeNameFromADeviceFileIsSentInBase64Once_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QByteArray>("ct");
    // The device file as the device template and UpgradeFile.csv hold it, and as an earlier release
    // wrote it (plain): the check sends the Base64 of the name exactly once either way.
    QTest::newRow("Base64, as the files keep it") << "UHJvdG8=" << QByteArray("<ct>UHJvdG8=</ct>");
    QTest::newRow("plain, from an earlier release") << "Proto" << QByteArray("<ct>UHJvdG8=</ct>");
    QTest::newRow("Base64 of a recorder's name")
        << "TlZSMzAxLTA0TFMzLVA0" << QByteArray("<ct>TlZSMzAxLTA0TFMzLVA0</ct>");
    QTest::newRow("plain recorder's name") << "NVR301-04LS3-P4" << QByteArray("<ct>TlZSMzAxLTA0TFMzLVA0</ct>");
}

void TestUgdDownload::prototypeNameFromADeviceFileIsSentInBase64Once()
{
    QFETCH(QString, cell);
    QFETCH(QByteArray, ct);
    // The device comes in through the Add file (a device file in the upgrade center's form).
    const stManualAddFile read = CManualAddFile::parse(
        QStringLiteral("2\nIP/Channel,Port,Model,Version,Serial No.,Device Prototype Name,Type,Path\n"
                       "192.168.5.1,80,VX-IPC-2231,V1.0.0,SN-192.168.5.1,%1,1\n")
            .arg(cell)
            .toUtf8());
    // Checked before first() is called, which must not be used on an empty list.
    QCOMPARE(read.devices.size(), 1);
    CUIDeviceBean bean = read.devices.first();
    // This bean comes from the parser and not from onlineCamera(), so the operation has to be set
    // by hand.
    bean.m_nEventType = 13;
    startWithService(m_server->hostPort());
    m_server->queueReply("/u",
                         CLoopbackHttpServer::Reply::ok(updateAnswer(bean.m_strSerialNum, QStringLiteral("true"))));
    m_env.rig().owner.checkUpgrade(bean);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.checkCount(), 1, kWaitMs);
    const QByteArray sent = m_server->requests().at(1).body;
    QVERIFY2(sent.contains(ct), sent.constData());
    QCOMPARE(sent.count("<ct>"), 1);
    // Cuts the four characters of the opening tag and the five of the closing one: an element of
    // 17 characters leaves 17 - 9 = 8, the encoded name. The returned bean holds the encoded form
    // even when the cell was plain.
    QCOMPARE(m_env.rig().recorder.checkResults.first().m_strProtoName, QString::fromLatin1(ct.mid(4, ct.size() - 9)));
}

// The second column counts all requests, including the service query: 2 means the check left and
// got no answer, 1 means it was never sent. The first row leaves the address empty because the
// table is built before init() has made a server; the test puts the server's own address in its
// place.
void TestUgdDownload::unansweredCheckGives63Once_data()
{
    QTest::addColumn<QString>("ua");
    QTest::addColumn<int>("requests");
    QTest::newRow("update server silent") << QString() << 2;
    // An update server that is not a plain host[:port] is never taken: the check cannot leave.
    QTest::newRow("update server refused") << "127.0.0.1:1/evil" << 1;
    QTest::newRow("update server with user") << "user@127.0.0.1" << 1;
}

void TestUgdDownload::unansweredCheckGives63Once()
{
    QFETCH(QString, ua);
    QFETCH(int, requests);
    startWithService(ua.isEmpty() ? m_server->hostPort() : ua);
    // Set after startWithService() has seen its answer taken, so the silence meets the check and
    // not the service query.
    m_server->setStandingReply("/u", CLoopbackHttpServer::Reply::never());
    m_env.rig().owner.checkUpgrade(onlineCamera(kCameraA, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.checkCount(), 1, kWaitMs);
    QCOMPARE(m_env.rig().recorder.checkResults.first().m_lUpgradeStatus, qint64(OPERATE_CLOUD_EXCEPTION));
    QCOMPARE(m_env.rig().recorder.checkResults.first().m_strIP, kCameraA);
    // Leaves time for a second report or a repeated request to show up; without the pause the two
    // counts below would be compared right after the first report.
    QTest::qWait(800);
    QCOMPARE(m_env.rig().recorder.checkCount(), 1);
    QCOMPARE(m_server->requestCount(), requests);
}

// Clears the address that init() wrote, before the engine starts and reads it. The check must
// still be answered, with its own status, and the server must see no connection at all, which is
// stricter than counting requests.
void TestUgdDownload::unconfiguredServiceSendsNothing()
{
    setCfgValue(CUgdProtocol::kCloudHostKey, QString());
    m_env.rig().start();
    emit m_env.rig().owner.sigQueryUpgradeSvc();
    m_env.rig().owner.checkUpgrade(onlineCamera(kCameraA, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.checkCount(), 1, kWaitMs);
    QCOMPARE(m_env.rig().recorder.checkResults.first().m_lUpgradeStatus, CMaintainThread::kStatusServiceNotConfigured);
    QTest::qWait(500);
    QCOMPARE(m_env.rig().recorder.checkCount(), 1);
    QCOMPARE(m_server->connectionCount(), 0);
}

// The check goes out with the camera's serial but the answer names OTHER. That answer is reported
// on its own, with the address of a default bean, and must not settle the camera's check, which
// ends later as unanswered. Hence two results, in this order.
void TestUgdDownload::answerForAnUnknownSerialCarriesOnlyTheAnswer()
{
    startWithService(m_server->hostPort());
    m_server->queueReply("/u", CLoopbackHttpServer::Reply::ok(updateAnswer(QStringLiteral("OTHER"), "true")));
    m_env.rig().owner.checkUpgrade(onlineCamera(kCameraA, QString()));
    // The answer for another serial, then the device's own check is reported unanswered.
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.checkCount(), 2, kWaitMs);
    const CUIDeviceBean other = m_env.rig().recorder.checkResults.at(0);
    QCOMPARE(other.m_strSerialNum, QStringLiteral("OTHER"));
    QCOMPARE(other.m_strIP, CUIDeviceBean().m_strIP);
    QCOMPARE(other.m_strNewVersion, QStringLiteral("V2.0.0"));
    QCOMPARE(m_env.rig().recorder.checkResults.at(1).m_lUpgradeStatus, qint64(OPERATE_CLOUD_EXCEPTION));
}

// Both cameras name the same address, so the second must join the download of the first. One
// finish is expected for the two, and each camera still gets its own download result, package path
// and upgrade.
void TestUgdDownload::devicesSharingAPackageCauseOneDownload()
{
    m_server->setStandingReply("/pkg/fw.bin", CLoopbackHttpServer::Reply::ok(kPackage, "application/octet-stream"));
    m_env.rig().start();
    m_env.rig().owner.download(onlineCamera(kCameraA, packageUrl("/pkg/fw.bin")));
    m_env.rig().owner.download(onlineCamera(kCameraB, packageUrl("/pkg/fw.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    QCOMPARE(m_server->requestsTo("/pkg/fw.bin").size(), 1);
    for (const QString &ip : {kCameraA, kCameraB}) {
        const Statuses seen = m_env.rig().recorder.statuses(ip);
        QVERIFY2(seen.contains(OPERATE_DOWNLOAD_SUCCEED), qPrintable(ip));
        QCOMPARE(seen.last(), qint64(OPERATE_UPGRADE_SUCCEED));
        QCOMPARE(m_env.rig().recorder.last(ip).m_strUpgradePath, bag() + QStringLiteral("fw.bin"));
    }
    // 39 then 40 is the opening of a download that succeeds; a failing one shows 39 then 41, as in
    // the cases below. It is checked for the camera that caused the download.
    QCOMPARE(m_env.rig().recorder.statuses(kCameraA).mid(0, 2), (Statuses{39, 40}));
    QFile file(bag() + QStringLiteral("fw.bin"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kPackage);
    // While a transfer runs, the data sits in a file with this suffix joined straight to the name;
    // after success only the final name may remain.
    QVERIFY(!QFileInfo::exists(bag() + QStringLiteral("fw.bindownloading")));
}

// A path that begins with a slash is completed with the server's address by the test; other texts
// are used as they are. The last two rows hold a default reply because the server is not to be
// asked: their lists lack the 39 that a started download reports first.
void TestUgdDownload::refusedDownloadsFailTheDevice_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<CLoopbackHttpServer::Reply>("reply");
    QTest::addColumn<Statuses>("statuses");
    QTest::newRow("body shorter than declared")
        << "/pkg/fw.bin" << CLoopbackHttpServer::Reply::shortBody(kPackage.left(1000), 4096) << Statuses{39, 41, 66};
    QTest::newRow("not found") << "/pkg/fw.bin" << CLoopbackHttpServer::Reply::error(404, "Not Found")
                               << Statuses{39, 41, 66};
    QTest::newRow("not http") << "ftp://127.0.0.1/pkg/fw.bin" << CLoopbackHttpServer::Reply() << Statuses{41, 66};
    // Without an address the device keeps its status in the report of the failed download.
    QTest::newRow("no address") << "" << CLoopbackHttpServer::Reply() << Statuses{-1, 66};
}

void TestUgdDownload::refusedDownloadsFailTheDevice()
{
    QFETCH(QString, url);
    QFETCH(CLoopbackHttpServer::Reply, reply);
    QFETCH(Statuses, statuses);
    m_server->setStandingReply("/pkg/fw.bin", reply);
    m_env.rig().start();
    m_env.rig().owner.download(onlineCamera(kCameraA, url.startsWith(QLatin1Char('/')) ? packageUrl(url) : url));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    QCOMPARE(m_env.rig().recorder.statuses(kCameraA), statuses);
    // Neither name may stay behind. A broken file under the final name would be taken as a
    // finished package by the next download, as packageOnDiskIsNotFetchedAgain() shows.
    QVERIFY(!QFileInfo::exists(bag() + QStringLiteral("fw.bin")));
    QVERIFY(!QFileInfo::exists(bag() + QStringLiteral("fw.bindownloading")));
}

// The camera's file name is decoded first and then reduced: a%20b%3Bc$.bin becomes a b;c$.bin, and
// the blank, the semicolon and the dollar sign each turn into an underscore, giving a_b_c_.bin.
// The recorder's package goes into a subfolder made of model and target version. The slashes in
// the model become underscores, so NVR/../../x with V2 yields the single folder NVR_.._.._x_V2 and
// its dots cannot lead upwards.
void TestUgdDownload::fileNamesAreReducedAndStayInTheirFolder()
{
    m_server->setStandingReply("/pkg/a%20b%3Bc$.bin",
                               CLoopbackHttpServer::Reply::ok(kPackage, "application/octet-stream"));
    m_server->setStandingReply("/pkg/nvr.bin", CLoopbackHttpServer::Reply::ok(kPackage, "application/octet-stream"));
    m_env.rig().start();
    m_env.rig().owner.download(onlineCamera(kCameraA, packageUrl("/pkg/a%20b%3Bc$.bin")));
    CUIDeviceBean nvr = onlineCamera(kRecorder, packageUrl("/pkg/nvr.bin"));
    nvr.m_lDevType = 101;
    nvr.m_strModel = QStringLiteral("NVR/../../x");
    setTargetVersion(nvr, QStringLiteral("V2"));
    m_env.rig().owner.download(nvr);
    // Each device is awaited by its own last status, since the two downloads are independent and
    // may end in either order.
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.last(kCameraA).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED),
                              kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.last(kRecorder).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED),
                              kWaitMs);
    QCOMPARE(m_env.rig().recorder.last(kCameraA).m_strUpgradePath, bag() + QStringLiteral("a_b_c_.bin"));
    QVERIFY(QFileInfo(bag() + QStringLiteral("a_b_c_.bin")).isFile());
    QCOMPARE(m_env.rig().recorder.last(kRecorder).m_strUpgradePath, bag() + QStringLiteral("NVR_.._.._x_V2/nvr.bin"));
    QVERIFY(QFileInfo(bag() + QStringLiteral("NVR_.._.._x_V2/nvr.bin")).isFile());
}

void TestUgdDownload::packageOnDiskIsNotFetchedAgain()
{
    writePackage(bag() + QStringLiteral("fw.bin"));
    m_env.rig().start();
    m_env.rig().owner.download(onlineCamera(kCameraA, packageUrl("/pkg/fw.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    QCOMPARE(m_server->requestCount(), 0);
    // The first report is already the successful download, with no 39 before it, because nothing
    // was transferred.
    QCOMPARE(m_env.rig().recorder.statuses(kCameraA).first(), qint64(OPERATE_DOWNLOAD_SUCCEED));
    QCOMPARE(m_env.rig().recorder.statuses(kCameraA).last(), qint64(OPERATE_UPGRADE_SUCCEED));
    // Once downloaded by this engine, the next device needing it is handed on at once.
    m_env.rig().owner.download(onlineCamera(kCameraB, packageUrl("/pkg/fw.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 2, kWaitMs);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestUgdDownload::cancelEndsWaitingDownloadsOnce()
{
    // With one thread the slow package holds the only place, so the second camera's download is
    // still waiting when the cancel comes. It must be set before the engine starts.
    setCfgValue(QStringLiteral("ThreadCount"), 1);
    m_server->setStandingReply("/pkg/slow.bin", CLoopbackHttpServer::Reply::slowBody(kPackage, 512, 60));
    m_server->setStandingReply("/pkg/b.bin", CLoopbackHttpServer::Reply::ok(kPackage, "application/octet-stream"));
    m_env.rig().start();
    m_env.rig().owner.download(onlineCamera(kCameraA, packageUrl("/pkg/slow.bin")));
    m_env.rig().owner.download(onlineCamera(kCameraB, packageUrl("/pkg/b.bin")));
    // The cancel has to wait until the first download runs; sent earlier, it could find both
    // cameras waiting and drop both.
    QTRY_VERIFY_WITH_TIMEOUT(m_env.rig().recorder.statuses(kCameraA).contains(OPERATE_DOWNLOADING), kWaitMs);
    m_env.rig().owner.cancelWaiting({});
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    // The whole list is compared, so the dropped camera may show no download status. The report
    // count below also rules out a repeated report, while the running download goes on to its
    // upgrade.
    QCOMPARE(m_env.rig().recorder.statuses(kCameraB), Statuses{CMaintainThread::kStatusDropped});
    QCOMPARE(m_env.rig().recorder.reportCount(kCameraB), 1);
    QCOMPARE(m_env.rig().recorder.statuses(kCameraA).last(), qint64(OPERATE_UPGRADE_SUCCEED));
    QCOMPARE(m_server->requestsTo("/pkg/b.bin").size(), 0);
}

void TestUgdDownload::destroyingTheEngineStopsItsDownloads()
{
    m_server->setStandingReply("/pkg/slow.bin", CLoopbackHttpServer::Reply::slowBody(kPackage, 64, 100));
    m_env.rig().start();
    m_env.rig().owner.download(onlineCamera(kCameraA, packageUrl("/pkg/slow.bin")));
    QTRY_VERIFY_WITH_TIMEOUT(m_env.rig().recorder.statuses(kCameraA).contains(OPERATE_DOWNLOADING), kWaitMs);
    // Gives the transfer time to write part of the package, so that stopping has a partial file to
    // remove.
    QTest::qWait(150);
    m_env.rig().stop();
    // Looked at directly after stop() without polling, so the partial file must be gone by the
    // time stop() returns.
    QVERIFY(!QFileInfo::exists(bag() + QStringLiteral("slow.bindownloading")));
    QVERIFY(!QFileInfo::exists(bag() + QStringLiteral("slow.bin")));
}

// A request made while another single download runs is not queued: the recorder gets the second
// camera as waiting, and the test has to send it again later. The start count rises once the
// engine is ready for the next device.
void TestUgdDownload::singleDownloadsOneAtATime()
{
    m_server->setStandingReply("/pkg/one.bin", CLoopbackHttpServer::Reply::slowBody(kPackage, 1024, 50));
    m_env.rig().start();
    // Single downloads use this folder below the application directory, not the configured online
    // path that bag() follows.
    const QString folder = getAppDirPath() + QStringLiteral("UpgradeBag/DevicePackages/");
    m_env.rig().owner.downloadSingle(onlineCamera(kCameraA, packageUrl("/pkg/one.bin")));
    m_env.rig().owner.downloadSingle(onlineCamera(kCameraB, packageUrl("/pkg/one.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.startDownloadCount, 1, kWaitMs);
    QCOMPARE(m_env.rig().recorder.waitingForDownload, QStringList{kCameraB});
    QCOMPARE(m_env.rig().recorder.statuses(kCameraA), (Statuses{39, 40}));
    QCOMPARE(m_env.rig().recorder.upgradedPaths, QStringList{folder + QStringLiteral("one.bin")});
    // On disk now: handed over at once, and the dialog may send its next device.
    m_env.rig().owner.downloadSingle(onlineCamera(kCameraB, packageUrl("/pkg/one.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.startDownloadCount, 2, kWaitMs);
    QCOMPARE(m_env.rig().recorder.upgradedPaths.size(), 2);
    // Still one request after two completed hand-overs, so neither the refused request nor the
    // repeated one fetched the package.
    QCOMPARE(m_server->requestsTo("/pkg/one.bin").size(), 1);
}

// Only 10 of 4096 bytes arrive. The device fails with 41 and is not handed to an upgrade, yet the
// start count must still rise, or the dialog would never send its next device.
void TestUgdDownload::singleDownloadRefusesAShortPackage()
{
    m_server->setStandingReply("/pkg/one.bin", CLoopbackHttpServer::Reply::shortBody(kPackage.left(10), 4096));
    m_env.rig().start();
    m_env.rig().owner.downloadSingle(onlineCamera(kCameraA, packageUrl("/pkg/one.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.startDownloadCount, 1, kWaitMs);
    QCOMPARE(m_env.rig().recorder.statuses(kCameraA), (Statuses{39, 41}));
    QVERIFY(m_env.rig().recorder.upgradedPaths.isEmpty());
    QVERIFY(!QFileInfo::exists(getAppDirPath() + QStringLiteral("UpgradeBag/DevicePackages/one.bin")));
}

// Runs the cases with an event loop but without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestUgdDownload)
#include "tst_ugddownload.moc"
