// Copying settings to other channels from the advanced dialog: the channels the picker offers, the
// channel total of one and of two devices, the copy job built for each device of the batch (targets,
// parameter records, image capabilities read off the window thread), the motion copy, and the counting
// of channel results with a device that did not log in.

#include "adv/adv_cfgDlg.h"
#include "adv/adv_channelListDlg.h"
#include "support/advfakepages.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/loopprobe.h"

#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

QList<qint64> channelsOf(const QList<CUIDeviceBean> &targets)
{
    QList<qint64> ids;
    for (const CUIDeviceBean &target : targets)
        ids << target.m_lChannelId;
    return ids;
}

} // namespace

class TestAdvCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pickerOffersChannelsLikeTheSource();
    void oneDeviceSkipsItsSourceChannel();
    void twoDevicesCopyTheSourceChannelToTheOther();
    void httpApiTargetsCarryTheirImageCapability();
    void slowTargetsCapabilityIsReadWhileTheWindowRuns();
    void motionCopyFollowsTheDetectionMode();
    void deviceThatFailsToLogInCountsItsChannelsAsFailed();
    void completionLineStaysUntilTheNextAction();
    void cancelledPickerStartsNothing();

private:
    std::unique_ptr<CAdvCfgDlg> openDialog(const CUIDeviceBean &device, int batch);
    // Runs Copy To; while the picker is open, pick() chooses in it (the picker is then saved).
    void copyTo(CAdvCfgDlg *dlg, const std::function<void(CChannelListDlg *)> &pick, bool save = true);
    // A two-device dialog on 127.0.5.3's HTTP-API channel 4 that has copied its exposure to channel 1;
    // null when a step failed.
    std::unique_ptr<CAdvCfgDlg> copyExposureFromHttpApiChannel();

    CEngineTestEnv m_env;
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestAdvCopy::initTestCase()
{
    m_env.setUp();
    QVERIFY(loadAdvTestFleet());
}

void TestAdvCopy::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvCopy::init()
{
    registerFakeAdvPages(allAdvPages());
    m_messages = std::make_unique<CAdvMessages>();
}

void TestAdvCopy::cleanup()
{
    m_messages.reset();
    logoutAllAdvDevices();
}

std::unique_ptr<CAdvCfgDlg> TestAdvCopy::openDialog(const CUIDeviceBean &device, int batch)
{
    auto dlg = std::make_unique<CAdvCfgDlg>();
    QList<CUIDeviceBean> all;
    for (int i = 0; i < batch; ++i)
        all << device;
    dlg->SetCfgDevTotalNum(all);
    return openAdvDialog(dlg.get(), {device}) ? std::move(dlg) : nullptr;
}

std::unique_ptr<CAdvCfgDlg> TestAdvCopy::copyExposureFromHttpApiChannel()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.3"), 101), 2);
    if (!dlg)
        return nullptr;
    dlg->findChild<QComboBox *>(QStringLiteral("oIDCmb"))->setCurrentIndex(2); // channel 4, HTTP API
    if (!pageLoadsEnded(&*dlg))
        return nullptr;
    copyTo(dlg.get(), [](CChannelListDlg *picker) {
        picker->channelBox(0)->click();
        picker->findChild<QCheckBox *>(QStringLiteral("oExpoChk"))->click();
    });
    return dlg;
}

void TestAdvCopy::copyTo(CAdvCfgDlg *dlg, const std::function<void(CChannelListDlg *)> &pick, bool save)
{
    bool picked = false;
    QTimer::singleShot(0, dlg, [&] {
        CChannelListDlg *picker = dlg->channelPicker();
        QVERIFY(picker && picker->isVisible());
        pick(picker);
        picked = true;
        if (save)
            picker->saveButton()->click();
        else
            picker->reject();
    });
    dlg->on_oCopyBtn_clicked();
    QVERIFY(picked);
}

void TestAdvCopy::pickerOffersChannelsLikeTheSource()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.3"), 101), 1);
    QVERIFY(dlg);
    QList<qint64> offered;
    QString title;
    bool sourceEnabled = true;
    copyTo(
        dlg.get(),
        [&](CChannelListDlg *picker) {
            title = picker->windowTitle();
            for (int k = 0; picker->channelBox(k); ++k)
                offered << picker->channelBox(k)->text().mid(8).toLongLong();
            sourceEnabled = picker->channelBox(0)->isEnabled();
        },
        false);
    QCOMPARE(title, QStringLiteral("Channels (127.0.5.3)"));
    // Not the third-party channel 2, not the HTTP-API channel 4; the source channel is offered but disabled.
    QCOMPARE(offered, (QList<qint64>{1, 5, 6}));
    QVERIFY(!sourceEnabled);

    // From the HTTP-API channel only HTTP-API channels are offered.
    dlg->findChild<QComboBox *>(QStringLiteral("oIDCmb"))->setCurrentIndex(2);
    QVERIFY(pageLoadsEnded(&*dlg));
    offered.clear();
    copyTo(
        dlg.get(),
        [&](CChannelListDlg *picker) {
            for (int k = 0; picker->channelBox(k); ++k)
                offered << picker->channelBox(k)->text().mid(8).toLongLong();
        },
        false);
    QCOMPARE(offered, QList<qint64>{4});
}

