/*
 * The four exported functions a host calls: Init builds a handle for one camera geometry, Work dewarps one
 * frame (layout, hit test, circle band, coordinate maps, composition), Destroy frees the handle, GetVersion
 * reports the version code.
 */
#include "UD_internal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

/* Owns the state of a fisheye dewarper and runs it one frame at a time. Init sizes the buffers and
   tables from one camera geometry, so Work accepts only frames of exactly that width, height and
   pitch. Within Work the source planes are first narrowed to the rows of the circle, then
   UD_correct_work prepares the coordinates and ud_accel_compose draws from both into output
   buffers the handle owns. Init's failure paths and Destroy share one release routine, which
   therefore has to accept a half-built handle. */
static const char kVersion[DWR_VERSION_LENGTH + 1] = "FOVELLAV100B2025001";

void ud_report_location(const char *pcUnit, int iLine)
{
    printf("DWR error loc: file[%s], line[%d]\n", pcUnit, iLine);
    /* Stdout is block-buffered when it is not a terminal, so without the flush the line could be
       lost if the host dies soon after. */
    fflush(stdout);
}

void ud_report_text(const char *pcText)
{
    /* The text is written as it stands: a percent sign has no special meaning, and no newline is
       added, so callers end their text with one. */
    fputs(pcText, stdout);
    fflush(stdout);
}

void *ud_alloc_large(size_t szBytes, int iZero)
{
    /* Buffers of a megabyte or more start on a 2 MiB boundary and are offered to the kernel for large pages:
     * the kernels read them at scattered places on every frame, and with small pages each read risks a
     * translation miss. The memory is released with free(). */
    enum
    {
        UD_LARGE_PAGE = 2 << 20
    };
    void *pv = NULL;
    if (szBytes >= (1u << 20)) {
        /* Rounds up to whole 2 MiB pages so that the advice covers complete pages: a request of
           3,000,000 bytes takes 4,194,304, and one of exactly 1 MiB takes 2 MiB. */
        const size_t rounded = (szBytes + UD_LARGE_PAGE - 1) / UD_LARGE_PAGE * UD_LARGE_PAGE;
        if (posix_memalign(&pv, UD_LARGE_PAGE, rounded) != 0)
            return NULL;
        (void)madvise(pv, rounded, MADV_HUGEPAGE);
    } else {
        /* malloc(0) may return NULL, so an empty request asks for one byte; a NULL result then
           means only that memory ran out. */
        pv = malloc(szBytes > 0 ? szBytes : 1);
        if (pv == NULL)
            return NULL;
    }
    /* Only the requested bytes are cleared; the tail added by rounding keeps whatever it held. */
    if (iZero)
        memset(pv, 0, szBytes);
    return pv;
}

/* Frees every buffer the handle owns, each pointer then cleared, and last the handle. */
static int32_t DWR_UDParamFree(tagDwrUDParamSt *h)
{
    if (h == NULL)
        return DWR_STATUS_BAD_ARG;
#define UD_RELEASE(p)                                                                                                  \
    do {                                                                                                               \
        free(p);                                                                                                       \
        (p) = NULL;                                                                                                    \
    } while (0)
    /* Init also comes here when a buffer or set-up failed before ud_accel_create ran, so this call
       has to accept a handle without acceleration state. */
    ud_accel_destroy(h);
    UD_RELEASE(h->pucBandY);
    UD_RELEASE(h->pucBandUV);
    UD_RELEASE(h->pucMask);
    UD_RELEASE(h->pstSizes);
    UD_RELEASE(h->pfAcosTable);
    /* The inner buffers are reachable only through their work struct, so they are freed before it.
       The struct itself is missing when its own allocation failed. */
    if (h->pst360Work) {
        UD_RELEASE(h->pst360Work->psMapX);
        UD_RELEASE(h->pst360Work->psMapY);
        UD_RELEASE(h->pst360Work);
    }
    if (h->pstPrWork) {
        UD_RELEASE(h->pstPrWork->psMapX);
        UD_RELEASE(h->pstPrWork->psMapY);
        UD_RELEASE(h->pstPrWork);
    }
    if (h->pstPtzWork) {
        UD_RELEASE(h->pstPtzWork->psSphereX);
        UD_RELEASE(h->pstPtzWork->psSphereY);
        UD_RELEASE(h->pstPtzWork->psSphereZ);
        UD_RELEASE(h->pstPtzWork->psMapX);
        UD_RELEASE(h->pstPtzWork->psMapY);
        UD_RELEASE(h->pstPtzWork);
    }
    UD_RELEASE(h->pucOutY);
    UD_RELEASE(h->pucOutUV);
    if (h->pstContour) {
        UD_RELEASE(h->pstContour->psThin);
        UD_RELEASE(h->pstContour->psThick);
        UD_RELEASE(h->pstContour->pusId);
        UD_RELEASE(h->pstContour->pusCount);
        UD_RELEASE(h->pstContour->psX);
        UD_RELEASE(h->pstContour->psY);
        UD_RELEASE(h->pstContour);
    }
    free(h);
#undef UD_RELEASE
    return DWR_STATUS_OK;
}

