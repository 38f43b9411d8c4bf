/*
 * The projection model: an equidistant fisheye (a ray at angle theta from the axis lands f * theta pixels
 * from the circle centre) seen through virtual pinhole cameras with a pan, a tilt and five zoom levels, and
 * through views on the cylindrical wall panorama. These routines compute tables only; the fill kernels read
 * them. The banded twins in UD_thread.c produce the same values (the projection band within one pixel).
 */
#include "UD_internal.h"

#include <math.h>
#include <stdlib.h>

int32_t UD_calculate_rotation_inv(float fPan, float fTilt, float *pfMatrix)
{
    if (pfMatrix == NULL) {
        ud_report_location(UD_UNIT, 74);
        return DWR_STATUS_BAD_ARG;
    }
    const float sa = (float)sin((double)fPan), ca = (float)cos((double)fPan);
    const float sb = (float)sin((double)fTilt), cb = (float)cos((double)fTilt);
    pfMatrix[0] = ca * cb;
    pfMatrix[1] = -sa;
    pfMatrix[2] = ca * sb;
    pfMatrix[3] = sa * cb;
    pfMatrix[4] = ca;
    pfMatrix[5] = sa * sb;
    pfMatrix[6] = -sb;
    pfMatrix[7] = 0.0f;
    pfMatrix[8] = cb;
    return DWR_STATUS_OK;
}

int32_t UD_get_ptz_xyz(int16_t *psX, int16_t *psY, int16_t *psZ, int16_t sWidth, int16_t sHeight, int16_t sZoom,
                       float fFocal)
{
    if (psX == NULL || psY == NULL || psZ == NULL) {
        ud_report_location(UD_UNIT, 117);
        return DWR_STATUS_BAD_ARG;
    }
    /* One band over the whole table: the band function holds the per-entry rule. */
    UDXyzBandSt band = {0, sWidth, sWidth, 0, sHeight, sHeight, fFocal, 0.0f, psX, psY, psZ};
    band.fZoomed = (float)((double)fFocal + (double)(fFocal * (float)(sZoom - 3)) * 0.18);
    Thread_get_ptz_xyz(&band);
    return DWR_STATUS_OK;
}

void UD_find_angle(tagDwrAngleWorkParmSt *pstWork, int32_t iWidth, int32_t iHeight, int32_t iStride, uint16_t usRadius,
                   const float *pfAcosTable)
{
    const float f = (float)((double)(float)(2 * usRadius) / DWR_PI);
    const float f2 = f * f;
    const float s = 10000.0f / f;
    const float g = (float)(s * 0.0001);
    const float lo = (float)(1 - (int32_t)usRadius), hi = (float)((int32_t)usRadius - 1);
    const float *m = pstWork->rotation;
    const int32_t blocksPerRow = iWidth / 8;
    const int32_t blocks = (int32_t)(((int64_t)iWidth * iHeight) / 8);
    int16_t *outX = pstWork->offsetX, *outY = pstWork->offsetY;
    int32_t row = 0, blockInRow = 0;
    for (int32_t blk = 0; blk < blocks; ++blk) {
        const size_t in = (size_t)row * (size_t)iStride + (size_t)blockInRow * 8;
        for (int32_t l = 0; l < 8; ++l) {
            const float x = pstWork->sphereX[in + l], y = pstWork->sphereY[in + l], z = pstWork->sphereZ[in + l];
            const float a = (x * m[0] + y * m[1] + z * m[2]) * 0.1f;
            const float b = (x * m[3] + y * m[4] + z * m[5]) * 0.1f;
            float c = (x * m[6] + y * m[7] + z * m[8]) * 0.1f;
            c = f > c ? c : f;
            const float theta = pfAcosTable[ud_acos_index(c * s)];
            const float d2 = f2 - c * c;
            float u = 0.0f, v = 0.0f;
            /* A ray on the axis has no direction in the image: it lands on the centre. */
            if (d2 > 0.0f) {
                const float t = (float)(-(double)theta / (sqrt((double)d2) * (double)g));
                u = truncf(t * a);
                v = truncf(t * b);
            }
            u = !(u > lo) ? lo : (!(u < hi) ? hi : u);
            v = !(v > lo) ? lo : (!(v < hi) ? hi : v);
            outX[l] = (int16_t)u;
            outY[l] = (int16_t)v;
        }
        outX += 8;
        outY += 8;
        if (++blockInRow == blocksPerRow) {
            blockInRow = 0;
            ++row;
        }
    }
}

void ud_pano_point_column(int32_t x, float fCosPhi, float fSinPhi, int32_t iZoomedInt, uint16_t usFocal,
                          int16_t *psMapX, double *pdNorm)
{
    const float p = fCosPhi * (float)x - fSinPhi * (float)iZoomedInt;
    const float q = fSinPhi * (float)x + fCosPhi * (float)iZoomedInt;
    *psMapX = ud_trunc_i16(atan2((double)p, (double)q) * (double)usFocal);
    *pdNorm = sqrt((double)(p * p + q * q));
}

void UD_find_point_inPano(tagDwrPanoPointWorkSt *pstWork, int32_t iWidth, int32_t iHeight, uint16_t usFocal)
{
    if (pstWork == NULL) {
        ud_report_location(UD_UNIT, 511);
        return;
    }
    const double z = 1 + 0.18 * (pstWork->zoomLevel - 3);
    const float F = (float)((double)usFocal + (double)usFocal * 0.18 * (pstWork->zoomLevel - 3));
    const float phi = (float)pstWork->centreX / (float)usFocal;
    UDPanoPointBandSt band = {0,
                              iWidth,
                              iWidth / 2,
                              0,
                              iHeight,
                              iHeight / 2,
                              ud_trunc_i32(pstWork->centreY * z),
                              (float)cos((double)phi),
                              (float)sin((double)phi),
                              F,
                              pstWork->mapX,
                              pstWork->mapY,
                              iWidth,
                              usFocal};
    Thread_find_point_inPano(&band);
}
