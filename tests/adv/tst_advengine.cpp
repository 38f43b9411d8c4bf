// The advanced dialog wired to the configuration engine on its own thread, against the stand-in fleet:
// a change on a camera reaches the device with the collected record, a copy to channels in which one
// target fails ends with the counts of the engine, and the dialog may close while the engine still
// works: every job runs with the records the dialog had when it sent them.

#include "adv/adv_cfgDlg.h"
#include "adv/adv_channelListDlg.h"
#include "device/dev_motionGrid.h"
#include "device/dev_operateStatus.h"
#include "support/advfakepages.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/simfleet.h"

#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The rig's page: the dialog, which a test may close (delete) while the engine works.
struct CAdvDlgHolder
{
    std::unique_ptr<CAdvCfgDlg> dlg = std::make_unique<CAdvCfgDlg>();
};

// Enters copy mode with channels 1 to 3 and the one setting box ticked in the channel picker.
void copyToChannelsOneToThree(CAdvCfgDlg *dlg, const QString &settingBox)
{
    QTimer::singleShot(0, dlg, [dlg, settingBox] {
        CChannelListDlg *picker = dlg->channelPicker();
        for (int channel = 1; channel <= 3; ++channel)
            picker->channelBox(channel)->click();
        picker->findChild<QCheckBox *>(settingBox)->click();
        picker->saveButton()->click();
    });
    dlg->on_oCopyBtn_clicked();
}

// Saves in copy mode: the page hands the dialog's own device back as the batch's device.
void saveCopy(CAdvCfgDlg *dlg)
{
    stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean self = dlg->deviceList().first();
    dlg->saveBeanCfgByInfo(&saved, self);
}

} // namespace

class TestAdvEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void cameraChangeReachesTheDevice();
    void copyWithOneFailingTargetEndsWithTheCounts();
    void copyKeepsEachChannelsOwnHiddenFields();
    void streamCopyKeepsEachChannelsOwnHiddenWords();
    void motionCopyKeepsEachChannelsOwnHiddenBytes_data();
    void motionCopyKeepsEachChannelsOwnHiddenBytes();
    void imageBatchKeepsEachDevicesOwnHiddenFields();
    void batchKeepsEachDevicesOwnHiddenFields_data();
    void batchKeepsEachDevicesOwnHiddenFields();
    void dialogClosesWhileJobsWait();
    void recorderMotionSaveShowsWhatTheDeviceTook();

private:
    // Wires the rig's dialog to its engine and opens it for the device.
    void openOn(const CUIDeviceBean &device, int batch);

    CEngineTestEnv m_env;
    CEngineRig<CAdvDlgHolder, CEngineRecorder> m_rig;
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestAdvEngine::initTestCase()
{
    m_env.setUp();
}

void TestAdvEngine::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvEngine::init()
{
    QVERIFY(loadAdvTestFleet());
    registerFakeAdvPages(allAdvPages());
    m_messages = std::make_unique<CAdvMessages>();
    m_rig.create();
}

void TestAdvEngine::cleanup()
{
    m_rig.stop();
    m_messages.reset();
    logoutAllAdvDevices();
    ORVEX_Sim_SetJournal(0);
    ORVEX_Sim_ClearFailures();
}

void TestAdvEngine::openOn(const CUIDeviceBean &device, int batch)
{
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    dlg->connectEngine(m_rig.engine());
    m_rig.start();
    QList<CUIDeviceBean> all;
    for (int i = 0; i < batch; ++i)
        all << device;
    dlg->SetCfgDevTotalNum(all);
    QVERIFY(openAdvDialog(dlg, {device}));
}

