// The basic configuration dialog with the configuration engine on a thread of its own, wired as the
// device-configuration page wires them: each page loads the simulated device's settings and saves them
// back through the engine, for one device and for a batch of 50 (every further device handed to the
// dialog as it would log in); the batch end counts a device that fails; records reach the devices at
// their own sizes. What a save writes is what the user set: every device shows the time set, each by
// its own daylight-saving rules, and a save without a change leaves every device as it was, its clock
// too, however long the dialog was open; daylight-saving rules that are switched off never block a save.

#include "basic/basic_basicCfgDlg.h"
#include "basic/basic_dnsCfgWgt.h"
#include "basic/basic_dstCfgWgt.h"
#include "basic/basic_nameCfgWgt.h"
#include "basic/basic_onvifCfgWgt.h"
#include "basic/basic_portCfgWgt.h"
#include "basic/basic_qntCfgWgt.h"
#include "basic/basic_snmpCfgWgt.h"
#include "basic/basic_storageWgt.h"
#include "basic/basic_timeCfgWgt.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "support/basicfixture.h"
#include "support/enginefixture.h"
#include "support/simfleet.h"
#include "widgets/custombasecombobox.h"
#include "widgets/ipwidget.h"
#include "widgets/vxlineedit.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cstring>

namespace {

const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.99", "type": 1, "faults": {
      "failCommands": [113, 173, 174, 178, 261, 505, 513],
      "failCalls": ["ORVEX_SetSystemTimeCfg", "ORVEX_SetSNMPInfo", "ORVEX_SetAuthModeInfo", "ORVEX_FormatContainers"]}}
  ],
  "generate": [{"count": 50, "firstIp": "127.4.0.1", "type": 1, "model": "IPC-B50"}]
})";

// What a page save sets, and how each device shows it afterwards.
enum Change
{
    ChangeDns,
    ChangePort,
    ChangeZiv,
    ChangeSnmp,
    ChangeOnvif,
    ChangeTime,
    ChangeDst,
    ChangeStorage,
    ChangeFormat
};

QString ipOf(int index)
{
    return QStringLiteral("127.4.0.%1").arg(index + 1);
}

// Devices of one zone (UTC+08:00) with different daylight-saving rules: .11 from the second Saturday
// of November 23:00 to the last Monday of February 01:00, 120 minutes; .12 the European days with 30
// minutes; .19 and .20 none.
const char kTimeFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.11", "type": 1, "basic": {"dst": {"enabled": true,
     "start": {"month": 11, "week": 2, "weekday": 6, "hour": 23},
     "end": {"month": 2, "week": 5, "weekday": 1, "hour": 1}, "offsetMin": 120}}},
    {"ip": "127.0.1.12", "type": 1, "basic": {"dst": {"enabled": true,
     "start": {"month": 3, "week": 5, "weekday": 0, "hour": 2},
     "end": {"month": 10, "week": 5, "weekday": 0, "hour": 3}, "offsetMin": 30}}},
    {"ip": "127.0.1.19", "type": 1},
    {"ip": "127.0.1.20", "type": 1}
  ]
})";

// Devices in UTC+01:00 with the European rules (60 minutes), their clocks the seconds given ahead of
// the host's.
QByteArray europeanFleet(qint64 ahead, const QStringList &ips)
{
    QJsonArray devices;
    for (const QString &ip : ips)
        devices.append(
            QJsonObject{{QStringLiteral("ip"), ip},
                        {QStringLiteral("type"), 1},
                        {QStringLiteral("basic"),
                         QJsonObject{{QStringLiteral("timeZone"), 15},
                                     {QStringLiteral("clockOffsetS"), ahead},
                                     {QStringLiteral("dst"), QJsonObject{{QStringLiteral("enabled"), true}}}}}});
    return QJsonDocument(QJsonObject{{QStringLiteral("defaults"), QJsonObject{{QStringLiteral("user"), "admin"},
                                                                              {QStringLiteral("password"), "123456"}}},
                                     {QStringLiteral("devices"), devices}})
        .toJson(QJsonDocument::Compact);
}

// The same with a clock of its own for each device: the seconds each runs ahead of the host's.
QByteArray europeanFleet(const QList<qint64> &aheads, const QStringList &ips)
{
    QJsonObject fleet = QJsonDocument::fromJson(europeanFleet(0, ips)).object();
    QJsonArray devices = fleet.value(QStringLiteral("devices")).toArray();
    for (int i = 0; i < devices.size() && i < aheads.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        QJsonObject basic = device.value(QStringLiteral("basic")).toObject();
        basic.insert(QStringLiteral("clockOffsetS"), aheads.at(i));
        device.insert(QStringLiteral("basic"), basic);
        devices.replace(i, device);
    }
    fleet.insert(QStringLiteral("devices"), devices);
    return QJsonDocument(fleet).toJson(QJsonDocument::Compact);
}

// The device's clock (command 526), seconds since 1970 UTC; 0 when it cannot be read.
qint64 deviceClock(const QString &ip)
{
    const QByteArray clock = readSimRecord(ip, ORVEX_GET_DEVICE_CLOCK, ORVEX_DEVICE_CLOCK_SIZE, ORVEX_DEVICE_CHANNEL);
    return clock.isEmpty() ? 0 : recordInt64(clock, ORVEX_DEVICE_CLOCK_OFF_UTC);
}

// How far the device's clock runs ahead of the site's once a time was set (the stand-in keeps it to the
// second, free of the moment it is read at).
qint64 clockSetAhead(const QString &ip)
{
    return recordInt64(readSimRecord(ip, ORVEX_SIM_RECORD_CLOCK, 8), 0);
}

QDate lastSundayOfMarch(int year)
{
    QDate day(year, 3, 31);
    while (day.dayOfWeek() != 7)
        day = day.addDays(-1);
    return day;
}

// The date and time the device shows (ORVEX_GetSystemTimeCfg over a session of its own).
QDateTime deviceShows(const QString &ip)
{
    void *handle = devLogin(simDevice(ip, 1));
    QByteArray time(ORVEX_TIME_CFG_SIZE, '\0');
    const bool ok = handle && ORVEX_GetSystemTimeCfg(handle, time.data());
    if (handle)
        ORVEX_Logout(handle);
    if (!ok)
        return QDateTime();
    return QDateTime(QDate(recordInt32(time, ORVEX_TIME_OFF_YEAR), recordInt32(time, ORVEX_TIME_OFF_MONTH),
                           recordInt32(time, ORVEX_TIME_OFF_DAY)),
                     QTime(recordInt32(time, ORVEX_TIME_OFF_HOUR), recordInt32(time, ORVEX_TIME_OFF_MINUTE),
                           recordInt32(time, ORVEX_TIME_OFF_SECOND)),
                     Qt::UTC);
}

// The device's clock runs on: what it shows is the time set plus the few seconds since.
bool showsAbout(const QString &ip, const QDateTime &set)
{
    const qint64 ahead = set.secsTo(deviceShows(ip));
    if (ahead >= 0 && ahead <= 10)
        return true;
    qWarning("%s shows %s, set %s", qPrintable(ip), qPrintable(deviceShows(ip).toString(Qt::ISODate)),
             qPrintable(set.toString(Qt::ISODate)));
    return false;
}

