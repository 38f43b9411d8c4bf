#pragma once

// Why a device is being logged in: the operation that asked, carried in the bean's m_nEventType through
// the login manager and back to the page that dispatches the result by it. Pages set it with
// setLoginEvent() and compare with loginEventOf(); the numbers are those the beans have always carried.

#include <QtGlobal>

enum class ELoginEvent : qint32
{
    None = 0,
    AdvancedConfig = 1,
    BasicConfig = 2,
    PasswordChange = 3,
    Restart = 9,
    // The upgrade page's operations: an upgrade from a local package, and an online upgrade.
    LocalUpgrade = 12,
    UpgradeCheck = 13,
    CapacityImport = 18,
    RestoreDefaults = 19,
    RestoreFactoryDefaults = 20,
    Maintenance = 21,
    CloudService = 22,
    Details = 23,
    // Check for updates of the devices chosen.
    UpgradeCheckBatch = 25,
    Refresh = 27,
    NameOsdFirstLogin = 28,
    NameOsdImport = 29,
    Search = 30,
    ManualAdd = 31,
    SwitchToDhcp = 32,
    IntelServerExport = 33,
    ManageServerExport = 34,
    IntelServerImport = 35,
    ManageServerImport = 36,
    AddressChange = 37,
    // The login of a device listed in an upgrade template; a check that also downloads the packages.
    UpgradeCheckInfo = 38,
    UpgradeCheckCustom = 39,
    ChannelList = 40,
    // Upgrade and package download of a device in an upgrade solution.
    SolutionUpgrade = 41,
    SolutionDownload = 42,
    Edit = 43,
    Relationship = 44,
    // Not a login: the kind of the last batch signal of the upgrade engine, when every batch is done.
    UpgradeBatchesDone = 45,
    LivePreview = 47,
    DisplayControl = 48,
    // A device that restarted is tried again until it answers.
    RestartReturn = 49,
    // A device that took a new address on the configuration page's Network page is logged in there.
    AddressReturn = 50,
};

inline ELoginEvent loginEventOf(qint32 code)
{
    return static_cast<ELoginEvent>(code);
}

inline constexpr qint32 loginEventCode(ELoginEvent event)
{
    return static_cast<qint32>(event);
}

// Logins that the other pages ask of the shared login manager (1, 2, 28, 29, 33 to 36, 44, 50): the device
// list page leaves their results alone.
inline bool isOtherPageLoginEvent(qint32 code)
{
    switch (code) {
    case 1:
    case 2:
    case 28:
    case 29:
    case 33:
    case 34:
    case 35:
    case 36:
    case 44:
    case 50:
        return true;
    default:
        return false;
    }
}

// Logins that the device list page asks of the shared login manager (3, 9, 18 to 21, 27, 30 to 32, 43,
// 47, 49): the device configuration page leaves their results alone.
inline bool isDeviceListLoginEvent(qint32 code)
{
    switch (code) {
    case 3:
    case 9:
    case 18:
    case 19:
    case 20:
    case 21:
    case 27:
    case 30:
    case 31:
    case 32:
    case 43:
    case 47:
    case 49:
        return true;
    default:
        return false;
    }
}
