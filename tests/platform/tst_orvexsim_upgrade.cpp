// The stand-in SDK's firmware calls: preparation, the upload that blocks for its package, the scripted
// status codes, the channel call with its request checks, and the version a successful upgrade leaves.

#include "orvexsdk.h"
#include "orvexsim.h"
#include "support/simsession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Runs simulated devices through firmware upgrades over the SDK calls and checks the code that
// each poll returns. init() loads this fleet and writes a small package before every test function
// and data row; a test then logs in, prepares and uploads or sends one channel request, and reads
// the outcome through status(). Polls are not passive: the scripted poll counts decide when an
// upgrade moves on, so one status() call more or less shifts the codes expected after it. Requests
// and records are raw byte buffers, which the helpers below pack and unpack at fixed offsets.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.6.1", "type": 1, "version": "V1.2.9", "upgrade": {"upgradePolls": 2}},
    {"ip": "127.0.6.2", "type": 1, "version": "V1.0.0", "upgrade": {"result": "mismatch", "readyPolls": 3, "upgradePolls": 0}},
    {"ip": "127.0.6.3", "type": 1, "upgrade": {"result": "neverReady"}},
    {"ip": "127.0.6.4", "type": 1, "upgrade": {"uploadMs": 1000, "uploadMsPerMB": 0}},
    {"ip": "127.0.6.5", "type": 1, "faults": {"failCalls": ["ORVEX_UpgradeDevice"]}},
    {"ip": "127.0.6.20", "type": 101, "version": "N1", "channels": [{"id": 1, "version": "C1"}, {"id": 2}],
     "upgrade": {"upgradePolls": 1, "doneCode": 4, "channels": {"2": {"result": "failed"}}}}
  ]
})";

// status() overwrites the -1 defaults even when the call fails, so the numbers mean something only
// if ok is true.
struct stStatus
{
    bool ok = false;
    int32_t code = -1;
    int32_t percent = -1;
    int32_t channel = -1;
};

// Channel 0 asks about the device itself. The buffer starts as 0x7f bytes, so a field the call
// leaves unwritten reads 2139062143 and cannot pass for a real 0.
stStatus status(ORVEX_HANDLE h, int32_t channel = 0)
{
    QByteArray rec(ORVEX_UPGRADE_STATUS_SIZE, '\x7f');
    stStatus s;
    s.ok = ORVEX_GetUpgradeStatus(h, channel, rec.data()) == 1;
    std::memcpy(&s.code, rec.constData(), 4);
    std::memcpy(&s.percent, rec.constData() + 4, 4);
    std::memcpy(&s.channel, rec.constData() + 8, 4);
    return s;
}

// The version is zero-terminated text at byte 128 of the record. The buffer starts zeroed, so if
// nothing is written the result is an empty string and the comparison in the test fails.
QString deviceVersion(ORVEX_HANDLE h)
{
    QByteArray info(ORVEX_DEV_INFO_CFG_SIZE, '\0');
    UINT32 n = 0;
    ORVEX_GetDevConfig(h, 0, ORVEX_GET_DEVICE_INFO_CFG, info.data(), UINT32(info.size()), &n);
    return QString::fromLatin1(info.constData() + 128);
}

QString channelVersion(ORVEX_HANDLE h, int32_t channel)
{
    QByteArray info(ORVEX_CHL_BASIC_INFO_SIZE, '\0');
    ORVEX_GetDevChlBasicInfo(h, channel, info.data());
    return QString::fromUtf8(info.constData() + 132);
}

// Packs type at byte 0, count at 4, the ids from 8 and the path at 2056, which leaves room for
// (2056 - 8) / 4 = 512 ids. The count is written as given and not taken from ids, so a test can
// claim 513 or -1 channels while passing one id.
QByteArray channelRequest(int32_t type, int32_t count, const QVector<int32_t> &ids, const QByteArray &path)
{
    QByteArray req(ORVEX_UPGRADE_CHL_REQUEST_SIZE, '\0');
    std::memcpy(req.data(), &type, 4);
    std::memcpy(req.data() + 4, &count, 4);
    for (int i = 0; i < ids.size(); ++i)
        std::memcpy(req.data() + 8 + i * 4, &ids.at(i), 4);
    // A path below 384 bytes is ended by the zero fill; one of exactly 384 bytes fills its field
    // and leaves no terminator in it.
    std::memcpy(req.data() + 2056, path.constData(), size_t(qMin(path.size(), 384)));
    return req;
}

} // namespace

class TestOrvexSimUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void uploadPathRunsToTheScriptedEnd_data();
    void uploadPathRunsToTheScriptedEnd();
    void uploadNeedsAPreparedDeviceAndAReadableFile();
    void uploadBlocksWhileReportingItsProgress();
    void neverReadyDeviceNeverReportsReady();
    void channelCallUpgradesTheNamedChannels();
    void malformedChannelRequestsAreRefused_data();
    void malformedChannelRequestsAreRefused();