// Everything a device answers to the basic dialog's reads, by name; the time record without its
// running date and time, which showsAbout() checks.
QMap<QString, QByteArray> deviceHolds(const QString &ip)
{
    QMap<QString, QByteArray> held;
    void *handle = devLogin(simDevice(ip, 1));
    if (!handle)
        return held;
    const struct
    {
        const char *name;
        UINT32 command;
        int size;
    } records[] = {{"NTP", ORVEX_GET_NTP_CFG, ORVEX_NTP_CFG_SIZE},
                   {"NTP mode", ORVEX_GET_NTP_MODE, ORVEX_NTP_MODE_SIZE},
                   {"DST", ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE},
                   {"network cards", ORVEX_GET_NETWORK_CARDS, ORVEX_NET_CARDS_SIZE},
                   {"DNS", ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE},
                   {"ports", ORVEX_GET_DEV_PORT, ORVEX_PORT_CFG_SIZE},
                   {"passport service", ORVEX_GET_ZIV_CFG, ORVEX_ZIV_CFG_SIZE},
                   {"storage strategy", ORVEX_GET_CHL_STORAGE_STRATEGY, ORVEX_STORAGE_STRATEGY_SIZE},
                   {"device info", ORVEX_GET_DEVICE_INFO_CFG, ORVEX_DEV_INFO_CFG_SIZE}};
    for (const auto &r : records) {
        QByteArray rec(r.size, '\0');
        UINT32 returned = 0;
        if (ORVEX_GetDevConfig(handle, 0, r.command, rec.data(), UINT32(r.size), &returned))
            held.insert(QLatin1String(r.name), rec);
    }
    QByteArray time(ORVEX_TIME_CFG_SIZE, '\0');
    if (ORVEX_GetSystemTimeCfg(handle, time.data()))
        held.insert(QStringLiteral("time zone and rest"),
                    time.left(ORVEX_TIME_OFF_YEAR) + time.mid(ORVEX_TIME_OFF_SECOND + 4));
    QByteArray snmp(ORVEX_SNMP_CFG_SIZE, '\0');
    if (ORVEX_GetSNMPInfo(handle, snmp.data()))
        held.insert(QStringLiteral("SNMP"), snmp);
    INT32 mode = -1;
    if (ORVEX_GetAuthModeInfo(handle, 0, &mode))
        held.insert(QStringLiteral("ONVIF mode"), QByteArray::number(mode));
    ORVEX_Logout(handle);
    held.insert(QStringLiteral("SD-card plan"), QJsonDocument(readSimPlanData(ip)).toJson(QJsonDocument::Compact));
    return held;
}

// A record whose every byte is the device's own: a pattern of the device's index.
QByteArray ownPattern(int size, int index)
{
    QByteArray record(size, '\0');
    for (int i = 0; i < size; ++i)
        record[i] = char((i * 7 + index * 53) % 251 + 1);
    return record;
}

void putInt(QByteArray &record, int offset, int32_t value)
{
    std::memcpy(record.data() + offset, &value, sizeof(value));
}

// The text with its NUL, the rest of the field's room zeroed.
void putText(QByteArray &record, int offset, int room, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::memset(record.data() + offset, 0, size_t(room));
    std::memcpy(record.data() + offset, bytes.constData(), size_t(bytes.size()));
}

// The device's record of the kind before a batch: its own bytes everywhere, the fields the page shows
// set to values of the device's own (index 0 is the batch's first device). The ZIV reserved word is 1 on
// the first device and 7 on the others; SNMP is v3 on all, each with a community of its own.
QByteArray plantedRecord(Change what, int index)
{
    const QString n = QString::number(index + 1);
    switch (what) {
    case ChangeDns: {
        QByteArray r = ownPattern(ORVEX_DNS_CFG_SIZE, index);
        putText(r, ORVEX_DNS_OFF_PREFERRED, ORVEX_DNS_ADDR_LEN, QStringLiteral("10.0.0.") + n);
        putText(r, ORVEX_DNS_OFF_ALTERNATE, ORVEX_DNS_ADDR_LEN, QStringLiteral("10.0.1.") + n);
        return r;
    }
    case ChangePort: {
        QByteArray r = ownPattern(ORVEX_PORT_CFG_SIZE, index);
        putInt(r, ORVEX_PORT_OFF_HTTP, 8000 + index);
        putInt(r, ORVEX_PORT_OFF_HTTPS, 4430 + index);
        return r;
    }
    case ChangeZiv: {
        QByteArray r = ownPattern(ORVEX_ZIV_CFG_SIZE, index);
        putInt(r, ORVEX_ZIV_OFF_ENABLE, 0);
        putInt(r, ORVEX_ZIV_OFF_RESERVED, index == 0 ? 1 : 7);
        putInt(r, ORVEX_ZIV_OFF_AUTH, 1);
        putText(r, ORVEX_ZIV_OFF_USER, ORVEX_ZIV_USER_LEN, QStringLiteral("ziv-user-") + n);
        putText(r, ORVEX_ZIV_OFF_PASSWORD, ORVEX_ZIV_PASSWORD_LEN, QStringLiteral("ziv-pass-") + n);
        putText(r, ORVEX_ZIV_OFF_SERVER, ORVEX_ZIV_SERVER_LEN, QStringLiteral("10.2.0.") + n);
        putInt(r, ORVEX_ZIV_OFF_PORT, 7660 + index);
        return r;
    }
    case ChangeDst: {
        // Rules of the device's own, switched on only on some, and bytes past the offset of its own.
        QByteArray r = ownPattern(ORVEX_DST_CFG_SIZE, index);
        putInt(r, ORVEX_DST_OFF_ENABLE, index % 2);
        const int32_t rules[8] = {3, 5, 0, 2 + index, 10, 5 - index % 2, 0, 3};
        for (int k = 0; k < 8; ++k)
            putInt(r, ORVEX_DST_OFF_START + 4 * k, rules[k]);
        putInt(r, ORVEX_DST_OFF_BIAS, 30 * (1 + index % 4));
        return r;
    }
    default: {
        QByteArray r = ownPattern(ORVEX_SNMP_CFG_SIZE, index);
        putInt(r, ORVEX_SNMP_OFF_ENABLE, 1);
        putInt(r, ORVEX_SNMP_OFF_VERSION, 1);
        putText(r, ORVEX_SNMP_OFF_COMMUNITY, ORVEX_SNMP_COMMUNITY_LEN,
                index == 0 ? QStringLiteral("public") : QStringLiteral("north-") + n);
        putText(r, ORVEX_SNMP_OFF_USER, ORVEX_SNMP_USER_LEN, QStringLiteral("admin"));
        putText(r, ORVEX_SNMP_OFF_AUTH_MODE, ORVEX_SNMP_MODE_LEN, QStringLiteral("MD5"));
        putText(r, ORVEX_SNMP_OFF_AUTH_PASSWORD, ORVEX_SNMP_PASSWORD_LEN, QStringLiteral("Auth#Pass") + n);
        putText(r, ORVEX_SNMP_OFF_ENC_MODE, ORVEX_SNMP_MODE_LEN, QStringLiteral("DES"));
        putText(r, ORVEX_SNMP_OFF_ENC_PASSWORD, ORVEX_SNMP_PASSWORD_LEN, QStringLiteral("Enc#Pass00") + n);
        return r;
    }
    }
}

} // namespace

// Stands in for the device-configuration page: when the dialog starts a batch it hands over every
// further device, and when the last device has reported it gives the dialog the batch's counts.
class CBatchPage : public QObject
{
    Q_OBJECT
public:
    CBasicCfgDlg *dlg = nullptr;
    QList<CUIDeviceBean> further;
    int expected = 0;
    int reported = 0;
    bool allOk = true;
    QStringList failed;
    int batchEnds = 0;

public slots:
    void onStartBatch()
    {
        reported = 0;
        allOk = true;
        failed.clear();
        expected = 1 + further.size();
        const qint64 descriptor = dlg->getCfgType();
        for (CUIDeviceBean &bean : further)
            dlg->startDevCfg(descriptor, bean);
    }

