// Every page of the real advanced dialog, on a camera and on a recorder channel of the shipped fleet, saved
// without a change through the configuration engine: the records the simulated device holds afterwards are,
// byte for byte, those it held before, for the fields the page shows and those it does not. A Copy To of
// the exposure of a recorder channel, untouched, leaves the target channels' hidden fields as they were, and
// one of a changed enhancement leaves them their own 3D noise reduction; an image or OSD contents batch
// gives the further device what the page shows and leaves it the rest.

#include "adv/adv_audioWgt.h"
#include "adv/adv_cfgDlg.h"
#include "adv/adv_channelListDlg.h"
#include "adv/adv_codingWgt.h"
#include "adv/adv_imageWgt.h"
#include "adv/adv_motionDetWgt.h"
#include "adv/adv_osdWgt.h"
#include "adv/adv_pageRegistry.h"
#include "adv/adv_serverWgt.h"
#include "device/dev_operateStatus.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/recordbytes.h"
#include "support/simfleet.h"
#include "widgets/custombasecombobox.h"
#include "widgets/slider.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

struct stCommandRecord
{
    UINT32 command;
    int size;
};

using Records = QList<stCommandRecord>;

const Records kImage{{237, ORVEX_ENHANCE_SIZE},
                     {164, ORVEX_ILLUMINATION_SIZE},
                     {162, ORVEX_EXPOSURE_SIZE},
                     {166, ORVEX_WHITE_BALANCE_SIZE}};
const Records kScenes{{516, ORVEX_CURRENT_SCENE_SIZE},
                      {514, ORVEX_SCENE_SWITCH_SIZE},
                      {518, ORVEX_DEFAULT_SCENE_SIZE},
                      {522, ORVEX_SPECIFIC_SCENE_SIZE},
                      {520, ORVEX_ALL_SCENES_SIZE}};
const Records kEncoding{{ORVEX_GET_STREAM_CFG, ORVEX_STREAM_CFG_LIST_SIZE},
                        {ORVEX_GET_CAPTURE_MODE, ORVEX_CAPTURE_MODE_SIZE}};
const Records kAudio{{ORVEX_SET_AUDIO_CFG - 1, ORVEX_AUDIO_CFG_SIZE}};
const Records kOsd{{ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE}, {ORVEX_GET_OSD_STYLE, ORVEX_OSD_STYLE_SIZE}};
const Records kMotion{
    {ORVEX_SET_MOTION_MODE - 1, ORVEX_MOTION_MODE_SIZE}, {ORVEX_SET_MOTION_AREA - 1, ORVEX_MOTION_AREA_LIST_SIZE},
    {ORVEX_SET_MOTION_GRID - 1, ORVEX_MOTION_GRID_SIZE}, {ORVEX_SET_MOTION_INTERVAL - 1, ORVEX_MOTION_INTERVAL_SIZE},
    {ORVEX_GET_ARMING_PLAN, ORVEX_ARMING_PLAN_SIZE},     {ORVEX_SET_MOTION_LINK - 1, ORVEX_MOTION_LINK_SIZE}};
const Records kServer{{ORVEX_GET_INTELLIGENT_SERVER, ORVEX_SERVER_CFG_SIZE}};

// Every record a page of the dialog reads or writes on a channel.
Records allRecords()
{
    return kImage + kScenes + kEncoding + kAudio + kOsd + kMotion + kServer;
}

using Snapshot = QMap<UINT32, QByteArray>;

Snapshot snapshot(const QString &ip, int channel)
{
    Snapshot records;
    for (const stCommandRecord &r : allRecords())
        records.insert(r.command, readSimRecord(ip, r.command, r.size, channel));
    return records;
}

// The first differing byte of each record that changed, for the failure message.
QString changes(const Snapshot &before, const Snapshot &after)
{
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QByteArray &now = after.value(it.key());
        if (now == it.value())
            continue;
        int at = 0;
        while (at < qMin(now.size(), it.value().size()) && now.at(at) == it.value().at(at))
            ++at;
        const int word = at & ~3;
        out << QStringLiteral("command %1 byte %2: %3 -> %4")
                   .arg(it.key())
                   .arg(at)
                   .arg(recordInt32(it.value(), word))
                   .arg(recordInt32(now, word));
    }
    return out.join(QStringLiteral("; "));
}

