/*
 * Controls of the simulated fleet behind the stand-in device SDK. Not part of the device SDK
 * interface: tests and benchmarks use them to load their own fleets. The fleet file format is
 * described in platform/orvexsdk/README.md.
 */
#ifndef ORVEXSIM_H
#define ORVEXSIM_H

#include "orvexsdk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Records a device keeps for its named calls, readable with ORVEX_GetDevConfig on channel 0 under
 * these numbers: system time (ORVEX_TIME_CFG_SIZE), SNMP (ORVEX_SNMP_CFG_SIZE), ONVIF authentication
 * mode (32-bit), storage formats done and configuration imports taken (32-bit counts). */
#define ORVEX_SIM_RECORD_TIME 0x7F000001u
#define ORVEX_SIM_RECORD_SNMP 0x7F000002u
#define ORVEX_SIM_RECORD_AUTH_MODE 0x7F000003u
#define ORVEX_SIM_RECORD_FORMATS 0x7F000004u
#define ORVEX_SIM_RECORD_IMPORTS 0x7F000005u
/* How far the device's clock runs ahead of the host's UTC once a system time was set (64-bit seconds). */
#define ORVEX_SIM_RECORD_CLOCK 0x7F000006u

/* Replaces the fleet with the one in the file (JSON). Open handles become invalid; running searches
 * and live streams end first. Answers 1, or 0 when the file cannot be read or parsed (the old fleet stays). */
ORVEX_RESULT ORVEX_Sim_LoadFleetFile(const char *path);

/* The same with the JSON text itself. */
ORVEX_RESULT ORVEX_Sim_LoadFleetJson(const char *json, INT32 length);

/* Number of devices of the current fleet (loading the default fleet when none is loaded yet). */
INT32 ORVEX_Sim_DeviceCount(void);

/* 1 while the program runs on the simulated site: the loaded fleet's setting "simulatedSite" (the shipped
 * default fleet sets it). The program's address rules then accept the loopback addresses its devices
 * live on; with 0 they refuse them as they do for real devices. */
INT32 ORVEX_Sim_IsSimulatedSite(void);

/* Number of open login handles. */
INT32 ORVEX_Sim_OpenHandleCount(void);

/* Number of ORVEX_Logout calls with a null, unknown or already closed handle since the last reset
 * (a handle logged out twice counts once here). */
INT32 ORVEX_Sim_UnknownLogoutCount(void);

/* The video-intercom state of the device at ip as JSON ({"deleted", "addCalls", "batches", "location",
 * "entries"}, see README.md) copied into json with its terminator; answers the length it needs, or -1
 * for an unknown address. */
INT32 ORVEX_Sim_RelationInfo(const char *ip, char *json, INT32 room);

/* Number of open live streams (play handles not yet stopped). */
INT32 ORVEX_Sim_OpenPlayCount(void);

/* Number of open channel searches (ORVEX_FindDevChnList handles not yet closed). */
INT32 ORVEX_Sim_OpenFindCount(void);

/* Moves every device's clock the given seconds ahead of the host's (negative: behind), as if that much
 * more time had passed on the site: tests pair it with the program's own clock seams to let a dialog stay
 * open for minutes without waiting. Set again, it replaces the earlier value; ORVEX_Sim_Reset sets it to 0. */
void ORVEX_Sim_SetSiteClockAhead(INT64 seconds);

/* Forgets the fleet and its state, and lets held calls go; the next call loads the default fleet again. */
void ORVEX_Sim_Reset(void);

/* Holds every device call that has not yet begun its latency, before it answers, for at most ms
 * milliseconds or until called again with 0: a test can look at the window while a call is certainly under
 * way, however loaded the machine, and a call wrongly made on the test's own thread still ends. */
void ORVEX_Sim_HoldCalls(INT32 ms);

/* Counts, from 0, the device calls that answer on the calling thread (on = 1), or stops counting (0): a
 * test watches its window thread to show that a page leaves every device call to its jobs. */
void ORVEX_Sim_WatchThread(INT32 on);

/* The calls that answered on the watched thread since ORVEX_Sim_WatchThread. */
INT32 ORVEX_Sim_WatchedThreadCalls(void);

/* Switches the call journal on or off and empties it. While on, every configuration read and write,
 * device HTTP API request, name change and file import is recorded (address, call, channel, command
 * or HTTP method, size, body, path). */
void ORVEX_Sim_SetJournal(INT32 on);

/* The journal as a JSON array text (then emptied); release it with ORVEX_HttpSendDataFree. */
char *ORVEX_Sim_TakeJournal(void);

/* Makes the nth call (1 = the next) of the configuration command (read or write) on the device at
 * the address fail with 7; may be given several times. Answers 0 on a bad argument. */
ORVEX_RESULT ORVEX_Sim_FailCommandCall(const char *ip, UINT32 command, INT32 nth);

/* Gives the device at ip this capability record of the type on the channel (0 for the device), in place
 * of its default; a shorter record reads with zeros after it. Answers 0 for an unknown address or type. */
ORVEX_RESULT ORVEX_Sim_SetCapability(const char *ip, INT32 channel, UINT32 capabilityType, const void *data,
                                     UINT32 size);

/* Forgets every failure given with ORVEX_Sim_FailCommandCall. */
void ORVEX_Sim_ClearFailures(void);

/* Cuts every device at the address off the network for ms milliseconds (0 brings them back at once), as
 * a pulled cable would: its open sessions stay open, but calls on them, logins and searches answer
 * nothing and fail with the time-out error (114) until then. Answers 0 for an unknown address. */
ORVEX_RESULT ORVEX_Sim_CutOff(const char *ip, INT32 ms);

#ifdef __cplusplus
}
#endif

#endif /* ORVEXSIM_H */
