/*
 * Byte-shuffle forms of the compositor's plan segments, for CPUs with AVX-512 VBMI. The portable decoder walks
 * a segment one sample at a time (step code, offset, source byte, store); these fill a segment's 64 samples
 * (32 for chroma, both planes) with a few vector instructions and one store.
 *
 * Run form: a segment whose samples, in source order, make one or two runs of nearby source bytes (a run spans
 * at most 64) laid one after the other into a 64-byte table. The code slot holds one lane control per sample
 * (its byte's lane in the table); the raw slot holds the counts, the samples the table feeds (a bit each), and
 * per run its length and the offset of the table's lane 0 (the run's first offset less its lane). A run is
 * read with a masked load of exactly its own bytes into its lanes, then one byte permutation places them.
 *
 * Gather form: any other segment (samples scattered over many source lines, as in panoramas and wide views).
 * The raw slot holds each sample's offset less 3 (-1 for black), the form a 32-bit gather of the four bytes ending
 * at each sample reads; the AVX2 reader loads each sample's byte straight into its lane instead (ud_gather32), a
 * black lane reading one of the plane's first three bytes. Segments with a sample in the plane's first three bytes
 * keep the portable form.
 *
 * Neither form reads a byte past the last its samples take, so a source plane may end at the last byte a view
 * samples.
 *
 * CPUs with AVX2 but without AVX-512 VBMI have no byte permutation across a segment, but read the gather form 32
 * samples a step: there every segment that fits the gather form takes it. Measured on a Zen 3 class EPYC, 3000 x
 * 3000 frames of eight resting windows and a wall, read by eight-lane gathers then: 2.1 ms instead of 3.3 a frame.
 */
#include "UD_internal.h"

#include <immintrin.h>
#include <string.h>

/* Source bytes up to this far apart join one run (the lanes between are loaded for nothing). */
#define UD_RUN_GAP 8

/* Runs and tables of a segment in the run form. Measured on 3000 x 3000 frames: a segment of three runs or
 * more (each a masked load merged into its table) decodes slower than by gathers, and runs spread over two
 * tables or more slower still, so only one or two runs in one table take the run form. */
#define UD_MOST_RUNS 2
#define UD_MOST_TABLES 1

/* Where the parts of a segment's record lie in its raw slot (iSamples * 4 bytes). */
typedef struct UDRunsSt
{
    uint8_t *pucCounts; /* tables, runs */
    uint8_t *pucLanes;  /* per table, iSamples / 8 bytes: the samples it feeds */
    uint8_t *pucTableRuns;
    uint8_t *pucLength;
    int32_t *piBase;
} UDRunsSt;

static inline UDRunsSt ud_runs_of(const UDPlanSt *p, size_t szSegment)
{
    uint8_t *slot = (uint8_t *)(p->piRaw + szSegment * (size_t)p->iSamples);
    const size_t tables = UD_MOST_TABLES, runs = UD_MOST_RUNS;
    UDRunsSt r;
    r.pucCounts = slot;
    r.pucLanes = slot + 8;
    r.pucTableRuns = r.pucLanes + tables * (size_t)p->iSamples / 8;
    r.pucLength = r.pucTableRuns + tables;
    r.piBase = (int32_t *)(slot + ((size_t)(r.pucLength + runs - slot) + 3) / 4 * 4);
    return r;
}

int ud_shuffle_available(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
}

/* Source offset of every sample of a segment, -1 for black. */
static void ud_segment_offsets(const UDPlanSt *p, size_t szSegment, int32_t n, int32_t *piOffsets)
{
    const uint8_t *codes = p->pucCodes + szSegment * (size_t)p->iSamples;
    const int32_t *raw = p->piRaw + szSegment * (size_t)p->iSamples;
    const uint8_t kind = p->pucKind[szSegment];
    if (kind == UD_RAW) {
        memcpy(piOffsets, raw, (size_t)n * sizeof(int32_t));
        return;
    }
    const int32_t lead = kind == UD_EDGED ? raw[0] : 0, end = kind == UD_EDGED ? raw[1] : n;
    int32_t o = p->piStart[szSegment];
    for (int32_t s = 0; s < n; ++s) {
        if (s >= lead && s < end) {
            o += p->aiStep[codes[s]];
            piOffsets[s] = o;
        } else {
            piOffsets[s] = -1;
        }
    }
}

