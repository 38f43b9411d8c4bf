#pragma once

// Device work off the window thread: a job is a function over values (a device's handle, a typed
// setting) that calls the device and returns a typed result. The runner runs it on its pool, at most
// kMaxJobs at once (more wait in the queue), and hands the result to the page or dialog that asked, on
// that receiver's thread. A receiver that is destroyed, or a job cancelled, before the result arrives
// never sees it: the result goes to the drop handler instead, so a session or stream the job opened is
// still closed. Pages start jobs and show results; they never call a device themselves.

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent>

#include <memory>
#include <type_traits>
#include <utility>

class QThreadPool;

// One started job as its receiver sees it. Copies share the job; all calls belong to the receiver's
// thread.
class CDevJob
{
public:
    CDevJob() = default;

    // True from the start until the result (or the drop) has been handed out.
    bool isRunning() const { return m_state && !m_state->done; }
    // The result will go to the drop handler, not to the receiver. A job that runs is not stopped: the
    // device call ends at its own time-out.
    void cancel()
    {
        if (m_state)
            m_state->cancelled = true;
    }

private:
    friend class CDevJobRunner;
    struct State
    {
        bool cancelled = false;
        bool done = false;
    };
    std::shared_ptr<State> m_state;
};

class CDevJobRunner
{
public:
    // The bound on device jobs running at once.
    static constexpr int kMaxJobs = 40;

    // The pool every device job runs on.
    static QThreadPool *pool();

    // Jobs started and not yet over: a job with a receiver until its result (or drop) has been handed
    // out, a detached one until it has run.
    static int pendingJobs();

    // Runs job() on the pool. Once it ends, onResult(result) runs on the receiver's thread, or, when the
    // receiver is gone or the job was cancelled, onDropped(result). For a job returning void both take
    // no argument. The job must own everything it touches (copies, values).
    template<class Job, class OnResult, class OnDropped>
    static CDevJob run(QObject *receiver, Job job, OnResult onResult, OnDropped onDropped)
    {
        using Result = std::invoke_result_t<Job>;
        CDevJob ticket;
        ticket.m_state = std::make_shared<CDevJob::State>();
        // The watcher outlives a receiver destroyed early, so the drop handler still runs; the
        // application owns it until then.
        auto *watcher = new QFutureWatcher<Result>(QCoreApplication::instance());
        jobStarted();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [watcher, state = ticket.m_state, guard = QPointer<QObject>(receiver),
                          onResult = std::move(onResult), onDropped = std::move(onDropped)]() mutable {
                             watcher->deleteLater();
                             state->done = true;
                             const bool deliver = guard && !state->cancelled;
                             if constexpr (std::is_void_v<Result>) {
                                 deliver ? onResult() : onDropped();
                             } else {
                                 const Result result = watcher->result();
                                 deliver ? onResult(result) : onDropped(result);
                             }
                             jobEnded();
                         });
        watcher->setFuture(QtConcurrent::run(pool(), std::move(job)));
        return ticket;
    }

    // The same with nothing to close when the result is dropped.
    template<class Job, class OnResult> static CDevJob run(QObject *receiver, Job job, OnResult onResult)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Job>>)
            return run(receiver, std::move(job), std::move(onResult), [] {});
        else
            return run(receiver, std::move(job), std::move(onResult), [](const auto &) {});
    }

    // Runs job() on the pool and waits for its result in a local event loop: the calling thread keeps
    // painting and turning its timers meanwhile, and the caller's next step still follows the device's
    // answer (a dialog that opens only once its device was read). The caller keeps the user's input away
    // meanwhile (a modal wait dialog). When the context is destroyed first, the wait ends with a
    // default result and *lost, when given, is set; the caller then touches nothing of the context.
    template<class Job> static std::invoke_result_t<Job> runAndWait(QObject *context, Job job, bool *lost = nullptr)
    {
        using Result = std::invoke_result_t<Job>;
        QEventLoop loop;
        QObject::connect(context, &QObject::destroyed, &loop, &QEventLoop::quit);
        auto answer = std::make_shared<std::pair<bool, Result>>(false, Result());
        run(context, std::move(job), [answer, &loop](const Result &result) {
            *answer = {true, result};
            loop.quit();
        });
        if (!answer->first)
            loop.exec();
        if (lost)
            *lost = !answer->first;
        return answer->second;
    }

    // Runs job() on the pool with no one waiting for it (a logout, a stop).
    template<class Job> static void runDetached(Job job)
    {
        jobStarted();
        QtConcurrent::run(pool(), [job = std::move(job)]() mutable {
            job();
            jobEnded();
        });
    }

private:
    static void jobStarted();
    static void jobEnded();
};
