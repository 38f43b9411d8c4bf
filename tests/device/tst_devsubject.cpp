/*
 * Tests the observer list behind CSubject: attach, detach and notify, and the log entry that a
 * notification leaves. Local observer types stand in for pages. Some only record items, one blocks
 * inside its callback to hold a notify open, and one detaches itself while being called. All tests
 * share one temporary application directory and the log thread singleton, so initTestCase must set
 * the log level there before the logger starts. The log tests flush that logger and then read its
 * file back as text.
 */
#include "device/dev_deviceBean.h"
#include "device/dev_plainBeans.h"
#include "device/dev_subject.h"

#include "common/vx_logThread.h"
#include "support/testenv.h"

#include <QFile>
#include <QSemaphore>
#include <QSettings>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Records what it receives, as a page's queue would.
template<typename T> class CRecordingObserver : public IObserver<T>
{
public:
    void Update(T &item) override
    {
        QMutexLocker locker(&m_mutex);
        // The append stores a copy, so what the notifier later does to its own item does not show
        // in the recorded list.
        m_items.append(item);
    }
    int count()
    {
        QMutexLocker locker(&m_mutex);
        return m_items.size();
    }
    // Hands out a copy of the list taken under the lock, so the caller can walk the result without
    // holding the mutex.
    QList<T> items()
    {
        QMutexLocker locker(&m_mutex);
        return m_items;
    }

private:
    QMutex m_mutex;
    QList<T> m_items;
};

stDiscoveryBean discoveryItem(const QString &ip)
{
    stDiscoveryBean item;
    item.strIP = ip;
    item.strSerialNum = QStringLiteral("SN-") + ip;
    item.strMac = QStringLiteral("02:00:00:00:00:01");
    return item;
}

} // namespace

class TestDevSubject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void attachAnswersCodes();
    void notifyCallsObserversInAttachOrder();
    void detachStopsDeliveryAndIgnoresStrangers();
    void notifyWithoutObserversStillLogs();
    void detachWaitsForRunningNotify();
    void observerMayDetachItselfDuringNotify();
    void deviceBeanSubjectDeliversCopies();
    void destroyingSubjectLeavesObserversAlive();

private:
    QString readLog() const;

    // Created in initTestCase and deleted in cleanupTestCase. The pointer has no other owner.
    CTestAppDir *m_dir = nullptr;
};

