// The advanced-settings jobs of the configuration engine against the stand-in fleet: the image
// bodies sent over the device HTTP API per capability, the image, scene, encoding, capture-mode, OSD,
// audio and motion calls with their failures, the batch-end signals, the copy to channels with its
// counts, and the large motion settings shared by a whole batch.

#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <memory>

using StreamEntries = QList<QPair<int, int>>;

namespace {

// Stores the value at a byte offset in host byte order. The copy goes through memcpy, so the
// offset need not be aligned, but nothing checks it: the block must already hold at least offset +
// 4 bytes. Taking data() detaches a shared block first, so other copies of the record keep their
// content.
void put(QByteArray &block, int offset, int32_t value)
{
    std::memcpy(block.data() + offset, &value, 4);
}

// The counterpart of put with the same precondition on the offset. constData() reads without
// detaching the block.
int32_t get(const QByteArray &block, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, block.constData() + offset, 4);
    return v;
}

// The latency becomes an option of the whole fleet. Tests that need jobs to overlap or to wait in
// the queue pass a value above 0, the others run without delay.
bool loadFleet(const QJsonArray &devices, int latencyMs = 0)
{
    return loadSimFleet(devices, QJsonObject{{QStringLiteral("latencyMs"), latencyMs}});
}

// The address and type go in after the extra keys are copied, so they win over equal keys in
// extra. That parameter carries settings such as the fault table of a device.
QJsonObject device(const QString &ip, int type, const QJsonObject &extra = {})
{
    QJsonObject dev = extra;
    dev.insert(QStringLiteral("ip"), ip);
    dev.insert(QStringLiteral("type"), type);
    return dev;
}

// Fills a bean the way a job expects it: the login handle in m_lpUserID and state 1, or state 2
// when the handle came back zero. A failed login is not reported to the caller. With http set, the
// image jobs take the HTTP path instead of the SDK call, and the channel ends up in the request
// path.
CUIDeviceBean loggedIn(const QString &ip, qint64 type = 1, bool http = false, qint64 channel = 1)
{
    CUIDeviceBean bean = simDevice(ip, type);
    bean.m_bSupportQoap = http;
    bean.m_lChannelId = channel;
    bean.m_lpUserID = devLogin(bean);
    bean.m_nLoginState = bean.m_lpUserID ? 1 : 2;
    return bean;
}

// Logs the devices 127.4.0.1 to 127.4.0.n in side by side.
QList<CUIDeviceBean> loggedInRange(int n, qint64 type)
{
    QList<CUIDeviceBean> beans;
    for (int i = 1; i <= n; ++i) {
        CUIDeviceBean bean;
        bean.m_strIP = QStringLiteral("127.4.0.%1").arg(i);
        beans << bean;
    }
    QtConcurrent::blockingMap(beans, [type](CUIDeviceBean &bean) { bean = loggedIn(bean.m_strIP, type); });
    return beans;
}

// The writes of the journal as "ip:command" in order.
QStringList writes(const QJsonArray &entries)
{
    QStringList out;
    for (const QJsonValue &v : entries) {
        const QJsonObject e = v.toObject();
        // Reads and HTTP requests are filtered out here, so an empty result only says that no
        // configuration record was written. With several devices at work the order between them is
        // not fixed, and such tests sort the list or just count it.
        if (e.value(QStringLiteral("call")).toString() == QLatin1String("ORVEX_SetDevConfig"))
            out << QStringLiteral("%1:%2")
                       .arg(e.value(QStringLiteral("ip")).toString())
                       .arg(e.value(QStringLiteral("command")).toInt());
    }
    return out;
}

// Stands in for the advanced dialog: its copy request reaches the engine queued, by signature.
class CDialogStub : public QObject
{
    Q_OBJECT
signals:
    // Emitted before the copy request, since the engine takes the announced total with the copy
    // that follows.
    void sigCfgChnTotalNum(int nTotal);
    // A queued call copies its arguments by their registered type names, so the types spelled
    // here, including the non-const reference, have to be known to Qt's meta-type system before
    // the signal is emitted.
    void sigChnCopyCfg(QList<CUIDeviceBean> &oList, QMap<ULONG, QByteArray> mapSettings,
                       QMap<ULONG, QByteArray> mapCaps);
};

// Collects what the engine reports, on the threads that report it.
class CRecorder : public QObject
{
    Q_OBJECT
public:
    // Guards the lists below, because the connected lambdas run on the engine's reporting threads
    // while the test thread reads.
    QMutex mutex;
    // Runs parallel to flags: both are appended under one lock, so equal indexes belong to the
    // same device result.
    QList<CUIDeviceBean> beans;
    QList<bool> flags;
    QList<bool> captureResults;
    QList<QPair<ULONG, bool>> osdResults;
    QList<bool> advResults;
    QList<QPair<ULONG, ULONG>> copyResults;

    // Connects directly, so a result is stored by the time the engine's emit returns and no event
    // loop has to run for it. The price is that each lambda runs on the emitting thread and must
    // take the lock. Call it before the first job is handed in, or early results are lost.
    void watch(CCfgCenterThread *engine)
    {
        connect(
            engine, &CCfgCenterThread::sigFinishedResult, this,
            [this](CUIDeviceBean &bean, bool flag) {
                QMutexLocker lock(&mutex);
                beans << bean;
                flags << flag;
            },
            Qt::DirectConnection);
        connect(
            engine, &CCfgCenterThread::sigCaptureModeResult, this,
            [this](bool r) {
                QMutexLocker lock(&mutex);
                captureResults << r;
            },
            Qt::DirectConnection);
        connect(
            engine, &CCfgCenterThread::sigOSDResult, this,
            [this](ULONG kind, bool r) {
                QMutexLocker lock(&mutex);
                osdResults << qMakePair(kind, r);
            },
            Qt::DirectConnection);
        connect(
            engine, &CCfgCenterThread::sigBasicAdvResult, this,
            [this](bool r) {
                QMutexLocker lock(&mutex);
                advResults << r;
            },
            Qt::DirectConnection);
        connect(
            engine, &CCfgCenterThread::sigCopyParametersResult, this,
            [this](ULONG ok, ULONG failed) {
                QMutexLocker lock(&mutex);
                copyResults << qMakePair(ok, failed);
            },
            Qt::DirectConnection);
    }
    // Counts device results only. The batch-end signals go to their own lists and do not raise it.
    int count()
    {
        QMutexLocker lock(&mutex);
        return beans.size();
    }
    // Searches from the newest result back, so a device used twice in a test shows its last state.
    // Channels of one device share the address and cannot be told apart here. An address without a
    // result gives a default bean.
    CUIDeviceBean beanOf(const QString &ip)
    {
        QMutexLocker lock(&mutex);
        // The latest result of the device.
        for (int i = beans.size() - 1; i >= 0; --i)
            if (beans.at(i).m_strIP == ip)
                return beans.at(i);
        return CUIDeviceBean();
    }
    // Searches like beanOf. It also returns false for a device that has not reported, so a check
    // for false means something only after waitForResults has seen the result arrive.
    bool flagOf(const QString &ip)
    {
        QMutexLocker lock(&mutex);
        for (int i = beans.size() - 1; i >= 0; --i)
            if (beans.at(i).m_strIP == ip)
                return flags.at(i);
        return false;
    }
};

} // namespace

// Each test loads its own fleet, logs in, empties the journal, calls the engine's slots directly
// and waits for the recorder. It then compares two things: what the engine reported and what the
// simulated devices were sent. Engine and recorder are new for each test function and each data
// row, so no batch state carries over.
class TestAdvJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void imageHttpBodies_data();
    void imageHttpBodies();
    void imageSdkPathRestoreAndUnknownKind();
    void imageHttpRefusalFailsTheDevice();
    void sceneOperations_data();
    void sceneOperations();
    void recorderStreamsSplitAndAnyFailureFails_data();
    void recorderStreamsSplitAndAnyFailureFails();
    void encodeAndModeSkipsStreamsWhenCaptureFails();
    void captureModeBatchReportsOnce();
    void osdJobsReportOncePerBatch();
    void motionCallOrderAndFailures();
    void motionLinkageCopiedOncePerBatch();
    void audioAndServerWriteTheirRecords();
    void copyCountsChannelsAndEndsOnce_data();
    void copyCountsChannelsAndEndsOnce();
    void copyStreamAndMotionKinds();
    void copyKeepsOtherJobsWaiting();
    void wrongSizedRecordsAreRefused_data();
    void wrongSizedRecordsAreRefused();
    void refusedBatchesStillEnd();
    void slotsResolveBySignature_data();
    void slotsResolveBySignature();
    void queuedCopyRequestReachesTheEngine();

