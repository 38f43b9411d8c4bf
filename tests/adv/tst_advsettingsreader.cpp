// The reads of the advanced dialog without a widget: exposure and white balance over the device HTTP
// API with the replies a device may give, the white-balance read an HTTP-API channel skips, and the
// channel lists' bounds (a count of 0, a device answering more channels than it was given room for).

#include "adv/adv_records.h"
#include "adv/adv_settingsReader.h"
#include "device/common_devfunc.h"
#include "support/enginefixture.h"
#include "support/simfleet.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Drives the advanced settings reader against a simulated device fleet and checks the records, the
// lists and the log it leaves. Each test first loads a fleet through loadRecorder, then logs in
// through recorderChannel, then hands the resulting bean to a CAdvSettingsReader that writes into
// the shared m_records. Results are checked as 32-bit values at byte offsets of the raw records,
// so a wrongly placed field shows as well as a wrong value. The log and the simulator's journal
// show which requests were made and why a reply was refused.
const char kExposurePath[] = "/QOAP/V1.0/Channels/2/Image/Advanced/Exposure";
// Both paths name channel 2, so they must agree with the channel id recorderChannel sets and the
// channel entry loadRecorder builds. They serve as keys for the canned replies and as the text
// looked for in the journal.
const char kBalancePath[] = "/QOAP/V1.0/Channels/2/Image/WhiteBalance";

// Copies the bytes out instead of casting the pointer, as the offset need not be aligned for an
// int32_t. The offset is not checked: offset + 4 must stay within the record.
int32_t int32Of(const QByteArray &record, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

// A reply envelope around the data, with the word given.
QString envelope(const QString &word, const QString &data)
{
    // The data goes in unquoted, so it must be JSON text itself. The two-argument arg() replaces
    // both markers in one pass, so a "%1" inside the word or the data would stay as it is.
    return QStringLiteral(R"({"Response": {"ResponseString": "%1", "StatusCode": 0, "Data": %2}})").arg(word, data);
}

} // namespace

class TestAdvSettingsReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void exposureRepliesFillOnlyWhatTheyCarry_data();
    void exposureRepliesFillOnlyWhatTheyCarry();
    void whiteBalanceFollowsTheCapability();
    void channelListsKeepToTheirRoom();

private:
    // Loads one recorder whose channel 2 is an HTTP-API channel answering the raw replies given.
    bool loadRecorder(const QJsonObject &rawReplies, const QJsonArray &extraDevices = QJsonArray());
    CUIDeviceBean recorderChannel(const QString &ip = QStringLiteral("127.0.6.1"));

    CEngineTestEnv m_env;
    // Made once and kept for all tests, so values of an earlier row or read are still there when
    // the next one starts.
    std::unique_ptr<stAdvRecords> m_records;
    // Copies of the beans recorderChannel logged in, kept so that cleanup can log them out.
    QList<CUIDeviceBean> m_loggedIn;
};

void TestAdvSettingsReader::initTestCase()
{
    m_env.setUp();
    m_records = std::make_unique<stAdvRecords>();
}

void TestAdvSettingsReader::cleanupTestCase()
{
    m_env.tearDown();
}

// QtTest runs this after each test and each data row, also when a check ended it early, so no
// login and no running journal reaches the next one.
void TestAdvSettingsReader::cleanup()
{
    for (CUIDeviceBean &bean : m_loggedIn)
        devLogout(bean);
    m_loggedIn.clear();
    ORVEX_Sim_SetJournal(0);
}

bool TestAdvSettingsReader::loadRecorder(const QJsonObject &rawReplies, const QJsonArray &extraDevices)
{
    QJsonArray devices{QJsonObject{
        {QStringLiteral("ip"), QStringLiteral("127.0.6.1")},
        {QStringLiteral("type"), 101},
        {QStringLiteral("recordSet"), QStringLiteral("recorder-channel")},
        {QStringLiteral("channels"), QJsonArray{QJsonObject{{QStringLiteral("id"), 1}},
                                                QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("type"), 1}}}},
        {QStringLiteral("faults"), QJsonObject{{QStringLiteral("rawHttpReplies"), rawReplies}}}}};
    // Further devices must be complete entries of their own; of what is built here they share only
    // the defaults.
    for (const QJsonValue &device : extraDevices)
        devices.append(device);
    const QJsonObject root{
        {QStringLiteral("defaults"), QJsonObject{{QStringLiteral("user"), QStringLiteral("admin")},
                                                 {QStringLiteral("password"), QStringLiteral("123456")}}},
        {QStringLiteral("devices"), devices}};
    return loadSimFleet(withShippedRecordSets(QJsonDocument(root).toJson()));
}

