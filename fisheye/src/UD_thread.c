/*
 * Band functions and the banded twins of the table builders and fill kernels. A twin checks its arguments
 * like its single-threaded counterpart, computes what is per call, hands four band records (on its stack) to
 * the band runner and does its own bookkeeping (window centre, corners, direction test, outline and coverage
 * mask) in the calling thread while the bands copy pixels. Only the calling thread writes the coverage mask.
 */
#include "UD_internal.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* ---- Lane helpers -------------------------------------------------------------------------------------- */

static inline __m128i ud_cvtepi16_epi32(__m128i v)
{
    /* Unpacking v with itself puts each of the low four values in the upper half of a 32-bit lane,
       and the arithmetic shift brings it down with its sign: 0xFFFE becomes 0xFFFEFFFE, then
       0xFFFFFFFE, which is still -2. The upper four values are ignored, so callers move them down
       first. */
    return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
}

/* SSE2 has no signed 32-bit maximum, so the comparison yields a mask of all ones or all zeros per
   lane, and the two AND terms pick a or b by it. Equal lanes take b, which is the same value. */
static inline __m128i ud_max_epi32(__m128i a, __m128i b)
{
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}

/* The same mask selection as ud_max_epi32 with the comparison turned round; the andnot term
   supplies b wherever a is not smaller. */
static inline __m128i ud_min_epi32(__m128i a, __m128i b)
{
    const __m128i less = _mm_cmplt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
}

/* Externally visible wrapper; the band functions use the static inline form directly, so both
   names must keep the same result. */
__m128i DEF1_mm_cvtepi16_epi32(__m128i v)
{
    return ud_cvtepi16_epi32(v);
}

__m128i DEF1_mm_max_epi32(__m128i a, __m128i b)
{
    return ud_max_epi32(a, b);
}

__m128i DEF1_mm_min_epi32(__m128i a, __m128i b)
{
    return ud_min_epi32(a, b);
}

/* ---- Band functions --------------------------------------------------------------------------------------- */

void *Thread_get_ptz_xyz(void *pvBand)
{
    /* Builds one ray per output pixel. The pixel's distance from the picture centre gives the
       angle theta from the axis, its direction gives phi, and the pair is turned into a point on a
       sphere of radius fFocal. Zoom enters through fZoomed in theta only, so it changes where a
       ray points but not its length. */
    const UDXyzBandSt *b = pvBand;
    const float halfH = b->sHeight / 2.0f, halfW = b->sWidth / 2.0f;
    const float halfPi = (float)(DWR_PI / 2);
    const double f = b->fFocal;
    for (int32_t i = b->iRowStart; i < b->iRowEnd; ++i) {
        /* x counts rows upward from the centre and y counts columns leftward. With a height of
           480, row 0 has x = 240 and row 240 has x = 0; an odd height gives halves and never
           reaches exactly 0. */
        const float x = halfH - (float)i;
        const size_t row = (size_t)i * (size_t)b->sWidth;
        for (int32_t j = b->iColStart; j < b->iColEnd; ++j) {
            const float y = halfW - (float)j;
            float phi;
            /* On the middle row the angle is set by the sign of y alone. At the exact centre y is
               0 too and phi comes out as -halfPi, which does no harm: theta is 0 there, so the
               sine that multiplies both phi terms is 0. */
            if (x == 0.0f)
                phi = y > 0.0f ? halfPi : -halfPi;
            else
                phi = (float)atan2((double)y, (double)x);
            /* A pixel 300 away from the centre with fZoomed = 300 gives a theta of 45 degrees; a
               larger fZoomed gives smaller angles and so a narrower view. */
            const float theta = (float)atan(sqrt((double)(x * x + y * y)) / (double)b->fZoomed);
            const double st = sin((double)theta);
            /* Coordinates are stored in tenths to keep one decimal in an int16: f = 300, theta 45
               degrees and phi 0 give 2121. The projections multiply by 0.1 to undo this. The focal
               length has to stay at or below 3276 for f * 10 to fit. */
            b->psX[row + j] = ud_trunc_i16(f * st * cos((double)phi) * 10);
            b->psY[row + j] = ud_trunc_i16(f * st * sin((double)phi) * 10);
            b->psZ[row + j] = ud_trunc_i16(f * cos((double)theta) * 10);
        }
    }
    return NULL;
}

/* Four lanes of the projection: offsets u and v of rays (x, y, z). The table index is formed exactly as in the
 * scalar projection (same products, same scale), so both read the same arccosine; the length of (a, b) comes
 * from a refined reciprocal square root instead of a root and a division, which moves an offset by at most one
 * pixel. Out-of-range and undefined values are limited in float, before the conversion, as the scalar does. */
