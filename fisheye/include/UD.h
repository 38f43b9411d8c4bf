/*
 * libfovella's set-up routines, frame composition, coordinate maps, hit test, projection model and fill
 * kernels. A host needs only dwr_undistort_interface.h; these are exported for hosts that drive the steps
 * themselves and for the library's own tests.
 *
 * Geometry terms: r is the fisheye radius, f = (uint32)(r * 2 / 3.141592653) the integer focal length of
 * the equidistant model (a ray at angle theta from the axis lands f * theta pixels from the centre), and
 * the circle band is the 2r frame rows centred on the circle that the kernels read, the centre at band
 * row r. The circle square is the 2r x 2r square around the circle (centre (r, r)); the wall square is
 * 2r x 1.6r (centre (r, 0.8r)).
 */
#ifndef DWR_UD_H
#define DWR_UD_H

#include "dwr_undistort_interface.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DWR_PI 3.141592653
#define DWR_ACOS_ENTRIES 10001
#define DWR_VIEW_SIZES 22
#define DWR_ZOOM_LEVELS 5
#define DWR_CONTOUR_POINTS 24000
#define DWR_OUTLINE_WINDOWS 8

/* ---- Set-up records ---------------------------------------------------------------------------------- */

/* The 22 view sizes of every layout, computed once from the radius (multiples of 8, capped). */
typedef struct tagDwrViewSizeSt
{
    int16_t asSize[DWR_VIEW_SIZES];
} tagDwrViewSizeSt;

/* Pan, tilt and zoom per window of one PTZ layout, per install orientation (index 0 the first). */
#define DWR_PTZ_GROUP(n)                                                                                               \
    struct                                                                                                             \
    {                                                                                                                  \
        float afPan[2][n];  /* azimuth, radians */                                                                     \
        float afTilt[2][n]; /* angle from the optical axis, radians */                                                 \
        int16_t asZoom[2][n];                                                                                          \
        float afTiltLimit[DWR_ZOOM_LEVELS];                                                                            \
    }

/* Centre and zoom per window of one wall layout (one set for both orientations). */
#define DWR_WALL_GROUP(n)                                                                                              \
    struct                                                                                                             \
    {                                                                                                                  \
        int16_t asX[n]; /* wall-panorama pixels relative to its centre */                                              \
        int16_t asY[n];                                                                                                \
        int16_t asZoom[n];                                                                                             \
        int16_t asXLimit[DWR_ZOOM_LEVELS];                                                                             \
        int16_t asYLimit[DWR_ZOOM_LEVELS];                                                                             \
    }

typedef struct tagDwrPtzWorkSt
{
    /* Ray directions of a virtual camera per pixel, five zoom levels of W0 x H0 entries each. */
    int16_t *psSphereX;
    int16_t *psSphereY;
    int16_t *psSphereZ;
    /* Output coordinate maps; window k of the current layout uses entries k*w*h to (k+1)*w*h - 1. */
    int16_t *psMapX;
    int16_t *psMapY;
    int16_t sZoomMax; /* 4 */
    int16_t sZoomMin; /* 0 */
    DWR_PTZ_GROUP(1) stMode2;
    DWR_PTZ_GROUP(3) stMode4;
    DWR_PTZ_GROUP(4) stMode7;
    DWR_PTZ_GROUP(6) stMode3;
    DWR_PTZ_GROUP(8) stMode8;
    float afRotation[9]; /* scratch for the window being rebuilt */
    DWR_WALL_GROUP(3) stMode10;
    DWR_WALL_GROUP(4) stMode11;
    DWR_WALL_GROUP(8) stMode12;
} tagDwrPtzWorkSt;

/* The wall (cylindrical) panorama: 2r x 2*floor(0.8r) fisheye offsets from the circle centre. */
typedef struct tagDwrPrWorkSt
{
    int16_t *psMapX;
    int16_t *psMapY;
    uint16_t usWidth;
    uint16_t usHeight;
    uint16_t usPitch;
} tagDwrPrWorkSt;