private:
    void startEngine();
    void waitForResults(int n);

    // Set up once for the whole run, unlike the engine and the recorder below.
    CEngineTestEnv m_env;
    std::unique_ptr<CCfgCenterThread> m_engine;
    std::unique_ptr<CRecorder> m_recorder;
};

void TestAdvJobs::initTestCase()
{
    m_env.setUp();
}

void TestAdvJobs::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvJobs::init()
{
    // Failures armed by an earlier test but not used up would otherwise hit this one. The journal
    // starts switched on; tests that do not read it turn it off themselves.
    ORVEX_Sim_ClearFailures();
    ORVEX_Sim_SetJournal(1);
    startEngine();
}

void TestAdvJobs::cleanup()
{
    // The engine goes before the recorder because its signals run the recorder's lambdas directly
    // on the engine's threads.
    m_engine.reset();
    m_recorder.reset();
    ORVEX_Sim_SetJournal(0);
    ORVEX_Sim_ClearFailures();
}

// The recorder is connected before any job can be handed in, so the first result is already
// caught.
void TestAdvJobs::startEngine()
{
    m_engine = std::make_unique<CCfgCenterThread>();
    m_recorder = std::make_unique<CRecorder>();
    m_recorder->watch(m_engine.get());
}

// Waits up to ten seconds for a total of n device results since init(), not for n more: a test
// that has seen two passes 3 for its next job. The count must match exactly. On a timeout the
// macro leaves only this helper, so the calling test runs on into its own checks.
void TestAdvJobs::waitForResults(int n)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->count(), n, 10000);
}

// ---- Image ----------------------------------------------------------------------------------------

void TestAdvJobs::imageHttpBodies_data()
{
    // Selects the record and the request path: 0 enhancement, 1 exposure, 2 lamp, 3 white balance.
    // The numbers in the expected bodies are the marker values the test writes into the record, so
    // a field taken from a wrong offset shows up as a wrong number.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("capFlags"); // offsets of the capability record set to 1
    QTest::addColumn<QByteArray>("expected");

    // With a capability record of zeros only the four basic values are sent; rotation and both
    // noise reductions are left out, although the record holds 5, 6 and 7 for them.
    QTest::newRow("enhance, bare") << 0 << QList<int>{}
                                   << QByteArray(R"({"Brightness":1,"Contrast":2,"Saturation":3,"Sharpness":4})");
    // Each of the three flags adds one field to the bare body.
    QTest::newRow("enhance, full") << 0
                                   << QList<int>{ORVEX_IMGCAP_OFF_ROTATION_COUNT, ORVEX_IMGCAP_OFF_NR2D,
                                                 ORVEX_IMGCAP_OFF_NR3D}
                                   << QByteArray(R"({"Brightness":1,"Contrast":2,"Saturation":3,"Sharpness":4,)"
                                                 R"("ImageRotation":5,"2DNoiseReduce":6,"3DNoiseReduce":7})");
    // The recovery time and the gain block go out without any capability flag.
    QTest::newRow("exposure, bare") << 1 << QList<int>{}
                                    << QByteArray(
                                           R"({"AERecoveryTime":30,"GainInfo":{"Gain":12,"MinGain":13,"MaxGain":14}})");
    // The day/night flag alone opens the object, while its members depend on the count,
    // sensitivity and time flags. With those at zero an empty object is expected, not a missing
    // one.
    QTest::newRow("exposure, empty day/night")
        << 1 << QList<int>{ORVEX_IMGCAP_OFF_DAYNIGHT}
        << QByteArray(R"({"AERecoveryTime":30,"GainInfo":{"Gain":12,"MinGain":13,"MaxGain":14},"DayNight":{}})");
    // One of the two metering flags is not enough: the body has no metering object. The shutter
    // flag without the slow-shutter flag brings values 7 to 9 but leaves out 10 and 11.
    QTest::newRow("exposure, one metering flag")
        << 1 << QList<int>{ORVEX_IMGCAP_OFF_METERING1, ORVEX_IMGCAP_OFF_SHUTTER}
        << QByteArray(R"({"AERecoveryTime":30,"GainInfo":{"Gain":12,"MinGain":13,"MaxGain":14},)"
                      R"("ShutterInfo":{"Shutter":7,"MinShutter":8,"MaxShutter":9}})");
    // With every flag set that the exposure body depends on, all its fields appear, including the
    // metering block that needs both metering flags.
    QTest::newRow("exposure, full")
        << 1
        << QList<int>{ORVEX_IMGCAP_OFF_EXPOSURE_COUNT,
                      ORVEX_IMGCAP_OFF_COMPENSATION,
                      ORVEX_IMGCAP_OFF_HLC,
                      ORVEX_IMGCAP_OFF_IRIS,
                      ORVEX_IMGCAP_OFF_SHUTTER,
                      ORVEX_IMGCAP_OFF_SLOW_SHUTTER,
                      ORVEX_IMGCAP_OFF_WDR,
                      ORVEX_IMGCAP_OFF_METERING1,
                      ORVEX_IMGCAP_OFF_METERING2,
                      ORVEX_IMGCAP_OFF_DAYNIGHT,
                      ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT,
                      ORVEX_IMGCAP_OFF_DAYNIGHT_SENS,
                      ORVEX_IMGCAP_OFF_DAYNIGHT_TIME}
        << QByteArray(
               R"({"Mode":1,"CompensationLevel":2,"HLCSensitivity":3,"AERecoveryTime":30,)"
               R"("IrisInfo":{"Iris":4,"MinIris":5,"MaxIris":6},)"
               R"("ShutterInfo":{"Shutter":7,"MinShutter":8,"MaxShutter":9,"IsEnableSlowShutter":10,"SlowestShutter":11},)"
               R"("GainInfo":{"Gain":12,"MinGain":13,"MaxGain":14},)"
               R"("WideDynamic":{"Mode":15,"Level":16,"OpenSensitivity":17,"CloseSensitivity":18,"AntiFlicker":19},)"
               R"("Metering":{"Mode":20,"RefBrightness":21,"HoldTime":22,)"
               R"("Area":{"TopLeft":{"X":23,"Y":24},"BottomRight":{"X":25,"Y":26}}},)"
               R"("DayNight":{"Mode":27,"Sensitivity":28,"Time":29}})");
    // Illumination: entry 0 lists type 9, entry 1 the record's type 2 with the mode and far flags.
    QTest::newRow("lamp, matching entry")
        << 2 << QList<int>{-1} << QByteArray(R"({"Enabled":1,"Type":2,"Mode":3,"FarLevel":6})");
    // Enable flag and type are sent even when the capability record lists no lamp type. Mode and
    // far level need an entry of the record's own type that allows them.
    QTest::newRow("lamp, no entry") << 2 << QList<int>{} << QByteArray(R"({"Enabled":1,"Type":2})");
    // Without a mode count the body is an empty object, yet the request is still sent: the test
    // expects one journal entry for this row too.
    QTest::newRow("white balance, no modes") << 3 << QList<int>{} << QByteArray("{}");
    QTest::newRow("white balance") << 3 << QList<int>{ORVEX_IMGCAP_OFF_WB_COUNT}
                                   << QByteArray(R"({"Mode":1,"RedOffset":2,"BlueOffset":3})");
}