void TestDevSubject::initTestCase()
{
    m_dir = new CTestAppDir;
    // Debug entries are below the default threshold; this test wants to see them.
    QSettings settings(m_dir->filePath("logconfig.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("LogLevelConfig/LogLevel"), 1);
    // The level has to be on disk before the logger is initialised below, so the settings are
    // written out now and not when the object goes out of scope.
    settings.sync();
    CVXLogThread::instance()->init();
}

void TestDevSubject::cleanupTestCase()
{
    // The log file lies inside the test directory, so the logger is shut down before the directory
    // object goes.
    CVXLogThread::instance()->shutdown();
    delete m_dir;
}

QString TestDevSubject::readLog() const
{
    // Entries are written by the log thread; without the flush a line just logged could still be
    // missing from the file.
    CVXLogThread::instance()->flush();
    QFile file(m_dir->filePath("log/client.log"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void TestDevSubject::attachAnswersCodes()
{
    CSubject<stDiscoveryBean> subject;
    CRecordingObserver<stDiscoveryBean> observer;
    // The codes fixed here are 2 for a null observer, 0 for success and 7 for one that is already
    // attached. A refused call leaves the count as it was.
    QCOMPARE(subject.attach(nullptr), 2);
    QCOMPARE(subject.observerCount(), 0);
    QCOMPARE(subject.attach(&observer), 0);
    QCOMPARE(subject.attach(&observer), 7);
    QCOMPARE(subject.observerCount(), 1);

    stDiscoveryBean item = discoveryItem(QStringLiteral("127.0.1.5"));
    subject.notify(item);
    // One delivery, not two: the refused second attach must not have added another entry.
    QCOMPARE(observer.count(), 1);
}

void TestDevSubject::notifyCallsObserversInAttachOrder()
{
    CSubject<stDiscoveryBean> subject;
    QStringList order;
    struct CNamed : IObserver<stDiscoveryBean>
    {
        QString name;
        QStringList *order = nullptr;
        void Update(stDiscoveryBean &item) override { order->append(name + QLatin1Char(':') + item.strIP); }
    } first, second, third;
    first.name = QStringLiteral("a");
    second.name = QStringLiteral("b");
    third.name = QStringLiteral("c");
    // Attached as b, a, c, which matches neither the names nor the order of declaration. A subject
    // that sorted its observers would fail the comparison below.
    for (CNamed *observer : {&second, &first, &third}) {
        observer->order = &order;
        QCOMPARE(subject.attach(observer), 0);
    }
    stDiscoveryBean item = discoveryItem(QStringLiteral("127.0.1.9"));
    subject.notify(item);
    QCOMPARE(order, QStringList(
                        {QStringLiteral("b:127.0.1.9"), QStringLiteral("a:127.0.1.9"), QStringLiteral("c:127.0.1.9")}));
}

void TestDevSubject::detachStopsDeliveryAndIgnoresStrangers()
{
    CSubject<stDiscoveryBean> subject;
    CRecordingObserver<stDiscoveryBean> kept, dropped, stranger;
    subject.attach(&kept);
    subject.attach(&dropped);
    // Detaching an observer that was not attached must leave the two real entries alone.
    subject.detach(&stranger);
    QCOMPARE(subject.observerCount(), 2);
    subject.detach(&dropped);
    QCOMPARE(subject.observerCount(), 1);

    stDiscoveryBean item = discoveryItem(QStringLiteral("127.0.1.6"));
    subject.notify(item);
    QCOMPARE(kept.count(), 1);
    QCOMPARE(dropped.count(), 0);
    QCOMPARE(stranger.count(), 0);
    // A detached observer may attach again and then receives again.
    QCOMPARE(subject.attach(&dropped), 0);
    subject.notify(item);
    QCOMPARE(dropped.count(), 1);
}

void TestDevSubject::notifyWithoutObserversStillLogs()
{
    CSubject<stDiscoveryBean> subject;
    stDiscoveryBean item = discoveryItem(QStringLiteral("127.0.1.77"));
    subject.notify(item);
    // With no observer attached, the line can only come from notify itself, so logging must not
    // depend on the list having entries.
    QVERIFY(readLog().contains(
        QStringLiteral("Discovery device: IP: 127.0.1.77, Serial Code: SN-127.0.1.77, MAC: 02:00:00:00:00:01.")));
}

void TestDevSubject::detachWaitsForRunningNotify()
{
    CSubject<stDiscoveryBean> subject;
    QSemaphore entered, release;
    struct CBlocking : IObserver<stDiscoveryBean>
    {
        QSemaphore *entered = nullptr;
        QSemaphore *release = nullptr;
        // Atomic because the notifier thread raises it and the test thread reads it.
        std::atomic<int> calls{0};
        void Update(stDiscoveryBean &) override
        {
            ++calls;
            entered->release();
            // Holds notify inside this callback until the test thread gives the permit.
            release->acquire();
        }
    } observer;
    observer.entered = &entered;
    observer.release = &release;
    subject.attach(&observer);

    std::thread notifier([&subject]() {
        stDiscoveryBean item = discoveryItem(QStringLiteral("127.0.1.8"));
        subject.notify(item);
    });
    // Returns once Update is running, so the detach started below is certain to meet a notify in
    // progress.
    entered.acquire();
    std::atomic<bool> detached{false};
    std::thread detacher([&]() {
        subject.detach(&observer);
        detached = true;
    });
    // Gives the detacher time to return too early. On a slow machine this can only hide an early
    // return; it cannot cause a false failure.
    QTest::qWait(50);
    QVERIFY2(!detached, "detach returned while the observer was still being called");
    // Must come before the joins: the notifier waits for this permit, and the detacher waits for
    // the notifier.
    release.release();
    notifier.join();
    detacher.join();
    QVERIFY(detached);

    stDiscoveryBean item = discoveryItem(QStringLiteral("127.0.1.8"));
    subject.notify(item);
    // The count stays at 1 because the second notify finds no observer. One still attached would
    // block on the semaphore, whose single permit is used up.
    QCOMPARE(observer.calls.load(), 1);
}

void TestDevSubject::observerMayDetachItselfDuringNotify()
{
    CSubject<stDiscoveryBean> subject;
    struct CSelfDetaching : IObserver<stDiscoveryBean>
    {
        CSubject<stDiscoveryBean> *subject = nullptr;
        int calls = 0;
        void Update(stDiscoveryBean &) override
        {
            ++calls;
            // This runs on the notifying thread itself. If detach waited here for the running
            // notify, as it does for a call from another thread, it would wait for itself.
            subject->detach(this);
        }
    } first;
    first.subject = &subject;
    CRecordingObserver<stDiscoveryBean> second;
    subject.attach(&first);
    subject.attach(&second);

    stDiscoveryBean item = discoveryItem(QStringLiteral("127.0.1.3"));
    subject.notify(item);
    subject.notify(item);
    QCOMPARE(first.calls, 1);
    // The observer behind the one that removed itself gets both items, so a removal during the
    // loop must not make notify skip the next entry.
    QCOMPARE(second.count(), 2);
}

void TestDevSubject::deviceBeanSubjectDeliversCopies()
{
    CSubject<CUIDeviceBean> subject;
    CRecordingObserver<CUIDeviceBean> observer;
    subject.attach(&observer);
    CUIDeviceBean bean;
    bean.m_strIP = QStringLiteral("127.0.1.44");
    bean.m_strSerialNum = QStringLiteral("SN44");
    bean.m_strMac = QStringLiteral("02:00:00:00:00:44");
    subject.notify(bean);
    // Changed after delivery, so the recorded bean must still hold 127.0.1.44.
    bean.m_strIP = QStringLiteral("changed");
    QCOMPARE(observer.count(), 1);
    QCOMPARE(observer.items().first().m_strIP, QStringLiteral("127.0.1.44"));
    QVERIFY(readLog().contains(QStringLiteral("Discovery device: IP: 127.0.1.44, Serial Code: SN44")));
}

void TestDevSubject::destroyingSubjectLeavesObserversAlive()
{
    // Declared outside the inner block so that it outlives the subject, which holds only a pointer
    // to it.
    CRecordingObserver<stDiscoveryBean> observer;
    {
        CSubject<stDiscoveryBean> subject;
        subject.attach(&observer);
        stDiscoveryBean item = discoveryItem(QStringLiteral("127.0.1.2"));
        subject.notify(item);
    }
    // Still a live object (AddressSanitizer would catch a freed one).
    stDiscoveryBean item = discoveryItem(QStringLiteral("127.0.1.1"));
    observer.Update(item);
    // One item came through the subject and one through the direct call.
    QCOMPARE(observer.count(), 2);
}

QTEST_GUILESS_MAIN(TestDevSubject)
#include "tst_devsubject.moc"
