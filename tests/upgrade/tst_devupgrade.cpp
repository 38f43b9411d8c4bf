// One device's upgrade on the stand-in fleet, step by step: every scripted outcome of the upload path
// with its statuses and progress, the channel path with its groups by package path, the requests that do
// not fit the channel call, the deadline of the polls, the version a successful upgrade leaves, and
// every session logged out again.

#include "common/common_func.h"
#include "device/common_devfunc.h"
#include "device/dev_currentRecord.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"
#include "support/upgradefixture.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_exportReport.h"
#include "upgrade/ugd_statusText.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QtConcurrent>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

// An upper bound, not a delay: the QTRY macros poll and go on as soon as their condition holds, so
// a large value costs time only in a run that fails.
constexpr int kWaitMs = 30000;
const QString kCamera = QStringLiteral("127.0.4.10");
const QString kRecorder = QStringLiteral("127.0.4.20");

using Statuses = QList<qint64>;

// Text that does not parse, or whose top level is not an object, gives an empty object. A typing
// mistake in a script therefore does not stop a test here; it runs the device with its default
// behaviour instead of the scripted one.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QJsonObject recorderDevice(const QJsonObject &script)
{
    QJsonArray channels;
    for (int id = 1; id <= 3; ++id)
        channels.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("version"), QStringLiteral("C1.0.0")}});
    return QJsonObject{{QStringLiteral("ip"), kRecorder},
                       {QStringLiteral("type"), 101},
                       {QStringLiteral("model"), QStringLiteral("VX-NVR-3216")},
                       {QStringLiteral("version"), QStringLiteral("N1.0.0")},
                       {QStringLiteral("channels"), channels},
                       {QStringLiteral("upgrade"), script}};
}

// The version the device (channel 0) or one of its channels reports now.
QString reportedVersion(const QString &ip, int channel = 0)
{
    // Opens a session of its own instead of reading what the engine reported, so the answer is
    // independent of the code under test. A failed login returns a text that no expected version
    // equals, which makes the cause visible in the failed comparison.
    CUIDeviceBean bean = simDevice(ip);
    bean.m_lpUserID = devLogin(bean);
    if (!bean.m_lpUserID)
        return QStringLiteral("<no login>");
    QString version;
    // Channel 0 stands for the device itself and goes through the login information. The other
    // numbers go through the channel query, whose answer is a raw byte record.
    if (channel == 0) {
        loginGetDevInfo(bean);
        version = bean.m_strVersion;
    } else {
        // The buffer starts zeroed. The version is read from offset 132 and is at most 64 bytes
        // long; strnlen ends it at the first zero byte or at that bound, so a field filled to the
        // brim is not read past its end. If the query fails, the version stays empty.
        char info[ORVEX_CHL_BASIC_INFO_SIZE] = {};
        if (ORVEX_GetDevChlBasicInfo(bean.m_lpUserID, channel, info))
            version = QString::fromUtf8(info + 132, int(strnlen(info + 132, 64)));
    }
    // Both branches come through here, so the session opened above is closed whether or not the
    // query worked.
    ORVEX_Logout(bean.m_lpUserID);
    return version;
}

// The address a row logs in at: a channel row's recorder, any other row's own.
QString loginAddress(const CUIDeviceBean &bean)
{
    // A channel row's own m_strIP is the recorder's address with a suffix, which serves as a key
    // for results but cannot be logged in at.
    return bean.m_strParentIP.isEmpty() ? bean.m_strIP : bean.m_strParentIP;
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, not just around every function, so
// each row begins with a fresh case. A test first loads its fleet and settings, then starts the
// rig and hands over its beans, waits for the finished signal, and at last compares what the
// recorder collected with what the simulated device says itself.
class TestDevUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void uploadPathOutcomes_data();
    void uploadPathOutcomes();
    void upgradeProgressClimbsInStepsAndStopsAt98();
    void uploadProgressBelongsToItsOwnUpload();
    void successChangesTheReportedVersion();
    void successReportsTheVersionReadOnceTheDeviceIsBack_data();
    void successReportsTheVersionReadOnceTheDeviceIsBack();
    void channelGroupsFormByPackagePath();
    void channelOutcomes_data();
    void channelOutcomes();
    void recorderItselfThroughTheChannelCall_data();
    void recorderItselfThroughTheChannelCall();
    void channelRowLogsInAtItsRecorder();
    void requestsThatDoNotFitAreRefused_data();
    void requestsThatDoNotFitAreRefused();
    void onlineUpgradeWithoutPackageEndsAtOnce();
    void acceptedPackageNamesUpgradeAndOthersAreRefused_data();
    void acceptedPackageNamesUpgradeAndOthersAreRefused();
    void packageReplacedAfterItsCheckUploadsOnlyTheCheckedBytes_data();
    void packageReplacedAfterItsCheckUploadsOnlyTheCheckedBytes();
    void packageChangedInPlaceAfterItsCheckNeverReachesTheDevice_data();
    void packageChangedInPlaceAfterItsCheckNeverReachesTheDevice();
    void deviceThatNeverComesBackFailsAtTheDeadline_data();
    void deviceThatNeverComesBackFailsAtTheDeadline();
    void loginThatNothingAnswersSaysSo_data();
    void loginThatNothingAnswersSaysSo();
    void queuedDeviceIsUpgradedWhereItIsWhenItsTurnComes();
    void recorderChannelsKeepTheirVersionsBeforeAndAfter();

private:
    // A camera bean with its package, as the upgrade center sends it.
    CUIDeviceBean camera(const QString &ip = kCamera) const;
    // The recorder with channels 1 to 3 and per-channel packages.
    CUIDeviceBean recorder(int scope, const QStringList &channelPaths) const;
    // The same name gives the same path each time, which is what lets a test put several channels
    // on one package.
    QString package(const QString &name) const { return writePackage(getAppDirPath() + "pkg/" + name); }
    // The recorder's channel 2 as a row of its own, with its package.
    CUIDeviceBean channelTwoRow() const;
    // Needs the fleet and any changed settings in place beforehand, because it starts the engine
    // at once.
    void runOne(const CUIDeviceBean &bean);

    // Shared by all the tests: it owns the rig with the engine and the result recorder, and gives
    // access to the log text.
    CUpgradeTestEnv m_env;
};

void TestDevUpgrade::initTestCase()
{
    m_env.setUp();
}

void TestDevUpgrade::cleanupTestCase()
{
    m_env.tearDown();
}

void TestDevUpgrade::init()
{
    m_env.startCase(4);
}

void TestDevUpgrade::cleanup()
{
    m_env.endCase();
}

// Returns a bean by value, so a test can overwrite its path, version or event type without
// touching the next one. The package file is written on every call, even when the caller then
// points the bean at another path.
CUIDeviceBean TestDevUpgrade::camera(const QString &ip) const
{
    CUIDeviceBean bean = simDevice(ip);
    bean.m_nEventType = 12;
    setUpgradeScope(bean, kUpgradeScopeDevice);
    bean.m_strUpgradePath = writePackage(getAppDirPath() + QStringLiteral("pkg/camera.bin"));
    return bean;
}