// One way the user makes a page send its settings untouched.
enum class Trigger
{
    Enhance,
    Exposure,
    Lamp,
    WhiteBalance,
    Scenes,
    Save,
    OsdStyle,
    OsdContent,
    MotionArea,
    CaptureMode,
};

} // namespace

Q_DECLARE_METATYPE(Trigger)

class TestAdvUntouched : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void untouchedSaveKeepsTheDevice_data();
    void untouchedSaveKeepsTheDevice();
    void copyToKeepsHiddenFieldsOfTheTargets();
    void recorderChannelEncodingSurvivesSave();
    void copyToKeepsTheFieldsThePageHides();
    void imageBatchKeepsTheFieldsThePageHides_data();
    void imageBatchKeepsTheFieldsThePageHides();
    void osdContentBatchKeepsEachDevicesHiddenItems();

private:
    CAdvCfgDlg *open(const QString &ip, qint64 type, int channel);
    // Hands the further device to the dialog as the device configuration page does once it logged in,
    // and waits for its result.
    void sendToFurther(CUIDeviceBean further);
    // Opens the page of the dialog (as its menu button or slot does) and waits for its reads.
    void showPage(AdvPage page);
    // Lets the page send its settings as the trigger does, and waits for the device's answer.
    void send(Trigger trigger);

    CEngineTestEnv m_env;
    CEngineRig<CAdvCfgDlg, CEngineRecorder> m_rig;
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestAdvUntouched::initTestCase()
{
    m_env.setUp();
}

void TestAdvUntouched::cleanupTestCase()
{
    m_env.tearDown();
}