void TestAdvEngine::cameraChangeReachesTheDevice()
{
    openOn(loggedInAdvDevice(QStringLiteral("127.0.5.1")), 1);
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    image->marker = 200;
    ORVEX_Sim_SetJournal(1);
    emit image->sigCfgChanged();
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    QCOMPARE(m_rig.recorder()->status(QStringLiteral("127.0.5.1")), qint64(OPERATE_SUCCEED));
    const QList<QByteArray> written = writtenRecords(takeSimJournal(), ORVEX_SET_IMAGE_ENHANCE);
    QCOMPARE(written.size(), 1);
    QCOMPARE(int32Of(written.first(), 0), 200);
    // The rest of the record is what the device answered.
    QCOMPARE(int32Of(written.first(), 4), 128);

    // The capture mode answers the dialog through the engine and reloads the page on show.
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    auto *coding = static_cast<CFakeCodingPage *>(dlg->codingPage());
    coding->marker = 1920;
    coding->calls.clear();
    emit coding->sigCaptureModeChanged();
    QTRY_COMPARE(dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"))->text(), QStringLiteral("Saved!"));
    QVERIFY(pageLoadsEnded(&*dlg));
    QVERIFY(coding->calls.contains(QStringLiteral("initEncodeCfg 1")));
}

void TestAdvEngine::copyWithOneFailingTargetEndsWithTheCounts()
{
    openOn(loggedInAdvDevice(QStringLiteral("127.0.5.15"), 101), 1);
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    copyToChannelsOneToThree(dlg, QStringLiteral("oEhanceChk"));
    QVERIFY(dlg->isCopyMode());
    // The second enhancement written on the recorder fails.
    QCOMPARE(ORVEX_Sim_FailCommandCall("127.0.5.15", ORVEX_SET_IMAGE_ENHANCE, 2), 1);
    saveCopy(dlg);
    auto *text = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    QTRY_COMPARE(text->text(), QStringLiteral("Completed. 2 channel(s) succeeded, 1 channel(s) failed."));
    // Copies report their channels, not their devices.
    QCOMPARE(m_rig.recorder()->count(), 0);
}

void TestAdvEngine::copyKeepsEachChannelsOwnHiddenFields()
{
    // Every channel's enhancement record holds bytes of its own beyond the seven fields the page sets.
    const QString ip = QStringLiteral("127.0.5.15");
    const QList<int> channels{1, 2, 5, 6};
    QMap<int, QByteArray> before;
    for (int channel : channels) {
        QByteArray record(ORVEX_ENHANCE_SIZE, '\0');
        for (int i = 0; i < record.size(); ++i)
            record[i] = char((i * 13 + channel * 29) % 251 + 1);
        QVERIFY(writeSimRecord(ip, ORVEX_SET_IMAGE_ENHANCE, record, channel));
        before.insert(channel, readSimRecord(ip, ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE, channel));
        QCOMPARE(before.value(channel), record);
    }
    openOn(loggedInAdvDevice(ip, 101), 1);
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    static_cast<CFakeImagePage *>(dlg->imagePage())->marker = 77;
    copyToChannelsOneToThree(dlg, QStringLiteral("oEhanceChk"));
    QVERIFY(dlg->isCopyMode());
    const int source = int(dlg->deviceList().first().m_lChannelId);
    saveCopy(dlg);
    auto *text = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    QTRY_COMPARE(text->text(), QStringLiteral("Completed. 3 channel(s) succeeded, 0 channel(s) failed."));
    // The seven fields the page sets (brightness to 3D noise reduction) as the page has them: the source
    // channel's with the brightness set; every other byte as the channel held it.
    QByteArray copied = before.value(source);
    const int32_t brightness = 77;
    std::memcpy(copied.data(), &brightness, sizeof(brightness));
    constexpr int kShownBytes = 7 * 4;
    for (int channel : channels) {
        if (channel == source)
            continue;
        const QByteArray after = readSimRecord(ip, ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE, channel);
        QCOMPARE(after.left(kShownBytes), copied.left(kShownBytes));
        QCOMPARE(after.mid(kShownBytes), before.value(channel).mid(kShownBytes));
    }
}

void TestAdvEngine::streamCopyKeepsEachChannelsOwnHiddenWords()
{
    // Every channel's stream list: main, sub, third and a stream of a type the page does not know, each
    // entry with words of the channel's own around the settings the encoding page sets.
    const QString ip = QStringLiteral("127.0.5.15");
    const QList<int> channels{1, 2, 5, 6};
    QMap<int, QByteArray> before;
    for (int channel : channels) {
        QByteArray record(ORVEX_STREAM_CFG_LIST_SIZE, '\0');
        for (int i = 0; i < record.size(); ++i)
            record[i] = char((i * 23 + channel * 31) % 251 + 1);
        const int32_t count = 4;
        std::memcpy(record.data(), &count, sizeof(count));
        const int32_t types[] = {0, 1, 2, 5};
        const int32_t one = 1;
        const int32_t mainKind = 0;
        for (int e = 0; e < count; ++e) {
            std::memcpy(record.data() + 4 + 60 * e, &one, sizeof(one));
            std::memcpy(record.data() + 4 + 60 * e + 4, &types[e], sizeof(int32_t));
            std::memcpy(record.data() + 4 + 60 * e + 8, &mainKind, sizeof(mainKind));
        }
        QVERIFY(writeSimRecord(ip, ORVEX_SET_STREAM_CFG, record, channel));
        before.insert(channel, readSimRecord(ip, ORVEX_SET_STREAM_CFG - 1, ORVEX_STREAM_CFG_LIST_SIZE, channel));
        QCOMPARE(before.value(channel), record);
    }
    openOn(loggedInAdvDevice(ip, 101), 1);
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(dlg));
    copyToChannelsOneToThree(dlg, QStringLiteral("oMainChk"));
    QVERIFY(dlg->isCopyMode());
    const int source = int(dlg->deviceList().first().m_lChannelId);
    saveCopy(dlg);
    auto *text = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    QTRY_COMPARE(text->text(), QStringLiteral("Completed. 3 channel(s) succeeded, 0 channel(s) failed."));
    // The main entry's enabled flag and its codec through Z-Comp mode come from the source; its type,
    // main-stream kind, the word after them and every other entry stay the channel's own.
    const QByteArray copied = before.value(source);
    for (int channel : channels) {
        if (channel == source)
            continue;
        QByteArray expected = before.value(channel);
        expected.replace(4, 4, copied.mid(4, 4));
        expected.replace(4 + 16, 44, copied.mid(4 + 16, 44));
        QCOMPARE(readSimRecord(ip, ORVEX_SET_STREAM_CFG - 1, ORVEX_STREAM_CFG_LIST_SIZE, channel), expected);
    }
}