static inline void ud_project4(__m128 x, __m128 y, __m128 z, const __m128 *m, __m128 f, __m128 f2, __m128 s,
                               __m128 invG, __m128 lo, __m128 hi, const float *pfAcos, __m128i *pu, __m128i *pv)
{
    /* Takes the sphere samples back from tenths to whole units, the counterpart of the factor 10
       in Thread_get_ptz_xyz. */
    const __m128 tenth = _mm_set1_ps(0.1f);
    const __m128 a =
        _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m[0]), _mm_mul_ps(y, m[1])), _mm_mul_ps(z, m[2])), tenth);
    const __m128 b =
        _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m[3]), _mm_mul_ps(y, m[4])), _mm_mul_ps(z, m[5])), tenth);
    __m128 c = _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m[6]), _mm_mul_ps(y, m[7])), _mm_mul_ps(z, m[8])), tenth);
    /* Rounding of the samples can push the axis component slightly above the sphere radius f.
       Without this limit d2 would turn negative and the table index would run beyond its scale. */
    c = _mm_min_ps(c, f);
    /* Table index limited to the table in float, as the scalar projection does: a ray past the horizon
     * (negative c) reads the rim, an undefined one the rim too. */
    const __m128 scaled =
        _mm_min_ps(_mm_max_ps(_mm_mul_ps(c, s), _mm_setzero_ps()), _mm_set1_ps((float)(DWR_ACOS_ENTRIES - 1)));
    const __m128i index = _mm_cvttps_epi32(scaled);
    /* SSE2 cannot load from four separate addresses, so the indices pass through memory and the
       table is read one lane at a time. The aligned store needs the 16-byte alignment. */
    int32_t at[4] __attribute__((aligned(16)));
    _mm_store_si128((__m128i *)at, index);
    const __m128 theta = _mm_setr_ps(pfAcos[at[0]], pfAcos[at[1]], pfAcos[at[2]], pfAcos[at[3]]);
    /* The squared length of (a, b) follows from the ray having length f, so a and b need not be
       squared. This holds only while the samples lie on a sphere whose radius matches f. */
    const __m128 d2 = _mm_sub_ps(f2, _mm_mul_ps(c, c));
    /* A ray on the axis (no room left for a direction) lands on the centre. */
    const __m128 onImage = _mm_cmpgt_ps(d2, _mm_setzero_ps());
    /* The estimate has about 12 good bits and the next line refines it with one Newton step. For
       d2 = 0 it is infinite and the step turns it into NaN; the AND with onImage then clears those
       bits, so k becomes 0. */
    __m128 r = _mm_rsqrt_ps(d2);
    r = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), r), _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_mul_ps(d2, r), r)));
    /* theta * invG is the distance from the image centre and r divides by the length of (a, b), so
       multiplying a and b by k gives a vector of that distance in their direction. */
    const __m128 k = _mm_and_ps(_mm_mul_ps(_mm_mul_ps(theta, r), invG), onImage);
    /* Both components are negated, so the offsets point opposite to (a, b). ud_pan_band puts the
       same sign into its stored P and Q. */
    const __m128 u = _mm_sub_ps(_mm_setzero_ps(), _mm_mul_ps(k, a)), v = _mm_sub_ps(_mm_setzero_ps(), _mm_mul_ps(k, b));
    *pu = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(u, lo), hi));
    *pv = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, lo), hi));
}

void *Thread_find_angle(void *pvBand)
{
    /* Projects rows of sphere samples to source offsets, eight samples per step. The sphere and
       offset pointers already address the first row of the band, so the row loop starts from 0. */
    const UDAngleBandSt *b = pvBand;
    /* fs is the sphere radius at which a quarter turn covers the image radius: for usRadius = 500
       it is about 318.3, and 318.3 * pi / 2 = 500. The distance from the centre thus grows in
       proportion to the angle. */
    const float fs = (float)((double)(float)(2 * b->usRadius) / DWR_PI);
    /* The same scale as the scalar projection, so both read the same table entry. */
    const float ss = 10000.0f / fs;
    const __m128 f = _mm_set1_ps(fs), f2 = _mm_set1_ps(fs * fs), s = _mm_set1_ps(ss);
    /* ss * 0.0001 is 1 / fs, so invG is fs again up to rounding. It turns an angle in radians into
       pixels. */
    const __m128 invG = _mm_set1_ps((float)(1.0 / (double)(float)(ss * 0.0001)));
    /* Offsets are kept strictly inside the radius: usRadius = 500 gives -499 to 499. They fit the
       int16 output for any radius up to 32768; above that the packing would saturate them. */
    const __m128 hi = _mm_set1_ps((float)((int32_t)b->usRadius - 1)),
                 lo = _mm_set1_ps((float)(1 - (int32_t)b->usRadius));
    __m128 m[9];
    for (int n = 0; n < 9; ++n)
        m[n] = _mm_set1_ps(b->pfRotation[n]);
    /* Only full blocks of eight are projected; a width below 8 has none, so the function leaves
       before touching any sample. */
    const int32_t blocksPerRow = b->iWidth / 8;
    if (blocksPerRow == 0)
        return NULL;
    /* The output cursors advance over full blocks only and are not reset per row, while callers
       place each band at iWidth times its first row. The two agree only when iWidth is a multiple
       of 8. The input has its own stride and is addressed afresh for each row. */
    int16_t *outX = b->psOffsetX, *outY = b->psOffsetY;
    for (int32_t row = 0; row < b->iRows; ++row) {
        const size_t in = (size_t)row * (size_t)b->iStride;
        for (int32_t blk = 0; blk < blocksPerRow; ++blk) {
            const size_t at = in + (size_t)blk * 8;
            const __m128i x8 = _mm_loadu_si128((const __m128i *)(b->psSphereX + at));
            const __m128i y8 = _mm_loadu_si128((const __m128i *)(b->psSphereY + at));
            const __m128i z8 = _mm_loadu_si128((const __m128i *)(b->psSphereZ + at));
            __m128i u0, v0, u1, v1;
            ud_project4(_mm_cvtepi32_ps(ud_cvtepi16_epi32(x8)), _mm_cvtepi32_ps(ud_cvtepi16_epi32(y8)),
                        _mm_cvtepi32_ps(ud_cvtepi16_epi32(z8)), m, f, f2, s, invG, lo, hi, b->pfAcosTable, &u0, &v0);
            /* The widening helper reads the low four lanes only, so the upper half of each
               register is moved down for the second call. */
            ud_project4(_mm_cvtepi32_ps(ud_cvtepi16_epi32(_mm_unpackhi_epi64(x8, x8))),
                        _mm_cvtepi32_ps(ud_cvtepi16_epi32(_mm_unpackhi_epi64(y8, y8))),
                        _mm_cvtepi32_ps(ud_cvtepi16_epi32(_mm_unpackhi_epi64(z8, z8))), m, f, f2, s, invG, lo, hi,
                        b->pfAcosTable, &u1, &v1);
            /* Packing puts the first four results in the low half and the next four in the high
               half, which keeps the column order of the input. */
            _mm_storeu_si128((__m128i *)outX, _mm_packs_epi32(u0, u1));
            _mm_storeu_si128((__m128i *)outY, _mm_packs_epi32(v0, v1));
            outX += 8;
            outY += 8;
        }
    }
    return NULL;
}

