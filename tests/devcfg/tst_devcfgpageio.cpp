// The device configuration page's file runs through the page itself: the real import dialog (its file
// questions answered by its hook), the login manager, the page's engine and its login-event timer over
// the stand-in fleet. Names, OSD settings and intelligent-server access leave for a file and come back;
// an export file that cannot be created ends the run with its devices failed; the Building Config
// menu writes the template and imports a small building, reporting the row it could not use.

#include "basicimport/basic_importDlg.h"
#include "config/cfg_osdCsv.h"
#include "db/dbmanager.h"
#include "devcfg/devcfg_importBackground.h"
#include "devcfg/devcfg_importRun.h"
#include "devcfg/devcfg_mainWgt.h"
#include "devcfg/devcfg_relationRun.h"
#include "device/common_devfunc.h"
#include "device/dev_devCap.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"
#include "support/loopbackhttpserver.h"
#include "support/msgboxrecorder.h"
#include "widgets/filedialog.h"
#include "widgets/tipinfo.h"
#include "widgets/vxtablemodel.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QAction>
#include <QColor>
#include <QFile>
#include <QFileDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

QJsonObject fleetDevice(const QString &ip, const QString &serial, const QString &name, int type = 1)
{
    return QJsonObject{{"ip", ip}, {"serial", serial}, {"name", name}, {"type", type}, {"model", "IPC-B100"}};
}

CUIDeviceBean listed(qint64 id, const QString &ip, const QString &serial, qint64 type = 1)
{
    CUIDeviceBean bean = simDevice(ip, type);
    bean.m_lDevId = id;
    bean.m_strSerialNum = serial;
    bean.m_strModel = QStringLiteral("IPC-B100");
    bean.m_lOperateStatus = OPERATE_NONE;
    return bean;
}

// Runs a function over a session of its own with the device.
template<class F> bool withSession(const QString &ip, F f)
{
    CUIDeviceBean bean = simDevice(ip);
    bean.m_lpUserID = devLogin(bean);
    if (!bean.m_lpUserID)
        return false;
    const bool ok = f(bean);
    devLogout(bean);
    return ok;
}

bool writeRecord(const QString &ip, UINT32 command, const QByteArray &record, INT32 channel = 1)
{
    return withSession(ip, [&](CUIDeviceBean &bean) {
        return ORVEX_SetDevConfig(bean.m_lpUserID, channel, command, record.constData(), UINT32(record.size())) == 1;
    });
}

QString fileText(const QString &path)
{
    QString text;
    return OsdCsv::readFileText(path, &text) ? text : QString();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void putText(QByteArray &record, int offset, const QByteArray &text)
{
    std::memcpy(record.data() + offset, text.constData(), size_t(text.size()));
}

void putInt(QByteArray &record, int offset, int32_t value)
{
    std::memcpy(record.data() + offset, &value, sizeof(value));
}

// The management-server record of a device on GB/T28181 reporting to the server address given.
QByteArray managementRecord(const QByteArray &server, const QByteArray &deviceId)
{
    QByteArray rec(ORVEX_MANAGE_SERVER_SIZE, '\0');
    putInt(rec, ORVEX_MSRV_OFF_ENABLE, 1);
    putInt(rec, ORVEX_MSRV_OFF_PROTOCOL, ORVEX_MSRV_PROTOCOL_GB28181);
    putText(rec, ORVEX_MSRV_OFF_DEVICE_ID, deviceId);
    putText(rec, ORVEX_MSRV_OFF_SERVER_ID, "34020000002000000001");
    putText(rec, ORVEX_MSRV_OFF_DEVICE_NAME, "Gate");
    putText(rec, ORVEX_MSRV_OFF_PASSWORD, "Gb#1");
    putText(rec, ORVEX_MSRV_OFF_VIDEO_CHL_ID, "34020000001320000001");
    putText(rec, ORVEX_MSRV_OFF_AUDIO_CHL_ID, "34020000001370000001");
    putInt(rec, ORVEX_MSRV_OFF_EXPIRATION, 3600);
    putText(rec, ORVEX_MSRV_OFF_SERVER_IP, server);
    putInt(rec, ORVEX_MSRV_OFF_SERVER_PORT, 5060);
    return rec;
}

QByteArray intelligentRecord(const QByteArray &cameraNo, const QByteArray &deviceNo, int port,
                             const QByteArray &server = "10.0.0.9")
{
    QByteArray rec(ORVEX_INTELLIGENT_SERVER_SIZE, '\0');
    putInt(rec, ORVEX_ISRV_OFF_ENABLE, 1);
    putInt(rec, ORVEX_ISRV_OFF_FLAG, 1);
    putInt(rec, ORVEX_ISRV_OFF_TYPE, ORVEX_ISRV_TYPE_PLATFORM);
    putText(rec, ORVEX_ISRV_OFF_CAMERA_NO, cameraNo);
    putText(rec, ORVEX_ISRV_OFF_DEVICE_NO, deviceNo);
    putText(rec, ORVEX_ISRV_OFF_SERVER_IP, server);
    putInt(rec, ORVEX_ISRV_OFF_SERVER_PORT, port);
    return rec;
}

// Stations of a small building at 127.8.1.x; the template moves them to 127.8.0.x. The row of the
// second indoor station (line 7) has a mask with a gap and is refused.
const char kBuilding[] =
    "\xEF\xBB\xBFSerial No.,IP(*),Subnet Mask(*),Gateway(*),Device Type,Compound,Phase,Building,Unit,Room,Ext,Button\n"
    "DS1,127.8.0.10,255.255.255.0,127.8.0.1,Outdoor Door Station,Lake View,1,1,1,,1,2\n"
    "IS1,127.8.0.11,255.255.255.0,127.8.0.1,Indoor Station,Lake View,1,1,1,101,0,1\n"
    "IS2,127.8.0.12,255.255.255.0,127.8.0.1,Indoor Station,Lake View,1,1,1,102,0,1\n"
    "ZS1,127.8.0.20,255.255.255.0,127.8.0.1,Zone Station,Lake View,1,,,,\n"
    "MS1,127.8.0.30,255.255.255.0,127.8.0.1,Management Station,Lake View,1,,,\n"
    "IS4,127.8.0.14,255.0.255.0,127.8.0.1,Indoor Station,Lake View,1,1,1,103,0,1\n";

struct Station
{
    const char *ip;
    const char *serial;
    int type;
};

const Station kStations[] = {
    {"127.8.1.10", "DS1", 5}, {"127.8.1.11", "IS1", 6}, {"127.8.1.20", "ZS1", 4}, {"127.8.1.14", "IS4", 6}};

} // namespace

