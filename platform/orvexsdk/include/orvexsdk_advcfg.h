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
/* "Supported" fields are flags (non-zero: yes); each list is a count followed by that many values. */
#define ORVEX_IMAGE_CAP_SIZE 15328
#define ORVEX_IMGCAP_LIST_MAX 16          /* room of each mode list */
#define ORVEX_IMGCAP_OFF_ROTATION_COUNT 8 /* mirror and rotation modes, listed from 12 */
#define ORVEX_IMGCAP_OFF_ROTATION_LIST 12
#define ORVEX_IMGCAP_OFF_SHARPNESS 76
#define ORVEX_IMGCAP_OFF_NR2D 80
#define ORVEX_IMGCAP_OFF_NR3D 84
#define ORVEX_IMGCAP_OFF_ILLUM_COUNT 748 /* unsigned: lighting-type entries, from 752 */
#define ORVEX_IMGCAP_OFF_ILLUM_FIRST 752
/* One lighting-type entry: type 0, control-mode count 4 (also the entry's mode flag), control modes
 * from 8, and the flags near level 72, middle 76, far 80, super-far 84, laser angle 88. */
#define ORVEX_IMGCAP_ILLUM_SIZE 612
#define ORVEX_IMGCAP_ILLUM_MAX 16
#define ORVEX_IMGCAP_ILLUM_OFF_MODE_COUNT 4
#define ORVEX_IMGCAP_ILLUM_OFF_MODES 8
#define ORVEX_IMGCAP_ILLUM_OFF_NEAR 72
#define ORVEX_IMGCAP_ILLUM_OFF_MIDDLE 76
#define ORVEX_IMGCAP_ILLUM_OFF_FAR 80
#define ORVEX_IMGCAP_ILLUM_OFF_SUPER_FAR 84
#define ORVEX_IMGCAP_ILLUM_OFF_LASER 88
#define ORVEX_IMGCAP_OFF_COMPENSATION 11056
#define ORVEX_IMGCAP_OFF_EXPOSURE_COUNT 11060 /* exposure modes, listed from 11064 */
#define ORVEX_IMGCAP_OFF_EXPOSURE_LIST 11064
#define ORVEX_IMGCAP_OFF_MIN_GAIN 11200
#define ORVEX_IMGCAP_OFF_MAX_GAIN 11204
#define ORVEX_IMGCAP_OFF_IRIS 11208
#define ORVEX_IMGCAP_OFF_HLC 11212
#define ORVEX_IMGCAP_OFF_METERING1 11216
#define ORVEX_IMGCAP_OFF_METERING2 11220
#define ORVEX_IMGCAP_OFF_SHUTTER 11288
#define ORVEX_IMGCAP_OFF_SHUTTER_COUNT 11296 /* shutter denominators, listed from 11300 */
#define ORVEX_IMGCAP_OFF_SHUTTER_LIST 11300
#define ORVEX_IMGCAP_OFF_SLOW_SHUTTER 11412
#define ORVEX_IMGCAP_OFF_SLOWEST_COUNT 11416 /* slowest-shutter denominators, listed from 11420 */
#define ORVEX_IMGCAP_OFF_SLOWEST_LIST 11420
#define ORVEX_IMGCAP_OFF_WDR 11996
#define ORVEX_IMGCAP_OFF_WDR_COUNT 12000 /* WDR modes, listed from 12004 */
#define ORVEX_IMGCAP_OFF_WDR_LIST 12004
#define ORVEX_IMGCAP_OFF_DAYNIGHT 12628
#define ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT 12632 /* day/night modes, listed from 12636 */
#define ORVEX_IMGCAP_OFF_DAYNIGHT_LIST 12636
#define ORVEX_IMGCAP_OFF_DAYNIGHT_SENS 12700
#define ORVEX_IMGCAP_OFF_DAYNIGHT_TIME 12704
#define ORVEX_IMGCAP_OFF_WB_COUNT 13732 /* white-balance modes, listed from 13736 */
#define ORVEX_IMGCAP_OFF_WB_LIST 13736
#define ORVEX_IMGCAP_OFF_SCENE 14312
#define ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_COUNT 14320 /* scene templates, listed from 14324 */
#define ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_LIST 14324
#define ORVEX_IMGCAP_OFF_SCENE_CONDITION_COUNT 14392 /* 0 illumination, 1 elevation; listed from 14396 */
#define ORVEX_IMGCAP_OFF_SCENE_CONDITION_LIST 14396

