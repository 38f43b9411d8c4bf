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
 * - Each band marks the coverage of the windows it resamples in a mask of its own; the shared mask is the
 *   union of the four, formed over disjoint cells, so no byte is written by two threads.
 * - Only output bytes outside the composed frame that an earlier frame wrote are cleared, and rows no view
 *   covers are blackened when the layout changes.
 */
#include "UD_internal.h"

#include <stdlib.h>
#include <string.h>

enum
{
    UD_SEGMENT = 64,   /* luma samples per segment; chroma segments hold half as many */
    UD_TILE_ROWS = 16, /* rows of a band walked together */
    UD_CODED = 0,
    UD_RAW = 1,
    UD_BLACK = 2,
    UD_STEP_NONE = 0x88 /* the code of a step of (0, 0) */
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

/* Source positions of one view row, filled before the row's segments are coded. */
typedef struct UDRowSt
{
    int32_t *piX;
    int32_t *piY;
    uint8_t *pucInside;
} UDRowSt;

/* One view of the frame being composed, with the geometry the kernels would use for it. */
typedef struct UDJobViewSt
{
    UDLayoutViewSt stPlace;
    int iDirty;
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
    int iFullReset;      /* new layout or orientation: every plan and band mask starts again */
    uint8_t ucDirtyBits; /* windows whose coverage is marked again */
    int32_t iRadius;
    int32_t iMaskSide;
    int32_t iBlackTop; /* rows no view covers: [0, top) and [bottom, H) */
    int32_t iBlackBottom;
    uint8_t *pucOutY;
    uint8_t *pucOutU;
    uint8_t *pucOutV;
} UDComposeJobSt;

typedef struct UDComposeBandSt
{
    UDComposeJobSt *pstJob;
    int32_t iBand;
} UDComposeBandSt;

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
    int32_t iKeyTurn;      /* deferred panorama turn the panorama plans were built for */
    uint32_t uiDirtySlots; /* window maps rebuilt since their plans were built */
    uint8_t *apucBandMask[DWR_BANDS];
    int iMaskSynced; /* the shared mask is the union of the band masks */
    int iMaskZero;   /* the shared mask is all zero */
    size_t szUsedY;  /* output bytes an earlier frame may have written */
    size_t szUsedUV;
    UDComposeJobSt stJob;
};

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

static int ud_plan_alloc(UDPlanSt *p, size_t szSegments, int32_t iSamples, int32_t iPitch)
{
    const size_t n = szSegments > 0 ? szSegments : 1;
    p->iSamples = iSamples;
    p->pucKind = malloc(n);
    p->piStart = malloc(n * sizeof(int32_t));
    p->pucCodes = malloc(n * (size_t)iSamples);
    p->piRaw = malloc(n * (size_t)iSamples * sizeof(int32_t));
    for (int32_t code = 0; code < 256; ++code)
        p->aiStep[code] = ((code & 15) - 8) + ((code >> 4) - 8) * iPitch;
    return p->pucKind && p->piStart && p->pucCodes && p->piRaw;
}

static void ud_plan_free(UDPlanSt *p)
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
    const size_t cells = (size_t)UD_maskSide((int32_t)h->uiRadius) * (size_t)UD_maskSide((int32_t)h->uiRadius);
    int ok = ud_plan_alloc(&a->stLuma, luma, UD_SEGMENT, (int32_t)h->uiPitch) &&
             ud_plan_alloc(&a->stChroma, chroma, UD_SEGMENT / 2, (int32_t)(h->uiPitch / 2));
    a->piPanoCols = malloc((size_t)(2 * widest) * sizeof(int32_t));
    ok = ok && a->piPanoCols;
    for (int t = 0; t < DWR_BANDS; ++t) {
        a->apucBandMask[t] = calloc(cells > 0 ? cells : 1, 1);
        a->astRow[t].piX = malloc((size_t)widest * sizeof(int32_t));
        a->astRow[t].piY = malloc((size_t)widest * sizeof(int32_t));
        a->astRow[t].pucInside = malloc((size_t)widest);
        ok = ok && a->apucBandMask[t] && a->astRow[t].piX && a->astRow[t].piY && a->astRow[t].pucInside;
    }
    if (!ok || ud_pool_create(&a->pstPool) != DWR_STATUS_OK) {
        ud_accel_destroy(h);
        return DWR_STATUS_NO_MEMORY;
    }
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
    free(a->piPanoCols);
    for (int t = 0; t < DWR_BANDS; ++t) {
        free(a->apucBandMask[t]);
        free(a->astRow[t].piX);
        free(a->astRow[t].piY);
        free(a->astRow[t].pucInside);
    }
    free(a);
    h->pstAccel = NULL;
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
    a->iMaskSynced = 0;
    a->iMaskZero = 0;
    a->szUsedY = DWR_OUTPUT_Y_BYTES;
    a->szUsedUV = DWR_OUTPUT_UV_BYTES;
}