    void onResult(CUIDeviceBean &bean, bool ok)
    {
        ++reported;
        allOk = allOk && ok;
        if (!ok)
            failed.append(bean.m_strIP);
        if (reported == expected) {
            ++batchEnds;
            dlg->setCfgResult(reported - failed.size(), failed.size());
        }
    }
};

class TestBasicCfgBatch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_rig.setUp(); }
    void cleanupTestCase() { m_rig.tearDown(); }
    void init();
    void cleanup();

    void pageSavesBackThroughTheEngine_data();
    void pageSavesBackThroughTheEngine();
    void batchEndCountsTheFailingDevice();
    void nameIsChangedDirectly();
    void timeSetIsTheTimeEachDeviceShows_data();
    void timeSetIsTheTimeEachDeviceShows();
    void untouchedSaveKeepsWhatTheDeviceHolds_data();
    void untouchedSaveKeepsWhatTheDeviceHolds();
    void timeLeftAloneRunsOnWithTheClock_data();
    void timeLeftAloneRunsOnWithTheClock();
    void dstMonthsCheckedOnlyWhileSwitchedOn();
    void batchKeepsEachDevicesOwnHiddenFields_data();
    void batchKeepsEachDevicesOwnHiddenFields();
    void batchTimeKeepsEachDevicesClockAndRecords_data();
    void batchTimeKeepsEachDevicesClockAndRecords();
    void timeSaveWithoutNtpLeavesTheNtpClientAlone();

private:
    // The dialog for the first device, the engine on its thread and the page for the others.
    void wire(int devices, bool withFailing = false);
    // The same for devices of the fleet loaded, the first one first.
    void wireDevices(const QStringList &ips, qint64 type);
    void wireOpen();
    // Sets the time on the time page and saves it; false when the batch did not end in success.
    bool saveTime(const QDateTime &when);
    void change(Change what);
    void verify(Change what, const QString &ip);

    CBasicTestRig m_rig;
    std::unique_ptr<CEngineOnThread> m_engine;
    std::unique_ptr<CBasicCfgDlg> m_dlg;
    std::unique_ptr<CBatchPage> m_page;
    // How far the site's and the page's clocks have been moved on.
    qint64 m_clockAhead = 0;
};

void TestBasicCfgBatch::init()
{
    QVERIFY(m_rig.begin(QByteArray(kFleet)));
}

void TestBasicCfgBatch::cleanup()
{
    // The engine first: its last reports still reach the page and the dialog.
    m_engine.reset();
    m_dlg.reset();
    m_page.reset();
    CTimeCfgWgt::setClockHook(nullptr);
    ORVEX_Sim_SetSiteClockAhead(0);
    ORVEX_Sim_ClearFailures();
    m_clockAhead = 0;
    m_rig.end();
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
}

void TestBasicCfgBatch::wire(int devices, bool withFailing)
{
    for (int i = 0; i < devices; ++i)
        m_rig.open.append(loggedInDevice(ipOf(i), 1));
    if (withFailing)
        m_rig.open.append(loggedInDevice(QStringLiteral("127.0.1.99"), 1));
    wireOpen();
}

void TestBasicCfgBatch::wireDevices(const QStringList &ips, qint64 type)
{
    // As the device list holds them: with the names the devices report.
    for (const QString &ip : ips) {
        m_rig.open.append(loggedInDevice(ip, type));
        m_rig.open.last().m_strDevName = readSimDeviceName(ip);
    }
    wireOpen();
}

void TestBasicCfgBatch::wireOpen()
{
    for (const CUIDeviceBean &bean : qAsConst(m_rig.open))
        QVERIFY(bean.m_lpUserID);

    m_engine = std::make_unique<CEngineOnThread>();
    CCfgCenterThread *engine = m_engine->create();
    m_dlg = std::make_unique<CBasicCfgDlg>();
    m_page = std::make_unique<CBatchPage>();
    m_page->dlg = m_dlg.get();
    m_page->further = m_rig.open.mid(1);
    CBasicCfgDlg *dlg = m_dlg.get();
    connect(dlg, &CBasicCfgDlg::sigSetTimeCfg, engine, &CCfgCenterThread::onReadyModifyTime);
    connect(dlg, &CBasicCfgDlg::sigSetNetCfg, engine, &CCfgCenterThread::onReadyModifyNet);
    connect(dlg, &CBasicCfgDlg::sigSetSNMPCfg, engine, &CCfgCenterThread::onReadyModifySNMP);
    connect(dlg, &CBasicCfgDlg::sigSetNetCfgShown, engine, &CCfgCenterThread::onReadyModifyNetShown);
    connect(dlg, &CBasicCfgDlg::sigSetSNMPCfgShown, engine, &CCfgCenterThread::onReadyModifySNMPShown);
    connect(dlg, &CBasicCfgDlg::sigSetTimeCfgShown, engine, &CCfgCenterThread::onReadyModifyTimeShown);
    connect(dlg, &CBasicCfgDlg::sigSetDstCfgShown, engine, &CCfgCenterThread::onReadyModifyDstShown);
    connect(dlg, &CBasicCfgDlg::sigSetOnvifCfg, engine, &CCfgCenterThread::onReadyModifyOnvif);
    connect(dlg, &CBasicCfgDlg::sigSetIPCfg, engine, &CCfgCenterThread::onModifyDevIP);
    connect(dlg, &CBasicCfgDlg::sigSDStorageFormat, engine, &CCfgCenterThread::onReadySDStorageFormat);
    connect(dlg, &CBasicCfgDlg::sigSetStorageCfg, engine, &CCfgCenterThread::onReadyModifyStorage);
    connect(engine, &CCfgCenterThread::sigFinishedResult, m_page.get(), &CBatchPage::onResult);
    connect(dlg, &CBasicCfgDlg::sigBasicMdf, m_page.get(), &CBatchPage::onResult);
    connect(dlg, &CBasicCfgDlg::sigStartBatchCfg, m_page.get(), &CBatchPage::onStartBatch);
    m_engine->start();

    QList<CUIDeviceBean> first{m_rig.open.first()};
    dlg->initDevList(first);
    QVERIFY(pageLoaded(*dlg));
    dlg->setSelectedDevList(m_rig.open);
    dlg->setBatchMode(m_rig.open.size() > 1);
}

