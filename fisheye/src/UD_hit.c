/*
 * Hit test and e-PTZ control. Before a frame is dewarped, UD_look_for_id finds the window under the host's
 * pointer and, on the fisheye view or a panorama, the PTZ window whose footprint holds the pointed scene
 * point and whose centre is nearest; it tells the host through the callback and keeps the host's reply as
 * the selection. UD_get_change turns the frame's command, that selection and the pointer state into a
 * change of pan, tilt and zoom; UD_360_move turns the 360-degree panorama table.
 */
#include "UD_internal.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* Returns 0 for a point inside and 1 for one outside, so callers compare the result with 0. The
   four edges count as outside: with usLeft 10 and usRight 20, x must lie between 11 and 19. */
int32_t UD_IsInRect(tagDwrPoint stPoint, tagDwrRectangle stRect)
{
    const int inside = stRect.usLeft < stPoint.x && stPoint.x < stRect.usRight && stRect.usTop < stPoint.y &&
                       stPoint.y < stRect.usBottom;
    return inside ? 0 : 1;
}

/* Candidate windows of one layout and how they are tested. */
typedef struct UDCandidatesSt
{
    int32_t iCount; /* windows 0 to iCount - 1; 0 for none */
    int iBoxTest;   /* 1: box of half-width r/20 around the centre, 0: coverage mask */
} UDCandidatesSt;

/* px and py must already be in the pixels of the source circle, whose bounding square runs from 0
   to 2r, because ausCentre and the coverage mask use that space. The result is nonzero for a pass,
   the opposite sense to UD_IsInRect. */
static int ud_candidate_passes(const tagDwrUDParamSt *h, const UDCandidatesSt *c, int32_t k, int32_t px, int32_t py)
{
    const int32_t r = (int32_t)h->uiRadius;
    if (c->iBoxTest) {
        /* With r = 1000 the half-width is 50, and since the box edges are excluded, the point may
           be up to 49 pixels from the centre on either axis. */
        const uint16_t half = (uint16_t)(r / 20);
        const tagDwrPoint p = {(uint16_t)px, (uint16_t)py};
        const tagDwrRectangle box = {(uint16_t)(h->ausCentre[k][0] - half), (uint16_t)(h->ausCentre[k][1] - half),
                                     (uint16_t)(h->ausCentre[k][0] + half), (uint16_t)(h->ausCentre[k][1] + half)};
        return UD_IsInRect(p, box) == 0;
    }
    const int32_t n = UD_maskSide(r);
    /* One mask cell stands for 4 by 4 source pixels, so px = 1001 reads column 250. The sign is
       tested on px and py rather than on the cells, because -3 / 4 truncates to 0 and would pass
       as the first cell. */
    const int32_t cx = px / 4, cy = py / 4;
    if (px < 0 || py < 0 || cx >= n || cy >= n)
        return 0;
    return ud_accel_covers(h, k, cx, cy);
}

/* Nearest passing candidate to (px, py), lower id on equal distances; -1 when none passes. */
static int32_t ud_nearest_window(const tagDwrUDParamSt *h, const UDCandidatesSt *c, int32_t px, int32_t py)
{
    uint32_t best = UINT32_MAX;
    int32_t winner = -1;
    for (int32_t k = 0; k < c->iCount; ++k) {
        if (!ud_candidate_passes(h, c, k, px, py))
            continue;
        const int64_t dx = px - (int32_t)h->ausCentre[k][0], dy = py - (int32_t)h->ausCentre[k][1];
        const uint64_t d = (uint64_t)(dx * dx + dy * dy);
        /* The squared distance is formed in 64 bits and capped, so a far centre cannot wrap round
           and look near. */
        const uint32_t dist = d > UINT32_MAX ? UINT32_MAX : (uint32_t)d;
        /* The test on winner lets the first passing window in even when its distance is capped at
           UINT32_MAX, which is not less than the starting best. The strict comparison then keeps
           the lower id on a tie. */
        if (winner < 0 || dist < best) {
            best = dist;
            winner = k;
        }
    }
    return winner;
}

