#pragma once

// A bounded queue of device jobs over a thread pool of its own. Each job names its bound: it starts at
// once while fewer jobs than that run, else it waits, and a freed place goes to the first waiting job.
// Waiting jobs stand in the order of their keys, first come first served within a key, so jobs that all
// leave the key empty wait first in, first out. Every job handed in is accounted for exactly once: it
// runs, or its notRun report is called instead, when its task cannot be started, when it runs out of
// memory (std::bad_alloc), or when the queue closes while it waits; a job taken out by takeWaiting() is
// the taker's to account for. Closing starts nothing more, waits for the jobs that run and then reports
// each waiting job. Jobs are handed in from any thread; run, notRun, ended and idle are called on the
// pool's threads (notRun and idle also on the caller's).

#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <QVariant>

#include <functional>

class CBoundedJobQueue
{
public:
    struct Job
    {
        int nBound = 1;                  // the job waits while this many jobs run
        int nTag = 0;                    // the caller's kind of job, for hasWaiting(), setBound(), takeWaiting()
        QString strKey;                  // waiting jobs stand in key order (QString's), in arrival order within
        QVariant value;                  // the caller's own value, handed back with the job by takeWaiting()
        std::function<void()> run;       // the work, on a pool thread
        std::function<void()> notRun;    // reports a job that did not run, or ran out of memory
        std::function<void(bool)> ended; // optional, after run once its place is free: true when no
                                         // job was waiting at that moment
        std::function<void()> idle;      // optional, after run, or after notRun when the job could not be
                                         // started: its end left nothing running and nothing waiting. Told
                                         // by exactly one job per such moment.
    };

    explicit CBoundedJobQueue(int nThreads);
    // Closes the queue (see close()).
    ~CBoundedJobQueue();
    CBoundedJobQueue(const CBoundedJobQueue &) = delete;
    CBoundedJobQueue &operator=(const CBoundedJobQueue &) = delete;

    void submit(Job job);
    // Hands in a batch as one: no job of it can end before the last is in, so the queue is never seen
    // idle, and idle never told, between two of its jobs.
    void submitAll(const QList<Job> &jobs);
    // Runs the work on the pool outside every bound (a file export that walks its own device list).
    // False, with nothing started, once the queue closes or when the task cannot be started.
    bool runUnbounded(std::function<void()> work);
    // Starts nothing further, waits for the running jobs and then calls notRun of every waiting job, in
    // their order. Jobs handed in afterwards are reported at once. Safe to call twice.
    void close();

    // Gives every waiting job of the tag the new bound and starts, in order, the waiting jobs that fit.
    // Jobs of the tag handed in later name their own bound.
    void setBound(int nTag, int nBound);
    // Takes the waiting jobs of the tag that accept (every one when none is given) out of the queue, in
    // their order; none of their callbacks is called.
    QList<Job> takeWaiting(int nTag, const std::function<bool(const Job &)> &accept = nullptr);

    bool hasWaiting(int nTag) const;
    int runningCount() const;
    int waitingCount() const;

private:
    // Hands the job to the pool; the caller holds m_mutex and has counted the job as running. False,
    // with the count given back, when the task could not be started.
    bool start(const Job &job);
    void runTask(Job &job);
    // Places a job among the waiting ones by its key; the caller holds m_mutex.
    void enqueue(const Job &job);
    // Starts waiting jobs from the front while the first fits its bound, at most nMax of them; jobs whose
    // task could not be started go to notStarted. The caller holds m_mutex.
    void startWaiting(int nMax, QList<Job> &notStarted);
    // True when nothing runs and nothing waits; the caller holds m_mutex.
    bool isIdle() const;

    mutable QMutex m_mutex; // guards the count, the waiting jobs and the closing flag
    QList<Job> m_waiting;
    int m_nRunning = 0;
    bool m_bClosing = false;
    // Declared last so that it is destroyed first; close() has already waited for it.
    QThreadPool m_pool;
};
