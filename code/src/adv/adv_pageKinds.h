#pragma once

// Names of the advanced dialog's pages and of the kinds of save it hands to a batch.

#include <cstdint>

// The pages of the advanced dialog, by their place in its page stack and menu.
enum AdvPage : int
{
    AdvPageImage = 0,
    AdvPageEncode = 1,
    AdvPageOSD = 2,
    AdvPageAudio = 3,
    AdvPageMotion = 4,
    AdvPageServer = 5,
    AdvPageCount = 6,
};

// Kind of the last save (enAdvMenuType): which job the batch re-emits for every further device.
enum enAdvMenuType : int32_t
{
    ADV_MENU_NONE = -1,
    ADV_MENU_IMAGE = 0, // also restore defaults and the image copy
    ADV_MENU_ENCODE = 1,
    ADV_MENU_OSD = 2,
    ADV_MENU_AUDIO = 3,
    ADV_MENU_MOTION = 4,
    ADV_MENU_SERVER = 5,
    ADV_MENU_SCENE = 6,
};

// The pending-save descriptor the page reads when a batch starts: an index that stays -1, and the
// kind of the save.
struct stAdvCfgType
{
    int32_t nIndex = -1;
    int32_t enAdvMenuType = ADV_MENU_NONE;
};
static_assert(sizeof(stAdvCfgType) == 8, "two 32-bit integers");
