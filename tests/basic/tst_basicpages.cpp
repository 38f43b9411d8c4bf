// The name, DNS, port, network-passport and ONVIF pages of the basic configuration dialog against the
// stand-in fleet: what each reads from its device, what a failed read shows when the page opens, the
// input each refuses and the record each builds (other bytes as the device gave them).

#include "basic/basic_dnsCfgWgt.h"
#include "basic/basic_nameCfgWgt.h"
#include "basic/basic_onvifCfgWgt.h"
#include "basic/basic_portCfgWgt.h"
#include "basic/basic_qntCfgWgt.h"
#include "support/basicfixture.h"
#include "support/enginefixture.h"
#include "widgets/ipwidget.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <cstring>

namespace {

const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "basic": {"dns": ["10.0.0.53", "10.0.0.54"], "httpPort": 8080,
     "httpsPort": 8443, "onvifAuth": 1,
     "ziv": {"enabled": true, "server": "192.168.9.9", "port": 7661, "auth": true, "user": "zu", "password": "zp"}}},
    {"ip": "127.0.1.11", "type": 101},
    {"ip": "127.0.1.12", "type": 2, "faults": {"failCommands": [172, 175, 179],
                                               "failCalls": ["ORVEX_GetAuthModeInfo"]}}
  ]
})";

} // namespace

// Each test makes its page on the stack, hands it a device list from m_rig through initDevList(),
// waits for pageLoaded(), then works the widgets and looks at the record or at the message boxes
// that m_rig recorded. init() and cleanup() also run around each row of the data-driven tests, and
// the box counts rely on that: a row expecting one box must not see those of the row before.
class TestBasicPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_rig.setUp(); }
    void cleanupTestCase() { m_rig.tearDown(); }
    void init();
    void cleanup();

    void namePageShowsTheFirstDevicesName();
    void dnsPageLoadsAndSendsItsServers();
    void dnsPageRefusesFirstFields_data();
    void dnsPageRefusesFirstFields();
    void failedReadsShowWhenPagesOpen();
    void portPageLoadsAndSendsItsPorts();
    void reservedHttpPorts_data();
    void reservedHttpPorts();
    void zivPageRoundTrip();
    void zivPageCutsLongTextsAndSwitchesRows();
    void zivRowsLookDisabledWhileTheServiceIsOff();
    void onvifPageAsksBeforeCompatibleMode();

private:
    CBasicTestRig m_rig;
};

void TestBasicPages::init()
{
    // When this check fails, QtTest doesn't run the test function, so no page is tried against a
    // fleet that did not start.
    QVERIFY(m_rig.begin(QByteArray(kFleet)));
}

void TestBasicPages::cleanup()
{
    m_rig.end();
}

void TestBasicPages::namePageShowsTheFirstDevicesName()
{
    CNameCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    // Only the first bean gets a name here, so "Entrance" in the field shows that the page takes
    // its name from the head of a list with several devices.
    list.first().m_strDevName = QStringLiteral("Entrance");
    list.append(loggedInDevice(QStringLiteral("127.0.1.11"), 101));
    m_rig.open.append(list.last());
    page.initDevList(list);
    QCOMPARE(page.nameEdit()->text(), QStringLiteral("Entrance"));
    QCOMPARE(page.size(), QSize(674, 356));
    // The two trailing blanks must come back unchanged: getDevName() hands out the text as typed,
    // without trimming it.
    page.nameEdit()->setText(QStringLiteral("Lobby  "));
    QCOMPARE(page.getDevName(), QStringLiteral("Lobby  "));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("oDevNameLbl"))->toolTip(), QStringLiteral("Device Name"));
}

void TestBasicPages::dnsPageLoadsAndSendsItsServers()
{
    CDNSCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    QCOMPARE(page.preferredEdit()->text(), QStringLiteral("10.0.0.53"));
    QCOMPARE(page.alternateEdit()->text(), QStringLiteral("10.0.0.54"));
    QVERIFY(page.checkCfgLoaded());
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QVERIFY(page.preferredEdit()->isEnabled());

    page.preferredEdit()->setText(QStringLiteral("192.168.1.1"));
    QByteArray record;
    QVERIFY(page.getDnsCfg(record));
    QCOMPARE(record.size(), ORVEX_DNS_CFG_SIZE);
    QCOMPARE(recordText(record, ORVEX_DNS_OFF_PREFERRED), QStringLiteral("192.168.1.1"));
    QCOMPARE(recordText(record, ORVEX_DNS_OFF_ALTERNATE), QStringLiteral("10.0.0.54"));
}