/* Builds everything or nothing: *ppstHandle is written only on success, and each failure after the
   handle is allocated frees what was made so far. The host releases the handle with
   DWR_Undistort_InterfaceDestroy. */
int32_t DWR_Undistort_InterfaceInit(const tagDwrUDInitParamSt *pstInitParam, tagDwrUDParamSt **ppstHandle)
{
    if (pstInitParam == NULL || ppstHandle == NULL) {
        UD_LOC(UD_INTERFACE_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    /* Only the low 16 bits count, because the sizes are later passed on in 16-bit fields; a width
       of 65536 becomes 0 and is refused below. */
    const uint32_t width = pstInitParam->uiWidth & 0xFFFFu, height = pstInitParam->uiHeight & 0xFFFFu;
    const uint32_t pitch = pstInitParam->uiPitch & 0xFFFFu;
    const int32_t r = pstInitParam->iRadius;
    /* Below the minimum radius some views would be 0 pixels wide. */
    if (width == 0 || height == 0 || pitch == 0 || r < DWR_RADIUS_MIN || r > DWR_RADIUS_MAX) {
        UD_LOC(UD_INTERFACE_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    /* The centre is given in ten-thousandths of the frame size and rounds down: 5000 of 2880
       columns is column 1440. Signed 64-bit arithmetic lets the distance to the far edge go
       negative when the centre lies beyond it. */
    const int64_t cx = (int64_t)pstInitParam->usCenterX * width / 10000;
    const int64_t cy = (int64_t)pstInitParam->usCenterY * height / 10000;
    /* The circle must fit on all four sides. With 2160 rows and cy at 1080, a radius of 1080 still
       fits and 1081 does not. */
    const int inside = cx >= r && (int64_t)width - cx >= r && cy >= r && (int64_t)height - cy >= r;
    const size_t cells = (size_t)UD_maskSide(r) * (size_t)UD_maskSide(r);

    /* Zeroed memory makes each pointer NULL from the start, which is what lets DWR_UDParamFree run
       after any failed step below. */
    tagDwrUDParamSt *h = calloc(1, sizeof(*h));
    if (h == NULL) {
        UD_LOC(UD_INTERFACE_UNIT);
        return DWR_STATUS_NO_MEMORY;
    }
    /* Room for 2r luma rows; the chroma buffer next holds r rows of U and then r rows of V, each
       half a pitch wide. Pitch 1920 and radius 500 give 1,920,000 and 960,000 bytes. */
    h->pucBandY = ud_alloc_large((size_t)pitch * (size_t)r * 2, 0);
    h->pucBandUV = ud_alloc_large((size_t)pitch * (size_t)r, 0);
    h->pucMask = malloc(cells);
    h->pstSizes = calloc(1, sizeof(*h->pstSizes));
    h->pfAcosTable = calloc(DWR_ACOS_ENTRIES, sizeof(float));
    h->pstPtzWork = calloc(1, sizeof(*h->pstPtzWork));
    h->pstPrWork = calloc(1, sizeof(*h->pstPrWork));
    h->pst360Work = calloc(1, sizeof(*h->pst360Work));
    h->pstContour = calloc(1, sizeof(*h->pstContour));
    h->pucOutY = ud_alloc_large(DWR_OUTPUT_Y_BYTES, 0);
    h->pucOutUV = ud_alloc_large(DWR_OUTPUT_UV_BYTES, 0);
    if (!h->pucBandY || !h->pucBandUV || !h->pucMask || !h->pstSizes || !h->pfAcosTable || !h->pstPtzWork ||
        !h->pstPrWork || !h->pst360Work || !h->pstContour || !h->pucOutY || !h->pucOutUV) {
        UD_LOC(UD_INTERFACE_UNIT);
        DWR_UDParamFree(h);
        return DWR_STATUS_NO_MEMORY;
    }
    memset(h->pucBandY, 0, (size_t)pitch * (size_t)r * 2);
    /* Chroma 128 is neutral, so with luma 0 the untouched band rows read as black. ud_circle_band
       relies on this fill and never clears the band again. */
    memset(h->pucBandUV, 128, (size_t)pitch * (size_t)r);
    memset(h->pucMask, 10, cells);
    memset(h->pucOutY, 0, DWR_OUTPUT_Y_BYTES);
    memset(h->pucOutUV, 128, DWR_OUTPUT_UV_BYTES);

    h->uiRadius = (uint32_t)r;
    /* Truncated to whole pixels: a radius of 1000 gives 636 here and a panorama width of 4000,
       that is r columns for each quarter turn. */
    h->uiFocal = (uint32_t)(r * 2 / DWR_PI);
    h->uiPanoWidth = (uint32_t)(4 * r);
    h->uiCircleInside = inside ? 1 : 0;
    h->iCentreX = (int32_t)cx;
    h->iCentreY = (int32_t)cy;
    h->uiWidth = width;
    h->uiHeight = height;
    h->uiPitch = pitch;

    /* The set-ups in their order; the first that fails ends Init. */
    int32_t rc = UD_sizeInit(pstInitParam, h->pstSizes);
    if (rc == DWR_STATUS_OK)
        rc = UD_acosListInit(h->pfAcosTable, DWR_ACOS_ENTRIES);
    /* Takes the sizes filled in by UD_sizeInit, so it cannot move ahead of that call. */
    if (rc == DWR_STATUS_OK)
        rc = UD_ptzWorkInit(h->pstPtzWork, r, h->pstSizes);
    if (rc == DWR_STATUS_OK)
        rc = UD_prWorkInit(h->pstPrWork, &r);
    if (rc == DWR_STATUS_OK)
        rc = UD_360WorkInit(h->pst360Work, &r);
    if (rc == DWR_STATUS_OK)
        rc = UD_calibInit(h->pstContour);
    if (rc != DWR_STATUS_OK) {
        UD_LOC(UD_INTERFACE_UNIT);
        DWR_UDParamFree(h);
        /* A set-up that ran out of memory says so; any other failure is a failed step. */
        return rc == DWR_STATUS_NO_MEMORY ? DWR_STATUS_NO_MEMORY : DWR_STATUS_FAILED;
    }
    if (ud_accel_create(h) != DWR_STATUS_OK) {
        UD_LOC(UD_INTERFACE_UNIT);
        DWR_UDParamFree(h);
        return DWR_STATUS_NO_MEMORY;
    }
    h->pfnHitCallback = pstInitParam->pfnHitCallback;
    h->pUserData = pstInitParam->pUserData;
    *ppstHandle = h;
    return DWR_STATUS_OK;
}

/* Source planes of the frame's circle band: 2r rows centred on the circle. When the circle lies inside the
 * frame they are the frame's own rows; otherwise the frame is copied into the handle's band buffers, where rows
 * no frame row reaches stay black. */
static void ud_circle_band(tagDwrUDParamSt *h, tagDwrUDFrameSt *pstFrame, UDSourceSt *s)
{
    const int32_t r = (int32_t)h->uiRadius, cy = h->iCentreY, H = (int32_t)h->uiHeight;
    const size_t pitch = h->uiPitch, half = pitch / 2;
    /* The V plane follows the U plane directly, after H / 2 rows of half a pitch, so H must still
       be the full frame height here. */
    const uint8_t *inV = pstFrame->pucUV + half * (size_t)(H / 2);
    s->usWidth = (uint16_t)h->uiWidth;
    s->usPitch = (uint16_t)h->uiPitch;
    s->usHeight = (uint16_t)(2 * r);
    if (h->uiCircleInside) {
        /* Chroma has half the rows of luma: with cy 1080 and r 500 the band starts at luma row 580
           and chroma row 290. Nothing is copied on this path, so the band lives in the host's
           memory. */
        const size_t chromaRow = (size_t)((cy - r) / 2);
        s->pucY = pstFrame->pucY + (size_t)(cy - r) * pitch;
        s->pucU = pstFrame->pucUV + chromaRow * half;
        s->pucV = inV + chromaRow * half;
        return;
    }
    for (int32_t k = 0; k < H; ++k) {
        /* Shifts frame row cy - r to band row 0. With cy 400 and r 500, frame row 0 lands in band
           row 100, rows 0 to 99 keep Init's black, and frame rows from 900 on are skipped. The
           geometry is fixed, so each frame writes the same band rows. */
        const int32_t row = k + r - cy;
        if (row >= 0 && row < 2 * r)
            memcpy(h->pucBandY + (size_t)row * pitch, pstFrame->pucY + (size_t)k * pitch, pitch);
    }
    uint8_t *bandV = h->pucBandUV + half * (size_t)r;
    for (int32_t k = 0; k < H / 2; ++k) {
        const int32_t row = k + (r - cy) / 2;
        if (row >= 0 && row < r) {
            memcpy(h->pucBandUV + (size_t)row * half, pstFrame->pucUV + (size_t)k * half, half);
            memcpy(bandV + (size_t)row * half, inV + (size_t)k * half, half);
        }
    }
    s->pucY = h->pucBandY;
    s->pucU = h->pucBandUV;
    s->pucV = bandV;
}

int32_t DWR_Undistort_InterfaceWork(tagDwrUDParamSt *h, tagDwrUDFrameSt *pstFrame, tagDwrUDResultSt *pstResult)
{
    if (h == NULL || pstFrame == NULL || pstResult == NULL) {
        UD_LOC(UD_INTERFACE_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    if (!h->pst360Work || !h->pstPrWork || !h->pucBandY || !h->pucBandUV || !h->pucOutY || !h->pucOutUV) {
        UD_LOC(UD_INTERFACE_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    if (pstFrame->pucY == NULL || pstFrame->pucUV == NULL || pstFrame->uiWidth < DWR_FRAME_MIN_WIDTH ||
        pstFrame->uiHeight < DWR_FRAME_MIN_HEIGHT || pstFrame->uiPitch < DWR_FRAME_MIN_WIDTH) {
        UD_LOC(UD_INTERFACE_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    /* ud_circle_band computes its offsets from the handle's sizes, not the frame's, so a frame of
       another size would be read at wrong places. */
    if (pstFrame->uiWidth != h->uiWidth || pstFrame->uiHeight != h->uiHeight || pstFrame->uiPitch != h->uiPitch) {
        UD_LOC(UD_INTERFACE_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    /* The result borrows the handle's buffers, the same two on each call, and they are gone after
       Destroy. They are set before the later steps, so a filled result does not by itself mean
       success. */
    pstResult->pucY = h->pucOutY;
    pstResult->pucUV = h->pucOutUV;
    const uint32_t mode = pstFrame->uiDisplayMode;
    if (UD_result_pre_process(pstResult, mode, h->pstSizes) != DWR_STATUS_OK)
        return DWR_STATUS_FAILED;
    if (UD_look_for_id(pstFrame->uiPointer, pstFrame->uiInstallMode, h, pstResult->stWindows) != DWR_STATUS_OK)
        return DWR_STATUS_FAILED;

    UDSourceSt source;
    ud_circle_band(h, pstFrame, &source);
    /* The host's frame record now describes the band: its planes start at the circle's first row
       and its height is 2r. The host must set these fields again before the next call, since the
       size check above compares against Init's height. */
    pstFrame->pucY = (uint8_t *)source.pucY;
    pstFrame->pucUV = (uint8_t *)source.pucU;
    pstFrame->uiHeight = 2 * h->uiRadius;

    if (pstFrame->uiInstallMode != h->uiLastInstall) {
        h->uiDirty = 1;
        h->uiLastInstall = pstFrame->uiInstallMode;
    }
    /* The windows' map rebuilds are left to the compositor's bands, which project the rows they resample. */
    ud_accel_deferring(h, 1);
    int32_t rc = UD_correct_work(&pstFrame->stPtzControl, h, mode);
    /* Switched off before rc is examined, so a failed frame does not leave deferring on. */
    ud_accel_deferring(h, 0);
    if (rc != DWR_STATUS_OK) {
        /* The compositor is not reached on this path, so the rows left to it are still
           unprojected; the handle is settled before returning, as it is after a failed
           composition. */
        ud_accel_settle(h);
        ud_report_text("DWR error: UD_correct_work failed.\n");
        return rc == DWR_STATUS_NO_MEMORY ? DWR_STATUS_NO_MEMORY : DWR_STATUS_FAILED;
    }
    /* Cleared only once the coordinates succeeded; after a failure the flag stays set for the next
       frame. */
    h->uiDirty = 0;
    rc = ud_accel_compose(h, &source, mode, pstFrame->uiInstallMode, pstFrame->sDirectionAngle);
    if (rc != DWR_STATUS_OK) {
        ud_accel_settle(h);
        ud_report_text("DWR error: UD_fill_image failed.\n");
        return rc == DWR_STATUS_NO_MEMORY ? DWR_STATUS_NO_MEMORY : DWR_STATUS_FAILED;
    }
    return DWR_STATUS_OK;
}

/* The handle is passed by value, so the host's own pointer still holds the old address afterwards
   and must not be used again. */
int32_t DWR_Undistort_InterfaceDestroy(tagDwrUDParamSt *h)
{
    if (h == NULL) {
        UD_LOC(UD_INTERFACE_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    if (DWR_UDParamFree(h) != DWR_STATUS_OK) {
        ud_report_text("DWR error: DWR_UDParamFree failed.\n");
        return DWR_STATUS_FAILED;
    }
    return DWR_STATUS_OK;
}

int32_t DWR_Undistort_GetVersion(char *pcVersion)
{
    if (pcVersion == NULL) {
        UD_LOC(UD_INTERFACE_UNIT);
        return DWR_STATUS_BAD_ARG;
    }
    /* Copies the whole array, so the host's buffer needs room for DWR_VERSION_LENGTH + 1 bytes
       however short the text is. */
    memcpy(pcVersion, kVersion, sizeof(kVersion));
    return DWR_STATUS_OK;
}
