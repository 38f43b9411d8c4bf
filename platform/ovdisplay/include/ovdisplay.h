/*
 * Display library interface: shows decoded live pictures in a window of the caller.
 *
 * Conventions:
 * - OVDisplay_Init and OVDisplay_CleanUp are counted: every user (one per video window) calls Init once
 *   and CleanUp once; the library's resources go when the last user has cleaned up.
 * - OVDisplay_StartPlay is called on the GUI thread. OVDisplay_InputMedia may be called on any thread
 *   (the device SDK's decode thread); the picture reaches the window on the GUI thread.
 * - Calls answer 1 on success and 0 on failure; callers may ignore the results.
 */
#ifndef OVDISPLAY_H
#define OVDISPLAY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One decoded YUV 4:2:0 picture to show (56 bytes): the planes Y, U, V and an unused fourth at 0, their
 * line sizes in bytes at 32, then the picture's width at 48 and its height at 52, in pixels. The record
 * and the planes need to stay valid during OVDisplay_InputMedia only. */
typedef struct tagCodeDisplayDataS
{
    uint8_t *pucData[4];
    int32_t alLineSize[4];
    uint32_t ulWidth;
    uint32_t ulHeight;
} tagCodeDisplayDataS;

int32_t OVDisplay_Init(void);

/* The folder (terminated text, ending in a separator) where the library keeps its log, ovdisplay.log. */
int32_t OVDisplay_SetLogMsg(const char *logDir);

/* From now on, pictures given for play appear in window, the native window handle of a widget of this
 * process. Replaces an earlier window of the same play. */
int32_t OVDisplay_StartPlay(void *play, void *window);

/* Shows the picture in the window of play. Fails for a play without a window and for a record that is
 * not a picture (no planes, a size of 0 or above 8192, line sizes shorter than a row). */
int32_t OVDisplay_InputMedia(void *play, const tagCodeDisplayDataS *data);

int32_t OVDisplay_CleanUp(void);

#ifdef __cplusplus
}
#endif

#endif /* OVDISPLAY_H */
