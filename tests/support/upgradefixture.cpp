/*
 * Runs the upgrade engine on its own thread for a test and records what it reports. The
 * environment resets the simulated devices and settings and creates a rig; the rig builds an
 * engine, connects the owner's signals and the recorder to it, and then starts the thread.
 * Requests travel from the owner to the engine's slots, and reports come back into the recorder on
 * the sending thread, which is why its lists are guarded by a mutex. Stopping the rig ends the
 * thread before the engine is deleted, and a case's closing checks come after that.
 */
#include "support/upgradefixture.h"

#include "common/common_func.h"
#include "device/dev_operateStatus.h"

#include "orvexsim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QtTest>

CMaintainThread::stTimings fastUpgradeTimings()
{
    // Fields not set here keep the defaults of stTimings; a settle time of 0 leaves no pause after
    // a download.
    CMaintainThread::stTimings t;
    t.loginRetryMs = 5;
    t.pollMs = 5;
    t.checkTimeoutMs = 300;
    t.downloadSettleMs = 0;
    t.backPollMs = 5;
    return t;
}

QJsonObject simUpgradeCamera(const QString &ip, const QJsonObject &script)
{
    QJsonObject device{{QStringLiteral("ip"), ip},
                       {QStringLiteral("type"), 1},
                       {QStringLiteral("model"), QStringLiteral("VX-IPC-2231")},
                       {QStringLiteral("serial"), QStringLiteral("SN-") + ip},
                       {QStringLiteral("version"), QStringLiteral("V1.0.0")}};
    // Without a script the key is left out altogether, rather than sent as an empty object.
    if (!script.isEmpty())
        device.insert(QStringLiteral("upgrade"), script);
    return device;
}

QString writePackage(const QString &path, int bytes)
{
    // Opening a file for writing does not create its folder, so the folder is made first. A size
    // of 0 gives an empty file, which the refusal cases use.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray(bytes, 'p'));
    return path;
}

void addDeviceFileValueRows()
{
    // The rows below stream their values in the order of these columns: field, value, refusal.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");
    // Texts in any script, with the joiners and marks their names hold, separators and the full room of
    // a device's text (63 bytes) come back as they are.
    QTest::newRow("Persian model with U+200C") << "model" << QStringLiteral("\u0645\u06CC\u200C\u0631 VX") << "";
    QTest::newRow("emoji model with U+200D")
        << "model" << QString::fromUtf8("VX \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB") << "";
    QTest::newRow("Hebrew version with U+200F") << "version" << QStringLiteral("\u05E9\u05E2\u05E8\u200F 1.0") << "";
    QTest::newRow("model with a comma") << "model"
                                        << "VX-IPC,2231"
                                        << "";
    QTest::newRow("version with quotes") << "version"
                                         << "V1 \"beta\", 2"
                                         << "";
    QTest::newRow("serial that starts like a formula") << "serial"
                                                       << "=SN-1"
                                                       << "";
    QTest::newRow("model of 63 bytes") << "model" << QString(63, QLatin1Char('m')) << "";
    // The room is counted in UTF-8 bytes, not characters: U+06CC takes two, so 31 of them and one
    // digit make 63. The 32 in the refused row further down make 64.
    QTest::newRow("Persian serial of 63 bytes") << "serial" << QString(31, QChar(0x06CC)) + QLatin1Char('1') << "";

    // Disguising characters, line breaks and texts over their room are named with their reason.
    QTest::newRow("model with a right-to-left override")
        << "model" << QStringLiteral("VX\u202E1")
        << "VX<U+202E>1 (The text holds an invisible format character (U+202E))";
    QTest::newRow("version with a zero-width space")
        << "version" << QStringLiteral("V1\u200B")
        << "V1<U+200B> (The text holds an invisible format character (U+200B))";
    // A line break is shown as the escape \x0a, so the message itself stays on one line.
    QTest::newRow("model with a line break") << "model"
                                             << "VX\n1"
                                             << "VX\\x0a1 (The text holds a control character)";
    QTest::newRow("serial of 64 bytes") << "serial" << QString(64, QLatin1Char('s'))
                                        << QString(64, QLatin1Char('s')) + " (The text is longer than 63 bytes)";
    QTest::newRow("Persian model of 64 bytes")
        << "model" << QString(32, QChar(0x06CC)) << QString(32, QChar(0x06CC)) + " (The text is longer than 63 bytes)";
}

void setDeviceFileValue(CUIDeviceBean &bean, const QString &field, const QString &value)
{
    // A field name other than model or version falls through to the serial number, here and in
    // deviceFileValue(), so both must be changed together when a field is added.
    if (field == QLatin1String("model"))
        bean.m_strModel = value;
    else if (field == QLatin1String("version"))
        bean.m_strVersion = value;
    else
        bean.m_strSerialNum = value;
}