/* The 360-degree panorama: 4r x f fisheye offsets, turned in place by the panorama layouts. */
typedef struct tagDwr360WorkSt
{
    int16_t *psMapX;
    int16_t *psMapY;
    /* Columns the table must still turn before a layout sees its own view: mode 2 first orientation,
     * mode 2 second, mode 1 first, mode 1 second, mode 3 first, mode 3 second. */
    int32_t aiPending[6];
    uint16_t usWidth;
    uint16_t usHeight;
    uint16_t usPitch;
    /* Turns not yet carried out on the tables: logical column c is stored at column
     * (c + iDeferredTurn) mod 4r. The handle's own compositor reads the tables through this offset, so a
     * turn costs nothing; UD_360_settle carries the turns out for readers of the raw tables. */
    int32_t iDeferredTurn;
} tagDwr360WorkSt;

/* Window outlines collected by the PTZ kernels and drawn on the fisheye or panorama view. */
typedef struct tagCorrectContourSt
{
    int16_t *psThin;       /* [9] thin-mark flags */
    int16_t *psThick;      /* [9] thick-mark flags (selected or target window) */
    uint16_t *pusId;       /* [9] window ids, used as outline colours */
    uint16_t *pusCount;    /* [9] points per window */
    int16_t *psX;          /* [24000] points of window 0, then window 1, ... */
    int16_t *psY;          /* [24000] */
    int32_t iCentreLayout; /* 1: outline boxes around the centres below instead of point lists */
    uint16_t ausCentre[DWR_MAX_WINDOWS][2];
} tagCorrectContourSt;

/* Pointer and angle state of the hit test and the PTZ control; angles in radians. */
typedef struct tagDwrOriginSt
{
    uint16_t usLastX; /* last pointer, 1/10000 of the composed frame (panorama layouts) */
    uint16_t usLastY;
    float fElevation; /* pointed scene point (panorama layouts) */
    float fAzimuth;   /* stored negated */
    float fPrevElevation;
    float fPrevAzimuth;
    float fTilt; /* controlled PTZ window after the last change */
    float fPan;
    float fTargetElevation; /* pointed direction moved by the host's offset */
    float fTargetAzimuth;
    float fDragPan; /* pan change of the last pointer drag in a panorama layout */
    float fWallX;   /* wall layouts */
    float fWallY;
    float fPrevWallX;
    float fPrevWallY;
} tagDwrOriginSt;

/* The selection from the host's last reply. */
typedef struct tagDwrCurParamSt
{
    int32_t iSelected;
    int32_t iTarget; /* 10: no target */
    int32_t iViewGroup;
} tagDwrCurParamSt;

struct UDAccel; /* state of the handle's banded compositor (worker threads, resampling plans) */

/* The handle. The first part is the record every step works on; pstAccel belongs to Work's compositor. */
struct tagDwrUDParamSt
{
    uint32_t uiRadius;
    uint32_t uiFocal;
    uint32_t uiPanoWidth;    /* 4r */
    uint32_t uiCircleInside; /* 1 when the whole circle lies inside the frame */
    /* Accumulated panorama turns in table columns: mode 2 first orientation, mode 2 second, mode 3 first,
     * mode 3 second. */
    int32_t aiRotation[4];
    int32_t iCentreX; /* circle centre in frame pixels */
    int32_t iCentreY;
    uint32_t uiWidth;
    uint32_t uiHeight;
    uint32_t uiPitch;
    float *pfAcosTable;
    tagDwrPtzWorkSt *pstPtzWork;
    tagDwrPrWorkSt *pstPrWork;
    tagDwr360WorkSt *pst360Work;
    tagDwrViewSizeSt *pstSizes;
    uint32_t uiDirty; /* the coordinate maps must be rebuilt */
    uint32_t uiLastInstall;
    uint32_t uiLastMode;
    uint8_t *pucMask; /* coverage mask, UD_maskSide(r) squared bytes (after Work, see UD_coverage) */
    /* Window centres written every frame: circle-square pixels for PTZ windows, wall-square pixels for wall
     * windows. The ninth pair is copied along with the others and never written. */
    uint16_t ausCentre[DWR_MAX_WINDOWS][2];
    uint8_t aucReserved1[4];
    tagCorrectContourSt *pstContour;
    tagDwrOriginSt stOrigin;
    uint8_t aucReserved2[20];
    tagDwrCurParamSt stCurParam;
    uint8_t *pucOutY;   /* 12,000,000 bytes */
    uint8_t *pucOutUV;  /* 6,000,000 bytes */
    uint8_t *pucBandY;  /* pitch x 2r */
    uint8_t *pucBandUV; /* pitch x r: r rows of U, then r rows of V */
    DwrHitCallback pfnHitCallback;
    void *pUserData;
    struct UDAccel *pstAccel;
};

