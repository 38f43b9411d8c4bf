// The upgrade center: which request goes where by the first device's operation code, the time window
// on an injected clock, results merged once per refresh tick, the version check that ends when every
// device has answered once, the cancel questions, channel row ids and the scheduled task that comes
// back after a restart.

#include "common/common_func.h"
#include "common/ugd_protocol.h"
#include "device/dev_operateStatus.h"
#include "support/loopbackhttpserver.h"
#include "support/upgradefixture.h"
#include "upgrade/thread_maintain.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_centerForm.h"
#include "upgrade/ugd_customForm.h"
#include "upgrade/ugd_customUgdTableModel.h"
#include "upgrade/ugd_upgradeTaskFile.h"
#include "widgets/msgdlg.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The fixed moment the injected clock starts at, 10:00:00 local time on 2 March 2026. The upgrade
// windows below are offsets from it, and its digits come back in the batch folder name
// LocalUgdFile_20260302100000, so changing it means changing that text too.
const QDateTime kNow(QDate(2026, 3, 2), QTime(10, 0));

CUIDeviceBean device(qint64 id, int code, int scope = kUpgradeScopeDevice,
                     const QString &path = QStringLiteral("/p.bin"))
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = QStringLiteral("127.0.9.%1").arg(id);
    bean.m_nPort = 80;
    bean.m_strDevKey = QStringLiteral("SN%1127.0.9.%1").arg(id);
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id);
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("pw,%1").arg(id);
    bean.m_nEventType = code;
    bean.m_lDevType = 1;
    bean.m_strUpgradePath = path;
    setUpgradeScope(bean, scope);
    return bean;
}

// Keys the devices by id, as setDevMap takes them. Iteration then runs in ascending id order
// whatever order the list had, and of two beans with the same id the later one wins.
QMap<qint64, CUIDeviceBean> mapOf(const QList<CUIDeviceBean> &devices)
{
    QMap<qint64, CUIDeviceBean> map;
    for (const CUIDeviceBean &bean : devices)
        map.insert(bean.m_lDevId, bean);
    return map;
}

// Returns a copy of the row as the page shows it now, so a test has to call this again after each
// refresh to see a change. An id that is not on the page gives a default bean instead of a
// failure.
CUIDeviceBean pageRow(CUpgradeCenterForm *center, qint64 id)
{
    for (const CUIDeviceBean &bean : center->customPage()->pageDevices()) {
        if (bean.m_lDevId == id)
            return bean;
    }
    return CUIDeviceBean();
}

// Finds one of the center's timers by its object name, which makes those names part of what these
// tests depend on. findChild returns null for an unknown name, and the callers use the result
// without checking it.
QTimer *timerNamed(CUpgradeCenterForm *center, const char *name)
{
    return center->findChild<QTimer *>(QLatin1String(name));
}

} // namespace

// Qt Test runs the private slots as test cases, with init() and cleanup() around each case and
// each data row. The cases share three controls: m_now is the time the code under test sees,
// m_questions collects the text of message boxes, and m_answer decides how those boxes are
// answered. init() puts all three back, so no case inherits them from the one before.
class TestUpgradeCenter : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test recognises these four names: the first two run once around the whole class, the
    // other two around each case, and cleanup() also runs after a failed one.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the case of the same name, which then runs once
    // for each row.
    void dispatchFollowsTheFirstDevicesCode_data();
    void dispatchFollowsTheFirstDevicesCode();
    void devicesWithoutPackageLeaveWithStatus64();
    void requestBeforeTheWindowIsScheduledAndStartsAtItsStart();
    void scheduleTimerWakesNoLaterThanTheStart();
    void windowOverAtRequestStartsNothing();
    void timerAfterTheWindowCancelsTheTask();
    void failedTaskSaveTurnsTheTaskOff();
    void savedTaskComesBackAfterARestart();
    void replacedOrCancelledScheduleFreesItsDevices();
    void statusesWithoutWorkAreSettledAfterSwitchAndRestart();
    void scheduleRefusesPathsTheTaskFileCannotHold();
    void scheduledValuesReadBackTheSameOrAreRefused_data();
    void scheduledValuesReadBackTheSameOrAreRefused();
    void resultsAreMergedOncePerTick();
    void versionCheckEndsWhenEveryDeviceAnsweredOnce();
    void checkAndDownloadWithoutNewVersionMakesNoFolder();
    void checkAndDownloadSaysWhatTheCheckCameTo_data();
    void checkAndDownloadSaysWhatTheCheckCameTo();
    void cancelAsksOnlyWhileTasksRun();
    void channelRowsGetIdsOfTheirOwn();
    void closeWarningFollowsTheWork();
    void packageListNamesTheDevicesItLeftOut();

private:
    // A center whose requests to its engine are cut, so a case sees only what the center sends.
    CUpgradeCenterForm *makeCenter(bool detached = true);
    // Gives the center a time window through the same slot that receives changed parameters.
    void setWindow(CUpgradeCenterForm *center, const QDateTime &start, const QDateTime &end);

    CUpgradeTestEnv m_env;
    // Owns the center of the running case. Resetting it in the middle of a case stands for the
    // program ending, and cleanup() resets it at the latest.
    std::unique_ptr<CUpgradeCenterForm> m_center;
    // Read by the clock on each call, so assigning to it moves time for the center without
    // waiting.
    QDateTime m_now;
    // Texts of the message boxes in the order they came up. An empty list proves that the user was
    // not asked or told anything.
    QStringList m_questions;
    // The result handed back for a message box: 1 stands for OK, 0 for a refusal.
    int m_answer = 1;
};

void TestUpgradeCenter::initTestCase()
{
    m_env.setUp();
    // Takes the place of running the box, which would otherwise wait for a user and block the
    // test. The hook reads m_answer when a box comes up, so a case can change the answer between
    // two questions.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_questions << box->messageLabel()->text();
        return m_answer;
    });
}

void TestUpgradeCenter::cleanupTestCase()
{
    // The hook captures this object, so it is taken out before the object goes away.
    CMsgDlg::setExecHook(nullptr);
    m_env.tearDown();
}

void TestUpgradeCenter::init()
{
    m_env.startCase(4);
    // These settings outlive a center, and several cases leave the task flag or a task behind.
    // Without the reset, the next case could start with a schedule it did not make.
    setCfgValue(QStringLiteral("UpgradeAutoCheck"), false);
    setCfgValue(QStringLiteral("UpgradeTaskEnable"), false);
    setCfgValue(QStringLiteral("UpgradeOnlinePath"), getAppDirPath() + QStringLiteral("online"));
    // A task file left by an earlier case would make the checks for its existence or absence
    // meaningless.
    QFile::remove(CUpgradeTaskFile::defaultPath());
    // The batch folder name comes from the fixed clock and would be the same again, so the folders
    // of earlier cases have to go before a case lists what was created.
    QDir(getAppDirPath() + QStringLiteral("online")).removeRecursively();
    m_now = kNow;
    // Captures this object and not the value, so that a later assignment to m_now reaches the
    // engine.
    CMaintainThread::setClock([this] { return m_now; });
    // Short intervals let the cases see real timer ticks within milliseconds. They are set before
    // a center is made; a case that needs other values sets them before its own makeCenter().
    CUpgradeCenterForm::stTimings timings;
    timings.refreshMs = 60;
    timings.progressMs = 40;
    // Upper limit for one sleep of the schedule timer. With 50 ms, a moved clock is noticed within
    // about that time, even when the start was 600 seconds away as the timer was armed.
    timings.scheduleMaxMs = 50;
    timings.downloadHintMs = 10;
    CUpgradeCenterForm::setTimings(timings);
    m_questions.clear();
    m_answer = 1;
}