// Builds a capability record from the row's offsets and a setting record full of marker values,
// sends one image job to a device with the HTTP API, and compares the path, the command and the
// body of the single request that results.
void TestAdvJobs::imageHttpBodies()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, capFlags);
    QFETCH(QByteArray, expected);

    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 1)}));
    QByteArray caps(ORVEX_IMAGE_CAP_SIZE, '\0');
    for (int offset : capFlags) {
        // A negative offset is no position but a marker of the lamp row. It stands for a whole
        // table of two lamp types instead of a single flag.
        if (offset >= 0) {
            put(caps, offset, 1);
        } else {
            // The record's type is 2, so the first entry with type 9 must be passed over. An
            // engine that took the first entry instead of searching by type would find no flags
            // there and leave out mode and far level.
            put(caps, ORVEX_IMGCAP_OFF_ILLUM_COUNT, 2);
            put(caps, ORVEX_IMGCAP_OFF_ILLUM_FIRST, 9);
            put(caps, ORVEX_IMGCAP_OFF_ILLUM_FIRST + 4, 1);
            const int second = ORVEX_IMGCAP_OFF_ILLUM_FIRST + ORVEX_IMGCAP_ILLUM_SIZE;
            put(caps, second, 2);
            put(caps, second + ORVEX_IMGCAP_ILLUM_OFF_MODE_COUNT, 1); // mode
            put(caps, second + ORVEX_IMGCAP_ILLUM_OFF_FAR, 1);        // far level
        }
    }
    // Record values count up from 1 in field order: the first 29 words, then the exposure's fields
    // beyond them (shutter 7 to 11, gain 12 to 14, WDR 15 to 19, day/night 27 to 29); its AE recovery
    // time is 30.
    QByteArray record(ORVEX_EXPOSURE_SIZE, '\0');
    // Value i + 1 lands at byte 4 * i. The lower right Y of the metering area, expected as 26,
    // therefore comes from byte 100, where i is 25.
    for (int i = 0; i < 29; ++i)
        put(record, 4 * i, i + 1);
    // The exposure fields at named offsets are written after the run of 29 words, so their values
    // are the ones that stay wherever the two meet.
    put(record, ORVEX_EXPO_OFF_AE_RECOVERY, 30);
    for (int i = 0; i < 5; ++i)
        put(record, ORVEX_EXPO_OFF_SHUTTER + 4 * i, 7 + i);
    for (int i = 0; i < 3; ++i)
        put(record, ORVEX_EXPO_OFF_GAIN + 4 * i, 12 + i);
    for (int i = 0; i < 5; ++i)
        put(record, ORVEX_EXPO_OFF_WDR + 4 * i, 15 + i);
    for (int i = 0; i < 3; ++i)
        put(record, ORVEX_EXPO_OFF_DAYNIGHT + 4 * i, 27 + i);
    // Channel 3 instead of the default 1, so a request path with a fixed channel number would be
    // noticed.
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.4.0.1"), 1, true, 3);
    // Empties the journal after the login, so that the size check below counts the requests of
    // this job alone.
    takeSimJournal();

    // Each kind hands over its own record, the leading fields of the one above.
    static const int kSizes[] = {ORVEX_ENHANCE_SIZE, ORVEX_EXPOSURE_SIZE, ORVEX_ILLUMINATION_SIZE,
                                 ORVEX_WHITE_BALANCE_SIZE};
    // The engine refuses a record whose size differs from the one of its kind, so the big record
    // is cut to the exact length. The kind therefore also indexes the size table, and further down
    // the path suffixes; all three must keep the same order.
    m_engine->onReadyModifyImage(ULONG(kind), record.left(kSizes[kind]), bean, caps);
    waitForResults(1);
    QCOMPARE(m_recorder->beanOf(bean.m_strIP).m_lOperateStatus, qint64(OPERATE_SUCCEED));
    QVERIFY(m_recorder->flagOf(bean.m_strIP));

    const QJsonArray journal = takeSimJournal();
    QCOMPARE(journal.size(), 1);
    const QJsonObject sent = journal.first().toObject();
    static const char *const kSuffix[] = {"/Image/Enhance", "/Image/Advanced/Exposure", "/Image/LampCtrl",
                                          "/Image/WhiteBalance"};
    QCOMPARE(sent.value(QStringLiteral("path")).toString(),
             QStringLiteral("/QOAP/V1.0/Channels/3") + QLatin1String(kSuffix[kind]));
    QCOMPARE(sent.value(QStringLiteral("command")).toInt(), ORVEX_HTTP_SET);
    const QByteArray body = sent.value(QStringLiteral("body")).toString().toUtf8();
    // Compares parsed objects, so the order of keys and the white space do not matter here.
    QCOMPARE(QJsonDocument::fromJson(body).object(), QJsonDocument::fromJson(expected).object());
    // The body goes in the indented form.
    QVERIFY(body.contains('\n'));
}

// Covers three cases on one engine: the whole record over the SDK for a device without the HTTP
// API, the restore of defaults, and a kind the engine does not know. The expected result counts 1,
// 2 and 3 add up over the steps.
void TestAdvJobs::imageSdkPathRestoreAndUnknownKind()
{
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 1), device(QStringLiteral("127.4.0.2"), 1)}));
    QByteArray caps(ORVEX_IMAGE_CAP_SIZE, '\0');
    QByteArray enhance(ORVEX_ENHANCE_SIZE, '\x11');
    CUIDeviceBean sdk = loggedIn(QStringLiteral("127.4.0.1"));
    CUIDeviceBean http = loggedIn(QStringLiteral("127.4.0.2"), 1, true);
    takeSimJournal();

    m_engine->onReadyModifyImage(0, enhance, sdk, caps);
    waitForResults(1);
    // The record arrives byte for byte although the capability record is all zero: capabilities
    // shape the HTTP body, not the SDK record.
    QCOMPARE(writtenRecords(takeSimJournal(), ORVEX_SET_IMAGE_ENHANCE), QList<QByteArray>{enhance});

    // Restoring the defaults sends a 4-byte zero, also to a device with the HTTP API.
    m_engine->onReadyModifyImage(4, QByteArray(), http, caps);
    waitForResults(2);
    QCOMPARE(writtenRecords(takeSimJournal(), ORVEX_RESET_IMAGE_PARAM), QList<QByteArray>{QByteArray(4, '\0')});
    QCOMPARE(m_recorder->beanOf(http.m_strIP).m_lOperateStatus, qint64(OPERATE_SUCCEED));

    // An unknown kind makes no call, reports false and leaves the status alone.
    http.m_lOperateStatus = 61;
    m_engine->onReadyModifyImage(7, QByteArray(), http, caps);
    waitForResults(3);
    QVERIFY(takeSimJournal().isEmpty());
    // Held to the end of the test while the last bean and its flag are read as a pair.
    QMutexLocker lock(&m_recorder->mutex);
    QCOMPARE(m_recorder->beans.last().m_lOperateStatus, qint64(61));
    QCOMPARE(m_recorder->flags.last(), false);
}

// The device answers with the text "succeed" but status code 17, and the job must count as failed.
// The text of the reply alone does not make a success.
void TestAdvJobs::imageHttpRefusalFailsTheDevice()
{
    const QJsonObject raw{{QStringLiteral("/QOAP/V1.0/Channels/1/Image/WhiteBalance"),
                           QStringLiteral(R"({"Response":{"ResponseString":"succeed","StatusCode":17}})")}};
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 1,
                              {{QStringLiteral("faults"), QJsonObject{{QStringLiteral("rawHttpReplies"), raw}}}})}));
    QByteArray caps(ORVEX_IMAGE_CAP_SIZE, '\0');
    QByteArray balance(ORVEX_WHITE_BALANCE_SIZE, '\0');
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.4.0.1"), 1, true);
    m_engine->onReadyModifyImage(3, balance, bean, caps);
    waitForResults(1);
    QCOMPARE(m_recorder->beanOf(bean.m_strIP).m_lOperateStatus, qint64(OPERATE_FAILED));
    QVERIFY(!m_recorder->flagOf(bean.m_strIP));
}

// ---- Scenes ---------------------------------------------------------------------------------------

void TestAdvJobs::sceneOperations_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("failing"); // command that fails, 0 for none
    QTest::addColumn<QStringList>("expectedWrites");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<bool>("result");

    const QString d = QStringLiteral("127.4.0.1:%1");
    // Nothing to do counts as success for the flag, while the status stays at -1 instead of
    // becoming OPERATE_SUCCEED, since no call was made that could set it.
    QTest::newRow("no operations") << QList<int>{} << 0 << 0 << QStringList() << qint64(-1) << true;
    // A refused operation does not stop the next one, so both writes appear, but the one failure
    // decides the device's result.
    QTest::newRow("first fails, second runs")
        << QList<int>{6, 7} << 2 << ORVEX_SET_CURRENT_SCENE
        << QStringList{d.arg(ORVEX_SET_CURRENT_SCENE), d.arg(ORVEX_SET_ALL_SCENES)} << qint64(OPERATE_FAILED) << false;
    // The writes follow the order of the codes in the block, not their numeric order: 8, 9 and 10
    // come first here, then 6 and 7.
    QTest::newRow("all five") << QList<int>{8, 9, 10, 6, 7} << 5 << 0
                              << QStringList{d.arg(ORVEX_SET_SCENE_SWITCH), d.arg(ORVEX_SET_DEFAULT_SCENE),
                                             d.arg(ORVEX_SET_SPECIFIC_SCENE), d.arg(ORVEX_SET_CURRENT_SCENE),
                                             d.arg(ORVEX_SET_ALL_SCENES)}
                              << qint64(OPERATE_SUCCEED) << true;
    // Codes 3 and 11 lie on either side of the known range 6 to 10. They are skipped without a
    // call and end like a block without operations.
    QTest::newRow("unknown codes only") << QList<int>{3, 11} << 2 << 0 << QStringList() << qint64(-1) << true;
    // The block has room for ten codes, so ten writes are the most one job can cause.
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << d.arg(ORVEX_SET_CURRENT_SCENE);
    // The count of 5000 exceeds the list. Reading an eleventh code at 23336 + 40 = 23376 would
    // already hit the count itself, so the engine has to stop at ten.
    QTest::newRow("count above ten") << QList<int>{6, 6, 6, 6, 6, 6, 6, 6, 6, 6} << 5000 << 0 << ten
                                     << qint64(OPERATE_SUCCEED) << true;
}

