/*
 * Exercises the device helpers (login, logout, type, identity, mask and gateway, recorder
 * channels, upgrade state) against simulated devices described by a JSON text. The fleet is loaded
 * again before every test function and data row; a test then builds a bean, logs it in, calls the
 * helper under test and compares the bean's members. The session handle in the bean ties these
 * steps together: the caller has to store it, because the login helper only returns it. A test
 * that opens a session also closes it, since one test compares the absolute number of open
 * handles.
 */
#include "device/common_devfunc.h"
#include "device/dev_deviceBean.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QtTest>

namespace {

// 127 letters plus the terminating zero fill a 128-byte password field exactly, so a single letter
// more already has to be cut.
const QByteArray kLongPassword(127, 'p');

QByteArray fleetJson()
{
    // Record 100 of 127.0.1.40 is given without any terminator, so that every text fills its field.
    const QByteArray unterminated = QByteArray(768, 'A').toHex();
    return QByteArray(R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "model": "IPC-X@G@Z", "serial": "S10", "mac": "02:5A:00:00:00:10",
     "version": "V1.2", "name": "Gate", "mask": "255.255.0.0", "gateway": "127.0.0.1"},
    {"ip": "127.0.1.11", "type": 2, "model": "PTZ-NOAT", "serial": "S11", "faults": {"failCommands": [100, 170]}},
    {"ip": "127.0.1.12", "type": 1, "password": ")" +
                      kLongPassword + R"("},
    {"ip": "127.0.1.20", "port": 8000, "type": 101, "model": "NVR-4", "serial": "S20",
     "protoName": "NVR-Proto",
     "channels": [{"id": 1, "name": "Front", "model": "CAM-1", "serial": "C1", "version": "V9"},
                  {"id": 2, "name": "Back"}, {"id": 3, "name": "Off", "online": false}, {"id": 4, "name": "Side"}]},
    {"ip": "127.0.1.21", "type": 102, "channelCount": 2, "faults": {"overreportChannels": true},
     "protoName": ")" +
                      QByteArray(300, 'n') +
                      R"(", "channels": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}]},
    {"ip": "127.0.1.40", "type": 1, "records": [{"channel": 0, "command": 100, "hex": ")" +
                      unterminated + R"("}]}
  ]
})");
}

// Builds a bean that is not logged in: the handle stays null. The default password matches the
// fleet's default, and the id 42 is a recognisable value that must come back as the parent id of a
// recorder's channels.
CUIDeviceBean beanFor(const QString &ip, int port = 80, const QString &password = QStringLiteral("123456"))
{
    CUIDeviceBean bean;
    bean.m_strIP = ip;
    bean.m_nPort = port;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = password;
    bean.m_lDevId = 42;
    return bean;
}

// Stores the returned handle itself, which devLogin leaves to its caller. A failed login shows
// only as a null handle, so tests that depend on the session check it first.
CUIDeviceBean loggedIn(const QString &ip, int port = 80)
{
    CUIDeviceBean bean = beanFor(ip, port);
    bean.m_lpUserID = devLogin(bean);
    return bean;
}

} // namespace

class TestDevFunc : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void loginSucceedsAndFails();
    void loginCutsLongTextsToTheirFields();
    void logoutWithoutHandleCallsNothing();
    void logoutDuringUpgradeKeepsHandle_data();
    void logoutDuringUpgradeKeepsHandle();
    void logoutClearsHandleEvenWhenRefused();

    void typeInfoReadsTypeAndChannels();
    void typeInfoFailureChangesNothing();
    void devInfoFillsIdentityAndSplitsModel();
    void devInfoKeepsExistingMac();
    void devInfoModelWithoutAtKeepsPart();
    void devInfoForeignSerialChangesNothing();
    void devInfoFailureReturnsSdkResult();
    void devInfoReadsUnterminatedTextsWithinFields();
    void devInfoRepairsBlankCodes();
    void maskGatewayReadAndFailure();

    void recorderSkipsOfflineChannel();
    void channelWalkStaysWithinRoom();
    void nonRecorderIsLeftAlone();

    void upgradingStatuses_data();
    void upgradingStatuses();
};