class TestDevCfgPageIo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void namesRoundTripThroughTheDialog();
    void cameraOsdRoundTrip();
    void osdFileKeepsTextsWholeAndWhatItLeaves();
    void intelligentServerRoundTrip();
    void serverExportWithNoCapabilityReadShowsEachRow();
    void serverWithNoAddressSetRoundTrips_data();
    void serverWithNoAddressSetRoundTrips();
    void exportFileThatCannotBeCreatedFailsTheDevices();
    void buildingImportThroughTheMenu();
    void buildingImportRefusals();
    void templateDownload();

private:
    // Makes the page over the list and checks every row.
    void showPage();
    // The last tip the user was shown.
    static QString lastTip() { return TipInfo::instance()->messageLabel()->text(); }
    qint64 status(int i) const { return m_list.at(i)->m_lOperateStatus; }
    // The icon state of the last tip: "success", "error", ...
    static QString lastTipState() { return TipInfo::instance()->frame()->property("state").toString(); }
    // Whether the page's table shows the device of that row grey (offline or not logged in).
    bool rowGrey(int row) const
    {
        return m_page->tableModel()->index(row, 1).data(Qt::ForegroundRole).value<QColor>() == QColor(102, 102, 102);
    }
    bool pageIdle() const;
    // Imports the dialog's file as the user does (OK) and waits for the dialog's count and an idle page.
    void importThroughDialog(CBasicImportDlg *dlg, const QString &tip);

    CEngineTestEnv m_env;
    CMsgBoxRecorder m_boxes;
    CSharedBeanList m_list;
    std::unique_ptr<CDevCfgMainWgt> m_page;
    QTemporaryDir m_dir;
    QString m_filePath;
};

void TestDevCfgPageIo::initTestCase()
{
    m_env.setUp();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    QVERIFY(m_dir.isValid());
}

void TestDevCfgPageIo::cleanupTestCase()
{
    CBasicImportDlg::setFileDialogHook(nullptr);
    CVXFileDialog::setHook(nullptr);
    CDbManager::CloseConnection();
    m_env.tearDown();
}

void TestDevCfgPageIo::init()
{
    m_boxes.install();
    TipInfo::instance()->messageLabel()->clear();
    m_list.clear();
    m_filePath.clear();
    CBasicImportDlg::setFileDialogHook([this](bool, const QString &, const QString &) { return m_filePath; });
    CVXFileDialog::setHook(
        [this](CVXFileDialog::Kind, const QString &, const QString &, const QString &) { return m_filePath; });
}

void TestDevCfgPageIo::cleanup()
{
    m_page.reset();
    // Every session a run opened is logged out, each once.
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 10000);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), 0);
    m_boxes.uninstall();
    ORVEX_Sim_Reset();
}

void TestDevCfgPageIo::showPage()
{
    m_page = std::make_unique<CDevCfgMainWgt>();
    m_page->setLoginEventTickInterval(10);
    m_page->setFilteredList(&m_list);
    m_page->tableModel()->selectAllRows();
}

bool TestDevCfgPageIo::pageIdle() const
{
    return m_page->importRun()->batchList().isEmpty() && m_page->loginQueue().inFlight() == 0 &&
           !m_page->importDialog()->waitWidget()->isVisible();
}

