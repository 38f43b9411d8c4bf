/*
 * Ties the header's channel limit to the SDK's at compile time.
 */
#include "device/dev_upgradeLimits.h"

#include "orvexsdk.h"

static_assert(kMaxUpgradeChannels == ORVEX_UPGRADE_CHL_MAX_IDS, "channel ids of one channel-upgrade request");
