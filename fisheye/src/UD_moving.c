/*
 * Wide kernels of the windows that move, where the CPU has AVX-512 (F, BW, VL, DQ) and BMI2: a window's map is
 * projected 16 rays a step (the arccosine table read with one gather; the reciprocal square root still taken
 * four lanes at a time, since the 16-lane one rounds differently), a pan-only change turns a window's kept
 * projection 16 floats a step, a moving window's outline is converted for the 360-degree panorama 8 points a
 * step, a moving wall window's map rows are divided 8 columns a step, and a moving wall window is sampled 32
 * samples a step (wall-table cells, their validity, table entries, source positions, inside tests and coverage
 * cells in vector lanes; the source bytes read one by one). They give the same values, bytes and coverage as the SSE2
 * kernels of UD_thread.c and UD_accel.c, which stay the path of every other CPU; a handle picks its kernels
 * once, when it is made.
 *
 * Of a wall window's coverage cells, only a sample whose cell differs from the sample before is stored: the
 * samples of a row mostly share their 4 x 4 cell with their neighbours, and the cells marked are the same set.
 * Masked stores are kept to the last samples of a run: they are slow on some CPUs with AVX-512.
 */
#include "UD_internal.h"

#include <immintrin.h>
#include <string.h>

#define UD_WIDE __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,bmi2")))

int ud_moving_available(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("bmi2");
}

void ud_cover_fold_box(uint8_t *pucCells, int32_t iSide, uint8_t *pucMask, uint8_t ucBit, int32_t iRow0, int32_t iCol0,
                       int32_t iRow1, int32_t iCol1)
{
    if (iRow1 < iRow0 || iCol1 < iCol0)
        return;
    const __m128i zero = _mm_setzero_si128(), bits = _mm_set1_epi8((char)ucBit);
    for (int32_t row = iRow0; row <= iRow1; ++row) {
        uint8_t *cells = pucCells + (size_t)row * (size_t)iSide, *mask = pucMask + (size_t)row * (size_t)iSide;
        int32_t at = iCol0, marked = 0;
        for (; at + 16 <= iCol1 + 1; at += 16) {
            const __m128i empty = _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)(cells + at)), zero);
            if (_mm_movemask_epi8(empty) == 0xFFFF)
                continue;
            __m128i *m = (__m128i *)(mask + at);
            _mm_storeu_si128(m, _mm_or_si128(_mm_loadu_si128(m), _mm_andnot_si128(empty, bits)));
            _mm_storeu_si128((__m128i *)(cells + at), zero);
            marked = 1;
        }
        for (; at <= iCol1; ++at) {
            marked |= cells[at] != 0;
            mask[at] |= cells[at] ? ucBit : 0;
            cells[at] = 0;
        }
        if (marked)
            ud_mask_row_marked(pucMask, iSide, row, ucBit);
    }
}

/* ---- Coverage ------------------------------------------------------------------------------------------------ */

/* One thread's coverage of a moving window in 32 lanes: the least and greatest cell row and column marked, and
 * the cell of the last sample of the row so far (-1 at a row's start). */
typedef struct UDWideCoverSt
{
    uint8_t *pucCells;
    int32_t iSide;
    __m512i rowLeast, rowMost, colLeast, colMost; /* 16-bit lanes */
    __m512i last;                                 /* lane 15: the cell of the previous sample */
} UDWideCoverSt;

static inline UD_WIDE UDWideCoverSt ud_wide_cover_start(uint8_t *pucCells, int32_t iSide)
{
    UDWideCoverSt c;
    c.pucCells = pucCells;
    c.iSide = iSide;
    c.rowLeast = c.colLeast = _mm512_set1_epi16(0x7FFF);
    c.rowMost = c.colMost = _mm512_set1_epi16(-1);
    c.last = _mm512_set1_epi32(-1);
    return c;
}