namespace {

// The shipped fleet with one more camera, holding values the pages do not offer: a connection mode 2, report
// bits above the four shown, a coordinate mode 7, a slowest shutter and a WDR mode in no list, a day/night
// sensitivity between two choices, an OSD date format and margin in no list, an audio format and rate the
// capability does not name; and OSD contents the page does not show whole: an area off with a text in it,
// an item behind an empty slot, an enable flag of 5, a position past the picture's edge and bytes behind
// the eight areas.
// Eight areas of eight slots: area 1 on, at X 9950, with the date and time, an empty slot and a text behind
// it; area 2 on (flag 5) with a text; area 3 off with a text and a type in it; bytes behind the areas.
QJsonObject osdContentNotShownWhole()
{
    QJsonObject fields{{"0", 8}};
    for (int n = 0; n < 8; ++n) {
        const int area = 4 + 596 * n;
        fields.insert(QString::number(area + 4), n);
        fields.insert(QString::number(area + 8), 8);
        fields.insert(QString::number(area + 12), 200);
        fields.insert(QString::number(area + 16), 300 + 1000 * n);
    }
    const std::pair<int, QJsonValue> odd[] = {{4, 1},
                                              {16, 9950},
                                              {24, 2},
                                              {168, 1},
                                              {172, QStringLiteral("after the empty slot")},
                                              {600, 5},
                                              {620, 1},
                                              {624, QStringLiteral("Odd values")},
                                              {1216, 1},
                                              {1220, QStringLiteral("Hidden note")},
                                              {1288, 6},
                                              {5000, 123456},
                                              {19140, -7}};
    for (const auto &field : odd)
        fields.insert(QString::number(field.first), field.second);
    return fields;
}

QByteArray fleetWithOddValues()
{
    QJsonObject root = shippedSimFleet();
    QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
    QJsonObject odd;
    for (const QJsonValue &d : devices) {
        if (d.toObject().value(QStringLiteral("ip")).toString() == QLatin1String("127.0.1.11"))
            odd = d.toObject();
    }
    odd.insert(QStringLiteral("ip"), QStringLiteral("127.0.1.250"));
    odd.insert(QStringLiteral("name"), QStringLiteral("Odd values"));
    odd.insert(QStringLiteral("serial"), QStringLiteral("VX2124A00250"));
    odd.insert(QStringLiteral("mac"), QStringLiteral("02:5A:00:01:00:FA"));
    const auto record = [](int command, const QJsonObject &fields) {
        return QJsonObject{{QStringLiteral("channel"), QStringLiteral("all")},
                           {QStringLiteral("command"), command},
                           {QStringLiteral("fields"), fields}};
    };
    odd.insert(
        QStringLiteral("records"),
        QJsonArray{record(ORVEX_GET_INTELLIGENT_SERVER, {{"12", 51},
                                                         {"272", "127.0.1.200"},
                                                         {"304", 1400},
                                                         {"436", "34010000001320000250"},
                                                         {"564", "viid_odd"},
                                                         {"696", 1},
                                                         {"700", "Odd#Viid2024"},
                                                         {"1084", 7},
                                                         {"1152", 2},
                                                         {"1156", 16 + 4 + 1}}),
                   record(162, {{"0", 0},
                                {"152", 25},
                                {"164", 1},
                                {"168", 777},
                                {"300", 30},
                                {"308", 60},
                                {"440", 77},
                                {"444", 5},
                                {"1128", 0},
                                {"1132", 3},
                                {"1136", 10}}),
                   record(ORVEX_GET_OSD_STYLE, {{"0", 1}, {"4", 2}, {"8", 0xFFFFFF}, {"12", 99}, {"16", 0}, {"52", 7}}),
                   record(ORVEX_GET_OSD_CONTENT, osdContentNotShownWhole()),
                   record(ORVEX_SET_AUDIO_CFG - 1, {{"0", 0}, {"8", 99}, {"12", 99}, {"16", 128}})});
    devices.append(odd);
    root.insert(QStringLiteral("devices"), devices);
    return QJsonDocument(root).toJson();
}


// Enters copy mode with channels 1 and 2 and the one setting box ticked in the channel picker; false
// when the picker did not come up.
bool copyToChannelsOneAndTwo(CAdvCfgDlg *dlg, const QString &settingBox)
{
    bool picked = false;
    QTimer::singleShot(0, dlg, [dlg, settingBox, &picked] {
        CChannelListDlg *picker = dlg->channelPicker();
        if (!picker || !picker->isVisible())
            return;
        picker->channelBox(0)->click(); // channel 1
        picker->channelBox(1)->click(); // channel 2
        picker->findChild<QCheckBox *>(settingBox)->click();
        picked = true;
        picker->saveButton()->click();
    });
    dlg->on_oCopyBtn_clicked();
    return picked;
}
} // namespace

void TestAdvUntouched::init()
{
    QVERIFY(loadSimFleet(fleetWithOddValues()));
    CAdvImageWgt::registerPage();
    CAdvCodingWgt::registerPage();
    CAdvOSDWgt::registerPage();
    CAdvAudioWgt::registerPage();
    CAdvMotionDetWgt::registerPage();
    CAdvServerWgt::registerPage();
    m_messages = std::make_unique<CAdvMessages>();
    m_rig.create();
}

void TestAdvUntouched::cleanup()
{
    m_rig.stop();
    m_messages.reset();
    logoutAllAdvDevices();
}

CAdvCfgDlg *TestAdvUntouched::open(const QString &ip, qint64 type, int channel)
{
    CAdvCfgDlg *dlg = m_rig.page();
    dlg->connectEngine(m_rig.engine());
    m_rig.start();
    QList<CUIDeviceBean> batch{loggedInAdvDevice(ip, type)};
    dlg->SetCfgDevTotalNum(batch);
    if (!openAdvDialog(dlg, batch))
        return nullptr;
    auto *selector = dlg->findChild<QComboBox *>(QStringLiteral("oIDCmb"));
    const int index = selector->findText(QStringLiteral("Channel %1").arg(channel, 3, 10, QLatin1Char('0')));
    if (channel != 1 || index > 0) {
        if (index < 0)
            return nullptr;
        selector->setCurrentIndex(index);
        if (!pageLoadsEnded(dlg))
            return nullptr;
    }
    return dlg;
}

void TestAdvUntouched::showPage(AdvPage page)
{
    CAdvCfgDlg *dlg = m_rig.page();
    openAdvPage(dlg, page);
    QVERIFY(pageLoadsEnded(dlg));
    QCOMPARE(dlg->currentPage(), int(page));
}

