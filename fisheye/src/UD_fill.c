/*
 * Fill kernels: one view of an output frame from the circle band, by nearest-neighbour copies through the
 * tables of UD_geometry.c, plus the bookkeeping of the window views (coverage mask, window centre, outline,
 * direction test, borders and outline drawing). The pixel loops are the band functions of UD_thread.c run
 * over all rows; the bookkeeping here is shared with the twins and the handle's compositor, so all three
 * produce the same bytes.
 */
#include "UD_internal.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* Draws one view per kernel call and keeps the records that link views. A public fill checks its
   arguments, describes the job as a band, lets the band function copy the pixels, and then adds
   marks on top, so marks must come last. Window kernels set their bit in the coverage mask, test
   the direction, append the window's edge points to the contour and store its centre. The overview
   and panorama kernels read that contour, so they have to run after the windows of the same frame. */
const uint8_t aucColorY[10] = {76, 28, 227, 150, 178, 104, 152, 66, 255, 76};
const uint8_t aucColorU[10] = {156, 232, 25, 125, 100, 132, 90, 54, 128, 85};
const uint8_t aucColorV[10] = {219, 112, 145, 183, 38, 74, 182, 93, 128, 255};

/* Entries 0 to 7 of the palette are picked by window id, so these two must stay behind them, and
   the three tables must keep the same order. */
enum
{
    UD_COLOUR_SELECTED = 8,
    UD_COLOUR_DIRECTION = 9
};

/* The V plane follows U directly. A geometry-only record (planes not yet known, while views are planned)
 * has no U plane and so no V plane: no offset may be applied to its null pointer. */
static uint8_t *ud_v_plane(uint8_t *pucU, uint16_t usPitch, uint16_t usPlaneHeight)
{
    return pucU ? pucU + (size_t)(usPitch / 2) * (size_t)(usPlaneHeight / 2) : NULL;
}

/* The source V plane follows from the image's own height, but a destination view is a cut-out of a
   larger output, so its V plane is found with the output's plane height. With the view's height
   the pointer would fall inside the U plane for a view lower than the output. */
void ud_planes_of(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst, UDPlanesSt *p)
{
    p->pucSrcY = pstSrc->pucY;
    p->pucSrcU = pstSrc->pucU;
    p->pucSrcV = ud_v_plane(pstSrc->pucU, pstSrc->usPitch, pstSrc->usHeight);
    p->pucDstY = pstDst->pucY;
    p->pucDstU = pstDst->pucU;
    p->pucDstV = ud_v_plane(pstDst->pucU, pstDst->usPitch, pstDst->usPlaneHeight);
    p->usSrcPitch = pstSrc->usPitch;
    p->usSrcWidth = ud_source_columns(pstSrc);
    p->usSrcHeight = pstSrc->usHeight;
    p->usDstPitch = pstDst->usPitch;
}

void ud_view_of(const tagDWRImageSt *pstDst, UDViewSt *v)
{
    v->pucY = pstDst->pucY;
    v->pucU = pstDst->pucU;
    v->pucV = ud_v_plane(pstDst->pucU, pstDst->usPitch, pstDst->usPlaneHeight);
    v->iWidth = pstDst->usWidth;
    v->iHeight = pstDst->usHeight;
    v->iPitch = pstDst->usPitch;
}

/* ---- Marks: every write stays inside the view ---------------------------------------------------------- */

static inline void ud_put_y(const UDViewSt *v, int32_t r, int32_t c, int32_t k)
{
    if (r >= 0 && c >= 0 && r < v->iHeight && c < v->iWidth)
        v->pucY[(size_t)r * (size_t)v->iPitch + (size_t)c] = aucColorY[k];
}

/* Takes chroma coordinates, so the limits are halved. In a view 5 rows high, chroma rows 0 and 1
   are accepted and the last luma row has no chroma row of its own. */
static inline void ud_put_uv(const UDViewSt *v, int32_t r, int32_t c, int32_t k)
{
    if (r >= 0 && c >= 0 && r < v->iHeight / 2 && c < v->iWidth / 2) {
        const size_t at = (size_t)r * (size_t)(v->iPitch / 2) + (size_t)c;
        v->pucU[at] = aucColorU[k];
        v->pucV[at] = aucColorV[k];
    }
}

static void ud_thick_point(const UDViewSt *v, int32_t r, int32_t c, int32_t k)
{
    /* The block starts at an even row and column so that its 4 x 4 luma samples match 2 x 2 chroma
       samples exactly. A point at (101, 7) covers luma rows 100 to 103 and columns 6 to 9, and
       chroma rows 50 and 51, columns 3 and 4. */
    const int32_t r0 = r & ~1, c0 = c & ~1;
    if (r0 >= 0 && c0 >= 0 && r0 + 3 < v->iHeight && c0 + 3 < v->iWidth && (r >> 1) + 1 < v->iHeight / 2 &&
        (c >> 1) + 1 < v->iWidth / 2) {
        /* Wholly inside the view: the common case, written without a check per sample. */
        for (int32_t dr = 0; dr < 4; ++dr)
            memset(v->pucY + (size_t)(r0 + dr) * (size_t)v->iPitch + (size_t)c0, aucColorY[k], 4);
        for (int32_t dr = 0; dr < 2; ++dr) {
            const size_t at = (size_t)((r >> 1) + dr) * (size_t)(v->iPitch / 2) + (size_t)(c >> 1);
            v->pucU[at] = v->pucU[at + 1] = aucColorU[k];
            v->pucV[at] = v->pucV[at + 1] = aucColorV[k];
        }
        return;
    }
    for (int32_t dr = 0; dr < 4; ++dr)
        for (int32_t dc = 0; dc < 4; ++dc)
            ud_put_y(v, r0 + dr, c0 + dc, k);
    for (int32_t dr = 0; dr < 2; ++dr)
        for (int32_t dc = 0; dc < 2; ++dc)
            ud_put_uv(v, (r >> 1) + dr, (c >> 1) + dc, k);
}

static void ud_thin_point(const UDViewSt *v, int32_t r, int32_t c, int32_t k)
{
    const int32_t c0 = c & ~1;
    ud_put_y(v, r & ~1, c0, k);
    ud_put_y(v, r & ~1, c0 + 1, k);
    ud_put_y(v, r | 1, c0, k);
    ud_put_y(v, r | 1, c0 + 1, k);
    ud_put_uv(v, r >> 1, c >> 1, k);
}

/* Draws the part of the border that falls in rows iFirst to iEnd - 1, clipped to the view, so that
   calls over adjoining row ranges add up to the whole border. */
