// The SNMP page of the basic configuration dialog against the stand-in fleet: the device's version and
// settings shown without questions, the SNMPv2 question, the input checks of a save, the records of
// SNMPv2, SNMPv3 and "Off" (the device's own record with its passwords as they were), and a failed read.

#include "basic/basic_snmpCfgWgt.h"
#include "support/basicfixture.h"
#include "support/enginefixture.h"
#include "widgets/custombasecombobox.h"
#include "widgets/pswdbtn.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk.h"

#include <QFrame>
#include <QRadioButton>
#include <QtTest>

#include <cstring>

namespace {

// Each device serves one situation. Host 10 is switched on with version 1, SNMPv3, yet still keeps
// a community. Host 11 is switched off with version 0, SNMPv2, yet still keeps SNMPv3 passwords.
// Host 12 logs in, but its ORVEX_GetSNMPInfo call fails.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "basic": {"snmp": {"enabled": true, "version": 1, "user": "ops",
     "authMode": "SHA", "authPassword": "Auth#1234", "encMode": "AES", "encPassword": "Priv#1234",
     "community": "left-over"}}},
    {"ip": "127.0.1.11", "type": 4, "basic": {"snmp": {"enabled": false, "version": 0, "community": "vxread",
     "authPassword": "Old#Auth99", "encPassword": "Old#Priv99"}}},
    {"ip": "127.0.1.12", "type": 2, "faults": {"failCalls": ["ORVEX_GetSNMPInfo"]}}
  ]
})";

// The record the device answers.
QByteArray deviceRecord(const CUIDeviceBean &bean)
{
    // The buffer has the full record size because the call fills it in place. A failed read gives
    // an empty array, which cannot compare equal to a full record, so the caller's comparison
    // fails too.
    QByteArray rec(ORVEX_SNMP_CFG_SIZE, '\0');
    return ORVEX_GetSNMPInfo(bean.m_lpUserID, rec.data()) ? rec : QByteArray();
}

} // namespace

// init() starts the rig with the fleet, loadPage() logs a device in and hands its page to the
// test, and cleanup() takes both down again. The tests then work the page's widgets and read the
// result from two places: the record getSNMPCfg() fills and the message boxes the rig collects.
class TestSnmpPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_rig.setUp(); }
    void cleanupTestCase() { m_rig.tearDown(); }
    void init();
    void cleanup();

    void showsTheDevicesSnmpV3();
    void showsTheDevicesSnmpV2WithoutAsking();
    void switchingOffSendsTheDevicesOwnRecord();
    void choosingSnmpV2Asks();
    void inputChecks_data();
    void inputChecks();
    void failedReadShowsWhenOpened();

private:
    // Builds and shows a page for one device of the fleet. The pointer belongs to m_page, so it is
    // valid until the next loadPage() call or cleanup().
    CSNMPCfgWgt *loadPage(const QString &ip, qint64 type);

    // Declared before m_page, so the rig is destroyed after any page that is still there.
    CBasicTestRig m_rig;
    std::unique_ptr<CSNMPCfgWgt> m_page;
};

void TestSnmpPage::init()
{
    // A failed check in init() makes Qt Test skip the test function, so no test runs against a
    // fleet that did not load.
    QVERIFY(m_rig.begin(QByteArray(kFleet)));
}

void TestSnmpPage::cleanup()
{
    // The page goes first, while the rig and its logged-in devices are still there.
    m_page.reset();
    m_rig.end();
}

CSNMPCfgWgt *TestSnmpPage::loadPage(const QString &ip, qint64 type)
{
    // The logged-in device is kept at the end of m_rig.open. Tests fetch it from there with last()
    // when they want the device's own record to compare with.
    m_rig.open.append(loggedInDevice(ip, type));
    QList<CUIDeviceBean> list{m_rig.open.last()};
    // On a second call within one test the new page is built before the old one is destroyed, and
    // the pointer from the first call is then dead.
    m_page = std::make_unique<CSNMPCfgWgt>();
    // Before any device: SNMPv2, its frame, no switch chosen.
    [&] {
        // QCOMPARE and QVERIFY leave the enclosing function with a plain return, which loadPage()
        // cannot do as it returns a pointer. The lambda takes that return: a failure is recorded
        // and loading goes on.
        QCOMPARE(m_page->typeCombo()->currentText(), QStringLiteral("SNMPv2"));
        // isHidden() is asked because the page is not shown yet; isVisible() would be false for
        // both frames.
        QVERIFY(m_page->v3Frame()->isHidden());
        QVERIFY(!m_page->onButton()->isChecked() && !m_page->offButton()->isChecked());
    }();
    m_page->setDevList(list);
    if (!pageLoaded(*m_page))
        qWarning("the page did not read its device");
    // A page that did not read its device is shown and returned as well, since
    // failedReadShowsWhenOpened() needs it. Showing matters to the callers: isVisible() on a child
    // stays false until its window is shown.
    m_page->show();
    return m_page.get();
}

