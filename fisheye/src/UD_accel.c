/*
 * The handle's compositor, used by Work. It writes the same bytes and keeps the same bookkeeping as
 * UD_fill_image, but per frame it only resamples:
 *
 * - Each view has a resampling plan: its rows cut into segments of up to UD_SEGMENT samples, each segment
 *   either coded (the offset of its first source byte, then one byte per sample giving the step to the next
 *   source position, at most 8 pixels each way), raw (the offset of every source byte, -1 for black) or
 *   black. Chroma samples have plans of their own. A view's plan is rebuilt from its table only when that
 *   table changed (a window moved, the panorama turned, the layout or orientation changed), so a frame that
 *   changes nothing reads about one plan byte per output sample.
 * - The bands are the four row bands of every view, run on the handle's worker threads in one dispatch; each
 *   band walks its rows in tiles of UD_TILE_ROWS rows, so neighbouring samples find their source in cache.
 * - Each band marks the coverage of the windows it resamples in a mask of its own, noting the rows it marks;
 *   the shared mask is the union of the four, formed again only in the rows that changed since the last one.
 * - Only output bytes outside the composed frame that an earlier frame wrote are cleared, and rows no view
 *   covers are blackened when the layout changes.
 * - The windows' outline points go into the contour from the pieces, each taking those of the map rows it
 *   passes; the calling thread, which waits for the last piece before its bookkeeping, only reads the corners.
 */
#include "UD_internal.h"

#include <immintrin.h>
#include <stdlib.h>
#include <string.h>

enum
{
    UD_SEGMENT = 64,        /* luma samples per segment; chroma segments hold half as many */
    UD_TILE_ROWS = 16,      /* rows of a band walked together */
    UD_RING_PLAN_AHEAD = 2, /* segments between the prefetch of a table-row plan's lines and its decoding */
    UD_PIECES = 16,         /* pieces of a frame that the handle's threads claim as they come free */
    UD_AHEAD = 96,          /* samples between a source line's prefetch and its use */
    UD_STEP_BLOCK = 256,    /* columns of a moving PTZ window copied across a tile's rows at a time */
    UD_FORMULA_ROWS = 32,   /* rows of a computed panorama's tile */
    UD_FORMULA_BLOCK = 128, /* columns of a computed panorama's tile read across its rows at a time */
    UD_STEP_NONE = 0x88     /* the code of a step of (0, 0) */
};

/* Source positions of one view row, filled before the row's segments are coded. */
typedef struct UDRowSt
{
    int32_t *piX;
    int32_t *piY;
    uint8_t *pucInside;
} UDRowSt;

/* One view of the frame being composed, with the geometry the kernels would use for it. */
/* What a view's band does this frame. */
enum
{
    UD_KEEP = 0,   /* resample through the plan */
    UD_BUILD = 1,  /* build the plan from the view's table, then resample through it */
    UD_DIRECT = 2, /* the table moved this frame: resample straight from it and build the plan when it rests */
    /* The 360-degree panorama layout, planned a few pieces a frame: pieces below iPlanned through the plan,
     * those up to iPlanEnd built, the rest straight from the table. */
    UD_PART = 3
};

typedef struct UDJobViewSt
{
    UDLayoutViewSt stPlace;
    int iAction;
    int iWindow;        /* PTZ or wall window (mask bit) */
    size_t szLuma;      /* first luma segment of the view */
    size_t szChroma;    /* first chroma segment */
    int32_t iSegments;  /* segments per row */
    const int16_t *psU; /* PTZ and wall windows: their map slot */
    const int16_t *psV;
    UDOriginBandSt stOrigin;
    UDWallBandSt stWall;
    UDPanoFillBandSt stPano;
    const int32_t *piCols; /* panorama: stored table column of each view column */
    int32_t iPlanned;      /* UD_PART: pieces the plan holds, and up to which it is built */
    int32_t iPlanEnd;
    const UDProjectionSt *pstProjection; /* a window whose map this frame's bands rebuild first */
    tagDWRImageSt stDst;
} UDJobViewSt;

typedef struct UDComposeJobSt
{
    tagDwrUDParamSt *pstHandle;
    struct UDAccel *pstAccel;
    UDSourceSt stSource;
    UDLayoutSt stLayout;
    UDJobViewSt astView[DWR_MAX_WINDOWS];
    int32_t iWindows; /* PTZ or wall windows of the layout */
    int iWall;
    int iRotate;
    int iFullReset;             /* new layout or orientation: every plan and band mask starts again */
    uint8_t ucDirtyBits;        /* windows whose coverage is marked again */
    int aiMaskReady[DWR_BANDS]; /* thread masks made ready for this frame (each written by its thread only) */
    uint8_t ucOutlined;         /* moving windows whose panorama outline the pieces convert as they project its rows */
    /* The turning 360-degree panorama layout reads through the source offsets of its table rows (1), through the
     * bytes of its table rows (2), or straight from the table (0). */
    int iRing;
    int iFormula; /* the turning 360-degree panorama's views are computed from the table's formula */
    /* The pieces put the windows' outline points into the contour (window k's aiWalkCount[k] points from
     * aiWalkAt[k] on); the calling thread then only reads the corners. */
    int iWalked;
    int32_t aiWalkAt[DWR_MAX_WINDOWS];
    int32_t aiWalkCount[DWR_MAX_WINDOWS];
    int16_t *psContourX;
    int16_t *psContourY;
    uint32_t uiWalkCopied; /* resting windows whose points are copied from their last walk instead */
    uint8_t ucBordered;    /* windows whose selected border the pieces draw with their rows */
    int32_t iRadius;
    int32_t iMaskSide;
    int32_t iBlackTop; /* rows no view covers: [0, top) and [bottom, H) */
    int32_t iBlackBottom;
    uint8_t *pucOutY;
    uint8_t *pucOutU;
    uint8_t *pucOutV;
    /* The union of the threads' coverage masks, run on the workers while the calling thread does the
     * bookkeeping (which reads no mask): its bands, whether every row is united, and whether it is under way. */
    struct UDComposeBandSt
    {
        struct UDComposeJobSt *pstJob;
        int32_t iBand;
    } astMergeBand[DWR_BANDS];
    UDBandRunSt stMerge;
    int iMergeAll;
    int iMerging;
} UDComposeJobSt;

typedef struct UDComposeBandSt UDComposeBandSt;

/* The coverage of a window copied straight from its map (a moving one, in the eight-sample steps) is owed: no cell
 * is marked while the frame is composed, and the cells are found from the map when something reads them. The hit
 * test asks for one cell a frame at most (ud_accel_covers), UD_coverage for the whole mask; before the map changes
 * outside a frame, the cells are marked into the masks (ud_accel_pay). Marking every sample's cell as it was copied
 * took about a fifth of a frame with a moving PTZ window among a resting panorama (3000 x 3000 frames, AVX2). */
typedef struct UDOwedSt
{
    int iWall;
    const int16_t *psU; /* PTZ window: its map's offsets */
    const int16_t *psV;
    int32_t iRadius;
    UDWallBandSt stWall; /* wall window: its map and wall-map sides */
    size_t szEntries;
} UDOwedSt;

struct UDAccel
{
    UDPool *pstPool;
    UDPlanSt stLuma;
    UDPlanSt stChroma;
    UDRowSt astRow[DWR_BANDS];
    int32_t *piPanoCols; /* stored table column per column of up to two panorama views */
    int32_t iWidest;
    int iKeyValid; /* the plans belong to uiKeyMode / iKeyRotate */
    uint32_t uiKeyMode;
    int iKeyRotate;
    uint32_t uiPlanValid;  /* views (by id) whose plan matches their table */
    int32_t iLastTurn;     /* deferred panorama turn of the previous frame */
    int32_t iPanoPieces;   /* pieces of the 360-degree panorama layout the plans hold (that layout only) */
    uint32_t uiDirtySlots; /* window maps rebuilt since the previous frame */
    /* Offset in the circle band of every entry of the stored 360-degree table (-1: outside the band), for
     * resampling a turning panorama without building its plan. Built when first needed. */
    int32_t *piPanoOffsets;
    int iPanoOffsetsValid;
    UDTurnKeeperSt stTurns;  /* plans of the 360-degree panorama layout kept by turn */
    UDRingSt stRing;         /* the 360-degree panorama layout's table rows coded whole, for any turn */
    UDRingPlanSt stRingPlan; /* the same rows planned, for tables whose offsets do not share the cache */
    UDFormulaSt stFormula;   /* the 360-degree table's samples computed, for any turn (the AVX2 variant) */
    uint8_t *apucBandMask[DWR_BANDS];
    int iMaskSynced; /* the shared mask is the union of the band masks */
    int iMaskZero;   /* the shared mask is all zero */
    uint8_t ucOwed;  /* windows whose coverage neither mask holds yet (UDOwedSt) */
    UDOwedSt astOwed[8];
    size_t szUsedY; /* output bytes an earlier frame may have written */
    size_t szUsedUV;
    UDPanCacheSt stPanCache;
    int iShuffle;                  /* plans are built in the byte-shuffle form where segments fit it */
    int iGather;                   /* plans are built in the gather form and read by eight-lane gathers (AVX2) */
    int iWide;                     /* moving windows are projected by the wide kernels (UD_moving.c) */
    int iVex;                      /* moving windows are copied by the three-operand steps */
    int32_t iIsa;                  /* DWR_ISA_*: the variant chosen when the handle was made */
    int iTurnReader;               /* DWR_TURN_*: how a turning panorama is read */
    UDOutlineMemoSt astOutline[6]; /* the 360-degree panorama's outline of each PTZ window */
    /* Every window's last walk, as the pieces put it into the contour: a window that rests has its points copied
     * from here (a line per few points) instead of walked again down its map's edge columns (two lines a row). */
    int16_t *psWalkX;
    int16_t *psWalkY;
    uint32_t uiWalkKept; /* windows whose last walk the copy holds, from aiWalkKeptAt on */
    int32_t aiWalkKeptAt[DWR_MAX_WINDOWS];
    int32_t aiWalkKeptCount[DWR_MAX_WINDOWS];
    /* Per-column parts of the wall windows rebuilt this frame, iWidest columns per window slot. */
    int16_t *psWallColumns;
    double *pdWallNorms;
    /* Map rebuilds handed over by Work's map update, carried out by the bands that resample the windows. */
    int iDeferring;
    uint32_t uiPending;
    UDProjectionSt astPending[8];
    UDComposeJobSt stJob;
};

/* Runs pfnBand once on each of the handle's threads, band t of the job on thread t. */
static void ud_run_job_bands(UDComposeJobSt *job, void *(*pfnBand)(void *))
{
    UDComposeBandSt bands[DWR_BANDS];
    for (int t = 0; t < DWR_BANDS; ++t)
        bands[t] = (UDComposeBandSt){job, t};
    ud_run_bands(job->pstAccel->pstPool, pfnBand, bands, sizeof(bands[0]));
}

/* ---- Set-up ------------------------------------------------------------------------------------------------ */

static int32_t ud_segments_per_row(int32_t iWidth)
{
    return (iWidth + UD_SEGMENT - 1) / UD_SEGMENT;
}

/* Largest segment counts of any layout, and the widest composed frame. */
static void ud_plan_capacity(const tagDwrViewSizeSt *pstSizes, size_t *pszLuma, size_t *pszChroma, int32_t *piWidest)
{
    *pszLuma = *pszChroma = 0;
    *piWidest = 0;
    for (uint32_t mode = 1; mode <= 12; ++mode) {
        UDLayoutSt l;
        if (!ud_layout(mode, pstSizes, &l))
            continue;
        size_t luma = 0, chroma = 0;
        for (int32_t id = 0; id < l.iCount; ++id) {
            luma += (size_t)l.astView[id].iHeight * (size_t)ud_segments_per_row(l.astView[id].iWidth);
            chroma += (size_t)(l.astView[id].iHeight / 2) * (size_t)ud_segments_per_row(l.astView[id].iWidth);
        }
        *pszLuma = luma > *pszLuma ? luma : *pszLuma;
        *pszChroma = chroma > *pszChroma ? chroma : *pszChroma;
        *piWidest = l.iWidth > *piWidest ? l.iWidth : *piWidest;
    }
}

int ud_plan_alloc(UDPlanSt *p, size_t szSegments, int32_t iSamples, int32_t iPitch)
{
    const size_t n = szSegments > 0 ? szSegments : 1;
    p->iSamples = iSamples;
    p->pucKind = malloc(n);
    p->piStart = malloc(n * sizeof(int32_t));
    p->pucCodes = ud_alloc_large(n * (size_t)iSamples, 0);
    p->piRaw = ud_alloc_large(n * (size_t)iSamples * sizeof(int32_t), 0);
    for (int32_t code = 0; code < 256; ++code)
        p->aiStep[code] = ((code & 15) - 8) + ((code >> 4) - 8) * iPitch;
    return p->pucKind && p->piStart && p->pucCodes && p->piRaw;
}

void ud_plan_free(UDPlanSt *p)
{
    free(p->pucKind);
    free(p->piStart);
    free(p->pucCodes);
    free(p->piRaw);
}

int32_t ud_accel_create(tagDwrUDParamSt *h)
{
    struct UDAccel *a = calloc(1, sizeof(*a));
    if (a == NULL)
        return DWR_STATUS_NO_MEMORY;
    h->pstAccel = a;
    size_t luma, chroma;
    ud_plan_capacity(h->pstSizes, &luma, &chroma, &a->iWidest);
    const int32_t widest = a->iWidest > 0 ? a->iWidest : 1;
    const size_t side = (size_t)UD_maskSide((int32_t)h->uiRadius), cells = side * side;
    int ok = ud_plan_alloc(&a->stLuma, luma, UD_SEGMENT, (int32_t)h->uiPitch) &&
             ud_plan_alloc(&a->stChroma, chroma, UD_SEGMENT / 2, (int32_t)(h->uiPitch / 2));
    a->piPanoCols = malloc((size_t)(2 * widest) * sizeof(int32_t));
    a->piPanoOffsets =
        ud_alloc_large((size_t)h->pst360Work->usWidth * (size_t)h->pst360Work->usHeight * sizeof(int32_t), 0);
    ok = ok && a->piPanoCols && a->piPanoOffsets;
    ud_turn_keeper_init(&a->stTurns, luma, chroma, UD_SEGMENT, (int32_t)h->uiPitch);
    size_t window = 0;
    for (uint32_t mode = 2; mode <= 8; ++mode) {
        int32_t w = 0, hh = 0;
        ud_window_size(h->pstSizes, mode, &w, &hh);
        window = (size_t)w * (size_t)hh > window ? (size_t)w * (size_t)hh : window;
    }
    a->stPanCache.pfP = ud_alloc_large(window * sizeof(float), 0);
    a->stPanCache.pfQ = ud_alloc_large(window * sizeof(float), 0);
    ok = ok && a->stPanCache.pfP && a->stPanCache.pfQ;
    a->psWallColumns = malloc((size_t)(8 * widest) * sizeof(int16_t));
    a->pdWallNorms = malloc((size_t)(8 * widest) * sizeof(double));
    ok = ok && a->psWallColumns && a->pdWallNorms;
    for (int k = 0; k < 6; ++k) {
        UDOutlineMemoSt *m = &a->astOutline[k];
        m->psX = malloc(DWR_CONTOUR_POINTS * sizeof(int16_t));
        m->psY = malloc(DWR_CONTOUR_POINTS * sizeof(int16_t));
        m->pdAzimuth = malloc(DWR_CONTOUR_POINTS * sizeof(double));
        m->piRow = malloc(DWR_CONTOUR_POINTS * sizeof(int32_t));
        m->piViewRow = malloc(DWR_CONTOUR_POINTS * sizeof(int32_t));
        m->piViewCol = malloc(DWR_CONTOUR_POINTS * sizeof(int32_t));
        m->iCount = -1;
        ok = ok && m->psX && m->psY && m->pdAzimuth && m->piRow && m->piViewRow && m->piViewCol;
    }
    a->psWalkX = malloc(DWR_CONTOUR_POINTS * sizeof(int16_t));
    a->psWalkY = malloc(DWR_CONTOUR_POINTS * sizeof(int16_t));
    ok = ok && a->psWalkX && a->psWalkY;
    for (int t = 0; t < DWR_BANDS; ++t) {
        /* The mask's cells, then its row record (ud_mask_rows). */
        a->apucBandMask[t] = calloc(cells + 2 * side + 1, 1);
        a->astRow[t].piX = malloc((size_t)widest * sizeof(int32_t));
        a->astRow[t].piY = malloc((size_t)widest * sizeof(int32_t));
        a->astRow[t].pucInside = malloc((size_t)widest);
        ok = ok && a->apucBandMask[t] && a->astRow[t].piX && a->astRow[t].piY && a->astRow[t].pucInside;
    }
    if (!ok || ud_pool_create(&a->pstPool) != DWR_STATUS_OK) {
        ud_accel_destroy(h);
        return DWR_STATUS_NO_MEMORY;
    }
    a->iIsa = ud_isa_chosen();
    a->iVex = a->iIsa >= DWR_ISA_AVX2;
    a->iShuffle = a->iIsa >= DWR_ISA_AVX512;
    a->iGather = a->iIsa == DWR_ISA_AVX2;
    a->iWide = a->iIsa >= DWR_ISA_AVX512;
    ud_accel_invalidate(h);
    /* Init leaves the output cleared. */
    a->szUsedY = 0;
    a->szUsedUV = 0;
    return DWR_STATUS_OK;
}

void ud_accel_destroy(tagDwrUDParamSt *h)
{
    struct UDAccel *a = h->pstAccel;
    if (a == NULL)
        return;
    ud_pool_destroy(a->pstPool);
    ud_plan_free(&a->stLuma);
    ud_plan_free(&a->stChroma);
    ud_turn_keeper_free(&a->stTurns);
    ud_ring_free(&a->stRing);
    ud_ring_plan_free(&a->stRingPlan);
    ud_formula_free(&a->stFormula);
    free(a->piPanoCols);
    free(a->piPanoOffsets);
    free(a->stPanCache.pfP);
    free(a->stPanCache.pfQ);
    free(a->psWallColumns);
    free(a->pdWallNorms);
    free(a->psWalkX);
    free(a->psWalkY);
    for (int k = 0; k < 6; ++k) {
        free(a->astOutline[k].psX);
        free(a->astOutline[k].psY);
        free(a->astOutline[k].pdAzimuth);
        free(a->astOutline[k].piRow);
        free(a->astOutline[k].piViewRow);
        free(a->astOutline[k].piViewCol);
    }
    for (int t = 0; t < DWR_BANDS; ++t) {
        free(a->apucBandMask[t]);
        free(a->astRow[t].piX);
        free(a->astRow[t].piY);
        free(a->astRow[t].pucInside);
    }
    free(a);
    h->pstAccel = NULL;
}

void ud_accel_deferring(tagDwrUDParamSt *h, int iOn)
{
    if (h->pstAccel)
        h->pstAccel->iDeferring = iOn;
}

int ud_accel_defer(tagDwrUDParamSt *h, int32_t iSlot, const UDProjectionSt *p)
{
    struct UDAccel *a = h->pstAccel;
    if (a == NULL || !a->iDeferring || iSlot < 0 || iSlot >= 8)
        return 0;
    a->astPending[iSlot] = *p;
    a->astPending[iSlot].iWide = a->iWide;
    a->uiPending |= 1u << iSlot;
    return 1;
}

void ud_accel_settle(tagDwrUDParamSt *h)
{
    struct UDAccel *a = h->pstAccel;
    if (a == NULL)
        return;
    ud_accel_pay(h, a->uiPending);
    for (int32_t k = 0; k < 8; ++k)
        if ((a->uiPending >> k) & 1u)
            ud_projection_run(a->pstPool, &a->astPending[k]);
    a->uiPending = 0;
}

int32_t UD_isa_level(const tagDwrUDParamSt *h)
{
    return h != NULL && h->pstAccel != NULL ? h->pstAccel->iIsa : -1;
}

int32_t UD_set_turn_reader(tagDwrUDParamSt *h, int32_t iReader)
{
    if (h == NULL || h->pstAccel == NULL || iReader < DWR_TURN_CHOSEN || iReader > DWR_TURN_COMPUTED)
        return 1;
    h->pstAccel->iTurnReader = iReader;
    return 0;
}

