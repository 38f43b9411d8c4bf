/*
 * libfovella: fisheye dewarping for hosts outside the program.
 *
 * A fisheye camera delivers one circular image inside a planar YUV 4:2:0 frame. The library turns such
 * frames into composed frames of up to nine views (virtual PTZ windows, the fisheye circle itself, a
 * 360-degree panorama and a wall-mount panorama) in one of twelve display modes.
 *
 * Use: DWR_Undistort_InterfaceInit once per camera geometry, DWR_Undistort_InterfaceWork per frame,
 * DWR_Undistort_InterfaceDestroy at the end. A handle must not be used by two threads at once; separate
 * handles share nothing and may run in parallel. The composed frame belongs to the handle and stays valid
 * until the next Work or Destroy on it.
 *
 * Every function answers one of the DWR_STATUS_ codes. A refused argument also prints the line
 * "DWR error loc: file[<unit>], line[<n>]" on standard output; nothing else is printed while frames are
 * processed normally.
 *
 * Records are byte layouts with fixed offsets (pointers 8 bytes, integers little-endian); the static
 * checks at the end hold them.
 */
#ifndef DWR_UNDISTORT_INTERFACE_H
#define DWR_UNDISTORT_INTERFACE_H

#include <stdint.h>

#if defined(_WIN32)
#define DWR_API __declspec(dllexport)
#else
#define DWR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status codes ------------------------------------------------------------------------------ */
#define DWR_STATUS_OK 0
#define DWR_STATUS_FAILED 1    /* a processing step failed; the handle stays usable */
#define DWR_STATUS_NO_MEMORY 2 /* an allocation (or a worker thread's record) failed */
#define DWR_STATUS_BAD_ARG 3   /* a pointer, size or radius was refused */

/* ---- Limits ---------------------------------------------------------------------------------------- */
/* Smallest radius whose views all have a size of at least 8 pixels; smaller radii are refused. */
#define DWR_RADIUS_MIN 38
#define DWR_RADIUS_MAX 1500
#define DWR_FRAME_MIN_WIDTH 352
#define DWR_FRAME_MIN_HEIGHT 288
#define DWR_VERSION_LENGTH 19 /* characters of the version code, without the terminating zero */
#define DWR_MAX_WINDOWS 9
#define DWR_NO_WINDOW 10 /* window id meaning "none" in hit records and replies */
#define DWR_OUTPUT_Y_BYTES 12000000u
#define DWR_OUTPUT_UV_BYTES 6000000u

/* ---- Display modes (frame record, uiDisplayMode) --------------------------------------------------- */
enum DwrDisplayMode
{
    DWR_MODE_PANORAMA_HALVES = 1, /* the 360-degree panorama as two 180-degree halves */
    DWR_MODE_PTZ_PANORAMA = 2,    /* one PTZ window over a 360-degree panorama strip */
    DWR_MODE_6PTZ_PANORAMA = 3,   /* six PTZ windows over a panorama strip */
    DWR_MODE_FISH_3PTZ = 4,       /* fisheye view and three PTZ windows, 2 x 2 */
    MODE_FISH_MID_ON_4PTZ = 5,    /* not supported: composes nothing */
    MODE_FISH_MID_OFF_4PTZ = 6,   /* not supported: composes nothing */
    DWR_MODE_FISH_4PTZ = 7,       /* fisheye view beside four PTZ windows */
    DWR_MODE_FISH_8PTZ = 8,       /* fisheye view in the middle of eight PTZ windows */
    DWR_MODE_WALL = 9,            /* wall-mount panorama */
    DWR_MODE_WALL_3PTZ = 10,      /* wall panorama and three wall windows, 2 x 2 */
    DWR_MODE_WALL_4PTZ = 11,      /* wall panorama beside four wall windows */
    DWR_MODE_WALL_8PTZ = 12       /* wall panorama in the middle of eight wall windows */
};

/* View kinds of the window table. */
enum DwrViewKind
{
    DWR_VIEW_PTZ = 0,
    DWR_VIEW_FISHEYE = 1,
    DWR_VIEW_PANORAMA_360 = 2,
    DWR_VIEW_WALL = 3
};

/* e-PTZ command codes: an odd low byte stops, an even one moves. */
enum DwrPtzCommand
{
    DWR_PTZ_ZOOM_IN_STOP = 0x101,
    DWR_PTZ_ZOOM_IN = 0x102,
    DWR_PTZ_ZOOM_OUT_STOP = 0x103,
    DWR_PTZ_ZOOM_OUT = 0x104,
    DWR_PTZ_UP_STOP = 0x201,
    DWR_PTZ_UP = 0x202,
    DWR_PTZ_DOWN_STOP = 0x203,
    DWR_PTZ_DOWN = 0x204,
    DWR_PTZ_LEFT_STOP = 0x301,
    DWR_PTZ_LEFT = 0x302,
    DWR_PTZ_RIGHT_STOP = 0x303,
    DWR_PTZ_RIGHT = 0x304,
    DWR_PTZ_RIGHT_UP_STOP = 0x401,
    DWR_PTZ_RIGHT_UP = 0x402,
    DWR_PTZ_RIGHT_DOWN_STOP = 0x403,
    DWR_PTZ_RIGHT_DOWN = 0x404,
    DWR_PTZ_LEFT_UP_STOP = 0x501,
    DWR_PTZ_LEFT_UP = 0x502,
    DWR_PTZ_LEFT_DOWN_STOP = 0x503,
    DWR_PTZ_LEFT_DOWN = 0x504
};

