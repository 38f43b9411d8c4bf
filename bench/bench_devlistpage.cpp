// The search as the user waits on it: the real device list page (offscreen) over a generated fleet of
// 1,000 and then 10,000 devices at 50 ms per SDK call, from the search an empty default project starts
// when it is shown (as on a fresh start, the same path as Search) to the last row showing its login
// result (the page is on the screen and painted before the search starts, as when the user clicks
// Search). The floor is what 40 logins at a time allow: calls per login x latency x devices / 40, with
// the calls per login counted by timing one login alone. The stall goal holds the longest stall of the
// window thread less the time it slept in it waiting for events: a thread asleep in its loop's wait with
// the beat due is one the machine woke late (seen in a virtual machine: 18-25 ms now and then, the
// thread using under 1 ms of it). Also printed: the longest stall of the window
// thread during the run, the same less the time the thread waited for a processor (on a shared machine
// the scheduler alone can hold a thread that long), the 99th percentile of its gaps between turns, the
// open handles when the last
// result shows, and, at 10,000, the peak resident
// memory the run added per listed device (the simulated fleet, which stands in for the devices on the
// network, is made before the run and not counted).
// Beside them, for reference, the longest gap of a thread that only sleeps 1 ms at a time: what the
// machine alone holds a thread (a window stall near it is not the program's), and the longest window
// stall less what the machine held it in it (its wait for a processor, or the idle thread's stall).
// After the search at 10,000, the page's other actions over the devices it listed: Save Device into a
// new project (from the dialog's count to the store's answer), opening that project, going back to the
// default project, and select all / clear through the check column's header; each prints
// "name: value ms (goal 16)", the longest window stall less what the machine held it, from the action
// until 200 ms after it is done (its repaints included).
// Each result is one line "name: value (goal ...)". Exit code 1 when a goal is missed. With
// VANTIX_BENCH_TRACE=1 each stall over the goal (or over VANTIX_BENCH_TRACE_MS) also prints the events
// that ran in it with their start in the gap, the time outside any event, how much of it the window
// thread spent working, waiting for a processor, and what the program's other threads took; each run
// ends with the kinds of events by processor time. =2 adds the window thread's stack at a stall, =3
// which threads of the program ran in it.

#include "benchfleet.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "device/dev_devProducer.h"
#include "device/dev_discovery.h"
#include "device/dev_loginEvent.h"
#include "device/dev_loginMgr.h"
#include "device/dev_metaTypes.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_projectCommands.h"
#include "devlist/basic_searchCommands.h"
#include "devlist/basic_sqlQueue.h"
#include "widgets/msgdlg.h"
#include "widgets/vxtablemodel.h"

#include <orvexsim.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QPair>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kLatencyMs = 50;
constexpr double kRatioGoal = 0.8;
constexpr double kStallGoalMs = 16.0;
constexpr double kBytesPerDeviceGoal = 5 * 1024.0;

