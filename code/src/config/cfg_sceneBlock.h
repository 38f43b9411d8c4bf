#pragma once

// The scene block (stSceneCfgBlock): the program's own 23,380-byte composite of a channel's five scene
// records and the list of set steps that a scene save runs. The advanced dialog reads the records into
// it, the image page writes its step list, and the configuration engine runs the steps on each device
// of the batch. All integers are 32-bit little-endian.

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

namespace sceneblock {

// The five records, in block order, with the commands that read them.
constexpr int kOffCurrent = 0;                                       // ORVEX_CURRENT_SCENE_S, 516
constexpr int kOffAll = kOffCurrent + ORVEX_CURRENT_SCENE_SIZE;      // ORVEX_SCENE_LIST_S, 520
constexpr int kOffSwitch = kOffAll + ORVEX_ALL_SCENES_SIZE;          // ORVEX_SCENE_SWITCH_S, 514
constexpr int kOffDefault = kOffSwitch + ORVEX_SCENE_SWITCH_SIZE;    // ORVEX_DEFAULT_SCENE_S, 518
constexpr int kOffSpecific = kOffDefault + ORVEX_DEFAULT_SCENE_SIZE; // ORVEX_SCENE_INFO_S, 522
// Up to ten step codes in the order they run, then the number of valid codes.
constexpr int kOffSteps = kOffSpecific + ORVEX_SPECIFIC_SCENE_SIZE;
constexpr int kMaxSteps = 10;
constexpr int kOffStepCount = kOffSteps + 4 * kMaxSteps;
constexpr int kSize = kOffStepCount + 4;
static_assert(kSize == 23380, "scene block layout");

// Read commands of the five records (the write command is one more).
constexpr UINT32 kGetCurrentScene = 516;
constexpr UINT32 kGetAllScenes = 520;
constexpr UINT32 kGetSceneSwitch = 514;
constexpr UINT32 kGetDefaultScene = 518;
constexpr UINT32 kGetSpecificScene = 522;
// Byte of the specific-scene request that selects the scene whose template the device returns (the
// current scene's index, the first field of the current-scene record).
constexpr int kSpecificRequestSceneAt = 132;

// Step codes: each sets one record of the block on the device.
enum SceneStep : int32_t
{
    SCENE_STEP_CURRENT = 6,
    SCENE_STEP_ALL = 7,
    SCENE_STEP_SWITCH = 8,
    SCENE_STEP_DEFAULT = 9,
    SCENE_STEP_SPECIFIC = 10,
};

} // namespace sceneblock

// The block as one record type, so that it travels and is kept like the device SDK's records.
ORVEX_RECORD(stSceneCfgBlock, 23380);
static_assert(sizeof(stSceneCfgBlock) == sceneblock::kSize, "scene block size");
