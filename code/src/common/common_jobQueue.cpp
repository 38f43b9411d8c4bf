/*
 * Runs jobs on a thread pool and holds back those whose bound is reached in a list sorted by key.
 * submit() and submitAll() either count a job as running and hand it to the pool through start(),
 * or put it in the list; runTask() executes it there, gives its place back and lets startWaiting()
 * refill it. m_mutex guards the count, the list and the closing flag. The jobs' own callbacks are
 * called after it is released, so they may hand in further jobs without a deadlock.
 */
#include "common/common_jobQueue.h"

#include <QMutexLocker>

#include <algorithm>
#include <limits>
#include <new>

CBoundedJobQueue::CBoundedJobQueue(int nThreads)
{
    m_pool.setMaxThreadCount(nThreads);
}

CBoundedJobQueue::~CBoundedJobQueue()
{
    close();
}

void CBoundedJobQueue::submit(Job job)
{
    bool bIdle = false;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_bClosing) {
            // A job that fits starts ahead of waiting ones with a smaller bound: with 3 running
            // and the front waiting job bound to 2, a new job bound to 5 starts now.
            if (m_nRunning >= job.nBound) {
                enqueue(job);
                return;
            }
            ++m_nRunning;
            if (start(job))
                return;
            bIdle = isIdle();
        }
    }
    job.notRun();
    if (bIdle && job.idle)
        job.idle();
}

void CBoundedJobQueue::submitAll(const QList<Job> &jobs)
{
    QList<Job> notRun;
    bool bIdle = false;
    {
        // A job started here ends only after this lock is given back.
        QMutexLocker lock(&m_mutex);
        if (m_bClosing) {
            notRun = jobs;
        } else {
            for (const Job &job : jobs) {
                if (m_nRunning >= job.nBound) {
                    enqueue(job);
                    continue;
                }
                ++m_nRunning;
                if (!start(job))
                    notRun.append(job);
            }
            bIdle = isIdle();
        }
    }
    for (Job &job : notRun)
        job.notRun();
    if (bIdle && !notRun.isEmpty() && notRun.constLast().idle)
        notRun.constLast().idle();
}

bool CBoundedJobQueue::runUnbounded(std::function<void()> work)
{
    // Held across the check and the start, so close() either has the work refused or waits for it.
    QMutexLocker lock(&m_mutex);
    if (m_bClosing)
        return false;
    try {
        m_pool.start(std::move(work));
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

void CBoundedJobQueue::close()
{
    QList<Job> notRun;
    {
        QMutexLocker lock(&m_mutex);
        m_bClosing = true;
        notRun.swap(m_waiting);
    }
    // Waited for without the lock, because each running job needs it in runTask() to give its
    // place back. A job that called close() would wait for itself.
    m_pool.waitForDone();
    for (Job &job : notRun)
        job.notRun();
}

void CBoundedJobQueue::setBound(int nTag, int nBound)
{
    QList<Job> notStarted;
    {
        QMutexLocker lock(&m_mutex);
        for (Job &job : m_waiting) {
            if (job.nTag == nTag)
                job.nBound = nBound;
        }
        if (!m_bClosing)
            startWaiting(std::numeric_limits<int>::max(), notStarted);
    }
    for (Job &job : notStarted)
        job.notRun();
}

QList<CBoundedJobQueue::Job> CBoundedJobQueue::takeWaiting(int nTag, const std::function<bool(const Job &)> &accept)
{
    QList<Job> taken;
    QMutexLocker lock(&m_mutex);
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->nTag == nTag && (!accept || accept(*it))) {
            taken.append(*it);
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

bool CBoundedJobQueue::hasWaiting(int nTag) const
{
    QMutexLocker lock(&m_mutex);
    for (const Job &job : m_waiting) {
        if (job.nTag == nTag)
            return true;
    }
    return false;
}

int CBoundedJobQueue::runningCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_nRunning;
}

int CBoundedJobQueue::waitingCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_waiting.size();
}

// The count includes jobs the pool holds until a thread is free, so it can exceed the number of
// threads.
bool CBoundedJobQueue::start(const Job &job)
{
    try {
        m_pool.start([this, job = Job(job)]() mutable { runTask(job); });
        return true;
    } catch (const std::bad_alloc &) {
        --m_nRunning;
        return false;
    }
}

void CBoundedJobQueue::runTask(Job &job)
{
    try {
        job.run();
    } catch (const std::bad_alloc &) {
        job.notRun();
    }
    QList<Job> notStarted;
    bool bNoneWaiting = false;
    bool bIdle = false;
    {
        QMutexLocker lock(&m_mutex);
        --m_nRunning;
        // Read before the freed place is refilled, so ended() gets false even when the last
        // waiting job starts just below.
        bNoneWaiting = m_waiting.isEmpty();
        // The place this job frees goes to one waiting job.
        if (!m_bClosing)
            startWaiting(1, notStarted);
        bIdle = isIdle();
    }
    for (Job &notStartedJob : notStarted)
        notStartedJob.notRun();
    if (job.ended)
        job.ended(bNoneWaiting);
    if (bIdle && job.idle)
        job.idle();
}

void CBoundedJobQueue::enqueue(const Job &job)
{
    // The common case, every key equal, appends without a search.
    if (m_waiting.isEmpty() || !(job.strKey < m_waiting.constLast().strKey)) {
        m_waiting.append(job);
        return;
    }
    // upper_bound lands behind equal keys, which keeps arrival order: a new "b" among "a", "b",
    // "b", "c" goes to index 3.
    const auto at = std::upper_bound(m_waiting.begin(), m_waiting.end(), job,
                                     [](const Job &a, const Job &b) { return a.strKey < b.strKey; });
    m_waiting.insert(at, job);
}

void CBoundedJobQueue::startWaiting(int nMax, QList<Job> &notStarted)
{
    int nStarted = 0;
    // Only the front job is tried, so one with a small bound holds back those behind it. A failed
    // start does not use up nMax, so the next job can get the place.
    while (nStarted < nMax && !m_waiting.isEmpty() && m_nRunning < m_waiting.constFirst().nBound) {
        Job next = m_waiting.takeFirst();
        ++m_nRunning;
        if (start(next))
            ++nStarted;
        else
            notStarted.append(next);
    }
}

bool CBoundedJobQueue::isIdle() const
{
    return m_nRunning == 0 && m_waiting.isEmpty();
}