UDPanCacheSt *ud_accel_pan_cache(const tagDwrUDParamSt *h)
{
    return h->pstAccel ? &h->pstAccel->stPanCache : NULL;
}

UDPool *ud_accel_pool(const tagDwrUDParamSt *h)
{
    return h->pstAccel ? h->pstAccel->pstPool : NULL;
}

void ud_accel_window_changed(tagDwrUDParamSt *h, int32_t iSlot)
{
    if (h->pstAccel && iSlot >= 0 && iSlot < 8)
        h->pstAccel->uiDirtySlots |= 1u << iSlot;
}

void ud_accel_invalidate(tagDwrUDParamSt *h)
{
    struct UDAccel *a = h->pstAccel;
    if (a == NULL)
        return;
    a->iKeyValid = 0;
    a->uiPlanValid = 0;
    a->iPanoPieces = 0;
    a->iPanoOffsetsValid = 0;
    ud_turn_keeper_clear(&a->stTurns);
    a->stRing.iValid = 0;
    a->stRingPlan.iValid = 0;
    a->stFormula.iState = 0;
    a->iMaskSynced = 0;
    a->iMaskZero = 0;
    a->ucOwed = 0;
    a->uiWalkKept = 0;
    a->szUsedY = DWR_OUTPUT_Y_BYTES;
    a->szUsedUV = DWR_OUTPUT_UV_BYTES;
}

/* ---- Plans ------------------------------------------------------------------------------------------------ */

/* Codes one segment of n samples from their source positions (stride: every stride-th entry of the row): black
 * when no sample is inside the source, coded when the inside ones are one run of short steps (with black ends
 * when the run does not fill the segment), else raw. */
static void ud_code_segment(const UDPlanSt *p, size_t szSegment, const UDRowSt *row, int32_t iFirst, int32_t n,
                            int32_t iStride, int32_t iShift, int32_t iPitch)
{
#define UD_INSIDE(s) (row->pucInside[iFirst + (s)*iStride])
    int32_t lead = 0, end = n;
    while (lead < n && !UD_INSIDE(lead))
        ++lead;
    if (lead == n) {
        p->pucKind[szSegment] = UD_BLACK;
        return;
    }
    while (!UD_INSIDE(end - 1))
        --end;
    uint8_t *codes = p->pucCodes + szSegment * (size_t)p->iSamples;
    int near = 1;
    int32_t px = row->piX[iFirst + lead * iStride] >> iShift, py = row->piY[iFirst + lead * iStride] >> iShift;
    codes[lead] = UD_STEP_NONE;
    for (int32_t s = lead + 1; s < end && near; ++s) {
        const int32_t x = row->piX[iFirst + s * iStride] >> iShift, y = row->piY[iFirst + s * iStride] >> iShift;
        const uint32_t dx = (uint32_t)(x - px + 8), dy = (uint32_t)(y - py + 8);
        near = UD_INSIDE(s) && dx < 16 && dy < 16;
        codes[s] = (uint8_t)(dx | (dy << 4));
        px = x;
        py = y;
    }
#undef UD_INSIDE
    int32_t *raw = p->piRaw + szSegment * (size_t)p->iSamples;
    if (near) {
        p->pucKind[szSegment] = (lead == 0 && end == n) ? UD_CODED : UD_EDGED;
        p->piStart[szSegment] =
            (row->piY[iFirst + lead * iStride] >> iShift) * iPitch + (row->piX[iFirst + lead * iStride] >> iShift);
        raw[0] = lead;
        raw[1] = end;
        return;
    }
    p->pucKind[szSegment] = UD_RAW;
    for (int32_t s = 0; s < n; ++s) {
        const int32_t e = iFirst + s * iStride;
        raw[s] = row->pucInside[e] ? (row->piY[e] >> iShift) * iPitch + (row->piX[e] >> iShift) : -1;
    }
}

/* Source position of sample j of a view row, for the segment coder; PTZ and wall windows also mark the
 * coverage of the sample on the way (marking twice is harmless). */
typedef void (*UDPositionFn)(void *pvContext, int32_t j, int32_t *px, int32_t *py);

/* Codes segment s of view row i from the positions the function gives: the common case (every sample inside
 * the source, every step short) is coded in one pass; any other segment is coded again from positions kept in
 * the row. Inlined with each position function, so the pass keeps its state in registers. */
static inline __attribute__((always_inline)) void ud_code_segment_of(const UDComposeJobSt *job, const UDJobViewSt *v,
                                                                     const UDRowSt *row, int32_t i, int32_t s,
                                                                     int32_t iColumns, UDPositionFn position,
                                                                     void *pvContext)
{
    const struct UDAccel *acc = job->pstAccel;
    const int32_t w = v->stPlace.iWidth, pitch = job->stSource.usPitch, rows = job->stSource.usHeight;
    const int32_t first = s * UD_SEGMENT, count = (w - first) < UD_SEGMENT ? (w - first) : UD_SEGMENT;
    const size_t segL = v->szLuma + (size_t)i * (size_t)v->iSegments + (size_t)s;
    const size_t segC = v->szChroma + (size_t)(i / 2) * (size_t)v->iSegments + (size_t)s;
    const int chroma = (i & 1) == 0;
    uint8_t *codes = acc->stLuma.pucCodes + segL * UD_SEGMENT;
    /* Odd rows have no chroma samples: their chroma codes go nowhere. */
    uint8_t unused[UD_SEGMENT / 2];
    uint8_t *codesC = chroma ? acc->stChroma.pucCodes + segC * (UD_SEGMENT / 2) : unused;
    int32_t x0, y0;
    position(pvContext, first, &x0, &y0);
    int32_t px = x0, py = y0, qx = x0 >> 1, qy = y0 >> 1;
    uint32_t all = 1, near = 1, nearC = 1;
    /* Samples in pairs: the even one also gives the chroma sample. Segments hold an even count. */
    for (int32_t j = 0; j < count; j += 2) {
        int32_t x, y, x1, y1;
        position(pvContext, first + j, &x, &y);
        position(pvContext, first + j + 1, &x1, &y1);
        all &= ((uint32_t)x < (uint32_t)iColumns) & ((uint32_t)y < (uint32_t)rows) &
               ((uint32_t)x1 < (uint32_t)iColumns) & ((uint32_t)y1 < (uint32_t)rows);
        const uint32_t dx = (uint32_t)(x - px + 8), dy = (uint32_t)(y - py + 8);
        const uint32_t dx1 = (uint32_t)(x1 - x + 8), dy1 = (uint32_t)(y1 - y + 8);
        near &= (dx | dy | dx1 | dy1) < 16;
        codes[j] = (uint8_t)(dx | (dy << 4));
        codes[j + 1] = (uint8_t)(dx1 | (dy1 << 4));
        px = x1;
        py = y1;
        const uint32_t cdx = (uint32_t)((x >> 1) - qx + 8), cdy = (uint32_t)((y >> 1) - qy + 8);
        nearC &= (cdx | cdy) < 16;
        codesC[j >> 1] = (uint8_t)(cdx | (cdy << 4));
        qx = x >> 1;
        qy = y >> 1;
    }
    if (all && near) {
        acc->stLuma.pucKind[segL] = UD_CODED;
        acc->stLuma.piStart[segL] = y0 * pitch + x0;
    }
    if (chroma && all && nearC) {
        acc->stChroma.pucKind[segC] = UD_CODED;
        acc->stChroma.piStart[segC] = (y0 >> 1) * (pitch / 2) + (x0 >> 1);
    }
    if (all && near && (!chroma || nearC))
        return;
    UDRowSt *keep = (UDRowSt *)row;
    for (int32_t j = first; j < first + count; ++j) {
        int32_t x, y;
        position(pvContext, j, &x, &y);
        keep->piX[j] = x;
        keep->piY[j] = y;
        keep->pucInside[j] = (uint32_t)x < (uint32_t)iColumns && (uint32_t)y < (uint32_t)rows;
    }
    if (!(all && near))
        ud_code_segment(&acc->stLuma, segL, row, first, count, 1, 0, pitch);
    if (chroma && !(all && nearC))
        ud_code_segment(&acc->stChroma, segC, row, first, count / 2, 2, 1, pitch / 2);
}

/* Marks a coverage cell, skipping the repeats that neighbouring samples bring. */
static inline void ud_mark_cell(uint8_t *pucMask, int32_t iSide, int32_t cellRow, int32_t cellCol, uint8_t bit,
                                int32_t *piLast)
{
    if ((uint32_t)cellRow < (uint32_t)iSide && (uint32_t)cellCol < (uint32_t)iSide) {
        const int32_t cell = cellRow * iSide + cellCol;
        if (cell != *piLast) {
            pucMask[cell] |= bit;
            ud_mask_row_marked(pucMask, iSide, cellRow, bit);
        }
        *piLast = cell;
    }
}

typedef struct UDPtzRowSt
{
    const int16_t *psU; /* entry of the row's first sample */
    const int16_t *psV;
    ptrdiff_t iStep; /* 1, or -1 when the window is turned */
    int32_t iCentreX, iRadius, iSide;
    uint8_t *pucMask;
    uint8_t ucBit;
    int32_t iLast;
} UDPtzRowSt;

static inline void ud_ptz_position(void *pv, int32_t j, int32_t *px, int32_t *py)
{
    UDPtzRowSt *c = pv;
    const int32_t u = c->psU[c->iStep * j], v = c->psV[c->iStep * j];
    *px = c->iCentreX + u;
    *py = c->iRadius - v;
    ud_mark_cell(c->pucMask, c->iSide, (c->iRadius - v) >> 2, (u + c->iRadius) >> 2, c->ucBit, &c->iLast);
}

static void ud_plan_ptz(const UDComposeJobSt *job, const UDJobViewSt *v, const UDRowSt *row, int32_t a, int32_t b,
                        uint8_t *pucMask)
{
    const int32_t w = v->stPlace.iWidth, h = v->stPlace.iHeight;
    UDPtzRowSt c = {NULL,
                    NULL,
                    job->iRotate ? -1 : 1,
                    job->pstHandle->iCentreX,
                    job->iRadius,
                    job->iMaskSide,
                    pucMask,
                    (uint8_t)(1u << v->iWindow),
                    -1};
    for (int32_t i = a; i < b; ++i) {
        const size_t k0 = job->iRotate ? (size_t)w * (size_t)h - 1 - (size_t)i * (size_t)w : (size_t)i * (size_t)w;
        c.psU = v->psU + k0;
        c.psV = v->psV + k0;
        for (int32_t s = 0; s < v->iSegments; ++s)
            ud_code_segment_of(job, v, row, i, s, job->stSource.usWidth, ud_ptz_position, &c);
    }
}

typedef struct UDWallRowSt
{
    const UDWallBandSt *pstWall;
    size_t szRow; /* entry of the row's first sample */
    int32_t iSide;
    uint8_t *pucMask;
    uint8_t ucBit;
    int32_t iLast;
} UDWallRowSt;

static inline void ud_wall_position(void *pv, int32_t j, int32_t *px, int32_t *py)
{
    UDWallRowSt *c = pv;
    int32_t t, u;
    *px = *py = -1;
    if (ud_wall_source(c->pstWall, c->szRow + (size_t)j, px, py, &t, &u))
        ud_mark_cell(c->pucMask, c->iSide, u >> 2, t >> 2, c->ucBit, &c->iLast);
}

static void ud_plan_wall(const UDComposeJobSt *job, const UDJobViewSt *v, const UDRowSt *row, int32_t a, int32_t b,
                         uint8_t *pucMask)
{
    UDWallRowSt c = {&v->stWall, 0, job->iMaskSide, pucMask, (uint8_t)(1u << v->iWindow), -1};
    for (int32_t i = a; i < b; ++i) {
        c.szRow = (size_t)i * (size_t)v->stPlace.iWidth;
        for (int32_t s = 0; s < v->iSegments; ++s)
            ud_code_segment_of(job, v, row, i, s, job->stSource.usWidth, ud_wall_position, &c);
    }
}

/* ---- Owed coverage (UDOwedSt) ------------------------------------------------------------------------------ */

/* Mask cell (row and column, maybe outside the mask) of entry e of an owed window, by the rule the marking
 * positions above follow; 0 when the entry marks none. */
static inline int ud_owed_cell(const UDOwedSt *o, size_t e, int32_t *piRow, int32_t *piCol)
{
    if (o->iWall) {
        int32_t t, u;
        const int valid = ud_wall_cell(&o->stWall, e, &t, &u);
        *piRow = u >> 2;
        *piCol = t >> 2;
        return valid;
    }
    *piRow = (o->iRadius - o->psV[e]) >> 2;
    *piCol = (o->psU[e] + o->iRadius) >> 2;
    return 1;
}

/* Sets bit in the cells of pucOut (a mask of side n) that owed window o takes samples from; with a thread mask,
 * there too, with its row record. */
static void ud_owed_mark(const UDOwedSt *o, int32_t n, uint8_t bit, uint8_t *pucOut, uint8_t *pucThreadMask)
{
    int32_t last = -1;
    for (size_t e = 0; e < o->szEntries; ++e) {
        int32_t row, col;
        if (!ud_owed_cell(o, e, &row, &col) || (uint32_t)row >= (uint32_t)n || (uint32_t)col >= (uint32_t)n)
            continue;
        const int32_t cell = row * n + col;
        if (cell == last)
            continue;
        last = cell;
        pucOut[cell] |= bit;
        if (pucThreadMask != NULL) {
            pucThreadMask[cell] |= bit;
            ud_mask_row_marked(pucThreadMask, n, row, bit);
        }
    }
}

/* Whether owed window o takes a sample from mask cell (iCol, iRow) (inside the mask). The entries of one cell are
 * those whose two map values lie in two ranges of at most four, so eight entries are tested a step. */
static int ud_owed_covers(const UDOwedSt *o, int32_t iCol, int32_t iRow)
{
    const int16_t *A, *B;
    int32_t a0, a1, b0, b1;
    if (o->iWall) {
        /* t = column + radius and u = row + radius08 within the cell and the wall map. */
        const UDWallBandSt *w = &o->stWall;
        const int32_t t1 = 4 * iCol + 3 < w->usMapWidth ? 4 * iCol + 3 : w->usMapWidth - 1;
        const int32_t u1 = 4 * iRow + 3 < w->usMapHeight ? 4 * iRow + 3 : w->usMapHeight - 1;
        A = w->psMapCol;
        B = w->psMapRow;
        a0 = 4 * iCol - w->usRadius;
        a1 = t1 - w->usRadius;
        b0 = 4 * iRow - w->usRadius08;
        b1 = u1 - w->usRadius08;
    } else {
        /* (u + R) >> 2 and (R - v) >> 2 are the cell's column and row. */
        A = o->psU;
        B = o->psV;
        a0 = 4 * iCol - o->iRadius;
        a1 = a0 + 3;
        b1 = o->iRadius - 4 * iRow;
        b0 = b1 - 3;
    }
    if (a1 < a0 || b1 < b0)
        return 0;
    size_t e = 0;
    if (a0 >= INT16_MIN && a1 <= INT16_MAX && b0 >= INT16_MIN && b1 <= INT16_MAX) {
        /* In range when the difference from the range's start, unsigned, is at most the range's span. */
        const __m128i loA = _mm_set1_epi16((int16_t)a0), spanA = _mm_set1_epi16((int16_t)(a1 - a0));
        const __m128i loB = _mm_set1_epi16((int16_t)b0), spanB = _mm_set1_epi16((int16_t)(b1 - b0));
        const __m128i zero = _mm_setzero_si128();
        for (; e + 32 <= o->szEntries; e += 32) {
            __m128i hit = zero;
            for (size_t q = e; q < e + 32; q += 8) {
                const __m128i da = _mm_sub_epi16(_mm_loadu_si128((const __m128i *)(A + q)), loA);
                const __m128i db = _mm_sub_epi16(_mm_loadu_si128((const __m128i *)(B + q)), loB);
                const __m128i beyond = _mm_or_si128(_mm_subs_epu16(da, spanA), _mm_subs_epu16(db, spanB));
                hit = _mm_or_si128(hit, _mm_cmpeq_epi16(beyond, zero));
            }
            if (_mm_movemask_epi8(hit) != 0)
                return 1;
        }
    }
    for (; e < o->szEntries; ++e) {
        int32_t row, col;
        if (ud_owed_cell(o, e, &row, &col) && row == iRow && col == iCol)
            return 1;
    }
    return 0;
}

int ud_accel_covers(const tagDwrUDParamSt *h, int32_t k, int32_t iCol, int32_t iRow)
{
    const struct UDAccel *a = h->pstAccel;
    if (a != NULL && k >= 0 && k < 8 && ((a->ucOwed >> k) & 1u))
        return ud_owed_covers(&a->astOwed[k], iCol, iRow);
    const size_t n = (size_t)UD_maskSide((int32_t)h->uiRadius);
    return (h->pucMask[(size_t)iRow * n + (size_t)iCol] >> k) & 1;
}

void ud_accel_pay(tagDwrUDParamSt *h, uint32_t uiWindows)
{
    struct UDAccel *a = h->pstAccel;
    if (a == NULL)
        return;
    const int32_t n = UD_maskSide((int32_t)h->uiRadius);
    for (int32_t k = 0; k < 8; ++k)
        if ((((uint32_t)a->ucOwed & uiWindows) >> k) & 1u)
            ud_owed_mark(&a->astOwed[k], n, (uint8_t)(1u << k), h->pucMask, a->apucBandMask[0]);
    a->ucOwed &= (uint8_t)~uiWindows;
}

