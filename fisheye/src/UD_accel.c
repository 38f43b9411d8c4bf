/*
 * The handle's compositor, used by Work. It writes the same bytes and keeps the same bookkeeping as
 * UD_fill_image, but per frame it only resamples:
 *
 * - A resampling plan holds, for every pixel of the composed frame, the offset of its source byte in the
 *   circle band (or -1 for black), and for every chroma sample the offset of its U and V bytes. A view's plan
 *   is rebuilt from its table only when that table changed (a window moved, the panorama turned, the layout
 *   or orientation changed); a frame that changes nothing is one gather pass over the composed frame.
 * - The four bands are rows of the composed frame, run on the handle's worker threads in one dispatch.
 * - Each band marks the coverage of the windows it resamples in a mask of its own; the shared mask is the
 *   union of the four, formed by the bands over disjoint cells, so no byte is written by two threads.
 * - Only output bytes outside the composed frame that an earlier frame wrote are cleared.
 */
#include "UD_internal.h"

#include <stdlib.h>
#include <string.h>

struct UDAccel
{
    UDPool *pstPool;
    int32_t *piPlanY;    /* composed frame, pitch W */
    int32_t *piPlanC;    /* chroma samples, pitch W / 2 */
    int32_t *piPanoCols; /* stored table column per column of up to two panorama views */
    int32_t iPanoColsRoom;
    int iKeyValid; /* the plan belongs to uiKeyMode / iKeyRotate */
    uint32_t uiKeyMode;
    int iKeyRotate;
    int32_t iKeyTurn;      /* deferred panorama turn the panorama plans were built for */
    uint32_t uiDirtySlots; /* window maps rebuilt since their plans were built */
    uint8_t *apucBandMask[DWR_BANDS];
    int iMaskSynced; /* the shared mask is the union of the band masks */
    int iMaskZero;   /* the shared mask is all zero */
    size_t szUsedY;  /* output bytes an earlier frame may have written */
    size_t szUsedUV;
};

/* One view of the frame being composed, with the geometry the kernels would use for it. */
typedef struct UDJobViewSt
{
    UDLayoutViewSt stPlace;
    int iDirty;
    int iWindow;        /* PTZ or wall window (mask bit); 0 for the fisheye and panorama views */
    const int16_t *psU; /* PTZ window: its map slot */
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
    uint8_t *pucOutY;
    uint8_t *pucOutU;
    uint8_t *pucOutV;
} UDComposeJobSt;

typedef struct UDComposeBandSt
{
    UDComposeJobSt *pstJob;
    int32_t iBand;
} UDComposeBandSt;

static size_t ud_largest_frame(const tagDwrViewSizeSt *pstSizes, int32_t *piWidest)
{
    size_t largest = 0;
    int32_t widest = 0;
    for (uint32_t mode = 1; mode <= 12; ++mode) {
        UDLayoutSt l;
        if (!ud_layout(mode, pstSizes, &l))
            continue;
        const size_t area = (size_t)l.iWidth * (size_t)l.iHeight;
        largest = area > largest ? area : largest;
        widest = l.iWidth > widest ? l.iWidth : widest;
    }
    *piWidest = widest;
    return largest;
}

