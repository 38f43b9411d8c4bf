/*
 * Record layouts and command numbers of the advanced settings: image, scenes, encoding and capture
 * mode, OSD, audio, intelligent server and motion detection. Offsets are in bytes from the start of
 * each record; every field named here is a 32-bit integer unless stated otherwise.
 */
#ifndef ORVEXSDK_ADVCFG_H
#define ORVEXSDK_ADVCFG_H

#include "orvexsdk.h"

/* ---- Command numbers (reads are the write's number minus one unless stated) ------------------- */
#define ORVEX_SET_EXPOSURE 163
#define ORVEX_SET_ILLUMINATION 165
#define ORVEX_SET_WHITE_BALANCE 167
#define ORVEX_RESET_IMAGE_PARAM 168 /* 4-byte zero; restores the image defaults, nothing to read */
#define ORVEX_SET_IMAGE_ENHANCE 236 /* read with 237 */
#define ORVEX_SET_AUDIO_CFG 241
#define ORVEX_SET_MOTION_MODE 441
#define ORVEX_SET_MOTION_GRID 443
#define ORVEX_SET_MOTION_AREA 445
#define ORVEX_SET_MOTION_LINK 451
#define ORVEX_SET_MOTION_INTERVAL 491
#define ORVEX_SET_SCENE_SWITCH 515
#define ORVEX_SET_CURRENT_SCENE 517
#define ORVEX_SET_DEFAULT_SCENE 519
#define ORVEX_SET_ALL_SCENES 521
#define ORVEX_SET_SPECIFIC_SCENE 523

/* ---- Image capability record (tagORVEXImageCapabilities) --------------------------------------- */
#define ORVEX_IMAGE_CAP_SIZE 15328
#define ORVEX_IMGCAP_LIST_MAX 16 /* room of each mode list */
#define ORVEX_IMGCAP_OFF_ROTATION_COUNT 0
#define ORVEX_IMGCAP_OFF_NR2D 68
#define ORVEX_IMGCAP_OFF_NR3D 72
#define ORVEX_IMGCAP_OFF_EXPOSURE_COUNT 76
#define ORVEX_IMGCAP_OFF_COMPENSATION 144
#define ORVEX_IMGCAP_OFF_HLC 148
#define ORVEX_IMGCAP_OFF_IRIS 152
#define ORVEX_IMGCAP_OFF_SHUTTER 156
#define ORVEX_IMGCAP_OFF_SLOW_SHUTTER 160
#define ORVEX_IMGCAP_OFF_WDR 164
#define ORVEX_IMGCAP_OFF_METERING1 168
#define ORVEX_IMGCAP_OFF_METERING2 172
#define ORVEX_IMGCAP_OFF_DAYNIGHT 176
#define ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT 180
#define ORVEX_IMGCAP_OFF_DAYNIGHT_SENS 248
#define ORVEX_IMGCAP_OFF_DAYNIGHT_TIME 252
#define ORVEX_IMGCAP_OFF_ILLUM_COUNT 256 /* unsigned */
#define ORVEX_IMGCAP_OFF_ILLUM_FIRST 260
#define ORVEX_IMGCAP_ILLUM_SIZE 28 /* type, then the flags mode, near, middle, far, super-far, laser angle */
#define ORVEX_IMGCAP_ILLUM_MAX 16
#define ORVEX_IMGCAP_OFF_WB_COUNT 708

/* ---- Image records ------------------------------------------------------------------------------ */
#define ORVEX_ENHANCE_SIZE                                                                                             \
    280 /* brightness 0, contrast 4, saturation 8, sharpness 12, rotation 16, 2D NR 20, 3D NR 24 */
#define ORVEX_EXPOSURE_SIZE 1524
/* mode 0, compensation 4, HLC 8, iris 12/16/20, shutter 24/28/32, slow shutter 36, slowest 40,
 * gain 44/48/52, WDR mode 56, level 60, open 64, close 68, anti-flicker 72, metering mode 76,
 * reference brightness 80, hold time 84, area top-left 88/92, bottom-right 96/100, day/night mode 104,
 * sensitivity 108, time 112, AE recovery 116 */