/* ---- Pan-only changes ---------------------------------------------------------------------------------------

 * The view rotation is Rz(pan) * Ry(tilt): the component along the axis, the arccosine and the length of (a, b)
 * do not depend on the pan, and (a, b) is (p, q) turned by the pan, with p = (x cos tilt + z sin tilt) / 10 and
 * q = y / 10. A projection that keeps P = -k p and Q = -k q per sample (k the factor from the rim distance to
 * the offset) answers any later pan of the same tilt and zoom with one turn: u = P cos pan - Q sin pan,
 * v = P sin pan + Q cos pan. The offsets stay within one pixel of UD_find_angle's. */
void *ud_pan_band(void *pvBand)
{
    /* Runs in one of two modes on the same record. The full mode projects the sphere samples,
       stores P and Q and turns them by the pan; the turn-only mode starts from P and Q left by an
       earlier full run over the same rows. */
    const UDPanBandSt *pb = pvBand;
    const UDAngleBandSt *b = &pb->stAngle;
    const __m128 ca = _mm_set1_ps(pb->fCosPan), sa = _mm_set1_ps(pb->fSinPan);
    const __m128 hi = _mm_set1_ps((float)((int32_t)b->usRadius - 1)),
                 lo = _mm_set1_ps((float)(1 - (int32_t)b->usRadius));
    const int32_t blocksPerRow = b->iWidth / 8;
    int16_t *outX = b->psOffsetX, *outY = b->psOffsetY;
    float *P = pb->pfP, *Q = pb->pfQ;
    /* This branch reads neither the sphere samples, the rotation nor the arccosine table, so a
       change of tilt, zoom, radius or size needs a full run first, or the old P and Q would be
       turned. */
    if (pb->iTurnOnly) {
        /* P, Q and both outputs are packed without gaps, so the rows can be walked as one flat run
           of blocks. */
        for (int32_t n = 0; n < b->iRows * blocksPerRow; ++n, P += 8, Q += 8, outX += 8, outY += 8) {
            __m128i u[2], v[2];
            for (int half = 0; half < 2; ++half) {
                const __m128 p = _mm_loadu_ps(P + 4 * half), q = _mm_loadu_ps(Q + 4 * half);
                /* With the pan at 90 degrees (cosine 0, sine 1), P = 30 and Q = 40 give u = -40
                   and v = 30. */
                const __m128 fu = _mm_sub_ps(_mm_mul_ps(ca, p), _mm_mul_ps(sa, q));
                const __m128 fv = _mm_add_ps(_mm_mul_ps(sa, p), _mm_mul_ps(ca, q));
                u[half] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(fu, lo), hi));
                v[half] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(fv, lo), hi));
            }
            _mm_storeu_si128((__m128i *)outX, _mm_packs_epi32(u[0], u[1]));
            _mm_storeu_si128((__m128i *)outY, _mm_packs_epi32(v[0], v[1]));
        }
        return NULL;
    }
    const float fs = (float)((double)(float)(2 * b->usRadius) / DWR_PI);
    const float ss = 10000.0f / fs;
    const __m128 f = _mm_set1_ps(fs), f2 = _mm_set1_ps(fs * fs), s = _mm_set1_ps(ss);
    const __m128 invG = _mm_set1_ps((float)(1.0 / (double)(float)(ss * 0.0001)));
    const __m128 tenth = _mm_set1_ps(0.1f);
    /* Only the third row of the rotation is read here; the first two rows are replaced by the tilt
       terms and the turn by the pan. */
    const __m128 m6 = _mm_set1_ps(b->pfRotation[6]), m7 = _mm_set1_ps(b->pfRotation[7]);
    const __m128 m8 = _mm_set1_ps(b->pfRotation[8]);
    const __m128 cb = _mm_set1_ps(pb->fCosTilt), sb = _mm_set1_ps(pb->fSinTilt);
    for (int32_t row = 0; row < b->iRows; ++row) {
        const size_t in = (size_t)row * (size_t)b->iStride;
        for (int32_t blk = 0; blk < blocksPerRow; ++blk, P += 8, Q += 8, outX += 8, outY += 8) {
            const size_t at8 = in + (size_t)blk * 8;
            const __m128i x8 = _mm_loadu_si128((const __m128i *)(b->psSphereX + at8));
            const __m128i y8 = _mm_loadu_si128((const __m128i *)(b->psSphereY + at8));
            const __m128i z8 = _mm_loadu_si128((const __m128i *)(b->psSphereZ + at8));
            __m128i u[2], v[2];
            for (int half = 0; half < 2; ++half) {
                const __m128i xs = half ? _mm_unpackhi_epi64(x8, x8) : x8, ys = half ? _mm_unpackhi_epi64(y8, y8) : y8;
                const __m128i zs = half ? _mm_unpackhi_epi64(z8, z8) : z8;
                const __m128 x = _mm_cvtepi32_ps(ud_cvtepi16_epi32(xs)), y = _mm_cvtepi32_ps(ud_cvtepi16_epi32(ys));
                const __m128 z = _mm_cvtepi32_ps(ud_cvtepi16_epi32(zs));
                /* The axis component exactly as the full projection forms it, so both read the same arccosine. */
                __m128 c =
                    _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m6), _mm_mul_ps(y, m7)), _mm_mul_ps(z, m8)), tenth);
                c = _mm_min_ps(c, f);
                const __m128 scaled = _mm_min_ps(_mm_max_ps(_mm_mul_ps(c, s), _mm_setzero_ps()),
                                                 _mm_set1_ps((float)(DWR_ACOS_ENTRIES - 1)));
                int32_t at[4] __attribute__((aligned(16)));
                _mm_store_si128((__m128i *)at, _mm_cvttps_epi32(scaled));
                const float *acos = b->pfAcosTable;
                const __m128 theta = _mm_setr_ps(acos[at[0]], acos[at[1]], acos[at[2]], acos[at[3]]);
                /* The same root and mask steps as in ud_project4. A change to one has to be made
                   in the other, or full and pan-only views of the same position would drift apart. */
                const __m128 d2 = _mm_sub_ps(f2, _mm_mul_ps(c, c));
                const __m128 onImage = _mm_cmpgt_ps(d2, _mm_setzero_ps());
                __m128 r = _mm_rsqrt_ps(d2);
                r = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), r),
                               _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_mul_ps(d2, r), r)));
                const __m128 k = _mm_and_ps(_mm_mul_ps(_mm_mul_ps(theta, r), invG), onImage);
                const __m128 p = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(x, cb), _mm_mul_ps(z, sb)), tenth);
                const __m128 q = _mm_mul_ps(y, tenth);
                const __m128 pk = _mm_sub_ps(_mm_setzero_ps(), _mm_mul_ps(k, p));
                const __m128 qk = _mm_sub_ps(_mm_setzero_ps(), _mm_mul_ps(k, q));
                /* P and Q are stored before any limiting. The limits apply to u and v after the
                   turn, and a value cut off here would give wrong offsets for a later pan. */
                _mm_storeu_ps(P + 4 * half, pk);
                _mm_storeu_ps(Q + 4 * half, qk);
                /* The same turn as in the turn-only branch, so a full run and a later turn to the
                   same pan produce equal offsets. */
                const __m128 fu = _mm_sub_ps(_mm_mul_ps(ca, pk), _mm_mul_ps(sa, qk));
                const __m128 fv = _mm_add_ps(_mm_mul_ps(sa, pk), _mm_mul_ps(ca, qk));
                u[half] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(fu, lo), hi));
                v[half] = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(fv, lo), hi));
            }
            _mm_storeu_si128((__m128i *)outX, _mm_packs_epi32(u[0], u[1]));
            _mm_storeu_si128((__m128i *)outY, _mm_packs_epi32(v[0], v[1]));
        }
    }
    return NULL;
}