int32_t ud_accel_create(tagDwrUDParamSt *h)
{
    struct UDAccel *a = calloc(1, sizeof(*a));
    if (a == NULL)
        return DWR_STATUS_NO_MEMORY;
    int32_t widest = 0;
    const size_t area = ud_largest_frame(h->pstSizes, &widest);
    const size_t cells = (size_t)UD_maskSide((int32_t)h->uiRadius) * (size_t)UD_maskSide((int32_t)h->uiRadius);
    a->piPlanY = malloc((area > 0 ? area : 1) * sizeof(int32_t));
    a->piPlanC = malloc((area / 4 + 1) * sizeof(int32_t));
    a->iPanoColsRoom = widest;
    a->piPanoCols = malloc((size_t)(2 * widest + 1) * sizeof(int32_t));
    int ok = a->piPlanY && a->piPlanC && a->piPanoCols;
    for (int t = 0; t < DWR_BANDS; ++t) {
        a->apucBandMask[t] = calloc(cells > 0 ? cells : 1, 1);
        ok = ok && a->apucBandMask[t];
    }
    h->pstAccel = a;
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
    free(a->piPlanY);
    free(a->piPlanC);
    free(a->piPanoCols);
    for (int t = 0; t < DWR_BANDS; ++t)
        free(a->apucBandMask[t]);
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

typedef struct UDPlanRowSt
{
    int32_t *piY; /* plan of the view's first column in this row */
    int32_t *piC; /* chroma plan of that column, or null on odd rows */
} UDPlanRowSt;

static inline UDPlanRowSt ud_plan_row(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t i)
{
    const int32_t W = job->stLayout.iWidth, y = v->stPlace.iY + i;
    UDPlanRowSt row = {job->pstAccel->piPlanY + (size_t)y * (size_t)W + (size_t)v->stPlace.iX, NULL};
    if ((y & 1) == 0)
        row.piC = job->pstAccel->piPlanC + (size_t)(y / 2) * (size_t)(W / 2) + (size_t)(v->stPlace.iX / 2);
    return row;
}

/* Plan entries of view column j from source position (x, y), black outside the source image. */
static inline void ud_plan_put(const UDComposeJobSt *job, const UDPlanRowSt *row, int32_t j, int32_t x, int32_t y,
                               int32_t iColumns)
{
    const UDSourceSt *s = &job->stSource;
    const int inside = (uint32_t)x < (uint32_t)iColumns && (uint32_t)y < (uint32_t)s->usHeight;
    row->piY[j] = inside ? y * (int32_t)s->usPitch + x : -1;
    if (row->piC != NULL && (j & 1) == 0)
        row->piC[j >> 1] = inside ? (y >> 1) * (int32_t)(s->usPitch / 2) + (x >> 1) : -1;
}

static void ud_plan_ptz(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b, uint8_t *pucMask)
{
    const int32_t w = v->stPlace.iWidth, h = v->stPlace.iHeight, R = job->iRadius, n = job->iMaskSide;
    const int32_t cx = job->pstHandle->iCentreX, cy = R, columns = job->stSource.usWidth;
    const uint8_t bit = (uint8_t)(1u << v->iWindow);
    const ptrdiff_t step = job->iRotate ? -1 : 1;
    for (int32_t i = a; i < b; ++i) {
        const UDPlanRowSt row = ud_plan_row(job, v, i);
        size_t k = job->iRotate ? (size_t)w * (size_t)h - 1 - (size_t)i * (size_t)w : (size_t)i * (size_t)w;
        for (int32_t j = 0; j < w; ++j, k += (size_t)step) {
            const int32_t u = v->psU[k], vv = v->psV[k];
            ud_plan_put(job, &row, j, cx + u, cy - vv, columns);
            const int32_t cellRow = (R - vv) >> 2, cellCol = (u + R) >> 2;
            if ((uint32_t)cellRow < (uint32_t)n && (uint32_t)cellCol < (uint32_t)n)
                pucMask[(size_t)cellRow * (size_t)n + (size_t)cellCol] |= bit;
        }
    }
}

static void ud_plan_wall(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b, uint8_t *pucMask)
{
    const UDWallBandSt *wb = &v->stWall;
    const int32_t w = v->stPlace.iWidth, n = job->iMaskSide, columns = job->stSource.usWidth;
    const uint8_t bit = (uint8_t)(1u << v->iWindow);
    for (int32_t i = a; i < b; ++i) {
        const UDPlanRowSt row = ud_plan_row(job, v, i);
        for (int32_t j = 0; j < w; ++j) {
            int32_t x = -1, y = -1, t, u;
            if (ud_wall_source(wb, (size_t)i * (size_t)w + (size_t)j, &x, &y, &t, &u)) {
                const int32_t cellRow = u >> 2, cellCol = t >> 2;
                if (cellRow < n && cellCol < n)
                    pucMask[(size_t)cellRow * (size_t)n + (size_t)cellCol] |= bit;
            }
            ud_plan_put(job, &row, j, x, y, columns);
        }
    }
}

static void ud_plan_pano(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b)
{
    const UDPanoFillBandSt *pb = &v->stPano;
    const int32_t w = v->stPlace.iWidth, columns = job->stSource.usWidth;
    for (int32_t i = a; i < b; ++i) {
        const UDPlanRowSt row = ud_plan_row(job, v, i);
        const size_t base = (size_t)ud_pano_row(pb, i) * pb->uiTablePitch;
        for (int32_t j = 0; j < w; ++j) {
            const size_t e = base + (size_t)v->piCols[j];
            ud_plan_put(job, &row, j, pb->iCentreX + pb->psU[e], pb->iCentreY + pb->psV[e], columns);
        }
    }
}

static void ud_plan_origin(const UDComposeJobSt *job, const UDJobViewSt *v, int32_t a, int32_t b)
{
    const int32_t w = v->stPlace.iWidth;
    for (int32_t i = a; i < b; ++i) {
        const UDPlanRowSt row = ud_plan_row(job, v, i);
        for (int32_t j = 0; j < w; ++j) {
            int32_t x = -1, y = -1;
            ud_origin_source(&v->stOrigin, i, j, &x, &y);
            /* The overview clamps to the pitch, so its positions are never black inside the circle. */
            ud_plan_put(job, &row, j, x, y, job->stSource.usPitch);
        }
    }
}

/* ---- The bands ---------------------------------------------------------------------------------------------- */

static void ud_gather_rows(const UDComposeJobSt *job, int32_t r0, int32_t r1)
{
    const UDSourceSt *s = &job->stSource;
    const int32_t W = job->stLayout.iWidth, Wc = W / 2;
    const uint8_t *sy = s->pucY, *su = s->pucU, *sv = s->pucV;
    for (int32_t i = r0; i < r1; ++i) {
        const int32_t *plan = job->pstAccel->piPlanY + (size_t)i * (size_t)W;
        uint8_t *dst = job->pucOutY + (size_t)i * (size_t)W;
        for (int32_t j = 0; j < W; ++j) {
            const int32_t o = plan[j], black = o >> 31;
            dst[j] = (uint8_t)(sy[o & ~black] & ~black);
        }
        if (i & 1)
            continue;
        const int32_t *planC = job->pstAccel->piPlanC + (size_t)(i / 2) * (size_t)Wc;
        uint8_t *du = job->pucOutU + (size_t)(i / 2) * (size_t)Wc, *dv = job->pucOutV + (size_t)(i / 2) * (size_t)Wc;
        for (int32_t j = 0; j < Wc; ++j) {
            const int32_t o = planC[j], black = o >> 31, at = o & ~black;
            du[j] = (uint8_t)((su[at] & ~black) | (128 & black));
            dv[j] = (uint8_t)((sv[at] & ~black) | (128 & black));
        }
    }
}

static void *ud_compose_band(void *pvBand)
{
    const UDComposeBandSt *cb = pvBand;
    const UDComposeJobSt *job = cb->pstJob;
    struct UDAccel *a = job->pstAccel;
    int32_t r0, r1;
    ud_band_rows(job->stLayout.iHeight, cb->iBand, &r0, &r1);
    uint8_t *bandMask = a->apucBandMask[cb->iBand];
    const size_t cells = (size_t)job->iMaskSide * (size_t)job->iMaskSide;
    if (job->iFullReset) {
        memset(bandMask, 0, cells);
        const int32_t W = job->stLayout.iWidth;
        for (size_t p = (size_t)r0 * (size_t)W; p < (size_t)r1 * (size_t)W; ++p)
            a->piPlanY[p] = -1;
        for (size_t p = (size_t)(r0 / 2) * (size_t)(W / 2); p < (size_t)((r1 + 1) / 2) * (size_t)(W / 2); ++p)
            a->piPlanC[p] = -1;
    } else if (job->ucDirtyBits != 0) {
        const uint8_t keep = (uint8_t)~job->ucDirtyBits;
        for (size_t c = 0; c < cells; ++c)
            bandMask[c] &= keep;
    }
    for (int32_t id = 0; id < job->stLayout.iCount; ++id) {
        const UDJobViewSt *v = &job->astView[id];
        if (!v->iDirty)
            continue;
        const int32_t top = v->stPlace.iY, bottom = v->stPlace.iY + v->stPlace.iHeight;
        const int32_t a0 = (r0 > top ? r0 : top) - top, b0 = (r1 < bottom ? r1 : bottom) - top;
        if (a0 >= b0)
            continue;
        if (id < job->iWindows) {
            if (job->iWall)
                ud_plan_wall(job, v, a0, b0, bandMask);
            else
                ud_plan_ptz(job, v, a0, b0, bandMask);
        } else if (v->stPlace.uiKind == DWR_VIEW_FISHEYE) {
            ud_plan_origin(job, v, a0, b0);
        } else {
            ud_plan_pano(job, v, a0, b0);
        }
    }
    ud_gather_rows(job, r0, r1);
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
    for (size_t c = from; c < to; ++c)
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
    for (int32_t id = 0; id < job->stLayout.iCount; ++id) {
        UDJobViewSt *v = &job->astView[id];
        v->stPlace = job->stLayout.astView[id];
        ud_view_image(&out, &job->stLayout, id, &v->stDst);
        v->iWindow = id < job->iWindows ? id : 0;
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
            const int turned = uiMode <= 3 && turn != a->iKeyTurn;
            v->iDirty = job->iFullReset || turned;
            if (!v->iDirty)
                continue;
            /* The plan reads the stored tables: logical column c of the 360-degree table is stored at
             * (c + turn) mod 4r. */
            const int32_t first = uiMode <= 3 ? (int32_t)(coords.psX - h->pst360Work->psMapX) : 0;
            const int32_t shift = uiMode <= 3 ? turn : 0;
            const int32_t length = uiMode <= 3 ? r4 : (int32_t)coords.uiPitch;
            v->stPano.psU -= first;
            v->stPano.psV -= first;
            for (int32_t j = 0; j < v->stPlace.iWidth && j < a->iPanoColsRoom; ++j)
                cols[j] =
                    (int32_t)(((uint32_t)first + ud_pano_col(&v->stPano, j) + (uint32_t)shift) % (uint32_t)length);
            v->piCols = cols;
            cols += a->iPanoColsRoom;
        }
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

int32_t ud_accel_compose(tagDwrUDParamSt *h, const UDSourceSt *pstSource, tagDwrUDResultSt *pstResult, uint32_t uiMode,
                         uint32_t uiInstall, int16_t sDirection)
{
    struct UDAccel *a = h->pstAccel;
    if (a == NULL || pstSource == NULL || pstResult == NULL || h->pucMask == NULL || h->pstContour == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    const int32_t r = (int32_t)h->uiRadius;
    const size_t cells = (size_t)UD_maskSide(r) * (size_t)UD_maskSide(r);
    UDComposeJobSt *job = calloc(1, sizeof(*job));
    if (job == NULL)
        return DWR_STATUS_NO_MEMORY;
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
        free(job);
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
    (void)pstResult;
    free(job);
    return DWR_STATUS_OK;
}
