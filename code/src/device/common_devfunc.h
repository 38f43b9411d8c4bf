#pragma once

// Thin wrappers around the device SDK's login and information calls: log a device in and out and
// read what the program keeps about a logged-in device into its bean. They keep no state, run on
// whichever thread calls them and touch only the bean they are given.

#include <QList>
#include <QtGlobal>

class CUIDeviceBean;

// Logs the device in with the bean's address, port, user name and password. Returns the login
// handle, null on failure (the caller reads ORVEX_GetLastError). Logs nothing.
void *devLogin(const CUIDeviceBean &bean);

// Logs the device out and clears the handle, unless an upgrade is preparing, uploading or running
// on it (upgrade result 15, 17, 20 or 21) or it holds no handle; then answers false and calls
// nothing. Otherwise answers whether the SDK reported success; the handle is cleared either way.
bool devLogout(CUIDeviceBean &bean);

// The same rule, off the calling thread: the bean gives its handle up at once and the logout runs as a
// detached device job, so a window that closes never waits for a slow device.
void devLogoutDetached(CUIDeviceBean &bean);

// Reads the device-type code and the channel count into the bean.
void getDevTypeInfo(CUIDeviceBean &bean);

// Reads serial number, version, name, model and (when the bean has none) the MAC; "%20" in name and
// model becomes a blank, as everywhere device texts enter the list. Answers 1 on success, otherwise
// the SDK's result, leaving the bean unchanged.
int loginGetDevInfo(CUIDeviceBean &bean);

// The device's name as the device itself spells it ("%20" kept); empty when it cannot be read.
QString readDevNameAsSpelled(void *handle);

// The calling thread's last SDK error code (valid right after a failed call on this thread).
quint32 lastDevError();

// After a call on a logged-in device failed with this SDK error: marks the device not logged in (login
// state 2) when the error says it can no longer be reached (no connection, no answer in time). A
// device that answered, even with a refusal, keeps the login state its login gave it: a grey row
// means offline or not logged in, and what failed is the row's status text.
void markIfUnreachable(CUIDeviceBean &bean, quint32 error);

// Reads the subnet mask and the gateway into the bean; false when the SDK call failed.
bool getDevMaskGateway(CUIDeviceBean &bean);

// The online channels of a logged-in recorder, one bean each (channel id and name, model, serial
// number and version, the recorder's id, address, handle and row kind "Channel", state 1), reading
// at most room channel entries. listed, when given, says whether the channel list could be read.
QList<CUIDeviceBean> readOnlineChannels(const CUIDeviceBean &recorder, int room, bool *listed = nullptr);

// For a recorder: reads its prototype name (kept in its Base64 form, CDevProtoName), type and channel
// count, and rebuilds its channel beans, one per online channel.
void getNvrChnList(CUIDeviceBean &bean);

// True while the bean's upgrade status shows an upgrade waiting or in progress.
bool isUpgrading(const CUIDeviceBean &bean);