/* ---- Kernel records ---------------------------------------------------------------------------------- */

/* One YUV 4:2:0 plane pair. A source's V plane starts (pitch/2)*(height/2) bytes after pucU, a
 * destination's (pitch/2)*(plane height/2) bytes after it, so a destination can be a view inside a frame. */
typedef struct tagDWRImageSt
{
    uint16_t usWidth;       /* destination: columns written; source: columns of the image */
    uint16_t usHeight;      /* rows (source: rows available) */
    uint16_t usPitch;       /* luma row stride */
    uint16_t usPlaneHeight; /* destination: rows of the whole plane */
    uint8_t *pucY;
    uint8_t *pucU;
} tagDWRImageSt;

/* Coordinate tables of a view and the circle centre in the source image. */
typedef struct tagDwrPicDataCoordsSt
{
    int16_t *psX; /* column offsets */
    int16_t *psY; /* row offsets */
    uint16_t usCentreX;
    uint16_t usCentreY;
    uint32_t uiWidth; /* panorama tables: width D */
    int32_t iHeight;  /* height E */
    uint32_t uiPitch; /* row stride F */
} tagDwrPicDataCoordsSt;

/* The window context of one kernel call. */
typedef struct tagDwrAreaMaskSt
{
    uint8_t *pucMask;
    uint16_t usRadius;
    int32_t iIndex;    /* window index: mask bit and outline colour */
    int32_t iSelected; /* 1: the view gets a border */
    int16_t sCentreX;  /* written by the PTZ kernels */
    int16_t sCentreY;
    int16_t sDirection; /* degrees, for UD_Soun_IsInRect */
} tagDwrAreaMaskSt;

/* Outline collector of one PTZ window. */
typedef struct tagTTTTmpTrySt
{
    int16_t sCount;
    int16_t *psCursorX;
    int16_t *psCursorY;
    /* Free slots behind the cursors; points beyond it are not stored. */
    int32_t iRoom;
} tagTTTTmpTrySt;

/* Input of one PTZ projection (UD_find_angle). */
typedef struct tagDwrAngleWorkParmSt
{
    float *rotation;
    int16_t *sphereX;
    int16_t *sphereY;
    int16_t *sphereZ;
    int16_t *offsetX;
    int16_t *offsetY; /* upward positive */
} tagDwrAngleWorkParmSt;

/* Input of one view on the wall panorama (UD_find_point_inPano). */
typedef struct tagDwrPanoPointWorkSt
{
    int16_t zoomLevel;
    int32_t centreX; /* pan angle times f */
    int32_t centreY; /* pixels at zoom level 3 */
    int16_t *mapX;
    int16_t *mapY;
} tagDwrPanoPointWorkSt;

/* A change of pan, tilt and zoom made of one e-PTZ command. */
typedef struct tagDwrPtzChangeSt
{
    float fPan;
    float fTilt;
    int16_t sZoom;
} tagDwrPtzChangeSt;

typedef struct tagDwrPoint
{
    uint16_t x;
    uint16_t y;
} tagDwrPoint;

typedef struct tagDwrRectangle
{
    uint16_t usLeft;
    uint16_t usTop;
    uint16_t usRight;
    uint16_t usBottom;
} tagDwrRectangle;

/* Outline colours: windows 0 to 7, 8 the border of the selected overview, 9 a window holding the
 * direction angle. */
DWR_API extern const uint8_t aucColorY[10];
DWR_API extern const uint8_t aucColorU[10];
DWR_API extern const uint8_t aucColorV[10];

/* Side of the square coverage mask for radius r: one cell per 4 x 4 pixels of the 2r square. */
DWR_API int32_t UD_maskSide(int32_t iRadius);
/* The coverage mask as the hit test reads it, into pucOut (UD_maskSide(r) squared bytes): pucMask, with the cells of
 * the windows that Work copied straight from their maps in its last frame (moving windows), which Work leaves out of
 * pucMask and finds only when they are read. 0, or 3 for a null pointer. */
DWR_API int32_t UD_coverage(const tagDwrUDParamSt *pstHandle, uint8_t *pucOut);
/* Bit k of cell (iCol, iRow) of that mask, found the way the hit test finds it; -1 for a null handle, a window
 * beyond 7 or a cell outside the mask. */
