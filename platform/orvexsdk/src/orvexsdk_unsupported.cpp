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
ORVEX_RESULT ORVEX_ResetParam(ORVEX_HANDLE, INT32) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_Reset(ORVEX_HANDLE, INT32) ORVEX_UNSUPPORTED
ORVEX_RESULT ORVEX_AddChannel(ORVEX_HANDLE, const void *, void *) ORVEX_UNSUPPORTED
    // clang-format on
