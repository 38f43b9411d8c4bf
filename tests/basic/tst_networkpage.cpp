// The network page of the basic configuration dialog against the stand-in fleet: a camera's card with
// its operating modes from the NIC capability, a recorder's cards, the rows each address mode shows,
// the address checks of a save (also in DHCP mode, on the hidden rows), the record written back and
// what a device without handle or with failed reads shows.

#include "basic/basic_networkCfgWgt.h"
#include "support/basicfixture.h"
#include "support/enginefixture.h"
#include "support/netaddresscases.h"
#include "widgets/custombasecombobox.h"
#include "widgets/ipwidget.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QtTest>

#include <cstring>

namespace {

const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456", "mask": "255.255.255.0"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "workMode": 3, "gateway": "127.0.1.1", "basic": {"nicModes": [5, 3, 99]}},
    {"ip": "127.0.1.11", "type": 101, "workMode": 8},
    {"ip": "127.0.1.12", "type": 2, "faults": {"failCalls": ["ORVEX_GetDeviceCapability"]}},
    {"ip": "127.0.1.13", "type": 2, "faults": {"failCommands": [177]}}
  ]
})";

// The field sits at the offset of the first card, plus one card size per preceding card, plus the
// field's own offset. The text ends at the first NUL byte. No range check is made, so call it only
// on a record already filled by a successful save.
QString cardText(const QByteArray &rec, int card, int field)
{
    return QString::fromUtf8(rec.constData() + ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_SIZE * card + field);
}

// Same offset sum as cardText. The four bytes are copied out instead of being read through a cast
// pointer, because a position inside a byte array need not be aligned for an int32_t.
int32_t cardInt(const QByteArray &rec, int card, int field)
{
    int32_t v = 0;
    std::memcpy(&v, rec.constData() + ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_SIZE * card + field, 4);
    return v;
}

// Keeps the combo's order, so comparisons against the result check the sequence of the entries as
// well as their presence.
QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

} // namespace

class TestNetworkPage : public QObject
{
    Q_OBJECT
private slots:
    // The rig is set up once for the whole run, while init() and cleanup() begin and end a fleet
    // around each test function and each data row.
    void initTestCase() { m_rig.setUp(); }
    void cleanupTestCase() { m_rig.tearDown(); }
    void init();
    void cleanup();

    void cameraOpensOnItsFirstCard();
    void modeRowsFollowTheMode();
    void addressChecks_data();
    void addressChecks();
    void loopbackHostOnlyOnTheSimulatedSite();
    void slipIntoNetworkAddressIsRefusedWithItsReason();
    void recorderEditsTheChosenCard();
    void failedReadsLockTheSave();
    void deviceWithoutHandle();

private:
    // Returns a pointer that m_page owns. It is valid until the next loadPage() or cleanup(), so a
    // test that loads a second page must take the new pointer.
    CNetworkCfgWgt *loadPage(const QString &ip, qint64 type, bool loggedIn = true);

    // Declared before m_page, so the page is destroyed ahead of the rig when the test object goes.
    CBasicTestRig m_rig;
    std::unique_ptr<CNetworkCfgWgt> m_page;
};

void TestNetworkPage::init()
{
    QVERIFY(m_rig.begin(QByteArray(kFleet)));
}

void TestNetworkPage::cleanup()
{
    // The page goes first, while the fleet its device was read from is still up.
    m_page.reset();
    m_rig.end();
}

CNetworkCfgWgt *TestNetworkPage::loadPage(const QString &ip, qint64 type, bool loggedIn)
{
    // With loggedIn false the page gets a bean without a handle, the case deviceWithoutHandle()
    // checks.
    CUIDeviceBean bean = loggedIn ? loggedInDevice(ip, type) : simDevice(ip, type);
    m_rig.open.append(bean);
    QList<CUIDeviceBean> list{bean};
    // The assignment destroys the page of an earlier call, which makes pointers to it and to its
    // editors invalid.
    m_page = std::make_unique<CNetworkCfgWgt>();
    m_page->initDevList(list);
    // Only a warning: QVERIFY returns without a value on failure and so cannot be used in a
    // function that returns a pointer. The tests check the load state themselves through
    // checkCfgLoaded().
    if (!pageLoaded(*m_page))
        qWarning("the page did not read its device");
    // Needed for the row checks, since isVisible() is false for every child of a window that has
    // not been shown.
    m_page->show();
    return m_page.get();
}

