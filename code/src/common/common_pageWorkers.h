#pragma once

// The workers a page drives, each on a thread of its own. A worker added here is moved to a new thread
// that starts at once; the page reaches it only through queued signals. At destruction (or stop())
// every thread is stopped first and only then are the workers deleted, in the order they were added,
// so nothing a worker emits while it winds down reaches a page that is going away. The timers a worker
// left running are stopped in its thread as that thread ends, so deleting it does not stop them from
// the page's thread.

#include <QObject>

#include <type_traits>
#include <utility>
#include <vector>

class QThread;

class CPageWorkers
{
public:
    CPageWorkers() = default;
    ~CPageWorkers();
    CPageWorkers(const CPageWorkers &) = delete;
    CPageWorkers &operator=(const CPageWorkers &) = delete;

    // Takes the worker (it must have no parent), moves it to a new running thread and returns it.
    template<class TWorker> TWorker *add(TWorker *worker)
    {
        static_assert(std::is_base_of_v<QObject, TWorker>, "a worker is a QObject");
        addWorker(worker);
        return worker;
    }

    // Stops every thread (quit, then wait without limit) and deletes the workers and threads. Safe to
    // call twice; the destructor calls it.
    void stop();

private:
    void addWorker(QObject *worker);

    std::vector<std::pair<QThread *, QObject *>> m_workers;
};