/* Writes the gather form of a segment whose inside samples all lie at offset 3 or more (each is read as the
 * last byte of the four that end at it); 0 when one does not. */
static int ud_gather_form(UDPlanSt *p, size_t szSegment, int32_t n, const int32_t *piOffsets)
{
    for (int32_t s = 0; s < n; ++s)
        if (piOffsets[s] >= 0 && piOffsets[s] < 3)
            return 0;
    int32_t *raw = p->piRaw + szSegment * (size_t)p->iSamples;
    for (int32_t s = 0; s < p->iSamples; ++s)
        raw[s] = (s < n && piOffsets[s] >= 0) ? piOffsets[s] - 3 : -1;
    p->pucKind[szSegment] = UD_GATHERED;
    return 1;
}

/* The inside samples of a segment (offset not -1) in source order, into piOrder; returns their count. The
 * samples are cut into stretches that run one way through the source, those that run backwards (a panorama's
 * ring going up the circle's left side, or leftwards along a line) turned round, and the stretches merged:
 * insertion sort would move each backward sample past all the samples before it. Samples of equal offsets
 * share a lane, so their order among themselves does not matter. */
static int32_t ud_source_order(const int32_t *piOffsets, int32_t n, int32_t *piOrder)
{
    int32_t m = 0;
    for (int32_t s = 0; s < n; ++s)
        if (piOffsets[s] >= 0)
            piOrder[m++] = s;
    int32_t bounds[65], merged[65], spare[64], count = 0;
    for (int32_t a = 0; a < m;) {
        int32_t b = a + 1;
        if (b < m && piOffsets[piOrder[b]] < piOffsets[piOrder[a]]) {
            while (b < m && piOffsets[piOrder[b]] <= piOffsets[piOrder[b - 1]])
                ++b;
            for (int32_t i = a, j = b - 1; i < j; ++i, --j) {
                const int32_t t = piOrder[i];
                piOrder[i] = piOrder[j];
                piOrder[j] = t;
            }
        } else {
            while (b < m && piOffsets[piOrder[b]] >= piOffsets[piOrder[b - 1]])
                ++b;
        }
        bounds[count++] = a;
        a = b;
    }
    bounds[count] = m;
    while (count > 1) {
        int32_t kept = 0;
        for (int32_t r = 0; r < count; r += 2) {
            const int32_t a = bounds[r], mid = bounds[r + 1], b = r + 2 <= count ? bounds[r + 2] : m;
            int32_t i = a, j = r + 1 < count ? mid : b, k = a;
            const int32_t endI = r + 1 < count ? mid : b;
            while (i < endI && j < b)
                spare[k++] = piOffsets[piOrder[j]] < piOffsets[piOrder[i]] ? piOrder[j++] : piOrder[i++];
            while (i < endI)
                spare[k++] = piOrder[i++];
            while (j < b)
                spare[k++] = piOrder[j++];
            merged[kept++] = a;
        }
        memcpy(piOrder, spare, (size_t)m * sizeof(int32_t));
        memcpy(bounds, merged, (size_t)kept * sizeof(int32_t));
        bounds[kept] = m;
        count = kept;
    }
    return m;
}