/* acos of a ratio that a pointer outside the frame can push beyond [-1, 1]. */
static float ud_acos_ratio(float v)
{
    return acosf(v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v));
}

/* Works in three steps: find the output window under the pointer, map the pointer back through the
   layout m to a source position px, py, then pick the nearest PTZ window and ask the host. The
   angles left in h->stOrigin are what UD_get_change works from, so this has to run first for the
   same frame. */
int32_t UD_look_for_id(uint32_t uiPointer, uint32_t uiInstall, tagDwrUDParamSt *h, tagDwrWindowTableSt stWindows)
{
    if (h == NULL || h->pucMask == NULL || h->pstSizes == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    /* The pointer packs x in the low and y in the high 16 bits, both in ten-thousandths of the
       output frame: 0x13880BB8 is x = 3000, y = 5000, or 30% across and halfway down. */
    const int32_t x = (int32_t)(uiPointer & 0xFFFFu), y = (int32_t)(uiPointer >> 16);
    const tagDwrPoint pointer = {(uint16_t)x, (uint16_t)y};
    const int16_t *S = h->pstSizes->asSize;
    const int32_t r = (int32_t)h->uiRadius, f = (int32_t)h->uiFocal, r4 = 4 * r;
    const uint32_t m = h->uiLastMode;
    tagDwrHitInfoSt info = {DWR_NO_WINDOW, DWR_NO_WINDOW, 0, 0, 0};

    /* The count is capped at the capacity of the table. Where windows overlap, the one listed
       first wins. */
    const uint32_t count = stWindows.uiCount < DWR_MAX_WINDOWS ? stWindows.uiCount : DWR_MAX_WINDOWS;
    for (uint32_t i = 0; i < count; ++i) {
        const tagDwrWindowSt *w = &stWindows.astWindow[i];
        const tagDwrRectangle rect = {w->usLeft, w->usTop, w->usRight, w->usBottom};
        if (UD_IsInRect(pointer, rect) == 0) {
            info.iWindowId = (int32_t)w->uiId;
            info.iViewKind = (int32_t)w->uiViewKind;
            break;
        }
    }

    UDCandidatesSt cand = {0, 0};
    int32_t px = 0, py = 0;
    tagDwrOriginSt *o = &h->stOrigin;
    switch (h->stCurParam.iViewGroup) {
    case 1: {
        /* Fisheye view. xp and yp are output pixels measured from the centre of the drawn circle,
           and half is the drawn radius. */
        int32_t xp = 0, yp = 0, half = 0;
        if (m == 4) {
            const int32_t t = S[5], u = S[6];
            half = h->uiCircleInside ? (t / 2 < u / 2 ? t / 2 : u / 2) : (t / 2 > u / 2 ? t / 2 : u / 2);
            /* The frame is two tiles wide and two high, with the circle in the top left one. For t
               = 960, x = 2500 gives 480 - 480 = 0, the circle's centre. */
            xp = x * 2 * t / 10000 - t / 2;
            yp = y * 2 * u / 10000 - u / 2;
            cand = (UDCandidatesSt){3, 0};
        } else if (m == 7) {
            const int32_t v = S[7];
            half = v / 2;
            xp = x * (S[7] + 2 * S[9]) / 10000 - v / 2;
            yp = y * (S[8] + 2 * S[11]) / 10000 - S[8] / 2 - S[11];
            cand = (UDCandidatesSt){4, 0};
        } else if (m == 8) {
            const int32_t w = S[16], b = S[17];
            half = h->uiCircleInside ? (w / 2 < b / 2 ? w / 2 : b / 2) : (w / 2 > b / 2 ? w / 2 : b / 2);
            /* Here the circle sits in the middle tile of a 3 by 3 grid, so one and a half tiles
               are taken off: for w = 640, x = 5000 gives 960 - 320 - 640 = 0. */
            xp = x * 3 * w / 10000 - w / 2 - w;
            yp = y * 3 * b / 10000 - b / 2 - b;
            cand = (UDCandidatesSt){8, 1};
        }
        if (cand.iCount > 0 && half > 0) {
            /* Scales from the drawn radius to the source radius and moves the origin to the corner
               of the circle's square. A pointer beyond that square has no candidates, but px and
               py keep their values for the offsets and target angles below. */
            px = xp * r / half + r;
            py = yp * r / half + r;
            if (px < 0 || py < 0 || px >= 2 * r || py >= 2 * r)
                cand.iCount = 0;
        } else {
            cand.iCount = 0;
        }
        o->fElevation = 0.0f;
        o->fAzimuth = 0.0f;
        break;
    }
    case 2: {
        /* Panorama. The drag is the pointer's movement since the previous call, so usLastX may be
           overwritten only after d has been taken. */
        const int32_t d = x - (int32_t)o->usLastX;
        float pan = 0.0f, theta = 0.0f, phi = 0.0f;
        if (m == 1) {
            /* The full turn is 4r columns and the frame width shows half of it. With S[3] = 1000
               and r = 500, d = 1000 is 100 output pixels and also 100 columns; dividing by f turns
               columns into radians. */
            const int32_t dd = (d * S[3] / 10000) * r4 / (2 * S[3]);
            pan = uiInstall == 0 ? -(float)dd / (float)f : (float)dd / (float)f;
        } else if (m == 2 || m == 3) {
            /* L and E are the width and height of the panorama strip, and Y0 is the height of the
               area above it. A pointer in that area is treated as being on the strip's top row. */
            const int32_t L = m == 2 ? S[0] : S[14], Y0 = m == 2 ? S[1] : 2 * S[13], E = m == 2 ? S[2] : S[15];
            const int32_t rotFirst = h->aiRotation[m == 2 ? 0 : 2], rotSecond = h->aiRotation[m == 2 ? 1 : 3];
            const int32_t dd = (d * L / 10000) * r4 / L;
            const int32_t xs = x * L / 10000;
            int32_t ys = y * (Y0 + E) / 10000 - Y0;
            ys = ys < 0 ? 0 : ys;
            const int32_t row = ys * f / E;
            if (uiInstall == 0) {
                pan = -(float)dd / (float)f;
                const int32_t column = (xs * r4 / L + rotFirst) % r4;
                /* Row 0 is the rim of the circle (acos 0, a quarter turn from the axis) and row f
                   its centre. The other installation below has the strip upside down, so it uses f
                   - row and also mirrors the column. */
                theta = ud_acos_ratio((float)row / (float)f);
                phi = (float)column / (float)f - (float)DWR_PI;
            } else {
                pan = (float)dd / (float)f;
                int32_t column = xs * r4 / L - rotSecond;
                /* C's remainder keeps the sign of a negative column, so a turn is added before it
                   is taken. */
                if (column < 0)
                    column += r4;
                column %= r4;
                theta = ud_acos_ratio((float)(f - row) / (float)f);
                phi = (float)(r4 - column) / (float)f - (float)DWR_PI;
            }
            /* Equidistant projection back into the source circle: the distance from the centre is
               f * theta, in the direction phi. */
            px = ud_clamp_i32(ud_trunc_i32(f * theta * cosf(phi) + r), 0, 2 * r);
            py = ud_clamp_i32(ud_trunc_i32(f * theta * sinf(phi) + r), 0, 2 * r);
            cand = (UDCandidatesSt){m == 2 ? 1 : 6, 0};
        }
        o->usLastX = (uint16_t)x;
        o->usLastY = (uint16_t)y;
        o->fElevation = theta;
        /* Negated so that it turns the same way as fTargetAzimuth, which is pi - phi for the same
           direction. The constant gap does not matter, as UD_get_change uses differences of this
           angle. */
        o->fAzimuth = -phi;
        o->fDragPan = pan;
        break;
    }
    case 3: {
        /* Wall panorama. Its source map is 2r wide and 1.6r high, so its centre, where both wall
           angles are 0, is at (r, 0.8r). */
        const int32_t yMax = (int32_t)(1.6 * r);
        int computed = 1;
        double qy = 0;
        if (m == 10) {
            const int32_t t = S[5], u = S[6];
            const int32_t xp = x * 2 * t / 10000 - t / 2, yp = y * 2 * u / 10000 - u / 2;
            px = xp * 2 * r / t + r;
            qy = (double)yp * 1.6 * r / u + 0.8 * r;
            cand = (UDCandidatesSt){3, 0};
        } else if (m == 11) {
            const int32_t xp = x * (S[7] + 2 * S[9]) / 10000 - S[7] / 2;
            const int32_t yp = y * (S[8] + 2 * S[11]) / 10000 - S[8] / 2 - S[11];
            px = xp * 2 * r / S[7] + r;
            qy = 1.6 * r * yp / S[8] + 0.8 * r;
            cand = (UDCandidatesSt){4, 0};
        } else if (m == 12) {
            const int32_t w = S[16], b = S[17];
            const int32_t xp = x * 3 * w / 10000 - 3 * w / 2, yp = y * 3 * b / 10000 - 3 * b / 2;
            px = xp * 2 * r / w + r;
            qy = 1.6 * r * yp / b + 0.8 * r;
            cand = (UDCandidatesSt){8, 1};
        } else {
            computed = 0;
        }
        if (computed) {
            px = ud_clamp_i32(px, 0, 2 * r);
            py = ud_clamp_i32(ud_trunc_i32(qy), 0, yMax);
        }
        /* Radians from the centre of the wall, positive to the left and, for fWallY, upwards. */
        o->fWallX = (float)(r - px) / (float)f;
        o->fWallY = (float)(0.8 * r - py) / (float)f;
        break;
    }
    default:
        break;
    }

    const int32_t winner = ud_nearest_window(h, &cand, px, py);
    if (winner >= 0)
        info.iNearestId = winner;
    if (h->stCurParam.iViewGroup == 1) {
        /* The step from the pointer to the window's centre. With the centre at 700 and px = 650 it
           is 50; a host that returns it in its reply puts the target on 700, so the window does
           not jump to the pointer. */
        info.iOffsetX = winner >= 0 ? (int32_t)h->ausCentre[winner][0] - px : -px;
        info.iOffsetY = winner >= 0 ? (int32_t)h->ausCentre[winner][1] - py : -py;
    }

    /* Filled with the present selection, so a callback that leaves a field alone keeps it. Without
       a callback the offsets stay 0 and the target is the pointed position itself. */
    tagDwrHitReplySt reply = {h->stCurParam.iTarget, h->stCurParam.iSelected, h->stCurParam.iViewGroup, 0, 0};
    if (h->pfnHitCallback != NULL) {
        h->pfnHitCallback(&reply, &info, h->pUserData);
        h->stCurParam.iTarget = reply.iTargetId;
        h->stCurParam.iSelected = reply.iSelectedId;
        h->stCurParam.iViewGroup = reply.iViewGroup;
    }

    const float tx = (float)(px + reply.iOffsetX - r), ty = (float)(py + reply.iOffsetY - r);
    /* Inverse of the equidistant projection: a distance of r from the centre gives pi / 2. Azimuth
       0 points to the left of the circle's centre, hence -tx. */
    o->fTargetElevation = sqrtf(tx * tx + ty * ty) / (float)(2 * r / DWR_PI);
    o->fTargetAzimuth = atan2f(ty, -tx);
    return DWR_STATUS_OK;
}

/* Each code here is one below a command that UD_get_change acts on, such as 0x101 for 0x102. */
static int ud_is_stop(uint32_t uiCode)
{
    switch (uiCode) {
    case 0x101:
    case 0x103:
    case 0x201:
    case 0x203:
    case 0x301:
    case 0x303:
    case 0x401:
    case 0x403:
    case 0x501:
    case 0x503:
        return 1;
    default:
        return 0;
    }
}

/* Writes only the fields of c that the command changes and may return DWR_STATUS_OK without
   writing any, so the caller must initialise c. Pan and tilt are differences in radians. */
int32_t UD_get_change(const tagDwrPTZDrvControl *pstControl, tagDwrOriginSt *o, const tagDwrCurParamSt *pstCur,
                      int32_t iSecondOrientation, tagDwrPtzChangeSt *c)
{
    if (pstControl == NULL || c == NULL || o == NULL || pstCur == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    const uint32_t code = pstControl->uiCommand;
    const float hs = (float)pstControl->uiHSpeed, vs = (float)pstControl->uiVSpeed;
    const int16_t step = (int16_t)pstControl->uiHSpeed;
    const int still = pstControl->uiHSpeed == 0 && pstControl->uiVSpeed == 0;
    const int zoomIn = code == 0x102, zoomOut = code == 0x104;
    if (ud_is_stop(code))
        return DWR_STATUS_OK;
    const int32_t group = pstCur->iViewGroup;
    const int targeted = pstCur->iTarget != DWR_NO_WINDOW;

    if (group == 1 && targeted) {
        if (still)
            return DWR_STATUS_OK;
        if (zoomIn || zoomOut) {
            c->sZoom = zoomIn ? step : (int16_t)-step;
        } else {
            /* The target is absolute, so the change is what remains from the present angles: a
               target of 0.8 with a tilt of 0.5 gives 0.3. */
            c->fTilt = o->fTargetElevation - o->fTilt;
            c->fPan = o->fTargetAzimuth - o->fPan;
        }
        return DWR_STATUS_OK;
    }
    if (group == 2 && targeted) {
        if (!still) {
            if (zoomIn || zoomOut) {
                c->sZoom = zoomIn ? step : (int16_t)-step;
            } else {
                c->fTilt = o->fElevation - o->fPrevElevation;
                c->fPan = o->fAzimuth - o->fPrevAzimuth;
            }
        }
        /* Also refreshed while standing still or zooming, so that the next move starts from the
           present pointer and not from an old one. */
        o->fPrevElevation = o->fElevation;
        o->fPrevAzimuth = o->fAzimuth;
        return DWR_STATUS_OK;
    }
    if (group == 2) {
        if (still || zoomIn || zoomOut) {
            o->fPrevElevation = o->fElevation;
            o->fPrevAzimuth = o->fAzimuth;
        } else {
            c->fTilt = o->fElevation - o->fPrevElevation;
            /* Already a difference between two calls, so no previous value is subtracted. */
            c->fPan = o->fDragPan;
        }
        return DWR_STATUS_OK;
    }
    if (group == 3 && targeted) {
        if (!still) {
            if (zoomIn || zoomOut) {
                c->sZoom = zoomIn ? step : (int16_t)-step;
            } else {
                c->fPan = o->fWallX - o->fPrevWallX;
                c->fTilt = o->fWallY - o->fPrevWallY;
            }
        }
        o->fPrevWallX = o->fWallX;
        o->fPrevWallY = o->fWallY;
        return DWR_STATUS_OK;
    }

    /* The command acts directly; seen from the other side pan and tilt turn the other way. */
    const float sign = iSecondOrientation ? -1.0f : 1.0f;
    /* A horizontal speed of 5 pans by 0.1 radian per call, and a vertical speed of 4 tilts by
       0.06. */
    const float panStep = 0.02f * hs, tiltStep = 0.015f * vs;
    switch (code) {
    case 0x102:
        c->sZoom = step;
        break;
    case 0x104:
        c->sZoom = (int16_t)-step;
        break;
    case 0x202:
        c->fTilt = sign * tiltStep;
        break;
    case 0x204:
        c->fTilt = -sign * tiltStep;
        break;
    case 0x302:
        c->fPan = -sign * panStep;
        break;
    case 0x304:
        c->fPan = sign * panStep;
        break;
    case 0x402:
        /* The diagonal commands join one pan and one tilt command: this one is 0x304 with 0x202. */
        c->fPan = sign * panStep;
        c->fTilt = sign * tiltStep;
        break;
    case 0x404:
        c->fPan = sign * panStep;
        c->fTilt = -sign * tiltStep;
        break;
    case 0x502:
        c->fPan = -sign * panStep;
        c->fTilt = sign * tiltStep;
        break;
    case 0x504:
        c->fPan = -sign * panStep;
        c->fTilt = -sign * tiltStep;
        break;
    default:
        break;
    }
    return DWR_STATUS_OK;
}

/* Turns both tables cyclically to the left, so that column 0 receives the old column iColumns.
   They hold 4 * iRadius columns and 2 * iRadius / pi rows: 400 by 63 for a radius of 100. */
int32_t UD_360_move(int16_t *psMapX, int16_t *psMapY, int32_t iRadius, int32_t iColumns)
{
    if (psMapX == NULL || psMapY == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_NO_MEMORY;
    }
    const int32_t W = 4 * iRadius, rows = (int32_t)(2 * iRadius / DWR_PI);
    if (W <= 0 || rows <= 0)
        return DWR_STATUS_OK;
    /* Brings any turn, negative ones included, into 0 to W - 1: with W = 400, -10 becomes 390. */
    const int32_t s = ((iColumns % W) + W) % W;
    if (s == 0)
        return DWR_STATUS_OK;
    /* Both row buffers are obtained before a row is touched, so a failed allocation leaves the two
       tables unturned and in step. */
    int16_t *bufX = malloc((size_t)W * sizeof(int16_t)), *bufY = malloc((size_t)W * sizeof(int16_t));
    if (bufX == NULL || bufY == NULL) {
        UD_LOC(UD_UNIT);
        free(bufX);
        free(bufY);
        return DWR_STATUS_NO_MEMORY;
    }
    for (int32_t i = 0; i < rows; ++i) {
        int16_t *rowX = psMapX + (size_t)i * (size_t)W, *rowY = psMapY + (size_t)i * (size_t)W;
        /* The row is copied out first because its source and destination parts overlap, which
           memcpy does not allow. */
        memcpy(bufX, rowX, (size_t)W * sizeof(int16_t));
        memcpy(bufY, rowY, (size_t)W * sizeof(int16_t));
        memcpy(rowX, bufX + s, (size_t)(W - s) * sizeof(int16_t));
        memcpy(rowX + (W - s), bufX, (size_t)s * sizeof(int16_t));
        memcpy(rowY, bufY + s, (size_t)(W - s) * sizeof(int16_t));
        memcpy(rowY + (W - s), bufY, (size_t)s * sizeof(int16_t));
    }
    free(bufX);
    free(bufY);
    return DWR_STATUS_OK;
}

/* Applies a turn that was put off. iRadius must be the one the tables were built for, as
   UD_360_move derives their size from it. */
int32_t UD_360_settle(tagDwr360WorkSt *pstWork, int32_t iRadius)
{
    if (pstWork == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    if (pstWork->iDeferredTurn == 0)
        return DWR_STATUS_OK;
    const int32_t rc = UD_360_move(pstWork->psMapX, pstWork->psMapY, iRadius, pstWork->iDeferredTurn);
    /* Cleared only on success, so after a failure the turn stays pending for the next call. */
    if (rc == DWR_STATUS_OK)
        pstWork->iDeferredTurn = 0;
    return rc;
}