void ud_draw_border_rows(const UDViewSt *v, int32_t k, int32_t iFirst, int32_t iEnd)
{
    const int32_t W = v->iWidth, H = v->iHeight;
    const int32_t first = iFirst > 0 ? iFirst : 0, end = iEnd < H ? iEnd : H;
    /* Four luma rows and two chroma rows at the top and the bottom, across the whole view. */
    const int32_t lumaRows[8] = {0, 1, 2, 3, H - 4, H - 3, H - 2, H - 1};
    for (int n = 0; n < 8; ++n)
        if (lumaRows[n] >= first && lumaRows[n] < end)
            memset(v->pucY + (size_t)lumaRows[n] * (size_t)v->iPitch, aucColorY[k], (size_t)W);
    const int32_t chromaRows[4] = {0, 1, H / 2 - 2, H / 2 - 1};
    /* A chroma row is drawn by the range that holds its even luma row, so two adjoining ranges do
       not both write it. With H = 360, chroma row 178 goes with luma row 356. The test against 0
       drops the negative rows of a very low view. */
    for (int n = 0; n < 4; ++n)
        if (chromaRows[n] >= 0 && chromaRows[n] < H / 2 && 2 * chromaRows[n] >= first && 2 * chromaRows[n] < end) {
            const size_t at = (size_t)chromaRows[n] * (size_t)(v->iPitch / 2);
            memset(v->pucU + at, aucColorU[k], (size_t)(W / 2));
            memset(v->pucV + at, aucColorV[k], (size_t)(W / 2));
        }
    /* Four luma columns and two chroma columns at the left and the right, down the whole view. */
    for (int32_t i = first; i < end; ++i) {
        for (int32_t d = 0; d < 4; ++d) {
            ud_put_y(v, i, d, k);
            ud_put_y(v, i, W - 4 + d, k);
        }
        if ((i & 1) == 0) {
            ud_put_uv(v, i >> 1, 0, k);
            ud_put_uv(v, i >> 1, 1, k);
            ud_put_uv(v, i >> 1, W / 2 - 2, k);
            ud_put_uv(v, i >> 1, W / 2 - 1, k);
        }
    }
}

void ud_draw_border(const UDViewSt *v, int32_t k)
{
    ud_draw_border_rows(v, k, 0, v->iHeight);
}

int ud_selected_border(int32_t iSelected, int32_t iIndex)
{
    return iSelected == 1 && iIndex >= 0 && iIndex < UD_COLOUR_SELECTED;
}

/* iHolds is the result of UD_Soun_IsInRect, where 0 means that the direction meets the window.
   That border wins over the selection border, so a selected window loses its own colour while the
   direction points at it. */
void ud_window_border(const UDViewSt *v, int32_t iHolds, const tagDwrAreaMaskSt *pstMask)
{
    if (iHolds == 0)
        ud_draw_border(v, UD_COLOUR_DIRECTION);
    else if (ud_selected_border(pstMask->iSelected, pstMask->iIndex))
        ud_draw_border(v, pstMask->iIndex);
}

void ud_direction_border(const UDViewSt *v, int32_t iHolds)
{
    if (iHolds == 0)
        ud_draw_border(v, UD_COLOUR_DIRECTION);
}

/* ---- Outline rectangles around window centres (modes 8 and 12) ---------------------------------------- */

/* Mapped edges of one box: rows of the top and bottom edge, columns of the left and right edge, and how a
 * source column or row along an edge maps into the view. */
typedef struct UDBoxSt
{
    int32_t iTop, iBottom, iLeft, iRight;
    int32_t iFrom[2], iTo[2]; /* source range of the horizontal edges [0] and the vertical edges [1] */
    int32_t (*pfnCol)(const void *, int32_t);
    int32_t (*pfnRow)(const void *, int32_t);
    const void *pvMap;
    int iRowTest; /* vertical edges only where 0 < row < H - 3 */
} UDBoxSt;

/* Follows the edges by source position and maps each one into the view, so several steps may
   repaint one sample when the view is smaller than the source. Thick edges grow into the box: with
   T = 101 the top edge covers rows 100 to 103, and with B = 101 the bottom edge covers rows 98 to
   101. */
static void ud_draw_box(const UDViewSt *v, const UDBoxSt *b, int thick, int32_t k)
{
    const int32_t H = v->iHeight, T = b->iTop, B = b->iBottom, Lc = b->iLeft, Rc = b->iRight;
    for (int32_t s = b->iFrom[0]; s < b->iTo[0]; ++s) {
        const int32_t c = b->pfnCol(b->pvMap, s);
        if (T >= 0) {
            if (thick) {
                for (int32_t d = 0; d < 4; ++d)
                    ud_put_y(v, (T & ~1) + d, c, k);
                ud_put_uv(v, T >> 1, c >> 1, k);
                ud_put_uv(v, (T >> 1) + 1, c >> 1, k);
            } else {
                ud_put_y(v, T & ~1, c, k);
                ud_put_y(v, T | 1, c, k);
                ud_put_uv(v, T >> 1, c >> 1, k);
            }
        }
        if (B < H) {
            if (thick) {
                ud_put_y(v, B & ~1, c, k);
                ud_put_y(v, B | 1, c, k);
                ud_put_y(v, (B & ~1) - 1, c, k);
                ud_put_y(v, (B & ~1) - 2, c, k);
                ud_put_uv(v, B >> 1, c >> 1, k);
                ud_put_uv(v, (B >> 1) - 1, c >> 1, k);
            } else {
                ud_put_y(v, B & ~1, c, k);
                ud_put_y(v, B | 1, c, k);
                ud_put_uv(v, B >> 1, c >> 1, k);
            }
        }
    }
    for (int32_t s = b->iFrom[1]; s < b->iTo[1]; ++s) {
        const int32_t r = b->pfnRow(b->pvMap, s);
        if (b->iRowTest && !(r > 0 && r < H - 3))
            continue;
        if (thick) {
            for (int32_t d = 0; d < 4; ++d)
                ud_put_y(v, r, (Lc & ~1) + d, k);
            ud_put_y(v, r, Rc & ~1, k);
            ud_put_y(v, r, (Rc & ~1) + 1, k);
            ud_put_y(v, r, (Rc & ~1) - 1, k);
            ud_put_y(v, r, (Rc & ~1) - 2, k);
            ud_put_uv(v, r >> 1, Lc >> 1, k);
            ud_put_uv(v, r >> 1, (Lc >> 1) + 1, k);
            ud_put_uv(v, r >> 1, Rc >> 1, k);
            ud_put_uv(v, r >> 1, (Rc >> 1) - 1, k);
        } else {
            ud_put_y(v, r & ~1, Lc, k);
            ud_put_y(v, r | 1, Lc, k);
            ud_put_y(v, r & ~1, Rc, k);
            ud_put_y(v, r | 1, Rc, k);
            ud_put_uv(v, r >> 1, Lc >> 1, k);
            ud_put_uv(v, r >> 1, Rc >> 1, k);
        }
    }
}

/* Flag of window k: 2 thick, 1 thin only, 0 none. */
static int ud_mark_of(const tagCorrectContourSt *c, int32_t k)
{
    if (c->psThick[k] == 1)
        return 2;
    return c->psThin[k] == 1 ? 1 : 0;
}

/* The 2 x 2 cells of a window's two previous outline points. A point writes exactly the samples that its cell
 * (row / 2, column / 2) fixes, in the window's one colour, and a window is drawn whole before the next, so a point
 * in a cell that one of them took writes nothing new. Two are kept because the walks alternate between two edges
 * (the top and bottom rows, then the left and right columns): a point's neighbour on its own edge is two back.
 * Most points of a moving window's outline on the panorama are skipped so, and its drawing, which the calling
 * thread does alone after the frame's pieces, took a quarter less time on 2592 x 1944 frames. */
typedef struct UDLastPointSt
{
    int32_t aiRow[2];
    int32_t aiCol[2];
} UDLastPointSt;

/* No point yet: clamped points fall in cells from (0, 0) on. */
static const UDLastPointSt ud_no_last_point = {{-1, -1}, {-1, -1}};

