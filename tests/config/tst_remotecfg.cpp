// The device web page opener on a thread of its own: which URL it opens for a device, that it opens
// nothing for an address or port it refuses, and that it answers every request.

#include "config/thread_remoteCfg.h"
#include "device/dev_deviceBean.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QtTest>

namespace {

// A data row sends one device to a worker on a real thread and checks which URL, if any, comes
// out. The stub takes the place of a page: its signal is queued to the worker, and the answer is
// queued back to the stub's thread. A hook records the URL and the calling thread in shared lists,
// which init empties before each row and the test reads once the worker has stopped.
class CPageStub : public QObject
{
    Q_OBJECT
signals:
    void sigRemoteCfg(CUIDeviceBean &oBean);
};

// Guards both lists below: the hook appends on the worker's thread, while the test clears and
// reads them on its own.
QMutex g_openedMutex;
QList<QUrl> g_opened;
QList<Qt::HANDLE> g_openedOn;

} // namespace

class TestRemoteCfg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void opensOnlyWellFormedAddresses_data();
    void opensOnlyWellFormedAddresses();
};

void TestRemoteCfg::init()
{
    QMutexLocker lock(&g_openedMutex);
    g_opened.clear();
    g_openedOn.clear();
    // Nothing reaches a browser: the hook records what would be opened.
    CRemoteCfgThread::setUrlOpener([](const QUrl &url) {
        QMutexLocker lock(&g_openedMutex);
        g_opened.append(url);
        g_openedOn.append(QThread::currentThreadId());
        return true;
    });
}

void TestRemoteCfg::cleanupTestCase()
{
    CRemoteCfgThread::setUrlOpener({});
}

void TestRemoteCfg::opensOnlyWellFormedAddresses_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("webPort");
    QTest::addColumn<QString>("url"); // empty: refused

    // Type 1 takes port, so 8080 must not appear in the URL; type 861 below takes webPort, so
    // 37777 must not.
    QTest::newRow("camera uses its login port") << "127.0.1.20" << qint64(1) << 80 << 8080 << "http://127.0.1.20:80";
    QTest::newRow("recorder on another port") << "127.0.1.21" << qint64(101) << 8000 << 80 << "http://127.0.1.21:8000";
    QTest::newRow("management-server device uses its web port")
        << "127.0.1.22" << qint64(861) << 37777 << 8080 << "http://127.0.1.22:8080";
    QTest::newRow("empty address") << "" << qint64(1) << 80 << 80 << "";
    QTest::newRow("path after address") << "127.0.1.20/admin" << qint64(1) << 80 << 80 << "";
    QTest::newRow("user part") << "evil@127.0.1.20" << qint64(1) << 80 << 80 << "";
    QTest::newRow("port in address") << "127.0.1.20:81" << qint64(1) << 80 << 80 << "";
    QTest::newRow("host name") << "device.example" << qint64(1) << 80 << 80 << "";
    QTest::newRow("part above 255") << "127.0.1.256" << qint64(1) << 80 << 80 << "";
    QTest::newRow("leading zeros") << "127.000.001.020" << qint64(1) << 80 << 80 << "";
    QTest::newRow("three parts") << "127.0.1" << qint64(1) << 80 << 80 << "";
    QTest::newRow("unspecified address") << "0.0.0.0" << qint64(1) << 80 << 80 << "";
    QTest::newRow("no login port") << "127.0.1.20" << qint64(1) << 0 << 80 << "";
    // The login port is valid here and in the next row, so the refusal must come from the web
    // port; 65536 is one past the highest port.
    QTest::newRow("negative web port") << "127.0.1.22" << qint64(861) << 80 << -1 << "";
    QTest::newRow("web port too large") << "127.0.1.22" << qint64(861) << 80 << 65536 << "";
}

void TestRemoteCfg::opensOnlyWellFormedAddresses()
{
    QFETCH(QString, ip);
    QFETCH(qint64, type);
    QFETCH(int, port);
    QFETCH(int, webPort);
    QFETCH(QString, url);

    CPageStub page;
    QThread thread;
    auto *worker = new CRemoteCfgThread;
    worker->moveToThread(&thread);
    QVERIFY(connect(&page, SIGNAL(sigRemoteCfg(CUIDeviceBean &)), worker, SLOT(devRecoteCfgSlot(CUIDeviceBean &))));
    // Answers reach the page's thread queued, as they reach a page.
    int finished = 0;
    // With page as context the lambda runs on the test's thread, so the counter needs no lock.
    connect(worker, &CRemoteCfgThread::sigOpenFinish, &page, [&finished] { ++finished; });
    thread.start();

    CUIDeviceBean bean;
    bean.m_strIP = ip;
    bean.m_lDevType = type;
    bean.m_nPort = port;
    bean.m_nWebPort = webPort;
    emit page.sigRemoteCfg(bean);
    // Waiting this way runs the event loop, without which the queued answer would not arrive.
    // Refused rows must answer too.
    QTRY_COMPARE(finished, 1);
    // The thread has to end before the worker is deleted from here, as its slot could otherwise
    // still be running.
    thread.quit();
    thread.wait();
    delete worker;

    QMutexLocker lock(&g_openedMutex);
    if (url.isEmpty()) {
        QCOMPARE(g_opened.size(), 0);
        return;
    }
    QCOMPARE(g_opened.size(), 1);
    const QUrl opened = g_opened.first();
    QCOMPARE(opened.toString(), url);
    QCOMPARE(opened.scheme(), QStringLiteral("http"));
    QCOMPARE(opened.host(), ip);
    QVERIFY(g_openedOn.first() != QThread::currentThreadId());
}

QTEST_MAIN(TestRemoteCfg)
#include "tst_remotecfg.moc"