bool loadFleet(int count)
{
    return loadGeneratedFleet(count, "127.20.0.1", kLatencyMs);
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

// The time the window thread has waited, ready to run, for a processor (the scheduler's run-queue
// delay, /proc/thread-self/schedstat), in nanoseconds; 0 where the kernel does not keep it. On a
// machine shared with other work this is time the program could not have used.
class CRunQueueWait
{
public:
    CRunQueueWait()
        : m_fd(open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    {}
    ~CRunQueueWait()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CRunQueueWait(const CRunQueueWait &) = delete;
    CRunQueueWait &operator=(const CRunQueueWait &) = delete;
    qint64 ns() const
    {
        char text[96] = {};
        if (m_fd < 0 || pread(m_fd, text, sizeof(text) - 1, 0) <= 0)
            return 0;
        unsigned long long onCpu = 0;
        unsigned long long waited = 0;
        return std::sscanf(text, "%llu %llu", &onCpu, &waited) == 2 ? qint64(waited) : 0;
    }

private:
    int m_fd = -1;
};

// The window thread's processor time, in nanoseconds: a gap it did not spend working was spent waiting
// (a lock, or other programs on the machine).
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The processor time of the whole program (every thread), in nanoseconds: less the window thread's,
// what its other threads took while the window waited.
qint64 processCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// With VANTIX_BENCH_TRACE=2, a watcher thread also prints where the window thread is (its stack) when it
// has not beaten for 8 ms: a stall that is not work shows the lock or call it waits in.
std::atomic<qint64> g_lastBeatNs{0};
pthread_t g_windowThread;

void printStack(int)
{
    void *frames[48];
    const int count = backtrace(frames, 48);
    static const char kHead[] = "  -- window thread stack --\n";
    (void)!write(STDERR_FILENO, kHead, sizeof(kHead) - 1);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// With VANTIX_BENCH_TRACE=3 the watcher prints instead which threads of the program ran (processor time
// per thread, from /proc/self/task) in the last 10 ms of a stall.
struct ThreadTimes
{
    qint64 stamp = 0;
    std::vector<std::pair<int, qint64>> runNs;
};

ThreadTimes sampleThreads()
{
    ThreadTimes times;
    times.stamp = steadyNs();
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return times;
    while (dirent *entry = readdir(dir)) {
        const int tid = atoi(entry->d_name);
        if (tid <= 0)
            continue;
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/self/task/%d/schedstat", tid);
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char text[96] = {};
        if (read(fd, text, sizeof(text) - 1) > 0)
            times.runNs.emplace_back(tid, qint64(std::strtoull(text, nullptr, 10)));
        close(fd);
    }
    closedir(dir);
    return times;
}

void printThreadsBetween(const ThreadTimes &before, const ThreadTimes &after)
{
    std::string line = "  -- threads in the last " + std::to_string((after.stamp - before.stamp) / 1000000) + " ms:";
    for (const auto &[tid, ns] : after.runNs) {
        qint64 was = 0;
        for (const auto &[oldTid, oldNs] : before.runNs) {
            if (oldTid == tid)
                was = oldNs;
        }
        if (ns - was < 300000)
            continue;
        char name[32] = {};
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/self/task/%d/comm", tid);
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)!read(fd, name, sizeof(name) - 1);
            close(fd);
        }
        for (char &c : name) {
            if (c == '\n')
                c = 0;
        }
        char entry[96];
        std::snprintf(entry, sizeof(entry), " %s[%d] %.1f ms;", name, tid, (ns - was) / 1e6);
        line += entry;
    }
    std::printf("%s\n", line.c_str());
}

void startThreadWatcher()
{
    std::thread([]() {
        std::vector<ThreadTimes> ring;
        qint64 reportedBeat = -1;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ring.push_back(sampleThreads());
            if (ring.size() > 6)
                ring.erase(ring.begin());
            const qint64 last = g_lastBeatNs.load();
            if (last != reportedBeat && steadyNs() - last > 12000000 && ring.size() == 6) {
                reportedBeat = last;
                printThreadsBetween(ring.front(), ring.back());
            }
        }
    }).detach();
}

void startStackWatcher()
{
    static bool started = false;
    if (std::exchange(started, true))
        return;
    g_windowThread = pthread_self();
    g_lastBeatNs = steadyNs();
    signal(SIGUSR2, printStack);
    std::thread([]() {
        qint64 sampledBeat = -1;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const qint64 last = g_lastBeatNs.load();
            if (last != sampledBeat && steadyNs() - last > 8000000) {
                sampledBeat = last;
                pthread_kill(g_windowThread, SIGUSR2);
            }
        }
    }).detach();
}