void TestAdvEngine::motionCopyKeepsEachChannelsOwnHiddenBytes_data()
{
    QTest::addColumn<QString>("settingBox");
    // Write command, size and the byte ranges a recorder's page shows (offset, length pairs).
    QTest::addColumn<QList<QVariantList>>("records");
    const QList<int> switchAndGrid{
        CDevMotionGrid::kEnabledOffset,     4,
        CDevMotionGrid::kSensitivityOffset, 4,
        CDevMotionGrid::kCellsOffset,       2 * CDevMotionGrid::kRows * CDevMotionGrid::kColumns};
    // The detection area of a recorder: its switch and grid; the detection mode, which a recorder's page
    // does not show, stays the channel's own.
    QTest::newRow("detection area")
        << QStringLiteral("oAreaChk")
        << QList<QVariantList>{{ORVEX_SET_MOTION_MODE, ORVEX_MOTION_MODE_SIZE, QVariant::fromValue(QList<int>())},
                               {ORVEX_SET_MOTION_GRID, ORVEX_MOTION_GRID_SIZE, QVariant::fromValue(switchAndGrid)}};
    // The schedule of eight days of eight periods.
    QTest::newRow("arming schedule") << QStringLiteral("oPlanChk")
                                     << QList<QVariantList>{{ORVEX_SET_ARMING_PLAN, ORVEX_ARMING_PLAN_SIZE,
                                                             QVariant::fromValue(shownArmingSchedule(8, 8))}};
}

void TestAdvEngine::motionCopyKeepsEachChannelsOwnHiddenBytes()
{
    QFETCH(QString, settingBox);
    QFETCH(QList<QVariantList>, records);
    const QString ip = QStringLiteral("127.0.5.15");
    const QList<int> channels{1, 2, 5, 6};
    // Every channel's records hold bytes of its own, and shown values that differ from the first's.
    QMap<QPair<int, UINT32>, QByteArray> before;
    for (int c = 0; c < channels.size(); ++c) {
        for (const QVariantList &r : records) {
            const UINT32 write = r.at(0).toUInt();
            const QByteArray planted = plantedMotionRecord(write, r.at(1).toInt(), c, 1);
            QVERIFY(writeSimRecord(ip, write, planted, channels.at(c)));
            before.insert({channels.at(c), write}, readSimRecord(ip, write - 1, planted.size(), channels.at(c)));
            QCOMPARE(before.value({channels.at(c), write}), planted);
        }
    }
    openOn(loggedInAdvDevice(ip, 101), 1);
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    dlg->slotMotionBtnClicked();
    QVERIFY(pageLoadsEnded(dlg));
    // The copy picks the grid by the detection mode the page hands back.
    static_cast<CFakeMotionPage *>(dlg->motionPage())->detectionMode = 1;
    copyToChannelsOneToThree(dlg, settingBox);
    QVERIFY(dlg->isCopyMode());
    const int source = int(dlg->deviceList().first().m_lChannelId);
    saveCopy(dlg);
    auto *text = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    QTRY_COMPARE(text->text(), QStringLiteral("Completed. 3 channel(s) succeeded, 0 channel(s) failed."));
    // What the page shows as the source channel has it; every other byte as the channel held it.
    for (const QVariantList &r : records) {
        const UINT32 write = r.at(0).toUInt();
        const int size = r.at(1).toInt();
        const QList<int> shown = r.at(2).value<QList<int>>();
        for (int channel : channels) {
            const QByteArray after = readSimRecord(ip, write - 1, size, channel);
            const QString fault =
                misplacedByte(before.value({channel, write}), after, before.value({source, write}), shown);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QStringLiteral("command %1, channel %2: %3").arg(write).arg(channel).arg(fault)));
        }
    }
}

