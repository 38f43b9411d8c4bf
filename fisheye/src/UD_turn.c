/*
 * Plans of the 360-degree panorama layout kept by turn. A turn changes the table column every view column
 * reads, so the resting plan no longer fits and the views are resampled straight from the table, at about
 * remap's cost. Turns repeat, though: a pan held back and forth, a drag that swings, a joystick that steps
 * left and right all come back to turns seen a moment ago. The plans of the last turns are kept here and
 * swapped in when their turn comes back; a turn seen again shortly after it was resampled straight from the
 * table starts a plan, built a few pieces of the frame each time the turn comes back (a frame costs little
 * more than the straight path, where building the whole plan at once would cost several times as much), so a
 * pan that swings between a few turns soon runs on plans alone. A drag that goes one way never returns to a
 * turn: it reads through the source offsets of the table rows (UDRingSt, below), which hold for every turn, or,
 * where those would not share the cache with the source, through the bytes of the table rows (UDRingPlanSt).
 *
 * The plans hold offsets into the stored table's source positions, which change only when the handle's
 * plans are all invalidated (a settled table, a new plan form): the keeper is emptied then.
 *
 * The AVX2 variant needs none of these while the stored table is the one Init made, turned: it computes each
 * sample's position from the table's formula (UDFormulaSt), which costs less than reading the table or a plan.
 */
#include "UD_internal.h"

#include <emmintrin.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

void ud_turn_keeper_init(UDTurnKeeperSt *k, size_t szLuma, size_t szChroma, int32_t iSamples, int32_t iPitch)
{
    memset(k, 0, sizeof(*k));
    k->iSamples = iSamples;
    k->szLuma = szLuma;
    k->szChroma = szChroma;
    k->iPitch = iPitch;
}

void ud_turn_keeper_free(UDTurnKeeperSt *k)
{
    for (int s = 0; s < UD_TURN_SLOTS; ++s)
        if (k->aiMade[s]) {
            ud_plan_free(&k->astLuma[s]);
            ud_plan_free(&k->astChroma[s]);
        }
    ud_turn_keeper_init(k, k->szLuma, k->szChroma, k->iSamples, k->iPitch);
}

void ud_turn_keeper_clear(UDTurnKeeperSt *k)
{
    for (int s = 0; s < UD_TURN_SLOTS; ++s)
        k->aiHeld[s] = 0;
    k->iSeen = 0;
    k->iSeenNext = 0;
}

static void ud_swap_plans(UDPlanSt *a, UDPlanSt *b)
{
    const UDPlanSt t = *a;
    *a = *b;
    *b = t;
}

/* A slot to take a plan: a free one, else the one used longest ago; its storage made when first needed. 0
 * when it cannot be made (the plan is then simply not kept). */
static int ud_turn_slot(UDTurnKeeperSt *k, int *piSlot)
{
    int slot = 0;
    for (int s = 0; s < UD_TURN_SLOTS; ++s) {
        if (!k->aiHeld[s]) {
            slot = s;
            break;
        }
        if (k->auiUsed[s] < k->auiUsed[slot])
            slot = s;
    }
    if (!k->aiMade[slot]) {
        const int ok = ud_plan_alloc(&k->astLuma[slot], k->szLuma, k->iSamples, k->iPitch) &&
                       ud_plan_alloc(&k->astChroma[slot], k->szChroma, k->iSamples / 2, k->iPitch / 2);
        if (!ok) {
            ud_plan_free(&k->astLuma[slot]);
            ud_plan_free(&k->astChroma[slot]);
            memset(&k->astLuma[slot], 0, sizeof(k->astLuma[slot]));
            memset(&k->astChroma[slot], 0, sizeof(k->astChroma[slot]));
            return 0;
        }
        k->aiMade[slot] = 1;
    }
    *piSlot = slot;
    return 1;
}

void ud_turn_keeper_put(UDTurnKeeperSt *k, UDPlanSt *pstLuma, UDPlanSt *pstChroma, int32_t iTurn, int iRotate,
                        int32_t iPieces)
{
    int slot;
    if (!ud_turn_slot(k, &slot))
        return;
    /* The slot's storage becomes the compositor's, to be planned over. */
    ud_swap_plans(pstLuma, &k->astLuma[slot]);
    ud_swap_plans(pstChroma, &k->astChroma[slot]);
    k->aiHeld[slot] = 1;
    k->aiTurn[slot] = iTurn;
    k->aiRotate[slot] = iRotate;
    k->aiPieces[slot] = iPieces;
    k->auiUsed[slot] = ++k->uiClock;
}

