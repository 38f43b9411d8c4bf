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
    if (!script.isEmpty())
        device.insert(QStringLiteral("upgrade"), script);
    return device;
}

QString writePackage(const QString &path, int bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray(bytes, 'p'));
    return path;
}

QByteArray minimalZipArchive()
{
    QByteArray zip("PK\x03\x04");
    zip += QByteArray(26, '\0');
    zip += "PK\x05\x06";
    zip += QByteArray(18, '\0');
    return zip;
}

void CUpgradeOwnerStub::wire(CMaintainThread *engine)
{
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
        if (!startOrder.contains(bean.m_strIP))
            startOrder.append(bean.m_strIP);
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
    m_rig.reset();
    m_env.tearDown();
}

void CUpgradeTestEnv::startCase(int threadCount)
{
    ORVEX_Sim_Reset();
    setCfgValue(QStringLiteral("ThreadCount"), threadCount);
    setCfgValue(QStringLiteral("UpgradeTimeOut"), 60);
    setCfgValue(QStringLiteral("UpgradeTimeEnable"), false);
    m_rig = std::make_unique<CUpgradeRig>();
    m_env.newLogText();
}

void CUpgradeTestEnv::endCase()
{
    m_rig.reset();
    CMaintainThread::setClock(nullptr);
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), 0);
}