/* One outline point at (r, c) of the view: a thick point kept 3 samples inside the view, or a thin point. */
static void ud_outline_point(const UDViewSt *v, int mark, int32_t r, int32_t c, int32_t iColour, UDLastPointSt *last)
{
    const int32_t W = v->iWidth, H = v->iHeight;
    /* The limit of H - 3 leaves room for a thick block: with H = 360, row 357 is rounded to 356
       and the block ends at 359. With an odd height one row may still fall outside, which
       ud_thick_point drops. */
    r = ud_clamp_i32(r, 0, mark == 2 ? H - 3 : H - 1);
    c = ud_clamp_i32(c, 0, mark == 2 ? W - 3 : W - 1);
    const int32_t cr = r >> 1, cc = c >> 1;
    const int seen = (cr == last->aiRow[0] && cc == last->aiCol[0]) || (cr == last->aiRow[1] && cc == last->aiCol[1]);
    /* The history moves on even for a skipped point. Otherwise entry 1 would no longer be the
       neighbour on the same edge, and later repeats would go unnoticed. */
    last->aiRow[1] = last->aiRow[0];
    last->aiCol[1] = last->aiCol[0];
    last->aiRow[0] = cr;
    last->aiCol[0] = cc;
    if (seen)
        return;
    if (mark == 2)
        ud_thick_point(v, r, c, iColour);
    else
        ud_thin_point(v, r, c, iColour);
}

/* The points of one window that the memo holds placed, drawn as ud_outline_point draws them in turn, in a view
 * whose width and height are even and at least 4: there every clamped point lies wholly inside the view (a thick
 * point's rows end at row (H - 3) & ~1 plus 3), so its samples are written in whole rows without a check each. The
 * view and the colour are held in locals: a byte store may alias any field read through a pointer, so the calls read
 * them again after every sample. Drawn a second time, its lines then in the drawing core's cache, a moving window's
 * outline on the 360-degree panorama still took three quarters as long: the work per point, more than the lines the
 * other cores had written, made its time. In this form it took a third as long on 1920 x 1080 to 3000 x 3000 frames. */
static void ud_outline_placed(const UDViewSt *v, int mark, const int32_t *piRow, const int32_t *piCol, int32_t iPoints,
                              int32_t k)
{
    /* These limits must equal those of ud_outline_point, or the two ways would draw different
       samples. */
    const int32_t rowMax = mark == 2 ? v->iHeight - 3 : v->iHeight - 1;
    const int32_t colMax = mark == 2 ? v->iWidth - 3 : v->iWidth - 1;
    uint8_t *const Y = v->pucY, *const U = v->pucU, *const V = v->pucV;
    const size_t pitch = (size_t)v->iPitch, half = (size_t)(v->iPitch / 2);
    /* The luma byte is repeated through the word, for example 0x4C becomes 0x4C4C4C4C, so byte
       order does not matter. It is stored with memcpy because the address need not be aligned to
       four. */
    const uint32_t y4 = 0x01010101u * aucColorY[k];
    const uint16_t y2 = (uint16_t)(0x0101u * aucColorY[k]), u2 = (uint16_t)(0x0101u * aucColorU[k]),
                   v2 = (uint16_t)(0x0101u * aucColorV[k]);
    const uint8_t u1 = aucColorU[k], v1 = aucColorV[k];
    int32_t r1 = ud_no_last_point.aiRow[0], c1 = ud_no_last_point.aiCol[0];
    int32_t r2 = ud_no_last_point.aiRow[1], c2 = ud_no_last_point.aiCol[1];
    for (int32_t n = 0; n < iPoints; ++n) {
        const int32_t r = ud_clamp_i32(piRow[n], 0, rowMax), c = ud_clamp_i32(piCol[n], 0, colMax);
        const int32_t cr = r >> 1, cc = c >> 1;
        const int seen = (cr == r1 && cc == c1) | (cr == r2 && cc == c2);
        r2 = r1;
        c2 = c1;
        r1 = cr;
        c1 = cc;
        if (seen)
            continue;
        uint8_t *const at = Y + (size_t)(2 * cr) * pitch + (size_t)(2 * cc);
        const size_t ac = (size_t)cr * half + (size_t)cc;
        if (mark == 2) {
            for (int32_t dr = 0; dr < 4; ++dr)
                memcpy(at + (size_t)dr * pitch, &y4, 4);
            memcpy(U + ac, &u2, 2);
            memcpy(U + ac + half, &u2, 2);
            memcpy(V + ac, &v2, 2);
            memcpy(V + ac + half, &v2, 2);
        } else {
            memcpy(at, &y2, 2);
            memcpy(at + pitch, &y2, 2);
            U[ac] = u1;
            V[ac] = v1;
        }
    }
}

typedef struct UDOverviewMapSt
{
    int32_t m, iMaskRadius, iHalfW, iHalfH;
} UDOverviewMapSt;

/* Takes a position counted from the left of the circle, 0 to 2 * iMaskRadius. With m = 300,
   iMaskRadius = 600 and iHalfW = 320, positions 0, 600 and 1200 give columns 20, 320 and 620. */
static int32_t ud_overview_col(const void *pv, int32_t p)
{
    const UDOverviewMapSt *o = pv;
    return (o->m * p) / o->iMaskRadius + o->iHalfW - o->m;
}

static int32_t ud_overview_row(const void *pv, int32_t p)
{
    const UDOverviewMapSt *o = pv;
    return (o->m * p) / o->iMaskRadius + o->iHalfH - o->m;
}

/* Outlines the flagged windows on the round overview, either as boxes around the stored centres or
   from the collected points. m is the circle's radius in the view and iMaskRadius the radius the
   contour was recorded with; their ratio is the scale. */
void ud_overview_outlines(const UDViewSt *v, int32_t m, int32_t iRadius, int32_t iMaskRadius,
                          const tagCorrectContourSt *c)
{
    if (c == NULL || iMaskRadius <= 0 || !c->psThin || !c->psThick || !c->pusId || !c->pusCount || !c->psX || !c->psY)
        return;
    const int32_t W = v->iWidth, H = v->iHeight;
    const UDOverviewMapSt map = {m, iMaskRadius, W >> 1, H >> 1};
    if (c->iCentreLayout == 1) {
        /* The box reaches a twentieth of the radius to either side of the centre: a radius of 600
           gives A = 30 and a box 60 source pixels wide. */
        const int32_t A = iRadius / 20;
        for (int32_t k = 0; k < DWR_OUTLINE_WINDOWS; ++k) {
            const int mark = ud_mark_of(c, k);
            if (mark == 0)
                continue;
            const int32_t u = c->ausCentre[k][0], w = c->ausCentre[k][1];
            UDBoxSt box = {ud_overview_row(&map, w - A),
                           ud_overview_row(&map, w + A),
                           ud_overview_col(&map, u - A),
                           ud_overview_col(&map, u + A),
                           {u - A, w - A},
                           {u + A, w + A},
                           ud_overview_col,
                           ud_overview_row,
                           &map,
                           1};
            const int draw = mark == 2 ? (box.iBottom > 1 && box.iTop < H - 2) : (box.iBottom >= 0 && box.iTop < H);
            if (draw)
                ud_draw_box(v, &box, mark == 2, c->pusId[k]);
        }
        return;
    }
    /* Computed in 64 bits, since the square of a 16-bit radius can exceed a signed 32-bit value. */
    const int64_t rm2 = (int64_t)iMaskRadius * iMaskRadius;
    int32_t at = 0;
    for (int32_t k = 0; k < DWR_OUTLINE_WINDOWS; ++k) {
        const int32_t count = c->pusCount[k];
        const int mark = ud_mark_of(c, k);
        UDLastPointSt last = ud_no_last_point;
        for (int32_t n = 0; mark != 0 && n < count && at + n < DWR_CONTOUR_POINTS; ++n) {
            const int32_t x = c->psX[at + n], y = c->psY[at + n];
            if ((int64_t)x * x + (int64_t)y * y >= rm2)
                continue;
            /* Points are stored relative to the centre with y growing downwards. For H = 720, m =
               360 and iMaskRadius = 600, y = -300 gives row 360 - 180 = 180. */
            const int32_t r = (H >> 1) + (m * y) / iMaskRadius, col = (W >> 1) + (m * x) / iMaskRadius;
            ud_outline_point(v, mark, r, col, c->pusId[k], &last);
        }
        /* Windows that are not drawn still own their stretch of the arrays, so the start moves on
           for them too. */
        at += count;
    }
}