/* ---- Image records ------------------------------------------------------------------------------ */
/* brightness 0, contrast 4, saturation 8, sharpness 12, rotation 16, 2D NR 20, 3D NR 24 */
#define ORVEX_ENHANCE_SIZE 280
/* The exposure record: fields below; metering mode 76, reference brightness 80, hold time 84, metering
 * area top-left 88/92 and bottom-right 96/100, AE recovery time 116. */
#define ORVEX_EXPOSURE_SIZE 1524
#define ORVEX_EXPO_OFF_MODE 0
#define ORVEX_EXPO_OFF_COMPENSATION 4
#define ORVEX_EXPO_OFF_HLC 8
#define ORVEX_EXPO_OFF_IRIS 12 /* iris, minimum 16, maximum 20 */
#define ORVEX_EXPO_OFF_METERING 76
#define ORVEX_EXPO_OFF_AE_RECOVERY 116
#define ORVEX_EXPO_OFF_SHUTTER 152 /* shutter, minimum 156, maximum 160 */
#define ORVEX_EXPO_OFF_SLOW_SHUTTER 164
#define ORVEX_EXPO_OFF_SLOWEST_SHUTTER 168
#define ORVEX_EXPO_OFF_GAIN 300      /* gain, minimum 304, maximum 308 */
#define ORVEX_EXPO_OFF_WDR 440       /* mode, level 444, open 448, close 452, anti-flicker 456 */
#define ORVEX_EXPO_OFF_DAYNIGHT 1128 /* mode, sensitivity 1132, switching time 1136 */
/* enabled 0, type 4, mode 8, near 12, middle 16, far 20, super-far 24, laser 28 */
#define ORVEX_ILLUMINATION_SIZE 288
#define ORVEX_WHITE_BALANCE_SIZE 268 /* mode 0, red offset 4, blue offset 8 */

/* ---- Scene records ------------------------------------------------------------------------------ */
#define ORVEX_CURRENT_SCENE_SIZE 260
#define ORVEX_ALL_SCENES_SIZE 18840
#define ORVEX_SCENE_SWITCH_SIZE 260
#define ORVEX_DEFAULT_SCENE_SIZE 260
#define ORVEX_SPECIFIC_SCENE_SIZE 3716
/* The scene list holds five scene entries (ORVEX_SCENE_INFO_S) from byte 4. Fields of an entry: name
 * (NUL-terminated UTF-8 in 128 bytes), in the schedule 128, template 136, schedule start and end as
 * "hh:mm:ss" (16-byte fields at 148 and 164), illumination range 188/192, elevation range 456/460. */
#define ORVEX_SCENE_LIST_OFF_FIRST 4
#define ORVEX_SCENE_LIST_COUNT 5
#define ORVEX_SCENE_OFF_NAME 0
#define ORVEX_SCENE_NAME_LEN 128
#define ORVEX_SCENE_OFF_SCHEDULED 128
#define ORVEX_SCENE_OFF_TEMPLATE 136
#define ORVEX_SCENE_OFF_START 148
#define ORVEX_SCENE_OFF_END 164
#define ORVEX_SCENE_TIME_LEN 16
#define ORVEX_SCENE_OFF_ILLU_START 188
#define ORVEX_SCENE_OFF_ILLU_END 192
#define ORVEX_SCENE_OFF_ELEV_START 456
#define ORVEX_SCENE_OFF_ELEV_END 460

