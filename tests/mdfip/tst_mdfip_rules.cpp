// Address rules of the batch network-address dialog as tables: allocation with carry, range end,
// roll-over, class mask and ".1" gateway, defaults of the first device, targets of static and DHCP
// changes and the checks of OK; and the modify-IP file's refusal of rows onto addresses already held.

#include "device/dev_operateStatus.h"
#include "mdfip/mdfip_addressRules.h"
#include "mdfip/mdfip_fileImport.h"
#include "support/netaddresscases.h"

#include "orvexsim.h"

#include <QtTest>

using namespace mdfiprules;

// Checks the address rules as plain calls on text addresses and bean rows, without a dialog. Most
// tests come in pairs: the function ending in _data fills a table, and the slot of the same name
// runs once per table row, fetching the columns by name and type. Allocation and range end are
// asked separately for the same input and must agree. Tests that need the loopback net load a
// fleet into the simulator, whose state is shared by the whole process, and reset it when done.
// The metatype declaration lets a fault be a table column.
Q_DECLARE_METATYPE(CNetAddressRules::Fault)

namespace {

// Builds one dialog row: the id goes to m_lIndex, the present address to m_strText2, and the new
// address, mask and gateway to the three texts after it. The defaults are a matching mask and
// gateway, so tests about addresses alone can leave them out. Status starts at 0, which lets a
// test see whether a rule changed it.
CBatchEditNetAddrBean row(qint64 id, const QString &oldIp, const QString &newIp = QString(),
                          const QString &mask = QStringLiteral("255.255.255.0"),
                          const QString &gateway = QStringLiteral("192.168.1.1"))
{
    CBatchEditNetAddrBean r;
    r.m_lIndex = id;
    r.m_lStatus = 0;
    r.m_strText2 = oldIp;
    r.m_strText3 = newIp;
    r.m_strText4 = mask;
    r.m_strText5 = gateway;
    return r;
}

} // namespace

