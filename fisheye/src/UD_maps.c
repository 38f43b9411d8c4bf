/*
 * Coordinate maps: keeps every PTZ window's source-offset map, every wall window's wall-panorama map and the
 * 360-degree panorama table in step with the PTZ state. A frame's command changes one window (or turns the
 * panorama) and rebuilds only that map; a change of display mode or install orientation rebuilds every map
 * of the new layout from the state kept for that layout and orientation.
 */
#include "UD_internal.h"

#include <math.h>
#include <string.h>

#define UD_TWO_PI 6.283185306f

/* Result of a window change that changed nothing: the whole update ends there. */
enum
{
    UD_CHANGED = 0,
    UD_UNCHANGED = -1
};

static int32_t ud_wrap(int32_t v, int32_t n)
{
    return ((v % n) + n) % n;
}

/* Carries out a window's map rebuild: in Work's compositor when Work is updating its maps, else now. */
static int32_t ud_rebuild(tagDwrUDParamSt *h, int32_t k, const UDProjectionSt *p)
{
    if (!ud_accel_defer(h, k, p)) {
        if (k >= 0 && k < 8)
            ud_accel_pay(h, 1u << k);
        ud_projection_run(ud_accel_pool(h), p);
    }
    ud_accel_window_changed(h, k);
    return DWR_STATUS_OK;
}

/* Rebuilds the map of PTZ window k of a layout from its pan, tilt and zoom in orientation o. When only the pan
 * changed, the projection goes through the handle's pan-only cache: kept for the layout's tilt and zoom, it
 * is only turned; otherwise it is computed and kept for the next pan. */
static int32_t ud_rebuild_ptz(tagDwrUDParamSt *h, uint32_t uiMode, int32_t k, int o, int iPanOnly)
{
    tagDwrPtzWorkSt *w = h->pstPtzWork;
    const int16_t *S = h->pstSizes->asSize;
    UDPtzGroupSt g;
    ud_ptz_group(w, uiMode, &g);
    int32_t width, height;
    ud_window_size(h->pstSizes, uiMode, &width, &height);
    const int32_t W0 = S[0], H0 = S[1];
    const float pan = g.pfPan[o][k], tilt = g.pfTilt[o][k];
    const int16_t zoom = g.psZoom[o][k];
    UD_calculate_rotation_inv(pan, tilt, w->afRotation);
    const size_t crop = (size_t)((H0 - height) / 2) * (size_t)W0 + (size_t)((W0 - width) / 2);
    const size_t level = (size_t)zoom * (size_t)W0 * (size_t)H0 + crop;
    const size_t slot = (size_t)k * (size_t)width * (size_t)height;
    UDProjectionSt p;
    memset(&p, 0, sizeof(p));
    p.iKind = UD_PROJECT_ANGLE;
    memcpy(p.afRotation, w->afRotation, sizeof(p.afRotation));
    p.psSphereX = w->psSphereX + level;
    p.psSphereY = w->psSphereY + level;
    p.psSphereZ = w->psSphereZ + level;
    p.psMapX = w->psMapX + slot;
    p.psMapY = w->psMapY + slot;
    p.iWidth = width;
    p.iHeight = height;
    p.iStride = W0;
    p.usRadius = (uint16_t)h->uiRadius;
    p.pfAcosTable = h->pfAcosTable;
    UDPanCacheSt *cache = ud_accel_pan_cache(h);
    if (iPanOnly && cache != NULL) {
        p.iKind = UD_PROJECT_PAN;
        p.fPan = pan;
        p.fTilt = tilt;
        p.pfP = cache->pfP;
        p.pfQ = cache->pfQ;
        p.iTurnOnly = cache->iValid && cache->uiMode == uiMode && cache->fTilt == tilt && cache->sZoom == zoom;
        cache->iValid = 1;
        cache->uiMode = uiMode;
        cache->fTilt = tilt;
        cache->sZoom = zoom;
    }
    return ud_rebuild(h, k, &p);
}