// With VANTIX_BENCH_TRACE set, every event the window thread handles is timed, and a gap over the
// goal prints what ran in it: to find what holds the window, not part of the figures.
class CTracedApp : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_bTrace || m_nDepth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_nDepth;
        const qint64 start = m_clock.nsecsElapsed();
        const qint64 cpuStart = threadCpuNs();
        // A receiver may delete itself in its event (a single-shot timer does): only the guard tells.
        const QPointer<QObject> alive(receiver);
        const QMetaObject *kind = receiver->metaObject();
        const int type = int(event->type());
        const bool done = QApplication::notify(receiver, event);
        const qint64 took = m_clock.nsecsElapsed() - start;
        const qint64 cpuTook = threadCpuNs() - cpuStart;
        --m_nDepth;
        // Per kind over the whole run, by the thread's processor time (a wait for a processor is not
        // the event's).
        Kind &sum = m_kinds[qMakePair(kind, type)];
        ++sum.count;
        sum.ns += cpuTook;
        sum.maxNs = std::max(sum.maxNs, cpuTook);
        if (cpuTook > 2000000)
            ++sum.over2ms;
        ++m_nEvents;
        m_nEventNs += took;
        if (took <= 200000) {
            // The small ones summed by class and type: many of them can add up to a stall too.
            Kind &small = m_small[qMakePair(kind, type)];
            ++small.count;
            small.ns += took;
        } else if (m_events.size() < 200) {
            QString name = QString::fromLatin1(kind->className());
            if (!alive)
                name += QStringLiteral(" (deleted in the event)");
            else if (!receiver->objectName().isEmpty())
                name += QLatin1Char('/') + receiver->objectName();
            for (QObject *owner = alive ? receiver->parent() : nullptr; owner && receiver->objectName().isEmpty();
                 owner = owner->parent()) {
                name += QStringLiteral("<") + QString::fromLatin1(owner->metaObject()->className());
                if (!owner->objectName().isEmpty())
                    break;
            }
            // Where in the gap it started, so that the time between events shows too.
            m_events.append(QStringLiteral("at +%1 ms: %2 type %3 %4 ms")
                                .arg((start - m_nGapStartNs) / 1e6, 0, 'f', 2)
                                .arg(name)
                                .arg(type)
                                .arg(took / 1e6, 0, 'f', 2));
        }
        return done;
    }
    void startTrace()
    {
        m_kinds.clear();
        m_bTrace = qEnvironmentVariableIsSet("VANTIX_BENCH_TRACE");
        m_clock.start();
    }
    bool tracing() const { return m_bTrace; }
    // The kinds of events of the run that took the most processor time, then forgets them.
    void printKinds()
    {
        if (!m_bTrace)
            return;
        QVector<QPair<QPair<const QMetaObject *, int>, Kind>> kinds;
        for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it)
            kinds.append(qMakePair(it.key(), it.value()));
        std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) { return a.second.ns > b.second.ns; });
        std::printf("  event kinds by processor time (count, total ms, longest ms, over 2 ms):\n");
        for (int i = 0; i < kinds.size() && i < 15; ++i) {
            const Kind &k = kinds.at(i).second;
            std::printf("    %s type %d: %d, %.1f, %.2f, %d\n", kinds.at(i).first.first->className(),
                        kinds.at(i).first.second, k.count, k.ns / 1e6, k.maxNs / 1e6, k.over2ms);
        }
        m_kinds.clear();
    }
    void forgetKinds() { m_kinds.clear(); }
    // What ran since the last beat: the events over 0.2 ms, and how many ran in all for how long; emptied.
    // The time outside every event is the event loop's own (polling, timer lists) and what the
    // thread was not given.
    QStringList takeEvents()
    {
        QStringList events;
        events.swap(m_events);
        const qint64 now = m_clock.nsecsElapsed();
        events.prepend(QStringLiteral("%1 events, %2 ms in all, %3 ms outside any event")
                           .arg(m_nEvents)
                           .arg(m_nEventNs / 1e6, 0, 'f', 2)
                           .arg((now - m_nGapStartNs - m_nEventNs) / 1e6, 0, 'f', 2));
        for (auto it = m_small.cbegin(); it != m_small.cend(); ++it) {
            if (it->ns > 500000)
                events.append(QStringLiteral("small: %1 type %2 x%3 %4 ms")
                                  .arg(QString::fromLatin1(it.key().first->className()))
                                  .arg(it.key().second)
                                  .arg(it->count)
                                  .arg(it->ns / 1e6, 0, 'f', 2));
        }
        m_small.clear();
        m_nEvents = 0;
        m_nEventNs = 0;
        m_nGapStartNs = now;
        return events;
    }

private:
    bool m_bTrace = false;
    int m_nDepth = 0;
    QElapsedTimer m_clock;
    QStringList m_events;
    int m_nEvents = 0;
    qint64 m_nEventNs = 0;
    qint64 m_nGapStartNs = 0;
    // Events of one receiver class and type, summed.
    struct Kind
    {
        int count = 0;
        qint64 ns = 0;
        qint64 maxNs = 0;
        int over2ms = 0;
    };
    // The small events of the gap by wall time, and every event of the run by processor time.
    QHash<QPair<const QMetaObject *, int>, Kind> m_small;
    QHash<QPair<const QMetaObject *, int>, Kind> m_kinds;
};