void TestNetworkPage::cameraOpensOnItsFirstCard()
{
    CNetworkCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1);
    QVERIFY(page->checkCfgLoaded());
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QCOMPARE(page->ipTypeCombo()->currentText(), QStringLiteral("Static IP Address"));
    QCOMPARE(itemTexts(page->ipTypeCombo()), (QStringList{"Static IP Address", "PPPoE", "DHCP"}));
    QCOMPARE(page->addressEdit()->text(), QStringLiteral("127.0.1.10"));
    QCOMPARE(page->maskEdit()->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(page->gatewayEdit()->text(), QStringLiteral("127.0.1.1"));
    QVERIFY(page->addressEdit()->isVisible());
    QVERIFY(!page->userEdit()->isVisible());
    QVERIFY(!page->netCardRow()->isVisible());
    QVERIFY(page->workModeRow()->isVisible());
    // The capability's modes in its order, those without a name left out; the card's mode selected.
    QCOMPARE(itemTexts(page->operatingModeCombo()), (QStringList{"1000M Full-Duplex", "100M Full-Duplex"}));
    // The item data carries the mode number. The card's mode 3 is the second entry of the
    // capability's list, so this also shows that the page does not just select the first one.
    QCOMPARE(page->operatingModeCombo()->currentData().toInt(), 3);
    QCOMPARE(page->portTypeCombo()->currentText(), QStringLiteral("Copper Port"));
    QCOMPARE(page->portTypeCombo()->count(), 4);
    // The port type is displayed but cannot be changed, although the combo holds four entries.
    QVERIFY(!page->portTypeCombo()->isEnabled());

    // A save writes the card and the chosen operating mode; every other byte as read.
    page->addressEdit()->setText(QStringLiteral("192.168.0.13"));
    page->gatewayEdit()->setText(QStringLiteral("192.168.0.1"));
    // Index 0 is the capability's first mode, 5, which is the number expected in the record below
    // in place of the 3 that was read.
    page->operatingModeCombo()->setCurrentIndex(0);
    QByteArray record;
    QVERIFY(page->getNetworkCfg(record));
    // The record spans all the cards, even though this camera shows no card selection.
    QCOMPARE(record.size(), ORVEX_NET_CARDS_SIZE);
    QCOMPARE(cardText(record, 0, ORVEX_NET_CARD_OFF_IP), QStringLiteral("192.168.0.13"));
    QCOMPARE(cardText(record, 0, ORVEX_NET_CARD_OFF_GATEWAY), QStringLiteral("192.168.0.1"));
    QCOMPARE(cardInt(record, 0, ORVEX_NET_CARD_OFF_WORK_MODE), 5);
    QCOMPARE(cardInt(record, 0, ORVEX_NET_CARD_OFF_ADDR_MODE), ORVEX_ADDR_MODE_STATIC);
    QCOMPARE(cardInt(record, 0, ORVEX_NET_CARD_OFF_ID), 1);
    QVERIFY(!page->isDhcpMode());
}