static int32_t ud_rebuild_wall(tagDwrUDParamSt *h, uint32_t uiMode, int32_t k)
{
    tagDwrPtzWorkSt *w = h->pstPtzWork;
    UDWallGroupSt g;
    ud_wall_group(w, uiMode, &g);
    int32_t width, height;
    ud_window_size(h->pstSizes, uiMode, &width, &height);
    const size_t slot = (size_t)k * (size_t)width * (size_t)height;
    UDProjectionSt p;
    memset(&p, 0, sizeof(p));
    p.iKind = UD_PROJECT_WALL;
    p.psMapX = w->psMapX + slot;
    p.psMapY = w->psMapY + slot;
    p.iWidth = width;
    p.iHeight = height;
    p.stWall = (tagDwrPanoPointWorkSt){g.psZoom[k], g.psX[k], g.psY[k], p.psMapX, p.psMapY};
    p.usFocal = (uint16_t)h->uiFocal;
    return ud_rebuild(h, k, &p);
}

/* Applies a change to PTZ window R of the layout; rebuilds its map unless the change is empty. */
static int32_t ud_change_ptz(tagDwrUDParamSt *h, uint32_t uiMode, int32_t R, int o, const tagDwrPtzChangeSt *c)
{
    UDPtzGroupSt g;
    ud_ptz_group(h->pstPtzWork, uiMode, &g);
    if (R < 0 || R >= g.iCount)
        return UD_CHANGED;
    float pan = g.pfPan[o][R] + c->fPan;
    if (pan < 0)
        pan += UD_TWO_PI;
    else if (pan > UD_TWO_PI)
        pan -= UD_TWO_PI;
    int32_t zoom = g.psZoom[o][R] + c->sZoom;
    zoom = ud_clamp_i32(zoom, h->pstPtzWork->sZoomMin, h->pstPtzWork->sZoomMax);
    float tilt = g.pfTilt[o][R] + c->fTilt;
    if (tilt < 0)
        tilt = 0;
    else if (tilt > g.pfTiltLimit[zoom])
        tilt = g.pfTiltLimit[zoom];
    const int panOnly = tilt == g.pfTilt[o][R] && zoom == g.psZoom[o][R];
    g.pfPan[o][R] = pan;
    g.pfTilt[o][R] = tilt;
    g.psZoom[o][R] = (int16_t)zoom;
    h->stOrigin.fTilt = tilt;
    h->stOrigin.fPan = pan;
    if (c->fPan == 0 && c->fTilt == 0 && c->sZoom == 0)
        return UD_UNCHANGED;
    return ud_rebuild_ptz(h, uiMode, R, o, panOnly);
}

static int32_t ud_change_wall(tagDwrUDParamSt *h, uint32_t uiMode, int32_t R, const tagDwrPtzChangeSt *c)
{
    UDWallGroupSt g;
    ud_wall_group(h->pstPtzWork, uiMode, &g);
    if (R < 0 || R >= g.iCount)
        return UD_CHANGED;
    const int32_t zoom = ud_clamp_i32(g.psZoom[R] + c->sZoom, 0, DWR_ZOOM_LEVELS - 1);
    const float f = (float)h->uiFocal;
    const int32_t x = ud_trunc_i32(g.psX[R] + c->fPan * f), y = ud_trunc_i32(g.psY[R] - c->fTilt * f);
    g.psZoom[R] = (int16_t)zoom;
    g.psX[R] = (int16_t)ud_clamp_i32(x, -g.psXLimit[zoom], g.psXLimit[zoom]);
    g.psY[R] = (int16_t)ud_clamp_i32(y, -g.psYLimit[zoom], g.psYLimit[zoom]);
    if (c->fPan == 0 && c->fTilt == 0 && c->sZoom == 0)
        return UD_UNCHANGED;
    return ud_rebuild_wall(h, uiMode, R);
}

/* Turns the shared 360-degree table by s columns for one panorama layout and orientation; the other layouts
 * and orientations remember how far they must turn back to see their own view. */
static void ud_turn_panorama(tagDwrUDParamSt *h, int iPending, int o, int32_t s)
{
    tagDwr360WorkSt *p = h->pst360Work;
    const int32_t r4 = (int32_t)h->uiPanoWidth;
    /* The turn is carried out lazily: the compositor reads the table through the deferred offset. */
    p->iDeferredTurn = ud_wrap(p->iDeferredTurn + ud_wrap(s, r4), r4);
    for (int n = 0; n < 6; ++n)
        if (n != iPending + o)
            p->aiPending[n] -= s;
    p->aiPending[iPending + o] = 0;
}

