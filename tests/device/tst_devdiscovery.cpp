/*
 * Runs device discovery against the simulated fleet and decodes discovery records built by hand. A
 * test attaches queue observers to the subject of the CDevDiscovery singleton, starts a search
 * with discover(), lets settle() wait for the answers and then compares what the queues hold. The
 * singleton and the observers are shared by the whole run, so initTestCase() has to load the fleet
 * first, and cleanup() detaches and empties the observers after each test. The last two tests need
 * no search and call the callback and the record decoder directly.
 */
#include "device/dev_discovery.h"

#include "common/vx_logThread.h"
#include "support/testenv.h"
#include "support/testwaits.h"

#include <orvexsdk.h>
#include <orvexsim.h>

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QtTest>

#include <cstring>

namespace {

// A page's side of the discovery subject: copies each answer into its own queue.
class CQueueObserver : public IObserver<stDiscoveryBean>
{
public:
    void Update(stDiscoveryBean &item) override
    {
        QMutexLocker locker(&m_mutex);
        m_items.append(item);
    }
    int count()
    {
        QMutexLocker locker(&m_mutex);
        return m_items.size();
    }
    QList<stDiscoveryBean> items()
    {
        QMutexLocker locker(&m_mutex);
        return m_items;
    }
    // Works on the copy from items() and takes no lock itself: QMutex is not recursive by default,
    // so holding m_mutex here would deadlock inside items().
    QStringList sortedIps()
    {
        QStringList ips;
        for (const stDiscoveryBean &item : items())
            ips.append(item.strIP);
        ips.sort();
        return ips;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_items.clear();
    }

private:
    QMutex m_mutex;
    QList<stDiscoveryBean> m_items;
};

const char kFleet[] = R"({
  "settings": {"latencyMs": 0, "discoveryDelayMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.3.9", "serial": "D09"},
    {"ip": "127.0.3.10", "serial": "D10", "mac": "02:5A:00:03:00:10", "port": 8000, "type": 101,
     "model": "NVR%20X@R8", "name": "Hall%20%20recorder", "version": "V1.2", "extra": "xtra"},
    {"ip": "127.0.3.15", "serial": "D15", "type": 3},
    {"ip": "127.0.3.16", "serial": "D16", "faults": {"offline": true}},
    {"ip": "127.0.3.20", "serial": "D20", "type": 6},
    {"ip": "127.0.3.21", "serial": "D21"},
    {"ip": "127.0.4.15", "serial": "E15"}
  ]
})";

} // namespace

class TestDevDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void rangeReachesEveryAttachedObserverOnly_data();
    void rangeReachesEveryAttachedObserverOnly();
    void answerBecomesBeanWithBlanksForPercent20();
    void repeatedSearchDeliversAgain();
    void badRangeReturnsSdkFailure();
    void nullCallbackArgumentsAreIgnored();
    void recordTextsStayWithinTheirFields();

private:
    // Waits until the observer holds the expected number and a little longer for strays.
    static bool settle(CQueueObserver &observer, int expected);

    CTestAppDir *m_dir = nullptr;
    // Members, not locals: a failing QCOMPARE returns from the test at once, and the subject must
    // not be left with an observer that has gone out of scope.
    CQueueObserver m_first;
    CQueueObserver m_second;
    CQueueObserver m_detached;
};

void TestDevDiscovery::initTestCase()
{
    m_dir = new CTestAppDir;
    CVXLogThread::instance()->init();
    CDevDiscovery::instance()->init();
    // One less than sizeof, so the literal's closing zero byte is not passed as part of the JSON.
    QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)));
}

void TestDevDiscovery::cleanupTestCase()
{
    CVXLogThread::instance()->shutdown();
    delete m_dir;
}

