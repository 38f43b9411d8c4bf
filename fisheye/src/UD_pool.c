/*
 * The band runner. A handle keeps DWR_BANDS - 1 worker threads for its whole life, so a frame does not pay
 * for starting threads. A job is cut into pieces (its bands, or the compositor's finer pieces) that are not
 * tied to threads: the calling thread and each worker take the next piece nobody has taken yet until none is
 * left, so a piece whose worker is slow to wake (a busy machine) or never started is run by a thread that is
 * free. Every piece still runs exactly once; a piece learns which thread runs it (0 for the calling thread),
 * so it can use that thread's scratch.
 * Callers without a handle (the exported twins) start a thread per band for the call, and a band whose
 * thread could not start runs in the calling thread; no band is waited for that did not run.
 *
 * Workers spin briefly after a job before they sleep, so back-to-back frames reach them at once while an
 * idle handle costs no processor time. How long depends on the caller's recent gaps between jobs: the
 * calling thread's own work between two frames' pixels (outlines, borders, the coverage union) outlasts a short
 * spin, and a worker that has gone to sleep wakes tens of microseconds late (more on a busy or virtual machine),
 * leaving the next frame's pieces to the others meanwhile. While jobs come back to back the workers spin through
 * the gap; jobs that come seldom (frames at a camera's rate) get the short spin. A process held to fewer cores
 * than bands (a small machine, a CI runner, taskset) gets fewer workers, one per core with the calling thread,
 * so a spinning worker never takes a core from a thread that has work.
 *
 * Spinning pays only while the handle's threads have their cores to themselves. When other processes want the
 * same cores, a spinning thread spends its share of the core on nothing, and the scheduler then serves it after
 * the threads that slept: the pieces of the next job wait for workers that are queued behind other processes.
 * Measured on four cores shared with about twenty busy threads, frames with a moving window took two to three
 * times as long on four threads as on one, and half as long again without the spins. So a thread of the handle
 * that finds it lost its core to another thread since it last looked (an involuntary switch, which a thread with
 * a core of its own never sees), or whose spin was interrupted, marks the handle crowded: for the next
 * UD_CROWDED_NS no thread of it spins, and each sleeps at once when it has nothing to do.
 */
#define _GNU_SOURCE
#include "UD_internal.h"

#include <sched.h>
#include <sys/resource.h>

#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>

/* Pauses the calling thread spins for the pieces others took before it sleeps. */
#ifndef UD_SPIN_ROUNDS
#define UD_SPIN_ROUNDS 4000
#endif

enum
{
    UD_SPIN_LOOK = 32,         /* pauses a worker spins between looks at the clock */
    UD_SPIN_SHORTEST = 50000,  /* nanoseconds a worker spins after a job of a handle used now and then */
    UD_SPIN_LONGEST = 1000000, /* of a handle whose jobs come back to back (gaps all shorter than this) */
    UD_SPIN_GAPS = 8,          /* recent gaps between jobs the spin is set from (a frame's few jobs and more) */
    UD_SPIN_STOLEN = 50000     /* nanoseconds between two looks at the clock that mean the spin lost its core */
};

/* How long after a thread of the handle last lost its core to another thread none of them spins. */
#define UD_CROWDED_NS 100000000ull

typedef struct UDWorkerSt
{
    struct UDPool *pstPool;
    int32_t iThread;
    long lSwitches; /* the thread's involuntary switches when it last looked */
} UDWorkerSt;

struct UDPool
{
    pthread_mutex_t stLock;
    pthread_cond_t stWake;
    pthread_cond_t stDone;
    atomic_uint uiGeneration; /* bumped once per job */
    /* The job's number in the high bits and its next unclaimed piece in the low 8: a thread still holding an
     * earlier job's number can claim nothing of a later one. */
    _Atomic uint64_t ulClaim;
    atomic_int iDone; /* pieces of the current job that have ended */
    int iStop;
    UDPieceFn pfnPiece;
    void *pvContext;
    int32_t iPieces;
    pthread_t astThread[DWR_BANDS];
    UDWorkerSt astWorker[DWR_BANDS];
    int aiStarted[DWR_BANDS];
    int iSpin; /* pauses the calling thread spins before sleeping */
    /* Nanoseconds a worker spins after a job: UD_SPIN_LONGEST while the recent gaps between the end of one job
     * and the start of the next were all shorter than that (frames back to back), else UD_SPIN_SHORTEST. */
    _Atomic uint64_t ulSpinNs;
    /* Clock when a thread of the handle last found it had lost its core to another thread (0: never): while that
     * is recent, no thread spins. */
    _Atomic uint64_t ulCrowded;
    long lCallerSwitches; /* the calling thread's involuntary switches when it last looked */
    uint64_t ulLastEnd;   /* clock at the end of the previous job (0: none yet) */
    uint64_t aulGap[UD_SPIN_GAPS];
    int32_t iGapNext;
};

