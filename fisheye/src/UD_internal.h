/*
 * Pieces shared by libfovella's source units and never exported: the location line, the band runner, the
 * per-element rules that the single-threaded kernels, their twins and the handle's compositor all apply,
 * and the compositor's entry points.
 */
#ifndef DWR_UD_INTERNAL_H
#define DWR_UD_INTERNAL_H

#include "UD_thread.h"

#include <pthread.h>
#include <stddef.h>

#define UD_HIDDEN __attribute__((visibility("hidden")))

#define UD_UNIT "UD"
#define UD_THREAD_UNIT "UD_thread"
#define UD_INTERFACE_UNIT "dwr_undistort_interface"

/* Prints "DWR error loc: file[unit], line[line]" on standard output; only refused arguments and failed
 * steps get here, never a frame that succeeds. */
UD_HIDDEN void ud_report_location(const char *pcUnit, int iLine);
UD_HIDDEN void ud_report_text(const char *pcText);
#define UD_LOC(unit) ud_report_location(unit, __LINE__)

/* malloc (iZero 0) or calloc (1) for the handle's large buffers and tables; released with free(). */
UD_HIDDEN void *ud_alloc_large(size_t szBytes, int iZero);

/* Table index of the 360-degree panorama's pending turns (tagDwr360WorkSt.aiPending). */
enum
{
    UD_PENDING_MODE2 = 0,
    UD_PENDING_MODE1 = 2,
    UD_PENDING_MODE3 = 4
};

/* ---- Small helpers ------------------------------------------------------------------------------------- */