/* ---- Encoding ------------------------------------------------------------------------------------ */
#define ORVEX_STREAM_CFG_LIST_SIZE 964 /* entry count (unsigned) at 0, entries from 4 */
#define ORVEX_STREAM_CFG_OFF_FIRST 4
#define ORVEX_STREAM_CFG_SIZE 60 /* enable flag 0, stream type 4 (0 main, 1 sub, 2 third) */
#define ORVEX_STREAM_CFG_MAX 16
/* Fields of one stream entry, from the entry's start. */
#define ORVEX_STREAM_OFF_ENABLE 0
#define ORVEX_STREAM_OFF_TYPE 4
#define ORVEX_STREAM_OFF_MAIN_KIND 8 /* 0 for the main-stream entry that counts */
#define ORVEX_STREAM_OFF_CODEC 16    /* 0 MJPEG, 1 H.264, 2 H.265 */
#define ORVEX_STREAM_OFF_WIDTH 20
#define ORVEX_STREAM_OFF_HEIGHT 24
#define ORVEX_STREAM_OFF_BIT_RATE 28 /* Kbps */
#define ORVEX_STREAM_OFF_BIT_TYPE 32 /* 0 CBR, 1 VBR */
#define ORVEX_STREAM_OFF_FRAME_RATE 36
#define ORVEX_STREAM_OFF_GOP 40
#define ORVEX_STREAM_OFF_I_INTERVAL 44
#define ORVEX_STREAM_OFF_QUALITY 48
#define ORVEX_STREAM_OFF_SMOOTHING 52
#define ORVEX_STREAM_OFF_ZCOMP 56
#define ORVEX_CAPTURE_MODE_SIZE 12 /* width 0, height 4, frame rate 8 */

/* ---- Encoding capability (ORVEX_VIDEO_ENCODE_CAP_S) ------------------------------------------------ */
#define ORVEX_ENCCAP_OFF_CODEC_COUNT 12 /* codecs listed from 16, room for 3 */
#define ORVEX_ENCCAP_OFF_CODECS 16
#define ORVEX_ENCCAP_CODEC_MAX 3
#define ORVEX_ENCCAP_OFF_MIN_I_INTERVAL 28
#define ORVEX_ENCCAP_OFF_MAX_I_INTERVAL 32
#define ORVEX_ENCCAP_OFF_GOP_COUNT 36 /* GOP structures listed from 40, room for 4 */
#define ORVEX_ENCCAP_OFF_GOPS 40
#define ORVEX_ENCCAP_GOP_MAX 4
#define ORVEX_ENCCAP_OFF_CAPTURE_COUNT 56 /* capture modes (12 bytes each) from 60, room for 16 */
#define ORVEX_ENCCAP_OFF_CAPTURES 60
#define ORVEX_ENCCAP_CAPTURE_MAX 16
#define ORVEX_ENCCAP_OFF_STREAM_COUNT 252 /* stream capabilities from 256, room for 16 */
#define ORVEX_ENCCAP_OFF_STREAMS 256
#define ORVEX_ENCCAP_STREAM_MAX 16
/* One stream capability (ORVEX_VIDEO_STREAM_CAP_S): type 0, resolution count 4, highest frame rate 12
 * (H.264 and H.265) and 16 (MJPEG), resolutions from 84, Z-Comp modes of H.264 (count 724, list 728)
 * and of H.265 (count 740, list 744). */
#define ORVEX_STREAMCAP_SIZE 756
#define ORVEX_STREAMCAP_OFF_TYPE 0
#define ORVEX_STREAMCAP_OFF_RES_COUNT 4
#define ORVEX_STREAMCAP_OFF_MAX_FPS 12
#define ORVEX_STREAMCAP_OFF_MAX_MJPEG_FPS 16
#define ORVEX_STREAMCAP_OFF_RESOLUTIONS 84
#define ORVEX_STREAMCAP_RES_MAX 32
#define ORVEX_STREAMCAP_OFF_ZCOMP264_COUNT 724
#define ORVEX_STREAMCAP_OFF_ZCOMP264 728
#define ORVEX_STREAMCAP_OFF_ZCOMP265_COUNT 740
#define ORVEX_STREAMCAP_OFF_ZCOMP265 744
#define ORVEX_STREAMCAP_ZCOMP_MAX 3
/* One resolution (ORVEX_VIDEO_RESOLUTION_CAP_S): width 0, height 4, lowest bit rate 8, highest 12. */
#define ORVEX_RESCAP_SIZE 20