#define ORVEX_ILLUMINATION_SIZE                                                                                        \
    288                              /* enabled 0, type 4, mode 8, near 12, middle 16, far 20, super-far 24, laser 28  \
                                      */
#define ORVEX_WHITE_BALANCE_SIZE 268 /* mode 0, red offset 4, blue offset 8 */

/* ---- Scene records ------------------------------------------------------------------------------ */
#define ORVEX_CURRENT_SCENE_SIZE 260
#define ORVEX_ALL_SCENES_SIZE 18840
#define ORVEX_SCENE_SWITCH_SIZE 260
#define ORVEX_DEFAULT_SCENE_SIZE 260
#define ORVEX_SPECIFIC_SCENE_SIZE 3716

/* ---- Encoding ------------------------------------------------------------------------------------ */
#define ORVEX_STREAM_CFG_LIST_SIZE 964 /* entry count (unsigned) at 0, entries from 4 */
#define ORVEX_STREAM_CFG_OFF_FIRST 4
#define ORVEX_STREAM_CFG_SIZE 60 /* enable flag 0, stream type 4 (0 main, 1 sub, 2 third) */
#define ORVEX_STREAM_CFG_MAX 16
#define ORVEX_CAPTURE_MODE_SIZE 12

/* ---- OSD ------------------------------------------------------------------------------------------ */
#define ORVEX_OSD_CONTENT_SIZE 19144 /* area count at 0, areas from 4 */
#define ORVEX_OSD_OFF_FIRST_AREA 4
#define ORVEX_OSD_AREA_SIZE 596 /* enable 0, index 4, item count 8, X 12, Y 16, items from 20 */
#define ORVEX_OSD_AREA_MAX 8
#define ORVEX_OSD_AREA_OFF_ITEMS 20
#define ORVEX_OSD_ITEM_SIZE 72 /* type 0, text 4 (68 bytes: 67 and the NUL) */
#define ORVEX_OSD_ITEM_TEXT_LEN 68
#define ORVEX_OSD_ITEM_MAX 8
#define ORVEX_OSD_STYLE_SIZE 56
#define ORVEX_OSD_STYLE_OFF_EFFECT 0
#define ORVEX_OSD_STYLE_OFF_FONT_SIZE 4
#define ORVEX_OSD_STYLE_OFF_FONT_COLOR 8
#define ORVEX_OSD_STYLE_OFF_DATE_FORMAT 12
#define ORVEX_OSD_STYLE_OFF_TIME_FORMAT 16
#define ORVEX_OSD_STYLE_OFF_ALIGN 20 /* eight, one per area */
#define ORVEX_OSD_STYLE_OFF_MIN_MARGIN 52

/* ---- Audio, intelligent server, motion -------------------------------------------------------- */
#define ORVEX_AUDIO_CFG_SIZE 4768
#define ORVEX_SERVER_CFG_SIZE 5476
#define ORVEX_MOTION_MODE_SIZE 132 /* mode at 0: 1 grid, 0 areas */
#define ORVEX_MOTION_AREA_LIST_SIZE 1444
#define ORVEX_MOTION_GRID_SIZE 1056
#define ORVEX_MOTION_INTERVAL_SIZE 520
#define ORVEX_ARMING_PLAN_SIZE 4936
#define ORVEX_MOTION_LINK_SIZE 657656

/* ---- Channel lists -------------------------------------------------------------------------------- */
#define ORVEX_QZ_VIDEO_IN_SIZE 212 /* channel id at 0, status at 12 (1 online), UTF-8 name at 20 */
#define ORVEX_QZ_VIDEO_IN_OFF_STATUS 12
#define ORVEX_QZ_VIDEO_IN_OFF_NAME 20
#define ORVEX_QZ_VIDEO_IN_NAME_LEN 64

#endif /* ORVEXSDK_ADVCFG_H */