void TestUpgradeCenter::cleanup()
{
    // The center goes first, while the environment it was working in is still there.
    m_center.reset();
    // The timings are static and would otherwise carry over into the next center; a default
    // stTimings restores the normal values.
    CUpgradeCenterForm::setTimings(CUpgradeCenterForm::stTimings());
    m_env.endCase();
}

CUpgradeCenterForm *TestUpgradeCenter::makeCenter(bool detached)
{
    // The new center is built before the assignment destroys an old one. A case that plays a
    // restart therefore resets m_center itself first, so that two centers are not alive at once.
    m_center = std::make_unique<CUpgradeCenterForm>();
    // Cuts the connections from the center to its engine and leaves the opposite direction in
    // place. The center's signals can still be counted by a spy, but no login, upload or download
    // starts because of them.
    if (detached)
        QObject::disconnect(m_center.get(), nullptr, m_center->engine(), nullptr);
    return m_center.get();
}

void TestUpgradeCenter::setWindow(CUpgradeCenterForm *center, const QDateTime &start, const QDateTime &end)
{
    // Starts from the current parameters, so the fields that are not part of the window keep their
    // values.
    CUpgParamCfg param = center->params();
    param.bTimeEnable = true;
    param.oStartTime = start;
    param.oEndTime = end;
    center->slotUpParamChanged(param);
}

void TestUpgradeCenter::dispatchFollowsTheFirstDevicesCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("scope");
    // Expected number of signals for a request of three devices. A 1 under localBatches or logins
    // means one signal carrying the whole list, while a 3 under downloads means one signal per
    // device.
    QTest::addColumn<int>("localBatches");
    QTest::addColumn<int>("downloads");
    QTest::addColumn<int>("logins");
    QTest::newRow("12 local upgrade: one batch to the engine") << 12 << 1 << 1 << 0 << 0;
    // This row and the next share code 13 and differ in scope alone: scope 1 leads to a login
    // first, scope 2 to three downloads without one.
    QTest::newRow("13 online upgrade of devices: logged in and checked first") << 13 << 1 << 0 << 0 << 1;
    QTest::newRow("13 online upgrade of channels: fetched at once") << 13 << 2 << 0 << 3 << 0;
    QTest::newRow("41 solution upgrade: each package fetched") << 41 << 1 << 0 << 3 << 0;
    // Code 25 reaches the same slot but must lead to none of the three kinds of work.
    QTest::newRow("25 check: nothing to upgrade") << 25 << 1 << 0 << 0 << 0;
}

void TestUpgradeCenter::dispatchFollowsTheFirstDevicesCode()
{
    QFETCH(int, code);
    QFETCH(int, scope);
    QFETCH(int, localBatches);
    QFETCH(int, downloads);
    QFETCH(int, logins);
    CUpgradeCenterForm *center = makeCenter();
    QSignalSpy local(center, &CUpgradeCenterForm::sigLocalUpgrade);
    QSignalSpy download(center, &CUpgradeCenterForm::sigDownLoad);
    QSignalSpy login(center, &CUpgradeCenterForm::sigBatchLoginDev);
    QSignalSpy hint(center, &CUpgradeCenterForm::sigUgdParamChanged);
    // A named list, because the slot takes its argument by reference and may write to it.
    QList<CUIDeviceBean> devices{device(1, code, scope), device(2, code, scope), device(3, code, scope)};
    center->slotDeviveUpgrade(devices);
    QCOMPARE(local.count(), localBatches);
    QCOMPARE(download.count(), downloads);
    QCOMPARE(login.count(), logins);
    // The rows without a local batch have an empty spy, where first() must not be called.
    if (localBatches)
        QCOMPARE(local.first().first().value<QList<CUIDeviceBean>>().size(), 3);
    // The title bar hears that no task waits for the window, then that devices are upgrading.
    QCOMPARE(hint.count(), 2);
    // The first argument tells the kinds of hint apart: 3 comes before 1 in every row of the
    // table, whichever way the request is sent.
    QCOMPARE(hint.first().at(0).toInt(), 3);
    QCOMPARE(hint.last().at(0).toInt(), 1);
}

void TestUpgradeCenter::devicesWithoutPackageLeaveWithStatus64()
{
    CUpgradeCenterForm *center = makeCenter();
    // Device 1 has an empty package path and device 2 a usable one, which shows that one bad
    // device is taken out and the rest of the request goes on.
    QList<CUIDeviceBean> devices{device(1, 12, 1, QString()), device(2, 12, 1)};
    center->setDevMap(mapOf(devices));
    QSignalSpy local(center, &CUpgradeCenterForm::sigLocalUpgrade);
    center->slotDeviveUpgrade(devices);
    QCOMPARE(local.count(), 1);
    const QList<CUIDeviceBean> sent = local.first().first().value<QList<CUIDeviceBean>>();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().m_lDevId, qint64(2));
    // The status is written into the caller's own list during the call, while the page row checked
    // next follows with the refresh tick. That is why this line compares at once and the next one
    // waits.
    QCOMPARE(devices.first().m_lUpgradeStatus, qint64(OPERATE_UPGRADE_PATH_EMPTY));
    QTRY_COMPARE(pageRow(center, 1).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_PATH_EMPTY));
    QCOMPARE(pageRow(center, 1).m_nUpgradeResult, int(OPERATE_UPGRADE_PATH_EMPTY));
}

