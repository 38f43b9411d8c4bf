#include "common/common_pageWorkers.h"
#include "support/warningrecorder.h"

#include <QAtomicInt>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

// Records, in its destructor, whether its thread had already stopped, and counts the deliveries of a
// queued call so a test can see what still reaches it.
class Worker : public QObject
{
    Q_OBJECT
public:
    explicit Worker(QAtomicInt *threadStoppedAtDelete)
        : m_threadStoppedAtDelete(threadStoppedAtDelete)
    {}
    ~Worker() override { m_threadStoppedAtDelete->storeRelaxed(thread() && thread()->isFinished() ? 1 : 0); }

public slots:
    void work() { m_ranOn = QThread::currentThread(); }
    // Leaves a child timer and a timer of its own running in its thread, as a worker in the middle of
    // a delayed step does.
    void armTimers()
    {
        auto *timer = new QTimer(this);
        timer->start(60000);
        startTimer(60000);
    }

public:
    QThread *m_ranOn = nullptr;

private:
    QAtomicInt *m_threadStoppedAtDelete;
};

} // namespace

class TestPageWorkers : public QObject
{
    Q_OBJECT
private slots:
    void runsEachWorkerOnAThreadOfItsOwn();
    void deletesWorkersOnlyAfterTheirThreadsStopped();
    void stopsTimersLeftRunningInTheWorkersThread();
};

void TestPageWorkers::runsEachWorkerOnAThreadOfItsOwn()
{
    QAtomicInt stopped[2];
    CPageWorkers workers;
    Worker *first = workers.add(new Worker(&stopped[0]));
    Worker *second = workers.add(new Worker(&stopped[1]));
    QMetaObject::invokeMethod(first, &Worker::work, Qt::QueuedConnection);
    QMetaObject::invokeMethod(second, &Worker::work, Qt::QueuedConnection);
    QTRY_VERIFY(first->m_ranOn && second->m_ranOn);
    QVERIFY(first->m_ranOn != QThread::currentThread());
    QVERIFY(second->m_ranOn != QThread::currentThread());
    QVERIFY(first->m_ranOn != second->m_ranOn);
}

void TestPageWorkers::deletesWorkersOnlyAfterTheirThreadsStopped()
{
    QAtomicInt stopped[2] = {-1, -1};
    QPointer<Worker> first, second;
    {
        CPageWorkers workers;
        first = workers.add(new Worker(&stopped[0]));
        second = workers.add(new Worker(&stopped[1]));
        workers.stop();
        QVERIFY(first.isNull() && second.isNull());
        // A second stop (and the destructor) has nothing left to do.
        workers.stop();
    }
    QCOMPARE(stopped[0].loadRelaxed(), 1);
    QCOMPARE(stopped[1].loadRelaxed(), 1);
}

void TestPageWorkers::stopsTimersLeftRunningInTheWorkersThread()
{
    QAtomicInt stopped(-1);
    CWarningRecorder recorder;
    {
        CPageWorkers workers;
        Worker *worker = workers.add(new Worker(&stopped));
        QMetaObject::invokeMethod(worker, &Worker::armTimers, Qt::BlockingQueuedConnection);
        workers.stop();
    }
    QCOMPARE(stopped.loadRelaxed(), 1);
    QVERIFY2(recorder.warnings().isEmpty(), qPrintable(recorder.warnings().join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestPageWorkers)
#include "tst_pageworkers.moc"
