#pragma once

// Default image and scene records of the simulated devices (commands 237, 162, 164, 166 and the scene
// reads 514 to 522), built from what the channel's image capability record offers, so that every value
// a record holds is one the device would list. Values differ a little from device to device (and from
// channel to channel on a recorder), as installed cameras do.

#include "sim_fleet.h"

#include <QByteArray>

#include <cstdint>

namespace orvexsim {

// The record a device answers for the command before anything was written; a null array for any
// command that is not an image or scene read, or a device whose channel has no picture settings.
QByteArray imageDefaultRecord(const SimDevice &dev, int32_t channel, uint32_t command);

// The specific-scene read: the entry of the scene in force in the channel's scene list, whatever was
// written or given for the command itself, so the two reads never disagree. Null when the channel has
// no scene list, and for any other command.
QByteArray specificSceneRecord(const SimDevice &dev, int32_t channel, uint32_t command);

// A write of the specific scene (a new template or name for the scene in force) changes that scene's
// entry of the channel's scene list, as a camera does, so the list and the specific-scene read agree
// afterwards. Answers false for any other command, or when the channel has no scene list; the caller
// then keeps the record under its own read command.
bool applySpecificSceneWrite(SimDevice &dev, int32_t channel, uint32_t command, const QByteArray &rec);

} // namespace orvexsim
