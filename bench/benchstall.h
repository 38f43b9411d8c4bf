#pragma once

// What the window benchmarks share about stalls of the window thread: the beat that finds them, the
// thread's own processor time within each, and a run of the benchmark both offscreen and under X.
//
// A stall is a gap between two beats of a 1 ms timer on the window thread. Its length depends on the
// machine (a loaded machine holds a thread waiting for a processor); the processor time the window
// thread itself spent within it does not, so that is the figure held to the goal: the program's own
// work in one stall.

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchstall {

constexpr double kOwnCpuGoalMs = 16.0;

// The processor time the calling thread has used, in nanoseconds.
inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Beats a 1 ms timer on the window thread while it lives and keeps, of the gaps between beats, the
// longest (with the window thread's processor time in it) and the one holding the most of that time.
// The gap still open when it is read counts too: an action that held the thread and was over when it
// returned (a close) leaves the timer no turn to beat in.
class CStallBeat
{
public:
    CStallBeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { beat(); });
        m_clock.start();
        m_lastCpuNs = threadCpuNs();
        m_timer.start();
    }

    struct Figures
    {
        // The longest stall, less the beat, and the window thread's own processor time in it.
        double longestMs = 0;
        double ownInLongestMs = 0;
        // The most processor time the window thread spent within one stall.
        double mostOwnMs = 0;
    };

    Figures figures() const
    {
        Figures out;
        qint64 longest = m_longestNs;
        qint64 ownInLongest = m_ownInLongestNs;
        qint64 mostOwn = m_mostOwnNs;
        const qint64 openNs = m_clock.nsecsElapsed() - m_lastNs;
        const qint64 openCpuNs = threadCpuNs() - m_lastCpuNs;
        if (openNs > longest) {
            longest = openNs;
            ownInLongest = openCpuNs;
        }
        mostOwn = std::max(mostOwn, openCpuNs);
        out.longestMs = std::max(0.0, longest / 1e6 - 1.0);
        out.ownInLongestMs = ownInLongest / 1e6;
        out.mostOwnMs = mostOwn / 1e6;
        return out;
    }

private:
    void beat()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        const qint64 gap = now - m_lastNs;
        const qint64 own = cpu - m_lastCpuNs;
        if (gap > m_longestNs) {
            m_longestNs = gap;
            m_ownInLongestNs = own;
        }
        m_mostOwnNs = std::max(m_mostOwnNs, own);
        m_lastNs = now;
        m_lastCpuNs = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_ownInLongestNs = 0;
    qint64 m_mostOwnNs = 0;
};

// "name: own cpu X ms in one stall (goal 16); longest stall Y ms, own cpu Z ms in it", and whether the
// goal is met.
inline bool printStall(const char *name, const CStallBeat::Figures &f, const char *note = "")
{
    std::printf("%s: own cpu %.1f ms in one stall (goal %.0f); longest stall %.1f ms, own cpu %.1f ms in it%s\n", name,
                f.mostOwnMs, kOwnCpuGoalMs, f.longestMs, f.ownInLongestMs, note);
    return f.mostOwnMs <= kOwnCpuGoalMs;
}

namespace detail {

inline bool onPath(const char *program)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= dirs.size()) {
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::string candidate = dirs.substr(from, to - from) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

// Starts argv with the environment changed by the given pairs; its pid, or -1.
inline pid_t spawn(char *const argv[], const std::vector<std::pair<std::string, std::string>> &env, bool quiet = false)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (const auto &[key, value] : env)
        setenv(key.c_str(), value.c_str(), 1);
    if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    execvp(argv[0], argv);
    _exit(127);
}

inline int waitFor(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid)
        return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

inline void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A private X server (Xvfb) of its own display number, read from -displayfd; its pid and display.
inline std::pair<pid_t, std::string> startXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, {}};
    const std::string fd = std::to_string(fds[1]);
    char *const argv[] = {
        const_cast<char *>("Xvfb"),      const_cast<char *>("-displayfd"), const_cast<char *>(fd.c_str()),
        const_cast<char *>("-screen"),   const_cast<char *>("0"),          const_cast<char *>("1366x768x24"),
        const_cast<char *>("-nolisten"), const_cast<char *>("tcp"),        nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (pid <= 0 || number.empty()) {
        stop(pid);
        return {-1, {}};
    }
    return {pid, ":" + number};
}

} // namespace detail

// Runs the benchmark twice when QT_QPA_PLATFORM does not say where: offscreen, then under X (xcb on a
// private Xvfb, with openbox as window manager when it is installed; left out, with a line saying so,
// when Xvfb is not installed). Returns the exit code for main (the worse of the two runs), or -1 when
// the platform is set and this process is the one to run.
inline int runOffscreenAndUnderX(char *argv[])
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return -1;
    std::fflush(stdout);
    int worst = detail::waitFor(detail::spawn(argv, {{"QT_QPA_PLATFORM", "offscreen"}}));
    if (!detail::onPath("Xvfb")) {
        std::printf("platform xcb: not run (no Xvfb installed)\n");
        return worst;
    }
    const auto [server, display] = detail::startXvfb();
    if (server <= 0) {
        std::printf("platform xcb: not run (Xvfb did not start)\n");
        return std::max(worst, 2);
    }
    pid_t wm = -1;
    if (detail::onPath("openbox")) {
        char *const wmArgv[] = {const_cast<char *>("openbox"), nullptr};
        wm = detail::spawn(wmArgv, {{"DISPLAY", display}}, true);
        usleep(500000);
    }
    std::fflush(stdout);
    const int underX = detail::waitFor(detail::spawn(argv, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}}));
    detail::stop(wm);
    detail::stop(server);
    return std::max(worst, underX);
}

// "platform: offscreen" or "platform: xcb on :N (window manager ...)": the first line of a run.
inline void printPlatform(const QString &platform)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (platform == QLatin1String("xcb"))
        std::printf("platform: xcb on %s\n", display.constData());
    else
        std::printf("platform: %s\n", qPrintable(platform));
}

} // namespace benchstall