// The bean carries both kinds of package: one path for the recorder itself and a list for the
// channels. The scope decides which is used; with device scope the list may be empty, and with
// channel scope the recorder's own path does not stand in for a missing channel package.
CUIDeviceBean TestDevUpgrade::recorder(int scope, const QStringList &channelPaths) const
{
    CUIDeviceBean bean = simDevice(kRecorder, 101);
    bean.m_nEventType = 12;
    setUpgradeScope(bean, scope);
    setUpgradeChannels(bean, {1, 2, 3});
    // Paths and channel ids belong together by position. With ids 1, 2, 3 and paths a, b, a,
    // channels 1 and 3 get package a and channel 2 gets b.
    bean.m_lstUpgradeFiles = channelPaths;
    bean.m_strUpgradePath = writePackage(getAppDirPath() + QStringLiteral("pkg/recorder.bin"));
    return bean;
}

// The recorder collects this row's results under the suffixed m_strIP, while the login has to use
// m_strParentIP. Tests must therefore look up the row by its own key and the device by the
// recorder's address.
CUIDeviceBean TestDevUpgrade::channelTwoRow() const
{
    CUIDeviceBean row = simDevice(kRecorder + QStringLiteral("_Channel2"));
    row.m_strDevKind = channelRowKind();
    row.m_strParentIP = kRecorder;
    row.m_lChannelId = 2;
    row.m_nEventType = 12;
    setUpgradeScope(row, kUpgradeScopeChannels);
    setUpgradeChannels(row, {2});
    row.m_lstUpgradeFiles = QStringList{package(QStringLiteral("c.bin"))};
    return row;
}

// The engine reports to the recorder from its own threads, so the call returns only once the whole
// batch has finished. When the wait runs out, the macro marks the test failed and leaves this
// helper alone; the caller still runs its remaining checks.
void TestDevUpgrade::runOne(const CUIDeviceBean &bean)
{
    m_env.rig().start();
    m_env.rig().owner.localUpgrade({bean});
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
}

// A status is listed once even though progress reports repeat it, so each list shows the order of
// the steps. The runs that get past the upload share 14, 15, 17, 20 and differ only in the last
// number; the others break off at the step that failed.
void TestDevUpgrade::uploadPathOutcomes_data()
{
    QTest::addColumn<QJsonObject>("device");
    QTest::addColumn<int>("upgradeTimeOut");
    QTest::addColumn<Statuses>("statuses");
    QTest::addColumn<qint64>("finalProgress");
    QTest::addColumn<int>("loginState");
    const QJsonObject done = simUpgradeCamera(kCamera);
    QTest::newRow("done") << done << 60 << Statuses{14, 15, 17, 20, 7} << qint64(100) << 1;
    // The final progress is the last one reached before the end. The upgrade step starts at 50 and
    // climbs by 2, so 56 means three rising steps: 50, 52, 54, 56.
    QTest::newRow("failed (5)") << simUpgradeCamera(kCamera, json(R"({"result": "failed"})")) << 60
                                << Statuses{14, 15, 17, 20, 8} << qint64(56) << 1;
    QTest::newRow("version mismatch (10)") << simUpgradeCamera(kCamera, json(R"({"result": "mismatch"})")) << 60
                                           << Statuses{14, 15, 17, 20, 10} << qint64(56) << 1;
    QTest::newRow("device timed out (12)") << simUpgradeCamera(kCamera, json(R"({"result": "timeout"})")) << 60
                                           << Statuses{14, 15, 17, 20, 9} << qint64(56) << 1;
    // No upload starts here, so status 17 is missing and the progress is still 0. Rows that fail
    // during the upload end at 1, the value that step begins with.
    QTest::newRow("never ready") << simUpgradeCamera(kCamera, json(R"({"result": "neverReady"})")) << 60
                                 << Statuses{14, 15, 16} << qint64(0) << 1;
    QTest::newRow("upload refused") << simUpgradeCamera(kCamera, json(R"({"result": "uploadFails"})")) << 60
                                    << Statuses{14, 15, 17, 19} << qint64(1) << 1;
    // The engine hands UpgradeTimeOut to the SDK, which gives up an upload that would take longer.
    QTest::newRow("upload longer than the upgrade time-out")
        << simUpgradeCamera(kCamera, json(R"({"uploadMs": 1500})")) << 1 << Statuses{14, 15, 17, 19} << qint64(1) << 1;
    // Failing status polls end the upgrade from the 301st on.
    QTest::newRow("status polls fail") << simUpgradeCamera(kCamera, json(R"({"result": "statusFails"})")) << 60
                                       << Statuses{14, 15, 17, 20, 8} << qint64(50) << 1;
    // A device that keeps upgrading for ever has timed out once UpgradeTimeOut has passed. The
    // progress climbs to its cap within the first 28 polls; the time-out leaves them room on a loaded
    // machine (5 ms apart, they need well under a second when idle).
    QTest::newRow("never ends") << simUpgradeCamera(kCamera, json(R"({"result": "stuck"})")) << 5
                                << Statuses{14, 15, 17, 20, 9} << qint64(98) << 1;
    // The same camera as in the successful row, with only the login fault added, so the different
    // outcome can come from nothing else.
    QJsonObject wrongPassword = done;
    wrongPassword.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("wrongPassword"), true}});
    QTest::newRow("login fails") << wrongPassword << 60 << Statuses{14, 68} << qint64(0) << 2;
}

void TestDevUpgrade::uploadPathOutcomes()
{
    QFETCH(QJsonObject, device);
    QFETCH(int, upgradeTimeOut);
    QFETCH(Statuses, statuses);
    QFETCH(qint64, finalProgress);
    QFETCH(int, loginState);
    // Fleet and time-out are both set before runOne starts the engine, so the run works with this
    // row's values from its first step.
    QVERIFY(loadSimFleet(QJsonArray{device}));
    setCfgValue(QStringLiteral("UpgradeTimeOut"), upgradeTimeOut);
    runOne(camera());
    const QString log = m_env.newLogText();
    QCOMPARE(m_env.rig().recorder.statuses(kCamera), statuses);
    // The upload's progress poll may ask once more just as the upload ends and the device starts
    // upgrading (it then stops, logging what it saw): that query is one of the device's paced polls,
    // so the upgrade loop sees one rising step fewer.
    if (finalProgress > 50 && finalProgress < 98 &&
        log.contains(kCamera + QStringLiteral(" QueryTranStatus break, stUpgradeStatus.dwStatus:4")))
        finalProgress -= 2;
    // The recorder keeps every step; only the last one carries the outcome, the final progress and
    // the login state together.
    const CUIDeviceBean last = m_env.rig().recorder.last(kCamera);
    QCOMPARE(last.m_lProgress, finalProgress);
    QCOMPARE(last.m_nLoginState, loginState);
    // Login state 2 is the one expected when the login failed. The log line with "times:4" shows
    // that the engine tried again several times instead of giving up at the first refusal.
    if (loginState == 2)
        QVERIFY(log.contains(kCamera + QStringLiteral(" devUpgrade::ORVEX_Login failed,waiting for relogin,times:4")));
}