void TestAdvCopy::oneDeviceSkipsItsSourceChannel()
{
    const CUIDeviceBean nvr = loggedInAdvDevice(QStringLiteral("127.0.5.15"), 101);
    auto dlg = openDialog(nvr, 1);
    QVERIFY(dlg);
    dlg->findChild<QComboBox *>(QStringLiteral("oIDCmb"))->setCurrentIndex(1); // channel 2
    QVERIFY(pageLoadsEnded(&*dlg));
    CAdvDlgSpy spy(dlg.get());
    copyTo(dlg.get(), [](CChannelListDlg *picker) {
        QVERIFY(!picker->channelBox(1)->isEnabled());
        picker->channelBox(2)->click(); // channel 5
        picker->channelBox(3)->click(); // channel 6
        picker->findChild<QCheckBox *>(QStringLiteral("oEhanceChk"))->click();
        picker->findChild<QCheckBox *>(QStringLiteral("oWhtChk"))->click();
    });
    QCOMPARE(spy.names(), (QStringList{QStringLiteral("CfgChnTotalNum"), QStringLiteral("StartBatchCfg")}));
    QCOMPARE(spy.emitted.first().total, 2);
    QVERIFY(dlg->isCopyMode());
    QCOMPARE(dlg->getCfgType().enAdvMenuType, int32_t(ADV_MENU_IMAGE));

    // The batch brings the dialog's own device back: its copy job names the two targets.
    spy.clear();
    auto *image = static_cast<CFakeImagePage *>(dlg->imagePage());
    image->marker = 111;
    stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean self = dlg->deviceList().first();
    dlg->saveBeanCfgByInfo(&saved, self);
    QCOMPARE(spy.names(), QStringList{QStringLiteral("ChnCopyCfg")});
    const stAdvEmitted job = spy.emitted.first();
    QCOMPARE(channelsOf(job.targets), (QList<qint64>{5, 6}));
    QCOMPARE(job.params.keys(), (QList<ULONG>{0, 3}));
    QCOMPARE(job.params.value(0).size(), ORVEX_ENHANCE_SIZE);
    QCOMPARE(int32Of(job.params.value(0), 0), 111);
    QCOMPARE(job.params.value(3).size(), ORVEX_WHITE_BALANCE_SIZE);
    QVERIFY(job.caps.isEmpty());
    QVERIFY(image->calls.contains(QStringLiteral("getImageEnhanceCfg")));
}

void TestAdvCopy::twoDevicesCopyTheSourceChannelToTheOther()
{
    const CUIDeviceBean nvr = loggedInAdvDevice(QStringLiteral("127.0.5.15"), 101);
    auto dlg = openDialog(nvr, 2);
    QVERIFY(dlg);
    dlg->findChild<QComboBox *>(QStringLiteral("oIDCmb"))->setCurrentIndex(1); // channel 2
    QVERIFY(pageLoadsEnded(&*dlg));
    dlg->on_oEncodeBtn_clicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    CAdvDlgSpy spy(dlg.get());
    copyTo(dlg.get(), [](CChannelListDlg *picker) {
        QVERIFY(picker->channelBox(1)->isEnabled());
        picker->channelBox(1)->click(); // channel 2
        picker->channelBox(2)->click(); // channel 5
        // The recorder channel has a sub stream: Main alone is not "All".
        picker->findChild<QCheckBox *>(QStringLiteral("oMainChk"))->click();
        QVERIFY(!picker->parAllCheck()->isChecked());
    });
    // Two channels on two devices, less the source channel of the source device.
    QCOMPARE(spy.emitted.first().total, 3);
    QCOMPARE(dlg->getCfgType().enAdvMenuType, int32_t(ADV_MENU_ENCODE));

    stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean self = dlg->deviceList().first();
    CUIDeviceBean other = loggedInAdvDevice(QStringLiteral("127.0.5.3"), 101);
    spy.clear();
    dlg->saveBeanCfgByInfo(&saved, self);
    dlg->saveBeanCfgByInfo(&saved, other);
    QCOMPARE(spy.names(), (QStringList{QStringLiteral("ChnCopyCfg"), QStringLiteral("ChnCopyCfg")}));
    QCOMPARE(channelsOf(spy.emitted.at(0).targets), QList<qint64>{5});
    QCOMPARE(channelsOf(spy.emitted.at(1).targets), (QList<qint64>{2, 5}));
    QCOMPARE(spy.emitted.at(1).targets.first().m_strIP, QStringLiteral("127.0.5.3"));
    QCOMPARE(spy.emitted.at(1).params.keys(), QList<ULONG>{4});
    QCOMPARE(spy.emitted.at(1).params.value(4).size(), ORVEX_STREAM_CFG_LIST_SIZE);
    // The streams are collected as for a recorder.
    QVERIFY(static_cast<CFakeCodingPage *>(dlg->codingPage())->calls.contains(QStringLiteral("getEncodeCfg 101")));
}

