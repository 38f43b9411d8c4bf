#pragma once

// The OSD a simulated channel starts with (commands 144 and 146), built when read from what the
// channel's camera offers (its OSD capability): one area entry per overlay area, the date and time at
// the top left, the camera's own name as custom text (a recorder channel shows its channel name) at
// the bottom right, the other areas free; white text of medium size. A record written later wins.

#include "sim_fleet.h"

#include <QByteArray>

#include <cstdint>

namespace orvexsim {

// The contents or style record of the channel (0 for the device itself); null for any other command,
// and zeros for a channel without OSD.
QByteArray osdDefaultRecord(const SimDevice &dev, int32_t channel, uint32_t command);

} // namespace orvexsim