void TestAdvJobs::sceneOperations()
{
    QFETCH(QList<int>, codes);
    QFETCH(int, count);
    QFETCH(int, failing);
    QFETCH(QStringList, expectedWrites);
    QFETCH(qint64, status);
    QFETCH(bool, result);

    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 1)}));
    if (failing)
        QVERIFY(ORVEX_Sim_FailCommandCall("127.4.0.1", UINT32(failing), 1));
    // Layout used here: ten 4-byte codes from 23336, then the count at 23376, which ends the block
    // at 23380. A row may list at most ten codes, as an eleventh would be written over the count's
    // place.
    QByteArray block(23380, '\0');
    for (int i = 0; i < codes.size(); ++i)
        put(block, 23336 + 4 * i, codes.at(i));
    put(block, 23376, count);
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.4.0.1"));
    takeSimJournal();
    m_engine->onReadyModifyScene(block, bean);
    waitForResults(1);
    QCOMPARE(writes(takeSimJournal()), expectedWrites);
    QCOMPARE(m_recorder->beanOf(bean.m_strIP).m_lOperateStatus, status);
    QCOMPARE(m_recorder->flagOf(bean.m_strIP), result);
}

// ---- Encoding and capture mode -----------------------------------------------------------------

namespace {

// A stream record of the entries given as (enable flag, stream type); each entry's third field marks
// its position.
QByteArray streams(const StreamEntries &entries)
{
    // Entries beyond the count stay zero, and so do the fields not set below.
    QByteArray rec(ORVEX_STREAM_CFG_LIST_SIZE, '\0');
    put(rec, 0, entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const int at = ORVEX_STREAM_CFG_OFF_FIRST + i * ORVEX_STREAM_CFG_SIZE;
        put(rec, at, entries.at(i).first);
        put(rec, at + 4, entries.at(i).second);
        // Marks the entry so that it can be recognised after the engine has regrouped it: entry 2
        // carries 102, and marks() turns that back into 2.
        put(rec, at + 8, 100 + i);
    }
    return rec;
}

// The positions of the entries a written stream record holds.
QList<int> marks(const QByteArray &rec)
{
    // Trusts the count in the written record, so it also shows whether the engine adjusted the
    // count to the entries it kept in each call.
    QList<int> out;
    for (int i = 0; i < get(rec, 0); ++i)
        out << get(rec, ORVEX_STREAM_CFG_OFF_FIRST + i * ORVEX_STREAM_CFG_SIZE + 8) - 100;
    return out;
}

} // namespace

// Each inner list of the calls column is one expected write, given by the positions of the entries
// it holds.
void TestAdvJobs::recorderStreamsSplitAndAnyFailureFails_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<StreamEntries>("entries");
    QTest::addColumn<int>("failingCall"); // 0 for none
    QTest::addColumn<QList<QList<int>>>("calls");
    QTest::addColumn<bool>("result");

    // All three are enabled: two entries of type 0 around one of type 1.
    const StreamEntries mixed{{1, 0}, {1, 1}, {1, 0}};
    // For a recorder the record is split by type: both type 0 entries together, then the type 1
    // entry, then the second type 0 entry once more on its own.
    QTest::newRow("main+main, sub, main") << 102 << mixed << 0 << QList<QList<int>>{{0, 2}, {1}, {2}} << true;
    // The call after the refused one is still made. The result must be false although the last
    // call succeeds, so it may not simply be taken from the last return value.
    QTest::newRow("middle call refused") << 102 << mixed << 2 << QList<QList<int>>{{0, 2}, {1}, {2}} << false;
    QTest::newRow("first call refused") << 101 << mixed << 1 << QList<QList<int>>{{0, 2}, {1}, {2}} << false;
    // Only a flag of exactly 1 enables an entry, so 0 and 2 are both dropped. With nothing left to
    // send, the job makes no call and fails.
    QTest::newRow("all disabled") << 103 << StreamEntries{{0, 0}, {2, 1}} << 0 << QList<QList<int>>{} << false;
    QTest::newRow("no entries") << 102 << StreamEntries{} << 0 << QList<QList<int>>{} << false;
    // Type 1 is not split: one call carries the record as given, including the disabled entry 0.
    QTest::newRow("camera takes the whole record")
        << 1 << StreamEntries{{0, 0}, {1, 1}} << 0 << QList<QList<int>>{{0, 1}} << true;
}

void TestAdvJobs::recorderStreamsSplitAndAnyFailureFails()
{
    QFETCH(int, type);
    QFETCH(StreamEntries, entries);
    QFETCH(int, failingCall);
    QFETCH(QList<QList<int>>, calls);
    QFETCH(bool, result);

    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), type)}));
    // The number counts calls of that command from 1, so 2 refuses the middle one of the three
    // writes.
    if (failingCall)
        QVERIFY(ORVEX_Sim_FailCommandCall("127.4.0.1", ORVEX_SET_STREAM_CFG, failingCall));
    QByteArray rec = streams(entries);
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.4.0.1"), type);
    takeSimJournal();
    m_engine->onReadyModifyEncode(rec, bean);
    waitForResults(1);
    QList<QList<int>> sent;
    // Each written record becomes the list of positions it holds, so grouping and order of the
    // calls are checked in one comparison.
    for (const QByteArray &r : writtenRecords(takeSimJournal(), ORVEX_SET_STREAM_CFG))
        sent << marks(r);
    QCOMPARE(sent, calls);
    QCOMPARE(m_recorder->flagOf(bean.m_strIP), result);
    QCOMPARE(m_recorder->beanOf(bean.m_strIP).m_lOperateStatus, qint64(result ? OPERATE_SUCCEED : OPERATE_FAILED));
}

// The capture mode (command 125) goes first and the stream record (123) follows only if it was
// accepted. The first device refuses the mode and so has a single write.
void TestAdvJobs::encodeAndModeSkipsStreamsWhenCaptureFails()
{
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 102), device(QStringLiteral("127.4.0.2"), 102)}));
    QVERIFY(ORVEX_Sim_FailCommandCall("127.4.0.1", ORVEX_SET_CAPTURE_MODE, 1));
    QByteArray mode(ORVEX_CAPTURE_MODE_SIZE, '\x05');
    QByteArray rec = streams({{1, 0}, {1, 1}, {1, 0}});
    CUIDeviceBean failing = loggedIn(QStringLiteral("127.4.0.1"), 102);
    CUIDeviceBean fine = loggedIn(QStringLiteral("127.4.0.2"), 102);
    takeSimJournal();
    m_engine->onSetEncodeAndMode(mode, rec, failing);
    m_engine->onSetEncodeAndMode(mode, rec, fine);
    waitForResults(2);
    // The two devices run side by side and their writes may mix in any order, so the list is
    // sorted before comparing. The second device shows one stream write: unlike
    // onReadyModifyEncode, this job does not split the record for type 102.
    QStringList w = writes(takeSimJournal());
    w.sort();
    QCOMPARE(w, (QStringList{QStringLiteral("127.4.0.1:125"), QStringLiteral("127.4.0.2:123"),
                             QStringLiteral("127.4.0.2:125")}));
    QCOMPARE(m_recorder->beanOf(failing.m_strIP).m_lOperateStatus, qint64(OPERATE_FAILED));
    QCOMPARE(m_recorder->beanOf(fine.m_strIP).m_lOperateStatus, qint64(OPERATE_SUCCEED));
}