DWR_API int32_t UD_coverage_cell(const tagDwrUDParamSt *pstHandle, int32_t k, int32_t iCol, int32_t iRow);

/* ---- Set-up (all answer 0, 3 for a null pointer, 2 when memory fails) ---------------------------------- */
DWR_API int32_t UD_sizeInit(const tagDwrUDInitParamSt *pstInitParam, tagDwrViewSizeSt *pstSizes);
DWR_API int32_t UD_acosListInit(float *pfTable, int32_t iCount);
DWR_API int32_t UD_ptzWorkInit(tagDwrPtzWorkSt *pstWork, int32_t iRadius, const tagDwrViewSizeSt *pstSizes);
DWR_API int32_t UD_prWorkInit(tagDwrPrWorkSt *pstWork, const int32_t *piRadius);
DWR_API int32_t UD_360WorkInit(tagDwr360WorkSt *pstWork, const int32_t *piRadius);
DWR_API int32_t UD_calibInit(tagCorrectContourSt *pstContour);

/* ---- Composition -------------------------------------------------------------------------------------- */
/* Lays out a display mode: composed size and the window table. */
DWR_API int32_t UD_result_pre_process(tagDwrUDResultSt *pstResult, uint32_t uiMode, const tagDwrViewSizeSt *pstSizes);
/* Composes the frame of the frame record's mode from its planes (the circle band, as Work leaves the
 * record) with the kernels' threaded twins, in the documented order; clears the whole output first. */
DWR_API int32_t UD_fill_image(tagDwrUDFrameSt *pstFrame, tagDwrUDResultSt *pstResult, tagDwrUDParamSt *pstHandle);

/* ---- Coordinate maps ---------------------------------------------------------------------------------- */
/* Applies the frame's command to the windows or the panorama of the mode and rebuilds the maps it
 * touches (all of them after a change of mode or orientation). */
DWR_API int32_t UD_correct_work(const tagDwrPTZDrvControl *pstControl, tagDwrUDParamSt *pstHandle, uint32_t uiMode);

/* ---- Hit test and control ------------------------------------------------------------------------------ */
/* 0 when the point lies strictly inside the rectangle, 1 otherwise (edges are outside). */
DWR_API int32_t UD_IsInRect(tagDwrPoint stPoint, tagDwrRectangle stRect);
DWR_API int32_t UD_look_for_id(uint32_t uiPointer, uint32_t uiInstall, tagDwrUDParamSt *pstHandle,
                               tagDwrWindowTableSt stWindows);
DWR_API int32_t UD_get_change(const tagDwrPTZDrvControl *pstControl, tagDwrOriginSt *pstOrigin,
                              const tagDwrCurParamSt *pstCur, int32_t iSecondOrientation, tagDwrPtzChangeSt *pstChange);
/* Turns both 4r x floor(2r/pi) tables left by iColumns (right for negative values). */
DWR_API int32_t UD_360_move(int16_t *psMapX, int16_t *psMapY, int32_t iRadius, int32_t iColumns);
/* Carries out the turns a handle's composer deferred, so that the raw 360-degree tables show the
 * panorama as UD_360_move would have left them. */
DWR_API int32_t UD_360_settle(tagDwr360WorkSt *pstWork, int32_t iRadius);

/* ---- Geometry primitives ------------------------------------------------------------------------------- */
DWR_API int32_t UD_calculate_rotation_inv(float fPan, float fTilt, float *pfMatrix);
DWR_API int32_t UD_get_ptz_xyz(int16_t *psX, int16_t *psY, int16_t *psZ, int16_t sWidth, int16_t sHeight, int16_t sZoom,
                               float fFocal);
/* iWidth must be a multiple of 8. Offsets are clamped to [1 - radius, radius - 1]. */
DWR_API void UD_find_angle(tagDwrAngleWorkParmSt *pstWork, int32_t iWidth, int32_t iHeight, int32_t iStride,
                           uint16_t usRadius, const float *pfAcosTable);
DWR_API void UD_find_point_inPano(tagDwrPanoPointWorkSt *pstWork, int32_t iWidth, int32_t iHeight, uint16_t usFocal);

