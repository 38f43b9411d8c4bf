/*
 * Wide kernels of the windows that move, in the AVX-512 variant (AVX-512 F, BW, VL, DQ and BMI2): a window's map
 * is projected 16 rays a step (the arccosine table read with one gather; the reciprocal square root still taken
 * four lanes at a time, since the 16-lane one rounds differently), and a pan-only change turns a window's kept
 * projection 16 floats a step. They give the same values as the SSE2 bands of UD_thread.c, the path of the
 * narrower variants. Measured on one core against those bands, frames that tilt a window every frame took a
 * tenth to a third less time (modes 2, 3, 4 and 8 at 2592 x 1944).
 *
 * Wall windows' map rows divided 8 columns a step here, and moving windows' outlines converted for the
 * 360-degree panorama 8 points a step, measured no faster than the SSE2 division and libm's atan2 and cos, and
 * were dropped.
 */
#include "UD_internal.h"

#include <immintrin.h>

#define UD_WIDE __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,bmi2")))

int ud_moving_available(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("bmi2");
}

/* ---- Pan-only turns ---------------------------------------------------------------------------------------------- */

/* The kept parts of n samples turned to the pan: u = P cos pan - Q sin pan, v = P sin pan + Q cos pan, each
 * product and sum on its own as in the SSE2 band, limited to the circle and truncated. */
UD_WIDE void ud_moving_turn(const float *pfP, const float *pfQ, size_t szSamples, float fCosPan, float fSinPan,
                            uint16_t usRadius, int16_t *psU, int16_t *psV)
{
    const __m512 ca = _mm512_set1_ps(fCosPan), sa = _mm512_set1_ps(fSinPan);
    const __m512 hi = _mm512_set1_ps((float)((int32_t)usRadius - 1)),
                 lo = _mm512_set1_ps((float)(1 - (int32_t)usRadius));
    for (size_t k = 0; k < szSamples; k += 16) {
        const size_t left = szSamples - k;
        const __mmask16 lanes = left >= 16 ? (__mmask16)0xFFFF : (__mmask16)((1u << left) - 1u);
        const __m512 p = left >= 16 ? _mm512_loadu_ps(pfP + k) : _mm512_maskz_loadu_ps(lanes, pfP + k);
        const __m512 q = left >= 16 ? _mm512_loadu_ps(pfQ + k) : _mm512_maskz_loadu_ps(lanes, pfQ + k);
        const __m512 fu = _mm512_sub_ps(_mm512_mul_ps(ca, p), _mm512_mul_ps(sa, q));
        const __m512 fv = _mm512_add_ps(_mm512_mul_ps(sa, p), _mm512_mul_ps(ca, q));
        const __m512i u = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(fu, lo), hi));
        const __m512i v = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(fv, lo), hi));
        /* Masked stores only for the last samples: they are slow on some CPUs with AVX-512. */
        if (left >= 16) {
            _mm256_storeu_si256((__m256i *)(psU + k), _mm512_cvtsepi32_epi16(u));
            _mm256_storeu_si256((__m256i *)(psV + k), _mm512_cvtsepi32_epi16(v));
        } else {
            _mm256_mask_storeu_epi16(psU + k, lanes, _mm512_cvtsepi32_epi16(u));
            _mm256_mask_storeu_epi16(psV + k, lanes, _mm512_cvtsepi32_epi16(v));
        }
    }
}

/* ---- Projections ------------------------------------------------------------------------------------------------ */

/* The constants of a projection band, as Thread_find_angle and ud_pan_band form them. */
typedef struct UDWideProjectSt
{
    __m512 f, f2, s, invG, lo, hi;
} UDWideProjectSt;

static inline UD_WIDE UDWideProjectSt ud_wide_project_of(uint16_t usRadius)
{
    const float fs = (float)((double)(float)(2 * usRadius) / DWR_PI);
    const float ss = 10000.0f / fs;
    UDWideProjectSt c;
    c.f = _mm512_set1_ps(fs);
    c.f2 = _mm512_set1_ps(fs * fs);
    c.s = _mm512_set1_ps(ss);
    c.invG = _mm512_set1_ps((float)(1.0 / (double)(float)(ss * 0.0001)));
    c.hi = _mm512_set1_ps((float)((int32_t)usRadius - 1));
    c.lo = _mm512_set1_ps((float)(1 - (int32_t)usRadius));
    return c;
}

