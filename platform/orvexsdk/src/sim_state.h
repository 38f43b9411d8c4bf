#pragma once

// Global state of the stand-in SDK: the fleet, open login handles, the discovery callback and the
// search threads. Everything here is guarded by mutex; callbacks run outside it.

#include "orvexsdk.h"
#include "sim_fleet.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvexsim {

class CapServer;

struct DiscoveryJob
{
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

struct SimState
{
    std::mutex mutex;
    bool loaded = false;
    SimFleet fleet;
    QString fleetSource;
    QHash<quintptr, int> sessions; // handle value -> device index
    quintptr nextHandle = 0x10000;
    // Logouts of handles that were never open or are closed already (a handle logged out twice).
    int32_t unknownLogouts = 0;
    std::string logPath;
    int32_t revTimeoutMs = 0;
    int32_t upgradeTimeoutS = 0;

    // Held while the discovery callback runs, so that once ORVEX_SetDiscoveryCallBack returns the
    // old callback is no longer running and is never called again.
    std::recursive_mutex callbackMutex;
    ORVEX_DISCOVERY_CALLBACK callback = nullptr;
    void *callbackUser = nullptr;

    std::mutex jobsMutex;
    std::vector<DiscoveryJob> jobs;
    std::atomic<bool> stopSearches{false};

    std::unique_ptr<CapServer> capServer;

    // Loads the default fleet on first use (caller holds mutex).
    void ensureLoaded();
    // Installs a parsed fleet: drops handles, restarts the capability server (caller holds mutex).
    void install(SimFleet &&fleet, const QString &source);
    // Stops and ends every running search; later searches run again (caller must not hold mutex).
    void stopAllSearches();
    // Serves the capability documents when the fleet asks for it (caller holds mutex).
    void startCapServer();
    void log(const QString &line);
};

SimState &state();

// Sets ORVEX_ERR_NOT_SUPPORTED as the calling thread's last error and answers 0.
ORVEX_RESULT failNotSupported();

// Set the calling thread's last error: success (answers 1) or the code (answers 0).
ORVEX_RESULT succeedCall();
ORVEX_RESULT failCall(ULONG code);

// Sleeps for the simulated latency of a call.
void simulateLatency(int ms);

// Sets the calling thread's last error: answers 1 for ORVEX_ERR_NONE, else 0.
ORVEX_RESULT setCallResult(ULONG code);

// Runs f(state, device index, error) on the device of an open handle under the state lock, then waits
// for the device's latency; answers as every device call does (for calls kept in other files).
ORVEX_RESULT runOnSession(ORVEX_HANDLE handle, const std::function<bool(SimState &, int, ULONG &)> &f);

// Ends every session on the device and keeps it away for its restart time (caller holds the lock).
void restartDevice(SimState &s, int index);

// Runs f on every device at the address (a test's control), under the state lock; false when none is
// there.
bool forDevicesAt(const char *ip, const std::function<void(SimDevice &)> &f);

} // namespace orvexsim