void *Thread_find_point_inPano(void *pvBand)
{
    /* Works through the columns in chunks and runs all rows of the band within each chunk, so the
       costly column terms are computed once per band and column rather than once per pixel. */
    const UDPanoPointBandSt *b = pvBand;
    enum
    {
        /* Bounds the two stack arrays to 2560 bytes whatever the map width. A width of 1000 is
           handled as three chunks of 256 and one of 232. */
        CHUNK = 256
    };
    int16_t mapX[CHUNK];
    double norm[CHUNK];
    /* The column step takes the zoomed focal length cut to an integer, whereas the row term below
       uses the plain focal length. */
    const int32_t Fi = ud_trunc_i32(b->fZoomed);
    const float f = (float)b->usFocal;
    for (int32_t j0 = b->iColStart; j0 < b->iColEnd; j0 += CHUNK) {
        const int32_t n = (b->iColEnd - j0) < CHUNK ? (b->iColEnd - j0) : CHUNK;
        /* mapX and the ray length depend on the column only. */
        for (int32_t c = 0; c < n; ++c)
            ud_pano_point_column(j0 + c - b->iHalfWidth, b->fCosPhi, b->fSinPhi, Fi, b->usFocal, &mapX[c], &norm[c]);
        for (int32_t i = b->iRowStart; i < b->iRowEnd; ++i) {
            /* The product is formed in float and only then widened. ud_wall_rows does the same,
               which keeps the two ways of building the map in agreement. */
            const double lift = (double)(f * (float)(i - b->iHalfHeight + b->iTiltOffset));
            /* Rows are spaced by the full row length of the map, not by the column range of the
               band. */
            const size_t row = (size_t)i * (size_t)b->iRowLength + (size_t)j0;
            for (int32_t c = 0; c < n; ++c) {
                b->psMapX[row + c] = mapX[c];
                b->psMapY[row + c] = ud_trunc_i16(lift / norm[c]);
            }
        }
    }
    return NULL;
}

void *Thread_origin_fill(void *pvBand)
{
    /* Computes the source position of each destination pixel on the fly instead of reading it from
       a table, so a band needs nothing but its row and column ranges and the shared settings. */
    const UDOriginBandSt *b = pvBand;
    for (int32_t i = b->iRowStart; i < b->iRowEnd; ++i)
        for (int32_t j = b->iColStart; j < b->iColEnd; ++j) {
            int32_t x = -1, y = -1;
            ud_origin_source(b, i, j, &x, &y);
            ud_copy_pixel(&b->stPlanes, i, j, x, y);
        }
    return NULL;
}

void *Thread_ptz_fill(void *pvBand)
{
    /* Walks the offset tables with two running cursors that are never reset at a row end. A band
       must therefore span full rows, and its cursors must start at the entry of its first pixel. */
    const UDPtzBandSt *b = pvBand;
    /* With iRotate set, the tables are read backwards, which reverses rows and columns together
       and so turns the picture by 180 degrees. */
    const ptrdiff_t step = b->iRotate ? -1 : 1;
    const int16_t *U = b->psColCursor, *V = b->psRowCursor;
    for (int32_t i = b->iRowStart; i < b->iRowEnd; ++i)
        for (int32_t j = b->iColStart; j < b->iColEnd; ++j) {
            /* The row offset is subtracted, so positive values lie above the centre: iCentreY =
               500 and an offset of 20 read row 480. Thread_pr_360_fill adds its row offset
               instead. */
            ud_copy_pixel(&b->stPlanes, i, j, b->iCentreX + *U, b->iCentreY - *V);
            U += step;
            V += step;
        }
    return NULL;
}

void *Thread_wall_ptz_fill(void *pvBand)
{
    /* Looks up each pixel by its index in the whole picture, so unlike Thread_ptz_fill a band
       could start anywhere without a prepared cursor. */
    const UDWallBandSt *b = pvBand;
    for (int32_t i = b->iRowStart; i < b->iRowEnd; ++i)
        for (int32_t j = b->iColStart; j < b->iColEnd; ++j) {
            /* t and u only receive the further results of ud_wall_source; the copy has no use for
               them. */
            int32_t x = -1, y = -1, t, u;
            ud_wall_source(b, (size_t)i * (size_t)b->iWidth + (size_t)j, &x, &y, &t, &u);
            ud_copy_pixel(&b->stPlanes, i, j, x, y);
        }
    return NULL;
}