static int32_t ud_rebuild_layout(tagDwrUDParamSt *h, uint32_t uiMode, int o)
{
    UDPtzGroupSt g;
    UDWallGroupSt wg;
    int32_t rc = DWR_STATUS_OK;
    if (ud_ptz_group(h->pstPtzWork, uiMode, &g))
        for (int32_t k = 0; k < g.iCount && rc == DWR_STATUS_OK; ++k)
            rc = ud_rebuild_ptz(h, uiMode, k, o, 0);
    else if (ud_wall_group(h->pstPtzWork, uiMode, &wg))
        for (int32_t k = 0; k < wg.iCount && rc == DWR_STATUS_OK; ++k)
            rc = ud_rebuild_wall(h, uiMode, k);
    return rc;
}

int32_t UD_correct_work(const tagDwrPTZDrvControl *pstControl, tagDwrUDParamSt *h, uint32_t uiMode)
{
    if (pstControl == NULL || h == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    if (!h->pfAcosTable || !h->pstPtzWork || !h->pst360Work || !h->pstPrWork || !h->pstSizes) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    tagDwrPtzChangeSt change = {0.0f, 0.0f, 0};
    const int o = h->uiLastInstall == 1 ? 1 : 0;
    if (uiMode != h->uiLastMode)
        h->uiDirty = 1;
    const int32_t R = h->stCurParam.iTarget != DWR_NO_WINDOW ? h->stCurParam.iTarget : h->stCurParam.iSelected;

    /* A move onto the pointed direction is measured from the window it steers, even when the previous change
     * steered another window. */
    UDPtzGroupSt g;
    if (ud_ptz_group(h->pstPtzWork, uiMode, &g) && R >= 0 && R < g.iCount) {
        h->stOrigin.fTilt = g.pfTilt[o][R];
        h->stOrigin.fPan = g.pfPan[o][R];
    }
    UD_get_change(pstControl, &h->stOrigin, &h->stCurParam, o, &change);

    const int32_t f = (int32_t)h->uiFocal, r4 = (int32_t)h->uiPanoWidth;
    const int32_t panColumns = ud_trunc_i32(change.fPan * (float)f);
    const int dirty = h->uiDirty != 0;
    int32_t rc = DWR_STATUS_OK;
    switch (uiMode) {
    case 1:
        ud_turn_panorama(h, UD_PENDING_MODE1, o, dirty ? h->pst360Work->aiPending[UD_PENDING_MODE1 + o] : panColumns);
        break;
    case 2:
    case 3: {
        const int pending = uiMode == 2 ? UD_PENDING_MODE2 : UD_PENDING_MODE3;
        const int32_t panoramaId = uiMode == 2 ? -1 : 6;
        int32_t *rotation = &h->aiRotation[(uiMode == 2 ? 0 : 2) + o];
        if (dirty) {
            rc = ud_rebuild_layout(h, uiMode, o);
            ud_turn_panorama(h, pending, o, h->pst360Work->aiPending[pending + o]);
        } else if ((uiMode == 2 && R == 0) || (uiMode == 3 && R >= 0 && R < 6)) {
            rc = ud_change_ptz(h, uiMode, R, o, &change);
        } else if (uiMode == 2 || R == panoramaId) {
            ud_turn_panorama(h, pending, o, panColumns);
            *rotation = ud_wrap(*rotation + panColumns, r4);
        }
        break;
    }
    case 4:
    case 7:
    case 8:
        rc = dirty ? ud_rebuild_layout(h, uiMode, o) : ud_change_ptz(h, uiMode, R, o, &change);
        break;
    case 9:
        break;
    case 10:
    case 11:
    case 12:
        rc = dirty ? ud_rebuild_layout(h, uiMode, o) : ud_change_wall(h, uiMode, R, &change);
        break;
    default:
        /* Modes 5, 6 and unknown modes keep the maps and the last mode as they are. */
        goto settle;
    }
    if (rc == UD_UNCHANGED)
        return DWR_STATUS_OK;
    if (rc != DWR_STATUS_OK)
        return rc;
    h->uiLastMode = uiMode;
    h->uiDirty = 0;

settle:
    for (int n = 0; n < 6; ++n) {
        int32_t *p = &h->pst360Work->aiPending[n];
        while (*p < 0)
            *p += r4;
        *p %= r4;
    }
    return DWR_STATUS_OK;
}