// A window gap over 3 ms: its span on the steady clock (ns) and how long the thread waited in it for a
// processor.
struct LongGap
{
    qint64 start = 0;
    qint64 end = 0;
    qint64 waitedNs = 0;
};

// Gaps between the beats of a 1 ms timer on the window thread: the longest, less the beat, is the
// longest time the window could not answer; all of them give the 99th percentile.
class CStallMeter
{
public:
    CStallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        m_gapsUs.reserve(1 << 16);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { beat(); });
        m_clock.start();
        m_lastCpuNs = threadCpuNs();
        m_lastProcessCpuNs = processCpuNs();
        m_lastWaitedNs = m_runQueue.ns();
        // The time the thread sleeps in its loop waiting for events: a gap spent there with the beat due
        // is the machine waking the thread late, not work of the program.
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_timer,
                         [this]() { m_asleepSinceNs = m_clock.nsecsElapsed(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &m_timer, [this]() {
            if (m_asleepSinceNs >= 0)
                m_asleepNs += m_clock.nsecsElapsed() - std::exchange(m_asleepSinceNs, -1);
        });
        m_timer.start();
        if (qgetenv("VANTIX_BENCH_TRACE") == "2")
            startStackWatcher();
        static bool threadWatcher = false;
        if (qgetenv("VANTIX_BENCH_TRACE") == "3" && !std::exchange(threadWatcher, true))
            startThreadWatcher();
    }
    double longestMs() const { return std::max(0.0, m_longestNs / 1e6 - 1.0); }
    // The gaps over 3 ms, as spans of the steady clock (ns).
    const std::vector<LongGap> &longGaps() const { return m_longGaps; }
    // The longest gap less the time the thread waited for a processor in it.
    double longestOwnMs() const { return std::max(0.0, m_longestOwnNs / 1e6 - 1.0); }
    // The longest gap less the time the thread slept in it waiting for events.
    double longestAwakeMs() const { return m_longestAwakeNs / 1e6; }
    double percentileMs(double share) const
    {
        if (m_gapsUs.empty())
            return 0;
        std::vector<qint64> gaps = m_gapsUs;
        const size_t at = std::min(gaps.size() - 1, size_t(share * double(gaps.size())));
        std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(at), gaps.end());
        return std::max(0.0, gaps.at(at) / 1e3 - 1.0);
    }

private:
    void beat()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        auto *app = static_cast<CTracedApp *>(QCoreApplication::instance());
        const qint64 processCpu = app->tracing() ? processCpuNs() : 0;
        const qint64 waited = m_runQueue.ns();
        const qint64 gap = now - m_lastNs;
        m_longestOwnNs = std::max(m_longestOwnNs, gap - (waited - m_lastWaitedNs));
        m_longestAwakeNs = std::max(m_longestAwakeNs, gap - (m_asleepNs - m_lastAsleepNs));
        const qint64 steadyNow = steadyNs();
        g_lastBeatNs = steadyNow;
        if (gap > 3000000)
            m_longGaps.push_back({steadyNow - gap, steadyNow, waited - m_lastWaitedNs});
        m_longestNs = std::max(m_longestNs, gap);
        m_gapsUs.push_back(gap / 1000);
        const QStringList events = app->takeEvents();
        if (app->tracing() && gap / 1e6 - 1.0 > m_traceOverMs) {
            std::printf("  gap %.1f ms at %.3f s (window thread busy %.1f ms, waiting for a processor %.1f ms, "
                        "asleep waiting for events %.1f ms, other threads busy %.1f ms)\n",
                        gap / 1e6, now / 1e9, (cpu - m_lastCpuNs) / 1e6, (waited - m_lastWaitedNs) / 1e6,
                        (m_asleepNs - m_lastAsleepNs) / 1e6,
                        ((processCpu - m_lastProcessCpuNs) - (cpu - m_lastCpuNs)) / 1e6);
            for (const QString &event : events)
                std::printf("    %s\n", qPrintable(event));
        }
        m_lastNs = now;
        m_lastCpuNs = cpu;
        m_lastProcessCpuNs = processCpu;
        m_lastWaitedNs = waited;
        m_lastAsleepNs = m_asleepNs;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_lastProcessCpuNs = 0;
    qint64 m_lastWaitedNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestOwnNs = 0;
    qint64 m_asleepSinceNs = -1;
    qint64 m_asleepNs = 0;
    qint64 m_lastAsleepNs = 0;
    qint64 m_longestAwakeNs = 0;
    CRunQueueWait m_runQueue;
    std::vector<qint64> m_gapsUs;
    std::vector<LongGap> m_longGaps;
    // VANTIX_BENCH_TRACE_MS: the gaps traced, those over the goal unless set lower.
    const double m_traceOverMs = qEnvironmentVariableIsSet("VANTIX_BENCH_TRACE_MS")
                                     ? qEnvironmentVariable("VANTIX_BENCH_TRACE_MS").toDouble()
                                     : kStallGoalMs;
};

