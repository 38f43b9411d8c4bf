#pragma once

// Where a device is now, for work that runs later than it was handed over. The page that holds the
// program's record of the devices (the device list) registers a lookup; a login or a configuration job
// that waited in a queue asks it when it starts, so that it reaches the device at the address the device
// has then, not at the one it had when the job was queued. Without a registered lookup, or for a device
// the record does not hold under the same identity, a bean is left as it was handed over.

#include "device/dev_deviceBean.h"

#include <functional>

class CDevCurrentRecord
{
public:
    // Fills *current with the held device of the id; false when none is held.
    using Lookup = std::function<bool(qint64 id, CUIDeviceBean *current)>;

    // One lookup at a time; the owner is the one that may clear it again. The lookup runs on any thread
    // and must take its own lock.
    static void setLookup(const void *owner, Lookup lookup);
    // Clears the lookup when the owner set it; waits for lookups running now to end.
    static void clearLookup(const void *owner);

    // The held record of the bean's device: false when nothing is registered, the id is not held, or the
    // held device is another one (neither its serial number nor its MAC is the bean's).
    static bool find(const CUIDeviceBean &bean, CUIDeviceBean *current);
    // The held record of the id, without the identity check: for rows that took their ids from the
    // record itself (a recorder's channel rows carry only their recorder's id).
    static bool findById(qint64 id, CUIDeviceBean *current);
    // Moves the bean to the address and port its device has now; true when either changed.
    static bool takeCurrentAddress(CUIDeviceBean &bean);
};