/* ---- Hit test records (20 bytes each) --------------------------------------------------------------- */
/* What lies under the pointer, filled by the library before each frame is dewarped. */
typedef struct tagDwrHitInfoSt
{
    int32_t iNearestId; /* PTZ window whose centre is nearest to the pointed scene point, 10 when none */
    int32_t iWindowId;  /* window under the pointer, 10 when none */
    int32_t iViewKind;  /* view kind of that window, 0 when none */
    int32_t iOffsetX;   /* fisheye-view layouts: from the pointed circle position to that window's centre */
    int32_t iOffsetY;
} tagDwrHitInfoSt;

/* The host's answer: which window a command steers and where the pointer aims. */
typedef struct tagDwrHitReplySt
{
    int32_t iTargetId;   /* window moved onto the pointed direction, 10 for none */
    int32_t iSelectedId; /* window drawn selected and steered when there is no target */
    int32_t iViewGroup;  /* 1 fisheye-view modes 4, 7, 8; 2 panorama modes 1, 2, 3; 3 wall modes 10, 11, 12 */
    int32_t iOffsetX;    /* added to the pointed circle position before the target direction is taken */
    int32_t iOffsetY;
} tagDwrHitReplySt;

/* Called exactly once per successful Work, before any dewarping; the result is ignored. Without a
 * callback (null at Init) the selection stays as it is and commands steer the window it names. */
typedef int (*DwrHitCallback)(tagDwrHitReplySt *pstReply, const tagDwrHitInfoSt *pstInfo, void *pUserData);

/* ---- Init parameters (48 bytes) ------------------------------------------------------------------- */
typedef struct tagDwrUDInitParamSt
{
    uint32_t uiWidth;  /* frame width; only the low 16 bits are used */
    uint32_t uiHeight; /* frame height; only the low 16 bits are used */
    uint32_t uiPitch;  /* Y line pitch in bytes; only the low 16 bits are used */
    uint8_t aucReserved1[4];
    int32_t iRadius;    /* fisheye radius in pixels, DWR_RADIUS_MIN to DWR_RADIUS_MAX */
    uint16_t usCenterX; /* circle centre x in 1/10000 of the width */
    uint16_t usCenterY; /* circle centre y in 1/10000 of the height */
    uint8_t aucReserved2[8];
    DwrHitCallback pfnHitCallback;
    void *pUserData; /* handed back to the callback */
} tagDwrUDInitParamSt;

/* ---- Frame record (64 bytes) ------------------------------------------------------------------------ */
typedef struct tagDwrPTZDrvControl
{
    uint32_t uiReserved;
    uint32_t uiCommand; /* DwrPtzCommand */
    uint32_t uiHSpeed;  /* horizontal speed, also the zoom step */
    uint32_t uiVSpeed;  /* vertical speed */
} tagDwrPTZDrvControl;

/* Planar YUV 4:2:0: the U plane has height/2 rows of pitch/2 bytes and V follows it directly.
 * Work rewrites pucY, pucUV and uiHeight to describe the 2r-row circle band it dewarped (see
 * DWR_Undistort_InterfaceWork), so the host refills the record before every call. */
typedef struct tagDwrUDFrameSt
{
    uint8_t *pucY;
    uint8_t *pucUV;
    uint32_t uiWidth;       /* at least 352, equal to Init's */
    uint32_t uiHeight;      /* at least 288, equal to Init's */
    uint32_t uiPitch;       /* at least 352, equal to Init's */
    uint32_t uiInstallMode; /* 1 selects the second install orientation (seen from the other side) */
    uint32_t uiDisplayMode; /* DwrDisplayMode */
    tagDwrPTZDrvControl stPtzControl;
    uint32_t uiPointer;      /* low 16 bits x, high 16 bits y, in 1/10000 of the composed frame */
    int16_t sDirectionAngle; /* degrees 0 to 360 marking the PTZ window that holds it; 361 switches off */
    uint8_t aucReserved[6];
} tagDwrUDFrameSt;