// The machine's own stalls, for reference: a thread of its own that only sleeps 1 ms at a time, as the
// window's beat does, and does nothing else. Its longest gap is what the scheduler (and, in a virtual
// machine, the host) alone held a thread that asked to run after 1 ms; a window stall near it is not
// the program's.
class CIdleThreadMeter
{
public:
    CIdleThreadMeter()
        : m_thread([this]() { run(); })
    {}
    ~CIdleThreadMeter() { stop(); }
    CIdleThreadMeter(const CIdleThreadMeter &) = delete;
    CIdleThreadMeter &operator=(const CIdleThreadMeter &) = delete;
    // Stops the thread; then its longest gap and the spans (steady clock, ns) it was held past its 1 ms.
    void stop()
    {
        if (!std::exchange(m_bStopped, true)) {
            m_bStop = true;
            m_thread.join();
        }
    }
    double longestMs() const { return std::max(0.0, m_longestNs / 1e6 - 1.0); }
    const std::vector<std::pair<qint64, qint64>> &heldSpans() const { return m_held; }

private:
    void run()
    {
        m_held.reserve(1 << 14);
        qint64 last = steadyNs();
        while (!m_bStop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const qint64 now = steadyNs();
            m_longestNs = std::max(m_longestNs, now - last);
            if (now - last > 2000000)
                m_held.emplace_back(last + 1000000, now);
            last = now;
        }
    }

    std::atomic<bool> m_bStop{false};
    bool m_bStopped = false;
    // Written by the thread only, read after stop().
    qint64 m_longestNs = 0;
    std::vector<std::pair<qint64, qint64>> m_held;
    std::thread m_thread;
};

// The longest window stall less what the machine held it in it: the larger of its wait for a
// processor and the time the idle thread was held too (a virtual machine's host stops every thread,
// a busy processor only the one queued on it). An estimate of the program's own share.
double longestStallLessMachineMs(const std::vector<LongGap> &windowGaps,
                                 const std::vector<std::pair<qint64, qint64>> &machineHeld)
{
    qint64 longest = 0;
    for (const LongGap &gap : windowGaps) {
        qint64 shared = 0;
        for (const auto &[heldFrom, heldTo] : machineHeld)
            shared += std::max<qint64>(0, std::min(gap.end, heldTo) - std::max(gap.start, heldFrom));
        longest = std::max(longest, gap.end - gap.start - std::max(shared, gap.waitedNs));
    }
    return std::max(0.0, longest / 1e6 - 1.0);
}

struct RunResult
{
    double measuredMs = 0;
    double floorMs = 0;
    double stallMs = 0;
    double gap99Ms = 0;
    double ownStallMs = 0;
    double awakeStallMs = 0;
    double idleThreadStallMs = 0;
    double ownShareStallMs = 0;
    int shown = 0;
    int openHandles = 0;
};

