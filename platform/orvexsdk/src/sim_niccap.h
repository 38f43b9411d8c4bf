#pragma once

// The network-interface capability (ORVEX_CAPABILITY_NIC) of a simulated device: the operating modes
// (speed and duplex) its port offers, by device type, or as the fleet key "basic.nicModes" lists them.
// The mode the port runs in (the device's "workMode") is always among them.

#include "sim_fleet.h"

#include <QByteArray>

namespace orvexsim {

// The record of ORVEX_CAPABILITY_NIC_SIZE bytes.
QByteArray nicCapabilityRecord(const SimDevice &dev);

} // namespace orvexsim
