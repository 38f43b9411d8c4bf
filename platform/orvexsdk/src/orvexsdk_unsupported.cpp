// Calls of the device SDK that the simulated fleet does not answer yet: each fails cleanly with
// ORVEX_ERR_NOT_SUPPORTED (null for handle results) until a feature that needs it gives it behaviour.

#include "orvexsdk.h"
#include "sim_state.h"

#define ORVEX_UNSUPPORTED                                                                                              \
    {                                                                                                                  \
        return orvexsim::failNotSupported();                                                                           \
    }

// clang-format off
ORVEX_RESULT ORVEX_SetSystemNTPCfg(ORVEX_HANDLE, const void *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetNTPMode(ORVEX_HANDLE, const void *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_GetDevPort(ORVEX_HANDLE, void *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetDevicePort(ORVEX_HANDLE, const void *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetDeviceDNSInfo(ORVEX_HANDLE, const void *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetDeviceZIVInfo(ORVEX_HANDLE, const void *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_GetChnImgCapabilities(ORVEX_HANDLE, INT32, void *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_GetChnImgEnhance(ORVEX_HANDLE, INT32, LPORVEX_IMAGE_ENHANCE_S) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetDeviceImageEnhance(ORVEX_HANDLE, INT32, const ORVEX_IMAGE_ENHANCE_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetImageExpouse(ORVEX_HANDLE, INT32, const ORVEX_EXPOSURE_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetImageLamp(ORVEX_HANDLE, INT32, const ORVEX_SMART_ILLUMINATION_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetWhiteBalance(ORVEX_HANDLE, INT32, const ORVEX_WHITE_BALANCE_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_ResetParam(ORVEX_HANDLE, INT32) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetCurrentScene(ORVEX_HANDLE, INT32, const ORVEX_CURRENT_SCENE_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetAllSceneTemplate(ORVEX_HANDLE, INT32, const ORVEX_SCENE_LIST_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_AutoSwitch(ORVEX_HANDLE, INT32, const ORVEX_SCENE_SWITCH_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetSceneSwitch(ORVEX_HANDLE, INT32, const ORVEX_SCENE_SWITCH_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetDefaultScene(ORVEX_HANDLE, INT32, const ORVEX_DEFAULT_SCENE_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_SetSpecificScene(ORVEX_HANDLE, INT32, const ORVEX_SCENE_INFO_S *) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_Reset(ORVEX_HANDLE, INT32) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_AddChannel(ORVEX_HANDLE, const void *, void *) ORVEX_UNSUPPORTED
    // clang-format on