// firstWaiting: where the last look found a row still waiting. Once every device is listed the rows
// keep their places and only go from waiting to done, so each look starts there.
bool everyRowShowsResult(CBasicMainWgt &page, int count, int &firstWaiting)
{
    // What the table shows: the filtered list the page slices its rows from (every device, as nothing
    // is filtered out). Not the store's size: that takes the store's lock, which the discovery thread
    // holds while it lists answers, and the look would stall the window it measures.
    const CSharedBeanList &rows = page.getFilterDevList();
    if (rows.size() < count)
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

// kept: where given, takes the page with the search's devices listed, for the page's other actions.
RunResult runSearch(int count, int calls, std::unique_ptr<CBasicMainWgt> *kept = nullptr)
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
    CIdleThreadMeter machine;
    QElapsedTimer clock;
    clock.start();
    static_cast<CTracedApp *>(QCoreApplication::instance())->forgetKinds();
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
    result.gap99Ms = stalls.percentileMs(0.99);
    result.ownStallMs = stalls.longestOwnMs();
    result.awakeStallMs = stalls.longestAwakeMs();
    machine.stop();
    result.idleThreadStallMs = machine.longestMs();
    result.ownShareStallMs = longestStallLessMachineMs(stalls.longGaps(), machine.heldSpans());
    result.shown = page->getFilterDevList().size();
    result.openHandles = ORVEX_Sim_OpenHandleCount();
    static_cast<CTracedApp *>(QCoreApplication::instance())->printKinds();
    if (kept)
        *kept = std::move(page);
    return result;
}

// One of the page's actions as the user waits on it: started on a turn of the window's event loop,
// measured until done() holds and then 200 ms more, so that the repaints it leads to are in it too.
struct ActionResult
{
    double tookMs = 0;
    double stallMs = 0;
    double ownShareStallMs = 0;
    double idleThreadStallMs = 0;
    bool done = false;
};

ActionResult runAction(const std::function<void()> &start, const std::function<bool()> &done)
{
    constexpr qint64 kTimeoutMs = 60000;
    constexpr qint64 kAfterMs = 200;
    ActionResult result;
    static_cast<CTracedApp *>(QCoreApplication::instance())->forgetKinds();
    CStallMeter stalls;
    CIdleThreadMeter machine;
    QElapsedTimer clock;
    QElapsedTimer after;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&]() {
        clock.start();
        start();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (!clock.isValid())
            return;
        if (!after.isValid() && (done() || clock.elapsed() > kTimeoutMs)) {
            result.done = done();
            result.tookMs = double(clock.elapsed());
            after.start();
        }
        if (after.isValid() && after.elapsed() >= kAfterMs)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    result.stallMs = stalls.longestMs();
    machine.stop();
    result.idleThreadStallMs = machine.longestMs();
    result.ownShareStallMs = longestStallLessMachineMs(stalls.longGaps(), machine.heldSpans());
    static_cast<CTracedApp *>(QCoreApplication::instance())->printKinds();
    return result;
}

bool printAction(const char *name, const ActionResult &run)
{
    std::printf("%s: %.1f ms (goal %.0f) (took %.0f ms, longest stall %.1f ms, idle thread %.1f ms%s)\n", name,
                run.ownShareStallMs, kStallGoalMs, run.tookMs, run.stallMs, run.idleThreadStallMs,
                run.done ? "" : ", NOT DONE");
    return run.done && run.ownShareStallMs <= kStallGoalMs;
}