void TestAdvEngine::imageBatchKeepsEachDevicesOwnHiddenFields()
{
    // Two cameras of one model whose enhancement records differ beyond the seven fields the page sets.
    const QStringList ips{QStringLiteral("127.0.5.1"), QStringLiteral("127.0.5.14")};
    constexpr int kChannel = 1;
    QList<QByteArray> before;
    for (int d = 0; d < ips.size(); ++d) {
        QByteArray record(ORVEX_ENHANCE_SIZE, '\0');
        for (int i = 0; i < record.size(); ++i)
            record[i] = char((i * 17 + d * 41) % 251 + 1);
        QVERIFY(writeSimRecord(ips.at(d), ORVEX_SET_IMAGE_ENHANCE, record, kChannel));
        before << readSimRecord(ips.at(d), ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE, kChannel);
        QCOMPARE(before.last(), record);
    }
    openOn(loggedInAdvDevice(ips.first()), ips.size());
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(kChannel));
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    image->marker = 55;
    emit image->sigCfgChanged();
    // The page hands the further device to the dialog as it logs in.
    const stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean further = loggedInAdvDevice(ips.at(1));
    dlg->saveBeanCfgByInfo(&saved, further);
    QTRY_COMPARE(m_rig.recorder()->count(), 2);
    QCOMPARE(m_rig.recorder()->status(ips.at(1)), qint64(OPERATE_SUCCEED));
    QByteArray shown = before.first();
    const int32_t brightness = 55;
    std::memcpy(shown.data(), &brightness, sizeof(brightness));
    QCOMPARE(readSimRecord(ips.first(), ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE, kChannel), shown);
    // The seven fields as the page has them; every other byte the further device's own.
    constexpr int kShownBytes = 7 * 4;
    const QByteArray after = readSimRecord(ips.at(1), ORVEX_SET_IMAGE_ENHANCE + 1, ORVEX_ENHANCE_SIZE, kChannel);
    QCOMPARE(after.left(kShownBytes), shown.left(kShownBytes));
    QCOMPARE(after.mid(kShownBytes), before.at(1).mid(kShownBytes));
}

