#pragma once

// A device's ONVIF authentication mode as ORVEX_GetAuthModeInfo answers it on channel 0: 0 standard,
// 1 compatible (the configuration engine writes it with ORVEX_SetAuthModeInfo).

#include "device/dev_devRead.h"

#include <QString>

class CDevOnvifAuth
{
public:
    static constexpr int kStandard = 0;
    static constexpr int kCompatible = 1;

    int mode = -1;

    // Reads the mode; a failure is logged as "%1 ORVEX_GetAuthModeInfo failed,ErrorCode:%2". Blocks: call
    // it from a job.
    static CDevRead<CDevOnvifAuth> read(void *handle, const QString &address);
};
