/*
 * Blocking SDK calls for the cloud dialog, each returning its outcome by value: a success flag
 * and, after a failure, the SDK's last error, fetched before any other SDK call.
 */
#include "devlist/basic_cloudJobs.h"

#include "orvexsdk.h"

namespace cloudjobs {

CCloudRead readCloud(void *handle, int channel)
{
    CCloudRead read;
    read.cloud = CDevCloudCfg::read(handle);
    // Without a cloud record and register code the switch is not queried, so convenient is handed
    // back untouched.
    if (!read.cloud.ok || read.cloud.value.registerCode.isEmpty())
        return read;
    qint32 value = 0;
    UINT32 returned = 0;
    read.convenient.ok =
        ORVEX_GetDevConfig(handle, INT32(channel), ORVEX_GET_ADD_WITHOUT_SIGNUP, &value, sizeof(value), &returned) != 0;
    if (read.convenient.ok)
        read.convenient.value = value;
    else
        read.convenient.error = quint32(ORVEX_GetLastError());
    return read;
}

CDevWrite setAddWithoutSignup(void *handle, int channel, qint32 value)
{
    CDevWrite result;
    result.ok = ORVEX_SetDevConfig(handle, INT32(channel), ORVEX_SET_ADD_WITHOUT_SIGNUP, &value, sizeof(value)) != 0;
    if (!result.ok)
        result.error = quint32(ORVEX_GetLastError());
    return result;
}

CDevWrite unregisterCloud(void *handle, const QString &user)
{
    CDevWrite result;
    // Named so that the bytes outlive the call that reads them through a pointer.
    const QByteArray utf8 = user.toUtf8();
    result.ok = ORVEX_UnRegCloud(handle, utf8.constData()) != 0;
    if (!result.ok)
        result.error = quint32(ORVEX_GetLastError());
    return result;
}

} // namespace cloudjobs