void TestDevUpgrade::upgradeProgressClimbsInStepsAndStopsAt98()
{
    // Forty polls are more than the 28 steps needed to climb from 50 to 98, so the run has to stay
    // at the cap for a while and the test can see that it does not pass it.
    QVERIFY(loadSimFleet(QJsonArray{simUpgradeCamera(kCamera, json(R"({"upgradePolls": 40})"))}));
    runOne(camera());
    QList<qint64> whileUpgrading;
    QList<qint64> all;
    {
        // The results are filled on other threads, so they are walked under the recorder's mutex.
        // The inner scope frees it before the comparisons.
        QMutexLocker locker(&m_env.rig().recorder.mutex);
        for (const CUIDeviceBean &bean : m_env.rig().recorder.results.value(kCamera)) {
            all.append(bean.m_lProgress);
            if (bean.m_lUpgradeStatus == OPERATE_UPGRADING)
                whileUpgrading.append(bean.m_lProgress);
        }
    }
    QList<qint64> expected;
    // The climb goes by 2 up to 90 and then by 1: 50, 52 and so on to 90 make 21 values, 91 to 98
    // make 8 more, 29 in all.
    for (qint64 p = 50; p <= 90; p += 2)
        expected.append(p);
    for (qint64 p = 91; p <= 98; ++p)
        expected.append(p);
    // The number of reports depends on the polls, so the tail is filled with the cap up to the
    // real length. A run with fewer than 29 reports gets no filling and fails in the comparison.
    while (expected.size() < whileUpgrading.size())
        expected.append(98);
    QCOMPARE(whileUpgrading, expected);
    // Only the finished upgrade reaches 100. The step before it never goes above 98, so a full bar
    // cannot appear while the device is still working.
    QCOMPARE(all.first(), qint64(0));
    QCOMPARE(all.last(), qint64(100));
}

// Two uploads overlap here. If their progress were kept in one common place, the end of the quick
// one would stop or overwrite the reports of the slow one.
void TestDevUpgrade::uploadProgressBelongsToItsOwnUpload()
{
    const QString slow = QStringLiteral("127.0.4.11");
    const QString quick = QStringLiteral("127.0.4.12");
    // 600 against 10 milliseconds leaves the slow upload plenty of time to report after the quick
    // camera has already moved on to upgrading.
    QVERIFY(loadSimFleet(QJsonArray{simUpgradeCamera(slow, json(R"({"uploadMs": 600})")),
                                    simUpgradeCamera(quick, json(R"({"uploadMs": 10})"))}));
    m_env.rig().start();
    CUIDeviceBean slowBean = camera(slow);
    CUIDeviceBean quickBean = camera(quick);
    m_env.rig().owner.localUpgrade({slowBean, quickBean});
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);

    // The sequence holds the reports of both devices in the order they arrived, which the lists
    // kept per device cannot show. It is copied under the mutex and examined afterwards without
    // it.
    QList<CUIDeviceBean> sequence;
    {
        QMutexLocker locker(&m_env.rig().recorder.mutex);
        sequence = m_env.rig().recorder.sequence;
    }
    // Indexes into the sequence, with -1 for "not seen yet". Only the first upgrading report of
    // each camera sets them, as the later ones repeat the status with a higher progress.
    int quickUploaded = -1;
    int slowUpgrading = -1;
    int slowProgressAfter = 0;
    qint64 slowLastUploadProgress = 0;
    for (int i = 0; i < sequence.size(); ++i) {
        const CUIDeviceBean &b = sequence.at(i);
        if (b.m_strIP == quick && b.m_lUpgradeStatus == OPERATE_UPGRADING && quickUploaded < 0)
            quickUploaded = i;
        if (b.m_strIP == slow && b.m_lUpgradeStatus == OPERATE_UPGRADING && slowUpgrading < 0)
            slowUpgrading = i;
        // A late upload report would throw the row back from the upgrade step to the upload, so
        // none may follow the slow camera's first upgrading report.
        if (b.m_strIP == slow && b.m_lUpgradeStatus == OPERATE_UPLOADING) {
            QVERIFY2(slowUpgrading < 0, "upload progress after the upgrade step");
            // An upload begins at progress 1, so only values above 1 prove that real progress was
            // polled after the quick upload had ended.
            if (quickUploaded >= 0 && b.m_lProgress > 1)
                ++slowProgressAfter;
            slowLastUploadProgress = b.m_lProgress;
        }
    }
    // Proves that the two runs overlapped as intended; without that order the counts would say
    // nothing.
    QVERIFY(quickUploaded >= 0 && slowUpgrading > quickUploaded);
    // The slow upload still reports its own progress after the quick one ended.
    QVERIFY(slowProgressAfter > 0);
    // The upgrade step begins at 50, so an upload has to stay at 49 or below for the bar to keep
    // rising across the change.
    QVERIFY(slowLastUploadProgress <= 49);
}

// A script without a "version" raises the last number, V1.0.0 to V1.0.1, while a given one is
// taken as it stands. Using both shows that the reported version comes from the device and not
// from a rule in the engine.
void TestDevUpgrade::successChangesTheReportedVersion()
{
    const QString given = QStringLiteral("127.0.4.13");
    QVERIFY(
        loadSimFleet(QJsonArray{simUpgradeCamera(kCamera), simUpgradeCamera(given, json(R"({"version": "V7.7.7"})"))}));
    // Read before the engine starts, so the later value is shown to be a change.
    QCOMPARE(reportedVersion(kCamera), QStringLiteral("V1.0.0"));
    m_env.rig().start();
    m_env.rig().owner.localUpgrade({camera(kCamera), camera(given)});
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    QCOMPARE(reportedVersion(kCamera), QStringLiteral("V1.0.1"));
    QCOMPARE(reportedVersion(given), QStringLiteral("V7.7.7"));
}

void TestDevUpgrade::successReportsTheVersionReadOnceTheDeviceIsBack_data()
{
    // The "row" column is the key under which the recorder keeps the results. It also tells the
    // test which kind of bean to build.
    QTest::addColumn<QJsonObject>("device");
    QTest::addColumn<QString>("row");
    QTest::addColumn<qint64>("finalStatus");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The camera restarts and answers no login for a while after its upgrade.
    QTest::newRow("camera, upload path") << simUpgradeCamera(kCamera,
                                                             json(R"({"version": "V7.7.7", "restartMs": 300})"))
                                         << kCamera << qint64(OPERATE_UPGRADE_SUCCEED) << QStringLiteral("V1.0.0")
                                         << QStringLiteral("V7.7.7");
    QTest::newRow("recorder itself, channel call")
        << recorderDevice(json(R"({"version": "N2.0.0", "restartMs": 300})")) << kRecorder
        << qint64(OPERATE_UPGRADE_SUCCEED) << QStringLiteral("N1.0.0") << QStringLiteral("N2.0.0");
    // A channel row ends with the channel success status and a channel version, although the login
    // goes to the recorder.
    QTest::newRow("recorder's channel row")
        << recorderDevice(QJsonObject()) << kRecorder + QStringLiteral("_Channel2")
        << qint64(OPERATE_CHN_UPGRADE_SUCCEED) << QStringLiteral("C1.0.0") << QStringLiteral("C1.0.1");
}

void TestDevUpgrade::successReportsTheVersionReadOnceTheDeviceIsBack()
{
    QFETCH(QJsonObject, device);
    QFETCH(QString, row);
    QFETCH(qint64, finalStatus);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QVERIFY(loadSimFleet(QJsonArray{device}));
    CUIDeviceBean bean;
    if (row == kCamera) {
        bean = camera();
    } else if (row == kRecorder) {
        bean = recorder(kUpgradeScopeDevice, {});
    } else {
        bean = channelTwoRow();
    }
    // The bean carries the version known before the upgrade, as a listed device would. The engine
    // has to replace it with the new one and still keep the old one for getVersionBefore.
    bean.m_strVersion = before;
    runOne(bean);
    const CUIDeviceBean last = m_env.rig().recorder.last(row);
    QCOMPARE(last.m_lUpgradeStatus, finalStatus);
    QCOMPARE(last.m_strVersion, after);
    QCOMPARE(getVersionBefore(last), before);
    // What the device itself says now.
    QCOMPARE(reportedVersion(loginAddress(bean), int(qMax<qint64>(0, bean.m_lChannelId))), after);
}