static uint64_t ud_clock_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

static inline void ud_relax(void)
{
    _mm_pause();
}

/* Times the calling thread was switched out against its will (the scheduler gave its core to another thread). */
static long ud_switches(void)
{
    struct rusage u;
    return getrusage(RUSAGE_THREAD, &u) == 0 ? u.ru_nivcsw : 0;
}

/* Marks the handle crowded when the calling thread was switched out against its will since *plSeen was taken;
 * *plSeen becomes the current count. */
static void ud_note_switches(UDPool *p, long *plSeen)
{
    const long now = ud_switches();
    if (now != *plSeen) {
        *plSeen = now;
        atomic_store_explicit(&p->ulCrowded, ud_clock_ns(), memory_order_relaxed);
    }
}

/* Whether the handle's threads share their cores with other threads now: then none of them spins. */
static int ud_crowded(UDPool *p, uint64_t ulNow)
{
    const uint64_t at = atomic_load_explicit(&p->ulCrowded, memory_order_relaxed);
    return at != 0 && ulNow - at < UD_CROWDED_NS;
}

/* Runs pieces of job uiJob until none is left unclaimed; the thread that ends the last piece wakes the caller. */
static void ud_claim_pieces(UDPool *p, unsigned uiJob, UDPieceFn pfnPiece, void *pvContext, int32_t iPieces,
                            int32_t iThread)
{
    uint64_t w = atomic_load_explicit(&p->ulClaim, memory_order_acquire);
    for (;;) {
        if ((unsigned)(w >> 8) != uiJob || (int32_t)(w & 0xffu) >= iPieces)
            return;
        if (!atomic_compare_exchange_weak_explicit(&p->ulClaim, &w, w + 1, memory_order_acq_rel, memory_order_acquire))
            continue;
        pfnPiece(pvContext, (int32_t)(w & 0xffu), iThread);
        if (atomic_fetch_add_explicit(&p->iDone, 1, memory_order_acq_rel) == iPieces - 1) {
            pthread_mutex_lock(&p->stLock);
            pthread_cond_signal(&p->stDone);
            pthread_mutex_unlock(&p->stLock);
        }
        w = atomic_load_explicit(&p->ulClaim, memory_order_acquire);
    }
}

static void *ud_worker(void *pvArg)
{
    UDWorkerSt *me = pvArg;
    UDPool *p = me->pstPool;
    /* Jobs are counted from the pool's creation: one may be dispatched before this thread first runs. */
    unsigned seen = 0;
    me->lSwitches = ud_switches();
    for (;;) {
        unsigned g = seen;
        uint64_t look = ud_clock_ns();
        const uint64_t until =
            ud_crowded(p, look) ? look : look + atomic_load_explicit(&p->ulSpinNs, memory_order_relaxed);
        while (look < until) {
            for (int n = 0; n < UD_SPIN_LOOK && g == seen; ++n) {
                ud_relax();
                g = atomic_load_explicit(&p->uiGeneration, memory_order_acquire);
            }
            if (g != seen)
                break;
            const uint64_t now = ud_clock_ns();
            if (now - look > UD_SPIN_STOLEN) {
                atomic_store_explicit(&p->ulCrowded, now, memory_order_relaxed);
                break;
            }
            look = now;
        }
        pthread_mutex_lock(&p->stLock);
        while ((g = atomic_load_explicit(&p->uiGeneration, memory_order_acquire)) == seen && !p->iStop)
            pthread_cond_wait(&p->stWake, &p->stLock);
        const int stop = p->iStop;
        const UDPieceFn piece = p->pfnPiece;
        void *context = p->pvContext;
        const int32_t pieces = p->iPieces;
        pthread_mutex_unlock(&p->stLock);
        if (stop)
            return NULL;
        seen = g;
        ud_claim_pieces(p, g, piece, context, pieces, me->iThread);
        ud_note_switches(p, &me->lSwitches);
    }
}

