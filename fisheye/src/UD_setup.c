/*
 * Set-up of everything that depends only on the camera geometry, computed once inside Init: the view sizes,
 * the arccosine table, the sphere tables and the starting pan/tilt/zoom of every PTZ layout, the two panorama
 * tables and the contour buffers. Per-frame code only reads these (and turns the 360-degree table).
 */
#include "UD_internal.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* s(k) = 8 * floor(floor(r * k) / 8), limited to a cap. */
static int16_t ud_size(int32_t iRadius, double dFactor, int32_t iCap)
{
    /* The product is cut to a whole number first and then rounded down to a multiple of 8: radius
       1200 with factor 0.793 gives 951.6, then 951, then 944. */
    int32_t v = (int32_t)(iRadius * dFactor);
    v = 8 * (v / 8);
    /* The cap is applied after the rounding, and with the caps used in UD_sizeInit it also keeps
       the result within int16_t for large radii. */
    return (int16_t)(v > iCap ? iCap : v);
}

/* A radius of zero or less gives 0, so a caller gets an empty mask rather than a negative side;
   600 gives 300 and 601 gives 301. */
int32_t UD_maskSide(int32_t iRadius)
{
    /* Rounded up, so that the last row and column of cells exist for odd radii too. */
    return iRadius > 0 ? (iRadius + 1) / 2 : 0;
}

/* Fills the size table that ud_window_size and UD_ptzWorkInit read by fixed index, so an entry's
   position is part of the contract. Entries copied from or multiplied out of others depend on the
   order of the assignments below. */