QString deviceFileValue(const CUIDeviceBean &bean, const QString &field)
{
    if (field == QLatin1String("model"))
        return bean.m_strModel;
    if (field == QLatin1String("version"))
        return bean.m_strVersion;
    return bean.m_strSerialNum;
}

QByteArray minimalZipArchive()
{
    // The sizes are 4 + 26 = 30 bytes for the local header and 4 + 18 = 22 for the end record, 52
    // in all. The zeros are appended as counted arrays, because a string literal would end at its
    // first zero byte.
    QByteArray zip("PK\x03\x04");
    zip += QByteArray(26, '\0');
    zip += "PK\x05\x06";
    zip += QByteArray(18, '\0');
    return zip;
}

void CUpgradeOwnerStub::wire(CMaintainThread *engine)
{
    // The signals and slots are matched by their text at run time. A changed parameter list still
    // compiles and shows up only as a Qt warning and a request that does not arrive.
    connect(this, SIGNAL(sigLocalUpgrade(QList<CUIDeviceBean> &)), engine,
            SLOT(slotLocalUpgrade(QList<CUIDeviceBean> &)));
    connect(this, SIGNAL(sigCheckUpgrade(CUIDeviceBean &)), engine, SLOT(checkUpdate(CUIDeviceBean &)));
    connect(this, SIGNAL(sigDownLoad(CUIDeviceBean &)), engine, SLOT(slotDownload(CUIDeviceBean &)));
    connect(this, SIGNAL(sigDownLoadSingle(CUIDeviceBean &)), engine, SLOT(downloadSlot(CUIDeviceBean &)));
    connect(this, SIGNAL(sigQueryUpgradeSvc()), engine, SLOT(queryUpgradeSvc()));
    connect(this, SIGNAL(sigDelUgdWaitDev(QList<CUIDeviceBean> &)), engine,
            SLOT(slotDelUpgradeDev(QList<CUIDeviceBean> &)));
}

void CUpgradeRecorder::watch(CMaintainThread *engine)
{
    // Direct: taken on the thread that reports, in the order each device's steps happen.
    connect(engine, &CMaintainThread::sigResult, this, &CUpgradeRecorder::onResult, Qt::DirectConnection);
    connect(engine, &CMaintainThread::sigCheckResult, this, &CUpgradeRecorder::onCheckResult, Qt::DirectConnection);
    connect(engine, &CMaintainThread::sigUpgradeFinish, this, &CUpgradeRecorder::onUpgradeFinish, Qt::DirectConnection);
    connect(engine, &CMaintainThread::sigUpgrade, this, &CUpgradeRecorder::onUpgrade, Qt::DirectConnection);
    connect(engine, &CMaintainThread::sigWaitForDownLoad, this, &CUpgradeRecorder::onWaitForDownload,
            Qt::DirectConnection);
    connect(engine, &CMaintainThread::sigStartDownLoad, this, &CUpgradeRecorder::onStartDownload, Qt::DirectConnection);
}

namespace {
bool endsAnUpgrade(qint64 status)
{
    // OPERATE_UPGRADE_WAITING opens a device's run in onResult(), and a status listed here closes
    // it. An end status missing from this list would leave its device in the running set and push
    // maxRunning too high.
    switch (status) {
    case OPERATE_UPGRADE_SUCCEED:
    case OPERATE_UPGRADE_FAILED:
    case OPERATE_UPGRADE_TIMEOUT:
    case OPERATE_VERSION_MISMATCH:
    case OPERATE_UPGRADE_PREPARE_FAILED:
    case OPERATE_UPLOAD_FAILED:
    case OPERATE_UPGRADE_NO_MATCH_VERSION:
    case OPERATE_UPGRADE_LOGIN_FAILED:
    case OPERATE_LOGIN_TIMEOUT:
        return true;
    default:
        return false;
    }
}
} // namespace

void CUpgradeRecorder::onResult(CUIDeviceBean &bean)
{
    QMutexLocker locker(&mutex);
    if (bean.m_lUpgradeStatus == OPERATE_UPGRADE_WAITING) {
        // A device may report waiting more than once; it keeps its first place in the start order.
        if (!startOrder.contains(bean.m_strIP))
            startOrder.append(bean.m_strIP);
        // Being a set, it counts a repeated report of one address once, so maxRunning is the peak
        // number of different devices between their start and their end.
        running.insert(bean.m_strIP);
        maxRunning = qMax(maxRunning, running.size());
    } else if (endsAnUpgrade(bean.m_lUpgradeStatus)) {
        running.remove(bean.m_strIP);
    }
    results[bean.m_strIP].append(bean);
    sequence.append(bean);
}

