/*
 * Controls of the stand-in display library for tests: what it was given and what it showed. Not part of
 * the display library's interface.
 */
#ifndef OVDISPLAYSIM_H
#define OVDISPLAYSIM_H

#include "ovdisplay.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Users that called OVDisplay_Init and have not cleaned up yet. */
int32_t OVDisplay_Sim_UserCount(void);

/* Pictures of play handed to its window on the GUI thread so far (0 for an unknown play). */
int64_t OVDisplay_Sim_ShownFrames(void *play);

/* Copies the last record given for play to OVDisplay_InputMedia into out (its plane pointers may no
 * longer be valid). Answers 0 when none was given since the play started. */
int32_t OVDisplay_Sim_LastInput(void *play, tagCodeDisplayDataS *out);

#ifdef __cplusplus
}
#endif

#endif /* OVDISPLAYSIM_H */