int32_t UD_coverage(const tagDwrUDParamSt *h, uint8_t *pucOut)
{
    if (h == NULL || h->pucMask == NULL || pucOut == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    const int32_t n = UD_maskSide((int32_t)h->uiRadius);
    memcpy(pucOut, h->pucMask, (size_t)n * (size_t)n);
    const struct UDAccel *a = h->pstAccel;
    for (int32_t k = 0; a != NULL && k < 8; ++k)
        if ((a->ucOwed >> k) & 1u)
            ud_owed_mark(&a->astOwed[k], n, (uint8_t)(1u << k), pucOut, NULL);
    return DWR_STATUS_OK;
}

int32_t UD_coverage_cell(const tagDwrUDParamSt *h, int32_t k, int32_t iCol, int32_t iRow)
{
    const int32_t n = h != NULL ? UD_maskSide((int32_t)h->uiRadius) : 0;
    if (h == NULL || h->pucMask == NULL || k < 0 || k > 7 || iCol < 0 || iRow < 0 || iCol >= n || iRow >= n) {
        UD_LOC(UD_UNIT);
        return -1;
    }
    return ud_accel_covers(h, k, iCol, iRow);
}

typedef struct UDPanoRowSt
{
    const int16_t *psU; /* the table row */
    const int16_t *psV;
    const int32_t *piCols;
    int32_t iCentreX, iCentreY;
} UDPanoRowSt;

static inline void ud_pano_position(void *pv, int32_t j, int32_t *px, int32_t *py)
{
    const UDPanoRowSt *c = pv;
    *px = c->iCentreX + c->psU[c->piCols[j]];
    *py = c->iCentreY + c->psV[c->piCols[j]];
}

static void ud_plan_pano(const UDComposeJobSt *job, const UDJobViewSt *v, const UDRowSt *row, int32_t a, int32_t b)
{
    const UDPanoFillBandSt *pb = &v->stPano;
    UDPanoRowSt c = {NULL, NULL, v->piCols, pb->iCentreX, pb->iCentreY};
    for (int32_t i = a; i < b; ++i) {
        c.psU = pb->psU + (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        c.psV = pb->psV + (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        for (int32_t s = 0; s < v->iSegments; ++s)
            ud_code_segment_of(job, v, row, i, s, job->stSource.usWidth, ud_pano_position, &c);
    }
}

typedef struct UDOriginRowSt
{
    const UDOriginBandSt *pstOrigin;
    int32_t iRow;
} UDOriginRowSt;

static inline void ud_origin_position(void *pv, int32_t j, int32_t *px, int32_t *py)
{
    const UDOriginRowSt *c = pv;
    *px = *py = -1;
    ud_origin_source(c->pstOrigin, c->iRow, j, px, py);
}

static void ud_plan_origin(const UDComposeJobSt *job, const UDJobViewSt *v, const UDRowSt *row, int32_t a, int32_t b)
{
    UDOriginRowSt c = {&v->stOrigin, 0};
    for (int32_t i = a; i < b; ++i) {
        c.iRow = i;
        /* The overview clamps to the pitch, so its positions are never black inside the circle. */
        for (int32_t s = 0; s < v->iSegments; ++s)
            ud_code_segment_of(job, v, row, i, s, job->stSource.usPitch, ud_origin_position, &c);
    }
}

/* Segment szSegment of plan p (n samples) in the handle's vector form where it fits: a byte-shuffle form, or the
 * gather form on CPUs with AVX2 only. */
static inline void ud_reform(const struct UDAccel *acc, UDPlanSt *p, size_t szSegment, int32_t n)
{
    if (acc->iShuffle)
        ud_shuffle_reform(p, szSegment, n);
    else if (acc->iGather)
        ud_gather_reform(p, szSegment, n);
}

/* Segments of view rows [a, b) that fit the handle's vector form take it. */
static void ud_plan_reform(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b)
{
    const struct UDAccel *acc = job->pstAccel;
    for (int32_t i = a; i < b; ++i)
        for (int32_t s = 0; s < v->iSegments; ++s) {
            const int32_t first = s * UD_SEGMENT,
                          n = (v->stPlace.iWidth - first) < UD_SEGMENT ? (v->stPlace.iWidth - first) : UD_SEGMENT;
            ud_reform(acc, (UDPlanSt *)&acc->stLuma, v->szLuma + (size_t)i * (size_t)v->iSegments + (size_t)s, n);
            if ((i & 1) == 0)
                ud_reform(acc, (UDPlanSt *)&acc->stChroma,
                          v->szChroma + (size_t)(i / 2) * (size_t)v->iSegments + (size_t)s, n / 2);
        }
}

/* ---- Resampling ------------------------------------------------------------------------------------------------ */

/* Samples [s0, s1) of a coded segment whose first coded sample is s0. */
static inline void ud_decode_run(const UDPlanSt *p, size_t szSegment, int32_t s0, int32_t s1, const uint8_t *src,
                                 uint8_t *dst)
{
    const uint8_t *codes = p->pucCodes + szSegment * (size_t)p->iSamples;
    const int32_t *step = p->aiStep;
    int32_t o = p->piStart[szSegment], s = s0;
    for (; s + 4 <= s1; s += 4) {
        o += step[codes[s]];
        dst[s] = src[o];
        o += step[codes[s + 1]];
        dst[s + 1] = src[o];
        o += step[codes[s + 2]];
        dst[s + 2] = src[o];
        o += step[codes[s + 3]];
        dst[s + 3] = src[o];
    }
    for (; s < s1; ++s) {
        o += step[codes[s]];
        dst[s] = src[o];
    }
}

/* A segment of n samples into dst; iShuffle: the handle reads the gather form by the byte-shuffle decoders
 * (AVX-512) rather than by eight-lane gathers. */
static inline void ud_decode(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *src, uint8_t *dst,
                             uint8_t ucBlack, int iShuffle)
{
    switch (p->pucKind[szSegment]) {
    case UD_CODED:
        ud_decode_run(p, szSegment, 0, n, src, dst);
        break;
    case UD_SHUFFLED:
        ud_shuffle_luma(p, szSegment, n, src, dst);
        break;
    case UD_GATHERED:
        if (iShuffle)
            ud_shuffle_luma(p, szSegment, n, src, dst);
        else
            ud_gather_luma8(p, szSegment, n, src, dst);
        break;
    case UD_EDGED: {
        const int32_t *ends = p->piRaw + szSegment * (size_t)p->iSamples;
        memset(dst, ucBlack, (size_t)ends[0]);
        ud_decode_run(p, szSegment, ends[0], ends[1], src, dst);
        memset(dst + ends[1], ucBlack, (size_t)(n - ends[1]));
        break;
    }
    case UD_RAW: {
        const int32_t *raw = p->piRaw + szSegment * (size_t)p->iSamples;
        for (int32_t s = 0; s < n; ++s) {
            const int32_t o = raw[s], black = o >> 31;
            dst[s] = (uint8_t)((src[o & ~black] & ~black) | (ucBlack & black));
        }
        break;
    }
    default:
        memset(dst, ucBlack, (size_t)n);
        break;
    }
}

/* Chroma samples [s0, s1) of a coded segment, both planes. */
static inline void ud_decode_chroma_run(const UDPlanSt *p, size_t szSegment, int32_t s0, int32_t s1, const uint8_t *su,
                                        const uint8_t *sv, uint8_t *du, uint8_t *dv)
{
    const uint8_t *codes = p->pucCodes + szSegment * (size_t)p->iSamples;
    const int32_t *step = p->aiStep;
    int32_t o = p->piStart[szSegment], s = s0;
    for (; s + 2 <= s1; s += 2) {
        o += step[codes[s]];
        du[s] = su[o];
        dv[s] = sv[o];
        o += step[codes[s + 1]];
        du[s + 1] = su[o];
        dv[s + 1] = sv[o];
    }
    for (; s < s1; ++s) {
        o += step[codes[s]];
        du[s] = su[o];
        dv[s] = sv[o];
    }
}

/* Chroma: one plan for both planes. */
static inline void ud_decode_chroma(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *su,
                                    const uint8_t *sv, uint8_t *du, uint8_t *dv, int iShuffle)
{
    switch (p->pucKind[szSegment]) {
    case UD_CODED:
        ud_decode_chroma_run(p, szSegment, 0, n, su, sv, du, dv);
        break;
    case UD_SHUFFLED:
        ud_shuffle_chroma(p, szSegment, n, su, sv, du, dv);
        break;
    case UD_GATHERED:
        if (iShuffle)
            ud_shuffle_chroma(p, szSegment, n, su, sv, du, dv);
        else
            ud_gather_chroma8(p, szSegment, n, su, sv, du, dv);
        break;
    case UD_EDGED: {
        const int32_t *ends = p->piRaw + szSegment * (size_t)p->iSamples;
        memset(du, 128, (size_t)ends[0]);
        memset(dv, 128, (size_t)ends[0]);
        ud_decode_chroma_run(p, szSegment, ends[0], ends[1], su, sv, du, dv);
        memset(du + ends[1], 128, (size_t)(n - ends[1]));
        memset(dv + ends[1], 128, (size_t)(n - ends[1]));
        break;
    }
    case UD_RAW: {
        const int32_t *raw = p->piRaw + szSegment * (size_t)p->iSamples;
        for (int32_t s = 0; s < n; ++s) {
            const int32_t o = raw[s], black = o >> 31, at = o & ~black;
            du[s] = (uint8_t)((su[at] & ~black) | (128 & black));
            dv[s] = (uint8_t)((sv[at] & ~black) | (128 & black));
        }
        break;
    }
    default:
        memset(du, 128, (size_t)n);
        memset(dv, 128, (size_t)n);
        break;
    }
}

/* Asks for the source lines of one segment ahead of its decoding: prefetches retire at once, so far more of
 * them are in flight than loads that hold up the core, and the scattered source reads overlap. */
static inline void ud_prefetch_segment(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *src)
{
    const int32_t *step = p->aiStep;
    switch (p->pucKind[szSegment]) {
    case UD_CODED:
    case UD_EDGED: {
        const uint8_t *codes = p->pucCodes + szSegment * (size_t)p->iSamples;
        const int32_t *ends = p->piRaw + szSegment * (size_t)p->iSamples;
        const int edged = p->pucKind[szSegment] == UD_EDGED;
        int32_t o = p->piStart[szSegment], line = -1;
        for (int32_t s = edged ? ends[0] : 0; s < (edged ? ends[1] : n); ++s) {
            o += step[codes[s]];
            if ((o >> 6) != line) {
                line = o >> 6;
                _mm_prefetch((const char *)(src + o), _MM_HINT_T0);
            }
        }
        break;
    }
    case UD_RAW: {
        const int32_t *raw = p->piRaw + szSegment * (size_t)p->iSamples;
        for (int32_t s = 0; s < n; s += 4)
            if (raw[s] >= 0)
                _mm_prefetch((const char *)(src + raw[s]), _MM_HINT_T0);
        break;
    }
    default:
        break;
    }
}

/* The source lines of a gather-form segment of iSamples samples (a constant where inlined): every fourth
 * sample's, in one or two planes (pucOther: the second chroma plane, or null). No test for black samples (-1):
 * asking for the plane's first line costs less than the test and its branch, which took 3-4 % of a frame
 * dragging the panorama. */
static inline __attribute__((always_inline)) void ud_gather_prefetch(const UDPlanSt *p, size_t szSegment,
                                                                     int32_t iSamples, const uint8_t *pucPlane,
                                                                     const uint8_t *pucOther)
{
    const int32_t *index = p->piRaw + szSegment * (size_t)iSamples;
    for (int32_t k = 0; k < iSamples; k += 4) {
        _mm_prefetch((const char *)(pucPlane + index[k] + 3), _MM_HINT_T0);
        if (pucOther != NULL)
            _mm_prefetch((const char *)(pucOther + index[k] + 3), _MM_HINT_T0);
    }
}

/* The source lines of segment s of view rows [t0, t1). The shuffle forms are asked for apart: a call inside
 * ud_prefetch_segment costs the portable walk its speed (three times slower on 1920 x 1080 frames). The gather
 * form's are asked for here, where the segments' sizes are constants, rather than through a call per segment
 * (3 % of a frame of resting windows on a Zen 3 class CPU). */
static void ud_prefetch_block(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t t0, int32_t t1, int32_t s)
{
    const struct UDAccel *acc = job->pstAccel;
    const UDSourceSt *src = &job->stSource;
    const int32_t w = v->stPlace.iWidth, first = s * UD_SEGMENT,
                  n = (w - first) < UD_SEGMENT ? (w - first) : UD_SEGMENT;
    for (int32_t i = t0; i < t1; ++i) {
        const size_t l = v->szLuma + (size_t)i * (size_t)v->iSegments + (size_t)s;
        if (acc->stLuma.pucKind[l] == UD_GATHERED)
            ud_gather_prefetch(&acc->stLuma, l, UD_SEGMENT, src->pucY, NULL);
        else if (acc->stLuma.pucKind[l] >= UD_SHUFFLED)
            ud_shuffle_prefetch(&acc->stLuma, l, src->pucY);
        else
            ud_prefetch_segment(&acc->stLuma, l, n, src->pucY);
        if ((i & 1) == 0) {
            const size_t c = v->szChroma + (size_t)(i / 2) * (size_t)v->iSegments + (size_t)s;
            if (acc->stChroma.pucKind[c] == UD_GATHERED) {
                ud_gather_prefetch(&acc->stChroma, c, UD_SEGMENT / 2, src->pucU, src->pucV);
            } else if (acc->stChroma.pucKind[c] >= UD_SHUFFLED) {
                ud_shuffle_prefetch(&acc->stChroma, c, src->pucU);
                ud_shuffle_prefetch(&acc->stChroma, c, src->pucV);
            } else {
                ud_prefetch_segment(&acc->stChroma, c, n / 2, src->pucU);
                ud_prefetch_segment(&acc->stChroma, c, n / 2, src->pucV);
            }
        }
    }
}

/* Resamples view rows [a, b) through the view's plan, a tile of rows at a time, each block of a tile (a
 * segment's columns) asking for the next block's source lines before it is copied. */
static void ud_resample(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b)
{
    const struct UDAccel *acc = job->pstAccel;
    const UDSourceSt *src = &job->stSource;
    const int32_t W = job->stLayout.iWidth, w = v->stPlace.iWidth, x0 = v->stPlace.iX, y0 = v->stPlace.iY;
    for (int32_t t0 = a; t0 < b; t0 += UD_TILE_ROWS) {
        const int32_t t1 = t0 + UD_TILE_ROWS < b ? t0 + UD_TILE_ROWS : b;
        if (t0 == a)
            ud_prefetch_block(job, v, t0, t1, 0);
        for (int32_t s = 0; s < v->iSegments; ++s) {
            if (s + 1 < v->iSegments)
                ud_prefetch_block(job, v, t0, t1, s + 1);
            else if (t1 < b)
                ud_prefetch_block(job, v, t1, t1 + UD_TILE_ROWS < b ? t1 + UD_TILE_ROWS : b, 0);
            const int32_t first = s * UD_SEGMENT, n = (w - first) < UD_SEGMENT ? (w - first) : UD_SEGMENT;
            for (int32_t i = t0; i < t1; ++i) {
                const size_t row = (size_t)(y0 + i) * (size_t)W + (size_t)(x0 + first);
                ud_decode(&acc->stLuma, v->szLuma + (size_t)i * (size_t)v->iSegments + (size_t)s, n, src->pucY,
                          job->pucOutY + row, 0, acc->iShuffle);
                if (i & 1)
                    continue;
                const size_t chroma = (size_t)((y0 + i) / 2) * (size_t)(W / 2) + (size_t)((x0 + first) / 2);
                ud_decode_chroma(&acc->stChroma, v->szChroma + (size_t)(i / 2) * (size_t)v->iSegments + (size_t)s,
                                 n / 2, src->pucU, src->pucV, job->pucOutU + chroma, job->pucOutV + chroma,
                                 acc->iShuffle);
            }
        }
    }
}

/* ---- Resampling straight from the tables ------------------------------------------------------------------ */

/* Output rows of a view: luma row i and, on even rows, its chroma rows. */
typedef struct UDOutRowSt
{
    uint8_t *pucY;
    uint8_t *pucU; /* null on odd rows */
    uint8_t *pucV;
} UDOutRowSt;

static inline UDOutRowSt ud_out_row(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t i)
{
    const int32_t W = job->stLayout.iWidth, y = v->stPlace.iY + i, x = v->stPlace.iX;
    UDOutRowSt o = {job->pucOutY + (size_t)y * (size_t)W + (size_t)x, NULL, NULL};
    if ((i & 1) == 0) {
        const size_t c = (size_t)(y / 2) * (size_t)(W / 2) + (size_t)(x / 2);
        o.pucU = job->pucOutU + c;
        o.pucV = job->pucOutV + c;
    }
    return o;
}

/* Copies sample j of an output row from source position (x, y), black outside the source. */
static inline void ud_direct_put(const UDComposeJobSt *job, const UDOutRowSt *o, int32_t j, int32_t x, int32_t y,
                                 int32_t iColumns)
{
    const UDSourceSt *s = &job->stSource;
    const int inside = (uint32_t)x < (uint32_t)iColumns && (uint32_t)y < (uint32_t)s->usHeight;
    o->pucY[j] = inside ? s->pucY[(size_t)y * s->usPitch + (size_t)x] : 0;
    if (o->pucU != NULL && (j & 1) == 0) {
        const size_t c = (size_t)(y >> 1) * (size_t)(s->usPitch / 2) + (size_t)(x >> 1);
        o->pucU[j >> 1] = inside ? s->pucU[c] : 128;
        o->pucV[j >> 1] = inside ? s->pucV[c] : 128;
    }
}

/* Eight map entries of a PTZ window (backwards when the window is turned) as 16-bit lanes, first sample first. */
static inline void ud_load_entries(const int16_t *psU, const int16_t *psV, int iRotate, __m128i *pu, __m128i *pv)
{
    if (!iRotate) {
        *pu = _mm_loadu_si128((const __m128i *)psU);
        *pv = _mm_loadu_si128((const __m128i *)psV);
        return;
    }
    /* The eight entries end at the given one; reverse their order. */
    __m128i u = _mm_loadu_si128((const __m128i *)(psU - 7)), v = _mm_loadu_si128((const __m128i *)(psV - 7));
    u = _mm_shuffle_epi32(u, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    *pu = _mm_shufflehi_epi16(_mm_shufflelo_epi16(u, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
    *pv = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
}

/* Copies eight samples of an output row from source positions (x, y) in 16-bit lanes: the inside ones from
 * the source, the others black (iAll: every sample is inside, inside is not read). Positions and pitches must fit
 * 16-bit lanes. */
static inline __attribute__((always_inline)) void ud_put8_of(const UDSourceSt *src, const UDOutRowSt *o, int32_t j,
                                                             __m128i x, __m128i y, __m128i inside, int iAll)
{
    const __m128i pitchPairs = _mm_set1_epi32((int32_t)(((uint32_t)src->usPitch << 16) | 1u));
    const __m128i chromaPairs = _mm_set1_epi32((int32_t)(((uint32_t)(src->usPitch / 2) << 16) | 1u));
    int32_t offsets[8] __attribute__((aligned(16)));
    /* Offsets y * pitch + x from (x, y) word pairs; outside samples read offset 0 and are blackened. */
    const __m128i xs = iAll ? x : _mm_and_si128(x, inside), ys = iAll ? y : _mm_and_si128(y, inside);
    _mm_store_si128((__m128i *)offsets, _mm_madd_epi16(_mm_unpacklo_epi16(xs, ys), pitchPairs));
    _mm_store_si128((__m128i *)(offsets + 4), _mm_madd_epi16(_mm_unpackhi_epi16(xs, ys), pitchPairs));
    /* Gather eight bytes, blacken the outside ones with the lane mask, store them at once. */
    uint64_t bytes = 0;
    for (int l = 0; l < 8; ++l)
        bytes |= (uint64_t)src->pucY[(uint32_t)offsets[l]] << (8 * l);
    const __m128i keep = _mm_packs_epi16(inside, inside);
    if (!iAll) {
        uint64_t keep64;
        _mm_storel_epi64((__m128i *)&keep64, keep);
        bytes &= keep64;
    }
    memcpy(o->pucY + j, &bytes, 8);
    if (o->pucU == NULL)
        return;
    const __m128i xc = _mm_srai_epi16(xs, 1), yc = _mm_srai_epi16(ys, 1);
    _mm_store_si128((__m128i *)offsets, _mm_madd_epi16(_mm_unpacklo_epi16(xc, yc), chromaPairs));
    _mm_store_si128((__m128i *)(offsets + 4), _mm_madd_epi16(_mm_unpackhi_epi16(xc, yc), chromaPairs));
    uint32_t us = 0, vs = 0;
    for (int l = 0; l < 4; ++l) {
        us |= (uint32_t)src->pucU[(uint32_t)offsets[2 * l]] << (8 * l);
        vs |= (uint32_t)src->pucV[(uint32_t)offsets[2 * l]] << (8 * l);
    }
    if (!iAll) {
        /* The even samples' lane masks: the low byte of each 16-bit lane of keep. */
        const uint32_t keepC = (uint32_t)_mm_cvtsi128_si32(
            _mm_packus_epi16(_mm_and_si128(keep, _mm_set1_epi16(0xFF)), _mm_setzero_si128()));
        us = (us & keepC) | (0x80808080u & ~keepC);
        vs = (vs & keepC) | (0x80808080u & ~keepC);
    }
    memcpy(o->pucU + (j >> 1), &us, 4);
    memcpy(o->pucV + (j >> 1), &vs, 4);
}

static inline void ud_put8(const UDSourceSt *src, const UDOutRowSt *o, int32_t j, __m128i x, __m128i y, __m128i inside)
{
    ud_put8_of(src, o, j, x, y, inside, 0);
}

static inline void ud_put8_inside(const UDSourceSt *src, const UDOutRowSt *o, int32_t j, __m128i x, __m128i y,
                                  __m128i inside)
{
    ud_put8_of(src, o, j, x, y, inside, 1);
}

/* ud_put8 in three-operand code with SSE4.1's byte inserts: each source byte goes from memory straight into its
 * lane in one instruction, where ud_put8 loads, shifts and merges it in a general register in three (about 5 % of
 * a frame with a moving PTZ window). */
__attribute__((target("avx2,bmi2"))) static inline __attribute__((always_inline)) void
ud_put8_vex_of(const UDSourceSt *src, const UDOutRowSt *o, int32_t j, __m128i x, __m128i y, __m128i inside, int iAll)
{
    const __m128i pitchPairs = _mm_set1_epi32((int32_t)(((uint32_t)src->usPitch << 16) | 1u));
    const __m128i chromaPairs = _mm_set1_epi32((int32_t)(((uint32_t)(src->usPitch / 2) << 16) | 1u));
    /* Offsets y * pitch + x from (x, y) word pairs; outside samples read offset 0 and are blackened. */
    const __m128i xs = iAll ? x : _mm_and_si128(x, inside), ys = iAll ? y : _mm_and_si128(y, inside);
    const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(xs, ys), pitchPairs);
    const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(xs, ys), pitchPairs);
    const uint8_t *Y = src->pucY;
    __m128i bytes = _mm_cvtsi32_si128(Y[(uint32_t)_mm_cvtsi128_si32(lo)]);
    bytes = _mm_insert_epi8(bytes, Y[(uint32_t)_mm_extract_epi32(lo, 1)], 1);
    bytes = _mm_insert_epi8(bytes, Y[(uint32_t)_mm_extract_epi32(lo, 2)], 2);
    bytes = _mm_insert_epi8(bytes, Y[(uint32_t)_mm_extract_epi32(lo, 3)], 3);
    bytes = _mm_insert_epi8(bytes, Y[(uint32_t)_mm_cvtsi128_si32(hi)], 4);
    bytes = _mm_insert_epi8(bytes, Y[(uint32_t)_mm_extract_epi32(hi, 1)], 5);
    bytes = _mm_insert_epi8(bytes, Y[(uint32_t)_mm_extract_epi32(hi, 2)], 6);
    bytes = _mm_insert_epi8(bytes, Y[(uint32_t)_mm_extract_epi32(hi, 3)], 7);
    const __m128i keep = _mm_packs_epi16(inside, inside);
    _mm_storel_epi64((__m128i *)(o->pucY + j), iAll ? bytes : _mm_and_si128(bytes, keep));
    if (o->pucU == NULL)
        return;
    /* The even samples' chroma: U in bytes 0-3, V in bytes 4-7, grey where outside. */
    const __m128i xc = _mm_srai_epi16(xs, 1), yc = _mm_srai_epi16(ys, 1);
    const __m128i clo = _mm_madd_epi16(_mm_unpacklo_epi16(xc, yc), chromaPairs);
    const __m128i chi = _mm_madd_epi16(_mm_unpackhi_epi16(xc, yc), chromaPairs);
    const uint32_t c0 = (uint32_t)_mm_cvtsi128_si32(clo), c1 = (uint32_t)_mm_extract_epi32(clo, 2);
    const uint32_t c2 = (uint32_t)_mm_cvtsi128_si32(chi), c3 = (uint32_t)_mm_extract_epi32(chi, 2);
    __m128i uv = _mm_cvtsi32_si128(src->pucU[c0]);
    uv = _mm_insert_epi8(uv, src->pucU[c1], 1);
    uv = _mm_insert_epi8(uv, src->pucU[c2], 2);
    uv = _mm_insert_epi8(uv, src->pucU[c3], 3);
    uv = _mm_insert_epi8(uv, src->pucV[c0], 4);
    uv = _mm_insert_epi8(uv, src->pucV[c1], 5);
    uv = _mm_insert_epi8(uv, src->pucV[c2], 6);
    uv = _mm_insert_epi8(uv, src->pucV[c3], 7);
    if (!iAll) {
        const __m128i keepC =
            _mm_shuffle_epi8(keep, _mm_setr_epi8(0, 2, 4, 6, 0, 2, 4, 6, -1, -1, -1, -1, -1, -1, -1, -1));
        uv = _mm_or_si128(_mm_and_si128(uv, keepC), _mm_andnot_si128(keepC, _mm_set1_epi8((char)0x80)));
    }
    const uint64_t both = (uint64_t)_mm_cvtsi128_si64(uv);
    const uint32_t us = (uint32_t)both, vs = (uint32_t)(both >> 32);
    memcpy(o->pucU + (j >> 1), &us, 4);
    memcpy(o->pucV + (j >> 1), &vs, 4);
}

__attribute__((target("avx2,bmi2"))) static inline void ud_put8_vex(const UDSourceSt *src, const UDOutRowSt *o,
                                                                    int32_t j, __m128i x, __m128i y, __m128i inside)
{
    ud_put8_vex_of(src, o, j, x, y, inside, 0);
}

__attribute__((target("avx2,bmi2"))) static inline void
ud_put8_vex_inside(const UDSourceSt *src, const UDOutRowSt *o, int32_t j, __m128i x, __m128i y, __m128i inside)
{
    ud_put8_vex_of(src, o, j, x, y, inside, 1);
}

/* One of the ud_put8 forms, given to the eight-sample steps as a constant so that it is inlined. */
typedef void (*UDPut8Fn)(const UDSourceSt *, const UDOutRowSt *, int32_t, __m128i, __m128i, __m128i);

/* A moving PTZ window, eight samples a step: positions, offsets and the inside test in SSE2, the copies by put.
 * Positions and pitches must fit 16-bit lanes (the caller checks). Its coverage is left owed (UDOwedSt). The tile is
 * walked UD_STEP_BLOCK columns at a time across its rows: a whole row of a wide window crosses more source pages than
 * the TLB holds. Measured on a Zen 3 class EPYC, a moving window 2080 wide among a resting panorama: 0.69 to 0.96 of
 * the time on 3000 x 3000 frames (the busier the machine, the more it pays), no change beyond the noise on 2592 x 1944
 * (blocks of 64 and 128 columns did less; asking for the next block's lines added nothing). */
static inline __attribute__((always_inline)) void ud_direct_ptz_steps(const UDComposeJobSt *job, const UDJobViewSt *v,
                                                                      int32_t a, int32_t b, UDPut8Fn put, int iAll)
{
    /* A copy: the byte stores below may alias anything reached through a pointer, so the compiler would read the
     * source's fields again after every one of them. */
    const UDSourceSt source = job->stSource, *src = &source;
    const int16_t *const mapU = v->psU, *const mapV = v->psV;
    const int32_t w = v->stPlace.iWidth, h = v->stPlace.iHeight, R = job->iRadius;
    const int rotate = job->iRotate;
    const __m128i cx = _mm_set1_epi16((int16_t)job->pstHandle->iCentreX), cy = _mm_set1_epi16((int16_t)R);
    const __m128i columns = _mm_set1_epi16((int16_t)src->usWidth), rows = _mm_set1_epi16((int16_t)src->usHeight);
    const __m128i minus1 = _mm_set1_epi16(-1);
    for (int32_t j0 = 0; j0 < w; j0 += UD_STEP_BLOCK)
        for (int32_t i = a; i < b; ++i) {
            const ptrdiff_t k0 = rotate ? (ptrdiff_t)w * h - 1 - (ptrdiff_t)i * w : (ptrdiff_t)i * w;
            const UDOutRowSt o = ud_out_row(job, v, i);
            for (int32_t j = j0; j < j0 + UD_STEP_BLOCK && j < w; j += 8) {
                const ptrdiff_t k = rotate ? k0 - j : k0 + j;
                __m128i u, vv;
                ud_load_entries(mapU + k, mapV + k, rotate, &u, &vv);
                const __m128i x = _mm_add_epi16(cx, u), y = _mm_sub_epi16(cy, vv);
                const __m128i inside =
                    iAll ? minus1
                         : _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi16(x, minus1), _mm_cmplt_epi16(x, columns)),
                                         _mm_and_si128(_mm_cmpgt_epi16(y, minus1), _mm_cmplt_epi16(y, rows)));
                put(src, &o, j, x, y, inside);
            }
        }
}

/* Four signed 16-bit lanes (the low or high half) widened to 32 bits. */
static inline __m128i ud_widen_lo(__m128i v)
{
    return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
}

static inline __m128i ud_widen_hi(__m128i v)
{
    return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
}

/* Lanes of four 32-bit values that lie in [0, limit). */
static inline __m128i ud_within(__m128i v, __m128i limit)
{
    return _mm_and_si128(_mm_cmpgt_epi32(v, _mm_set1_epi32(-1)), _mm_cmplt_epi32(v, limit));
}

/* A moving wall window, eight samples a step like ud_direct_ptz_steps: the window map's wall-table cell of
 * each sample and its validity in SSE2, the wall-table reads one by one, the copies by put. Source positions,
 * pitches and the wall table's sides must fit 16-bit lanes (the caller checks). */
static inline __attribute__((always_inline)) void ud_direct_wall_steps(const UDComposeJobSt *job, const UDJobViewSt *v,
                                                                       int32_t a, int32_t b, UDPut8Fn put)
{
    const UDWallBandSt *wb = &v->stWall;
    const UDSourceSt *src = &job->stSource;
    const int16_t *const mapCol = wb->psMapCol, *const mapRow = wb->psMapRow;
    const int16_t *const wallX = wb->psWallX, *const wallY = wb->psWallY;
    const int32_t w = v->stPlace.iWidth;
    const __m128i radius = _mm_set1_epi32(wb->usRadius), radius08 = _mm_set1_epi32(wb->usRadius08);
    const __m128i mapWidth = _mm_set1_epi32(wb->usMapWidth), mapHeight = _mm_set1_epi32(wb->usMapHeight);
    const __m128i cx = _mm_set1_epi16((int16_t)wb->iCentreX), cy = _mm_set1_epi16((int16_t)wb->iCentreY);
    const __m128i columns = _mm_set1_epi16((int16_t)src->usWidth), rows = _mm_set1_epi16((int16_t)src->usHeight);
    const __m128i minus1 = _mm_set1_epi16(-1);
    const __m128i entryPairs = _mm_set1_epi32((int32_t)(((uint32_t)wb->usMapWidth << 16) | 1u));
    int32_t entries[8] __attribute__((aligned(16)));
    int16_t xs16[8] __attribute__((aligned(16))), ys16[8] __attribute__((aligned(16)));
    for (int32_t i = a; i < b; ++i) {
        const size_t k0 = (size_t)i * (size_t)w;
        const UDOutRowSt o = ud_out_row(job, v, i);
        for (int32_t j = 0; j < w; j += 8) {
            const __m128i col = _mm_loadu_si128((const __m128i *)(mapCol + k0 + (size_t)j));
            const __m128i row = _mm_loadu_si128((const __m128i *)(mapRow + k0 + (size_t)j));
            /* Wall-table cells in 32-bit lanes, as the scalar rule adds them. */
            const __m128i tLo = _mm_add_epi32(ud_widen_lo(col), radius), tHi = _mm_add_epi32(ud_widen_hi(col), radius);
            const __m128i uLo = _mm_add_epi32(ud_widen_lo(row), radius08),
                          uHi = _mm_add_epi32(ud_widen_hi(row), radius08);
            const __m128i okLo = _mm_and_si128(ud_within(tLo, mapWidth), ud_within(uLo, mapHeight));
            const __m128i okHi = _mm_and_si128(ud_within(tHi, mapWidth), ud_within(uHi, mapHeight));
            const __m128i ok = _mm_packs_epi32(okLo, okHi);
            /* Valid cells fit 16 bits; the others read entry 0 and are blackened. */
            const __m128i t = _mm_and_si128(_mm_packs_epi32(tLo, tHi), ok),
                          u = _mm_and_si128(_mm_packs_epi32(uLo, uHi), ok);
            _mm_store_si128((__m128i *)entries, _mm_madd_epi16(_mm_unpacklo_epi16(t, u), entryPairs));
            _mm_store_si128((__m128i *)(entries + 4), _mm_madd_epi16(_mm_unpackhi_epi16(t, u), entryPairs));
            for (int l = 0; l < 8; ++l) {
                xs16[l] = wallX[entries[l]];
                ys16[l] = wallY[entries[l]];
            }
            if (i + UD_WALL_AHEAD < b)
                ud_wall_prefetch(wb, k0 + (size_t)UD_WALL_AHEAD * (size_t)w + (size_t)j, 8);
            const __m128i x = _mm_add_epi16(cx, _mm_load_si128((const __m128i *)xs16));
            const __m128i y = _mm_add_epi16(cy, _mm_load_si128((const __m128i *)ys16));
            const __m128i inside =
                _mm_and_si128(ok, _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi16(x, minus1), _mm_cmplt_epi16(x, columns)),
                                                _mm_and_si128(_mm_cmpgt_epi16(y, minus1), _mm_cmplt_epi16(y, rows))));
            put(src, &o, j, x, y, inside);
        }
    }
}