void *Thread_pr_360_fill(void *pvBand)
{
    /* The table entry is chosen per pixel by ud_pano_entry, which takes the place of running
       cursors and leaves the order of reading to that function. */
    const UDPanoFillBandSt *b = pvBand;
    for (int32_t i = b->iRowStart; i < b->iRowEnd; ++i)
        for (int32_t j = b->iColStart; j < b->iColEnd; ++j) {
            const size_t k = ud_pano_entry(b, i, j);
            ud_copy_pixel(&b->stPlanes, i, j, b->iCentreX + b->psU[k], b->iCentreY + b->psV[k]);
        }
    return NULL;
}

/* ---- Map rebuilds by rows ---------------------------------------------------------------------------------- */

/* ud_trunc_i16 of two doubles, in the low two 32-bit lanes: NaN gives 0, anything else is limited to the
 * int16 range and truncated toward zero (the same value as saturating to int32 first). */
static inline __m128i ud_trunc_i16x2(__m128d v)
{
    /* The maximum replaces a NaN by -32768, so the NaN can no longer be seen in limited. That is
       why the mask compares the original v with itself: it is all zeros for NaN and turns that
       lane into 0. Otherwise 40000.7 gives 32767 and -3.9 gives -3. */
    const __m128d limited = _mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-32768.0)), _mm_set1_pd(32767.0));
    return _mm_cvttpd_epi32(_mm_and_pd(limited, _mm_cmpord_pd(v, v)));
}

/* The band record of a wall view's rebuild over rows [iFirst, iEnd). */
static UDPanoPointBandSt ud_wall_band_of(const UDProjectionSt *p, int32_t iFirst, int32_t iEnd)
{
    /* Uses the same formulas as ud_find_point_inPano_bands, and the two must stay equal for both
       routes to build the same map. */
    const tagDwrPanoPointWorkSt *w = &p->stWall;
    /* Zoom level 3 is the neutral one with z = 1, and each level adds 0.18. A centreY of 105 at
       level 8 is scaled by 1.9 to 199.5 and cut to a tilt offset of 199 rows. */
    const double z = 1 + 0.18 * (w->zoomLevel - 3);
    /* Horizontal distance divided by the focal length is an angle in radians: centreX = 500 with
       usFocal = 1000 turns the view by 0.5. */
    const float phi = (float)w->centreX / (float)p->usFocal;
    /* The values are matched to the fields by position, so reordering the fields of
       UDPanoPointBandSt requires the same change here. */
    const UDPanoPointBandSt b = {0,
                                 p->iWidth,
                                 p->iWidth / 2,
                                 iFirst,
                                 iEnd,
                                 p->iHeight / 2,
                                 ud_trunc_i32(w->centreY * z),
                                 (float)cos((double)phi),
                                 (float)sin((double)phi),
                                 (float)((double)p->usFocal + (double)p->usFocal * 0.18 * (w->zoomLevel - 3)),
                                 p->psMapX,
                                 p->psMapY,
                                 p->iWidth,
                                 p->usFocal};
    return b;
}

void ud_wall_columns(const UDProjectionSt *p, int32_t iFirst, int32_t iEnd, int16_t *psMapX, double *pdNorm)
{
    /* Fills the column terms for [iFirst, iEnd) only, at their absolute column index, so separate
       column ranges write separate entries. The row range of the record is not used and is passed
       as empty. */
    const UDPanoPointBandSt b = ud_wall_band_of(p, 0, 0);
    const int32_t Fi = ud_trunc_i32(b.fZoomed);
    for (int32_t c = iFirst; c < iEnd; ++c)
        ud_pano_point_column(c - b.iHalfWidth, b.fCosPhi, b.fSinPhi, Fi, b.usFocal, &psMapX[c], &pdNorm[c]);
}

void ud_wall_rows(const UDProjectionSt *p, int32_t iFirst, int32_t iEnd, const int16_t *psMapX, const double *pdNorm)
{
    /* Second half of the wall rebuild: ud_wall_columns must have filled both arrays for the full
       width first. The column terms are then shared by all row ranges instead of being computed
       again in each band. */
    const UDPanoPointBandSt b = ud_wall_band_of(p, iFirst, iEnd);
    const float f = (float)b.usFocal;
    for (int32_t i = iFirst; i < iEnd; ++i) {
        const double lift = (double)(f * (float)(i - b.iHalfHeight + b.iTiltOffset));
        int16_t *outX = b.psMapX + (size_t)i * (size_t)b.iRowLength,
                *outY = b.psMapY + (size_t)i * (size_t)b.iRowLength;
        /* The horizontal map does not depend on the row, so each row receives the same copy. */
        memcpy(outX, psMapX, (size_t)b.iColEnd * sizeof(int16_t));
        int32_t c = 0;
        const __m128d lifts = _mm_set1_pd(lift);
        /* Four quotients per step come from two divisions of two doubles. Their 32-bit results are
           joined and packed, and the 8-byte store writes exactly four values. For a width of 10
           this covers columns 0 to 7 and the scalar loop below does 8 and 9. */
        for (; c + 4 <= b.iColEnd; c += 4) {
            const __m128i lo = ud_trunc_i16x2(_mm_div_pd(lifts, _mm_loadu_pd(pdNorm + c)));
            const __m128i hi = ud_trunc_i16x2(_mm_div_pd(lifts, _mm_loadu_pd(pdNorm + c + 2)));
            _mm_storel_epi64((__m128i *)(outY + c), _mm_packs_epi32(_mm_unpacklo_epi64(lo, hi), _mm_setzero_si128()));
        }
        for (; c < b.iColEnd; ++c)
            outY[c] = ud_trunc_i16(lift / pdNorm[c]);
    }
}

