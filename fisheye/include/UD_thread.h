/*
 * Banded twins of libfovella's table builders and fill kernels. Each twin splits the rows of its output into
 * four bands (bands 0 to 2 get rows/4 rows each, band 3 the rest) and runs them on four threads, one band
 * function per thread; the results equal those of the single-threaded routines in UD.h, except the
 * projection band (SSE2, single precision), whose offsets may differ from UD_find_angle's by one.
 *
 * The twins answer 0, or 3 for a refused argument. Their band records live on the caller's stack, so a call
 * never ends half-drawn for want of memory; a band whose thread cannot start runs in the calling thread.
 */
#ifndef DWR_UD_THREAD_H
#define DWR_UD_THREAD_H

#include "UD.h"

#include <emmintrin.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DWR_BANDS 4

/* ---- Band records ---------------------------------------------------------------------------------- */

typedef struct UDXyzBandSt
{
    int32_t iColStart;
    int32_t iColEnd;
    int16_t sWidth;
    int32_t iRowStart;
    int32_t iRowEnd;
    int16_t sHeight;
    float fFocal;  /* f */
    float fZoomed; /* F, the zoomed focal length */
    int16_t *psX;
    int16_t *psY;
    int16_t *psZ;
} UDXyzBandSt;

typedef struct UDAngleBandSt
{
    const float *pfRotation;
    const int16_t *psSphereX; /* advanced to the band's first row */
    const int16_t *psSphereY;
    const int16_t *psSphereZ;
    int16_t *psOffsetX; /* advanced to the band's first output */
    int16_t *psOffsetY;
    int32_t iWidth;
    int32_t iRows;
    int32_t iStride;
    uint16_t usRadius;
    const float *pfAcosTable;
} UDAngleBandSt;

typedef struct UDPanoPointBandSt
{
    int32_t iColStart;
    int32_t iColEnd;
    int32_t iHalfWidth;
    int32_t iRowStart;
    int32_t iRowEnd;
    int32_t iHalfHeight;
    int32_t iTiltOffset; /* d, the zoomed centre row */
    float fCosPhi;
    float fSinPhi;
    float fZoomed;
    int16_t *psMapX;
    int16_t *psMapY;
    int32_t iRowLength;
    uint16_t usFocal;
} UDPanoPointBandSt;

/* Planes of one source and one destination, shared by the fill bands. */
typedef struct UDPlanesSt
{
    const uint8_t *pucSrcY;
    const uint8_t *pucSrcU;
    const uint8_t *pucSrcV;
    uint8_t *pucDstY;
    uint8_t *pucDstU;
    uint8_t *pucDstV;
    uint16_t usSrcPitch;
    uint16_t usSrcWidth;  /* columns of the source image; beyond them a position is black */
    uint16_t usSrcHeight; /* rows of the source image */
    uint16_t usDstPitch;
} UDPlanesSt;

typedef struct UDOriginBandSt
{
    int32_t iColStart;
    int32_t iColEnd;
    uint16_t usHalfWidth;
    int32_t iRowStart;
    int32_t iRowEnd;
    uint16_t usHalfHeight;
    int32_t iCentreX;
    int32_t iCentreY;
    UDPlanesSt stPlanes;
    int32_t iRadius;
    uint16_t usCircle; /* m, the radius of the circle in the view */
} UDOriginBandSt;

typedef struct UDPtzBandSt
{
    int32_t iColStart;
    int32_t iColEnd;
    int32_t iRowStart;
    int32_t iRowEnd;
    int32_t iCentreX;
    int32_t iCentreY;
    const int16_t *psColCursor; /* table entry of the band's first pixel */
    const int16_t *psRowCursor;
    UDPlanesSt stPlanes;
    int32_t iRotate; /* 1: the band walks the tables backwards */
} UDPtzBandSt;