void TestSnmpPage::showsTheDevicesSnmpV3()
{
    CSNMPCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1);
    QVERIFY(page->isCfgLoaded());
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QVERIFY(page->onButton()->isChecked());
    QVERIFY(page->settingsFrame()->isVisible());
    QCOMPARE(page->typeCombo()->currentText(), QStringLiteral("SNMPv3"));
    QVERIFY(page->v3Frame()->isVisible());
    QVERIFY(!page->v2Frame()->isVisible());
    QCOMPARE(page->userEdit()->text(), QStringLiteral("ops"));
    QVERIFY(!page->userEdit()->isEnabled());
    // Algorithm names the device reports are shown and sent back unchanged.
    QCOMPARE(page->authModeCombo()->currentText(), QStringLiteral("SHA"));
    QCOMPARE(page->encryptModeCombo()->currentText(), QStringLiteral("AES"));
    QVERIFY(!page->authModeCombo()->isEnabled());
    QCOMPARE(page->authPasswordEdit()->text(), QStringLiteral("Auth#1234"));
    QCOMPARE(page->authConfirmEdit()->text(), QStringLiteral("Auth#1234"));
    QCOMPARE(page->authPasswordEdit()->echoMode(), QLineEdit::Password);

    QByteArray record;
    // getSNMPCfg() returns whether the input checks passed and fills the record from the page.
    // Nothing was edited here, so the record must match what the device gave.
    QVERIFY(page->getSNMPCfg(record));
    QCOMPARE(record.size(), ORVEX_SNMP_CFG_SIZE);
    QCOMPARE(recordInt32(record, ORVEX_SNMP_OFF_ENABLE), 1);
    QCOMPARE(recordInt32(record, ORVEX_SNMP_OFF_VERSION), 1);
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_USER), QStringLiteral("ops"));
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_AUTH_MODE), QStringLiteral("SHA"));
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_AUTH_PASSWORD), QStringLiteral("Auth#1234"));
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_ENC_MODE), QStringLiteral("AES"));
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_ENC_PASSWORD), QStringLiteral("Priv#1234"));
    // The community the device keeps beside SNMPv3, which the page does not show, stays.
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_COMMUNITY), QStringLiteral("left-over"));
    // Compares the bytes from the user name to the end, which also covers parts of the record that
    // have no field on the page.
    QCOMPARE(record.mid(ORVEX_SNMP_OFF_USER), deviceRecord(m_rig.open.last()).mid(ORVEX_SNMP_OFF_USER));
}

void TestSnmpPage::showsTheDevicesSnmpV2WithoutAsking()
{
    CSNMPCfgWgt *page = loadPage(QStringLiteral("127.0.1.11"), 4);
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QCOMPARE(page->typeCombo()->currentText(), QStringLiteral("SNMPv2"));
    // The device is switched off, so the whole settings frame is invisible and isVisible() would
    // be false for either version's frame. isHidden() tells which one the page picked.
    QVERIFY(!page->v2Frame()->isHidden());
    QVERIFY(page->v3Frame()->isHidden());
    QVERIFY(page->offButton()->isChecked());
    QVERIFY(!page->settingsFrame()->isVisible());
    // The community is a secret: masked, with the eye button.
    QCOMPARE(page->communityEdit()->text(), QStringLiteral("vxread"));
    QCOMPARE(page->communityEdit()->echoMode(), QLineEdit::Password);
    QVERIFY(page->communityEdit()->eyeButton());
    // The switch alone brings the settings back; the version chosen at loading stays SNMPv2.
    page->onButton()->setChecked(true);
    QVERIFY(page->settingsFrame()->isVisible());
    page->communityEdit()->setText(QStringLiteral("ro_Site-1@x"));
    QByteArray record;
    QVERIFY(page->getSNMPCfg(record));
    QCOMPARE(recordInt32(record, ORVEX_SNMP_OFF_VERSION), 0);
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_COMMUNITY), QStringLiteral("ro_Site-1@x"));
    // The SNMPv3 texts the device keeps beside SNMPv2 stay.
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_USER), QStringLiteral("admin"));
    // Switched to SNMPv3 by the user, the record holds that version's settings alone: no community.
    page->typeCombo()->setCurrentIndex(1);
    // The four fields get the same eleven characters, so both pairs match and the length lies
    // within 8 to 32. The save below can then pass the SNMPv3 checks.
    for (CVXLineEdit *edit :
         {page->authPasswordEdit(), page->authConfirmEdit(), page->encryptPasswordEdit(), page->encryptConfirmEdit()})
        edit->setText(QStringLiteral("Batch#Pass1"));
    // The same array is filled again. It still holds the community typed above, so the empty
    // community below shows that the old content was replaced.
    QVERIFY(page->getSNMPCfg(record));
    QCOMPARE(recordInt32(record, ORVEX_SNMP_OFF_VERSION), 1);
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_COMMUNITY), QString());
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_AUTH_PASSWORD), QStringLiteral("Batch#Pass1"));
}