// QtTest calls this after each test function and data row. Detaching comes before clearing, or a
// late answer could land in a queue that was just emptied and be counted by the next test. Some
// tests attach only m_first, so detach() is also called here for observers that are not attached.
void TestDevDiscovery::cleanup()
{
    CSubject<stDiscoveryBean> &subject = CDevDiscovery::instance()->m_oSubject;
    subject.detach(&m_first);
    subject.detach(&m_second);
    subject.detach(&m_detached);
    m_first.clear();
    m_second.clear();
    m_detached.clear();
}

bool TestDevDiscovery::settle(CQueueObserver &observer, int expected)
{
    // The count covers everything since the last clear(), so expected is a running total and not
    // the answers of the latest search.
    if (!QTest::qWaitFor([&]() { return observer.count() >= expected; }, kTestWaitMs))
        return false;
    QTest::qWait(100);
    return observer.count() == expected;
}

void TestDevDiscovery::rangeReachesEveryAttachedObserverOnly_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("range with offline device and both ends")
        << "127.0.3.10"
        << "127.0.3.20" << QStringList({"127.0.3.10", "127.0.3.15", "127.0.3.20"});
    QTest::newRow("single address") << "127.0.4.15"
                                    << "127.0.4.15" << QStringList({"127.0.4.15"});
    QTest::newRow("automatic search") << "0.0.0.0"
                                      << "0.0.0.0"
                                      << QStringList({"127.0.3.10", "127.0.3.15", "127.0.3.20", "127.0.3.21",
                                                      "127.0.3.9", "127.0.4.15"});
}

void TestDevDiscovery::rangeReachesEveryAttachedObserverOnly()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, expected);
    // Both sides are compared sorted, so the order of arrival does not matter, while a duplicate
    // answer still makes the lists differ.
    expected.sort();

    CSubject<stDiscoveryBean> &subject = CDevDiscovery::instance()->m_oSubject;
    QCOMPARE(subject.attach(&m_first), 0);
    QCOMPARE(subject.attach(&m_second), 0);
    QCOMPARE(subject.attach(&m_detached), 0);
    subject.detach(&m_detached);

    QCOMPARE(CDevDiscovery::instance()->discover(first, last), 1);
    QVERIFY(settle(m_first, expected.size()));
    QVERIFY(settle(m_second, expected.size()));
    QCOMPARE(m_first.sortedIps(), expected);
    QCOMPARE(m_second.sortedIps(), expected);
    QCOMPARE(m_detached.count(), 0);
}

void TestDevDiscovery::answerBecomesBeanWithBlanksForPercent20()
{
    CDevDiscovery::instance()->m_oSubject.attach(&m_first);
    QCOMPARE(CDevDiscovery::instance()->discover(QStringLiteral("127.0.3.10"), QStringLiteral("127.0.3.10")), 1);
    QVERIFY(settle(m_first, 1));
    const stDiscoveryBean bean = m_first.items().first();
    QCOMPARE(bean.strIP, QStringLiteral("127.0.3.10"));
    QCOMPARE(bean.nPort, 8000);
    QCOMPARE(bean.strSerialNum, QStringLiteral("D10"));
    QCOMPARE(bean.strMac, QStringLiteral("02:5A:00:03:00:10"));
    QCOMPARE(bean.strModel, QStringLiteral("NVR X@R8"));
    QCOMPARE(bean.strDevName, QStringLiteral("Hall  recorder"));
    QCOMPARE(bean.strVersion, QStringLiteral("V1.2"));
    QCOMPARE(bean.strExtra, QStringLiteral("xtra"));
    QCOMPARE(bean.lDevType, quint64(101));
    QCOMPARE(bean.strKey, QStringLiteral("D10127.0.3.1002:5A:00:03:00:108000"));
}

void TestDevDiscovery::repeatedSearchDeliversAgain()
{
    CDevDiscovery::instance()->m_oSubject.attach(&m_first);
    const QString ip = QStringLiteral("127.0.3.15");
    QCOMPARE(CDevDiscovery::instance()->discover(ip, ip), 1);
    QVERIFY(settle(m_first, 1));
    QCOMPARE(CDevDiscovery::instance()->discover(ip, ip), 1);
    // 2, because the queue still holds the first answer; a device that was found before is
    // delivered again.
    QVERIFY(settle(m_first, 2));
    QCOMPARE(m_first.items().at(0).strKey, m_first.items().at(1).strKey);
}