private:
    QTemporaryDir m_dir;
    QByteArray m_package;
};

void TestOrvexSimUpgrade::init()
{
    // Loaded again for each run: the malformed-request rows expect channel 1 at code 0, although
    // the test before them took it to 8.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(std::strlen(kFleet))));
    m_package = (m_dir.path() + QStringLiteral("/fw.bin")).toUtf8();
    QFile file(QString::fromUtf8(m_package));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The write is buffered; the file is closed when it goes out of scope here, so the 1000 bytes
    // are on disk before the test body starts.
    file.write(QByteArray(1000, 'x'));
}

void TestOrvexSimUpgrade::uploadPathRunsToTheScriptedEnd_data()
{
    QTest::addColumn<QByteArray>("ip");
    // The number of the poll that first returns 3; the polls before it return 1.
    QTest::addColumn<int>("readyAfter");
    QTest::addColumn<int>("progressPolls");
    QTest::addColumn<int>("finalCode");
    QTest::addColumn<QString>("version");
    // Polls give 3, then after the upload 4, 4, 8. The last version part counts up as a number,
    // from 9 to 10.
    QTest::newRow("done") << QByteArray("127.0.6.1") << 1 << 2 << 8 << "V1.2.10";
    // Polls give 1, 1, 3, and after the upload 10 at once, since no progress polls are scripted.
    // The version stays as it was.
    QTest::newRow("mismatch") << QByteArray("127.0.6.2") << 3 << 0 << 10 << "V1.0.0";
}

void TestOrvexSimUpgrade::uploadPathRunsToTheScriptedEnd()
{
    QFETCH(QByteArray, ip);
    QFETCH(int, readyAfter);
    QFETCH(int, progressPolls);
    QFETCH(int, finalCode);
    QFETCH(QString, version);
    ORVEX_HANDLE h = simLogin(ip.constData());
    QVERIFY(h);
    QCOMPARE(status(h).code, 0);
    char work[ORVEX_UPGRADE_WORK_SIZE] = {};
    // Only the third argument's content is shared by both calls: operation 2 is refused and 3 is
    // accepted, and the refusal must not spoil the preparation that follows.
    QCOMPARE(ORVEX_UpgradeDevice(h, 2, work), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    QCOMPARE(ORVEX_UpgradeDevice(h, 3, work), 1);
    for (int i = 1; i < readyAfter; ++i)
        QCOMPARE(status(h).code, 1);
    QCOMPARE(status(h).code, 3);
    QCOMPARE(ORVEX_UploadDeviceFirmware(h, m_package.constData(), work), 1);
    int previous = 0;
    for (int i = 0; i < progressPolls; ++i) {
        const stStatus s = status(h);
        QCOMPARE(s.code, 4);
        // As previous starts at 0, the first progress poll must already be above 0, and each later
        // one must be strictly higher. 100 is kept for the end.
        QVERIFY(s.percent > previous && s.percent < 100);
        previous = s.percent;
    }
    QCOMPARE(status(h).code, finalCode);
    // Asked twice because the final code has to stay when polling goes on.
    QCOMPARE(status(h).code, finalCode);
    QCOMPARE(deviceVersion(h), version);
    ORVEX_Logout(h);
}

void TestOrvexSimUpgrade::uploadNeedsAPreparedDeviceAndAReadableFile()
{
    ORVEX_HANDLE h = simLogin("127.0.6.1");
    char work[ORVEX_UPGRADE_WORK_SIZE] = {};
    // Uploading before the device is prepared is a failed command, while the unreadable file
    // further down is an invalid parameter; the error code tells the two apart.
    QCOMPARE(ORVEX_UploadDeviceFirmware(h, m_package.constData(), work), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    QCOMPARE(ORVEX_UpgradeDevice(h, 3, work), 1);
    QCOMPARE(status(h).code, 3);
    QCOMPARE(ORVEX_UploadDeviceFirmware(h, "/no/such/package.bin", work), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    ORVEX_Logout(h);
    ORVEX_HANDLE refusing = simLogin("127.0.6.5");
    QCOMPARE(ORVEX_UpgradeDevice(refusing, 3, work), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_COMMAND_FAILED));
    ORVEX_Logout(refusing);
    QCOMPARE(ORVEX_GetUpgradeStatus(nullptr, 0, work), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
}

// The device is scripted for 1000 ms per upload and nothing per megabyte, so the duration does not
// depend on the package size. The upload runs in a second thread while this one polls the same
// handle.
void TestOrvexSimUpgrade::uploadBlocksWhileReportingItsProgress()
{
    ORVEX_HANDLE h = simLogin("127.0.6.4");
    char work[ORVEX_UPGRADE_WORK_SIZE] = {};
    QCOMPARE(ORVEX_UpgradeDevice(h, 3, work), 1);
    QCOMPARE(status(h).code, 3);
    QElapsedTimer timer;
    timer.start();
    // A plain int is enough, as it is read only after join(). ended is atomic because the wait
    // loop reads it while the thread still runs.
    int uploaded = -1;
    std::atomic<bool> ended{false};
    std::thread upload([&] {
        uploaded = ORVEX_UploadDeviceFirmware(h, m_package.constData(), work);
        ended = true;
    });
    // Another thread sees the upload in progress.
    stStatus during = status(h);
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     during = status(h);
                     // Also stops when the upload has returned, so a run without progress fails in
                     // the checks below and does not wait the full 20 seconds.
                     return during.percent > 0 || ended;
                 },
                 20000),
             "no progress reported while the upload ran");
    upload.join();
    QCOMPARE(uploaded, 1);
    // The timer starts before the thread does; 20 ms are allowed for timer inaccuracy.
    QVERIFY(timer.elapsed() >= 980);
    // The code remains 3 for as long as the upload call blocks, and only percent moves. 4 appears
    // once the call has returned.
    QCOMPARE(during.code, 3);
    QVERIFY(during.percent > 0 && during.percent < 100);
    QCOMPARE(status(h).code, 4);
    ORVEX_Logout(h);
}