// The accepted first field runs from 1 to 223 without 127. The refused rows break this with 127,
// with 224 just above the top and with 0 just below the bottom, and an empty alternate is refused
// with the same text. Each refused row has just one bad address, in either field, so both fields
// are shown to be checked.
void TestBasicPages::dnsPageRefusesFirstFields_data()
{
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QString>("alternate");
    QTest::addColumn<bool>("taken");
    QTest::newRow("both valid") << "8.8.8.8"
                                << "223.5.5.5" << true;
    QTest::newRow("empty alternate") << "8.8.8.8"
                                     << "" << false;
    QTest::newRow("loopback") << "127.0.0.1"
                              << "8.8.4.4" << false;
    QTest::newRow("multicast") << "8.8.8.8"
                               << "224.0.0.1" << false;
    QTest::newRow("first field zero") << "0.1.2.3"
                                      << "8.8.4.4" << false;
}

void TestBasicPages::dnsPageRefusesFirstFields()
{
    QFETCH(QString, preferred);
    QFETCH(QString, alternate);
    QFETCH(bool, taken);
    CDNSCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    // The texts are set after the load has ended, so the servers read from the device can't
    // overwrite them.
    page.preferredEdit()->setText(preferred);
    page.alternateEdit()->setText(alternate);
    QByteArray record;
    QCOMPARE(page.getDnsCfg(record), taken);
    if (taken) {
        QVERIFY(m_rig.boxes().boxes.isEmpty());
        return;
    }
    // A refused input leaves the caller's record empty, so nothing half built can be sent. The
    // user is told in one warning box.
    QVERIFY(record.isEmpty());
    QCOMPARE(m_rig.boxes().boxes.size(), 1);
    QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("warning"));
    QCOMPARE(m_rig.boxes().boxes.first().title, QStringLiteral("Message"));
    QCOMPARE(m_rig.boxes().boxes.first().text,
             QStringLiteral("The first field of the IP address must be within the range of 1-223 and cannot be 127."));
}

void TestBasicPages::failedReadsShowWhenPagesOpen()
{
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.12"), 2);
    CDNSCfgWgt dns;
    CPotrCfgWgt port;
    CQNTCfgWgt ziv;
    CONVIFCfgWgt onvif;
    dns.initDevList(list);
    // pageLoaded() is true here although the read fails. It tells that the read has ended, not
    // that it succeeded; success is what checkCfgLoaded() answers.
    QVERIFY(pageLoaded(dns));
    port.initDevList(list);
    QVERIFY(pageLoaded(port));
    ziv.initDevList(list);
    QVERIFY(pageLoaded(ziv));
    onvif.initDevList(list);
    QVERIFY(pageLoaded(onvif));
    // Nothing shows until a page is opened.
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    const QString log = m_rig.newLogText();
    QVERIFY2(log.contains(QLatin1String("127.0.1.12 ORVEX_GetDevConfig-ORVEX_GET_DNS_CFG failed,ErrorCode:7")),
             qPrintable(log));
    QVERIFY(log.contains(QLatin1String("127.0.1.12 ORVEX_GetDevPort failed,ErrorCode:7")));
    // This text can't be met by the DNS line checked above, because there "-ORVEX_GET_DNS_CFG"
    // stands between the call name and "failed". It takes a log line of its own.
    QVERIFY(log.contains(QLatin1String("127.0.1.12 ORVEX_GetDevConfig failed,ErrorCode:7")));
    QVERIFY(log.contains(QLatin1String("127.0.1.12 ORVEX_GetAuthModeInfo failed,ErrorCode:7")));

    // Each checkCfgLoaded() below adds one box, so the order of the calls, DNS, port, ZIV, ONVIF,
    // is the order of the texts compared at the end. Moving one of these blocks means moving its
    // text too.
    QVERIFY(!dns.checkCfgLoaded());
    QVERIFY(!dns.preferredEdit()->isEnabled());
    QCOMPARE(dns.findChild<QLabel *>(QStringLiteral("oPrefDnsLbl"))->styleSheet(),
             QStringLiteral("QLabel{color:#EBEBEB;}"));
    QVERIFY(!port.checkCfgLoaded());
    QCOMPARE(port.httpEdit()->text(), QStringLiteral("0"));
    QCOMPARE(port.httpsEdit()->text(), QStringLiteral("0"));
    QVERIFY(!port.httpEdit()->isEnabled());
    QVERIFY(!ziv.checkCfgLoaded());
    // After a failed read the page falls back to fixed values: service off, no authentication,
    // empty server and port 0. The inputs are disabled as well, so these can't be mistaken for the
    // device's settings and edited.
    QVERIFY(ziv.offButton()->isChecked());
    QVERIFY(ziv.authNoButton()->isChecked());
    QCOMPARE(ziv.serverEdit()->getText(true), QString());
    QCOMPARE(ziv.portEdit()->text(), QStringLiteral("0"));
    QVERIFY(!ziv.serverEdit()->isEnabled());
    QVERIFY(!onvif.checkCfgLoaded());
    QVERIFY(onvif.standardButton()->isChecked());
    // Here the page as a whole is disabled, while for the other three the test looks at single
    // inputs.
    QVERIFY(!onvif.isEnabled());
    QCOMPARE(m_rig.boxes().texts(),
             (QStringList{"Failed to get DNS configurations.", "Failed to get port configurations.",
                          "Failed to get ZIV configurations.", "Failed to get onvif configurations."}));
    for (const CMsgBoxRecorder::Box &box : qAsConst(m_rig.boxes().boxes)) {
        QCOMPARE(box.kind, QStringLiteral("error"));
        QCOMPARE(box.title, QStringLiteral("Error"));
    }
    // Each opening tells it again.
    dns.checkCfgLoaded();
    QCOMPARE(m_rig.boxes().boxes.size(), 5);
}