/* Sixteen cells (-1: not marked) in sample order; stores those that differ from the sample before. */
static inline UD_WIDE void ud_wide_cover16(UDWideCoverSt *c, __m512i cells)
{
    const __m512i before = _mm512_alignr_epi32(cells, c->last, 15);
    const __mmask16 fresh =
        _mm512_mask_cmpneq_epi32_mask(_mm512_cmpneq_epi32_mask(cells, _mm512_set1_epi32(-1)), cells, before);
    c->last = cells;
    if (fresh == 0)
        return;
    int32_t at[16] __attribute__((aligned(64)));
    _mm512_store_si512(at, _mm512_maskz_compress_epi32(fresh, cells));
    const int n = __builtin_popcount(fresh);
    for (int l = 0; l < n; ++l)
        c->pucCells[at[l]] = 1;
}

/* The cells (cellRow, cellCol) of the lanes set in marked, of 32 samples (16-bit lanes, sample order). */
static inline UD_WIDE void ud_wide_cover32(UDWideCoverSt *c, __m512i cellRow, __m512i cellCol, __mmask32 marked)
{
    c->rowLeast = _mm512_mask_min_epi16(c->rowLeast, marked, c->rowLeast, cellRow);
    c->colLeast = _mm512_mask_min_epi16(c->colLeast, marked, c->colLeast, cellCol);
    c->rowMost = _mm512_mask_max_epi16(c->rowMost, marked, c->rowMost, cellRow);
    c->colMost = _mm512_mask_max_epi16(c->colMost, marked, c->colMost, cellCol);
    if (marked == 0) {
        c->last = _mm512_set1_epi32(-1);
        return;
    }
    const __m512i side = _mm512_set1_epi32(c->iSide), none = _mm512_set1_epi32(-1);
    for (int half = 0; half < 2; ++half) {
        const __m256i r = half ? _mm512_extracti64x4_epi64(cellRow, 1) : _mm512_castsi512_si256(cellRow);
        const __m256i k = half ? _mm512_extracti64x4_epi64(cellCol, 1) : _mm512_castsi512_si256(cellCol);
        const __mmask16 m = (__mmask16)(half ? marked >> 16 : marked);
        /* Marked cells lie in the mask, so row * side + column fits 32 bits. */
        const __m512i cells =
            _mm512_add_epi32(_mm512_mullo_epi32(_mm512_cvtepi16_epi32(r), side), _mm512_cvtepi16_epi32(k));
        ud_wide_cover16(c, _mm512_mask_mov_epi32(none, m, cells));
    }
}

static inline UD_WIDE int16_t ud_least16(__m512i v)
{
    int16_t l[32] __attribute__((aligned(64)));
    _mm512_store_si512(l, v);
    int16_t m = l[0];
    for (int n = 1; n < 32; ++n)
        m = l[n] < m ? l[n] : m;
    return m;
}

static inline UD_WIDE int16_t ud_most16(__m512i v)
{
    int16_t l[32] __attribute__((aligned(64)));
    _mm512_store_si512(l, v);
    int16_t m = l[0];
    for (int n = 1; n < 32; ++n)
        m = l[n] > m ? l[n] : m;
    return m;
}

static UD_WIDE void ud_wide_cover_fold(UDWideCoverSt *c, uint8_t *pucMask, uint8_t bit)
{
    ud_cover_fold_box(c->pucCells, c->iSide, pucMask, bit, ud_least16(c->rowLeast), ud_least16(c->colLeast),
                      ud_most16(c->rowMost), ud_most16(c->colMost));
}

/* ---- Copies ----------------------------------------------------------------------------------------------------- */

/* Copies the first n (at most 32) samples of an output row from source positions (x, y) in 16-bit lanes: the
 * inside ones from the source, the others black. Positions and pitches must fit 16-bit lanes. */
