// The encoding and audio pages in the advanced dialog, wired to the configuration engine, against
// simulated devices: what a camera and a recorder channel show, and what Save and a confirmed capture
// mode write on the device.

#include "adv/adv_audioWgt.h"
#include "adv/adv_cfgDlg.h"
#include "adv/adv_codingWgt.h"
#include "adv/adv_pageRegistry.h"
#include "device/dev_operateStatus.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/simfleet.h"
#include "widgets/clickcombobox.h"
#include "widgets/custombasecombobox.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

// A camera sending a main and a third stream but no sub stream, a fisheye camera whose sub stream is
// 960*960, a recorder and a camera as the shipped fleet has them.
const char kFleet[] = R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.6.1", "type": 1, "name": "Stairs", "recordSet": ["camera"], "streams": [
        {"codec": "H.265", "width": 1920, "height": 1080, "kbps": 2048, "fps": 25, "smart": 0},
        {"codec": "H.264", "width": 1280, "height": 720, "kbps": 1024, "fps": 25, "type": 2, "enabled": false}]},
    {"ip": "127.0.6.2", "type": 101, "name": "Lab NVR", "recordSet": "recorder-channel",
     "channels": [{"id": 1, "name": "Door", "accessType": 2}, {"id": 2, "name": "Hall", "accessType": 2}]},
    {"ip": "127.0.6.3", "type": 3, "name": "Hall fisheye", "recordSet": ["camera", "stream-fisheye"]},
    {"ip": "127.0.6.4", "type": 1, "name": "Entrance", "media": {"width": 2688, "height": 1520},
     "recordSet": ["camera", "stream-4mp"]}
  ]
})";

// The rig is given this type as its page, so the dialog is wrapped here and reached through
// page()->dlg. The member initializer builds the dialog as part of building the holder, and the
// unique_ptr makes the holder its owner.
struct CAdvDlgHolder
{
    std::unique_ptr<CAdvCfgDlg> dlg = std::make_unique<CAdvCfgDlg>();
};

} // namespace

// QtTest runs init() before and cleanup() after each test slot, in declared order. A test opens
// the dialog on one simulated device with openOn(), changes the controls as a user would, saves,
// and then reads the device's record or the journal of calls instead of trusting what the page
// shows.
class TestAdvCodingSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void cameraStreamsAreSavedOnTheDevice();
    void squareSubStreamKeepsItsSize();
    void recorderChannelStreamsAreSaved();
    void confirmedCaptureModeIsAppliedAtOnce();
    void audioIsSavedOnTheCamera();
    void render();

private:
    CAdvCfgDlg *openOn(const CUIDeviceBean &device);
    // The cast is unchecked. It holds because init() registers CAdvCodingWgt for the encoding page
    // after clearing the registry, and it is only meaningful once the dialog has built that page.
    CAdvCodingWgt *coding() const { return static_cast<CAdvCodingWgt *>(m_rig.page()->dlg->codingPage()); }
    // Saves the page on show and waits for the device's result.
    void saveAndWait(const QString &ip);

    CEngineTestEnv m_env;
    CEngineRig<CAdvDlgHolder, CEngineRecorder> m_rig;
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestAdvCodingSave::initTestCase()
{
    m_env.setUp();
}

void TestAdvCodingSave::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvCodingSave::init()
{
    QVERIFY(loadSimFleet(withShippedRecordSets(QByteArray(kFleet))));
    CAdvPageRegistry *registry = CAdvPageRegistry::instance();
    // The registry is a single shared instance. Clearing every kind first leaves just the two
    // pages registered below, and openOn() relies on there being no image page.
    for (int kind = 0; kind < AdvPageCount; ++kind)
        registry->unregisterPage(AdvPage(kind));
    CAdvCodingWgt::registerPage();
    CAdvAudioWgt::registerPage();
    m_messages = std::make_unique<CAdvMessages>();
    m_rig.create();
}

void TestAdvCodingSave::cleanup()
{
    // The rig is stopped before the messages are released and the devices logged out, so the
    // engine is no longer at work when its sessions end.
    m_rig.stop();
    m_messages.reset();
    logoutAllAdvDevices();
    // A failed check returns from a test at once, so the journal is switched off here, where it
    // happens whatever the outcome, and not at the end of the tests that switch it on.
    ORVEX_Sim_SetJournal(0);
    for (int kind = 0; kind < AdvPageCount; ++kind)
        CAdvPageRegistry::instance()->unregisterPage(AdvPage(kind));
}