void TestDevCfgPageIo::importThroughDialog(CBasicImportDlg *dlg, const QString &tip)
{
    TipInfo::instance()->messageLabel()->clear();
    dlg->slotImportPathBtn();
    dlg->slotOkBtn();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), tip, 15000);
    QTRY_VERIFY(pageIdle());
}

void TestDevCfgPageIo::namesRoundTripThroughTheDialog()
{
    // The fourth device's name holds a line break, which the import refuses: it is not exported.
    QVERIFY(loadSimFleet({fleetDevice("127.8.2.1", "CAM1", "Front"), fleetDevice("127.8.2.2", "CAM2", "=SUM(A1)"),
                          fleetDevice("127.8.2.3", "CAM3", "Lobby, East"),
                          fleetDevice("127.8.2.4", "CAM4", "Gate\nNorth")}));
    m_list = {listed(1, "127.8.2.1", "CAM1"), listed(2, "127.8.2.2", "CAM2"), listed(3, "127.8.2.3", "CAM3"),
              listed(4, "127.8.2.4", "CAM4")};
    showPage();
    m_filePath = m_dir.filePath(QStringLiteral("names.csv"));

    m_page->slotModifyDevNameBtnClicked();
    CBasicImportDlg *dlg = m_page->importDialog();
    QVERIFY(dlg && dlg->isVisible());
    QCOMPARE(dlg->type(), 1);
    dlg->slotExportTmpBtn();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(),
                              QStringLiteral("Completed. 3 device(s) succeeded, 1 device(s) failed.\n"
                                             "Rows not exported:\n"
                                             "127.8.2.4: The text holds a control character"),
                              15000);
    QTRY_VERIFY(pageIdle());
    // One device failed: the error icon, and only that device fails; the file was written.
    QCOMPARE(lastTipState(), QStringLiteral("error"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(status(i), qint64(OPERATE_EXPORT_SUCCEED));
    QCOMPARE(status(3), qint64(OPERATE_EXPORT_FAILED));
    // The table shows it too, once the export has ended.
    QCOMPARE(m_page->shownList().size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_page->shownList().at(i).m_lOperateStatus, status(i));

    // The user renames the first device in the file and the devices drift meanwhile.
    QString text = fileText(m_filePath);
    QVERIFY2(text.contains(QStringLiteral(",\t=SUM(A1)\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(",\"Lobby, East\"\n")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("CAM4")), qPrintable(text));
    text.replace(QStringLiteral(",Front\n"), QStringLiteral(",Entrance\n"));
    QVERIFY(writeFile(m_filePath, QByteArray("\xEF\xBB\xBF") + text.toUtf8()));
    for (const QString &ip : {QStringLiteral("127.8.2.2"), QStringLiteral("127.8.2.3")}) {
        QVERIFY(withSession(
            ip, [](CUIDeviceBean &bean) { return ORVEX_ModifyDeviceName(bean.m_lpUserID, "Drifted") == 1; }));
    }

    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);
    TipInfo::instance()->messageLabel()->clear();
    dlg->slotImportPathBtn();
    dlg->slotOkBtn();
    // The device without a row fails the import and keeps its name.
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), QStringLiteral("Completed. 3 device(s) succeeded, 1 device(s) failed."),
                              15000);
    QTRY_VERIFY(pageIdle());
    QVERIFY(!finished.isEmpty());
    QCOMPARE(readSimDeviceName("127.8.2.1"), QStringLiteral("Entrance"));
    QCOMPARE(readSimDeviceName("127.8.2.2"), QStringLiteral("=SUM(A1)"));
    // A name holding the separator travels quoted and comes back whole.
    QCOMPARE(readSimDeviceName("127.8.2.3"), QStringLiteral("Lobby, East"));
    QCOMPARE(readSimDeviceName("127.8.2.4"), QStringLiteral("Gate\nNorth"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(status(i), qint64(OPERATE_IMPORT_SUCCEED));
    QCOMPARE(status(3), qint64(OPERATE_IMPORT_FAILED));
    QCOMPARE(m_list.at(0)->m_strDevName, QStringLiteral("Entrance"));
    QVERIFY(!dlg->isVisible());
}

void TestDevCfgPageIo::cameraOsdRoundTrip()
{
    // Cameras: each has its own video channel 1 and no channel list of its own in the fleet. The first
    // answers slowly, so its login comes back last; the file still follows the table.
    QJsonObject slow = fleetDevice("127.8.3.1", "CAM1", "North");
    slow.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("latencyMs"), 100}});
    QVERIFY(loadSimFleet({slow, fleetDevice("127.8.3.2", "CAM2", "South")}));
    m_list = {listed(1, "127.8.3.1", "CAM1"), listed(2, "127.8.3.2", "CAM2")};
    showPage();
    m_filePath = m_dir.filePath(QStringLiteral("osd.csv"));

    m_page->slotoModifyOSDBtnClicked();
    CBasicImportDlg *dlg = m_page->importDialog();
    QCOMPARE(dlg->type(), 2);
    dlg->slotExportTmpBtn();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), QStringLiteral("Completed. 2 channel(s) succeeded, 0 channel(s) failed."),
                              15000);
    QTRY_VERIFY(pageIdle());
    const QString exported = fileText(m_filePath);
    const COsdImportRows rows = OsdCsv::parseOSDRows(exported);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).nChannelId, 1);
    QCOMPARE(rows.at(0).strSerial + rows.at(1).strSerial, QStringLiteral("CAM1CAM2"));
    const QByteArray before =
        readSimRecord(QStringLiteral("127.8.3.1"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1);
    QVERIFY(!before.isEmpty());

    // The first camera's OSD is switched off and its text changed; the file brings it back.
    QByteArray drifted(ORVEX_OSD_CONTENT_SIZE, '\0');
    putInt(drifted, 0, ORVEX_OSD_AREA_MAX);
    putText(drifted, ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_OFF_ITEMS + 4, "Changed");
    QVERIFY(writeRecord(QStringLiteral("127.8.3.1"), ORVEX_SET_OSD_CONTENT, drifted));
    QVERIFY(readSimRecord(QStringLiteral("127.8.3.1"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1) != before);

    TipInfo::instance()->messageLabel()->clear();
    dlg->slotImportPathBtn();
    dlg->slotOkBtn();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), QStringLiteral("Completed. 2 channel(s) succeeded, 0 channel(s) failed."),
                              15000);
    QTRY_VERIFY(pageIdle());
    const QByteArray after =
        readSimRecord(QStringLiteral("127.8.3.1"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1);
    int enabled = 0;
    for (int a = 0; a < ORVEX_OSD_AREA_MAX; ++a) {
        const int area = ORVEX_OSD_OFF_FIRST_AREA + a * ORVEX_OSD_AREA_SIZE;
        QCOMPARE(recordInt32(after, area + ORVEX_OSD_AREA_OFF_ENABLE), recordInt32(before, area));
        if (recordInt32(before, area) == 0)
            continue;
        ++enabled;
        QCOMPARE(recordInt32(after, area + ORVEX_OSD_AREA_OFF_X), recordInt32(before, area + ORVEX_OSD_AREA_OFF_X));
        QCOMPARE(recordInt32(after, area + ORVEX_OSD_AREA_OFF_Y), recordInt32(before, area + ORVEX_OSD_AREA_OFF_Y));
    }
    QVERIFY(enabled > 0);
    QVERIFY(recordText(after, ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_OFF_ITEMS + 4) != QStringLiteral("Changed"));
    QCOMPARE(status(0), qint64(OPERATE_IMPORT_SUCCEED));
    QCOMPARE(status(1), qint64(OPERATE_IMPORT_SUCCEED));
}

