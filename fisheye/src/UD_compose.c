/*
 * Display modes and frame composition. UD_result_pre_process lays a mode out and fills the result's window
 * table; UD_fill_image composes the frame with the threaded kernels in the documented order. Work uses the
 * handle's compositor (UD_accel.c) instead, which writes the same bytes and keeps the same bookkeeping
 * without clearing the whole output and without starting threads per view.
 */
#include "UD_internal.h"

#include <stdio.h>
#include <string.h>

/* Turns a display mode number into view rectangles and draws a whole frame from them. ud_layout is
   the source of the geometry: UD_result_pre_process derives plane pointers and relative
   coordinates from its rectangles, and UD_fill_image hands the same rectangles to the kernels. A
   frame is drawn in two passes over the view ids. The window views come first, because they leave
   outline points, centres and flags in the handle's contour record, and the larger views that
   follow draw those outlines. */
static void ud_place(UDLayoutSt *l, int32_t id, uint32_t kind, int32_t x, int32_t y, int32_t w, int32_t h)
{
    l->astView[id] = (UDLayoutViewSt){x, y, w, h, kind};
}

/* Three by three cells: ids 0 to 2 on top, 3 and 4 beside the middle cell, 5 to 7 below. */
static void ud_place_nine(UDLayoutSt *l, int32_t w, int32_t h, uint32_t middleKind)
{
    /* The ninth entry puts id 8 in the middle, so the eight windows keep the lower ids. Id 5, for
       example, has cell {0, 2} and starts at x = 0, y = 2 * h. */
    static const int cell[9][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {1, 1}};
    for (int32_t id = 0; id < 9; ++id)
        ud_place(l, id, id == 8 ? middleKind : DWR_VIEW_PTZ, cell[id][0] * w, cell[id][1] * h, w, h);
}

/* Returns 1 with l filled for a known mode, or 0 with l all zero for an unsupported one. Where a
   mode mixes windows with a larger view, the windows take ids from 0 and the larger view the last
   id; UD_fill_image relies on that order when it splits the ids at its window count. */
int ud_layout(uint32_t uiMode, const tagDwrViewSizeSt *pstSizes, UDLayoutSt *l)
{
    const int16_t *S = pstSizes->asSize;
    memset(l, 0, sizeof(*l));
    switch (uiMode) {
    case 1:
        l->iWidth = S[3];
        l->iHeight = 2 * S[4];
        l->iCount = 2;
        ud_place(l, 0, DWR_VIEW_PANORAMA_360, 0, 0, S[3], S[4]);
        ud_place(l, 1, DWR_VIEW_PANORAMA_360, 0, S[4], S[3], S[4]);
        return 1;
    case 2:
        l->iWidth = S[0];
        l->iHeight = S[1] + S[2];
        l->iCount = 2;
        ud_place(l, 0, DWR_VIEW_PTZ, 0, 0, S[0], S[1]);
        ud_place(l, 1, DWR_VIEW_PANORAMA_360, 0, S[1], S[0], S[2]);
        return 1;
    case 3:
        l->iWidth = S[14];
        l->iHeight = 2 * S[13] + S[15];
        l->iCount = 7;
        for (int32_t j = 0; j < 6; ++j)
            ud_place(l, j, DWR_VIEW_PTZ, (j % 3) * S[12], (j / 3) * S[13], S[12], S[13]);
        ud_place(l, 6, DWR_VIEW_PANORAMA_360, 0, 2 * S[13], S[14], S[15]);
        return 1;
    case 4:
    case 10:
        l->iWidth = 2 * S[5];
        l->iHeight = 2 * S[6];
        l->iCount = 4;
        ud_place(l, 3, uiMode == 4 ? DWR_VIEW_FISHEYE : DWR_VIEW_WALL, 0, 0, S[5], S[6]);
        ud_place(l, 0, DWR_VIEW_PTZ, S[5], 0, S[5], S[6]);
        ud_place(l, 1, DWR_VIEW_PTZ, 0, S[6], S[5], S[6]);
        ud_place(l, 2, DWR_VIEW_PTZ, S[5], S[6], S[5], S[6]);
        return 1;
    case 7:
    case 11:
        /* The large view has S[11] rows free above and below it, and the two columns of windows
           begin at its right edge. Window 3 starts at (S[7] + S[9], S[11] + S[10]). */
        l->iWidth = S[7] + 2 * S[9];
        l->iHeight = S[8] + 2 * S[11];
        l->iCount = 5;
        ud_place(l, 4, uiMode == 7 ? DWR_VIEW_FISHEYE : DWR_VIEW_WALL, 0, S[11], S[7], S[8]);
        for (int32_t j = 0; j < 4; ++j)
            ud_place(l, j, DWR_VIEW_PTZ, S[7] + (j % 2) * S[9], S[11] + (j / 2) * S[10], S[9], S[10]);
        return 1;
    case 8:
    case 12:
        l->iWidth = 3 * S[16];
        l->iHeight = 3 * S[17];
        l->iCount = 9;
        ud_place_nine(l, S[16], S[17], uiMode == 8 ? DWR_VIEW_FISHEYE : DWR_VIEW_WALL);
        return 1;
    case 9:
        l->iWidth = S[18];
        l->iHeight = S[19];
        l->iCount = 1;
        ud_place(l, 0, DWR_VIEW_WALL, 0, 0, S[18], S[19]);
        return 1;
    default:
        return 0;
    }
}