void TestUpgradeCenter::requestBeforeTheWindowIsScheduledAndStartsAtItsStart()
{
    CUpgradeCenterForm *center = makeCenter();
    // The window runs from 10:10 to 11:00 while the clock stands at 10:00.
    const QDateTime start = kNow.addSecs(600);
    setWindow(center, start, kNow.addSecs(3600));
    QSignalSpy local(center, &CUpgradeCenterForm::sigLocalUpgrade);
    QSignalSpy hint(center, &CUpgradeCenterForm::sigUgdParamChanged);
    QList<CUIDeviceBean> devices{device(1, 12), device(2, 12)};
    center->setDevMap(mapOf(devices));
    center->slotDeviveUpgrade(devices);

    QCOMPARE(local.count(), 0);
    QCOMPARE(center->scheduledDevices().size(), 2);
    QVERIFY(QFile::exists(CUpgradeTaskFile::defaultPath()));
    // The rows say that they wait, not "--".
    QTRY_COMPARE(pageRow(center, 2).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_WAITING));
    // The saved flag goes on together with the task file; a later start needs both the file and
    // the window settings to bring the task back.
    QCOMPARE(getCfgValue(QStringLiteral("UpgradeTaskEnable")).toBool(), true);
    QCOMPARE(hint.last().at(0).toInt(), 0);
    // The hint carries the start as text for the title bar, here 2026-03-02 10:10.
    QCOMPARE(hint.last().at(1).toString(), start.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    QTimer *schedule = timerNamed(center, "oScheduleTimer");
    QVERIFY(schedule->isActive());
    // The start is 600,000 ms away, far beyond the 50 ms limit from init(), so the limit decides
    // the interval.
    QCOMPARE(schedule->interval(), 50);

    // Still before the start: the timer wakes and sleeps again.
    QTest::qWait(150);
    // The 150 ms wait covers about three wake-ups. Each must find the clock still at 10:00 and arm
    // the timer again without sending anything.
    QCOMPARE(local.count(), 0);
    QVERIFY(schedule->isActive());

    // One second into the window. No slot is called here: the next wake-up has to notice the new
    // time by itself and send both devices as one batch.
    m_now = start.addSecs(1);
    QTRY_COMPARE(local.count(), 1);
    QCOMPARE(local.first().first().value<QList<CUIDeviceBean>>().size(), 2);
    // A started task must leave nothing behind that could start it a second time: no running
    // timer, no scheduled devices, no flag and no file.
    QVERIFY(!schedule->isActive());
    QVERIFY(center->scheduledDevices().isEmpty());
    QCOMPARE(getCfgValue(QStringLiteral("UpgradeTaskEnable")).toBool(), false);
    // Started: the file with the scrambled passwords is gone.
    QVERIFY(!QFile::exists(CUpgradeTaskFile::defaultPath()));
}

void TestUpgradeCenter::scheduleTimerWakesNoLaterThanTheStart()
{
    CUpgradeCenterForm::stTimings timings = CUpgradeCenterForm::timings();
    // Raises the limit above the 12 seconds used below, so that the time left until the start can
    // decide the interval. It has to happen before the center is made.
    timings.scheduleMaxMs = 30000;
    CUpgradeCenterForm::setTimings(timings);
    CUpgradeCenterForm *center = makeCenter();
    setWindow(center, kNow.addSecs(12), kNow.addSecs(3600));
    QList<CUIDeviceBean> devices{device(1, 12)};
    center->slotDeviveUpgrade(devices);
    // The shorter of the two times counts: 12 seconds are left and the limit is 30, so the timer
    // sleeps 12,000 ms and wakes at the start.
    QCOMPARE(timerNamed(center, "oScheduleTimer")->interval(), 12000);

    // Moving the window while a task waits arms the timer anew without a new request. Now 600
    // seconds are left, more than the limit, so the interval is 30,000 ms.
    setWindow(center, kNow.addSecs(600), kNow.addSecs(3600));
    QCOMPARE(timerNamed(center, "oScheduleTimer")->interval(), 30000);
}

void TestUpgradeCenter::windowOverAtRequestStartsNothing()
{
    CUpgradeCenterForm *center = makeCenter();
    // The window lasted from 08:00 to 09:00 and the clock says 10:00. Such a request is neither
    // started late nor kept for another day.
    setWindow(center, kNow.addSecs(-7200), kNow.addSecs(-3600));
    QSignalSpy local(center, &CUpgradeCenterForm::sigLocalUpgrade);
    QList<CUIDeviceBean> devices{device(1, 12)};
    center->slotDeviveUpgrade(devices);
    QCOMPARE(local.count(), 0);
    QVERIFY(center->scheduledDevices().isEmpty());
    QVERIFY(!timerNamed(center, "oScheduleTimer")->isActive());
}

void TestUpgradeCenter::timerAfterTheWindowCancelsTheTask()
{
    CUpgradeCenterForm *center = makeCenter();
    // Switched on first, so that the check for false at the end shows that the cancelled task
    // turned it off.
    setCfgValue(QStringLiteral("UpgradeTimeEnable"), true);
    setWindow(center, kNow.addSecs(60), kNow.addSecs(120));
    QSignalSpy local(center, &CUpgradeCenterForm::sigLocalUpgrade);
    QList<CUIDeviceBean> devices{device(1, 12)};
    center->setDevMap(mapOf(devices));
    center->slotDeviveUpgrade(devices);
    QCOMPARE(center->scheduledDevices().size(), 1);

    // Jumps from before the start (60 s) to beyond the end (120 s), as when the computer slept
    // through the window. The wake-up finds the window over and must not start the upgrade late.
    m_now = kNow.addSecs(500);
    QTRY_VERIFY(!timerNamed(center, "oScheduleTimer")->isActive());
    QCOMPARE(local.count(), 0);
    QVERIFY(center->scheduledDevices().isEmpty());
    // The row no longer waits, and the task's file is gone.
    QTRY_COMPARE(pageRow(center, 1).m_lUpgradeStatus, qint64(CMaintainThread::kStatusDropped));
    QVERIFY(!QFile::exists(CUpgradeTaskFile::defaultPath()));
    QCOMPARE(getCfgValue(QStringLiteral("UpgradeTimeEnable")).toBool(), false);
    QCOMPARE(getCfgValue(QStringLiteral("UpgradeTaskEnable")).toBool(), false);
    // The parameters in memory have to agree with the settings, or the center would go on holding
    // new requests back for a window that is over.
    QVERIFY(!center->params().bTimeEnable);
    // No question for a schedule.
    QVERIFY(m_questions.isEmpty());
}

void TestUpgradeCenter::failedTaskSaveTurnsTheTaskOff()
{
    // A folder in the file's place: the task cannot be written.
    QVERIFY(QDir().mkpath(CUpgradeTaskFile::defaultPath()));
    CUpgradeCenterForm *center = makeCenter();
    setWindow(center, kNow.addSecs(600), kNow.addSecs(3600));
    QList<CUIDeviceBean> devices{device(1, 12)};
    center->slotDeviveUpgrade(devices);
    // Without a file, a later start has nothing to restore, so neither the settings nor the
    // parameters may claim that a task is saved.
    QCOMPARE(getCfgValue(QStringLiteral("UpgradeTaskEnable")).toBool(), false);
    QVERIFY(!center->params().bTaskEnable);
    // The task still runs at its start in this session.
    QCOMPARE(center->scheduledDevices().size(), 1);
    // Removed here because QFile::remove() in init() does not delete a folder, and later cases
    // need to write their task file at this path.
    QVERIFY(QDir(CUpgradeTaskFile::defaultPath()).removeRecursively());
}