static inline UD_WIDE void ud_wide_put(const UDSourceSt *src, uint8_t *dy, uint8_t *du, uint8_t *dv, __m512i x,
                                       __m512i y, __mmask32 inside, int n)
{
    /* Outside samples read offset 0 and are blackened afterwards. */
    const __m512i xs = _mm512_maskz_mov_epi16(inside, x), ys = _mm512_maskz_mov_epi16(inside, y);
    /* Offsets y * pitch + x from (x, y) word pairs, in sample order. */
    const __m512i pitchPairs = _mm512_set1_epi32((int32_t)(((uint32_t)src->usPitch << 16) | 1u));
    const __m512i lo =
        _mm512_madd_epi16(_mm512_or_si512(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(xs)),
                                          _mm512_slli_epi32(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(ys)), 16)),
                          pitchPairs);
    const __m512i hi = _mm512_madd_epi16(
        _mm512_or_si512(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(xs, 1)),
                        _mm512_slli_epi32(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(ys, 1)), 16)),
        pitchPairs);
    int32_t offsets[32] __attribute__((aligned(64)));
    _mm512_store_si512(offsets, lo);
    _mm512_store_si512(offsets + 16, hi);
    /* The bytes are put together in registers and blackened there (no masked store: they are slow on some
     * CPUs with AVX-512, and bytes stored one by one and read back at once wait for each other). */
    const uint8_t *const sy = src->pucY;
    uint64_t quad[4] = {0, 0, 0, 0};
    if (n == 32) {
        /* Read back from memory as stored, not taken out of the vector lane by lane. */
        __asm__ volatile("" : : "m"(offsets) : "memory");
        for (int q = 0; q < 4; ++q)
            for (int l = 0; l < 8; ++l)
                quad[q] |= (uint64_t)sy[offsets[8 * q + l]] << (8 * l);
    } else {
        for (int l = 0; l < n; ++l)
            quad[l >> 3] |= (uint64_t)sy[offsets[l]] << (8 * (l & 7));
    }
    const __m256i luma = _mm256_maskz_mov_epi8(
        inside, _mm256_set_epi64x((long long)quad[3], (long long)quad[2], (long long)quad[1], (long long)quad[0]));
    if (n == 32) {
        _mm256_storeu_si256((__m256i *)dy, luma);
    } else {
        uint8_t bytes[32] __attribute__((aligned(32)));
        _mm256_store_si256((__m256i *)bytes, luma);
        memcpy(dy, bytes, (size_t)n);
    }
    if (du == NULL)
        return;
    /* Chroma of the even samples: the low word of each 32-bit lane is an even sample. */
    const __m512i low = _mm512_set1_epi32(0xFFFF);
    const __m512i xc = _mm512_srai_epi32(_mm512_and_si512(xs, low), 1);
    const __m512i yc = _mm512_srai_epi32(_mm512_and_si512(ys, low), 1);
    const __m512i chromaPairs = _mm512_set1_epi32((int32_t)(((uint32_t)(src->usPitch / 2) << 16) | 1u));
    _mm512_store_si512(offsets, _mm512_madd_epi16(_mm512_or_si512(xc, _mm512_slli_epi32(yc, 16)), chromaPairs));
    const uint8_t *const su = src->pucU, *const sv = src->pucV;
    uint64_t uq[2] = {0, 0}, vq[2] = {0, 0};
    const int half = n / 2;
    for (int l = 0; l < half; ++l) {
        uq[l >> 3] |= (uint64_t)su[offsets[l]] << (8 * (l & 7));
        vq[l >> 3] |= (uint64_t)sv[offsets[l]] << (8 * (l & 7));
    }
    const __mmask16 evenInside = (__mmask16)_pext_u32(inside, 0x55555555u);
    const __m128i grey = _mm_set1_epi8((char)128);
    const __m128i u = _mm_mask_mov_epi8(grey, evenInside, _mm_set_epi64x((long long)uq[1], (long long)uq[0]));
    const __m128i v = _mm_mask_mov_epi8(grey, evenInside, _mm_set_epi64x((long long)vq[1], (long long)vq[0]));
    if (half == 16) {
        _mm_storeu_si128((__m128i *)du, u);
        _mm_storeu_si128((__m128i *)dv, v);
    } else {
        uint8_t us[16] __attribute__((aligned(16))), vs[16] __attribute__((aligned(16)));
        _mm_store_si128((__m128i *)us, u);
        _mm_store_si128((__m128i *)vs, v);
        memcpy(du, us, (size_t)half);
        memcpy(dv, vs, (size_t)half);
    }
}