// Capture-mode jobs report through the batch signal alone. 45 devices are more than the 40 the
// engine runs at once, so the batch includes jobs that had to wait, and the signal may come only
// after those.
void TestAdvJobs::captureModeBatchReportsOnce()
{
    QJsonArray fleet;
    for (int i = 1; i <= 45; ++i)
        fleet << device(QStringLiteral("127.4.0.%1").arg(i), 1);
    // The latency keeps the first jobs busy while the rest are handed in, so that all 45 fall into
    // one batch.
    QVERIFY(loadFleet(fleet, 20));
    QByteArray mode(ORVEX_CAPTURE_MODE_SIZE, '\x02');
    QList<CUIDeviceBean> beans = loggedInRange(45, 1);
    for (CUIDeviceBean &bean : beans)
        m_engine->onReadyModifyCaptureMode(mode, bean);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->captureResults.size(), 1, 10000);
    QCOMPARE(writes(takeSimJournal()).size(), 45);
    // Leaves time for a second batch-end signal to show up; without the pause the check for
    // exactly one could pass too early.
    QTest::qWait(100);
    {
        QMutexLocker lock(&m_recorder->mutex);
        QCOMPARE(m_recorder->captureResults, QList<bool>{true});
        QVERIFY(m_recorder->beans.isEmpty());
    }

    // A batch of one refused device reports its failure once, and no device result.
    QVERIFY(ORVEX_Sim_FailCommandCall("127.4.0.3", ORVEX_SET_CAPTURE_MODE, 1));
    m_engine->onReadyModifyCaptureMode(mode, beans[2]);
    QTRY_COMPARE(m_recorder->captureResults.size(), 2);
    QMutexLocker lock(&m_recorder->mutex);
    QCOMPARE(m_recorder->captureResults.last(), false);
    QVERIFY(m_recorder->beans.isEmpty());
}

// Follows one engine through style, copy and picture jobs. The device results add up to five and
// the batch signals to four, because the first two devices share a batch.
void TestAdvJobs::osdJobsReportOncePerBatch()
{
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 1), device(QStringLiteral("127.4.0.2"), 1)}));
    QByteArray style(ORVEX_OSD_STYLE_SIZE, '\x03');
    QByteArray content(ORVEX_OSD_CONTENT_SIZE, '\x01');
    CUIDeviceBean a = loggedIn(QStringLiteral("127.4.0.1"));
    CUIDeviceBean b = loggedIn(QStringLiteral("127.4.0.2"));
    takeSimJournal();

    // Any kind but 0 is a style change. Both devices are handed in before either ends: one batch.
    auto gate = std::make_unique<CResultGate>();
    gate->hold(m_engine.get());
    m_engine->onReadyModifyOSD(5, style, a);
    m_engine->onReadyModifyOSD(5, style, b);
    gate.reset();
    waitForResults(2);
    QTRY_COMPARE(m_recorder->osdResults.size(), 1);
    // The kind 5 handed in is reported as 1.
    QCOMPARE(m_recorder->osdResults.first(), qMakePair(ULONG(1), true));
    // Both devices get the same record, so it does not matter which of them writes first.
    QCOMPARE(writtenRecords(takeSimJournal(), ORVEX_SET_OSD_STYLE), (QList<QByteArray>{style, style}));

    // A copy whose contents call fails still sends the style and fails the device.
    QVERIFY(ORVEX_Sim_FailCommandCall("127.4.0.1", ORVEX_SET_OSD_CONTENT, 1));
    m_engine->onReadyModifyOSD(content, style, a);
    waitForResults(3);
    QTRY_COMPARE(m_recorder->osdResults.size(), 2);
    QCOMPARE(m_recorder->osdResults.last(), qMakePair(ULONG(1), false));
    // Contents (145) go out before the style (147), and the refusal of the first does not hold
    // back the second.
    QCOMPARE(writes(takeSimJournal()), (QStringList{QStringLiteral("127.4.0.1:145"), QStringLiteral("127.4.0.1:147")}));
    QCOMPARE(m_recorder->beanOf(a.m_strIP).m_lOperateStatus, qint64(OPERATE_FAILED));

    // A picture batch reports the kind left by the last OSD job.
    QTemporaryDir dir;
    // The job takes a path and reads the file itself, so the picture has to exist on disk and be
    // closed before the call.
    const QString picture = dir.filePath(QStringLiteral("logo.bmp"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BM picture");
    file.close();
    m_engine->onReadyModifyOSDPic(picture, b);
    waitForResults(4);
    QTRY_COMPARE(m_recorder->osdResults.size(), 3);
    // The kind is still 1 from the copy above; the picture job brings none of its own.
    QCOMPARE(m_recorder->osdResults.last(), qMakePair(ULONG(1), true));
    // A file that cannot be found fails the device and still ends the batch with a signal.
    m_engine->onReadyModifyOSDPic(dir.filePath(QStringLiteral("missing.bmp")), b);
    waitForResults(5);
    QTRY_COMPARE(m_recorder->osdResults.size(), 4);
    QCOMPARE(m_recorder->osdResults.last(), qMakePair(ULONG(1), false));
}

// ---- Audio, server, motion ---------------------------------------------------------------------------

void TestAdvJobs::motionCallOrderAndFailures()
{
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 1), device(QStringLiteral("127.4.0.2"), 102)}));
    QVERIFY(ORVEX_Sim_FailCommandCall("127.4.0.1", ORVEX_SET_MOTION_AREA, 1));
    QVERIFY(ORVEX_Sim_FailCommandCall("127.4.0.2", ORVEX_SET_MOTION_GRID, 1));
    QByteArray mode(ORVEX_MOTION_MODE_SIZE, '\0'), area(ORVEX_MOTION_AREA_LIST_SIZE, '\0'),
        grid(ORVEX_MOTION_GRID_SIZE, '\0'), interval(ORVEX_MOTION_INTERVAL_SIZE, '\0'),
        week(ORVEX_ARMING_PLAN_SIZE, '\0'), link(ORVEX_MOTION_LINK_SIZE, '\0');
    CUIDeviceBean camera = loggedIn(QStringLiteral("127.4.0.1"));
    CUIDeviceBean recorder = loggedIn(QStringLiteral("127.4.0.2"), 102);
    takeSimJournal();

    // The writes do not follow the parameter order: area (445), grid (443), mode (441), interval
    // (491), week plan (281). The area is refused as the first call and the other four are still
    // sent.
    m_engine->onReadyModifyMotion(mode, area, grid, interval, week, camera);
    waitForResults(1);
    QCOMPARE(writes(takeSimJournal()), (QStringList{QStringLiteral("127.4.0.1:445"), QStringLiteral("127.4.0.1:443"),
                                                    QStringLiteral("127.4.0.1:441"), QStringLiteral("127.4.0.1:491"),
                                                    QStringLiteral("127.4.0.1:281")}));
    QCOMPARE(m_recorder->beanOf(camera.m_strIP).m_lOperateStatus, qint64(OPERATE_FAILED));
    QVERIFY(!m_recorder->flagOf(camera.m_strIP));

    m_engine->onReadyModifyMotion(grid, week, link, recorder);
    waitForResults(2);
    // One entry after both jobs, so the camera's save has raised no dialog result.
    QTRY_COMPARE(m_recorder->advResults.size(), 1);
    QCOMPARE(writes(takeSimJournal()), (QStringList{QStringLiteral("127.4.0.2:443"), QStringLiteral("127.4.0.2:281"),
                                                    QStringLiteral("127.4.0.2:451")}));
    QCOMPARE(m_recorder->beanOf(recorder.m_strIP).m_lOperateStatus, qint64(OPERATE_FAILED));
    QVERIFY(!m_recorder->flagOf(recorder.m_strIP));
    // The linkage went through, the grid did not: the dialog's result line shows the save failed.
    QCOMPARE(m_recorder->advResults.first(), false);

    // Saved again with every write taken, the recorder's result and the dialog's are success.
    m_engine->onReadyModifyMotion(grid, week, link, recorder);
    waitForResults(3);
    QTRY_COMPARE(m_recorder->advResults.size(), 2);
    QCOMPARE(m_recorder->beanOf(recorder.m_strIP).m_lOperateStatus, qint64(OPERATE_SUCCEED));
    QVERIFY(m_recorder->flagOf(recorder.m_strIP));
    QCOMPARE(m_recorder->advResults.last(), true);
}