// QtTest calls this before each test function and each data row, so a test may load a fleet of its
// own without affecting the next one. The byte array is held in a local because constData() points
// into it during the call.
void TestDevFunc::init()
{
    const QByteArray json = fleetJson();
    QCOMPARE(ORVEX_Sim_LoadFleetJson(json.constData(), json.size()), 1);
}

void TestDevFunc::loginSucceedsAndFails()
{
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.10"));
    void *handle = devLogin(bean);
    QVERIFY(handle);
    QVERIFY(bean.m_lpUserID == nullptr); // devLogin does not store the handle
    QCOMPARE(ORVEX_Logout(handle), 1);

    bean.m_strPassword = QStringLiteral("wrong");
    QVERIFY(!devLogin(bean));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_USER_PASSWORD));

    // The recorder's entry names port 8000, so the bean has to ask for that port instead of the
    // usual 80.
    CUIDeviceBean recorder = beanFor(QStringLiteral("127.0.1.20"), 8000);
    handle = devLogin(recorder);
    QVERIFY(handle);
    ORVEX_Logout(handle);
}

void TestDevFunc::loginCutsLongTextsToTheirFields()
{
    // The longest password that fits its 128-byte field logs in.
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.12"), 80, QString::fromLatin1(kLongPassword));
    void *handle = devLogin(bean);
    QVERIFY(handle);
    ORVEX_Logout(handle);

    // Longer texts are cut to their fields instead of running into the next one.
    bean.m_strPassword = QString::fromLatin1(kLongPassword) + QStringLiteral("overflow");
    handle = devLogin(bean);
    QVERIFY(handle);
    ORVEX_Logout(handle);

    // All three texts are far too long at once. No device answers at the cut address, so the
    // expected error is a timeout and not a wrong password. U+00E9 takes two bytes in UTF-8, which
    // makes 400 characters 800 bytes.
    CUIDeviceBean huge = beanFor(QString(400, QLatin1Char('1')), 80, QString(400, QChar(0x00E9)));
    huge.m_strUser = QString(400, QLatin1Char('u'));
    QVERIFY(!devLogin(huge));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_TIMEOUT));
}

void TestDevFunc::logoutWithoutHandleCallsNothing()
{
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.10"));
    QVERIFY(!devLogout(bean));
    QVERIFY(bean.m_lpUserID == nullptr);
}

// The rows set the upgrade result, not the upgrade status. 15, 17, 20 and 21 hold the session
// open; 14 does not, although isUpgrading() counts a status of 14 as upgrading. The two sets
// differ and must not be merged.
void TestDevFunc::logoutDuringUpgradeKeepsHandle_data()
{
    QTest::addColumn<int>("upgradeResult");
    QTest::addColumn<bool>("loggedOut");
    QTest::newRow("preparing") << 15 << false;
    QTest::newRow("uploading") << 17 << false;
    QTest::newRow("upgrading") << 20 << false;
    QTest::newRow("channel") << 21 << false;
    QTest::newRow("none") << 69 << true;
    QTest::newRow("waiting") << 14 << true;
}

void TestDevFunc::logoutDuringUpgradeKeepsHandle()
{
    QFETCH(int, upgradeResult);
    QFETCH(bool, loggedOut);
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.10"));
    void *handle = bean.m_lpUserID;
    QVERIFY(handle);
    bean.m_nUpgradeResult = upgradeResult;
    QCOMPARE(devLogout(bean), loggedOut);
    QCOMPARE(bean.m_lpUserID == nullptr, loggedOut);
    // A refused logout must leave both the bean's handle and the SDK session alive, so one handle
    // is still open. The row then closes it directly through the SDK, because devLogout would
    // refuse again.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), loggedOut ? 0 : 1);
    if (!loggedOut)
        ORVEX_Logout(handle);
}

void TestDevFunc::logoutClearsHandleEvenWhenRefused()
{
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.10"));
    // Copying a bean copies the handle value, not the session. Once one copy has logged out, the
    // other holds a stale handle: its logout returns false but still clears the member, so the
    // handle can't be used again.
    CUIDeviceBean copy = bean;
    QVERIFY(devLogout(bean));
    QVERIFY(!devLogout(copy)); // the copy's handle is already closed
    QVERIFY(copy.m_lpUserID == nullptr);
}