/* Output rows of a view: luma row i and, on even rows, its chroma rows. */
static inline void ud_moving_row(const UDMovingSt *m, int32_t i, uint8_t **py, uint8_t **pu, uint8_t **pv)
{
    const int32_t W = m->iFrameWidth, y = m->iViewY + i, x = m->iViewX;
    *py = m->pucOutY + (size_t)y * (size_t)W + (size_t)x;
    *pu = *pv = NULL;
    if ((i & 1) == 0) {
        const size_t c = (size_t)(y / 2) * (size_t)(W / 2) + (size_t)(x / 2);
        *pu = m->pucOutU + c;
        *pv = m->pucOutV + c;
    }
}

/* ---- Moving wall windows ------------------------------------------------------------------------------------------
 */

/* The wall-table values of 16 entries, in the lanes of valid (the other lanes are of no use). Each is gathered as
 * the top half of the 32-bit word that ends with it, so no read passes the table's last entry; entry 0, having
 * no word before it, is taken on its own (window maps, limited to the circle, do not reach it; a map that did
 * must not read before the table). Every lane is gathered, the others at the table's start: with their
 * lanes masked off instead, 3000 x 3000 frames took twice as long on the CPU measured. Gathered instead of read
 * one by one, the step's values are in a register at once, not stored lane by lane and read back whole: a
 * frame of the wall layout with a moving window took 0.5 to 3.5% less time. */
static inline UD_WIDE __m256i ud_wall_values(const int16_t *psTable, __m512i entries, __mmask16 valid)
{
    const __mmask16 after = _mm512_mask_cmpgt_epi32_mask(valid, entries, _mm512_setzero_si512());
    const __m512i words =
        _mm512_i32gather_epi32(_mm512_maskz_sub_epi32(after, entries, _mm512_set1_epi32(1)), psTable, 2);
    const __m256i values = _mm512_cvtepi32_epi16(_mm512_srli_epi32(words, 16));
    return _mm256_mask_mov_epi16(values, valid & (__mmask16)~after, _mm256_set1_epi16(psTable[0]));
}

/* What the steps of a moving wall window read, held apart from the record: the window's byte stores could
 * alias its fields. */
typedef struct UDWallReadSt
{
    const int16_t *psMapCol, *psMapRow, *psWallX, *psWallY;
    __m512i radius, radius08, mapWidth, mapHeight; /* 32-bit lanes */
    __m512i cx, cy, columns, rows;                 /* 16-bit lanes */
} UDWallReadSt;

/* A step of a moving wall window: its samples' wall-table cells (16-bit lanes), their validity and source
 * positions. */
typedef struct UDWallStepSt
{
    __m512i t, u, x, y;
    __mmask32 valid;
} UDWallStepSt;

/* The step of the samples in lanes from map entry k on. */
static inline UD_WIDE UDWallStepSt ud_wall_step(const UDWallReadSt *r, size_t k, __mmask32 lanes)
{
    const __m512i col = _mm512_maskz_loadu_epi16(lanes, r->psMapCol + k);
    const __m512i row = _mm512_maskz_loadu_epi16(lanes, r->psMapRow + k);
    const __m512i zero = _mm512_setzero_si512();
    /* Wall-table cells in 32-bit lanes, as the scalar rule adds them. */
    __m512i t[2], u[2], e[2];
    __mmask16 ok[2];
    for (int half = 0; half < 2; ++half) {
        const __m256i c16 = half ? _mm512_extracti64x4_epi64(col, 1) : _mm512_castsi512_si256(col);
        const __m256i r16 = half ? _mm512_extracti64x4_epi64(row, 1) : _mm512_castsi512_si256(row);
        t[half] = _mm512_add_epi32(_mm512_cvtepi16_epi32(c16), r->radius);
        u[half] = _mm512_add_epi32(_mm512_cvtepi16_epi32(r16), r->radius08);
        ok[half] = (__mmask16)((half ? lanes >> 16 : lanes) & 0xFFFFu) & _mm512_cmpge_epi32_mask(t[half], zero) &
                   _mm512_cmplt_epi32_mask(t[half], r->mapWidth) & _mm512_cmpge_epi32_mask(u[half], zero) &
                   _mm512_cmplt_epi32_mask(u[half], r->mapHeight);
        e[half] = _mm512_add_epi32(_mm512_mullo_epi32(u[half], r->mapWidth), t[half]);
    }
    UDWallStepSt s;
    s.valid = (__mmask32)ok[0] | ((__mmask32)ok[1] << 16);
    /* Invalid cells read nothing and are blackened by the caller. */
    s.x = _mm512_add_epi16(r->cx, _mm512_inserti64x4(_mm512_castsi256_si512(ud_wall_values(r->psWallX, e[0], ok[0])),
                                                     ud_wall_values(r->psWallX, e[1], ok[1]), 1));
    s.y = _mm512_add_epi16(r->cy, _mm512_inserti64x4(_mm512_castsi256_si512(ud_wall_values(r->psWallY, e[0], ok[0])),
                                                     ud_wall_values(r->psWallY, e[1], ok[1]), 1));
    /* Valid cells fit 16 bits. */
    s.t = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(t[0])), _mm512_cvtepi32_epi16(t[1]), 1);
    s.u = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(u[0])), _mm512_cvtepi32_epi16(u[1]), 1);
    return s;
}