int ud_turn_keeper_take(UDTurnKeeperSt *k, UDPlanSt *pstLuma, UDPlanSt *pstChroma, int32_t iTurn, int iRotate,
                        int32_t *piPieces)
{
    for (int s = 0; s < UD_TURN_SLOTS; ++s)
        if (k->aiHeld[s] && k->aiTurn[s] == iTurn && k->aiRotate[s] == iRotate) {
            ud_swap_plans(pstLuma, &k->astLuma[s]);
            ud_swap_plans(pstChroma, &k->astChroma[s]);
            k->aiHeld[s] = 0;
            *piPieces = k->aiPieces[s];
            return 1;
        }
    return 0;
}

int ud_turn_keeper_returns(UDTurnKeeperSt *k, int32_t iTurn, int iRotate)
{
    for (int32_t n = 0; n < k->iSeen; ++n)
        if (k->aiSeenTurn[n] == iTurn && k->aiSeenRotate[n] == iRotate)
            return 1;
    k->aiSeenTurn[k->iSeenNext] = iTurn;
    k->aiSeenRotate[k->iSeenNext] = iRotate;
    k->iSeenNext = (k->iSeenNext + 1) % UD_TURN_SEEN;
    k->iSeen = k->iSeen < UD_TURN_SEEN ? k->iSeen + 1 : UD_TURN_SEEN;
    return 0;
}

int ud_ring_make(UDRingSt *r, int32_t iRows, int32_t iColumns, int32_t iWidest)
{
    if (r->iMade)
        return r->iMade > 0;
    r->iRows = iRows;
    r->iColumns = iColumns;
    r->iStride = iColumns + UD_RING_PAD;
    r->iValid = 0;
    r->piLuma = ud_alloc_large((size_t)iRows * (size_t)r->iStride * sizeof(int32_t), 0);
    r->pucPick = malloc((size_t)(2 * iWidest));
    r->pucPickC = malloc((size_t)iWidest + 2);
    if (!r->piLuma || !r->pucPick || !r->pucPickC) {
        ud_ring_free(r);
        r->iMade = -1;
        return 0;
    }
    r->iMade = 1;
    return 1;
}

void ud_ring_free(UDRingSt *r)
{
    free(r->piLuma);
    free(r->pucPick);
    free(r->pucPickC);
    memset(r, 0, sizeof(*r));
}

int ud_ring_plan_make(UDRingPlanSt *r, int32_t iRows, int32_t iColumns, int32_t iPitch, int32_t iTileRows,
                      int32_t iWidest)
{
    if (r->iMade)
        return r->iMade > 0;
    r->iRows = iRows;
    r->iColumns = iColumns;
    r->iSegments = (iColumns + UD_SPREAD_BLOCK - 1) / UD_SPREAD_BLOCK;
    r->iStride = iColumns + UD_SPREAD_PAD;
    r->iValid = 0;
    const size_t segments = (size_t)iRows * (size_t)r->iSegments;
    int ok = ud_plan_alloc(&r->stLuma, segments, UD_SPREAD_BLOCK, iPitch) &&
             ud_plan_alloc(&r->stChroma, (size_t)((iRows + 1) / 2) * 2 * (size_t)r->iSegments, UD_SPREAD_BLOCK / 2,
                           iPitch / 2);
    /* A tile's luma rows and the U and V rows of its even rows; while the plans are made, a thread's buffer holds
     * the source positions of one table row instead (ud_ring_plan_band). */
    const size_t tile = (size_t)(iTileRows + 2 * ((iTileRows + 1) / 2)) * (size_t)r->iStride;
    const size_t positions = (size_t)iColumns * (2 * sizeof(int32_t) + 1) + 64;
    for (int t = 0; t < DWR_BANDS; ++t) {
        r->apucTile[t] = ud_alloc_large(tile > positions ? tile : positions, 0);
        ok = ok && r->apucTile[t];
    }
    r->pucSpread = malloc((size_t)(2 * iWidest));
    r->pucSpreadC = malloc((size_t)iWidest + 2);
    if (!ok || !r->pucSpread || !r->pucSpreadC) {
        ud_ring_plan_free(r);
        r->iMade = -1;
        return 0;
    }
    r->iMade = 1;
    return 1;
}

void ud_ring_plan_free(UDRingPlanSt *r)
{
    ud_plan_free(&r->stLuma);
    ud_plan_free(&r->stChroma);
    for (int t = 0; t < DWR_BANDS; ++t)
        free(r->apucTile[t]);
    free(r->pucSpread);
    free(r->pucSpreadC);
    memset(r, 0, sizeof(*r));
}