// The address must belong to the fleet loaded last. The caller gets its own copy of the bean, so a
// test may alter it, as with a channel count of 0, without touching the copy cleanup logs out.
CUIDeviceBean TestAdvSettingsReader::recorderChannel(const QString &ip)
{
    CUIDeviceBean bean = simDevice(ip, 101);
    bean.m_lpUserID = devLogin(bean);
    getDevTypeInfo(bean);
    bean.m_lChannelId = 2;
    bean.m_bSupportQoap = true;
    m_loggedIn << bean;
    return bean;
}

void TestAdvSettingsReader::exposureRepliesFillOnlyWhatTheyCarry_data()
{
    QTest::addColumn<QString>("reply");
    // Offsets and values are read in pairs: the int32 at offsets[i] of the exposure record must
    // equal values[i], so both lists need the same length.
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("every group") << envelope(QStringLiteral("Succeed"),
                                             QStringLiteral(R"({"Mode": 2, "ShutterInfo": {"Shutter": 50,
        "MinShutter": 1000, "MaxShutter": 25, "IsEnableSlowShutter": 1, "SlowestShutter": 6},
        "DayNight": {"Mode": 1, "Sensitivity": 3, "Time": 20}})"))
                                 << QList<int>{0, 152, 156, 160, 164, 168, 1128, 1132, 1136}
                                 << QList<int>{2, 50, 1000, 25, 1, 6, 1, 3, 20}
                                 << QStringLiteral("GetExposureInfo Succeed");
    // A number or an array where a group is expected leaves that group's fields at 0. Inside a
    // proper group only the unfit field is dropped: WideDynamic gives its Mode 2 at 440, while the
    // text "high" leaves 444 at 0.
    QTest::newRow("groups that are no objects are left out")
        << envelope(QStringLiteral("Succeed"), QStringLiteral(R"({"CompensationLevel": 7, "GainInfo": 12,
        "IrisInfo": [1, 2], "WideDynamic": {"Level": "high", "Mode": 2}})"))
        << QList<int>{4, 300, 12, 440, 444} << QList<int>{7, 0, 0, 2, 0} << QStringLiteral("GetExposureInfo Succeed");
    // The word is matched with its case: "succeed" is refused although the status code is 0 and
    // the data is well formed, so Mode stays 0.
    QTest::newRow("another word") << envelope(QStringLiteral("succeed"), QStringLiteral(R"({"Mode": 2})"))
                                  << QList<int>{0} << QList<int>{0}
                                  << QStringLiteral("GetExposureInfo failed,ErrorCode:succeed");
    QTest::newRow("no response") << QStringLiteral(R"({"Data": {"Mode": 2}})") << QList<int>{0} << QList<int>{0}
                                 << QStringLiteral("Json2Response failed,ErrorCode");
    QTest::newRow("not JSON") << QStringLiteral("<html>busy</html>") << QList<int>{0} << QList<int>{0}
                              << QStringLiteral("String2Json failed,ErrorCode:");
    // The 70 arrays sit inside the two objects of the envelope, 72 levels in all. The text is
    // valid JSON, so only its depth can refuse it.
    QTest::newRow("nested too deep")
        << envelope(QStringLiteral("Succeed"), QString(70, QLatin1Char('[')) + QString(70, QLatin1Char(']')))
        << QList<int>{0} << QList<int>{0}
        << QStringLiteral("String2Json failed,ErrorCode:the document is nested deeper than 64 levels");
}

void TestAdvSettingsReader::exposureRepliesFillOnlyWhatTheyCarry()
{
    QFETCH(QString, reply);
    QFETCH(QList<int>, offsets);
    QFETCH(QList<int>, values);
    QFETCH(QString, logLine);

    QVERIFY(loadRecorder(QJsonObject{{QLatin1String(kExposurePath), reply}}));
    const CUIDeviceBean channel = recorderChannel();
    // Filled with 0x5A, each int32 starts as 1515870810, so a 0 found later shows that the read
    // cleared the record.
    m_records->exposure = CDevExposure::fromRecord(QByteArray(ORVEX_EXPOSURE_SIZE, 0x5A));
    CAdvSettingsReader reader(*m_records);
    // Starts as true so that the check below proves readImage set it to false.
    bool scenes = true;
    // Discards what was logged so far, so that the lines found below come from this read.
    m_env.newLogText();
    // The HTTP reads never fail the image load: the records of the SDK were read.
    QVERIFY(reader.readImage(channel, scenes));
    QVERIFY(!scenes);
    QVERIFY(reader.takeNotices().isEmpty());
    for (int i = 0; i < offsets.size(); ++i)
        QCOMPARE(int32Of(m_records->exposure.toRecord(), offsets.at(i)), values.at(i));
    // What the reply does not carry stays zero.
    QCOMPARE(int32Of(m_records->exposure.toRecord(), ORVEX_EXPOSURE_SIZE - 4), 0);
    QString log;
    // The log text may arrive late, and each call hands over only what is new, so the pieces are
    // gathered until the line appears.
    QTRY_VERIFY((log += m_env.newLogText()).contains(logLine));
    QVERIFY(log.contains(QLatin1String("GetExposureInfo Begin")));
}