/* The lanes of the step at column j of a row w samples long. */
static inline __mmask32 ud_wall_lanes(int32_t w, int32_t j)
{
    return w - j >= 32 ? 0xFFFFFFFFu : ((1u << (w - j)) - 1u);
}

UD_WIDE void ud_moving_wall(const UDMovingSt *m, int32_t a, int32_t b)
{
    const UDWallBandSt *wb = m->pstWall;
    const UDSourceSt *src = m->pstSource;
    const UDWallReadSt r = {wb->psMapCol,
                            wb->psMapRow,
                            wb->psWallX,
                            wb->psWallY,
                            _mm512_set1_epi32(wb->usRadius),
                            _mm512_set1_epi32(wb->usRadius08),
                            _mm512_set1_epi32(wb->usMapWidth),
                            _mm512_set1_epi32(wb->usMapHeight),
                            _mm512_set1_epi16((int16_t)wb->iCentreX),
                            _mm512_set1_epi16((int16_t)wb->iCentreY),
                            _mm512_set1_epi16((int16_t)src->usWidth),
                            _mm512_set1_epi16((int16_t)src->usHeight)};
    const int32_t w = m->iWidth;
    const __m512i minus1 = _mm512_set1_epi16(-1), side = _mm512_set1_epi16((int16_t)m->iMaskSide);
    if (a >= b)
        return;
    UDWideCoverSt cover = ud_wide_cover_start(m->pucCover, m->iMaskSide);
    UDWallStepSt next = ud_wall_step(&r, (size_t)a * (size_t)w, ud_wall_lanes(w, 0));
    for (int32_t i = a; i < b; ++i) {
        const size_t k0 = (size_t)i * (size_t)w;
        uint8_t *dy, *du, *dv;
        ud_moving_row(m, i, &dy, &du, &dv);
        cover.last = _mm512_set1_epi32(-1);
        for (int32_t j = 0; j < w; j += 32) {
            const int n = w - j < 32 ? w - j : 32;
            const UDWallStepSt s = next;
            /* The next step's table values are gathered while this step's samples are copied: a frame of the
             * wall layout with a moving window took 0.4 to 2.6% less time. */
            if (j + 32 < w)
                next = ud_wall_step(&r, k0 + (size_t)j + 32, ud_wall_lanes(w, j + 32));
            else if (i + 1 < b)
                next = ud_wall_step(&r, k0 + (size_t)w, ud_wall_lanes(w, 0));
            if (i + UD_WALL_AHEAD < b)
                ud_wall_prefetch(wb, k0 + (size_t)UD_WALL_AHEAD * (size_t)w + (size_t)j, n);
            const __mmask32 inside = s.valid & _mm512_cmpgt_epi16_mask(s.x, minus1) &
                                     _mm512_cmplt_epi16_mask(s.x, r.columns) & _mm512_cmpgt_epi16_mask(s.y, minus1) &
                                     _mm512_cmplt_epi16_mask(s.y, r.rows);
            ud_wide_put(src, dy + j, du ? du + (j >> 1) : NULL, dv ? dv + (j >> 1) : NULL, s.x, s.y, inside, n);
            /* Coverage of every valid sample's wall-table cell. */
            const __m512i cellRow = _mm512_srai_epi16(s.u, 2), cellCol = _mm512_srai_epi16(s.t, 2);
            const __mmask32 inMask =
                s.valid & _mm512_cmplt_epi16_mask(cellRow, side) & _mm512_cmplt_epi16_mask(cellCol, side);
            ud_wide_cover32(&cover, cellRow, cellCol, inMask);
        }
    }
    ud_wide_cover_fold(&cover, m->pucMask, m->ucBit);
}