int ud_shuffle_reform(UDPlanSt *p, size_t szSegment, int32_t n)
{
    const uint8_t kind = p->pucKind[szSegment];
    if (kind != UD_CODED && kind != UD_EDGED && kind != UD_RAW)
        return 0;
    int32_t offsets[64], order[64];
    ud_segment_offsets(p, szSegment, n, offsets);
    const int32_t m = ud_source_order(offsets, n, order);
    if (m == 0)
        return 0;
    uint64_t lanes[UD_MOST_TABLES] = {0};
    uint8_t tableRuns[UD_MOST_TABLES] = {0}, length[UD_MOST_RUNS], control[64];
    int32_t base[UD_MOST_RUNS], tables = 0, runs = 0;
    /* The open run holds source bytes [first, last] from lane pos of the open table on. */
    int32_t first = 0, last = 0, pos = 64;
    for (int32_t k = 0; k < m; ++k) {
        const int32_t s = order[k], o = offsets[s];
        const int near = runs > 0 && o - last <= UD_RUN_GAP;
        if (!(near && pos + (o - first) < 64)) {
            if (runs > 0)
                pos += last - first + 1;
            if (near || pos >= 64 || tables == 0) {
                if (tables == UD_MOST_TABLES)
                    return ud_gather_form(p, szSegment, n, offsets);
                ++tables;
                pos = 0;
            }
            if (runs == UD_MOST_RUNS)
                return ud_gather_form(p, szSegment, n, offsets);
            first = o;
            base[runs] = o - pos;
            ++tableRuns[tables - 1];
            ++runs;
        }
        last = o;
        length[runs - 1] = (uint8_t)(last - first + 1);
        control[s] = (uint8_t)(pos + (o - first));
        lanes[tables - 1] |= 1ull << s;
    }
    uint8_t *codes = p->pucCodes + szSegment * (size_t)p->iSamples;
    for (int32_t s = 0; s < p->iSamples; ++s)
        codes[s] = (s < n && offsets[s] >= 0) ? control[s] : 0;
    const UDRunsSt r = ud_runs_of(p, szSegment);
    r.pucCounts[0] = (uint8_t)tables;
    r.pucCounts[1] = (uint8_t)runs;
    const size_t laneBytes = (size_t)p->iSamples / 8;
    for (int32_t t = 0; t < tables; ++t)
        memcpy(r.pucLanes + (size_t)t * laneBytes, &lanes[t], laneBytes);
    memcpy(r.pucTableRuns, tableRuns, (size_t)tables);
    memcpy(r.pucLength, length, (size_t)runs);
    memcpy(r.piBase, base, (size_t)runs * sizeof(int32_t));
    p->pucKind[szSegment] = UD_SHUFFLED;
    return 1;
}

/* Mask of lanes [uiPos, uiPos + uiLength) (uiLength 1 to 64 - uiPos). */
static inline uint64_t ud_lanes(uint32_t uiPos, uint32_t uiLength)
{
    return (~0ull >> (64 - uiLength)) << uiPos;
}

/* Address of lane 0 of a run's table: may lie before the plane, whose bytes below the run are never read. */
static inline const void *ud_run_base(const uint8_t *src, int32_t iBase)
{
    return (const void *)((uintptr_t)src + (uintptr_t)(intptr_t)iBase);
}

#define UD_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

/* Sixteen samples from gather indices (offset less 3, -1 for black): the top byte of the four read. */
static inline UD_AVX512 __m128i ud_gather16(const int32_t *piIndex, const uint8_t *src, __m512i black)
{
    const __m512i index = _mm512_loadu_si512(piIndex);
    const __mmask16 inside = _mm512_cmpge_epi32_mask(index, _mm512_setzero_si512());
    const __m512i words = _mm512_mask_i32gather_epi32(black, inside, index, src, 1);
    return _mm512_cvtepi32_epi8(_mm512_srli_epi32(words, 24));
}

static UD_AVX512 void ud_gather_luma(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *src, uint8_t *dst)
{
    const int32_t *index = p->piRaw + szSegment * (size_t)p->iSamples;
    const __m512i black = _mm512_setzero_si512();
    __m512i out = _mm512_castsi128_si512(ud_gather16(index, src, black));
    out = _mm512_inserti32x4(out, ud_gather16(index + 16, src, black), 1);
    out = _mm512_inserti32x4(out, ud_gather16(index + 32, src, black), 2);
    out = _mm512_inserti32x4(out, ud_gather16(index + 48, src, black), 3);
    _mm512_mask_storeu_epi8(dst, ud_lanes(0, (uint32_t)n), out);
}

static UD_AVX512 void ud_gather_chroma(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *su,
                                       const uint8_t *sv, uint8_t *du, uint8_t *dv)
{
    const int32_t *index = p->piRaw + szSegment * (size_t)p->iSamples;
    const __m512i black = _mm512_set1_epi32((int32_t)0x80000000u);
    const __m256i u = _mm256_inserti128_si256(_mm256_castsi128_si256(ud_gather16(index, su, black)),
                                              ud_gather16(index + 16, su, black), 1);
    const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(ud_gather16(index, sv, black)),
                                              ud_gather16(index + 16, sv, black), 1);
    const __mmask32 store = (__mmask32)ud_lanes(0, (uint32_t)n);
    _mm256_mask_storeu_epi8(du, store, u);
    _mm256_mask_storeu_epi8(dv, store, v);
}