void CUpgradeRecorder::onCheckResult(CUIDeviceBean &bean)
{
    QMutexLocker locker(&mutex);
    checkResults.append(bean);
}

void CUpgradeRecorder::onUpgradeFinish()
{
    QMutexLocker locker(&mutex);
    ++finishCount;
}

void CUpgradeRecorder::onUpgrade(QString path, CUIDeviceBean &)
{
    QMutexLocker locker(&mutex);
    upgradedPaths.append(path);
}

void CUpgradeRecorder::onWaitForDownload(CUIDeviceBean &bean)
{
    QMutexLocker locker(&mutex);
    waitingForDownload.append(bean.m_strIP);
}

void CUpgradeRecorder::onStartDownload()
{
    QMutexLocker locker(&mutex);
    ++startDownloadCount;
}

QList<qint64> CUpgradeRecorder::statuses(const QString &ip)
{
    QMutexLocker locker(&mutex);
    // Runs of equal statuses collapse, but a status that returns later is kept: A, A, B, A becomes
    // A, B, A. An address without reports gives an empty list.
    QList<qint64> out;
    for (const CUIDeviceBean &bean : results.value(ip)) {
        if (out.isEmpty() || out.last() != bean.m_lUpgradeStatus)
            out.append(bean.m_lUpgradeStatus);
    }
    return out;
}

QList<qint64> CUpgradeRecorder::progress(const QString &ip)
{
    QMutexLocker locker(&mutex);
    QList<qint64> out;
    for (const CUIDeviceBean &bean : results.value(ip))
        out.append(bean.m_lProgress);
    return out;
}

CUIDeviceBean CUpgradeRecorder::last(const QString &ip)
{
    QMutexLocker locker(&mutex);
    // value() copies the list and adds no entry for an unknown address, unlike the indexing in
    // onResult().
    const QList<CUIDeviceBean> steps = results.value(ip);
    return steps.isEmpty() ? CUIDeviceBean() : steps.last();
}

int CUpgradeRecorder::reportCount(const QString &ip)
{
    QMutexLocker locker(&mutex);
    return results.value(ip).size();
}

int CUpgradeRecorder::finished()
{
    QMutexLocker locker(&mutex);
    return finishCount;
}

QStringList CUpgradeRecorder::starts()
{
    QMutexLocker locker(&mutex);
    return startOrder;
}

int CUpgradeRecorder::checkCount()
{
    QMutexLocker locker(&mutex);
    return checkResults.size();
}

CMaintainThread *CUpgradeRig::start()
{
    // A second call replaces the engine, so the earlier one must be gone first. The thread starts
    // last, when both directions are connected, so no early report is missed.
    stop();
    m_pThread = new QThread;
    m_pEngine = new CMaintainThread(&owner);
    m_pEngine->moveToWorkerThread(m_pThread);
    owner.wire(m_pEngine);
    recorder.watch(m_pEngine);
    m_pThread->start();
    return m_pEngine;
}

void CUpgradeRig::stop()
{
    // The thread is joined before the engine is deleted, so none of its slots is still running
    // there. Clearing the pointers makes a repeated stop(), such as the destructor's, do nothing.
    if (m_pThread) {
        m_pThread->quit();
        m_pThread->wait();
    }
    delete m_pEngine;
    delete m_pThread;
    m_pEngine = nullptr;
    m_pThread = nullptr;
}

void CUpgradeTestEnv::setUp()
{
    m_env.setUp();
    CMaintainThread::setTimings(fastUpgradeTimings());
}

void CUpgradeTestEnv::tearDown()
{
    // The engine goes before the environment it works in.
    m_rig.reset();
    m_env.tearDown();
}

void CUpgradeTestEnv::startCase(int threadCount)
{
    ORVEX_Sim_Reset();
    // These settings must be in place before the case calls start() on the rig, as the engine
    // reads them when it is built.
    setCfgValue(QStringLiteral("ThreadCount"), threadCount);
    setCfgValue(QStringLiteral("UpgradeTimeOut"), 60);
    setCfgValue(QStringLiteral("UpgradeTimeEnable"), false);
    m_rig = std::make_unique<CUpgradeRig>();
    m_env.newLogText();
}

void CUpgradeTestEnv::endCase()
{
    // The rig goes first: sessions are counted once its engine can no longer open or close one.
    m_rig.reset();
    CMaintainThread::setClock(nullptr);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), 0);
}
