#pragma once

// The addresses every path that changes a device's address is tested with: a device's new address,
// mask and gateway, whether the program runs on the simulated site, and the first rule they break.
// The usable rows are what devices hold on real sites and on the simulated loopback net (masks where a
// last part of 0 or 255 is a host included); the others are the hostile ones. The file import, the
// batch dialog and the network page each run the whole table.

#include "common/common_netAddressRules.h"

#include <QByteArray>
#include <QString>
#include <QVector>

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
};

const QVector<NetAddressCase> &netAddressCases();

// The fleet document with its "simulatedSite" setting set as given.
QByteArray withSimulatedSite(const QByteArray &fleetJson, bool simulatedSite);
