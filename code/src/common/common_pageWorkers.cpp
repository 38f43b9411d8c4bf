#include "common/common_pageWorkers.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>

namespace {

// Stops the timers of the object and its children. Runs in their thread, the only one allowed to stop
// them: a timer still registered when the object is deleted from another thread stays behind in the
// thread's timer list and draws Qt's "timers cannot be stopped from another thread" warning.
void stopTimersInOwnThread(QObject *object)
{
    QList<QObject *> objects = object->findChildren<QObject *>();
    objects.prepend(object);
    for (QObject *each : qAsConst(objects)) {
        // A QTimer remembers its id and would stop it again in its destructor: stop it through itself.
        if (auto *timer = qobject_cast<QTimer *>(each))
            timer->stop();
    }
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    for (QObject *each : qAsConst(objects)) {
        const auto timers = dispatcher->registeredTimers(each);
        for (const QAbstractEventDispatcher::TimerInfo &info : timers)
            each->killTimer(info.timerId);
    }
}

} // namespace

CPageWorkers::~CPageWorkers()
{
    stop();
}

void CPageWorkers::addWorker(QObject *worker)
{
    auto *thread = new QThread();
    worker->moveToThread(thread);
    // The worker is deleted from the page's thread once its own has stopped; what it left running there
    // is stopped as that thread ends, where it was started.
    QObject::connect(
        thread, &QThread::finished, worker, [worker] { stopTimersInOwnThread(worker); }, Qt::DirectConnection);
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