UD_AVX512 void ud_shuffle_luma(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *src, uint8_t *dst)
{
    if (p->pucKind[szSegment] == UD_GATHERED) {
        ud_gather_luma(p, szSegment, n, src, dst);
        return;
    }
    const UDRunsSt r = ud_runs_of(p, szSegment);
    const int32_t tables = r.pucCounts[0];
    const uint64_t *lanes = (const uint64_t *)r.pucLanes;
    const __m512i control = _mm512_loadu_si512(p->pucCodes + szSegment * (size_t)p->iSamples);
    __m512i out = _mm512_setzero_si512();
    for (int32_t t = 0, run = 0; t < tables; ++t) {
        __m512i table = _mm512_setzero_si512();
        uint32_t pos = 0;
        for (int32_t k = r.pucTableRuns[t]; k > 0; --k, ++run) {
            table = _mm512_mask_loadu_epi8(table, ud_lanes(pos, r.pucLength[run]), ud_run_base(src, r.piBase[run]));
            pos += r.pucLength[run];
        }
        out = _mm512_mask_permutexvar_epi8(out, lanes[t], control, table);
    }
    _mm512_mask_storeu_epi8(dst, ud_lanes(0, (uint32_t)n), out);
}

UD_AVX512 void ud_shuffle_chroma(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *su, const uint8_t *sv,
                                 uint8_t *du, uint8_t *dv)
{
    if (p->pucKind[szSegment] == UD_GATHERED) {
        ud_gather_chroma(p, szSegment, n, su, sv, du, dv);
        return;
    }
    const UDRunsSt r = ud_runs_of(p, szSegment);
    const int32_t tables = r.pucCounts[0];
    const uint32_t *lanes = (const uint32_t *)r.pucLanes;
    const __m512i control =
        _mm512_zextsi256_si512(_mm256_loadu_si256((const __m256i *)(p->pucCodes + szSegment * (size_t)p->iSamples)));
    __m512i u = _mm512_set1_epi8((char)128), v = u;
    for (int32_t t = 0, run = 0; t < tables; ++t) {
        __m512i tu = _mm512_setzero_si512(), tv = tu;
        uint32_t pos = 0;
        for (int32_t k = r.pucTableRuns[t]; k > 0; --k, ++run) {
            const __mmask64 load = ud_lanes(pos, r.pucLength[run]);
            tu = _mm512_mask_loadu_epi8(tu, load, ud_run_base(su, r.piBase[run]));
            tv = _mm512_mask_loadu_epi8(tv, load, ud_run_base(sv, r.piBase[run]));
            pos += r.pucLength[run];
        }
        u = _mm512_mask_permutexvar_epi8(u, lanes[t], control, tu);
        v = _mm512_mask_permutexvar_epi8(v, lanes[t], control, tv);
    }
    const __mmask64 store = ud_lanes(0, (uint32_t)n);
    _mm512_mask_storeu_epi8(du, store, u);
    _mm512_mask_storeu_epi8(dv, store, v);
}

int ud_gather_reform(UDPlanSt *p, size_t szSegment, int32_t n)
{
    const uint8_t kind = p->pucKind[szSegment];
    if (kind != UD_CODED && kind != UD_EDGED && kind != UD_RAW)
        return 0;
    int32_t offsets[64];
    ud_segment_offsets(p, szSegment, n, offsets);
    return ud_gather_form(p, szSegment, n, offsets);
}

#define UD_AVX2 __attribute__((target("avx2")))

/* Sixteen samples from gather indices (offset less 3, from -3 on), each byte loaded straight into its lane; a black
 * lane reads one of the plane's first three bytes, which the caller replaces. */
static inline UD_AVX2 __m128i ud_pick16(const int32_t *piIndex, const uint8_t *src)
{
    const uint8_t *s = src + 3;
    __m128i b = _mm_cvtsi32_si128(s[piIndex[0]]);
    b = _mm_insert_epi8(b, s[piIndex[1]], 1);
    b = _mm_insert_epi8(b, s[piIndex[2]], 2);
    b = _mm_insert_epi8(b, s[piIndex[3]], 3);
    b = _mm_insert_epi8(b, s[piIndex[4]], 4);
    b = _mm_insert_epi8(b, s[piIndex[5]], 5);
    b = _mm_insert_epi8(b, s[piIndex[6]], 6);
    b = _mm_insert_epi8(b, s[piIndex[7]], 7);
    b = _mm_insert_epi8(b, s[piIndex[8]], 8);
    b = _mm_insert_epi8(b, s[piIndex[9]], 9);
    b = _mm_insert_epi8(b, s[piIndex[10]], 10);
    b = _mm_insert_epi8(b, s[piIndex[11]], 11);
    b = _mm_insert_epi8(b, s[piIndex[12]], 12);
    b = _mm_insert_epi8(b, s[piIndex[13]], 13);
    b = _mm_insert_epi8(b, s[piIndex[14]], 14);
    return _mm_insert_epi8(b, s[piIndex[15]], 15);
}