namespace {

// A device record a save writes, with the byte ranges the page shows (offset, length).
struct stShownRecord
{
    UINT32 write;
    UINT32 read;
    int size;
    QList<QPair<int, int>> shown;
};

bool inShown(const stShownRecord &record, int at)
{
    for (const auto &range : record.shown) {
        if (at >= range.first && at < range.first + range.second)
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(QList<stShownRecord>)

void TestAdvEngine::batchKeepsEachDevicesOwnHiddenFields_data()
{
    QTest::addColumn<QString>("save");
    QTest::addColumn<QList<stShownRecord>>("records");
    // Where the page's marker lands in the first record (-1: the page sets no marker).
    QTest::addColumn<int>("markerAt");

    // Audio: the input switch, the format, the sampling rate and the gain.
    const stShownRecord audio{ORVEX_SET_AUDIO_CFG, ORVEX_SET_AUDIO_CFG - 1, ORVEX_AUDIO_CFG_SIZE, {{0, 4}, {8, 12}}};
    // OSD contents: the area count and the eight area entries.
    const stShownRecord content{
        ORVEX_SET_OSD_CONTENT, ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, {{0, 4 + 8 * 596}}};
    // OSD style on a camera that offers font size and colour: every word.
    const stShownRecord style{
        ORVEX_SET_OSD_STYLE, ORVEX_GET_OSD_STYLE, ORVEX_OSD_STYLE_SIZE, {{0, ORVEX_OSD_STYLE_SIZE}}};
    // Streams of a camera: four entries (main, sub, third and one of a type the page does not know); in
    // the first three the enabled flag and the codec through the Z-Comp mode.
    stShownRecord streams{ORVEX_SET_STREAM_CFG, ORVEX_SET_STREAM_CFG - 1, ORVEX_STREAM_CFG_LIST_SIZE, {}};
    for (int e = 0; e < 3; ++e)
        streams.shown << qMakePair(4 + 60 * e, 4) << qMakePair(4 + 60 * e + 16, 44);
    QTest::newRow("encoding") << "encoding" << QList<stShownRecord>{streams} << -1;
    QTest::newRow("audio") << "audio" << QList<stShownRecord>{audio} << 0;
    QTest::newRow("OSD contents") << "osd content" << QList<stShownRecord>{content} << 0;
    QTest::newRow("OSD contents and style") << "osd both" << QList<stShownRecord>{content, style} << 0;
}

void TestAdvEngine::batchKeepsEachDevicesOwnHiddenFields()
{
    QFETCH(QString, save);
    QFETCH(QList<stShownRecord>, records);
    QFETCH(int, markerAt);

    // Two cameras of one model whose records differ beyond the fields the page sets.
    const QStringList ips{QStringLiteral("127.0.5.1"), QStringLiteral("127.0.5.14")};
    constexpr int kChannel = 1;
    QMap<QPair<int, UINT32>, QByteArray> before;
    for (int d = 0; d < ips.size(); ++d) {
        for (const stShownRecord &r : records) {
            QByteArray record(r.size, '\0');
            for (int i = 0; i < record.size(); ++i)
                record[i] = char((i * 19 + d * 43 + int(r.write)) % 251 + 1);
            if (r.write == ORVEX_SET_STREAM_CFG) {
                const int32_t count = 4;
                std::memcpy(record.data(), &count, sizeof(count));
                const int32_t types[] = {0, 1, 2, 5};
                const int32_t mainKind = 0;
                for (int e = 0; e < count; ++e) {
                    std::memcpy(record.data() + 4 + 60 * e + 4, &types[e], sizeof(int32_t));
                    std::memcpy(record.data() + 4 + 60 * e + 8, &mainKind, sizeof(mainKind));
                }
            }
            QVERIFY(writeSimRecord(ips.at(d), r.write, record, kChannel));
            before.insert({d, r.write}, readSimRecord(ips.at(d), r.read, r.size, kChannel));
            QCOMPARE(before.value({d, r.write}), record);
        }
    }
    openOn(loggedInAdvDevice(ips.first()), ips.size());
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    QCOMPARE(dlg->deviceList().first().m_lChannelId, qint64(kChannel));
    constexpr int32_t kMarker = 5;
    if (save == QLatin1String("encoding")) {
        dlg->on_oEncodeBtn_clicked();
        QVERIFY(pageLoadsEnded(dlg));
        dlg->on_oSaveBtn_clicked();
    } else if (save == QLatin1String("audio")) {
        dlg->on_oAudioBtn_clicked();
        QVERIFY(pageLoadsEnded(dlg));
        static_cast<CFakeAudioPage *>(dlg->audioPage())->marker = kMarker;
        dlg->on_oSaveBtn_clicked();
    } else if (save == QLatin1String("osd content")) {
        dlg->on_oOSDBtn_clicked();
        QVERIFY(pageLoadsEnded(dlg));
        static_cast<CFakeOSDPage *>(dlg->osdPage())->marker = kMarker;
        emit dlg->osdPage()->sigContentChanged();
    } else {
        dlg->on_oOSDBtn_clicked();
        QVERIFY(pageLoadsEnded(dlg));
        static_cast<CFakeOSDPage *>(dlg->osdPage())->marker = kMarker;
        dlg->on_oSaveBtn_clicked();
    }
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    // The page hands the further device to the dialog as it logs in.
    const stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean further = loggedInAdvDevice(ips.at(1));
    dlg->saveBeanCfgByInfo(&saved, further);
    QTRY_COMPARE(m_rig.recorder()->count(), 2);
    for (const QString &ip : ips)
        QCOMPARE(m_rig.recorder()->status(ip), qint64(OPERATE_SUCCEED));

    for (const stShownRecord &r : records) {
        const QByteArray first = readSimRecord(ips.first(), r.read, r.size, kChannel);
        const QByteArray second = readSimRecord(ips.at(1), r.read, r.size, kChannel);
        QCOMPARE(first.size(), r.size);
        QCOMPARE(second.size(), r.size);
        if (markerAt >= 0 && r.write != ORVEX_SET_OSD_STYLE)
            QCOMPARE(recordInt32(first, markerAt), kMarker);
        // What the page shows is the same on both; every other byte is each device's own.
        for (int i = 0; i < r.size; ++i) {
            if (inShown(r, i)) {
                QVERIFY2(first.at(i) == second.at(i), qPrintable(QStringLiteral("shown byte %1").arg(i)));
            } else {
                QVERIFY2(first.at(i) == before.value({0, r.write}).at(i),
                         qPrintable(QStringLiteral("first device, hidden byte %1").arg(i)));
                QVERIFY2(second.at(i) == before.value({1, r.write}).at(i),
                         qPrintable(QStringLiteral("further device, hidden byte %1").arg(i)));
            }
        }
    }
}

void TestAdvEngine::dialogClosesWhileJobsWait()
{
    // Every call on the devices takes a while, so that jobs still wait when the dialog closes.
    QJsonObject fleet =
        QJsonDocument::fromJson(withShippedRecordSets(testDataFile(QStringLiteral("advfleet.json")))).object();
    fleet.insert(QStringLiteral("settings"), QJsonObject{{QStringLiteral("latencyMs"), 40}});
    QVERIFY(loadSimFleet(QJsonDocument(fleet).toJson()));
    const CUIDeviceBean camera = loggedInAdvDevice(QStringLiteral("127.0.5.1"));
    openOn(camera, 1);
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    image->marker = 91;
    ORVEX_Sim_SetJournal(1);
    emit image->sigExposCfgChanged();
    const stAdvCfgType saved = dlg->getCfgType();
    constexpr int kFurther = 12;
    for (int i = 0; i < kFurther; ++i) {
        CUIDeviceBean further = loggedInAdvDevice(i % 2 ? QStringLiteral("127.0.5.14") : QStringLiteral("127.0.5.2"));
        further.m_lDevType = 1;
        dlg->saveBeanCfgByInfo(&saved, further);
    }
    // The records change after they were sent; then the dialog closes.
    image->marker = 92;
    emit image->sigExposCfgChanged();
    m_rig.page()->dlg.reset();

    QTRY_COMPARE_WITH_TIMEOUT(m_rig.recorder()->count(), kFurther + 2, 20000);
    const QList<QByteArray> written = writtenRecords(takeSimJournal(), ORVEX_SET_EXPOSURE);
    QCOMPARE(written.size(), kFurther + 2);
    int later = 0;
    for (const QByteArray &record : written) {
        QCOMPARE(record.size(), ORVEX_EXPOSURE_SIZE);
        QVERIFY(int32Of(record, 0) == 91 || int32Of(record, 0) == 92);
        later += int32Of(record, 0) == 92;
        QCOMPARE(int32Of(record, ORVEX_EXPO_OFF_SHUTTER), 25);
    }
    QCOMPARE(later, 1);
}

void TestAdvEngine::recorderMotionSaveShowsWhatTheDeviceTook()
{
    openOn(loggedInAdvDevice(QStringLiteral("127.0.5.15"), 101), 1);
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    dlg->slotMotionBtnClicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    auto *text = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));

    // The recorder refuses the grid and takes the week plan and the trigger actions: the save failed.
    QCOMPARE(ORVEX_Sim_FailCommandCall("127.0.5.15", ORVEX_SET_MOTION_GRID, 1), 1);
    ORVEX_Sim_SetJournal(1);
    dlg->on_oSaveBtn_clicked();
    QTRY_COMPARE(m_rig.recorder()->count(), 1);
    QCOMPARE(m_rig.recorder()->status(QStringLiteral("127.0.5.15")), qint64(OPERATE_FAILED));
    QTRY_COMPARE(text->text(), QStringLiteral("Unable to save!"));
    QCOMPARE(writtenRecords(takeSimJournal(), ORVEX_SET_MOTION_LINK).size(), 1);

    // Saved again, every write taken.
    text->clear();
    dlg->on_oSaveBtn_clicked();
    QTRY_COMPARE(m_rig.recorder()->count(), 2);
    {
        QMutexLocker lock(&m_rig.recorder()->mutex);
        QCOMPARE(m_rig.recorder()->results.value(QStringLiteral("127.0.5.15")).last().m_lOperateStatus,
                 qint64(OPERATE_SUCCEED));
    }
    QTRY_COMPARE(text->text(), QStringLiteral("Saved!"));
    QCOMPARE(writtenRecords(takeSimJournal(), ORVEX_SET_MOTION_GRID).size(), 1);
}

QTEST_MAIN(TestAdvEngine)
#include "tst_advengine.moc"