void TestAdvUntouched::send(Trigger trigger)
{
    CAdvCfgDlg *dlg = m_rig.page();
    CAdvImagePage *image = dlg->imagePage();
    CAdvOSDPage *osd = dlg->osdPage();
    auto *result = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    result->clear();
    const int before = m_rig.recorder()->count();
    switch (trigger) {
    case Trigger::Enhance:
        emit image->sigCfgChanged();
        break;
    case Trigger::Exposure:
        emit image->sigExposCfgChanged();
        break;
    case Trigger::Lamp:
        emit image->sigSmartLightCfgChanged();
        break;
    case Trigger::WhiteBalance:
        emit image->sigWhiteCfgChanged();
        break;
    case Trigger::Scenes:
        emit image->sigSceneChanged();
        break;
    case Trigger::Save:
        dlg->on_oSaveBtn_clicked();
        break;
    case Trigger::OsdStyle:
        emit osd->sigStyleChanged();
        break;
    case Trigger::OsdContent:
        emit osd->sigContentChanged();
        break;
    case Trigger::MotionArea:
        emit dlg->motionPage()->sigAreaUIChanged();
        break;
    case Trigger::CaptureMode:
        emit dlg->codingPage()->sigCaptureModeChanged();
        // The capture mode answers on the result line alone, then the page is read again.
        QTRY_VERIFY_WITH_TIMEOUT(!result->text().isEmpty(), 20000);
        QCOMPARE(result->text(), QStringLiteral("Saved!"));
        QVERIFY(pageLoadsEnded(dlg));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_rig.recorder()->count() > before, 20000);
    QVERIFY(pageLoadsEnded(dlg));
    QVERIFY2(m_messages->take().isEmpty(), "the page refused or failed its untouched values");
}

void TestAdvUntouched::untouchedSaveKeepsTheDevice_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("page");
    QTest::addColumn<Trigger>("trigger");

    struct stRow
    {
        const char *name;
        AdvPage page;
        Trigger trigger;
    };
    const QList<stRow> shared{
        {"image enhancement", AdvPageImage, Trigger::Enhance},
        {"exposure", AdvPageImage, Trigger::Exposure},
        {"smart illumination", AdvPageImage, Trigger::Lamp},
        {"white balance", AdvPageImage, Trigger::WhiteBalance},
        {"encoding", AdvPageEncode, Trigger::Save},
        {"OSD", AdvPageOSD, Trigger::Save},
        {"OSD style", AdvPageOSD, Trigger::OsdStyle},
        {"OSD content", AdvPageOSD, Trigger::OsdContent},
        {"motion", AdvPageMotion, Trigger::Save},
        {"motion area", AdvPageMotion, Trigger::MotionArea},
    };
    const QList<stRow> cameraOnly{
        {"scenes", AdvPageImage, Trigger::Scenes},
        {"capture mode", AdvPageEncode, Trigger::CaptureMode},
        {"audio", AdvPageAudio, Trigger::Save},
        {"intelligent server", AdvPageServer, Trigger::Save},
    };
    // A camera reporting to a video and image database, one reporting to the maker's platform, and
    // a recorder's fourth channel.
    for (const stRow &row : shared + cameraOnly) {
        QTest::addRow("camera %s", row.name)
            << QStringLiteral("127.0.1.11") << qint64(1) << 1 << int(row.page) << row.trigger;
    }
    for (const stRow &row : QList<stRow>{{"exposure", AdvPageImage, Trigger::Exposure},
                                         {"OSD", AdvPageOSD, Trigger::Save},
                                         {"OSD content", AdvPageOSD, Trigger::OsdContent},
                                         {"OSD style", AdvPageOSD, Trigger::OsdStyle},
                                         {"audio", AdvPageAudio, Trigger::Save},
                                         {"intelligent server", AdvPageServer, Trigger::Save}}) {
        QTest::addRow("camera with values not offered, %s", row.name)
            << QStringLiteral("127.0.1.250") << qint64(1) << 1 << int(row.page) << row.trigger;
    }
    QTest::addRow("camera, platform protocol, intelligent server")
        << QStringLiteral("127.0.1.12") << qint64(1) << 1 << int(AdvPageServer) << Trigger::Save;
    for (const stRow &row : shared) {
        QTest::addRow("recorder channel %s", row.name)
            << QStringLiteral("127.0.1.31") << qint64(101) << 4 << int(row.page) << row.trigger;
    }
}