/* U and V of sixteen chroma samples from gather indices, as ud_pick16: each index read once for both planes (read
 * twice, the indices were kept on the stack between the planes, and chroma took nearly twice as long). */
static inline UD_AVX2 void ud_pick16_uv(const int32_t *piIndex, const uint8_t *su, const uint8_t *sv, __m128i *pu,
                                        __m128i *pv)
{
    const uint8_t *u3 = su + 3, *v3 = sv + 3;
    int32_t k = piIndex[0];
    __m128i u = _mm_cvtsi32_si128(u3[k]), v = _mm_cvtsi32_si128(v3[k]);
    k = piIndex[1];
    u = _mm_insert_epi8(u, u3[k], 1);
    v = _mm_insert_epi8(v, v3[k], 1);
    k = piIndex[2];
    u = _mm_insert_epi8(u, u3[k], 2);
    v = _mm_insert_epi8(v, v3[k], 2);
    k = piIndex[3];
    u = _mm_insert_epi8(u, u3[k], 3);
    v = _mm_insert_epi8(v, v3[k], 3);
    k = piIndex[4];
    u = _mm_insert_epi8(u, u3[k], 4);
    v = _mm_insert_epi8(v, v3[k], 4);
    k = piIndex[5];
    u = _mm_insert_epi8(u, u3[k], 5);
    v = _mm_insert_epi8(v, v3[k], 5);
    k = piIndex[6];
    u = _mm_insert_epi8(u, u3[k], 6);
    v = _mm_insert_epi8(v, v3[k], 6);
    k = piIndex[7];
    u = _mm_insert_epi8(u, u3[k], 7);
    v = _mm_insert_epi8(v, v3[k], 7);
    k = piIndex[8];
    u = _mm_insert_epi8(u, u3[k], 8);
    v = _mm_insert_epi8(v, v3[k], 8);
    k = piIndex[9];
    u = _mm_insert_epi8(u, u3[k], 9);
    v = _mm_insert_epi8(v, v3[k], 9);
    k = piIndex[10];
    u = _mm_insert_epi8(u, u3[k], 10);
    v = _mm_insert_epi8(v, v3[k], 10);
    k = piIndex[11];
    u = _mm_insert_epi8(u, u3[k], 11);
    v = _mm_insert_epi8(v, v3[k], 11);
    k = piIndex[12];
    u = _mm_insert_epi8(u, u3[k], 12);
    v = _mm_insert_epi8(v, v3[k], 12);
    k = piIndex[13];
    u = _mm_insert_epi8(u, u3[k], 13);
    v = _mm_insert_epi8(v, v3[k], 13);
    k = piIndex[14];
    u = _mm_insert_epi8(u, u3[k], 14);
    v = _mm_insert_epi8(v, v3[k], 14);
    k = piIndex[15];
    u = _mm_insert_epi8(u, u3[k], 15);
    v = _mm_insert_epi8(v, v3[k], 15);
    *pu = u;
    *pv = v;
}

/* The lanes of thirty-two gather indices that are negative (black), as bytes in the samples' order: the packs
 * interleave the halves, the permutation puts them back. */
static inline UD_AVX2 __m256i ud_black32(const int32_t *piIndex)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i black[4];
    for (int q = 0; q < 4; ++q)
        black[q] = _mm256_cmpgt_epi32(zero, _mm256_loadu_si256((const __m256i *)(piIndex + 8 * q)));
    const __m256i lanes =
        _mm256_packs_epi16(_mm256_packs_epi32(black[0], black[1]), _mm256_packs_epi32(black[2], black[3]));
    return _mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

static inline UD_AVX2 __m256i ud_join(__m128i lo, __m128i hi)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

/* Thirty-two samples in order, ucBlack where the index is negative. Loaded byte by byte rather than by AVX2 gathers of
 * the four bytes ending at each: on a Zen 3 class EPYC, resting frames took 0.73 to 0.95 of the time with these
 * (1920 x 1080 to 3000 x 3000 frames), a dragged panorama 0.78 to 0.84, frames with a moving window 0.77 to 0.99. */
