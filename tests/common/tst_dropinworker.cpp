// Large values let go off the caller's thread: the value is handed over whole, so its contents are
// freed on a pool thread however quickly the pool runs, never by a copy the caller still held.

#include "common/common_dropInWorker.h"

#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// What the contents of a dropped value saw: copies made of the value, and the thread they were freed on.
struct Seen
{
    std::atomic<int> copies{0};
    std::atomic<Qt::HANDLE> freedOn{nullptr};
};

// Contents that record the thread that frees them.
struct Contents
{
    explicit Contents(Seen *s)
        : seen(s)
    {}
    ~Contents() { seen->freedOn.store(QThread::currentThreadId()); }
    Seen *seen;
};

// A value holding contents shared between its copies, as Qt's containers hold theirs.
struct SharedValue
{
    SharedValue() = default;
    explicit SharedValue(Seen *seen)
        : contents(std::make_shared<Contents>(seen))
    {}
    SharedValue(const SharedValue &other)
        : contents(other.contents)
    {
        if (contents)
            ++contents->seen->copies;
    }
    SharedValue(SharedValue &&other) noexcept = default;
    SharedValue &operator=(const SharedValue &other)
    {
        contents = other.contents;
        if (contents)
            ++contents->seen->copies;
        return *this;
    }
    SharedValue &operator=(SharedValue &&other) noexcept = default;

    std::shared_ptr<Contents> contents;
};

} // namespace

class TestDropInWorker : public QObject
{
    Q_OBJECT
private slots:
    void contentsAreFreedOnAPoolThreadWithoutACopy();
};

void TestDropInWorker::contentsAreFreedOnAPoolThreadWithoutACopy()
{
    // Several rounds: a copy kept by the caller would, in some of them, be the last one to go.
    for (int round = 0; round < 10; ++round) {
        Seen seen;
        dropInWorker(SharedValue(&seen));
        // No copy shares the contents with the caller, which holds nothing of them any more.
        QCOMPARE(seen.copies.load(), 0);
        QTRY_VERIFY(seen.freedOn.load() != nullptr);
        QVERIFY(seen.freedOn.load() != QThread::currentThreadId());
    }
    QThreadPool::globalInstance()->waitForDone();
}

QTEST_GUILESS_MAIN(TestDropInWorker)
#include "tst_dropinworker.moc"