CAdvCfgDlg *TestAdvCodingSave::openOn(const CUIDeviceBean &device)
{
    CAdvCfgDlg *dlg = m_rig.page()->dlg.get();
    // The dialog is connected to the engine before the rig starts and before any page is opened,
    // because opening a page already loads it through the engine.
    dlg->connectEngine(m_rig.engine());
    m_rig.start();
    QList<CUIDeviceBean> all{device};
    dlg->SetCfgDevTotalNum(all);
    // Without an image page the dialog goes on to the encoding page, read off the window thread.
    if (!openAdvDialog(dlg, {device}))
        return nullptr;
    return dlg;
}

void TestAdvCodingSave::saveAndWait(const QString &ip)
{
    // The count is taken before the click, so a result that arrives while the click is being
    // handled still counts as the new one.
    const int before = m_rig.recorder()->count();
    m_rig.page()->dlg->on_oSaveBtn_clicked();
    // The result arrives later, so this runs the event loop until it is there or the wait times
    // out. One result is expected for one save, even for the recorder, whose save takes several
    // calls.
    QTRY_COMPARE(m_rig.recorder()->count(), before + 1);
    QCOMPARE(m_rig.recorder()->results.value(ip).last().m_lOperateStatus, qint64(OPERATE_SUCCEED));
}