static inline UD_AVX2 __m256i ud_gather32(const int32_t *piIndex, const uint8_t *src, uint8_t ucBlack)
{
    const __m256i bytes = ud_join(ud_pick16(piIndex, src), ud_pick16(piIndex + 16, src));
    return _mm256_blendv_epi8(bytes, _mm256_set1_epi8((char)ucBlack), ud_black32(piIndex));
}

/* The first n of the vector's 32 bytes into dst. */
static inline UD_AVX2 void ud_store_first(uint8_t *dst, int32_t n, __m256i v)
{
    if (n >= 32) {
        _mm256_storeu_si256((__m256i *)dst, v);
        return;
    }
    uint8_t bytes[32];
    _mm256_storeu_si256((__m256i *)bytes, v);
    memcpy(dst, bytes, (size_t)n);
}

UD_AVX2 void ud_gather_bytes(const int32_t *piIndex, int32_t n, const uint8_t *src, uint8_t *dst, int iChroma)
{
    /* Black indices below -3 (the computed panorama's) would read before the plane: they read its first byte, as -3
     * does, and are blackened all the same. */
    const uint8_t black = iChroma ? 128 : 0;
    const __m256i first = _mm256_set1_epi32(-3);
    int32_t readable[32] __attribute__((aligned(32)));
    for (int32_t k = 0; k < n; k += 32) {
        for (int q = 0; q < 4; ++q)
            _mm256_store_si256((__m256i *)(readable + 8 * q),
                               _mm256_max_epi32(_mm256_loadu_si256((const __m256i *)(piIndex + k + 8 * q)), first));
        ud_store_first(dst + k, n - k, ud_gather32(readable, src, black));
    }
}

/* The plans' segments unrolled (at most 64 samples): as a loop over ud_gather_bytes, resting frames took 6 to 18 %
 * longer. */
UD_AVX2 void ud_gather_luma8(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *src, uint8_t *dst)
{
    const int32_t *index = p->piRaw + szSegment * (size_t)p->iSamples;
    ud_store_first(dst, n, ud_gather32(index, src, 0));
    if (n > 32)
        ud_store_first(dst + 32, n - 32, ud_gather32(index + 32, src, 0));
}

UD_AVX2 void ud_gather_chroma8(const UDPlanSt *p, size_t szSegment, int32_t n, const uint8_t *su, const uint8_t *sv,
                               uint8_t *du, uint8_t *dv)
{
    const int32_t *index = p->piRaw + szSegment * (size_t)p->iSamples;
    __m128i u0, v0, u1, v1;
    ud_pick16_uv(index, su, sv, &u0, &v0);
    ud_pick16_uv(index + 16, su, sv, &u1, &v1);
    const __m256i black = ud_black32(index), grey = _mm256_set1_epi8((char)128);
    ud_store_first(du, n, _mm256_blendv_epi8(ud_join(u0, u1), grey, black));
    ud_store_first(dv, n, _mm256_blendv_epi8(ud_join(v0, v1), grey, black));
}

void ud_shuffle_prefetch(const UDPlanSt *p, size_t szSegment, const uint8_t *src)
{
    const UDRunsSt r = ud_runs_of(p, szSegment);
    for (int32_t t = 0, run = 0; t < r.pucCounts[0]; ++t) {
        int32_t pos = 0;
        for (int32_t k = r.pucTableRuns[t]; k > 0; --k, ++run) {
            const int32_t first = r.piBase[run] + pos, last = first + r.pucLength[run] - 1;
            _mm_prefetch((const char *)(src + first), _MM_HINT_T0);
            if ((first >> 6) != (last >> 6))
                _mm_prefetch((const char *)(src + last), _MM_HINT_T0);
            pos += r.pucLength[run];
        }
    }
}

/* Sixteen samples from source offsets (-1: black) in the lanes of mask: those at offset 3 or more through a
 * gather of the four bytes ending at each, the few below one by one. */