typedef struct UDWallMapSt
{
    int32_t W, H, D, E;
} UDWallMapSt;

static int32_t ud_wall_col(const void *pv, int32_t s)
{
    const UDWallMapSt *o = pv;
    return o->D ? (o->W * s) / o->D : 0;
}

static int32_t ud_wall_row(const void *pv, int32_t s)
{
    const UDWallMapSt *o = pv;
    return o->E ? (o->H * s) / o->E : 0;
}

/* Turns a point relative to the circle's centre into panorama table coordinates. The azimuth is
   the angle shifted by pi and multiplied by f, so it runs from 0 to 2 * pi * f. The distance over
   f is the angle from the axis, and its cosine gives the row: the centre lands on row f, the rim
   on row 0. */
void ud_outline_convert(double x, double y, uint16_t f, double *pdAzimuth, int32_t *piRow)
{
    *pdAzimuth = (atan2(y, x) + DWR_PI) * f;
    /* The angle is rounded to float before the cosine; carrying it in double could change a
       truncated row by one. The cap near pi / 2 catches rim points: with a radius of 600 and f =
       381, 600 / 381 = 1.5748 would otherwise give a negative cosine. */
    float theta = (float)(sqrt(x * x + y * y) / f);
    theta = theta < 0.0f ? 0.0f : (theta > 1.5707963265f ? 1.5707963265f : theta);
    *piRow = ud_trunc_i32(cos((double)theta) * f);
}

/* A match needs the same focal length and identical points, so azimuths and rows in the memo can
   be reused. An empty outline does not count as held. The count is compared first, which keeps
   memcmp within the points the memo stored. */
int ud_outline_memo_holds(const UDOutlineMemoSt *m, const int16_t *psX, const int16_t *psY, int32_t iCount,
                          uint16_t usFocal)
{
    return m->iCount == iCount && m->usFocal == usFocal && iCount > 0 &&
           memcmp(m->psX, psX, (size_t)iCount * sizeof(int16_t)) == 0 &&
           memcmp(m->psY, psY, (size_t)iCount * sizeof(int16_t)) == 0;
}

/* Stores new points and their key, but no results. ud_outline_memo_convert has to follow before
   the memo is read, because ud_outline_memo_holds would already accept these points. Clearing
   aiPlace[0] marks the old view positions as invalid. iCount must fit the memo's arrays. */
void ud_outline_memo_take(UDOutlineMemoSt *m, const int16_t *psX, const int16_t *psY, int32_t iCount, uint16_t usFocal)
{
    memcpy(m->psX, psX, (size_t)iCount * sizeof(int16_t));
    memcpy(m->psY, psY, (size_t)iCount * sizeof(int16_t));
    m->iCount = iCount;
    m->usFocal = usFocal;
    m->aiPlace[0] = 0;
}

/* View position of a converted outline point in the panorama placed as aiPlace says (see ud_outline_place_of). */
static inline void ud_outline_place(const int32_t *aiPlace, double azimuth, int32_t s, int32_t *piRow, int32_t *piCol)
{
    const int32_t iRotation = aiPlace[1], P = aiPlace[3], H = aiPlace[4], E = aiPlace[5], F = aiPlace[6];
    /* The azimuth is taken relative to iRotation and wrapped into 0 to F - 1; the loop is needed
       because % keeps the sign of a negative value. With azimuth 100, iRotation 300 and F = 2400,
       q is 2200, and P = 1200 gives column 1100, or 100 when rotated. */
    int32_t q = ud_trunc_i32(azimuth - iRotation);
    while (q < 0)
        q += F;
    q %= F;
    /* A rotated view is mirrored in both axes. This can yield column P or row H, one past the
       last; the drawing functions clamp it. */
    if (aiPlace[2]) {
        *piCol = P - (P * q) / F;
        *piRow = H - (H * s) / E;
    } else {
        *piCol = (q * P) / F;
        *piRow = (s * H) / E;
    }
}

/* Builds the key for placed points: whatever ud_outline_place reads must be in here, or a memo
   would be reused after a change it does not notice. Entry 0 is 1 for a valid placement. The pitch
   stands for the view's width, which holds for the 360-degree panoramas of ud_layout, as they span
   the full output. */
void ud_outline_place_of(const UDViewSt *v, const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate, int32_t iRotation,
                         int32_t aiPlace[7])
{
    aiPlace[0] = 1;
    aiPlace[1] = iRotation;
    aiPlace[2] = iRotate != 0;
    aiPlace[3] = v->iPitch;
    aiPlace[4] = v->iHeight;
    aiPlace[5] = pstCoords->iHeight;
    aiPlace[6] = (int32_t)pstCoords->uiPitch;
}

/* iFirst and iStep choose a share of the points: first 1, step 4 and count 3 give points 1, 5 and
   9. Results go to the point's own index, so interleaved shares do not overwrite one another. */
void ud_outline_convert_points(const int16_t *psX, const int16_t *psY, int32_t iFirst, int32_t iStep, int32_t iCount,
                               uint16_t usFocal, double *pdAzimuth, int32_t *piRow)
{
    for (int32_t k = 0, n = iFirst; k < iCount; ++k, n += iStep)
        ud_outline_convert(psX[n], psY[n], usFocal, &pdAzimuth[n], &piRow[n]);
}

/* View positions are computed as well if a placement was written to aiPlace after
   ud_outline_memo_take, which resets it. ud_panorama_outlines has set none when it calls this, so
   it gets azimuth and row alone. */
void ud_outline_memo_convert(UDOutlineMemoSt *m, int32_t iFirst, int32_t iStep, int32_t iCount)
{
    ud_outline_convert_points(m->psX, m->psY, iFirst, iStep, iCount, m->usFocal, m->pdAzimuth, m->piRow);
    if (m->aiPlace[0] != 1)
        return;
    for (int32_t k = 0, n = iFirst; k < iCount; ++k, n += iStep)
        ud_outline_place(m->aiPlace, m->pdAzimuth[n], m->piRow[n], &m->piViewRow[n], &m->piViewCol[n]);
}