void TestBasicCfgBatch::change(Change what)
{
    CBasicCfgDlg *dlg = m_dlg.get();
    switch (what) {
    case ChangeDns:
        dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
        dlg->dnsPage()->preferredEdit()->setText(QStringLiteral("9.9.9.9"));
        break;
    case ChangePort:
        dlg->menuButton(CBasicCfgDlg::CfgPort)->click();
        dlg->portPage()->httpEdit()->setText(QStringLiteral("8081"));
        break;
    case ChangeZiv:
        dlg->menuButton(CBasicCfgDlg::CfgZiv)->click();
        dlg->zivPage()->onButton()->setChecked(true);
        dlg->zivPage()->serverEdit()->setText(QStringLiteral("10.9.9.9"));
        break;
    case ChangeSnmp:
        dlg->menuButton(CBasicCfgDlg::CfgSnmp)->click();
        dlg->snmpPage()->onButton()->setChecked(true);
        for (CVXLineEdit *edit : {dlg->snmpPage()->authPasswordEdit(), dlg->snmpPage()->authConfirmEdit(),
                                  dlg->snmpPage()->encryptPasswordEdit(), dlg->snmpPage()->encryptConfirmEdit()})
            edit->setText(QStringLiteral("Batch#Pass1"));
        break;
    case ChangeOnvif:
        dlg->menuButton(CBasicCfgDlg::CfgOnvif)->click();
        dlg->onvifPage()->compatibleButton()->click();
        break;
    case ChangeTime:
        dlg->menuButton(CBasicCfgDlg::CfgTime)->click();
        dlg->timePage()->zoneCombo()->setCurrentIndex(15);
        dlg->timePage()->onButton()->setChecked(true);
        dlg->timePage()->addressEdit()->setText(QStringLiteral("time.example.org"));
        break;
    case ChangeDst:
        dlg->menuButton(CBasicCfgDlg::CfgDst)->click();
        dlg->dstPage()->onButton()->setChecked(true);
        dlg->dstPage()->lists().at(0)->setCurrentIndex(3);
        break;
    case ChangeStorage:
    case ChangeFormat:
        dlg->menuButton(CBasicCfgDlg::CfgStorage)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->storagePage()->isCollecting(), 20000);
        dlg->storagePage()->strategyCombo()->setCurrentIndex(2);
        dlg->storagePage()->streamCombo()->setCurrentIndex(1);
        break;
    }
    if (what == ChangeFormat)
        dlg->storagePage()->formatButton()->click();
    else
        dlg->saveButton()->click();
}

void TestBasicCfgBatch::verify(Change what, const QString &ip)
{
    switch (what) {
    case ChangeDns:
        QCOMPARE(recordText(readSimRecord(ip, ORVEX_GET_DNS_CFG, ORVEX_DNS_CFG_SIZE), ORVEX_DNS_OFF_PREFERRED),
                 QStringLiteral("9.9.9.9"));
        break;
    case ChangePort:
        QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_GET_DEV_PORT, ORVEX_PORT_CFG_SIZE), ORVEX_PORT_OFF_HTTP), 8081);
        break;
    case ChangeZiv: {
        const QByteArray ziv = readSimRecord(ip, ORVEX_GET_ZIV_CFG, ORVEX_ZIV_CFG_SIZE);
        QCOMPARE(recordInt32(ziv, ORVEX_ZIV_OFF_ENABLE), 1);
        QCOMPARE(recordText(ziv, ORVEX_ZIV_OFF_SERVER), QStringLiteral("10.9.9.9"));
        break;
    }
    case ChangeSnmp: {
        const QByteArray snmp = readSimRecord(ip, ORVEX_SIM_RECORD_SNMP, ORVEX_SNMP_CFG_SIZE);
        QCOMPARE(recordInt32(snmp, ORVEX_SNMP_OFF_ENABLE), 1);
        QCOMPARE(recordText(snmp, ORVEX_SNMP_OFF_AUTH_PASSWORD), QStringLiteral("Batch#Pass1"));
        break;
    }
    case ChangeOnvif: {
        void *h = devLogin(simDevice(ip, 1));
        INT32 mode = -1;
        QVERIFY(ORVEX_GetAuthModeInfo(h, 0, &mode));
        ORVEX_Logout(h);
        QCOMPARE(mode, 1);
        break;
    }
    case ChangeTime: {
        QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_SIM_RECORD_TIME, ORVEX_TIME_CFG_SIZE), ORVEX_TIME_OFF_ZONE), 15);
        const QByteArray ntp = readSimRecord(ip, ORVEX_GET_NTP_CFG, ORVEX_NTP_CFG_SIZE);
        QCOMPARE(recordInt32(ntp, ORVEX_NTP_OFF_ENABLE), 1);
        QCOMPARE(recordText(ntp, ORVEX_NTP_OFF_DOMAIN), QStringLiteral("time.example.org"));
        QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_GET_NTP_MODE, ORVEX_NTP_MODE_SIZE), 0), ORVEX_NTP_MODE_NTP);
        break;
    }
    case ChangeDst: {
        const QByteArray dst = readSimRecord(ip, ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE);
        QCOMPARE(recordInt32(dst, ORVEX_DST_OFF_ENABLE), 1);
        QCOMPARE(recordInt32(dst, ORVEX_DST_OFF_START), 4);
        QCOMPARE(recordInt32(dst, ORVEX_DST_OFF_END), 10);
        break;
    }
    case ChangeStorage: {
        const QByteArray strategy = readSimRecord(ip, ORVEX_GET_CHL_STORAGE_STRATEGY, ORVEX_STORAGE_STRATEGY_SIZE);
        QCOMPARE(recordInt32(strategy, ORVEX_STORAGE_OFF_ENABLE), 1);
        QCOMPARE(recordInt32(strategy, ORVEX_STORAGE_OFF_STREAM_ALARM), 1);
        QCOMPARE(readSimPlanData(ip).value(QStringLiteral("Enable")).toInt(-1), 0);
        break;
    }
    case ChangeFormat:
        QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_SIM_RECORD_FORMATS, 4), 0), 1);
        break;
    }
}

void TestBasicCfgBatch::pageSavesBackThroughTheEngine_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("devices");
    const struct
    {
        const char *name;
        Change what;
    } changes[] = {{"DNS", ChangeDns},   {"ports", ChangePort},      {"passport service", ChangeZiv},
                   {"SNMP", ChangeSnmp}, {"ONVIF", ChangeOnvif},     {"time", ChangeTime},
                   {"DST", ChangeDst},   {"storage", ChangeStorage}, {"format", ChangeFormat}};
    for (const auto &c : changes) {
        QTest::newRow(QByteArray(c.name).append(", one device").constData()) << int(c.what) << 1;
        QTest::newRow(QByteArray(c.name).append(", batch of 50").constData()) << int(c.what) << 50;
    }
}

void TestBasicCfgBatch::pageSavesBackThroughTheEngine()
{
    QFETCH(int, what);
    QFETCH(int, devices);
    wire(devices);
    m_dlg->show();
    change(Change(what));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->batchEnds, 1, 30000);
    QCOMPARE(m_page->reported, devices);
    QCOMPARE(m_page->failed, QStringList());
    QCOMPARE(m_dlg->resultText()->text(),
             what == ChangeFormat ? QStringLiteral("Formatted successfully!") : QStringLiteral("Saved!"));
    QVERIFY(!m_dlg->waitWidget()->isVisible());
    for (int i = 0; i < devices; ++i)
        verify(Change(what), ipOf(i));
    // Nothing but the expected questions and no error on the way.
    for (const CMsgBoxRecorder::Box &box : qAsConst(m_rig.boxes().boxes))
        QVERIFY2(box.kind == QLatin1String("query"), qPrintable(box.text));
    const QString log = m_rig.newLogText();
    QVERIFY2(!log.contains(QLatin1String("ERROR")), qPrintable(log));
}