static inline UD_AVX512 __m128i ud_pick_bytes(__m512i offsets, __mmask16 lanes, const uint8_t *src, __m512i black)
{
    const __mmask16 inside = _mm512_mask_cmpge_epi32_mask(lanes, offsets, _mm512_setzero_si512());
    const __m512i words =
        _mm512_mask_i32gather_epi32(black, inside, _mm512_sub_epi32(offsets, _mm512_set1_epi32(3)), src, 1);
    __m128i bytes = _mm512_cvtepi32_epi8(_mm512_srli_epi32(words, 24));
    const __mmask16 low = _mm512_mask_cmplt_epi32_mask(inside, offsets, _mm512_set1_epi32(3));
    if (low) {
        int32_t at[16];
        uint8_t out[16];
        _mm512_storeu_si512(at, offsets);
        _mm_storeu_si128((__m128i *)out, bytes);
        for (int l = 0; l < 16; ++l)
            if ((low >> l) & 1u)
                out[l] = src[at[l]];
        bytes = _mm_loadu_si128((const __m128i *)out);
    }
    return bytes;
}

UD_AVX512 void ud_shuffle_pick(const int32_t *piRow, const int32_t *piCols, const uint8_t *pucPick, int32_t iWidth,
                               int iBackwards, const uint8_t *pucSrc, uint8_t *pucDst)
{
    const __m512i black = _mm512_setzero_si512();
    for (int32_t j = 0; j < iWidth; j += UD_RING_BLOCK) {
        const int32_t n = iWidth - j < UD_RING_BLOCK ? iWidth - j : UD_RING_BLOCK;
        const __mmask16 lanes = (__mmask16)ud_lanes(0, (uint32_t)n);
        const int32_t *at = piRow + piCols[iBackwards ? j + n - 1 : j];
        const __m512i index = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(lanes, pucPick + j));
        const __m512i offsets = _mm512_permutex2var_epi32(_mm512_loadu_si512(at), index, _mm512_loadu_si512(at + 16));
        const __m128i bytes = ud_pick_bytes(offsets, lanes, pucSrc, black);
        if (n == UD_RING_BLOCK)
            _mm_storeu_si128((__m128i *)(pucDst + j), bytes);
        else
            _mm_mask_storeu_epi8(pucDst + j, lanes, bytes);
    }
}

/* Chroma offsets of luma offsets (-1 stays -1) over a luma pitch iPitch: the row by a float reciprocal, set
 * right by one where it rounds across a row's end (exact while offsets stay below 2^24; lanes past that by
 * division). */
static inline UD_AVX512 __m512i ud_chroma_offsets(__m512i luma, int32_t iPitch)
{
    const __m512i pitch = _mm512_set1_epi32(iPitch), zero = _mm512_setzero_si512();
    const __mmask16 inside = _mm512_cmpge_epi32_mask(luma, zero);
    __m512i y = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(luma), _mm512_set1_ps(1.0f / (float)iPitch)));
    __m512i x = _mm512_sub_epi32(luma, _mm512_mullo_epi32(y, pitch));
    const __mmask16 under = _mm512_cmplt_epi32_mask(x, zero), over = _mm512_cmpge_epi32_mask(x, pitch);
    y = _mm512_mask_sub_epi32(y, under, y, _mm512_set1_epi32(1));
    x = _mm512_mask_add_epi32(x, under, x, pitch);
    y = _mm512_mask_add_epi32(y, over, y, _mm512_set1_epi32(1));
    x = _mm512_mask_sub_epi32(x, over, x, pitch);
    __m512i c = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srai_epi32(y, 1), _mm512_set1_epi32(iPitch / 2)),
                                 _mm512_srai_epi32(x, 1));
    const __mmask16 far = _mm512_mask_cmpge_epi32_mask(inside, luma, _mm512_set1_epi32(1 << 24));
    if (far) {
        int32_t at[16];
        _mm512_storeu_si512(at, luma);
        for (int l = 0; l < 16; ++l)
            if ((far >> l) & 1u)
                at[l] = (at[l] / iPitch / 2) * (iPitch / 2) + (at[l] % iPitch) / 2;
        c = _mm512_mask_loadu_epi32(c, far, at);
    }
    return _mm512_mask_mov_epi32(_mm512_set1_epi32(-1), inside, c);
}