void TestAdvCopy::httpApiTargetsCarryTheirImageCapability()
{
    auto dlg = copyExposureFromHttpApiChannel();
    QVERIFY(dlg);
    stAdvCfgType saved = dlg->getCfgType();
    CAdvDlgSpy spy(dlg.get());
    // The other device's channel 4 takes the HTTP-API flag of the dialog's channel 4.
    CUIDeviceBean other = loggedInAdvDevice(QStringLiteral("127.0.5.15"), 101);
    dlg->saveBeanCfgByInfo(&saved, other);
    QTRY_COMPARE_WITH_TIMEOUT(spy.names(), QStringList{QStringLiteral("ChnCopyCfg")}, 20000);
    const stAdvEmitted job = spy.last(QStringLiteral("ChnCopyCfg"));
    QCOMPARE(channelsOf(job.targets), QList<qint64>{4});
    QVERIFY(job.targets.first().m_bSupportQoap);
    QCOMPARE(job.caps.keys(), QList<ULONG>{4});
    QCOMPARE(job.caps.value(4).size(), ORVEX_IMAGE_CAP_SIZE);

    // A target whose capability read fails: one error, and zeros for its channel.
    spy.clear();
    CUIDeviceBean failing = loggedInAdvDevice(QStringLiteral("127.0.5.12"));
    QVERIFY(failing.m_lpUserID);
    dlg->saveBeanCfgByInfo(&saved, failing);
    QTRY_COMPARE_WITH_TIMEOUT(spy.names(), QStringList{QStringLiteral("ChnCopyCfg")}, 20000);
    QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Error: Failed to get image capabilities.")});
    QCOMPARE(spy.last(QStringLiteral("ChnCopyCfg")).caps.value(4), QByteArray(ORVEX_IMAGE_CAP_SIZE, '\0'));

    // A target device without a login handle: a warning, and no capabilities for its channels.
    CUIDeviceBean offline = simDevice(QStringLiteral("127.0.5.15"), 101);
    dlg->saveBeanCfgByInfo(&saved, offline);
    QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Message: Device offline!")});
    QVERIFY(spy.last(QStringLiteral("ChnCopyCfg")).caps.isEmpty());
    QCOMPARE(channelsOf(spy.last(QStringLiteral("ChnCopyCfg")).targets), QList<qint64>{4});
}