void TestBasicPages::portPageLoadsAndSendsItsPorts()
{
    CPotrCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    QCOMPARE(page.httpEdit()->text(), QStringLiteral("8080"));
    QCOMPARE(page.httpsEdit()->text(), QStringLiteral("8443"));
    QVERIFY(page.checkCfgLoaded());
    // The field's own range is 1 to 65535. Ports reserved for a device type lie inside it and are
    // refused only when getPortCfg() builds the record, as reservedHttpPorts() shows.
    QCOMPARE(page.httpEdit()->rangeMaximum(), 65535);
    QCOMPARE(page.httpEdit()->rangeMinimum(), 1);

    // An empty HTTP port goes as 1; HTTPS may equal any port, reserved or not.
    page.httpEdit()->clear();
    // 81 is refused as the HTTP port of this same device type in reservedHttpPorts_data(). It
    // passes here because the reserved list isn't applied to HTTPS.
    page.httpsEdit()->setText(QStringLiteral("81"));
    QByteArray record;
    QVERIFY(page.getPortCfg(record));
    QCOMPARE(record.size(), ORVEX_PORT_CFG_SIZE);
    QCOMPARE(recordInt32(record, ORVEX_PORT_OFF_HTTP), 1);
    QCOMPARE(recordInt32(record, ORVEX_PORT_OFF_HTTPS), 81);
}

// The rows stand on both sides of each change: for type 1, 9999 is taken and 10000 refused, 30000
// refused and 30001 taken, 50605 refused and 50606 taken. Recorders follow another list: 81 and
// 10000, refused for type 1, are taken for type 101, while 161 and 60000 are refused there.
void TestBasicPages::reservedHttpPorts_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("taken");
    // The cast is needed because QtTest wants the streamed value to have exactly the column's
    // type. A bare 1 is an int and would not fit the qint64 column.
    QTest::newRow("camera 80") << qint64(1) << 80 << true;
    QTest::newRow("camera 81") << qint64(1) << 81 << false;
    QTest::newRow("camera 9999") << qint64(1) << 9999 << true;
    QTest::newRow("camera 10000") << qint64(1) << 10000 << false;
    QTest::newRow("camera 30000") << qint64(1) << 30000 << false;
    QTest::newRow("camera 30001") << qint64(1) << 30001 << true;
    QTest::newRow("camera 50505") << qint64(1) << 50505 << false;
    QTest::newRow("camera 50605") << qint64(1) << 50605 << false;
    QTest::newRow("camera 50606") << qint64(1) << 50606 << true;
    QTest::newRow("door station 53737") << qint64(5) << 53737 << false;
    QTest::newRow("recorder 20002") << qint64(101) << 20002 << false;
    QTest::newRow("recorder 20001") << qint64(102) << 20001 << true;
    QTest::newRow("recorder 20258") << qint64(103) << 20258 << true;
    QTest::newRow("recorder 161") << qint64(101) << 161 << false;
    QTest::newRow("recorder 60000") << qint64(101) << 60000 << false;
    QTest::newRow("recorder 81") << qint64(101) << 81 << true;
    QTest::newRow("recorder 10000") << qint64(101) << 10000 << true;
}