int32_t ud_pool_create(UDPool **ppstPool)
{
    UDPool *p = calloc(1, sizeof(*p));
    if (p == NULL)
        return DWR_STATUS_NO_MEMORY;
    if (pthread_mutex_init(&p->stLock, NULL) != 0) {
        free(p);
        return DWR_STATUS_NO_MEMORY;
    }
    if (pthread_cond_init(&p->stWake, NULL) != 0) {
        pthread_mutex_destroy(&p->stLock);
        free(p);
        return DWR_STATUS_NO_MEMORY;
    }
    if (pthread_cond_init(&p->stDone, NULL) != 0) {
        pthread_cond_destroy(&p->stWake);
        pthread_mutex_destroy(&p->stLock);
        free(p);
        return DWR_STATUS_NO_MEMORY;
    }
    cpu_set_t usable;
    CPU_ZERO(&usable);
    const int cores = sched_getaffinity(0, sizeof(usable), &usable) == 0 ? CPU_COUNT(&usable) : 1;
    /* No more threads than the process has cores: the pieces are not tied to threads, so fewer threads run the
     * same pieces, without taking turns on a core; each then has a core of its own and may spin. */
    const int threads = cores < DWR_BANDS ? (cores > 1 ? cores : 1) : DWR_BANDS;
    p->iSpin = UD_SPIN_ROUNDS;
    atomic_init(&p->ulSpinNs, (uint64_t)UD_SPIN_SHORTEST);
    atomic_init(&p->uiGeneration, 0u);
    atomic_init(&p->ulClaim, (uint64_t)DWR_BANDS);
    atomic_init(&p->iDone, 0);
    atomic_init(&p->ulCrowded, 0u);
    p->lCallerSwitches = ud_switches();
    for (int t = 1; t < threads; ++t) {
        p->astWorker[t] = (UDWorkerSt){p, t, 0};
        p->aiStarted[t] = pthread_create(&p->astThread[t], NULL, ud_worker, &p->astWorker[t]) == 0;
    }
    *ppstPool = p;
    return DWR_STATUS_OK;
}

void ud_pool_destroy(UDPool *p)
{
    if (p == NULL)
        return;
    pthread_mutex_lock(&p->stLock);
    p->iStop = 1;
    atomic_fetch_add_explicit(&p->uiGeneration, 1u, memory_order_release);
    pthread_cond_broadcast(&p->stWake);
    pthread_mutex_unlock(&p->stLock);
    for (int t = 1; t < DWR_BANDS; ++t)
        if (p->aiStarted[t])
            pthread_join(p->astThread[t], NULL);
    pthread_cond_destroy(&p->stDone);
    pthread_cond_destroy(&p->stWake);
    pthread_mutex_destroy(&p->stLock);
    free(p);
}

/* Pieces of a band job: band i runs on its own record. */
static void ud_band_piece(void *pvContext, int32_t iPiece, int32_t iThread)
{
    const UDBandRunSt *r = pvContext;
    (void)iThread;
    r->pfnBand(r->pcRecords + (size_t)iPiece * r->szRecord);
}