void TestDevDiscovery::badRangeReturnsSdkFailure()
{
    CDevDiscovery::instance()->m_oSubject.attach(&m_first);
    QCOMPARE(CDevDiscovery::instance()->discover(QStringLiteral("127.0.3.20"), QStringLiteral("127.0.3.10")), 0);
    QCOMPARE(CDevDiscovery::instance()->discover(QStringLiteral("not an address"), QStringLiteral("127.0.3.10")), 0);
    // Answers arrive some time after discover() returns, so an immediate count of 0 would prove
    // nothing.
    QTest::qWait(100);
    QCOMPARE(m_first.count(), 0);
}

void TestDevDiscovery::nullCallbackArgumentsAreIgnored()
{
    CDevDiscovery::instance()->m_oSubject.attach(&m_first);
    QByteArray record(ORVEX_DISCOVERY_RECORD_SIZE, '\0');
    std::memcpy(record.data(), "127.0.9.9", 9);
    CDevDiscovery::discoveryCallback(nullptr, CDevDiscovery::instance());
    CDevDiscovery::discoveryCallback(record.data(), nullptr);
    QCOMPARE(m_first.count(), 0);
    CDevDiscovery::discoveryCallback(record.data(), CDevDiscovery::instance());
    // There is no wait here: the callback has to have delivered to the observers by the time it
    // returns.
    QCOMPARE(m_first.count(), 1);
    QCOMPARE(m_first.items().first().strIP, QStringLiteral("127.0.9.9"));
}

void TestDevDiscovery::recordTextsStayWithinTheirFields()
{
    // Every text field filled to the last byte with no terminator: each reads as its own 64 bytes.
    QByteArray record(ORVEX_DISCOVERY_RECORD_SIZE, '\0');
    const char fill[] = {'A', 'M', 'S', 'C', 'N', 'V'};
    // The six texts lie one after another from offset 0: IP, model, serial number, MAC, name,
    // version. A letter for each shows up a field that reads into its neighbour.
    for (int i = 0; i < 6; ++i)
        std::memset(record.data() + i * ORVEX_DISC_TEXT_LEN, fill[i], ORVEX_DISC_TEXT_LEN);
    const qint32 type = -1;
    const qint32 port = 37777;
    std::memcpy(record.data() + ORVEX_DISC_OFF_TYPE, &type, 4);
    std::memcpy(record.data() + ORVEX_DISC_OFF_PORT, &port, 4);
    std::memset(record.data() + ORVEX_DISC_OFF_EXTRA, 'X', ORVEX_DISCOVERY_RECORD_SIZE - ORVEX_DISC_OFF_EXTRA);

    const stDiscoveryBean bean =
        CDevDiscovery::beanFromRecord(reinterpret_cast<const unsigned char *>(record.constData()));
    QCOMPARE(bean.strIP, QString(64, QLatin1Char('A')));
    QCOMPARE(bean.strModel, QString(64, QLatin1Char('M')));
    QCOMPARE(bean.strSerialNum, QString(64, QLatin1Char('S')));
    QCOMPARE(bean.strMac, QString(64, QLatin1Char('C')));
    QCOMPARE(bean.strDevName, QString(64, QLatin1Char('N')));
    QCOMPARE(bean.strVersion, QString(64, QLatin1Char('V')));
    QCOMPARE(bean.strExtra, QString(64, QLatin1Char('X')));
    // The type word -1 is widened as unsigned; sign extension would give 0xFFFFFFFFFFFFFFFF.
    QCOMPARE(bean.lDevType, quint64(0xFFFFFFFFu));
    QCOMPARE(bean.nPort, 37777);
}

QTEST_GUILESS_MAIN(TestDevDiscovery)
#include "tst_devdiscovery.moc"