void TestNetworkPage::modeRowsFollowTheMode()
{
    CNetworkCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1);
    page->addressEdit()->setText(QStringLiteral("192.168.0.10"));
    page->gatewayEdit()->setText(QStringLiteral("192.168.0.1"));
    // The entry is looked up by its mode value because its index depends on the device: a
    // recorder's list has no PPPoE, which puts DHCP at index 1 instead of 2.
    page->ipTypeCombo()->setCurrentIndex(page->ipTypeCombo()->findData(ORVEX_ADDR_MODE_PPPOE));
    QVERIFY(!page->addressEdit()->isVisible());
    QVERIFY(page->userEdit()->isVisible());
    QVERIFY(page->passwordEdit()->isVisible());
    QCOMPARE(page->passwordEdit()->echoMode(), QLineEdit::Password);
    page->userEdit()->setText(QStringLiteral("dsl-user"));
    page->passwordEdit()->setText(QStringLiteral("dsl-pass"));
    QByteArray record;
    QVERIFY(page->getNetworkCfg(record));
    QCOMPARE(cardInt(record, 0, ORVEX_NET_CARD_OFF_ADDR_MODE), ORVEX_ADDR_MODE_PPPOE);
    QCOMPARE(cardText(record, 0, ORVEX_NET_CARD_OFF_PPPOE_USER), QStringLiteral("dsl-user"));
    QCOMPARE(cardText(record, 0, ORVEX_NET_CARD_OFF_PPPOE_PASSWORD), QStringLiteral("dsl-pass"));

    page->ipTypeCombo()->setCurrentIndex(page->ipTypeCombo()->findData(ORVEX_ADDR_MODE_DHCP));
    QVERIFY(page->isDhcpMode());
    // The element type is spelled out so that address editors and line edits can be walked
    // together as plain widgets.
    for (QWidget *w : std::initializer_list<QWidget *>{page->addressEdit(), page->maskEdit(), page->gatewayEdit(),
                                                       page->userEdit(), page->passwordEdit()})
        QVERIFY(!w->isVisible());
    // The hidden address rows are still checked in DHCP mode.
    page->addressEdit()->setText(QStringLiteral("127.0.0.1"));
    QVERIFY(!page->getNetworkCfg(record));
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Please enter valid IP addresses.")});

    page->ipTypeCombo()->setCurrentIndex(page->ipTypeCombo()->findData(ORVEX_ADDR_MODE_STATIC));
    QVERIFY(page->addressEdit()->isVisible());
    QVERIFY(!page->userEdit()->isVisible());
}

void TestNetworkPage::addressChecks_data()
{
    // The order of the columns must match the order of the values streamed into each row, and the
    // names must match the QFETCH calls in addressChecks(). An empty refusal stands for a save
    // that must succeed.
    QTest::addColumn<bool>("simulatedSite");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("refusal");
    // The page's own checks (a last part of 255 is refused whatever the mask, a last part of 0 is not),
    // then the rules of every address change, on the editors' canonical texts.
    for (const NetAddressCase &c : netAddressCases()) {
        // Cases the editors cannot hold are left out, as the page would then be checking a
        // different text from the one in the row.
        if (c.editorCanHold)
            QTest::newRow(c.name) << c.simulatedSite << c.ip << c.mask << c.gateway
                                  << CNetAddressRules::formMessage(c.faultIn(CNetAddressRules::Form::NetworkPage));
    }
    // What the editors make of their parts: a mask or gateway whose first part is 0 reads as empty.
    QTest::newRow("mask 0.0.0.0 reads as empty") << false << "192.168.1.5"
                                                 << "0.0.0.0"
                                                 << "192.168.1.1" << QStringLiteral("The subnet mask cannot be empty.");
    QTest::newRow("gateway first part 0") << false << "192.168.1.5"
                                          << "255.255.255.0"
                                          << "0.168.1.1" << QStringLiteral("The gateway cannot be empty.");
}

