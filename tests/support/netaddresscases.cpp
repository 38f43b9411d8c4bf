/*
 * Holds one table of addresses with the fault expected of each, and derives from it what a given
 * form should report. Tests walk the rows of netAddressCases(), compare the rules with a row's
 * fault, and ask faultIn() for the batch dialog or the network page, whose own checks can answer
 * earlier. withSimulatedSite() switches a fleet document to the site a row is meant for, since the
 * same address can be accepted on one site and refused on the other.
 */
#include "support/netaddresscases.h"

#include <QJsonDocument>
#include <QJsonObject>

// The table is built on the first call and shared by later ones, so the returned reference stays
// valid while tests run and rows can be held by reference. Rows are constant: a test that needs a
// variant copies one.
const QVector<NetAddressCase> &netAddressCases()
{
    using F = CNetAddressRules::Fault;
    static const QVector<NetAddressCase> cases = {
        // What devices hold and the program accepts.
        {"site class C", false, "192.168.1.20", "255.255.255.0", "192.168.1.1", F::None},
        {"site class A", false, "10.1.2.3", "255.0.0.0", "10.0.0.1", F::None},
        {"site /30", false, "10.0.0.5", "255.255.255.252", "10.0.0.6", F::None},
        // A last part of 0 or 255 where the subnet makes it a host: the batch dialog refuses a last part
        // of 0 and the network page a last part of 255 by their own checks, and each takes the other.
        {"last part 0 is a host of a /16", false, "172.16.1.0", "255.255.0.0", "172.16.0.1", F::None, true, F::Address},
        {"last part 255 is a host of a /16",
         false,
         "172.16.1.255",
         "255.255.0.0",
         "172.16.0.1",
         F::None,
         true,
         {},
         F::Address},
        {"last part 0 is a host of a /23", false, "192.168.1.0", "255.255.254.0", "192.168.0.1", F::None, true,
         F::Address},
        {"last part 0 is a host of a class A", false, "10.1.1.0", "255.0.0.0", "10.0.0.1", F::None, true, F::Address},
        {"last part 255 is a host of a class A",
         false,
         "10.1.1.255",
         "255.0.0.0",
         "10.0.0.1",
         F::None,
         true,
         {},
         F::Address},
        {"10.0.0.0 as one end of a /31", false, "10.0.0.0", "255.255.255.254", "10.0.0.1", F::None, true, F::Address},
        {"last part 255 on the simulated net",
         true,
         "127.0.2.255",
         "255.255.0.0",
         "127.0.0.254",
         F::None,
         true,
         {},
         F::Address},
        {"simulated net", true, "127.0.1.20", "255.255.255.0", "127.0.1.1", F::None},
        {"simulated net, next block", true, "127.0.2.1", "255.255.0.0", "127.0.0.254", F::None},
        // Hostile and careless values.
        {"multicast", false, "224.0.0.5", "255.255.255.0", "224.0.0.1", F::Address},
        {"multicast on the simulated site", true, "224.0.0.5", "255.255.255.0", "224.0.0.1", F::Address},
        {"limited broadcast", false, "255.255.255.255", "255.255.255.0", "192.168.1.1", F::Address},
        {"unspecified address", false, "0.0.0.0", "255.255.255.0", "192.168.1.1", F::Address},
        {"zero net", false, "0.1.2.3", "255.255.255.0", "0.1.2.1", F::Address},
        {"loopback off the simulated site", false, "127.0.0.1", "255.0.0.0", "127.0.0.254", F::Address},
        {"simulated net off the simulated site", false, "127.0.1.20", "255.255.255.0", "127.0.1.1", F::Address},
        {"leading zeros", false, "192.168.001.020", "255.255.255.0", "192.168.1.1", F::Address, false},
        {"no mask", false, "192.168.1.20", "", "192.168.1.1", F::EmptyMask},
        {"no gateway", false, "192.168.1.20", "255.255.255.0", "", F::EmptyGateway},
        {"mask 0.0.0.0", false, "192.168.1.20", "0.0.0.0", "192.168.1.1", F::Mask, false},
        {"mask 0.0.0.0 on the simulated site", true, "127.0.1.20", "0.0.0.0", "127.0.1.1", F::Mask, false},
        {"this computer's loopback on the simulated site", true, "127.0.0.1", "255.0.0.0", "127.0.0.254", F::Address},
        {"mask with a gap", false, "192.168.1.20", "255.0.255.0", "192.168.1.1", F::Mask},
        // The form's own check names a last part it refuses whatever the mask; the rules name the rest.
        {"network address", false, "192.168.1.0", "255.255.255.0", "192.168.1.1", F::NotHost, true, F::Address},
        {"broadcast address", false, "192.168.1.255", "255.255.255.0", "192.168.1.1", F::NotHost, true, {}, F::Address},
        {"network address of a class A", false, "10.0.0.0", "255.0.0.0", "10.0.0.1", F::NotHost, true, F::Address},
        {"network address of a /30", false, "10.0.0.4", "255.255.255.252", "10.0.0.5", F::NotHost},
        {"network address on the simulated site", true, "127.0.111.0", "255.255.255.0", "127.0.1.1", F::NotHost, true,
         F::Address},
        {"broadcast address on the simulated site",
         true,
         "127.0.111.255",
         "255.255.255.0",
         "127.0.111.1",
         F::NotHost,
         true,
         {},
         F::Address},
        {"gateway outside the subnet", false, "192.168.1.20", "255.255.255.0", "192.168.2.1", F::GatewayOutside},
        {"gateway outside on the simulated site", true, "127.0.111.10", "255.255.255.0", "127.0.1.1",
         F::GatewayOutside},
        {"gateway is the address", false, "192.168.1.20", "255.255.255.0", "192.168.1.20", F::GatewayOutside},
        {"gateway is the broadcast", false, "192.168.1.20", "255.255.255.0", "192.168.1.255", F::GatewayOutside},
        {"multicast gateway of a wide subnet", false, "192.168.1.20", "128.0.0.0", "224.0.0.1", F::GatewayAddress},
    };
    return cases;
}

CNetAddressRules::Fault NetAddressCase::faultIn(CNetAddressRules::Form form) const
{
    // Any form other than BatchDialog reads pageFault, so a further form would need its own field
    // and branch here.
    const std::optional<CNetAddressRules::Fault> &own =
        form == CNetAddressRules::Form::BatchDialog ? dialogFault : pageFault;
    return own.value_or(fault);
}

// Other settings and the rest of the document are kept. Text that does not parse as an object
// counts as an empty one, so the result then holds the settings entry alone.
QByteArray withSimulatedSite(const QByteArray &fleetJson, bool simulatedSite)
{
    QJsonObject fleet = QJsonDocument::fromJson(fleetJson).object();
    QJsonObject settings = fleet.value(QStringLiteral("settings")).toObject();
    settings.insert(QStringLiteral("simulatedSite"), simulatedSite);
    // The settings object taken out above is a copy, so the change reaches the document only by
    // this insert, which also creates the entry where there was none.
    fleet.insert(QStringLiteral("settings"), settings);
    return QJsonDocument(fleet).toJson(QJsonDocument::Compact);
}
