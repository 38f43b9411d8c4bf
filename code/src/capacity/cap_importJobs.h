#pragma once

// The device work of the capacity calculator's import, a job on the device runner: reading one logged-in
// camera's main-stream encoding (command 122, channel 1, a 964-byte record) into a channel group.

#include "capacity/cap_chanBean.h"
#include "device/dev_deviceBean.h"

namespace capjobs {

// One camera's import: the device with its result codes set, and what was read.
struct CCapImportRead
{
    CUIDeviceBean device;
    stDevCapacityInfo info;
};

// Reads the device's encoding. The device's channel number becomes 1; without a login handle its login
// result code becomes 32 (not logged in) and nothing is called; otherwise its import result becomes 59
// or 60 and a failed read is logged with the SDK's error. Blocks for the device's answer when it has a
// handle: call it from a job then.
CCapImportRead readDevice(CUIDeviceBean device, qint32 recordDays);

} // namespace capjobs