void TestDevCfgPageIo::osdFileKeepsTextsWholeAndWhatItLeaves()
{
    // A camera shows its name as its OSD text: one with a comma, one with quotes. Their free areas
    // wait, disabled, down the left edge of the picture.
    QVERIFY(loadSimFleet(
        {fleetDevice("127.8.4.1", "CAM1", "Gate A, North"), fleetDevice("127.8.4.2", "CAM2", "Say \"hi\", 2")}));
    m_list = {listed(1, "127.8.4.1", "CAM1"), listed(2, "127.8.4.2", "CAM2")};
    const QStringList ips{QStringLiteral("127.8.4.1"), QStringLiteral("127.8.4.2")};
    QList<QByteArray> contents;
    QList<QByteArray> styles;
    for (const QString &ip : ips) {
        contents << readSimRecord(ip, ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1);
        styles << readSimRecord(ip, ORVEX_GET_OSD_STYLE, ORVEX_OSD_STYLE_SIZE, 1);
    }
    const int nameText = ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_SIZE + ORVEX_OSD_AREA_OFF_ITEMS + 4;
    QCOMPARE(recordText(contents.at(0), nameText), QStringLiteral("Gate A, North"));
    showPage();
    m_filePath = m_dir.filePath(QStringLiteral("osd.csv"));

    m_page->slotoModifyOSDBtnClicked();
    CBasicImportDlg *dlg = m_page->importDialog();
    dlg->slotExportTmpBtn();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), QStringLiteral("Completed. 2 channel(s) succeeded, 0 channel(s) failed."),
                              15000);
    QTRY_VERIFY(pageIdle());
    QString text = fileText(m_filePath);
    QVERIFY2(text.contains(QStringLiteral(",\"Gate A, North\",")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(",\"Say \"\"hi\"\", 2\",")), qPrintable(text));

    // Imported back as it was written, the file changes nothing on either camera.
    importThroughDialog(dlg, QStringLiteral("Completed. 2 channel(s) succeeded, 0 channel(s) failed."));
    if (QTest::currentTestFailed())
        return;
    for (int i = 0; i < ips.size(); ++i) {
        QCOMPARE(readSimRecord(ips.at(i), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1), contents.at(i));
        QCOMPARE(readSimRecord(ips.at(i), ORVEX_GET_OSD_STYLE, ORVEX_OSD_STYLE_SIZE, 1), styles.at(i));
        QCOMPARE(status(i), qint64(OPERATE_IMPORT_SUCCEED));
    }

    // The user gives the first camera a new text in the spreadsheet: that text alone changes.
    text.replace(QStringLiteral(",\"Gate A, North\","), QStringLiteral(",\"Gate B, \"\"South\"\"\","));
    QVERIFY(writeFile(m_filePath, QByteArray("\xEF\xBB\xBF") + text.toUtf8()));
    importThroughDialog(dlg, QStringLiteral("Completed. 2 channel(s) succeeded, 0 channel(s) failed."));
    if (QTest::currentTestFailed())
        return;
    QByteArray expected = contents.at(0);
    std::memset(expected.data() + nameText, 0, ORVEX_OSD_ITEM_TEXT_LEN);
    putText(expected, nameText, "Gate B, \"South\"");
    QCOMPARE(readSimRecord(ips.at(0), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1), expected);
    QCOMPARE(readSimRecord(ips.at(1), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1), contents.at(1));
}

