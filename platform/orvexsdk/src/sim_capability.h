#pragma once

// Capability records of the simulated devices, as ORVEX_GetDeviceCapability answers them. A record
// given in the fleet ("capabilityRecords") or set with ORVEX_Sim_SetCapability wins; otherwise the
// device answers the default of its type, built from its data by the builder of that capability type.

#include "sim_fleet.h"

#include <QByteArray>

#include <cstdint>

namespace orvexsim {

// Size of the record of a capability type; 0 for a type the simulated devices do not know.
uint32_t capabilitySizeOf(uint32_t type);

// The record of the type on the device's channel (0 for the device itself), sized capabilitySizeOf.
QByteArray capabilityRecord(const SimDevice &dev, int32_t channel, uint32_t type);

} // namespace orvexsim