// The joined motion settings are large, so the jobs of a batch are meant to share a single buffer.
// The test checks this through the reference count of the byte array while the jobs are held back.
void TestAdvJobs::motionLinkageCopiedOncePerBatch()
{
    QJsonArray fleet;
    for (int i = 1; i <= 45; ++i)
        fleet << device(QStringLiteral("127.4.0.%1").arg(i), 102);
    QVERIFY(loadFleet(fleet, 300));
    // Nothing below reads the journal, so the 45 sets of large records are not kept in it.
    ORVEX_Sim_SetJournal(0);
    QByteArray grid(ORVEX_MOTION_GRID_SIZE, '\x01'), week(ORVEX_ARMING_PLAN_SIZE, '\x02'),
        link(ORVEX_MOTION_LINK_SIZE, '\x03');
    QList<CUIDeviceBean> beans = loggedInRange(45, 102);
    // The first 40 keep their places until the engine's queue has been looked at.
    CResultGate gate;
    gate.hold(m_engine.get());
    for (CUIDeviceBean &bean : beans)
        m_engine->onReadyModifyMotion(grid, week, link, bean);
    {
        // Five devices wait; every device of the batch holds the one copy of the settings kept for it.
        QMutexLocker lock(&m_engine->m_mutex);
        // 45 devices less the 40 that hold a place.
        QCOMPARE(m_engine->m_queue.waitingCount(), 5);
        // Copying a QByteArray only raises the reference count of the shared buffer. A non-const
        // access to it, such as data(), would detach it and spoil the measurement below.
        QByteArray shared = m_engine->m_mapLastSettings.value(CCfgCenterThread::settingsKey("modify motion detection"));
        QCOMPARE(shared.size(), ORVEX_MOTION_GRID_SIZE + ORVEX_ARMING_PLAN_SIZE + ORVEX_MOTION_LINK_SIZE);
        // The map, this copy and the 45 jobs.
        QVERIFY(shared.data_ptr()->ref.atomic.loadRelaxed() >= 47);
    }
    // A new batch with other settings gets its own copy.
    link[0] = '\x04';
    CUIDeviceBean extra = beans.first();
    // Holding this copy keeps the old buffer alive after the map entry is replaced. The new buffer
    // therefore cannot land at the same address, which makes the pointer comparison below
    // meaningful.
    const QByteArray first =
        m_engine->m_mapLastSettings.value(CCfgCenterThread::settingsKey("modify motion detection"));
    m_engine->onReadyModifyMotion(grid, week, link, extra);
    {
        QMutexLocker lock(&m_engine->m_mutex);
        // The extra job joins the five, since the first 40 are still held.
        QCOMPARE(m_engine->m_queue.waitingCount(), 6);
        const QByteArray second =
            m_engine->m_mapLastSettings.value(CCfgCenterThread::settingsKey("modify motion detection"));
        QCOMPARE(second.at(ORVEX_MOTION_GRID_SIZE + ORVEX_ARMING_PLAN_SIZE), '\x04');
        QVERIFY(second.constData() != first.constData());
        // Jobs already handed in keep their settings: the old block must not change under them
        // when newer settings arrive.
        QCOMPARE(first.at(ORVEX_MOTION_GRID_SIZE + ORVEX_ARMING_PLAN_SIZE), '\x03');
    }
    gate.open();
    // The 45 devices and the extra job for the first of them.
    waitForResults(46);
    // Here the dialog result comes once for each job, not once for the whole batch as with capture
    // mode or OSD.
    QCOMPARE(m_recorder->advResults.size(), 46);
}

void TestAdvJobs::audioAndServerWriteTheirRecords()
{
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 1)}));
    // Only the server record is refused, so the audio job before it shows the success case on the
    // same device.
    QVERIFY(ORVEX_Sim_FailCommandCall("127.4.0.1", ORVEX_SET_INTELLIGENT_SERVER, 1));
    QByteArray audio(ORVEX_AUDIO_CFG_SIZE, '\x07'), server(ORVEX_SERVER_CFG_SIZE, '\x08');
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.4.0.1"));
    m_engine->onReadyModifyAudio(audio, bean);
    waitForResults(1);
    QCOMPARE(m_recorder->beanOf(bean.m_strIP).m_lOperateStatus, qint64(OPERATE_SUCCEED));
    m_engine->onReadyModifyServer(server, bean);
    waitForResults(2);
    QMutexLocker lock(&m_recorder->mutex);
    QCOMPARE(m_recorder->beans.last().m_lOperateStatus, qint64(OPERATE_FAILED));
    QCOMPARE(m_recorder->flags.last(), false);
    lock.unlock();
    // The audio record reads back as written.
    QByteArray back(ORVEX_AUDIO_CFG_SIZE, '\0');
    UINT32 n = 0;
    // The command that reads a record is the one that writes it less 1. Channel 1 is the bean's
    // default, the channel the audio job wrote to.
    QCOMPARE(ORVEX_GetDevConfig(bean.m_lpUserID, 1, ORVEX_SET_AUDIO_CFG - 1, back.data(), UINT32(back.size()), &n), 1);
    QCOMPARE(back, audio);
}

// ---- Copy to channels ------------------------------------------------------------------------------

void TestAdvJobs::copyCountsChannelsAndEndsOnce_data()
{
    // The total announced by the dialog. Each row expects the same outcome of two good channels
    // and one failed: the end of the copy depends on the channels handed in and not on the
    // announced number.
    QTest::addColumn<int>("announced");
    QTest::newRow("matching total") << 3;
    QTest::newRow("total too large") << 7;
    QTest::newRow("total too small") << 1;
    QTest::newRow("no total") << 0;
}

void TestAdvJobs::copyCountsChannelsAndEndsOnce()
{
    QFETCH(int, announced);
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 102)}, 30));
    // Channel 2's style is refused although its enhancement goes through.
    QVERIFY(ORVEX_Sim_FailCommandCall("127.4.0.1", ORVEX_SET_OSD_STYLE, 2));
    QByteArray enhance(ORVEX_ENHANCE_SIZE, '\x01'), style(ORVEX_OSD_STYLE_SIZE, '\x02');
    QList<CUIDeviceBean> channels;
    // Three beans of one device that differ in their channel. The copy counts channels, not
    // devices.
    for (int c = 1; c <= 3; ++c)
        channels << loggedIn(QStringLiteral("127.4.0.1"), 102, false, c);
    // Key 0 is the image enhancement and key 6 the OSD style. A channel counts as good only when
    // all its writes are accepted.
    QMap<ULONG, QByteArray> settings{{0, enhance}, {6, style}};
    m_engine->slotCfgChnTotalNum(announced);
    m_engine->onReadyCopyCfg(channels, settings, {});
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->copyResults.size(), 1, 10000);
    // Time for a second end signal, which a wrong total could cause.
    QTest::qWait(150);
    QMutexLocker lock(&m_recorder->mutex);
    QCOMPARE(m_recorder->copyResults, (QList<QPair<ULONG, ULONG>>{{2, 1}}));
    // A copy reports nothing per device; the dialog gets the counts alone.
    QVERIFY(m_recorder->beans.isEmpty());
    QMutexLocker engineLock(&m_engine->m_mutex);
    // The total is cleared when the copy ends, so it cannot leak into a following copy that
    // announces none.
    QCOMPARE(m_engine->m_ulChnTotal, ULONG(0));
}

void TestAdvJobs::copyStreamAndMotionKinds()
{
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 102)}));
    // Three entries of type 0 and one of type 1, all enabled.
    QByteArray rec = streams({{1, 0}, {1, 1}, {1, 0}, {1, 0}});
    QByteArray mode(ORVEX_MOTION_MODE_SIZE, '\0');
    put(mode, 0, 2);
    QByteArray grid(ORVEX_MOTION_GRID_SIZE, '\x05');
    CUIDeviceBean channel = loggedIn(QStringLiteral("127.4.0.1"), 102, false, 2);
    takeSimJournal();

    // The motion mode is not part of the copy's map. The engine keeps it from this call and uses
    // it for the motion kind 7, so it has to arrive before the copy request.
    m_engine->slotMotionMode(mode);
    QList<CUIDeviceBean> targets{channel};
    // Kinds 4 and 5 both carry the stream record and together lead to two writes: the first two
    // type 0 entries, then the type 1 entry. Entry 3, a further type 0, is in neither.
    m_engine->onReadyCopyCfg(targets, {{4, rec}, {5, rec}, {7, grid}}, {});
    QTRY_COMPARE(m_recorder->copyResults.size(), 1);
    const QJsonArray journal = takeSimJournal();
    QList<QList<int>> sent;
    for (const QByteArray &r : writtenRecords(journal, ORVEX_SET_STREAM_CFG))
        sent << marks(r);
    QCOMPARE(sent, (QList<QList<int>>{{0, 2}, {1}}));
    // Motion mode 2 sends the mode alone.
    QCOMPARE(writes(journal).mid(2), QStringList{QStringLiteral("127.4.0.1:441")});
    QCOMPARE(m_recorder->copyResults.first(), qMakePair(ULONG(1), ULONG(0)));

    // A map without a known kind makes no call and counts the channel as failed.
    QList<CUIDeviceBean> one{channel};
    m_engine->onReadyCopyCfg(one, {{9, rec}}, {});
    QTRY_COMPARE(m_recorder->copyResults.size(), 2);
    QCOMPARE(m_recorder->copyResults.last(), qMakePair(ULONG(0), ULONG(1)));
    QVERIFY(writes(takeSimJournal()).isEmpty());

    // A batch without channels ends at once.
    QList<CUIDeviceBean> none;
    // A total of 4 with no channels at all: waiting for the announced number would never end.
    m_engine->slotCfgChnTotalNum(4);
    m_engine->onReadyCopyCfg(none, {{8, rec}}, {});
    // Compared without waiting, so the end signal must have been raised before the slot returned.
    QCOMPARE(m_recorder->copyResults.size(), 3);
    QCOMPARE(m_recorder->copyResults.last(), qMakePair(ULONG(0), ULONG(0)));
}