// Channels that share a package go to the device in one call. The paths a, b, a must give two
// groups, channels 1 and 3 with a and channel 2 with b, and not three calls in channel order.
void TestDevUpgrade::channelGroupsFormByPackagePath()
{
    QVERIFY(loadSimFleet(QJsonArray{recorderDevice(QJsonObject())}));
    const QString a = package(QStringLiteral("a.bin"));
    const QString b = package(QStringLiteral("b.bin"));
    runOne(recorder(kUpgradeScopeChannels, {a, b, a}));
    const QString log = m_env.newLogText();
    // The searched text contains the whole channel list of the group, so a group with a channel
    // too many or too few is not found. The groups appear in the order in which their paths first
    // occur.
    const int groupA = log.indexOf(QStringLiteral("oChnList : 1_3_, Path : ") + a);
    const int groupB = log.indexOf(QStringLiteral("oChnList : 2_, Path : ") + b);
    QVERIFY2(groupA >= 0 && groupB > groupA, qPrintable(log));
    const CUIDeviceBean last = m_env.rig().recorder.last(kRecorder);
    // One status per channel, in the order of the requested ids, next to the one status that sums
    // up the row.
    QCOMPARE(last.m_lstUpgradeChannels, (QList<int>{7, 7, 7}));
    QCOMPARE(last.m_lUpgradeStatus, qint64(OPERATE_CHN_UPGRADE_SUCCEED));
    QCOMPARE(last.m_lProgress, qint64(100));
    for (int channel = 1; channel <= 3; ++channel)
        QCOMPARE(reportedVersion(kRecorder, channel), QStringLiteral("C1.0.1"));
    // A channel upgrade must leave the recorder's own firmware alone.
    QCOMPARE(reportedVersion(kRecorder), QStringLiteral("N1.0.0"));
}

// The failing channel is always the middle one. The expected 7, 8, 7 therefore shows both that its
// failure reaches the right position and that its neighbours are not dragged along.
void TestDevUpgrade::channelOutcomes_data()
{
    QTest::addColumn<QJsonObject>("script");
    QTest::addColumn<QList<int>>("channelStatuses");
    QTest::addColumn<qint64>("failedStatus");
    QTest::newRow("channel fails (5)") << json(R"({"channels": {"2": {"result": "failed"}}})") << QList<int>{7, 8, 7}
                                       << qint64(OPERATE_CHN_UPGRADE_FAILED);
    // A channel whose device times out ends as failed and never stays "upgrading".
    QTest::newRow("channel times out (12)") << json(R"({"channels": {"2": {"result": "timeout"}}})")
                                            << QList<int>{7, 8, 7} << qint64(OPERATE_CHN_UPGRADE_FAILED);
    // Here -1 means that no failed status is expected at all.
    QTest::newRow("every channel done") << QJsonObject() << QList<int>{7, 7, 7} << qint64(-1);
}

void TestDevUpgrade::channelOutcomes()
{
    QFETCH(QJsonObject, script);
    QFETCH(QList<int>, channelStatuses);
    QFETCH(qint64, failedStatus);
    QVERIFY(loadSimFleet(QJsonArray{recorderDevice(script)}));
    const QString a = package(QStringLiteral("a.bin"));
    runOne(recorder(kUpgradeScopeChannels, {a, a, a}));
    QCOMPARE(m_env.rig().recorder.last(kRecorder).m_lstUpgradeChannels, channelStatuses);
    // Both sides of the next comparison are truth values: a failed status must have been seen
    // exactly when the row names one. For -1 the list cannot contain it and the right side is
    // false as well, so the row passes only without a failure.
    const Statuses seen = m_env.rig().recorder.statuses(kRecorder);
    QCOMPARE(seen.contains(failedStatus), failedStatus >= 0);
    QCOMPARE(seen.mid(0, 3), (Statuses{14, 15, 17}));
}

// With device scope the recorder goes through the same call as its channels, under channel number
// 0.
void TestDevUpgrade::recorderItselfThroughTheChannelCall_data()
{
    QTest::addColumn<QJsonObject>("script");
    QTest::addColumn<qint64>("finalStatus");
    QTest::addColumn<QString>("version");
    // The device may report its end with code 4 and full progress or with another code. Both rows
    // have to end as the same success.
    QTest::newRow("done as 4 with 100 percent") << json(R"({"doneCode": 4, "version": "N2.0.0"})")
                                                << qint64(OPERATE_UPGRADE_SUCCEED) << QStringLiteral("N2.0.0");
    QTest::newRow("done as 8") << QJsonObject() << qint64(OPERATE_UPGRADE_SUCCEED) << QStringLiteral("N1.0.1");
    // On a failure the old version stays, so the last column repeats the starting N1.0.0.
    QTest::newRow("failed") << json(R"({"result": "failed"})") << qint64(OPERATE_UPGRADE_FAILED)
                            << QStringLiteral("N1.0.0");
    QTest::newRow("timed out (12)") << json(R"({"result": "timeout"})") << qint64(OPERATE_UPGRADE_FAILED)
                                    << QStringLiteral("N1.0.0");
}

void TestDevUpgrade::recorderItselfThroughTheChannelCall()
{
    QFETCH(QJsonObject, script);
    QFETCH(qint64, finalStatus);
    QFETCH(QString, version);
    QVERIFY(loadSimFleet(QJsonArray{recorderDevice(script)}));
    runOne(recorder(kUpgradeScopeDevice, {}));
    QVERIFY(m_env.newLogText().contains(QStringLiteral("oChnList : 0_, Path : ") + getAppDirPath() +
                                        QStringLiteral("pkg/recorder.bin")));
    const CUIDeviceBean last = m_env.rig().recorder.last(kRecorder);
    // Only the first four steps are common to all rows; the last one differs and is checked from
    // the final report.
    QCOMPARE(m_env.rig().recorder.statuses(kRecorder).mid(0, 4), (Statuses{14, 15, 17, 20}));
    QCOMPARE(last.m_lUpgradeStatus, finalStatus);
    // The recorder restarts after its own upgrade, whatever the outcome.
    QCOMPARE(last.m_nLoginState, 2);
    QCOMPARE(reportedVersion(kRecorder), version);
}

// Only channel 2 is requested, so the status list has a single entry. Channel 1 is read as well,
// to show that the request did not spread over the recorder's other channels.
void TestDevUpgrade::channelRowLogsInAtItsRecorder()
{
    QVERIFY(loadSimFleet(QJsonArray{recorderDevice(QJsonObject())}));
    const CUIDeviceBean row = channelTwoRow();
    runOne(row);
    const CUIDeviceBean last = m_env.rig().recorder.last(row.m_strIP);
    QCOMPARE(last.m_lUpgradeStatus, qint64(OPERATE_CHN_UPGRADE_SUCCEED));
    QCOMPARE(last.m_lstUpgradeChannels, QList<int>{7});
    QCOMPARE(reportedVersion(kRecorder, 2), QStringLiteral("C1.0.1"));
    QCOMPARE(reportedVersion(kRecorder, 1), QStringLiteral("C1.0.0"));
}

// Path lengths count UTF-8 bytes and not characters. 383 and 384 lie on either side of the limit;
// 0 stands for channels without a path. An empty status list means that only the status of the
// whole row is checked.
void TestDevUpgrade::requestsThatDoNotFitAreRefused_data()
{
    QTest::addColumn<int>("channelCount");
    QTest::addColumn<int>("pathBytes");
    QTest::addColumn<QList<int>>("channelStatuses");
    QTest::newRow("path of 383 bytes fits") << 3 << 383 << QList<int>{7, 7, 7};
    QTest::newRow("path of 384 bytes") << 3 << 384 << QList<int>{19, 19, 19};
    // A path that fits, wherever the application folder lies: only the channel count is refused.
    QTest::newRow("more than 512 channels") << 600 << 383 << QList<int>();
    QTest::newRow("no package for the channels") << 3 << 0 << QList<int>{66, 66, 66};
}