void TestOrvexSimUpgrade::neverReadyDeviceNeverReportsReady()
{
    ORVEX_HANDLE h = simLogin("127.0.6.3");
    char work[ORVEX_UPGRADE_WORK_SIZE] = {};
    QCOMPARE(ORVEX_UpgradeDevice(h, 3, work), 1);
    // Far more polls than the 3 that the slowest device above needs to become ready.
    for (int i = 0; i < 25; ++i)
        QCOMPARE(status(h).code, 1);
    ORVEX_Logout(h);
}

void TestOrvexSimUpgrade::channelCallUpgradesTheNamedChannels()
{
    ORVEX_HANDLE h = simLogin("127.0.6.20");
    char work[ORVEX_UPGRADE_CHL_WORK_SIZE] = {};
    const QByteArray channels = channelRequest(3, 2, {1, 2}, m_package);
    // One call covers preparation and upload for both channels, so there is no ORVEX_UpgradeDevice
    // before it.
    QCOMPARE(ORVEX_UpgradeDeviceChl(h, channels.constData(), work), 1);
    const stStatus first = status(h, 1);
    QCOMPARE(first.code, 4);
    QCOMPARE(first.channel, 1);
    // Channel 1 ends with 8 although the device's doneCode is 4; that code shows only for the
    // recorder itself, below. Each channel counts its own polls, so channel 2 still starts at 4 on
    // the next line.
    QCOMPARE(status(h, 1).code, 8);
    QCOMPARE(status(h, 2).code, 4);
    QCOMPARE(status(h, 2).code, 5);
    QCOMPARE(channelVersion(h, 1), QStringLiteral("C2"));
    // The recorder itself, through the same call with no channel: done as 4 with 100 percent.
    const QByteArray itself = channelRequest(3, 0, {}, m_package);
    QCOMPARE(ORVEX_UpgradeDeviceChl(h, itself.constData(), work), 1);
    QCOMPARE(status(h).code, 4);
    const stStatus done = status(h);
    QCOMPARE(done.code, 4);
    QCOMPARE(done.percent, 100);
    QCOMPARE(deviceVersion(h), QStringLiteral("N2"));
    QCOMPARE(status(h, 7).ok, false);
    ORVEX_Logout(h);
}

void TestOrvexSimUpgrade::malformedChannelRequestsAreRefused_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("path");
    // "fw" is replaced by the real package path in the test body, because data functions run
    // before init() has set it for the run. The row then differs from a valid request only in its
    // type.
    QTest::newRow("not a firmware request") << 2 << 1 << 1 << QByteArray("fw");
    QTest::newRow("more than 512 channels") << 3 << 513 << 1 << QByteArray("fw");
    QTest::newRow("negative count") << 3 << -1 << 1 << QByteArray("fw");
    QTest::newRow("unknown channel") << 3 << 1 << 9 << QByteArray("fw");
    QTest::newRow("path without its end") << 3 << 1 << 1 << QByteArray(384, 'a');
    QTest::newRow("missing file") << 3 << 1 << 1 << QByteArray("/no/such/fw.bin");
}

void TestOrvexSimUpgrade::malformedChannelRequestsAreRefused()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(int, channel);
    QFETCH(QByteArray, path);
    ORVEX_HANDLE h = simLogin("127.0.6.20");
    char work[ORVEX_UPGRADE_CHL_WORK_SIZE] = {};
    const QByteArray request = channelRequest(type, count, {channel}, path == "fw" ? m_package : path);
    QCOMPARE(ORVEX_UpgradeDeviceChl(h, request.constData(), work), 0);
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    // A refused request must not have started anything on the channel that exists.
    QCOMPARE(status(h, 1).code, 0);
    ORVEX_Logout(h);
}

QTEST_GUILESS_MAIN(TestOrvexSimUpgrade)
#include "tst_orvexsim_upgrade.moc"