// A copy handed in while audio jobs are still queued must neither drop them nor take over their
// results. The 45 devices fill the 40 places and leave five waiting, and the latency keeps it so
// until the copy arrives.
void TestAdvJobs::copyKeepsOtherJobsWaiting()
{
    QJsonArray fleet;
    for (int i = 1; i <= 45; ++i)
        fleet << device(QStringLiteral("127.4.0.%1").arg(i), 1);
    QVERIFY(loadFleet(fleet, 200));
    ORVEX_Sim_SetJournal(0);
    QByteArray audio(ORVEX_AUDIO_CFG_SIZE, '\x07'), style(ORVEX_OSD_STYLE_SIZE, '\x02');
    QList<CUIDeviceBean> beans = loggedInRange(45, 1);
    for (CUIDeviceBean &bean : beans)
        m_engine->onReadyModifyAudio(audio, bean);
    QList<CUIDeviceBean> target{beans.first()};
    m_engine->slotCfgChnTotalNum(1);
    m_engine->onReadyCopyCfg(target, {{6, style}}, {});
    // Every waiting audio device still runs and reports.
    waitForResults(45);
    QTRY_COMPARE(m_recorder->copyResults.size(), 1);
    QMutexLocker lock(&m_recorder->mutex);
    for (const CUIDeviceBean &bean : m_recorder->beans)
        QCOMPARE(bean.m_lOperateStatus, qint64(OPERATE_SUCCEED));
    // The copy's count covers its own single channel and none of the audio devices.
    QCOMPARE(m_recorder->copyResults.first(), qMakePair(ULONG(1), ULONG(0)));
}

// ---- Records of another size ---------------------------------------------------------------------

namespace {

// Names the job to run and which of its records gets the wrong size. The values travel as int
// through the data table; CameraMotion is the one handled by the default branch of the switch.
enum RefusedJob
{
    ImageRecord,
    ImageCaps,
    Scene,
    Encode,
    EncodeAndMode,
    OSDStyle,
    OSDCopy,
    Audio,
    Server,
    RecorderMotion,
    CameraMotion,
};

} // namespace

void TestAdvJobs::wrongSizedRecordsAreRefused_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("given"); // the size of the record that does not fit
    QTest::addColumn<int>("expected");
    // The sizes must match exactly: short, empty, and too long records are all refused. The last
    // column is the number the log has to name as expected.
    QTest::newRow("image record short") << int(ImageRecord) << ORVEX_ENHANCE_SIZE - 4 << ORVEX_ENHANCE_SIZE;
    QTest::newRow("no image capabilities") << int(ImageCaps) << 0 << ORVEX_IMAGE_CAP_SIZE;
    // Cut right before the count at 23376, so all ten codes are present and only the count is
    // missing.
    QTest::newRow("scene block short") << int(Scene) << 23376 << 23380;
    QTest::newRow("no stream record") << int(Encode) << 0 << ORVEX_STREAM_CFG_LIST_SIZE;
    QTest::newRow("capture mode long") << int(EncodeAndMode) << ORVEX_CAPTURE_MODE_SIZE + 4 << ORVEX_CAPTURE_MODE_SIZE;
    QTest::newRow("OSD contents as style") << int(OSDStyle) << ORVEX_OSD_CONTENT_SIZE << ORVEX_OSD_STYLE_SIZE;
    // The contents record fits here. One wrong record out of two is enough to refuse the whole
    // job.
    QTest::newRow("OSD copy without style") << int(OSDCopy) << 0 << ORVEX_OSD_STYLE_SIZE;
    QTest::newRow("audio long") << int(Audio) << ORVEX_AUDIO_CFG_SIZE * 2 << ORVEX_AUDIO_CFG_SIZE;
    QTest::newRow("server short") << int(Server) << 100 << ORVEX_SERVER_CFG_SIZE;
    QTest::newRow("recorder motion without linkage") << int(RecorderMotion) << 0 << ORVEX_MOTION_LINK_SIZE;
    QTest::newRow("camera motion interval short")
        << int(CameraMotion) << ORVEX_MOTION_INTERVAL_SIZE - 1 << ORVEX_MOTION_INTERVAL_SIZE;
}

void TestAdvJobs::wrongSizedRecordsAreRefused()
{
    QFETCH(int, job);
    QFETCH(int, given);
    QFETCH(int, expected);
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 1)}));
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.4.0.1"));
    takeSimJournal();
    // Takes the log text written so far, so that the search at the end sees only what this job
    // logs.
    m_env.newLogText();
    const QByteArray wrong(given, '\x01');
    // Builds the records that do fit. Within a job only one record has the wrong size, so the
    // refusal can only come from that one.
    auto fit = [](int size) { return QByteArray(size, '\x02'); };
    const QByteArray caps = fit(ORVEX_IMAGE_CAP_SIZE);
    switch (job) {
    case ImageRecord:
        m_engine->onReadyModifyImage(0, wrong, bean, caps);
        break;
    case ImageCaps:
        // The bean has no HTTP API, yet the missing capability record is refused as well: the size
        // is checked before the path is chosen.
        m_engine->onReadyModifyImage(0, fit(ORVEX_ENHANCE_SIZE), bean, wrong);
        break;
    case Scene:
        m_engine->onReadyModifyScene(wrong, bean);
        break;
    case Encode:
        m_engine->onReadyModifyEncode(wrong, bean);
        break;
    case EncodeAndMode:
        m_engine->onSetEncodeAndMode(wrong, fit(ORVEX_STREAM_CFG_LIST_SIZE), bean);
        break;
    case OSDStyle:
        m_engine->onReadyModifyOSD(1, wrong, bean);
        break;
    case OSDCopy:
        m_engine->onReadyModifyOSD(fit(ORVEX_OSD_CONTENT_SIZE), wrong, bean);
        break;
    case Audio:
        m_engine->onReadyModifyAudio(wrong, bean);
        break;
    case Server:
        m_engine->onReadyModifyServer(wrong, bean);
        break;
    case RecorderMotion:
        m_engine->onReadyModifyMotion(fit(ORVEX_MOTION_GRID_SIZE), fit(ORVEX_ARMING_PLAN_SIZE), wrong, bean);
        break;
    default:
        m_engine->onReadyModifyMotion(fit(ORVEX_MOTION_MODE_SIZE), fit(ORVEX_MOTION_AREA_LIST_SIZE),
                                      fit(ORVEX_MOTION_GRID_SIZE), wrong, fit(ORVEX_ARMING_PLAN_SIZE), bean);
        break;
    }
    // One failure for the device, nothing sent to it.
    waitForResults(1);
    // Time for a second result, so that a refusal reported twice would be caught.
    QTest::qWait(50);
    QCOMPARE(m_recorder->count(), 1);
    QCOMPARE(m_recorder->beanOf(bean.m_strIP).m_lOperateStatus, qint64(OPERATE_FAILED));
    QVERIFY(!m_recorder->flagOf(bean.m_strIP));
    QVERIFY(takeSimJournal().isEmpty());
    // The OSD batch still ends, as a failure.
    if (job == OSDStyle || job == OSDCopy) {
        QTRY_COMPARE(m_recorder->osdResults.size(), 1);
        QCOMPARE(m_recorder->osdResults.first().second, false);
    }
    // The recorder motion save's dialog is told of the failure too.
    if (job == RecorderMotion) {
        QTRY_COMPARE(m_recorder->advResults.size(), 1);
        QCOMPARE(m_recorder->advResults.first(), false);
    }
    const QString log = m_env.newLogText();
    QVERIFY2(log.contains(QStringLiteral("127.4.0.1 ")) &&
                 log.contains(QStringLiteral("record of %1 bytes refused, %2 bytes expected").arg(given).arg(expected)),
             qPrintable(log));
}