void TestDevUpgrade::requestsThatDoNotFitAreRefused()
{
    QFETCH(int, channelCount);
    QFETCH(int, pathBytes);
    QFETCH(QList<int>, channelStatuses);
    QVERIFY(loadSimFleet(QJsonArray{recorderDevice(QJsonObject())}));
    QString path;
    if (pathBytes > 0) {
        // Folders of "é" (two bytes in UTF-8) pad the whole path to the wanted length.
        QString folders = getAppDirPath() + QStringLiteral("pkg/");
        QString file = QStringLiteral("p.bin");
        // What remains to be filled after the fixed folder and the file name. With a 40-byte
        // prefix, 383 wanted bytes leave 383 - 40 - 5 = 338.
        int left = pathBytes - folders.toUtf8().size() - file.size();
        // A folder needs at least two bytes, one for its name and one for the slash, so a single
        // missing byte can only go into the file name.
        if (left == 1) {
            file.prepend(QLatin1Char('x'));
            left = 0;
        }
        // Each round must not leave exactly one byte over, as no folder could fill it. 338 gives a
        // folder of 201 bytes and then one of 137. With 202 left, a full folder would leave 1, so
        // the name is shortened to 199 bytes, the folder takes 200, and the last 2 bytes make
        // "x/".
        while (left > 0) {
            // Each folder takes its name and a "/": at most 201 bytes, at least 2.
            const int name = left > 201 ? (left - 201 >= 2 ? 200 : left - 3) : left - 1;
            // Half of the bytes become two-byte letters and an odd one becomes an "x": a name of
            // 199 bytes is 99 letters and one "x". A check that counted characters would see a
            // much shorter path and let 384 bytes through.
            folders += QString(name / 2, QChar(0xE9)) + QString(name % 2, QLatin1Char('x')) + QLatin1Char('/');
            left -= name + 1;
        }
        path = writePackage(folders + file);
        // Makes sure the test really stands at the limit. If the application folder is already
        // longer than the wanted path, nothing is added and the mismatch shows up here.
        QCOMPARE(path.toUtf8().size(), pathBytes);
    }
    CUIDeviceBean bean = recorder(kUpgradeScopeChannels, {});
    // The ids repeat 1, 2, 3, so even 600 entries name only channels the recorder has, and their
    // number is the one thing that does not fit.
    QVector<qint32> ids;
    for (int i = 0; i < channelCount; ++i)
        ids.append(1 + i % 3);
    setUpgradeChannels(bean, ids);
    // One path per channel, matched by position. For the row without a package these are empty
    // strings, not a shorter list.
    for (int i = 0; i < channelCount; ++i)
        bean.m_lstUpgradeFiles.append(path);
    runOne(bean);
    const CUIDeviceBean last = m_env.rig().recorder.last(kRecorder);
    if (!channelStatuses.isEmpty())
        QCOMPARE(last.m_lstUpgradeChannels, channelStatuses);
    // The row's status follows from the first channel's: 7 becomes the channel success status,
    // another value is taken over as it is, such as 66 for the missing package. An empty list
    // falls back to 19.
    const qint64 expected = channelStatuses.value(0, OPERATE_UPLOAD_FAILED) == 7 ? qint64(OPERATE_CHN_UPGRADE_SUCCEED)
                                                                                 : channelStatuses.value(0, 19);
    QCOMPARE(last.m_lUpgradeStatus, expected);
}

void TestDevUpgrade::onlineUpgradeWithoutPackageEndsAtOnce()
{
    QVERIFY(loadSimFleet(QJsonArray{simUpgradeCamera(kCamera)}));
    CUIDeviceBean bean = camera();
    // Event type 13 with an empty path is an online upgrade whose package is not there. The only
    // status is 66, without the 14 that opens the other runs, so the row ends before any login.
    bean.m_nEventType = 13;
    bean.m_strUpgradePath.clear();
    runOne(bean);
    QCOMPARE(m_env.rig().recorder.statuses(kCamera), Statuses{66});
    QCOMPARE(reportedVersion(kCamera), QStringLiteral("V1.0.0"));
}