// QtTest runs the private slots in the order they are declared, all in one process, so simulator
// state left behind by one would reach the next.
class TestMdfIpRules : public QObject
{
    Q_OBJECT
private slots:
    void allocatesWithCarry_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("end");
        QTest::newRow("no carry") << "192.168.1.10" << 3 << QStringList{"192.168.1.10", "192.168.1.11", "192.168.1.12"}
                                  << "192.168.1.12";
        QTest::newRow("exactly to 255") << "192.168.1.253" << 2 << QStringList{"192.168.1.253", "192.168.1.254"}
                                        << "192.168.1.254";
        QTest::newRow("carry into next block")
            << "192.168.1.253" << 3 << QStringList{"192.168.1.253", "192.168.1.254", "192.168.2.1"} << "192.168.2.1";
        QTest::newRow("first ends in 255") << "10.0.0.255" << 2 << QStringList{"10.0.1.1", "10.0.1.2"} << "10.0.1.2";
        QTest::newRow("c of 255 carries into b")
            << "10.0.255.254" << 2 << QStringList{"10.0.255.254", "10.1.1.1"} << "10.1.1.1";
        QTest::newRow("b and c of 255 carry into a")
            << "10.255.255.254" << 3 << QStringList{"10.255.255.254", "11.1.1.1", "11.1.1.2"} << "11.1.1.2";
        QTest::newRow("single row") << "172.16.0.9" << 1 << QStringList{"172.16.0.9"} << "172.16.0.9";
        // An address still being typed is not an error: no row gets an address, nothing counts as
        // run out, and the range end stays ok and hands the parts back as they were typed.
        QTest::newRow("fourth part empty") << "192.168.1." << 3 << QStringList{} << "192.168.1.";
        QTest::newRow("third part empty") << "192.168.." << 3 << QStringList{} << "192.168..";
    }
    void allocatesWithCarry()
    {
        QFETCH(QString, first);
        QFETCH(int, rows);
        QFETCH(QStringList, addresses);
        QFETCH(QString, end);
        const Allocation all = allocate(IpParts::fromText(first), rows);
        QCOMPARE(all.addresses, addresses);
        QCOMPARE(all.runOut, 0);
        // The range end is worked out from the first address and the row count, not from the list
        // above, so the end column ties the two calculations together: with complete input it is
        // the last address allocated.
        const RangeEnd r = rangeEnd(IpParts::fromText(first), rows);
        QVERIFY(r.ok);
        QCOMPARE(r.parts.text(), end);
        for (const QString &a : all.addresses)
            QVERIFY2(!a.endsWith(QLatin1String(".255")), qPrintable(a));
    }

    void refusesCarryPastClassC()
    {
        const RangeEnd r = rangeEnd(IpParts::fromText(QStringLiteral("223.255.255.254")), 2);
        QVERIFY(!r.ok);
        QCOMPARE(r.parts.a, QStringLiteral("0"));
    }

    // Only the first part is judged here, as a number. Zero passes at this stage although
    // classMask gives no mask for it, and 127 is refused only while no simulated site is loaded.
    void firstPartWhileTyping_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<bool>("refused");
        QTest::newRow("224") << 224 << true;
        QTest::newRow("127") << 127 << true;
        QTest::newRow("223") << 223 << false;
        QTest::newRow("0") << 0 << false;
    }
    void firstPartWhileTyping()
    {
        QFETCH(int, a);
        QFETCH(bool, refused);
        QCOMPARE(isRefusedFirstPart(a), refused);
    }

    // On the simulated site the loopback net is where the devices are: it is typed, allocated and
    // rolled over like any other net, but a carry never leaves it.
    void simulatedSiteKeepsAllocationInsideLoopback()
    {
        // Loading the site changes what isRefusedFirstPart answers for 127 across the process,
        // until the reset at the end; 224 stays refused either way.
        const QByteArray site = R"({"settings": {"simulatedSite": true}, "devices": [{"ip": "127.0.1.11"}]})";
        QCOMPARE(ORVEX_Sim_LoadFleetJson(site.constData(), site.size()), 1);
        QVERIFY(!isRefusedFirstPart(127));
        QVERIFY(isRefusedFirstPart(224));
        const Allocation inside = allocate(IpParts::fromText(QStringLiteral("127.0.1.253")), 3);
        QCOMPARE(inside.addresses, (QStringList{"127.0.1.253", "127.0.1.254", "127.0.2.1"}));
        QCOMPARE(inside.runOut, 0);
        QVERIFY(rangeEnd(IpParts::fromText(QStringLiteral("127.0.1.11")), 2).ok);
        // By its number alone 127 would fall under class A, yet the loopback net gets the class C
        // mask.
        QCOMPARE(classMask(IpParts::fromText(QStringLiteral("127.0.1.11"))), QStringLiteral("255.255.255.0"));
        // The second row would need an address starting with 128, outside the loopback net, so it
        // counts as run out even though 128 is below the ordinary limit of 223.
        const Allocation leaving = allocate(IpParts::fromText(QStringLiteral("127.255.255.254")), 2);
        QVERIFY(leaving.runOut > 0);
        QVERIFY(!rangeEnd(IpParts::fromText(QStringLiteral("127.255.255.254")), 2).ok);
        // The flag starts as true so that the refused roll-over has to write false itself. A
        // refusal also returns the address unchanged.
        bool done = true;
        QCOMPARE(rollOver(IpParts::fromText(QStringLiteral("127.255.255.255")), &done),
                 QStringLiteral("127.255.255.255"));
        QVERIFY(!done);
        QCOMPARE(rollOver(IpParts::fromText(QStringLiteral("127.0.1.255")), &done), QStringLiteral("127.0.2.1"));
        QVERIFY(done);
        // Without the reset the following tests would still see the simulated site; the check
        // after it proves that 127 is refused again.
        ORVEX_Sim_Reset();
        QVERIFY(isRefusedFirstPart(127));
    }

    void rollsOverOnOk_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("next");
        QTest::newRow("not 255") << "10.0.0.7" << true << "10.0.0.7";
        QTest::newRow("c grows") << "10.0.0.255" << true << "10.0.1.1";
        QTest::newRow("b grows") << "10.0.255.255" << true << "10.1.1.1";
        QTest::newRow("a grows") << "10.255.255.255" << true << "11.1.1.1";
        QTest::newRow("into 223") << "222.255.255.255" << true << "223.1.1.1";
        QTest::newRow("past 223") << "223.255.255.255" << false << "223.255.255.255";
        QTest::newRow("into 127") << "126.255.255.255" << false << "126.255.255.255";
    }
    void rollsOverOnOk()
    {
        QFETCH(QString, first);
        QFETCH(bool, ok);
        QFETCH(QString, next);
        bool done = false;
        QCOMPARE(rollOver(IpParts::fromText(first), &done), next);
        QCOMPARE(done, ok);
    }

    void proposesMaskAndGateway_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gateway");
        QTest::newRow("class A") << "10.1.2.3"
                                 << "255.0.0.0"
                                 << "10.0.0.1";
        QTest::newRow("class A 2") << "10.20.30.40"
                                   << "255.0.0.0"
                                   << "10.0.0.1";
        QTest::newRow("class B") << "172.16.5.9"
                                 << "255.255.0.0"
                                 << "172.16.0.1";
        QTest::newRow("class C") << "192.168.1.50"
                                 << "255.255.255.0"
                                 << "192.168.1.1";
        QTest::newRow("loopback") << "127.0.0.5"
                                  << "255.255.255.0"
                                  << "127.0.0.1";
        QTest::newRow("first part 0") << "0.1.2.3"
                                      << ""
                                      << "0.0.0.1";
        QTest::newRow("last part empty") << "10.1.2."
                                         << ""
                                         << "0.0.0.1";
    }
    void proposesMaskAndGateway()
    {
        QFETCH(QString, first);
        QFETCH(QString, mask);
        QFETCH(QString, gateway);
        const IpParts parts = IpParts::fromText(first);
        QCOMPARE(classMask(parts), mask);
        QCOMPARE(proposedGateway(parts, classMask(parts)), gateway);
    }

    // The device's own value comes first, and the remembered one is used only if the own value is
    // empty and a remembered one was found.
    void defaultsOfFirstDevice_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("result");
        QTest::newRow("own wins") << "10.0.0.254"
                                  << "10.0.0.1" << true << "10.0.0.254";
        QTest::newRow("empty takes remembered") << ""
                                                << "10.0.0.1" << true << "10.0.0.1";
        QTest::newRow("empty without history") << ""
                                               << "" << false << "";
        // Zeros are a value, not a missing one: they give an empty default and do not fall back to
        // the remembered address.
        QTest::newRow("zeros give none") << "0.0.0.0"
                                         << "10.0.0.1" << true << "";
    }
    void defaultsOfFirstDevice()
    {
        QFETCH(QString, own);
        QFETCH(QString, remembered);
        QFETCH(bool, found);
        QFETCH(QString, result);
        QCOMPARE(defaultFor(own, remembered, found), result);
    }

    // The result holds row indexes, while the ticks are row ids. No ticks at all means every row.
    // Ids 104 and 101 come back as 1 and 4, in table order and not in the order they were ticked.
    void staticTargetsAreTickedRowsInOrder()
    {
        QList<CBatchEditNetAddrBean> rows;
        for (int i = 0; i < 5; ++i)
            rows << row(100 + i, QStringLiteral("192.168.1.%1").arg(i + 1));
        QCOMPARE(targetRows(rows, {}), (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(targetRows(rows, {104, 101}), (QList<int>{1, 4}));
    }

    void dhcpSendsEachAddressOnceInTextOrder()
    {
        // Rows 1 and 3 share an address and row 4 is not ticked, so three ticked rows lead to two
        // requests.
        QList<CBatchEditNetAddrBean> rows{row(1, "192.168.1.9"), row(2, "192.168.1.10"), row(3, "192.168.1.9"),
                                          row(4, "192.168.1.20")};
        const QList<CBatchEditNetAddrBean> sent = collectDhcp(rows, {1, 2, 3});
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).m_strText2, QStringLiteral("192.168.1.10"));
        // Of the rows sharing an address the first one is sent.
        QCOMPARE(sent.at(1).m_lIndex, qint64(1));
        QCOMPARE(sent.at(1).m_lStatus, qint64(0)); // the copy keeps the status it had
        QCOMPARE(rows.at(0).m_lStatus, qint64(OPERATE_MODIFYING));
        QCOMPARE(rows.at(1).m_lStatus, qint64(OPERATE_MODIFYING));
        // The duplicate is marked failed at once, since no request goes out for it; the unticked
        // row below keeps its status.
        QCOMPARE(rows.at(2).m_lStatus, qint64(OPERATE_MODIFY_FAILED));
        QCOMPARE(rows.at(3).m_lStatus, qint64(0));
    }

    // The rows' texts as shown, by the dialog's own checks and then the rules of every address change: the
    // addresses devices really hold pass, except a last part of 0, which the dialog refuses first whatever the
    // mask; the hostile ones name their rule; the row before the checked one is always valid.
    void okChecksFirstFailingRow_data()
    {
        QTest::addColumn<bool>("simulatedSite");
        QTest::addColumn<QString>("newIp");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<CNetAddressRules::Fault>("result");
        // The shared cases state which fault each form should report; the batch dialog's answer is
        // taken here. The rows added by hand below cover further texts.
        for (const NetAddressCase &c : netAddressCases())
            QTest::newRow(c.name) << c.simulatedSite << c.ip << c.mask << c.gateway
                                  << c.faultIn(CNetAddressRules::Form::BatchDialog);
        using F = CNetAddressRules::Fault;
        QTest::newRow("text") << false << "abc"
                              << "255.255.255.0"
                              << "192.168.1.1" << F::Address;
        QTest::newRow("mask not dotted") << false << "192.168.1.5"
                                         << "255.255.255"
                                         << "192.168.1.1" << F::Mask;
        // With this mask the last part splits into 0 to 127 and 128 to 255, so .128 is the network
        // address of the upper half although it does not end in 0. The gateway .129 lies in the
        // same half, which leaves the address as the only fault.
        QTest::newRow("network of a /25") << false << "192.168.1.128"
                                          << "255.255.255.128"
                                          << "192.168.1.129" << F::NotHost;
        QTest::newRow("gateway with leading zero") << false << "192.168.1.5"
                                                   << "255.255.255.0"
                                                   << "192.168.01.1" << F::GatewayAddress;
    }
    void okChecksFirstFailingRow()
    {
        QFETCH(bool, simulatedSite);
        QFETCH(QString, newIp);
        QFETCH(QString, mask);
        QFETCH(QString, gateway);
        QFETCH(CNetAddressRules::Fault, result);
        // A fleet is loaded for both kinds of case, so that only the simulated-site setting
        // differs between them.
        const QByteArray fleet = withSimulatedSite(R"({"devices": [{"ip": "127.0.1.11"}]})", simulatedSite);
        QCOMPARE(ORVEX_Sim_LoadFleetJson(fleet.constData(), fleet.size()), 1);
        QList<CBatchEditNetAddrBean> rows{row(1, "10.0.0.1", "10.0.0.2", "255.0.0.0", "10.0.0.1"),
                                          row(2, "10.0.0.3", newIp, mask, gateway)};
        // The start value -2 is neither of the expected answers, so checkRows has to write the
        // index in both outcomes: -1 when all rows pass, 1 for the second row.
        int at = -2;
        QCOMPARE(checkRows(rows, &at), result);
        QCOMPARE(at, result == CNetAddressRules::Fault::None ? -1 : 1);
        ORVEX_Sim_Reset();
    }

    // Rows get the next addresses that no other listed device holds; a row may keep its own device's
    // address. Devices at .11 to .20 are listed.
    void allocationSkipsHeldAddresses_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("end");
        // Starting at .13, the first row keeps its own address. The second passes .14 to .16, held
        // by others, and stops at its own .17; the third passes .18 and .19 and keeps .20.
        QTest::newRow("rows keep their own addresses")
            << "192.168.1.13" << QStringList{"13", "17", "20"} << QStringList{"13", "17", "20"} << "192.168.1.20";
        QTest::newRow("first address held by another device")
            << "192.168.1.12" << QStringList{"30", "31", "32"} << QStringList{"21", "22", "23"} << "192.168.1.23";
        // The first row may not take .10, which belongs to the second row, so it moves past the
        // listed devices to .21. The walk does not turn back, so the second row gets .22 and not
        // its own .10.
        QTest::newRow("another row's own address is skipped")
            << "192.168.1.10" << QStringList{"40", "10", "41"} << QStringList{"21", "22", "23"} << "192.168.1.23";
        // Six rows fill .5 to .10, then .11 to .20 are held, and the last two rows get .21 and
        // .22.
        QTest::newRow("free addresses between held ones")
            << "192.168.1.5" << QStringList{"50", "51", "52", "53", "54", "55", "56", "57"}
            << QStringList{"5", "6", "7", "8", "9", "10", "21", "22"} << "192.168.1.22";
    }
    void allocationSkipsHeldAddresses()
    {
        QFETCH(QString, first);
        QFETCH(QStringList, own);
        QFETCH(QStringList, addresses);
        QFETCH(QString, end);
        QStringList listed;
        for (int host = 11; host <= 20; ++host)
            listed << QStringLiteral("192.168.1.%1").arg(host);
        QList<CBatchEditNetAddrBean> rows;
        QStringList expected;
        for (int i = 0; i < own.size(); ++i) {
            rows << row(100 + i, QStringLiteral("192.168.1.") + own.at(i));
            expected << QStringLiteral("192.168.1.") + addresses.at(i);
        }
        // The rows' own present addresses count as held too, not only the listed ones: .10 is not
        // in the list, yet the case where another row owns it expects it to be skipped.
        const HeldAddresses held = HeldAddresses::of(listed, rows);
        const Allocation all = allocate(IpParts::fromText(first), rows.size(), held);
        QCOMPARE(all.addresses, expected);
        QCOMPARE(all.runOut, 0);
        // The range end must be given the same held addresses as the allocation, or it would stop
        // short of the last address really given out.
        const RangeEnd r = rangeEnd(IpParts::fromText(first), rows.size(), held);
        QVERIFY(r.ok);
        QCOMPARE(r.parts.text(), end);
    }

    // When the held addresses push the rows past the usable addresses, the rows left over get none
    // and the range end says so; on the simulated site the loopback net is never left.
    void allocationReportsRunningOut_data()
    {
        QTest::addColumn<bool>("simulatedSite");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("runOut");
        // The first row takes .252, the next two addresses are held, and after them comes 224, so
        // two of the three rows stay empty.
        QTest::newRow("past 223") << false << "223.255.255.252" << QStringList{"223.255.255.253", "223.255.255.254"}
                                  << QStringList{"223.255.255.252", "", ""} << 2;
        QTest::newRow("out of the simulated net")
            << true << "127.255.255.253" << QStringList{"127.255.255.254"} << QStringList{"127.255.255.253", ""} << 1;
        // Skipping .253 still leaves .254 for the second row, the last usable address, so nothing
        // runs out.
        QTest::newRow("just fits") << false << "223.255.255.252" << QStringList{"223.255.255.253"}
                                   << QStringList{"223.255.255.252", "223.255.255.254"} << 0;
    }
    void allocationReportsRunningOut()
    {
        QFETCH(bool, simulatedSite);
        QFETCH(QString, first);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, addresses);
        QFETCH(int, runOut);
        const QByteArray fleet = withSimulatedSite(R"({"devices": [{"ip": "127.0.1.11"}]})", simulatedSite);
        QCOMPARE(ORVEX_Sim_LoadFleetJson(fleet.constData(), fleet.size()), 1);
        QList<CBatchEditNetAddrBean> rows;
        // The expected list sets the row count, with an empty text for each row that gets nothing.
        // The rows' own addresses lie in 10.0.0.x, far from the range tested, so only the listed
        // ones are in the way.
        for (int i = 0; i < addresses.size(); ++i)
            rows << row(100 + i, QStringLiteral("10.0.0.%1").arg(i + 1));
        const HeldAddresses held = HeldAddresses::of(listed, rows);
        const Allocation all = allocate(IpParts::fromText(first), rows.size(), held);
        QCOMPARE(all.addresses, addresses);
        QCOMPARE(all.runOut, runOut);
        const RangeEnd r = rangeEnd(IpParts::fromText(first), rows.size(), held);
        QCOMPARE(r.ok, runOut == 0);
        if (runOut > 0)
            QCOMPARE(r.parts.a, QStringLiteral("0"));
        ORVEX_Sim_Reset();
    }

    // A file's matched rows as "device id, present address, new address, line", the page's listed
    // devices as "device id, address", and the rows refused, in line order. Moving onto an address the
    // file frees, or keeping one's own, is taken.
    void fileRefusesRowsOntoHeldAddresses_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("refused");
        const QString again = QStringLiteral("Line %1, column 6: The new IP address is also given on line %2");
        const QString held =
            QStringLiteral("Line %1, column 6: The new IP address is held by another device that keeps it");
        const QStringList three{"1,10.0.0.10", "2,10.0.0.11", "3,10.0.0.12"};
        QTest::newRow("each to a free address")
            << QStringList{"1,10.0.0.10,10.0.1.10,2", "2,10.0.0.11,10.0.1.11,3"} << three << QStringList{};
        QTest::newRow("onto an address the file frees")
            << QStringList{"1,10.0.0.10,10.0.1.10,2", "2,10.0.0.11,10.0.0.10,3"} << three << QStringList{};
        QTest::newRow("keeps its own address") << QStringList{"1,10.0.0.10,10.0.0.10,2"} << three << QStringList{};
        QTest::newRow("two rows, one address")
            << QStringList{"1,10.0.0.10,10.0.1.10,2", "2,10.0.0.11,10.0.1.10,3", "3,10.0.0.12,10.0.1.12,4"} << three
            << QStringList{again.arg(3).arg(2)};
        QTest::newRow("the earlier line keeps it, whatever the device order")
            << QStringList{"1,10.0.0.10,10.0.1.10,5", "2,10.0.0.11,10.0.1.10,3"} << three
            << QStringList{again.arg(5).arg(3)};
        QTest::newRow("onto a listed device the file leaves in place")
            << QStringList{"1,10.0.0.10,10.0.0.12,2", "2,10.0.0.11,10.0.1.11,3"} << three << QStringList{held.arg(2)};
        QTest::newRow("onto a device that keeps its own address")
            << QStringList{"1,10.0.0.10,10.0.0.10,2", "2,10.0.0.11,10.0.0.10,3"} << three << QStringList{held.arg(3)};
        QTest::newRow("onto a device that keeps its own address on a later line")
            << QStringList{"1,10.0.0.10,10.0.0.10,3", "2,10.0.0.11,10.0.0.10,2"} << three << QStringList{held.arg(2)};
        // A refused row leaves its device where it is: a row onto that address is refused in turn.
        QTest::newRow("onto the address of a device whose row is refused")
            << QStringList{"1,10.0.0.10,10.0.1.10,2", "2,10.0.0.11,10.0.1.10,3", "3,10.0.0.12,10.0.0.11,4"} << three
            << QStringList{again.arg(3).arg(2), held.arg(4)};
        QTest::newRow("a chain back from a held address")
            << QStringList{"1,10.0.0.10,10.0.0.12,2", "2,10.0.0.11,10.0.0.10,3"} << three
            << QStringList{held.arg(2), held.arg(3)};
    }
    void fileRefusesRowsOntoHeldAddresses()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, refused);
        QList<CBatchEditNetAddrBean> rows;
        QList<int> lines;
        for (const QString &text : entries) {
            const QStringList f = text.split(QLatin1Char(','));
            rows << row(f.at(0).toLongLong(), f.at(1), f.at(2));
            lines << f.at(3).toInt();
        }
        QHash<qint64, QString> present;
        // Present addresses are keyed by device id, the same id the rows carry in m_lIndex, which
        // lets a row be told apart from other devices.
        for (const QString &text : listed)
            present.insert(text.section(QLatin1Char(','), 0, 0).toLongLong(), text.section(QLatin1Char(','), 1));
        // refuseHeldAddresses removes the refused rows and their lines from the lists passed in,
        // so copies are needed to compare against.
        const QList<CBatchEditNetAddrBean> before = rows;
        const QList<int> linesBefore = lines;
        QStringList messages;
        for (const CsvRowError &error : CMdfIpFileImport::refuseHeldAddresses(rows, lines, present))
            messages << CCsvReader::lineMessage(error);
        QCOMPARE(messages, refused);
        // The rows left are the others, in their order, each with its own line.
        QCOMPARE(rows.size(), before.size() - refused.size());
        // Rows and lines are parallel lists, so removing from one without the other would attach
        // later messages to the wrong line.
        QCOMPARE(lines.size(), rows.size());
        // Walks the original rows once, moving k on only where the id matches the next row left.
        // Reaching the end of the rows left proves that they are a part of the original in its
        // order, with none added or swapped.
        int k = 0;
        for (int i = 0; i < before.size(); ++i) {
            if (k < rows.size() && rows.at(k).m_lIndex == before.at(i).m_lIndex) {
                QCOMPARE(lines.at(k), linesBefore.at(i));
                ++k;
            }
        }
        QCOMPARE(k, rows.size());
    }
};

// The main function it creates needs no display, since the rules are called without widgets. The
// moc output is included below because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestMdfIpRules)
#include "tst_mdfip_rules.moc"