void TestNetworkPage::addressChecks()
{
    QFETCH(bool, simulatedSite);
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(QString, refusal);
    if (simulatedSite) {
        // init() has already begun the plain fleet, so it is ended and begun again with the
        // simulated site switched on. This has to come before loadPage(), which logs in to the
        // running fleet.
        m_rig.end();
        QVERIFY(m_rig.begin(withSimulatedSite(kFleet, true)));
    }
    CNetworkCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1);
    page->addressEdit()->setText(address);
    page->maskEdit()->setText(mask);
    page->gatewayEdit()->setText(gateway);
    QByteArray record;
    QCOMPARE(page->getNetworkCfg(record), refusal.isEmpty());
    // The whole list is compared, so a refused save must show exactly one message and an accepted
    // one none.
    QCOMPARE(m_rig.boxes().texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    if (!refusal.isEmpty()) {
        // A refused save leaves the caller's record untouched, here still empty.
        QVERIFY(record.isEmpty());
        QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("warning"));
        return;
    }
    QCOMPARE(cardText(record, 0, ORVEX_NET_CARD_OFF_IP), address);
    QCOMPARE(cardText(record, 0, ORVEX_NET_CARD_OFF_MASK), mask);
    QCOMPARE(cardText(record, 0, ORVEX_NET_CARD_OFF_GATEWAY), gateway);
    // The canonical form goes back into the editors.
    page->addressEdit()->setText(QStringLiteral("010.000.000.009"));
    // Leading zeros are dropped and the parts stay decimal: 010 becomes 10, not the 8 it would be
    // if read as octal.
    page->normalizeAddrFields();
    QCOMPARE(page->addressEdit()->text(), QStringLiteral("10.0.0.9"));
}

// A slip in the address editor (127.0.1.110 typed as 127.0.111.0) on the simulated site: the device
// would move to its subnet's network address, behind a gateway outside that subnet. The save is refused,
// saying why, until both are mended; the device keeps its address until then.
void TestNetworkPage::slipIntoNetworkAddressIsRefusedWithItsReason()
{
    m_rig.end();
    QVERIFY(m_rig.begin(withSimulatedSite(kFleet, true)));
    CNetworkCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1);
    QVERIFY(page->checkCfgLoaded());
    page->addressEdit()->setText(QStringLiteral("127.0.111.0"));
    page->maskEdit()->setText(QStringLiteral("255.255.255.0"));
    page->gatewayEdit()->setText(QStringLiteral("127.0.1.1"));
    QByteArray record;
    // Two faults are present but one message is expected: the address is judged before the
    // gateway, and the check stops at the first fault.
    QVERIFY(!page->getNetworkCfg(record));
    QCOMPARE(m_rig.boxes().texts(),
             QStringList{QStringLiteral("The IP address cannot be the network or broadcast address of its subnet.")});
    // The boxes accumulate, so they are cleared to let the next comparison see only the messages
    // of the next save.
    m_rig.boxes().clear();
    page->addressEdit()->setText(QStringLiteral("127.0.111.10"));
    QVERIFY(!page->getNetworkCfg(record));
    QCOMPARE(m_rig.boxes().texts(),
             QStringList{QStringLiteral("The gateway must be another address of the device's subnet.")});
    m_rig.boxes().clear();
    page->gatewayEdit()->setText(QStringLiteral("127.0.111.1"));
    QVERIFY(page->getNetworkCfg(record));
    QVERIFY(m_rig.boxes().texts().isEmpty());
    QCOMPARE(cardText(record, 0, ORVEX_NET_CARD_OFF_IP), QStringLiteral("127.0.111.10"));
}

void TestNetworkPage::recorderEditsTheChosenCard()
{
    CNetworkCfgWgt *page = loadPage(QStringLiteral("127.0.1.11"), 101);
    QVERIFY(page->checkCfgLoaded());
    QVERIFY(page->netCardRow()->isVisible());
    QVERIFY(!page->workModeRow()->isVisible());
    // Unlike the camera's list, the recorder's has no PPPoE entry.
    QCOMPARE(itemTexts(page->ipTypeCombo()), (QStringList{"Static IP Address", "DHCP"}));
    QCOMPARE(itemTexts(page->netCardCombo()), (QStringList{"NIC1", "NIC2"}));
    QCOMPARE(page->addressEdit()->text(), QStringLiteral("127.0.1.11"));

    // Choosing a card fills the form with that card's values.
    page->netCardCombo()->setCurrentIndex(1);
    QCOMPARE(page->addressEdit()->text(), QStringLiteral("192.168.254.11"));
    page->addressEdit()->setText(QStringLiteral("192.168.254.99"));
    QByteArray record;
    QVERIFY(page->getNetworkCfg(record));
    // The edit lands in the second card alone; the first keeps its address, and also its work mode
    // 8, although the page hides the mode row for a recorder.
    QCOMPARE(cardText(record, 1, ORVEX_NET_CARD_OFF_IP), QStringLiteral("192.168.254.99"));
    QCOMPARE(cardText(record, 0, ORVEX_NET_CARD_OFF_IP), QStringLiteral("127.0.1.11"));
    QCOMPARE(cardInt(record, 0, ORVEX_NET_CARD_OFF_WORK_MODE), 8);
    // Back on the first card, what was typed for the second is gone from the form.
    page->netCardCombo()->setCurrentIndex(0);
    QCOMPARE(page->addressEdit()->text(), QStringLiteral("127.0.1.11"));
}

