// The typed readers at the device boundary held to their record layouts: the address record of
// configuration command 170 (fields, their bounds, a short record, the read against the simulated
// device and its failure) and the preview record that opens a live stream.

#include "device/dev_liveStream.h"
#include "device/dev_netAddr.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QtTest>

#include <cstring>

namespace {

const char kFleet[] = R"({"settings": {"latencyMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "mask": "255.255.252.0", "gateway": "127.0.1.254"},
    {"ip": "127.0.1.11", "faults": {"failCommands": [170]}}
  ]})";

void putText(QByteArray &record, int offset, const QByteArray &text)
{
    std::memcpy(record.data() + offset, text.constData(), size_t(text.size()));
}

template<class T> T valueAt(const QByteArray &record, int offset)
{
    T value{};
    std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

void *loginTo(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

} // namespace

class TestDevReaders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void netAddrFieldsAtTheirOffsets_data();
    void netAddrFieldsAtTheirOffsets();
    void netAddrReadsTheDevice();
    void netAddrFailedReadKeepsTheError();
    void previewRecordLayout();
};

void TestDevReaders::init()
{
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

void TestDevReaders::netAddrFieldsAtTheirOffsets_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("mask");

    QByteArray plain(ORVEX_NET_ADDR_CFG_SIZE, '\0');
    putText(plain, 0, "10.1.2.3");
    putText(plain, 40, "10.1.2.254");
    putText(plain, 72, "255.255.255.0");
    QTest::newRow("terminated texts") << plain << "10.1.2.3"
                                      << "10.1.2.254"
                                      << "255.255.255.0";

    // Fields filled to their 32 bytes without a terminator end at their room, never in the next field.
    QByteArray full(ORVEX_NET_ADDR_CFG_SIZE, 'x');
    putText(full, 0, QByteArray(32, 'a'));
    putText(full, 40, QByteArray(32, 'g'));
    putText(full, 72, QByteArray(32, 'm'));
    QTest::newRow("full fields") << full << QString(32, 'a') << QString(32, 'g') << QString(32, 'm');

    // A record cut inside the mask reads what it holds, and nothing past its end.
    QByteArray cut = plain.left(72 + 4);
    QTest::newRow("short record") << cut << "10.1.2.3"
                                  << "10.1.2.254"
                                  << "255.";
    QTest::newRow("empty record") << QByteArray() << QString() << QString() << QString();
}

void TestDevReaders::netAddrFieldsAtTheirOffsets()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, ip);
    QFETCH(QString, gateway);
    QFETCH(QString, mask);
    const CDevNetAddr addr = CDevNetAddr::fromRecord(record);
    QCOMPARE(addr.ip, ip);
    QCOMPARE(addr.gateway, gateway);
    QCOMPARE(addr.mask, mask);
}

void TestDevReaders::netAddrReadsTheDevice()
{
    void *handle = loginTo("127.0.1.10");
    QVERIFY(handle);
    const CDevRead<CDevNetAddr> read = CDevNetAddr::read(handle, QStringLiteral("127.0.1.10"));
    QVERIFY(read.ok);
    QCOMPARE(read.value.ip, QStringLiteral("127.0.1.10"));
    QCOMPARE(read.value.gateway, QStringLiteral("127.0.1.254"));
    QCOMPARE(read.value.mask, QStringLiteral("255.255.252.0"));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestDevReaders::netAddrFailedReadKeepsTheError()
{
    void *handle = loginTo("127.0.1.11");
    QVERIFY(handle);
    const CDevRead<CDevNetAddr> read = CDevNetAddr::read(handle, QStringLiteral("127.0.1.11"));
    QVERIFY(!read.ok);
    QCOMPARE(read.error, quint32(7));
    QVERIFY(read.value.mask.isEmpty());
    QCOMPARE(ORVEX_Logout(handle), 1);
    // A handle that is no longer open fails cleanly with its own code.
    const CDevRead<CDevNetAddr> closed = CDevNetAddr::read(handle, QStringLiteral("127.0.1.11"));
    QVERIFY(!closed.ok);
    QVERIFY(closed.error != 0);
}

void TestDevReaders::previewRecordLayout()
{
    const quint64 window = 0x0123456789abcdefULL;
    const QByteArray record = CLiveStream::previewRecord(7, window);
    QCOMPARE(record.size(), ORVEX_PREVIEW_INFO_SIZE);
    QCOMPARE(valueAt<qint32>(record, 0), 7);
    QCOMPARE(valueAt<qint32>(record, 4), qint32(ORVEX_STREAM_MAIN));
    QCOMPARE(valueAt<qint32>(record, 8), 1); // over TCP
    QCOMPARE(valueAt<quint64>(record, 16), window);
    QCOMPARE(record.mid(24), QByteArray(ORVEX_PREVIEW_INFO_SIZE - 24, '\0'));
    QCOMPARE(record.mid(12, 4), QByteArray(4, '\0'));
}

QTEST_MAIN(TestDevReaders)
#include "tst_devreaders.moc"
