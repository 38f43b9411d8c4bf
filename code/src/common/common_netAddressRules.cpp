#include "common/common_netAddressRules.h"

#include "common/common_fieldCheck.h"
#include "common/common_func.h"

bool CNetAddressRules::isUsableAddress(const QString &ip)
{
    // isRefusedFirstOctet refuses 0, 127 off the simulated site, and 224 and above.
    return CFieldCheck::isDottedIPv4(ip) && !isRefusedFirstOctet(ip.section(QLatin1Char('.'), 0, 0).toInt());
}

bool CNetAddressRules::isUsableMask(const QString &mask)
{
    return isContiguousMask(mask) && ipStrToULong(mask) != 0;
}

CNetAddressRules::Fault CNetAddressRules::check(const QString &ip, const QString &mask, const QString &gateway)
{
    // 127.0.0.0/24 is this computer's own loopback block, never a device's, also where the simulated
    // site's devices live on other loopback addresses.
    if (!isUsableAddress(ip) || ip.startsWith(QLatin1String("127.0.0.")))
        return Fault::Address;
    if (mask.isEmpty())
        return Fault::EmptyMask;
    if (gateway.isEmpty())
        return Fault::EmptyGateway;
    if (!isUsableMask(mask))
        return Fault::Mask;
    if (!isHostOfSubnet(ip, mask))
        return Fault::NotHost;
    if (!isUsableAddress(gateway))
        return Fault::GatewayAddress;
    if (!isGatewayInSubnet(ip, mask, gateway))
        return Fault::GatewayOutside;
    return Fault::None;
}

namespace {

// The address check each form has always made: the batch dialog takes what isValidIP takes (no last
// part of 0); the network page refuses the empty text, 0.0.0.0, 255.255.255.255, a refused first part
// and a last part of 255, and takes a last part of 0.
bool passesFormAddressCheck(CNetAddressRules::Form form, const QString &ip)
{
    if (form == CNetAddressRules::Form::BatchDialog)
        return isValidIP(ip);
    return checkIPRange(ip, false) && ip.section(QLatin1Char('.'), 3, 3) != QLatin1String("255");
}

} // namespace

CNetAddressRules::Fault CNetAddressRules::checkForm(Form form, const QString &ip, const QString &mask,
                                                    const QString &gateway)
{
    if (!passesFormAddressCheck(form, ip))
        return Fault::Address;
    if (mask.isEmpty())
        return Fault::EmptyMask;
    if (gateway.isEmpty())
        return Fault::EmptyGateway;
    return check(ip, mask, gateway);
}

CNetAddressRules::Field CNetAddressRules::fieldOf(Fault fault)
{
    switch (fault) {
    case Fault::EmptyMask:
    case Fault::Mask:
        return Field::Mask;
    case Fault::EmptyGateway:
    case Fault::GatewayAddress:
    case Fault::GatewayOutside:
        return Field::Gateway;
    default:
        return Field::Address;
    }
}

QString CNetAddressRules::formMessage(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return QString();
    case Fault::Address:
        return tr("Please enter valid IP addresses.");
    case Fault::EmptyMask:
        return tr("The subnet mask cannot be empty.");
    case Fault::EmptyGateway:
        return tr("The gateway cannot be empty.");
    case Fault::Mask:
        return tr("Please enter valid subnet mask.");
    case Fault::NotHost:
        return tr("The IP address cannot be the network or broadcast address of its subnet.");
    case Fault::GatewayAddress:
    case Fault::GatewayOutside:
        break;
    }
    return tr("The gateway must be another address of the device's subnet.");
}

QString CNetAddressRules::rowReason(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return QString();
    case Fault::Address:
        return tr("Invalid IP Address");
    case Fault::EmptyMask:
        return tr("The subnet mask is empty");
    case Fault::EmptyGateway:
        return tr("The gateway is empty");
    case Fault::Mask:
        return tr("Invalid subnet mask");
    case Fault::NotHost:
        return tr("The IP address is the network or broadcast address of its subnet");
    case Fault::GatewayAddress:
        return tr("Invalid gateway");
    case Fault::GatewayOutside:
        break;
    }
    return tr("The gateway is not in the device's subnet");
}
