// The typed readers at the device boundary held to their record layouts: the address record of
// configuration command 170 (fields, their bounds, a short record, the read against the simulated
// device and its failure), the intelligent-server record of commands 486 and 487 (fields, bounds, the
// bytes it does not hold, the round trip through the simulated device), the preview record that
// opens a live stream and the decoded-picture record a live stream delivers.

#include "device/dev_liveStream.h"
#include "device/dev_netAddr.h"
#include "device/dev_serverCfg.h"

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
    void serverCfgFieldsAtTheirOffsets();
    void serverCfgWritesOnlyItsFields();
    void serverCfgRoundTripsThroughTheDevice();
    void previewRecordLayout();
    void livePictureReadFromItsOffsets();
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

void TestDevReaders::serverCfgFieldsAtTheirOffsets()
{
    QByteArray record(5476, '\0');
    std::memcpy(record.data() + 12, "\x33\0\0\0", 4); // 51: GA/T1400
    putText(record, 16, "cam-7");
    putText(record, 144, "dev-9");
    putText(record, 272, "192.168.1.50");
    const qint32 port = 5196;
    std::memcpy(record.data() + 304, &port, 4);
    putText(record, 436, QByteArray(128, 'i')); // filled to its room: ends there, not in the user name
    putText(record, 564, "installer");
    std::memcpy(record.data() + 696, "\x01\0\0\0", 4);
    putText(record, 700, "code");
    std::memcpy(record.data() + 1084, "\x02\0\0\0", 4);
    std::memcpy(record.data() + 1152, "\x01\0\0\0", 4);
    std::memcpy(record.data() + 1156, "\x0b\0\0\0", 4);
    const CDevServerCfg cfg = CDevServerCfg::fromRecord(record);
    QCOMPARE(cfg.platformType, CDevServerCfg::kTypeImageDatabase);
    QCOMPARE(cfg.cameraNo, QStringLiteral("cam-7"));
    QCOMPARE(cfg.deviceNo, QStringLiteral("dev-9"));
    QCOMPARE(cfg.serverIp, QStringLiteral("192.168.1.50"));
    QCOMPARE(cfg.serverPort, 5196);
    QCOMPARE(cfg.deviceId, QString(128, 'i'));
    QCOMPARE(cfg.user, QStringLiteral("installer"));
    QVERIFY(cfg.accessCodeSet);
    QCOMPARE(cfg.accessCode, QStringLiteral("code"));
    QCOMPARE(cfg.coordMode, 2);
    QCOMPARE(cfg.connMode, 1);
    QCOMPARE(cfg.reportTypes, 11);
    // A short record reads as zero-filled to its size.
    const CDevServerCfg cut = CDevServerCfg::fromRecord(record.left(146));
    QCOMPARE(cut.cameraNo, QStringLiteral("cam-7"));
    QCOMPARE(cut.deviceNo, QStringLiteral("de"));
    QVERIFY(cut.serverIp.isEmpty());
    QCOMPARE(cut.toRecord().size(), 5476);
}

void TestDevReaders::serverCfgWritesOnlyItsFields()
{
    QByteArray record(5476, '\x5a');
    CDevServerCfg cfg = CDevServerCfg::fromRecord(record);
    cfg.platformType = CDevServerCfg::kTypePlatform;
    cfg.serverIp = QStringLiteral("10.0.0.1");
    cfg.serverPort = 8080;
    // Longer than its 128-byte room, with a two-byte character across the cut: 127 bytes at most, whole
    // characters only, then NUL.
    cfg.deviceNo = QString(126, QLatin1Char('d')) + QStringLiteral("\u00e9\u00e9");
    cfg.accessCodeSet = false;
    const QByteArray out = cfg.toRecord();
    QCOMPARE(out.size(), 5476);
    QCOMPARE(valueAt<qint32>(out, 12), 1);
    QCOMPARE(out.mid(272, 32), QByteArray("10.0.0.1") + QByteArray(24, '\0'));
    QCOMPARE(valueAt<qint32>(out, 304), 8080);
    QCOMPARE(out.mid(144, 128), QByteArray(126, 'd') + QByteArray(2, '\0'));
    QCOMPARE(valueAt<qint32>(out, 696), 0);
    // What the value does not hold stays as read: the enable word, its flag, the gaps between fields.
    QCOMPARE(out.left(12), QByteArray(12, '\x5a'));
    QCOMPARE(out.mid(308, 436 - 308), QByteArray(436 - 308, '\x5a'));
    QCOMPARE(out.mid(1160), QByteArray(5476 - 1160, '\x5a'));
    // Read back, it is the same value.
    const CDevServerCfg again = CDevServerCfg::fromRecord(out);
    QCOMPARE(again.serverIp, cfg.serverIp);
    QCOMPARE(again.deviceNo, QString(126, QLatin1Char('d')));
}