void TestAdvCopy::slowTargetsCapabilityIsReadWhileTheWindowRuns()
{
    // Every call of the camera 127.0.5.16 takes 120 ms; its channel 4 holds an image capability of its own.
    QByteArray own(ORVEX_IMAGE_CAP_SIZE, '\0');
    own[0] = '\x2a';
    own[ORVEX_IMAGE_CAP_SIZE - 1] = '\x07';
    QCOMPARE(ORVEX_Sim_SetCapability("127.0.5.16", 4, ORVEX_CAPABILITY_IMAGE, own.constData(), UINT32(own.size())), 1);
    auto dlg = copyExposureFromHttpApiChannel();
    QVERIFY(dlg);
    stAdvCfgType saved = dlg->getCfgType();
    CAdvDlgSpy spy(dlg.get());
    CUIDeviceBean slow = loggedInAdvDevice(QStringLiteral("127.0.5.16"));
    QVERIFY(slow.m_lpUserID);
    CLoopProbe probe([&spy] { return spy.emitted.isEmpty(); });
    probe.holdCalls(3);
    dlg->saveBeanCfgByInfo(&saved, slow);
    QTRY_COMPARE_WITH_TIMEOUT(spy.names(), QStringList{QStringLiteral("ChnCopyCfg")}, 20000);
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the target's capability was read");
    const stAdvEmitted job = spy.last(QStringLiteral("ChnCopyCfg"));
    QCOMPARE(channelsOf(job.targets), QList<qint64>{4});
    QCOMPARE(job.targets.first().m_strIP, QStringLiteral("127.0.5.16"));
    // The engine gets the target's own capability, not the dialog's.
    QCOMPARE(job.caps.value(4), own);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvCopy::motionCopyFollowsTheDetectionMode()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.15"), 101), 1);
    QVERIFY(dlg);
    dlg->slotMotionBtnClicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    QVERIFY(dlg->isPageLoaded(AdvPageMotion));
    auto *motion = static_cast<CFakeMotionPage *>(dlg->motionPage());
    copyTo(dlg.get(), [](CChannelListDlg *picker) {
        picker->channelBox(1)->click();
        picker->parAllCheck()->click();
    });
    QCOMPARE(dlg->getCfgType().enAdvMenuType, int32_t(ADV_MENU_MOTION));
    stAdvCfgType saved = dlg->getCfgType();
    CUIDeviceBean self = dlg->deviceList().first();
    CAdvDlgSpy spy(dlg.get());

    // Grid mode copies the grid; the motion mode goes first.
    motion->detectionMode = 1;
    dlg->saveBeanCfgByInfo(&saved, self);
    QCOMPARE(spy.names(), (QStringList{QStringLiteral("MotionMode"), QStringLiteral("ChnCopyCfg")}));
    QCOMPARE(int32Of(spy.emitted.first().records.first(), 0), 1);
    QCOMPARE(spy.emitted.last().params.value(7).size(), ORVEX_MOTION_GRID_SIZE);
    QCOMPARE(spy.emitted.last().params.value(8).size(), ORVEX_ARMING_PLAN_SIZE);
    // Any mode but areas and grid: no detection region, the schedule still.
    spy.clear();
    motion->detectionMode = 2;
    dlg->saveBeanCfgByInfo(&saved, self);
    QCOMPARE(spy.emitted.last().params.keys(), QList<ULONG>{8});
}

void TestAdvCopy::deviceThatFailsToLogInCountsItsChannelsAsFailed()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.15"), 101), 2);
    QVERIFY(dlg);
    copyTo(dlg.get(), [](CChannelListDlg *picker) {
        picker->channelBox(2)->click();
        picker->channelBox(3)->click();
        picker->findChild<QCheckBox *>(QStringLiteral("oLampChk"))->click();
    });
    auto *text = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    text->clear();
    // The dialog's device reports its two channels; the other device never logs in.
    dlg->slotCopyParametersResult(1, 1);
    QVERIFY(text->text().isEmpty());
    dlg->slotCopyDeviceFailed(simDevice(QStringLiteral("127.0.5.3"), 101));
    QCOMPARE(text->text(), QStringLiteral("Completed. 1 channel(s) succeeded, 3 channel(s) failed."));
    // Channels failed: the completion line wears the failure icon.
    QVERIFY(dlg->findChild<QLabel *>(QStringLiteral("oIconLbl"))->styleSheet().contains(QLatin1String("failed")));

    // Outside a copy batch a failed login counts nothing.
    dlg->setCopyMode(false);
    text->clear();
    dlg->slotCopyDeviceFailed(simDevice(QStringLiteral("127.0.5.3"), 101));
    QVERIFY(text->text().isEmpty());
}

void TestAdvCopy::completionLineStaysUntilTheNextAction()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.15"), 101), 1);
    QVERIFY(dlg);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    copyTo(dlg.get(), [](CChannelListDlg *picker) {
        picker->channelBox(2)->click();
        picker->findChild<QCheckBox *>(QStringLiteral("oLampChk"))->click();
    });
    auto *text = dlg->findChild<QLabel *>(QStringLiteral("oMsgLbl"));
    dlg->slotCopyParametersResult(1, 0);
    QCOMPARE(text->text(), QStringLiteral("Completed. 1 channel(s) succeeded, 0 channel(s) failed."));
    // Longer than any fading line would last: the summary waits for the user.
    QTest::qWait(2300);
    QVERIFY(text->isVisible());
    QTest::mouseClick(text, Qt::LeftButton);
    QVERIFY(!text->isVisible());
    QVERIFY(!dlg->findChild<QLabel *>(QStringLiteral("oIconLbl"))->isVisible());
}

void TestAdvCopy::cancelledPickerStartsNothing()
{
    auto dlg = openDialog(loggedInAdvDevice(QStringLiteral("127.0.5.15"), 101), 1);
    QVERIFY(dlg);
    CAdvDlgSpy spy(dlg.get());
    copyTo(
        dlg.get(), [](CChannelListDlg *picker) { picker->channelBox(2)->click(); }, false);
    QVERIFY(spy.emitted.isEmpty());
    QVERIFY(!dlg->isCopyMode());
    QCOMPARE(dlg->getCfgType().enAdvMenuType, int32_t(ADV_MENU_NONE));
}

QTEST_MAIN(TestAdvCopy)
#include "tst_advcopy.moc"