void TestAdvUntouched::untouchedSaveKeepsTheDevice()
{
    QFETCH(QString, ip);
    QFETCH(qint64, type);
    QFETCH(int, channel);
    QFETCH(int, page);
    QFETCH(Trigger, trigger);

    const Snapshot before = snapshot(ip, channel);
    QVERIFY(open(ip, type, channel));
    showPage(AdvPage(page));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m_messages->take().isEmpty(), "the page did not load");
    ORVEX_Sim_SetJournal(1);
    send(trigger);
    if (QTest::currentTestFailed())
        return;
    // The save reached the device.
    int writes = 0;
    for (const QJsonValue &entry : takeSimJournal()) {
        const QString call = entry.toObject().value(QStringLiteral("call")).toString();
        writes += call == QLatin1String("ORVEX_SetDevConfig") || call == QLatin1String("ORVEX_HttpSendWithWait");
    }
    ORVEX_Sim_SetJournal(0);
    QVERIFY(writes > 0);
    const Snapshot after = snapshot(ip, channel);
    QVERIFY2(after == before, qPrintable(changes(before, after)));
}

void TestAdvUntouched::copyToKeepsHiddenFieldsOfTheTargets()
{
    // The recorder's channels hold a slowest shutter (12) that the page cannot show on a recorder channel;
    // copying the exposure of channel 4, untouched, to channels 1 and 2 leaves their exposure as it was.
    const QString ip = QStringLiteral("127.0.1.31");
    const QByteArray first = readSimRecord(ip, 162, ORVEX_EXPOSURE_SIZE, 1);
    const QByteArray second = readSimRecord(ip, 162, ORVEX_EXPOSURE_SIZE, 2);
    QCOMPARE(recordInt32(first, 168), 12);
    CAdvCfgDlg *dlg = open(ip, 101, 4);
    QVERIFY(dlg);
    QVERIFY(copyToChannelsOneAndTwo(dlg, QStringLiteral("oExpoChk")));
    QVERIFY(dlg->isCopyMode());
    // The device configuration page brings the dialog's own device into the batch.
    stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean self = dlg->deviceList().first();
    dlg->saveBeanCfgByInfo(&saved, self);
    auto *result = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    QTRY_COMPARE_WITH_TIMEOUT(result->text(), QStringLiteral("Completed. 2 channel(s) succeeded, 0 channel(s) failed."),
                              20000);
    QCOMPARE(readSimRecord(ip, 162, ORVEX_EXPOSURE_SIZE, 1), first);
    QCOMPARE(readSimRecord(ip, 162, ORVEX_EXPOSURE_SIZE, 2), second);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvUntouched::recorderChannelEncodingSurvivesSave()
{
    // The recorder's channel 4: a main bit rate of 8192 and a sub stream with I-frame interval 100 and
    // 2048 Kbps, saved; after another channel and back, the page shows what was saved and what was not
    // touched (VBR, basic Z-Comp), and the device holds each stream once.
    const QString ip = QStringLiteral("127.0.1.31");
    CAdvCfgDlg *dlg = open(ip, 101, 4);
    QVERIFY(dlg);
    showPage(AdvPageEncode);
    auto *page = static_cast<CAdvCodingWgt *>(dlg->codingPage());
    const CAdvCodingWgt::StreamControls &main = page->stream(0);
    const CAdvCodingWgt::StreamControls &sub = page->stream(1);
    QCOMPARE(main.bitType->currentText(), QStringLiteral("VBR"));
    QCOMPARE(main.zcomp->currentText(), QStringLiteral("Basic Mode"));
    main.bitRate->setText(QStringLiteral("8192"));
    sub.iFrame->setText(QStringLiteral("100"));
    sub.bitRate->setText(QStringLiteral("2048"));
    send(Trigger::Save);

    auto *selector = dlg->findChild<QComboBox *>(QStringLiteral("oIDCmb"));
    selector->setCurrentIndex(selector->findText(QStringLiteral("Channel 002")));
    QVERIFY(pageLoadsEnded(dlg));
    QCOMPARE(main.bitRate->text(), QStringLiteral("2048"));
    selector->setCurrentIndex(selector->findText(QStringLiteral("Channel 004")));
    QVERIFY(pageLoadsEnded(dlg));
    QCOMPARE(main.bitRate->text(), QStringLiteral("8192"));
    QCOMPARE(main.bitType->currentText(), QStringLiteral("VBR"));
    QCOMPARE(main.zcomp->currentText(), QStringLiteral("Basic Mode"));
    QVERIFY(sub.group->isVisibleTo(page));
    QCOMPARE(sub.iFrame->text(), QStringLiteral("100"));
    QCOMPARE(sub.bitRate->text(), QStringLiteral("2048"));
    QCOMPARE(sub.bitType->currentText(), QStringLiteral("VBR"));

    // Main, sub and the second main entry, each once and in the device's order; the second main entry
    // took the changed bit rate and kept its own other settings.
    const QByteArray held = readSimRecord(ip, ORVEX_GET_STREAM_CFG, ORVEX_STREAM_CFG_LIST_SIZE, 4);
    const auto entry = [](int n, int field) { return ORVEX_STREAM_CFG_OFF_FIRST + n * ORVEX_STREAM_CFG_SIZE + field; };
    QCOMPARE(recordInt32(held, 0), 3);
    QCOMPARE(recordInt32(held, entry(0, ORVEX_STREAM_OFF_TYPE)), 0);
    QCOMPARE(recordInt32(held, entry(0, ORVEX_STREAM_OFF_BIT_RATE)), 8192);
    QCOMPARE(recordInt32(held, entry(1, ORVEX_STREAM_OFF_TYPE)), 1);
    QCOMPARE(recordInt32(held, entry(1, ORVEX_STREAM_OFF_BIT_RATE)), 2048);
    QCOMPARE(recordInt32(held, entry(1, ORVEX_STREAM_OFF_I_INTERVAL)), 100);
    QCOMPARE(recordInt32(held, entry(2, ORVEX_STREAM_OFF_TYPE)), 0);
    QCOMPARE(recordInt32(held, entry(2, ORVEX_STREAM_OFF_MAIN_KIND)), 1);
    QCOMPARE(recordInt32(held, entry(2, ORVEX_STREAM_OFF_BIT_RATE)), 8192);
    QCOMPARE(recordInt32(held, entry(2, ORVEX_STREAM_OFF_I_INTERVAL)), 50);
    // The other channels are as they were.
    QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_GET_STREAM_CFG, ORVEX_STREAM_CFG_LIST_SIZE, 2),
                         entry(0, ORVEX_STREAM_OFF_BIT_RATE)),
             2048);
}

