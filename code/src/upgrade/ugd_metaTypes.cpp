/*
 * Registers the device types, CUpgParamCfg and ULONG with Qt's meta-type system, once per process
 * even when threads call together.
 */
#include "upgrade/ugd_metaTypes.h"

#include "device/dev_metaTypes.h"
#include "upgrade/ugd_upgParamCfg.h"

#include "orvexsdk.h"

#include <mutex>

void registerUpgradeMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerDeviceMetaTypes();
        qRegisterMetaType<CUpgParamCfg>("CUpgParamCfg");
        qRegisterMetaType<ULONG>("ULONG");
    });
}