void TestBasicCfgBatch::batchEndCountsTheFailingDevice()
{
    wire(50, true);
    m_dlg->show();
    change(ChangeDns);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->batchEnds, 1, 30000);
    QCOMPARE(m_page->failed, QStringList{QStringLiteral("127.0.1.99")});
    QCOMPARE(m_dlg->resultText()->text(), QStringLiteral("Completed. 50 device(s) succeeded, 1 device(s) failed."));
    QVERIFY(m_dlg->resultIcon()->styleSheet().contains(QLatin1String("dev_cfg_failed.png")));
    QVERIFY(m_rig.newLogText().contains(QLatin1String("127.0.1.99 ORVEX_SetDeviceDNSInfo failed,ErrorCode:7")));
    verify(ChangeDns, ipOf(49));
    // The next save of the batch counts afresh: the time as well fails on that device alone.
    change(ChangeTime);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->batchEnds, 2, 30000);
    QCOMPARE(m_page->failed, QStringList{QStringLiteral("127.0.1.99")});
    QCOMPARE(m_dlg->resultText()->text(), QStringLiteral("Completed. 50 device(s) succeeded, 1 device(s) failed."));
}

void TestBasicCfgBatch::nameIsChangedDirectly()
{
    wire(1);
    m_dlg->namePage()->nameEdit()->setText(QStringLiteral("Gate North"));
    m_dlg->saveButton()->click();
    // The rename is a job: its one result comes once the device has answered.
    QTRY_COMPARE(m_page->reported, 1);
    QCOMPARE(m_page->batchEnds, 0);
    QCOMPARE(m_dlg->resultText()->text(), QStringLiteral("Saved!"));
    QCOMPARE(recordText(readSimRecord(ipOf(0), ORVEX_GET_DEVICE_INFO_CFG, ORVEX_DEV_INFO_CFG_SIZE), 256),
             QStringLiteral("Gate North"));
}

bool TestBasicCfgBatch::saveTime(const QDateTime &when)
{
    const int ends = m_page->batchEnds;
    m_dlg->menuButton(CBasicCfgDlg::CfgTime)->click();
    if (!m_dlg->saveButton()->isEnabled())
        return false;
    m_dlg->timePage()->dateEdit()->setDateTime(when);
    m_dlg->saveButton()->click();
    return QTest::qWaitFor([&] { return m_page->batchEnds > ends; }, 30000) && m_page->failed.isEmpty() &&
           m_page->reported == m_rig.open.size();
}

void TestBasicCfgBatch::timeSetIsTheTimeEachDeviceShows_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QDateTime>("when");
    const int year = QDate::currentDate().year();
    const auto at = [](int y, int month, int day, int hour, int minute) {
        return QDateTime(QDate(y, month, day), QTime(hour, minute), Qt::UTC);
    };
    const QString eu = QStringLiteral("127.0.1.12");
    const QString south = QStringLiteral("127.0.1.11");
    const QString none = QStringLiteral("127.0.1.19");
    QTest::newRow("inside a 30-minute daylight saving") << QStringList{eu} << at(year, 7, 1, 12, 0);
    QTest::newRow("outside it") << QStringList{eu} << at(year, 1, 15, 12, 0);
    QTest::newRow("just after its start")
        << QStringList{eu} << QDateTime(lastSundayOfMarch(year), QTime(3, 0), Qt::UTC);
    QTest::newRow("inside it in another year") << QStringList{eu} << at(2031, 7, 1, 12, 0);
    QTest::newRow("a period over the new year") << QStringList{south} << at(2025, 12, 31, 23, 30);
    QTest::newRow("no daylight saving") << QStringList{none} << at(year, 7, 1, 12, 0);
    // The batch of the report: a leap day after the first device's period of that year ended.
    QTest::newRow("batch, leap day") << QStringList{south, none, QStringLiteral("127.0.1.20")}
                                     << at(2024, 2, 29, 23, 59);
    QTest::newRow("batch, inside the first device's period") << QStringList{south, none, eu} << at(2024, 1, 15, 12, 0);
    QTest::newRow("batch, inside a further device's period") << QStringList{none, south, eu} << at(2024, 7, 1, 12, 0);
}

void TestBasicCfgBatch::timeSetIsTheTimeEachDeviceShows()
{
    QFETCH(QStringList, devices);
    QFETCH(QDateTime, when);
    QVERIFY(loadSimFleet(QByteArray(kTimeFleet)));
    wireDevices(devices, 1);
    m_dlg->show();
    QVERIFY(saveTime(when));
    for (const QString &ip : devices)
        QVERIFY2(showsAbout(ip, when), qPrintable(ip));

    // Opened again and saved without a change, the time stays where it is.
    QList<CUIDeviceBean> first{m_rig.open.first()};
    m_dlg->initDevList(first);
    QVERIFY(pageLoaded(*m_dlg));
    const QDateTime shown = m_dlg->timePage()->dateEdit()->dateTime();
    QVERIFY(when.secsTo(shown) >= 0 && when.secsTo(shown) <= 10);
    QVERIFY(saveTime(shown));
    for (const QString &ip : devices)
        QVERIFY2(showsAbout(ip, when), qPrintable(ip));
}

void TestBasicCfgBatch::untouchedSaveKeepsWhatTheDeviceHolds_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("page");
    const struct
    {
        const char *name;
        CBasicCfgDlg::CfgType page;
    } pages[] = {{"name", CBasicCfgDlg::CfgName},
                 {"time", CBasicCfgDlg::CfgTime},
                 {"daylight saving", CBasicCfgDlg::CfgDst},
                 {"network", CBasicCfgDlg::CfgNetwork},
                 {"DNS", CBasicCfgDlg::CfgDns},
                 {"ports", CBasicCfgDlg::CfgPort},
                 {"passport service", CBasicCfgDlg::CfgZiv},
                 {"SNMP", CBasicCfgDlg::CfgSnmp},
                 {"ONVIF", CBasicCfgDlg::CfgOnvif},
                 {"storage", CBasicCfgDlg::CfgStorage}};
    // A camera with NTP, SNMP and scheduled recording, one in daylight saving with compatible ONVIF
    // authentication, and a recorder (no SNMP or ONVIF page) with NTP and DNS of its own.
    const struct
    {
        const char *name;
        const char *ip;
        int type;
    } devices[] = {{"camera", "127.0.1.11", 1}, {"camera in DST", "127.0.1.12", 1}, {"recorder", "127.0.1.31", 101}};
    for (const auto &device : devices) {
        for (const auto &page : pages) {
            if (device.type == 101 && (page.page == CBasicCfgDlg::CfgSnmp || page.page == CBasicCfgDlg::CfgOnvif))
                continue;
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(device.name), QLatin1String(page.name))))
                << QString::fromLatin1(device.ip) << device.type << int(page.page);
        }
    }
}

void TestBasicCfgBatch::untouchedSaveKeepsWhatTheDeviceHolds()
{
    QFETCH(QString, ip);
    QFETCH(int, type);
    QFETCH(int, page);
    QVERIFY(loadSimFleet(shippedFleetForTest()));
    const QMap<QString, QByteArray> before = deviceHolds(ip);
    const QDateTime clock = deviceShows(ip);
    QVERIFY(before.size() >= 12);
    wireDevices({ip}, type);
    m_dlg->show();
    if (page == CBasicCfgDlg::CfgName) {
        m_dlg->saveButton()->click();
        QTRY_COMPARE(m_page->reported, 1);
    } else {
        m_dlg->menuButton(page)->click();
        if (page == CBasicCfgDlg::CfgStorage)
            QTRY_VERIFY_WITH_TIMEOUT(!m_dlg->storagePage()->isCollecting(), 20000);
        QVERIFY(m_dlg->saveButton()->isEnabled());
        m_dlg->saveButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_page->batchEnds, 1, 30000);
    }
    QCOMPARE(m_page->failed, QStringList());
    const QMap<QString, QByteArray> after = deviceHolds(ip);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QByteArray was = it.value();
        const QByteArray now = after.value(it.key());
        int at = 0;
        while (at < was.size() && at < now.size() && was.at(at) == now.at(at))
            ++at;
        QVERIFY2(now == was, qPrintable(QStringLiteral("%1 differs from byte %2: %3 became %4")
                                            .arg(it.key())
                                            .arg(at)
                                            .arg(QString::fromLatin1(was.mid(at, 16).toHex()),
                                                 QString::fromLatin1(now.mid(at, 16).toHex()))));
    }
    QCOMPARE(after.keys(), before.keys());
    QVERIFY(showsAbout(ip, clock));
}