void TestSnmpPage::switchingOffSendsTheDevicesOwnRecord()
{
    CSNMPCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1);
    // Read before the page is touched, as the reference for what has to travel back.
    const QByteArray own = deviceRecord(m_rig.open.last());
    page->offButton()->setChecked(true);
    QVERIFY(!page->settingsFrame()->isVisible());
    // Whatever the fields hold now, and without any check.
    page->authPasswordEdit()->setText(QStringLiteral("x"));
    // One character is too short and no longer equals its confirmation. With the switch on, this
    // save would be refused; with it off it must succeed without a box.
    QByteArray record;
    QVERIFY(page->getSNMPCfg(record));
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QByteArray expected = own;
    const int32_t off = 0;
    // The expected record differs from the device's own in the four bytes of the enable flag,
    // which go from 1 to 0. The comparison below then covers the remaining bytes.
    std::memcpy(expected.data() + ORVEX_SNMP_OFF_ENABLE, &off, 4);
    // Never a placeholder: the passwords travel back as the device gave them.
    QCOMPARE(record, expected);
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_AUTH_PASSWORD), QStringLiteral("Auth#1234"));
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_COMMUNITY), QStringLiteral("left-over"));

    // The same for a device that used SNMPv2: its community and its stored passwords.
    CSNMPCfgWgt *other = loadPage(QStringLiteral("127.0.1.11"), 4);
    // This device was off when it was loaded, so no button is pressed. The first page is gone by
    // now and its pointer must not be used again.
    QVERIFY(other->getSNMPCfg(record));
    QCOMPARE(recordInt32(record, ORVEX_SNMP_OFF_ENABLE), 0);
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_COMMUNITY), QStringLiteral("vxread"));
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_AUTH_PASSWORD), QStringLiteral("Old#Auth99"));
    QCOMPARE(recordText(record, ORVEX_SNMP_OFF_ENC_PASSWORD), QStringLiteral("Old#Priv99"));
}

void TestSnmpPage::choosingSnmpV2Asks()
{
    CSNMPCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1);
    const QString question =
        QStringLiteral("Note: There are risks using SNMPv2. SNMPv3 is recommended. Continue to use SNMPv2?");
    // Refused: back to SNMPv3 without a second question.
    m_rig.boxes().answers = {0};
    // The single queued answer, 0, refuses the question. One recorded text afterwards shows that
    // the page's own return to SNMPv3 did not ask again.
    page->typeCombo()->setCurrentIndex(0);
    QCOMPARE(m_rig.boxes().texts(), QStringList{question});
    QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("query"));
    QCOMPARE(page->typeCombo()->currentIndex(), 1);
    QVERIFY(page->v3Frame()->isVisible());
    // Confirmed: SNMPv2 with its frame.
    page->typeCombo()->setCurrentIndex(0);
    // No answer is queued this time and the box counts as confirmed. Two boxes in total means one
    // question for each of the two choices.
    QCOMPARE(m_rig.boxes().boxes.size(), 2);
    QVERIFY(page->v2Frame()->isVisible());
    QVERIFY(!page->v3Frame()->isVisible());
    // SNMPv3 never asks.
    page->typeCombo()->setCurrentIndex(1);
    QCOMPARE(m_rig.boxes().boxes.size(), 2);
}

