// The import and export run of the device configuration page, driven as the page drives it: a small
// stand-in page plays the login pipeline (stand-in logins, the in-hand count, logouts) and the
// write-back into its device list, the real engine runs on its own thread over the stand-in fleet.
// Names, OSD settings and management-server access make the round trip for a batch; the faults of the
// run (bad OSD area, export files that cannot be created) end with every device accounted for.

#include "basicimport/basic_importDlg.h"
#include "config/cfg_osdCsv.h"
#include "config/thread_configuration.h"
#include "devcfg/devcfg_importRun.h"
#include "device/common_devfunc.h"
#include "device/dev_devCap.h"
#include "device/dev_devProducer.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"
#include "support/loopbackhttpserver.h"
#include "widgets/tipinfo.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QFile>
#include <QFileDevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/stat.h>

namespace {

// Plays the device configuration page around the run.
class CPageStub : public QObject
{
    Q_OBJECT
public:
    CDevCfgImportRun run;
    QList<CUIDeviceBean> devList;
    int inHand = 0;
    int logouts = 0;
    int idle = 0;
    QList<QPair<QString, ULONG>> dialogTexts;
    QList<QPair<qint64, int>> importResults;

    void wire(CCfgCenterThread *engine)
    {
        run.setSelectionSource([this]() { return devList; });
        run.attachEngine(engine);
        // As CDevLoginMgr: logs each device in, reads its type where the login's kind needs it, and
        // publishes the result; the page's timer takes it later.
        connect(&run, &CDevCfgImportRun::sigLogin, this, [this](QList<CUIDeviceBean> list) {
            for (CUIDeviceBean bean : list) {
                bean.m_lpUserID = devLogin(bean);
                if (bean.m_lpUserID && CDevProducer::readsType(bean.m_nEventType))
                    getDevTypeInfo(bean);
                bean.m_nLoginState = bean.m_lpUserID ? 1 : 2;
                bean.m_lOperateStatus = bean.m_lpUserID ? OPERATE_LOGIN_SUCCEED : OPERATE_LOGIN_FAILED;
                QTimer::singleShot(0, this, [this, bean]() { loginEvent(bean); });
            }
        });
        connect(engine, &CCfgCenterThread::sigFinishedResult, this,
                [this](CUIDeviceBean &bean, bool ok) { devCfgFinished(bean, ok); });
        connect(&run, &CDevCfgImportRun::sigDeviceFinished, this, [this](CUIDeviceBean bean) {
            --inHand;
            if (bean.m_lpUserID) {
                devLogout(bean);
                ++logouts;
            }
        });
        connect(&run, &CDevCfgImportRun::sigRunIdle, this, [this]() { ++idle; });
        connect(&run, &CDevCfgImportRun::sigUpdateDevice, this, [this](CUIDeviceBean bean) { updateDevice(bean); });
        connect(&run, &CDevCfgImportRun::sigExportEndDlg, this, [this](QString text, ULONG kind) {
            dialogTexts.append({text, kind});
        });
        connect(&run, &CDevCfgImportRun::sigImportResult, this, [this](OPERATE_STATUS_E status, int count) {
            importResults.append({qint64(status), count});
        });
    }

    void loginEvent(const CUIDeviceBean &bean)
    {
        if (!CDevCfgImportRun::isRunEvent(bean.m_nEventType) || !run.isPending(bean.m_lDevId)) {
            CUIDeviceBean dropped = bean;
            if (dropped.m_lpUserID)
                devLogout(dropped);
            return;
        }
        ++inHand;
        run.dealLoginEvent(bean);
    }

    void devCfgFinished(const CUIDeviceBean &result, bool ok)
    {
        CUIDeviceBean written = result;
        for (const CUIDeviceBean &shown : devList) {
            if (shown.m_lDevId != result.m_lDevId)
                continue;
            if (shown.m_lOperateStatus == OPERATE_IMPORT_FAILED && written.m_lOperateStatus == OPERATE_IMPORT_SUCCEED &&
                result.m_nEventType != 35 && result.m_nEventType != 36)
                written.m_lOperateStatus = OPERATE_IMPORT_FAILED;
            else if (written.m_lOperateStatus == OPERATE_IMPORT_FAILED)
                written.m_strDevName = shown.m_strDevName;
        }
        updateDevice(written);
        const qint32 code = result.m_nEventType;
        if (code == 29 || code == 35 || code == 36)
            run.onJobFinished(result, ok);
    }

    void updateDevice(const CUIDeviceBean &bean)
    {
        for (CUIDeviceBean &shown : devList) {
            if (shown.m_lDevId == bean.m_lDevId) {
                shown = bean;
                shown.m_lpUserID = nullptr;
            }
        }
    }

