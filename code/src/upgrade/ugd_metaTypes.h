#pragma once

// Registers the names the upgrade engine and its owners use in their signal signatures (the device
// beans by reference, "CUpgParamCfg"), so that connections by signature resolve and queued signals copy
// their arguments. Safe to call again and from any thread.
void registerUpgradeMetaTypes();