/* Eight quotients a step instead of two: a frame of the wall layout with a moving window took 2.4 to 3% less
 * time. A division is rounded the same however many lanes take it. */
UD_WIDE void ud_moving_wall_row(double dLift, const double *pdNorm, int32_t iCount, int16_t *psRow)
{
    const __m512d lift = _mm512_set1_pd(dLift), lo = _mm512_set1_pd(-32768.0), hi = _mm512_set1_pd(32767.0);
    int32_t c = 0;
    for (; c + 8 <= iCount; c += 8) {
        const __m512d q = _mm512_div_pd(lift, _mm512_loadu_pd(pdNorm + c));
        const __m512d limited =
            _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(q, q, _CMP_ORD_Q), _mm512_min_pd(_mm512_max_pd(q, lo), hi));
        _mm_storeu_si128((__m128i *)(psRow + c), _mm256_cvtsepi32_epi16(_mm512_cvttpd_epi32(limited)));
    }
    for (; c < iCount; ++c)
        psRow[c] = ud_trunc_i16(dLift / pdNorm[c]);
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

/* ---- Outline points of a moving window on the 360-degree panorama ---------------------------------------- */

/* The conversion's results are only ever truncated (the row at once, the azimuth term after a whole-number
 * rotation offset), so eight points a step are converted by polynomials accurate to about 1e-12 here and
 * libm's atan2 and cos are kept for the rare point whose value lies within kOutlineMargin of a whole number,
 * where the two could truncate differently. Everything else (the squares, the square root, the float
 * rounding of the angle) is done exactly as the scalar conversion does it. */
static const double kOutlineMargin = 1e-7;
static const double kPi = 3.14159265358979323846;

/* atan(t) for |t| <= tan(pi / 8): its series to t^31 (the rest below 1e-14 there). */
static inline UD_WIDE __m512d ud_wide_atan_small(__m512d t)
{
    const __m512d z = _mm512_mul_pd(t, t);
    __m512d p = _mm512_set1_pd(-1.0 / 31.0);
    for (int k = 14; k >= 0; --k)
        p = _mm512_fmadd_pd(p, z, _mm512_set1_pd((k % 2 == 0 ? 1.0 : -1.0) / (double)(2 * k + 1)));
    return _mm512_mul_pd(p, t);
}

/* cos(a) for 0 <= a <= pi / 2 (a float's pi / 2 a little beyond it): its series to a^20 (the rest below
 * 1e-16 there). */
static inline UD_WIDE __m512d ud_wide_cos(__m512d a)
{
    const __m512d z = _mm512_mul_pd(a, a);
    double c[11];
    c[0] = 1.0;
    for (int k = 1; k <= 10; ++k)
        c[k] = -c[k - 1] / (double)((2 * k - 1) * (2 * k));
    __m512d p = _mm512_set1_pd(c[10]);
    for (int k = 9; k >= 0; --k)
        p = _mm512_fmadd_pd(p, z, _mm512_set1_pd(c[k]));
    return p;
}