void TestSnmpPage::inputChecks_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("community");
    // For a refused save the text in the refusal column is the expected message; an empty refusal
    // means the save goes through.
    QTest::addColumn<QStringList>("passwords"); // auth, auth confirmation, encryption, its confirmation
    QTest::addColumn<QString>("refusal");
    // Valid in both pairs and exactly eight characters long, the lower limit. The SNMPv2 rows use
    // it too, so a refusal there can come from the community alone.
    const QStringList good{"Auth1234", "Auth1234", "Priv1234", "Priv1234"};
    QTest::newRow("v2 community") << 0 << "public" << good << QString();
    QTest::newRow("v2 empty community") << 0 << "" << good << QStringLiteral("The content cannot be empty.");
    QTest::newRow("v3 eight characters") << 1 << "" << good << QString();
    QTest::newRow("v3 thirty-two characters")
        << 1 << "" << QStringList{QString(32, 'a'), QString(32, 'a'), QString(32, 'b'), QString(32, 'b')} << QString();
    // Both entries are eight characters long and differ in the last one, so the length check
    // cannot be what refuses them.
    QTest::newRow("v3 authentication mismatch")
        << 1 << "" << QStringList{"Auth1234", "Auth1235", "Priv1234", "Priv1234"}
        << QStringLiteral("Note: The entered authentication passwords do not match. Please try again.");
    QTest::newRow("v3 encryption mismatch")
        << 1 << "" << QStringList{"Auth1234", "Auth1234", "Priv1234", "Priv12345"}
        << QStringLiteral("Note: The entered encryption passwords do not match. Please try again.");
    // Two empty entries match each other, and the expected message is the one for empty content,
    // not the one about the length.
    QTest::newRow("v3 empty") << 1 << "" << QStringList{"", "", "Priv1234", "Priv1234"}
                              << QStringLiteral("The content cannot be empty.");
    QTest::newRow("v3 seven characters") << 1 << "" << QStringList{"Auth123", "Auth123", "Priv1234", "Priv1234"}
                                         << QStringLiteral(
                                                "The valid password should have 8~32 characters, Please try again.");
    // Thirty characters of three bytes each do not fit the 64-byte field whole; a cut would set
    // another password than the one typed.
    const QString wide(30, QChar(0x5BC6));
    // Thirty characters lie within the 8 to 32 limit, so counting characters would accept this
    // password. As UTF-8 it takes 30 x 3 = 90 bytes, which is what has to refuse it.
    QTest::newRow("v3 too wide for the field")
        << 1 << "" << QStringList{wide, wide, "Priv1234", "Priv1234"}
        << QStringLiteral("The valid password should have 8~32 characters, Please try again.");
}

void TestSnmpPage::inputChecks()
{
    QFETCH(int, version);
    QFETCH(QString, community);
    QFETCH(QStringList, passwords);
    QFETCH(QString, refusal);
    CSNMPCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1);
    page->typeCombo()->setCurrentIndex(version);
    // The device starts on SNMPv3, so a row with version 0 has just raised the SNMPv2 question.
    // Clearing it leaves the boxes of the save alone for the comparison below.
    m_rig.boxes().clear();
    // The fields of both versions are filled whatever the row's version is, so a value in the
    // frame that is not in use must not influence the result.
    page->communityEdit()->setText(community);
    page->authPasswordEdit()->setText(passwords.at(0));
    page->authConfirmEdit()->setText(passwords.at(1));
    page->encryptPasswordEdit()->setText(passwords.at(2));
    page->encryptConfirmEdit()->setText(passwords.at(3));
    QByteArray record;
    QCOMPARE(page->getSNMPCfg(record), refusal.isEmpty());
    // A refusal shows exactly one box, even where an entry breaks more than one rule, such as an
    // empty password that is also too short.
    QCOMPARE(m_rig.boxes().texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    if (!refusal.isEmpty()) {
        QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("warning"));
        // The user's entries stay.
        QCOMPARE(page->authPasswordEdit()->text(), passwords.at(0));
    } else if (version == 1) {
        // The thirty-two character row comes through here as well, so the longest accepted
        // password must reach the record uncut.
        QCOMPARE(recordText(record, ORVEX_SNMP_OFF_ENC_PASSWORD), passwords.at(2));
    }
}

void TestSnmpPage::failedReadShowsWhenOpened()
{
    CSNMPCfgWgt *page = loadPage(QStringLiteral("127.0.1.12"), 2);
    QVERIFY(m_rig.newLogText().contains(QLatin1String("127.0.1.12 ORVEX_GetSNMPInfo failed,ErrorCode:7")));
    // The page is already shown at this point, yet the failure has so far gone to the log alone.
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    // The empty record: SNMPv2, no community, off.
    QCOMPARE(page->typeCombo()->currentText(), QStringLiteral("SNMPv2"));
    QCOMPARE(page->communityEdit()->text(), QString());
    QVERIFY(page->offButton()->isChecked());
    // Asking is what raises the message: there was no box before this call and there is one after
    // it. Calling isCfgLoaded() therefore has an effect the user sees after a failed read.
    QVERIFY(!page->isCfgLoaded());
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get SNMP configuration.")});
    QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("error"));
    QVERIFY(!page->onButton()->isEnabled());
}

// Supplies main() with the application object the widgets need. The .moc include that follows is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSnmpPage)
#include "tst_snmppage.moc"