void TestBasicPages::reservedHttpPorts()
{
    QFETCH(qint64, type);
    QFETCH(int, port);
    QFETCH(bool, taken);
    CPotrCfgWgt page;
    // The address is the same in each row and only the type changes, so the type in the bean
    // decides which ports are reserved.
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), type);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    page.httpEdit()->setText(QString::number(port));
    QByteArray record;
    QCOMPARE(page.getPortCfg(record), taken);
    // Comparing the whole list covers both outcomes: a taken port shows no box at all, a refused
    // one shows exactly this text once.
    QCOMPARE(m_rig.boxes().texts(), taken ? QStringList() : QStringList{QStringLiteral("Unsupported port.")});
    if (taken)
        QCOMPARE(recordInt32(record, ORVEX_PORT_OFF_HTTP), port);
}

void TestBasicPages::zivPageRoundTrip()
{
    CQNTCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    QCOMPARE(page.height(), 376);
    QVERIFY(page.checkCfgLoaded());
    QVERIFY(page.onButton()->isChecked());
    QVERIFY(page.authYesButton()->isChecked());
    QCOMPARE(page.serverEdit()->text(), QStringLiteral("192.168.9.9"));
    QCOMPARE(page.portEdit()->text(), QStringLiteral("7661"));
    QCOMPARE(page.userEdit()->text(), QStringLiteral("zu"));
    QCOMPARE(page.passwordEdit()->text(), QStringLiteral("zp"));
    QCOMPARE(page.passwordEdit()->echoMode(), QLineEdit::Password);

    // The device's own bytes travel back; the inputs are written over them.
    const QByteArray read = page.getZivCfg();
    QCOMPARE(read.size(), ORVEX_ZIV_CFG_SIZE);
    // The page has no input for this field, so the 1 can only have come from the record read from
    // the device. A page that built its record from zeros would fail here.
    QCOMPARE(recordInt32(read, ORVEX_ZIV_OFF_RESERVED), 1);
    page.offButton()->setChecked(true);
    page.serverEdit()->clear();
    page.portEdit()->clear();
    const QByteArray built = page.getZivCfg();
    QCOMPARE(recordInt32(built, ORVEX_ZIV_OFF_ENABLE), 0);
    QCOMPARE(recordText(built, ORVEX_ZIV_OFF_SERVER), QStringLiteral("0.0.0.0"));
    QCOMPARE(recordInt32(built, ORVEX_ZIV_OFF_PORT), 0);
    QCOMPARE(recordText(built, ORVEX_ZIV_OFF_USER), QStringLiteral("zu"));
}