void TestAdvCodingSave::cameraStreamsAreSavedOnTheDevice()
{
    const QString ip = QStringLiteral("127.0.6.1");
    CAdvCfgDlg *dlg = openOn(loggedInAdvDevice(ip));
    QVERIFY(dlg);
    // Without an image page the dialog opens on the encoding page, loaded.
    QCOMPARE(dlg->currentPage(), int(AdvPageEncode));
    CAdvCodingWgt *page = coding();
    const CAdvCodingWgt::StreamControls &main = page->stream(0);
    const CAdvCodingWgt::StreamControls &third = page->stream(2);
    QCOMPARE(main.compress->currentText(), QStringLiteral("H.265"));
    QCOMPARE(main.resolution->currentText(), QStringLiteral("1920*1080(1080P)"));
    // isVisibleTo() asks about the group relative to the page, so the answer does not depend on
    // the dialog being on screen. The page's streams are indexed by type: this device has types 0
    // and 2, so index 1 is hidden.
    QVERIFY(!page->stream(1).group->isVisibleTo(page));
    QVERIFY(third.group->isVisibleTo(page));
    QVERIFY(!third.group->isChecked());
    // The third stream's own range (its first size is 1280*720), not the sub stream's.
    QCOMPARE(third.bitRateRange->text(), QStringLiteral("[128 ~ 4096]"));
    QCOMPARE(page->captureCombo()->currentText(), QStringLiteral("1920*1080@25"));

    third.group->setChecked(true);
    // setChecked() emits toggled() but not clicked(), so the signal is emitted by hand to reach
    // whatever listens for a user's click.
    emit third.group->clicked(true);
    third.bitRate->setText(QStringLiteral("1536"));
    // The item is looked up by its data, not its position. A missing rate would give -1 and clear
    // the selection, which the check of the stored frame rate would catch.
    main.frameRate->setCurrentIndex(main.frameRate->findData(20));
    main.bitRate->setText(QStringLiteral("3000"));
    // Switched on only now, so the calls made while loading the page stay out of the journal.
    ORVEX_Sim_SetJournal(1);
    saveAndWait(ip);
    QCOMPARE(writtenRecords(takeSimJournal(), ORVEX_SET_STREAM_CFG).size(), 1);
    const QByteArray stored = readSimRecord(ip, ORVEX_GET_STREAM_CFG, ORVEX_STREAM_CFG_LIST_SIZE, 1);
    // The record begins with its number of entries: 2, main and third. The hidden sub stream must
    // not be added by the save.
    QCOMPARE(recordInt32(stored, 0), 2);
    const int mainAt = ORVEX_STREAM_CFG_OFF_FIRST;
    // Entries are packed without a gap for the absent sub stream, so the third stream, index 2 on
    // the page, is the second entry here. Its type field, 2, is what identifies it.
    const int thirdAt = ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_CFG_SIZE;
    QCOMPARE(recordInt32(stored, mainAt + ORVEX_STREAM_OFF_FRAME_RATE), 20);
    QCOMPARE(recordInt32(stored, mainAt + ORVEX_STREAM_OFF_BIT_RATE), 3000);
    QCOMPARE(recordInt32(stored, mainAt + ORVEX_STREAM_OFF_CODEC), 2);
    QCOMPARE(recordInt32(stored, thirdAt + ORVEX_STREAM_OFF_TYPE), 2);
    QCOMPARE(recordInt32(stored, thirdAt + ORVEX_STREAM_OFF_ENABLE), 1);
    QCOMPARE(recordInt32(stored, thirdAt + ORVEX_STREAM_OFF_BIT_RATE), 1536);
    QCOMPARE(recordInt32(stored, thirdAt + ORVEX_STREAM_OFF_WIDTH), 1280);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvCodingSave::squareSubStreamKeepsItsSize()
{
    const QString ip = QStringLiteral("127.0.6.3");
    QVERIFY(openOn(loggedInAdvDevice(ip, 3)));
    const CAdvCodingWgt::StreamControls &sub = coding()->stream(1);
    QCOMPARE(sub.resolution->currentText(), QStringLiteral("960*960"));
    QCOMPARE(coding()->stream(2).resolution->currentText(), QStringLiteral("1280*1280"));
    // Only the bit rate is changed, so the width and height checked below must come through the
    // save from the size the page loaded.
    sub.bitRate->setText(QStringLiteral("900"));
    saveAndWait(ip);
    const QByteArray stored = readSimRecord(ip, ORVEX_GET_STREAM_CFG, ORVEX_STREAM_CFG_LIST_SIZE, 1);
    const int subAt = ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_CFG_SIZE;
    QCOMPARE(recordInt32(stored, subAt + ORVEX_STREAM_OFF_WIDTH), 960);
    QCOMPARE(recordInt32(stored, subAt + ORVEX_STREAM_OFF_HEIGHT), 960);
    QCOMPARE(recordInt32(stored, subAt + ORVEX_STREAM_OFF_BIT_RATE), 900);
}

void TestAdvCodingSave::recorderChannelStreamsAreSaved()
{
    const QString ip = QStringLiteral("127.0.6.2");
    CAdvCfgDlg *dlg = openOn(loggedInAdvDevice(ip, 101));
    QVERIFY(dlg);
    dlg->on_oEncodeBtn_clicked();
    // The page is read off the window thread, so its controls hold the channel's values only after
    // the loads have ended.
    QVERIFY(pageLoadsEnded(&*dlg));
    CAdvCodingWgt *page = coding();
    QVERIFY(!page->stream(1).group->isCheckable());
    const CAdvCodingWgt::StreamControls &main = page->stream(0);
    QCOMPARE(main.resolution->currentText(), QStringLiteral("1920*1080(1080P)"));
    QCOMPARE(main.bitRate->text(), QStringLiteral("2048"));
    // The item data is the codec number that is also written to the device: 1 for H.264. Choosing
    // it makes the page replace the bit rate, here 2048 by 3072, and the save must carry that
    // proposal.
    main.compress->setCurrentIndex(main.compress->findData(1));
    // H.264 at 1080P and 25 fps with basic Z-Comp, as the channel runs it, is proposed at 3072.
    QCOMPARE(main.zcomp->currentText(), QStringLiteral("Basic Mode"));
    QCOMPARE(main.bitRate->text(), QStringLiteral("3072"));
    ORVEX_Sim_SetJournal(1);
    saveAndWait(ip);
    // A recorder takes its enabled streams one call each, the first main stream together with the
    // second main entry: main, sub, and the second main entry again.
    const QJsonArray journal = takeSimJournal();
    const QList<QByteArray> written = writtenRecords(journal, ORVEX_SET_STREAM_CFG);
    QCOMPARE(written.size(), 3);
    // The count of 2 in the first call is the main stream plus the second main entry.
    QCOMPARE(recordInt32(written.first(), 0), 2);
    QCOMPARE(recordInt32(written.first(), ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_OFF_CODEC), 1);
    QCOMPARE(recordInt32(written.first(), ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_OFF_BIT_RATE), 3072);
    // The journal may hold other commands, so only stream writes are checked. Each must address
    // channel 1, leaving channel 2 of the same recorder alone.
    for (const QJsonValue &v : journal) {
        if (v.toObject().value(QStringLiteral("command")).toInt() == ORVEX_SET_STREAM_CFG)
            QCOMPARE(v.toObject().value(QStringLiteral("channel")).toInt(), 1);
    }
}

void TestAdvCodingSave::confirmedCaptureModeIsAppliedAtOnce()
{
    const QString ip = QStringLiteral("127.0.6.1");
    QVERIFY(openOn(loggedInAdvDevice(ip)));
    CClickComboBox *capture = coding()->captureCombo();
    QCOMPARE(capture->itemText(1), QStringLiteral("1920*1080@30"));
    capture->setCurrentIndex(1);
    // The message is read without waiting, so it has to appear while setCurrentIndex() runs. No
    // Save follows: the confirmation itself starts the write.
    QVERIFY(m_messages->take().first().startsWith(QLatin1String("Message: Changing the snapshot mode")));
    auto *result = m_rig.page()->dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    // The write ends later than the confirmation, so the label is polled before the device's
    // record is read.
    QTRY_COMPARE(result->text(), QStringLiteral("Saved!"));
    const QByteArray stored = readSimRecord(ip, ORVEX_GET_CAPTURE_MODE, ORVEX_CAPTURE_MODE_SIZE, 1);
    // The frame rate sits at offset 8: 30, from the chosen 1920*1080@30.
    QCOMPARE(recordInt32(stored, 8), 30);
    // The page is loaded again with the new mode.
    QVERIFY(pageLoadsEnded(m_rig.page()->dlg.get()));
    QCOMPARE(coding()->captureCombo()->currentText(), QStringLiteral("1920*1080@30"));
}

void TestAdvCodingSave::audioIsSavedOnTheCamera()
{
    const QString ip = QStringLiteral("127.0.6.1");
    CAdvCfgDlg *dlg = openOn(loggedInAdvDevice(ip));
    QVERIFY(dlg);
    dlg->on_oAudioBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    auto *page = static_cast<CAdvAudioWgt *>(dlg->audioPage());
    QVERIFY(page->audioGroup()->isEnabled());
    QCOMPARE(page->formatCombo()->currentText(), QStringLiteral("G.711A"));
    QCOMPARE(page->sampleRateCombo()->currentText(), QStringLiteral("8"));
    QCOMPARE(page->gainEdit()->text(), QStringLiteral("128"));
    page->formatCombo()->setCurrentIndex(page->formatCombo()->findText(QStringLiteral("AAC-LC")));
    page->sampleRateCombo()->setCurrentIndex(page->sampleRateCombo()->findText(QStringLiteral("16")));
    page->gainEdit()->setText(QStringLiteral("77"));
    page->offButton()->setChecked(true);
    // Taken before the save so that the bytes from offset 20 on, which the page's changes must not
    // touch, can be compared afterwards. The read command is the number just below the set
    // command.
    const QByteArray before = readSimRecord(ip, ORVEX_SET_AUDIO_CFG - 1, ORVEX_AUDIO_CFG_SIZE, 1);
    saveAndWait(ip);
    const QByteArray stored = readSimRecord(ip, ORVEX_SET_AUDIO_CFG - 1, ORVEX_AUDIO_CFG_SIZE, 1);
    QCOMPARE(recordInt32(stored, 0), 1);
    QCOMPARE(recordInt32(stored, 8), 6);
    QCOMPARE(recordInt32(stored, 12), 1);
    // The gain is stored as typed, while the format and sample rate are stored as codes and not as
    // their displayed text.
    QCOMPARE(recordInt32(stored, 16), 77);
    QCOMPARE(stored.mid(20), before.mid(20));
}

// Saves pictures of the pages for viewing. It checks that they load, show and can be written to
// disk, and compares no pixels.
void TestAdvCodingSave::render()
{
    CAdvCfgDlg *dlg = openOn(loggedInAdvDevice(QStringLiteral("127.0.6.4")));
    QVERIFY(dlg);
    dlg->setTitle(QStringLiteral("Advanced Configuration (127.0.6.4)"));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QVERIFY(dlg->grab().save(QStringLiteral("/tmp/vx_adv_encode_camera.png")));
    dlg->on_oAudioBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    QVERIFY(dlg->grab().save(QStringLiteral("/tmp/vx_adv_audio_camera.png")));

    // openOn() works on the rig's current page, so the second device gets a newly created one. The
    // old dlg pointer must not be used past this point and is assigned again below.
    m_rig.stop();
    m_rig.create();
    dlg = openOn(loggedInAdvDevice(QStringLiteral("127.0.6.2"), 101));
    QVERIFY(dlg);
    dlg->setTitle(QStringLiteral("Advanced Configuration (127.0.6.2)"));
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QVERIFY(dlg->grab().save(QStringLiteral("/tmp/vx_adv_encode_recorder.png")));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAdvCodingSave)
#include "tst_advcodingsave.moc"
