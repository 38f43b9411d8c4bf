#include "device/dev_jobRunner.h"

#include <QThreadPool>

#include <atomic>

namespace {
std::atomic<int> g_pendingJobs{0};

struct CDevicePool : QThreadPool
{
    CDevicePool() { setMaxThreadCount(CDevJobRunner::kMaxJobs); }
};
} // namespace

QThreadPool *CDevJobRunner::pool()
{
    // Made on first use; at exit its destructor waits for the jobs it still holds.
    static CDevicePool devicePool;
    return &devicePool;
}

int CDevJobRunner::pendingJobs()
{
    return g_pendingJobs.load();
}

void CDevJobRunner::jobStarted()
{
    ++g_pendingJobs;
}

void CDevJobRunner::jobEnded()
{
    --g_pendingJobs;
}
