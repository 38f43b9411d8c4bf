#pragma once

// The addresses every path that changes a device's address is tested with: a device's new address,
// mask and gateway, whether the program runs on the simulated site, and the first rule they break
// (the files), or the first check the batch dialog or the network page refuses them by.
// The usable rows are what devices hold on real sites and on the simulated loopback net (masks where a
// last part of 0 or 255 is a host included); the others are the hostile ones. The file import, the
// batch dialog and the network page each run the whole table.

#include "common/common_netAddressRules.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

struct NetAddressCase
{
    const char *name;
    bool simulatedSite;
    QString ip;
    QString mask;
    QString gateway;
    CNetAddressRules::Fault fault;
    // The network page's editors show four numbers: texts they cannot hold as they are (leading zeros,
    // a mask of 0.0.0.0, which reads as no mask) are left to the other paths.
    bool editorCanHold = true;
    // Where a form's own first check answers before the rules do (the batch dialog refuses a last part
    // of 0, the network page a last part of 255): what the batch dialog and the network page report.
    std::optional<CNetAddressRules::Fault> dialogFault = std::nullopt;
    std::optional<CNetAddressRules::Fault> pageFault = std::nullopt;

    // The fault the form reports: its own where given, else the rules'.
    CNetAddressRules::Fault faultIn(CNetAddressRules::Form form) const;
};

const QVector<NetAddressCase> &netAddressCases();

// The fleet document with its "simulatedSite" setting set as given.
QByteArray withSimulatedSite(const QByteArray &fleetJson, bool simulatedSite);