typedef struct UDWallBandSt
{
    int32_t iColStart;
    int32_t iColEnd;
    int32_t iRowStart;
    int32_t iRowEnd;
    uint16_t usRadius;
    uint16_t usRadius08; /* trunc(0.8 R) */
    uint16_t usMapWidth; /* 2R */
    uint16_t usMapHeight;
    int32_t iCentreX;
    int32_t iCentreY;
    const int16_t *psMapCol;
    const int16_t *psMapRow;
    const int16_t *psWallX;
    const int16_t *psWallY;
    int32_t iWidth; /* row length of the map-column and map-row tables */
    UDPlanesSt stPlanes;
} UDWallBandSt;

typedef struct UDPanoFillBandSt
{
    int32_t iColStart;
    int32_t iColEnd;
    int32_t iRowStart;
    int32_t iRowEnd;
    int32_t iCentreX;
    int32_t iCentreY;
    uint32_t uiTablePitch; /* F */
    const int16_t *psU;
    const int16_t *psV;
    uint16_t usWidth;      /* W */
    uint32_t uiTableWidth; /* D */
    uint16_t usHeight;     /* H */
    int32_t iTableHeight;  /* E */
    UDPlanesSt stPlanes;
    int32_t iRotate;
} UDPanoFillBandSt;

/* ---- Band functions (argument: the band record; result: null) ----------------------------------------- */
DWR_API void *Thread_get_ptz_xyz(void *pvBand);
DWR_API void *Thread_find_angle(void *pvBand);
DWR_API void *Thread_find_point_inPano(void *pvBand);
DWR_API void *Thread_origin_fill(void *pvBand);
DWR_API void *Thread_ptz_fill(void *pvBand);
DWR_API void *Thread_wall_ptz_fill(void *pvBand);
DWR_API void *Thread_pr_360_fill(void *pvBand);

/* ---- Twins -------------------------------------------------------------------------------------------- */
DWR_API int32_t UD_get_ptz_xyz_thread(int16_t *psX, int16_t *psY, int16_t *psZ, int16_t sWidth, int16_t sHeight,
                                      int16_t sZoom, float fFocal);
DWR_API int32_t UD_find_angle_thread(tagDwrAngleWorkParmSt *pstWork, int32_t iWidth, int32_t iHeight, int32_t iStride,
                                     uint16_t usRadius, const float *pfAcosTable);
DWR_API int32_t UD_find_point_inPano_thread(tagDwrPanoPointWorkSt *pstWork, int32_t iWidth, int32_t iHeight,
                                            uint16_t usFocal);
DWR_API int32_t UD_origin_fill_thread(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, uint32_t uiCentreX,
                                      uint32_t uiCentreY, int32_t iRadius, int32_t iCrop, tagDwrAreaMaskSt *pstMask,
                                      const tagCorrectContourSt *pstContour);
DWR_API int32_t UD_ptz_fill_thread(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst,
                                   const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate, tagDwrAreaMaskSt *pstMask,
                                   tagTTTTmpTrySt *pstTry);
DWR_API int32_t UD_wall_ptz_fill_thread(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, const int16_t *psMapCol,
                                        const int16_t *psMapRow, const tagDwrPicDataCoordsSt *pstWall,
                                        tagDwrAreaMaskSt *pstMask, tagTTTTmpTrySt *pstTry);
DWR_API int32_t UD_pr_360_fill_thread(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst,
                                      const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate, int32_t iKind,
                                      int32_t iRotation, tagDwrAreaMaskSt *pstMask,
                                      const tagCorrectContourSt *pstContour);

/* ---- SSE2 lane helpers standing in for SSE4.1 instructions --------------------------------------------- */
/* Sign-extends the four low signed 16-bit lanes to 32 bits. */
DWR_API __m128i DEF1_mm_cvtepi16_epi32(__m128i v);
/* Lane-wise signed maximum and minimum of four 32-bit lanes. */
DWR_API __m128i DEF1_mm_max_epi32(__m128i a, __m128i b);
DWR_API __m128i DEF1_mm_min_epi32(__m128i a, __m128i b);

#ifdef __cplusplus
}
#endif

#endif /* DWR_UD_THREAD_H */
