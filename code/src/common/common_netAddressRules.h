#pragma once

// The one set of rules a device's new address, subnet mask and gateway are held to, whichever path
// changes them: the batch network-address dialog, the modify-IP file, the building-relationship
// template and the basic network page. A device given an address these rules refuse cannot be
// reached, or takes another host's or the whole subnet's traffic, so nothing is sent for it.
//
// - The address is a dotted address (no leading zeros) of a usable first part: not 0 (the unspecified
//   net), not 127 (loopback; on the simulated site its devices' own loopback net stays usable), not
//   multicast or above (224 and up, 255.255.255.255 included).
// - The mask is dotted, its one bits contiguous from the top, and not 0.0.0.0.
// - The address is a host of the mask's subnet: neither its network nor its broadcast address, so a
//   last part of 0 or 255 passes only where it is a host (x.y.1.0 under 255.255.0.0).
// - The gateway is a usable address too, and another host of the same subnet.
//
// The two forms where a user types an address keep their own first checks ahead of these rules, with
// their own messages: the batch dialog refuses a last part of 0 and the network page a last part of
// 255, whatever the mask, then each refuses an empty mask and an empty gateway.

#include <QCoreApplication>
#include <QString>

class CNetAddressRules
{
    Q_DECLARE_TR_FUNCTIONS(CNetAddressRules)
public:
    // The first rule an address, mask and gateway break, in the order they are checked.
    enum class Fault
    {
        None = 0,
        Address,        // not a usable device address
        EmptyMask,      // no mask
        EmptyGateway,   // no gateway
        Mask,           // a mask whose one bits are not contiguous, or 0.0.0.0
        NotHost,        // the network or broadcast address of the mask's subnet
        GatewayAddress, // a gateway that is not a usable address
        GatewayOutside, // a gateway that is not another host of the device's subnet
    };

    // Which of the three values a fault is about.
    enum class Field
    {
        Address,
        Mask,
        Gateway,
    };

    // The forms that type an address, each with its own address check.
    enum class Form
    {
        BatchDialog, // refuses a last part of 0
        NetworkPage, // refuses a last part of 255
    };

    // Checks the three texts as they are (an empty text is a missing value).
    static Fault check(const QString &ip, const QString &mask, const QString &gateway);
    // The form's own checks (its address check, an empty mask, an empty gateway), then check().
    static Fault checkForm(Form form, const QString &ip, const QString &mask, const QString &gateway);

    // A usable device address (first rule above), whatever the mask.
    static bool isUsableAddress(const QString &ip);
    // A mask a device can take (second rule above).
    static bool isUsableMask(const QString &mask);

    static Field fieldOf(Fault fault);

    // The text a form (the batch dialog, the network page) shows in its message box.
    static QString formMessage(Fault fault);
    // The reason given with the line and column of a refused file row.
    static QString rowReason(Fault fault);
};
