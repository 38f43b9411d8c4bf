#pragma once

// The room of a device's channel-upgrade request, for code above the device layer that must size or
// refuse a channel list without the SDK header.

// Channel ids one channel-upgrade request (and the upgrade block of a device bean) has room for.
constexpr int kMaxUpgradeChannels = 512;
