#include "common/common_pageWorkers.h"

#include <QThread>

CPageWorkers::~CPageWorkers()
{
    stop();
}

void CPageWorkers::addWorker(QObject *worker)
{
    auto *thread = new QThread();
    worker->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    m_workers.emplace_back(thread, worker);
}

void CPageWorkers::stop()
{
    for (const auto &entry : m_workers) {
        entry.first->quit();
        entry.first->wait();
    }
    for (const auto &entry : m_workers)
        delete entry.second;
    for (const auto &entry : m_workers)
        delete entry.first;
    m_workers.clear();
}
