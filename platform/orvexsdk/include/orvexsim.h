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

/* Replaces the fleet with the one in the file (JSON). Open handles become invalid; a running
 * search ends first. Answers 1, or 0 when the file cannot be read or parsed (the old fleet stays). */
ORVEX_RESULT ORVEX_Sim_LoadFleetFile(const char *path);

/* The same with the JSON text itself. */
ORVEX_RESULT ORVEX_Sim_LoadFleetJson(const char *json, INT32 length);

/* Number of devices of the current fleet (loading the default fleet when none is loaded yet). */
INT32 ORVEX_Sim_DeviceCount(void);

/* Number of open login handles. */
INT32 ORVEX_Sim_OpenHandleCount(void);

/* Forgets the fleet and its state; the next call loads the default fleet again. */
void ORVEX_Sim_Reset(void);

#ifdef __cplusplus
}
#endif

#endif /* ORVEXSIM_H */