void TestUpgradeCenter::savedTaskComesBackAfterARestart()
{
    CUIDeviceBean recorder = device(5, 12, 3);
    recorder.m_lDevType = 101;
    // Two channels with one file for each: the lists have to keep their length and order through
    // the file, or a channel would be paired with the wrong package.
    setUpgradeChannels(recorder, {1, 2});
    recorder.m_lstUpgradeFiles = QStringList{QStringLiteral("/c1.bin"), QStringLiteral("/c2.bin")};
    {
        CUpgradeCenterForm *center = makeCenter();
        setCfgValue(QStringLiteral("UpgradeTimeEnable"), true);
        setWindow(center, kNow.addSecs(600), kNow.addSecs(3600));
        QList<CUIDeviceBean> devices{recorder, device(6, 12)};
        center->slotDeviveUpgrade(devices);
        QCOMPARE(center->scheduledDevices().size(), 2);
        // Ends the first session with the task still waiting. Destroying the center must leave the
        // task file in place.
        m_center.reset();
    }
    // The second center gets no setWindow() call, so the window has to come from these settings.
    // They are written before it is made.
    setCfgValue(QStringLiteral("UpgradeStartTime"), kNow.addSecs(600).toString(CUpgParamCfg::kTimeFormat));
    setCfgValue(QStringLiteral("UpgradeEndTime"), kNow.addSecs(3600).toString(CUpgParamCfg::kTimeFormat));
    CUpgradeCenterForm *center = makeCenter();
    // The project's copy of device 5 differs from the scheduled one in name and password, which
    // lets the checks below tell which source each value came from. Device 6 is left out of the
    // project on purpose.
    CUIDeviceBean known = recorder;
    known.m_strDevName = QStringLiteral("hall recorder");
    known.m_strPassword = QStringLiteral("stored");
    // The project's devices come first, so that loadUpgradeTask() can match the devices of the
    // file with them.
    center->setDevMap(mapOf({known}));
    center->loadUpgradeTask();

    const QList<CUIDeviceBean> scheduled = center->scheduledDevices();
    QCOMPARE(scheduled.size(), 2);
    const CUIDeviceBean first = scheduled.first();
    QCOMPARE(first.m_strDevName, QStringLiteral("hall recorder")); // taken from the project
    QCOMPARE(first.m_strPassword, recorder.m_strPassword);         // and the file's credentials
    QCOMPARE(getUpgradeScope(first), 3);
    QCOMPARE(getUpgradeChannelIds(first), (QVector<qint32>{1, 2}));
    QCOMPARE(first.m_lstUpgradeFiles, recorder.m_lstUpgradeFiles);
    // One status per channel, set back to no status, since nothing has been upgraded yet in the
    // new session.
    QCOMPARE(first.m_lstUpgradeChannels, (QList<int>{OPERATE_NO_STATUS, OPERATE_NO_STATUS}));
    QCOMPARE(first.m_nEventType, 12);
    // Device 6 is not in the project, so the file alone must be enough to keep it in the task.
    QCOMPARE(scheduled.at(1).m_strIP, QStringLiteral("127.0.9.6"));
    QVERIFY(timerNamed(center, "oScheduleTimer")->isActive());
}

