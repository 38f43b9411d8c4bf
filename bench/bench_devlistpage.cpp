// The search as the user waits on it: the real device list page (offscreen) over a generated fleet of
// 1,000 and then 10,000 devices at 50 ms per SDK call, from the search an empty default project starts
// when it is shown (as on a fresh start, the same path as Search) to the last row showing its login
// result (the page is on the screen and painted before the search starts, as when the user clicks
// Search). The floor is what 40 logins at a time allow: calls per login x latency x devices / 40, with
// the calls per login counted by timing one login alone. Also printed: the longest stall of the window
// thread during the run, the open handles when the last result shows, and, at 10,000, the peak resident
// memory the run added per listed device (the simulated fleet, which stands in for the devices on the
// network, is made before the run and not counted).
// Each result is one line "name: value (goal ...)". Exit code 1 when a goal is missed.

#include "benchfleet.h"
#include "db/dbmanager.h"
#include "device/dev_devProducer.h"
#include "device/dev_discovery.h"
#include "device/dev_loginEvent.h"
#include "device/dev_loginMgr.h"
#include "device/dev_metaTypes.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_projectCommands.h"
#include "devlist/basic_searchCommands.h"
#include "widgets/msgdlg.h"

#include <orvexsim.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kLatencyMs = 50;
constexpr double kRatioGoal = 0.8;
constexpr double kStallGoalMs = 16.0;
constexpr double kBytesPerDeviceGoal = 5 * 1024.0;

bool loadFleet(int count)
{
    const std::string json = R"({"settings": {"latencyMs": )" + std::to_string(kLatencyMs) +
                             R"(, "discoveryDelayMs": 0, "serveHttp": false},
              "defaults": {"user": "admin", "password": "123456"},
              "generate": [{"count": )" +
                             std::to_string(count) + R"(, "firstIp": "127.20.0.1"}]})";
    return ORVEX_Sim_LoadFleetJson(json.data(), INT32(json.size())) && ORVEX_Sim_DeviceCount() == count;
}

// The resident set now and at its peak, in bytes, from /proc/self/status.
qint64 statusBytes(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// How many latency-bound calls one search login makes: one device logged in alone, its time divided
// by the latency.
int callsPerLogin()
{
    QList<CUIDeviceBean> one;
    CUIDeviceBean bean;
    bean.m_strIP = generatedAddress(20, 0);
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("123456");
    bean.m_nEventType = loginEventCode(ELoginEvent::Search);
    one << bean;
    QEventLoop loop;
    QObject::connect(CDevLoginMgr::instance(), &CDevLoginMgr::sigTaskFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    CDevLoginMgr::instance()->login(one);
    loop.exec();
    return qMax(1, int(clock.elapsed() / kLatencyMs));
}

// Gaps between the beats of a 1 ms timer on the window thread: the longest, less the beat, is the
// longest time the window could not answer.
class CStallMeter
{
public:
    CStallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestNs = std::max(m_longestNs, now - m_lastNs);
            m_lastNs = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() const { return std::max(0.0, m_longestNs / 1e6 - 1.0); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};

struct RunResult
{
    double measuredMs = 0;
    double floorMs = 0;
    double stallMs = 0;
    int shown = 0;
    int openHandles = 0;
};

// firstWaiting: where the last look found a row still waiting. Once every device is listed the rows
// keep their places and only go from waiting to done, so each look starts there.
bool everyRowShowsResult(CBasicMainWgt &page, int count, int &firstWaiting)
{
    // What the table shows: the filtered list the page slices its rows from.
    const CSharedBeanList &rows = page.getFilterDevList();
    if (page.store().size() < count || rows.size() < count)
        return false;
    for (; firstWaiting < rows.size(); ++firstWaiting) {
        if (rows.at(firstWaiting)->m_nLoginState != 1)
            return false;
    }
    return true;
}

// Lets the window come up and paint once: the first show is not part of a search.
void settle(QWidget &window)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000 && !(window.windowHandle() && window.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    clock.restart();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

RunResult runSearch(int count, int calls)
{
    RunResult result;
    auto page = std::make_unique<CBasicMainWgt>();
    CUISearchModeBean mode;
    mode.m_strUser = QStringLiteral("admin");
    mode.m_strPassword = QStringLiteral("123456");
    mode.m_lstRanges = {qMakePair(generatedAddress(20, 0), generatedAddress(20, count - 1))};
    page->search().setSearchModeBean(mode);
    page->resize(1280, 800);
    page->show();
    settle(*page);

    result.floorMs = double(calls) * kLatencyMs * count / CDevProducer::kMaxRunning;
    CStallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    // An empty default project searches as soon as it is shown, as on a fresh start.
    page->projects().switchProject(int(CBasicMainWgt::kDefaultProjectId));
    QTimer poll;
    QEventLoop loop;
    int firstWaiting = 0;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (everyRowShowsResult(*page, count, firstWaiting) || clock.elapsed() > 20 * result.floorMs)
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    result.measuredMs = double(clock.elapsed());
    result.stallMs = stalls.longestMs();
    result.shown = page->getFilterDevList().size();
    result.openHandles = ORVEX_Sim_OpenHandleCount();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    // One result a line, written at once: a script reads them while the run goes on.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir appDir;
    qputenv("VANTIX_APP_DIR", appDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    registerDeviceMetaTypes();
    CDevDiscovery::instance()->init();
    // A question would stop the run: every message box is answered at once.
    CMsgDlg::setExecHook([](CMsgDlg *) { return int(QDialog::Accepted); });
    if (CDbManager::InitDatabase() != 0) {
        std::fprintf(stderr, "database not created\n");
        return 2;
    }
    if (!loadFleet(1)) {
        std::fprintf(stderr, "fleet not loaded\n");
        return 2;
    }
    const int calls = callsPerLogin();
    std::printf("calls per login: %d (latency %d ms, %d logins at a time)\n", calls, kLatencyMs,
                CDevProducer::kMaxRunning);

    bool met = true;
    for (int count : {1000, 10000}) {
        if (!loadFleet(count)) {
            std::fprintf(stderr, "fleet of %d not loaded\n", count);
            return 2;
        }
        const qint64 before = statusBytes("VmRSS:");
        const RunResult run = runSearch(count, calls);
        const double ratio = run.floorMs / run.measuredMs;
        std::printf("search %d floor ms: %.0f\n", count, run.floorMs);
        std::printf("search %d to last result ms: %.0f (rows shown %d)\n", count, run.measuredMs, run.shown);
        std::printf("search %d ratio floor/measured: %.3f (goal >= %.1f)\n", count, ratio, kRatioGoal);
        std::printf("search %d longest window stall ms: %.1f (goal <= %.0f)\n", count, run.stallMs, kStallGoalMs);
        std::printf("search %d open handles at last result: %d (goal <= %d)\n", count, run.openHandles,
                    CDevProducer::kMaxRunning);
        met = met && ratio >= kRatioGoal && run.stallMs <= kStallGoalMs && run.shown == count;
        if (count == 10000) {
            const double perDevice = double(statusBytes("VmHWM:") - before) / count;
            std::printf("search %d peak resident bytes per device: %.0f (goal <= %.0f)\n", count, perDevice,
                        kBytesPerDeviceGoal);
            met = met && perDevice <= kBytesPerDeviceGoal;
        }
    }
    return met ? 0 : 1;
}