// The page's other actions over the devices the search listed: Save Device into a new project,
// opening that project, going back to the default project, and selecting all rows of the table page
// through the check column's header and clearing them again. Each prints its longest window stall less
// what the machine held it.
bool runPageActions(CBasicMainWgt &page, int count)
{
    bool met = true;
    CProjectBean project;
    project.strProName = QStringLiteral("bench %1").arg(count);
    if (CProManager::instance()->AddProElement(project) != 0) {
        std::fprintf(stderr, "project not added\n");
        return false;
    }
    qint64 projectId = -1;
    QList<CProjectBean> projects;
    CProManager::instance()->GetProElements(projects);
    for (const CProjectBean &each : qAsConst(projects)) {
        if (each.strProName == project.strProName)
            projectId = each.llProId;
    }

    // Save Device: the dialog's count of the devices to save, then the click on the project.
    bool saved = false;
    const QMetaObject::Connection savedConnection =
        QObject::connect(page.projects().sqlQueue(), &CDevListSqlQueue::sigTaskFinished,
                         [&saved](int kind, int, const QList<CProjectBean> &) {
                             if (kind == SQL_SAVE_PROJECT)
                                 saved = true;
                         });
    met = printAction(qPrintable(QStringLiteral("save device %1").arg(count)),
                      runAction(
                          [&]() {
                              page.projects().prepareSaveDevList();
                              QTimer::singleShot(0, &page, [&]() { page.projects().slotSaveToPro(projectId); });
                          },
                          [&]() { return saved; })) &&
          met;
    QObject::disconnect(savedConnection);
    const int stored = CDevManager::instance()->GetProDevList(projectId).size();
    std::printf("save device %d devices stored: %d\n", count, stored);
    met = met && stored == count;

    const auto allShown = [&page, count]() { return page.getFilterDevList().size() == count; };
    met = printAction(qPrintable(QStringLiteral("open project %1").arg(count)),
                      runAction([&]() { page.projects().switchProject(int(projectId)); }, allShown)) &&
          met;
    met = printAction(
              qPrintable(QStringLiteral("open default project %1").arg(count)),
              runAction([&]() { page.projects().switchProject(int(CBasicMainWgt::kDefaultProjectId)); }, allShown)) &&
          met;

    auto *view = page.findChild<QTableView *>();
    auto *model = view ? qobject_cast<CVXTableModel *>(view->model()) : nullptr;
    if (!model)
        return false;
    const int rows = model->rowCount();
    const auto pressCheckHeader = [view]() { emit view->horizontalHeader()->sectionPressed(CVXTableModel::COL_CHECK); };
    met = printAction(qPrintable(QStringLiteral("select all %1 rows").arg(rows)),
                      runAction(pressCheckHeader, [&]() { return model->selectedIds().size() == rows; })) &&
          met;
    met = printAction(qPrintable(QStringLiteral("clear selection %1 rows").arg(rows)),
                      runAction(pressCheckHeader, [&]() { return model->selectedIds().isEmpty(); })) &&
          met;
    return met;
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
    CTracedApp app(argc, argv);
    app.startTrace();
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
        std::unique_ptr<CBasicMainWgt> page;
        const RunResult run = runSearch(count, calls, count == 10000 ? &page : nullptr);
        const double ratio = run.floorMs / run.measuredMs;
        std::printf("search %d floor ms: %.0f\n", count, run.floorMs);
        std::printf("search %d to last result ms: %.0f (rows shown %d)\n", count, run.measuredMs, run.shown);
        std::printf("search %d ratio floor/measured: %.3f (goal >= %.1f)\n", count, ratio, kRatioGoal);
        std::printf("search %d longest window stall ms: %.1f (reference: includes the machine waking the thread "
                    "late, no goal)\n",
                    count, run.stallMs);
        std::printf("search %d longest window stall awake ms: %.1f (goal <= %.0f)\n", count, run.awakeStallMs,
                    kStallGoalMs);
        std::printf("search %d 99th percentile window gap ms: %.2f (goal <= %.0f)\n", count, run.gap99Ms, kStallGoalMs);
        std::printf("search %d longest window stall less run-queue wait ms: %.1f (goal <= %.0f)\n", count,
                    run.ownStallMs, kStallGoalMs);
        std::printf("search %d longest stall of an idle thread ms: %.1f (reference: the machine's own, no goal)\n",
                    count, run.idleThreadStallMs);
        std::printf("search %d longest window stall less what the machine held it ms: %.1f (reference, no goal)\n",
                    count, run.ownShareStallMs);
        std::printf("search %d open handles at last result: %d (goal <= %d)\n", count, run.openHandles,
                    CDevProducer::kMaxRunning);
        met = met && ratio >= kRatioGoal && run.awakeStallMs <= kStallGoalMs && run.shown == count;
        if (count == 10000) {
            const double perDevice = double(statusBytes("VmHWM:") - before) / count;
            std::printf("search %d peak resident bytes per device: %.0f (goal <= %.0f)\n", count, perDevice,
                        kBytesPerDeviceGoal);
            met = met && perDevice <= kBytesPerDeviceGoal;
            met = runPageActions(*page, count) && met;
        }
    }
    return met ? 0 : 1;
}