/* Float to int16 for values already limited to the int16 range or NaN-free by construction. */
static inline int32_t ud_clamp_i32(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

/* Truncates a double toward zero into int32, saturating; NaN gives 0. Keeps conversions defined for
 * values the formulas can push out of range (a view tilted past the horizon). */
static inline int32_t ud_trunc_i32(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return (-2147483647 - 1);
    return (int32_t)v;
}

static inline int16_t ud_trunc_i16(double v)
{
    return (int16_t)ud_clamp_i32(ud_trunc_i32(v), -32768, 32767);
}

/* Rows of band iBand when iRows rows are split into DWR_BANDS bands. */
static inline void ud_band_rows(int32_t iRows, int32_t iBand, int32_t *piStart, int32_t *piEnd)
{
    const int32_t q = iRows / DWR_BANDS;
    *piStart = iBand * q;
    *piEnd = (iBand == DWR_BANDS - 1) ? iRows : (iBand + 1) * q;
}

/* ---- Band runner ------------------------------------------------------------------------------------------ */

typedef struct UDPool UDPool;

/* One piece of a job: the piece's number and the thread that runs it (0 to DWR_BANDS - 1). */
typedef void (*UDPieceFn)(void *pvContext, int32_t iPiece, int32_t iThread);

/* Starts DWR_BANDS - 1 worker threads (fewer when the process has fewer cores) that live until ud_pool_destroy. The
 * calling thread and the workers each claim the next band not yet taken, so a worker that cannot start, or that the
 * system keeps waiting, leaves its band to whoever is free. Answers 0 or 2. */
UD_HIDDEN int32_t ud_pool_create(UDPool **ppstPool);
UD_HIDDEN void ud_pool_destroy(UDPool *pstPool);

/* Runs pfnBand on each of the DWR_BANDS records (pvRecords, spaced szRecord bytes) and returns when all
 * have ended. Without a pool the bands get threads of their own for this call (a band whose thread cannot
 * start runs in the calling thread after the others have started). */
UD_HIDDEN void ud_run_bands(UDPool *pstPool, void *(*pfnBand)(void *), void *pvRecords, size_t szRecord);

/* Runs pieces 0 to iPieces - 1 (at most 255) on the pool's threads, each exactly once, and returns when all
 * have ended; without a pool (or without workers) the calling thread runs them all. */
UD_HIDDEN void ud_run_pieces(UDPool *pstPool, UDPieceFn pfnPiece, void *pvContext, int32_t iPieces);

/* Bands started by ud_bands_start run while the calling thread does its own part of the work;
 * ud_bands_finish runs the bands left to the calling thread and waits for the others. */
typedef struct UDBandRunSt
{
    UDPool *pstPool;
    void *(*pfnBand)(void *);
    char *pcRecords;
    size_t szRecord;
    pthread_t astThread[DWR_BANDS];
    int aiStarted[DWR_BANDS];
    unsigned uiJob; /* with a pool: the job whose bands are claimed */
} UDBandRunSt;

UD_HIDDEN void ud_bands_start(UDBandRunSt *pstRun, UDPool *pstPool, void *(*pfnBand)(void *), void *pvRecords,
                              size_t szRecord);
UD_HIDDEN void ud_bands_finish(UDBandRunSt *pstRun);

/* ---- Per-element rules ----------------------------------------------------------------------------------- */

UD_HIDDEN void ud_planes_of(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst, UDPlanesSt *pstPlanes);

/* Luma and chroma of a destination pixel copied from source position (x, y), or black outside the source. */
static inline void ud_copy_pixel(const UDPlanesSt *p, int32_t i, int32_t j, int32_t x, int32_t y)
{
    const size_t d = (size_t)i * p->usDstPitch + (size_t)j;
    const int inside = x >= 0 && y >= 0 && x < (int32_t)p->usSrcWidth && y < (int32_t)p->usSrcHeight;
    p->pucDstY[d] = inside ? p->pucSrcY[(size_t)y * p->usSrcPitch + (size_t)x] : 0;
    if (((i | j) & 1) == 0) {
        const size_t dc = (size_t)(i >> 1) * (p->usDstPitch >> 1) + (size_t)(j >> 1);
        if (inside) {
            const size_t sc = (size_t)(y >> 1) * (p->usSrcPitch >> 1) + (size_t)(x >> 1);
            p->pucDstU[dc] = p->pucSrcU[sc];
            p->pucDstV[dc] = p->pucSrcV[sc];
        } else {
            p->pucDstU[dc] = 128;
            p->pucDstV[dc] = 128;
        }
    }
}

/* Columns of the source image a position may use: the image width, or the pitch when no width is given. */
static inline uint16_t ud_source_columns(const tagDWRImageSt *pstSrc)
{
    return (pstSrc->usWidth > 0 && pstSrc->usWidth <= pstSrc->usPitch) ? pstSrc->usWidth : pstSrc->usPitch;
}

/* Source position of overview pixel (i, j); 0 outside the circle (black). */
UD_HIDDEN int ud_origin_source(const UDOriginBandSt *b, int32_t i, int32_t j, int32_t *px, int32_t *py);

/* Band records of the fill kernels over rows [iRowStart, iRowEnd) (the overview: all rows; 0 when the view
 * holds no circle), and the bookkeeping after the pixels. */
UD_HIDDEN int ud_origin_band(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst, uint32_t uiCentreX,
                             uint32_t uiCentreY, int32_t iRadius, int32_t iCrop, UDOriginBandSt *b);
UD_HIDDEN void ud_origin_finish(const tagDWRImageSt *pstDst, const UDOriginBandSt *b, const tagDwrAreaMaskSt *pstMask,
                                const tagCorrectContourSt *pstContour);
UD_HIDDEN void ud_ptz_band(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst,
                           const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate, int32_t iRowStart, int32_t iRowEnd,
                           UDPtzBandSt *b);
UD_HIDDEN void ud_wall_band(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst, const int16_t *psMapCol,
                            const int16_t *psMapRow, const tagDwrPicDataCoordsSt *pstWall, int32_t R, int32_t iRowStart,
                            int32_t iRowEnd, UDWallBandSt *b);
UD_HIDDEN void ud_pano_band(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst,
                            const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate, int32_t iRowStart, int32_t iRowEnd,
                            UDPanoFillBandSt *b);
/* The 360-degree panorama's conversion of one window's outline points (the trigonometry of each point), kept
 * while the points stay the same: a window that does not move is outlined again each frame without it. */
typedef struct UDOutlineMemoSt
{
    int16_t *psX; /* the points converted, DWR_CONTOUR_POINTS each */
    int16_t *psY;
    double *pdAzimuth; /* (atan2(y, x) + pi) * f, before the rotation offset */
    int32_t *piRow;    /* table row of the point */
    int32_t iCount;    /* -1: nothing kept */
    uint16_t usFocal;
    /* The points' view positions, for one rotation offset and view geometry (aiPlace: valid, rotation, turned,
     * pitch, height, table height, table pitch). */
    int32_t *piViewRow;
    int32_t *piViewCol;
    int32_t aiPlace[7];
} UDOutlineMemoSt;

/* The memo holds exactly these points for this focal length (1), else 0. */
UD_HIDDEN int ud_outline_memo_holds(const UDOutlineMemoSt *pstMemo, const int16_t *psX, const int16_t *psY,
                                    int32_t iCount, uint16_t usFocal);
/* Keeps the points (to be converted next). */
UD_HIDDEN void ud_outline_memo_take(UDOutlineMemoSt *pstMemo, const int16_t *psX, const int16_t *psY, int32_t iCount,
                                    uint16_t usFocal);
/* Converts the kept points iFirst, iFirst + iStep, ... (iCount of them); when the memo's place is valid, also
 * places them. */
UD_HIDDEN void ud_outline_memo_convert(UDOutlineMemoSt *pstMemo, int32_t iFirst, int32_t iStep, int32_t iCount);
/* Azimuth term and table row of the 360-degree panorama for outline point (x, y). */
UD_HIDDEN void ud_outline_convert(double x, double y, uint16_t usFocal, double *pdAzimuth, int32_t *piRow);
/* ud_outline_convert of points iFirst, iFirst + iStep, ... (iCount of them). */
UD_HIDDEN void ud_outline_convert_points(const int16_t *psX, const int16_t *psY, int32_t iFirst, int32_t iStep,
                                         int32_t iCount, uint16_t usFocal, double *pdAzimuth, int32_t *piRow);
/* The focal length of the outline conversion for a mask radius. */
UD_HIDDEN uint16_t ud_outline_focal(int32_t iMaskRadius);

UD_HIDDEN void ud_pano_finish(const tagDWRImageSt *pstDst, const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate,
                              int32_t iKind, int32_t iRotation, const tagDwrAreaMaskSt *pstMask,
                              const tagCorrectContourSt *pstContour, UDOutlineMemoSt *pstMemo);

/* Wall window entry k: its wall-map column t and row u; 0 when they lie outside the map. */
static inline int ud_wall_cell(const UDWallBandSt *b, size_t k, int32_t *pt, int32_t *pu)
{
    const int32_t t = b->psMapCol[k] + b->usRadius;
    const int32_t u = b->psMapRow[k] + b->usRadius08;
    *pt = t;
    *pu = u;
    return t >= 0 && u >= 0 && t < b->usMapWidth && u < b->usMapHeight;
}

/* Wall window entry k: source position through the wall map; 0 when the map position lies outside the map. */
static inline int ud_wall_source(const UDWallBandSt *b, size_t k, int32_t *px, int32_t *py, int32_t *pt, int32_t *pu)
{
    if (!ud_wall_cell(b, k, pt, pu))
        return 0;
    const int32_t t = *pt, u = *pu;
    const size_t e = (size_t)u * b->usMapWidth + (size_t)t;
    *px = b->iCentreX + b->psWallX[e];
    *py = b->iCentreY + b->psWallY[e];
    return 1;
}

/* Wall-table rows of a moving wall window's samples lie across its output rows, so a row's table entries are
 * mostly not in cache yet: a kernel prefetches those of the row UD_WALL_AHEAD rows on (every
 * UD_WALL_PREFETCH_STEP-th sample; neighbouring samples share lines) while it copies a row. Measured on
 * 3000 x 3000 frames, the moving wall kernel took a fifth less time; nearer or farther rows and a denser or
 * sparser step did no better. */
enum
{
    UD_WALL_AHEAD = 2,
    UD_WALL_PREFETCH_STEP = 8
};

/* Prefetches the wall-table entries of samples [k, k + n) of a wall window, a sample in UD_WALL_PREFETCH_STEP.
 * Always inlined: a separate copy, having no effect the compiler counts, is taken for a pure function and its
 * calls dropped. */
static inline __attribute__((always_inline)) void ud_wall_prefetch(const UDWallBandSt *b, size_t k, int32_t n)
{
    for (int32_t l = 0; l < n; l += UD_WALL_PREFETCH_STEP) {
        const int32_t t = b->psMapCol[k + (size_t)l] + b->usRadius;
        const int32_t u = b->psMapRow[k + (size_t)l] + b->usRadius08;
        if (t >= 0 && u >= 0 && t < b->usMapWidth && u < b->usMapHeight) {
            const size_t e = (size_t)u * b->usMapWidth + (size_t)t;
            __builtin_prefetch(b->psWallX + e);
            __builtin_prefetch(b->psWallY + e);
        }
    }
}

/* Table row of panorama row i and table column of panorama column j (flipped in the second orientation). */
static inline uint32_t ud_pano_row(const UDPanoFillBandSt *b, int32_t i)
{
    const uint32_t row = (uint32_t)(b->iRotate ? b->usHeight - 1 - i : i);
    return ((uint32_t)b->iTableHeight * row) / b->usHeight;
}

static inline uint32_t ud_pano_col(const UDPanoFillBandSt *b, int32_t j)
{
    const uint32_t col = (uint32_t)(b->iRotate ? b->usWidth - 1 - j : j);
    return (b->uiTableWidth * col) / b->usWidth;
}

static inline size_t ud_pano_entry(const UDPanoFillBandSt *b, int32_t i, int32_t j)
{
    return (size_t)ud_pano_row(b, i) * b->uiTablePitch + ud_pano_col(b, j);
}

/* Index into the arccosine table for c * scale, limited to the table (a ray past the horizon gives the rim). */
static inline int32_t ud_acos_index(float fValue)
{
    if (!(fValue > 0.0f))
        return 0;
    if (fValue >= (float)(DWR_ACOS_ENTRIES - 1))
        return DWR_ACOS_ENTRIES - 1;
    return (int32_t)fValue;
}

/* Per-column part of UD_find_point_inPano: mapX and the ray's length in the pixel's column. */
UD_HIDDEN void ud_pano_point_column(int32_t x, float fCosPhi, float fSinPhi, int32_t iZoomedInt, uint16_t usFocal,
                                    int16_t *psMapX, double *pdNorm);

/* ---- Bookkeeping shared by the kernels, their twins and the compositor -------------------------------------- */

typedef struct UDViewSt
{
    uint8_t *pucY;
    uint8_t *pucU;
    uint8_t *pucV;
    int32_t iWidth;
    int32_t iHeight;
    int32_t iPitch;
} UDViewSt;

UD_HIDDEN void ud_view_of(const tagDWRImageSt *pstDst, UDViewSt *pstView);
/* Where the 360-degree panorama view v (tables pstCoords, turned by iRotation columns) places outline points:
 * valid, rotation, turned, pitch, height, table height, table pitch. */
UD_HIDDEN void ud_outline_place_of(const UDViewSt *v, const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate,
                                   int32_t iRotation, int32_t aiPlace[7]);
UD_HIDDEN void ud_draw_border(const UDViewSt *v, int32_t iColour);
/* The part of that border in the view's luma rows [iFirst, iEnd) and the chroma rows that go with them (chroma
 * row c with luma row 2c), so that the rows' own writer can draw it. */
UD_HIDDEN void ud_draw_border_rows(const UDViewSt *v, int32_t iColour, int32_t iFirst, int32_t iEnd);
/* Overview outlines from the contour (centre layout boxes or point lists), circle radius m. */
UD_HIDDEN void ud_overview_outlines(const UDViewSt *v, int32_t m, int32_t iRadius, int32_t iMaskRadius,
                                    const tagCorrectContourSt *c);
/* pstMemo: null, or one memo per window of the 360-degree panorama's outlines (windows 0 to 5). */
UD_HIDDEN void ud_panorama_outlines(const UDViewSt *v, const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate,
                                    int32_t iKind, int32_t iRotation, int32_t iMaskRadius, const tagCorrectContourSt *c,
                                    UDOutlineMemoSt *pstMemo);

/* PTZ window: centre (entry of the middle pixel) into the mask record. */
UD_HIDDEN void ud_ptz_centre(const int16_t *psU, const int16_t *psV, int32_t W, int32_t H, int32_t R,
                             tagDwrAreaMaskSt *pstMask);
/* PTZ window: corners, direction test and outline walk; answers the direction test (0: holds it). Without a
 * collector (null) only the corners are read. */
UD_HIDDEN int32_t ud_ptz_walk(const int16_t *psU, const int16_t *psV, int32_t W, int32_t H, int32_t cx, int32_t cy,
                              int32_t iRotate, int16_t sDirection, tagTTTTmpTrySt *pstTry);
UD_HIDDEN void ud_ptz_mark(const int16_t *psU, const int16_t *psV, size_t szEntries, int32_t R, int32_t iIndex,
                           uint8_t *pucMask);
UD_HIDDEN void ud_wall_centre(const int16_t *P, const int16_t *Q, int32_t W, int32_t H, int32_t R,
                              tagDwrAreaMaskSt *pstMask);
/* Wall window: the same, through the wall table. */
UD_HIDDEN int32_t ud_wall_walk(const UDWallBandSt *b, int32_t W, int32_t H, int16_t sDirection, tagTTTTmpTrySt *pstTry);
UD_HIDDEN void ud_wall_mark(const int16_t *P, const int16_t *Q, size_t szEntries, int32_t R, int32_t iMapHeight,
                            int32_t iIndex, uint8_t *pucMask);
/* Border after the pixels: colour 9 when the window holds the direction, else colour n when selected. */
UD_HIDDEN void ud_window_border(const UDViewSt *v, int32_t iHolds, const tagDwrAreaMaskSt *pstMask);
/* Whether window iIndex, selected or not, takes the selected border (colour iIndex) when it does not hold the
 * direction. */
UD_HIDDEN int ud_selected_border(int32_t iSelected, int32_t iIndex);
/* The direction border alone, when the window holds the direction: over a selected border drawn before. */
UD_HIDDEN void ud_direction_border(const UDViewSt *v, int32_t iHolds);

/* ---- Set-up and control pieces --------------------------------------------------------------------------- */

typedef struct UDPtzGroupSt
{
    int32_t iCount;
    float *pfPan[2];
    float *pfTilt[2];
    int16_t *psZoom[2];
    float *pfTiltLimit;
} UDPtzGroupSt;

typedef struct UDWallGroupSt
{
    int32_t iCount;
    int16_t *psX;
    int16_t *psY;
    int16_t *psZoom;
    int16_t *psXLimit;
    int16_t *psYLimit;
} UDWallGroupSt;

/* The group of a PTZ layout (modes 2, 3, 4, 7, 8) or a wall layout (10, 11, 12); 0 for other modes. */
UD_HIDDEN int ud_ptz_group(tagDwrPtzWorkSt *pstWork, uint32_t uiMode, UDPtzGroupSt *pstGroup);
UD_HIDDEN int ud_wall_group(tagDwrPtzWorkSt *pstWork, uint32_t uiMode, UDWallGroupSt *pstGroup);
/* Window size of a PTZ or wall layout. */
UD_HIDDEN void ud_window_size(const tagDwrViewSizeSt *pstSizes, uint32_t uiMode, int32_t *piWidth, int32_t *piHeight);

/* Composed layout of a mode: size and views in id order. */
typedef struct UDLayoutViewSt
{
    int32_t iX;
    int32_t iY;
    int32_t iWidth;
    int32_t iHeight;
    uint32_t uiKind;
} UDLayoutViewSt;

typedef struct UDLayoutSt
{
    int32_t iWidth;
    int32_t iHeight;
    int32_t iCount;
    UDLayoutViewSt astView[DWR_MAX_WINDOWS];
} UDLayoutSt;

/* 0 for modes 5, 6 and modes outside 1 to 12 (nothing composed), else 1. */
UD_HIDDEN int ud_layout(uint32_t uiMode, const tagDwrViewSizeSt *pstSizes, UDLayoutSt *pstLayout);
/* Destination record of view id inside the composed frame. */
UD_HIDDEN void ud_view_image(const tagDwrUDResultSt *pstResult, const UDLayoutSt *pstLayout, int32_t iId,
                             tagDWRImageSt *pstImage);
/* Tables of the panorama view iView of a mode: the wall tables in modes 9 to 12, else the 360-degree table
 * (half of it for each view of mode 1). */
UD_HIDDEN void ud_panorama_coords(const tagDwrUDParamSt *pstHandle, uint32_t uiMode, int32_t iView,
                                  tagDwrPicDataCoordsSt *pstCoords);

/* A PTZ window is drawn selected when it is the selected or the target window. */
static inline int ud_window_selected(const tagDwrUDParamSt *h, int32_t k)
{
    return h->stCurParam.iSelected == k || h->stCurParam.iTarget == k;
}

/* Projection and wall rebuilds, on the handle's workers when it has them. */
UD_HIDDEN int32_t ud_find_angle_bands(UDPool *pstPool, tagDwrAngleWorkParmSt *pstWork, int32_t iWidth, int32_t iHeight,
                                      int32_t iStride, uint16_t usRadius, const float *pfAcosTable);
UD_HIDDEN int32_t ud_find_point_inPano_bands(UDPool *pstPool, tagDwrPanoPointWorkSt *pstWork, int32_t iWidth,
                                             int32_t iHeight, uint16_t usFocal);

/* Pan-only projection (UD_thread.c): with iTurnOnly 0 it projects like UD_find_angle_thread and keeps each
 * sample's pan-free part in pfP, pfQ (width x height floats); with 1 it only turns the kept parts to fPan. */
typedef struct UDPanBandSt
{
    UDAngleBandSt stAngle;
    float *pfP;
    float *pfQ;
    float fCosPan, fSinPan, fCosTilt, fSinTilt;
    int iTurnOnly;
} UDPanBandSt;

UD_HIDDEN void *ud_pan_band(void *pvBand);
/* The same projections as Thread_find_angle and ud_pan_band (not turn-only), 16 rays a step (UD_moving.c):
 * the same values, for CPUs where ud_moving_available. */
UD_HIDDEN void ud_moving_angle(const UDAngleBandSt *pstBand);
UD_HIDDEN void ud_moving_pan(const UDPanBandSt *pstBand);

/* One rebuild of a window's map: a projection (full, or through the pan-only cache) or a wall view. Work's
 * compositor carries it out in its own bands, each projecting the map rows it resamples; anything else runs it
 * at once on the handle's workers. */
enum
{
    UD_PROJECT_ANGLE = 1,
    UD_PROJECT_PAN = 2,
    UD_PROJECT_WALL = 3
};

typedef struct UDProjectionSt
{
    int iKind;
    float afRotation[9];
    int16_t *psSphereX;
    int16_t *psSphereY;
    int16_t *psSphereZ;
    int16_t *psMapX;
    int16_t *psMapY;
    int32_t iWidth;
    int32_t iHeight;
    int32_t iStride;
    uint16_t usRadius;
    const float *pfAcosTable;
    float fPan, fTilt; /* pan-only cache */
    float *pfP;
    float *pfQ;
    int iTurnOnly;
    int iWide;                    /* projected and turned by the wide kernels (the handle's variant) */
    tagDwrPanoPointWorkSt stWall; /* wall views: zoom, centre; maps as above */
    uint16_t usFocal;
} UDProjectionSt;

/* A wall view's rebuild in two steps: the per-column part of columns [iFirst, iEnd), then map rows
 * [iFirst, iEnd) from the per-column parts of every column. The same map as ud_projection_rows. */
UD_HIDDEN void ud_wall_columns(const UDProjectionSt *pstProjection, int32_t iFirst, int32_t iEnd, int16_t *psMapX,
                               double *pdNorm);
UD_HIDDEN void ud_wall_rows(const UDProjectionSt *pstProjection, int32_t iFirst, int32_t iEnd, const int16_t *psMapX,
                            const double *pdNorm);

/* Map rows [iFirst, iEnd) of the rebuild, in the calling thread; and the whole rebuild on four bands. */
UD_HIDDEN void ud_projection_rows(const UDProjectionSt *pstProjection, int32_t iFirst, int32_t iEnd);
UD_HIDDEN void ud_projection_run(UDPool *pstPool, const UDProjectionSt *pstProjection);

/* Hands the rebuild of window slot k to the compositor when Work is updating its maps (1), else 0. */
UD_HIDDEN int ud_accel_defer(tagDwrUDParamSt *pstHandle, int32_t iSlot, const UDProjectionSt *pstProjection);
/* Work's map update is running (1) or over (0): rebuilds are deferred only meanwhile. */
UD_HIDDEN void ud_accel_deferring(tagDwrUDParamSt *pstHandle, int iOn);
/* Carries out rebuilds still waiting for the compositor. */
UD_HIDDEN void ud_accel_settle(tagDwrUDParamSt *pstHandle);

/* The handle's pan-only cache: the kept parts of the windows of one layout at one tilt and zoom (they do not
 * depend on the window or the orientation). */
typedef struct UDPanCacheSt
{
    float *pfP;
    float *pfQ;
    int iValid;
    uint32_t uiMode;
    float fTilt;
    int16_t sZoom;
} UDPanCacheSt;

UD_HIDDEN UDPanCacheSt *ud_accel_pan_cache(const tagDwrUDParamSt *pstHandle);

/* ---- The handle's compositor (UD_accel.c) --------------------------------------------------------------- */

/* Kinds of a plan segment. */
enum
{
    UD_CODED = 0,
    UD_RAW = 1,
    UD_BLACK = 2,
    UD_EDGED = 3,    /* coded between black ends (a view's edge of the circle); the raw slot holds both lengths */
    UD_SHUFFLED = 4, /* byte-shuffle form (UD_shuffle.c): lane controls in the code slot, runs in the raw slot */
    UD_GATHERED = 5  /* byte-shuffle form for scattered samples: the raw slot holds each sample's offset less 3 */
};

/* Segments of one plane: kind, first offset, step codes and raw offsets, in fixed slots. */
typedef struct UDPlanSt
{
    uint8_t *pucKind;
    int32_t *piStart;
    uint8_t *pucCodes; /* iSamples per segment */
    int32_t *piRaw;    /* iSamples per segment */
    int32_t iSamples;
    int32_t aiStep[256]; /* offset of each step code: dx + dy * pitch */
} UDPlanSt;

/* Storage for szSegments segments of iSamples samples each over a source of pitch iPitch (1), else 0; freed
 * by ud_plan_free either way. */
UD_HIDDEN int ud_plan_alloc(UDPlanSt *p, size_t szSegments, int32_t iSamples, int32_t iPitch);
UD_HIDDEN void ud_plan_free(UDPlanSt *p);

/* ---- Plans of the 360-degree panorama layout kept by turn (UD_turn.c) ---------------------------------- */

enum
{
    UD_TURN_SLOTS = 2, /* plans kept besides the compositor's own */
    UD_TURN_SEEN = 4   /* turns resampled straight from the table lately, to know one that comes back */
};

typedef struct UDTurnKeeperSt
{
    UDPlanSt astLuma[UD_TURN_SLOTS];
    UDPlanSt astChroma[UD_TURN_SLOTS];
    int aiMade[UD_TURN_SLOTS]; /* storage allocated (on first use) */
    int aiHeld[UD_TURN_SLOTS]; /* holds the plans of aiTurn / aiRotate */
    int32_t aiTurn[UD_TURN_SLOTS];
    int aiRotate[UD_TURN_SLOTS];
    int32_t aiPieces[UD_TURN_SLOTS]; /* pieces of the frame the plans hold (they are built a few a frame) */
    uint32_t auiUsed[UD_TURN_SLOTS];
    uint32_t uiClock;
    int32_t aiSeenTurn[UD_TURN_SEEN];
    int aiSeenRotate[UD_TURN_SEEN];
    int32_t iSeen; /* entries of the ring in use */
    int32_t iSeenNext;
    size_t szLuma; /* the compositor's plan capacity: slots and compositor swap storage */
    size_t szChroma;
    int32_t iSamples; /* luma samples per segment; chroma segments hold half as many */
    int32_t iPitch;
} UDTurnKeeperSt;

UD_HIDDEN void ud_turn_keeper_init(UDTurnKeeperSt *k, size_t szLuma, size_t szChroma, int32_t iSamples, int32_t iPitch);
UD_HIDDEN void ud_turn_keeper_free(UDTurnKeeperSt *k);
/* Forgets every kept plan and every turn seen (the table or the plan form changed). */
UD_HIDDEN void ud_turn_keeper_clear(UDTurnKeeperSt *k);
/* Keeps the compositor's plans (those of turn iTurn in orientation iRotate, holding the first iPieces pieces
 * of the frame); the compositor gets storage to plan over in exchange. */
UD_HIDDEN void ud_turn_keeper_put(UDTurnKeeperSt *k, UDPlanSt *pstLuma, UDPlanSt *pstChroma, int32_t iTurn, int iRotate,
                                  int32_t iPieces);
/* Hands the compositor the kept plans of the turn and the pieces they hold (1), else leaves its plans as they
 * are (0). */
UD_HIDDEN int ud_turn_keeper_take(UDTurnKeeperSt *k, UDPlanSt *pstLuma, UDPlanSt *pstChroma, int32_t iTurn, int iRotate,
                                  int32_t *piPieces);
/* The turn, about to be resampled straight from the table, was so lately too (1: worth planning now); else
 * it is remembered (0). */
UD_HIDDEN int ud_turn_keeper_returns(UDTurnKeeperSt *k, int32_t iTurn, int iRotate);

/* The 360-degree panorama layout read by table rows: for each row of its views, the source offset of every
 * column of the stored table row it reads. A turn only moves which columns a view column takes, so a turning
 * panorama picks the offsets of a block of view columns from a short stretch of the row and reads their bytes
 * at once, as a resting plan's scattered segments do. Made on the first turning frame and kept until the
 * stored table changes or the install turns. */
typedef struct UDRingSt
{
    int32_t *piLuma; /* iRows rows of iStride offsets (-1: black); the first UD_RING_PAD columns again at the end */
    int iMade;       /* storage allocated (0: not yet; -1: it could not be) */
    int iValid;      /* the offsets hold for the stored table and orientation iRotate */
    int iRotate;
    int32_t iRows;    /* view rows */
    int32_t iColumns; /* columns of the stored table */
    int32_t iStride;  /* iColumns + UD_RING_PAD */
    /* Each view column's distance from the least column of its block (UD_RING_BLOCK columns, per view at
     * iWidest apart), and the same per chroma sample (blocks of UD_RING_BLOCK samples, the even columns). */
    uint8_t *pucPick;
    uint8_t *pucPickC;
} UDRingSt;

enum
{
    UD_RING_BLOCK = 16,   /* view columns (luma) or chroma samples whose offsets are picked together */
    UD_RING_REACH = 32,   /* columns a luma block may span: one pick from two vectors of offsets */
    UD_RING_REACH_C = 48, /* columns a chroma block may span: one pick from three */
    UD_RING_PAD = 64
};

/* Storage for the offsets of views iRows high over a table of iColumns columns, iWidest view columns per view
 * (1), else 0 (then never tried again). */
UD_HIDDEN int ud_ring_make(UDRingSt *r, int32_t iRows, int32_t iColumns, int32_t iWidest);
UD_HIDDEN void ud_ring_free(UDRingSt *r);

/* The turning 360-degree panorama layout read through the bytes of its table rows, where the source offsets of
 * the rows would not share the cache with the source. A turn only moves which column of the row a view column
 * takes, so the bytes of a whole table row (every column, in column order) are the same for every turn: per
 * frame each thread fills a buffer with the bytes of the rows of a tile of view rows through a plan of the table
 * rows (the resting plans' segments, over the columns of the rows instead of a view's), then picks the views'
 * columns from it, a block of UD_SPREAD_BLOCK columns from a fixed pattern whose base the turn moves. The plan
 * is made on the first turning frame and kept until the stored table changes or the install turns. */
typedef struct UDRingPlanSt
{
    UDPlanSt stLuma;   /* iRows rows of iSegments segments of the table row's columns */
    UDPlanSt stChroma; /* the even view rows: the chroma of every column, two segments per luma segment */
    int iMade;         /* storage allocated (0: not yet; -1: it could not be) */
    int iValid;        /* the plans hold for the stored table, orientation iRotate and the source below */
    int iRotate;
    uint16_t usSourceWidth, usSourceHeight, usSourcePitch;
    int32_t iRows;                /* view rows */
    int32_t iColumns;             /* columns of the stored table */
    int32_t iSegments;            /* luma segments per row */
    int32_t iStride;              /* bytes of a buffer row: iColumns, then its first UD_SPREAD_PAD columns again */
    uint8_t *apucTile[DWR_BANDS]; /* each thread's buffer: luma rows of a tile, then U and V rows of its even rows */
    /* Each view column's distance from the least column of its block (per view, iWidest apart), and the same
     * per chroma sample (the even columns, iWidest / 2 apart); iSpread: the views whose distances fit a pick. */
    uint8_t *pucSpread;
    uint8_t *pucSpreadC;
    int iSpread;
} UDRingPlanSt;

enum
{
    UD_SPREAD_BLOCK = 64, /* view columns picked together from two vectors of the buffer */
    UD_SPREAD_REACH = 128,
    UD_SPREAD_PAD = 128
};

/* Storage for plans of iRows view rows over a table of iColumns columns, source pitch iPitch, tiles of
 * iTileRows rows and iWidest view columns per view (1), else 0 (then never tried again). */
UD_HIDDEN int ud_ring_plan_make(UDRingPlanSt *r, int32_t iRows, int32_t iColumns, int32_t iPitch, int32_t iTileRows,
                                int32_t iWidest);
UD_HIDDEN void ud_ring_plan_free(UDRingPlanSt *r);

/* The 360-degree table computed instead of read. Init's table holds, in row t and logical column k, the point
 * (trunc(R[t] * Dx[k]), trunc(R[t] * Dy[k])) from the circle's centre: R the row's distance from the centre in
 * pixels, (Dx, Dy) the column's direction. A turning panorama's views get each sample's source offset from their
 * row's distance and their column's direction, which a turn only moves along the columns: no table entry is read.
 * Used while the stored table is Init's, turned (checked again after anything may have changed it), by the AVX2
 * variant, which reads a tile's offsets as it reads resting plans. */
typedef struct UDFormulaSt
{
    float *pfRadius; /* per table row */
    float *pfDirX;   /* per logical column */
    float *pfDirY;
    float *pfColX; /* this frame's direction of each column of up to two views, iStride apart */
    float *pfColY;
    /* Each thread's gather indices of a tile (ud_gather_bytes): iTileRows luma rows of iStride, then as many
     * chroma rows of iStride / 2. */
    int32_t *apiTile[DWR_BANDS];
    int aiHolds[DWR_BANDS]; /* the check's verdict on each band's share of the table rows */
    int iMade;              /* storage allocated (0: not yet; -1: it could not be) */
    int iState;             /* the stored table is Init's turned by iTurn (1), is not (-1), unchecked (0) */
    int32_t iTurn;          /* stored column c holds logical column (c + iTurn) mod iColumns */
    int32_t iRows;
    int32_t iColumns;
    int32_t iStride; /* the widest view's columns rounded up to 64 */
    int32_t iTileRows;
} UDFormulaSt;

/* Storage and the distances and directions of Init's table for a radius of iRadius (1), else 0 (then never tried
 * again, as when the stored table's shape is not Init's). */
UD_HIDDEN int ud_formula_make(UDFormulaSt *f, const tagDwr360WorkSt *pstWork, int32_t iRadius, int32_t iWidest,
                              int32_t iTileRows);
UD_HIDDEN void ud_formula_free(UDFormulaSt *f);
/* Finds how far the stored table is turned from Init's by its first row (sets iTurn): 1 when it is found. */
UD_HIDDEN int ud_formula_find_turn(UDFormulaSt *f, const tagDwr360WorkSt *pstWork);
/* Stored rows [iFirst, iEnd) are Init's turned by iTurn: 1, else 0. */
UD_HIDDEN int ud_formula_rows_hold(const UDFormulaSt *f, const tagDwr360WorkSt *pstWork, int32_t iFirst, int32_t iEnd);

/* ---- Byte-shuffle plans (UD_shuffle.c) -------------------------------------------------------------------- *
 * Segments whose samples come from a few runs of nearby source bytes are decoded with one masked load per run
 * and one byte permutation per 64 bytes of runs (AVX-512 VBMI); segments whose samples are scattered over many
 * source lines, with gathers. Lanes no run feeds are black. */

/* The byte-shuffle decoders run on this CPU (1), else 0. A handle asks when it is made. */
UD_HIDDEN int ud_shuffle_available(void);
/* Turns segment szSegment of plan p (n samples) into a byte-shuffle form (UD_SHUFFLED or UD_GATHERED) when
 * one fits and costs less than the portable decoder: 1 when it did. Black segments stay as they are. */
UD_HIDDEN int ud_shuffle_reform(UDPlanSt *p, size_t szSegment, int32_t n);
/* Decodes a segment of either byte-shuffle form, n samples, into dst (luma, black 0), or into du and dv (chroma, both
 * planes from one plan, black 128). */
UD_HIDDEN void ud_shuffle_luma(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *src, uint8_t *dst);
UD_HIDDEN void ud_shuffle_chroma(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *su, const uint8_t *sv,
                                 uint8_t *du, uint8_t *dv);
/* Turns segment szSegment of plan p (n samples) into the gather form when every sample lies at offset 3 or more:
 * 1 when it did. For CPUs with AVX2 only, which read that form faster than the portable decoder. */
UD_HIDDEN int ud_gather_reform(UDPlanSt *p, size_t szSegment, int32_t n);
/* Decode a segment of the gather form as ud_shuffle_luma and ud_shuffle_chroma do, 32 samples a step in AVX2. */
UD_HIDDEN void ud_gather_luma8(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *src, uint8_t *dst);
UD_HIDDEN void ud_gather_chroma8(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *su, const uint8_t *sv,
                                 uint8_t *du, uint8_t *dv);
/* n samples read the same way from indices in the gather form's terms (offset less 3; a negative one's lane is
 * black: 0, or 128 for chroma), into dst. */
UD_HIDDEN void ud_gather_bytes(const int32_t *piIndex, int32_t n, const uint8_t *src, uint8_t *dst, int iChroma);
/* Asks for the source lines of a segment of the run form (UD_SHUFFLED; the gather form's are asked for where the
 * plans are read). */
UD_HIDDEN void ud_shuffle_prefetch(const UDPlanSt *p, size_t szSegment, const uint8_t *src);
/* View columns [0, iWidth) from a row of luma source offsets (-1: black): column j reads offset
 * piRow[piCols[j]], picked per block from the columns after the block's least one (the last column's when the
 * columns run backwards; pucPick: each column's distance from it). The chroma form fills the even columns'
 * samples of both planes from the chroma offsets of those luma offsets over luma pitch iPitch (pucPickC: their
 * distances, blocks of UD_RING_BLOCK samples). */
UD_HIDDEN void ud_shuffle_pick(const int32_t *piRow, const int32_t *piCols, const uint8_t *pucPick, int32_t iWidth,
                               int iBackwards, const uint8_t *pucSrc, uint8_t *pucDst);
UD_HIDDEN void ud_shuffle_pick_chroma(const int32_t *piRow, const int32_t *piCols, const uint8_t *pucPickC,
                                      int32_t iWidth, int iBackwards, int32_t iPitch, const uint8_t *pucU,
                                      const uint8_t *pucV, uint8_t *pucDu, uint8_t *pucDv);
/* View columns [0, iWidth) from a buffer row of bytes: column j takes byte piCols[j], picked per block of
 * UD_SPREAD_BLOCK columns from the bytes after the block's least column (pucSpread: each column's distance from
 * it, below UD_SPREAD_REACH; the row holds UD_SPREAD_PAD bytes past its columns). The chroma form fills the even
 * columns' samples of both planes (pucSpreadC: their distances from the same least column). */
UD_HIDDEN void ud_shuffle_spread(const uint8_t *pucRow, const int32_t *piCols, const uint8_t *pucSpread, int32_t iWidth,
                                 int iBackwards, uint8_t *pucDst);
UD_HIDDEN void ud_shuffle_spread_chroma(const uint8_t *pucU, const uint8_t *pucV, const int32_t *piCols,
                                        const uint8_t *pucSpreadC, int32_t iWidth, int iBackwards, uint8_t *pucDu,
                                        uint8_t *pucDv);

/* Source planes of one frame: the circle band, 2r rows, centre at row r. */
typedef struct UDSourceSt
{
    const uint8_t *pucY;
    const uint8_t *pucU;
    const uint8_t *pucV;
    uint16_t usWidth;
    uint16_t usPitch;
    uint16_t usHeight;
} UDSourceSt;

/* ---- Wide kernels of moving windows (UD_moving.c) ------------------------------------------------------- */

/* The CPU runs the wide kernels (AVX-512 F, BW, VL, DQ and BMI2): 1, else 0. A handle asks when it is made. */
UD_HIDDEN int ud_moving_available(void);

/* The pan-only turn of szSamples kept samples, with the same values as ud_pan_band's turn. */
UD_HIDDEN void ud_moving_turn(const float *pfP, const float *pfQ, size_t szSamples, float fCosPan, float fSinPan,
                              uint16_t usRadius, int16_t *psU, int16_t *psV);
/* A thread's coverage mask (iSide squared cells) is followed by its row record, so that readying the mask and
 * forming the shared one visit only the rows that matter: iSide bytes with the bits each mask row may hold (never
 * fewer than it holds), then iSide bytes set for the rows changed since the shared mask was last formed. */
static inline uint8_t *ud_mask_rows(uint8_t *pucMask, int32_t iSide)
{
    return pucMask + (size_t)iSide * (size_t)iSide;
}

/* Notes that bit was set in row iRow of a thread's coverage mask. */
static inline void ud_mask_row_marked(uint8_t *pucMask, int32_t iSide, int32_t iRow, uint8_t ucBit)
{
    uint8_t *rows = ud_mask_rows(pucMask, iSide);
    rows[iRow] |= ucBit;
    rows[iSide + iRow] = 1;
}

/* The variant a handle made now runs (DWR_ISA_*): the widest the CPU runs, or the one DWR_ISA names if the CPU
 * runs it, else the widest it runs below that one (UD_isa.c). */
UD_HIDDEN int32_t ud_isa_chosen(void);

UD_HIDDEN int32_t ud_accel_create(tagDwrUDParamSt *pstHandle);
UD_HIDDEN void ud_accel_destroy(tagDwrUDParamSt *pstHandle);
UD_HIDDEN UDPool *ud_accel_pool(const tagDwrUDParamSt *pstHandle);
/* The map of window slot k was rebuilt; the output, the mask or the tables changed behind the compositor. */
UD_HIDDEN void ud_accel_window_changed(tagDwrUDParamSt *pstHandle, int32_t iSlot);
UD_HIDDEN void ud_accel_invalidate(tagDwrUDParamSt *pstHandle);
/* Whether window k takes a source pixel from mask cell (iCol, iRow), inside the mask, in the last frame: the mask's
 * bit, or for a window whose coverage Work owes, found from its map. */
UD_HIDDEN int ud_accel_covers(const tagDwrUDParamSt *pstHandle, int32_t k, int32_t iCol, int32_t iRow);
/* Marks the coverage Work owes for the given windows (bits) into the masks: their maps are about to change
 * outside a frame. */
UD_HIDDEN void ud_accel_pay(tagDwrUDParamSt *pstHandle, uint32_t uiWindows);
/* Composes the frame of the mode: the same bytes and bookkeeping as UD_fill_image. */
UD_HIDDEN int32_t ud_accel_compose(tagDwrUDParamSt *pstHandle, const UDSourceSt *pstSource, uint32_t uiMode,
                                   uint32_t uiInstall, int16_t sDirection);

/* Shared by UD_fill_image and the compositor: clears the contour, sets the selection marks. */
UD_HIDDEN void ud_contour_reset(tagCorrectContourSt *c);
/* The same, but the first iKept points (put this frame already) stay. */
UD_HIDDEN void ud_contour_reset_after(tagCorrectContourSt *c, int32_t iKept);

#endif /* DWR_UD_INTERNAL_H */
