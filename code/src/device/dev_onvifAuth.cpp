/*
 * Asks a device for its ONVIF authentication mode and wraps the answer or the error in a result.
 */
#include "device/dev_onvifAuth.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

CDevRead<CDevOnvifAuth> CDevOnvifAuth::read(void *handle, const QString &address)
{
    CDevRead<CDevOnvifAuth> result;
    INT32 mode = -1;
    result.ok = ORVEX_GetAuthModeInfo(handle, 0, &mode) != 0;
    // On failure the value keeps its initial mode of -1, which is neither known mode.
    if (result.ok)
        result.value.mode = mode;
    else
        CDevRecord::logFailure("%1 ORVEX_GetAuthModeInfo failed,ErrorCode:%2", address, &result.error);
    return result;
}