void TestDevCfgPageIo::intelligentServerRoundTrip()
{
    // Three cameras on their own loopback addresses; the third lacks the capability.
    CLoopbackHttpFleet http(60);
    QVERIFY(http.start(3));
    const QByteArray capPath = "/device_cap.xml";
    const QByteArray withTag = "<DeviceCap><System><Rozaviv>1</Rozaviv></System></DeviceCap>";
    http.server(0).setStandingReply(capPath, CLoopbackHttpServer::Reply::ok(withTag));
    http.server(1).setStandingReply(capPath, CLoopbackHttpServer::Reply::ok(withTag));
    http.server(2).setStandingReply(capPath, CLoopbackHttpServer::Reply::ok("<DeviceCap><System/></DeviceCap>"));
    const QString ip0 = http.address(0), ip1 = http.address(1), ip2 = http.address(2);
    QVERIFY(
        loadSimFleet({fleetDevice(ip0, "SRV0", "A"), fleetDevice(ip1, "SRV1", "B"), fleetDevice(ip2, "SRV2", "C")}));
    QVERIFY(writeRecord(ip0, ORVEX_SET_INTELLIGENT_SERVER, intelligentRecord("34020000001320000001", "=PARK-1", 5196)));
    QVERIFY(writeRecord(ip1, ORVEX_SET_INTELLIGENT_SERVER, intelligentRecord("34020000001320000002", "PARK-2", 5197)));
    m_list = {listed(1, ip0, "SRV0"), listed(2, ip1, "SRV1"), listed(3, ip2, "SRV2")};
    // Found and logged in by a search: none of the rows is grey.
    for (CSharedBean &bean : m_list)
        bean.edit().m_nLoginState = 1;
    showPage();
    m_page->importRun()->devCap()->setPort(http.port());
    m_page->importRun()->devCap()->setSendInterval(1);
    m_filePath = m_dir.filePath(QStringLiteral("server.csv"));

    m_page->slotIntegServerTriggered();
    CBasicImportDlg *dlg = m_page->importDialog();
    QCOMPARE(dlg->type(), 3);
    QCOMPARE(dlg->getProtocolType(), 0);
    dlg->slotExportTmpBtn();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), QStringLiteral("Completed. 2 device(s) succeeded, 1 device(s) failed."),
                              15000);
    QTRY_VERIFY(pageIdle());
    // A failed device: the error icon, never the success tick.
    QCOMPARE(lastTipState(), QStringLiteral("error"));
    QCOMPARE(status(2), qint64(OPERATE_NOT_SUPPORTED));
    // The device answered without the function: the status says so, the row stays dark.
    QVERIFY(!rowGrey(2));
    // Owner-only from its first byte.
    QCOMPARE(QFile(m_filePath).permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    const QStringList lines = fileText(m_filePath).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Intelligent Server:Platform Communication Type ZEQ"));
    QVERIFY(lines.contains(ip0 + QStringLiteral(",SRV0,10.0.0.9,5196,\t34020000001320000001,\t=PARK-1")));
    QVERIFY(lines.contains(ip1 + QStringLiteral(",SRV1,10.0.0.9,5197,\t34020000001320000002,\tPARK-2")));

    // Both devices drift; the file brings them back, the device without a row fails.
    QVERIFY(writeRecord(ip0, ORVEX_SET_INTELLIGENT_SERVER, QByteArray(ORVEX_INTELLIGENT_SERVER_SIZE, '\0')));
    QVERIFY(writeRecord(ip1, ORVEX_SET_INTELLIGENT_SERVER, intelligentRecord("X", "Y", 6000)));
    TipInfo::instance()->messageLabel()->clear();
    dlg->slotImportPathBtn();
    dlg->slotOkBtn();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), QStringLiteral("Completed. 2 device(s) succeeded, 1 device(s) failed."),
                              15000);
    QTRY_VERIFY(pageIdle());
    QCOMPARE(lastTipState(), QStringLiteral("error"));
    QCOMPARE(status(0), qint64(OPERATE_SUCCEED));
    QCOMPARE(status(2), qint64(OPERATE_FAILED));
    // The file did not name it: "Operation failed" in its status; it logged in, so its row is not grey.
    QCOMPARE(m_list.at(2)->m_nLoginState, 1);
    for (int row = 0; row < 3; ++row)
        QVERIFY2(!rowGrey(row), qPrintable(QString::number(row)));
    const QByteArray back0 = readSimRecord(ip0, ORVEX_GET_INTELLIGENT_SERVER, ORVEX_INTELLIGENT_SERVER_SIZE, 1);
    QCOMPARE(back0, intelligentRecord("34020000001320000001", "=PARK-1", 5196));
    const QByteArray back1 = readSimRecord(ip1, ORVEX_GET_INTELLIGENT_SERVER, ORVEX_INTELLIGENT_SERVER_SIZE, 1);
    QCOMPARE(back1, intelligentRecord("34020000001320000002", "PARK-2", 5197));
}