void TestBasicCfgBatch::timeLeftAloneRunsOnWithTheClock_data()
{
    QTest::addColumn<QDateTime>("opened"); // the devices' clocks (UTC) when the dialog opens
    QTest::addColumn<int>("devices");
    QTest::addColumn<QDateTime>("typed"); // the date and time the user sets, none when left alone
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::UTC);
    };
    // In UTC+01:00 daylight saving runs from 30 March 01:00 UTC to 26 October 01:00 UTC in 2025; the
    // hour from 02:00 to 03:00 of 26 October is shown twice, first in summer time, then in standard time.
    const struct
    {
        const char *name;
        QDateTime opened;
    } moments[] = {
        {"outside daylight saving", utc(1, 15, 11, 0)}, {"inside daylight saving", utc(7, 1, 11, 0)},
        {"across its start", utc(3, 30, 0, 59)},        {"in the repeated hour, first pass", utc(10, 26, 0, 30)},
        {"across its end", utc(10, 26, 0, 59)},         {"in the repeated hour, second pass", utc(10, 26, 1, 30)},
    };
    for (const auto &m : moments) {
        QTest::newRow(m.name) << m.opened << 1 << QDateTime();
        QTest::newRow(qPrintable(QStringLiteral("batch, %1").arg(QLatin1String(m.name))))
            << m.opened << 3 << QDateTime();
    }
    QTest::newRow("typed") << utc(7, 1, 11, 0) << 1 << QDateTime(QDate(2025, 8, 3), QTime(9, 15), Qt::UTC);
    QTest::newRow("batch, typed") << utc(7, 1, 11, 0) << 3 << QDateTime(QDate(2025, 12, 3), QTime(9, 15), Qt::UTC);
}

void TestBasicCfgBatch::timeLeftAloneRunsOnWithTheClock()
{
    QFETCH(QDateTime, opened);
    QFETCH(int, devices);
    QFETCH(QDateTime, typed);
    const QStringList ips =
        QStringList{QStringLiteral("127.0.1.41"), QStringLiteral("127.0.1.42"), QStringLiteral("127.0.1.43")}.mid(
            0, devices);
    CTimeCfgWgt::setClockHook([this] { return QDateTime::currentDateTimeUtc().addSecs(m_clockAhead); });
    const qint64 ahead = QDateTime::currentDateTimeUtc().secsTo(opened);
    QVERIFY(loadSimFleet(europeanFleet(ahead, ips)));
    QVERIFY(qAbs(deviceClock(ips.last()) - opened.toSecsSinceEpoch()) <= 5);
    wireDevices(ips, 1);
    m_dlg->show();
    m_dlg->menuButton(CBasicCfgDlg::CfgTime)->click();
    QVERIFY(m_dlg->saveButton()->isEnabled());

    // The dialog stays open two minutes; the devices' clocks run on meanwhile.
    m_clockAhead = 120;
    ORVEX_Sim_SetSiteClockAhead(m_clockAhead);
    if (typed.isValid())
        m_dlg->timePage()->dateEdit()->setDateTime(typed);
    m_dlg->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->batchEnds, 1, 30000);
    QCOMPARE(m_page->failed, QStringList());
    for (const QString &ip : ips) {
        if (typed.isValid()) {
            QVERIFY2(showsAbout(ip, typed), qPrintable(ip));
            continue;
        }
        // The clock set is where the device's clock had run to, within the second that the records count.
        const qint64 moved = clockSetAhead(ip) - ahead;
        QVERIFY2(qAbs(moved) <= 2, qPrintable(QStringLiteral("%1 moved %2 s").arg(ip).arg(moved)));
        QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_SIM_RECORD_TIME, ORVEX_TIME_CFG_SIZE), ORVEX_TIME_OFF_ZONE), 15);
    }
}

void TestBasicCfgBatch::dstMonthsCheckedOnlyWhileSwitchedOn()
{
    const QString ip = QStringLiteral("127.0.1.51");
    const QJsonObject rule{{QStringLiteral("month"), 10},
                           {QStringLiteral("week"), 1},
                           {QStringLiteral("weekday"), 0},
                           {QStringLiteral("hour"), 2}};
    QVERIFY(loadSimFleet(QJsonArray{QJsonObject{
        {QStringLiteral("ip"), ip},
        {QStringLiteral("type"), 1},
        {QStringLiteral("basic"), QJsonObject{{QStringLiteral("dst"), QJsonObject{{QStringLiteral("enabled"), false},
                                                                                  {QStringLiteral("start"), rule},
                                                                                  {QStringLiteral("end"), rule}}}}}}}));
    const QByteArray held = readSimRecord(ip, ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE);
    QCOMPARE(recordInt32(held, ORVEX_DST_OFF_START), recordInt32(held, ORVEX_DST_OFF_END));
    wireDevices({ip}, 1);
    m_dlg->show();
    m_dlg->menuButton(CBasicCfgDlg::CfgDst)->click();
    QVERIFY(m_dlg->saveButton()->isEnabled());
    // Switched off, the greyed-out rules do nothing: the page saves as it is.
    m_dlg->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->batchEnds, 1, 30000);
    QCOMPARE(m_page->failed, QStringList());
    QCOMPARE(m_dlg->resultText()->text(), QStringLiteral("Saved!"));
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QCOMPARE(readSimRecord(ip, ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE), held);
    // Switched on, the rules would start and end in one month: refused, and nothing sent.
    m_dlg->dstPage()->onButton()->click();
    m_dlg->saveButton()->click();
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("The DST start and end months cannot be the same.")});
    QCOMPARE(m_page->batchEnds, 1);
    QVERIFY(!m_dlg->waitWidget()->isVisible());
    QCOMPARE(readSimRecord(ip, ORVEX_GET_DST_CFG, ORVEX_DST_CFG_SIZE), held);
}