    qint64 status(int i) const { return devList.at(i).m_lOperateStatus; }
};

CUIDeviceBean listed(qint64 id, const QString &ip, const QString &serial, qint64 type = 1)
{
    CUIDeviceBean b = simDevice(ip, type);
    b.m_lDevId = id;
    b.m_strSerialNum = serial;
    return b;
}

QJsonObject camera(const QString &ip, const QString &serial, const QString &name)
{
    return QJsonObject{{"ip", ip}, {"serial", serial}, {"name", name}, {"type", 1}};
}

QString fileText(const QString &path)
{
    QString text;
    return OsdCsv::readFileText(path, &text) ? text : QString();
}

int32_t int32In(const QByteArray &record, int offset)
{
    return recordInt32(record, offset);
}

QByteArray manageRecord(const QString &deviceId, const QString &password, int port)
{
    QByteArray rec(ORVEX_MANAGE_SERVER_SIZE, '\0');
    const auto put = [&rec](int offset, const QByteArray &text) {
        std::memcpy(rec.data() + offset, text.constData(), size_t(text.size()));
    };
    put(ORVEX_MSRV_OFF_DEVICE_ID, deviceId.toLatin1());
    put(ORVEX_MSRV_OFF_PASSWORD, password.toLatin1());
    put(ORVEX_MSRV_OFF_DEVICE_NAME, QByteArrayLiteral("Gate"));
    put(ORVEX_MSRV_OFF_SERVER_ID, QByteArrayLiteral("34020000002000000001"));
    put(ORVEX_MSRV_OFF_SERVER_IP, QByteArrayLiteral("10.0.0.8"));
    std::memcpy(rec.data() + ORVEX_MSRV_OFF_SERVER_PORT, &port, 4);
    const int expiry = 3600;
    std::memcpy(rec.data() + ORVEX_MSRV_OFF_EXPIRATION, &expiry, 4);
    return rec;
}

bool writeManageRecord(const QString &ip, const QByteArray &rec)
{
    CUIDeviceBean bean = simDevice(ip);
    bean.m_lpUserID = devLogin(bean);
    if (!bean.m_lpUserID)
        return false;
    const bool ok =
        ORVEX_SetDevConfig(bean.m_lpUserID, 1, ORVEX_SET_MANAGE_SERVER, rec.constData(), ORVEX_MANAGE_SERVER_SIZE) == 1;
    devLogout(bean);
    return ok;
}

} // namespace

class TestDevCfgImportRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void namesRoundTripForABatch();
    void osdRoundTripSkipsABadArea();
    void osdFileIsReadOffTheWindowThread();
    void managementServerRoundTrip();
    void serverExportTellsAnUnreadCapabilityFromAMissingOne();
    void serverExportFileThatCannotBeCreatedEndsTheRun();
    void engineExportFileThatCannotBeCreatedFailsTheDevices();
    void nameImportFailuresLeaveTheRun();
    void aRequestDuringARunIsRefused();
    void hostileRowsAreNamedAndLeaveTheirDevicesAlone_data();
    void hostileRowsAreNamedAndLeaveTheirDevicesAlone();

private:
    CEngineTestEnv m_env;
    CEngineOnThread m_onThread;
    std::unique_ptr<CPageStub> m_page;
};

void TestDevCfgImportRun::initTestCase()
{
    m_env.setUp();
}

void TestDevCfgImportRun::cleanupTestCase()
{
    m_env.tearDown();
}

void TestDevCfgImportRun::init()
{
    m_page = std::make_unique<CPageStub>();
    m_page->wire(m_onThread.create());
    m_onThread.start();
}

void TestDevCfgImportRun::cleanup()
{
    m_onThread.stop();
    m_page.reset();
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), 0);
    ORVEX_Sim_Reset();
}