void TestDevUpgrade::acceptedPackageNamesUpgradeAndOthersAreRefused_data()
{
    // An empty reason marks a name that must be accepted; otherwise it is the text the refusal has
    // to end with.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // Names the packages have: the kinds the dialogs offer in any case, a download's last URL segment
    // (with no kind at all) or "index.html" when the address has none.
    for (const char *name : {"fw.bin", "FW.BIN", "firmware.img", "index.html", "fw.bin.signed", "IPC_V5.1.2_240301"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString();
    // A name that starts with a slash is used as it stands; the others are placed in the test's
    // own folder.
    QTest::newRow("system file") << "/etc/shadow"
                                 << "The upgrade file is a system file";
    // The name looks like a package and only the target is forbidden, so a check of the name alone
    // would let it pass.
    QTest::newRow("package-named link to a system file") << "shadow-link.bin"
                                                         << "The upgrade file is a system file";
    QTest::newRow("device") << "/dev/zero"
                            << "The upgrade file is not a regular file";
    QTest::newRow("FIFO") << "fifo.bin"
                          << "The upgrade file is not a regular file";
    QTest::newRow("folder") << "folder.bin"
                            << "The upgrade file is not a regular file";
    QTest::newRow("0 bytes") << "empty.bin"
                             << "The upgrade file is empty";
    QTest::newRow("3 GB") << "huge.bin"
                          << "The upgrade file is larger than 2 GB";
}

void TestDevUpgrade::acceptedPackageNamesUpgradeAndOthersAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(loadSimFleet(QJsonArray{simUpgradeCamera(kCamera)}));
    const QString folder = getAppDirPath() + QStringLiteral("packages/");
    // Every row builds the folder anew. Without the removal, the second row would find the FIFO
    // already there and mkfifo would fail.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder + QStringLiteral("folder.bin")));
    QFile::link(QStringLiteral("/etc/shadow"), folder + QStringLiteral("shadow-link.bin"));
    QVERIFY(::mkfifo(QFile::encodeName(folder + QStringLiteral("fifo.bin")).constData(), 0600) == 0);
    writePackage(folder + QStringLiteral("empty.bin"), 0);
    {
        // Sparse: 3 GB without taking the disk.
        QFile huge(folder + QStringLiteral("huge.bin"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(3) * 1000 * 1000 * 1000));
    }
    // The content holds the row's name, so the digest in the journal identifies exactly this row's
    // package and not one left from another.
    const QByteArray bytes = QByteArray("package of ") + name.toUtf8();
    // Only accepted names need a file here, because the refused ones were all created above. The
    // file object closes at the end of the block, which writes its buffer out before the engine
    // opens the file.
    if (reason.isEmpty()) {
        QFile package(folder + name);
        QVERIFY(package.open(QIODevice::WriteOnly));
        package.write(bytes);
    }
    CUIDeviceBean bean = camera();
    bean.m_strUpgradePath = name.startsWith(QLatin1Char('/')) ? name : folder + name;
    // The journal is on only around the run, so the sessions that the test itself opens later do
    // not appear in it.
    ORVEX_Sim_SetJournal(1);
    runOne(bean);
    QJsonArray uploads;
    for (const QJsonValue &entry : takeSimJournal()) {
        if (entry.toObject().value(QStringLiteral("call")) == QLatin1String("ORVEX_UploadDeviceFirmware"))
            uploads.append(entry);
    }
    ORVEX_Sim_SetJournal(0);
    const CUIDeviceBean last = m_env.rig().recorder.last(kCamera);
    // The size and SHA-256 digest in the journal describe what arrived at the device, which a
    // success status alone would not show.
    if (reason.isEmpty()) {
        // Upgraded with these very bytes, and read again once the device was back.
        QCOMPARE(m_env.rig().recorder.statuses(kCamera), (Statuses{14, 15, 17, 20, 7}));
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().toObject().value(QStringLiteral("size")).toInt(), bytes.size());
        QCOMPARE(uploads.first().toObject().value(QStringLiteral("hex")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(reportedVersion(kCamera), QStringLiteral("V1.0.1"));
        QVERIFY(getPackageRefusal(last).isEmpty());
        return;
    }
    // Refused before any login: the device never sees the file.
    QCOMPARE(m_env.rig().recorder.statuses(kCamera), (Statuses{14, 19}));
    QVERIFY(uploads.isEmpty());
    QCOMPARE(getPackageRefusal(last), bean.m_strUpgradePath + QStringLiteral(": ") + reason);
    QCOMPARE(reportedVersion(kCamera), QStringLiteral("V1.0.0"));
    // The report takes its outcome from m_nUpgradeResult, so the copy gets the final status there
    // before the text is made.
    CUIDeviceBean reported = last;
    reported.m_nUpgradeResult = int(last.m_lUpgradeStatus);
    QVERIFY(ExportUgdReoprt::reportText({reported}).contains(getPackageRefusal(last)));
}

void TestDevUpgrade::packageReplacedAfterItsCheckUploadsOnlyTheCheckedBytes_data()
{
    QTest::addColumn<bool>("recorder");
    QTest::newRow("camera, by upload") << false;
    QTest::newRow("recorder, by its channel call") << true;
}

// The check and the upload happen at different moments. What goes to the device must come from the
// file that was checked, even when its name leads somewhere else by then.
void TestDevUpgrade::packageReplacedAfterItsCheckUploadsOnlyTheCheckedBytes()
{
    QFETCH(bool, recorder);
    QVERIFY(loadSimFleet(QJsonArray{recorder ? recorderDevice(QJsonObject()) : simUpgradeCamera(kCamera)}));
    const QString ip = recorder ? kRecorder : kCamera;
    const QString path = getAppDirPath() + QStringLiteral("swap/fw.bin");
    // The row before leaves a link to a system file at this path. Opening it for writing would
    // follow the link, so the whole folder is removed first.
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    const QByteArray checked = "the bytes that were checked";
    {
        QFile package(path);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()) && package.open(QIODevice::WriteOnly));
        package.write(checked);
    }
    // The fetched flag hides the method of the same name, hence the explicit this.
    CUIDeviceBean bean = recorder ? this->recorder(kUpgradeScopeDevice, {}) : camera();
    bean.m_strUpgradePath = path;
    // The package was checked; as the upload begins (on the engine's own thread, before the SDK is
    // called) it becomes a link to a system file.
    std::atomic<bool> swapped{false};
    // Started by hand and not through runOne, so that the slot can be connected between the start
    // and the request.
    m_env.rig().start();
    QObject::connect(
        m_env.rig().engine(), &CMaintainThread::sigResult, m_env.rig().engine(),
        [&swapped, path](CUIDeviceBean &step) {
            if (step.m_lUpgradeStatus != OPERATE_UPLOADING || swapped)
                return;
            // The link cannot be made while the name is taken, so the file is removed first. The
            // flag is set only if both steps worked, and it keeps a second upload report from
            // doing it again.
            swapped = QFile::remove(path) && QFile::link(QStringLiteral("/etc/shadow"), path);
        },
        Qt::DirectConnection);
    ORVEX_Sim_SetJournal(1);
    m_env.rig().owner.localUpgrade({bean});
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    const QJsonArray journal = takeSimJournal();
    ORVEX_Sim_SetJournal(0);
    // If the exchange never took place, the checks below would pass without testing anything.
    QVERIFY(swapped);
    QJsonArray uploads;
    for (const QJsonValue &entry : journal) {
        const QString call = entry.toObject().value(QStringLiteral("call")).toString();
        // Both calls that can carry a package are collected, so the single entry expected later
        // also rules out that one path was tried after the other.
        if (call == QLatin1String("ORVEX_UploadDeviceFirmware") || call == QLatin1String("ORVEX_UpgradeDeviceChl"))
            uploads.append(entry);
    }
    // What the device took is what was checked, not the file the name leads to now.
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads.first().toObject().value(QStringLiteral("size")).toInt(), checked.size());
    QCOMPARE(uploads.first().toObject().value(QStringLiteral("hex")).toString(),
             QString::fromLatin1(QCryptographicHash::hash(checked, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(m_env.rig().recorder.last(ip).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
}

void TestDevUpgrade::packageChangedInPlaceAfterItsCheckNeverReachesTheDevice_data()
{
    // The file the check opened, changed in place once the device is logged in: as the package is about
    // to go up it is no longer the package that was checked.
    QTest::addColumn<int>("change");
    // The numbers choose the change made in the slot. The same-size row is the hard one: a
    // comparison of lengths would miss it, while the other two differ in size.
    QTest::newRow("truncated to 0 bytes") << 0;
    QTest::newRow("rewritten with other bytes of the same size") << 1;
    QTest::newRow("extended to 3 GB") << 2;
}

void TestDevUpgrade::packageChangedInPlaceAfterItsCheckNeverReachesTheDevice()
{
    QFETCH(int, change);
    QVERIFY(loadSimFleet(QJsonArray{simUpgradeCamera(kCamera)}));
    const QString path = getAppDirPath() + QStringLiteral("inplace/fw.bin");
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    const QByteArray checked = "the bytes that were checked";
    {
        QFile package(path);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()) && package.open(QIODevice::WriteOnly));
        package.write(checked);
    }
    // The inode is noted so that the test can show later that the very same file was changed and
    // not replaced by a new one.
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    CUIDeviceBean bean = camera();
    bean.m_strUpgradePath = path;
    std::atomic<bool> changed{false};
    m_env.rig().start();
    // The direct connection runs the slot inside the emitting thread, before the engine goes on. A
    // queued one could change the file only after the upload had begun.
    QObject::connect(
        m_env.rig().engine(), &CMaintainThread::sigResult, m_env.rig().engine(),
        [&changed, change, path, size = checked.size()](CUIDeviceBean &step) {
            // This status comes after the package check and the login but before the upload, which
            // is the gap the test needs.
            if (step.m_lUpgradeStatus != OPERATE_UPGRADE_PREPARING || changed)
                return;
            QFile package(path);
            // ReadWrite keeps the content and the inode. WriteOnly would cut the file to 0 bytes
            // on opening, and the row with bytes of the same size would no longer test what it
            // says.
            if (!package.open(QIODevice::ReadWrite))
                return;
            if (change == 0)
                changed = package.resize(0);
            else if (change == 1)
                changed = package.write(QByteArray(size, 'x')) == size;
            else
                changed = package.resize(qint64(3) * 1000 * 1000 * 1000); // sparse
        },
        Qt::DirectConnection);
    ORVEX_Sim_SetJournal(1);
    m_env.rig().owner.localUpgrade({bean});
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    const QJsonArray journal = takeSimJournal();
    ORVEX_Sim_SetJournal(0);
    QVERIFY(changed);
    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // The same inode confirms a change in place; the exchange of the name is the subject of the
    // test before.
    QCOMPARE(after.st_ino, before.st_ino);
    QFile::remove(path);

    // The status alone could hide a package that was sent and then given up, so the journal is
    // searched as well.
    for (const QJsonValue &entry : journal)
        QVERIFY2(entry.toObject().value(QStringLiteral("call")) != QLatin1String("ORVEX_UploadDeviceFirmware"),
                 "the device took a package");
    // The row says why it stopped, and so does the report.
    QCOMPARE(m_env.rig().recorder.statuses(kCamera), (Statuses{14, 15, 19}));
    const CUIDeviceBean last = m_env.rig().recorder.last(kCamera);
    QCOMPARE(getPackageRefusal(last), path + QStringLiteral(": The upgrade file changed after its check"));
    CUIDeviceBean reported = last;
    reported.m_nUpgradeResult = int(last.m_lUpgradeStatus);
    QVERIFY(ExportUgdReoprt::reportText({reported}).contains(getPackageRefusal(last)));
    // The device was never asked to get ready for a package, and keeps its version.
    CUIDeviceBean device = simDevice(kCamera);
    device.m_lpUserID = devLogin(device);
    QVERIFY(device.m_lpUserID);
    // The status is a raw byte record. The code is copied out with memcpy, as a char buffer need
    // not be aligned for a 32-bit integer.
    char status[ORVEX_UPGRADE_STATUS_SIZE] = {};
    QVERIFY(ORVEX_GetUpgradeStatus(device.m_lpUserID, 0, status));
    qint32 code = -1;
    std::memcpy(&code, status + ORVEX_UPGRADE_STATUS_OFF_CODE, sizeof(code));
    // The logout comes before the comparison, because a failed comparison returns at once and
    // would leave the session open.
    ORVEX_Logout(device.m_lpUserID);
    QCOMPARE(code, qint32(ORVEX_UPGRADE_CODE_IDLE));
    QCOMPARE(reportedVersion(kCamera), QStringLiteral("V1.0.0"));
}

void TestDevUpgrade::deviceThatNeverComesBackFailsAtTheDeadline_data()
{
    QTest::addColumn<bool>("recorder");
    QTest::newRow("camera, by upload") << false;
    QTest::newRow("recorder itself, by its channel call") << true;
}

// A restart of 2,000,000,000 milliseconds lasts about 23 days and still fits a signed 32-bit
// integer, so within the test the device is gone for good. The upgrade itself succeeds; only the
// new version can never be read.
void TestDevUpgrade::deviceThatNeverComesBackFailsAtTheDeadline()
{
    QFETCH(bool, recorder);
    // The device upgrades and restarts, and never answers a login again; a second device waits for the
    // one upgrade slot.
    const QJsonObject gone = json(R"({"version": "V9.9.9", "restartMs": 2000000000})");
    const QString next = QStringLiteral("127.0.4.14");
    QVERIFY(loadSimFleet(
        QJsonArray{recorder ? recorderDevice(gone) : simUpgradeCamera(kCamera, gone), simUpgradeCamera(next)}));
    // With one slot, the second camera can start only after the first device has given its place
    // up. That makes the order of the starts a proof that the deadline frees the slot.
    setCfgValue(QStringLiteral("ThreadCount"), 1);
    setCfgValue(QStringLiteral("UpgradeTimeOut"), 1);
    const QString ip = recorder ? kRecorder : kCamera;
    CUIDeviceBean bean = recorder ? this->recorder(kUpgradeScopeDevice, {}) : camera();
    // The old version is set by hand, so the test can show that the unanswered restart leaves it
    // untouched.
    bean.m_strVersion = recorder ? QStringLiteral("N1.0.0") : QStringLiteral("V1.0.0");
    m_env.rig().start();
    QElapsedTimer clock;
    clock.start();
    m_env.rig().owner.localUpgrade({bean, camera(next)});
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);

    const CUIDeviceBean last = m_env.rig().recorder.last(ip);
    QCOMPARE(last.m_lUpgradeStatus, qint64(OPERATE_RESTART_NO_ANSWER));
    // Success must not appear even for a moment and then be withdrawn, so the whole history is
    // searched and not just the last status.
    QCOMPARE(m_env.rig().recorder.statuses(ip).count(qint64(OPERATE_UPGRADE_SUCCEED)), 0);
    // The old version stays, with nothing said of one before it.
    QCOMPARE(last.m_strVersion, bean.m_strVersion);
    QVERIFY(getVersionBefore(last).isEmpty());
    // It gave its slot up at the deadline: the device behind it was upgraded after it.
    QCOMPARE(m_env.rig().recorder.starts(), (QStringList{ip, next}));
    QCOMPARE(m_env.rig().recorder.last(next).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    // Guards against a wait that ends, but far too late: both devices have to be through well
    // before the 30 seconds the test itself would allow.
    QVERIFY(clock.elapsed() < 20000);
    QVERIFY(m_env.newLogText().contains(ip + QStringLiteral(" no answer after the restart within 1 s")));
    // The report counts it failed, in its own words.
    CUIDeviceBean reported = last;
    setUpgradeScope(reported, kUpgradeScopeDevice);
    reported.m_nUpgradeResult = int(last.m_lUpgradeStatus);
    QVERIFY(ExportUgdReoprt::reportText({reported}).contains(QStringLiteral("No answer after the restart")));
    QVERIFY(ExportUgdReoprt::isFailure(reported.m_nUpgradeResult));
}

// Builds a main() around a QCoreApplication, so the tests need no display. It may stand before the
// last definitions, as it needs only the declaration of the class.
QTEST_GUILESS_MAIN(TestDevUpgrade)
void TestDevUpgrade::loginThatNothingAnswersSaysSo_data()
{
    QTest::addColumn<QJsonObject>("device");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("shown");
    const QJsonObject camera = simUpgradeCamera(kCamera);
    QJsonObject offline = camera;
    offline.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("offline"), true}});
    QJsonObject wrongPassword = camera;
    wrongPassword.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("wrongPassword"), true}});
    // The device exists but lives at another address, so nothing answers where the camera bean
    // looks for it.
    QJsonObject elsewhere = camera;
    elsewhere.insert(QStringLiteral("ip"), QStringLiteral("127.0.4.99"));
    const QString noAnswer = QStringLiteral("Login failed (request timed out)");
    QTest::newRow("nobody at the address") << elsewhere << qint64(OPERATE_LOGIN_TIMEOUT) << noAnswer;
    QTest::newRow("device offline") << offline << qint64(OPERATE_LOGIN_TIMEOUT) << noAnswer;
    // A device that answers and refuses the login keeps the upgrade's login failure.
    QTest::newRow("password refused") << wrongPassword << qint64(OPERATE_UPGRADE_LOGIN_FAILED)
                                      << QStringLiteral("Login failed (device restarting or incorrect username or "
                                                        "password)");
}