void ud_projection_rows(const UDProjectionSt *p, int32_t iFirst, int32_t iEnd)
{
    /* An empty range is legal and leaves the maps alone, so a caller may split the height without
       regard to pictures with few rows. */
    if (iFirst >= iEnd)
        return;
    if (p->iKind == UD_PROJECT_WALL) {
        UDPanoPointBandSt b = ud_wall_band_of(p, iFirst, iEnd);
        Thread_find_point_inPano(&b);
        return;
    }
    /* One record serves both remaining kinds. For UD_PROJECT_ANGLE only the stAngle part is
       filled, so the routines called for that kind must not look at the pan fields. */
    UDPanBandSt b;
    UDAngleBandSt *a = &b.stAngle;
    a->pfRotation = p->afRotation;
    /* Sphere samples are spaced by iStride and the maps by iWidth. With a stride of 704, a range
       starting at row 120 begins at sample 84480. */
    a->psSphereX = p->psSphereX + (size_t)p->iStride * (size_t)iFirst;
    a->psSphereY = p->psSphereY + (size_t)p->iStride * (size_t)iFirst;
    a->psSphereZ = p->psSphereZ + (size_t)p->iStride * (size_t)iFirst;
    a->psOffsetX = p->psMapX + (size_t)p->iWidth * (size_t)iFirst;
    a->psOffsetY = p->psMapY + (size_t)p->iWidth * (size_t)iFirst;
    a->iWidth = p->iWidth;
    /* The pointers are already moved to the first row, so the record carries a row count rather
       than absolute row numbers. */
    a->iRows = iEnd - iFirst;
    a->iStride = p->iStride;
    a->usRadius = p->usRadius;
    a->pfAcosTable = p->pfAcosTable;
    if (p->iKind == UD_PROJECT_ANGLE) {
        if (p->iWide)
            ud_moving_angle(a);
        else
            Thread_find_angle(a);
        return;
    }
    /* P and Q are laid out like the offset maps, with iWidth values per row, so a later turn-only
       run finds the values of the same rows whatever way the rows are split. */
    b.pfP = p->pfP + (size_t)p->iWidth * (size_t)iFirst;
    b.pfQ = p->pfQ + (size_t)p->iWidth * (size_t)iFirst;
    /* The same sines and cosines as UD_calculate_rotation_inv. */
    b.fCosPan = (float)cos((double)p->fPan);
    b.fSinPan = (float)sin((double)p->fPan);
    b.fCosTilt = (float)cos((double)p->fTilt);
    b.fSinTilt = (float)sin((double)p->fTilt);
    b.iTurnOnly = p->iTurnOnly;
    /* The turn needs just P, Q and a count. The count covers full blocks of eight only, as in
       ud_pan_band: a width of 20 contributes 16 values per row. */
    if (p->iWide && p->iTurnOnly)
        ud_moving_turn(b.pfP, b.pfQ, (size_t)a->iRows * (size_t)(a->iWidth / 8 * 8), b.fCosPan, b.fSinPan, a->usRadius,
                       a->psOffsetX, a->psOffsetY);
    else if (p->iWide)
        ud_moving_pan(&b);
    else
        ud_pan_band(&b);
}

/* Carries a pointer to the common projection and a band number; the rows are worked out from these
   inside the band, so the records are cheap to set up. */
typedef struct UDProjectionBandSt
{
    const UDProjectionSt *pstProjection;
    int32_t iBand;
} UDProjectionBandSt;

static void *ud_projection_band(void *pvBand)
{
    /* Turns the band number into a row range and runs the ordinary row function on it, so a banded
       rebuild and a direct call to ud_projection_rows share one code path. */
    const UDProjectionBandSt *b = pvBand;
    int32_t first, end;
    ud_band_rows(b->pstProjection->iHeight, b->iBand, &first, &end);
    ud_projection_rows(b->pstProjection, first, end);
    return NULL;
}

void ud_projection_run(UDPool *pstPool, const UDProjectionSt *p)
{
    /* The records live in this stack frame and all point to the same projection, so neither may
       change or go away until the run is over. */
    UDProjectionBandSt bands[DWR_BANDS];
    for (int t = 0; t < DWR_BANDS; ++t)
        bands[t] = (UDProjectionBandSt){p, t};
    /* The runner takes the records as untyped memory, so it needs their size to step from one to
       the next. */
    ud_run_bands(pstPool, ud_projection_band, bands, sizeof(bands[0]));
}

/* ---- Twins -------------------------------------------------------------------------------------------------- */

int32_t UD_get_ptz_xyz_thread(int16_t *psX, int16_t *psY, int16_t *psZ, int16_t sWidth, int16_t sHeight, int16_t sZoom,
                              float fFocal)
{
    if (psX == NULL || psY == NULL || psZ == NULL) {
        ud_report_location(UD_THREAD_UNIT, 100);
        return DWR_STATUS_BAD_ARG;
    }
    UDXyzBandSt bands[DWR_BANDS];
    /* At zoom 3 the focal length is unchanged; fFocal = 300 at zoom 8 gives 300 + 1500 * 0.18 =
       570. The bands get both values, F for the angles and fFocal for the sphere radius. */
    const float F = (float)((double)fFocal + (double)(fFocal * (float)(sZoom - 3)) * 0.18);
    for (int t = 0; t < DWR_BANDS; ++t) {
        UDXyzBandSt *b = &bands[t];
        b->iColStart = 0;
        b->iColEnd = sWidth;
        b->sWidth = sWidth;
        /* Only the rows are divided. Bands share the three output planes but write separate rows
           of them, so they need no lock. */
        ud_band_rows(sHeight, t, &b->iRowStart, &b->iRowEnd);
        b->sHeight = sHeight;
        b->fFocal = fFocal;
        b->fZoomed = F;
        b->psX = psX;
        b->psY = psY;
        b->psZ = psZ;
    }
    ud_run_bands(NULL, Thread_get_ptz_xyz, bands, sizeof(*bands));
    return DWR_STATUS_OK;
}