void TestAdvUntouched::sendToFurther(CUIDeviceBean further)
{
    CAdvCfgDlg *dlg = m_rig.page();
    const int before = m_rig.recorder()->count();
    const stAdvCfgType saved = dlg->getCfgType();
    dlg->saveBeanCfgByInfo(&saved, further);
    QTRY_VERIFY_WITH_TIMEOUT(m_rig.recorder()->count() > before, 20000);
    QCOMPARE(m_rig.recorder()->status(further.m_strIP), qint64(OPERATE_SUCCEED));
}

void TestAdvUntouched::imageBatchKeepsTheFieldsThePageHides_data()
{
    QTest::addColumn<int>("readCommand");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("slider");
    // The field the user changes, the fields the page hides on this channel and the page's other fields.
    QTest::addColumn<int>("changed");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QList<int>>("others");

    // A recorder channel shows no 3D noise reduction.
    QTest::newRow("enhancement, 3D noise reduction")
        << 237 << int(ORVEX_ENHANCE_SIZE) << "oBrightnessSlider" << 0 << QList<int>{24} << QList<int>{4, 20};
    // A third-party camera behind a recorder has no slow shutter of its own.
    QTest::newRow("exposure, slow and slowest shutter")
        << 162 << int(ORVEX_EXPOSURE_SIZE) << "oExpoCompensSlider" << 4 << QList<int>{164, 168}
        << QList<int>{0, 4, 152, 12, 300, 12, 440, 8, 1128, 12};
}

