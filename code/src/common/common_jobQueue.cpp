#include "common/common_jobQueue.h"

#include <QMutexLocker>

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
    {
        QMutexLocker lock(&m_mutex);
        if (!m_bClosing) {
            if (m_nRunning >= job.nBound) {
                m_waiting.append(job);
                return;
            }
            ++m_nRunning;
            if (start(job))
                return;
        }
    }
    job.notRun();
}

bool CBoundedJobQueue::runUnbounded(std::function<void()> work)
{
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
    m_pool.waitForDone();
    for (Job &job : notRun)
        job.notRun();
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
    {
        QMutexLocker lock(&m_mutex);
        --m_nRunning;
        bNoneWaiting = m_waiting.isEmpty();
        while (!m_bClosing && !m_waiting.isEmpty() && m_nRunning < m_waiting.constFirst().nBound) {
            Job next = m_waiting.takeFirst();
            ++m_nRunning;
            if (start(next))
                break;
            notStarted.append(next);
        }
    }
    for (Job &notStartedJob : notStarted)
        notStartedJob.notRun();
    if (job.ended)
        job.ended(bNoneWaiting);
}
