/*
 * The instruction-set variants of Work's compositor and how a handle picks one when it is made: the widest its
 * CPU runs, or a narrower one named by the environment variable DWR_ISA, so that tests and benchmarks can run
 * every variant on one machine. Each variant writes the same bytes; a wider one only takes fewer instructions.
 */
#include "UD_internal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *const g_apcIsaNames[] = {"sse2", "avx2", "avx512"};

uint32_t UD_isa_levels(void)
{
    __builtin_cpu_init();
    uint32_t levels = 1u << DWR_ISA_SSE2;
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi2"))
        return levels;
    levels |= 1u << DWR_ISA_AVX2;
    if (ud_shuffle_available() && ud_moving_available())
        levels |= 1u << DWR_ISA_AVX512;
    return levels;
}

const char *UD_isa_name(int32_t iLevel)
{
    return iLevel >= DWR_ISA_SSE2 && iLevel <= DWR_ISA_AVX512 ? g_apcIsaNames[iLevel] : NULL;
}

int32_t ud_isa_chosen(void)
{
    const uint32_t levels = UD_isa_levels();
    int32_t widest = DWR_ISA_AVX512;
    while (!((levels >> widest) & 1u))
        --widest;
    const char *asked = getenv(DWR_ISA_VARIABLE);
    if (asked == NULL || asked[0] == '\0')
        return widest;
    for (int32_t level = DWR_ISA_SSE2; level <= DWR_ISA_AVX512; ++level)
        if (strcmp(asked, g_apcIsaNames[level]) == 0)
            return level < widest ? level : widest;
    /* Standard error, not the output the interface documents: a misspelt name must not pass for a variant run. */
    fprintf(stderr, "DWR warning: %s=%.16s is none of sse2, avx2, avx512; the handle runs %s.\n", DWR_ISA_VARIABLE,
            asked, g_apcIsaNames[widest]);
    return widest;
}