/* What the eight-sample steps copy: a PTZ window, one whose samples all lie inside the source (no lane is
 * tested or blackened), or a wall window. */
enum
{
    UD_STEPS_PTZ,
    UD_STEPS_PTZ_INSIDE,
    UD_STEPS_WALL
};

/* The steps of the given kind with the given copies (put for tested samples, putInside for samples all inside). */
static inline __attribute__((always_inline)) void ud_direct_steps_of(const UDComposeJobSt *job, const UDJobViewSt *v,
                                                                     int32_t a, int32_t b, int iSteps, UDPut8Fn put,
                                                                     UDPut8Fn putInside)
{
    if (iSteps == UD_STEPS_WALL)
        ud_direct_wall_steps(job, v, a, b, put);
    else if (iSteps == UD_STEPS_PTZ_INSIDE)
        ud_direct_ptz_steps(job, v, a, b, putInside, 1);
    else
        ud_direct_ptz_steps(job, v, a, b, put, 0);
}

static void ud_direct_steps_sse2(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b, int iSteps)
{
    ud_direct_steps_of(job, v, a, b, iSteps, ud_put8, ud_put8_inside);
}

/* The same steps in three-operand (VEX) code, in the AVX2 variant and wider: the PTZ loop is bound by the number of
 * instructions, and the register copies and reloads of its two-operand form were about a quarter of them. Either
 * loop here also beat 32 samples a step in AVX-512 (positions, tests and coverage in vector lanes, the source bytes
 * read one by one): with those, frames with a moving PTZ window took 4 to 20% longer, and frames with a moving wall
 * window up to 7% longer. On a Zen 3 class EPYC, which has AVX2 only, copies by AVX2 gathers (one for the eight
 * luma bytes, one per chroma plane) were slower than these byte inserts: a moving PTZ window among one resting
 * (3000 x 3000 frames) 7.4 ms a frame instead of 5.7, wall windows 5 % slower. */
__attribute__((target("avx2,bmi2"))) static void ud_direct_steps_vex(const UDComposeJobSt *job, const UDJobViewSt *v,
                                                                     int32_t a, int32_t b, int iSteps)
{
    ud_direct_steps_of(job, v, a, b, iSteps, ud_put8_vex, ud_put8_vex_inside);
}

/* Whether a moving window takes the eight-sample steps: widths that are multiples of 8, and positions, pitches and
 * (for a wall window) table sides within 16-bit lanes. A window that does leaves its coverage owed (UDOwedSt). */
static int ud_direct_steps_fit(const UDComposeJobSt *job, const UDJobViewSt *v)
{
    const UDSourceSt *src = &job->stSource;
    if (v->stPlace.iWidth % 8 != 0 || src->usPitch >= 32768 || src->usWidth >= 32768)
        return 0;
    if (!job->iWall)
        return job->pstHandle->iCentreX + 2 * job->iRadius < 32767;
    const UDWallBandSt *wb = &v->stWall;
    return wb->iCentreX + 2 * (int32_t)wb->usRadius < 32767 && wb->iCentreY + 2 * (int32_t)wb->usRadius < 32767 &&
           src->usHeight < 32768 && wb->usMapWidth < 32768 && wb->usMapHeight < 32768;
}

static void ud_direct_ptz(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b, uint8_t *pucMask)
{
    const int32_t w = v->stPlace.iWidth, h = v->stPlace.iHeight;
    const int32_t cx = job->pstHandle->iCentreX, R = job->iRadius;
    if (ud_direct_steps_fit(job, v)) {
        /* A map projected in this piece (the caller's) holds offsets within the projection's radius less one
         * (every projection clamps them there), so a circle of that reach inside the source puts every sample
         * inside it. */
        const UDProjectionSt *p = v->pstProjection;
        const int32_t reach = p != NULL ? (int32_t)p->usRadius - 1 : 0;
        const int inside = p != NULL && cx - reach >= 0 && cx + reach < (int32_t)job->stSource.usWidth &&
                           R - reach >= 0 && R + reach < (int32_t)job->stSource.usHeight;
        const int steps = inside ? UD_STEPS_PTZ_INSIDE : UD_STEPS_PTZ;
        if (job->pstAccel->iVex)
            ud_direct_steps_vex(job, v, a, b, steps);
        else
            ud_direct_steps_sse2(job, v, a, b, steps);
        return;
    }
    UDPtzRowSt c = {NULL, NULL, job->iRotate ? -1 : 1, cx, R, job->iMaskSide, pucMask, (uint8_t)(1u << v->iWindow), -1};
    for (int32_t i = a; i < b; ++i) {
        const size_t k0 = job->iRotate ? (size_t)w * (size_t)h - 1 - (size_t)i * (size_t)w : (size_t)i * (size_t)w;
        c.psU = v->psU + k0;
        c.psV = v->psV + k0;
        const UDOutRowSt o = ud_out_row(job, v, i);
        for (int32_t j = 0; j < w; ++j) {
            int32_t x, y;
            ud_ptz_position(&c, j, &x, &y);
            ud_direct_put(job, &o, j, x, y, job->stSource.usWidth);
        }
    }
}

static void ud_direct_wall(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b, uint8_t *pucMask)
{
    if (ud_direct_steps_fit(job, v)) {
        if (job->pstAccel->iVex)
            ud_direct_steps_vex(job, v, a, b, UD_STEPS_WALL);
        else
            ud_direct_steps_sse2(job, v, a, b, UD_STEPS_WALL);
        return;
    }
    UDWallRowSt c = {&v->stWall, 0, job->iMaskSide, pucMask, (uint8_t)(1u << v->iWindow), -1};
    for (int32_t i = a; i < b; ++i) {
        c.szRow = (size_t)i * (size_t)v->stPlace.iWidth;
        const UDOutRowSt o = ud_out_row(job, v, i);
        for (int32_t j = 0; j < v->stPlace.iWidth; ++j) {
            int32_t x, y;
            ud_wall_position(&c, j, &x, &y);
            ud_direct_put(job, &o, j, x, y, job->stSource.usWidth);
        }
    }
}

/* The chroma offset of luma offset at (0 for a black one) over luma pitch uiPitch: the row and column come by a
 * multiply, floor(at * m / 2^48) being at / pitch for every offset below 2^32 and pitch below 2^16 with
 * m = ceil(2^48 / pitch). */
static inline size_t ud_chroma_offset(int32_t at, uint32_t uiPitch, uint64_t m)
{
    const uint32_t n = (uint32_t)(at & ~(at >> 31));
    const uint32_t y = (uint32_t)(((unsigned __int128)n * m) >> 48), x = n - y * uiPitch;
    return (size_t)(y >> 1) * (size_t)(uiPitch / 2) + (size_t)(x >> 1);
}

/* A turning 360-degree panorama: luma and chroma through the table's offsets. Everything the loops read is held
 * in locals: their byte stores could alias any field read through a pointer. */