void TestUpgradeCenter::replacedOrCancelledScheduleFreesItsDevices()
{
    CUpgradeCenterForm *center = makeCenter();
    center->switchProject(1, QString());
    setWindow(center, kNow.addSecs(600), kNow.addSecs(3600));
    CUIDeviceBean upgraded = device(1, 12);
    // Device 1 starts with a finished upgrade. Giving back its old status can then be told apart
    // from merely clearing the row.
    upgraded.m_lUpgradeStatus = OPERATE_UPGRADE_SUCCEED;
    upgraded.m_nUpgradeResult = OPERATE_UPGRADE_SUCCEED;
    center->setDevMap(mapOf({upgraded, device(2, 12), device(3, 12)}));
    // Lists the ids of the rows that show waiting, in page order. Comparing the whole list also
    // catches a row that waits and should not.
    const auto rowsWaiting = [center] {
        QList<qint64> ids;
        for (const CUIDeviceBean &row : center->customPage()->pageDevices()) {
            if (row.m_lUpgradeStatus == OPERATE_UPGRADE_WAITING)
                ids << row.m_lDevId;
        }
        return ids;
    };
    // The rows are taken as the user ticks them on the page.
    QList<CUIDeviceBean> first{pageRow(center, 1), pageRow(center, 2)};
    // The wait that follows is for the refresh tick, since the slot does not change the page rows
    // directly.
    center->slotDeviveUpgrade(first);
    QTRY_COMPARE(rowsWaiting(), (QList<qint64>{1, 2}));

    // A second request before the window replaces the task: device 1 is free again at once, with what
    // it showed before it waited.
    QList<CUIDeviceBean> second{pageRow(center, 2), pageRow(center, 3)};
    // Device 2 is in both requests and already shows waiting when the second one takes it, so its
    // status at this moment is not the one to give back later.
    center->slotDeviveUpgrade(second);
    QTRY_COMPARE(rowsWaiting(), (QList<qint64>{2, 3}));
    QCOMPARE(pageRow(center, 1).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    QCOMPARE(pageRow(center, 1).m_nUpgradeResult, int(OPERATE_UPGRADE_SUCCEED));
    QCOMPARE(center->scheduledDevices().size(), 2);
    int code = 0;
    const QList<CUIDeviceBean> inFile = CUpgradeTaskFile::read(CUpgradeTaskFile::defaultPath(), code);
    // The file was replaced and not added to: two devices, starting with device 2, and not the
    // four of both requests together.
    QCOMPARE(inFile.size(), 2);
    QCOMPARE(inFile.first().m_strIP, QStringLiteral("127.0.9.2"));

    // Cancelled: nothing waits, and no row says so; device 2 goes back to having no status, not to
    // the waiting it showed when the second task took it.
    center->slotCancelUgdTask();
    QTRY_COMPARE(rowsWaiting(), QList<qint64>());
    QCOMPARE(pageRow(center, 2).m_lUpgradeStatus, qint64(CMaintainThread::kStatusDropped));
    QCOMPARE(pageRow(center, 1).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
}

void TestUpgradeCenter::statusesWithoutWorkAreSettledAfterSwitchAndRestart()
{
    // As a project kept them: one device saved while it waited, one while it upgraded.
    CUIDeviceBean waited = device(1, 12);
    // Statuses that promise work in progress, although in the new session no work stands behind
    // them. Device 3 below has a final result, which must survive the clean-up.
    waited.m_lUpgradeStatus = OPERATE_UPGRADE_WAITING;
    CUIDeviceBean upgrading = device(2, 12);
    upgrading.m_lUpgradeStatus = OPERATE_UPGRADING;
    CUIDeviceBean done = device(3, 12);
    done.m_lUpgradeStatus = OPERATE_UPGRADE_SUCCEED;
    {
        // A task waits for the window when the program ends.
        CUpgradeCenterForm *center = makeCenter();
        center->switchProject(1, QString());
        setCfgValue(QStringLiteral("UpgradeTimeEnable"), true);
        setWindow(center, kNow.addSecs(600), kNow.addSecs(3600));
        QList<CUIDeviceBean> scheduled{device(4, 12)};
        center->slotDeviveUpgrade(scheduled);
        // The task of device 4 stays in its file, so the next center has a real reason to show
        // that device as waiting.
        m_center.reset();
    }
    setCfgValue(QStringLiteral("UpgradeStartTime"), kNow.addSecs(600).toString(CUpgParamCfg::kTimeFormat));
    setCfgValue(QStringLiteral("UpgradeEndTime"), kNow.addSecs(3600).toString(CUpgParamCfg::kTimeFormat));
    CUpgradeCenterForm *center = makeCenter();
    // Attached before the devices are set, so that no message about settled statuses is missed.
    QSignalSpy sql(center, &CUpgradeCenterForm::sigSyncDevStatusToSql);
    center->switchProject(1, QString());
    CUIDeviceBean kept = device(4, 12);
    // Saved as waiting just like device 1, but with a task to restore. The status alone cannot
    // separate the two; the restored task does.
    kept.m_lUpgradeStatus = OPERATE_UPGRADE_WAITING;
    center->setDevMap(mapOf({waited, upgrading, done, kept}));
    // The order matters: the rows are there first, then the restored task shows which of the
    // waiting ones still have work.
    center->loadUpgradeTask();
    // Only the restored task's device waits; the others show that nothing runs for them.
    QTRY_COMPARE(pageRow(center, 1).m_lUpgradeStatus, qint64(CMaintainThread::kStatusDropped));
    QTRY_COMPARE(pageRow(center, 2).m_lUpgradeStatus, qint64(CMaintainThread::kStatusDropped));
    QCOMPARE(pageRow(center, 3).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    QTRY_COMPARE(pageRow(center, 4).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_WAITING));
    QCOMPARE(center->scheduledDevices().size(), 1);
    // The device list hears it too.
    QTRY_VERIFY(sql.count() > 0);
    QList<qint64> told;
    // Goes through all emissions, because the statuses may arrive in one message or in several.
    // The comparison after the loop then also shows that neither device was reported twice.
    for (const QList<QVariant> &call : sql) {
        for (const CUIDeviceBean &bean : call.first().value<QList<CUIDeviceBean>>()) {
            if (bean.m_lUpgradeStatus == CMaintainThread::kStatusDropped)
                told << bean.m_lDevId;
        }
    }
    QCOMPARE(told, (QList<qint64>{1, 2}));

    // Another project: the task is cancelled, and a device of it the new project shows waiting (as the
    // project saved it) is free too.
    center->switchProject(7, QStringLiteral("Warehouse"));
    // Device 4 is in the new project under the same id and still shows waiting, while its task
    // belonged to the project just left.
    center->setDevMap(mapOf({kept, device(5, 12)}));
    QTRY_COMPARE(pageRow(center, 4).m_lUpgradeStatus, qint64(CMaintainThread::kStatusDropped));
    QVERIFY(center->scheduledDevices().isEmpty());
}

void TestUpgradeCenter::scheduleRefusesPathsTheTaskFileCannotHold()
{
    CUpgradeCenterForm *center = makeCenter();
    setWindow(center, kNow.addSecs(600), kNow.addSecs(3600));
    // Device 1 is fine and device 2 has a line break in its path. The whole request is refused and
    // not just the second device, so the user does not end up with a task that covers part of the
    // selection.
    QList<CUIDeviceBean> devices{device(1, 12), device(2, 12, kUpgradeScopeDevice, QStringLiteral("/x/a\nb.bin"))};
    center->setDevMap(mapOf(devices));
    QSignalSpy local(center, &CUpgradeCenterForm::sigLocalUpgrade);
    center->slotDeviveUpgrade(devices);
    QCOMPARE(m_questions.size(), 1);
    QVERIFY2(m_questions.first().startsWith(QStringLiteral("The upgrade task was not scheduled")),
             qPrintable(m_questions.first()));
    // The message names the device and writes the line break as \x0a, so the hidden character
    // becomes visible and the message stays on one line.
    QVERIFY(
        m_questions.first().endsWith(QStringLiteral("127.0.9.2: /x/a\\x0ab.bin (The text holds a control character)")));
    QVERIFY(center->scheduledDevices().isEmpty());
    QVERIFY(!QFile::exists(CUpgradeTaskFile::defaultPath()));
    QVERIFY(!timerNamed(center, "oScheduleTimer")->isActive());
    QCOMPARE(local.count(), 0);
}

void TestUpgradeCenter::scheduledValuesReadBackTheSameOrAreRefused_data()
{
    // A value of the scheduled device: its package path (local task), its package address (online
    // task), its user name or its model; an empty refusal means the value must come back unchanged
    // after a restart.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");
    // Holds U+200C, the zero-width non-joiner, which ordinary Persian spelling uses. It has to be
    // accepted although it is invisible, unlike the zero-width space refused further down.
    const QString persian = QStringLiteral("\u0645\u06CC\u200C\u0631");
    QTest::newRow("path with a Persian name") << 12 << "path"
                                              << "/fw/" + persian + ".bin"
                                              << "";
    QTest::newRow("path with an emoji sequence")
        << 12 << "path" << QString::fromUtf8("/fw/\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB.bin") << "";
    // Ends in a right-to-left mark, which is allowed; the override U+202E in a later row is
    // refused, because it reorders the text around it.
    QTest::newRow("path with a Hebrew name")
        << 12 << "path" << QStringLiteral("/fw/\u05E9\u05E2\u05E8\u200F.bin") << "";
    // Characters that would split or end a field in a comma-separated line unless they are quoted.
    QTest::newRow("path with a comma and quotes") << 12 << "path"
                                                  << "/fw/a,\"b\" c.bin"
                                                  << "";
    // Blanks at the ends are part of a file name, so neither saving nor reading may trim them.
    QTest::newRow("path with blanks at both ends") << 12 << "path"
                                                   << " /fw/a.bin "
                                                   << "";
    // Exactly at the limit: 1 for the slash, 4,091 letters and 4 for .bin make 4,096 bytes.
    QTest::newRow("path of 4,096 bytes") << 12 << "path"
                                         << "/" + QString(4091, QLatin1Char('p')) + ".bin"
                                         << "";
    // The escape has to stay as written; decoding %20 into a blank would change the address.
    QTest::newRow("address with an escaped blank") << 13 << "url"
                                                   << "http://127.0.0.1/fw/a%20b.bin"
                                                   << "";
    QTest::newRow("address with a comma") << 13 << "url"
                                          << "https://127.0.0.1/fw/a,b.bin?v=1,2"
                                          << "";
    QTest::newRow("user with a comma") << 12 << "user"
                                       << "admin,east"
                                       << "";
    QTest::newRow("Persian user") << 12 << "user" << persian << "";
    QTest::newRow("model with a right-to-left mark") << 12 << "model" << QStringLiteral("VX\u200F") << "";

    // After the override, nib.exe is displayed as exe.bin, so the user would see a different
    // ending from the real one. The refusal therefore prints the character's code in its place.
    QTest::newRow("path with a right-to-left override")
        << 12 << "path" << QStringLiteral("/fw/\u202Enib.exe")
        << "/fw/<U+202E>nib.exe (The text holds an invisible format character (U+202E))";
    QTest::newRow("path with a line break") << 12 << "path"
                                            << "/fw/a\nb.bin"
                                            << "/fw/a\\x0ab.bin (The text holds a control character)";
    // One letter more than the accepted row: 1 + 4,092 + 4 = 4,097 bytes. The expected text is
    // just the reason, since the case compares the end of the message.
    QTest::newRow("path of 4,097 bytes") << 12 << "path"
                                         << "/" + QString(4092, QLatin1Char('p')) + ".bin"
                                         << "(The text is longer than 4096 bytes)";
    const QString notHttp = QStringLiteral("(Not an http or https address)");
    QTest::newRow("address with quotes") << 13 << "url"
                                         << "http://127.0.0.1/fw/\"a\".bin" << notHttp;
    // Blanks around an address are refused, while a path may keep them, because a blank cannot
    // stand unescaped in an address.
    QTest::newRow("address with a leading blank") << 13 << "url"
                                                  << " http://127.0.0.1/fw/a.bin" << notHttp;
    QTest::newRow("address with a trailing blank") << 13 << "url"
                                                   << "http://127.0.0.1/fw/a.bin " << notHttp;
    QTest::newRow("address with a backslash") << 13 << "url"
                                              << "http://127.0.0.1/fw\\a.bin" << notHttp;
    QTest::newRow("address of 4,097 bytes") << 13 << "url"
                                            << "http://127.0.0.1/" + QString(4076, QLatin1Char('p')) + ".bin"
                                            << "(The text is longer than 4096 bytes)";
    QTest::newRow("model with a zero-width space")
        << 12 << "model" << QStringLiteral("VX\u200B")
        << "VX<U+200B> (The text holds an invisible format character (U+200B))";
    QTest::newRow("user with a byte-order mark")
        << 12 << "user" << QStringLiteral("ad\uFEFFmin") << "(The text holds an invisible format character (U+FEFF))";
    // The version has a lower limit than paths and addresses: 256 bytes instead of 4,096.
    QTest::newRow("version of 300 bytes")
        << 12 << "version" << QString(300, QLatin1Char('v')) << "(The text is longer than 256 bytes)";
}

void TestUpgradeCenter::scheduledValuesReadBackTheSameOrAreRefused()
{
    QFETCH(int, code);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    CUIDeviceBean scheduled = device(7, code);
    // An online task needs a package address. Rows that test another field get this one, and the
    // url rows overwrite it below.
    if (code == 13)
        scheduled.m_strPackageUrl = QStringLiteral("http://127.0.0.1/fw/cam.bin");
    // A field name that matches none of these branches ends up in the version, so a new kind of
    // row needs its own branch.
    if (field == QLatin1String("path"))
        scheduled.m_strUpgradePath = value;
    else if (field == QLatin1String("url"))
        scheduled.m_strPackageUrl = value;
    else if (field == QLatin1String("user"))
        scheduled.m_strUser = value;
    else if (field == QLatin1String("model"))
        scheduled.m_strModel = value;
    else
        scheduled.m_strVersion = value;
    {
        CUpgradeCenterForm *center = makeCenter();
        setCfgValue(QStringLiteral("UpgradeTimeEnable"), true);
        setWindow(center, kNow.addSecs(600), kNow.addSecs(3600));
        // The project knows the same device with the same values, so a refusal can only be about
        // the value under test.
        center->setDevMap(mapOf({scheduled}));
        QList<CUIDeviceBean> devices{scheduled};
        center->slotDeviveUpgrade(devices);
        // A refused row ends inside this branch, because there is no task to read back. cleanup()
        // still removes the center.
        if (!refusal.isEmpty()) {
            // Refused while the user is there, with the value and the reason; nothing is kept.
            QCOMPARE(m_questions.size(), 1);
            QVERIFY2(m_questions.first().startsWith(QStringLiteral("The upgrade task was not scheduled")),
                     qPrintable(m_questions.first()));
            QVERIFY2(m_questions.first().contains(QStringLiteral("127.0.9.7: ")) &&
                         m_questions.first().endsWith(refusal),
                     qPrintable(m_questions.first()));
            QVERIFY(center->scheduledDevices().isEmpty());
            QVERIFY(!QFile::exists(CUpgradeTaskFile::defaultPath()));
            return;
        }
        // value(0) gives an empty text for an empty list, so building the failure message is
        // harmless when there was no question.
        QVERIFY2(m_questions.isEmpty(), qPrintable(m_questions.value(0)));
        QCOMPARE(center->scheduledDevices().size(), 1);
        const CUpgradeTaskFile::Contents file = CUpgradeTaskFile::load(CUpgradeTaskFile::defaultPath());
        QVERIFY(file.refused.isEmpty());
        QCOMPARE(file.devices.size(), 1);
        // Model and version are compared in the file itself. After the restart below, the project
        // holds a plain device(7) without them, so they are not checked there.
        QCOMPARE(file.devices.first().m_strModel, scheduled.m_strModel);
        QCOMPARE(file.devices.first().m_strVersion, scheduled.m_strVersion);
        m_center.reset();
    }
    // The next start reads the task back as it was scheduled.
    setCfgValue(QStringLiteral("UpgradeStartTime"), kNow.addSecs(600).toString(CUpgParamCfg::kTimeFormat));
    setCfgValue(QStringLiteral("UpgradeEndTime"), kNow.addSecs(3600).toString(CUpgParamCfg::kTimeFormat));
    CUpgradeCenterForm *center = makeCenter();
    // This device has the default user, path and address, so a changed value that comes back can
    // only have been read from the file.
    center->setDevMap(mapOf({device(7, code)}));
    center->loadUpgradeTask();
    const QList<CUIDeviceBean> back = center->scheduledDevices();
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first().m_strIP, scheduled.m_strIP);
    QCOMPARE(back.first().m_strUser, scheduled.m_strUser);
    QCOMPARE(back.first().m_strPassword, scheduled.m_strPassword);
    // An online task is compared by its address and a local one by its path, the value that each
    // kind works with.
    if (code == 13)
        QCOMPARE(back.first().m_strPackageUrl, scheduled.m_strPackageUrl);
    else
        QCOMPARE(back.first().m_strUpgradePath, scheduled.m_strUpgradePath);
}

void TestUpgradeCenter::resultsAreMergedOncePerTick()
{
    CUpgradeCenterForm *center = makeCenter();
    // Code 41 for device 2 makes it a solution device, which the page shows but the device list
    // does not store.
    QList<CUIDeviceBean> devices{device(1, 12), device(2, 41)};
    center->setDevMap(mapOf(devices));
    QSignalSpy sql(center, &CUpgradeCenterForm::sigSyncDevStatusToSql);
    // Three results for one device within a single tick. The last one replaces the others, so the
    // stored list holds one entry with the final status.
    for (qint64 status : {OPERATE_UPLOADING, OPERATE_UPGRADING, OPERATE_UPGRADE_SUCCEED}) {
        CUIDeviceBean result = devices.first();
        result.m_lUpgradeStatus = status;
        center->slotUpdateUpgradeResult(result);
    }
    CUIDeviceBean solution = devices.at(1);
    solution.m_lUpgradeStatus = OPERATE_UPGRADING;
    center->slotUpdateUpgradeResult(solution);
    // Nothing reaches the page before the tick.
    QCOMPARE(pageRow(center, 1).m_lUpgradeStatus, qint64(-1));
    // The timer is what carries the collected results to the page; if it were not running, they
    // would stay where they are.
    QVERIFY(timerNamed(center, "oRefreshTimer")->isActive());

    QTRY_COMPARE(sql.count(), 1);
    const QList<CUIDeviceBean> stored = sql.first().first().value<QList<CUIDeviceBean>>();
    QCOMPARE(stored.size(), 1); // the solution device is not the device list's to store
    QCOMPARE(stored.first().m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    // Compared without waiting: the page is up to date by the time the message to the device list
    // has gone out.
    QCOMPARE(pageRow(center, 1).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    QCOMPARE(pageRow(center, 1).m_nUpgradeResult, int(OPERATE_UPGRADE_SUCCEED));
    QCOMPARE(pageRow(center, 2).m_lUpgradeStatus, qint64(OPERATE_UPGRADING));
    // Ticks without results send nothing.
    QTest::qWait(200);
    // 200 ms cover about three ticks of 60 ms, so a message sent on an empty tick would have been
    // counted.
    QCOMPARE(sql.count(), 1);
}

void TestUpgradeCenter::versionCheckEndsWhenEveryDeviceAnsweredOnce()
{
    CUpgradeCenterForm *center = makeCenter();
    QList<CUIDeviceBean> devices;
    // Four devices make one answer worth 25 percent.
    for (int id = 1; id <= 4; ++id)
        devices << device(id, 25);
    center->setDevMap(mapOf(devices));
    QSignalSpy login(center, &CUpgradeCenterForm::sigBatchLoginDev);
    QSignalSpy finished(center, &CUpgradeCenterForm::sigCheckFinished);
    QSignalSpy progress(center, &CUpgradeCenterForm::sigWaitingProgress);
    center->slotBatchLoginDev(devices);
    QCOMPARE(login.count(), 1);

    // Sets the new version text in both cases, so the resulting status has to follow from the flag
    // and not from whether a version text is there.
    auto answer = [&](int index, bool newer) {
        CUIDeviceBean result = devices.at(index);
        result.m_bHasNewVersion = newer;
        result.m_strNewVersion = QStringLiteral("V2.0.0");
        center->slotGetCheckRltSlot(result);
    };
    answer(0, true);
    answer(0, true); // a late second answer of the same device
    // Its id does not belong to this check, so its answer must count neither towards the progress
    // nor towards the end.
    CUIDeviceBean stranger = device(77, 25);
    center->slotGetCheckRltSlot(stranger);
    // Called directly, so the test does not depend on when the progress timer fires.
    center->slotRefreshWaitProcess();
    // One device of four has answered. If the repeated answer counted, this would be 50, and with
    // the stranger as well 75.
    QCOMPARE(progress.last().first().toInt(), 25);
    QCOMPARE(finished.count(), 0);
    answer(1, false);
    answer(2, false);
    QCOMPARE(finished.count(), 0);
    answer(3, false);
    // The signal comes during the last answer itself and not with a later timer tick.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(progress.last().first().toInt(), 100);
    QVERIFY(!timerNamed(center, "oProgressTimer")->isActive());
    // Merged at once when the check ends.
    QCOMPARE(pageRow(center, 1).m_lUpgradeStatus, qint64(OPERATE_UPGRADEABLE));
    QCOMPARE(pageRow(center, 1).m_strNewVersion, QStringLiteral("V2.0.0"));
    QCOMPARE(pageRow(center, 2).m_lUpgradeStatus, qint64(OPERATE_ALREADY_LATEST));
    // An answer after the end must not finish the check a second time.
    answer(0, true);
    QCOMPARE(finished.count(), 1);
}

void TestUpgradeCenter::checkAndDownloadWithoutNewVersionMakesNoFolder()
{
    CUpgradeCenterForm *center = makeCenter();
    QList<CUIDeviceBean> devices{device(1, 39), device(2, 39)};
    QSignalSpy download(center, &CUpgradeCenterForm::sigDownLoad);
    center->slotBatchLoginDev(devices);
    // Answers for both devices without a new version. The slot needs a bean it may change, hence
    // the copy.
    for (const CUIDeviceBean &bean : devices) {
        CUIDeviceBean result = bean;
        center->slotGetCheckRltSlot(result);
    }
    QCOMPARE(download.count(), 0);
    // Comparing the whole list shows that the user is told once for the batch and not once per
    // device.
    QCOMPARE(m_questions, QStringList{QStringLiteral("Already the latest version.")});
    // Holds if the base folder was not created at all or if it has no batch folder in it.
    QVERIFY(!QDir(getAppDirPath() + QStringLiteral("online")).exists() ||
            QDir(getAppDirPath() + QStringLiteral("online")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    // One newer device: a batch folder with the time in its name, and its package fetched.
    m_questions.clear();
    center->slotBatchLoginDev(devices);
    CUIDeviceBean newer = devices.first();
    newer.m_bHasNewVersion = true;
    // Nothing is fetched from here: the center is cut off from its engine, and the download signal
    // is merely counted.
    newer.m_strPackageUrl = QStringLiteral("http://127.0.0.1:1/p.bin");
    center->slotGetCheckRltSlot(newer);
    // The check ends with this second answer, and only the newer device leads to a download.
    CUIDeviceBean latest = devices.at(1);
    center->slotGetCheckRltSlot(latest);
    QCOMPARE(download.count(), 1);
    QVERIFY(m_questions.isEmpty());
    QCOMPARE(QDir(getAppDirPath() + QStringLiteral("online")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("LocalUgdFile_20260302100000")});
}

void TestUpgradeCenter::checkAndDownloadSaysWhatTheCheckCameTo_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("said");
    QTest::newRow("no service configured") << false << QStringLiteral("Upgrade service not configured");
    QTest::newRow("service down") << true
                                  << QStringLiteral("The service could not be reached or did not answer in time.");
}

void TestUpgradeCenter::checkAndDownloadSaysWhatTheCheckCameTo()
{
    QFETCH(bool, configured);
    QFETCH(QString, said);
    // Stays empty in the first row, which is how a missing service is expressed in the settings.
    QString host;
    if (configured) {
        // A port nobody listens on any more.
        CLoopbackHttpServer gone;
        // Starting the server yields a port that was free. The server is destroyed at the end of
        // this block, so the address remains well formed but refuses connections.
        QVERIFY(gone.start());
        host = gone.hostPort();
    }
    setCfgValue(CUgdProtocol::kCloudHostKey, host);
    // Keeps the connections to the engine, because the outcome has to come from a real attempt to
    // check.
    CUpgradeCenterForm *center = makeCenter(false);
    QList<CUIDeviceBean> devices{device(1, 39), device(2, 39)};
    center->setDevMap(mapOf(devices));
    QSignalSpy dialogFinish(center->customPage(), &CCustomUgdForm::sigCheckDwdFinish);
    center->slotBatchLoginDev(devices);
    // The device list logs the devices in and hands each to the check.
    for (CUIDeviceBean bean : devices)
        emit center->sigCheckUpgrade(bean);
    // A failed connection takes real time, so the limit is longer than the default one. Two
    // devices fail, yet the list must hold one message.
    QTRY_COMPARE_WITH_TIMEOUT(m_questions, QStringList{said}, 10000);
    // The upgrade dialog's button comes back: the check ended without a package list.
    QCOMPARE(dialogFinish.count(), 1);
    QVERIFY(dialogFinish.first().first().toString().isEmpty());
    // The row repeats the same words when no service is configured, so the page explains itself
    // after the message is closed.
    if (!configured)
        QCOMPARE(CCustomUgdTableModel::getOperateStatusText(pageRow(center, 1)), said);
}

void TestUpgradeCenter::cancelAsksOnlyWhileTasksRun()
{
    CUpgradeCenterForm *center = makeCenter();
    // Nothing runs: no question, nothing happens.
    center->slotCancelUgdTask();
    // With nothing running, both ways of cancelling have to return without a word.
    center->slotCancelDwnTask();
    QVERIFY(m_questions.isEmpty());

    // A schedule is cancelled without a question.
    setWindow(center, kNow.addSecs(600), kNow.addSecs(3600));
    QList<CUIDeviceBean> devices{device(1, 12)};
    center->slotDeviveUpgrade(devices);
    center->slotCancelUgdTask();
    QVERIFY(m_questions.isEmpty());
    QVERIFY(center->scheduledDevices().isEmpty());
    // Cancelling a schedule also switches the window off. The next request in this case depends on
    // that, as it has to start at once.
    QVERIFY(!center->params().bTimeEnable);

    // Running tasks: the question, and only OK cancels.
    QSignalSpy cancelled(center, &CUpgradeCenterForm::sigDelUgdWaitDev);
    QList<CUIDeviceBean> running{device(2, 12)};
    center->slotDeviveUpgrade(running);
    // The refusal comes first: the question is asked, but no cancel signal follows and the task
    // goes on.
    m_answer = 0;
    center->slotCancelDwnTask();
    QCOMPARE(m_questions.size(), 1);
    QCOMPARE(cancelled.count(), 0);
    m_answer = 1;
    // The same call again asks again, because the refusal left the task running; this time the
    // signal goes out once.
    center->slotCancelDwnTask();
    QCOMPARE(m_questions.size(), 2);
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(m_questions.first().startsWith(QStringLiteral("This will only cancel the task(s) waiting")));
}

void TestUpgradeCenter::channelRowsGetIdsOfTheirOwn()
{
    CUpgradeCenterForm *center = makeCenter();
    // Builds rows without an id, as they are before the center has given them one.
    auto channels = [](const QString &recorder, int count) {
        QList<CUIDeviceBean> rows;
        for (int i = 1; i <= count; ++i) {
            CUIDeviceBean row;
            row.m_strIP = channelRowText(recorder, i);
            row.m_strDevKind = channelRowKind();
            rows << row;
        }
        return rows;
    };
    // Two channels of the first recorder take the first two ids, kFirstChannelDevId and the one
    // after it.
    QMap<QStringList, QList<CUIDeviceBean>> first{{{QStringLiteral("127.0.9.1_80")}, channels("127.0.9.1", 2)}};
    QSignalSpy update(center, &CUpgradeCenterForm::sigDevChnUpdate);
    center->slotUpdateDevChannelFinished(first);
    // A separate, later list with one channel. It has to go on with kFirstChannelDevId + 2;
    // counting from the start for each list would give two rows the same id.
    QMap<QStringList, QList<CUIDeviceBean>> second{{{QStringLiteral("127.0.9.2_80")}, channels("127.0.9.2", 1)}};
    center->slotUpdateDevChannelFinished(second);
    QCOMPARE(update.count(), 2);
    // The ids are given to the copies the center keeps and hands on, across every later list.
    QCOMPARE(center->channelMap().value({QStringLiteral("127.0.9.2_80")}).first().m_lDevId,
             CUpgradeCenterForm::kFirstChannelDevId + 2);
    // Far from the ids of the project's devices, however many it has.
    QVERIFY(CUpgradeCenterForm::kFirstChannelDevId > qint64(1) << 32);
}

void TestUpgradeCenter::closeWarningFollowsTheWork()
{
    CUpgradeCenterForm *center = makeCenter();
    // The slot answers through this variable, as the program asks before it closes.
    bool running = false;
    center->slotGetUpgradeStatus(running);
    QVERIFY(!running);
    setWindow(center, kNow.addSecs(600), kNow.addSecs(3600));
    QList<CUIDeviceBean> devices{device(1, 12)};
    center->slotDeviveUpgrade(devices);
    center->slotGetUpgradeStatus(running);
    // A task that merely waits counts as work too: closing the program now could make it miss its
    // start.
    QVERIFY(running);
}

void TestUpgradeCenter::packageListNamesTheDevicesItLeftOut()
{
    CUpgradeCenterForm *center = makeCenter();
    CMaintainThread *engine = center->engine();
    // Laid out by hand in the form the center gives its batch folders, because this case talks to
    // the engine directly.
    const QString folder = getAppDirPath() + QStringLiteral("online/LocalUgdFile_20260302100000/");
    QVERIFY(QDir().mkpath(folder));
    QString file = folder + QStringLiteral("UpgradeFile.csv");
    // Tells the engine where the list goes, before the devices are added and the downloads are
    // reported.
    QVERIFY(engine->getCheckDwdPath(file, 39));
    QList<CUIDeviceBean> devices{device(1, 39), device(2, 39)};
    // The override character makes this model one the list cannot keep unchanged, while device 1
    // has plain values.
    devices[1].m_strModel = QStringLiteral("VX\u202E1");
    // Addresses of a real site: outside the stand-in's, the Add file takes no loopback address.
    for (CUIDeviceBean &bean : devices) {
        bean.m_strIP.replace(QStringLiteral("127."), QStringLiteral("10."));
        bean.m_strPackageUrl = QStringLiteral("http://127.0.0.1/cam.bin");
    }
    QVERIFY(engine->addCheckDwdDevices(devices, 39));
    // Reports a download for device 1 alone. The batch must count as complete with that, since
    // device 2 was left out and will not arrive.
    CUIDeviceBean arrived = devices.first();
    arrived.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
    engine->recordCheckDownload(arrived, writePackage(getAppDirPath() + QStringLiteral("dl/cam.bin")));
    // The user is told which device the list left out and why, then that the packages are there; the
    // other device is listed.
    QTRY_COMPARE(m_questions.size(), 2);
    QCOMPARE(m_questions.at(1), QStringLiteral("The upgrade package has been downloaded. Check it now?"));
    QCOMPARE(m_questions.first(),
             QStringLiteral("These devices were left out of the package list %1, which cannot keep their values as "
                            "they are:\n10.0.9.2: VX<U+202E>1 (The text holds an invisible format character "
                            "(U+202E))")
                 .arg(QDir::toNativeSeparators(file)));
    QFile list(file);
    QVERIFY(list.open(QIODevice::ReadOnly));
    // The list ends with a line break, so split() yields an empty fourth part after the three
    // lines.
    const QList<QByteArray> lines = list.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // kind, header, one device, and the end of the last line
    // The device that stayed is on the third line, starting with its address and port.
    QVERIFY(lines.at(2).startsWith("10.0.9.1,80,"));
}

QTEST_MAIN(TestUpgradeCenter)
#include "tst_upgradecenter.moc"
