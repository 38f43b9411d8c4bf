#pragma once

// Default capability records of the advanced settings (OSD, encoding, image, audio and alarm), built
// per device and channel from what the fleet says of the channel's camera (the "media" key of the
// device and of a recorder channel, else the defaults of the device's class).

#include "sim_fleet.h"

#include <QByteArray>

#include <cstdint>

namespace orvexsim {

// The record of one of the five types for the channel (0 for the device itself); a null array for
// any other type, which another builder answers.
QByteArray advCapabilityRecord(const SimDevice &dev, int32_t channel, uint32_t type);

// The record a channel answers for a configuration command never written, when the camera behind it
// decides it: the capture mode (124) and the audio input (240). A null array for any other command,
// and for a channel without video or audio.
QByteArray advConfigDefault(const SimDevice &dev, int32_t channel, uint32_t command);

} // namespace orvexsim