void TestAdvSettingsReader::whiteBalanceFollowsTheCapability()
{
    const QString balance = envelope(QStringLiteral("Succeed"), QStringLiteral(R"({"Mode": 1, "RedOffset": 20,
        "BlueOffset": 30})"));
    QVERIFY(loadRecorder(QJsonObject{{QLatin1String(kBalancePath), balance}}));
    const CUIDeviceBean channel = recorderChannel();
    CAdvSettingsReader reader(*m_records);
    bool scenes = false;
    QVERIFY(reader.readImage(channel, scenes));
    // The extra parentheses keep the macro from splitting the lists at their commas.
    QCOMPARE(
        (QList<int32_t>{int32Of(m_records->whiteBalance.toRecord(), 0), int32Of(m_records->whiteBalance.toRecord(), 4),
                        int32Of(m_records->whiteBalance.toRecord(), 8)}),
        (QList<int32_t>{1, 20, 30}));

    // A channel without white-balance modes: no request, and the record stays zero.
    QByteArray caps(ORVEX_IMAGE_CAP_SIZE, '\0');
    // The record still holds 1, 20 and 30 from the first read, so the zeros expected at the end
    // also prove that the second read clears it. The same reader is used again, so it must not
    // rely on the capability it saw before.
    QCOMPARE(ORVEX_Sim_SetCapability("127.0.6.1", 2, ORVEX_CAPABILITY_IMAGE, caps.constData(), UINT32(caps.size())), 1);
    // Switched on only now, as the first read did request the white balance.
    ORVEX_Sim_SetJournal(1);
    QVERIFY(reader.readImage(channel, scenes));
    QStringList paths;
    for (const QJsonValue &v : takeSimJournal())
        paths << v.toObject().value(QStringLiteral("path")).toString();
    // Finding the exposure request shows that the journal records HTTP reads, which gives the
    // missing white-balance path its meaning.
    QVERIFY(paths.contains(QLatin1String(kExposurePath)));
    QVERIFY(!paths.contains(QLatin1String(kBalancePath)));
    QCOMPARE(m_records->whiteBalance.toRecord(), QByteArray(ORVEX_WHITE_BALANCE_SIZE, '\0'));
}

void TestAdvSettingsReader::channelListsKeepToTheirRoom()
{
    // Both devices list one channel more than their channelCount: three against 2, and two against
    // 1.
    const QJsonArray extra{
        QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.0.6.2")},
                    {QStringLiteral("type"), 101},
                    {QStringLiteral("channelCount"), 2},
                    {QStringLiteral("channels"),
                     QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}, QJsonObject{{QStringLiteral("id"), 2}},
                                QJsonObject{{QStringLiteral("id"), 3}}}},
                    {QStringLiteral("faults"), QJsonObject{{QStringLiteral("overreportChannels"), true}}}},
        QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.0.6.3")},
                    {QStringLiteral("type"), 301},
                    {QStringLiteral("channelCount"), 1},
                    {QStringLiteral("channels"),
                     QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}, QJsonObject{{QStringLiteral("id"), 2}}}},
                    {QStringLiteral("faults"), QJsonObject{{QStringLiteral("overreportChannels"), true}}}}};
    QVERIFY(loadRecorder(QJsonObject(), extra));
    CAdvSettingsReader reader(*m_records);

    // A recorder answering three channels to a room of two: two are read.
    CUIDeviceBean recorder = recorderChannel(QStringLiteral("127.0.6.2"));
    QList<CChannelBean> channels;
    QVERIFY(reader.readVideoChannels(recorder, channels));
    QCOMPARE(channels.size(), 2);
    // A display device likewise.
    CUIDeviceBean display = recorderChannel(QStringLiteral("127.0.6.3"));
    // Drops the recorder's two entries so that the size below counts the display's alone.
    channels.clear();
    reader.readDisplayChannels(display, channels);
    QCOMPARE(channels.size(), 1);

    // A channel count of 0 asks nothing of the device.
    recorder.m_lChannelNum = 0;
    display.m_lChannelNum = 0;
    m_env.newLogText();
    channels.clear();
    QVERIFY(!reader.readVideoChannels(recorder, channels));
    reader.readDisplayChannels(display, channels);
    QVERIFY(channels.isEmpty());
    QVERIFY(reader.takeNotices().isEmpty());
    QString log;
    // The display is read last, so once its line has arrived the recorder's earlier line is in the
    // gathered text too.
    QTRY_VERIFY((log += m_env.newLogText()).contains(QLatin1String("127.0.6.3 reports no video inputs")));
    QVERIFY(log.contains(QLatin1String("127.0.6.2 reports no channels")));
}

QTEST_MAIN(TestAdvSettingsReader)
#include "tst_advsettingsreader.moc"