/* Lanes whose value lies within kOutlineMargin of a whole number. */
static inline UD_WIDE __mmask8 ud_wide_near_whole(__m512d v)
{
    const __m512d off = _mm512_sub_pd(v, _mm512_roundscale_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    return _mm512_cmp_pd_mask(_mm512_abs_pd(off), _mm512_set1_pd(kOutlineMargin), _CMP_LT_OQ);
}

UD_WIDE void ud_moving_outline(const int16_t *psX, const int16_t *psY, int32_t iFirst, int32_t iStep, int32_t iCount,
                               uint16_t usFocal, double *pdAzimuth, int32_t *piRow)
{
    const double f = usFocal;
    const __m512d vf = _mm512_set1_pd(f), zero = _mm512_setzero_pd();
    const __m512d tanEighth = _mm512_set1_pd(0.41421356237309503), quarter = _mm512_set1_pd(kPi / 4);
    const __m512d half = _mm512_set1_pd(kPi / 2), whole = _mm512_set1_pd(kPi);
    const __m256 limit = _mm256_set1_ps(1.5707963265f);
    for (int32_t k = 0; k < iCount; k += 8) {
        const int32_t lanes = iCount - k < 8 ? iCount - k : 8;
        int32_t xs[8] = {0}, ys[8] = {0};
        for (int32_t l = 0; l < lanes; ++l) {
            const size_t n = (size_t)(iFirst + (k + l) * iStep);
            xs[l] = psX[n];
            ys[l] = psY[n];
        }
        const __m512d x = _mm512_cvtepi32_pd(_mm256_loadu_si256((const __m256i *)xs));
        const __m512d y = _mm512_cvtepi32_pd(_mm256_loadu_si256((const __m256i *)ys));
        /* atan2(y, x): the angle of the smaller side over the larger one, reduced by pi / 4 past tan(pi / 8),
         * then moved to its octant. Sides are whole numbers, so the reduction's sums are exact. */
        const __m512d ax = _mm512_abs_pd(x), ay = _mm512_abs_pd(y);
        const __m512d most = _mm512_max_pd(ax, ay), least = _mm512_min_pd(ax, ay);
        const __mmask8 reduced = _mm512_cmp_pd_mask(least, _mm512_mul_pd(most, tanEighth), _CMP_GT_OQ);
        const __m512d num = _mm512_mask_sub_pd(least, reduced, least, most);
        const __m512d den = _mm512_mask_add_pd(most, reduced, least, most);
        __m512d angle =
            _mm512_add_pd(_mm512_maskz_mov_pd(reduced, quarter), ud_wide_atan_small(_mm512_div_pd(num, den)));
        angle = _mm512_mask_sub_pd(angle, _mm512_cmp_pd_mask(ay, ax, _CMP_GT_OQ), half, angle);
        angle = _mm512_mask_sub_pd(angle, _mm512_cmp_pd_mask(x, zero, _CMP_LT_OQ), whole, angle);
        angle = _mm512_mask_sub_pd(angle, _mm512_cmp_pd_mask(y, zero, _CMP_LT_OQ), zero, angle);
        const __m512d azimuth = _mm512_mul_pd(_mm512_add_pd(angle, _mm512_set1_pd(DWR_PI)), vf);
        /* The row: the angle from the axis rounded to float and clamped as the scalar conversion does. */
        const __m512d radius = _mm512_sqrt_pd(_mm512_add_pd(_mm512_mul_pd(x, x), _mm512_mul_pd(y, y)));
        const __m256 theta = _mm256_min_ps(_mm512_cvtpd_ps(_mm512_div_pd(radius, vf)), limit);
        const __m512d row = _mm512_mul_pd(ud_wide_cos(_mm512_cvtps_pd(theta)), vf);
        /* Values near a whole number take libm's results; so does the centre, which has no angle (0 / 0) but
         * the whole row f. */
        const __mmask8 exact = (__mmask8)(ud_wide_near_whole(azimuth) | ud_wide_near_whole(row));
        double az[8];
        int32_t rows[8];
        _mm512_storeu_pd(az, azimuth);
        _mm256_storeu_si256((__m256i *)rows, _mm512_cvttpd_epi32(row));
        for (int32_t l = 0; l < lanes; ++l) {
            const size_t n = (size_t)(iFirst + (k + l) * iStep);
            if ((exact >> l) & 1u) {
                ud_outline_convert(xs[l], ys[l], usFocal, &pdAzimuth[n], &piRow[n]);
            } else {
                pdAzimuth[n] = az[l];
                piRow[n] = rows[l];
            }
        }
    }
}