/* Chosen so that a quarter turn times f equals the radius. A radius of 600 gives 381 after
   truncation; a radius of 1 gives 0, which ud_panorama_outlines rejects because f is a divisor. */
uint16_t ud_outline_focal(int32_t iMaskRadius)
{
    return (uint16_t)(2 * iMaskRadius / DWR_PI);
}

/* Kind 2 bends the points through azimuth and angle; kind 3 scales them linearly and is drawn just
   when the view is not rotated. pstMemo may be NULL, which costs a new conversion per point;
   otherwise it needs six entries, one per window of the kind 2 loop. */
void ud_panorama_outlines(const UDViewSt *v, const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate, int32_t iKind,
                          int32_t iRotation, int32_t iMaskRadius, const tagCorrectContourSt *c,
                          UDOutlineMemoSt *pstMemo)
{
    if (c == NULL || !c->psThin || !c->psThick || !c->pusId || !c->pusCount || !c->psX || !c->psY)
        return;
    const int32_t W = v->iWidth, H = v->iHeight;
    const int32_t D = (int32_t)pstCoords->uiWidth, E = pstCoords->iHeight, F = (int32_t)pstCoords->uiPitch;
    if (E <= 0 || F <= 0 || D <= 0)
        return;
    if (iKind == 2) {
        const uint16_t f = ud_outline_focal(iMaskRadius);
        if (f == 0)
            return;
        int32_t at = 0;
        for (int32_t k = 0; k < 6; ++k) {
            const int32_t count = c->pusCount[k];
            const int mark = ud_mark_of(c, k);
            UDLastPointSt last = ud_no_last_point;
            const int32_t points = count < DWR_CONTOUR_POINTS - at ? count : DWR_CONTOUR_POINTS - at;
            UDOutlineMemoSt *memo = pstMemo != NULL && mark != 0 && points > 0 ? &pstMemo[k] : NULL;
            if (memo != NULL && !ud_outline_memo_holds(memo, c->psX + at, c->psY + at, points, f)) {
                ud_outline_memo_take(memo, c->psX + at, c->psY + at, points, f);
                ud_outline_memo_convert(memo, 0, 1, points);
            }
            /* A kept outline placed for this turn and geometry is drawn as it was placed. */
            int32_t place[7];
            ud_outline_place_of(v, pstCoords, iRotate, iRotation, place);
            const int placed = memo != NULL && memcmp(memo->aiPlace, place, sizeof(place)) == 0;
            /* The unchecked writer needs an even size of at least 4 and a chroma plane; other
               views take the loop below, which checks samples near the edges. */
            if (placed && W >= 4 && H >= 4 && (W & 1) == 0 && (H & 1) == 0 && v->pucU != NULL) {
                ud_outline_placed(v, mark, memo->piViewRow, memo->piViewCol, points, c->pusId[k]);
                at += count;
                continue;
            }
            for (int32_t n = 0; mark != 0 && n < points; ++n) {
                if (placed) {
                    ud_outline_point(v, mark, memo->piViewRow[n], memo->piViewCol[n], c->pusId[k], &last);
                    continue;
                }
                double azimuth;
                int32_t s;
                if (memo != NULL) {
                    azimuth = memo->pdAzimuth[n];
                    s = memo->piRow[n];
                } else {
                    ud_outline_convert(c->psX[at + n], c->psY[at + n], f, &azimuth, &s);
                }
                int32_t col, row;
                ud_outline_place(place, azimuth, s, &row, &col);
                if (memo != NULL) {
                    memo->piViewRow[n] = row;
                    memo->piViewCol[n] = col;
                }
                ud_outline_point(v, mark, row, col, c->pusId[k], &last);
            }
            /* The key is stored after the loop has placed the points, so that it does not vouch
               for positions that are not there yet. The next call with the same key can then skip
               the arithmetic. */
            if (memo != NULL && !placed)
                memcpy(memo->aiPlace, place, sizeof(place));
            at += count;
        }
        return;
    }
    if (iKind != 3 || iRotate)
        return;
    if (c->iCentreLayout == 1) {
        const int32_t A = iMaskRadius / 20;
        const UDWallMapSt map = {W, H, D, E};
        for (int32_t k = 0; k < DWR_OUTLINE_WINDOWS; ++k) {
            const int mark = ud_mark_of(c, k);
            if (mark == 0)
                continue;
            const int32_t u = c->ausCentre[k][0], w = c->ausCentre[k][1];
            /* Centres are map coordinates here, counted from the map's top left corner. With W =
               1280, D = 1200, u = 600 and A = 30 the left and right edges are columns 608 and 672. */
            UDBoxSt box = {(H * (w - A)) / E,
                           (H * (w + A)) / E,
                           (W * (u - A)) / D,
                           (W * (u + A)) / D,
                           {u - A, w - A},
                           {u + A, w + A},
                           ud_wall_col,
                           ud_wall_row,
                           &map,
                           0};
            if (box.iBottom >= 0 && box.iTop < H)
                ud_draw_box(v, &box, mark == 2, c->pusId[k]);
        }
        return;
    }
    int32_t at = 0;
    for (int32_t k = 0; k < DWR_OUTLINE_WINDOWS; ++k) {
        const int32_t count = c->pusCount[k];
        const int mark = ud_mark_of(c, k);
        UDLastPointSt last = ud_no_last_point;
        for (int32_t n = 0; mark != 0 && n < count && at + n < DWR_CONTOUR_POINTS; ++n) {
            /* Wall points are stored relative to the map's middle, so half the view is added. With
               H = 720, E = 960 and a stored row of -480 the result is -360 + 360 = 0. */
            const int32_t col = (W * c->psX[at + n]) / F + W / 2, row = (H * c->psY[at + n]) / E + H / 2;
            ud_outline_point(v, mark, row, col, c->pusId[k], &last);
        }
        at += count;
    }
}

/* ---- Direction test -------------------------------------------------------------------------------------- */

static int32_t ud_corner_angle(int32_t x, int32_t y, int32_t cx, int32_t cy)
{
/* Both arguments are positive differences in the calls below, so the arctangent stays in the first
   quadrant and the branches add the offset. Angles run clockwise on screen from 0 at the left over
   90 at the top: a point 10 right and 20 up gives 180 - 63 = 117. */
#define UD_G(p, q) ud_trunc_i32(atan((double)(p) / (double)(q)) * 180 / DWR_PI)
    if (x < cx) {
        if (y < cy)
            return UD_G(cy - y, cx - x);
        if (y > cy)
            return 360 - UD_G(y - cy, cx - x);
        return 0;
    }
    if (x > cx) {
        if (y < cy)
            return 180 - UD_G(cy - y, x - cx);
        if (y > cy)
            return 180 + UD_G(y - cy, x - cx);
        return 180;
    }
    return y < cy ? 90 : 270;
#undef UD_G
}

/* Returns 0 if the direction meets the window and 1 if not. A direction outside 0 to 360 also
   gives 1, which turns the test off. The corners must be given in order around the window, because
   neighbouring ones form its sides. Distance plays no part; angles alone are compared. */