void TestDevCfgPageIo::serverExportWithNoCapabilityReadShowsEachRow()
{
    // The first camera's document lacks the element; on the second address nothing listens.
    CLoopbackHttpFleet http(70);
    QVERIFY(http.start(1));
    http.server(0).setStandingReply("/device_cap.xml",
                                    CLoopbackHttpServer::Reply::ok("<DeviceCap><System/></DeviceCap>"));
    const QString ip0 = http.address(0), ip1 = http.address(1);
    QVERIFY(loadSimFleet({fleetDevice(ip0, "SRV0", "A"), fleetDevice(ip1, "SRV1", "B")}));
    m_list = {listed(1, ip0, "SRV0"), listed(2, ip1, "SRV1")};
    for (CSharedBean &bean : m_list)
        bean.edit().m_nLoginState = 1;
    showPage();
    m_page->importRun()->devCap()->setPort(http.port());
    m_page->importRun()->devCap()->setSendInterval(1);
    m_filePath = m_dir.filePath(QStringLiteral("none.csv"));

    m_page->slotIntegServerTriggered();
    m_page->importDialog()->slotExportTmpBtn();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(),
                              QStringLiteral("Completed. 0 device(s) succeeded, 2 device(s) failed.\n"
                                             "Capabilities could not be read:\n%1: connection refused")
                                  .arg(ip1),
                              15000);
    QTRY_VERIFY(pageIdle());
    QCOMPARE(lastTipState(), QStringLiteral("error"));
    // No device logged in, yet the table shows what became of each, and neither row is grey.
    const QList<CUIDeviceBean> shown = m_page->shownList();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).m_lOperateStatus, qint64(OPERATE_NOT_SUPPORTED));
    QCOMPARE(shown.at(1).m_lOperateStatus, qint64(OPERATE_EXPORT_FAILED));
    QVERIFY(!rowGrey(0));
    QVERIFY(!rowGrey(1));
    QVERIFY(!QFile::exists(m_filePath));
}

void TestDevCfgPageIo::serverWithNoAddressSetRoundTrips_data()
{
    QTest::addColumn<bool>("intelligent");
    QTest::newRow("intelligent server") << true;
    QTest::newRow("management server") << false;
}

void TestDevCfgPageIo::serverWithNoAddressSetRoundTrips()
{
    QFETCH(bool, intelligent);
    // Two cameras: the first has no server set and holds the unset address, the second reports to one.
    CLoopbackHttpFleet http(intelligent ? 80 : 90);
    QVERIFY(http.start(2));
    const QByteArray tag = intelligent ? "Rozaviv" : "DUZerazu";
    for (int i = 0; i < 2; ++i)
        http.server(i).setStandingReply(
            "/device_cap.xml",
            CLoopbackHttpServer::Reply::ok("<DeviceCap><System><" + tag + ">1</" + tag + "></System></DeviceCap>"));
    const QString ip0 = http.address(0), ip1 = http.address(1);
    QVERIFY(loadSimFleet({fleetDevice(ip0, "SRV0", "A"), fleetDevice(ip1, "SRV1", "B")}));
    const UINT32 setCommand = intelligent ? ORVEX_SET_INTELLIGENT_SERVER : ORVEX_SET_MANAGE_SERVER;
    const UINT32 getCommand = intelligent ? ORVEX_GET_INTELLIGENT_SERVER : ORVEX_GET_MANAGE_SERVER;
    const int size = intelligent ? ORVEX_INTELLIGENT_SERVER_SIZE : ORVEX_MANAGE_SERVER_SIZE;
    const QList<QByteArray> held =
        intelligent ? QList<QByteArray>{intelligentRecord("34020000001320000001", "PARK-1", 5196, "0.0.0.0"),
                                        intelligentRecord("34020000001320000002", "PARK-2", 5197, "10.0.0.9")}
                    : QList<QByteArray>{managementRecord("0.0.0.0", "34020000001320000001"),
                                        managementRecord("10.0.0.8", "34020000001320000002")};
    QVERIFY(writeRecord(ip0, setCommand, held.at(0)));
    QVERIFY(writeRecord(ip1, setCommand, held.at(1)));
    m_list = {listed(1, ip0, "SRV0"), listed(2, ip1, "SRV1")};
    for (CSharedBean &bean : m_list)
        bean.edit().m_nLoginState = 1;
    showPage();
    m_page->importRun()->devCap()->setPort(http.port());
    m_page->importRun()->devCap()->setSendInterval(1);
    m_filePath = m_dir.filePath(QStringLiteral("unset-server.csv"));

    if (intelligent)
        m_page->slotIntegServerTriggered();
    else
        m_page->sloyManagServerTriggered();
    CBasicImportDlg *dlg = m_page->importDialog();
    QCOMPARE(dlg->getProtocolType(), intelligent ? 0 : 2);
    dlg->slotExportTmpBtn();
    const QString done = QStringLiteral("Completed. 2 device(s) succeeded, 0 device(s) failed.");
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), done, 15000);
    QTRY_VERIFY(pageIdle());
    const QString text = fileText(m_filePath);
    QVERIFY2(text.contains(ip0 + QStringLiteral(",SRV0,")) && text.contains(QStringLiteral(",0.0.0.0,")),
             qPrintable(text));

    // Both devices drift; the file as exported brings each back, the unset address included.
    QVERIFY(writeRecord(ip0, setCommand, QByteArray(size, '\0')));
    QVERIFY(writeRecord(ip1, setCommand, QByteArray(size, '\0')));
    importThroughDialog(dlg, done);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(status(0), qint64(OPERATE_SUCCEED));
    QCOMPARE(status(1), qint64(OPERATE_SUCCEED));
    QCOMPARE(readSimRecord(ip0, getCommand, size, 1), held.at(0));
    QCOMPARE(readSimRecord(ip1, getCommand, size, 1), held.at(1));
}