void TestDevFunc::typeInfoReadsTypeAndChannels()
{
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.20"), 8000);
    getDevTypeInfo(bean);
    QCOMPARE(bean.m_lDevType, qint64(101));
    QCOMPARE(bean.m_lChannelNum, qint64(4));
    devLogout(bean);
}

void TestDevFunc::typeInfoFailureChangesNothing()
{
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.20"));
    // A made-up value that no login returned, so the SDK call fails. The bean must then keep its
    // starting type 0 and channel count -1. There is no session to log out at the end.
    bean.m_lpUserID = reinterpret_cast<void *>(quintptr(0x7770));
    getDevTypeInfo(bean);
    QCOMPARE(bean.m_lDevType, qint64(0));
    QCOMPARE(bean.m_lChannelNum, qint64(-1));
}

void TestDevFunc::devInfoFillsIdentityAndSplitsModel()
{
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.10"));
    QCOMPARE(loginGetDevInfo(bean), 1);
    QCOMPARE(bean.m_strSerialNum, QStringLiteral("S10"));
    QCOMPARE(bean.m_strVersion, QStringLiteral("V1.2"));
    QCOMPARE(bean.m_strDevName, QStringLiteral("Gate"));
    QCOMPARE(bean.m_strMac, QStringLiteral("025A00000010"));
    QCOMPARE(bean.m_strDevKey, QStringLiteral("S10127.0.1.10025A0000001080"));
    QCOMPARE(bean.m_strModel, QStringLiteral("IPC-X@G@Z"));
    QCOMPARE(bean.m_strModelFull, QStringLiteral("IPC-X@G@Z"));
    // The sub-model is the text between the first and second '@': "IPC-X@G@Z" gives "G", while
    // both model members keep the whole text.
    QCOMPARE(bean.m_strModelSub, QStringLiteral("G"));
    devLogout(bean);
}

// A MAC and key that are already set survive the login, so a device keeps the key it is known by.
// The serial number is still filled in from the device.
void TestDevFunc::devInfoKeepsExistingMac()
{
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.10"));
    bean.m_strMac = QStringLiteral("AABBCCDDEEFF");
    bean.m_strDevKey = QStringLiteral("old-key");
    QCOMPARE(loginGetDevInfo(bean), 1);
    QCOMPARE(bean.m_strMac, QStringLiteral("AABBCCDDEEFF"));
    QCOMPARE(bean.m_strDevKey, QStringLiteral("old-key"));
    QCOMPARE(bean.m_strSerialNum, QStringLiteral("S10"));
    devLogout(bean);
}

void TestDevFunc::devInfoModelWithoutAtKeepsPart()
{
    const QByteArray json = R"({"devices": [{"ip": "127.0.1.13", "password": "x", "model": "PLAIN-MODEL"}]})";
    QCOMPARE(ORVEX_Sim_LoadFleetJson(json.constData(), json.size()), 1);
    CUIDeviceBean plain = beanFor(QStringLiteral("127.0.1.13"), 80, QStringLiteral("x"));
    plain.m_lpUserID = devLogin(plain);
    // Without an '@' in the model there is nothing to split off, and the old sub-model is left as
    // it was, not emptied.
    plain.m_strModelSub = QStringLiteral("kept");
    QCOMPARE(loginGetDevInfo(plain), 1);
    QCOMPARE(plain.m_strModel, QStringLiteral("PLAIN-MODEL"));
    QCOMPARE(plain.m_strModelSub, QStringLiteral("kept"));
    devLogout(plain);
}

// With event type 30 and a serial number other than the device's, the call returns 1 yet fills in
// nothing. A result of 1 therefore doesn't prove that the bean was updated. Once the serial number
// matches, the same call fills the model.
void TestDevFunc::devInfoForeignSerialChangesNothing()
{
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.10"));
    bean.m_nEventType = 30;
    bean.m_strSerialNum = QStringLiteral("OTHER");
    QCOMPARE(loginGetDevInfo(bean), 1);
    QCOMPARE(bean.m_strSerialNum, QStringLiteral("OTHER"));
    QVERIFY(bean.m_strMac.isEmpty());
    QVERIFY(bean.m_strModel.isEmpty());

    bean.m_strSerialNum = QStringLiteral("S10");
    QCOMPARE(loginGetDevInfo(bean), 1);
    QCOMPARE(bean.m_strModel, QStringLiteral("IPC-X@G@Z"));
    devLogout(bean);
}