void TestBasicCfgBatch::batchKeepsEachDevicesOwnHiddenFields_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("readCommand");
    QTest::addColumn<int>("writeCommand");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("DNS") << int(ChangeDns) << ORVEX_GET_DNS_CFG << ORVEX_SET_DNS_CFG
                         << QList<int>{ORVEX_DNS_OFF_PREFERRED, ORVEX_DNS_ADDR_LEN, ORVEX_DNS_OFF_ALTERNATE,
                                       ORVEX_DNS_ADDR_LEN};
    QTest::newRow("ports") << int(ChangePort) << ORVEX_GET_DEV_PORT << ORVEX_SET_DEV_PORT
                           << QList<int>{ORVEX_PORT_OFF_HTTP, 4, ORVEX_PORT_OFF_HTTPS, 4};
    QTest::newRow("passport service") << int(ChangeZiv) << ORVEX_GET_ZIV_CFG << ORVEX_SET_ZIV_CFG
                                      << QList<int>{ORVEX_ZIV_OFF_ENABLE,   4,
                                                    ORVEX_ZIV_OFF_AUTH,     4,
                                                    ORVEX_ZIV_OFF_USER,     ORVEX_ZIV_USER_LEN,
                                                    ORVEX_ZIV_OFF_PASSWORD, ORVEX_ZIV_PASSWORD_LEN,
                                                    ORVEX_ZIV_OFF_SERVER,   ORVEX_ZIV_SERVER_LEN,
                                                    ORVEX_ZIV_OFF_PORT,     4};
    QTest::newRow("daylight saving") << int(ChangeDst) << ORVEX_GET_DST_CFG << ORVEX_SET_DST_CFG
                                     << QList<int>{ORVEX_DST_OFF_ENABLE, ORVEX_DST_OFF_BIAS + 4};
    QTest::newRow("SNMPv3") << int(ChangeSnmp) << int(ORVEX_SIM_RECORD_SNMP) << int(ORVEX_SIM_RECORD_SNMP)
                            << QList<int>{ORVEX_SNMP_OFF_ENABLE,        4,
                                          ORVEX_SNMP_OFF_VERSION,       4,
                                          ORVEX_SNMP_OFF_USER,          ORVEX_SNMP_USER_LEN,
                                          ORVEX_SNMP_OFF_AUTH_MODE,     ORVEX_SNMP_MODE_LEN,
                                          ORVEX_SNMP_OFF_AUTH_PASSWORD, ORVEX_SNMP_PASSWORD_LEN,
                                          ORVEX_SNMP_OFF_ENC_MODE,      ORVEX_SNMP_MODE_LEN,
                                          ORVEX_SNMP_OFF_ENC_PASSWORD,  ORVEX_SNMP_PASSWORD_LEN};
}

void TestBasicCfgBatch::batchKeepsEachDevicesOwnHiddenFields()
{
    QFETCH(int, what);
    QFETCH(int, readCommand);
    QFETCH(int, writeCommand);
    QFETCH(QList<int>, shown);
    constexpr int kDevices = 3;
    QList<QByteArray> before;
    for (int i = 0; i < kDevices; ++i) {
        const QByteArray planted = plantedRecord(Change(what), i);
        // Daylight saving is written in a larger block, zero past the record.
        const QByteArray block = writeCommand == ORVEX_SET_DST_CFG
                                     ? planted + QByteArray(ORVEX_DST_SET_SIZE - planted.size(), '\0')
                                     : planted;
        QVERIFY(writeSimRecord(ipOf(i), UINT32(writeCommand), block));
        before << readSimRecord(ipOf(i), UINT32(readCommand), planted.size());
        QCOMPARE(before.last(), planted);
    }
    wire(kDevices);
    m_dlg->show();
    change(Change(what));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->batchEnds, 1, 30000);
    QCOMPARE(m_page->reported, kDevices);
    QCOMPARE(m_page->failed, QStringList());
    const QByteArray first = readSimRecord(ipOf(0), UINT32(readCommand), before.first().size());
    for (int i = 0; i < kDevices; ++i) {
        // What the user set reached every device; what the page shows is the same on all of them, and
        // every byte it does not show is each device's own.
        verify(Change(what), ipOf(i));
        const QByteArray after = readSimRecord(ipOf(i), UINT32(readCommand), before.at(i).size());
        const QString fault = misplacedByte(before.at(i), after, first, shown);
        QVERIFY2(fault.isEmpty(), qPrintable(ipOf(i) + QLatin1String(": ") + fault));
    }
}

void TestBasicCfgBatch::batchTimeKeepsEachDevicesClockAndRecords_data()
{
    QTest::addColumn<QList<QDateTime>>("clocks"); // each device's clock (UTC) when the dialog opens
    QTest::addColumn<QDateTime>("typed");         // the date and time the user sets, none when left alone
    QTest::addColumn<bool>("clockless");          // the second device does not answer its clock (526)
    QTest::addColumn<bool>("ntpOff");             // the user switches NTP off
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::UTC);
    };
    // In UTC+01:00 daylight saving runs from 30 March 01:00 UTC to 26 October 01:00 UTC in 2025.
    const QList<QDateTime> winter{utc(1, 15, 11, 0), utc(1, 15, 14, 17), utc(1, 13, 11, 0).addSecs(41)};
    const QList<QDateTime> summer{utc(7, 1, 11, 0), utc(7, 1, 14, 17), utc(6, 29, 11, 0).addSecs(41)};
    QTest::newRow("outside daylight saving") << winter << QDateTime() << false << false;
    QTest::newRow("inside daylight saving") << summer << QDateTime() << false << false;
    // A device without its clock is told by the time it shows, less its own daylight-saving offset.
    QTest::newRow("outside daylight saving, a device without its clock") << winter << QDateTime() << true << false;
    QTest::newRow("inside daylight saving, a device without its clock") << summer << QDateTime() << true << false;
    // Switched off, the page shows no server, port or interval: each device keeps its own.
    QTest::newRow("NTP switched off") << summer << QDateTime() << false << true;
    // The first device crosses the end while the dialog is open; the others stand in the repeated hour,
    // one in its first pass, one in its second.
    QTest::newRow("across its end") << QList<QDateTime>{utc(10, 26, 0, 59), utc(10, 26, 0, 30), utc(10, 26, 1, 30)}
                                    << QDateTime() << false << false;
    QTest::newRow("first outside, another inside")
        << QList<QDateTime>{utc(3, 30, 0, 30), utc(3, 30, 2, 0), utc(3, 29, 23, 0)} << QDateTime() << false << false;
    QTest::newRow("typed") << QList<QDateTime>{utc(7, 1, 11, 0), utc(7, 1, 14, 17), utc(1, 13, 11, 0)}
                           << QDateTime(QDate(2025, 12, 3), QTime(9, 15), Qt::UTC) << false << false;
}