// Jobs that report per batch or per channel must send their end signal even when the record is
// refused before any call, or the waiting dialog would never hear back.
void TestAdvJobs::refusedBatchesStillEnd()
{
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 102)}));
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.4.0.1"), 102);
    takeSimJournal();

    // A capture-mode batch of one refused device ends with its failure, and no device result.
    m_engine->onReadyModifyCaptureMode(QByteArray(ORVEX_CAPTURE_MODE_SIZE - 1, '\x02'), bean);
    QTRY_COMPARE(m_recorder->captureResults.size(), 1);
    QCOMPARE(m_recorder->captureResults.first(), false);

    // A copy whose style record does not fit sends nothing and counts every channel as failed.
    QList<CUIDeviceBean> channels{loggedIn(QStringLiteral("127.4.0.1"), 102, false, 1),
                                  loggedIn(QStringLiteral("127.4.0.1"), 102, false, 2)};
    m_engine->slotCfgChnTotalNum(2);
    // The enhancement record fits and could be sent, but it is not: all records are checked before
    // the first write, so no channel is left half configured.
    m_engine->onReadyCopyCfg(
        channels, {{0, QByteArray(ORVEX_ENHANCE_SIZE, '\x01')}, {6, QByteArray(ORVEX_OSD_STYLE_SIZE - 8, '\x02')}}, {});
    QTRY_COMPARE(m_recorder->copyResults.size(), 1);
    QCOMPARE(m_recorder->copyResults.first(), qMakePair(ULONG(0), ULONG(2)));
    // So does a channel capability record of another size.
    m_engine->onReadyCopyCfg(channels, {{6, QByteArray(ORVEX_OSD_STYLE_SIZE, '\x02')}},
                             {{2, QByteArray(ORVEX_IMAGE_CAP_SIZE / 2, '\x03')}});
    QTRY_COMPARE(m_recorder->copyResults.size(), 2);
    QCOMPARE(m_recorder->copyResults.last(), qMakePair(ULONG(0), ULONG(2)));
    QVERIFY(writes(takeSimJournal()).isEmpty());

    // A motion mode of another size leaves the kept one: with mode 2 the copy sends no grid; the mode,
    // which a recorder's page does not show, goes back as the channel holds it.
    QByteArray mode(ORVEX_MOTION_MODE_SIZE, '\0');
    put(mode, 0, 2);
    m_engine->slotMotionMode(mode);
    m_engine->slotMotionMode(QByteArray(ORVEX_MOTION_MODE_SIZE - 1, '\0'));
    QList<CUIDeviceBean> one{channels.first()};
    // Read before the copy, since it is the content the copy is expected to write back.
    const QByteArray heldMode = readSimRecord(QStringLiteral("127.4.0.1"), ORVEX_SET_MOTION_MODE - 1,
                                              ORVEX_MOTION_MODE_SIZE, INT32(one.first().m_lChannelId));
    // Makes sure the read delivered a record; an empty one could not serve as the expected value.
    QCOMPARE(heldMode.size(), ORVEX_MOTION_MODE_SIZE);
    // Drops the entries so far, so that the writes checked below come from this copy alone.
    takeSimJournal();
    m_engine->onReadyCopyCfg(one, {{7, QByteArray(ORVEX_MOTION_GRID_SIZE, '\x05')}}, {});
    QTRY_COMPARE(m_recorder->copyResults.size(), 3);
    QCOMPARE(m_recorder->copyResults.last(), qMakePair(ULONG(1), ULONG(0)));
    const QJsonArray journal = takeSimJournal();
    QCOMPARE(writtenRecords(journal, ORVEX_SET_MOTION_MODE), QList<QByteArray>{heldMode});
    QVERIFY(writtenRecords(journal, ORVEX_SET_MOTION_GRID).isEmpty());
    QMutexLocker lock(&m_recorder->mutex);
    // None of the refused jobs above, nor the last copy, produced a device result.
    QVERIFY(m_recorder->beans.isEmpty());
}

// Connections made with SIGNAL and SLOT are looked up as text at run time. A renamed slot or a
// changed parameter type still compiles and merely fails to connect, so each signature is listed
// here as it has to resolve.
void TestAdvJobs::slotsResolveBySignature_data()
{
    QTest::addColumn<QByteArray>("signature");
    for (const char *slot :
         {"onReadyModifyImage(ULONG,QByteArray,CUIDeviceBean&,QByteArray)",
          "onReadyModifyScene(QByteArray,CUIDeviceBean&)", "onReadyModifyEncode(QByteArray,CUIDeviceBean&)",
          "onSetEncodeAndMode(QByteArray,QByteArray,CUIDeviceBean&)",
          "onReadyModifyCaptureMode(QByteArray,CUIDeviceBean&)", "onReadyModifyOSD(ULONG,QByteArray,CUIDeviceBean&)",
          "onReadyModifyOSD(QByteArray,QByteArray,CUIDeviceBean&)", "onReadyModifyOSDPic(QString,CUIDeviceBean&)",
          "onReadyModifyAudio(QByteArray,CUIDeviceBean&)", "onReadyModifyServer(QByteArray,CUIDeviceBean&)",
          "onReadyModifyMotion(QByteArray,QByteArray,QByteArray,CUIDeviceBean&)",
          "onReadyModifyMotion(QByteArray,QByteArray,QByteArray,QByteArray,QByteArray,CUIDeviceBean&)",
          "slotMotionMode(QByteArray)", "slotCfgChnTotalNum(int)",
          "onReadyCopyCfg(QList<CUIDeviceBean>&,QMap<ULONG,QByteArray>,QMap<ULONG,QByteArray>)",
          "slotExportOSDCfg(QString,QList<CUIDeviceBean>&)", "slotExportDevName(QString,QList<CUIDeviceBean>&)",
          "slotImportOSDCfg(CUIDeviceBean&,stOSDImportInfo)", "slotImportDevName(CUIDeviceBean&)"})
        QTest::newRow(slot) << QByteArray(slot);
}

void TestAdvJobs::slotsResolveBySignature()
{
    QFETCH(QByteArray, signature);
    // The lookup compares normalized text, where type names count by their spelling: an alias such
    // as ULONG does not match the type behind it. A signature without a slot gives -1.
    QVERIFY(CCfgCenterThread::staticMetaObject.indexOfSlot(QMetaObject::normalizedSignature(signature)) >= 0);
}

// The other copy tests call the slot directly. This one goes through the event loop of a second
// thread, so the argument types must survive being queued.
void TestAdvJobs::queuedCopyRequestReachesTheEngine()
{
    QVERIFY(loadFleet({device(QStringLiteral("127.4.0.1"), 1)}));
    QThread thread;
    // Signals emitted from the test thread now reach the engine queued, because sender and
    // receiver live in different threads.
    m_engine->moveToThread(&thread);
    CDialogStub dialog;
    // connect returns false when either signature does not resolve, so the check fails here and
    // not later as a timeout.
    QVERIFY(connect(&dialog, SIGNAL(sigCfgChnTotalNum(int)), m_engine.get(), SLOT(slotCfgChnTotalNum(int))));
    QVERIFY(connect(&dialog,
                    SIGNAL(sigChnCopyCfg(QList<CUIDeviceBean> &, QMap<ULONG, QByteArray>, QMap<ULONG, QByteArray>)),
                    m_engine.get(),
                    SLOT(onReadyCopyCfg(QList<CUIDeviceBean> &, QMap<ULONG, QByteArray>, QMap<ULONG, QByteArray>))));
    thread.start();
    QByteArray plan(ORVEX_ARMING_PLAN_SIZE, '\x09');
    QList<CUIDeviceBean> targets{loggedIn(QStringLiteral("127.4.0.1"), 1, false, 1),
                                 loggedIn(QStringLiteral("127.4.0.1"), 1, false, 2)};
    // Both calls wait in the same event queue and are delivered in the order of emission, so the
    // total is in place when the copy starts. The emits return before the engine has done
    // anything.
    emit dialog.sigCfgChnTotalNum(2);
    emit dialog.sigChnCopyCfg(targets, {{8, plan}}, {});
    QTRY_COMPARE(m_recorder->copyResults.size(), 1);
    QCOMPARE(m_recorder->copyResults.first(), qMakePair(ULONG(2), ULONG(0)));
    // One week-plan write for each of the two channels; both show the same text, as the helper
    // does not print the channel.
    QCOMPARE(writes(takeSimJournal()), (QStringList{QStringLiteral("127.4.0.1:281"), QStringLiteral("127.4.0.1:281")}));
    // The thread has to be finished before its QThread object leaves the scope and before the
    // engine that lives in it is deleted.
    thread.quit();
    thread.wait();
    // Deleted here while the QThread object still exists; the reset in cleanup() then finds an
    // empty pointer.
    m_engine.reset();
}

// Runs the tests with a core application and no window system. The generated file included below
// is needed because the classes with Q_OBJECT are declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestAdvJobs)
#include "tst_advjobs.moc"