/* Hands job pieces to the workers; 0 when the pool has no worker (the caller then runs every piece). */
static int ud_pool_dispatch(UDPool *p, UDPieceFn pfnPiece, void *pvContext, int32_t iPieces, unsigned *puiJob)
{
    int workers = 0;
    for (int t = 1; t < DWR_BANDS; ++t)
        workers += p->aiStarted[t];
    if (workers == 0)
        return 0;
    if (p->ulLastEnd != 0) {
        p->aulGap[p->iGapNext] = ud_clock_ns() - p->ulLastEnd;
        p->iGapNext = (p->iGapNext + 1) % UD_SPIN_GAPS;
        uint64_t longest = 0;
        for (int n = 0; n < UD_SPIN_GAPS; ++n)
            longest = p->aulGap[n] > longest ? p->aulGap[n] : longest;
        atomic_store_explicit(&p->ulSpinNs, longest < UD_SPIN_LONGEST ? UD_SPIN_LONGEST : UD_SPIN_SHORTEST,
                              memory_order_relaxed);
    }
    pthread_mutex_lock(&p->stLock);
    p->pfnPiece = pfnPiece;
    p->pvContext = pvContext;
    p->iPieces = iPieces;
    *puiJob = atomic_load_explicit(&p->uiGeneration, memory_order_relaxed) + 1u;
    atomic_store_explicit(&p->iDone, 0, memory_order_relaxed);
    atomic_store_explicit(&p->ulClaim, (uint64_t)*puiJob << 8, memory_order_release);
    atomic_store_explicit(&p->uiGeneration, *puiJob, memory_order_release);
    pthread_cond_broadcast(&p->stWake);
    pthread_mutex_unlock(&p->stLock);
    return 1;
}

/* The caller's share of a dispatched job, then the wait for the pieces others took. */
static void ud_pool_finish(UDPool *p, unsigned uiJob, UDPieceFn pfnPiece, void *pvContext, int32_t iPieces)
{
    ud_claim_pieces(p, uiJob, pfnPiece, pvContext, iPieces, 0);
    ud_note_switches(p, &p->lCallerSwitches);
    const int spin = ud_crowded(p, ud_clock_ns()) ? 0 : p->iSpin;
    for (int n = 0; n < spin && atomic_load_explicit(&p->iDone, memory_order_acquire) != iPieces; ++n)
        ud_relax();
    if (atomic_load_explicit(&p->iDone, memory_order_acquire) != iPieces) {
        pthread_mutex_lock(&p->stLock);
        while (atomic_load_explicit(&p->iDone, memory_order_acquire) != iPieces)
            pthread_cond_wait(&p->stDone, &p->stLock);
        pthread_mutex_unlock(&p->stLock);
    }
    p->ulLastEnd = ud_clock_ns();
}

void ud_run_pieces(UDPool *pstPool, UDPieceFn pfnPiece, void *pvContext, int32_t iPieces)
{
    unsigned job = 0;
    if (pstPool == NULL || !ud_pool_dispatch(pstPool, pfnPiece, pvContext, iPieces, &job)) {
        for (int32_t i = 0; i < iPieces; ++i)
            pfnPiece(pvContext, i, 0);
        return;
    }
    ud_pool_finish(pstPool, job, pfnPiece, pvContext, iPieces);
}

void ud_bands_start(UDBandRunSt *r, UDPool *pstPool, void *(*pfnBand)(void *), void *pvRecords, size_t szRecord)
{
    r->pstPool = pstPool;
    r->pfnBand = pfnBand;
    r->pcRecords = pvRecords;
    r->szRecord = szRecord;
    if (pstPool != NULL) {
        if (ud_pool_dispatch(pstPool, ud_band_piece, r, DWR_BANDS, &r->uiJob))
            return;
        /* Every band is the calling thread's. */
        r->pstPool = NULL;
        for (int t = 0; t < DWR_BANDS; ++t)
            r->aiStarted[t] = 0;
        return;
    }
    for (int t = 0; t < DWR_BANDS; ++t)
        r->aiStarted[t] = pthread_create(&r->astThread[t], NULL, pfnBand, r->pcRecords + (size_t)t * szRecord) == 0;
}

void ud_bands_finish(UDBandRunSt *r)
{
    UDPool *p = r->pstPool;
    if (p == NULL) {
        for (int t = 0; t < DWR_BANDS; ++t)
            if (!r->aiStarted[t])
                r->pfnBand(r->pcRecords + (size_t)t * r->szRecord);
        for (int t = 0; t < DWR_BANDS; ++t)
            if (r->aiStarted[t])
                pthread_join(r->astThread[t], NULL);
        return;
    }
    ud_pool_finish(p, r->uiJob, ud_band_piece, r, DWR_BANDS);
}

void ud_run_bands(UDPool *pstPool, void *(*pfnBand)(void *), void *pvRecords, size_t szRecord)
{
    UDBandRunSt run;
    ud_bands_start(&run, pstPool, pfnBand, pvRecords, szRecord);
    ud_bands_finish(&run);
}