/* ---- OSD ------------------------------------------------------------------------------------------ */
#define ORVEX_OSD_CONTENT_SIZE 19144 /* area count at 0, areas from 4 */
#define ORVEX_OSD_OFF_FIRST_AREA 4
#define ORVEX_OSD_AREA_SIZE 596 /* enable 0, index 4, item count 8, X 12, Y 16, items from 20 */
#define ORVEX_OSD_AREA_MAX 8
#define ORVEX_OSD_AREA_OFF_ENABLE 0
#define ORVEX_OSD_AREA_OFF_INDEX 4
#define ORVEX_OSD_AREA_OFF_ITEM_COUNT 8
#define ORVEX_OSD_AREA_OFF_X 12 /* 1/10000 of the picture width */
#define ORVEX_OSD_AREA_OFF_Y 16 /* 1/10000 of the picture height */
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

/* ---- OSD capability (ORVEX_OSD_CAP_S) ----------------------------------------------------------------- */
#define ORVEX_OSDCAP_OFF_SUPPORT 0
#define ORVEX_OSDCAP_OFF_FONT_SIZE 4
#define ORVEX_OSDCAP_OFF_FONT_COLOR 8
#define ORVEX_OSDCAP_OFF_AREA_COUNT 12 /* overlay areas */
#define ORVEX_OSDCAP_OFF_ROW_COUNT 16  /* rows of the content table */
#define ORVEX_OSDCAP_OFF_TABLE 20      /* content-table switch */
#define ORVEX_OSDCAP_OFF_CONTENT_TYPE_COUNT 24
#define ORVEX_OSDCAP_OFF_TIME_FORMAT_COUNT 28
#define ORVEX_OSDCAP_OFF_DATE_FORMAT_COUNT 32
#define ORVEX_OSDCAP_OFF_DATE_FORMATS 36 /* room for 15 */
#define ORVEX_OSDCAP_DATE_FORMAT_MAX 15
#define ORVEX_OSDCAP_OFF_TIME_FORMATS 96 /* room for 7 */
#define ORVEX_OSDCAP_TIME_FORMAT_MAX 7
#define ORVEX_OSDCAP_OFF_CONTENT_TYPES 124 /* room for 33 */
#define ORVEX_OSDCAP_CONTENT_TYPE_MAX 33
#define ORVEX_OSDCAP_OFF_FONT_STYLE_COUNT 256
#define ORVEX_OSDCAP_OFF_FONT_STYLES 276
#define ORVEX_OSDCAP_FONT_STYLE_MAX 8
/* The dialog keeps the area, row and table fields at or below this many. */
#define ORVEX_OSDCAP_LIMIT 8

/* ---- Audio, intelligent server, motion -------------------------------------------------------- */
/* Audio capability (ORVEX_AUDIO_CAP_S): audio inputs at 0; encoding formats (signed count) at 2692,
 * entries of 168 bytes from 2696: format code 0, sampling-rate count 4, sampling-rate codes from 8. */
#define ORVEX_AUDIOCAP_OFF_INPUTS 0
#define ORVEX_AUDIOCAP_OFF_FORMAT_COUNT 2692
#define ORVEX_AUDIOCAP_OFF_FORMATS 2696
#define ORVEX_AUDIOCAP_FORMAT_SIZE 168
#define ORVEX_AUDIOCAP_FORMAT_MAX 49
#define ORVEX_AUDIOCAP_RATE_MAX 40
/* Audio configuration: input off 0 (0 on), encoding format 8, sampling rate 12, input gain 16. */
#define ORVEX_AUDIO_CFG_SIZE 4768
/* Alarm capability: motion-detection configuration supported at 0. */
#define ORVEX_ALARMCAP_OFF_MOTION 0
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