void TestDevCfgPageIo::exportFileThatCannotBeCreatedFailsTheDevices()
{
    QVERIFY(loadSimFleet({fleetDevice("127.8.4.1", "CAM1", "A"), fleetDevice("127.8.4.2", "CAM2", "B")}));
    m_list = {listed(1, "127.8.4.1", "CAM1"), listed(2, "127.8.4.2", "CAM2")};
    showPage();
    m_filePath = m_dir.filePath(QStringLiteral("missing/names.csv"));
    QSignalSpy finished(m_page.get(), &CDevCfgMainWgt::sigCfgFinish);

    m_page->slotModifyDevNameBtnClicked();
    m_page->importDialog()->slotExportTmpBtn();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), QStringLiteral("Unable to export."), 15000);
    QTRY_VERIFY(pageIdle());
    // The engine reported no device: the run fails both and ends.
    QCOMPARE(status(0), qint64(OPERATE_EXPORT_FAILED));
    QCOMPARE(status(1), qint64(OPERATE_EXPORT_FAILED));
    QVERIFY(m_page->importRun()->loggedInList().isEmpty());
    QVERIFY(!finished.isEmpty());
    QVERIFY(!QFile::exists(m_filePath));
}

void TestDevCfgPageIo::buildingImportThroughTheMenu()
{
    // The address change names each station by its MAC.
    QJsonArray devices;
    for (const Station &s : kStations) {
        const QString mac = QStringLiteral("02:6B:00:00:00:%1").arg(devices.size() + 10);
        devices.append(QJsonObject{{"ip", s.ip}, {"serial", s.serial}, {"type", s.type}, {"mac", mac}});
        m_list << listed(m_list.size() + 1, QString::fromLatin1(s.ip), QString::fromLatin1(s.serial), s.type);
        m_list.last().edit().m_strMac = mac;
    }
    QVERIFY(loadSimFleet(devices, QJsonObject{{"simulatedSite", true}}));
    showPage();
    m_filePath = m_dir.filePath(QStringLiteral("building.csv"));
    QVERIFY(writeFile(m_filePath, kBuilding));
    QStringList newAddresses;
    connect(m_page.get(), &CDevCfgMainWgt::sigRelationMdfIpSuccess, this,
            [&newAddresses](CBatchEditNetAddrBean &entry) { newAddresses << entry.m_strText3; });
    QSignalSpy progress(m_page.get(), &CDevCfgMainWgt::sigUpProgress);
    QSignalSpy handedOn(m_page.get(), &CDevCfgMainWgt::sigImportFile);

    m_page->relationImportAction()->trigger();
    QCOMPARE(handedOn.count(), 1);
    QVERIFY(!m_page->waitWidget()->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.texts.size(), 1, 20000);
    QCOMPARE(
        m_boxes.texts.first(),
        QStringLiteral("Configuration result of related devices: {3} succeded, {0} failed; IP change result: {3} "
                       "succeeded, {0} failed.\n\nTemplate rows not imported:\nLine 7, column 3: Invalid subnet mask"));
    QVERIFY(m_page->waitWidget()->isHidden());
    QCOMPARE(progress.first().first().toInt(), 20);
    // Configured and moved, each station answers: its row is not grey.
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(m_list.at(row)->m_lOperateStatus, qint64(OPERATE_RELATED_SUCCEED));
        QVERIFY2(!rowGrey(row), qPrintable(m_list.at(row)->m_strIP));
    }
    QVERIFY(m_page->relationRun()->batchList().isEmpty());
    QCOMPARE(m_page->loginQueue().inFlight(), 0);
    newAddresses.sort();
    QCOMPARE(newAddresses, (QStringList{"127.8.0.10", "127.8.0.11", "127.8.0.20"}));
    // The door station knows the two indoor stations of its unit and the manager, the zone station the
    // site's indoor stations and the manager; the refused row is nobody's relation.
    QCOMPARE(readSimRelationInfo(QStringLiteral("127.8.0.10")).value("entries").toArray().size(), 3);
    QCOMPARE(readSimRelationInfo(QStringLiteral("127.8.0.20")).value("entries").toArray().size(), 3);
    QCOMPARE(readSimRelationInfo(QStringLiteral("127.8.0.11")).value("entries").toArray().size(), 3);
    QVERIFY(simAnswersAt(QStringLiteral("127.8.0.11")));
    // The station of the refused row keeps its address and gets no relation.
    QVERIFY(simAnswersAt(QStringLiteral("127.8.1.14")));
    QVERIFY(readSimRelationInfo(QStringLiteral("127.8.1.14")).value("entries").toArray().isEmpty());
}

