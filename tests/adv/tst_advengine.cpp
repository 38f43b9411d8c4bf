// The advanced dialog wired to the configuration engine on its own thread, against the stand-in fleet:
// a change on a camera reaches the device with the collected record, a copy to channels in which one
// target fails ends with the counts of the engine, and the dialog may close while the engine still
// works: every job runs with the records the dialog had when it sent them.

#include "adv/adv_cfgDlg.h"
#include "adv/adv_channelListDlg.h"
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
    void imageBatchKeepsEachDevicesOwnHiddenFields();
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
    QTimer::singleShot(0, dlg, [dlg] {
        CChannelListDlg *picker = dlg->channelPicker();
        picker->channelBox(1)->click();
        picker->channelBox(2)->click();
        picker->channelBox(3)->click();
        picker->findChild<QCheckBox *>(QStringLiteral("oEhanceChk"))->click();
        picker->saveButton()->click();
    });
    dlg->on_oCopyBtn_clicked();
    QVERIFY(dlg->isCopyMode());
    // The second enhancement written on the recorder fails.
    QCOMPARE(ORVEX_Sim_FailCommandCall("127.0.5.15", ORVEX_SET_IMAGE_ENHANCE, 2), 1);
    // In copy mode the page hands the dialog's own device back as the batch's device.
    stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean self = dlg->deviceList().first();
    dlg->saveBeanCfgByInfo(&saved, self);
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
    QTimer::singleShot(0, dlg, [dlg] {
        CChannelListDlg *picker = dlg->channelPicker();
        picker->channelBox(1)->click();
        picker->channelBox(2)->click();
        picker->channelBox(3)->click();
        picker->findChild<QCheckBox *>(QStringLiteral("oEhanceChk"))->click();
        picker->saveButton()->click();
    });
    dlg->on_oCopyBtn_clicked();
    QVERIFY(dlg->isCopyMode());
    const int source = int(dlg->deviceList().first().m_lChannelId);
    stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean self = dlg->deviceList().first();
    dlg->saveBeanCfgByInfo(&saved, self);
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