void TestDevReaders::serverCfgRoundTripsThroughTheDevice()
{
    void *handle = loginTo("127.0.1.10");
    QVERIFY(handle);
    CDevServerCfg cfg;
    cfg.platformType = CDevServerCfg::kTypeImageDatabase;
    cfg.serverIp = QStringLiteral("10.9.8.7");
    cfg.serverPort = 5196;
    cfg.deviceId = QStringLiteral("ID-42");
    cfg.user = QStringLiteral("op");
    cfg.reportTypes = 3;
    const QByteArray written = cfg.toRecord();
    QCOMPARE(ORVEX_SetDevConfig(handle, 1, 487, written.constData(), UINT32(written.size())), 1);
    const CDevRead<CDevServerCfg> read = CDevServerCfg::read(handle, 1, QStringLiteral("127.0.1.10"));
    QVERIFY(read.ok);
    QCOMPARE(read.value.serverIp, QStringLiteral("10.9.8.7"));
    QCOMPARE(read.value.serverPort, 5196);
    QCOMPARE(read.value.deviceId, QStringLiteral("ID-42"));
    QCOMPARE(read.value.user, QStringLiteral("op"));
    QCOMPARE(read.value.reportTypes, 3);
    QCOMPARE(read.value.toRecord(), written);
    QCOMPARE(ORVEX_Logout(handle), 1);
    const CDevRead<CDevServerCfg> closed = CDevServerCfg::read(handle, 1, QStringLiteral("127.0.1.10"));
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

void TestDevReaders::livePictureReadFromItsOffsets()
{
    // Planes at 0, line sizes at 32, height at 48 and width at 52, written by offset so that a reader
    // taking the fields in another order fails.
    QByteArray record(ORVEX_PICTURE_DATA_SIZE, '\0');
    uint8_t planes[3][4] = {};
    for (int i = 0; i < 3; ++i) {
        uint8_t *plane = planes[i];
        std::memcpy(record.data() + i * int(sizeof(plane)), &plane, sizeof(plane));
    }
    const qint32 lineSizes[4] = {640, 320, 321, 0};
    std::memcpy(record.data() + ORVEX_PICTURE_OFF_LINE_SIZE, lineSizes, sizeof(lineSizes));
    const quint32 height = 360;
    const quint32 width = 640;
    std::memcpy(record.data() + ORVEX_PICTURE_OFF_HEIGHT, &height, sizeof(height));
    std::memcpy(record.data() + ORVEX_PICTURE_OFF_WIDTH, &width, sizeof(width));

    stLivePicture picture;
    QVERIFY(CLiveStream::readPicture(record.constData(), picture));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(picture.planes[i], static_cast<uint8_t *>(planes[i]));
    QVERIFY(!picture.planes[3]);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(picture.lineSizes[i], lineSizes[i]);
    QCOMPARE(picture.width, width);
    QCOMPARE(picture.height, height);
    QVERIFY(!CLiveStream::readPicture(nullptr, picture));
}

QTEST_MAIN(TestDevReaders)
#include "tst_devreaders.moc"