static void ud_direct_pano(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b)
{
    const UDPanoFillBandSt *pb = &v->stPano;
    const UDSourceSt *s = &job->stSource;
    const int32_t *const offsets = job->pstAccel->piPanoOffsets, *const cols = v->piCols;
    const uint8_t *const sy = s->pucY, *const su = s->pucU, *const sv = s->pucV;
    const int32_t w = v->stPlace.iWidth;
    const uint32_t pitch = s->usPitch;
    /* A chroma sample's place comes from the luma offset the row has just read, not from the table's positions:
     * at 2592 x 1944 and 3000 x 3000 the tables do not stay in cache, and reading the positions too brought in
     * half as many bytes again as the offsets. */
    const uint64_t magic = (((uint64_t)1 << 48) + pitch - 1) / pitch;
    for (int32_t i = a; i < b; ++i) {
        const size_t base = (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        const int32_t *const row = offsets + base;
        const UDOutRowSt o = ud_out_row(job, v, i);
        uint8_t *const dy = o.pucY;
        /* The source line of the sample UD_AHEAD columns on is asked for before this one is copied. */
        const int32_t ahead = w > UD_AHEAD ? w - UD_AHEAD : 0;
        /* The offsets the next row reads are asked for a row ahead, one every eight columns (a line holds
         * sixteen, and the dragged layout's views step fewer than two table columns a column): the table rows
         * read lie far apart, so no run of lines tells the caches what comes next, and each row waited for its
         * own offsets. */
        const int32_t *const below = i + 1 < b ? offsets + (size_t)ud_pano_row(pb, i + 1) * pb->uiTablePitch : row;
        int32_t j = 0;
        for (; j < ahead; ++j) {
            const int32_t next = row[cols[j + UD_AHEAD]];
            if ((j & 7) == 0)
                _mm_prefetch((const char *)(below + cols[j]), _MM_HINT_T0);
            _mm_prefetch((const char *)(sy + (next & ~(next >> 31))), _MM_HINT_T0);
            const int32_t at = row[cols[j]], black = at >> 31;
            dy[j] = (uint8_t)(sy[at & ~black] & ~black);
        }
        for (; j < w; ++j) {
            const int32_t at = row[cols[j]], black = at >> 31;
            dy[j] = (uint8_t)(sy[at & ~black] & ~black);
        }
        if (o.pucU == NULL)
            continue;
        uint8_t *const du = o.pucU, *const dv = o.pucV;
        for (j = 0; j < w; j += 2) {
            /* Every fourth sample's line is asked for: neighbours mostly share lines, and asking for each
             * cost more than it saved at 2592 x 1944. */
            if (j < ahead && (j & 6) == 0) {
                const size_t c = ud_chroma_offset(row[cols[j + UD_AHEAD]], pitch, magic);
                _mm_prefetch((const char *)(su + c), _MM_HINT_T0);
                _mm_prefetch((const char *)(sv + c), _MM_HINT_T0);
            }
            const int32_t at = row[cols[j]];
            const size_t c = ud_chroma_offset(at, pitch, magic);
            du[j >> 1] = at < 0 ? 128 : su[c];
            dv[j >> 1] = at < 0 ? 128 : sv[c];
        }
    }
}

/* Rows [a, b) (a tile) of a view of the turning 360-degree panorama, computed from the table's formula: the gather
 * index of every sample from its row's distance and its column's direction into the thread's buffer first, then
 * the bytes UD_FORMULA_BLOCK columns at a time across the tile's rows, the next columns' source lines asked for
 * before, as resting plans are read. Measured on a Zen 3 class EPYC, four threads, a panorama dragged one way: 0.52 to
 * 0.60 of the time of the table's offsets read a sample at a time on 2592 x 1944 and 3000 x 3000 frames, 0.67 to 0.75
 * of that of the offsets of the table rows on 1920 x 1080 frames. With the bytes read a whole row at a time
 * instead of a block at a time, 3000 x 3000 frames took a third longer; tiles of 32 rows and blocks of 128 columns
 * took 0.93 of the time of tiles of 16 and blocks of 64 (48 or 64 rows did the same, 96 columns did worse). */
__attribute__((target("avx2"))) static void ud_formula_tile(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a,
                                                            int32_t b, int32_t iThread)
{
    const struct UDAccel *acc = job->pstAccel;
    const UDFormulaSt *f = &acc->stFormula;
    const UDPanoFillBandSt *pb = &v->stPano;
    const UDSourceSt *s = &job->stSource;
    const int32_t w = v->stPlace.iWidth, n = (w + 1) / 2, stride = f->iStride;
    const size_t slot = (size_t)((v->piCols - acc->piPanoCols) / acc->iWidest) * (size_t)stride;
    const float *const colX = f->pfColX + slot, *const colY = f->pfColY + slot;
    int32_t *const lumaIndex = f->apiTile[iThread], *const chromaIndex = lumaIndex + (size_t)f->iTileRows * stride;
    /* Indices below -3 are black; -3 to -1 are samples at the plane's first three bytes, which the gather form's
     * reader takes for black: the loop at the end writes them. */
    const __m256i black = _mm256_set1_epi32(-4), three = _mm256_set1_epi32(3), none = _mm256_set1_epi32(-1);
    const __m256i cx = _mm256_set1_epi32(job->pstHandle->iCentreX), cy = _mm256_set1_epi32(job->iRadius);
    const __m256i width = _mm256_set1_epi32(s->usWidth), height = _mm256_set1_epi32(s->usHeight);
    const __m256i pitch = _mm256_set1_epi32(s->usPitch), pitchC = _mm256_set1_epi32(s->usPitch / 2);
    const __m256i columns = _mm256_set1_epi32(w), lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i even = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    UDOutRowSt rows[UD_FORMULA_ROWS];
    int low = 0;
    for (int32_t i = a; i < b; ++i) {
        const __m256 R = _mm256_set1_ps(f->pfRadius[ud_pano_row(pb, i)]);
        const UDOutRowSt o = rows[i - a] = ud_out_row(job, v, i);
        int32_t *const luma = lumaIndex + (size_t)(i - a) * stride, *const chroma =
                                                                        chromaIndex + (size_t)(i - a) * stride / 2;
        for (int32_t j = 0; j < stride; j += 8) {
            const __m256i x = _mm256_add_epi32(cx, _mm256_cvttps_epi32(_mm256_mul_ps(R, _mm256_loadu_ps(colX + j))));
            const __m256i y = _mm256_add_epi32(cy, _mm256_cvttps_epi32(_mm256_mul_ps(R, _mm256_loadu_ps(colY + j))));
            const __m256i inside = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpgt_epi32(width, x), _mm256_cmpgt_epi32(x, none)),
                _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(height, y), _mm256_cmpgt_epi32(y, none)),
                                 _mm256_cmpgt_epi32(columns, _mm256_add_epi32(lanes, _mm256_set1_epi32(j)))));
            const __m256i at = _mm256_sub_epi32(_mm256_add_epi32(_mm256_mullo_epi32(y, pitch), x), three);
            low |= _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(inside, at)));
            _mm256_storeu_si256((__m256i *)(luma + j), _mm256_blendv_epi8(black, at, inside));
            if (o.pucU == NULL)
                continue;
            const __m256i c = _mm256_sub_epi32(
                _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(y, 1), pitchC), _mm256_srai_epi32(x, 1)), three);
            low |= _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(inside, c)));
            _mm_storeu_si128((__m128i *)(chroma + j / 2), _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
                                                              _mm256_blendv_epi8(black, c, inside), even)));
        }
    }
    const uint8_t *const sy = s->pucY, *const su = s->pucU, *const sv = s->pucV;
    for (int32_t j0 = 0; j0 < w; j0 += UD_FORMULA_BLOCK) {
        const int32_t j1 = j0 + UD_FORMULA_BLOCK < w ? j0 + UD_FORMULA_BLOCK : w,
                      next = j1 + UD_FORMULA_BLOCK < w ? j1 + UD_FORMULA_BLOCK : w;
        for (int32_t i = a; i < b && j1 < w; ++i) {
            const int32_t *const luma = lumaIndex + (size_t)(i - a) * stride;
            for (int32_t j = j1; j < next; j += 4)
                _mm_prefetch((const char *)(sy + luma[j] + 3), _MM_HINT_T0);
            if (rows[i - a].pucU == NULL)
                continue;
            const int32_t *const chroma = chromaIndex + (size_t)(i - a) * stride / 2;
            for (int32_t k = j1 / 2; k < next / 2; k += 4) {
                _mm_prefetch((const char *)(su + chroma[k] + 3), _MM_HINT_T0);
                _mm_prefetch((const char *)(sv + chroma[k] + 3), _MM_HINT_T0);
            }
        }
        for (int32_t i = a; i < b; ++i) {
            const UDOutRowSt *o = &rows[i - a];
            ud_gather_bytes(lumaIndex + (size_t)(i - a) * stride + j0, j1 - j0, sy, o->pucY + j0, 0);
            if (o->pucU == NULL)
                continue;
            const int32_t *const chroma = chromaIndex + (size_t)(i - a) * stride / 2 + j0 / 2;
            const int32_t k1 = (j1 + 1) / 2;
            ud_gather_bytes(chroma, k1 - j0 / 2, su, o->pucU + j0 / 2, 1);
            ud_gather_bytes(chroma, k1 - j0 / 2, sv, o->pucV + j0 / 2, 1);
        }
    }
    for (int32_t i = a; i < b && low; ++i) {
        const int32_t *const luma = lumaIndex + (size_t)(i - a) * stride, *const chroma = chromaIndex +
                                                                                          (size_t)(i - a) * stride / 2;
        for (int32_t j = 0; j < w; ++j)
            if (luma[j] >= -3 && luma[j] < 0)
                rows[i - a].pucY[j] = sy[luma[j] + 3];
        for (int32_t k = 0; k < n && rows[i - a].pucU != NULL; ++k)
            if (chroma[k] >= -3 && chroma[k] < 0) {
                rows[i - a].pucU[k] = su[chroma[k] + 3];
                rows[i - a].pucV[k] = sv[chroma[k] + 3];
            }
    }
}

/* Asks for the source lines of view columns [j0, j1) of rows [t0, t1) read through the offsets of the table
 * rows (every fourth column: neighbouring columns share lines), and for the offsets the block after them
 * reads: they lie in rows too many to stay in cache, so a load of one would hold up both the prefetches and the
 * picks. */
static void ud_ring_prefetch(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t t0, int32_t t1, int32_t j0,
                             int32_t j1)
{
    const UDRingSt *ring = &job->pstAccel->stRing;
    const UDSourceSt *src = &job->stSource;
    const int32_t w = v->stPlace.iWidth, k0 = j1, k1 = j1 + UD_SEGMENT < w ? j1 + UD_SEGMENT : w, pitch = src->usPitch;
    /* The offsets of the block after: from its least column on, as far as a block reaches. */
    const int32_t next = k0 < k1 ? v->piCols[job->iRotate ? k1 - 1 : k0] : -1;
    const int32_t span = (k1 - k0) * 2 + 16;
    for (int32_t i = t0; i < t1; ++i) {
        const int32_t *rowY = ring->piLuma + (size_t)i * (size_t)ring->iStride;
        const int chroma = (i & 1) == 0;
        for (int32_t j = j0; j < j1; j += 4) {
            const int32_t at = rowY[v->piCols[j]];
            _mm_prefetch((const char *)(src->pucY + (at & ~(at >> 31))), _MM_HINT_T0);
        }
        for (int32_t j = j0; chroma && j < j1; j += 8) {
            const int32_t at = rowY[v->piCols[j]], y = (at & ~(at >> 31)) / pitch;
            const size_t c = (size_t)(y >> 1) * (size_t)(pitch / 2) + (size_t)((at & ~(at >> 31)) - y * pitch) / 2;
            _mm_prefetch((const char *)(src->pucU + c), _MM_HINT_T0);
            _mm_prefetch((const char *)(src->pucV + c), _MM_HINT_T0);
        }
        for (int32_t c = 0; next >= 0 && c < span && next + c < ring->iStride; c += 16)
            _mm_prefetch((const char *)(rowY + next + c), _MM_HINT_T0);
    }
}

/* Rows [a, b) of both views of the turning 360-degree panorama layout, through the source offsets of the
 * table rows they read: a tile of rows at a time, a block of UD_SEGMENT columns of every row of the tile after
 * another (neighbouring rows find their source in cache), each block asking for the next one's source lines. */
static void ud_ring_views(const UDComposeJobSt *job, int32_t a, int32_t b)
{
    const struct UDAccel *acc = job->pstAccel;
    const UDRingSt *ring = &acc->stRing;
    const UDSourceSt *src = &job->stSource;
    const int backwards = job->iRotate;
    for (int32_t t0 = a; t0 < b; t0 += UD_TILE_ROWS) {
        const int32_t t1 = t0 + UD_TILE_ROWS < b ? t0 + UD_TILE_ROWS : b;
        for (int32_t id = 0; id < job->stLayout.iCount; ++id) {
            const UDJobViewSt *v = &job->astView[id];
            const int32_t w = v->stPlace.iWidth;
            const size_t pick = (size_t)id * (size_t)acc->iWidest;
            ud_ring_prefetch(job, v, t0, t1, 0, w < UD_SEGMENT ? w : UD_SEGMENT);
            for (int32_t j0 = 0; j0 < w; j0 += UD_SEGMENT) {
                const int32_t n = w - j0 < UD_SEGMENT ? w - j0 : UD_SEGMENT;
                if (j0 + n < w)
                    ud_ring_prefetch(job, v, t0, t1, j0 + n, w - j0 - n < UD_SEGMENT ? w : j0 + n + UD_SEGMENT);
                const int32_t *cols = v->piCols + j0;
                for (int32_t i = t0; i < t1; ++i) {
                    const int32_t *rowY = ring->piLuma + (size_t)i * (size_t)ring->iStride;
                    const int chroma = (i & 1) == 0;
                    const UDOutRowSt o = ud_out_row(job, v, i);
                    if (acc->iShuffle) {
                        ud_shuffle_pick(rowY, cols, ring->pucPick + pick + j0, n, backwards, src->pucY, o.pucY + j0);
                        if (chroma)
                            ud_shuffle_pick_chroma(rowY, cols, ring->pucPickC + pick / 2 + j0 / 2, n, backwards,
                                                   src->usPitch, src->pucU, src->pucV, o.pucU + j0 / 2,
                                                   o.pucV + j0 / 2);
                        continue;
                    }
                    for (int32_t j = 0; j < n; ++j) {
                        const int32_t at = rowY[cols[j]], black = at >> 31;
                        o.pucY[j0 + j] = (uint8_t)(src->pucY[at & ~black] & ~black);
                    }
                    const int32_t pitch = src->usPitch;
                    for (int32_t j = 0; chroma && j < n; j += 2) {
                        const int32_t at = rowY[cols[j]];
                        const size_t c =
                            at < 0 ? 0 : (size_t)(at / pitch / 2) * (size_t)(pitch / 2) + (size_t)(at % pitch) / 2;
                        o.pucU[(j0 + j) >> 1] = at < 0 ? 128 : src->pucU[c];
                        o.pucV[(j0 + j) >> 1] = at < 0 ? 128 : src->pucV[c];
                    }
                }
            }
        }
    }
}

/* The luma source offsets of the table rows that the band's share of the view rows of the 360-degree panorama
 * layout read (the chroma ones follow from them), each row's first columns again after its last. */