void TestDevCfgPageIo::buildingImportRefusals()
{
    QVERIFY(loadSimFleet({fleetDevice("127.8.5.1", "CAM1", "A"), fleetDevice("127.8.5.2", "DS1", "B", 5)}));
    m_list = {listed(1, "127.8.5.1", "CAM1"), listed(2, "127.8.5.2", "DS1", 5)};
    m_page = std::make_unique<CDevCfgMainWgt>();
    m_page->setFilteredList(&m_list);
    int asked = 0;
    CVXFileDialog::setHook(
        [&asked, this](CVXFileDialog::Kind, const QString &caption, const QString &, const QString &filter) {
            ++asked;
            if (caption != QStringLiteral("Select File") || filter != QStringLiteral("csv Files(*.csv)"))
                return QString();
            return m_filePath;
        });

    // Nothing checked; then a camera among the stations: no file is asked for.
    m_page->relationImportAction()->trigger();
    m_page->tableModel()->selectAllRows();
    m_page->relationImportAction()->trigger();
    QCOMPARE(m_boxes.texts, (QStringList{"Please select devices.", "Unsupported device type."}));
    QCOMPARE(asked, 0);

    // The station alone, with a template that holds only its header.
    m_list.removeFirst();
    m_page->setFilteredList(&m_list);
    m_page->tableModel()->clearSelectRows();
    m_page->tableModel()->selectAllRows();
    m_filePath = m_dir.filePath(QStringLiteral("header.csv"));
    QVERIFY(writeFile(m_filePath, QByteArray("\xEF\xBB\xBF") +
                                      ImportBackground::templateHeader().join(QLatin1Char(',')).toUtf8() + "\n"));
    m_page->relationImportAction()->trigger();
    QCOMPARE(asked, 1);
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(), QStringLiteral("Import failed. Failed to read template."), 10000);
    QVERIFY(m_page->waitWidget()->isHidden());
    QCOMPARE(m_boxes.texts.size(), 2);

    // A template whose only row is refused names that row with the failure.
    m_filePath = m_dir.filePath(QStringLiteral("refused.csv"));
    QVERIFY(writeFile(m_filePath, QByteArray("\xEF\xBB\xBF") +
                                      ImportBackground::templateHeader().join(QLatin1Char(',')).toUtf8() +
                                      "\nDS1,192.168.001.012,255.255.255.0,192.168.1.1,Door Station,G,1\n"));
    m_page->relationImportAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(lastTip(),
                              QStringLiteral("Import failed. Device relationship was not found in the template.\n\n"
                                             "Template rows not imported:\nLine 2, column 2: Invalid IP Address"),
                              10000);
}

void TestDevCfgPageIo::templateDownload()
{
    m_page = std::make_unique<CDevCfgMainWgt>();
    m_filePath = m_dir.filePath(QStringLiteral("Template.csv"));
    m_page->downloadTemplateAction()->trigger();
    QCOMPARE(lastTip(), QStringLiteral("Template downloaded successfully."));
    QFile file(m_filePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList header = QString::fromUtf8(bytes.mid(3)).trimmed().split(QLatin1Char(','));
    QCOMPARE(header.size(), ImportBackground::kColumns);
    QCOMPARE(header.first(), QStringLiteral("Serial No."));
    QCOMPARE(header.at(4),
             QStringLiteral("Device Type(Indoor Station Door Station Zone Station Management Station)(*)"));

    // A folder that does not exist: the warning tip, no file.
    m_filePath = m_dir.filePath(QStringLiteral("missing/Template.csv"));
    m_page->downloadTemplateAction()->trigger();
    QCOMPARE(lastTip(), QStringLiteral("Failed to open file."));
}

QTEST_MAIN(TestDevCfgPageIo)
#include "tst_devcfgpageio.moc"
