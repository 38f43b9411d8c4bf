// Throughput of the login pipeline against the stand-in SDK.
//  1. 1,000 generated devices whose logins each take a fixed 50 ms: with 40 logins at a time the
//     ideal wall time is 1,000 / 40 x 50 ms = 1,250 ms. Prints ideal / measured; the target is 0.9.
//  2. 10,000 devices with no latency: the pipeline's own cost per login, beside the bare SDK call.
// Exit code 1 when the ratio of the first measurement stays below the target.

#include "benchfleet.h"
#include "device/common_devfunc.h"
#include "device/dev_devProducer.h"
#include "device/dev_loginMgr.h"
#include "device/dev_metaTypes.h"

#include <orvexsdk.h>
#include <orvexsim.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLatencyMs = 50;
constexpr int kLatencyDevices = 1000;
constexpr int kOverheadDevices = 10000;
constexpr double kTargetRatio = 0.9;

// What a page does with a result: copy it into its own queue under its own lock.
class CQueueingObserver final : public IObserver<CUIDeviceBean>
{
public:
    void Update(CUIDeviceBean &bean) override
    {
        QMutexLocker locker(&m_mutex);
        m_lstQueue.append(bean);
        ++m_nCount;
    }
    int count() const { return m_nCount.load(); }
    int succeeded()
    {
        QMutexLocker locker(&m_mutex);
        return int(std::count_if(m_lstQueue.cbegin(), m_lstQueue.cend(),
                                 [](const CUIDeviceBean &bean) { return bean.m_nLoginState == 1; }));
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_lstQueue.clear();
        m_nCount = 0;
    }

private:
    QMutex m_mutex;
    QList<CUIDeviceBean> m_lstQueue;
    std::atomic<int> m_nCount{0};
};

std::string fleetJson(int count, int latencyMs)
{
    return R"({"settings": {"latencyMs": )" + std::to_string(latencyMs) +
           R"(, "discoveryDelayMs": 0, "serveHttp": false},
              "defaults": {"user": "admin", "password": "123456"},
              "generate": [{"count": )" +
           std::to_string(count) + R"(, "firstIp": "127.20.0.1"}]})";
}

// The generator's addresses: counting up from 127.20.0.1, host parts 0 and 255 skipped.
QList<CUIDeviceBean> generatedBeans(int count)
{
    QList<CUIDeviceBean> beans;
    beans.reserve(count);
    for (int i = 0; i < count; ++i) {
        CUIDeviceBean bean;
        bean.m_strIP = generatedAddress(20, i);
        bean.m_nPort = 80;
        bean.m_strUser = QStringLiteral("admin");
        bean.m_strPassword = QStringLiteral("123456");
        beans.append(bean);
    }
    return beans;
}

bool loadFleet(int count, int latencyMs)
{
    const std::string json = fleetJson(count, latencyMs);
    return ORVEX_Sim_LoadFleetJson(json.data(), INT32(json.size())) && ORVEX_Sim_DeviceCount() == count;
}

// Hands the whole list to the manager at once and answers the wall time until sigTaskFinished.
qint64 runBatch(QList<CUIDeviceBean> &beans)
{
    QEventLoop loop;
    QObject::connect(CDevLoginMgr::instance(), &CDevLoginMgr::sigTaskFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    CDevLoginMgr::instance()->login(beans);
    loop.exec();
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerDeviceMetaTypes();
    CQueueingObserver observer;
    CDevLoginMgr::instance()->m_oSubject.attach(&observer);

    // 1. Fixed latency.
    if (!loadFleet(kLatencyDevices, kLatencyMs)) {
        std::fprintf(stderr, "fleet of %d devices not loaded\n", kLatencyDevices);
        return 2;
    }
    // The pool's threads never expire: after the program's first batch they exist. Start them once.
    {
        QList<CUIDeviceBean> warmUp = generatedBeans(CDevProducer::kMaxRunning);
        runBatch(warmUp);
    }
    const double idealMs = double(kLatencyDevices) / CDevProducer::kMaxRunning * kLatencyMs;
    std::vector<double> ratios;
    for (int run = 0; run < 3; ++run) {
        observer.clear();
        QList<CUIDeviceBean> beans = generatedBeans(kLatencyDevices);
        const double measuredMs = runBatch(beans) / 1e6;
        const int ok = observer.succeeded();
        ratios.push_back(idealMs / measuredMs);
        std::printf("latency %d ms, %d devices, run %d: %.1f ms (ideal %.1f ms), %d notified, %d logged in, "
                    "ratio ideal/measured %.3f\n",
                    kLatencyMs, kLatencyDevices, run + 1, measuredMs, idealMs, observer.count(), ok, ratios.back());
        if (observer.count() != kLatencyDevices || ok != kLatencyDevices) {
            std::fprintf(stderr, "not every device logged in\n");
            return 2;
        }
        loadFleet(kLatencyDevices, kLatencyMs); // closes this run's handles
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("ratio ideal/measured (median of 3): %.3f, target %.2f: %s\n", median, kTargetRatio,
                median >= kTargetRatio ? "reached" : "MISSED");

    // 2. No latency: the pipeline's own cost.
    if (!loadFleet(kOverheadDevices, 0)) {
        std::fprintf(stderr, "fleet of %d devices not loaded\n", kOverheadDevices);
        return 2;
    }
    QList<CUIDeviceBean> bare = generatedBeans(kOverheadDevices);
    QElapsedTimer timer;
    timer.start();
    for (CUIDeviceBean &bean : bare)
        bean.m_lpUserID = devLogin(bean);
    const double bareUs = timer.nsecsElapsed() / 1e3 / kOverheadDevices;
    loadFleet(kOverheadDevices, 0);

    observer.clear();
    QList<CUIDeviceBean> beans = generatedBeans(kOverheadDevices);
    const double totalMs = runBatch(beans) / 1e6;
    std::printf("no latency, %d devices: %.1f ms in all, %.2f us per login through the pipeline "
                "(bare SDK login on one thread: %.2f us), %d notified\n",
                kOverheadDevices, totalMs, totalMs * 1e3 / kOverheadDevices, bareUs, observer.count());

    CDevLoginMgr::instance()->m_oSubject.detach(&observer);
    return median >= kTargetRatio ? 0 : 1;
}