int ud_formula_make(UDFormulaSt *f, const tagDwr360WorkSt *pstWork, int32_t iRadius, int32_t iWidest, int32_t iTileRows)
{
    if (f->iMade)
        return f->iMade > 0;
    /* The shape UD_360WorkInit gives the table. */
    const int32_t L = 4 * iRadius, rows = (uint16_t)(iRadius * 2 / DWR_PI);
    f->iMade = -1;
    if (iRadius <= 0 || rows <= 0 || pstWork->psMapX == NULL || pstWork->psMapY == NULL || pstWork->usWidth != L ||
        pstWork->usPitch != L || pstWork->usHeight != rows)
        return 0;
    f->iRows = rows;
    f->iColumns = L;
    f->iStride = (iWidest + 63) & ~63;
    f->iTileRows = iTileRows;
    const size_t tile = (size_t)iTileRows * (size_t)f->iStride * 3 / 2;
    f->pfRadius = malloc((size_t)rows * sizeof(float));
    f->pfDirX = malloc((size_t)L * sizeof(float));
    f->pfDirY = malloc((size_t)L * sizeof(float));
    f->pfColX = malloc((size_t)(2 * f->iStride) * sizeof(float));
    f->pfColY = malloc((size_t)(2 * f->iStride) * sizeof(float));
    int ok = f->pfRadius && f->pfDirX && f->pfDirY && f->pfColX && f->pfColY;
    for (int t = 0; t < DWR_BANDS; ++t) {
        f->apiTile[t] = ud_alloc_large(tile * sizeof(int32_t), 0);
        ok = ok && f->apiTile[t];
    }
    if (!ok) {
        ud_formula_free(f);
        f->iMade = -1;
        return 0;
    }
    /* The same expressions, in the same order, as UD_360WorkInit's. */
    const float ff = (float)rows;
    for (int32_t i = 0; i < rows; ++i) {
        const float theta = acosf((float)i / ff);
        f->pfRadius[i] = theta * ff;
    }
    for (int32_t j = 0; j < iRadius; ++j) {
        const float phi = (float)j / ff, c = cosf(phi), s = sinf(phi);
        const float dx[4] = {-c, s, c, -s}, dy[4] = {-s, -c, s, c};
        for (int q = 0; q < 4; ++q) {
            f->pfDirX[q * iRadius + j] = dx[q];
            f->pfDirY[q * iRadius + j] = dy[q];
        }
    }
    f->iState = 0;
    f->iMade = 1;
    return 1;
}

void ud_formula_free(UDFormulaSt *f)
{
    free(f->pfRadius);
    free(f->pfDirX);
    free(f->pfDirY);
    free(f->pfColX);
    free(f->pfColY);
    for (int t = 0; t < DWR_BANDS; ++t)
        free(f->apiTile[t]);
    memset(f, 0, sizeof(*f));
}

/* Four entries of a row of distance R, logical columns k..k+3, against the stored ones (sign-extended). */
static inline __m128i ud_formula_differs4(__m128 R, const float *pfDir, const int16_t *psStored)
{
    const __m128i computed = _mm_cvttps_epi32(_mm_mul_ps(R, _mm_loadu_ps(pfDir)));
    const __m128i stored =
        _mm_srai_epi32(_mm_unpacklo_epi16(_mm_setzero_si128(), _mm_loadl_epi64((const __m128i *)psStored)), 16);
    return _mm_xor_si128(computed, stored);
}

int ud_formula_rows_hold(const UDFormulaSt *f, const tagDwr360WorkSt *pstWork, int32_t iFirst, int32_t iEnd)
{
    const int32_t L = f->iColumns;
    __m128i differ = _mm_setzero_si128();
    int32_t scalarDiffer = 0;
    for (int32_t t = iFirst; t < iEnd; ++t) {
        const float r = f->pfRadius[t];
        const __m128 R = _mm_set1_ps(r);
        const int16_t *X = pstWork->psMapX + (size_t)t * (size_t)L, *Y = pstWork->psMapY + (size_t)t * (size_t)L;
        /* Stored columns [0, L - turn) hold logical columns from the turn on, the rest those from 0. */
        for (int span = 0, c = 0; span < 2; ++span) {
            const int32_t shift = span == 0 ? f->iTurn : f->iTurn - L, end = span == 0 ? L - f->iTurn : L;
            for (; c + 4 <= end; c += 4) {
                differ = _mm_or_si128(differ, ud_formula_differs4(R, f->pfDirX + c + shift, X + c));
                differ = _mm_or_si128(differ, ud_formula_differs4(R, f->pfDirY + c + shift, Y + c));
            }
            for (; c < end; ++c)
                scalarDiffer |=
                    ((int32_t)(r * f->pfDirX[c + shift]) != X[c]) | ((int32_t)(r * f->pfDirY[c + shift]) != Y[c]);
        }
    }
    return !scalarDiffer && _mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) == 0xffff;
}

int ud_formula_find_turn(UDFormulaSt *f, const tagDwr360WorkSt *pstWork)
{
    const float r = f->pfRadius[0];
    for (int32_t k = 0; k < f->iColumns; ++k) {
        if ((int32_t)(r * f->pfDirX[k]) != pstWork->psMapX[0] || (int32_t)(r * f->pfDirY[k]) != pstWork->psMapY[0])
            continue;
        f->iTurn = k;
        if (ud_formula_rows_hold(f, pstWork, 0, 1))
            return 1;
    }
    return 0;
}