void TestAdvUntouched::imageBatchKeepsTheFieldsThePageHides()
{
    QFETCH(int, readCommand);
    QFETCH(int, size);
    QFETCH(QString, slider);
    QFETCH(int, changed);
    QFETCH(QList<int>, hidden);
    QFETCH(QList<int>, others);

    // Channel 1 of the garage recorder is a third-party camera (access type 1); the further device's
    // channel 1 is one of the maker's own. Each holds its own values in the fields the page hides.
    const QString first = QStringLiteral("127.0.1.36");
    const QString further = QStringLiteral("127.0.1.31");
    constexpr int kChannel = 1;
    const int writeCommand = readCommand == 237 ? 236 : readCommand + 1;
    QList<QByteArray> before;
    for (const QString &ip : {first, further}) {
        QByteArray record = readSimRecord(ip, UINT32(readCommand), size, kChannel);
        QCOMPARE(record.size(), size);
        for (int offset : hidden)
            putValue<int32_t>(record, offset, ip == first ? 11 + offset : 90 + offset);
        QVERIFY(writeSimRecord(ip, UINT32(writeCommand), record, kChannel));
        before << readSimRecord(ip, UINT32(readCommand), size, kChannel);
        QCOMPARE(before.last(), record);
    }

    CAdvCfgDlg *dlg = open(first, 101, kChannel);
    QVERIFY(dlg);
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(kChannel));
    showPage(AdvPageImage);
    auto *control = dlg->imagePage()->findChild<CSlider *>(slider);
    QVERIFY(control);
    const int value = changed == 0 ? 201 : -37;
    {
        const QSignalBlocker quiet(control);
        control->setValue(value);
    }
    send(changed == 0 ? Trigger::Enhance : Trigger::Exposure);
    CUIDeviceBean other = loggedInAdvDevice(further, 101);
    other.m_lChannelId = kChannel;
    sendToFurther(other);

    QByteArray set = before.first();
    putValue<int32_t>(set, changed, value);
    const QByteArray firstAfter = readSimRecord(first, UINT32(readCommand), size, kChannel);
    QCOMPARE(firstAfter, set);
    // The changed field as set, the fields the page hides and every byte it never shows the device's own.
    const QString misplaced = misplacedByte(before.at(1), readSimRecord(further, UINT32(readCommand), size, kChannel),
                                            set, {changed, 4}, others);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
}