/* ---- Plans ------------------------------------------------------------------------------------------------ */

/* Codes one segment of n samples from their source positions (stride: every stride-th entry of the row). */
static void ud_code_segment(const UDPlanSt *p, size_t szSegment, const UDRowSt *row, int32_t iFirst, int32_t n,
                            int32_t iStride, int32_t iShift, int32_t iPitch)
{
    int any = 0, all = 1;
    for (int32_t s = 0; s < n; ++s) {
        const int inside = row->pucInside[iFirst + s * iStride];
        any |= inside;
        all &= inside;
    }
    if (!any) {
        p->pucKind[szSegment] = UD_BLACK;
        return;
    }
    uint8_t *codes = p->pucCodes + szSegment * (size_t)p->iSamples;
    int near = all;
    int32_t px = row->piX[iFirst] >> iShift, py = row->piY[iFirst] >> iShift;
    codes[0] = UD_STEP_NONE;
    for (int32_t s = 1; s < n && near; ++s) {
        const int32_t x = row->piX[iFirst + s * iStride] >> iShift, y = row->piY[iFirst + s * iStride] >> iShift;
        const uint32_t dx = (uint32_t)(x - px + 8), dy = (uint32_t)(y - py + 8);
        near = dx < 16 && dy < 16;
        codes[s] = (uint8_t)(dx | (dy << 4));
        px = x;
        py = y;
    }
    if (near) {
        p->pucKind[szSegment] = UD_CODED;
        p->piStart[szSegment] = (row->piY[iFirst] >> iShift) * iPitch + (row->piX[iFirst] >> iShift);
        return;
    }
    p->pucKind[szSegment] = UD_RAW;
    int32_t *raw = p->piRaw + szSegment * (size_t)p->iSamples;
    for (int32_t s = 0; s < n; ++s) {
        const int32_t e = iFirst + s * iStride;
        raw[s] = row->pucInside[e] ? (row->piY[e] >> iShift) * iPitch + (row->piX[e] >> iShift) : -1;
    }
}

/* Codes a segment while its source positions are produced, one sample at a time: the common case (every
 * sample inside the source, every step short) is coded on the way; any other segment is coded again from the
 * positions kept in the row. */
typedef struct UDSegmentCoderSt
{
    const UDComposeJobSt *pstJob;
    const UDRowSt *pstRow;
    size_t szLuma;
    size_t szChroma;
    uint8_t *pucCodes;
    uint8_t *pucCodesC; /* null on odd rows */
    int32_t iFirst;
    int32_t iCount;
    int32_t iPx, iPy, iQx, iQy;
    int32_t iColumns;
    int iAll, iNear, iNearC;
} UDSegmentCoderSt;

static inline void ud_segment_begin(UDSegmentCoderSt *c, const UDComposeJobSt *job, const UDJobViewSt *v,
                                    const UDRowSt *row, int32_t i, int32_t s, int32_t iColumns)
{
    const struct UDAccel *acc = job->pstAccel;
    const int32_t w = v->stPlace.iWidth;
    c->pstJob = job;
    c->pstRow = row;
    c->iFirst = s * UD_SEGMENT;
    c->iCount = (w - c->iFirst) < UD_SEGMENT ? (w - c->iFirst) : UD_SEGMENT;
    c->szLuma = v->szLuma + (size_t)i * (size_t)v->iSegments + (size_t)s;
    c->szChroma = v->szChroma + (size_t)(i / 2) * (size_t)v->iSegments + (size_t)s;
    c->pucCodes = acc->stLuma.pucCodes + c->szLuma * UD_SEGMENT;
    c->pucCodesC = (i & 1) == 0 ? acc->stChroma.pucCodes + c->szChroma * (UD_SEGMENT / 2) : NULL;
    c->iColumns = iColumns;
    c->iAll = c->iNear = c->iNearC = 1;
}