// A batch's time save over devices whose clocks, time records and NTP records differ: a date left alone
// leaves each device's clock where it had run to, however long the dialog was open; a date typed reaches
// every device as typed; the zone and the NTP settings the page shows are the same on all afterwards, and
// every byte of the time and NTP records it does not show is each device's own.
void TestBasicCfgBatch::batchTimeKeepsEachDevicesClockAndRecords()
{
    QFETCH(QList<QDateTime>, clocks);
    QFETCH(QDateTime, typed);
    QFETCH(bool, clockless);
    QFETCH(bool, ntpOff);
    const QStringList ips{QStringLiteral("127.0.1.41"), QStringLiteral("127.0.1.42"), QStringLiteral("127.0.1.43")};
    CTimeCfgWgt::setClockHook([this] { return QDateTime::currentDateTimeUtc().addSecs(m_clockAhead); });
    QList<qint64> aheads;
    for (const QDateTime &clock : clocks)
        aheads << QDateTime::currentDateTimeUtc().secsTo(clock);
    QVERIFY(loadSimFleet(europeanFleet(aheads, ips)));

    // Each device holds records of its own: NTP on, its own server, port and interval, and its own bytes
    // past the fields the page shows, in the NTP and in the time record (set at the device's own clock).
    QList<QByteArray> ntpBefore, timeBefore;
    QList<qint64> clockBefore;
    for (int i = 0; i < ips.size(); ++i) {
        QByteArray ntp = ownPattern(ORVEX_NTP_CFG_SIZE, i);
        putInt(ntp, ORVEX_NTP_OFF_ENABLE, 1);
        const qint64 domain = ORVEX_NTP_ADDR_DOMAIN, port = 123 + i, interval = 600 * (i + 1);
        std::memcpy(ntp.data() + ORVEX_NTP_OFF_ADDR_TYPE, &domain, 8);
        std::memcpy(ntp.data() + ORVEX_NTP_OFF_PORT, &port, 8);
        std::memcpy(ntp.data() + ORVEX_NTP_OFF_INTERVAL, &interval, 8);
        putText(ntp, ORVEX_NTP_OFF_DOMAIN, ORVEX_NTP_ADDR_LEN, QStringLiteral("ntp%1.example.org").arg(i + 1));
        QVERIFY(writeSimRecord(ips.at(i), ORVEX_SET_NTP_CFG, ntp));
        QByteArray mode(ORVEX_NTP_MODE_SIZE, '\0');
        putInt(mode, 0, ORVEX_NTP_MODE_NTP);
        QVERIFY(writeSimRecord(ips.at(i), ORVEX_SET_NTP_MODE, mode));
        ntpBefore << readSimRecord(ips.at(i), ORVEX_GET_NTP_CFG, ORVEX_NTP_CFG_SIZE);

        QByteArray time = ownPattern(ORVEX_TIME_CFG_SIZE, i);
        putInt(time, ORVEX_TIME_OFF_ZONE, 15);
        const QDateTime standard = QDateTime::fromSecsSinceEpoch(deviceClock(ips.at(i)) + 3600, Qt::UTC);
        const int32_t fields[6] = {standard.date().year(), standard.date().month(),  standard.date().day(),
                                   standard.time().hour(), standard.time().minute(), standard.time().second()};
        for (int k = 0; k < 6; ++k)
            putInt(time, ORVEX_TIME_OFF_YEAR + 4 * k, fields[k]);
        void *handle = devLogin(simDevice(ips.at(i), 1));
        QVERIFY(handle);
        QVERIFY(ORVEX_SetSystemTimeCfg(handle, time.constData()));
        ORVEX_Logout(handle);
        timeBefore << time;
        clockBefore << clockSetAhead(ips.at(i));
        QVERIFY(qAbs(clockBefore.last() - aheads.at(i)) <= 2);
    }

    if (clockless)
        QVERIFY(ORVEX_Sim_FailCommandCall(qPrintable(ips.at(1)), ORVEX_GET_DEVICE_CLOCK, 1));
    wireDevices(ips, 1);
    m_dlg->show();
    m_dlg->menuButton(CBasicCfgDlg::CfgTime)->click();
    QVERIFY(m_dlg->saveButton()->isEnabled());
    QVERIFY(m_dlg->timePage()->onButton()->isChecked());
    // The dialog stays open two minutes; the devices' clocks run on meanwhile.
    m_clockAhead = 120;
    ORVEX_Sim_SetSiteClockAhead(m_clockAhead);
    if (typed.isValid())
        m_dlg->timePage()->dateEdit()->setDateTime(typed);
    if (ntpOff)
        m_dlg->timePage()->offButton()->click();
    m_dlg->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->batchEnds, 1, 30000);
    QCOMPARE(m_page->reported, ips.size());
    QCOMPARE(m_page->failed, QStringList());

    const QByteArray firstNtp = readSimRecord(ips.first(), ORVEX_GET_NTP_CFG, ORVEX_NTP_CFG_SIZE);
    QCOMPARE(recordText(firstNtp, ORVEX_NTP_OFF_DOMAIN), QStringLiteral("ntp1.example.org"));
    QCOMPARE(recordInt64(firstNtp, ORVEX_NTP_OFF_INTERVAL), qint64(600));
    const QList<int> ntpOn{ORVEX_NTP_OFF_GIVEN,     8, ORVEX_NTP_OFF_ENABLE,   4,
                           ORVEX_NTP_OFF_ADDR_TYPE, 8, ORVEX_NTP_OFF_DOMAIN,   ORVEX_NTP_ADDR_LEN,
                           ORVEX_NTP_OFF_PORT,      8, ORVEX_NTP_OFF_INTERVAL, 8};
    for (int i = 0; i < ips.size(); ++i) {
        const QString &ip = ips.at(i);
        if (typed.isValid()) {
            QVERIFY2(showsAbout(ip, typed), qPrintable(ip));
        } else {
            // Where the device's own clock had run to, within the second that the records count.
            const qint64 moved = clockSetAhead(ip) - clockBefore.at(i);
            QVERIFY2(qAbs(moved) <= 2, qPrintable(QStringLiteral("%1 moved %2 s").arg(ip).arg(moved)));
        }
        const QByteArray time = readSimRecord(ip, ORVEX_SIM_RECORD_TIME, ORVEX_TIME_CFG_SIZE);
        QCOMPARE(recordInt32(time, ORVEX_TIME_OFF_ZONE), 15);
        const QString timeFault = misplacedByte(timeBefore.at(i), time, timeBefore.first(), {ORVEX_TIME_OFF_ZONE, 4},
                                                {ORVEX_TIME_OFF_YEAR, 24});
        QVERIFY2(timeFault.isEmpty(), qPrintable(ip + QLatin1String(" time: ") + timeFault));
        const QByteArray ntp = readSimRecord(ip, ORVEX_GET_NTP_CFG, ORVEX_NTP_CFG_SIZE);
        const QString ntpFault =
            misplacedByte(ntpBefore.at(i), ntp, firstNtp,
                          ntpOff ? QList<int>{ORVEX_NTP_OFF_GIVEN, 8, ORVEX_NTP_OFF_ENABLE, 4} : ntpOn);
        QVERIFY2(ntpFault.isEmpty(), qPrintable(ip + QLatin1String(" NTP: ") + ntpFault));
        QCOMPARE(recordInt32(ntp, ORVEX_NTP_OFF_ENABLE), ntpOff ? 0 : 1);
        QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_GET_NTP_MODE, ORVEX_NTP_MODE_SIZE), 0),
                 ntpOff ? 0 : ORVEX_NTP_MODE_NTP);
    }
}

// A camera whose NTP settings cannot be read: the time save sets the time and leaves its NTP client as it
// is, on and synchronising.
void TestBasicCfgBatch::timeSaveWithoutNtpLeavesTheNtpClientAlone()
{
    const QString ip = QStringLiteral("127.0.1.61");
    QVERIFY(loadSimFleet(QJsonArray{QJsonObject{
        {QStringLiteral("ip"), ip},
        {QStringLiteral("type"), 1},
        {QStringLiteral("basic"), QJsonObject{{QStringLiteral("ntp"), QJsonObject{{QStringLiteral("enabled"), true}}}}},
        {QStringLiteral("faults"), QJsonObject{{QStringLiteral("failCommands"), QJsonArray{ORVEX_GET_NTP_CFG}}}}}}));
    QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_GET_NTP_MODE, ORVEX_NTP_MODE_SIZE), 0), ORVEX_NTP_MODE_NTP);
    wireDevices({ip}, 1);
    m_dlg->show();
    m_dlg->menuButton(CBasicCfgDlg::CfgTime)->click();
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get NTP configurations.")});
    QVERIFY(m_dlg->saveButton()->isEnabled());
    const QDateTime when(QDate(2025, 12, 3), QTime(9, 15), Qt::UTC);
    m_dlg->timePage()->dateEdit()->setDateTime(when);
    m_dlg->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->batchEnds, 1, 30000);
    QCOMPARE(m_page->failed, QStringList());
    QVERIFY(showsAbout(ip, when));
    QCOMPARE(recordInt32(readSimRecord(ip, ORVEX_GET_NTP_MODE, ORVEX_NTP_MODE_SIZE), 0), ORVEX_NTP_MODE_NTP);
}

QTEST_MAIN(TestBasicCfgBatch)
#include "tst_basiccfgbatch.moc"