void TestAdvUntouched::osdContentBatchKeepsEachDevicesHiddenItems()
{
    // Two cameras of one model: area 1 holds the date and time, area 2 the camera's name; area 3 is off
    // with a note of each camera's own in it, and on the further camera area 4 is on with a text of its
    // own. Behind the eight areas each keeps bytes of its own.
    const QStringList ips{QStringLiteral("127.0.1.19"), QStringLiteral("127.0.1.20")};
    constexpr int kChannel = 1;
    constexpr int kArea = 596;
    const auto areaAt = [](int n) { return 4 + kArea * n; };
    const auto putText = [](QByteArray &record, int offset, const QByteArray &text) {
        record.replace(offset, text.size(), text);
    };
    QList<QByteArray> before;
    for (int d = 0; d < ips.size(); ++d) {
        QByteArray record = readSimRecord(ips.at(d), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, kChannel);
        QCOMPARE(record.size(), int(ORVEX_OSD_CONTENT_SIZE));
        QCOMPARE(recordInt32(record, 0), 8);
        putValue<int32_t>(record, areaAt(2) + 20, 1);
        putText(record, areaAt(2) + 24, d == 0 ? "Note of the side gate" : "Note of the reception");
        putValue<int32_t>(record, areaAt(2) + 12, 1000 + d * 3000);
        if (d == 1) {
            putValue<int32_t>(record, areaAt(3), 1);
            putValue<int32_t>(record, areaAt(3) + 20, 1);
            putText(record, areaAt(3) + 24, "Reception desk");
        }
        for (int i = 4 + 8 * kArea; i < record.size(); i += 97)
            record[i] = char(d * 50 + i % 13 + 1);
        QVERIFY(writeSimRecord(ips.at(d), ORVEX_SET_OSD_CONTENT, record, kChannel));
        before << readSimRecord(ips.at(d), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, kChannel);
        QCOMPARE(before.last(), record);
    }

    CAdvCfgDlg *dlg = open(ips.first(), 1, kChannel);
    QVERIFY(dlg);
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(kChannel));
    showPage(AdvPageOSD);
    send(Trigger::OsdContent);
    sendToFurther(loggedInAdvDevice(ips.at(1)));

    // Untouched on the first camera; the further one takes what the page shows (every area's switch, the
    // places of the areas on show and the items of their rows) and keeps the rest.
    QCOMPARE(readSimRecord(ips.first(), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, kChannel), before.first());
    QList<int> shown;
    for (int n = 0; n < 8; ++n)
        shown << areaAt(n) << 4;
    for (int n = 0; n < 2; ++n)
        shown << areaAt(n) + 12 << 8 << areaAt(n) + 20 << 72;
    const QByteArray after = readSimRecord(ips.at(1), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, kChannel);
    const QString misplaced = misplacedByte(before.at(1), after, before.first(), shown);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    QCOMPARE(recordText(after, areaAt(1) + 24), QStringLiteral("Side Gate"));
    QCOMPARE(recordText(after, areaAt(2) + 24), QStringLiteral("Note of the reception"));
    QCOMPARE(recordInt32(after, areaAt(3)), 0);
    QCOMPARE(recordText(after, areaAt(3) + 24), QStringLiteral("Reception desk"));
}

void TestAdvUntouched::copyToKeepsTheFieldsThePageHides()
{
    // A recorder channel's page shows no 3D noise reduction: each channel keeps its own through a Copy
    // To of the enhancement from channel 4, while the brightness set on the page reaches channels 1 and 2.
    const QString ip = QStringLiteral("127.0.1.31");
    constexpr int kDenoise3D = 24;
    QList<QByteArray> before;
    for (int channel = 1; channel <= 4; ++channel) {
        QByteArray record = readSimRecord(ip, 237, ORVEX_ENHANCE_SIZE, channel);
        QCOMPARE(record.size(), int(ORVEX_ENHANCE_SIZE));
        putValue<int32_t>(record, kDenoise3D, 40 + channel);
        QVERIFY(writeSimRecord(ip, 236, record, channel));
        before << readSimRecord(ip, 237, ORVEX_ENHANCE_SIZE, channel);
    }
    CAdvCfgDlg *dlg = open(ip, 101, 4);
    QVERIFY(dlg);
    showPage(AdvPageImage);
    auto *brightness = dlg->imagePage()->findChild<CSlider *>(QStringLiteral("oBrightnessSlider"));
    QVERIFY(brightness);
    {
        const QSignalBlocker quiet(brightness);
        brightness->setValue(203);
    }
    QVERIFY(copyToChannelsOneAndTwo(dlg, QStringLiteral("oEhanceChk")));
    stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean self = dlg->deviceList().first();
    dlg->saveBeanCfgByInfo(&saved, self);
    auto *result = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    QTRY_COMPARE_WITH_TIMEOUT(result->text(), QStringLiteral("Completed. 2 channel(s) succeeded, 0 channel(s) failed."),
                              20000);
    for (int channel = 1; channel <= 2; ++channel) {
        const QByteArray after = readSimRecord(ip, 237, ORVEX_ENHANCE_SIZE, channel);
        QCOMPARE(recordInt32(after, 0), 203);
        // The other fields the page shows come from channel 4; the rest is the channel's own.
        const QString misplaced = misplacedByte(before.at(channel - 1), after, before.at(3), {4, 20}, {0, 4});
        QVERIFY2(misplaced.isEmpty(), qPrintable(QStringLiteral("channel %1: %2").arg(channel).arg(misplaced)));
    }
    QVERIFY(m_messages->take().isEmpty());
}

QTEST_MAIN(TestAdvUntouched)
#include "tst_advuntouched.moc"