static inline void ud_segment_put(UDSegmentCoderSt *c, int32_t j, int32_t x, int32_t y)
{
    const int32_t rows = c->pstJob->stSource.usHeight;
    const int inside = (uint32_t)x < (uint32_t)c->iColumns && (uint32_t)y < (uint32_t)rows;
    UDRowSt *row = (UDRowSt *)c->pstRow;
    row->piX[c->iFirst + j] = x;
    row->piY[c->iFirst + j] = y;
    row->pucInside[c->iFirst + j] = (uint8_t)inside;
    c->iAll &= inside;
    if (j == 0) {
        c->iPx = x;
        c->iPy = y;
        c->iQx = x >> 1;
        c->iQy = y >> 1;
    }
    const uint32_t dx = (uint32_t)(x - c->iPx + 8), dy = (uint32_t)(y - c->iPy + 8);
    c->iNear &= dx < 16 && dy < 16;
    c->pucCodes[j] = (uint8_t)(dx | (dy << 4));
    c->iPx = x;
    c->iPy = y;
    if (c->pucCodesC != NULL && (j & 1) == 0) {
        const uint32_t cdx = (uint32_t)((x >> 1) - c->iQx + 8), cdy = (uint32_t)((y >> 1) - c->iQy + 8);
        c->iNearC &= cdx < 16 && cdy < 16;
        c->pucCodesC[j >> 1] = (uint8_t)(cdx | (cdy << 4));
        c->iQx = x >> 1;
        c->iQy = y >> 1;
    }
}

static inline void ud_segment_end(const UDSegmentCoderSt *c)
{
    const struct UDAccel *acc = c->pstJob->pstAccel;
    const int32_t pitch = c->pstJob->stSource.usPitch;
    const UDRowSt *row = c->pstRow;
    const int32_t x0 = row->piX[c->iFirst], y0 = row->piY[c->iFirst];
    if (c->iAll && c->iNear) {
        acc->stLuma.pucKind[c->szLuma] = UD_CODED;
        acc->stLuma.piStart[c->szLuma] = y0 * pitch + x0;
    } else {
        ud_code_segment(&acc->stLuma, c->szLuma, row, c->iFirst, c->iCount, 1, 0, pitch);
    }
    if (c->pucCodesC == NULL)
        return;
    if (c->iAll && c->iNearC) {
        acc->stChroma.pucKind[c->szChroma] = UD_CODED;
        acc->stChroma.piStart[c->szChroma] = (y0 >> 1) * (pitch / 2) + (x0 >> 1);
    } else {
        ud_code_segment(&acc->stChroma, c->szChroma, row, c->iFirst, c->iCount / 2, 2, 1, pitch / 2);
    }
}

/* Marks a coverage cell, skipping the repeats that neighbouring samples bring. */
static inline void ud_mark_cell(uint8_t *pucMask, int32_t iSide, int32_t cellRow, int32_t cellCol, uint8_t bit,
                                int32_t *piLast)
{
    if ((uint32_t)cellRow < (uint32_t)iSide && (uint32_t)cellCol < (uint32_t)iSide) {
        const int32_t cell = cellRow * iSide + cellCol;
        if (cell != *piLast)
            pucMask[cell] |= bit;
        *piLast = cell;
    }
}

static void ud_plan_ptz(const UDComposeJobSt *job, const UDJobViewSt *v, const UDRowSt *row, int32_t a, int32_t b,
                        uint8_t *pucMask)
{
    const int32_t w = v->stPlace.iWidth, h = v->stPlace.iHeight, R = job->iRadius, n = job->iMaskSide;
    const int32_t cx = job->pstHandle->iCentreX, cy = R;
    const uint8_t bit = (uint8_t)(1u << v->iWindow);
    const ptrdiff_t step = job->iRotate ? -1 : 1;
    for (int32_t i = a; i < b; ++i) {
        const size_t k0 = job->iRotate ? (size_t)w * (size_t)h - 1 - (size_t)i * (size_t)w : (size_t)i * (size_t)w;
        int32_t last = -1;
        for (int32_t s = 0; s < v->iSegments; ++s) {
            UDSegmentCoderSt c;
            ud_segment_begin(&c, job, v, row, i, s, job->stSource.usWidth);
            const int16_t *U = v->psU + (ptrdiff_t)k0 + step * c.iFirst, *V = v->psV + (ptrdiff_t)k0 + step * c.iFirst;
            for (int32_t j = 0; j < c.iCount; ++j, U += step, V += step) {
                ud_segment_put(&c, j, cx + *U, cy - *V);
                ud_mark_cell(pucMask, n, (R - *V) >> 2, (*U + R) >> 2, bit, &last);
            }
            ud_segment_end(&c);
        }
    }
}