void TestDevCfgImportRun::namesRoundTripForABatch()
{
    QVERIFY(loadSimFleet({camera("127.7.0.1", "CAM1", "Front"), camera("127.7.0.2", "CAM2", "=SUM(A1)"),
                          camera("127.7.0.3", "CAM3", "Lobby, East")}));
    CPageStub &page = *m_page;
    page.devList = {listed(1, "127.7.0.1", "CAM1"), listed(2, "127.7.0.2", "CAM2"), listed(3, "127.7.0.3", "CAM3")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.csv"));

    page.run.setImportType(CDevCfgImportRun::DeviceName);
    page.run.slotGetDevList(path, true);
    QTRY_COMPARE_WITH_TIMEOUT(page.dialogTexts.size(), 1, 10000);
    QCOMPARE(page.dialogTexts.first(),
             qMakePair(QStringLiteral("Completed. 3 device(s) succeeded, 0 device(s) failed."), ULONG(0)));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(page.status(i), qint64(OPERATE_EXPORT_SUCCEED));
    QCOMPARE(page.inHand, 0);
    QVERIFY(page.run.batchList().isEmpty());

    // The user renames one device in the file; the others go back as they were exported.
    QString text = fileText(path);
    QVERIFY(text.contains(QStringLiteral(",\t=SUM(A1)\n")));
    text.replace(QStringLiteral(",Front\n"), QStringLiteral(",Entrance\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    file.close();
    ORVEX_Sim_Reset();
    QVERIFY(loadSimFleet({camera("127.7.0.1", "CAM1", "Front"), camera("127.7.0.2", "CAM2", "Old"),
                          camera("127.7.0.3", "CAM3", "Old")}));

    page.importResults.clear();
    page.run.slotGetDevList(path, false);
    QTRY_COMPARE_WITH_TIMEOUT(page.importResults.size(), 3, 10000);
    QTRY_VERIFY(page.run.batchList().isEmpty());
    for (const auto &r : page.importResults)
        QCOMPARE(r, qMakePair(qint64(OPERATE_IMPORT_SUCCEED), 1));
    QCOMPARE(readSimDeviceName("127.7.0.1"), QStringLiteral("Entrance"));
    QCOMPARE(readSimDeviceName("127.7.0.2"), QStringLiteral("=SUM(A1)"));
    // A name holding the separator travels quoted and comes back whole.
    QCOMPARE(readSimDeviceName("127.7.0.3"), QStringLiteral("Lobby, East"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(page.status(i), qint64(OPERATE_IMPORT_SUCCEED));
    QCOMPARE(page.devList.at(0).m_strDevName, QStringLiteral("Entrance"));
    QCOMPARE(page.inHand, 0);
    // The export's first logins, then the import's first and second: each session logged out once.
    QCOMPARE(page.logouts, 9);
}

void TestDevCfgImportRun::osdRoundTripSkipsABadArea()
{
    const QJsonArray twoChannels{QJsonObject{{"id", 1}, {"name", "ch1"}}, QJsonObject{{"id", 2}, {"name", "ch2"}}};
    QVERIFY(
        loadSimFleet({QJsonObject{{"ip", "127.7.0.1"}, {"type", 101}, {"serial", "NVR1"}, {"channels", twoChannels}},
                      QJsonObject{{"ip", "127.7.0.2"}, {"type", 101}, {"serial", "NVR2"}, {"channels", twoChannels}}}));
    CPageStub &page = *m_page;
    page.devList = {listed(1, "127.7.0.1", "NVR1", 101), listed(2, "127.7.0.2", "NVR2", 101)};
    QTemporaryDir dir;
    const QString importPath = dir.filePath(QStringLiteral("osd.csv"));
    // A custom text in area 2 and a group that names area 9, which has no place; the second recorder
    // has a row for its first channel only.
    QString text = OsdCsv::joinRow(OsdCsv::osdHeader());
    const QString groups = QStringLiteral(",IPC,1,2,16777215,1,0,0,2,1,1,\t+Gate,1,40,50,9,1,1,Nowhere,0,10,10\n");
    text += QStringLiteral("127.7.0.1,NVR1,1") + groups + QStringLiteral("127.7.0.1,NVR1,2") + groups +
            QStringLiteral("127.7.0.2,NVR2,1") + groups;
    QFile file(importPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    file.close();

    const QByteArray held =
        readSimRecord(QStringLiteral("127.7.0.2"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1);
    page.run.setImportType(CDevCfgImportRun::OSD);
    page.run.slotGetDevList(importPath, false);
    QTRY_COMPARE_WITH_TIMEOUT(page.importResults.size(), 4, 10000);
    QTRY_VERIFY(page.run.batchList().isEmpty());
    // The channel without a row is reported at once; the three rows applied each report.
    QCOMPARE(page.importResults.count(qMakePair(qint64(OPERATE_IMPORT_FAILED), 1)), 1);
    QCOMPARE(page.importResults.count(qMakePair(qint64(OPERATE_IMPORT_SUCCEED), 1)), 3);
    QCOMPARE(page.status(0), qint64(OPERATE_IMPORT_SUCCEED));
    QCOMPARE(page.status(1), qint64(OPERATE_IMPORT_FAILED));
    const QByteArray content =
        readSimRecord(QStringLiteral("127.7.0.2"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1);
    const int area1 = ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_SIZE;
    QCOMPARE(int32In(content, area1 + ORVEX_OSD_AREA_OFF_ENABLE), 1);
    QCOMPARE(int32In(content, area1 + ORVEX_OSD_AREA_OFF_X), 4000);
    QCOMPARE(recordText(content, area1 + ORVEX_OSD_AREA_OFF_ITEMS + 4), QStringLiteral("+Gate"));
    // The row names area 2 only: every other area is switched off and keeps everything else as the
    // recorder held it, its name in area 1 at the bottom right and its free areas where they waited.
    QCOMPARE(int32In(held, ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_OFF_ENABLE), 1);
    QCOMPARE(int32In(content, ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_OFF_ENABLE), 0);
    QCOMPARE(int32In(content, ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_OFF_X), 6800);
    QCOMPARE(int32In(content, ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_OFF_Y), 9000);
    for (int a = 0; a < ORVEX_OSD_AREA_MAX; ++a) {
        const int at = ORVEX_OSD_OFF_FIRST_AREA + a * ORVEX_OSD_AREA_SIZE;
        if (a == 1)
            continue;
        QCOMPARE(int32In(content, at + ORVEX_OSD_AREA_OFF_ENABLE), 0);
        QCOMPARE(content.mid(at + 4, ORVEX_OSD_AREA_SIZE - 4), held.mid(at + 4, ORVEX_OSD_AREA_SIZE - 4));
    }
    QCOMPARE(page.inHand, 0);

    // Exported again, the text comes back behind its tab.
    const QString exportPath = dir.filePath(QStringLiteral("osd_out.csv"));
    page.run.slotGetDevList(exportPath, true);
    QTRY_COMPARE_WITH_TIMEOUT(page.dialogTexts.size(), 1, 10000);
    QCOMPARE(page.dialogTexts.first(),
             qMakePair(QStringLiteral("Completed. 4 channel(s) succeeded, 0 channel(s) failed."), ULONG(0)));
    const QString exported = fileText(exportPath);
    QCOMPARE(exported.count(QStringLiteral(",\t+Gate,")), 3);
    const COsdImportRows rows = OsdCsv::parseOSDRows(exported);
    QCOMPARE(rows.size(), 4);
    QStringList texts;
    for (const stOSDImportGroup &group : rows.first().groups)
        texts << QString::number(group.nArea) + QLatin1Char(':') + group.strText;
    QCOMPARE(texts, (QStringList{QStringLiteral("2:+Gate")}));
    QCOMPARE(page.inHand, 0);
}

void TestDevCfgImportRun::osdFileIsReadOffTheWindowThread()
{
    QVERIFY(loadSimFleet({camera("127.7.0.1", "CAM1", "Front")}));
    CPageStub &page = *m_page;
    page.devList = {listed(1, "127.7.0.1", "CAM1")};
    QList<CUIDeviceBean> loggedIn = page.devList;
    loggedIn.first().m_nEventType = CDevCfgImportRun::NameOsdImportLogin;
    loggedIn.first().m_lChannelNum = 1;

    // The import file is a pipe whose text comes only when the test lets it: reading it waits until
    // then. (The writer gives up waiting after a while, so that a window thread stuck reading it cannot
    // hang the test.)
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("osd.csv"));
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QByteArray bytes = "\xEF\xBB\xBFheader\n127.7.0.1,CAM1,1,IPC,3,2,16777215,1,0,0,2,1,1,Dock,1,40,50\n";
    QSemaphore letGo;
    std::atomic<bool> written{false};
    std::thread writer([&]() {
        QFile fifo(path);
        if (!fifo.open(QIODevice::WriteOnly))
            return;
        letGo.tryAcquire(1, 10000);
        written = true;
        fifo.write(bytes);
        fifo.close();
    });

    page.run.setImportType(CDevCfgImportRun::OSD);
    QSignalSpy logins(&page.run, &CDevCfgImportRun::sigLogin);
    page.run.slotImportOSDCfg(path, loggedIn);
    // The call has come back while the file is still being read, and the window thread's timers turn
    // meanwhile; nothing is logged in before the file is read.
    const bool returnedBeforeTheFile = !written;
    int beats = 0;
    QTimer beat;
    connect(&beat, &QTimer::timeout, this, [&beats]() { ++beats; });
    beat.start(1);
    QTRY_VERIFY(beats >= 3);
    const bool turnedBeforeTheFile = !written;
    letGo.release();
    writer.join();
    QVERIFY(returnedBeforeTheFile);
    QVERIFY(turnedBeforeTheFile);
    QVERIFY(page.run.isRunning());

    QTRY_COMPARE_WITH_TIMEOUT(page.importResults.size(), 1, 10000);
    QCOMPARE(logins.count(), 1);
    QCOMPARE(page.importResults.first(), qMakePair(qint64(OPERATE_IMPORT_SUCCEED), 1));
    QTRY_VERIFY(page.run.batchList().isEmpty());
    const QByteArray content =
        readSimRecord(QStringLiteral("127.7.0.1"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1);
    const int area1 = ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_SIZE;
    QCOMPARE(recordText(content, area1 + ORVEX_OSD_AREA_OFF_ITEMS + 4), QStringLiteral("Dock"));
    QCOMPARE(int32In(content, area1 + ORVEX_OSD_AREA_OFF_X), 4000);
}

void TestDevCfgImportRun::managementServerRoundTrip()
{
    // Three devices answering on their own loopback address: two with the management-server
    // capability, one (the first) also telling its connection state.
    CLoopbackHttpFleet http(40);
    QVERIFY(http.start(3));
    const QByteArray capPath = "/device_cap.xml";
    const QByteArray withTag = "<DeviceCap><System><DUZerazu>1</DUZerazu></System></DeviceCap>";
    http.server(0).setStandingReply(capPath, CLoopbackHttpServer::Reply::ok(withTag));
    http.server(1).setStandingReply(capPath, CLoopbackHttpServer::Reply::ok(withTag));
    http.server(2).setStandingReply(capPath, CLoopbackHttpServer::Reply::ok("<DeviceCap><System/></DeviceCap>"));
    const QString ip0 = http.address(0), ip1 = http.address(1), ip2 = http.address(2);
    QJsonObject first = camera(ip0, "SRV0", "A");
    first.insert(
        "http",
        QJsonObject{
            {"/QOAP/V1.0/Channel/1/System/DeviceStatus/ManagerServer",
             QJsonObject{{"StatusParam",
                          QJsonObject{{"ManagerServer",
                                       QJsonObject{{"Num", 1},
                                                   {"ServerStatusList",
                                                    QJsonArray{QJsonObject{{"Index", 0}, {"Online", 1}}}}}}}}}}});
    QVERIFY(loadSimFleet({first, camera(ip1, "SRV1", "B"), camera(ip2, "SRV2", "C")}));
    QVERIFY(writeManageRecord(ip0, manageRecord("34020000001110000001", "=pw,1", 5060)));
    QVERIFY(writeManageRecord(ip1, manageRecord("34020000001110000002", "pw2", 5061)));

    CPageStub &page = *m_page;
    page.devList = {listed(1, ip0, "SRV0"), listed(2, ip1, "SRV1"), listed(3, ip2, "SRV2")};
    page.run.devCap()->setPort(http.port());
    page.run.devCap()->setSendInterval(1);
    CBasicImportDlg dialog;
    page.run.attachDialog(&dialog);
    dialog.setType(CDevCfgImportRun::ManagementServer);
    QCOMPARE(dialog.getProtocolType(), 2);
    page.run.setImportType(CDevCfgImportRun::ManagementServer);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.csv"));

    emit dialog.sigUpdateDevList(path, true);
    QTRY_COMPARE_WITH_TIMEOUT(page.dialogTexts.size(), 1, 15000);
    // A failed device: the error tip, never the success tick.
    QCOMPARE(page.dialogTexts.first(),
             qMakePair(QStringLiteral("Completed. 2 device(s) succeeded, 1 device(s) failed."), ULONG(2)));
    QCOMPARE(page.status(2), qint64(OPERATE_NOT_SUPPORTED));
    // The device answered without the function: its row says so and does not turn grey.
    QCOMPARE(page.devList.at(2).m_nLoginState, 0);
    QCOMPARE(page.status(0), qint64(OPERATE_EXPORT_SUCCEED));
    QCOMPARE(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const QString text = fileText(path);
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Management Server:Protocol GB/T28181"));
    // Rows come in the order the devices answer.
    const QString row0 = lines.at(2).startsWith(ip0) ? lines.at(2) : lines.at(3);
    const QString row1 = lines.at(2).startsWith(ip0) ? lines.at(3) : lines.at(2);
    QVERIFY2(row0.startsWith(ip0 + QStringLiteral(",SRV0,\t34020000001110000001,\"\t=pw,1\",")), qPrintable(row0));
    QVERIFY(row0.endsWith(QStringLiteral(",Online")));
    QVERIFY2(row1.startsWith(ip1 + QStringLiteral(",SRV1,")), qPrintable(row1));
    QVERIFY(row1.endsWith(QStringLiteral(",Failed to get configurations")));
    QCOMPARE(page.inHand, 0);

    // The devices drift; the file brings both back. The third has no row and fails.
    QVERIFY(writeManageRecord(ip0, manageRecord("X", "other", 1)));
    QVERIFY(writeManageRecord(ip1, manageRecord("Y", "other", 2)));
    page.dialogTexts.clear();
    emit dialog.sigUpdateDevList(path, false);
    QTRY_COMPARE_WITH_TIMEOUT(page.dialogTexts.size(), 1, 10000);
    QCOMPARE(page.dialogTexts.first(),
             qMakePair(QStringLiteral("Completed. 2 device(s) succeeded, 1 device(s) failed."), ULONG(2)));
    QCOMPARE(page.status(0), qint64(OPERATE_SUCCEED));
    QCOMPARE(page.status(2), qint64(OPERATE_FAILED));
    // The file did not name it: the status says the operation failed; the device logged in, so its row
    // is not grey.
    QCOMPARE(page.devList.at(2).m_nLoginState, 1);
    const QByteArray back0 = readSimRecord(ip0, ORVEX_GET_MANAGE_SERVER, ORVEX_MANAGE_SERVER_SIZE, 1);
    QCOMPARE(recordText(back0, ORVEX_MSRV_OFF_DEVICE_ID), QStringLiteral("34020000001110000001"));
    QCOMPARE(recordText(back0, ORVEX_MSRV_OFF_PASSWORD), QStringLiteral("=pw,1"));
    QCOMPARE(int32In(back0, ORVEX_MSRV_OFF_SERVER_PORT), 5060);
    const QByteArray back1 = readSimRecord(ip1, ORVEX_GET_MANAGE_SERVER, ORVEX_MANAGE_SERVER_SIZE, 1);
    QCOMPARE(int32In(back1, ORVEX_MSRV_OFF_SERVER_PORT), 5061);
    QCOMPARE(page.inHand, 0);
    QVERIFY(page.run.batchList().isEmpty());
}

void TestDevCfgImportRun::serverExportTellsAnUnreadCapabilityFromAMissingOne()
{
    // Three devices serve their capability document on their loopback address: one with the
    // management-server element, one without it, one that takes the request and never answers. On
    // the fourth address nothing listens, so its fetch is refused.
    CLoopbackHttpFleet http(60);
    QVERIFY(http.start(3));
    const QByteArray capPath = "/device_cap.xml";
    http.server(0).setStandingReply(
        capPath, CLoopbackHttpServer::Reply::ok("<DeviceCap><System><DUZerazu/></System></DeviceCap>"));
    http.server(1).setStandingReply(capPath, CLoopbackHttpServer::Reply::ok("<DeviceCap><System/></DeviceCap>"));
    http.server(2).setStandingReply(capPath, CLoopbackHttpServer::Reply::never());
    const QString ip0 = http.address(0), ip1 = http.address(1), ip2 = http.address(2), ip3 = http.address(3);
    QVERIFY(loadSimFleet(
        {camera(ip0, "CAP0", "A"), camera(ip1, "CAP1", "B"), camera(ip2, "CAP2", "C"), camera(ip3, "CAP3", "D")}));
    QVERIFY(writeManageRecord(ip0, manageRecord("34020000001110000009", "pw9", 5060)));

    CPageStub &page = *m_page;
    page.devList = {listed(1, ip0, "CAP0"), listed(2, ip1, "CAP1"), listed(3, ip2, "CAP2"), listed(4, ip3, "CAP3")};
    // Each device logged in before (a search): a row that is not grey.
    for (CUIDeviceBean &bean : page.devList)
        bean.m_nLoginState = 1;
    page.run.devCap()->setPort(http.port());
    page.run.devCap()->setSendInterval(1);
    page.run.devCap()->setReplyTimeout(1000);
    page.run.setProtocolSource([]() { return 3; });
    page.run.setImportType(CDevCfgImportRun::ManagementServer);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.csv"));

    page.run.slotGetDevList(path, true);
    QTRY_COMPARE_WITH_TIMEOUT(page.dialogTexts.size(), 1, 15000);
    // The refusal comes at once, the time-out after its second: the reasons in the order they came.
    QCOMPARE(page.dialogTexts.first(),
             qMakePair(QStringLiteral("Completed. 1 device(s) succeeded, 3 device(s) failed.\n"
                                      "Capabilities could not be read:\n"
                                      "%1: connection refused\n"
                                      "%2: no answer within the time allowed")
                           .arg(ip3, ip2),
                       ULONG(2)));
    QCOMPARE(page.status(0), qint64(OPERATE_EXPORT_SUCCEED));
    // Only the device whose own document lacks the element is "Function not supported".
    QCOMPARE(page.status(1), qint64(OPERATE_NOT_SUPPORTED));
    QCOMPARE(page.status(2), qint64(OPERATE_EXPORT_FAILED));
    QCOMPARE(page.status(3), qint64(OPERATE_EXPORT_FAILED));
    // No device turns grey over what it did or did not answer over HTTP.
    for (const CUIDeviceBean &bean : page.devList)
        QCOMPARE(bean.m_nLoginState, 1);
    const QStringList lines = fileText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(2).startsWith(ip0 + QStringLiteral(",CAP0,")));
    QCOMPARE(page.inHand, 0);
    QVERIFY(page.run.batchList().isEmpty());
}

void TestDevCfgImportRun::serverExportFileThatCannotBeCreatedEndsTheRun()
{
    QVERIFY(
        loadSimFleet({camera("127.7.0.1", "S1", "A"), camera("127.7.0.2", "S2", "B"), camera("127.7.0.3", "S3", "C")}));
    CPageStub &page = *m_page;
    page.devList = {listed(1, "127.7.0.1", "S1"), listed(2, "127.7.0.2", "S2"), listed(3, "127.7.0.3", "S3")};
    page.run.setProtocolSource([]() { return 0; });
    page.run.setImportType(CDevCfgImportRun::IntelligentServer);
    // The answers come from the test below, not from the network.
    page.run.devCap()->setSendInterval(3600 * 1000);
    QTemporaryDir dir;
    // Every capability answers "supported" as it would from the devices, then the queries close.
    page.run.slotGetDevList(dir.filePath(QStringLiteral("missing/server.csv")), true);
    for (const CUIDeviceBean &bean : page.devList)
        page.run.slotGetDevCapFinished(bean.m_strIP,
                                       qMakePair(QString::fromLatin1(CDevCfgImportRun::kIntelligentTag), true));
    page.run.slotGetDevCapFinished(CDevCap::kEndAddress, {});
    QTRY_VERIFY_WITH_TIMEOUT(page.run.batchList().isEmpty(), 10000);
    QCOMPARE(page.dialogTexts, (QList<QPair<QString, ULONG>>{{QStringLiteral("Unable to export."), 2}}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(page.status(i), qint64(OPERATE_EXPORT_FAILED));
    QCOMPARE(page.inHand, 0);
    QCOMPARE(page.idle, 1);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/server.csv"))));
}

void TestDevCfgImportRun::engineExportFileThatCannotBeCreatedFailsTheDevices()
{
    QVERIFY(loadSimFleet({camera("127.7.0.1", "CAM1", "A"), camera("127.7.0.2", "CAM2", "B")}));
    CPageStub &page = *m_page;
    page.devList = {listed(1, "127.7.0.1", "CAM1"), listed(2, "127.7.0.2", "CAM2")};
    QSignalSpy finished(&page.run, &CDevCfgImportRun::sigCfgFinish);
    QTemporaryDir dir;
    page.run.setImportType(CDevCfgImportRun::DeviceName);
    page.run.slotGetDevList(dir.filePath(QStringLiteral("missing/names.csv")), true);
    QTRY_COMPARE_WITH_TIMEOUT(page.dialogTexts.size(), 1, 10000);
    QCOMPARE(page.dialogTexts.first(), qMakePair(QStringLiteral("Unable to export."), ULONG(2)));
    // The engine reported no device: the run fails both and ends.
    QCOMPARE(page.status(0), qint64(OPERATE_EXPORT_FAILED));
    QCOMPARE(page.status(1), qint64(OPERATE_EXPORT_FAILED));
    QVERIFY(page.run.loggedInList().isEmpty());
    QCOMPARE(finished.count(), 2);
    QCOMPARE(page.inHand, 0);
}

void TestDevCfgImportRun::nameImportFailuresLeaveTheRun()
{
    QVERIFY(loadSimFleet({camera("127.7.0.1", "CAM1", "A"), camera("127.7.0.2", "CAM2", "B"),
                          QJsonObject{{"ip", "127.7.0.3"}, {"password", "other"}}}));
    CPageStub &page = *m_page;
    page.devList = {listed(1, "127.7.0.1", "CAM1"), listed(2, "127.7.0.2", "CAM2"), listed(3, "127.7.0.3", "CAM3")};
    page.devList[1].m_strDevName = QStringLiteral("Shown");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first is renamed; the second's row names another address; the third cannot log in.
    file.write("\xEF\xBB\xBFIP(*),Serial No.(*),Device Type,Device Name\n"
               "127.7.0.1,CAM1,IPC,New\n127.7.0.9,CAM2,IPC,Moved\n127.7.0.3,CAM3,IPC,Never\n");
    file.close();
    page.run.setImportType(CDevCfgImportRun::DeviceName);
    page.run.slotGetDevList(path, false);
    QTRY_COMPARE_WITH_TIMEOUT(page.importResults.size(), 2, 10000);
    QTRY_VERIFY(page.run.batchList().isEmpty());
    QCOMPARE(page.status(0), qint64(OPERATE_IMPORT_SUCCEED));
    QCOMPARE(page.status(1), qint64(OPERATE_IMPORT_FAILED));
    QCOMPARE(page.devList.at(1).m_strDevName, QStringLiteral("Shown"));
    QCOMPARE(page.status(2), qint64(OPERATE_LOGIN_FAILED));
    QCOMPARE(readSimDeviceName("127.7.0.1"), QStringLiteral("New"));
    QCOMPARE(readSimDeviceName("127.7.0.2"), QStringLiteral("B"));
    QCOMPARE(page.inHand, 0);
}

// The import dialog can be closed while its run goes on, and the page opened again for another kind:
// the run in hand keeps its devices and kind, and the new request is refused with the reason.
void TestDevCfgImportRun::aRequestDuringARunIsRefused()
{
    QVERIFY(loadSimFleet({camera("127.7.0.1", "CAM1", "Front"), camera("127.7.0.2", "CAM2", "Back"),
                          camera("127.7.0.3", "CAM3", "Side")}));
    CPageStub &page = *m_page;
    page.devList = {listed(1, "127.7.0.1", "CAM1"), listed(2, "127.7.0.2", "CAM2"), listed(3, "127.7.0.3", "CAM3")};
    QTemporaryDir dir;
    const QString names = dir.filePath(QStringLiteral("names.csv"));
    const QString servers = dir.filePath(QStringLiteral("servers.csv"));

    page.run.setImportType(CDevCfgImportRun::DeviceName);
    page.run.slotGetDevList(names, true);
    QVERIFY(page.run.isRunning());
    page.run.slotGetDevList(servers, true);
    QCOMPARE(page.dialogTexts.size(), 1);
    QCOMPARE(page.dialogTexts.first(), qMakePair(CDevCfgImportRun::busyText(), ULONG(4)));
    QCOMPARE(page.run.batchList().size(), 3);

    QTRY_COMPARE(page.dialogTexts.size(), 2);
    QCOMPARE(page.dialogTexts.last(),
             qMakePair(QStringLiteral("Completed. 3 device(s) succeeded, 0 device(s) failed."), ULONG(0)));
    QVERIFY(!page.run.isRunning());
    QVERIFY(fileText(names).contains(QStringLiteral(",Side\n")));
    QVERIFY(!QFile::exists(servers));
    QCOMPARE(page.inHand, 0);
}

void TestDevCfgImportRun::hostileRowsAreNamedAndLeaveTheirDevicesAlone_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("name with an escape")
        << int(CDevCfgImportRun::DeviceName)
        << "IP,SN,Type,Name\n127.7.0.1,CAM1,IPC,Entrance\n127.7.0.2,CAM2,IPC,Gate\x1b[2J\n"
        << "Line 3, column 4: The text holds a control character";
    QTest::newRow("name with a line break")
        << int(CDevCfgImportRun::DeviceName)
        << "IP,SN,Type,Name\n127.7.0.1,CAM1,IPC,Entrance\n127.7.0.2,CAM2,IPC,\"Gate\nERROR: forged\"\n"
        << "Line 3, column 4: The text holds a control character";
    const QString server = QStringLiteral("Management Server:Protocol GB/T28181\nIP,SN,a,b,c,d,e,f,g,h,i,j\n"
                                          "127.7.0.1,CAM1,DID1,pw,VID,AID,Gate,SID,10.0.0.8,5061,3600,Online\n"
                                          "127.7.0.2,CAM2,DID2,%1,VID,AID,Gate,SID,%2,5062,%3,Online\n");
    QTest::newRow("password of 40") << int(CDevCfgImportRun::ManagementServer)
                                    << server.arg(QString(40, QLatin1Char('p')), "10.0.0.8", "3600")
                                    << "Line 4, column 4: The text is longer than 31 bytes";
    QTest::newRow("server path") << int(CDevCfgImportRun::ManagementServer)
                                 << server.arg("pw", "../../etc/passwd", "3600")
                                 << "Line 4, column 9: The server address is not a host name or IP address";
    QTest::newRow("expiration past 32 bits")
        << int(CDevCfgImportRun::ManagementServer) << server.arg("pw", "10.0.0.8", "99999999999")
        << "Line 4, column 11: The value is out of range (0-2147483647)";
}

void TestDevCfgImportRun::hostileRowsAreNamedAndLeaveTheirDevicesAlone()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QVERIFY(loadSimFleet({camera("127.7.0.1", "CAM1", "Front"), camera("127.7.0.2", "CAM2", "Back")}));
    const QByteArray before = manageRecord("X", "old", 1);
    QVERIFY(writeManageRecord("127.7.0.1", before));
    QVERIFY(writeManageRecord("127.7.0.2", before));
    CPageStub &page = *m_page;
    page.devList = {listed(1, "127.7.0.1", "CAM1"), listed(2, "127.7.0.2", "CAM2")};
    CBasicImportDlg dialog;
    page.run.attachDialog(&dialog);
    dialog.setType(kind);
    page.run.setImportType(kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.csv"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("\xEF\xBB\xBF") + file.toUtf8());
    out.close();

    const QByteArray untouched = readSimRecord("127.7.0.2", ORVEX_GET_MANAGE_SERVER, ORVEX_MANAGE_SERVER_SIZE, 1);
    // The user picks the file and confirms, as in the dialog.
    CBasicImportDlg::setFileDialogHook([path](bool, const QString &, const QString &) { return path; });
    dialog.slotImportPathBtn();
    CBasicImportDlg::setFileDialogHook(nullptr);
    dialog.slotOkBtn();
    QTRY_VERIFY_WITH_TIMEOUT(
        page.run.batchList().isEmpty() &&
            (kind == CDevCfgImportRun::DeviceName ? page.importResults.size() == 2 : page.dialogTexts.size() == 1),
        10000);
    // The good row reaches its device; the refused row's device keeps what it had.
    if (kind == CDevCfgImportRun::DeviceName) {
        QCOMPARE(readSimDeviceName("127.7.0.1"), QStringLiteral("Entrance"));
        QCOMPARE(readSimDeviceName("127.7.0.2"), QStringLiteral("Back"));
    } else {
        const QByteArray good = readSimRecord("127.7.0.1", ORVEX_GET_MANAGE_SERVER, ORVEX_MANAGE_SERVER_SIZE, 1);
        QCOMPARE(int32In(good, ORVEX_MSRV_OFF_SERVER_PORT), 5061);
        QCOMPARE(readSimRecord("127.7.0.2", ORVEX_GET_MANAGE_SERVER, ORVEX_MANAGE_SERVER_SIZE, 1), untouched);
    }
    QCOMPARE(page.status(1), qint64(kind == CDevCfgImportRun::DeviceName ? OPERATE_IMPORT_FAILED : OPERATE_FAILED));
    // The user is told which row was not read, and why, with the run's final message.
    const QString shown = TipInfo::instance()->messageLabel()->text();
    QVERIFY2(shown.startsWith(QStringLiteral("Completed. 1 device(s) succeeded, 1 device(s) failed.")),
             qPrintable(shown));
    QVERIFY2(shown.contains(refusal), qPrintable(shown));
    QCOMPARE(page.inHand, 0);
}

QTEST_MAIN(TestDevCfgImportRun)
#include "tst_devcfgimportrun.moc"