int32_t ud_find_angle_bands(UDPool *pstPool, tagDwrAngleWorkParmSt *w, int32_t iWidth, int32_t iHeight, int32_t iStride,
                            uint16_t usRadius, const float *pfAcosTable)
{
    /* Gives each band pointers moved to its first row and a row count, as Thread_find_angle
       expects. The caller must supply a valid work record and table. */
    UDAngleBandSt bands[DWR_BANDS];
    for (int t = 0; t < DWR_BANDS; ++t) {
        int32_t first, end;
        ud_band_rows(iHeight, t, &first, &end);
        UDAngleBandSt *b = &bands[t];
        b->pfRotation = w->rotation;
        b->psSphereX = w->sphereX + (size_t)iStride * (size_t)first;
        b->psSphereY = w->sphereY + (size_t)iStride * (size_t)first;
        b->psSphereZ = w->sphereZ + (size_t)iStride * (size_t)first;
        b->psOffsetX = w->offsetX + (size_t)iWidth * (size_t)first;
        b->psOffsetY = w->offsetY + (size_t)iWidth * (size_t)first;
        b->iWidth = iWidth;
        b->iRows = end - first;
        b->iStride = iStride;
        b->usRadius = usRadius;
        b->pfAcosTable = pfAcosTable;
    }
    ud_run_bands(pstPool, Thread_find_angle, bands, sizeof(*bands));
    return DWR_STATUS_OK;
}

int32_t UD_find_angle_thread(tagDwrAngleWorkParmSt *pstWork, int32_t iWidth, int32_t iHeight, int32_t iStride,
                             uint16_t usRadius, const float *pfAcosTable)
{
    /* The public form differs only in passing no pool; the work is the same as for callers that
       bring one. */
    return ud_find_angle_bands(NULL, pstWork, iWidth, iHeight, iStride, usRadius, pfAcosTable);
}

int32_t ud_find_point_inPano_bands(UDPool *pstPool, tagDwrPanoPointWorkSt *w, int32_t iWidth, int32_t iHeight,
                                   uint16_t usFocal)
{
    if (w == NULL) {
        ud_report_location(UD_THREAD_UNIT, 251);
        return DWR_STATUS_BAD_ARG;
    }
    UDPanoPointBandSt bands[DWR_BANDS];
    /* These values are the same for every band; only the row range differs from record to record. */
    const double z = 1 + 0.18 * (w->zoomLevel - 3);
    const float phi = (float)w->centreX / (float)usFocal;
    for (int t = 0; t < DWR_BANDS; ++t) {
        UDPanoPointBandSt *b = &bands[t];
        b->iColStart = 0;
        b->iColEnd = iWidth;
        b->iHalfWidth = iWidth / 2;
        ud_band_rows(iHeight, t, &b->iRowStart, &b->iRowEnd);
        b->iHalfHeight = iHeight / 2;
        b->iTiltOffset = ud_trunc_i32(w->centreY * z);
        b->fCosPhi = (float)cos((double)phi);
        b->fSinPhi = (float)sin((double)phi);
        /* The zoom acts on the focal length as z does on the tilt: usFocal = 1000 at level 5 gives
           1000 + 180 * 2 = 1360. */
        b->fZoomed = (float)((double)usFocal + (double)usFocal * 0.18 * (w->zoomLevel - 3));
        b->psMapX = w->mapX;
        b->psMapY = w->mapY;
        b->iRowLength = iWidth;
        b->usFocal = usFocal;
    }
    ud_run_bands(pstPool, Thread_find_point_inPano, bands, sizeof(*bands));
    return DWR_STATUS_OK;
}

int32_t UD_find_point_inPano_thread(tagDwrPanoPointWorkSt *pstWork, int32_t iWidth, int32_t iHeight, uint16_t usFocal)
{
    return ud_find_point_inPano_bands(NULL, pstWork, iWidth, iHeight, usFocal);
}

int32_t UD_origin_fill_thread(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, uint32_t uiCentreX,
                              uint32_t uiCentreY, int32_t iRadius, int32_t iCrop, tagDwrAreaMaskSt *pstMask,
                              const tagCorrectContourSt *pstContour)
{
    if (pstSrc == NULL || pstDst == NULL || pstMask == NULL) {
        ud_report_location(UD_THREAD_UNIT, 2669);
        return DWR_STATUS_BAD_ARG;
    }
    UDOriginBandSt whole;
    /* A zero result ends the call with a success status; no band is started and ud_origin_finish
       is not reached. */
    if (!ud_origin_band(pstSrc, pstDst, uiCentreX, uiCentreY, iRadius, iCrop, &whole))
        return DWR_STATUS_OK;
    UDOriginBandSt bands[DWR_BANDS];
    for (int t = 0; t < DWR_BANDS; ++t) {
        /* Each band is a copy of the full record with its own rows put in. The original keeps its
           ranges because ud_origin_finish takes it afterwards. */
        bands[t] = whole;
        ud_band_rows(pstDst->usHeight, t, &bands[t].iRowStart, &bands[t].iRowEnd);
    }
    ud_run_bands(NULL, Thread_origin_fill, bands, sizeof(*bands));
    /* Has to follow the run, since it receives the destination picture that the bands write. */
    ud_origin_finish(pstDst, &whole, pstMask, pstContour);
    return DWR_STATUS_OK;
}

