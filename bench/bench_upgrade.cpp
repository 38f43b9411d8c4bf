// Throughput of the upgrade engine against the stand-in fleet: 1,000 generated cameras whose upload and
// upgrade each take a fixed time, upgraded from one local package at ThreadCount 10, 30 and 60, from
// the request to the engine's "finished" signal. A device takes at least one status poll (the wait for
// readiness), its upload and its upgrade; the ideal is devices / ThreadCount x that time. Prints ideal /
// measured per ThreadCount; the goal is 0.9. Exit code 1 when a ratio stays below it.

#include "benchfleet.h"
#include "common/common_func.h"
#include "device/dev_operateStatus.h"
#include "upgrade/thread_maintain.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_metaTypes.h"

#include <orvexsim.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

constexpr int kDevices = 1000;
constexpr int kUploadMs = 100;
constexpr int kUpgradeMs = 100;
constexpr int kPollMs = 10;
constexpr double kGoal = 0.9;
const int kThreadCounts[] = {10, 30, 60};

std::string fleetJson()
{
    return R"({"settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
              "defaults": {"user": "admin", "password": "123456"},
              "generate": [{"count": )" +
           std::to_string(kDevices) + R"(, "firstIp": "127.30.0.1",
                "upgrade": {"uploadMs": )" +
           std::to_string(kUploadMs) + R"(, "uploadMsPerMB": 0, "upgradeMs": )" + std::to_string(kUpgradeMs) +
           R"(}}]})";
}

// The generated cameras as the upgrade center hands them over: one package each, the device itself.
QList<CUIDeviceBean> devices(int count, const QString &package)
{
    QList<CUIDeviceBean> beans;
    for (int i = 0; i < count; ++i) {
        CUIDeviceBean bean;
        bean.m_strIP = generatedAddress(30, i);
        bean.m_nPort = 80;
        bean.m_strUser = QStringLiteral("admin");
        bean.m_strPassword = QStringLiteral("123456");
        bean.m_lDevType = 1;
        bean.m_nEventType = 12;
        setUpgradeScope(bean, kUpgradeScopeDevice);
        bean.m_strUpgradePath = package;
        beans.append(bean);
    }
    return beans;
}

// Upgrades the devices with an engine on its own thread at the given ThreadCount; answers the wall time
// in milliseconds from the request to sigUpgradeFinish, and the devices that ended upgraded.
double runBatch(int threadCount, QList<CUIDeviceBean> beans, int *succeeded)
{
    setCfgValue(QStringLiteral("ThreadCount"), threadCount);
    QThread thread;
    auto *engine = new CMaintainThread(nullptr);
    engine->moveToWorkerThread(&thread);
    std::atomic<int> done{0};
    QObject::connect(
        engine, &CMaintainThread::sigResult, engine,
        [&done](CUIDeviceBean &bean) {
            if (bean.m_lUpgradeStatus == OPERATE_UPGRADE_SUCCEED)
                ++done;
        },
        Qt::DirectConnection);
    QEventLoop loop;
    QObject::connect(engine, &CMaintainThread::sigUpgradeFinish, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread.start();
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(engine, [engine, beans]() mutable { engine->slotLocalUpgrade(beans); });
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    thread.quit();
    thread.wait();
    delete engine;
    *succeeded = done.load();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir appDir;
    qputenv("VANTIX_APP_DIR", appDir.path().toLocal8Bit());
    registerUpgradeMetaTypes();
    CMaintainThread::stTimings timings;
    timings.pollMs = kPollMs;
    CMaintainThread::setTimings(timings);
    setCfgValue(QStringLiteral("UpgradeTimeOut"), 600);

    const QString package = appDir.path() + QStringLiteral("/fw.bin");
    {
        QFile file(package);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(1024, 'p')) != 1024) {
            std::fprintf(stderr, "package not written\n");
            return 2;
        }
    }
    const std::string json = fleetJson();
    if (!ORVEX_Sim_LoadFleetJson(json.data(), INT32(json.size())) || ORVEX_Sim_DeviceCount() != kDevices) {
        std::fprintf(stderr, "fleet of %d devices not loaded\n", kDevices);
        return 2;
    }
    const QList<CUIDeviceBean> all = devices(kDevices, package);

    // One device alone, for comparison: the engine, its thread and the login come on top of the floor.
    {
        int ok = 0;
        const double aloneMs = runBatch(1, all.mid(0, 1), &ok);
        if (ok != 1) {
            std::fprintf(stderr, "a single device did not upgrade\n");
            return 2;
        }
        std::printf("one device alone: %.1f ms\n", aloneMs);
    }
    const double perDeviceMs = kPollMs + kUploadMs + kUpgradeMs;
    std::printf("floor per device: %.0f ms (ready after one poll of %d ms, upload %d ms, upgrade %d ms)\n", perDeviceMs,
                kPollMs, kUploadMs, kUpgradeMs);

    bool met = true;
    for (int threadCount : kThreadCounts) {
        int ok = 0;
        const double measuredMs = runBatch(threadCount, all, &ok);
        const double idealMs = double(kDevices) / threadCount * perDeviceMs;
        const double ratio = idealMs / measuredMs;
        std::printf("%d devices, ThreadCount %d: %.0f ms (ideal %.0f ms), %d upgraded\n", kDevices, threadCount,
                    measuredMs, idealMs, ok);
        std::printf("upgrade ThreadCount %d ratio: %.3f (goal %.1f)\n", threadCount, ratio, kGoal);
        if (ok != kDevices) {
            std::fprintf(stderr, "not every device upgraded\n");
            return 2;
        }
        met = met && ratio >= kGoal;
    }
    return met ? 0 : 1;
}