static void ud_plan_wall(const UDComposeJobSt *job, const UDJobViewSt *v, const UDRowSt *row, int32_t a, int32_t b,
                         uint8_t *pucMask)
{
    const UDWallBandSt *wb = &v->stWall;
    const int32_t w = v->stPlace.iWidth, n = job->iMaskSide;
    const uint8_t bit = (uint8_t)(1u << v->iWindow);
    for (int32_t i = a; i < b; ++i) {
        int32_t last = -1;
        for (int32_t s = 0; s < v->iSegments; ++s) {
            UDSegmentCoderSt c;
            ud_segment_begin(&c, job, v, row, i, s, job->stSource.usWidth);
            for (int32_t j = 0; j < c.iCount; ++j) {
                int32_t x = -1, y = -1, t, u;
                if (ud_wall_source(wb, (size_t)i * (size_t)w + (size_t)(c.iFirst + j), &x, &y, &t, &u))
                    ud_mark_cell(pucMask, n, u >> 2, t >> 2, bit, &last);
                ud_segment_put(&c, j, x, y);
            }
            ud_segment_end(&c);
        }
    }
}

static void ud_plan_pano(const UDComposeJobSt *job, const UDJobViewSt *v, const UDRowSt *row, int32_t a, int32_t b)
{
    const UDPanoFillBandSt *pb = &v->stPano;
    for (int32_t i = a; i < b; ++i) {
        const int16_t *U = pb->psU + (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        const int16_t *V = pb->psV + (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        for (int32_t s = 0; s < v->iSegments; ++s) {
            UDSegmentCoderSt c;
            ud_segment_begin(&c, job, v, row, i, s, job->stSource.usWidth);
            const int32_t *cols = v->piCols + c.iFirst;
            for (int32_t j = 0; j < c.iCount; ++j)
                ud_segment_put(&c, j, pb->iCentreX + U[cols[j]], pb->iCentreY + V[cols[j]]);
            ud_segment_end(&c);
        }
    }
}

static void ud_plan_origin(const UDComposeJobSt *job, const UDJobViewSt *v, const UDRowSt *row, int32_t a, int32_t b)
{
    for (int32_t i = a; i < b; ++i)
        for (int32_t s = 0; s < v->iSegments; ++s) {
            UDSegmentCoderSt c;
            /* The overview clamps to the pitch, so its positions are never black inside the circle. */
            ud_segment_begin(&c, job, v, row, i, s, job->stSource.usPitch);
            for (int32_t j = 0; j < c.iCount; ++j) {
                int32_t x = -1, y = -1;
                ud_origin_source(&v->stOrigin, i, c.iFirst + j, &x, &y);
                ud_segment_put(&c, j, x, y);
            }
            ud_segment_end(&c);
        }
}

/* ---- Resampling ------------------------------------------------------------------------------------------------ */

static inline void ud_decode(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *src, uint8_t *dst,
                             uint8_t ucBlack)
{
    switch (p->pucKind[szSegment]) {
    case UD_CODED: {
        const uint8_t *codes = p->pucCodes + szSegment * (size_t)p->iSamples;
        int32_t o = p->piStart[szSegment];
        for (int32_t s = 0; s < n; ++s) {
            o += p->aiStep[codes[s]];
            dst[s] = src[o];
        }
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

/* Chroma: one plan for both planes. */
static inline void ud_decode_chroma(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *su,
                                    const uint8_t *sv, uint8_t *du, uint8_t *dv)
{
    switch (p->pucKind[szSegment]) {
    case UD_CODED: {
        const uint8_t *codes = p->pucCodes + szSegment * (size_t)p->iSamples;
        int32_t o = p->piStart[szSegment];
        for (int32_t s = 0; s < n; ++s) {
            o += p->aiStep[codes[s]];
            du[s] = su[o];
            dv[s] = sv[o];
        }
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

/* Resamples view rows [a, b) through the view's plan, a tile of rows at a time. */
static void ud_resample(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b)
{
    const struct UDAccel *acc = job->pstAccel;
    const UDSourceSt *src = &job->stSource;
    const int32_t W = job->stLayout.iWidth, w = v->stPlace.iWidth, x0 = v->stPlace.iX, y0 = v->stPlace.iY;
    for (int32_t t0 = a; t0 < b; t0 += UD_TILE_ROWS) {
        const int32_t t1 = t0 + UD_TILE_ROWS < b ? t0 + UD_TILE_ROWS : b;
        for (int32_t s = 0; s < v->iSegments; ++s) {
            const int32_t first = s * UD_SEGMENT, n = (w - first) < UD_SEGMENT ? (w - first) : UD_SEGMENT;
            for (int32_t i = t0; i < t1; ++i) {
                const size_t row = (size_t)(y0 + i) * (size_t)W + (size_t)(x0 + first);
                ud_decode(&acc->stLuma, v->szLuma + (size_t)i * (size_t)v->iSegments + (size_t)s, n, src->pucY,
                          job->pucOutY + row, 0);
                if (i & 1)
                    continue;
                const size_t chroma = (size_t)((y0 + i) / 2) * (size_t)(W / 2) + (size_t)((x0 + first) / 2);
                ud_decode_chroma(&acc->stChroma, v->szChroma + (size_t)(i / 2) * (size_t)v->iSegments + (size_t)s,
                                 n / 2, src->pucU, src->pucV, job->pucOutU + chroma, job->pucOutV + chroma);
            }
        }
    }
}

static void *ud_compose_band(void *pvBand)
{
    const UDComposeBandSt *cb = pvBand;
    const UDComposeJobSt *job = cb->pstJob;
    struct UDAccel *a = job->pstAccel;
    uint8_t *bandMask = a->apucBandMask[cb->iBand];
    const UDRowSt *row = &a->astRow[cb->iBand];
    const size_t cells = (size_t)job->iMaskSide * (size_t)job->iMaskSide;
    if (job->iWindows > 0) {
        if (job->iFullReset) {
            memset(bandMask, 0, cells);
        } else if (job->ucDirtyBits != 0) {
            const uint8_t keep = (uint8_t)~job->ucDirtyBits;
            const __m128i keep16 = _mm_set1_epi8((char)keep);
            size_t c = 0;
            for (; c + 16 <= cells; c += 16) {
                __m128i *at = (__m128i *)(bandMask + c);
                _mm_storeu_si128(at, _mm_and_si128(_mm_loadu_si128(at), keep16));
            }
            for (; c < cells; ++c)
                bandMask[c] &= keep;
        }
    }
    if (job->iFullReset) {
        /* Rows no view covers stay black until the layout changes. */
        const int32_t W = job->stLayout.iWidth, H = job->stLayout.iHeight;
        const int32_t ranges[2][2] = {{0, job->iBlackTop}, {job->iBlackBottom, H}};
        for (int r = 0; r < 2; ++r) {
            int32_t first, end;
            ud_band_rows(ranges[r][1] - ranges[r][0], cb->iBand, &first, &end);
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
        int32_t first, end;
        ud_band_rows(v->stPlace.iHeight, cb->iBand, &first, &end);
        if (first >= end)
            continue;
        if (v->iDirty) {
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
        }
        ud_resample(job, v, first, end);
    }
    return NULL;
}

/* The shared mask as the union of the band masks, over the band's quarter of the cells. */
static void *ud_merge_band(void *pvBand)
{
    const UDComposeBandSt *cb = pvBand;
    const UDComposeJobSt *job = cb->pstJob;
    const size_t cells = (size_t)job->iMaskSide * (size_t)job->iMaskSide;
    const size_t from = cells * (size_t)cb->iBand / DWR_BANDS, to = cells * (size_t)(cb->iBand + 1) / DWR_BANDS;
    uint8_t *const *m = job->pstAccel->apucBandMask;
    uint8_t *out = job->pstHandle->pucMask;
    size_t c = from;
    for (; c + 16 <= to; c += 16) {
        const __m128i any = _mm_or_si128(
            _mm_or_si128(_mm_loadu_si128((const __m128i *)(m[0] + c)), _mm_loadu_si128((const __m128i *)(m[1] + c))),
            _mm_or_si128(_mm_loadu_si128((const __m128i *)(m[2] + c)), _mm_loadu_si128((const __m128i *)(m[3] + c))));
        _mm_storeu_si128((__m128i *)(out + c), any);
    }
    for (; c < to; ++c)
        out[c] = (uint8_t)(m[0][c] | m[1][c] | m[2][c] | m[3][c]);
    return NULL;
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
        if (id < job->iWindows) {
            const size_t slot = (size_t)id * (size_t)w * (size_t)hh;
            v->psU = h->pstPtzWork->psMapX + slot;
            v->psV = h->pstPtzWork->psMapY + slot;
            if (job->iWall)
                ud_wall_band(&src, &v->stDst, v->psU, v->psV, &wallCoords, r, 0, hh, &v->stWall);
            v->iDirty = job->iFullReset || ((a->uiDirtySlots >> id) & 1u);
            if (v->iDirty)
                job->ucDirtyBits |= (uint8_t)(1u << id);
        } else if (v->stPlace.uiKind == DWR_VIEW_FISHEYE) {
            ud_origin_band(&src, &v->stDst, (uint32_t)h->iCentreX, (uint32_t)r, r, h->uiCircleInside ? 0 : 1,
                           &v->stOrigin);
            v->iDirty = job->iFullReset;
        } else {
            tagDwrPicDataCoordsSt coords;
            ud_panorama_coords(h, uiMode, id, &coords);
            ud_pano_band(&src, &v->stDst, &coords, job->iRotate, 0, v->stPlace.iHeight, &v->stPano);
            v->iDirty = job->iFullReset || (uiMode <= 3 && turn != a->iKeyTurn);
            if (!v->iDirty)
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
}

/* The bookkeeping of UD_fill_image after the pixels: window centres, outlines, direction test, borders. */
static void ud_bookkeeping(UDComposeJobSt *job, uint32_t uiMode, int16_t sDirection)
{
    tagDwrUDParamSt *h = job->pstHandle;
    tagCorrectContourSt *contour = h->pstContour;
    const int32_t r = job->iRadius;
    const int o = job->iRotate ? 1 : 0;
    tagDwrAreaMaskSt mask = {h->pucMask, (uint16_t)r, 0, 0, 0, 0, sDirection};
    ud_contour_reset(contour);
    int32_t offset = 0;
    for (int32_t k = 0; k < job->iWindows; ++k) {
        UDJobViewSt *v = &job->astView[k];
        const int32_t w = v->stPlace.iWidth, hh = v->stPlace.iHeight;
        tagTTTTmpTrySt collector = {0, contour->psX + offset, contour->psY + offset, DWR_CONTOUR_POINTS - offset};
        mask.iIndex = k;
        mask.iSelected = ud_window_selected(h, k);
        if (mask.iSelected)
            contour->psThick[k] = 1;
        int32_t holds;
        if (job->iWall) {
            holds = ud_wall_walk(&v->stWall, w, hh, sDirection, &collector);
            ud_wall_centre(v->psU, v->psV, w, hh, r, &mask);
        } else {
            ud_ptz_centre(v->psU, v->psV, w, hh, r, &mask);
            holds = ud_ptz_walk(v->psU, v->psV, w, hh, h->iCentreX, r, job->iRotate, sDirection, &collector);
        }
        UDViewSt view;
        ud_view_of(&v->stDst, &view);
        ud_window_border(&view, holds, &mask);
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
            const int32_t rotation = (uiMode == 2 || uiMode == 3) ? h->aiRotation[(uiMode == 2 ? 0 : 2) + o] : 0;
            ud_pano_finish(&v->stDst, &coords, job->iRotate, kind, rotation, &mask, contour);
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
        ud_clear_unused(h, a, 0, 0);
        if (!a->iMaskZero)
            memset(h->pucMask, 0, cells);
        a->iMaskZero = 1;
        a->iMaskSynced = 0;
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
    job->pucOutY = h->pucOutY;
    job->pucOutU = h->pucOutUV;
    job->pucOutV = h->pucOutUV + (size_t)(W / 2) * (size_t)(H / 2);
    ud_prepare_views(job, uiMode);

    UDComposeBandSt bands[DWR_BANDS];
    for (int t = 0; t < DWR_BANDS; ++t)
        bands[t] = (UDComposeBandSt){job, t};
    ud_run_bands(a->pstPool, ud_compose_band, bands, sizeof(bands[0]));
    a->iKeyValid = 1;
    a->uiKeyMode = uiMode;
    a->iKeyRotate = job->iRotate;
    a->iKeyTurn = h->pst360Work->iDeferredTurn;
    a->uiDirtySlots = 0;

    UDBandRunSt merge;
    int merging = 0;
    if (job->iWindows > 0) {
        if (job->iFullReset || job->ucDirtyBits != 0 || !a->iMaskSynced) {
            ud_bands_start(&merge, a->pstPool, ud_merge_band, bands, sizeof(bands[0]));
            merging = 1;
        }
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
    if (merging)
        ud_bands_finish(&merge);
    return DWR_STATUS_OK;
}