/* Writes no pixels: the plane pointers must be set beforehand, and the window table gets pointers
   into them. An unsupported mode still returns DWR_STATUS_OK, so a caller recognises it by the
   zero width, height and pitch. A supported mode needs sizes above zero, since the output width
   and height are divisors here. */
int32_t UD_result_pre_process(tagDwrUDResultSt *pstResult, uint32_t uiMode, const tagDwrViewSizeSt *pstSizes)
{
    if (pstResult == NULL || pstSizes == NULL || pstResult->pucY == NULL || pstResult->pucUV == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    UDLayoutSt l;
    if (!ud_layout(uiMode, pstSizes, &l)) {
        if (uiMode == MODE_FISH_MID_ON_4PTZ)
            ud_report_text("MODE_FISH_MID_ON_4PTZ is not support!!!\n");
        else if (uiMode == MODE_FISH_MID_OFF_4PTZ)
            ud_report_text("MODE_FISH_MID_OFF_4PTZ is not support!!!\n");
        pstResult->uiWidth = pstResult->uiHeight = pstResult->uiPitch = 0;
        return DWR_STATUS_OK;
    }
    const int32_t W = l.iWidth, H = l.iHeight;
    pstResult->stWindows.uiCount = (uint32_t)l.iCount;
    for (int32_t id = 0; id < l.iCount; ++id) {
        const UDLayoutViewSt *v = &l.astView[id];
        tagDwrWindowSt *e = &pstResult->stWindows.astWindow[id];
        e->uiId = (uint32_t)id;
        e->pucY = pstResult->pucY + (size_t)v->iY * (size_t)W + (size_t)v->iX;
        /* Chroma has half the rows and columns, so a view at (960, 540) in a 1920 wide output
           starts at 270 * 960 + 480 = 259680 in the U plane. */
        e->pucU = pstResult->pucUV + (size_t)(v->iY / 2) * (size_t)(W / 2) + (size_t)(v->iX / 2);
        e->uiWidth = (uint32_t)v->iWidth;
        e->uiHeight = (uint32_t)v->iHeight;
        e->uiPitch = (uint32_t)W;
        /* Edges are ten-thousandths of the output size, rounded down. A view from column 640 to
           1280 of 1920 gets 3333 and 6666; its right neighbour computes its left edge from the
           same 1280, so the two meet without a gap. */
        e->usLeft = (uint16_t)(v->iX * 10000 / W);
        e->usTop = (uint16_t)(v->iY * 10000 / H);
        e->usRight = (uint16_t)((v->iX + v->iWidth) * 10000 / W);
        e->usBottom = (uint16_t)((v->iY + v->iHeight) * 10000 / H);
        e->uiViewKind = v->uiKind;
    }
    pstResult->uiWidth = (uint32_t)W;
    pstResult->uiHeight = (uint32_t)H;
    pstResult->uiPitch = (uint32_t)W;
    return DWR_STATUS_OK;
}

void ud_contour_reset(tagCorrectContourSt *c)
{
    ud_contour_reset_after(c, 0);
}

/* Keeps the first iKept points of both coordinate arrays. iKept must lie between 0 and
   DWR_CONTOUR_POINTS, because the remainder is the length passed to memset. The counts are cleared
   for the kept points too, so a caller that keeps points has to write their counts again. */
void ud_contour_reset_after(tagCorrectContourSt *c, int32_t iKept)
{
    memset(c->psX + iKept, 0, (size_t)(DWR_CONTOUR_POINTS - iKept) * sizeof(int16_t));
    memset(c->psY + iKept, 0, (size_t)(DWR_CONTOUR_POINTS - iKept) * sizeof(int16_t));
    memset(c->psThin, 0, DWR_MAX_WINDOWS * sizeof(int16_t));
    memset(c->psThick, 0, DWR_MAX_WINDOWS * sizeof(int16_t));
    memset(c->pusId, 0, DWR_MAX_WINDOWS * sizeof(uint16_t));
    memset(c->pusCount, 0, DWR_MAX_WINDOWS * sizeof(uint16_t));
    c->iCentreLayout = 0;
}

void ud_view_image(const tagDwrUDResultSt *r, const UDLayoutSt *l, int32_t id, tagDWRImageSt *img)
{
    const UDLayoutViewSt *v = &l->astView[id];
    img->usWidth = (uint16_t)v->iWidth;
    img->usHeight = (uint16_t)v->iHeight;
    /* Pitch and plane height are those of the whole output, not of the view: ud_v_plane adds a
       full U plane to pucU, which lands on the same place in the V plane. */
    img->usPitch = (uint16_t)l->iWidth;
    img->usPlaneHeight = (uint16_t)l->iHeight;
    img->pucY = r->pucY + (size_t)v->iY * (size_t)l->iWidth + (size_t)v->iX;
    img->pucU = r->pucUV + (size_t)(v->iY / 2) * (size_t)(l->iWidth / 2) + (size_t)(v->iX / 2);
}

/* Modes from 9 on take the wall table; UD_fill_image also passes 9 in other modes to obtain it for
   the wall windows. The centre row equals the radius, so row 0 of the source has to be the top of
   the circle. */
void ud_panorama_coords(const tagDwrUDParamSt *h, uint32_t uiMode, int32_t iView, tagDwrPicDataCoordsSt *c)
{
    const int32_t r = (int32_t)h->uiRadius;
    c->usCentreX = (uint16_t)h->iCentreX;
    c->usCentreY = (uint16_t)r;
    if (uiMode >= 9) {
        c->psX = h->pstPrWork->psMapX;
        c->psY = h->pstPrWork->psMapY;
        c->uiWidth = h->pstPrWork->usWidth;
        c->iHeight = h->pstPrWork->usHeight;
        c->uiPitch = h->pstPrWork->usPitch;
        return;
    }
    const tagDwr360WorkSt *p = h->pst360Work;
    /* Mode 1 shows the table in two halves of 2 * r columns. With r = 600 the second view starts
       at column 1200, while the pitch stays that of the full table. */
    const size_t first = (uiMode == 1 && iView == 1) ? (size_t)(2 * r) : 0;
    c->psX = p->psMapX + first;
    c->psY = p->psMapY + first;
    c->uiWidth = uiMode == 1 ? (uint32_t)(2 * r) : p->usWidth;
    c->iHeight = p->usHeight;
    c->uiPitch = p->usPitch;
}

/* Clears first, then settles deferred work, fills the windows and at last the views that outline
   them. A mode that ud_layout rejects returns DWR_STATUS_OK with the handle's output cleared and
   nothing drawn. */
int32_t UD_fill_image(tagDwrUDFrameSt *pstFrame, tagDwrUDResultSt *pstResult, tagDwrUDParamSt *h)
{
    if (pstFrame == NULL || pstResult == NULL || h == NULL || pstFrame->pucY == NULL || pstFrame->pucUV == NULL ||
        pstResult->pucY == NULL || pstResult->pucUV == NULL || h->pst360Work == NULL || h->pstPtzWork == NULL ||
        h->pstSizes == NULL || h->pstPrWork == NULL || h->pucMask == NULL || h->pstContour == NULL) {
        UD_LOC(UD_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    const uint32_t mode = pstFrame->uiDisplayMode;
    const int32_t r = (int32_t)h->uiRadius, n = UD_maskSide(r);
    tagCorrectContourSt *contour = h->pstContour;
    memset(h->pucOutY, 0, DWR_OUTPUT_Y_BYTES);
    memset(h->pucOutUV, 128, DWR_OUTPUT_UV_BYTES);
    /* The marking functions OR window bits into the mask, so bits of the previous frame would
       survive without this. */
    memset(h->pucMask, 0, (size_t)n * (size_t)n);
    ud_contour_reset(contour);
    /* The output and the mask no longer hold what the handle's compositor last left there (so it owes no
     * coverage either). */
    ud_accel_invalidate(h);
    /* The kernels read the raw tables, so what the compositor deferred is carried out first. */
    ud_accel_settle(h);
    int32_t rc = UD_360_settle(h->pst360Work, r);
    if (rc != DWR_STATUS_OK)
        return rc;

    const tagDWRImageSt src = {(uint16_t)pstFrame->uiWidth,
                               (uint16_t)pstFrame->uiHeight,
                               (uint16_t)pstFrame->uiPitch,
                               0,
                               pstFrame->pucY,
                               pstFrame->pucUV};
    const int rotate = pstFrame->uiInstallMode == 1;
    const int o = rotate ? 1 : 0;
    /* One mask record serves all views: the loops set its index and selection before a kernel
       runs, and a window kernel returns the window's centre in it. */
    tagDwrAreaMaskSt mask = {h->pucMask, (uint16_t)r, 0, 0, 0, 0, pstFrame->sDirectionAngle};
    UDLayoutSt l;
    if (!ud_layout(mode, h->pstSizes, &l)) {
        if (mode == MODE_FISH_MID_ON_4PTZ)
            ud_report_text("MODE_FISH_MID_ON_4PTZ IS NOT SUPPORTED RIGHT NOW.\n");
        else if (mode == MODE_FISH_MID_OFF_4PTZ)
            ud_report_text("MODE_FISH_MID_OFF_4PTZ IS NOT SUPPORTED RIGHT NOW.\n");
        return DWR_STATUS_OK;
    }

    const int wall = mode >= 10;
    UDPtzGroupSt g;
    UDWallGroupSt wg;
    int32_t windows = 0;
    if (ud_ptz_group(h->pstPtzWork, mode, &g))
        windows = g.iCount;
    else if (ud_wall_group(h->pstPtzWork, mode, &wg))
        windows = wg.iCount;
    int32_t w = 0, hh = 0;
    ud_window_size(h->pstSizes, mode, &w, &hh);
    tagDwrPicDataCoordsSt wallCoords;
    ud_panorama_coords(h, 9, 0, &wallCoords);
    int32_t offset = 0;
    for (int32_t k = 0; k < windows; ++k) {
        tagDWRImageSt dst;
        ud_view_image(pstResult, &l, k, &dst);
        /* The windows of a mode share one size, so their tables lie one after another: at 640 x
           360, window 2 starts at entry 2 * 230400 = 460800. */
        const size_t slot = (size_t)k * (size_t)w * (size_t)hh;
        /* The windows' points are packed without gaps. The outline functions find a window's first
           point by adding up the counts before it, so the offset and pusCount must advance by the
           same number. */
        tagTTTTmpTrySt collector = {0, contour->psX + offset, contour->psY + offset, DWR_CONTOUR_POINTS - offset};
        mask.iIndex = k;
        mask.iSelected = ud_window_selected(h, k);
        if (mask.iSelected)
            contour->psThick[k] = 1;
        if (wall) {
            UD_wall_ptz_fill_thread(&src, &dst, h->pstPtzWork->psMapX + slot, h->pstPtzWork->psMapY + slot, &wallCoords,
                                    &mask, &collector);
        } else {
            const tagDwrPicDataCoordsSt coords = {h->pstPtzWork->psMapX + slot,
                                                  h->pstPtzWork->psMapY + slot,
                                                  (uint16_t)h->iCentreX,
                                                  (uint16_t)r,
                                                  0,
                                                  0,
                                                  0};
            UD_ptz_fill_thread(&src, &dst, &coords, rotate, &mask, &collector);
        }
        h->ausCentre[k][0] = (uint16_t)mask.sCentreX;
        h->ausCentre[k][1] = (uint16_t)mask.sCentreY;
        contour->pusId[k] = (uint16_t)k;
        contour->pusCount[k] = (uint16_t)collector.sCount;
        offset += collector.sCount;
    }

    /* The remaining views: the fisheye or panorama view that shows the windows' outlines (both halves in
     * mode 1). */
    for (int32_t id = windows; id < l.iCount; ++id) {
        tagDWRImageSt dst;
        ud_view_image(pstResult, &l, id, &dst);
        mask.iIndex = id;
        mask.iSelected = h->stCurParam.iSelected == id;
        /* Selecting the larger view gives the windows thin outlines; a window also flagged thick
           stays thick, as ud_mark_of tests that first. */
        if (mask.iSelected)
            for (int32_t k = 0; k < windows; ++k)
                contour->psThin[k] = 1;
        if (mode == 8 || mode == 12) {
            contour->iCentreLayout = 1;
            memcpy(contour->ausCentre, h->ausCentre, sizeof(contour->ausCentre));
        }
        if (l.astView[id].uiKind == DWR_VIEW_FISHEYE) {
            UD_origin_fill_thread(&src, &dst, (uint32_t)h->iCentreX, (uint32_t)r, r, h->uiCircleInside ? 0 : 1, &mask,
                                  contour);
        } else {
            tagDwrPicDataCoordsSt coords;
            ud_panorama_coords(h, mode, id, &coords);
            const int32_t kind = mode >= 9 ? DWR_VIEW_WALL : DWR_VIEW_PANORAMA_360;
            /* aiRotation holds a pair per mode, and the second entry of a pair applies when rotate
               is set: mode 2 uses entries 0 and 1, mode 3 entries 2 and 3. Other modes pass 0. */
            const int32_t rotation = (mode == 2 || mode == 3) ? h->aiRotation[(mode == 2 ? 0 : 2) + o] : 0;
            UD_pr_360_fill_thread(&src, &dst, &coords, rotate, kind, rotation, &mask, contour);
        }
    }
    return DWR_STATUS_OK;
}