int32_t UD_Soun_IsInRect(int16_t sDirection, int32_t iCentreX, int32_t iCentreY, int32_t iX0, int32_t iY0, int32_t iX1,
                         int32_t iY1, int32_t iX2, int32_t iY2, int32_t iX3, int32_t iY3)
{
    if (sDirection < 0 || sDirection > 360)
        return 1;
    const int32_t a[4] = {ud_corner_angle(iX0, iY0, iCentreX, iCentreY), ud_corner_angle(iX1, iY1, iCentreX, iCentreY),
                          ud_corner_angle(iX2, iY2, iCentreX, iCentreY), ud_corner_angle(iX3, iY3, iCentreX, iCentreY)};
    static const int pairs[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
    for (int p = 0; p < 4; ++p) {
        const int32_t x = a[pairs[p][0]], y = a[pairs[p][1]];
        const int32_t lo = x < y ? x : y, hi = x < y ? y : x;
        /* A side covers the shorter arc between its two corners. If their angles differ by 180 or
           more, that arc crosses 0: corners at 20 and 350 accept directions up to 20 and from 350
           on, so 5 matches. */
        const int match =
            (hi - lo < 180) ? (lo <= sDirection && sDirection <= hi) : (sDirection <= lo || sDirection >= hi);
        if (match)
            return 0;
    }
    return 1;
}

/* ---- PTZ and wall window bookkeeping ----------------------------------------------------------------------- */

void ud_ptz_centre(const int16_t *psU, const int16_t *psV, int32_t W, int32_t H, int32_t R, tagDwrAreaMaskSt *m)
{
    /* The table entry in the middle of the window stands for its centre. V grows upwards while
       rows grow downwards, hence R - V. With R = 600, U = -50 and V = 200 the centre is (550,
       400). */
    const size_t c = (size_t)(H >> 1) * (size_t)W + (size_t)(W >> 1);
    m->sCentreX = (int16_t)ud_clamp_i32(psU[c] + R, 0, 2 * R);
    m->sCentreY = (int16_t)ud_clamp_i32(R - psV[c], 0, 2 * R);
}

static void ud_collect(tagTTTTmpTrySt *pstTry, int32_t x, int32_t y)
{
    /* Without a collector, without room or at the largest 16-bit count the point is dropped
       silently, so the cursors stay inside the arrays and sCount agrees with what was stored. */
    if (pstTry == NULL || pstTry->iRoom <= 0 || pstTry->sCount == INT16_MAX)
        return;
    *pstTry->psCursorX++ = (int16_t)x;
    *pstTry->psCursorY++ = (int16_t)y;
    ++pstTry->sCount;
    --pstTry->iRoom;
}

/* Tests the direction against the window's corners and, if there is a collector, appends the
   outline. That takes 2 * (W + H) points, with the corners twice, so 640 x 360 needs 2000. W and H
   must be above zero. */
int32_t ud_ptz_walk(const int16_t *psU, const int16_t *psV, int32_t W, int32_t H, int32_t cx, int32_t cy,
                    int32_t iRotate, int16_t sDirection, tagTTTTmpTrySt *pstTry)
{
    const size_t last = (size_t)W * (size_t)H - 1;
/* A rotated window reads its table from the end: with W = 4 and H = 3 the view's corner (0, 0) is
   entry 11 and (0, 3) is entry 8. */
#define UD_ENTRY(i, j)                                                                                                 \
    (iRotate ? last - ((size_t)(i) * (size_t)W + (size_t)(j)) : (size_t)(i) * (size_t)W + (size_t)(j))
    const size_t corner[4] = {UD_ENTRY(0, 0), UD_ENTRY(0, W - 1), UD_ENTRY(H - 1, W - 1), UD_ENTRY(H - 1, 0)};
#undef UD_ENTRY
    int32_t px[4], py[4];
    for (int n = 0; n < 4; ++n) {
        px[n] = cx + psU[corner[n]];
        py[n] = cy - psV[corner[n]];
    }
    const int32_t holds = UD_Soun_IsInRect(sDirection, cx, cy, px[0], py[0], px[1], py[1], px[2], py[2], px[3], py[3]);
    if (pstTry == NULL)
        return holds;
    /* Top and bottom alternate, then left and right below; the two-point history of the outline
       drawing depends on this to find repeats. Rotation is ignored, because it changes the order
       of the edge points but not the set. */
    for (int32_t j = 0; j < W; ++j) {
        const size_t top = (size_t)j, bottom = (size_t)(H - 1) * (size_t)W + (size_t)j;
        ud_collect(pstTry, psU[top], -psV[top]);
        ud_collect(pstTry, psU[bottom], -psV[bottom]);
    }
    for (int32_t i = 0; i < H; ++i) {
        const size_t left = (size_t)i * (size_t)W, right = left + (size_t)(W - 1);
        ud_collect(pstTry, psU[left], -psV[left]);
        ud_collect(pstTry, psU[right], -psV[right]);
    }
    return holds;
}

void ud_ptz_mark(const int16_t *psU, const int16_t *psV, size_t szEntries, int32_t R, int32_t iIndex, uint8_t *pucMask)
{
    if (pucMask == NULL || iIndex < 0 || iIndex > 7)
        return;
    const int32_t n = UD_maskSide(R);
    const uint8_t bit = (uint8_t)(1u << iIndex);
    for (size_t k = 0; k < szEntries; ++k) {
        /* A mask cell covers 4 x 4 source pixels. U = -50, V = 200 and R = 600 give row 400 >> 2 =
           100 and column 550 >> 2 = 137. The bit is ORed in, since windows may overlap. */
        const int32_t row = (R - psV[k]) >> 2, col = (psU[k] + R) >> 2;
        if (row >= 0 && col >= 0 && row < n && col < n)
            pucMask[(size_t)row * (size_t)n + (size_t)col] |= bit;
    }
}

void ud_wall_centre(const int16_t *P, const int16_t *Q, int32_t W, int32_t H, int32_t R, tagDwrAreaMaskSt *m)
{
    const size_t c = (size_t)(H >> 1) * (size_t)W + (size_t)(W >> 1);
    m->sCentreX = (int16_t)ud_clamp_i32(P[c] + R, 0, 2 * R);
    /* The wall map is 2 * R wide but 1.6 * R high, so its middle row is 0.8 * R. With R = 600 and
       Q = 100 the centre row is 580. Q already grows downwards and is not negated. */
    double y = Q[c] + 0.8 * R;
    y = y < 0 ? 0 : (y > 1.6 * R ? 1.6 * R : y);
    m->sCentreY = (int16_t)y;
}

/* Wall windows take two lookups: the window's table gives a place on the wall map, and the map
   gives an offset from the circle's centre. The corners need both for the direction test. The
   collected outline stops after the first lookup, because it is drawn on the wall view, which
   shows the same map. */
int32_t ud_wall_walk(const UDWallBandSt *b, int32_t W, int32_t H, int16_t sDirection, tagTTTTmpTrySt *pstTry)
{
    const size_t corner[4] = {0, (size_t)(W - 1), (size_t)W * (size_t)H - 1, (size_t)(H - 1) * (size_t)W};
    int32_t px[4], py[4];
    for (int n = 0; n < 4; ++n) {
        /* A corner whose map position leaves the map is taken at the map's nearest edge. */
        const int32_t t = ud_clamp_i32(b->psMapCol[corner[n]] + b->usRadius, 0, b->usMapWidth - 1);
        const int32_t u = ud_clamp_i32(b->psMapRow[corner[n]] + b->usRadius08, 0, b->usMapHeight - 1);
        const size_t e = (size_t)u * b->usMapWidth + (size_t)t;
        px[n] = b->iCentreX + b->psWallX[e];
        py[n] = b->iCentreY + b->psWallY[e];
    }
    const int32_t holds =
        UD_Soun_IsInRect(sDirection, b->iCentreX, b->iCentreY, px[0], py[0], px[1], py[1], px[2], py[2], px[3], py[3]);
    if (pstTry == NULL)
        return holds;
    const int16_t *P = b->psMapCol, *Q = b->psMapRow;
    for (int32_t j = 0; j < W; ++j) {
        const size_t top = (size_t)j, bottom = (size_t)(H - 1) * (size_t)W + (size_t)j;
        ud_collect(pstTry, P[top], Q[top]);
        ud_collect(pstTry, P[bottom], Q[bottom]);
    }
    for (int32_t i = 0; i < H; ++i) {
        const size_t left = (size_t)i * (size_t)W, right = left + (size_t)(W - 1);
        ud_collect(pstTry, P[left], Q[left]);
        ud_collect(pstTry, P[right], Q[right]);
    }
    return holds;
}

void ud_wall_mark(const int16_t *P, const int16_t *Q, size_t szEntries, int32_t R, int32_t iMapHeight, int32_t iIndex,
                  uint8_t *pucMask)
{
    if (pucMask == NULL || iIndex < 0 || iIndex > 7)
        return;
    const int32_t n = UD_maskSide(R), r08 = (int32_t)(0.8 * R);
    const uint8_t bit = (uint8_t)(1u << iIndex);
    for (size_t k = 0; k < szEntries; ++k) {
        const int32_t t = P[k] + R, u = Q[k] + r08;
        /* Entries outside the map mark no cell; they are not moved to its edge as the corners are
           in ud_wall_walk. The mask holds map positions here, not source positions as in
           ud_ptz_mark. */
        if (t < 0 || u < 0 || t >= 2 * R || u >= iMapHeight)
            continue;
        const int32_t row = u >> 2, col = t >> 2;
        if (row < n && col < n)
            pucMask[(size_t)row * (size_t)n + (size_t)col] |= bit;
    }
}

/* ---- Single-threaded kernels: the band functions over all rows plus the bookkeeping ----------------------- */

int ud_origin_source(const UDOriginBandSt *b, int32_t i, int32_t j, int32_t *px, int32_t *py)
{
    const int32_t m = b->usCircle;
    const int32_t dy = i - b->usHalfHeight;
    const int64_t span = (int64_t)m * m - (int64_t)dy * dy;
    if (span < 0)
        return 0;
    /* v is half the circle's chord in this row. With m = 300 and dy = 180 the span is 90000 -
       32400 = 57600 and v = 240, so columns further than 240 from the middle return 0 with *px and
       *py unset. With a source radius of 600, dx = 120 maps to 240 pixels from the centre. */
    const int32_t v = (int32_t)sqrt((double)span);
    const int32_t dx = j - b->usHalfWidth;
    if (dx < -v || dx > v)
        return 0;
    *px = ud_clamp_i32(b->iCentreX + (b->iRadius * dx) / m, 0, b->stPlanes.usSrcPitch - 1);
    *py = ud_clamp_i32(b->iCentreY + (b->iRadius * dy) / m, 0, b->stPlanes.usSrcHeight - 1);
    return 1;
}

/* Returns 0 if the circle or the source is empty; the band must not be used then, since usCircle
   is a divisor in ud_origin_source. */
int ud_origin_band(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst, uint32_t uiCentreX, uint32_t uiCentreY,
                   int32_t iRadius, int32_t iCrop, UDOriginBandSt *b)
{
    const int32_t W = pstDst->usWidth, H = pstDst->usHeight;
    /* For a 1280 x 720 view, crop 1 takes 1280 and a circle radius of 640, which fills the width
       and cuts off top and bottom. Otherwise 720 gives a radius of 360 and the full circle fits. */
    const int32_t L = iCrop == 1 ? (W > H ? W : H) : (W < H ? W : H);
    b->iColStart = 0;
    b->iColEnd = W;
    b->usHalfWidth = (uint16_t)(W >> 1);
    b->iRowStart = 0;
    b->iRowEnd = H;
    b->usHalfHeight = (uint16_t)(H >> 1);
    b->iCentreX = (int32_t)uiCentreX;
    b->iCentreY = (int32_t)uiCentreY;
    ud_planes_of(pstSrc, pstDst, &b->stPlanes);
    /* The overview clamps its positions to the rows and the pitch of the source. */
    b->stPlanes.usSrcWidth = pstSrc->usPitch;
    b->iRadius = iRadius;
    b->usCircle = (uint16_t)(L >> 1);
    return b->usCircle > 0 && pstSrc->usPitch > 0 && pstSrc->usHeight > 0;
}

void UD_origin_fill(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, uint32_t uiCentreX, uint32_t uiCentreY,
                    int32_t iRadius, int32_t iCrop, tagDwrAreaMaskSt *pstMask, const tagCorrectContourSt *pstContour)
{
    if (pstSrc == NULL || pstDst == NULL || pstMask == NULL) {
        ud_report_location(UD_UNIT, 599);
        return;
    }
    UDOriginBandSt band;
    if (!ud_origin_band(pstSrc, pstDst, uiCentreX, uiCentreY, iRadius, iCrop, &band))
        return;
    Thread_origin_fill(&band);
    ud_origin_finish(pstDst, &band, pstMask, pstContour);
}

void ud_origin_finish(const tagDWRImageSt *pstDst, const UDOriginBandSt *b, const tagDwrAreaMaskSt *pstMask,
                      const tagCorrectContourSt *pstContour)
{
    UDViewSt view;
    ud_view_of(pstDst, &view);
    ud_overview_outlines(&view, b->usCircle, b->iRadius, pstMask->usRadius, pstContour);
    if (pstMask->iSelected == 1)
        ud_draw_border(&view, UD_COLOUR_SELECTED);
}

/* Describes rows iRowStart to iRowEnd - 1 of a window, with the cursors at the first of them. With
   W = 4, H = 3 and iRowStart = 1 that is entry 4, or entry 11 - 4 = 7 for a rotated window. */
void ud_ptz_band(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst, const tagDwrPicDataCoordsSt *pstCoords,
                 int32_t iRotate, int32_t iRowStart, int32_t iRowEnd, UDPtzBandSt *b)
{
    const int32_t W = pstDst->usWidth, H = pstDst->usHeight;
    b->iColStart = 0;
    b->iColEnd = W;
    b->iRowStart = iRowStart;
    b->iRowEnd = iRowEnd;
    b->iCentreX = pstCoords->usCentreX;
    b->iCentreY = pstCoords->usCentreY;
    const size_t first =
        iRotate ? (size_t)W * (size_t)H - 1 - (size_t)iRowStart * (size_t)W : (size_t)iRowStart * (size_t)W;
    b->psColCursor = pstCoords->psX + first;
    b->psRowCursor = pstCoords->psY + first;
    ud_planes_of(pstSrc, pstDst, &b->stPlanes);
    b->iRotate = iRotate ? 1 : 0;
}

/* pstMask is both input and output: index, radius and direction go in, the window's centre comes
   out. pstTry may be NULL, and then no outline is collected. */
void UD_ptz_fill(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, const tagDwrPicDataCoordsSt *pstCoords,
                 int32_t iRotate, tagDwrAreaMaskSt *pstMask, tagTTTTmpTrySt *pstTry)
{
    if (pstSrc == NULL || pstDst == NULL || pstCoords == NULL || pstMask == NULL) {
        ud_report_location(UD_UNIT, 1074);
        return;
    }
    if (pstCoords->psX == NULL || pstCoords->psY == NULL) {
        ud_report_location(UD_UNIT, 1079);
        return;
    }
    const int32_t W = pstDst->usWidth, H = pstDst->usHeight, R = pstMask->usRadius;
    if (W == 0 || H == 0)
        return;
    UDPtzBandSt band;
    ud_ptz_band(pstSrc, pstDst, pstCoords, iRotate, 0, H, &band);
    Thread_ptz_fill(&band);
    ud_ptz_mark(pstCoords->psX, pstCoords->psY, (size_t)W * (size_t)H, R, pstMask->iIndex, pstMask->pucMask);
    const int32_t holds = ud_ptz_walk(pstCoords->psX, pstCoords->psY, W, H, band.iCentreX, band.iCentreY, iRotate,
                                      pstMask->sDirection, pstTry);
    ud_ptz_centre(pstCoords->psX, pstCoords->psY, W, H, R, pstMask);
    UDViewSt view;
    ud_view_of(pstDst, &view);
    ud_window_border(&view, holds, pstMask);
}

void ud_wall_band(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst, const int16_t *psMapCol,
                  const int16_t *psMapRow, const tagDwrPicDataCoordsSt *pstWall, int32_t R, int32_t iRowStart,
                  int32_t iRowEnd, UDWallBandSt *b)
{
    b->iColStart = 0;
    b->iColEnd = pstDst->usWidth;
    b->iRowStart = iRowStart;
    b->iRowEnd = iRowEnd;
    b->usRadius = (uint16_t)R;
    b->usRadius08 = (uint16_t)(0.8 * R);
    b->usMapWidth = (uint16_t)(2 * R);
    /* The height is twice the truncated 0.8 * R, not 1.6 * R truncated: R = 601 gives 480 and a
       height of 960, where 1.6 * R would give 961. ud_wall_mark uses the same truncated half as
       its row offset. */
    b->usMapHeight = (uint16_t)(2 * (int32_t)(0.8 * R));
    b->iCentreX = pstWall->usCentreX;
    b->iCentreY = pstWall->usCentreY;
    b->psMapCol = psMapCol;
    b->psMapRow = psMapRow;
    b->psWallX = pstWall->psX;
    b->psWallY = pstWall->psY;
    b->iWidth = pstDst->usWidth;
    ud_planes_of(pstSrc, pstDst, &b->stPlanes);
}

/* Unlike UD_ptz_fill this needs a collector: with NULL for pstTry it reports and returns before a
   pixel is drawn. */
void UD_wall_ptz_fill(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, const int16_t *psMapCol,
                      const int16_t *psMapRow, const tagDwrPicDataCoordsSt *pstWall, tagDwrAreaMaskSt *pstMask,
                      tagTTTTmpTrySt *pstTry)
{
    if (!pstSrc || !pstDst || !psMapCol || !psMapRow || !pstWall || !pstMask || !pstTry) {
        ud_report_location(UD_UNIT, 1459);
        return;
    }
    if (pstWall->psX == NULL || pstWall->psY == NULL) {
        ud_report_location(UD_UNIT, 1464);
        return;
    }
    const int32_t W = pstDst->usWidth, H = pstDst->usHeight, R = pstMask->usRadius;
    if (W == 0 || H == 0 || R == 0)
        return;
    UDWallBandSt band;
    ud_wall_band(pstSrc, pstDst, psMapCol, psMapRow, pstWall, R, 0, H, &band);
    Thread_wall_ptz_fill(&band);
    ud_wall_mark(psMapCol, psMapRow, (size_t)W * (size_t)H, R, band.usMapHeight, pstMask->iIndex, pstMask->pucMask);
    const int32_t holds = ud_wall_walk(&band, W, H, pstMask->sDirection, pstTry);
    ud_wall_centre(psMapCol, psMapRow, W, H, R, pstMask);
    UDViewSt view;
    ud_view_of(pstDst, &view);
    ud_window_border(&view, holds, pstMask);
}

/* The table pointers are not moved to the band's first row, as ud_ptz_band does. Table and view
   may differ in size, so the band carries both sizes along with its row range. */
void ud_pano_band(const tagDWRImageSt *pstSrc, const tagDWRImageSt *pstDst, const tagDwrPicDataCoordsSt *pstCoords,
                  int32_t iRotate, int32_t iRowStart, int32_t iRowEnd, UDPanoFillBandSt *b)
{
    b->iColStart = 0;
    b->iColEnd = pstDst->usWidth;
    b->iRowStart = iRowStart;
    b->iRowEnd = iRowEnd;
    b->iCentreX = pstCoords->usCentreX;
    b->iCentreY = pstCoords->usCentreY;
    b->uiTablePitch = pstCoords->uiPitch;
    b->psU = pstCoords->psX;
    b->psV = pstCoords->psY;
    b->usWidth = pstDst->usWidth;
    b->uiTableWidth = pstCoords->uiWidth;
    b->usHeight = pstDst->usHeight;
    b->iTableHeight = pstCoords->iHeight;
    ud_planes_of(pstSrc, pstDst, &b->stPlanes);
    b->iRotate = iRotate ? 1 : 0;
}

void ud_pano_finish(const tagDWRImageSt *pstDst, const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate, int32_t iKind,
                    int32_t iRotation, const tagDwrAreaMaskSt *pstMask, const tagCorrectContourSt *pstContour,
                    UDOutlineMemoSt *pstMemo)
{
    UDViewSt view;
    ud_view_of(pstDst, &view);
    ud_panorama_outlines(&view, pstCoords, iRotate, iKind, iRotation, pstMask->usRadius, pstContour, pstMemo);
    if (pstMask->iSelected == 1)
        ud_draw_border(&view, UD_COLOUR_SELECTED);
}

/* iKind and iRotation affect the outlines alone; the band that copies pixels receives neither. No
   memo is passed, so kind 2 outlines are converted anew in each call. */
void UD_pr_360_fill(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, const tagDwrPicDataCoordsSt *pstCoords,
                    int32_t iRotate, int32_t iKind, int32_t iRotation, tagDwrAreaMaskSt *pstMask,
                    const tagCorrectContourSt *pstContour)
{
    if (pstSrc == NULL || pstDst == NULL || pstCoords == NULL || pstMask == NULL) {
        ud_report_location(UD_UNIT, 1739);
        return;
    }
    if (pstCoords->psX == NULL || pstCoords->psY == NULL) {
        ud_report_location(UD_UNIT, 1744);
        return;
    }
    if (pstDst->usWidth == 0 || pstDst->usHeight == 0)
        return;
    UDPanoFillBandSt band;
    ud_pano_band(pstSrc, pstDst, pstCoords, iRotate, 0, pstDst->usHeight, &band);
    Thread_pr_360_fill(&band);
    ud_pano_finish(pstDst, pstCoords, iRotate, iKind, iRotation, pstMask, pstContour, NULL);
}