int32_t UD_ptz_fill_thread(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, const tagDwrPicDataCoordsSt *pstCoords,
                           int32_t iRotate, tagDwrAreaMaskSt *pstMask, tagTTTTmpTrySt *pstTry)
{
    if (pstSrc == NULL || pstDst == NULL || pstCoords == NULL || pstMask == NULL) {
        ud_report_location(UD_THREAD_UNIT, 2261);
        return DWR_STATUS_BAD_ARG;
    }
    /* Checked apart from the test above because the record itself must be known to exist before
       its pointers are read; the two failures also report different locations. */
    if (pstCoords->psX == NULL || pstCoords->psY == NULL) {
        ud_report_location(UD_THREAD_UNIT, 2268);
        return DWR_STATUS_BAD_ARG;
    }
    const int32_t W = pstDst->usWidth, H = pstDst->usHeight, R = pstMask->usRadius;
    if (W == 0 || H == 0)
        return DWR_STATUS_OK;
    ud_ptz_centre(pstCoords->psX, pstCoords->psY, W, H, R, pstMask);
    UDPtzBandSt bands[DWR_BANDS];
    for (int t = 0; t < DWR_BANDS; ++t) {
        int32_t first, end;
        ud_band_rows(H, t, &first, &end);
        ud_ptz_band(pstSrc, pstDst, pstCoords, iRotate, first, end, &bands[t]);
    }
    UDBandRunSt run;
    /* Starts the bands without waiting. Until ud_bands_finish, the records and tables must stay
       unchanged, and the function must not return because the records are on its stack. */
    ud_bands_start(&run, NULL, Thread_ptz_fill, bands, sizeof(*bands));
    /* Marking and the walk run alongside the copying. They are given the offset tables and the
       mask but not the destination picture, so they need not wait for the bands. */
    ud_ptz_mark(pstCoords->psX, pstCoords->psY, (size_t)W * (size_t)H, R, pstMask->iIndex, pstMask->pucMask);
    const int32_t holds = ud_ptz_walk(pstCoords->psX, pstCoords->psY, W, H, bands[0].iCentreX, bands[0].iCentreY,
                                      iRotate, pstMask->sDirection, pstTry);
    /* All pixels must be in place before the outline is drawn, or a band still copying could
       overwrite it. */
    ud_bands_finish(&run);
    UDViewSt view;
    ud_view_of(pstDst, &view);
    ud_window_border(&view, holds, pstMask);
    return DWR_STATUS_OK;
}

int32_t UD_wall_ptz_fill_thread(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst, const int16_t *psMapCol,
                                const int16_t *psMapRow, const tagDwrPicDataCoordsSt *pstWall,
                                tagDwrAreaMaskSt *pstMask, tagTTTTmpTrySt *pstTry)
{
    /* pstTry is required here, whereas UD_ptz_fill_thread passes it on without a check. */
    if (!pstSrc || !pstDst || !psMapCol || !psMapRow || !pstWall || !pstMask || !pstTry) {
        ud_report_location(UD_THREAD_UNIT, 614);
        return DWR_STATUS_BAD_ARG;
    }
    if (pstWall->psX == NULL || pstWall->psY == NULL) {
        ud_report_location(UD_THREAD_UNIT, 623);
        return DWR_STATUS_BAD_ARG;
    }
    const int32_t W = pstDst->usWidth, H = pstDst->usHeight, R = pstMask->usRadius;
    /* A zero radius ends the call as well as an empty picture, with a success status and before
       any band is prepared. */
    if (W == 0 || H == 0 || R == 0)
        return DWR_STATUS_OK;
    UDWallBandSt bands[DWR_BANDS];
    for (int t = 0; t < DWR_BANDS; ++t) {
        int32_t first, end;
        ud_band_rows(H, t, &first, &end);
        ud_wall_band(pstSrc, pstDst, psMapCol, psMapRow, pstWall, R, first, end, &bands[t]);
    }
    UDBandRunSt run;
    ud_bands_start(&run, NULL, Thread_wall_ptz_fill, bands, sizeof(*bands));
    ud_wall_mark(psMapCol, psMapRow, (size_t)W * (size_t)H, R, bands[0].usMapHeight, pstMask->iIndex, pstMask->pucMask);
    /* bands[0] belongs to a band that may be running at this moment, so it can only be read here.
       The result is kept until the outline is drawn. */
    const int32_t holds = ud_wall_walk(&bands[0], W, H, pstMask->sDirection, pstTry);
    /* The centre is worked out while the bands copy, whereas UD_ptz_fill_thread does it before
       they start. It must be done before ud_window_border, which is given the same mask record. */
    ud_wall_centre(psMapCol, psMapRow, W, H, R, pstMask);
    ud_bands_finish(&run);
    UDViewSt view;
    ud_view_of(pstDst, &view);
    ud_window_border(&view, holds, pstMask);
    return DWR_STATUS_OK;
}

int32_t UD_pr_360_fill_thread(const tagDWRImageSt *pstSrc, tagDWRImageSt *pstDst,
                              const tagDwrPicDataCoordsSt *pstCoords, int32_t iRotate, int32_t iKind, int32_t iRotation,
                              tagDwrAreaMaskSt *pstMask, const tagCorrectContourSt *pstContour)
{
    if (pstSrc == NULL || pstDst == NULL || pstCoords == NULL || pstMask == NULL) {
        ud_report_location(UD_THREAD_UNIT, 1015);
        return DWR_STATUS_BAD_ARG;
    }
    if (pstCoords->psX == NULL || pstCoords->psY == NULL) {
        ud_report_location(UD_THREAD_UNIT, 1020);
        return DWR_STATUS_BAD_ARG;
    }
    /* An empty picture counts as success and leaves the mask and outline steps undone. */
    if (pstDst->usWidth == 0 || pstDst->usHeight == 0)
        return DWR_STATUS_OK;
    UDPanoFillBandSt bands[DWR_BANDS];
    for (int t = 0; t < DWR_BANDS; ++t) {
        int32_t first, end;
        ud_band_rows(pstDst->usHeight, t, &first, &end);
        ud_pano_band(pstSrc, pstDst, pstCoords, iRotate, first, end, &bands[t]);
    }
    ud_run_bands(NULL, Thread_pr_360_fill, bands, sizeof(*bands));
    /* Runs after all bands have ended because it is given the destination picture. Unlike the two
       window twins, this one does no bookkeeping while the bands copy. */
    ud_pano_finish(pstDst, pstCoords, iRotate, iKind, iRotation, pstMask, pstContour, NULL);
    return DWR_STATUS_OK;
}
