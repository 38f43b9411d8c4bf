#pragma once

// The scene block (stSceneCfgBlock) as one device-SDK-like record, so that it travels and is kept like
// the SDK's records; its layout, commands and step codes are those of device/dev_sceneBlock.h.

#include "device/dev_sceneBlock.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

ORVEX_RECORD(stSceneCfgBlock, 23380);
static_assert(sizeof(stSceneCfgBlock) == sceneblock::kSize, "scene block size");