void TestDevUpgrade::loginThatNothingAnswersSaysSo()
{
    QFETCH(QJsonObject, device);
    QFETCH(qint64, status);
    QFETCH(QString, shown);
    QVERIFY(loadSimFleet(QJsonArray{device}));
    runOne(camera());
    const CUIDeviceBean last = m_env.rig().recorder.last(kCamera);
    // Silence and refusal must stay apart: without an answer the status is the login time-out,
    // with a refused password it is the upgrade's own login failure. The login state is 2 in both
    // cases.
    QCOMPARE(last.m_lUpgradeStatus, status);
    QCOMPARE(last.m_nLoginState, 2);
    // The custom page's and the solution page's tables, and the report, say the same.
    QCOMPARE(customUgdStatusText(last), shown);
    // The solution page is compared only for the time-out; for a refused password just the custom
    // page's text is fixed here.
    if (status == OPERATE_LOGIN_TIMEOUT)
        QCOMPARE(solutionUgdStatusText(last), shown);
    QVERIFY(ExportUgdReoprt::isFailure(int(last.m_lUpgradeStatus)));
}

void TestDevUpgrade::queuedDeviceIsUpgradedWhereItIsWhenItsTurnComes()
{
    // One upgrade at a time: the second device waits while the first one's login is held, and moves
    // meanwhile. The record every page reads says where it is when its turn comes.
    const QString first = QStringLiteral("127.0.4.21");
    const QString moving = QStringLiteral("127.0.4.22");
    const QString moved = QStringLiteral("127.0.4.122");
    // The MAC and password are set explicitly because the address change below has to repeat them,
    // and the device's record identifies it by the same MAC.
    QJsonObject movingDevice = simUpgradeCamera(moving);
    movingDevice.insert(QStringLiteral("mac"), QStringLiteral("02:5A:00:04:00:22"));
    movingDevice.insert(QStringLiteral("password"), QStringLiteral("123456"));
    QVERIFY(loadSimFleet(QJsonArray{simUpgradeCamera(first), movingDevice}));
    setCfgValue(QStringLiteral("ThreadCount"), 1);
    m_env.rig().start();
    // The device list's record of the second device, read on the upgrade threads.
    struct stRecord
    {
        QMutex mutex;
        CUIDeviceBean device;
    };
    // The ids are the keys of the record lookup: 2 is the device that moves, 1 has no record.
    CUIDeviceBean a = camera(first);
    a.m_lDevId = 1;
    CUIDeviceBean b = camera(moving);
    b.m_lDevId = 2;
    // The record knows the device by its serial number and MAC, as the device list does.
    b.m_strSerialNum = QStringLiteral("SN-") + moving;
    b.m_strMac = QStringLiteral("02:5A:00:04:00:22");
    // Held by a shared pointer, which the lookup copies. The record thus stays alive as long as
    // the lookup does, even if the test function returns early while an upgrade thread still asks.
    const auto record2 = std::make_shared<stRecord>();
    record2->device = b;
    // Returning false for other ids means that there is no current record. The lookup runs on the
    // upgrade threads while the test changes the address, so the copy is made under the record's
    // mutex.
    CDevCurrentRecord::setLookup(this, [record2](qint64 id, CUIDeviceBean *current) {
        if (id != 2)
            return false;
        QMutexLocker locker(&record2->mutex);
        *current = record2->device;
        return true;
    });
    // The check macros return from the middle of the function, so both clean-ups are scope guards.
    // They run in reverse order: the held calls go on first, and then the lookup is taken away.
    auto unregister = qScopeGuard([this] { CDevCurrentRecord::clearLookup(this); });
    // Held calls keep the first camera in its login, and with it the only slot, for as long as the
    // test needs to move the second one.
    ORVEX_Sim_HoldCalls(60000);
    auto release = qScopeGuard([] { ORVEX_Sim_HoldCalls(0); });
    m_env.rig().owner.localUpgrade({a, b});
    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.starts(), QStringList{first}, kWaitMs);

    // The device moves, and the program learns its new address, while it waits.
    QByteArray record(ORVEX_MODIFY_ADDR_SIZE, '\0');
    // Copies the text without an ending zero; the zeroed record supplies it behind each shorter
    // text.
    const auto put = [&record](int offset, const QByteArray &text) {
        std::memcpy(record.data() + offset, text.constData(), size_t(text.size()));
    };
    put(ORVEX_MODIFY_ADDR_OFF_USER, "admin");
    put(ORVEX_MODIFY_ADDR_OFF_PASSWORD, "123456");
    put(ORVEX_MODIFY_ADDR_OFF_IP, moved.toLatin1());
    put(ORVEX_MODIFY_ADDR_OFF_MASK, "255.255.255.0");
    put(ORVEX_MODIFY_ADDR_OFF_SERIAL, ("SN-" + moving).toLatin1());
    put(ORVEX_MODIFY_ADDR_OFF_MAC, "02:5A:00:04:00:22");
    // The move is taken at once; the call itself answers only once the calls go on.
    QFuture<ORVEX_RESULT> move = QtConcurrent::run([record] { return ORVEX_ModifyDeviceAddr(record.constData()); });
    // The move runs on another thread because its call does not return while calls are held. The
    // test therefore asks the simulation itself whether the new address is already in use.
    QTRY_VERIFY_WITH_TIMEOUT(ORVEX_Sim_RelationInfo(moved.toLatin1().constData(), nullptr, 0) > 0, kWaitMs);
    {
        // Changed only after the device has really moved, so the record at no time names an
        // address where nobody answers.
        QMutexLocker locker(&record2->mutex);
        record2->device.m_strIP = moved;
    }
    // The second camera still has not started. Its address is therefore looked up after the move,
    // which is the point of the test.
    QCOMPARE(m_env.rig().recorder.starts(), QStringList{first});
    // The guard is dismissed because the calls are released right here; it was needed only for an
    // early return.
    release.dismiss();
    ORVEX_Sim_HoldCalls(0);
    move.waitForFinished();
    QCOMPARE(move.result(), ORVEX_RESULT(1));

    QTRY_COMPARE_WITH_TIMEOUT(m_env.rig().recorder.finished(), 1, kWaitMs);
    QCOMPARE(m_env.rig().recorder.last(first).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    // The results are kept under the new address. The id of 2 shows that they still belong to the
    // queued device, and the old address must not have a single report.
    const CUIDeviceBean last = m_env.rig().recorder.last(moved);
    QCOMPARE(last.m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    QCOMPARE(last.m_lDevId, qint64(2));
    QCOMPARE(reportedVersion(moved), QStringLiteral("V1.0.1"));
    QCOMPARE(m_env.rig().recorder.reportCount(moving), 0);
}

void TestDevUpgrade::recorderChannelsKeepTheirVersionsBeforeAndAfter()
{
    QVERIFY(loadSimFleet(QJsonArray{recorderDevice(QJsonObject())}));
    const QString path = package(QStringLiteral("c.bin"));
    CUIDeviceBean bean = recorder(kUpgradeScopeChannels, {path, path, path});
    // Narrows the request to two channels while three paths stay in the list, so the third path
    // has no channel and must have no effect.
    setUpgradeChannels(bean, {1, 2});
    runOne(bean);
    const CUIDeviceBean last = m_env.rig().recorder.last(kRecorder);
    QCOMPARE(last.m_lstUpgradeChannels, (QList<int>{7, 7}));
    for (qint64 channel : {1, 2}) {
        // The entry is a null pointer for a channel that has none. The check after it returns from
        // the test in that case, before the pointer is used.
        const CUIDeviceBean *entry = channelEntry(last, channel);
        QVERIFY2(entry, qPrintable(QStringLiteral("channel %1 has no entry").arg(channel)));
        QCOMPARE(getVersionBefore(*entry), QStringLiteral("C1.0.0"));
        QCOMPARE(entry->m_strVersion, QStringLiteral("C1.0.1"));
    }
    // Channel 3 was not requested, so it must not appear with versions of its own.
    QVERIFY(!channelEntry(last, 3));
}

#include "tst_devupgrade.moc"