// The login works, but the device refuses the information command. The helper passes on the SDK's
// 0 and leaves the bean's texts empty.
void TestDevFunc::devInfoFailureReturnsSdkResult()
{
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.11"));
    QVERIFY(bean.m_lpUserID);
    QCOMPARE(loginGetDevInfo(bean), 0);
    QVERIFY(bean.m_strSerialNum.isEmpty());
    QVERIFY(bean.m_strModel.isEmpty());
    devLogout(bean);
}

void TestDevFunc::devInfoReadsUnterminatedTextsWithinFields()
{
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.40"));
    QVERIFY(bean.m_lpUserID);
    QCOMPARE(loginGetDevInfo(bean), 1);
    // The neighbouring fields are full of 'A' as well, so a read that ran past its 64 bytes would
    // give a longer text and fail here.
    QCOMPARE(bean.m_strModel, QString(64, QLatin1Char('A')));
    QCOMPARE(bean.m_strSerialNum, QString(64, QLatin1Char('A')));
    QCOMPARE(bean.m_strDevName, QString(64, QLatin1Char('A')));
    devLogout(bean);
}

void TestDevFunc::devInfoRepairsBlankCodes()
{
    // A device sends the blanks of its name and model as "%20": the list shows them repaired after a
    // search, and a later login (a configuration export) must not bring the raw text back.
    const QByteArray json = R"({"devices": [{"ip": "127.0.1.14", "password": "x", "model": "IPC%20X@G",
                                "serial": "S14", "name": "Parking%20Lot%20North"}]})";
    QCOMPARE(ORVEX_Sim_LoadFleetJson(json.constData(), json.size()), 1);
    CUIDeviceBean bean = beanFor(QStringLiteral("127.0.1.14"), 80, QStringLiteral("x"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    QCOMPARE(loginGetDevInfo(bean), 1);
    QCOMPARE(bean.m_strDevName, QStringLiteral("Parking Lot North"));
    QCOMPARE(bean.m_strModel, QStringLiteral("IPC X@G"));
    QCOMPARE(bean.m_strSerialNum, QStringLiteral("S14"));
    devLogout(bean);
}

void TestDevFunc::maskGatewayReadAndFailure()
{
    CUIDeviceBean bean = loggedIn(QStringLiteral("127.0.1.10"));
    QVERIFY(getDevMaskGateway(bean));
    QCOMPARE(bean.m_strMask, QStringLiteral("255.255.0.0"));
    QCOMPARE(bean.m_strGateway, QStringLiteral("127.0.0.1"));
    devLogout(bean);

    CUIDeviceBean failing = loggedIn(QStringLiteral("127.0.1.11"));
    QVERIFY(!getDevMaskGateway(failing));
    QCOMPARE(failing.m_strMask, QStringLiteral("0.0.0.0"));
    QCOMPARE(failing.m_strGateway, QStringLiteral("0.0.0.0"));
    devLogout(failing);
}

void TestDevFunc::recorderSkipsOfflineChannel()
{
    CUIDeviceBean nvr = loggedIn(QStringLiteral("127.0.1.20"), 8000);
    QVERIFY(nvr.m_lpUserID);
    // Logging in doesn't set the type, and getNvrChnList goes by it, so the test sets a recorder
    // type by hand.
    nvr.m_lDevType = 101;
    nvr.m_lstParentKeys = QStringList{QStringLiteral("root")};
    getNvrChnList(nvr);
    // The count includes channel 3, which is offline and gets no bean: 4 channels, 3 entries. The
    // list size and the channel count are not interchangeable.
    QCOMPARE(nvr.m_lChannelNum, qint64(4));
    // Kept in the standard Base64 form the update check sends and the upgrade files hold.
    QCOMPARE(nvr.m_strProtoName, QString::fromLatin1(QByteArray("NVR-Proto").toBase64()));
    QCOMPARE(nvr.m_lstChannels.size(), 3);
    QStringList ips;
    for (const CUIDeviceBean &c : nvr.m_lstChannels)
        ips << c.m_strIP;
    // The suffix is the channel's id, not its place in the list, so the third entry ends in 4. The
    // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(ips, (QStringList{"127.0.1.20_Channel1", "127.0.1.20_Channel2", "127.0.1.20_Channel4"}));

    const CUIDeviceBean &first = nvr.m_lstChannels.first();
    QCOMPARE(first.m_lChannelId, qint64(1));
    QCOMPARE(first.m_strDevName, QStringLiteral("Front"));
    QCOMPARE(first.m_lOperateStatus, qint64(69));
    QCOMPARE(first.m_lParentId, qint64(42));
    QCOMPARE(first.m_nPort, 8000);
    QCOMPARE(first.m_strDevKind, QStringLiteral("Channel"));
    // Channels carry the recorder's own handle. Logging out through a channel would end the
    // session for the recorder and its other channels too.
    QCOMPARE(first.m_lpUserID, nvr.m_lpUserID);
    QCOMPARE(first.m_strModel, QStringLiteral("CAM-1"));
    QCOMPARE(first.m_strSerialNum, QStringLiteral("C1"));
    QCOMPARE(first.m_strVersion, QStringLiteral("V9"));
    QCOMPARE(first.m_nLoginState, 1);
    // A channel's path is the recorder's path plus the recorder's own key, address_port. The
    // recorder's list must not grow in the process, which is checked below.
    QCOMPARE(first.m_lstParentKeys, (QStringList{"root", "127.0.1.20_8000"}));
    QCOMPARE(first.m_strParentIP, QStringLiteral("127.0.1.20"));
    QCOMPARE(nvr.m_lstParentKeys, QStringList{QStringLiteral("root")});
    devLogout(nvr);
}

void TestDevFunc::channelWalkStaysWithinRoom()
{
    CUIDeviceBean nvr = loggedIn(QStringLiteral("127.0.1.21"));
    QVERIFY(nvr.m_lpUserID);
    nvr.m_lDevType = 102;
    getNvrChnList(nvr);
    // The device reports 2 channels, then answers the query with 4: only the room of 2 is walked.
    QCOMPARE(nvr.m_lChannelNum, qint64(2));
    QCOMPARE(nvr.m_lstChannels.size(), 2);
    // The prototype name is cut so that its Base64 form fits 255 characters.
    QVERIFY(nvr.m_strProtoName.size() <= 255);
    // Base64 turns 3 bytes into 4 characters: 189 bytes give 252 characters, while 190 would
    // already need 256. The 300 letters of the name are therefore cut to 189.
    QCOMPARE(QByteArray::fromBase64(nvr.m_strProtoName.toLatin1()), QByteArray(189, 'n'));
    devLogout(nvr);
}

void TestDevFunc::nonRecorderIsLeftAlone()
{
    // The session is to a real recorder of the fleet, so only the type 1 in the bean can stop the
    // walk. The channel entry added beforehand must not be cleared either.
    CUIDeviceBean cam = loggedIn(QStringLiteral("127.0.1.20"), 8000);
    cam.m_lDevType = 1;
    cam.m_lstChannels.append(CUIDeviceBean());
    getNvrChnList(cam);
    QCOMPARE(cam.m_lstChannels.size(), 1);
    QVERIFY(cam.m_strProtoName.isEmpty());
    QCOMPARE(cam.m_lDevType, qint64(1));
    devLogout(cam);
}

void TestDevFunc::upgradingStatuses_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<bool>("upgrading");
    // The loop variable is qint64 because QtTest requires a row's value to have exactly the
    // column's type; an int would be rejected.
    for (qint64 s : {14, 15, 17, 20, 21, 38, 39})
        QTest::newRow(qPrintable(QString::number(s))) << s << true;
    for (qint64 s : {-1, 0, 7, 8, 16, 19, 40, 69})
        QTest::newRow(qPrintable(QString::number(s))) << s << false;
}

void TestDevFunc::upgradingStatuses()
{
    QFETCH(qint64, status);
    QFETCH(bool, upgrading);
    CUIDeviceBean bean;
    bean.m_lUpgradeStatus = status;
    // The result is set to the idle value 69, so only the upgrade status can make isUpgrading()
    // return true.
    bean.m_nUpgradeResult = 69;
    QCOMPARE(isUpgrading(bean), upgrading);
}

QTEST_GUILESS_MAIN(TestDevFunc)
#include "tst_devfunc.moc"
