#pragma once

// A bounded first-in, first-out queue of device jobs over a thread pool of its own. Each job names its
// bound: it starts at once while fewer jobs than that run, else it waits behind the jobs queued before
// it, and a freed place goes to the first waiting job. Every job handed in is accounted for exactly
// once: it runs, or its notRun report is called instead, when its task cannot be started, when it runs
// out of memory (std::bad_alloc), or when the queue closes while it waits. Closing starts nothing
// more, waits for the jobs that run and then reports each waiting job. Jobs are handed in from any
// thread; run, notRun and ended are called on the pool's threads (notRun also on the caller's).

#include <QList>
#include <QMutex>
#include <QThreadPool>

#include <functional>

class CBoundedJobQueue
{
public:
    struct Job
    {
        int nBound = 1;                  // the job waits while this many jobs run
        int nTag = 0;                    // the caller's kind of job, for hasWaiting()
        std::function<void()> run;       // the work, on a pool thread
        std::function<void()> notRun;    // reports a job that did not run, or ran out of memory
        std::function<void(bool)> ended; // optional, after run once its place is free: true when no
                                         // job was waiting at that moment
    };

    explicit CBoundedJobQueue(int nThreads);
    // Closes the queue (see close()).
    ~CBoundedJobQueue();
    CBoundedJobQueue(const CBoundedJobQueue &) = delete;
    CBoundedJobQueue &operator=(const CBoundedJobQueue &) = delete;

    void submit(Job job);
    // Runs the work on the pool outside every bound (a file export that walks its own device list).
    // False, with nothing started, once the queue closes or when the task cannot be started.
    bool runUnbounded(std::function<void()> work);
    // Starts nothing further, waits for the running jobs and then calls notRun of every waiting job, in
    // their order. Jobs handed in afterwards are reported at once. Safe to call twice.
    void close();

    bool hasWaiting(int nTag) const;
    int runningCount() const;
    int waitingCount() const;

private:
    // Hands the job to the pool; the caller holds m_mutex and has counted the job as running. False,
    // with the count given back, when the task could not be started.
    bool start(const Job &job);
    void runTask(Job &job);

    mutable QMutex m_mutex; // guards the count, the waiting jobs and the closing flag
    QList<Job> m_waiting;
    int m_nRunning = 0;
    bool m_bClosing = false;
    // Declared last so that it is destroyed first; close() has already waited for it.
    QThreadPool m_pool;
};