/* ---- Fill kernels ----------------------------------------------------------------------------------------- */
/* Nearest-neighbour copies into one view; a source position outside the source image gives black. */
DWR_API void UD_origin_fill(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, uint32_t uiCentreX, uint32_t uiCentreY,
                            int32_t iRadius, int32_t iCrop, tagDwrAreaMaskSt *pstMask,
                            const tagCorrectContourSt *pstContour);
DWR_API void UD_ptz_fill(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, const tagDwrPicDataCoordsSt *pstCoords,
                         int32_t iRotate, tagDwrAreaMaskSt *pstMask, tagTTTTmpTrySt *pstTry);
DWR_API void UD_wall_ptz_fill(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, const int16_t *psMapCol,
                              const int16_t *psMapRow, const tagDwrPicDataCoordsSt *pstWall, tagDwrAreaMaskSt *pstMask,
                              tagTTTTmpTrySt *pstTry);
DWR_API void UD_pr_360_fill(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, const tagDwrPicDataCoordsSt *pstCoords,
                            int32_t iRotate, int32_t iKind, int32_t iRotation, tagDwrAreaMaskSt *pstMask,
                            const tagCorrectContourSt *pstContour);
/* 0 when the direction (degrees) lies in the angular span of the four corners around the centre. */
DWR_API int32_t UD_Soun_IsInRect(int16_t sDirection, int32_t iCentreX, int32_t iCentreY, int32_t iX0, int32_t iY0,
                                 int32_t iX1, int32_t iY1, int32_t iX2, int32_t iY2, int32_t iX3, int32_t iY3);

/* ---- Instruction-set variants of Work's compositor ----------------------------------------------------------- */

/* Work's compositor comes in variants that write the same bytes, each taking in the one before it:
 * - DWR_ISA_SSE2, any x86-64: plans decoded a sample at a time, moving windows projected and copied eight samples
 *   a step in SSE2;
 * - DWR_ISA_AVX2, CPUs with AVX2 and BMI2: moving windows copied by the same steps in three-operand code;
 * - DWR_ISA_AVX512, CPUs with AVX-512 F, BW, VL, DQ and VBMI (and BMI2): plans decoded in a byte-shuffle form,
 *   and moving windows projected and turned 16 samples a step.
 * A handle takes, when it is made, the widest variant its CPU runs, or the one the environment variable DWR_ISA
 * names ("sse2", "avx2" or "avx512") when the CPU runs it, else the widest the CPU runs below it. A value that
 * names no variant is reported on standard error and ignored. */
#define DWR_ISA_VARIABLE "DWR_ISA"
#define DWR_ISA_SSE2 0
#define DWR_ISA_AVX2 1
#define DWR_ISA_AVX512 2

/* The variants this CPU runs, a bit (1 << variant) each. */
DWR_API uint32_t UD_isa_levels(void);
/* The value of DWR_ISA that names variant iLevel, or null when iLevel is no variant. */
DWR_API const char *UD_isa_name(int32_t iLevel);
/* The variant the handle's compositor runs, or -1 for a null handle or one without a compositor. */
DWR_API int32_t UD_isa_level(const tagDwrUDParamSt *pstHandle);

/* ---- Readers of the turning 360-degree panorama (for the library's own tests) ------------------------------ */

/* The 360-degree panorama layout turned to a turn with no plan kept is read through the source offsets of its
 * table rows while they share the cache with the source; else, in the byte-shuffle plan form, through the bytes
 * of its table rows (a plan of the rows, kept for every turn) where its views take few more table columns than
 * they have; else straight from the table. In the AVX2 variant, a turning 360-degree panorama (that of modes 2 and
 * 3 too) is computed instead from the formula of the table Init made, while the stored table is that one, turned.
 * A handle picks by its sizes and variant (DWR_TURN_CHOSEN); the others have it read one way whatever they are
 * (DWR_TURN_COMPUTED in the AVX2 variant and wider only, else straight from the table). */
#define DWR_TURN_CHOSEN 0
#define DWR_TURN_OFFSETS 1
#define DWR_TURN_BYTES 2
#define DWR_TURN_STRAIGHT 3
#define DWR_TURN_COMPUTED 4

/* Has the handle read turning panoramas by reader iReader from its next frame on: 0, or 1 when the handle has no
 * compositor or iReader is none of the above. */
DWR_API int32_t UD_set_turn_reader(tagDwrUDParamSt *pstHandle, int32_t iReader);

#ifdef __cplusplus
}
#endif

#endif /* DWR_UD_H */