/* Sixteen int16 entries (the first n) as floats. */
static inline UD_WIDE __m512 ud_wide_load16(const int16_t *ps, __mmask16 lanes, int full)
{
    const __m256i v = full ? _mm256_loadu_si256((const __m256i *)ps) : _mm256_maskz_loadu_epi16(lanes, ps);
    return _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(v));
}

/* The factor k from the rim distance to the offset, of the rays' components c along the axis: the same table
 * entry, the same reciprocal square root (taken four lanes at a time, as the SSE2 bands take it) and the same
 * products in the same order as the SSE2 bands. */
static inline UD_WIDE __m512 ud_wide_factor(const UDWideProjectSt *p, __m512 c, const float *pfAcos)
{
    c = _mm512_min_ps(c, p->f);
    const __m512 scaled = _mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(c, p->s), _mm512_setzero_ps()),
                                        _mm512_set1_ps((float)(DWR_ACOS_ENTRIES - 1)));
    const __m512 theta = _mm512_i32gather_ps(_mm512_cvttps_epi32(scaled), pfAcos, 4);
    const __m512 d2 = _mm512_sub_ps(p->f2, _mm512_mul_ps(c, c));
    const __mmask16 onImage = _mm512_cmp_ps_mask(d2, _mm512_setzero_ps(), _CMP_GT_OS);
    __m512 r = _mm512_castps128_ps512(_mm_rsqrt_ps(_mm512_castps512_ps128(d2)));
    r = _mm512_insertf32x4(r, _mm_rsqrt_ps(_mm512_extractf32x4_ps(d2, 1)), 1);
    r = _mm512_insertf32x4(r, _mm_rsqrt_ps(_mm512_extractf32x4_ps(d2, 2)), 2);
    r = _mm512_insertf32x4(r, _mm_rsqrt_ps(_mm512_extractf32x4_ps(d2, 3)), 3);
    r = _mm512_mul_ps(_mm512_mul_ps(_mm512_set1_ps(0.5f), r),
                      _mm512_sub_ps(_mm512_set1_ps(3.0f), _mm512_mul_ps(_mm512_mul_ps(d2, r), r)));
    return _mm512_maskz_mov_ps(onImage, _mm512_mul_ps(_mm512_mul_ps(theta, r), p->invG));
}

/* Offsets limited to the circle, truncated and narrowed to int16 with saturation, as the SSE2 bands store them. */
static inline UD_WIDE void ud_wide_store_offsets(const UDWideProjectSt *p, __m512 fu, __m512 fv, int16_t *psU,
                                                 int16_t *psV, __mmask16 lanes, int full)
{
    const __m256i u = _mm512_cvtsepi32_epi16(_mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(fu, p->lo), p->hi)));
    const __m256i v = _mm512_cvtsepi32_epi16(_mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(fv, p->lo), p->hi)));
    if (full) {
        _mm256_storeu_si256((__m256i *)psU, u);
        _mm256_storeu_si256((__m256i *)psV, v);
    } else {
        _mm256_mask_storeu_epi16(psU, lanes, u);
        _mm256_mask_storeu_epi16(psV, lanes, v);
    }
}

/* Sixteen rays (x, y, z) of a band's row from column j of its samples: the last step of a row may hold 8. */
typedef struct UDWideRaysSt
{
    __m512 x, y, z;
    __mmask16 lanes;
    int full;  /* all 16 lanes hold rays */
    int count; /* rays held */
} UDWideRaysSt;

static inline UD_WIDE UDWideRaysSt ud_wide_rays(const UDAngleBandSt *b, size_t szRow, int32_t j, int32_t iSamples)
{
    UDWideRaysSt r;
    const int left = iSamples - j;
    r.full = left >= 16;
    r.count = r.full ? 16 : left;
    r.lanes = r.full ? (__mmask16)0xFFFF : (__mmask16)((1u << left) - 1u);
    const size_t at = szRow + (size_t)j;
    r.x = ud_wide_load16(b->psSphereX + at, r.lanes, r.full);
    r.y = ud_wide_load16(b->psSphereY + at, r.lanes, r.full);
    r.z = ud_wide_load16(b->psSphereZ + at, r.lanes, r.full);
    return r;
}

