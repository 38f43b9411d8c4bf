#pragma once

// The device work of the cloud service dialog, each a job on the device runner (it blocks for the
// device's answer): the dialog starts them and shows what they hand back.

#include "device/dev_cloudCfg.h"
#include "device/dev_devRead.h"

#include <QString>

namespace cloudjobs {

// The cloud record and, when the record could be read, the "Add Without Signup" switch (command 480 on
// the channel); convenient.ok false means the device does not offer it.
struct CCloudRead
{
    CDevRead<CDevCloudCfg> cloud;
    CDevRead<qint32> convenient;
};

CCloudRead readCloud(void *handle, int channel);
// Sets the "Add Without Signup" switch (command 481).
CDevWrite setAddWithoutSignup(void *handle, int channel, qint32 value);
// Deletes the device from the cloud account.
CDevWrite unregisterCloud(void *handle, const QString &user);

} // namespace cloudjobs