static void *ud_ring_band(void *pvBand)
{
    const UDComposeBandSt *cb = pvBand;
    const UDComposeJobSt *job = cb->pstJob;
    const UDRingSt *ring = &job->pstAccel->stRing;
    const UDPanoFillBandSt *pb = &job->astView[0].stPano;
    const UDSourceSt *s = &job->stSource;
    const int32_t columns = ring->iColumns, pitch = s->usPitch;
    int32_t first, end;
    ud_band_rows(ring->iRows, cb->iBand, &first, &end);
    for (int32_t i = first; i < end; ++i) {
        const int16_t *tableX = pb->psU + (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        const int16_t *tableY = pb->psV + (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        int32_t *rowY = ring->piLuma + (size_t)i * (size_t)ring->iStride;
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t x = pb->iCentreX + tableX[c], y = pb->iCentreY + tableY[c];
            const int inside = (uint32_t)x < s->usWidth && (uint32_t)y < s->usHeight;
            rowY[c] = inside ? y * pitch + x : -1;
        }
        memcpy(rowY + columns, rowY, UD_RING_PAD * sizeof(int32_t));
    }
    return NULL;
}

/* The plans of the table rows that the band's share of the view rows of the 360-degree panorama layout read:
 * every column of a row in luma segments of UD_SPREAD_BLOCK columns and, for the even view rows, the chroma of
 * every column in segments of half as many, in the byte-shuffle form where the handle's plans take it. */
static void *ud_ring_plan_band(void *pvBand)
{
    const UDComposeBandSt *cb = pvBand;
    const UDComposeJobSt *job = cb->pstJob;
    UDRingPlanSt *rp = &job->pstAccel->stRingPlan;
    const UDPanoFillBandSt *pb = &job->astView[0].stPano;
    const UDSourceSt *s = &job->stSource;
    const int32_t columns = rp->iColumns, segments = rp->iSegments, pitch = s->usPitch;
    const struct UDAccel *acc = job->pstAccel;
    /* The positions of one table row, in the band's buffer (no tile is resampled meanwhile). */
    UDRowSt positions;
    positions.piX = (int32_t *)(void *)rp->apucTile[cb->iBand];
    positions.piY = positions.piX + columns;
    positions.pucInside = (uint8_t *)(positions.piY + columns);
    int32_t first, end;
    ud_band_rows(rp->iRows, cb->iBand, &first, &end);
    for (int32_t i = first; i < end; ++i) {
        const int16_t *tableX = pb->psU + (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        const int16_t *tableY = pb->psV + (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t x = pb->iCentreX + tableX[c], y = pb->iCentreY + tableY[c];
            positions.piX[c] = x;
            positions.piY[c] = y;
            positions.pucInside[c] = (uint32_t)x < s->usWidth && (uint32_t)y < s->usHeight;
        }
        for (int32_t g = 0; g < segments; ++g) {
            const int32_t c0 = g * UD_SPREAD_BLOCK, n = columns - c0 < UD_SPREAD_BLOCK ? columns - c0 : UD_SPREAD_BLOCK;
            const size_t l = (size_t)i * (size_t)segments + (size_t)g;
            ud_code_segment(&rp->stLuma, l, &positions, c0, n, 1, 0, pitch);
            ud_reform(acc, &rp->stLuma, l, n);
            for (int32_t half = 0; (i & 1) == 0 && half < 2; ++half) {
                const int32_t h0 = c0 + half * (UD_SPREAD_BLOCK / 2);
                const int32_t m = columns - h0 < UD_SPREAD_BLOCK / 2 ? columns - h0 : UD_SPREAD_BLOCK / 2;
                if (m <= 0)
                    break;
                const size_t c = (size_t)(i / 2) * 2 * (size_t)segments + 2 * (size_t)g + (size_t)half;
                ud_code_segment(&rp->stChroma, c, &positions, h0, m, 1, 1, pitch / 2);
                ud_reform(acc, &rp->stChroma, c, m);
            }
        }
    }
    return NULL;
}

/* Asks for the source lines of segment g of the table rows of view rows [t0, t1), and for the plans' lines of a
 * segment further on. */
static void ud_ring_plan_prefetch(const UDComposeJobSt *job, int32_t t0, int32_t t1, int32_t g)
{
    const UDRingPlanSt *rp = &job->pstAccel->stRingPlan;
    const UDSourceSt *src = &job->stSource;
    const int32_t c0 = g * UD_SPREAD_BLOCK;
    const int32_t n = rp->iColumns - c0 < UD_SPREAD_BLOCK ? rp->iColumns - c0 : UD_SPREAD_BLOCK;
    for (int32_t i = t0; i < t1; ++i) {
        const size_t l = (size_t)i * (size_t)rp->iSegments + (size_t)g;
        /* The plans' lines too, further on: the tile's rows read them as so many streams far apart, which the
         * caches do not follow, and each wait held up the source lines asked for here (2592 x 1944 frames turned
         * 15% faster). */
        if (g + UD_RING_PLAN_AHEAD < rp->iSegments) {
            const char *raw = (const char *)(rp->stLuma.piRaw + (l + UD_RING_PLAN_AHEAD) * UD_SPREAD_BLOCK);
            for (int k = 0; k < UD_SPREAD_BLOCK * 4; k += 64)
                _mm_prefetch(raw + k, _MM_HINT_T0);
            _mm_prefetch((const char *)(rp->stLuma.pucCodes + (l + UD_RING_PLAN_AHEAD) * UD_SPREAD_BLOCK), _MM_HINT_T0);
            if ((i & 1) == 0) {
                const size_t c = (size_t)(i / 2) * 2 * (size_t)rp->iSegments + 2 * (size_t)(g + UD_RING_PLAN_AHEAD);
                const char *rawC = (const char *)(rp->stChroma.piRaw + c * (UD_SPREAD_BLOCK / 2));
                for (int k = 0; k < UD_SPREAD_BLOCK * 4; k += 64)
                    _mm_prefetch(rawC + k, _MM_HINT_T0);
                _mm_prefetch((const char *)(rp->stChroma.pucCodes + c * (UD_SPREAD_BLOCK / 2)), _MM_HINT_T0);
            }
        }
        if (rp->stLuma.pucKind[l] == UD_GATHERED)
            ud_gather_prefetch(&rp->stLuma, l, UD_SPREAD_BLOCK, src->pucY, NULL);
        else if (rp->stLuma.pucKind[l] >= UD_SHUFFLED)
            ud_shuffle_prefetch(&rp->stLuma, l, src->pucY);
        else
            ud_prefetch_segment(&rp->stLuma, l, n, src->pucY);
        for (int32_t half = 0; (i & 1) == 0 && half < 2 && half * (UD_SPREAD_BLOCK / 2) < n; ++half) {
            const size_t c = (size_t)(i / 2) * 2 * (size_t)rp->iSegments + 2 * (size_t)g + (size_t)half;
            const int32_t m = n - half * (UD_SPREAD_BLOCK / 2) < UD_SPREAD_BLOCK / 2 ? n - half * (UD_SPREAD_BLOCK / 2)
                                                                                     : UD_SPREAD_BLOCK / 2;
            if (rp->stChroma.pucKind[c] == UD_GATHERED) {
                ud_gather_prefetch(&rp->stChroma, c, UD_SPREAD_BLOCK / 2, src->pucU, src->pucV);
            } else if (rp->stChroma.pucKind[c] >= UD_SHUFFLED) {
                ud_shuffle_prefetch(&rp->stChroma, c, src->pucU);
                ud_shuffle_prefetch(&rp->stChroma, c, src->pucV);
            } else {
                ud_prefetch_segment(&rp->stChroma, c, m, src->pucU);
                ud_prefetch_segment(&rp->stChroma, c, m, src->pucV);
            }
        }
    }
}

/* A buffer row's first UD_SPREAD_PAD bytes again after its iColumns bytes, so that a block picked near the row's
 * end reads on round the ring. */
static inline void ud_spread_pad(uint8_t *pucRow, int32_t iColumns)
{
    if (iColumns >= UD_SPREAD_PAD) {
        memcpy(pucRow + iColumns, pucRow, UD_SPREAD_PAD);
        return;
    }
    for (int32_t k = 0; k < UD_SPREAD_PAD; ++k)
        pucRow[iColumns + k] = pucRow[k];
}

/* The thread's buffer filled with the bytes of the table rows of view rows [t0, t1), tile of rows [a, b): a segment
 * of every row after another, each asking for the next one's source lines. */
static void ud_ring_plan_fill(const UDComposeJobSt *job, int32_t a, int32_t b, int32_t t0, int32_t t1, uint8_t *bufY,
                              uint8_t *bufU, uint8_t *bufV)
{
    const UDRingPlanSt *rp = &job->pstAccel->stRingPlan;
    const UDSourceSt *src = &job->stSource;
    const int32_t columns = rp->iColumns, segments = rp->iSegments;
    const int shuffle = job->pstAccel->iShuffle;
    const size_t stride = (size_t)rp->iStride;
    if (t0 == a)
        ud_ring_plan_prefetch(job, t0, t1, 0);
    for (int32_t g = 0; g < segments; ++g) {
        if (g + 1 < segments)
            ud_ring_plan_prefetch(job, t0, t1, g + 1);
        else if (t1 < b)
            ud_ring_plan_prefetch(job, t1, t1 + UD_TILE_ROWS < b ? t1 + UD_TILE_ROWS : b, 0);
        const int32_t c0 = g * UD_SPREAD_BLOCK, n = columns - c0 < UD_SPREAD_BLOCK ? columns - c0 : UD_SPREAD_BLOCK;
        for (int32_t i = t0; i < t1; ++i) {
            ud_decode(&rp->stLuma, (size_t)i * (size_t)segments + (size_t)g, n, src->pucY,
                      bufY + (size_t)(i - t0) * stride + (size_t)c0, 0, shuffle);
            if (i & 1)
                continue;
            const size_t row = (size_t)((i - t0) / 2) * stride;
            for (int32_t half = 0; half < 2 && half * (UD_SPREAD_BLOCK / 2) < n; ++half) {
                const int32_t h0 = c0 + half * (UD_SPREAD_BLOCK / 2);
                const int32_t m = columns - h0 < UD_SPREAD_BLOCK / 2 ? columns - h0 : UD_SPREAD_BLOCK / 2;
                ud_decode_chroma(&rp->stChroma, (size_t)(i / 2) * 2 * (size_t)segments + 2 * (size_t)g + (size_t)half,
                                 m, src->pucU, src->pucV, bufU + row + (size_t)h0, bufV + row + (size_t)h0, shuffle);
            }
        }
    }
}

/* Rows [a, b) of both views of the turning 360-degree panorama layout, through the bytes of the table rows they
 * read: a tile of rows at a time, the thread's buffer filled with the bytes of the tile's table rows through
 * their plans (a segment of every row of the tile after another, each asking for the next one's source lines),
 * then each view row picked from its buffer row. */
static void ud_ring_plan_views(const UDComposeJobSt *job, int32_t a, int32_t b, int32_t iThread)
{
    const struct UDAccel *acc = job->pstAccel;
    const UDRingPlanSt *rp = &acc->stRingPlan;
    const int backwards = job->iRotate;
    const int32_t columns = rp->iColumns;
    const size_t stride = (size_t)rp->iStride;
    uint8_t *const bufY = rp->apucTile[iThread];
    uint8_t *const bufU = bufY + (size_t)UD_TILE_ROWS * stride;
    uint8_t *const bufV = bufU + (size_t)((UD_TILE_ROWS + 1) / 2) * stride;
    for (int32_t t0 = a; t0 < b; t0 += UD_TILE_ROWS) {
        const int32_t t1 = t0 + UD_TILE_ROWS < b ? t0 + UD_TILE_ROWS : b;
        ud_ring_plan_fill(job, a, b, t0, t1, bufY, bufU, bufV);
        for (int32_t i = t0; i < t1; ++i) {
            ud_spread_pad(bufY + (size_t)(i - t0) * stride, columns);
            if ((i & 1) == 0) {
                ud_spread_pad(bufU + (size_t)((i - t0) / 2) * stride, columns);
                ud_spread_pad(bufV + (size_t)((i - t0) / 2) * stride, columns);
            }
        }
        for (int32_t id = 0; id < job->stLayout.iCount; ++id) {
            const UDJobViewSt *v = &job->astView[id];
            const int32_t w = v->stPlace.iWidth;
            const int32_t *const cols = v->piCols;
            const int spread = acc->iShuffle && ((rp->iSpread >> id) & 1);
            const uint8_t *pick = rp->pucSpread + (size_t)id * (size_t)acc->iWidest;
            const uint8_t *pickC = rp->pucSpreadC + (size_t)id * (size_t)acc->iWidest / 2;
            for (int32_t i = t0; i < t1; ++i) {
                const UDOutRowSt o = ud_out_row(job, v, i);
                const uint8_t *rowY = bufY + (size_t)(i - t0) * stride;
                if (spread) {
                    ud_shuffle_spread(rowY, cols, pick, w, backwards, o.pucY);
                } else {
                    for (int32_t j = 0; j < w; ++j)
                        o.pucY[j] = rowY[cols[j]];
                }
                if (i & 1)
                    continue;
                const uint8_t *rowU = bufU + (size_t)((i - t0) / 2) * stride;
                const uint8_t *rowV = bufV + (size_t)((i - t0) / 2) * stride;
                if (spread) {
                    ud_shuffle_spread_chroma(rowU, rowV, cols, pickC, w, backwards, o.pucU, o.pucV);
                } else {
                    for (int32_t j = 0; j < w; j += 2) {
                        o.pucU[j >> 1] = rowU[cols[j]];
                        o.pucV[j >> 1] = rowV[cols[j]];
                    }
                }
            }
        }
    }
}

/* Whether the band's quarter of the stored 360-degree table's rows is Init's, turned. */
static void *ud_formula_check_band(void *pvBand)
{
    const UDComposeBandSt *cb = pvBand;
    UDFormulaSt *f = &cb->pstJob->pstAccel->stFormula;
    int32_t first, end;
    ud_band_rows(f->iRows, cb->iBand, &first, &end);
    f->aiHolds[cb->iBand] = ud_formula_rows_hold(f, cb->pstJob->pstHandle->pst360Work, first, end);
    return NULL;
}

/* Offsets of the stored 360-degree table's entries, over the band's quarter of its rows. */
static void *ud_pano_offsets_band(void *pvBand)
{
    const UDComposeBandSt *cb = pvBand;
    const UDComposeJobSt *job = cb->pstJob;
    const tagDwr360WorkSt *p = job->pstHandle->pst360Work;
    const UDSourceSt *s = &job->stSource;
    const int32_t cx = job->pstHandle->iCentreX, cy = job->iRadius;
    int32_t first, end;
    ud_band_rows(p->usHeight, cb->iBand, &first, &end);
    for (size_t e = (size_t)first * p->usPitch; e < (size_t)end * p->usPitch; ++e) {
        const int32_t x = cx + p->psMapX[e], y = cy + p->psMapY[e];
        const int inside = (uint32_t)x < (uint32_t)s->usWidth && (uint32_t)y < (uint32_t)s->usHeight;
        job->pstAccel->piPanoOffsets[e] = inside ? y * (int32_t)s->usPitch + x : -1;
    }
    return NULL;
}

/* The outline points (the walk of ud_ptz_walk: top and bottom rows in pairs, then the left and right columns
 * in pairs) that map rows [m0, m1) of a window hold, kept and converted for the panorama while the rows are in
 * cache. */
static void ud_outline_rows(const UDJobViewSt *v, UDOutlineMemoSt *m, int32_t m0, int32_t m1)
{
    const int32_t W = v->stPlace.iWidth, H = v->stPlace.iHeight;
    for (int32_t i = m0; i < m1; ++i) {
        const int16_t *U = v->psU + (size_t)i * (size_t)W, *V = v->psV + (size_t)i * (size_t)W;
        for (int32_t d = 0; d < 2; ++d) {
            if (i != (d == 0 ? 0 : H - 1))
                continue;
            for (int32_t j = 0; j < W; ++j) {
                m->psX[2 * j + d] = U[j];
                m->psY[2 * j + d] = (int16_t)-V[j];
            }
            ud_outline_memo_convert(m, d, 2, W);
        }
        m->psX[2 * W + 2 * i] = U[0];
        m->psY[2 * W + 2 * i] = (int16_t)-V[0];
        m->psX[2 * W + 2 * i + 1] = U[W - 1];
        m->psY[2 * W + 2 * i + 1] = (int16_t)-V[W - 1];
    }
    ud_outline_memo_convert(m, 2 * W + 2 * m0, 1, 2 * (m1 - m0));
}

/* The outline points of map rows [m0, m1) of window id, where the walk of ud_ptz_walk or ud_wall_walk puts
 * them (the top and bottom rows in pairs, then the left and right columns in pairs; none past the window's
 * count). Read by the pieces, a moving window's rows often still in cache, instead of two columns of every
 * window by the calling thread after the frame (a cache line a point at the larger sizes). */
static void ud_walk_rows(const UDComposeJobSt *job, int32_t id, int32_t m0, int32_t m1)
{
    const UDJobViewSt *v = &job->astView[id];
    const int32_t W = v->stPlace.iWidth, H = v->stPlace.iHeight, count = job->aiWalkCount[id];
    const int16_t *P = job->iWall ? v->stWall.psMapCol : v->psU, *Q = job->iWall ? v->stWall.psMapRow : v->psV;
    /* A PTZ window's points are (U, -V), a wall window's its map positions as they are. */
    const int32_t sign = job->iWall ? 1 : -1, at = job->aiWalkAt[id];
    int16_t *X = job->psContourX + at, *Y = job->psContourY + at;
    int16_t *keptX = job->pstAccel->psWalkX + at, *keptY = job->pstAccel->psWalkY + at;
    for (int32_t i = m0; i < m1; ++i) {
        const int16_t *U = P + (size_t)i * (size_t)W, *V = Q + (size_t)i * (size_t)W;
        for (int32_t d = 0; d < 2; ++d) {
            if (i != (d == 0 ? 0 : H - 1))
                continue;
            const int32_t n = (count - d + 1) / 2 < W ? (count - d + 1) / 2 : W;
            for (int32_t j = 0; j < n; ++j) {
                X[2 * j + d] = keptX[2 * j + d] = U[j];
                Y[2 * j + d] = keptY[2 * j + d] = (int16_t)(sign * V[j]);
            }
        }
        for (int32_t d = 0; d < 2; ++d) {
            const int32_t n = 2 * W + 2 * i + d, j = d == 0 ? 0 : W - 1;
            if (n < count) {
                X[n] = keptX[n] = U[j];
                Y[n] = keptY[n] = (int16_t)(sign * V[j]);
            }
        }
    }
}

/* Piece iPiece's share of a resting window's points, copied from its last walk. */
static void ud_walk_copy(const UDComposeJobSt *job, int32_t id, int32_t iPiece)
{
    const int32_t at = job->aiWalkAt[id], count = job->aiWalkCount[id];
    const int32_t first = at + count * iPiece / UD_PIECES, end = at + count * (iPiece + 1) / UD_PIECES;
    memcpy(job->psContourX + first, job->pstAccel->psWalkX + first, (size_t)(end - first) * sizeof(int16_t));
    memcpy(job->psContourY + first, job->pstAccel->psWalkY + first, (size_t)(end - first) * sizeof(int16_t));
}

/* Where each window's outline points go in the contour and how many it gets: the collector's room and count
 * limits, as the walk in the calling thread would meet them. */
static void ud_walk_plan(UDComposeJobSt *job)
{
    tagCorrectContourSt *c = job->pstHandle->pstContour;
    job->iWalked = job->iWindows > 0;
    job->psContourX = c->psX;
    job->psContourY = c->psY;
    int32_t at = 0;
    for (int32_t k = 0; k < job->iWindows; ++k) {
        const int32_t W = job->astView[k].stPlace.iWidth, H = job->astView[k].stPlace.iHeight;
        if (W < 1 || H < 1)
            job->iWalked = 0;
        int32_t count = 2 * (W + H);
        count = count < INT16_MAX ? count : INT16_MAX;
        count = count < DWR_CONTOUR_POINTS - at ? count : DWR_CONTOUR_POINTS - at;
        job->aiWalkAt[k] = at;
        job->aiWalkCount[k] = count > 0 ? count : 0;
        at += job->aiWalkCount[k];
    }
    /* A window whose plan is kept has the map of its last walk. */
    const struct UDAccel *a = job->pstAccel;
    job->uiWalkCopied = 0;
    for (int32_t k = 0; k < job->iWindows && job->iWalked; ++k)
        if (job->astView[k].iAction == UD_KEEP && ((a->uiWalkKept >> k) & 1u) &&
            a->aiWalkKeptAt[k] == job->aiWalkAt[k] && a->aiWalkKeptCount[k] == job->aiWalkCount[k])
            job->uiWalkCopied |= 1u << k;
}

/* Moving PTZ windows of the panoramic layouts whose whole walk fits the contour: their memos are set to take
 * the points the pieces convert, and to place them in the panorama as it is drawn this frame. */
static void ud_outline_plan(UDComposeJobSt *job, uint32_t uiMode)
{
    struct UDAccel *a = job->pstAccel;
    const tagDwrUDParamSt *h = job->pstHandle;
    job->ucOutlined = 0;
    if (uiMode != 2 && uiMode != 3)
        return;
    const int32_t pano = job->iWindows;
    tagDwrPicDataCoordsSt coords;
    ud_panorama_coords(h, uiMode, pano, &coords);
    UDViewSt view;
    ud_view_of(&job->astView[pano].stDst, &view);
    int32_t place[7];
    ud_outline_place_of(&view, &coords, job->iRotate, h->aiRotation[(uiMode == 2 ? 0 : 2) + (job->iRotate ? 1 : 0)],
                        place);
    for (int32_t id = 0; id < job->iWindows && id < 6; ++id) {
        const UDJobViewSt *v = &job->astView[id];
        const int32_t points = 2 * (v->stPlace.iWidth + v->stPlace.iHeight);
        if (v->pstProjection == NULL || v->stPlace.iHeight < 2 || points > 32767 ||
            (id + 1) * points > DWR_CONTOUR_POINTS)
            continue;
        UDOutlineMemoSt *m = &a->astOutline[id];
        m->iCount = points;
        m->usFocal = ud_outline_focal(job->iRadius);
        /* Placed only when the points can be placed at all (the panorama's tables have rows and columns). */
        memcpy(m->aiPlace, place, sizeof(place));
        m->aiPlace[0] = place[5] > 0 && place[6] > 0;
        job->ucOutlined |= (uint8_t)(1u << id);
    }
}

/* Parts of the rows before piece p when piece p gets UD_PIECES + 1 - p parts (UD_PIECES + 1 down to 2). */
static inline int32_t ud_piece_parts(int32_t p)
{
    return p * (2 * UD_PIECES + 3 - p) / 2;
}

/* Rows of piece iPiece when iRows rows are cut into UD_PIECES pieces, each shorter than the one before: the
 * pieces claimed last, when the other threads are about to run out, are short, so the threads end the frame close
 * together. With equal pieces the last thread ended up to a piece after the others (a median of a sixth of the
 * frame's time on 2592 x 1944 PTZ layouts, more when the system takes a core away); falling pieces made the
 * moving and resting layouts of 2592 x 1944 and 3000 x 3000 frames 4 to 15 % faster on 4 threads.
 * The first two pieces take the first and the last rows of every view: a moving window's top and bottom map rows
 * carry its panorama outline conversion (trigonometry per point), which in a short last piece kept the other
 * threads waiting (their idle end fell from about 80 to 55 us on 2592 x 1944 frames of the panorama layouts). */
static inline void ud_piece_rows(int32_t iRows, int32_t iPiece, int32_t *piStart, int32_t *piEnd)
{
    /* Pieces in row order: 0, 2, 3, ..., UD_PIECES - 1, then 1 (UD_PIECES parts). */
    const int32_t parts = ud_piece_parts(UD_PIECES), second = UD_PIECES;
    int32_t from, to;
    if (iPiece == 0) {
        from = 0;
        to = ud_piece_parts(1);
    } else if (iPiece == 1) {
        from = parts - second;
        to = parts;
    } else {
        from = ud_piece_parts(iPiece) - second;
        to = ud_piece_parts(iPiece + 1) - second;
    }
    *piStart = iRows * from / parts;
    *piEnd = iRows * to / parts;
}

/* A thread's coverage mask at its first piece of a frame: the windows marked again this frame start empty. Only
 * the rows that may hold their bits are visited. */
static void ud_ready_thread_mask(const UDComposeJobSt *job, uint8_t *pucMask)
{
    const int32_t n = job->iMaskSide;
    uint8_t *rows = ud_mask_rows(pucMask, n);
    const uint8_t clear = job->iFullReset ? 0xFF : job->ucDirtyBits, keep = (uint8_t)~clear;
    if (clear == 0)
        return;
    const __m128i keep16 = _mm_set1_epi8((char)keep);
    for (int32_t r = 0; r < n; ++r) {
        if ((rows[r] & clear) == 0)
            continue;
        uint8_t *cells = pucMask + (size_t)r * (size_t)n;
        if ((rows[r] & keep) == 0) {
            memset(cells, 0, (size_t)n);
        } else {
            int32_t c = 0;
            for (; c + 16 <= n; c += 16) {
                __m128i *at = (__m128i *)(cells + c);
                _mm_storeu_si128(at, _mm_and_si128(_mm_loadu_si128(at), keep16));
            }
            for (; c < n; ++c)
                cells[c] &= keep;
        }
        rows[r] &= keep;
        rows[n + r] = 1;
    }
}

/* A window's selected border in view rows [first, end), drawn by the piece that has just written them: in the
 * calling thread after the pieces, every row's lines had to come from the core that wrote them. */
static void ud_piece_border(const UDComposeJobSt *job, int32_t id, int32_t first, int32_t end)
{
    if (((job->ucBordered >> id) & 1u) == 0)
        return;
    UDViewSt view;
    ud_view_of(&job->astView[id].stDst, &view);
    ud_draw_border_rows(&view, id, first, end);
}

/* One piece of the frame: its share of the rows of every view. The thread that runs it marks coverage in its
 * own mask and codes rows in its own scratch. */
static void ud_compose_piece(void *pvJob, int32_t iPiece, int32_t iThread)
{
    UDComposeJobSt *job = pvJob;
    struct UDAccel *a = job->pstAccel;
    uint8_t *bandMask = a->apucBandMask[iThread];
    const UDRowSt *row = &a->astRow[iThread];
    if (job->iWindows > 0 && !job->aiMaskReady[iThread]) {
        ud_ready_thread_mask(job, bandMask);
        job->aiMaskReady[iThread] = 1;
    }
    if (job->iFullReset) {
        /* Rows no view covers stay black until the layout changes. */
        const int32_t W = job->stLayout.iWidth, H = job->stLayout.iHeight;
        const int32_t ranges[2][2] = {{0, job->iBlackTop}, {job->iBlackBottom, H}};
        for (int r = 0; r < 2; ++r) {
            int32_t first, end;
            ud_piece_rows(ranges[r][1] - ranges[r][0], iPiece, &first, &end);
            first += ranges[r][0];
            end += ranges[r][0];
            if (first >= end)
                continue;
            memset(job->pucOutY + (size_t)first * (size_t)W, 0, (size_t)(end - first) * (size_t)W);
            const size_t c0 = (size_t)(first / 2) * (size_t)(W / 2), c1 = (size_t)((end + 1) / 2) * (size_t)(W / 2);
            memset(job->pucOutU + c0, 128, c1 - c0);
            memset(job->pucOutV + c0, 128, c1 - c0);
        }
    }
    for (int32_t id = 0; id < job->stLayout.iCount; ++id) {
        const UDJobViewSt *v = &job->astView[id];
        const int copied = ((job->uiWalkCopied >> id) & 1u) != 0;
        if (copied)
            ud_walk_copy(job, id, iPiece);
        int32_t first, end;
        ud_piece_rows(v->stPlace.iHeight, iPiece, &first, &end);
        if (first >= end)
            continue;
        int action = v->iAction;
        if (action == UD_PART)
            action = iPiece < v->iPlanned ? UD_KEEP : (iPiece < v->iPlanEnd ? UD_BUILD : UD_DIRECT);
        if (action == UD_DIRECT && job->iFormula && id >= job->iWindows) {
            for (int32_t t0 = first; t0 < end; t0 += UD_FORMULA_ROWS)
                ud_formula_tile(job, v, t0, t0 + UD_FORMULA_ROWS < end ? t0 + UD_FORMULA_ROWS : end, iThread);
            continue;
        }
        if (action == UD_DIRECT && job->iRing) {
            /* Both views at once, from the table rows they share. */
            if (id == 0 && job->iRing == 2)
                ud_ring_plan_views(job, first, end, iThread);
            else if (id == 0)
                ud_ring_views(job, first, end);
            continue;
        }
        if (action == UD_DIRECT) {
            /* A PTZ map is projected a tile of rows at a time, each tile resampled while its map rows are still
             * in cache; a wall map's rows share per-column work, so the band's rows are projected at once. */
            if (v->pstProjection != NULL && job->iWall) {
                const size_t slot = (size_t)id * (size_t)a->iWidest;
                if (v->pstProjection->iKind == UD_PROJECT_WALL)
                    ud_wall_rows(v->pstProjection, first, end, a->psWallColumns + slot, a->pdWallNorms + slot);
                else
                    ud_projection_rows(v->pstProjection, first, end);
            }
            for (int32_t t0 = first; t0 < end; t0 += UD_TILE_ROWS) {
                const int32_t t1 = t0 + UD_TILE_ROWS < end ? t0 + UD_TILE_ROWS : end;
                /* The map rows the tile resamples: the same rows, or the mirrored ones for a turned window. */
                const int32_t h = v->stPlace.iHeight, m0 = job->iRotate ? h - t1 : t0, m1 = job->iRotate ? h - t0 : t1;
                if (v->pstProjection != NULL && !job->iWall) {
                    ud_projection_rows(v->pstProjection, m0, m1);
                    if ((job->ucOutlined >> id) & 1u)
                        ud_outline_rows(v, &a->astOutline[id], m0, m1);
                }
                if (job->iWalked && id < job->iWindows)
                    ud_walk_rows(job, id, job->iWall ? t0 : m0, job->iWall ? t1 : m1);
                if (id >= job->iWindows)
                    ud_direct_pano(job, v, t0, t1);
                else if (job->iWall)
                    ud_direct_wall(job, v, t0, t1, bandMask);
                else
                    ud_direct_ptz(job, v, t0, t1, bandMask);
            }
            ud_piece_border(job, id, first, end);
            continue;
        }
        if (action == UD_BUILD) {
            if (id < job->iWindows) {
                if (job->iWall)
                    ud_plan_wall(job, v, row, first, end, bandMask);
                else
                    ud_plan_ptz(job, v, row, first, end, bandMask);
            } else if (v->stPlace.uiKind == DWR_VIEW_FISHEYE) {
                ud_plan_origin(job, v, row, first, end);
            } else {
                ud_plan_pano(job, v, row, first, end);
            }
            if (a->iShuffle || a->iGather)
                ud_plan_reform(job, v, first, end);
        }
        ud_resample(job, v, first, end);
        if (job->iWalked && id < job->iWindows && !copied) {
            const int32_t h = v->stPlace.iHeight;
            const int mirrored = job->iRotate && !job->iWall;
            ud_walk_rows(job, id, mirrored ? h - end : first, mirrored ? h - first : end);
        }
        ud_piece_border(job, id, first, end);
    }
}

/* A quarter of the columns of every wall window rebuilt this frame: what the rows of the window share. */
static void ud_wall_columns_piece(void *pvJob, int32_t iPiece, int32_t iThread)
{
    const UDComposeJobSt *job = pvJob;
    const struct UDAccel *a = job->pstAccel;
    (void)iThread;
    for (int32_t id = 0; id < job->iWindows; ++id) {
        const UDProjectionSt *p = job->astView[id].pstProjection;
        if (p == NULL || p->iKind != UD_PROJECT_WALL)
            continue;
        const size_t slot = (size_t)id * (size_t)a->iWidest;
        ud_wall_columns(p, p->iWidth * iPiece / DWR_BANDS, p->iWidth * (iPiece + 1) / DWR_BANDS,
                        a->psWallColumns + slot, a->pdWallNorms + slot);
    }
}

/* Rows [r0, r1) of the shared mask as the union of the thread masks: every row (iAll), or the rows a thread mask
 * changed in since the last union. Rows no thread mask may hold bits in are cleared without reading the masks. */
static void ud_merge_mask_rows(const UDComposeJobSt *job, int32_t r0, int32_t r1, int iAll)
{
    const int32_t n = job->iMaskSide;
    uint8_t *const *m = job->pstAccel->apucBandMask;
    uint8_t *rows[DWR_BANDS];
    for (int t = 0; t < DWR_BANDS; ++t)
        rows[t] = ud_mask_rows(m[t], n);
    uint8_t *out = job->pstHandle->pucMask;
    for (int32_t r = r0; r < r1; ++r) {
        const uint8_t changed = rows[0][n + r] | rows[1][n + r] | rows[2][n + r] | rows[3][n + r];
        if (!changed && !iAll)
            continue;
        for (int t = 0; t < DWR_BANDS; ++t)
            rows[t][n + r] = 0;
        const size_t at = (size_t)r * (size_t)n;
        if ((rows[0][r] | rows[1][r] | rows[2][r] | rows[3][r]) == 0) {
            memset(out + at, 0, (size_t)n);
            continue;
        }
        const uint8_t *m0 = m[0] + at, *m1 = m[1] + at, *m2 = m[2] + at, *m3 = m[3] + at;
        uint8_t *o = out + at;
        int32_t c = 0;
        for (; c + 16 <= n; c += 16) {
            const __m128i a01 =
                _mm_or_si128(_mm_loadu_si128((const __m128i *)(m0 + c)), _mm_loadu_si128((const __m128i *)(m1 + c)));
            const __m128i a23 =
                _mm_or_si128(_mm_loadu_si128((const __m128i *)(m2 + c)), _mm_loadu_si128((const __m128i *)(m3 + c)));
            _mm_storeu_si128((__m128i *)(o + c), _mm_or_si128(a01, a23));
        }
        for (; c < n; ++c)
            o[c] = (uint8_t)(m0[c] | m1[c] | m2[c] | m3[c]);
    }
}

static void *ud_merge_band(void *pvBand)
{
    const UDComposeBandSt *b = pvBand;
    int32_t first, end;
    ud_band_rows(b->pstJob->iMaskSide, b->iBand, &first, &end);
    ud_merge_mask_rows(b->pstJob, first, end, b->pstJob->iMergeAll);
    return NULL;
}

/* Starts the union of the threads' masks on the workers, a band each; the calling thread goes on with the frame's
 * bookkeeping meanwhile (on 2592 x 1944 frames about 20 us of panorama outlines in the 360-degree layouts, about as
 * long as the union; 5 us in the wall layouts) and runs whatever band no worker has taken when it settles the union. */
static void ud_merge_start(UDComposeJobSt *job, int iAll)
{
    job->iMergeAll = iAll;
    for (int t = 0; t < DWR_BANDS; ++t)
        job->astMergeBand[t] = (UDComposeBandSt){job, t};
    ud_bands_start(&job->stMerge, job->pstAccel->pstPool, ud_merge_band, job->astMergeBand,
                   sizeof(job->astMergeBand[0]));
    job->iMerging = 1;
}

/* Waits for the union: before the pool is handed another job, and before the frame ends. */
static void ud_merge_settle(UDComposeJobSt *job)
{
    if (job->iMerging)
        ud_bands_finish(&job->stMerge);
    job->iMerging = 0;
}

/* ---- Composition -------------------------------------------------------------------------------------------- */

static void ud_clear_unused(tagDwrUDParamSt *h, struct UDAccel *a, size_t szY, size_t szUV)
{
    if (a->szUsedY > szY)
        memset(h->pucOutY + szY, 0, a->szUsedY - szY);
    if (a->szUsedUV > szUV)
        memset(h->pucOutUV + szUV, 128, a->szUsedUV - szUV);
    a->szUsedY = szY;
    a->szUsedUV = szUV;
}

/* The offsets of the table rows pay while they stay small enough to share the cache with the source lines the
 * frame reads. Measured on 2 threads against the straight path: 1920 x 1080 frames (2.5 MB of offsets) turn
 * 1.8 times as fast; 2592 x 1944 (7.9 MB) and 3000 x 3000 (15.7 MB) frames turn 20 to 30% slower, every gather
 * of a block then waiting for its offsets and samples. */
#define UD_RING_MOST_BYTES ((size_t)4 << 20)

/* The source offsets of the table rows of the 360-degree panorama layout's views would share the cache with the
 * source lines (1), else 0. */
static int ud_ring_offsets_fit(const UDComposeJobSt *job)
{
    const size_t rows = (size_t)job->stLayout.astView[0].iHeight;
    return rows * ((size_t)job->pstHandle->uiPanoWidth + UD_RING_PAD) * sizeof(int32_t) <= UD_RING_MOST_BYTES;
}

/* What the views of the 360-degree panorama layout do (-1: as any view). On a frame that turns it, the plans
 * of the turn the views leave are kept, and those kept for the new turn become the compositor's (UD_KEEP); a
 * turn that comes back is planned (UD_PART), any other resampled straight from the table (UD_DIRECT). Where the
 * turns are computed (iComputed), every turn is, and no plans are kept. A plan
 * is built UD_TURN_PIECES pieces a frame while the panorama turns, so that a frame costs little more than one
 * resampled straight from the table, and the rest at once when it rests. */
enum
{
    UD_TURN_PIECES = 2
};

static int ud_turn_action(UDComposeJobSt *job, uint32_t uiMode, int32_t iTurn, int iComputed, int32_t *piPlanned,
                          int32_t *piPlanEnd)
{
    struct UDAccel *a = job->pstAccel;
    *piPlanned = 0;
    *piPlanEnd = UD_PIECES;
    if (uiMode != 1)
        return -1;
    const int32_t held = job->iFullReset ? 0 : a->iPanoPieces;
    if (iTurn == a->iLastTurn) {
        *piPlanned = held;
        return held > 0 && held < UD_PIECES ? UD_PART : -1;
    }
    const uint32_t views = (1u << job->stLayout.iCount) - 1u;
    if (iComputed) {
        a->uiPlanValid &= ~views;
        a->iPanoPieces = 0;
        return UD_DIRECT;
    }
    if (held > 0)
        ud_turn_keeper_put(&a->stTurns, &a->stLuma, &a->stChroma, a->iLastTurn, job->iRotate, held);
    a->uiPlanValid &= ~views;
    a->iPanoPieces = 0;
    int32_t kept = 0;
    if (ud_turn_keeper_take(&a->stTurns, &a->stLuma, &a->stChroma, iTurn, job->iRotate, &kept)) {
        if (kept >= UD_PIECES)
            return UD_KEEP;
    } else if (!ud_turn_keeper_returns(&a->stTurns, iTurn, job->iRotate)) {
        return UD_DIRECT;
    }
    *piPlanned = kept;
    *piPlanEnd = kept + UD_TURN_PIECES < UD_PIECES ? kept + UD_TURN_PIECES : UD_PIECES;
    return UD_PART;
}

/* Where each column (and chroma sample) of the views of the 360-degree panorama layout is picked from in its
 * block (0 when a block spans more than a pick reaches). */
static int ud_ring_picks(const UDComposeJobSt *job)
{
    const struct UDAccel *a = job->pstAccel;
    const UDRingSt *ring = &a->stRing;
    const int backwards = job->iRotate;
    const int32_t L = ring->iColumns;
    for (int32_t id = 0; id < job->stLayout.iCount; ++id) {
        const UDJobViewSt *v = &job->astView[id];
        const int32_t w = v->stPlace.iWidth, samples = (w + 1) / 2;
        const int32_t *cols = v->piCols;
        uint8_t *pick = ring->pucPick + (size_t)id * (size_t)a->iWidest;
        uint8_t *pickC = ring->pucPickC + (size_t)id * (size_t)a->iWidest / 2;
        if (cols == NULL || w > a->iWidest)
            return 0;
        for (int32_t j0 = 0; j0 < w; j0 += UD_RING_BLOCK) {
            const int32_t n = w - j0 < UD_RING_BLOCK ? w - j0 : UD_RING_BLOCK;
            const int32_t base = cols[backwards ? j0 + n - 1 : j0];
            for (int32_t j = j0; j < j0 + n; ++j) {
                const int32_t d = ((cols[j] - base) % L + L) % L;
                if (d >= UD_RING_REACH)
                    return 0;
                pick[j] = (uint8_t)d;
            }
        }
        for (int32_t k0 = 0; k0 < samples; k0 += UD_RING_BLOCK) {
            const int32_t n = samples - k0 < UD_RING_BLOCK ? samples - k0 : UD_RING_BLOCK;
            const int32_t base = cols[2 * (backwards ? k0 + n - 1 : k0)];
            for (int32_t k = k0; k < k0 + n; ++k) {
                const int32_t d = ((cols[2 * k] - base) % L + L) % L;
                if (d >= UD_RING_REACH_C)
                    return 0;
                pickC[k] = (uint8_t)d;
            }
        }
    }
    return 1;
}

/* Where each column (and chroma sample) of the views of the 360-degree panorama layout is picked from in its
 * block of UD_SPREAD_BLOCK columns, and which views' blocks all fit a pick; 0 when the views have no columns
 * for it. */
static int ud_ring_spreads(const UDComposeJobSt *job, UDRingPlanSt *rp)
{
    const struct UDAccel *a = job->pstAccel;
    const int backwards = job->iRotate;
    const int32_t L = rp->iColumns;
    rp->iSpread = 0;
    for (int32_t id = 0; id < job->stLayout.iCount; ++id) {
        const UDJobViewSt *v = &job->astView[id];
        const int32_t w = v->stPlace.iWidth, *cols = v->piCols;
        uint8_t *pick = rp->pucSpread + (size_t)id * (size_t)a->iWidest;
        uint8_t *pickC = rp->pucSpreadC + (size_t)id * (size_t)a->iWidest / 2;
        if (cols == NULL || w > a->iWidest)
            return 0;
        int fits = 1;
        for (int32_t j0 = 0; j0 < w; j0 += UD_SPREAD_BLOCK) {
            const int32_t n = w - j0 < UD_SPREAD_BLOCK ? w - j0 : UD_SPREAD_BLOCK;
            const int32_t base = cols[backwards ? j0 + n - 1 : j0];
            for (int32_t j = j0; j < j0 + n; ++j) {
                const int32_t d = cols[j] >= base ? cols[j] - base : cols[j] - base + L;
                fits &= d < UD_SPREAD_REACH;
                pick[j] = (uint8_t)d;
                if ((j & 1) == 0)
                    pickC[j >> 1] = (uint8_t)d;
            }
        }
        rp->iSpread |= fits << id;
    }
    return 1;
}

/* The plans of the table rows of the turning 360-degree panorama layout, made on the handle's threads when they
 * do not hold for the stored table, the orientation and the source: 1 when they serve this frame. */
static int ud_prepare_ring_plan(UDComposeJobSt *job)
{
    struct UDAccel *a = job->pstAccel;
    tagDwrUDParamSt *h = job->pstHandle;
    UDRingPlanSt *rp = &a->stRingPlan;
    const UDSourceSt *s = &job->stSource;
    const int32_t rows = job->stLayout.astView[0].iHeight;
    if (!ud_ring_plan_make(rp, rows, (int32_t)h->uiPanoWidth, (int32_t)h->uiPitch, UD_TILE_ROWS, a->iWidest) ||
        rp->iRows != rows || rp->iColumns != (int32_t)h->uiPanoWidth || !ud_ring_spreads(job, rp))
        return 0;
    if (!rp->iValid || rp->iRotate != job->iRotate || rp->usSourceWidth != s->usWidth ||
        rp->usSourceHeight != s->usHeight || rp->usSourcePitch != s->usPitch) {
        ud_run_job_bands(job, ud_ring_plan_band);
        rp->iValid = 1;
        rp->iRotate = job->iRotate;
        rp->usSourceWidth = s->usWidth;
        rp->usSourceHeight = s->usHeight;
        rp->usSourcePitch = s->usPitch;
    }
    return 1;
}

/* The bytes of the table rows are read in full each frame, however few of a row's columns the views take: they
 * are chosen while the views take at most this many table columns in two view columns, with the byte-shuffle
 * decoders. Measured on 4 threads against the straight path: 2592 x 1944 frames (views 1640 wide over 3800
 * columns, 2.3 in two) turn in 0.82 ms instead of 1.2, 3000 x 3000 frames (2080 over 6000, 2.9 in two) in 2.0 ms
 * instead of 2.3; sparser views were not tried. With the portable decoders, walking a sample at a time, they
 * were slower than the straight path at both sizes (1.58 ms instead of 1.46, 4.2 instead of 2.9); with the AVX2
 * gathers too, on a Zen 3 class EPYC (1.73 ms instead of 1.57, 4.2 instead of 3.7). */
#define UD_SPREAD_MOST_COLUMNS 3

/* How the turning 360-degree panorama layout is read this frame: through the source offsets of its table rows (1),
 * through the bytes of its table rows (2), else straight from the table (0); the offsets or the plans of the rows
 * are made first when they do not hold. */
static int ud_prepare_ring(UDComposeJobSt *job, int iTurnAction)
{
    struct UDAccel *a = job->pstAccel;
    tagDwrUDParamSt *h = job->pstHandle;
    UDRingSt *ring = &a->stRing;
    if (iTurnAction != UD_DIRECT && iTurnAction != UD_PART)
        return 0;
    const int32_t rows = job->stLayout.astView[0].iHeight;
    int reader = a->iTurnReader;
    if (reader == DWR_TURN_CHOSEN) {
        int32_t widths = 0;
        for (int32_t id = 0; id < job->stLayout.iCount; ++id)
            widths += job->stLayout.astView[id].iWidth;
        if (ud_ring_offsets_fit(job))
            reader = DWR_TURN_OFFSETS;
        else if (a->iShuffle && (int64_t)h->uiPanoWidth * 2 <= (int64_t)UD_SPREAD_MOST_COLUMNS * widths)
            reader = DWR_TURN_BYTES;
        else
            reader = DWR_TURN_STRAIGHT;
    }
    if (reader == DWR_TURN_BYTES)
        return ud_prepare_ring_plan(job) ? 2 : 0;
    if (reader != DWR_TURN_OFFSETS)
        return 0;
    if (!ud_ring_make(ring, rows, (int32_t)h->uiPanoWidth, a->iWidest) || !ud_ring_picks(job))
        return 0;
    if (!ring->iValid || ring->iRotate != job->iRotate) {
        ud_run_job_bands(job, ud_ring_band);
        ring->iValid = 1;
        ring->iRotate = job->iRotate;
    }
    return 1;
}

/* Whether the turning 360-degree panorama's views are computed from the table's formula this frame: its reader is
 * the computed one (the chosen one in the AVX2 variant) and the stored table is Init's, turned. The table is
 * checked on the handle's threads the first time after anything may have changed it. */
static int ud_formula_ready(UDComposeJobSt *job, uint32_t uiMode, int32_t iTurn)
{
    struct UDAccel *a = job->pstAccel;
    const tagDwr360WorkSt *w = job->pstHandle->pst360Work;
    UDFormulaSt *f = &a->stFormula;
    const int reader = a->iTurnReader == DWR_TURN_CHOSEN && a->iGather ? DWR_TURN_COMPUTED : a->iTurnReader;
    if (uiMode > 3 || iTurn == a->iLastTurn || reader != DWR_TURN_COMPUTED || a->iIsa < DWR_ISA_AVX2 ||
        !ud_formula_make(f, w, job->iRadius, a->iWidest, UD_FORMULA_ROWS))
        return 0;
    if (f->iState == 0) {
        int holds = ud_formula_find_turn(f, w);
        if (holds) {
            ud_run_job_bands(job, ud_formula_check_band);
            for (int t = 0; t < DWR_BANDS; ++t)
                holds &= f->aiHolds[t];
        }
        f->iState = holds ? 1 : -1;
    }
    return f->iState > 0;
}

/* This frame's direction of each column of the turning panorama's views (those planned a few pieces a frame read
 * their other pieces computed). */
static void ud_formula_columns(const UDComposeJobSt *job)
{
    const struct UDAccel *a = job->pstAccel;
    const UDFormulaSt *f = &a->stFormula;
    for (int32_t id = job->iWindows; id < job->stLayout.iCount; ++id) {
        const UDJobViewSt *v = &job->astView[id];
        if ((v->iAction != UD_DIRECT && v->iAction != UD_PART) || v->piCols == NULL)
            continue;
        const size_t slot = (size_t)((v->piCols - a->piPanoCols) / a->iWidest) * (size_t)f->iStride;
        for (int32_t j = 0; j < f->iStride; ++j) {
            int32_t k = j < v->stPlace.iWidth ? v->piCols[j] + f->iTurn : 0;
            k -= k >= f->iColumns ? f->iColumns : 0;
            f->pfColX[slot + (size_t)j] = f->pfDirX[k];
            f->pfColY[slot + (size_t)j] = f->pfDirY[k];
        }
    }
}

/* Geometry of every view, as the kernels would get it, and which plans must be built again. */
static void ud_prepare_views(UDComposeJobSt *job, uint32_t uiMode)
{
    tagDwrUDParamSt *h = job->pstHandle;
    struct UDAccel *a = job->pstAccel;
    const int32_t r = job->iRadius;
    tagDwrUDResultSt out;
    memset(&out, 0, sizeof(out));
    out.pucY = h->pucOutY;
    out.pucUV = h->pucOutUV;
    const tagDWRImageSt src = {job->stSource.usWidth, job->stSource.usHeight, job->stSource.usPitch, 0, NULL, NULL};
    int32_t w = 0, hh = 0;
    ud_window_size(h->pstSizes, uiMode, &w, &hh);
    tagDwrPicDataCoordsSt wallCoords;
    ud_panorama_coords(h, 9, 0, &wallCoords);
    const int32_t turn = h->pst360Work->iDeferredTurn, r4 = (int32_t)h->uiPanoWidth;
    int32_t *cols = a->piPanoCols;
    int32_t planned, planEnd;
    const int formula = ud_formula_ready(job, uiMode, turn);
    /* Computed turns cost less than plans kept by turn where the table does not stay in cache: a pan held back and
     * forth took 0.82 to 0.90 of the time on 2592 x 1944 and 3000 x 3000 frames, 2 to 7 % more on 1920 x 1080. */
    const int turnAction = ud_turn_action(job, uiMode, turn, formula && !ud_ring_offsets_fit(job), &planned, &planEnd);
    size_t luma = 0, chroma = 0;
    job->iBlackTop = job->stLayout.iHeight;
    job->iBlackBottom = 0;
    for (int32_t id = 0; id < job->stLayout.iCount; ++id) {
        UDJobViewSt *v = &job->astView[id];
        v->stPlace = job->stLayout.astView[id];
        job->iBlackTop = v->stPlace.iY < job->iBlackTop ? v->stPlace.iY : job->iBlackTop;
        const int32_t bottom = v->stPlace.iY + v->stPlace.iHeight;
        job->iBlackBottom = bottom > job->iBlackBottom ? bottom : job->iBlackBottom;
        ud_view_image(&out, &job->stLayout, id, &v->stDst);
        v->iSegments = ud_segments_per_row(v->stPlace.iWidth);
        v->szLuma = luma;
        v->szChroma = chroma;
        luma += (size_t)v->stPlace.iHeight * (size_t)v->iSegments;
        chroma += (size_t)(v->stPlace.iHeight / 2) * (size_t)v->iSegments;
        v->iWindow = id < job->iWindows ? id : 0;
        v->piCols = NULL;
        v->pstProjection = NULL;
        if (id < job->iWindows) {
            const size_t slot = (size_t)id * (size_t)w * (size_t)hh;
            v->psU = h->pstPtzWork->psMapX + slot;
            v->psV = h->pstPtzWork->psMapY + slot;
            if (job->iWall)
                ud_wall_band(&src, &v->stDst, v->psU, v->psV, &wallCoords, r, 0, hh, &v->stWall);
            v->pstProjection = NULL;
            if ((a->uiDirtySlots >> id) & 1u) {
                v->iAction = UD_DIRECT;
                job->ucDirtyBits |= (uint8_t)(1u << id);
                if ((a->uiPending >> id) & 1u)
                    v->pstProjection = &a->astPending[id];
            } else {
                v->iAction = ((a->uiPlanValid >> id) & 1u) ? UD_KEEP : UD_BUILD;
            }
        } else if (v->stPlace.uiKind == DWR_VIEW_FISHEYE) {
            ud_origin_band(&src, &v->stDst, (uint32_t)h->iCentreX, (uint32_t)r, r, h->uiCircleInside ? 0 : 1,
                           &v->stOrigin);
            v->iAction = ((a->uiPlanValid >> id) & 1u) ? UD_KEEP : UD_BUILD;
        } else {
            tagDwrPicDataCoordsSt coords;
            ud_panorama_coords(h, uiMode, id, &coords);
            ud_pano_band(&src, &v->stDst, &coords, job->iRotate, 0, v->stPlace.iHeight, &v->stPano);
            v->iPlanned = planned;
            v->iPlanEnd = planEnd;
            if (turnAction >= 0)
                v->iAction = turnAction;
            else if (uiMode <= 3 && turn != a->iLastTurn)
                v->iAction = UD_DIRECT;
            else
                v->iAction = ((a->uiPlanValid >> id) & 1u) ? UD_KEEP : UD_BUILD;
            if (v->iAction == UD_KEEP)
                continue;
            /* The plan reads the stored tables: logical column c of the 360-degree table is stored at
             * (c + turn) mod 4r. */
            const int32_t first = uiMode <= 3 ? (int32_t)(coords.psX - h->pst360Work->psMapX) : 0;
            const int32_t shift = uiMode <= 3 ? turn : 0;
            const int32_t length = uiMode <= 3 ? r4 : (int32_t)coords.uiPitch;
            v->stPano.psU -= first;
            v->stPano.psV -= first;
            for (int32_t j = 0; j < v->stPlace.iWidth && j < a->iWidest; ++j)
                cols[j] =
                    (int32_t)(((uint32_t)first + ud_pano_col(&v->stPano, j) + (uint32_t)shift) % (uint32_t)length);
            v->piCols = cols;
            cols += a->iWidest;
        }
    }
    if (job->iBlackTop > job->iBlackBottom)
        job->iBlackTop = job->iBlackBottom = job->stLayout.iHeight;
    job->iFormula = formula;
    if (formula)
        ud_formula_columns(job);
    job->iRing = uiMode == 1 && !formula ? ud_prepare_ring(job, turnAction) : 0;
}

/* Outline conversions for the 360-degree panorama that its memos do not hold yet, shared among the threads. */
typedef struct UDOutlineJobSt
{
    UDOutlineMemoSt *apstMemo[6];
    int32_t iWindows;
} UDOutlineJobSt;

static void ud_outline_piece(void *pvJob, int32_t iPiece, int32_t iThread)
{
    const UDOutlineJobSt *job = pvJob;
    (void)iThread;
    for (int32_t k = 0; k < job->iWindows; ++k) {
        UDOutlineMemoSt *m = job->apstMemo[k];
        const int32_t first = (int32_t)((int64_t)m->iCount * iPiece / DWR_BANDS);
        ud_outline_memo_convert(m, first, 1, (int32_t)((int64_t)m->iCount * (iPiece + 1) / DWR_BANDS) - first);
    }
}

/* Makes the memo of every outlined window hold its points before the panorama draws them: the conversion
 * costs trigonometry per point, a moving window's each frame. */
static void ud_prime_outlines(UDComposeJobSt *job, const tagCorrectContourSt *c)
{
    struct UDAccel *a = job->pstAccel;
    const uint16_t f = ud_outline_focal(job->iRadius);
    UDOutlineJobSt work = {{NULL}, 0};
    int32_t at = 0;
    for (int32_t k = 0; k < 6 && f != 0; ++k) {
        const int32_t count = c->pusCount[k];
        const int32_t points = count < DWR_CONTOUR_POINTS - at ? count : DWR_CONTOUR_POINTS - at;
        const int marked = c->psThick[k] == 1 || c->psThin[k] == 1;
        if (marked && points > 0 && !ud_outline_memo_holds(&a->astOutline[k], c->psX + at, c->psY + at, points, f)) {
            ud_outline_memo_take(&a->astOutline[k], c->psX + at, c->psY + at, points, f);
            work.apstMemo[work.iWindows++] = &a->astOutline[k];
        }
        at += count;
    }
    if (work.iWindows > 0) {
        ud_merge_settle(job);
        ud_run_pieces(a->pstPool, ud_outline_piece, &work, DWR_BANDS);
    }
}

/* The bookkeeping of UD_fill_image after the pixels: window centres, outlines, direction test, borders. */
static void ud_bookkeeping(UDComposeJobSt *job, uint32_t uiMode, int16_t sDirection)
{
    tagDwrUDParamSt *h = job->pstHandle;
    tagCorrectContourSt *contour = h->pstContour;
    const int32_t r = job->iRadius;
    const int o = job->iRotate ? 1 : 0;
    tagDwrAreaMaskSt mask = {h->pucMask, (uint16_t)r, 0, 0, 0, 0, sDirection};
    if (job->iWalked)
        ud_contour_reset_after(contour, job->aiWalkAt[job->iWindows - 1] + job->aiWalkCount[job->iWindows - 1]);
    else
        ud_contour_reset(contour);
    int32_t offset = 0;
    for (int32_t k = 0; k < job->iWindows; ++k) {
        UDJobViewSt *v = &job->astView[k];
        const int32_t w = v->stPlace.iWidth, hh = v->stPlace.iHeight;
        tagTTTTmpTrySt collector = {0, contour->psX + offset, contour->psY + offset, DWR_CONTOUR_POINTS - offset};
        tagTTTTmpTrySt *points = job->iWalked ? NULL : &collector;
        if (job->iWalked)
            collector.sCount = (int16_t)job->aiWalkCount[k];
        mask.iIndex = k;
        mask.iSelected = ud_window_selected(h, k);
        if (mask.iSelected)
            contour->psThick[k] = 1;
        int32_t holds;
        if (job->iWall) {
            holds = ud_wall_walk(&v->stWall, w, hh, sDirection, points);
            ud_wall_centre(v->psU, v->psV, w, hh, r, &mask);
        } else {
            ud_ptz_centre(v->psU, v->psV, w, hh, r, &mask);
            holds = ud_ptz_walk(v->psU, v->psV, w, hh, h->iCentreX, r, job->iRotate, sDirection, points);
        }
        UDViewSt view;
        ud_view_of(&v->stDst, &view);
        /* The selected border is drawn by the pieces, with the window's rows. */
        ud_direction_border(&view, holds);
        h->ausCentre[k][0] = (uint16_t)mask.sCentreX;
        h->ausCentre[k][1] = (uint16_t)mask.sCentreY;
        contour->pusId[k] = (uint16_t)k;
        contour->pusCount[k] = (uint16_t)collector.sCount;
        offset += collector.sCount;
    }
    for (int32_t id = job->iWindows; id < job->stLayout.iCount; ++id) {
        UDJobViewSt *v = &job->astView[id];
        mask.iIndex = id;
        mask.iSelected = h->stCurParam.iSelected == id;
        if (mask.iSelected)
            for (int32_t k = 0; k < job->iWindows; ++k)
                contour->psThin[k] = 1;
        if (uiMode == 8 || uiMode == 12) {
            contour->iCentreLayout = 1;
            memcpy(contour->ausCentre, h->ausCentre, sizeof(contour->ausCentre));
        }
        if (v->stPlace.uiKind == DWR_VIEW_FISHEYE) {
            ud_origin_finish(&v->stDst, &v->stOrigin, &mask, contour);
        } else {
            tagDwrPicDataCoordsSt coords;
            ud_panorama_coords(h, uiMode, id, &coords);
            const int32_t kind = uiMode >= 9 ? DWR_VIEW_WALL : DWR_VIEW_PANORAMA_360;
            if (kind == DWR_VIEW_PANORAMA_360)
                ud_prime_outlines(job, contour);
            const int32_t rotation = (uiMode == 2 || uiMode == 3) ? h->aiRotation[(uiMode == 2 ? 0 : 2) + o] : 0;
            ud_pano_finish(&v->stDst, &coords, job->iRotate, kind, rotation, &mask, contour, job->pstAccel->astOutline);
        }
    }
}

int32_t ud_accel_compose(tagDwrUDParamSt *h, const UDSourceSt *pstSource, uint32_t uiMode, uint32_t uiInstall,
                         int16_t sDirection)
{
    struct UDAccel *a = h->pstAccel;
    if (a == NULL || pstSource == NULL || h->pucMask == NULL || h->pstContour == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    const int32_t r = (int32_t)h->uiRadius;
    const size_t cells = (size_t)UD_maskSide(r) * (size_t)UD_maskSide(r);
    UDComposeJobSt *job = &a->stJob;
    memset(job, 0, sizeof(*job));
    job->pstHandle = h;
    job->pstAccel = a;
    job->stSource = *pstSource;
    job->iRadius = r;
    job->iMaskSide = UD_maskSide(r);
    if (!ud_layout(uiMode, h->pstSizes, &job->stLayout)) {
        if (uiMode == MODE_FISH_MID_ON_4PTZ)
            ud_report_text("MODE_FISH_MID_ON_4PTZ IS NOT SUPPORTED RIGHT NOW.\n");
        else if (uiMode == MODE_FISH_MID_OFF_4PTZ)
            ud_report_text("MODE_FISH_MID_OFF_4PTZ IS NOT SUPPORTED RIGHT NOW.\n");
        ud_accel_settle(h);
        ud_clear_unused(h, a, 0, 0);
        if (!a->iMaskZero)
            memset(h->pucMask, 0, cells);
        a->iMaskZero = 1;
        a->iMaskSynced = 0;
        a->ucOwed = 0;
        ud_contour_reset(h->pstContour);
        return DWR_STATUS_OK;
    }
    const int32_t W = job->stLayout.iWidth, H = job->stLayout.iHeight;
    UDPtzGroupSt g;
    UDWallGroupSt wg;
    if (ud_ptz_group(h->pstPtzWork, uiMode, &g)) {
        job->iWindows = g.iCount;
    } else if (ud_wall_group(h->pstPtzWork, uiMode, &wg)) {
        job->iWindows = wg.iCount;
        job->iWall = 1;
    }
    job->iRotate = uiInstall == 1;
    job->iFullReset = !a->iKeyValid || a->uiKeyMode != uiMode || a->iKeyRotate != job->iRotate;
    if (job->iFullReset)
        a->uiPlanValid = 0;
    job->pucOutY = h->pucOutY;
    job->pucOutU = h->pucOutUV;
    job->pucOutV = h->pucOutUV + (size_t)(W / 2) * (size_t)(H / 2);
    ud_prepare_views(job, uiMode);

    int turning = 0;
    for (int32_t id = job->iWindows; id < job->stLayout.iCount; ++id)
        turning |= job->astView[id].iAction == UD_DIRECT || job->astView[id].iAction == UD_PART;
    if (turning && !job->iRing && !job->iFormula && !a->iPanoOffsetsValid) {
        ud_run_job_bands(job, ud_pano_offsets_band);
        a->iPanoOffsetsValid = 1;
    }
    for (int32_t k = 0; k < job->iWindows; ++k)
        if (ud_selected_border(ud_window_selected(h, k), k))
            job->ucBordered |= (uint8_t)(1u << k);
    ud_outline_plan(job, uiMode);
    ud_walk_plan(job);
    int walls = 0;
    for (int32_t id = 0; id < job->iWindows && job->iWall; ++id)
        walls |= job->astView[id].pstProjection != NULL;
    if (walls)
        ud_run_pieces(a->pstPool, ud_wall_columns_piece, job, DWR_BANDS);
    ud_run_pieces(a->pstPool, ud_compose_piece, job, UD_PIECES);
    /* A thread that ran no piece left its mask as it was; the windows marked again lose their old cells there
     * too. */
    for (int t = 0; t < DWR_BANDS && job->iWindows > 0; ++t)
        if (!job->aiMaskReady[t])
            ud_ready_thread_mask(job, a->apucBandMask[t]);
    for (int32_t id = 0; id < job->iWindows; ++id)
        if (job->astView[id].pstProjection != NULL)
            a->uiPending &= ~(1u << id);
    /* The windows copied straight from their maps owe their coverage. Those that owed it before were either copied
     * so again (their cells cleared in the thread masks) or planned (their cells marked there): both are united
     * below. */
    const uint8_t owedBefore = a->ucOwed;
    a->ucOwed = 0;
    for (int32_t id = 0; id < job->iWindows; ++id) {
        const UDJobViewSt *v = &job->astView[id];
        if (v->iAction != UD_DIRECT || !ud_direct_steps_fit(job, v))
            continue;
        a->ucOwed |= (uint8_t)(1u << id);
        a->astOwed[id] = (UDOwedSt){job->iWall,   v->psU,    v->psV,
                                    job->iRadius, v->stWall, (size_t)v->stPlace.iWidth * (size_t)v->stPlace.iHeight};
    }
    /* Every window was walked or copied whole. */
    a->uiWalkKept = job->iWalked ? (1u << job->iWindows) - 1u : 0u;
    memcpy(a->aiWalkKeptAt, job->aiWalkAt, sizeof(a->aiWalkKeptAt));
    memcpy(a->aiWalkKeptCount, job->aiWalkCount, sizeof(a->aiWalkKeptCount));
    ud_accel_settle(h);
    a->iKeyValid = 1;
    a->uiKeyMode = uiMode;
    a->iKeyRotate = job->iRotate;
    a->iLastTurn = h->pst360Work->iDeferredTurn;
    a->uiDirtySlots = 0;
    a->iPanoPieces = 0;
    for (int32_t id = 0; id < job->stLayout.iCount; ++id) {
        const UDJobViewSt *v = &job->astView[id];
        const int32_t pieces = v->iAction == UD_DIRECT ? 0 : (v->iAction == UD_PART ? v->iPlanEnd : UD_PIECES);
        if (pieces < UD_PIECES)
            a->uiPlanValid &= ~(1u << id);
        else
            a->uiPlanValid |= 1u << id;
        if (uiMode == 1)
            a->iPanoPieces = pieces;
    }

    if (job->iWindows > 0) {
        if (job->iFullReset || !a->iMaskSynced || job->ucDirtyBits != 0 || owedBefore != 0)
            ud_merge_start(job, job->iFullReset || !a->iMaskSynced);
        a->iMaskSynced = 1;
        a->iMaskZero = 0;
    } else {
        if (!a->iMaskZero)
            memset(h->pucMask, 0, cells);
        a->iMaskZero = 1;
        a->iMaskSynced = 0;
    }
    ud_clear_unused(h, a, (size_t)W * (size_t)H, (size_t)W * (size_t)H / 2);
    ud_bookkeeping(job, uiMode, sDirection);
    ud_merge_settle(job);
    return DWR_STATUS_OK;
}