void TestNetworkPage::failedReadsLockTheSave()
{
    // The capability unread: the cards can be shown, but not saved.
    CNetworkCfgWgt *page = loadPage(QStringLiteral("127.0.1.12"), 2);
    QVERIFY(m_rig.newLogText().contains(
        QLatin1String("Dev(addr:127.0.1.12) ORVEX_GetDeviceCapability-NICCapinfo ErrorCode:7")));
    // checkCfgLoaded() does more than answer: on a failed read it also raises the error box
    // checked next.
    QVERIFY(!page->checkCfgLoaded());
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get network capabilities.")});
    QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("error"));
    QVERIFY(!page->operatingModeCombo()->isEnabled());
    QVERIFY(page->addressEdit()->isEnabled());

    // The cards unread: the address inputs are locked.
    m_rig.boxes().clear();
    // Loading the second device destroys the first page, so the pointer has to be replaced.
    page = loadPage(QStringLiteral("127.0.1.13"), 2);
    QVERIFY(m_rig.newLogText().contains(
        QLatin1String("127.0.1.13 ORVEX_GetDevConfig-ORVEX_GET_NETWORK_CARDS failed,ErrorCode:7")));
    QVERIFY(!page->checkCfgLoaded());
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get network configurations.")});
    QVERIFY(!page->ipTypeCombo()->isEnabled());
    QVERIFY(!page->addressEdit()->isEnabled());
}

void TestNetworkPage::deviceWithoutHandle()
{
    CNetworkCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1, false);
    // This box is raised while the page loads, before any call to checkCfgLoaded().
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Device offline!")});
    QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("warning"));
    QCOMPARE(page->operatingModeCombo()->count(), 0);
    QVERIFY(!page->checkCfgLoaded());
    // checkCfgLoaded() has added its own box after the offline one, hence the look at the last
    // text.
    QCOMPARE(m_rig.boxes().texts().last(), QStringLiteral("Failed to get network configurations."));
}

QTEST_MAIN(TestNetworkPage)
void TestNetworkPage::loopbackHostOnlyOnTheSimulatedSite()
{
    // Real devices never sit on loopback; the simulated site's devices all do.
    const auto saves = [this](const QString &address) {
        CNetworkCfgWgt *page = loadPage(QStringLiteral("127.0.1.10"), 1);
        const QString net = address.section(QLatin1Char('.'), 0, 2);
        page->addressEdit()->setText(address);
        page->maskEdit()->setText(QStringLiteral("255.255.255.0"));
        page->gatewayEdit()->setText(net + QStringLiteral(".1"));
        QByteArray record;
        return page->getNetworkCfg(record);
    };
    m_rig.end();
    QVERIFY(m_rig.begin(withSimulatedSite(kFleet, true)));
    QVERIFY(saves(QStringLiteral("127.0.1.61")));
    // Being on the simulated site lifts only the loopback rule: 255 as the last part is still
    // refused.
    QVERIFY(!saves(QStringLiteral("127.0.1.255")));
    m_rig.end();
    QVERIFY(m_rig.begin(withSimulatedSite(kFleet, false)));
    // The same address that was accepted above, with only the site setting changed.
    QVERIFY(!saves(QStringLiteral("127.0.1.61")));
    // An ordinary address passes on this fleet, which shows that the refusal before it was due to
    // loopback and not to the fleet as such.
    QVERIFY(saves(QStringLiteral("10.1.2.61")));
}

#include "tst_networkpage.moc"
