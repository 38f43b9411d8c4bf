#pragma once

// Lets a large value go on a pool thread instead of the caller's: freeing a list or map of thousands
// of shared records takes milliseconds of the window thread. The value must own what it holds (an
// implicitly shared container, whose counts are atomic); the caller keeps nothing that points into it.
// The value is moved into one task that the pool owns and deletes after its run: no copy of it stays
// with the caller, so the last reference never goes on the caller's thread.

#include <QRunnable>
#include <QThreadPool>

#include <type_traits>
#include <utility>

template<class T> class CDropInWorkerTask : public QRunnable
{
public:
    explicit CDropInWorkerTask(T &&value)
        : m_value(std::move(value))
    {}
    void run() override { m_value = T(); }

private:
    T m_value;
};

template<class T> void dropInWorker(T &&value)
{
    using Held = std::decay_t<T>;
    Held held(std::forward<T>(value));
    QThreadPool::globalInstance()->start(new CDropInWorkerTask<Held>(std::move(held)));
}