void TestBasicPages::zivPageCutsLongTextsAndSwitchesRows()
{
    CQNTCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    // isVisible() is false for each child of a window that isn't shown, so without this the
    // visibility checks below would say nothing about the rows.
    page.show();
    // "No" hides the account rows and sends both fields as zeros; "Yes" brings the texts back.
    page.authNoButton()->click();
    QVERIFY(!page.userEdit()->isVisible());
    QByteArray built = page.getZivCfg();
    QCOMPARE(recordInt32(built, ORVEX_ZIV_OFF_AUTH), 0);
    // One slice covers both texts because the password field directly follows the user field in
    // the record. The slice must be zeros to the last byte, so nothing of "zu" or "zp" remains
    // behind a leading NUL.
    QCOMPARE(built.mid(ORVEX_ZIV_OFF_USER, ORVEX_ZIV_USER_LEN + ORVEX_ZIV_PASSWORD_LEN),
             QByteArray(ORVEX_ZIV_USER_LEN + ORVEX_ZIV_PASSWORD_LEN, '\0'));
    page.authYesButton()->click();
    QVERIFY(page.userEdit()->isVisible());
    QCOMPARE(page.userEdit()->text(), QStringLiteral("zu"));

    // A user name too long for its 64 bytes is cut to 63 and its NUL, never inside a character.
    page.userEdit()->setText(QString(30, QChar(0x00E9)) + QStringLiteral("abcdef"));
    built = page.getZivCfg();
    QCOMPARE(recordInt32(built, ORVEX_ZIV_OFF_AUTH), 1);
    const QByteArray user = built.mid(ORVEX_ZIV_OFF_USER, ORVEX_ZIV_USER_LEN);
    // The last byte is checked first because fromUtf8() below reads up to the first NUL and would
    // run past the name if there were none.
    QCOMPARE(user.at(ORVEX_ZIV_USER_LEN - 1), '\0');
    QCOMPARE(QString::fromUtf8(user.constData()), QString(30, QChar(0x00E9)) + QStringLiteral("abc"));
}

void TestBasicPages::zivRowsLookDisabledWhileTheServiceIsOff()
{
    CQNTCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    QVERIFY(page.checkCfgLoaded());
    // "ZIV" is explained where the page names it.
    QVERIFY(page.findChild<QLabel *>(QStringLiteral("oZivLbl"))
                ->toolTip()
                .startsWith(QStringLiteral("ZIV: the network-passport service.")));
    // The six inputs and three labels must agree: a list with the single entry "on" or "off" means
    // that all nine look the same. The page is captured by reference, so each call reads its
    // present state.
    const auto rows = [&page]() {
        return enabledStates(
            page,
            {page.serverEdit(), page.portEdit(), page.authYesButton(), page.authNoButton(), page.userEdit(),
             page.passwordEdit()},
            {QStringLiteral("oServerAddrLbl"), QStringLiteral("oServerPortLbl"), QStringLiteral("oIdLbl")});
    };
    QVERIFY(page.onButton()->isChecked());
    QCOMPARE(rows(), QStringList{QStringLiteral("on")});
    // Off: the address, the port and Authenticate do nothing, and all of them look so alike.
    page.offButton()->click();
    QCOMPARE(rows(), QStringList{QStringLiteral("off")});
    // The On button has to stay usable while the service is off, otherwise the service could not
    // be switched on again from the page.
    QVERIFY(page.onButton()->isEnabled());
    page.onButton()->click();
    QCOMPARE(rows(), QStringList{QStringLiteral("on")});
}

void TestBasicPages::onvifPageAsksBeforeCompatibleMode()
{
    CONVIFCfgWgt page;
    QList<CUIDeviceBean> list = m_rig.devices(QStringLiteral("127.0.1.10"), 1);
    // The device's compatible mode shows without a question.
    page.initDevList(list);
    QVERIFY(pageLoaded(page));
    QVERIFY(page.compatibleButton()->isChecked());
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QVERIFY(page.checkCfgLoaded());
    // It starts at -1, which is neither mode, so a getOnvifCfg() that returned true without
    // setting it would be noticed. In the result 1 is compatible and 0 is standard.
    int mode = -1;
    QVERIFY(page.getOnvifCfg(mode));
    QCOMPARE(mode, 1);

    // Standard never asks; compatible asks, and a refusal keeps standard.
    page.standardButton()->click();
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    // The single 0 refuses the next question only. The second click on compatible, further down
    // with no new answer set, ends in compatible mode.
    m_rig.boxes().answers = {0};
    page.compatibleButton()->click();
    QCOMPARE(m_rig.boxes().texts(),
             QStringList{QStringLiteral("Switching to compatible mode may cause security risks. Continue?")});
    QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("query"));
    QVERIFY(page.standardButton()->isChecked());
    QVERIFY(page.getOnvifCfg(mode));
    QCOMPARE(mode, 0);
    page.compatibleButton()->click();
    QVERIFY(page.compatibleButton()->isChecked());
}

QTEST_MAIN(TestBasicPages)
#include "tst_basicpages.moc"