UD_AVX512 void ud_shuffle_pick_chroma(const int32_t *piRow, const int32_t *piCols, const uint8_t *pucPickC,
                                      int32_t iWidth, int iBackwards, int32_t iPitch, const uint8_t *pucU,
                                      const uint8_t *pucV, uint8_t *pucDu, uint8_t *pucDv)
{
    const __m512i black = _mm512_set1_epi32((int32_t)0x80000000u);
    const int32_t samples = (iWidth + 1) / 2;
    for (int32_t k = 0; k < samples; k += UD_RING_BLOCK) {
        const int32_t n = samples - k < UD_RING_BLOCK ? samples - k : UD_RING_BLOCK;
        const __mmask16 lanes = (__mmask16)ud_lanes(0, (uint32_t)n);
        const int32_t *at = piRow + piCols[2 * (iBackwards ? k + n - 1 : k)];
        const __m512i index = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(lanes, pucPickC + k));
        /* Distances up to UD_RING_REACH_C: the first 32 columns by one pick, the rest from the third vector. */
        const __m512i near = _mm512_permutex2var_epi32(_mm512_loadu_si512(at), index, _mm512_loadu_si512(at + 16));
        const __m512i luma = _mm512_mask_permutexvar_epi32(near, _mm512_cmpge_epi32_mask(index, _mm512_set1_epi32(32)),
                                                           index, _mm512_loadu_si512(at + 32));
        const __m512i offsets = ud_chroma_offsets(luma, iPitch);
        _mm_mask_storeu_epi8(pucDu + k, lanes, ud_pick_bytes(offsets, lanes, pucU, black));
        _mm_mask_storeu_epi8(pucDv + k, lanes, ud_pick_bytes(offsets, lanes, pucV, black));
    }
}

UD_AVX512 void ud_shuffle_spread(const uint8_t *pucRow, const int32_t *piCols, const uint8_t *pucSpread, int32_t iWidth,
                                 int iBackwards, uint8_t *pucDst)
{
    for (int32_t j = 0; j < iWidth; j += UD_SPREAD_BLOCK) {
        const int32_t n = iWidth - j < UD_SPREAD_BLOCK ? iWidth - j : UD_SPREAD_BLOCK;
        const __mmask64 lanes = ud_lanes(0, (uint32_t)n);
        const uint8_t *at = pucRow + piCols[iBackwards ? j + n - 1 : j];
        const __m512i index = _mm512_maskz_loadu_epi8(lanes, pucSpread + j);
        const __m512i bytes =
            _mm512_permutex2var_epi8(_mm512_loadu_si512(at), index, _mm512_loadu_si512(at + UD_SPREAD_BLOCK));
        if (n == UD_SPREAD_BLOCK)
            _mm512_storeu_si512(pucDst + j, bytes);
        else
            _mm512_mask_storeu_epi8(pucDst + j, lanes, bytes);
    }
}

UD_AVX512 void ud_shuffle_spread_chroma(const uint8_t *pucU, const uint8_t *pucV, const int32_t *piCols,
                                        const uint8_t *pucSpreadC, int32_t iWidth, int iBackwards, uint8_t *pucDu,
                                        uint8_t *pucDv)
{
    const int32_t samples = (iWidth + 1) / 2;
    for (int32_t j = 0; j < iWidth; j += UD_SPREAD_BLOCK) {
        const int32_t n = iWidth - j < UD_SPREAD_BLOCK ? iWidth - j : UD_SPREAD_BLOCK, k = j / 2;
        const int32_t m = samples - k < UD_SPREAD_BLOCK / 2 ? samples - k : UD_SPREAD_BLOCK / 2;
        const __mmask32 lanes = (__mmask32)ud_lanes(0, (uint32_t)m);
        const int32_t base = piCols[iBackwards ? j + n - 1 : j];
        const __m512i index = _mm512_zextsi256_si512(_mm256_maskz_loadu_epi8(lanes, pucSpreadC + k));
        const __m512i u = _mm512_permutex2var_epi8(_mm512_loadu_si512(pucU + base), index,
                                                   _mm512_loadu_si512(pucU + base + UD_SPREAD_BLOCK));
        const __m512i v = _mm512_permutex2var_epi8(_mm512_loadu_si512(pucV + base), index,
                                                   _mm512_loadu_si512(pucV + base + UD_SPREAD_BLOCK));
        if (m == UD_SPREAD_BLOCK / 2) {
            _mm256_storeu_si256((__m256i *)(pucDu + k), _mm512_castsi512_si256(u));
            _mm256_storeu_si256((__m256i *)(pucDv + k), _mm512_castsi512_si256(v));
        } else {
            _mm256_mask_storeu_epi8(pucDu + k, lanes, _mm512_castsi512_si256(u));
            _mm256_mask_storeu_epi8(pucDv + k, lanes, _mm512_castsi512_si256(v));
        }
    }
}