int32_t UD_sizeInit(const tagDwrUDInitParamSt *pstInitParam, tagDwrViewSizeSt *pstSizes)
{
    if (pstInitParam == NULL || pstSizes == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    const int32_t r = pstInitParam->iRadius;
    int16_t *s = pstSizes->asSize;
    s[0] = ud_size(r, 1.733, 2080);
    s[1] = ud_size(r, 0.793, 944);
    s[2] = ud_size(r, 0.287, 344);
    s[3] = s[0];
    s[4] = ud_size(r, 0.54, 648);
    s[5] = ud_size(r, 0.867, 1040);
    s[6] = s[4];
    s[7] = ud_size(r, 0.653, 776);
    /* Out of index order because s[8] is built from it on the next line. At radius 1000 it is 327
       rounded down to 320, which makes s[8] 640. */
    s[10] = ud_size(r, 0.327, 392);
    s[8] = (int16_t)(2 * s[10]);
    s[9] = s[4];
    s[11] = ud_size(r, 0.214, 256);
    s[12] = ud_size(r, 0.577, 688);
    s[13] = ud_size(r, 0.397, 472);
    /* Tripling the already rounded mode 3 window width keeps this an exact multiple of it: at
       radius 1000, 576 becomes 1728. The cap of 688 on s[12] limits the result to 2064. */
    s[14] = (int16_t)(3 * s[12]);
    s[15] = s[2];
    s[16] = ud_size(r, 0.577, 688);
    s[17] = ud_size(r, 0.36, 432);
    s[18] = s[0];
    s[19] = ud_size(r, 0.97, 1160);
    s[20] = s[0];
    s[21] = ud_size(r, 1.08, 1296);
    return DWR_STATUS_OK;
}

/* Entry i holds the arccosine of i / iCount, so the table runs from pi/2 at entry 0 down towards 0
   without reaching it, because the ratio 1 is not stored. With a count of 1000 the last entry is
   acos(0.999), about 0.045. The caller supplies room for iCount floats. */
int32_t UD_acosListInit(float *pfTable, int32_t iCount)
{
    if (pfTable == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    for (int32_t i = 0; i < iCount; ++i)
        pfTable[i] = (float)acos((double)i / (double)iCount);
    return DWR_STATUS_OK;
}

/* Gives the PTZ layouts one common shape, so that callers can loop over modes. Nothing is copied:
   g points into pstWork, writes through it change the work record, and it must not outlive that
   record. For other modes the result is 0 and g is left untouched, which is why callers here zero
   it first. */
int ud_ptz_group(tagDwrPtzWorkSt *pstWork, uint32_t uiMode, UDPtzGroupSt *g)
{
/* A macro because the member name of each mode has to be pasted in as text. Index o picks one of
   two parallel sets of pan, tilt and zoom, while both sets share one tilt limit table. */
#define UD_GROUP(member, n)                                                                                            \
    do {                                                                                                               \
        g->iCount = n;                                                                                                 \
        for (int o = 0; o < 2; ++o) {                                                                                  \
            g->pfPan[o] = pstWork->member.afPan[o];                                                                    \
            g->pfTilt[o] = pstWork->member.afTilt[o];                                                                  \
            g->psZoom[o] = pstWork->member.asZoom[o];                                                                  \
        }                                                                                                              \
        g->pfTiltLimit = pstWork->member.afTiltLimit;                                                                  \
    } while (0)
    switch (uiMode) {
    case 2:
        UD_GROUP(stMode2, 1);
        return 1;
    case 3:
        UD_GROUP(stMode3, 6);
        return 1;
    case 4:
        UD_GROUP(stMode4, 3);
        return 1;
    case 7:
        UD_GROUP(stMode7, 4);
        return 1;
    case 8:
        UD_GROUP(stMode8, 8);
        return 1;
    default:
        return 0;
    }
#undef UD_GROUP
}

/* The counterpart of ud_ptz_group for modes 10 to 12, whose windows are placed by x and y offsets
   instead of pan and tilt. It follows the same rules: g aliases the work record and stays as it
   was when the result is 0. */
int ud_wall_group(tagDwrPtzWorkSt *pstWork, uint32_t uiMode, UDWallGroupSt *g)
{
#define UD_GROUP(member, n)                                                                                            \
    do {                                                                                                               \
        g->iCount = n;                                                                                                 \
        g->psX = pstWork->member.asX;                                                                                  \
        g->psY = pstWork->member.asY;                                                                                  \
        g->psZoom = pstWork->member.asZoom;                                                                            \
        g->psXLimit = pstWork->member.asXLimit;                                                                        \
        g->psYLimit = pstWork->member.asYLimit;                                                                        \
    } while (0)
    switch (uiMode) {
    case 10:
        UD_GROUP(stMode10, 3);
        return 1;
    case 11:
        UD_GROUP(stMode11, 4);
        return 1;
    case 12:
        UD_GROUP(stMode12, 8);
        return 1;
    default:
        return 0;
    }
#undef UD_GROUP
}

/* Modes 10, 11 and 12 share the window sizes of modes 4, 7 and 8. A mode outside these groups
   gives 0 by 0 rather than an error, so the caller has to know its mode is valid. */
void ud_window_size(const tagDwrViewSizeSt *pstSizes, uint32_t uiMode, int32_t *piWidth, int32_t *piHeight)
{
    const int16_t *s = pstSizes->asSize;
    int32_t w = 0, h = 0;
    switch (uiMode) {
    case 2:
        w = s[0];
        h = s[1];
        break;
    case 3:
        w = s[12];
        h = s[13];
        break;
    case 4:
    case 10:
        w = s[5];
        h = s[6];
        break;
    case 7:
    case 11:
        w = s[9];
        h = s[10];
        break;
    case 8:
    case 12:
        w = s[16];
        h = s[17];
        break;
    default:
        break;
    }
    *piWidth = w;
    *piHeight = h;
}

/* Both pan arrays must hold at least as many entries as the mode has windows. Tilt starts at 45
   degrees and zoom at level 2 in both sets; only the pans can differ between them. */
static void ud_set_ptz_windows(tagDwrPtzWorkSt *w, uint32_t uiMode, const double *pdPanFirst, const double *pdPanSecond)
{
    UDPtzGroupSt g = {0};
    /* The result is not checked: with g zeroed, an unknown mode leaves iCount at 0 and the loop
       does nothing. */
    ud_ptz_group(w, uiMode, &g);
    for (int32_t i = 0; i < g.iCount; ++i) {
        g.pfPan[0][i] = (float)pdPanFirst[i];
        g.pfPan[1][i] = (float)pdPanSecond[i];
        for (int o = 0; o < 2; ++o) {
            g.pfTilt[o][i] = (float)(DWR_PI / 4);
            g.psZoom[o][i] = 2;
        }
    }
}

/* Needs pstSizes already filled by UD_sizeInit. The angles, offsets and limits come first as plain
   arithmetic, then the buffers are allocated, and last the sphere tables are computed into them. */
int32_t UD_ptzWorkInit(tagDwrPtzWorkSt *pstWork, int32_t iRadius, const tagDwrViewSizeSt *pstSizes)
{
    if (pstWork == NULL || pstSizes == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    const double pi = DWR_PI;
    /* Pixels per radian of a fisheye image in which distance from the centre grows evenly with the
       angle: F * pi/2 equals the radius, so the rim lies 90 degrees off the axis. Radius 1000
       gives about 636.6. */
    const float F = (float)(iRadius * 2 / DWR_PI);
    const int16_t *s = pstSizes->asSize;

    /* The single window of mode 2 looks straight down the axis. */
    for (int o = 0; o < 2; ++o) {
        pstWork->stMode2.afPan[o][0] = 0.0f;
        pstWork->stMode2.afTilt[o][0] = 0.0f;
        pstWork->stMode2.asZoom[o][0] = 2;
    }
    double pans[8], pans2[8];
    /* Three windows 120 degrees apart, at -90, 30 and 150 degrees. */
    for (int i = 0; i < 3; ++i)
        pans[i] = i * 2 * pi / 3 - pi / 2;
    ud_set_ptz_windows(pstWork, 4, pans, pans);
    const double mode7[4] = {7 * pi / 4, 5 * pi / 4, pi / 4, 3 * pi / 4};
    ud_set_ptz_windows(pstWork, 7, mode7, mode7);
    /* Mode 3 is the layout whose two sets differ: the first runs down from 300 degrees to 0 in
       steps of 60, the second runs up from 0 to 300. */
    for (int i = 0; i < 6; ++i) {
        pans[i] = (5 - i) * pi / 3;
        pans2[i] = i * pi / 3;
    }
    ud_set_ptz_windows(pstWork, 3, pans, pans2);
    const double mode8[8] = {7 * pi / 4, 3 * pi / 2, 5 * pi / 4, 0, pi, pi / 4, pi / 2, 3 * pi / 4};
    ud_set_ptz_windows(pstWork, 8, mode8, mode8);

    /* Half of F, or 318 pixels at radius 1000. The mode 11 and 12 offsets point in the same
       directions as the mode 7 and 8 pans at the same index, taken as cosine and sine: 7*pi/4 goes
       with (d, -d). Reordering one list without its partner breaks that match. */
    const int16_t d = (int16_t)(0.5 * F);
    const int16_t x10[3] = {d, 0, (int16_t)-d}, y10[3] = {0, 0, 0};
    const int16_t x11[4] = {d, (int16_t)-d, d, (int16_t)-d}, y11[4] = {(int16_t)-d, (int16_t)-d, d, d};
    const int16_t x12[8] = {d, 0, (int16_t)-d, d, (int16_t)-d, d, 0, (int16_t)-d};
    const int16_t y12[8] = {(int16_t)-d, (int16_t)-d, (int16_t)-d, 0, 0, d, d, d};
    static const uint32_t wallModes[3] = {10, 11, 12};
    const int16_t *wallX[3] = {x10, x11, x12}, *wallY[3] = {y10, y11, y12};
    for (int m = 0; m < 3; ++m) {
        UDWallGroupSt g = {0};
        ud_wall_group(pstWork, wallModes[m], &g);
        for (int32_t i = 0; i < g.iCount; ++i) {
            g.psX[i] = wallX[m][i];
            g.psY[i] = wallY[m][i];
            g.psZoom[i] = 2;
        }
    }

    static const uint32_t ptzModes[5] = {2, 4, 7, 3, 8};
    for (int z = 0; z < DWR_ZOOM_LEVELS; ++z) {
        /* Level 3 is the neutral scale 1. Level 0 gives 0.46, the starting level 2 gives 0.82 and
           level 4 gives 1.18. */
        const double scale = 1 + 0.18 * (z - 3);
        const double Fz = F * scale;
        for (int m = 0; m < 5; ++m) {
            UDPtzGroupSt g = {0};
            int32_t w, h;
            ud_ptz_group(pstWork, ptzModes[m], &g);
            ud_window_size(pstSizes, ptzModes[m], &w, &h);
            /* A right angle less half the window's vertical field of view, so tilting to the limit
               keeps the window's edge within 90 degrees of the axis; the 1.01 adds a small margin.
               At radius 1000, mode 2 is 792 high, and level 3 allows about 1.01 radians. Lower
               levels see a wider field and so get a smaller limit. */
            g.pfTiltLimit[z] = (float)(pi / 2 - atan(0.5 * 1.01 * h / Fz));
        }
        for (int m = 0; m < 3; ++m) {
            UDWallGroupSt g = {0};
            int32_t w, h;
            ud_wall_group(pstWork, wallModes[m], &g);
            ud_window_size(pstSizes, wallModes[m], &w, &h);
            /* The same idea sideways, with the remaining angle turned into pixels by F. For mode
               10 at radius 1000 and level 3, a width of 864 leaves about 0.974 radians, or 619
               pixels. */
            g.psXLimit[z] = ud_trunc_i16((pi / 2 - atan(0.5 * w / (Fz - 1))) * floor(F));
            /* Works from 0.8 of the radius, the half height UD_prWorkInit gives its panorama. The
               room left is divided by the scale to return to unscaled pixels, less 2 as margin.
               For mode 10 at radius 1000 the height is 536, which gives 530 at level 3 but only
               215 at level 0. */
            g.psYLimit[z] = ud_trunc_i16((0.8 * iRadius * scale - (h / 2)) / scale - 2);
        }
    }
    pstWork->sZoomMax = 4;
    pstWork->sZoomMin = 0;

    /* Each side has a floor, so small radii still get maps of at least 1024 by 640 entries. */
    const size_t mapEntries = (size_t)(s[20] > 1024 ? s[20] : 1024) * (size_t)(s[21] > 640 ? s[21] : 640);
    const size_t level = (size_t)s[0] * (size_t)s[1];
    pstWork->psMapX = ud_alloc_large(mapEntries * sizeof(int16_t), 1);
    pstWork->psMapY = ud_alloc_large(mapEntries * sizeof(int16_t), 1);
    /* One block per zoom level, laid end to end: level z starts at z * level, and the fill loop
       below relies on the same stride. */
    pstWork->psSphereX = ud_alloc_large(DWR_ZOOM_LEVELS * level * sizeof(int16_t), 0);
    pstWork->psSphereY = ud_alloc_large(DWR_ZOOM_LEVELS * level * sizeof(int16_t), 0);
    pstWork->psSphereZ = ud_alloc_large(DWR_ZOOM_LEVELS * level * sizeof(int16_t), 0);
    if (!pstWork->psMapX || !pstWork->psMapY || !pstWork->psSphereX || !pstWork->psSphereY || !pstWork->psSphereZ) {
        UD_LOC(UD_UNIT);
        int16_t **bufs[5] = {&pstWork->psMapX, &pstWork->psMapY, &pstWork->psSphereX, &pstWork->psSphereY,
                             &pstWork->psSphereZ};
        /* The buffers that did get allocated are released, and free accepts the null ones.
           Clearing the pointers keeps later clean-up from freeing them again. */
        for (int i = 0; i < 5; ++i) {
            free(*bufs[i]);
            *bufs[i] = NULL;
        }
        return DWR_STATUS_NO_MEMORY;
    }
    /* F is passed unscaled together with the level number, unlike the limits above, which use the
       scaled Fz. */
    for (int16_t z = 0; z < DWR_ZOOM_LEVELS; ++z) {
        const int32_t rc = UD_get_ptz_xyz_thread(pstWork->psSphereX + z * level, pstWork->psSphereY + z * level,
                                                 pstWork->psSphereZ + z * level, s[0], s[1], z, F);
        if (rc != DWR_STATUS_OK)
            return rc;
    }
    return DWR_STATUS_OK;
}

/* Builds a half-cylinder panorama whose entries are pixel offsets from the fisheye centre. Only
   the lower right quarter is computed; the other three are its mirror images. The record owns both
   maps on success and holds null pointers after a failed allocation. */
int32_t UD_prWorkInit(tagDwrPrWorkSt *pstWork, const int32_t *piRadius)
{
    if (pstWork == NULL || piRadius == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    const int32_t r = *piRadius;
    /* Doubling after the cut keeps the height even, so the upper and lower halves have equal rows.
       Radius 1000 gives 2000 by 1600. */
    const int32_t W = 2 * r, H = 2 * (int32_t)(0.8 * r);
    pstWork->psMapX = ud_alloc_large((size_t)W * (size_t)H * sizeof(int16_t), 1);
    pstWork->psMapY = ud_alloc_large((size_t)W * (size_t)H * sizeof(int16_t), 1);
    if (pstWork->psMapX == NULL || pstWork->psMapY == NULL) {
        UD_LOC(UD_UNIT);
        free(pstWork->psMapX);
        free(pstWork->psMapY);
        pstWork->psMapX = pstWork->psMapY = NULL;
        return DWR_STATUS_NO_MEMORY;
    }
    pstWork->usWidth = (uint16_t)W;
    pstWork->usHeight = (uint16_t)H;
    pstWork->usPitch = (uint16_t)W;

    const float F = (float)(r * 2 / DWR_PI);
    const float halfPi = (float)(DWR_PI / 2);
    int16_t *X = pstWork->psMapX, *Y = pstWork->psMapY;
    for (int32_t i = 0; i < H / 2; ++i) {
        /* Distance from the projection centre to the point at height i on a cylinder of radius F;
           dividing by it below turns the point into a unit direction. */
        const float s = (float)sqrt((double)(F * F) + (double)((float)i * (float)i));
        const size_t lower = (size_t)(H / 2 + i) * (size_t)W, upper = (size_t)(H / 2 - 1 - i) * (size_t)W;
        for (int32_t j = 0; j < r; ++j) {
            const float phi = (float)j / F;
            const float sx = F * sinf(phi) / s;
            float cz = F * cosf(phi) / s;
            /* Rounding can push the cosine just above 1 near the centre, where acosf would return
               NaN. */
            cz = cz > 1.0f ? 1.0f : cz;
            const float theta = acosf(cz);
            float psi = 0.0f;
            /* On the axis sin(theta) is 0 and the division would be 0/0; the direction does not
               matter there because rho is 0 too. */
            if (theta != 0.0f) {
                const float q = sx / sinf(theta);
                /* q is the cosine of the direction within the image. Values that rounding puts
                   outside 0 to 1 are pinned to the nearest end of the quarter circle. */
                psi = q > 1.0f ? 0.0f : (q < 0.0f ? halfPi : acosf(q));
            }
            const float rho = F * theta;
            const int16_t cx = ud_trunc_i16(rho * cosf(psi)), sy = ud_trunc_i16(rho * sinf(psi));
            /* Columns r + j and r - 1 - j, and rows H/2 + i and H/2 - 1 - i, form mirror pairs.
               Together they cover the whole map with no gap, and the centre offset 0 appears on
               both sides of each axis. */
            X[lower + (size_t)(r + j)] = cx;
            Y[lower + (size_t)(r + j)] = sy;
            X[lower + (size_t)(r - 1 - j)] = (int16_t)-cx;
            Y[lower + (size_t)(r - 1 - j)] = sy;
            X[upper + (size_t)(r + j)] = cx;
            Y[upper + (size_t)(r + j)] = (int16_t)-sy;
            X[upper + (size_t)(r - 1 - j)] = (int16_t)-cx;
            Y[upper + (size_t)(r - 1 - j)] = (int16_t)-sy;
        }
    }
    return DWR_STATUS_OK;
}

/* Builds the full-circle panorama, four quarter turns of r columns each, with rows running from
   the rim at the top towards the image centre. Ownership and failure follow UD_prWorkInit. */
int32_t UD_360WorkInit(tagDwr360WorkSt *pstWork, const int32_t *piRadius)
{
    if (pstWork == NULL || piRadius == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    const int32_t r = *piRadius;
    const int32_t W = 4 * r;
    /* Cutting F to a whole number gives the row count and also keeps the largest offset inside the
       image: radius 1000 gives 636 rows, and row 0 lies 999 pixels from the centre. */
    const int32_t f = (uint16_t)(r * 2 / DWR_PI);
    pstWork->psMapX = ud_alloc_large((size_t)W * (size_t)f * sizeof(int16_t), 1);
    pstWork->psMapY = ud_alloc_large((size_t)W * (size_t)f * sizeof(int16_t), 1);
    if (pstWork->psMapX == NULL || pstWork->psMapY == NULL) {
        UD_LOC(UD_UNIT);
        free(pstWork->psMapX);
        free(pstWork->psMapY);
        pstWork->psMapX = pstWork->psMapY = NULL;
        return DWR_STATUS_NO_MEMORY;
    }
    pstWork->usWidth = (uint16_t)W;
    pstWork->usHeight = (uint16_t)f;
    pstWork->usPitch = (uint16_t)W;
    /* Zeroed here, so the record need not arrive cleared. */
    memset(pstWork->aiPending, 0, sizeof(pstWork->aiPending));
    pstWork->iDeferredTurn = 0;

    const float ff = (float)f;
    for (int32_t i = 0; i < f; ++i) {
        /* Rows are evenly spaced in the cosine of the angle from the axis, not in the angle
           itself. Row 0 is at 90 degrees, and the ratio stays below 1, so acosf gets valid input. */
        const float theta = acosf((float)i / ff);
        int16_t *X = pstWork->psMapX + (size_t)i * (size_t)W, *Y = pstWork->psMapY + (size_t)i * (size_t)W;
        for (int32_t j = 0; j < r; ++j) {
            const float phi = (float)j / ff;
            const int16_t d = ud_trunc_i16(theta * ff * cosf(phi));
            const int16_t e = ud_trunc_i16(theta * ff * sinf(phi));
            /* Each quarter is the previous one turned by 90 degrees, so one sine and cosine pair
               serves four columns. At radius 1000, row 0 and j = 0 give (-999, 0), (0, -999),
               (999, 0) and (0, 999). */
            X[j] = (int16_t)-d;
            Y[j] = (int16_t)-e;
            X[r + j] = e;
            Y[r + j] = (int16_t)-d;
            X[2 * r + j] = d;
            Y[2 * r + j] = e;
            X[3 * r + j] = (int16_t)-e;
            Y[3 * r + j] = d;
        }
    }
    return DWR_STATUS_OK;
}

/* Allocates zeroed contour storage: two point arrays, plus four arrays with one entry per window.
   The old pointers are overwritten unread, so a record that already owns buffers must be released
   before it comes here again. */
int32_t UD_calibInit(tagCorrectContourSt *pstContour)
{
    if (pstContour == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    pstContour->psX = calloc(DWR_CONTOUR_POINTS, sizeof(int16_t));
    pstContour->psY = calloc(DWR_CONTOUR_POINTS, sizeof(int16_t));
    pstContour->psThin = calloc(DWR_MAX_WINDOWS, sizeof(int16_t));
    pstContour->psThick = calloc(DWR_MAX_WINDOWS, sizeof(int16_t));
    pstContour->pusId = calloc(DWR_MAX_WINDOWS, sizeof(uint16_t));
    pstContour->pusCount = calloc(DWR_MAX_WINDOWS, sizeof(uint16_t));
    /* One check after all six calls is enough, because a failed calloc leaves a null pointer that
       free ignores. */
    if (!pstContour->psX || !pstContour->psY || !pstContour->psThin || !pstContour->psThick || !pstContour->pusId ||
        !pstContour->pusCount) {
        UD_LOC(UD_UNIT);
        free(pstContour->psX);
        free(pstContour->psY);
        free(pstContour->psThin);
        free(pstContour->psThick);
        free(pstContour->pusId);
        free(pstContour->pusCount);
        /* Clears the whole record, not just the pointers, so a failed set-up leaves nothing that
           could be freed twice. */
        memset(pstContour, 0, sizeof(*pstContour));
        return DWR_STATUS_NO_MEMORY;
    }
    pstContour->iCentreLayout = 0;
    memset(pstContour->ausCentre, 0, sizeof(pstContour->ausCentre));
    return DWR_STATUS_OK;
}