/* ---- Result record (544 bytes) ------------------------------------------------------------------------ */
typedef struct tagDwrWindowSt
{
    uint32_t uiId; /* 0 to 8 */
    uint8_t aucReserved1[4];
    uint8_t *pucY; /* first Y byte of the window inside the composed frame */
    uint8_t *pucU; /* first U byte of the window */
    uint32_t uiWidth;
    uint32_t uiHeight;
    uint32_t uiPitch; /* the composed pitch */
    uint8_t aucReserved2[4];
    uint16_t usLeft; /* rectangle in 1/10000 of the composed frame */
    uint16_t usTop;
    uint16_t usRight;
    uint16_t usBottom;
    uint32_t uiViewKind; /* DwrViewKind */
    uint8_t aucReserved3[4];
} tagDwrWindowSt;

/* The window table: count and nine entries. Work also hands it by value to the hit test. */
typedef struct tagDwrWindowTableSt
{
    uint32_t uiCount; /* 1 to 9 */
    uint8_t aucReserved[4];
    tagDwrWindowSt astWindow[DWR_MAX_WINDOWS];
} tagDwrWindowTableSt;

typedef struct tagDwrUDResultSt
{
    uint8_t *pucY;  /* composed frame: the handle's output buffer */
    uint8_t *pucUV; /* U plane; V follows after (pitch/2) x (height/2) bytes */
    uint32_t uiWidth;
    uint32_t uiHeight;
    uint32_t uiPitch; /* always the width */
    uint8_t aucReserved[4];
    tagDwrWindowTableSt stWindows;
} tagDwrUDResultSt;

/* The handle: created by Init, owned by the library. */
typedef struct tagDwrUDParamSt tagDwrUDParamSt;

/* ---- Functions ---------------------------------------------------------------------------------------- */

/* Creates a handle for one camera geometry and stores it in *ppstHandle (left untouched on failure).
 * Answers 3 for a null argument, a zero width, height or pitch, or a radius outside 38 to 1500; 2 when
 * memory or the worker threads cannot be had (nothing stays allocated); 1 when a set-up step fails. */
DWR_API int32_t DWR_Undistort_InterfaceInit(const tagDwrUDInitParamSt *pstInitParam, tagDwrUDParamSt **ppstHandle);

/* Dewarps one frame in its display mode into the result record. Calls the hit callback once, then
 * applies the frame's e-PTZ command and composes. Frames whose size or pitch differs from Init's are
 * refused with 3. Unsupported modes (5, 6, anything outside 1 to 12) answer 0 with a 0 x 0 frame. */
DWR_API int32_t DWR_Undistort_InterfaceWork(tagDwrUDParamSt *pstHandle, tagDwrUDFrameSt *pstFrame,
                                            tagDwrUDResultSt *pstResult);

/* Frees the handle and everything it owns; the handle is invalid afterwards. */
DWR_API int32_t DWR_Undistort_InterfaceDestroy(tagDwrUDParamSt *pstHandle);

/* Copies the 19-character version code and its terminating zero into pcVersion (room for 20 bytes). */
DWR_API int32_t DWR_Undistort_GetVersion(char *pcVersion);

#ifdef __cplusplus
}
#endif

/* ---- Layout checks ----------------------------------------------------------------------------------- */
#include <stddef.h>
#ifdef __cplusplus
#define DWR_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define DWR_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
DWR_STATIC_ASSERT(sizeof(void *) == 8, "the records assume 8-byte pointers");
DWR_STATIC_ASSERT(sizeof(tagDwrHitInfoSt) == 20 && sizeof(tagDwrHitReplySt) == 20, "hit records");
DWR_STATIC_ASSERT(sizeof(tagDwrUDInitParamSt) == 48, "init record");
DWR_STATIC_ASSERT(offsetof(tagDwrUDInitParamSt, iRadius) == 16 && offsetof(tagDwrUDInitParamSt, usCenterY) == 22 &&
                      offsetof(tagDwrUDInitParamSt, pfnHitCallback) == 32,
                  "init record offsets");
DWR_STATIC_ASSERT(sizeof(tagDwrPTZDrvControl) == 16, "PTZ command");
DWR_STATIC_ASSERT(sizeof(tagDwrUDFrameSt) == 64, "frame record");
DWR_STATIC_ASSERT(offsetof(tagDwrUDFrameSt, uiInstallMode) == 28 && offsetof(tagDwrUDFrameSt, stPtzControl) == 36 &&
                      offsetof(tagDwrUDFrameSt, uiPointer) == 52 && offsetof(tagDwrUDFrameSt, sDirectionAngle) == 56,
                  "frame record offsets");
DWR_STATIC_ASSERT(sizeof(tagDwrWindowSt) == 56, "window entry");
DWR_STATIC_ASSERT(offsetof(tagDwrWindowSt, usLeft) == 40 && offsetof(tagDwrWindowSt, uiViewKind) == 48,
                  "window entry offsets");
DWR_STATIC_ASSERT(sizeof(tagDwrWindowTableSt) == 512, "window table");
DWR_STATIC_ASSERT(sizeof(tagDwrUDResultSt) == 544, "result record");
DWR_STATIC_ASSERT(offsetof(tagDwrUDResultSt, stWindows) == 32, "result record offsets");

#endif /* DWR_UNDISTORT_INTERFACE_H */