/* ((x m0 + y m1) + z m2) / 10, each product and sum on its own as in the SSE2 bands. */
static inline UD_WIDE __m512 ud_wide_component(const UDWideRaysSt *r, __m512 m0, __m512 m1, __m512 m2)
{
    return _mm512_mul_ps(
        _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(r->x, m0), _mm512_mul_ps(r->y, m1)), _mm512_mul_ps(r->z, m2)),
        _mm512_set1_ps(0.1f));
}

UD_WIDE void ud_moving_angle(const UDAngleBandSt *b)
{
    const UDWideProjectSt p = ud_wide_project_of(b->usRadius);
    __m512 m[9];
    for (int n = 0; n < 9; ++n)
        m[n] = _mm512_set1_ps(b->pfRotation[n]);
    /* The rows' first width / 8 * 8 samples, as the SSE2 band takes them. */
    const int32_t samples = b->iWidth / 8 * 8;
    int16_t *outX = b->psOffsetX, *outY = b->psOffsetY;
    for (int32_t row = 0; row < b->iRows; ++row) {
        const size_t in = (size_t)row * (size_t)b->iStride;
        for (int32_t j = 0; j < samples; j += 16) {
            const UDWideRaysSt r = ud_wide_rays(b, in, j, samples);
            const __m512 k = ud_wide_factor(&p, ud_wide_component(&r, m[6], m[7], m[8]), b->pfAcosTable);
            const __m512 u =
                _mm512_sub_ps(_mm512_setzero_ps(), _mm512_mul_ps(k, ud_wide_component(&r, m[0], m[1], m[2])));
            const __m512 v =
                _mm512_sub_ps(_mm512_setzero_ps(), _mm512_mul_ps(k, ud_wide_component(&r, m[3], m[4], m[5])));
            ud_wide_store_offsets(&p, u, v, outX, outY, r.lanes, r.full);
            outX += r.count;
            outY += r.count;
        }
    }
}

UD_WIDE void ud_moving_pan(const UDPanBandSt *pb)
{
    const UDAngleBandSt *b = &pb->stAngle;
    const UDWideProjectSt p = ud_wide_project_of(b->usRadius);
    const __m512 tenth = _mm512_set1_ps(0.1f);
    const __m512 m6 = _mm512_set1_ps(b->pfRotation[6]), m7 = _mm512_set1_ps(b->pfRotation[7]);
    const __m512 m8 = _mm512_set1_ps(b->pfRotation[8]);
    const __m512 cb = _mm512_set1_ps(pb->fCosTilt), sb = _mm512_set1_ps(pb->fSinTilt);
    const __m512 ca = _mm512_set1_ps(pb->fCosPan), sa = _mm512_set1_ps(pb->fSinPan);
    const int32_t samples = b->iWidth / 8 * 8;
    int16_t *outX = b->psOffsetX, *outY = b->psOffsetY;
    float *P = pb->pfP, *Q = pb->pfQ;
    for (int32_t row = 0; row < b->iRows; ++row) {
        const size_t in = (size_t)row * (size_t)b->iStride;
        for (int32_t j = 0; j < samples; j += 16) {
            const UDWideRaysSt r = ud_wide_rays(b, in, j, samples);
            /* The axis component exactly as the full projection forms it, so both read the same arccosine. */
            const __m512 c = ud_wide_component(&r, m6, m7, m8);
            const __m512 k = ud_wide_factor(&p, c, b->pfAcosTable);
            const __m512 pp = _mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(r.x, cb), _mm512_mul_ps(r.z, sb)), tenth);
            const __m512 q = _mm512_mul_ps(r.y, tenth);
            const __m512 pk = _mm512_sub_ps(_mm512_setzero_ps(), _mm512_mul_ps(k, pp));
            const __m512 qk = _mm512_sub_ps(_mm512_setzero_ps(), _mm512_mul_ps(k, q));
            if (r.full) {
                _mm512_storeu_ps(P, pk);
                _mm512_storeu_ps(Q, qk);
            } else {
                _mm512_mask_storeu_ps(P, r.lanes, pk);
                _mm512_mask_storeu_ps(Q, r.lanes, qk);
            }
            const __m512 fu = _mm512_sub_ps(_mm512_mul_ps(ca, pk), _mm512_mul_ps(sa, qk));
            const __m512 fv = _mm512_add_ps(_mm512_mul_ps(sa, pk), _mm512_mul_ps(ca, qk));
            ud_wide_store_offsets(&p, fu, fv, outX, outY, r.lanes, r.full);
            P += r.count;
            Q += r.count;
            outX += r.count;
            outY += r.count;
        }
    }
}
